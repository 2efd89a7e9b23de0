/*
 * Runs the screen of one table: codes typed or scanned add items, keys change, remove or print
 * them, and billing hands the marked ones to the register. ID_Mesa has to be set before the form
 * is activated, since FormActivate does the first load. Edits are stored through TMesas and
 * followed by AtualizaItens, which refills BufDados and ends in recalculaSelecao, where the
 * selected total and the print and bill actions are updated. The grid selection and the commands
 * share the current position of BufDados, so loops that walk it to read or mark items put it back.
 */
#include "pos/UnitMesaItens.h"

#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "masterdata/libProdutos.h"
#include "app/KitTela.h"
#include "pos/VendaEmAndamento.h"
#include "database/QVDB.h"
#include "database/SomaConsulta.h"
#include "masterdata/LimitesTexto.h"
#include "pos/FormatoRecibo.h"
#include "pos/libMesas.h"
#include "platform/core/Literais.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Vendas;

namespace {
using ::Literais::S;
} // namespace

// Creates a command as a window-wide shortcut and, when botao is true, a button that triggers the
// same action. Disabling the action therefore blocks both key and click. The buttons are laid out
// in the order of the calls.
QAction *TFormMesaItens::acao(const char *nome, const char *texto, const QKeySequence &tecla,
                              void (TFormMesaItens::*f)(), bool botao)
{
    auto *a = new QAction(S(texto), this);
    a->setObjectName(S(nome));
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, [this, f] { Protegido([this, f] { (this->*f)(); }); });
    if (botao) {
        auto *b = new QPushButton(S(texto), this);
        b->setObjectName(S("btn") + S(nome));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        // A QPushButton does not follow an action it merely triggers, so the enabled state is
        // copied whenever the action changes.
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        m_botoes << b;
    }
    return a;
}

TFormMesaItens::TFormMesaItens(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormMesaItens"));
    setWindowTitle(S("Itens das Mesas"));
    resize(900, 560);
    const GradeDados g = GradeDados::cria(this, S("DBGridDados"), BufDados);
    DBGridDados = g.grade;
    m_modelo = g.modelo;
    m_colunas = g.colunas;
    DBGridDados->setFocusPolicy(Qt::ClickFocus);
    EditCBarras = new QLineEdit(this);
    EditCBarras->setObjectName(S("EditCBarras"));
    EditCBarras->installEventFilter(this);
    auto label = [this](const char *nome, const char *texto) {
        auto *l = new QLabel(S(texto), this);
        l->setObjectName(S(nome));
        return l;
    };
    LabelQTD = label("LabelQTD", "1,0000");
    LabelNumeroMesa = label("LabelNumeroMesa", "Mesa: ");
    LabelCaixaOcupado = label("LabelCaixaOcupado", "Caixa Ocupado!");
    LabelCaixaOcupado->setStyleSheet(S("color: red"));
    LabelCaixaOcupado->setVisible(false);
    LabelQTDItens = label("LabelQTDItens", "0 itens");
    LabelTotalMesa = label("LabelTotalMesa", "R$ 0.00");
    LabelTotalSelecionado = label("LabelTotalSelecionado", "R$ 0,00");

    using T = TFormMesaItens;
    // The single-letter shortcuts work with the cursor in the code box only because eventFilter
    // keeps letters away from it. Pizza gets no button and is reached by P.
    ExcluirItem = acao("ExcluirItem", "F3 - Excluir Item", QKeySequence(Qt::Key_F3), &T::ExcluirItemExecute, true);
    Imprimir = acao("Imprimir", "F7 - Imprimir", QKeySequence(Qt::Key_F7), &T::ImprimirExecute, true);
    Descricao = acao("Descricao", "D - Descrição", QKeySequence(Qt::Key_D), &T::DescricaoExecute, true);
    Quantidade = acao("Quantidade", "Q - Quantidade", QKeySequence(Qt::Key_Q), &T::QuantidadeExecute, true);
    ValorUn = acao("ValorUn", "U - Valor Unitário", QKeySequence(Qt::Key_U), &T::ValorUnExecute, true);
    Faturar = acao("Faturar", "F - Faturar", QKeySequence(Qt::Key_F), &T::FaturarExecute, true);
    Selecionar = acao("Selecionar", "S - Selecionar Todos", QKeySequence(Qt::Key_S), &T::SelecionarExecute, true);
    Pizza = acao("Pizza", "Pizza", QKeySequence(Qt::Key_P), &T::PizzaExecute, false);

    auto *topo = new QHBoxLayout;
    topo->addWidget(LabelNumeroMesa);
    topo->addWidget(LabelCaixaOcupado);
    topo->addStretch();
    topo->addWidget(new QLabel(S("Qtd:"), this));
    topo->addWidget(LabelQTD);
    topo->addWidget(new QLabel(S("Código:"), this));
    topo->addWidget(EditCBarras);
    auto *totais = new QHBoxLayout;
    totais->addWidget(LabelQTDItens);
    totais->addStretch();
    totais->addWidget(new QLabel(S("Selecionado:"), this));
    totais->addWidget(LabelTotalSelecionado);
    totais->addWidget(new QLabel(S("Total:"), this));
    totais->addWidget(LabelTotalMesa);
    auto *botoes = new QHBoxLayout;
    for (QWidget *b : m_botoes)
        botoes->addWidget(b);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(topo);
    raiz->addWidget(DBGridDados, 1);
    raiz->addLayout(totais);
    raiz->addLayout(botoes);
    AplicaPadroes();
    TQVPadrao::setMaiusculas(EditCBarras, false);
    // Only a click in the SELECIONADO column marks the item. The model's column number is compared
    // with the dataset's field index, so both must keep the same order.
    connect(DBGridDados, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid() && i.column() == BufDados.indiceColuna(S("SELECIONADO")))
            Protegido([this, i] { AlternaSelecao(i.row()); });
    });
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { FormActivate(); }); });
}

