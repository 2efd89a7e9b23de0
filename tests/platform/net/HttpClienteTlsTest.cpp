// The HTTPS client against a server that demands a client certificate (the fake tax
// authority): the client's certificate and key, the TLS version range, the whole-exchange
// time-out, aborting from another thread and the answer's header lines.
#include "platform/net/HttpCliente.h"

#include "peers/PortaFechada.h"
#include "peers/SefazFalsa.h"
#include "peers/TlsLocal.h"
#include "testutil/PkiTeste.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <atomic>
#include <thread>

namespace {

const QByteArray Envelope = "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><m><p/></m></e:Body>"
                            "</e:Envelope>";

// Gives each test its own SefazFalsa on /ws, with server files and client certificate from
// PkiTeste. opcoes() and requisicao() return fresh values, so a test can spoil one field without
// touching the others.
class HttpClienteTls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise
        // dereference a null sefaz.
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        iniciar(0);
    }
    // Replaces the running server. Its answers and recorded requests go with it, which is why /ws
    // is registered again here, and why requisicao() must be called afterwards: it takes the
    // address from the current server.
    void iniciar(int tlsMinimo)
    {
        sefaz = std::make_unique<SefazFalsa>(SefazFalsa::Opcoes{PkiTeste::arquivo(QStringLiteral("server.pem")),
                                                                PkiTeste::arquivo(QStringLiteral("server.key")),
                                                                PkiTeste::arquivo(QStringLiteral("ca.pem")), tlsMinimo});
        sefaz->responde("/ws", {200, "<ok/>", {}, 0, false});
    }
    net::OpcoesHttp opcoes(const QString &pfx = QStringLiteral("ecnpj.pfx")) const
    {
        net::OpcoesHttp o;
        o.caBundle = PkiTeste::arquivo(QStringLiteral("ca.pem"));
        // The PKCS#12 container carries both the certificate and its private key; the password set
        // next opens it.
        o.certificadoCliente.pkcs12 = PkiTeste::ler(pfx);
        o.certificadoCliente.senha = PkiTeste::senha();
        o.proxy = QString();
        return o;
    }
    net::RequisicaoHttp requisicao(const QByteArray &caminho = "/ws") const
    {
        net::RequisicaoHttp r;
        r.metodo = "POST";
        r.url = sefaz->url(caminho);
        // The inner quotes belong to the SOAPAction value and are sent as part of it.
        r.cabecalhos = {{"Content-Type", "application/soap+xml; charset=utf-8"}, {"SOAPAction", "\"acao\""}};
        r.corpo = Envelope;
        return r;
    }
    std::unique_ptr<SefazFalsa> sefaz;
};

} // namespace

// Runs the same request three times: with the right certificate, with none, and with a container
// that the password does not open. Only the first may succeed.
TEST_F(HttpClienteTls, CertificadoDoClienteAbreAPortaQueOExige)
{
    const net::RespostaHttp r = net::HttpCliente(opcoes()).executar(requisicao());
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.corpo, QByteArray("<ok/>"));
    EXPECT_EQ(r.codigoErro, 0);
    ASSERT_FALSE(r.cabecalhos.isEmpty());
    // The stored header lines begin with the status line, so first() is not a "name: value" pair.
    EXPECT_TRUE(r.cabecalhos.first().startsWith("HTTP/1.1 200")) << r.cabecalhos.first().toStdString();
    const auto req = sefaz->requisicoes().last();
    EXPECT_TRUE(req.falha.isEmpty()) << req.falha.toStdString();
    // The name is what the server read from the certificate presented in the handshake, which
    // proves that the client sent it.
    EXPECT_EQ(req.clienteCN, QStringLiteral("EMPRESA TESTE LTDA:11222333000181"));

    net::OpcoesHttp sem = opcoes();
    sem.certificadoCliente = {};
    const net::RespostaHttp recusada = net::HttpCliente(sem).executar(requisicao());
    EXPECT_FALSE(recusada.ok);
    EXPECT_NE(recusada.codigoErro, 0);

    net::OpcoesHttp senhaErrada = opcoes();
    senhaErrada.certificadoCliente.senha = QStringLiteral("errada");
    EXPECT_FALSE(net::HttpCliente(senhaErrada).executar(requisicao()).ok);
}

