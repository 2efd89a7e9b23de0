/*
 * Links the items of one purchase entry to products, then books the entry into stock or reverses
 * it. The caller sets the entry, the supplier, the issuer's CNPJ and the booked state before exec;
 * activation then links what it can and lists the items in BufDados. The actions on an item take
 * the current row's id, have TProduto make the change and reload through Consultar with that id.
 * After a reload or a row change, DataSourceDadosDataChange decides from m_importado and the row
 * which actions are open.
 */
#include "fiscal/UnitProdutos_ImportarXML_Entrada_Itens.h"

#include "app/PintorStatus.h"
#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/libConfig.h"
#include "fiscal/UnitProdutos_ImportarXML_Entrada.h"
#include "fiscal/libImportNF.h"
#include "masterdata/UnitProdutos.h"
#include "masterdata/UnitProdutos2.h"
#include "masterdata/libProdutos.h"
#include "platform/core/Literais.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

using ::Literais::S;

// CPROD_INT has three states on this screen: empty for an item with no link, this word for an item
// left out of stock, and otherwise a product code. The comparison is exact and case-sensitive,
// made after trimming.
const QString kIgnorado = QStringLiteral("IGNORADO");

} // namespace

// The grid outlives BufDados during destruction, so it is released while the dataset still exists.
TFormProdutos_ImportarXML_Entrada_Itens::~TFormProdutos_ImportarXML_Entrada_Itens() { m_grade.solta(); }

TFormProdutos_ImportarXML_Entrada_Itens::TFormProdutos_ImportarXML_Entrada_Itens(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(S("FormProdutos_ImportarXML_Entrada_Itens"));
    resize(1100, 600);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    m_grade.grade->setItemDelegate(new TPintorStatus([this](int l) { return vermelha(l) ? 1 : 0; },
                                                     &CoresLinhaPendente, m_grade.grade));

    using T = TFormProdutos_ImportarXML_Entrada_Itens;
    QList<QPushButton *> botoes;
    // botoes is captured by reference, which is valid because acao is called only inside this
    // constructor. The handler that outlives it captures just this and f. The button comes back
    // through b and the action as the result.
    auto acao = [this, &botoes](const char *nome, const char *botao, const char *texto, Qt::Key tecla,
                                void (T::*f)(), QPushButton *&b) {
        QAction *a = KitTela::Acao(this, S(nome), S(texto), QKeySequence(tecla),
                                   [this, f] { Protegido([this, f] { (this->*f)(); }); });
        b = KitTela::BotaoDaAcao(this, S(botao), a);
        botoes << b;
        return a;
    };
    FracionarItemSelecionado = acao("FracionarItemSelecionado", "btnFracionarItemSelecionado",
                                    "F1 - Fracionar o Item Selecionado", Qt::Key_F1, &T::FracionarItemSelecionadoExecute,
                                    btnFracionarItemSelecionado);
    RestauraQTDOriginal = acao("RestauraQTDOriginal", "btnRestaurarQTDOriginal", "F2 - Restaura a QTD Original",
                               Qt::Key_F2, &T::RestauraQTDOriginalExecute, btnRestaurarQTDOriginal);
    VincularProdutoSelecionado = acao("VincularProdutoSelecionado", "btnVincularProdutoSelecionado",
                                      "F3 - Vincular Produto Selecionado", Qt::Key_F3,
                                      &T::VincularProdutoSelecionadoExecute, btnVincularProdutoSelecionado);
    IrProdutoVinculado = acao("IrProdutoVinculado", "btnIrProdutoVinculado", "F4 - Ir para o Produto Vinculado",
                              Qt::Key_F4, &T::IrProdutoVinculadoExecute, btnIrProdutoVinculado);
    AdicionarItensEstoque = acao("AdicionarItensEstoque", "btnAdicionarItensEstoque", "F5 - Adicionar Itens ao Estoque",
                                 Qt::Key_F5, &T::AdicionarItensEstoqueExecute, btnAdicionarItensEstoque);
    IgnorarItemEstoque = acao("IgnorarItemEstoque", "btnIgnorarItemEstoque", "F6 - Ignorar item no Estoque",
                              Qt::Key_F6, &T::IgnorarItemEstoqueExecute, btnIgnorarItemEstoque);
    DesvincularSelecionado = acao("DesvincularSelecionado", "btnDesvincularSelecionado", "F7 - Desvincular Selecionado",
                                  Qt::Key_F7, &T::DesvincularSelecionadoExecute, btnDesvincularSelecionado);
    EstornarEstoque = acao("EstornarEstoque", "btnEstornarEstoque", "F8 - Estornar Estoque", Qt::Key_F8,
                           &T::EstornarEstoqueExecute, btnEstornarEstoque);
    AjustarPrecoVendaAuto = acao("AjustarPrecoVendaAuto", "btnAjustarPrecoVendaAutomatico",
                                 "F9 - Ajustar Preço de Venda Automático", Qt::Key_F9, &T::AjustarPrecoVendaAutoExecute,
                                 btnAjustarPrecoVendaAutomatico);

    LabelProdutoVinculado = new QLabel(S("Produto Vinculado:"), this);
    LabelProdutoVinculado->setObjectName(S("LabelProdutoVinculado"));
    LabelReg = new QLabel(S("0 Itens"), this);
    LabelReg->setObjectName(S("LabelReg"));

    auto *rotulos = new QHBoxLayout;
    rotulos->addWidget(LabelProdutoVinculado, 1);
    rotulos->addWidget(LabelReg);
    auto *grade = new QGridLayout;
    // Buttons fill rows of five in the order they were created. F7 has index 6, so it lands in row
    // 1, column 1, below F2.
    for (int i = 0; i < botoes.size(); ++i)
        grade->addWidget(botoes.at(i), i / 5, i % 5);
    auto *g = new QVBoxLayout(this);
    g->addWidget(m_grade.grade, 1);
    g->addLayout(rotulos);
    g->addLayout(grade);
    AplicaPadroes();

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Itens do XML de Entrada"));
    // Qt gives a view a new selection model whenever its model is set. This connection therefore
    // needs the grid already built, and would be lost if another model were set later.
    connect(m_grade.grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { DataSourceDadosDataChange(); });
    connect(m_grade.grade, &QTableView::doubleClicked, this, [this] { Protegido([this] { DBGridDadosDblClick(); }); });
    // Linking comes first and the list is read again afterwards, so the operator sees the links
    // just made.
    connect(this, &TQVPadrao::Ativado, this, [this] {
        Protegido([this] {
            VincularAutomatico();
            Consultar(0);
        });
    });
    // No item is listed yet, so this first call closes the actions that need a row.
    DataSourceDadosDataChange();
}

