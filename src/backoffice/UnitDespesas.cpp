/*
 * Lets the user browse the expenses of a chosen period and enter, change, remove or restore one of
 * them. Consultar is the hub: it reads the filter widgets, refills BufDados, refreshes the grid
 * and total, and ends in btnCancelarClick, which puts the form in browse state. btnNovoClick moves
 * to edit state by setting m_acao and swapping which widgets are enabled; btnSalvarClick reads
 * m_acao to insert or update, then calls Consultar again. The current row of BufDados is the
 * expense acted on, so the grid stays locked while editing.
 */
#include "backoffice/UnitDespesas.h"

#include "app/QVBase.h"
#include "app/QVInput.h"
#include "backoffice/ControlesTela.h"
#include "app/libConfig.h"
#include "backoffice/libDespesas.h"
#include "database/QVDB.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
using ::Literais::S;
} // namespace

// m_grade was created over BufDados, so it is released here, while BufDados still exists: members
// are destroyed after this body, and the child widgets only later, in the QWidget base.
TFormDespesas::~TFormDespesas() { m_grade.solta(); }

// Builds the widgets, sets the starting filters, fills the combos and connects the signals in that
// order, then runs the first query. Connecting last keeps the setup itself from triggering a query
// for each date or combo change.
TFormDespesas::TFormDespesas(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormDespesas"));
    resize(900, 560);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    QGroupBox *periodo = ControlesTela::periodo(this, dtpInicio, dtpFim);
    auto edit = [this](const char *nome, int max) {
        auto *e = new QLineEdit(this);
        e->setObjectName(S(nome));
        e->setMaxLength(max);
        return e;
    };
    EditBusca = edit("EditBusca", 60);
    EditDescr = edit("EditDescr", 60);
    EditValor = edit("EditValor", 10);
    ComboBoxGrupoBusca = new QComboBox(this);
    ComboBoxGrupoBusca->setObjectName(S("ComboBoxGrupoBusca"));
    ComboBoxGrupo = new QComboBox(this);
    ComboBoxGrupo->setObjectName(S("ComboBoxGrupo"));
    CheckBoxOrdenarPorGrupo = new QCheckBox(S("Ordenar por grupo"), this);
    CheckBoxOrdenarPorGrupo->setObjectName(S("CheckBoxOrdenarPorGrupo"));
    CheckBoxAtivos = new QCheckBox(S("Ativos"), this);
    CheckBoxAtivos->setObjectName(S("CheckBoxAtivos"));
    CheckBoxAtivos->setChecked(true);
    LabelTotal = new QLabel(S("R$ 0,00"), this);
    LabelTotal->setObjectName(S("LabelTotal"));
    auto botao = [this](const char *nome, const char *texto) { return ControlesTela::botao(this, nome, texto); };
    btnNovo = botao("btnNovo", "Nova");
    btnEditar = botao("btnEditar", "Editar");
    btnSalvar = botao("btnSalvar", "Salvar");
    btnCancelar = botao("btnCancelar", "Cancelar");
    btnExcluir = botao("btnExcluir", "Excluir");
    btnImprimir = botao("btnImprimir", "Imprimir");

    auto *g = new QGridLayout(this);
    g->addWidget(periodo, 0, 0, 1, 2);
    g->addWidget(new QLabel(S("Busca"), this), 0, 2);
    g->addWidget(EditBusca, 0, 3);
    g->addWidget(new QLabel(S("Grupo"), this), 0, 4);
    g->addWidget(ComboBoxGrupoBusca, 0, 5);
    g->addWidget(CheckBoxOrdenarPorGrupo, 1, 0);
    g->addWidget(CheckBoxAtivos, 1, 1);
    g->addWidget(m_grade.grade, 2, 0, 1, 6);
    g->addWidget(new QLabel(S("Grupo"), this), 3, 0);
    g->addWidget(ComboBoxGrupo, 3, 1);
    g->addWidget(new QLabel(S("Descrição da Despesa"), this), 3, 2);
    g->addWidget(EditDescr, 3, 3);
    g->addWidget(new QLabel(S("Valor"), this), 3, 4);
    g->addWidget(EditValor, 3, 5);
    g->addWidget(new QLabel(S("Total"), this), 4, 4);
    g->addWidget(LabelTotal, 4, 5);
    auto *lb = new QHBoxLayout;
    for (QPushButton *b : {btnNovo, btnEditar, btnSalvar, btnCancelar, btnExcluir, btnImprimir})
        lb->addWidget(b);
    g->addLayout(lb, 5, 0, 1, 6);

    AplicaPadroes();
    LigaTecla(EditValor, &TQVPadrao::PadraoValorKeyPress);
    LigaSaida(EditValor, &TQVPadrao::PadraoValorExit);

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Lançamento de Despesas"));
    const QDate hoje = QDate::currentDate();
    // Config may be null; the period then falls back to the whole month. With the option on, both
    // dates are today; otherwise 15 March gives 1 March to 31 March.
    const bool dia = Config && Config->FiltraDespesasDiaAtual();
    dtpInicio->setDate(dia ? hoje : TQVBase::PrimeiroDiaMes(hoje).date());
    dtpFim->setDate(dia ? hoje : TQVBase::UltimoDiaMes(hoje).date());
    using C = TColunasGrade::Coluna;
    // ID has width 0 because it serves the code, not the user: idAtual reads it from the dataset.
    m_grade.colunas->setColunas({C{S("ID"), S("ID"), 0, {}, false}, C{S("DATA"), S("Data"), 90},
                                 C{S("HORA"), S("Hora"), 80}, C{S("GRUPO"), S("Grupo"), 150},
                                 C{S("DESCR"), S("Descrição"), 330},
                                 C{S("VALOR"), S("Valor"), 90, Qt::AlignRight | Qt::AlignVCenter, true, 2}});
    // The search combo and the entry combo are filled by separate calls with different flags, so
    // their lists need not match.
    Protegido([this] {
        TDespesa d;
        KitTela::PreencheCombo(ComboBoxGrupoBusca, d.PreencherGrupos(true));
        KitTela::PreencheCombo(ComboBoxGrupo, d.PreencherGrupos(false));
    });
    // Zero means no particular row is asked for. The lambda captures only this, so each connection
    // can hold its own copy.
    auto recarrega = [this] { Protegido([this] { Consultar(0); }); };
    connect(dtpInicio, &QDateEdit::dateChanged, this, recarrega);
    connect(dtpFim, &QDateEdit::dateChanged, this, recarrega);
    connect(EditBusca, &QLineEdit::textChanged, this, recarrega);
    connect(ComboBoxGrupoBusca, &QComboBox::currentIndexChanged, this, recarrega);
    connect(CheckBoxOrdenarPorGrupo, &QCheckBox::toggled, this, recarrega);
    // The same button deletes or restores depending on which list is shown, so its caption has to
    // follow the box before the list is reloaded.
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, [this] {
        btnExcluir->setText(CheckBoxAtivos->isChecked() ? S("Excluir") : S("Restaurar"));
        Protegido([this] { Consultar(0); });
    });
    connect(btnNovo, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(false); }); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(true); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Protegido([this] { btnCancelarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Protegido([this] { btnImprimirClick(); }); });
    // Besides loading the list, this first call sets the initial enabled state of the buttons,
    // through btnCancelarClick.
    recarrega();
}

