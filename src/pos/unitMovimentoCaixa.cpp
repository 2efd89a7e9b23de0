/*
 * Shows what came into and went out of one cash opening in four grids with their totals, opens the
 * screen behind a double-clicked row and prints the statement. The constructor ties each grid to a
 * member dataset through a model; Atualizar then refills those datasets and totals when the form
 * is shown, when the payment form changes and after a screen opened from a row returns. Queries
 * and printing go through TVenda, with the opening's ID as the shared key. That ID must be set
 * between construction and showing, as RegistraMovimentoCaixa does.
 */
#include "pos/unitMovimentoCaixa.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/RegistroFormularios.h"
#include "app/KitTela.h"
#include "app/libConfig.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
using ::Literais::S;
QString R(Currency v) { return S("R$ ") + TQVBase::FormataValor(v, 2, false); }
} // namespace

TFormMovimentoCaixa::~TFormMovimentoCaixa()
{
    // The datasets are members and are destroyed before the QWidget base deletes its children.
    // Both links are therefore cut here, view to model and model to dataset, so that nothing reads
    // a dataset that is already gone.
    for (QTableView *g : m_grades)
        g->setModel(nullptr);
    for (TMemDatasetModelo *m : m_modelos)
        m->setDados(nullptr);
}

QTableView *TFormMovimentoCaixa::grade(const char *nome, TMemDataset &dados, TColunasGrade *&colunas)
{
    // The dataset is shown in place, so it has to be one that lives as long as the form. The model
    // and the view are also noted in the lists that the destructor and Atualizar walk; a grid
    // created without this method would be missed by both. The column helper goes back through
    // colunas.
    const GradeDados g = GradeDados::cria(this, S(nome), dados);
    colunas = g.colunas;
    m_modelos << g.modelo;
    m_grades << g.grade;
    return g.grade;
}

