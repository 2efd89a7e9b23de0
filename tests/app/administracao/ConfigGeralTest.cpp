/*
 * Drives the general settings screen through its real widgets and checks what it leaves in the
 * CONFIG table, in Config.ini, in the change log and in the config object. A typical test puts
 * known values in config, queues the dialogs it expects in a RoteiroDialogos, opens the screen
 * with abre, types and clicks by object name, and closes it with fecha, which is when most
 * settings are saved. Expected dialogs must be queued before the click or close that raises them.
 * The issuer, the privileges file and the administrator code are handled by buttons instead,
 * without closing. The stored values are then read back past the screen, from the database or the
 * file, so a value that only looks right on the form does not pass.
 */
#include "app/UnitConfigGeral.h"

#include "Administracao.h"
#include "app/QVBase.h"
#include "database/QVDB.h"
#include "peers/ApiFalsa.h"
#include "peers/TlsLocal.h"
#include "platform/core/IniFile.h"
#include "platform/crypt/QVCrypt.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Owns the one screen under test and the steps to open, close and query it. A test may open the
// screen several times; what carries over between openings is what config, the database and
// Config.ini hold, not the widgets.
class TelaConfigGeralTest : public AdministracaoTest
{
protected:
    // The form goes first because it works on the config and database objects of the base fixture.
    // The administrator check is static, so it outlives a test: one test installs a lambda that
    // captures its own fixture, which would dangle in the next test if it were not cleared here.
    void TearDown() override
    {
        form.reset();
        TFormConfigGeral::setVerificaCodigoADM({});
        AdministracaoTest::TearDown();
    }

    // Builds a new form on each call, so the widgets are filled again from the stored settings.
    // The assertion leaves only this helper when activation fails; the calling test goes on, with
    // form still set.
    void abre()
    {
        form = std::make_unique<TFormConfigGeral>();
        ASSERT_TRUE(Telas::ativa(form.get()));
    }

    // Closes as the close box does; true when the screen went away.
    bool fecha()
    {
        // Closing runs the screen's own saving, which may refuse: a number that does not convert
        // keeps the form visible. So the outcome is read from the visibility.
        form->close();
        // Must be read before the reset below, which destroys the form. On a refusal the form is
        // kept, so a test can correct the value and call fecha again on the same screen.
        const bool fechou = !form->isVisible();
        if (fechou)
            form.reset();
        // A connection type chosen on the screen points the database object at its
        // server; these tests keep working on the embedded file.
        dm->setHost(QString());
        return fechou;
    }

    // Shorthands for the open screen; they need a form, so they cannot be used after a successful
    // fecha or a form.reset() until abre runs again.
    QLineEdit *e(const char *nome) { return ache<QLineEdit>(form.get(), nome); }
    QCheckBox *c(const char *nome) { return ache<QCheckBox>(form.get(), nome); }

    // Counts by the start of the identification text, so rows logged for other settings do not
    // disturb the number. The full text is compared in the test that reads the rows.
    int linhasLog30Dias()
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE IDENTIFICACAO STARTING WITH "
                                    "'ALTERAÇÃO DA PERMISSÃO DE VENDAS'"));
    }

    // States and only a few municipalities, for the issuer's address.
    void criaMunicipios()
    {
        // The states come before the municipalities, as the issuer's address is chosen in that
        // order: state first, then a municipality of that state.
        dm->CriaUFs();
        // The table is created only when the schema lacks it, with just the three columns filled
        // below.
        if (!dm->ExisteTabela(QStringLiteral("MUNICIPIOS")))
            dm->ExecutaSQL(QStringLiteral("CREATE TABLE MUNICIPIOS(CODIGO INTEGER NOT NULL PRIMARY KEY, "
                                          "NOME VARCHAR(50), UF VARCHAR(2))"));
        // Emptied first so that the number of municipalities per state is known: two for PR and
        // one for SP after the inserts.
        dm->ExecutaSQL(QStringLiteral("DELETE FROM MUNICIPIOS"));
        const std::pair<int, const char *> municipios[] = {{4106902, "CURITIBA"}, {4113700, "LONDRINA"}};
        for (const auto &[codigo, nome] : municipios)
            dm->ExecutaSQL(QStringLiteral("UPDATE OR INSERT INTO MUNICIPIOS (CODIGO, NOME, UF) VALUES (:C, :N, 'PR') "
                                          "MATCHING (CODIGO)"),
                           {{QStringLiteral("C"), codigo}, {QStringLiteral("N"), QString::fromLatin1(nome)}});
        // The row of another state shows that the municipality list is filtered: with PR chosen
        // the list must count 2, and an unfiltered one would count 3.
        dm->ExecutaSQL(QStringLiteral("UPDATE OR INSERT INTO MUNICIPIOS (CODIGO, NOME, UF) VALUES (3550308, "
                                      "'SAO PAULO', 'SP') MATCHING (CODIGO)"));
    }

    // Null while no screen is open. Its destruction stands for leaving the screen without the
    // close steps, so nothing is saved by form.reset() in the tests that use it to start over.
    std::unique_ptr<TFormConfigGeral> form;
};

