#include "BancoEsquema.h"
#include "Catalogo.h"
#include "CatalogoEsperado.h"

// Upgrades of databases made before some columns existed, and the repair of a
// start that stopped half-way.

namespace {

// The expected catalogue line of one column.
QString linhaEsperada(const QString &tabela, const QString &coluna)
{
    for (const TabelaEsperada &t : tabelasEsperadas())
        if (tabela == QLatin1String(t.nome))
            for (const QString &l : t.lista())
                if (l.startsWith(QStringLiteral("COL %1 ").arg(coluna)))
                    return l;
    return QString();
}

QString linhaCriada(TFbConexao &c, const QString &tabela, const QString &coluna)
{
    for (const QString &l : Catalogo::descreveTabela(c, tabela))
        if (l.startsWith(QStringLiteral("COL %1 ").arg(coluna)))
            return l;
    return QString();
}

} // namespace

// A database made before a group of columns: the columns dropped here must come
// back, each with its type.
struct Upgrade {
    const char *nome;
    const char *tabela;
    std::vector<const char *> faltando;
};

void PrintTo(const Upgrade &c, std::ostream *os)
{
    *os << c.nome;
}

class Upgrades : public BancoEsquema, public ::testing::WithParamInterface<Upgrade>
{
};

TEST_P(Upgrades, ColunasVoltam)
{
    const Upgrade &u = GetParam();
    const QString tabela = QString::fromLatin1(u.tabela);
    for (const char *c : u.faltando)
        executa(QStringLiteral("ALTER TABLE %1 DROP %2").arg(tabela, QLatin1String(c)));
    for (const char *c : u.faltando)
        ASSERT_TRUE(linhaCriada(conexao(), tabela, QLatin1String(c)).isEmpty());

    const QStringList avisos = novaPartida();
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('\n')).toStdString();
    for (const char *c : u.faltando) {
        const QString esperada = linhaEsperada(tabela, QLatin1String(c));
        ASSERT_FALSE(esperada.isEmpty()) << c;
        EXPECT_EQ(linhaCriada(conexao(), tabela, QLatin1String(c)), esperada);
    }
    EXPECT_TRUE(novaPartida().isEmpty());
}

const Upgrade kUpgrades[] = {
    {"NumeroRegistroEstadualDoCteos", "CTEOS", {"NROREGESTADUAL"}},
    {"CatalogoDoProduto", "PRODUTOS", {"CATALOG", "CATALOG_INI", "CATALOG_FIM"}},
    {"ExpedidorRecebedorEObservacaoDoCte", "CTE", {"ID_EXPEDIDOR", "ID_RECEBEDOR", "XOBS"}},
    {"IpiDoItemDaNota", "NF_ITENS", {"IPI_CST", "IPI_PORCENT", "IPI_BASE", "IPI_VALOR"}},
    {"CodigoNumericoDaNota", "NF", {"CNF"}},
    // Upgrades that stopped after their first column.
    {"CatalogoPelaMetade", "PRODUTOS", {"CATALOG_INI", "CATALOG_FIM"}},
    {"SoOFimDoCatalogo", "PRODUTOS", {"CATALOG_FIM"}},
    {"CteSemObservacao", "CTE", {"XOBS"}},
    {"IpiSemValor", "NF_ITENS", {"IPI_BASE", "IPI_VALOR"}},
};

INSTANTIATE_TEST_SUITE_P(Esquema, Upgrades, ::testing::ValuesIn(kUpgrades),
                         [](const ::testing::TestParamInfo<Upgrade> &i) { return std::string(i.param.nome); });

class Reparos : public BancoEsquema
{
protected:
    // Gives NF_PAG the narrow authorisation code of older databases.
    void cautEstreito()
    {
        executa(QStringLiteral("ALTER TABLE NF_PAG DROP CAUT"));
        executa(QStringLiteral("ALTER TABLE NF_PAG ADD CAUT VARCHAR(40) CHARACTER SET WIN1252 COLLATE WIN_PTBR"));
        executa(QStringLiteral("ALTER TABLE NF_PAG ALTER CAUT POSITION 6"));
    }
};

