/*
 * Runs the client of the web API against a fake server over TLS. The fixture's settings point the
 * client at that server; a test registers the answers, calls the client and then checks the
 * result, the requests received in order and the files on disk. Expected warnings are announced to
 * the dialog script before the call. At the centre is the check of reference files: the client
 * hashes the local copy, asks the server for its hash and downloads when the two differ.
 */
#include "app/QVAPI.h"

#include "peers/ApiFalsa.h"
#include "peers/TlsLocal.h"
#include "testutil/RoteiroDialogos.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Tipo = Dialogos::Tipo;

// The modulo-11 check of a numeric CNPJ, standing in for the program's validator.
bool cnpjValido(const QString &texto)
{
    // Punctuation is dropped, so 11.222.333/0001-81 and its bare digits give the same answer. Any
    // count of digits other than 14 is refused.
    QString d;
    for (QChar c : texto)
        if (c.isDigit())
            d += c;
    if (d.size() != 14)
        return false;
    // Works out one check digit from the first n digits. The weights start at n - 7, go down to 2
    // and then restart at 9. For 11222333000181 and n = 12 they start at 5 and the sum is 102; 102
    // % 11 is 3, which gives 8. A remainder below 2 gives 0, so the result always has one digit.
    auto digito = [&](int n) {
        int soma = 0;
        int peso = n - 7;
        for (int i = 0; i < n; ++i) {
            soma += d[i].digitValue() * peso;
            peso = peso == 2 ? 9 : peso - 1;
        }
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    // The second digit also covers the first: with the 8 included the sum is 120, 120 % 11 is 10,
    // and the digit is 1.
    return digito(12) == d[12].digitValue() && digito(13) == d[13].digitValue();
}

// Gives lower-case hex. The client compares hashes letter by letter, so the case matters.
QByteArray sha1(const QByteArray &dados)
{
    return QCryptographicHash::hash(dados, QCryptographicHash::Sha1).toHex();
}

class QVAPITest : public ::testing::Test
{
protected:
    const TlsLocal &tls = TlsLocal::compartilhado();
    // Built from tls, which must therefore stay declared above it: members are initialised in the
    // order of their declaration.
    ApiFalsa api{tls};
    QTemporaryDir dir;
    RoteiroDialogos roteiro;

    // The fake server asks for these credentials in every test of the fixture; config() supplies
    // the same pair.
    void SetUp() override { api.exigeBasic("api@trovex.test", "Senha-Da-API"); }

    TConfigAPI config() const
    {
        TConfigAPI c;
        // Ends in a slash, while the paths expected by the tests begin with a single one, so the
        // client has to join the two without doubling it.
        c.UrlBase = api.urlBase() + QStringLiteral("/");
        c.Usuario = QStringLiteral("api@trovex.test");
        c.Senha = QStringLiteral("Senha-Da-API");
        c.CaBundle = tls.ca;
        c.UrlSite = QStringLiteral("https://site.trovex.test");
        c.LocalData = dir.filePath(QStringLiteral("data"));
        c.CNPJEmissor = QStringLiteral("11.222.333/0001-81");
        c.VersaoSistema = QStringLiteral("26.12.12");
        c.ValidaCNPJCPF = cnpjValido;
        return c;
    }

    // Creates the missing folders first, because opening a file for writing does not. The path is
    // returned so that the call can stand where a path is needed.
    QString grava(const QString &caminho, const QByteArray &dados)
    {
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(dados);
        return caminho;
    }
    static QByteArray le(const QString &caminho)
    {
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Registers both answers of a file check. The hash is passed apart from the content, so a test
    // can announce one that does not belong to it.
    void serveArquivo(const QByteArray &nome, const QByteArray &conteudo, const QByteArray &hash)
    {
        api.responde("GET", "/api/download/hash/" + nome, {200, R"({"hash":")" + hash + R"("})", "application/json", {}});
        api.responde("GET", "/api/download/" + nome, {200, conteudo, "application/octet-stream", {}});
    }
};

// The position in this list is the number the other tests pass to VerificaArquivo, so the order
// counts: 0 is ibpt.csv and 6 is NCMs.txt. Numbers on either side of that range give an empty
// name.
TEST(QVAPINomes, ReferenceFileNamesByIndex)
{
    const QStringList esperados = {"ibpt.csv", "anp.csv", "cbenef.txt", "cest.csv", "CFOP.txt", "Contabilidade.txt", "NCMs.txt"};
    for (int i = 0; i < esperados.size(); ++i)
        EXPECT_EQ(TQVAPI::NomeArquivo(i), esperados[i]);
    EXPECT_EQ(TQVAPI::NomeArquivo(-1), QString());
    EXPECT_EQ(TQVAPI::NomeArquivo(7), QString());
}

TEST(QVAPINomes, StartValues)
{
    TQVAPI api(TConfigAPI{});
    EXPECT_EQ(api.Barra(), nullptr);
    EXPECT_TRUE(api.DestinoRestauraDB().isEmpty());
    EXPECT_TRUE(api.Retorno().isEmpty());
    EXPECT_EQ(api.StatusCode(), 0);
}

// The body is compared as text, so versao has to come before cnpj. The CNPJ goes out with its
// punctuation, as it stands in the settings.
TEST_F(QVAPITest, VersionIsPostedAsOrderedJsonWithBasicAuthentication)
{
    api.responde("POST", "/api/clientes/versao_sistema", {200, "{}", "application/json", {}});
    TQVAPI(config()).EnviaVersaoSistema();

    const auto reqs = api.requisicoes();
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].metodo, "POST");
    EXPECT_EQ(reqs[0].cabecalho("Content-Type"), "application/json");
    EXPECT_EQ(reqs[0].cabecalho("Authorization"), "Basic " + QByteArray("api@trovex.test:Senha-Da-API").toBase64());
    EXPECT_EQ(reqs[0].corpo, R"({"versao":"26.12.12","cnpj":"11.222.333/0001-81"})");
}

