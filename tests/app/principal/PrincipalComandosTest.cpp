// Maintenance commands, pending documents and the monthly XML sending.
#include "AmbientePrincipal.h"

#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "platform/os/InstanciaUnica.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>

namespace {

using Tipo = Dialogos::Tipo;

// A day the previous month lacks falls back to that month's last day: 31 March gives 28 February,
// or 29 in 2024. January goes back into the year before, so 15 January 2026 gives 15 December
// 2025. The time of day is kept. The function is static, so no window or database is needed.
TEST(ReferenciaXML, IsTheSameDayOfThePreviousMonthClampedToItsEnd)
{
    const struct {
        QDate hoje;
        QDate referencia;
    } casos[] = {
        {QDate(2026, 3, 31), QDate(2026, 2, 28)},
        {QDate(2024, 3, 31), QDate(2024, 2, 29)},
        {QDate(2026, 5, 31), QDate(2026, 4, 30)},
        {QDate(2026, 1, 15), QDate(2025, 12, 15)},
        {QDate(2026, 7, 1), QDate(2026, 6, 1)},
    };
    for (const auto &c : casos) {
        const QDateTime r = TFormPrincipal::ReferenciaXML(QDateTime(c.hoje, QTime(10, 30)));
        EXPECT_EQ(r.date(), c.referencia) << c.hoje.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(r.time(), QTime(10, 30));
    }
}

TEST_F(PrincipalTest, PendingCountsComeFromTheDocumentTables)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    // Final statuses do not count; anything else does.
    for (const char *sql : {"INSERT INTO NF (MOD, SERIE, NNF, CSTAT) VALUES (65, 1, 1, 0)",
                            "INSERT INTO NF (MOD, SERIE, NNF, CSTAT) VALUES (65, 1, 2, 100)",
                            "INSERT INTO NF (MOD, SERIE, NNF, CSTAT) VALUES (55, 1, 1, 526)",
                            "INSERT INTO NF (MOD, SERIE, NNF, CSTAT) VALUES (55, 1, 2, 302)",
                            "INSERT INTO CTE (SERIE, NCT, CSTAT, CHAVE) VALUES (1, 1, 204, 'K1')",
                            "INSERT INTO CTE (SERIE, NCT, CSTAT, CHAVE) VALUES (1, 2, 999, 'K2')",
                            "INSERT INTO CTEOS (SERIE, NCT, CSTAT, CHAVE) VALUES (1, 1, 101, 'K3')",
                            // a new CT-e OS left without saving: a draft, not pending
                            "INSERT INTO CTEOS (SERIE, NCT, CSTAT) VALUES (1, 2, 0)",
                            // manifests: signed and waiting, closed, and a draft
                            "INSERT INTO MDF (SERIE, NMDF, CSTAT, CHAVE) VALUES (1, 1, 0, 'K4')",
                            "INSERT INTO MDF (SERIE, NMDF, CSTAT, CHAVE) VALUES (1, 2, 135, 'K5')",
                            "INSERT INTO MDF (SERIE, NMDF, CSTAT, CHAVE) VALUES (1, 3, 132, 'K6')",
                            "INSERT INTO MDF (SERIE, NMDF, CSTAT, CHAVE) VALUES (1, 4, 0, '')"})
        DataModulo->ExecutaSQL(QString::fromLatin1(sql));

