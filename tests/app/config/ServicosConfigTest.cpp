// Settings of the outside services and the company secrets: what used to live
// only in memory is now stored, reaches the helpers that use it, and the
// company's secrets are readable by every terminal of one database.
#include "AmbienteConfig.h"

#include "app/CatalogoConfig.h"
#include "app/QVAPI.h"
#include "app/QVBase.h"
#include "database/QVDB.h"
#include "platform/crypt/QVCrypt.h"

#include "testutil/RoteiroDialogos.h"

#include <QTcpServer>

#include <algorithm>

namespace {

using namespace AmbienteConfig;

void limpaServicos()
{
    TQVBase::setConfigSistema(TConfigSistema{});
    TQVAPI::setConfigPadrao(TConfigAPI{});
    QVCrypt::setContaEmail({});
}

class ServicosIniTest : public PastaConfigTest
{
protected:
    void TearDown() override { limpaServicos(); }
};

TEST_F(ServicosIniTest, ANewInstallationHasEveryServiceOff)
{
    TConfig c(pasta.path());
    EXPECT_TRUE(TQVBase::ConfigSistema().HostInternet.isEmpty());
    EXPECT_TRUE(TQVBase::ConfigSistema().UrlConsultaCNPJ.isEmpty());
    EXPECT_FALSE(TQVBase::TemInternet());
    EXPECT_FALSE(TQVAPI().Ativo());
    const IniFile f(ini());
    for (const char *chave : {"HOST INTERNET", "URL CONSULTA CNPJ", "URL API", "USUARIO API", "SENHA API", "URL SITE",
                              "HOST BANCO ONLINE"}) {
        EXPECT_TRUE(f.ValueExists("CONFIGS", chave)) << chave;
        EXPECT_TRUE(f.ReadString("CONFIGS", chave, "?").isEmpty()) << chave;
    }
}

TEST_F(ServicosIniTest, StoredAddressesReachTheProbeTheLookUpAndTheWebApi)
{
    QTcpServer sonda;
    ASSERT_TRUE(sonda.listen(QHostAddress::LocalHost));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(sonda.serverPort());
    // As typed into the file by hand: the API password in clear.
    escreveIni(QStringLiteral("[CONFIGS]\nHOST INTERNET= %1 \nURL CONSULTA CNPJ=https://cnpj.exemplo.test\n"
                              "URL API=https://api.exemplo.test:8443\nUSUARIO API=conta@exemplo.test\n"
                              "SENHA API=s3gr3do\nURL SITE=https://site.exemplo.test\nLOCAL DATA=dados\n")
                   .arg(host)
                   .toUtf8());
    TConfig c(pasta.path());

    EXPECT_EQ(c.HostInternet(), host);
    EXPECT_EQ(TQVBase::ConfigSistema().HostInternet, host);
    EXPECT_TRUE(TQVBase::TemInternet());
    EXPECT_EQ(TQVBase::ConfigSistema().UrlConsultaCNPJ, "https://cnpj.exemplo.test");
    const TConfigAPI api = TQVAPI::ConfigPadrao();
    EXPECT_EQ(api.UrlBase, "https://api.exemplo.test:8443");
    EXPECT_EQ(api.Usuario, "conta@exemplo.test");
    EXPECT_EQ(api.Senha, "s3gr3do");
    EXPECT_EQ(api.UrlSite, "https://site.exemplo.test");
    EXPECT_EQ(api.LocalData, "dados");
    EXPECT_TRUE(TQVAPI().Ativo());

    // The clear password was stored enciphered with this terminal's key.
    EXPECT_FALSE(conteudoIni().contains("s3gr3do"));
    EXPECT_EQ(QVCrypt::Decripta(IniFile(ini()).ReadString("CONFIGS", "SENHA API", "")), "s3gr3do");
    EXPECT_EQ(TConfig(pasta.path()).SenhaAPI(), "s3gr3do");

    // Emptied: the service is off at once.
    c.setHostInternet(QString());
    EXPECT_FALSE(TQVBase::TemInternet());
    EXPECT_TRUE(conteudoIni().contains("HOST INTERNET=\n"));
    c.setUrlAPI(QStringLiteral("  "));
    EXPECT_FALSE(TQVAPI().Ativo());
    c.setSenhaAPI(QStringLiteral("outra"));
    EXPECT_EQ(TQVAPI::ConfigPadrao().Senha, "outra");
    EXPECT_FALSE(conteudoIni().contains("outra"));
}

// Every declared Config.ini key gets its declared default at the first start;
// secrets are stored enciphered.
TEST_F(ServicosIniTest, FirstStartWritesEveryDeclaredDefault)
{
    TConfig c(pasta.path());
    const IniFile f(ini());
    for (const CatalogoConfig::Definicao &d : CatalogoConfig::Ini()) {
        SCOPED_TRACE(d.chave);
        EXPECT_EQ(f.ValueExists(d.Local(), d.Chave()), d.gravaPadrao);
        if (!d.gravaPadrao)
            continue;
        const QString v = f.ReadString(d.Local(), d.Chave(), QStringLiteral("?"));
        if (d.segredo && !d.Padrao().isEmpty()) {
            EXPECT_NE(v, d.Padrao());
            EXPECT_EQ(QVCrypt::Decripta(v), d.Padrao());
        } else {
            EXPECT_EQ(v, d.Padrao());
        }
    }
    EXPECT_EQ(f.ReadSection("CONFIGS").size() + f.ReadSection("FISCAL").size(),
              std::count_if(CatalogoConfig::Ini().begin(), CatalogoConfig::Ini().end(),
                            [](const CatalogoConfig::Definicao &d) { return d.gravaPadrao; }));
}

class ServicosBancoTest : public BancoConfigTest
{
protected:
    void TearDown() override
    {
        BancoConfigTest::TearDown();
        limpaServicos();
        outro.reset();
        dmOutro.reset();
    }

