/*
 * Runs the register screen: codes typed or scanned become lines of a memory buffer, which the grid
 * shows through a model and a writer object keeps on disk. Shortcuts reach the commands through
 * actions, while eventFilter serves Enter, the asterisk and the arrows in the code box. An edit
 * selects its line, changes the buffer, records an audit row, refreshes through AtualizaTotais and
 * saves. The buffer's current position is shared state: field reads and writes act on the line
 * selected last. Closing hands a copy of the lines to the finishing screen and empties the
 * register once the sale is stored.
 */
#include "pos/UnitCaixa.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "app/libUsuarios.h"
#include "database/QVDB.h"
#include "masterdata/libProdutos.h"
#include "pos/ItensCaixa.h"
#include "pos/UnitCaixaComandos.h"
#include "pos/UnitFinalizaVenda.h"
#include "pos/unitDescAcres.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Field names of the item buffer. Edits, sums, sorting and the grid model find their columns by
// these names, so they must match the columns the buffer is built with and the ones read back from
// the file.
const QString kID = QStringLiteral("ID");
const QString kCodigo = QStringLiteral("CODIGO");
const QString kXProd = QStringLiteral("XPROD");
const QString kQtd = QStringLiteral("QTD");
const QString kValor = QStringLiteral("VALOR");
const QString kDesconto = QStringLiteral("DESCONTO");
const QString kTotal = QStringLiteral("TOTAL");
// The unit surcharge inside VALOR, so that a new surcharge is measured from the
// line's own price (a price changed in the catalogue since, or typed with U, is
// not mistaken for a surcharge). Kept beside the shared fields; a file without it
// (written by the table billing) means no surcharge.
const QString kAcrescimo = QStringLiteral("ACRESCIMO");
// Quantity shown for the next item. InsereItemExecute parses the label's text back, so this must
// stay in a form Currency::parse reads.
const QString kQtdInicial = QStringLiteral("1,0000");

// Without a data module the current directory stands in, so the register still has a place for its
// items file.
QString pastaPrograma()
{
    return DataModulo ? DataModulo->Contexto().pastaPrograma() : QDir::currentPath();
}

// The grid's titles; the buffer's columns keep their field names.
class ModeloItens : public TMemDatasetModelo
{
public:
    using TMemDatasetModelo::TMemDatasetModelo;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        // Titles go by column position, 0 to 7, so their order must follow the buffer's columns. A
        // column beyond them, such as ACRESCIMO, gets the base model's title.
        static const QStringList titulos = {QStringLiteral("ID"), QStringLiteral("ID_PRODUTO"), QStringLiteral("Código"),
                                            QStringLiteral("Descrição"), QStringLiteral("Qtd"), QStringLiteral("V. Un."),
                                            QStringLiteral("Desconto"), QStringLiteral("Total")};
        if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < titulos.size())
            return titulos[secao];
        return TMemDatasetModelo::headerData(secao, orientacao, papel);
    }
    // Quantities with 4 decimals, money with 2, both with thousands separated.
    QVariant data(const QModelIndex &indice, int papel) const override
    {
        if (papel == Qt::DisplayRole && indice.isValid() && dados()) {
            const QString campo = dados()->definicao().value(indice.column()).nome;
            // The decimals are chosen by field name, not by position; -1 leaves the cell to the
            // base model. The typed value is fetched through ValorRole, so 2.5 shows four decimals
            // under QTD and two under VALOR.
            const int casas = campo == kQtd ? 4 : campo == kValor || campo == kDesconto || campo == kTotal ? 2 : -1;
            if (casas >= 0) {
                const QVariant v = TMemDatasetModelo::data(indice, ValorRole);
                if (v.metaType() == QMetaType::fromType<Currency>())
                    return v.value<Currency>().format(casas, true);
            }
        }
        return TMemDatasetModelo::data(indice, papel);
    }
};

