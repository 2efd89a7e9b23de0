/*
 * Types codes and quantities into the pizza screen's own widgets against a test database, then
 * checks the price, the descriptive text and the OK flag the screen is left with. The fixture
 * stores the products and the pizza product code before each test, so a screen shown afterwards
 * can look them up. A warning is queued on roteiro before the action that raises it.
 */
#include "pos/UnitPizza.h"

#include "BasePDVTeste.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using BancoTeste::executa;
using BancoTeste::valor;
using Dialogos::Tipo;

namespace {

// Flavours 101 Calabresa 30,00, 102 Portuguesa 42,00, 103 Frango 45,00; crust
// 200 Catupiry 8,00; the pizza product 900.
class PizzaTelaTest : public BasePDVTeste
{
protected:
    void SetUp() override
    {
        BasePDVTeste::SetUp();
        // A fatal assertion in the base SetUp only leaves that function; without this check the
        // inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        config->setCProdPizza(S("900"));
        for (auto [c, x, v] : {std::tuple{"101", "Calabresa", "30"}, {"102", "Portuguesa", "42"}, {"103", "Frango", "45"},
                               {"200", "Catupiry", "8"}, {"900", "PIZZA", "0"}})
            produto(c, x, v);
    }
    // Sends one key event per character, so the screen's own edit handling runs; the tests read
    // the price right after it, with no Enter key.
    void digita(TFormPizza &f, const char *nome, const char *texto)
    {
        QLineEdit *e = w<QLineEdit>(f, nome);
        e->setFocus();
        QTest::keyClicks(e, S(texto));
    }
};

TEST_F(PizzaTelaTest, TwoFlavoursAndACrustCostTheDearestFlavourPlusTheCrust)
{
    TFormPizza f;
    f.show();
    w<QSpinBox>(f, "SpinEditQTD")->setValue(2);
    digita(f, "EditSabor01", "101");
    digita(f, "EditSabor02", "102");
    digita(f, "EditBorda", "200");
    // The dearer half sets the price: max(30, 42) + 8 = 50, where an average would give 44.
    EXPECT_EQ(f.Valor, M("50"));
    EXPECT_EQ(w<QPlainTextEdit>(f, "MemoPizza")->toPlainText(), S("1/2 - 101 Calabresa, 1/2 - 102 Portuguesa, 200 Catupiry"));
    EXPECT_EQ(f.Descr, S("1/2 - 101 CALABRESA, 1/2 - 102 PORTUGUESA, 200 CATUPIRY"));
    EXPECT_EQ(w<QLabel>(f, "LabelTotal")->text(), S("Total: R$ 50,00"));
    QTest::mouseClick(w<QPushButton>(f, "btnAdicionar"), Qt::LeftButton);
    EXPECT_TRUE(f.OK);
}

TEST_F(PizzaTelaTest, AHiddenFlavourNoLongerCountsAndAnUnknownCrustIsPlain)
{
    TFormPizza f;
    f.show();
    w<QSpinBox>(f, "SpinEditQTD")->setValue(3);
    digita(f, "EditSabor01", "101");
    digita(f, "EditSabor02", "102");
    digita(f, "EditSabor03", "103");
    digita(f, "EditBorda", "999");
    EXPECT_EQ(f.Valor, M("45"));
    w<QSpinBox>(f, "SpinEditQTD")->setValue(2);
    // Flavour 103 at 45 drops out with the third field, leaving max(30, 42) = 42; the unknown
    // crust adds nothing.
    EXPECT_EQ(f.Valor, M("42"));
    EXPECT_EQ(w<QLabel>(f, "LabelBorda")->text(), S("Borda Simples"));
    EXPECT_EQ(f.Descr, S("1/2 - 101 CALABRESA, 1/2 - 102 PORTUGUESA, 999 BORDA SIMPLES"));
}

TEST_F(PizzaTelaTest, EveryChosenFlavourMustExist)
{
    TFormPizza f;
    f.show();
    w<QSpinBox>(f, "SpinEditQTD")->setValue(2);
    digita(f, "EditSabor01", "101");
    roteiro.espera(Tipo::Aviso, S("Escolha todos os sabores de acordo com a quantidade selecionada!"));
    QTest::mouseClick(w<QPushButton>(f, "btnAdicionar"), Qt::LeftButton);
    EXPECT_FALSE(f.OK);
    w<QSpinBox>(f, "SpinEditQTD")->setValue(1);
    QTest::mouseClick(w<QPushButton>(f, "btnAdicionar"), Qt::LeftButton);
    EXPECT_TRUE(f.OK);
    EXPECT_EQ(f.Valor, M("30"));
}

TEST_F(PizzaTelaTest, TheDescriptionIsCutTo120Characters)
{
    TFormPizza f;
    f.show();
    executa(*dm, S("UPDATE PRODUTOS SET XPROD = :X WHERE CPROD = '101'"), {{S("X"), QString(119, u'c')}});
    digita(f, "EditSabor01", "101"); // "1 - 101 " and 119 letters

    // The full text would have 8 + 119 = 127 characters, so seven letters are lost.
    EXPECT_EQ(f.Descr.size(), 120);
    EXPECT_TRUE(f.Descr.startsWith(S("1 - 101 CCC")));
}

TEST_F(PizzaTelaTest, AMissingPizzaProductClosesTheScreen)
{
    config->setCProdPizza(S("777"));
    TFormPizza f;
    roteiro.espera(Tipo::Aviso, S("CPROD_PIZZA 777 em Config não encontrado!"));
    f.show();
    // Polls while events are processed, so it also holds when the screen closes from a later event
    // rather than inside show().
    QTRY_VERIFY(!f.isVisible());
    EXPECT_FALSE(f.OK);
}

} // namespace
