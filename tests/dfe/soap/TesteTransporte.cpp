/*
 * Sends SOAP requests through the SSL object of a test component to real local peers and checks
 * what comes back: the answer, the thrown error and its text, or the codes left behind. The
 * fixture starts a new fake authority for each test and gives the component the test CA and a
 * client PFX. A test then scripts an answer for a path, changes settings on that same component,
 * calls `Enviar` and compares the error with what the authority recorded. Settings and result
 * codes stay on the component between sends, so the order of the sends inside one test matters.
 */
#include "Comum.h"

#include "dfe/ssl/ZIDeDFeHttpOpenSSL.h"
#include "peers/PortaFechada.h"
#include "peers/SefazFalsa.h"
#include "testutil/PkiTeste.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <functional>
#include <thread>

#include <openssl/ssl.h>

namespace {

// A small well-formed SOAP 1.2 envelope. The tests look at the transport around it and not at its
// content, so an empty element is enough as the message.
const QByteArray Envelope = "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\">"
                            "<e:Body><m><p/></m></e:Body></e:Envelope>";

// An HTTPS address on 127.0.0.1 where connections are refused while `porta` lives.
QString enderecoFechado(const PortaFechada &porta)
{
    return QStringLiteral("https://127.0.0.1:%1/ws").arg(porta.porta());
}

class Transporte : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a body never runs with
        // `sefaz` still null.
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        sefaz = std::make_unique<SefazFalsa>(OpcoesSefazTeste());
        c.Configuracoes().Geral().setSSLLib(libOpenSSL);
        c.Configuracoes().WebServices().setCaBundle(PkiTeste::arquivo(QStringLiteral("ca.pem")));
        c.Configuracoes().Certificados().setArquivoPFX(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
        c.Configuracoes().Certificados().setSenha(PkiTeste::senha());
    }
    // Held by pointer because the authority is created in SetUp, after the check that the test
    // certificates exist.
    std::unique_ptr<SefazFalsa> sefaz;
    ComponenteTeste c;
};

TEST_F(Transporte, AbortarDeOutraThreadInterrompeOPedido)
{
    // The last field makes the authority take the request and stay silent, so the send blocks
    // until something on the client side ends it.
    sefaz->responde("/lento", {200, "x", {}, 0, true});
    // The time-out of 20 s is far above the 5 s bound checked at the end, so a quick return can
    // only come from the abort.
    c.Configuracoes().WebServices().setTimeOut(20000);
    // Loaded before the thread starts, so that opening the PFX does not use up part of the 700 ms
    // the thread waits.
    c.SSL().CarregarCertificado();
    // The thread borrows this pointer. The join below ends the thread while the fixture and its
    // component are still alive.
    TDFeSSLHttpClass *http = c.SSL().SSLHttpClass();
    std::thread abortador([http] {
        // The abort is meant to hit a request in progress, so the thread first gives the send time
        // to reach the silent path.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        http->Abortar();
    });
    QElapsedTimer t;
    t.start();
    try {
        c.SSL().Enviar(Envelope, sefaz->url("/lento"), QStringLiteral("acao"));
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erro Interno: 42"))) << e.Message().toStdString();
    }
    // Reached both after a return and after the caught error. A std::thread destroyed while still
    // joinable would terminate the whole test program.
    abortador.join();
    EXPECT_LT(t.elapsed(), 5000);
    // An abort has to leave a code of its own: neither 0, which would read as no transport error,
    // nor the time-out's code, which would send the caller down the wrong path.
    EXPECT_NE(c.SSL().InternalErrorCode(), 0);
    EXPECT_NE(c.SSL().InternalErrorCode(), ErroInternoTimeOut);
}

TEST_F(Transporte, EnvioPorThreadRespeitaOTempo)
{
    sefaz->responde("/lento", {200, "x", {}, 0, true});
    // A time-out of 1 s against a bound of 4 s leaves room for a slow machine and still shows that
    // the limit was applied to a send running on its own thread.
    c.Configuracoes().WebServices().setTimeOut(1000);
    c.Configuracoes().WebServices().setTimeOutPorThread(true);
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(c.SSL().Enviar(Envelope, sefaz->url("/lento"), QStringLiteral("acao")), EZIDeDFeException);
    EXPECT_LT(t.elapsed(), 4000);
}

