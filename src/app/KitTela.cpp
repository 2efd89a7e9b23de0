/*
 * Builds the widgets that screens share and wires their behaviour through Qt signals, so a screen
 * mostly has to lay them out. Grids link a dataset, a model, a column proxy and a view, and keep
 * the dataset's cursor in step with the selection. Length limits come from the stored settings or
 * the table's columns and only ever tighten a box. Qt parents own the widgets, and the small
 * structs merely carry pointers to them.
 */
#include "app/KitTela.h"

#include "app/CatalogoConfig.h"
#include "app/QVBase.h"
#include "app/QVConfig.h"
#include "app/QVPadrao.h"
#include "database/QVDB.h"
#include "platform/core/Datas.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTextCursor>
#include <QToolButton>

namespace KitTela {

GradeDados GradeDados::cria(QWidget *dono, const QString &nome, TMemDataset &dados, bool segueCursor)
{
    GradeDados g;
    g.grade = new QTableView(dono);
    g.grade->setObjectName(nome);
    g.grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    g.grade->setSelectionMode(QAbstractItemView::SingleSelection);
    g.grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g.modelo = new TMemDatasetModelo(&dados, dono);
    g.colunas = new TColunasGrade(dono);
    g.colunas->setSourceModel(g.modelo);
    g.grade->setModel(g.colunas);
    // Without cursor following, neither connection below is made: the caller lays out the columns
    // and moves the dataset's cursor itself.
    if (!segueCursor)
        return g;
    QObject::connect(g.colunas, &QAbstractItemModel::modelReset, dono,
                     [colunas = g.colunas, grade = g.grade] { colunas->aplica(grade); });
    // Must come after setModel, which gives the view a new selection model. The view's row number
    // is used directly as the dataset position, and an invalid index leaves the cursor where it
    // was.
    QObject::connect(g.grade->selectionModel(), &QItemSelectionModel::currentRowChanged, dono,
                     [&dados](const QModelIndex &atual) {
                         if (atual.isValid())
                             dados.setPosicao(atual.row());
                     });
    return g;
}

// The view lets go of the proxy first, then the model drops its dataset pointer, so no repaint can
// reach a dataset about to be destroyed.
void GradeDados::solta() const
{
    grade->setModel(nullptr);
    modelo->setDados(nullptr);
}

void GradeDados::mostra(TMemDataset &dados, const QString &campo, const Valor &valor,
                        const std::function<void()> &colunas) const
{
    if (!dados.localiza(campo, valor))
        dados.primeiro();
    // The position is noted before the refresh and put back after it, because row changes
    // signalled meanwhile may move the cursor through the connection made in cria.
    const int l = dados.posicao();
    modelo->atualiza();
    if (colunas)
        colunas();
    dados.setPosicao(l);
    if (dados.quantidade() > 0)
        grade->selectRow(l);
}

QPushButton *Botao(QWidget *dono, const QString &nome, const QString &texto, std::function<void()> acao)
{
    auto *b = new QPushButton(texto, dono);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    // An empty function is not connected, as calling it would throw std::bad_function_call.
    if (acao)
        QObject::connect(b, &QPushButton::clicked, b, [acao = std::move(acao)] { acao(); });
    return b;
}

QAction *Acao(QWidget *dono, const QString &nome, const QString &texto, const QKeySequence &tecla,
              std::function<void()> corpo)
{
    auto *a = new QAction(texto, dono);
    a->setObjectName(nome);
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    // The shortcut only works once the action belongs to a widget of the window.
    dono->addAction(a);
    QObject::connect(a, &QAction::triggered, dono, [corpo = std::move(corpo)] { corpo(); });
    return a;
}

QPushButton *BotaoDaAcao(QWidget *dono, const QString &nome, QAction *acao)
{
    auto *b = Botao(dono, nome, acao->text());
    b->setFocusPolicy(Qt::NoFocus);
    b->setEnabled(acao->isEnabled());
    QObject::connect(b, &QPushButton::clicked, acao, &QAction::trigger);
    // QAction signals caption and enabled changes alike with changed, so both are copied each
    // time. The button is the connection's context, which ends the link when the button is
    // destroyed.
    QObject::connect(acao, &QAction::changed, b, [acao, b] {
        b->setEnabled(acao->isEnabled());
        b->setText(acao->text());
    });
    return b;
}

void PreencheCombo(QComboBox *combo, const TListaCodigos &itens, int indice)
{
    combo->clear();
    for (const auto &[texto, codigo] : itens)
        combo->addItem(texto, codigo);
    // -2 stands for "leave Qt's choice", since -1 already means no selection; Qt selects the first
    // item added to an empty combo box.
    if (indice != -2)
        combo->setCurrentIndex(indice);
}

Periodo Periodo::cria(QWidget *dono, const QString &titulo, const QString &nomeInicio, const QString &nomeFim)
{
    Periodo p;
    p.caixa = new QGroupBox(titulo, dono);
    auto *l = new QHBoxLayout(p.caixa);
    const QDate hoje = QDate::currentDate();
    for (auto [data, nome] : {std::pair{&p.inicio, nomeInicio}, std::pair{&p.fim, nomeFim}}) {
        *data = new QDateEdit(hoje, p.caixa);
        (*data)->setObjectName(nome);
        (*data)->setCalendarPopup(true);
        (*data)->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        l->addWidget(*data);
    }
    // Only a move of the start drags the end along: with 10 to 15, a start of 20 makes the end 20.
    // An end set before the start stays visible in the box and is corrected by Fim().
    QObject::connect(p.inicio, &QDateEdit::dateChanged, p.caixa, [fim = p.fim](const QDate &d) {
        if (fim->date() < d)
            fim->setDate(d);
    });
    return p;
}

Mes Mes::cria(QWidget *dono, const QString &nomeData, const QString &nomeCaixa)
{
    Mes m;
    m.caixa = new QGroupBox(QStringLiteral("Período"), dono);
    if (!nomeCaixa.isEmpty())
        m.caixa->setObjectName(nomeCaixa);
    // No date is chosen here, so the caller sets the month to show.
    m.data = new QDateEdit(m.caixa);
    m.data->setObjectName(nomeData);
    m.data->setDisplayFormat(QStringLiteral("MM/yyyy"));
    m.data->setMinimumDate(Datas::dataZero());
    (new QHBoxLayout(m.caixa))->addWidget(m.data);
    return m;
}

QLabel *Rotulo(QWidget *dono, const QString &nome, const QString &texto)
{
    auto *l = new QLabel(texto, dono);
    l->setObjectName(nome);
    return l;
}

QToolButton *BotaoRapido(QWidget *dono, const QString &nome, const QString &texto, const QString &dica)
{
    auto *b = new QToolButton(dono);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

QToolButton *BotaoSemFoco(QWidget *dono, const QString &nome, const QString &texto, const QString &dica)
{
    QToolButton *b = BotaoRapido(dono, nome, texto, dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QGroupBox *Moldura(QWidget *dono, const QString &titulo, QWidget *controle, QWidget *extra, const QString &nome)
{
    auto *g = new QGroupBox(titulo, dono);
    if (!nome.isEmpty())
        g->setObjectName(nome);
    auto *l = new QHBoxLayout(g);
    l->setContentsMargins(6, 2, 6, 4);
    // The group becomes the parent of both controls, so they are destroyed with it.
    controle->setParent(g);
    l->addWidget(controle, 1);
    if (extra) {
        extra->setParent(g);
        l->addWidget(extra);
    }
    return g;
}

QLineEdit *CaixaValor(QWidget *dono, const QString &nome, int casas, int maximo)
{
    auto *e = new QLineEdit(dono);
    e->setObjectName(nome);
    e->setMaxLength(maximo);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TQVPadrao::LigaTecla(e, &TQVPadrao::PadraoValorKeyPress);
    TQVPadrao::LigaSaida(e, [casas](QObject *s) {
        // The cast is unchecked: the object handed to the exit handler has to be the line edit
        // itself.
        auto *caixa = static_cast<QLineEdit *>(s);
        caixa->setText(TQVBase::FormataValorTexto(caixa->text(), casas, false));
    });
    return e;
}

QLineEdit *CaixaTexto(QWidget *dono, const QString &nome, int maximo)
{
    auto *e = new QLineEdit(dono);
    e->setObjectName(nome);
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

namespace {
// Dynamic property holding the bound; on a box never limited it is unset and reads as 0.
const char *const PropMaximoMemo = "trovexMaximoMemo";
} // namespace

void LimitaMemo(QPlainTextEdit *memo, int maximo)
{
    // The property doubles as the mark that the handler is connected. A later call only changes
    // the number, which the handler reads afresh on each change, and 0 switches the bound off.
    const bool ligado = memo->property(PropMaximoMemo).isValid();
    memo->setProperty(PropMaximoMemo, maximo);
    if (!ligado)
        QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
            const int n = Maximo(memo);
            // characterCount() includes the document's closing paragraph separator, hence the -1.
            const int excesso = memo->document()->characterCount() - 1 - n;
            if (n <= 0 || excesso <= 0)
                return;
            // what just went in lies before the cursor; a text set by the
            // program (cursor at the start) loses its end
            QTextCursor c = memo->textCursor();
            // With a bound of 5, typing X after "ab" in "abcde" leaves the cursor at 3 and an
            // excess of 1, so characters 2 to 3, the X, go. A 15-character text set with a bound
            // of 10 has the cursor at 0, so 10 to 15 go.
            const int inicio = c.position() >= excesso ? c.position() - excesso : n;
            c.setPosition(inicio);
            c.setPosition(inicio + excesso, QTextCursor::KeepAnchor);
            // This fires textChanged again; the nested call finds no excess and returns.
            c.removeSelectedText();
            memo->setTextCursor(c);
        });
    // Text already in the box is cut from its end, since no insertion point is known for it.
    if (maximo > 0 && memo->document()->characterCount() - 1 > maximo)
        memo->setPlainText(memo->toPlainText().left(maximo));
}

int Maximo(const QPlainTextEdit *memo)
{
    return memo->property(PropMaximoMemo).toInt();
}

void LimitaPelasConfigs(const QList<std::pair<QLineEdit *, const char *>> &caixas)
{
    const QString banco = QString::fromLatin1(CatalogoConfig::LocalBanco);
    for (const auto &[caixa, campo] : caixas) {
        const int n = TQVConfig::TamanhoMaximo(banco, QString::fromLatin1(campo));
        // A setting without a known size leaves the box alone.
        if (n > 0 && caixa->maxLength() > n)
            caixa->setMaxLength(n);
    }
}

void LimitaPelasColunas(const QString &tabela, const QList<std::pair<QWidget *, const char *>> &caixas)
{
    // Fetched once for the whole list of boxes.
    const QHash<QString, int> tamanhos = BancoAtual().TamanhosTexto(tabela);
    for (const auto &[caixa, coluna] : caixas) {
        const int n = tamanhos.value(QString::fromLatin1(coluna), 0);
        if (n <= 0)
            continue;
        auto *e = qobject_cast<QLineEdit *>(caixa);
        // lineEdit() is null for a list that is not editable, so such a box is passed over.
        if (auto *c = qobject_cast<QComboBox *>(caixa))
            e = c->lineEdit();
        // For a column of 40, a box of 60 shrinks to 40 and one of 20 stays. In a multi-line box 0
        // means unbounded, so it has to be tested apart from the comparison.
        if (e && e->maxLength() > n)
            e->setMaxLength(n);
        else if (auto *m = qobject_cast<QPlainTextEdit *>(caixa); m && (Maximo(m) == 0 || Maximo(m) > n))
            LimitaMemo(m, n);
    }
}

int TamanhoColuna(const QString &tabela, const char *coluna)
{
    return BancoAtual().TamanhosTexto(tabela).value(QString::fromLatin1(coluna), 0);
}

QComboBox *Lista(QWidget *dono, const QString &nome, const TListaCodigos &itens, int indice)
{
    auto *c = new QComboBox(dono);
    c->setObjectName(nome);
    PreencheCombo(c, itens, indice);
    return c;
}

// Gives 1350 x 694.
QSize AreaJanela() { return QSize(1366 - 16, 768 - 40 - 34); }

// Width and height are bounded separately: 1400 x 600 opens as 1350 x 600.
void Dimensiona(QWidget *janela, const QSize &desejado) { janela->resize(desejado.boundedTo(AreaJanela())); }

QScrollArea *Rolagem(QWidget *dono, QLayout *corpo)
{
    auto *area = new QScrollArea(dono);
    area->setFrameShape(QFrame::NoFrame);
    // The keyboard walks the fields inside; the area itself takes no turn.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    auto *conteudo = new QWidget(area);
    // The layout has to be in place before setWidget, or the scroll area will not show the content
    // properly. The content widget takes ownership of `corpo`, which must not already belong to
    // another widget.
    conteudo->setLayout(corpo);
    corpo->setContentsMargins(0, 0, 0, 0);
    area->setWidget(conteudo);
    return area;
}

QDate Periodo::Inicio() const { return inicio->date(); }

// Covers an end edited after the start, which the date signal does not correct: 20 to 15 is read
// as 20 to 20.
QDate Periodo::Fim() const { return fim->date() < inicio->date() ? inicio->date() : fim->date(); }

// Null entries are skipped, so a screen may list controls it did not create. A control in both
// lists follows the browsing rule, because that loop runs last.
void ModoEdicao(const QList<QWidget *> &edicao, const QList<QWidget *> &navegacao, bool editando)
{
    for (QWidget *w : edicao)
        if (w)
            w->setEnabled(editando);
    for (QWidget *w : navegacao)
        if (w)
            w->setEnabled(!editando);
}

} // namespace KitTela
