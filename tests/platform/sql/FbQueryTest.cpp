/*
 * Runs SQL against a Firebird database through the connection, transaction and query of a fixture,
 * and checks the values, errors, locks and file handles that result. A typical test creates a
 * table with executa(), fills it with setSQL(), setParam() and the query's own executa(), commits,
 * then reads it back with abre(), campo() and proximo() up to eof(). setSQL() comes before
 * setParam(), because a name that the current SQL lacks is refused. Statements of one test share
 * the same transaction, so what one leaves uncommitted is what the next step works on. The
 * rewriting of named parameters is a static function and is tested apart, without a database.
 */
#include "BancoTeste.h"

#include "platform/sql/ErroBanco.h"
#include "testutil/ArquivoAberto.h"
#include "testutil/Excecao.h"

#include <QElapsedTimer>
#include <QProcess>

#include <iterator>

#include <firebird/Interface.h>

// Both system tables hold a single row, so joining them without a condition gives one row. The
// name is trimmed because the engine stores it in a CHAR column, which comes back padded with
// spaces.
TEST_F(BancoTeste, CriaBancoComWin1252EDialeto3)
{
    query->setSQL(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME CS, MON$SQL_DIALECT D FROM RDB$DATABASE, MON$DATABASE"));
    query->abre();
    ASSERT_FALSE(query->eof());
    EXPECT_EQ(query->campo(QStringLiteral("CS")).asString().trimmed(), QStringLiteral("WIN1252"));
    EXPECT_EQ(query->campo(QStringLiteral("D")).asInteger(), 3);
}

TEST_F(BancoTeste, DinheiroExatoIdaEVolta)
{
    executa(QStringLiteral("CREATE TABLE T (ID INTEGER, V NUMERIC(15,4), D NUMERIC(18,2))"));
    // Four decimals match the scale of V. 99999999999.9999 uses all 15 digits of its precision and
    // 0.0001 is its smallest step, so a detour through a less exact type would show at one end or
    // the other.
    const struct { int id; const char *v; } casos[] = {
        {1, "1234567890.1234"}, {2, "-1234567890.1234"}, {3, "0.0001"}, {4, "99999999999.9999"}, {5, "0"},
    };
    for (const auto &c : casos) {
        // :V stands twice on purpose: one setParam() has to fill both places, although the two
        // columns have different scales (0.0001 fits V but rounds to 0.00 in D).
        query->setSQL(QStringLiteral("INSERT INTO T (ID, V, D) VALUES (:ID, :V, :V)"));
        query->setParam(QStringLiteral("ID"), c.id);
        bool ok = false;
        const Currency v = Currency::parseC(QString::fromLatin1(c.v), &ok);
        ASSERT_TRUE(ok);
        // The name is given in lower case while the SQL says :V, so this also relies on parameter
        // names matching without regard to case.
        query->setParam(QStringLiteral("v"), v);
        query->executa();
    }
    transacao->commit();
    query->setSQL(QStringLiteral("SELECT ID, V FROM T ORDER BY ID"));
    query->abre();
    for (const auto &c : casos) {
        ASSERT_FALSE(query->eof());
        // The type is checked besides the value: a NUMERIC(15,4) column must arrive as Moeda, not
        // as a floating number that happens to compare equal.
        EXPECT_EQ(query->campo(QStringLiteral("V")).tipo(), Valor::Tipo::Moeda);
        EXPECT_EQ(query->campo(QStringLiteral("V")).asCurrency(), Currency::parseC(QString::fromLatin1(c.v))) << c.v;
        query->proximo();
    }
    EXPECT_TRUE(query->eof());
    // And the engine agrees on the exact value (no binary fraction on the way).
    query->setSQL(QStringLiteral("SELECT COUNT(*) N FROM T WHERE V = 1234567890.1234"));
    query->abre();
    EXPECT_EQ(query->campo(QStringLiteral("N")).asInteger(), 1);
}

TEST_F(BancoTeste, TextoAcentuadoPassaPorColunaWin1252)
{
    executa(QStringLiteral("CREATE TABLE T (S VARCHAR(40) CHARACTER SET WIN1252 COLLATE WIN_PTBR, C CHAR(5))"));
    // The dash and the euro sign exist in WIN1252 but not in Latin-1, so a conversion through
    // Latin-1 would lose them even though the accented letters survived.
    const QString texto = QStringLiteral("Ação São João – café ÇÃÕÉ €");
    query->setSQL(QStringLiteral("INSERT INTO T (S, C) VALUES (:S, :C)"));
    query->setParam(QStringLiteral("S"), texto);
    query->setParam(QStringLiteral("C"), QStringLiteral("pé"));
    query->executa();
    transacao->commit();
    query->setSQL(QStringLiteral("SELECT S, C, OCTET_LENGTH(S) B FROM T"));
    query->abre();
    EXPECT_EQ(query->campo(QStringLiteral("S")).asString(), texto);
    EXPECT_EQ(query->campo(QStringLiteral("C")).asString(), QStringLiteral("pé   ")); // CHAR keeps its padding
    // The text has 27 characters and so 27 bytes here; stored as UTF-8 it would take 40.
    EXPECT_EQ(query->campo(QStringLiteral("B")).asInteger(), texto.size()); // one byte per character
    // The collation compares without case and accents, on the engine's side.
    query->setSQL(QStringLiteral("SELECT COUNT(*) N FROM T WHERE S = :S"));
    // The upper-cased text differs from the stored one only in case, so the count of 1 comes from
    // the collation and not from equal bytes.
    query->setParam(QStringLiteral("S"), texto.toUpper());
    query->abre();
    EXPECT_EQ(query->campo(QStringLiteral("N")).asInteger(), 1);
}

// The order of the rows is what matters. Each text follows one that is equal, or differs in
// content, length or nullness, so a reader that wrongly carried a converted text over from the row
// before would be caught. "Acao" and "Ação" have the same length in WIN1252 and differ only in
// their bytes.
TEST_F(BancoTeste, TextosIguaisEmLinhasSeguidasVoltamCadaUmComoFoiGravado)
{
    executa(QStringLiteral("CREATE TABLE T (ID INTEGER, S VARCHAR(20), C CHAR(4))"));
    // Equal, same length but different, empty, NULL and accented texts one after the other.
    const struct {
        const char *s; // null: NULL
        const char *c;
    } linhas[] = {
        {"CLIENTE A", "ab"}, {"CLIENTE A", "ab"}, {"CLIENTE B", "ab"}, {"", "ab"}, {"", nullptr},
        {nullptr, nullptr}, {"", "ab"}, {"Acao", "pé"}, {"Ação", "pé"}, {"Acao", "pe"}, {"Acao", "pe"},
    };
    // The index becomes the ID, so that ORDER BY ID returns the rows in the order of the array and
    // keeps the neighbours together.
    for (int i = 0; i < int(std::size(linhas)); ++i) {
        query->setSQL(QStringLiteral("INSERT INTO T VALUES (:ID, :S, :C)"));
        query->setParam(QStringLiteral("ID"), i);
        // A null pointer becomes an empty Valor, stored as NULL, while "" stays a real empty
        // string. Firebird keeps the two apart.
        query->setParam(QStringLiteral("S"), linhas[i].s ? Valor(QString::fromUtf8(linhas[i].s)) : Valor());
        query->setParam(QStringLiteral("C"), linhas[i].c ? Valor(QString::fromUtf8(linhas[i].c)) : Valor());
        query->executa();
    }
    transacao->commit();
    query->setSQL(QStringLiteral("SELECT S, C FROM T ORDER BY ID"));
    query->abre();
    for (const auto &l : linhas) {
        SCOPED_TRACE(l.s ? l.s : "NULL");
        ASSERT_FALSE(query->eof());
        const Valor s = query->campo(QStringLiteral("S")), c = query->campo(QStringLiteral("C"));
        // Nullness is checked on its own because asString() gives an empty text for NULL as well,
        // and QString compares a null and an empty string as equal.
        EXPECT_EQ(s.ehNulo(), !l.s);
        EXPECT_EQ(s.asString(), l.s ? QString::fromUtf8(l.s) : QString());
        EXPECT_EQ(c.ehNulo(), !l.c);
        // The engine pads CHAR(4) with spaces, so "ab" is expected back as "ab" and two spaces.
        EXPECT_EQ(c.asString(), l.c ? QString::fromUtf8(l.c).leftJustified(4) : QString());
        query->proximo();
    }
    EXPECT_TRUE(query->eof());
}

TEST_F(BancoTeste, TiposLogicoDatasBlobsENulos)
{
    executa(QStringLiteral("CREATE TABLE T (ID INTEGER, B BOOLEAN, D DATE, H TIME, TS TIMESTAMP, "
                           "BT BLOB SUB_TYPE 1, BB BLOB SUB_TYPE 0, F DOUBLE PRECISION, G BIGINT)"));
    // 100000 bytes are more than one blob segment can hold (65535), so writing and reading must go
    // through several. The pattern includes zero bytes, which would cut the data short if it were
    // handled as a C string.
    QByteArray binario;
    for (int i = 0; i < 100000; ++i)
        binario.append(char(i % 256));
    // Each ç is one byte in WIN1252 and two in UTF-8, so lengths counted in the wrong encoding
    // don't match. The closing "fim" shows that the end of the text arrived.
    const QString longo = QString(40000, QChar(u'ç')) + QStringLiteral("fim");
    query->setSQL(QStringLiteral("INSERT INTO T VALUES (1, :B, :D, :H, :TS, :BT, :BB, :F, :G)"));
    query->setParam(QStringLiteral("B"), true);
    // Serial dates in the OLE and Delphi manner count this day as zero, so code that took zero for
    // "no date" would lose it.
    query->setParam(QStringLiteral("D"), QDate(1899, 12, 30));
    query->setParam(QStringLiteral("H"), QTime(23, 59, 58, 123));
    query->setParam(QStringLiteral("TS"), QDateTime(QDate(2026, 2, 28), QTime(12, 0, 1)));
    query->setParam(QStringLiteral("BT"), longo);
    query->setParam(QStringLiteral("BB"), binario);
    query->setParam(QStringLiteral("F"), 0.5);
    // This is 2^53 + 1, the first positive integer a double can't hold: passing through one would
    // give 9007199254740992.
    query->setParam(QStringLiteral("G"), 9007199254740993LL);
    query->executa();
    // The second row has NULL by both routes: B is bound to an empty Valor, the columns left out
    // of the list get NULL from the engine.
    query->setSQL(QStringLiteral("INSERT INTO T (ID, B) VALUES (2, :B)"));
    query->setParam(QStringLiteral("B"), Valor());
    query->executa();
    transacao->commit();

    query->setSQL(QStringLiteral("SELECT * FROM T ORDER BY ID"));
    query->abre();
    EXPECT_TRUE(query->campo(QStringLiteral("B")).asBoolean());
    EXPECT_EQ(query->campo(QStringLiteral("D")).asDate(), QDate(1899, 12, 30));
    EXPECT_EQ(query->campo(QStringLiteral("H")).asTime(), QTime(23, 59, 58, 123));
    EXPECT_EQ(query->campo(QStringLiteral("TS")).asDateTime(), QDateTime(QDate(2026, 2, 28), QTime(12, 0, 1)));
    EXPECT_EQ(query->campo(QStringLiteral("BT")).asString(), longo);
    EXPECT_EQ(query->campo(QStringLiteral("BB")).asBytes(), binario);
    EXPECT_EQ(query->campo(QStringLiteral("F")).asDouble(), 0.5);
    EXPECT_EQ(query->campo(QStringLiteral("G")).asInt64(), 9007199254740993LL);
    query->proximo();
    EXPECT_TRUE(query->campo(QStringLiteral("B")).ehNulo());
    EXPECT_TRUE(query->campo(QStringLiteral("BT")).ehNulo());
    EXPECT_EQ(query->campo(QStringLiteral("BT")).asString(), QString());
    // A column missing from the result raises, so a misspelt name can't be taken for a NULL field.
    EXPECT_THROW(query->campo(QStringLiteral("NAO_EXISTE")), ErroBanco);
}

TEST_F(BancoTeste, ReturningDevolveALinhaInserida)
{
    executa(QStringLiteral("CREATE TABLE T (ID INTEGER GENERATED BY DEFAULT AS IDENTITY, NOME VARCHAR(10))"));
    for (int esperado = 1; esperado <= 3; ++esperado) {
        query->setSQL(QStringLiteral("INSERT INTO T (NOME) VALUES (:NOME) RETURNING ID, NOME"));
        query->setParam(QStringLiteral("NOME"), QStringLiteral("n%1").arg(esperado));
        // The row given by RETURNING is read straight after executa(), with no abre(): the query
        // holds it as a result of one row.
        query->executa();
        ASSERT_EQ(query->quantidade(), 1);
        EXPECT_EQ(query->campo(QStringLiteral("ID")).asInteger(), esperado);
        EXPECT_EQ(query->campo(QStringLiteral("NOME")).asString(), QStringLiteral("n%1").arg(esperado));
    }
    transacao->commit();
    query->setSQL(QStringLiteral("UPDATE T SET NOME = 'x' WHERE ID > 1"));
    query->executa();
    // Of the IDs 1, 2 and 3, the condition ID > 1 matches two.
    EXPECT_EQ(query->linhasAfetadas(), 2);
}

TEST_F(BancoTeste, ErroDoMotorChegaComOTextoDele)
{
    query->setSQL(QStringLiteral("SELECT * FROM TABELA_QUE_NAO_EXISTE"));
    // The table name is only checked when the engine prepares the statement, so setSQL() above
    // passes and the error comes from abre().
    const std::optional<ErroBanco> e = ExcecaoLevantada<ErroBanco>([&] { query->abre(); });
    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(e->mensagem().contains(QStringLiteral("Table unknown"))) << e->mensagem().toStdString();
    EXPECT_TRUE(e->mensagem().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
    EXPECT_NE(e->codigo(), 0);
    EXPECT_FALSE(query->ativa());
    // The SQL has no :X, and setting a name it doesn't contain raises instead of being ignored.
    EXPECT_THROW(query->setParam(QStringLiteral("X"), 1), ErroBanco);
}

// A unique-key violation and a text too long for its column are recognised from
// the engine's own report, and FalhaOperacao gives the operator a Portuguese
// sentence naming the fields (the captions installed, else the column's name).
TEST_F(BancoTeste, ChaveRepetidaETextoLongoViramFrasesParaOOperador)
{
    executa(QStringLiteral("CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY, CNPJ VARCHAR(14), CPF VARCHAR(11), "
                           "IE VARCHAR(14), NOME VARCHAR(5), CONSTRAINT UNQ_P UNIQUE (CNPJ, CPF, IE))"));
    transacao->commit();
    // CNPJ and IE are the same empty text in each row, so CPF alone decides whether the
    // three-column key UNQ_P repeats.
    auto insere = [&](int id, const QString &cpf, const QString &nome) {
        query->setSQL(QStringLiteral("INSERT INTO P (ID, CNPJ, CPF, IE, NOME) VALUES (:ID, '', :CPF, '', :NOME)"));
        query->setParam(QStringLiteral("ID"), id);
        query->setParam(QStringLiteral("CPF"), cpf);
        query->setParam(QStringLiteral("NOME"), nome);
        query->executa();
    };
    insere(1, QStringLiteral("52998224725"), QStringLiteral("ANA"));
    // Only P.IE gets a caption; for other columns the empty answer makes the message fall back on
    // the column's name. The function is set on the class, not on one error, and so outlasts this
    // test unless it is removed.
    ErroBanco::setNomesCampos([](const QString &tabela, const QString &coluna) {
        return tabela == QLatin1String("P") && coluna == QLatin1String("IE") ? QStringLiteral("Inscrição Estadual")
                                                                             : QString();
    });

    const std::optional<ErroBanco> dup = ExcecaoLevantada<ErroBanco>([&] { insere(2, QStringLiteral("52998224725"), QString()); });
    ASSERT_TRUE(dup.has_value());
    EXPECT_TRUE(dup->chaveDuplicada());
    EXPECT_FALSE(dup->textoLongo());
    EXPECT_EQ(dup->tabelaDaChave(), QStringLiteral("P"));
    const auto valores = dup->valoresDaChave();
    // The values follow the order of the constraint, CNPJ, CPF, IE, so index 1 is the CPF. The two
    // empty ones are listed here but left out of the sentence for the operator.
    ASSERT_EQ(valores.size(), 3);
    EXPECT_EQ(valores[1], (std::pair{QStringLiteral("CPF"), QStringLiteral("52998224725")}));
    EXPECT_EQ(dup->textoConflito(), QStringLiteral("O valor informado em CPF (52998224725) já está em uso em outro registro."));
    try {
        // FalhaOperacao raises a new ErroBanco that puts this heading before the explanation,
        // separated by \r in the operator's text.
        FalhaOperacao(QStringLiteral("Erro ao salvar cliente!"), *dup);
    } catch (const ErroBanco &e) {
        EXPECT_EQ(TextoParaOperador(e), QStringLiteral("Erro ao salvar cliente!\rO valor informado em CPF (52998224725) já "
                                                       "está em uso em outro registro."));
        EXPECT_TRUE(e.mensagem().contains(QLatin1String("UNQ_P"))); // the log keeps the engine's text
    }

    // ID 1 exists already but CPF "1" is new, so the primary key is the one violated and the
    // sentence names ID.
    const std::optional<ErroBanco> pk = ExcecaoLevantada<ErroBanco>([&] { insere(1, QStringLiteral("1"), QString()); });
    ASSERT_TRUE(pk.has_value());
    EXPECT_TRUE(pk->chaveDuplicada());
    EXPECT_EQ(pk->textoConflito(), QStringLiteral("O valor informado em ID (1) já está em uso em outro registro."));

    // Both keys are new here, which leaves the seven characters of NOME, in a column of five, as
    // the only reason to fail.
    const std::optional<ErroBanco> longo = ExcecaoLevantada<ErroBanco>([&] { insere(3, QStringLiteral("2"), QStringLiteral("ABCDEFG")); });
    ASSERT_TRUE(longo.has_value());
    EXPECT_TRUE(longo->textoLongo()) << longo->mensagem().toStdString();
    EXPECT_FALSE(longo->chaveDuplicada());
    EXPECT_EQ(longo->tamanhoMaximo(), 5);
    EXPECT_EQ(longo->textoConflito(), QStringLiteral("Um dos textos digitados é longo demais para o seu campo (no máximo 5 caracteres)."));

    // any other error keeps its own text
    const std::optional<ErroBanco> outro = ExcecaoLevantada<ErroBanco>([&] {
        query->setSQL(QStringLiteral("SELECT * FROM NAO_EXISTE"));
        query->abre();
    });
    ASSERT_TRUE(outro.has_value());
    // An empty text means that there is no special sentence for this kind of error.
    EXPECT_TRUE(outro->textoConflito().isEmpty());
    // Takes the caption function away again, so that tests running later in this process get plain
    // column names.
    ErroBanco::setNomesCampos({});
}

TEST_F(BancoTeste, RowsLidasSobrevivemAoCommit)
{
    executa(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    for (int i = 0; i < 5; ++i) {
        query->setSQL(QStringLiteral("INSERT INTO T VALUES (:I)"));
        query->setParam(QStringLiteral("I"), i);
        query->executa();
    }
    transacao->commit();
    query->setSQL(QStringLiteral("SELECT ID FROM T ORDER BY ID"));
    query->abre();
    // Ending the transaction closes the engine's cursor, so the rows read below must already be
    // held by the query.
    transacao->commit();
    int n = 0;
    for (; !query->eof(); query->proximo())
        EXPECT_EQ(query->campo(QStringLiteral("ID")).asInteger(), n++);
    EXPECT_EQ(n, 5);
    // Going back to the first row after the end also works without the cursor and without another
    // abre().
    query->primeiro();
    EXPECT_EQ(query->campo(QStringLiteral("ID")).asInteger(), 0);
}

TEST_F(BancoTeste, DesconectarDesfazOQueNaoFoiConfirmado)
{
    executa(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    query->setSQL(QStringLiteral("INSERT INTO T VALUES (1)"));
    query->executa();
    // Nobody started the transaction by hand: executing the INSERT did it.
    EXPECT_TRUE(transacao->ativa());
    // Disconnecting rolls back the INSERT. The table itself is still found afterwards, because
    // executa() of the fixture has committed its creation.
    conexao->desconecta();
    EXPECT_FALSE(conexao->conectado());
    EXPECT_FALSE(transacao->ativa());
    query->setSQL(QStringLiteral("SELECT COUNT(*) N FROM T")); // reconnects by itself
    query->abre();
    EXPECT_EQ(query->campo(QStringLiteral("N")).asInteger(), 0);
}

// A closed form lets go of its connection but not of the embedded file: the next
// access only attaches again. What it left uncommitted is undone all the same,
// and a full disconnection, or another database, lets go of the file.
TEST_F(BancoTeste, DesconectarMantendoArquivoDesfazOTrabalhoEGuardaSoOArquivo)
{
    // The path is noted now because setBanco() changes it further down, while the checks there
    // still concern the old file.
    const QString arquivo = conexao->banco();
    executa(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    query->setSQL(QStringLiteral("INSERT INTO T VALUES (1)"));
    query->executa();
    conexao->desconectaMantendoArquivo();
    EXPECT_FALSE(conexao->conectado());
    EXPECT_FALSE(transacao->ativa());
    EXPECT_TRUE(conexao->mantemArquivo());
    EXPECT_TRUE(ArquivoAbertoPeloProcesso(arquivo)) << "the engine keeps the file";

    query->setSQL(QStringLiteral("SELECT COUNT(*) N FROM T"));
    query->abre();
    EXPECT_EQ(query->campo(QStringLiteral("N")).asInteger(), 0) << "the insert was rolled back";
    transacao->commit();

    // Disconnected already, a full disconnection still lets go of the file.
    conexao->desconectaMantendoArquivo();
    conexao->desconecta();
    EXPECT_FALSE(conexao->mantemArquivo());
    EXPECT_FALSE(ArquivoAbertoPeloProcesso(arquivo));

    // Another database: the old file is let go of at once.
    query->abre();
    conexao->desconectaMantendoArquivo();
    ASSERT_TRUE(ArquivoAbertoPeloProcesso(arquivo));
    // Nothing connects to the new path; changing the name alone is enough to release the old file.
    conexao->setBanco(pasta.filePath(QStringLiteral("outro.fdb")));
    EXPECT_FALSE(conexao->mantemArquivo());
    EXPECT_FALSE(ArquivoAbertoPeloProcesso(arquivo));
}

TEST_F(BancoTeste, DesconectarMantendoArquivoSemConexaoNaoPrendeNada)
{
    const QString arquivo = conexao->banco();
    // Starts from a full disconnection, so there is no attachment whose file could be kept when
    // the next call asks for it.
    conexao->desconecta();
    ASSERT_FALSE(ArquivoAbertoPeloProcesso(arquivo));
    conexao->desconectaMantendoArquivo();
    EXPECT_FALSE(conexao->mantemArquivo());
    EXPECT_FALSE(ArquivoAbertoPeloProcesso(arquivo));
}

TEST_F(BancoTeste, SegundaConexaoEsperaSeteSegundosPelaTrava)
{
    executa(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)"));
    executa(QStringLiteral("INSERT INTO T VALUES (1, 0)"));
    query->setSQL(QStringLiteral("UPDATE T SET V = 1 WHERE ID = 1"));
    query->executa(); // not committed: the row stays locked

    // A second connection to the same database with its own transaction: the lock is held between
    // transactions, so the fixture's own could not conflict with itself.
    TFbConexao outra;
    TFbTransacao outraTr(&outra);
    configura(outra, outraTr, conexao->banco());
    TFbQuery q2(&outra);
    q2.setSQL(QStringLiteral("UPDATE T SET V = 2 WHERE ID = 1"));
    QElapsedTimer relogio;
    relogio.start();
    // The row's holder commits further down in this same thread, after this call has returned. The
    // wait therefore ends only by the time limit of the transaction; without one the test would
    // hang here.
    const std::optional<ErroBanco> e = ExcecaoLevantada<ErroBanco>([&] { q2.executa(); });
    const qint64 ms = relogio.elapsed();
    ASSERT_TRUE(e.has_value()) << "a atualização concorrente devia falhar";
    EXPECT_GE(ms, 5500); // the engine counts whole seconds from its own clock tick
    EXPECT_LT(ms, 20000);
    // The engine may report the same conflict under different codes, so any of the three is
    // accepted, and the text must mention a conflict as well.
    EXPECT_TRUE(e->codigo() == isc_lock_conflict || e->codigo() == isc_deadlock || e->codigo() == isc_lock_timeout)
        << e->codigo() << " " << e->mensagem().toStdString();
    EXPECT_TRUE(e->mensagem().contains(QStringLiteral("conflict"), Qt::CaseInsensitive)) << e->mensagem().toStdString();
    outraTr.rollback();
    transacao->commit();
}

TEST_F(BancoTeste, ParametroDeTransacaoDesconhecidoEhRecusado)
{
    // The unknown name is accepted into the list without complaint. It is refused when abre() has
    // to start a transaction with it.
    transacao->parametros() << QStringLiteral("isc_tpb_qualquer");
    query->setSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    EXPECT_THROW(query->abre(), ErroBanco);
}

// ---------------------------------------------------------------------------

struct CasoParametros {
    // Also becomes the suffix of the test's name, so it must be unique among the cases and hold
    // only letters, digits and underscores.
    const char *nome;
    const char *sql;
    const char *traduzido;
    // One name for each ? in the translated text, in the same order, repeated when the parameter
    // is.
    QStringList nomes;
};

// GoogleTest finds this by the argument's type and prints the case by its name instead of dumping
// the bytes of the struct.
void PrintTo(const CasoParametros &c, std::ostream *os)
{
    *os << c.nome;
}


class TraducaoParametros : public ::testing::TestWithParam<CasoParametros> {};

TEST_P(TraducaoParametros, SubstituiSoOsNomesForaDeLiterais)
{
    const CasoParametros &c = GetParam();
    QStringList nomes;
    EXPECT_EQ(TFbQuery::traduzParametros(QString::fromUtf8(c.sql), &nomes), QString::fromUtf8(c.traduzido));
    EXPECT_EQ(nomes, c.nomes);
}

// The cases fix what counts as a parameter. :BUSCA and :busca give two ? and the name twice, in
// capitals. Text inside quotes or comments is left alone, and the doubled quote in 'it''s :A'
// doesn't end the literal, so :A is still inside it. In a CREATE TRIGGER the colon marks a
// variable of the body, so the whole statement passes unchanged with no names.
INSTANTIATE_TEST_SUITE_P(
    Casos, TraducaoParametros,
    ::testing::Values(
        CasoParametros{"simples", "SELECT * FROM T WHERE A = :A", "SELECT * FROM T WHERE A = ?", {"A"}},
        CasoParametros{"repetido", "X CONTAINING :BUSCA OR Y CONTAINING :busca", "X CONTAINING ? OR Y CONTAINING ?",
                       {"BUSCA", "BUSCA"}},
        CasoParametros{"literal", "SELECT ':A', \"x:B\" FROM T WHERE C=:C", "SELECT ':A', \"x:B\" FROM T WHERE C=?", {"C"}},
        CasoParametros{"aspas_dobradas", "SELECT 'it''s :A' FROM T WHERE B=:B_1", "SELECT 'it''s :A' FROM T WHERE B=?",
                       {"B_1"}},
        CasoParametros{"comentarios", "SELECT 1 -- :A\nFROM T /* :B */ WHERE C=:C", "SELECT 1 -- :A\nFROM T /* :B */ WHERE C=?",
                       {"C"}},
        CasoParametros{"corpo_de_trigger", "CREATE TRIGGER X FOR T BEFORE INSERT AS BEGIN NEW.A = :B; END",
                       "CREATE TRIGGER X FOR T BEFORE INSERT AS BEGIN NEW.A = :B; END", {}},
        CasoParametros{"sem_parametros", "SELECT 1 FROM RDB$DATABASE", "SELECT 1 FROM RDB$DATABASE", {}}),
    [](const ::testing::TestParamInfo<CasoParametros> &i) { return std::string(i.param.nome); });

// A program started while the database is open (a viewer, an operator's command)
// must not inherit the engine's handle of the file: otherwise, once the connection
// is closed, it can't attach again while that program runs.
TEST_F(BancoTeste, ProgramaIniciadoComOBancoAbertoNaoPrendeOArquivo)
{
    executa(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    QProcess filho;
    // The child has to start while the database is open, since it inherits handles only at that
    // moment, and to run long enough to outlast the new connection below.
    filho.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(filho.waitForStarted());
    // The query goes before its connection is closed; a new one is made after connecting again.
    query.reset();
    conexao->desconecta();
    EXPECT_NO_THROW(conexao->conecta());
    query = std::make_unique<TFbQuery>(conexao.get());
    query->setSQL(QStringLiteral("SELECT COUNT(*) FROM T"));
    EXPECT_NO_THROW(query->abre());
    // Ends the child now instead of after its sixty seconds, and waits for it so that no running
    // process is left when QProcess is destroyed.
    filho.kill();
    filho.waitForFinished();
}
