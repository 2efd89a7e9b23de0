/*
 * Builds and drives the receipt printing settings window: small helper functions create the
 * controls, CarregaConfig() copies the stored settings into them and Salva() copies them back.
 * Config is the shared store on both sides, and texts change line ends on the way, LF in the memos
 * and CR LF in the settings. Each edit of a memo passes through MemoMensagemCarneChange(), which
 * refreshes the counter in the group title and, for the booklet message, first applies the length
 * limit. The test print saves first because it takes its header and footer from Config.
 */
#include "app/UnitConfigImpressao.h"

#include "app/ImpressoraTermica.h"
#include "app/QVBase.h"
#include "app/libConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// x and y are relative to pai, not to the window: a group placed at 316, 18 inside one that stands
// at 8, 78 shows at 324, 96. pai becomes the Qt parent and deletes the group.
QGroupBox *grupo(QWidget *pai, const char *nome, const QString &titulo, int x, int y, int w, int h)
{
    auto *g = new QGroupBox(titulo, pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setGeometry(x, y, w, h);
    return g;
}

// Puts w into g as its single content. The layout is created with g as parent and addWidget()
// reparents w to g, so memo() and edit() can create their widgets without a parent and g still
// ends up owning them. Call it once per group, as a widget holds one layout. Returning T * keeps
// the concrete type for the member it is assigned to.
template <class T>
T *dentro(QGroupBox *g, T *w)
{
    auto *l = new QVBoxLayout(g);
    l->setContentsMargins(6, 2, 6, 6);
    l->addWidget(w);
    return w;
}

// Has no parent until dentro() puts it in a group; without that step nothing would delete it.
QPlainTextEdit *memo(const char *nome)
{
    auto *m = new QPlainTextEdit;
    m->setObjectName(QString::fromLatin1(nome));
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return m;
}

// Parentless like memo(), so it too has to go through dentro().
QLineEdit *edit(const char *nome)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

// Placed by hand in pai's coordinates with a fixed height of 20; unlike memo() and edit() it has
// its parent from the start and needs no layout.
QCheckBox *caixa(QWidget *pai, const char *nome, const QString &texto, int x, int y, int w)
{
    auto *c = new QCheckBox(texto, pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setGeometry(x, y, w, 20);
    return c;
}

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, int x, int y, int w)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(x, y, w, 28);
    return b;
}

