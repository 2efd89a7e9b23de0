/*
 * Tests TOrcamento, the quote behind the screens, without any window: its receipt and A4 texts,
 * its items with their audit rows, its listing and its conversion into a sale. The helper
 * orcamento() stores a quote with one item and returns the live object, whose fields still
 * describe that quote and item, so a test changes a field and calls the next operation on it.
 * Billing needs an open register, hence abreCaixa() first, and its effect is read back from the
 * sale tables and from the sale id kept in the quote.
 */
#include "pos/libOrcamentos.h"
#include "pos/libVendas.h"

#include "BasePDVTeste.h"
#include "app/QVBase.h"
#include "platform/core/Datas.h"
#include "platform/sql/MemDataset.h"

using BancoTeste::executa;
using BancoTeste::valor;
using Dialogos::Tipo;

namespace {

// A database with the whole schema; terminal 1, user 1 (GERENTE), one product
// (code 30, stock 20) and one registered client.
class OrcamentosTest : public BasePDVTeste
{
protected:
    void SetUp() override
    {
        BasePDVTeste::SetUp();
        if (HasFatalFailure())
            return;
        // These two texts become the first and last lines of the receipt.
        config->setMsgInicioTermicaPadrao(S("INICIO"));
        config->setMsgFimTermicaPadrao(S("FIM"));
        // The catalogue price of 99 differs on purpose from the 10,00 in the quote, so a total
        // based on the wrong price shows up at once.
        produto = BasePDVTeste::produto("30", "CAMISA", "99", "20");
        cliente = BasePDVTeste::cliente("JOAO DA SILVA");
    }
    // A quote of the client with one item 3 x 10,00 less 1,00.
    TOrcamento orcamento()
    {
        TOrcamento o;
        o.ID_Cliente = cliente;
        // Insere gives the quote the id that InsereItem relies on; in the opposite order the item
        // would have no quote to belong to.
        o.Insere();
        o.ID_Produto = produto;
        o.DESCR = S("CAMISA AZUL");
        o.VALOR = M("10");
        o.QTD = M("3");
        o.DESCONTO = M("1");
        o.InsereItem();
        return o;
    }
    void abreCaixa() { ASSERT_TRUE(TVenda().AbrirCaixa(M("0"))); }
    // COALESCE turns the NULL of an unbilled quote into 0, so callers can compare numbers.
    int idVenda(int orca)
    {
        return conta(S("SELECT COALESCE(ID_VENDA, 0) FROM ORCA WHERE ID = :ID"), {{S("ID"), orca}});
    }

    int produto = 0, cliente = 0;
};

TEST_F(OrcamentosTest, ReceiptShowsItemTotalsDiscountsAndGrandTotal)
{
    TOrcamento o = orcamento();
    // The print time is passed in and can be fixed, whereas the quote's own date and time were set
    // when it was stored and are read back from its row.
    const QDateTime agora(QDate(2026, 3, 4), QTime(9, 5, 7));
    const QStringList l = o.LinhasCupom(agora);
    const QDate d = valor(*dm, S("SELECT DATA FROM ORCA WHERE ID = :ID"), {{S("ID"), o.ID}}).asDate();
    const QTime h = valor(*dm, S("SELECT HORA FROM ORCA WHERE ID = :ID"), {{S("ID"), o.ID}}).asTime();
    // The whole list is compared, so order and spacing lines count too. The figures are 3 x 10,00
    // = 30,00 before the discount of 1,00 and 29,00 after it.
    const QStringList esperado = {
        S("INICIO"), S("Data: 04/03/2026 - Hora: 09:05:07"), S("</linha_dupla>"),
        S("Número do Cliente: ") + QString::number(cliente), S("Cliente: JOAO DA SILVA"),
        S("Orçamento nº ") + QString::number(o.ID), S("Data do Orçamento: ") + Datas::formata(d),
        S("Hora do Orçamento: ") + h.toString(S("HH:mm:ss")), S("Caixa nº 1"), S("Usuário: GERENTE"),
        S("</linha_simples>"), S("<e><n>Itens</n></e>"), S("</pular_linhas>"), S("Código: 30"), S("CAMISA AZUL"),
        S("10,00 Vun x 3,0000 Qtd - 1,00 Desc"), S("Total Item: R$ 29,00"), S("</linha_simples>"),
        S("<e><n>Totais</n></e>"), S("</pular_linhas>"), S("Total dos Itens: R$ 30,00"),
        S("Total dos Descontos: R$ 1,00"), S("</pular_linhas>"), S("Total Geral: <e><n>R$ 29,00</n></e>"),
        S("</pular_linhas>"), S("</pular_linhas>"), S("</pular_linhas>"), S("</linha_simples>"), S("FIM")};
    EXPECT_EQ(l, esperado);
}

TEST_F(OrcamentosTest, ReceiptSeparatesItemsAndGroupsThousands)
{
    TOrcamento o = orcamento();
    // Reuses the same object: the changed fields describe a second item, and the ones left alone,
    // such as the product, carry over from the first.
    o.VALOR = M("1250.5");
    o.QTD = M("2");
    o.DESCONTO = M("0");
    o.InsereItem();
    const QStringList l = o.LinhasCupom(QDateTime::currentDateTime());
    // The mark stands between items, so two items give one.
    EXPECT_EQ(l.count(S("--")), 1);
    // 30,00 + 2 x 1.250,50 = 2.531,00; taking off the first item's discount of 1,00 leaves
    // 2.530,00.
    EXPECT_TRUE(l.contains(S("Total dos Itens: R$ 2.531,00"))) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l.contains(S("Total Geral: <e><n>R$ 2.530,00</n></e>")));
}

