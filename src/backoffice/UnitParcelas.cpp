/*
 * Shows the installments of one sale and passes the user's changes on to TVenda. The constructor
 * builds the form's own widgets, lays them out together with those TTelaParcelas already made,
 * sets the grid columns and then connects the signals. The first query waits for showEvent, since
 * ID_Venda and ID_Cliente are plain members that still hold 0 during construction.
 * ConsultarParcelas fills BufDados, which the Total column colours and the popup menu actions
 * read, and derives m_valorSemParcela, the amount new installments are created from. The handlers
 * here that change data call it again afterwards, so grid, totals and buttons follow the stored
 * state.
 */
#include "backoffice/UnitParcelas.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/QVInput.h"
#include "app/libConfig.h"
#include "backoffice/ControlesTela.h"
#include "masterdata/libClientes.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

using ::Literais::S;
QString R(Currency v) { return S("R$ ") + TQVBase::FormataValor(v, 2, true); }

// The default text is a zero amount, shown until ConsultarParcelas writes the real one. LabelVenda
// and LabelCliente pass their own text, which showEvent replaces.
QLabel *rotulo(QWidget *dono, const char *nome, const char *texto = "R$ 0,00")
{
    auto *l = new QLabel(S(texto), dono);
    l->setObjectName(S(nome));
    return l;
}

// Adding the control to the box's layout also makes the box its Qt parent, so a control created by
// the base class moves from the form into the box and is destroyed with it.
QGroupBox *caixa(QWidget *dono, const char *titulo, QWidget *conteudo)
{
    auto *c = new QGroupBox(S(titulo), dono);
    (new QGridLayout(c))->addWidget(conteudo);
    return c;
}

// The "Total" column: red while something is owed, green once settled; the
// stronger colour with white text on the selected row.
class CoresTotal : public QStyledItemDelegate
{
public:
    // The form is the QObject parent and therefore deletes the delegate; setItemDelegate does not
    // take ownership.
    CoresTotal(TFormParcelas *tela, TColunasGrade *colunas) : QStyledItemDelegate(tela), m_tela(tela), m_colunas(colunas) {}
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override
    {
        // The column is recognised by its header text, so the title "Total" given in setColunas
        // and this literal must change together. Other columns get the standard painting.
        if (m_colunas->headerData(indice.column(), Qt::Horizontal).toString() != S("Total")
            || indice.row() < 0) {
            QStyledItemDelegate::paint(p, opcao, indice);
            return;
        }
        const bool selecionada = opcao.state & QStyle::State_Selected;
        const bool devido = m_tela->TotalDevido(indice.row());
        // Owed and selected gives full red, owed alone pale red; settled and selected gives dark
        // green, settled alone a very pale green.
        QColor fundo = devido ? (selecionada ? QColor(0xFF, 0, 0) : QColor(0xF5, 0xA9, 0xA9))
                              : (selecionada ? QColor(0, 0x80, 0) : QColor(0xEF, 0xFB, 0xEF));
        p->fillRect(opcao.rect, fundo);
        QStyleOptionViewItem o = opcao;
        // With the selected state left on, the style would paint its own highlight over the colour
        // just filled in. The text colour is set by hand for the same reason: it has to contrast
        // with the fill, not with the highlight.
        o.state &= ~QStyle::State_Selected;
        o.palette.setColor(QPalette::Text, selecionada ? Qt::white : Qt::black);
        QStyledItemDelegate::paint(p, o, indice);
    }

private:
    TFormParcelas *m_tela;
    TColunasGrade *m_colunas;
};

} // namespace