// The memo text as the stored settings hold it (CR LF line ends).
QString comCRLF(const QPlainTextEdit *m)
{
    // toPlainText() separates lines with LF alone, so each LF can be replaced without turning an
    // existing CR LF into CR CR LF.
    QString t = m->toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

// Reverse of comCRLF(), for showing stored text. Only the pair CR LF is replaced; a CR standing
// alone stays.
QString semCR(QString t)
{
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

// A receipt text as the file holds it, without the final line break.
QString linhasDoArquivo(const QString &t)
{
    QString r = semCR(t);
    // Every trailing break goes, not just one: a text ending in three breaks loses them all, and
    // one made only of breaks becomes empty. Breaks inside the text stay.
    while (r.endsWith(QLatin1Char('\n')))
        r.chop(1);
    return r;
}

// Reads a number field. Blanks around the number are ignored, so " 48 " gives 48, while an empty
// field or "4x" throws EQVBase with the raw text in the message. Salva() relies on the exception
// to stop before its notice and close().
int inteiro(const QLineEdit *e)
{
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    if (!ok)
        throw EQVBase(QStringLiteral("\"%1\" não é um valor inteiro válido").arg(e->text()).toStdString());
    return v;
}

} // namespace

// Folds CR LF to LF first, so stored text and memo text give the same count, then adds one more
// per break. "AB", CR LF, "CD" folds to 5 characters with one break, which makes 6, the length it
// has again once comCRLF() has run.
int TFormConfigImpressao::Contagem(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return TQVBase::TamanhoUTF8(t) + static_cast<int>(t.count(QLatin1Char('\n')));
}

// The order matters: controls first, then the signal connections, then the printer list, and
// CarregaConfig() last, since it fills the controls, looks the stored printer up in that list, and
// sets texts whose change handlers should already be connected.
TFormConfigImpressao::TFormConfigImpressao(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormConfigImpressao"));
    resize(580, 456);
    setMinimumSize(580, 456);

    GroupBoxMensagemCarne = grupo(this, "GroupBoxMensagemCarne", QStringLiteral("Mensagem dos Carnês"), 8, 4, 564, 70);
    MemoMensagemCarne = dentro(GroupBoxMensagemCarne, memo("MemoMensagemCarne"));
    MemoMensagemCarne->setToolTip(QStringLiteral("  Mensagem que aparecá no campo de informações\n"
                                                 "adicionais dos carnês gerados pelo sistema."));

    GroupBoxImprTermPadrao = grupo(this, "GroupBoxImprTermPadrao", QStringLiteral("Impressora Térmica Padrão"), 8, 78, 564, 300);
    GroupBoxMsgInicioTermicaPadrao = grupo(GroupBoxImprTermPadrao, "GroupBoxMsgInicioTermicaPadrao",
                                           QStringLiteral("Texto Início Impressão"), 8, 18, 300, 136);
    MemoMsgInicioTermicaPadrao = dentro(GroupBoxMsgInicioTermicaPadrao, memo("MemoMsgInicioTermicaPadrao"));
    GroupBoxMsgInicioTermicaPadrao->setToolTip(QStringLiteral("  Mensagem que aparecerá no inicio da impressões\n"
                                                              "da impressora termica padrão."));
    GroupBoxMsgFimTermicaPadrao = grupo(GroupBoxImprTermPadrao, "GroupBoxMsgFimTermicaPadrao",
                                        QStringLiteral("Texto Fim Impressão"), 8, 156, 300, 136);
    MemoMsgFimTermicaPadrao = dentro(GroupBoxMsgFimTermicaPadrao, memo("MemoMsgFimTermicaPadrao"));
    MemoMsgFimTermicaPadrao->setToolTip(QStringLiteral("  Mensagem que aparecerá no final da impressões\n"
                                                       "da impressora termica padrão."));

    GroupBoxImpressoras = grupo(GroupBoxImprTermPadrao, "GroupBoxImpressoras", QStringLiteral("Impressoras"), 316, 18, 240, 50);
    ComboBoxImpressorasTermicaPadrao = dentro(GroupBoxImpressoras, new QComboBox);
    ComboBoxImpressorasTermicaPadrao->setObjectName(QStringLiteral("ComboBoxImpressorasTermicaPadrao"));
    // A queue of the system, a device, a network address or a file: the listed
    // forms are completed by hand (the printer's address, the file's name).
    ComboBoxImpressorasTermicaPadrao->setEditable(true);
    // Pressing Enter on a typed address would otherwise add it to the list; Salva() reads the text
    // of the edit field, so it need not be an item.
    ComboBoxImpressorasTermicaPadrao->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxImpressorasTermicaPadrao->setToolTip(
        QStringLiteral("Fila de impressão do sistema, dispositivo (/dev/usb/lp0), endereço de rede "
                       "(socket://IP:9100) ou arquivo (file:caminho)."));

    GroupBoxQTDLinhaInicio = grupo(GroupBoxImprTermPadrao, "GroupBoxQTDLinhaInicio", QStringLiteral("Qtd Linhas Início"), 316, 70, 118, 50);
    EditQTDLinhasInicioTermicaPadrao = dentro(GroupBoxQTDLinhaInicio, edit("EditQTDLinhasInicioTermicaPadrao"));
    GroupBoxQTDLinhaInicio->setToolTip(QStringLiteral("  Número de linhas em branco antes do começo\nda impressão."));
    GroupBoxQTDLinhaFim = grupo(GroupBoxImprTermPadrao, "GroupBoxQTDLinhaFim", QStringLiteral("Qtd Linhas Fim"), 438, 70, 118, 50);
    EditQTDLinhasFimTermicaPadrao = dentro(GroupBoxQTDLinhaFim, edit("EditQTDLinhasFimTermicaPadrao"));
    GroupBoxQTDLinhaFim->setToolTip(QStringLiteral("Número de linhas em branco após o fim da impressão."));
    GroupBoxQTDColunas = grupo(GroupBoxImprTermPadrao, "GroupBoxQTDColunas", QStringLiteral("Qtd Colunas"), 316, 122, 118, 50);
    EditQTDColunasTermicaPadrao = dentro(GroupBoxQTDColunas, edit("EditQTDColunasTermicaPadrao"));
    GroupBoxQTDColunas->setToolTip(QStringLiteral("Quantidade de caracteres permitidos por linha."));

    CheckBoxCortaTermicaPadrao = caixa(GroupBoxImprTermPadrao, "CheckBoxCortaTermicaPadrao", QStringLiteral("Corta Papel"), 318, 176, 236);
    CheckBoxCortaTermicaPadrao->setToolTip(QStringLiteral("Corta o Papel ao Final na Impressão"));
    CheckBoxFonteCondensadaTermicaPadrao = caixa(GroupBoxImprTermPadrao, "CheckBoxFonteCondensadaTermicaPadrao",
                                                 QStringLiteral("Fonte Condensada"), 318, 196, 236);
    CheckBoxConverteUTF8toCP1252 = caixa(GroupBoxImprTermPadrao, "CheckBoxConverteUTF8toCP1252",
                                         QStringLiteral("Converter UTF8 para CP1252"), 318, 216, 236);
    CheckBoxTiraAcentos = caixa(GroupBoxImprTermPadrao, "CheckBoxTiraAcentos", QStringLiteral("Tirar acentos e cedilha"), 318, 236, 236);
    btnCarregarDadosEmissor = botao(GroupBoxImprTermPadrao, "btnCarregarDadosEmissor", QStringLiteral("Carregar Emissor"), 318, 262, 116);
    btnTestarTermicaPadrao = botao(GroupBoxImprTermPadrao, "btnTestarTermicaPadrao", QStringLiteral("Testar Impressão"), 438, 262, 116);

    CheckBoxImprimeRecebimentoTermica = caixa(this, "CheckBoxImprimeRecebimentoTermica", QStringLiteral("Imprime Recebimentos"), 12, 382, 300);
    CheckBoxImprimeEnderecoClienteVenda = caixa(this, "CheckBoxImprimeEnderecoClienteVenda",
                                                QStringLiteral("Imprime Endereço do Cliente na Venda Detalhada"), 12, 402, 400);
    btnListaComandos = botao(this, "btnListaComandos", QStringLiteral("Lista Comandos"), 8, 424, 110);
    btnSalvar = botao(this, "btnSalvar", QStringLiteral("Salvar"), 462, 424, 110);

    AplicaPadroes();

    // Lets eventFilter() see Enter before the memo turns it into a new line.
    MemoMensagemCarne->installEventFilter(this);
    // One handler serves the three memos. m is captured by value, so each connection keeps its own
    // memo and the handler can tell by the pointer which title to update.
    for (QPlainTextEdit *m : {MemoMensagemCarne, MemoMsgInicioTermicaPadrao, MemoMsgFimTermicaPadrao})
        connect(m, &QPlainTextEdit::textChanged, this, [this, m] { MemoMensagemCarneChange(m); });
    // The click handlers run inside Protegido() because they can throw, as inteiro() does for a
    // bad number, and an exception must not leave a Qt slot.
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(); }); });
    connect(btnTestarTermicaPadrao, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnTestarTermicaPadraoClick(); }); });
    connect(btnCarregarDadosEmissor, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnCarregarDadosEmissorClick(); }); });
    connect(btnListaComandos, &QPushButton::clicked, this, [this] { Protegido([this] { btnListaComandosClick(); }); });

    // FormCreate
    setWindowTitle(QStringLiteral("Configurações de Impressão"));
    // Cria() may give nothing, and the list then gets a single empty entry; CarregaConfig() still
    // adds the stored printer behind it if that has a name.
    if (auto impressora = TImpressoraTermica::Cria())
        impressora->PreencherImpressoras(ComboBoxImpressorasTermicaPadrao);
    else
        ComboBoxImpressorasTermicaPadrao->addItem(QString());
    CarregaConfig();
}

