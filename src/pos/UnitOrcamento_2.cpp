/*
 * Edits the items of one quote, creating the quote first when opened with acNovo. The screen
 * switches between browsing, with the grid enabled, and editing, with the boxes enabled;
 * btnNovoClick enters editing, and btnCancelarClick returns to browsing. Saving and deleting go
 * through TOrcamento and then AtualizaItens, which reloads BufDados and resets the boxes. Acao has
 * two roles: until activation it holds what the opener asked for the quote, and afterwards it
 * tells whether the item in the boxes is new, being changed or absent.
 */
#include "pos/UnitOrcamento_2.h"

#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "masterdata/libProdutos.h"
#include "app/KitTela.h"
#include "pos/libOrcamentos.h"
#include "platform/core/Literais.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using ::Literais::S;
// A box that does not hold a number counts 0.
Currency numero(const QLineEdit *e, bool *ok = nullptr)
{
    bool valido = false;
    const Currency v = Currency::parse(e->text().trimmed(), &valido);
    // The flag lets btnSalvarClick tell a typed zero from invalid text; the running total leaves
    // it out and takes both as 0.
    if (ok)
        *ok = valido;
    return valido ? v : Currency();
}
} // namespace

TFormOrcamento_2::TFormOrcamento_2(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormOrcamento_2"));
    setWindowTitle(S("Itens do Orçamento"));
    resize(900, 560);
    const GradeDados g = GradeDados::cria(this, S("DBGridDados"), BufDados);
    DBGridDados = g.grade;
    m_modelo = g.modelo;
    m_colunas = g.colunas;
    auto edit = [this](const char *nome, int max) {
        auto *e = new QLineEdit(this);
        e->setObjectName(S(nome));
        e->setMaxLength(max);
        return e;
    };
    EditCPROD = edit("EditCPROD", 60);
    EditDESCR = edit("EditDESCR", 120);
    EditQTD = edit("EditQTD", 10);
    EditVUN = edit("EditVUN", 10);
    EditDesconto = edit("EditDesconto", 10);
    EditTotal = edit("EditTotal", 20);
    EditTotal->setReadOnly(true);
    btnBuscaItem = KitTela::BotaoRapido(this, S("btnBuscaItem"), S("..."), {});
    auto botao = [this](const char *nome, const char *texto) { return KitTela::Botao(this, S(nome), S(texto)); };
    btnNovo = botao("btnNovo", "Novo");
    btnEditar = botao("btnEditar", "Editar");
    btnSalvar = botao("btnSalvar", "Salvar");
    btnCancelar = botao("btnCancelar", "Cancelar");
    btnExcluir = botao("btnExcluir", "Excluir");
    auto label = [this](const char *nome) { return KitTela::Rotulo(this, S(nome), QString()); };
    LabelNumero = label("LabelNumero");
    LabelCliente = label("LabelCliente");
    LabelTotal = label("LabelTotal");
    LabelQTDItens = label("LabelQTDItens");

    auto *cab = new QHBoxLayout;
    cab->addWidget(LabelNumero);
    cab->addWidget(LabelCliente, 1);
    auto *area = new QGridLayout;
    int col = 0;
    for (auto [titulo, w] : {std::pair{"Código", static_cast<QWidget *>(EditCPROD)}, {"", btnBuscaItem},
                             {"Descrição", EditDESCR}, {"Qtd", EditQTD}, {"Valor Un.", EditVUN},
                             {"Desconto", EditDesconto}, {"Total", EditTotal}}) {
        // Each title goes in row 0 and its box in row 1 of the same column; col advances only
        // after the second call.
        area->addWidget(new QLabel(S(titulo), this), 0, col);
        area->addWidget(w, 1, col++);
    }
    // Column 2 is the description, after the code and the search button, and takes the spare
    // width.
    area->setColumnStretch(2, 1);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnNovo, btnEditar, btnSalvar, btnCancelar, btnExcluir})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(LabelQTDItens);
    botoes->addWidget(LabelTotal);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(cab);
    raiz->addWidget(DBGridDados, 1);
    raiz->addLayout(area);
    raiz->addLayout(botoes);
    AplicaPadroes();

    // a code looked up as it is typed: digits only
    LigaTecla(EditCPROD, [](QObject *, QChar c) { return TQVBase::FiltraTeclaNumero(c); });
    LigaSaida(EditDESCR, [](QObject *s) { PadraoTextoExit(s); });
    for (QLineEdit *e : {EditQTD, EditVUN, EditDesconto}) {
        LigaTecla(e, [](QObject *s, QChar c) { return PadraoValorKeyPress(s, c); });
        // The total follows every change of these three boxes, including those made by code, such
        // as the reset in btnCancelarClick.
        connect(e, &QLineEdit::textChanged, this, [this] { EditQTDChange(); });
    }
    LigaSaida(EditQTD, [](QObject *s) { PadraoQTDExit(s); });
    LigaSaida(EditVUN, [](QObject *s) { PadraoValorExit(s); });
    LigaSaida(EditDesconto, [](QObject *s) { PadraoValorExit(s); });
    LigaSaida(EditCPROD, [this](QObject *) { Protegido([this] { EditCPRODExit(); }); });
    connect(btnBuscaItem, &QToolButton::clicked, this, [this] { Protegido([this] { btnBuscaItemClick(); }); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(false); }); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(true); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Protegido([this] { btnCancelarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { FormActivate(); }); });
    // Starts in browsing state with the default values. This sets Acao to acNulo, so the opener
    // must set Acao after construction, as the list screen does.
    btnCancelarClick();
}

