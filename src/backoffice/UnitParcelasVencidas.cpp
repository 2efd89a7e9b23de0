/*
 * Lists the installments due in a period, for one client or for all, and adds these filters to the
 * receiving controls of TTelaParcelas. The client filter lives in m_idCliente, where 0 stands for
 * every client. Typing, picking or clearing a client changes that field and then calls
 * ConsultarParcelas, which reads the dates and charges from the widgets again and refills
 * BufDados. Receiving, double click and printing all work on that buffer, so they see the result
 * of the last query and not filters edited since.
 */
#include "backoffice/UnitParcelasVencidas.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "backoffice/ControlesTela.h"
#include "backoffice/FiltroCliente.h"
#include "backoffice/UnitReportParcelasVencidas.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using ::Literais::S;

QGroupBox *caixa(QWidget *dono, const char *titulo, QWidget *conteudo)
{
    auto *c = new QGroupBox(S(titulo), dono);
    (new QGridLayout(c))->addWidget(conteudo);
    return c;
}

} // namespace

// Needs nothing from its opener, so it can set its own period and run the first query before
// returning.
TFormParcelasVencidas::TFormParcelasVencidas(QWidget *parent) : TTelaParcelas(parent, true)
{
    setObjectName(S("FormParcelasVencidas"));
    resize(1150, 680);
    GroupBoxIDCliente = new QGroupBox(S("ID Cliente"), this);
    GroupBoxIDCliente->setObjectName(S("GroupBoxIDCliente"));
    EditIDCliente = new QLineEdit(GroupBoxIDCliente);
    EditIDCliente->setObjectName(S("EditIDCliente"));
    btnBuscaCliente = ControlesTela::botao(this, "btnBuscaCliente", "Busca Cliente");
    btnLimpaCliente = ControlesTela::botao(this, "btnLimpaCliente", "Limpa Cliente");
    LabelCliente = new QLabel(S("Cliente:"), this);
    LabelCliente->setObjectName(S("LabelCliente"));
    auto *lc = new QHBoxLayout(GroupBoxIDCliente);
    lc->addWidget(EditIDCliente);
    lc->addWidget(btnBuscaCliente);
    lc->addWidget(btnLimpaCliente);
    lc->addWidget(LabelCliente, 1);
    auto *periodo = new QGroupBox(S("Período Vencimento"), this);
    auto *lp = new QHBoxLayout(periodo);
    dtpInicio = new QDateEdit(periodo);
    dtpInicio->setObjectName(S("dtpInicio"));
    dtpFim = new QDateEdit(periodo);
    dtpFim->setObjectName(S("dtpFim"));
    for (QDateEdit *d : {dtpInicio, dtpFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(S("dd/MM/yyyy"));
        lp->addWidget(d);
    }
    btnFiltrarData = ControlesTela::botao(this, "btnFiltrarData", "Filtrar pelo período");
    lp->addWidget(btnFiltrarData);
    btnImprimir = ControlesTela::botao(this, "btnImprimir", "Imprimir");
    LabelTotalEncontrado = new QLabel(S("R$ 0,00"), this);
    LabelTotalEncontrado->setObjectName(S("LabelTotalEncontrado"));

    auto *g = new QGridLayout(this);
    g->addWidget(GroupBoxIDCliente, 0, 0, 1, 4);
    g->addWidget(periodo, 0, 4, 1, 2);
    g->addWidget(caixa(this, "Data Cálculo", dtpDataCalculo), 1, 0);
    g->addWidget(caixa(this, "Multa R$", EditMulta), 1, 1);
    g->addWidget(caixa(this, "Juros %", EditJuros), 1, 2);
    g->addWidget(CheckBoxCobrarAcrescimo, 1, 3);
    g->addWidget(btnRecalcular, 1, 4);
    g->addWidget(DBGridDados, 2, 0, 1, 6);
    g->addWidget(LabelQTDEncontradas, 3, 0);
    g->addWidget(LabelQTDSelecionadas, 3, 1);
    const std::pair<const char *, QWidget *> linha[] = {{"Forma de Pagamento", ComboBoxFormaPagamento},
                                                        {"Identificação do Pagamento", EditIdentificacao},
                                                        {"Cartão", ComboBoxCartao},
                                                        {"Recebido", EditRecebido},
                                                        {"Troco", LabelTroco}};
    int col = 0;
    for (const auto &[titulo, w] : linha)
        g->addWidget(caixa(this, titulo, w), 4, col++);
    g->addWidget(caixa(this, "Total Selecionado", LabelTotalSelecionado), 5, 0);
    g->addWidget(caixa(this, "Multa + Juros a Pagar", LabelMultaJuros), 5, 1);
    g->addWidget(caixa(this, "Total encontrado", LabelTotalEncontrado), 5, 2);
    g->addWidget(btnReceberParcelasSelecionadas, 5, 3, 1, 2);
    g->addWidget(btnImprimir, 5, 5);
    AplicaPadroes();

    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Parcelas Vencidas"));
    const QDate hoje = QDate::currentDate();
    QDate inicio;
    // The period starts at the oldest due date so that long overdue installments are listed from
    // the beginning. The date starts out null, and if no valid one is found the start falls back
    // to today.
    Protegido([&inicio] { inicio = TVenda().VencimentoMaisAntigo(); });
    dtpInicio->setDate(inicio.isValid() ? inicio : hoje);
    dtpFim->setDate(hoje);
    using C = TColunasGrade::Coluna;
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter, centro = Qt::AlignCenter;
    // ID and ID_CLIENTE are kept for the double click, which reads them from the current row.
    // ID_VENDA is shown here, as the rows belong to different sales, and aposReceber reads it too.
    m_grade.colunas->setColunas(
        {C{S("ID"), S("ID"), 0, {}, false}, C{S("ID_CLIENTE"), S("ID_CLIENTE"), 0, {}, false},
         C{S("SELECIONADO"), S("X"), 40, centro}, C{S("ID_VENDA"), S("Venda"), 60, centro},
         C{S("NOME_CLIENTE"), S("Cliente"), 220}, C{S("DESCR"), S("Parcela"), 60, centro},
         C{S("VENCIMENTO"), S("Vencimento"), 85, centro}, C{S("VALOR"), S("Valor"), 80, dir, true, 2},
         C{S("PAGO"), S("Pago"), 80, dir, true, 2}, C{S("RESTANTE"), S("Restante"), 80, dir, true, 2},
         C{S("ATRAZO"), S("Atrazo"), 55, dir}, C{S("MULTA"), S("Multa"), 70, dir, true, 2}, C{S("JUROS"), S("Juros"), 70, dir, true, 2},
         C{S("TOTAL"), S("Total"), 85, dir, true, 2}});
    iniciaControles();

    LigaTecla(EditIDCliente, [](QObject *, QChar t) { return TQVBase::FiltraTeclaNumero(t); });
    // CarregaCliente leaves the edit disabled after each query, and a disabled edit takes no
    // input, so the box around it is watched as well.
    GroupBoxIDCliente->installEventFilter(this);
    EditIDCliente->installEventFilter(this);
    // Enter runs the same handler that eventFilter passes to FiltraCaixa, so both ways of
    // finishing the input give the same result.
    connect(EditIDCliente, &QLineEdit::returnPressed, this, [this] { Protegido([this] { EditIDClienteExit(); }); });
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] { Protegido([this] { btnBuscaClienteClick(false); }); });
    connect(btnLimpaCliente, &QPushButton::clicked, this, [this] { Protegido([this] { btnBuscaClienteClick(true); }); });
    connect(btnFiltrarData, &QPushButton::clicked, this, [this] { Protegido([this] { btnFiltrarDataClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Protegido([this] { btnImprimirClick(); }); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { Protegido([this] { DBGridDadosDblClick(); }); });
    // Comes last because the query reads the dates set above and fills the grid whose columns were
    // just defined. Inside a constructor the virtual call reaches this class's version.
    Protegido([this] { ConsultarParcelas(0); });
}

TFormParcelasVencidas::~TFormParcelasVencidas() = default;

// Events that FiltraCaixa consumes stop here; the others must still reach the base class filter.
bool TFormParcelasVencidas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (FiltroCliente::FiltraCaixa(objeto, evento, GroupBoxIDCliente, EditIDCliente,
                                   [this] { Protegido([this] { EditIDClienteExit(); }); }))
        return true;
    return TTelaParcelas::eventFilter(objeto, evento);
}

// Brings the client box in line with m_idCliente and locks the edit again. Without a client the
// edit shows 0 and "Limpa Cliente" is disabled, as there is nothing to clear.
void TFormParcelasVencidas::CarregaCliente()
{
    LabelCliente->setText(FiltroCliente::Texto(m_idCliente));
    EditIDCliente->setEnabled(false);
    EditIDCliente->setText(QString::number(m_idCliente));
    btnLimpaCliente->setEnabled(m_idCliente > 0);
}

// When the fine or interest cannot be read, it returns first, leaving the client box, the list and
// the total as they were.
void TFormParcelasVencidas::ConsultarParcelas(int id)
{
    if (!acrescimosLegiveis())
        return;
    CarregaCliente();
    TVenda v;
    const int n = v.ListarParcelasVencidas(BufDados, id, dtpInicio->date(), dtpFim->date(), dtpDataCalculo->date(),
                                           taxaJuros(), multa(), m_idCliente);
    // Read after the listing call, through which this new TVenda object gets its filters. It is
    // the total found, apart from the total of the ticked rows.
    m_totalEncontrado = v.TotalParcelas();
    LabelTotalEncontrado->setText(S("R$ ") + TQVBase::FormataValor(m_totalEncontrado, 2, true));
    mostraSelecao(v, n);
    btnImprimir->setEnabled(n > 0);
}

// The result of Digitado replaces the client whatever it is, unlike btnBuscaClienteClick, which
// ignores a pick below 1. The query then writes the resulting ID back into the edit.
void TFormParcelasVencidas::EditIDClienteExit()
{
    EditIDCliente->setEnabled(false); // leaving the box after Enter takes nothing twice
    m_idCliente = FiltroCliente::Digitado(this, EditIDCliente->text());
    ConsultarParcelas(0);
}

// A pick that returns no client keeps the present filter: with client 7 set, a result of 0 leaves
// 7, a result of 12 changes it to 12, and limpa sets 0. The query runs in each case.
void TFormParcelasVencidas::btnBuscaClienteClick(bool limpa)
{
    if (limpa)
        m_idCliente = 0;
    else if (const int id = FiltroCliente::Escolhido(this); id >= 1)
        m_idCliente = id;
    ConsultarParcelas(0);
}

// Editing a date does not query by itself; the new period counts from the next query, which this
// button starts.
void TFormParcelasVencidas::btnFiltrarDataClick() { ConsultarParcelas(0); }

// Depends on BufDados still holding the ticks of the rows received, so it has to run before a
// query refills the buffer.
void TFormParcelasVencidas::aposReceber()
{
    // each touched sale gets its sale type again
    const int ci = BufDados.indiceColuna(S("SELECIONADO")), cv = BufDados.indiceColuna(S("ID_VENDA"));
    // Collects each sale once: ticked rows of sales 10, 10 and 12 give the list 10, 12 and
    // therefore two calls to ClassificarVenda.
    QList<int> vendas;
    for (int i = 0; i < BufDados.quantidade(); ++i)
        if (BufDados.valor(i, ci).asBoolean() && !vendas.contains(BufDados.valor(i, cv).asInteger()))
            vendas << BufDados.valor(i, cv).asInteger();
    for (int venda : vendas)
        TVenda().ClassificarVenda(venda);
}

// Opens the sale of the current row and queries again afterwards, so that changes made to the sale
// by then show up in the list.
void TFormParcelasVencidas::DBGridDadosDblClick()
{
    if (BufDados.eof())
        return;
    // Both IDs are copied before the other form opens, and the installment's ID is used once more
    // for the closing query.
    const int id = BufDados.campo(S("ID")).asInteger();
    const int cliente = BufDados.campo(S("ID_CLIENTE")).asInteger();
    TVenda v;
    const int venda = v.IDVendaDaParcela(id);
    TRegistroFormularios::abre(S("TFormVendas"), this,
                               {{S("ID"), venda}, {S("DATA"), v.DataVenda(venda)}, {S("ID_Cliente"), cliente}});
    ConsultarParcelas(id);
}

// Prints from the buffer as it stands, without a new query; ConsultarParcelas enables the button
// only when it found rows.
void TFormParcelasVencidas::btnImprimirClick() { ImprimirParcelasVencidas(this, BufDados); }