// Returns 0 when there is no current row, which callers take as nothing to act on.
int TFormDespesas::idAtual() const { return BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger(); }

// Reloads the list with the current filters; id is the expense to come back to, or 0 for none. It
// also ends an edit in progress, since it finishes in browse state.
void TFormDespesas::Consultar(int id)
{
    TDespesa d;
    // The count is kept in m_quantidade because btnCancelarClick, called at the end, uses it to
    // decide which buttons are enabled.
    m_quantidade = d.ListarDespesas(BufDados, id, dtpInicio->date(), dtpFim->date(),
                                    ComboBoxGrupoBusca->currentData().toInt(), 0, EditBusca->text(),
                                    CheckBoxOrdenarPorGrupo->isChecked(), CheckBoxAtivos->isChecked());
    m_grade.modelo->atualiza();
    m_grade.colunas->aplica(m_grade.grade);
    // The grid selection is set from the dataset position, so the highlighted row and the row the
    // handlers read are the same.
    if (m_quantidade > 0)
        m_grade.grade->selectRow(BufDados.posicao());
    // The sum is read from the same object that ran the listing, so d must live until here.
    LabelTotal->setText(S("R$ ") + TQVBase::FormataValor(d.SomaDespesas, 2, true));
    btnCancelarClick();
}

// Returns to browse state without touching the database; it serves both the Cancelar button and
// the end of each Consultar. The filters and grid are enabled again and the entry fields emptied.
void TFormDespesas::btnCancelarClick()
{
    m_acao = acNulo;
    for (QWidget *w : std::initializer_list<QWidget *>{m_grade.grade, dtpInicio, dtpFim, EditBusca, ComboBoxGrupoBusca,
                                                       CheckBoxOrdenarPorGrupo, CheckBoxAtivos, btnNovo})
        w->setEnabled(true);
    // Editing, deleting and printing need a row, so with an empty list only Nova remains available
    // among the actions.
    btnEditar->setEnabled(m_quantidade > 0);
    btnExcluir->setEnabled(m_quantidade > 0);
    btnImprimir->setEnabled(m_quantidade > 0);
    for (QWidget *w : std::initializer_list<QWidget *>{ComboBoxGrupo, EditDescr, EditValor, btnSalvar, btnCancelar})
        w->setEnabled(false);
    // Index -1 shows no group at all, so the disabled combo does not suggest one.
    ComboBoxGrupo->setCurrentIndex(-1);
    EditDescr->clear();
    EditValor->setText(S("0,00"));
}

