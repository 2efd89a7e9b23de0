/*
 * Keeps idle prepared statements in a list ordered by last use, with a hash from text to list
 * position. retira hands ownership to the caller and devolve takes it back at the front. List and
 * hash must change together.
 */
#include "platform/sql/CacheComandos.h"

#include <firebird/Interface.h>

namespace FbInterno {

ComandoPreparado::~ComandoPreparado()
{
    if (saida)
        saida->release();
    if (entrada)
        entrada->release();
    if (stmt)
        stmt->release(); // frees the statement on the engine's side
}

void CacheComandos::setCapacidade(int n)
{
    m_capacidade = qMax(0, n);
    aparaAte(m_capacidade);
}

std::unique_ptr<ComandoPreparado> CacheComandos::retira(const QByteArray &chave)
{
    const auto it = m_indice.constFind(chave);
    if (it == m_indice.constEnd())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the statement.
    std::unique_ptr<ComandoPreparado> c = std::move((*it)->second);
    m_lista.erase(*it);
    m_indice.erase(it);
    return c;
}

void CacheComandos::devolve(const QByteArray &chave, std::unique_ptr<ComandoPreparado> comando)
{
    if (m_capacidade <= 0 || !comando)
        return;
    if (auto velho = retira(chave)) // the same text run twice at once: keep the newer
        velho.reset();
    // Leaves room for the newcomer: a full cache of 3 shrinks to 2.
    aparaAte(m_capacidade - 1);
    m_lista.emplace_front(chave, std::move(comando));
    m_indice.insert(chave, m_lista.begin());
}

void CacheComandos::limpa()
{
    aparaAte(0);
}

void CacheComandos::aparaAte(int n)
{
    while (int(m_lista.size()) > n) {
        // The key lives in the list node, so the hash entry goes first.
        m_indice.remove(m_lista.back().first);
        m_lista.pop_back();
    }
}

} // namespace FbInterno
