/*
 * Drives net::HttpCliente over HTTPS against a local ApiFalsa and checks both ends: the
 * RespostaHttp handed back and the requests the peer recorded. A test registers an answer with
 * responde(), builds a RequisicaoHttp with url(), and runs it through a client made from opcoes().
 * The peer and the client's CA bundle come from the same TlsLocal, so swapping the bundle is
 * enough to break trust. Failures are read from the returned value (ok, status, erro), not caught
 * as exceptions. The last test checks JsonOrdenado alone, without a network.
 */
#include "platform/net/HttpCliente.h"
#include "platform/net/JsonOrdenado.h"

#include "peers/ApiFalsa.h"
#include "peers/PortaFechada.h"
#include "peers/TlsLocal.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class HttpClienteTest : public ::testing::Test
{
protected:
    // Must stay declared before api: members are initialised in declaration order, and api is
    // built from tls.
    const TlsLocal &tls = TlsLocal::compartilhado();
    ApiFalsa api{tls};

    net::OpcoesHttp opcoes() const
    {
        net::OpcoesHttp o;
        o.caBundle = tls.ca;
        o.usuario = QStringLiteral("conta@exemplo.com.br");
        // The colon inside the password is legal in Basic credentials, where the first colon ends
        // the user name. The accented letters make the chosen encoding visible in the header.
        o.senha = QStringLiteral("s3cr3t:ção");
        return o;
    }
    QString url(const QString &caminho) const { return api.urlBase() + caminho; }
};

TEST_F(HttpClienteTest, GetSendsBasicCredentialsAndHeadersAndReturnsTheBody)
{
    api.responde("GET", "/api/x", {200, R"({"hash":"abc"})", "application/json", {}});
    net::RequisicaoHttp r;
    r.url = url(QStringLiteral("/api/x"));
    r.cabecalhos = {{"Accept", "application/json"}};
    const net::RespostaHttp resp = net::HttpCliente(opcoes()).executar(r);

    EXPECT_TRUE(resp.ok) << resp.erro.toStdString();
    EXPECT_EQ(resp.status, 200);
    EXPECT_EQ(resp.corpo, QByteArray(R"({"hash":"abc"})"));
    const auto recebidas = api.requisicoes();
    // Fatal, because the next lines index the list and an empty one has no element 0.
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas[0].metodo, "GET");
    EXPECT_EQ(recebidas[0].cabecalho("Accept"), "application/json");
    // The pair is joined, encoded as UTF-8 and only then turned into base64. Latin-1 would send
    // "ç" as one byte instead of two and give another string.
    EXPECT_EQ(recebidas[0].cabecalho("Authorization"),
              "Basic " + QStringLiteral("conta@exemplo.com.br:s3cr3t:ção").toUtf8().toBase64());
}

TEST_F(HttpClienteTest, PostSendsTheBodyUnchanged)
{
    api.responde("POST", "/api/p", {201, "criado", "text/plain", {}});
    net::RequisicaoHttp r;
    r.metodo = "POST";
    r.url = url(QStringLiteral("/api/p"));
    r.cabecalhos = {{"Content-Type", "application/json"}};
    // JsonOrdenado keeps versao ahead of cnpj, as the comparison below requires byte for byte; a
    // QJsonObject sorts its keys and would put cnpj first.
    r.corpo = net::JsonOrdenado().texto("versao", "26.12.12").texto("cnpj", "ação").toJson();
    const net::RespostaHttp resp = net::HttpCliente(opcoes()).executar(r);

    EXPECT_TRUE(resp.ok);
    EXPECT_EQ(resp.status, 201); // without somente200 any status is an answer
    EXPECT_EQ(resp.corpo, "criado");
    ASSERT_EQ(api.requisicoes().size(), 1);
    const auto req = api.requisicoes()[0];
    EXPECT_EQ(req.corpo, QStringLiteral(R"({"versao":"26.12.12","cnpj":"ação"})").toUtf8());
    EXPECT_EQ(req.cabecalho("Content-Type"), "application/json");
    EXPECT_EQ(req.cabecalho("Expect"), ""); // no 100-continue round trip
}

struct CasoStatus {
    const char *nome;
    int status;
};

// GoogleTest finds this overload by the argument's type. Without it a failing case would be
// printed as the raw bytes of the struct, pointer included.
void PrintTo(const CasoStatus &c, std::ostream *os)
{
    *os << c.nome;
}

// Adds GetParam() to the existing fixture. WithParamInterface is used because TestWithParam would
// bring in a second ::testing::Test base.
class HttpClienteStatusTest : public HttpClienteTest, public ::testing::WithParamInterface<CasoStatus>
{
};

