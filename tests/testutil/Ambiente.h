#pragma once

#include <QString>

// Paths of the test run.
namespace Ambiente {

// The checkout's resources folder (schema packages under schemas/, reference data).
QString pastaRecursos();
// The checkout's root.
QString pastaFonte();

} // namespace Ambiente
