#include "BancoEsquema.h"
#include "Catalogo.h"
#include "CatalogoEsperado.h"

#include <QSet>
#include <QTemporaryDir>

namespace {

// The database's own relations with the row counts of every table and the
// current value of every identity generator: what any change would touch.
QStringList retrato(TFbConexao &c)
{
    QStringList r;
    for (const QString &t : Catalogo::tabelas(c))
        r << Catalogo::descreveTabela(c, t);
    for (const QString &v : Catalogo::visoes(c))
        r << v + QLatin1Char(':') + Catalogo::colunas(c, v).join(QLatin1Char(','));
    return r;
}

} // namespace

class Esquema : public BancoEsquema
{
protected:
    // Row counts of every table and the identity generators' values.
    QStringList dados()
    {
        QStringList r;
        for (const QString &t : Catalogo::tabelas(conexao()))
            r << QStringLiteral("%1=%2").arg(t).arg(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)));
        TFbQuery q(&conexao());
        q.setSQL(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) N FROM RDB$GENERATORS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) <> 1 ORDER BY 1"));
        q.abre();
        QStringList geradores;
        for (q.primeiro(); !q.eof(); q.proximo())
            geradores << q.campo(QStringLiteral("N")).asString();
        for (const QString &g : geradores)
            r << QStringLiteral("%1:%2").arg(g).arg(
                valor(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(g)).asInt64());
        return r;
    }
};

TEST_F(Esquema, NovoBancoTemAs82TabelasEAsQuatroVisoes)
{
    QStringList esperadas = tabelasBase();
    for (const TabelaEsperada &t : tabelasEsperadas())
        esperadas << QString::fromLatin1(t.nome);
    esperadas.sort();
    ASSERT_EQ(esperadas.size(), 82);

    // Besides them, the states and municipalities, filled with the schema.
    QStringList criadas = Catalogo::tabelas(conexao());
    EXPECT_TRUE(criadas.removeOne(QStringLiteral("UFS")));
    EXPECT_TRUE(criadas.removeOne(QStringLiteral("MUNICIPIOS")));
    EXPECT_EQ(criadas, esperadas);

    EXPECT_EQ(Catalogo::visoes(conexao()),
              (QStringList{"VABERTURAS", "VPARCELAS", "VVENDAS", "VWNF"}));
}

// The database object creates the base tables only in the local modes; on a new
// server database the builder creates them too, so that the business tables
// that refer to the users can follow.
TEST_F(Esquema, BancoVazioDeServidorRecebeTudo)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString vazio = pasta.filePath(QStringLiteral("servidor.fdb"));
    criaArquivo(vazio);

    const QStringList avisos = criaTabelas(vazio, tcRedeLocal);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('\n')).toStdString();

    TFbConexao c;
    TFbTransacao t(&c);
    c.setUsuario(QStringLiteral("SYSDBA"));
    c.setBanco(vazio);
    QStringList esperadas = tabelasBase();
    for (const TabelaEsperada &e : tabelasEsperadas())
        esperadas << QString::fromLatin1(e.nome);
    esperadas << QStringLiteral("MUNICIPIOS") << QStringLiteral("UFS"); // in every mode
    esperadas.sort();
    EXPECT_EQ(Catalogo::tabelas(c), esperadas);
    EXPECT_EQ(Catalogo::visoes(c).size(), 4);
    TFbQuery q(&c);
    q.setSQL(QStringLiteral("SELECT COUNT(*) N FROM PERMISSOES P JOIN USUARIOS U ON U.ID = P.ID_USUARIO "
                            "WHERE U.NOME = 'GERENTE'"));
    q.abre();
    EXPECT_EQ(q.campo(QStringLiteral("N")).asInteger(), 13);
    t.commit();
    c.desconecta();
}

TEST_F(Esquema, SegundaPartidaNaoMudaNada)
{
    const QStringList antes = retrato(conexao());
    const QStringList dadosAntes = dados();

    // Records written in the whole database while the builder runs, read from
    // the engine's monitoring tables (our attachment stays open, so the
    // counters live on): any DDL or seed row would show as inserted, changed or
    // deleted records, system tables included.
    const auto escritas = [this] {
        return valor(QStringLiteral("SELECT R.MON$RECORD_INSERTS || ';' || R.MON$RECORD_UPDATES || ';' || "
                                    "R.MON$RECORD_DELETES FROM MON$DATABASE D JOIN MON$RECORD_STATS R "
                                    "ON R.MON$STAT_ID = D.MON$STAT_ID"))
            .asString();
    };
    const QString escritasAntes = escritas();
    const QStringList avisos = criaTabelas(arquivo());
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(escritas(), escritasAntes);

    EXPECT_EQ(retrato(conexao()), antes);
    EXPECT_EQ(dados(), dadosAntes);

    // The probe does see a start that writes: one seed row to put back.
    executa(QStringLiteral("DELETE FROM BANDEIRAS_CARTAO WHERE ID = 99"));
    const QString antesDoReparo = escritas();
    EXPECT_TRUE(criaTabelas(arquivo()).isEmpty());
    EXPECT_NE(escritas(), antesDoReparo);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM BANDEIRAS_CARTAO WHERE ID = 99")), 1);
}

