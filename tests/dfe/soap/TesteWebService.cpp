/*
 * Runs whole web service calls through `WSStatusTeste` and checks them from three sides: the
 * fields left on the service object, the events and log of the component, and the requests
 * recorded by the fake authority. The fixture writes a services table that leads to that
 * authority, sets the certificate and scripts a good answer. A test then changes one thing, calls
 * `Executar` and compares the sides. Settings, result codes and recorded requests carry over
 * between calls in one test, so later checks often depend on earlier ones. The last parts leave
 * the status call to cover TLS versions, a token's key, reading the result out of an envelope, and
 * whether a request may have reached its destination.
 */
#include "Comum.h"

#include "dfe/ZIDeDFeException.h"
#include "peers/PortaFechada.h"
#include "peers/SefazFalsa.h"
#include "peers/TlsLocal.h"
#include "testutil/Ambiente.h"
#include "testutil/MotivoDoSistema.h"
#include "testutil/PkiTeste.h"
#include "testutil/TokenTeste.h"

#include <openssl/ssl.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>

namespace {

// Used both to script the authority and to build the address in the services table. The two must
// agree, or the call would ask for a path with no answer set.
const QByteArray Caminho = "/ws/NFeStatusServico4.asmx";
// The accented letters are written as UTF-8 bytes, so the answer does not depend on how the source
// file is read: \xc3\xa7 is "ç" and \xc3\xa3 is "ã". The tests use them to catch a second
// conversion of the text.
const QByteArray RespostaOk = "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                              "<tpAmb>2</tpAmb><cStat>107</cStat><xMotivo>Servi\xc3\xa7o em Opera\xc3\xa7\xc3\xa3o</xMotivo>"
                              "</retConsStatServ>";

// A component configured as the program does for a PFX certificate, whose services table
// sends the status service of SP homologation to the fake authority.
class WebService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        sefaz = std::make_unique<SefazFalsa>(OpcoesSefazTeste());
        const QString xsd = Ambiente::pastaRecursos() + QStringLiteral("/schemas/nfe/consStatServ_v4.00.xsd");
        ASSERT_TRUE(QFile::exists(xsd)) << xsd.toStdString();
        // The authority now validates each body received on this path against the schema. A bad
        // one is recorded with its reason in `falha` and gets HTTP 400, so an empty `falha` in the
        // tests means that the message passed.
        sefaz->exigeSchema(Caminho, xsd);
        // The standing answer for the whole test. The content goes in the third field, where the
        // service finds it as its result; error scenarios put a raw body in the second field
        // instead.
        sefaz->responde(Caminho, {200, {}, RespostaOk, 0, false});
        configurar(c, sefaz->url(Caminho));
    }

    // Can be called again for `c` or for another component. Each call rewrites the same
    // servicos.ini in the fixture's folder, so a test with several components runs one before it
    // configures the next for another address.
    void configurar(ComponenteTeste &comp, const QString &url, const QString &pfx = QStringLiteral("ecnpj.pfx"))
    {
        // The section names document, state and environment, and the key joins the service name
        // and its version. The call has to find exactly this pair, since the address in it is the
        // authority's.
        pasta.escrever(QStringLiteral("servicos.ini"),
                       "[NFe_SP_H]\r\nNFeStatusServico_4.00=" + url.toUtf8() + "\r\n");
        TConfiguracoes &cfg = comp.Configuracoes();
        cfg.Arquivos().setIniServicos(pasta.caminho(QStringLiteral("servicos.ini")));
        cfg.Arquivos().setPathSalvar(pasta.caminho(QStringLiteral("salvos")));
        // Saving starts turned off, so the folder stays empty until a test asks for files and the
        // counts there are exact.
        cfg.Geral().setSalvar(false);
        cfg.Geral().setSSLLib(libOpenSSL);
        cfg.WebServices().setCaBundle(PkiTeste::arquivo(QStringLiteral("ca.pem")));
        cfg.WebServices().setTimeOut(2000);
        cfg.Certificados().setArquivoPFX(PkiTeste::arquivo(pfx));
        cfg.Certificados().setSenha(PkiTeste::senha());
    }

    // The files in the save folder, sorted by name. A folder that does not exist yet gives an
    // empty list, so the tests can count without creating it.
    QStringList salvos() const
    {
        return QDir(pasta.caminho(QStringLiteral("salvos"))).entryList(QDir::Files, QDir::Name);
    }

    // Members are destroyed in reverse order: first the component, then the authority, and the
    // folder last, so neither outlives the files it may still use.
    PastaTeste pasta;
    std::unique_ptr<SefazFalsa> sefaz;
    ComponenteTeste c;
};

