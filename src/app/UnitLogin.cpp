/*
 * Lets the operator choose a user and checks the password typed for that user. The Entrar button
 * and Enter in the password field both end in btnEntrarClick(), which first sends a user without a
 * password through PedeSenhaInicial() and then leaves the check to TUsuarios. m_logado carries the
 * result to the opener; on success the user also goes into Config before the dialog closes, while
 * a wrong password leaves the window open with the field marked.
 */
#include "app/UnitLogin.h"

#include "app/EnterConfirma.h"

#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/libConfig.h"
#include "app/libUsuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormLogin::TFormLogin(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setFixedSize(300, 170);

    Label1 = new QLabel(QStringLiteral("Usuário:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 12, 260, 18);
    ComboBoxUsuario = new QComboBox(this);
    ComboBoxUsuario->setObjectName(QStringLiteral("ComboBoxUsuario"));
    ComboBoxUsuario->setEditable(false);
    ComboBoxUsuario->setGeometry(20, 30, 260, 26);
    Label2 = new QLabel(QStringLiteral("Senha:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(20, 60, 260, 18);
    EditSenha = new QLineEdit(this);
    EditSenha->setObjectName(QStringLiteral("EditSenha"));
    EditSenha->setGeometry(20, 78, 260, 26);
    // PedeSenhaInicial() reads this limit back through maxLength(), so a change made here applies
    // to new passwords too.
    EditSenha->setMaxLength(10);
    EditSenha->setEchoMode(QLineEdit::Password);
    EditSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 35")); // '#'
    CheckBoxMostrarSenha = new QCheckBox(QStringLiteral("Mostrar Senha"), this);
    CheckBoxMostrarSenha->setObjectName(QStringLiteral("CheckBoxMostrarSenha"));
    CheckBoxMostrarSenha->setGeometry(20, 108, 140, 20);
    btnEntrar = new QPushButton(QStringLiteral("Entrar"), this);
    btnEntrar->setObjectName(QStringLiteral("btnEntrar"));
    btnEntrar->setGeometry(180, 106, 100, 28);
    LabelVisor = new QLabel(QStringLiteral("Senha Inválida!"), this);
    LabelVisor->setObjectName(QStringLiteral("LabelVisor"));
    LabelVisor->setAlignment(Qt::AlignCenter);
    LabelVisor->setGeometry(20, 140, 260, 20);
    LabelVisor->hide();

    connect(btnEntrar, &QPushButton::clicked, this, [this] { Protegido([this] { btnEntrarClick(); }); });
    // Enter in the password enters; in the user box it moves on to the password.
    EnterConfirma(EditSenha, [this] { btnEntrarClick(); });
    connect(CheckBoxMostrarSenha, &QCheckBox::toggled, this, &TFormLogin::CheckBoxMostrarSenhaClick);
    AplicaPadroes(); // the password edit is upper case too, on this screen as on the users screen

    // Runs before the focus is chosen, since that depends on whether the list ended up with a
    // selected user; with none, currentIndex() is -1.
    Protegido([this] { TUsuarios().ListaUsuariosCombo(ComboBoxUsuario); });
    // the focus where the operator types first: the password once a user is chosen
    if (ComboBoxUsuario->currentIndex() >= 0)
        EditSenha->setFocus();
    else
        ComboBoxUsuario->setFocus();
}

// Changes the display only; text() returns the same password in either mode.
void TFormLogin::CheckBoxMostrarSenhaClick()
{
    EditSenha->setEchoMode(CheckBoxMostrarSenha->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

// Returns true only once the new password is stored. A cancelled prompt, a blank or overlong entry
// or a mismatch returns false with nothing stored.
bool TFormLogin::PedeSenhaInicial(int id, const QString &nome)
{
    // Typed twice, in the form the password edit of this screen gives (upper case,
    // at most its length), so that it can be typed here again.
    QString nova, confirma;
    const QString titulo = QStringLiteral("Primeiro acesso");
    if (!TQVInput(this).PedeSenha(titulo, QStringLiteral("%1 ainda não tem senha. Digite a nova senha...").arg(nome),
                                  nova))
        return false;
    nova = nova.trimmed().toUpper();
    if (nova.isEmpty()) {
        TQVBase::Aviso(QStringLiteral("A senha não pode ser em branco!"));
        return false;
    }
    // Measured after toUpper(), which can lengthen a text ("ß" becomes "SS"). A longer password
    // could not be typed into EditSenha at the next login.
    if (nova.size() > EditSenha->maxLength()) {
        TQVBase::Aviso(QStringLiteral("A senha pode ter no máximo %1 caracteres!").arg(EditSenha->maxLength()));
        return false;
    }
    if (!TQVInput(this).PedeSenha(titulo, QStringLiteral("Confirme a nova senha..."), confirma))
        return false;
    // The second entry gets the same trimming and upper case, so "abc " matches "ABC".
    if (confirma.trimmed().toUpper() != nova) {
        TQVBase::Aviso(QStringLiteral("As senhas não conferem!"));
        return false;
    }
    TUsuarios().DefineSenhaInicial(id, nova);
    // btnEntrarClick() goes on to log in with the text of EditSenha, so the new password has to be
    // there.
    EditSenha->setText(nova);
    return true;
}

void TFormLogin::btnEntrarClick()
{
    const int id = TQVBase::PegaIDCombo(ComboBoxUsuario);
    const QString nome = ComboBoxUsuario->currentText();
    // Cleared first, so that leaving through the return below counts as not logged in.
    m_logado = false;
    if (id > 0 && TUsuarios().SemSenha(id) && !PedeSenhaInicial(id, nome))
        return;
    // The id is tested first: without a chosen user neither SemSenha() nor Login() is called, and
    // the attempt ends as a failed one.
    m_logado = id > 0 && TUsuarios().Login(id, EditSenha->text());
    if (m_logado) {
        if (Config) {
            Config->setID_Usuario(id);
            Config->setNome_Usuario(nome);
        }
        accept();
        return;
    }
    LabelVisor->show();
    PintaFundo(EditSenha, CorInvalido());
    EditSenha->setFocus();
}