// The dataset member goes before the child widgets do, so the grid and the model are detached from
// it first.
TFormOrcamento_2::~TFormOrcamento_2()
{
    DBGridDados->setModel(nullptr);
    m_modelo->setDados(nullptr);
}

void TFormOrcamento_2::FormActivate()
{
    if (Acao == acNovo) {
        // Refusing closes the screen before anything is inserted, so no empty quote is left
        // behind.
        if (!TQVBase::Confirma(S("Deseja criar um novo orçamento?"))) {
            reject();
            return;
        }
        TOrcamento o;
        o.ID_Cliente = ID_Cliente;
        o.Insere();
        // The ID obtained on inserting replaces whatever the opener passed; the item operations
        // below depend on it.
        ID_Orca = o.ID;
    }
    LabelNumero->setText(S("Orçamento Número: ") + QString::number(ID_Orca));
    AtualizaItens(0);
}

// Reloads the items of ID_Orca, selects the item idManter, or the first row if it is 0 or not
// found, and leaves editing. The model is detached while BufDados is being refilled.
void TFormOrcamento_2::AtualizaItens(int idManter)
{
    TOrcamento o;
    o.ID = ID_Orca;
    m_modelo->setDados(nullptr);
    o.ListaItens(BufDados);
    m_modelo->setDados(&BufDados);
    m_qtdItens = BufDados.quantidade();
    using C = TColunasGrade::Coluna;
    // Of this width the code takes a tenth, the description half and the four figures a tenth
    // each: with w = 800 that is 80, 400 and 4 * 80.
    const int w = qMax(0, DBGridDados->width() - 40);
    const Qt::Alignment esq = Qt::AlignLeft | Qt::AlignVCenter;
    m_colunas->setColunas({C{S("ID"), S("ID"), 0, {}, false}, C{S("CPROD"), S("Código"), w / 10},
                           C{S("XPROD"), S("Descrição"), w / 2}, C{S("VALOR"), S("Valor"), w / 10, esq, true, 2, true},
                           C{S("QTD"), S("Qtd"), w / 10, esq, true, 4, true}, C{S("DESCONTO"), S("Desconto"), w / 10, esq, true, 2, true},
                           C{S("TOTAL"), S("Total"), w / 10, esq, true, 2, true}, C{S("ID_PRODUTO"), S("ID_PRODUTO"), 0, {}, false}});
    m_colunas->aplica(DBGridDados);
    int linha = 0;
    if (idManter && BufDados.localiza(S("ID"), idManter))
        linha = BufDados.posicao();
    BufDados.setPosicao(linha);
    if (m_qtdItens > 0)
        DBGridDados->selectRow(linha);
    LabelQTDItens->setText(TQVBase::Contagem(m_qtdItens, S("item no orçamento"), S("itens no orçamento")));
    // The total is read from the same TOrcamento object, after ListaItens has run on it.
    LabelTotal->setText(S("Total: R$ ") + TQVBase::FormataValor(o.Total, 2, false));
    // This has to follow the update of m_qtdItens, which decides whether editing and deleting are
    // enabled.
    btnCancelarClick();
}

// Keeps the two states exclusive. The grid is locked during editing because btnSalvarClick takes
// the item's ID from the current record, which must still be the one loaded into the boxes.
void TFormOrcamento_2::habilitaEdicao(bool editando)
{
    DBGridDados->setEnabled(!editando);
    for (QWidget *w : std::initializer_list<QWidget *>{EditCPROD, EditDESCR, EditQTD, EditVUN, EditDesconto, EditTotal,
                                                        btnBuscaItem})
        w->setEnabled(editando);
    btnNovo->setEnabled(!editando);
    btnEditar->setEnabled(!editando && m_qtdItens > 0);
    btnExcluir->setEnabled(!editando && m_qtdItens > 0);
    btnSalvar->setEnabled(editando);
    btnCancelar->setEnabled(editando);
}

void TFormOrcamento_2::btnCancelarClick()
{
    // Acao is cleared first so that EditCPRODExit does nothing should it run while the boxes are
    // being disabled and emptied; with a blank code it would otherwise open the product search.
    Acao = acNulo;
    habilitaEdicao(false);
    EditCPROD->clear();
    EditDESCR->clear();
    EditQTD->setText(S("1,0000"));
    EditVUN->setText(S("0,00"));
    EditDesconto->setText(S("0,00"));
}