TFormMesaItens::~TFormMesaItens()
{
    // Detached while BufDados still exists: as a member it is destroyed before the child widgets
    // are.
    DBGridDados->setModel(nullptr);
    m_modelo->setDados(nullptr);
}

void TFormMesaItens::FormActivate()
{
    LabelNumeroMesa->setText(S("Mesa: ") + QStringLiteral("%1").arg(ID_Mesa, 2, 10, QLatin1Char('0')));
    LabelCaixaOcupado->setVisible(BufCaixa && BufCaixa->QuantidadeItens() > 0);
    AtualizaItens(0);
}

void TFormMesaItens::AtualizaItens(int idManter)
{
    TMesas m;
    m_modelo->setDados(nullptr);
    m_qtdItens = m.ListaItens(BufDados, ID_Mesa);
    m_modelo->setDados(&BufDados);
    using C = TColunasGrade::Coluna;
    const Qt::Alignment centro = Qt::AlignCenter;
    // The percentages below add up to 100 of the grid less 37 pixels. A grid 837 wide gives w =
    // 800 and columns of 24, 96, 408, 96, 80 and 96; pixels lost to integer division stay unused.
    const int w = qMax(0, DBGridDados->width() - 37);
    m_colunas->setColunas({C{S("ID"), S("ID"), 0, centro, false}, C{S("SELECIONADO"), S("X"), w * 3 / 100, centro},
                           C{S("ID_PRODUTO"), S("ID_PRODUTO"), 0, centro, false},
                           C{S("CPROD"), S("Código"), w * 12 / 100, centro},
                           C{S("DESCR"), S("Descrição"), w * 51 / 100, centro}, C{S("QTD"), S("Qtd"), w * 12 / 100, centro, true, 4, true},
                           C{S("VALOR"), S("Valor Un"), w * 10 / 100, centro, true, 2, true},
                           C{S("TOTAL"), S("Total"), w * 12 / 100, centro, true, 2, true}});
    m_colunas->aplica(DBGridDados);
    int linha = 0;
    if (idManter && BufDados.localiza(S("ID"), idManter))
        linha = BufDados.posicao();
    BufDados.setPosicao(linha);
    if (m_qtdItens > 0)
        DBGridDados->selectRow(linha);
    for (QAction *a : {ExcluirItem, Quantidade, ValorUn, Descricao, Selecionar})
        a->setEnabled(m_qtdItens > 0);
    LabelQTDItens->setText(TQVBase::Contagem(m_qtdItens, S("item"), S("itens")));
    LabelTotalMesa->setText(S("R$ ") + TQVBase::FormataValor(m.TotalMesa(), 2, false));
    EditCBarras->setFocus();
    recalculaSelecao();
}

