/*
 * Drives the window of overdue installments as a user does, with clicks and keys, and checks its
 * labels, the payments it stores, the receipt, the printout and the call to the sales list. The
 * fixture adds a second client and sets the surcharges; each test then creates sales with due
 * dates relative to today and only afterwards opens the window, which loads its list when it
 * appears. Expected amounts therefore follow from the number of days between due date and today.
 */
#include "backoffice/UnitParcelasVencidas.h"

#include "TelasParcelas.h"
#include "app/QVBase.h"
#include "app/RegistroFormularios.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Dialogos::Tipo;

namespace {

// The source column of the ticks (ID, ID_VENDA, ID_CLIENTE, NOME_CLIENTE, SELECIONADO, ...).
constexpr int ColunaX = 4;

// Adds a second client to the shared screen fixture, so that filters and receipts can cross
// clients, and fixes fine and interest so that the amounts can be worked out by hand.
class ParcelasVencidasTelaTest : public TelasParcelasTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the database is used.
        TelasParcelasTest::SetUp();
        if (HasFatalFailure())
            return;
        abreCaixa();
        // The trade name differs from the legal name on purpose: the printout is expected to show
        // the trade name.
        maria = primeiro(S("INSERT INTO CLIENTES (INDIEDEST, RAZAO, FANTASIA, UF, LIMITE, ATIVO) VALUES (9, "
                           "'MARIA DA SILVA', 'MERCEARIA DA MARIA', 'PR', 0, TRUE) RETURNING ID"))
                    .asInteger();
        config->setMulta(M("2"));
        // Given as a percentage per month, spread over 30 days: 100 owed for 20 days costs 100 *
        // 0.03 / 30 * 20 = 2, plus the fine of 2.
        config->setJuros(M("3"));
        config->setCobrarAcrescimo(true);
    }
    // The inherited venda() takes its client from the member `cliente`, so that member is switched
    // for the call and put back, leaving later sales with the default client.
    int vendaDe(int idCliente, const char *total, const QList<const char *> &valores, const QDate &vencimento)
    {
        const int antes = cliente;
        cliente = idCliente;
        const int v = venda(total, valores, vencimento);
        cliente = antes;
        return v;
    }
    QString rotulo(QWidget &t, const char *nome) { return achar<QLabel>(t, nome)->text(); }
    int maria = 0;
    const QDate hoje = QDate::currentDate();
};

TEST_F(ParcelasVencidasTelaTest, OnlyWhatIsStillOwedIsListedFromTheOldestDueDate)
{
    const int joao1 = vendaDe(cliente, "100", {"100"}, hoje.addDays(-20)); // 100 + 2 + 2
    // Due 40 days ago, about 10 days ago and about 20 days ahead. The first one is removed below
    // and the third is not due yet, so just the second counts.
    const int maria1 = vendaDe(maria, "300", {"100", "100", "100"}, hoje.addDays(-40));
    const int pago = vendaDe(cliente, "50", {"50"}, hoje.addDays(-60));
    TVenda().InserirPagamento(pago, parcela(pago, 1), true, -1, 1, QString(), Currency(), Currency(), M("50"));
    const int excluida = vendaDe(cliente, "70", {"70"}, hoje.addDays(-70));
    // For a sale, false cancels it. With that, one sale is fully paid and one cancelled, both
    // older than joao's, and neither may move the start date or appear in the list.
    TVenda().ExcluirRestaurarVenda(excluida, S("TESTE"), false);
    executa(S("UPDATE PARCELAS SET ATIVO = FALSE WHERE ID = :ID"), {{S("ID"), parcela(maria1, 1)}});
    (void)joao1;
    vendaDe(cliente, "80", {"80"}, hoje.addDays(1)); // due tomorrow: neither fine nor interest

    TFormParcelasVencidas tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    // the oldest open installment of an active sale: joao's, before maria's second one
    EXPECT_EQ(tela.dtpInicio->date(), hoje.addDays(-20));
    EXPECT_EQ(tela.dtpFim->date(), hoje);
    EXPECT_EQ(rotulo(tela, "LabelQTDEncontradas"), S("2 parcelas encontradas"));
    EXPECT_EQ(rotulo(tela, "LabelCliente"), S("Todos Clientes"));

    // from the oldest installment of all, up to tomorrow
    tela.dtpInicio->setDate(hoje.addDays(-80));
    // The earlier start adds nothing, since what lies there is paid, cancelled or removed. The
    // later end adds the 80 due tomorrow, while maria's third installment stays outside.
    tela.dtpFim->setDate(hoje.addDays(1));
    QTest::mouseClick(achar<QPushButton>(tela, "btnFiltrarData"), Qt::LeftButton);
    EXPECT_EQ(rotulo(tela, "LabelQTDEncontradas"), S("3 parcelas encontradas"));
    // The distance from 40 days ago plus one month depends on the length of that month: 10 days
    // late after 30 days, 9 after 31. The database therefore computes this amount; the fixed 184
    // is 104 from joao plus the 80 without surcharge.
    const Currency maria2 = primeiro(S("SELECT RESTANTE + 2 + ROUND(RESTANTE * 0.03 / 30 * (CURRENT_DATE - "
                                       "VENCIMENTO), 2) FROM VPARCELAS WHERE ID = :ID"),
                                     {{S("ID"), parcela(maria1, 2)}})
                                .asCurrency();
    EXPECT_EQ(tela.TotalEncontrado(), M("184") + maria2);
    EXPECT_EQ(rotulo(tela, "LabelTotalEncontrado"), S("R$ ") + TQVBase::FormataValor(M("184") + maria2, 2, true));
}

