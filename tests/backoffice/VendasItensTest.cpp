/*
 * Checks how items of a stored sale are returned, added, discounted and surcharged, at three
 * levels: the static calculations of TVenda, its DevolverItem on real rows, and the
 * TFormVendasItens screen driven by clicks and keys. The fixture stores one sale of two items
 * worth 35,00, and nearly every expected figure derives from it. Dialogs are answered by
 * expectations queued in roteiro, or by handlers put in TRegistroFormularios, and both have to be
 * in place before the click that needs them. Results are then read back from the database as well
 * as from the labels, so a screen that shows the right total without storing it still fails.
 */
#include "backoffice/UnitVendasItens.h"

#include "Telas.h"
#include "VendasBackoffice.h"
#include "app/ImpressoraTermica.h"
#include "app/RegistroFormularios.h"
#include "pos/RegistraFormulariosPDV.h"
#include "platform/sql/ErroBanco.h"
#include "platform/core/Literais.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using Dialogos::Tipo;

namespace {

using ::Literais::S;
// Reads the dot as the decimal separator, unlike the texts typed into and shown by the screens,
// which use a comma.
Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

// Null until the active modal window has this object name, so keys meant for one dialog are not
// sent to another.
QWidget *modal(const char *nome)
{
    QWidget *w = QApplication::activeModalWidget();
    return w && w->objectName() == QString::fromLatin1(nome) ? w : nullptr;
}

TEST(VendasItensCalculo, SurchargeStartsFromTheItemsOwnPriceAndDiscountFromTheWholeLine)
{
    using V = TVenda;
    // The base means two things: for a surcharge the result is a new unit price, for a discount it
    // is an amount for the whole line. A total surcharge of 10 over 3 units adds 3.33 to 5 and
    // gives 8.33, while 10 % off 10 units at 10 gives 10. Results are rounded to two places (5.57
    // plus 10 % is 6.127, so 6.13), but a price left alone keeps its four decimals.
    struct Caso {
        const char *nome;
        bool acrescimo;
        V::FormaAjuste forma;
        const char *valor, *base, *qtd, *esperado;
    } casos[] = {
        // surcharge: base = the price the item was sold at
        {"total spread over the quantity", true, V::AjusteTotal, "10", "5", "3", "8.33"},
        {"per unit", true, V::AjusteUnitario, "1.5", "5", "3", "6.5"},
        {"percentage", true, V::AjustePorcentagem, "10", "5.57", "3", "6.13"},
        {"10 % on an item sold at 4,00", true, V::AjustePorcentagem, "10", "4", "1", "4.4"},
        {"cleared: the price stays", true, V::AjusteLimpar, "10", "5.1234", "3", "5.1234"},
        {"zero: the price stays", true, V::AjusteTotal, "0", "5", "3", "5"},
        // discount: base = the item's unit price
        {"discount total", false, V::AjusteTotal, "7.456", "10", "10", "7.46"},
        {"discount per unit", false, V::AjusteUnitario, "0.5", "10", "3", "1.5"},
        {"percentage of price x quantity", false, V::AjustePorcentagem, "10", "10", "10", "10"},
        {"percentage rounded", false, V::AjustePorcentagem, "15", "3.33", "1", "0.5"},
        {"discount cleared", false, V::AjusteLimpar, "10", "10", "10", "0"},
        {"zero discount clears", false, V::AjustePorcentagem, "0", "10", "10", "0"},
        {"never more than the line", false, V::AjusteTotal, "50", "10", "2", "20"},
        {"never more than the line, per unit", false, V::AjusteUnitario, "12", "10", "2", "20"},
        {"never below zero", false, V::AjusteTotal, "-5", "10", "2", "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Both functions take the same arguments in the same order, so one table serves the two.
        const Currency r = c.acrescimo ? V::ValorComAcrescimo(c.forma, M(c.valor), M(c.base), M(c.qtd))
                                       : V::NovoDesconto(c.forma, M(c.valor), M(c.base), M(c.qtd));
        EXPECT_EQ(r, M(c.esperado)) << r.toPlain(4).toStdString();
    }
}

TEST(VendasItensCalculo, TheDiscountFollowsTheQuantityThatStays)
{
    // The discount is scaled by the quantity kept over the quantity sold, rounded to cents, and
    // then limited to the gross value kept. 25 off 2 units at 10 scales to 12.5 for one unit,
    // which is cut to 10. Keeping nothing keeps no discount.
    struct Caso {
        const char *desconto, *unitario, *qtd, *fica, *esperado;
    } casos[] = {
        {"15", "10", "2", "0.5", "3.75"}, // 1,5 of 2 returned: a quarter stays
        {"10", "3.33", "3", "1", "3.33"}, // capped at the gross that stays (3,33)
        {"25", "10", "2", "1", "10"},     // a discount above the line never makes it negative
        {"10", "10", "3", "1", "3.33"},
        {"0", "10", "2", "1", "0"},
        {"15", "10", "2", "0", "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.desconto) + " " + c.fica);
        EXPECT_EQ(TVenda::DescontoQueFica(M(c.desconto), M(c.unitario), M(c.qtd), M(c.fica)), M(c.esperado));
    }
}

class VendasItensTest : public VendasBackofficeTest
{
protected:
    void SetUp() override
    {
        VendasBackofficeTest::SetUp();
        if (HasFatalFailure())
            return;
        // Stock 20 and 8.5 before the sale; selling 3 and 2 leaves 17 and 6.5, where the stock
        // checks below start.
        arroz = produto(S("10"), S("ARROZ 5KG"), "20", "5");
        feijao = produto(S("11"), S("FEIJAO 1KG"), "8.5", "10");
        venda = vendaConsignada({{arroz, S("ARROZ 5KG"), "5", "3"}, {feijao, S("FEIJAO 1KG"), "10", "2"}});
        // The product alone identifies the row, since the only sale stored so far has one line of
        // each.
        itemArroz = primeiro(S("SELECT ID FROM VENDA_ITENS WHERE ID_PRODUTO = :P"), {{S("P"), arroz}}).asInteger();
        itemFeijao = primeiro(S("SELECT ID FROM VENDA_ITENS WHERE ID_PRODUTO = :P"), {{S("P"), feijao}}).asInteger();
    }
    void TearDown() override
    {
        // Handlers registered by a test capture its local variables by reference, so they must not
        // stay registered for the next test.
        TRegistroFormularios::limpa();
        VendasBackofficeTest::TearDown();
    }
    Currency item(int id, const char *campo)
    {
        // The column name is put into the text with arg() because an SQL parameter can stand for a
        // value but not for a column.
        return primeiro(S("SELECT %1 FROM VENDA_ITENS WHERE ID = :ID").arg(S(campo)), {{S("ID"), id}}).asCurrency();
    }
    template <class W>
    W *achar(QWidget &tela, const char *nome)
    {
        W *w = tela.findChild<W *>(S(nome));
        // Names the missing widget in the failure, so a renamed control in the form is easy to
        // trace.
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    int arroz = 0, feijao = 0, venda = 0, itemArroz = 0, itemFeijao = 0;
};

TEST_F(VendasItensTest, ReturningToStockIsRelativeAndNeverEmptiesTheSale)
{
    EXPECT_EQ(estoque(arroz), M("17"));
    // another terminal sold 2 more since: the return adds to what is stored now
    executa(S("UPDATE PRODUTOS SET ESTOQUE = 15 WHERE ID = :ID"), {{S("ID"), arroz}});
    TVenda v;
    // 15 stored plus 1 returned gives 16. Writing back a figure worked out from the 17 seen
    // earlier would give 18 and lose the other terminal's sale.
    EXPECT_TRUE(v.DevolverItem(venda, itemArroz, arroz, S("ARROZ 5KG"), M("1")));
    EXPECT_EQ(estoque(arroz), M("16"));
    EXPECT_EQ(item(itemArroz, "QTD"), M("2"));
    // The change log keeps the stock before and after with four decimals, and the sale's number
    // inside the identification text.
    EXPECT_EQ(texto(S("SELECT IDENTIFICACAO || '|' || VAL_ANTIGO || '|' || VAL_NOVO FROM RELATORIO_ALTERACOES "
                      "WHERE TABELA = 'PRODUTOS' AND IDENTIFICACAO STARTING WITH 'Devol'")),
              S("Devolução do Item ARROZ 5KG da venda ") + QString::number(venda) + S("|15.0000|16.0000"));

    // The line holds 2 at this point, so 2.0001 is over it by the smallest step that four decimals
    // allow.
    struct Caso {
        const char *qtd, *aviso;
    } recusas[] = {{"2.0001", "Não se pode devolver mais doque a quantidade atual do item da venda!"},
                   {"0", "QTD inválido!"},
                   {"-1", "QTD inválido!"}};
    for (const Caso &c : recusas) {
        // Each refusal needs its warning queued before the call that raises it.
        roteiro.espera(Tipo::Aviso, S(c.aviso));
        EXPECT_FALSE(v.DevolverItem(venda, itemArroz, arroz, S("ARROZ 5KG"), M(c.qtd))) << c.qtd;
    }
    EXPECT_EQ(estoque(arroz), M("16"));

    // the whole of one of two items deletes its row; then the last one is kept
    EXPECT_TRUE(v.DevolverItem(venda, itemArroz, arroz, S("ARROZ 5KG"), M("2")));
    // A line returned in full is deleted rather than left with quantity zero; the stock goes from
    // 16 to 18.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDA_ITENS WHERE ID = :ID"), {{S("ID"), itemArroz}}), 0);
    EXPECT_EQ(estoque(arroz), M("18"));
    roteiro.espera(Tipo::Aviso, S("Não se pode deixar a venda sem itens!"));
    // The full 2 is refused because no other line is left, but 1.5 is accepted: the sale keeps a
    // line of 0.5 and the stock goes from 6.5 to 8.
    EXPECT_FALSE(v.DevolverItem(venda, itemFeijao, feijao, S("FEIJAO 1KG"), M("2")));
    EXPECT_TRUE(v.DevolverItem(venda, itemFeijao, feijao, S("FEIJAO 1KG"), M("1.5")));
    EXPECT_EQ(item(itemFeijao, "QTD"), M("0.5"));
    EXPECT_EQ(estoque(feijao), M("8"));
}

TEST_F(VendasItensTest, ReturningPartOfADiscountedItemTakesItsShareOfTheDiscount)
{
    // 2 x 10,00 with 15,00 off: 5,00 for the line, 20,00 for the sale
    executa(S("UPDATE VENDA_ITENS SET DESCONTO = 15 WHERE ID = :ID"), {{S("ID"), itemFeijao}});
    TVenda v;
    ASSERT_TRUE(v.DevolverItem(venda, itemFeijao, feijao, S("FEIJAO 1KG"), M("1.5")));
    // Half a unit of two stays, so a quarter of the discount stays: 15 x 0.5 / 2 = 3.75. The line
    // is then worth 5.00 - 3.75 = 1.25, and with the rice's 15.00 the sale comes to 16.25.
    EXPECT_EQ(item(itemFeijao, "QTD"), M("0.5"));
    EXPECT_EQ(item(itemFeijao, "DESCONTO"), M("3.75"));
    EXPECT_EQ(item(itemFeijao, "TOTAL"), M("1.25"));
    EXPECT_EQ(v.SomarItensVenda(venda), M("16.25"));
    // The reduced discount gets its own log entry, besides the one for the stock, and is written
    // with two decimals.
    EXPECT_EQ(texto(S("SELECT VAL_ANTIGO || '|' || VAL_NOVO FROM RELATORIO_ALTERACOES WHERE TABELA = 'VENDA_ITENS' "
                      "AND CAMPO = 'DESCONTO' AND IDENTIFICACAO STARTING WITH 'Devolução do Item FEIJAO'")),
              S("15.00|3.75"));
    // the rest of it: the row goes, and the sale is what is left
    ASSERT_TRUE(v.DevolverItem(venda, itemFeijao, feijao, S("FEIJAO 1KG"), M("0.5")));
    EXPECT_EQ(v.SomarItensVenda(venda), M("15"));
}

TEST_F(VendasItensTest, TheProgramsOwnDiscountDialogOpensFromTheButtons)
{
    // the screens the program registers, not a stand-in
    RegistraFormulariosPDV();
    // A destructor does the reset, so the printer factory is removed even when an ASSERT leaves
    // the test early.
    struct Esquece {
        ~Esquece() { TImpressoraTermica::setFabrica({}); } // installed with them
    } esquece;
    // the catalogue prices went up since the sale: the items keep theirs
    executa(S("UPDATE PRODUTOS SET VENDA = VENDA + 1"));
    TFormVendasItens tela;
    tela.ID_Venda = venda;
    tela.IDCliente = 1;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    QString titulo;
    // types the value and the mode's letter, then Enter
    auto noDialogo = [&titulo](const char *valor, Qt::Key modo) {
        // The click that opens the dialog doesn't return until the dialog closes, so the typing is
        // arranged beforehand and runs while the dialog is open. The title is copied out because
        // the dialog may be gone when the test checks it.
        Telas::quandoAbrir([] { return modal("FormDescAcres"); }, [&titulo, valor, modo](QWidget *w) {
            titulo = w->windowTitle();
            // Keys go to the field with the focus, as they would for a user, or to the dialog
            // itself when no field has it.
            QWidget *alvo = w->focusWidget() ? w->focusWidget() : w;
            QTest::keyClicks(alvo, S(valor));
            QTest::keyClick(alvo, modo);
            QTest::keyClick(alvo, Qt::Key_Return);
        });
    };
    // A percentage reaches both items: 3 x 5,50 plus 2 x 11,00 makes 38,50.
    noDialogo("10", Qt::Key_P);
    QTest::mouseClick(achar<QPushButton>(tela, "btnAcrescimo"), Qt::LeftButton);
    EXPECT_EQ(titulo, S("Aplicando Acréscimo..."));
    EXPECT_EQ(item(itemArroz, "VALOR"), M("5.5")); // 10 % on 5,00, not on the catalogue's 6,00
    EXPECT_EQ(item(itemFeijao, "VALOR"), M("11"));
    EXPECT_EQ(achar<QLabel>(tela, "LabelTotalVendas")->text(), S("R$ 38,50"));

    // a discount above the selected line takes the line to zero, never below
    noDialogo("100", Qt::Key_T);
    // A total amount touches the selected line only. The rice is worth 3 x 5,50 = 16,50, so 100 is
    // cut to 16,50 and the sale keeps the 22,00 of the beans.
    QTest::mouseClick(achar<QPushButton>(tela, "btnDesconto"), Qt::LeftButton);
    EXPECT_EQ(titulo, S("Aplicando Desconto..."));
    EXPECT_EQ(item(itemArroz, "DESCONTO"), M("16.5"));
    EXPECT_EQ(item(itemArroz, "TOTAL"), Currency());
    EXPECT_EQ(item(itemFeijao, "DESCONTO"), Currency());
    EXPECT_EQ(achar<QLabel>(tela, "LabelTotalVendas")->text(), S("R$ 22,00"));
    // The screen must be usable again once the dialog has closed, and no message may have been
    // shown on the way.
    EXPECT_TRUE(tela.isEnabled());
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
}

TEST_F(VendasItensTest, ScreenRefusesBadQuantitiesBeforeThePicker)
{
    int aberturas = 0;
    // Stands in for the product picker and counts its openings, so the test can prove that a
    // refused quantity never gets as far as the picker. The values it returns are the choice the
    // screen acts on.
    TRegistroFormularios::registraComRetorno(S("TFormProdutos"), [&](QWidget *, const QVariantMap &p) {
        EXPECT_TRUE(p.value(S("Busca")).toBool());
        ++aberturas;
        return QVariantMap{{S("ID_Produto"), arroz}, {S("Descr"), S("ARROZ 5KG")}, {S("Valor"), S("5.0000")}};
    });
    TFormVendasItens tela;
    tela.ID_Venda = venda;
    tela.IDCliente = 1;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_EQ(achar<QLabel>(tela, "LabelQTDItens")->text(), S("QTD Itens: 2"));
    EXPECT_EQ(achar<QLabel>(tela, "LabelTotalVendas")->text(), S("R$ 35,00"));
    auto *qtd = achar<QLineEdit>(tela, "EditQTD");
    auto *acrescentar = achar<QPushButton>(tela, "btnAcrescentarItem");
    struct Caso {
        const char *texto, *aviso;
    } casos[] = {{"abc", "Valor inválido em \"QTD\""}, {"0", "QTD inválido!"}, {"-2", "QTD inválido!"},
                 {"7000,0001", "Por motivo de segurança"}};
    for (const Caso &c : casos) {
        qtd->setText(S(c.texto));
        // The largest quantity raises two warnings, first the one for more than 500 and then the
        // refusal, so both are queued in that order.
        if (QString(c.texto).startsWith(u'7'))
            roteiro.espera(Tipo::Aviso, S("Quantidade acima de 500"));
        roteiro.espera(Tipo::Aviso, S(c.aviso));
        QTest::mouseClick(acrescentar, Qt::LeftButton);
        // A refused quantity is replaced by 1, so the wrong text can't be submitted again by a
        // second click.
        EXPECT_EQ(qtd->text(), S("1")) << c.texto;
    }
    EXPECT_EQ(aberturas, 0);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDA_ITENS")), 2);

    // 500 itself is still allowed without the warning and needs only the confirmation. The stock
    // may go negative: 17 - 500 = -483, and the sale grows by 500 x 5,00 to 2.535,00.
    qtd->setText(S("500"));
    roteiro.espera(Tipo::Confirmacao, S("Deseja inserir 500,0000 quantidades do produto ARROZ 5KG a esta venda?"));
    QTest::mouseClick(acrescentar, Qt::LeftButton);
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(estoque(arroz), M("-483"));
    EXPECT_EQ(achar<QLabel>(tela, "LabelQTDItens")->text(), S("QTD Itens: 3"));
    EXPECT_EQ(achar<QLabel>(tela, "LabelTotalVendas")->text(), S("R$ 2.535,00"));

    // returning from the screen: the selected item is the new one
    qtd->setText(S("0"));
    roteiro.espera(Tipo::Aviso, S("QTD inválido!"));
    QTest::mouseClick(achar<QPushButton>(tela, "btnDevolverItem"), Qt::LeftButton);
    qtd->setText(S("100"));
    roteiro.espera(Tipo::Confirmacao, S("Deseja devolver 100,0000 quantidades do produto ARROZ 5KG ao estoque?"));
    // The return comes off the new line of 500, leaving 400, and not off the older line of the
    // same product, which holds only 3.
    QTest::mouseClick(achar<QPushButton>(tela, "btnDevolverItem"), Qt::LeftButton);
    EXPECT_EQ(estoque(arroz), M("-383"));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDA_ITENS WHERE QTD = 400")), 1);
}

TEST_F(VendasItensTest, ScreenPercentageDiscountOnEveryItemReplacesTheOldOne)
{
    executa(S("UPDATE VENDA_ITENS SET DESCONTO = 10 WHERE ID = :ID"), {{S("ID"), itemFeijao}});
    // The handler below captures this map by reference, so changing it later changes the next
    // answer without registering the form again.
    QVariantMap resposta{{S("Aplica"), true}, {S("Forma"), int(TVenda::AjustePorcentagem)}, {S("Valor"), S("10")}};
    QString operacao;
    TRegistroFormularios::registraComRetorno(S("TFormDescAcres"), [&](QWidget *, const QVariantMap &p) {
        operacao = p.value(S("Operacao")).toString();
        return resposta;
    });
    TFormVendasItens tela;
    tela.ID_Venda = venda;
    tela.IDCliente = 1;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    QTest::mouseClick(achar<QPushButton>(tela, "btnDesconto"), Qt::LeftButton);
    EXPECT_EQ(operacao, S("toDesconto"));
    EXPECT_EQ(item(itemFeijao, "DESCONTO"), M("2"));  // 10% of 10 x 2, not of the 10 left
    EXPECT_EQ(item(itemArroz, "DESCONTO"), M("1.5")); // 10% of 5 x 3
    // The sale's 35,00 gross less 2,00 and 1,50; the former discount of 10 no longer counts.
    EXPECT_EQ(achar<QLabel>(tela, "LabelTotalVendas")->text(), S("R$ 31,50"));
    EXPECT_EQ(texto(S("SELECT VAL_ANTIGO || '|' || VAL_NOVO FROM RELATORIO_ALTERACOES WHERE CAMPO = 'DESCONTO' AND "
                      "IDENTIFICACAO STARTING WITH 'Operação de Desconto, Item FEIJAO'")),
              S("10.00|2.00"));

    // a total surcharge goes on the selected item only, from the price it was
    // sold at (the catalogue's is 7,00 by now)
    executa(S("UPDATE PRODUTOS SET VENDA = 7 WHERE ID = :ID"), {{S("ID"), arroz}});
    resposta = {{S("Aplica"), true}, {S("Forma"), int(TVenda::AjusteTotal)}, {S("Valor"), S("10")}};
    auto *grade = achar<QTableView>(tela, "DBGridDados");
    grade->selectRow(0); // the rice
    QTest::mouseClick(achar<QPushButton>(tela, "btnAcrescimo"), Qt::LeftButton);
    EXPECT_EQ(operacao, S("toAcrescimo"));
    // 10 spread over 3 units adds 3.33 to the 5 of the sale; starting from the catalogue's 7 would
    // give 10.33.
    EXPECT_EQ(item(itemArroz, "VALOR"), M("8.33"));
    EXPECT_EQ(item(itemFeijao, "VALOR"), M("10"));
    // clearing has no former price to go back to: the price stays, nothing is written
    const int auditadas = conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES"));
    resposta = {{S("Aplica"), true}, {S("Forma"), int(TVenda::AjusteLimpar)}, {S("Valor"), S("0")}};
    QTest::mouseClick(achar<QPushButton>(tela, "btnAcrescimo"), Qt::LeftButton);
    EXPECT_EQ(item(itemArroz, "VALOR"), M("8.33"));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES")), auditadas);
    // The answer of a dialog closed without applying: the price stays and the screen is enabled
    // again.
    resposta[S("Aplica")] = false;
    QTest::mouseClick(achar<QPushButton>(tela, "btnAcrescimo"), Qt::LeftButton);
    EXPECT_EQ(item(itemArroz, "VALOR"), M("8.33"));
    EXPECT_TRUE(tela.isEnabled());
}

} // namespace
