/*
 * Walks the bills screen through one whole story: a repeated bill is saved, browsed by month,
 * ticked and finally paid. The steps depend on each other, since the series supplies the rows for
 * browsing and paying needs a register opened midway. Checks alternate between labels and button
 * states on the screen and the rows in the database, so both sides are held to the same result.
 */
#include "backoffice/UnitContasPagar.h"

#include "BancoBackoffice.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using Dialogos::Tipo;

namespace {

using ::Literais::S;

class ContasPagarTelaTest : public BancoBackofficeTest
{
protected:
    void clica(QWidget &tela, const char *nome) { QTest::mouseClick(achar<QPushButton>(tela, nome), Qt::LeftButton); }
};

TEST_F(ContasPagarTelaTest, ASeriesIsSavedTickedAndPaidWithTheRegisterOpen)
{
    TFormContasPagar tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_TRUE(tela.windowTitle().endsWith(S(" - Contas a Pagar"))) << tela.windowTitle().toStdString();
    EXPECT_FALSE(achar<QPushButton>(tela, "btnEditar")->isEnabled());

    clica(tela, "btnNovo");
    EXPECT_EQ(tela.Acao(), acNovo);
    QTest::keyClicks(achar<QLineEdit>(tela, "EditDescr"), S("ALUGUEL"));
    auto *valor = achar<QLineEdit>(tela, "EditValor");
    // keyClicks adds to the text already in the box, so it is emptied first.
    valor->clear();
    QTest::keyClicks(valor, S("150"));
    const QDate hoje = QDate::currentDate();
    // Day 1 exists in every month, so the repeats fall exactly one month apart without clipping.
    tela.dtpVencimento->setDate(QDate(hoje.year(), hoje.month(), 1));
    // Index 2 means two repeats after the first bill, three rows in all.
    achar<QComboBox>(tela, "ComboBoxRepetir")->setCurrentIndex(2);
    clica(tela, "btnSalvar");
    EXPECT_EQ(tela.Acao(), acNulo);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CONTAS_PAGAR WHERE VALOR = 150")), 3);
    // only this month's bill is listed
    EXPECT_EQ(achar<QLabel>(tela, "LabelTotal")->text(), S("R$ 150,00"));
    EXPECT_FALSE(achar<QPushButton>(tela, "btnPagar")->isEnabled()); // register closed

    // the arrow keys in the empty search box move by month
    auto *busca = achar<QLineEdit>(tela, "EditBusca");
    // The key handling depends on the search box being empty, and the screen's dates move without
    // a reload button.
    busca->setFocus();
    QTest::keyClick(busca, Qt::Key_Right);
    EXPECT_EQ(tela.dtpIni->date(), QDate(hoje.year(), hoje.month(), 1).addMonths(1));
    EXPECT_EQ(achar<QLabel>(tela, "LabelTotal")->text(), S("R$ 150,00"));
    // Steps back from next month to the month the screen started with.
    QTest::keyClick(busca, Qt::Key_Down);
    EXPECT_EQ(tela.dtpIni->date(), QDate(hoje.year(), hoje.month(), 1));

    // ticking adds to the selected total
    auto *grade = achar<QTableView>(tela, "DBGridDados");
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(grade->model()->index(0, 1)).center());
    EXPECT_EQ(achar<QLabel>(tela, "LabelTotalSelecionado")->text(), S("R$ 150,00"));

    // The register opens behind the screen's back; the period button reloads the list, which drops
    // the tick and enables paying.
    abreCaixa();
    clica(tela, "btnNoPeriodo");
    EXPECT_EQ(achar<QLabel>(tela, "LabelTotalSelecionado")->text(), S("R$ 0,00"));
    ASSERT_TRUE(achar<QPushButton>(tela, "btnPagar")->isEnabled());
    // The answer must be queued before the click, because the dialog comes up while the click is
    // handled.
    roteiro.espera(Tipo::Confirmacao, S("Deseja realmente pagar a conta selecionada?"), true);
    clica(tela, "btnPagar");
    // One of the three bills is gone and became the expense; the other two fall due in later
    // months, so this month's total is zero.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CONTAS_PAGAR")), 2);
    EXPECT_EQ(texto(S("SELECT DESCR FROM DESPESAS")), S("ALUGUEL - 01/03"));
    EXPECT_EQ(achar<QLabel>(tela, "LabelTotal")->text(), S("R$ 0,00"));
}

} // namespace
