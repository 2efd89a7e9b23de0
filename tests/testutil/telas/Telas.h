#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Small helpers of the screen tests.
namespace Telas {

// Shows a window, makes it the active one and waits until it is.
inline bool ativa(QWidget *janela)
{
    janela->show();
    janela->activateWindow();
    return QTest::qWaitForWindowActive(janela, 2000);
}

// Runs `passo` once a modal window found by `acha` is open (from inside its modal
// loop). The step must close the window: one still open 5 seconds later fails the
// test and is closed, so a failing step cannot hang it.
inline void quandoAbrir(std::function<QWidget *()> acha, std::function<void(QWidget *)> passo)
{
    QTimer::singleShot(0, [acha, passo] {
        if (!QTest::qWaitFor([&] { return acha() && acha()->isVisible(); }, 3000))
            return;
        QWidget *w = acha();
        ativa(w);
        // Each opening has its number: a later opening of the same window is not
        // this step's business.
        static int aberturas = 0;
        const int esta = ++aberturas;
        QObject::connect(w, &QObject::destroyed, [] { ++aberturas; });
        QTimer::singleShot(5000, w, [w, esta] {
            if (esta != aberturas || !w->isVisible())
                return;
            ADD_FAILURE() << "a janela " << w->objectName().toStdString() << " continuou aberta depois do passo";
            w->close();
        });
        passo(w);
    });
}

// The focused control of a window.
inline QWidget *foco(QWidget *janela)
{
    return janela->focusWidget();
}

} // namespace Telas
