// The prepared statements a connection keeps and runs again.
#include "BancoTeste.h"

#include "platform/sql/ErroBanco.h"
#include "platform/sql/GuardaTransacao.h"
#include "testutil/Excecao.h"

#include <QMap>
#include <QSet>

namespace {

// A second attachment that looks at the statements the engine holds for the
// connection under test (the embedded SYSDBA sees every attachment).
class Observador
{
public:
    explicit Observador(const QString &arquivo)
        : m_tr(&m_con), m_q(&m_con)
    {
        BancoTesteConfig::configura(m_con, m_tr, arquivo);
        m_con.setTamanhoCacheComandos(0);
    }

    // Statement ids the engine holds for the attachment, by text.
    QMultiMap<QString, int64_t> comandos(int64_t anexo)
    {
        m_q.setSQL(QStringLiteral("SELECT MON$SQL_TEXT TXT, MON$STATEMENT_ID ID FROM MON$STATEMENTS "
                                  "WHERE MON$ATTACHMENT_ID = :A"));
        m_q.setParam(QStringLiteral("A"), anexo);
        m_q.abre();
        QMultiMap<QString, int64_t> out;
        for (; !m_q.eof(); m_q.proximo())
            out.insert(m_q.campo(QStringLiteral("TXT")).asString(), m_q.campo(QStringLiteral("ID")).asInt64());
        m_tr.commit(); // the next look takes a new snapshot of the monitoring tables
        return out;
    }

private:
    TFbConexao m_con;
    TFbTransacao m_tr;
    TFbQuery m_q;
};

int64_t anexoDe(TFbConexao &c)
{
    TFbQuery q(&c);
    q.setSQL(QStringLiteral("SELECT CURRENT_CONNECTION C FROM RDB$DATABASE"));
    q.abre();
    return q.campo(QStringLiteral("C")).asInt64();
}

} // namespace

class CacheDeComandos : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        executa(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), V NUMERIC(15,4))"));
    }

    void insere(TFbQuery &q, int id, const Valor &nome, const Valor &v)
    {
        q.setSQL(QStringLiteral("INSERT INTO T (ID, NOME, V) VALUES (:ID, :NOME, :V)"));
        q.setParam(QStringLiteral("ID"), id);
        q.setParam(QStringLiteral("NOME"), nome);
        q.setParam(QStringLiteral("V"), v);
        q.executa();
    }

    QStringList ids(const QString &sql = QStringLiteral("SELECT ID FROM T ORDER BY ID"))
    {
        TFbQuery q(conexao.get());
        q.setSQL(sql);
        q.abre();
        QStringList out;
        for (; !q.eof(); q.proximo())
            out << q.campo(q.colunas().value(0)).asString();
        return out;
    }
};

TEST_F(CacheDeComandos, MesmoComandoComParametrosDiferentesDaOsValoresCertos)
{
    const int64_t anexo = anexoDe(*conexao);
    // Two queries of the program with the same text share the one prepared statement.
    TFbQuery outra(conexao.get());
    for (int i = 1; i <= 60; ++i) {
        TFbQuery &q = i % 2 ? *query : outra;
        insere(q, i, i % 7 == 0 ? Valor() : Valor(QStringLiteral("Nº %1 ação").arg(i)),
               Currency::fromRaw(int64_t(i) * 12345));
    }
    transacao->commit();

    Observador obs(conexao->banco());
    const QString insert = QStringLiteral("INSERT INTO T (ID, NOME, V) VALUES (?, ?, ?)");
    EXPECT_EQ(obs.comandos(anexo).count(insert), 1) << "prepared once, run sixty times";

    query->setSQL(QStringLiteral("SELECT NOME, V FROM T WHERE ID = :ID"));
    for (int i = 1; i <= 60; ++i) {
        query->setParam(QStringLiteral("ID"), i);
        query->abre();
        ASSERT_FALSE(query->eof()) << i;
        if (i % 7 == 0)
            EXPECT_TRUE(query->campo(QStringLiteral("NOME")).ehNulo()) << i;
        else
            EXPECT_EQ(query->campo(QStringLiteral("NOME")).asString(), QStringLiteral("Nº %1 ação").arg(i));
        EXPECT_EQ(query->campo(QStringLiteral("V")).asCurrency(), Currency::fromRaw(int64_t(i) * 12345)) << i;
    }

    // The values bound to one statement may change type from one run to the next.
    query->setSQL(QStringLiteral("SELECT COUNT(*) N FROM T WHERE ID <= :X"));
    const struct {
        Valor x;
        int n;
    } casos[] = {{Valor(5), 5}, {Valor(QStringLiteral("12")), 12}, {Valor(Currency(3)), 3},
                 {Valor(), 0}, {Valor(60.0), 60}};
    for (const auto &c : casos) {
        query->setParam(QStringLiteral("X"), c.x);
        query->abre();
        EXPECT_EQ(query->campo(QStringLiteral("N")).asInteger(), c.n) << c.x.asString().toStdString();
    }
}

