/*
 * Works out the balance of a period from three lists, receipts, refunds and expenses, each with
 * its own buffer and grid. A change in a date, the register or the payment form runs Recarrega,
 * which reads the filters, refills the three buffers, puts each grid on a row and computes the
 * totals. A double click opens the sale or expense behind a row, then reloads and comes back to
 * that row. Printing takes the buffers and the balance label as they stand, so it shows the last
 * reload.
 */
#include "backoffice/UnitBalanco.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "backoffice/ControlesTela.h"
#include "backoffice/UnitReportBalanco.h"
#include "backoffice/libDespesas.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using ::Literais::S;
QString R(Currency v) { return S("R$ ") + TQVBase::FormataValor(v, 2, true); }

// Frames a control under a title. The layout reparents the control to the group box, whatever
// parent it was created with.
QGroupBox *caixa(QWidget *dono, const char *titulo, QWidget *conteudo)
{
    auto *c = new QGroupBox(S(titulo), dono);
    (new QVBoxLayout(c))->addWidget(conteudo);
    return c;
}

QLabel *rotulo(QWidget *dono, const char *nome)
{
    auto *l = new QLabel(S("R$ 0,00"), dono);
    l->setObjectName(S(nome));
    return l;
}

// Puts the grid on the row with that ID, or on its first row.
void posiciona(GradeDados &g, TMemDataset &dados, int id)
{
    // The view has to learn of the refilled rows before one of them can be selected.
    g.modelo->atualiza();
    // Recarrega passes 0 to ask for the first row; an ID that has left the list ends there too.
    if (!dados.localiza(S("ID"), id))
        dados.primeiro();
    if (!dados.eof())
        g.grade->selectRow(dados.posicao());
}

} // namespace

// The grids are child widgets deleted by the base class, after the buffer members are already
// gone, so all three are released first.
TFormBalanco::~TFormBalanco()
{
    m_receitas.solta();
    m_estornos.solta();
    m_despesas.solta();
}

