// Access rules, login and administrator mode of the main window.
#include "AmbientePrincipal.h"

#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "app/libUsuarios.h"
#include "database/QVDB.h"
#include "platform/core/IniFile.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <set>

namespace {

using Tipo = Dialogos::Tipo;

// The elements the access rules decide, by name.
const char *const Vigiados[] = {
    "ActionLogin", "MLogin", "MLogout", "MConfigGeral", "MConfigADM", "MPermissoesAcesso", "MConfigFiscal", "MSQL",
    "MBackupLog", "MComandos", "MVerificaDB", "MADMLogin", "MADMLogout", "MCadastros", "MFinanceiro", "MFiscal",
    "MRelatorios", "MOutros", "MAjuda", "MUsuarios", "MRelatorioAcoes", "MReiniciar", "MRecalcularIndices",
    "MRestaurarBackup", "MConfigImpressao", "ActionCaixa", "MCaixa", "ActionProdutos", "ActionClientes",
    "ActionVendas", "ActionDespesas", "ActionBalanco", "ActionContasPagar", "ActionNFC", "MNFC", "ActionNFE",
    "ActionMDF", "ActionCTE", "ActionCTEOS",
};

// Always usable, whoever is there.
const std::set<std::string> Sempre{"MAjuda", "MReiniciar", "MRecalcularIndices", "MRestaurarBackup",
                                   "MConfigImpressao"};
// MConfigGeral is listed here and in Logado, since either state is enough to enable it. MADMLogin
// is missing on purpose: it is the item offered while the mode is off, and MADMLogout takes its
// place.
const std::set<std::string> Administrador{"MConfigADM", "MPermissoesAcesso", "MConfigFiscal", "MSQL", "MBackupLog",
                                          "MComandos", "MVerificaDB", "MADMLogout", "MConfigGeral"};
// What a login gives to both kinds of user tested. MUsuarios and MRelatorioAcoes depend on the
// user, and the fiscal document actions on a switch, so the cases name those in extras.
const std::set<std::string> Logado{"MLogout", "MConfigGeral", "MCadastros", "MFinanceiro", "MFiscal", "MRelatorios",
                                   "MOutros", "ActionCaixa", "MCaixa", "ActionProdutos", "ActionClientes",
                                   "ActionVendas", "ActionDespesas", "ActionBalanco", "ActionContasPagar"};

// Gerente is user 1 of the copied database; SemPermissoes is a user the test saves itself, with a
// name and a password and nothing else.
enum class Quem { Ninguem, Gerente, SemPermissoes };

// The expected result is not derived from chave: a case that turns a switch on must also list in
// extras the actions that switch enables.
struct Caso {
    const char *nome;
    Quem quem;
    bool adm;
    const char *chave; // the ATIVA switch turned on, or null
    std::set<std::string> extras; // enabled on top of the groups that apply
};

// Joins the groups that apply. Login and administrator mode are judged separately, so the two can
// combine: a manager in administrator mode gets 5 + 15 + 9 names, less MConfigGeral counted twice,
// plus 2 extras, which makes 30. With nobody there and the mode off, 8 remain: the 5 in Sempre,
// the two login items and MADMLogin.
std::set<std::string> esperado(const Caso &c)
{
    std::set<std::string> s = Sempre;
    if (c.quem == Quem::Ninguem)
        s.insert({"ActionLogin", "MLogin"});
    else
        s.insert(Logado.begin(), Logado.end());
    if (c.adm)
        s.insert(Administrador.begin(), Administrador.end());
    else
        s.insert("MADMLogin");
    s.insert(c.extras.begin(), c.extras.end());
    return s;
}

class AcessoTest : public PrincipalTest, public ::testing::WithParamInterface<Caso>
{
};

// Builds the state in steps (switch, user, administrator mode), then runs Acesso once and compares
// every watched action with esperado. Names that must be off are checked as strictly as those that
// must be on.
TEST_P(AcessoTest, EnablesWhatTheStateAllows)
{
    const Caso &c = GetParam();
    // The program's own screens must be there for real: a stand-in would hide a
    // screen the program no longer registers.
    usaTelasDoPrograma();
    copiaBanco();
    TFormPrincipal *f = inicia();
    if (c.chave) {
        // The switch goes in as a stored setting and the settings are loaded again, so the case
        // covers the key name as well as the rule. It has to happen before the Acesso call below.
        Config->GravaConfig(QLatin1String(c.chave), "TRUE");
        Config->Carrega();
    }
    if (c.quem == Quem::Gerente) {
        loga(1);
    } else if (c.quem == Quem::SemPermissoes) {
        // Salva gives back the id that loga needs. No permission is set on this user, which is why
        // the SemPermissoes case expects neither MUsuarios nor MRelatorioAcoes.
        TUsuarios u;
        u.setAcao(acNovo);
        u.setNome("OPERADOR");
        u.setSenhaDigitada("SENHA1");
        loga(u.Salva());
    }
    if (c.adm) {
        // The answer must be queued before the click, because the handler asks for the code while
        // it runs.
        roteiro->espera(Tipo::EntradaSenha, "Digite a senha do ADM...", true, "5746065854");
        f->MADMLoginClick();
    }
    // Called directly so that the result reflects the state just built, with no wait for a timer.
    f->Acesso();

    const std::set<std::string> ligados = esperado(c);
    for (const char *nome : Vigiados) {
        QAction *a = f->Item(QLatin1String(nome));
        // A missing action ends the test here, as the next line would dereference null. A wrong
        // state only records a failure, so one run reports all the names that differ.
        ASSERT_NE(a, nullptr) << nome;
        EXPECT_EQ(a->isEnabled(), ligados.count(nome) > 0) << nome;
    }
    // Buttons follow their actions; the key labels show only after a login.
    EXPECT_EQ(f->findChild<QToolButton *>("btnNFC")->isEnabled(), ligados.count("ActionNFC") > 0);
    EXPECT_EQ(f->findChild<QToolButton *>("btnCaixa")->isEnabled(), ligados.count("ActionCaixa") > 0);
    // isHidden tells whether the label itself was hidden. isVisible would also be false whenever
    // the window is not on screen, and this test never calls mostra.
    EXPECT_EQ(!f->findChild<QLabel *>("LabelF1")->isHidden(), c.quem != Quem::Ninguem);
    EXPECT_TRUE(roteiro->cumprido());
}

// The last argument turns nome into the test's suffix, so names must be unique and made of
// letters, digits or underscores. SwitchWithoutLogin has the same switch as NFC65 but no extras: a
// switch alone enables nothing until someone logs in.
INSTANTIATE_TEST_SUITE_P(
    Estados, AcessoTest,
    ::testing::Values(
        Caso{"Deslogado", Quem::Ninguem, false, nullptr, {}},
        Caso{"DeslogadoAdministrador", Quem::Ninguem, true, nullptr, {}},
        Caso{"Gerente", Quem::Gerente, false, nullptr, {"MUsuarios", "MRelatorioAcoes"}},
        Caso{"GerenteAdministrador", Quem::Gerente, true, nullptr, {"MUsuarios", "MRelatorioAcoes"}},
        Caso{"SemPermissoes", Quem::SemPermissoes, false, nullptr, {}},
        Caso{"NFC65", Quem::Gerente, false, "ATIVA NFC 65", {"MUsuarios", "MRelatorioAcoes", "ActionNFC", "MNFC"}},
        Caso{"NFE55", Quem::Gerente, false, "ATIVA NFE 55", {"MUsuarios", "MRelatorioAcoes", "ActionNFE"}},
        Caso{"MDF58", Quem::Gerente, false, "ATIVA MDF 58", {"MUsuarios", "MRelatorioAcoes", "ActionMDF"}},
        Caso{"CTE57", Quem::Gerente, false, "ATIVA CTE 57", {"MUsuarios", "MRelatorioAcoes", "ActionCTE"}},
        Caso{"CTEOS67", Quem::Gerente, false, "ATIVA CTEOS 67", {"MUsuarios", "MRelatorioAcoes", "ActionCTEOS"}},
        Caso{"SwitchWithoutLogin", Quem::Ninguem, false, "ATIVA NFC 65", {}}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

// The first Acesso proves that ActionCaixa was enabled, so its later state can only come from the
// change in the registry. ActionProdutos stays enabled, which shows that the loss is limited to
// the screens concerned.
TEST_F(PrincipalTest, ScreenNotRegisteredKeepsItsActionDisabled)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    loga(1);
    f->Acesso();
    EXPECT_TRUE(f->Item("ActionCaixa")->isEnabled());
    // A null factory stands for a screen the program does not have. Acesso must run again
    // afterwards for the actions to follow.
    TRegistroFormularios::registra("TFormCaixa", nullptr);
    TRegistroFormularios::registra("TFormFornecedores", nullptr);
    f->Acesso();
    EXPECT_FALSE(f->Item("ActionCaixa")->isEnabled());
    EXPECT_FALSE(f->findChild<QToolButton *>("btnCaixa")->isEnabled());
    EXPECT_FALSE(f->Item("MFornecedores")->isEnabled());
    EXPECT_TRUE(f->Item("ActionProdutos")->isEnabled());
}

TEST_F(PrincipalTest, RestaurantTableItemsShowOnlyWithTheirSwitch)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    loga(1);
    f->Acesso();
    // QAction keeps visibility as a property of its own, so isVisible can be used here although
    // the window is not shown.
    EXPECT_FALSE(f->Item("MItensMesas")->isVisible());
    Config->setMostrarMesas(true);
    f->Acesso();
    EXPECT_TRUE(f->Item("MItensMesas")->isVisible());
    f->Item("MItensMesas")->trigger();
    // Logging in already recorded one opening, at index 0, so the screen under test is at index 1.
    // The other tests that call loga first count in the same way.
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(abertos.at(1).first, "TFormItensMesas");
    EXPECT_EQ(f->findChild<QLabel *>("LabelStatus")->text(), "Último recurso acessado \"Itens das Mesas\"");
}

TEST_F(PrincipalTest, AccountsPayableIsCaptionedAsSpelt)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    loga(1);
    f->Acesso();
    // Only the start of the menu text is compared, which leaves room for anything after the
    // caption. The status line below is compared in full and pins the exact spelling.
    EXPECT_TRUE(f->Item("MContasPagar")->text().startsWith("Contas a Pagar")) << f->Item("MContasPagar")->text().toStdString();
    f->Item("MContasPagar")->trigger();
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(abertos.at(1).first, "TFormContasPagar");
    EXPECT_EQ(f->findChild<QLabel *>("LabelStatus")->text(), "Último recurso acessado \"Contas a Pagar\"");
}

