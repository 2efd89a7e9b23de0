/*
 * Asks the operator for one value in a modal box and hands it back to the caller. Each Pede method
 * of TQVInput packs its question into a Pedido and sends it through Dialogos::perguntar. An
 * accepted answer goes into a member, and the caller's variable is written from that member, so a
 * cancel yields the earlier result. Dates and numbers travel as text, so their Pede methods parse
 * them again. FormularioEntrada answers the requests with a real box: it builds the controls for
 * the kind asked, and its OK handler alone fills the answer.
 */
#include "app/QVInput.h"

#include "app/QVBase.h"
#include "app/QVBtn.h"
#include "app/EnterConfirma.h"
#include "app/QVInputForm.h"
#include "platform/gui/Dialogos.h"
#include "platform/core/ValidadorDocumento.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

using Dialogos::Tipo;

// Builds the dialog for one request, runs it and answers with what was confirmed.
class FormularioEntrada : public Dialogos::Servico
{
public:
    Dialogos::Resposta responder(const Dialogos::Pedido &p) override;
};

// The OK button takes the focus once its click is over; the refused field gets it
// back right after.
void voltaAoEdit(QLineEdit *edit)
{
    edit->setFocus();
    // The call is bound to the edit, so it is dropped if the edit is destroyed before the event
    // loop reaches it.
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
}