    // The rows above leave one NFC (status 0), no NFE, two CTEs (204 and 999) and one MDF (status
    // 0 with a key). Status 0 alone is not enough for a CTEOS or an MDF: without a CHAVE the row
    // is a draft and is left out.
    EXPECT_TRUE(f->VerificaPendentes());
    auto label = [f](const char *nome) { return f->findChild<QLabel *>(nome); };
    EXPECT_EQ(label("LabelQTDNFC65Pendente")->text(), "1 NFC Pendente");
    EXPECT_FALSE(label("LabelQTDNFC65Pendente")->isHidden());
    // The text is kept up to date even at zero, in the plural, and the label is hidden instead of
    // emptied.
    EXPECT_EQ(label("LabelQTDNFE55Pendente")->text(), "0 NFEs Pendentes");
    EXPECT_TRUE(label("LabelQTDNFE55Pendente")->isHidden());
    EXPECT_EQ(label("LabelQTDCTE57Pendente")->text(), "2 CTEs Pendentes");
    EXPECT_FALSE(label("LabelQTDCTE57Pendente")->isHidden());
    EXPECT_TRUE(label("LabelQTDCTEOS67Pendente")->isHidden());
    EXPECT_EQ(label("LabelQTDMDF58Pendente")->text(), "1 MDF Pendente");
    EXPECT_FALSE(label("LabelQTDMDF58Pendente")->isHidden());

    // Clears the pending documents in two ways, by a final status and by removing the rows. With
    // nothing left in any of the tables the function returns false.
    DataModulo->ExecutaSQL("UPDATE NF SET CSTAT = 100");
    DataModulo->ExecutaSQL("DELETE FROM CTE");
    DataModulo->ExecutaSQL("UPDATE MDF SET CSTAT = 100");
    EXPECT_FALSE(f->VerificaPendentes());
    EXPECT_TRUE(label("LabelQTDNFC65Pendente")->isHidden());
    EXPECT_EQ(label("LabelQTDCTE57Pendente")->text(), "0 CTEs Pendentes");
    EXPECT_TRUE(label("LabelQTDMDF58Pendente")->isHidden());
}

// A module that issues documents counts the pending again once it is left: a
// document it left pending (a failed send) shows at once, not at the next start.
TEST_F(PrincipalTest, ModulesThatIssueDocumentsCountThePendingAgain)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    // ActionCTE and ActionMDF need their switches as well as the login, while ActionCaixa needs
    // the login alone. Acesso below applies both.
    Config->setAtivaCTE57(true);
    Config->setAtivaMDF58(true);
    loga(1);
    f->Acesso();
    const struct {
        const char *acao, *pendente, *rotulo;
    } casos[] = {
        {"ActionCaixa", "INSERT INTO NF (MOD, SERIE, NNF, CSTAT) VALUES (55, 1, 1, 0)", "LabelQTDNFE55Pendente"},
        {"ActionCTE", "INSERT INTO CTE (SERIE, NCT, CSTAT, CHAVE) VALUES (1, 1, 0, 'K1')", "LabelQTDCTE57Pendente"},
        {"ActionMDF", "INSERT INTO MDF (SERIE, NMDF, CSTAT, CHAVE) VALUES (1, 1, 0, 'K2')", "LabelQTDMDF58Pendente"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.acao);
        // A disabled action ignores trigger, so without this check the case would fail later with
        // a misleading label error.
        ASSERT_TRUE(f->Item(c.acao)->isEnabled());
        DataModulo->ExecutaSQL(QString::fromLatin1(c.pendente));
        // The products screen issues no documents. Opening it after the insert shows that neither
        // the new row nor just any screen brings the label up, so the recount must come from the
        // module opened next.
        f->Item("ActionProdutos")->trigger();
        EXPECT_TRUE(f->findChild<QLabel *>(c.rotulo)->isHidden());
        f->Item(c.acao)->trigger();
        EXPECT_FALSE(f->findChild<QLabel *>(c.rotulo)->isHidden());
    }
}

// The field abertos holds the expected openings; the fixture's own abertos holds those recorded
// during the run.
struct CasoXML {
    const char *nome;
    int contabilidade;
    bool internet;
    QList<int> jaRegistrados;      // models whose month already has its record
    QStringList abertos;           // screens opened, in order
    QList<int> enviados;           // models reported to the maker
    // Has a default so that cases in which no screen records anything can leave it out.
    QList<int> gravadosPelaTela = {}; // models whose screen records the month when opened
};