// With somente200 any other status fails, and the refused answer's body is
// never written to the destination.
TEST_P(HttpClienteStatusTest, OnlyStatus200PassesAndNothingElseIsWritten)
{
    api.responde("GET", "/arq", {GetParam().status, "corpo do erro", "text/plain", {}});
    QByteArray recebido;
    // The buffer writes straight into recebido, so an empty recebido at the end shows that no byte
    // of the refused body reached the destination.
    QBuffer destino(&recebido);
    destino.open(QIODevice::WriteOnly);
    net::RequisicaoHttp r;
    r.url = url(QStringLiteral("/arq"));
    r.destino = &destino;
    r.somente200 = true;
    const net::RespostaHttp resp = net::HttpCliente(opcoes()).executar(r);

    EXPECT_FALSE(resp.ok);
    EXPECT_EQ(resp.status, GetParam().status);
    EXPECT_TRUE(resp.erro.contains(QString::number(GetParam().status))) << resp.erro.toStdString();
    EXPECT_TRUE(recebido.isEmpty());
}

// The generator appends the case name to the test name, as in ".../NotFound", so names must be
// unique and alphanumeric. Created (201) shows that another success status is refused too.
INSTANTIATE_TEST_SUITE_P(Status, HttpClienteStatusTest,
                         ::testing::Values(CasoStatus{"NotModified", 304}, CasoStatus{"NotFound", 404},
                                           CasoStatus{"Created", 201}, CasoStatus{"ServerError", 500}),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(HttpClienteTest, RedirectsAreFollowed)
{
    // The Location is relative, so the client has to resolve it against the address it just asked
    // for.
    api.responde("GET", "/velho", {302, "", "text/plain", {{"Location", "/novo"}}});
    api.responde("GET", "/novo", {200, "aqui", "text/plain", {}});
    net::RequisicaoHttp r;
    r.url = url(QStringLiteral("/velho"));
    // The status rule applies to the final answer: were it applied to each hop, the 302 would
    // already fail the request.
    r.somente200 = true;
    const net::RespostaHttp resp = net::HttpCliente(opcoes()).executar(r);
    EXPECT_TRUE(resp.ok) << resp.erro.toStdString();
    EXPECT_EQ(resp.corpo, "aqui");
    EXPECT_EQ(api.requisicoes().size(), 2);
}

TEST_F(HttpClienteTest, DownloadReportsProgressUpToTheAnnouncedTotal)
{
    const QByteArray grande(300000, 'x');
    api.responde("GET", "/grande", {200, grande, "application/octet-stream", {}});
    QByteArray recebido;
    QBuffer destino(&recebido);
    destino.open(QIODevice::WriteOnly);
    net::HttpCliente cliente(opcoes());
    QList<QPair<qint64, qint64>> passos;
    // The callback gets the total first and the received count second; the checks below depend on
    // that order in each pair.
    cliente.setProgresso([&](qint64 total, qint64 rec) { passos.append({total, rec}); });
    net::RequisicaoHttp r;
    r.url = url(QStringLiteral("/grande"));
    r.destino = &destino;
    r.somente200 = true;
    ASSERT_TRUE(cliente.executar(r).ok);

    EXPECT_EQ(recebido, grande);
    ASSERT_FALSE(passos.isEmpty());
    EXPECT_EQ(passos.last(), qMakePair(qint64(grande.size()), qint64(grande.size())));
    // Each step must be strictly larger than the one before, so reporting the same count twice
    // fails. It starts at 1 because step 0 has no predecessor.
    for (qsizetype i = 1; i < passos.size(); ++i)
        EXPECT_GT(passos[i].second, passos[i - 1].second);
}

// An answer larger than the limit is stopped while it arrives and nothing of it is
// kept; one of exactly the limit passes whole.
TEST_F(HttpClienteTest, BodyOverTheLimitIsRefusedAsItArrives)
{
    const QByteArray grande(300000, 'x');
    api.responde("GET", "/grande", {200, grande, "application/octet-stream", {}});
    net::OpcoesHttp o = opcoes();
    o.tamanhoMaximoCorpo = 100000;
    net::RequisicaoHttp r;
    r.url = url(QStringLiteral("/grande"));
    qint64 maiorRecebido = 0;
    net::HttpCliente cliente(o);
    // Keeps the highest count reported, so a single report above 100000 is enough to fail the
    // check below.
    cliente.setProgresso([&](qint64, qint64 rec) { maiorRecebido = std::max(maiorRecebido, rec); });
    const net::RespostaHttp resp = cliente.executar(r);
    EXPECT_FALSE(resp.ok);
    EXPECT_TRUE(resp.corpo.isEmpty());
    EXPECT_LE(maiorRecebido, 100000);
    EXPECT_EQ(resp.erro, QStringLiteral("A resposta excede o tamanho máximo aceito (100000 bytes)"));

    // The limit is inclusive: 300000 bytes against a limit of 300000 pass, while the same body
    // against 100000 was refused above.
    o.tamanhoMaximoCorpo = grande.size();
    const net::RespostaHttp inteira = net::HttpCliente(o).executar(r);
    EXPECT_TRUE(inteira.ok) << inteira.erro.toStdString();
    EXPECT_EQ(inteira.corpo, grande);
}

TEST_F(HttpClienteTest, FileBodyIsStreamedWithItsLengthAndConnectionClose)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("backup.fbk"));
    QByteArray conteudo;
    // Since 7 and 256 share no factor, the low byte of i * 7 runs through all 256 values before
    // repeating. The file therefore holds zeros, line breaks and high bytes, which text handling
    // would damage.
    for (int i = 0; i < 70000; ++i)
        conteudo.append(char(i * 7));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    // Closing flushes the buffered bytes to disk; the client opens the file by its path and would
    // otherwise find it short.
    f.close();
    api.responde("POST", "/up", {200, "{}", "application/json", {}});

    net::OpcoesHttp o = opcoes();
    o.manterConexao = false;
    o.tempoConexaoMs = 15000;
    o.tempoLeituraMs = 120000;
    net::RequisicaoHttp r;
    r.metodo = "POST";
    r.url = url(QStringLiteral("/up"));
    r.arquivoCorpo = caminho;
    // The Content-Length given here is deliberately false. The client must send the file's real
    // size, 70000, in its place, or the server would take one byte as the whole body.
    r.cabecalhos = {{"Content-Type", "application/octet-stream"}, {"Content-Length", "1"}};
    ASSERT_TRUE(net::HttpCliente(o).executar(r).ok);

    // value(0) yields a default-constructed request when nothing was recorded, so the checks fail
    // normally instead of reading out of range.
    const auto req = api.requisicoes().value(0);
    EXPECT_EQ(req.corpo, conteudo);
    EXPECT_EQ(req.cabecalho("Content-Length"), QByteArray::number(conteudo.size()));
    EXPECT_EQ(req.cabecalho("Connection").toLower(), "close");
}

