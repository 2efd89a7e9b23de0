/*
 * Takes the payments of a sale until nothing remains due, stores the sale and issues the chosen
 * document. Payments and installments sit in two in-memory datasets; AtualizaTotais works out the
 * amounts from them and from the items, and enables the commands to match. Choices cascade: the
 * client decides the sale types, the sale type the payment forms, and the form which of the card,
 * installment and identification boxes open. FecharVendaExecute checks the client's limits, stores
 * the sale once, and only then notifies, prints and issues, so a failure in those last steps
 * leaves the sale stored.
 */
#include "pos/UnitFinalizaVenda.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/QVInput.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "database/TipoConexao.h"
#include "masterdata/libClientes.h"
#include "pos/QVImpTerm.h"
#include "pos/ServicosFiscaisVenda.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

using ::Literais::S;
QString R(Currency v) { return S("R$ ") + v.format(2, true); }

const QString kFormaID = S("ID_FORMA_PAGAMENTO");
const QString kBandeira = S("ID_BANDEIRA");
const QString kForma = S("FORMA_PAGAMENTO");
const QString kIdentificacao = S("IDENTIFICACAO");
const QString kValor = S("VALOR");
const QString kTroco = S("TROCO");
const QString kVencimento = S("VENCIMENTO");
const QString kParcela = S("PARCELA");

// The payment forms each sale type leaves out.
struct TipoVenda {
    int id;
    const char *exclusao;
    bool parcelas; // starts with one installment chosen
};
// Each list goes as text to PreencherFormasPagamento, which fills the form box. The first row also
// serves when the selected type matches no row.
const TipoVenda kTipos[] = {
    {TVenda::TipoAVista, "(5,90)", false},
    {TVenda::TipoParcelada, "(1,2,3,4,10,11,12,13,15,16,17,18,19,90)", true},
    {TVenda::TipoConsignada, "(1,2,3,4,5,10,11,12,13,15,16,17,18,19,20,21,22)", false},
};

const char *const kEmissoes[4] = {"F7 - Nenhum", "F8 - Não Fiscal", "F9 - NFC 65", "F10 - NFE 55"};

// Money cells as "R$ 0,00".
class DelegadoReais : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the painted text gains the prefix; the dataset keeps the plain amount for the sums.
    QString displayText(const QVariant &valor, const QLocale &local) const override
    {
        return S("R$ ") + QStyledItemDelegate::displayText(valor, local);
    }
};

// Filling a box moves its index, which would run the change handlers halfway through. With the
// signals blocked, the caller settles the index first and then calls the handler itself where one
// is needed.
void preenche(QComboBox *combo, const TItensCombo &itens)
{
    const QSignalBlocker b(combo);
    KitTela::PreencheCombo(combo, itens);
}

