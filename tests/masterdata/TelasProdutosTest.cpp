/*
 * Drives the product list, the product form, the code look-ups and the network picker against a
 * test database, and checks what they show, store and return. The fixture gives each test its own
 * settings object and points the global Config at it before a screen is built. A typical form test
 * opens it with novo, types into boxes, announces the expected dialog to roteiro and then saves.
 * Where a click or call opens a modal screen, the code that works in it is queued beforehand, and
 * values seen there are copied out to be checked later.
 */
#include "AjudaTelas.h"
#include "BancoCadastros.h"

#include "app/libConfig.h"
#include "masterdata/RegistraFormulariosCadastros.h"
#include "app/RegistroFormularios.h"
#include "masterdata/UnitBuscaCBENEF.h"
#include "masterdata/UnitBuscaCEST.h"
#include "masterdata/UnitBuscaNCM.h"
#include "masterdata/UnitBuscaProdutos.h"
#include "masterdata/UnitProdutos.h"
#include "masterdata/UnitProdutos2.h"
#include "masterdata/libProdutos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QApplication>

namespace {

// Parses a literal with a decimal point, such as "1.65", whereas the boxes on the screens show and
// take a decimal comma, as in "1,6500".
Currency M(const char *t)
{
    return Currency::parseC(QString::fromLatin1(t));
}

// The product list with the settings object of a workstation, user 1 logged in.
class TelasProdutos : public BancoCadastros, protected AjudaTelas
{
protected:
    // The base class goes first because pasta and dm, used right after, belong to it. Config is
    // set last, once the settings object has its database and user, so a screen built by a test
    // finds it ready.
    void SetUp() override
    {
        BancoCadastros::SetUp();
        config = std::make_unique<TConfig>(pasta.path());
        config->setDataModulo(dm.get());
        config->setID_Usuario(1);
        Config = config.get();
    }
    // Undoes SetUp in reverse order. The global is cleared before the object it points to is
    // freed, and the base class goes last because the settings object was given its data module.
    void TearDown() override
    {
        Config = nullptr;
        config.reset();
        BancoCadastros::TearDown();
    }

    // The stored ID_LOCAL is one more than the number passed: permissao(4, false) changes the row
    // with ID_LOCAL 5. Being an UPDATE, it changes a right user 1 already has a row for and
    // creates none.
    void permissao(int local, bool ativo)
    {
        executa(QStringLiteral("UPDATE PERMISSOES SET ATIVO = :A WHERE ID_USUARIO = 1 AND ID_LOCAL = :L"),
                {{QStringLiteral("A"), ativo}, {QStringLiteral("L"), int(local) + 1}});
    }

    // Finds the code column by its title and not by its position, so moving columns does not
    // matter. The codes come back in row order, which lets a test check the sorting and the filter
    // with one comparison.
    static QStringList codigos(QWidget *f)
    {
        auto *g = ache<QTableView>(f, "DBGridProdutos");
        QStringList r;
        for (int i = 0; i < g->model()->rowCount(); ++i) {
            for (int c = 0; c < g->model()->columnCount(); ++c)
                if (g->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Código"))
                    r.append(g->model()->index(i, c).data().toString());
        }
        return r;
    }

    // A new-product screen, shown and active (the code box has the focus).
    std::unique_ptr<TFormProdutos2> novo(TAcao acao = acNovo, int id = 0)
    {
        auto f = std::make_unique<TFormProdutos2>();
        // The action and the product id are set before the form is activated, since the title and
        // the boxes checked by the tests depend on them. An id of 0 goes with a new product;
        // editing and cloning pass the id of an existing one.
        f->setAcao(acao);
        f->setID_Produto(id);
        // EXPECT and not ASSERT: a failing ASSERT leaves with a plain return, which does not
        // compile in a function that returns a value.
        EXPECT_TRUE(ativa(f.get()));
        return f;
    }

    // Owns the settings object; the global Config only borrows the pointer. A test that points
    // Config elsewhere must put this one back before its own object goes out of scope.
    std::unique_ptr<TConfig> config;
};

// Needs no fixture, as both calculations are static functions that work on the values passed in.
TEST(PrecoProduto, PriceFollowsCostAndMarginAndMarginFollowsPrice)
{
    auto M = [](const char *t) { return Currency::parseC(QString::fromLatin1(t)); };
    struct Caso {
        const char *custo, *margem, *preco;
    };
    // The price is cost plus margin, rounded to two decimals. Cost 3.33 with 33.3333 % gives
    // 4.43999..., so 4.44, and cost 0.015 with no margin gives 0.02. A cost of 0 gives a price of
    // 0 whatever the margin.
    for (const Caso &c : {Caso{"10", "30", "13"}, Caso{"3.33", "33.3333", "4.44"}, Caso{"0.015", "0", "0.02"},
                          Caso{"0", "50", "0"}})
        EXPECT_EQ(TFormProdutos2::PrecoPorMargem(M(c.custo), M(c.margem)), M(c.preco)) << c.custo << " " << c.margem;
    // The margin is (price - cost) / cost in percent, kept to four decimals: (5 - 3) / 3 gives
    // 66.6667. A price below cost gives 0 and not a negative margin (10 and 8), and a cost of 0
    // gives 0, where the division would have no result.
    for (const Caso &c : {Caso{"10", "50", "15"}, Caso{"10", "0", "8"}, Caso{"0", "0", "15"}, Caso{"10", "0", "0"},
                          Caso{"3", "33.3333", "4"}, Caso{"3", "66.6667", "5"}})
        EXPECT_EQ(TFormProdutos2::MargemPorPreco(M(c.custo), M(c.preco)), M(c.margem)) << c.custo << " " << c.preco;
}

TEST_F(TelasProdutos, NewProductGetsTheNextCodeAndComputesItsPrice)
{
    auto f = novo();
    EXPECT_TRUE(f->windowTitle().endsWith(QStringLiteral(" - Criando Produto...")));
    EXPECT_EQ(texto(f.get(), "EditCEAN"), QStringLiteral("SEM GTIN"));
    EXPECT_EQ(texto(f.get(), "EditQTRIB"), QStringLiteral("1,0000"));
    digita(f.get(), "EditCPROD", QString());
    EXPECT_FALSE(texto(f.get(), "EditCPROD").isEmpty()) << "an empty code gets the next free code";
    digita(f.get(), "EditXPROD", QStringLiteral("parafuso"));
    // Cost goes in first because the two steps after it are computed from it: a margin typed later
    // sets the price (10 plus 30 % is 13), and a price typed later sets the margin ((15 - 10) / 10
    // is 50 %).
    digita(f.get(), "EditCUSTO", QStringLiteral("10"));
    digita(f.get(), "EditLUCRO", QStringLiteral("30"));
    EXPECT_EQ(texto(f.get(), "EditVENDA"), QStringLiteral("13,0000"));
    digita(f.get(), "EditVENDA", QStringLiteral("15"));
    EXPECT_EQ(texto(f.get(), "EditLUCRO"), QStringLiteral("50,0000"));
    digita(f.get(), "EditVENDA", QStringLiteral("8"));
    EXPECT_EQ(texto(f.get(), "EditLUCRO"), QStringLiteral("0,0000")) << "below cost";
    // Puts the price back above cost, so the value looked for in the database is 15 and not the 8
    // just tried.
    digita(f.get(), "EditVENDA", QStringLiteral("15"));
    // Read before the save, to prove that the code the operator saw is the one that gets stored.
    const QString codigo = texto(f.get(), "EditCPROD");
    // the new product's NCM is still the empty 00000000: asked once
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("O produto está sem NCM"), true);
    clica(f.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    // Exactly one dialog: the NCM question must not be repeated, and no other message may join it.
    EXPECT_EQ(roteiro->mostrados().size(), 1) << roteiro->textos().join('|').toStdString();
    ASSERT_GT(f->ID_Produto(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT CPROD FROM PRODUTOS WHERE ID = :ID"), {{"ID", f->ID_Produto()}}).asString(),
              codigo);
    EXPECT_EQ(valor(QStringLiteral("SELECT VENDA FROM PRODUTOS WHERE ID = :ID"), {{"ID", f->ID_Produto()}}).asCurrency(),
              Currency(15));
    // A save outside link mode must not report a linked product.
    EXPECT_FALSE(f->VinculoSalvo());
}

// A new product starts with the ICMS code of the company's regime: CSOSN 103
// under the Simples Nacional (CRT 1) and the MEI (4), which declare ICMS by
// CSOSN; CST 00 under the others, which declare it by CST.
TEST_F(TelasProdutos, NewProductStartsWithTheIcmsCodeOfTheCompanysRegime)
{
    const struct {
        int crt;
        const char *codigo;
    } casos[] = {{1, "103"}, {2, "00"}, {3, "00"}, {4, "103"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.crt);
        // Set before the form is built, since the ICMS code is checked as soon as it opens, with
        // no typing in between.
        config->setCRT_Emissor(c.crt);
        auto f = novo();
        EXPECT_EQ(ache<QComboBox>(f.get(), "ComboBoxCstICMS")->currentText(), QLatin1String(c.codigo));
    }
}

// A negative price is refused with a word, and nothing is stored.
TEST_F(TelasProdutos, NegativePriceIsRefused)
{
    auto f = novo();
    digita(f.get(), "EditCPROD", QString());
    digita(f.get(), "EditXPROD", QStringLiteral("parafuso"));
    digita(f.get(), "EditVENDA", QStringLiteral("-5"));
    // The box itself accepts and formats the negative number; the refusal comes only with the
    // save.
    ASSERT_EQ(texto(f.get(), "EditVENDA"), QStringLiteral("-5,0000"));
    // Counted instead of assumed to be 0, so the comparison holds even if the table already has
    // products.
    const int antes = valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).asInteger();
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("O valor de venda não pode ser negativo!"));
    clica(f.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    // The id stays 0 and the form stays open, which lets the operator correct the price and save
    // from the same form, as the steps below do.
    EXPECT_EQ(f->ID_Produto(), 0);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).asInteger(), antes);
    digita(f.get(), "EditVENDA", QStringLiteral("5"));
    // With the price corrected the save gets as far as the NCM question, and true answers it with
    // Yes.
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("O produto está sem NCM"), true);
    clica(f.get(), "btnSalvar");
    EXPECT_GT(f->ID_Produto(), 0);
}

