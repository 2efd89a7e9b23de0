// The NF rows made from a finished sale.
#include "BancoFiscal.h"
#include "testutil/Excecao.h"

namespace {

// Amounts are given as text so that a value such as 10.8 or 0.01 does not pass through a binary
// floating-point literal.
Currency C(const char *s) { return Currency::parseC(QString::fromLatin1(s)); }

// A test builds a sale in the database and lets TFiscal turn it into NF rows. venda() comes first,
// since it opens the register session that pagamento() refers to; linha(), pagamento() and
// parcela() then hang rows on the sale's id. GerarNFDaVenda reads them, and the results are read
// back with valor() and item().
class VendaNF : public BancoFiscal
{
protected:
    // Both new ids are read back with MAX(ID), which is right only while nothing else inserts into
    // these tables between the two statements.
    int venda()
    {
        executa(QStringLiteral("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA) VALUES (1, 1)"));
        const int abertura = valor(QStringLiteral("SELECT MAX(ID) FROM ABERTURAS_CAIXAS")).asInteger();
        executa(QStringLiteral("INSERT INTO VENDAS (ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                               "ID_ABERTURA_CAIXA, NCAIXA, ATIVO) VALUES (1, 1, 1, 1, :A, 1, TRUE)"),
                {{"A", abertura}});
        // Kept for pagamento(). A later call replaces it, so the payments of one sale must be
        // added before the next sale is made.
        m_abertura = abertura;
        return valor(QStringLiteral("SELECT MAX(ID) FROM VENDAS")).asInteger();
    }
    // valorUnit is the price of one unit, not the line's total: 2 units at 50 give the base of 100
    // that the first test expects.
    void linha(int venda, int produto, const QString &descr, Currency qtd, Currency valorUnit, Currency desconto)
    {
        executa(QStringLiteral("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, QTD, VALOR, DESCONTO) "
                               "VALUES (:V, :P, 1, :D, :Q, :U, :DESC)"),
                {{"V", venda}, {"P", produto}, {"D", descr}, {"Q", qtd}, {"U", valorUnit}, {"DESC", desconto}});
    }
    void pagamento(int venda, int forma, Currency v, Currency troco = Currency())
    {
        executa(QStringLiteral("INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                               "NCAIXA, VALOR, TROCO, ATIVO) VALUES (:V, :A, :F, 1, 1, :VAL, :T, TRUE)"),
                {{"V", venda}, {"A", m_abertura}, {"F", forma}, {"VAL", v}, {"T", troco}});
    }
    // An installment names no payment form; the note has to derive one for it.
    void parcela(int venda, Currency v)
    {
        executa(QStringLiteral("INSERT INTO PARCELAS (ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, VALOR, ATIVO) "
                               "VALUES (:V, 1, 1, 1, :VAL, TRUE)"),
                {{"V", venda}, {"VAL", v}});
    }
    // Reads one column of the note's item number ordem, counted from 0 in order of id. With
    // tabela, the column comes from that tax table, joined by ID_ITEM; an item without a row there
    // drops out and is not counted. Past the last row the answer is an empty Valor, which a test
    // can check with ehNulo().
    Valor item(int idNF, int ordem, const char *coluna, const char *tabela = nullptr)
    {
        // SQL parameters can carry values but not names, so the column and table are pasted into
        // the text and only the note's id is bound.
        const QString sql = tabela
            ? QStringLiteral("SELECT T.%1 FROM NF_ITENS I JOIN %2 T ON T.ID_ITEM = I.ID WHERE I.ID_NF = :N ORDER BY I.ID")
                  .arg(QLatin1String(coluna), QLatin1String(tabela))
            : QStringLiteral("SELECT %1 FROM NF_ITENS WHERE ID_NF = :N ORDER BY ID").arg(QLatin1String(coluna));
        TFbQuery &q = term.dm->QueryAux();
        q.fecha();
        q.setSQL(sql);
        q.setParam(QStringLiteral("N"), idNF);
        q.abre();
        for (int i = 0; i < ordem && !q.eof(); ++i)
            q.proximo();
        // Taken into v before the query is closed, because the current row cannot be read
        // afterwards.
        const Valor v = q.eof() ? Valor() : q.campo(QLatin1String(coluna));
        q.fecha();
        term.dm->Transacao().commit();
        return v;
    }
    int m_abertura = 0;
};

} // namespace

