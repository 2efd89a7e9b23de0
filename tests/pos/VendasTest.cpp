/*
 * Runs TVenda against real test databases: tills are opened and closed, sales stored with items,
 * payments and installments, credit checked, installments received and receipts composed. The
 * builders below turn short tables of text into the in-memory datasets a sale is stored from, and
 * SQL queries then check rows, stock and totals. A till has to be open before a sale can be
 * stored. The fixtures build on one another, from plain sales to a printed opening and its cash
 * movement; a separate one puts two terminals, each with its own connection, on one server.
 */
#include "pos/libVendas.h"
#include "pos/UnitReportAberturaCaixaDetalhada.h"

#include "BasePDVTeste.h"
#include "app/QVBase.h"
#include "database/Tabelas.h"
#include "peers/ImpressoraRede.h"
#include "peers/firebird/ServidorFirebird.h"
#include "platform/core/Datas.h"
#include "platform/crypt/QVCrypt.h"
#include "testutil/RoteiroDialogos.h"
#include "testutil/banco/BancoTeste.h"
#include "FerramentasPdf.h"
#include "platform/core/Literais.h"

#include <QFile>
#include <QRegularExpression>

#include <atomic>
#include <thread>

using Dialogos::Tipo;

namespace {

// Reads a point as the decimal separator, whatever the receipts show: "1234.5" here is printed as
// 1.234,50. Going through text keeps amounts such as 25.90 out of floating point.
Currency M(const char *texto) { return Currency::parseC(QString::fromLatin1(texto)); }
using ::Literais::S;

// Amounts stay text until itens converts them, so tables of cases are easy to read. The pointers
// own nothing; text built at run time has to live until the dataset is filled.
struct Item {
    int produto;
    const char *descr, *valor, *qtd, *desconto;
};
// forma and bandeira are ids of stored rows, such as form 1 for cash; the tests give bandeira -1
// to a payment without a card brand.
struct Pagamento {
    int forma, bandeira;
    const char *valor, *troco, *identificacao;
};
// rotulo is the installment's number and the count, as in "01/02". vencimento is free, so a test
// can store an installment that is already overdue.
struct Parcela {
    const char *rotulo, *valor;
    QDate vencimento;
};

// Declares the columns even when the list is empty, so a caller always gets a dataset of the right
// shape. The money type with four decimals serves for quantities too, which may be fractions such
// as 1.5.
TMemDataset itens(const QList<Item> &l)
{
    TMemDataset d;
    d.adicionaColuna(S("ID_PRODUTO"), Valor::Tipo::Inteiro);
    d.adicionaColuna(S("XPROD"), Valor::Tipo::Texto);
    for (const char *c : {"VALOR", "QTD", "DESCONTO"})
        d.adicionaColuna(S(c), Valor::Tipo::Moeda, 4);
    for (const Item &i : l) {
        // Starts the row that the setCampo calls after it fill; the next call, or the end of the
        // list, leaves it as it stands.
        d.adiciona();
        d.setCampo(S("ID_PRODUTO"), i.produto);
        d.setCampo(S("XPROD"), S(i.descr));
        d.setCampo(S("VALOR"), M(i.valor));
        d.setCampo(S("QTD"), M(i.qtd));
        d.setCampo(S("DESCONTO"), M(i.desconto));
    }
    return d;
}

// An empty list is how a test says that nothing was paid: the dataset has its columns and no row.
TMemDataset pagamentos(const QList<Pagamento> &l)
{
    TMemDataset d;
    d.adicionaColuna(S("ID_FORMA_PAGAMENTO"), Valor::Tipo::Inteiro);
    d.adicionaColuna(S("ID_BANDEIRA"), Valor::Tipo::Inteiro);
    d.adicionaColuna(S("VALOR"), Valor::Tipo::Moeda, 4);
    d.adicionaColuna(S("TROCO"), Valor::Tipo::Moeda, 4);
    d.adicionaColuna(S("IDENTIFICACAO"), Valor::Tipo::Texto);
    for (const Pagamento &p : l) {
        d.adiciona();
        d.setCampo(S("ID_FORMA_PAGAMENTO"), p.forma);
        d.setCampo(S("ID_BANDEIRA"), p.bandeira);
        d.setCampo(S("VALOR"), M(p.valor));
        d.setCampo(S("TROCO"), M(p.troco));
        d.setCampo(S("IDENTIFICACAO"), S(p.identificacao));
    }
    return d;
}

// Several tests pass an empty list here, meaning a sale without installments. The due date is held
// as a date, not as text, so no date format is involved.
TMemDataset parcelas(const QList<Parcela> &l)
{
    TMemDataset d;
    d.adicionaColuna(S("PARCELA"), Valor::Tipo::Texto);
    d.adicionaColuna(S("VALOR"), Valor::Tipo::Moeda, 4);
    d.adicionaColuna(S("VENCIMENTO"), Valor::Tipo::Data);
    for (const Parcela &p : l) {
        d.adiciona();
        d.setCampo(S("PARCELA"), S(p.rotulo));
        d.setCampo(S("VALOR"), M(p.valor));
        d.setCampo(S("VENCIMENTO"), p.vencimento);
    }
    return d;
}

using BancoTeste::executa;
using BancoTeste::valor;

// Inserts an active product and returns the id the database gave it. The product uses an empty NCM
// and CEST, so a row for that pair is first put into both tables; MATCHING makes those two
// statements repeatable, and the function can be called for many products.
int produto(TDataModulo &dm, const QString &cprod, const QString &xprod, const char *estoque)
{
    executa(dm, S("UPDATE OR INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('', '') MATCHING (NCM, CEST)"));
    executa(dm, S("UPDATE OR INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('', '') MATCHING (NCM, CEST)"));
    // The stock travels as text and is cast in SQL, so a value such as 8.5 reaches the NUMERIC
    // column exactly.
    return valor(dm,
                 S("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, CBARRA, XPROD, NCM, CEST, UCOM, VENDA, "
                   "ESTOQUE, MINIMO, BALANCA, ATIVO) VALUES (1, 1, :CPROD, '', :XPROD, '', '', 'UN', 1, "
                   "CAST(:ESTOQUE AS NUMERIC(15,4)), 0, FALSE, TRUE) RETURNING ID"),
                 {{S("CPROD"), cprod}, {S("XPROD"), xprod}, {S("ESTOQUE"), S(estoque)}})
        .asInteger();
}

// A program folder and a database with the whole schema; terminal 1, user 1
// (GERENTE), seller 1, no receipt printer.
class VendasTest : public BasePDVTeste
{
protected:
    void SetUp() override
    {
        BasePDVTeste::SetUp();
        // Without a usable database the inserts below would only hide the first failure under
        // others.
        if (HasFatalFailure())
            return;
        // Inside the class the name produto finds the inherited member, not the free function
        // above; its last two arguments are the price and the stock. The half kilo in the second
        // stock lets tests sell fractions.
        arroz = produto("10", "ARROZ 5KG", "1", "20");
        feijao = produto("11", "FEIJAO 1KG", "1", "8.5");
    }

    // A failed opening is reported but does not stop the caller, which then gets the id of
    // whatever opening is current, or 0 when there is none.
    int abreCaixa(const char *troco = "50")
    {
        TVenda v;
        EXPECT_TRUE(v.AbrirCaixa(M(troco)));
        return v.IDAberturaCaixaAtual();
    }
    Currency estoque(int id)
    {
        return valor(*dm, S("SELECT ESTOQUE FROM PRODUTOS WHERE ID = :ID"), {{S("ID"), id}}).asCurrency();
    }
    // A table name cannot be a bound parameter, so it is joined into the statement; callers pass
    // literals only.
    int linhas(const char *tabela) { return conta(S("SELECT COUNT(*) FROM ") + S(tabela)); }
    int tipo(int venda)
    {
        return conta(S("SELECT ID_TIPO_VENDA FROM VENDAS WHERE ID = :ID"), {{S("ID"), venda}});
    }
    // A limit of "0" means that the client has no credit limit, not that no credit is given. The
    // limit is cast in SQL for the same reason as the stock of a product.
    int cliente(const char *razao, const char *limite)
    {
        return valor(*dm,
                     S("INSERT INTO CLIENTES (INDIEDEST, RAZAO, FANTASIA, UF, LIMITE, ATIVO) VALUES (9, :RAZAO, '', "
                       "'PR', CAST(:LIMITE AS NUMERIC(15,4)), TRUE) RETURNING ID"),
                     {{S("RAZAO"), S(razao)}, {S("LIMITE"), S(limite)}})
            .asInteger();
    }
    // A stored sale of `idCliente` with the given rows.
    int venda(int idCliente, const QList<Item> &i, const QList<Pagamento> &p, const QList<Parcela> &pa = {})
    {
        // Stores through TVenda itself rather than by SQL, so a till must already be open;
        // otherwise InserirVenda throws. The new id is then read from the same object that stored
        // the sale.
        TVenda v;
        v.setID_Cliente(idCliente);
        TMemDataset di = itens(i), dp = pagamentos(p), dpa = parcelas(pa);
        EXPECT_TRUE(v.InserirVenda(di, dp, false, dpa));
        return v.ID_Venda();
    }

