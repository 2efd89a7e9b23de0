/*
 * Answers the fiscal library's look-ups of municipalities, by code or by name, from one table in
 * memory. Both searches first call Carregar, which fills the list and its code index under a
 * mutex; once filled they no longer change, so the searches read them without the lock.
 */
#include "FonteMunicipiosPrograma.h"

#include "dfe/codes/ZIDeDFeUtil.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <memory>
#include <stdexcept>

namespace {

// Upper case without accents, for comparing municipality names.
QString ChaveNome(const QString &nome)
{
    // Decomposition splits an accented letter into base and mark, and the loop drops the mark:
    // "São Paulo" becomes "SAO PAULO". Hyphens, apostrophes and inner spaces stay and must match.
    QString r;
    for (QChar c : nome.trimmed().normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.toUpper();
    return r;
}

// The IBGE table shipped with the program (":/dados/municipios.csv": header
// "CODIGO;NOME;UF", one municipality a line), read on first use.
class FonteMunicipiosPrograma : public ZIDeDFeUtil::IFonteMunicipiosIBGE
{
public:
    std::vector<ZIDeDFeUtil::TMunicipioIBGE> BuscarPorCodigo(int codigo) override
    {
        Carregar();
        const auto it = m_porCodigo.constFind(codigo);
        if (it == m_porCodigo.constEnd())
            return {};
        return {m_lista.at(*it)};
    }

    std::vector<ZIDeDFeUtil::TMunicipioIBGE> BuscarPorNome(const QString &nome, const QString &uf) override
    {
        Carregar();
        std::vector<ZIDeDFeUtil::TMunicipioIBGE> r;
        const QString chave = ChaveNome(nome);
        const QString sigla = uf.trimmed().toUpper();
        // The UF is tested first, so names are normalised just for that state's rows. The table's
        // UF is compared as it stands and must be in upper case.
        for (const auto &m : std::as_const(m_lista))
            if (m.UF == sigla && ChaveNome(m.Municipio) == chave)
                r.push_back(m);
        return r;
    }

private:
    void Carregar()
    {
        QMutexLocker trava(&m_trava);
        if (!m_lista.isEmpty())
            return;
        QFile f(QStringLiteral(":/dados/municipios.csv"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("A tabela de municípios não está disponível no programa.");
        bool cabecalho = true;
        while (!f.atEnd()) {
            // Trimming also removes the line end, which would otherwise stay in the UF field and
            // make name searches miss.
            const QString linha = QString::fromUtf8(f.readLine()).trimmed();
            if (cabecalho) {
                cabecalho = false;
                continue;
            }
            const QStringList c = linha.split(QLatin1Char(';'));
            bool ok = false;
            const int codigo = c.size() == 3 ? c[0].toInt(&ok) : 0;
            if (!ok)
                continue;
            // Taken before the append, the size is the index of the row about to be added.
            m_porCodigo.insert(codigo, m_lista.size());
            m_lista.append({codigo, c[1], c[2]});
        }
    }

    QMutex m_trava;
    QList<ZIDeDFeUtil::TMunicipioIBGE> m_lista;
    QHash<int, qsizetype> m_porCodigo;
};

} // namespace

// Reads nothing yet: a table that cannot be opened shows up as an exception at the first search,
// not here.
void ConectarFonteMunicipiosFiscal()
{
    ZIDeDFeUtil::DefinirFonteMunicipiosIBGE(std::make_shared<FonteMunicipiosPrograma>());
}