void TFormMesaItens::recalculaSelecao()
{
    // The selection is worth its line totals (quantity times unit value).
    const int pos = BufDados.posicao();
    Currency total;
    int selecionados = 0;
    for (BufDados.primeiro(); !BufDados.eof(); BufDados.proximo())
        if (BufDados.campo(S("SELECIONADO")).asBoolean()) {
            total += BufDados.campo(S("TOTAL")).asCurrency();
            ++selecionados;
        }
    // The loop leaves the dataset at its end; without this the next command would find eof and do
    // nothing.
    BufDados.setPosicao(pos);
    m_totalSelecionado = total;
    Imprimir->setEnabled(selecionados > 0);
    // The register must be present and empty. FaturarExecute relies on this test for BufCaixa not
    // being null.
    Faturar->setEnabled(selecionados > 0 && BufCaixa && BufCaixa->QuantidadeItens() == 0);
    LabelTotalSelecionado->setText(S("R$ ") + dinheiro(total));
}

void TFormMesaItens::AlternaSelecao(int linha)
{
    if (linha < 0 || linha >= BufDados.quantidade())
        return;
    BufDados.setPosicao(linha);
    BufDados.setCampo(S("SELECIONADO"), !BufDados.campo(S("SELECIONADO")).asBoolean());
    m_modelo->atualiza();
    DBGridDados->selectRow(linha);
    recalculaSelecao();
}

void TFormMesaItens::SelecionarExecute()
{
    const int pos = BufDados.posicao();
    for (BufDados.primeiro(); !BufDados.eof(); BufDados.proximo())
        BufDados.setCampo(S("SELECIONADO"), true);
    BufDados.setPosicao(pos);
    m_modelo->atualiza();
    DBGridDados->selectRow(pos);
    recalculaSelecao();
}

// Turns the text of the code box into the quantity of the next item: 3, asterisk, then a code adds
// three of it. Blank or unreadable text counts as 1. A quantity of 600 is kept after one warning;
// 8000 brings both warnings and goes back to 1, while exactly 7000 is still accepted.
void TFormMesaItens::VezesExecute()
{
    bool ok = false;
    Currency qtd = Currency::parse(EditCBarras->text(), &ok);
    if (!ok || EditCBarras->text().trimmed().isEmpty())
        qtd = Currency(1);
    if (qtd > Currency(500))
        TQVBase::Aviso(S("Atenção!\rQuantidade acima de 500 selecionada!"));
    if (qtd > Currency(7000)) {
        TQVBase::Aviso(S("Por motivo de segurança, não é permitido inserir quandidade acima de 7.000 (sete mil)!"));
        qtd = Currency(1);
    }
    // The label itself holds the pending quantity: InsereItemExecute parses its text back, so the
    // format must stay readable to Currency::parse.
    LabelQTD->setText(TQVBase::FormataValor(qtd, 4, false));
    EditCBarras->clear();
}

// Returns the CPROD chosen in the search, or an empty string when the result carries none. A null
// Config counts as not being in network mode.
QString TFormMesaItens::escolheProduto(const QString &texto)
{
    QVariantMap r;
    if (!(Config && Config->ModoRede()))
        TRegistroFormularios::abre(S("TFormProdutos"), this, {{S("Busca"), true}, {S("Texto"), texto}}, r);
    else
        TRegistroFormularios::abre(S("TFormBuscaProdutos"), this, {{S("Texto"), texto}}, r);
    return r.value(S("CPROD")).toString();
}

// Tries up to three times to add the code in the box. A refused or repeated code leads to a
// product search, whose answer goes into the box for the next pass; an empty answer ends the
// command. For example, a repeated bar code opens the search, the second pass skips the repetition
// check because m_escolhendo is set, and InsereItem receives the chosen code.
void TFormMesaItens::InsereItemExecute()
{
    for (int tentativas = 0; tentativas < 3; ++tentativas) {
        const QString codigo = EditCBarras->text();
        const Currency qtd = Currency::parse(LabelQTD->text());
        if (codigo.trimmed().isEmpty())
            m_escolhendo = true;
        if (!m_escolhendo && TProduto().CodigoBarrasRepetido(codigo)) {
            m_escolhendo = true;
            const QString escolhido = escolheProduto(codigo);
            EditCBarras->setText(escolhido);
            if (escolhido.isEmpty()) {
                m_escolhendo = false; // none chosen: the next scan of the code asks again
                return;
            }
            continue;
        }
        TMesas m;
        if (m.InsereItem(ID_Mesa, codigo, qtd)) {
            m_escolhendo = false;
            EditCBarras->clear();
            // The quantity holds for one item, so it returns to 1 after a successful insertion; a
            // refused code leaves it as it was for the next pass.
            LabelQTD->setText(S("1,0000"));
            AtualizaItens(m.ID_Item());
            return;
        }
        const QString escolhido = escolheProduto(QString());
        EditCBarras->setText(escolhido);
        if (escolhido.isEmpty())
            return;
    }
}

