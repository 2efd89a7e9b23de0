/*
 * Tests how invoice items are split into units, booked into stock, reversed and listed. Each test
 * starts from two products and one invoice not yet imported, and adds the items or invoices it
 * needs. The item list is loaded into a dataset, which is then handed to the booking or the
 * reversal. Outcomes are mostly read back with SQL from the tables, along with the audit entries.
 */
#include "BancoCadastros.h"
#include "testutil/Excecao.h"

#include "masterdata/libProdutos.h"

using Dialogos::Tipo;

namespace {

Currency M(const char *texto)
{
    return Currency::parseC(QString::fromLatin1(texto));
}

} // namespace

class XMLEntrada : public BancoCadastros
{
protected:
    void SetUp() override
    {
        BancoCadastros::SetUp();
        produto(QStringLiteral("10"), QStringLiteral("REFRIGERANTE"), QStringLiteral("8"), false, QString(),
                QStringLiteral("5"));
        // Runs before product 20 is inserted, so the cost of 3 reaches product 10 alone; product
        // 20 starts at 0, as the audit lines of the booking test show.
        executa(QStringLiteral("UPDATE PRODUTOS SET CUSTO = 3"));
        produto(QStringLiteral("20"), QStringLiteral("AGUA"), QStringLiteral("2"), false, QString(), QStringLiteral("1"));
        nota = int(valor(QStringLiteral("INSERT INTO XML_ENTRADA (ID_FORNECEDOR, DATA, NNF, CNPJ_EMIT, RAZAO_EMIT, "
                                        "IMPORTADO) VALUES (1, '2026-12-01', 77, '11222333000181', 'BEBIDAS SUL', FALSE) "
                                        "RETURNING ID"))
                       .asInteger());
    }

    // Writes quantity and cost into both the current and the _ORIG columns, the state of an item
    // not yet split. A null cprodInt leaves it linked to no product.
    int item(const QString &cprodInt, const char *qtd, const char *custo)
    {
        return int(valor(QStringLiteral("INSERT INTO XML_ENT_ITENS (ID_XML_ENTRADA, CPROD_EXT, CPROD_INT, XPROD, QTD, "
                                        "CUSTO, QTD_ORIG, CUSTO_ORIG, FRACIONADO) VALUES (:N, 'EXT', :C, 'ITEM', "
                                        ":Q, :V, :Q, :V, FALSE) RETURNING ID"),
                         {{QStringLiteral("N"), nota},
                          {QStringLiteral("C"), cprodInt},
                          {QStringLiteral("Q"), M(qtd)},
                          {QStringLiteral("V"), M(custo)}})
                       .asInteger());
    }

    Currency estoque(const char *cprod)
    {
        return valor(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE CPROD = :C"),
                     {{QStringLiteral("C"), QString::fromLatin1(cprod)}})
            .asCurrency();
    }
    Currency custo(const char *cprod)
    {
        return valor(QStringLiteral("SELECT CUSTO FROM PRODUTOS WHERE CPROD = :C"),
                     {{QStringLiteral("C"), QString::fromLatin1(cprod)}})
            .asCurrency();
    }
    bool importado() { return valor(QStringLiteral("SELECT IMPORTADO FROM XML_ENTRADA WHERE ID = :ID"), {{QStringLiteral("ID"), nota}}).asBoolean(); }

    int nota = 0;
};

