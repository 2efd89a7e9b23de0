// Start-up and shutdown of the main window on a real embedded database.
#include "AmbientePrincipal.h"

#include "app/QVBase.h"
#include "app/Splash.h"
#include "app/libConfig.h"
#include "database/QVBackup.h"
#include "database/QVDB.h"
#include "platform/core/IniFile.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

using Tipo = Dialogos::Tipo;

QStringList fbks(const QString &pasta)
{
    return QDir(pasta).entryList({QStringLiteral("*.fbk")}, QDir::Files);
}

TEST_F(PrincipalTest, StartUpRunsEveryStepInOrder)
{
    copiaBanco();
    // Left-overs of an earlier run that the splash removes.
    QDir().mkpath(arquivo("temp_NF/sub"));
    QDir().mkpath(arquivo("temp_xml_CTE"));
    escreve("log_gfix.txt", "velho");
    // Start commands: blank lines are skipped, the others run in order.
    escreve("ComandosIni.qv", "echo um >> saida.txt\r\n   \r\n\necho dois >> saida.txt\r\n");

    TFormPrincipal *f = inicia();

    EXPECT_EQ(f->Passos(), QStringList({"Desabilita", "Base", "Config", "DataModulo",
                                         "VersaoFirebird", "CriaTabelas", "Carrega", "Splash", "VerificaPendentes",
                                         "EnviaXMLContabilidade", "ComandosIni", "Acesso", "AtualizaInformacoes"}));
    EXPECT_FALSE(f->Encerrar());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_NE(Base, nullptr);
    EXPECT_NE(Config, nullptr);
    EXPECT_NE(DataModulo, nullptr);
    EXPECT_EQ(le("saida.txt"), QByteArray("um\ndois\n"));
    EXPECT_FALSE(QFileInfo::exists(arquivo("temp_NF")));
    EXPECT_FALSE(QFileInfo::exists(arquivo("temp_xml_CTE")));
    EXPECT_FALSE(QFileInfo::exists(arquivo("log_gfix.txt")));
    EXPECT_TRUE(QFileInfo::exists(arquivo("Config.ini")));
    // The default ID_CONTABILIDADE (5) sends nothing at start-up.
    EXPECT_TRUE(abertos.isEmpty());

    auto texto = [f](const char *nome) { return f->findChild<QLabel *>(QLatin1String(nome))->text(); };
    EXPECT_TRUE(texto("LabelVersaoFDB").startsWith("Versão Firebird: 3.")) << texto("LabelVersaoFDB").toStdString();
    EXPECT_EQ(texto("LabelModoConexao"), "Modo de Conexão: Local Embarcado");
    EXPECT_EQ(texto("LabelTerminal"), "Terminal: 01");
    EXPECT_EQ(texto("LabelVersaoSistema"), "Versão Sistema: " + TQVBase::VersaoSistema());
    // No certificate service: the label stays empty.
    EXPECT_EQ(texto("LabelVencimentoCertificado"), "");
    EXPECT_EQ(f->windowTitle(), " - Quorvane Trovex 7.0");

    // Showing the window closes the start-up connection and starts the database
    // check (the engine's validation of this healthy database) with the window
    // usable and the access timer running; it ends without a word.
    EXPECT_TRUE(DataModulo->Conexao().conectado());
    f->show();
    EXPECT_EQ(f->Passos().last(), "VerificaIntegridade");
    EXPECT_TRUE(f->VerificandoBanco());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(f->TimerAcesso().isActive());
    EXPECT_EQ(f->TimerAcesso().interval(), 1000);
    // The database serves the window while the check runs.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM USUARIOS WHERE NOME = 'GERENTE'"), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!f->VerificandoBanco(), 60000);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(f->TimerAcesso().isActive());
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
}

