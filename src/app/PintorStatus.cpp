/*
 * Decides cell by cell whether a grid item gets its own status colours or goes to the stock Qt
 * delegate. The constructor used fixes the mode: with a row function set, m_campo plays no part.
 * Both modes walk an index back through the proxies first, so sorting or filtering the view does
 * not change which column or row is meant.
 */
#include "app/PintorStatus.h"

#include <QAbstractProxyModel>
#include <QPainter>

TPintorStatus::TPintorStatus(const QString &campo, Tabela tabela, QObject *pai)
    : QStyledItemDelegate(pai), m_campo(campo), m_tabela(std::move(tabela))
{
}

TPintorStatus::TPintorStatus(EstadoLinha estado, Tabela tabela, QObject *pai)
    : QStyledItemDelegate(pai), m_estado(std::move(estado)), m_tabela(std::move(tabela))
{
}

namespace {

QModelIndex fonte(const QModelIndex &indice)
{
    QModelIndex i = indice;
    // An invalid index has a null model, so the cast gives null, the loop ends and the index comes
    // back invalid.
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(i.model()))
        i = proxy->mapToSource(i);
    return i;
}

} // namespace

QString TPintorStatus::Campo(const QModelIndex &indice)
{
    const QModelIndex i = fonte(indice);
    return i.isValid() ? i.model()->headerData(i.column(), Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

void TPintorStatus::paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const
{
    const bool pinta = m_tabela && (m_estado ? fonte(indice).isValid()
                                             : Campo(indice).compare(m_campo, Qt::CaseInsensitive) == 0);
    if (!pinta) {
        QStyledItemDelegate::paint(p, opcao, indice);
        return;
    }
    const bool selecionada = opcao.state & QStyle::State_Selected;
    const int status = m_estado ? m_estado(fonte(indice).row()) : indice.data(Qt::EditRole).toInt();
    const Cores c = m_tabela(status, selecionada, opcao.palette);
    if (!c.fundo.isValid()) {
        QStyledItemDelegate::paint(p, opcao, indice);
        return;
    }
    p->fillRect(opcao.rect, c.fundo);
    // The cell's own colours replace the selection's: the text goes on top of the brush.
    QStyleOptionViewItem o = opcao;
    // Left set, this flag would let the base class draw its highlight over the brush just filled.
    o.state &= ~QStyle::State_Selected;
    o.palette.setColor(QPalette::Text, c.fonte);
    o.palette.setColor(QPalette::HighlightedText, c.fonte);
    QStyledItemDelegate::paint(p, o, indice);
}
