// The machine-local side of the settings object: Config.ini, read at creation.
#include "AmbienteConfig.h"

#include "platform/crypt/QVCrypt.h"

#include <QRegularExpression>

#include <functional>

namespace {

using AmbienteConfig::leArquivo;

// Runs TConfig against a real Config.ini in the test's own folder, covering what creation writes,
// repairs and removes and what the setters store afterwards. Tests prepare the file as raw text or
// through a first TConfig, create the object under test, then look at two sides: the getters for
// the held value, and IniFile or the raw bytes for the stored one. The two sides may legitimately
// differ, so a check on one does not replace a check on the other. Malformed values go through a
// table of CasoIni entries, each carrying its own check.
class ConfigIniTest : public PastaConfigTest {};

TEST_F(ConfigIniTest, FirstStartWritesEveryDefaultInOrder)
{
    // Proves the fixture left no file behind, so whatever is found below was written by the
    // constructor.
    ASSERT_FALSE(QFile::exists(ini()));
    TConfig c(pasta.path());

    IniFile f(ini());
    const QStringList configs = f.ReadSection("CONFIGS");
    // List equality includes the order, so this pins the sequence in which keys are written. A new
    // default key needs its place here and a new total in both checks for 33 keys.
    EXPECT_EQ(configs, QStringList({"IP SERVIDOR BANCO", "TIPO CONEXAO", "LOCAL BANCO", "PORTA BANCO",
                                    "USUARIO BANCO", "SENHA BANCO", "LOCAL BACKUP", "LOCAL DATA", "CAIXA",
                                    "FONT GRIDS", "POSSUI INTERNET", "ID_VENDEDOR",
                                    "IMPRESSORA_TERMICA_PADRAO", "IMPRESSORA_ETIQUETA",
                                    "AJUSTE MARGEM ETIQUETA", "QTD_LN_INICIO_TERMICA_PADRAO",
                                    "QTD_LN_FIM_TERMICA_PADRAO", "QTD_COL_TERMICA_PADRAO",
                                    "CORTA_PAPEL_TERMICA_PADRAO", "FONTE_CONDENSADA_IMP_TERMICA_PADRAO",
                                    "MODELO BALANCA", "PORTA BALANCA", "CADASTRA FRUTAS",
                                    "ABRIR GAVETA CAIXA", "IMPR TERM CONVERTE UTF8 CP1252",
                                    "IMPR TERM TIRA ACENTOS", "HOST INTERNET", "URL CONSULTA CNPJ", "URL API",
                                    "USUARIO API", "SENHA API", "URL SITE", "HOST BANCO ONLINE"}));
    EXPECT_EQ(configs.size(), 33);
    EXPECT_EQ(f.ReadSection("FISCAL"),
              QStringList({"LOCAL CERTIFICADO A1", "LOCAL SCHEMAS", "LOCAL LOGO NFE", "LARGURA CUPOM NFC",
                           "MARGEM ESQ CUPOM NFC", "MARGEM CIMA CUPOM NFC", "MARGEM DIR CUPOM NFC",
                           "MARGEM BAIXO CUPOM NFC", "NF LOCAL ARQUIVOS", "LOCAL EXPORT NF AUTO"}));
    // Creation leaves this key out although its getter answers 0 below; the TipoEmissaoPresente
    // case shows that it is honoured once somebody adds it.
    EXPECT_FALSE(f.ValueExists("CONFIGS", "TIPO EMISSAO AO FINALIZAR VENDA"));

    // The raw bytes show the exact form on disk: no blanks around the equals sign and a plain line
    // feed. Each expected text ends in the line feed so that CAIXA=1 cannot be satisfied by
    // CAIXA=10.
    const QByteArray texto = conteudoIni();
    for (const char *linha : {"TIPO CONEXAO=0\n", "LOCAL BANCO=.\\db.fdb\n", "PORTA BANCO=3050\n",
                              "USUARIO BANCO=SYSDBA\n", "LOCAL BACKUP=.\\bkp\n", "LOCAL DATA=.\\data\n",
                              "CAIXA=1\n", "FONT GRIDS=8\n", "POSSUI INTERNET=1\n", "ID_VENDEDOR=1\n",
                              "QTD_LN_FIM_TERMICA_PADRAO=5\n", "QTD_COL_TERMICA_PADRAO=48\n",
                              "CORTA_PAPEL_TERMICA_PADRAO=1\n", "IMPR TERM CONVERTE UTF8 CP1252=1\n",
                              "LOCAL CERTIFICADO A1=.\\cert.pfx\n", "LOCAL SCHEMAS=.\\Schemas\n",
                              "LOCAL LOGO NFE=.\\logo.png\n", "LARGURA CUPOM NFC=280\n",
                              "MARGEM BAIXO CUPOM NFC=3\n", "NF LOCAL ARQUIVOS=.\n"})
        EXPECT_TRUE(texto.contains(linha)) << linha;

    EXPECT_EQ(c.TipoConexao(), tcWindowsLocalEmbarcado);
    EXPECT_EQ(c.FinalizaVendaTipoEmissao(), 0);
    EXPECT_EQ(c.PortaBanco(), 3050);
    EXPECT_EQ(c.NCaixa(), 1);
    EXPECT_EQ(c.QtdColTermicaPadrao(), 48);
    EXPECT_TRUE(c.CortaPapelTermicaPadrao());
    EXPECT_TRUE(c.PossuiInternet());
    EXPECT_EQ(c.NF_Cupom_LargBobina(), 280);
    EXPECT_EQ(c.LocalBanco(), ".\\db.fdb");
    EXPECT_EQ(c.NF_Local_Arquivos(), ".");

    // The default database password is a setting, stored enciphered, never in clear.
    EXPECT_FALSE(texto.contains("plumbfern"));
    // The getter hands out the cipher text exactly as stored, so whoever needs the real password
    // has to call Decripta on it.
    EXPECT_EQ(c.SenhaBanco(), f.ReadString("CONFIGS", "SENHA BANCO", ""));
    EXPECT_EQ(QVCrypt::Decripta(c.SenhaBanco()), "plumbfern");

    // The login state starts empty.
    EXPECT_FALSE(c.ADM());
    EXPECT_EQ(c.ID_Usuario(), 0);
    EXPECT_TRUE(c.Nome_Usuario().isEmpty());
    EXPECT_FALSE(c.GeraLogBackup());
    EXPECT_TRUE(c.NomeArquivoBackup().isEmpty());
}

TEST_F(ConfigIniTest, LaterStartsAddOnlyAbsentKeysAndDeleteObsoleteOnes)
{
    // The old file mixes values to keep, five obsolete keys, one key in lower case and a FISCAL
    // section with a single entry, so keeping, deleting and completing are all tested in one
    // start.
    escreveIni("[CONFIGS]\nCAIXA=4\nSERVIDOR=velho\nMODO ONLINE=1\nCOPIA BACKUP=1\n"
               "ORIGEM COPIA BACKUP=a\nDESTINO COPIA BACKUP=b\nLOCAL BANCO=/dados/loja.fdb\n"
               "senha banco=cifra\n[FISCAL]\nLARGURA CUPOM NFC=300\n");
    TConfig c(pasta.path());
    EXPECT_EQ(c.NCaixa(), 4);
    EXPECT_EQ(c.LocalBanco(), "/dados/loja.fdb");
    EXPECT_EQ(c.SenhaBanco(), "cifra");
    EXPECT_EQ(c.NF_Cupom_LargBobina(), 300);

    IniFile f(ini());
    for (const char *obsoleta : {"SERVIDOR", "MODO ONLINE", "COPIA BACKUP", "ORIGEM COPIA BACKUP",
                                 "DESTINO COPIA BACKUP"})
        EXPECT_FALSE(f.ValueExists("CONFIGS", obsoleta)) << obsoleta;
    // Eight keys go in, five are deleted and three stay, so thirty are added to reach 33. Treating
    // the lower-case password key as absent would give 34.
    EXPECT_EQ(f.ReadSection("CONFIGS").size(), 33);
    // A key found in another letter case is the same key: not written twice.
    EXPECT_EQ(f.ReadSection("CONFIGS").filter(QRegularExpression("^senha banco$",
                                                                 QRegularExpression::CaseInsensitiveOption))
                  .size(),
              1);
    EXPECT_EQ(f.ReadString("CONFIGS", "CAIXA", ""), "4");
}

// One malformed or unusual value in Config.ini, and what the object holds.
struct CasoIni {
    const char *nome;
    // Section name without brackets. It has to exist in the complete file, because the test finds
    // its insertion point by searching for the header line.
    const char *secao;
    const char *linha; // the key's line; nullptr to delete the key
    // Must name the same key as linha: it is deleted first, so that the injected line is the only
    // entry for that key.
    const char *chave;
    // Receives the object created after the file was altered, and makes its own expectations on
    // the getter concerned.
    std::function<void(const TConfig &)> confere;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case name in failure
// messages instead of the bytes of the struct.
void PrintTo(const CasoIni &c, std::ostream *os) { *os << c.nome; }

class ConfigIniValores : public PastaConfigTest, public ::testing::WithParamInterface<CasoIni> {};

TEST_P(ConfigIniValores, MalformedValuesFallBackAndNeverStopTheStart)
{
    { TConfig primeiro(pasta.path()); } // a complete file
    const CasoIni &caso = GetParam();
    {
        // The inner scope ends the IniFile before the file is read and rewritten as raw text
        // below.
        IniFile f(ini());
        f.DeleteKey(caso.secao, caso.chave);
    }
    if (caso.linha) {
        QByteArray c = conteudoIni();
        // Puts the line straight after the section header, so "[CONFIGS]" is followed by, say,
        // "TIPO CONEXAO=7". Raw text is used so that unusual values, such as a name with blanks
        // around it, reach the file untouched by any setter.
        c.replace(QByteArray("[") + caso.secao + "]\n", QByteArray("[") + caso.secao + "]\n" + caso.linha + "\n");
        escreveIni(c);
    }
    TConfig c(pasta.path());
    caso.confere(c);
}

// The fallback depends on the kind of value. A number that does not parse takes its default, so
// 30x50 gives 3050, and a mode outside the known ones becomes the embedded one. For booleans an
// empty text takes the default, here true, while other text is judged by its first character: 10
// is true and yes is false. The names also become test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConfigIniValores,
    ::testing::Values(
        CasoIni{"ColunasComLetras", "CONFIGS", "QTD_COL_TERMICA_PADRAO=abc", "QTD_COL_TERMICA_PADRAO",
                [](const TConfig &c) { EXPECT_EQ(c.QtdColTermicaPadrao(), 48); }},
        CasoIni{"CortaPapelYes", "CONFIGS", "CORTA_PAPEL_TERMICA_PADRAO=yes", "CORTA_PAPEL_TERMICA_PADRAO",
                [](const TConfig &c) { EXPECT_FALSE(c.CortaPapelTermicaPadrao()); }},
        CasoIni{"CortaPapelVazio", "CONFIGS", "CORTA_PAPEL_TERMICA_PADRAO=", "CORTA_PAPEL_TERMICA_PADRAO",
                [](const TConfig &c) { EXPECT_TRUE(c.CortaPapelTermicaPadrao()); }},
        CasoIni{"BooleanoPrimeiroCaractere", "CONFIGS", "IMPR TERM TIRA ACENTOS=10", "IMPR TERM TIRA ACENTOS",
                [](const TConfig &c) { EXPECT_TRUE(c.ImprTermTiraAcentos()); }},
        CasoIni{"TipoConexaoSete", "CONFIGS", "TIPO CONEXAO=7", "TIPO CONEXAO",
                [](const TConfig &c) { EXPECT_EQ(c.TipoConexao(), tcWindowsLocalEmbarcado); }},
        CasoIni{"TipoConexaoNegativo", "CONFIGS", "TIPO CONEXAO=-1", "TIPO CONEXAO",
                [](const TConfig &c) { EXPECT_EQ(c.TipoConexao(), tcWindowsLocalEmbarcado); }},
        CasoIni{"TipoConexaoRede", "CONFIGS", "TIPO CONEXAO=2", "TIPO CONEXAO",
                [](const TConfig &c) { EXPECT_EQ(c.TipoConexao(), tcRedeLocal); EXPECT_TRUE(c.ModoRede()); }},
        CasoIni{"TipoConexaoOnline", "CONFIGS", "TIPO CONEXAO=3", "TIPO CONEXAO",
                [](const TConfig &c) { EXPECT_EQ(c.TipoConexao(), tcLinuxOnline); }},
        CasoIni{"CaixaApagado", "CONFIGS", nullptr, "CAIXA",
                [](const TConfig &c) { EXPECT_EQ(c.NCaixa(), 1); }},
        CasoIni{"PortaNaoNumerica", "CONFIGS", "PORTA BANCO=30x50", "PORTA BANCO",
                [](const TConfig &c) { EXPECT_EQ(c.PortaBanco(), 3050); }},
        CasoIni{"TextoAparado", "CONFIGS", "IP SERVIDOR BANCO=  servidor  ", "IP SERVIDOR BANCO",
                [](const TConfig &c) { EXPECT_EQ(c.IP_Servidor_Banco(), "servidor"); }},
        CasoIni{"TipoEmissaoPresente", "CONFIGS", "TIPO EMISSAO AO FINALIZAR VENDA=2",
                "TIPO EMISSAO AO FINALIZAR VENDA",
                [](const TConfig &c) { EXPECT_EQ(c.FinalizaVendaTipoEmissao(), 2); }},
        CasoIni{"MargemFiscalInvalida", "FISCAL", "MARGEM ESQ CUPOM NFC=três", "MARGEM ESQ CUPOM NFC",
                [](const TConfig &c) { EXPECT_EQ(c.NF_Cupom_Margem_Esq(), 3); }}),
    [](const ::testing::TestParamInfo<CasoIni> &i) { return std::string(i.param.nome); });

TEST_F(ConfigIniTest, DeletedKeyIsWrittenBackAndTheModeIsNotRewritten)
{
    // Contrasts an invalid value with an absent one: the bad mode is replaced only in the object,
    // while the absent CAIXA is also written to the file.
    escreveIni("[CONFIGS]\nTIPO CONEXAO=7\n");
    TConfig c(pasta.path());
    EXPECT_EQ(c.TipoConexao(), tcWindowsLocalEmbarcado);
    IniFile f(ini());
    EXPECT_EQ(f.ReadString("CONFIGS", "TIPO CONEXAO", ""), "7"); // kept until set through the setter
    EXPECT_EQ(f.ReadString("CONFIGS", "CAIXA", ""), "1");
}

TEST_F(ConfigIniTest, SetterNormalisesComparesWritesAndHolds)
{
    TConfig c(pasta.path());
    // The blanks go before the value is compared, written and held, so object and file agree at
    // once.
    c.setLocalBanco("  /dados/loja.fdb  ");
    EXPECT_EQ(c.LocalBanco(), "/dados/loja.fdb");
    EXPECT_TRUE(conteudoIni().contains("LOCAL BANCO=/dados/loja.fdb\n"));

    // The same value (after normalising) writes nothing: with the file gone, it
    // stays gone.
    ASSERT_TRUE(QFile::remove(ini()));
    // These four values equal the held ones, the first only after its trailing blank is removed.
    // Comparing before trimming would write again and bring the file back.
    c.setLocalBanco("/dados/loja.fdb ");
    c.setNCaixa(1);
    c.setPossuiInternet(true);
    c.setUsuarioBanco("SYSDBA");
    EXPECT_FALSE(QFile::exists(ini()));

    // A changed value opens the file again and writes only its key.
    c.setNCaixa(3);
    IniFile f(ini());
    // A setter does not restore the other defaults; that happens only when a TConfig is created.
    EXPECT_EQ(f.ReadSection("CONFIGS"), QStringList({"CAIXA"}));
    EXPECT_EQ(f.ReadString("CONFIGS", "CAIXA", ""), "3");
    c.setPossuiInternet(false);
    EXPECT_TRUE(conteudoIni().contains("POSSUI INTERNET=0\n"));

    // Fields compared and written unchanged: the database user keeps its blanks.
    c.setUsuarioBanco(" sysdba ");
    EXPECT_EQ(c.UsuarioBanco(), " sysdba ");
}

TEST_F(ConfigIniTest, TextWrittenTrimmedIsHeldAsGivenUntilTheNextStart)
{
    {
        TConfig c(pasta.path());
        // For this field and the logo, the file gets the trimmed text while the object keeps the
        // blanks it was given. Code that compares the getter with the file can therefore see a
        // difference until a new TConfig reads it back.
        c.setNF_Local_Arquivos("/fiscal/arquivos ");
        EXPECT_EQ(c.NF_Local_Arquivos(), "/fiscal/arquivos ");
        c.setNF_Local_LogoNFe(" logo.png");
        EXPECT_EQ(c.NF_Local_LogoNFe(), " logo.png");
        // The printer name behaves like the database path instead: it is trimmed in the object
        // too.
        c.setImpressoraTermicaPadrao("  Balcão  ");
        EXPECT_EQ(c.ImpressoraTermicaPadrao(), "Balcão");
    }
    EXPECT_TRUE(conteudoIni().contains("NF LOCAL ARQUIVOS=/fiscal/arquivos\n"));
    TConfig depois(pasta.path());
    EXPECT_EQ(depois.NF_Local_Arquivos(), "/fiscal/arquivos");
    EXPECT_EQ(depois.NF_Local_LogoNFe(), "logo.png");
    EXPECT_EQ(depois.ImpressoraTermicaPadrao(), "Balcão");
}

TEST_F(ConfigIniTest, FailedWriteKeepsTheHeldValue)
{
    // Created while the file is still usable, so the object holds the defaults that the checks
    // below expect to survive.
    TConfig c(pasta.path());
    ASSERT_TRUE(QFile::remove(ini()));
    ASSERT_TRUE(QDir(pasta.path()).mkdir("Config.ini")); // cannot be read nor written, even as root
    EXPECT_THROW(c.setNCaixa(9), IniFile::Erro);
    // Shows the order inside the setter: write first, hold afterwards. Assigning first would leave
    // 9 in the object with nothing stored.
    EXPECT_EQ(c.NCaixa(), 1);
    EXPECT_THROW(c.setLocalData("/outra"), IniFile::Erro);
    EXPECT_EQ(c.LocalData(), ".\\data");
    EXPECT_THROW(c.setCortaPapelTermicaPadrao(false), IniFile::Erro);
    EXPECT_TRUE(c.CortaPapelTermicaPadrao());
    // The mode is not held either, and nothing else was changed on its behalf.
    EXPECT_THROW(c.setTipoConexao(tcRedeLocal), IniFile::Erro);
    EXPECT_EQ(c.TipoConexao(), tcWindowsLocalEmbarcado);
    // A settings file that cannot be read stops the creation.
    EXPECT_THROW(TConfig{pasta.path()}, IniFile::Erro);
}

TEST_F(ConfigIniTest, AdministratorModeArmsAndStopsTheCountdownOnlyOnChange)
{
    QList<bool> chamadas;
    // The callback belongs to the class, not to one object, and captures a local list by
    // reference. It has to be replaced by an empty one before the test returns, or a later setADM
    // would call into a list that no longer exists. The checks before that point are EXPECTs,
    // which do not return early.
    TQVConfig::setContagemADM([&](bool ligar) { chamadas << ligar; });
    TConfig c(pasta.path());
    c.setADM(true);
    c.setADM(true); // already on: the countdown is not restarted
    EXPECT_TRUE(c.ADM());
    c.setADM(false);
    c.setADM(false);
    EXPECT_FALSE(c.ADM());
    // Four calls leave two entries: the mode starts off, so the first true and the first false are
    // the only changes.
    EXPECT_EQ(chamadas, QList<bool>({true, false}));
    TQVConfig::setContagemADM({});
    // The administrator mode is never stored.
    EXPECT_FALSE(conteudoIni().contains("ADM"));
}

} // namespace
