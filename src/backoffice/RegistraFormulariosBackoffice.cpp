#include "backoffice/RegistraFormulariosBackoffice.h"

#include "app/RegistroFormularios.h"
#include "backoffice/UnitSangrias.h"

void RegistraFormulariosBackoffice()
{
    TRegistroFormularios::registraModal<TFormSangrias>(QStringLiteral("TFormSangrias"));
}