TEST_F(QVAPITest, VersionRefusedShowsTheAnswerBody)
{
    api.responde("POST", "/api/clientes/versao_sistema", {500, "cliente bloqueado", "text/plain", {}});
    roteiro.espera(Tipo::Aviso, "cliente bloqueado");
    TQVAPI(config()).EnviaVersaoSistema();
}

// The client is given another CA, so the TLS handshake fails and the server receives no request.
// There is no answer body to show, and the message begins with "Erro: " instead.
TEST_F(QVAPITest, VersionTransportFailureShowsErro)
{
    TConfigAPI c = config();
    c.CaBundle = tls.outraCa;
    roteiro.espera(Tipo::Aviso, "Erro: ");
    TQVAPI(c).EnviaVersaoSistema();
    EXPECT_TRUE(api.requisicoes().isEmpty());
}

TEST_F(QVAPITest, VersionIsNotSentWithoutAValidIssuerCnpj)
{
    // An empty number, one with a wrong last check digit (82 in place of 81) and one with too few
    // digits.
    for (const QString &cnpj : {QString(), QStringLiteral("11.222.333/0001-82"), QStringLiteral("123")}) {
        TConfigAPI c = config();
        c.CNPJEmissor = cnpj;
        TQVAPI(c).EnviaVersaoSistema();
    }
    EXPECT_TRUE(api.requisicoes().isEmpty());
}

// A missing validator does not mean an unchecked number: the one ending in 82 is still held back
// and the one ending in 81 is sent.
TEST_F(QVAPITest, WithoutOwnValidatorTheToolboxCheckDecides)
{
    api.responde("POST", "/api/clientes/versao_sistema", {200, "{}", "application/json", {}});
    TConfigAPI c = config();
    c.ValidaCNPJCPF = nullptr;
    c.CNPJEmissor = QStringLiteral("11.222.333/0001-82");
    TQVAPI(c).EnviaVersaoSistema();
    EXPECT_TRUE(api.requisicoes().isEmpty());
    c.CNPJEmissor = QStringLiteral("11.222.333/0001-81");
    TQVAPI(c).EnviaVersaoSistema();
    EXPECT_EQ(api.requisicoes().size(), 1);
}

