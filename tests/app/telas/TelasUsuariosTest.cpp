/*
 * Drives the login, user and permission windows as a person would, with key strokes and mouse
 * clicks on controls found by object name, then checks the outcome in the controls, in `config`
 * and in the database. Users a test needs are saved first through TUsuarios, because the login and
 * permission windows already hold their user lists once built. Where a step raises a message or
 * input box, a RoteiroDialogos gets the expected boxes, in order, before the click that raises
 * them. The later tests cover what destroying a window does to the shared connection, and the
 * first login of a manager without a password.
 */
#include "app/UnitLogin.h"
#include "app/UnitPermissaoAcesso.h"
#include "app/UnitUsuarios.h"
#include "app/libUsuarios.h"
#include "platform/crypt/QVCrypt.h"

#include "BancoTelas.h"
#include "Telas.h"
#include "testutil/ArquivoAberto.h"
#include "testutil/RoteiroDialogos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// `digita` and `clica` both reach their control through `ache`, so a control renamed in a window
// shows up as a failure that prints the missing name.
class TelasUsuariosTest : public BancoTelasTest
{
protected:
    // Saves a user straight through TUsuarios, with no window involved. The value of Salva is the
    // new user's ID, which the tests pass on to AtivaDesativa, TemPermissao and their queries.
    int novoUsuario(const QString &nome, const QString &senha)
    {
        TUsuarios u;
        u.setAcao(acNovo);
        u.setNome(nome);
        u.setSenhaDigitada(senha);
        return u.Salva();
    }

    // Finds a child by object name and by type; a base class matches too, so a QPushButton is
    // found as QAbstractButton. EXPECT is used because a gtest ASSERT does not compile in a
    // function that returns a value.
    template <class T>
    static T *ache(QWidget *f, const char *nome)
    {
        T *w = f->findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    // Types over whatever the edit holds: selecting everything first makes the new keys replace
    // the old text. Taking the focus also makes the edit left behind run its own leaving checks,
    // which the duplicate name test relies on.
    static void digita(QWidget *f, const char *nome, const QString &texto)
    {
        auto *e = ache<QLineEdit>(f, nome);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }

    // Clicks a button in its middle, a check box on its box.
    static void clica(QWidget *f, const char *nome)
    {
        auto *b = ache<QAbstractButton>(f, nome);
        // A check box reacts only over its indicator and label, so the centre of a wide one can
        // miss: with a short label in a box 300 pixels wide, x = 150 is empty space. 8 pixels from
        // the left edge lands on the indicator.
        const QPoint ponto = qobject_cast<QCheckBox *>(b) ? QPoint(8, b->height() / 2) : b->rect().center();
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, ponto);
    }
};

// The edit itself turns "mestre" into "MESTRE" as it is typed. A login that succeeds hides the
// window and leaves the user's ID and name in `config`.
TEST_F(TelasUsuariosTest, LoginWithTheRightPasswordTypedInLowerCase)
{
    TFormLogin f;
    // Focus changes need an active window, so the test stops here if activation fails instead of
    // reporting misleading failures further down.
    ASSERT_TRUE(Telas::ativa(&f));
    auto *combo = ache<QComboBox>(&f, "ComboBoxUsuario");
    EXPECT_EQ(combo->currentText(), "GERENTE");
    digita(&f, "EditSenha", "mestre");
    EXPECT_EQ(ache<QLineEdit>(&f, "EditSenha")->text(), "MESTRE");
    clica(&f, "btnEntrar");
    EXPECT_TRUE(f.Logado());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(config->ID_Usuario(), 1);
    EXPECT_EQ(config->Nome_Usuario(), "GERENTE");
}