// A value box holding something that is no number (a price typed before the old
// text) keeps it as typed, and the save refuses it naming the box: the product
// is never stored at 0,00.
TEST_F(TelasProdutos, GarbledValueIsRefusedNamingTheBoxNeverZero)
{
    // Each case pairs the name of a box with the title the warning must show for it, so the test
    // also notices a message that names another field.
    const struct {
        const char *caixa, *titulo;
    } casos[] = {{"EditVENDA", "Valor de Venda"}, {"EditVALOR_PROMO", "Valor Promocional"}, {"EditICMS_PORCENT", "ICMS (%)"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caixa);
        auto f = novo();
        digita(f.get(), "EditCPROD", QString());
        digita(f.get(), "EditXPROD", QStringLiteral("parafuso"));
        // A valid price first, so that in the promotional and ICMS cases the garbled box is the
        // one wrong value. In the EditVENDA case the next line overwrites it.
        digita(f.get(), "EditVENDA", QStringLiteral("5"));
        // The text has a minus sign in the middle and two commas, so it cannot be read as one
        // number. It must come back unchanged, neither cut to 3,5 nor turned into 0,0000.
        digita(f.get(), c.caixa, QStringLiteral("3,5-5,0000"));
        EXPECT_EQ(texto(f.get(), c.caixa), QStringLiteral("3,5-5,0000"));
        const int antes = valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).asInteger();
        roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Valor inválido em \"%1\"").arg(QString::fromUtf8(c.titulo)));
        clica(f.get(), "btnSalvar");
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(f->ID_Produto(), 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).asInteger(), antes);
        // After the refusal the operator is led to the culprit: the box has the focus and the
        // invalid colour, and still holds the typed text to be corrected.
        EXPECT_TRUE(ache<QLineEdit>(f.get(), c.caixa)->hasFocus());
        EXPECT_EQ(TQVPadrao::CorFundo(ache<QLineEdit>(f.get(), c.caixa)), TQVPadrao::CorInvalido());
        EXPECT_EQ(texto(f.get(), c.caixa), QStringLiteral("3,5-5,0000"));
    }
}

