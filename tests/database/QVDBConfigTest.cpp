/*
 * Exercises how TDataModulo stores settings in CONFIG, logs field changes in RELATORIO_ALTERACOES
 * and looks for duplicate values. Each fixture builds on BaseTeste, whose dm and ctx the tests
 * share, and dm carries one query and one transaction through a whole test. Many tests leave an
 * insert pending on that query and then count rows, to see whether the call under test committed,
 * rolled back or left the caller's work alone. The limits are run as parameter tables, with values
 * placed on both sides of each boundary.
 */
#include "ContextoTeste.h"
#include "testutil/Excecao.h"

#include "platform/sql/ErroBanco.h"

// The two sizes are counts of characters, not bytes. The erro field both selects the branch of the
// test and holds the full text expected from the exception.
struct CasoConfig {
    const char *nome;
    int tamCampo;
    int tamValor;
    const char *erro; // nullptr: accepted
};

// GoogleTest finds PrintTo through the argument's namespace, so it has to stay beside CasoConfig.
// Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const CasoConfig &c, std::ostream *os)
{
    *os << c.nome;
}


class GravaConfigLimites : public BaseTeste, public ::testing::WithParamInterface<CasoConfig> {};

TEST_P(GravaConfigLimites, CentoEVinteEOitoCaracteres)
{
    const CasoConfig &c = GetParam();
    // 'ç' takes two bytes in UTF-8: the limit counts characters.
    const QString campo = QString(c.tamCampo, QChar(u'K'));
    // At 128 characters this value is already 256 bytes in UTF-8, so a limit measured in bytes
    // would wrongly refuse the ambos_128 case.
    const QString valor = QString(c.tamValor, QChar(u'ç'));
    if (c.erro) {
        EXPECT_EXCECAO(ErroBanco, dm->GravaConfig(campo, valor), QString::fromUtf8(c.erro));
        // A refused setting must leave no row behind, not even a shortened one.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONFIG")), 0);
    } else {
        dm->GravaConfig(campo, valor);
        EXPECT_EQ(dm->LeConfig(campo), valor);
    }
}

// One case sits exactly on the limit for both arguments; the other two push a single argument to
// 129 while the other stays at 1, so the message shows which check fired. GoogleTest requires the
// generated names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, GravaConfigLimites,
    ::testing::Values(
        CasoConfig{"ambos_128", 128, 128, nullptr},
        CasoConfig{"campo_129", 129, 1, "Os dados do campo para a configuração é maior que o permitido (128 caracteres)!"},
        CasoConfig{"valor_129", 1, 129, "O dados do valor para a configuração é maior que o permitido (128 caracteres)!"}),
    [](const ::testing::TestParamInfo<CasoConfig> &i) { return std::string(i.param.nome); });