void TFormMesaItens::PizzaExecute()
{
    QVariantMap r;
    TRegistroFormularios::abre(S("TFormPizza"), this, {}, r);
    // Only an OK from the form stores the pizza, but the list is reloaded either way and goes to
    // its first row.
    if (r.value(S("OK")).toBool())
        TMesas().InserePizza(ID_Mesa, r.value(S("Descr")).toString(), Currency::parseC(r.value(S("Valor")).toString()));
    AtualizaItens(0);
}

void TFormMesaItens::QuantidadeExecute()
{
    if (BufDados.eof())
        return;
    // The ID is taken before the input opens, and the reload uses it to keep the same row selected
    // after a change or a cancel. ValorUnExecute and DescricaoExecute work the same way.
    const int id = BufDados.campo(S("ID")).asInteger();
    Currency qtd = BufDados.campo(S("QTD")).asCurrency();
    if (TQVInput(this).PedeValor(S("Quantidade do Item"), S("Digite a quantidade do item!"), 4, qtd))
        TMesas().AlteraQTD(id, qtd);
    AtualizaItens(id);
}

void TFormMesaItens::ValorUnExecute()
{
    if (BufDados.eof())
        return;
    const int id = BufDados.campo(S("ID")).asInteger();
    Currency valor = BufDados.campo(S("VALOR")).asCurrency();
    if (TQVInput(this).PedeValor(S("Valor Unitário do Item"), S("Digite o valor unitário do item!"), 2, valor))
        TMesas().AlteraValor(id, valor);
    AtualizaItens(id);
}

void TFormMesaItens::DescricaoExecute()
{
    if (BufDados.eof())
        return;
    const int id = BufDados.campo(S("ID")).asInteger();
    QString texto = BufDados.campo(S("DESCR")).asString();
    // The input is given the size of the DESCR column as its limit, so that the text fits when
    // stored.
    if (TQVInput(this).PedeTexto(S("Descrição do Item"), S("Digite a descrição do item!"), false, texto,
                                 KitTela::TamanhoColuna(S("MESAS_ITENS"), "DESCR")))
        TMesas().AlteraDescricao(id, texto);
    AtualizaItens(id);
}

void TFormMesaItens::ExcluirItemExecute()
{
    if (BufDados.eof() || !TQVBase::Confirma(S("Deseja excluir o item selecionado?")))
        return;
    TMesas().ExcluiItem(BufDados.campo(S("ID")).asInteger(), ID_Mesa, BufDados.campo(S("CPROD")).asString());
    // BufDados still holds the deleted row here, so stepping back picks the item above: deleting
    // row 3 keeps row 2. Deleting row 0 keeps its own ID, which the reload no longer finds, and
    // the first row is selected.
    BufDados.setPosicao(qMax(0, BufDados.posicao() - 1));
    const int manter = BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger();
    AtualizaItens(manter);
}

// Builds the lines to print, formatting tags included, from the marked rows. Each marked row gives
// four lines of text: code, description, unit value by quantity, and line total. The time is a
// parameter, so the method does not read the clock itself.
QStringList TFormMesaItens::LinhasSelecionados(const QDateTime &agora)
{
    QStringList l{S("</ce><e>MESA ") + QString::number(ID_Mesa) + S("</e>"), S("</ae></linha_dupla>")};
    const int pos = BufDados.posicao();
    const int n = BufDados.quantidade();
    for (int i = 0; i < n; ++i) {
        BufDados.setPosicao(i);
        if (BufDados.campo(S("SELECIONADO")).asBoolean()) {
            l << S("Código: ") + BufDados.campo(S("CPROD")).asString() << BufDados.campo(S("DESCR")).asString()
              << dinheiro(BufDados.campo(S("VALOR")).asCurrency()) + S(" Vun x ")
                     + quantidade(BufDados.campo(S("QTD")).asCurrency()) + S(" Qtd")
              << S("Total Item: R$ ") + dinheiro(BufDados.campo(S("TOTAL")).asCurrency());
        }
        if (i < n - 1)
            l << S("</linha_simples>");
    }
    BufDados.setPosicao(pos);
    l << S("</linha_dupla>")
      << S("</ad>") + Datas::formata(agora.date()) + u' ' + hora(agora.time());
    return l;
}

void TFormMesaItens::ImprimirExecute() { imprime(LinhasSelecionados(QDateTime::currentDateTime())); }

