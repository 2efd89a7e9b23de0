#include "pos/RegistraFormulariosPDV.h"

#include "pos/QVImpTerm.h"
#include "pos/UnitMesas.h"
#include "pos/UnitPizza.h"
#include "pos/unitMovimentoCaixa.h"

void RegistraFormulariosPDV()
{
    RegistraMovimentoCaixa();
    RegistraPizza();
    RegistraMesas();
    TImpressoraTermica::setFabrica([] { return std::make_unique<TQVImpTerm>(); });
}
