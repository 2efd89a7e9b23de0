/*
 * Gives the schema tests a database on which the builder has already run. One model file is built
 * on first use and copied into a temporary folder for each test, where abre() sets up a connection
 * and a transaction. The helpers run SQL through that pair and end the transaction after each
 * statement, so nothing stays pending between calls. Further builder runs go through
 * criaTabelas(), which uses a database object of its own and hands back the warnings shown.
 */
#include "BancoEsquema.h"

#include "database/ContextoBanco.h"
#include "database/QVDB.h"
#include "database/Tabelas.h"
#include "peers/firebird/ServidorFirebird.h"
#include "platform/sql/ErroBanco.h"
#include "testutil/ModeloBanco.h"
#include "testutil/RoteiroDialogos.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace {

// A workstation in the embedded mode on one database file.
class ContextoTeste : public ContextoBanco
{
public:
    ContextoTeste(const QString &arquivo, TTipoConexao modo) : m_arquivo(arquivo), m_modo(modo) {}
    TTipoConexao tipoConexao() const override { return m_modo; }
    QString localBanco() const override { return m_arquivo; }
    QString ipServidorBanco() const override { return QString(); }
    int portaBanco() const override { return 3050; }
    QString usuarioBanco() const override { return QStringLiteral("SYSDBA"); }
    QString senhaBanco() const override { return QString(); }
    QString senhaBancoArmazenada() const override { return QString(); }
    int idUsuario() const override { return 0; }
    int nCaixa() const override { return 1; }
    QString senhaInicialGerente() const override { return QStringLiteral("senha-inicial"); }
    // Sends the warning to the dialog layer, from which criaTabelas() collects the texts through
    // its RoteiroDialogos.
    void aviso(const QString &texto) const override { Dialogos::aviso(texto); }

private:
    QString m_arquivo;
    TTipoConexao m_modo;
};

QString g_arquivoModelo;

QString arquivoModelo()
{
    return g_arquivoModelo;
}

void configura(TFbConexao &c, TFbTransacao &t, const QString &arquivo)
{
    c.setUsuario(QStringLiteral("SYSDBA"));
    c.setBanco(arquivo);
    c.setCharset(QStringLiteral("WIN1252"));
    c.setDialeto(3);
    // Reads see the latest committed version of a row, including what another connection has just
    // committed. A lock conflict waits up to 7 seconds and then fails instead of hanging the test
    // run.
    t.parametros() = QStringList{QStringLiteral("isc_tpb_read_committed"), QStringLiteral("isc_tpb_rec_version"),
                                 QStringLiteral("isc_tpb_wait"), QStringLiteral("isc_tpb_lock_timeout=7")};
}

} // namespace

// The new database the builder ran on once, built once per build of this test
// program (see ModeloBanco).
void BancoEsquema::SetUpTestSuite()
{
    FirebirdTeste::isolaTravas();
    // Googletest calls this for each suite derived from the fixture, so a later suite reuses the
    // path found by the first.
    if (!g_arquivoModelo.isEmpty())
        return;
    QStringList avisos;
    // The warnings are captured by reference so that the assertion below can print their text; any
    // warning makes the callback report failure.
    g_arquivoModelo = ModeloBanco::arquivo(QStringLiteral("esquema"), [&avisos](const QString &destino) {
        criaArquivo(destino);
        avisos = criaTabelas(destino);
        return avisos.isEmpty();
    });
    ASSERT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(g_arquivoModelo.isEmpty());
}

void BancoEsquema::TearDownTestSuite()
{
}

void BancoEsquema::SetUp()
{
    ASSERT_TRUE(m_pasta.isValid());
    // Working on a copy keeps one test's drops and inserts from reaching the next.
    ASSERT_TRUE(ModeloBanco::copia(arquivoModelo(), arquivo()));
    abre();
}

void BancoEsquema::TearDown()
{
    fecha();
}

QString BancoEsquema::arquivo() const
{
    return m_pasta.filePath(QStringLiteral("teste.fdb"));
}

void BancoEsquema::abre()
{
    m_conexao = std::make_unique<TFbConexao>();
    m_transacao = std::make_unique<TFbTransacao>(m_conexao.get());
    configura(*m_conexao, *m_transacao, arquivo());
}

void BancoEsquema::fecha()
{
    // abre() only configures the objects, so the connection may never have been opened.
    if (m_conexao && m_conexao->conectado())
        m_conexao->desconecta();
    // The transaction goes before the connection because it was constructed with a pointer to it.
    m_transacao.reset();
    m_conexao.reset();
}

// Replaces the connection and transaction objects, so a reference obtained from conexao() before
// the call dangles afterwards.
QStringList BancoEsquema::novaPartida(TTipoConexao modo)
{
    // Our own attachment would hold the tables the builder alters.
    fecha();
    const QStringList avisos = criaTabelas(arquivo(), modo);
    abre();
    return avisos;
}

void BancoEsquema::executa(const QString &sql)
{
    TFbQuery q(m_conexao.get());
    q.setSQL(sql);
    try {
        q.executa();
        m_transacao->commit();
    } catch (const ErroBanco &e) {
        // The rollback leaves the shared transaction ready for the next statement. ADD_FAILURE
        // marks the test as failed but lets it go on.
        m_transacao->rollback();
        ADD_FAILURE() << sql.toStdString() << "\n" << e.mensagem().toStdString();
    }
}

// Unlike executa(), this lets an ErroBanco reach the test, and so does conta(), which relies on
// it.
Valor BancoEsquema::valor(const QString &sql)
{
    TFbQuery q(m_conexao.get());
    q.setSQL(sql);
    q.abre();
    // The value is taken before the commit, which ends the transaction the open cursor belongs to.
    const Valor v = q.vazio() ? Valor() : q.campo(q.colunas().value(0));
    m_transacao->commit();
    return v;
}

QString BancoEsquema::falha(const QString &sql)
{
    TFbQuery q(m_conexao.get());
    q.setSQL(sql);
    try {
        q.executa();
        m_transacao->commit();
    } catch (const ErroBanco &e) {
        m_transacao->rollback();
        return e.mensagem();
    }
    return QString();
}

void BancoEsquema::executaEm(const QString &arquivo, const QString &sql)
{
    TFbConexao c;
    TFbTransacao t(&c);
    configura(c, t, arquivo);
    TFbQuery q(&c);
    q.setSQL(sql);
    q.executa();
    t.commit();
    c.desconecta();
}

void BancoEsquema::criaArquivo(const QString &arquivo)
{
    TFbConexao c;
    TFbTransacao t(&c);
    configura(c, t, arquivo);
    c.criaBanco();
    c.desconecta();
}

QStringList BancoEsquema::criaTabelas(const QString &arquivo, TTipoConexao modo)
{
    RoteiroDialogos roteiro;
    roteiro.aceitaAvisos();
    {
        // The inner block destroys the database object and its context before the texts are read,
        // so warnings raised during destruction are included and the caller gets the file back
        // after the builder's object is gone.
        ContextoTeste contexto(arquivo, modo);
        TDataModulo db(contexto);
        TTabelas::CriaTabelas(db);
    }
    return roteiro.textos();
}