// Draws the grid's cells with their texts laid out once (QStaticText) instead of
// at every paint: a line rung on top moves every line below it, so every visible
// cell is painted again at each Enter, and laying its text out again (shaping,
// measuring, eliding) was most of the time the ring-up took on the screen. The
// cell's panel, selection and focus are the style's, as in the standard delegate.
class DelegadoItens : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override
    {
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, indice);
        const QString texto = o.text;
        // The style would draw the text as well if it were left in the option. Emptied, the option
        // yields the panel alone, and the cached layout is painted over it below.
        o.text.clear();
        const QWidget *grade = o.widget;
        QStyle *estilo = grade ? grade->style() : QApplication::style();
        // a plain cell has no panel of its own: the grid's background shows
        if ((o.state & (QStyle::State_Selected | QStyle::State_HasFocus)) || o.backgroundBrush.style() != Qt::NoBrush
            || o.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))
            estilo->drawControl(QStyle::CE_ItemViewItem, &o, p, grade);
        if (texto.isEmpty())
            return;
        // the text's place as the style gives it, less the margin the style leaves
        const int margem = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1;
        const QRect area = estilo->subElementRect(QStyle::SE_ItemViewItemText, &o, grade).adjusted(margem, 0, -margem, 0);
        if (area.width() <= 0)
            return;
        const QStaticText &st = estatico(texto, o, area.width());
        const QSizeF tamanho = st.size();
        qreal x = area.left();
        // QRect::right() is left + width - 1, hence the + 1. With left 10 and width 100 it gives
        // 109, the true edge is 110, and a text 30 wide starts at 80.
        if (o.displayAlignment & Qt::AlignRight)
            x = area.right() + 1 - tamanho.width();
        else if (o.displayAlignment & Qt::AlignHCenter)
            x = area.left() + (area.width() - tamanho.width()) / 2;
        const qreal y = area.top() + (area.height() - tamanho.height()) / 2;
        const QPalette::ColorGroup grupo = !(o.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (o.state & QStyle::State_Active) ? QPalette::Normal
                                                                              : QPalette::Inactive;
        // The view uses the same painter for the next cells, so clip, font and pen must be put
        // back. The clip matters when eliding is off and a text is wider than its cell.
        p->save();
        p->setClipRect(area, Qt::IntersectClip);
        p->setFont(o.font);
        p->setPen(o.palette.color(grupo, (o.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        p->drawStaticText(QPointF(x, y), st);
        p->restore();
    }

private:
    // The text laid out in the cell's font, elided as the cell needs.
    const QStaticText &estatico(const QString &texto, const QStyleOptionViewItem &o, int largura) const
    {
        // The cached layouts hold for one font only, so a new font drops them all; the size limit
        // keeps a long session from growing the cache without end. Clearing comes before the
        // lookups, so the reference returned below stays valid until the next call.
        if (o.font != m_fonte || m_textos.size() > 4000) {
            m_textos.clear();
            m_fonte = o.font;
        }
        const auto prepara = [&o](const QString &t) {
            QStaticText st(t);
            // QStaticText guesses the format by default, and a product description containing
            // something like a tag would be laid out as rich text.
            st.setTextFormat(Qt::PlainText);
            st.prepare(QTransform(), o.font);
            return st;
        };
        // The whole text is looked up first because its width decides whether eliding is needed.
        // Elided copies are kept by width: a text 400 wide in a 330 column is stored under -1 and
        // under the width available there, and resizing the column adds another copy.
        auto it = m_textos.find({texto, -1});
        if (it == m_textos.end())
            it = m_textos.insert({texto, -1}, prepara(texto));
        if (it->size().width() <= largura || o.textElideMode == Qt::ElideNone)
            return *it;
        auto cortado = m_textos.find({texto, largura});
        if (cortado == m_textos.end())
            cortado = m_textos.insert({texto, largura},
                                      prepara(QFontMetrics(o.font).elidedText(texto, o.textElideMode, largura)));
        return *cortado;
    }

    // by text and width (-1: whole)
    mutable QHash<std::pair<QString, int>, QStaticText> m_textos;
    // Font the cached layouts were prepared with. It is mutable, like the cache, because paint is
    // const.
    mutable QFont m_fonte;
};

} // namespace

// The order of these steps matters. Controls must exist before the layout and the actions; the
// buffer must be loaded before the grid, whose model points at it; and FecharVenda must exist
// before any AtualizaTotais, which enables or disables it.
TFormCaixa::TFormCaixa(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormCaixa"));
    setWindowTitle(QStringLiteral("Caixa"));
    resize(900, 600);
    criaControles();
    QVBoxLayout *raiz = montaTela();
    criaAcoes();
    CriaComandos(raiz);
    carregaVenda();
    ligaGrade();
    CriaFechamentoVenda();
    AtualizaEstadoCaixa();
}

// The controls in the order the keyboard walks them.
void TFormCaixa::criaControles()
{
    // Starts from the widget's own font, so only the size and weight change and the family stays
    // the application's.
    auto fonte = [](QWidget *w, int pontos, bool negrito) {
        QFont f = w->font();
        f.setPointSize(pontos);
        f.setBold(negrito);
        w->setFont(f);
    };
    LabelVisor = KitTela::Rotulo(this, QStringLiteral("LabelVisor"), QStringLiteral("Nova Venda"));
    fonte(LabelVisor, 20, true);
    // The display never widens the register: a long description wraps, and what
    // still does not fit is cut at the window's edge.
    LabelVisor->setWordWrap(true);
    LabelVisor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    EditCBarras = KitTela::CaixaTexto(this, QStringLiteral("EditCBarras"));
    fonte(EditCBarras, 16, false);
    // the code box takes digits only: a letter typed there is a command key
    // (T, V, ...), never part of a code
    LigaTecla(EditCBarras, [](QObject *, QChar tecla) { return TQVBase::FiltraTeclaValor(tecla); });
    LabelQTD = KitTela::Rotulo(this, QStringLiteral("LabelQTD"), kQtdInicial);
    LabelQTD->setFont(EditCBarras->font());

    DBGridItens = new QTableView(this);
    DBGridItens->setObjectName(QStringLiteral("DBGridItens"));
    DBGridItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridItens->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid takes no focus, so the code box keeps receiving the scanner's keys. The selection
    // is moved from there by the arrows, through eventFilter and RolaItens.
    DBGridItens->setFocusPolicy(Qt::NoFocus);
    DBGridItens->setItemDelegate(new DelegadoItens(DBGridItens));

    LabelQTDItens = KitTela::Rotulo(this, QStringLiteral("LabelQTDItens"), QStringLiteral("0 itens registrados"));
    LabelTotalVenda = KitTela::Rotulo(this, QStringLiteral("LabelTotalVenda"), QStringLiteral("R$ 0,00"));
    fonte(LabelTotalVenda, 22, true);
    m_ajuda = KitTela::Rotulo(this, QStringLiteral("LabelAjuda"),
                              QStringLiteral("Enter - Inserir | * - Quantidade | F3 - Excluir item | F4 - Limpar venda | "
                                             "Q - Quantidade | U - Valor unitário | D - Descrição"));
}

// Display, code line, items, totals and the key help, one below the other.
QVBoxLayout *TFormCaixa::montaTela()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(LabelVisor);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Código:"), this));
    linha->addWidget(EditCBarras, 1);
    linha->addWidget(new QLabel(QStringLiteral("Qtd:"), this));
    linha->addWidget(LabelQTD);
    raiz->addLayout(linha);
    raiz->addWidget(DBGridItens, 1);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(LabelQTDItens);
    rodape->addStretch(1);
    rodape->addWidget(LabelTotalVenda);
    raiz->addLayout(rodape);
    raiz->addWidget(m_ajuda);
    return raiz;
}

