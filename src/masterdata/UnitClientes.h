#pragma once

#include "masterdata/TelasPessoas.h"

class QPushButton;

// The client list: the list of people over the clients, with the birthday report
// and the copy of a supplier into a client. Pick mode hands back ID_Cliente.
class TFormClientes : public TFormPessoas
{
    Q_OBJECT

public:
    explicit TFormClientes(QWidget *parent = nullptr);

    int ID_Cliente() const { return m_idEscolhido; }

    void BtnClonarFornecedorClick();
    void BtnImprimirClick() override;
    void BtnAniversariantesClick();

protected:
    std::unique_ptr<TPessoa> novaPessoa() const override;
    int editaPessoa(TAcao acao, int id) override;

private:
    QPushButton *BtnAniversariantes, *BtnClonarFornecedor;
};
