#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace relatorio {

// Text is measured once, on a fixed 1200 dpi reference, whatever the output:
// a report breaks lines and pages at the same places on screen, paper and PDF.
constexpr double DpiReferencia = 1200.0;

double LarguraTexto(const QFont &fonte, const QString &texto); // mm
double AlturaLinha(const QFont &fonte);                        // mm, line spacing
// Words wrapped into lines no wider than `largura` mm; a word longer than the
// width is cut. Line breaks in the text are kept; "\r" is ignored.
QStringList QuebraLinhas(const QFont &fonte, const QString &texto, double largura);

} // namespace relatorio