TFormMovimentoCaixa::TFormMovimentoCaixa(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormMovimentoCaixa"));
    resize(1000, 640);
    DBGridReceitas = grade("DBGridReceitas", BufReceitas, m_colReceitas);
    DBGridEstornos = grade("DBGridEstornos", BufEstornos, m_colEstornos);
    DBGridDespesas = grade("DBGridDespesas", BufDespesas, m_colDespesas);
    DBGridSangria = grade("DBGridSangria", BufSangria, m_colSangria);

    ComboBoxFormaPag = new QComboBox(this);
    ComboBoxFormaPag->setObjectName(S("ComboBoxFormaPag"));
    // Gives back the box, which goes into the layout, and the label inside it, which is kept so
    // that Atualizar can write the total.
    auto total = [this](const char *nome, const char *titulo) {
        auto *caixa = new QGroupBox(S(titulo), this);
        auto *l = new QLabel(S("R$ 0,00"), caixa);
        l->setObjectName(S(nome));
        (new QHBoxLayout(caixa))->addWidget(l);
        return std::pair{caixa, l};
    };
    auto [gRec, lRec] = total("LabelReceitas", "Receitas");
    auto [gDes, lDes] = total("LabelDespesas", "Despesas");
    auto [gEst, lEst] = total("LabelEstornos", "Estornos");
    auto [gSan, lSan] = total("LabelSangria", "Sangria");
    auto [gTro, lTro] = total("LabelTroco", "Troco");
    auto [gSal, lSal] = total("LabelSaldo", "Saldo");
    auto [gEmC, lEmC] = total("LabelEmCaixa", "Em Caixa");
    LabelReceitas = lRec, LabelDespesas = lDes, LabelEstornos = lEst, LabelSangria = lSan;
    LabelTroco = lTro, LabelSaldo = lSal, LabelEmCaixa = lEmC;
    btnA4Detalhada = new QPushButton(S("A4 Detalhada"), this);
    btnA4Detalhada->setObjectName(S("btnA4Detalhada"));
    btnCupomDetalhada = new QPushButton(S("Cupom Detalhada"), this);
    btnCupomDetalhada->setObjectName(S("btnCupomDetalhada"));
    btnCupomResumida = new QPushButton(S("Cupom Resumida"), this);
    btnCupomResumida->setObjectName(S("btnCupomResumida"));
    // Keeps Enter from starting a print, which an auto-default button in a QDialog would allow.
    for (QPushButton *b : {btnA4Detalhada, btnCupomDetalhada, btnCupomResumida})
        b->setAutoDefault(false);

    auto *grades = new QGridLayout;
    grades->addWidget(new QLabel(S("Cliente:"), this), 0, 0);
    grades->addWidget(ComboBoxFormaPag, 0, 1);
    // Receipts and expenses span the two left columns, under the combo and its caption; refunds
    // and withdrawals take the third.
    grades->addWidget(DBGridReceitas, 1, 0, 1, 2);
    grades->addWidget(DBGridEstornos, 1, 2);
    grades->addWidget(DBGridDespesas, 2, 0, 1, 2);
    grades->addWidget(DBGridSangria, 2, 2);
    auto *totais = new QHBoxLayout;
    for (QGroupBox *g : {gRec, gDes, gEst, gSan, gTro, gSal, gEmC})
        totais->addWidget(g);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton *b : {btnA4Detalhada, btnCupomDetalhada, btnCupomResumida})
        botoes->addWidget(b);
    auto *raiz = new QVBoxLayout(this);
    // The grids hold the only stretch factor in this layout, so they take the extra height when
    // the form grows.
    raiz->addLayout(grades, 1);
    raiz->addLayout(totais);
    raiz->addLayout(botoes);

    AplicaPadroes();

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Movimento de Caixa"));
    using C = TColunasGrade::Coluna;
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
    // The hidden ID comes first, which is why ajustaLarguras starts at column 1. The percentages
    // given here are repeated there, so a change to the columns or their shares has to be made in
    // both places.
    m_colReceitas->setColunas({C{S("ID"), S("ID"), 0, {}, false}, C{S("DATA"), S("Data"), 20}, C{S("HORA"), S("Hora"), 20},
                               C{S("DESCR"), S("Descrição"), 40}, C{S("TOTAL"), S("Valor"), 20, dir, true, 2}});
    m_colEstornos->setColunas({C{S("ID"), S("ID"), 0, {}, false}, C{S("DATA"), S("Data"), 20}, C{S("HORA"), S("Hora"), 17},
                               C{S("DESCR"), S("Descrição"), 47}, C{S("TOTAL"), S("Valor"), 17, dir, true, 2}});
    // These two datasets carry the amount in VALOR, while receipts and refunds carry it in TOTAL.
    for (TColunasGrade *c : {m_colDespesas, m_colSangria})
        c->setColunas({C{S("ID"), S("ID"), 0, {}, false}, C{S("DATA"), S("Data"), 20}, C{S("HORA"), S("Hora"), 17},
                       C{S("DESCR"), S("Descrição"), 47}, C{S("VALOR"), S("Valor"), 17, dir, true, 2}});
    // The combo is filled before its signal is connected below. The first item added already
    // changes the current index, and would otherwise run Atualizar while ID_AberturaCaixa is still
    // 0.
    Protegido([this] {
        TVenda v;
        for (const auto &[descr, id] : v.PreencherFormasPagamento(QString::number(TVenda::FormaSemPagamento), true))
            ComboBoxFormaPag->addItem(descr, id);
        ComboBoxFormaPag->setCurrentIndex(0);
    });
    connect(ComboBoxFormaPag, &QComboBox::currentIndexChanged, this, [this] { Protegido([this] { Atualizar(); }); });
    connect(DBGridReceitas, &QTableView::doubleClicked, this,
            [this] { Protegido([this] { DBGridReceitasDblClick(false); }); });
    connect(DBGridEstornos, &QTableView::doubleClicked, this,
            [this] { Protegido([this] { DBGridReceitasDblClick(true); }); });
    connect(DBGridDespesas, &QTableView::doubleClicked, this, [this] { Protegido([this] { DBGridDespesasDblClick(); }); });
    connect(DBGridSangria, &QTableView::doubleClicked, this, [this] { Protegido([this] { DBGridSangriaDblClick(); }); });
    connect(btnA4Detalhada, &QPushButton::clicked, this, [this] { Protegido([this] { btnA4DetalhadaClick(); }); });
    connect(btnCupomDetalhada, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnCupomDetalhadaClick(false); }); });
    connect(btnCupomResumida, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnCupomDetalhadaClick(true); }); });
}

void TFormMovimentoCaixa::showEvent(QShowEvent *ev)
{
    TQVPadrao::showEvent(ev);
    // Loaded here and not in the constructor, because the opener assigns ID_AberturaCaixa in
    // between.
    Protegido([this] { Atualizar(); });
}

void TFormMovimentoCaixa::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    ajustaLarguras();
}