TEST_F(ParcelasVencidasTelaTest, TheClientFilterNarrowsTheListAndTheTotal)
{
    vendaDe(cliente, "100", {"100"}, hoje.addDays(-20));
    vendaDe(maria, "100", {"100"}, hoje.addDays(-10)); // 100 + 2 + 1
    TFormParcelasVencidas tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_EQ(rotulo(tela, "LabelQTDEncontradas"), S("2 parcelas encontradas"));
    auto *grupo = achar<QGroupBox>(tela, "GroupBoxIDCliente");
    auto *edit = achar<QLineEdit>(tela, "EditIDCliente");
    EXPECT_FALSE(edit->isEnabled());
    // The field is locked until its box is double-clicked, so a client number cannot be typed
    // before this.
    QTest::mouseDClick(grupo, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(edit->isEnabled());
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(maria) + S("x"));
    EXPECT_EQ(edit->text(), QString::number(maria)); // only digits pass
    // Return applies the filter; the count and the total must then cover this client alone, 100 +
    // 2 + 1.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(tela.IDCliente(), maria);
    EXPECT_TRUE(rotulo(tela, "LabelCliente").startsWith(S("Cliente Nº: %1 - ").arg(maria)));
    EXPECT_EQ(rotulo(tela, "LabelQTDEncontradas"), S("1 parcela encontrada"));
    EXPECT_EQ(rotulo(tela, "LabelTotalEncontrado"), S("R$ 103,00"));
    auto *limpa = achar<QPushButton>(tela, "btnLimpaCliente");
    ASSERT_TRUE(limpa->isEnabled());
    QTest::mouseClick(limpa, Qt::LeftButton);
    EXPECT_EQ(rotulo(tela, "LabelCliente"), S("Todos Clientes"));
    EXPECT_EQ(rotulo(tela, "LabelQTDEncontradas"), S("2 parcelas encontradas"));
    EXPECT_FALSE(limpa->isEnabled());

    // a number that is no client lists every client
    QTest::mouseDClick(grupo, Qt::LeftButton, {}, QPoint(5, 5));
    edit->selectAll();
    QTest::keyClicks(edit, S("9999"));
    QTest::keyClick(edit, Qt::Key_Return);
    // An unknown number falls back to 0, the value that stands for no filter, instead of leaving
    // an empty list.
    EXPECT_EQ(tela.IDCliente(), 0);
    EXPECT_EQ(rotulo(tela, "LabelCliente"), S("Todos Clientes"));
    EXPECT_EQ(rotulo(tela, "LabelQTDEncontradas"), S("2 parcelas encontradas"));
}

