/*
 * Prints from the finance screens by clicking their own buttons and checks the text read back, so
 * the figures travel from the database through the screen to the printout. Each test stores its
 * sales, payments, expenses or bills, shows the screen, and compares what is printed with sums
 * worked out by hand. The data has to be stored before the screen is shown, because the tests do
 * not ask it to reload. The A4 tests share a helper that clicks and returns the PDF's text; the
 * receipt reprint is read from the receipt printer's output instead.
 */
#include "backoffice/UnitAberturasCaixa.h"
#include "backoffice/UnitBalanco.h"
#include "backoffice/UnitContasPagar.h"
#include "backoffice/UnitPagamentos.h"
#include "backoffice/UnitPagamentosPorCliente.h"
#include "backoffice/libContasPagar.h"
#include "backoffice/libDespesas.h"

#include "TelasParcelas.h"

#include <QDateEdit>
#include <QPushButton>

using Dialogos::Tipo;

namespace {

// The A4 printouts of the finance screens and the payment receipt reprint,
// read back from the PDF and the receipt printer.
class ImpressoesFinanceiroTest : public TelasParcelasTest
{
protected:
    // Returns the text of the PDF the click produced, or an empty string if the button is missing
    // or the number of PDFs did not grow by exactly one.
    QString imprime(QWidget &tela, const char *botao)
    {
        auto *b = achar<QPushButton>(tela, botao);
        if (!b)
            return {};
        EXPECT_TRUE(b->isEnabled()) << botao;
        const qsizetype antes = pdfs.size();
        QTest::mouseClick(b, Qt::LeftButton);
        if (pdfs.size() != antes + 1) {
            ADD_FAILURE() << "nothing printed by " << botao;
            return {};
        }
        // The PDF is handed over under the running test's name, so the tests of this fixture do
        // not share a file name.
        FerramentasPdf::Guarda(pdfs.last(), QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                                + QStringLiteral(".pdf"));
        return FerramentasPdf::Texto(pdfs.last());
    }
    void contem(const QString &texto, std::initializer_list<const char *> trechos)
    {
        for (const char *t : trechos)
            EXPECT_TRUE(texto.contains(S(t))) << t << "\n" << texto.toStdString();
    }
    const QDate hoje = QDate::currentDate();
};

TEST_F(ImpressoesFinanceiroTest, PaymentsByClientPrintTheirRowsAndTheTotalWithFineAndInterest)
{
    abreCaixa();
    const int v1 = venda("300", {"100", "200"}, venc);
    TVenda v;
    // The last three amounts are change, interest and value: here none, 3 and 1000. Being
    // installment 2 of 2 is what adds 02/02 to PIX 123 in the printout.
    v.InserirPagamento(v1, parcela(v1, 2), true, -1, 1, S("PIX 123"), Currency(), M("3"), M("1000"));
    v.InserirPagamento(v1, 0, true, -1, 1, QString(), Currency(), Currency(), M("-20"));
    TFormPagamentosPorCliente tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    const QString t = imprime(tela, "btnImprimir");
    contem(t, {"Pagamentos por Cliente", "Todos Clientes", "Data", "Hora", "Valor", "Juros", "Troco", "Descrição",
               "Nº Venda", "Data Venda", "Hora Venda", "PIX 123 02/02", "1.000,00", "-20,00"});
    // 1000 + 3 - 20: the interest is added and the negative payment is taken off.
    EXPECT_EQ(valoresApos(t, S("Total Valor + Juros: R$")), QList<Currency>{M("983")}) << t.toStdString();
}

TEST_F(ImpressoesFinanceiroTest, ClosedOpeningsPrintBothBalances)
{
    const int a1 = abreCaixa();
    TDespesa().InserirDespesa(1, S("LUZ"), M("30"));
    // The opening is closed by SQL with figures that disagree with its records, so the two
    // balances printed below differ.
    primeiro(S("UPDATE ABERTURAS_CAIXAS SET ABERTO = FALSE, RECEITAS = 1280, DESPESAS = 30, DATA_FECHAMENTO = "
               "CURRENT_DATE, HORA_FECHAMENTO = CURRENT_TIME WHERE ID = :ID RETURNING ID"),
             {{S("ID"), a1}});
    TFormAberturasCaixa tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    const QString t = imprime(tela, "btnImprimir");
    // 1280 - 30 gives the 1.250,00 of the stored figures; the records hold no payment and one
    // expense of 30, hence -30,00.
    contem(t, {"Aberturas de Caixa", "Data Ab.", "Hora Ab.", "Data Fech.", "Hora Fech.", "Receitas", "Despesas",
               "Saldo Calc.", "Usuário", "GERENTE", "1.280,00", "1.250,00", "-30,00",
               qPrintable(hoje.toString(S("dd/MM/yyyy")))});
}

TEST_F(ImpressoesFinanceiroTest, ThePeriodBalancePrintsTheThreeListsAndTheBalance)
{
    abreCaixa();
    const int aVista = venda("700", {}, venc);
    const int prazo = venda("300", {"300"}, venc);
    TVenda v;
    v.InserirPagamento(aVista, 0, true, -1, 1, QString(), Currency(), Currency(), M("700"));
    v.InserirPagamento(prazo, parcela(prazo, 1), true, -1, 1, S("PIX"), Currency(), Currency(), M("300"));
    // A negative value is a refund, listed under Estornos and not under Receitas.
    v.InserirPagamento(aVista, 0, true, -1, 1, QString(), Currency(), Currency(), M("-50"));
    TDespesa().InserirDespesa(1, S("CONTA DE LUZ"), M("200"));
    TFormBalanco tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    const QString t = imprime(tela, "btnImprimir");
    const QString formato = S("dd/MM/yyyy");
    contem(t, {"Balanco", "Receitas", "Estornos", "Despesas", "Cliente", "Parcela", "Descrição", "DINHEIRO - PIX",
               "CONTA DE LUZ", "JOAO", "✓"});
    EXPECT_FALSE(t.contains(S("Descricao"))) << t.toStdString();
    EXPECT_TRUE(t.contains(S("Período de: ") + tela.dtpInicio->date().toString(formato) + S(" à ")
                           + tela.dtpFim->date().toString(formato)))
        << t.toStdString();
    EXPECT_EQ(t.count(S("✓")), 1); // only the payment of an installment
    // Receipts (700 + 300), refunds and expenses, in the order of the lists; the refund is not
    // netted into the first total.
    EXPECT_EQ(valoresApos(t, S("Total: R$")), (QList<Currency>{M("1000"), M("-50"), M("200")})) << t.toStdString();
    // 1000 - 50 - 200.
    EXPECT_EQ(valoresApos(t, S("Saldo: R$")), QList<Currency>{M("750")}) << t.toStdString();
}

TEST_F(ImpressoesFinanceiroTest, BillsToPayPrintEveryListedRowAndTheTotal)
{
    for (const auto &[descr, valor] : {std::pair{"ALUGUEL", "1500"}, std::pair{"AGUA", "80.5"}}) {
        // A new object for each bill, so no field carries over from the one before.
        TContasPagar c;
        c.Descr = S(descr);
        c.Valor = M(valor);
        c.Vencimento = hoje;
        c.Operacao = hoje;
        c.Insere();
    }
    TFormContasPagar tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    // Lets events already queued run before the button is clicked.
    QTest::qWait(0);
    const QString t = imprime(tela, "btnImprimir");
    contem(t, {"Contas a Pagar", "Vencimento", "Descrição", "Valor", "Operação", "ALUGUEL", "AGUA", "1.500,00",
               "80,50"});
    EXPECT_EQ(valoresApos(t, S("Total: R$")), QList<Currency>{M("1580.50")}) << t.toStdString();
}

TEST_F(ImpressoesFinanceiroTest, APaymentReceiptIsPrintedAgainFromThePaymentsScreen)
{
    abreCaixa();
    config->setImprimeRecebimento(false); // the reprint does not depend on it
    const int v1 = venda("100", {"100"}, QDate(2027, 3, 5));
    TVenda().InserirPagamento(v1, parcela(v1, 1), true, -1, 1, QString(), M("7.5"), M("3.25"), M("1234.5"));
    TFormPagamentos tela;
    tela.ID_Venda = v1;
    tela.ID_Cliente = cliente;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    // Any receipt left by the steps above is removed, so that what is read after the click comes
    // from the reprint.
    QFile::remove(pasta.filePath(S("UltimaImpPadrao.qv")));
    QTest::mouseClick(achar<QPushButton>(tela, "btnImprimirCupom"), Qt::LeftButton);
    const QStringList cupom = ultimoCupom();
    // The test does not choose the sale's date, so the expected line is built from the stored row,
    // with day and month padded to two digits.
    const QString venda = texto(S("SELECT 'Venda nº ' || ID || ', realizada em ' || LPAD(EXTRACT(DAY FROM DATA), 2, "
                                  "'0') || '/' || LPAD(EXTRACT(MONTH FROM DATA), 2, '0') || '/' || EXTRACT(YEAR FROM "
                                  "DATA) FROM VENDAS WHERE ID = :V"),
                              {{S("V"), v1}});
    // 1234.50 + 3.25 makes 1.237,75; the change of 7,50 is shown but not taken off.
    for (const QString &l : {S("Valor Recebido: R$ 1.234,50"), S("Juros Recebido: R$ 3,25"),
                             S("Total Recebido: R$ 1.237,75"), S("Troco: R$ 7,50"),
                             S("Referente ao pagamento da parcela 01/01"), S("Com vencimento em 05/03/2027"),
                             S("No valor de R$ 100,00")})
        EXPECT_TRUE(cupom.contains(l)) << l.toStdString() << "\n" << cupom.join(u'\n').toStdString();
    EXPECT_TRUE(cupom.join(u'\n').contains(venda)) << venda.toStdString() << "\n" << cupom.join(u'\n').toStdString();
}

} // namespace