// Without a local copy the check takes two requests in a fixed order: the hash, asked for as JSON,
// and then the content, asked for as raw bytes.
TEST_F(QVAPITest, MissingLocalFileIsAlwaysDownloaded)
{
    const QByteArray conteudo = "codigo;descricao\n0101;Cavalos\n";
    serveArquivo("NCMs.txt", conteudo, sha1(conteudo));
    TQVAPI cliente(config());
    EXPECT_TRUE(cliente.VerificaArquivo(6));

    EXPECT_EQ(le(cliente.CaminhoLocal(6)), conteudo); // the data folder was created for it
    const auto reqs = api.requisicoes();
    ASSERT_EQ(reqs.size(), 2);
    EXPECT_EQ(reqs[0].metodo, "GET");
    EXPECT_EQ(reqs[0].caminho, "/api/download/hash/NCMs.txt");
    EXPECT_EQ(reqs[0].cabecalho("Accept"), "application/json");
    EXPECT_EQ(reqs[1].metodo, "GET");
    EXPECT_EQ(reqs[1].caminho, "/api/download/NCMs.txt");
    EXPECT_EQ(reqs[1].cabecalho("Accept"), "application/octet-stream");
}

TEST_F(QVAPITest, EqualHashDoesNothing)
{
    const QByteArray conteudo = "5102;Venda\n";
    TQVAPI cliente(config());
    grava(cliente.CaminhoLocal(4), conteudo);
    // The content on offer differs from the local one, so a needless download would show in the
    // file. The one request expected is the question for the hash.
    serveArquivo("CFOP.txt", "outro", sha1(conteudo));
    EXPECT_FALSE(cliente.VerificaArquivo(4));
    EXPECT_EQ(api.requisicoes().size(), 1);
    EXPECT_EQ(le(cliente.CaminhoLocal(4)), conteudo);
}

TEST_F(QVAPITest, ChangedHashReplacesTheLocalCopy)
{
    const QByteArray novo = "novo conteúdo do ibpt";
    TQVAPI cliente(config());
    // The old copy is longer than the new content, so writing over it without truncating would
    // leave its tail behind.
    grava(cliente.CaminhoLocal(0), "velho e bem mais longo que o novo conteúdo");
    serveArquivo("ibpt.csv", novo, sha1(novo));
    EXPECT_TRUE(cliente.VerificaArquivo(0));
    EXPECT_EQ(le(cliente.CaminhoLocal(0)), novo);
}

TEST_F(QVAPITest, HashComparisonIsExact)
{
    const QByteArray conteudo = "cest";
    TQVAPI cliente(config());
    grava(cliente.CaminhoLocal(3), conteudo);
    serveArquivo("cest.csv", conteudo, sha1(conteudo).toUpper());
    EXPECT_TRUE(cliente.VerificaArquivo(3)); // upper-case digits differ, so it downloads again
    EXPECT_EQ(api.requisicoes().size(), 2);
}

struct CasoFalhaHash {
    const char *nome;
    int status;
    QByteArray corpo;
};

// GoogleTest finds this function by the type of its argument and prints the name of the case
// instead of the raw bytes of the struct.
void PrintTo(const CasoFalhaHash &c, std::ostream *os)
{
    *os << c.nome;
}

class QVAPIFalhaHashTest : public QVAPITest, public ::testing::WithParamInterface<CasoFalhaHash>
{
};

// Whatever is wrong with the answer to the hash question, the outcome is the same: one warning,
// false, and no second request. The download is on offer all the same, so what stops it is the
// client and not a missing route.
TEST_P(QVAPIFalhaHashTest, WarnsAndDownloadsNothing)
{
    api.responde("GET", "/api/download/hash/anp.csv", {GetParam().status, GetParam().corpo, "application/json", {}});
    api.responde("GET", "/api/download/anp.csv", {200, "x", "application/octet-stream", {}});
    roteiro.espera(Tipo::Aviso, QStringLiteral("Erro ao obter o hash do arquivo anp.csv!\nErro: "));
    EXPECT_FALSE(TQVAPI(config()).VerificaArquivo(1));
    EXPECT_EQ(api.requisicoes().size(), 1);
}

// The last argument turns nome into the ending of the test name, so the names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Hash, QVAPIFalhaHashTest,
    ::testing::Values(CasoFalhaHash{"NotFound", 404, R"({"erro":"x"})"}, CasoFalhaHash{"NotJson", 200, "<html>"},
                      CasoFalhaHash{"NoHashMember", 200, R"({"sha":"abc"})"},
                      CasoFalhaHash{"HashNotText", 200, R"({"hash":12})"},
                      CasoFalhaHash{"NotAnObject", 200, R"(["abc"])"}),
    [](const auto &info) { return std::string(info.param.nome); });