// The database check runs once the window is on the screen, not before it, and
// holds nothing back: the window is usable while a slow check still runs, and
// what the check found still reaches the operator once it ends: its text, then
// the warning. It runs once.
TEST_F(PrincipalTest, DatabaseCheckRunsAfterTheWindowShowsAndStillWarns)
{
    copiaBanco();
    std::atomic_int chamadas{0};
    std::atomic_bool liberar{false};
    TQVBackup::setValidador([&](const TFbValidacao::Acesso &a, const std::atomic_bool *) {
        ++chamadas;
        while (!liberar)
            QThread::msleep(5);
        TFbValidacao::Saida s;
        s.concluida = true;
        s.tabelas = {QStringLiteral("CONFIG")};
        s.linhas = {"Validation started", "Relation 128 (CONFIG)", "Error: Data page 77 {sequence 3} is confused",
                    "Relation 128 (CONFIG) : 1 ERRORS found", "Validation finished"};
        EXPECT_TRUE(a.banco.endsWith(QStringLiteral("db.fdb"))) << a.banco.toStdString();
        return s;
    });

    TFormPrincipal *f = inicia();
    roteiro->aceitaAvisos();
    EXPECT_EQ(chamadas, 0); // nothing ran before the window
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
    f->show();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->VerificandoBanco());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(f->TimerAcesso().isActive());
    QTRY_VERIFY_WITH_TIMEOUT(chamadas == 1, 30000);
    // The operator works meanwhile: the database answers.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM USUARIOS WHERE NOME = 'GERENTE'"), 1);
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
    liberar = true;
    f->EsperaVerificacao();
    TQVBackup::setValidador({});

    ASSERT_EQ(roteiro->mostrados().size(), 2);
    EXPECT_TRUE(roteiro->mostrados().at(0).texto.contains("Error: Data page 77 {sequence 3} is confused"))
        << roteiro->mostrados().at(0).texto.toStdString();
    EXPECT_EQ(roteiro->mostrados().at(1).texto,
              "Seu banco aparenta estar corrompido, avise o suporte o mais rápido possível!");
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(f->TimerAcesso().isActive());
    // Waiting again does nothing: the check ran once.
    f->EsperaVerificacao();
    EXPECT_EQ(roteiro->mostrados().size(), 2);
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(f->Passos().count("VerificaIntegridade"), 1);
}

// Closing while the check runs stops it (the backup needs the database file):
// nothing is reported about a check that did not end, and the close goes on.
TEST_F(PrincipalTest, ClosingDuringTheCheckStopsIt)
{
    copiaBanco();
    std::atomic_bool viuCancelar{false}, comecou{false};
    TQVBackup::setValidador([&](const TFbValidacao::Acesso &, const std::atomic_bool *cancelar) {
        comecou = true;
        while (!(cancelar && *cancelar))
            QThread::msleep(5);
        viuCancelar = true;
        TFbValidacao::Saida s;
        s.cancelada = true;
        return s;
    });
    TFormPrincipal *f = inicia();
    f->show();
    QTRY_VERIFY_WITH_TIMEOUT(comecou, 30000);
    EXPECT_TRUE(f->VerificandoBanco());
    roteiro->espera(Tipo::Confirmacao, "Deseja sair do sistema?", true);
    EXPECT_TRUE(f->FormClose());
    TQVBackup::setValidador({});
    EXPECT_TRUE(viuCancelar);
    EXPECT_FALSE(f->VerificandoBanco());
    for (const auto &d : roteiro->mostrados())
        EXPECT_FALSE(d.texto.contains("corrompido")) << d.texto.toStdString();
    EXPECT_EQ(Config, nullptr);
}

// Restarting while the engine checks the database stops the check as closing
// does: the engine's text, cut wherever it stood, tells nothing, and the
// database is let go of.
TEST_F(PrincipalTest, RestartDuringTheCheckStopsItWithoutAWord)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    f->show();
    EXPECT_TRUE(f->VerificandoBanco());
    // Let the engine get some way into its walk first.
    QTest::qWait(300);
    TFormPrincipal::setReinicio([] { return true; });
    f->MReiniciarClick();
    EXPECT_FALSE(f->VerificandoBanco());
    EXPECT_FALSE(DataModulo->Conexao().conectado());
    for (const auto &d : roteiro->mostrados())
        ADD_FAILURE() << d.texto.toStdString();
}

