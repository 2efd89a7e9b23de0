// The screen kit every screen builds from.
#include "app/KitTela.h"

#include "app/QVBase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

void tres(TMemDataset &d)
{
    d.adicionaColuna(QStringLiteral("ID"), Valor::Tipo::Inteiro);
    d.adicionaColuna(QStringLiteral("NOME"), Valor::Tipo::Texto);
    for (int i = 1; i <= 3; ++i) {
        d.adiciona();
        d.setCampo(QStringLiteral("ID"), i);
        d.setCampo(QStringLiteral("NOME"), QStringLiteral("N%1").arg(i));
    }
    // Adding rows leaves the dataset away from the first one; callers rely on starting at ID 1.
    d.primeiro();
}

} // namespace

TEST(KitTela, ComboFilledFromACodeListKeepsTheCodesAndSelectsAsAsked)
{
    QComboBox c;
    // A leftover entry shows that filling replaces the old items: the count below is 3, not 4.
    c.addItem(QStringLiteral("velho"), 99);
    const TListaCodigos lista{{QStringLiteral("A VISTA"), 1}, {QStringLiteral("A PRAZO"), 2}, {QStringLiteral("CARTAO"), 5}};
    KitTela::PreencheCombo(&c, lista);
    ASSERT_EQ(c.count(), 3);
    EXPECT_EQ(c.currentIndex(), 0);
    EXPECT_EQ(c.itemData(2).toInt(), 5);
    // The third argument is a row index, not a code: index 2 picks CARTAO, whose code is 5. Left
    // out, it selects the first row; -1 selects none.
    KitTela::PreencheCombo(&c, lista, 2);
    EXPECT_EQ(TQVBase::PegaIDCombo(&c), 5);
    KitTela::PreencheCombo(&c, lista, -1);
    EXPECT_EQ(c.currentIndex(), -1);
    KitTela::PreencheCombo(&c, {});
    EXPECT_EQ(c.count(), 0);
}

TEST(KitTela, ButtonIsNamedNeverDefaultAndRunsItsAction)
{
    QWidget tela;
    int cliques = 0;
    // The button becomes a child of the screen, which owns it, so the test does not delete it. The
    // counter is captured by reference and must outlive the clicks.
    QPushButton *b = KitTela::Botao(&tela, QStringLiteral("BtnNovo"), QStringLiteral("Novo"), [&] { ++cliques; });
    EXPECT_EQ(tela.findChild<QPushButton *>(QStringLiteral("BtnNovo")), b);
    // In a QDialog, an auto-default button can be pressed by the Enter key while the user is
    // typing in another field.
    EXPECT_FALSE(b->autoDefault());
    QTest::mouseClick(b, Qt::LeftButton);
    b->click();
    EXPECT_EQ(cliques, 2);
}

TEST(KitTela, PeriodBoxIsLaidOutAndItsEndNeverPrecedesItsStart)
{
    QWidget tela;
    const KitTela::Periodo p = KitTela::Periodo::cria(&tela, QStringLiteral("Período"), QStringLiteral("DateEditInicio"),
                                                      QStringLiteral("DateEditFim"));
    ASSERT_NE(p.caixa->layout(), nullptr);
    EXPECT_EQ(tela.findChild<QDateEdit *>(QStringLiteral("DateEditInicio")), p.inicio);
    EXPECT_EQ(tela.findChild<QDateEdit *>(QStringLiteral("DateEditFim")), p.fim);
    EXPECT_EQ(p.Inicio(), QDate::currentDate());
    p.inicio->setDate(QDate(2026, 3, 10));
    // An end set before the start reads back as the start: 1 March asked for, 10 March returned.
    p.fim->setDate(QDate(2026, 3, 1));
    EXPECT_EQ(p.Fim(), QDate(2026, 3, 10));
    p.fim->setDate(QDate(2026, 3, 20));
    // Moving the start past the end drags the end along, from 20 March to 1 April, so the rule
    // holds whichever box changes.
    p.inicio->setDate(QDate(2026, 4, 1));
    EXPECT_EQ(p.fim->date(), QDate(2026, 4, 1));
}

