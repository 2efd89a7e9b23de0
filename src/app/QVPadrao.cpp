#include "app/QVPadrao.h"

#include "app/EnterConfirma.h"

#include "app/QVBase.h"
#include "database/QVDB.h"
#include "platform/gui/Dialogos.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

std::function<int()> &fonteTamanhoGrids()
{
    static std::function<int()> f;
    return f;
}

std::function<void(const std::exception &)> &tratadorErros()
{
    static std::function<void(const std::exception &)> f;
    return f;
}

const char *const PropMaiusculas = "trovexMaiusculas";

// Keeps an edit's text in upper case, also when the text is set from code.
void maiusculaEdit(QLineEdit *edit)
{
    if (!edit->property(PropMaiusculas).toBool())
        return;
    const QString t = edit->text();
    const QString m = t.toUpper();
    if (t == m)
        return;
    const int pos = edit->cursorPosition();
    edit->setText(m);
    edit->setCursorPosition(qMin(pos, int(m.size())));
}

// The handlers bound to one edit: key filter and exit handler.
class LigacaoEdit : public QObject
{
public:
    explicit LigacaoEdit(QLineEdit *edit)
        : QObject(edit), m_edit(edit)
    {
        edit->installEventFilter(this);
    }

    std::function<QChar(QObject *, QChar)> filtro;
    std::function<void(QObject *)> aoSair;

    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (obj != m_edit)
            return false;
        if (ev->type() == QEvent::KeyPress && filtro) {
            auto *k = static_cast<QKeyEvent *>(ev);
            const QString texto = k->text();
            if (texto.size() != 1)
                return false;
            QChar c = texto.at(0);
            // Tab and the other keys that move or close are no typing: the filter
            // sees only characters (Tab must still leave a number or value box).
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Escape)
                return false;
            // Nor are the shortcuts (Ctrl+A selects, Ctrl+V pastes: what is pasted
            // is judged on leaving and at the save, as what is typed).
            if (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
                return false;
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
                c = QChar(13);
            const QChar novo = filtro(m_edit, c);
            if (novo == c)
                return false;
            if (!novo.isNull())
                m_edit->insert(QString(novo));
            return true;
        }
        // A number, value or code box entered has its content selected, so what is
        // typed replaces it ("0,0000" + "10" is 10, not 100,0000; "SEM GTIN" + a
        // code is the code): clicked into, tabbed into, given the focus by the
        // program or by a window opening on it. Coming back to the window (a
        // message closed, a menu) is no entering: the cursor stays.
        if (ev->type() == QEvent::FocusIn && filtro)
            entrou(static_cast<QFocusEvent *>(ev)->reason());
        if (filtro && (ev->type() == QEvent::MouseButtonPress || ev->type() == QEvent::MouseButtonRelease))
            clique(static_cast<QMouseEvent *>(ev));
        if (ev->type() == QEvent::FocusOut)
            m_saiuDaJanela = static_cast<QFocusEvent *>(ev)->reason() == Qt::ActiveWindowFocusReason
                             || static_cast<QFocusEvent *>(ev)->reason() == Qt::PopupFocusReason;
        // Leaving the field, not the window: another window taking the focus (a
        // message box, the form closing) is no exit.
        if (ev->type() == QEvent::FocusOut && aoSair) {
            const Qt::FocusReason r = static_cast<QFocusEvent *>(ev)->reason();
            // (a box being destroyed is no QLineEdit any more: its handler would
            // read a half-destroyed form)
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && qobject_cast<QLineEdit *>(obj))
                aoSair(m_edit);
        }
        return false;
    }