// Relies on the base constructor having created the grid, the calculation fields and the payment
// fields, because they are used and placed here.
TFormParcelas::TFormParcelas(QWidget *parent) : TTelaParcelas(parent, false)
{
    setObjectName(S("FormParcelas"));
    resize(1100, 640);
    DBGridDados->setItemDelegate(new CoresTotal(this, m_grade.colunas));
    LabelVenda = rotulo(this, "LabelVenda", "Venda:");
    LabelCliente = rotulo(this, "LabelCliente", "Cliente:");
    LabelTotalParcelas = rotulo(this, "LabelTotalParcelas");
    LabelTotalVenda = rotulo(this, "LabelTotalVenda");
    LabelTotalPago = rotulo(this, "LabelTotalPago");
    LabelTotalRestante = rotulo(this, "LabelTotalRestante");
    LabelValorSemParcela = rotulo(this, "LabelValorSemParcela");
    CheckBoxAtivas = new QCheckBox(S("Ativas"), this);
    CheckBoxAtivas->setObjectName(S("CheckBoxAtivas"));
    // Checked before the toggled signal is connected further down, so this sets the starting
    // filter without running a query while ID_Venda is still 0.
    CheckBoxAtivas->setChecked(true);
    btnExcluirSelecionadas = ControlesTela::botao(this, "btnExcluirSelecionadas", "Excluir Parcelas Selecionadas");
    btnCriarParcelas = ControlesTela::botao(this, "btnCriarParcelas", "Criar Novas Parcelas");
    btnGerarCarne = ControlesTela::botao(this, "btnGerarCarne", "Gerar Carnê");
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(S("PopupMenu"));
    MAlterarData = PopupMenu->addAction(S("Alterar Data"));
    MAlterarData->setObjectName(S("MAlterarData"));
    MAlterarVencimento = PopupMenu->addAction(S("Alterar Vencimento"));
    MAlterarVencimento->setObjectName(S("MAlterarVencimento"));
    MAlterarValor = PopupMenu->addAction(S("Alterar Valor"));
    MAlterarValor->setObjectName(S("MAlterarValor"));

    auto *g = new QGridLayout(this);
    g->addWidget(LabelVenda, 0, 0);
    g->addWidget(LabelCliente, 0, 1, 1, 4);
    g->addWidget(CheckBoxAtivas, 0, 5);
    g->addWidget(DBGridDados, 1, 0, 1, 6);
    g->addWidget(LabelQTDEncontradas, 2, 0);
    g->addWidget(LabelQTDSelecionadas, 2, 1);
    const std::pair<const char *, QWidget *> linha1[] = {{"Total das Parcelas", LabelTotalParcelas},
                                                         {"Total da Venda", LabelTotalVenda},
                                                         {"Total Pago", LabelTotalPago},
                                                         {"Total Restante", LabelTotalRestante},
                                                         {"Valor Sem Parcela", LabelValorSemParcela}};
    // The counter gives each box the next column, 0 to 4 here, and starts again at 0 for the later
    // rows.
    int col = 0;
    for (const auto &[titulo, w] : linha1)
        g->addWidget(caixa(this, titulo, w), 3, col++);
    const std::pair<const char *, QWidget *> linha2[] = {{"Data Cálculo", dtpDataCalculo},
                                                         {"Multa R$", EditMulta},
                                                         {"Juros %", EditJuros}};
    col = 0;
    for (const auto &[titulo, w] : linha2)
        g->addWidget(caixa(this, titulo, w), 4, col++);
    // The three boxes above fill columns 0 to 2 of this row, which leaves 3 and 4 for the check
    // box and the button.
    g->addWidget(CheckBoxCobrarAcrescimo, 4, 3);
    g->addWidget(btnRecalcular, 4, 4);
    const std::pair<const char *, QWidget *> linha3[] = {{"Forma de Pagamento", ComboBoxFormaPagamento},
                                                         {"Identificação do Pagamento", EditIdentificacao},
                                                         {"Cartão", ComboBoxCartao},
                                                         {"Recebido", EditRecebido},
                                                         {"Troco", LabelTroco}};
    col = 0;
    for (const auto &[titulo, w] : linha3)
        g->addWidget(caixa(this, titulo, w), 5, col++);
    g->addWidget(caixa(this, "Total Selecionado", LabelTotalSelecionado), 6, 0);
    g->addWidget(caixa(this, "Multa + Juros a Pagar", LabelMultaJuros), 6, 1);
    g->addWidget(btnExcluirSelecionadas, 7, 0);
    g->addWidget(btnCriarParcelas, 7, 1);
    g->addWidget(btnGerarCarne, 7, 2);
    g->addWidget(btnReceberParcelasSelecionadas, 7, 3, 1, 2);
    AplicaPadroes();

    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Parcelas"));
    using C = TColunasGrade::Coluna;
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter, centro = Qt::AlignCenter;
    // The first value of each entry is the field name in BufDados, the second the title. ID is
    // what the popup actions pass to TVenda, TOTAL is what TotalDevido reads, and the title
    // "Total" is what CoresTotal looks for.
    m_grade.colunas->setColunas(
        {C{S("ID"), S("ID"), 0, {}, false}, C{S("ID_VENDA"), S("ID_VENDA"), 0, {}, false},
         C{S("SELECIONADO"), S("X"), 40, centro}, C{S("DATA"), S("Data"), 85, centro},
         C{S("DESCR"), S("Parcela"), 60, centro}, C{S("VENCIMENTO"), S("Vencimento"), 85, centro},
         C{S("VALOR"), S("Valor"), 80, dir, true, 2}, C{S("PAGO"), S("Pago"), 80, dir, true, 2}, C{S("RESTANTE"), S("Restante"), 80, dir, true, 2},
         C{S("ATRAZO"), S("Atrazo"), 55, dir}, C{S("MULTA"), S("Multa"), 70, dir, true, 2}, C{S("JUROS"), S("Juros"), 70, dir, true, 2},
         C{S("TOTAL"), S("Total"), 85, dir, true, 2}});
    iniciaControles();

    connect(CheckBoxAtivas, &QCheckBox::toggled, this, [this] { Protegido([this] { CheckBoxAtivasChange(); }); });
    connect(btnExcluirSelecionadas, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnExcluirSelecionadasClick(); }); });
    connect(btnCriarParcelas, &QPushButton::clicked, this, [this] { Protegido([this] { btnCriarParcelasClick(); }); });
    connect(btnGerarCarne, &QPushButton::clicked, this, [this] { Protegido([this] { btnGerarCarneClick(); }); });
    // The three entries share one handler; the action is captured by value so that the handler can
    // tell which was clicked.
    for (QAction *a : {MAlterarData, MAlterarVencimento, MAlterarValor})
        connect(a, &QAction::triggered, this, [this, a] { Protegido([this, a] { MAlterarVencimentoClick(a); }); });
    DBGridDados->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as the table, Qt reports the position in viewport coordinates, so the
    // viewport must do the mapping. Mapping from the table itself would shift the menu by the size
    // of the headers.
    connect(DBGridDados, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(DBGridDados->viewport()->mapToGlobal(p)); });
    // Nothing is listed yet. ConsultarParcelas enables the first button when an amount is left
    // uncovered, and habilitaSelecao decides on the other two.
    btnCriarParcelas->setEnabled(false);
    btnExcluirSelecionadas->setEnabled(false);
    btnGerarCarne->setEnabled(false);
}

