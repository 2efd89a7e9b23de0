#include "Comum.h"

#include "dfe/ssl/ZIDeDFeHttpOpenSSL.h"
#include "peers/SefazFalsa.h"
#include "testutil/PkiTeste.h"

#include <QElapsedTimer>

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
        sefaz = std::make_unique<SefazFalsa>(SefazFalsa::Opcoes{PkiTeste::arquivo(QStringLiteral("server.pem")),
                                                                PkiTeste::arquivo(QStringLiteral("server.key")),
                                                                PkiTeste::arquivo(QStringLiteral("ca.pem")), 0});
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

} // namespace
