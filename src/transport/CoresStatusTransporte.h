#pragma once

#include "app/PintorStatus.h"

#include <QColor>
#include <QList>

#include <initializer_list>

// The status cell of the transport lists (MDF-e, CT-e, CT-e OS): each list hands in
// its own colour table, one line per group of statuses, with the colours as the
// lists have always written them: TColor values, blue-green-red ($0000FF is red,
// $FF0000 blue). A status no line names is drawn white on black, and selected in
// the system's highlight with white text.
struct TCorStatusTransporte {
    QList<int> status;
    unsigned fundo = 0xFFFFFF;    // TColor
    unsigned fonte = 0x000000;    // TColor
    unsigned fundoSel = 0xFFFFFF; // TColor, the cell selected
    unsigned fonteSel = 0x000000; // TColor, the cell selected
};

using TTabelaCoresTransporte = QList<TCorStatusTransporte>;

// A TColor (blue-green-red) as a colour.
QColor CorTColor(unsigned tcolor);

// The colours of `status` by the table.
TPintorStatus::Cores CoresStatusTransporte(const TTabelaCoresTransporte &tabela, int status, bool selecionada,
                                           const QPalette &paleta);

// The delegate painting the cells of the column `campo` by the table.
TPintorStatus *PintorStatusTransporte(const QString &campo, TTabelaCoresTransporte tabela, QObject *pai);
