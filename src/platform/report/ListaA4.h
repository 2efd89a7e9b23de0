#pragma once

#include "platform/report/Relatorio.h"

#include <QString>

#include <initializer_list>

// The one frame of the program's A4 list printouts: a portrait page with 10 mm
// margins, a centred title over a line, column titles, detail lines whose
// background alternates, and the page number at the foot of every page. The
// columns of a list are declared once (field, title, place, mask) and give both
// the titles and the fields.
namespace relatorio::ListaA4 {

inline constexpr Qt::Alignment Direita = Qt::AlignRight | Qt::AlignVCenter;
// The width inside the margins (mm).
inline constexpr double LarguraUtil = 190;

// One column: its field, printed title, left edge and width (mm), display mask
// and whether it is right aligned (numbers).
struct Coluna {
    const char *campo;
    const char *titulo;
    double x, largura;
    const char *mascara = "";
    bool direita = false;
};

// A4 portrait, 10 mm margins, the PDF title, the rows from `fonte`.
void Pagina(Relatorio &r, FonteDados *fonte, const QString &titulo);
// A title band of the given height: the title centred in bold 14 points (named
// "RLLabelTitulo") and a line 1 mm above the band's end.
Texto &Titulo(Relatorio &r, const QString &titulo, double altura = 12);
// The column titles at height y, in bold.
void Titulos(Banda &b, double y, std::initializer_list<Coluna> colunas, double tamanho = 8);
// The fields of the current row, one per column.
void Campos(Banda &b, double y, std::initializer_list<Coluna> colunas, double tamanho = 8);
// White becomes the light 3-D colour and back, line after line.
void LinhasAlternadas(Banda &d);
// A line across the page and the page number at its right end.
void RodapePagina(Relatorio &r);

// A whole list on its own: the page (landscape when asked), the title, the
// subtitle under it when given (named "RLLabelSubtitulo"), the column titles
// over a line, one alternating detail line per row with the columns' fields and
// the page footer. Returns the detail band for further elements.
Banda &Lista(Relatorio &r, FonteDados *fonte, const QString &titulo, std::initializer_list<Coluna> colunas,
             bool paisagem = false, const QString &subtitulo = {});

} // namespace relatorio::ListaA4
