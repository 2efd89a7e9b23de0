/*
 * Gives the shared people edit screen its supplier texts and makes, loads and saves the
 * TFornecedor behind it.
 */
#include "masterdata/UnitFornecedores2.h"

#include "masterdata/libFornecedores.h"

TFormFornecedores2::TFormFornecedores2(QWidget *parent)
    : TFormPessoas2(parent, {QStringLiteral(" - Cadastrando Novo Fornecedor..."),
                             QStringLiteral(" - Alterando Fornecedor..."), QStringLiteral("Fornecedor salvo com sucesso!"),
                             "lbID", 2, 340})
{
    setObjectName(QStringLiteral("FormFornecedores2"));
    Prepara();
}

std::unique_ptr<TPessoa> TFormFornecedores2::novaPessoa() const
{
    return std::make_unique<TFornecedor>();
}

std::unique_ptr<TPessoa> TFormFornecedores2::carregaPessoa()
{
    auto f = std::make_unique<TFornecedor>();
    f->setID(m_id);
    f->Carrega();
    return f;
}

bool TFormFornecedores2::salvaPessoa(TPessoa &pessoa)
{
    // The cast is unchecked: it holds because novaPessoa and carregaPessoa make nothing but
    // TFornecedor objects.
    return static_cast<TFornecedor &>(pessoa).Salva();
}