TEST_F(WebService, EnvelopeExatoCabecalhosEResposta)
{
    WSStatusTeste ws(&c);
    QByteArray enviado;
    // Starts at a value that is no HTTP status, so a 200 below also shows that the event was
    // fired.
    int codigo = -1;
    c.OnTransmitted = [&](const QByteArray &xml, int http) {
        enviado = xml;
        codigo = http;
    };
    ASSERT_TRUE(ws.Executar());
    const QString esperado = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
        "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
        "<xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>");
    // Compared as a whole string: a change in namespace order, spacing or prefixes fails here even
    // if the XML would mean the same.
    EXPECT_EQ(ws.EnvelopeSoap, esperado);
    EXPECT_EQ(enviado, esperado.toUtf8()); // the envelope sent, not the answer
    EXPECT_EQ(codigo, 200);
    EXPECT_EQ(ws.RetWS, QString::fromUtf8(RespostaOk)); // UTF-8 kept as read, no second conversion
    EXPECT_TRUE(ws.RetWS.contains(QStringLiteral("Serviço em Operação")));

    const auto reqs = sefaz->requisicoes();
    ASSERT_EQ(reqs.size(), 1);
    const auto &r = reqs.first();
    EXPECT_TRUE(r.falha.isEmpty()) << r.falha.toStdString();
    EXPECT_EQ(r.corpo, esperado.toUtf8());
    // The action travels between double quotes, which are part of the header's value.
    EXPECT_EQ(r.cabecalho("SOAPAction"),
              QByteArray("\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF\""));
    EXPECT_EQ(r.cabecalho("Content-Type"), QByteArray("application/soap+xml; charset=utf-8"));
    // This name is read from the certificate that the client presented in the handshake, so it
    // shows that the configured PFX was used for the connection and not merely loaded.
    EXPECT_EQ(r.clienteCN, QStringLiteral("EMPRESA TESTE LTDA:11222333000181"));
    EXPECT_EQ(r.versaoTls, QStringLiteral("TLSv1.2")); // pinned to 1.2
}

// The NF-e services of layout 4.00 take no nfeCabecMsg; older layouts and other
// header elements keep theirs. A declaration in the request never reaches the body.
TEST_F(WebService, CabecalhoPorVersaoESemDeclaracaoNoCorpo)
{
    WSStatusTeste ws(&c);
    ws.Servico = QStringLiteral("urn:servico");
    ws.DadosMsg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<consStatServ versao=\"4.00\"/>");
    // The header goes away only when element and version both match, nfeCabecMsg with 4.00. An
    // empty version does not count as 4.00 and keeps the header, and so does another element at
    // 4.00.
    struct {
        const char *elemento;
        const char *versao;
        bool cabecalho;
    } casos[] = {{"nfeCabecMsg", "4.00", false}, {"nfeCabecMsg", "3.10", true}, {"nfeCabecMsg", "", true},
                 {"cteCabecMsg", "4.00", true}};
    for (const auto &k : casos) {
        ws.ElementoCabecalho = QString::fromLatin1(k.elemento);
        ws.VersaoServico = QString::fromLatin1(k.versao);
        // Builds the envelope without sending it. The same object is reused, so each round also
        // shows that the envelope is made anew and not added to the previous one.
        ws.MontarEnvelopeSoap();
        EXPECT_EQ(ws.EnvelopeSoap.contains(QLatin1String("<soap12:Header>")), k.cabecalho) << k.elemento << k.versao;
        // The one declaration is the envelope's own. If the declaration in `DadosMsg` were kept
        // there would be two, and one in the middle of a document is not well-formed XML.
        EXPECT_EQ(ws.EnvelopeSoap.count(QLatin1String("<?xml")), 1) << k.elemento << k.versao;
        EXPECT_TRUE(ws.EnvelopeSoap.startsWith(QLatin1String("<?xml")));
        // The line break after the removed declaration must go as well: the message starts right
        // after the opening tag.
        EXPECT_TRUE(ws.EnvelopeSoap.contains(
            QLatin1String("<nfeDadosMsg xmlns=\"urn:servico\"><consStatServ versao=\"4.00\"/></nfeDadosMsg>")))
            << ws.EnvelopeSoap.toStdString();
    }
}

TEST_F(WebService, SemCabecalhoQuandoElementoVazio)
{
    WSStatusTeste ws(&c);
    // With no element name there is nothing to put in a header, so the envelope goes out with its
    // body alone and must still pass the authority's check.
    ws.ElementoCabecalho.clear();
    ASSERT_TRUE(ws.Executar());
    EXPECT_FALSE(ws.EnvelopeSoap.contains(QLatin1String("Header")));
    EXPECT_TRUE(sefaz->requisicoes().first().falha.isEmpty());
}

