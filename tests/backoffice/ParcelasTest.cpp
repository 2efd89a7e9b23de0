/*
 * Runs the installment rules of TVenda against a database: listing with fine and interest,
 * receiving, creating, changing and removing. Apart from the pure split of an amount, the tests
 * open the register and create a sale through the fixture, call TVenda and then read the tables
 * back with SQL, so what was stored is checked and not just what was returned. Receiving and
 * removing work from a listing: a TMemDataset is filled first, rows are ticked in its SELECIONADO
 * column, and the same TVenda is then handed that buffer.
 */
#include "pos/libVendas.h"

#include "BancoParcelas.h"
#include "app/QVBase.h"
#include "platform/sql/ErroBanco.h"

namespace {


using ParcelasTest = BancoParcelasTest;

// Lateness comes from the calculation date passed to the listing, so the cases move that date and
// leave the sale alone; the result does not depend on the day the test runs.
TEST_F(ParcelasTest, FineAndInterestAsOfTheCalculationDate)
{
    abreCaixa();
    const int v1 = venda("100", {"100"}, venc);
    struct Caso {
        int dias;
        const char *pago, *atrazo, *multa, *juros, *total;
    } casos[] = {
        {-1, "0", "0", "0", "0", "100"},       // before the due date nothing is charged
        {0, "0", "0", "2", "0", "102"},        // on it the fine but no interest
        {15, "0", "15", "2", "1", "103"},      // 2 % a month over 15 days
        {15, "50", "15", "1", "0.5", "51.5"},  // the fine in proportion to the open part
        {31, "50", "31", "1", "1.03", "52.03"}, // 50 * 0.02 / 30 * 31 = 1.0333
    };
    // Payments stay in the database from one case to the next, so this keeps what is paid so far
    // and the cases must be ordered by rising paid amount. The fourth case pays 50 - 0, the fifth
    // pays nothing more, and the listing after the loop still finds 50 open.
    Currency pagoAte;
    for (const Caso &c : casos) {
        if (M(c.pago) > pagoAte) {
            TVenda p;
            p.InserirPagamento(v1, parcela(v1, 1), true, -1, 1, QString(), Currency(), Currency(), M(c.pago) - pagoAte);
            pagoAte = M(c.pago);
        }
        TVenda v;
        TMemDataset d;
        // The rate is a monthly fraction (0.02 is 2 %), while the fine is an amount for the whole
        // installment. With half of the 100 paid, the fine of 2 shrinks to 1.
        ASSERT_EQ(v.ListarParcelas(d, v1, venc.addDays(c.dias), M("0.02"), M("2"), true, 0), 1);
        // A calculation date before the due date gives 0 days late, not -1.
        EXPECT_EQ(d.campo(S("ATRAZO")).asInteger(), M(c.atrazo).toInt64()) << c.dias;
        EXPECT_EQ(d.campo(S("MULTA")).asCurrency(), M(c.multa)) << c.dias << " " << c.pago;
        EXPECT_EQ(d.campo(S("JUROS")).asCurrency(), M(c.juros)) << c.dias << " " << c.pago;
        EXPECT_EQ(d.campo(S("TOTAL")).asCurrency(), M(c.total)) << c.dias << " " << c.pago;
        EXPECT_EQ(v.TotalVenda(), M("100"));
        // This total holds the open amounts without fine or interest: after the payment of 50 it
        // is 50, although the row's TOTAL is 51.50.
        EXPECT_EQ(v.TotalParcelas(), M("100") - pagoAte);
    }
    // with no fine and no rate (charging off) the total is what is open
    TVenda v;
    TMemDataset d;
    v.ListarParcelas(d, v1, venc.addDays(40), Currency(), Currency(), true, 0);
    EXPECT_EQ(d.campo(S("TOTAL")).asCurrency(), M("50"));
}

TEST_F(ParcelasTest, AZeroValueInstallmentIsListedWithoutFine)
{
    abreCaixa();
    // The second installment is worth 0. A fine taken in proportion to the open part of the value
    // has no divisor here, so the listing has to treat the row separately and still return it.
    const int v1 = venda("100", {"100", "0"}, venc);
    TVenda v;
    TMemDataset d;
    // Two months after the first due date the second installment is overdue as well, so its fine
    // of 0 comes from its value and not from its date.
    ASSERT_EQ(v.ListarParcelas(d, v1, venc.addMonths(2), M("0.02"), M("2"), true, 0), 2);
    d.proximo();
    EXPECT_EQ(d.campo(S("VALOR")).asCurrency(), Currency());
    EXPECT_EQ(d.campo(S("MULTA")).asCurrency(), Currency());
    EXPECT_EQ(d.campo(S("TOTAL")).asCurrency(), Currency());
}

// The split needs no sale and no register: it works on three amounts alone. What is received goes
// to value and surcharge in the proportion they have in the amount due, and the surcharge gets
// what rounding leaves.
TEST_F(ParcelasTest, SplittingAReceivedAmount)
{
    struct Caso {
        const char *restante, *acrescimo, *recebido, *valor, *juros;
    } casos[] = {
        {"100", "3", "103", "100", "3"},
        {"100", "3", "200", "100", "3"}, // the excess is change, not spread
        {"100", "3", "50", "48.54", "1.46"},
        {"50", "0", "20", "20", "0"},
        {"0", "0", "10", "0", "0"},
    };
    for (const Caso &c : casos) {
        // For 50 received on 103 due, the value part is 50 * 100 / 103 = 48.54 and the surcharge
        // the other 1.46, so both add up to 50 exactly. With nothing due, both parts are 0 instead
        // of a division by zero.
        const TVenda::PartesRecebimento p = TVenda::DivideRecebimento(M(c.restante), M(c.acrescimo), M(c.recebido));
        EXPECT_EQ(p.valor, M(c.valor)) << c.restante << " " << c.recebido;
        EXPECT_EQ(p.juros, M(c.juros)) << c.restante << " " << c.recebido;
    }
}

TEST_F(ParcelasTest, ReceivingFineAndInterestFirstInProportion)
{
    abreCaixa();
    const int v1 = venda("200", {"100", "100"}, venc);
    const int p1 = parcela(v1, 1), p2 = parcela(v1, 2);
    {
        TVenda v;
        TMemDataset d;
        // Ticks the first installment alone. At 15 days it owes 100 + 2 + 1 = 103, which is what
        // the two selected totals below must show.
        lista(v, d, v1, venc.addDays(15), {1});
        EXPECT_EQ(v.TotalParcelasSelecionadas(), M("103"));
        EXPECT_EQ(v.MultaJurosSelecionado(), M("3"));
        // The payment description is given with blanks around it to show that it is stored
        // trimmed.
        v.ReceberParcelas(d, 1, S("  DINHEIRO "), -1, Currency(), M("50"));
    }
    EXPECT_EQ(texto(S("SELECT VALOR || '|' || JUROS || '|' || DESCR FROM PAGAMENTOS WHERE ID_PARCELA = :P"),
                    {{S("P"), p1}}),
              S("48.5400|1.4600|DINHEIRO"));
    // Just the value part reduces the debt: 100 - 48.54. Taking off the whole 50 would let fine
    // and interest pay for the goods.
    EXPECT_EQ(restante(p1), M("51.46"));
    EXPECT_EQ(restante(p2), M("100")); // not ticked
    {
        // fine and interest are computed again on what is still open
        TVenda v;
        TMemDataset d;
        lista(v, d, v1, venc.addDays(15), {1});
        // On 51.46 open, the fine is 2 * 0.5146 = 1.03 and the interest 51.46 * 0.02 / 30 * 15 =
        // 0.51, so 53.00 is due. The 1.46 already received is not deducted from them.
        EXPECT_EQ(v.TotalParcelasSelecionadas(), M("51.46") + M("1.03") + M("0.51"));
    }
}

TEST_F(ParcelasTest, ReceivingTheWholeDueAmountPaysTheInstallment)
{
    abreCaixa();
    const int v1 = venda("100", {"100"}, venc);
    TVenda v;
    TMemDataset d;
    lista(v, d, v1, venc.addDays(15), {1});
    // The returned list holds the lines of the receipt. The amount received equals the amount due,
    // so 100 settles the installment and 3 is recorded as fine and interest.
    const QStringList l = v.ReceberParcelas(d, 1, QString(), -1, Currency(), M("103"));
    EXPECT_EQ(texto(S("SELECT VALOR || '|' || JUROS FROM PAGAMENTOS WHERE ID_VENDA = :V"), {{S("V"), v1}}),
              S("100.0000|3.0000"));
    EXPECT_EQ(restante(parcela(v1, 1)), Currency());
    EXPECT_TRUE(l.contains(S("Referente ao pagamento da parcela 01/01")));
    EXPECT_TRUE(l.contains(S("<n>Total Pago: R$ 103,00</n>")));
}

TEST_F(ParcelasTest, TheOldestTickedInstallmentsArePaidFirst)
{
    abreCaixa();
    // Listed one day before the first due date, these installments carry no surcharge, so the
    // amounts below are pure value: 70 pays the first 50 and leaves 20 for the third, of which 30
    // stays open.
    const int v1 = venda("150", {"50", "50", "50"}, venc);
    TVenda v;
    TMemDataset d;
    // the middle one is not ticked: the amount passes it by
    lista(v, d, v1, venc.addDays(-1), {1, 3});
    const QStringList l = v.ReceberParcelas(d, 1, QString(), -1, Currency(), M("70"));
    EXPECT_EQ(restante(parcela(v1, 1)), Currency());
    EXPECT_EQ(restante(parcela(v1, 2)), M("50"));
    EXPECT_EQ(restante(parcela(v1, 3)), M("30"));
    EXPECT_TRUE(l.contains(S("<n>Total Pago: R$ 70,00</n>")));

    // exactly the first one's amount: the walk stops there
    TVenda w;
    lista(w, d, v1, venc.addDays(-1), {2, 3});
    w.ReceberParcelas(d, 1, QString(), -1, Currency(), M("50"));
    EXPECT_EQ(restante(parcela(v1, 2)), Currency());
    EXPECT_EQ(restante(parcela(v1, 3)), M("30"));
    // Two payments from the first receipt and one from the second. A fourth row would mean that
    // the walk went on with nothing left and wrote a payment of zero.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS WHERE ID_VENDA = :V"), {{S("V"), v1}}), 3);
}

TEST_F(ParcelasTest, TheChangeIsRecordedOnce)
{
    abreCaixa();
    // One tick and two ticks: with two payments, a change of 20 written on both would add up to
    // 40. Every round creates its own sale, so the sums are not mixed.
    for (const QList<int> &ticados : {QList<int>{1}, QList<int>{1, 2}}) {
        const int v1 = venda("100", {"50", "50"}, venc);
        TVenda v;
        TMemDataset d;
        lista(v, d, v1, venc.addDays(-1), ticados);
        const Currency total = v.TotalParcelasSelecionadas();
        // The amount received includes the change: 50 + 20 with one tick, 100 + 20 with two. The
        // values stored must add up to the total without those 20.
        const QStringList l = v.ReceberParcelas(d, 1, QString(), -1, M("20"), total + M("20"));
        EXPECT_EQ(primeiro(S("SELECT SUM(TROCO) FROM PAGAMENTOS WHERE ID_VENDA = :V"), {{S("V"), v1}}).asCurrency(),
                  M("20")) << ticados.size();
        EXPECT_EQ(l.count(S("Troco: R$ 20,00")), 1);
        EXPECT_EQ(primeiro(S("SELECT SUM(VALOR) FROM PAGAMENTOS WHERE ID_VENDA = :V"), {{S("V"), v1}}).asCurrency(),
                  total);
    }
}

TEST_F(ParcelasTest, AClosedRegisterReceivesNothing)
{
    abreCaixa();
    const int v1 = venda("100", {"50", "50"}, venc);
    // There is no WHERE, so no opening of the register stays open. The payments are counted
    // afterwards to have a figure that both refusals must leave unchanged.
    primeiro(S("UPDATE ABERTURAS_CAIXAS SET ABERTO = FALSE RETURNING ID"));
    const int antes = conta(S("SELECT COUNT(*) FROM PAGAMENTOS"));
    TVenda v;
    TMemDataset d;
    lista(v, d, v1, venc.addDays(-1), {1, 2});
    try {
        v.ReceberParcelas(d, 1, QString(), -1, Currency(), M("100"));
        ADD_FAILURE() << "received";
    } catch (const EQVBase &e) {
        // told as such, not as the engine's refusal of the opening's reference
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  S("Nenhum caixa aberto neste terminal!\rAbra o caixa antes de receber parcelas."));
    }
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS")), antes);

