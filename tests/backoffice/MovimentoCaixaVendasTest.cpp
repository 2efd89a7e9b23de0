/*
 * Checks the way from the cash movement screen to the sales list and back. Double-clicking a
 * receipt or a refund opens the list on the sale it belongs to, and closing the list reloads the
 * figures. The form registry is state that outlives a single test, so it is filled during setup
 * and emptied afterwards. The list is modal: what should happen inside it is arranged before the
 * double click, which returns only once the list has closed.
 */
#include "backoffice/RegistraFormulariosBackoffice.h"
#include "backoffice/UnitVendas.h"
#include "pos/unitMovimentoCaixa.h"

#include "Telas.h"
#include "VendasBackoffice.h"
#include "app/RegistroFormularios.h"
#include "platform/core/Literais.h"

#include <QDateEdit>
#include <QLabel>
#include <QTableView>

namespace {

using ::Literais::S;
Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

// Two sales of this opening made on different days, with their receipts and a
// refund, and the sales list as the back office registers it.
class MovimentoCaixaVendasTest : public VendasBackofficeTest
{
protected:
    void SetUp() override
    {
        VendasBackofficeTest::SetUp();
        if (HasFatalFailure())
            return;
        // Emptied first so that the registration below starts from nothing.
        TRegistroFormularios::limpa();
        RegistraFormulariosBackoffice();
        // Grants user 1 VER_VENDAS; MATCHING updates the row if the pair is already there instead
        // of adding a second one.
        executa(S("UPDATE OR INSERT INTO PERMISSOES (ID_USUARIO, ID_LOCAL, ATIVO) VALUES (1, (SELECT ID FROM "
                  "LOCAIS_ACESSO WHERE DESCR = 'VER_VENDAS'), TRUE) MATCHING (ID_USUARIO, ID_LOCAL)"));
        const int arroz = produto(S("10"), S("ARROZ"), "100", "10");
        hoje = primeiro(S("SELECT CURRENT_DATE FROM RDB$DATABASE")).asDate();
        antiga = vendaConsignada({{arroz, S("ARROZ 5KG"), "10", "5"}});
        recente = vendaConsignada({{arroz, S("ARROZ 5KG"), "10", "2"}});
        // a third sale of the older day, listed beside it
        vendaConsignada({{arroz, S("ARROZ 1KG"), "10", "1"}});
        // The third sale's id is taken as recente + 1, so no other sale may be stored between the
        // two.
        executa(S("UPDATE VENDAS SET DATA = :D WHERE ID IN (:A, :C)"),
                {{S("D"), hoje.addDays(-40)}, {S("A"), antiga}, {S("C"), recente + 1}});
        executa(S("UPDATE VENDAS SET DATA = :D WHERE ID = :B"), {{S("D"), hoje.addDays(-10)}, {S("B"), recente}});
        TVenda v;
        abertura = v.IDAberturaCaixaAtual();
        // The order of these payments matters: the grids show the newest first, so the older
        // sale's receipt lands on row 1.
        pagAntiga = v.InserirPagamento(antiga, 0, true, -1, 1, QString(), Currency(), Currency(), M("50"));
        pagRecente = v.InserirPagamento(recente, 0, true, -1, 1, QString(), Currency(), Currency(), M("20"));
        // The negative value makes it a refund, so it goes to the other grid.
        estorno = v.InserirPagamento(recente, 0, true, -1, 1, QString(), Currency(), Currency(), M("-5"));
    }
    void TearDown() override
    {
        // Without this the registered forms would still be there for the next test.
        TRegistroFormularios::limpa();
        VendasBackofficeTest::TearDown();
    }
    // Double-clicks the row of `grade` and reads the sales list that opens: its
    // start date and the sale it stands on.
    std::pair<QDate, int> abreVendaDaLinha(QTableView *grade, int linha)
    {
        // An invalid date and -1 remain if nothing is read, and neither equals an expected value.
        std::pair<QDate, int> visto{QDate(), -1};
        Telas::quandoAbrir([] { return qobject_cast<TFormVendas *>(QApplication::activeModalWidget()); },
                           [&](QWidget *w) {
                               auto *vendas = static_cast<TFormVendas *>(w);
                               visto.first = vendas->dtpInicio->date();
                               auto *lista = vendas->findChild<QTableView *>(S("DBGridDados"));
                               if (lista && lista->currentIndex().isValid())
                                   visto.second =
                                       lista->model()->index(lista->currentIndex().row(), 0).data().toInt();
                               vendas->close();
                           });
        const QRect r = grade->visualRect(grade->model()->index(linha, 1));
        // The plain click makes the row current before the double click. visto is filled by the
        // time the second call returns, as the list runs modally inside it.
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, r.center());
        return visto;
    }
    QDate hoje;
    int antiga = 0, recente = 0, abertura = 0, pagAntiga = 0, pagRecente = 0, estorno = 0;
};

