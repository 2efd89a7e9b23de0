/*
 * Keeps the bills to pay: lists those of a period that match a search, and adds, changes, deletes,
 * pays, prints and exports them. The screen is either browsing, set by btnCancelarClick, with grid
 * and filters live, or editing, set by btnNovoClick, with only the bill's fields, Salvar and
 * Cancelar live. m_acao tells a save whether to insert or alter. Actions on a single bill use the
 * row at the cursor of BufDados, and a write ends in Consultar, which refills the buffer and
 * returns to browsing.
 */
#include "backoffice/UnitContasPagar.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/libConfig.h"
#include "backoffice/ControlesTela.h"
#include "backoffice/UnitReportContasPagar.h"
#include "backoffice/libContasPagar.h"
#include "database/QVDB.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

namespace {
using ::Literais::S;
QString R(Currency v) { return S("R$ ") + TQVBase::FormataValor(v, 2, true); }

// Common setup of the four date boxes; a date before 30/12/1899 cannot be entered in them.
QDateEdit *caixaData(QWidget *dono, const char *nome)
{
    auto *d = new QDateEdit(dono);
    d->setObjectName(S(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(S("dd/MM/yyyy"));
    d->setMinimumDate(QDate(1899, 12, 30));
    return d;
}
} // namespace

// The child grid outlives the BufDados member during destruction, so it is released here.
TFormContasPagar::~TFormContasPagar() { m_grade.solta(); }

// The order of the steps matters: montaTela places controls that criaControles has made, and
// preparaCampos sets the dates before ligaEventos connects them, so the only listing is the one at
// the end.
TFormContasPagar::TFormContasPagar(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormContasPagar"));
    resize(980, 600);
    criaControles();
    montaTela();
    AplicaPadroes();
    preparaCampos();
    ligaEventos();
    Protegido([this] { Consultar(0); });
}

// The controls in the order the keyboard walks them.
void TFormContasPagar::criaControles()
{
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    EditDescr = KitTela::CaixaTexto(this, S("EditDescr"), 100);
    EditValor = KitTela::CaixaTexto(this, S("EditValor"), 10);
    EditBusca = KitTela::CaixaTexto(this, S("EditBusca"), 60);
    dtpVencimento = caixaData(this, "dtpVencimento");
    dtpOperacao = caixaData(this, "dtpOperacao");
    dtpIni = caixaData(this, "dtpIni");
    dtpFim = caixaData(this, "dtpFim");
    // The first entry is blank with code 0; the others carry their count as the code, so "+ 03
    // vezes" yields 3 when btnSalvarClick reads it. The blank must stay first, as btnCancelarClick
    // resets the box by index 0.
    TListaCodigos repetir{{QString(), 0}};
    for (int n = 1; n <= 59; ++n)
        repetir.append({S("+ %1 vezes").arg(n, 2, 10, QLatin1Char('0')), n});
    ComboBoxRepetir = KitTela::Lista(this, S("ComboBoxRepetir"), repetir);
    LabelTotal = KitTela::Rotulo(this, S("LabelTotal"), S("R$ 0,00"));
    LabelTotalSelecionado = KitTela::Rotulo(this, S("LabelTotalSelecionado"), S("R$ 0,00"));
    auto botao = [this](const char *nome, const char *texto) { return ControlesTela::botao(this, nome, texto); };
    btnNovo = botao("btnNovo", "Novo");
    btnEditar = botao("btnEditar", "Editar");
    btnSalvar = botao("btnSalvar", "Salvar");
    btnCancelar = botao("btnCancelar", "Cancelar");
    btnExcluir = botao("btnExcluir", "Excluir");
    btnPagar = botao("btnPagar", "Pagar");
    btnImprimir = botao("btnImprimir", "Imprimir");
    btnNoPeriodo = botao("btnNoPeriodo", "No Período");
    btnVencidas = botao("btnVencidas", "Vencidas");
    btnExportarCSV = botao("btnExportarCSV", "Exportar CSV");
    btnMesAnterior = botao("btnMesAnterior", "Mês Anterior");
    btnMesAtual = botao("btnMesAtual", "No Mês Atual");
    btnProximoMes = botao("btnProximoMes", "Próximo Mês");
}

// Period and search on top, the grid, the bill's fields, the totals, the buttons.
void TFormContasPagar::montaTela()
{
    auto *g = new QGridLayout(this);
    auto *periodo = new QGroupBox(S("Período"), this);
    auto *lp = new QHBoxLayout(periodo);
    for (QWidget *w : std::initializer_list<QWidget *>{dtpIni, dtpFim, btnNoPeriodo, btnVencidas, btnMesAnterior,
                                                       btnMesAtual, btnProximoMes})
        lp->addWidget(w);
    g->addWidget(periodo, 0, 0, 1, 4);
    g->addWidget(new QLabel(S("Busca"), this), 0, 4);
    g->addWidget(EditBusca, 0, 5);
    g->addWidget(m_grade.grade, 1, 0, 1, 6);
    g->addWidget(new QLabel(S("Descrição"), this), 2, 0);
    g->addWidget(EditDescr, 2, 1, 1, 2);
    g->addWidget(new QLabel(S("Valor"), this), 2, 3);
    g->addWidget(EditValor, 2, 4);
    g->addWidget(new QLabel(S("Vencimento"), this), 3, 0);
    g->addWidget(dtpVencimento, 3, 1);
    g->addWidget(new QLabel(S("Repetir"), this), 3, 2);
    g->addWidget(ComboBoxRepetir, 3, 3);
    g->addWidget(new QLabel(S("Operação"), this), 3, 4);
    g->addWidget(dtpOperacao, 3, 5);
    g->addWidget(new QLabel(S("Total"), this), 4, 0);
    g->addWidget(LabelTotal, 4, 1);
    g->addWidget(new QLabel(S("Total Selecionado"), this), 4, 2);
    g->addWidget(LabelTotalSelecionado, 4, 3);
    auto *lb = new QHBoxLayout;
    for (QPushButton *b : {btnNovo, btnEditar, btnSalvar, btnCancelar, btnExcluir, btnPagar, btnImprimir, btnExportarCSV})
        lb->addWidget(b);
    g->addLayout(lb, 5, 0, 1, 6);
}

// Key filters, the title, the starting dates and the grid's columns.
void TFormContasPagar::preparaCampos()
{
    LigaTecla(EditValor, &TQVPadrao::PadraoValorKeyPress);
    LigaSaida(EditValor, &TQVPadrao::PadraoValorExit);
    LigaSaida(EditDescr, [this](QObject *) { EditDescr->setText(EditDescr->text().trimmed()); });
    // Routes the search box's events through eventFilter below, which gives the arrow keys a
    // meaning while the box is blank.
    EditBusca->installEventFilter(this);

    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Contas a Pagar"));
    const QDate hoje = QDate::currentDate();
    // addMonths stays within the target month: from 31 January the due date becomes the last day
    // of February.
    dtpVencimento->setDate(hoje.addMonths(1));
    dtpIni->setDate(TQVBase::PrimeiroDiaMes(hoje).date());
    dtpFim->setDate(TQVBase::UltimoDiaMes(hoje).date());
    dtpOperacao->setDate(hoje);
    using C = TColunasGrade::Coluna;
    const Qt::Alignment c = Qt::AlignCenter;
    // The title X is more than a caption: the click handler in ligaEventos recognises the tick
    // column by it, so both must change together.
    m_grade.colunas->setColunas({C{S("ID"), S("ID"), 0, c, false}, C{S("SELECIONADO"), S("X"), 40, c},
                                 C{S("VENCIMENTO"), S("Vencimento"), 100, c}, C{S("DESCR"), S("Descrição"), 420, c},
                                 C{S("VALOR"), S("Valor"), 100, c, true, 2, true}, C{S("OPERACAO"), S("Operação"), 100, c}});
}

void TFormContasPagar::ligaEventos()
{
    auto recarrega = [this] { Protegido([this] { Consultar(0); }); };
    connect(dtpIni, &QDateEdit::dateChanged, this, recarrega);
    connect(dtpFim, &QDateEdit::dateChanged, this, recarrega);
    connect(EditBusca, &QLineEdit::textChanged, this, recarrega);
    connect(btnNovo, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(false); }); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(true); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Protegido([this] { btnCancelarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(false); }); });
    connect(btnPagar, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(true); }); });
    connect(btnImprimir, &QPushButton::clicked, this,
            [this] { Protegido([this] { ImprimirContasPagar(this, BufDados, LabelTotal->text()); }); });
    connect(btnExportarCSV, &QPushButton::clicked, this, [this] { Protegido([this] { btnExportarCSVClick(); }); });
    const std::pair<QPushButton *, Periodo> periodos[] = {{btnNoPeriodo, NoPeriodo},
                                                          {btnVencidas, Vencidas},
                                                          {btnMesAnterior, MesAnterior},
                                                          {btnMesAtual, MesAtual},
                                                          {btnProximoMes, ProximoMes}};
    for (const auto &[b, p] : periodos)
        connect(b, &QPushButton::clicked, this, [this, p] { Protegido([this, p] { btnNoPeriodoClick(p); }); });
    // A click in the X column flips the tick in BufDados. The row comes from the dataset's cursor,
    // and the index serves just to find the column. After the refresh the row is selected again
    // and the ticked bills are summed anew.
    connect(m_grade.grade, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (m_grade.colunas->headerData(i.column(), Qt::Horizontal).toString() != S("X") || BufDados.eof())
            return;
        BufDados.setCampo(S("SELECIONADO"), !BufDados.campo(S("SELECIONADO")).asBoolean());
        m_grade.modelo->atualiza();
        m_grade.grade->selectRow(BufDados.posicao());
        somaSelecionados();
    });
    connect(m_grade.grade, &QTableView::doubleClicked, this, [this] {
        if (btnEditar->isEnabled())
            btnEditar->click();
    });
}

