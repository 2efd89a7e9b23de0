#pragma once

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QComboBox;
class QLineEdit;
class QTableView;

// Base of every form of the program: one look and one keyboard for all screens.
//
// - The picture "fundo" is stretched over the client area.
// - Enter moves to the next control, except on buttons and multi-line edits.
// - Esc clicks the first enabled QPushButton named "btnCancelar", or else closes
//   the form (which then counts as cancelled).
// - Del while the last table view of the form has the focus clicks the last enabled
//   QPushButton and then the last enabled QToolButton named "btnExcluir".
// - Typing over a focused combo box only selects: the keys typed within one second
//   of the first one are collected and the first item that starts with them (in any
//   letter case) is selected; when no item does, the selection stays.
// - AplicaPadroes() turns every plain line edit to upper case and gives every table
//   view the fixed grid options, the grid font size of the settings and the row
//   height. A screen calls it once after building its controls and may change any
//   of it afterwards; a screen that has not called it gets it on its first show.
// - Whenever the form moves or is resized it stays on screen, and the calling form
//   `Dono` is moved to sit centred under it (10 pixels higher when the caller has a
//   menu bar).
// - The signal Ativado() fires on the first activation only.
// - Destroying a form closes the database connection (rolling back what was not
//   committed); the next database access reconnects. In the embedded mode the
//   engine keeps the database file open meanwhile, so that is quick.
//
// Openers: create the form, setDono(this), exec(), delete it.
class TQVPadrao : public QDialog
{
    Q_OBJECT

public:
    explicit TQVPadrao(QWidget *parent = nullptr);
    ~TQVPadrao() override;

    // The calling form; null for the main window.
    QWidget *Dono() const { return m_dono; }
    // The background picture stretched over the client area.
    const QPixmap &Fundo() const { return m_fundo; }
    void setDono(QWidget *dono) { m_dono = dono; }

    // Colours of edits with a right (pale green) or wrong (pale red) value.
    static QColor CorValido() { return QColor(239, 251, 239); }
    static QColor CorInvalido() { return QColor(245, 169, 169); }
    // Paints the edit's background while it is enabled (disabled, it shows the
    // usual disabled background); an invalid colour restores the default.
    // CorFundo is the background the edit shows in its present state.
    static void PintaFundo(QWidget *edit, const QColor &cor = QColor());
    static QColor CorFundo(const QWidget *edit);
    // Paints the edit as wrong, or, when it is not, takes away a wrong colour it
    // shows (any other colour stays).
    static void MarcaErrado(QWidget *edit, bool errado);

    // Upper case on or off for one line edit (AplicaPadroes turns it on).
    static void setMaiusculas(QLineEdit *edit, bool ligado);
    static bool Maiusculas(const QLineEdit *edit);

    // Grid font size of the settings (0: the toolkit's default) and the row height
    // that goes with it (18 at size 10, otherwise 15).
    static int TamanhoFonteGrids();
    static int AlturaLinhaGrids(int tamanhoFonte) { return tamanhoFonte == 10 ? 18 : 15; }
    // Where the grid font size comes from (the settings object installs it).
    static void setFonteTamanhoGrids(std::function<int()> fonte);

    // Applies the upper case and grid options to the controls built so far; once.
    void AplicaPadroes();
    static void AplicaPadraoGrid(QTableView *grid, int tamanhoFonte);

