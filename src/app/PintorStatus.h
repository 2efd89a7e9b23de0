#pragma once

#include <QColor>
#include <QPalette>
#include <QStyledItemDelegate>

#include <functional>

// Paints the status cells of a grid: the cells of one column (named by its field,
// as the source model's header names it, through any proxies) take the brush and
// font colours that a table gives for their status code, one pair for a normal
// cell and one for a selected cell. Every other cell is drawn the grid's default way.
//
// In row mode every cell of a row is painted: the status comes from the row (its
// row number in the source model) instead of one cell.
//
// The table is the caller's (each list has its own status codes); the palette is
// the grid's, for tables that use the system's colours. A brush left invalid
// keeps the grid's own colours for that cell.
class TPintorStatus : public QStyledItemDelegate
{
public:
    struct Cores {
        QColor fundo;
        QColor fonte;
    };
    using Tabela = std::function<Cores(int status, bool selecionada, const QPalette &paleta)>;
    using EstadoLinha = std::function<int(int linhaFonte)>;

    TPintorStatus(const QString &campo, Tabela tabela, QObject *pai = nullptr);
    // Row mode.
    TPintorStatus(EstadoLinha estado, Tabela tabela, QObject *pai = nullptr);

    // The field name of a grid column, looked up through the proxies in front of the source.
    static QString Campo(const QModelIndex &indice);

    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override;

private:
    QString m_campo;
    EstadoLinha m_estado;
    Tabela m_tabela;
};