TEST(KitTela, EditModeTogglesEditAndBrowseControls)
{
    QWidget tela;
    auto *edit = new QLineEdit(&tela);
    auto *salvar = new QPushButton(&tela);
    auto *lista = new QTableView(&tela);
    auto *novo = new QPushButton(&tela);
    // The first list is enabled in edit mode and the second disabled; passing false swaps them.
    KitTela::ModoEdicao({edit, salvar}, {lista, novo}, true);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(salvar->isEnabled());
    EXPECT_FALSE(lista->isEnabled());
    EXPECT_FALSE(novo->isEnabled());
    // A null entry in a list is skipped, so a screen may pass a control it did not create.
    KitTela::ModoEdicao({edit, salvar, nullptr}, {lista, novo}, false);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(salvar->isEnabled());
    EXPECT_TRUE(lista->isEnabled());
    EXPECT_TRUE(novo->isEnabled());
}

TEST(KitTela, GridOverADatasetIsReadOnlyWholeRowsAndMovesTheCursor)
{
    QWidget tela;
    TMemDataset dados;
    tres(dados);
    const GradeDados g = GradeDados::cria(&tela, QStringLiteral("DBGridDados"), dados);
    EXPECT_EQ(tela.findChild<QTableView *>(QStringLiteral("DBGridDados")), g.grade);
    EXPECT_EQ(g.grade->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(g.grade->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(g.grade->editTriggers(), QAbstractItemView::NoEditTriggers);
    ASSERT_EQ(g.grade->model()->rowCount(), 3);
    // Choosing a row in the view moves the dataset's cursor too: row 2, counted from zero, is the
    // record with ID 3.
    g.grade->setCurrentIndex(g.grade->model()->index(2, 0));
    EXPECT_EQ(dados.campo(QStringLiteral("ID")).asInteger(), 3);

    // Without following the cursor, the dataset's position stays where it was.
    TMemDataset outros;
    tres(outros);
    // The last argument turns cursor following off. Row 1 is selected in the grid, yet the dataset
    // still reads ID 1 from its first record.
    const GradeDados h = GradeDados::cria(&tela, QStringLiteral("DBGridOutros"), outros, false);
    h.grade->setCurrentIndex(h.grade->model()->index(1, 0));
    EXPECT_EQ(outros.campo(QStringLiteral("ID")).asInteger(), 1);
    // The datasets are declared after the screen and so are destroyed before the grids it owns.
    // Both grids are released here, while their datasets still exist.
    g.solta();
    h.solta();
}

TEST(KitTela, TextBoxAndListAreNamedBoundAndFilled)
{
    QWidget tela;
    QLineEdit *livre = KitTela::CaixaTexto(&tela, QStringLiteral("EditLivre"));
    QLineEdit *curta = KitTela::CaixaTexto(&tela, QStringLiteral("EditCurta"), 3);
    EXPECT_EQ(tela.findChild<QLineEdit *>(QStringLiteral("EditCurta")), curta);
    // With no limit given, the box keeps Qt's own default length, read from a fresh QLineEdit so
    // that no number is fixed here.
    EXPECT_EQ(livre->maxLength(), QLineEdit().maxLength());
    // Real key events go through the limit of 3, so D and E are dropped as they are typed.
    QTest::keyClicks(curta, QStringLiteral("ABCDE"));
    EXPECT_EQ(curta->text(), QStringLiteral("ABC"));

    QComboBox *vazia = KitTela::Lista(&tela, QStringLiteral("ComboVazia"));
    EXPECT_EQ(vazia->count(), 0);
    // The -1 reaches the combo as its starting index: both rows are present, but none is selected
    // until the user chooses.
    QComboBox *lista = KitTela::Lista(&tela, QStringLiteral("ComboCodigos"),
                                      {{QStringLiteral("UM"), 1}, {QStringLiteral("DOIS"), 2}}, -1);
    EXPECT_EQ(tela.findChild<QComboBox *>(QStringLiteral("ComboCodigos")), lista);
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->currentIndex(), -1);
    EXPECT_EQ(lista->itemData(1).toInt(), 2);
}