// A refused login keeps the window open with the message, the invalid colour and the typed text,
// and leaves the user ID in `config` at 0. The same window then accepts the right password.
TEST_F(TelasUsuariosTest, WrongPasswordShowsTheMessageAndSetsNoLoginState)
{
    TFormLogin f;
    ASSERT_TRUE(Telas::ativa(&f));
    auto *visor = ache<QLabel>(&f, "LabelVisor");
    EXPECT_FALSE(visor->isVisible());
    digita(&f, "EditSenha", "errada");
    clica(&f, "btnEntrar");
    EXPECT_FALSE(f.Logado());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(visor->isVisible());
    EXPECT_EQ(visor->text(), "Senha Inválida!");
    auto *senha = ache<QLineEdit>(&f, "EditSenha");
    EXPECT_EQ(TQVPadrao::CorFundo(senha), TQVPadrao::CorInvalido());
    EXPECT_EQ(senha->text(), "ERRADA") << "the typed text stays for another try";
    EXPECT_EQ(config->ID_Usuario(), 0);

    // Show the password, try again with the right one.
    clica(&f, "CheckBoxMostrarSenha");
    EXPECT_EQ(senha->echoMode(), QLineEdit::Normal);
    digita(&f, "EditSenha", SenhaGerente);
    clica(&f, "btnEntrar");
    EXPECT_TRUE(f.Logado());
}

// Enter in the password enters: the focus does not stop on the button first.
TEST_F(TelasUsuariosTest, EnterInThePasswordLogsIn)
{
    TFormLogin f;
    ASSERT_TRUE(Telas::ativa(&f));
    auto *senha = ache<QLineEdit>(&f, "EditSenha");
    digita(&f, "EditSenha", "errada");
    senha->setFocus();
    // Return is sent to the edit and not to the button. After the refusal the focus must still be
    // in the password, ready for another try.
    QTest::keyClick(senha, Qt::Key_Return);
    EXPECT_FALSE(f.Logado());
    EXPECT_TRUE(ache<QLabel>(&f, "LabelVisor")->isVisible());
    EXPECT_EQ(f.focusWidget(), senha);
    digita(&f, "EditSenha", SenhaGerente);
    senha->setFocus();
    QTest::keyClick(senha, Qt::Key_Return);
    EXPECT_TRUE(f.Logado());
    EXPECT_FALSE(f.isVisible());
}

