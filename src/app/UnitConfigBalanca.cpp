/*
 * Runs a small fixed-size window that edits the scale model and serial port held in Config. The
 * constructor fills the model list and the first port suggestions; every show then reloads both
 * values from Config, and the first done() writes them back before the base class ends the dialog.
 * One port scan feeds both the edit's completer and the button's menu.
 */
#include "app/UnitConfigBalanca.h"

#include "app/QVBase.h"
#include "app/libConfig.h"

#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QSerialPortInfo>
#include <QStringListModel>
#include <QToolButton>

TFormConfigBalanca::TFormConfigBalanca(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormConfigBalanca"));
    setFixedSize(320, 109);
    GroupBox1 = new QGroupBox(QStringLiteral("Modelo"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 4, 304, 50);
    ComboBoxModelo = new QComboBox(GroupBox1);
    ComboBoxModelo->setObjectName(QStringLiteral("ComboBoxModelo"));
    ComboBoxModelo->setEditable(false);
    auto *l1 = new QHBoxLayout(GroupBox1);
    l1->setContentsMargins(6, 2, 6, 6);
    l1->addWidget(ComboBoxModelo);
    GroupBox2 = new QGroupBox(QStringLiteral("Porta"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 56, 304, 50);
    EditPorta = new QLineEdit(GroupBox2);
    EditPorta->setObjectName(QStringLiteral("EditPorta"));
    btnPortas = new QToolButton(GroupBox2);
    btnPortas->setObjectName(QStringLiteral("btnPortas"));
    btnPortas->setText(QStringLiteral("..."));
    btnPortas->setToolTip(QStringLiteral("Portas seriais deste computador"));
    btnPortas->setPopupMode(QToolButton::InstantPopup);
    btnPortas->setMenu(new QMenu(btnPortas));
    auto *l2 = new QHBoxLayout(GroupBox2);
    l2->setContentsMargins(6, 2, 6, 6);
    l2->addWidget(EditPorta);
    l2->addWidget(btnPortas);
    AplicaPadroes();
    // Placed after AplicaPadroes() so that this edit's own choice has the last word over the
    // common defaults.
    setMaiusculas(EditPorta, false);
    auto *completer = new QCompleter(new QStringListModel(this), EditPorta);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    EditPorta->setCompleter(completer);
    // Scans again each time the menu is about to open, so a port plugged in while the window is up
    // gets listed.
    connect(btnPortas->menu(), &QMenu::aboutToShow, this, &TFormConfigBalanca::atualizaPortas);

    // FormCreate
    setWindowTitle(QStringLiteral("Configuração de Balança"));
    // The models must be in the combo before FormShow() can select the stored one by its ID.
    TQVBase::CarregaModelosBalanca(ComboBoxModelo);
    atualizaPortas();
}

QStringList TFormConfigBalanca::PortasSeriais()
{
    QStringList portas;
    for (const QSerialPortInfo &p : QSerialPortInfo::availablePorts())
        portas << p.systemLocation();
    portas.sort();
    return portas;
}

void TFormConfigBalanca::atualizaPortas()
{
    const QStringList portas = PortasSeriais();
    if (auto *m = qobject_cast<QStringListModel *>(EditPorta->completer()->model()))
        m->setStringList(portas);
    QMenu *menu = btnPortas->menu();
    menu->clear();
    if (portas.isEmpty()) {
        // A disabled entry tells the operator why there is nothing to pick.
        menu->addAction(QStringLiteral("Nenhuma porta serial encontrada"))->setEnabled(false);
        return;
    }
    // The lambda keeps its own copy of the name, as it runs long after the loop has ended.
    for (const QString &p : portas)
        menu->addAction(p, this, [this, p] { EditPorta->setText(p); });
}

void TFormConfigBalanca::showEvent(QShowEvent *ev)
{
    TQVPadrao::showEvent(ev);
    FormShow();
}

void TFormConfigBalanca::FormShow()
{
    TQVBase::SelecionaIDCombo(ComboBoxModelo, Config->ModeloBalanca());
    EditPorta->setText(Config->PortaBalanca());
}

void TFormConfigBalanca::done(int r)
{
    // The flag is set before saving, so a repeated done() does not store the values a second time.
    if (!m_fechado) {
        m_fechado = true;
        Protegido([this] { FormClose(); });
    }
    TQVPadrao::done(r);
}

void TFormConfigBalanca::FormClose()
{
    Config->setModeloBalanca(TQVBase::PegaIDCombo(ComboBoxModelo));
    Config->setPortaBalanca(EditPorta->text().trimmed());
}
