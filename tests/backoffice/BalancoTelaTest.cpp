/*
 * Checks the balance screen from the database up to its labels: receipts, refunds, expenses and
 * the resulting balance with its colour. Payments and an expense are recorded first, because the
 * screen reads them when it is shown; the two combo boxes then narrow the same data. The last part
 * follows a double click from the expense grid to the form registry.
 */
#include "backoffice/UnitBalanco.h"
#include "backoffice/libDespesas.h"

#include "BancoParcelas.h"
#include "app/RegistroFormularios.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTest>

namespace {

using BalancoTelaTest = BancoParcelasTest;

TEST_F(BalancoTelaTest, ShowsTheBalanceOfTheMonthAndFollowsTheFilters)
{
    abreCaixa();
    const int aVista = venda("700", {}, venc);
    const int prazo = venda("300", {"300"}, venc);
    TVenda v;
    v.InserirPagamento(aVista, 0, true, -1, 1, QString(), Currency(), Currency(), M("700"));
    v.InserirPagamento(prazo, parcela(prazo, 1), true, -1, 1, QString(), Currency(), Currency(), M("300"));
    // A negative payment is a refund: it stays out of the receipts and is shown without its sign,
    // so the balance is 1000 - 50 - 200 = 750.
    v.InserirPagamento(aVista, 0, true, -1, 1, QString(), Currency(), Currency(), M("-50"));
    const int despesa = TDespesa().InserirDespesa(1, S("LUZ"), M("200"));

    TFormBalanco tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    auto texto = [&](const char *nome) { return tela.findChild<QLabel *>(S(nome))->text(); };
    EXPECT_EQ(texto("LabelReceitas"), S("R$ 1.000,00"));
    EXPECT_EQ(texto("LabelEstornos"), S("R$ 50,00"));
    EXPECT_EQ(texto("LabelDespesas"), S("R$ 200,00"));
    EXPECT_EQ(texto("LabelSaldo"), S("R$ 750,00"));
    EXPECT_EQ(tela.findChild<QLabel *>(S("LabelSaldo"))->palette().color(QPalette::WindowText), QColor(Qt::blue));

    auto *formas = tela.findChild<QComboBox *>(S("ComboBoxFormaPagamento"));
    formas->setCurrentIndex(formas->findData(5));
    EXPECT_EQ(texto("LabelReceitas"), S("R$ 300,00"));
    EXPECT_EQ(texto("LabelDespesas"), S("R$ 200,00")); // expenses ignore the form
    formas->setCurrentIndex(0);
    // No movement exists for this choice, so the balance is zero and turns from blue to black.
    tela.findChild<QComboBox *>(S("ComboBoxNCaixa"))->setCurrentIndex(3);
    EXPECT_EQ(texto("LabelSaldo"), S("R$ 0,00"));
    EXPECT_EQ(tela.findChild<QLabel *>(S("LabelSaldo"))->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Back to the register that has the expense, otherwise the grid would have no row 0 to click.
    tela.findChild<QComboBox *>(S("ComboBoxNCaixa"))->setCurrentIndex(1);

    // a double click on an expense opens it on that row
    QVariantMap aberto;
    TRegistroFormularios::registra(S("TFormDespesas"), [&](QWidget *, const QVariantMap &p) { aberto = p; });
    auto *grade = tela.findChild<QTableView *>(S("DBGridDespesas"));
    // visualRect is in viewport coordinates, so the mouse events go to the viewport and not to the
    // grid itself.
    const QRect r = grade->visualRect(grade->model()->index(0, 1));
    // The view accepts a double click only on the index that was pressed before, hence the single
    // click first.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(aberto.value(S("ID")).toInt(), despesa);
    EXPECT_EQ(aberto.value(S("DATA")).toDate(), QDate::currentDate());
    TRegistroFormularios::registra(S("TFormDespesas"), [](QWidget *, const QVariantMap &) {}); // no dangling capture
}

} // namespace