// With the user already chosen, the dialog opens in the password: a password
// typed at once is not lost.
TEST_F(TelasUsuariosTest, PasswordTypedAtOnceGoesIntoThePassword)
{
    TFormLogin f;
    ASSERT_TRUE(Telas::ativa(&f));
    auto *senha = ache<QLineEdit>(&f, "EditSenha");
    EXPECT_EQ(f.focusWidget(), senha);
    // The keys go to whichever control has the focus. `digita` would set the focus itself and so
    // hide a window that opens in the wrong control.
    QTest::keyClicks(f.focusWidget(), SenhaGerente);
    QTest::keyClick(f.focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(f.Logado());
}

TEST_F(TelasUsuariosTest, BlockedUserIsNotOfferedAtLogin)
{
    // The user has to be blocked before the window is built. It is never shown here, so the combo
    // was filled during construction; one entry remains, the manager.
    const int id = novoUsuario("CAIXA", "1");
    TUsuarios().AtivaDesativa(id, false);
    TFormLogin f;
    EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxUsuario")->findText("CAIXA"), -1);
    EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxUsuario")->count(), 1);
}

// Follows a new user from the disabled edits to the permission screen. New enables the edits and
// disables the grid, so the selected row cannot change during the edit; saving returns the window
// to acNulo.
TEST_F(TelasUsuariosTest, NewUserIsSavedAndCanLogIn)
{
    RoteiroDialogos roteiro;
    TFormUsuarios f;
    ASSERT_TRUE(Telas::ativa(&f));
    EXPECT_FALSE(ache<QLineEdit>(&f, "EditNome")->isEnabled());
    EXPECT_FALSE(ache<QPushButton>(&f, "btnSalvar")->isEnabled());
    clica(&f, "btnNovo");
    EXPECT_TRUE(ache<QLineEdit>(&f, "EditNome")->isEnabled());
    EXPECT_FALSE(ache<QTableView>(&f, "DBGridUsuarios")->isEnabled());
    digita(&f, "EditNome", "maria");
    digita(&f, "EditSenha", "abc1");
    digita(&f, "EditConfSenha", "abc1");
    clica(&f, "btnSalvar");
    EXPECT_TRUE(roteiro.mostrados().isEmpty()) << roteiro.textos().join('|').toStdString();
    EXPECT_EQ(f.AcaoAtual(), acNulo);
    const int id = conta("SELECT ID FROM USUARIOS WHERE NOME = 'MARIA'");
    // The manager holds ID 1, so a newly stored row must have a higher one.
    ASSERT_GT(id, 1);
    EXPECT_TRUE(TUsuarios().Login(id, "ABC1"));

    // The grid lists names only and sits on the new user.
    auto *grid = ache<QTableView>(&f, "DBGridUsuarios");
    EXPECT_EQ(grid->model()->rowCount(), 2);
    // Column 1 holds the name. The index is rebuilt from the current row because the current cell
    // may be in another column.
    EXPECT_EQ(grid->model()->data(grid->model()->index(grid->currentIndex().row(), 1)).toString(), "MARIA");
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        EXPECT_NE(grid->model()->headerData(c, Qt::Horizontal).toString(), "SENHA");

    // The new user appears in the permission screen with the eight default places.
    TFormPermissoesAcesso p;
    // This window is built after the save, so its combo already includes MARIA; choosing her fills
    // the grid with her permissions.
    auto *usuarios = ache<QComboBox>(&p, "ComboBoxUsuarios");
    usuarios->setCurrentIndex(usuarios->findText("MARIA"));
    EXPECT_EQ(ache<QTableView>(&p, "DBGridDados")->model()->rowCount(), 8);
}

// The warning leaves the window in acNovo, so the user can correct the passwords, and no row for
// JOAO is written.
TEST_F(TelasUsuariosTest, DifferentPasswordsAreRefusedBeforeAnyDatabaseWork)
{
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, "As senhas não conferem!");
    TFormUsuarios f;
    ASSERT_TRUE(Telas::ativa(&f));
    clica(&f, "btnNovo");
    digita(&f, "EditNome", "JOAO");
    digita(&f, "EditSenha", "1");
    digita(&f, "EditConfSenha", "2");
    clica(&f, "btnSalvar");
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(f.AcaoAtual(), acNovo) << "still editing";
    EXPECT_EQ(conta("SELECT COUNT(*) FROM USUARIOS WHERE NOME = 'JOAO'"), 0);
}

TEST_F(TelasUsuariosTest, ExistingNameIsRefusedAndOwnNameKeptOnEdit)
{
    novoUsuario("CARLA", "1");
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, "Nome de Usuário já Cadastrado!")  // leaving the name edit
        .espera(Dialogos::Tipo::Aviso, "Nome de Usuário já Cadastrado!")  // saving
        .espera(Dialogos::Tipo::Aviso, "Nome de Usuário já Cadastrado!"); // leaving it again to cancel
    TFormUsuarios f;
    ASSERT_TRUE(Telas::ativa(&f));
    clica(&f, "btnNovo");
    // "carla" becomes "CARLA" and clashes with the stored user. The check runs when the next
    // `digita` moves the focus to the password, which raises the first warning and colours the
    // name edit.
    digita(&f, "EditNome", "carla");
    digita(&f, "EditSenha", "9");
    EXPECT_EQ(TQVPadrao::CorFundo(ache<QLineEdit>(&f, "EditNome")), TQVPadrao::CorInvalido());
    digita(&f, "EditConfSenha", "9");
    clica(&f, "btnSalvar");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM USUARIOS WHERE NOME = 'CARLA'"), 1);

    clica(&f, "btnCancelar");
    auto *grid = ache<QTableView>(&f, "DBGridUsuarios");
    // Row 0 is the manager, so the user saved at the start is in row 1.
    grid->setCurrentIndex(grid->model()->index(1, 1)); // CARLA
    clica(&f, "btnAlterar");
    EXPECT_EQ(ache<QLineEdit>(&f, "EditNome")->text(), "CARLA");
    EXPECT_EQ(ache<QLineEdit>(&f, "EditSenha")->text(), "") << "the password is never shown";
    // Saving with the name untouched and the password left empty raises no fourth warning, since a
    // user's own name is no duplicate, and writes nothing to the change log.
    clica(&f, "btnSalvar");
    EXPECT_EQ(f.AcaoAtual(), acNulo);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM RELATORIO_ALTERACOES"), 0);
    EXPECT_TRUE(roteiro.cumprido());
}

