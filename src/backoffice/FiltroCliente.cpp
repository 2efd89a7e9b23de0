/*
 * Drives a client filter whose controls belong to the screen. FiltraCaixa opens the id box and
 * reports when it is left, Digitado or Escolhido gives the id, and Texto turns it into the label.
 * Closing the box again is left to the screen.
 */
#include "backoffice/FiltroCliente.h"

#include "app/RegistroFormularios.h"
#include "masterdata/libClientes.h"

#include <QEvent>
#include <QLineEdit>

namespace FiltroCliente {

bool FiltraCaixa(QObject *objeto, QEvent *evento, QWidget *grupo, QLineEdit *caixa,
                 const std::function<void()> &confirma)
{
    if (objeto == grupo && evento->type() == QEvent::MouseButtonDblClick) {
        caixa->setEnabled(true);
        caixa->setFocus();
        return true;
    }
    if (objeto == caixa && evento->type() == QEvent::FocusOut && caixa->isEnabled())
        confirma();
    return false;
}

int Escolhido(QWidget *dono)
{
    QVariantMap r;
    TRegistroFormularios::abre(QStringLiteral("TFormClientes"), dono, {{QStringLiteral("Busca"), true}}, r);
    return r.value(QStringLiteral("ID_Cliente")).toInt();
}

int Digitado(QWidget *dono, const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return Escolhido(dono);
    bool ok = false;
    // "12" gives 12; "12a" fails the conversion and gives 0.
    const int id = t.toInt(&ok);
    return ok ? id : 0;
}

QString Texto(int &idCliente)
{
    const QString resumo = idCliente > 0 ? TCliente().Resumo(idCliente, true) : QString();
    if (resumo.trimmed().isEmpty()) {
        // Written back through the reference, so call Texto before using the id as a filter.
        idCliente = 0;
        return QStringLiteral("Todos Clientes");
    }
    return QStringLiteral("Cliente Nº: ") + QString::number(idCliente) + QStringLiteral(" - ") + resumo;
}

} // namespace FiltroCliente