TEST_F(Transporte, ProtocoloSemSuporteDaBiblioteca)
{
    c.Configuracoes().WebServices().setSSLType(LT_SSLv2);
    try {
        c.SSL().Enviar("<a/>", sefaz->url("/x"), QStringLiteral("acao"));
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("não suporta LT_SSLv2"))) << e.Message().toStdString();
    }
    // An empty record shows that the unsupported protocol is refused on the client side, before a
    // request is made.
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

TEST_F(Transporte, CabecalhosDeAutorizacaoETipo)
{
    sefaz->responde("/x", {200, "ok", {}, 0, false});
    // The third argument, the action, is empty, and that leaves the SOAPAction header out
    // altogether instead of sending it blank. The last argument becomes the Authorization header
    // exactly as given.
    const QByteArray r = c.SSL().Enviar(
        "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><m><p/></m></e:Body></e:Envelope>",
        sefaz->url("/x"), QString(), QString(), QStringLiteral("Bearer abc"));
    EXPECT_EQ(r, QByteArray("ok"));
    const auto req = sefaz->requisicoes().first();
    EXPECT_TRUE(req.falha.isEmpty()) << req.falha.toStdString();
    EXPECT_EQ(req.cabecalho("Authorization"), QByteArray("Bearer abc"));
    EXPECT_FALSE(req.temCabecalho("SOAPAction"));
    // The answer's headers can still be read from the transport object after the send has
    // returned.
    EXPECT_TRUE(c.SSL().SSLHttpClass()->HeaderResp().size() > 0);
}

// The text of a failed request carries that request's codes: a connection refused after a
// 500 says "Erro HTTP: 0" and the transport's own code, in the back-end's text and in the
// final one alike.
TEST_F(Transporte, TextoDoErroTrazOsCodigosDestaChamada)
{
    sefaz->responde("/x", {500, "<erro/>", {}, 0, false});
    EXPECT_THROW(c.SSL().Enviar(Envelope, sefaz->url("/x"), QStringLiteral("acao")), EZIDeDFeException);
    // The old 500 must really be held here. Without it, the zeros checked after the second send
    // would not show that the codes are reset.
    ASSERT_EQ(c.SSL().HTTPResultCode(), 500);

    const PortaFechada porta;
    const QString fechada = enderecoFechado(porta);
    try {
        c.SSL().Enviar(Envelope, fechada, QStringLiteral("acao"));
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        const QStringList linhas = e.Message().split(QStringLiteral("\r\n"));
        // Stops the test before the indexes below could run past the end. The text has one item
        // per CRLF line: internal code, HTTP code, address, then a description.
        ASSERT_GE(linhas.size(), 4) << e.Message().toStdString();
        EXPECT_EQ(linhas[0], QStringLiteral("Erro Interno: 7")) << e.Message().toStdString(); // could not connect
        EXPECT_EQ(linhas[1], QStringLiteral("Erro HTTP: 0"));
        EXPECT_EQ(linhas[2], QStringLiteral("URL: ") + fechada);
        EXPECT_FALSE(linhas[3].isEmpty());
    }
    // The codes kept on the SSL object must agree with the text: 0 replaces the 500 of the first
    // send, and 7 is the refused connection.
    EXPECT_EQ(c.SSL().HTTPResultCode(), 0);
    EXPECT_EQ(c.SSL().InternalErrorCode(), 7);
}

