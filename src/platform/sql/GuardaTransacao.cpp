/*
 * Counts the open guards of a transaction in m_guardas, and only the guard opened at zero may
 * commit it. An inner guard that fails leaves m_desfeita set, which makes the outer commit() undo
 * the work and raise. Each guard leaves the count once, when commit() or rollback() sets
 * m_encerrada, so the destructor acts only if neither ran.
 */
#include "platform/sql/GuardaTransacao.h"

#include "platform/sql/ErroBanco.h"
#include "platform/sql/FbConexao.h"

TGuardaTransacao::TGuardaTransacao(TFbTransacao &transacao)
    : m_transacao(transacao), m_externa(transacao.m_guardas == 0)
{
    if (m_externa)
        m_transacao.m_desfeita = false;
    ++m_transacao.m_guardas;
}

TGuardaTransacao::~TGuardaTransacao()
{
    if (m_encerrada)
        return;
    try {
        rollback();
    } catch (const ErroBanco &) {
        // Never throw from a destructor: the connection may be gone, and the
        // engine undoes an unfinished transaction by itself then.
    }
}

void TGuardaTransacao::commit()
{
    if (m_encerrada)
        throw ErroBanco(QStringLiteral("A transação já foi encerrada."));
    if (!m_externa) {
        m_encerrada = true;
        --m_transacao.m_guardas;
        return;
    }
    if (m_transacao.m_desfeita) {
        rollback();
        throw ErroBanco(QStringLiteral("Uma etapa da operação falhou e foi desfeita; nada foi gravado."));
    }
    m_encerrada = true;
    --m_transacao.m_guardas;
    try {
        m_transacao.confirma();
    } catch (const ErroBanco &) {
        try {
            m_transacao.desfaz();
        } catch (const ErroBanco &) {
            // The commit's own error says what went wrong.
        }
        throw;
    }
}

void TGuardaTransacao::rollback()
{
    if (m_encerrada)
        return;
    // Closed before desfaz() runs: if that raises, the destructor returns early and the count is
    // not lowered twice.
    m_encerrada = true;
    --m_transacao.m_guardas;
    if (!m_externa)
        m_transacao.m_desfeita = true;
    if (m_transacao.m_guardas == 0)
        m_transacao.m_desfeita = false;
    m_transacao.desfaz();
}
