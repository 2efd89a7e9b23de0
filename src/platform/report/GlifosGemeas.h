#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <utility>
#include <vector>

struct FT_FaceRec_;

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

// Whether the font library's own FT_Get_Char_Index can be reached behind the
// program's. Without it the twins are left out (FonteParaPDF gives the plain
// faces, and says so once in the log), and every other face is answered by
// IndicePeloMapa.
bool IndiceDaBibliotecaAlcancavel();

// Tests only: while on, the program behaves as where the library's own
// FT_Get_Char_Index cannot be reached (IndiceDaBibliotecaAlcancavel() is false
// and every face but the twins is answered by IndicePeloMapa). Off by default.
void SimulaIndiceDaBibliotecaInalcancavel(bool ligado);

// The glyph of `caractere` in the face's current map found by walking the map
// (the font library's FT_Get_Next_Char, which never asks FT_Get_Char_Index), 0
// when it has none: the same answer as the library's own look-up, for when that
// cannot be reached. U+0000 alone, which no step of the walk reaches without
// that look-up, is answered as unmapped: no text draws it, and the text map
// of a PDF's font has no place for it.
unsigned int IndicePeloMapa(FT_FaceRec_ *face, unsigned long caractere);

// The bytes of every twin published so far (the buffers themselves).
QList<QByteArray> GemeasPublicadas();

// How many glyph questions the tables have answered on this thread.
quint64 RespostasDasTabelas();

} // namespace relatorio