// The refusal by the server has to be recognisable to the user, so the text shown must contain the
// status 401.
TEST_F(QVAPITest, WrongCredentialsFailTheHashRequest)
{
    TConfigAPI c = config();
    c.Senha = QStringLiteral("errada");
    roteiro.espera(Tipo::Aviso, QStringLiteral("Erro ao obter o hash do arquivo cbenef.txt!"));
    EXPECT_FALSE(TQVAPI(c).VerificaArquivo(2));
    EXPECT_TRUE(roteiro.mostrados().value(0).texto.contains(QStringLiteral("401")));
}

// There is no local copy, so the client goes on from the hash to the download. Its 304 returns
// false like a failure, but without a dialog.
TEST_F(QVAPITest, DownloadAnswered304IsFalseWithoutAMessage)
{
    api.responde("GET", "/api/download/hash/CFOP.txt", {200, R"({"hash":"abc"})", "application/json", {}});
    api.responde("GET", "/api/download/CFOP.txt", {304, "", "application/octet-stream", {}});
    EXPECT_FALSE(TQVAPI(config()).VerificaArquivo(4));
    EXPECT_EQ(api.requisicoes().size(), 2);
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
}

TEST_F(QVAPITest, DownloadFailureWarnsAndLeavesTheCopyEmpty)
{
    TQVAPI cliente(config());
    grava(cliente.CaminhoLocal(5), "contabilidades antigas");
    // "abc" is no SHA-1 text, so it differs from the hash of any local copy and the download
    // always follows.
    api.responde("GET", "/api/download/hash/Contabilidade.txt", {200, R"({"hash":"abc"})", "application/json", {}});
    api.responde("GET", "/api/download/Contabilidade.txt", {500, "pagina de erro", "text/html", {}});
    roteiro.espera(Tipo::Aviso, QStringLiteral("Erro ao baixar arquivo com verificação SHA1!\nErro: "));
    EXPECT_FALSE(cliente.VerificaArquivo(5));
    // Neither the old content nor the body of the error answer may remain in the file.
    EXPECT_EQ(le(cliente.CaminhoLocal(5)), QByteArray()); // fetched again at the next check
}

// The transfer itself succeeds with 200; what fails is the comparison of the received bytes with
// the announced hash. The rejected content must not stay in the local copy, where it would pass
// for the real file.
TEST_F(QVAPITest, DownloadThatDoesNotMatchTheAnnouncedHashIsRejected)
{
    serveArquivo("anp.csv", "conteudo adulterado", sha1("conteudo original"));
    TQVAPI cliente(config());
    roteiro.espera(Tipo::Aviso, QStringLiteral("não confere com o hash"));
    EXPECT_FALSE(cliente.VerificaArquivo(1));
    EXPECT_EQ(le(cliente.CaminhoLocal(1)), QByteArray());
}

// A folder cannot be read as a file, so hashing the local copy fails. This raises an exception
// instead of showing a warning, and it happens before the server is asked for anything.
TEST_F(QVAPITest, UnreadableLocalCopyRaisesWithoutAnyRequest)
{
    TQVAPI cliente(config());
    QDir().mkpath(cliente.CaminhoLocal(0)); // a folder where the file should be
    EXPECT_THROW(cliente.VerificaArquivo(0), std::runtime_error);
    EXPECT_TRUE(api.requisicoes().isEmpty());
}

TEST_F(QVAPITest, DownloadMovesTheProgressBarToTheEnd)
{
    const QByteArray grande(400000, 'n');
    serveArquivo("NCMs.txt", grande, sha1(grande));
    QProgressBar barra;
    barra.setRange(0, 100);
    TQVAPI cliente(config());
    // The client is handed a plain pointer. The bar is declared before the client, so it is
    // destroyed after it and the pointer stays valid throughout.
    cliente.setBarra(&barra);
    EXPECT_TRUE(cliente.BaixaArquivo(6));
    EXPECT_EQ(barra.value(), 100);
}

// Here the CNPJ is cut down to its digits, unlike in the version message, which sends it
// formatted. An empty one is not refused but sent as an empty text.
TEST_F(QVAPITest, IssuedReportSendsModelCnpjDigitsAndFlag)
{
    api.responde("POST", "/api/clientes/registra_relatorio_xml", {200, "{}", "application/json", {}});
    TQVAPI cliente(config());
    EXPECT_TRUE(cliente.RegistraRelatorioXML(65, QStringLiteral("11.222.333/0001-81"), true));
    EXPECT_TRUE(cliente.RegistraRelatorioXML(55, QString(), false));
    const auto reqs = api.requisicoes();
    ASSERT_EQ(reqs.size(), 2);
    EXPECT_EQ(reqs[0].cabecalho("Content-Type"), "application/json");
    EXPECT_EQ(reqs[0].corpo, R"({"modelo":65,"cnpj":"11222333000181","emitido":true})");
    EXPECT_EQ(reqs[1].corpo, R"({"modelo":55,"cnpj":"","emitido":false})");
}

