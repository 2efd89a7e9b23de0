/*
 * Lists users and lets one be added, edited, blocked or unblocked. m_acao holds the state: acNulo
 * while browsing, acNovo or acEditar while the edits are open, and setEdicao enables the matching
 * widgets. CarregaUsuarios refills BufUsuarios, puts grid and cursor on the same row and returns
 * to browsing, so saving, blocking and changing the filter all end there. The buffer's cursor
 * identifies the user being worked on, which is why the grid is locked during an edit.
 */
#include "app/UnitUsuarios.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/libConfig.h"
#include "app/libUsuarios.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The group box owns both the edit and the layout. The limit applies to typing and to setText
// alike, so a longer text is cut to maximo characters.
QLineEdit *editNoGrupo(QGroupBox *grupo, const char *nome, int maximo)
{
    auto *e = new QLineEdit(grupo);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(maximo);
    auto *l = new QVBoxLayout(grupo);
    l->setContentsMargins(6, 2, 6, 6);
    l->addWidget(e);
    return e;
}

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, int x, int y)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(x, y, 90, 28);
    b->setAutoDefault(false);
    return b;
}

void mascara(QLineEdit *e, bool mostra)
{
    e->setEchoMode(mostra ? QLineEdit::Normal : QLineEdit::Password);
}

} // namespace

// The grid's rows live in a member, gone before the base class hides the grid.
TFormUsuarios::~TFormUsuarios()
{
    // The models and the grid outlive BufUsuarios, as children are deleted by the QObject base, so
    // both links to the buffer are cut here.
    DBGridUsuarios->setModel(nullptr);
    DataSourceUsuarios->setDados(nullptr);
}

