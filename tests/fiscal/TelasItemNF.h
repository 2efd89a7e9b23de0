#pragma once

// The keys and clicks of the NF item screens' tests: controls found by their
// object names, typed over and left with Enter as an operator does.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace TelasItemNF {

template <class W>
W *acha(QWidget &tela, const char *nome)
{
    W *w = tela.findChild<W *>(QString::fromUtf8(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
}

inline QString texto(QWidget &tela, const char *nome) { return acha<QLineEdit>(tela, nome)->text(); }

// Types over an edit's text and leaves it with Enter.
inline void digita(QWidget &tela, const char *nome, const QString &t)
{
    auto *e = acha<QLineEdit>(tela, nome);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, t);
    QTest::keyClick(e, Qt::Key_Return);
}

inline void clica(QWidget &tela, const char *nome)
{
    QTest::mouseClick(acha<QAbstractButton>(tela, nome), Qt::LeftButton);
}

inline QString escolhido(QWidget &tela, const char *nome) { return acha<QComboBox>(tela, nome)->currentText(); }

// Esc in the focused control, or the window's close button.
inline void fecha(QWidget &tela, bool esc)
{
    if (esc) {
        QWidget *alvo = tela.focusWidget() ? tela.focusWidget() : &tela;
        QTest::keyClick(alvo, Qt::Key_Escape);
    } else {
        tela.close();
    }
}

} // namespace TelasItemNF
