/*
 * Tests the queries behind the balance and the list of closed openings without any screen. Sales,
 * payments and expenses go in through TVenda and TDespesa, and the period lists return the total
 * while filling a dataset with the rows. Both tests need the register opened first, since the
 * movements belong to an opening. Direct SQL sets up the states a test needs at once, such as a
 * deleted sale or a closed opening.
 */
#include "backoffice/libDespesas.h"

#include "BancoParcelas.h"

namespace {

using BalancoTest = BancoParcelasTest;

TEST_F(BalancoTest, ReceiptsMinusRefundsMinusExpensesByRegisterAndForm)
{
    abreCaixa();
    const QDate hoje = QDate::currentDate();
    const int aVista = venda("700", {}, venc);
    const int prazo = venda("300", {"300"}, venc);
    TVenda v;
    // The zero marks a payment of the sale itself; an installment payment passes the installment's
    // id there.
    v.InserirPagamento(aVista, 0, true, -1, 1, S("PIX"), Currency(), Currency(), M("700"));
    // an installment paid in cash: 290 of value and 10 of interest
    v.InserirPagamento(prazo, parcela(prazo, 1), true, -1, 1, QString(), Currency(), M("10"), M("290"));
    v.InserirPagamento(aVista, 0, true, -1, 1, QString(), Currency(), Currency(), M("-50"));
    TDespesa d;
    d.InserirDespesa(1, S("LUZ"), M("200"));
    // a deleted sale counts nowhere
    const int apagada = venda("999", {}, venc);
    v.InserirPagamento(apagada, 0, true, -1, 1, QString(), Currency(), Currency(), M("999"));
    primeiro(S("UPDATE VENDAS SET ATIVO = FALSE WHERE ID = :ID RETURNING ID"), {{S("ID"), apagada}});

    // Separate datasets keep the receipts readable after the refunds and expenses have been
    // listed.
    TMemDataset r, e, dd;
    // Zero for register and form leaves both filters off.
    const Currency receitas = v.ListarRecebimentosPeriodo(r, 0, 0, hoje, hoje, false);
    const Currency estornos = v.ListarRecebimentosPeriodo(e, 0, 0, hoje, hoje, true);
    const Currency despesas = d.ListarDespesasPeriodo(dd, 0, hoje, hoje);
    EXPECT_EQ(receitas, M("1000"));
    // Refunds keep their minus sign here, so the balance adds them: 1000 + (-50) - 200 = 750.
    EXPECT_EQ(estornos, M("-50"));
    EXPECT_EQ(despesas, M("200"));
    EXPECT_EQ(receitas + estornos - despesas, M("750"));
    // Two receipts, 700 and 290 + 10; the refund has its own list and the deleted sale's 999 is
    // left out.
    ASSERT_EQ(r.quantidade(), 2);
    EXPECT_EQ(r.campo(S("PARCELA")).asBoolean(), true); // newest first
    EXPECT_EQ(r.campo(S("TOTAL")).asCurrency(), M("300"));
    EXPECT_EQ(r.campo(S("CLIENTE")).asString(), S("JOAO"));
    r.proximo();
    EXPECT_EQ(r.campo(S("DESCR")).asString(), S("DINHEIRO - PIX"));
    EXPECT_EQ(e.quantidade(), 1);

    // form 5: the installment payments, whatever their form
    EXPECT_EQ(v.ListarRecebimentosPeriodo(r, 0, 5, hoje, hoje, false), M("300"));
    // The installment was also paid in form 1, so its 300 counts here as well as under form 5: 700
    // + 300.
    EXPECT_EQ(v.ListarRecebimentosPeriodo(r, 0, 1, hoje, hoje, false), M("1000"));
    EXPECT_EQ(v.ListarRecebimentosPeriodo(r, 0, 2, hoje, hoje, false), Currency());
    // another register; the period ends are inclusive
    EXPECT_EQ(v.ListarRecebimentosPeriodo(r, 3, 0, hoje, hoje, false), Currency());
    EXPECT_EQ(d.ListarDespesasPeriodo(dd, 3, hoje, hoje), Currency());
    // Today as the last day still includes today's payments, while a period starting tomorrow
    // finds none.
    EXPECT_EQ(v.ListarRecebimentosPeriodo(r, 1, 0, hoje.addDays(-1), hoje, false), M("1000"));
    EXPECT_EQ(v.ListarRecebimentosPeriodo(r, 1, 0, hoje.addDays(1), hoje.addDays(2), false), Currency());
}

TEST_F(BalancoTest, ClosedOpeningsOfThisRegisterWithTheirRecomputedBalance)
{
    // The opening's id is kept because the closing below updates that very row.
    const int a1 = abreCaixa();
    const int v1 = venda("280", {}, venc);
    TVenda v;
    v.InserirPagamento(v1, 0, true, -1, 1, QString(), Currency(), Currency(), M("280"));
    TDespesa d;
    const int despesa = d.InserirDespesa(1, S("LUZ"), M("30"));
    d.InserirDespesa(1, S("AGUA"), M("10"));
    TMemDataset l;
    EXPECT_EQ(v.ListarAberturasCaixa(l, 0, QDate::currentDate()), 0); // still open
    // The closing stores the totals as they stand: 280 received and 30 + 10 spent, a balance of
    // 240.
    primeiro(S("UPDATE ABERTURAS_CAIXAS SET ABERTO = FALSE, RECEITAS = 280, DESPESAS = 40, DATA_FECHAMENTO = "
               "CURRENT_DATE, HORA_FECHAMENTO = CURRENT_TIME WHERE ID = :ID RETURNING ID"),
             {{S("ID"), a1}});
    // another register's closed opening is not listed
    primeiro(S("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA, DATA_ABERTURA, HORA_ABERTURA, TROCO, ABERTO) "
               "VALUES (1, 2, CURRENT_DATE, CURRENT_TIME, 0, FALSE) RETURNING ID"));
    // The register is not an argument: the list follows the configured terminal, which the fixture
    // sets to 1.
    ASSERT_EQ(v.ListarAberturasCaixa(l, 0, QDate::currentDate()), 1);
    EXPECT_EQ(l.campo(S("SALDO")).asCurrency(), M("240"));
    EXPECT_EQ(l.campo(S("SALDO_CALCULADO")).asCurrency(), M("240"));
    // The stored balance stays at 280 - 40 = 240, while the recomputed one loses the 30 and
    // becomes 280 - 10 = 270.
    d.AtivaDesativaDespesa(despesa, false);
    v.ListarAberturasCaixa(l, a1, QDate::currentDate());
    EXPECT_EQ(l.campo(S("SALDO")).asCurrency(), M("240"));
    EXPECT_EQ(l.campo(S("SALDO_CALCULADO")).asCurrency(), M("270"));
    // The date is the start of the search, so tomorrow leaves out an opening of today.
    EXPECT_EQ(v.ListarAberturasCaixa(l, 0, QDate::currentDate().addDays(1)), 0);
}

} // namespace