void TFormConfigImpressao::CarregaConfig()
{
    // Without settings the controls keep the state the constructor gave them.
    if (!Config)
        return;
    MemoMensagemCarne->setPlainText(semCR(Config->MensagemCarne()));
    // Called directly as well as through textChanged, so the title gets its counter even if
    // setting the text raised no signal; a second call gives the same result.
    MemoMensagemCarneChange(MemoMensagemCarne);
    MemoMsgInicioTermicaPadrao->setPlainText(linhasDoArquivo(Config->MsgInicioTermicaPadrao()));
    MemoMensagemCarneChange(MemoMsgInicioTermicaPadrao);
    MemoMsgFimTermicaPadrao->setPlainText(linhasDoArquivo(Config->MsgFimTermicaPadrao()));
    MemoMensagemCarneChange(MemoMsgFimTermicaPadrao);

    // A stored printer that this machine does not list (switched off, or given
    // as an address or device) stays selectable, so saving does not lose it.
    const QString impressora = Config->ImpressoraTermicaPadrao();
    // By default findText() compares the whole text, case included. With three listed printers a
    // missing name becomes the fourth item, index 3; an empty stored name likewise gets an empty
    // item unless the list already has one.
    int i = ComboBoxImpressorasTermicaPadrao->findText(impressora);
    if (i < 0) {
        ComboBoxImpressorasTermicaPadrao->addItem(impressora);
        i = ComboBoxImpressorasTermicaPadrao->count() - 1;
    }
    ComboBoxImpressorasTermicaPadrao->setCurrentIndex(i);

    EditQTDLinhasInicioTermicaPadrao->setText(QString::number(Config->QtdLnInicioTermicaPadrao()));
    EditQTDLinhasFimTermicaPadrao->setText(QString::number(Config->QtdLnFimTermicaPadrao()));
    EditQTDColunasTermicaPadrao->setText(QString::number(Config->QtdColTermicaPadrao()));
    CheckBoxCortaTermicaPadrao->setChecked(Config->CortaPapelTermicaPadrao());
    CheckBoxFonteCondensadaTermicaPadrao->setChecked(Config->FonteCondensadaImpTermicaPadrao());
    CheckBoxImprimeRecebimentoTermica->setChecked(Config->ImprimeRecebimento());
    CheckBoxImprimeEnderecoClienteVenda->setChecked(Config->ImprimeEnderecoClienteVenda());
    CheckBoxConverteUTF8toCP1252->setChecked(Config->ImprTermConverteUTF8toCP1252());
    CheckBoxTiraAcentos->setChecked(Config->ImprTermTiraAcentos());
}

