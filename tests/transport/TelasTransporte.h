#pragma once

// What the transport documents' screen tests share: finding controls, clicking,
// Esc where the operator's keys go, and the look of a window at its opening size.
#include "platform/sql/MemDataset.h"
#include "testutil/telas/Telas.h"
#include "transport/CoresStatusTransporte.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

template <class T = QPushButton>
T *filho(QWidget *w, const char *nome)
{
    T *c = w->findChild<T *>(QString::fromUtf8(nome));
    EXPECT_TRUE(c) << nome;
    return c;
}

// A status's colours in a transport list: its cell's, unselected and selected.
struct CoresDoStatus {
    int cstat;
    QColor fundo, fonte, fundoSel, fonteSel;
};

// The colours table `tabela` gives each case its colours under `paleta`.
inline void confereTabelaCores(const TTabelaCoresTransporte &tabela, const QList<CoresDoStatus> &casos,
                               const QPalette &paleta)
{
    for (const CoresDoStatus &c : casos) {
        SCOPED_TRACE(c.cstat);
        const auto normal = CoresStatusTransporte(tabela, c.cstat, false, paleta);
        const auto sel = CoresStatusTransporte(tabela, c.cstat, true, paleta);
        EXPECT_EQ(normal.fundo, c.fundo);
        EXPECT_EQ(normal.fonte, c.fonte);
        EXPECT_EQ(sel.fundo, c.fundoSel);
        EXPECT_EQ(sel.fonte, c.fonteSel);
    }
}

// The grid `g` paints each case's background in the status column `colStatus` of its
// row (`ids[i]` for case i, the newest first), unselected and selected (`seleciona`
// picks a row by id); a selected row's other cells (as `colChave`) keep the grid's own
// colours unless the selection's is the palette's highlight `realce`.
inline void confereCoresPintadas(QTableView *g, int colStatus, int colChave, const QList<CoresDoStatus> &casos,
                                 const QList<int> &ids, const QColor &realce,
                                 const std::function<void(int id)> &seleciona)
{
    auto pixel = [&](int linha, int coluna) {
        QApplication::processEvents();
        const QImage img = g->viewport()->grab().toImage();
        const QRect r = g->visualRect(g->model()->index(linha, coluna));
        return QColor(img.pixel(r.left() + 2, r.top() + 2));
    };
    ASSERT_EQ(ids.size(), casos.size());
    for (int i = 0; i < ids.size(); ++i) {
        const CoresDoStatus &c = casos[i];
        SCOPED_TRACE(c.cstat);
        const int linhaGrade = int(ids.size()) - 1 - i; // newest first
        seleciona(ids[(i + 1) % ids.size()]);
        EXPECT_EQ(pixel(linhaGrade, colStatus), c.fundo);
        seleciona(ids[i]);
        EXPECT_EQ(pixel(linhaGrade, colStatus), c.fundoSel);
        if (c.fundoSel != realce) {
            EXPECT_NE(pixel(linhaGrade, colChave), c.fundoSel) << "only the status cell is painted";
        }
    }
}

[[maybe_unused]] void clica(QWidget *w, const char *nome)
{
    auto *b = filho<QAbstractButton>(w, nome);
    ASSERT_TRUE(b && b->isEnabled()) << nome;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Clicks the button `nome` of `w` where no window `Janela` must open: one that opens
// all the same is closed at once, so the test goes on. True when one opened.
template <class Janela>
bool clicaSemAbrir(QWidget *w, const char *nome)
{
    bool abriu = false;
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&abriu] {
        if (auto *j = qobject_cast<Janela *>(QApplication::activeModalWidget())) {
            abriu = true;
            j->done(QDialog::Rejected);
        }
    });
    vigia.start();
    clica(w, nome);
    return abriu;
}

// Clicks the row whose ID is `id` in the grid `nome` over `dados`.
[[maybe_unused]] void selecionaLinha(QWidget *w, const char *nome, TMemDataset &dados, int id)
{
    for (int r = 0; r < dados.quantidade(); ++r)
        if (dados.valor(r, dados.indiceColuna(QStringLiteral("ID"))).asInteger() == id) {
            QTableView *g = filho<QTableView>(w, nome);
            g->scrollTo(g->model()->index(r, 1));
            QRect celula;
            for (int c = 0; c < g->model()->columnCount() && !celula.isValid(); ++c)
                if (!g->isColumnHidden(c))
                    celula = g->visualRect(g->model()->index(r, c));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celula.center());
            ASSERT_EQ(dados.campo(QStringLiteral("ID")).asInteger(), id);
            return;
        }
    FAIL() << "linha " << id << " fora da lista";
}