    // the one routine that writes payments says the same, whoever calls it
    try {
        // Called directly, the refusal arrives as ErroBanco with a first line about the insertion,
        // whereas receiving reports it as EQVBase with a message of its own.
        v.InserirPagamento(v1, 0, true, -1, 1, QString(), Currency(), Currency(), M("10"));
        ADD_FAILURE() << "paid";
    } catch (const ErroBanco &e) {
        EXPECT_EQ(e.mensagem(), S("Erro ao inserir pagamento!\rNenhum caixa aberto neste terminal!\r"
                                  "Abra o caixa antes de registrar pagamentos."));
    }
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS")), antes);
}

TEST_F(ParcelasTest, CreatingInstallmentsSplitsLabelsAndClipsTheMonth)
{
    abreCaixa();
    const int v1 = venda("100", {}, venc);
    TVenda v;
    // The last part takes the rounding rest: 33.33 + 33.33 + 33.34 = 100. Starting on the 31st,
    // February is clipped to the 28th, and March follows from that clipped date, so it is also the
    // 28th and not the 31st.
    const QList<int> ids = v.CriarParcelas(v1, cliente, M("100"), 3, QDate(2027, 1, 31));
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(texto(S("SELECT LIST(DESCR || ' ' || VALOR || ' ' || VENCIMENTO, '|') FROM "
                      "(SELECT DESCR, VALOR, VENCIMENTO FROM PARCELAS WHERE ID_VENDA = :V ORDER BY ID)"),
                    {{S("V"), v1}}),
              S("01/03 33.3300 2027-01-31|02/03 33.3300 2027-02-28|03/03 33.3400 2027-03-28"));
}