TEST_F(BaseTeste, GravaConfigGuardaChaveMaiusculaEAparaBrancos)
{
    // The key is trimmed and upper-cased before it is stored, while the value is trimmed but keeps
    // its case. The lookups below work in either case because the key they receive is normalised
    // the same way.
    dm->GravaConfig(QStringLiteral("  emissor_fantasia "), QStringLiteral("  Mercado Ávila  "));
    dm->AbreSQL(QStringLiteral("SELECT CAMPO, VALOR FROM CONFIG"));
    EXPECT_EQ(dm->Query().campo(QStringLiteral("CAMPO")).asString(), QStringLiteral("EMISSOR_FANTASIA"));
    EXPECT_EQ(dm->LeConfig(QStringLiteral("emissor_fantasia")), QStringLiteral("Mercado Ávila"));
    EXPECT_EQ(dm->LeConfig(QStringLiteral("EMISSOR_FANTASIA")), QStringLiteral("Mercado Ávila"));
    // After normalisation this is the same key as above, so the row is updated and the count stays
    // at 1.
    dm->GravaConfig(QStringLiteral("EMISSOR_FANTASIA"), QStringLiteral("Outro"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONFIG")), 1);
    // A missing key reads as an empty string, and QString compares null and empty as equal.
    // Callers that must tell an absent setting from an empty one need ExisteConfig.
    EXPECT_EQ(dm->LeConfig(QStringLiteral("NAO_EXISTE")), QString());
    EXPECT_TRUE(dm->ExisteConfig(QStringLiteral(" emissor_fantasia ")));
    EXPECT_FALSE(dm->ExisteConfig(QStringLiteral("NAO_EXISTE")));
    dm->ExcluiConfig(QStringLiteral("EMISSOR_FANTASIA"));
    EXPECT_FALSE(dm->ExisteConfig(QStringLiteral("EMISSOR_FANTASIA")));
    // A key with a quote is only data.
    dm->GravaConfig(QStringLiteral("A'B"), QStringLiteral("x"));
    dm->ExcluiConfig(QStringLiteral("A'B"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONFIG")), 0);
}

TEST_F(BaseTeste, ExisteConfigSemTabelaDesfazEAvisa)
{
    // With the table gone the lookup itself fails, and that must surface as an exception and not
    // as a plain "does not exist".
    dm->ExecutaSQL(QStringLiteral("DROP TABLE CONFIG"));
    EXPECT_EXCECAO_INICIA(ErroBanco, dm->ExisteConfig(QStringLiteral("X")), QStringLiteral("Erro ao verificar configuração!\r"));
}

// ---------------------------------------------------------------------------

class AlteracoesTeste : public BaseTeste
{
protected:
    // Holds plain copies of a log row, so a test can keep the rows after the shared query has
    // moved on to another statement.
    struct Linha { QString ident, tabela, campo, antigo, novo; int usuario, caixa; QDate data; };
    // Runs on dm's own query and so replaces whatever result was open there. Ordering by ID lets
    // the tests index the rows in the order they were written.
    QList<Linha> linhas()
    {
        dm->AbreSQL(QStringLiteral("SELECT * FROM RELATORIO_ALTERACOES ORDER BY ID"));
        QList<Linha> out;
        for (TFbQuery &q = dm->Query(); !q.eof(); q.proximo())
            out << Linha{q.campo(QStringLiteral("IDENTIFICACAO")).asString(), q.campo(QStringLiteral("TABELA")).asString(),
                         q.campo(QStringLiteral("CAMPO")).asString(), q.campo(QStringLiteral("VAL_ANTIGO")).asString(),
                         q.campo(QStringLiteral("VAL_NOVO")).asString(), q.campo(QStringLiteral("ID_USUARIO")).asInteger(),
                         q.campo(QStringLiteral("NCAIXA")).asInteger(), q.campo(QStringLiteral("DATA")).asDate()};
        return out;
    }
};

TEST_F(AlteracoesTeste, IgualNaoGravaNemConfirma)
{
    dm->Query().setSQL(QStringLiteral("INSERT INTO NCM (COD) VALUES ('1')"));
    dm->Query().executa(); // the caller's pending change
    dm->RegistraAlteracao(QStringLiteral("X"), QStringLiteral("NCM"), QStringLiteral("DESCR"), QStringLiteral("a"), QStringLiteral("a"));
    // The rollback is the probe: had RegistraAlteracao committed, the pending NCM row would
    // survive it and the count would be 1.
    dm->Transacao().rollback();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NCM")), 0);
    EXPECT_TRUE(linhas().isEmpty());
}

TEST_F(AlteracoesTeste, DiferencaDeCaixaOuBrancosGravaEConfirmaOChamador)
{
    dm->Query().setSQL(QStringLiteral("INSERT INTO NCM (COD) VALUES ('1')"));
    dm->Query().executa();
    // Old and new are compared before trimming, so "abc" against "abc " counts as a change even
    // though both are stored as "abc". The second call shows that the comparison is also
    // case-sensitive.
    dm->RegistraAlteracao(QStringLiteral(" Produto 1 "), QStringLiteral("NCM"), QStringLiteral("DESCR"),
                          QStringLiteral("abc"), QStringLiteral("abc "));
    dm->RegistraAlteracao(QStringLiteral("Produto 1"), QStringLiteral("NCM"), QStringLiteral("DESCR"),
                          QStringLiteral("abc"), QStringLiteral("ABC"));
    // Nothing is left to undo here, since the first logged change already committed the caller's
    // insert.
    dm->Transacao().rollback();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NCM")), 1); // committed with the log row
    const auto l = linhas();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].ident, QStringLiteral("Produto 1"));
    EXPECT_EQ(l[0].antigo, QStringLiteral("abc"));
    EXPECT_EQ(l[0].novo, QStringLiteral("abc"));
    // The call passes no user, caixa or date; RegistraAlteracao fills these in itself.
    EXPECT_EQ(l[0].usuario, 5);
    EXPECT_EQ(l[0].caixa, 1);
    EXPECT_EQ(l[0].data, QDate::currentDate());
    EXPECT_EQ(l[1].novo, QStringLiteral("ABC"));
}

struct CasoCorte {
    const char *nome;
    QString valor;
    QString esperado;
};

void PrintTo(const CasoCorte &c, std::ostream *os)
{
    *os << c.nome;
}


// Inherits linhas() from AlteracoesTeste and takes the parameter from the second base, so each
// case starts from a fixture of its own.
class CorteAlteracoes : public AlteracoesTeste, public ::testing::WithParamInterface<CasoCorte> {};

TEST_P(CorteAlteracoes, CortaEmLimiteDeCaractereEApara)
{
    const CasoCorte &c = GetParam();
    // The old value is empty and no case has an empty new value, so a row is written every time.
    dm->RegistraAlteracao(QStringLiteral("id"), QStringLiteral("T"), QStringLiteral("C"), QString(), c.valor);
    const auto l = linhas();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].novo, c.esperado);
    // The limit is in UTF-8 bytes, whatever the number of characters: 600 'ç' are 1200 bytes, and
    // the 512 that are kept fill exactly 1024.
    EXPECT_LE(l[0].novo.toUtf8().size(), 1024);
}

