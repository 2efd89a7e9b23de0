/*
 * Fills the screen registry with one modal opener for each settings or administration screen. The
 * template argument picks the class to create, and the string is the exact key that callers must
 * pass to open it. A second call only replaces the entries with equal ones.
 */
#include "app/RegistroAdministracao.h"

#include "app/RegistroFormularios.h"
#include "app/UnitConfig.h"
#include "app/UnitConfigBalanca.h"
#include "app/UnitConfigGeral.h"
#include "app/UnitConfigImpressao.h"
#include "app/UnitExecutar.h"
#include "app/UnitSQL.h"
#include "app/UnitSobre.h"


void RegistraFormulariosAdministracao()
{
    TRegistroFormularios::registraModal<TFormConfig>(QStringLiteral("TFormConfig"));
    TRegistroFormularios::registraModal<TFormConfigGeral>(QStringLiteral("TFormConfigGeral"));
    TRegistroFormularios::registraModal<TFormSQL>(QStringLiteral("TFormSQL"));
    TRegistroFormularios::registraModal<TFormExecutar>(QStringLiteral("TFormExecutar"));
    TRegistroFormularios::registraModal<TFormConfigBalanca>(QStringLiteral("TFormConfigBalanca"));
    TRegistroFormularios::registraModal<TFormConfigImpressao>(QStringLiteral("TFormConfigImpressao"));
    TRegistroFormularios::registraModal<TFormSobre>(QStringLiteral("TFormSobre"));
}