// Loads the current item into the boxes, or for a new one keeps the defaults left by
// btnCancelarClick: quantity 1,0000 and zero price and discount.
void TFormOrcamento_2::btnNovoClick(bool editar)
{
    if (editar) {
        if (BufDados.eof())
            return;
        Acao = acEditar;
        EditCPROD->setText(BufDados.campo(S("CPROD")).asString());
        EditDESCR->setText(BufDados.campo(S("XPROD")).asString());
        EditQTD->setText(TQVBase::FormataValor(BufDados.campo(S("QTD")).asCurrency(), 4, false));
        EditVUN->setText(TQVBase::FormataValor(BufDados.campo(S("VALOR")).asCurrency(), 2, false));
        EditDesconto->setText(TQVBase::FormataValor(BufDados.campo(S("DESCONTO")).asCurrency(), 2, false));
    } else {
        Acao = acNovo;
    }
    // The boxes are enabled before the focus is set, as a disabled widget does not accept it.
    habilitaEdicao(true);
    EditCPROD->setFocus();
}

void TFormOrcamento_2::EditQTDChange()
{
    // The discount comes off the whole line, not off each unit: 2,5000 at 10,00 less 3,00 gives
    // 22,00. The result is for display; saving does not read EditTotal.
    const Currency total = numero(EditVUN) * numero(EditQTD) - numero(EditDesconto);
    EditTotal->setText(TQVBase::FormataValor(total, 2, true));
}

// Looks up the typed code and fills in description and price. Without sobrescreve both are filled
// only if the description is blank, so a description already there also protects the price beside
// it. An unknown code gives a warning and leaves the boxes as they are.
void TFormOrcamento_2::carregaProduto(bool sobrescreve)
{
    TProduto p;
    const int id = p.IDPorCodigo(EditCPROD->text().trimmed());
    if (id <= 0) {
        TQVBase::Aviso(S("Produto não cadastrado!"));
        return;
    }
    p.setID(id);
    p.Carrega();
    if (sobrescreve || EditDESCR->text().trimmed().isEmpty()) {
        EditDESCR->setText(p.XPROD());
        EditVUN->setText(TQVBase::FormataValor(p.VENDA(), 2, false));
    }
}

void TFormOrcamento_2::EditCPRODExit()
{
    // Outside editing, leaving the box must neither open the search nor warn about a code.
    if (Acao == acNulo)
        return;
    if (EditCPROD->text().trimmed().isEmpty()) {
        QVariantMap r;
        TRegistroFormularios::abre(S("TFormProdutos"), this, {{S("Busca"), true}}, r);
        EditCPROD->setText(r.value(S("CPROD")).toString());
        if (EditCPROD->text().trimmed().isEmpty())
            return;
    }
    // Passing false keeps the description and price of an item being edited when the user just
    // passes through the code box.
    carregaProduto(false);
}

void TFormOrcamento_2::btnBuscaItemClick()
{
    QVariantMap r;
    TRegistroFormularios::abre(S("TFormProdutos"), this, {{S("Busca"), true}}, r);
    EditCPROD->setText(r.value(S("CPROD")).toString());
    // A product picked on purpose replaces the description and price, unlike leaving the code box.
    if (!EditCPROD->text().trimmed().isEmpty())
        carregaProduto(true);
}

// Checks the code and the three numbers before storing anything. Either warning returns with the
// screen still in editing, so the typed values can be corrected.
void TFormOrcamento_2::btnSalvarClick()
{
    const int idProduto = TProduto().IDPorCodigo(EditCPROD->text().trimmed());
    if (idProduto <= 0) {
        TQVBase::Aviso(S("O código do produto precisa ser um código cadastrado!"));
        return;
    }
    bool okQ = false, okV = false, okD = false;
    TOrcamento o;
    o.ID = ID_Orca;
    // For a change this is the item loaded by btnNovoClick; with no items yet it is 0.
    o.ID_ITEM = BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger();
    o.ID_Produto = idProduto;
    o.DESCR = EditDESCR->text();
    o.VALOR = numero(EditVUN, &okV);
    o.QTD = numero(EditQTD, &okQ);
    o.DESCONTO = numero(EditDesconto, &okD);
    if (!okQ || !okV || !okD) {
        TQVBase::Aviso(S("Valor inválido!"));
        return;
    }
    if (Acao == acNovo)
        o.InsereItem();
    else if (Acao == acEditar)
        o.AlteraItem();
    else
        return;
    AtualizaItens(o.ID_ITEM);
}

// Deletes the current item after confirmation and selects its neighbour. The item's data is copied
// first, since moving the position changes what BufDados returns.
void TFormOrcamento_2::btnExcluirClick()
{
    if (BufDados.eof() || !TQVBase::Confirma(S("Deseja escluir o item selecionado?")))
        return;
    TOrcamento o;
    o.ID_ITEM = BufDados.campo(S("ID")).asInteger();
    o.CPROD = BufDados.campo(S("CPROD")).asString();
    o.DESCR = BufDados.campo(S("XPROD")).asString();
    // Deleting row 3 leads back to row 2. On row 0 the position cannot go lower, so the ID read
    // next is the deleted item's own, and AtualizaItens, not finding it, selects the first row.
    BufDados.setPosicao(qMax(0, BufDados.posicao() - 1));
    const int anterior = BufDados.campo(S("ID")).asInteger();
    o.ExcluiItem();
    AtualizaItens(anterior);
}