// The item commands of the sale; the other commands come with their buttons.
void TFormCaixa::criaAcoes()
{
    // The actions are kept in members because AtualizaTotais switches them on and off with the
    // number of lines and the operator's rights. The true passed to the two removal commands makes
    // them ask first.
    m_exclui = acao(QStringLiteral("ExcluiItem"), QKeySequence(Qt::Key_F3), [](TFormCaixa *f) { f->ExcluiItemExecute(true); });
    m_limpa = acao(QStringLiteral("LimpaVenda"), QKeySequence(Qt::Key_F4), [](TFormCaixa *f) { f->LimpaVendaExecute(true); });
    m_desconto = acao(QStringLiteral("Desconto"), QKeySequence(Qt::Key_F1), [](TFormCaixa *f) { f->DescontoExecute(); });
    m_acrescimo = acao(QStringLiteral("Acrescimo"), QKeySequence(Qt::Key_F2), [](TFormCaixa *f) { f->AcrescimoExecute(); });
    m_qtd = acao(QStringLiteral("QuantidadeItem"), QKeySequence(Qt::Key_Q), [](TFormCaixa *f) { f->QuantidadeItemExecute(); });
    m_valor = acao(QStringLiteral("ValorUnitario"), QKeySequence(Qt::Key_U), [](TFormCaixa *f) { f->ValorUnitarioExecute(); });
    m_descr = acao(QStringLiteral("DescricaoItem"), QKeySequence(Qt::Key_D), [](TFormCaixa *f) { f->DescricaoItemExecute(); });
}

// The sale in progress of the last run, when there is one; else an empty one.
void TFormCaixa::carregaVenda()
{
    m_arquivo = ItensCaixa::Arquivo(pastaPrograma());
    m_gravador = std::make_unique<ItensCaixa::Gravador>(m_arquivo);
    bool carregou = false;
    if (QFile::exists(m_arquivo)) {
        QString erro;
        carregou = m_gravador->Le(m_buf, &erro);
        if (!carregou)
            TQVBase::Aviso(QStringLiteral("Não foi possível ler os itens do caixa (") + erro
                           + QStringLiteral("); o arquivo foi mantido e a venda começa vazia."));
    }
    if (!carregou)
        CriaBufCaixa();
    // Added after loading, so a new buffer and a file stored without the column end up with the
    // same fields. Later code reads and hides this column by name and relies on its being there.
    if (m_buf.indiceColuna(kAcrescimo) < 0)
        m_buf.adicionaColuna(kAcrescimo, Valor::Tipo::Moeda, 4);
    // Newest line first. AtualizaTotais repeats this order and takes row 0 as the line to show on
    // the display.
    m_buf.ordena(kID, false);
}

// The grid over the sale's lines: the keys and the surcharge hidden.
void TFormCaixa::ligaGrade()
{
    // The model holds a pointer to the buffer, not a copy. After the buffer changes the grid is
    // stale until AtualizaGrade runs.
    m_modelo = new ModeloItens(&m_buf, this);
    // a line rung, removed or changed reaches the grid as that line alone
    m_modelo->setChave(kID);
    DBGridItens->setModel(m_modelo);
    DBGridItens->setColumnHidden(0, true);
    DBGridItens->setColumnHidden(1, true);
    // Found by name, since its position depends on which columns were there before it was added.
    DBGridItens->setColumnHidden(m_buf.indiceColuna(kAcrescimo), true);
    DBGridItens->horizontalHeader()->setStretchLastSection(true);
    DBGridItens->setColumnWidth(2, 150);
    DBGridItens->setColumnWidth(3, 330);
}

TFormCaixa::~TFormCaixa()
{
    // the grid's model reads the buffer: it goes before the buffer does
    DBGridItens->setModel(nullptr);
    // As a child of the form the model would be deleted by the QObject base, which runs after the
    // members, m_buf among them, are gone. Deleting it here keeps it from outliving its data.
    delete m_modelo;
}

// Builds a command: a shortcut valid wherever the focus is in the window, running its method
// inside Protegido. The method is a plain function pointer, so the lambdas passed in cannot
// capture and get the form as their argument. Adding the action to the form makes the key work
// even without a button.
QAction *TFormCaixa::acao(const QString &nome, const QKeySequence &tecla, void (*metodo)(TFormCaixa *))
{
    auto *a = new QAction(this);
    a->setObjectName(nome);
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, [this, metodo] { Protegido([&] { metodo(this); }); });
    addAction(a);
    return a;
}

void TFormCaixa::CriaBufCaixa()
{
    m_buf.limpa();
    TProduto::PreparaItensCaixa(m_buf);
}

int TFormCaixa::CopiasInteirasDoArquivo() const
{
    return m_gravador->copiasInteiras();
}

