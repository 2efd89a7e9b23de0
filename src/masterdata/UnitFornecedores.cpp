/*
 * Turns the shared people list into the supplier list by giving it the supplier texts, a blank
 * TFornecedor to work with and the supplier edit screen.
 */
#include "masterdata/UnitFornecedores.h"

#include "app/RegistroFormularios.h"
#include "masterdata/UnitFornecedores2.h"
#include "masterdata/libFornecedores.h"

TFormFornecedores::TFormFornecedores(QWidget *parent)
    : TFormPessoas(parent, {QStringLiteral(" - Fornecedores"), QStringLiteral("Razão"),
                            QStringLiteral("Não se pode alterar o fornecedor padrão!"),
                            QStringLiteral("Não se pode excluir o fornecedor padrão!")})
{
    setObjectName(QStringLiteral("FormFornecedores"));
    // Called in this constructor's body, where virtual calls reach this class's overrides; during
    // the base constructor they would not.
    Prepara();
}

std::unique_ptr<TPessoa> TFormFornecedores::novaPessoa() const
{
    return std::make_unique<TFornecedor>();
}

int TFormFornecedores::editaPessoa(TAcao acao, int id)
{
    auto tela = std::make_unique<TFormFornecedores2>(this);
    tela->setDono(this);
    tela->setAcao(acao);
    tela->setID_Fornecedor(id);
    // The result of exec() is not looked at: saved or cancelled, the caller gets the id the screen
    // holds at closing.
    tela->exec();
    return tela->ID_Fornecedor();
}

void TFormFornecedores::BtnImprimirClick()
{
    // Prints the rows listed, without asking; the report screen registers itself.
    TRegistroFormularios::abre(QStringLiteral("TFormReportFornecedores"), this);
}
