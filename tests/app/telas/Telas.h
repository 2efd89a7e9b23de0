#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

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
// loop). A window still open 5 seconds later is closed, so a failing step cannot
// hang the test.
inline void quandoAbrir(std::function<QWidget *()> acha, std::function<void(QWidget *)> passo)
{
    QTimer::singleShot(0, [acha, passo] {
        if (!QTest::qWaitFor([&] { return acha() && acha()->isVisible(); }, 3000))
            return;
        QWidget *w = acha();
        ativa(w);
        QTimer::singleShot(5000, w, [w] { w->close(); });
        passo(w);
    });
}

// The focused control of a window.
inline QWidget *foco(QWidget *janela)
{
    return janela->focusWidget();
}

} // namespace Telas
