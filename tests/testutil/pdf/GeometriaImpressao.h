#pragma once

#include "platform/report/Documento.h"

#include <QString>
#include <QStringList>

// The check every fiscal printout gets with its fullest document: read from the
// laid-out pages (what the PDF draws), not from the PDF's text.
namespace GeometriaImpressao {

// What is wrong with the pages, one line each ("p.2: ..."); empty when nothing is:
// - something drawn off the sheet;
// - a text wider than its box (it is cut or spills over);
// - two texts over one another;
// - a frame or rule through a text;
// - a value of `valores` not printed exactly once (blanks and line breaks aside);
// - a page count other than `paginas` (0: any).
QStringList Problemas(const relatorio::Documento &d, const QStringList &valores, int paginas);

// A text of exactly n characters for a field at its schema size: words of wide
// capitals and accented letters, starting with the tag that tells it from the
// other values of the fixture.
QString TextoLargo(const QString &tag, int n);

} // namespace GeometriaImpressao
