/*
 * A calculator dialog that works strictly from left to right, without operator precedence: 2 + 3 x
 * 4 = gives 20. Buttons and keyboard both lead to Pressiona, which edits the typed text or passes
 * an operator to opera; results reach the display through mostra, which also emits VisorMudou. The
 * accumulated value and the pending operator form the left side of the calculation, and
 * m_digitando tells whether the display holds a new operand or just a result.
 */
#include "platform/gui/Calculadora.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

TCalculadora::TCalculadora(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCalculadora"));
    setWindowTitle(QStringLiteral("Calculadora"));
    auto *raiz = new QVBoxLayout(this);
    m_edit = new QLineEdit(QStringLiteral("0"), this);
    m_edit->setObjectName(QStringLiteral("EditVisor"));
    m_edit->setReadOnly(true);
    m_edit->setFocusPolicy(Qt::NoFocus);
    m_edit->setAlignment(Qt::AlignRight);
    QFont f = m_edit->font();
    f.setPointSize(16);
    m_edit->setFont(f);
    raiz->addWidget(m_edit);
    auto *grade = new QGridLayout;
    const char *teclas[5][4] = {{"C", "\b", "%", "/"}, {"7", "8", "9", "x"}, {"4", "5", "6", "-"},
                                {"1", "2", "3", "+"}, {"0", ",", "=", nullptr}};
    for (int l = 0; l < 5; ++l)
        for (int c = 0; c < 4; ++c) {
            const char *t = teclas[l][c];
            if (!t)
                continue;
            const QChar k = QLatin1Char(t[0]);
            auto *b = new QPushButton(k == u'\b' ? QStringLiteral("←") : QString(k), this);
            b->setObjectName(QStringLiteral("btnTecla") + (k == u'\b' ? QStringLiteral("Apaga") : QString(k)));
            // Neither the buttons nor the display take focus, so key presses go to the dialog's
            // keyPressEvent even after a mouse click.
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this, k] { Pressiona(k); });
            grade->addWidget(b, l, c);
        }
    raiz->addLayout(grade);
    setFocusPolicy(Qt::StrongFocus);
}

QString TCalculadora::TextoVisor() const
{
    return m_edit->text();
}

// Typed text is shown as given, so that "0,50" keeps its zero while m_visor holds the value. An
// empty text asks for the value to be formatted.
void TCalculadora::mostra(Currency v, const QString &texto)
{
    m_visor = v;
    QString t = texto;
    if (t.isEmpty()) {
        // The loop cuts 2,5000 to 2,5 and 3,0000 to 3. Its test for a comma stops it there, so 100
        // does not shrink to 1.
        t = v.format(4, false);
        // no trailing zeros on the display
        while (t.contains(u',') && (t.endsWith(u'0') || t.endsWith(u',')))
            t.chop(1);
    }
    m_edit->setText(t);
    Q_EMIT VisorMudou(v);
}

// Drops the whole calculation, not just the last entry: the value behind the message is zero, and
// an operator pressed next starts from it.
void TCalculadora::erro()
{
    m_entrada.clear();
    m_digitando = false;
    m_pendente = QChar();
    m_acumulado = Currency();
    mostra(Currency(), QStringLiteral("Erro"));
}

Currency TCalculadora::aplica(Currency a, QChar op, Currency b) const
{
    switch (op.unicode()) {
    case u'+': return a + b;
    case u'-': return a - b;
    case u'x': return a * b;
    case u'/': return a / b;
    default: return b;
    }
}

// With no operator pending, the display becomes the left operand. With one pending but nothing
// typed since, the new operator merely replaces it: 5 + x 3 = gives 15. Otherwise the pending
// operation is carried out first.
void TCalculadora::opera(QChar op)
{
    if (m_pendente.isNull() || !m_digitando) {
        if (m_pendente.isNull())
            m_acumulado = m_visor;
    } else {
        m_acumulado = aplica(m_acumulado, m_pendente, m_visor);
    }
    // After "=" nothing is pending, so a following operator continues from the displayed result.
    m_pendente = op == u'=' ? QChar() : op;
    m_digitando = false;
    m_entrada.clear();
    mostra(m_acumulado);
}

// Equivalent keys are mapped to one form first, and Tecla carries that form. An unknown key
// returns without the signal; a key that ends in an error still emits it.
void TCalculadora::Pressiona(QChar tecla)
{
    QChar k = tecla;
    if (k == u'*' || k == u'X')
        k = u'x';
    else if (k == u'.')
        k = u',';
    else if (k == u'c')
        k = u'C';
    try {
        if (k.isDigit() || k == u',') {
            if (!m_digitando) {
                m_entrada.clear();
                m_digitando = true;
            }
            if (k == u',' && m_entrada.contains(u','))
                ; // one decimal comma
            else if (m_entrada.size() < 15)
                m_entrada += k;
            if (m_entrada.startsWith(u','))
                m_entrada.prepend(u'0');
            // The digit is already appended here, so a fifth decimal is taken off again: 1,23456
            // goes back to 1,2345.
            const int virgula = m_entrada.indexOf(u',');
            if (virgula >= 0 && m_entrada.size() - virgula - 1 > 4)
                m_entrada.chop(1); // four decimals at most
            bool ok = false;
            const Currency v = Currency::parse(m_entrada, &ok);
            mostra(ok ? v : Currency(), m_entrada);
        } else if (k == u'\b') {
            // Only typed text can be shortened, not a result. Erasing the last character shows 0
            // but leaves m_digitando set, so that zero counts as an operand.
            if (m_digitando && !m_entrada.isEmpty()) {
                m_entrada.chop(1);
                bool ok = false;
                const Currency v = Currency::parse(m_entrada, &ok);
                mostra(ok ? v : Currency(), m_entrada.isEmpty() ? QStringLiteral("0") : m_entrada);
            }
        } else if (k == u'C') {
            m_entrada.clear();
            m_digitando = false;
            m_pendente = QChar();
            m_acumulado = Currency();
            mostra(Currency());
        } else if (k == u'%') {
            // After + or - the percentage is taken of the accumulated value: 200 + 10 % shows 20,
            // and "=" then gives 220. Otherwise it is a plain hundredth, so 200 x 10 % = gives 20.
            const Currency p = m_visor / Currency(100);
            const Currency v = (m_pendente == u'+' || m_pendente == u'-') ? m_acumulado * p : p;
            m_entrada.clear();
            m_digitando = true; // the share is the second operand
            mostra(v);
        } else if (k == u'+' || k == u'-' || k == u'x' || k == u'/' || k == u'=') {
            opera(k);
        } else {
            return;
        }
    } catch (const std::exception &) {
        // division by zero, out of range
        erro();
    }
    Q_EMIT Tecla(k);
}

void TCalculadora::keyPressEvent(QKeyEvent *ev)
{
    // Enter and Escape are handled here before QDialog applies its own default-button and closing
    // behaviour.
    switch (ev->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Pressiona(u'=');
        return;
    case Qt::Key_Backspace:
        Pressiona(u'\b');
        return;
    case Qt::Key_Delete:
        Pressiona(u'C');
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        break;
    }
    const QString t = ev->text();
    if (t.size() == 1 && QStringLiteral("0123456789,.+-*xX/%=cC").contains(t.at(0))) {
        Pressiona(t.at(0));
        return;
    }
    QDialog::keyPressEvent(ev);
}
