/*
 * Builds small sets of sales, payments, expenses, invoices and instalments, then checks what the
 * views VABERTURAS, VWNF, VVENDAS and VPARCELAS return for them. The fixture's helpers insert rows
 * through the inherited executa, and the tests read one value at a time back through valor or
 * conta. Rows refer to each other by the literal ids passed to the helpers, so each test inserts
 * an opening first, then its sales, then the items and payments that name them. The last test
 * instead swaps in other view definitions and checks what novaPartida leaves in place.
 */
#include "BancoEsquema.h"

// What the four views compute, on real rows.

class Visoes : public BancoEsquema
{
protected:
    void SetUp() override
    {
        BancoEsquema::SetUp();
        // item() writes ID_PRODUTO 1 in each row, so this product must exist before any test adds
        // items.
        executa(QStringLiteral("INSERT INTO PRODUTOS (ID, ID_GRUPO, ID_FORNECEDOR, CPROD) VALUES (1, 1, 1, 'P1')"));
    }

    // TROCO is fixed at 0, so the balances expected below come from payments and expenses alone.
    void abertura(int id, int caixa)
    {
        executa(QStringLiteral("INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA, TROCO, ABERTO) "
                               "VALUES (%1, 1, %2, 0, TRUE)").arg(id).arg(caixa));
    }
    void venda(int id, int abertura, int caixa, bool ativa = true)
    {
        executa(QStringLiteral("INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                               "ID_ABERTURA_CAIXA, NCAIXA, ATIVO) VALUES (%1, 1, 1, 1, 1, %2, %3, %4)")
                    .arg(id).arg(abertura).arg(caixa).arg(ativa ? "TRUE" : "FALSE"));
    }
    void item(int venda, const char *valor)
    {
        executa(QStringLiteral("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, VALOR, QTD, DESCONTO) "
                               "VALUES (%1, 1, 1, %2, 1, 0)").arg(venda).arg(QLatin1String(valor)));
    }
    // The texts are pasted into the SQL unquoted, so "NULL" becomes a real null and amounts must
    // be valid numeric literals. Troco is the last parameter but fills %6, ahead of ativo and
    // parcela: the order inside the multi-argument arg() must follow the column list, not the
    // signature.
    void pagamento(int venda, int abertura, int caixa, const char *valor, const char *juros = "0",
                   bool ativo = true, const char *parcela = "NULL", const char *troco = "0")
    {
        executa(QStringLiteral("INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                               "NCAIXA, VALOR, JUROS, TROCO, ATIVO, ID_PARCELA) VALUES (%1, %2, 1, 1, %3, %4, %5, %6, %7, %8)")
                    .arg(venda).arg(abertura).arg(caixa)
                    .arg(QLatin1String(valor), QLatin1String(juros), QLatin1String(troco),
                         QLatin1String(ativo ? "TRUE" : "FALSE"), QLatin1String(parcela)));
    }
    void despesa(int abertura, int caixa, const char *valor, bool ativa = true)
    {
        executa(QStringLiteral("INSERT INTO DESPESAS (ID_GRUPO, ID_ABERTURA_CAIXA, ID_USUARIO, NCAIXA, VALOR, ATIVO) "
                               "VALUES (1, %1, 1, %2, %3, %4)")
                    .arg(abertura).arg(caixa).arg(QLatin1String(valor), QLatin1String(ativa ? "TRUE" : "FALSE")));
    }
    // Rounds to two decimals as text, so expectations need the form "75.00". No parameter here is
    // called valor, so the name reaches the inherited query method, which the parameter hides in
    // item(), pagamento() and despesa().
    QString saldo(int abertura)
    {
        return valor(QStringLiteral("SELECT SALDO_CALCULADO FROM VABERTURAS WHERE ID = %1").arg(abertura))
            .asCurrency().toPlain(2);
    }
};

TEST_F(Visoes, SaldoCalculadoDeCadaTerminal)
{
    // The opening scopes the rows; register 2's balance is right as well.
    for (int caixa : {1, 2}) {
        // The register number doubles as the opening id, and the sales become 10 and 11 for
        // register 1, 20 and 21 for register 2. Only the first payment and the first expense
        // count: 100 + 5 interest - 30 = 75. Each excluded row has a different amount, so a wrong
        // total hints at which filter failed.
        abertura(caixa, caixa);
        venda(10 * caixa, caixa, caixa);
        venda(10 * caixa + 1, caixa, caixa, false); // cancelled sale: its payment does not count
        pagamento(10 * caixa, caixa, caixa, "100", "5");
        pagamento(10 * caixa, caixa, caixa, "40", "0", false); // cancelled payment
        pagamento(10 * caixa + 1, caixa, caixa, "70");
        despesa(caixa, caixa, "30");
        despesa(caixa, caixa, "8", false);
    }
    EXPECT_EQ(saldo(1), QStringLiteral("75.00"));
    EXPECT_EQ(saldo(2), QStringLiteral("75.00"));
    EXPECT_EQ(valor(QStringLiteral("SELECT USUARIO FROM VABERTURAS WHERE ID = 2")).asString(),
              QStringLiteral("GERENTE"));

    // An opening with no movements must give zero, not null, although its sums run over no rows.
    abertura(3, 3);
    EXPECT_EQ(saldo(3), QStringLiteral("0.00"));
}