TEST_F(ParcelasTest, CreatingInstallmentsIsRefusedWithoutWritingAnything)
{
    abreCaixa();
    const int v1 = venda("100", {}, venc);
    // A cliente of 0 in a case means the fixture's client, whose number is not known when the
    // table is written; 1 is passed on as it is and must be refused.
    struct Caso {
        int cliente, n;
        const char *valor, *mensagem;
    } casos[] = {
        {1, 3, "100", "Não se pode criar parcelas para clietne sem cadastro!"},
        {0, 61, "100", "O número de parcelas não pode ser maior que 60!"},
        {0, 0, "100", "Número de parcelas inválido!"},
        {0, 3, "0.02", "O valor não permite 3 parcelas!"}, // parts of 0,01, 0,01 and 0,00
        {0, 2, "0", "O valor não permite 2 parcelas!"},
    };
    for (const Caso &c : casos) {
        TVenda v;
        try {
            v.CriarParcelas(v1, c.cliente ? c.cliente : cliente, M(c.valor), c.n, venc);
            ADD_FAILURE() << c.mensagem;
        } catch (const EQVBase &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), S(c.mensagem));
        }
    }
    // The count covers the whole table, which works because the sale was created without
    // installments.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PARCELAS")), 0);
    // two parts of 0,01 are fine
    TVenda v;
    EXPECT_EQ(v.CriarParcelas(v1, cliente, M("0.02"), 2, venc).size(), 2);
}

