#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

#include <functional>

namespace relatorio {

// Fonts for writing PDFs.
//
// The PDF writer embeds each face a document uses by reading the outline of
// every glyph anew, and the font library loads those outlines grid-fitted by
// the font's own hinting program, run again for each glyph. Reports draw
// unhinted (see Prepara), so the grid-fitting is thrown away, yet it was most
// of the time spent writing an 80 mm receipt. The PDF is therefore drawn with a
// twin of each face: the same tables, outlines and metrics under another family
// name, with a control program that switches grid-fitting off. The glyphs,
// advances and the PostScript name written into the PDF are the original
// face's; only the work of hinting is gone.

// The font to draw `f` with on a PDF: the same font with its family replaced by
// the family's twin, which is registered the first time it is asked for. When
// no twin can be made (a face without TrueType outlines, a family not
// installed) `f` itself. Thread-safe.
QFont FonteParaPDF(const QFont &f);

// The name of the twin of `familia`.
QString FamiliaGemea(const QString &familia);

// Builds the twin of one face from its tables (`tabela` returns a table's bytes
// by its four-letter tag, empty when the face has none): `familia` replaces the
// face's family in its names, the control program only disables grid-fitting,
// every other table is copied. Empty when the face has no TrueType outlines
// ("glyf", "loca", "head", "name" and "maxp" are required).
QByteArray MontaGemea(const std::function<QByteArray(const char *tag)> &tabela, const QString &familiaOriginal,
                      const QString &familia);

} // namespace relatorio
