#include "pos/RegistraFormulariosPDV.h"

#include "pos/QVImpTerm.h"
#include "pos/unitMovimentoCaixa.h"

void RegistraFormulariosPDV()
{
    RegistraMovimentoCaixa();
    TImpressoraTermica::setFabrica([] { return std::make_unique<TQVImpTerm>(); });
}