// Moves the marked items in an order that can be undone: first into the register, then billed on
// the table. A refusal by the register stops before the table is touched.
void TFormMesaItens::FaturarExecute()
{
    // The register may have received items since the last calculation, so the condition is worked
    // out afresh before it is tested.
    recalculaSelecao();
    if (!Faturar->isEnabled())
        return;
    if (!TQVBase::Confirma(S("Deseja retirar os itens selecionados da mesa e manda-los para o caixa?")))
        return;
    QList<IVendaEmAndamento::Item> itens;
    QList<int> ids;
    const int pos = BufDados.posicao();
    for (BufDados.primeiro(); !BufDados.eof(); BufDados.proximo())
        if (BufDados.campo(S("SELECIONADO")).asBoolean()) {
            IVendaEmAndamento::Item i;
            i.idProduto = BufDados.campo(S("ID_PRODUTO")).asInteger();
            i.codigo = BufDados.campo(S("CPROD")).asString();
            i.xprod = BufDados.campo(S("DESCR")).asString();
            i.qtd = BufDados.campo(S("QTD")).asCurrency();
            i.valor = BufDados.campo(S("VALOR")).asCurrency();
            i.total = BufDados.campo(S("TOTAL")).asCurrency();
            itens << i;
            ids << BufDados.campo(S("ID")).asInteger();
        }
    BufDados.setPosicao(pos);
    if (itens.isEmpty())
        return;
    if (!BufCaixa->AcrescentaItens(itens)) {
        TQVBase::Aviso(S("Erro ao salvar itens no caixa!"));
        return;
    }
    // Removal counts from the end of the register's list, so nothing else may be appended between
    // the two steps: three items sent means the last three are taken out. The error is then passed
    // on and the dialog stays open.
    try {
        TMesas().FaturaItens(ids);
    } catch (...) {
        // the table keeps its items: the register must not keep them as well
        BufCaixa->RetiraUltimosItens(int(itens.size()));
        throw;
    }
    m_faturado = true;
    accept();
}

bool TFormMesaItens::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == EditCBarras && ev->type() == QEvent::ShortcutOverride) {
        // letters are the screen's keys (D, Q, U, F, S, P), not text for the code box
        auto *k = static_cast<QKeyEvent *>(ev);
        const QChar c = k->text().isEmpty() ? QChar() : k->text().at(0);
        // QLineEdit accepts this event for printable keys, which would make them text instead of
        // shortcuts. Returning true keeps the event from it, and ignoring the event lets the
        // shortcut run. FiltraTeclaNumero gives a null QChar for a refused character, so digits do
        // not enter this branch.
        if (!c.isNull() && c.isPrint() && TQVBase::FiltraTeclaNumero(c).isNull()) {
            ev->ignore();
            return true;
        }
    }
    if (obj == EditCBarras && ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Protegido([this] { InsereItemExecute(); });
            return true;
        }
        // The asterisk has to be handled before the filter at the end, which would swallow it as a
        // printable character that is not part of a number.
        if (k->key() == Qt::Key_Asterisk) { // keypad or Shift+8
            Protegido([this] { VezesExecute(); });
            return true;
        }
        if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && m_qtdItens > 0) {
            // The arrows move through the items while the code box keeps the focus. With 5 items,
            // Down on row 4 stays on 4 and Up on row 0 stays on 0.
            const int linha = qBound(0, BufDados.posicao() + (k->key() == Qt::Key_Up ? -1 : 1), m_qtdItens - 1);
            BufDados.setPosicao(linha);
            DBGridDados->selectRow(linha);
            EditCBarras->setFocus();
            return true;
        }
        const QChar c = k->text().isEmpty() ? QChar() : k->text().at(0);
        // Backspace and other control keys carry no printable character, so they go on to the box.
        if (!c.isNull() && TQVBase::FiltraTeclaNumero(c).isNull() && c.isPrint())
            return true; // the code box takes digits and comma only
    }
    return TQVPadrao::eventFilter(obj, ev);
}

void TFormMesaItens::keyPressEvent(QKeyEvent *ev)
{
    // a digit typed anywhere starts a code in the code box
    const QChar c = ev->text().isEmpty() ? QChar() : ev->text().at(0);
    // The digit replaces whatever the box held, and the cursor goes after it so that the following
    // digits are appended.
    if (!c.isNull() && c.isPrint() && !TQVBase::FiltraTeclaNumero(c).isNull() && !EditCBarras->hasFocus()) {
        EditCBarras->setFocus();
        EditCBarras->setText(QString(c));
        EditCBarras->setCursorPosition(1);
        return;
    }
    TQVPadrao::keyPressEvent(ev);
}