// The brancos_no_corte case fixes the order of the steps: 1020 'x' and four blanks make 1024
// bytes, the cut drops "yy", and trimming then removes the blanks the cut exposed. Trimming before
// the cut alone would store them.
INSTANTIATE_TEST_SUITE_P(
    Casos, CorteAlteracoes,
    ::testing::Values(
        CasoCorte{"ascii_2000", QString(2000, QChar(u'x')), QString(1024, QChar(u'x'))},
        CasoCorte{"dois_bytes_par", QString(600, QChar(u'ç')), QString(512, QChar(u'ç'))},
        // 1 + 2*511 = 1023 bytes: the 512th 'ç' would cross the limit and is left out whole
        CasoCorte{"dois_bytes_impar", QStringLiteral("a") + QString(600, QChar(u'ç')), QStringLiteral("a") + QString(511, QChar(u'ç'))},
        CasoCorte{"brancos_no_corte", QString(1020, QChar(u'x')) + QStringLiteral("    yy"), QString(1020, QChar(u'x'))},
        CasoCorte{"curto", QStringLiteral("  novo  "), QStringLiteral("novo")}),
    [](const ::testing::TestParamInfo<CasoCorte> &i) { return std::string(i.param.nome); });

// "ab" plus the emoji is 6 bytes, so a limit of 5 drops the emoji whole and 6 keeps it. The euro
// sign takes 3 bytes, so a limit of 2 leaves an empty string.
TEST(CortaBytes, NuncaPartePontosDeCodigo)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // 4 bytes, two UTF-16 units
    EXPECT_EQ(TDataModulo::CortaBytes(QStringLiteral("ab") + emoji, 5), QStringLiteral("ab"));
    EXPECT_EQ(TDataModulo::CortaBytes(QStringLiteral("ab") + emoji, 6), QStringLiteral("ab") + emoji);
    EXPECT_EQ(TDataModulo::CortaBytes(QStringLiteral("€uro"), 2), QString());
    EXPECT_EQ(TDataModulo::CortaBytes(QStringLiteral("€uro"), 3), QStringLiteral("€"));
}