TEST_F(ParcelasTest, ChangesOfAnInstallmentLeaveAnAuditRow)
{
    abreCaixa();
    const int v1 = venda("100", {"100"}, venc);
    const int p1 = parcela(v1, 1);
    TVenda v;
    // The change of date and the change of value each leave a row of their own, with the old and
    // the new value as the user reads them: day/month/year and a decimal comma.
    v.AlterarVencimentoParcela(p1, v1, QDate(2026, 4, 1));
    v.AlterarValorParcela(p1, v1, M("90.5"));
    EXPECT_EQ(texto(S("SELECT LIST(CAMPO || ':' || VAL_ANTIGO || '>' || VAL_NOVO, '|') FROM RELATORIO_ALTERACOES "
                      "WHERE TABELA = 'PARCELAS' AND IDENTIFICACAO = :I"),
                    {{S("I"), S("VENDA Nº %1, PARCELA ID: %2").arg(v1).arg(p1)}}),
              S("VENCIMENTO:10/03/2026>01/04/2026|VALOR:100,00>90,50"));
    try {
        v.AlterarValorParcela(p1, v1, Currency());
        ADD_FAILURE() << "changed to 0";
    } catch (const EQVBase &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), S("O valor da parcela deve ser maior que zero!"));
    }
    // The refused change must leave the last accepted value, 90.50, in place.
    EXPECT_EQ(primeiro(S("SELECT VALOR FROM PARCELAS WHERE ID = :ID"), {{S("ID"), p1}}).asCurrency(), M("90.5"));
}