// The screen fits a screen lower than its contents (a 1366x768 notebook, here
// the test screen): the settings scroll, every group still there.
TEST_F(TelaConfigGeralTest, FitsTheScreenAndScrollsWhatDoesNotFit)
{
    abre();
    // The available area leaves out task bars and the like, and frameGeometry includes the window
    // frame, so the whole window is compared with the space really left for it.
    const QRect livre = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(form->frameGeometry().height(), livre.height());
    EXPECT_LE(form->frameGeometry().width(), livre.width());
    auto *rolagem = ache<QScrollArea>(form.get(), "ScrollAreaConfigGeral");
    ASSERT_NE(rolagem, nullptr);
    // Being a descendant of the scrolled widget is what makes a group reachable; a group placed
    // beside the scroll area would be found by name and still be cut off.
    for (const char *g : {"GroupBoxDiversos", "GroupBoxEmissor", "GroupBoxFiscal", "GroupBoxServidor"})
        EXPECT_TRUE(rolagem->widget()->isAncestorOf(ache<QGroupBox>(form.get(), g))) << g;
    // What does not fit is reached by scrolling.
    if (rolagem->widget()->height() > rolagem->viewport()->height()) {
        // Checked only when the contents are taller than the viewport: on a tall screen there is
        // nothing to scroll and a maximum of 0 is right.
        EXPECT_GT(rolagem->verticalScrollBar()->maximum(), 0);
    }
}

TEST_F(TelaConfigGeralTest, OpeningAndClosingChangesNothingStored)
{
    // An installed server with a database folder, server and terminal of its own,
    // and the 30-day rule on: none of it may be rewritten by just looking.
    config->setTipoConexao(tcWindowsLocalInstalado);
    // Setting an installed-server type can point the database object at that server. The host is
    // cleared at once so that the following settings still go to the embedded file.
    dm->setHost(QString());
    config->setIP_Servidor_Banco(QStringLiteral("servidor.local"));
    config->setLocalBanco(QStringLiteral("/dados/empresa.fdb"));
    config->setNCaixa(3);
    config->setBloquearVendas30DiasAtrazo(true);
    config->setMargemLucro(Currency::parse(QStringLiteral("12,5")));
    // The three snapshots are taken after the setters above, which write themselves; taken earlier
    // they would differ even if the screen wrote nothing.
    const QString configAntes = dumpConfig();
    const QByteArray iniAntes = arquivo(QStringLiteral("Config.ini"));
    const int logAntes = conta(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES"));

    RoteiroDialogos roteiro;
    abre();
    EXPECT_EQ(e("EditIPServidor")->text(), QStringLiteral("servidor.local"));
    EXPECT_EQ(e("EditNCaixa")->text(), QStringLiteral("3"));
    EXPECT_EQ(e("EditLocalBanco")->text(), QStringLiteral("/dados/empresa.fdb"));
    // The margin is shown with two decimals, so the stored 12,5 reads 12,50. The text in the box
    // thus differs from what was set, and saving must not take that for a change.
    EXPECT_EQ(e("EditMargemLucro")->text(), QStringLiteral("12,50"));
    EXPECT_TRUE(c("CheckBoxBloquerarVendas30DiasAtrazo")->isChecked());
    EXPECT_TRUE(ache<QRadioButton>(form.get(), "RadioGroupTipoConexao_1")->isChecked());
    EXPECT_EQ(form->TipoConexaoSelecionado(), 1);
    ASSERT_TRUE(fecha());

    EXPECT_EQ(dumpConfig(), configAntes);
    EXPECT_EQ(arquivo(QStringLiteral("Config.ini")), iniAntes);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES")), logAntes);
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
}

TEST_F(TelaConfigGeralTest, AScreenNeverFilledSavesNothingWhenClosed)
{
    const QString configAntes = dumpConfig();
    const QByteArray iniAntes = arquivo(QStringLiteral("Config.ini"));
    RoteiroDialogos roteiro;
    // Built directly instead of through abre, so the step that activates and fills the screen
    // never runs. Saving on close would then overwrite the settings with blanks.
    TFormConfigGeral f; // its controls still empty
    f.done(QDialog::Rejected);
    EXPECT_EQ(dumpConfig(), configAntes);
    EXPECT_EQ(arquivo(QStringLiteral("Config.ini")), iniAntes);
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
}

TEST_F(TelaConfigGeralTest, PickingAConnectionTypeProposesItsSettings)
{
    config->setHostBancoOnline(QStringLiteral("banco.exemplo.com"));
    // The program folder: where Config.ini and a relative database path live,
    // never the folder of the test's executable.
    const QString bancoInstalado = QDir(pasta.path()).filePath(QStringLiteral("DB.FDB"));
    // Guards the test itself: if both folders were the same, a path built on the executable's
    // folder would pass for one built on the program folder.
    ASSERT_NE(QDir(pasta.path()).absolutePath(), QDir(TQVBase::PastaSistema()).absolutePath());
    // Each row gives the terminal stored beforehand, the type picked and the proposals expected. A
    // network terminal may not be number 1: a stored 1 becomes 2, while a stored 5 stays 5. The
    // installed server goes the other way and turns a stored 4 into 1.
    const struct {
        const char *nome;
        int terminalGuardado;
        int tipo;
        const char *ip;
        const char *terminal;
        bool backupOnline;
        QString localBanco;
        const char *localBackup;
    } casos[] = {
        {"instalado", 4, 1, "localhost", "1", true, bancoInstalado, ".\\bkp"},
        {"redeTerminal1", 1, 2, "", "2", false, ".\\db.fdb", ".\\bkp"},
        {"redeTerminal5", 5, 2, "", "5", false, ".\\db.fdb", ".\\bkp"},
        {"online", 1, 3, "banco.exemplo.com", "1", false, ".\\db.fdb", ""},
    };
    for (const auto &cs : casos) {
        SCOPED_TRACE(cs.nome);
        // Each round starts again from the embedded type and the same paths, because closing the
        // screen in the round before stored that round's proposals.
        config->setTipoConexao(tcWindowsLocalEmbarcado);
        config->setIP_Servidor_Banco(QString());
        config->setLocalBanco(QStringLiteral(".\\db.fdb"));
        config->setLocalBackup(QStringLiteral(".\\bkp"));
        config->setBackupOnLine(true);
        config->setNCaixa(cs.terminalGuardado);
        dm->setHost(QString());
        RoteiroDialogos roteiro;
        abre();
        // The radio buttons are named by the number of the type, so type 2 is
        // RadioGroupTipoConexao_2. The same number is converted by IntParaTipoConexao and written
        // to Config.ini further down.
        ache<QRadioButton>(form.get(), QStringLiteral("RadioGroupTipoConexao_%1").arg(cs.tipo).toLatin1().constData())
            ->click();
        // These boxes are read before closing: the proposals appear as soon as the type is picked.
        // The checks after fecha then show that the same values were stored.
        EXPECT_EQ(e("EditIPServidor")->text(), QString::fromLatin1(cs.ip));
        EXPECT_EQ(e("EditNCaixa")->text(), QString::fromLatin1(cs.terminal));
        EXPECT_EQ(c("CheckBoxBackupOnline")->isChecked(), cs.backupOnline);
        EXPECT_EQ(e("EditLocalBanco")->text(), cs.localBanco);
        EXPECT_EQ(e("EditLocalBackup")->text(), QString::fromLatin1(cs.localBackup));
        ASSERT_TRUE(fecha());
        EXPECT_EQ(config->TipoConexao(), TQVBase::IntParaTipoConexao(cs.tipo));
        EXPECT_EQ(config->IP_Servidor_Banco(), QString::fromLatin1(cs.ip));
        EXPECT_EQ(config->NCaixa(), QString::fromLatin1(cs.terminal).toInt());
        EXPECT_EQ(config->BackupOnLine(), cs.backupOnline);
        EXPECT_EQ(config->LocalBanco(), cs.localBanco);
        // Opened after the close, so it reads the file as saved. The defaults -1 and "?" match no
        // row of the table, so a missing key fails instead of passing by chance.
        const IniFile ini(pasta.filePath(QStringLiteral("Config.ini")));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("CONFIGS"), QStringLiteral("TIPO CONEXAO"), -1), cs.tipo);
        EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGS"), QStringLiteral("LOCAL BACKUP"), QStringLiteral("?")),
                  QString::fromLatin1(cs.localBackup));
        EXPECT_TRUE(roteiro.mostrados().isEmpty());
    }
}