TEST_F(AlteracoesTeste, FalhaNoLogDesfazOChamadorECitaOValorInteiro)
{
    dm->ExecutaSQL(QStringLiteral("DROP TABLE RELATORIO_ALTERACOES"));
    dm->Query().setSQL(QStringLiteral("INSERT INTO NCM (COD) VALUES ('1')"));
    dm->Query().executa();
    // Longer than the 1024 bytes a log row can take, so the expected message proves that the error
    // quotes the value before it is cut.
    const QString longo = QString(2000, QChar(u'v'));
    EXPECT_EXCECAO_INICIA(ErroBanco, dm->RegistraAlteracao(QStringLiteral("x"), QStringLiteral("NCM"), QStringLiteral("DESCR"), QString(), longo),
                          QStringLiteral("Erro ao salvar relatorio de alteração com o valor ") + longo + QStringLiteral(" do campo DESCR!\r"));
    // The caller's pending insert is rolled back with the failed log row, so a change cannot stay
    // in the database without its trace.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NCM")), 0);
}

TEST_F(AlteracoesTeste, ListaSoEstaEstacaoMaisNovasPrimeiroEFiltra)
{
    dm->RegistraAlteracao(QStringLiteral("Cliente 1 JOÃO"), QStringLiteral("CLIENTES"), QStringLiteral("NOME"), QStringLiteral("a"), QStringLiteral("b"));
    // The module reads ctx at the time of each call, so changing caixa here files the next row
    // under another station. It is set back to 1 before listing because the list filters by the
    // same field.
    ctx.caixa = 2;
    dm->RegistraAlteracao(QStringLiteral("Cliente 2"), QStringLiteral("CLIENTES"), QStringLiteral("NOME"), QStringLiteral("c"), QStringLiteral("d"));
    ctx.caixa = 1;
    dm->RegistraAlteracao(QStringLiteral("Produto 3"), QStringLiteral("PRODUTOS"), QStringLiteral("PRECO"), QStringLiteral("1"), QStringLiteral("2"));

    TMemDataset dados;
    const QDate hoje = QDate::currentDate();
    // Both ends of the period are inclusive: today to today returns today's rows. An empty text
    // applies no filter.
    dm->ListaAlteracoes(dados, QString(), hoje, hoje);
    EXPECT_EQ(dados.colunas(), (QStringList{"DATA", "HORA", "IDENTIFICACAO", "TABELA", "CAMPO", "VAL_ANTIGO", "VAL_NOVO", "NOME"}));
    // Three changes were logged, but the one made as caixa 2 is left out.
    ASSERT_EQ(dados.quantidade(), 2);
    EXPECT_EQ(dados.campo(QStringLiteral("IDENTIFICACAO")).asString(), QStringLiteral("Produto 3"));
    dm->AbreSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE")); // the copy no longer depends on the query
    dados.proximo();
    EXPECT_EQ(dados.campo(QStringLiteral("IDENTIFICACAO")).asString(), QStringLiteral("Cliente 1 JOÃO"));

    // The blanks around the text are dropped too; with the trailing one kept, nothing would match,
    // as JOÃO ends the stored identification.
    dm->ListaAlteracoes(dados, QStringLiteral(" joão "), hoje, hoje); // CONTAINING ignores case
    ASSERT_EQ(dados.quantidade(), 1);
    dm->ListaAlteracoes(dados, QString(), hoje.addDays(1), hoje.addDays(2));
    EXPECT_EQ(dados.quantidade(), 0);
}

TEST_F(AlteracoesTeste, ExclusaoSemRastroNaoExcluiNada)
{
    dm->ExecutaSQL(QStringLiteral("CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, ATIVO BOOLEAN)"));
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CLIENTES VALUES (7, TRUE)"));
    // The change-log row cannot be written: the deletion before it must not stay.
    dm->ExecutaSQL(QStringLiteral("DROP TABLE RELATORIO_ALTERACOES"));
    // The delete and its log row share one transaction, so the failure of the second undoes the
    // first.
    EXPECT_THROW(dm->ExcluiRegistro(QStringLiteral("CLIENTES"), 7, QStringLiteral("Cliente 7")), ErroBanco);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE ID = 7")), 1);
    // Nor is it left pending for the next commit.
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CLIENTES VALUES (8, TRUE)"));
    // ExecutaSQL commits, so a deletion still pending would have been made permanent by the insert
    // above and this count would be 1.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")), 2);
}