TEST_F(Esquema, SementesDeUmBancoNovo)
{
    struct Caso {
        const char *sql;
        const char *esperado;
    };
    const Caso casos[] = {
        {"SELECT LIST(ID || '=' || TRIM(DESCR), ';') FROM (SELECT ID, DESCR FROM LOCAIS_ACESSO ORDER BY ID)",
         "1=CADASTRO_USUARIOS;2=RELATORIO_ACOES;3=ALTERA_ESTOQUE;4=EXCLUI_VENDA;5=ALTERA_VALOR_VENDA;"
         "6=ALTERA_PRODUTO;7=ALTERA_VALOR_UNITARIO_CAIXA;8=DESCONTO_CAIXA;9=ACRESCIMO_CAIXA;10=VER_ESTOQUE;"
         "11=VER_VENDAS;12=VER_BALANCO;13=VER_DESPESAS"},
        {"SELECT LIST(ID_LOCAL, ',') FROM (SELECT ID_LOCAL FROM PERMISSOES WHERE ID_USUARIO = 1 AND ATIVO "
         "ORDER BY ID_LOCAL)",
         "1,2,3,4,5,6,7,8,9,10,11,12,13"},
        {"SELECT COUNT(*) FROM PERMISSOES", "13"},
        {"SELECT ID || ';' || INDIEDEST || ';' || RAZAO || ';' || FANTASIA || ';' || UF || ';' || ATIVO FROM CLIENTES",
         "1;9;CONSUMIDOR SEM CADASTRO;VENDA BALCAO;PR;TRUE"},
        {"SELECT COUNT(*) FROM CLIENTES", "1"},
        {"SELECT ID || ';' || RAZAO || ';' || FANTASIA || ';' || ATIVO FROM FORNECEDORES", "1;PADRAO;PADRAO;TRUE"},
        {"SELECT COUNT(*) FROM FORNECEDORES", "1"},
        {"SELECT LIST(ID || '=' || DESCR) FROM PRODUTOS_GRUPOS", "1=DIVERSOS"},
        {"SELECT LIST(ID || '=' || NOME || '=' || ATIVO) FROM VENDEDORES", "1=GERENTE=TRUE"},
        {"SELECT LIST(ID || '=' || DESCR, ';') FROM (SELECT ID, DESCR FROM TIPOS_VENDA ORDER BY ID)",
         "1=A VISTA;2=PARCELADA;3=CONSIGNADA;4=ALTERADA"},
        {"SELECT LIST(ID, ',') FROM (SELECT ID FROM FORMAS_PAGAMENTO ORDER BY ID)",
         "1,2,3,4,5,10,11,12,13,15,16,17,18,19,20,21,22,90,99"},
        {"SELECT DESCR FROM FORMAS_PAGAMENTO WHERE ID = 3", "CARTÃO DE CRÉDITO"},
        {"SELECT DESCR FROM FORMAS_PAGAMENTO WHERE ID = 18", "TRANSFERÊNCIA BANCÁRIA"},
        {"SELECT DESCR FROM FORMAS_PAGAMENTO WHERE ID = 19", "CASH BACK, CRÉDITO VIRTUAL"},
        {"SELECT DESCR FROM FORMAS_PAGAMENTO WHERE ID = 22", "FALHA PAGAMENTO ELETRÔNICO"},
        {"SELECT LIST(ID, ',') FROM (SELECT ID FROM BANDEIRAS_CARTAO ORDER BY ID)",
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,99"},
        {"SELECT DESCR FROM BANDEIRAS_CARTAO WHERE ID = 27", "TICKET"},
        {"SELECT DESCR FROM BANDEIRAS_CARTAO WHERE ID = 99", "OUTROS"},
        {"SELECT LIST(ID || '=' || DESCR) FROM DESPESA_GRUPOS", "1=DIVERSOS"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(valor(QString::fromUtf8(c.sql)).asString(), QString::fromUtf8(c.esperado)) << c.sql;

    // Tables without seeds start empty.
    for (const char *t : {"PRODUTOS", "PRODUTOS_TRIB", "VENDAS", "NF", "MDF", "CTE", "CTEOS", "ETIQUETAS"})
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
}

// The created catalogue of each business table against the list written from
// the table definitions.
class CatalogoTabela : public BancoEsquema, public ::testing::WithParamInterface<TabelaEsperada>
{
};

TEST_P(CatalogoTabela, ConfereComADefinicao)
{
    const TabelaEsperada &t = GetParam();
    EXPECT_EQ(Catalogo::descreveTabela(conexao(), QString::fromLatin1(t.nome)).join(QLatin1Char('\n')).toStdString(),
              t.lista().join(QLatin1Char('\n')).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Tabelas, CatalogoTabela, ::testing::ValuesIn(tabelasEsperadas()),
                         [](const ::testing::TestParamInfo<TabelaEsperada> &i) { return std::string(i.param.nome); });

TEST_F(Esquema, ColunasDasVisoes)
{
    for (const VisaoEsperada &v : visoesEsperadas())
        EXPECT_EQ(Catalogo::colunas(conexao(), QString::fromLatin1(v.nome)).join(QLatin1Char(' ')),
                  QString::fromLatin1(v.colunas))
            << v.nome;
}

TEST_F(Esquema, TextosEmWin1252)
{
    EXPECT_EQ(valor(QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")).asString(),
              QStringLiteral("WIN1252"));
}