// A null `nome` leaves the label without an object name, and `pontos` 0 keeps the default font.
QLabel *rotulo(QWidget *dono, const char *nome, const char *texto, int pontos = 0)
{
    auto *l = new QLabel(S(texto), dono);
    if (nome)
        l->setObjectName(S(nome));
    if (pontos > 0) {
        QFont f = l->font();
        f.setPointSize(pontos);
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace

// The order matters: the grids and their column delegates need the datasets' columns, and the
// buttons need the actions. Client, lists and totals are not loaded here but at the first showing.
TFormFinalizaVenda::TFormFinalizaVenda(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(S("FormFinalizaVenda"));
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Finalizando a venda..."));
    resize(1000, 640);
    CriaBuffers();
    CriaAcoes();
    CriaControles();
    AplicaPadroes();
    Protegido([this] {
        TVenda v;
        preenche(ComboBoxCartoes, v.PreencherBandeirasCartao());
    });
    // No card is chosen until a card form is selected; ComboBoxFormaPagamentoChange then opens the
    // box and picks the first entry.
    ComboBoxCartoes->setCurrentIndex(-1);
    ComboBoxCartoes->setEnabled(false);
    ComboBoxNParcelas->setCurrentIndex(-1);
    ComboBoxNParcelas->setEnabled(false);

    // The stored choice, unless it cannot be issued here (then none: the cashier
    // sees the greyed choice and its reason, and never an unissued document).
    int padrao = Config ? Config->FinalizaVendaTipoEmissao() : 0;
    if (padrao < 0 || padrao > 3 || !MotivoSemEmissao(padrao).isEmpty())
        padrao = 0;
    m_emissao = padrao;
    m_emitir[padrao]->setChecked(true);
}

TFormFinalizaVenda::~TFormFinalizaVenda()
{
    // the boxes lose the focus while they are being destroyed: no exit handler then
    m_saindo = true;
    m_gradePagamentos.solta();
    m_gradeParcelas.solta();
}

// The two id columns are carried for the stored sale and for FecharVendaExecute, which recognises
// a consignment by the form id; AjustaColunas gives them no width. Both datasets have a VALOR
// column, so its index must be asked of the dataset concerned.
void TFormFinalizaVenda::CriaBuffers()
{
    m_pagamentos.adicionaColuna(kFormaID, Valor::Tipo::Inteiro);
    m_pagamentos.adicionaColuna(kBandeira, Valor::Tipo::Inteiro);
    m_pagamentos.adicionaColuna(kForma, Valor::Tipo::Texto);
    m_pagamentos.adicionaColuna(kIdentificacao, Valor::Tipo::Texto);
    m_pagamentos.adicionaColuna(kValor, Valor::Tipo::Moeda, 2);
    m_pagamentos.adicionaColuna(kTroco, Valor::Tipo::Moeda, 2);
    m_parcelas.adicionaColuna(kVencimento, Valor::Tipo::Data);
    m_parcelas.adicionaColuna(kParcela, Valor::Tipo::Texto);
    m_parcelas.adicionaColuna(kValor, Valor::Tipo::Moeda, 2);
}

// The shortcut works from whichever box of the window has the focus. A disabled action ignores its
// key, so enabling or disabling the action governs key and button together. The body runs inside
// Protegido, so it needs no error handling of its own.
QAction *TFormFinalizaVenda::acao(const char *nome, const QKeySequence &tecla, std::function<void()> corpo)
{
    auto *a = new QAction(this);
    a->setObjectName(S(nome));
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, [corpo] { Protegido(corpo); });
    addAction(a);
    return a;
}

void TFormFinalizaVenda::CriaAcoes()
{
    acao("BuscaCliente", Qt::Key_F1, [this] { BuscaClienteExecute(false); });
    acao("LimpaCliente", Qt::Key_F2, [this] { BuscaClienteExecute(true); });
    m_registrar = acao("RegistrarPagamento", Qt::Key_F3, [this] { RegistrarPagamentoExecute(); });
    m_excluir = acao("ExcluirPagamento", Qt::Key_F4, [this] { ExcluirPagamentoExecute(); });
    m_limpaParcelas = acao("LimpaParcelas", Qt::Key_F5, [this] { LimpaParcelasExecute(); });
    m_carne = acao("GerarCarne", Qt::Key_F6, [this] { GerarCarneExecute(); });
    const char *nomes[4] = {"EmitirNenhum", "EmitirNaoFiscal", "EmitirNFC", "EmitirNFE"};
    const Qt::Key teclas[4] = {Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10};
    // The loop index is the emission choice used throughout: 0 for F7 up to 3 for F10. The labels,
    // MotivoSemEmissao, Emite and the stored setting share this numbering, so they must change
    // together.
    for (int i = 0; i < 4; ++i)
        acao(nomes[i], teclas[i], [this, i] { EmitirExecute(i); });
    acao("ReiniciaFoco", Qt::Key_F11, [this] { ReiniciaFocoExecute(); });
    m_fechar = acao("FecharVenda", Qt::Key_F12, [this] { FecharVendaExecute(); });
}

void TFormFinalizaVenda::CriaControles()
{
    // Makes a button that follows its action. The enabled state is copied once here because
    // `changed` reports only later changes. Without focus, a click leaves the cashier's box
    // active, and without autoDefault, Enter in a box does not press the button.
    auto botao = [this](const char *nome, const char *texto, QAction *a) {
        auto *b = new QPushButton(S(texto), this);
        b->setObjectName(S(nome));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(a->isEnabled());
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        return b;
    };

    LabelCliente = rotulo(this, "LabelCliente", "Cliente Nº: 1", 14);
    auto *ajudaCliente = rotulo(this, nullptr, "F1 - Buscar Cliente    F2 - Consumidor");

    // Entry column, in the order Enter walks it.
    ComboBoxTipoVenda = new QComboBox(this);
    ComboBoxTipoVenda->setObjectName(S("ComboBoxTipoVenda"));
    ComboBoxFormaPagamento = new QComboBox(this);
    ComboBoxFormaPagamento->setObjectName(S("ComboBoxFormaPagamento"));
    ComboBoxCartoes = new QComboBox(this);
    ComboBoxCartoes->setObjectName(S("ComboBoxCartoes"));
    ComboBoxNParcelas = new QComboBox(this);
    ComboBoxNParcelas->setObjectName(S("ComboBoxNParcelas"));
    // The entries run from "01" to "60" in order, and RegistrarPagamentoExecute takes the index
    // plus one as the number of installments. Inserting or reordering entries would change what is
    // charged.
    for (int i = 1; i <= 60; ++i)
        ComboBoxNParcelas->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), i);
    EditValor = new QLineEdit(this);
    EditValor->setObjectName(S("EditValor"));
    // the largest amount a sale's money columns hold, with its sign: every total
    // the register can make fits and can be paid
    EditValor->setMaxLength(KitTela::MaximoValor);
    EditValor->setAlignment(Qt::AlignRight);
    QFont fv = EditValor->font();
    fv.setPointSize(16);
    fv.setBold(true);
    EditValor->setFont(fv);
    LigaTecla(EditValor, &TQVPadrao::PadraoValorKeyPress);
    LigaSaida(EditValor, [this](QObject *) {
        if (!m_saindo)
            EditValorExit();
    });
    EditIdentificacao = new QLineEdit(this);
    EditIdentificacao->setObjectName(S("EditIdentificacao"));
    EditIdentificacao->setMaxLength(128);
    LigaSaida(EditIdentificacao, [this](QObject *) {
        if (!m_saindo)
            EditIdentificacao->setText(EditIdentificacao->text().trimmed());
    });
    connect(ComboBoxTipoVenda, &QComboBox::currentIndexChanged, this, [this] { ComboBoxTipoVendaChange(); });
    connect(ComboBoxFormaPagamento, &QComboBox::currentIndexChanged, this, [this] { ComboBoxFormaPagamentoChange(); });

    auto *entrada = new QGridLayout;
    int l = 0;
    const std::pair<const char *, QWidget *> campos[] = {
        {"Tipo de Venda", ComboBoxTipoVenda}, {"Forma de Pagamento", ComboBoxFormaPagamento},
        {"Cartão", ComboBoxCartoes},          {"Nº de Parcelas", ComboBoxNParcelas},
        {"Valor", EditValor},                 {"Identificação", EditIdentificacao}};
    for (const auto &[titulo, w] : campos) {
        entrada->addWidget(new QLabel(S(titulo), this), l, 0);
        entrada->addWidget(w, l++, 1);
    }
    entrada->addWidget(botao("btnRegistrarPagamento", "F3 - Registrar", m_registrar), l++, 0, 1, 2);
    entrada->setRowStretch(l, 1);

    // Payments and installments.
    m_gradePagamentos = GradeDados::cria(this, S("DBGridPagamentos"), m_pagamentos);
    m_gradeParcelas = GradeDados::cria(this, S("DBGridParcelas"), m_parcelas);
    for (QTableView *g : {m_gradePagamentos.grade, m_gradeParcelas.grade}) {
        g->setFocusPolicy(Qt::NoFocus);
        g->verticalHeader()->setVisible(false);
    }
    // One delegate serves both grids. A view does not take ownership of a column delegate, so the
    // dialog is its parent and frees it.
    auto *reais = new DelegadoReais(this);
    for (int c : {m_pagamentos.indiceColuna(kValor), m_pagamentos.indiceColuna(kTroco)})
        m_gradePagamentos.grade->setItemDelegateForColumn(c, reais);
    m_gradeParcelas.grade->setItemDelegateForColumn(m_parcelas.indiceColuna(kValor), reais);
    auto *listas = new QVBoxLayout;
    listas->addWidget(new QLabel(S("Pagamentos"), this));
    listas->addWidget(m_gradePagamentos.grade, 3);
    listas->addWidget(new QLabel(S("Parcelas"), this));
    listas->addWidget(m_gradeParcelas.grade, 2);
    auto *acoesListas = new QHBoxLayout;
    acoesListas->addWidget(botao("btnExcluirPagamento", "F4 - Excluir Pagamento", m_excluir));
    acoesListas->addWidget(botao("btnLimpaParcelas", "F5 - Limpar Parcelas", m_limpaParcelas));
    CheckBoxGerarCarne = new QCheckBox(S("F6 - Gerar Carnê"), this);
    CheckBoxGerarCarne->setObjectName(S("CheckBoxGerarCarne"));
    CheckBoxGerarCarne->setFocusPolicy(Qt::NoFocus);
    // a click only ever ticks it; it is untied with the installments
    connect(CheckBoxGerarCarne, &QCheckBox::clicked, this, [this] { GerarCarneExecute(); });
    acoesListas->addWidget(CheckBoxGerarCarne);
    acoesListas->addStretch(1);
    listas->addLayout(acoesListas);

    // Totals.
    LabelTotalVenda = rotulo(this, "LabelTotalVenda", "R$ 0,00", 16);
    LabelDescontos = rotulo(this, "LabelDescontos", "R$ 0,00", 12);
    LabelPago = rotulo(this, "LabelPago", "R$ 0,00", 16);
    LabelTroco = rotulo(this, "LabelTroco", "R$ 0,00", 16);
    LabelRestante = rotulo(this, "LabelRestante", "R$ 0,00", 16);
    LabelRecebido = rotulo(this, "LabelRecebido", "R$ 0,00", 12);
    LabelTroco->setStyleSheet(S("color: rgb(0, 110, 0);"));
    auto *totais = new QGridLayout;
    const std::pair<const char *, QLabel *> rotulos[] = {{"Total da Venda", LabelTotalVenda},
                                                         {"Descontos", LabelDescontos},
                                                         {"Pago", LabelPago},
                                                         {"Troco", LabelTroco},
                                                         {"Recebido", LabelRecebido},
                                                         {"Restante", LabelRestante}};
    int c = 0;
    for (const auto &[titulo, rot] : rotulos) {
        rot->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totais->addWidget(new QLabel(S(titulo), this), 0, c, Qt::AlignRight);
        totais->addWidget(rot, 1, c++);
    }

    // The document to issue.
    auto *grupo = new QGroupBox(S("Emitir"), this);
    grupo->setObjectName(S("RadioGroupEmitir"));
    RadioGroupEmitir = grupo;
    auto *lg = new QHBoxLayout(grupo);
    for (int i = 0; i < 4; ++i) {
        m_emitir[i] = new QRadioButton(S(kEmissoes[i]), grupo);
        m_emitir[i]->setObjectName(QStringLiteral("RadioEmitir%1").arg(i));
        m_emitir[i]->setFocusPolicy(Qt::NoFocus);
        // Greying the button does not stop its key: F9 and F10 still reach EmitirExecute, which
        // refuses with the same reason as a message.
        const QString motivo = MotivoSemEmissao(i);
        m_emitir[i]->setEnabled(motivo.isEmpty());
        m_emitir[i]->setToolTip(motivo);
        lg->addWidget(m_emitir[i]);
        // `clicked` comes only from the user, not from setChecked, so EmitirExecute can tick the
        // button without calling itself again.
        connect(m_emitir[i], &QRadioButton::clicked, this, [this, i] { EmitirExecute(i); });
    }
    lg->addStretch(1);
    // why F9 or F10 is greyed, in sight (the hint shows only under the mouse)
    const QString m9 = MotivoSemEmissao(2), m10 = MotivoSemEmissao(3);
    QStringList semEmissao;
    // A reason common to both is told once, as "F9 e F10: ..."; different reasons are listed side
    // by side, each with its key.
    if (!m9.isEmpty() && m9 == m10) {
        semEmissao << S("F9 e F10: ") + m9;
    } else {
        if (!m9.isEmpty())
            semEmissao << S("F9: ") + m9;
        if (!m10.isEmpty())
            semEmissao << S("F10: ") + m10;
    }
    auto *labelSemEmissao = rotulo(this, "LabelSemEmissao", "");
    labelSemEmissao->setText(semEmissao.join(S("   ")));
    labelSemEmissao->setVisible(!semEmissao.isEmpty());
    btnFecharVenda = botao("btnFecharVenda", "F12 - Fechar Venda", m_fechar);
    QFont fb = btnFecharVenda->font();
    fb.setPointSize(12);
    fb.setBold(true);
    btnFecharVenda->setFont(fb);
    btnFecharVenda->setMinimumHeight(40);

    auto *raiz = new QGridLayout(this);
    raiz->addWidget(LabelCliente, 0, 0, 1, 2);
    raiz->addWidget(ajudaCliente, 1, 0, 1, 2);
    raiz->addLayout(entrada, 2, 0);
    raiz->addLayout(listas, 2, 1);
    raiz->addLayout(totais, 3, 0, 1, 2);
    auto *rodape = new QHBoxLayout;
    auto *emissao = new QVBoxLayout;
    emissao->addWidget(grupo);
    emissao->addWidget(labelSemEmissao);
    rodape->addLayout(emissao, 1);
    rodape->addWidget(rotulo(this, nullptr, "F11 - Reiniciar Foco"));
    rodape->addWidget(btnFecharVenda);
    raiz->addLayout(rodape, 4, 0, 1, 2);
    raiz->setColumnStretch(0, 2);
    raiz->setColumnStretch(1, 3);
    raiz->setRowStretch(2, 1);
}

