#pragma once

#include <QByteArray>
#include <QFont>
#include <QRawFont>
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
//
// The twin's character map holds only the blocks a printout uses (the Latin
// alphabets, punctuation, currency and common signs; see MapaDaGemea). The
// writer works out each embedded font's text mapping by asking the face for
// every character of the Basic Multilingual Plane, once per font and
// document: with the whole map of a large face that was a third of an 80 mm
// receipt's time, and those questions are answered from a table made once per
// twin (see GlifosGemeas.h). A character outside the twin's map is drawn with
// the face itself (the twin's fallback family), so nothing goes missing.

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
// `mapa` (when not empty) replaces the character map, every other table is
// copied. Empty when the face has no TrueType outlines ("glyf", "loca", "head",
// "name" and "maxp" are required).
QByteArray MontaGemea(const std::function<QByteArray(const char *tag)> &tabela, const QString &familiaOriginal,
                      const QString &familia, const QByteArray &mapa = {});

// The twin's character map: a Unicode table mapping every character of the
// printout's blocks that `original` has to the same glyph as `original`, and
// nothing else. Empty when `original` maps none of them.
QByteArray MapaDaGemea(const QRawFont &original);

} // namespace relatorio