TEST_F(Reparos, FormaDePagamento99EAutorizacaoLarga)
{
    cautEstreito();
    executa(QStringLiteral("DELETE FROM FORMAS_PAGAMENTO WHERE ID = 99"));
    executa(QStringLiteral("INSERT INTO NF (ID, MOD, SERIE, NNF) VALUES (1, 55, '1', '1')"));
    executa(QStringLiteral("INSERT INTO NF_PAG (ID_NF, TPAG, CAUT) VALUES (1, 3, 'AUT123')"));

    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCR FROM FORMAS_PAGAMENTO WHERE ID = 99")).asString(),
              QStringLiteral("OUTROS"));
    EXPECT_EQ(linhaCriada(conexao(), QStringLiteral("NF_PAG"), QStringLiteral("CAUT")),
              linhaEsperada(QStringLiteral("NF_PAG"), QStringLiteral("CAUT")));
    EXPECT_EQ(valor(QStringLiteral("SELECT CAUT FROM NF_PAG")).asString(), QStringLiteral("AUT123"));
}

TEST_F(Reparos, AutorizacaoEstreitaComAForma99Presente)
{
    // The payment method went in but the widening did not: it is done now.
    cautEstreito();
    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_EQ(linhaCriada(conexao(), QStringLiteral("NF_PAG"), QStringLiteral("CAUT")),
              QStringLiteral("COL CAUT VARCHAR(128) WIN_PTBR"));
}

// The bank transfer seeded misspelt is mended at the next start; a form the shop
// renamed keeps its name.
TEST_F(Reparos, TransferenciaBancariaEscritaCerta)
{
    const QString forma18 = QStringLiteral("SELECT DESCR FROM FORMAS_PAGAMENTO WHERE ID = 18");
    executa(QStringLiteral("UPDATE FORMAS_PAGAMENTO SET DESCR = 'TRANFERÊNCIA BANCÁRIA' WHERE ID = 18"));
    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_EQ(valor(forma18).asString(), QStringLiteral("TRANSFERÊNCIA BANCÁRIA"));

    executa(QStringLiteral("UPDATE FORMAS_PAGAMENTO SET DESCR = 'TED/DOC' WHERE ID = 18"));
    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_EQ(valor(forma18).asString(), QStringLiteral("TED/DOC"));
}

// A database whose NCM descriptions were cut at 100 characters gets the wide column,
// its rows and index kept.
TEST_F(Reparos, DescricaoDoNCMAlargada)
{
    executa(QStringLiteral("DROP INDEX IDX_NCM_DESCR"));
    executa(QStringLiteral("ALTER TABLE NCM DROP DESCR"));
    executa(QStringLiteral("ALTER TABLE NCM ADD DESCR VARCHAR(100) CHARACTER SET WIN1252 COLLATE WIN_PTBR"));
    executa(QStringLiteral("CREATE INDEX IDX_NCM_DESCR ON NCM (DESCR)"));
    executa(QStringLiteral("INSERT INTO NCM (COD, DESCR) VALUES ('01012100', 'Cavalos reprodutores')"));
    ASSERT_EQ(linhaCriada(conexao(), QStringLiteral("NCM"), QStringLiteral("DESCR")),
              QStringLiteral("COL DESCR VARCHAR(100) WIN_PTBR"));

    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_EQ(linhaCriada(conexao(), QStringLiteral("NCM"), QStringLiteral("DESCR")),
              QStringLiteral("COL DESCR VARCHAR(500) WIN_PTBR"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCR FROM NCM WHERE COD = '01012100'")).asString(),
              QStringLiteral("Cavalos reprodutores"));
    // A text of the full width, accents included, fits and stays searchable.
    const QString cheia = QString(499, QChar(u'ç')) + QLatin1Char('Z');
    executa(QStringLiteral("INSERT INTO NCM (COD, DESCR) VALUES ('01012900', '%1')").arg(cheia));
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCR FROM NCM WHERE DESCR STARTING WITH 'ççç'")).asString(), cheia);
    EXPECT_TRUE(novaPartida().isEmpty());
}

// A database made before a purchase entry's key was unique: the rule comes once
// the repeated keys are gone; until then the operator is told which ones repeat.
// Keys already repeated in purchase entries (no screen removes an entry): the
// operator is told once, with each key and its entries; meanwhile no new entry may
// repeat any key already entered.
TEST_F(Reparos, ChavesRepetidasDitasUmaVezComAsEntradasENovaRepeticaoRecusada)
{
    const QString repetida = QStringLiteral("35250311444777000161550030000880011135724682");
    const QString unica = QStringLiteral("35250311444777000161550030000880021135724687");
    executa(QStringLiteral("ALTER TABLE XML_ENTRADA DROP CONSTRAINT UNQ_XML_ENTRADA_CHAVE"));
    executa(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CHAVE, NNF, SERIE, RAZAO_EMIT, DATA) VALUES "
                           "(11, '%1', 88001, 3, 'DISTRIBUIDORA SUL LTDA', '2025-03-10')").arg(repetida));
    executa(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CHAVE) VALUES (12, '%1')").arg(repetida));
    executa(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CHAVE) VALUES (13, '%1')").arg(unica));

    const QStringList avisos = novaPartida();
    ASSERT_EQ(avisos.size(), 1);
    const QString &aviso = avisos.first();
    EXPECT_TRUE(aviso.contains(repetida + QStringLiteral(" (2 vezes): entrada 11, nota 88001 série 3, "
                                                          "DISTRIBUIDORA SUL LTDA, 10/03/2025; entrada 12")))
        << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(unica)) << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(QStringLiteral("Exclua"))) << "no screen deletes an entry";
    // Told once: the next start is silent while the same entries repeat.
    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM XML_ENTRADA")), 3) << "nothing of the operator's is removed";

    // A new entry never repeats a key already entered, repeated or not; a new key goes in.
    for (const QString &chave : {repetida, unica}) {
        const QString erro = falha(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CHAVE) VALUES (20, '%1')").arg(chave));
        EXPECT_TRUE(erro.contains(QStringLiteral("UNQ_XML_ENTRADA_CHAVE"))) << chave.toStdString() << ": "
                                                                           << erro.toStdString();
    }
    executa(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CHAVE) VALUES (21, '35250311444777000161550030000880031135724681')"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM XML_ENTRADA")), 4);
}

