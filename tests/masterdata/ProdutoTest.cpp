/*
 * Exercises the product class against the fixture's database: making codes, saving and reloading,
 * auditing edits, queuing labels and looking up NCM codes. The tests start from a product built in
 * memory, save it, then read the result back through a second object or plain SQL, so a value left
 * over in the first object cannot pass for a stored one. One save covers the product row, its LOTE
 * in PRODUTOS_OUTROS and the tax and fuel rows, which are found by the pair NCM and CEST and
 * shared by the products of that pair. Warnings must be announced to roteiro before the call that
 * shows them.
 */
#include "BancoCadastros.h"
#include "testutil/Excecao.h"

#include "masterdata/libProdutos.h"

using Dialogos::Tipo;

namespace {

// Amounts are given as text with a decimal point, such as "12.5", so no binary fraction gets into
// an expected value.
Currency M(const char *texto)
{
    return Currency::parseC(QString::fromLatin1(texto));
}

// A complete new product on the pair (NCM 22030000, CEST "").
TProduto novo(const QString &cprod)
{
    // No ID is set here: Salva fills it in, and the tests read it from the object afterwards. Each
    // call returns a separate product, but products from here share one tax rule because NCM and
    // CEST are the same.
    TProduto p;
    p.setAcao(acNovo);
    p.setID_GRUPO(1);
    p.setID_FORNECEDOR(1);
    p.setCPROD(cprod);
    // The code is part of the description, so code 10 gives "CERVEJA LATA 10", the text the audit
    // test expects in IDENTIFICACAO.
    p.setXPROD(QStringLiteral("CERVEJA LATA ") + cprod);
    p.setNCM(QStringLiteral("22030000"));
    p.setUCOM(QStringLiteral("UN"));
    p.setVENDA(M("10"));
    p.setESTOQUE(M("4"));
    p.setCFOP(QStringLiteral("5102"));
    p.setICMS_CST(60);
    p.setICMS_PORCENT(M("12"));
    p.setCPRODANP(0);
    return p;
}

} // namespace

TEST_F(BancoCadastros, GeraCodigoSegueOMaiorIdEReservaQuatroDigitosParaBalanca)
{
    TProduto p;
    // The result starts as "X" so that the "1" below can have come from nowhere but the call. A
    // code of blanks counts as no code, and with no product stored the number is 1, or "0001" for
    // the scale form.
    QString r = QStringLiteral("X");
    p.GeraCodigo(QStringLiteral("   "), false, r);
    EXPECT_EQ(r, QStringLiteral("1"));
    p.GeraCodigo(QString(), true, r);
    EXPECT_EQ(r, QStringLiteral("0001"));
    r = QStringLiteral("ABC");
    p.GeraCodigo(QStringLiteral("ABC"), false, r);
    EXPECT_EQ(r, QStringLiteral("ABC")) << "a typed code is kept";

    // The products below are inserted by plain SQL and not by Salva, so the tax and fuel rows of
    // their empty pair are put in by hand first. MATCHING makes the statement update the row if
    // the pair is already there.
    executa(QStringLiteral("UPDATE OR INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('', '') MATCHING (NCM, CEST)"));
    executa(QStringLiteral("UPDATE OR INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('', '') MATCHING (NCM, CEST)"));
    // Sets the ID and the code of a product independently, because the candidate number comes from
    // the highest ID while the check for a taken code looks at CPROD.
    const auto comId = [&](int id, const QString &cprod) {
        executa(QStringLiteral("INSERT INTO PRODUTOS (ID, ID_GRUPO, ID_FORNECEDOR, CPROD, NCM, CEST, ATIVO) "
                               "VALUES (:ID, 1, 1, :CPROD, '', '', TRUE)"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("CPROD"), cprod}});
    };
    // The highest ID itself is the candidate: 56 is free as a code because that product is called
    // "A". The scale form pads it to four digits, "0056".
    comId(56, QStringLiteral("A"));
    p.GeraCodigo(QString(), false, r);
    EXPECT_EQ(r, QStringLiteral("56"));
    p.GeraCodigo(QString(), true, r);
    EXPECT_EQ(r, QStringLiteral("0056"));

    // An ordinary code of four digits gets a leading zero, which keeps it apart from the
    // four-digit scale codes. Here 2468 gives "02468", which this product already uses, so the
    // next number gives "02469".
    comId(2468, QStringLiteral("02468"));
    p.GeraCodigo(QString(), false, r);
    EXPECT_EQ(r, QStringLiteral("02469")) << "the taken candidate is skipped";

    // Four digits is a minimum width for the scale form, not a limit: 10000 comes out whole, with
    // nothing cut.
    comId(10000, QStringLiteral("B"));
    p.GeraCodigo(QString(), true, r);
    EXPECT_EQ(r, QStringLiteral("10000"));
}