// Writes the whole buffer and tells the cashier when that fails. The lines stay in memory either
// way, so the sale goes on and the next change tries the write again.
bool TFormCaixa::SalvaItens()
{
    QString erro;
    if (m_gravador->Grava(m_buf, &erro))
        return true;
    TQVBase::Aviso(QStringLiteral("Não foi possível gravar os itens do caixa em ") + m_arquivo + QStringLiteral(": ")
                   + erro + QStringLiteral(". O arquivo anterior foi mantido."));
    return false;
}

void TFormCaixa::AtualizaGrade()
{
    m_modelo->atualiza();
}

// Moves the buffer's position and the grid's selection together. A row out of range reaches the
// buffer only and leaves the grid's selection as it was.
void TFormCaixa::SelecionaLinha(int linha)
{
    m_buf.setPosicao(linha);
    if (linha >= 0 && linha < m_buf.quantidade())
        DBGridItens->selectRow(linha);
}

// Brings the buffer to the line selected in the grid, and must succeed before a command reads or
// changes fields. With nothing selected row 0 is taken, so an empty buffer gives false.
bool TFormCaixa::LinhaSelecionada()
{
    const auto sel = DBGridItens->selectionModel() ? DBGridItens->selectionModel()->selectedRows() : QModelIndexList();
    const int linha = sel.isEmpty() ? 0 : sel.first().row();
    if (linha < 0 || linha >= m_buf.quantidade())
        return false;
    m_buf.setPosicao(linha);
    return true;
}

// -1 means no line, which AtualizaTotais reads as nothing to keep selected.
int TFormCaixa::IDSelecionado()
{
    return LinhaSelecionada() ? m_buf.campo(kID).asInteger() : -1;
}

// Gives the operator's rights from a copy kept per user, so the refresh after each scanned item
// does not query them again. A change of user, or -1 stored in usuario, forces a new reading. When
// the reading fails the set stays empty, so the three rights are refused, and -1 makes the next
// refresh try again.
const TFormCaixa::Direitos &TFormCaixa::DireitosOperador()
{
    const int usuario = Config ? Config->ID_Usuario() : 0;
    if (m_direitos.usuario != usuario) {
        QSet<int> temos;
        bool lido = true;
        try {
            temos = TUsuarios().Permissoes(0);
        } catch (const std::exception &) {
            lido = false; // none held; asked again at the next refresh
        }
        m_direitos.desconto = temos.contains(TUsuarios::DESCONTO_CAIXA);
        m_direitos.acrescimo = temos.contains(TUsuarios::ACRESCIMO_CAIXA);
        m_direitos.valor = temos.contains(TUsuarios::ALTERA_VALOR_UNITARIO_CAIXA);
        m_direitos.usuario = lido ? usuario : -1;
    }
    return m_direitos;
}

// The enabling of F1, F2 and U may be as old as the sale: the right is asked again
// before it is used. Without it the keys follow the answers read now.
bool TFormCaixa::DireitoVigente(int local)
{
    if (TUsuarios().TemPermissao(local, 0))
        return true;
    // Forgetting the user makes the AtualizaTotais below read the rights again, so the keys are
    // already disabled when the warning appears. The selected line is kept.
    m_direitos.usuario = -1;
    AtualizaTotais(IDSelecionado());
    TQVBase::Aviso(QStringLiteral("Você não tem permissão para acessar esse recurso!"));
    return false;
}

// Refresh shared by the commands: sorts, updates the grid, recomputes totals and display, enables
// the actions, restores the selection and returns the focus to the code box. The line to keep is
// named by ID because sorting or a removal can change its row; an ID that is negative or gone
// falls back to row 0.
void TFormCaixa::AtualizaTotais(int idManter)
{
    m_buf.ordena(kID, false);
    AtualizaGrade();
    const Direitos &direitos = DireitosOperador();
    const bool desc = direitos.desconto, acres = direitos.acrescimo, valor = direitos.valor;
    // Adds the stored line totals, already rounded to cents by the edits here, so the sum agrees
    // with the lines on screen: three lines of 3.33 give 9.99.
    LabelTotalVenda->setText(QStringLiteral("R$ ") + m_buf.soma(kTotal).format(2, true));
    const int n = m_buf.quantidade();
    LabelQTDItens->setText(TQVBase::Contagem(n, QStringLiteral("item registrado"), QStringLiteral("itens registrados")));
    if (n == 0) {
        LabelVisor->setText(QStringLiteral("Nova Venda"));
    } else {
        // This moves the buffer off the line being kept. SelecionaLinha below puts the position
        // right again, so nothing between them may count on it.
        m_buf.setPosicao(0);
        LabelVisor->setText(m_buf.campo(kXProd).asString());
    }
    m_desconto->setEnabled(n > 0 && desc);
    m_acrescimo->setEnabled(n > 0 && acres);
    m_exclui->setEnabled(n > 0);
    m_limpa->setEnabled(n > 0);
    m_fechaVenda->setEnabled(n > 0);
    m_qtd->setEnabled(n > 0);
    m_descr->setEnabled(n > 0);
    m_valor->setEnabled(n > 0 && valor);
    int linha = 0;
    if (idManter >= 0 && m_buf.localiza(kID, idManter))
        linha = m_buf.posicao();
    if (n > 0)
        SelecionaLinha(linha);
    AplicaEstadoComandos();
    // The first refresh can come before the window is shown, when taking the focus would be
    // premature; showEvent does it then.
    if (m_mostrado && EditCBarras->isEnabled())
        EditCBarras->setFocus();
}