TEST_F(QVAPITest, IssuedReportRefusedShowsTheBody)
{
    api.responde("POST", "/api/clientes/registra_relatorio_xml", {422, "modelo invalido", "text/plain", {}});
    roteiro.espera(Tipo::Aviso, "modelo invalido");
    EXPECT_FALSE(TQVAPI(config()).RegistraRelatorioXML(57, QStringLiteral("11222333000181"), true));
}

// The handshake fails as in the version test, but this message names UrlSite, the public address,
// and not the UrlBase that was called.
TEST_F(QVAPITest, IssuedReportTransportFailureNamesTheSite)
{
    TConfigAPI c = config();
    c.CaBundle = tls.outraCa;
    roteiro.espera(Tipo::Aviso, "Falha ao inserir relatório do XML no servidor: https://site.trovex.test");
    EXPECT_FALSE(TQVAPI(c).RegistraRelatorioXML(65, QStringLiteral("11222333000181"), false));
}

struct CasoUpload {
    const char *nome;
    int status;
    bool aceito;
};

void PrintTo(const CasoUpload &c, std::ostream *os)
{
    *os << c.nome;
}

class QVAPIUploadTest : public QVAPITest, public ::testing::WithParamInterface<CasoUpload>
{
};

// The path is made of the route, the file name and the SHA-1 of the content, and the file itself
// is the raw body. 200 and 201 count as accepted; 202 does not, although it is a success status in
// HTTP.
TEST_P(QVAPIUploadTest, PathCarriesNameAndSha1AndStatusDecides)
{
    const QByteArray conteudo(5000, 'b');
    // The name has an accent and a space, so the path must be encoded for the request and still
    // arrive as the same UTF-8 text.
    const QString arquivo = grava(dir.filePath(QStringLiteral("cópia 1.fbk")), conteudo);
    const QByteArray caminho = "/api/up/cópia 1.fbk/" + sha1(conteudo);
    api.responde("POST", caminho, {GetParam().status, R"({"ok":1})", "application/json", {}});
    // A refusal has to show the public site address with the route, the local file, the status,
    // the full path and the body of the answer.
    if (!GetParam().aceito)
        roteiro.espera(Tipo::Aviso, QStringLiteral("QuorApi - function API_UPLOAD\nErro ao efetuar UPLOAD em: "
                                                   "https://site.trovex.test/api/up\nArquivo: %1\nErro: Servidor "
                                                   "retornou HTTP %2. Verifique a rota: %3\nResposta: {\"ok\":1}")
                                        .arg(arquivo)
                                        .arg(GetParam().status)
                                        .arg(QString::fromUtf8(caminho)));

    EXPECT_EQ(TQVAPI(config()).API_UPLOAD(QStringLiteral("/api/up"), arquivo), GetParam().aceito);
    const auto reqs = api.requisicoes();
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].caminho, caminho);
    EXPECT_EQ(reqs[0].corpo, conteudo);
    EXPECT_EQ(reqs[0].cabecalho("Content-Type"), "application/octet-stream");
    EXPECT_EQ(reqs[0].cabecalho("Accept"), "application/json");
    EXPECT_EQ(reqs[0].cabecalho("Content-Length"), "5000");
}

INSTANTIATE_TEST_SUITE_P(Status, QVAPIUploadTest,
                         ::testing::Values(CasoUpload{"Ok", 200, true}, CasoUpload{"Created", 201, true},
                                           CasoUpload{"Accepted", 202, false}, CasoUpload{"NotFound", 404, false}),
                         [](const auto &info) { return std::string(info.param.nome); });