// Blocks in exec until the box closes, which is why the OK handler may capture the locals by
// reference. Closing the box any other way returns r as it was constructed. The controls are
// children of the stack form and are destroyed with it.
Dialogos::Resposta FormularioEntrada::responder(const Dialogos::Pedido &p)
{
    Dialogos::Resposta r;
    TinForm form(p.pai);
    inForm = &form;
    form.setDono(p.pai);
    form.setWindowTitle(p.titulo);
    form.setFixedSize(400, 100);
    // Set before the prompt is measured below, since its height depends on the font.
    QFont fonte(QStringLiteral("Arial Unicode MS"));
    fonte.setPointSize(10);
    form.setFont(fonte);

    auto *prompt = new QLabel(p.texto, &form);
    prompt->setObjectName(QStringLiteral("lblPrompt"));
    prompt->setAlignment(Qt::AlignCenter);
    // a prompt wider than the box wraps onto more lines, and the box grows down
    // to hold them, rather than cutting it on both sides
    prompt->setWordWrap(true);
    // One line of 20 pixels is the normal layout, and desce is the excess that pushes everything
    // below it down. A prompt needing 34 pixels gives desce 14: the field moves from 35 to 49, the
    // button from 65 to 79, and the form grows from 100 to 114.
    const int altPrompt = qMax(20, prompt->heightForWidth(form.width() - 20));
    prompt->setGeometry(10, 10, form.width() - 20, altPrompt);
    const int desce = altPrompt - 20;
    form.setFixedSize(400, 100 + desce);

    QLineEdit *edit = nullptr;
    QComboBox *lista = nullptr;
    QDateEdit *data = nullptr;
    switch (p.tipo) {
    case Tipo::EntradaOpcao:
        lista = new QComboBox(&form);
        lista->setObjectName(QStringLiteral("ComboOpcoes"));
        lista->setEditable(false);
        lista->setGeometry(10, 35 + desce, form.width() - 20, 24);
        break;
    case Tipo::EntradaData: {
        data = new QDateEdit(&form);
        data->setObjectName(QStringLiteral("DateData"));
        data->setCalendarPopup(true);
        data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        const int largura = data->sizeHint().width();
        data->setGeometry(int(form.width() * 0.5) - int(largura * 0.5), 35 + desce, largura, 24);
        // Empty or malformed text gives an invalid QDate, which setDate ignores, so the box then
        // keeps its own default date.
        data->setDate(QDate::fromString(p.valor, Qt::ISODate));
        break;
    }
    default:
        edit = new QLineEdit(&form);
        edit->setObjectName(QStringLiteral("EditValor"));
        edit->setGeometry(10, 35 + desce, form.width() - 20, 24);
        // The limit comes before setText so that it also cuts a starting text that is too long.
        if (p.tipo == Tipo::EntradaTexto && p.maximo > 0)
            edit->setMaxLength(p.maximo);
        edit->setText(p.valor);
        if (p.tipo == Tipo::EntradaSenha) {
            edit->setEchoMode(QLineEdit::Password);
            // 35 is the character code of '#'.
            edit->setStyleSheet(QStringLiteral("lineedit-password-character: 35"));
        }
        // A letter typed into a number stays, as in every number box: dropped, "1a5"
        // would be taken as 15. The answer is then refused, or closes as no number.
        // A document takes the letters a CNPJ may have.
        if (p.tipo == Tipo::EntradaCNPJCPF)
            TQVPadrao::LigaTecla(edit, TQVPadrao::PadraoDocKeyPress);
        if (p.tipo == Tipo::EntradaInteiro)
            TQVPadrao::LigaTecla(edit, TQVPadrao::PadraoNumeroKeyPress);
        if (p.tipo == Tipo::EntradaValor) {
            TQVPadrao::LigaTecla(edit, TQVPadrao::PadraoValorKeyPress);
            const int decimais = p.decimais;
            TQVPadrao::LigaSaida(edit, [decimais](QObject *s) {
                TQVPadrao::ReformataNumero(static_cast<QLineEdit *>(s), decimais);
            });
        }
        break;
    }

    auto *ok = new TQVBtn(&form);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setCaption(QStringLiteral("OK"));
    ok->setGeometry(int(form.width() * 0.5) - int(70 * 0.5), 65 + desce, 70, 30);

    if (lista) {
        lista->addItems(p.opcoes);
        // Filling an empty combo box selects its first item, so an index past the end has to clear
        // the selection explicitly: with 3 options, index 3 becomes -1 and nothing is preselected.
        lista->setCurrentIndex(p.indice < lista->count() ? p.indice : -1);
    }

    QObject::connect(ok, &TQVBtn::OnClick, &form, [&] {
        switch (p.tipo) {
        case Tipo::EntradaCNPJCPF:
            if (TQVBase::ValidaCNPJCPF(edit->text(), true)) {
                r.valor = edit->text();
                r.aceito = true;
                form.accept();
            } else {
                edit->clear();
                TQVBase::Aviso(QStringLiteral("Documento inválido!"));
                voltaAoEdit(edit);
            }
            break;
        case Tipo::EntradaOpcao:
            r.indice = lista->currentIndex();
            r.valor = lista->currentText();
            r.aceito = true;
            form.accept();
            break;
        case Tipo::EntradaData:
            r.valor = data->date().toString(Qt::ISODate);
            r.aceito = true;
            form.accept();
            break;
        // Text that is no integer still closes the box, unaccepted but with "0" as its value:
        // "1a5" gives aceito false and valor "0". PedeInteiro tells this from a cancel by the
        // value not being empty.
        case Tipo::EntradaInteiro: {
            bool conv = false;
            const int v = edit->text().trimmed().toInt(&conv);
            r.aceito = conv;
            r.valor = QString::number(conv ? v : 0);
            form.accept();
            break;
        }
        case Tipo::EntradaSenha:
            r.valor = edit->text();
            r.aceito = true;
            form.accept();
            break;
        case Tipo::EntradaValor: {
            bool conv = false;
            const QString t = edit->text().trimmed();
            // Empty text skips the parse and leaves conv false, so it is refused like a malformed
            // value and the box stays open. The answer is the trimmed text, which PedeValor parses
            // and rounds.
            if (!t.isEmpty())
                Currency::parse(t, &conv);
            if (conv) {
                r.valor = t;
                r.aceito = true;
                form.accept();
            } else {
                edit->clear();
                TQVBase::Aviso(QStringLiteral("Valor inválido!"));
                voltaAoEdit(edit);
            }
            break;
        }
        case Tipo::EntradaTexto: {
            const QString t = edit->text().trimmed();
            // Empty text, or spaces alone, is ignored without a message and the box stays open,
            // unless the request allows it.
            if (TQVBase::TamanhoUTF8(t) != 0 || p.permiteVazio) {
                r.valor = t;
                r.aceito = true;
                form.accept();
            }
            break;
        }
        default:
            break;
        }
    });

    // Enter answers the question: a value is first rounded as leaving the field would.
    if (edit) {
        const int decimais = p.decimais;
        const bool valor = p.tipo == Tipo::EntradaValor;
        // click() does not move the focus, so the handler that reformats on leaving the field has
        // not run yet; without the call here, Enter would submit the number as typed.
        EnterConfirma(edit, [edit, ok, valor, decimais] {
            if (valor)
                TQVPadrao::ReformataNumero(edit, decimais);
            ok->click();
        });
    }
    for (QWidget *campo : {static_cast<QWidget *>(lista), static_cast<QWidget *>(data)})
        if (campo)
            EnterConfirma(campo, [ok] { ok->click(); });

    if (edit)
        edit->setFocus();
    else if (lista)
        lista->setFocus();
    else if (data)
        data->setFocus();
    form.exec();
    // form is a local about to be destroyed, so the global pointer must not outlive it.
    inForm = nullptr;
    return r;
}

// The dialog service is given this object's address, so it must be static. It keeps no state
// between requests, so one instance is enough.
FormularioEntrada g_formulario;

Dialogos::Pedido pedido(Tipo tipo, QWidget *dono, const QString &caption, const QString &prompt)
{
    Dialogos::Pedido p;
    p.tipo = tipo;
    p.titulo = caption;
    p.instrucao = caption;
    p.texto = prompt;
    p.pai = dono;
    return p;
}

} // namespace