TEST_F(PrincipalTest, FirstStartInAnEmptyFolderCreatesTheDatabase)
{
    TFormPrincipal *f = inicia();
    EXPECT_FALSE(f->Encerrar());
    EXPECT_TRUE(f->Passos().contains("AtualizaInformacoes"));
    EXPECT_TRUE(QFileInfo(arquivo("db.fdb")).size() > 0);
    IniFile ini(arquivo("Config.ini"));
    EXPECT_EQ(ini.ReadString("CONFIGS", "TIPO CONEXAO", "?"), "0");
    EXPECT_EQ(ini.ReadString("CONFIGS", "LOCAL BANCO", "?"), ".\\db.fdb");
    EXPECT_TRUE(QFileInfo::exists(arquivo("logo300x300.bmp")));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM UFS"), 27);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MUNICIPIOS"), 5570);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM USUARIOS WHERE NOME = 'GERENTE'"), 1);
    // No failure message on the way, and the new database's engine is shown.
    for (const auto &d : roteiro->mostrados())
        EXPECT_FALSE(d.texto.contains("banco de dados")) << d.texto.toStdString();
    const QString versao = f->findChild<QLabel *>(QStringLiteral("LabelVersaoFDB"))->text();
    EXPECT_TRUE(versao.startsWith("Versão Firebird: 3.")) << versao.toStdString();
}

// On a new folder the settings load before the company has a state: the walk-in
// consumer is seeded in PR and no contingency server is chosen. Saving the
// company in SP, without starting again, moves both there; a consumer the user
// put in another state, and a server once chosen, stay.
TEST_F(PrincipalTest, FirstStartInAnEmptyFolderFollowsTheCompanysStateOnceSaved)
{
    inicia();
    auto consumidorEm = [this](const char *uf) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE ID = 1 AND RAZAO = 'CONSUMIDOR SEM CADASTRO' "
                                    "AND UF = '%1'").arg(QLatin1String(uf)));
    };
    ASSERT_TRUE(Config->UFEmissor().isEmpty());
    EXPECT_EQ(consumidorEm("PR"), 1);
    // Another consumer in the seed's state is no walk-in consumer.
    DataModulo->ExecutaSQL(QStringLiteral("INSERT INTO CLIENTES(INDIEDEST, RAZAO, UF, ATIVO) "
                                          "VALUES(9, 'OUTRO CONSUMIDOR', 'PR', TRUE)"));

    Config->setUFEmissor(QStringLiteral("SP"));
    EXPECT_EQ(consumidorEm("SP"), 1);
    EXPECT_EQ(Config->NFServidorOffLine(), 1); // SVC-AN serves SP
    Config->setUFEmissor(QStringLiteral("BA"));
    EXPECT_EQ(consumidorEm("BA"), 1);
    EXPECT_EQ(Config->NFServidorOffLine(), 0); // SVC-RS serves BA
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CONFIG WHERE CAMPO = 'NF_SERVIDOR_OFFLINE'"), 0);

    // The consumer put elsewhere, and a server chosen, no longer follow.
    DataModulo->ExecutaSQL(QStringLiteral("UPDATE CLIENTES SET UF = 'MG' WHERE ID = 1"));
    Config->setNFServidorOffLine(1);
    Config->setUFEmissor(QStringLiteral("PE"));
    EXPECT_EQ(consumidorEm("MG"), 1);
    EXPECT_EQ(Config->NFServidorOffLine(), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CLIENTES WHERE RAZAO = 'OUTRO CONSUMIDOR' AND UF = 'PR'"), 1);
}

TEST_F(PrincipalTest, DatabaseThatCannotBeCreatedEndsTheProgramAfterReleasingTheGlobals)
{
    {
        IniFile ini(arquivo("Config.ini"));
        ini.WriteString("CONFIGS", "LOCAL BANCO", arquivo("nao/existe/db.fdb"));
    }
    roteiro->espera(Tipo::Aviso, "Não foi possível criar o bando de dados");
    janela = std::make_unique<TFormPrincipal>();
    TFormPrincipal *f = janela.get();

    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(f->Encerrar());
    EXPECT_EQ(f->Passos(),
              QStringList({"Desabilita", "Base", "Config", "DataModulo", "Encerra"}));
    EXPECT_EQ(Base, nullptr);
    EXPECT_EQ(Config, nullptr);
    EXPECT_EQ(DataModulo, nullptr);
    EXPECT_TRUE(f->isEnabled());
    // The show steps are detached and closing asks nothing.
    mostra(f);
    EXPECT_FALSE(f->TimerAcesso().isActive());
    EXPECT_TRUE(f->FormClose());
    EXPECT_EQ(roteiro->mostrados().size(), 1); // only the failed creation
}

