// The splash's reference-data refresh against a local stand-in of the maker's web API.
#include "AmbientePrincipal.h"

#include "app/QVAPI.h"
#include "app/QVBase.h"
#include "app/Splash.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "peers/ApiFalsa.h"
#include "peers/TlsLocal.h"
#include "platform/core/IniFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace {

// Runs the start-up, or a splash alone, against a local TLS server that stands for the web API.
// SetUp points Config.ini at that server before a window exists, serve() prepares a file's hash
// and content, and the request paths the server recorded show what the splash asked for and in
// which order.
class ReferenciasTest : public PrincipalTest
{
protected:
    void SetUp() override
    {
        PrincipalTest::SetUp();
        // The API's address and the internet probe are settings of the program
        // folder's Config.ini; only the test CA is handed to the client directly.
        TConfigAPI c;
        c.CaBundle = tls.ca;
        TQVAPI::setConfigPadrao(c);
        IniFile ini(arquivo(QStringLiteral("Config.ini")));
        ini.WriteString(QStringLiteral("CONFIGS"), QStringLiteral("URL API"), api.urlBase());
        ini.WriteString(QStringLiteral("CONFIGS"), QStringLiteral("HOST INTERNET"),
                        QStringLiteral("127.0.0.1:%1").arg(api.porta()));
        api.responde("POST", "/api/clientes/versao_sistema", {200, "{}", "application/json", {}});
    }
    void TearDown() override
    {
        // The API and system settings are static and outlive the fixture, so without this reset
        // the next test would start with this one's CA and CNPJ.
        PrincipalTest::TearDown();
        TQVAPI::setConfigPadrao(TConfigAPI{});
        TQVBase::setConfigSistema(TConfigSistema{});
    }
    // The hash route answers with the hex SHA-1 of the same bytes the download route sends, so
    // serving equal content twice announces an unchanged file.
    void serve(const QByteArray &nome, const QByteArray &conteudo)
    {
        const QByteArray hash = QCryptographicHash::hash(conteudo, QCryptographicHash::Sha1).toHex();
        api.responde("GET", "/api/download/hash/" + nome, {200, R"({"hash":")" + hash + R"("})", "application/json", {}});
        api.responde("GET", "/api/download/" + nome, {200, conteudo, "application/octet-stream", {}});
    }
    QList<QByteArray> caminhos() const
    {
        QList<QByteArray> r;
        for (const auto &q : api.requisicoes())
            r << q.caminho;
        return r;
    }

    // Must stay declared before api, which is built from it: members are initialised in
    // declaration order.
    const TlsLocal &tls = TlsLocal::compartilhado();
    ApiFalsa api{tls};
};

TEST_F(ReferenciasTest, MainTerminalReportsItsVersionAndLoadsTheChangedFiles)
{
    copiaBanco();
    serve("Contabilidade.txt", "1;Escritório A;a@exemplo.com.br\n7;B Contábil;b@exemplo.com.br\n");
    inicia();
    const QList<QByteArray> feitas = caminhos();
    ASSERT_FALSE(feitas.isEmpty());
    // No issuer CNPJ yet: the version report has nothing to say.
    EXPECT_FALSE(feitas.contains("/api/clientes/versao_sistema"));
    // Every file is asked for, in index order.
    QList<QByteArray> hashes;
    // The prefix is 19 characters long, so mid(19) leaves just the file name.
    for (const QByteArray &c : feitas)
        if (c.startsWith("/api/download/hash/"))
            hashes << c.mid(19);
    // Only Contabilidade.txt was served, yet the five names before it and the one after are
    // requested too: a file without a prepared answer does not end the sequence.
    EXPECT_EQ(hashes, QList<QByteArray>({"ibpt.csv", "anp.csv", "cbenef.txt", "cest.csv", "CFOP.txt",
                                         "Contabilidade.txt", "NCMs.txt"}));
    EXPECT_TRUE(feitas.contains("/api/download/Contabilidade.txt"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CONTABILIDADES WHERE ID = 7"), 1);

    // A second start finds the file current: nothing is downloaded again.
    api.limpa();
    serve("Contabilidade.txt", "1;Escritório A;a@exemplo.com.br\n7;B Contábil;b@exemplo.com.br\n");
    api.responde("POST", "/api/clientes/versao_sistema", {200, "{}", "application/json", {}});
    Config->setCNPJEmissor("11222333000181");
    // Starting from the current default keeps the CA given in SetUp, which a fresh TConfigAPI
    // would drop.
    TConfigAPI c = TQVAPI::ConfigPadrao();
    c.CNPJEmissor = Config->CNPJEmissor();
    TQVAPI::setConfigPadrao(c);
    roteiro->aceitaAvisos();
    TFormSplash splash;
    splash.Executa();
    EXPECT_FALSE(caminhos().contains("/api/download/Contabilidade.txt"));
    ASSERT_FALSE(caminhos().isEmpty());
    // With a CNPJ set, the version report goes out ahead of the file checks.
    EXPECT_EQ(caminhos().first(), "/api/clientes/versao_sistema");
    EXPECT_EQ(splash.MensagemInicio(), "");
}

TEST_F(ReferenciasTest, LoaderThatFailsRecordsItsMessage)
{
    copiaBanco();
    // This start has no Contabilidade.txt prepared, so the failing load happens in the splash
    // below, whose message can be read.
    inicia();
    api.limpa();
    api.responde("POST", "/api/clientes/versao_sistema", {200, "{}", "application/json", {}});
    // A header line stops this loader with a warning and a false result.
    serve("Contabilidade.txt", "ID;NOME;EMAIL\n1;A;a@b.c\n");
    roteiro->aceitaAvisos();
    TFormSplash splash;
    splash.Executa();
    // The failure does not leave Executa as an exception; it is kept as text, which stays empty
    // after a good run.
    EXPECT_EQ(splash.MensagemInicio(), "Erro ao atualizar Contabilidades");
}

TEST_F(ReferenciasTest, OtherTerminalsMakeNoWebRequest)
{
    copiaBanco();
    {
        IniFile ini(arquivo("Config.ini"));
        ini.WriteString("CONFIGS", "CAIXA", "2");
    }
    // Shows that the clean-up still runs on a terminal that skips the web requests.
    QDir().mkpath(arquivo("temp_CTE"));
    // With a file ready to load, the absence of requests comes from the terminal number and not
    // from a lack of data.
    serve("Contabilidade.txt", "1;A;a@b.c\n");
    TFormPrincipal *f = inicia();
    EXPECT_TRUE(api.requisicoes().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(arquivo("temp_CTE")));
    EXPECT_EQ(f->findChild<QLabel *>("LabelTerminal")->text(), "Terminal: 02");
}

} // namespace
