#pragma once

// Another terminal in the middle of its own work on a row: an attachment of its own on
// the database of a terminal, whose transaction has written the row and stays open,
// the row's lock held, until the object goes (its work then undone). Whoever wants the
// row meanwhile waits for the lock as long as its transaction allows, then fails.
#include "database/QVDB.h"
#include "platform/sql/FbConexao.h"

#include <QString>
#include <QStringList>

#include <memory>

class TravaOutroTerminal
{
public:
    // `sql` writes the row (":ID" and the other parameters given) and is not committed.
    TravaOutroTerminal(TDataModulo &dm, const QString &sql, const TParametros &params)
    {
        const TFbConexao &c = dm.Conexao();
        m_conexao.setHost(c.host());
        m_conexao.setPorta(c.porta());
        m_conexao.setBanco(c.banco());
        m_conexao.setUsuario(c.usuario());
        m_conexao.setCharset(c.charset());
        m_conexao.setDialeto(c.dialeto());
        m_transacao.parametros() = QStringList{QStringLiteral("isc_tpb_read_committed"),
                                               QStringLiteral("isc_tpb_rec_version"), QStringLiteral("isc_tpb_wait"),
                                               QStringLiteral("isc_tpb_lock_timeout=1")};
        m_query = std::make_unique<TFbQuery>(&m_conexao);
        m_query->setSQL(sql);
        for (const auto &[n, v] : params)
            m_query->setParam(n, v);
        m_query->executa();
        m_query->fecha();
    }
    ~TravaOutroTerminal()
    {
        try {
            m_query.reset();
            m_transacao.rollback();
            m_conexao.desconecta();
        } catch (const ErroBanco &) {
            // The attachment goes with the object all the same.
        }
    }
    TravaOutroTerminal(const TravaOutroTerminal &) = delete;
    TravaOutroTerminal &operator=(const TravaOutroTerminal &) = delete;

private:
    TFbConexao m_conexao;
    TFbTransacao m_transacao{&m_conexao};
    std::unique_ptr<TFbQuery> m_query;
};