void TFormFinalizaVenda::AjustaColunas()
{
    using C = TColunasGrade::Coluna;
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
    // The shares add up to 100. A grid 540 pixels wide leaves 500 to divide: 175, 150, 90 and 85
    // here, and 150, 150 and 200 for installments. The lower bound keeps the widths from going
    // negative while the grid is still narrower than 40 pixels.
    const int lp = qMax(0, m_gradePagamentos.grade->width() - 40);
    m_gradePagamentos.colunas->setColunas({C{kFormaID, kFormaID, 0, {}, false}, C{kBandeira, kBandeira, 0, {}, false},
                                           C{kForma, S("Tipo Pagamento"), lp * 35 / 100},
                                           C{kIdentificacao, S("Identificação"), lp * 30 / 100},
                                           C{kValor, S("Valor"), lp * 18 / 100, dir},
                                           C{kTroco, S("Troco"), lp * 17 / 100, dir}});
    m_gradePagamentos.colunas->aplica(m_gradePagamentos.grade);
    const int la = qMax(0, m_gradeParcelas.grade->width() - 40);
    m_gradeParcelas.colunas->setColunas({C{kVencimento, S("Vencimento"), la * 30 / 100},
                                         C{kParcela, S("Parcela"), la * 30 / 100},
                                         C{kValor, S("Valor"), la * 40 / 100, dir}});
    m_gradeParcelas.colunas->aplica(m_gradeParcelas.grade);
}

