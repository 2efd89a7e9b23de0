/*
 * Runs SQL on a database made by the schema builder and checks what the engine itself refuses,
 * accepts, computes and deletes. Refusals are data: a table of cases feeds one parameterised test,
 * which runs the preparing statements, then the forbidden one, and looks for the expected text in
 * the error. The remaining tests insert parents before children, act once, and read back totals or
 * the rows left. They share a fixture that adds product and sale helpers to BancoEsquema. Client,
 * supplier, product group and user 1 are used without being inserted here: they are seed rows, so
 * changing the seeds can break these tests.
 */
#include "BancoEsquema.h"

// Keys, unique constraints, foreign keys, cascades and computed columns of the
// created schema, exercised with real rows.

namespace {

// A sale of client 1 by user 1 with one cash opening of register `caixa`.
const char *const kAbertura =
    "INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA, TROCO, ABERTO) VALUES (%1, 1, %2, 0, TRUE)";
// Slots in order: sale id, client, opening, register. The opening must already exist, which
// venda() sees to.
const char *const kVenda = "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                           "ID_ABERTURA_CAIXA, NCAIXA, DATA, ATIVO) VALUES (%1, %2, 1, 1, 1, %3, %4, CURRENT_DATE, TRUE)";
const char *const kTrib = "INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('%1', '%2')";
const char *const kComb = "INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('%1', '%2')";
// The CPROD slot has its own quotes and takes plain text. The NCM and CEST slots have none, so the
// caller passes either the word NULL or a literal that brings its quotes, such as '22030000'.
const char *const kProduto = "INSERT INTO PRODUTOS (ID, ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, NCM, CEST) "
                             "VALUES (%1, 1, 1, '%2', 'PRODUTO', %3, %4)";

// Turns a template into a QString so that arg() can be chained on it. Latin-1 is enough because
// the templates are plain ASCII.
QString s(const char *modelo)
{
    return QString::fromLatin1(modelo);
}

} // namespace

// Helpers for the rows other rows hang from. What they insert relies on the seeded group,
// supplier, client and user 1.
class Restricoes : public BancoEsquema
{
protected:
    // Inserts a product with no tax pair. With NCM and CEST null, the foreign keys to
    // PRODUTOS_TRIB and PRODUTOS_COMB have nothing to match, so no shared row has to be inserted
    // first.
    void produto(int id, const QString &cprod)
    {
        // The three-argument arg() fills its slots in one pass, so a percent sequence inside cprod
        // would not be taken for a later slot.
        executa(s(kProduto).arg(id).arg(cprod, QStringLiteral("NULL"), QStringLiteral("NULL")));
    }
    // Inserts a sale, creating its cash opening first if there is none with that id. An opening
    // that exists is used as it is: caixa then goes only into the sale and does not change the
    // opening's register.
    void venda(int id, int cliente = 1, int abertura = 1, int caixa = 1)
    {
        // Lets several sales share one opening. Without the check, a second call with the default
        // opening 1 would insert the same ID again.
        if (conta(QStringLiteral("SELECT COUNT(*) FROM ABERTURAS_CAIXAS WHERE ID = %1").arg(abertura)) == 0)
            executa(s(kAbertura).arg(abertura).arg(caixa));
        executa(s(kVenda).arg(id).arg(cliente).arg(abertura).arg(caixa));
    }
};

// Each case prepares rows, then runs one statement that the schema must refuse
// naming the constraint.
struct Recusa {
    // Becomes part of the test's name, so it must be unique among the cases.
    const char *nome;
    // Statements run in this order before the refused one; may be empty.
    std::vector<const char *> preparo;
    const char *comando;
    // Text the error must contain: a constraint's name, or the engine's wording where no
    // constraint is involved, as with computed columns.
    const char *restricao;
};

// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct. It has to stay in the same namespace as Recusa.
void PrintTo(const Recusa &c, std::ostream *os)
{
    *os << c.nome;
}

class Recusas : public Restricoes, public ::testing::WithParamInterface<Recusa>
{
};