// Tells the memos apart by pointer, so a pointer to anything else changes nothing.
void TFormConfigImpressao::MemoMensagemCarneChange(QPlainTextEdit *m)
{
    if (m == MemoMensagemCarne) {
        // The limit runs before the count, so the title shows the text left after a rejected
        // change and not the rejected one. A message of 40 characters without breaks gives
        // "40/128".
        limitaMensagemCarne();
        GroupBoxMensagemCarne->setTitle(QStringLiteral("Mensagem dos Carnês - %1/%2")
                                            .arg(Contagem(m->toPlainText()))
                                            .arg(MaxMensagemCarne));
    } else if (m == MemoMsgInicioTermicaPadrao) {
        GroupBoxMsgInicioTermicaPadrao->setTitle(QStringLiteral("Texto Início Impressão - %1").arg(Contagem(m->toPlainText())));
    } else if (m == MemoMsgFimTermicaPadrao) {
        GroupBoxMsgFimTermicaPadrao->setTitle(QStringLiteral("Texto Fim Impressão - %1").arg(Contagem(m->toPlainText())));
    }
}

// The booklet message never grows past its limit: a change that would is undone.
void TFormConfigImpressao::limitaMensagemCarne()
{
    // The setPlainText() below raises textChanged, which comes back here through
    // MemoMensagemCarneChange(). The flag ends that inner call at once, so the rewrite does not
    // recurse.
    if (m_limitando)
        return;
    const QString t = MemoMensagemCarne->toPlainText();
    // Exactly 128 still passes. Each accepted text becomes the one the next oversized change falls
    // back to.
    if (Contagem(t) <= MaxMensagemCarne) {
        m_mensagemValida = t;
        return;
    }
    m_limitando = true;
    // Taken before setPlainText(), which moves the cursor to the start, and capped at the length
    // of the last accepted text. With 128 characters and one more typed at the end the cursor
    // stands at 129, so it returns to 128.
    const int pos = qMin(MemoMensagemCarne->textCursor().position(), static_cast<int>(m_mensagemValida.size()));
    if (Contagem(m_mensagemValida) > MaxMensagemCarne) {
        // A stored text over the limit is cut, never refused.
        QString cortado;
        for (QChar c : t) {
            if (Contagem(cortado + c) > MaxMensagemCarne)
                break;
            cortado += c;
        }
        m_mensagemValida = cortado;
    }
    MemoMensagemCarne->setPlainText(m_mensagemValida);
    // textCursor() returns a copy, so the moved cursor takes effect only through setTextCursor().
    // The cap keeps the position inside the text.
    QTextCursor cur = MemoMensagemCarne->textCursor();
    cur.setPosition(qMin(pos, static_cast<int>(m_mensagemValida.size())));
    MemoMensagemCarne->setTextCursor(cur);
    m_limitando = false;
}

