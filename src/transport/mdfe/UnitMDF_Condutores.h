#pragma once

#include "transport/mdfe/UnitMDF_Filhos.h"

class QLineEdit;

// The drivers of an MDF: name, CPF (checked) and e-mail, each change stored at once.
class TFormMDF_Condutores : public TFormMDFCadastroFilho
{
    Q_OBJECT

public:
    explicit TFormMDF_Condutores(QWidget *parent = nullptr);

protected:
    void listar(TMDF &m, TMemDataset &dados) override;
    void aplicaColunas() override;
    void preenche() override;
    void limpa() override;
    bool confere() override;
    int grava(TMDF &m, int id) override;
    void exclui(TMDF &m, int id) override;

private:
    QLineEdit *EditXNOME, *EditCPF, *EditEmail;
};