    int arroz = 0, feijao = 0;
};

TEST_F(VendasTest, AStoredSaleHasItsItemsStockPaymentsAndInstallments)
{
    const int abertura = abreCaixa();
    const int cli = cliente("MARIA DA SILVA", "0");
    const QDate vence = QDate::currentDate().addMonths(1);
    const int id = venda(cli, {{arroz, "ARROZ 5KG", "25.90", "2", "1.80"}, {feijao, "FEIJAO 1KG", "8.49", "1.5", "0"}},
                         {{1, -1, "30", "0", ""}}, {{"01/02", "15.74", vence}, {"02/02", "15", vence.addMonths(1)}});
    ASSERT_GT(id, 0);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDAS WHERE ID = :ID AND ID_CLIENTE = :C AND ID_ABERTURA_CAIXA = :A "
                      "AND NCAIXA = 1 AND ID_USUARIO = 1 AND ID_VENDEDOR = 1 AND ATIVO"),
                    {{S("ID"), id}, {S("C"), cli}, {S("A"), abertura}}),
              1);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM VENDA_ITENS WHERE ID_VENDA = :ID AND NCAIXA = 1"), {{S("ID"), id}}), 2);
    // 2 x 25.90 - 1.80 = 50.00; 1.5 x 8.49 = 12.735 -> 12.74
    EXPECT_EQ(TVenda().SomarItensVenda(id), M("62.74"));
    // 20 - 2 = 18 and, just below, 8.5 - 1.5 = 7: stock goes down by the sold quantity, fractions
    // included.
    EXPECT_EQ(estoque(arroz), M("18"));
    EXPECT_EQ(estoque(feijao), M("7"));
    // A payment made with the sale itself carries ID_PARCELA 0; a payment that settles an
    // installment is stored with that installment's id instead.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS WHERE ID_VENDA = :ID AND ID_ABERTURA_CAIXA = :A AND "
                      "ID_PARCELA = 0 AND ID_BANDEIRA = -1"),
                    {{S("ID"), id}, {S("A"), abertura}}),
              1);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PARCELAS WHERE ID_VENDA = :ID AND ID_CLIENTE = :C"),
                    {{S("ID"), id}, {S("C"), cli}}),
              2);
    // paid 30 of 62.74 that day, installments for the rest
    EXPECT_EQ(tipo(id), TVenda::TipoParcelada);
    // The debt is the sum of what the installments still owe, 15.74 + 15 = 30.74. It is not worked
    // out from the sale's total less what was paid.
    EXPECT_EQ(TVenda().SomarDebitoCliente(cli), M("30.74"));
    // storing writes no audit row of its own (the register writes its own)
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'PRODUTOS'")), 0);
}

// A failure anywhere in storing leaves nothing of the sale, and the database
// object goes on working without being disconnected.
TEST_F(VendasTest, AFailedSaleLeavesNoRowAndNoStockChange)
{
    abreCaixa();
    const int cli = cliente("JOAO", "0");
    // One way for storing to fail: the rows to store, the client, and the text the error message
    // has to begin with, which names the step that failed.
    struct Caso {
        const char *nome;
        QList<Item> itens;
        QList<Pagamento> pagamentos;
        QList<Parcela> parcelas;
        int cliente;
        const char *erro;
    };
    const QDate vence = QDate::currentDate().addDays(30);
    // the database refuses an installment of 1000 or more
    executa(*dm, S("ALTER TABLE PARCELAS ADD CONSTRAINT CK_PARCELAS_TESTE CHECK (VALOR < 1000)"));
    // Each case fails at a different table. In the first, the sale, both items and a good payment
    // come before the bad one; in the second, one installment is accepted before the next is
    // refused. Undoing only the failing statement would leave those earlier rows behind. The last
    // case fails at the sale row itself.
    const QList<Caso> casos = {
        {"second payment of a form that does not exist",
         {{arroz, "ARROZ", "10", "1", "0"}, {feijao, "FEIJAO", "5", "2", "0"}},
         {{1, -1, "10", "0", ""}, {999, -1, "10", "0", ""}},
         {},
         cli,
         "Erro ao inserir pagamento da venda!"},
        {"installment the database refuses",
         {{arroz, "ARROZ", "10", "1", "0"}},
         {{1, -1, "5", "0", ""}},
         {{"01/01", "5", vence}, {"02/02", "5000", vence}},
         cli,
         "Erro ao inserir parcela da venda!"},
        {"product that does not exist",
         {{arroz, "ARROZ", "10", "1", "0"}, {987654, "NADA", "1", "1", "0"}},
         {{1, -1, "11", "0", ""}},
         {},
         cli,
         "Erro ao inserir item da venda!"},
        {"client that does not exist", {{arroz, "ARROZ", "10", "1", "0"}}, {}, {}, 424242, "Erro ao inserir venda!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TVenda v;
        v.setID_Cliente(c.cliente);
        TMemDataset di = itens(c.itens), dp = pagamentos(c.pagamentos), dpa = parcelas(c.parcelas);
        try {
            v.InserirVenda(di, dp, false, dpa);
            ADD_FAILURE() << "stored";
        } catch (const ErroBanco &e) {
            // The message opens with the step's own text and a carriage return, followed by detail
            // that is not compared.
            EXPECT_TRUE(e.mensagem().startsWith(S(c.erro) + QLatin1Char('\r'))) << e.mensagem().toStdString();
        }
        // Checked before the counts: rows read inside a transaction that is still open would say
        // nothing about what was really kept.
        EXPECT_FALSE(dm->Transacao().ativa());
        EXPECT_EQ(linhas("VENDAS"), 0);
        EXPECT_EQ(linhas("VENDA_ITENS"), 0);
        EXPECT_EQ(linhas("PAGAMENTOS"), 0);
        EXPECT_EQ(linhas("PARCELAS"), 0);
        EXPECT_EQ(estoque(arroz), M("20"));
        EXPECT_EQ(estoque(feijao), M("8.5"));
    }
    // the same object stores the next sale on the same connection
    EXPECT_TRUE(dm->Conexao().conectado());
    const int id = venda(cli, {{arroz, "ARROZ", "10", "1", "0"}}, {{1, -1, "10", "0", ""}});
    EXPECT_EQ(tipo(id), TVenda::TipoAVista);
    // 20 - 1 = 19, so none of the failed attempts took rice from the stock either.
    EXPECT_EQ(estoque(arroz), M("19"));
}

TEST_F(VendasTest, AFailedPaymentInsideTheCallersWorkUndoesTheWholeWork)
{
    abreCaixa();
    const int id = venda(1, {{arroz, "ARROZ", "10", "1", "0"}}, {{1, -1, "10", "0", ""}});
    {
        // The inner braces end the guard's life before the rows are counted, so the count sees the
        // final outcome of the work.
        TGuardaTransacao guarda(dm->Transacao());
        TVenda v;
        // This payment is accepted on its own. It is lost because the next one, of a form that
        // does not exist, fails inside the same work; commit then throws instead of keeping half
        // of it.
        EXPECT_GT(v.InserirPagamento(id, 0, false, -1, 1, S("A"), Currency(), Currency(), M("1")), 0);
        EXPECT_THROW(v.InserirPagamento(id, 0, false, -1, 999, S("B"), Currency(), Currency(), M("1")), ErroBanco);
        EXPECT_THROW(guarda.commit(), ErroBanco);
    }
    // What remains is the payment stored with the sale, before the guard began.
    EXPECT_EQ(linhas("PAGAMENTOS"), 1);
}

// A sale stored inside a caller's larger work (a quote being billed) belongs to
// that work: undone with it, it leaves no row and no stock change.
TEST_F(VendasTest, ASaleStoredInsideACallersWorkIsUndoneWithIt)
{
    abreCaixa();
    const int cli = cliente("CLIENTE", "0");
    {
        TGuardaTransacao guarda(dm->Transacao());
        // InserirVenda joins the work already open instead of committing on its own. It reports
        // success and yields an id, yet the rows last only as long as the guard lets them.
        const int id = venda(cli, {{arroz, "ARROZ", "10", "2", "0"}, {feijao, "FEIJAO", "4", "1", "0"}},
                             {{1, -1, "20", "0", ""}}, {{"01/01", "4", QDate::currentDate()}});
        EXPECT_GT(id, 0);
        guarda.rollback();
    }
    EXPECT_EQ(linhas("VENDAS"), 0);
    EXPECT_EQ(linhas("VENDA_ITENS"), 0);
    EXPECT_EQ(linhas("PAGAMENTOS"), 0);
    EXPECT_EQ(linhas("PARCELAS"), 0);
    EXPECT_EQ(estoque(arroz), M("20"));
    EXPECT_EQ(estoque(feijao), M("8.5"));
}

TEST_F(VendasTest, WithoutAnOpenOpeningNoSaleAndNoPaymentIsStored)
{
    TVenda v;
    // An id of 0 stands for no open till. The sale below must then throw, since it would have no
    // opening to belong to.
    EXPECT_EQ(v.IDAberturaCaixaAtual(), 0);
    v.setID_Cliente(1);
    TMemDataset di = itens({{arroz, "ARROZ", "10", "1", "0"}}), dp = pagamentos({{1, -1, "10", "0", ""}}),
                dpa = parcelas({});
    EXPECT_THROW(v.InserirVenda(di, dp, false, dpa), ErroBanco);
    EXPECT_EQ(linhas("VENDAS"), 0);
    EXPECT_EQ(estoque(arroz), M("20"));
}

TEST_F(VendasTest, ClassificationByWhatWasPaidThatDay)
{
    abreCaixa();
    const QDate vence = QDate::currentDate().addMonths(1);
    struct Caso {
        const char *nome;
        const char *preco;
        QList<Pagamento> pagamentos;
        QList<Parcela> parcelas;
        int tipo;
        const char *ultimoPagamento; // "" when there is none
    };
    // A difference of 0.01 either way is folded into the last payment: 10.01 - 4 - 6 leaves 0.01,
    // so the 6 is stored as 6.01 and the sale is type 1. At 0.02 the payment stays as given and
    // the type is 4, or 2 when there are installments. With neither payment nor installment it is
    // 3, and a form 90 row of zero does not change that.
    const QList<Caso> casos = {
        {"a cent short is absorbed by the last payment", "10.01", {{1, -1, "4", "0", ""}, {3, 1, "6", "0", ""}}, {}, 1, "6.01"},
        {"a cent over is absorbed too", "10.00", {{1, -1, "10.01", "0", ""}}, {}, 1, "10"},
        {"paid exactly", "10", {{1, -1, "10", "0", ""}}, {}, 1, "10"},
        {"0.02 short is not absorbed", "10.02", {{1, -1, "10", "0", ""}}, {}, 4, "10"},
        {"0.02 short with installments", "10.02", {{1, -1, "5", "0", ""}}, {{"01/01", "5.02", vence}}, 2, "5"},
        {"installments only, covering everything", "10", {}, {{"01/02", "5", vence}, {"02/02", "5", vence}}, 2, ""},
        {"no payment and no installment", "10", {}, {}, 3, ""},
        {"a form 90 row alone is no payment", "10", {{90, -1, "0", "0", ""}}, {}, 3, "0"},
        {"paid below the total", "10", {{1, -1, "4", "0", ""}}, {}, 4, "4"},
    };
    const int cli = cliente("CLIENTE", "0");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // With quantity 1 and no discount, the price is also the sale's total, so each case can be
        // worked out from its own row.
        const int id = venda(cli, {{arroz, "ARROZ", c.preco, "1", "0"}}, c.pagamentos, c.parcelas);
        EXPECT_EQ(tipo(id), c.tipo);
        // An empty text means there is no payment row to look at; otherwise the highest id is the
        // payment stored last, the one that takes up the cent.
        if (*c.ultimoPagamento) {
            EXPECT_EQ(valor(*dm, S("SELECT VALOR FROM PAGAMENTOS WHERE ID = (SELECT MAX(ID) FROM PAGAMENTOS WHERE "
                                   "ID_VENDA = :ID)"),
                            {{S("ID"), id}})
                          .asCurrency(),
                      M(c.ultimoPagamento));
        }
    }
}