TEST_F(CacheDeComandos, ComandoGuardadoServeDepoisDeCommitERollback)
{
    insere(*query, 1, QStringLiteral("um"), Currency(1));
    transacao->commit();
    insere(*query, 2, QStringLiteral("dois"), Currency(2));
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    transacao->rollback();
    EXPECT_EQ(ids(), QStringList{QStringLiteral("1")});
    {
        TGuardaTransacao guarda(*transacao);
        insere(*query, 3, QStringLiteral("três"), Currency(3));
        insere(*query, 4, QStringLiteral("quatro"), Currency(4));
        guarda.commit();
    }
    {
        TGuardaTransacao guarda(*transacao);
        insere(*query, 5, QStringLiteral("cinco"), Currency(5));
        // left without commit: undone
    }
    insere(*query, 6, QStringLiteral("seis"), Currency(6));
    transacao->commit();
    // A new transaction after a reconnection is fine too: the statements were freed with it.
    conexao->desconecta();
    EXPECT_EQ(conexao->comandosEmCache(), 0);
    insere(*query, 7, QStringLiteral("sete"), Currency(7));
    transacao->commit();
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("6"),
                                  QStringLiteral("7")}));
}

TEST_F(CacheDeComandos, MudancaDeMetadadosNaMesmaConexaoNaoDeixaComandoVelho)
{
    insere(*query, 1, QStringLiteral("um"), Currency(1));
    transacao->commit();
    query->setSQL(QStringLiteral("SELECT * FROM T"));
    query->abre();
    EXPECT_EQ(query->colunas(), (QStringList{QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("V")}));
    ASSERT_GT(conexao->comandosEmCache(), 0);

    // A new column: the kept "SELECT *" must not keep giving the old columns.
    executa(QStringLiteral("ALTER TABLE T ADD EXTRA INTEGER DEFAULT 7"));
    EXPECT_EQ(conexao->comandosEmCache(), 0);
    query->setSQL(QStringLiteral("SELECT * FROM T"));
    query->abre();
    EXPECT_EQ(query->colunas(),
              (QStringList{QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("V"), QStringLiteral("EXTRA")}));

    // A table in use by a kept statement can still be dropped and made again,
    // with other types: the same text then reads the new table.
    query->setSQL(QStringLiteral("SELECT NOME FROM T WHERE ID = :ID"));
    query->setParam(QStringLiteral("ID"), 1);
    query->abre();
    EXPECT_EQ(query->campo(QStringLiteral("NOME")).asString(), QStringLiteral("um"));
    executa(QStringLiteral("DROP TABLE T"));
    executa(QStringLiteral("CREATE TABLE T (ID INTEGER, NOME INTEGER)"));
    executa(QStringLiteral("INSERT INTO T VALUES (1, 42)"));
    query->setSQL(QStringLiteral("SELECT NOME FROM T WHERE ID = :ID"));
    query->setParam(QStringLiteral("ID"), 1);
    query->abre();
    EXPECT_EQ(query->campo(QStringLiteral("NOME")).tipo(), Valor::Tipo::Inteiro);
    EXPECT_EQ(query->campo(QStringLiteral("NOME")).asInteger(), 42);

    // While a change is not committed nothing is kept (it would be compiled
    // against tables that are about to change); the end of the transaction
    // lets statements be kept again.
    query->setSQL(QStringLiteral("CREATE INDEX IX_T_NOME ON T (NOME)"));
    query->executa();
    query->setSQL(QStringLiteral("SELECT COUNT(*) N FROM T WHERE NOME = :N"));
    query->setParam(QStringLiteral("N"), 42);
    query->abre();
    EXPECT_EQ(query->campo(QStringLiteral("N")).asInteger(), 1);
    EXPECT_EQ(conexao->comandosEmCache(), 0);
    transacao->rollback(); // the index is undone
    query->abre();
    EXPECT_EQ(query->campo(QStringLiteral("N")).asInteger(), 1);
    EXPECT_EQ(conexao->comandosEmCache(), 1);
    // A block that builds its own statement may change metadata as well.
    query->setParamCheck(false);
    query->setSQL(QStringLiteral("EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'ALTER TABLE T ADD OUTRA INTEGER'; END"));
    query->executa();
    EXPECT_EQ(conexao->comandosEmCache(), 0);
    transacao->commit();
    query->setParamCheck(true);
    query->setSQL(QStringLiteral("SELECT * FROM T"));
    query->abre();
    EXPECT_EQ(query->colunas(), (QStringList{QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("OUTRA")}));
}