TFormUsuarios::TFormUsuarios(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormUsuarios"));
    setFixedSize(560, 380);

    GroupBox1 = new QGroupBox(QStringLiteral("Usuários"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(10, 10, 320, 320);
    DBGridUsuarios = new QTableView(GroupBox1);
    DBGridUsuarios->setObjectName(QStringLiteral("DBGridUsuarios"));
    DBGridUsuarios->setGeometry(8, 20, 304, 292);
    DataSourceUsuarios = new TMemDatasetModelo(&BufUsuarios, this);
    DataSourceUsuarios->setObjectName(QStringLiteral("DataSourceUsuarios"));
    m_colunas = new TColunasGrade(this);
    m_colunas->setSourceModel(DataSourceUsuarios);
    DBGridUsuarios->setModel(m_colunas);

    GroupBox2 = new QGroupBox(QStringLiteral("Nome"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(340, 10, 210, 56);
    EditNome = editNoGrupo(GroupBox2, "EditNome", 30);
    GroupBox3 = new QGroupBox(QStringLiteral("Senha"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(340, 70, 210, 56);
    EditSenha = editNoGrupo(GroupBox3, "EditSenha", 10);
    GroupBox4 = new QGroupBox(QStringLiteral("Confirmar Senha"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    GroupBox4->setGeometry(340, 130, 210, 56);
    EditConfSenha = editNoGrupo(GroupBox4, "EditConfSenha", 10);
    CheckBoxMostrarSenha = new QCheckBox(QStringLiteral("Mostrar Senha"), this);
    CheckBoxMostrarSenha->setObjectName(QStringLiteral("CheckBoxMostrarSenha"));
    CheckBoxMostrarSenha->setGeometry(345, 192, 200, 20);
    CheckBoxAtivos = new QCheckBox(QStringLiteral("Ativos"), this);
    CheckBoxAtivos->setObjectName(QStringLiteral("CheckBoxAtivos"));
    CheckBoxAtivos->setGeometry(345, 216, 200, 20);
    // Ticked before toggled is connected, so it starts no load; the constructor's last step does
    // the first one.
    CheckBoxAtivos->setChecked(true);

    btnNovo = botao(this, "btnNovo", QStringLiteral("Novo"), 10, 340);
    btnAlterar = botao(this, "btnAlterar", QStringLiteral("Alterar"), 105, 340);
    btnBloquear = botao(this, "btnBloquear", QStringLiteral("Bloquear"), 200, 340);
    btnSalvar = botao(this, "btnSalvar", QStringLiteral("Salvar"), 365, 340);
    btnCancelar = botao(this, "btnCancelar", QStringLiteral("Cancelar"), 460, 340);

    // Novo and Alterar share one handler, which tells them apart by the button passed in.
    connect(btnNovo, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(btnNovo); }); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(btnAlterar); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Protegido([this] { btnCancelarClick(); }); });
    connect(btnBloquear, &QPushButton::clicked, this, [this] { Protegido([this] { btnBloquearClick(); }); });
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, [this] { Protegido([this] { CheckBoxAtivosChange(); }); });
    connect(CheckBoxMostrarSenha, &QCheckBox::toggled, this, &TFormUsuarios::CheckBoxMostrarSenhaChange);
    LigaSaida(EditNome, [this](QObject *) { Protegido([this] { EditNomeExit(); }); });
    LigaSaida(EditSenha, [this](QObject *s) { EditSenhaExit(s); });
    LigaSaida(EditConfSenha, [this](QObject *s) { EditSenhaExit(s); });

    AplicaPadroes();

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + QStringLiteral(" - Usuários"));
    mascara(EditSenha, false);
    mascara(EditConfSenha, false);
    // The grid is 304 wide, so w is 264 and the name column gets int(158.4) = 158.
    const int w = DBGridUsuarios->width() - 40;
    m_colunas->setColunas({{QStringLiteral("ID"), QStringLiteral("ID"), 0, Qt::AlignLeft | Qt::AlignVCenter, false},
                           {QStringLiteral("NOME"), QStringLiteral("Nome"), int(w * 0.6)}});
    Protegido([this] { CarregaUsuarios(0); });
}

// Returns 0 when the cursor is on no row, as in an empty list.
int TFormUsuarios::idLinhaAtual() const
{
    if (BufUsuarios.eof())
        return 0;
    return BufUsuarios.campo(QStringLiteral("ID")).asInteger();
}

void TFormUsuarios::posicionaGrade()
{
    // In an empty list no position is below the count, so no index is asked for.
    const int linha = BufUsuarios.posicao();
    if (linha < BufUsuarios.quantidade())
        DBGridUsuarios->setCurrentIndex(m_colunas->index(linha, 0));
}

void TFormUsuarios::CarregaUsuarios(int id)
{
    // Refreshing the model can move the grid's current row, and the handler would then overwrite
    // the buffer's position. It is cut off first, the position is kept in pos and put back, and
    // the handler is joined again at the end. Disconnecting also stops handlers from piling up
    // with each load.
    disconnect(DBGridUsuarios->selectionModel(), nullptr, this, nullptr);
    TUsuarios().ListaUsuarios(BufUsuarios, CheckBoxAtivos->isChecked(), id);
    const int pos = BufUsuarios.posicao();
    DataSourceUsuarios->atualiza();
    m_colunas->aplica(DBGridUsuarios);
    BufUsuarios.setPosicao(pos);
    posicionaGrade();
    connect(DBGridUsuarios->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (atual.isValid())
                    BufUsuarios.setPosicao(atual.row());
            });
    // Leaves edit mode and empties the edits, so callers need no clean-up of their own after a
    // load.
    btnCancelarClick();
}

// The two groups of widgets are opposites: one is enabled exactly when the other is not. Locking
// the grid and the filter keeps the cursor on the user being edited, whose id btnSalvarClick reads
// again when saving.
void TFormUsuarios::setEdicao(bool edicao)
{
    DBGridUsuarios->setEnabled(!edicao);
    btnNovo->setEnabled(!edicao);
    btnAlterar->setEnabled(!edicao);
    btnBloquear->setEnabled(!edicao);
    CheckBoxAtivos->setEnabled(!edicao);
    EditNome->setEnabled(edicao);
    EditSenha->setEnabled(edicao);
    EditConfSenha->setEnabled(edicao);
    btnSalvar->setEnabled(edicao);
    btnCancelar->setEnabled(edicao);
    CheckBoxMostrarSenha->setEnabled(edicao);
}

void TFormUsuarios::btnCancelarClick()
{
    // Comes first because disabling or leaving an edit may run its exit handler, which returns at
    // once on acNulo instead of checking a cancelled entry.
    m_acao = acNulo;
    setEdicao(false);
    EditNome->clear();
    EditSenha->clear();
    EditConfSenha->clear();
    PintaFundo(EditNome);
    PintaFundo(EditSenha);
    PintaFundo(EditConfSenha);
}

void TFormUsuarios::btnNovoClick(QObject *sender)
{
    if (sender == btnAlterar) {
        if (BufUsuarios.eof())
            return; // nothing to edit in an empty list
        m_acao = acEditar;
        EditNome->setText(BufUsuarios.campo(QStringLiteral("NOME")).asString());
    } else {
        m_acao = acNovo;
    }
    // The password is never shown: empty edits keep the stored one on an edit.
    EditSenha->clear();
    EditConfSenha->clear();
    // Must come before setFocus, as a disabled edit cannot take the focus.
    setEdicao(true);
    EditNome->setFocus();
}

void TFormUsuarios::CheckBoxMostrarSenhaChange()
{
    mascara(EditSenha, CheckBoxMostrarSenha->isChecked());
    mascara(EditConfSenha, CheckBoxMostrarSenha->isChecked());
}

void TFormUsuarios::EditNomeExit()
{
    if (m_acao == acNulo)
        return;
    EditNome->setText(EditNome->text().trimmed());
    PintaFundo(EditNome);
    // The action and the row's id go along so that the lookup can tell an edited user from another
    // one with the same name. This handler only warns and marks the edit; btnSalvarClick repeats
    // the check and stops there.
    if (TUsuarios().ValorJaExiste(QStringLiteral("nome"), EditNome->text(), m_acao, idLinhaAtual())) {
        TQVBase::Aviso(QStringLiteral("Nome de Usuário já Cadastrado!"));
        PintaFundo(EditNome, CorInvalido());
    }
    if (EditNome->text().isEmpty())
        PintaFundo(EditNome, CorInvalido());
}

void TFormUsuarios::EditSenhaExit(QObject *sender)
{
    auto *e = qobject_cast<QLineEdit *>(sender);
    if (!e || m_acao == acNulo)
        return;
    e->setText(e->text().trimmed());
    // Empty is right on an edit (the password stays as it is).
    const bool vazioErrado = e->text().isEmpty() && m_acao == acNovo;
    // For the confirmation the second paint decides: it is marked when it differs from EditSenha.
    // With "abc" against "abd" it is marked, and typing "abc" clears it on the next exit.
    PintaFundo(e, vazioErrado ? CorInvalido() : QColor());
    if (e == EditConfSenha)
        PintaFundo(e, EditConfSenha->text() != EditSenha->text() ? CorInvalido() : QColor());
}

void TFormUsuarios::btnSalvarClick()
{
    const int id = idLinhaAtual();
    const QString nome = EditNome->text().trimmed();
    const QString senha = EditSenha->text().trimmed();
    const QString conf = EditConfSenha->text().trimmed();
    // Tested before the name lookup, so a mismatch costs no query. Both early returns stay in edit
    // mode, and what was typed is kept for correction.
    if (senha != conf) {
        TQVBase::Aviso(QStringLiteral("As senhas não conferem!"));
        EditConfSenha->setFocus();
        return;
    }
    TUsuarios u;
    if (u.ValorJaExiste(QStringLiteral("nome"), nome, m_acao, id)) {
        TQVBase::Aviso(QStringLiteral("Nome de Usuário já Cadastrado!"));
        EditNome->setFocus();
        return;
    }
    u.setID(id);
    u.setAcao(m_acao);
    u.setNome(nome);
    // When a user is edited with both password edits blank, setSenhaDigitada is not called at all.
    if (!senha.isEmpty() || m_acao == acNovo)
        u.setSenhaDigitada(senha);
    // The value Salva returns goes to the reload as the id to come back to.
    CarregaUsuarios(u.Salva());
}

void TFormUsuarios::btnBloquearClick()
{
    if (BufUsuarios.eof())
        return;
    const int id = idLinhaAtual();
    const int pos = BufUsuarios.posicao();
    // The user leaves the filtered list once its state changes, so the row before it is noted as
    // the place to return to. With ids 1, 4 and 7 and the cursor on 7, voltaPara becomes 4.
    BufUsuarios.anterior();
    const int voltaPara = idLinhaAtual();
    // Put back before the check below, so that the early return leaves the buffer on the row the
    // grid shows.
    BufUsuarios.setPosicao(pos);
    if (id == 1) {
        TQVBase::Aviso(QStringLiteral("Não é permitido bloquerar o Gerente!"));
        return;
    }
    // The new state is the opposite of the list shown: false while active users are listed, true
    // while blocked ones are.
    TUsuarios().AtivaDesativa(id, !CheckBoxAtivos->isChecked());
    CarregaUsuarios(voltaPara);
}

void TFormUsuarios::CheckBoxAtivosChange()
{
    btnBloquear->setText(CheckBoxAtivos->isChecked() ? QStringLiteral("Bloquear") : QStringLiteral("Desbloquear"));
    // The other list holds different users, so no id is carried over from the old one.
    CarregaUsuarios(0);
}