TEST_F(BancoCadastros, ProdutoNovoGravaRegraRegistroEOutrosERecarrega)
{
    TProduto p = novo(QStringLiteral("77"));
    p.setCATALOGO(true);
    p.setCATALOGO_INI(QDate(2026, 1, 2));
    p.setVALIDADE(QDate(2027, 3, 4));
    p.setLOTE(QStringLiteral("  L-1 "));
    p.setXPROD(QStringLiteral("AÇÚCAR CRISTAL"));
    p.Salva();
    ASSERT_GT(p.ID(), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE ID = :ID AND ATIVO AND DATA_CADASTRO = CURRENT_DATE"),
                    {{QStringLiteral("ID"), p.ID()}}), 1);
    EXPECT_TRUE(auditoria().isEmpty()) << "a new product writes no audit row";

    TProduto c;
    c.setID(p.ID());
    ASSERT_TRUE(c.Carrega());
    EXPECT_EQ(c.CPROD(), QStringLiteral("77"));
    EXPECT_EQ(c.XPROD(), QStringLiteral("AÇÚCAR CRISTAL"));
    EXPECT_EQ(c.VENDA(), M("10"));
    EXPECT_TRUE(c.CATALOGO());
    EXPECT_EQ(c.CATALOGO_INI(), QDate(2026, 1, 2));
    // The end of the catalogue period was not set, so it comes back as the zero date and not as a
    // null or today's date.
    EXPECT_EQ(c.CATALOGO_FIM(), TProduto::DataZero());
    EXPECT_EQ(c.VALIDADE(), QDate(2027, 3, 4));
    EXPECT_EQ(c.LOTE(), QStringLiteral("L-1")) << "the batch is stored trimmed";
    EXPECT_TRUE(c.CFOP().isEmpty()) << "Carrega leaves the tax rule alone";
    ASSERT_TRUE(c.CarregaTributacao());
    EXPECT_EQ(c.CFOP(), QStringLiteral("5102"));
    EXPECT_EQ(c.ICMS_CST(), 60);
    EXPECT_EQ(c.ICMS_PORCENT(), M("12"));

    // The copy starts full of the loaded product's values, so the empty fields below prove that a
    // failed Carrega clears the object and leaves nothing of the previous product in it.
    TProduto nenhum = c;
    nenhum.setID(999999);
    EXPECT_FALSE(nenhum.Carrega());
    EXPECT_TRUE(nenhum.CPROD().isEmpty());
    EXPECT_EQ(nenhum.VENDA(), Currency());
    EXPECT_FALSE(nenhum.CATALOGO());
    EXPECT_TRUE(nenhum.LOTE().isEmpty());
}

TEST_F(BancoCadastros, EdicaoAuditaSoOQueMudouENaRegraCompartilhada)
{
    TProduto a = novo(QStringLiteral("10"));
    a.Salva();
    TProduto b = novo(QStringLiteral("11"));
    b.Salva();

    TProduto e;
    e.setID(a.ID());
    // Product, tax rule and fuel data are loaded before the edit, so the first save holds the same
    // values as the tables and has no difference to record.
    ASSERT_TRUE(e.Carrega());
    ASSERT_TRUE(e.CarregaTributacao());
    ASSERT_TRUE(e.CarregaCombustivel());
    e.setAcao(acEditar);
    e.Salva();
    EXPECT_TRUE(auditoria().isEmpty()) << "saving without changes writes no audit row";

    e.setICMS_PORCENT(M("18"));
    e.setVENDA(M("12.5"));
    e.setBALANCA(true);
    e.setCATALOGO_FIM(QDate(2026, 12, 31));
    e.setLOTE(QStringLiteral(" X "));
    e.Salva();
    // The order is part of the check: the shared tax rule first, then the product's own columns,
    // then PRODUTOS_OUTROS. Values appear in their local form: 12.5 as "12,5", the unset date as
    // 30/12/1899, an empty old text as nothing, and the batch " X " already trimmed.
    EXPECT_EQ(auditoria(), (QStringList{
                               QStringLiteral("PRODUTOS_TRIB.ICMS_PORCENT: 12 -> 18"),
                               QStringLiteral("PRODUTOS.VENDA: 10 -> 12,5"),
                               QStringLiteral("PRODUTOS.BALANCA: FALSE -> TRUE"),
                               QStringLiteral("PRODUTOS.CATALOG_FIM: 30/12/1899 -> 31/12/2026"),
                               QStringLiteral("PRODUTOS_OUTROS.LOTE:  -> X"),
                           }));
    EXPECT_EQ(valor(QStringLiteral("SELECT FIRST 1 IDENTIFICACAO FROM RELATORIO_ALTERACOES")).asString(),
              QStringLiteral("Produto ID: %1, Código: 10, Descrição: CERVEJA LATA 10").arg(a.ID()));

    // the other product of the pair shares the rule
    TProduto outro;
    // No ID is needed: CarregaTributacao finds the rule by NCM and CEST, so this object sees the
    // 18 that was saved through product 10.
    outro.setNCM(QStringLiteral("22030000"));
    ASSERT_TRUE(outro.CarregaTributacao());
    EXPECT_EQ(outro.ICMS_PORCENT(), M("18"));
}