// More repeated entries than the engine takes values in one list: the start
// still goes through whole (the later steps put back a trigger, a view and a
// seed row taken away here), the operator is told once, the first entry of
// each key is kept in the rule and the others left out of it, nothing is
// removed, and the next start changes nothing.
TEST_F(Reparos, MilharesDeEntradasRepetidasNaoInterrompemAPartida)
{
    executa(QStringLiteral("ALTER TABLE XML_ENTRADA DROP CONSTRAINT UNQ_XML_ENTRADA_CHAVE"));
    // 1,600 keys entered twice and one entered three times: 1,602 entries beyond
    // the first of their key, between them a key entered once.
    executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE C VARCHAR(44); BEGIN "
                           "WHILE (I < 1600) DO BEGIN C = '3525' || LPAD(I, 40, '0'); "
                           "INSERT INTO XML_ENTRADA (ID, CHAVE) VALUES (:I * 2 + 1, :C); "
                           "INSERT INTO XML_ENTRADA (ID, CHAVE) VALUES (:I * 2 + 2, :C); I = I + 1; END END"));
    const QString tripla = QStringLiteral("35259999999999999999999999999999999999999999");
    const QString unica = QStringLiteral("35258888888888888888888888888888888888888888");
    for (int id : {5001, 5002, 5003})
        executa(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CHAVE) VALUES (%1, '%2')").arg(id).arg(tripla));
    executa(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CHAVE) VALUES (6000, '%1')").arg(unica));
    executa(QStringLiteral("DROP TRIGGER PAGAMENTOS_PAGO_PARCELA"));
    executa(QStringLiteral("DROP VIEW VWNF"));
    executa(QStringLiteral("DELETE FROM FORMAS_PAGAMENTO WHERE ID = 99"));

    const QStringList avisos = novaPartida();
    ASSERT_EQ(avisos.size(), 1) << avisos.join(QLatin1Char('\n')).left(2000).toStdString();
    EXPECT_TRUE(avisos.first().startsWith(QStringLiteral("Existem entradas de XML (compras) com a mesma chave")))
        << avisos.first().left(300).toStdString();
    EXPECT_TRUE(avisos.first().contains(tripla + QStringLiteral(" (3 vezes): entrada 5001; entrada 5002; entrada 5003")));
    EXPECT_FALSE(avisos.first().contains(unica));
    // The later steps ran.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'PAGAMENTOS_PAGO_PARCELA'")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VWNF'")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCR FROM FORMAS_PAGAMENTO WHERE ID = 99")).asString(), QStringLiteral("OUTROS"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM XML_ENTRADA")), 3204) << "nothing of the operator's is removed";

    // No new entry repeats any key; a new key goes in.
    const QString primeira = QStringLiteral("3525") + QString(40, QLatin1Char('0'));
    for (const QString &chave : {primeira, tripla, unica}) {
        const QString erro = falha(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CHAVE) VALUES (9000, '%1')").arg(chave));
        EXPECT_TRUE(erro.contains(QStringLiteral("UNQ_XML_ENTRADA_CHAVE"))) << chave.toStdString() << ": "
                                                                           << erro.toStdString();
    }
    // The first entry of each key is the one under the rule; the later ones are left out of it.
    for (int id : {1, 5001}) {
        const QString erro = falha(QStringLiteral("UPDATE XML_ENTRADA SET CHAVE = '%1' WHERE ID = %2").arg(unica).arg(id));
        EXPECT_TRUE(erro.contains(QStringLiteral("UNQ_XML_ENTRADA_CHAVE"))) << id << ": " << erro.toStdString();
    }
    for (const auto &[id, chave] : {std::pair{2, primeira}, std::pair{5003, tripla}}) {
        EXPECT_EQ(falha(QStringLiteral("UPDATE XML_ENTRADA SET CHAVE = '%1' WHERE ID = %2").arg(unica).arg(id)), "") << id;
        executa(QStringLiteral("UPDATE XML_ENTRADA SET CHAVE = '%1' WHERE ID = %2").arg(chave).arg(id));
    }
    const QString outra = QStringLiteral("35257777777777777777777777777777777777777777");
    executa(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CHAVE) VALUES (9001, '%1')").arg(outra));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM XML_ENTRADA")), 3205);

    // Told once: the next start is silent and changes nothing.
    const QString retrato = QStringLiteral("SELECT LIST(ID || ':' || COALESCE(CHAVE, '-'), ',') FROM "
                                           "(SELECT ID, CHAVE FROM XML_ENTRADA ORDER BY ID)");
    const QString antes = valor(retrato).asString();
    const QStringList catalogo = Catalogo::descreveTabela(conexao(), QStringLiteral("XML_ENTRADA"));
    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_EQ(valor(retrato).asString(), antes);
    EXPECT_EQ(Catalogo::descreveTabela(conexao(), QStringLiteral("XML_ENTRADA")), catalogo);
}