void TFormFinalizaVenda::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    AjustaColunas();
}

void TFormFinalizaVenda::showEvent(QShowEvent *ev)
{
    TQVPadrao::showEvent(ev);
    if (m_mostrado)
        return;
    // The loading below happens at the first showing only; hiding and showing the dialog again
    // keeps the client and the payments already entered.
    m_mostrado = true;
    Protegido([this] {
        // The client comes first because it fills the sale types. AtualizaTotais then works out
        // what remains due and runs the sale type handler again, which sets the boxes by the real
        // amount.
        AtualizaCliente();
        AtualizaTotais();
    });
    AjustaColunas();
    // the amount tendered is what the cashier types first: the dialog opens in
    // the value box, what remains selected (F11 goes to the sale type)
    if (EditValor->isEnabled()) {
        EditValor->setFocus();
        EditValor->selectAll();
    } else {
        ReiniciaFocoExecute();
    }
}

// ---------------------------------------------------------------------------
// Client, sale type and payment form

void TFormFinalizaVenda::AtualizaCliente()
{
    LabelCliente->setText(S("Cliente Nº: ") + QString::number(m_idCliente) + S(" - ")
                          + TCliente().Resumo(m_idCliente, true));
    // Client 1 is the consumer that F2 selects; the flag is true only for a higher id, that is,
    // for a client picked in the search.
    preenche(ComboBoxTipoVenda, TVenda().PreencherTiposVenda(m_idCliente > 1));
    {
        // The handler is called by hand below, because the index may come out the same as before
        // and then no change signal would be sent, although the list is new.
        const QSignalBlocker b(ComboBoxTipoVenda);
        ComboBoxTipoVenda->setCurrentIndex(ComboBoxTipoVenda->count() > 0 ? 0 : -1);
    }
    ComboBoxTipoVendaChange();
}