TEST_F(CacheDeComandos, GuardaNoMaximoOTamanhoEDescartaOMenosUsado)
{
    const int64_t anexo = anexoDe(*conexao);
    conexao->setTamanhoCacheComandos(3);
    EXPECT_EQ(conexao->comandosEmCache(), 1); // the look-up above
    conexao->limpaCacheComandos();
    Observador obs(conexao->banco());
    EXPECT_TRUE(obs.comandos(anexo).isEmpty()) << "freed on the engine's side";

    const QString a = QStringLiteral("SELECT 1 FROM T"), b = QStringLiteral("SELECT 2 FROM T"),
                  c = QStringLiteral("SELECT 3 FROM T"), d = QStringLiteral("SELECT 4 FROM T");
    for (const QString &s : {a, b, c, a, d}) {
        query->setSQL(s);
        query->abre();
    }
    EXPECT_EQ(conexao->comandosEmCache(), 3);
    const QMultiMap<QString, int64_t> vivos = obs.comandos(anexo);
    EXPECT_EQ(QSet<QString>(vivos.keyBegin(), vivos.keyEnd()), (QSet<QString>{a, c, d})) << "B was the least recently used";

    // A smaller bound drops the oldest at once; 0 keeps nothing and still runs.
    conexao->setTamanhoCacheComandos(1);
    EXPECT_EQ(obs.comandos(anexo).keys(), QStringList{d});
    conexao->setTamanhoCacheComandos(0);
    query->setSQL(a);
    query->abre();
    EXPECT_EQ(query->quantidade(), 0);
    EXPECT_EQ(conexao->comandosEmCache(), 0);
    EXPECT_TRUE(obs.comandos(anexo).isEmpty());
}

TEST_F(CacheDeComandos, FecharAConexaoLiberaOsComandos)
{
    Observador obs(conexao->banco());
    const int64_t anexo = anexoDe(*conexao);
    insere(*query, 1, QStringLiteral("um"), Currency(1));
    EXPECT_EQ(ids(), QStringList{QStringLiteral("1")});
    transacao->commit();
    EXPECT_EQ(conexao->comandosEmCache(), 3);
    conexao->desconecta();
    EXPECT_EQ(conexao->comandosEmCache(), 0);
    EXPECT_TRUE(obs.comandos(anexo).isEmpty());
    // A connection destroyed with statements kept frees them (the leak checker
    // of the sanitizer build would report them otherwise).
    {
        TFbConexao c;
        TFbTransacao t(&c);
        configura(c, t, conexao->banco());
        TFbQuery q(&c);
        for (int i = 0; i < 5; ++i) {
            q.setSQL(QStringLiteral("SELECT %1 FROM T").arg(i));
            q.abre();
        }
        EXPECT_EQ(c.comandosEmCache(), 5);
    }
    EXPECT_EQ(ids(), QStringList{QStringLiteral("1")});
}