// The enabled actions depend on this flag, so they are refreshed at once, both when the caller
// sets it before exec and when a reversal clears it.
void TFormProdutos_ImportarXML_Entrada_Itens::setImportado(bool v)
{
    m_importado = v;
    DataSourceDadosDataChange();
}

// An empty result means either an item with no link or no current row at all. Callers that must
// tell the two apart also test linha().
QString TFormProdutos_ImportarXML_Entrada_Itens::codigo() const
{
    return linha() ? BufDados.campo(S("CPROD_INT")).asString().trimmed() : QString();
}

// With no current row this gives 0, which Consultar takes as no particular row to return to.
int TFormProdutos_ImportarXML_Entrada_Itens::idItem() const
{
    return linha() ? BufDados.campo(S("ID")).asInteger() : 0;
}

// Red marks an item whose cost is above its sale price, the same comparison that stops
// AdicionarItensEstoqueExecute. A cost of 10.00 against a sale of 9.99 is red, while equal values
// are not. Ignored items are left out because their price is not checked on booking either.
bool TFormProdutos_ImportarXML_Entrada_Itens::vermelha(int l) const
{
    if (m_qtd <= 0 || l < 0 || l >= BufDados.quantidade())
        return false;
    auto v = [this, l](const char *campo) { return BufDados.valor(l, BufDados.indiceColuna(S(campo))); };
    return v("CPROD_INT").asString().trimmed() != kIgnorado && v("CUSTO").asCurrency() > v("VENDA").asCurrency();
}

void TFormProdutos_ImportarXML_Entrada_Itens::Consultar(int id)
{
    TProduto p;
    m_qtd = p.ListaItensXMLEntrada(BufDados, m_idXmlEntrada);
    m_grade.mostra(BufDados, S("ID"), Valor(id), [this] { ajustaColunas(); });
    LabelReg->setText(TQVBase::Contagem(m_qtd, S("Item"), S("Itens")));
    // The reload can leave the same row number current, in which case currentRowChanged need not
    // fire. The explicit call makes the actions and the label follow the new data.
    DataSourceDadosDataChange();
}

// The automatic linking works on the rows in BufDados, so they are read first. The list is not
// read again here: callers must call Consultar afterwards to show the result, and this first
// reading drops the operator's current row.
void TFormProdutos_ImportarXML_Entrada_Itens::VincularAutomatico()
{
    Consultar(0);
    TImportNF().VinculaItensAutomatico(BufDados, m_cnpjEmissor);
}

