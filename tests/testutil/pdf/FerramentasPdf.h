#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "testutil/ImpressaoQt.h"


// The outside tools a person would use to check a printout: poppler's
// pdftotext, pdfinfo and pdftoppm, and zbar's zbarimg.
namespace FerramentasPdf {

// Output of the program (stdout), empty when it failed; `ok` tells which.
QString Executa(const QString &programa, const QStringList &argumentos, bool *ok = nullptr);
// The text of the PDF with its layout kept; one page when `pagina` > 0.
QString Texto(const QString &pdf, int pagina = 0);
int Paginas(const QString &pdf);
// A field of pdfinfo's report on the file ("Title", "Subject", "Keywords"); empty
// when missing.
QString Info(const QString &pdf, const QString &campo);
// Page size in PostScript points, from pdfinfo.
QSizeF TamanhoPagina(const QString &pdf, int pagina = 1);
// Every symbol zbarimg reads on the page rendered at `dpi`, as "TYPE:data".
QStringList LeCodigos(const QString &pdf, int pagina, int dpi = 300);
// The streams of a PDF's objects as the file holds them, in order.
QList<QByteArray> Fluxos(const QByteArray &pdf);
// Keeps a copy of a test's PDF in the folder named by TROVEX_PDF_TESTES, when
// set, so a person can look at the pages.
void Guarda(const QString &pdf, const QString &nome);

} // namespace FerramentasPdf