// The same key has two meanings: Return opens the login while nobody is logged in, and the cash
// register afterwards.
TEST_F(PrincipalTest, EnterLogsInThenOpensTheCashRegister)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    {
        TConfig *c = Config;
        // Turned on for the F12 step further down. The NFC switch is left alone, and the F8 step
        // relies on that.
        c->GravaConfig("ATIVA CTEOS 67", "TRUE");
        c->Carrega();
    }
    mostra(f);
    f->activateWindow();
    // Qt matches shortcuts against the active window, so the keys are sent only once the window
    // system has activated this one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    // Says which user the login screen will sign in, so it must be set before the key that opens
    // that screen.
    loginUsuario = 1;
    QTest::keyClick(f, Qt::Key_Return);
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos.at(0).first, "TFormLogin");
    EXPECT_TRUE(f->UsuarioLogado());
    // Brings the actions in line with the new user before the next Return is sent.
    f->Acesso();

    QTest::keyClick(f, Qt::Key_Return);
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(abertos.at(1).first, "TFormCaixa");
    auto *status = f->findChild<QLabel *>("LabelStatus");
    EXPECT_EQ(status->text(), "Último recurso acessado \"Caixa\"");

    QTest::keyClick(f, Qt::Key_F12);
    ASSERT_EQ(abertos.size(), 3);
    EXPECT_EQ(abertos.at(2).first, "TFormCTEOS");
    EXPECT_EQ(status->text(), "Último recurso acessado \"Conhecimento de Transporte Eletrônico Outros Modelo 67\"");

    // A switch that is off keeps its key dead.
    QTest::keyClick(f, Qt::Key_F8);
    EXPECT_EQ(abertos.size(), 3);

    // The NFC item opens the notes screen on model 65.
    f->Item("MNFC")->setEnabled(true);
    // The NFC switch is off, so both actions were disabled. They are enabled by hand because
    // QAction ignores trigger while disabled.
    f->Item("ActionNFC")->setEnabled(true);
    f->Item("MNFC")->trigger();
    ASSERT_EQ(abertos.size(), 4);
    EXPECT_EQ(abertos.at(3).first, "TFormNF");
    // The parameter is not the model number: 1 selects model 65.
    EXPECT_EQ(abertos.at(3).second.value("RadioGroupModelo").toInt(), 1);
    EXPECT_EQ(status->text(), "Último recurso acessado \"Nota Fiscal do Consumidor Modelo 65\"");
}