// A product without a description would ring as a blank line: refused, nothing
// stored; one without NCM is saved only when the operator says so.
TEST_F(TelasProdutos, EmptyDescriptionIsRefusedAndAMissingNcmAsked)
{
    auto f = novo();
    digita(f.get(), "EditCPROD", QString());
    digita(f.get(), "EditVENDA", QStringLiteral("5"));
    const int antes = conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS"));
    // No description was typed, so this save is the case of the untouched box; the one with blanks
    // follows.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Informe a descrição do produto!"));
    clica(f.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(ache<QLineEdit>(f.get(), "EditXPROD")->hasFocus());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")), antes);

    // Three spaces are as good as nothing: the text is judged without its blanks, otherwise this
    // would pass as a description.
    digita(f.get(), "EditXPROD", QStringLiteral("   "));
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Informe a descrição do produto!"));
    clica(f.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());

    // the new product's NCM 00000000 is none: asked, No keeps the form open on the NCM
    digita(f.get(), "EditXPROD", QStringLiteral("parafuso"));
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("O produto está sem NCM (\"00000000\")"), false);
    clica(f.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(f->ID_Produto(), 0);
    EXPECT_TRUE(ache<QLineEdit>(f.get(), "EditNCM")->hasFocus());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")), antes);
    // The No was not remembered: the next save asks again, and this time Yes stores the product
    // without the NCM being changed.
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("O produto está sem NCM (\"00000000\")"), true);
    clica(f.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_GT(f->ID_Produto(), 0);
}

// A barcode another product has is refused naming that product (a scan would
// ring either); the product's own barcode, kept while editing, is no clash.
TEST_F(TelasProdutos, ABarcodeOfAnotherProductIsRefusedNamingIt)
{
    // Product 80 owns the barcode the new ones will try to use; its code and description are what
    // the warning must quote.
    const int id = produto(QStringLiteral("80"), QStringLiteral("REFRIGERANTE"), QStringLiteral("6.00"), false,
                           QStringLiteral("7894900011517"));
    roteiro->aceitaAvisos(false);
    // The clash is met from either box. A GTIN typed into EditCEAN while the barcode is empty is
    // copied to EditCBARRA, as the next test shows, so it ends up as the same duplicate.
    for (const char *caixa : {"EditCBARRA", "EditCEAN"}) {
        SCOPED_TRACE(caixa);
        auto f = novo();
        digita(f.get(), "EditCPROD", QString());
        digita(f.get(), "EditXPROD", QStringLiteral("outro refrigerante"));
        digita(f.get(), caixa, QStringLiteral("7894900011517"));
        roteiro->espera(Dialogos::Tipo::Aviso,
                        QStringLiteral("O código de barras \"7894900011517\" já é do produto 80 - REFRIGERANTE!"));
        clica(f.get(), "btnSalvar");
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(f->ID_Produto(), 0);
        // Still 1, the row of product 80: the refused product left nothing behind.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CBARRA = '7894900011517'")), 1);
    }
    // Product 80 is now saved with its own barcode untouched. The only dialog announced is the NCM
    // question, so a barcode warning here would mean the product was compared with itself.
    auto e = novo(acEditar, id);
    digita(e.get(), "EditVENDA", QStringLiteral("7"));
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("NCM"), true);
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(valor(QStringLiteral("SELECT VENDA FROM PRODUTOS WHERE ID = :ID"), {{"ID", id}}).asCurrency(), Currency(7));
}

// A GTIN typed with no barcode becomes the barcode too: the register, which
// finds products by code or barcode, finds it when scanned.
TEST_F(TelasProdutos, GtinWithoutBarcodeIsFoundByTheRegister)
{
    auto f = novo();
    digita(f.get(), "EditCPROD", QString());
    digita(f.get(), "EditXPROD", QStringLiteral("cafe"));
    digita(f.get(), "EditVENDA", QStringLiteral("12"));
    digita(f.get(), "EditCEAN", QStringLiteral("7891000315507"));
    // Checked before the save: the copy is made when the GTIN is entered, so the operator can
    // already see the barcode.
    EXPECT_EQ(texto(f.get(), "EditCBARRA"), QStringLiteral("7891000315507"));
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("O produto está sem NCM"), true);
    clica(f.get(), "btnSalvar");
    ASSERT_GT(f->ID_Produto(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT CBARRA FROM PRODUTOS WHERE ID = :ID"), {{"ID", f->ID_Produto()}}).asString(),
              QStringLiteral("7891000315507"));

    // a barcode of its own is kept
    auto g = novo();
    digita(g.get(), "EditCPROD", QString());
    digita(g.get(), "EditXPROD", QStringLiteral("cha"));
    digita(g.get(), "EditCBARRA", QStringLiteral("INTERNO1"));
    // The order matters: the barcode box is already filled when the GTIN arrives, and only an
    // empty one may take it over.
    digita(g.get(), "EditCEAN", QStringLiteral("7894900011517"));
    EXPECT_EQ(texto(g.get(), "EditCBARRA"), QStringLiteral("INTERNO1"));
}

TEST_F(TelasProdutos, CodeRulesEanMovesAndDuplicatesAreRefused)
{
    produto(QStringLiteral("500"), QStringLiteral("EXISTENTE"), QStringLiteral("1.00"));
    auto f = novo();
    // A thirteen-digit barcode entered as the code, as a scan into that box would do, is moved to
    // the four barcode boxes, and the code box gets another, non-empty code in its place.
    digita(f.get(), "EditCPROD", QStringLiteral("7891000315507"));
    for (const char *b : {"EditCBARRA", "EditCEAN", "EditCEANTRIB", "EditCBARRATRIB"})
        EXPECT_EQ(texto(f.get(), b), QStringLiteral("7891000315507")) << b;
    EXPECT_FALSE(texto(f.get(), "EditCPROD").isEmpty());
    EXPECT_NE(texto(f.get(), "EditCPROD"), QStringLiteral("7891000315507"));

    // Announced before the typing and not before a save, because the duplicate is reported as soon
    // as the code is entered.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Código de produto já cadastrado!"));
    digita(f.get(), "EditCPROD", QStringLiteral("500"));
    EXPECT_EQ(TQVPadrao::CorFundo(ache<QLineEdit>(f.get(), "EditCPROD")), TQVPadrao::CorInvalido());
    EXPECT_TRUE(ache<QLineEdit>(f.get(), "EditCPROD")->hasFocus());

    // editing the product itself does not count as a duplicate
    const int id = conta(QStringLiteral("SELECT ID FROM PRODUTOS WHERE CPROD = '500'"));
    auto e = novo(acEditar, id);
    EXPECT_TRUE(e->windowTitle().endsWith(QStringLiteral(" - Editando Produto...")));
    // Dialogs shown so far, including the warning above. The same code typed into its own product
    // must not raise the number, whereas for the new product it did.
    const auto antes = roteiro->mostrados().size();
    digita(e.get(), "EditCPROD", QStringLiteral("500"));
    EXPECT_EQ(roteiro->mostrados().size(), antes);
}

TEST_F(TelasProdutos, FourDigitCodesAreKeptForTheScale)
{
    // Switched on before the form opens. The setting is off again in the next test, as SetUp
    // builds a new settings object.
    config->setReservar4DigitosBalanca(true);
    auto f = novo();
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Os códigos de 4 digitos são reservados apenas para balança!"));
    digita(f.get(), "EditCPROD", QStringLiteral("2468"));
    EXPECT_TRUE(roteiro->cumprido());
    // the refused code keeps the focus: leaving it for the flag refuses it once more
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Os códigos de 4 digitos são reservados apenas para balança!"));
    clica(f.get(), "CheckBoxBALANCA");
    EXPECT_TRUE(roteiro->cumprido());
    // Ticking the scale flag makes the same code legal: 2468 stays as it is and loses the invalid
    // colour.
    EXPECT_EQ(texto(f.get(), "EditCPROD"), QStringLiteral("2468"));
    EXPECT_NE(TQVPadrao::CorFundo(ache<QLineEdit>(f.get(), "EditCPROD")), TQVPadrao::CorInvalido());
    // Unticking it would leave a reserved four-digit code on an ordinary product, so a zero is put
    // in front: 2468 becomes 02468, five digits long.
    clica(f.get(), "CheckBoxBALANCA");
    EXPECT_EQ(texto(f.get(), "EditCPROD"), QStringLiteral("02468"));
    digita(f.get(), "EditCPROD", QStringLiteral("7"));
    // The other way round, a short code is filled up with zeros to the four digits of a scale
    // code: 7 becomes 0007.
    clica(f.get(), "CheckBoxBALANCA");
    EXPECT_EQ(texto(f.get(), "EditCPROD"), QStringLiteral("0007"));
}