// A database guarded by an earlier start, whose index listed the entries it left
// out (by key, then id): the operator was told of those very entries already,
// and the start changes the guard silently. Once the support removes the first
// entry of a key, the next one holds it, and the operator is told of the entries
// that still repeat.
TEST_F(Reparos, IndiceQueListavaAsEntradasRepetidasDaLugarAoNovo)
{
    const QString chave = QStringLiteral("35250311444777000161550030000880011135724682");
    const QString outra = QStringLiteral("35250311444777000161550030000880021135724687");
    executa(QStringLiteral("ALTER TABLE XML_ENTRADA DROP CONSTRAINT UNQ_XML_ENTRADA_CHAVE"));
    for (int id : {11, 12})
        executa(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CHAVE) VALUES (%1, '%2')").arg(id).arg(outra));
    for (int id : {21, 22, 23})
        executa(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CHAVE) VALUES (%1, '%2')").arg(id).arg(chave));
    executa(QStringLiteral("CREATE UNIQUE INDEX UNQ_XML_ENTRADA_CHAVE_NOVAS ON XML_ENTRADA COMPUTED BY "
                           "(IIF(ID IN (22,23,12), NULL, CHAVE))"));
    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_TRUE(novaPartida().isEmpty());
    for (const QString &c : {chave, outra})
        EXPECT_TRUE(falha(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CHAVE) VALUES (40, '%1')").arg(c))
                        .contains(QStringLiteral("UNQ_XML_ENTRADA_CHAVE")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM XML_ENTRADA")), 5);

    executa(QStringLiteral("DELETE FROM XML_ENTRADA WHERE ID = 21"));
    const QStringList avisos = novaPartida();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().contains(chave + QStringLiteral(" (2 vezes): entrada 22; entrada 23")))
        << avisos.first().toStdString();
    EXPECT_TRUE(avisos.first().contains(outra + QStringLiteral(" (2 vezes): entrada 11; entrada 12")))
        << avisos.first().toStdString();
    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_TRUE(falha(QStringLiteral("UPDATE XML_ENTRADA SET CHAVE = '%1' WHERE ID = 22").arg(outra))
                    .contains(QStringLiteral("UNQ_XML_ENTRADA_CHAVE")));
    EXPECT_TRUE(falha(QStringLiteral("UPDATE XML_ENTRADA SET CHAVE = '%1' WHERE ID = 23").arg(outra)).isEmpty());
}

TEST_F(Reparos, ChaveDaEntradaFicaUnicaDepoisDeTirarAsRepetidas)
{
    const QString chave = QStringLiteral("35250311444777000161550030000880011135724682");
    executa(QStringLiteral("ALTER TABLE XML_ENTRADA DROP CONSTRAINT UNQ_XML_ENTRADA_CHAVE"));
    for (int id : {1, 2})
        executa(QStringLiteral("INSERT INTO XML_ENTRADA (ID, CHAVE) VALUES (%1, '%2')").arg(id).arg(chave));

    const QStringList avisos = novaPartida();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().contains(chave + QStringLiteral(" (2 vezes)"))) << avisos.first().toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM XML_ENTRADA")), 2) << "nothing of the operator's is removed";

    executa(QStringLiteral("DELETE FROM XML_ENTRADA WHERE ID = 2"));
    EXPECT_TRUE(novaPartida().isEmpty());
    for (const TabelaEsperada &t : tabelasEsperadas()) {
        if (QLatin1String(t.nome) == QLatin1String("XML_ENTRADA")) {
            EXPECT_EQ(Catalogo::descreveTabela(conexao(), QStringLiteral("XML_ENTRADA")), t.lista());
        }
    }
}

