/*
 * Maintains the list of expense groups through one text box and a grid. Consultar fills BufDados,
 * selects the current row and ends in btnCancelarClick, which restores browse state. btnNovoClick
 * records in m_acao whether a group is being added or renamed and locks the grid, so the row under
 * edit cannot change. btnSalvarClick acts on m_acao and reloads through Consultar.
 */
#include "backoffice/UnitDespesasGrupos.h"

#include "app/QVBase.h"
#include "backoffice/ControlesTela.h"
#include "app/QVGrade.h"
#include "app/KitTela.h"
#include "backoffice/libDespesas.h"
#include "platform/core/Literais.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
using ::Literais::S;
} // namespace

// Releases the grid before BufDados, the dataset it was created over, is destroyed along with the
// other members.
TFormDespesasGrupo::~TFormDespesasGrupo() { m_grade.solta(); }

TFormDespesasGrupo::TFormDespesasGrupo(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormDespesasGrupo"));
    setWindowTitle(S("Grupos de Despesas"));
    resize(420, 420);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    // These three pointers are only shorter ways to reach what m_grade holds; they are not
    // separate objects.
    DBGridDados = m_grade.grade;
    DataSourceDados = m_grade.modelo;
    m_colunas = m_grade.colunas;
    EditDescr = new QLineEdit(this);
    EditDescr->setObjectName(S("EditDescr"));
    EditDescr->setMaxLength(30);
    auto botao = [this](const char *nome, const char *texto) { return ControlesTela::botao(this, nome, texto); };
    btnNovo = botao("btnNovo", "Novo");
    btnEditar = botao("btnEditar", "Editar");
    btnSalvar = botao("btnSalvar", "Salvar");
    btnCancelar = botao("btnCancelar", "Cancelar");
    auto *g = new QGridLayout(this);
    g->addWidget(DBGridDados, 0, 0, 1, 2);
    g->addWidget(new QLabel(S("Descrição"), this), 1, 0);
    g->addWidget(EditDescr, 1, 1);
    auto *lb = new QHBoxLayout;
    for (QPushButton *b : {btnNovo, btnEditar, btnSalvar, btnCancelar})
        lb->addWidget(b);
    g->addLayout(lb, 2, 0, 1, 2);

    AplicaPadroes();
    // Leaving the box shows the trimmed name; btnSalvarClick trims again and does not depend on
    // this having run.
    LigaSaida(EditDescr, [this](QObject *) { EditDescr->setText(EditDescr->text().trimmed()); });
    using C = TColunasGrade::Coluna;
    m_colunas->setColunas({C{S("ID"), S("ID"), 0, {}, false}, C{S("DESCR"), S("Descrição"), 340, Qt::AlignCenter}});
    connect(btnNovo, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(false); }); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(true); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Protegido([this] { btnCancelarClick(); }); });
    // The first load also puts the buttons in their browse state.
    Protegido([this] { Consultar(0); });
}

// Reloads the groups, with id as the one to return to or 0 for none, and drops any edit in
// progress.
void TFormDespesasGrupo::Consultar(int id)
{
    m_quantidade = TDespesa().ListarGrupos(BufDados, id);
    DataSourceDados->atualiza();
    m_colunas->aplica(DBGridDados);
    if (m_quantidade > 0)
        DBGridDados->selectRow(BufDados.posicao());
    // Comes after m_quantidade is set, since that count decides whether Editar is enabled.
    btnCancelarClick();
}

// Back to browse state, with nothing written; also the last step of each reload.
void TFormDespesasGrupo::btnCancelarClick()
{
    m_acao = acNulo;
    DBGridDados->setEnabled(true);
    btnNovo->setEnabled(true);
    btnEditar->setEnabled(m_quantidade > 0);
    EditDescr->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{EditDescr, btnSalvar, btnCancelar})
        w->setEnabled(false);
}

void TFormDespesasGrupo::btnNovoClick(bool editar)
{
    m_acao = editar ? acEditar : acNovo;
    // A new group starts blank because btnCancelarClick cleared the box earlier.
    if (editar)
        EditDescr->setText(BufDados.campo(S("DESCR")).asString());
    for (QWidget *w : std::initializer_list<QWidget *>{DBGridDados, btnNovo, btnEditar})
        w->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{EditDescr, btnSalvar, btnCancelar})
        w->setEnabled(true);
    EditDescr->setFocus();
}

// Saves the typed name; an empty one, or one made of spaces only, is refused and the form stays in
// edit state.
void TFormDespesasGrupo::btnSalvarClick()
{
    const QString nome = EditDescr->text().trimmed();
    if (nome.isEmpty()) {
        TQVBase::Aviso(S("Digite uma descrição para o grupo!"));
        EditDescr->setFocus();
        return;
    }
    TDespesa d;
    // An empty list gives 0, which matters only until an insert supplies the new id.
    int id = BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger();
    if (m_acao == acNovo) {
        id = d.InserirGrupo(nome);
        if (id == 0)
            return; // name taken: keep typing
    } else if (m_acao == acEditar) {
        d.AlterarGrupo(nome, id);
    }
    Consultar(id);
}
