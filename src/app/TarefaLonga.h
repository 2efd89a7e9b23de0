#pragma once

#include <functional>

class QLabel;
class QProgressBar;
class QWidget;

// A long task of a screen: `tela` is disabled and `barra` shown while `tarefa`
// runs; the progress the base object reports (TQVBase::OnProgresso) goes to
// `status` (its text) and `barra`. Afterwards, also when `tarefa` throws, the
// bar is hidden, the callback cleared and the screen enabled again.
void TarefaLonga(QWidget *tela, QLabel *status, QProgressBar *barra, const std::function<void()> &tarefa);

// The bar of a screen's long tasks, named "ProgressBarra": hidden until one runs.
QProgressBar *BarraTarefa(QWidget *tela);