TEST_F(VendasTest, AQuoteTurnedIntoASaleIsConsigned)
{
    abreCaixa();
    TVenda v;
    v.setID_Cliente(1);
    TMemDataset di = itens({{feijao, "FEIJAO", "7", "3", "0"}});
    // This way of storing takes items alone and classifies the sale as consigned, yet the goods
    // leave the stock at once: 8.5 - 3 = 5.5.
    ASSERT_TRUE(v.InserirVendaSemPagamentos(di));
    EXPECT_EQ(tipo(v.ID_Venda()), TVenda::TipoConsignada);
    EXPECT_EQ(estoque(feijao), M("5.5"));
}

TEST_F(VendasTest, ASingleItemInsertWritesTheStockAuditRowAndWarnsBelowZero)
{
    abreCaixa();
    // The warning about negative stock depends on this setting.
    config->setAvisarEstoqueNegativo(true);
    const int id = venda(1, {{arroz, "ARROZ", "10", "1", "0"}}, {{1, -1, "10", "0", ""}});
    roteiro.espera(Tipo::Aviso, S("Não há quantidade suficiente do produto FEIJAO 1KG em estoque!"));
    // The amounts are price 8 and quantity 10, so the stock goes from 8.5 to -1.5. The warning
    // only informs: the item is still stored and its id returned.
    EXPECT_GT(TVenda().InserirItem(id, feijao, S("FEIJAO 1KG"), M("8"), M("10"), Currency(), true), 0);
    EXPECT_EQ(estoque(feijao), M("-1.5"));
    // The sale stored first wrote no audit row, so the one read here comes from the single insert.
    // Old and new stock are text with four decimals, joined by bars to be compared in one go.
    EXPECT_EQ(texto(S("SELECT IDENTIFICACAO || '|' || VAL_ANTIGO || '|' || VAL_NOVO FROM RELATORIO_ALTERACOES "
                      "WHERE TABELA = 'PRODUTOS' AND CAMPO = 'ESTOQUE'")),
              S("Inserido Item FEIJAO 1KG na venda ") + QString::number(id) + S("|8.5000|-1.5000"));
}

// Debt and the two refusals of a sale on credit.
TEST_F(VendasTest, ClientDebtCountsOnlyWhatIsReallyOwed)
{
    abreCaixa();
    const int cli = cliente("DEVEDOR", "100");
    const QDate hoje = QDate::currentDate();
    const int aberta = venda(cli, {{arroz, "ARROZ", "40", "1", "0"}}, {}, {{"01/01", "40", hoje.addDays(10)}});
    const int excluida = venda(cli, {{arroz, "ARROZ", "70", "1", "0"}}, {}, {{"01/01", "70", hoje.addDays(10)}});
    // Excluding the sale alone has to be enough: its installment of 70 stays active and still must
    // not count.
    executa(*dm, S("UPDATE VENDAS SET ATIVO = FALSE WHERE ID = :ID"), {{S("ID"), excluida}});
    const int parcelaExcluida = venda(cli, {{arroz, "ARROZ", "80", "1", "0"}}, {}, {{"01/01", "80", hoje}});
    // The opposite case: the sale stays active and only its installment of 80 is excluded.
    executa(*dm, S("UPDATE PARCELAS SET ATIVO = FALSE WHERE ID_VENDA = :ID"), {{S("ID"), parcelaExcluida}});
    // overpaid installment: its negative rest is no credit against the debt
    const int paga = venda(cli, {{arroz, "ARROZ", "20", "1", "0"}}, {}, {{"01/01", "20", hoje}});
    const int idParcela = conta(S("SELECT ID FROM PARCELAS WHERE ID_VENDA = :ID"), {{S("ID"), paga}});
    // Pays 25 on an installment of 20, which leaves -5. If that were added up, the debt would come
    // out as 35 instead of 40.
    TVenda().InserirPagamento(paga, idParcela, true, -1, 1, QString(), Currency(), Currency(), M("25"));
    (void)aberta;

    TVenda v;
    // Of 40, 70, 80 and 20 just the 40 is left: one sale is excluded, one installment is excluded
    // and one is settled. In the checks that follow, true means that the sale must be refused, not
    // that it may go on.
    EXPECT_EQ(v.SomarDebitoCliente(cli), M("40"));
    // 40 owed + 60 = the limit exactly: allowed; one cent more is refused
    EXPECT_FALSE(v.VerificarLimiteCliente(cli, 1, M("60")));
    roteiro.espera(Tipo::Aviso, S("O limite do cliente foi ultrapassado em R$ 0,01"));
    EXPECT_TRUE(v.VerificarLimiteCliente(cli, 1, M("60.01")));
    roteiro.espera(Tipo::Aviso, S("O limite do cliente foi ultrapassado em R$ 1.000,00"));
    TMemDataset dpa = parcelas({{"01/02", "500", hoje}, {"02/02", "560", hoje}});
    // All installments of the new sale count together: 40 + 500 + 560 = 1100 is 1000 over the
    // limit of 100. An empty list adds nothing, and the 40 already owed is within the limit.
    EXPECT_TRUE(v.VerificarLimiteClienteParcelas(cli, dpa));
    TMemDataset vazio = parcelas({});
    EXPECT_FALSE(v.VerificarLimiteClienteParcelas(cli, vazio));
    // limit 0: no limit
    const int semLimite = cliente("SEM LIMITE", "0");
    EXPECT_FALSE(v.VerificarLimiteCliente(semLimite, 5, M("1000000")));
}

TEST_F(VendasTest, AClientMoreThanThirtyDaysLateIsRefusedOnCreditOnly)
{
    abreCaixa();
    const int cli = cliente("ATRASADO", "0");
    const QDate hoje = QDate::currentDate();
    // The two clients stand on either side of the boundary: 31 days late is refused, exactly 30
    // days late is still accepted. Both have limit 0, so the limit cannot be what refuses them.
    venda(cli, {{arroz, "ARROZ", "40", "1", "0"}}, {}, {{"01/01", "40", hoje.addDays(-31)}});
    const int emDia = cliente("EM DIA", "0");
    venda(emDia, {{arroz, "ARROZ", "40", "1", "0"}}, {}, {{"01/01", "40", hoje.addDays(-30)}});
    TVenda v;
    // With the setting off the late client passes, so the refusals below come from the setting and
    // not from the debt alone.
    config->setBloquearVendas30DiasAtrazo(false);
    EXPECT_FALSE(v.VerificarLimiteCliente(cli, 5, M("1")));
    config->setBloquearVendas30DiasAtrazo(true);
    // Forms 5 and 90 are treated as credit. Each pass queues its own warning, because each check
    // shows one; form 1, cash, is accepted from the same late client.
    for (int forma : {5, 90}) {
        roteiro.espera(Tipo::Aviso, S("Existem débitos para esse cliente com mais de 30 dias de atraso!"));
        EXPECT_TRUE(v.VerificarLimiteCliente(cli, forma, M("1")));
    }
    EXPECT_FALSE(v.VerificarLimiteCliente(cli, 1, M("1")));
    EXPECT_FALSE(v.VerificarLimiteCliente(emDia, 5, M("1")));
    // The call takes no client. It gives the date 31 days back although the last check was on
    // emDia, whose oldest due date is 30 days back, so do not read it as belonging to the client
    // checked last.
    EXPECT_EQ(v.VencimentoMaisAntigo(), hoje.addDays(-31));
    // This is the date of the sale, today, not the due date of its late installment. A client with
    // nothing pending gives an invalid date, as the next line shows.
    EXPECT_EQ(v.DataVendaPendenteMaisAntiga(cli), hoje);
    EXPECT_FALSE(v.DataVendaPendenteMaisAntiga(1).isValid());
}

