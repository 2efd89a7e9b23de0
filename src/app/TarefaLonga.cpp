/*
 * Runs a function on the calling thread with its screen disabled and undoes the set-up in the
 * destructor of a local object, which also runs when an exception passes through.
 */
#include "app/TarefaLonga.h"

#include "app/QVBase.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

void TarefaLonga(QWidget *tela, QLabel *status, QProgressBar *barra, const std::function<void()> &tarefa)
{
    tela->setEnabled(false);
    barra->show();
    if (Base)
        Base->OnProgresso = [status, barra](int maximo, int posicao, const QString &texto) {
            status->setText(texto);
            barra->setMaximum(maximo);
            barra->setValue(posicao);
            // The task holds the thread, so without this the label and the bar would not be
            // repainted until it ends.
            QCoreApplication::processEvents();
        };
    struct Fim {
        QWidget *tela;
        QProgressBar *barra;
        ~Fim()
        {
            barra->hide();
            if (Base)
                Base->OnProgresso = nullptr;
            tela->setEnabled(true);
        }
    } fim{tela, barra};
    tarefa();
}

QProgressBar *BarraTarefa(QWidget *tela)
{
    auto *barra = new QProgressBar(tela);
    barra->setObjectName(QStringLiteral("ProgressBarra"));
    barra->hide();
    return barra;
}