TEST_F(TelasProdutos, ThePairsTaxRuleRefillsTheBoxesAndAPairWithoutOneKeepsThem)
{
    // The rule is stored with an empty CEST, so the NCM alone, typed into a form with no CEST
    // chosen, is enough to match it.
    executa(QStringLiteral("INSERT INTO PRODUTOS_TRIB (NCM, CEST, CFOP, ICMS_CST, ICMS_PORCENT, PIS_CST, PIS_PORCENT) "
                           "VALUES ('22030000', '', '5405', 500, 18, 4, 1.65)"));
    auto f = novo();
    // The tax boxes are on the second page. A widget on a hidden page cannot take the focus, so
    // the page is brought to the front before typing.
    ache<QTabWidget>(f.get(), "PageControl")->setCurrentIndex(1);
    // Typed with dots, the NCM is reduced to its eight digits first; only in that form does it
    // equal the 22030000 of the rule.
    digita(f.get(), "EditNCM", QStringLiteral("2203.00.00"));
    EXPECT_EQ(texto(f.get(), "EditNCM"), QStringLiteral("22030000"));
    EXPECT_EQ(ache<QComboBox>(f.get(), "ComboBoxCstICMS")->currentText(), QStringLiteral("500"));
    EXPECT_EQ(texto(f.get(), "EditICMS_PORCENT"), QStringLiteral("18,0000"));
    EXPECT_EQ(texto(f.get(), "EditPIS_PORCENT"), QStringLiteral("1,6500"));
    // The table got no rule for this NCM. The 18 % of the previous one must survive, so a lookup
    // without a result may not clear the boxes.
    digita(f.get(), "EditNCM", QStringLiteral("10063021"));
    EXPECT_EQ(texto(f.get(), "EditICMS_PORCENT"), QStringLiteral("18,0000")) << "no rule: the boxes keep their values";
}

TEST_F(TelasProdutos, NcmIsNormalisedAndAnUnknownOneOnlyMarked)
{
    auto f = novo();
    ache<QTabWidget>(f.get(), "PageControl")->setCurrentIndex(1);
    // Ten digits typed: the first eight are kept and the final 99 is dropped.
    digita(f.get(), "EditNCM", QStringLiteral("2203000099"));
    EXPECT_EQ(texto(f.get(), "EditNCM"), QStringLiteral("22030000")) << "cut to 8 digits";
    digita(f.get(), "EditNCM", QStringLiteral("99999999"));
    // An unknown NCM gets the invalid colour and an empty description, but unlike a garbled price
    // it does not block the save further down.
    EXPECT_EQ(TQVPadrao::CorFundo(ache<QLineEdit>(f.get(), "EditNCM")), TQVPadrao::CorInvalido());
    EXPECT_TRUE(ache<QLabel>(f.get(), "LabelDescrNCM")->text().isEmpty());
    ache<QTabWidget>(f.get(), "PageControl")->setCurrentIndex(0);
    digita(f.get(), "EditXPROD", QStringLiteral("teste"));
    digita(f.get(), "EditCPROD", QString());
    // Emptying the GTIN puts the words SEM GTIN back, in the tax-unit box as well, so neither is
    // left blank.
    digita(f.get(), "EditCEAN", QString());
    EXPECT_EQ(texto(f.get(), "EditCEAN"), QStringLiteral("SEM GTIN"));
    EXPECT_EQ(texto(f.get(), "EditCEANTRIB"), QStringLiteral("SEM GTIN"));
    // No dialog is announced here. The NCM is unknown but not the empty 00000000, so there is no
    // missing NCM to ask about.
    clica(f.get(), "btnSalvar");
    ASSERT_GT(f->ID_Produto(), 0) << "an unknown NCM still saves";
    EXPECT_EQ(valor(QStringLiteral("SELECT NCM FROM PRODUTOS WHERE ID = :ID"), {{"ID", f->ID_Produto()}}).asString(),
              QStringLiteral("99999999"));
}

TEST_F(TelasProdutos, EditWithoutPriceRightStillRecomputesAndCloneSavesANewProduct)
{
    const int id = produto(QStringLiteral("600"), QStringLiteral("ORIGINAL"), QStringLiteral("20.00"));
    // With cost 10 the stored price of 20 equals a margin of 100 %, which the steps below rely on.
    executa(QStringLiteral("UPDATE PRODUTOS SET CUSTO = 10, INFADPROD = 'INFO' WHERE ID = :ID"), {{"ID", id}});
    permissao(4, false); // ALTERA_VALOR_VENDA
    {
        // This form is dropped at the end of the block without a save, so the clone made
        // afterwards still starts from the stored product.
        auto f = novo(acEditar, id);
        EXPECT_FALSE(ache<QLineEdit>(f.get(), "EditVENDA")->isEnabled());
        digita(f.get(), "EditLUCRO", QStringLiteral("100"));
        EXPECT_EQ(texto(f.get(), "EditVENDA"), QStringLiteral("20,0000"));
        // This is the step that shows the recalculation: 100 % gave 20, the price already there,
        // while 10 % on a cost of 10 must change it to 11. The box is locked for typing only, not
        // for the calculation.
        digita(f.get(), "EditLUCRO", QStringLiteral("10"));
        EXPECT_EQ(texto(f.get(), "EditVENDA"), QStringLiteral("11,0000"));
    }
    auto c = novo(acClonar, id);
    EXPECT_TRUE(c->windowTitle().endsWith(QStringLiteral(" - Clonando Produto...")));
    // Once the form is open, cloning has become creating: the data is copied in and the save
    // inserts a row instead of updating the original.
    EXPECT_EQ(c->Acao(), acNovo);
    EXPECT_TRUE(ache<QLineEdit>(c.get(), "EditVENDA")->isEnabled()) << "a clone can set its price";
    EXPECT_EQ(texto(c.get(), "EditXPROD"), QStringLiteral("ORIGINAL"));
    EXPECT_EQ(texto(c.get(), "EditINFADPROD"), QStringLiteral("INFO"));
    // The empty entry asks for a free code, since 600 still belongs to the original and would be
    // refused as a duplicate.
    digita(c.get(), "EditCPROD", QString());
    ASSERT_NE(texto(c.get(), "EditCPROD"), QStringLiteral("600"));
    roteiro->espera(Dialogos::Tipo::Confirmacao, QStringLiteral("O produto está sem NCM"), true);
    clica(c.get(), "btnSalvar");
    // A higher id than the source proves that a new row was made; two products with the same
    // description confirm that the original is still there.
    ASSERT_GT(c->ID_Produto(), id);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE XPROD = 'ORIGINAL'")), 2);
}

