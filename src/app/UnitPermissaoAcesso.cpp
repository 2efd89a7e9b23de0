/*
 * Edits one permission at a time, for the user and the place (Local) chosen in two combos, and
 * lists permissions in a grid. Either combo leads to ComboBoxUsuariosChange(), which sets the
 * check box from the stored permission and reloads the grid; a click on the box saves and then
 * takes the same path, so the screen is read afresh. Rows travel from BufDados through
 * DataSourceDados and m_colunas to DBGridDados, and the destructor has to undo those links.
 */
#include "app/UnitPermissaoAcesso.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/libUsuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The layout is installed on grupo, so each group can take one such combo.
QComboBox *comboNoGrupo(QGroupBox *grupo, const char *nome)
{
    auto *c = new QComboBox(grupo);
    c->setObjectName(QString::fromLatin1(nome));
    c->setEditable(false);
    auto *l = new QVBoxLayout(grupo);
    l->setContentsMargins(6, 2, 6, 6);
    l->addWidget(c);
    return c;
}

} // namespace

// The grid's rows live in a member, gone before the base class hides the grid.
TFormPermissoesAcesso::~TFormPermissoesAcesso()
{
    // The view and the models are child objects, deleted by the base class after BufDados is gone.
    // The view lets go of its model first, then DataSourceDados of its pointer to BufDados.
    DBGridDados->setModel(nullptr);
    DataSourceDados->setDados(nullptr);
}

TFormPermissoesAcesso::TFormPermissoesAcesso(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormPermissoesAcesso"));
    setFixedSize(520, 400);

    GroupBox1 = new QGroupBox(QStringLiteral("Usuários"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(10, 10, 240, 56);
    ComboBoxUsuarios = comboNoGrupo(GroupBox1, "ComboBoxUsuarios");
    GroupBox2 = new QGroupBox(QStringLiteral("Locais"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(260, 10, 250, 56);
    ComboBoxLocais = comboNoGrupo(GroupBox2, "ComboBoxLocais");
    CheckBoxAtivo = new QCheckBox(QStringLiteral("Ativo"), this);
    CheckBoxAtivo->setObjectName(QStringLiteral("CheckBoxAtivo"));
    CheckBoxAtivo->setGeometry(14, 72, 200, 20);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(10, 98, 500, 292);
    DataSourceDados = new TMemDatasetModelo(&BufDados, this);
    DataSourceDados->setObjectName(QStringLiteral("DataSourceDados"));
    m_colunas = new TColunasGrade(this);
    m_colunas->setSourceModel(DataSourceDados);
    DBGridDados->setModel(m_colunas);
    AplicaPadroes();

    // FormCreate
    setWindowTitle(QStringLiteral("Permissões de Acesso"));
    Protegido([this] {
        TUsuarios u;
        u.ListaUsuariosCombo(ComboBoxUsuarios);
        u.ListaLocaisCombo(ComboBoxLocais);
    });
    // With the grid 500 wide, 460 is shared out as 184, 230 and 46.
    const int w = DBGridDados->width() - 40;
    m_colunas->setColunas({{QStringLiteral("NOME"), QStringLiteral("Usuário"), int(w * 0.4)},
                           {QStringLiteral("DESCR"), QStringLiteral("Local"), int(w * 0.5)},
                           {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), int(w * 0.1), Qt::AlignCenter}});
    // A check box changed from code fires its handler as a click does.
    connect(CheckBoxAtivo, &QCheckBox::toggled, this, [this] { Protegido([this] { CheckBoxAtivoClick(); }); });
    // Connected after the combos are filled, so filling them does not run this handler; the first
    // load is therefore called by hand below.
    connect(ComboBoxUsuarios, &QComboBox::currentIndexChanged, this,
            [this] { Protegido([this] { ComboBoxUsuariosChange(); }); });
    connect(ComboBoxLocais, &QComboBox::currentIndexChanged, this,
            [this] { Protegido([this] { ComboBoxUsuariosChange(); }); });
    Protegido([this] {
        ComboBoxUsuariosChange();
        ListaPermissoes();
    });
}

void TFormPermissoesAcesso::ComboBoxUsuariosChange()
{
    const int idUsuario = TQVBase::PegaIDCombo(ComboBoxUsuarios);
    const int idLocal = TQVBase::PegaIDCombo(ComboBoxLocais);
    // setChecked() raises toggled only if the state changes. CheckBoxAtivoClick() then runs
    // nested, saves the value just read and comes back here, where the state already matches and
    // the chain ends. TemPermissao() takes the place first and the user second, the reverse of
    // SalvaPermissao().
    CheckBoxAtivo->setChecked(TUsuarios().TemPermissao(TUsuarios::IndiceDoLocal(idLocal), idUsuario));
    ListaPermissoes();
}

void TFormPermissoesAcesso::CheckBoxAtivoClick()
{
    const int idUsuario = TQVBase::PegaIDCombo(ComboBoxUsuarios);
    const int idLocal = TQVBase::PegaIDCombo(ComboBoxLocais);
    // A permission needs both a user and a place; without either one nothing is saved.
    if (idUsuario < 1 || idLocal < 1)
        return;
    TUsuarios().SalvaPermissao(idUsuario, idLocal, CheckBoxAtivo->isChecked());
    ComboBoxUsuariosChange();
    ListaPermissoes();
}

void TFormPermissoesAcesso::ListaPermissoes()
{
    // The order is fixed: refill the buffer, then update the model and the columns that show it,
    // then look for the row.
    TUsuarios().ListaPermissoes(BufDados, TQVBase::PegaIDCombo(ComboBoxUsuarios));
    DataSourceDados->atualiza();
    m_colunas->aplica(DBGridDados);
    // The buffer's position serves as the grid row, so m_colunas must keep the rows in the order
    // of BufDados. If the name is not found, no row is selected here.
    if (BufDados.localiza(QStringLiteral("NOME"), Valor(ComboBoxUsuarios->currentText())))
        DBGridDados->setCurrentIndex(m_colunas->index(BufDados.posicao(), 0));
}