TFormBalanco::TFormBalanco(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormBalanco"));
    resize(1000, 640);
    m_receitas = GradeDados::cria(this, S("DBGridReceitas"), BufReceitas);
    m_estornos = GradeDados::cria(this, S("DBGridEstornos"), BufEstornos);
    m_despesas = GradeDados::cria(this, S("DBGridDespesas"), BufDespesas);
    QGroupBox *periodo = ControlesTela::periodo(this, dtpInicio, dtpFim);
    ComboBoxNCaixa = new QComboBox(this);
    ComboBoxNCaixa->setObjectName(S("ComboBoxNCaixa"));
    ComboBoxNCaixa->addItems({S("TODOS"), S("01"), S("02"), S("03"), S("04"), S("05"), S("06"), S("07")});
    ComboBoxFormaPagamento = new QComboBox(this);
    ComboBoxFormaPagamento->setObjectName(S("ComboBoxFormaPagamento"));
    LabelReceitas = rotulo(this, "LabelReceitas");
    LabelEstornos = rotulo(this, "LabelEstornos");
    LabelDespesas = rotulo(this, "LabelDespesas");
    LabelSaldo = rotulo(this, "LabelSaldo");
    auto *btnImprimir = ControlesTela::botao(this, "btnImprimir", "Imprimir");

    auto *g = new QGridLayout(this);
    g->addWidget(periodo, 0, 0);
    g->addWidget(caixa(this, "Caixa", ComboBoxNCaixa), 0, 1);
    g->addWidget(caixa(this, "Forma de Pagamento", ComboBoxFormaPagamento), 0, 2);
    g->addWidget(btnImprimir, 0, 3);
    g->addWidget(caixa(this, "Receitas", m_receitas.grade), 1, 0, 1, 4);
    g->addWidget(caixa(this, "Estornos", m_estornos.grade), 2, 0, 1, 2);
    g->addWidget(caixa(this, "Despesas", m_despesas.grade), 2, 2, 1, 2);
    g->addWidget(caixa(this, "Receitas", LabelReceitas), 3, 0);
    g->addWidget(caixa(this, "Estornos", LabelEstornos), 3, 1);
    g->addWidget(caixa(this, "Despesas", LabelDespesas), 3, 2);
    g->addWidget(caixa(this, "Saldo", LabelSaldo), 3, 3);
    AplicaPadroes();

    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Balanço"));
    const QDate hoje = QDate::currentDate();
    dtpInicio->setDate(TQVBase::PrimeiroDiaMes(hoje).date());
    dtpFim->setDate(TQVBase::UltimoDiaMes(hoje).date());
    using C = TColunasGrade::Coluna;
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
    m_receitas.colunas->setColunas({C{S("ID"), S("ID"), 0, {}, false}, C{S("DATA"), S("Data"), 85},
                                    C{S("HORA"), S("Hora"), 70}, C{S("CLIENTE"), S("Cliente"), 220},
                                    C{S("DESCR"), S("Descrição"), 260}, C{S("PARCELA"), S("P"), 30},
                                    C{S("TOTAL"), S("Valor"), 90, dir, true, 2}});
    m_estornos.colunas->setColunas({C{S("ID"), S("ID"), 0, {}, false}, C{S("DATA"), S("Data"), 85},
                                    C{S("HORA"), S("Hora"), 70}, C{S("DESCR"), S("Descrição"), 200},
                                    C{S("TOTAL"), S("Valor"), 90, dir, true, 2}});
    m_despesas.colunas->setColunas({C{S("ID"), S("ID"), 0, {}, false}, C{S("DATA"), S("Data"), 85},
                                    C{S("HORA"), S("Hora"), 70}, C{S("DESCR"), S("Descrição"), 200},
                                    C{S("VALOR"), S("Valor"), 90, dir, true, 2}});
    // Filled before the signals are connected, since adding items changes the current index and
    // would start a reload.
    Protegido([this] {
        KitTela::PreencheCombo(ComboBoxFormaPagamento, TVenda().PreencherFormasPagamento(S("(90)"), true));
    });
    auto recarrega = [this] { Protegido([this] { Recarrega(); }); };
    connect(dtpInicio, &QDateEdit::dateChanged, this, recarrega);
    connect(dtpFim, &QDateEdit::dateChanged, this, recarrega);
    connect(ComboBoxNCaixa, &QComboBox::currentIndexChanged, this, recarrega);
    connect(ComboBoxFormaPagamento, &QComboBox::currentIndexChanged, this, recarrega);
    connect(m_receitas.grade, &QTableView::doubleClicked, this,
            [this] { Protegido([this] { abreVenda(m_receitas, BufReceitas); }); });
    connect(m_estornos.grade, &QTableView::doubleClicked, this,
            [this] { Protegido([this] { abreVenda(m_estornos, BufEstornos); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] {
        Protegido([this] {
            const QString formato = S("dd/MM/yyyy");
            ImprimirBalanco(this,
                            S("Período de: ") + dtpInicio->date().toString(formato) + S(" à ")
                                + dtpFim->date().toString(formato),
                            S("Saldo: ") + LabelSaldo->text(), BufReceitas, BufEstornos, BufDespesas);
        });
    });
    connect(m_despesas.grade, &QTableView::doubleClicked, this, [this] { Protegido([this] { abreDespesa(); }); });
    recarrega();
}

void TFormBalanco::Recarrega()
{
    const int caixaN = ComboBoxNCaixa->currentIndex();
    const int forma = ComboBoxFormaPagamento->currentData().toInt();
    // Remembered before the buffer is refilled, so that the receipts stay on the same row after a
    // filter change; the other two lists return to their first row.
    const int idReceita = BufReceitas.eof() ? 0 : BufReceitas.campo(S("ID")).asInteger();
    TVenda v;
    TDespesa d;
    const Currency receitas =
        v.ListarRecebimentosPeriodo(BufReceitas, caixaN, forma, dtpInicio->date(), dtpFim->date(), false);
    const Currency estornos =
        v.ListarRecebimentosPeriodo(BufEstornos, caixaN, forma, dtpInicio->date(), dtpFim->date(), true);
    // No payment form is passed here: choosing one narrows receipts and refunds, while the
    // expenses stay those of the register and period.
    const Currency despesas = d.ListarDespesasPeriodo(BufDespesas, caixaN, dtpInicio->date(), dtpFim->date());
    posiciona(m_receitas, BufReceitas, idReceita);
    posiciona(m_estornos, BufEstornos, 0);
    posiciona(m_despesas, BufDespesas, 0);
    // Refunds come in as a negative total, which is why they are added here and shown with the
    // sign turned. With receipts of 1000,00, refunds of -50,00 and expenses of 300,00 the balance
    // is 650,00 and the refund label reads R$ 50,00.
    m_saldo = receitas + estornos - despesas;
    LabelReceitas->setText(R(receitas));
    LabelEstornos->setText(R(-estornos));
    LabelDespesas->setText(R(despesas));
    LabelSaldo->setText(R(m_saldo));
    QPalette p = LabelSaldo->palette();
    // Blue above zero, red below, black for exactly zero.
    p.setColor(QPalette::WindowText, m_saldo > Currency() ? Qt::blue : m_saldo < Currency() ? Qt::red : Qt::black);
    LabelSaldo->setPalette(p);
}

// The ID in both lists is that of a payment, so the sale is looked up from it before the sales
// screen opens. `dados` is one of the buffers Recarrega refills, so the ID is kept by value. The
// final posiciona matters most for refunds, which Recarrega leaves on the first row.
void TFormBalanco::abreVenda(GradeDados &grade, TMemDataset &dados)
{
    if (dados.eof())
        return;
    const int id = dados.campo(S("ID")).asInteger();
    TVenda v;
    const int venda = v.IDVendaDoPagamento(id);
    TRegistroFormularios::abre(S("TFormVendas"), this,
                               {{S("ID"), venda}, {S("DATA"), dados.campo(S("DATA")).asDate()}});
    Recarrega();
    posiciona(grade, dados, id);
}

// Same course as abreVenda, without the lookup: the row's ID is the expense's own and goes
// straight to the screen.
void TFormBalanco::abreDespesa()
{
    if (BufDespesas.eof())
        return;
    const int id = BufDespesas.campo(S("ID")).asInteger();
    TRegistroFormularios::abre(S("TFormDespesas"), this,
                               {{S("ID"), id}, {S("DATA"), BufDespesas.campo(S("DATA")).asDate()}});
    Recarrega();
    posiciona(m_despesas, BufDespesas, id);
}