// The grid shows either active or blocked users. It starts with two active rows, drops to one when
// DUDA is blocked, shows her alone once the check box is clicked, and is empty after she is
// unblocked.
TEST_F(TelasUsuariosTest, BlockingTheManagerIsRefusedAndOthersBlockAndUnblock)
{
    const int id = novoUsuario("DUDA", "1");
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, "Não é permitido bloquerar o Gerente!");
    TFormUsuarios f;
    ASSERT_TRUE(Telas::ativa(&f));
    auto *grid = ache<QTableView>(&f, "DBGridUsuarios");
    grid->setCurrentIndex(grid->model()->index(0, 1)); // GERENTE
    clica(&f, "btnBloquear");
    EXPECT_TRUE(roteiro.cumprido());

    grid->setCurrentIndex(grid->model()->index(1, 1)); // DUDA
    clica(&f, "btnBloquear");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM USUARIOS WHERE ID = :ID AND ATIVO = FALSE", {{"ID", id}}), 1);
    EXPECT_EQ(grid->model()->rowCount(), 1);

    // Switches the grid to blocked users, where the same button unblocks and changes its text to
    // match.
    clica(&f, "CheckBoxAtivos");
    auto *bloquear = ache<QPushButton>(&f, "btnBloquear");
    EXPECT_EQ(bloquear->text(), "Desbloquear");
    EXPECT_EQ(grid->model()->rowCount(), 1);
    clica(&f, "btnBloquear");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM USUARIOS WHERE ID = :ID AND ATIVO = TRUE", {{"ID", id}}), 1);
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

TEST_F(TelasUsuariosTest, PermissionBoxShowsAndStoresThePair)
{
    const int id = novoUsuario("EVA", "1");
    TFormPermissoesAcesso f;
    ASSERT_TRUE(Telas::ativa(&f));
    EXPECT_EQ(f.windowTitle(), "Permissões de Acesso");
    auto *usuarios = ache<QComboBox>(&f, "ComboBoxUsuarios");
    auto *locais = ache<QComboBox>(&f, "ComboBoxLocais");
    auto *ativo = ache<QCheckBox>(&f, "CheckBoxAtivo");
    // The check box reflects the pair of user and place chosen in the two combos, so both are set
    // before it is read.
    usuarios->setCurrentIndex(usuarios->findText("EVA"));
    locais->setCurrentIndex(locais->findText("VER_VENDAS"));
    EXPECT_FALSE(ativo->isChecked());
    clica(&f, "CheckBoxAtivo");
    EXPECT_TRUE(TUsuarios().TemPermissao(TUsuarios::VER_VENDAS, id));
    // The eight default places plus VER_VENDAS make nine rows.
    EXPECT_EQ(ache<QTableView>(&f, "DBGridDados")->model()->rowCount(), 9);
    clica(&f, "CheckBoxAtivo");
    EXPECT_FALSE(TUsuarios().TemPermissao(TUsuarios::VER_VENDAS, id));

    // The box was just cleared, so finding it ticked proves that changing the place reloads it. A
    // new user has VER_ESTOQUE from the start.
    locais->setCurrentIndex(locais->findText("VER_ESTOQUE"));
    EXPECT_TRUE(ativo->isChecked());
}

} // namespace

