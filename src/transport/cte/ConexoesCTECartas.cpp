// The CT-e rejection screen in the screen registry (the main window's menu opens it).
#include "transport/ConexoesTransporte.h"

#include "app/RegistroFormularios.h"
#include "transport/cte/UnitRejeicaoCTE.h"

void RegistraTelasCartasCTE()
{
    TRegistroFormularios::registraModal<TFormRejeicaoCTE>(QStringLiteral("TFormRejeicaoCTE"));
}