TEST_F(WebService, SoapActionAsteriscoNaoEnviaEVaziaFalhaAntes)
{
    WSStatusTeste ws(&c);
    // An asterisk is the way for a service to say that it wants no SOAPAction header. An empty
    // action is treated as a missing definition and stops the call.
    ws.acao = QStringLiteral("*");
    ASSERT_TRUE(ws.Executar());
    ASSERT_EQ(sefaz->requisicoes().size(), 1);
    EXPECT_FALSE(sefaz->requisicoes().first().temCabecalho("SOAPAction"));

    // Forgets the first request, so the empty record checked at the end speaks only of the second
    // call.
    sefaz->limpa();
    ws.acao.clear();
    try {
        ws.Executar();
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        // The text carries the name of the service class, which tells a maintainer which service
        // lacks its action.
        EXPECT_EQ(e.Message(), QStringLiteral("SoapAction não definido para: WSStatusTeste"));
    }
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

TEST_F(WebService, ArquivosSalvos)
{
    WSStatusTeste ws(&c);
    ws.ArqEnv = QStringLiteral("ped-sta");
    ws.ArqResp = QStringLiteral("sta");
    c.Configuracoes().Geral().setSalvar(true);
    // The two switches are separate. The general one saves the bare messages, and the one of the
    // web services adds the full envelopes; the first half of the test has only the former on.
    c.Configuracoes().WebServices().setSalvar(false);
    ASSERT_TRUE(ws.Executar());
    QStringList s = salvos();
    ASSERT_EQ(s.size(), 2) << s.join(',').toStdString();
    // The list is sorted by name: for equal prefixes "-ped-sta.xml" comes before "-sta.xml",
    // because "p" sorts before "s". That puts the request at 0 and the answer at 1.
    EXPECT_TRUE(s.at(0).endsWith(QLatin1String("-ped-sta.xml")));
    EXPECT_TRUE(s.at(1).endsWith(QLatin1String("-sta.xml")));
    // The ending "-ped-sta.xml" has 12 characters, which leaves a prefix of exactly 14 before it.
    EXPECT_EQ(s.at(0).size(), 14 + 12);
    QFile resp(pasta.caminho(QStringLiteral("salvos/")) + s.at(1));
    ASSERT_TRUE(resp.open(QIODevice::ReadOnly));
    // The answer came without an XML declaration, and the saved file gets one in front; the rest
    // is kept byte for byte.
    EXPECT_EQ(resp.readAll(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + RespostaOk);

    // Removed so that the next count starts from nothing. The second call has to create the folder
    // again by itself.
    QDir(pasta.caminho(QStringLiteral("salvos"))).removeRecursively();
    c.Configuracoes().WebServices().setSalvar(true);
    ASSERT_TRUE(ws.Executar());
    s = salvos();
    // Two bare messages as before, plus the two envelopes ending in "-soap.xml".
    ASSERT_EQ(s.size(), 4) << s.join(',').toStdString();
    EXPECT_EQ(s.filter(QStringLiteral("-soap.xml")).size(), 2);
}

TEST_F(WebService, RespostaSalvaMesmoComErroEmTratarResposta)
{
    WSStatusTeste ws(&c);
    ws.ArqResp = QStringLiteral("sta");
    // Makes the step that interprets the answer raise, after the answer has already arrived.
    ws.falharTratar = true;
    c.Configuracoes().Geral().setSalvar(true);
    c.gravarLog(false);
    bool transmitido = false;
    c.OnTransmitted = [&](const QByteArray &, int) { transmitido = true; };
    EXPECT_THROW(ws.Executar(), EZIDeDFeException);
    // Only the answer is there, because `ArqEnv` was not set in this test. An answer that could
    // not be interpreted is the one a maintainer most needs to read, so it must not be lost with
    // the error.
    EXPECT_EQ(salvos().size(), 1);
    // The event belongs to calls whose answer was treated without error, so it must stay silent
    // here.
    EXPECT_FALSE(transmitido);
    EXPECT_TRUE(c.log.contains(QStringLiteral("ERRO: Rejeição de teste")));
}

// The folder of the files gone while the request is at the authority (a share gone
// offline, a file standing where it goes): the answer that came is applied whole and
// its files not written are kept for the caller, with where and why; nothing raises.
// Before the request leaves, the same folder still stops the call, and nothing is sent.
TEST_F(WebService, RespostaAplicadaInteiraQuandoSeusArquivosNaoSaoGravados)
{
    WSStatusTeste ws(&c);
    ws.ArqEnv = QStringLiteral("ped-sta");
    ws.ArqResp = QStringLiteral("sta");
    c.Configuracoes().Geral().setSalvar(true);
    c.gravarLog(false);
    const QString salvos = pasta.caminho(QStringLiteral("salvos"));
    const QString decisao = pasta.caminho(QStringLiteral("decisao"));
    // A plain file under the name that later serves as a parent folder: creating "decisao/sub" has
    // to fail because "decisao" is not a folder.
    pasta.escrever(QStringLiteral("decisao"), "um arquivo onde iria a pasta");
    // Runs when the request arrives, which is after its file was saved and before the answer
    // returns. That is the only moment at which the folder can vanish between the two files.
    sefaz->gera(Caminho, [&](const SefazFalsa::Requisicao &) {
        // The request's file is in the folder; the folder goes away before the answer.
        EXPECT_TRUE(QDir().rename(salvos, salvos + QStringLiteral(".antes")));
        // The rename freed the name, so a plain file can now take the folder's place. Creating the
        // folder again will then fail because something already exists there.
        pasta.escrever(QStringLiteral("salvos"), "um arquivo onde iria a pasta");
        return SefazFalsa::Cenario{200, {}, RespostaOk, 0, false};
    });
    bool seguiu = false;
    // Runs while the answer is being applied. At this stage a failed write returns false and is
    // noted on the component; it does not raise, so the code after it still runs.
    ws.aoTratar = [&] {
        // A file of the answer itself, written while it is applied.
        EXPECT_FALSE(c.GravarArquivo(QStringLiteral("decidido.xml"), QStringLiteral("<a/>"), decisao + QStringLiteral("/sub")));
        seguiu = true;
    };
    bool ok = false;
    ASSERT_NO_THROW(ok = ws.Executar());
    EXPECT_TRUE(ok) << "the answer (107) is the call's result";
    EXPECT_TRUE(seguiu);
    EXPECT_EQ(QDir(salvos + QStringLiteral(".antes")).entryList(QDir::Files).filter(QStringLiteral("-ped-sta.xml")).size(),
              1);
    // Reads the list without emptying it; the call to `TomarArquivosNaoGravados` below hands over
    // the same two entries and clears it. The order shows the sequence of the writes: the file
    // written during treatment comes first, the saved answer second.
    const QList<TArquivoNaoGravado> falhas = c.ArquivosNaoGravados();
    ASSERT_EQ(falhas.size(), 2);
    EXPECT_EQ(falhas[0].pasta, decisao + QStringLiteral("/sub"));
    EXPECT_EQ(falhas[0].nome, QStringLiteral("decidido.xml"));
    // The two reasons differ by where the plain file stands: in the middle of the path here, which
    // gives not_a_directory, and at the end of it for the second entry, which gives file_exists.
    EXPECT_EQ(falhas[0].motivo, PastaNaoCriada(std::errc::not_a_directory));
    EXPECT_EQ(falhas[1].pasta, salvos);
    EXPECT_TRUE(falhas[1].nome.endsWith(QLatin1String("-sta.xml"))) << falhas[1].nome.toStdString();
    EXPECT_EQ(falhas[1].motivo, PastaNaoCriada(std::errc::file_exists))
        << falhas[1].motivo.toStdString();
    EXPECT_EQ(c.log.filter(QStringLiteral("ERRO: Erro ao salvar.\r\na pasta não pôde ser criada")).size(), 2)
        << c.log.join(QLatin1Char('|')).toStdString();
    // Given once: the next caller starts with none.
    EXPECT_EQ(c.TomarArquivosNaoGravados().size(), 2);
    EXPECT_TRUE(c.ArquivosNaoGravados().isEmpty());

    // Before any answer the folder still stops the call: nothing leaves, nothing kept.
    const qsizetype enviados = sefaz->requisicoes().size();
    try {
        ws.Executar();
        ADD_FAILURE() << "the request's file could not be written";
    } catch (const EZIDeDFeException &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erro ao salvar.\r\nNão foi possível criar a pasta \"")))
            << e.Message().toStdString();
    }
    EXPECT_EQ(sefaz->requisicoes().size(), enviados);
    EXPECT_TRUE(c.ArquivosNaoGravados().isEmpty());
}

