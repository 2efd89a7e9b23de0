/*
 * Database helpers for tests: a schema template, single statements on the program's own
 * connection, and a second terminal that competes for the same rows. That terminal has one
 * connection and one transaction, which its methods share: segura leaves the work open, executa
 * and le commit it, and solta or the destructor rolls it back. The last two functions use it to
 * hold rows or to write while a warning is on screen.
 */
#include "testutil/banco/BancoTeste.h"

#include "database/Tabelas.h"
#include "testutil/ModeloBanco.h"
#include "testutil/RoteiroDialogos.h"

namespace BancoTeste {

QString modeloEsquema(const QString &nome)
{
    return ModeloBanco::arquivo(nome, [](const QString &novo) {
        ContextoEmbarcado ctx;
        ctx.arquivo = novo;
        RoteiroDialogos roteiro;
        TDataModulo dm(ctx);
        // The global points at a local object, so it is set only while the tables are created and
        // cleared before that object goes away.
        DataModulo = &dm;
        TTabelas::CriaTabelas(dm);
        dm.Desconecta();
        DataModulo = nullptr;
        // Any dialog shown while the schema was being created counts as a failed build.
        return roteiro.mostrados().isEmpty();
    });
}

void executa(TDataModulo &dm, const QString &sql, const TParametros &params)
{
    TFbQuery &q = dm.QueryAux();
    q.fecha();
    q.setSQL(sql);
    for (const auto &[n, v] : params)
        q.setParam(n, v);
    q.executa();
    q.fecha();
    // Commits the module's transaction, including whatever a test had left pending in it.
    dm.Transacao().commit();
}

Valor valor(TDataModulo &dm, const QString &sql, const TParametros &params)
{
    TFbQuery &q = dm.QueryAux();
    q.fecha();
    q.setSQL(sql);
    for (const auto &[n, v] : params)
        q.setParam(n, v);
    q.abre();
    // The value is taken before the query closes, while the row is still current.
    const Valor r = q.eof() ? Valor() : q.campo(q.colunas().value(0));
    q.fecha();
    dm.Transacao().commit();
    return r;
}

OutroTerminal::OutroTerminal(TDataModulo &dm, int esperaTrava)
{
    const TFbConexao &c = dm.Conexao();
    m_conexao.setHost(c.host());
    m_conexao.setPorta(c.porta());
    m_conexao.setBanco(c.banco());
    m_conexao.setUsuario(c.usuario());
    m_conexao.setCharset(c.charset());
    m_conexao.setDialeto(c.dialeto());
    // Read committed with rec_version reads the last committed version of a row instead of waiting
    // for a writer. The lock timeout bounds the wait on a write conflict, in seconds.
    m_transacao.parametros() = QStringList{QStringLiteral("isc_tpb_read_committed"),
                                           QStringLiteral("isc_tpb_rec_version"), QStringLiteral("isc_tpb_wait"),
                                           QStringLiteral("isc_tpb_lock_timeout=%1").arg(esperaTrava)};
    m_query = std::make_unique<TFbQuery>(&m_conexao);
}

OutroTerminal::~OutroTerminal()
{
    // The query goes before the transaction and connection it works on. Errors are swallowed below
    // because an exception leaving a destructor would end the program.
    m_query.reset();
    try {
        if (m_transacao.ativa())
            m_transacao.rollback();
        m_conexao.desconecta();
    } catch (const ErroBanco &) {
        // The attachment goes with the object all the same.
    }
}

void OutroTerminal::executa(const QString &sql, const TParametros &params)
{
    try {
        segura(sql, params);
        m_transacao.commit();
    } catch (const ErroBanco &) {
        m_query->fecha();
        m_transacao.rollback();
        throw;
    }
}

void OutroTerminal::segura(const QString &sql, const TParametros &params)
{
    m_query->fecha();
    m_query->setSQL(sql);
    for (const auto &[n, v] : params)
        m_query->setParam(n, v);
    m_query->executa();
    m_query->fecha();
}

// The commit also covers work left open by segura, so calling this in between would store that
// work and release its rows.
QStringList OutroTerminal::le(const QString &sql, const TParametros &params)
{
    QStringList linha;
    try {
        m_query->fecha();
        m_query->setSQL(sql);
        for (const auto &[n, v] : params)
            m_query->setParam(n, v);
        m_query->abre();
        if (!m_query->eof())
            for (const QString &coluna : m_query->colunas())
                linha << m_query->campo(coluna).asString();
        m_query->fecha();
        m_transacao.commit();
    } catch (const ErroBanco &) {
        m_query->fecha();
        m_transacao.rollback();
        throw;
    }
    return linha;
}

void OutroTerminal::solta()
{
    m_query->fecha();
    if (m_transacao.ativa())
        m_transacao.rollback();
}

std::unique_ptr<OutroTerminal> SeguraLinha(TDataModulo &dm, const QString &sql, const TParametros &params)
{
    // The caller must keep the returned object: dropping it rolls back and frees the rows. If the
    // statement fails, the same destructor cleans up.
    auto outro = std::make_unique<OutroTerminal>(dm, 1);
    outro->segura(sql, params);
    return outro;
}

QString OutroTerminalDuranteAviso(TDataModulo &dm, RoteiroDialogos &roteiro, const QString &aviso, const QString &sql,
                                  const TParametros &params, const std::function<void()> &acao)
{
    OutroTerminal outro(dm, 1);
    // Assumed until the handler sees the warning. If the warning appears more than once, the
    // statement runs each time and the last outcome stands.
    QString resultado = QStringLiteral("o aviso \"%1\" não foi mostrado").arg(aviso);
    roteiro.aoMostrar([&](const Dialogos::Pedido &p) {
        if (p.tipo != Dialogos::Tipo::Aviso || !(p.instrucao + QLatin1Char('\n') + p.texto).contains(aviso))
            return;
        try {
            outro.executa(sql, params);
            resultado.clear();
        } catch (const ErroBanco &e) {
            resultado = e.mensagem();
        }
    });
    try {
        acao();
    } catch (...) {
        // The handler refers to locals of this function, so it is removed on both ways out, by
        // exception and by normal return.
        roteiro.aoMostrar({});
        throw;
    }
    roteiro.aoMostrar({});
    return resultado;
}

} // namespace BancoTeste
