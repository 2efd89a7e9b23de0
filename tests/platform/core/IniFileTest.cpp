/*
 * Exercises reading and writing INI files on real files in a temporary folder. An instance loads
 * the file when constructed and then answers from memory, while a change goes to disk at once, so
 * the tests inspect the raw bytes or open a second instance to see what was saved. Section and key
 * names match without regard to case. Failures to load or save surface as IniFile::Erro.
 */
#include "platform/core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An unreadable or absent file gives the same empty result as an empty one.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Must return void because ASSERT_TRUE leaves through a plain return. The QFile closes on exit, so
// the bytes are on disk before an IniFile opens the path.
void escreve(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

class IniFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString arquivo() const { return dir.filePath(QStringLiteral("Config.ini")); }
};

TEST_F(IniFileTest, MissingFileReadsEmptyAndFirstWriteCreatesIt)
{
    IniFile ini(arquivo());
    EXPECT_FALSE(ini.SectionExists("CONFIGS"));
    EXPECT_EQ(ini.ReadString("CONFIGS", "CAIXA", "x"), "x");
    EXPECT_FALSE(QFile::exists(arquivo()));
    ini.WriteInteger("CONFIGS", "CAIXA", 1);
    ini.WriteString("CONFIGS", "LOCAL BANCO", ".\\db.fdb");
    ini.WriteBool("FISCAL", "POSSUI INTERNET", true);
    // Pins the exact layout: two blank lines between sections, insertion order kept, and true
    // stored as 1.
    EXPECT_EQ(le(arquivo()), "[CONFIGS]\nCAIXA=1\nLOCAL BANCO=.\\db.fdb\n\n\n[FISCAL]\nPOSSUI INTERNET=1\n");
}

TEST_F(IniFileTest, KeysAreCaseInsensitiveKeepTheirSpellingAndFileOrder)
{
    escreve(arquivo(), "; comentario\n[Configs]\nTipo Conexao=2\nIP SERVIDOR BANCO=srv\nCAIXA=3\n");
    IniFile ini(arquivo());
    EXPECT_TRUE(ini.ValueExists("CONFIGS", "TIPO CONEXAO"));
    EXPECT_EQ(ini.ReadInteger("configs", "tipo conexao", 0), 2);
    // Updates the existing key under its old spelling and place; only NOVA is appended.
    ini.WriteString("CONFIGS", "ip servidor banco", "outro");
    ini.WriteString("CONFIGS", "NOVA", "n");
    EXPECT_EQ(ini.ReadSection("CONFIGS"),
              QStringList({"Tipo Conexao", "IP SERVIDOR BANCO", "CAIXA", "NOVA"}));
    IniFile relido(arquivo());
    EXPECT_EQ(relido.ReadString("CONFIGS", "IP SERVIDOR BANCO", ""), "outro");
    EXPECT_TRUE(le(arquivo()).contains("IP SERVIDOR BANCO=outro\n"));
}

struct CasoLeitura {
    const char *nome;
    const char *valor; // nullptr: key absent
    int inteiro;       // ReadInteger with default 48
    bool booleano;     // ReadBool with default true
};

void PrintTo(const CasoLeitura &c, std::ostream *os) { *os << c.nome; }

class IniFileLeitura : public ::testing::TestWithParam<CasoLeitura> {};

// One stored text is read both ways. With text present, ReadBool is true in these rows just when
// it starts with 1 (10 and 1.5, but not 42 or -7); absent or empty gives the default. ReadInteger
// falls back to 48 for 1.5 instead of truncating it.
TEST_P(IniFileLeitura, NumbersAndBooleansFallBackAsTheFileRulesSay)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath("c.ini");
    QByteArray conteudo = "[S]\n";
    if (GetParam().valor)
        conteudo += QByteArray("K=") + GetParam().valor + "\n";
    escreve(caminho, conteudo);
    IniFile ini(caminho);
    EXPECT_EQ(ini.ReadInteger("S", "K", 48), GetParam().inteiro);
    EXPECT_EQ(ini.ReadBool("S", "K", true), GetParam().booleano);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, IniFileLeitura,
    ::testing::Values(CasoLeitura{"ausente", nullptr, 48, true},
                      CasoLeitura{"vazio", "", 48, true},
                      CasoLeitura{"um", "1", 1, true},
                      CasoLeitura{"zero", "0", 0, false},
                      CasoLeitura{"letras", "abc", 48, false},
                      CasoLeitura{"sim", "yes", 48, false},
                      CasoLeitura{"dezEUm", "10", 10, true},
                      CasoLeitura{"negativo", "-7", -7, false},
                      CasoLeitura{"decimal", "1.5", 48, true},
                      CasoLeitura{"espacos", "  42  ", 42, false}),
    [](const ::testing::TestParamInfo<CasoLeitura> &i) { return std::string(i.param.nome); });

TEST_F(IniFileTest, DeleteKeyRewritesFileAndIgnoresAbsentKeys)
{
    escreve(arquivo(), "[CONFIGS]\nA=1\nSERVIDOR=x\nB=2\n");
    IniFile ini(arquivo());
    ini.DeleteKey("CONFIGS", "servidor");
    ini.DeleteKey("CONFIGS", "NAO EXISTE");
    EXPECT_EQ(ini.ReadSection("CONFIGS"), QStringList({"A", "B"}));
    EXPECT_FALSE(le(arquivo()).contains("SERVIDOR"));
}

TEST_F(IniFileTest, LineBreaksInValuesCannotCorruptTheFile)
{
    IniFile ini(arquivo());
    // Written raw, this value would open a section OUTRA holding X=1 on the next load.
    ini.WriteString("S", "K", "a\r\n[OUTRA]\nX=1");
    IniFile relido(arquivo());
    EXPECT_FALSE(relido.SectionExists("OUTRA"));
    EXPECT_EQ(relido.ReadSection("S"), QStringList({"K"}));
}

TEST_F(IniFileTest, FailedWriteThrowsAndKeepsPreviousValue)
{
    escreve(arquivo(), "[S]\nK=velho\n");
    // Must load before the file is replaced below, since constructing on a folder throws, as the
    // last check shows.
    IniFile ini(arquivo());
    // Replace the file by a folder: the rewrite can no longer succeed, even as root.
    ASSERT_TRUE(QFile::remove(arquivo()));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Config.ini"));
    EXPECT_THROW(ini.WriteString("S", "K", "novo"), IniFile::Erro);
    // A failed save must also undo the change in memory, or later reads would return a value that
    // is not on disk.
    EXPECT_EQ(ini.ReadString("S", "K", ""), "velho");
    EXPECT_THROW(ini.WriteString("S", "NOVA", "n"), IniFile::Erro);
    EXPECT_FALSE(ini.ValueExists("S", "NOVA"));
    EXPECT_THROW(IniFile{arquivo()}, IniFile::Erro);
}

TEST_F(IniFileTest, Utf8TextSurvivesARoundTrip)
{
    {
        IniFile ini(arquivo());
        ini.WriteString("CONFIGS", "IMPRESSORA_TERMICA_PADRAO", "Impressão Balcão");
    }
    IniFile relido(arquivo());
    EXPECT_EQ(relido.ReadString("CONFIGS", "IMPRESSORA_TERMICA_PADRAO", ""), "Impressão Balcão");
}

} // namespace