void TQVInput::instalarFormulario()
{
    Dialogos::instalarEntradas(&g_formulario);
}

TQVInput::TQVInput(QWidget *dono)
    : m_dono(dono), m_data(QDateTime::currentDateTime())
{
    instalarFormulario();
}

// The box opens empty, since the incoming texto is not sent. The confirmed text is stored as typed
// and converted only on the way out, so formatado affects this call's result and not m_texto.
bool TQVInput::PedeCNPJCPF(QString &texto, bool formatado, const QString &prompt)
{
    const auto r = Dialogos::perguntar(pedido(Tipo::EntradaCNPJCPF, m_dono, QStringLiteral("CNPJ / CPF"),
                                              prompt.isEmpty() ? QStringLiteral("Digite um CNPJ ou CPF válido!")
                                                               : prompt));
    if (r.aceito)
        m_texto = r.valor;
    texto = formatado ? TQVBase::FormataCNPJCPF(m_texto) : ValidadorDocumento::caracteresDocumento(m_texto);
    return r.aceito;
}

bool TQVInput::PedeOpcao(const QString &caption, const QString &prompt, const QStringList &opcoes, int &indice)
{
    auto p = pedido(Tipo::EntradaOpcao, m_dono, caption, prompt);
    p.opcoes = opcoes;
    p.indice = indice;
    const auto r = Dialogos::perguntar(p);
    // m_inteiro is shared with PedeInteiro, so a cancel hands back whichever of the two stored a
    // result last.
    if (r.aceito)
        m_inteiro = r.indice;
    indice = m_inteiro;
    return r.aceito;
}

bool TQVInput::PedeData(const QString &caption, const QString &prompt, QDateTime &data)
{
    auto p = pedido(Tipo::EntradaData, m_dono, caption, prompt);
    p.valor = data.date().toString(Qt::ISODate);
    const auto r = Dialogos::perguntar(p);
    if (r.aceito) {
        const QDate d = QDate::fromString(r.valor, Qt::ISODate);
        // The answer carries only the day, so a confirmed date comes back at midnight whatever
        // time data held before.
        m_data = d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    data = m_data;
    return r.aceito;
}

bool TQVInput::PedeInteiro(const QString &caption, const QString &prompt, int &valor)
{
    auto p = pedido(Tipo::EntradaInteiro, m_dono, caption, prompt);
    p.valor = QString::number(valor);
    const auto r = Dialogos::perguntar(p);
    bool conv = false;
    const int v = r.valor.trimmed().toInt(&conv);
    // Three outcomes: an accepted number is stored, a refused one stores 0, and a cancel, whose
    // value is empty, keeps the earlier number.
    if (r.aceito)
        m_inteiro = conv ? v : 0;
    else if (!r.valor.isEmpty())
        m_inteiro = 0; // a refused number closes the dialog with 0
    valor = m_inteiro;
    return r.aceito && conv;
}

bool TQVInput::PedeSenha(const QString &caption, const QString &prompt, QString &senha)
{
    auto p = pedido(Tipo::EntradaSenha, m_dono, caption, prompt);
    p.valor = senha;
    const auto r = Dialogos::perguntar(p);
    if (r.aceito)
        m_texto = TQVBase::LimpaTexto(r.valor, false);
    senha = m_texto;
    return r.aceito;
}

bool TQVInput::PedeValor(const QString &caption, const QString &prompt, int decimais, Currency &valor)
{
    m_decimais = decimais;
    auto p = pedido(Tipo::EntradaValor, m_dono, caption, prompt);
    p.valor = TQVBase::FormataValor(valor, decimais, false);
    p.decimais = decimais;
    const auto r = Dialogos::perguntar(p);
    bool conv = false;
    // Checked again because another service may answer in place of the form. Text that does not
    // parse leaves m_valor untouched and makes the call return false.
    const Currency v = Currency::parse(r.valor, &conv);
    if (r.aceito && conv)
        m_valor = TQVBase::Arredonda(decimais, v);
    valor = m_valor;
    return r.aceito && conv;
}

bool TQVInput::PedeTexto(const QString &caption, const QString &prompt, bool permiteVazio, QString &texto, int maximo)
{
    // The argument replaces whatever setPermiteVazio stored.
    m_permiteVazio = permiteVazio;
    auto p = pedido(Tipo::EntradaTexto, m_dono, caption, prompt);
    p.valor = texto;
    p.permiteVazio = permiteVazio;
    p.maximo = maximo;
    const auto r = Dialogos::perguntar(p);
    if (r.aceito)
        m_texto = r.valor.trimmed();
    texto = m_texto;
    return r.aceito;
}