// Returning true consumes the key, so the memo never sees that Enter; other events go on to the
// base class.
bool TFormConfigImpressao::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == MemoMensagemCarne && ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are
        // tested.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // At most two lines: no Enter from the second line on, nor once there are two.
            if (MemoMensagemCarne->textCursor().blockNumber() >= 1 || MemoMensagemCarne->blockCount() > 1)
                return true;
        }
    }
    return TQVPadrao::eventFilter(obj, ev);
}

// Stores the value of every input control in Config. With doBotao true the operator is told and
// the window closes; with false, as the test print calls it, the window stays open without a
// notice. A field that inteiro() rejects throws out of here, so neither the notice nor close()
// follows and no test page is printed.
void TFormConfigImpressao::Salva(bool doBotao)
{
    Config->setMensagemCarne(comCRLF(MemoMensagemCarne));
    Config->setMsgInicioTermicaPadrao(comCRLF(MemoMsgInicioTermicaPadrao));
    Config->setMsgFimTermicaPadrao(comCRLF(MemoMsgFimTermicaPadrao));
    // The text of the edit field and not a list item, so an address or file name typed by hand is
    // stored as well.
    Config->setImpressoraTermicaPadrao(ComboBoxImpressorasTermicaPadrao->currentText());
    Config->setQtdLnInicioTermicaPadrao(inteiro(EditQTDLinhasInicioTermicaPadrao));
    Config->setQtdLnFimTermicaPadrao(inteiro(EditQTDLinhasFimTermicaPadrao));
    Config->setQtdColTermicaPadrao(inteiro(EditQTDColunasTermicaPadrao));
    Config->setCortaPapelTermicaPadrao(CheckBoxCortaTermicaPadrao->isChecked());
    Config->setFonteCondensadaImpTermicaPadrao(CheckBoxFonteCondensadaTermicaPadrao->isChecked());
    Config->setImprimeRecebimento(CheckBoxImprimeRecebimentoTermica->isChecked());
    Config->setImprimeEnderecoClienteVenda(CheckBoxImprimeEnderecoClienteVenda->isChecked());
    Config->setImprTermConverteUTF8toCP1252(CheckBoxConverteUTF8toCP1252->isChecked());
    Config->setImprTermTiraAcentos(CheckBoxTiraAcentos->isChecked());
    if (doBotao) {
        TQVBase::Aviso(QStringLiteral("Configurações salvas!"));
        close();
    }
}

void TFormConfigImpressao::btnSalvarClick() { Salva(true); }

