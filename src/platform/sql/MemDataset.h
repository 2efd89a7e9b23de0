#pragma once

#include "platform/sql/DataSet.h"
#include "platform/sql/Valor.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <functional>

class TFbQuery;

// Typed rows held in memory, copied from a query (or built by hand), that no
// longer depend on the query. A cursor walks the rows that pass the filter, in the
// current order.
class TMemDataset : public TDataSet
{
public:
    struct Coluna {
        QString nome;
        Valor::Tipo tipo = Valor::Tipo::Texto;
        int escala = 0; // decimals of an exact number, for display
    };

    // A row as the filter sees it.
    class Registro
    {
    public:
        Registro(const TMemDataset *ds, int linha) : m_ds(ds), m_linha(linha) {}
        Valor campo(const QString &nome) const;
    private:
        const TMemDataset *m_ds;
        int m_linha;
    };
    using Filtro = std::function<bool(const Registro &)>;

    TMemDataset() = default;

    // Replaces columns and rows with those of the data set (every row, from the
    // first, whatever its cursor); the data set's cursor is left where it was.
    void copiaDe(const TDataSet &origem);
    // The same from a query, taking its rows instead of copying them (a large
    // result read straight into memory): the query is left closed.
    void recebeDe(TFbQuery &origem);
    void limpa();               // columns and rows
    void limpaLinhas();

    void adicionaColuna(const QString &nome, Valor::Tipo tipo, int escala = 0);
    const QList<Coluna> &definicao() const { return m_colunas; }
    int indiceColuna(const QString &nome) const; // -1 when absent

    // Appends an empty row (all NULL) and moves the cursor to it (filter aside).
    void adiciona();
    // Sets a value of the current row; raises ErroBanco at eof or for an unknown column.
    void setCampo(const QString &nome, const Valor &valor);
    // Removes the current row; the cursor stays at the same position.
    void exclui();

    // Moves to the first visible row whose column equals the value; false (cursor
    // unchanged) when there is none. Texts may be compared ignoring case.
    bool localiza(const QString &nome, const Valor &valor, bool semCaixa = false);
    // Only rows for which the filter is true are visible; an empty filter shows all.
    void setFiltro(Filtro filtro);
    bool filtrado() const { return bool(m_filtro); }
    // Stable sort of all rows by one column.
    void ordena(const QString &nome, bool crescente = true);

    // Total of an exact-number column over the visible rows.
    Currency soma(const QString &nome) const;

    // TDataSet
    QStringList colunas() const override;
    int quantidade() const override { return int(m_visiveis.size()); }
    int posicao() const override { return m_pos; }
    void setPosicao(int linha) override { m_pos = qBound(0, linha, int(m_visiveis.size())); }
    Valor campo(const QString &nome) const override;

    // Value at a visible row and column index (for the model).
    Valor valor(int linha, int coluna) const;
    void setValor(int linha, int coluna, const Valor &v);

private:
    void assume(const QStringList &nomes, QList<QList<Valor>> linhas);
    void refiltra();
    int colunaOuErro(const QString &nome) const;

    QList<Coluna> m_colunas;
    QList<QList<Valor>> m_linhas;
    QList<int> m_visiveis; // indexes into m_linhas
    Filtro m_filtro;
    int m_pos = 0;
};

// A grid's view of an in-memory dataset. Headers are the column names; display
// texts are formatted for people (money with the column's decimals, dates
// dd/MM/yyyy), the edit role carries the typed value. Call atualiza() after
// changing the dataset behind the model's back.
//
// With a key column (setChave), atualiza() compares the rows' keys with those the
// views have: a single row added or removed anywhere reaches them as that row
// inserted or removed, unchanged keys as changed values, so that a grid keeps its
// state and draws only what moved. Anything else (new order, several rows, columns
// changed, a key repeated or NULL) resets the model as before.
class TMemDatasetModelo : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Papel { ValorRole = Qt::UserRole + 1 };

    explicit TMemDatasetModelo(TMemDataset *dados = nullptr, QObject *pai = nullptr);

    void setDados(TMemDataset *dados);
    TMemDataset *dados() const { return m_dados; }
    void atualiza();
    void setEditavel(bool sim) { m_editavel = sim; }
    // The column whose value tells one row from another (empty: always reset).
    void setChave(const QString &coluna);

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    int columnCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &indice, const QVariant &valor, int papel = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    void sort(int coluna, Qt::SortOrder ordem = Qt::AscendingOrder) override;

private:
    // The keys of the dataset's visible rows; false when one is NULL or repeated.
    bool chavesAtuais(QList<Valor> &chaves) const;
    void reinicia();
    int colunasAtuais() const { return m_dados ? int(m_dados->definicao().size()) : 0; }

    TMemDataset *m_dados = nullptr;
    bool m_editavel = false;
    QString m_chave;
    // With a key: the rows and columns as the views know them.
    QList<Valor> m_vistas;
    int m_colunasVistas = 0;
    // While a row's insertion or removal is announced: the row (the dataset has it already).
    int m_inserida = -1, m_removida = -1;
};