// The cases reuse ID 1 and the same tax pairs and document keys, so each one counts on not seeing
// the rows another inserted.
TEST_P(Recusas, ComandoRecusadoPelaRestricao)
{
    const Recusa &r = GetParam();
    // Order matters: in SegundaNotaDaMesmaVenda the opening comes first, then the sale that refers
    // to it, then the sale's first note.
    for (const char *sql : r.preparo)
        executa(QString::fromLatin1(sql));
    // falha() gives the error text, empty when the statement goes through. A command the schema
    // wrongly accepts therefore fails the check below, as does one refused for another reason.
    const QString erro = falha(QString::fromLatin1(r.comando));
    EXPECT_TRUE(erro.contains(QString::fromLatin1(r.restricao))) << "erro: " << erro.toStdString();
}

// Each command should break one rule only, or the error may name another constraint. So the two
// tax pair cases each insert one of the shared rows and leave out the other, and the second note
// of a sale has a different number (1, then 2), so that UNQ_NF_ID_VENDA is hit and not
// UNQ_NF_MOD_SERIE_NNF. The read-only cases need no rows: assigning a computed column is an error
// of the statement itself, even on an empty table.
const Recusa kRecusas[] = {
    {"CprodRepetido",
     {"INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD) VALUES (1, 1, 'A1')"},
     "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD) VALUES (1, 1, 'A1')",
     "UNQ_PRODUTOS_CPROD"},
    {"ProdutoSemTributacaoDoPar",
     {"INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('22030000', '0302100')"},
     "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, NCM, CEST) VALUES (1, 1, 'B1', '22030000', '0302100')",
     "FK_PRODUTOS_PRODUTOS_TRIB"},
    {"ProdutoSemCombustivelDoPar",
     {"INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('22030000', '0302100')"},
     "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, NCM, CEST) VALUES (1, 1, 'B1', '22030000', '0302100')",
     "FK_PRODUTOS_PRODUTOS_COMB"},
    {"ProdutoSemFornecedor", {}, "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD) VALUES (1, 7, 'C1')",
     "FK_PRODUTOS_ID_FORNECEDOR"},
    {"ParTributarioRepetido",
     {"INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('22030000', '0302100')"},
     "INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('22030000', '0302100')", "PK_PRODUTOS_TRIB"},
    {"ClienteComMesmosDocumentos",
     {"INSERT INTO CLIENTES (CNPJ, CPF, IE, RAZAO) VALUES ('11222333000181', '12345678909', '123', 'A')"},
     "INSERT INTO CLIENTES (CNPJ, CPF, IE, RAZAO) VALUES ('11222333000181', '12345678909', '123', 'B')",
     "UNQ_CLIENTES_CNPJ_CPF_IE"},
    {"FornecedorComMesmosDocumentos",
     {"INSERT INTO FORNECEDORES (CNPJ, CPF, IE, RAZAO) VALUES ('11222333000181', '1', '2', 'A')"},
     "INSERT INTO FORNECEDORES (CNPJ, CPF, IE, RAZAO) VALUES ('11222333000181', '1', '2', 'B')",
     "UNQ_FORNECEDORES_CNPJ_CPF_IE"},
    {"NotaComMesmoModeloSerieENumero",
     {"INSERT INTO NF (MOD, SERIE, NNF) VALUES (55, '1', '100')"},
     "INSERT INTO NF (MOD, SERIE, NNF) VALUES (55, '1', '100')", "UNQ_NF_MOD_SERIE_NNF"},
    {"SegundaNotaDaMesmaVenda",
     {"INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA) VALUES (1, 1, 1)",
      "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, ID_ABERTURA_CAIXA, NCAIXA) "
      "VALUES (1, 1, 1, 1, 1, 1, 1)",
      "INSERT INTO NF (ID_VENDA, MOD, SERIE, NNF) VALUES (1, 65, '1', '1')"},
     "INSERT INTO NF (ID_VENDA, MOD, SERIE, NNF) VALUES (1, 65, '1', '2')", "UNQ_NF_ID_VENDA"},
    {"NotaDeClienteInexistente", {}, "INSERT INTO NF (ID_CLIENTE, MOD, SERIE, NNF) VALUES (77, 55, '1', '1')",
     "FK_NF_ID_CLIENTE"},
    {"RejeicaoRepetida",
     {"INSERT INTO NF_REJEICAO (CHAVE) VALUES ('41200000000000000000550010000000011000000010')"},
     "INSERT INTO NF_REJEICAO (CHAVE) VALUES ('41200000000000000000550010000000011000000010')", "UNQ_CHAVE"},
    {"CteComMesmoNumeroESerie",
     {"INSERT INTO CTE (SERIE, NCT) VALUES (1, 10)"}, "INSERT INTO CTE (SERIE, NCT) VALUES (1, 10)",
     "UNQ_CTE_SERIE_NCT"},
    {"CteosComMesmoNumeroESerie",
     {"INSERT INTO CTEOS (SERIE, NCT) VALUES (1, 10)"}, "INSERT INTO CTEOS (SERIE, NCT) VALUES (1, 10)",
     "UNQ_CTEOS_SERIE_NCT"},
    {"RejeicaoCteRepetida",
     {"INSERT INTO CTE_REJEICAO (CHAVE) VALUES ('4120')"}, "INSERT INTO CTE_REJEICAO (CHAVE) VALUES ('4120')",
     "UNQ_CHAVE_CTE_REJ"},
    {"CteComTomadorInexistente", {}, "INSERT INTO CTE (SERIE, NCT, ID_TOMADOR) VALUES (1, 1, 55)",
     "FK_CTE_ID_TOMADOR"},
    {"CteComRemetenteInexistente", {}, "INSERT INTO CTE (SERIE, NCT, ID_REMETENTE) VALUES (1, 1, 55)",
     "FK_CTE_ID_REMETENTE"},
    {"CteComDestinatarioInexistente", {}, "INSERT INTO CTE (SERIE, NCT, ID_DESTINATARIO) VALUES (1, 1, 55)",
     "FK_CTE_ID_DESTINATARIO"},
    {"ClienteComVendasNaoSeExclui",
     {"INSERT INTO CLIENTES (ID, RAZAO) VALUES (50, 'X')",
      "INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA) VALUES (1, 1, 1)",
      "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, ID_ABERTURA_CAIXA, NCAIXA) "
      "VALUES (1, 50, 1, 1, 1, 1, 1)"},
     "DELETE FROM CLIENTES WHERE ID = 50", "FK_VENDAS_ID_CLIENTE"},
    {"PermissaoDeUsuarioInexistente", {}, "INSERT INTO PERMISSOES (ID_USUARIO, ID_LOCAL, ATIVO) VALUES (99, 1, TRUE)",
     "FK_PERMISSOES_USUARIOS"},
    {"ItemSemVenda", {"INSERT INTO PRODUTOS (ID, ID_GRUPO, ID_FORNECEDOR, CPROD) VALUES (1, 1, 1, 'P')"},
     "INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA) VALUES (9, 1, 1)", "FK_VENDA_ITENS_ID_VENDA"},
    {"PagamentoComFormaInexistente",
     {"INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA) VALUES (1, 1, 1)",
      "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, ID_ABERTURA_CAIXA, NCAIXA) "
      "VALUES (1, 1, 1, 1, 1, 1, 1)"},
     "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, NCAIXA) "
     "VALUES (1, 1, 6, 1, 1)",
     "FK_PAGAMENTOS_ID_FORMA_PAG"},
    {"DoisManifestosComUmNumeroNaMesmaSerie", {"INSERT INTO MDF (SERIE, NMDF) VALUES (1, 5)"},
     "INSERT INTO MDF (SERIE, NMDF) VALUES (1, 5)", "UNQ_MDF_SERIE_NMDF"},
    {"DuasEntradasComAMesmaChave",
     {"INSERT INTO XML_ENTRADA (CHAVE) VALUES ('35250311444777000161550030000880011135724682')"},
     "INSERT INTO XML_ENTRADA (CHAVE) VALUES ('35250311444777000161550030000880011135724682')",
     "UNQ_XML_ENTRADA_CHAVE"},
    {"TotalDoItemNaoSeGrava", {}, "UPDATE VENDA_ITENS SET TOTAL = 1", "read-only column"},
    {"TotalDoOrcamentoNaoSeGrava", {}, "UPDATE ORCA_ITENS SET TOTAL = 1", "read-only column"},
    {"SaldoDaAberturaNaoSeGrava", {}, "UPDATE ABERTURAS_CAIXAS SET SALDO = 1", "read-only column"},
};

