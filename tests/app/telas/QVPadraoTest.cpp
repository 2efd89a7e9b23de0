#include "app/QVPadrao.h"

#include "app/EnterConfirma.h"

#include "Telas.h"
#include "testutil/Ambiente.h"
#include "testutil/RoteiroDialogos.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A screen with the controls the base form cares about, recording every click.
class FormTeste : public TQVPadrao
{
public:
    explicit FormTeste(bool doisGrids = false)
    {
        resize(400, 300);
        edit1 = novo<QLineEdit>("Edit1");
        edit2 = novo<QLineEdit>("Edit2");
        combo = novo<QComboBox>("ComboBox1");
        combo->addItems({"RIO DE JANEIRO", "sao paulo", "SANTA CATARINA", "Sergipe", "SAO LUIS"});
        combo->setCurrentIndex(0);
        memo = novo<QPlainTextEdit>("Memo1");
        if (doisGrids)
            gridA = novo<QTableView>("DBGridA");
        grid = novo<QTableView>("DBGrid1");
        modelo.setColumnCount(2);
        modelo.setRowCount(3);
        grid->setModel(&modelo);
        btnOutro = novo<QPushButton>("btnOutro");
        btnCancelarBitmap = novo<QToolButton>("btnCancelar");
        btnCancelar = novo<QPushButton>("btnCancelar");
        btnExcluir = novo<QPushButton>("btnExcluir");
        btnExcluirBitmap = novo<QToolButton>("btnExcluir");
        for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{btnOutro, btnCancelarBitmap, btnCancelar,
                                                                           btnExcluir, btnExcluirBitmap}) {
            QObject::connect(b, &QAbstractButton::clicked, this, [this, b] {
                cliques << b->objectName() + (qobject_cast<QToolButton *>(b) ? "(bitmap)" : "");
            });
        }
        AplicaPadroes();
    }

    template <class W>
    W *novo(const char *nome)
    {
        auto *w = new W(this);
        w->setObjectName(nome);
        w->move(10, 10 + 30 * m_n++);
        return w;
    }

    QLineEdit *edit1, *edit2;
    QComboBox *combo;
    QPlainTextEdit *memo;
    QTableView *grid, *gridA = nullptr;
    QStandardItemModel modelo;
    QPushButton *btnOutro, *btnCancelar, *btnExcluir;
    QToolButton *btnCancelarBitmap, *btnExcluirBitmap;
    QStringList cliques;

private:
    int m_n = 0;
};

TEST(QVPadrao, EnterMovesToNextFieldButNotInMemoOrOnButton)
{
    FormTeste f;
    ASSERT_TRUE(Telas::ativa(&f));
    f.edit1->setFocus();
    QTest::keyClick(f.edit1, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.edit2);
    EXPECT_TRUE(f.isVisible()) << "Enter must not reach a default button";
    EXPECT_TRUE(f.cliques.isEmpty());

    f.memo->setFocus();
    QTest::keyClicks(f.memo, "A");
    QTest::keyClick(f.memo, Qt::Key_Return);
    QTest::keyClicks(f.memo, "B");
    EXPECT_EQ(f.memo->toPlainText(), "A\nB");
    EXPECT_EQ(f.focusWidget(), f.memo);

    f.btnOutro->setFocus();
    QTest::keyClick(f.btnOutro, Qt::Key_Return);
    EXPECT_EQ(f.cliques, QStringList{"btnOutro"});
    EXPECT_EQ(f.focusWidget(), f.btnOutro);
}

// A value box clicked into takes what is typed in place of its content; a plain
// text box keeps the cursor where it was clicked.
TEST(QVPadrao, ValueBoxClickedIntoSelectsItsContent)
{
    FormTeste f;
    TQVPadrao::LigaTecla(f.edit1, &TQVPadrao::PadraoValorKeyPress);
    TQVPadrao::LigaSaida(f.edit1, &TQVPadrao::PadraoQTDExit);
    ASSERT_TRUE(Telas::ativa(&f));
    f.edit1->setText("0,0000");
    f.edit2->setText("ABC");
    f.edit2->setFocus();
    QTest::mouseClick(f.edit1, Qt::LeftButton, {}, QPoint(f.edit1->width() - 5, f.edit1->height() / 2));
    QTest::qWait(10);
    QTest::keyClicks(f.edit1, "10");
    EXPECT_EQ(f.edit1->text(), "10");
    QTest::keyClick(f.edit1, Qt::Key_Return);
    EXPECT_EQ(f.edit1->text(), "10,0000");

    QTest::mouseClick(f.edit2, Qt::LeftButton, {}, QPoint(f.edit2->width() - 5, f.edit2->height() / 2));
    QTest::qWait(10);
    QTest::keyClicks(f.edit2, "D");
    EXPECT_EQ(f.edit2->text(), "ABCD");
}