// Notes imported before the import stored their total get it from their stored
// XML; a note with a total, or whose XML holds none, is left as it is. A database
// from before the fill has no mark on the total's column.
TEST_F(Reparos, TotalDasNotasImportadasVemDoXMLGuardado)
{
    executa(QStringLiteral("COMMENT ON COLUMN NF.VNF IS NULL"));
    struct Caso {
        int id;
        const char *xml;
        const char *vnf; // stored before the start, null for none
        const char *esperado;
    };
    const Caso casos[] = {
        {1, "<nfeProc><NFe><infNFe><total><ICMSTot><vProd>60.00</vProd><vNF>63.59</vNF></ICMSTot></total></infNFe>"
            "</NFe></nfeProc>", nullptr, "63.5900"},
        {2, "<ns:NFe xmlns:ns=\"x\"><ns:vNF> 1200 </ns:vNF></ns:NFe>", nullptr, "1200.0000"},
        {3, "<NFe><vNF>9.99</vNF></NFe>", "15.00", "15.0000"},
        {4, "<NFe><vNF>63,5x</vNF></NFe>", nullptr, nullptr},
        {5, "<pedido/>", nullptr, nullptr},
    };
    for (const Caso &c : casos)
        executa(QStringLiteral("INSERT INTO NF (ID, MOD, SERIE, NNF, XML, VNF) VALUES (%1, 55, '1', '%1', '%2', %3)")
                    .arg(c.id)
                    .arg(QLatin1String(c.xml), c.vnf ? QLatin1String(c.vnf) : QLatin1String("NULL")));
    EXPECT_TRUE(novaPartida().isEmpty());
    for (const Caso &c : casos) {
        const Valor v = valor(QStringLiteral("SELECT VNF FROM NF WHERE ID = %1").arg(c.id));
        if (c.esperado)
            EXPECT_EQ(v.asCurrency(), Currency::parseC(QString::fromLatin1(c.esperado))) << c.id;
        else
            EXPECT_TRUE(v.ehNulo()) << c.id;
    }
}

