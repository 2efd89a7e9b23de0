/*
 * Keeps rows as lists of values and reaches them through m_visiveis, the indexes of the rows that
 * pass the filter; the cursor is a position in that list, not in m_linhas. Whatever removes,
 * reorders or replaces rows ends in refiltra(), which rebuilds the list and sends the cursor to
 * the first row. The model reads the dataset by visible row. With a key column it also holds a
 * snapshot of keys and column count, which stands for what the views know until atualiza()
 * compares it with the dataset and announces the difference.
 */
#include "platform/sql/MemDataset.h"

#include "platform/sql/ErroBanco.h"
#include "platform/sql/FbQuery.h"

#include <QSet>

#include <algorithm>

// Reads by index into m_linhas, not by visible row, because refiltra() calls the filter while
// m_visiveis is still being built. An unknown column raises ErroBanco out of the filter.
Valor TMemDataset::Registro::campo(const QString &nome) const
{
    return m_ds->m_linhas[m_linha][m_ds->colunaOuErro(nome)];
}

void TMemDataset::copiaDe(const TDataSet &origem)
{
    const QStringList nomes = origem.colunas();
    // Walking the rows moves the source's cursor, hence the cast; the position saved here is put
    // back after the loop.
    auto &fonte = const_cast<TDataSet &>(origem);
    const int pos = fonte.posicao();
    // Rows are gathered apart before assume() clears this dataset, so copying a dataset onto
    // itself keeps its rows.
    QList<QList<Valor>> linhas;
    linhas.reserve(fonte.quantidade());
    for (fonte.primeiro(); !fonte.eof(); fonte.proximo()) {
        QList<Valor> l;
        l.reserve(nomes.size());
        for (const QString &n : nomes)
            l << fonte.campo(n);
        linhas << l;
    }
    fonte.setPosicao(pos);
    assume(nomes, std::move(linhas));
}

void TMemDataset::recebeDe(TFbQuery &origem)
{
    // The names are read first, since handing over the rows leaves the query closed.
    const QStringList nomes = origem.colunas();
    assume(nomes, origem.entregaLinhas());
}

void TMemDataset::assume(const QStringList &nomes, QList<QList<Valor>> linhas)
{
    limpa();
    // Column types come from the first non-NULL value of each column.
    for (int c = 0; c < nomes.size(); ++c) {
        // A column with no value but NULL, or a result without rows, stays Texto.
        Coluna col{nomes[c], Valor::Tipo::Texto, 0};
        for (const QList<Valor> &l : linhas)
            if (!l[c].ehNulo()) {
                col.tipo = l[c].tipo();
                break;
            }
        // The source's scale is not known here, so money gets all four decimals that data() can
        // show.
        if (col.tipo == Valor::Tipo::Moeda)
            col.escala = 4;
        m_colunas << col;
    }
    m_linhas = std::move(linhas);
    // A filter set earlier stays in force and is applied to the new rows.
    refiltra();
}

void TMemDataset::limpa()
{
    m_colunas.clear();
    limpaLinhas();
}

void TMemDataset::limpaLinhas()
{
    m_linhas.clear();
    refiltra();
}

void TMemDataset::adicionaColuna(const QString &nome, Valor::Tipo tipo, int escala)
{
    m_colunas << Coluna{nome, tipo, escala};
    // Rows must keep one value per column, because the readers index them by column without
    // checking their length.
    for (QList<Valor> &l : m_linhas)
        l << Valor();
}