// Any http:// address given to the transport (a services table, the certificate's download
// address) is refused with a clear message before a connection is made.
TEST_F(Transporte, EnderecoHttpERecusadoSemConectar)
{
    // A plain TCP listener that would accept a connection if one were made, so its silence at the
    // end is evidence that none was.
    QTcpServer ouvinte;
    ASSERT_TRUE(ouvinte.listen(QHostAddress::LocalHost));
    const QString http = QStringLiteral("http://127.0.0.1:%1/ws").arg(ouvinte.serverPort());
    for (const QString &url : {http, QStringLiteral("HTTP://127.0.0.1:%1/ws").arg(ouvinte.serverPort()),
                               QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("127.0.0.1/ws")}) {
        try {
            c.SSL().Enviar(Envelope, url, QStringLiteral("acao"));
            ADD_FAILURE() << url.toStdString();
        } catch (const EZIDeDFeException &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Endereço recusado: só são aceitos endereços HTTPS")))
                << e.Message().toStdString();
        }
    }
    EXPECT_THROW(c.SSL().HTTPGet(http), EZIDeDFeException);

    // A bare SSL object, with no component around it, shows that the download address of the
    // certificate goes through the same refusal when the certificate is loaded.
    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    ssl.setSSLHttpLib(httpOpenSSL);
    ssl.setURLPFX(http);
    try {
        ssl.CarregarCertificado();
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Endereço recusado"))) << e.Message().toStdString();
    }
    // A connection made by an attempt above on this port would still be waiting in the listener's
    // queue, so one check of 100 ms at the end covers them together.
    EXPECT_FALSE(ouvinte.waitForNewConnection(100));
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

// A failed send raises one error type: its text keeps the transport's account (codes and
// address) for the log, and it carries the sentence the operator is shown, by what failed.
// Every peer is real: a closed port, a name under ".invalid", the fake authority answering
// 500, keeping silent, or refusing the TLS version; a request that never leaves.
TEST_F(Transporte, FalhaDeEnvioTrazFraseParaOOperador)
{
    const PortaFechada porta;
    const QString fechada = enderecoFechado(porta);
    sefaz->responde("/erro", {500, "<erro/>", {}, 0, false});
    sefaz->responde("/lento", {200, "x", {}, 0, true});
    // A second authority that speaks only TLS 1.3. The case that pins the client to 1.2 uses it to
    // make the handshake itself fail.
    SefazFalsa so13(OpcoesSefazTeste(TLS1_3_VERSION));

    // One way of failing. `prepara` changes the settings for that case and may be empty. The
    // technical text is compared only by its start, because the rest varies, while the operator's
    // sentence must match whole.
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        QString url;
        QString inicioTecnico; // the technical text starts so
        QString frase;         // the operator's sentence
    };
    // Shared start for the cases where no HTTP answer came. An answer with status 500 and a
    // request that was never sent have sentences of their own.
    const QString sem = QStringLiteral("Sem comunicação com o serviço da SEFAZ: ");
    // The technical start tells the kinds apart: a connection failure has a non-zero internal
    // code, a 500 has internal code 0 with HTTP 500, an unsupported protocol has 0 for both, and a
    // refused address starts with the refusal and no codes.
    const Caso casos[] = {
        {"endereco nao encontrado", {}, QStringLiteral("https://sefaz-inexistente.invalid/ws"),
         QStringLiteral("Erro Interno: 6\r\n"),
         sem + QStringLiteral("o endereço do serviço não foi encontrado. Verifique a conexão com a internet.")},
        {"porta fechada", {}, fechada, QStringLiteral("Erro Interno: 7\r\n"),
         sem + QStringLiteral("o servidor do serviço não aceitou a conexão. Verifique a conexão com a internet e "
                              "tente de novo em alguns minutos.")},
        {"tempo esgotado", [this] { c.Configuracoes().WebServices().setTimeOut(1500); }, sefaz->url("/lento"),
         QStringLiteral("Erro Interno: %1\r\n").arg(ErroInternoTimeOut),
         sem + QStringLiteral("o serviço não respondeu a tempo. Verifique a conexão com a internet e tente de novo "
                              "em alguns minutos.")},
        {"versao de TLS recusada", [this] { c.Configuracoes().WebServices().setSSLType(LT_TLSv1_2); },
         so13.url("/ws"), QStringLiteral("Erro Interno: 35\r\n"),
         sem + QStringLiteral("não foi possível estabelecer a conexão segura. Verifique se o certificado digital da "
                              "empresa está válido e se a data e a hora do computador estão certas.")},
        {"certificado do servidor nao confiavel",
         [this] {
             // Only an outside authority is trusted: the fake authority's server is not its.
             c.Configuracoes().WebServices().setCaBundle(PkiTeste::arquivo(QStringLiteral("fora-ca.pem")));
         },
         sefaz->url("/erro"), QStringLiteral("Erro Interno: 60\r\n"),
         sem + QStringLiteral("o certificado do servidor do serviço não foi reconhecido como confiável. Verifique "
                              "se a data e a hora do computador estão certas.")},
        {"status HTTP de erro", {}, sefaz->url("/erro"), QStringLiteral("Erro Interno: 0\r\nErro HTTP: 500\r\n"),
         QStringLiteral("O serviço da SEFAZ respondeu com erro (HTTP 500) e não processou o pedido. Tente de novo "
                        "em alguns minutos; se persistir, o serviço pode estar fora do ar.")},
        {"protocolo que a biblioteca nao oferece", [this] { c.Configuracoes().WebServices().setSSLType(LT_SSLv2); },
         sefaz->url("/erro"), QStringLiteral("Erro Interno: 0\r\nErro HTTP: 0\r\n"),
         QStringLiteral("O pedido não chegou a ser enviado ao serviço da SEFAZ: a conexão não pôde ser preparada. "
                        "Verifique nas configurações fiscais o certificado digital, o proxy e o endereço do serviço.")},
        {"endereco que nao e HTTPS", {}, QStringLiteral("http://127.0.0.1:1/ws"),
         QStringLiteral("Endereço recusado"),
         QStringLiteral("O pedido não chegou a ser enviado ao serviço da SEFAZ: a conexão não pôde ser preparada. "
                        "Verifique nas configurações fiscais o certificado digital, o proxy e o endereço do serviço.")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Settings outlive a case, so the three that `prepara` may touch are put back first.
        // Otherwise the 1500 ms time-out, the pinned TLS version or the outside CA of one case
        // would decide the result of the next.
        c.Configuracoes().WebServices().setTimeOut(15000);
        c.Configuracoes().WebServices().setSSLType(LT_all);
        c.Configuracoes().WebServices().setCaBundle(PkiTeste::arquivo(QStringLiteral("ca.pem")));
        // Calling an empty std::function throws, so the cases that need no preparation are skipped
        // here.
        if (caso.prepara)
            caso.prepara();
        try {
            c.SSL().Enviar(Envelope, caso.url, QStringLiteral("acao"));
            ADD_FAILURE();
        } catch (const EZIDeDFeExceptionTransmissao &e) {
            EXPECT_TRUE(e.Message().startsWith(caso.inicioTecnico)) << e.Message().toStdString();
            EXPECT_EQ(e.TextoOperador(), caso.frase);
            // The general function for operator texts must choose the sentence carried by the
            // exception, not the technical text.
            EXPECT_EQ(TextoParaOperador(e), caso.frase);
        } catch (const std::exception &e) {
            // Another error type fails this case only, and the loop goes on to the remaining ones.
            ADD_FAILURE() << "outro tipo de erro: " << e.what();
        }
    }
}

// The same failure on a thread of its own keeps its sentence; a thread that runs out of
// time says so.
TEST_F(Transporte, FalhaDeEnvioPorThreadTrazFraseParaOOperador)
{
    const PortaFechada porta;
    const QString fechada = enderecoFechado(porta);
    sefaz->responde("/lento", {200, "x", {}, 0, true});
    c.Configuracoes().WebServices().setTimeOutPorThread(true);
    // With 3 s the refused connection has time to report its own error before the thread's limit
    // can end the wait.
    c.Configuracoes().WebServices().setTimeOut(3000);
    try {
        c.SSL().Enviar(Envelope, fechada, QStringLiteral("acao"));
        ADD_FAILURE();
    } catch (const EZIDeDFeExceptionTransmissao &e) {
        // Searched for inside the text and not at its start, so the test does not fix what may
        // stand before the codes when the send ran on its own thread.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Erro Interno: 7"))) << e.Message().toStdString();
        EXPECT_TRUE(e.TextoOperador().contains(QStringLiteral("não aceitou a conexão"))) << e.TextoOperador().toStdString();
    }
    // Shortened only now, for the silent path, where the limit running out is the failure wanted.
    c.Configuracoes().WebServices().setTimeOut(1000);
    try {
        c.SSL().Enviar(Envelope, sefaz->url("/lento"), QStringLiteral("acao"));
        ADD_FAILURE();
    } catch (const EZIDeDFeExceptionTransmissao &e) {
        EXPECT_TRUE(e.TextoOperador().contains(QStringLiteral("não respondeu a tempo"))) << e.TextoOperador().toStdString();
    }
}

} // namespace