// The fill is done once per database: a later start does not walk the notes
// again (rows without a total stay as they are, whatever their XML holds).
TEST_F(Reparos, TotalDasNotasEhPreenchidoUmaVezSo)
{
    executa(QStringLiteral("COMMENT ON COLUMN NF.VNF IS NULL"));
    executa(QStringLiteral("INSERT INTO NF (ID, MOD, SERIE, NNF, XML) VALUES (1, 55, '1', '1', '<NFe><vNF>10.00</vNF></NFe>')"));
    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT VNF FROM NF WHERE ID = 1")).asCurrency(), Currency::parseC(QStringLiteral("10")));

    executa(QStringLiteral("INSERT INTO NF (ID, MOD, SERIE, NNF, XML) VALUES (2, 55, '1', '2', '<NFe><vNF>20.00</vNF></NFe>')"));
    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_TRUE(valor(QStringLiteral("SELECT VNF FROM NF WHERE ID = 2")).ehNulo());
}

TEST_F(Reparos, IndicesQueFaltamSaoCriados)
{
    for (const char *i : {"IDX_CLIENTES_TEL2", "IDX_NF_CHAVE", "IDX_RELAT_XML_ENVIADO", "IDX_PERMISSOES_ATIVO"})
        executa(QStringLiteral("DROP INDEX %1").arg(QLatin1String(i)));
    EXPECT_TRUE(novaPartida().isEmpty());
    for (const TabelaEsperada &t : tabelasEsperadas())
        EXPECT_EQ(Catalogo::descreveTabela(conexao(), QString::fromLatin1(t.nome)), t.lista()) << t.nome;
}

TEST_F(Reparos, TabelaQueFaltaVoltaComIndicesESementes)
{
    executa(QStringLiteral("DROP TABLE PERMISSOES"));
    executa(QStringLiteral("DROP TABLE ETIQUETAS"));
    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PERMISSOES WHERE ID_USUARIO = 1 AND ATIVO")), 13);
    for (const char *t : {"PERMISSOES", "ETIQUETAS"}) {
        for (const TabelaEsperada &e : tabelasEsperadas()) {
            if (QLatin1String(e.nome) == QLatin1String(t)) {
                EXPECT_EQ(Catalogo::descreveTabela(conexao(), QLatin1String(t)), e.lista()) << t;
            }
        }
    }
}

// A start that stopped between creating a table and its seed rows: the next
// start inserts the missing rows and only those.
TEST_F(Reparos, SementesQueFaltamSaoInseridas)
{
    executa(QStringLiteral("DELETE FROM PERMISSOES WHERE ID_LOCAL > 6"));
    executa(QStringLiteral("DELETE FROM LOCAIS_ACESSO WHERE ID > 9"));
    executa(QStringLiteral("ALTER TABLE LOCAIS_ACESSO ALTER COLUMN ID RESTART WITH 9"));
    executa(QStringLiteral("DELETE FROM TIPOS_VENDA WHERE ID > 2"));
    executa(QStringLiteral("ALTER TABLE TIPOS_VENDA ALTER COLUMN ID RESTART WITH 2"));
    executa(QStringLiteral("DELETE FROM FORMAS_PAGAMENTO WHERE ID IN (5, 17, 90)"));
    executa(QStringLiteral("DELETE FROM BANDEIRAS_CARTAO WHERE ID > 20"));
    for (const char *t : {"CLIENTES", "FORNECEDORES", "PRODUTOS_GRUPOS", "VENDEDORES", "DESPESA_GRUPOS"}) {
        executa(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        executa(QStringLiteral("ALTER TABLE %1 ALTER COLUMN ID RESTART WITH 0").arg(QLatin1String(t)));
    }
    // A right the operator switched off is a present row: it stays off.
    executa(QStringLiteral("UPDATE PERMISSOES SET ATIVO = FALSE WHERE ID_LOCAL = 2"));

    EXPECT_TRUE(novaPartida().isEmpty());

    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(ID || '=' || TRIM(DESCR), ';') FROM (SELECT ID, DESCR FROM "
                                   "LOCAIS_ACESSO WHERE ID > 8 ORDER BY ID)")).asString(),
              QStringLiteral("9=ACRESCIMO_CAIXA;10=VER_ESTOQUE;11=VER_VENDAS;12=VER_BALANCO;13=VER_DESPESAS"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PERMISSOES WHERE ID_USUARIO = 1")), 13);
    // A right switched off by the operator stays off.
    EXPECT_FALSE(valor(QStringLiteral("SELECT ATIVO FROM PERMISSOES WHERE ID_LOCAL = 2")).asBoolean());
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(ID || '=' || DESCR, ';') FROM (SELECT ID, DESCR FROM TIPOS_VENDA "
                                   "ORDER BY ID)")).asString(),
              QStringLiteral("1=A VISTA;2=PARCELADA;3=CONSIGNADA;4=ALTERADA"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FORMAS_PAGAMENTO")), 19);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCR FROM FORMAS_PAGAMENTO WHERE ID = 5")).asString(),
              QStringLiteral("CRÉDITO LOJA"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM BANDEIRAS_CARTAO")), 28);
    EXPECT_EQ(valor(QStringLiteral("SELECT ID || ';' || RAZAO || ';' || INDIEDEST FROM CLIENTES")).asString(),
              QStringLiteral("1;CONSUMIDOR SEM CADASTRO;9"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ID || ';' || RAZAO FROM FORNECEDORES")).asString(), QStringLiteral("1;PADRAO"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ID || ';' || DESCR FROM PRODUTOS_GRUPOS")).asString(), QStringLiteral("1;DIVERSOS"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ID || ';' || NOME FROM VENDEDORES")).asString(), QStringLiteral("1;GERENTE"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ID || ';' || DESCR FROM DESPESA_GRUPOS")).asString(), QStringLiteral("1;DIVERSOS"));
}