TEST_F(BancoCadastros, FalhaAoGravarProdutoDesfazTudo)
{
    TProduto a = novo(QStringLiteral("10"));
    a.Salva();

    TProduto dup = novo(QStringLiteral("10")); // the code is taken
    // An NCM with no rule yet makes the failed save create one, so a count of zero afterwards
    // shows that the insert was undone. With 22030000 the row would exist anyway.
    dup.setNCM(QStringLiteral("99999999"));
    dup.setICMS_PORCENT(M("25"));
    EXPECT_EXCECAO_INICIA(ErroBanco, dup.Salva(), QStringLiteral("Erro ao salvar produto!\r"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS_TRIB WHERE NCM = '99999999'")), 0)
        << "the tax rule written before the failing row is rolled back with it";
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS_COMB WHERE NCM = '99999999'")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")), 1);

    // an edit that fails on the product row keeps the old rule and writes no audit row
    TProduto e;
    e.setID(a.ID());
    e.Carrega();
    e.CarregaTributacao();
    e.CarregaCombustivel();
    e.setAcao(acEditar);
    // The rule goes from 12 to 7 in the same save that fails on the group, so finding 12 again
    // below shows that the update was undone too.
    e.setICMS_PORCENT(M("7"));
    e.setID_GRUPO(4242); // no such group
    EXPECT_THROW(e.Salva(), ErroBanco);
    EXPECT_EQ(valor(QStringLiteral("SELECT ICMS_PORCENT FROM PRODUTOS_TRIB WHERE NCM = '22030000'")).asCurrency(), M("12"));
    EXPECT_TRUE(auditoria().isEmpty());
}

TEST_F(BancoCadastros, EtiquetasAutomaticasSoParaProdutoNovoComQuantidadePositiva)
{
    executa(QStringLiteral("INSERT INTO CONFIG (CAMPO, VALOR) VALUES ('GERA_ETIQUETA_AUTO', 'TRUE')"));
    struct Caso {
        // The stock becomes the number of labels with its fraction dropped: 7.9 queues 7, while
        // 0.5 becomes 0 and is refused like a negative stock. A refusal shows a warning but does
        // not stop the product from being saved.
        const char *cprod, *estoque;
        int fila; // labels queued, -1 = refused
    } casos[] = {{"1", "7.9", 7}, {"2", "0.5", -1}, {"3", "-2.5", -1}, {"4", "12", 12}};
    for (const Caso &c : casos) {
        if (c.fila < 0)
            roteiro->espera(Tipo::Aviso, QStringLiteral("A quantidade de etiquetas não pode ser zerada!"));
        TProduto p = novo(QString::fromLatin1(c.cprod));
        p.setESTOQUE(M(c.estoque));
        p.Salva();
        EXPECT_GT(p.ID(), 0) << "the product keeps its own id";
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE ID = :ID"), {{QStringLiteral("ID"), p.ID()}}), 1);
        const Valor q = valor(QStringLiteral("SELECT QTD FROM ETIQUETAS WHERE CPROD = :C"),
                              {{QStringLiteral("C"), QString::fromLatin1(c.cprod)}});
        if (c.fila < 0)
            EXPECT_TRUE(q.ehNulo()) << c.cprod;
        else
            EXPECT_EQ(q.asInteger(), c.fila) << c.cprod;
    }
    // an edit is never queued
    TProduto e;
    // A repeated label adds to the copies already queued, so had this edit queued product 4 again,
    // the 12 would have grown.
    e.setID(int(valor(QStringLiteral("SELECT ID FROM PRODUTOS WHERE CPROD = '4'")).asInteger()));
    e.Carrega();
    e.setAcao(acEditar);
    e.Salva();
    EXPECT_EQ(conta(QStringLiteral("SELECT QTD FROM ETIQUETAS WHERE CPROD = '4'")), 12);

    // with the setting off nothing is queued
    executa(QStringLiteral("UPDATE CONFIG SET VALOR = 'FALSE' WHERE CAMPO = 'GERA_ETIQUETA_AUTO'"));
    TProduto p = novo(QStringLiteral("5"));
    p.Salva();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ETIQUETAS WHERE CPROD = '5'")), 0);
}

