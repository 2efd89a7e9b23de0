/*
 * Shows a source model's columns through a configured list, matching entries to columns by name,
 * not position. Titles, alignment and money text are looked up each time the view asks, while
 * order, widths and visibility are pushed into the grid by aplica, which does nothing until a
 * source model is set.
 */
#include "app/QVGrade.h"

#include "platform/sql/MemDataset.h"
#include "platform/sql/Valor.h"

#include <QHeaderView>
#include <QTableView>

const TColunasGrade::Coluna *TColunasGrade::coluna(int secao) const
{
    if (!sourceModel())
        return nullptr;
    // Asks the source and not this proxy: the proxy's own headerData calls coluna, so asking it
    // here would recurse without end.
    const QString nome = sourceModel()->headerData(secao, Qt::Horizontal, Qt::DisplayRole).toString();
    for (const Coluna &c : m_colunas)
        if (c.campo.compare(nome, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QVariant TColunasGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal) {
        if (const Coluna *c = coluna(secao)) {
            if (papel == Qt::DisplayRole)
                return c->titulo;
            if (papel == Qt::TextAlignmentRole)
                return QVariant::fromValue(c->alinhamento);
        }
    }
    return QIdentityProxyModel::headerData(secao, orientacao, papel);
}

QVariant TColunasGrade::data(const QModelIndex &indice, int papel) const
{
    if (papel == Qt::TextAlignmentRole)
        if (const Coluna *c = coluna(indice.column()))
            return QVariant::fromValue(c->alinhamento);
    if (papel == Qt::DisplayRole)
        if (const Coluna *c = coluna(indice.column()); c && c->decimais >= 0) {
            // Formats from the raw value, not the source's display text. A value that is not a
            // Currency falls through to the source's own text.
            const QVariant v = QIdentityProxyModel::data(indice, TMemDatasetModelo::ValorRole);
            if (v.metaType() == QMetaType::fromType<Currency>())
                return v.value<Currency>().format(c->decimais, c->milhar);
        }
    return QIdentityProxyModel::data(indice, papel);
}

void TColunasGrade::aplica(QTableView *grade)
{
    if (!sourceModel())
        return;
    QHeaderView *h = grade->horizontalHeader();
    const int n = columnCount();
    int destino = 0;
    for (const Coluna &c : m_colunas) {
        for (int s = 0; s < n; ++s) {
            const QString nome = sourceModel()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
            if (c.campo.compare(nome, Qt::CaseInsensitive) != 0)
                continue;
            // moveSection takes visual positions, so the logical column s is translated again
            // after every move. With source ID, NOME, VALOR and list VALOR, NOME: VALOR goes from
            // 2 to 0, which pushes NOME to 2, and NOME then goes from 2 to 1.
            h->moveSection(h->visualIndex(s), destino++);
            grade->setColumnHidden(s, !c.visivel);
            if (c.largura > 0)
                grade->setColumnWidth(s, c.largura);
        }
    }
    for (int s = 0; s < n; ++s)
        if (!coluna(s))
            grade->setColumnHidden(s, true);
}
