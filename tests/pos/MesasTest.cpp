/*
 * Checks TMesas, which keeps the items ordered at numbered tables, against a real test database. A
 * test inserts items through TMesas, runs one operation on them (list, delete, bill, undo) and
 * then reads the rows back with SQL or through the listing methods. ID_Item() gives the row of the
 * latest insertion, so a test that needs two rows copies the first id before inserting again. A
 * warning the code will raise is queued on roteiro before the call that raises it.
 */
#include "pos/libMesas.h"

#include "BasePDVTeste.h"
#include "platform/sql/MemDataset.h"

using BancoTeste::executa;
using BancoTeste::valor;
using Dialogos::Tipo;

namespace {

// Terminal 1, user 1; products "30" (10,00), "abc" (2,50) and the pizza product "900".
class MesasTest : public BasePDVTeste
{
protected:
    void SetUp() override
    {
        BasePDVTeste::SetUp();
        // A fatal assertion inside the base SetUp returns from that function alone, so without
        // this check the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The setting holds a product code, not an id; it has to match the "900" created below for
        // InserePizza to find its product.
        config->setCProdPizza(S("900"));
        refri = produto("30", "REFRIGERANTE", "10");
        minusculo = produto("abc", "AGUA", "2.5");
        pizza = produto("900", "PIZZA", "0");
    }
    int refri = 0, minusculo = 0, pizza = 0;
};

TEST_F(MesasTest, AnItemIsFoundByItsExactCodeOnly)
{
    TMesas m;
    // The lower-case code must match as stored; the id read back next proves that the row points
    // to that very product.
    EXPECT_TRUE(m.InsereItem(5, S("abc"), M("2")));
    EXPECT_EQ(conta(S("SELECT ID_PRODUTO FROM MESAS_ITENS WHERE ID = :ID"), {{S("ID"), m.ID_Item()}}), minusculo);
    // Bound as a value, this text is just a code that no product has. Pasted into the SQL it would
    // match every product, and the insertion would succeed.
    EXPECT_FALSE(m.InsereItem(5, S("30' OR '1'='1"), M("1")));
    EXPECT_FALSE(m.InsereItem(5, S("31"), M("1")));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MESAS_ITENS")), 1);
}

TEST_F(MesasTest, PendingItemsNewestFirstWithTheirTotal)
{
    TMesas m;
    EXPECT_EQ(m.MesaOcupada(5), 0);
    ASSERT_TRUE(m.InsereItem(5, S("30"), M("3")));
    ASSERT_TRUE(m.InsereItem(5, S("abc"), M("1")));
    // An item at another table, to prove that the list and total of table 5 leave it out: 3 x
    // 10,00 + 1 x 2,50 = 32,50, where counting this one would give 42,50.
    ASSERT_TRUE(m.InsereItem(6, S("30"), M("1")));
    EXPECT_EQ(m.MesaOcupada(5), 1);
    TMemDataset d;
    EXPECT_EQ(m.ListaItens(d, 5), 2);
    d.primeiro();
    EXPECT_EQ(d.campo(S("CPROD")).asString(), S("abc"));
    EXPECT_FALSE(d.campo(S("SELECIONADO")).asBoolean());
    // TotalMesa takes no table number, so it is read right after the ListaItens call for table 5.
    EXPECT_EQ(m.TotalMesa(), M("32.5"));
}

TEST_F(MesasTest, DeletingAnItemFreesTheTableAndWritesTheAuditRow)
{
    TMesas m;
    ASSERT_TRUE(m.InsereItem(7, S("30"), M("1")));
    // The table number and code passed here end up in the audit text, while the old value carries
    // the row id. ID_Item() still returns that id after the deletion.
    m.ExcluiItem(m.ID_Item(), 7, S("30"));
    EXPECT_EQ(m.MesaOcupada(7), 0);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE IDENTIFICACAO = :I AND CAMPO = 'REGISTRO' AND "
                      "VAL_ANTIGO = :A"),
                    {{S("I"), S("EXCLUSÃO DE ITEM CÓDIGO 30 DA MESA 7")}, {S("A"), S("ID: ") + QString::number(m.ID_Item())}}),
              1);
}

TEST_F(MesasTest, APizzaIsStoredUnderThePizzaProductCutTo120AndUnstamped)
{
    TMesas m;
    // 130 characters are ten more than the stored description keeps, so the length read back shows
    // the cut.
    m.InserePizza(3, QString(130, u'X'), M("50"));
    EXPECT_EQ(conta(S("SELECT ID_PRODUTO FROM MESAS_ITENS WHERE ID = :ID"), {{S("ID"), m.ID_Item()}}), pizza);
    EXPECT_EQ(conta(S("SELECT CHAR_LENGTH(DESCR) FROM MESAS_ITENS WHERE ID = :ID"), {{S("ID"), m.ID_Item()}}), 120);
    // The missing date is what keeps pizzas out of the dated history, yet the table still counts
    // as occupied.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MESAS_ITENS WHERE DATA IS NULL")), 1);
    EXPECT_EQ(m.MesaOcupada(3), 1);
}