TEST_F(OrcamentosTest, ItemsListAndTotal)
{
    TOrcamento o = orcamento();
    TMemDataset d;
    o.ListaItens(d);
    ASSERT_EQ(d.quantidade(), 1);
    d.primeiro();
    EXPECT_EQ(d.campo(S("XPROD")).asString(), S("CAMISA AZUL"));
    EXPECT_EQ(d.campo(S("CPROD")).asString(), S("30"));
    // Total is read after ListaItens and already has the discount taken off: 30 - 1 = 29.
    EXPECT_EQ(o.Total, M("29"));
}

TEST_F(OrcamentosTest, ChangingOnlyTheQuantityWritesOneAuditRow)
{
    TOrcamento o = orcamento();
    // The other fields still hold the stored values, so a field-by-field comparison finds one
    // difference and writes one row.
    o.QTD = M("4");
    o.AlteraItem();
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'ORCA_ITENS'")), 1);
    // Quantities are audited as text with a decimal comma and four places.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'ORCA_ITENS' AND CAMPO = 'QTD' AND "
                      "VAL_ANTIGO = '3,0000' AND VAL_NOVO = '4,0000'")),
              1);
}

TEST_F(OrcamentosTest, DeletingAnItemWritesItsIdAsTheOldValue)
{
    TOrcamento o = orcamento();
    o.CPROD = S("30");
    o.ExcluiItem();
    // The item's row is really removed, unlike a quote, which is only marked inactive.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM ORCA_ITENS")), 0);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE CAMPO = 'REGITRO' AND VAL_NOVO = '0' AND "
                      "VAL_ANTIGO = :ID"),
                    {{S("ID"), QString::number(o.ID_ITEM)}}),
              1);
}

TEST_F(OrcamentosTest, BillingStoresAConsignedSaleAtTheQuotePrices)
{
    abreCaixa();
    TOrcamento o = orcamento();
    // Raises the catalogue price after the quote was made. The sale must still total 3 x 10 - 1 =
    // 29, and the stock must fall from 20 to 17.
    executa(*dm, S("UPDATE PRODUTOS SET VENDA = 55"));
    EXPECT_TRUE(o.Fatura());
    EXPECT_TRUE(o.Faturado);
    const int v = idVenda(o.ID);
    ASSERT_GT(v, 0);
    EXPECT_EQ(conta(S("SELECT ID_TIPO_VENDA FROM VENDAS WHERE ID = :ID"), {{S("ID"), v}}), TVenda::TipoConsignada);
    EXPECT_EQ(valor(*dm, S("SELECT SUM(TOTAL) FROM VENDA_ITENS WHERE ID_VENDA = :ID"), {{S("ID"), v}}).asCurrency(),
              M("29"));
    EXPECT_EQ(valor(*dm, S("SELECT ESTOQUE FROM PRODUTOS WHERE ID = :ID"), {{S("ID"), produto}}).asCurrency(), M("17"));
}

