#pragma once

#include <QFont>
#include <QString>

namespace relatorio {

// Reports print with the fonts installed with the program (Liberation and
// DejaVu, see scripts/install-deps) and with no other, so a printout lays out
// the same on every machine whatever else it has installed. The usual office
// families map to their metric twins; every other family, installed on this
// machine or not, falls back to DejaVu Sans with one warning per family.
QString FamiliaInstalada(const QString &familia);
// The default report font (Liberation Sans 9 pt), without hinting so text
// measures the same on every output.
QFont FontePadrao();
// The same font with its family resolved and hinting switched off: what the
// report engine draws with. Anything that measures text for a printout measures
// this font.
QFont Prepara(const QFont &f);
// The font the report engine draws `familia` at `pontos` with.
QFont Fonte(const QString &familia, double pontos);

} // namespace relatorio