TEST_F(Reparos, LinhasEditadasPeloOperadorNaoSeDuplicam)
{
    executa(QStringLiteral("UPDATE CLIENTES SET RAZAO = 'CONSUMIDOR FINAL', FANTASIA = 'BALCAO' WHERE ID = 1"));
    executa(QStringLiteral("UPDATE FORNECEDORES SET RAZAO = 'DISTRIBUIDORA' WHERE ID = 1"));
    executa(QStringLiteral("UPDATE VENDEDORES SET NOME = 'MARIA' WHERE ID = 1"));
    executa(QStringLiteral("UPDATE FORMAS_PAGAMENTO SET DESCR = 'OUTRAS FORMAS' WHERE ID = 99"));
    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(RAZAO) FROM CLIENTES")).asString(), QStringLiteral("CONSUMIDOR FINAL"));
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(RAZAO) FROM FORNECEDORES")).asString(), QStringLiteral("DISTRIBUIDORA"));
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(NOME) FROM VENDEDORES")).asString(), QStringLiteral("MARIA"));
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(DESCR) FROM FORMAS_PAGAMENTO WHERE ID = 99")).asString(),
              QStringLiteral("OUTRAS FORMAS"));
}

TEST_F(Reparos, SemOUsuario1NaoHaPermissoesASemear)
{
    executa(QStringLiteral("DELETE FROM USUARIOS WHERE ID = 1"));
    EXPECT_TRUE(novaPartida().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PERMISSOES WHERE ID_USUARIO = 1")), 0);
}

// A failing statement is shown, the steps after it wait, and the next start
// completes them once the cause is gone.
TEST_F(Reparos, FalhaMostraOErroEAProximaPartidaCompleta)
{
    executa(QStringLiteral("DROP TABLE PRODUTOS_OUTROS"));
    executa(QStringLiteral("DROP TABLE ETIQUETAS"));
    // A view where the table should be: its index cannot be created.
    executa(QStringLiteral("CREATE VIEW PRODUTOS_OUTROS (ID, FABRICA) AS SELECT ID, DATA_CADASTRO FROM PRODUTOS"));

    const QStringList avisos = novaPartida();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().contains(QStringLiteral("Erro ao Executar comando SQL!"))) << avisos.first().toStdString();
    EXPECT_TRUE(avisos.first().contains(QStringLiteral("IDX_PRODUTOS_OUTROS_FAB"))) << avisos.first().toStdString();
    EXPECT_FALSE(Catalogo::tabelas(conexao()).contains(QStringLiteral("ETIQUETAS")));

    executa(QStringLiteral("DROP VIEW PRODUTOS_OUTROS"));
    EXPECT_TRUE(novaPartida().isEmpty());
    for (const TabelaEsperada &t : tabelasEsperadas())
        EXPECT_EQ(Catalogo::descreveTabela(conexao(), QString::fromLatin1(t.nome)), t.lista()) << t.nome;
}