// The header and footer are read back from Config, so without Salva(false) at the start the page
// would not show edits still pending in the window.
void TFormConfigImpressao::btnTestarTermicaPadraoClick()
{
    Salva(false);
    QStringList l;
    // The whole header text is one element of the list, and so is the footer; the numbered lines
    // between them are one element each.
    l << Config->MsgInicioTermicaPadrao() << QStringLiteral("</linha_dupla>")
      << QStringLiteral("1 - Teste de impressão da impressora térmica padrão do sistema.")
      << QStringLiteral("2 - Acentuação: ÁÉÍÓÚ áéíóú ÂÊÔ âêô ÃÕ ãõ Çç, conferir se todos os caracteres saíram corretos.")
      << QStringLiteral("3 - Linha longa para conferir a quebra automática de linhas: 0123456789 0123456789 0123456789 "
                        "0123456789 0123456789 0123456789 0123456789 0123456789 fim.")
      << QStringLiteral("4 - <n>Negrito</n> <s>Sublinhado</s> <i>Itálico</i> e texto normal na mesma linha do cupom.")
      << QStringLiteral("5 - Valores: R$ 1.234,56 + R$ 78,90 = R$ 1.313,46; quantidade 3,0000 x 2,5000 = 7,5000 unidades "
                        "para conferir colunas.")
      << QStringLiteral("6 - Fim do teste de impressão.") << QStringLiteral("</linha_dupla>") << Config->MsgFimTermicaPadrao();
    if (auto impressora = TImpressoraTermica::Cria())
        impressora->Imprimir(l);
}

// Rebuilds the header in the memo only; nothing reaches Config until Salva() runs. The question is
// asked only when there is text to lose, blanks alone counting as empty, and a refusal leaves both
// memos untouched.
void TFormConfigImpressao::btnCarregarDadosEmissorClick()
{
    if (!MemoMsgInicioTermicaPadrao->toPlainText().trimmed().isEmpty()
        && !TQVBase::Confirma(QStringLiteral("Deseja substituir a mensagem de início do cupom pelos dados do emissor?")))
        return;
    // the logo lines of the header stay on top; the company's CNPJ closes it
    QStringList l;
    // Keeps the logo lines in their order and drops the rest: of one logo line and two lines of
    // text, one line remains. An empty memo splits into one empty string, which has no logo tag
    // and is dropped.
    for (const QString &linha : MemoMsgInicioTermicaPadrao->toPlainText().split(QLatin1Char('\n')))
        if (linha.contains(QLatin1String("<bmp>")))
            l << linha;
    // The + binds tighter than <<, so each joined piece becomes one line: street "Rua A" and
    // number "10" end up together as "Rua A, 10" behind the tag.
    l << QStringLiteral("</ce><a><n>") + Config->FantasiaEmissor() + QStringLiteral("</n></a>")
      << QStringLiteral("</pular_linhas>")
      << QStringLiteral("</ae>") + Config->LogradouroEmissor() + QStringLiteral(", ") + Config->NumeroEmissor()
      << QStringLiteral("Bairro: ") + Config->BairroEmissor()
      << Config->MunicipioEmissor() + QStringLiteral("/") + Config->UFEmissor();
    // A blank CNPJ would leave a label with nothing behind it, so the line is left out.
    if (!Config->CNPJEmissor().trimmed().isEmpty())
        l << QStringLiteral("CNPJ: ") + TQVBase::FormataCNPJCPF(Config->CNPJEmissor());
    // Setting the text raises textChanged, which refreshes the counter in the group title.
    MemoMsgInicioTermicaPadrao->setPlainText(l.join(QLatin1Char('\n')));
    MemoMsgInicioTermicaPadrao->moveCursor(QTextCursor::Start);
    // The footer gets a default text without a question because this happens only when it is
    // blank; an existing footer is kept.
    if (MemoMsgFimTermicaPadrao->toPlainText().trimmed().isEmpty()) {
        MemoMsgFimTermicaPadrao->setPlainText(QStringLiteral("</ce><n>\nVOLTE SEMPRE !!!\n</n></ae>"));
        MemoMsgFimTermicaPadrao->moveCursor(QTextCursor::Start);
    }
}

// Unlike the test print it does not call Salva(), so pending edits stay unsaved. If Cria() gives
// nothing, nothing happens.
void TFormConfigImpressao::btnListaComandosClick()
{
    if (auto impressora = TImpressoraTermica::Cria())
        impressora->ImprimirListaComandos();
}