void TFormFinalizaVenda::BuscaClienteExecute(bool consumidor)
{
    if (consumidor) {
        m_idCliente = 1;
        // Going back to the consumer drops the installments already entered, while the payments
        // stay. A client picked in the search keeps both.
        LimpaParcelasExecute();
    } else {
        QVariantMap r;
        // The connection type decides which search screen opens, and each screen returns the id
        // under its own key, so the two choices on `rede` must agree.
        const bool rede = Config && ehModoRede(Config->TipoConexao());
        const QString tela = rede ? S("TFormBuscaClientes") : S("TFormClientes");
        if (!TRegistroFormularios::abre(tela, this, {{S("Busca"), true}}, r)) {
            TQVBase::Aviso(S("A busca de clientes não está disponível."));
            return;
        }
        // A search closed without a choice gives 0, and the former client stays.
        const int id = r.value(rede ? S("ID") : S("ID_Cliente")).toInt();
        if (id > 0)
            m_idCliente = id;
    }
    AtualizaCliente();
}

void TFormFinalizaVenda::ComboBoxTipoVendaChange()
{
    // Type 0 stands for no selection.
    const int tipo = ComboBoxTipoVenda->currentIndex() >= 0 ? ComboBoxTipoVenda->currentData().toInt() : 0;
    const TipoVenda *t = &kTipos[0];
    for (const TipoVenda &x : kTipos)
        if (x.id == tipo)
            t = &x;
    // Index 0 is the entry "01", so an installment sale starts with one installment; -1 leaves
    // none chosen.
    ComboBoxNParcelas->setCurrentIndex(t->parcelas ? 0 : -1);
    Protegido([&] { preenche(ComboBoxFormaPagamento, TVenda().PreencherFormasPagamento(S(t->exclusao), false)); });
    {
        const QSignalBlocker b(ComboBoxFormaPagamento);
        ComboBoxFormaPagamento->setCurrentIndex(ComboBoxFormaPagamento->count() > 0 ? 0 : -1);
    }
    ComboBoxFormaPagamentoChange();
}

// Returns 0 when nothing is selected, which RegistrarPagamentoExecute refuses as a missing form.
int TFormFinalizaVenda::FormaSelecionada() const
{
    return ComboBoxFormaPagamento->currentIndex() >= 0 ? ComboBoxFormaPagamento->currentData().toInt() : 0;
}

void TFormFinalizaVenda::ComboBoxFormaPagamentoChange()
{
    const int forma = FormaSelecionada();
    const bool aberto = m_restante > Currency();
    // Forms 3 and 4 are the ones that take a card. RegistrarPagamentoExecute reads the brand only
    // while the card box is enabled, so this test also decides whether a brand is recorded.
    const bool cartao = forma == 3 || forma == 4;
    ComboBoxCartoes->setEnabled(cartao && aberto);
    ComboBoxCartoes->setCurrentIndex(cartao && ComboBoxCartoes->count() > 0 ? 0 : -1);
    ComboBoxNParcelas->setEnabled(forma == TVenda::FormaCreditoLoja && aberto);
    // Store credit opens the installments and closes the identification; the other forms do the
    // reverse. AtualizaTotais enables the identification by the amount due alone and reaches this
    // line afterwards, so the form has the last word.
    EditIdentificacao->setEnabled(forma != TVenda::FormaCreditoLoja && aberto);
}

// Shows the change as a preview when the cashier leaves the box: 50,00 typed with 37,50 due shows
// 12,50. Nothing is recorded here, and RegistrarPagamentoExecute works the change out again from
// the text.
void TFormFinalizaVenda::EditValorExit()
{
    bool ok = false;
    const Currency valor = Currency::parse(EditValor->text(), &ok);
    MarcaErrado(EditValor, !ok);
    if (!ok)
        return; // F3 says what is wrong with it
    EditValor->setText(TQVBase::FormataValor(valor, 2, false));
    m_troco = valor > m_restante ? valor - m_restante : Currency();
    LabelTroco->setText(R(m_troco));
}

// ---------------------------------------------------------------------------
// Totals

