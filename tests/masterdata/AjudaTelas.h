#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// What the screen tests do with a screen: find controls by name, show it active,
// click, type from the keyboard, and act inside the next modal screen.
struct AjudaTelas {
    template <class T>
    static T *ache(QWidget *f, const char *nome)
    {
        T *w = f->findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    static bool ativa(QWidget *f)
    {
        f->show();
        f->activateWindow();
        return QTest::qWaitForWindowActive(f, 2000);
    }

    // A button in its middle, a check box or radio button on its box.
    static void clica(QWidget *f, const char *nome)
    {
        auto *b = ache<QAbstractButton>(f, nome);
        const bool caixa = b->inherits("QCheckBox") || b->inherits("QRadioButton");
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, caixa ? QPoint(8, b->height() / 2) : b->rect().center());
    }

    // Replaces a box's text from the keyboard; with `sai`, leaves it with Enter
    // (its exit handler runs).
    static void digita(QWidget *f, const char *nome, const QString &texto, bool sai = true)
    {
        auto *e = ache<QLineEdit>(f, nome);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
        if (sai)
            QTest::keyClick(e, Qt::Key_Return);
    }

    static QString texto(QWidget *f, const char *nome) { return ache<QLineEdit>(f, nome)->text(); }

    // Runs `passo` inside the next modal screen of class T once it shows, and
    // closes it afterwards when `passo` left it open.
    template <class T>
    static void naProximaTela(std::function<void(T *)> passo)
    {
        QTimer::singleShot(0, [passo] {
            T *t = nullptr;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                t = qobject_cast<T *>(QApplication::activeModalWidget());
                return t != nullptr && t->isVisible();
            }, 3000));
            if (!t)
                return;
            t->activateWindow();
            passo(t);
            if (t->isVisible())
                t->close();
        });
    }
};
