/*
 * Checks the payment and installment queries behind the screens, calling TVenda and
 * TPagamentoPorCliente directly on a test database. A listing fills a dataset and also leaves its
 * totals in the object, so totals are read after the listing they belong to. Receiving follows a
 * fixed path: list, tick rows in the dataset, sum the ticked ones, then write the payments.
 * Deleted sales and payments stay in the tables with ATIVO off, and the tests check that they drop
 * out of the totals.
 */
#include "backoffice/libPagamentoPorCliente.h"

#include "BancoParcelas.h"
#include "platform/sql/ErroBanco.h"

namespace {

using PagamentosTest = BancoParcelasTest;

TEST_F(PagamentosTest, TotalsOfASaleAndDeletingAPayment)
{
    abreCaixa();
    const int v1 = venda("100", {}, venc);
    TVenda v;
    const int a = v.InserirPagamento(v1, 0, true, -1, 1, S("ABC"), Currency(), M("2"), M("70"));
    v.InserirPagamento(v1, 0, true, -1, 1, QString(), Currency(), Currency(), M("50"));
    TMemDataset d;
    EXPECT_EQ(v.ListarPagamentos(d, v1, true, a), 2);
    EXPECT_EQ(d.campo(S("DESCR")).asString(), S("DINHEIRO - ABC"));
    d.proximo();
    EXPECT_EQ(d.campo(S("DESCR")).asString(), S("DINHEIRO"));
    EXPECT_EQ(v.TotalVenda(), M("100"));
    // 70 + 50: the surcharge of 2 is kept apart in TotalAcrescimos and does not count towards
    // paying the sale.
    EXPECT_EQ(v.TotalPago(), M("120"));
    EXPECT_EQ(v.TotalAcrescimos(), M("2"));
    EXPECT_EQ(v.IDVendaDoPagamento(a), v1);
    // An unknown payment gives 0 instead of an error.
    EXPECT_EQ(v.IDVendaDoPagamento(a + 1000), 0);

    // the excess is refunded as a negative payment
    v.InserirPagamento(v1, 0, true, -1, 1, QString(), Currency(), Currency(), -(v.TotalPago() - v.TotalVenda()));
    v.ListarPagamentos(d, v1, true, 0);
    EXPECT_EQ(v.TotalPago(), v.TotalVenda());

    // The last argument picks the direction: true deletes, false restores. In ListarPagamentos the
    // third argument likewise picks active or deleted payments.
    v.ExcluirRestaurarPagamento(a, v1, true);
    EXPECT_EQ(v.ListarPagamentos(d, v1, false, 0), 1); // the deleted one
    // 50 - 20 = 30, as the deleted 70 no longer counts even though it is the row being listed.
    EXPECT_EQ(v.TotalPago(), M("30"));                 // totals count the active ones
    // The change log describes the payment in words, with its sale, date, text and amounts, along
    // with the old and new state.
    EXPECT_EQ(texto(S("SELECT IDENTIFICACAO || '|' || VAL_ANTIGO || '>' || VAL_NOVO FROM RELATORIO_ALTERACOES "
                      "WHERE TABELA = 'PAGAMENTOS' AND CAMPO = 'ATIVO' AND IDENTIFICACAO STARTING 'VENDA:'")),
              S("VENDA: %1, PAG. DATA: %2, DESCR. ABC, VALOR R$ 70,00, ACRESC. R$ 2,00|TRUE>FALSE")
                  .arg(v1)
                  .arg(QDate::currentDate().toString(S("dd/MM/yyyy"))));
    v.ExcluirRestaurarPagamento(a, v1, false);
    EXPECT_EQ(v.ListarPagamentos(d, v1, true, 0), 3);
    EXPECT_THROW(v.ExcluirRestaurarPagamento(a, v1 + 1, true), ErroBanco); // not a payment of that sale
}

TEST_F(PagamentosTest, OpenInstallmentsOfASale)
{
    abreCaixa();
    const int v1 = venda("100", {"60", "40"}, venc);
    TVenda v;
    v.InserirPagamento(v1, parcela(v1, 1), true, -1, 1, QString(), Currency(), Currency(), M("60"));
    TMemDataset d;
    v.ListarPagamentos(d, v1, true, 0);
    // 100 - 60 = 40, taken from the installments and not from the payments of the sale.
    EXPECT_EQ(v.ParcelasPendentes(), M("40")); // the paid one is not pending
}

TEST_F(PagamentosTest, OverdueInstallmentsOfEveryClient)
{
    abreCaixa();
    const QDate hoje = QDate::currentDate();
    // The window below ends five days from today, so the second installment of this sale stays out
    // of it.
    const int v1 = venda("200", {"100", "100"}, hoje.addDays(-15)); // due 15 days ago and in a month
    const int outro = primeiro(S("INSERT INTO CLIENTES (INDIEDEST, RAZAO, FANTASIA, UF, LIMITE, ATIVO) VALUES (9, "
                                 "'MARIA LTDA', 'MARIA', 'PR', 0, TRUE) RETURNING ID"))
                          .asInteger();
    const int joao = cliente;
    cliente = outro;
    const int v2 = venda("50", {"50"}, hoje.addDays(1));
    const int apagada = venda("70", {"70"}, hoje);
    // An installment of a deleted sale must not be listed, though the installment itself is still
    // active.
    primeiro(S("UPDATE VENDAS SET ATIVO = FALSE WHERE ID = :ID RETURNING ID"), {{S("ID"), apagada}});
    const int paga = venda("30", {"30"}, hoje);
    TVenda p;
    p.InserirPagamento(paga, parcela(paga, 1), true, -1, 1, QString(), Currency(), Currency(), M("30"));

    TVenda v;
    TMemDataset d;
    // The rate is a fraction here, 0.02 for 2 % a month, and the fine is an amount. A client of 0
    // means all of them. The two rows left are the late 100 and the 50 due tomorrow.
    ASSERT_EQ(v.ListarParcelasVencidas(d, 0, hoje.addDays(-30), hoje.addDays(5), hoje, M("0.02"), M("2"), 0), 2);
    EXPECT_EQ(d.campo(S("ID_VENDA")).asInteger(), v1);
    // 100 + fine 2 + interest 100 * 0.02 / 30 * 15 = 1 gives 103.
    EXPECT_EQ(d.campo(S("TOTAL")).asCurrency(), M("103"));
    d.proximo();
    EXPECT_EQ(d.campo(S("NOME_CLIENTE")).asString(), S("MARIA"));
    EXPECT_EQ(d.campo(S("ATRAZO")).asInteger(), 0); // due tomorrow
    EXPECT_EQ(d.campo(S("TOTAL")).asCurrency(), M("50"));
    // 103 + 50, so the total includes fine and interest.
    EXPECT_EQ(v.TotalParcelas(), M("153"));
    EXPECT_EQ(v.ListarParcelasVencidas(d, 0, hoje.addDays(-30), hoje.addDays(5), hoje, M("0.02"), M("2"), joao), 1);
    EXPECT_EQ(v.TotalParcelas(), M("103"));
    EXPECT_EQ(v.IDVendaDaParcela(parcela(v2, 1)), v2);

    // receiving installments of two sales writes one payment on each
    v.ListarParcelasVencidas(d, 0, hoje.addDays(-30), hoje.addDays(5), hoje, M("0.02"), M("2"), 0);
    for (d.primeiro(); !d.eof(); d.proximo())
        d.setCampo(S("SELECIONADO"), true);
    // The ticks are summed before receiving because TotalParcelasSelecionadas supplies the amount
    // passed on the next line.
    v.SomarParcelasSelecionadas(d, 0);
    v.ReceberParcelas(d, 1, QString(), -1, Currency(), v.TotalParcelasSelecionadas());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS WHERE ID_VENDA IN (:A, :B)"), {{S("A"), v1}, {S("B"), v2}}), 2);
    EXPECT_EQ(v.ListarParcelasVencidas(d, 0, hoje.addDays(-30), hoje.addDays(5), hoje, M("0.02"), M("2"), 0), 0);
    EXPECT_EQ(v.TotalParcelas(), Currency()); // nothing listed, nothing owed
}

TEST_F(PagamentosTest, PaymentsByClient)
{
    abreCaixa();
    const int v1 = venda("300", {"100", "100", "100"}, venc);
    TVenda v;
    v.InserirPagamento(v1, parcela(v1, 2), true, -1, 1, S("PIX 123"), Currency(), M("3"), M("100"));
    v.InserirPagamento(v1, 0, true, -1, 1, S("ESTORNO"), M("5"), Currency(), M("-20"));
    const int apagado = v.InserirPagamento(v1, 0, true, -1, 1, QString(), Currency(), Currency(), M("40"));
    v.ExcluirRestaurarPagamento(apagado, v1, true);
    const int outro = venda("10", {}, venc);
    v.InserirPagamento(outro, 0, true, -1, 1, QString(), Currency(), Currency(), M("10"));
    // Moving this sale to client 1 leaves its 10 out of the first listing and in the one for every
    // client.
    primeiro(S("UPDATE VENDAS SET ID_CLIENTE = 1 WHERE ID = :ID RETURNING ID"), {{S("ID"), outro}});

    TPagamentoPorCliente p;
    TMemDataset d;
    // With the last argument false the period is ignored, so null dates are fine.
    p.Listar(d, cliente, QDate(), QDate(), false);
    EXPECT_EQ(d.quantidade(), 2);
    EXPECT_EQ(p.Total, M("83")); // 100 + 3 - 20; the change does not count
    EXPECT_EQ(d.campo(S("VALOR")).asCurrency(), M("-20")); // newest first
    EXPECT_TRUE(d.campo(S("DESCR")).ehNulo());             // without an installment the text is null
    d.proximo();
    // The installment number, second of three, is appended to the payment text.
    EXPECT_EQ(d.campo(S("DESCR")).asString(), S("PIX 123 02/03"));
    p.Listar(d, 0, QDate(), QDate(), false);
    // 83 + 10 from the other client.
    EXPECT_EQ(p.Total, M("93"));
    p.Listar(d, 0, QDate::currentDate().addDays(1), QDate::currentDate().addDays(2), true);
    EXPECT_EQ(d.quantidade(), 0);
    // An empty listing resets the total instead of keeping the 93 of the previous one.
    EXPECT_EQ(p.Total, Currency());
}

} // namespace