TEST_F(AlteracoesTeste, AtivaDesativaEExcluiDeixamRastro)
{
    dm->ExecutaSQL(QStringLiteral("CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, ATIVO BOOLEAN)"));
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CLIENTES VALUES (7, TRUE)"));
    dm->AtivaDesativaRegistro(QStringLiteral("CLIENTES"), 7, false);
    dm->AbreSQL(QStringLiteral("SELECT ATIVO FROM CLIENTES WHERE ID = 7"));
    EXPECT_FALSE(dm->Query().campo(QStringLiteral("ATIVO")).asBoolean());
    dm->AtivaDesativaRegistro(QStringLiteral("CLIENTES"), 7, true);
    // With no description given, the log row falls back to the fixed text checked below. The
    // deletion is recorded as field ID going from 7 to 0.
    dm->ExcluiRegistro(QStringLiteral("CLIENTES"), 7, QString());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")), 0);

    const auto l = linhas();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].ident, QStringLiteral("ATIVAÇÃO/DESATIVAÇÃO REGISTRO: 7"));
    EXPECT_EQ(l[0].tabela, QStringLiteral("CLIENTES"));
    EXPECT_EQ(l[0].campo, QStringLiteral("ATIVO"));
    EXPECT_EQ(l[0].antigo, QStringLiteral("ATIVADO"));
    EXPECT_EQ(l[0].novo, QStringLiteral("DESATIVADO"));
    EXPECT_EQ(l[1].antigo, QStringLiteral("DESATIVADO"));
    EXPECT_EQ(l[1].novo, QStringLiteral("ATIVADO"));
    EXPECT_EQ(l[2].ident, QStringLiteral("REGISTRO EXCLUÍDO"));
    EXPECT_EQ(l[2].campo, QStringLiteral("ID"));
    EXPECT_EQ(l[2].antigo, QStringLiteral("7"));
    EXPECT_EQ(l[2].novo, QStringLiteral("0"));

    EXPECT_THROW(dm->AtivaDesativaRegistro(QStringLiteral("NAO_HA"), 1, true), ErroBanco);
    // A call that fails adds no log row, so the three earlier ones are all there is.
    EXPECT_EQ(linhas().size(), 3);
}

// The id is that of the record being edited, which must not count as a duplicate of itself; acao
// decides whether it matters.
struct CasoUnico {
    const char *nome;
    const char *valor;
    int id;
    TAcao acao;
    bool existe;
};

void PrintTo(const CasoUnico &c, std::ostream *os)
{
    *os << c.nome;
}


class ValorJaExisteCasos : public BaseTeste, public ::testing::WithParamInterface<CasoUnico> {};

TEST_P(ValorJaExisteCasos, ContaOutrosRegistros)
{
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CONTABILIDADES (ID, NOME) VALUES (1, 'Contábil Silva')"));
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CONTABILIDADES (ID, NOME) VALUES (2, 'Outra')"));
    const CasoUnico &c = GetParam();
    EXPECT_EQ(dm->ValorJaExiste(QStringLiteral("CONTABILIDADES"), QStringLiteral("NOME"), QString::fromUtf8(c.valor), c.id, c.acao),
              c.existe);
}

// Row 1 is "Contábil Silva" and row 2 is "Outra". Editing row 1 with its own name finds nothing
// else, while editing row 2 to that name collides with row 1. Matching ignores case and accents, a
// blank value is not a duplicate, and acExcluir yields false even though "Outra" exists.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValorJaExisteCasos,
    ::testing::Values(CasoUnico{"novo_existente", "Contábil Silva", 0, acNovo, true},
                      CasoUnico{"novo_sem_caixa_e_acento", "CONTABIL SILVA", 0, acNovo, true},
                      CasoUnico{"clonar", "Outra", 1, acClonar, true},
                      CasoUnico{"novo_inexistente", "Nova", 0, acNovo, false},
                      CasoUnico{"editar_o_proprio", "Contábil Silva", 1, acEditar, false},
                      CasoUnico{"editar_outro", "Contábil Silva", 2, acEditar, true},
                      CasoUnico{"brancos", "   ", 0, acNovo, false},
                      CasoUnico{"outra_acao", "Outra", 0, acExcluir, false}),
    [](const ::testing::TestParamInfo<CasoUnico> &i) { return std::string(i.param.nome); });
