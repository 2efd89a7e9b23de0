/*
 * Runs the TDataModulo loaders that fill lookup tables from text files in the data folder. A test
 * writes a small file with arquivo, calls a loader and reads the table back, together with the
 * progress steps collected in servicos. Two parameterised suites reach the loaders through a
 * member pointer: Cargas with files that load, Falhas with files that break part-way. The other
 * tests cover single rules, such as replacing rows on reload, a missing file or table, and rates
 * with point or comma. A good load leaves the file in place; a failed one deletes it.
 */
#include "database/servicos/BancoServicos.h"

#include "database/QVCSV.h"
#include "platform/core/Win1252.h"
#include "platform/sql/ErroBanco.h"
#include "testutil/Excecao.h"

#include <QLocale>

namespace {

class Importacao : public BancoServicos
{
protected:
    // Reads the value as Currency and not as text, so the comparison with a parsed amount is
    // exact.
    Currency moeda(const QString &sql)
    {
        dm->AbreSQL(sql);
        return dm->Query().campo(dm->Query().colunas().value(0)).asCurrency();
    }
    QStringList titulos() const
    {
        QStringList t;
        for (const auto &p : servicos.passos)
            t << p.titulo;
        return t;
    }
};

// Each loader with a small file of its format: lines used and skipped, the
// cuts, the progress reported.
struct CasoCarga {
    const char *nome;
    const char *arquivo;
    QByteArray conteudo;
    bool (TDataModulo::*carga)();
    const char *consulta;  // rows after the load, one text per row
    QStringList linhas;
    const char *titulo;
    int passos;            // progress calls, the opening one included
};

void PrintTo(const CasoCarga &c, std::ostream *os) { *os << c.nome; }

class Cargas : public BancoServicos, public ::testing::WithParamInterface<CasoCarga>
{
};

} // namespace

TEST_P(Cargas, ArquivoDoFormatoCarregaATabela)
{
    const CasoCarga &c = GetParam();
    arquivo(QString::fromLatin1(c.arquivo), c.conteudo);
    ASSERT_TRUE((dm.get()->*c.carga)());
    dm->AbreSQL(QString::fromLatin1(c.consulta));
    QStringList linhas;
    // Each row becomes one text, its columns joined by a bar in the order of the SELECT, to match
    // the expected list.
    for (dm->Query().primeiro(); !dm->Query().eof(); dm->Query().proximo()) {
        QStringList cols;
        for (const QString &col : dm->Query().colunas())
            cols << dm->Query().campo(col).asString();
        linhas << cols.join(QLatin1Char('|'));
    }
    EXPECT_EQ(linhas, c.linhas);
    ASSERT_EQ(servicos.passos.size(), c.passos);
    for (const auto &p : servicos.passos)
        EXPECT_EQ(p.titulo, QString::fromUtf8(c.titulo));
    EXPECT_EQ(servicos.passos.first().posicao, 0);
    EXPECT_TRUE(servicos.passos.first().detalhe.isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(servicos.data).filePath(QString::fromLatin1(c.arquivo))));
}

