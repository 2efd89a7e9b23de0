#pragma once

#include <QIdentityProxyModel>
#include <QList>
#include <QString>

class QTableView;

// Grid columns made in code: over a source model whose columns are named by its
// horizontal header, shows the listed fields in order with their titles, widths
// and alignments. Fields not listed are hidden.
class TColunasGrade : public QIdentityProxyModel
{
    Q_OBJECT

public:
    struct Coluna {
        QString campo;
        QString titulo;
        int largura = 0;
        Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
        bool visivel = true;
        int decimais = -1; // money shown with these decimals ("0.00": 2); -1: the source's own
        bool milhar = false; // with decimais: thousands separated ("#,##0.00")
    };

    explicit TColunasGrade(QObject *pai = nullptr) : QIdentityProxyModel(pai) {}

    void setColunas(const QList<Coluna> &colunas) { m_colunas = colunas; }
    // Applies the titles, order, widths and visibility to the grid (after the
    // source's columns are known; call again after the source changes shape).
    void aplica(QTableView *grade);

    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;

private:
    const Coluna *coluna(int secao) const;
    QList<Coluna> m_colunas;
};