// Opens the product search and leaves the chosen code in the code box, empty when nothing was
// chosen. The flag it sets tells InsereItemExecute that the code comes from the search, so a
// repeated barcode is not asked about twice; the caller must clear it.
void TFormCaixa::AbrePicker(const QString &busca)
{
    m_pickerAberto = true;
    QVariantMap retorno;
    const QString nome = QStringLiteral("TFormBuscaProdutos");
    if (!TRegistroFormularios::abre(nome, this, {{QStringLiteral("Texto"), busca}}, retorno)) {
        TQVBase::Aviso(QStringLiteral("A busca de produtos não está disponível."));
        return;
    }
    EditCBarras->setText(retorno.value(QStringLiteral("CPROD")).toString());
}

void TFormCaixa::InsereItemExecute()
{
    Protegido([&] {
        // Enter counts only while the code box has the focus. Before the window is first shown
        // there is no focus to test, so the check is skipped.
        if (!EditCBarras->hasFocus() && m_mostrado)
            return;
        const QString codigo = EditCBarras->text().trimmed();
        bool ok = false;
        // A label that cannot be read, or holds zero or less, counts as one unit.
        Currency qtd = Currency::parse(LabelQTD->text(), &ok);
        if (!ok || qtd <= Currency())
            qtd = Currency(1);
        TProduto produto;
        if (codigo.isEmpty())
            m_pickerAberto = true;
        // A barcode shared by several products cannot pick one by itself. The search opens on that
        // code, and the method then calls itself with the choice; m_pickerAberto is set by then,
        // so the second pass skips this branch and goes on to insert.
        if (!codigo.isEmpty() && !m_pickerAberto && produto.CodigoBarrasRepetido(codigo)) {
            AbrePicker(codigo);
            if (!EditCBarras->text().trimmed().isEmpty())
                InsereItemExecute();
            else
                m_pickerAberto = false; // none chosen: the next scan of the code asks again
            return;
        }
        // Quantity and code are reset only after the line is in, so a code not found keeps its
        // quantity while the search below is open.
        if (!codigo.isEmpty() && produto.InsereItemCaixa(m_buf, codigo, qtd)) {
            m_pickerAberto = false;
            EditCBarras->clear();
            LabelQTD->setText(kQtdInicial);
            AtualizaTotais();
        } else if (!m_pickerAberto || codigo.isEmpty()) {
            // Reached with an empty box or an unknown code. The choice is inserted right here,
            // without a second pass, using the quantity read before the search opened.
            AbrePicker(QString());
            const QString escolhido = EditCBarras->text().trimmed();
            m_pickerAberto = false;
            if (!escolhido.isEmpty() && produto.InsereItemCaixa(m_buf, escolhido, qtd)) {
                EditCBarras->clear();
                LabelQTD->setText(kQtdInicial);
                AtualizaTotais();
            }
        } else {
            // A code chosen in the search was refused. Only the flag is cleared: opening the
            // search again here would trap the cashier in it.
            m_pickerAberto = false;
        }
    });
    // The returns above leave only the lambda, so this save follows them too.
    SalvaItens();
}

// Turns the number in the code box into the quantity of the next item: 12 and then * shows 12 with
// four decimals and empties the box for the code. Empty, unreadable, zero or negative text gives
// 1, and so does a number over the limit, such as a 13-digit barcode followed by *.
void TFormCaixa::VezesExecute()
{
    bool ok = false;
    Currency q = Currency::parse(EditCBarras->text(), &ok);
    if (!ok || q <= Currency())
        q = Currency(1);
    if (q > Currency::fromInt64(9999999999LL)) {
        TQVBase::Aviso(QStringLiteral("Quantide inválida!"));
        q = Currency(1);
    }
    LabelQTD->setText(q.format(4, true));
    EditCBarras->clear();
}

// Records a change to the sale as an old and a new value; without a data module nothing is
// recorded and the command goes on.
void TFormCaixa::Audita(const QString &identificacao, const QString &campo, const QString &antigo, const QString &novo)
{
    if (DataModulo)
        DataModulo->RegistraAlteracao(identificacao, QStringLiteral("CAIXA"), campo, antigo, novo);
}

void TFormCaixa::ExcluiItemExecute(bool perguntar)
{
    if (m_buf.quantidade() == 0 || !LinhaSelecionada())
        return;
    if (perguntar && !TQVBase::Confirma(QStringLiteral("Deseja excluir o item selecionado?")))
        return;
    // Recorded before the removal, while the current line still holds the fields named here.
    Audita(QStringLiteral("Cod: ") + m_buf.campo(kCodigo).asString() + QStringLiteral(", ")
               + m_buf.campo(kXProd).asString(),
           QStringLiteral("EXCLUSÃO"), QStringLiteral("Valor: ") + m_buf.campo(kTotal).asCurrency().format(2, true),
           QString());
    m_buf.exclui();
    AtualizaTotais();
    SalvaItens();
}

void TFormCaixa::LimpaVendaExecute(bool perguntar)
{
    if (m_buf.quantidade() == 0)
        return;
    if (perguntar && !TQVBase::Confirma(QStringLiteral("Deseja excluir todos os itens do caixa?")))
        return;
    DBGridItens->setEnabled(false);
    // Row 0 is removed each time, so the rows moving up need no index, and each line leaves its
    // own audit row.
    while (m_buf.quantidade() > 0) {
        m_buf.setPosicao(0);
        Audita(QStringLiteral("Cod: ") + m_buf.campo(kCodigo).asString() + QStringLiteral(", ")
                   + m_buf.campo(kXProd).asString(),
               QStringLiteral("EXCLUSÃO"), QStringLiteral("Valor: ") + m_buf.campo(kTotal).asCurrency().format(2, true),
               QString());
        m_buf.exclui();
    }
    DBGridItens->setEnabled(true);
    m_direitos.usuario = -1; // the next sale starts from the rights as they are
    AtualizaQTDVendas();
    AtualizaTotais();
    SalvaItens();
}

