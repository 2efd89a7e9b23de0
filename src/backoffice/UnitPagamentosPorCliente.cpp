/*
 * Lists payments, filtered by client and optionally by period, with their total, and leads from a
 * payment to its sale. Each filter change ends in CarregaDados, which refreshes the client label,
 * refills BufDados and stores the sum in m_total for printing. The chosen client lives in
 * m_idCliente, where 0 stands for no client filter. Double-clicking a row goes through abreVenda,
 * which reloads afterwards and tries to select the same payment again.
 */
#include "backoffice/UnitPagamentosPorCliente.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "backoffice/ControlesTela.h"
#include "backoffice/FiltroCliente.h"
#include "backoffice/UnitReportPagamentosPorCliente.h"
#include "backoffice/libPagamentoPorCliente.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {
using ::Literais::S;
} // namespace

// The grid was created over BufDados, so it lets go before that member is destroyed.
TFormPagamentosPorCliente::~TFormPagamentosPorCliente() { m_grade.solta(); }

TFormPagamentosPorCliente::TFormPagamentosPorCliente(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormPagamentosPorCliente"));
    resize(980, 560);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    auto *periodo = new QGroupBox(this);
    auto *lp = new QHBoxLayout(periodo);
    CheckBoxPeriodo = new QCheckBox(S("Filtrar por período"), periodo);
    CheckBoxPeriodo->setObjectName(S("CheckBoxPeriodo"));
    dtpInicio = new QDateEdit(periodo);
    dtpInicio->setObjectName(S("dtpInicio"));
    dtpFim = new QDateEdit(periodo);
    dtpFim->setObjectName(S("dtpFim"));
    lp->addWidget(CheckBoxPeriodo);
    // Both dates start disabled, matching the unticked box; the toggled handler enables them.
    for (QDateEdit *d : {dtpInicio, dtpFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(S("dd/MM/yyyy"));
        d->setEnabled(false);
        lp->addWidget(d);
    }
    LabelCliente = new QLabel(S("Cliente:"), this);
    LabelCliente->setObjectName(S("LabelCliente"));
    LabelTotal = new QLabel(S("Total R$ 0,00"), this);
    LabelTotal->setObjectName(S("LabelTotal"));
    LabelQTD = new QLabel(S("0 registros"), this);
    LabelQTD->setObjectName(S("LabelQTD"));
    btnBuscaCliente = ControlesTela::botao(this, "btnBuscaCliente", "Busca Cliente");
    btnLimpaCliente = ControlesTela::botao(this, "btnLimpaCliente", "Limpa Cliente");
    btnImprimir = ControlesTela::botao(this, "btnImprimir", "Imprimir");
    auto *g = new QGridLayout(this);
    g->addWidget(btnBuscaCliente, 0, 0);
    g->addWidget(btnLimpaCliente, 0, 1);
    g->addWidget(LabelCliente, 0, 2, 1, 2);
    g->addWidget(periodo, 1, 0, 1, 4);
    g->addWidget(m_grade.grade, 2, 0, 1, 4);
    g->addWidget(LabelQTD, 3, 0);
    g->addWidget(LabelTotal, 3, 1);
    g->addWidget(btnImprimir, 3, 3);
    AplicaPadroes();

    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Pagamentos por Cliente"));
    // The current month is set before the signals are connected, so these two changes start no
    // query.
    const QDate hoje = QDate::currentDate();
    dtpInicio->setDate(TQVBase::PrimeiroDiaMes(hoje).date());
    dtpFim->setDate(TQVBase::UltimoDiaMes(hoje).date());
    using C = TColunasGrade::Coluna;
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
    m_grade.colunas->setColunas({C{S("ID"), S("ID"), 0, {}, false}, C{S("DATA"), S("Data"), 85},
                                 C{S("HORA"), S("Hora"), 70}, C{S("VALOR"), S("Valor"), 85, dir, true, 2, true},
                                 C{S("JUROS"), S("Juros"), 75, dir, true, 2, true}, C{S("TROCO"), S("Troco"), 75, dir, true, 2, true},
                                 C{S("DESCR"), S("Descrição"), 250}, C{S("ID_VENDA"), S("Nº Venda"), 70},
                                 C{S("DATA_VENDA"), S("Data Venda"), 85}, C{S("HORA_VENDA"), S("Hora Venda"), 75}});
    auto carrega = [this] { Protegido([this] { CarregaDados(); }); };
    connect(dtpInicio, &QDateEdit::dateChanged, this, carrega);
    connect(dtpFim, &QDateEdit::dateChanged, this, carrega);
    // Enabling a date box does not emit dateChanged, so the list is reloaded here explicitly.
    connect(CheckBoxPeriodo, &QCheckBox::toggled, this, [this](bool sim) {
        dtpInicio->setEnabled(sim);
        dtpFim->setEnabled(sim);
        Protegido([this] { CarregaDados(); });
    });
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] { Protegido([this] { btnBuscaClienteClick(false); }); });
    connect(btnLimpaCliente, &QPushButton::clicked, this, [this] { Protegido([this] { btnBuscaClienteClick(true); }); });
    connect(m_grade.grade, &QTableView::doubleClicked, this, [this] { Protegido([this] { abreVenda(); }); });
    // Prints the rows already loaded, with the client text and total on screen, instead of
    // querying again.
    connect(btnImprimir, &QPushButton::clicked, this, [this] {
        Protegido([this] { ImprimirPagamentosPorCliente(this, BufDados, LabelCliente->text(), m_total); });
    });
    carrega();
}