// GoogleTest accepts only ASCII letters, digits and underscores in these suffixes, hence the
// unaccented names.
INSTANTIATE_TEST_SUITE_P(Esquema, Recusas, ::testing::ValuesIn(kRecusas),
                         [](const ::testing::TestParamInfo<Recusa> &i) { return std::string(i.param.nome); });

TEST_F(Restricoes, AceitosSemRestricao)
{
    // Documents without a sale, manifests of one number in two series, the dispatcher
    // and receiver of a bill naming no client, clients with empty documents.
    executa(QStringLiteral("INSERT INTO NF (MOD, SERIE, NNF) VALUES (55, '1', '1')"));
    // Differs from the first note in number alone. Both have a null ID_VENDA, and a unique
    // constraint lets nulls repeat, so UNQ_NF_ID_VENDA limits only notes that have a sale.
    executa(QStringLiteral("INSERT INTO NF (MOD, SERIE, NNF) VALUES (55, '1', '2')"));
    executa(QStringLiteral("INSERT INTO MDF (SERIE, NMDF) VALUES (1, 5)"));
    // The number 5 again, but the key is the pair of series and number: (1, 5) and (2, 5) differ.
    executa(QStringLiteral("INSERT INTO MDF (SERIE, NMDF) VALUES (2, 5)"));
    // Clients 555 and 556 do not exist. These two columns have no foreign key, unlike ID_TOMADOR,
    // ID_REMETENTE and ID_DESTINATARIO, whose refusals are in kRecusas.
    executa(QStringLiteral("INSERT INTO CTE (SERIE, NCT, ID_EXPEDIDOR, ID_RECEBEDOR) VALUES (1, 1, 555, 556)"));
    executa(QStringLiteral("INSERT INTO CLIENTES (RAZAO) VALUES ('A')"));
    // Neither client gives CNPJ, CPF or IE, and UNQ_CLIENTES_CNPJ_CPF_IE still lets the second one
    // in.
    executa(QStringLiteral("INSERT INTO CLIENTES (RAZAO) VALUES ('B')"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NF WHERE ID_VENDA IS NULL")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MDF")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTE")), 1);
    // The seeded client 1 plus A and B.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")), 3);

    // A filled (NCM, CEST) pair with both shared rows is accepted.
    executa(s(kTrib).arg(QStringLiteral("22030000"), QStringLiteral("0302100")));
    // Both shared rows must be in before the product, since it has a foreign key to each table;
    // with either one absent the insert is refused.
    executa(s(kComb).arg(QStringLiteral("22030000"), QStringLiteral("0302100")));
    executa(s(kProduto).arg(5).arg(QStringLiteral("CERVEJA"), QStringLiteral("'22030000'"),
                                   QStringLiteral("'0302100'")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")), 1);
}

// Totals are computed by the engine from the stored columns, so each check inserts the inputs and
// reads the result back.
TEST_F(Restricoes, ColunasCalculadas)
{
    // The items below refer to this product and this sale.
    produto(1, QStringLiteral("P1"));
    venda(1);
    struct Caso {
        const char *valor, *qtd, *desconto, *total;
    };
    // The total is price times quantity less discount, rounded to cents with the half cent going
    // up, and read back with four decimals. 3.335 gives 3.34 and 3.334 gives 3.33. 10 x 3 - 1.005
    // = 28.995 gives 29.00, so rounding comes after the subtraction: a discount first rounded to
    // 1.01 would give 28.99. 2.5 x 0.333 = 0.8325 gives 0.83. A discount above the price is not
    // held at zero: 1 x 2 - 5 = -3.
    const Caso casos[] = {
        {"3.335", "1", "0", "3.3400"},
        {"3.334", "1", "0", "3.3300"},
        {"10", "3", "1.005", "29.0000"},
        {"2.5", "0.333", "0", "0.8300"},
        {"1", "2", "5", "-3.0000"},
    };
    for (const Caso &c : casos) {
        // Leaves one item at a time, so that the SELECT without a WHERE reads this case's row.
        executa(QStringLiteral("DELETE FROM VENDA_ITENS"));
        executa(QStringLiteral("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, VALOR, QTD, DESCONTO) "
                               "VALUES (1, 1, 1, %1, %2, %3)")
                    .arg(QLatin1String(c.valor), QLatin1String(c.qtd), QLatin1String(c.desconto)));
        EXPECT_EQ(valor(QStringLiteral("SELECT TOTAL FROM VENDA_ITENS")).asCurrency().toPlain(4),
                  QLatin1String(c.total))
            << c.valor << " x " << c.qtd << " - " << c.desconto;
    }
    executa(QStringLiteral("DELETE FROM VENDA_ITENS"));
    executa(QStringLiteral("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, VALOR, QTD, DESCONTO) "
                           "VALUES (1, 1, 1, 3.335, 1, 0)"));
    EXPECT_EQ(valor(QStringLiteral("SELECT TOTAL FROM VENDA_ITENS")).asCurrency().toPlain(4), QStringLiteral("3.3400"));

    // The quote has to exist before its item.
    executa(QStringLiteral("INSERT INTO ORCA (ID, ID_CLIENTE, ID_USUARIO, NCAIXA) VALUES (1, 1, 1, 1)"));
    executa(QStringLiteral("INSERT INTO ORCA_ITENS (ID_ORCA, ID_PRODUTO, NCAIXA, VALOR, QTD, DESCONTO) "
                           "VALUES (1, 1, 1, 3.335, 1, 0)"));
    EXPECT_EQ(valor(QStringLiteral("SELECT TOTAL FROM ORCA_ITENS")).asCurrency().toPlain(4), QStringLiteral("3.3400"));

    // Restaurant-table items: price times quantity, no discount.
    executa(QStringLiteral("INSERT INTO MESAS_ITENS (ID_MESA, ID_PRODUTO, VALOR, QTD) VALUES (4, 1, 2.225, 3)"));
    // 2.225 x 3 = 6.675, rounded to 6.68. The product is what gets rounded: a price rounded first
    // to 2.23 would give 6.69.
    EXPECT_EQ(valor(QStringLiteral("SELECT TOTAL FROM MESAS_ITENS")).asCurrency().toPlain(4), QStringLiteral("6.6800"));

    // No WHERE is needed: the only opening is the one venda(1) created. The balance is income less
    // expenses, 100 - 30 = 70.
    executa(QStringLiteral("UPDATE ABERTURAS_CAIXAS SET RECEITAS = 100, DESPESAS = 30, ABERTO = FALSE"));
    EXPECT_EQ(valor(QStringLiteral("SELECT SALDO FROM ABERTURAS_CAIXAS")).asCurrency().toPlain(4), QStringLiteral("70.0000"));
}

// Deleting a parent removes every child row the cascades name.
TEST_F(Restricoes, CascataDaNota)
{
    executa(QStringLiteral("INSERT INTO NF (ID, MOD, SERIE, NNF) VALUES (1, 55, '1', '1')"));
    // The second note shows that the delete takes the children of note 1 and no others.
    executa(QStringLiteral("INSERT INTO NF (ID, MOD, SERIE, NNF) VALUES (2, 55, '1', '2')"));
    // Tables that point straight at the note through ID_NF.
    const char *const filhos[] = {"NF_PAG", "NF_REF", "NF_REF_PROD", "NF_ENDERECOS", "NF_FRETE", "NF_REBOQUE",
                                  "NF_VOLUMES", "NF_EVENTOS", "NF_CARTA_CORRECAO", "NF_DUPLICATAS"};
    // Tables that point at an item through ID_ITEM, two levels below the note. They are emptied
    // only if the cascade passes through NF_ITENS.
    const char *const grupos[] = {"NF_ITEM_ICMS", "NF_ITEM_ICMS_INTER", "NF_ITEM_PIS", "NF_ITEM_COFINS",
                                  "NF_ITEM_COMB", "NF_ITEM_COMB_ORIG", "NF_ITEM_VEIC_NOVO"};
    for (int nf : {1, 2}) {
        for (const char *t : filhos)
            executa(QStringLiteral("INSERT INTO %1 (ID_NF) VALUES (%2)").arg(QLatin1String(t)).arg(nf));
        // The single arg() fills both %1 slots, so the item's id equals its note's id. That is why
        // the loop below can use nf as ID_ITEM. The item must be in before the rows that refer to
        // it.
        executa(QStringLiteral("INSERT INTO NF_ITENS (ID, ID_NF, CPROD) VALUES (%1, %1, 'X')").arg(nf));
        for (const char *t : grupos)
            executa(QStringLiteral("INSERT INTO %1 (ID_ITEM) VALUES (%2)").arg(QLatin1String(t)).arg(nf));
    }
    executa(QStringLiteral("DELETE FROM NF WHERE ID = 1"));
    // LIST joins the ids left in the table, so 2 means that just the row of note 2 remains. A
    // COUNT of 1 would not tell which note's row survived.
    for (const char *t : filhos)
        EXPECT_EQ(conta(QStringLiteral("SELECT LIST(ID_NF) FROM %1").arg(QLatin1String(t))), 2) << t;
    EXPECT_EQ(conta(QStringLiteral("SELECT LIST(ID_NF) FROM NF_ITENS")), 2);
    for (const char *t : grupos)
        EXPECT_EQ(conta(QStringLiteral("SELECT LIST(ID_ITEM) FROM %1").arg(QLatin1String(t))), 2) << t;
}

// Each kind of document gets one parent with children in its tables, then all the parents are
// deleted and each child table must be empty.
TEST_F(Restricoes, CascataDosDocumentosDeTransporte)
{
    executa(QStringLiteral("INSERT INTO MDF (ID) VALUES (1)"));
    for (const char *t : {"MDF_CARREGA", "MDF_PERCURSOS", "MDF_CONDUTORES", "MDF_REBOQUES", "MDF_EVENTOS"})
        executa(QStringLiteral("INSERT INTO %1 (ID_MDF) VALUES (1)").arg(QLatin1String(t)));
    // Ids 7 and 8 differ from the manifest's id 1, so the rows below them are tied to the
    // unloading and the insurance, not to the manifest. They go only if the cascade runs two
    // levels deep.
    executa(QStringLiteral("INSERT INTO MDF_DESCARGAS (ID, ID_MDF) VALUES (7, 1)"));
    executa(QStringLiteral("INSERT INTO MDF_DESC_DOCS (ID_DESCARGA, MODELO) VALUES (7, 55)"));
    executa(QStringLiteral("INSERT INTO MDF_SEGURO (ID, ID_MDF) VALUES (8, 1)"));
    executa(QStringLiteral("INSERT INTO MDF_SEGURO_AVERB (ID_MDF_SEGURO, NUMERO) VALUES (8, '1')"));

    executa(QStringLiteral("INSERT INTO CTE (ID, SERIE, NCT) VALUES (1, 1, 1)"));
    for (const char *t : {"CTE_INF_CARGA", "CTE_CHAVES", "CTE_CHAVES_ANT_CTE", "CTE_CARTA_CORRECAO", "CTE_EVENTOS",
                          "CTE_ICMS"})
        executa(QStringLiteral("INSERT INTO %1 (ID_CTE) VALUES (1)").arg(QLatin1String(t)));
    executa(QStringLiteral("INSERT INTO CTEOS (ID, SERIE, NCT) VALUES (1, 1, 1)"));
    for (const char *t : {"CTEOS_EVENTOS", "CTEOS_CARTA_CORRECAO"})
        executa(QStringLiteral("INSERT INTO %1 (ID_CTEOS) VALUES (1)").arg(QLatin1String(t)));

    // Each parent table holds just the row inserted above, so deleting without a WHERE is enough
    // and the counts below must be 0.
    executa(QStringLiteral("DELETE FROM MDF"));
    executa(QStringLiteral("DELETE FROM CTE"));
    executa(QStringLiteral("DELETE FROM CTEOS"));
    for (const char *t : {"MDF_CARREGA", "MDF_PERCURSOS", "MDF_CONDUTORES", "MDF_REBOQUES", "MDF_EVENTOS",
                          "MDF_DESCARGAS", "MDF_DESC_DOCS", "MDF_SEGURO", "MDF_SEGURO_AVERB", "CTE_INF_CARGA",
                          "CTE_CHAVES", "CTE_CHAVES_ANT_CTE", "CTE_CARTA_CORRECAO", "CTE_EVENTOS", "CTE_ICMS",
                          "CTEOS_EVENTOS", "CTEOS_CARTA_CORRECAO"})
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
}

// The steps share rows and depend on their order: product 1 and opening 1 outlive the first sale
// and are used again further down.
TEST_F(Restricoes, CascataDaVendaDoOrcamentoEDasEntradas)
{
    produto(1, QStringLiteral("P1"));
    venda(1);
    executa(QStringLiteral("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, VALOR, QTD, DESCONTO) "
                           "VALUES (1, 1, 1, 1, 1, 0)"));
    executa(QStringLiteral("INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                           "NCAIXA, VALOR) VALUES (1, 1, 1, 1, 1, 1)"));
    executa(QStringLiteral("INSERT INTO PARCELAS (ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, VALOR) "
                           "VALUES (1, 1, 1, 1, 1)"));
    // Deletes the sale only. Its item, payment and instalment must follow, while the product and
    // the opening stay.
    executa(QStringLiteral("DELETE FROM VENDAS WHERE ID = 1"));
    for (const char *t : {"VENDA_ITENS", "PAGAMENTOS", "PARCELAS"})
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;

    // An instalment goes with its client, even when the sale is another client's.
    executa(QStringLiteral("INSERT INTO CLIENTES (ID, RAZAO) VALUES (60, 'DEVEDOR')"));
    // Sale 2 belongs to client 1 and reuses opening 1, which is still there.
    venda(2);
    executa(QStringLiteral("INSERT INTO PARCELAS (ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, VALOR) "
                           "VALUES (2, 60, 1, 1, 1)"));
    // Client 60 has an instalment but no sale; with a sale of its own the delete would be refused
    // by FK_VENDAS_ID_CLIENTE. Sale 2 stays, so the instalment can only have gone through
    // ID_CLIENTE.
    executa(QStringLiteral("DELETE FROM CLIENTES WHERE ID = 60"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PARCELAS")), 0);

    executa(QStringLiteral("INSERT INTO ORCA (ID, ID_CLIENTE, ID_USUARIO, NCAIXA) VALUES (1, 1, 1, 1)"));
    executa(QStringLiteral("INSERT INTO ORCA_ITENS (ID_ORCA, ID_PRODUTO, NCAIXA) VALUES (1, 1, 1)"));
    executa(QStringLiteral("DELETE FROM ORCA"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORCA_ITENS")), 0);

    executa(QStringLiteral("INSERT INTO XML_ENTRADA (ID, ID_FORNECEDOR) VALUES (1, 1)"));
    executa(QStringLiteral("INSERT INTO XML_ENT_ITENS (ID_XML_ENTRADA, CPROD_EXT) VALUES (1, 'E')"));
    executa(QStringLiteral("DELETE FROM XML_ENTRADA"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM XML_ENT_ITENS")), 0);

    executa(QStringLiteral("INSERT INTO PRODUTOS_OUTROS (ID_PRODUTO, LOTE) VALUES (1, 'L1')"));
    // By now no sale or quote item refers to product 1, as the deletes above took them away.
    executa(QStringLiteral("DELETE FROM PRODUTOS WHERE ID = 1"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS_OUTROS")), 0);
}

TEST_F(Restricoes, ExcluirOUsuarioLevaSuasPermissoes)
{
    // Other rows of user 1 would hold it; this database has none.
    executa(QStringLiteral("DELETE FROM USUARIOS WHERE ID = 1"));
    // The seeds give user 1 its permissions, so the table was not empty before: 0 shows that the
    // cascade removed them.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PERMISSOES")), 0);
}
