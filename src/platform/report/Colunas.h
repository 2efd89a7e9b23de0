#pragma once

#include "platform/report/Elementos.h"

#include <QStringList>

#include <vector>

namespace relatorio {

// What a layout sizes a frame around a memo by: the lines the memo's fixed text
// wraps into at its width (at least one), and the height of one line, mm.
int LinhasQuebradas(const Texto &memo);
double AlturaLinhaMemo(const Texto &memo);

// Lowers the text's point size by half points, not below `minimo`, until it fits:
// a memo's wrapped lines its height, a label's one line its width.
void ReduzAteCaber(Texto &memo, double minimo);

// A boxed one-line value too long for its width: lowered by half points, not below
// `minimo`; when it still does not fit it becomes a memo over `area` (the free
// part of its box, under the caption), back at its size and lowered as a memo, not
// below `minimoMemo`. Values that fit, empty ones and memos are left as they are.
void CabeOuQuebra(Texto &valor, const QRectF &area, double minimo, double minimoMemo);

// Rows of memos side by side (one memo a column, one cell a row): each cell is
// wrapped in its column and the shorter cells of a row padded with blank lines,
// so the cells of a row start on one line whatever wraps. Sets each memo's text
// and gives the lines the columns take.
int PreencheColunas(const std::vector<Texto *> &colunas, const std::vector<QStringList> &celulas);

} // namespace relatorio
