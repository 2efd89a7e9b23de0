#pragma once

// What the tests of the transport documents' editors share: typing into a box and
// picking a client in the client list, as the operator does.
#include "TelasTransporte.h"
#include "masterdata/UnitClientes.h"

#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace {

// Types `texto` over the content of a box and leaves it with Tab.
void digita(QLineEdit *e, const QString &texto, Qt::Key saida = Qt::Key_Tab)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, saida);
}

// In the client list opened in pick mode: types `busca` and picks the first row
// listed with Enter (an empty `busca`: Esc, nothing picked).
void escolheNaLista(const QString &busca)
{
    Telas::quandoAbrir([] { return qobject_cast<TFormClientes *>(QApplication::activeModalWidget()); },
                       [busca](QWidget *w) {
                           // (as a window manager makes a new dialog the focused window)
                           w->windowHandle()->requestActivate();
                           EXPECT_TRUE(QTest::qWaitFor(
                               [w] { return QGuiApplication::focusWindow() == w->windowHandle(); }, 2000));
                           QLineEdit *b = filho<QLineEdit>(w, "EditBuscar");
                           b->setFocus();
                           if (busca.isEmpty()) {
                               QTest::keyClick(b, Qt::Key_Escape);
                               return;
                           }
                           QTest::keyClicks(b, busca);
                           QTest::keyClick(b, Qt::Key_Return);
                       });
}

} // namespace