void TFormFinalizaVenda::AtualizaTotais()
{
    m_totalItens = m_itens.soma(S("TOTAL"));
    m_descontos = m_itens.soma(S("DESCONTO"));
    m_pago = m_pagamentos.soma(kValor);
    m_pagoParcelas = m_parcelas.soma(kValor);
    m_troco = Currency();
    // The due amount is the items' TOTAL less payments and installments: 100,00 with 60,00 paid
    // and 40,00 in installments leaves zero. The DESCONTO sum is only displayed and is not
    // subtracted here.
    m_restante = m_totalItens - (m_pago + m_pagoParcelas);

    LabelTotalVenda->setText(R(m_totalItens));
    LabelPago->setText(R(m_pago + m_pagoParcelas));
    LabelTroco->setText(R(m_troco));
    // what the client handed over: the payments with their change
    LabelRecebido->setText(R(m_pago + m_pagoParcelas + m_pagamentos.soma(kTroco)));
    LabelDescontos->setText(R(m_descontos));
    LabelRestante->setText(R(m_restante));
    LabelRestante->setStyleSheet(m_restante.isZero() ? QString() : S("color: rgb(200, 0, 0);"));
    // The box is preset with what remains, so F3 without typing pays the rest in full.
    EditValor->setText(TQVBase::FormataValor(m_restante, 2, false));

    const bool aberto = m_restante > Currency();
    // Closing needs nothing due, at least one item and a sale not yet stored. Items that total
    // zero meet this without a payment.
    m_fechar->setEnabled(m_restante.isZero() && m_itens.quantidade() > 0 && !m_finalizada);
    for (QWidget *w : {static_cast<QWidget *>(ComboBoxTipoVenda), static_cast<QWidget *>(ComboBoxFormaPagamento),
                       static_cast<QWidget *>(EditValor), static_cast<QWidget *>(EditIdentificacao)})
        w->setEnabled(aberto);
    m_registrar->setEnabled(aberto);
    m_excluir->setEnabled(m_pagamentos.quantidade() > 0);
    const bool parcelas = m_parcelas.quantidade() > 0;
    m_limpaParcelas->setEnabled(parcelas);
    m_carne->setEnabled(parcelas);
    CheckBoxGerarCarne->setEnabled(parcelas);
    if (!parcelas)
        CheckBoxGerarCarne->setChecked(false);
    m_gradePagamentos.modelo->atualiza();
    m_gradeParcelas.modelo->atualiza();
    AjustaColunas();

    {
        // After each change the sale type returns to the first entry and the handler rebuilds the
        // forms from it. This must follow the new m_restante, which decides whether the card,
        // installment and identification boxes open.
        const QSignalBlocker b(ComboBoxTipoVenda);
        ComboBoxTipoVenda->setCurrentIndex(ComboBoxTipoVenda->count() > 0 ? 0 : -1);
    }
    ComboBoxTipoVendaChange();
}

// ---------------------------------------------------------------------------
// Payments and installments

void TFormFinalizaVenda::RegistrarPagamentoExecute()
{
    if (m_finalizada)
        return;
    const int forma = FormaSelecionada();
    if (forma < 1) {
        TQVBase::Aviso(S("Escolha a forma de pagamento!"));
        return;
    }
    // The box takes up to 128 characters, but a payment keeps the first 30.
    const QString identificacao = EditIdentificacao->text().trimmed().left(30);

    // A consignment replaces whatever was entered with a single row of zero value.
    // FecharVendaExecute finds that row by its form id and then accepts the sale with its amount
    // still due.
    if (forma == TVenda::FormaSemPagamento) {
        if (!TQVBase::Confirma(S("Confirma o fechamento da venda em consignado?")))
            return;
        m_pagamentos.limpaLinhas();
        m_parcelas.limpaLinhas();
        m_pagamentos.adiciona();
        m_pagamentos.setCampo(kFormaID, forma);
        m_pagamentos.setCampo(kBandeira, -1);
        m_pagamentos.setCampo(kForma, S("CONSIGNADO"));
        m_pagamentos.setCampo(kIdentificacao, identificacao);
        m_pagamentos.setCampo(kValor, Currency());
        m_pagamentos.setCampo(kTroco, Currency());
        m_gradePagamentos.modelo->atualiza();
        m_gradeParcelas.modelo->atualiza();
        // Enabled by hand, since AtualizaTotais would keep closing disabled while an amount is
        // due.
        m_fechar->setEnabled(true);
        FecharVendaExecute();
        return;
    }

    // -1 records that the payment has no card brand.
    const int bandeira = ComboBoxCartoes->isEnabled() && ComboBoxCartoes->currentIndex() >= 0
                             ? ComboBoxCartoes->currentData().toInt()
                             : -1;
    auto voltaAoValor = [this] {
        EditValor->setFocus();
        EditValor->selectAll();
    };
    // refused naming the box, shown red; never read as another amount
    if (!ConfereNumeros({{EditValor, S("Valor"), TipoNumero::Valor, true}})) {
        voltaAoValor();
        return;
    }
    MarcaErrado(EditValor, false);
    Currency valor = Currency::parse(EditValor->text().trimmed());
    // The change comes from the box as it stands now: the cashier may press F3
    // without leaving it.
    Currency troco = valor > m_restante ? valor - m_restante : Currency();
    const QString textoForma = ComboBoxFormaPagamento->currentText();
    // Installments belong to store credit only.
    const int n = forma == TVenda::FormaCreditoLoja && ComboBoxNParcelas->currentIndex() >= 0
                      ? ComboBoxNParcelas->currentIndex() + 1
                      : 0;
    // The change was taken above, before this cut; the other way round it would be lost. With
    // 37,50 due and 50,00 typed, the payment is 37,50 and the change 12,50, and their sum gives
    // the 50,00 shown as received.
    if (valor > m_restante)
        valor = m_restante;
    valor = TQVBase::Arredonda(2, valor);
    troco = TQVBase::Arredonda(2, troco);
    // The sign and the zero are tested after rounding, so an amount that rounds to nothing is
    // refused as well.
    if (valor < Currency()) {
        TQVBase::Aviso(S("Valor do pagamento ou parcela não pode ser negativo!"));
        voltaAoValor();
        return;
    }
    if (valor.isZero()) {
        TQVBase::Aviso(S("Valor do pagamento ou parcela não pode ser zerado!"));
        voltaAoValor();
        return;
    }

    // Every question and refusal comes before the first row is added, so giving up or being
    // refused leaves the installments as they were.
    if (n >= 1) {
        QDateTime data(QDate::currentDate().addMonths(1), QTime(0, 0));
        if (!TQVInput(this).PedeData(S("Vencimento"), S("Escolha o vencimento da primeira parcela."), data))
            return;
        if (!data.date().isValid()) {
            TQVBase::Aviso(S("Data inválida!"));
            return;
        }
        // The parts are equal and the last installment also carries the remainder. If 100,00 in 3
        // gives parts of 33,33, the remainder of 0,01 makes the last one 33,34 and the sum stays
        // exact. The last one is therefore tested apart from the others.
        Currency resto;
        const Currency parte = TQVBase::DivideParcelas(valor, Currency(n), 2, resto);
        // an installment of nothing would be owed and never paid
        if (parte <= Currency() || parte + resto <= Currency()) {
            TQVBase::Aviso(S("O valor não permite %1 parcelas!").arg(n));
            return;
        }
        QDate vencimento = data.date();
        for (int i = 1; i <= n; ++i) {
            m_parcelas.adiciona();
            m_parcelas.setCampo(kVencimento, vencimento);
            // Three installments read "01/03", "02/03" and "03/03".
            m_parcelas.setCampo(kParcela, QStringLiteral("%1/%2").arg(i, 2, 10, QLatin1Char('0')).arg(n, 2, 10, QLatin1Char('0')));
            m_parcelas.setCampo(kValor, i == n ? parte + resto : parte);
            vencimento = vencimento.addMonths(1);
        }
    } else {
        m_pagamentos.adiciona();
        m_pagamentos.setCampo(kFormaID, forma);
        m_pagamentos.setCampo(kBandeira, bandeira);
        m_pagamentos.setCampo(kForma, textoForma);
        m_pagamentos.setCampo(kIdentificacao, identificacao);
        m_pagamentos.setCampo(kValor, valor);
        m_pagamentos.setCampo(kTroco, troco);
    }
    EditIdentificacao->clear();
    // This clears the change label and may disable the entry boxes, so both the focus and the
    // change are set after it.
    AtualizaTotais();
    if (m_restante > Currency())
        ReiniciaFocoExecute();
    else
        btnFecharVenda->setFocus();
    // the change stays in sight until the next payment
    if (troco > Currency())
        LabelTroco->setText(R(troco));
}

