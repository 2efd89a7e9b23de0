/*
 * Lists cash openings from a chosen date on, puts the closing balance next to the recalculated one
 * and paints the pairs that disagree. The rows live in BufDados, which the grid shows through its
 * column model; Consultar refills that buffer, then refreshes the view and the button. The
 * delegate calls back into SaldoDiferente while painting, so grid and buffer must agree on row
 * numbers. Opening the detail screen ends in a new listing on the same opening.
 */
#include "backoffice/UnitAberturasCaixa.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "backoffice/ControlesTela.h"
#include "backoffice/UnitReportAberturasCaixa.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

using ::Literais::S;

// Paints the balance cells of a row whose two balances differ: white on red
// when selected, black on light red otherwise.
class MarcaSaldos : public QStyledItemDelegate
{
public:
    MarcaSaldos(TFormAberturasCaixa *tela, TColunasGrade *colunas)
        : QStyledItemDelegate(tela), m_tela(tela), m_colunas(colunas) {}
    // The field is recognised by the header of the source model, reached by mapping the view's
    // column back, so moving or retitling grid columns does not break the marking. The row is
    // passed on unmapped: the column model has to keep the buffer's row order.
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override
    {
        const QString campo = m_colunas->sourceModel()->headerData(m_colunas->mapToSource(indice).column(),
                                                                   Qt::Horizontal).toString();
        if ((campo == S("SALDO") || campo == S("SALDO_CALCULADO")) && m_tela->SaldoDiferente(indice.row())) {
            QStyleOptionViewItem o = opcao;
            const bool selecionada = opcao.state & QStyle::State_Selected;
            p->fillRect(opcao.rect, selecionada ? QColor(0xFF, 0, 0) : QColor(0xF5, 0xA9, 0xA9));
            // With the selected state left on, the base painter would draw its normal highlight
            // over the red fill; clearing it also makes the text take the Text colour set below.
            o.state &= ~QStyle::State_Selected;
            o.palette.setColor(QPalette::Text, selecionada ? Qt::white : Qt::black);
            QStyledItemDelegate::paint(p, o, indice);
            return;
        }
        QStyledItemDelegate::paint(p, opcao, indice);
    }

private:
    TFormAberturasCaixa *m_tela;
    TColunasGrade *m_colunas;
};

} // namespace

// The buffer is a member and is destroyed before the base class deletes the child grid, so the
// grid is released here, while BufDados still exists.
TFormAberturasCaixa::~TFormAberturasCaixa() { m_grade.solta(); }

TFormAberturasCaixa::TFormAberturasCaixa(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormAberturasCaixa"));
    resize(900, 520);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    DBGridDados = m_grade.grade;
    DBGridDados->setItemDelegate(new MarcaSaldos(this, m_grade.colunas));
    auto *caixa = new QGroupBox(S("À partir de"), this);
    auto *lc = new QHBoxLayout(caixa);
    dtpInicio = new QDateEdit(caixa);
    dtpInicio->setObjectName(S("dtpInicio"));
    dtpInicio->setCalendarPopup(true);
    dtpInicio->setDisplayFormat(S("dd/MM/yyyy"));
    lc->addWidget(dtpInicio);
    btnDetalhar = ControlesTela::botao(this, "btnDetalhar", "Detalhar Selecionada");
    auto *btnImprimir = ControlesTela::botao(this, "btnImprimir", "Imprimir Listadas");
    auto *g = new QGridLayout(this);
    g->addWidget(caixa, 0, 0);
    g->addWidget(btnDetalhar, 0, 1);
    g->addWidget(btnImprimir, 0, 2);
    g->addWidget(DBGridDados, 1, 0, 1, 3);
    AplicaPadroes();

    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Aberturas do Caixa"));
    // Set before dateChanged is connected, so that building the screen lists just once, at the end
    // of the constructor.
    dtpInicio->setDate(TQVBase::PrimeiroDiaMes(QDate::currentDate()).date());
    using C = TColunasGrade::Coluna;
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
    m_grade.colunas->setColunas({C{S("ID"), S("ID"), 0, {}, false}, C{S("DATA_ABERTURA"), S("Data Aber"), 85},
                                 C{S("HORA_ABERTURA"), S("Hora Aber"), 75}, C{S("DATA_FECHAMENTO"), S("Data Fech"), 85},
                                 C{S("HORA_FECHAMENTO"), S("Hora Fech"), 75}, C{S("RECEITAS"), S("Receitas"), 90, dir, true, 2, true},
                                 C{S("DESPESAS"), S("Despesas"), 90, dir, true, 2, true}, C{S("SALDO"), S("Saldo"), 90, dir, true, 2, true},
                                 C{S("SALDO_CALCULADO"), S("Calculado"), 90, dir, true, 2, true}, C{S("USUARIO"), S("Usuário"), 120}});
    connect(dtpInicio, &QDateEdit::dateChanged, this, [this] { Protegido([this] { Consultar(0); }); });
    connect(btnImprimir, &QPushButton::clicked, this,
            [this] { Protegido([this] { ImprimirAberturasCaixa(this, BufDados); }); });
    connect(btnDetalhar, &QPushButton::clicked, this, [this] { Protegido([this] { btnDetalharClick(); }); });
    // A double click does not pass through the button, so its enabled state, off for an empty
    // list, is checked here.
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] {
        if (btnDetalhar->isEnabled())
            Protegido([this] { btnDetalharClick(); });
    });
    Protegido([this] { Consultar(0); });
}

void TFormAberturasCaixa::Consultar(int id)
{
    m_quantidade = TVenda().ListarAberturasCaixa(BufDados, id, dtpInicio->date());
    m_grade.modelo->atualiza();
    if (m_quantidade > 0)
        DBGridDados->selectRow(BufDados.posicao());
    btnDetalhar->setEnabled(m_quantidade > 0);
}

bool TFormAberturasCaixa::SaldoDiferente(int linha) const
{
    // Rows outside the listing count as not differing, which also covers painting before the first
    // listing. The comparison is exact: 150,00 against 149,99 is marked.
    if (m_quantidade <= 0 || linha < 0 || linha >= BufDados.quantidade())
        return false;
    const int a = BufDados.indiceColuna(S("SALDO")), b = BufDados.indiceColuna(S("SALDO_CALCULADO"));
    return BufDados.valor(linha, a).asCurrency() != BufDados.valor(linha, b).asCurrency();
}

void TFormAberturasCaixa::btnDetalharClick()
{
    if (BufDados.eof())
        return;
    // The ID is copied first because Consultar refills the buffer it comes from.
    const int id = BufDados.campo(S("ID")).asInteger();
    TRegistroFormularios::abre(S("TFormMovimentoCaixa"), this, {{S("ID_AberturaCaixa"), id}});
    Consultar(id);
}