void TFormCaixa::QuantidadeItemExecute()
{
    if (!LinhaSelecionada())
        return;
    const int id = m_buf.campo(kID).asInteger();
    const Currency antiga = m_buf.campo(kQtd).asCurrency();
    Currency v = antiga;
    if (!TQVInput(this).PedeValor(QStringLiteral("Quantidade do Item"), QStringLiteral("Digite a quantidade do item!"), 4, v))
        return;
    // Rounded before the test, so the value checked is the value stored.
    v = TQVBase::Arredonda(4, v);
    if (v <= Currency()) {
        TQVBase::Aviso(QStringLiteral("Quantide inválida!"));
        return;
    }
    m_buf.setCampo(kQtd, v);
    // DESCONTO is an amount for the whole line and stays as it was when the quantity changes: at
    // 2.50 with a discount of 1.00, 3 units give 7.50 - 1.00 = 6.50.
    m_buf.setCampo(kTotal, TQVBase::Arredonda(2, m_buf.campo(kValor).asCurrency() * v - m_buf.campo(kDesconto).asCurrency()));
    if (v != antiga)
        Audita(QStringLiteral("Cod: ") + m_buf.campo(kCodigo).asString() + QStringLiteral(", ") + m_buf.campo(kXProd).asString(),
               QStringLiteral("QTD"), antiga.format(4, true), v.format(4, true));
    AtualizaTotais(id);
    SalvaItens();
}

void TFormCaixa::ValorUnitarioExecute()
{
    // The line is checked first, so an empty sale raises no permission warning.
    if (!LinhaSelecionada() || !DireitoVigente(TUsuarios::ALTERA_VALOR_UNITARIO_CAIXA))
        return;
    const int id = m_buf.campo(kID).asInteger();
    const Currency antigo = m_buf.campo(kValor).asCurrency();
    Currency v = antigo;
    if (!TQVInput(this).PedeValor(QStringLiteral("Valor do Item"), QStringLiteral("Digite o valor do item!"), 2, v))
        return;
    v = TQVBase::Arredonda(2, v);
    // refused where it is typed: a line below zero could not be closed later
    if (v.isNegative()) {
        TQVBase::Aviso(QStringLiteral("Valor unitário inválido: o valor do item não pode ser negativo!"));
        return;
    }
    m_buf.setCampo(kValor, v);
    // A typed price becomes the line's own price. At 10.00 plus a surcharge of 2.00, typing 11.00
    // clears the surcharge, and a later 10% gives 12.10, measured from 11.00.
    m_buf.setCampo(kAcrescimo, Currency());
    m_buf.setCampo(kTotal, TQVBase::Arredonda(2, v * m_buf.campo(kQtd).asCurrency() - m_buf.campo(kDesconto).asCurrency()));
    if (v != antigo)
        Audita(QStringLiteral("Cod: ") + m_buf.campo(kCodigo).asString() + QStringLiteral(", ") + m_buf.campo(kXProd).asString(),
               QStringLiteral("VALOR"), antigo.format(2, true), v.format(2, true));
    AtualizaTotais(id);
    SalvaItens();
}

void TFormCaixa::DescricaoItemExecute()
{
    if (!LinhaSelecionada())
        return;
    const int id = m_buf.campo(kID).asInteger();
    const QString antiga = m_buf.campo(kXProd).asString();
    QString t = antiga;
    if (!TQVInput(this).PedeTexto(QStringLiteral("Descrição do Item"), QStringLiteral("Digite a descrição do item!"), false, t,
                                  KitTela::TamanhoColuna(QStringLiteral("VENDA_ITENS"), "DESCR")))
        return;
    // Cut after the upper casing, which can lengthen a text: a single ß becomes SS.
    t = t.toUpper().left(120);
    // A blank answer keeps the old description, since the display and the audit rows identify the
    // item by it.
    if (t.trimmed().isEmpty())
        return;
    m_buf.setCampo(kXProd, t);
    if (t != antiga)
        Audita(QStringLiteral("Cod: ") + m_buf.campo(kCodigo).asString() + QStringLiteral(", ") + t, QStringLiteral("XPROD"),
               antiga, t);
    AtualizaTotais(id);
    SalvaItens();
}

void TFormCaixa::DescontoExecute()
{
    if (DireitoVigente(TUsuarios::DESCONTO_CAIXA))
        AplicaDescAcres(true);
}

void TFormCaixa::AcrescimoExecute()
{
    if (DireitoVigente(TUsuarios::ACRESCIMO_CAIXA))
        AplicaDescAcres(false);
}

