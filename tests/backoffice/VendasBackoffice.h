/*
 * Builds stored data by two routes: produto() inserts catalogue rows with plain SQL, while
 * vendaConsignada() fills a dataset and hands it to TVenda, so that a sale takes its quantities
 * from the stock. A derived fixture runs this SetUp first, checks HasFatalFailure() and only then
 * adds its own products and sales, keeping the returned ids. estoque() queries the database on
 * every call, so a test sees what TVenda or a screen has really stored.
 */
#pragma once

#include "BancoBackoffice.h"

#include <tuple>

// Products and consigned sales (no payments) of client 1 in an open opening of
// terminal 1, for the screens and reports over stored sales.
class VendasBackofficeTest : public BancoBackofficeTest
{
protected:
    void SetUp() override
    {
        BancoBackofficeTest::SetUp();
        if (HasFatalFailure())
            return;
        // The same NCM and CEST pair that produto() writes; MATCHING turns a repeat into an update
        // instead of a second row.
        executa(QStringLiteral("UPDATE OR INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('', '') MATCHING (NCM, CEST)"));
        executa(QStringLiteral("UPDATE OR INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('', '') MATCHING (NCM, CEST)"));
        abreCaixa();
    }
    void executa(const QString &sql, const TParametros &p = {}) { dm->Comando(sql, p); }
    // Price and stock travel as text with a dot and are cast to four decimals in the SQL, so no
    // binary floating point touches them.
    int produto(const QString &cprod, const QString &xprod, const char *estoque, const char *preco = "1")
    {
        return primeiro(QStringLiteral("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, CBARRA, XPROD, NCM, "
                                       "CEST, UCOM, VENDA, ESTOQUE, MINIMO, BALANCA, ATIVO) VALUES (1, 1, :CPROD, '', "
                                       ":XPROD, '', '', 'UN', CAST(:PRECO AS NUMERIC(15,4)), CAST(:ESTOQUE AS "
                                       "NUMERIC(15,4)), 0, FALSE, TRUE) RETURNING ID"),
                        {{QStringLiteral("CPROD"), cprod},
                         {QStringLiteral("XPROD"), xprod},
                         {QStringLiteral("ESTOQUE"), QString::fromLatin1(estoque)},
                         {QStringLiteral("PRECO"), QString::fromLatin1(preco)}})
            .asInteger();
    }
    // The items are (product, description, unit price, quantity); the sale's id.
    int vendaConsignada(const QList<std::tuple<int, QString, const char *, const char *>> &itens)
    {
        TMemDataset d;
        d.adicionaColuna(QStringLiteral("ID_PRODUTO"), Valor::Tipo::Inteiro);
        d.adicionaColuna(QStringLiteral("XPROD"), Valor::Tipo::Texto);
        for (const char *c : {"VALOR", "QTD", "DESCONTO"})
            d.adicionaColuna(QString::fromLatin1(c), Valor::Tipo::Moeda, 4);
        for (const auto &[p, x, v, q] : itens) {
            d.adiciona();
            d.setCampo(QStringLiteral("ID_PRODUTO"), p);
            d.setCampo(QStringLiteral("XPROD"), x);
            d.setCampo(QStringLiteral("VALOR"), Currency::parseC(QString::fromLatin1(v)));
            d.setCampo(QStringLiteral("QTD"), Currency::parseC(QString::fromLatin1(q)));
            d.setCampo(QStringLiteral("DESCONTO"), Currency());
        }
        TVenda v;
        v.setID_Cliente(1);
        // EXPECT, because a fatal assertion can't be used in a function that returns a value; the
        // test goes on after a failure.
        EXPECT_TRUE(v.InserirVendaSemPagamentos(d));
        return v.ID_Venda();
    }
    Currency estoque(int id)
    {
        return primeiro(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = :ID"), {{QStringLiteral("ID"), id}})
            .asCurrency();
    }
};
