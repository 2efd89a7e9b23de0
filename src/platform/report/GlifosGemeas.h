#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace relatorio {

// The glyph of each character of the PDF twins (see FontesPDF.h), answered
// from a table instead of the face's character map.
//
// Qt's PDF writer works out each embedded font's text mapping by asking the
// face for the glyph of every character of the Basic Multilingual Plane, one
// call of the font library's FT_Get_Char_Index each, for every font of every
// document: nearly all misses, yet a third of an 80 mm receipt's time. A twin's
// only character map is one the program wrote itself from a known list of
// character -> glyph pairs, so the answer to each of those calls is known
// beforehand. FT_Get_Char_Index is therefore the program's own (see
// GlifosGemeas.cpp): for a face read from a published twin's bytes whose
// current map is that Unicode map it answers from the twin's table; for every
// other face, and any other map, it is the font library's own function.

// Publishes the table of the twin whose bytes are `dados`, the very buffer
// handed to the font database (faces are recognised by it, so it is kept),
// made from the `pares` (character, glyph) its character map was written
// from. Thread-safe; a twin published once stays for the life of the process.
void PublicaGlifosDaGemea(const QByteArray &dados, const std::vector<std::pair<quint16, quint16>> &pares);

// The bytes of every twin published so far (the buffers themselves).
QList<QByteArray> GemeasPublicadas();

// How many glyph questions the tables have answered on this thread.
quint64 RespostasDasTabelas();

} // namespace relatorio