TEST_F(ParcelasVencidasTelaTest, ReceivingInstallmentsOfTwoSalesPaysEachAndClassifiesBoth)
{
    // The receipt is read at the end of the test, so its printing is switched on before the window
    // is created.
    config->setImprimeRecebimento(true);
    const int a = vendaDe(cliente, "100", {"100"}, hoje.addDays(-15)); // 100 + 2 + 1,50
    const int b = vendaDe(maria, "60", {"60"}, hoje.addDays(-1));      // 60 + 2 + 0,06
    // Puts both sales on the same type, so that a count of 0 after receiving proves that each of
    // them was classified anew and not just the first.
    executa(S("UPDATE VENDAS SET ID_TIPO_VENDA = 4"));
    TFormParcelasVencidas tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    auto *grade = achar<QTableView>(tela, "DBGridDados");
    clica(grade, 0, ColunaX);
    clica(grade, 1, ColunaX);
    EXPECT_EQ(rotulo(tela, "LabelQTDSelecionadas"), S("2 parcelas selecionadas"));
    EXPECT_EQ(rotulo(tela, "LabelTotalSelecionado"), S("R$ 165,56"));
    // 2 + 1.50 for the first sale and 2 + 0.06 for the second; with the 160 of value this makes
    // the 165.56 above.
    EXPECT_EQ(rotulo(tela, "LabelMultaJuros"), S("R$ 5,56"));
    EXPECT_EQ(qobject_cast<QGroupBox *>(achar<QLabel>(tela, "LabelMultaJuros")->parentWidget())->title(),
              S("Multa + Juros a Pagar"));
    auto *recebido = achar<QLineEdit>(tela, "EditRecebido");
    recebido->selectAll();
    QTest::keyClick(recebido, Qt::Key_Backspace);
    // More than is due: 1200 - 165.56 = 1034.44 is change.
    QTest::keyClicks(recebido, S("1200"));
    EXPECT_EQ(rotulo(tela, "LabelTroco"), S("R$ 1.034,44"));
    QTest::mouseClick(achar<QPushButton>(tela, "btnReceberParcelasSelecionadas"), Qt::LeftButton);
    // Each sale gets a payment with its own value and surcharge. The change belongs to the receipt
    // as a whole, so it is stored on the first payment and the second has 0.
    EXPECT_EQ(texto(S("SELECT LIST(ID_VENDA || ':' || VALOR || '+' || JUROS || '+' || TROCO, '|') FROM (SELECT "
                      "ID_VENDA, VALOR, JUROS, TROCO FROM PAGAMENTOS ORDER BY ID)")),
              S("%1:100.0000+3.5000+1034.4400|%2:60.0000+2.0600+0.0000").arg(a).arg(b));
    // both sales got their sale type again
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDAS WHERE ID_TIPO_VENDA = 4")), 0);
    // Receiving must also reload the list, where nothing is owed any more.
    EXPECT_EQ(rotulo(tela, "LabelQTDEncontradas"), S("0 parcelas encontradas"));
    EXPECT_EQ(ultimoCupom().count(S("Troco: R$ 1.034,44")), 1);
    EXPECT_TRUE(ultimoCupom().contains(S("<n>Total Pago: R$ 165,56</n>")));
}

TEST_F(ParcelasVencidasTelaTest, ThePrintoutCarriesEveryListedRowAndTheTotal)
{
    vendaDe(cliente, "1500", {"1500"}, hoje.addDays(-15)); // 1500 + 1,95 (the share 2 / 1500 kept to 4 decimals) + 22,50
    vendaDe(maria, "100", {"100"}, hoje.addDays(-3));      // 100 + 2 + 0,30
    TFormParcelasVencidas tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    // One of the two rows is ticked to show that the printout takes the whole list and not the
    // selection.
    clica(achar<QTableView>(tela, "DBGridDados"), 0, ColunaX); // ticks do not matter
    QTest::mouseClick(achar<QPushButton>(tela, "btnImprimir"), Qt::LeftButton);
    ASSERT_EQ(pdfs.size(), 1);
    FerramentasPdf::Guarda(pdfs[0], S("parcelas_vencidas.pdf"));
    const QString t = FerramentasPdf::Texto(pdfs[0]);
    for (const char *s : {"Parcelas Vencidas", "Venda", "Cliente", "Parcela", "Vencimento", "Atrazo", "Multa",
                          "Juros", "JOAO", "MERCEARIA DA MARIA", "1.524,45", "102,30", "Página 1/1"})
        EXPECT_TRUE(t.contains(S(s))) << s << "\n" << t.toStdString();
    // 1524.45 + 102.30, the totals of both rows with fine and interest.
    EXPECT_EQ(valoresApos(t, S("Total Pendente: R$")), QList<Currency>{M("1626.75")}) << t.toStdString();
}

TEST_F(ParcelasVencidasTelaTest, ADoubleClickOpensTheSaleInTheSalesList)
{
    const int a = vendaDe(maria, "100", {"100"}, hoje.addDays(-15));
    QVariantMap recebidos;
    TRegistroFormularios::limpa();
    // Takes the place of the sales list under its registered name, so that the double click opens
    // no window and the parameters passed to it can be examined.
    TRegistroFormularios::registraComRetorno(S("TFormVendas"), [&](QWidget *, const QVariantMap &p) {
        recebidos = p;
        return QVariantMap();
    });
    TFormParcelasVencidas tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    auto *grade = achar<QTableView>(tela, "DBGridDados");
    const QRect r = grade->visualRect(grade->model()->index(0, 1));
    // Qt's item views report a double click only on the index that was pressed before, so a single
    // click on the same cell comes first.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    // The registered function holds references to local variables of this test, so it is taken out
    // before they go out of scope.
    TRegistroFormularios::limpa();
    EXPECT_EQ(recebidos.value(S("ID")).toInt(), a);
    EXPECT_EQ(recebidos.value(S("ID_Cliente")).toInt(), maria);
    // The date passed on is the day of the sale, today, and not the due date 15 days ago.
    EXPECT_EQ(recebidos.value(S("DATA")).toDate(), hoje);
}

} // namespace
