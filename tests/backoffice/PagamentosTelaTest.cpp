/*
 * Exercises the payments screen of a single sale through its buttons and labels. What is still
 * owed decides what the operator can do: a positive remainder allows registering, a negative one
 * allows refunding, and zero allows neither. The fixture opens the screen for a given sale, and
 * the tests compare the labels with the rows in PAGAMENTOS. Refusals are checked by queuing the
 * expected dialog before the click that raises it.
 */
#include "backoffice/UnitPagamentos.h"

#include "BancoParcelas.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Dialogos::Tipo;

namespace {

class PagamentosTelaTest : public BancoParcelasTest
{
protected:
    // The payments screen of sale `idVenda`, shown.
    void abre(TFormPagamentos &tela, int idVenda)
    {
        // Both IDs are set before show(), because the tests read filled labels right after it with
        // no further call.
        tela.ID_Venda = idVenda;
        tela.ID_Cliente = cliente;
        tela.show();
        // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    }
};

TEST_F(PagamentosTelaTest, ButtonsFollowTheRemainderAndTheExcessIsRefunded)
{
    abreCaixa();
    const int v1 = venda("100", {}, venc);
    TVenda v;
    v.InserirPagamento(v1, 0, true, -1, 1, QString(), Currency(), Currency(), M("30"));
    TFormPagamentos tela;
    ASSERT_NO_FATAL_FAILURE(abre(tela, v1));
    auto *registrar = achar<QPushButton>(tela, "btnRegistrar");
    auto *estornar = achar<QPushButton>(tela, "btnEstornar");
    auto *valor = achar<QLineEdit>(tela, "EditValor");
    EXPECT_EQ(achar<QLabel>(tela, "LabelRestante")->text(), S("R$ 70,00"));
    // The box starts with the remainder, 100 - 30 = 70, ready to be accepted.
    EXPECT_EQ(valor->text(), S("70,00"));
    EXPECT_TRUE(registrar->isEnabled());
    EXPECT_FALSE(estornar->isEnabled());

    valor->clear();
    QTest::keyClicks(valor, S("90"));
    QTest::mouseClick(registrar, Qt::LeftButton);
    // 100 - 30 - 90 = -20: the label keeps the sign while the box offers 20 without it, as the
    // amount to refund.
    EXPECT_EQ(achar<QLabel>(tela, "LabelRestante")->text(), S("R$ -20,00"));
    EXPECT_EQ(valor->text(), S("20,00"));
    EXPECT_FALSE(registrar->isEnabled());
    ASSERT_TRUE(estornar->isEnabled());
    QTest::mouseClick(estornar, Qt::LeftButton);
    // The refund is the sole negative row, so MIN finds it.
    EXPECT_EQ(primeiro(S("SELECT MIN(VALOR) FROM PAGAMENTOS WHERE ID_VENDA = :V"), {{S("V"), v1}}).asCurrency(),
              M("-20"));
    EXPECT_EQ(achar<QLabel>(tela, "LabelRestante")->text(), S("R$ 0,00"));
    EXPECT_FALSE(registrar->isEnabled());
    EXPECT_FALSE(estornar->isEnabled());
    EXPECT_FALSE(valor->isEnabled());
    EXPECT_EQ(achar<QLabel>(tela, "LabelQTD")->text(), S("3 pagamentos"));

    // deleting the refund makes the sale overpaid again
    QTest::mouseClick(achar<QPushButton>(tela, "btnExcluir"), Qt::LeftButton);
    EXPECT_EQ(achar<QLabel>(tela, "LabelQTD")->text(), S("2 pagamentos"));
}

TEST_F(PagamentosTelaTest, ASaleWithOpenInstallmentsIsPaidThroughThem)
{
    abreCaixa();
    const int v1 = venda("100", {"100"}, venc);
    TFormPagamentos tela;
    ASSERT_NO_FATAL_FAILURE(abre(tela, v1));
    roteiro.espera(Tipo::Aviso, S("Existem parcelas pendentes para essa venda!"));
    QTest::mouseClick(achar<QPushButton>(tela, "btnRegistrar"), Qt::LeftButton);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS")), 0);
}

TEST_F(PagamentosTelaTest, WithNoCashOpenNothingIsRegisteredOrRefundedAndTheOperatorIsTold)
{
    abreCaixa();
    const int v1 = venda("100", {}, venc);
    TVenda().InserirPagamento(v1, 0, true, -1, 1, QString(), Currency(), Currency(), M("130"));
    // The register is closed after the payment is stored; the overpayment of 30 keeps the refund
    // button enabled, so the refusal comes from the click itself.
    primeiro(S("UPDATE ABERTURAS_CAIXAS SET ABERTO = FALSE RETURNING ID"));
    TFormPagamentos tela;
    ASSERT_NO_FATAL_FAILURE(abre(tela, v1));
    auto *estornar = achar<QPushButton>(tela, "btnEstornar");
    ASSERT_TRUE(estornar->isEnabled());
    roteiro.espera(Tipo::Erro, S("Nenhum caixa aberto neste terminal!\rAbra o caixa antes de estornar valores."));
    QTest::mouseClick(estornar, Qt::LeftButton);
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS")), 1);
    EXPECT_EQ(achar<QLabel>(tela, "LabelQTD")->text(), S("1 pagamento"));
}

} // namespace