// Makes the label and the Limpa Cliente button agree with m_idCliente; there is nothing to clear
// while it is 0.
void TFormPagamentosPorCliente::CarregaCliente()
{
    LabelCliente->setText(FiltroCliente::Texto(m_idCliente));
    btnLimpaCliente->setEnabled(m_idCliente > 0);
}

// Reloads everything shown, from the current client and period. It leaves the first row selected,
// so a caller that wants another row must select it afterwards.
void TFormPagamentosPorCliente::CarregaDados()
{
    CarregaCliente();
    TPagamentoPorCliente p;
    // The dates are passed even when the period is off; the last argument tells whether they
    // apply.
    p.Listar(BufDados, m_idCliente, dtpInicio->date(), dtpFim->date(), CheckBoxPeriodo->isChecked());
    // Copied out of the local object because printing needs it later.
    m_total = p.Total;
    m_grade.modelo->atualiza();
    // The dataset goes to its first row before the grid selects row 0, so both point at the same
    // payment.
    BufDados.primeiro();
    if (!BufDados.eof())
        m_grade.grade->selectRow(0);
    LabelTotal->setText(S("Total: R$ ") + TQVBase::FormataValor(m_total, 2, true));
    LabelQTD->setText(TQVBase::Contagem(BufDados.quantidade(), S("registro"), S("registros")));
    btnImprimir->setEnabled(BufDados.quantidade() > 0);
}

// Clears the client or asks for one. A choice below 1 keeps the previous client, and the list is
// reloaded in either case.
void TFormPagamentosPorCliente::btnBuscaClienteClick(bool limpa)
{
    if (limpa)
        m_idCliente = 0;
    else if (const int id = FiltroCliente::Escolhido(this); id >= 1)
        m_idCliente = id;
    CarregaDados();
}

// Opens the sale of the selected payment, then refreshes this list, since the sale form may have
// changed it.
void TFormPagamentosPorCliente::abreVenda()
{
    if (BufDados.eof())
        return;
    // Taken before the reload below, which refills BufDados and moves its position.
    const int id = BufDados.campo(S("ID")).asInteger();
    // The sale number is looked up from the payment id, while the sale date comes from the row.
    TRegistroFormularios::abre(S("TFormVendas"), this,
                               {{S("ID"), TVenda().IDVendaDoPagamento(id)},
                                {S("DATA"), BufDados.campo(S("DATA_VENDA")).asDate()}});
    CarregaDados();
    // If the payment is no longer listed, the first row chosen by CarregaDados stays selected.
    if (BufDados.localiza(S("ID"), id))
        m_grade.grade->selectRow(BufDados.posicao());
}