// Item A is 2 x 50 = 100, with 18% ICMS = 18. Item B is 1 x 101 less a discount of 1 = 100; its
// ICMS base drops by 10% to 90, and 12% of that is 10.8. Its PIS/COFINS base is halved to 50, so
// COFINS at 7.6% is 3.8, while A's PIS is 1.65% of 100 = 1.65.
TEST_F(VendaNF, ASaleBecomesHeaderItemsTaxRowsAndPayments)
{
    regraTributaria(QStringLiteral("11111111"), QStringLiteral("1111111"), QStringLiteral("5102"), 0, C("18"),
                    Currency(), Currency(), Currency(), C("1.65"), C("7.6"));
    // The 10 is the reduction of the ICMS base and the 50 that of the PIS/COFINS base; the rule
    // above leaves both at zero.
    regraTributaria(QStringLiteral("22222222"), QStringLiteral("2222222"), QStringLiteral("5102"), 20, C("12"),
                    C("10"), Currency(), C("50"), C("1.65"), C("7.6"));
    const int a = produto(QStringLiteral("A"), QStringLiteral("UN"), QStringLiteral("UN"), C("1"),
                          QStringLiteral("11111111"), QStringLiteral("1111111"));
    // Sold by the box of 6 units: one CX on the sale must become 6 in QTRIB.
    const int b = produto(QStringLiteral("B"), QStringLiteral("CX"), QStringLiteral("UN"), C("6"),
                          QStringLiteral("22222222"), QStringLiteral("2222222"));
    const int v = venda();
    linha(v, a, QStringLiteral("Produto A da venda"), C("2"), C("50"), Currency());
    linha(v, b, QStringLiteral("Produto B"), C("1"), C("101"), C("1"));
    pagamento(v, 1, C("100"));
    parcela(v, C("60"));
    parcela(v, C("40"));
    // The number the next model 55 note has to take.
    term.config->setNumeroNotaFiscal55(300);

    TFiscal f;
    f.ID_VENDA = v;
    f.Modelo = 55;
    // The sale and the model are read from the object, so both are set before this call; the id of
    // the new note is left in ID_NF.
    f.GerarNFDaVenda(false);
    const int id = f.ID_NF;
    ASSERT_GT(id, 0);
    EXPECT_EQ(f.IDNFDaVenda(), id);
    EXPECT_EQ(valor(QStringLiteral("SELECT NNF FROM NF WHERE ID = :I"), {{"I", id}}).asString(), "300");
    // Status 0 together with a null XML marks a note that has its rows but has not been sent.
    EXPECT_EQ(valor(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = :I"), {{"I", id}}).asInteger(), 0);
    EXPECT_TRUE(valor(QStringLiteral("SELECT XML FROM NF WHERE ID = :I"), {{"I", id}}).ehNulo());

    EXPECT_EQ(item(id, 0, "XPROD").asString(), "Produto A da venda");
    EXPECT_EQ(item(id, 1, "QTRIB").asCurrency(), C("6"));
    // CST 00: the full base; CST 20: the base reduced by 10%.
    EXPECT_EQ(item(id, 0, "VBC", "NF_ITEM_ICMS").asCurrency(), C("100"));
    EXPECT_EQ(item(id, 0, "VICMS", "NF_ITEM_ICMS").asCurrency(), C("18"));
    EXPECT_EQ(item(id, 1, "VBC", "NF_ITEM_ICMS").asCurrency(), C("90"));
    EXPECT_EQ(item(id, 1, "VICMS", "NF_ITEM_ICMS").asCurrency(), C("10.8"));
    // PIS/COFINS: no reduction keeps B; a 50% reduction halves it.
    EXPECT_EQ(item(id, 0, "VBC", "NF_ITEM_PIS").asCurrency(), C("100"));
    EXPECT_EQ(item(id, 0, "VPIS", "NF_ITEM_PIS").asCurrency(), C("1.65"));
    EXPECT_EQ(item(id, 1, "VBC", "NF_ITEM_COFINS").asCurrency(), C("50"));
    EXPECT_EQ(item(id, 1, "VCOFINS", "NF_ITEM_COFINS").asCurrency(), C("3.8"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NF_ITEM_COMB C JOIN NF_ITENS I ON C.ID_ITEM = I.ID "
                                   "WHERE I.ID_NF = :I"), {{"I", id}}).asInteger(), 0);

    // Cash, then one store-credit payment with the installments' sum.
    TMemDataset pags;
    f.ListarPagamentos(pags);
    ASSERT_EQ(pags.quantidade(), 2);
    EXPECT_EQ(pags.campo(QStringLiteral("TPAG")).asInteger(), 1);
    // The first row is already current after ListarPagamentos, so one step reaches the store
    // credit, where 60 + 40 appear as a single payment of 100.
    pags.proximo();
    EXPECT_EQ(pags.campo(QStringLiteral("TPAG")).asInteger(), 5);
    EXPECT_EQ(pags.campo(QStringLiteral("VPAG")).asCurrency(), C("100"));

    // Only the link is checked: afterwards the sale must answer 0, meaning that it has no note.
    f.DesvincularVenda(id);
    EXPECT_EQ(f.IDNFDaVenda(), 0);
}

// The register stores a cash payment capped at what was due, with the change
// apart: the note states the amount handed over, so its change is not lost.
TEST_F(VendaNF, PaymentWithChangeStatesTheAmountHandedOver)
{
    regraTributaria(QStringLiteral("11111111"), QStringLiteral("1111111"), QStringLiteral("5102"), 0, C("18"),
                    Currency(), Currency(), Currency(), C("1.65"), C("7.6"));
    const int a = produto(QStringLiteral("A"), QStringLiteral("UN"), QStringLiteral("UN"), C("1"),
                          QStringLiteral("11111111"), QStringLiteral("1111111"));
    const int v = venda();
    linha(v, a, QStringLiteral("Produto A"), C("1"), C("100"), Currency());
    // Stored as 100 due and 50 of change, so the note must state 100 + 50 = 150 handed over.
    pagamento(v, 1, C("100"), C("50"));
    // A second payment without change shows that the 50 is added to the cash row alone.
    pagamento(v, 3, C("0.01"));

    TFiscal f;
    f.ID_VENDA = v;
    f.Modelo = 65;
    f.GerarNFDaVenda(false);
    ASSERT_GT(f.ID_NF, 0);
    const auto pag = [&](const char *sql) {
        return valor(QString::fromLatin1(sql), {{"N", f.ID_NF}}).asCurrency();
    };
    EXPECT_EQ(pag("SELECT VPAG FROM NF_PAG WHERE ID_NF = :N AND TPAG = 1"), C("150"));
    EXPECT_EQ(pag("SELECT VTROCO FROM NF_PAG WHERE ID_NF = :N AND TPAG = 1"), C("50"));
    EXPECT_EQ(pag("SELECT VPAG FROM NF_PAG WHERE ID_NF = :N AND TPAG = 3"), C("0.01"));
    EXPECT_EQ(pag("SELECT VTROCO FROM NF_PAG WHERE ID_NF = :N AND TPAG = 3"), Currency());
}

// The same product and rule are sold once per model. In model 55 the item takes 61 and the tax
// already withheld is quantity times the rule's amount per unit, 10.5 x 1.2 = 12.6. In model 65 it
// takes 500.
TEST_F(VendaNF, Cfop5656TakesCst61InNfeAnd500InNfce)
{
    regraTributaria(QStringLiteral("27101259"), QStringLiteral("0600100"), QStringLiteral("5656"), 0, C("18"),
                    Currency(), C("1.2"));
    const int p = produto(QStringLiteral("DIESEL"), QStringLiteral("L"), QStringLiteral("L"), C("1"));
    for (int modelo : {55, 65}) {
        const int v = venda();
        linha(v, p, QStringLiteral("Diesel"), C("10.5"), C("6"), Currency());
        TFiscal f;
        f.ID_VENDA = v;
        f.Modelo = modelo;
        f.GerarNFDaVenda(false);
        EXPECT_EQ(item(f.ID_NF, 0, "CSOSN_CST").asInteger(), modelo == 55 ? 61 : 500);
        // With no row to join, item() returns an empty Valor; that is what the model 65 branch
        // tests for.
        const Valor mono = item(f.ID_NF, 0, "VICMSMONORET", "NF_ITEM_ICMS");
        if (modelo == 55)
            EXPECT_EQ(mono.asCurrency(), C("12.6"));
        else
            EXPECT_TRUE(mono.ehNulo()) << "an NFC-e item of CST 500 has no ICMS row";
        // No installments: no store-credit payment.
        TMemDataset pags;
        f.ListarPagamentos(pags);
        EXPECT_EQ(pags.quantidade(), 0);
    }
}

// A failure half-way through the note of a sale (here the engine refuses its
// payment rows) leaves no note behind: no header linked to the sale, no items.
// The error names the routine that ran the refused statement, and the statement.
TEST_F(VendaNF, AFailureHalfWayLeavesNoNoteForTheSale)
{
    regraTributaria(QStringLiteral("11111111"), QStringLiteral("1111111"), QStringLiteral("5102"), 0, C("18"),
                    Currency(), Currency(), Currency(), C("1.65"), C("7.6"));
    const int a = produto(QStringLiteral("A"), QStringLiteral("UN"), QStringLiteral("UN"), C("1"),
                          QStringLiteral("11111111"), QStringLiteral("1111111"));
    const int v = venda();
    linha(v, a, QStringLiteral("Produto A"), C("2"), C("50"), Currency());
    pagamento(v, 1, C("100"));
    // Created before the trigger, whose body refers to it by name.
    executa(QStringLiteral("CREATE EXCEPTION E_PAGAMENTO_RECUSADO 'pagamento recusado'"));
    executa(QStringLiteral("CREATE TRIGGER T_PAGAMENTO_RECUSADO FOR NF_PAG BEFORE INSERT AS "
                           "BEGIN EXCEPTION E_PAGAMENTO_RECUSADO; END"));

    TFiscal f;
    f.ID_VENDA = v;
    f.Modelo = 65;
    // Declared outside the try so that the checks can run after the catch. If nothing is thrown it
    // stays empty, and the checks on its text fail as well.
    ErroBanco erro(QString{});
    try {
        f.GerarNFDaVenda(false);
        ADD_FAILURE() << "GerarNFDaVenda não levantou";
    } catch (const ErroBanco &e) {
        erro = e;
    }
    // Only the text up to the carriage return is fixed here; what follows it is left open.
    EXPECT_TRUE(erro.mensagem().startsWith(QStringLiteral("Erro ao inserir pagamento!\r"))) << erro.what();
    EXPECT_TRUE(erro.rotina().contains(QStringLiteral("TFiscal::InserirPagamento"))) << erro.rotina().toStdString();
    EXPECT_TRUE(erro.comando().startsWith(QStringLiteral("INSERT INTO NF_PAG"))) << erro.comando().toStdString();
    // The file name recorded in the error may include a directory, so only its end is compared.
    EXPECT_TRUE(QString::fromUtf8(erro.local().file_name()).endsWith(QStringLiteral("libFiscalDados.cpp")))
        << erro.local().file_name();

    // Whole tables are counted, which works because this test expects no other note in the
    // database.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NF")).asInteger(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NF_ITENS")).asInteger(), 0);
    // A new object is asked, so that nothing the failed call left in f can influence the answer.
    TFiscal outro;
    outro.ID_VENDA = v;
    EXPECT_EQ(outro.IDNFDaVenda(), 0);
    // Nor tax rows of its items.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NF_ITEM_ICMS")).asInteger(), 0);
}