TEST_F(HttpClienteTest, ServerNotSignedByTheConfiguredCaIsRefused)
{
    api.responde("GET", "/x", {200, "nunca", "text/plain", {}});
    net::OpcoesHttp o = opcoes();
    o.caBundle = tls.outraCa;
    net::RequisicaoHttp r;
    r.url = url(QStringLiteral("/x"));
    const net::RespostaHttp resp = net::HttpCliente(o).executar(r);
    EXPECT_FALSE(resp.ok);
    // Status 0 means that no HTTP answer was received at all, unlike a refusal by status, which
    // keeps the server's number.
    EXPECT_EQ(resp.status, 0);
    EXPECT_FALSE(resp.erro.isEmpty());
    EXPECT_TRUE(resp.corpo.isEmpty());
    // The handshake fails before any request is written, so the Authorization header never leaves
    // the client.
    EXPECT_TRUE(api.requisicoes().isEmpty());
}

TEST_F(HttpClienteTest, PlainHttpIsRefusedSoCredentialsNeverGoInClear)
{
    QTcpServer ouvinte;
    ASSERT_TRUE(ouvinte.listen(QHostAddress::LocalHost));
    net::RequisicaoHttp r;
    r.url = QStringLiteral("http://127.0.0.1:%1/x").arg(ouvinte.serverPort());
    const net::RespostaHttp resp = net::HttpCliente(opcoes()).executar(r);
    EXPECT_FALSE(resp.ok);
    EXPECT_FALSE(ouvinte.hasPendingConnections());
    // A connection attempt could still be on its way, so the listener waits up to 200 ms more.
    // None may come: the address is refused before a socket is opened to it.
    EXPECT_FALSE(ouvinte.waitForNewConnection(200));
}

TEST_F(HttpClienteTest, ClosedPortGivesAnError)
{
    // The object must live until the call is over, since it keeps the port occupied and so
    // prevents another program from listening there.
    const PortaFechada porta;
    net::RequisicaoHttp r;
    r.url = QStringLiteral("https://127.0.0.1:%1/x").arg(porta.porta());
    const net::RespostaHttp resp = net::HttpCliente(opcoes()).executar(r);
    EXPECT_FALSE(resp.ok);
    EXPECT_EQ(resp.status, 0);
    EXPECT_FALSE(resp.erro.isEmpty());
}

TEST(JsonOrdenadoTest, MembersKeepTheirOrderAndTextIsEscaped)
{
    const QByteArray json = net::JsonOrdenado()
                                .inteiro("modelo", 65)
                                .texto("cnpj", "a\"b\\c\nç")
                                .logico("emitido", false)
                                .toJson();
    EXPECT_TRUE(json.startsWith(R"({"modelo":65,"cnpj":)"));
    EXPECT_TRUE(json.endsWith(R"(,"emitido":false})"));
    // The text member is checked by parsing, because JSON allows more than one escaped spelling of
    // the same character. The raw comparisons above settle only order and layout.
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(o.value("cnpj").toString(), QStringLiteral("a\"b\\c\nç"));
    EXPECT_EQ(o.value("modelo").toInt(), 65);
    // The default is true, so a missing or non-boolean member also fails instead of passing as
    // false.
    EXPECT_EQ(o.value("emitido").toBool(true), false);
}

} // namespace
