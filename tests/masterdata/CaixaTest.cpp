/*
 * Checks how TProduto turns a typed or scanned code into an item line, and how it looks up prices
 * and ids, spots repeated barcodes and lowers stock. Each test writes its products with produto,
 * calls TProduto on a dataset in memory and reads the resulting lines back through linha. A
 * warning has to be scripted on roteiro before the call that shows it. Tests that refuse a code
 * also check that the number of lines did not change.
 */
#include "BancoCadastros.h"

#include "masterdata/libProdutos.h"

using Dialogos::Tipo;

namespace {

// Amounts are given as text with a decimal point, so a value like 0.5977 never passes through a
// double.
Currency M(const char *texto)
{
    return Currency::parseC(QString::fromLatin1(texto));
}

struct Linha {
    int id, idProduto;
    QString codigo;
    Currency qtd, valor, total;
};

// Moves the dataset to row i and leaves it there, so a later d.campo reads the same row. The
// braces fill Linha by position: the order here must follow the order of its fields.
Linha linha(TMemDataset &d, int i)
{
    d.setPosicao(i);
    return {d.campo(QStringLiteral("ID")).asInteger(), d.campo(QStringLiteral("ID_PRODUTO")).asInteger(),
            d.campo(QStringLiteral("CODIGO")).asString(), d.campo(QStringLiteral("QTD")).asCurrency(),
            d.campo(QStringLiteral("VALOR")).asCurrency(), d.campo(QStringLiteral("TOTAL")).asCurrency()};
}

// 13 digits, 2000200015480: a leading 2, the product code 0002, then digits that are read as the
// value 15.48.
const QString kBalanca = QStringLiteral("2") + QStringLiteral("0002") + QStringLiteral("00") + QStringLiteral("015")
                         + QStringLiteral("480");

} // namespace

TEST_F(BancoCadastros, CodigoDeBalancaViraQuantidadePeloPreco)
{
    const int id = produto(QStringLiteral("0002"), QStringLiteral("QUEIJO MUSSARELA KG"), QStringLiteral("25.90"), true);
    TProduto p;
    TMemDataset itens;
    ASSERT_TRUE(p.InsereItemCaixa(itens, QStringLiteral(" ") + kBalanca + QStringLiteral(" "), M("1")));
    ASSERT_EQ(itens.quantidade(), 1);
    Linha l = linha(itens, 0);
    EXPECT_EQ(l.id, 1);
    EXPECT_EQ(l.idProduto, id);
    EXPECT_EQ(l.codigo, QStringLiteral("0002"));
    // The barcode carries the price to pay, not the weight: 15.48 / 25.90 = 0.59768, kept as
    // 0.5977. The quantity argument of 1 plays no part, and the total stays at the 15.48 of the
    // label.
    EXPECT_EQ(l.qtd, M("0.5977"));
    EXPECT_EQ(l.valor, M("25.90"));
    EXPECT_EQ(l.total, M("15.48"));
    // Reads row 0, where linha left the dataset.
    EXPECT_EQ(itens.campo(QStringLiteral("DESCONTO")).asCurrency(), Currency());

    // the same code twice: two lines, never merged
    ASSERT_TRUE(p.InsereItemCaixa(itens, kBalanca, M("1")));
    EXPECT_EQ(linha(itens, 1).id, 2);

    // 12 and 14 characters are never scale barcodes
    EXPECT_TRUE(p.EhCodigoBalanca(kBalanca));
    EXPECT_FALSE(p.EhCodigoBalanca(kBalanca.left(12)));
    EXPECT_FALSE(p.EhCodigoBalanca(kBalanca + QStringLiteral("0")));
    // Still 13 characters with the same product code; only the leading digit differs, and that is
    // enough to refuse it.
    EXPECT_FALSE(p.EhCodigoBalanca(QStringLiteral("3") + kBalanca.mid(1)));

    // a garbled value is an error, never a silent quantity
    EXPECT_THROW(p.InsereItemCaixa(itens, QStringLiteral("20002000154X0"), M("1")), ErroBanco);
    EXPECT_EQ(itens.quantidade(), 2);
}

