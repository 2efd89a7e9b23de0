/*
 * Drives TDataModulo from construction to the end of the process: opening or creating the
 * database, running commands, reporting failures and disconnecting. The tests outside BaseTeste
 * prepare a ContextoTeste and a RoteiroDialogos before building the module, because the
 * constructor already connects and may warn. Transaction rules are checked by leaving work pending
 * and reading it back, sometimes from another attachment. Error tests follow one ErroBanco from
 * the failing statement up through the messages added in front of it.
 */
#include "ContextoTeste.h"
#include "testutil/Excecao.h"

#include "platform/sql/ErroBanco.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

// BaseTeste builds the object on a folder without a database file, with no
// dialog expected: a first start creates the file without a failure message.
TEST_F(BaseTeste, ModoEmbarcadoCriaOArquivoEASegundaPartidaNaoCriaNada)
{
    // The fixture has already built dm by now, so these checks look at the result of that first
    // start.
    EXPECT_TRUE(QFile::exists(ctx.local));
    // The new file's engine version is there for the main window's label.
    EXPECT_TRUE(dm->VersaoFirebird().startsWith(QStringLiteral("3."))) << dm->VersaoFirebird().toStdString();
    EXPECT_FALSE(dm->FalhouCriacao());
    dm->AbreSQL(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME CS FROM RDB$DATABASE"));
    EXPECT_EQ(dm->Query().campo(QStringLiteral("CS")).asString().trimmed(), QStringLiteral("WIN1252"));
    QStringList tabelas;
    dm->ListaTabelas(tabelas);
    // The list comes back sorted and without the engine's system tables, so it can be compared as
    // a whole.
    EXPECT_EQ(tabelas, (QStringList{"ANP", "CBENEF", "CEST_ST", "CFOP", "CONFIG", "CONTABILIDADES", "IBPT", "NCM",
                                    "RELATORIO_ALTERACOES", "UND_MEDIDA", "USUARIOS"}));
    // Closes the first object so that the next one really reopens the existing file.
    dm.reset();

    RoteiroDialogos roteiro; // no dialog at all the second time
    TDataModulo segundo(ctx);
    EXPECT_TRUE(segundo.VersaoFirebird().startsWith(QStringLiteral("3."))) << segundo.VersaoFirebird().toStdString();
    segundo.AbreSQL(QStringLiteral("SELECT (SELECT COUNT(*) FROM USUARIOS) U, (SELECT COUNT(*) FROM UND_MEDIDA) M FROM RDB$DATABASE"));
    // Both tables were filled during the first start. A second start that filled them again would
    // raise these counts or fail on a duplicate.
    EXPECT_EQ(segundo.Query().campo(QStringLiteral("U")).asInteger(), 1);
    EXPECT_EQ(segundo.Query().campo(QStringLiteral("M")).asInteger(), 62);
}

TEST(DataModuloModos, CaminhoRelativoComBarraInvertidaVemDaPastaDoPrograma)
{
    FirebirdTeste::isolaTravas();
    QTemporaryDir pasta;
    ContextoTeste ctx;
    ctx.pasta = pasta.path();
    // The backslash must be turned into a separator and the path resolved against ctx.pasta.
    // Otherwise, on Linux, a file with a backslash in its name would appear in the working
    // directory.
    ctx.local = QStringLiteral(".\\db.fdb");
    RoteiroDialogos roteiro;
    TDataModulo dm(ctx);
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("db.fdb"))));
    // The setting is returned as it was configured; the resolved path is used for opening the file
    // and does not replace it.
    EXPECT_EQ(dm.LocalBanco(), QStringLiteral(".\\db.fdb"));
}