TEST_F(ParcelasTest, DeletingAndRestoringTickedInstallments)
{
    abreCaixa();
    const int v1 = venda("100", {"50", "50"}, venc);
    TVenda v;
    TMemDataset d;
    lista(v, d, v1, venc, {2});
    // The flag tells which state the ticked rows are in, not which one they should get: true takes
    // active installments and removes them, false takes removed ones and restores them.
    v.ExcluirRestaurarParcelas(d, true);
    EXPECT_EQ(v.ListarParcelas(d, v1, venc, Currency(), Currency(), true, 0), 1);
    // The flag of the listing selects active or removed rows, so each of the two listings finds
    // one installment. This second one leaves the removed installment in the buffer, and the
    // restore further down depends on that.
    EXPECT_EQ(v.ListarParcelas(d, v1, venc, Currency(), Currency(), false, 0), 1);
    EXPECT_EQ(v.TotalParcelas(), M("50")); // the active ones, whatever is listed
    EXPECT_EQ(texto(S("SELECT IDENTIFICACAO || '|' || VAL_ANTIGO || '>' || VAL_NOVO FROM RELATORIO_ALTERACOES "
                      "WHERE TABELA = 'PARCELAS' AND CAMPO = 'ATIVO'")),
              S("VENDA Nº %1, PARC. 02/02, DATA: %2, VENC: 10/04/2026, R$ 50,00|TRUE>FALSE")
                  .arg(v1)
                  .arg(QDate::currentDate().toString(S("dd/MM/yyyy"))));
    // A fresh listing has no ticks, so the single removed row has to be ticked before it can be
    // restored.
    d.primeiro();
    d.setCampo(S("SELECIONADO"), true);
    v.ExcluirRestaurarParcelas(d, false);
    EXPECT_EQ(v.ListarParcelas(d, v1, venc, Currency(), Currency(), true, 0), 2);
}

} // namespace
