#pragma once

#include "masterdata/TelasPessoas2.h"

// The supplier edit screen: the common edit screen; new suppliers start as
// "2 - Isento".
class TFormFornecedores2 : public TFormPessoas2
{
    Q_OBJECT

public:
    explicit TFormFornecedores2(QWidget *parent = nullptr);

    int ID_Fornecedor() const { return m_id; }
    void setID_Fornecedor(int v) { m_id = v; }

protected:
    std::unique_ptr<TPessoa> novaPessoa() const override;
    std::unique_ptr<TPessoa> carregaPessoa() override;
    bool salvaPessoa(TPessoa &pessoa) override;
};