namespace {

// What a column's texts need (title and every row), with the cell's margins.
int larguraDoTexto(const QTableView *grade, int coluna)
{
    const QAbstractItemModel *m = grade->model();
    if (!m)
        return 0;
    // Header and cells are measured with their own fonts and margins, and the widest wins: a title
    // of 60 pixels needs 76, a longest cell of 70 needs 82, so the result is 82.
    int maior = grade->horizontalHeader()->fontMetrics().horizontalAdvance(
                    m->headerData(coluna, Qt::Horizontal).toString())
                + 16;
    const QFontMetrics fm = grade->fontMetrics();
    // Goes through every row, and ajustaLarguras calls this for three columns of each grid on
    // every resize, so the cost grows with the number of rows.
    for (int linha = 0; linha < m->rowCount(); ++linha)
        maior = qMax(maior, fm.horizontalAdvance(m->index(linha, coluna).data().toString()) + 12);
    return maior;
}

} // namespace

void TFormMovimentoCaixa::ajustaLarguras()
{
    struct Parte {
        QTableView *grade;
        QList<int> percentuais; // of the visible columns, after the hidden ID
    };
    // Date, time and value are shown whole (their share, or what their texts
    // need when that is more); the description takes what is left.
    constexpr int Descricao = 2;
    for (const Parte &p : {Parte{DBGridReceitas, {20, 20, 40, 20}}, Parte{DBGridEstornos, {20, 17, 47, 17}},
                           Parte{DBGridDespesas, {20, 17, 47, 17}}, Parte{DBGridSangria, {20, 17, 47, 17}}}) {
        // Clamped at zero, since a grid narrower than 40 pixels would otherwise give negative
        // widths.
        const int util = qMax(0, p.grade->width() - 40);
        int usado = 0;
        for (int i = 0; i < p.percentuais.size(); ++i) {
            if (i == Descricao)
                continue;
            // Skips the hidden ID at column 0.
            const int coluna = i + 1;
            const int texto = larguraDoTexto(p.grade, coluna);
            const int largura = qMax(util * p.percentuais[i] / 100, texto);
            p.grade->setColumnWidth(coluna, largura);
            usado += largura;
        }
        // For a refunds grid 540 pixels wide, util is 500: date 100, time 85 and value 85 use 270,
        // and the description gets the remaining 230. If long texts raise the used width to 485,
        // only 15 would be left, so half its own share applies instead: 500 * 47 / 100 / 2 = 117.
        // The columns may then be wider than the grid.
        p.grade->setColumnWidth(Descricao + 1, qMax(util * p.percentuais[Descricao] / 100 / 2, util - usado));
    }
}

void TFormMovimentoCaixa::Atualizar()
{
    TVenda v;
    // Zero stands for every payment form and also serves when the combo is empty.
    const int forma = ComboBoxFormaPag->currentIndex() >= 0 ? ComboBoxFormaPag->currentData().toInt() : 0;
    // every figure is read before anything shown changes: a failure keeps the last figures
    TMemDataset rec, est, des, san;
    const Currency r = v.ListarRecebimentosCaixa(rec, ID_AberturaCaixa, forma);
    const Currency e = v.ListarEstornosCaixa(est, ID_AberturaCaixa);
    const Currency t = v.TrocoCaixa(ID_AberturaCaixa);
    // r covers only the chosen form. The opening's full receipts need a second query when a form
    // is chosen; otherwise r is already that sum.
    const Currency todas = forma > 0 ? v.SomaRecebimentosCaixa(ID_AberturaCaixa, 0) : r;
    const Currency d = v.ListarDespesasCaixa(des, ID_AberturaCaixa);
    const Currency s = v.ListarSangriasCaixa(san, ID_AberturaCaixa);

    // The contents are copied into the members instead of binding new datasets, because the models
    // keep pointing at these same objects. They are told of the change right after.
    BufReceitas = rec;
    BufEstornos = est;
    BufDespesas = des;
    BufSangria = san;
    for (TMemDatasetModelo *m : m_modelos)
        m->atualiza();
    m_colReceitas->aplica(DBGridReceitas);
    m_colEstornos->aplica(DBGridEstornos);
    m_colDespesas->aplica(DBGridDespesas);
    m_colSangria->aplica(DBGridSangria);
    // Has to follow the reload, because the widths depend on the new texts.
    ajustaLarguras();

    Receitas = todas;
    Estornos = e;
    Despesas = d;
    // The refunds total is added as a negative amount: receipts 500, expenses 50, refunds -20,
    // withdrawals 100 and change 30 give 500 - 50 - 20 - 100 + 30 = 360. The members use the
    // receipts of all forms, while the labels use r: if the chosen form took 200 of the 500,
    // LabelEmCaixa shows 60 and EmCaixa stays 360.
    EmCaixa = todas - d + e - s + t;
    LabelReceitas->setText(R(r));
    LabelDespesas->setText(R(d));
    // The sign is turned for display only; the member Estornos keeps the negative amount.
    LabelEstornos->setText(R(-e));
    LabelSangria->setText(R(s));
    LabelTroco->setText(R(t));
    LabelSaldo->setText(R(r - d + e));
    LabelEmCaixa->setText(R(r - d + e - s + t));
}