TEST_F(TelaConfigGeralTest, CloseSavesTheConnectionTypeLastAndTheSecondNcmBoxWins)
{
    // Both values are tried so that the result cannot come from a value that was already stored.
    for (const bool segundo : {false, true}) {
        SCOPED_TRACE(segundo);
        config->setTipoConexao(tcWindowsLocalEmbarcado);
        config->setNCaixa(1);
        dm->setHost(QString());
        RoteiroDialogos roteiro;
        abre();
        ache<QRadioButton>(form.get(), "RadioGroupTipoConexao_2")->click();
        // The operator puts terminal 1 back: the type, saved after the terminal,
        // applies its own default over it.
        digita(form.get(), "EditNCaixa", QStringLiteral("1"));
        // The two boxes are set to opposite states, the first to !segundo and the second to
        // segundo, whatever they showed on opening. Both save the same setting, so the stored
        // value tells which of them was written last.
        if (c("CheckBoxPegaUltimoNCMNFItens")->isChecked() == segundo)
            clica(form.get(), "CheckBoxPegaUltimoNCMNFItens");
        if (c("CheckBoxPegarUltimoNCMNFItens")->isChecked() != segundo)
            clica(form.get(), "CheckBoxPegarUltimoNCMNFItens");
        ASSERT_TRUE(fecha());
        // Picking type 2 proposes terminal 2, the operator types 1, and saving stores 1 before the
        // type turns it into 2 again. Saving the type first would leave 1 here.
        EXPECT_EQ(config->NCaixa(), 2);
        EXPECT_EQ(config->PegaUltimoNCM_NF_Itens(), segundo);
        EXPECT_EQ(valorConfig(QStringLiteral("PEGA_ULTIMO_NCM_NF_ITENS")),
                  segundo ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }
}

TEST_F(TelaConfigGeralTest, ThirtyDaySwitchLogsEachChangeOfTheOperator)
{
    // Starting from on fixes the order of the log: the first click goes from TRUE to FALSE, the
    // second back to TRUE. The count of 0 below also shows that neither this setter nor opening
    // the screen logs a line.
    config->setBloquearVendas30DiasAtrazo(true);
    RoteiroDialogos roteiro;
    abre();
    EXPECT_EQ(linhasLog30Dias(), 0);
    clica(form.get(), "CheckBoxBloquerarVendas30DiasAtrazo");
    clica(form.get(), "CheckBoxBloquerarVendas30DiasAtrazo");
    // Counted while the screen is still open: the log line is written at the click, not on
    // closing. Two clicks that end where they began still leave two lines.
    ASSERT_EQ(linhasLog30Dias(), 2);
    TFbQuery &q = dm->QueryAux();
    q.fecha();
    q.setSQL(QStringLiteral("SELECT IDENTIFICACAO, TABELA, CAMPO, VAL_ANTIGO, VAL_NOVO FROM RELATORIO_ALTERACOES "
                            "ORDER BY ID"));
    q.abre();
    // The query lists the whole log by ID, so going to the last row and one back lands on the
    // older of the two newest changes, whatever was logged before them.
    q.ultimo();
    q.anterior();
    EXPECT_EQ(q.campo(QStringLiteral("IDENTIFICACAO")).asString(),
              QStringLiteral("ALTERAÇÃO DA PERMISSÃO DE VENDAS A CLIENTES COM MAIS DE 30 DIAS DE ATRAZO"));
    EXPECT_EQ(q.campo(QStringLiteral("TABELA")).asString(), QStringLiteral("CONFIG"));
    EXPECT_EQ(q.campo(QStringLiteral("CAMPO")).asString(), QStringLiteral("VALOR"));
    EXPECT_EQ(q.campo(QStringLiteral("VAL_ANTIGO")).asString(), QStringLiteral("TRUE"));
    EXPECT_EQ(q.campo(QStringLiteral("VAL_NOVO")).asString(), QStringLiteral("FALSE"));
    q.proximo();
    EXPECT_EQ(q.campo(QStringLiteral("VAL_ANTIGO")).asString(), QStringLiteral("FALSE"));
    EXPECT_EQ(q.campo(QStringLiteral("VAL_NOVO")).asString(), QStringLiteral("TRUE"));
    q.fecha();
    // Ends the transaction the reading query ran in, as dumpConfig does after its own reading.
    dm->Transacao().commit();
}

TEST_F(TelaConfigGeralTest, TheTwoEmissionDefaultsExcludeEachOther)
{
    RoteiroDialogos roteiro;
    abre();
    auto *p65 = c("CheckBoxManterPadraoEmissao65");
    auto *sem = c("CheckBoxManterPadraoSemEmissao");
    EXPECT_FALSE(sem->isChecked());
    // This click must tick the box, so the test relies on it opening unticked, like the other one.
    // From here each tick has to clear the opposite box.
    clica(form.get(), "CheckBoxManterPadraoEmissao65");
    EXPECT_TRUE(p65->isChecked());
    clica(form.get(), "CheckBoxManterPadraoSemEmissao");
    EXPECT_TRUE(sem->isChecked());
    EXPECT_FALSE(p65->isChecked());
    clica(form.get(), "CheckBoxManterPadraoEmissao65");
    EXPECT_TRUE(p65->isChecked());
    EXPECT_FALSE(sem->isChecked());
    // Unticking one leaves the other as it is.
    clica(form.get(), "CheckBoxManterPadraoEmissao65");
    EXPECT_FALSE(p65->isChecked());
    EXPECT_FALSE(sem->isChecked());
}

TEST_F(TelaConfigGeralTest, ADocumentNumberIsSavedOnlyWhenTheOperatorChangedIt)
{
    config->setNumeroNotaFiscal55(10);
    config->setNumeroNotaFiscal65(20);
    RoteiroDialogos roteiro;
    abre();
    EXPECT_EQ(e("EditNumNFE")->text(), QStringLiteral("10"));
    // Another terminal issues two NF-e while the screen is open.
    dm->GravaConfig(QStringLiteral("NF_NUMERO_55"), QStringLiteral("12"));
    // Only the NFC-e number is edited. The NF-e box still shows 10, and writing it back would undo
    // the other terminal's 12 and cause numbers to be issued again.
    digita(form.get(), "EditNumNFC", QStringLiteral("50"));
    ASSERT_TRUE(fecha());
    EXPECT_EQ(valorConfig(QStringLiteral("NF_NUMERO_55")), QStringLiteral("12"));
    EXPECT_EQ(valorConfig(QStringLiteral("NF_NUMERO_65")), QStringLiteral("50"));
}

TEST_F(TelaConfigGeralTest, ANumberThatDoesNotConvertKeepsTheScreenOpenAndSavesNothing)
{
    // The switch is compared with its starting value rather than a fixed one, so the test holds
    // whichever default the setting has.
    const bool etiquetas = config->GeraEtiquetaAuto();
    RoteiroDialogos roteiro;
    abre();
    clica(form.get(), "CheckBoxGerarEtiquetasAuto");
    // Emptied from code, so the box holds a text with no number in it when the screen is closed.
    e("EditNumMDF")->setText(QString());
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Núm MDF (58)"));
    EXPECT_FALSE(fecha());
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_TRUE(form->isVisible());
    // Read from the table, not from config, to show that the switch clicked before the failure was
    // not written either: the numbers must be checked before the first value is saved. The case is
    // evened out because only the truth value matters.
    EXPECT_EQ(valorConfig(QStringLiteral("GERA_ETIQUETA_AUTO")).toUpper() == QLatin1String("TRUE"), etiquetas);
    e("EditNumMDF")->setText(QStringLiteral("7"));
    // The same form closes once the number is corrected, and the earlier click on the label switch
    // is saved with it, so the refusal did not lose the operator's other changes.
    ASSERT_TRUE(fecha());
    EXPECT_EQ(config->GeraEtiquetaAuto(), !etiquetas);
    EXPECT_EQ(valorConfig(QStringLiteral("MDF_NUMERO")), QStringLiteral("7"));
}

TEST_F(TelaConfigGeralTest, ExportFolderIsSavedOnlyWhenItExists)
{
    RoteiroDialogos roteiro;
    abre();
    digita(form.get(), "EditLocalExportNFsAuto", pasta.filePath(QStringLiteral("nao_existe")));
    // A folder that does not exist neither blocks the close nor raises a dialog; the setting just
    // keeps its former value.
    ASSERT_TRUE(fecha());
    EXPECT_TRUE(config->LocalExportNFAuto().isEmpty());
    QDir(pasta.path()).mkdir(QStringLiteral("Exportar"));
    abre();
    digita(form.get(), "EditLocalExportNFsAuto", pasta.filePath(QStringLiteral("Exportar")));
    ASSERT_TRUE(fecha());
    EXPECT_EQ(config->LocalExportNFAuto(), pasta.filePath(QStringLiteral("Exportar")));
}

TEST_F(TelaConfigGeralTest, IssuerIsSavedByItsButtonInAdministratorModeOnly)
{
    criaMunicipios();
    // A known tax regime is stored first, so that saving with none selected can be told from
    // saving some default.
    config->setCRT_Emissor(3);
    RoteiroDialogos roteiro;
    abre();
    EXPECT_FALSE(ache<QGroupBox>(form.get(), "GroupBoxEmissor")->isEnabled());
    EXPECT_FALSE(ache<QGroupBox>(form.get(), "GroupBoxServidor")->isEnabled());
    // The form is discarded and built anew after the mode is switched, as the checks are about the
    // state in which it opens.
    form.reset();

    config->setADM(true);
    abre();
    EXPECT_TRUE(ache<QGroupBox>(form.get(), "GroupBoxEmissor")->isEnabled());
    EXPECT_FALSE(ache<QPushButton>(form.get(), "btnLoginADM")->isEnabled());
    digita(form.get(), "EditCNPJ", QStringLiteral("11222333000181"));
    digita(form.get(), "EditRazao", QStringLiteral("Mercado Exemplo Ltda"));
    // The number is left empty, and moving the focus to the next box is what turns it into S/N;
    // the text would still be empty without that step.
    digita(form.get(), "EditNumero", QString());
    e("EditBairro")->setFocus();
    EXPECT_EQ(e("EditNumero")->text(), QStringLiteral("S/N"));
    digita(form.get(), "EditCEP", QStringLiteral("86010000"));
    auto *uf = ache<QComboBox>(form.get(), "ComboBoxUF");
    // Choosing an item from code is not the same as the operator leaving the box, so the exit step
    // is called by hand. It fills the municipality list, which must be there before LONDRINA is
    // looked up in it.
    uf->setCurrentIndex(uf->findText(QStringLiteral("PR")));
    form->ComboBoxUFExit();
    auto *mun = ache<QComboBox>(form.get(), "ComboBoxMunicipio");
    EXPECT_EQ(mun->count(), 2);
    mun->setCurrentIndex(mun->findText(QStringLiteral("LONDRINA")));
    // The same by-hand exit step for the municipality; it puts the code of the chosen row,
    // 4113700, in the label, and that code is saved with the issuer.
    form->ComboBoxMunicipioExit();
    EXPECT_EQ(ache<QLabel>(form.get(), "LabelCodMun")->text(), QStringLiteral("4113700"));
    digita(form.get(), "EditEmail", QStringLiteral("Contato@Exemplo.COM"));
    EXPECT_EQ(e("EditEmail")->text(), QStringLiteral("contato@exemplo.com"));
    // Index -1 leaves the regime box with no selection.
    ache<QComboBox>(form.get(), "ComboBoxCRT")->setCurrentIndex(-1);

    // Queued before the click, because the message appears while the click is still being handled.
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Emissor salvo com sucesso!!!"));
    clica(form.get(), "btnSalvar");
    EXPECT_TRUE(roteiro.cumprido());
    // The values are stored in a normal form, not as typed or shown: the CNPJ without its
    // punctuation, the name in upper case and the e-mail in lower case.
    EXPECT_EQ(valorConfig(QStringLiteral("EMISSOR_CNPJ")), QStringLiteral("11222333000181"));
    EXPECT_EQ(valorConfig(QStringLiteral("EMISSOR_RAZAO")), QStringLiteral("MERCADO EXEMPLO LTDA"));
    EXPECT_EQ(valorConfig(QStringLiteral("EMISSOR_NUMERO")), QStringLiteral("S/N"));
    EXPECT_EQ(valorConfig(QStringLiteral("EMISSOR_CEP")), QStringLiteral("86010000"));
    EXPECT_EQ(valorConfig(QStringLiteral("EMISSOR_UF")), QStringLiteral("PR"));
    EXPECT_EQ(valorConfig(QStringLiteral("EMISSOR_MUNICIPIO")), QStringLiteral("LONDRINA"));
    EXPECT_EQ(valorConfig(QStringLiteral("EMISSOR_COD_MUNIC")), QStringLiteral("4113700"));
    EXPECT_EQ(valorConfig(QStringLiteral("EMISSOR_EMAIL")), QStringLiteral("contato@exemplo.com"));
    // No regime chosen: the stored one stays.
    EXPECT_EQ(valorConfig(QStringLiteral("EMISSOR_CRT")), QStringLiteral("3"));

    // Shown again from the stored values.
    form.reset();
    abre();
    EXPECT_EQ(e("EditCNPJ")->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(ache<QComboBox>(form.get(), "ComboBoxUF")->currentText(), QStringLiteral("PR"));
    EXPECT_EQ(ache<QComboBox>(form.get(), "ComboBoxMunicipio")->currentText(), QStringLiteral("LONDRINA"));
    // The stored regime 3 is shown as NORMAL.
    EXPECT_EQ(ache<QComboBox>(form.get(), "ComboBoxCRT")->currentText(), QStringLiteral("NORMAL"));
}

// A company whose CNPJ holds letters types it as it is written (in either case)
// and finds it stored and shown with its letters.
TEST_F(TelaConfigGeralTest, AlphanumericCnpjIsTypedSavedAndShownWithItsLetters)
{
    config->setADM(true);
    RoteiroDialogos roteiro;
    abre();
    // Typed in lower case and without punctuation. The focus then moves on, since the box is
    // checked for its formatted text and its colour after the operator has left it.
    digita(form.get(), "EditCNPJ", QStringLiteral("12abc34501de35"));
    e("EditRazao")->setFocus();
    EXPECT_EQ(e("EditCNPJ")->text(), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(TQVPadrao::CorFundo(e("EditCNPJ")), TQVPadrao::CorValido());
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Emissor salvo com sucesso!!!"));
    clica(form.get(), "btnSalvar");
    EXPECT_TRUE(roteiro.cumprido());
    // The punctuation is dropped for storage but the letters stay, so a filter that kept digits
    // only would break this value.
    EXPECT_EQ(valorConfig(QStringLiteral("EMISSOR_CNPJ")), QStringLiteral("12ABC34501DE35"));
    form.reset();
    abre();
    EXPECT_EQ(e("EditCNPJ")->text(), QStringLiteral("12.ABC.345/01DE-35"));
}

// Stands in for the desktop's browser: while it lives, https addresses opened through
// QDesktopServices land in abertas instead of starting a program. The look-up test uses it to show
// that no page was opened.
class Navegador : public QObject
{
    Q_OBJECT
public:
    // The handler is registered by the slot's name as text, so renaming the slot breaks it without
    // a compile error. The destructor unregisters it, as Qt would otherwise keep a handler whose
    // object is gone.
    Navegador() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "abre"); }
    ~Navegador() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> abertas;
public slots:
    void abre(const QUrl &url) { abertas << url; }
};

TEST_F(TelaConfigGeralTest, CnpjLookUpFillsTheIssuerWithoutSaving)
{
    criaMunicipios();
    ApiFalsa api{TlsLocal::compartilhado()};
    ApiFalsa::Resposta resposta;
    resposta.corpo = "{\"nome\":\"EMPRESA EXEMPLO LTDA\",\"fantasia\":\"EXEMPLO\",\"logradouro\":\"RUA XV\","
                       "\"numero\":\"100\",\"complemento\":\"SALA 2\",\"bairro\":\"CENTRO\",\"cep\":\"80.020-310\","
                       "\"uf\":\"PR\",\"municipio\":\"CURITIBA\",\"telefone\":\"(41) 3333-4444\","
                       "\"abertura\":\"05/03/2001\",\"email\":\"contato@exemplo.com.br\"}";
    api.responde("GET", "/v1/cnpj/11222333000181", resposta);
    // The system settings are shared by the whole process, so the former ones are kept and put
    // back after the look-up. Meanwhile the CA of the local server is the accepted one, without
    // which the TLS connection would fail.
    const TConfigSistema antes = TQVBase::ConfigSistema();
    TConfigSistema cs = antes;
    cs.CaBundle = TlsLocal::compartilhado().ca;
    TQVBase::setConfigSistema(cs);
    // The look-up's address is a setting of this terminal.
    config->setUrlConsultaCNPJ(api.urlBase());
    config->setADM(true);
    // Taken after the address is set, so that this setting does not count as a change made by the
    // screen.
    const QString configAntes = dumpConfig();

    RoteiroDialogos roteiro;
    Navegador navegador;
    abre();
    auto *botao = ache<QToolButton>(form.get(), "btnConsultaCNPJ");
    // The button follows the text as it is typed. A valid CPF does not enable it, as the look-up
    // is for companies, and neither does the CNPJ with 0 instead of 1 as its last check digit.
    digita(form.get(), "EditCNPJ", QStringLiteral("52998224725")); // a valid CPF
    EXPECT_FALSE(botao->isEnabled());
    digita(form.get(), "EditCNPJ", QStringLiteral("11222333000180")); // wrong check digit
    EXPECT_FALSE(botao->isEnabled());
    digita(form.get(), "EditCNPJ", QStringLiteral("11222333000181"));
    ASSERT_TRUE(botao->isEnabled());
    clica(form.get(), "btnConsultaCNPJ");
    EXPECT_TRUE(botao->isEnabled());
    // Put back as soon as the click returns: the answer has been received and shown by then, as
    // the boxes are read straight away.
    TQVBase::setConfigSistema(antes);

    EXPECT_EQ(e("EditRazao")->text(), QStringLiteral("EMPRESA EXEMPLO LTDA"));
    EXPECT_EQ(e("EditFantasia")->text(), QStringLiteral("EXEMPLO"));
    EXPECT_EQ(e("EditLogradouro")->text(), QStringLiteral("RUA XV"));
    EXPECT_EQ(e("EditNumero")->text(), QStringLiteral("100"));
    EXPECT_EQ(e("EditComplemento")->text(), QStringLiteral("SALA 2"));
    EXPECT_EQ(e("EditBairro")->text(), QStringLiteral("CENTRO"));
    // The answer carries the CEP as 80.020-310, which is the number 80020310 once its punctuation
    // is gone, and the box shows it in the program's own format.
    EXPECT_EQ(e("EditCEP")->text(), TQVBase::FormataCEP(80020310));
    EXPECT_EQ(ache<QComboBox>(form.get(), "ComboBoxUF")->currentText(), QStringLiteral("PR"));
    EXPECT_EQ(ache<QComboBox>(form.get(), "ComboBoxMunicipio")->currentText(), QStringLiteral("CURITIBA"));
    EXPECT_EQ(ache<QLabel>(form.get(), "LabelCodMun")->text(), QStringLiteral("4106902"));
    EXPECT_EQ(e("EditEmail")->text(), QStringLiteral("contato@exemplo.com.br"));
    EXPECT_EQ(e("EditFone1")->text(), TQVBase::FormataTelefone(QStringLiteral("(41) 3333-4444")));
    // The answer tells nothing about the tax regime, so the box stays without a selection rather
    // than taking a guess.
    EXPECT_EQ(ache<QComboBox>(form.get(), "ComboBoxCRT")->currentIndex(), -1);
    EXPECT_TRUE(navegador.abertas.isEmpty());
    // Exactly one request: the two numbers that were refused before did not reach the server.
    ASSERT_EQ(api.requisicoes().size(), 1);
    EXPECT_EQ(dumpConfig(), configAntes);
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
}

TEST(LinhasPrivilegios, CheckTheUserNameAndQuoteIt)
{
    // The name is trimmed and put in upper case before it is quoted. In Firebird a quoted name is
    // case-sensitive, so "app" in quotes would not match a user stored as APP.
    const QStringList linhas = TFormConfigGeral::LinhasPrivilegios(QStringLiteral(" app "),
                                                                   {QStringLiteral("CLIENTES"), QStringLiteral("VENDAS")});
    EXPECT_EQ(linhas, QStringList({QStringLiteral("GRANT ALL ON CLIENTES to \"APP\";"),
                                   QStringLiteral("GRANT ALL ON VENDAS to \"APP\";"),
                                   QStringLiteral("GRANT CREATE TABLE TO \"APP\";"),
                                   QStringLiteral("GRANT CREATE VIEW TO \"APP\";"),
                                   QStringLiteral("GRANT RDB$ADMIN TO \"APP\";")}));
    // The name becomes part of SQL text, so whatever could end the quoted name or add a statement
    // throws. An underscore or a digit is refused only at the start: _APP and 1APP throw, while
    // Usuario_1$ below is accepted.
    for (const char *ruim : {"", "1APP", "APP;DROP TABLE CLIENTES", "APP\"", "APP USER", "APP'--", "_APP"})
        EXPECT_THROW(TFormConfigGeral::LinhasPrivilegios(QString::fromLatin1(ruim), {}), EQVBase) << ruim;
    EXPECT_NO_THROW(TFormConfigGeral::LinhasPrivilegios(QStringLiteral("Usuario_1$"), {}));
}

TEST_F(TelaConfigGeralTest, PrivilegesFileListsEveryTableAndRunsOnTheServer)
{
    config->setADM(true);
    config->setUsuarioBanco(QStringLiteral("app"));
    QTemporaryDir destino;
    RoteiroDialogos roteiro;
    abre();
    // Queues the answer to the folder dialog: accepted, with the temporary folder as the choice.
    roteiro.espera(Dialogos::Tipo::Pasta, QStringLiteral("Selecione o local para salvar a lista de permissões!"), true,
                   destino.path());
    clica(form.get(), "btnGerarPrivilegios");
    EXPECT_TRUE(roteiro.cumprido());
    QFile f(QDir(destino.path()).filePath(QStringLiteral("Pemissões.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The lines end in CR LF, and the part after the last line end is empty and skipped, so the
    // size of the list is the number of statements.
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const int tabelas = conta(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0"));
    ASSERT_GT(tabelas, 2);
    // One line per non-system relation plus three general grants, which come last. That is why
    // mid(tabelas) below yields just those three.
    ASSERT_EQ(linhas.size(), tabelas + 3);
    EXPECT_TRUE(linhas.contains(QStringLiteral("GRANT ALL ON CONFIG to \"APP\";")));
    EXPECT_EQ(linhas.mid(tabelas), QStringList({QStringLiteral("GRANT CREATE TABLE TO \"APP\";"),
                                                QStringLiteral("GRANT CREATE VIEW TO \"APP\";"),
                                                QStringLiteral("GRANT RDB$ADMIN TO \"APP\";")}));
    // The server accepts every line as it stands.
    form.reset();
    // The final semicolon only separates statements in a script, so it is cut off before each one
    // is executed on its own.
    for (const QString &l : linhas)
        EXPECT_NO_THROW(dm->ExecutaSQL(l.chopped(1))) << l.toStdString();
}

TEST_F(TelaConfigGeralTest, PrivilegesRefuseAUserNameThatIsNoPlainName)
{
    config->setADM(true);
    RoteiroDialogos roteiro;
    abre();
    // Only typed, not saved: the button works with the text in the box, so the check has to be
    // made there and not just on the stored user. The refusal comes before the folder dialog.
    digita(form.get(), "EditUsuarioBanco", QStringLiteral("APP TO PUBLIC; --"));
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Usuário do banco inválido"));
    clica(form.get(), "btnGerarPrivilegios");
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(roteiro.mostrados().size(), 1); // no folder asked
}

TEST_F(TelaConfigGeralTest, DatabasePasswordIsNeverShownAndEmptyKeepsIt)
{
    // Stored encrypted, while senhaBanco() gives the plain text. The first close, with the box
    // left empty, must keep it.
    config->setSenhaBanco(QVCrypt::Encripta(QStringLiteral("antiga")));
    config->setADM(true);
    RoteiroDialogos roteiro;
    abre();
    EXPECT_TRUE(e("EditSenhaBanco")->text().isEmpty());
    EXPECT_EQ(e("EditSenhaBanco")->echoMode(), QLineEdit::Password);
    ASSERT_TRUE(fecha());
    EXPECT_EQ(config->senhaBanco(), QStringLiteral("antiga"));

    abre();
    digita(form.get(), "EditSenhaBanco", QStringLiteral("Nova-Senha"));
    ASSERT_TRUE(fecha());
    EXPECT_EQ(config->senhaBanco(), QStringLiteral("Nova-Senha"));
    // Checks the file as well as config: the value under SENHA BANCO is the encrypted text, which
    // has to be decrypted to compare.
    const IniFile ini(pasta.filePath(QStringLiteral("Config.ini")));
    EXPECT_EQ(QVCrypt::Decripta(ini.ReadString(QStringLiteral("CONFIGS"), QStringLiteral("SENHA BANCO"), QString())),
              QStringLiteral("Nova-Senha"));
}

TEST_F(TelaConfigGeralTest, AdministratorLoginFollowsTheInstalledCheck)
{
    // Replaces the check of the administrator code with a fixed one, so the test depends on no
    // stored code. TearDown removes it.
    TFormConfigGeral::setVerificaCodigoADM([](const QString &codigo) { return codigo == QLatin1String("4321"); });
    RoteiroDialogos roteiro;
    abre();
    // The dialogs are queued in the order they appear: first the password, answered with 999, then
    // the warning that follows the refusal.
    roteiro.espera(Dialogos::Tipo::EntradaSenha, QStringLiteral("Digite a senha do ADM..."), true, QStringLiteral("999"));
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Senha do ADM incorreta!"));
    clica(form.get(), "btnLoginADM");
    EXPECT_FALSE(config->ADM());
    EXPECT_FALSE(ache<QGroupBox>(form.get(), "GroupBoxServidor")->isEnabled());
    roteiro.espera(Dialogos::Tipo::EntradaSenha, QStringLiteral("Digite a senha do ADM..."), true, QStringLiteral("4321"));
    clica(form.get(), "btnLoginADM");
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_TRUE(config->ADM());
    // The groups open up on the same form, without reopening the screen, and the login button
    // turns itself off as there is nothing left to log in to.
    EXPECT_TRUE(ache<QGroupBox>(form.get(), "GroupBoxServidor")->isEnabled());
    EXPECT_TRUE(ache<QGroupBox>(form.get(), "GroupBoxEmissor")->isEnabled());
    EXPECT_FALSE(ache<QPushButton>(form.get(), "btnLoginADM")->isEnabled());
}

TEST_F(TelaConfigGeralTest, AdministratorChangesTheAccessCodeTypedTwice)
{
    // Uses the real check of config this time, so the code changed below can be tried at the
    // screen's own login at the end.
    TFormConfigGeral::setVerificaCodigoADM([this](const QString &codigo) { return config->ConfereSenhaADM(codigo); });
    RoteiroDialogos roteiro;
    abre();
    // Outside administrator mode the code cannot be changed.
    EXPECT_FALSE(ache<QPushButton>(form.get(), "btnAlterarSenhaADM")->isEnabled());
    form.reset();

    config->setADM(true);
    abre();
    ASSERT_TRUE(ache<QPushButton>(form.get(), "btnAlterarSenhaADM")->isEnabled());
    // Typed differently the second time: nothing changes.
    roteiro.espera(Dialogos::Tipo::EntradaSenha, QStringLiteral("Digite a nova senha do ADM"), true, QStringLiteral("8080"));
    roteiro.espera(Dialogos::Tipo::EntradaSenha, QStringLiteral("Confirme a nova senha do ADM"), true, QStringLiteral("8081"));
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("As senhas não conferem!"));
    clica(form.get(), "btnAlterarSenhaADM");
    EXPECT_FALSE(config->ConfereSenhaADM(QStringLiteral("8080")));
    // The failed confirmation must leave no trace in the file either; a key written before the
    // comparison would be found here.
    EXPECT_FALSE(IniFile(pasta.filePath(QStringLiteral("Config.ini"))).ValueExists(QStringLiteral("CONFIGS"),
                                                                                   QStringLiteral("SENHA ADM")));

    roteiro.espera(Dialogos::Tipo::EntradaSenha, QStringLiteral("Digite a nova senha do ADM"), true, QStringLiteral("8080"));
    roteiro.espera(Dialogos::Tipo::EntradaSenha, QStringLiteral("Confirme a nova senha do ADM"), true, QStringLiteral("8080"));
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Senha do ADM alterada com sucesso!"));
    clica(form.get(), "btnAlterarSenhaADM");
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_TRUE(config->ConfereSenhaADM(QStringLiteral("8080")));
    // A salted hash in this terminal's Config.ini, never the code itself.
    const QString guardada = IniFile(pasta.filePath(QStringLiteral("Config.ini")))
                                 .ReadString(QStringLiteral("CONFIGS"), QStringLiteral("SENHA ADM"), QString());
    EXPECT_TRUE(guardada.startsWith(QLatin1Char('p')));
    EXPECT_FALSE(guardada.contains(QStringLiteral("8080")));
    EXPECT_NE(guardada, TQVConfig::HashSenhaADMPadrao());
    // The next start knows only the new code.
    TConfig reaberto(pasta.path());
    // A second config object built on the same folder reads the code from Config.ini, not from the
    // memory of the first one, which proves that it was saved.
    EXPECT_TRUE(reaberto.ConfereSenhaADM(QStringLiteral("8080")));
    EXPECT_FALSE(reaberto.ConfereSenhaADM(QStringLiteral("8081")));

    // The screen's own administrator login now takes the new code.
    form.reset();
    // Administrator mode is switched off before reopening, as the login button is disabled while
    // it is on.
    config->setADM(false);
    abre();
    roteiro.espera(Dialogos::Tipo::EntradaSenha, QStringLiteral("Digite a senha do ADM..."), true, QStringLiteral("8080"));
    clica(form.get(), "btnLoginADM");
    EXPECT_TRUE(config->ADM());
    EXPECT_TRUE(roteiro.cumprido());
}

// Every box of this screen whose text is a CONFIG value takes no more than the
// value's column holds: a long text stops at the box, never refused or cut while
// saving.
TEST_F(TelaConfigGeralTest, EachConfigBoxTakesNoMoreThanItsValueHolds)
{
    abre();
    // The width of the CONFIG value column as the data module declares it, so the limit follows
    // the schema and is not repeated here.
    const int n = TDataModulo::TamanhoConfig;
    for (const char *nome : {"EditCNPJ", "EditIE", "EditRazao", "EditFantasia", "EditLogradouro", "EditNumero",
                             "EditBairro", "EditComplemento", "EditFone1", "EditEmail", "EditRotaCatalogo"}) {
        SCOPED_TRACE(nome);
        QLineEdit *caixa = e(nome);
        ASSERT_NE(caixa, nullptr);
        // An upper bound and not an exact length: a box may be limited to fewer characters than
        // the column holds.
        EXPECT_LE(caixa->maxLength(), n);
        // typed past the end, the box keeps what the value holds
        caixa->setEnabled(true);
        caixa->clear();
        QTest::keyClicks(caixa, QString(n + 5, QLatin1Char('1')));
        EXPECT_LE(caixa->text().size(), n);
    }
}

} // namespace

#include "ConfigGeralTest.moc"