TEST_F(BancoCadastros, EtiquetaRepetidaSomaCopiasComCodigoVinculado)
{
    // The apostrophe would end a quoted text early if the code were pasted into the SQL, so this
    // code checks that it travels as a parameter.
    TProduto p = novo(QStringLiteral("O'BRIEN"));
    p.setQTD_REG(2);
    ASSERT_TRUE(p.AdicionaEtiqueta());
    // AdicionaEtiqueta leaves the ID of the label row in the object. The second call finds the
    // same row by its code although the description has changed, and adds 2 + 3 = 5 copies.
    const int id = p.ID();
    p.setQTD_REG(3);
    p.setXPROD(QStringLiteral("OUTRO TEXTO"));
    ASSERT_TRUE(p.AdicionaEtiqueta());
    EXPECT_EQ(p.ID(), id);
    EXPECT_EQ(conta(QStringLiteral("SELECT QTD FROM ETIQUETAS WHERE ID = :ID"), {{QStringLiteral("ID"), id}}), 5);
    roteiro->espera(Tipo::Aviso, QStringLiteral("A valor do produto não pode ser zerado!"));
    p.setVENDA(Currency());
    EXPECT_FALSE(p.AdicionaEtiqueta());
}

TEST_F(BancoCadastros, RegraDeParSemLinhaLimpaAsPropriedades)
{
    // The object is filled first so that the empty values below show the failed lookups clearing
    // it. Without that, a product could keep the tax data of its previous NCM.
    TProduto p = novo(QStringLiteral("1"));
    p.setCBENEF(QStringLiteral("PR800001"));
    p.setDESCANP(QStringLiteral("GLP"));
    p.setNCM(QStringLiteral("00000000"));
    EXPECT_FALSE(p.CarregaTributacao());
    EXPECT_TRUE(p.CFOP().isEmpty());
    EXPECT_TRUE(p.CBENEF().isEmpty());
    EXPECT_EQ(p.ICMS_PORCENT(), Currency());
    EXPECT_EQ(p.ICMS_CST(), 0);
    EXPECT_FALSE(p.CarregaCombustivel());
    EXPECT_TRUE(p.DESCANP().isEmpty());
}

TEST_F(BancoCadastros, NCMValidoUsaSoOsDigitos)
{
    executa(QStringLiteral("INSERT INTO NCM (COD, DESCR) VALUES ('22030000', 'CERVEJAS DE MALTE')"));
    TProduto p;
    // Punctuation is dropped before the lookup, so "2203.00.00" finds 22030000. "abc" has no
    // digits left and is refused like an empty text, and 22030001 is refused because the table has
    // no such row.
    EXPECT_TRUE(p.NCMValido(QStringLiteral("2203.00.00")));
    EXPECT_FALSE(p.NCMValido(QString()));
    EXPECT_FALSE(p.NCMValido(QStringLiteral("0")));
    EXPECT_FALSE(p.NCMValido(QStringLiteral("abc")));
    EXPECT_FALSE(p.NCMValido(QStringLiteral("22030001")));
    QString d;
    p.DescricaoNCM(QStringLiteral("2203.0000"), d);
    EXPECT_EQ(d, QStringLiteral("CERVEJAS DE MALTE"));
    // These sizes pin the lists of tax codes: adding or removing an entry means changing the
    // number here as well.
    EXPECT_EQ(TProduto::ListaCSTPIS().size(), 33);
    EXPECT_EQ(TProduto::ListaCSTICMS().size(), 22);
}