TEST_F(WebService, CertificadoExpiradoFalhaAntesDeEnviar)
{
    ComponenteTeste exp;
    // Same address as the fixture's own component; only the certificate differs, so nothing else
    // can explain the failure.
    configurar(exp, sefaz->url(Caminho), QStringLiteral("expirado.pfx"));
    WSStatusTeste ws(&exp);
    try {
        ws.Executar();
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        // The message gives the date on which the certificate ended, and the empty record below
        // shows that the check comes before the send.
        EXPECT_EQ(e.Message(), QStringLiteral("Data de Validade do Certificado já expirou: 01/01/2021"));
    }
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

TEST_F(WebService, Http500FalhaComCodigos)
{
    sefaz->responde(Caminho, {500, "<erro>interno</erro>", {}, 0, false});
    WSStatusTeste ws(&c);
    // Both start at values that the event has to change, to 500 and 0. An error status is an HTTP
    // answer, so the internal code stays 0.
    int http = 0, interno = -1;
    // The last two parameters let the handler ask for a retry or declare the error handled. This
    // one touches neither, so the error goes on to the caller.
    c.OnTransmitError = [&](int h, int i, const QString &, const QByteArray &, const QString &, bool &, bool &) {
        http = h;
        interno = i;
    };
    try {
        ws.Executar();
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Erro HTTP: 500"))) << e.Message().toStdString();
        // The body of the error answer is kept in the text, since it may be the only account of
        // what the service objected to.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("<erro>interno</erro>")));
    }
    EXPECT_EQ(http, 500);
    EXPECT_EQ(interno, 0);
}

// The services table (or its replacement file) may only name HTTPS addresses: an http://
// one is refused before anything is sent or the certificate is opened.
TEST_F(WebService, EnderecoHttpNaTabelaDeServicosERecusado)
{
    QTcpServer ouvinte;
    ASSERT_TRUE(ouvinte.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("http://127.0.0.1:%1/ws").arg(ouvinte.serverPort());
    // Writes the table again with the plain address, and does so before the service object makes
    // its call.
    configurar(c, url);
    WSStatusTeste ws(&c);
    try {
        ws.Executar();
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Endereço recusado: só são aceitos endereços HTTPS")))
            << e.Message().toStdString();
        // The refused address is part of the text, so the wrong entry in the table can be found
        // from the message alone.
        EXPECT_TRUE(e.Message().contains(url)) << e.Message().toStdString();
    }
    EXPECT_FALSE(ouvinte.waitForNewConnection(100));
    EXPECT_FALSE(c.SSL().CertificadoCarregado());
}

// A failure before the request reports no codes, not the previous request's 500.
TEST_F(WebService, CodigosSaoDestaChamadaENaoDaAnterior)
{
    sefaz->responde(Caminho, {500, "<erro>interno</erro>", {}, 0, false});
    WSStatusTeste ws(&c);
    EXPECT_THROW(ws.Executar(), EZIDeDFeException);
    // Makes sure there is an old 500 that could leak into the next call.
    ASSERT_EQ(c.SSL().HTTPResultCode(), 500);

    // Starting at -1 tells an event that reported 0 from an event that never fired.
    int http = -1, interno = -1;
    c.OnTransmitError = [&](int h, int i, const QString &, const QByteArray &, const QString &, bool &, bool &) {
        http = h;
        interno = i;
    };
    // A certificate that no longer opens fails inside the send, before any request.
    c.Configuracoes().Certificados().setVerificarValidade(false);
    // The validity check would read the certificate before the send and meet the wrong password
    // there. With the check off, the failure happens inside the send, so the error event fires and
    // reports zeros.
    c.Configuracoes().Certificados().setSenha(QStringLiteral("senha-errada"));
    EXPECT_THROW(ws.Executar(), EZIDeDFeException);
    EXPECT_EQ(http, 0);
    EXPECT_EQ(interno, 0);
    EXPECT_EQ(c.SSL().HTTPResultCode(), 0);

    // The send thread's codes too are this call's.
    c.Configuracoes().Certificados().setSenha(PkiTeste::senha());
    // A status that neither earlier call left behind, so finding 404 cannot be a leftover of the
    // 500 or of the 0.
    sefaz->responde(Caminho, {404, "<erro>sem servico</erro>", {}, 0, false});
    // The send now runs on a thread of its own, and its codes have to come back to the SSL object
    // that the caller asks.
    c.Configuracoes().WebServices().setTimeOutPorThread(true);
    EXPECT_THROW(ws.Executar(), EZIDeDFeException);
    EXPECT_EQ(http, 404);
    EXPECT_EQ(c.SSL().HTTPResultCode(), 404);
}

TEST_F(WebService, RetentarReenviaOMesmoEnvelope)
{
    // A queued answer is used once, ahead of the standing one. The first request gets this 500 and
    // the second gets the good answer from SetUp.
    sefaz->enfileira(Caminho, {500, "falha", {}, 0, false});
    WSStatusTeste ws(&c);
    int chamadas = 0;
    c.OnTransmitError = [&](int, int, const QString &, const QByteArray &, const QString &, bool &retentar, bool &) {
        ++chamadas;
        // The handler would ask for a retry each time. It runs once because the second attempt
        // succeeds, which ends the loop.
        retentar = true;
    };
    ASSERT_TRUE(ws.Executar());
    EXPECT_EQ(chamadas, 1);
    const auto reqs = sefaz->requisicoes();
    ASSERT_EQ(reqs.size(), 2);
    // The retry sends the same bytes; the envelope is not built anew between attempts.
    EXPECT_EQ(reqs.at(0).corpo, reqs.at(1).corpo);
}

TEST_F(WebService, TratadoSegueParaTratarRespostaVazia)
{
    sefaz->responde(Caminho, {503, "fora", {}, 0, false});
    WSStatusTeste ws(&c);
    c.OnTransmitError = [&](int, int, const QString &, const QByteArray &, const QString &, bool &, bool &tratado) {
        // Marks the error as handled: nothing is raised, and the call goes on to interpret an
        // empty answer. That step runs once and finds nothing, so `Executar` returns false.
        tratado = true;
    };
    EXPECT_FALSE(ws.Executar());
    EXPECT_EQ(ws.tratadas, 1);
    EXPECT_TRUE(ws.RetornoWS.isEmpty());
}

TEST_F(WebService, ServidorQueNuncaRespondeEsgotaOTempo)
{
    sefaz->responde(Caminho, {200, {}, RespostaOk, 0, true});
    // Long enough for the request to reach the silent server on a loaded machine.
    c.Configuracoes().WebServices().setTimeOut(3000);
    WSStatusTeste ws(&c);
    bool pediuRetentar = false;
    c.OnTransmitError = [&](int, int interno, const QString &, const QByteArray &, const QString &, bool &retentar,
                            bool &) {
        // A time-out reaches the event as an internal code, with no need to read the text of the
        // error.
        EXPECT_EQ(interno, 10060);
        pediuRetentar = retentar = true; // ignored for a time-out
    };
    QElapsedTimer t;
    t.start();
    try {
        ws.Executar();
        ADD_FAILURE();
    } catch (const DADUvERiRuzuvarevIvirAru &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Connection Time Out"));
        // The operator is told what happened, in words of their own.
        EXPECT_TRUE(e.TextoOperador().startsWith(QStringLiteral("Sem comunicação com o serviço da SEFAZ: o serviço "
                                                                "não respondeu a tempo.")))
            << e.TextoOperador().toStdString();
    }
    EXPECT_TRUE(pediuRetentar);
    // The lower bound sits a little under the 3 s limit to allow for timer differences, and shows
    // that the call did wait.
    EXPECT_GE(t.elapsed(), 2800);
    EXPECT_LT(t.elapsed(), 9000);
    // One retry would take about 6 s and still fit under the 9 s bound above, so it is this count,
    // and not the time, that shows the request was not repeated.
    EXPECT_EQ(sefaz->requisicoes().size(), 1);
}

TEST_F(WebService, OnTransmitSubstituiOEnvio)
{
    WSStatusTeste ws(&c);
    // The handler takes the place of the network. It receives the full envelope and gives back the
    // answer and the codes, which are then treated as if a server had sent them.
    c.OnTransmit = [](const QByteArray &dados, const QString &, const QString &, const QString &, QByteArray &resposta,
                      int &http, int &) {
        EXPECT_TRUE(dados.contains("consStatServ"));
        resposta = "<x>" + RespostaOk + "</x>";
        http = 200;
    };
    ASSERT_TRUE(ws.Executar());
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    // The handler can also report a failure, through the internal code and with no answer. The
    // call then raises a fixed text, as the handler gave no description.
    c.OnTransmit = [](const QByteArray &, const QString &, const QString &, const QString &, QByteArray &, int &,
                      int &interno) { interno = 5; };
    try {
        ws.Executar();
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Erro ao Transmitir"));
    }
}

TEST_F(WebService, AutoridadeValidaOCorpoPeloSchema)
{
    WSStatusTeste ws(&c);
    // The value 9 for `tpAmb` is outside the schema, while the rest of the message is correct.
    // This shows that the authority really validates, which gives meaning to the empty `falha`
    // expected elsewhere.
    ws.corpo = QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                              "<tpAmb>9</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");
    try {
        ws.Executar();
        ADD_FAILURE();
    } catch (const EZIDeDFeException &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Erro HTTP: 400")));
    }
    // Unlike a refusal in the handshake, this request was received, so it is in the record
    // together with its reason.
    EXPECT_EQ(sefaz->requisicoes().first().falha, QStringLiteral("mensagem inválida pelo schema"));
}

TEST_F(WebService, SemCertificadoDoClienteAutoridadeRecusa)
{
    ComponenteTeste sem;
    configurar(sem, sefaz->url(Caminho));
    // Both lines are needed: the path is cleared so there is no certificate to open, and the flag
    // tells the transport to connect without one. The failure then comes from the authority and
    // not from loading a file.
    sem.Configuracoes().Certificados().setArquivoPFX(QString());
    sem.SSL().setUseCertificateHTTP(false);
    WSStatusTeste ws(&sem);
    EXPECT_THROW(ws.Executar(), EZIDeDFeException);
    EXPECT_TRUE(sefaz->requisicoes().isEmpty()); // refused in the handshake
}

TEST_F(WebService, CertificadoDoServidorSempreVerificado)
{
    // Trusting only another CA: the fake authority's certificate is refused.
    ComponenteTeste outro;
    configurar(outro, sefaz->url(Caminho));
    // Replaces the CA set by `configurar`, so it has to come after it.
    outro.Configuracoes().WebServices().setCaBundle(TlsLocal::compartilhado().outraCa);
    WSStatusTeste ws(&outro);
    EXPECT_THROW(ws.Executar(), EZIDeDFeException);
    // A host name the certificate does not carry is refused too.
    ComponenteTeste nome;
    // The right CA is trusted here, so the host name is what sets this case apart from the one
    // above. The port and path are still the authority's.
    configurar(nome, QStringLiteral("https://127.0.0.2:%1").arg(sefaz->porta()) + QString::fromUtf8(Caminho));
    WSStatusTeste ws2(&nome);
    EXPECT_THROW(ws2.Executar(), EZIDeDFeException);
    // One check at the end covers both components: neither may have got as far as sending a
    // request.
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

// A component whose services table sends the status service to the given authority.
TConfiguracoes &apontarPara(ComponenteTeste &c, PastaTeste &pasta, const SefazFalsa &sefaz, TSSLLib lib)
{
    // The certificate and the TLS version are left to the caller, because one test uses a PFX and
    // the other a token. The reference returned points into `c` and is valid only while `c` lives.
    pasta.escrever(QStringLiteral("s.ini"), "[NFe_SP_H]\r\nNFeStatusServico_4.00=" + sefaz.url(Caminho).toUtf8() + "\r\n");
    TConfiguracoes &cfg = c.Configuracoes();
    cfg.Arquivos().setIniServicos(pasta.caminho(QStringLiteral("s.ini")));
    cfg.Geral().setSalvar(false);
    cfg.Geral().setSSLLib(lib);
    cfg.WebServices().setCaBundle(PkiTeste::arquivo(QStringLiteral("ca.pem")));
    return cfg;
}

TEST(WebServiceTls, ServidorSoTls13RecusaClienteFixadoEm12)
{
    ASSERT_FALSE(PkiTeste::pasta().isEmpty());
    PastaTeste pasta;
    // This authority speaks nothing older than TLS 1.3, while a component with no version set is
    // pinned to 1.2, so the two share no version.
    SefazFalsa sefaz(OpcoesSefazTeste(TLS1_3_VERSION));
    sefaz.responde(Caminho, {200, {}, RespostaOk, 0, false});
    ComponenteTeste c;
    TConfiguracoes &cfg = apontarPara(c, pasta, sefaz, libOpenSSL);
    cfg.Certificados().setArquivoPFX(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
    cfg.Certificados().setSenha(PkiTeste::senha());
    WSStatusTeste ws(&c);
    EXPECT_THROW(ws.Executar(), EZIDeDFeException);
    // The same component and service object are used again, so the new version has to take effect
    // on the next call without a restart of either.
    cfg.WebServices().setSSLType(LT_TLSv1_3);
    ASSERT_TRUE(ws.Executar());
    EXPECT_EQ(sefaz.requisicoes().last().versaoTls, QStringLiteral("TLSv1.3"));
}

// An A3 certificate authenticates the TLS connection with the token's key: the authority,
// which demands a client certificate of its CA, accepts it.
TEST(WebServiceA3, TlsAutenticadoComAChaveDoToken)
{
    // The token's module is a condition for the whole test. Without it the calls below would fail
    // for reasons that have nothing to do with TLS.
    ASSERT_FALSE(TokenTeste::modulo().isEmpty()) << TokenTeste::erro().toStdString();
    PastaTeste pasta;
    SefazFalsa sefaz(OpcoesSefazTeste());
    sefaz.responde(Caminho, {200, {}, RespostaOk, 0, false});
    ComponenteTeste c;
    TConfiguracoes &cfg = apontarPara(c, pasta, sefaz, libWinCrypt);
    // With a token there is no PFX file: the module gives access to it, the serial number picks
    // the certificate, and the password setting carries the PIN.
    cfg.Certificados().setModuloPKCS11(TokenTeste::modulo());
    cfg.Certificados().setNumeroSerie(TokenTeste::numeroSerie());
    cfg.Certificados().setSenha(TokenTeste::pin());
    // The client signs the handshake differently in the two versions, so a key that stays in the
    // token is tried with both. The component is kept, which also covers changing version after
    // the certificate is loaded.
    for (TSSLType t : {LT_TLSv1_2, LT_TLSv1_3}) {
        cfg.WebServices().setSSLType(t);
        WSStatusTeste ws(&c);
        ASSERT_TRUE(ws.Executar());
        // The record grows with each round, so the request of this round is the last one.
        const auto r = sefaz.requisicoes().last();
        EXPECT_TRUE(r.falha.isEmpty()) << r.falha.toStdString();
        EXPECT_EQ(r.clienteCN, QStringLiteral("EMPRESA TESTE LTDA:11222333000181"));
        EXPECT_EQ(r.versaoTls, t == LT_TLSv1_2 ? QStringLiteral("TLSv1.2") : QStringLiteral("TLSv1.3"));
    }
    EXPECT_EQ(c.SSL().DadosCertificado().Tipo(), tpcA3);
}

} // namespace

// The result is an element of the parsed envelope: a text that only looks like one
// (in a comment, in a CDATA section) is not read, whatever its prefix or case.
struct CasoResultado {
    // Also becomes the end of the test's name, where GoogleTest accepts only letters and digits
    // and needs each name to be different.
    const char *nome;
    const char *envelope;
    // The expected content inside the result element, or an empty text when there is no such
    // element.
    const char *esperado;
};

// No set-up of its own: the function under test is static and needs neither a component nor an
// authority.
class ResultadoDoEnvelope : public ::testing::TestWithParam<CasoResultado>
{
};

TEST_P(ResultadoDoEnvelope, SoOElementoDeVerdade)
{
    // The name is given once, without prefix and in one spelling; the match must find
    // `w:FOORESULT` as well.
    EXPECT_EQ(TDFeWebService::ConteudoResultado(QString::fromUtf8(GetParam().envelope), {QStringLiteral("fooResult")}),
              QString::fromUtf8(GetParam().esperado));
}

// The pairs of 100 and 217 show which text was read: 100 stands only in the comment and 217 in the
// real element, so a plain text search would return 100. Blanks around the content are trimmed, as
// " <ret>1</ret> " gives "<ret>1</ret>". Text that is not well-formed XML gives an empty result
// and no error.
INSTANTIATE_TEST_SUITE_P(
    Casos, ResultadoDoEnvelope,
    ::testing::Values(
        CasoResultado{"Simples", "<s:Envelope xmlns:s=\"urn:s\"><s:Body><fooResult xmlns=\"urn:w\"><ret xmlns=\"urn:r\">"
                                 "<cStat>100</cStat></ret></fooResult></s:Body></s:Envelope>",
                      "<ret xmlns=\"urn:r\"><cStat>100</cStat></ret>"},
        CasoResultado{"PrefixoECaixa", "<s:Envelope xmlns:s=\"urn:s\"><s:Body><w:FOORESULT xmlns:w=\"urn:w\"> <ret>1</ret> "
                                       "</w:FOORESULT></s:Body></s:Envelope>",
                      "<ret>1</ret>"},
        CasoResultado{"SoNumComentario", "<s:Envelope xmlns:s=\"urn:s\"><s:Body><!-- <fooResult><ret>100</ret></fooResult> -->"
                                         "<outro/></s:Body></s:Envelope>",
                      ""},
        CasoResultado{"ComentarioAntesDoVerdadeiro",
                      "<s:Envelope xmlns:s=\"urn:s\"><s:Body><!-- <fooResult><ret>100</ret></fooResult> -->"
                      "<fooResult><ret>217</ret></fooResult></s:Body></s:Envelope>",
                      "<ret>217</ret>"},
        CasoResultado{"SoNumCDATA", "<s:Envelope xmlns:s=\"urn:s\"><s:Body><x><![CDATA[<fooResult><ret>100</ret></fooResult>]]>"
                                    "</x></s:Body></s:Envelope>",
                      ""},
        CasoResultado{"NaoEhXml", "fooResult <fooResult><ret>100</ret></fooResult", ""}),
    [](const ::testing::TestParamInfo<CasoResultado> &i) { return std::string(i.param.nome); });

// Whether a call's request may have reached the authority: true once it left on an
// established connection, answered or not; false when it stopped before anything left.
namespace {

// The ways in which a call may end, one for each branch that prepares it in the test.
enum class Chegada { Respondido, Http500, ConexaoDerrubada, TempoEsgotado, CertificadoExpirado, ServidorDeOutraCA,
                     PortaFechada };

// Ties an ending to the answer expected from `PodeTerChegado`. The name is used for the test's
// name and so must be unique.
struct CasoChegada {
    const char *nome;
    Chegada caso;
    bool podeTerChegado;
};

// Takes the parameter through WithParamInterface because `WebService` is already a GoogleTest
// fixture; TestWithParam would bring in a second copy of the same base class.
class PedidoPodeTerChegado : public WebService, public ::testing::WithParamInterface<CasoChegada>
{
};

TEST_P(PedidoPodeTerChegado, SoQuandoSaiuPelaConexao)
{
    // Created for each case though only one uses it, and declared at this level so that the port
    // stays closed until the calls are over.
    const PortaFechada porta;
    switch (GetParam().caso) {
    // Nothing to prepare: the good answer set by the fixture is the case.
    case Chegada::Respondido: break;
    case Chegada::Http500: sefaz->responde(Caminho, {500, "<erro>interno</erro>", {}, 0, false}); break;
    case Chegada::ConexaoDerrubada: {
        SefazFalsa::Cenario derruba;
        // The authority receives the request and then drops the connection without answering, so
        // only the sending side is known to have worked.
        derruba.derrubaConexao = true;
        sefaz->responde(Caminho, derruba);
        break;
    }
    case Chegada::TempoEsgotado:
        // The request arrives and no answer ever comes. The caller cannot tell this from a lost
        // request, which is why the expected value is true.
        sefaz->responde(Caminho, {200, {}, RespostaOk, 0, true});
        c.Configuracoes().WebServices().setTimeOut(1500);
        break;
    case Chegada::CertificadoExpirado: configurar(c, sefaz->url(Caminho), QStringLiteral("expirado.pfx")); break;
    case Chegada::ServidorDeOutraCA:
        // The client refuses the server's certificate in the handshake. A TCP connection existed,
        // but no request went through it, so the expected value is false.
        c.Configuracoes().WebServices().setCaBundle(TlsLocal::compartilhado().outraCa);
        break;
    case Chegada::PortaFechada:
        configurar(c, QStringLiteral("https://127.0.0.1:%1").arg(porta.porta()) + QString::fromUtf8(Caminho));
        break;
    }
    WSStatusTeste ws(&c);
    try {
        // The result is not checked, because some cases succeed and others raise; the test asks
        // only about the request.
        ws.Executar();
    } catch (const EZIDeDFeException &) {
        // Every failure is told as before; whether the request left is asked below.
    }
    EXPECT_EQ(ws.PodeTerChegado(), GetParam().podeTerChegado);
    // The same expected value is compared with the authority's own record, so the client's claim
    // is checked against what really arrived.
    const bool recebido = !sefaz->requisicoes().isEmpty();
    EXPECT_EQ(recebido, GetParam().podeTerChegado);

    // The next call, stopped before anything leaves, does not keep this one's word.
    c.Configuracoes().Certificados().setVerificarValidade(false);
    // A password that does not open the certificate stops the second call before it connects. For
    // the cases that ended in true, the value has to go back to false.
    c.Configuracoes().Certificados().setSenha(QStringLiteral("senha-errada"));
    EXPECT_THROW(ws.Executar(), EZIDeDFeException);
    EXPECT_FALSE(ws.PodeTerChegado());
}

// The middle cases are the delicate ones: a dropped connection and a time-out bring no answer and
// still count as possibly received. The three false cases stop earlier, at the certificate, at the
// handshake and at the connection.
INSTANTIATE_TEST_SUITE_P(
    Casos, PedidoPodeTerChegado,
    ::testing::Values(CasoChegada{"Respondido", Chegada::Respondido, true},
                      CasoChegada{"Http500", Chegada::Http500, true},
                      CasoChegada{"ConexaoDerrubadaSemResposta", Chegada::ConexaoDerrubada, true},
                      CasoChegada{"TempoEsgotadoDepoisDoPedido", Chegada::TempoEsgotado, true},
                      CasoChegada{"CertificadoExpirado", Chegada::CertificadoExpirado, false},
                      CasoChegada{"ServidorDeOutraCA", Chegada::ServidorDeOutraCA, false},
                      CasoChegada{"PortaFechada", Chegada::PortaFechada, false}),
    [](const ::testing::TestParamInfo<CasoChegada> &i) { return std::string(i.param.nome); });

} // namespace