class EnvioXMLTest : public PrincipalTest, public ::testing::WithParamInterface<CasoXML>
{
};

// Drives the monthly sending with both fiscal services replaced, then compares the screens opened
// and the models reported with the case. The services capture locals by reference, so they are
// valid only while this test runs.
TEST_P(EnvioXMLTest, OpensTheScreensOfTheModelsNotYetHandled)
{
    const CasoXML &c = GetParam();
    copiaBanco();
    TFormPrincipal *f = inicia();
    Config->setID_Contabilidade(c.contabilidade);
    Config->setPossuiInternet(c.internet);

    QList<int> registrados = c.jaRegistrados;
    QList<int> enviados;
    QList<QDateTime> referencias;
    TServicosFiscaisPrincipal s;
    // The model a recorded opening was for.
    auto modeloDe = [](const QPair<QString, QVariantMap> &a) {
        // Models 55 and 65 share one screen and differ only in whether the parameter is present.
        // An unknown screen gives 0, which matches no model.
        if (a.first == "TFormNF")
            return a.second.contains("RadioGroupModelo") ? 65 : 55;
        return a.first == "TFormCTE" ? 57 : a.first == "TFormCTEOS" ? 67 : 0;
    };
    // Answers whether the month of a model has its record. The answer can change during the run:
    // it becomes true once that model's screen has been opened, if the case says the screen
    // records the month.
    s.ContarRelatorioXML = [&](int modelo, const QDateTime &ref) {
        referencias << ref;
        if (registrados.contains(modelo))
            return true;
        for (const auto &a : abertos)
            if (modeloDe(a) == modelo && c.gravadosPelaTela.contains(modelo))
                return true;
        return false;
    };
    s.EnviarRelatorioXML = [&](int modelo) { enviados << modelo; };
    TFormPrincipal::setServicosFiscais(s);
    // The notes screen records the month when it runs unattended.
    abertos.clear();
    f->EnviaXMLContabilidade();

    QStringList nomes;
    for (const auto &a : abertos) {
        nomes << a.first;
        // This flag is what makes a screen run unattended, so no opening may lack it.
        EXPECT_TRUE(a.second.value("ApurarXML").toBool());
    }
    EXPECT_EQ(nomes, c.abertos);
    EXPECT_EQ(enviados, c.enviados);
    // When both notes screens open, model 55 comes first without the parameter and model 65 second
    // with value 1. Cases that open only one of them skip this check.
    if (nomes.size() >= 2 && nomes.at(0) == "TFormNF" && nomes.at(1) == "TFormNF") {
        EXPECT_FALSE(abertos.at(0).second.contains("RadioGroupModelo"));
        EXPECT_EQ(abertos.at(1).second.value("RadioGroupModelo").toInt(), 1);
    }
    // The services must be asked about the previous month and not the current one.
    for (const QDateTime &r : referencias)
        EXPECT_EQ(r.date(), QDate::currentDate().addMonths(-1));
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
}

// In TelaQueNaoGravaNaoEnvia the screens record 65 and 57. Only 65 is reported: 55 was opened but
// left no record, and 57 is not a notes model. In SoANFCeGrava, 55 already had its record, so it
// is neither opened nor reported again.
INSTANTIATE_TEST_SUITE_P(
    Meses, EnvioXMLTest,
    ::testing::Values(CasoXML{"NadaRegistrado", 1, true, {}, {"TFormNF", "TFormNF", "TFormCTE", "TFormCTEOS"}, {}},
                      CasoXML{"CTEJaFeito", 1, true, {57}, {"TFormNF", "TFormNF", "TFormCTEOS"}, {}},
                      CasoXML{"TudoFeito", 1, true, {55, 65, 57, 67}, {}, {}},
                      CasoXML{"Contabilidade5", 5, true, {}, {}, {}},
                      CasoXML{"SemInternet", 1, false, {}, {}, {}},
                      // Only the notes' months are reported to the maker.
                      CasoXML{"TelasGravamOMes", 1, true, {}, {"TFormNF", "TFormNF", "TFormCTE", "TFormCTEOS"},
                              {55, 65}, {55, 65, 57, 67}},
                      CasoXML{"SoANFCeGrava", 1, true, {55}, {"TFormNF", "TFormCTE", "TFormCTEOS"}, {65}, {65}},
                      CasoXML{"TelaQueNaoGravaNaoEnvia", 1, true, {}, {"TFormNF", "TFormNF", "TFormCTE", "TFormCTEOS"},
                              {65}, {65, 57}}),
    [](const ::testing::TestParamInfo<CasoXML> &i) { return std::string(i.param.nome); });

