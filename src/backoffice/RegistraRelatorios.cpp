/*
 * Ties report names to the functions that build, fill and preview each report.
 * RegistraRelatoriosBackoffice hands the registry one callable per name, and that callable later
 * receives the opening widget and a map of parameters. An opener creates its form through Cria,
 * fills Buf from the opening list or from a query, sets the labels and calls Visualiza last, since
 * rows and labels must be in place before the preview is laid out. A unique_ptr holds each form
 * built here, so it is gone once its opener returns.
 */
#include "backoffice/RegistraRelatorios.h"

#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "backoffice/UnitReportCadastros.h"
#include "backoffice/UnitRelatFiscal.h"
#include "backoffice/UnitRelatVendas.h"
#include "backoffice/UnitReportRelat.h"
#include "masterdata/libClientes.h"
#include "masterdata/libProdutos.h"
#include "platform/core/Literais.h"

#include <QAbstractProxyModel>
#include <QTableView>

#include <memory>

namespace {

using ::Literais::S;

// The rows the opening list shows (its grid DBGridDados over an in-memory
// dataset), copied into `destino`; false when the opener has no such grid.
bool LinhasListadas(QWidget *dono, TMemDataset &destino)
{
    // findChild searches the whole widget tree under the opener by object name, so renaming that
    // grid there would leave the printout without rows.
    auto *grade = dono ? dono->findChild<QTableView *>(S("DBGridDados")) : nullptr;
    QAbstractItemModel *modelo = grade ? grade->model() : nullptr;
    // Steps through stacked proxies down to the source model. Rows are then copied from the
    // dataset itself, so any sorting or filtering done by a proxy does not reach the report. With
    // no grid the model is null, the cast gives null and the loop ends at once.
    while (auto *proxy = qobject_cast<QAbstractProxyModel *>(modelo))
        modelo = proxy->sourceModel();
    auto *dados = qobject_cast<TMemDatasetModelo *>(modelo);
    // A missing grid, another kind of model or a model without a dataset ends here, with `destino`
    // untouched.
    if (!dados || !dados->dados())
        return false;
    destino.copiaDe(*dados->dados());
    return true;
}

// Builds a report form with the opener both as Qt parent and as its "dono". The unique_ptr deletes
// the form first, and a QObject that dies takes itself off its parent's child list, so the parent
// does not delete it again.
template <class Relat>
std::unique_ptr<Relat> Cria(QWidget *dono)
{
    auto f = std::make_unique<Relat>(dono);
    f->setDono(dono);
    return f;
}

// The client and supplier lists print the rows they show.
template <class Relat>
void abrePessoas(QWidget *dono, const QString &titulo)
{
    auto f = Cria<Relat>(dono);
    // The result is ignored on purpose of flow: without a grid nothing is copied and the preview
    // still opens, with the buffer as the form created it.
    LinhasListadas(dono, f->Buf);
    f->setRotulo(S("RLLabelTitulo"), titulo);
    f->setRotulo(S("RLLabelRAZAO"), S("Razão / Nome"));
    f->Visualiza();
}

// One client, with the company under it: "ID_Cliente".
void abreCliente(QWidget *dono, const QVariantMap &p)
{
    TCliente c;
    // The ID must be set before Carrega, which has nothing else to go by. A map without the key
    // gives 0.
    c.setID(p.value(S("ID_Cliente")).toInt());
    c.Carrega();
    auto f = Cria<TFormReportCliente>(dono);
    // An invalid date formats as an empty string, so the label then shows its caption alone.
    const auto data = [](const QDate &d) { return d.toString(S("dd/MM/yyyy")); };
    // The position in this list decides the label: entry 0 goes to RLLabel1 and entry 17, the
    // last, to RLLabel18. Inserting or moving an entry shifts the ones after it to other labels,
    // and a nineteenth would run into the company's range.
    const QStringList cliente = {
        S("Data de Cadastro: ") + data(c.DataCadatro()),
        S("Razão: ") + c.Razao(),
        S("Fantasia: ") + c.Fantasia(),
        S("CNPJ: ") + TQVBase::FormataCNPJCPF(c.CNPJ()),
        S("CPF: ") + TQVBase::FormataCNPJCPF(c.CPF()),
        S("IE: ") + c.IE(),
        S("Logradouro: ") + c.Logradouro(),
        S("Nº ") + c.Numero(),
        S("Bairro: ") + c.Bairro(),
        S("Complemento: ") + c.Complemento(),
        S("Cidade: ") + c.Municipio(),
        S("Estado: ") + c.UF(),
        S("CEP: ") + TQVBase::FormataCEP(c.CEP()),
        S("Telefone 01: ") + TQVBase::FormataTelefone(c.Fone1()),
        S("Telefone 02: ") + TQVBase::FormataTelefone(c.Fone2()),
        S("Email: ") + c.Email(),
        S("Data de Nascimento: ") + data(c.Nascimento()),
        S("Estado Cívil: ") + c.EstadoCivil()};
    for (int i = 0; i < cliente.size(); ++i)
        f->setRotulo(S("RLLabel") + QString::number(i + 1), cliente[i]);
    f->setRotulo(S("RLMemo1"), S("Observações: ") + c.Obs());
    // Without a loaded configuration the company labels keep whatever text the form gave them.
    if (Config) {
        const TConfig &e = *Config;
        const QStringList empresa = {S("Razão: ") + e.RazaoEmissor(),
                                     S("Fantasia: ") + e.FantasiaEmissor(),
                                     S("CNPJ: ") + TQVBase::FormataCNPJCPF(e.CNPJEmissor()),
                                     S("IE: ") + e.IE_Emissor(),
                                     S("Logradouro: ") + e.LogradouroEmissor(),
                                     S("Nº ") + e.NumeroEmissor(),
                                     S("Bairro: ") + e.BairroEmissor(),
                                     S("Complemento: ") + e.ComplementoEmissor(),
                                     S("Cidade: ") + e.MunicipioEmissor(),
                                     S("Estado: ") + e.UFEmissor(),
                                     S("CEP: ") + TQVBase::FormataCEP(e.CEP_Emissor()),
                                     S("Telefone 01: ") + TQVBase::FormataTelefone(e.FoneEmissor()),
                                     S("Email: ") + e.EmailEmissor()};
        // The company's labels follow the client's 18: entry 0 goes to RLLabel19 and entry 12, the
        // last, to RLLabel31.
        for (int i = 0; i < empresa.size(); ++i)
            f->setRotulo(S("RLLabel") + QString::number(19 + i), empresa[i]);
    }
    f->Visualiza();
}

void abreAniversariantes(QWidget *dono, const QVariantMap &)
{
    auto f = Cria<TFormReportAniversariantes>(dono);
    // Runs on a temporary TCliente with no client loaded; the rows land straight in the form's
    // buffer.
    TCliente().Aniversariantes(f->Buf);
    f->Visualiza();
}

// The product list's printouts, by the option chosen there ("Opcao"), with the
// current product ("ID_Produto") and the period ("Inicio", "Fim").
void abreProdutos(QWidget *dono, const QVariantMap &p)
{
    // The option is compared as whole text, so these strings must match the opener's letter for
    // letter. An unknown or missing option falls through to the plain product list at the end.
    const QString opcao = p.value(S("Opcao")).toString();
    const QDate inicio = p.value(S("Inicio")).toDate(), fim = p.value(S("Fim")).toDate();
    const int produto = p.value(S("ID_Produto")).toInt();
    const QString periodo =
        S("Período de ") + inicio.toString(S("dd/MM/yyyy")) + S(" à ") + fim.toString(S("dd/MM/yyyy"));
    if (opcao == S("Todos Vendidos no Período") || opcao == S("Selecionado Vendido no Período")) {
        auto f = Cria<TFormReportProdutosVendidosPeriodo>(dono);
        TProduto().ListaVendidos(f->Buf, opcao.startsWith(S("Todos")) ? 0 : produto, inicio, fim);
        f->setRotulo(S("RLLabelPeriodo"), periodo);
        f->Visualiza();
    } else if (opcao == S("Produtos Vendidos por Vendedor no Período") ||
               opcao == S("Produtos Selecionado Vendidos por Vendedor no Período")) {
        auto f = Cria<TFormReportProdutosVendidosPeriodoVendedor>(dono);
        // Here the test is on "Selecionado" and the branches are swapped: the option containing
        // that word passes the product, the other passes 0.
        TProduto().ListaVendidosPorVendedor(f->Buf, opcao.contains(S("Selecionado")) ? produto : 0, inicio, fim);
        f->setRotulo(S("RLLabelPeriodo"), periodo);
        f->Visualiza();
    } else if (opcao == S("Produtos Vencidos no Período")) {
        // the list has just been filled with the expiring products
        auto f = Cria<TFormReportProdutosVencidos>(dono);
        LinhasListadas(dono, f->Buf);
        f->Visualiza();
    } else {
        auto f = Cria<TFormReportProdutos>(dono);
        LinhasListadas(dono, f->Buf);
        f->Visualiza();
    }
}

} // namespace