TEST_F(HttpClienteTls, FaixaDeVersoesTls)
{
    iniciar(TLS1_3_VERSION);
    net::OpcoesHttp ate12 = opcoes();
    ate12.tlsMinima = net::VersaoTls::V1_2;
    ate12.tlsMaxima = net::VersaoTls::V1_2;
    EXPECT_FALSE(net::HttpCliente(ate12).executar(requisicao()).ok);
    // The two version ranges do not overlap, so the handshake fails and the server sees no
    // request. The list is empty because iniciar() has just created this server.
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());

    // Only the minimum is set. The upper end keeps its default, which must reach TLS 1.3 for the
    // two sides to meet.
    net::OpcoesHttp de12 = opcoes();
    de12.tlsMinima = net::VersaoTls::V1_2;
    const net::RespostaHttp r = net::HttpCliente(de12).executar(requisicao());
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(sefaz->requisicoes().last().versaoTls, QStringLiteral("TLSv1.3"));
}

TEST_F(HttpClienteTls, TempoTotalEsgotadoEAbortarDeOutraThread)
{
    // With the last field true the server holds its answer back, so only the client's own time-out
    // or an abort can end the exchange.
    sefaz->responde("/mudo", {200, "x", {}, 0, true});
    net::OpcoesHttp o = opcoes();
    o.tempoTotalMs = 400;
    QElapsedTimer t;
    t.start();
    const net::RespostaHttp r = net::HttpCliente(o).executar(requisicao("/mudo"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.tempoEsgotado);
    // A loose bound for slow machines: the limit is 400 ms, and 3000 ms still tells a working
    // time-out from a hang.
    EXPECT_LT(t.elapsed(), 3000);

    std::atomic<bool> abortar{false};
    net::OpcoesHttp a = opcoes();
    // The client watches the flag through this pointer, so the flag must outlive executar(). It is
    // atomic because another thread writes it.
    a.abortar = &abortar;
    std::thread abortador([&abortar] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        abortar = true;
    });
    t.restart();
    const net::RespostaHttp ra = net::HttpCliente(a).executar(requisicao("/mudo"));
    // Needed before abortador goes out of scope: destroying a thread that was not joined
    // terminates the program.
    abortador.join();
    EXPECT_FALSE(ra.ok);
    // An abort must not be reported as a time-out; a caller can tell the two apart by this flag
    // and by the code below.
    EXPECT_FALSE(ra.tempoEsgotado);
    EXPECT_EQ(ra.codigoErro, 42); // aborted by the caller
    EXPECT_LT(t.elapsed(), 3000);
}

TEST(HttpClienteEndereco, SoHttpsEAceito)
{
    // recusaNaoHttps() returns an empty string for an accepted address and the reason otherwise.
    // The scheme is compared without regard to case, and an address lacking a scheme or a host is
    // refused as well.
    const struct {
        const char *url;
        bool aceito;
    } casos[] = {
        {"https://nfe.fazenda.sp.gov.br/ws/NFeStatusServico4.asmx", true},
        {"HTTPS://127.0.0.1:8443/ws", true},
        {"http://nfe.fazenda.sp.gov.br/ws", false},
        {"HTTP://127.0.0.1/ws", false},
        {"ftp://127.0.0.1/ws", false},
        {"nfe.fazenda.sp.gov.br/ws", false},
        {"https:///semhost", false},
        {"", false},
    };
    for (const auto &c : casos) {
        const QString recusa = net::recusaNaoHttps(QString::fromLatin1(c.url));
        EXPECT_EQ(recusa.isEmpty(), c.aceito) << c.url;
        if (!c.aceito) {
            EXPECT_TRUE(recusa.startsWith(QStringLiteral("Endereço recusado: só são aceitos endereços HTTPS"))) << c.url;
        }
    }
}

// A client that gives up does not end the server's work on its request: whoever stands
// behind a generator (an authority going away at the end of a test) waits until the
// generator still running for it is back, or the server would call into what is gone.
TEST_F(HttpClienteTls, QuemSubstituiUmGeradorEsperaOQueAindaCorre)
{
    // entrou says the generator has started, solta lets it finish, and voltou is set just before
    // it returns. It captures them by reference, so the test may not end while it still runs.
    std::atomic<bool> entrou{false}, solta{false}, voltou{false};
    sefaz->gera("/lento", [&](const SefazFalsa::Requisicao &) {
        entrou = true;
        while (!solta)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        voltou = true;
        return SefazFalsa::Cenario{200, "<ok/>", {}, 0, false};
    });
    std::atomic<bool> abortar{false};
    net::OpcoesHttp o = opcoes();
    o.abortar = &abortar;
    // executar() blocks until the abort, so it needs its own thread while this one watches for
    // entrou.
    std::thread cliente([&] { net::HttpCliente(o).executar(requisicao("/lento")); });
    QElapsedTimer t;
    t.start();
    // The cap of 60 s turns a generator that never starts into a failure instead of an endless
    // wait.
    while (!entrou && t.elapsed() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    abortar = true; // the client leaves while the generator runs
    cliente.join();
    // Checked only after the join, because a fatal assertion returns at once and would destroy a
    // thread still joinable.
    ASSERT_TRUE(entrou);

    // The replacement takes the path while the first generator is still looping, so the wait below
    // has to cover the replaced one too.
    sefaz->gera("/lento", [](const SefazFalsa::Requisicao &) { return SefazFalsa::Cenario{503, "fim", {}, 0, false}; });
    // Releases the generator 300 ms later, once this thread is normally already waiting. A wait
    // that returned early would find voltou still false.
    std::thread soltador([&solta] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        solta = true;
    });
    sefaz->esperaGeradoresEmCurso();
    EXPECT_TRUE(voltou);
    soltador.join();
}