private:
    void entrou(Qt::FocusReason r)
    {
        const bool volta = m_saiuDaJanela && (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason);
        m_saiuDaJanela = false;
        if (volta)
            return;
        if (r == Qt::MouseFocusReason)
            m_entrouPeloClique = true; // selected when the click is over
        else if (m_edit->inputMask().isEmpty())
            m_edit->selectAll();
        else
            // a masked box puts its cursor on the first blank after this filter
            // has seen the focus: the selection comes after that
            selecionaDepois();
    }

    // A click places the cursor where it lands, and the blank before a
    // right-aligned number is position 0: a click there into a box that has the
    // focus already, or one entering it whose hand moved a little before letting
    // go, left the cursor before the old number, and what was typed next landed in
    // front of it ("3,5" + "-5,0000" gave "3,5-5,0000"). So when the click is
    // over, a box it entered, or one clicked before its whole content, has that
    // content selected: what is typed replaces it. A click among the digits of a
    // box being typed into still places the cursor there, and a drag still
    // selects what it covers.
    void clique(QMouseEvent *ev)
    {
        if (ev->button() != Qt::LeftButton)
            return;
        if (ev->type() == QEvent::MouseButtonPress) {
            m_pressao = ev->position().toPoint();
            m_cliqueEntrando = m_entrouPeloClique;
            m_entrouPeloClique = false;
            // a box whose whole content is selected (entered by Tab, by the
            // program) stays so when clicked: the click would otherwise drop the
            // selection and leave the cursor after the old number
            m_cliqueSelecionado = m_edit->hasFocus() && !m_edit->text().isEmpty()
                                  && m_edit->selectedText() == m_edit->text();
            return;
        }
        const bool arrastou =
            (ev->position().toPoint() - m_pressao).manhattanLength() >= QApplication::startDragDistance();
        const bool entrando = m_cliqueEntrando || m_cliqueSelecionado;
        m_cliqueEntrando = false;
        m_cliqueSelecionado = false;
        if (arrastou || !m_edit->hasFocus())
            return;
        const bool antesDeTudo =
            !m_edit->text().isEmpty() && m_edit->cursorPositionAt(ev->position().toPoint()) == 0;
        if (entrando || antesDeTudo)
            // after the line edit's own release handling, which may still deselect
            selecionaDepois();
    }

    // Selects the whole content once the events being handled are over, if the
    // box still has the focus.
    void selecionaDepois()
    {
        QTimer::singleShot(0, m_edit, [e = m_edit] {
            if (e->hasFocus())
                e->selectAll();
        });
    }

    QLineEdit *m_edit;
    bool m_saiuDaJanela = false; // the last exit went to another window or a menu
    bool m_entrouPeloClique = false; // entered by a mouse press not yet seen
    bool m_cliqueEntrando = false;   // the press being held entered the box
    bool m_cliqueSelecionado = false; // ... or found its whole content selected
    QPoint m_pressao;                // where it was pressed
};

LigacaoEdit *ligacao(QLineEdit *edit)
{
    for (QObject *o : edit->children())
        if (auto *l = dynamic_cast<LigacaoEdit *>(o))
            return l;
    return new LigacaoEdit(edit);
}

bool ehEditSimples(QLineEdit *e)
{
    // Edits inside combo boxes and spin/date boxes belong to those controls; masked
    // edits keep their own case.
    QWidget *pai = e->parentWidget();
    if (qobject_cast<QComboBox *>(pai) || qobject_cast<QAbstractSpinBox *>(pai))
        return false;
    return e->inputMask().isEmpty();
}

QLineEdit *comoEdit(QObject *sender)
{
    auto *e = qobject_cast<QLineEdit *>(sender);
    if (!e)
        throw EQVBase("Tipo de controle inválido.");
    return e;
}

} // namespace

TQVPadrao::TQVPadrao(QWidget *parent)
    : QDialog(parent)
{
    // The program's background picture, one of its support files, decoded once
    // for all the forms (while the toolkit's picture cache keeps it).
    const QString fundo = QStringLiteral(":/suporte/fundo.png");
    if (!QPixmapCache::find(fundo, &m_fundo) && m_fundo.load(fundo))
        QPixmapCache::insert(fundo, m_fundo);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    m_timerBusca.setInterval(1000);
    m_timerBusca.setSingleShot(false);
    connect(&m_timerBusca, &QTimer::timeout, this, &TQVPadrao::TimerBuscaTimer);
    qApp->installEventFilter(this);
}

TQVPadrao::~TQVPadrao()
{
    qApp->removeEventFilter(this);
    // Never throw from a destructor: the disconnection reports its own failures.
    try {
        if (DataModulo)
            DataModulo->DesconectaMantendoArquivo();
    } catch (...) {
    }
}