TEST_F(BancoCadastros, CodigoComDoisDeProdutoNaoPesadoEhCodigoComum)
{
    produto(QStringLiteral("0002"), QStringLiteral("PAO"), QStringLiteral("25.90"), false);
    TProduto p;
    TMemDataset itens;
    // Product 0002 exists but is not sold by weight, so the leading 2 means nothing and the whole
    // 13 digits are looked up as a plain code, which no product has yet.
    EXPECT_FALSE(p.EhCodigoBalanca(kBalanca));
    roteiro->espera(Tipo::Aviso, QStringLiteral("Produto não encontrado!"));
    EXPECT_FALSE(p.InsereItemCaixa(itens, kBalanca, M("1")));
    EXPECT_EQ(itens.quantidade(), 0);

    // an EAN-13 starting with 2 that is some product's barcode is found as such
    const int id = produto(QStringLiteral("900"), QStringLiteral("BISCOITO"), QStringLiteral("3.50"), false, kBalanca);
    // As a plain barcode the quantity argument counts again: 2 x 3.50 = 7.
    ASSERT_TRUE(p.InsereItemCaixa(itens, kBalanca, M("2")));
    EXPECT_EQ(linha(itens, 0).idProduto, id);
    EXPECT_EQ(linha(itens, 0).codigo, kBalanca);
    EXPECT_EQ(linha(itens, 0).total, M("7"));
}

TEST_F(BancoCadastros, ItensDoCaixaPorCodigoEBarrasComArredondamento)
{
    const int id = produto(QStringLiteral("55"), QStringLiteral("BALA"), QStringLiteral("0.333"), false,
                           QStringLiteral("7891000100103"));
    const int pesado = produto(QStringLiteral("0003"), QStringLiteral("BRINDE KG"), QStringLiteral("0"), true);
    TProduto p;
    TMemDataset itens;
    ASSERT_TRUE(p.InsereItemCaixa(itens, QStringLiteral("55"), M("3")));
    EXPECT_EQ(linha(itens, 0).total, M("1.00")) << "0.999 rounds to 1.00";
    ASSERT_TRUE(p.InsereItemCaixa(itens, QStringLiteral("7891000100103"), M("1")));
    EXPECT_EQ(linha(itens, 1).idProduto, id);
    // a scale product priced 0: quantity 0, total 0
    ASSERT_TRUE(p.InsereItemCaixa(itens, QStringLiteral("2000300001000"), M("1")));
    EXPECT_EQ(linha(itens, 2).idProduto, pesado);
    EXPECT_EQ(linha(itens, 2).qtd, Currency());
    EXPECT_EQ(linha(itens, 2).total, Currency());
    EXPECT_FALSE(p.InsereItemCaixa(itens, QStringLiteral("   "), M("1"))) << "blank code: nothing, no message";

    // 99999999 x 1000 is too large a total: the item is refused with this warning and the three
    // earlier lines stay as they were.
    roteiro->espera(Tipo::Aviso, QStringLiteral("Valor inválido!"));
    executa(QStringLiteral("UPDATE PRODUTOS SET VENDA = 99999999 WHERE CPROD = '55'"));
    EXPECT_FALSE(p.InsereItemCaixa(itens, QStringLiteral("55"), M("1000")));
    EXPECT_EQ(itens.quantidade(), 3);

    EXPECT_EQ(p.PrecoPorCodigo(QStringLiteral("7891000100103")), M("99999999"));
    EXPECT_EQ(p.PrecoPorID(pesado), Currency());
    // The spaces around the code are ignored, as they are in InsereItemCaixa.
    EXPECT_EQ(p.IDPorCodigo(QStringLiteral(" 55 ")), id);
    EXPECT_EQ(p.IDPorCodigo(QStringLiteral("7891000100103")), 0) << "IDPorCodigo reads CPROD only";
}

TEST_F(BancoCadastros, CodigoBarrasRepetidoContaSoCBARRA)
{
    produto(QStringLiteral("A1"), QStringLiteral("X"), QStringLiteral("1"), false, QStringLiteral("789"));
    TProduto p;
    EXPECT_FALSE(p.CodigoBarrasRepetido(QStringLiteral("   ")));
    // One product holding the barcode is not a repetition; it takes a second one with the same
    // CBARRA, added further down.
    EXPECT_FALSE(p.CodigoBarrasRepetido(QStringLiteral("789")));
    produto(QStringLiteral("789"), QStringLiteral("Y"), QStringLiteral("1")); // same text as a code, not a barcode
    EXPECT_FALSE(p.CodigoBarrasRepetido(QStringLiteral("789")));
    produto(QStringLiteral("A2"), QStringLiteral("Z"), QStringLiteral("1"), false, QStringLiteral("789"));
    EXPECT_TRUE(p.CodigoBarrasRepetido(QStringLiteral("789")));
}

