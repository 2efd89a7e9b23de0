#pragma once

#include "masterdata/TelasPessoas.h"

// The supplier list (also the carrier picker): the list of people over the
// suppliers. Pick mode hands back ID_Fornecedor.
class TFormFornecedores : public TFormPessoas
{
    Q_OBJECT

public:
    explicit TFormFornecedores(QWidget *parent = nullptr);

    int ID_Fornecedor() const { return m_idEscolhido; }

    void BtnImprimirClick() override;

protected:
    std::unique_ptr<TPessoa> novaPessoa() const override;
    int editaPessoa(TAcao acao, int id) override;
};