TEST_F(VendasTest, ComboLists)
{
    TVenda v;
    // Without the flag cash sale is the single choice; with it the installment and consigned types
    // are offered too.
    EXPECT_EQ(v.PreencherTiposVenda(false), TItensCombo({{S("A VISTA"), 1}}));
    EXPECT_EQ(v.PreencherTiposVenda(true),
              TItensCombo({{S("A VISTA"), 1}, {S("PARCELADA"), 2}, {S("CONSIGNADA"), 3}}));
    const TItensCombo formas = v.PreencherFormasPagamento(S("(5,90)"), true);
    ASSERT_FALSE(formas.isEmpty());
    EXPECT_EQ(formas.first(), std::make_pair(S("TODOS"), 0));
    EXPECT_EQ(formas.value(1), std::make_pair(S("DINHEIRO"), 1));
    for (const auto &f : formas)
        EXPECT_TRUE(f.second != 5 && f.second != 90) << f.first.toStdString();
    EXPECT_EQ(v.PreencherFormasPagamento(QString(), false).size() + 1, formas.size() + 2);
    // Text that goes on after the bracketed list is refused with an error rather than reaching the
    // query as a condition.
    EXPECT_THROW(v.PreencherFormasPagamento(S("(5) OR 1=1"), false), ErroBanco);
    const TItensCombo bandeiras = v.PreencherBandeirasCartao();
    ASSERT_GE(bandeiras.size(), 2);
    // The names come in ascending order; only the first two are compared.
    EXPECT_LT(bandeiras[0].first, bandeiras[1].first);
}

// --- cash openings -----------------------------------------------------------