void TFormFinalizaVenda::ExcluirPagamentoExecute()
{
    const auto sel = m_gradePagamentos.grade->selectionModel()->selectedRows();
    // Without a selected row the dataset's current position is used; the range test below also
    // covers an empty dataset.
    const int linha = sel.isEmpty() ? m_pagamentos.posicao() : sel.first().row();
    if (linha < 0 || linha >= m_pagamentos.quantidade())
        return;
    m_pagamentos.setPosicao(linha);
    m_pagamentos.exclui();
    AtualizaTotais();
    ReiniciaFocoExecute();
}

// Only the installments go; payments stay. AtualizaTotais puts their amount back as due and
// unticks the booklet.
void TFormFinalizaVenda::LimpaParcelasExecute()
{
    m_parcelas.limpaLinhas();
    AtualizaTotais();
}

void TFormFinalizaVenda::GerarCarneExecute()
{
    // A click has already toggled the box when this runs, so setting it again keeps it ticked
    // while there are installments.
    CheckBoxGerarCarne->setChecked(m_parcelas.quantidade() > 0);
}

void TFormFinalizaVenda::ReiniciaFocoExecute()
{
    // The sale type is disabled once nothing remains due; the next step is then to close the sale.
    if (ComboBoxTipoVenda->isEnabled())
        ComboBoxTipoVenda->setFocus();
    else
        btnFecharVenda->setFocus();
}

// ---------------------------------------------------------------------------
// Emission

QString TFormFinalizaVenda::MotivoSemEmissao(int indice)
{
    // An empty answer means the document can be issued, which holds for choices 0 and 1 without
    // further checks. The fiscal service is tested before the settings, so when it cannot
    // generate, F9 and F10 get the same reason.
    if (indice != 2 && indice != 3)
        return QString();
    if (!TServicosFiscaisVenda::atuais().podeGerar())
        return TServicosFiscaisVenda::SemEmissao();
    if (indice == 2 && !(Config && Config->AtivaNFC65()))
        return S("A emissão de NFC-e (modelo 65) está desligada nas configurações.");
    if (indice == 3 && !(Config && Config->AtivaNFE55()))
        return S("A emissão de NF-e (modelo 55) está desligada nas configurações.");
    if (indice == 3 && !TRegistroFormularios::registrado(S("TFormNF_2")))
        return S("O editor de NF-e não está disponível.");
    return QString();
}

void TFormFinalizaVenda::EmitirExecute(int indice)
{
    if (indice < 0 || indice > 3)
        return;
    const QString motivo = MotivoSemEmissao(indice);
    if (!motivo.isEmpty()) {
        TQVBase::Aviso(motivo);
        return;
    }
    // Reached only when the document can be issued; a refused key leaves the former choice ticked.
    // The choice is stored at once, so it is the one the next sale opens with unless
    // FecharVendaExecute resets it.
    m_emitir[indice]->setChecked(true);
    m_emissao = indice;
    if (Config)
        Config->setFinalizaVendaTipoEmissao(indice);
}