TEST(DataModuloModos, FalhaAoCriarOArquivoAvisaEPedeOFim)
{
    FirebirdTeste::isolaTravas();
    QTemporaryDir pasta;
    ContextoTeste ctx;
    // The parent folders do not exist, so creation has to fail.
    ctx.local = pasta.filePath(QStringLiteral("nao/existe/db.fdb"));
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Não foi possível criar o bando de dados em ") + ctx.local + QStringLiteral("!"));
    TDataModulo dm(ctx);
    // The constructor finishes even though creation failed, so callers learn of it from
    // FalhouCriacao and from the request to end the program, which is made once.
    EXPECT_TRUE(dm.FalhouCriacao());
    EXPECT_EQ(ctx.encerrou, 1);
    EXPECT_FALSE(QFile::exists(ctx.local));
}

TEST(DataModuloModos, SenhaQueNaoSeDecifraAvisaESegue)
{
    FirebirdTeste::isolaTravas();
    QTemporaryDir pasta;
    ContextoTeste ctx;
    ctx.local = pasta.filePath(QStringLiteral("db.fdb"));
    // Makes the context fail when the module asks for the password. In embedded mode the module
    // warns and goes on, and the base tables are still created.
    ctx.senhaFalha = true;
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Erro ao obter a senha do banco de dados!"));
    TDataModulo dm(ctx);
    EXPECT_TRUE(dm.ExisteTabela(QStringLiteral("CONFIG")));
}

TEST(DataModuloModos, RedeComServidorForaDoArAvisaUmaVezENaoCriaNada)
{
    FirebirdTeste::isolaTravas();
    ContextoTeste ctx;
    // In network mode ctx.local is a path on the server, so it need not exist on this machine.
    ctx.tipo = tcRedeLocal;
    ctx.ip = QStringLiteral("127.0.0.1");
    ctx.porta = 1; // nothing listens there
    ctx.local = QStringLiteral("/srv/trovex/db.fdb");
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Não foi possível acessar o banco de dados em \"/srv/trovex/db.fdb\""));
    TDataModulo dm(ctx);
    // An empty version is how the object shows that it never connected. Unlike a failed creation,
    // this does not ask the program to end.
    EXPECT_TRUE(dm.VersaoFirebird().isEmpty());
    EXPECT_EQ(ctx.encerrou, 0);
}