TEST_F(PrincipalTest, FailingStepLeavesTheStartButStillAppliesTheAccessRules)
{
    copiaBanco();
    TServicosFiscaisPrincipal fiscais;
    fiscais.ContarPendentes = []() -> TPendentesFiscais { throw EQVErro("contagem indisponível"); };
    TFormPrincipal::setServicosFiscais(fiscais);
    escreve("ComandosIni.qv", "echo rodou > saida.txt\r\n");
    roteiro->espera(Tipo::Aviso, "contagem indisponível");
    janela = std::make_unique<TFormPrincipal>();
    TFormPrincipal *f = janela.get();

    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(f->Passos().mid(f->Passos().indexOf("VerificaPendentes")),
              QStringList({"VerificaPendentes", "Falha", "Acesso"}));
    EXPECT_TRUE(f->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(arquivo("saida.txt")));
    EXPECT_EQ(f->findChild<QLabel *>("LabelTerminal")->text(), "Terminal:");
    // Acesso ran: logged out, the login is the one thing to do.
    EXPECT_TRUE(f->Item("ActionLogin")->isEnabled());
    EXPECT_FALSE(f->Item("MCadastros")->isEnabled());
    // The exception log got the entry.
    EXPECT_TRUE(le("Log_Erros.txt").contains("contagem indisponível"));
}

// A start-up that raises while the splash is up leaves no splash behind: not on
// the screen, not in FormSplash, not as the progress display.
TEST_F(PrincipalTest, SplashIsGoneWhenTheStartUpRaisesInsideIt)
{
    copiaBanco();
    int leituras = 0;
    TFormSplash::setRelogio([&leituras]() -> qint64 {
        if (++leituras >= 2) // the splash is on the screen by then
            throw EQVErro(QStringLiteral("relógio parado"));
        return 0;
    });
    roteiro->espera(Tipo::Aviso, "relógio parado");
    janela = std::make_unique<TFormPrincipal>();
    TFormSplash::setRelogio(nullptr);
    TFormPrincipal *f = janela.get();

    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(f->Passos().mid(f->Passos().indexOf("Splash")), QStringList({"Splash", "Falha", "Acesso"}));
    EXPECT_EQ(FormSplash, nullptr);
    ASSERT_NE(Base, nullptr);
    EXPECT_FALSE(bool(Base->OnProgressoBanco));
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFormSplash *>(w), nullptr) << "splash left: visible=" << w->isVisible();
}

TEST_F(PrincipalTest, PendingDocumentsWarnAndSkipTheMonthlySending)
{
    copiaBanco();
    TServicosFiscaisPrincipal fiscais;
    fiscais.ContarPendentes = [] {
        TPendentesFiscais p;
        p.NFC65 = 1;
        return p;
    };
    bool perguntouRelatorio = false;
    fiscais.ContarRelatorioXML = [&](int, const QDateTime &) {
        perguntouRelatorio = true;
        return false;
    };
    TFormPrincipal::setServicosFiscais(fiscais);
    roteiro->espera(Tipo::Aviso, "Existem documentos fiscais pendentes!\rSe não souber como proceder solicite o suporte o quanto antes!");
    janela = std::make_unique<TFormPrincipal>();
    TFormPrincipal *f = janela.get();

    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_FALSE(f->Passos().contains("EnviaXMLContabilidade"));
    EXPECT_FALSE(perguntouRelatorio);
    EXPECT_TRUE(abertos.isEmpty());
    auto *nfc = f->findChild<QLabel *>("LabelQTDNFC65Pendente");
    EXPECT_FALSE(nfc->isHidden());
    EXPECT_EQ(nfc->text(), "1 NFC Pendente");
    for (const char *nome : {"LabelQTDNFE55Pendente", "LabelQTDCTE57Pendente", "LabelQTDCTEOS67Pendente"})
        EXPECT_TRUE(f->findChild<QLabel *>(nome)->isHidden()) << nome;
}

// ---------------------------------------------------------------- shutdown