void TFormCaixa::AplicaDescAcres(bool desconto)
{
    if (m_buf.quantidade() == 0 || !LinhaSelecionada())
        return;
    const int idSel = m_buf.campo(kID).asInteger();
    const int linhaSel = m_buf.posicao();
    // The register is disabled while the dialog is open, so the dialog, its child, is enabled
    // explicitly. The inner block destroys the dialog before the register is enabled again, which
    // is why its answers are copied out first.
    setEnabled(false);
    TFormDescAcres::TForma forma;
    Currency valor;
    bool aplica;
    {
        TFormDescAcres dlg(this);
        dlg.setOperacao(desconto ? TFormDescAcres::toDesconto : TFormDescAcres::toAcrescimo);
        dlg.setEnabled(true);
        dlg.exec();
        forma = dlg.Forma();
        valor = dlg.Valor();
        aplica = dlg.Aplica();
    }
    setEnabled(true);
    if (!aplica) {
        // Disabling the form took the focus from the code box; the refresh gives it back even
        // though no line changed.
        AtualizaTotais(idSel);
        return;
    }
    QList<int> alvo;
    // A percentage applies to each line of the sale, the other forms to the selected line only.
    if (forma == TFormDescAcres::tfPorcentagem)
        for (int i = 0; i < m_buf.quantidade(); ++i)
            alvo << i;
    else
        alvo << linhaSel;
    for (int linha : alvo) {
        m_buf.setPosicao(linha);
        const Currency qtd = m_buf.campo(kQtd).asCurrency();
        const Currency vUn = m_buf.campo(kValor).asCurrency();
        const QString ident = QStringLiteral("Cod: ") + m_buf.campo(kCodigo).asString() + QStringLiteral(", ")
                              + m_buf.campo(kXProd).asString();
        if (desconto) {
            const Currency antigo = m_buf.campo(kDesconto).asCurrency();
            Currency d, total;
            const Currency bruto = vUn * qtd;
            // The new discount replaces the old one instead of adding to it. For 3 units at 10.00,
            // a unit discount of 1.00 gives 3.00 off and a total of 27.00, 10% gives the same, and
            // 5.00 on the line leaves 25.00.
            switch (forma) {
            case TFormDescAcres::tfUnitario:
                d = valor * qtd;
                total = (vUn - valor) * qtd;
                break;
            case TFormDescAcres::tfPorcentagem:
                d = bruto * valor / Currency(100);
                total = bruto - d;
                break;
            default:
                d = valor;
                total = bruto - d;
                break;
            }
            d = TQVBase::Arredonda(2, d);
            m_buf.setCampo(kDesconto, d);
            m_buf.setCampo(kTotal, TQVBase::Arredonda(2, total));
            Audita(ident, QStringLiteral("DESCONTO"), antigo.format(2, true), d.format(2, true));
        } else {
            // the line's own price before any surcharge
            const Currency antigo = m_buf.campo(kAcrescimo).asCurrency();
            // Taking the former surcharge off first keeps surcharges from piling up: with VALOR
            // 12.00 and ACRESCIMO 2.00 the base is 10.00, and 10% gives 11.00, not 13.20.
            const Currency base = vUn - antigo;
            Currency novoValor, novo;
            switch (forma) {
            case TFormDescAcres::tfUnitario:
                novoValor = base + valor;
                novo = valor;
                break;
            case TFormDescAcres::tfPorcentagem:
                novo = base * valor / Currency(100);
                novoValor = base + novo;
                break;
            default:
                // An amount for the whole line is spread over its units: base 10.00, 4 units and
                // 2.00 give 42 / 4 = 10.50 each. A zero quantity keeps the base price, which
                // avoids dividing by zero.
                novoValor = qtd.isZero() ? base : TQVBase::Divide(base * qtd + valor, qtd, 4);
                novo = valor;
                break;
            }
            // Computed from the price before it is rounded to cents. Base 10.00, 3 units and 1.00
            // give 10.3333 each, and the line comes to 31.00; from the stored 10.33 it would be
            // 30.99.
            const Currency total = novoValor * qtd - m_buf.campo(kDesconto).asCurrency();
            const Currency gravado = TQVBase::Arredonda(2, novoValor);
            m_buf.setCampo(kValor, gravado);
            // Stores what the rounded price really gained, not the amount entered, so VALOR less
            // ACRESCIMO gives the base back exactly: 10.33 - 0.33 = 10.00 in that case.
            m_buf.setCampo(kAcrescimo, gravado - base);
            m_buf.setCampo(kTotal, TQVBase::Arredonda(2, total));
            Audita(ident, QStringLiteral("ACRESCIMO"), antigo.format(2, true), novo.format(2, true));
        }
    }
    AtualizaTotais(idSel);
    SalvaItens();
}

void TFormCaixa::RolaItens(int passo)
{
    const int n = m_buf.quantidade();
    if (n == 0)
        return;
    int linha = LinhaSelecionada() ? m_buf.posicao() : 0;
    // The row is held between the first and the last line, so an arrow at either end leaves the
    // selection there.
    SelecionaLinha(qBound(0, linha + passo, n - 1));
}

bool TFormCaixa::eventFilter(QObject *obj, QEvent *ev)
{
    // Key presses in dialogs opened over the register belong to another window and pass untouched.
    if (ev->type() == QEvent::KeyPress && obj->isWidgetType() && static_cast<QWidget *>(obj)->window() == this) {
        auto *k = static_cast<QKeyEvent *>(ev);
        QWidget *foco = focusWidget();
        if (obj == EditCBarras && foco == EditCBarras) {
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Returning true consumes the key, so Enter does not go on to the dialog's default
                // handling.
                InsereItemExecute();
                return true;
            case Qt::Key_Asterisk:
                // The keypad's "*" and the main keyboard's (Shift+8) alike.
                VezesExecute();
                return true;
            case Qt::Key_Up:
                RolaItens(-1);
                return true;
            case Qt::Key_Down:
                RolaItens(1);
                return true;
            default:
                break;
            }
        } else if (obj == (foco ? foco : this) && foco != EditCBarras && EditCBarras->isEnabled() && !k->text().isEmpty()
                   && !PadraoValorKeyPress(EditCBarras, k->text().at(0)).isNull() && k->text().at(0).isDigit()) {
            // Typing anywhere goes to the code box.
            EditCBarras->setFocus();
            // The key press is consumed here, so its digit is placed by hand. It replaces what the
            // box held, and the cursor goes to the end so the next digits follow it.
            EditCBarras->setText(k->text());
            EditCBarras->setCursorPosition(EditCBarras->text().size());
            return true;
        }
    }
    return TQVPadrao::eventFilter(obj, ev);
}