TEST_F(TelasProdutos, FiltersAreStoredInTheCompanySettingsAndRestored)
{
    // The last argument is the stock: -2, 3 and 0, so exactly one product passes the above-zero
    // filter. Sorted by description the codes read 10, 12, 11, which differs from the order by
    // code in either direction.
    produto(QStringLiteral("10"), QStringLiteral("ARROZ"), QStringLiteral("5.00"), false, {}, QStringLiteral("-2"));
    produto(QStringLiteral("11"), QStringLiteral("FEIJAO"), QStringLiteral("7.00"), false, {}, QStringLiteral("3"));
    produto(QStringLiteral("12"), QStringLiteral("BATATA"), QStringLiteral("2.00"), false, {}, QStringLiteral("0"));
    {
        // The first screen lives in a block of its own, so it has been used and destroyed by the
        // time the stored settings are read.
        TFormProdutos f;
        ASSERT_TRUE(ativa(&f));
        EXPECT_EQ(codigos(&f), (QStringList{"10", "12", "11"})) << "by description at first";
        EXPECT_EQ(ache<QLabel>(&f, "LabelQTD")->text(), QStringLiteral("3 produtos encontrados"));
        ache<QComboBox>(&f, "ComboBoxOrdem")->setCurrentIndex(1);    // code
        ache<QComboBox>(&f, "ComboBoxAscDesc")->setCurrentIndex(1);  // descending
        EXPECT_EQ(codigos(&f), (QStringList{"12", "11", "10"}));
        clica(&f, "RadioEstoque3"); // above zero
        EXPECT_EQ(codigos(&f), (QStringList{"11"}));
        EXPECT_EQ(ache<QLabel>(&f, "LabelQTD")->text(), QStringLiteral("1 produto encontrado"));
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = 'PROD_FILTRO_ORD_CAMPO'")).asString(),
              QStringLiteral("1"));
    // another workstation reads them from the database
    TConfig outro(pasta.path());
    outro.setDataModulo(dm.get());
    outro.Carrega();
    EXPECT_EQ(outro.ProdFiltroOrdCampo(), 1);
    EXPECT_EQ(outro.ProdFiltroOrdAscDesc(), 1);
    EXPECT_EQ(outro.ProdFiltroEstoque(), 3);
    // The screen reads the global, so it must point to the second object before the screen is
    // constructed.
    Config = &outro;
    // This screen is never activated: the constructor alone has to restore the two boxes and the
    // stock filter and load the filtered rows.
    TFormProdutos f;
    EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxOrdem")->currentIndex(), 1);
    EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxAscDesc")->currentIndex(), 1);
    EXPECT_TRUE(ache<QRadioButton>(&f, "RadioEstoque3")->isChecked());
    EXPECT_EQ(codigos(&f), (QStringList{"11"}));
    // Put back before outro goes out of scope, otherwise the global would point to a destroyed
    // object.
    Config = config.get();
}

// Money as money: the price with 2 decimals; the stock, a quantity, keeps its 4.
TEST_F(TelasProdutos, GridShowsThePriceWithTwoDecimalsAndTheStockWithFour)
{
    produto(QStringLiteral("50"), QStringLiteral("QUEIJO"), QStringLiteral("25.00"), false, {}, QStringLiteral("1.5"));
    // Four decimals in the price make the rounding visible: 1234.5678 is shown as 1234,57, with no
    // thousands separator. The stock of 0.125 is filled up to 0,1250 instead of being cut to two
    // decimals.
    produto(QStringLiteral("51"), QStringLiteral("REQUEIJAO"), QStringLiteral("1234.5678"), false, {},
            QStringLiteral("0.125"));
    TFormProdutos f;
    ASSERT_TRUE(ativa(&f));
    auto *g = ache<QTableView>(&f, "DBGridProdutos");
    // Collects the cells under a given title in row order, and an unknown title gives an empty
    // list, which fails the comparison.
    auto coluna = [g](const QString &titulo) {
        QStringList r;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->model()->headerData(c, Qt::Horizontal).toString() == titulo)
                for (int i = 0; i < g->model()->rowCount(); ++i)
                    r.append(g->model()->index(i, c).data().toString());
        return r;
    };
    // Fixes the row order first, since the two lists below are compared position by position.
    EXPECT_EQ(codigos(&f), (QStringList{"50", "51"}));
    EXPECT_EQ(coluna(QStringLiteral("Valor")), (QStringList{"25,00", "1234,57"}));
    EXPECT_EQ(coluna(QStringLiteral("Estoque")), (QStringList{"1,5000", "0,1250"}));
}

TEST_F(TelasProdutos, PickModeEnterPicksTheRowOfTheTypedText)
{
    produto(QStringLiteral("20"), QStringLiteral("CAFE TORRADO"), QStringLiteral("12.50"));
    produto(QStringLiteral("21"), QStringLiteral("CAFE SOLUVEL"), QStringLiteral("20.00"));
    produto(QStringLiteral("22"), QStringLiteral("ACUCAR"), QStringLiteral("4.00"));
    TFormProdutos f;
    // Pick mode and the search text are set before the screen is shown, so it opens already
    // filtered by CAFE and ACUCAR is left out.
    f.setBusca(true);
    f.setTextoBusca(QStringLiteral("CAFE"));
    ASSERT_TRUE(ativa(&f));
    EXPECT_EQ(codigos(&f), (QStringList{"21", "20"}));
    auto *busca = ache<QLineEdit>(&f, "EditBusca");
    EXPECT_TRUE(busca->hasFocus());
    // The keys go to the search box, which has the focus, yet they act on the list: Down moves
    // from 21, the first row, to 20, and Enter picks it. The operator never has to leave the box.
    QTest::keyClick(busca, Qt::Key_Down);
    QTest::keyClick(busca, Qt::Key_Return);
    EXPECT_EQ(f.CPROD(), QStringLiteral("20"));
    EXPECT_EQ(f.Descr(), QStringLiteral("CAFE TORRADO"));
    EXPECT_EQ(f.Valor(), Currency::parseC(QStringLiteral("12.50")));
    EXPECT_FALSE(f.isVisible());
}

TEST_F(TelasProdutos, EscInPickModeLeavesTheCodeEmpty)
{
    // One product is there to be picked, so the empty code at the end comes from Esc and not from
    // an empty list.
    produto(QStringLiteral("30"), QStringLiteral("SAL"), QStringLiteral("1.00"));
    TFormProdutos f;
    f.setBusca(true);
    ASSERT_TRUE(ativa(&f));
    QTest::keyClick(ache<QLineEdit>(&f, "EditBusca"), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.CPROD(), QString());
    EXPECT_EQ(f.ID_Produto(), 0);
}