void TFormFinalizaVenda::Emite(int indice)
{
    // Asked again because the sale is already stored: a reason found now can only be told to the
    // cashier, not stop the sale.
    const QString motivo = MotivoSemEmissao(indice);
    if (!motivo.isEmpty()) {
        TQVBase::Aviso(S("A venda foi gravada, mas nenhum documento fiscal foi emitido: ") + motivo);
        return;
    }
    const TServicosFiscaisVenda &fiscal = TServicosFiscaisVenda::atuais();
    switch (indice) {
    case 1: {
        TVenda v;
        v.setID_Venda(m_idVenda);
        v.ImprimirCupomVenda();
        break;
    }
    case 2:
        fiscal.GerarNFDaVenda(m_idVenda, 65, true, true);
        break;
    case 3: {
        // The document is generated first because the editor is opened on its id; the TFormNF
        // screen opens after the editor's call returns.
        const int idNF = fiscal.GerarNFDaVenda(m_idVenda, 55, false, false);
        TRegistroFormularios::abre(S("TFormNF_2"), this,
                                   {{S("Acao"), int(acEditar)}, {S("ID_NF"), idNF}, {S("Modelo"), 55}, {S("VindoDoCaixa"), true}});
        TRegistroFormularios::abre(S("TFormNF"), this);
        break;
    }
    // Choice 0 issues nothing and only asks for the cash drawer to be opened.
    default:
        TQVImpTerm().AbrirGaveta();
        break;
    }
}

// ---------------------------------------------------------------------------
// Finishing

void TFormFinalizaVenda::FecharVendaExecute()
{
    if (m_finalizada || m_itens.quantidade() == 0)
        return;
    bool consignado = false;
    // One consignment row is enough to treat the whole sale as a consignment.
    for (int i = 0; i < m_pagamentos.quantidade(); ++i)
        consignado = consignado || m_pagamentos.valor(i, m_pagamentos.indiceColuna(kFormaID)).asInteger()
                                       == TVenda::FormaSemPagamento;
    // what is paid must cover the sale exactly, unless it goes on consignment
    if (!consignado && !m_restante.isZero())
        return;
    // Closing stays disabled while the checks and the storing run, so a second F12 cannot start
    // them again. A refusal below must enable it once more.
    m_fechar->setEnabled(false);

    TVenda venda;
    venda.setID_Cliente(m_idCliente);
    bool recusado = false;
    // A true answer from either check means the limit refuses the sale. A consignment is checked
    // with the whole total, and if that passes, the installments are checked too. A check that
    // fails with an error also stops the sale, through `verificou`.
    const bool verificou = Protegido([&] {
        if (consignado && venda.VerificarLimiteCliente(m_idCliente, TVenda::FormaSemPagamento, m_totalItens)) {
            recusado = true;
            // The consignment path does not run AtualizaTotais, so F4 may still be disabled;
            // enabling it lets the cashier remove the consignment row.
            m_excluir->setEnabled(true);
        } else if (venda.VerificarLimiteClienteParcelas(m_idCliente, m_parcelas)) {
            recusado = true;
        }
    });
    if (!verificou || recusado) {
        m_fechar->setEnabled(true);
        return;
    }

    try {
        // the booklet is printed below, once the register has let the sale go
        venda.InserirVenda(m_itens, m_pagamentos, false, m_parcelas);
    } catch (const std::exception &e) {
        TrataErro(e);
        // An exception alone does not tell whether the sale was stored; the id on `venda` does.
        // Below 1 the dialog stays open, otherwise the sale goes on as finished.
        if (venda.ID_Venda() < 1) {
            // Nothing of the sale was stored: the payments stay for the cashier
            // to change, and finishing waits for that change.
            AtualizaTotais();
            // It has to come after AtualizaTotais, which enables closing again when nothing is
            // due. The next change to the payments runs AtualizaTotais once more and lifts this.
            m_fechar->setEnabled(false);
            return;
        }
        // stored and committed; only what follows the commit failed
    }
    m_idVenda = venda.ID_Venda();
    // Set before the steps below, so that nothing they trigger can store the sale a second time or
    // add payments to it.
    m_finalizada = true;
    m_fechar->setEnabled(false);

    // Each step from here on has its own Protegido, so that a failed one does not keep the next
    // from running. The caller hears of the stored sale before anything is printed.
    if (m_aoGravar)
        Protegido([this] { m_aoGravar(m_idVenda); });
    if (CheckBoxGerarCarne->isChecked())
        Protegido([this] { TVenda::ImprimirCarne(m_idVenda); });
    Protegido([this] { Emite(m_emissao); });
    if (Config) {
        // This changes the stored choice for the next sale, after the present one was issued with
        // m_emissao. The no-document setting wins over the NFC-e one; with neither, the cashier's
        // last choice remains.
        if (Config->ManterPadraoSemEmissao())
            Config->setFinalizaVendaTipoEmissao(0);
        else if (Config->ManterPadraoEmissao65())
            Config->setFinalizaVendaTipoEmissao(2);
    }
    // The dialog closes as accepted even if printing or issuing failed, because the sale itself is
    // stored.
    accept();
}