// 0 stands for no current row; Consultar, given 0, falls back to the first one.
int TFormContasPagar::idAtual() const { return BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger(); }

// Puts the cursor on `id` after listing, or on the first row when it is not listed. c.Total is
// read after Lista, which sets it. The closing btnCancelarClick needs m_quantidade already
// updated, since it enables the buttons by it; it also means that a listing discards whatever was
// being typed.
void TFormContasPagar::Consultar(int id)
{
    TContasPagar c;
    c.Inicio = dtpIni->date();
    c.Fim = dtpFim->date();
    c.Busca = EditBusca->text();
    m_quantidade = c.Lista(BufDados);
    m_grade.modelo->atualiza();
    if (!BufDados.localiza(S("ID"), id))
        BufDados.primeiro();
    if (!BufDados.eof())
        m_grade.grade->selectRow(BufDados.posicao());
    LabelTotal->setText(R(c.Total));
    LabelTotalSelecionado->setText(S("R$ 0,00"));
    btnCancelarClick();
}

// Returns to browsing without a new listing, so rows, ticks and totals stay as they were when
// Cancelar is pressed. The row buttons need at least one listed bill, and Pagar an open register
// too, asked for on each call, with number 0 when there is no DataModulo. The bill's two dates are
// not reset: the next new bill starts with those last shown.
void TFormContasPagar::btnCancelarClick()
{
    const bool aberto = TVenda().CaixaAberto(DataModulo ? DataModulo->Contexto().nCaixa() : 0);
    m_acao = acNulo;
    for (QWidget *w : std::initializer_list<QWidget *>{m_grade.grade, btnNovo, dtpIni, dtpFim, EditBusca, btnNoPeriodo,
                                                       btnVencidas, btnMesAnterior, btnMesAtual, btnProximoMes})
        w->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{EditDescr, EditValor, dtpVencimento, ComboBoxRepetir,
                                                       dtpOperacao, btnSalvar, btnCancelar})
        w->setEnabled(false);
    const bool linhas = m_quantidade > 0;
    btnEditar->setEnabled(linhas);
    btnExcluir->setEnabled(linhas);
    btnImprimir->setEnabled(linhas);
    btnExportarCSV->setEnabled(linhas);
    btnPagar->setEnabled(linhas && aberto);
    EditDescr->clear();
    EditValor->setText(S("0,00"));
    ComboBoxRepetir->setCurrentIndex(0);
}

