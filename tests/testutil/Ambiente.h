#pragma once

#include <QString>

// Paths of the test run.
namespace Ambiente {

// The checkout's resources folder (schema packages under schemas/, reference data).
QString pastaRecursos();
// The checkout's root.
QString pastaFonte();
// The fiscal schemas as the build installs them next to the program (bin/Schemas: one
// folder per family, NFe, CTe, MDFe); empty when the build has not installed them.
QString pastaSchemasInstalada();

} // namespace Ambiente
