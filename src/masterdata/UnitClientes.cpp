/*
 * Adapts the shared people list to clients: novaPessoa gives the base class a TCliente, and
 * editaPessoa runs the edit dialog. Supplier and report screens are opened by name through
 * TRegistroFormularios, with arguments and results in variant maps, so this code does not depend
 * on their classes.
 */
#include "masterdata/UnitClientes.h"

#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/RegistroFormularios.h"
#include "masterdata/TelasCadastro.h"
#include "masterdata/UnitClientes2.h"
#include "masterdata/libClientes.h"

#include <QPushButton>

TFormClientes::TFormClientes(QWidget *parent)
    : TFormPessoas(parent, {QStringLiteral(" - Clientes"), QStringLiteral("Nome ou Razão"),
                            QStringLiteral("Não se pode alterar o cliente padrão!"),
                            QStringLiteral("Não se pode excluir o cliente padrão!")})
{
    setObjectName(QStringLiteral("FormClientes"));
    BtnAniversariantes =
        TelasCadastro::botao(this, "BtnAniversariantes", QStringLiteral("Aniversariantes"), QRect(430, 470, 130, 34));
    BtnClonarFornecedor =
        TelasCadastro::botao(this, "BtnClonarFornecedor", QStringLiteral("Clonar Fornecedor"), QRect(565, 470, 150, 34));
    connect(BtnAniversariantes, &QPushButton::clicked, this,
            [this] { Protegido([this] { BtnAniversariantesClick(); }); });
    connect(BtnClonarFornecedor, &QPushButton::clicked, this,
            [this] { Protegido([this] { BtnClonarFornecedorClick(); }); });
    // Comes last, once the two extra buttons exist.
    Prepara();
}

std::unique_ptr<TPessoa> TFormClientes::novaPessoa() const
{
    return std::make_unique<TCliente>();
}

int TFormClientes::editaPessoa(TAcao acao, int id)
{
    auto tela = std::make_unique<TFormClientes2>(this);
    tela->setDono(this);
    tela->setAcao(acao);
    tela->setID_Cliente(id);
    tela->exec();
    // Read back from the dialog after exec() instead of returning the id passed in, whatever way
    // the dialog was closed.
    return tela->ID_Cliente();
}

void TFormClientes::BtnClonarFornecedorClick()
{
    QVariantMap retorno;
    // Opens the supplier list in pick mode; its answer comes back in retorno.
    if (!TRegistroFormularios::abre(QStringLiteral("TFormFornecedores"), this, {{QStringLiteral("Busca"), true}},
                                    retorno))
        return;
    const int idFornecedor = retorno.value(QStringLiteral("ID_Fornecedor")).toInt();
    // A missing key reads as 0, so it stops here together with ID 1; 2 is the first supplier that
    // can be cloned.
    if (idFornecedor < 2)
        return;
    if (!TQVBase::Confirma(QStringLiteral("Desenha clonar o fornecedor para usá-lo como destinatário de NFe?")))
        return;
    // Consultar takes the value ClonarFornecedor returns, so the list is queried with the outcome
    // of the copy.
    Consultar(TCliente().ClonarFornecedor(idFornecedor));
}

void TFormClientes::BtnImprimirClick()
{
    TQVInput entrada(this);
    int indice = 0;
    // Leaving the question without an answer opens nothing. Index 0 opens the report of the listed
    // clients, 1 that of the selected one; both receive the current ID.
    if (!entrada.PedeOpcao(QStringLiteral("Imprimir"), QStringLiteral("Selecione a opção desejada."),
                           {QStringLiteral("Listados"), QStringLiteral("Selecionado")}, indice))
        return;
    // The report screens register themselves; without them there is nothing to show.
    TRegistroFormularios::abre(indice == 0 ? QStringLiteral("TFormReportClientes") : QStringLiteral("TFormReportCliente"),
                               this, {{QStringLiteral("ID_Cliente"), idAtual()}});
}

void TFormClientes::BtnAniversariantesClick()
{
    TRegistroFormularios::abre(QStringLiteral("TFormReportAniversariantes"), this);
}
