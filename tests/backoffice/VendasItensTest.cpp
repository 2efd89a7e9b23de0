#include "backoffice/UnitVendasItens.h"

#include "VendasBackoffice.h"
#include "app/RegistroFormularios.h"
#include "platform/sql/ErroBanco.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using Dialogos::Tipo;

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }
Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

TEST(VendasItensCalculo, SurchargeStartsFromTheRegisteredPriceAndDiscountFromTheWholeLine)
{
    using V = TVenda;
    struct Caso {
        const char *nome;
        bool acrescimo;
        V::FormaAjuste forma;
        const char *valor, *base, *qtd, *esperado;
    } casos[] = {
        // surcharge: base = the product's registered price
        {"total spread over the quantity", true, V::AjusteTotal, "10", "5", "3", "8.33"},
        {"per unit", true, V::AjusteUnitario, "1.5", "5", "3", "6.5"},
        {"percentage", true, V::AjustePorcentagem, "10", "5.57", "3", "6.13"},
        {"cleared", true, V::AjusteLimpar, "10", "5", "3", "5"},
        {"zero clears", true, V::AjusteTotal, "0", "5", "3", "5"},
        // discount: base = the item's unit price
        {"discount total", false, V::AjusteTotal, "7.456", "10", "10", "7.46"},
        {"discount per unit", false, V::AjusteUnitario, "0.5", "10", "3", "1.5"},
        {"percentage of price x quantity", false, V::AjustePorcentagem, "10", "10", "10", "10"},
        {"percentage rounded", false, V::AjustePorcentagem, "15", "3.33", "1", "0.5"},
        {"discount cleared", false, V::AjusteLimpar, "10", "10", "10", "0"},
        {"zero discount clears", false, V::AjustePorcentagem, "0", "10", "10", "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const Currency r = c.acrescimo ? V::ValorComAcrescimo(c.forma, M(c.valor), M(c.base), M(c.qtd))
                                       : V::NovoDesconto(c.forma, M(c.valor), M(c.base), M(c.qtd));
        EXPECT_EQ(r, M(c.esperado)) << r.toPlain(4).toStdString();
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
        arroz = produto(S("10"), S("ARROZ 5KG"), "20", "5");
        feijao = produto(S("11"), S("FEIJAO 1KG"), "8.5", "10");
        venda = vendaConsignada({{arroz, S("ARROZ 5KG"), "5", "3"}, {feijao, S("FEIJAO 1KG"), "10", "2"}});
        itemArroz = primeiro(S("SELECT ID FROM VENDA_ITENS WHERE ID_PRODUTO = :P"), {{S("P"), arroz}}).asInteger();
        itemFeijao = primeiro(S("SELECT ID FROM VENDA_ITENS WHERE ID_PRODUTO = :P"), {{S("P"), feijao}}).asInteger();
    }
    void TearDown() override
    {
        TRegistroFormularios::limpa();
        VendasBackofficeTest::TearDown();
    }
    Currency item(int id, const char *campo)
    {
        return primeiro(S("SELECT %1 FROM VENDA_ITENS WHERE ID = :ID").arg(S(campo)), {{S("ID"), id}}).asCurrency();
    }
    template <class W>
    W *achar(QWidget &tela, const char *nome)
    {
        W *w = tela.findChild<W *>(S(nome));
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
    EXPECT_TRUE(v.DevolverItem(venda, itemArroz, arroz, S("ARROZ 5KG"), M("1")));
    EXPECT_EQ(estoque(arroz), M("16"));
    EXPECT_EQ(item(itemArroz, "QTD"), M("2"));
    EXPECT_EQ(texto(S("SELECT IDENTIFICACAO || '|' || VAL_ANTIGO || '|' || VAL_NOVO FROM RELATORIO_ALTERACOES "
                      "WHERE TABELA = 'PRODUTOS' AND IDENTIFICACAO STARTING WITH 'Devol'")),
              S("Devolução do Item ARROZ 5KG da venda ") + QString::number(venda) + S("|15.0000|16.0000"));

    struct Caso {
        const char *qtd, *aviso;
    } recusas[] = {{"2.0001", "Não se pode devolver mais doque a quantidade atual do item da venda!"},
                   {"0", "QTD inválido!"},
                   {"-1", "QTD inválido!"}};
    for (const Caso &c : recusas) {
        roteiro.espera(Tipo::Aviso, S(c.aviso));
        EXPECT_FALSE(v.DevolverItem(venda, itemArroz, arroz, S("ARROZ 5KG"), M(c.qtd))) << c.qtd;
    }
    EXPECT_EQ(estoque(arroz), M("16"));

    // the whole of one of two items deletes its row; then the last one is kept
    EXPECT_TRUE(v.DevolverItem(venda, itemArroz, arroz, S("ARROZ 5KG"), M("2")));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDA_ITENS WHERE ID = :ID"), {{S("ID"), itemArroz}}), 0);
    EXPECT_EQ(estoque(arroz), M("18"));
    roteiro.espera(Tipo::Aviso, S("Não se pode deixar a venda sem itens!"));
    EXPECT_FALSE(v.DevolverItem(venda, itemFeijao, feijao, S("FEIJAO 1KG"), M("2")));
    EXPECT_TRUE(v.DevolverItem(venda, itemFeijao, feijao, S("FEIJAO 1KG"), M("1.5")));
    EXPECT_EQ(item(itemFeijao, "QTD"), M("0.5"));
    EXPECT_EQ(estoque(feijao), M("8"));
}

TEST_F(VendasItensTest, ScreenRefusesBadQuantitiesBeforeThePicker)
{
    int aberturas = 0;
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
    } casos[] = {{"abc", "QTD inválido!"}, {"0", "QTD inválido!"}, {"-2", "QTD inválido!"},
                 {"7000,0001", "Por motivo de segurança"}};
    for (const Caso &c : casos) {
        qtd->setText(S(c.texto));
        if (QString(c.texto).startsWith(u'7'))
            roteiro.espera(Tipo::Aviso, S("Quantidade acima de 500"));
        roteiro.espera(Tipo::Aviso, S(c.aviso));
        QTest::mouseClick(acrescentar, Qt::LeftButton);
        EXPECT_EQ(qtd->text(), S("1")) << c.texto;
    }
    EXPECT_EQ(aberturas, 0);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDA_ITENS")), 2);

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
    QTest::mouseClick(achar<QPushButton>(tela, "btnDevolverItem"), Qt::LeftButton);
    EXPECT_EQ(estoque(arroz), M("-383"));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDA_ITENS WHERE QTD = 400")), 1);
}

TEST_F(VendasItensTest, ScreenPercentageDiscountOnEveryItemReplacesTheOldOne)
{
    executa(S("UPDATE VENDA_ITENS SET DESCONTO = 10 WHERE ID = :ID"), {{S("ID"), itemFeijao}});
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
    EXPECT_EQ(achar<QLabel>(tela, "LabelTotalVendas")->text(), S("R$ 31,50"));
    EXPECT_EQ(texto(S("SELECT VAL_ANTIGO || '|' || VAL_NOVO FROM RELATORIO_ALTERACOES WHERE CAMPO = 'DESCONTO' AND "
                      "IDENTIFICACAO STARTING WITH 'Operação de Desconto, Item FEIJAO'")),
              S("10.00|2.00"));

    // a total surcharge goes on the selected item only and twice gives the same price
    resposta = {{S("Aplica"), true}, {S("Forma"), int(TVenda::AjusteTotal)}, {S("Valor"), S("10")}};
    auto *grade = achar<QTableView>(tela, "DBGridDados");
    for (int vez = 0; vez < 2; ++vez) {
        grade->selectRow(0); // the rice
        QTest::mouseClick(achar<QPushButton>(tela, "btnAcrescimo"), Qt::LeftButton);
        EXPECT_EQ(operacao, S("toAcrescimo"));
        EXPECT_EQ(item(itemArroz, "VALOR"), M("8.33"));
        EXPECT_EQ(item(itemFeijao, "VALOR"), M("10"));
    }
    resposta[S("Aplica")] = false;
    QTest::mouseClick(achar<QPushButton>(tela, "btnAcrescimo"), Qt::LeftButton);
    EXPECT_EQ(item(itemArroz, "VALOR"), M("8.33"));
    EXPECT_TRUE(tela.isEnabled());
}

} // namespace
