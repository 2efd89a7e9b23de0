/*
 * Registers the master data screens by name, each with a function that opens it for a caller who
 * knows only that name. Most of these functions build the screen, copy the parameters into it, run
 * it modally and return its results in a map, after which the screen is destroyed. The product
 * picker differs: a single instance is kept and shown again. A parameter the caller leaves out
 * reads as false, 0 or an empty text, because the map then yields an invalid QVariant.
 */
#include "masterdata/RegistraFormulariosCadastros.h"

#include "app/RegistroFormularios.h"
#include "masterdata/UnitBuscaANP.h"
#include "masterdata/UnitBuscaCBENEF.h"
#include "masterdata/UnitBuscaCEST.h"
#include "masterdata/UnitBuscaClientes.h"
#include "masterdata/UnitBuscaNCM.h"
#include "masterdata/UnitBuscaProdutos.h"
#include "masterdata/UnitClientes.h"
#include "masterdata/UnitEtiquetas.h"
#include "masterdata/UnitFornecedores.h"
#include "masterdata/UnitProdutos.h"
#include "masterdata/UnitProdutos2.h"
#include "masterdata/UnitProdutos_Grupos.h"
#include "masterdata/UnitVendedores.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

// Parameters read: "Busca" (bool) opens a list in pick mode, "Texto" the typed
// search of the product picker. Handed back: the picked "ID_Cliente",
// "ID_Fornecedor" / "ID", and "CPROD", "ID_Produto", "Descr", "Valor" (machine form, "12.5000") of a product
// (0 or empty when nothing was picked).
namespace {

// The fiscal-code look-ups: "Busca" in, the chosen code as "Valor" back.
template <class Busca>
void registraBusca(const char *nome)
{
    // The lambda captures nothing; the screen type comes from the template argument, so each
    // look-up gets its own opener.
    TRegistroFormularios::registraComRetorno(QString::fromLatin1(nome), [](QWidget *dono, const QVariantMap &p) {
        auto tela = std::make_unique<Busca>(dono);
        tela->setDono(dono);
        // Here "Busca" is the search text itself, whereas the list screens below read the same key
        // as a bool.
        tela->setBusca(p.value(QStringLiteral("Busca")).toString());
        tela->exec();
        // The map is filled before the unique_ptr destroys the screen, so the result has to be
        // read in this statement or earlier.
        return QVariantMap{{QStringLiteral("Valor"), tela->Resultado()}};
    });
}

} // namespace