// Codes shorter than the format asks for are skipped, such as 010121 or PR1. Long values are cut:
// 0101.21.00 loses its last two characters and the CST list ends after 22. The quoted IBPT text
// keeps its semicolon, and 13,45 is read like 13.45. In the ANP file xx and yy both become code 0
// and the later line wins, so three lines give two rows but still four steps. The skipped NCM line
// counts as a step (3 + 1), the skipped IBPT line does not (2 + 1). The CEST text is written in
// Windows-1252.
INSTANTIATE_TEST_SUITE_P(
    Importacao, Cargas,
    ::testing::Values(
        CasoCarga{"NCM", "NCMs.txt", "0101.21.00;Cavalos reprodutores\r\n01012900;Outros cavalos\n010121;curto\n",
                  &TDataModulo::ImportaNCM, "SELECT COD, DESCR FROM NCM ORDER BY COD",
                  {"0101.21.|Cavalos reprodutores", "01012900|Outros cavalos"}, "Atualizando NCMs...", 4},
        CasoCarga{"IBPT", "ibpt.csv",
                  "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual\n"
                  "01012100;;0;Cavalos;4.20;6.00;18.00\n"
                  "0101;;0;curto;1.5;0;2\n"
                  "01012900;;0;'Outros; cavalos';13,45;0;7.5\n",
                  &TDataModulo::ImportaIBPT, "SELECT NCM, DESCR, FED, EST FROM IBPT ORDER BY NCM",
                  {"01012100|Cavalos|4.2|18", "01012900|Outros; cavalos|13.45|7.5"},
                  "Atualizando IBPT...", 3},
        CasoCarga{"CEST", "cest.csv",
                  "CEST;DESCRICAO\n" + Win1252::encode(QStringLiteral("0100100;Cimento, ação\n01001;curto\n")),
                  &TDataModulo::ImportaCEST, "SELECT COD, DESCR FROM CEST_ST",
                  {QStringLiteral("0100100|Cimento, ação")}, "Atualizando CEST ST...", 2},
        CasoCarga{"ANP", "anp.csv", "COD;DESCR\n210203001;GLP\nxx;nao inteiro\nyy;outro nao inteiro\n",
                  &TDataModulo::ImportaANP, "SELECT COD, DESCR FROM ANP ORDER BY COD",
                  {"0|outro nao inteiro", "210203001|GLP"}, "Atualizando ANP...", 4},
        CasoCarga{"CBENEF", "cbenef.txt", "COD;CSTS\nSP800001;00,10,20,30,40,41,50,51,60,70,90\nPR1;10\n",
                  &TDataModulo::ImportaCBENEF, "SELECT COD, CSTS FROM CBENEF",
                  {"SP800001|00,10,20,30,40,41,50,5"}, "Atualizando CBENEF...", 2},
        CasoCarga{"CFOP", "CFOP.txt", "5102;Venda de mercadoria adquirida ou recebida de terceiros\n1102;Compra\n",
                  &TDataModulo::ImportaCFOP, "SELECT COD, DESCR FROM CFOP ORDER BY COD",
                  {"1102|Compra", "5102|Venda de mercadoria adquirida ou recebida de terceiros"},
                  "Atualizando CFOP...", 3},
        CasoCarga{"Contabilidades", "Contabilidade.txt", "1;Escritório A;a@exemplo.com.br\n7;B Contábil;b@exemplo.com.br\n",
                  &TDataModulo::ImportaContabilidades, "SELECT ID, NOME, EMAIL FROM CONTABILIDADES ORDER BY ID",
                  {QStringLiteral("1|Escritório A|a@exemplo.com.br"), QStringLiteral("7|B Contábil|b@exemplo.com.br")},
                  "Atualizando CONTABILIDADES...", 3}),
    [](const ::testing::TestParamInfo<CasoCarga> &i) { return std::string(i.param.nome); });

TEST_F(Importacao, RecargaSubstituiAsLinhasAntigas)
{
    arquivo(QStringLiteral("NCMs.txt"), "11111111;velho\n22222222;velho 2\n");
    ASSERT_TRUE(dm->ImportaNCM());
    // The second file has one line against the two rows loaded before, so a count of 1 shows that
    // the old rows were removed and not merged.
    arquivo(QStringLiteral("NCMs.txt"), "33333333;novo\n");
    ASSERT_TRUE(dm->ImportaNCM());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NCM")), 1);
    EXPECT_EQ(dado(QStringLiteral("SELECT DESCR FROM NCM")), QStringLiteral("novo"));
}

