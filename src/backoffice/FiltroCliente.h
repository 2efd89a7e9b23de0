#pragma once

#include <QString>

#include <functional>

class QEvent;
class QLineEdit;
class QObject;
class QWidget;

// The client filter of the back-office lists ("ID Cliente", "Busca Cliente",
// "Limpa Cliente" and the label beside them).
namespace FiltroCliente {

// The client picked in the client list opened in pick mode; 0 when none was.
int Escolhido(QWidget *dono);
// The client typed in the ID box: the number, 0 when the text is not one, or
// the client picked from the list when the box is empty.
int Digitado(QWidget *dono, const QString &texto);
// The label of the filter: "Cliente Nº: " + id + " - " + the client's summary
// with its documents, or "Todos Clientes" when `idCliente` names no client,
// which then becomes 0.
QString Texto(int &idCliente);
// The screens' event filter for the ID box, closed until the group around it is
// double-clicked: the double click opens it and gives it the focus (true: the
// event is taken); leaving the open box runs `confirma`.
bool FiltraCaixa(QObject *objeto, QEvent *evento, QWidget *grupo, QLineEdit *caixa,
                 const std::function<void()> &confirma);

} // namespace FiltroCliente