TEST_F(CacheDeComandos, DuasConexoesNaoDividemComandos)
{
    TFbConexao outra;
    TFbTransacao outraTr(&outra);
    configura(outra, outraTr, conexao->banco());
    TFbQuery q2(&outra);
    const int64_t a1 = anexoDe(*conexao), a2 = anexoDe(outra);

    insere(*query, 1, QStringLiteral("um"), Currency(1));
    transacao->commit();
    insere(q2, 2, QStringLiteral("dois"), Currency(2));
    outraTr.commit();

    Observador obs(conexao->banco());
    const QString insert = QStringLiteral("INSERT INTO T (ID, NOME, V) VALUES (?, ?, ?)");
    const QList<int64_t> s1 = obs.comandos(a1).values(insert), s2 = obs.comandos(a2).values(insert);
    ASSERT_EQ(s1.size(), 1);
    ASSERT_EQ(s2.size(), 1);
    EXPECT_NE(s1.first(), s2.first());

    // One connection closing leaves the other's statement alive and working.
    conexao->desconecta();
    insere(q2, 3, QStringLiteral("três"), Currency(3));
    outraTr.commit();
    EXPECT_EQ(obs.comandos(a2).values(insert), s2);
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(CacheDeComandos, ErroNumComandoGuardadoDeixaOCacheUsavel)
{
    insere(*query, 1, QStringLiteral("um"), Currency(1));
    transacao->commit();
    // The same statement now breaks the primary key.
    const QString msg = MensagemDaExcecao<ErroBanco>([&] { insere(*query, 1, QStringLiteral("de novo"), Currency(9)); });
    EXPECT_TRUE(msg.contains(QStringLiteral("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive)) << msg.toStdString();
    // ... and runs well right after, in the same transaction and the next.
    insere(*query, 2, QStringLiteral("dois"), Currency(2));
    transacao->commit();
    {
        TGuardaTransacao guarda(*transacao);
        insere(*query, 3, QStringLiteral("três"), Currency(3));
        EXPECT_THROW(insere(*query, 2, QStringLiteral("repetido"), Currency(2)), ErroBanco);
        // the guard is left without commit: 3 is undone with the failure
    }
    insere(*query, 4, QStringLiteral("quatro"), Currency(4));
    transacao->commit();
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));
    EXPECT_EQ(ids(QStringLiteral("SELECT NOME FROM T WHERE ID = 1")), QStringList{QStringLiteral("um")});
}

TEST_F(CacheDeComandos, MudancaDeMetadadosEmOutraConexao)
{
    insere(*query, 1, QStringLiteral("um"), Currency(1));
    transacao->commit();
    TFbQuery sel(conexao.get());
    sel.setSQL(QStringLiteral("SELECT ID, NOME FROM T WHERE NOME = :N"));
    sel.setParam(QStringLiteral("N"), QStringLiteral("um"));
    sel.abre();
    ASSERT_EQ(sel.quantidade(), 1);
    transacao->commit();

    // Another connection (the schema upgrade of another terminal) adds a
    // column and an index to the table the kept statements use.
    TFbConexao outra;
    TFbTransacao outraTr(&outra);
    configura(outra, outraTr, conexao->banco());
    TFbQuery q2(&outra);
    q2.setSQL(QStringLiteral("ALTER TABLE T ADD EXTRA INTEGER DEFAULT 5 NOT NULL"));
    q2.executa();
    q2.setSQL(QStringLiteral("CREATE INDEX IX_T_NOME ON T (NOME)"));
    q2.executa();
    outraTr.commit();
    q2.setSQL(QStringLiteral("INSERT INTO T (ID, NOME, V, EXTRA) VALUES (2, 'um', 2, 9)"));
    q2.executa();
    outraTr.commit();

    // The kept statements still give the right rows, and write rows the new
    // column reads as its default.
    insere(*query, 3, QStringLiteral("um"), Currency(3));
    transacao->commit();
    sel.abre();
    EXPECT_EQ(sel.quantidade(), 3);
    q2.setSQL(QStringLiteral("SELECT ID, EXTRA FROM T ORDER BY ID"));
    q2.abre();
    QStringList extras;
    for (; !q2.eof(); q2.proximo())
        extras << q2.campo(QStringLiteral("ID")).asString() + QLatin1Char('=') + q2.campo(QStringLiteral("EXTRA")).asString();
    EXPECT_EQ(extras, (QStringList{QStringLiteral("1=5"), QStringLiteral("2=9"), QStringLiteral("3=5")}));
    outraTr.commit();

    // Dropping a table is another matter: the engine refuses it while any
    // connection holds a statement compiled against it, as with any prepared
    // statement. Freeing the kept ones lets it through.
    executa(QStringLiteral("CREATE TABLE T2 (ID INTEGER)"));
    TFbQuery conta(conexao.get());
    conta.setSQL(QStringLiteral("SELECT COUNT(*) N FROM T2"));
    conta.abre();
    transacao->commit();
    q2.setSQL(QStringLiteral("DROP TABLE T2"));
    const QString emUso = MensagemDaExcecao<ErroBanco>([&] {
        q2.executa();
        outraTr.commit(); // the engine checks at the commit
    });
    EXPECT_TRUE(emUso.contains(QStringLiteral("in use"))) << emUso.toStdString();
    outraTr.rollback();
    conexao->limpaCacheComandos();
    q2.executa();
    outraTr.commit();
    const QString msg = MensagemDaExcecao<ErroBanco>([&] { conta.abre(); });
    EXPECT_TRUE(msg.contains(QStringLiteral("T2"))) << msg.toStdString();
    transacao->rollback();
    q2.setSQL(QStringLiteral("CREATE TABLE T2 (ID INTEGER)"));
    q2.executa();
    outraTr.commit();
    q2.setSQL(QStringLiteral("INSERT INTO T2 VALUES (1)"));
    q2.executa();
    outraTr.commit();
    conta.abre();
    EXPECT_EQ(conta.campo(QStringLiteral("N")).asInteger(), 1);
}