// The messages are announced in the order of the calls below: empty route, empty file name,
// missing file. Each call has one bad argument, so each message has a single possible cause.
TEST_F(QVAPITest, UploadChecksItsArgumentsBeforeAnyRequest)
{
    const QString existe = grava(dir.filePath(QStringLiteral("a.fbk")), "a");
    const QString falta = dir.filePath(QStringLiteral("nao.fbk"));
    roteiro.espera(Tipo::Aviso, "Erro: ARota não pode ser vazia.")
        .espera(Tipo::Aviso, "Erro: AArquivo não pode ser vazio.")
        .espera(Tipo::Aviso, QStringLiteral("Erro: Arquivo não encontrado para upload: ") + falta);
    TQVAPI cliente(config());
    EXPECT_FALSE(cliente.API_UPLOAD(QString(), existe));
    EXPECT_FALSE(cliente.API_UPLOAD(QStringLiteral("/api/up"), QString()));
    EXPECT_FALSE(cliente.API_UPLOAD(QStringLiteral("/api/up"), falta));
    EXPECT_TRUE(api.requisicoes().isEmpty());
}

// BackupOnline supplies the route with the CNPJ at its end; the file name and the SHA-1 follow as
// in a plain upload.
TEST_F(QVAPITest, OnlineBackupUploadsTheFileUnderTheCnpjRoute)
{
    const QByteArray conteudo = "backup";
    const QString arquivo = grava(dir.filePath(QStringLiteral("2026.12.12_10.00.00.fbk")), conteudo);
    const QByteArray caminho = "/api/uploads/backup_cliente/11222333000181/2026.12.12_10.00.00.fbk/" + sha1(conteudo);
    api.responde("POST", caminho, {201, "{}", "application/json", {}});
    TQVAPI(config()).BackupOnline(QStringLiteral("11222333000181"), arquivo);
    ASSERT_EQ(api.requisicoes().size(), 1);
    EXPECT_EQ(api.requisicoes()[0].caminho, caminho);
    EXPECT_EQ(api.requisicoes()[0].corpo, conteudo);
}

// The missing file is noticed before any request, and the warning is BackupOnline's own, not the
// one API_UPLOAD shows for the same cause.
TEST_F(QVAPITest, OnlineBackupOfAMissingFileSendsNothing)
{
    const QString falta = dir.filePath(QStringLiteral("sumiu.fbk"));
    roteiro.espera(Tipo::Aviso, QStringLiteral("QuorApi - procedure BackupOnline\nO Arquivo \"") + falta
                                    + QStringLiteral("\" não pode ser encotrado e o backup online reserva não será executado!"));
    TQVAPI(config()).BackupOnline(QStringLiteral("11222333000181"), falta);
    EXPECT_TRUE(api.requisicoes().isEmpty());
}

// A base address of blanks counts as none. The other arguments are good (an existing file, a valid
// CNPJ), so the missing address alone is what stops each call. Being off is silent: no request, no
// dialog, and not even the data folder is created.
TEST_F(QVAPITest, WithoutBaseUrlTheClientIsOff)
{
    TConfigAPI c = config();
    c.UrlBase = QStringLiteral("  ");
    TQVAPI cliente(c);
    const QString arquivo = grava(dir.filePath(QStringLiteral("b.fbk")), "b");
    EXPECT_FALSE(cliente.Ativo());
    cliente.EnviaVersaoSistema();
    EXPECT_FALSE(cliente.VerificaArquivo(0));
    EXPECT_FALSE(cliente.BaixaArquivo(0));
    EXPECT_FALSE(cliente.RegistraRelatorioXML(55, QStringLiteral("11222333000181"), true));
    EXPECT_FALSE(cliente.API_UPLOAD(QStringLiteral("/api/up"), arquivo));
    cliente.BackupOnline(QStringLiteral("11222333000181"), arquivo);
    EXPECT_TRUE(api.requisicoes().isEmpty());
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(c.LocalData));
}

// The default settings are static and serve objects built without their own. Setting empty ones at
// the end shows that new objects are then off, and it also keeps this server's address from
// reaching later tests.
TEST_F(QVAPITest, ObjectsWithoutSettingsUseTheProgramDefaults)
{
    api.responde("POST", "/api/clientes/registra_relatorio_xml", {200, "{}", "application/json", {}});
    TQVAPI::setConfigPadrao(config());
    EXPECT_TRUE(TQVAPI().RegistraRelatorioXML(65, QStringLiteral("1"), true));
    TQVAPI::setConfigPadrao(TConfigAPI{});
    EXPECT_FALSE(TQVAPI().Ativo());
    EXPECT_EQ(api.requisicoes().size(), 1);
}

} // namespace