void TFormProdutos_ImportarXML_Entrada_Itens::ajustaColunas()
{
    const int w = qMax(m_grade.grade->width() - 40, 0);
    using C = TColunasGrade::Coluna;
    const Qt::Alignment c = Qt::AlignCenter;
    // The six shares add up to 1 of the reduced width. At a grid width of 1040 pixels, Descrição
    // gets 430 and each of the four narrow columns 100.
    m_grade.colunas->setColunas({C{S("CPROD_INT"), S("Código"), int(w * 0.17), c},
                                 C{S("XPROD"), S("Descrição"), int(w * 0.43), Qt::AlignLeft | Qt::AlignVCenter},
                                 C{S("UCOM"), S("Unidade"), int(w * 0.10), c},
                                 C{S("QTD"), S("Quantidade"), int(w * 0.10), c, true, 4, true},
                                 C{S("CUSTO"), S("Custo"), int(w * 0.10), c, true, 2, true},
                                 C{S("VENDA"), S("Venda"), int(w * 0.10), c, true, 2, true}});
    m_grade.colunas->aplica(m_grade.grade);
}

void TFormProdutos_ImportarXML_Entrada_Itens::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    ajustaColunas();
}

// A booked entry allows only the reversal. Before booking, the item's code decides: an empty one
// opens F3 and F6, an ignored one F3 and F7, and a linked one F4 and F7. F5 and F9 act on the
// whole list, so they need no current row.
void TFormProdutos_ImportarXML_Entrada_Itens::DataSourceDadosDataChange()
{
    const bool temLinha = linha();
    const QString cod = codigo();
    const bool vazio = cod.isEmpty(), ignorado = cod == kIgnorado;
    const bool fracionado = temLinha && BufDados.campo(S("FRACIONADO")).asBoolean();
    EstornarEstoque->setEnabled(m_importado);
    AdicionarItensEstoque->setEnabled(!m_importado);
    AjustarPrecoVendaAuto->setEnabled(!m_importado);
    // Actions on a single item need both an entry not yet booked and a current row.
    const bool editavel = !m_importado && temLinha;
    // F1 and F2 exclude each other through FRACIONADO, so an item already split must be restored
    // before it can be split again.
    FracionarItemSelecionado->setEnabled(editavel && !fracionado);
    RestauraQTDOriginal->setEnabled(editavel && fracionado);
    VincularProdutoSelecionado->setEnabled(editavel && (vazio || ignorado));
    IrProdutoVinculado->setEnabled(editavel && !vazio && !ignorado);
    IgnorarItemEstoque->setEnabled(editavel && vazio);
    DesvincularSelecionado->setEnabled(editavel && !vazio);
    LabelProdutoVinculado->setText(S("Produto Vinculado: ")
                                   + (temLinha ? BufDados.campo(S("DESCR")).asString() + S(" - ")
                                                     + BufDados.campo(S("UN")).asString()
                                               : S(" - ")));
}

void TFormProdutos_ImportarXML_Entrada_Itens::DBGridDadosDblClick()
{
    // Only an item with no link, or an ignored one, of an entry not yet booked opens the product
    // list on a double click.
    if (btnVincularProdutoSelecionado->isEnabled())
        VincularProdutoSelecionado->trigger();
}

void TFormProdutos_ImportarXML_Entrada_Itens::FracionarItemSelecionadoExecute()
{
    if (!linha())
        return;
    const int id = idItem();
    // The input starts at 1. Cancelling leaves the item untouched, and so do the two refusals
    // below.
    Currency fator(1);
    if (!TQVInput(this).PedeValor(S("Fracionamento de Embalagem"), S("Digite a quantidade da Embalagem"), 4, fator))
        return;
    // A default Currency is zero. Only zero and negative values are refused, so 0.5 goes through
    // as a factor.
    if (fator == Currency()) {
        TQVBase::Aviso(S("A quantidade não pode ser Zero!"));
        return;
    }
    if (fator < Currency()) {
        TQVBase::Aviso(S("A quantidade não pode ser negativa!"));
        return;
    }
    TProduto().FracionaItemXML(id, fator);
    Consultar(id);
}

void TFormProdutos_ImportarXML_Entrada_Itens::RestauraQTDOriginalExecute()
{
    if (!linha())
        return;
    const int id = idItem();
    TProduto().DesfazFracionamentoXML(id);
    Consultar(id);
}