// Tab leaves a number or value box (running its exit handler) like any other box:
// the key filter sees only characters.
TEST(QVPadrao, TabLeavesAFilteredBoxAndRunsItsExit)
{
    FormTeste f;
    TQVPadrao::LigaTecla(f.edit1, &TQVPadrao::PadraoValorKeyPress);
    TQVPadrao::LigaSaida(f.edit1, &TQVPadrao::PadraoValorExit);
    ASSERT_TRUE(Telas::ativa(&f));
    f.edit1->setFocus();
    QTest::keyClicks(f.edit1, "12.5");
    QTest::keyClick(f.edit1, Qt::Key_Tab);
    EXPECT_EQ(f.edit1->text(), "12,50");
    EXPECT_FALSE(f.edit1->hasFocus());
    f.edit1->setFocus();
    QTest::keyClick(f.edit1, Qt::Key_Backtab);
    EXPECT_FALSE(f.edit1->hasFocus());
}

// A click that would leave the cursor before the whole number of a value box
// (the blank before a right-aligned number, into a box that has the focus
// already, or a click entering it whose hand moved before letting go) selects
// the number: what is typed replaces it and never lands in front of it. A click
// among the digits of a box being typed into still places the cursor there.
TEST(QVPadrao, ClickBeforeTheNumberOfAValueBoxSelectsIt)
{
    enum class Antes { FocoSemSelecao, FocoTudoSelecionado, OutraCaixa };
    const struct {
        const char *nome;
        Antes antes;
        bool noVazio; // pressed in the blank before the number, else after its last digit
        int arrasto;  // pixels the hand moved before letting go
        const char *digitado, *esperado;
    } casos[] = {
        {"caixa com o foco, clique no vazio", Antes::FocoSemSelecao, true, 0, "3,5", "3,5"},
        {"caixa com o foco e tudo selecionado, clique no vazio", Antes::FocoTudoSelecionado, true, 0, "3,5", "3,5"},
        {"entrando pelo clique, a mão mexeu ao soltar", Antes::OutraCaixa, true, 3, "3,5", "3,5"},
        {"entrando pelo clique no último dígito, a mão mexeu", Antes::OutraCaixa, false, -3, "3,5", "3,5"},
        {"caixa com o foco, clique depois do último dígito", Antes::FocoSemSelecao, false, 0, "1", "-5,00001"},
        {"caixa com o foco e tudo selecionado, clique depois do último dígito", Antes::FocoTudoSelecionado, false, 0,
         "10000,00", "10000,00"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        FormTeste f;
        f.edit1->setAlignment(Qt::AlignRight);
        f.edit1->resize(150, f.edit1->height());
        TQVPadrao::LigaTecla(f.edit1, &TQVPadrao::PadraoValorKeyPress);
        f.edit1->setText("-5,0000");
        ASSERT_TRUE(Telas::ativa(&f));
        if (c.antes == Antes::OutraCaixa) {
            f.edit2->setFocus();
        } else {
            f.edit1->setFocus();
            if (c.antes == Antes::FocoSemSelecao)
                f.edit1->end(false); // as after typing into it
        }
        QCoreApplication::processEvents();
        const int y = f.edit1->height() / 2;
        const QPoint pressao(c.noVazio ? 5 : f.edit1->width() - 5, y);
        QTest::mousePress(f.edit1, Qt::LeftButton, {}, pressao);
        QTest::qWait(10); // the hand is slower than the event loop
        const QPoint solta = pressao + QPoint(c.arrasto, 0);
        if (c.arrasto) {
            QTest::mouseMove(f.edit1, solta);
            QTest::qWait(10);
        }
        QTest::mouseRelease(f.edit1, Qt::LeftButton, {}, solta);
        QTest::qWait(10);
        ASSERT_EQ(f.focusWidget(), f.edit1);
        QTest::keyClicks(f.edit1, c.digitado);
        EXPECT_EQ(f.edit1->text(), QString::fromUtf8(c.esperado));
    }
}

// A value box entered by any way but the mouse (the program's focus, the window
// opening on it) has its content selected too; coming back to the window after a
// message leaves what was being typed alone.
TEST(QVPadrao, ValueBoxEnteredByTheProgramSelectsItsContent)
{
    FormTeste f;
    TQVPadrao::LigaTecla(f.edit1, &TQVPadrao::PadraoValorKeyPress);
    TQVPadrao::LigaTecla(f.edit2, &TQVPadrao::PadraoNumeroKeyPress);
    f.edit1->setText("0,0000");
    f.edit2->setText("SEM GTIN");
    f.edit2->setFocus(); // the window opens on the code box
    ASSERT_TRUE(Telas::ativa(&f));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.edit2->selectedText(), "SEM GTIN");
    QTest::keyClicks(f.edit2, "789");
    EXPECT_EQ(f.edit2->text(), "789");

    f.edit1->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(f.edit1, "10");
    EXPECT_EQ(f.edit1->text(), "10");

    // Another window over this one and back: the box keeps its cursor.
    QWidget outra;
    outra.resize(100, 100);
    outra.show();
    outra.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &outra; }, 1000));
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &f; }, 1000));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.focusWidget(), f.edit1);
    QTest::keyClicks(f.edit1, "5");
    EXPECT_EQ(f.edit1->text(), "105");
}