TEST_F(TelasProdutos, DeletingTheOnlyProductEmptiesTheListAndRightsGateTheButtons)
{
    const int id = produto(QStringLiteral("40"), QStringLiteral("UNICO"), QStringLiteral("1.00"));
    permissao(5, false);  // ALTERA_PRODUTO
    permissao(9, false);  // VER_ESTOQUE
    TFormProdutos f;
    ASSERT_TRUE(ativa(&f));
    auto *g = ache<QTableView>(&f, "DBGridProdutos");
    bool estoqueVisivel = false;
    // The column is found by its title and then asked whether it is hidden, because the model
    // still has it even when the grid does not show it.
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Estoque"))
            estoqueVisivel = !g->isColumnHidden(c);
    EXPECT_FALSE(estoqueVisivel) << "without VER_ESTOQUE";
    EXPECT_FALSE(ache<QPushButton>(&f, "btnEditar")->isEnabled()) << "without ALTERA_PRODUTO";
    // Cloning and deleting do not hang on the ALTERA_PRODUTO right: both are used here while
    // editing is locked.
    EXPECT_TRUE(ache<QPushButton>(&f, "btnClonar")->isEnabled());
    clica(&f, "btnExcluir");
    // Deleting only marks the product as inactive; the row stays in the table, and this is what
    // makes the restore below possible.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE ID = :ID AND ATIVO = FALSE"), {{"ID", id}}), 1);
    EXPECT_EQ(g->model()->rowCount(), 0);
    // With no row left there is nothing for these buttons to act on, so they are locked whatever
    // the user's rights.
    for (const char *b : {"btnEditar", "btnClonar", "btnExcluir", "btnImprimir"})
        EXPECT_FALSE(ache<QPushButton>(&f, b)->isEnabled()) << b;
    EXPECT_EQ(ache<QLabel>(&f, "LabelQTD")->text(), QStringLiteral("0 produtos encontrados"));
    // Brings the deleted product into the list. The same button now restores, so its second click
    // has the opposite effect on the same row.
    clica(&f, "CheckBoxAtivos");
    EXPECT_EQ(ache<QPushButton>(&f, "btnExcluir")->text(), QStringLiteral("Restaurar"));
    clica(&f, "btnExcluir");
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE ID = :ID AND ATIVO = TRUE"), {{"ID", id}}), 1);
}


// Rows of a look-up's grid, one string per row with the cells joined by "|".
QStringList linhas(QWidget *f, const char *grade)
{
    auto *g = f->findChild<QTableView *>(QString::fromLatin1(grade));
    QStringList r;
    for (int i = 0; i < g->model()->rowCount(); ++i) {
        QStringList c;
        // Hidden columns are skipped, so an expected string names just the cells the operator can
        // see. An empty cell still leaves its separator, as in "|0302100|Cerveja".
        for (int j = 0; j < g->model()->columnCount(); ++j)
            if (!g->isColumnHidden(j))
                c.append(g->model()->index(i, j).data().toString());
        r.append(c.join('|'));
    }
    return r;
}

TEST_F(TelasProdutos, NcmLookUpMatchesCodeOrDescriptionInAnyCaseAndEnterChooses)
{
    executa(QStringLiteral("INSERT INTO NCM (COD, DESCR) VALUES ('22030000', 'Cervejas de malte')"));
    // This row has 2203 in its description and not in its code, so a search for 2203 must find it
    // along with 22030000, while the rice row matches on neither side.
    executa(QStringLiteral("INSERT INTO NCM (COD, DESCR) VALUES ('22021000', 'Aguas minerais 2203 e outras')"));
    executa(QStringLiteral("INSERT INTO NCM (COD, DESCR) VALUES ('10063021', 'Arroz')"));
    TFormBuscaNCM f;
    f.setBusca(QStringLiteral("2203"));
    ASSERT_TRUE(ativa(&f));
    EXPECT_EQ(linhas(&f, "DBGridNCM").size(), 2) << linhas(&f, "DBGridNCM").join(';').toStdString();
    auto *busca = ache<QLineEdit>(&f, "EditBusca");
    busca->clear();
    // Typed in capitals against "malte" in the table: the comparison ignores case. One row is
    // left, and Enter in the search box chooses it.
    QTest::keyClicks(busca, QStringLiteral("MALTE"));
    ASSERT_EQ(linhas(&f, "DBGridNCM"), QStringList{QStringLiteral("22030000|Cervejas de malte")});
    QTest::keyClick(busca, Qt::Key_Return);
    EXPECT_EQ(f.NCM(), QStringLiteral("22030000"));
    EXPECT_FALSE(f.isVisible());
}

// A look-up given a full search text (eight digits of NCM) takes what is typed
// at once instead of it, not losing it past the box's end.
TEST_F(TelasProdutos, NcmLookUpGivenATextTakesWhatIsTypedAtOnce)
{
    executa(QStringLiteral("INSERT INTO NCM (COD, DESCR) VALUES ('22030000', 'Cervejas de malte')"));
    TFormBuscaNCM f;
    f.setBusca(QStringLiteral("00000000"));
    ASSERT_TRUE(ativa(&f));
    // The keys go to whichever widget has the focus, not to a box fetched by name, so the test
    // also proves that the operator can type straight away. The result must be 2203 alone, not the
    // old zeros with something added.
    QTest::keyClicks(f.focusWidget(), QStringLiteral("2203"));
    EXPECT_EQ(texto(&f, "EditBusca"), QStringLiteral("2203"));
    EXPECT_EQ(linhas(&f, "DBGridNCM"), QStringList{QStringLiteral("22030000|Cervejas de malte")});
}

