#pragma once

#include <QFont>
#include <QString>

namespace relatorio {

// Reports print with fonts installed with the program (Liberation, DejaVu), so
// the output is the same on every machine. The usual office families map to
// their metric twins; a family that is not installed falls back to DejaVu Sans
// with one warning per family.
QString FamiliaInstalada(const QString &familia);
// The default report font (Liberation Sans 9 pt), without hinting so text
// measures the same on every output.
QFont FontePadrao();
// The same font with its family resolved and hinting switched off.
QFont Prepara(const QFont &f);

} // namespace relatorio
