/*
 * Registers the back-office screens under text names, so that callers can open them through
 * TRegistroFormularios without including their classes. An opener written here creates the form,
 * copies the entries of the parameter map into its fields and runs it with exec; the form is
 * destroyed on return. Of these openers only the sales list's hands a result back. The
 * registration has to run before one of the names is opened.
 */
#include "backoffice/RegistraFormulariosBackoffice.h"

#include "app/RegistroFormularios.h"
#include "backoffice/RegistraRelatorios.h"
#include "backoffice/UnitAberturasCaixa.h"
#include "backoffice/UnitBalanco.h"
#include "backoffice/UnitContasPagar.h"
#include "backoffice/UnitDespesas.h"
#include "backoffice/UnitDespesasGrupos.h"
#include "backoffice/UnitPagamentos.h"
#include "backoffice/UnitPagamentosPorCliente.h"
#include "backoffice/UnitParcelas.h"
#include "backoffice/UnitParcelasVencidas.h"
#include "backoffice/UnitReportOrcamento.h"
#include "backoffice/UnitSangrias.h"
#include "backoffice/UnitVendas.h"
#include "backoffice/UnitVendasItens.h"

#include <QDateEdit>

#include <memory>

namespace {

// Opens a list screen; with "DATA" and "ID" it starts on that day's row.
template <class Formulario>
void abreNaLinha(QWidget *dono, const QVariantMap &parametros)
{
    // Held by a unique_ptr, so the form is freed after each opening, also when an exception leaves
    // the function. The form type must offer setDono, dtpInicio, Consultar(int) and exec.
    auto tela = std::make_unique<Formulario>(dono);
    tela->setDono(dono);
    // "DATA" decides: without it "ID" is ignored and no query is started here. With "DATA" but no
    // "ID", Consultar receives 0.
    if (parametros.contains(QStringLiteral("DATA"))) {
        tela->dtpInicio->setDate(parametros.value(QStringLiteral("DATA")).toDate());
        TQVPadrao::Protegido([&] { tela->Consultar(parametros.value(QStringLiteral("ID")).toInt()); });
    }
    tela->exec();
}

// The sales list: on one sale with "DATA" and "ID"; in pick mode with "Busca",
// handing the picked sale back in "ID_Venda".
QVariantMap abreVendas(QWidget *dono, const QVariantMap &parametros)
{
    auto tela = std::make_unique<TFormVendas>(dono);
    tela->setDono(dono);
    // A missing "Busca" converts to false, which opens the list outside pick mode.
    tela->Busca = parametros.value(QStringLiteral("Busca")).toBool();
    if (parametros.contains(QStringLiteral("DATA"))) {
        tela->dtpInicio->setDate(parametros.value(QStringLiteral("DATA")).toDate());
        // with "ID_Cliente" the list shows that client's sales
        tela->IDClienteFiltro = parametros.value(QStringLiteral("ID_Cliente")).toInt();
        // Comes after the date and the client filter are set, so the query can take both into
        // account.
        TQVPadrao::Protegido([&] { tela->ConsultarPeriodo(parametros.value(QStringLiteral("ID")).toInt()); });
    }
    tela->exec();
    // Read after exec, once the user's choice is made, and copied into the map before the form is
    // destroyed.
    return {{QStringLiteral("ID_Venda"), tela->ID_Venda}};
}

// The items of one sale: "ID_Venda" and "IDCliente".
void abreVendasItens(QWidget *dono, const QVariantMap &parametros)
{
    auto tela = std::make_unique<TFormVendasItens>(dono);
    tela->setDono(dono);
    // Both ids are set before exec, so the form has them when it is shown; a missing entry becomes
    // 0.
    tela->ID_Venda = parametros.value(QStringLiteral("ID_Venda")).toInt();
    tela->IDCliente = parametros.value(QStringLiteral("IDCliente")).toInt();
    tela->exec();
}

} // namespace

void RegistraFormulariosBackoffice()
{
    RegistraRelatoriosBackoffice();
    // Despesas and Sangrias share one opener template, since both can start on a given day's row.
    TRegistroFormularios::registra(QStringLiteral("TFormDespesas"), &abreNaLinha<TFormDespesas>);
    // registraModal serves the screens that take no parameters from the caller here.
    TRegistroFormularios::registraModal<TFormDespesasGrupo>(QStringLiteral("TFormDespesasGrupo"));
    TRegistroFormularios::registra(QStringLiteral("TFormSangrias"), &abreNaLinha<TFormSangrias>);
    // the sales list passes the sale and its client
    TRegistroFormularios::registra(QStringLiteral("TFormPagamentos"), [](QWidget *dono, const QVariantMap &p) {
        auto tela = std::make_unique<TFormPagamentos>(dono);
        tela->setDono(dono);
        tela->ID_Venda = p.value(QStringLiteral("ID_Venda")).toInt();
        tela->ID_Cliente = p.value(QStringLiteral("ID_Cliente")).toInt();
        tela->exec();
    });
    // the sales list passes the sale and its client
    TRegistroFormularios::registra(QStringLiteral("TFormParcelas"), [](QWidget *dono, const QVariantMap &p) {
        auto tela = std::make_unique<TFormParcelas>(dono);
        tela->setDono(dono);
        tela->ID_Venda = p.value(QStringLiteral("ID_Venda")).toInt();
        tela->ID_Cliente = p.value(QStringLiteral("ID_Cliente")).toInt();
        tela->exec();
    });
    TRegistroFormularios::registraModal<TFormParcelasVencidas>(QStringLiteral("TFormParcelasVencidas"));
    // the booklet of a sale stored with the booklet option
    TVenda::setImpressaoCarne([](int idVenda) {
        // A fresh object that is given only the id, so printing does not alter the TVenda that
        // asked for it.
        TVenda v;
        v.setID_Venda(idVenda);
        v.ImprimirCarne();
    });
    TRegistroFormularios::registraModal<TFormPagamentosPorCliente>(QStringLiteral("TFormPagamentosPorCliente"));
    TRegistroFormularios::registraModal<TFormAberturasCaixa>(QStringLiteral("TFormAberturasCaixa"));
    TRegistroFormularios::registraModal<TFormBalanco>(QStringLiteral("TFormBalanco"));
    TRegistroFormularios::registraModal<TFormContasPagar>(QStringLiteral("TFormContasPagar"));
    // Registered with a return value because a caller in pick mode needs "ID_Venda" back.
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormVendas"), &abreVendas);
    TRegistroFormularios::registra(QStringLiteral("TFormVendasItens"), &abreVendasItens);
    RegistraReportOrcamento();
}

// Has the same effect as RegistraFormulariosBackoffice, so start-up needs only one of the two;
// calling both repeats every registration.
void ConectarBackoffice() { RegistraFormulariosBackoffice(); }
