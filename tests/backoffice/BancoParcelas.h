/*
 * Prepares a product and a client and gives tests short helpers to sell on credit and to inspect
 * the installments. SetUp inserts both records and keeps their ids, which venda puts into the
 * datasets handed to TVenda. From the sale id it returns, parcela finds an installment, lista
 * fills and ticks the list, and restante reads what is still owed. Nothing here opens the
 * register; a test that needs it calls abreCaixa first.
 */
#pragma once

#include "BancoBackoffice.h"
#include "platform/sql/MemDataset.h"
#include "pos/libVendas.h"

// A registered client's sale of `total` on credit, owed as installments of the
// given values due a month apart from `vencimento`.
class BancoParcelasTest : public BancoBackofficeTest
{
protected:
    static QString S(const char *t) { return QString::fromUtf8(t); }
    // Amounts are written with a decimal point, as in "0.02", whatever the locale.
    static Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

    void SetUp() override
    {
        BancoBackofficeTest::SetUp();
        // A fatal assertion leaves only the function it is in, so a failed base SetUp would
        // otherwise run on into these inserts.
        if (HasFatalFailure())
            return;
        config->setID_Vendedor(1);
        // MATCHING updates a row that already has this NCM and CEST pair instead of adding a
        // second one; the product below uses the same pair.
        primeiro(S("UPDATE OR INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('', '') MATCHING (NCM, CEST) RETURNING NCM"));
        primeiro(S("UPDATE OR INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('', '') MATCHING (NCM, CEST) RETURNING NCM"));
        produto = primeiro(S("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, CBARRA, XPROD, NCM, CEST, UCOM, VENDA, "
                          "ESTOQUE, MINIMO, BALANCA, ATIVO) VALUES (1, 1, '10', '', 'ARROZ', '', '', 'UN', 1, 1000, 0, "
                          "FALSE, TRUE) RETURNING ID"))
                      .asInteger();
        cliente = primeiro(S("INSERT INTO CLIENTES (INDIEDEST, RAZAO, FANTASIA, UF, LIMITE, ATIVO) VALUES (9, "
                               "'JOAO', '', 'PR', 0, TRUE) RETURNING ID"))
                      .asInteger();
    }
    // With `carne` the booklet goes to the booklet printer.
    int venda(const char *total, const QList<const char *> &valores, const QDate &vencimento, bool carne = false)
    {
        // One item with quantity 1, no discount and the total as its price, so the sale is worth
        // exactly `total` whatever the product's own price is.
        TMemDataset itens;
        itens.adicionaColuna(S("ID_PRODUTO"), Valor::Tipo::Inteiro);
        itens.adicionaColuna(S("XPROD"), Valor::Tipo::Texto);
        for (const char *c : {"VALOR", "QTD", "DESCONTO"})
            itens.adicionaColuna(S(c), Valor::Tipo::Moeda, 4);
        itens.adiciona();
        itens.setCampo(S("ID_PRODUTO"), produto);
        itens.setCampo(S("XPROD"), S("ARROZ"));
        itens.setCampo(S("VALOR"), M(total));
        itens.setCampo(S("QTD"), M("1"));
        itens.setCampo(S("DESCONTO"), M("0"));
        // Has its columns but no rows: nothing is paid at the sale, and tests add payments later
        // with InserirPagamento.
        TMemDataset pagamentos;
        pagamentos.adicionaColuna(S("ID_FORMA_PAGAMENTO"), Valor::Tipo::Inteiro);
        pagamentos.adicionaColuna(S("ID_BANDEIRA"), Valor::Tipo::Inteiro);
        pagamentos.adicionaColuna(S("VALOR"), Valor::Tipo::Moeda, 4);
        pagamentos.adicionaColuna(S("TROCO"), Valor::Tipo::Moeda, 4);
        pagamentos.adicionaColuna(S("IDENTIFICACAO"), Valor::Tipo::Texto);
        TMemDataset parcelas;
        parcelas.adicionaColuna(S("PARCELA"), Valor::Tipo::Texto);
        parcelas.adicionaColuna(S("VALOR"), Valor::Tipo::Moeda, 4);
        parcelas.adicionaColuna(S("VENCIMENTO"), Valor::Tipo::Data);
        // An empty `valores` adds no rows, which gives a sale without installments.
        for (int i = 0; i < valores.size(); ++i) {
            parcelas.adiciona();
            // Two digits on each side: the first of three values becomes "01/03".
            parcelas.setCampo(S("PARCELA"), S("%1/%2").arg(i + 1, 2, 10, QLatin1Char('0'))
                                                .arg(valores.size(), 2, 10, QLatin1Char('0')));
            parcelas.setCampo(S("VALOR"), M(valores[i]));
            // Counted from the first due date and not from the previous one, so a short month does
            // not shift later dates: 31 January gives 28 February, then 31 March.
            parcelas.setCampo(S("VENCIMENTO"), vencimento.addMonths(i));
        }
        TVenda v;
        // The client has to be set before InserirVenda, and the sale's id is read after it.
        v.setID_Cliente(cliente);
        EXPECT_TRUE(v.InserirVenda(itens, pagamentos, carne, parcelas));
        return v.ID_Venda();
    }
    // `n` counts from 1 in order of due date; both markers take it, so 2 gives ROWS 2 TO 2.
    int parcela(int idVenda, int n)
    {
        return conta(S("SELECT ID FROM PARCELAS WHERE ID_VENDA = :V ORDER BY VENCIMENTO ROWS %1 TO %1").arg(n),
                     {{S("V"), idVenda}});
    }
    // Lists with a fine of 2,00 and 2 % a month, as of `calculo`, and ticks the given rows.
    void lista(TVenda &v, TMemDataset &d, int idVenda, const QDate &calculo, const QList<int> &ticados)
    {
        v.ListarParcelas(d, idVenda, calculo, M("0.02"), M("2"), true, 0);
        // Positions in `ticados` count from 1 in the order listed, and i advances together with
        // the dataset.
        int i = 1;
        for (d.primeiro(); !d.eof(); d.proximo(), ++i)
            if (ticados.contains(i))
                d.setCampo(S("SELECIONADO"), true);
        // Summing comes after the ticks, because the totals are taken from the selected rows.
        v.SomarParcelasSelecionadas(d, 0);
    }
    // Reads the view anew on each call, so a payment made in between shows up.
    Currency restante(int idParcela)
    {
        return primeiro(S("SELECT RESTANTE FROM VPARCELAS WHERE ID = :ID"), {{S("ID"), idParcela}}).asCurrency();
    }
    int produto = 0, cliente = 0;
    // A fixed date keeps the days between due date and `calculo` the same on every run.
    const QDate venc{2026, 3, 10};
};

