/*
 * Builds and drives a client filter made of an id box, two buttons and a label. Evento opens the
 * box on a double click and calls `confirma` when it is left; the id then comes from Digitado or
 * Busca and goes to Mostra, which looks the client up, writes the label and closes the box. An id
 * of 0 stands for all clients.
 */
#include "backoffice/EscolhaCliente.h"

#include "app/RegistroFormularios.h"
#include "backoffice/ControlesTela.h"
#include "masterdata/libClientes.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace EscolhaCliente {

QGroupBox *Controles(QWidget *dono, QLineEdit *&edit, QPushButton *&busca, QPushButton *&limpa, QLabel *&rotulo)
{
    auto *grupo = new QGroupBox(QStringLiteral("ID Cliente"), dono);
    grupo->setObjectName(QStringLiteral("GroupBoxCliente"));
    edit = new QLineEdit(grupo);
    edit->setObjectName(QStringLiteral("EditIDCliente"));
    busca = ControlesTela::botao(dono, "btnBuscaCliente", "Buscar");
    limpa = ControlesTela::botao(dono, "btnLimpaCliente", "Limpar");
    rotulo = new QLabel(QStringLiteral("Todos Clientes"), dono);
    rotulo->setObjectName(QStringLiteral("LabelCliente"));
    auto *l = new QHBoxLayout(grupo);
    l->addWidget(edit);
    l->addWidget(busca);
    l->addWidget(limpa);
    l->addWidget(rotulo, 1);
    return grupo;
}

void Mostra(int &idCliente, QLabel *rotulo, QLineEdit *edit, QPushButton *limpa)
{
    const QString resumo = idCliente > 0 ? TCliente().Resumo(idCliente, true) : QString();
    if (resumo.trimmed().isEmpty()) {
        idCliente = 0;
        rotulo->setText(QStringLiteral("Todos Clientes"));
    } else {
        rotulo->setText(QStringLiteral("Cliente Nº: ") + QString::number(idCliente) + QStringLiteral(" - ") + resumo);
    }
    edit->setText(QString::number(idCliente));
    edit->setEnabled(false);
    limpa->setEnabled(idCliente > 0);
}

int Digitado(QWidget *dono, QLineEdit *edit)
{
    const QString texto = edit->text().trimmed();
    edit->setEnabled(false); // leaving the box after Enter takes nothing twice
    if (texto.isEmpty())
        return Busca(dono);
    bool ok = false;
    // Letters or a number too large for an int fail the conversion and give 0.
    const int id = texto.toInt(&ok);
    return ok ? id : 0;
}

int Busca(QWidget *dono)
{
    QVariantMap r;
    TRegistroFormularios::abre(QStringLiteral("TFormClientes"), dono, {{QStringLiteral("Busca"), true}}, r);
    // A missing entry converts to 0, the same as no choice.
    return r.value(QStringLiteral("ID_Cliente")).toInt();
}

bool Evento(QObject *objeto, QEvent *evento, QWidget *grupo, QLineEdit *edit, const std::function<void()> &confirma)
{
    if (objeto == grupo && evento->type() == QEvent::MouseButtonDblClick) {
        edit->setEnabled(true);
        edit->setFocus();
        return true;
    }
    // A box already disabled by Digitado is ignored, so one entry is not confirmed twice. The
    // event itself goes on to the box, which needs it for its own focus handling.
    if (objeto == edit && evento->type() == QEvent::FocusOut && edit->isEnabled())
        confirma();
    return false;
}

bool Existe(int idCliente) { return idCliente > 0 && !TCliente().Resumo(idCliente, true).trimmed().isEmpty(); }

} // namespace EscolhaCliente