TEST_F(MovimentoCaixaVendasTest, DoubleClickOnAReceiptOrRefundOpensTheSalesListOnItsSale)
{
    TFormMovimentoCaixa tela;
    tela.ID_AberturaCaixa = abertura;
    ASSERT_TRUE(Telas::ativa(&tela));
    auto *receitas = tela.findChild<QTableView *>(S("DBGridReceitas"));
    auto *estornos = tela.findChild<QTableView *>(S("DBGridEstornos"));
    ASSERT_TRUE(receitas && estornos);
    ASSERT_EQ(receitas->model()->rowCount(), 2);
    ASSERT_EQ(estornos->model()->rowCount(), 1);
    // newest first: the older sale's receipt is the second row
    ASSERT_EQ(receitas->model()->index(1, 0).data().toInt(), pagAntiga);

    const auto [inicio, venda] = abreVendaDaLinha(receitas, 1);
    EXPECT_EQ(inicio, hoje.addDays(-40));
    // Another sale shares this date, so the date alone would not single this one out.
    EXPECT_EQ(venda, antiga);
    // back on the same payment, figures reloaded
    EXPECT_EQ(receitas->currentIndex().row(), 1);
    // 50 + 20: the refund of 5 is not taken off here.
    EXPECT_EQ(tela.findChild<QLabel *>(S("LabelReceitas"))->text(), S("R$ 70,00"));

    const auto [inicioEstorno, vendaEstorno] = abreVendaDaLinha(estornos, 0);
    EXPECT_EQ(inicioEstorno, hoje.addDays(-10));
    EXPECT_EQ(vendaEstorno, recente);
    EXPECT_EQ(estornos->currentIndex().row(), 0);
}

TEST_F(MovimentoCaixaVendasTest, ChangesMadeInTheSalesListShowWhenItCloses)
{
    TFormMovimentoCaixa tela;
    tela.ID_AberturaCaixa = abertura;
    ASSERT_TRUE(Telas::ativa(&tela));
    auto *receitas = tela.findChild<QTableView *>(S("DBGridReceitas"));
    ASSERT_NE(receitas, nullptr);
    // what the sales list does meanwhile: the recent sale's receipt is deleted
    Telas::quandoAbrir([] { return qobject_cast<TFormVendas *>(QApplication::activeModalWidget()); },
                       [&](QWidget *w) {
                           // The deleted receipt is row 0, above the clicked one, so after the
                           // reload the clicked payment moves from row 1 to row 0. A selection
                           // restored by row number would miss it.
                           executa(S("UPDATE PAGAMENTOS SET ATIVO = FALSE WHERE ID = :ID"), {{S("ID"), pagRecente}});
                           w->close();
                       });
    const QRect r = receitas->visualRect(receitas->model()->index(1, 1));
    QTest::mouseClick(receitas->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(receitas->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(receitas->model()->rowCount(), 1);
    // 70 less the deleted 20.
    EXPECT_EQ(tela.findChild<QLabel *>(S("LabelReceitas"))->text(), S("R$ 50,00"));
    // the clicked payment is still listed and still current
    EXPECT_EQ(receitas->model()->index(receitas->currentIndex().row(), 0).data().toInt(), pagAntiga);
    EXPECT_EQ(tela.Receitas, M("50"));
}

} // namespace