TEST_F(TelasProdutos, CestLookUpListsThePairsOfTheProductsNcmAndEscLeavesItEmpty)
{
    // The table is emptied because the lists below are compared whole, and codes it may already
    // hold would show up in them.
    executa(QStringLiteral("DELETE FROM CEST_ST"));
    executa(QStringLiteral("INSERT INTO CEST_ST (COD, DESCR, NCMS) VALUES ('0302100', 'Cerveja', '2203')"));
    const int a = produto(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1.00"));
    const int b = produto(QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("1.00"));
    executa(QStringLiteral("INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('22030000', '0302100')"));
    executa(QStringLiteral("INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('10063021', '1700100')"));
    executa(QStringLiteral("INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('22030000', '0302100')"));
    executa(QStringLiteral("INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('10063021', '1700100')"));
    executa(QStringLiteral("UPDATE PRODUTOS SET NCM = '22030000', CEST = '0302100' WHERE ID = :ID"), {{"ID", a}});
    // The second product has another pair, so the result below shows that the search leaves out
    // codes used only with a different NCM.
    executa(QStringLiteral("UPDATE PRODUTOS SET NCM = '10063021', CEST = '1700100' WHERE ID = :ID"), {{"ID", b}});
    TFormBuscaCEST f;
    f.setBusca(QStringLiteral("22030000"));
    ASSERT_TRUE(ativa(&f));
    // The first cell is the full NCM of the product, not the prefix 2203 from the CEST table, and
    // the code is listed once although both sources know it. The description comes from the CEST
    // table.
    EXPECT_EQ(linhas(&f, "DBGridCEST"), QStringList{QStringLiteral("22030000|0302100|Cerveja")});
    QTest::keyClick(ache<QLineEdit>(&f, "EditBusca"), Qt::Key_Escape);
    EXPECT_EQ(f.CEST(), QString());
}

// On a fresh installation no product has a CEST yet: the look-up still lists
// the codes of the CEST table, and a code a product uses appears once, with its NCM.
TEST_F(TelasProdutos, CestLookUpListsTheCestTableBeforeAnyProductUsesIt)
{
    executa(QStringLiteral("DELETE FROM CEST_ST"));
    // These rows have no NCM prefixes and no product uses them, so the first cell of each line
    // below is empty.
    executa(QStringLiteral("INSERT INTO CEST_ST (COD, DESCR) VALUES ('0302100', 'Cerveja')"));
    executa(QStringLiteral("INSERT INTO CEST_ST (COD, DESCR) VALUES ('1700100', 'Chocolate')"));
    {
        TFormBuscaCEST f;
        ASSERT_TRUE(ativa(&f));
        EXPECT_EQ(linhas(&f, "DBGridCEST"), (QStringList{QStringLiteral("|0302100|Cerveja"), QStringLiteral("|1700100|Chocolate")}));
    }
    const int a = produto(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1.00"));
    executa(QStringLiteral("INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('22030000', '0302100')"));
    executa(QStringLiteral("INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('22030000', '0302100')"));
    executa(QStringLiteral("UPDATE PRODUTOS SET NCM = '22030000', CEST = '0302100' WHERE ID = :ID"), {{"ID", a}});
    TFormBuscaCEST f;
    // Searched by the CEST code itself this time. Now that a product uses it, the line with the
    // empty NCM must be gone and replaced by the one with 22030000.
    f.setBusca(QStringLiteral("0302100"));
    ASSERT_TRUE(ativa(&f));
    EXPECT_EQ(linhas(&f, "DBGridCEST"), QStringList{QStringLiteral("22030000|0302100|Cerveja")});
}

// A soft drink of NCM 22021000: the look-up opened from the product finds the
// CEST codes of NCM 2202 (the table's prefix), with their descriptions, and
// none of another NCM; Enter takes the first of them.
TEST_F(TelasProdutos, CestLookUpFindsTheCodesOfTheProductsNcmByTheTablesPrefixes)
{
    executa(QStringLiteral("DELETE FROM CEST_ST"));
    // The prefixes are a comma-separated list, and a code matches when the product's NCM starts
    // with one of them. For 22021000 that holds for 2202, but not for 22030000 or the two numbers
    // in this row.
    executa(QStringLiteral("INSERT INTO CEST_ST (COD, DESCR, NCMS) VALUES ('0100100', 'Catalisadores', '38151210,38151290')"));
    executa(QStringLiteral("INSERT INTO CEST_ST (COD, DESCR, NCMS) VALUES ('0301000', 'Refrigerantes em garrafa', '2202')"));
    executa(QStringLiteral("INSERT INTO CEST_ST (COD, DESCR, NCMS) VALUES ('0301100', 'Demais refrigerantes', '2202')"));
    executa(QStringLiteral("INSERT INTO CEST_ST (COD, DESCR, NCMS) VALUES ('0302100', 'Cerveja', '22030000')"));
    auto f = novo();
    ache<QTabWidget>(f.get(), "PageControl")->setCurrentIndex(1);
    digita(f.get(), "EditNCM", QStringLiteral("22021000"));
    QStringList vistas;
    // Set up before the button is clicked, as it has to act while the look-up is open. The rows
    // are copied to vistas, because the look-up is finished when the comparison is made.
    naProximaTela<TFormBuscaCEST>([&vistas](TFormBuscaCEST *t) {
        EXPECT_EQ(ache<QLineEdit>(t, "EditBusca")->text(), QStringLiteral("22021000"));
        vistas = linhas(t, "DBGridCEST");
        auto *busca = ache<QLineEdit>(t, "EditBusca");
        busca->setFocus();
        QTest::keyClick(busca, Qt::Key_Return);
    });
    ache<QToolButton>(f.get(), "btnConsultaCest")->click();
    // Here the first cell is the prefix itself, as this test has given the codes to no product.
    // Enter without moving the selection takes the first line, which is why the form ends up with
    // 0301000.
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("2202|0301000|Refrigerantes em garrafa"),
                                   QStringLiteral("2202|0301100|Demais refrigerantes")}));
    EXPECT_EQ(texto(f.get(), "EditCEST"), QStringLiteral("0301000"));
}

TEST_F(TelasProdutos, ClosedLookUpsKeepTheNcmButEmptyTheTaxBenefit)
{
    // Inserted before the form is built, so that the code is among the choices of its combo box.
    executa(QStringLiteral("INSERT INTO CBENEF (COD, CSTS) VALUES ('PR800001', '00, 20')"));
    auto f = novo();
    ache<QTabWidget>(f.get(), "PageControl")->setCurrentIndex(1);
    auto *cbenef = ache<QComboBox>(f.get(), "ComboBoxCBENEF");
    ASSERT_GE(cbenef->count(), 2);
    cbenef->setCurrentIndex(cbenef->findText(QStringLiteral("PR800001")));
    ASSERT_EQ(cbenef->currentText(), QStringLiteral("PR800001"));
    // Closes the next modal window without choosing anything. The timer fires once an event loop
    // runs, which is that of the window opened by the following click, so fecha must be called
    // just before each look-up. It waits up to 3000 ms for the window to appear.
    auto fecha = [] {
        QTimer::singleShot(0, [] {
            EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 3000));
            if (auto *w = QApplication::activeModalWidget())
                w->close();
        });
    };
    fecha();
    clica(f.get(), "btnConsultaCBENEF");
    // For the tax benefit, closing without a choice means none: the code that was selected is
    // cleared.
    EXPECT_EQ(cbenef->currentText(), QString());
    digita(f.get(), "EditNCM", QStringLiteral("22030000"));
    fecha();
    ache<QToolButton>(f.get(), "btnConsultaNCM")->click();
    // The same way of closing leaves the NCM alone, so the two look-ups treat a missing choice
    // differently.
    EXPECT_EQ(texto(f.get(), "EditNCM"), QStringLiteral("22030000"));
}

