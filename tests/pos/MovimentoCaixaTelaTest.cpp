/*
 * Drives the cash movement screen, TFormMovimentoCaixa, as a user would and compares its labels,
 * grids and public totals with known rows. A test opens the register through TVenda, stores
 * payments, expenses or withdrawals under that opening's id, hands the id to the form and only
 * then shows it, since the figures are computed on showing. Widgets are found by object name, so
 * renaming one in the form breaks these tests. The tests cover the totals with and without a
 * payment form filter, the column widths on a small window and the jump to the expenses screen.
 */
#include "pos/unitMovimentoCaixa.h"

#include "BasePDVTeste.h"
#include "BancoTelas.h"
#include "app/RegistroFormularios.h"
#include "pos/libVendas.h"
#include "testutil/RoteiroDialogos.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTest>

namespace {


// Terminal 1, user 1 (GERENTE), seller 1, no receipt printer: the point of sale's base.
class MovimentoCaixaTelaTest : public BasePDVTeste
{
protected:
    // A missing label yields a marker text instead of a null dereference, so the comparison fails
    // with a readable message.
    QString rotulo(QWidget &w, const char *nome)
    {
        auto *l = w.findChild<QLabel *>(S(nome));
        return l ? l->text() : S("<ausente>");
    }
};

// float 50; 200 cash + 100 debit card; refund -20; expense 30; withdrawal 100
TEST_F(MovimentoCaixaTelaTest, TheScreenShowsTheWorkedExampleForEveryFormAndForCash)
{
    TVenda v;
    ASSERT_TRUE(v.AbrirCaixa(M("50")));
    // This id ties the sale, the payments, the expense and the withdrawal to one opening; the
    // screen selects by it.
    const int abertura = v.IDAberturaCaixaAtual();
    const int venda = primeiro(S("INSERT INTO VENDAS (ID_CLIENTE, ID_VENDEDOR, ID_USUARIO, ID_ABERTURA_CAIXA, NCAIXA, "
                                 "ID_TIPO_VENDA, DATA, HORA, ATIVO) VALUES (1, 1, 1, :AB, 1, 1, CURRENT_DATE, "
                                 "CURRENT_TIME, TRUE) RETURNING ID"),
                              {{S("AB"), abertura}})
                          .asInteger();
    // Form 1 is cash and form 4 the debit card. The negative amount goes in as an ordinary
    // payment, and the screen is expected to show it among the refunds.
    for (auto [forma, valor] : {std::pair{1, "200"}, {4, "100"}, {1, "-20"}})
        v.InserirPagamento(venda, 0, true, -1, forma, QString(), Currency(), Currency(), M(valor));
    primeiro(S("INSERT INTO DESPESAS (ID_GRUPO, ID_ABERTURA_CAIXA, ID_USUARIO, NCAIXA, DESCR, VALOR, DATA, HORA, "
               "ATIVO) VALUES (1, :AB, 1, 1, 'LUZ', 30, CURRENT_DATE, CURRENT_TIME, TRUE) RETURNING ID"),
             {{S("AB"), abertura}});
    primeiro(S("INSERT INTO SANGRIAS (ID_ABERTURA_CAIXA, ID_USUARIO, NCAIXA, DESCR, VALOR, DATA, HORA, ATIVO) "
               "VALUES (:AB, 1, 1, 'BANCO', 100, CURRENT_DATE, CURRENT_TIME, TRUE) RETURNING ID"),
             {{S("AB"), abertura}});

    TFormMovimentoCaixa tela;
    EXPECT_EQ(tela.EmCaixa, Currency()); // nothing computed before it is shown
    // Has to be set before show(), which is when the form loads its figures.
    tela.ID_AberturaCaixa = abertura;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    auto *combo = tela.findChild<QComboBox *>(S("ComboBoxFormaPag"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), S("TODOS"));
    // findData returns -1 when no entry has that value: the "no payment" form must not be offered
    // as a filter.
    EXPECT_EQ(combo->findData(TVenda::FormaSemPagamento), -1);
    // With every form selected, receipts are 200 + 100 = 300 and the refund is shown without its
    // sign. The balance is 300 - 20 - 30 = 250, leaving out the float and the withdrawal. The cash
    // label adds the float and takes the withdrawal off: 250 + 50 - 100 = 200.
    EXPECT_EQ(rotulo(tela, "LabelReceitas"), S("R$ 300,00"));
    EXPECT_EQ(rotulo(tela, "LabelEstornos"), S("R$ 20,00"));
    EXPECT_EQ(rotulo(tela, "LabelSaldo"), S("R$ 250,00"));
    EXPECT_EQ(rotulo(tela, "LabelEmCaixa"), S("R$ 200,00"));
    EXPECT_EQ(rotulo(tela, "LabelTroco"), S("R$ 50,00"));
    EXPECT_EQ(tela.findChild<QTableView *>(S("DBGridReceitas"))->model()->rowCount(), 2);
    // Every value column shows money as "0.00".
    auto valores = [&tela](const char *grade) {
        const auto *m = tela.findChild<QTableView *>(S(grade))->model();
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal).toString() == S("Valor"))
                    r << m->index(i, c).data().toString();
        // Sorted as text so that the order of the rows is not part of the check.
        std::sort(r.begin(), r.end());
        return r;
    };
    EXPECT_EQ(valores("DBGridReceitas"), (QStringList{S("100,00"), S("200,00")}));
    EXPECT_EQ(valores("DBGridEstornos"), (QStringList{S("-20,00")}));
    EXPECT_EQ(valores("DBGridDespesas"), (QStringList{S("30,00")}));
    EXPECT_EQ(valores("DBGridSangria"), (QStringList{S("100,00")}));

    // choosing DINHEIRO with the keyboard
    combo->setFocus();
    const int dinheiro = combo->findText(S("DINHEIRO"));
    ASSERT_GE(dinheiro, 0);
    while (combo->currentIndex() < dinheiro)
        QTest::keyClick(combo, Qt::Key_Down);
    // Filtered by cash, the card's 100 drops out of the three labels: receipts 200, balance 200 -
    // 20 - 30 = 150, and cash 150 + 50 - 100 = 100.
    EXPECT_EQ(rotulo(tela, "LabelReceitas"), S("R$ 200,00"));
    EXPECT_EQ(rotulo(tela, "LabelSaldo"), S("R$ 150,00"));
    EXPECT_EQ(rotulo(tela, "LabelEmCaixa"), S("R$ 100,00"));
    EXPECT_EQ(tela.findChild<QTableView *>(S("DBGridReceitas"))->model()->rowCount(), 1);
    // The public fields keep the totals over all forms whatever the filter shows: EmCaixa stays
    // 200 while its label reads 100. Here the refund keeps its minus sign.
    EXPECT_EQ(tela.EmCaixa, M("200"));
    EXPECT_EQ(tela.Receitas, M("300"));
    EXPECT_EQ(tela.Estornos, M("-20"));
    EXPECT_EQ(tela.Despesas, M("30"));
    EXPECT_TRUE(roteiro.cumprido());
}

