#include "pos/RegistraFormulariosPDV.h"

#include "pos/QVImpTerm.h"

void RegistraFormulariosPDV()
{
    TImpressoraTermica::setFabrica([] { return std::make_unique<TQVImpTerm>(); });
}