class AberturaTest : public VendasTest
{
protected:
    void SetUp() override
    {
        VendasTest::SetUp();
        // Openings and closings print by themselves, so these tests need a printer that answers.
        // The drawer stays off to keep the jobs down to the receipt.
        config->setImpressoraTermicaPadrao(impressora.endereco());
        config->setAbrirGavetaCaixa(false);
    }
    // Empty lines are dropped on reading, so the sizes and indexes used in the tests count only
    // lines that hold text or a tag. A missing file gives an empty list.
    QStringList ultima()
    {
        QFile f(pasta.filePath(S("UltimaImpPadrao.qv")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(S("\r\n"), Qt::SkipEmptyParts);
    }
    // Each receipt arrives as a job of its own, so the number of jobs tells how many were printed.
    ImpressoraRede impressora;
};

TEST_F(AberturaTest, OpeningPrintsItsReceiptAndASecondOneIsRefused)
{
    TVenda v;
    EXPECT_FALSE(v.CaixaAberto(1));
    const QDateTime antes = QDateTime::currentDateTime();
    ASSERT_TRUE(v.AbrirCaixa(M("1234.5")));
    const QStringList l = ultima();
    // Has to stop the test on a mismatch, because l[3] is read in the next statement.
    ASSERT_EQ(l.size(), 12);
    // The fourth line carries the time of the opening, which cannot be known beforehand; it is
    // copied from the result here and its start is checked on its own below.
    QStringList esperado = {S("<e></ce><n>"), S("ABERTURA DE CAIXA"), S("</n></e></ae>"), l[3],
                            S("</linha_dupla>"), S("Caixa Nº 1"), S("Usuário: GERENTE"), S("Troco: R$ 1.234,50"),
                            S("</pular_linhas>"), S("</pular_linhas>"), S("</pular_linhas>"), S("</linha_simples>")};
    EXPECT_EQ(l, esperado);
    EXPECT_TRUE(l[3].startsWith(S("Data: ") + Datas::formata(antes.date()) + S(" - Hora: "))) << l[3].toStdString();
    EXPECT_TRUE(impressora.espera(1));
    EXPECT_TRUE(v.CaixaAberto(1));
    EXPECT_FALSE(v.CaixaAberto(2));
    const int id = v.IDAberturaCaixaAtual();
    EXPECT_GT(id, 0);

    roteiro.espera(Tipo::Aviso,
                   S("Houve uma falha pois houve uma tentativa de abrir o caixa sendo que ele já esta aberto!"));
    EXPECT_FALSE(v.AbrirCaixa(M("10")));
    EXPECT_EQ(linhas("ABERTURAS_CAIXAS"), 1);
    // The refused opening neither stores a row nor sends a second receipt.
    EXPECT_EQ(impressora.trabalhos().size(), 1);

    // Each call adds to the float and none replaces it: 1234.5 + 10 + 10 = 1254.5.
    v.AdicionarTroco(M("10"));
    v.AdicionarTroco(M("10"));
    EXPECT_EQ(valor(*dm, S("SELECT TROCO FROM ABERTURAS_CAIXAS WHERE ID = :ID"), {{S("ID"), id}}).asCurrency(),
              M("1254.5"));

    // closed: no current opening; the next one opens
    executa(*dm, S("UPDATE ABERTURAS_CAIXAS SET ABERTO = FALSE WHERE ID = :ID"), {{S("ID"), id}});
    EXPECT_EQ(v.IDAberturaCaixaAtual(), 0);
    EXPECT_TRUE(v.AbrirCaixa(M("0")));
    EXPECT_GT(v.IDAberturaCaixaAtual(), id);
}

TEST_F(AberturaTest, AFailedOpeningStoresAndPrintsNothing)
{
    config->setID_Usuario(0); // nobody logged in: no such user
    TVenda v;
    try {
        v.AbrirCaixa(M("10"));
        ADD_FAILURE() << "opened";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().startsWith(S("Erro ao abrir o caixa!\r"))) << e.mensagem().toStdString();
    }
    EXPECT_EQ(linhas("ABERTURAS_CAIXAS"), 0);
    // The receipt is composed only for an opening that was stored, so not even the copy for a
    // reprint may exist.
    EXPECT_FALSE(QFile::exists(pasta.filePath(S("UltimaImpPadrao.qv"))));
    EXPECT_TRUE(impressora.trabalhos().isEmpty());
}

TEST_F(AberturaTest, ReceiptsOfAnOpening)
{
    TVenda v;
    ASSERT_TRUE(v.AbrirCaixa(M("0")));
    const int abertura = v.IDAberturaCaixaAtual();
    // 10 in cash and 20 by debit card make up the 30. The card payment's NSU text returns later as
    // part of its description in the list.
    const int a = venda(1, {{arroz, "ARROZ", "30", "1", "0"}}, {{1, -1, "10", "0", ""}, {4, 2, "20", "0", "NSU 1"}});
    const int b = venda(1, {{arroz, "ARROZ", "5", "1", "0"}}, {{1, -1, "5", "0", ""}});
    executa(*dm, S("UPDATE VENDAS SET ATIVO = FALSE WHERE ID = :ID"), {{S("ID"), b}});
    // a refund and a deleted payment are no receipts
    v.InserirPagamento(a, 0, true, -1, 1, QString(), Currency(), Currency(), M("-3"));
    const int apagado = v.InserirPagamento(a, 0, true, -1, 1, QString(), Currency(), Currency(), M("7"));
    executa(*dm, S("UPDATE PAGAMENTOS SET ATIVO = FALSE WHERE ID = :ID"), {{S("ID"), apagado}});
    TMemDataset d;
    // Form 0 means all forms: 10 + 20 = 30. The 5 goes out with its excluded sale, the -3 is a
    // refund and the 7 is an excluded payment.
    EXPECT_EQ(v.ListarRecebimentosCaixa(d, abertura, 0), M("30"));
    ASSERT_EQ(d.quantidade(), 2);
    EXPECT_EQ(d.campo(S("DESCR")).asString(), S("CARTÃO DE DÉBITO - NSU 1")); // newest first
    EXPECT_EQ(v.ListarRecebimentosCaixa(d, abertura, 1), M("10"));
    EXPECT_EQ(d.quantidade(), 1);
    // An opening that does not exist sums to zero instead of failing.
    EXPECT_EQ(v.SomaRecebimentosCaixa(abertura + 1, 0), Currency());
    // The number of sales takes in the excluded one, unlike the receipts above.
    EXPECT_EQ(v.QTDVendasCaixaAtual(), 2);
    EXPECT_TRUE(impressora.espera(1));
}

// --- sale receipt --------------------------------------------------------------

class CupomTest : public VendasTest
{
protected:
    void SetUp() override
    {
        VendasTest::SetUp();
        if (HasFatalFailure())
            return;
        config->setMsgInicioTermicaPadrao(S("</ce>LOJA\r\n</ae>"));
        config->setMsgFimTermicaPadrao(S("</ce><n>\r\nVOLTE SEMPRE!!!\r\n</n></ae>"));
        config->setImprimeEnderecoClienteVenda(true);
        config->setExibeMensagemDeclaracaoDividaCupomVendaPrazo(true);
        // Opened after the settings are in place; the tests can then store sales directly.
        abreCaixa();
    }
    // The sale's own date and time lines as stored.
    QStringList cabecalho(int id, const char *tipo)
    {
        // The sale stamps its own date and time, so the expected lines are built from the stored
        // row instead of a clock read by the test, which could differ by a second.
        const QDate d = valor(*dm, S("SELECT DATA FROM VENDAS WHERE ID = :ID"), {{S("ID"), id}}).asDate();
        const QTime h = valor(*dm, S("SELECT HORA FROM VENDAS WHERE ID = :ID"), {{S("ID"), id}}).asTime();
        return {S("Venda nº ") + QString::number(id) + S(" - ") + S(tipo), S("Data da Venda: ") + Datas::formata(d),
                S("Hora da Venda: ") + h.toString(S("HH:mm:ss")), S("Venda feita no caixa nº 1"),
                S("Usuário: GERENTE"), S("Vendedor: GERENTE")};
    }
    QString dataPagamentos(int id)
    {
        const QDate d = valor(*dm, S("SELECT MIN(DATA) FROM PAGAMENTOS WHERE ID_VENDA = :ID"), {{S("ID"), id}}).asDate();
        return Datas::formata(d);
    }
    // Read per payment, because each payment keeps its own time and the receipt prints it.
    QString horaPagamento(int idPagamento)
    {
        return valor(*dm, S("SELECT HORA FROM PAGAMENTOS WHERE ID = :ID"), {{S("ID"), idPagamento}})
            .asTime()
            .toString(S("HH:mm:ss"));
    }
    // Handed to LinhasCupomVenda as the moment of printing, which makes that line fixed:
    // 04/03/2026 and 09:05:07. Dates of the sale itself still come from the database.
    const QDateTime agora{QDate(2026, 3, 4), QTime(9, 5, 7)};
};

TEST_F(CupomTest, CreditSaleOfARegisteredClient)
{
    const int cli = cliente("MARIA DA SILVA", "0");
    executa(*dm, S("UPDATE CLIENTES SET LOGRADOURO = 'RUA DAS FLORES', NUMERO = '12', BAIRRO = 'CENTRO', "
                   "COMPLEMENTO = 'FUNDOS', TEL1 = '4133334444', TEL2 = '' WHERE ID = :ID"),
                 {{S("ID"), cli}});
    const QDate v1 = QDate::currentDate().addMonths(1), v2 = v1.addMonths(1);
    // The two payments differ in what they carry: the first has change and a description but no
    // card brand, the second has only a brand. Each therefore prints a different set of optional
    // lines.
    const int id = venda(cli, {{arroz, "ARROZ 5KG", "1250.5", "2", "1"}, {feijao, "FEIJAO 1KG", "8.49", "1.5", "0"}},
                         {{1, -1, "1000", "50", "ENTRADA"}, {3, 2, "100", "0", ""}},
                         {{"01/02", "700", v1}, {"02/02", "412.74", v2}});
    // a deleted payment is not printed
    const int apagado = TVenda().InserirPagamento(id, 0, true, -1, 1, QString(), Currency(), Currency(), M("1"));
    executa(*dm, S("UPDATE PAGAMENTOS SET ATIVO = FALSE WHERE ID = :ID"), {{S("ID"), apagado}});
    // The lowest id is the first payment. The second is taken as p1 + 1 below, which holds because
    // the sale stores its payments one after the other.
    const int p1 = conta(S("SELECT MIN(ID) FROM PAGAMENTOS WHERE ID_VENDA = :ID"), {{S("ID"), id}});
    const QString hoje = Datas::formata(QDate::currentDate());

    TVenda v;
    v.setID_Venda(id);
    // The receipt runs from the shop's header through print time, client, sale, items, payments,
    // installments and declaration to the footer; the list is built in that order and compared as
    // a whole at the end.
    QStringList esperado = {S("</ce>LOJA\r\n</ae>"),
                            S("Data: 04/03/2026 - Hora: 09:05:07"),
                            S("</linha_dupla>"),
                            S("Número do Cliente: ") + QString::number(cli),
                            S("Cliente: MARIA DA SILVA"),
                            S("RUA DAS FLORES, 12, Bairro: CENTRO, FUNDOS"),
                            TQVBase::FormataTelefone(S("4133334444")),
                            S("</linha_dupla>")};
    esperado += cabecalho(id, "PARCELADA");
    // 2 x 1.250,50 - 1,00 = 2.500,00 and 1,5 x 8,49 = 12,735, rounded to 12,74, which add up to
    // 2.512,74. Two dashes follow each item, the last one included, but stand only between
    // payments and between installments. The declaration appears because its setting is on and the
    // sale is in installments.
    esperado += QStringList{S("</linha_simples>"),
                            S("<e><n>Itens</n></e>"),
                            S("</pular_linhas>"),
                            S("Código: 10"),
                            S("ARROZ 5KG"),
                            S("1.250,50 Vun x 2,0000 Qtd - 1,00 Desc"),
                            S("Total Item: R$ 2.500,00"),
                            S("--"),
                            S("Código: 11"),
                            S("FEIJAO 1KG"),
                            S("8,49 Vun x 1,5000 Qtd - 0,00 Desc"),
                            S("Total Item: R$ 12,74"),
                            S("--"),
                            S("Total dos Itens: R$ 2.512,74"),
                            S("</linha_simples>"),
                            S("<e><n>Pagamentos</n></e>"),
                            S("</pular_linhas>"),
                            hoje + S(" - ") + horaPagamento(p1) + S(" - DINHEIRO"),
                            S("Valor: 1.000,00 + Juros: 0,00 = Total: 1.000,00"),
                            S("Troco: R$ 50,00"),
                            S("Descrição: ENTRADA"),
                            S("--"),
                            hoje + S(" - ") + horaPagamento(p1 + 1) + S(" - CARTÃO DE CRÉDITO"),
                            S("Valor: 100,00 + Juros: 0,00 = Total: 100,00"),
                            S("Bandeira do Cartão: MASTERCARD"),
                            S("</linha_simples>"),
                            S("<e><n>Parcelas</n></e>"),
                            S("</pular_linhas>"),
                            S("Parcela: 01/02"),
                            S("Data: ") + hoje + S(" - Vencimento: ") + Datas::formata(v1),
                            S("Valor: R$ 700,00"),
                            S("Pago: R$ 0,00"),
                            S("Restante: R$ 700,00"),
                            S("--"),
                            S("Parcela: 02/02"),
                            S("Data: ") + hoje + S(" - Vencimento: ") + Datas::formata(v2),
                            S("Valor: R$ 412,74"),
                            S("Pago: R$ 0,00"),
                            S("Restante: R$ 412,74"),
                            S("</linha_simples>"),
                            S("</pular_linhas>"),
                            S("</pular_linhas>"),
                            S("</pular_linhas>"),
                            S("</linha_simples>"),
                            S("Declaro estar ciente e de acordo com o valor acima, comprometendo-me a efetuar o "
                              "pagamento no prazo máximo de 30 (trinta) dias. Em caso de atraso, incidirão juros "
                              "conforme acordado entre as partes."),
                            S("</pular_linhas>"),
                            S("</linha_simples>"),
                            S("</ce><n>\r\nVOLTE SEMPRE!!!\r\n</n></ae>")};
    EXPECT_EQ(v.LinhasCupomVenda(agora), esperado);
}

TEST_F(CupomTest, ConsumerSaleHasNoAddressNoInstallmentsAndNoDeclaration)
{
    // The client gets a street and a phone on purpose: that neither is printed is then due to the
    // rule for client 1 and not to missing data.
    executa(*dm, S("UPDATE CLIENTES SET LOGRADOURO = 'RUA X', TEL1 = '4133334444' WHERE ID = 1"));
    const int id = venda(1, {{feijao, "FEIJAO 1KG", "5", "1", "0"}}, {{1, -1, "5", "0", ""}});
    const QString hoje = Datas::formata(QDate::currentDate());
    const int p = conta(S("SELECT ID FROM PAGAMENTOS WHERE ID_VENDA = :ID"), {{S("ID"), id}});
    TVenda v;
    v.setID_Venda(id);
    // With the address block gone, the double line that would close it goes too, and the sale's
    // own lines follow the client's name directly.
    QStringList esperado = {S("</ce>LOJA\r\n</ae>"), S("Data: 04/03/2026 - Hora: 09:05:07"), S("</linha_dupla>"),
                            S("Número do Cliente: 1"), S("Cliente: CONSUMIDOR SEM CADASTRO")};
    esperado += cabecalho(id, "A VISTA");
    esperado += QStringList{S("</linha_simples>"),
                            S("<e><n>Itens</n></e>"),
                            S("</pular_linhas>"),
                            S("Código: 11"),
                            S("FEIJAO 1KG"),
                            S("5,00 Vun x 1,0000 Qtd - 0,00 Desc"),
                            S("Total Item: R$ 5,00"),
                            S("--"),
                            S("Total dos Itens: R$ 5,00"),
                            S("</linha_simples>"),
                            S("<e><n>Pagamentos</n></e>"),
                            S("</pular_linhas>"),
                            hoje + S(" - ") + horaPagamento(p) + S(" - DINHEIRO"),
                            S("Valor: 5,00 + Juros: 0,00 = Total: 5,00"),
                            S("</linha_simples>"),
                            S("</pular_linhas>"),
                            S("</pular_linhas>"),
                            S("</pular_linhas>"),
                            S("</linha_simples>"),
                            S("</ce><n>\r\nVOLTE SEMPRE!!!\r\n</n></ae>")};
    EXPECT_EQ(v.LinhasCupomVenda(agora), esperado);
}

TEST_F(CupomTest, RegisteredClientWithoutStreetStillGetsThePhoneLine)
{
    const int cli = cliente("SEM RUA", "0");
    // No payments and no installments make the sale consigned, which is the type expected in the
    // heading.
    const int id = venda(cli, {{feijao, "FEIJAO 1KG", "5", "1", "0"}}, {}, {});
    TVenda v;
    v.setID_Venda(id);
    const QStringList l = v.LinhasCupomVenda(agora);
    ASSERT_GE(l.size(), 8);
    // Without a street the address line is left out altogether, while the phone line stays as an
    // empty string. The double line therefore stands at index 6 here and at 7 for a client with a
    // full address.
    EXPECT_EQ(l.mid(4, 4), QStringList({S("Cliente: SEM RUA"), QString(), S("</linha_dupla>"),
                                        S("Venda nº ") + QString::number(id) + S(" - CONSIGNADA")}));
    EXPECT_FALSE(l.contains(S("<e><n>Pagamentos</n></e>")));
    // printed as given, through the receipt printer, kept for reprinting
    ImpressoraRede impressora;
    // This fixture has no printer by default, so one is named just for this part.
    config->setImpressoraTermicaPadrao(impressora.endereco());
    // Takes no time argument, unlike LinhasCupomVenda, so the test looks for single texts instead
    // of comparing the whole job.
    v.ImprimirCupomVenda();
    ASSERT_TRUE(impressora.espera(1));
    EXPECT_TRUE(impressora.trabalhos().value(0).contains("Cliente: SEM RUA"));
    QFile f(pasta.filePath(S("UltimaImpPadrao.qv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(S("Venda nº ") + QString::number(id)));
}

// --- two terminals on one server ---------------------------------------------

class Terminal : public ContextoBanco
{
public:
    // Gives one terminal's view of a shared database: both terminals get the same server, file and
    // user, and differ in the till number alone.
    Terminal(const ServidorFirebird &s, int caixa) : m_s(s), m_caixa(caixa) {}
    TTipoConexao tipoConexao() const override { return tcRedeLocal; }
    QString localBanco() const override { return m_s.pastaDados() + S("/rede.fdb"); }
    QString ipServidorBanco() const override { return S("127.0.0.1"); }
    int portaBanco() const override { return m_s.porta(); }
    QString usuarioBanco() const override { return m_s.usuario(); }
    QString senhaBanco() const override { return m_s.senha(); }
    QString senhaBancoArmazenada() const override { return m_s.senha(); }
    int idUsuario() const override { return 1; }
    int nCaixa() const override { return m_caixa; }
    QString senhaInicialGerente() const override { return S("semente"); }

private:
    // Held by reference, so the server object has to outlive the terminals.
    const ServidorFirebird &m_s;
    int m_caixa;
};

// Terminals 2 and 3 on one database of a server of their own, with two
// products; the settings are one folder's.
class VendasServidor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FirebirdTeste::isolaTravas();
        // Stops here when the server did not start, since each later step needs a connection.
        ASSERT_TRUE(servidor.iniciado()) << servidor.erro().toStdString();
        QVCrypt::setPastaChave(pasta.path());
        cfg = std::make_unique<TConfig>(pasta.path());
        cfg->setID_Vendedor(1);
        Config = cfg.get();
        // Warnings raised while the database is built are accepted. This script ends with SetUp,
        // so each test brings its own and has to expect its own dialogs.
        RoteiroDialogos roteiro;
        roteiro.aceitaAvisos();
        a = std::make_unique<TDataModulo>(ta);
        a->Conexao().criaBanco();
        // The global module points to the first terminal only while the tables and products are
        // made. It is cleared at the end, so in the tests a TVenda works with the module handed to
        // it.
        DataModulo = a.get();
        TTabelas::CriaTabelas(*a);
        p1 = produto(*a, S("1"), S("AGUA"), "1000");
        p2 = produto(*a, S("2"), S("PAO"), "1000");
        // The second terminal is created once the tables and both products exist; only the first
        // one creates the database.
        b = std::make_unique<TDataModulo>(tb);
        DataModulo = nullptr;
    }
    void TearDown() override
    {
        // Both modules are released while Config still points to live settings and the server
        // still runs.
        b.reset();
        a.reset();
        Config = nullptr;
    }
    // Declared before the terminals that keep a reference to it, and so destroyed after them.
    ServidorFirebird servidor;
    QTemporaryDir pasta;
    std::unique_ptr<TConfig> cfg;
    Terminal ta{servidor, 2}, tb{servidor, 3};
    std::unique_ptr<TDataModulo> a, b;
    int p1 = 0, p2 = 0;
};

TEST_F(VendasServidor, TwoTerminalsStoringSalesAtOnceLoseAndMixNothing)
{
    RoteiroDialogos roteiro; // nothing may be shown
    ASSERT_TRUE(TVenda(a.get()).AbrirCaixa(M("0")));
    ASSERT_TRUE(TVenda(b.get()).AbrirCaixa(M("0")));

    constexpr int PorTerminal = 25;
    // Atomic because both threads count up the same variable.
    std::atomic<int> falhas{0};
    // Each thread works with its own module and therefore its own connection; the captured loop
    // bound, counter and product ids are shared, and of these only the counter changes. The
    // exception is caught inside because one that left the thread would end the whole program.
    auto vende = [&](TDataModulo *dm, int caixa) {
        for (int n = 1; n <= PorTerminal; ++n) {
            try {
                // both terminals sell both products: their stock rows are contended
                const QByteArray marca = QByteArray::number(caixa * 1000 + n);
                // The mark is till x 1000 + n, so till 2 uses 2001 to 2025 and till 3 uses 3001 to
                // 3025. It names both items and the payment of one sale, which is how rows that
                // ended up in the wrong sale would show.
                TMemDataset di = itens({{p1, marca.constData(), "1", "1", "0"}, {p2, marca.constData(), "2", "2", "0"}});
                // 1 x 1 + 2 x 2 = 5, so each sale is paid exactly and must come out as type 1.
                TMemDataset dp = pagamentos({{1, -1, "5", "0", marca.constData()}}), dpa = parcelas({});
                TVenda v(dm);
                v.setID_Cliente(1);
                v.InserirVenda(di, dp, false, dpa);
            } catch (const std::exception &e) {
                ++falhas;
                ADD_FAILURE() << e.what();
            }
        }
    };
    std::thread t1(vende, a.get(), 2);
    std::thread t2(vende, b.get(), 3);
    // The checks start once both threads are done, so the first module is again used by one thread
    // only.
    t1.join();
    t2.join();
    EXPECT_EQ(falhas.load(), 0);
    EXPECT_EQ(valor(*a, S("SELECT COUNT(*) FROM VENDAS")).asInteger(), 2 * PorTerminal);
    EXPECT_EQ(valor(*a, S("SELECT COUNT(*) FROM VENDAS WHERE ID_TIPO_VENDA = 1")).asInteger(), 2 * PorTerminal);
    // every sale holds its own two items and payment, of its own terminal
    EXPECT_EQ(valor(*a, S("SELECT COUNT(*) FROM VENDAS V WHERE (SELECT COUNT(*) FROM VENDA_ITENS I WHERE I.ID_VENDA = "
                          "V.ID AND I.NCAIXA = V.NCAIXA AND I.DESCR = (SELECT P.DESCR FROM PAGAMENTOS P WHERE "
                          "P.ID_VENDA = V.ID)) = 2 AND (SELECT COUNT(*) FROM PAGAMENTOS P WHERE P.ID_VENDA = V.ID AND "
                          "P.NCAIXA = V.NCAIXA AND P.ID_ABERTURA_CAIXA = V.ID_ABERTURA_CAIXA) = 1"))
                  .asInteger(),
              2 * PorTerminal);
    // As many different marks as sales means that no payment was lost or stored under another's
    // mark.
    EXPECT_EQ(valor(*a, S("SELECT COUNT(DISTINCT DESCR) FROM PAGAMENTOS")).asInteger(), 2 * PorTerminal);
    // Each of the 50 sales takes one unit of the first product, 1000 - 50 = 950, and two of the
    // second, 1000 - 100 = 900. An update lost between the terminals would leave more.
    EXPECT_EQ(valor(*a, S("SELECT ESTOQUE FROM PRODUTOS WHERE ID = :ID"), {{S("ID"), p1}}).asCurrency(),
              M("1000") - Currency(2 * PorTerminal));
    EXPECT_EQ(valor(*a, S("SELECT ESTOQUE FROM PRODUTOS WHERE ID = :ID"), {{S("ID"), p2}}).asCurrency(),
              M("1000") - Currency(4 * PorTerminal));
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
}

// Two terminals list the same installment; the one that receives it second is
// told so and writes nothing, although its list still shows it open.
TEST_F(VendasServidor, AnInstallmentReceivedAtOneTerminalIsRefusedAtTheOther)
{
    // Keeps the receiving of installments from printing a receipt.
    cfg->setImprimeRecebimento(false);
    const int cli = valor(*a, S("INSERT INTO CLIENTES (INDIEDEST, RAZAO, FANTASIA, UF, LIMITE, ATIVO) VALUES (9, 'JOAO', "
                                "'', 'PR', 0, TRUE) RETURNING ID"))
                        .asInteger();
    RoteiroDialogos roteiro;
    ASSERT_TRUE(TVenda(a.get()).AbrirCaixa(M("0")));
    ASSERT_TRUE(TVenda(b.get()).AbrirCaixa(M("0")));
    const QDate hoje = QDate::currentDate();
    int idVenda = 0;
    {
        TMemDataset di = itens({{p1, "AGUA", "100", "1", "0"}}), dp = pagamentos({});
        TMemDataset dpa = parcelas({{"01/02", "50", hoje.addMonths(1)}, {"02/02", "50", hoje.addMonths(2)}});
        TVenda v(a.get());
        v.setID_Cliente(cli);
        ASSERT_TRUE(v.InserirVenda(di, dp, false, dpa));
        idVenda = v.ID_Venda();
    }
    // a terminal lists the sale's installments and ticks one (0, the first)
    auto lista = [&](TDataModulo *dm, TMemDataset &d, int linha) {
        TVenda v(dm);
        // An ASSERT in a lambda leaves only the lambda, so this reports a wrong count without
        // ending the test itself.
        ASSERT_EQ(v.ListarParcelas(d, idVenda, hoje, Currency(), Currency(), true, 0), 2);
        // The row has to be made current before it is ticked, since setCampo writes to the current
        // row.
        d.setPosicao(linha);
        d.setCampo(S("SELECIONADO"), true);
    };
    TMemDataset la, lb;
    lista(a.get(), la, 0);
    // Both lists are read before either terminal receives anything, so lb goes on showing the
    // installment as open after it has been paid through la.
    lista(b.get(), lb, 0);
    const int primeira = la.campo(S("ID")).asInteger();
    auto pagamentosDa = [&](int parcela) {
        return valor(*a, S("SELECT COUNT(*) FROM PAGAMENTOS WHERE ID_PARCELA = :P"), {{S("P"), parcela}}).asInteger();
    };

    // The result is empty when nothing was received and not empty when the payment was stored; the
    // refusals below are told by that and by the warning.
    EXPECT_FALSE(TVenda(a.get()).ReceberParcelas(la, 1, QString(), -1, Currency(), M("50")).isEmpty());
    ASSERT_EQ(pagamentosDa(primeira), 1);
    roteiro.espera(Tipo::Aviso, S("A parcela 01/02 da venda ") + QString::number(idVenda) + S(" já foi recebida!"));
    // The state is checked against the database on receiving, not against the list, so the stale
    // row causes a warning and no second payment.
    EXPECT_TRUE(TVenda(b.get()).ReceberParcelas(lb, 1, QString(), -1, Currency(), M("50")).isEmpty());
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(pagamentosDa(primeira), 1) << "paid once";
    EXPECT_EQ(valor(*a, S("SELECT RESTANTE FROM VPARCELAS WHERE ID = :P"), {{S("P"), primeira}}).asCurrency(),
              Currency());

    // part of the second received at one terminal: the other's list is out of
    // date and its receive is refused as a whole
    lista(a.get(), la, 1);
    lista(b.get(), lb, 1);
    const int segunda = la.campo(S("ID")).asInteger();
    // Pays 20 of the 50, so the installment stays open with 30 left. The other list still shows
    // 50, and the attempt to receive that is refused whole rather than cut down to the 30.
    EXPECT_FALSE(TVenda(a.get()).ReceberParcelas(la, 1, QString(), -1, Currency(), M("20")).isEmpty());
    roteiro.espera(Tipo::Aviso, S("A parcela 02/02 da venda ") + QString::number(idVenda)
                                    + S(" foi alterada em outro terminal! Consulte as parcelas novamente."));
    EXPECT_TRUE(TVenda(b.get()).ReceberParcelas(lb, 1, QString(), -1, Currency(), M("50")).isEmpty());
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(pagamentosDa(segunda), 1);
    // 50 for the first installment and 20 for the second: the two refused attempts added nothing.
    EXPECT_EQ(valor(*a, S("SELECT SUM(VALOR) FROM PAGAMENTOS WHERE ID_VENDA = :V"), {{S("V"), idVenda}}).asCurrency(),
              M("70"));

    // listed again, the rest is received
    lista(b.get(), lb, 1);
    // The fresh list shows the right remainder, 50 - 20 = 30, so the same terminal can now receive
    // it and nothing is owed any more.
    EXPECT_FALSE(TVenda(b.get()).ReceberParcelas(lb, 1, QString(), -1, Currency(), M("30")).isEmpty());
    EXPECT_EQ(valor(*a, S("SELECT SUM(RESTANTE) FROM VPARCELAS WHERE ID_VENDA = :V"), {{S("V"), idVenda}}).asCurrency(),
              Currency());
}

} // namespace

// --- cash movement and closing ---------------------------------------------------

class MovimentoCaixaTest : public AberturaTest
{
protected:
    // float 50; receipts 200 cash + 100 credit card; refund -20; expenses 30;
    // withdrawal 100. Noise that must not count: a deleted sale with a payment
    // and a refund, a deleted expense, another terminal's expense and withdrawal.
    int exemplo()
    {
        const int abertura = abreCaixa("50");
        const int a = venda(1, {{arroz, "ARROZ", "300", "1", "0"}}, {{1, -1, "200", "0", ""}, {3, 1, "100", "0", ""}});
        TVenda v;
        // A refund is a payment with a negative value on the same sale.
        v.InserirPagamento(a, 0, true, -1, 1, QString(), Currency(), Currency(), M("-20"));
        const int b = venda(1, {{arroz, "ARROZ", "9", "1", "0"}}, {{1, -1, "9", "0", ""}});
        v.InserirPagamento(b, 0, true, -1, 1, QString(), Currency(), Currency(), M("-4"));
        // Excluded only after its payment of 9 and refund of -4 are stored, so both rows remain
        // and have to be left out because of their sale.
        executa(*dm, S("UPDATE VENDAS SET ATIVO = FALSE WHERE ID = :ID"), {{S("ID"), b}});
        executa(*dm, S("UPDATE OR INSERT INTO DESPESA_GRUPOS (ID, DESCR) VALUES (1, 'GERAL') MATCHING (ID)"));
        // The rows of till 2 carry this opening's id as well, so only the till number tells them
        // apart. The till figures leave them out, while the detailed report takes them in.
        for (auto [tabela, caixa, valor, ativo] :
             {std::tuple{"DESPESAS", 1, "30", true}, {"DESPESAS", 1, "11", false}, {"DESPESAS", 2, "13", true},
              {"SANGRIAS", 1, "100", true}, {"SANGRIAS", 2, "17", true}}) {
            // Only expenses have a group column, so its name and value are added for that table
            // alone.
            const QString grupo = S(tabela) == S("DESPESAS") ? S("ID_GRUPO, ") : QString();
            executa(*dm,
                    S("INSERT INTO ") + S(tabela) + S(" (") + grupo
                        + S("ID_ABERTURA_CAIXA, ID_USUARIO, NCAIXA, DESCR, VALOR, DATA, HORA, ATIVO) VALUES (")
                        + (grupo.isEmpty() ? QString() : S("1, "))
                        + S(":AB, 1, :NC, 'LUZ', CAST(:V AS NUMERIC(15,4)), CURRENT_DATE, CURRENT_TIME, :AT)"),
                    {{S("AB"), abertura}, {S("NC"), caixa}, {S("V"), S(valor)}, {S("AT"), ativo}});
        }
        return abertura;
    }
};

TEST_F(MovimentoCaixaTest, WorkedExampleForEveryFormAndForCash)
{
    const int abertura = exemplo();
    TVenda v;
    const TVenda::MovimentoCaixa todos = v.CalcularMovimentoCaixa(abertura, 0);
    EXPECT_EQ(todos.Receitas, M("300"));
    EXPECT_EQ(todos.Estornos, M("-20"));
    EXPECT_EQ(todos.Despesas, M("30"));
    EXPECT_EQ(todos.Sangrias, M("100"));
    EXPECT_EQ(todos.Troco, M("50"));
    // The balance leaves out float and withdrawals: 300 - 20 - 30 = 250. Cash in the till then
    // adds the float and takes off the withdrawals: 250 + 50 - 100 = 200.
    EXPECT_EQ(todos.Saldo(), M("250"));
    EXPECT_EQ(todos.EmCaixaMostrado(), M("200"));
    EXPECT_EQ(todos.EmCaixa(), M("200"));

    // For cash alone the receipts are 200, so the balance is 200 - 20 - 30 = 150 and the amount
    // shown 150 + 50 - 100 = 100. EmCaixa stays at 200 because it goes by all forms, whichever one
    // was asked for.
    const TVenda::MovimentoCaixa dinheiro = v.CalcularMovimentoCaixa(abertura, 1);
    EXPECT_EQ(dinheiro.Receitas, M("200"));
    EXPECT_EQ(dinheiro.Saldo(), M("150"));
    EXPECT_EQ(dinheiro.EmCaixaMostrado(), M("100"));
    EXPECT_EQ(dinheiro.EmCaixa(), M("200"));

    // the refund list and its total agree: the deleted sale's refund is in neither
    TMemDataset d;
    // The list returns its own total, which has to match the refunds figure above.
    EXPECT_EQ(v.ListarEstornosCaixa(d, abertura), M("-20"));
    ASSERT_EQ(d.quantidade(), 1);
    EXPECT_EQ(d.campo(S("TOTAL")).asCurrency(), M("-20"));
    EXPECT_EQ(d.campo(S("DESCR")).asString(), S("DINHEIRO"));
}

TEST_F(MovimentoCaixaTest, ClosingStoresTheNetFiguresAndPrintsTheClosingReceipt)
{
    const int abertura = exemplo();
    TVenda v;
    const TVenda::MovimentoCaixa m = v.CalcularMovimentoCaixa(abertura, 0);
    // Answered with no, so the closing receipt stays the last one printed and can be read back
    // below.
    roteiro.espera(Tipo::Confirmacao, S("Deseja imprimir o extrato do fechamento?"), false);
    // Receipts are passed net of refunds, 300 - 20 = 280, and taken over all forms.
    ASSERT_TRUE(v.FecharCaixa(m.ReceitasTodas + m.Estornos, m.Despesas, m.EmCaixa()));
    auto campo = [&](const char *c) {
        return valor(*dm, S("SELECT ") + S(c) + S(" FROM ABERTURAS_CAIXAS WHERE ID = :ID"), {{S("ID"), abertura}});
    };
    EXPECT_EQ(campo("RECEITAS").asCurrency(), M("280"));
    EXPECT_EQ(campo("DESPESAS").asCurrency(), M("30"));
    EXPECT_EQ(campo("EM_CAIXA").asCurrency(), M("200"));
    // The balance is not among the arguments; it is stored as receipts less expenses, 280 - 30 =
    // 250.
    EXPECT_EQ(campo("SALDO").asCurrency(), M("250"));
    EXPECT_FALSE(campo("ABERTO").asBoolean());
    EXPECT_FALSE(campo("DATA_FECHAMENTO").ehNulo());
    EXPECT_EQ(v.IDAberturaCaixaAtual(), 0);
    const QStringList l = ultima();
    ASSERT_EQ(l.size(), 14);
    EXPECT_EQ(l[1], S("FECHAMENTO DE CAIXA"));
    EXPECT_EQ(l.mid(5, 5), (QStringList{S("Caixa Nº 1"), S("Usuário: GERENTE"), S("Receitas: R$ 280,00"),
                                        S("Despesas: R$ 30,00"), S("Em Caixa: R$ 200,00")}));
}

TEST_F(MovimentoCaixaTest, AFailedClosingLeavesTheOpeningOpenAndPrintsNothing)
{
    const int abertura = abreCaixa("50");
    // The opening left its own receipt in this file; once that is removed, a file found at the end
    // could only come from the failed closing.
    QFile::remove(pasta.filePath(S("UltimaImpPadrao.qv")));
    // the database refuses the update
    executa(*dm, S("CREATE TRIGGER TESTE_RECUSA_FECHAMENTO FOR ABERTURAS_CAIXAS BEFORE UPDATE AS "
                   "BEGIN NEW.ID_USUARIO = NULL; END"));
    TVenda v;
    try {
        v.FecharCaixa(M("1"), M("1"), M("1"));
        ADD_FAILURE() << "closed";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().startsWith(S("Erro ao fechar caixa!\r"))) << e.mensagem().toStdString();
    }
    // The same opening is still the current one, so the till can go on selling and be closed
    // later.
    EXPECT_EQ(v.IDAberturaCaixaAtual(), abertura);
    EXPECT_TRUE(valor(*dm, S("SELECT ABERTO FROM ABERTURAS_CAIXAS WHERE ID = :ID"), {{S("ID"), abertura}}).asBoolean());
    EXPECT_FALSE(QFile::exists(pasta.filePath(S("UltimaImpPadrao.qv"))));
}