TFormParcelas::~TFormParcelas() = default;

// Runs the query on each show event, so showing the form again also refreshes the list.
void TFormParcelas::showEvent(QShowEvent *e)
{
    TTelaParcelas::showEvent(e);
    Protegido([this] {
        ConsultarParcelas(0);
        LabelVenda->setText(S("Venda: ") + QString::number(ID_Venda));
        LabelCliente->setText(S("Cliente Nº: ") + QString::number(ID_Cliente) + S(" - ")
                              + TCliente().Resumo(ID_Cliente, true));
    });
}

// Lists the installments and recomputes the sale's balance. With a sale of 500,00, 200,00 paid and
// installments totalling 250,00, the remaining amount is 300,00 and 50,00 has no installment. When
// the fine or interest cannot be read, it returns before changing the buffer, the totals or the
// labels.
void TFormParcelas::ConsultarParcelas(int id)
{
    if (!acrescimosLegiveis())
        return;
    TVenda v;
    // The TVenda object is new and learns the sale only through this call, so its totals must be
    // read after it.
    const int n = v.ListarParcelas(BufDados, ID_Venda, dtpDataCalculo->date(), taxaJuros(), multa(),
                                   CheckBoxAtivas->isChecked(), id);
    const Currency restante = v.TotalVenda() - v.TotalPago();
    m_valorSemParcela = restante - v.TotalParcelas();
    LabelTotalVenda->setText(R(v.TotalVenda()));
    LabelTotalPago->setText(R(v.TotalPago()));
    LabelTotalRestante->setText(R(restante));
    LabelTotalParcelas->setText(R(v.TotalParcelas()));
    LabelValorSemParcela->setText(R(m_valorSemParcela));
    // The difference can be negative: 300,00 remaining against installments of 320,00 gives
    // -20,00. The button then stays disabled, while the label turns red as for any value other
    // than zero.
    btnCriarParcelas->setEnabled(m_valorSemParcela > Currency());
    QPalette p = LabelValorSemParcela->palette();
    p.setColor(QPalette::WindowText, m_valorSemParcela.isZero() ? Qt::blue : Qt::red);
    LabelValorSemParcela->setPalette(p);
    mostraSelecao(v, n);
}

// Called while the grid paints, so a row or column that cannot be read yields false instead of an
// error and is drawn as settled. A total of 0,01 is owed; 0,00 is not.
bool TFormParcelas::TotalDevido(int linha) const
{
    const int c = BufDados.indiceColuna(S("TOTAL"));
    if (m_quantidade <= 0 || c < 0 || linha < 0 || linha >= BufDados.quantidade())
        return false;
    return BufDados.valor(linha, c).asCurrency() > Currency();
}

// Deleting or restoring needs ticked rows, but the booklet needs only a non-empty list, because
// btnGerarCarneClick passes the sale and not the ticks.
void TFormParcelas::habilitaSelecao(bool selecionadas)
{
    btnExcluirSelecionadas->setEnabled(selecionadas);
    btnGerarCarne->setEnabled(m_quantidade > 0);
}