// A quote that comes back billed leads straight on to the sales list, so one click records two
// openings: login, quote and sales make 3. The second quote is not billed and adds only itself,
// making 4, and the status line then names the quotes.
TEST_F(PrincipalTest, BilledQuoteOpensTheSalesList)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    loga(1);
    f->Acesso();
    // Holds what the quote screen will return, so it has to be set before the trigger.
    retornoOrcamento = {{"Faturado", true}};
    f->Item("MOrcamentos")->trigger();
    ASSERT_EQ(abertos.size(), 3);
    EXPECT_EQ(abertos.at(1).first, "TFormOrcamento");
    EXPECT_EQ(abertos.at(2).first, "TFormVendas");
    EXPECT_EQ(f->findChild<QLabel *>("LabelStatus")->text(), "Último recurso acessado \"Vendas\"");

    retornoOrcamento = {{"Faturado", false}};
    f->Item("MOrcamentos")->trigger();
    ASSERT_EQ(abertos.size(), 4);
    EXPECT_EQ(f->findChild<QLabel *>("LabelStatus")->text(), "Último recurso acessado \"Orçamentos\"");
}

// ---------------------------------------------------------------- administrator mode

TEST_F(PrincipalTest, AdministratorCaptionCountsDownAndClosesTheMode)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    // The trade name is part of the normal title, which the end of the test expects to come back.
    Config->setFantasiaEmissor("MERCADO BOM PRECO");
    roteiro->espera(Tipo::EntradaSenha, "Digite a senha do ADM...", true, "5746065854");
    f->MADMLoginClick();
    ASSERT_TRUE(Config->ADM());
    EXPECT_TRUE(Base->TimerADM()->isActive());
    f->Acesso();
    EXPECT_EQ(f->windowTitle(), "Acesso Restrito: 180");
    EXPECT_TRUE(f->Item("MConfigADM")->isEnabled());

    // One tick of the countdown a second, driven here.
    for (int restante = 179; restante >= 1; --restante) {
        // Acesso writes the title, so it has to follow the tick. These 179 rounds take the count
        // from 180 down to 1, and ASSERT stops at the first wrong title instead of reporting the
        // rest.
        Base->TimerADMTimer();
        f->Acesso();
        ASSERT_EQ(f->windowTitle(), "Acesso Restrito: " + QString::number(restante));
    }
    // The 180th tick takes the count from 1 to its end: the mode closes, the timer stops and the
    // usual title returns.
    Base->TimerADMTimer();
    f->Acesso();
    EXPECT_FALSE(Config->ADM());
    EXPECT_FALSE(Base->TimerADM()->isActive());
    EXPECT_EQ(f->windowTitle(), "MERCADO BOM PRECO - Quorvane Trovex 7.0");
    EXPECT_FALSE(f->Item("MConfigADM")->isEnabled());
    EXPECT_TRUE(f->Item("MADMLogin")->isEnabled());
}