void TQVPadrao::setFonteTamanhoGrids(std::function<int()> fonte)
{
    fonteTamanhoGrids() = std::move(fonte);
}

void TQVPadrao::setTratadorErros(std::function<void(const std::exception &)> tratador)
{
    tratadorErros() = std::move(tratador);
}

void TQVPadrao::TrataErro(const std::exception &erro)
{
    if (tratadorErros())
        tratadorErros()(erro);
    else
        Dialogos::erro(QString::fromUtf8(erro.what()));
}

bool TQVPadrao::Protegido(const std::function<void()> &corpo)
{
    try {
        corpo();
        return true;
    } catch (const std::exception &e) {
        TrataErro(e);
    }
    return false;
}

int TQVPadrao::TamanhoFonteGrids()
{
    return fonteTamanhoGrids() ? fonteTamanhoGrids()() : 0;
}

void TQVPadrao::PintaFundo(QWidget *edit, const QColor &cor)
{
    // Only the enabled states take the colour: a disabled edit keeps the usual
    // disabled background, whatever its value said before it was disabled.
    const QPalette padrao = QApplication::palette(edit);
    QPalette p = edit->palette();
    for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive})
        p.setColor(grupo, QPalette::Base, cor.isValid() ? cor : padrao.color(grupo, QPalette::Base));
    p.setColor(QPalette::Disabled, QPalette::Base, padrao.color(QPalette::Disabled, QPalette::Base));
    edit->setPalette(p);
}

QColor TQVPadrao::CorFundo(const QWidget *edit)
{
    return edit->palette().color(QPalette::Base);
}

void TQVPadrao::MarcaErrado(QWidget *edit, bool errado)
{
    if (errado)
        PintaFundo(edit, CorInvalido());
    else if (CorFundo(edit) == CorInvalido())
        PintaFundo(edit);
}

void TQVPadrao::setMaiusculas(QLineEdit *edit, bool ligado)
{
    const bool ja = edit->property("trovexMaiusculasLigado").toBool();
    edit->setProperty(PropMaiusculas, ligado);
    if (ligado && !ja) {
        edit->setProperty("trovexMaiusculasLigado", true);
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { maiusculaEdit(edit); });
    }
    maiusculaEdit(edit);
}

bool TQVPadrao::Maiusculas(const QLineEdit *edit)
{
    return edit->property(PropMaiusculas).toBool();
}

void TQVPadrao::AplicaPadraoGrid(QTableView *grid, int tamanhoFonte)
{
    grid->horizontalHeader()->setVisible(true);          // titles
    grid->verticalHeader()->setVisible(true);            // row indicator
    grid->setShowGrid(true);                             // column and row lines
    grid->setTabKeyNavigation(false);                    // Tab leaves the grid
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    if (tamanhoFonte > 0) {
        QFont f = grid->font();
        f.setPointSize(tamanhoFonte);
        grid->setFont(f);
        grid->horizontalHeader()->setFont(f);
    }
    const int altura = AlturaLinhaGrids(tamanhoFonte);
    grid->verticalHeader()->setMinimumSectionSize(qMin(altura, grid->verticalHeader()->minimumSectionSize()));
    grid->verticalHeader()->setDefaultSectionSize(altura);
}

void TQVPadrao::AplicaPadroes()
{
    if (m_padroesAplicados)
        return;
    m_padroesAplicados = true;
    const int fonte = TamanhoFonteGrids();
    for (QTableView *g : findChildren<QTableView *>())
        AplicaPadraoGrid(g, fonte);
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (ehEditSimples(e))
            setMaiusculas(e, true);
}

// ---- standard edit handlers ----

namespace {

// A letter typed into a value box stays: dropped, it would turn what was typed
// into another amount ("5OO,OO" into 5,00) without a word. Kept, the box shows
// it, is painted as wrong on leaving and the save refuses it naming the box.
QChar letraFica(QChar filtrada, QChar tecla)
{
    return filtrada.isNull() && tecla.isLetter() ? tecla : filtrada;
}

bool temLetra(const QString &texto)
{
    return std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isLetter(); });
}

// A box of digits left holding a letter keeps it as typed, painted as wrong (never
// a number made of its digits alone); mended, it loses the colour.
bool digitosComLetra(QLineEdit *e)
{
    const bool letra = temLetra(e->text());
    TQVPadrao::MarcaErrado(e, letra);
    return letra;
}

} // namespace