// The names are the keys by which other screens ask for a report, so they must stay as they are.
// The lambdas capture nothing, and each opening works only from the widget and map it is given.
void RegistraRelatoriosBackoffice()
{
    TRegistroFormularios::registra(S("TFormReportClientes"), [](QWidget *dono, const QVariantMap &) {
        abrePessoas<TFormReportClientes>(dono, S("Clientes"));
    });
    TRegistroFormularios::registra(S("TFormReportFornecedores"), [](QWidget *dono, const QVariantMap &) {
        abrePessoas<TFormReportFornecedores>(dono, S("Fornecedores"));
    });
    TRegistroFormularios::registra(S("TFormReportCliente"), &abreCliente);
    TRegistroFormularios::registra(S("TFormReportAniversariantes"), &abreAniversariantes);
    TRegistroFormularios::registra(S("TFormReportProdutos"), &abreProdutos);
    // the report launchers of the main window, and its shopping list, previewed at once
    TRegistroFormularios::registraModal<TFormRelatVendas>(S("TFormRelatVendas"));
    TRegistroFormularios::registraModal<TFormRelatFiscal>(S("TFormRelatFiscal"));
    // The temporary unique_ptr lives to the end of the statement, so the form outlasts the
    // Visualiza call and is destroyed right after it.
    TRegistroFormularios::registra(S("TFormReportRelat02"), [](QWidget *dono, const QVariantMap &) {
        Cria<TFormReportRelat02>(dono)->Visualiza();
    });
}