TEST_F(BancoCadastros, BaixaEstoqueFicaNaTransacaoDeQuemChama)
{
    const int id = produto(QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("1"), false, QString(),
                           QStringLiteral("3"));
    TProduto p;
    // Stock 3 minus 5 falls below zero, and the call reports that with true instead of refusing
    // the decrement.
    EXPECT_TRUE(p.BaixaEstoque(id, M("5")));
    // The rollback has to come before valor, which commits by itself and could otherwise save the
    // decrement.
    dm->Transacao().rollback();
    EXPECT_EQ(valor(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = :ID"), {{QStringLiteral("ID"), id}}).asCurrency(),
              M("3"))
        << "nothing is committed by the decrement itself";

    {
        // Both decrements share one transaction: 3 - 1 = 2 gives false, then 2 - 4 = -2 gives
        // true, and the commit keeps the two together.
        TGuardaTransacao guarda(dm->Transacao());
        EXPECT_FALSE(p.BaixaEstoque(id, M("1")));
        EXPECT_TRUE(p.BaixaEstoque(id, M("4")));
        guarda.commit();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = :ID"), {{QStringLiteral("ID"), id}}).asCurrency(),
              M("-2"));
}

TEST_F(BancoCadastros, PizzaUsaOCodigoConfiguradoECortaADescricao)
{
    executa(QStringLiteral("INSERT INTO CONFIG (CAMPO, VALOR) VALUES ('CPROD_PIZZA', '777')"));
    TProduto p;
    TMemDataset itens;
    const QString longa(130, QLatin1Char('P'));
    ASSERT_TRUE(p.InsereItemPizza(itens, longa, M("42.5")));
    EXPECT_EQ(linha(itens, 0).idProduto, 0) << "no product has the configured code";
    EXPECT_EQ(linha(itens, 0).codigo, QStringLiteral("777"));
    // 130 characters go in and 120 are kept. The row read is the one the linha calls above
    // selected.
    EXPECT_EQ(itens.campo(QStringLiteral("XPROD")).asString().size(), 120);
    EXPECT_EQ(linha(itens, 0).total, M("42.5"));
    EXPECT_EQ(TProduto::SomaCampo(itens, QStringLiteral("TOTAL")), M("42.5"));
}

// A code longer than a code column is no product's code in it: a scan gone wrong
// is "Produto não encontrado!", never a database error. Codes up to the width
// of CPROD (60) still find their product by CPROD.
TEST_F(BancoCadastros, CodigoMaiorQueAsColunasNaoEhDeNenhumProduto)
{
    // 45 characters fit CPROD, so the product is found by its code, though no barcode matches.
    const QString longo = QString(45, u'A');
    const int id = produto(longo, QStringLiteral("CAIXA GRANDE"), QStringLiteral("2"), false);
    TProduto p;
    TMemDataset itens;
    ASSERT_TRUE(p.InsereItemCaixa(itens, longo, M("1")));
    EXPECT_EQ(linha(itens, 0).idProduto, id);
    EXPECT_FALSE(p.CodigoBarrasRepetido(longo));
    EXPECT_EQ(p.PrecoPorCodigo(longo), M("2"));
    EXPECT_EQ(p.IDPorCodigo(longo), id);
    // 31 characters still fit CPROD, 61 is one more than it holds, and 300 is far past it.
    for (const QString &codigo : {QString(31, u'7'), QString(61, u'A'), QString(300, u'7')}) {
        SCOPED_TRACE(codigo.size());
        EXPECT_FALSE(p.CodigoBarrasRepetido(codigo));
        roteiro->espera(Tipo::Aviso, QStringLiteral("Produto não encontrado!"));
        EXPECT_FALSE(p.InsereItemCaixa(itens, codigo, M("1")));
        // Checked on every pass, so a warning missing for one length is reported under that length
        // and not at the end of the test.
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(p.PrecoPorCodigo(codigo), Currency());
        EXPECT_EQ(p.IDPorCodigo(codigo), 0);
    }
    EXPECT_EQ(itens.quantidade(), 1);
}
