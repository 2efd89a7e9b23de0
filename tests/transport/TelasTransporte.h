#pragma once

// What the transport screens' tests share: finding and pressing controls, picking a
// grid row with the mouse, Esc where the operator's keys go, and the look of a
// window (captions whole, no controls over each other, its picture on request).
#include "platform/sql/MemDataset.h"
#include "testutil/telas/Telas.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace {

inline QString S(const char *t) { return QString::fromUtf8(t); }

template <class T = QPushButton>
T *filho(QWidget *w, const char *nome)
{
    T *c = w->findChild<T *>(S(nome));
    EXPECT_TRUE(c) << nome;
    return c;
}

inline void clica(QWidget *w, const char *nome)
{
    QPushButton *b = filho(w, nome);
    ASSERT_TRUE(b && b->isEnabled()) << nome;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Clicks the row whose ID is `id` in the grid `nome` over `dados`.
inline void selecionaLinha(QWidget *w, const char *nome, TMemDataset &dados, int id)
{
    for (int r = 0; r < dados.quantidade(); ++r)
        if (dados.valor(r, dados.indiceColuna(S("ID"))).asInteger() == id) {
            QTableView *g = filho<QTableView>(w, nome);
            g->scrollTo(g->model()->index(r, 1));
            QRect celula;
            for (int c = 0; c < g->model()->columnCount() && !celula.isValid(); ++c)
                if (!g->isColumnHidden(c))
                    celula = g->visualRect(g->model()->index(r, c));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celula.center());
            ASSERT_EQ(dados.campo(S("ID")).asInteger(), id);
            return;
        }
    FAIL() << "linha " << id << " fora da lista";
}

// Esc where the operator's keys go: the focused control (of `janela`, when given).
inline void esc(QWidget *janela = nullptr)
{
    QWidget *w = janela ? (janela->focusWidget() ? janela->focusWidget() : janela) : QApplication::focusWidget();
    ASSERT_TRUE(w);
    QTest::keyClick(w, Qt::Key_Escape);
}

// The controls an operator reads or uses (not the parts of a grid or a combo box).
inline bool controle(QWidget *w)
{
    return qobject_cast<QLabel *>(w) || qobject_cast<QPushButton *>(w) || qobject_cast<QLineEdit *>(w)
           || qobject_cast<QComboBox *>(w) || qobject_cast<QGroupBox *>(w) || qobject_cast<QTableView *>(w)
           || qobject_cast<QListWidget *>(w) || qobject_cast<QDateTimeEdit *>(w) || qobject_cast<QProgressBar *>(w);
}

// Every caption whole and no two controls of one box over each other; with
// TROVEX_TELAS (or TROVEX_TELAS_MDF) set, the window's picture is written there as
// `nome`.png (under an X server, as the screen shows it).
inline void confereTela(QWidget *janela, const char *nome)
{
    QApplication::processEvents();
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        if (!w->isVisible() || !controle(w))
            continue;
        const QFontMetrics fm(w->font());
        if (auto *b = qobject_cast<QPushButton *>(w))
            EXPECT_LE(fm.horizontalAdvance(b->text()) + 6, b->width()) << nome << ": " << b->objectName().toStdString();
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->wordWrap())
            EXPECT_LE(fm.horizontalAdvance(l->text()), l->width()) << nome << ": " << l->text().toStdString();
        if (auto *g = qobject_cast<QGroupBox *>(w))
            EXPECT_LE(fm.horizontalAdvance(g->title()), g->width()) << nome << ": " << g->title().toStdString();
        for (QObject *o : w->parentWidget()->children()) {
            auto *irmao = qobject_cast<QWidget *>(o);
            if (!irmao || irmao == w || !irmao->isVisible() || !controle(irmao) || irmao < w)
                continue;
            EXPECT_FALSE(w->geometry().intersects(irmao->geometry()))
                << nome << ": " << w->objectName().toStdString() << " / " << irmao->objectName().toStdString() << " "
                << (qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text().toStdString() : std::string());
        }
    }
    const QString pasta = qEnvironmentVariable("TROVEX_TELAS", qEnvironmentVariable("TROVEX_TELAS_MDF"));
    if (!pasta.isEmpty()) {
        // (the X server shows the last repaints a moment later)
        QTest::qWait(300);
        QPixmap foto = QGuiApplication::platformName() == S("xcb") && janela->screen()
                           ? janela->screen()->grabWindow(janela->winId())
                           : janela->grab();
        foto.save(pasta + S("/") + S(nome) + S(".png"));
    }
}

} // namespace
