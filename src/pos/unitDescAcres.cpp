/*
 * Collects one amount and one way of applying it, and leaves both in members that the caller reads
 * after the dialog closes. The chosen mode is held twice, as the checked radio button and as
 * m_forma; clicks, mode letters and Enter all end in the same Action and btnAdicionarClick
 * handlers. Only btnAdicionarClick and ActionLimparExecute raise m_aplica and accept the dialog,
 * so closing it another way leaves m_aplica false. The operation has to be set before the dialog
 * is shown, because showEvent takes the title from it.
 */
#include "pos/unitDescAcres.h"

#include "app/QVBase.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormDescAcres::TFormDescAcres(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormDescAcres"));
    auto *raiz = new QVBoxLayout(this);
    auto *rot = new QLabel(QStringLiteral("Valor:"), this);
    EditValor = new QLineEdit(QStringLiteral("0,0000"), this);
    EditValor->setObjectName(QStringLiteral("EditValor"));
    LigaTecla(EditValor, &TQVPadrao::PadraoValorKeyPress);
    LigaSaida(EditValor, [](QObject *s) {
        auto *e = static_cast<QLineEdit *>(s);
        bool ok = false;
        const Currency v = Currency::parse(e->text(), &ok);
        // Text that does not parse becomes zero here; what does parse is rewritten with four
        // decimals, like the initial 0,0000.
        e->setText((ok ? v : Currency()).format(4, true));
    });
    auto *btn = new QPushButton(QStringLiteral("Adicionar"), this);
    btn->setObjectName(QStringLiteral("btnAdicionar"));
    // Push buttons in a QDialog are auto-default and could answer Enter by themselves; Enter goes
    // through eventFilter instead.
    btn->setAutoDefault(false);
    connect(btn, &QPushButton::clicked, this, [this] { btnAdicionarClick(); });
    auto *grupo = new QGroupBox(QStringLiteral("Modo"), this);
    grupo->setObjectName(QStringLiteral("RadioGroupModo"));
    auto *lg = new QVBoxLayout(grupo);
    const char *textos[4] = {"T - Aplicado no Valor Total", "U - Aplicado ao Valor Unitário",
                             "P - Aplicado por Porcentagem", "L - Limpar"};
    // The index ties text, button and action together, so the order of textos must match the
    // switch below and the indexes used in the Action methods.
    for (int i = 0; i < 4; ++i) {
        m_modos[i] = new QRadioButton(QString::fromUtf8(textos[i]), grupo);
        m_modos[i]->setFocusPolicy(Qt::NoFocus);
        lg->addWidget(m_modos[i]);
        // clicked is not emitted by setChecked, so the Action methods can check the button without
        // calling themselves again.
        connect(m_modos[i], &QRadioButton::clicked, this, [this, i] {
            switch (i) {
            case 0: ActionTotalExecute(); break;
            case 1: ActionUnitarioExecute(); break;
            case 2: ActionPorcentagemExecute(); break;
            default: ActionLimparExecute(); break;
            }
        });
    }
    // Matches the initial m_forma, tfTotal.
    m_modos[0]->setChecked(true);
    raiz->addWidget(rot);
    raiz->addWidget(EditValor);
    raiz->addWidget(grupo);
    raiz->addWidget(btn);
}

void TFormDescAcres::setValor(Currency v)
{
    if (v != m_valor && v > Currency())
        m_valor = v;
}

void TFormDescAcres::ActionTotalExecute()
{
    m_modos[0]->setChecked(true);
    m_forma = tfTotal;
}

void TFormDescAcres::ActionUnitarioExecute()
{
    m_modos[1]->setChecked(true);
    m_forma = tfUnitario;
}

void TFormDescAcres::ActionPorcentagemExecute()
{
    m_modos[2]->setChecked(true);
    m_forma = tfPorcentagem;
}

void TFormDescAcres::ActionLimparExecute()
{
    m_modos[3]->setChecked(true);
    setValor(Currency());
    m_aplica = true;
    accept();
}

void TFormDescAcres::btnAdicionarClick()
{
    if (!ConfereNumeros({{EditValor, QStringLiteral("Valor")}}))
        return;
    bool ok = false;
    const Currency v = Currency::parse(EditValor->text(), &ok);
    if (!ok) {
        TQVBase::Aviso(QStringLiteral("Valor inválido!"));
        return;
    }
    setValor(v);
    if (m_valor > Currency()) {
        m_aplica = true;
        accept();
    }
}

void TFormDescAcres::showEvent(QShowEvent *ev)
{
    TQVPadrao::showEvent(ev);
    if (m_operacao == toDesconto)
        setWindowTitle(QStringLiteral("Aplicando Desconto..."));
    else if (m_operacao == toAcrescimo)
        setWindowTitle(QStringLiteral("Aplicando Acréscimo..."));
    EditValor->setFocus();
    // With everything selected, the first digit typed replaces the old amount.
    EditValor->selectAll();
}

// The mode letters work from anywhere in the dialog (the value box takes only
// digits and separators, so they never belong to it); Enter adds.
bool TFormDescAcres::eventFilter(QObject *obj, QEvent *ev)
{
    // Only the press addressed to the focused widget counts (or to the dialog when nothing has
    // focus), so a press that Qt passes on to parent widgets does not act twice. The window test
    // leaves out other windows.
    if (ev->type() == QEvent::KeyPress && obj->isWidgetType() && static_cast<QWidget *>(obj)->window() == this
        && obj == (focusWidget() ? focusWidget() : this)) {
        switch (static_cast<QKeyEvent *>(ev)->key()) {
        // Key_T stands for both t and T; returning true stops the letter before it reaches the
        // value box.
        case Qt::Key_T: ActionTotalExecute(); return true;
        case Qt::Key_U: ActionUnitarioExecute(); return true;
        case Qt::Key_P: ActionPorcentagemExecute(); return true;
        case Qt::Key_L: ActionLimparExecute(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: btnAdicionarClick(); return true;
        default: break;
        }
    }
    return TQVPadrao::eventFilter(obj, ev);
}