void RegistraFormulariosCadastros()
{
    // These two are registered by type alone, with no parameters or results mapped here.
    TRegistroFormularios::registraModal<TFormEtiquetas>(QStringLiteral("TFormEtiquetas"));
    TRegistroFormularios::registraModal<TFormProdutos_Grupos>(QStringLiteral("TFormProdutos_Grupos"));
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormVendedores"), [](QWidget *dono, const QVariantMap &p) {
        auto tela = std::make_unique<TFormVendedores>(dono);
        tela->setDono(dono);
        // Without the "Busca" parameter this is false, so the list does not open in pick mode. The
        // parameters must be set before exec(), which returns only once the screen is closed.
        tela->setBusca(p.value(QStringLiteral("Busca")).toBool());
        tela->exec();
        return QVariantMap{{QStringLiteral("ID_Vendedor"), tela->ID_Vendedor()}};
    });
    registraBusca<TFormBuscaNCM>("TFormBuscaNCM");
    registraBusca<TFormBuscaCEST>("TFormBuscaCEST");
    registraBusca<TFormBuscaCBENEF>("TFormBuscaCBENEF");
    registraBusca<TFormBuscaANP>("TFormBuscaANP");
    // The network product picker lives from its first use to the end of the run:
    // later uses show the same list, searched for "Texto" when one is given (a
    // barcode several products share).
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormBuscaProdutos"), [](QWidget *dono, const QVariantMap &p) {
        // A QPointer turns null when its object is deleted, so if the picker is destroyed by any
        // route the next use builds a new one instead of touching a dangling pointer.
        static QPointer<TFormBuscaProdutos> mantido;
        if (!mantido) {
            mantido = new TFormBuscaProdutos(dono);
            // Closing must not delete the screen: its CPROD is read after exec() and the same
            // object is shown next time.
            mantido->setAttribute(Qt::WA_DeleteOnClose, false);
            // The first use sets the text even when it is empty; later uses leave the search alone
            // unless a text is given.
            mantido->setBusca(p.value(QStringLiteral("Texto")).toString());
            // The QPointer does not own the picker, so its deletion is requested when the
            // application is about to quit. The check covers a run without an application object.
            if (QCoreApplication::instance())
                QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, mantido.data(),
                                 &QObject::deleteLater);
        } else {
            mantido->Reutiliza();
            if (const QString texto = p.value(QStringLiteral("Texto")).toString(); !texto.isEmpty())
                mantido->setBusca(texto);
        }
        // Set on each use, since a later caller may be a different window from the one that first
        // created the picker.
        mantido->setDono(dono);
        mantido->exec();
        return QVariantMap{{QStringLiteral("CPROD"), mantido->CPROD()}};
    });
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormClientes"), [](QWidget *dono, const QVariantMap &p) {
        auto tela = std::make_unique<TFormClientes>(dono);
        tela->setDono(dono);
        tela->setBusca(p.value(QStringLiteral("Busca")).toBool());
        tela->exec();
        return QVariantMap{{QStringLiteral("ID_Cliente"), tela->ID_Cliente()}};
    });
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormFornecedores"), [](QWidget *dono, const QVariantMap &p) {
        auto tela = std::make_unique<TFormFornecedores>(dono);
        tela->setDono(dono);
        tela->setBusca(p.value(QStringLiteral("Busca")).toBool());
        tela->exec();
        return QVariantMap{{QStringLiteral("ID_Fornecedor"), tela->ID_Fornecedor()}};
    });
    // Gives back four values, so a caller can use the product's code, id, description and price
    // without reading it again. "Busca" and "Texto" are independent: pick mode may be opened with
    // no text.
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormProdutos"), [](QWidget *dono, const QVariantMap &p) {
        auto tela = std::make_unique<TFormProdutos>(dono);
        tela->setDono(dono);
        tela->setBusca(p.value(QStringLiteral("Busca")).toBool());
        tela->setTextoBusca(p.value(QStringLiteral("Texto")).toString());
        tela->exec();
        return QVariantMap{{QStringLiteral("CPROD"), tela->CPROD()},
                           {QStringLiteral("ID_Produto"), tela->ID_Produto()},
                           {QStringLiteral("Descr"), tela->Descr()},
                           {QStringLiteral("Valor"), tela->Valor().toPlain(4)}};
    });
    // "Acao" (TAcao) and "ID_Produto" in; the saved product's "ID_Produto" back.
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormProdutos2"), [](QWidget *dono, const QVariantMap &p) {
        auto tela = std::make_unique<TFormProdutos2>(dono);
        tela->setDono(dono);
        // The number is cast without a range check, so the caller must send the integer of a real
        // TAcao value; a missing parameter becomes 0.
        tela->setAcao(TAcao(p.value(QStringLiteral("Acao")).toInt()));
        tela->setID_Produto(p.value(QStringLiteral("ID_Produto")).toInt());
        tela->exec();
        return QVariantMap{{QStringLiteral("ID_Produto"), tela->ID_Produto()}};
    });
    // Takes no parameters, and returns the client under "ID", while TFormClientes uses
    // "ID_Cliente"; a caller must read the key that belongs to the screen it opened.
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormBuscaClientes"), [](QWidget *dono, const QVariantMap &) {
        auto tela = std::make_unique<TFormBuscaClientes>(dono);
        tela->setDono(dono);
        tela->exec();
        return QVariantMap{{QStringLiteral("ID"), tela->ID()}};
    });
}

// Forwards to the registration alone, so a second call would register every name again.
void ConectarCadastros() { RegistraFormulariosCadastros(); }