TEST_F(MovimentoCaixaTest, SummaryAndExtractReceipts)
{
    const int abertura = exemplo();
    TVenda v;
    const QDateTime agora(QDate(2026, 3, 4), QTime(9, 5, 7));
    // The flag chooses the short summary; with false the same call gives the full extract with
    // each movement listed.
    const QStringList resumo = v.LinhasExtratoCaixa(abertura, true, agora);
    // Both forms end in this same block: 300 - 20 - 30 - 100 + 50 = 200.
    const QStringList totais = {S("<n>"), S("RECEITAS: R$ 300,00"), S("ESTORNOS: R$ -20,00"),
                                S("DESPESAS: R$ 30,00"), S("SANGRIAS: R$ 100,00"), S("TROCO: R$ 50,00"),
                                S("EM CAIXA: R$ 200,00"), S("</n>"), S("</pular_linhas>"), S("</pular_linhas>"),
                                S("</linha_simples>")};
    // Guards the fixed indexes that follow; the totals must begin right after the eight heading
    // lines.
    ASSERT_GE(resumo.size(), 8 + totais.size());
    EXPECT_EQ(resumo[1], S("Resumo de Caixa"));
    EXPECT_EQ(resumo[3], S("Data: 04/03/2026 - Hora: 09:05:07"));
    EXPECT_EQ(resumo[5], S("Caixa nº 1"));
    EXPECT_TRUE(resumo[6].startsWith(S("Aberto em "))) << resumo[6].toStdString();
    EXPECT_EQ(resumo[7], S("</linha_dupla>")); // still open: no closing line
    EXPECT_EQ(resumo.mid(8), totais);

    const QStringList extrato = v.LinhasExtratoCaixa(abertura, false, agora);
    EXPECT_EQ(extrato[1], S("Extrato de Caixa"));
    EXPECT_EQ(extrato.mid(extrato.size() - totais.size()), totais);
    // one RECEITAS heading per form with receipts: cash and credit card only
    EXPECT_EQ(extrato.count(S("RECEITAS")), 2);
    EXPECT_TRUE(extrato.contains(S("TOTAL DINHEIRO: R$ 200,00</n>")));
    // One subtotal for each form that had receipts, so two here.
    EXPECT_EQ(extrato.filter(S("TOTAL ")).size(), 2);
    EXPECT_EQ(extrato.count(S("ESTORNOS")), 1);
    EXPECT_EQ(extrato.count(S("Valor: R$ -20,00")), 1);
    EXPECT_EQ(extrato.count(S("Valor: R$ -4,00")), 0); // the deleted sale's refund
    EXPECT_EQ(extrato.count(S("Valor: R$ 30,00")), 1);
    EXPECT_EQ(extrato.count(S("Valor: R$ 13,00")), 0); // another terminal's expense
    EXPECT_EQ(extrato.count(S("Valor: R$ 100,00")), 1);
    EXPECT_EQ(extrato.count(S("--")), 0); // one row in each list
}

