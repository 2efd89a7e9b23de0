#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace FbInterno {
class CacheComandos;
}

class TFbQuery;
class TFbTransacao;

// One attachment to a Firebird database.
// - Host empty: the embedded engine opens the file itself (no server, no password).
// - Host set: the server at "host/port:database" (database = server-side path or alias).
// The connection opens by itself at the first statement that needs it.
//
// The connection keeps the statements its queries ran prepared, by their exact
// text, and runs them again without a new prepare (up to tamanhoCacheComandos(),
// the least recently used dropped first). They are its own: never shared with
// another connection, freed when it disconnects. A statement that fails is
// dropped, so the next run prepares it anew. A change of metadata (CREATE,
// ALTER, DROP ..., or dynamic statements that may hold one) drops every kept
// statement before it runs, and nothing is kept until its transaction ends,
// which drops them all again: no statement compiled against the old tables
// outlives the change. Like the connection, the kept statements belong to one
// thread.
class TFbConexao
{
public:
    TFbConexao();
    ~TFbConexao();
    TFbConexao(const TFbConexao &) = delete;
    TFbConexao &operator=(const TFbConexao &) = delete;

    QString host() const { return m_host; }
    void setHost(const QString &v);
    int porta() const { return m_porta; }
    void setPorta(int v) { m_porta = v; }
    QString banco() const { return m_banco; }
    // Another database (or server, below) lets go of the file kept open.
    void setBanco(const QString &v);
    QString usuario() const { return m_usuario; }
    void setUsuario(const QString &v) { m_usuario = v; }
    void setSenha(const QString &v) { m_senha = v; }
    QString charset() const { return m_charset; }
    void setCharset(const QString &v) { m_charset = v.toUpper(); }
    int dialeto() const { return m_dialeto; }
    void setDialeto(int v) { m_dialeto = v; }

    bool embarcado() const { return m_host.isEmpty(); }
    // What the client library is given: the path, or "host/port:path".
    QString textoConexao() const;

    // The transaction every statement of this connection runs in.
    TFbTransacao *transacao() const { return m_transacao; }
    void setTransacao(TFbTransacao *t);

    bool conectado() const { return m_att != nullptr; }
    // Raises ErroBanco with the engine's text.
    void conecta();
    // Rolls back the open transaction, closes the queries and detaches; the
    // engine lets go of the database file (see below).
    // Raises ErroBanco when the engine refuses (the handles are dropped anyway).
    void desconecta();
    // The same, except that in the embedded mode the engine keeps the database
    // file open: an idle attachment (no transaction, no statement) stays on it,
    // so the next connection only attaches again instead of reopening the file.
    // The work not committed is rolled back just the same. desconecta(), another
    // database or server, and the destructor let go of the file.
    void desconectaMantendoArquivo();
    // True while the idle attachment keeps the file open.
    bool mantemArquivo() const { return m_retencao != nullptr; }
    // Creates the database (default character set = charset(), dialect, page size
    // 8192) and leaves the connection attached to it.
    void criaBanco();

    // Disconnects every connection of the process (desconecta(), failures
    // ignored): what the engine does before it stops at the end of the process,
    // so a connection that outlives main (one held by a static object) lets go of
    // its work and file while the engine can still answer, and its own
    // disconnection later finds nothing left to do.
    static void desconectaTodas() noexcept;

    Firebird::IAttachment *attachment();   // connects when needed

    static constexpr int TamanhoCacheComandosPadrao = 100;
    // How many prepared statements are kept; 0 prepares every run anew.
    int tamanhoCacheComandos() const;
    void setTamanhoCacheComandos(int n);
    int comandosEmCache() const;
    // Frees every kept statement.
    void limpaCacheComandos();

private:
    friend class TFbQuery;
    friend class TFbTransacao;
    QByteArray dpb(bool criar) const;
    // A new attachment to the database (raises ErroBanco).
    Firebird::IAttachment *anexa() const;
    // Detaches the connection (desconecta without letting go of the file).
    void solta();
    // Detaches the idle attachment; never raises.
    void liberaArquivo() noexcept;
    FbInterno::CacheComandos &cache() { return *m_cache; }
    // A change of metadata is about to run in the open transaction.
    void iniciaMudancaMetadados();
    // The transaction ended: a change of metadata in it is now final (or undone).
    void fimDaTransacao();

    QString m_host, m_banco, m_usuario, m_senha;
    QString m_charset = QStringLiteral("WIN1252");
    int m_porta = 3050;
    int m_dialeto = 3;
    TFbTransacao *m_transacao = nullptr;
    QList<TFbQuery *> m_queries;
    std::unique_ptr<FbInterno::CacheComandos> m_cache;
    bool m_mudancaMetadados = false; // DDL in the open transaction
    Firebird::IAttachment *m_att = nullptr;
    Firebird::IAttachment *m_retencao = nullptr; // keeps the embedded file open
};

// The transaction of a connection, started by itself at the first statement.
// Parameters are the names of the classic TPB items ("isc_tpb_read_committed",
// "isc_tpb_rec_version", "isc_tpb_wait", "isc_tpb_lock_timeout=7", ...).
class TFbTransacao
{
public:
    explicit TFbTransacao(TFbConexao *conexao = nullptr);
    ~TFbTransacao();
    TFbTransacao(const TFbTransacao &) = delete;
    TFbTransacao &operator=(const TFbTransacao &) = delete;

    TFbConexao *conexao() const { return m_conexao; }
    QStringList &parametros() { return m_parametros; }
    const QStringList &parametros() const { return m_parametros; }

    bool ativa() const { return m_tra != nullptr; }
    void inicia();        // raises ErroBanco; an unknown parameter name too
    // Nothing to do when not active. Inside a TGuardaTransacao the commit is the
    // guard's: a routine that commits its own statement joins the guard's work.
    void commit();
    // Nothing to do when not active. Inside a TGuardaTransacao the work is undone
    // at once and the guard's commit then fails, so nothing after it is kept
    // half-done.
    void rollback();

    // Guards open on this transaction (0: none, statements commit by themselves).
    int guardas() const { return m_guardas; }
    // Savepoints: a part of the work that can be undone alone.
    void criaPontoSalvamento(const QString &nome);
    void voltaAoPontoSalvamento(const QString &nome);
    void liberaPontoSalvamento(const QString &nome);

    Firebird::ITransaction *handle(); // starts when needed

private:
    friend class TFbConexao;
    friend class TGuardaTransacao;
    void descarta(); // drops the handle without talking to the engine
    QByteArray tpb() const;
    void confirma();  // the engine's commit
    void desfaz();    // the engine's rollback
    void executaDireto(const QString &sql);

    TFbConexao *m_conexao;
    QStringList m_parametros;
    Firebird::ITransaction *m_tra = nullptr;
    int m_guardas = 0;
    bool m_desfeita = false; // rolled back while guards were open
};
