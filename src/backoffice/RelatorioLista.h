#pragma once

#include "platform/report/Relatorio.h"

#include <QList>
#include <QString>

// The layout the back-office list printouts share: a title, the column
// titles under it, one line per row alternating white and the light 3-D
// colour, and the page number at the foot of every page.
namespace RelatorioLista {

struct Coluna {
    QString campo;   // the row's field; empty for a column drawn by the caller
    QString titulo;  // as printed
    double largura;  // mm; the columns follow each other from the left margin
    QString mascara; // number or date mask, empty for text
    bool direita = false;
};

// Lays out `r` over `fonte` on A4 (landscape when asked) with the columns;
// returns the detail band for further elements. `subtitulo`, when not empty,
// prints under the title. The title band's labels are named RLLabelTitulo and
// RLLabelSubtitulo.
relatorio::Banda &Monta(relatorio::Relatorio &r, relatorio::FonteDados *fonte, const QString &titulo,
                        const QList<Coluna> &colunas, bool paisagem = false, const QString &subtitulo = {});

// The left edge, in mm, of column `i`.
double Posicao(const QList<Coluna> &colunas, int i);

} // namespace RelatorioLista