TEST_F(XMLEntrada, FracionamentoParteDosValoresDaNota)
{
    const int id = item(QString(), "2", "60");
    TProduto p;
    // Loads the list again on each call, so the pair shows what is stored now. Reading one record
    // is enough because the invoice has a single item here.
    const auto qtdCusto = [&] {
        TMemDataset d;
        p.ListaItensXMLEntrada(d, nota);
        return std::pair{d.campo(QStringLiteral("QTD")).asCurrency(), d.campo(QStringLiteral("CUSTO")).asCurrency()};
    };
    // A pack of 12 turns 2 at 60 into 24 at 5: the quantity is multiplied by the factor and the
    // cost divided by it.
    p.FracionaItemXML(id, M("12"));
    EXPECT_EQ(qtdCusto(), (std::pair{M("24"), M("5")}));
    EXPECT_TRUE(valor(QStringLiteral("SELECT FRACIONADO FROM XML_ENT_ITENS")).asBoolean());
    // Worked out from the original 2 and 60. Starting from the previous 24 and 5 would give 144
    // and 0.83.
    p.FracionaItemXML(id, M("6"));
    EXPECT_EQ(qtdCusto(), (std::pair{M("12"), M("10")})) << "never compounds";
    // 60 / 7 is stored as 8.57, so 14 x 8.57 makes 119.98 and not the 120 of the original line.
    p.FracionaItemXML(id, M("7"));
    EXPECT_EQ(qtdCusto(), (std::pair{M("14"), M("8.57")})) << "cost to 2 places";
    p.DesfazFracionamentoXML(id);
    EXPECT_EQ(qtdCusto(), (std::pair{M("2"), M("60")}));
    EXPECT_FALSE(valor(QStringLiteral("SELECT FRACIONADO FROM XML_ENT_ITENS")).asBoolean());
    // a pack of 0 or fewer units is refused and changes nothing
    for (const char *fator : {"0", "-6", "-0.5"}) {
        EXPECT_THROW(p.FracionaItemXML(id, M(fator)), ErroLocalizado) << fator;
        EXPECT_EQ(qtdCusto(), (std::pair{M("2"), M("60")})) << fator;
        EXPECT_FALSE(valor(QStringLiteral("SELECT FRACIONADO FROM XML_ENT_ITENS")).asBoolean());
    }
}

