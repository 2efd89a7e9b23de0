#include "pos/RegistraFormulariosPDV.h"

#include "app/RegistroFormularios.h"
#include "pos/QVImpTerm.h"
#include "pos/UnitCaixa.h"
#include "pos/UnitItensMesas.h"
#include "pos/UnitMesas.h"
#include "pos/UnitOrcamento.h"
#include "pos/UnitPizza.h"
#include "pos/unitMovimentoCaixa.h"

void RegistraFormulariosPDV()
{
    RegistraMovimentoCaixa();
    RegistraPizza();
    RegistraMesas();
    RegistraOrcamentos();
    RegistraItensMesas();
    TImpressoraTermica::setFabrica([] { return std::make_unique<TQVImpTerm>(); });
    TRegistroFormularios::registraModal<TFormCaixa>(QStringLiteral("TFormCaixa"));
}

void ConectarPDV() { RegistraFormulariosPDV(); }