// On a small window the dates, times and values stay whole: only the
// description gives way.
TEST_F(MovimentoCaixaTelaTest, DatesTimesAndValuesAreShownWholeOnASmallWindow)
{
    TVenda v;
    ASSERT_TRUE(v.AbrirCaixa(M("0")));
    const int abertura = v.IDAberturaCaixaAtual();
    // A long description and a six-digit amount compete for the width, which is the case where a
    // value could be cut.
    primeiro(S("INSERT INTO DESPESAS (ID_GRUPO, ID_ABERTURA_CAIXA, ID_USUARIO, NCAIXA, DESCR, VALOR, DATA, HORA, "
               "ATIVO) VALUES (1, :AB, 1, 1, 'CONTA DE LUZ DO MES DE DEZEMBRO', 123456.78, CURRENT_DATE, CURRENT_TIME, "
               "TRUE) RETURNING ID"),
             {{S("AB"), abertura}});
    TFormMovimentoCaixa tela;
    tela.ID_AberturaCaixa = abertura;
    // Resized before showing, so the columns are laid out for the narrow window from the start.
    tela.resize(640, 420);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    auto *g = tela.findChild<QTableView *>(S("DBGridDespesas"));
    ASSERT_EQ(g->model()->rowCount(), 1);
    EXPECT_EQ(g->model()->index(0, 4).data().toString(), S("123456,78")); // money as "0.00"
    for (int coluna : {1, 2, 4}) { // date, time, value
        // Adds the column's heading to a failure message, since the same checks run for three
        // columns.
        SCOPED_TRACE(g->model()->headerData(coluna, Qt::Horizontal).toString().toStdString());
        const QString texto = g->model()->index(0, coluna).data().toString();
        // An empty text would pass the width check below without proving anything.
        ASSERT_FALSE(texto.isEmpty());
        // A cell draws a margin around its text, so a column exactly as wide as the text would
        // still shorten it; hence the 6 extra pixels.
        EXPECT_GE(g->columnWidth(coluna), g->fontMetrics().horizontalAdvance(texto) + 6) << texto.toStdString();
    }
}

} // namespace

namespace {

TEST_F(MovimentoCaixaTelaTest, DoubleClickOnAnExpenseOpensTheExpensesScreenOnIt)
{
    TVenda v;
    ASSERT_TRUE(v.AbrirCaixa(M("0")));
    const int abertura = v.IDAberturaCaixaAtual();
    // The fixed date differs from the day of the run, so receiving it later proves that it was
    // taken from the row and not from the clock.
    const int id = primeiro(S("INSERT INTO DESPESAS (ID_GRUPO, ID_ABERTURA_CAIXA, ID_USUARIO, NCAIXA, DESCR, VALOR, "
                              "DATA, HORA, ATIVO) VALUES (1, :AB, 1, 1, 'LUZ', 30, '2026-03-04', CURRENT_TIME, TRUE) "
                              "RETURNING ID"),
                           {{S("AB"), abertura}})
                       .asInteger();
    QVariantMap recebido;
    // what the expenses screen does: here it changes the amount
    TRegistroFormularios::registra(S("TFormDespesas"), [&](QWidget *, const QVariantMap &p) {
        recebido = p;
        // Raises the amount from 30 to 45 while the screen is open, so a label of R$ 45,00 can
        // only come from a reload.
        primeiro(S("UPDATE DESPESAS SET VALOR = 45 WHERE ID = :ID RETURNING ID"), {{S("ID"), id}});
    });
    TFormMovimentoCaixa tela;
    tela.ID_AberturaCaixa = abertura;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    auto *grade = tela.findChild<QTableView *>(S("DBGridDespesas"));
    ASSERT_NE(grade, nullptr);
    // visualRect answers in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the grid itself.
    const QRect r = grade->visualRect(grade->model()->index(0, 1));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(recebido.value(S("ID")).toInt(), id);
    EXPECT_EQ(recebido.value(S("DATA")).toDate(), QDate(2026, 3, 4));
    EXPECT_EQ(rotulo(tela, "LabelDespesas"), S("R$ 45,00")); // reloaded after it closed
    TRegistroFormularios::registra(S("TFormDespesas"), [](QWidget *, const QVariantMap &) {}); // no dangling capture
}

} // namespace
