/*
 * Shows the items of the sale in ID_Venda and lets the operator add, return, mark up or discount
 * them. The data is loaded when the form is shown, and ConsultarItens is the one refresh for rows,
 * totals and buttons. Each click handler first creates a local guard whose destructor runs that
 * refresh, so the list is read again on success, on cancel and on a refused value alike. Typed
 * quantities pass leQuantidade for form and sign, then quantidadeAceita for size, before a sale is
 * changed.
 */
#include "backoffice/UnitVendasItens.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "backoffice/ControlesTela.h"
#include "masterdata/libClientes.h"
#include "platform/gui/Dialogos.h"
#include "platform/core/Literais.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {
using ::Literais::S;
} // namespace

// The grid, a child widget, is deleted after the member BufDados, so it has to be released while
// the dataset still exists.
TFormVendasItens::~TFormVendasItens() { m_grade.solta(); }

// Builds and connects the controls without querying: the caller can set ID_Venda and IDCliente
// only after construction, so the reading waits for showEvent.
TFormVendasItens::TFormVendasItens(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormVendasItens"));
    resize(860, 520);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    DBGridDados = m_grade.grade;
    m_colunas = m_grade.colunas;
    auto rotulo = [this](const char *nome) {
        auto *l = new QLabel(this);
        l->setObjectName(S(nome));
        return l;
    };
    LabelCliente = rotulo("LabelCliente");
    LabelNVenda = rotulo("LabelNVenda");
    LabelTotalVendas = rotulo("LabelTotalVendas");
    LabelPago = rotulo("LabelPago");
    LabelRestante = rotulo("LabelRestante");
    LabelQTDItens = rotulo("LabelQTDItens");
    auto *grupoQtd = new QGroupBox(S("QTD"), this);
    EditQTD = new QLineEdit(grupoQtd);
    EditQTD->setObjectName(S("EditQTD"));
    (new QHBoxLayout(grupoQtd))->addWidget(EditQTD);
    auto botao = [this](const char *nome, const char *texto) { return ControlesTela::botao(this, nome, texto); };
    btnAcrescentarItem = botao("btnAcrescentarItem", "Acrescentar Item");
    btnDevolverItem = botao("btnDevolverItem", "Devolver Item");
    btnAcrescimo = botao("btnAcrescimo", "Acréscimo");
    btnDesconto = botao("btnDesconto", "Desconto");

    auto *g = new QGridLayout(this);
    g->addWidget(LabelNVenda, 0, 0);
    g->addWidget(LabelCliente, 0, 1, 1, 3);
    g->addWidget(DBGridDados, 1, 0, 1, 4);
    g->addWidget(new QLabel(S("Total da Venda"), this), 2, 0);
    g->addWidget(LabelTotalVendas, 2, 1);
    g->addWidget(new QLabel(S("Pago"), this), 2, 2);
    g->addWidget(LabelPago, 2, 3);
    g->addWidget(new QLabel(S("Restante"), this), 3, 0);
    g->addWidget(LabelRestante, 3, 1);
    g->addWidget(LabelQTDItens, 3, 2);
    g->addWidget(grupoQtd, 4, 0);
    auto *lb = new QHBoxLayout;
    for (QPushButton *b : {btnAcrescentarItem, btnDevolverItem, btnAcrescimo, btnDesconto})
        lb->addWidget(b);
    g->addLayout(lb, 4, 1, 1, 3);

    AplicaPadroes();
    // Filters single keys only; whether the whole text is a usable number is settled later in
    // leQuantidade.
    LigaTecla(EditQTD, &TQVPadrao::PadraoValorKeyPress);

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Itens da Venda"));
    // The guards of the add and return handlers put back this same starting value.
    EditQTD->setText(S("1"));
    using C = TColunasGrade::Coluna;
    const Qt::Alignment centro = Qt::AlignCenter;
    // ID and ID_PRODUTO have no title or width and serve the handlers. QTD shows four decimals,
    // the precision to which leQuantidade rounds.
    m_colunas->setColunas({C{S("ID"), {}, 0, centro, false}, C{S("CPROD"), S("Código"), 80, centro},
                           C{S("DESCR"), S("Descrição"), 400, centro}, C{S("VALOR"), S("V. Un."), 80, centro, true, 2},
                           C{S("QTD"), S("QTD"), 80, centro, true, 4}, C{S("DESCONTO"), S("Desconto"), 80, centro, true, 2},
                           C{S("TOTAL"), S("Total"), 80, centro, true, 2}, C{S("ID_PRODUTO"), {}, 0, centro, false}});
    connect(btnAcrescentarItem, &QPushButton::clicked, this, [this] { Protegido([this] { btnAcrescentarItemClick(); }); });
    connect(btnDevolverItem, &QPushButton::clicked, this, [this] { Protegido([this] { btnDevolverItemClick(); }); });
    // One handler serves both buttons; true marks up and false discounts.
    connect(btnAcrescimo, &QPushButton::clicked, this, [this] { Protegido([this] { btnAjusteClick(true); }); });
    connect(btnDesconto, &QPushButton::clicked, this, [this] { Protegido([this] { btnAjusteClick(false); }); });
}