TEST_F(PrincipalTest, WrongCodeIsToldEmptyOrCancelledKeepTheModeOffSilently)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    // Three clicks use up four dialogs. The first click takes a prompt and the warning, the other
    // two a prompt each. The last prompt carries the right code but is cancelled, so cancelling
    // must win over the text typed.
    roteiro->espera(Tipo::EntradaSenha, "Digite a senha do ADM...", true, "5746065855");
    roteiro->espera(Tipo::Aviso, "Senha do ADM incorreta!");
    roteiro->espera(Tipo::EntradaSenha, "Digite a senha do ADM...", true, "");
    roteiro->espera(Tipo::EntradaSenha, "Digite a senha do ADM...", false, "5746065854");
    for (int i = 0; i < 3; ++i) {
        f->MADMLoginClick();
        EXPECT_FALSE(Config->ADM()) << i;
    }
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(roteiro->mostrados().size(), 4);
}

TEST_F(PrincipalTest, AdministratorCodeIsASettingKeptAsASaltedHash)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    // Nothing stored yet: the default code opens the mode.
    EXPECT_TRUE(Config->ConfereSenhaADM("5746065854"));
    Config->setSenhaADM("NOVA-SENHA-42");
    EXPECT_FALSE(Config->ConfereSenhaADM("5746065854"));
    // Read from the file and not through Config, so the check is on what was really written.
    const QString guardado = IniFile(arquivo("Config.ini")).ReadString("CONFIGS", "SENHA ADM", "");
    EXPECT_TRUE(guardado.startsWith("p600$")) << guardado.toStdString();
    // Searches the whole file, so the plain code may not turn up under another key either.
    EXPECT_FALSE(le("Config.ini").contains("NOVA-SENHA-42"));

    roteiro->espera(Tipo::EntradaSenha, "Digite a senha do ADM...", true, "NOVA-SENHA-42");
    f->MADMLoginClick();
    EXPECT_TRUE(Config->ADM());
    // Leaving the mode by hand must stop the countdown too, and not just clear the flag.
    f->MADMLogoutClick();
    EXPECT_FALSE(Config->ADM());
    EXPECT_FALSE(Base->TimerADM()->isActive());

    // A new settings object reads the stored code.
    TConfig outro(pasta.path());
    EXPECT_TRUE(outro.ConfereSenhaADM("NOVA-SENHA-42"));
    EXPECT_FALSE(outro.ConfereSenhaADM("nova-senha-42"));
}

