#pragma once

#include <functional>

class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QObject;
class QWidget;

// The "ID Cliente" choice of the screens that filter sales by client: an id
// typed in a box (or picked from the client list) and a label naming it.
namespace EscolhaCliente {

// The group "ID Cliente" (GroupBoxCliente) with the box EditIDCliente, the
// buttons btnBuscaCliente "Buscar" and btnLimpaCliente "Limpar" and the label
// LabelCliente "Todos Clientes".
QGroupBox *Controles(QWidget *dono, QLineEdit *&edit, QPushButton *&busca, QPushButton *&limpa, QLabel *&rotulo);
// Shows the client in the label ("Cliente Nº: " + id + " - " + its summary), or
// "Todos Clientes" with the id back to 0 when no client has that id. The box
// shows the id and is disabled; "Limpar" is enabled only with a client.
void Mostra(int &idCliente, QLabel *rotulo, QLineEdit *edit, QPushButton *limpa);
// The id typed in the box, which is disabled again: a number, 0 for anything
// else; an empty box opens the client list to pick one.
int Digitado(QWidget *dono, QLineEdit *edit);
// The client list in pick mode: the id picked, 0 when none.
int Busca(QWidget *dono);
// The events of the group and the box: a double click on the group enables
// and focuses the box (true: handled); leaving the box while it is enabled
// takes what was typed.
bool Evento(QObject *objeto, QEvent *evento, QWidget *grupo, QLineEdit *edit, const std::function<void()> &confirma);
// True when the id names a client.
bool Existe(int idCliente);

} // namespace EscolhaCliente