void TFormMovimentoCaixa::abreEVolta(const char *formulario, const QVariantMap &parametros, TMemDataset &dados,
                                     QTableView *grade, int id)
{
    // dados must be the buffer behind grade. Atualizar replaces its contents, so the row is found
    // again by its ID and not by its old position; if it is no longer listed, nothing is selected.
    TRegistroFormularios::abre(S(formulario), this, parametros);
    Atualizar();
    if (dados.localiza(S("ID"), id))
        grade->selectRow(dados.posicao());
}

void TFormMovimentoCaixa::abreLancamento(const char *formulario, TMemDataset &dados, QTableView *grade)
{
    if (dados.eof())
        return;
    // Read before the other screen opens, because the reload afterwards overwrites the dataset.
    const int id = dados.campo(S("ID")).asInteger();
    abreEVolta(formulario, {{S("ID"), id}, {S("DATA"), dados.campo(S("DATA")).asDate()}}, dados, grade, id);
}

void TFormMovimentoCaixa::DBGridReceitasDblClick(bool estornos)
{
    TMemDataset &dados = estornos ? BufEstornos : BufReceitas;
    if (dados.eof())
        return;
    // Two IDs are in play: the row holds a payment, while the sales screen wants the sale it
    // belongs to. The sale's ID goes out as the parameter and the payment's ID finds the row again
    // afterwards. A payment with no sale opens nothing.
    const int idPagamento = dados.campo(S("ID")).asInteger();
    TVenda v;
    const int idVenda = v.IDVendaDoPagamento(idPagamento);
    if (idVenda <= 0)
        return;
    const QDate data = v.DataVenda(idVenda);
    abreEVolta("TFormVendas", {{S("ID"), idVenda}, {S("DATA"), data}}, dados,
               estornos ? DBGridEstornos : DBGridReceitas, idPagamento);
}

void TFormMovimentoCaixa::DBGridDespesasDblClick() { abreLancamento("TFormDespesas", BufDespesas, DBGridDespesas); }

void TFormMovimentoCaixa::DBGridSangriaDblClick() { abreLancamento("TFormSangrias", BufSangria, DBGridSangria); }

void TFormMovimentoCaixa::btnCupomDetalhadaClick(bool resumida)
{
    // One handler serves both receipt-printer buttons; resumida tells the short statement from the
    // detailed one.
    TVenda().ImprimirExtratoCaixa(ID_AberturaCaixa, resumida);
}

void TFormMovimentoCaixa::btnA4DetalhadaClick() { TVenda().ImprimirAberturaCaixaDetalhada(ID_AberturaCaixa); }

void RegistraMovimentoCaixa()
{
    TRegistroFormularios::registraComRetorno(S("TFormMovimentoCaixa"), [](QWidget *dono, const QVariantMap &args) {
        auto tela = std::make_unique<TFormMovimentoCaixa>(dono);
        tela->setDono(dono);
        tela->ID_AberturaCaixa = args.contains(S("ID_AberturaCaixa")) ? args.value(S("ID_AberturaCaixa")).toInt()
                                                                      : TVenda().IDAberturaCaixaAtual();
        // exec returns only when the form closes. The form is still alive below, so its totals can
        // be read; they are those of the last Atualizar that ran to its end.
        tela->exec();
        return QVariantMap{{S("Receitas"), QVariant::fromValue(tela->Receitas)},
                           {S("Despesas"), QVariant::fromValue(tela->Despesas)},
                           {S("Estornos"), QVariant::fromValue(tela->Estornos)},
                           {S("EmCaixa"), QVariant::fromValue(tela->EmCaixa)}};
    });
}