TEST_F(MovimentoCaixaTest, AnOpeningWithoutMovementsShowsOnlyTheFloat)
{
    const int abertura = abreCaixa("50");
    TVenda v;
    const TVenda::MovimentoCaixa m = v.CalcularMovimentoCaixa(abertura, 0);
    // The float is no income, so the balance is zero while the till holds 50.
    EXPECT_EQ(m.Saldo(), Currency());
    EXPECT_EQ(m.EmCaixa(), M("50"));
    const QStringList l = v.LinhasExtratoCaixa(abertura, false, QDateTime::currentDateTime());
    // A form without receipts gets no section of its own, but the totals block still states the
    // zero.
    EXPECT_EQ(l.count(S("RECEITAS")), 0);
    EXPECT_TRUE(l.contains(S("RECEITAS: R$ 0,00")));
    EXPECT_TRUE(l.contains(S("EM CAIXA: R$ 50,00")));
}

TEST_F(MovimentoCaixaTest, DetailedA4ReportGroupsTheReceiptsByForm)
{
    const int abertura = exemplo();
    TVenda v;
    TFormReportAberturaCaixaDetalhada form;
    v.PreencherAberturaCaixaDetalhada(form, abertura);
    // the deleted sale's payment and refund are not listed
    EXPECT_EQ(form.BufReceitas.quantidade(), 2);
    EXPECT_EQ(form.BufEstornos.quantidade(), 1);
    // every terminal's expenses and withdrawals of the opening
    EXPECT_EQ(form.BufDespesas.quantidade(), 2);
    EXPECT_EQ(form.BufSangrias.quantidade(), 2);
    const QString pdf = pasta.filePath(S("abertura.pdf"));
    ASSERT_TRUE(form.Prepara().salvaPDF(pdf));
    FerramentasPdf::Guarda(pdf, S("AberturaCaixaDetalhada.pdf"));
    const QString t = FerramentasPdf::Texto(pdf);
    EXPECT_TRUE(t.contains(S("Abertura de Caixa Detalhada"))) << t.toStdString();
    // The pattern has to match a whole line, so the totals line that begins with RECEITAS and goes
    // on with an amount is not counted as a heading.
    EXPECT_EQ(t.count(QRegularExpression(S("^RECEITAS$"), QRegularExpression::MultilineOption)), 2) << t.toStdString();
    // two receipt groups, refunds, expenses and withdrawals: every header spelt right
    EXPECT_EQ(t.count(S("Descrição")), 5) << t.toStdString();
    EXPECT_FALSE(t.contains(S("Descricao"))) << t.toStdString();
    // One total for each form, 200 in cash and 100 by card. The pattern accepts any white space
    // before the amount, because text taken from a PDF may not keep a single blank.
    EXPECT_EQ(t.count(QRegularExpression(S("Total: R\\$\\s+200,00"))), 1) << t.toStdString();
    EXPECT_EQ(t.count(QRegularExpression(S("Total: R\\$\\s+100,00"))), 1);
    for (const char *c : {"ESTORNOS", "DESPESAS", "SANGRIAS"})
        EXPECT_TRUE(t.contains(QRegularExpression(S("^") + S(c) + S("$"), QRegularExpression::MultilineOption))) << c;
    // With the other till's rows included, expenses are 30 + 13 = 43 and withdrawals 100 + 17 =
    // 117. Cash is then 300 - 20 - 43 - 117 + 50 = 170, not the 200 of the till's own extract.
    for (const char *c : {"RECEITAS: R$ 300,00", "ESTORNOS: R$ -20,00", "DESPESAS: R$ 43,00", "SANGRIAS: R$ 117,00",
                          "TROCO: R$ 50,00", "EM CAIXA: R$ 170,00"})
        EXPECT_TRUE(t.contains(S(c))) << c << "\n" << t.toStdString();
}