// Enters edit state for a new expense or, with editar true, for the current row. It relies on
// btnCancelarClick having emptied the fields, so a new entry only needs its group preset.
void TFormDespesas::btnNovoClick(bool editar)
{
    m_acao = editar ? acEditar : acNovo;
    if (editar) {
        // The row holds the group as text, so the combo is matched by that text; findText gives -1
        // when it is absent, which leaves the combo unselected.
        ComboBoxGrupo->setCurrentIndex(ComboBoxGrupo->findText(BufDados.campo(S("GRUPO")).asString()));
        EditDescr->setText(BufDados.campo(S("DESCR")).asString());
        EditValor->setText(TQVBase::FormataValor(BufDados.campo(S("VALOR")).asCurrency(), 2, false));
    } else {
        ComboBoxGrupo->setCurrentIndex(0);
    }
    // Locking the grid keeps the current row fixed until saving, and locking the filters prevents
    // a reload that would discard the typed data.
    for (QWidget *w : std::initializer_list<QWidget *>{m_grade.grade, dtpInicio, dtpFim, EditBusca, ComboBoxGrupoBusca,
                                                       CheckBoxOrdenarPorGrupo, CheckBoxAtivos, btnNovo, btnEditar,
                                                       btnExcluir, btnImprimir})
        w->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{ComboBoxGrupo, EditDescr, EditValor, btnSalvar, btnCancelar})
        w->setEnabled(true);
    // Focus comes after enabling, as a disabled widget does not accept it.
    EditDescr->setFocus();
}

// Validates the fields in turn and writes only when all pass; a failed check returns with m_acao
// unchanged, so the user can correct the entry and save again.
void TFormDespesas::btnSalvarClick()
{
    // For an edit this is the row being changed; for a new expense it is replaced below by the id
    // the insert returns.
    int id = idAtual();
    const int grupo = ComboBoxGrupo->currentData().toInt();
    // Trimming comes before the limit of 60, so outer spaces use up none of it, and a text of
    // spaces only counts as empty.
    const QString descr = TDataModulo::CortaBytes(EditDescr->text().trimmed(), 60);
    if (descr.isEmpty()) {
        TQVBase::Aviso(S("Digite uma descrição para a despesa!"));
        EditDescr->setFocus();
        return;
    }
    if (!ConfereNumeros({{EditValor, S("Valor")}}))
        return;
    bool ok = false;
    const Currency valor = Currency::parse(EditValor->text(), &ok);
    // Zero and negative amounts are refused as well as unreadable ones, so the 0,00 a new entry
    // starts with has to be replaced.
    if (!ok || valor <= Currency()) {
        TQVBase::Aviso(S("Valor inválido"));
        EditValor->setFocus();
        return;
    }
    TDespesa d;
    if (m_acao == acNovo)
        id = d.InserirDespesa(grupo, descr, valor);
    else if (m_acao == acEditar)
        d.AlterarDespesa(id, grupo, descr, valor);
    // Reloads with the saved id, so the list comes back to the new or changed expense.
    Consultar(id);
}

// Deletes or restores the current expense, according to the list on display, and does nothing when
// the list is empty.
void TFormDespesas::btnExcluirClick()
{
    const int id = idAtual();
    if (id <= 0)
        return;
    // The flag is the opposite of the box: with Ativos ticked it is false and the expense is
    // deactivated, unticked it is true and the expense is reactivated.
    TDespesa().AtivaDesativaDespesa(id, !CheckBoxAtivos->isChecked());
    // The row is about to leave the list, so the position moves to the one above and that id is
    // asked for: from position 3 it goes to 2, while position 0 stays 0.
    BufDados.setPosicao(qMax(0, BufDados.posicao() - 1));
    Consultar(idAtual());
}

void TFormDespesas::btnImprimirClick()
{
    int opcao = 0;
    // The answer is an index into this list, so the case numbers below depend on its order.
    // Dismissing the dialog prints nothing.
    if (!TQVInput(this).PedeOpcao(S("Imprimir"), S("Selecione a opção desejada."),
                                  {S("Listadas"), S("Listadas CUPOM"), S("Selecionada CUPOM")}, opcao))
        return;
    TDespesa d;
    switch (opcao) {
    case 0: d.ImprimirDespesasA4(BufDados); break;
    // The receipt takes the period from the date boxes in addition to the rows already loaded.
    case 1: d.ImprimirDespesasCupom(BufDados, dtpInicio->date(), dtpFim->date()); break;
    case 2:
        if (idAtual() > 0)
            d.ImprimirDespesaCupom(idAtual());
        break;
    default: break;
    }
}