// A new bill starts from the values btnCancelarClick left; an edit loads the row at the cursor.
// The grid is locked meanwhile because btnSalvarClick takes the ID from the cursor, and the
// filters because changing one would list again and drop the edit.
void TFormContasPagar::btnNovoClick(bool editar)
{
    m_acao = editar ? acEditar : acNovo;
    if (editar && !BufDados.eof()) {
        EditDescr->setText(BufDados.campo(S("DESCR")).asString());
        EditValor->setText(TQVBase::FormataValor(BufDados.campo(S("VALOR")).asCurrency(), 2, false));
        dtpVencimento->setDate(BufDados.campo(S("VENCIMENTO")).asDate());
        dtpOperacao->setDate(BufDados.campo(S("OPERACAO")).asDate());
    }
    for (QWidget *w : std::initializer_list<QWidget *>{EditDescr, EditValor, dtpVencimento, ComboBoxRepetir,
                                                       dtpOperacao, btnSalvar, btnCancelar})
        w->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{m_grade.grade, btnNovo, btnEditar, btnExcluir, btnPagar,
                                                       btnImprimir, btnExportarCSV, btnNoPeriodo, btnVencidas,
                                                       btnMesAnterior, btnMesAtual, btnProximoMes, dtpIni, dtpFim,
                                                       EditBusca})
        w->setEnabled(false);
    // Comes after the enabling, as a disabled box cannot take the focus.
    EditDescr->setFocus();
}

