/*
 * Answers municipality lookups for the fiscal framework from the program's IBGE table.
 * ConectarFonteMunicipiosFiscal installs one shared source object, whose first lookup copies the
 * table into a list and indexes list positions by code. Lookups by code go through that index,
 * while lookups by name scan the list.
 */
#include "fiscal/FonteMunicipiosPrograma.h"

#include "database/TabelaMunicipios.h"
#include "dfe/codes/ZIDeDFeUtil.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace {

// Upper case without accents, for comparing municipality names.
QString ChaveNome(const QString &nome)
{
    QString r;
    // Form D splits an accented letter into its base letter and a combining mark, so dropping the
    // marks turns "São" into "SAO".
    for (QChar c : nome.trimmed().normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.toUpper();
    return r;
}

// The program's IBGE table (the database's reference data), indexed on first use.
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
        // The state must match too, since municipalities of different states can share a name.
        for (const auto &m : std::as_const(m_lista))
            if (m.UF == sigla && ChaveNome(m.Municipio) == chave)
                r.push_back(m);
        return r;
    }

private:
    void Carregar()
    {
        // An empty list means not loaded yet; the lock keeps two threads from filling it together.
        QMutexLocker trava(&m_trava);
        if (!m_lista.isEmpty())
            return;
        for (const MunicipioIBGE &m : MunicipiosIBGE()) {
            m_porCodigo.insert(m.codigo, m_lista.size());
            m_lista.append({m.codigo, m.nome, m.uf});
        }
    }

    QMutex m_trava;
    QList<ZIDeDFeUtil::TMunicipioIBGE> m_lista;
    QHash<int, qsizetype> m_porCodigo;
};

} // namespace

void ConectarFonteMunicipiosFiscal()
{
    ZIDeDFeUtil::DefinirFonteMunicipiosIBGE(std::make_shared<FonteMunicipiosPrograma>());
}
