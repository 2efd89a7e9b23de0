#include "pos/RegistraFormulariosPDV.h"

#include "app/RegistroFormularios.h"
#include "pos/QVImpTerm.h"
#include "pos/UnitCaixa.h"
#include "pos/unitMovimentoCaixa.h"

void RegistraFormulariosPDV()
{
    RegistraMovimentoCaixa();
    TImpressoraTermica::setFabrica([] { return std::make_unique<TQVImpTerm>(); });
    TRegistroFormularios::registraModal<TFormCaixa>(QStringLiteral("TFormCaixa"));
}