// Only the sending is replaced here. The record is looked up in the RELATORIO_XML table, so this
// covers the real query that EnvioXMLTest replaces.
TEST_F(PrincipalTest, MonthlyReportIsSentOnceTheScreenRecordedTheMonth)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    Config->setID_Contabilidade(1);
    Config->setPossuiInternet(true);
    QList<int> enviados;
    TServicosFiscaisPrincipal s;
    s.EnviarRelatorioXML = [&](int modelo) { enviados << modelo; };
    TFormPrincipal::setServicosFiscais(s);
    // The notes screen stands in for itself: run unattended, it records the
    // month of the model it was opened for (only model 55 here).
    int notas = 0;
    // Replaces the notes screen for this test. The row is dated one month back because that is the
    // period the sending looks for.
    TRegistroFormularios::registra("TFormNF", [&notas](QWidget *, const QVariantMap &p) {
        ++notas;
        if (!p.contains("RadioGroupModelo"))
            DataModulo->ExecutaSQL("INSERT INTO RELATORIO_XML (PERIODO, MODELO) VALUES (:P, 55)",
                                   {{"P", Valor(QDate::currentDate().addMonths(-1))}});
    });
    // Both notes screens run, but only model 55 leaves a record, so only 55 is reported.
    f->EnviaXMLContabilidade();
    EXPECT_EQ(notas, 2);
    EXPECT_EQ(enviados, QList<int>({55}));
    // Next start: model 55 is done and its screen is not opened again.
    notas = 0;
    f->EnviaXMLContabilidade();
    // Model 65 still has no record, so its screen opens again, while the list of reports stays as
    // it was.
    EXPECT_EQ(notas, 1);
    EXPECT_EQ(enviados, QList<int>({55}));
}

TEST_F(PrincipalTest, RecomputingIndexStatisticsWalksEveryIndex)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    const int indices = conta("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME LIKE 'IDX_%'");
    // Guards against an empty match, with which the comparisons below would prove nothing.
    ASSERT_GT(indices, 10);
    auto *barra = f->findChild<QProgressBar *>("ProgressBarStatus");
    int maiorPosicao = 0;
    // The bar is back at 0 when the handler returns, so its highest position has to be caught from
    // the signal while it works.
    QObject::connect(barra, &QProgressBar::valueChanged, [&](int v) { maiorPosicao = qMax(maiorPosicao, v); });
    f->MRecalcularIndicesClick();
    EXPECT_EQ(barra->maximum(), indices);
    EXPECT_EQ(maiorPosicao, indices);
    EXPECT_EQ(barra->value(), 0);
    EXPECT_EQ(f->findChild<QLabel *>("LabelStatus")->text(), "Último recurso acessado \"Recalcular Índices\"");
}

TEST_F(PrincipalTest, RestoreCancelledStillSetsTheStatusLine)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    // Refusing the first dialog must end the restore: no save dialog is queued, and none may be
    // asked for.
    roteiro->espera(Tipo::AbrirArquivo, "Selecione um arquivo de Backup!", false);
    f->MRestaurarBackupClick();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(f->findChild<QLabel *>("LabelStatus")->text(), "Último recurso acessado \"Restaurar Backup\"");
}