TEST_F(MovimentoCaixaTest, AfterClosingTheExtractIsOfferedSummaryOrDetailed)
{
    struct Caso {
        bool detalhado;
        const char *titulo;
    };
    for (const Caso c : {Caso{false, "Resumo de Caixa"}, Caso{true, "Extrato de Caixa"}}) {
        // The closing at the end of each pass leaves no open till, so the next pass can open one
        // again.
        abreCaixa("50");
        // The second question is asked only after a yes to the first, so they are queued in that
        // order; the answer to the second picks summary or full extract.
        roteiro.espera(Tipo::Confirmacao, S("Deseja imprimir o extrato do fechamento?"), true)
            .espera(Tipo::Confirmacao, S("Deseja o extrato detalhado?"), c.detalhado);
        TVenda v;
        ASSERT_TRUE(v.FecharCaixa(Currency(), Currency(), M("50")));
        const QStringList l = ultima(); // the last receipt printed
        ASSERT_GT(l.size(), 8);
        EXPECT_EQ(l[1], S(c.titulo));
        // Index 7 is where a till that is still open has the double line, so the closing line
        // moves the rest down by one.
        EXPECT_TRUE(l[7].startsWith(S("Fechado em "))) << l[7].toStdString(); // closed: the closing line
        EXPECT_TRUE(l.contains(S("EM CAIXA: R$ 50,00")));
    }
}