QChar TQVPadrao::PadraoValorKeyPress(QObject *sender, QChar tecla)
{
    return qobject_cast<QLineEdit *>(sender) ? letraFica(TQVBase::FiltraTeclaValor(tecla), tecla) : tecla;
}

QChar TQVPadrao::PadraoNumeroKeyPress(QObject *sender, QChar tecla)
{
    return qobject_cast<QLineEdit *>(sender) ? letraFica(TQVBase::FiltraTeclaNumero(tecla), tecla) : tecla;
}

QChar TQVPadrao::PadraoDocKeyPress(QObject *sender, QChar tecla)
{
    return qobject_cast<QLineEdit *>(sender) ? TQVBase::FiltraTeclaDocumento(tecla) : tecla;
}

void TQVPadrao::ReformataNumero(QLineEdit *e, int decimais)
{
    const QString texto = e->text().trimmed();
    const bool ok = NumeroLegivel(texto, TipoNumero::Valor);
    MarcaErrado(e, !ok);
    if (!ok)
        return;
    // a number is written as the system always wrote it (12,345 gives 12,35)
    e->setText(TQVBase::FormataValorTexto(texto, decimais, false));
}

void TQVPadrao::PadraoValorExit(QObject *sender)
{
    ReformataNumero(comoEdit(sender), 2);
}

void TQVPadrao::PadraoQTDExit(QObject *sender)
{
    ReformataNumero(comoEdit(sender), 4);
}

void TQVPadrao::PadraoPesoExit(QObject *sender)
{
    ReformataNumero(comoEdit(sender), 3);
}

void TQVPadrao::PadraoNumeroExit(QObject *sender)
{
    ReformataNumero(comoEdit(sender), 0);
}

void TQVPadrao::PadraoFoneExit(QObject *sender)
{
    QLineEdit *e = comoEdit(sender);
    if (digitosComLetra(e))
        return;
    e->setText(TQVBase::FormataTelefone(e->text()));
}

void TQVPadrao::PadraoCEP_Exit(QObject *sender)
{
    QLineEdit *e = comoEdit(sender);
    if (digitosComLetra(e))
        return;
    // A digit string too long for a postal code cannot be one: it counts as zero
    // rather than overflowing.
    bool ok = false;
    qint64 cep = TQVBase::SoNumeros(e->text(), false).toLongLong(&ok);
    if (!ok || cep > 99999999)
        cep = 0;
    e->setText(TQVBase::FormataCEP(cep));
}

void TQVPadrao::PadraoCNPJ_CPF_Exit(QObject *sender)
{
    QLineEdit *e = comoEdit(sender);
    const QString formatado = TQVBase::FormataCNPJCPF(e->text());
    // a letter typed into a number of no document's length stays as typed (never
    // an empty box in its place): painted as wrong, refused by the save
    if (!formatado.isEmpty() || !temLetra(e->text()))
        e->setText(formatado);
    PintaFundo(e, TQVBase::ValidaCNPJCPF(e->text(), false) ? CorValido() : CorInvalido());
}

void TQVPadrao::PadraoTextoExit(QObject *sender)
{
    QLineEdit *e = comoEdit(sender);
    e->setText(TQVBase::LimpaTexto(e->text(), false));
}

void TQVPadrao::LigaTecla(QLineEdit *edit, std::function<QChar(QObject *, QChar)> filtro)
{
    ligacao(edit)->filtro = std::move(filtro);
}

bool TQVPadrao::NumeroLegivel(const QString &texto, TipoNumero tipo)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return true;
    bool ok = false;
    switch (tipo) {
    case TipoNumero::Valor:
        Currency::parse(t, &ok);
        return ok;
    case TipoNumero::Inteiro:
        t.toInt(&ok);
        return ok;
    case TipoNumero::Digitos:
        return !temLetra(t);
    }
    return false;
}