TEST_F(TelasProdutos, NetworkPickerIsKeptAndSearchesQuotesAsText)
{
    produto(QStringLiteral("70"), QStringLiteral("BISCOITO D'AVILA"), QStringLiteral("3.00"));
    produto(QStringLiteral("71"), QStringLiteral("BOLACHA MARIA"), QStringLiteral("2.00"));
    // Starts from a registry holding just the forms of this module, so the picker under test is
    // created here and not left over from an earlier test.
    TRegistroFormularios::limpa();
    RegistraFormulariosCadastros();
    QWidget dono;
    // Opens the picker through the registry with a search text, runs passo on it while it is open
    // and returns the code picked, empty if there was none. abre comes back only when the picker
    // is closed, so the timer that runs passo is started first.
    auto usa = [&](std::function<void(TFormBuscaProdutos *)> passo, const QString &texto = QStringLiteral("d'avila")) {
        QTimer::singleShot(0, [passo] {
            TFormBuscaProdutos *t = nullptr;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                t = qobject_cast<TFormBuscaProdutos *>(QApplication::activeModalWidget());
                return t != nullptr;
            }, 3000));
            if (t) {
                passo(t);
                // A step that picks a product has already closed the picker. One that only looks
                // leaves it open, and without this close the call to abre would not return.
                if (t->isVisible())
                    t->close();
            }
        });
        QVariantMap r;
        TRegistroFormularios::abre(QStringLiteral("TFormBuscaProdutos"), &dono, {{QStringLiteral("Texto"), texto}}, r);
        return r.value(QStringLiteral("CPROD")).toString();
    };
    TFormBuscaProdutos *primeiro = nullptr;
    const QString c1 = usa([&](TFormBuscaProdutos *t) {
        // Kept only to compare addresses in the second use: the same pointer means the picker was
        // reused and not built again.
        primeiro = t;
        EXPECT_EQ(linhas(t, "DBGridDados").size(), 1) << "the quote is searched as text";
        t->DBGridDblClick();
    });
    EXPECT_EQ(c1, QStringLiteral("70"));
    produto(QStringLiteral("72"), QStringLiteral("BOLO"), QStringLiteral("9.00"));
    // Both start at -1, so if the step never runs, the check below compares -1 with 0 and fails
    // instead of passing by chance.
    int semAtualizar = -1, depois = -1;
    usa([&](TFormBuscaProdutos *t) {
        EXPECT_EQ(t, primeiro) << "one picker for the whole run";
        EXPECT_EQ(ache<QLineEdit>(t, "EditBusca")->text(), QString()) << "a later use starts from the full list";
        semAtualizar = linhas(t, "DBGridDados").size();
        t->btnAtualizarClick();
        depois = linhas(t, "DBGridDados").size();
    }, QString());
    EXPECT_EQ(depois, semAtualizar + 1) << "a new product shows only after Atualizar Estoque";
    // a barcode two products share (the register asks which one was scanned):
    // the kept picker lists both
    produto(QStringLiteral("73"), QStringLiteral("SABAO A"), QStringLiteral("3.00"), false, QStringLiteral("789000"));
    produto(QStringLiteral("74"), QStringLiteral("SABAO B"), QStringLiteral("4.00"), false, QStringLiteral("789000"));
    const QString c3 = usa([&](TFormBuscaProdutos *t) {
        // The kept picker does not know the two products just inserted, so it is refreshed first.
        // The search text must survive the refresh, otherwise the full list would be counted.
        t->btnAtualizarClick();
        EXPECT_EQ(ache<QLineEdit>(t, "EditBusca")->text(), QStringLiteral("789000"));
        const QStringList l = linhas(t, "DBGridDados");
        EXPECT_EQ(l.size(), 2);
        EXPECT_TRUE(l.join('|').contains(QStringLiteral("SABAO A")) && l.join('|').contains(QStringLiteral("SABAO B")));
        // Moves from SABAO A to SABAO B, so the result 74 proves that the selected row is returned
        // and not simply the first match.
        QTest::keyClick(ache<QTableView>(t, "DBGridDados"), Qt::Key_Down);
        t->DBGridDblClick();
    }, QStringLiteral("789000"));
    EXPECT_EQ(c3, QStringLiteral("74"));
    TRegistroFormularios::limpa();
}

TEST_F(TelasProdutos, LinkModeCreatesTheProductFromThePurchaseItemAndReturnsItsCode)
{
    // 5102 has to exist among the CFOP rows, as the form must replace the 5101 of the purchase
    // with it.
    for (int c : {5101, 5102, 5405})
        executa(QStringLiteral("INSERT INTO CFOP (COD, DESCR) VALUES (:C, 'VENDA')"), {{"C", c}});
    TFormProdutos f;
    // Link mode and the item's data are filled in before the list is activated, and the product
    // form takes its starting values from them when btnNovo is clicked.
    f.setVinculo(true);
    f.ItemXML.XPROD = QStringLiteral("OLEO DE SOJA 900ML");
    f.ItemXML.UCOM = QStringLiteral("UN");
    f.ItemXML.CUSTO = Currency(8);
    f.ItemXML.NCM = QStringLiteral("15079011");
    f.ItemXML.CFOP = QStringLiteral("5101");
    f.ItemXML.ICMS_CST = 0;
    f.ItemXML.PIS_PORCENT = M("1.65");
    f.ItemXML.CEAN = QStringLiteral("7891000315507");
    f.ItemXML.ID_FORNECEDOR = 1;
    // The item brings a cost but no selling price; that comes from this setting: 8 plus 25 % is
    // 10.
    config->setMargemLucro(Currency(25));
    ASSERT_TRUE(ativa(&f));
    QString cfop, custo, venda, descricao;
    // Queued before the click on btnNovo, which does not return while the product form is open.
    // What the form shows is copied into the strings above, since it is closed by the time they
    // are compared.
    QTimer::singleShot(0, [&] {
        TFormProdutos2 *t = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            t = qobject_cast<TFormProdutos2 *>(QApplication::activeModalWidget());
            return t != nullptr;
        }, 3000));
        if (!t)
            return;
        EXPECT_TRUE(t->windowTitle().endsWith(QStringLiteral(" - Criando Produto Vinculado...")));
        descricao = texto(t, "EditXPROD");
        custo = texto(t, "EditCUSTO");
        venda = texto(t, "EditVENDA");
        cfop = ache<QComboBox>(t, "ComboBoxCFOP")->currentText();
        // The stock box is locked while a linked product is created.
        EXPECT_FALSE(ache<QLineEdit>(t, "EditESTOQUE")->isEnabled());
        EXPECT_FALSE(texto(t, "EditCPROD").isEmpty()) << "the code step ran";
        // No NCM question is announced, because the item already brought 15079011.
        clica(t, "btnSalvar");
    });
    clica(&f, "btnNovo");
    EXPECT_EQ(descricao, QStringLiteral("OLEO DE SOJA 900ML"));
    EXPECT_EQ(custo, QStringLiteral("8,0000"));
    EXPECT_EQ(venda, QStringLiteral("10,0000")) << "cost 8 with the 25 % margin setting";
    EXPECT_EQ(cfop, QStringLiteral("5102")) << "a CFOP ending in 1 is sold as 5102";
    // The code travels back in the same ItemXML that brought the data. ASSERT, because the two
    // queries below search by it.
    ASSERT_FALSE(f.ItemXML.CPROD.isEmpty());
    EXPECT_FALSE(f.isVisible()) << "the list closes once the linked product is saved";
    EXPECT_EQ(valor(QStringLiteral("SELECT XPROD FROM PRODUTOS WHERE CPROD = :C"), {{"C", f.ItemXML.CPROD}}).asString(),
              QStringLiteral("OLEO DE SOJA 900ML"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CEAN FROM PRODUTOS WHERE CPROD = :C"), {{"C", f.ItemXML.CPROD}}).asString(),
              QStringLiteral("7891000315507"));

    // picking an existing product links it too
    produto(QStringLiteral("880"), QStringLiteral("OLEO DE MILHO"), QStringLiteral("9.00"));
    TFormProdutos g;
    g.setVinculo(true);
    // The first product is OLEO DE SOJA, so this text leaves the new one alone in the list and row
    // 0 is certain to be 880.
    g.setTextoBusca(QStringLiteral("MILHO"));
    ASSERT_TRUE(ativa(&g));
    auto *grade = ache<QTableView>(&g, "DBGridProdutos");
    // visualRect gives coordinates relative to the viewport, so the mouse events go to viewport()
    // and not to the grid, whose header would shift them.
    const QRect r = grade->visualRect(grade->model()->index(0, 1));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(g.ItemXML.CPROD, QStringLiteral("880"));
}

} // namespace