// An NCM description is kept whole: heading, sub-heading and the item's own text
// (they used to be cut at 100 characters, so many codes read alike).
TEST_F(Importacao, DescricaoLongaDoNCMGuardadaInteira)
{
    const QString longa = QStringLiteral(
        "Aves da espécie Gallus domesticus, patos, gansos, perus, peruas e galinhas-d'angola (pintadas), das "
        "espécies domésticas, vivos. - De peso não superior a 185 g: -- Aves da espécie Gallus domesticus "
        "--- De linhas puras ou híbridas, para reprodução ---- Matrizes de corte de linhagem avó, com certificado");
    // Guards the sample itself: a short text would pass even if descriptions were cut.
    ASSERT_GT(longa.size(), 250);
    arquivo(QStringLiteral("NCMs.txt"), "01051110;" + longa.toUtf8() + "\n01051190;Outras\n");
    ASSERT_TRUE(dm->ImportaNCM());
    EXPECT_EQ(dado(QStringLiteral("SELECT DESCR FROM NCM WHERE COD = '01051110'")), longa);
    EXPECT_EQ(dado(QStringLiteral("SELECT DESCR FROM NCM WHERE COD = '01051190'")), QStringLiteral("Outras"));
}

TEST_F(Importacao, ArquivoAusenteNaoMexeNaTabela)
{
    // No data file exists in this test, so the loaders return false before any progress step. The
    // row shows that a table is not emptied until its file has been found.
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CFOP (COD, DESCR) VALUES (5102, 'Venda')"));
    EXPECT_FALSE(dm->ImportaCFOP());
    EXPECT_FALSE(dm->ImportaNCM());
    EXPECT_FALSE(dm->ImportaIBPT());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CFOP")), 1);
    EXPECT_TRUE(servicos.passos.isEmpty());
}

TEST_F(Importacao, IBPTSoCabecalhoEsvaziaEReportaMaximo1)
{
    dm->ExecutaSQL(QStringLiteral("INSERT INTO IBPT (NCM, DESCR, FED, EST) VALUES ('01012100', 'x', 1, 1)"));
    // A file with only its header is a valid, empty load: it returns true and removes the old row.
    // The single step is the opening one, with a maximum of 1 although there are no data lines.
    arquivo(QStringLiteral("ibpt.csv"), "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual\n");
    ASSERT_TRUE(dm->ImportaIBPT());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM IBPT")), 0);
    ASSERT_EQ(servicos.passos.size(), 1);
    EXPECT_EQ(servicos.passos[0].maximo, 1);
    EXPECT_EQ(servicos.eventos, 1);
}

// A load that fails part-way keeps the rows of the last good load and drops the
// local copy, so that the next start downloads it again.
struct CasoFalha {
    const char *nome;
    const char *arquivo;
    QByteArray conteudo;
    bool (TDataModulo::*carga)();
    const char *tabela;
    const char *mensagem; // part of the error's text
};

void PrintTo(const CasoFalha &c, std::ostream *os) { *os << c.nome; }

class Falhas : public BancoServicos, public ::testing::WithParamInterface<CasoFalha>
{
};

TEST_P(Falhas, FalhaDesfazTudoEApagaOArquivo)
{
    const CasoFalha &c = GetParam();
    const QString tabela = QString::fromLatin1(c.tabela);
    // The rows a previous good load left.
    if (tabela == QLatin1String("NCM"))
        dm->ExecutaSQL(QStringLiteral("INSERT INTO NCM (COD, DESCR) VALUES ('99999999', 'antigo')"));
    else if (tabela == QLatin1String("IBPT"))
        dm->ExecutaSQL(QStringLiteral("INSERT INTO IBPT (NCM, DESCR, FED, EST) VALUES ('99999999', 'antigo', 1, 2)"));
    else if (tabela == QLatin1String("CFOP"))
        dm->ExecutaSQL(QStringLiteral("INSERT INTO CFOP (COD, DESCR) VALUES (99, 'antigo')"));
    else
        dm->ExecutaSQL(QStringLiteral("INSERT INTO ANP (COD, DESCR) VALUES (99, 'antigo')"));
    // One old row is in the table by now. The count of 1 and the text `antigo` afterwards prove
    // that both its deletion and the new rows were undone.
    const QString caminho = arquivo(QString::fromLatin1(c.arquivo), c.conteudo);

    EXPECT_EXCECAO_CONTEM(std::exception, (dm.get()->*c.carga)(), QString::fromUtf8(c.mensagem));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ") + tabela), 1);
    EXPECT_EQ(dado(QStringLiteral("SELECT DESCR FROM ") + tabela), QStringLiteral("antigo"));
    EXPECT_FALSE(QFile::exists(caminho));
    // The connection is usable afterwards.
    dm->ExecutaSQL(QStringLiteral("INSERT INTO UND_MEDIDA (COD, DESCR) VALUES ('ZZZ', 'ok')"));
}