void TFormVendasItens::showEvent(QShowEvent *evento)
{
    // By now the caller has set the sale and the client. This runs at each show event, so showing
    // the form again also reads the items again.
    TQVPadrao::showEvent(evento);
    Protegido([this] {
        LabelCliente->setText(S("Cliente Nº: ") + QString::number(IDCliente) + S(" - ") +
                              TCliente().Resumo(IDCliente, true));
        ConsultarItens(0);
    });
}

// The item under the dataset cursor, or 0 past the last row or with no items.
int TFormVendasItens::idAtual() const { return BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger(); }

void TFormVendasItens::ConsultarItens(int idItem)
{
    TVenda v;
    // The totals read below come from this same TVenda, filled by the listing.
    const int n = v.ListarItens(BufDados, ID_Venda, idItem);
    // The listing leaves the cursor on the row to select; it is kept because refreshing the model
    // and selecting can move it.
    const int linha = BufDados.posicao();
    m_grade.modelo->atualiza();
    m_colunas->aplica(DBGridDados);
    if (n > 0)
        DBGridDados->selectRow(linha);
    BufDados.setPosicao(linha);
    // These three need an existing item, while adding stays possible on a sale with none.
    for (QPushButton *b : {btnDevolverItem, btnAcrescimo, btnDesconto})
        b->setEnabled(n > 0);
    btnAcrescentarItem->setEnabled(true);
    LabelNVenda->setText(S("Venda Nº: ") + QString::number(ID_Venda));
    LabelTotalVendas->setText(S("R$ ") + TQVBase::FormataValor(v.TotalVenda(), 2, true));
    LabelPago->setText(S("R$ ") + TQVBase::FormataValor(v.Pago(), 2, true));
    LabelRestante->setText(S("R$ ") + TQVBase::FormataValor(v.TotalVenda() - v.Pago(), 2, true));
    LabelQTDItens->setText(S("QTD Itens: ") + QString::number(n));
}

bool TFormVendasItens::leQuantidade(Currency &qtd)
{
    if (!ConfereNumeros({{EditQTD, S("QTD")}}))
        return false;
    bool ok = false;
    // Rounding comes before the test for zero, so an entry worth 0.00004 becomes 0 and is refused.
    // `qtd` is written even when the result is false, so callers must not use it then.
    qtd = TQVBase::Arredonda(4, Currency::parse(EditQTD->text().trimmed(), &ok));
    if (!ok || qtd <= Currency()) {
        TQVBase::Aviso(S("QTD inválido!"));
        EditQTD->setFocus();
        return false;
    }
    return true;
}

bool TFormVendasItens::quantidadeAceita(Currency qtd)
{
    // Above 500 is only a warning, above 7000 a refusal: 500 passes silently, 501 passes with one
    // notice, and 7001 shows both notices and is refused.
    if (qtd > Currency(500))
        TQVBase::Aviso(S("Atenção!\rQuantidade acima de 500 selecionada!"));
    if (qtd > Currency(7000)) {
        TQVBase::Aviso(S("Por motivo de segurança, não é permitido inserir quandidade acima de 7.000 (sete mil)!"));
        EditQTD->setFocus();
        return false;
    }
    return true;
}

void TFormVendasItens::btnAcrescentarItemClick()
{
    // The guard below holds a reference to this variable, so the id assigned by the insertion at
    // the end is the one selected. Leaving earlier selects the former item again.
    int selecionar = idAtual();
    struct Reinicia {
        TFormVendasItens *f;
        int &id;
        ~Reinicia()
        {
            // The reload goes through Protegido because an exception leaving a destructor would
            // end the program.
            TQVPadrao::Protegido([this] { f->ConsultarItens(id); });
            f->EditQTD->setText(QStringLiteral("1"));
        }
    } reinicia{this, selecionar};
    Currency qtd;
    if (!leQuantidade(qtd) || !quantidadeAceita(qtd))
        return;
    QVariantMap r;
    TRegistroFormularios::abre(S("TFormProdutos"), this, {{S("Busca"), true}}, r);
    // A product form closed without a choice leaves no id in the map, which reads as 0 and ends
    // here.
    const int idProduto = r.value(S("ID_Produto")).toInt();
    if (idProduto <= 0)
        return;
    const QString descr = r.value(S("Descr")).toString();
    bool ok = false;
    // The price arrives as text; if it cannot be read, nothing is inserted.
    const Currency preco = Currency::parseC(r.value(S("Valor")).toString(), &ok);
    if (!ok)
        return;
    if (!TQVBase::Confirma(S("Deseja inserir ") + TQVBase::FormataValor(qtd, 4, true) + S(" quantidades do produto ") +
                           descr + S(" a esta venda?")))
        return;
    TVenda v;
    // A true result stops the insertion. The value tested is that of the new item alone: 3 units
    // at 12.50 give 37.50.
    if (v.VerificarLimiteCliente(IDCliente, TVenda::FormaCreditoLoja, qtd * preco))
        return;
    selecionar = v.InserirItem(ID_Venda, idProduto, descr, preco, qtd, Currency(), true);
}

