#pragma once

#include "masterdata/TelasPessoas2.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

// The client edit screen: the common edit screen plus birth date, credit limit
// and marital status. New clients start as "9 - Não Contribuinte".
class TFormClientes2 : public TFormPessoas2
{
    Q_OBJECT

public:
    explicit TFormClientes2(QWidget *parent = nullptr);

    int ID_Cliente() const { return m_id; }
    void setID_Cliente(int v) { m_id = v; }

    void EditLimiteExit();

protected:
    std::unique_ptr<TPessoa> novaPessoa() const override;
    std::unique_ptr<TPessoa> carregaPessoa() override;
    bool salvaPessoa(TPessoa &pessoa) override;
    void aberturaEmpresa(const QDate &data) override;

private:
    QDateEdit *dtpNascimento;
    QLineEdit *EditLimite;
    QComboBox *ComboBoxEstadoCivil;
};