int TMemDataset::indiceColuna(const QString &nome) const
{
    // With two columns of the same name, ignoring case, the first one answers.
    for (int i = 0; i < m_colunas.size(); ++i)
        if (m_colunas[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TMemDataset::colunaOuErro(const QString &nome) const
{
    const int i = indiceColuna(nome);
    if (i < 0)
        throw ErroBanco(QStringLiteral("Campo %1 não encontrado.").arg(nome));
    return i;
}

QStringList TMemDataset::colunas() const
{
    QStringList out;
    for (const Coluna &c : m_colunas)
        out << c.nome;
    return out;
}

void TMemDataset::adiciona()
{
    QList<Valor> l;
    for (int i = 0; i < m_colunas.size(); ++i)
        l << Valor();
    m_linhas << l;
    // The row is made visible without asking the filter, so that it can be filled in; the next
    // refiltra() may hide it.
    m_visiveis << int(m_linhas.size() - 1);
    m_pos = int(m_visiveis.size() - 1);
}

void TMemDataset::setCampo(const QString &nome, const Valor &valor)
{
    const int c = colunaOuErro(nome);
    if (eof())
        throw ErroBanco(QStringLiteral("Nenhum registro selecionado."));
    // The filter is not run again: a row whose new value no longer passes stays visible, and the
    // cursor stays on it, until the next refiltra().
    m_linhas[m_visiveis[m_pos]][c] = valor;
}

void TMemDataset::exclui()
{
    if (eof())
        return;
    const int real = m_visiveis[m_pos];
    m_linhas.removeAt(real);
    const int pos = m_pos;
    // Removing a row shifts the indexes after it, so the list is rebuilt. With rows 1, 3 and 4
    // visible and the cursor at 1, row 3 goes, the list becomes 1, 3 and the cursor returns to 1,
    // now on the former row 4. After removing the last visible row it stands one past the end.
    refiltra();
    m_pos = qBound(0, pos, int(m_visiveis.size()));
}

Valor TMemDataset::campo(const QString &nome) const
{
    const int c = colunaOuErro(nome);
    if (eof())
        return Valor();
    return m_linhas[m_visiveis[m_pos]][c];
}

Valor TMemDataset::valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_visiveis.size() || coluna < 0 || coluna >= m_colunas.size())
        return Valor();
    return m_linhas[m_visiveis[linha]][coluna];
}

void TMemDataset::setValor(int linha, int coluna, const Valor &v)
{
    if (linha < 0 || linha >= m_visiveis.size() || coluna < 0 || coluna >= m_colunas.size())
        return;
    m_linhas[m_visiveis[linha]][coluna] = v;
}

bool TMemDataset::localiza(const QString &nome, const Valor &valor, bool semCaixa)
{
    const int c = colunaOuErro(nome);
    for (int i = 0; i < m_visiveis.size(); ++i) {
        const Valor &v = m_linhas[m_visiveis[i]][c];
        if (v.ehNulo() != valor.ehNulo())
            continue;
        // Searching for NULL finds the first row where the column is NULL.
        if (v.ehNulo() || Valor::compara(v, valor, semCaixa) == 0) {
            m_pos = i;
            return true;
        }
    }
    return false;
}

void TMemDataset::setFiltro(Filtro filtro)
{
    m_filtro = std::move(filtro);
    refiltra();
}

void TMemDataset::refiltra()
{
    m_visiveis.clear();
    for (int i = 0; i < m_linhas.size(); ++i)
        if (!m_filtro || m_filtro(Registro(this, i)))
            m_visiveis << i;
    m_pos = 0;
}

void TMemDataset::ordena(const QString &nome, bool crescente)
{
    const int c = colunaOuErro(nome);
    std::stable_sort(m_linhas.begin(), m_linhas.end(), [&](const QList<Valor> &a, const QList<Valor> &b) {
        const int r = Valor::compara(a[c], b[c]);
        // Testing r > 0 for descending, rather than negating the ascending test, keeps equal rows
        // "not less" both ways, as stable_sort requires. Equal rows keep their former order, so
        // sorting by name and then by city leaves names ordered within each city. NULL comes first
        // ascending and last descending.
        return crescente ? r < 0 : r > 0;
    });
    refiltra();
}

Currency TMemDataset::soma(const QString &nome) const
{
    const int c = colunaOuErro(nome);
    Currency total;
    for (int i : m_visiveis)
        total += m_linhas[i][c].asCurrency();
    return total;
}

// ---------------------------------------------------------------------------

TMemDatasetModelo::TMemDatasetModelo(TMemDataset *dados, QObject *pai)
    : QAbstractTableModel(pai), m_dados(dados)
{
}

void TMemDatasetModelo::setDados(TMemDataset *dados)
{
    beginResetModel();
    m_dados = dados;
    if (!m_chave.isEmpty()) {
        // The result is ignored on purpose: even with repeated or NULL keys the list has one entry
        // per row, which is what rowCount() needs.
        chavesAtuais(m_vistas);
        m_colunasVistas = colunasAtuais();
    }
    endResetModel();
}

void TMemDatasetModelo::setChave(const QString &coluna)
{
    m_chave = coluna;
    // A reset is needed because rowCount() and columnCount() change their source, from the dataset
    // to the snapshot or back.
    reinicia();
}

bool TMemDatasetModelo::chavesAtuais(QList<Valor> &chaves) const
{
    chaves.clear();
    if (!m_dados)
        return true;
    const int n = m_dados->quantidade();
    chaves.reserve(n);
    const int c = m_dados->indiceColuna(m_chave);
    if (c < 0) {
        // Without the key column the list still gets one empty key per row, so its size remains
        // the row count.
        chaves.resize(n);
        return false;
    }
    QSet<QString> vistas;
    vistas.reserve(n);
    bool unicas = true;
    for (int i = 0; i < n; ++i) {
        const Valor v = m_dados->valor(i, c);
        chaves << v;
        if (unicas) {
            // Keys are compared by their text, so integer 1 and text "1" count as repeated. After
            // the first repeat or NULL the checking stops, but the keys are still collected.
            const QString texto = v.asString();
            unicas = !v.ehNulo() && !vistas.contains(texto);
            vistas.insert(texto);
        }
    }
    return unicas;
}

void TMemDatasetModelo::reinicia()
{
    beginResetModel();
    if (!m_chave.isEmpty()) {
        chavesAtuais(m_vistas);
        m_colunasVistas = colunasAtuais();
    }
    endResetModel();
}

void TMemDatasetModelo::atualiza()
{
    if (m_chave.isEmpty() || !m_dados) {
        reinicia();
        return;
    }
    QList<Valor> novas;
    if (!chavesAtuais(novas) || colunasAtuais() != m_colunasVistas) {
        reinicia();
        return;
    }
    const qsizetype antes = m_vistas.size(), depois = novas.size();
    // the first position where the lists differ
    qsizetype k = 0;
    // For keys A, B, D becoming A, B, C, D, k stops at 2; the old tail from 2 and the new tail
    // from 3 are both D, so row 2 was inserted. For A, B, C becoming A, C, k is 1 and row 1 was
    // removed.
    while (k < antes && k < depois && m_vistas[k] == novas[k])
        ++k;
    const auto iguaisDesde = [](const QList<Valor> &a, qsizetype ia, const QList<Valor> &b, qsizetype ib) {
        return a.size() - ia == b.size() - ib && std::equal(a.begin() + ia, a.end(), b.begin() + ib);
    };
    if (depois == antes && k == antes) {
        // same rows: only values may have changed
    } else if (depois == antes + 1 && iguaisDesde(m_vistas, k, novas, k + 1)) {
        // while the views are told, they still see the former rows
        m_inserida = int(k);
        beginInsertRows(QModelIndex(), int(k), int(k));
        m_inserida = -1;
        // The snapshot changes between the begin and end calls, so rowCount() gives the old count
        // while the change is announced and the new one once it is done.
        m_vistas = novas;
        endInsertRows();
    } else if (depois == antes - 1 && iguaisDesde(m_vistas, k + 1, novas, k)) {
        m_removida = int(k);
        beginRemoveRows(QModelIndex(), int(k), int(k));
        m_removida = -1;
        m_vistas = novas;
        endRemoveRows();
    } else {
        reinicia();
        return;
    }
    if (depois > 0 && m_colunasVistas > 0) {
        // Only keys were compared, so every cell is reported as possibly changed. An empty table
        // is left out, as it has no last cell to name.
        Q_EMIT dataChanged(index(0, 0), index(int(depois) - 1, m_colunasVistas - 1));
        if (depois != antes)
            Q_EMIT headerDataChanged(Qt::Vertical, 0, int(depois) - 1); // rows are numbered by position
    }
}

int TMemDatasetModelo::rowCount(const QModelIndex &pai) const
{
    if (pai.isValid() || !m_dados)
        return 0;
    // With a key the count comes from the snapshot, since the dataset may already have changed
    // while the views have not been told.
    return m_chave.isEmpty() ? m_dados->quantidade() : int(m_vistas.size());
}

int TMemDatasetModelo::columnCount(const QModelIndex &pai) const
{
    if (pai.isValid() || !m_dados)
        return 0;
    return m_chave.isEmpty() ? colunasAtuais() : m_colunasVistas;
}

QVariant TMemDatasetModelo::data(const QModelIndex &indice, int papel) const
{
    if (!m_dados || !indice.isValid())
        return QVariant();
    // a grid asks each cell for many roles on every paint; only these read the value
    if (papel != Qt::DisplayRole && papel != Qt::EditRole && papel != ValorRole && papel != Qt::TextAlignmentRole)
        return QVariant();
    int linha = indice.row();
    // Maps a row the views know to its place in the dataset. While row 2 is being inserted, view
    // row 2 reads dataset row 3; while row 2 is being removed, view row 3 reads dataset row 2.
    if (m_inserida >= 0 && linha >= m_inserida)
        ++linha;
    else if (m_removida >= 0 && linha == m_removida)
        return QVariant(); // already gone from the dataset
    else if (m_removida >= 0 && linha > m_removida)
        --linha;
    const Valor v = m_dados->valor(linha, indice.column());
    switch (papel) {
    case Qt::DisplayRole:
        switch (v.tipo()) {
        case Valor::Tipo::Moeda: {
            const int casas = qBound(0, m_dados->definicao()[indice.column()].escala, 4);
            // A scale of 0 shows two decimals, 3 shows three, and 6 is held to four.
            return v.asCurrency().format(casas == 0 ? 2 : casas);
        }
        case Valor::Tipo::Logico: return v.asBoolean() ? QStringLiteral("Sim") : QStringLiteral("Não");
        default: return v.asString();
        }
    case Qt::EditRole:
    case ValorRole: return v.toVariant();
    case Qt::TextAlignmentRole:
        if (v.tipo() == Valor::Tipo::Moeda || v.tipo() == Valor::Tipo::Inteiro || v.tipo() == Valor::Tipo::Real)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default: return QVariant();
    }
}

QVariant TMemDatasetModelo::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (!m_dados || papel != Qt::DisplayRole)
        return QVariant();
    if (orientacao == Qt::Horizontal)
        return secao >= 0 && secao < m_dados->definicao().size() ? m_dados->definicao()[secao].nome : QVariant();
    return secao + 1;
}

bool TMemDatasetModelo::setData(const QModelIndex &indice, const QVariant &valor, int papel)
{
    if (!m_dados || !indice.isValid() || !m_editavel || (papel != Qt::EditRole && papel != ValorRole))
        return false;
    // The value goes to the visible row without filtering or sorting again, so the edited row
    // keeps its place.
    m_dados->setValor(indice.row(), indice.column(), Valor::fromVariant(valor));
    Q_EMIT dataChanged(indice, indice, {Qt::DisplayRole, Qt::EditRole, ValorRole});
    return true;
}

Qt::ItemFlags TMemDatasetModelo::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    if (m_editavel && indice.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

void TMemDatasetModelo::sort(int coluna, Qt::SortOrder ordem)
{
    if (!m_dados || coluna < 0 || coluna >= m_dados->definicao().size())
        return;
    beginResetModel();
    m_dados->ordena(m_dados->definicao()[coluna].nome, ordem == Qt::AscendingOrder);
    if (!m_chave.isEmpty())
        chavesAtuais(m_vistas);
    endResetModel();
}