void TFormVendasItens::btnDevolverItemClick()
{
    // Unlike when adding, the guard keeps a copy of the id, so the same item is sought again after
    // the return.
    const int idItem = idAtual();
    struct Reinicia {
        TFormVendasItens *f;
        int id;
        ~Reinicia()
        {
            TQVPadrao::Protegido([this] { f->ConsultarItens(id); });
            f->EditQTD->setText(QStringLiteral("1"));
        }
    } reinicia{this, idItem};
    // Comes after the guard, so the list is read again even with no item selected.
    if (idItem <= 0)
        return;
    const int idProduto = BufDados.campo(S("ID_PRODUTO")).asInteger();
    const QString descr = BufDados.campo(S("DESCR")).asString();
    const Currency atual = BufDados.campo(S("QTD")).asCurrency();
    Currency qtd;
    if (!leQuantidade(qtd))
        return;
    // Returning the full quantity is allowed: with 5 on the row, 5 passes and 5.0001 is refused.
    // This runs before the size check, so an impossible return gets no large-quantity notice.
    if (qtd > atual) {
        TQVBase::Aviso(S("Não é possivel se devolmer mais do que a quantidade atual!"));
        EditQTD->setFocus();
        return;
    }
    if (!quantidadeAceita(qtd))
        return;
    if (!TQVBase::Confirma(S("Deseja devolver ") + TQVBase::FormataValor(qtd, 4, true) + S(" quantidades do produto ") +
                           descr + S(" ao estoque?")))
        return;
    TVenda().DevolverItem(ID_Venda, idItem, idProduto, descr, qtd);
}

void TFormVendasItens::btnAjusteClick(bool acrescimo)
{
    const int idItem = idAtual();
    // The form stays disabled during the whole adjustment; the guard enables it on each way out,
    // before the reload.
    setEnabled(false);
    struct Reinicia {
        TFormVendasItens *f;
        int id;
        ~Reinicia()
        {
            f->setEnabled(true);
            TQVPadrao::Protegido([this] { f->ConsultarItens(id); });
        }
    } reinicia{this, idItem};
    QVariantMap r;
    // Nothing changes unless the dialog was completed and also reports Aplica as true; a missing
    // entry counts as false.
    if (!TRegistroFormularios::abre(S("TFormDescAcres"), this,
                                    {{S("Operacao"), acrescimo ? S("toAcrescimo") : S("toDesconto")}}, r) ||
        !r.value(S("Aplica")).toBool())
        return;
    const auto forma = TVenda::FormaAjuste(r.value(S("Forma")).toInt());
    bool ok = false;
    const Currency valor = Currency::parseC(r.value(S("Valor")).toString(), &ok);
    if (!ok)
        return;
    TMemDataset itens;
    // The loop walks a copy, so the cursor of BufDados and the grid's selection stay where they
    // are while prices change.
    itens.copiaDe(BufDados);
    // A percentage applies to the whole sale, any other form to the selected item. With three
    // items, a percentage handles all three starting from the first; otherwise the cursor is
    // placed on the one item and the loop stops after it.
    if (forma != TVenda::AjustePorcentagem) {
        if (!itens.localiza(S("ID"), idItem))
            return;
    } else {
        itens.primeiro();
    }
    TVenda v;
    for (; !itens.eof(); itens.proximo()) {
        const int id = itens.campo(S("ID")).asInteger();
        const Currency qtd = itens.campo(S("QTD")).asCurrency();
        const Currency unitario = itens.campo(S("VALOR")).asCurrency();
        if (acrescimo) {
            // from the price the item was sold at, as the register measures it
            const Currency novo = TVenda::ValorComAcrescimo(forma, valor, unitario, qtd);
            // A price that comes out the same is not written.
            if (novo != unitario)
                v.AlterarValorItem(id, ID_Venda, unitario, novo);
        } else {
            // The unit price stays as it is. The stored discount does not enter NovoDesconto, so
            // the new one is not added to it; the old value is passed only beside the new.
            v.AlterarDescontoItem(id, ID_Venda, itens.campo(S("DESCONTO")).asCurrency(),
                                  TVenda::NovoDesconto(forma, valor, unitario, qtd));
        }
        if (forma != TVenda::AjustePorcentagem)
            break;
    }
}