    // A second terminal on the same database, with a program folder (and so a
    // key file) of its own.
    void abreOutroTerminal()
    {
        ASSERT_TRUE(pastaOutro.isValid());
        escreveArquivo(QDir(pastaOutro.path()).filePath("Config.ini"),
                       QStringLiteral("[CONFIGS]\nLOCAL BANCO=%1\nCAIXA=2\n")
                           .arg(QDir(pasta.path()).filePath("db.fdb"))
                           .toUtf8());
        usaPastaChave(pastaOutro.path());
        outro = std::make_unique<TConfig>(pastaOutro.path());
        dmOutro = abreBanco(*outro);
    }

    QTemporaryDir pastaOutro;
    std::unique_ptr<TConfig> outro;
    std::unique_ptr<TDataModulo> dmOutro;
};

// Each default of CONFIG is stored at the first load exactly when it is not
// 0, empty or FALSE (MOSTRAR_MESAS always), and a stored secret never in clear.
TEST_F(ServicosBancoTest, FirstLoadStoresTheDeclaredDefaults)
{
    carrega();
    for (const CatalogoConfig::Definicao &d : CatalogoConfig::Banco()) {
        SCOPED_TRACE(d.chave);
        const QString p = d.Padrao();
        // A text "0" is a text like any other; 0 and FALSE only as numbers and switches.
        const bool vazio = p.isEmpty()
                           || (d.tipo != CatalogoConfig::Tipo::Texto && (p == QLatin1String("0") || p == QLatin1String("FALSE")));
        bool existe = false;
        const QString v = valorConfig(*dm, d.Chave(), &existe);
        EXPECT_EQ(existe, !vazio || d.Chave() == QLatin1String("MOSTRAR_MESAS"));
        if (!existe)
            continue;
        if (d.segredo) {
            EXPECT_NE(v, p);
            EXPECT_EQ(config->DecifraEmpresa(v), p);
        } else if (d.tipo == CatalogoConfig::Tipo::Texto || d.tipo == CatalogoConfig::Tipo::Inteiro
                   || d.tipo == CatalogoConfig::Tipo::Logico) {
            EXPECT_EQ(v, p);
        }
    }
}

TEST_F(ServicosBancoTest, TheMailAccountIsACompanySettingEveryTerminalUses)
{
    carrega();
    EXPECT_TRUE(QVCrypt::Email_Host().isEmpty()); // no account: no mail
    EXPECT_EQ(QVCrypt::Email_Port(), "587");

    config->setEmailEndereco(QStringLiteral(" nfe@loja.test "));
    config->setEmailUsuario(QStringLiteral("nfe"));
    config->setEmailSenha(QStringLiteral("senha-do-email"));
    config->setEmailHost(QStringLiteral("smtp.loja.test"));
    config->setEmailPorta(QStringLiteral("2525"));
    EXPECT_EQ(QVCrypt::Email(), "nfe@loja.test");
    EXPECT_EQ(QVCrypt::Email_Password(), "senha-do-email");
    EXPECT_EQ(valorConfig(*dm, "EMAIL_HOST"), "smtp.loja.test");
    EXPECT_FALSE(valorConfig(*dm, "EMAIL_SENHA").contains("senha-do-email"));

    QVCrypt::setContaEmail({});
    abreOutroTerminal();
    outro->Carrega();
    EXPECT_EQ(outro->EmailSenha(), "senha-do-email");
    EXPECT_EQ(QVCrypt::Email(), "nfe@loja.test");
    EXPECT_EQ(QVCrypt::Email_User(), "nfe");
    EXPECT_EQ(QVCrypt::Email_Password(), "senha-do-email");
    EXPECT_EQ(QVCrypt::Email_Host(), "smtp.loja.test");
    EXPECT_EQ(QVCrypt::Email_Port(), "2525");
}

TEST_F(ServicosBancoTest, CompanySecretsAreReadByEveryTerminalOfTheDatabase)
{
    carrega();
    config->setNF_Senha_Cert(QStringLiteral("senha do certificado"));
    config->setNF_CSC(QStringLiteral("CSC0123456789"));
    for (const char *campo : {"NF_CERT_SENHA", "NF_CSC"}) {
        const QString v = valorConfig(*dm, campo);
        EXPECT_FALSE(v.isEmpty());
        EXPECT_FALSE(v.contains("certificado") || v.contains("0123456789")) << campo;
    }

    // Another terminal, with another key file, reads them and can sign.
    abreOutroTerminal();
    RoteiroDialogos roteiro;
    outro->Carrega();
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
    EXPECT_EQ(outro->NF_Senha_Cert(), "senha do certificado");
    EXPECT_EQ(outro->NF_CSC(), "CSC0123456789");
    // And what it stores, the first terminal reads.
    outro->setNF_CSC(QStringLiteral("NOVO-CSC"));
    usaPastaChave(pasta.path());
    TConfig primeiro(pasta.path());
    primeiro.setDataModulo(dm.get());
    primeiro.Carrega();
    EXPECT_EQ(primeiro.NF_CSC(), "NOVO-CSC");
}

TEST_F(ServicosBancoTest, SecretsOfTheOlderPerTerminalCipherMoveToTheCompanyKey)
{
    // As stored by an earlier version: enciphered with this terminal's own key.
    gravaConfig(*dm, "NF_CSC", QVCrypt::Encripta(QStringLiteral("CSC-ANTIGO")));
    carrega();
    EXPECT_EQ(config->NF_CSC(), "CSC-ANTIGO");
    EXPECT_EQ(config->DecifraEmpresa(valorConfig(*dm, "NF_CSC")), "CSC-ANTIGO");

    abreOutroTerminal();
    outro->Carrega();
    EXPECT_EQ(outro->NF_CSC(), "CSC-ANTIGO");
}

} // namespace
