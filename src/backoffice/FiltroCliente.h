#pragma once

#include <QString>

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

} // namespace FiltroCliente