namespace {

// The inner block ends the window's life, and its destruction closes the shared connection. Code
// that runs afterwards needs no explicit connect: the permission check opens it again.
TEST_F(TelasUsuariosTest, DestroyingAScreenClosesTheConnection)
{
    {
        TFormLogin f; // lists the users, so the connection is open
        EXPECT_TRUE(dm->Conexao().conectado());
    }
    EXPECT_FALSE(dm->Conexao().conectado());
    EXPECT_TRUE(TUsuarios().TemPermissao(TUsuarios::CADASTRO_USUARIOS, 1)) << "the next access reconnects";
}

// A screen closed with its work not committed (an edit cancelled) takes that work
// with it; the embedded file stays open for the next access, until the program
// disconnects for good (a restart, a check of the file).
TEST_F(TelasUsuariosTest, DestroyedScreenRollsBackItsOwnWorkButKeepsTheFileOpen)
{
    const int id = novoUsuario(QStringLiteral("CAIXA"), QStringLiteral("123"));
    const QString arquivo = dm->Conexao().banco();
    {
        TFormUsuarios f;
        ASSERT_TRUE(Telas::ativa(&f));
        // Runs on the shared connection, so the update belongs to the transaction the window ends.
        // Declared after the window, the query is destroyed before it.
        TFbQuery q(&dm->Conexao());
        q.setSQL(QStringLiteral("UPDATE USUARIOS SET NOME = 'OUTRO' WHERE ID = :ID"));
        q.setParam(QStringLiteral("ID"), id);
        q.executa(); // not committed
        // Without an open transaction there would be nothing to roll back, and the checks below
        // would prove nothing.
        ASSERT_TRUE(dm->Transacao().ativa());
    }
    // Two separate states: the connection counts as closed while the database file is still held
    // open by the process. Only Desconecta, further down, lets go of the file.
    EXPECT_FALSE(dm->Conexao().conectado());
    EXPECT_TRUE(dm->Conexao().mantemArquivo());
    EXPECT_TRUE(ArquivoAbertoPeloProcesso(arquivo));
    EXPECT_EQ(texto(QStringLiteral("SELECT NOME FROM USUARIOS WHERE ID = :ID"), {{QStringLiteral("ID"), id}}),
              QStringLiteral("CAIXA"));

    dm->Desconecta();
    EXPECT_FALSE(dm->Conexao().mantemArquivo());
    EXPECT_FALSE(ArquivoAbertoPeloProcesso(arquivo));
}

// The manager of a new database has no password: an empty one never logs in,
// and the first login asks for a new one, typed twice, stored as its hash.
class PrimeiroAcessoTest : public TelasUsuariosTest
{
protected:
    void SetUp() override
    {
        TelasUsuariosTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before any SQL runs.
        if (HasFatalFailure())
            return;
        semSenha(QString());
    }
    // Writes the column directly, past the checks of TUsuarios, so a test can plant any stored
    // text, such as the hash of an empty password.
    void semSenha(const QString &guardada)
    {
        dm->ExecutaSQL(QStringLiteral("UPDATE USUARIOS SET SENHA = :S WHERE ID = 1"), {{QStringLiteral("S"), guardada}});
    }
    QString senhaGuardada() { return texto(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE ID = 1")); }
};

TEST_F(PrimeiroAcessoTest, AnEmptyPasswordNeverLogsIn)
{
    // Neither with no password stored nor with the hash of the empty one that
    // older versions gave the manager.
    for (const QString &guardada : {QString(), QVCrypt::HashSenha(QString(), 1000)}) {
        semSenha(guardada);
        EXPECT_FALSE(TUsuarios().Login(1, QString()));
        EXPECT_FALSE(TUsuarios().Login(1, QStringLiteral("   ")));
        // Both stored forms count as having no password, which is what makes the login window ask
        // for a new one.
        EXPECT_TRUE(TUsuarios().SemSenha(1));
    }
    // DATA is stamped by a successful login, so a null here confirms that none of the attempts got
    // through.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE ID = 1 AND DATA IS NOT NULL")), 0);
    // An unknown user is not reported as lacking a password.
    EXPECT_FALSE(TUsuarios().SemSenha(999));
    EXPECT_THROW(TUsuarios().DefineSenhaInicial(1, QStringLiteral(" ")), EUsuarios);
}

TEST_F(PrimeiroAcessoTest, FirstLoginAsksForANewPasswordTwiceAndStoresItsHash)
{
    TFormLogin f;
    ASSERT_TRUE(Telas::ativa(&f));
    RoteiroDialogos roteiro;
    // The two answers differ in case only, "nova1" and "NOVA1", and are accepted as equal because
    // the password is taken in upper case, as in the login edit.
    roteiro.espera(Dialogos::Tipo::EntradaSenha, QStringLiteral("ainda não tem senha"), true, QStringLiteral("nova1"));
    roteiro.espera(Dialogos::Tipo::EntradaSenha, QStringLiteral("Confirme a nova senha"), true, QStringLiteral("NOVA1"));
    clica(&f, "btnEntrar");
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_TRUE(f.Logado());
    EXPECT_EQ(config->ID_Usuario(), 1);
    const QString hash = senhaGuardada();
    EXPECT_FALSE(hash.contains(QStringLiteral("NOVA1"), Qt::CaseInsensitive));
    // Stored in the form the login edit gives, so it can be typed again.
    EXPECT_TRUE(QVCrypt::ConfereSenha(QStringLiteral("NOVA1"), hash));
    EXPECT_FALSE(TUsuarios().SemSenha(1));
    EXPECT_TRUE(TUsuarios().Login(1, QStringLiteral("NOVA1")));
    // Once set, nobody can set it again this way.
    EXPECT_THROW(TUsuarios().DefineSenhaInicial(1, QStringLiteral("OUTRA")), EUsuarios);
}

TEST_F(PrimeiroAcessoTest, MismatchedCancelledOrTooLongNewPasswordsStoreNothing)
{
    // Each row scripts one way to fail. "longaDemais" types 11 characters against a limit of 10,
    // so the warning comes before the confirmation is asked; only "diferentes" gets as far as the
    // second question.
    const struct {
        const char *nome;
        const char *primeira;
        bool aceita;
        const char *segunda; // nullptr: no second question
        const char *aviso;   // nullptr: no warning
    } casos[] = {
        {"diferentes", "abc", true, "abd", "As senhas não conferem!"},
        {"cancelada", "abc", false, nullptr, nullptr},
        {"vazia", "", true, nullptr, "A senha não pode ser em branco!"},
        {"longaDemais", "12345678901", true, nullptr, "no máximo 10 caracteres"},
    };
    // Every case gets a new window and a new script. As no case stores a password, the next one
    // starts from the same state.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        TFormLogin f;
        ASSERT_TRUE(Telas::ativa(&f));
        RoteiroDialogos roteiro;
        roteiro.espera(Dialogos::Tipo::EntradaSenha, QStringLiteral("ainda não tem senha"), c.aceita,
                       QString::fromUtf8(c.primeira));
        if (c.segunda)
            roteiro.espera(Dialogos::Tipo::EntradaSenha, QStringLiteral("Confirme"), true, QString::fromUtf8(c.segunda));
        if (c.aviso)
            roteiro.espera(Dialogos::Tipo::Aviso, QString::fromUtf8(c.aviso));
        clica(&f, "btnEntrar");
        EXPECT_TRUE(roteiro.cumprido());
        EXPECT_FALSE(f.Logado());
        EXPECT_EQ(config->ID_Usuario(), 0);
        EXPECT_TRUE(senhaGuardada().isEmpty());
    }
}

} // namespace