TEST_F(PrincipalTest, ClosingWithoutLoginMakesNoBackupAndRunsTheEndCommandsInOrder)
{
    copiaBanco();
    escreve("ComandosFim.qv", "echo fim >> saida.txt\r\n");
    TFormPrincipal *f = inicia();
    Config->setComandosFimTemp("echo temporario >> saida.txt");
    mostra(f);
    roteiro->espera(Tipo::Confirmacao, "Deseja sair do sistema?", true);
    EXPECT_TRUE(f->close());

    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(fbks(arquivo("bkp")).isEmpty());
    EXPECT_EQ(le("saida.txt"), QByteArray("fim\ntemporario\n"));
    EXPECT_FALSE(f->TimerAcesso().isActive());
    EXPECT_EQ(DataModulo, nullptr);
    EXPECT_EQ(Config, nullptr);
    EXPECT_EQ(Base, nullptr);
}

TEST_F(PrincipalTest, ClosingAfterALoginBacksUpEvenAfterLogout)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    mostra(f);
    loga(1);
    EXPECT_TRUE(f->UsuarioLogado());
    f->MLogoutClick();
    EXPECT_FALSE(f->UsuarioLogado());
    EXPECT_TRUE(f->BackupAoSair());

    roteiro->espera(Tipo::Confirmacao, "Deseja sair do sistema?", true);
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(roteiro->cumprido());
    const QStringList copias = fbks(arquivo("bkp"));
    ASSERT_EQ(copias.size(), 1);
    EXPECT_GT(QFileInfo(arquivo("bkp/" + copias.first())).size(), 0);
    EXPECT_TRUE(f->findChild<QLabel *>("PanelBackup")->isHidden());
    EXPECT_FALSE(QFileInfo::exists(arquivo("log_bkp.txt")));
    EXPECT_EQ(Base, nullptr);
}

// SIGTERM or SIGINT: the open screen goes back to its opener, then the window
// closes without asking, backs up (a user logged in) and releases the database.
TEST_F(PrincipalTest, TerminationSignalClosesInOrderWithoutAsking)
{
    copiaBanco();
    escreve("ComandosFim.qv", "echo fim >> saida.txt\r\n");
    TFormPrincipal *f = inicia();
    mostra(f);
    loga(1);
    ASSERT_TRUE(f->BackupAoSair());

    QDialog tela(f);
    tela.setModal(true);
    QTimer::singleShot(0, f, [f] { f->EncerraPorSinal(); });
    EXPECT_EQ(tela.exec(), QDialog::Rejected);
    QTest::qWait(0);
    for (int i = 0; i < 10 && f->isVisible(); ++i)
        QCoreApplication::processEvents();

    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(roteiro->mostrados().isEmpty()); // no question, no warning
    EXPECT_EQ(fbks(arquivo("bkp")).size(), 1);
    EXPECT_EQ(le("saida.txt"), QByteArray("fim\n"));
    EXPECT_EQ(DataModulo, nullptr);
    EXPECT_EQ(Config, nullptr);
    EXPECT_EQ(Base, nullptr);
}

TEST_F(PrincipalTest, AFailedLoginMakesNoBackup)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    loginAceito = false;
    f->ActionLoginExecute();
    EXPECT_FALSE(f->UsuarioLogado());
    EXPECT_FALSE(f->BackupAoSair());
    roteiro->espera(Tipo::Confirmacao, "Deseja sair do sistema?", true);
    EXPECT_TRUE(f->FormClose());
    EXPECT_TRUE(fbks(arquivo("bkp")).isEmpty());
}

TEST_F(PrincipalTest, AnsweringNoKeepsEverythingRunning)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    mostra(f);
    loga(1);
    roteiro->espera(Tipo::Confirmacao, "Deseja sair do sistema?", false);
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->TimerAcesso().isActive());
    EXPECT_NE(DataModulo, nullptr);
    EXPECT_NE(Config, nullptr);
    EXPECT_TRUE(fbks(arquivo("bkp")).isEmpty());
}

TEST_F(PrincipalTest, BackupWithLogClosesWithoutAskingAndWritesTheLog)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    mostra(f);
    f->Item("MBackupLog")->setEnabled(true);
    f->MBackupLogClick();
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(fbks(arquivo("bkp")).size(), 1);
    EXPECT_GT(le("log_bkp.txt").size(), 0);
    EXPECT_EQ(Config, nullptr);
}

} // namespace
