#include "Comum.h"

#include "dfe/ssl/ZIDeDFeHttpOpenSSL.h"
#include "peers/SefazFalsa.h"
#include "testutil/PkiTeste.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <thread>

namespace {

const QByteArray Envelope = "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\">"
                            "<e:Body><m><p/></m></e:Body></e:Envelope>";

class Transporte : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        sefaz = std::make_unique<SefazFalsa>(OpcoesSefazTeste());
        c.Configuracoes().Geral().setSSLLib(libOpenSSL);
        c.Configuracoes().WebServices().setCaBundle(PkiTeste::arquivo(QStringLiteral("ca.pem")));
        c.Configuracoes().Certificados().setArquivoPFX(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
        c.Configuracoes().Certificados().setSenha(PkiTeste::senha());
    }
    std::unique_ptr<SefazFalsa> sefaz;
    ComponenteTeste c;
};

TEST_F(Transporte, AbortarDeOutraThreadInterrompeOPedido)
{
    sefaz->responde("/lento", {200, "x", {}, 0, true});
    c.Configuracoes().WebServices().setTimeOut(20000);
    c.SSL().CarregarCertificado();
    TDFeSSLHttpClass *http = c.SSL().SSLHttpClass();
    std::thread abortador([http] {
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
    abortador.join();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_NE(c.SSL().InternalErrorCode(), 0);
    EXPECT_NE(c.SSL().InternalErrorCode(), ErroInternoTimeOut);
}

TEST_F(Transporte, EnvioPorThreadRespeitaOTempo)
{
    sefaz->responde("/lento", {200, "x", {}, 0, true});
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
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

TEST_F(Transporte, CabecalhosDeAutorizacaoETipo)
{
    sefaz->responde("/x", {200, "ok", {}, 0, false});
    const QByteArray r = c.SSL().Enviar(
        "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><m><p/></m></e:Body></e:Envelope>",
        sefaz->url("/x"), QString(), QString(), QStringLiteral("Bearer abc"));
    EXPECT_EQ(r, QByteArray("ok"));
    const auto req = sefaz->requisicoes().first();
    EXPECT_TRUE(req.falha.isEmpty()) << req.falha.toStdString();
    EXPECT_EQ(req.cabecalho("Authorization"), QByteArray("Bearer abc"));
    EXPECT_FALSE(req.temCabecalho("SOAPAction"));
    EXPECT_TRUE(c.SSL().SSLHttpClass()->HeaderResp().size() > 0);
}

// The text of a failed request carries that request's codes: a connection refused after a
// 500 says "Erro HTTP: 0" and the transport's own code, in the back-end's text and in the
// final one alike.
TEST_F(Transporte, TextoDoErroTrazOsCodigosDestaChamada)
{
    sefaz->responde("/x", {500, "<erro/>", {}, 0, false});
    EXPECT_THROW(c.SSL().Enviar(Envelope, sefaz->url("/x"), QStringLiteral("acao")), EZIDeDFeException);
    ASSERT_EQ(c.SSL().HTTPResultCode(), 500);

    QTcpServer ouvinte;
    ASSERT_TRUE(ouvinte.listen(QHostAddress::LocalHost));
    const quint16 porta = ouvinte.serverPort();
    ouvinte.close();
    const QString fechada = QStringLiteral("https://127.0.0.1:%1/ws").arg(porta);
    try {
        c.SSL().Enviar(Envelope, fechada, QStringLiteral("acao"));
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        const QStringList linhas = e.Message().split(QStringLiteral("\r\n"));
        ASSERT_GE(linhas.size(), 4) << e.Message().toStdString();
        EXPECT_EQ(linhas[0], QStringLiteral("Erro Interno: 7")) << e.Message().toStdString(); // could not connect
        EXPECT_EQ(linhas[1], QStringLiteral("Erro HTTP: 0"));
        EXPECT_EQ(linhas[2], QStringLiteral("URL: ") + fechada);
        EXPECT_FALSE(linhas[3].isEmpty());
    }
    EXPECT_EQ(c.SSL().HTTPResultCode(), 0);
    EXPECT_EQ(c.SSL().InternalErrorCode(), 7);
}

// Any http:// address given to the transport (a services table, the certificate's download
// address) is refused with a clear message before a connection is made.
TEST_F(Transporte, EnderecoHttpERecusadoSemConectar)
{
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
    EXPECT_FALSE(ouvinte.waitForNewConnection(100));
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

} // namespace