// The caption follows the same check box state that btnExcluirSelecionadasClick passes on, so the
// button names what it will do: delete while active installments are listed, restore otherwise.
void TFormParcelas::CheckBoxAtivasChange()
{
    btnExcluirSelecionadas->setText(CheckBoxAtivas->isChecked() ? S("Excluir Parcelas Selecionadas")
                                                                 : S("Restaura Parcelas Selecionadas"));
    ConsultarParcelas(0);
}

void TFormParcelas::btnExcluirSelecionadasClick()
{
    // The buffer carries the ticks in SELECIONADO, so it has to be handed over before the next
    // query refills it.
    TVenda().ExcluirRestaurarParcelas(BufDados, CheckBoxAtivas->isChecked());
    ConsultarParcelas(0);
}

// Works on the buffer's current row, not on the ticked ones. Cancelling a dialog or giving an
// unusable value returns before TVenda is called.
void TFormParcelas::MAlterarVencimentoClick(QAction *item)
{
    if (BufDados.eof())
        return;
    const int id = BufDados.campo(S("ID")).asInteger();
    TQVInput entrada(this);
    TVenda v;
    if (item == MAlterarData || item == MAlterarVencimento) {
        const bool vencimento = item == MAlterarVencimento;
        // The dialog edits a QDateTime, but only its date is used, so the time is fixed at
        // midnight.
        QDateTime data(BufDados.campo(vencimento ? S("VENCIMENTO") : S("DATA")).asDate(), QTime(0, 0));
        const bool ok = vencimento ? entrada.PedeData(S("Alteração de Vencimento"), S("Vencimento da Parcela"), data)
                                   : entrada.PedeData(S("Alteração de Data"), S("Data da Criação da Parcela"), data);
        if (!ok || !data.date().isValid())
            return;
        if (vencimento)
            v.AlterarVencimentoParcela(id, ID_Venda, data.date());
        else
            v.AlterarDataParcela(id, ID_Venda, data.date());
    } else if (item == MAlterarValor) {
        Currency valor = BufDados.campo(S("VALOR")).asCurrency();
        if (!entrada.PedeValor(S("Alteração de Valor"), S("Valor da Parcela"), 2, valor))
            return;
        // an installment of 0 would leave the fine without a base
        if (valor <= Currency()) {
            TQVBase::Aviso(S("O valor da parcela deve ser maior que zero!"));
            return;
        }
        v.AlterarValorParcela(id, ID_Venda, valor);
    }
    // Passes the changed installment's ID, where the other handlers pass 0.
    ConsultarParcelas(id);
}

// Splits m_valorSemParcela as the last query left it; the amount is not recomputed here. Client 1
// stands for a buyer without registration and is refused before anything is asked.
void TFormParcelas::btnCriarParcelasClick()
{
    if (ID_Cliente == 1) {
        TQVBase::Aviso(S("Não se pode criar parcelas para clietne sem cadastro!"));
        return;
    }
    TQVInput entrada(this);
    int n = 1;
    if (!entrada.PedeInteiro(S("Número de Parcelas"), S("Escolha a quantidade de parcelas."), n))
        return;
    // The accepted range is 1 to 60: 60 goes on, while 61 and 0 each get their own notice and end
    // the action.
    if (n > 60) {
        TQVBase::Aviso(S("O número de parcelas não pode ser maior que 60!"));
        return;
    }
    if (n < 1) {
        TQVBase::Aviso(S("Número de parcelas inválido!"));
        return;
    }
    // Proposes the same day next month. addMonths falls back to the last day of a shorter month,
    // so 31 January proposes 28 or 29 February.
    QDateTime vencimento(QDate::currentDate().addMonths(1), QTime(0, 0));
    if (!entrada.PedeData(S("Vencimento"), S("Escolha o vencimento da primeira parcela."), vencimento)
        || !vencimento.date().isValid())
        return;
    // An EQVBase refusal is shown as a notice and skips the new query; other exception types leave
    // this method.
    try {
        TVenda().CriarParcelas(ID_Venda, ID_Cliente, m_valorSemParcela, n, vencimento.date());
    } catch (const EQVBase &e) {
        // a count that leaves a part of 0,00 is refused like the others
        TQVBase::Aviso(QString::fromUtf8(e.what()));
        return;
    }
    ConsultarParcelas(0);
}

void TFormParcelas::btnGerarCarneClick()
{
    TVenda v;
    v.setID_Venda(ID_Venda);
    v.ImprimirCarne();
}