TEST_F(MesasTest, WithoutAPizzaProductSettingNothingIsStored)
{
    // Clears the code that SetUp configured; the refusal must come as a warning and leave no row
    // behind.
    config->setCProdPizza(QString());
    roteiro.espera(Tipo::Aviso, S("Código da pizza padrão não configurado!"));
    TMesas().InserePizza(3, S("X"), M("1"));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MESAS_ITENS")), 0);
}

TEST_F(MesasTest, BillingSeveralItemsIsAllOrNothing)
{
    TMesas m;
    ASSERT_TRUE(m.InsereItem(2, S("30"), M("1")));
    // Copied now because the next InsereItem replaces the value of ID_Item().
    const int a = m.ID_Item();
    ASSERT_TRUE(m.InsereItem(2, S("30"), M("1")));
    const int b = m.ID_Item();
    // a row that cannot be updated makes the whole billing fail
    executa(*dm, S("CREATE EXCEPTION E_TESTE 'bloqueado'"));
    executa(*dm, S("CREATE TRIGGER T_TESTE FOR MESAS_ITENS BEFORE UPDATE AS BEGIN IF (NEW.ID = ") + QString::number(b)
                     + S(") THEN EXCEPTION E_TESTE; END"));
    // The trigger rejects b alone, so a could be updated without trouble. The count of zero below
    // therefore proves that the update of a was rolled back too.
    EXPECT_THROW(m.FaturaItens({a, b}), ErroBanco);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MESAS_ITENS WHERE FATURADO = TRUE")), 0);
    // With the trigger still in place the second attempt would fail on b again.
    executa(*dm, S("DROP TRIGGER T_TESTE"));
    m.FaturaItens({a, b});
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MESAS_ITENS WHERE FATURADO = TRUE")), 2);
    EXPECT_EQ(m.MesaOcupada(2), 0);
}

TEST_F(MesasTest, HistoryBySituationAndTableAndItsUndoing)
{
    TMesas m;
    ASSERT_TRUE(m.InsereItem(1, S("30"), M("1")));
    const int faturado = m.ID_Item();
    ASSERT_TRUE(m.InsereItem(1, S("30"), M("2")));
    const int excluido = m.ID_Item();
    ASSERT_TRUE(m.InsereItem(2, S("abc"), M("2")));
    m.FaturaItem(faturado);
    m.ExcluiItem(excluido, 1, S("30"));
    m.InserePizza(1, S("PIZZA"), M("40")); // unstamped: out of the history
    const QDate hoje = QDate::currentDate();
    // Table 0 stands for all tables. The billed row is worth 1 x 10 = 10, the deleted one 2 x 10 =
    // 20 and the pending one 2 x 2,50 = 5, which makes 35 in all and 30 for table 1.
    struct Caso {
        int mesa, situacao, linhas;
        const char *soma;
    } casos[] = {{0, TMesas::Todas, 3, "35"},     {0, TMesas::Faturadas, 1, "10"}, {0, TMesas::Excluidas, 1, "20"},
                 {0, TMesas::Pendentes, 1, "5"},  {1, TMesas::Todas, 2, "30"},     {2, TMesas::Faturadas, 0, "0"}};
    for (const Caso &c : casos) {
        TMemDataset d;
        EXPECT_EQ(m.ListaHistorico(d, c.mesa, c.situacao, hoje, hoje), M(c.soma)) << c.mesa << ' ' << c.situacao;
        EXPECT_EQ(d.quantidade(), c.linhas) << c.mesa << ' ' << c.situacao;
    }
    TMemDataset d;
    // The period ends yesterday, so the rows stamped today fall outside it and the sum is zero.
    EXPECT_EQ(m.ListaHistorico(d, 0, TMesas::Todas, hoje.addDays(-2), hoje.addDays(-1)), Currency());
    EXPECT_EQ(d.quantidade(), 0);

    m.EstornaFaturamento(faturado);
    m.RestauraItem(excluido);
    // Both undone rows are pending again beside the pizza, which needs no date to be listed here:
    // 10 + 20 + 40 = 70.
    EXPECT_EQ(m.ListaItens(d, 1), 3);
    EXPECT_EQ(m.TotalMesa(), M("70"));
}

} // namespace