QString TQVPadrao::NumeroRecusado(const CaixaNumero &c)
{
    const QString texto = c.caixa->text();
    if (NumeroLegivel(texto, c.tipo) && !(c.obrigatorio && texto.trimmed().isEmpty()))
        return {};
    bool numero = false;
    Currency::parse(texto.trimmed(), &numero);
    return QStringLiteral("Valor inválido em \"%1\": \"%2\" não é um número%3.")
        .arg(c.campo, texto, numero && c.tipo == TipoNumero::Inteiro ? QStringLiteral(" inteiro") : QString());
}

void TQVPadrao::MostraCaixaErrada(QLineEdit *caixa)
{
    PintaFundo(caixa, CorInvalido());
    for (QWidget *w = caixa->parentWidget(); w; w = w->parentWidget())
        if (auto *paginas = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < paginas->count(); ++i)
                if (paginas->widget(i)->isAncestorOf(caixa))
                    paginas->setCurrentIndex(i);
    caixa->setFocus();
}

bool TQVPadrao::ConfereNumeros(const QList<CaixaNumero> &caixas)
{
    for (const CaixaNumero &c : caixas) {
        const QString recusa = NumeroRecusado(c);
        if (recusa.isEmpty())
            continue;
        MostraCaixaErrada(c.caixa);
        TQVBase::Aviso(recusa);
        return false;
    }
    return true;
}

void TQVPadrao::LigaSaida(QLineEdit *edit, std::function<void(QObject *)> aoSair)
{
    ligacao(edit)->aoSair = std::move(aoSair);
}

namespace {

// What Enter does in a field that confirms its dialog (a child of the field).
class ConfirmaComEnter : public QObject
{
public:
    ConfirmaComEnter(QWidget *campo, std::function<void()> f)
        : QObject(campo), confirma(std::move(f))
    {
    }
    std::function<void()> confirma;
};

} // namespace

void EnterConfirma(QWidget *campo, std::function<void()> confirma)
{
    new ConfirmaComEnter(campo, std::move(confirma));
}

// ---- keyboard ----

int TQVPadrao::BuscaCombo(QChar tecla, const QStringList &itens)
{
    m_textoBusca += TQVBase::LimpaTexto(QString(tecla), true);
    if (!m_timerBusca.isActive())
        m_timerBusca.start();
    if (m_textoBusca.isEmpty())
        return -1;
    for (int i = 0; i < itens.size(); ++i)
        if (itens.at(i).toUpper().startsWith(m_textoBusca))
            return i;
    return -1;
}

void TQVPadrao::TimerBuscaTimer()
{
    m_textoBusca.clear();
    m_timerBusca.stop();
}

void TQVPadrao::Cancela()
{
    for (QPushButton *b : findChildren<QPushButton *>(QStringLiteral("btnCancelar"))) {
        if (b->isEnabled()) {
            b->click();
            return;
        }
    }
    close();
}

void TQVPadrao::ExcluiPressionado()
{
    const auto grids = findChildren<QTableView *>();
    if (grids.isEmpty())
        return;
    QTableView *grid = grids.last();
    QWidget *foco = focusWidget();
    if (!foco || !(foco == grid || grid->isAncestorOf(foco)))
        return;
    const auto botoes = findChildren<QPushButton *>(QStringLiteral("btnExcluir"));
    const auto bitmaps = findChildren<QToolButton *>(QStringLiteral("btnExcluir"));
    QPushButton *botao = botoes.isEmpty() ? nullptr : botoes.last();
    QToolButton *bitmap = bitmaps.isEmpty() ? nullptr : bitmaps.last();
    if (botao && botao->isEnabled())
        botao->click();
    if (bitmap && bitmap->isEnabled())
        bitmap->click();
}