TEST(DataModuloModos, RedeAtravesDeUmServidorFirebirdProprio)
{
    FirebirdTeste::isolaTravas();
    // Declared before the modules so that it is destroyed after them, and their connections close
    // while the server is still running.
    ServidorFirebird servidor;
    ASSERT_TRUE(servidor.iniciado()) << servidor.erro().toStdString();
    ContextoTeste ctx;
    ctx.tipo = tcRedeLocal;
    ctx.ip = QStringLiteral("127.0.0.1");
    ctx.porta = servidor.porta();
    ctx.usuario = servidor.usuario();
    ctx.senha = servidor.senha();
    ctx.local = servidor.pastaDados() + QStringLiteral("/rede.fdb");
    {   // the database exists on the server beforehand
        // The transaction is declared after the connection it points to and so is destroyed first.
        // The block ends both before the module opens the same database.
        TFbConexao c;
        TFbTransacao t(&c);
        c.setHost(ctx.ip);
        c.setPorta(ctx.porta);
        c.setUsuario(ctx.usuario);
        c.setSenha(ctx.senha);
        c.setBanco(ctx.local);
        c.criaBanco();
    }
    RoteiroDialogos roteiro;
    TDataModulo dm(ctx);
    EXPECT_FALSE(dm.VersaoFirebird().isEmpty());
    EXPECT_FALSE(dm.ExisteTabela(QStringLiteral("CONFIG"))); // the network modes create nothing by themselves
    // Needed before GravaConfig, since CONFIG does not exist in this database yet.
    dm.CriaTabelasBase();
    dm.GravaConfig(QStringLiteral("emissor_razao"), QStringLiteral("Padaria São José"));
    EXPECT_EQ(dm.LeConfig(QStringLiteral("EMISSOR_RAZAO")), QStringLiteral("Padaria São José"));
    // MON$REMOTE_PROTOCOL is null for an embedded attachment, so this value proves that the
    // connection really went through the server.
    dm.AbreSQL(QStringLiteral("SELECT MON$REMOTE_PROTOCOL P FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    EXPECT_EQ(dm.Query().campo(QStringLiteral("P")).asString().trimmed(), QStringLiteral("TCPv4"));

    // A copy, so the wrong password does not reach the context that dm is still using.
    ContextoTeste errado = ctx;
    errado.senha = QStringLiteral("outra");
    // Expected this late on purpose: the first module had to connect without any dialog.
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Não foi possível acessar o banco de dados em"));
    TDataModulo recusado(errado);
    EXPECT_TRUE(recusado.VersaoFirebird().isEmpty());
}

TEST_F(BaseTeste, ExecutaSQLComErroDesfazTudoEMostraOComando)
{
    dm->ExecutaSQL(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    dm->Query().setSQL(QStringLiteral("INSERT INTO T VALUES (1)"));
    dm->Query().executa(); // pending, not committed
    const QString ruim = QStringLiteral("INSERT INTO NAO_HA (X) VALUES ('ç')");
    // The message is built in a fixed order: the heading, the command exactly as passed, accents
    // included, and then the engine's own text, each separated by a carriage return.
    const QString erro = MensagemDaExcecao<ErroBanco>([&] { dm->ExecutaSQL(ruim); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao Executar comando SQL!\rComando: ") + ruim + QStringLiteral("\r"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Table unknown"))) << erro.toStdString();
    // The row inserted before the bad command is gone, because a failing ExecutaSQL rolls back the
    // whole transaction and not just its own statement.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM T")), 0);
}

namespace {

// Rows of T as another attachment sees them: only committed work.
int linhasDeFora(const QString &arquivo)
{
    return int(valorDeFora(arquivo, QStringLiteral("SELECT COUNT(*) FROM T")).asInteger());
}

// A named function gives the test a known routine name to look for. It fails with a duplicate key
// when T already holds ID 1.
void lancaDeUmaRotinaConhecida(TDataModulo &dm)
{
    dm.Comando(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (:ID, :NOME)"),
               {{QStringLiteral("ID"), 1}, {QStringLiteral("NOME"), QStringLiteral("duplicado")}});
}

} // namespace

TEST_F(BaseTeste, ComandoSemGuardaConfirmaEComGuardaEsperaPelaGuarda)
{
    // With no guard active each Comando commits on its own. The table definition has to be
    // committed too, or the outside attachment could not count its rows.
    dm->Comando(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))"));
    dm->Comando(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (:ID, :NOME)"),
                {{QStringLiteral("ID"), 1}, {QStringLiteral("NOME"), QStringLiteral("João")}});
    EXPECT_EQ(linhasDeFora(ctx.local), 1);
    {
        // While the guard is alive, Comando, ExecutaSQL and GravaConfig join its transaction
        // instead of committing. The outside count therefore stays at 1 until guarda.commit() and
        // then jumps to 3.
        TGuardaTransacao guarda(dm->Transacao());
        dm->Comando(QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
        dm->ExecutaSQL(QStringLiteral("INSERT INTO T (ID) VALUES (3)"));
        dm->GravaConfig(QStringLiteral("X"), QStringLiteral("1")); // a routine that used to commit by itself
        EXPECT_EQ(linhasDeFora(ctx.local), 1);
        guarda.commit();
    }
    EXPECT_EQ(linhasDeFora(ctx.local), 3);
    // Values come back as bound, with their case and accents.
    EXPECT_EQ(dm->Consulta(QStringLiteral("SELECT NOME FROM T WHERE ID = :ID"), {{QStringLiteral("ID"), 1}})
                  .campo(QStringLiteral("NOME"))
                  .asString(),
              QStringLiteral("João"));
    // RETURNING rows are on the query after the command.
    EXPECT_EQ(dm->Comando(QStringLiteral("UPDATE T SET NOME = 'x' WHERE ID = 3 RETURNING OLD.ID"))
                  .campo(QStringLiteral("ID"))
                  .asInteger(),
              3);
}

TEST_F(BaseTeste, ErroDoComandoTrazARotinaEOComandoEDesfazAGuardaInteira)
{
    dm->Comando(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))"));
    dm->Comando(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    // Opened after row 1 was committed, so the undo reaches row 2 and not row 1.
    TGuardaTransacao guarda(dm->Transacao());
    dm->Comando(QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
    const std::optional<ErroBanco> e = ExcecaoLevantada<ErroBanco>([&] { lancaDeUmaRotinaConhecida(*dm); });
    ASSERT_TRUE(e.has_value());
    // The error names the function that called Comando, not Comando itself, so a log entry points
    // at the code that issued the statement.
    EXPECT_TRUE(e->rotina().contains(QStringLiteral("lancaDeUmaRotinaConhecida"))) << e->rotina().toStdString();
    // The command is kept with its parameter names, not with the bound values.
    EXPECT_EQ(e->comando(), QStringLiteral("INSERT INTO T (ID, NOME) VALUES (:ID, :NOME)"));
    EXPECT_TRUE(e->mensagem().startsWith(QStringLiteral("Erro ao Executar comando SQL!\rComando: INSERT INTO T")));
    EXPECT_TRUE(e->mensagem().contains(QStringLiteral("PRIMARY"))) << e->mensagem().toStdString();
    EXPECT_NE(e->codigo(), 0);
    // The guard's earlier row goes too: the work is all or nothing.
    EXPECT_THROW(guarda.commit(), ErroBanco);
    // Row 2 had succeeded, yet it is undone with the failed insert. The commit above has to throw,
    // otherwise the caller would believe that its work was saved.
    EXPECT_EQ(linhasDeFora(ctx.local), 1);
    const std::optional<ErroBanco> consulta = ExcecaoLevantada<ErroBanco>([&] { dm->Consulta(QStringLiteral("SELECT NADA FROM T")); });
    ASSERT_TRUE(consulta.has_value());
    EXPECT_EQ(consulta->comando(), QStringLiteral("SELECT NADA FROM T"));
    // The lambda is defined inside the test, so its routine name contains TestBody, the method
    // GoogleTest generates for a test.
    EXPECT_TRUE(consulta->rotina().contains(QStringLiteral("TestBody"))) << consulta->rotina().toStdString();
}

TEST_F(BaseTeste, AbreSQLMaiusculaSoDeAaZInclusiveLiterais)
{
    dm->AbreSQL(QStringLiteral("select 'pr' as uf, 'ação' as t from rdb$database"));
    EXPECT_EQ(dm->Query().campo(QStringLiteral("UF")).asString(), QStringLiteral("PR"));
    // The whole statement is upper-cased, literals included, but just for the letters a to z: in
    // 'ação' the outer "a" and "o" change while "ç" and "ã" stay. Text whose case matters should
    // go through a bound parameter.
    EXPECT_EQ(dm->Query().campo(QStringLiteral("T")).asString(), QStringLiteral("AçãO"));
    // The error quotes the statement as the caller wrote it, not the upper-cased form.
    EXPECT_EXCECAO_INICIA(ErroBanco, dm->AbreSQL(QStringLiteral("select x from nada")), QStringLiteral("Erro ao Executar comando SQL!\rComando: select x from nada\r"));
}

TEST_F(BaseTeste, ExecutaSQLLevaAcentosEmWin1252)
{
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CONFIG (CAMPO, VALOR) VALUES ('X', 'Pão de queijo – Ñ')"));
    EXPECT_EQ(dm->LeConfig(QStringLiteral("X")), QStringLiteral("Pão de queijo – Ñ"));
    dm->AbreSQL(QStringLiteral("SELECT OCTET_LENGTH(VALOR) B FROM CONFIG WHERE CAMPO = 'X'"));
    // The text has 17 characters and takes one byte for each in WIN1252. In UTF-8 it would be 21,
    // since "ã" and "Ñ" take two bytes and the dash takes three.
    EXPECT_EQ(dm->Query().campo(QStringLiteral("B")).asInteger(), 17);
}

TEST_F(BaseTeste, CatalogoEIdentidade)
{
    // Table and field names are matched without regard to case.
    EXPECT_TRUE(dm->ExisteTabela(QStringLiteral("config")));
    EXPECT_FALSE(dm->ExisteTabela(QStringLiteral("CLIENTES")));
    EXPECT_TRUE(dm->ExisteCampo(QStringLiteral("usuarios"), QStringLiteral("senha")));
    EXPECT_FALSE(dm->ExisteCampo(QStringLiteral("USUARIOS"), QStringLiteral("EMAIL")));
    EXPECT_TRUE(dm->ExisteIndice(QStringLiteral("IDX_NCM_DESCR")));
    dm->ExecutaSQL(QStringLiteral("CREATE VIEW VCONFIG AS SELECT CAMPO FROM CONFIG"));
    // Views count as tables here, which is also why ListaTabelas finds one more name further down.
    EXPECT_TRUE(dm->ExisteTabela(QStringLiteral("VCONFIG")));

    QStringList campos;
    dm->ListaCampos(QStringLiteral("config"), campos);
    campos.sort();
    EXPECT_EQ(campos, (QStringList{"CAMPO", "ID", "VALOR"}));

    dm->AjustaIdentidade(QStringLiteral("CONFIG")); // empty table: restarts with 0
    dm->GravaConfig(QStringLiteral("A"), QStringLiteral("1"));
    // Here conta returns the ID itself, not a number of rows: it hands back the value of whatever
    // single-column query it is given.
    EXPECT_EQ(conta(QStringLiteral("SELECT ID FROM CONFIG WHERE CAMPO = 'A'")), 1);
    // An explicit ID does not advance the identity counter, which is still at 1. AjustaIdentidade
    // moves it up to the highest ID, 40, so the next setting gets 41; without that call it would
    // get 2.
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CONFIG (ID, CAMPO) VALUES (40, 'B')"));
    dm->AjustaIdentidade(QStringLiteral("CONFIG"));
    dm->GravaConfig(QStringLiteral("C"), QStringLiteral("1"));
    EXPECT_EQ(conta(QStringLiteral("SELECT ID FROM CONFIG WHERE CAMPO = 'C'")), 41);
    // The argument must be a plain table name. Anything more raises ErroBanco, and the table count
    // below confirms that CONFIG is still there.
    EXPECT_THROW(dm->AjustaIdentidade(QStringLiteral("CONFIG; DROP TABLE CONFIG")), ErroBanco);

    QStringList tabelas;
    dm->ListaTabelas(tabelas);
    EXPECT_EQ(tabelas.size(), 12); // 11 tables and one view
    EXPECT_TRUE(std::is_sorted(tabelas.begin(), tabelas.end()));
}

TEST_F(BaseTeste, ContaESomaRegistros)
{
    dm->AbreSQL(QStringLiteral("SELECT COD FROM NCM"));
    EXPECT_EQ(TDataModulo::ContaRegistros(dm->Query()), 0);
    EXPECT_TRUE(dm->Query().bof());
    // COD is a text field, but with no rows there is nothing to convert and the sum is zero.
    EXPECT_EQ(TDataModulo::SomaCampo(dm->Query(), QStringLiteral("COD")), Currency());

    dm->ExecutaSQL(QStringLiteral("INSERT INTO IBPT (NCM, FED) VALUES ('1', 1.5)"));
    dm->ExecutaSQL(QStringLiteral("INSERT INTO IBPT (NCM, FED) VALUES ('2', 1234567890.1234)"));
    dm->ExecutaSQL(QStringLiteral("INSERT INTO IBPT (NCM, FED) VALUES ('3', NULL)"));
    dm->AbreSQL(QStringLiteral("SELECT FED FROM IBPT ORDER BY NCM"));
    // Moves off the first row so that the next checks can tell a full count from a count of the
    // remaining rows.
    dm->Query().proximo();
    EXPECT_EQ(TDataModulo::ContaRegistros(dm->Query()), 3);
    // ContaRegistros leaves the cursor on the first row, whatever row it was on before, so a
    // caller in the middle of a loop would lose its place.
    EXPECT_EQ(dm->Query().posicao(), 0);
    // The null adds nothing: 1.5 + 1234567890.1234 = 1234567891.6234, exact to four decimals. A
    // binary floating-point sum could be off in the last digits. Afterwards the cursor is at the
    // end, so the query must be rewound before it is read again.
    EXPECT_EQ(TDataModulo::SomaCampo(dm->Query(), QStringLiteral("FED")), Currency::parseC(QStringLiteral("1234567891.6234")));
    EXPECT_TRUE(dm->Query().eof());
}

TEST_F(BaseTeste, TrocarOLocalDesfazOQueNaoFoiConfirmado)
{
    dm->Query().setSQL(QStringLiteral("INSERT INTO NCM (COD) VALUES ('1')"));
    dm->Query().executa();
    // The path is the same as before, yet setting it still closes the connection, and the insert
    // that was never committed goes with it.
    dm->setLocalBanco(ctx.local);
    EXPECT_FALSE(dm->Conexao().conectado());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NCM")), 0);
}

TEST_F(BaseTeste, SegundaEstacaoEsperaSeteSegundosETemOComandoNaMensagem)
{
    dm->ExecutaSQL(QStringLiteral("INSERT INTO NCM (COD, DESCR) VALUES ('1', 'A')"));
    dm->Query().setSQL(QStringLiteral("UPDATE NCM SET DESCR = 'B' WHERE COD = '1'"));
    dm->Query().executa(); // holds the row

    RoteiroDialogos roteiro;
    // Opens the same file while dm still has its update pending, playing the part of a second
    // workstation.
    TDataModulo outro(ctx);
    QElapsedTimer relogio;
    relogio.start();
    const QString erro = MensagemDaExcecao<ErroBanco>([&] { outro.ExecutaSQL(QStringLiteral("UPDATE NCM SET DESCR = 'C' WHERE COD = '1'")); });
    // The bound is lower than the seven seconds in the test's name to allow for timer differences.
    // What matters is that the command waits for the row before giving up.
    EXPECT_GE(relogio.elapsed(), 5500);
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao Executar comando SQL!\rComando: UPDATE NCM"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("conflict"))) << erro.toStdString();
    // Releases the row. The same command then goes through on the same object, so a failed wait
    // does not leave it unusable.
    dm->Transacao().commit();
    outro.ExecutaSQL(QStringLiteral("UPDATE NCM SET DESCR = 'C' WHERE COD = '1'"));
}

// The file opens with the engine's own tool: tables and character set.
TEST_F(BaseTeste, IsqlVeAsTabelasEOCharset)
{
    // Ends this process's own connection before another process opens the file.
    dm.reset();
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), ctx.local});
    ASSERT_TRUE(isql.waitForStarted(10000));
    // QUIT and the closed input channel both tell isql that there is nothing more to read. Left
    // waiting for input, it would run into the timeout below.
    isql.write("SHOW TABLES;\nSELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE;\nQUIT;\n");
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(30000));
    const QString saida = QString::fromLocal8Bit(isql.readAllStandardOutput());
    EXPECT_TRUE(saida.contains(QStringLiteral("RELATORIO_ALTERACOES"))) << saida.toStdString()
                                                                      << isql.readAllStandardError().toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("UND_MEDIDA")));
    EXPECT_TRUE(saida.contains(QStringLiteral("WIN1252")));
}