    // The standard edit handlers. Key filters take the sender and the typed
    // character and give back the character to type (QChar() drops it); exit
    // handlers rewrite the sender's text. The sender is always a line edit. The
    // value and number filters keep a typed letter (the box then holds no number:
    // painted as wrong on leaving, refused by the save), and shortcuts such as
    // Ctrl+A never reach a filter. A box bound to either filter, or with an input
    // mask, has its whole content selected when entered.
    static QChar PadraoValorKeyPress(QObject *sender, QChar tecla);
    static QChar PadraoNumeroKeyPress(QObject *sender, QChar tecla);
    static QChar PadraoDocKeyPress(QObject *sender, QChar tecla);
    static void PadraoValorExit(QObject *sender);
    static void PadraoQTDExit(QObject *sender);
    static void PadraoPesoExit(QObject *sender);
    static void PadraoNumeroExit(QObject *sender);
    static void PadraoFoneExit(QObject *sender);
    static void PadraoCEP_Exit(QObject *sender);
    static void PadraoCNPJ_CPF_Exit(QObject *sender);
    static void PadraoTextoExit(QObject *sender);
    // A number box left: its text rewritten with `decimais` decimals (an empty box
    // is zero). A text that is no number stays as typed, painted as wrong: it is
    // never turned into zero behind the operator's back, and the screen's save
    // refuses it naming the field.
    static void ReformataNumero(QLineEdit *edit, int decimais);

    // The number boxes a save reads: a value (decimals), a whole number, or a
    // string of digits (postal code, phone, tax numbers) that is no amount.
    enum class TipoNumero { Valor, Inteiro, Digitos };
    struct CaixaNumero {
        QLineEdit *caixa = nullptr;
        QString campo; // the field's name as the screen shows it
        TipoNumero tipo = TipoNumero::Valor;
        bool obrigatorio = false; // an empty box is no zero here: refused too
    };
    // Whether a box of that kind takes `texto` (an empty box is zero, or no digits).
    static bool NumeroLegivel(const QString &texto, TipoNumero tipo);
    // The refusal of a box whose text it does not take ("Valor inválido em
    // \"Série\": \"7x\" não é um número."); empty when it takes it.
    static QString NumeroRecusado(const CaixaNumero &caixa);
    // Shows a box the operator must mend: painted as wrong, its page shown, focused.
    static void MostraCaixaErrada(QLineEdit *caixa);
    // The save's check of its number boxes, in order: the first one whose text is
    // no number of its kind is refused with one message naming the field, shown
    // and focused; false then, and the save stores nothing.
    static bool ConfereNumeros(const QList<CaixaNumero> &caixas);

    using FiltroTecla = QChar (*)(QObject *sender, QChar tecla);
    using AoSair = void (*)(QObject *sender);
    // Binds a key filter or an exit handler to a line edit (any function of the
    // same shape, not only the standard ones).
    static void LigaTecla(QLineEdit *edit, std::function<QChar(QObject *, QChar)> filtro);
    static void LigaSaida(QLineEdit *edit, std::function<void(QObject *)> aoSair);

    // The combo search: appends the key to the collected text and returns the
    // index of the first item that starts with it, or -1.
    int BuscaCombo(QChar tecla, const QStringList &itens);
    QString TextoBusca() const { return m_textoBusca; }
    // Clears the collected text one second after the burst's first key.
    QTimer &TimerBusca() { return m_timerBusca; }

    // Esc: clicks the enabled btnCancelar or closes the form.
    void Cancela();

    // What a screen's handler does with an error it does not handle itself (no
    // exception crosses the event loop): hands it to the installed exception
    // handler, by default the error box of the dialog service.
    static void TrataErro(const std::exception &erro);
    static void setTratadorErros(std::function<void(const std::exception &)> tratador);
    // Runs a handler's body and passes any error to TrataErro; false when it failed.
    static bool Protegido(const std::function<void()> &corpo);

signals:
    void Ativado();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    bool event(QEvent *ev) override;
    void paintEvent(QPaintEvent *ev) override;
    void showEvent(QShowEvent *ev) override;
    void hideEvent(QHideEvent *ev) override;
    void moveEvent(QMoveEvent *ev) override;
    void resizeEvent(QResizeEvent *ev) override;

private:
    bool TeclaPressionada(QWidget *alvo, QKeyEvent *ev);
    void ExcluiPressionado();
    void AjustaPosicao();
    void TimerBuscaTimer();

    QPointer<QWidget> m_dono;
    QString m_textoBusca;
    QTimer m_timerBusca;
    bool m_ativado = false;
    bool m_padroesAplicados = false;
    QPixmap m_fundo;
    QRect m_lugarMostrado;
    bool m_colocado = false; // shown, and placed for this show
};