TEST_F(Visoes, TotalDaNotaEOValorGuardado)
{
    // The parts add up to the stored VNF only with VIPI included: 100 + 10 - 5 + 15 = 120. Without
    // it the view would show 105.
    executa(QStringLiteral("INSERT INTO NF (ID, ID_CLIENTE, MOD, SERIE, NNF, VPROD, VSEG, VFRETE, VOUTRO, VST, "
                           "VDESC, VIPI, VNF) VALUES (1, 1, 55, '1', '1', 100, 0, 10, 0, 0, 5, 15, 120)"));
    executa(QStringLiteral("INSERT INTO NF_PAG (ID_NF, TPAG, VPAG) VALUES (1, 1, 100)"));
    executa(QStringLiteral("INSERT INTO NF_PAG (ID_NF, TPAG, VPAG) VALUES (1, 17, 20)"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VNF FROM VWNF WHERE ID = 1")).asCurrency().toPlain(2), QStringLiteral("120.00"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VPAG FROM VWNF WHERE ID = 1")).asCurrency().toPlain(2), QStringLiteral("120.00"));
    EXPECT_EQ(valor(QStringLiteral("SELECT RAZAO FROM VWNF WHERE ID = 1")).asString(),
              QStringLiteral("CONSUMIDOR SEM CADASTRO"));

    // With no client and no NF_PAG rows, the invoice must still appear: the payment total falls
    // back to zero while the client name stays null.
    executa(QStringLiteral("INSERT INTO NF (ID, MOD, SERIE, NNF, VNF) VALUES (2, 65, '1', '1', 7)"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VPAG FROM VWNF WHERE ID = 2")).asCurrency().toPlain(2), QStringLiteral("0.00"));
    EXPECT_TRUE(valor(QStringLiteral("SELECT RAZAO FROM VWNF WHERE ID = 2")).ehNulo());
}

TEST_F(Visoes, VendaPagaQuandoOsItensBatemComOsPagamentos)
{
    abertura(1, 1);
    // Zero items equal zero payments, so an empty sale counts as paid.
    venda(1, 1, 1); // no items, no payments
    venda(2, 1, 1);
    item(2, "10");
    item(2, "5.5");
    // The items add up to 10 + 5.5 = 15.5, which this payment matches exactly; its change of 4.5
    // is reported apart and does not reduce the amount paid.
    pagamento(2, 1, 1, "15.5", "0", true, "NULL", "4.5");
    pagamento(2, 1, 1, "3", "0", false, "NULL", "9"); // cancelled: neither paid nor change
    venda(3, 1, 1);
    item(3, "10");
    // One cent short of 10 is enough for PAGO to be FALSE.
    pagamento(3, 1, 1, "9.99");

    // Joining the columns checks them in one comparison. In SQL, || with a null operand yields
    // null, so a single null column would spoil the whole line.
    const auto linha = [this](int id) {
        return valor(QStringLiteral("SELECT VALOR || ';' || TROCO || ';' || PAGO || ';' || SELECIONADO FROM VVENDAS "
                                    "WHERE ID = %1").arg(id)).asString().toStdString();
    };
    EXPECT_EQ(linha(1), "0.0000;0.0000;TRUE;FALSE");
    EXPECT_EQ(linha(2), "15.5000;4.5000;TRUE;FALSE");
    EXPECT_EQ(linha(3), "10.0000;0.0000;FALSE;FALSE");

    // The reason text comes from the invoice linked by ID_VENDA, so it is null until one exists
    // for sale 2.
    EXPECT_TRUE(valor(QStringLiteral("SELECT XMOTIVO FROM VVENDAS WHERE ID = 2")).ehNulo());
    executa(QStringLiteral("INSERT INTO NF (ID_VENDA, MOD, SERIE, NNF, XMOTIVO) VALUES (2, 65, '1', '9', "
                           "'Autorizado o uso da NF-e')"));
    EXPECT_EQ(valor(QStringLiteral("SELECT XMOTIVO FROM VVENDAS WHERE ID = 2")).asString(),
              QStringLiteral("Autorizado o uso da NF-e"));
}

TEST_F(Visoes, ParcelasComOPagoEORestante)
{
    abertura(1, 1);
    venda(1, 1, 1);
    // A FANTASIA of blanks must count as missing, so the name falls back to RAZAO; client 21 has a
    // real one, which takes precedence.
    executa(QStringLiteral("INSERT INTO CLIENTES (ID, RAZAO, FANTASIA) VALUES (20, 'RAZAO LTDA', '  ')"));
    executa(QStringLiteral("INSERT INTO CLIENTES (ID, RAZAO, FANTASIA) VALUES (21, 'OUTRA LTDA', 'LOJA')"));
    executa(QStringLiteral("INSERT INTO PARCELAS (ID, ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, DESCR, VALOR, ATIVO) "
                           "VALUES (1, 1, 20, 1, 1, '1/2', 50, TRUE)"));
    executa(QStringLiteral("INSERT INTO PARCELAS (ID, ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, DESCR, VALOR, ATIVO) "
                           "VALUES (2, 1, 21, 1, 1, '2/2', 50, TRUE)"));
    // Instalment 1 receives 20 + 5 = 25, leaving 25 of its 50. Counting the cancelled 25 as well
    // would make it look settled.
    pagamento(1, 1, 1, "20", "0", true, "1");
    pagamento(1, 1, 1, "5", "0", true, "1");
    pagamento(1, 1, 1, "25", "0", false, "1");

    const auto linha = [this](int id) {
        return valor(QStringLiteral("SELECT NOME_CLIENTE || ';' || PAGO || ';' || RESTANTE || ';' || SELECIONADO "
                                    "FROM VPARCELAS WHERE ID = %1").arg(id)).asString().toStdString();
    };
    EXPECT_EQ(linha(1), "RAZAO LTDA;25.0000;25.0000;FALSE");
    EXPECT_EQ(linha(2), "LOJA;0.0000;50.0000;FALSE");
}

// Databases made by older versions carry faulty definitions of two views; the
// builder replaces them and keeps every other existing view as it is.
TEST_F(Visoes, DefinicoesAntigasSaoSubstituidas)
{
    executa(QStringLiteral("DROP VIEW VABERTURAS"));
    // This definition fixes NCAIXA = 1 in both sums, so openings of any other register get a
    // balance of zero.
    executa(QStringLiteral(
        "CREATE VIEW VABERTURAS AS SELECT A.ID, A.ID_USUARIO, A.NCAIXA, A.DATA_ABERTURA, A.HORA_ABERTURA, "
        "A.DATA_FECHAMENTO, A.HORA_FECHAMENTO, A.TROCO, A.RECEITAS, A.DESPESAS, A.SALDO, "
        "(SELECT COALESCE(SUM(P.VALOR + P.JUROS),0) FROM PAGAMENTOS P LEFT JOIN VENDAS V ON P.ID_VENDA = V.ID "
        "WHERE P.ATIVO = TRUE AND V.ATIVO = TRUE AND P.ID_ABERTURA_CAIXA = A.ID AND P.NCAIXA = 1) - "
        "(SELECT COALESCE(SUM(D.VALOR),0) FROM DESPESAS D WHERE D.ATIVO = TRUE AND D.ID_ABERTURA_CAIXA = A.ID "
        "AND D.NCAIXA = 1) SALDO_CALCULADO, A.EM_CAIXA, U.NOME USUARIO, A.ABERTO FROM ABERTURAS_CAIXAS A "
        "LEFT JOIN USUARIOS U ON A.ID_USUARIO = U.ID"));
    executa(QStringLiteral("DROP VIEW VWNF"));
    // Here VNF is recomputed from its parts without VIPI, so the invoice inserted below would show
    // 100 instead of 115.
    executa(QStringLiteral(
        "CREATE VIEW VWNF AS SELECT NF.ID, NF.ID_VENDA, NF.DATA_EMISSAO, NF.MOD, NF.SERIE, NF.NNF, NF.CHAVE, "
        "NF.CSTAT, NF.NPROT, NF.XMOTIVO, NF.ID_CLIENTE, C.RAZAO, C.CNPJ, C.CPF, NF.VPROD + NF.VSEG + NF.VFRETE + "
        "NF.VOUTRO + NF.VST - NF.VDESC AS VNF, (SELECT COALESCE(SUM(P.VPAG),0) FROM NF_PAG P WHERE P.ID_NF = NF.ID) "
        "VPAG, NF.HORA_EMISSAO, NF.TPNF, NF.FINNFE FROM NF LEFT JOIN CLIENTES C ON NF.ID_CLIENTE = C.ID"));
    // An operator's own version of another view stays.
    executa(QStringLiteral("DROP VIEW VPARCELAS"));
    // A single column makes this version easy to recognise afterwards by counting its columns.
    executa(QStringLiteral("CREATE VIEW VPARCELAS (ID) AS SELECT ID FROM PARCELAS"));

    // Register 2 is essential: on register 1 the old view would already give the right balance.
    abertura(2, 2);
    venda(1, 2, 2);
    pagamento(1, 2, 2, "10");
    executa(QStringLiteral("INSERT INTO NF (ID, MOD, SERIE, NNF, VPROD, VSEG, VFRETE, VOUTRO, VST, VDESC, VIPI, VNF) "
                           "VALUES (1, 55, '1', '1', 100, 0, 0, 0, 0, 0, 15, 115)"));
    // Proves the old view is really in effect; otherwise the 10.00 expected later would say
    // nothing about replacement.
    ASSERT_EQ(saldo(2), QStringLiteral("0.00"));

    const QStringList avisos = novaPartida();
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(saldo(2), QStringLiteral("10.00"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VNF FROM VWNF")).asCurrency().toPlain(2), QStringLiteral("115.00"));
    // RDB$RELATION_FIELDS holds one row per column of a relation, so a count of 1 shows that the
    // one-column view survived.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'VPARCELAS'")), 1);
}
