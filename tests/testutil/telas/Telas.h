#pragma once

#include <QApplication>
#include <QSize>
#include <QStringList>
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

// The room a window has on a 1366x768 laptop screen: the width less its frame, the
// height less a task bar of 40 pixels and the window's title bar.
inline QSize AreaNotebook() { return QSize(1366 - 16, 768 - 40 - 34); }

// Empty when `janela` fits the laptop screen as it opens, and can still be made to
// fit (its minimum size); otherwise what is too big.
inline QString naoCabe(const QWidget *janela)
{
    const QSize area = AreaNotebook();
    QStringList falhas;
    const QSize tamanho = janela->size();
    if (tamanho.width() > area.width() || tamanho.height() > area.height())
        falhas << QStringLiteral("abre com %1x%2").arg(tamanho.width()).arg(tamanho.height());
    const QSize minimo = janela->minimumSize().expandedTo(janela->minimumSizeHint());
    if (minimo.width() > area.width() || minimo.height() > area.height())
        falhas << QStringLiteral("mínimo %1x%2").arg(minimo.width()).arg(minimo.height());
    return falhas.join(QStringLiteral(", "));
}

} // namespace Telas