// Whether a request may have reached the server: once it left on an established
// connection, whatever came back; never when the exchange ended before.
TEST_F(HttpClienteTls, PedidoEnviadoSoDepoisDeAConexaoSeEstabelecer)
{
    const net::RespostaHttp respondido = net::HttpCliente(opcoes()).executar(requisicao());
    ASSERT_TRUE(respondido.ok) << respondido.erro.toStdString();
    EXPECT_TRUE(respondido.pedidoEnviado);

    SefazFalsa::Cenario derruba;
    // The server drops the connection instead of answering. The client cannot know whether the
    // request was processed, so it must report it as sent.
    derruba.derrubaConexao = true;
    sefaz->responde("/derruba", derruba);
    const net::RespostaHttp derrubado = net::HttpCliente(opcoes()).executar(requisicao("/derruba"));
    EXPECT_FALSE(derrubado.ok);
    EXPECT_TRUE(derrubado.pedidoEnviado) << derrubado.erro.toStdString();

    sefaz->responde("/mudo", {200, "x", {}, 0, true});
    net::OpcoesHttp curto = opcoes();
    // Long enough for the handshake to finish, so against /mudo the time runs out after the
    // request has left. The same options meet a server without a handshake at the end, with the
    // opposite result.
    curto.tempoTotalMs = 1500;
    const net::RespostaHttp esgotado = net::HttpCliente(curto).executar(requisicao("/mudo"));
    EXPECT_TRUE(esgotado.tempoEsgotado);
    EXPECT_TRUE(esgotado.pedidoEnviado);

    sefaz->responde("/erro", {503, "fora", {}, 0, false});
    net::RequisicaoHttp so200 = requisicao("/erro");
    so200.somente200 = true;
    const net::RespostaHttp recusado = net::HttpCliente(opcoes()).executar(so200);
    EXPECT_EQ(recusado.status, 503);
    EXPECT_TRUE(recusado.pedidoEnviado);
    // One each for /ws, /derruba, /mudo and /erro; the exchanges that follow must leave this count
    // unchanged.
    EXPECT_EQ(sefaz->requisicoes().size(), 4);

    // Nothing left: a closed port, a server whose certificate is not trusted, a server
    // that takes the connection and never completes the handshake.
    const PortaFechada porta;
    net::RequisicaoHttp fechada = requisicao();
    fechada.url = QStringLiteral("https://127.0.0.1:%1/ws").arg(porta.porta());
    const net::RespostaHttp recusada = net::HttpCliente(opcoes()).executar(fechada);
    EXPECT_FALSE(recusada.ok);
    EXPECT_FALSE(recusada.pedidoEnviado);

    net::OpcoesHttp outraCa = opcoes();
    // This CA did not sign the server's certificate, so the client itself breaks off the handshake
    // before writing the request.
    outraCa.caBundle = TlsLocal::compartilhado().outraCa;
    const net::RespostaHttp naoConfiavel = net::HttpCliente(outraCa).executar(requisicao());
    EXPECT_FALSE(naoConfiavel.ok);
    EXPECT_FALSE(naoConfiavel.pedidoEnviado);

    // The operating system completes the TCP connection for a listening socket even though nothing
    // here accepts it. An established TCP connection alone must therefore not count as sent.
    QTcpServer calado;
    ASSERT_TRUE(calado.listen(QHostAddress::LocalHost));
    net::RequisicaoHttp semTls = requisicao();
    semTls.url = QStringLiteral("https://127.0.0.1:%1/ws").arg(calado.serverPort());
    const net::RespostaHttp semAperto = net::HttpCliente(curto).executar(semTls);
    EXPECT_TRUE(semAperto.tempoEsgotado);
    EXPECT_FALSE(semAperto.pedidoEnviado);
    EXPECT_EQ(sefaz->requisicoes().size(), 4);
}