TEST_F(PrincipalTest, RestoreWritesTheChosenDatabase)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    // The window is shown so that close() runs the normal way out, which asks for confirmation and
    // leaves the backup in bkp.
    mostra(f);
    // A backup to restore, made the program's way.
    loga(1);
    roteiro->espera(Tipo::Confirmacao, "Deseja sair do sistema?", true);
    ASSERT_TRUE(f->close());
    const QStringList copias = QDir(arquivo("bkp")).entryList({"*.fbk"});
    ASSERT_EQ(copias.size(), 1);
    // Destroys the first window before a second one starts; f must not be used after this.
    janela.reset();

    TFormPrincipal *g = inicia();
    // The two file dialogs are queued in the order in which the handler asks, the source first and
    // then the target.
    roteiro->espera(Tipo::AbrirArquivo, "Selecione um arquivo de Backup!", true, arquivo("bkp/" + copias.first()));
    roteiro->espera(Tipo::SalvarArquivo, "Selecione o nome e local do novo arquivo!", true, arquivo("restaurado.fdb"));
    // Accepts the notices of the restore without fixing their text, so the check is on the file
    // produced.
    roteiro->aceitaAvisos();
    g->MRestaurarBackupClick();
    EXPECT_GT(QFileInfo(arquivo("restaurado.fdb")).size(), 0);
}

TEST_F(PrincipalTest, RemoteSupportWarnsWhenTheProgramIsMissing)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    // The missing program is reported by a warning, and the status line is still set afterwards.
    roteiro->espera(Tipo::Aviso, "RustDesk não encontrado!");
    f->MSuporteRemotoClick();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(f->findChild<QLabel *>("LabelStatus")->text(), "Último recurso acessado \"Suporte Remoto\"");
}

TEST_F(PrincipalTest, SqlConsoleOpensTheConsoleScreen)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    f->MSQLClick();
    // Nobody logged in here, so the console is the first opening recorded.
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos.at(0).first, "TFormSQL");
    EXPECT_EQ(f->findChild<QLabel *>("LabelStatus")->text(), "Último recurso acessado \"SQL\"");
}

TEST_F(PrincipalTest, DatabaseCheckWritesItsLogAndTheNextAccessReconnects)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    f->MVerificaDBClick();
    EXPECT_TRUE(QFileInfo::exists(arquivo("log_gfix.txt")));
    // The check leaves the database disconnected. This has to be asked before conta below, whose
    // query opens the connection again.
    EXPECT_FALSE(DataModulo->Conexao().conectado());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM UFS"), 27);
}

TEST_F(PrincipalTest, RestartLetsGoOfTheNameAndTheDatabase)
{
    copiaBanco();
    QTemporaryDir travas;
    os::InstanciaUnica instancia("Trovex", travas.path());
    ASSERT_TRUE(instancia.trava());
    // The window is given only a pointer to a local object, so it is set back to null below,
    // before the object goes away.
    TFormPrincipal::setInstanciaUnica(&instancia);
    TFormPrincipal *f = inicia();
    mostra(f);
    int inicios = 0;
    bool nomeLivre = false;
    // Takes the place of starting a new process. At that moment it tries to lock the same name in
    // the same folder, which works only if the window has already let it go, and frees it again so
    // nothing stays held.
    TFormPrincipal::setReinicio([&] {
        ++inicios;
        os::InstanciaUnica nova("Trovex", travas.path());
        nomeLivre = nova.trava();
        nova.libera();
        return true;
    });
    f->MReiniciarClick();
    TFormPrincipal::setInstanciaUnica(nullptr);
    EXPECT_EQ(inicios, 1);
    EXPECT_TRUE(nomeLivre);
    EXPECT_FALSE(DataModulo->Conexao().conectado());
    // The access timer must be stopped as well as the connection closed, so that no later tick
    // touches the database while the new instance starts.
    EXPECT_FALSE(f->TimerAcesso().isActive());
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
}

} // namespace