bool TQVPadrao::TeclaPressionada(QWidget *alvo, QKeyEvent *k)
{
    const int tecla = k->key();
    if (tecla == Qt::Key_Delete) {
        ExcluiPressionado();
        return false;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        const bool botao = qobject_cast<QAbstractButton *>(alvo) && !alvo->inherits("QCheckBox")
                           && !alvo->inherits("QRadioButton");
        const bool memo = qobject_cast<QPlainTextEdit *>(alvo) || qobject_cast<QTextEdit *>(alvo);
        if (botao || memo || alvo->property("trovexBotao").toBool())
            return false;
        // (the field itself, or the control it is part of: a date box's edit)
        for (QWidget *w = alvo; w && w != this; w = w->parentWidget()) {
            // (no meta-object of its own: findChild would cast any QObject child to it)
            for (QObject *filho : w->children()) {
                if (auto *c = dynamic_cast<ConfirmaComEnter *>(filho)) {
                    Protegido([c] { c->confirma(); });
                    return true;
                }
            }
        }
        focusNextChild();
        return false; // the control still sees the key; the dialog's default button does not
    }
    if (tecla == Qt::Key_Escape) {
        Cancela();
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(alvo)) {
        const QString texto = k->text();
        if (texto.isEmpty() || tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab)
            return false;
        QStringList itens;
        for (int i = 0; i < combo->count(); ++i)
            itens << combo->itemText(i);
        const int indice = BuscaCombo(texto.at(0), itens);
        if (indice >= 0)
            combo->setCurrentIndex(indice);
        return true;
    }
    return false;
}

bool TQVPadrao::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() != QEvent::KeyPress || !obj->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(obj);
    if (w->window() != this)
        return false;
    // Only the first delivery counts: a key the control ignores travels on to its
    // parents and must not be handled twice.
    QWidget *foco = focusWidget();
    if (w != (foco ? foco : this))
        return false;
    return TeclaPressionada(w, static_cast<QKeyEvent *>(ev));
}

bool TQVPadrao::event(QEvent *ev)
{
    if (ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        // Enter never reaches the dialog's default button: it moves between fields.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            k->ignore();
            return true;
        }
    }
    if (ev->type() == QEvent::WindowActivate && !m_ativado) {
        m_ativado = true;
        const bool r = QDialog::event(ev);
        Q_EMIT Ativado();
        return r;
    }
    return QDialog::event(ev);
}

void TQVPadrao::paintEvent(QPaintEvent *ev)
{
    QDialog::paintEvent(ev);
    if (m_fundo.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(rect(), m_fundo);
}

void TQVPadrao::showEvent(QShowEvent *ev)
{
    AplicaPadroes();
    QDialog::showEvent(ev);
    // Where the form was placed for this show: the window system reports that
    // place back once the window is mapped, which is no move of the operator's.
    m_lugarMostrado = QRect(pos(), size());
    m_colocado = true;
}

void TQVPadrao::hideEvent(QHideEvent *ev)
{
    m_colocado = false;
    QDialog::hideEvent(ev);
}

void TQVPadrao::moveEvent(QMoveEvent *ev)
{
    QDialog::moveEvent(ev);
    AjustaPosicao();
}

void TQVPadrao::resizeEvent(QResizeEvent *ev)
{
    QDialog::resizeEvent(ev);
    AjustaPosicao();
}

void TQVPadrao::AjustaPosicao()
{
    // Only moves of a form that is on the screen count: the sizes and places a
    // form gets while it is built and placed for its show (at 0,0 without a
    // window manager), and the window system's report of that place, would drag
    // the caller off its place.
    QWidget *dono = m_dono.data();
    if (!dono || !isWindow() || !m_colocado || QRect(pos(), size()) == m_lugarMostrado)
        return;
    m_lugarMostrado = QRect();
    const QScreen *tela = QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const int larguraTela = tela->geometry().width();
    const int alturaTela = tela->geometry().height();

    auto naTela = [&](QWidget *w, int margemBaixo) {
        int top = w->y();
        int left = w->x();
        const int largura = w->width();
        if (top < 0)
            top = 0;
        if (top + 70 > alturaTela)
            top = alturaTela - margemBaixo;
        if (left + largura / 3 < 0)
            left = -(largura / 3);
        if (left + largura > larguraTela)
            left = larguraTela - largura;
        if (top != w->y() || left != w->x())
            w->move(left, top);
    };

    naTela(this, 60);
    // Centre on centre, frames included. (The menu bar lies inside the caller's
    // window here: an offset for it would move the caller up at every dialog.)
    const QRect eu = frameGeometry();
    const QRect outro = dono->frameGeometry();
    const int top = eu.y() + eu.height() / 2 - outro.height() / 2;
    const int left = eu.x() + eu.width() / 2 - outro.width() / 2;
    if (dono->x() != left || dono->y() != top)
        dono->move(left, top);
    naTela(dono, 70);
}