// Opens the product list in link mode with the item's XML data in ItemXML. The operator's choice
// comes back in the CPROD field of that same structure.
void TFormProdutos_ImportarXML_Entrada_Itens::VincularProdutoSelecionadoExecute()
{
    if (!linha())
        return;
    const int id = idItem();
    auto c = [this](const char *campo) { return BufDados.campo(S(campo)); };
    auto lista = std::make_unique<TFormProdutos>(this);
    lista->setDono(this);
    lista->setVinculo(true);
    // This reference points into the list window and is valid only until lista is reset.
    TItemXML &i = lista->ItemXML;
    // The supplier comes from the value the caller set for the whole entry, while the fields below
    // are read from the current item.
    i.ID_FORNECEDOR = m_idFornecedor;
    i.CBARRA = c("CBARRA").asString();
    i.CBARRATRIB = c("CBARRATRIB").asString();
    i.CEAN = c("CEAN").asString();
    i.CEANTRIB = c("CEANTRIB").asString();
    i.XPROD = c("XPROD").asString();
    i.NCM = c("NCM").asString();
    i.INFADPROD = c("INFADPROD").asString();
    i.CEST = c("CEST").asString();
    i.UCOM = c("UCOM").asString();
    i.UTRIB = c("UTRIB").asString();
    i.CBENEF = c("CBENEF").asString();
    i.CFOP = c("CFOP").asString();
    i.ICMS_CST = c("ICMS_CST").asInteger();
    i.ICMS_PORCENT = c("ICMS_PORCENT").asCurrency();
    i.IPI_CST = c("IPI_CST").asInteger();
    i.IPI_PORCENT = c("IPI_PORCENT").asCurrency();
    i.PIS_CST = c("PIS_CST").asInteger();
    i.PIS_PORCENT = c("PIS_PORCENT").asCurrency();
    i.COFINS_CST = c("COFINS_CST").asInteger();
    i.COFINS_PORCENT = c("COFINS_PORCENT").asCurrency();
    i.ADREMICMSRET = c("ADREMICMSRET").asCurrency();
    i.ICMS_PRED = c("ICMS_PRED").asCurrency();
    i.CPRODANP = c("CPRODANP").asInteger();
    i.DESCANP = c("DESCANP").asString();
    i.PGLP = c("PGLP").asCurrency();
    i.PGNN = c("PGNN").asCurrency();
    i.PGNI = c("PGNI").asCurrency();
    i.VPART = c("VPART").asCurrency();
    i.CODIF = c("CODIF").asString();
    i.QTEMP = c("QTEMP").asCurrency();
    i.QBCPROD = c("QBCPROD").asCurrency();
    i.VALIQPROD = c("VALIQPROD").asCurrency();
    i.VCIDE = c("VCIDE").asCurrency();
    i.UFCONS = c("UFCONS").asString();
    i.CUSTO = c("CUSTO").asCurrency();
    lista->exec();
    // The code is copied out before the window is destroyed, because ItemXML goes with it. An
    // empty code means nothing was chosen, and the item keeps its state.
    const QString escolhido = lista->ItemXML.CPROD.trimmed();
    lista.reset();
    if (escolhido.isEmpty())
        return;
    TProduto().VinculaItemXML(id, escolhido);
    // other items of the same supplier code or description take the new link too
    VincularAutomatico();
    // VincularAutomatico has just listed with no row to keep, so this reload shows the new links
    // and returns to the item the operator was on.
    Consultar(id);
}

void TFormProdutos_ImportarXML_Entrada_Itens::IrProdutoVinculadoExecute()
{
    if (!linha())
        return;
    const int id = idItem();
    // The item stores the product's code, while the edit screen takes its id, so the code is
    // looked up first.
    const int idProduto = TProduto().IDPorCodigo(codigo());
    auto tela = std::make_unique<TFormProdutos2>(this);
    tela->setDono(this);
    tela->setAcao(acEditar);
    tela->setID_Produto(idProduto);
    tela->exec();
    tela.reset();
    // The edit may have changed the description, unit or sale price shown here, so the items are
    // read again.
    Consultar(id);
}