// Esc where the operator's keys go: the focused control (of `janela`, when given).
[[maybe_unused]] void esc(QWidget *janela = nullptr)
{
    QWidget *w = janela ? (janela->focusWidget() ? janela->focusWidget() : janela) : QApplication::focusWidget();
    ASSERT_TRUE(w);
    QTest::keyClick(w, Qt::Key_Escape);
}

// The enabled state of the named controls, in their order.
inline QList<bool> ativosPorNome(QWidget *tela, std::initializer_list<const char *> nomes)
{
    QList<bool> r;
    for (const char *n : nomes)
        r << filho<QWidget>(tela, n)->isEnabled();
    return r;
}

// Types into the focused control of `tela` and moves on with Enter.
inline void digitaNoFoco(QWidget *tela, const QString &texto)
{
    QWidget *f = tela->focusWidget();
    ASSERT_TRUE(f);
    QTest::keyClicks(f, texto);
    QTest::keyClick(f, Qt::Key_Return);
}

// The background painted in the cell of grid row `linhaGrade`, column `coluna` of
// the grid `grade` over `dados`.
inline QColor fundoCelula(QWidget *tela, const char *grade, TMemDataset &dados, int linhaGrade, const char *coluna)
{
    QApplication::processEvents();
    auto *g = filho<QTableView>(tela, grade);
    const QImage img = g->viewport()->grab().toImage();
    const QRect r = g->visualRect(g->model()->index(linhaGrade, dados.indiceColuna(QString::fromUtf8(coluna))));
    return QColor(img.pixel(r.left() + 2, r.top() + 2));
}

// The controls an operator reads or uses (not the parts of a grid or a combo box).
bool controle(QWidget *w)
{
    return qobject_cast<QLabel *>(w) || qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w)
           || qobject_cast<QCheckBox *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
           || qobject_cast<QGroupBox *>(w) || qobject_cast<QTableView *>(w) || qobject_cast<QListWidget *>(w)
           || qobject_cast<QDateTimeEdit *>(w) || qobject_cast<QProgressBar *>(w);
}

// Every caption whole and no two controls of one box over each other; with
// TROVEX_TELAS (or TROVEX_TELAS_MDF) naming a folder, the window's picture is
// written there as `nome`.png (under an X server, as the screen shows it).
inline void confereTela(QWidget *janela, const char *nome)
{
    QApplication::processEvents();
    // A 1366x768 laptop screen holds the window as it opens.
    EXPECT_EQ(Telas::naoCabe(janela), QString()) << nome;
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        if (!w->isVisible() || !controle(w))
            continue;
        const QFontMetrics fm(w->font());
        if (auto *b = qobject_cast<QPushButton *>(w)) {
            EXPECT_LE(fm.horizontalAdvance(b->text()) + 6, b->width()) << nome << ": " << b->objectName().toStdString();
        }
        if (auto *c = qobject_cast<QCheckBox *>(w)) {
            EXPECT_LE(c->sizeHint().width(), c->width()) << nome << ": " << c->objectName().toStdString();
        }
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->wordWrap()) {
            EXPECT_LE(fm.horizontalAdvance(l->text()), l->width()) << nome << ": " << l->text().toStdString();
        }
        if (auto *g = qobject_cast<QGroupBox *>(w)) {
            EXPECT_LE(fm.horizontalAdvance(g->title()), g->width()) << nome << ": " << g->title().toStdString();
        }
        for (QObject *o : w->parentWidget()->children()) {
            auto *irmao = qobject_cast<QWidget *>(o);
            if (!irmao || irmao == w || !irmao->isVisible() || !controle(irmao) || irmao < w)
                continue;
            EXPECT_FALSE(w->geometry().intersects(irmao->geometry()))
                << nome << ": " << w->objectName().toStdString() << " / " << irmao->objectName().toStdString() << " "
                << (qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text().toStdString() : std::string());
        }
    }
    QString pasta = qEnvironmentVariable("TROVEX_TELAS");
    if (pasta.isEmpty())
        pasta = qEnvironmentVariable("TROVEX_TELAS_MDF");
    if (!pasta.isEmpty()) {
        // (the X server shows the last repaints a moment later)
        QTest::qWait(300);
        QPixmap foto = QGuiApplication::platformName() == QStringLiteral("xcb") && janela->screen()
                           ? janela->screen()->grabWindow(janela->winId())
                           : janela->grab();
        foto.save(pasta + QStringLiteral("/") + QString::fromUtf8(nome) + QStringLiteral(".png"));
    }
}

} // namespace