// A refused value returns before Consultar, so the edit stays open with everything typed. The ID
// starts as that of the current row, which is the bill Altera changes; after the write Consultar
// gets whatever c.ID then holds.
void TFormContasPagar::btnSalvarClick()
{
    if (!ConfereNumeros({{EditValor, S("Valor")}}))
        return;
    bool ok = false;
    const Currency valor = Currency::parse(EditValor->text(), &ok);
    if (!ok) {
        TQVBase::Aviso(S("Valor inválido!"));
        EditValor->setFocus();
        return;
    }
    TContasPagar c;
    c.ID = idAtual();
    c.Descr = EditDescr->text();
    c.Valor = valor;
    c.Vencimento = dtpVencimento->date();
    c.Operacao = dtpOperacao->date();
    c.NVezes = ComboBoxRepetir->currentData().toInt();
    if (m_acao == acNovo)
        c.Insere();
    else if (m_acao == acEditar)
        c.Altera();
    Consultar(c.ID);
}

// Deletes or pays the one bill at the cursor; ticked rows play no part. Before the write it notes
// the ID of the row above, to land on afterwards: with IDs 10, 20, 30 and the cursor on 30 that is
// 20. On the first row the noted ID is the bill's own, and once that has left the list Consultar
// picks the new first row. If the write is not done, the cursor stays on the bill.
void TFormContasPagar::btnExcluirClick(bool pagar)
{
    if (BufDados.eof())
        return;
    const int id = idAtual();
    const int pos = BufDados.posicao();
    BufDados.setPosicao(pos > 0 ? pos - 1 : pos);
    const int anterior = idAtual();
    // The cursor has to be back before Descr and Valor are read, or they would be the neighbour's.
    BufDados.setPosicao(pos);
    TContasPagar c;
    c.ID = id;
    c.Descr = BufDados.campo(S("DESCR")).asString();
    c.Valor = BufDados.campo(S("VALOR")).asCurrency();
    const bool feito = pagar ? c.Paga() : c.Exclui();
    Consultar(feito ? anterior : id);
}

// The rows to export are handed over in BufDados, so no period or search is set on this object.
void TFormContasPagar::btnExportarCSVClick() { TContasPagar().ExportaCSV(BufDados); }

void TFormContasPagar::btnNoPeriodoClick(Periodo p)
{
    {
        // Without the blockers each changed date would fire dateChanged and list by itself, the
        // first time with a half-changed period. They end with this block, and a single Consultar
        // follows.
        const QSignalBlocker b1(dtpIni), b2(dtpFim);
        const QDate hoje = QDate::currentDate();
        switch (p) {
        case NoPeriodo:
            break;
        case Vencidas: {
            TContasPagar c;
            dtpIni->setDate(c.MenorVencimento());
            dtpFim->setDate(c.MaiorVencimentoAteHoje());
            break;
        }
        case MesAtual:
            dtpIni->setDate(TQVBase::PrimeiroDiaMes(hoje).date());
            dtpFim->setDate(TQVBase::UltimoDiaMes(hoje).date());
            break;
        case MesAnterior:
        case ProximoMes: {
            // The step starts from the first date box alone, and d is taken before either box
            // changes. From 15 March the previous month gives 15 February, hence a period from 1
            // February to its last day.
            const QDate d = dtpIni->date().addMonths(p == MesAnterior ? -1 : 1);
            dtpFim->setDate(TQVBase::UltimoDiaMes(d).date());
            dtpIni->setDate(TQVBase::PrimeiroDiaMes(d).date());
            break;
        }
        }
    }
    Consultar(0);
}

// Sums every row afresh by index, which leaves the cursor where it is; with nothing ticked the
// label shows zero.
void TFormContasPagar::somaSelecionados()
{
    Currency soma;
    for (int i = 0; i < BufDados.quantidade(); ++i)
        if (BufDados.valor(i, BufDados.indiceColuna(S("SELECIONADO"))).asBoolean())
            soma += BufDados.valor(i, BufDados.indiceColuna(S("VALOR"))).asCurrency();
    LabelTotalSelecionado->setText(R(soma));
}

// While the search is blank or only spaces, Left, Right and Down press the month buttons and are
// consumed. Once there is text they reach the box as usual. Whatever is not consumed goes on to
// the base class filter.
bool TFormContasPagar::eventFilter(QObject *alvo, QEvent *evento)
{
    if (alvo == EditBusca && evento->type() == QEvent::KeyPress && EditBusca->text().trimmed().isEmpty()) {
        switch (static_cast<QKeyEvent *>(evento)->key()) {
        case Qt::Key_Left:
            btnMesAnterior->click();
            return true;
        case Qt::Key_Right:
            btnProximoMes->click();
            return true;
        case Qt::Key_Down:
            btnMesAtual->click();
            return true;
        default:
            break;
        }
    }
    return TQVPadrao::eventFilter(alvo, evento);
}