// Checks each item before anything is booked and stops at the first one that fails, so an entry
// with a bad item reaches LancaEstoqueXML with none of its items.
void TFormProdutos_ImportarXML_Entrada_Itens::AdicionarItensEstoqueExecute()
{
    AdicionarItensEstoque->setEnabled(false);
    // The loop below moves the dataset's current row, so the grid takes no input meanwhile. The
    // guard enables it again on each way out, including an exception.
    m_grade.grade->setEnabled(false);
    struct Reabilita {
        QWidget *grade;
        ~Reabilita() { grade->setEnabled(true); }
    } reabilita{m_grade.grade};

    for (BufDados.primeiro(); !BufDados.eof(); BufDados.proximo()) {
        const QString cod = BufDados.campo(S("CPROD_INT")).asString().trimmed();
        const QString item = BufDados.campo(S("XPROD")).asString();
        if (cod.isEmpty()) {
            TQVBase::Aviso(S("Todos os produtos devem estar vinculados ou marcados como ignorados!"));
            // Reloading with this id makes the failing item current. It also opens F5 again
            // through DataSourceDadosDataChange, as the entry is still not booked.
            Consultar(BufDados.campo(S("ID")).asInteger());
            return;
        }
        // An ignored item needs neither an existing product nor a valid price.
        if (cod == kIgnorado)
            continue;
        // a link to a code that no product has (deleted since) would book nothing
        if (BufDados.campo(S("DESCR")).ehNulo() && BufDados.campo(S("VENDA")).ehNulo()) {
            TQVBase::Aviso(S("O item \"") + item + S("\" está vinculado ao código ") + cod
                           + S(", que não existe no cadastro de produtos!"));
            Consultar(BufDados.campo(S("ID")).asInteger());
            return;
        }
        const Currency custo = BufDados.campo(S("CUSTO")).asCurrency();
        // A cost equal to the sale passes. With a cost of 12.00 and a sale of 10.00 the operator
        // is offered a new sale price from the configured margin, which is 0 when there is no
        // Config.
        if (custo > BufDados.campo(S("VENDA")).asCurrency()) {
            const int id = BufDados.campo(S("ID")).asInteger();
            const Currency margem = Config ? Config->MargemLucro() : Currency();
            TQVBase::Aviso(S("O custo não pode ser maior que a venda!"));
            if (TQVBase::Confirma(S("Deseja corrigir o valor da venda com um lucro de ") + TProduto::TextoMoeda(margem)
                                  + S("% sobre o custo?")))
                TProduto().AtualizaCustoVenda(cod, custo, margem);
            else
                TQVBase::Aviso(S("Nada foi lançado no estoque: corrija o valor de venda do produto ") + cod
                               + S(" (item \"") + item + S("\") e lance a entrada de novo."));
            Consultar(id);
            // Even after a corrected price the booking does not go on. The operator starts F5
            // again, and all items are checked from the first.
            return;
        }
    }
    // Reached only when no item failed. The result becomes the booked state, and closing the
    // dialog hands control back to the entries list, which reloads.
    setImportado(TProduto().LancaEstoqueXML(BufDados, m_idXmlEntrada));
    accept();
}

void TFormProdutos_ImportarXML_Entrada_Itens::IgnorarItemEstoqueExecute()
{
    if (!linha())
        return;
    const int id = idItem();
    TProduto().IgnoraItemXML(id);
    Consultar(id);
}

void TFormProdutos_ImportarXML_Entrada_Itens::DesvincularSelecionadoExecute()
{
    if (!linha())
        return;
    const int id = idItem();
    TProduto().DesvinculaItemXML(id);
    Consultar(id);
}

void TFormProdutos_ImportarXML_Entrada_Itens::EstornarEstoqueExecute()
{
    // false: the entry was not booked (another terminal reversed it): not booked either way
    TProduto().EstornaEstoqueXML(BufDados, m_idXmlEntrada);
    // Opens the editing actions again and closes the reversal. The reload that follows starts
    // without a particular row, since the whole entry changed and not one item.
    setImportado(false);
    Consultar(0);
}

void TFormProdutos_ImportarXML_Entrada_Itens::AjustarPrecoVendaAutoExecute()
{
    const int id = idItem();
    // The configured margin is only the proposed value. The one typed is what the question shows
    // and the update uses.
    Currency margem = Config ? Config->MargemLucro() : Currency();
    if (!TQVInput(this).PedeValor(S("Margem de Lucro"), S("Digite a Margem de Lucro!"), 2, margem))
        return;
    if (!TQVBase::Confirma(S("Deseja corrigir o valor de venda de todos os items listados com um lucro de ")
                           + TProduto::TextoMoeda(margem) + S("% sobre o custo?")))
        return;
    AjustarPrecoVendaAuto->setEnabled(false);
    // Enabling the action again without a test is correct because it can only be started while the
    // entry is not booked. The destructor runs after the reload, so it has the last word on the
    // state.
    struct Reabilita {
        QAction *acao;
        ~Reabilita() { acao->setEnabled(true); }
    } reabilita{AjustarPrecoVendaAuto};
    const bool feito = TProduto().AtualizaCustoVendaXML(BufDados, margem);
    // After an update the list starts again without a particular row. When nothing was done, the
    // operator stays on the item that was current.
    Consultar(feito ? 0 : id);
}