INSTANTIATE_TEST_SUITE_P(
    Importacao, Falhas,
    ::testing::Values(
        CasoFalha{"NCMRepetido", "NCMs.txt", "11111111;um\n22222222;dois\n11111111;repetido\n", &TDataModulo::ImportaNCM,
                  "NCM", "Falha na linha 3\r"},
        CasoFalha{"CFOPValorLongo", "CFOP.txt", "5102;ok\n5103;" + QByteArray(400, 'x') + "\n",
                  &TDataModulo::ImportaCFOP, "CFOP", "Falha na linha 2\r"},
        CasoFalha{"IBPTAliquotaInvalida", "ibpt.csv", "cab\n01012100;;0;Cavalos;4.20;6.00;18.00\n02;;0;x;abc;0;1\n",
                  &TDataModulo::ImportaIBPT, "IBPT", "abc"},
        CasoFalha{"ANPLinhaCurta", "anp.csv", "COD;DESCR\n1;GLP\n2\n", &TDataModulo::ImportaANP, "ANP", "fora dos limites"}),
    [](const ::testing::TestParamInfo<CasoFalha> &i) { return std::string(i.param.nome); });

TEST_F(Importacao, ContabilidadeComCabecalhoParaComAviso)
{
    // Firm 5 is in neither file, so it has to survive both the failed load and the good one.
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CONTABILIDADES (ID, NOME, EMAIL) VALUES (5, 'antiga', 'x@y.z')"));
    // The header's ID is not a number, so the first line already stops the load, here with a
    // warning and not an exception.
    const QString caminho = arquivo(QStringLiteral("Contabilidade.txt"), "ID;NOME;EMAIL\n1;A;a@b.c\n");
    RoteiroDialogos roteiro;
    roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Falha ao carregar contabilidades."));
    EXPECT_FALSE(dm->ImportaContabilidades());
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONTABILIDADES")), 1);
    EXPECT_FALSE(QFile::exists(caminho));

    // Never emptied: a good load keeps the firms the file does not list.
    arquivo(QStringLiteral("Contabilidade.txt"), "1;A;a@b.c\n");
    EXPECT_TRUE(dm->ImportaContabilidades());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONTABILIDADES")), 2);
}

TEST_F(Importacao, AliquotasIndependemDoIdiomaDaMaquina)
{
    // A default-constructed QLocale copies the current default, kept here to be put back.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // In this locale the comma groups digits, yet 0,5 has to be read as 0.5 beside the point in
    // 4.20.
    arquivo(QStringLiteral("ibpt.csv"), "cab\n01012100;;0;Cavalos;4.20;0;0,5\n");
    // The result is stored and asserted only once the locale is back, since a failing ASSERT here
    // would leave the changed default to later tests.
    const bool ok = dm->ImportaIBPT();
    QLocale::setDefault(antes);
    ASSERT_TRUE(ok);
    EXPECT_EQ(moeda(QStringLiteral("SELECT FED FROM IBPT")), Currency::parseC(QStringLiteral("4.2")));
    EXPECT_EQ(moeda(QStringLiteral("SELECT EST FROM IBPT")), Currency::parseC(QStringLiteral("0.5")));
}

TEST_F(Importacao, TabelaAusenteECriada)
{
    // With the table gone, the load can only succeed if the loader creates it before inserting.
    dm->ExecutaSQL(QStringLiteral("DROP TABLE CBENEF"));
    arquivo(QStringLiteral("cbenef.txt"), "COD;CSTS\nSP800001;00\n");
    ASSERT_TRUE(dm->ImportaCBENEF());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CBENEF")), 1);
}