// The shortcuts reach a number or value box past its key filter: Ctrl+A selects
// the content, so what is typed next replaces it.
TEST(QVPadrao, CtrlASelectsTheContentOfAFilteredBox)
{
    for (auto filtro : {&TQVPadrao::PadraoValorKeyPress, &TQVPadrao::PadraoNumeroKeyPress}) {
        FormTeste f;
        TQVPadrao::LigaTecla(f.edit1, filtro);
        f.edit1->setText("0,00");
        ASSERT_TRUE(Telas::ativa(&f));
        f.edit1->setFocus();
        f.edit1->end(false);
        QTest::keyClick(f.edit1, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(f.edit1->selectedText(), "0,00");
        QTest::keyClicks(f.edit1, "10000");
        EXPECT_EQ(f.edit1->text(), "10000");
    }
}

// Enter in a field that confirms its dialog runs the confirmation and stays put.
TEST(QVPadrao, EnterInAConfirmingFieldConfirms)
{
    FormTeste f;
    int confirmado = 0;
    EnterConfirma(f.edit1, [&] { ++confirmado; });
    ASSERT_TRUE(Telas::ativa(&f));
    f.edit1->setFocus();
    QTest::keyClick(f.edit1, Qt::Key_Return);
    EXPECT_EQ(confirmado, 1);
    EXPECT_EQ(f.focusWidget(), f.edit1);
    f.edit2->setFocus();
    QTest::keyClick(f.edit2, Qt::Key_Return); // other fields still move on
    EXPECT_EQ(confirmado, 1);
    EXPECT_NE(f.focusWidget(), f.edit2);
}

TEST(QVPadrao, EscClicksEnabledPlainCancelButtonOnly)
{
    FormTeste f;
    ASSERT_TRUE(Telas::ativa(&f));
    f.edit1->setFocus();
    QTest::keyClick(f.edit1, Qt::Key_Escape);
    EXPECT_EQ(f.cliques, QStringList{"btnCancelar"});
    EXPECT_TRUE(f.isVisible());
}

TEST(QVPadrao, EscWithoutEnabledCancelButtonClosesAsCancelled)
{
    FormTeste f;
    f.btnCancelar->setEnabled(false);
    ASSERT_TRUE(Telas::ativa(&f));
    f.edit1->setFocus();
    QTest::keyClick(f.edit1, Qt::Key_Escape);
    EXPECT_TRUE(f.cliques.isEmpty()) << "the bitmap button with that name is not clicked";
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST(QVPadrao, DeleteInFocusedGridClicksPlainThenBitmapButton)
{
    FormTeste f;
    ASSERT_TRUE(Telas::ativa(&f));
    f.grid->setFocus();
    QTest::keyClick(f.grid, Qt::Key_Delete);
    EXPECT_EQ(f.cliques, (QStringList{"btnExcluir", "btnExcluir(bitmap)"}));

    f.cliques.clear();
    f.btnExcluir->setEnabled(false);
    QTest::keyClick(f.grid, Qt::Key_Delete);
    EXPECT_EQ(f.cliques, QStringList{"btnExcluir(bitmap)"});
}

TEST(QVPadrao, DeleteOutsideTheGridDoesNothing)
{
    FormTeste f;
    ASSERT_TRUE(Telas::ativa(&f));
    f.edit1->setFocus();
    QTest::keyClicks(f.edit1, "AB");
    QTest::keyClick(f.edit1, Qt::Key_Home);
    QTest::keyClick(f.edit1, Qt::Key_Delete);
    EXPECT_TRUE(f.cliques.isEmpty());
    EXPECT_EQ(f.edit1->text(), "B") << "the edit still gets its Delete key";
}

TEST(QVPadrao, WithTwoGridsOnlyTheLastOneCounts)
{
    FormTeste f(true);
    ASSERT_TRUE(Telas::ativa(&f));
    f.gridA->setFocus();
    QTest::keyClick(f.gridA, Qt::Key_Delete);
    EXPECT_TRUE(f.cliques.isEmpty());
    f.grid->setFocus();
    QTest::keyClick(f.grid, Qt::Key_Delete);
    EXPECT_EQ(f.cliques.size(), 2);
}

TEST(QVPadrao, TypingOverAComboSelectsByPrefixWithinOneSecond)
{
    FormTeste f;
    ASSERT_TRUE(Telas::ativa(&f));
    f.combo->setFocus();
    QTest::keyClicks(f.combo, "sa");
    EXPECT_EQ(f.combo->currentText(), "sao paulo");
    QTest::keyClick(f.combo, Qt::Key_Space); // a blank adds nothing
    QTest::keyClick(f.combo, Qt::Key_O);
    EXPECT_EQ(f.combo->currentIndex(), 1);
    EXPECT_EQ(f.TextoBusca(), "SAO");
    // The collected text has no blank, so "SAO LUIS" does not start with "SAOL";
    // with no match the selection stays.
    QTest::keyClicks(f.combo, "L");
    EXPECT_EQ(f.combo->currentText(), "sao paulo");
    EXPECT_FALSE(f.combo->isEditable());

    // One second after the burst's first key the timer fires (fired here by hand)
    // and the next key starts a new search.
    ASSERT_TRUE(f.TimerBusca().isActive());
    EXPECT_EQ(f.TimerBusca().interval(), 1000);
    QMetaObject::invokeMethod(&f.TimerBusca(), "timeout", Qt::DirectConnection);
    EXPECT_TRUE(f.TextoBusca().isEmpty());
    EXPECT_FALSE(f.TimerBusca().isActive());
    QTest::keyClicks(f.combo, "se");
    EXPECT_EQ(f.combo->currentText(), "Sergipe");
}

TEST(QVPadrao, ActivationSignalFiresOnce)
{
    FormTeste f;
    int vezes = 0;
    QObject::connect(&f, &TQVPadrao::Ativado, [&] { ++vezes; });
    ASSERT_TRUE(Telas::ativa(&f));
    QWidget outro;
    ASSERT_TRUE(Telas::ativa(&outro));
    ASSERT_TRUE(Telas::ativa(&f));
    EXPECT_EQ(vezes, 1);
}

TEST(QVPadrao, EditsUpperCaseAndGridOptionsFromSettings)
{
    TQVPadrao::setFonteTamanhoGrids([] { return 10; });
    FormTeste f;
    TQVPadrao::setFonteTamanhoGrids({});
    ASSERT_TRUE(Telas::ativa(&f));
    f.edit1->setFocus();
    QTest::keyClicks(f.edit1, "jo");
    QTest::sendKeyEvent(QTest::Click, f.edit1, Qt::Key_unknown, QString::fromUtf8("ã"), Qt::NoModifier);
    QTest::keyClicks(f.edit1, "o");
    EXPECT_EQ(f.edit1->text(), "JOÃO");
    f.edit2->setText("abc");
    EXPECT_EQ(f.edit2->text(), "ABC");
    EXPECT_EQ(f.grid->font().pointSize(), 10);
    EXPECT_EQ(f.grid->verticalHeader()->defaultSectionSize(), 18);
    EXPECT_EQ(f.grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(f.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(f.grid->horizontalHeader()->sectionsMovable());

    FormTeste g; // no settings: toolkit font, row height 15
    EXPECT_EQ(g.grid->verticalHeader()->defaultSectionSize(), 15);
}

TEST(QVPadrao, MovingPastTheRightEdgePullsBackAndCentresTheCaller)
{
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    for (bool comMenu : {false, true}) {
        SCOPED_TRACE(comMenu ? "caller with a menu" : "caller without a menu");
        QWidget dono;
        if (comMenu)
            new QMenuBar(&dono);
        dono.resize(100, 80);
        dono.move(50, 50);
        dono.show();
        FormTeste f;
        f.setDono(&dono);
        f.resize(200, 100);
        f.show();
        f.move(tela.width() - 120, 100);
        QTest::qWait(50);
        EXPECT_EQ(f.x(), tela.width() - f.width());
        EXPECT_EQ(f.y(), 100);
        EXPECT_EQ(dono.x(), f.x() + f.width() / 2 - dono.width() / 2);
        EXPECT_EQ(dono.y(), f.y() + f.height() / 2 - dono.height() / 2);
    }
}

// A dialog shown centred on the main window, again and again, leaves the main
// window where it is (it used to climb 10 pixels a dialog).
TEST(QVPadrao, DialogsCentredOnTheCallerDoNotMoveIt)
{
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    QWidget dono;
    new QMenuBar(&dono);
    dono.resize(400, 300);
    const QPoint lugar(tela.center().x() - 200, tela.center().y() - 150);
    dono.move(lugar);
    dono.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(dono.pos(), lugar);
    for (int i = 0; i < 3; ++i) {
        FormTeste f;
        f.setDono(&dono);
        f.resize(200, 100);
        f.show();
        QCoreApplication::processEvents();
        f.move(dono.x() + 100, dono.y() + 100); // the window manager centres it
        QTest::qWait(20);
        EXPECT_EQ(dono.pos(), lugar) << i;
    }
}

// Without a window manager a form is built and placed at 0,0 before its first
// show: that must not drag the caller (the main window after the login) off its
// place.
TEST(QVPadrao, BuildingAndShowingAFormLeavesTheCallerInPlace)
{
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    QWidget dono;
    new QMenuBar(&dono);
    dono.resize(qMin(1024, tela.width() - 40), qMin(640, tela.height() - 40));
    const QPoint lugar(tela.center().x() - dono.width() / 2, tela.center().y() - dono.height() / 2);
    dono.move(lugar);
    dono.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(dono.pos(), lugar);

    FormTeste f;
    f.setDono(&dono);
    f.resize(300, 200); // while hidden, at 0,0
    f.move(0, 0);
    // The toolkit places a dialog while showing it, and the window system
    // reports that place before the show is over.
    struct Colocacao : QObject {
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Show) {
                auto *w = static_cast<QWidget *>(o);
                w->move(40, 30);
                QMoveEvent informado(w->pos(), QPoint(0, 0));
                QApplication::sendEvent(w, &informado);
            }
            return false;
        }
    } colocacao;
    f.installEventFilter(&colocacao);
    f.show();
    f.removeEventFilter(&colocacao);
    QCoreApplication::processEvents();
    EXPECT_EQ(dono.pos(), lugar);
    // The window system reports the place back once the window is mapped.
    QMoveEvent informado(f.pos(), f.pos());
    QApplication::sendEvent(&f, &informado);
    EXPECT_EQ(dono.pos(), lugar);
    f.hide();
    f.resize(320, 210);
    QCoreApplication::processEvents();
    EXPECT_EQ(dono.pos(), lugar);
}

// ---- the standard edit handlers ----

struct CasoSaida {
    const char *nome;
    void (*handler)(QObject *);
    const char *entrada;
    const char *saida;
};

class QVPadraoSaida : public ::testing::TestWithParam<CasoSaida> {};

TEST_P(QVPadraoSaida, RewritesTheEditOnExit)
{
    const CasoSaida c = GetParam();
    QLineEdit e;
    e.setText(QString::fromUtf8(c.entrada));
    c.handler(&e);
    EXPECT_EQ(e.text(), QString::fromUtf8(c.saida));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, QVPadraoSaida,
    ::testing::Values(CasoSaida{"Valor", TQVPadrao::PadraoValorExit, "12,345", "12,35"},
                      // a garbled entry stays as typed (the save refuses it), never zero
                      CasoSaida{"ValorInvalido", TQVPadrao::PadraoValorExit, "abc", "abc"},
                      CasoSaida{"ValorDigitadoAntesDoAntigo", TQVPadrao::PadraoValorExit, "3,5-5,0000", "3,5-5,0000"},
                      CasoSaida{"QuantidadeInvalida", TQVPadrao::PadraoQTDExit, "1,5,5", "1,5,5"},
                      CasoSaida{"ValorVazio", TQVPadrao::PadraoValorExit, "", "0,00"},
                      CasoSaida{"Quantidade", TQVPadrao::PadraoQTDExit, "1,5", "1,5000"},
                      CasoSaida{"Peso", TQVPadrao::PadraoPesoExit, "2", "2,000"},
                      CasoSaida{"Numero", TQVPadrao::PadraoNumeroExit, "7,6", "8"},
                      CasoSaida{"CEPVazio", TQVPadrao::PadraoCEP_Exit, "", "00000-000"},
                      CasoSaida{"CEP", TQVPadrao::PadraoCEP_Exit, "01310100", "01310-100"},
                      CasoSaida{"CEPLongoDemais", TQVPadrao::PadraoCEP_Exit, "99999999999999999999", "00000-000"},
                      CasoSaida{"Texto", TQVPadrao::PadraoTextoExit, "  a  \"b\" & c ", "a b E c"}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(QVPadrao, CnpjCpfExitPunctuatesAndPaints)
{
    QLineEdit e;
    e.setText("11222333000181");
    TQVPadrao::PadraoCNPJ_CPF_Exit(&e);
    EXPECT_EQ(e.text(), "11.222.333/0001-81");
    EXPECT_EQ(TQVPadrao::CorFundo(&e), QColor(239, 251, 239));

    e.setText("11222333000182");
    TQVPadrao::PadraoCNPJ_CPF_Exit(&e);
    EXPECT_EQ(e.text(), "11.222.333/0001-82");
    EXPECT_EQ(TQVPadrao::CorFundo(&e), QColor(245, 169, 169));

    e.setText("1234");
    TQVPadrao::PadraoCNPJ_CPF_Exit(&e);
    EXPECT_EQ(e.text(), "");
    EXPECT_EQ(TQVPadrao::CorFundo(&e), QColor(245, 169, 169));

    // a letter typed for a digit: what was typed stays, painted as wrong
    e.setText("111A44477700");
    TQVPadrao::PadraoCNPJ_CPF_Exit(&e);
    EXPECT_EQ(e.text(), "111A44477700");
    EXPECT_EQ(TQVPadrao::CorFundo(&e), QColor(245, 169, 169));
}

// Whatever colour its value gave it, a disabled edit looks disabled, on screen
// too; enabled again, it shows its colour again.
class QVPadraoFundoDesabilitado : public ::testing::TestWithParam<std::pair<const char *, QColor>>
{
};

TEST_P(QVPadraoFundoDesabilitado, DisabledEditShowsTheDisabledBackground)
{
    QLineEdit e;
    e.resize(120, 24);
    const QPalette app = QApplication::palette(&e);
    const QColor desabilitado = app.color(QPalette::Disabled, QPalette::Base);
    ASSERT_NE(desabilitado, app.color(QPalette::Active, QPalette::Base)) << "the style must tell the two apart";
    const QColor cor = GetParam().second;
    TQVPadrao::PintaFundo(&e, cor);
    const QColor habilitado = cor.isValid() ? cor : app.color(QPalette::Active, QPalette::Base);
    EXPECT_EQ(TQVPadrao::CorFundo(&e), habilitado);

    e.setEnabled(false);
    EXPECT_EQ(TQVPadrao::CorFundo(&e), desabilitado);
    const QImage tela = e.grab().toImage();
    EXPECT_EQ(tela.pixelColor(tela.width() / 2, tela.height() / 2), desabilitado);

    // Painted while disabled: still the disabled look, the colour comes back with it.
    TQVPadrao::PintaFundo(&e, cor);
    EXPECT_EQ(TQVPadrao::CorFundo(&e), desabilitado);
    e.setEnabled(true);
    EXPECT_EQ(TQVPadrao::CorFundo(&e), habilitado);
}

INSTANTIATE_TEST_SUITE_P(QVPadrao, QVPadraoFundoDesabilitado,
                         ::testing::Values(std::pair{"Valido", TQVPadrao::CorValido()},
                                           std::pair{"Invalido", TQVPadrao::CorInvalido()},
                                           std::pair{"Padrao", QColor()}),
                         [](const auto &info) { return std::string(info.param.first); });

TEST(QVPadrao, ExitHandlerOnAnotherControlIsRefused)
{
    QComboBox c;
    EXPECT_ANY_THROW(TQVPadrao::PadraoValorExit(&c));
}

TEST(QVPadrao, BoundKeyFiltersAndExitHandlersWorkOnRealKeys)
{
    FormTeste f;
    TQVPadrao::LigaTecla(f.edit1, TQVPadrao::PadraoValorKeyPress);
    TQVPadrao::LigaSaida(f.edit1, TQVPadrao::PadraoValorExit);
    TQVPadrao::LigaTecla(f.edit2, TQVPadrao::PadraoDocKeyPress);
    ASSERT_TRUE(Telas::ativa(&f));
    f.edit1->setFocus();
    QTest::keyClicks(f.edit1, "-1*2.5");
    EXPECT_EQ(f.edit1->text(), "-12,5");
    QTest::keyClick(f.edit1, Qt::Key_Return); // focus leaves: formatted
    EXPECT_EQ(f.edit1->text(), "-12,50");
    EXPECT_EQ(f.focusWidget(), f.edit2);
    // a letter typed for a digit stays: the box holds no number, painted as wrong
    f.edit1->setFocus();
    QTest::keyClicks(f.edit1, "5OO,OO");
    EXPECT_EQ(f.edit1->text(), "5OO,OO");
    QTest::keyClick(f.edit1, Qt::Key_Return);
    EXPECT_EQ(f.edit1->text(), "5OO,OO");
    EXPECT_EQ(TQVPadrao::CorFundo(f.edit1), TQVPadrao::CorInvalido());
    EXPECT_EQ(f.focusWidget(), f.edit2);
    QTest::keyClicks(f.edit2, "abfiq9u-z");
    EXPECT_EQ(f.edit2->text(), "AB9Z");
}

// A letter typed into a whole-number box stays as it does in a value box
// ("7x" is no series 7): the box is painted as wrong on leaving and loses the
// colour once mended. A phone or postal code box keeps such a text as typed
// instead of making a number of its digits.
TEST(QVPadrao, WholeNumberBoxKeepsALetterAndIsPaintedOnLeaving)
{
    const struct {
        const char *nome;
        std::function<void(QObject *)> saida;
        const char *digitado, *mantido, *corrigido, *formatado;
    } casos[] = {
        {"Numero", &TQVPadrao::PadraoNumeroExit, "7X", "7X", "7", "7"},
        {"Fone", &TQVPadrao::PadraoFoneExit, "4133O01234", "4133O01234", "4133001234", "(41) 3300-1234"},
        {"CEP", &TQVPadrao::PadraoCEP_Exit, "8OO10000", "8OO10000", "80010000", "80010-000"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        FormTeste f;
        TQVPadrao::LigaTecla(f.edit1, &TQVPadrao::PadraoNumeroKeyPress);
        TQVPadrao::LigaSaida(f.edit1, c.saida);
        ASSERT_TRUE(Telas::ativa(&f));
        f.edit1->setFocus();
        QTest::keyClicks(f.edit1, c.digitado);
        EXPECT_EQ(f.edit1->text(), c.digitado);
        QTest::keyClick(f.edit1, Qt::Key_Tab);
        EXPECT_EQ(f.edit1->text(), c.mantido);
        EXPECT_EQ(TQVPadrao::CorFundo(f.edit1), TQVPadrao::CorInvalido());
        f.edit1->setFocus();
        QTest::keyClicks(f.edit1, c.corrigido);
        QTest::keyClick(f.edit1, Qt::Key_Tab);
        EXPECT_EQ(f.edit1->text(), c.formatado);
        EXPECT_NE(TQVPadrao::CorFundo(f.edit1), TQVPadrao::CorInvalido());
    }
}

// A masked box (postal code, phone) entered by Tab, by the program or by a click
// has its whole content selected, as a number box: what is typed replaces it.
TEST(QVPadrao, MaskedBoxEnteredHasItsContentSelected)
{
    enum class Como { Tab, Programa, Clique, CliqueNoFoco };
    for (const Como como : {Como::Tab, Como::Programa, Como::Clique, Como::CliqueNoFoco}) {
        SCOPED_TRACE(int(como));
        FormTeste f;
        f.edit1->setInputMask("99999-999;_");
        TQVPadrao::LigaTecla(f.edit1, &TQVPadrao::PadraoNumeroKeyPress);
        f.edit1->setText("80010000");
        ASSERT_TRUE(Telas::ativa(&f));
        const QPoint fim(f.edit1->width() - 5, f.edit1->height() / 2);
        switch (como) {
        case Como::Tab:
            f.edit2->setFocus(); // edit1 is the first in the tab order
            QTest::keyClick(f.edit2, Qt::Key_Backtab);
            break;
        case Como::Programa:
            f.edit1->setFocus();
            break;
        case Como::Clique:
            f.edit2->setFocus();
            QTest::mouseClick(f.edit1, Qt::LeftButton, {}, fim);
            break;
        case Como::CliqueNoFoco:
            f.edit1->setFocus();
            QTest::qWait(10);
            QTest::mouseClick(f.edit1, Qt::LeftButton, {}, fim);
            break;
        }
        QTest::qWait(10);
        ASSERT_EQ(f.focusWidget(), f.edit1);
        EXPECT_EQ(f.edit1->selectedText(), "80010-000");
        QTest::keyClicks(f.edit1, "81200300");
        EXPECT_EQ(f.edit1->text(), "81200-300");
    }
}

// The save's check of its number boxes: the first box whose text is no number of
// its kind is refused naming the field and showing what was typed; it is painted,
// its page shown and focused. An empty box is zero, unless the field needs one.
TEST(QVPadrao, SaveCheckRefusesTheFirstGarbledBoxNamingIt)
{
    using T = TQVPadrao::TipoNumero;
    const struct {
        T tipo;
        const char *texto;
        const char *recusa; // null: taken
        bool obrigatorio = false;
    } casos[] = {
        {T::Inteiro, "7", nullptr},
        {T::Inteiro, "", nullptr},
        {T::Inteiro, " ", "Valor inválido em \"Campo\": \" \" não é um número.", true},
        {T::Valor, "", "Valor inválido em \"Campo\": \"\" não é um número.", true},
        {T::Inteiro, " 12 ", nullptr},
        {T::Inteiro, "7x", "Valor inválido em \"Campo\": \"7x\" não é um número."},
        {T::Inteiro, "7,5", "Valor inválido em \"Campo\": \"7,5\" não é um número inteiro."},
        {T::Valor, "1.234,56", nullptr},
        {T::Valor, "-3,5", nullptr},
        {T::Valor, "5OO,OO", "Valor inválido em \"Campo\": \"5OO,OO\" não é um número."},
        {T::Valor, "3,5-5,0000", "Valor inválido em \"Campo\": \"3,5-5,0000\" não é um número."},
        {T::Digitos, "(41) 3300-1234", nullptr},
        {T::Digitos, "80010-000", nullptr},
        {T::Digitos, "8OO10-000", "Valor inválido em \"Campo\": \"8OO10-000\" não é um número."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        FormTeste f;
        auto *paginas = new QTabWidget(&f);
        paginas->addTab(new QWidget, "Um");
        auto *pagina = new QWidget;
        paginas->addTab(pagina, "Dois");
        auto *caixa = new QLineEdit(pagina);
        f.edit1->setText("10");
        caixa->setText(QString::fromUtf8(c.texto));
        ASSERT_TRUE(Telas::ativa(&f));
        f.edit2->setFocus();
        RoteiroDialogos roteiro;
        if (c.recusa)
            roteiro.espera(Dialogos::Tipo::Aviso, QString::fromUtf8(c.recusa));
        const bool aceito =
            TQVPadrao::ConfereNumeros({{f.edit1, "Primeiro", T::Inteiro}, {caixa, "Campo", c.tipo, c.obrigatorio}});
        EXPECT_EQ(aceito, c.recusa == nullptr);
        EXPECT_TRUE(roteiro.cumprido());
        EXPECT_EQ(roteiro.mostrados().size(), c.recusa ? 1 : 0);
        EXPECT_EQ(caixa->text(), QString::fromUtf8(c.texto)) << "never rewritten";
        if (c.recusa) {
            EXPECT_EQ(paginas->currentWidget(), pagina);
            EXPECT_EQ(f.focusWidget(), caixa);
            EXPECT_EQ(TQVPadrao::CorFundo(caixa), TQVPadrao::CorInvalido());
        } else {
            EXPECT_EQ(f.focusWidget(), f.edit2);
        }
    }
}

} // namespace

// The background is the program's own picture (the one written out as a support
// file), not a stand-in.
TEST(QVPadrao, FundoEAFiguraDoPrograma)
{
    TQVPadrao form;
    const QImage esperada(Ambiente::pastaRecursos() + QStringLiteral("/fundo.png"));
    ASSERT_FALSE(esperada.isNull());
    ASSERT_FALSE(form.Fundo().isNull());
    EXPECT_EQ(form.Fundo().size(), esperada.size());
    EXPECT_EQ(form.Fundo().toImage().convertToFormat(QImage::Format_ARGB32),
              esperada.convertToFormat(QImage::Format_ARGB32));
}