// ---------------------------------------------------------------- labels

TEST_F(PrincipalTest, HoverColoursTheMatchingKeyLabel)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    auto cor = [f](const char *nome) { return f->findChild<QLabel *>(nome)->styleSheet(); };
    const struct {
        const char *botao;
        const char *label;
    } pares[] = {{"btnCaixa", "LabelF1"}, {"btnNFC", "LabelF8"}, {"btnCTEOS", "LabelF12"}};
    for (const auto &p : pares) {
        QToolButton *b = f->findChild<QToolButton *>(p.botao);
        // The handlers take the widget as an argument, so no real mouse movement is needed; the
        // widget passed in decides which label changes.
        f->btnCaixaMouseEnter(b);
        EXPECT_TRUE(cor(p.label).contains("rgb(0, 255, 0)")) << p.botao;
        f->btnCaixaMouseLeave(b);
        EXPECT_TRUE(cor(p.label).contains("color: black")) << p.botao;
    }
    // A widget that is not one of the buttons: entering it must leave LabelF1 to LabelF12 black.
    QLabel outro;
    outro.setObjectName("LabelStatus");
    f->btnCaixaMouseEnter(&outro);
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(cor(QStringLiteral("LabelF%1").arg(i).toLatin1().constData()).contains("color: black")) << i;
}

// When configurado is false, vermelho is not checked, because the label is then empty.
struct CasoCertificado {
    const char *nome;
    bool configurado;
    qint64 segundos; // expiry from now
    const char *texto;
    bool vermelho;
};

class CertificadoTest : public PrincipalTest, public ::testing::WithParamInterface<CasoCertificado>
{
};

TEST_P(CertificadoTest, ShowsTheDaysLeft)
{
    const CasoCertificado &c = GetParam();
    copiaBanco();
    TFormPrincipal *f = inicia();
    TServicosFiscaisPrincipal s;
    s.ValidadeCertificado = [&c](QDateTime &validade) {
        // Worked out when the service is called, so the time spent starting the window does not
        // eat into the margin.
        validade = QDateTime::currentDateTime().addSecs(c.segundos);
        return c.configurado;
    };
    TFormPrincipal::setServicosFiscais(s);
    f->AtualizaVencimentoCertificado();
    auto *l = f->findChild<QLabel *>("LabelVencimentoCertificado");
    EXPECT_EQ(l->text(), QString::fromUtf8(c.texto));
    if (c.configurado) {
        EXPECT_EQ(l->palette().color(QPalette::WindowText), c.vermelho ? QColor(Qt::red) : QColor(Qt::black));
    }
}

// The extra hour keeps the whole days steady while the test runs: 9 days and 1 hour reads as 9, in
// red, and 10 days and 1 hour as 10, in black, so red begins below 10. One hour is 0 whole days
// and already counts as expired. SemCertificado supplies a date 30 days ahead, yet the label stays
// empty because the service returns false.
INSTANTIATE_TEST_SUITE_P(
    Prazos, CertificadoTest,
    ::testing::Values(CasoCertificado{"NoveDias", true, 9 * 86400 + 3600, "Dias para vencer o certicado: 9", true},
                      CasoCertificado{"DezDias", true, 10 * 86400 + 3600, "Dias para vencer o certicado: 10", false},
                      CasoCertificado{"Hoje", true, 3600, "Certificado digital Vencido!", true},
                      CasoCertificado{"Vencido", true, -5 * 86400, "Certificado digital Vencido!", true},
                      CasoCertificado{"SemCertificado", false, 30 * 86400, "", false}),
    [](const ::testing::TestParamInfo<CasoCertificado> &i) { return std::string(i.param.nome); });

TEST_F(PrincipalTest, CertificateServiceThatRaisesLeavesTheLabelEmpty)
{
    copiaBanco();
    TFormPrincipal *f = inicia();
    TServicosFiscaisPrincipal s;
    // The return type is written out because a body that only throws would be deduced as void,
    // which does not fit a service returning bool.
    s.ValidadeCertificado = [](QDateTime &) -> bool { throw std::runtime_error("senha errada"); };
    TFormPrincipal::setServicosFiscais(s);
    f->AtualizaInformacoes();
    EXPECT_EQ(f->findChild<QLabel *>("LabelVencimentoCertificado")->text(), "");
    // The failure must stay silent: this runs as part of AtualizaInformacoes, with nobody having
    // asked for it.
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
}

} // namespace