TEST_F(XMLEntrada, LancamentoSomaEstoqueTrocaCustoEAceitaUmaVezSo)
{
    item(QStringLiteral("10"), "2", "4");
    // IGNORADO in CPROD_INT marks an item the booking passes over: its 99 units reach no product
    // and leave no audit line, yet the list still counts it among the 4.
    item(QStringLiteral("IGNORADO"), "99", "1");
    item(QStringLiteral("10"), "3", "4.5");
    item(QStringLiteral("20"), "6", "0.8");
    TProduto p;
    TMemDataset itens;
    ASSERT_EQ(p.ListaItensXMLEntrada(itens, nota), 4);
    itens.primeiro();
    EXPECT_EQ(itens.campo(QStringLiteral("DESCR")).asString(), QStringLiteral("REFRIGERANTE"));

    // another terminal sells meanwhile: the booking adds to what is there now
    executa(QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = ESTOQUE - 1 WHERE CPROD = '10'"));
    ASSERT_TRUE(p.LancaEstoqueXML(itens, nota));
    EXPECT_EQ(estoque("10"), M("9")) << "5 - 1 sold + 2 + 3";
    EXPECT_EQ(custo("10"), M("4.5")) << "the last item's cost replaces it";
    EXPECT_EQ(estoque("20"), M("7"));
    EXPECT_TRUE(importado());
    // Two entries per booked item, stock then cost, in item order. The first starts at 4, not 5,
    // because the old stock is read at booking time, after the sale.
    EXPECT_EQ(auditoria(), (QStringList{QStringLiteral("PRODUTOS.ESTOQUE: 4,0000 -> 6,0000"),
                                        QStringLiteral("PRODUTOS.CUSTO: 3,0000 -> 4,0000"),
                                        QStringLiteral("PRODUTOS.ESTOQUE: 6,0000 -> 9,0000"),
                                        QStringLiteral("PRODUTOS.CUSTO: 4,0000 -> 4,5000"),
                                        QStringLiteral("PRODUTOS.ESTOQUE: 1,0000 -> 7,0000"),
                                        QStringLiteral("PRODUTOS.CUSTO: 0,0000 -> 0,8000")}));

    // a second booking tells so and changes nothing; nothing failed, so the
    // caller is told the invoice is booked
    roteiro->espera(Tipo::Aviso, QStringLiteral("Já importado!"));
    EXPECT_TRUE(p.LancaEstoqueXML(itens, nota));
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(estoque("10"), M("9")) << "a second booking changes nothing";
    EXPECT_EQ(auditoria().size(), 6);

    // the reversal takes the quantities out and keeps the costs
    ASSERT_TRUE(p.EstornaEstoqueXML(itens, nota));
    // 9 - 2 - 3 = 4 and 7 - 6 = 1. The sale stays counted, so product 10 does not return to its
    // initial 5.
    EXPECT_EQ(estoque("10"), M("4"));
    EXPECT_EQ(estoque("20"), M("1"));
    EXPECT_EQ(custo("10"), M("4.5"));
    EXPECT_FALSE(importado());
    EXPECT_EQ(auditoria().last(), QStringLiteral("PRODUTOS.ESTOQUE: 7,0000 -> 1,0000"));

    roteiro->espera(Tipo::Aviso, QStringLiteral("não foi lançada"));
    EXPECT_FALSE(p.EstornaEstoqueXML(itens, nota)) << "an unbooked invoice is not reversed";
    EXPECT_EQ(estoque("10"), M("4"));
    EXPECT_THROW(p.LancaEstoqueXML(itens, nota + 100), ErroBanco) << "no such invoice";
    EXPECT_EQ(estoque("10"), M("4"));
}

// Booking is all or nothing: the first item alone would take product 10 from 5 to 7, but the
// failure on the second must leave stock, cost, imported flag and audit entries untouched.
TEST_F(XMLEntrada, FalhaNoMeioDoLancamentoNaoLancaNada)
{
    item(QStringLiteral("10"), "2", "4");
    item(QStringLiteral("SUMIU"), "1", "1"); // linked to a product deleted since
    TProduto p;
    TMemDataset itens;
    p.ListaItensXMLEntrada(itens, nota);
    EXPECT_EXCECAO_INICIA(ErroBanco, p.LancaEstoqueXML(itens, nota), QStringLiteral("Erro ao pegar estoque e custo antigo!\r"));
    EXPECT_EQ(estoque("10"), M("5")) << "the first item is not booked";
    EXPECT_EQ(custo("10"), M("3"));
    EXPECT_FALSE(importado());
    EXPECT_TRUE(auditoria().isEmpty());

    // an item neither linked nor ignored stops it too
    p.VinculaItemXML(int(valor(QStringLiteral("SELECT MAX(ID) FROM XML_ENT_ITENS")).asInteger()), QString());
    p.ListaItensXMLEntrada(itens, nota);
    EXPECT_THROW(p.LancaEstoqueXML(itens, nota), ErroBanco);
    EXPECT_EQ(estoque("10"), M("5"));

    // once ignored, the booking goes through
    p.IgnoraItemXML(int(valor(QStringLiteral("SELECT MAX(ID) FROM XML_ENT_ITENS")).asInteger()));
    p.ListaItensXMLEntrada(itens, nota);
    EXPECT_TRUE(p.LancaEstoqueXML(itens, nota));
    EXPECT_EQ(estoque("10"), M("7"));
}

TEST_F(XMLEntrada, ListaDeNotasPorEstadoECustoComMargem)
{
    // The range covers the dates of both invoices, so the count depends on the state and the
    // search text alone.
    const auto notas = [&](int estado, const QString &busca = QString()) {
        TMemDataset d;
        TProduto().ListaXMLEntrada(d, estado, QDate(2026, 1, 1), QDate(2026, 12, 31), busca);
        return d.quantidade();
    };
    executa(QStringLiteral("INSERT INTO XML_ENTRADA (DATA, RAZAO_EMIT, CNPJ_EMIT, IMPORTADO) "
                           "VALUES ('2026-06-01', 'OUTRA', '99888777000166', TRUE)"));
    EXPECT_EQ(notas(0), 1);
    EXPECT_EQ(notas(1), 1);
    EXPECT_EQ(notas(2), 2);
    // Finds BEBIDAS SUL despite the outer spaces and the lower case; the digits in the next check
    // match part of a CNPJ.
    EXPECT_EQ(notas(2, QStringLiteral(" sul ")), 1);
    EXPECT_EQ(notas(2, QStringLiteral("9988")), 1);

    // The sale price is the cost plus the margin in percent: 10 + 30% = 13.
    TProduto().AtualizaCustoVenda(QStringLiteral("10"), M("10"), M("30"));
    EXPECT_EQ(custo("10"), M("10"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VENDA FROM PRODUTOS WHERE CPROD = '10'")).asCurrency(), M("13"));
    EXPECT_EQ(auditoria(), (QStringList{QStringLiteral("PRODUTOS.CUSTO: 3,0000 -> 10,0000"),
                                        QStringLiteral("PRODUTOS.VENDA: 8,0000 -> 13,0000")}));
}