namespace {

// A data-class routine that writes, as the data classes do, with its operation's message.
void gravaComMensagem(TDataModulo &dm, int id)
{
    // The message ends in a carriage return because Comando puts it directly in front of its own
    // text without adding a separator.
    dm.Comando(QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"), {{QStringLiteral("ID"), id}},
               QStringLiteral("Erro ao gravar T!\r"));
}

} // namespace

// The operation's message goes in front; the routine that ran the statement, the
// statement and the engine's code stay, and the place logged is that routine's
// own file, not a helper's.
TEST_F(BaseTeste, MensagemDaOperacaoNaFrenteMantemRotinaComandoELocal)
{
    dm->Comando(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"));
    gravaComMensagem(*dm, 1);
    // Starts empty because it is filled in the catch block and examined after it. If nothing is
    // thrown, ADD_FAILURE records that and the checks below run against the empty error.
    ErroBanco erro(QString{});
    try {
        // Repeats the ID stored just above, so the primary key rejects it.
        gravaComMensagem(*dm, 1);
        ADD_FAILURE() << "não levantou";
    } catch (const ErroBanco &e) {
        erro = e;
    }
    EXPECT_TRUE(erro.mensagem().startsWith(
        QStringLiteral("Erro ao gravar T!\rErro ao Executar comando SQL!\rComando: INSERT INTO T (ID) VALUES (:ID)\r")))
        << erro.mensagem().toStdString();
    EXPECT_TRUE(erro.rotina().contains(QStringLiteral("gravaComMensagem"))) << erro.rotina().toStdString();
    EXPECT_EQ(erro.comando(), QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
    EXPECT_NE(erro.codigo(), 0);
    // The place must be the caller's file. If a helper in between did not pass the location on,
    // that helper's own file would appear here.
    EXPECT_TRUE(QString::fromUtf8(erro.local().file_name()).endsWith(QStringLiteral("QVDBTest.cpp")))
        << erro.local().file_name();

    // An operation made of several steps adds its message once more, keeping the rest.
    const QString operacao = MensagemDaExcecao<ErroBanco>([&] {
        try {
            gravaComMensagem(*dm, 1);
        } catch (const std::exception &e) {
            // Rethrows as ErroBanco with the new text in front. FalhaOperacao adds the carriage
            // return itself, so this message is given without one, unlike those passed to Comando
            // and Consulta.
            FalhaOperacao(QStringLiteral("Erro ao importar T!"), e);
        }
    });
    // The outermost operation comes first, so the text reads from what the user was doing down to
    // the statement that failed.
    EXPECT_TRUE(operacao.startsWith(QStringLiteral("Erro ao importar T!\rErro ao gravar T!\r"))) << operacao.toStdString();

    EXPECT_EXCECAO_INICIA(ErroBanco, dm->Consulta(QStringLiteral("SELECT NADA FROM T"), {}, QStringLiteral("Erro ao ler T!\r")),
                          QStringLiteral("Erro ao ler T!\rErro ao Executar comando SQL!\rComando: SELECT NADA FROM T"));
}

TEST_F(BaseTeste, CopiaTrazTodasAsLinhasComOCursorNaPrimeira)
{
    dm->Comando(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"));
    for (int i = 1; i <= 3; ++i)
        dm->Comando(QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"), {{QStringLiteral("ID"), i}});
    TMemDataset dados;
    // The return value is the number of rows copied. IDs 1 to 3 exist and the filter is greater
    // than 1, so it is 2 and the copy starts on ID 2.
    EXPECT_EQ(dm->Copia(dados, QStringLiteral("SELECT ID FROM T WHERE ID > :DE ORDER BY ID"), {{QStringLiteral("DE"), 1}}), 2);
    EXPECT_EQ(dados.campo(QStringLiteral("ID")).asInteger(), 2);
    EXPECT_EXCECAO_INICIA(ErroBanco, dm->Copia(dados, QStringLiteral("SELECT NADA FROM T"), {}, QStringLiteral("Erro ao listar T!\r")),
                          QStringLiteral("Erro ao listar T!\r"));
    // Without a database object there is nothing to run on.
    TDataModulo *antes = DataModulo;
    // BancoAtual() without an argument falls back on this global. An object passed explicitly is
    // used even while the global is null. The old value is put back at the end because the global
    // outlives this test.
    DataModulo = nullptr;
    EXPECT_EXCECAO(ErroBanco, BancoAtual(), QStringLiteral("Banco de dados não conectado!"));
    EXPECT_EQ(&BancoAtual(dm.get()), dm.get());
    DataModulo = antes;
}

namespace {

// What a program keeps in a static object, which outlives main: a database
// object whose warnings are written to the error output, and the line that
// tells, once it is gone, whether it warned.
struct ContextoQueAnota : ContextoTeste
{
    // Mutable because aviso is const in the base class, yet has to record the text.
    mutable QStringList avisos;
    void aviso(const QString &texto) const override { avisos << texto; }
};

struct BancoEstatico
{
    // The order of the members below matters: dm comes last, so it is destroyed before the context
    // it uses and before the folder that holds its file.
    BancoEstatico() {} // a first use registers its end, before the engine's
    ~BancoEstatico()
    {
        // Disconnects explicitly before the list is read, so a warning raised while disconnecting
        // is already in it.
        dm.reset();
        // The result goes to the error output because that is the stream EXPECT_EXIT matches
        // against.
        if (ctx.avisos.isEmpty())
            std::fprintf(stderr, "fim do processo sem aviso\n");
        else
            std::fprintf(stderr, "fim do processo com aviso: %s\n", qPrintable(ctx.avisos.join(QLatin1Char('|'))));
    }
    QTemporaryDir pasta;
    ContextoQueAnota ctx;
    std::unique_ptr<TDataModulo> dm;
};

} // namespace

// A database object still connected when the process ends (a transaction open,
// committed work behind it) disconnects without a failure: the engine closes
// the connections before it stops, so the object's own disconnection after
// that has nothing left to fail on.
TEST(DataModuloFim, ObjetoQueSobreviveAoMainDesconectaSemAvisoNoFimDoProcesso)
{
    // The end is that of a fresh process; the leak check at its exit cannot walk
    // the engine's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Kept so that the variable can be restored. A null result means it was not set, which differs
    // from being set to an empty text.
    const QByteArray opcoes = qgetenv("ASAN_OPTIONS");
    // Set in the parent because the threadsafe style runs the test program again for the child,
    // which inherits the environment and reads these options as it starts.
    qputenv("ASAN_OPTIONS", "detect_leaks=0:detect_odr_violation=0");
    // The child must leave through std::exit, which runs the destructors of static objects; _exit
    // or a crash would skip ~BancoEstatico and its line of output. The static is local to this
    // block, so it is built in the child. The final query leaves a transaction open, which is the
    // state under test.
    EXPECT_EXIT(
        {
            FirebirdTeste::isolaTravas();
            static BancoEstatico banco;
            banco.ctx.local = banco.pasta.filePath(QStringLiteral("db.fdb"));
            banco.dm = std::make_unique<TDataModulo>(banco.ctx);
            banco.dm->ExecutaSQL(QStringLiteral("INSERT INTO NCM (COD, DESCR) VALUES ('1', 'A')"));
            banco.dm->AbreSQL(QStringLiteral("SELECT COUNT(*) FROM NCM"));
            std::fflush(nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "fim do processo sem aviso");
    // Restores the parent's environment for the tests that follow, removing the variable if it was
    // not there before.
    if (opcoes.isNull())
        qunsetenv("ASAN_OPTIONS");
    else
        qputenv("ASAN_OPTIONS", opcoes);
}