void TFormCaixa::showEvent(QShowEvent *ev)
{
    TQVPadrao::showEvent(ev);
    // From here on AtualizaTotais may move the focus, and InsereItemExecute requires it in the
    // code box.
    m_mostrado = true;
    EditCBarras->setFocus();
}

void TFormCaixa::done(int resultado)
{
    // A failed save at close keeps the former file (one change behind at most,
    // since every change is saved): the cashier was told, and nothing is lost.
    SalvaItens();
    TQVPadrao::done(resultado);
}

// ---------------------------------------------------------------------------
// Sale finishing

void TFormCaixa::CriaFechamentoVenda()
{
    // Runs after montaTela, because the button is added to the layout set there.
    m_fechaVenda = acao(QStringLiteral("FecharVenda"), QKeySequence(Qt::Key_Space),
                        [](TFormCaixa *f) { f->FecharVendaExecute(); });
    m_fechaVenda->setText(QStringLiteral("Espaço - Fechar Venda"));
    // the button never takes the focus from the code box
    layout()->addWidget(KitTela::BotaoDaAcao(this, QStringLiteral("btnFecharVenda"), m_fechaVenda));
}

void TFormCaixa::FecharVendaExecute()
{
    if (m_buf.quantidade() == 0)
        return;
    // A line below zero (a product stored with a negative price) leaves nothing
    // the finishing screen could take: the cashier is told which and why.
    for (int i = 0; i < m_buf.quantidade(); ++i) {
        // Reads by row and column without moving the buffer's position, so the cashier's selection
        // survives the check.
        const Currency total = m_buf.valor(i, m_buf.indiceColuna(kTotal)).asCurrency();
        if (total < Currency()) {
            TQVBase::Aviso(QStringLiteral("Não é possível fechar a venda: o item \"%1\" está com valor negativo (%2).\r"
                                          "Corrija o preço no cadastro do produto e registre o item de novo.")
                               .arg(m_buf.valor(i, m_buf.indiceColuna(kXProd)).asString(), total.format(2, true)));
            return;
        }
    }
    TFormFinalizaVenda finaliza(this);
    finaliza.setDono(this);
    // The finishing screen works on a copy, so leaving it without storing the sale keeps the
    // register's lines as they were.
    finaliza.BufItensVenda().copiaDe(m_buf);
    // Empties the register as soon as the sale is stored, without waiting for exec to return, so
    // the stored lines do not stay in the items file meanwhile.
    finaliza.setAoGravar([this](int) { EsvaziaVendaFinalizada(); });
    finaliza.exec();
    // (AoGravar has run already; this covers a sale stored without it)
    if (finaliza.VendaFinalizada() && m_buf.quantidade() > 0)
        EsvaziaVendaFinalizada();
    AtualizaTotais();
}

// The items of a stored sale leave the register before anything else happens:
// the buffer is emptied and the file rewritten first, the audit rows come after.
// A file that cannot be rewritten is removed instead; one that cannot be removed
// either is reported, since the next start would offer the stored sale again.
void TFormCaixa::EsvaziaVendaFinalizada()
{
    // The audit texts are gathered while the lines still exist, because the rows are written after
    // the buffer is emptied.
    QList<std::pair<QString, QString>> removidos;
    for (int i = 0; i < m_buf.quantidade(); ++i) {
        m_buf.setPosicao(i);
        removidos.append({QStringLiteral("Cod: ") + m_buf.campo(kCodigo).asString() + QStringLiteral(", ")
                              + m_buf.campo(kXProd).asString(),
                          QStringLiteral("Valor: ") + m_buf.campo(kTotal).asCurrency().format(2, true)});
    }
    m_buf.limpaLinhas();
    // The grid is brought in step at once, since a warning may be shown before the full refresh at
    // the end.
    AtualizaGrade();
    m_direitos.usuario = -1; // the next sale starts from the rights as they are
    QString erro;
    bool limpo = m_gravador->Grava(m_buf, &erro);
    if (!limpo) {
        m_gravador->Esquece();
        // A file that is already absent counts as cleared, since the next start then finds nothing
        // to load.
        limpo = QFile::remove(m_arquivo) || !QFile::exists(m_arquivo);
    }
    if (!limpo)
        TQVBase::Aviso(QStringLiteral("A venda foi gravada, mas não foi possível limpar os itens do caixa em ") + m_arquivo
                       + QStringLiteral(" (") + erro
                       + QStringLiteral("). Apague esse arquivo antes de abrir o caixa de novo, para não repetir a venda."));
    Protegido([&] {
        for (const auto &[identificacao, valor] : removidos)
            Audita(identificacao, QStringLiteral("EXCLUSÃO"), valor, QString());
    });
    AtualizaQTDVendas();
    AtualizaTotais();
}
