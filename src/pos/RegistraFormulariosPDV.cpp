#include "pos/RegistraFormulariosPDV.h"

#include "app/RegistroFormularios.h"
#include "pos/QVImpTerm.h"
#include "pos/UnitCaixa.h"
#include "pos/UnitItensMesas.h"
#include "pos/UnitMesas.h"
#include "pos/UnitOrcamento.h"
#include "pos/UnitPizza.h"
#include "pos/libVendas.h"
#include "pos/unitDescAcres.h"
#include "pos/unitMovimentoCaixa.h"

// The stored sale's items read "Forma" as a TVenda::FormaAjuste.
static_assert(int(TFormDescAcres::tfTotal) == int(TVenda::AjusteTotal) &&
              int(TFormDescAcres::tfUnitario) == int(TVenda::AjusteUnitario) &&
              int(TFormDescAcres::tfPorcentagem) == int(TVenda::AjustePorcentagem) &&
              int(TFormDescAcres::tfLimpar) == int(TVenda::AjusteLimpar));

void RegistraFormulariosPDV()
{
    RegistraMovimentoCaixa();
    RegistraPizza();
    RegistraMesas();
    RegistraOrcamentos();
    RegistraItensMesas();
    TImpressoraTermica::setFabrica([] { return std::make_unique<TQVImpTerm>(); });
    TRegistroFormularios::registraModal<TFormCaixa>(QStringLiteral("TFormCaixa"));
    // The discount and surcharge dialog for the screens above the register (the
    // items of a stored sale): "Operacao" "toAcrescimo" or "toDesconto" in;
    // "Aplica", "Forma" (TFormDescAcres::TForma) and "Valor" (plain decimal text) out.
    TRegistroFormularios::registraComRetorno(QStringLiteral("TFormDescAcres"), [](QWidget *dono, const QVariantMap &p) {
        TFormDescAcres dlg(dono);
        dlg.setDono(dono);
        dlg.setOperacao(p.value(QStringLiteral("Operacao")).toString() == QStringLiteral("toAcrescimo")
                            ? TFormDescAcres::toAcrescimo
                            : TFormDescAcres::toDesconto);
        // the caller disables itself meanwhile; the dialog must stay usable
        dlg.setEnabled(true);
        dlg.exec();
        return QVariantMap{{QStringLiteral("Aplica"), dlg.Aplica()},
                           {QStringLiteral("Forma"), int(dlg.Forma())},
                           {QStringLiteral("Valor"), dlg.Valor().toPlain(4)}};
    });
}

void ConectarPDV() { RegistraFormulariosPDV(); }