TEST_F(OrcamentosTest, BillingWithTheRegisterClosedWritesNothing)
{
    TOrcamento o = orcamento();
    roteiro.espera(Tipo::Aviso, S("Abra o caixa primeiro!"));
    EXPECT_FALSE(o.Fatura());
    EXPECT_FALSE(o.Faturado);
    // Neither half may be written: the quote keeps no sale id and no sale exists.
    EXPECT_EQ(idVenda(o.ID), 0);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDAS")), 0);
}

TEST_F(OrcamentosTest, ABilledQuoteIsBilledAgainOnlyOnceItsSaleIsDeleted)
{
    abreCaixa();
    TOrcamento o = orcamento();
    o.Fatura();
    const int primeira = idVenda(o.ID);
    roteiro.espera(Tipo::Aviso, S("já faturado"));
    o.Fatura();
    // Faturado tells the outcome of the latest call, so it goes back to false although the quote
    // does have a sale.
    EXPECT_FALSE(o.Faturado);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDAS")), 1);
    // Marking the sale inactive lifts the block; the next billing makes a new sale, whose greater
    // id replaces the first one in the quote.
    executa(*dm, S("UPDATE VENDAS SET ATIVO = FALSE WHERE ID = :ID"), {{S("ID"), primeira}});
    o.Fatura();
    EXPECT_TRUE(o.Faturado);
    EXPECT_GT(idVenda(o.ID), primeira);
}

TEST_F(OrcamentosTest, ADeletedQuoteIsNotBilled)
{
    abreCaixa();
    TOrcamento o = orcamento();
    // Ativos tells AtivaDesativa which way to switch: with true, the active quote is turned off.
    o.Ativos = true;
    o.AtivaDesativa();
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM ORCA WHERE ATIVO = FALSE")), 1);
    roteiro.espera(Tipo::Aviso, S("excluído"));
    o.Fatura();
    EXPECT_FALSE(o.Faturado);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDAS")), 0);
}

TEST_F(OrcamentosTest, ListFiltersByStateAndClient)
{
    TOrcamento o = orcamento();
    // A second object serves as the filter, so the client and item fields of the stored quote do
    // not narrow the search.
    TOrcamento l;
    l.Inicio = QDate::currentDate().addDays(-1);
    l.Fim = QDate::currentDate().addDays(1);
    l.Ativos = true;
    TMemDataset d;
    l.Lista(d);
    EXPECT_EQ(d.quantidade(), 1);
    // No quote belongs to this id, so the client filter alone empties the list.
    l.ID_Cliente = cliente + 1;
    l.Lista(d);
    EXPECT_EQ(d.quantidade(), 0);
    // 0 removes the client filter, which leaves the state as the sole reason for the empty result
    // below.
    l.ID_Cliente = 0;
    l.Ativos = false;
    l.Lista(d);
    EXPECT_EQ(d.quantidade(), 0);
}

} // namespace

namespace {

TEST_F(OrcamentosTest, TheA4MemoNamesTheIssuerByItsDocumentAndTheClient)
{
    config->setRazaoEmissor(S("LOJA EXEMPLO"));
    struct Caso {
        // The label follows the length of the document: eleven digits make a CPF, fourteen a CNPJ.
        const char *documento, *texto;
    } casos[] = {{"12345678909", "CPF: "}, {"11222333000181", "CNPJ: "}};
    for (const Caso &c : casos) {
        config->setCNPJEmissor(S(c.documento));
        TOrcamento o;
        o.ID_Cliente = cliente;
        const QStringList memo = o.MemoClienteA4();
        // Fatal on purpose, since both lines are indexed right after.
        ASSERT_EQ(memo.size(), 2);
        EXPECT_EQ(memo[0], S("Emitente: LOJA EXEMPLO - ") + S(c.texto) + TQVBase::FormataCNPJCPF(S(c.documento)));
        // The line above uses the same formatter on both sides and would pass even if it returned
        // the digits unchanged; this check rules that out.
        EXPECT_NE(TQVBase::FormataCNPJCPF(S(c.documento)), S(c.documento)); // punctuated
        EXPECT_TRUE(memo[1].startsWith(S("Cliente: JOAO DA SILVA"))) << memo[1].toStdString();
    }
}

} // namespace
