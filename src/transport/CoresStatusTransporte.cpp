/*
 * Turns a list's colour table into the delegate that paints its status cells, by way of a function
 * that looks up each status and converts its colours.
 */
#include "transport/CoresStatusTransporte.h"

QColor CorTColor(unsigned tcolor)
{
    // Red is the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(int(tcolor & 0xFF), int((tcolor >> 8) & 0xFF), int((tcolor >> 16) & 0xFF));
}

TPintorStatus::Cores CoresStatusTransporte(const TTabelaCoresTransporte &tabela, int status, bool selecionada,
                                           const QPalette &paleta)
{
    // The first line naming the status wins if several do.
    for (const TCorStatusTransporte &l : tabela)
        if (l.status.contains(status))
            return selecionada ? TPintorStatus::Cores{CorTColor(l.fundoSel), CorTColor(l.fonteSel)}
                               : TPintorStatus::Cores{CorTColor(l.fundo), CorTColor(l.fonte)};
    return selecionada ? TPintorStatus::Cores{paleta.color(QPalette::Highlight), Qt::white}
                       : TPintorStatus::Cores{Qt::white, Qt::black};
}

TPintorStatus *PintorStatusTransporte(const QString &campo, TTabelaCoresTransporte tabela, QObject *pai)
{
    // The closure owns the table, so the caller's copy may go.
    return new TPintorStatus(
        campo,
        [tabela = std::move(tabela)](int status, bool selecionada, const QPalette &paleta) {
            return CoresStatusTransporte(tabela, status, selecionada, paleta);
        },
        pai);
}
