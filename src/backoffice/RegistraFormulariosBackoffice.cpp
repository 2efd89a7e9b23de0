#include "backoffice/RegistraFormulariosBackoffice.h"

#include "app/RegistroFormularios.h"
#include "backoffice/UnitDespesas.h"
#include "backoffice/UnitDespesasGrupos.h"
#include "backoffice/UnitSangrias.h"

void RegistraFormulariosBackoffice()
{
    TRegistroFormularios::registraModal<TFormDespesas>(QStringLiteral("TFormDespesas"));
    TRegistroFormularios::registraModal<TFormDespesasGrupo>(QStringLiteral("TFormDespesasGrupo"));
    TRegistroFormularios::registraModal<TFormSangrias>(QStringLiteral("TFormSangrias"));
}
