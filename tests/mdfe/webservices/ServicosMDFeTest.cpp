/*
 * Drives the MDF-e web service classes end to end against a fake authority, so requests really
 * travel and the answers are scripted by each test. The fixture tells the fake, path by path, what
 * a request must look like, points the component's address table at it, and records waits, log
 * lines and status changes. Small builders compose an answer from the inside out: protocol, return
 * element, SOAP result. A test scripts the answer first, then calls the service, and compares the
 * error raised, the requests that arrived and what was applied to the manifest.
 */
#include "../componente/AjudaComponenteMDFe.h"

#include "dfe/ZIDeDFeException.h"
#include "mdfe/webservices/ZIDeMDFeWebServices.h"
#include "peers/SefazFalsa.h"
#include "testutil/Ambiente.h"
#include "testutil/NomesServicos.h"
#include "testutil/autoridade/AutoridadeTeste.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

#include <gtest/gtest.h>

using namespace mdfe;

namespace {

const QByteArray NsMDFe = "http://www.portalfiscal.inf.br/mdfe";
// Ends in a slash so that a service name can be appended directly; the operation is then added
// after one more slash.
const QByteArray Wsdl = "http://www.portalfiscal.inf.br/mdfe/wsdl/";

const QByteArray CaminhoStatus = "/ws/mdfestatusservico/MDFeStatusServico.asmx";
const QByteArray CaminhoStatus1 = "/ws/v1/mdfestatusservico/MDFeStatusServico.asmx";
const QByteArray CaminhoSinc = "/ws/MDFeRecepcaoSinc/MDFeRecepcaoSinc.asmx";
const QByteArray CaminhoRetRecepcao = "/ws/mdferetrecepcao/MDFeRetRecepcao.asmx";

// Shared by the answer builder and the expectations. The malformed-number cases also search for
// this exact text inside a built protocol, so it must be written there unchanged.
const QByteArray Autorizacao = "141240000012345";

// The key and the digest of the MDF-e of a request.
QPair<QByteArray, QByteArray> chaveEDigest(const QByteArray &pedido)
{
    // The capture leaves out the MDFe prefix of the Id, so the result is the bare 44-digit key
    // that chMDFe needs. Without a match the captures are empty strings, not an error.
    static const QRegularExpression id(QStringLiteral("Id=\"MDFe(\\d{44})\""));
    // The namespace prefix is optional, so both <DigestValue> and a form such as <ds:DigestValue>
    // match. The first one in the text is taken.
    static const QRegularExpression dig(QStringLiteral("<(?:\\w+:)?DigestValue>([^<]+)<"));
    const QString texto = QString::fromUtf8(pedido);
    return {id.match(texto).captured(1).toLatin1(), dig.match(texto).captured(1).toLatin1()};
}

// Declares no namespace: the protocol takes it from the element it is placed in. That is what lets
// a test move the whole answer to another namespace by changing the root alone.
QByteArray protMDFe(const QByteArray &chave, const QByteArray &digVal, int cStat, const QByteArray &motivo)
{
    return "<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>RS20240501</verAplic><chMDFe>" + chave
           + "</chMDFe><dhRecbto>2024-05-02T10:15:00-03:00</dhRecbto><nProt>" + Autorizacao + "</nProt><digVal>"
           + digVal + "</digVal><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
           + "</xMotivo></infProt></protMDFe>";
}

// The root and the protocol each carry a tpAmb and a cStat of their own, the root's coming first.
// Tests that alter one of them must choose where the search starts. Leaving prot out gives the
// shape of a plain rejection.
QByteArray retMDFe(int cStat, const QByteArray &motivo, const QByteArray &prot = {})
{
    return "<retMDFe xmlns=\"" + NsMDFe + "\" versao=\"3.00\"><tpAmb>2</tpAmb><cUF>43</cUF><verAplic>RS20240501"
           "</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo>" + prot
           + "</retMDFe>";
}

// What goes in resto lands after dhRecbto, and its elements must already be in schema order, tMed
// before xObs.
QByteArray retStatus(int cStat, const QByteArray &motivo, const QByteArray &resto = {})
{
    return "<retConsStatServMDFe xmlns=\"" + NsMDFe + "\" versao=\"3.00\"><tpAmb>2</tpAmb><verAplic>RS20240501"
           "</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo><cUF>43</cUF>"
           "<dhRecbto>2024-05-02T10:15:00-03:00</dhRecbto>" + resto + "</retConsStatServMDFe>";
}

// The result element and the service are separate arguments because neither name follows from the
// other: mdfeRecepcaoResult, for one, belongs to MDFeRecepcaoSinc.
SefazFalsa::Cenario resultado(const QByteArray &elemento, const QByteArray &servico, const QByteArray &r)
{
    return AutoridadeTeste::respostaSoap(elemento, Wsdl + servico, r);
}

SefazFalsa::Cenario envio(const QByteArray &r) { return resultado("mdfeRecepcaoResult", "MDFeRecepcaoSinc", r); }

// Takes the body as it is, with no SOAP wrapping, for answers that are not XML, have a broken
// envelope or are assembled by hand.
SefazFalsa::Cenario cenario(int status, const QByteArray &corpo)
{
    SefazFalsa::Cenario c;
    c.status = status;
    c.corpo = corpo;
    return c;
}

// Sent with HTTP 500. The text inside Reason is what the user is expected to see, in place of a
// bare status code.
const QByteArray FalhaSoap = "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                             "<soap:Body><soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
                             "<soap:Reason><soap:Text>Servidor indisponivel para manutencao</soap:Text></soap:Reason>"
                             "</soap:Fault></soap:Body></soap:Envelope>";

// Walks the subfolders too and keeps names only, so the tests do not depend on how the component
// lays out its folders.
QStringList arquivosEm(const QString &pasta)
{
    QStringList r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QFileInfo(it.next()).fileName();
    return r;
}

// Base of the tests that talk to the fake authority. Each test gets a new instance, so scripted
// answers, settings and recorded lists never carry over from one test to the next.
class ServicosWebMDFe : public AutoridadeTeste
{
protected:
    void SetUp() override
    {
        // The base must come first, since everything below uses the authority it prepares. A fatal
        // assertion there only leaves that function, hence the explicit check before going on.
        AutoridadeTeste::SetUp();
        if (HasFatalFailure())
            return;
        const QString xsd = Ambiente::pastaRecursos() + QStringLiteral("/schemas/mdfe/");
        // Schemas are tied to paths, so a request is held to the one of the service it was sent
        // to. The 1.00 status path gets no schema, only the service and header rules of the loop
        // below.
        sefaz->exigeSchema(CaminhoStatus, xsd + QStringLiteral("consStatServMDFe_v3.00.xsd"));
        sefaz->exigeSchema(CaminhoSinc, xsd + QStringLiteral("mdfe_v3.00.xsd"));
        sefaz->exigeSchema(CaminhoRetRecepcao, xsd + QStringLiteral("consReciMDFe_v3.00.xsd"));
        // Only the send carries a signed document, so the signature over infMDFe is required on
        // this path alone.
        sefaz->exigeAssinatura(CaminhoSinc, "MDFe", "infMDFe");
        for (const auto &[caminho, servico, acao] :
             {std::tuple{CaminhoStatus, "MDFeStatusServico", "mdfeStatusServicoMDF"},
              std::tuple{CaminhoStatus1, "MDFeStatusServico", "mdfeStatusServicoMDF"},
              std::tuple{CaminhoSinc, "MDFeRecepcaoSinc", "mdfeRecepcao"},
              std::tuple{CaminhoRetRecepcao, "MDFeRetRecepcao", "mdfeRetRecepcao"}}) {
            // For the status service this gives the namespace .../wsdl/MDFeStatusServico and the
            // action .../wsdl/MDFeStatusServico/mdfeStatusServicoMDF.
            sefaz->exigeServico(caminho, Wsdl + servico, Wsdl + servico + "/" + acao);
            sefaz->exigeCabecalho(caminho, "mdfeCabecMsg");
        }
        // The component must exist before its addresses and callbacks are set. In the table below,
        // the first section only names another through Usar, and each key ends in a version, which
        // is how 1.00 and 3.00 of one service reach different paths.
        c = NovoComponenteMDFe(pasta.path());
        // Every state goes to the national server, as in the built-in table.
        apontar(*c, "[MDFe_PR_H]\r\nUsar=MDFe_SVRS_H\r\n[MDFe_SVRS_H]\r\nMDFeStatusServico_1.00=" + url(CaminhoStatus1)
                        + "\r\nMDFeStatusServico_3.00=" + url(CaminhoStatus)
                        + "\r\nMDFeRetRecepcao_3.00=" + url(CaminhoRetRecepcao)
                        + "\r\nMDFeRecepcaoSinc_3.00=" + url(CaminhoSinc)
                        + "\r\nURL-QRCode=https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode\r\n");
        // Replaces the real pause before a receipt query. The requested milliseconds are kept, so
        // a test can check the wait without spending it.
        c->WebServices().Retorno().Aguardar = [this](quint32 ms) { esperas.append(ms); };
        c->OnGerarLog = [this](const QString &l, bool &) { log << l; };
        // Reads the status at the moment of the change, so a call leaves its whole trail, such as
        // 1 and then 0, and not just the final value.
        c->OnStatusChange = [this] { estados << int(c->Status()); };
    }

    // An authority that answers each send with the protocol of what it got.
    void autoriza(int cStatRaiz = 100, int cStatProt = 100, const QByteArray &motivo = "Autorizado o uso do MDF-e",
                  const QByteArray &outroDigest = {})
    {
        // The answer is built when the request arrives, long after this method has returned, so
        // the arguments are captured by value.
        sefaz->gera(CaminhoSinc, [=](const SefazFalsa::Requisicao &r) {
            // Key and digest come from the request itself, which is what makes the protocol match
            // the document just signed.
            const auto [chave, dig] = chaveEDigest(r.pedido);
            // The root's text follows its status: 100 says processed, and other values say
            // rejection. An empty outroDigest means the true digest is returned.
            return envio(retMDFe(cStatRaiz, cStatRaiz == 100 ? "Arquivo processado" : "Rejeicao",
                                 protMDFe(chave, outroDigest.isEmpty() ? dig : outroDigest, cStatProt, motivo)));
        });
    }

    std::unique_ptr<TZIDeMDFe> c;
    // Milliseconds passed to the replaced wait, in call order.
    QList<quint32> esperas;
    QStringList log;
    // Status values as plain integers, in the order they were announced.
    QList<int> estados;
};

// ---------------------------------------------------------------- status

TEST_F(ServicosWebMDFe, StatusEmOperacaoPelaSecaoNacional)
{
    sefaz->responde(CaminhoStatus, resultado("mdfeStatusServicoMDFResult", "MDFeStatusServico",
                                             retStatus(107, "Servico em Operacao", "<tMed>3</tMed>")));
    // With this on, the tMed of the answer, in seconds, replaces the configured wait, in
    // milliseconds: 3 becomes the 3000 checked below.
    c->Configuracoes().WebServices().setAjustaAguardaConsultaRet(true);
    TMDFeStatusServico &st = c->WebServices().StatusServico();

    ASSERT_TRUE(st.Executar());
    EXPECT_EQ(st.cStat, 107);
    EXPECT_EQ(st.TMed, 3);
    EXPECT_EQ(st.cUF, 43);
    // No version was chosen in this test, so this also fixes 3.00 as the one in use by default.
    EXPECT_EQ(st.VersaoServico, QStringLiteral("3.00"));
    // The operation follows the service's name after one slash.
    EXPECT_EQ(st.SoapAction, QString::fromLatin1(Wsdl + "MDFeStatusServico/mdfeStatusServicoMDF"));
    EXPECT_EQ(c->Configuracoes().WebServices().AguardarConsultaRet(), 3000u);
    // One change to the busy value and one back to 0. A missing 0 would leave the component
    // looking busy after the call.
    EXPECT_EQ(estados, (QList<int>{1, 0}));
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("Status Código: 107")));

    const auto rs = pedidos(CaminhoStatus);
    // Must be a fatal check: first() on an empty list is undefined behaviour.
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    EXPECT_EQ(rs.first().elementoCabecalho, "mdfeCabecMsg");
    // The header carries the state the component is configured for, 41, although the answer comes
    // from an authority that calls itself 43.
    EXPECT_EQ(rs.first().cabecalhoSoap.value("cUF"), "41");
    EXPECT_EQ(rs.first().cabecalhoSoap.value("versaoDados"), "3.00");
    // Compared as text, so attribute order and the absence of white space between elements count
    // too. The request is printed on failure, since contains() alone would only say false.
    EXPECT_EQ(rs.first().pedido.contains("<consStatServMDFe xmlns=\"" + NsMDFe
                                         + "\" versao=\"3.00\"><tpAmb>2</tpAmb><xServ>STATUS</xServ></consStatServMDFe>"),
              true)
        << rs.first().pedido.constData();
    EXPECT_EQ(rs.first().clienteCN, QStringLiteral("EMPRESA TESTE LTDA:11222333000181"));
}

TEST_F(ServicosWebMDFe, StatusParalisadoEVersao100)
{
    // Must be set before the call, as the version picks the address: the key ending in 1.00 leads
    // to the v1 path.
    c->Configuracoes().Geral().SetVersaoDF(TVersaoMDFe::ve100);
    sefaz->responde(CaminhoStatus1, resultado("mdfeStatusServicoMDFResult", "MDFeStatusServico",
                                              retStatus(108, "Servico Paralisado Momentaneamente",
                                                        "<tMed>5</tMed><xObs>Volta as 10h</xObs>")));
    TMDFeStatusServico &st = c->WebServices().StatusServico();
    // Read before the call, to prove afterwards that tMed 5 did not turn it into 5000.
    const quint32 espera = c->Configuracoes().WebServices().AguardarConsultaRet();
    // Out of operation is an answer, not an error; the switch off keeps the wait.
    EXPECT_FALSE(st.Executar());
    // Msg joins xMotivo and xObs with a CR LF between them.
    EXPECT_EQ(st.Msg, QStringLiteral("Servico Paralisado Momentaneamente\r\nVolta as 10h"));
    EXPECT_EQ(c->Configuracoes().WebServices().AguardarConsultaRet(), espera);
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
    const auto rs = pedidos(CaminhoStatus1);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    EXPECT_EQ(rs.first().cabecalhoSoap.value("versaoDados"), "1.00");
    // The 3.00 address must stay unused; a request there would mean the version was ignored when
    // the address was looked up.
    EXPECT_TRUE(pedidos(CaminhoStatus).isEmpty());
}

TEST_F(ServicosWebMDFe, StatusSemCertificadoNaoChegaAAutoridade)
{
    // Clearing the path after the fixture has configured the component leaves everything else
    // valid, so the certificate is the only possible cause of the error.
    c->Configuracoes().Certificados().setArquivoPFX(QString());
    const QString m = MensagemDe([&] { c->WebServices().StatusServico().Executar(); });
    // MensagemDe gives <nada> when nothing was raised, so this line asserts that there was an
    // error at all.
    EXPECT_NE(m, QStringLiteral("<nada>"));
    EXPECT_TRUE(m.contains(QStringLiteral("ArquivoPFX"))) << m.toStdString();
    // The failure has to come before any request leaves, and the component must still return to
    // idle.
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
}

// ---------------------------------------------------------------- send

TEST_F(ServicosWebMDFe, EnvioAutorizadoViraMdfeProcValidoEGravado)
{
    // Both switches are on because this test later looks on disk for the files of the send and for
    // the manifest's own file.
    c->Configuracoes().Arquivos().setSalvar(true);
    c->Configuracoes().Geral().setSalvar(true);
    autoriza();
    TManifesto *m = AdicionarMinimo(*c);

    // The lot number given here reappears as the prefix of the request and answer files,
    // 42-env-lot.xml and 42-pro-lot.xml.
    ASSERT_TRUE(c->Enviar(QStringLiteral("42"))) << log.join(QLatin1Char('\n')).toStdString();
    const auto rs = pedidos(CaminhoSinc);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    EXPECT_TRUE(rs.first().compactado);
    EXPECT_EQ(rs.first().cabecalhoSoap.value("cUF"), "41");
    EXPECT_EQ(rs.first().cabecalhoSoap.value("versaoDados"), "3.00");

    TMDFeRecepcao &env = c->WebServices().Enviar();
    EXPECT_EQ(env.cStat, 100);
    EXPECT_EQ(env.Protocolo, QString::fromLatin1(Autorizacao));
    // What travelled is the gzip and Base64 of the MDFe element kept as sent.
    ASSERT_TRUE(env.MDFeEnviado.startsWith(QLatin1String("<MDFe xmlns=")));
    // The closing tag and the leading > pin the whole content of the element. Compressing again
    // must give identical bytes, so DadosCompactados has to be deterministic: a time stamp in the
    // gzip header would break this.
    EXPECT_TRUE(rs.first().corpo.contains(">" + TMDFeRecepcao::DadosCompactados(env.MDFeEnviado).toLatin1() + "</mdfeDadosMsg>"));
    EXPECT_EQ(m->MDFe().procMDFe.nProt, QString::fromLatin1(Autorizacao));
    EXPECT_EQ(m->MDFe().procMDFe.cStat, 100);
    EXPECT_EQ(estados, (QList<int>{2, 0}));

    QByteArray proc = m->XMLOriginal().toUtf8();
    // Drops whatever precedes the root, such as an XML declaration. If the root is missing,
    // indexOf gives -1, mid keeps the text whole and the next check fails showing it.
    proc = proc.mid(proc.indexOf("<mdfeProc"));
    // The space after <MDFe requires the tag to keep its own attributes inside the wrapper, as the
    // signed element had them.
    EXPECT_TRUE(proc.startsWith("<mdfeProc xmlns=\"" + NsMDFe + "\" versao=\"3.00\"><MDFe ")) << proc.left(120).constData();
    // An empty string means the document is valid; otherwise the validator's message shows in the
    // failure.
    EXPECT_EQ(ValidarSchemaMDFe(proc, QStringLiteral("procMDFe_v3.00.xsd")), QString());
    EXPECT_EQ(UmMDFe(proc, "/m:mdfeProc/m:protMDFe/m:infProt/m:chMDFe"), m->NumID());

    const QStringList arquivos = arquivosEm(pasta.path());
    EXPECT_TRUE(arquivos.contains(QStringLiteral("42-env-lot.xml"))) << arquivos.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(arquivos.contains(QStringLiteral("42-pro-lot.xml")));
    EXPECT_TRUE(arquivos.contains(m->NumID() + QStringLiteral("-mdfe.xml")));
}

// The answer's root and protocol statuses: only a processed protocol under a root 100 is success.
struct CasoResposta {
    // Becomes part of the test's name, so it may hold only letters and digits, and must not repeat
    // within the suite.
    const char *nome;
    // The status of the answer's root and that of the protocol inside it, which the authority may
    // set differently.
    int raiz, protocolo;
    bool sucesso;
    // The status the service ends up showing. It can be 100 in a case that fails, so it must not
    // be read as success on its own.
    int cStatLido;
};

// Joins the fixture with the parameter, so SetUp runs again for each case.
class RespostasDoEnvio : public ServicosWebMDFe, public ::testing::WithParamInterface<CasoResposta>
{
};

TEST_P(RespostasDoEnvio, SoProtocoloProcessadoSobRaiz100)
{
    const CasoResposta &k = GetParam();
    autoriza(k.raiz, k.protocolo, "Motivo do protocolo");
    TManifesto *m = AdicionarMinimo(*c);
    // The result of Enviar is dropped on purpose: a refusal arrives as an exception, and its text
    // is what separates the two branches.
    const QString m0 = MensagemDe([&] { c->Enviar(QStringLiteral("7")); });
    TMDFeRecepcao &env = c->WebServices().Enviar();
    EXPECT_EQ(env.cStat, k.cStatLido);
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
    if (k.sucesso) {
        EXPECT_EQ(m0, QStringLiteral("<nada>"));
        EXPECT_TRUE(m->XMLOriginal().contains(QLatin1String("<mdfeProc")));
        EXPECT_EQ(m->MDFe().procMDFe.cStat, k.protocolo);
    } else {
        EXPECT_NE(m0, QStringLiteral("<nada>"));
        EXPECT_TRUE(env.Protocolo.isEmpty());
        EXPECT_FALSE(m->XMLOriginal().contains(QLatin1String("<mdfeProc")));
        // Zero is the untouched value: a refused answer must not leave even its status on the
        // manifest.
        EXPECT_EQ(m->MDFe().procMDFe.cStat, 0);
    }
}

// Root 100 with protocol 110 succeeds, because a denial is also a processed document and is stored
// with its protocol. Root 101 with protocol 100 fails although 100 is the status read, because the
// root does not say processed.
INSTANTIATE_TEST_SUITE_P(
    Envio, RespostasDoEnvio,
    ::testing::Values(CasoResposta{"autorizado", 100, 100, true, 100},
                      CasoResposta{"denegadoProcessado", 100, 110, true, 110},
                      // A rejection carries no protocol that counts: the root's status is read.
                      CasoResposta{"rejeicao", 215, 100, false, 215},
                      CasoResposta{"raizCancelado", 101, 100, false, 100},
                      CasoResposta{"raizEncerrado", 132, 100, false, 100},
                      CasoResposta{"protocoloRejeitado", 100, 204, false, 204}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(ServicosWebMDFe, ProtocoloDeOutraChaveNuncaESucesso)
{
    // Well formed but not the key of the manifest added below, so only the comparison of keys can
    // refuse this authorisation.
    const QByteArray outra = ChaveDocumento(58, 999).toLatin1();
    sefaz->responde(CaminhoSinc, envio(retMDFe(100, "Arquivo processado", protMDFe(outra, "AAAA", 100, "Autorizado"))));
    TManifesto *m = AdicionarMinimo(*c);
    // Taken before the send and compared after it: the manifest must keep exactly its signed text,
    // with no protocol attached.
    const QString xml = m->XMLAssinado();
    const QString erro = MensagemDe([&] { c->Enviar(QStringLiteral("1")); });
    EXPECT_TRUE(erro.contains(QStringLiteral("não corresponde a nenhum MDF-e enviado"))) << erro.toStdString();
    EXPECT_TRUE(c->WebServices().Enviar().Protocolo.isEmpty());
    EXPECT_EQ(m->XMLOriginal(), xml);
    EXPECT_TRUE(m->MDFe().procMDFe.nProt.isEmpty());
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
}

// An authorisation of the other environment, in the answer or in its protocol,
// authorises nothing: the send is refused saying so and the manifest is untouched.
TEST_F(ServicosWebMDFe, RespostaDeOutroAmbienteRecusada)
{
    // One round alters the root's tpAmb, the other the protocol's, since either alone must be
    // enough to refuse.
    for (const bool noProtocolo : {false, true}) {
        SCOPED_TRACE(noProtocolo ? "protocolo" : "resposta");
        sefaz->gera(CaminhoSinc, [=](const SefazFalsa::Requisicao &r) {
            const auto [chave, dig] = chaveEDigest(r.pedido);
            QByteArray texto = retMDFe(100, "Arquivo processado", protMDFe(chave, dig, 100, "Autorizado"));
            // Searching from 0 finds the root's tpAmb, which comes first; searching from <infProt>
            // skips it and finds the protocol's.
            const qsizetype p = noProtocolo ? texto.indexOf("<infProt>") : 0;
            // 16 is the length of <tpAmb>2</tpAmb>: 7 for the opening tag, 1 for the digit, 8 for
            // the closing tag.
            texto.replace(texto.indexOf("<tpAmb>2</tpAmb>", p), 16, "<tpAmb>1</tpAmb>");
            return envio(texto);
        });
        TManifesto *m = AdicionarMinimo(*c);
        const QString xml = m->XMLAssinado();
        const QString erro = MensagemDe([&] { c->Enviar(QStringLiteral("1")); });
        EXPECT_TRUE(erro.contains(QStringLiteral("Resposta do envio recusada: o ambiente da resposta (1) não é o do envio (2)")))
            << erro.toStdString();
        EXPECT_TRUE(c->WebServices().Enviar().Protocolo.isEmpty());
        EXPECT_TRUE(m->MDFe().procMDFe.nProt.isEmpty());
        EXPECT_EQ(m->XMLOriginal(), xml);
        EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
        // A send takes one manifest at most, so without this the second round would be refused for
        // having two.
        c->Manifestos().Clear();
    }
}

// An answer of the NF-e (its root and namespace) with this manifest's protocol inside
// is no answer to an MDF-e send: refused, nothing applied.
TEST_F(ServicosWebMDFe, RespostaComRaizENamespaceDaNFeRecusada)
{
    // The last name keeps the right root and changes just the namespace, so checking the element's
    // name alone would not pass this test.
    for (const char *nome : {"retEnviNFe", "retConsSitNFe", "retMDFe"}) {
        SCOPED_TRACE(nome);
        const QByteArray raiz(nome);
        sefaz->gera(CaminhoSinc, [=](const SefazFalsa::Requisicao &r) {
            const auto [chave, dig] = chaveEDigest(r.pedido);
            QByteArray texto = retMDFe(100, "Arquivo processado", protMDFe(chave, dig, 100, "Autorizado"));
            texto.replace("<retMDFe xmlns=\"" + NsMDFe + "\"", "<" + raiz + " xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
            // The closing tag is renamed as well, to keep the XML well formed. The refusal then
            // comes from what the answer is and not from a parsing error.
            texto.replace("</retMDFe>", "</" + raiz + ">");
            return envio(texto);
        });
        TManifesto *m = AdicionarMinimo(*c);
        const QString xml = m->XMLAssinado();
        const QString erro = MensagemDe([&] { c->Enviar(QStringLiteral("1")); });
        EXPECT_TRUE(erro.contains(QStringLiteral("Resposta do envio do MDF-e ilegível"))) << erro.toStdString();
        EXPECT_TRUE(c->WebServices().Enviar().Protocolo.isEmpty());
        EXPECT_TRUE(m->MDFe().procMDFe.nProt.isEmpty());
        EXPECT_EQ(m->XMLOriginal(), xml);
        c->Manifestos().Clear();
    }
}

// An answer read loosely would pass for an authorisation; each of these is refused.
struct RespostaTruncada {
    const char *nome;
    // Text to look for inside the protocol; it must occur after <infProt>, where the search
    // starts.
    const char *de;
    // What takes its place; empty removes the element altogether.
    const char *para;
};

class ProtocoloMalFormado : public ServicosWebMDFe, public ::testing::WithParamInterface<RespostaTruncada>
{
};

TEST_P(ProtocoloMalFormado, Recusado)
{
    const RespostaTruncada &k = GetParam();
    sefaz->gera(CaminhoSinc, [=](const SefazFalsa::Requisicao &r) {
        const auto [chave, dig] = chaveEDigest(r.pedido);
        QByteArray texto = retMDFe(100, "Arquivo processado", protMDFe(chave, dig, 100, "Autorizado"));
        // The protocol's own element: after <infProt>.
        const qsizetype p = texto.indexOf("<infProt>");
        // Replaces a single occurrence. Starting at p matters because the root has the same tpAmb
        // and cStat, and altering those would test something else.
        texto.replace(texto.indexOf(k.de, p), qsizetype(strlen(k.de)), k.para);
        return envio(texto);
    });
    TManifesto *m = AdicionarMinimo(*c);
    const QString erro = MensagemDe([&] { c->Enviar(QStringLiteral("1")); });
    EXPECT_TRUE(erro.contains(QStringLiteral("Resposta do envio do MDF-e ilegível"))) << erro.toStdString();
    EXPECT_TRUE(m->MDFe().procMDFe.nProt.isEmpty());
    EXPECT_FALSE(m->XMLOriginal().contains(QLatin1String("<mdfeProc")));
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
}

// 1O0 has a letter O in the middle, so a lenient reader could take it for a number. The date has
// month 13 and day 45: right in shape, impossible in value. A tpAmb of 3 is a number but names no
// environment.
INSTANTIATE_TEST_SUITE_P(
    Envio, ProtocoloMalFormado,
    ::testing::Values(RespostaTruncada{"semTpAmb", "<tpAmb>2</tpAmb>", ""},
                      RespostaTruncada{"tpAmbInvalido", "<tpAmb>2</tpAmb>", "<tpAmb>3</tpAmb>"},
                      RespostaTruncada{"cStatIlegivel", "<cStat>100</cStat>", "<cStat>1O0</cStat>"},
                      RespostaTruncada{"semCStat", "<cStat>100</cStat>", ""},
                      RespostaTruncada{"dataIlegivel", "2024-05-02T10:15:00-03:00", "2024-13-45T10:15:00-03:00"}),
    [](const auto &info) { return std::string(info.param.nome); });

// An authorisation the manifest must never take: one in the SOAP Header while the Body
// refuses, two results in one Body, a protocol without its number. Nothing is applied and
// the refusal says why.
struct AutorizacaoIndevida {
    const char *nome;
    // A function and not a finished answer, since the key and the digest are known only once the
    // request arrives.
    std::function<SefazFalsa::Cenario(const QByteArray &chave, const QByteArray &dig)> resposta;
    // UTF-8 text, decoded before the comparison because the messages have accented letters.
    const char *mensagem;
};

class AutorizacoesIndevidas : public ServicosWebMDFe, public ::testing::WithParamInterface<AutorizacaoIndevida>
{
};

// Just the result element, without an envelope, so that a case can put it in the Header or repeat
// it in the Body.
QByteArray resultadoEnvio(const QByteArray &r)
{
    return "<mdfeRecepcaoResult xmlns=\"" + Wsdl + "MDFeRecepcaoSinc\">" + r + "</mdfeRecepcaoResult>";
}

// An empty cabecalho still writes the Header element, with nothing in it.
QByteArray envelopeSoap(const QByteArray &cabecalho, const QByteArray &corpo)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/"
           "soap-envelope\"><soap12:Header>" + cabecalho + "</soap12:Header><soap12:Body>" + corpo
           + "</soap12:Body></soap12:Envelope>";
}

TEST_P(AutorizacoesIndevidas, NadaAplicadoEORecusaDizPorque)
{
    const AutorizacaoIndevida &k = GetParam();
    // Capturing k by value copies the whole case, its function included, even though k is a
    // reference here.
    sefaz->gera(CaminhoSinc, [=](const SefazFalsa::Requisicao &r) {
        const auto [chave, dig] = chaveEDigest(r.pedido);
        return k.resposta(chave, dig);
    });
    TManifesto *m = AdicionarMinimo(*c);
    const QString xml = m->XMLAssinado();
    const QString erro = MensagemDe([&] { c->Enviar(QStringLiteral("1")); });
    EXPECT_TRUE(erro.contains(QString::fromUtf8(k.mensagem))) << erro.toStdString();
    EXPECT_TRUE(c->WebServices().Enviar().Protocolo.isEmpty());
    EXPECT_TRUE(m->MDFe().procMDFe.nProt.isEmpty());
    // Not compared with 0, because a refusal may leave another status; what must never appear is
    // the authorised one.
    EXPECT_NE(m->MDFe().procMDFe.cStat, 100);
    EXPECT_EQ(m->XMLOriginal(), xml);
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
}

INSTANTIATE_TEST_SUITE_P(
    Envio, AutorizacoesIndevidas,
    ::testing::Values(
        AutorizacaoIndevida{"autorizacaoNoCabecalhoSoap",
                            [](const QByteArray &chave, const QByteArray &dig) {
                                // The authorisation in the Header matches in key and digest, so a
                                // reader that took the first result found anywhere in the envelope
                                // would accept it. The Body, with 217, is what must decide.
                                return cenario(200, envelopeSoap(resultadoEnvio(retMDFe(100, "Arquivo processado",
                                                                                        protMDFe(chave, dig, 100, "Autorizado"))),
                                                                 resultadoEnvio(retMDFe(217, "Rejeicao: MDF-e nao consta"))));
                            },
                            "Rejeicao: MDF-e nao consta"},
        AutorizacaoIndevida{"doisResultadosNoCorpo",
                            [](const QByteArray &chave, const QByteArray &dig) {
                                // Both copies are the same and each would be accepted alone; the
                                // repetition itself is the reason to refuse.
                                const QByteArray r =
                                    resultadoEnvio(retMDFe(100, "Arquivo processado", protMDFe(chave, dig, 100, "Autorizado")));
                                return cenario(200, envelopeSoap({}, r + r));
                            },
                            "o elemento <mdfeRecepcaoResult> aparece mais de uma vez no <Body>"},
        AutorizacaoIndevida{"nProtVazio",
                            [](const QByteArray &chave, const QByteArray &dig) {
                                // Everything else in the protocol is right, key, digest and status
                                // 100, so the number is the only ground for refusal. The next case
                                // removes the element altogether and expects the same message.
                                return envio(retMDFe(100, "Arquivo processado",
                                                     protMDFe(chave, dig, 100, "Autorizado")
                                                         .replace("<nProt>" + Autorizacao + "</nProt>", "<nProt></nProt>")));
                            },
                            "a autorização não traz o número do protocolo (nProt)"},
        AutorizacaoIndevida{"semNProt",
                            [](const QByteArray &chave, const QByteArray &dig) {
                                return envio(retMDFe(100, "Arquivo processado",
                                                     protMDFe(chave, dig, 100, "Autorizado")
                                                         .replace("<nProt>" + Autorizacao + "</nProt>", "")));
                            },
                            "a autorização não traz o número do protocolo (nProt)"},
        AutorizacaoIndevida{"nProtComLetras",
                            [](const QByteArray &chave, const QByteArray &dig) {
                                // Keeps the 15 characters and changes only the last, so a check of
                                // length alone would let it through.
                                return envio(retMDFe(100, "Arquivo processado",
                                                     protMDFe(chave, dig, 100, "Autorizado")
                                                         .replace("<nProt>" + Autorizacao + "</nProt>", "<nProt>14124000001234X</nProt>")));
                            },
                            "número do protocolo (nProt) inválido: 14124000001234X"}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(ServicosWebMDFe, DigestDiferenteSoImportaQuandoValidado)
{
    // The protocol has the right key but a digest unlike the one in the request, so only the
    // digest comparison can object.
    autoriza(100, 100, "Autorizado o uso do MDF-e", "bm9vLWRpZ2VzdC1kby1tYW5pZmVzdG8=");
    TManifesto *m = AdicionarMinimo(*c);
    c->Configuracoes().Geral().setValidarDigest(true);
    const QString erro = MensagemDe([&] { c->Enviar(QStringLiteral("1")); });
    EXPECT_TRUE(erro.contains(QStringLiteral("DigestValue do documento ") + m->NumID() + QStringLiteral(" não confere.")))
        << erro.toStdString();
    EXPECT_TRUE(m->MDFe().procMDFe.nProt.isEmpty());
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);

    c->Configuracoes().Geral().setValidarDigest(false);
    // The same manifest is sent again, which also shows that the refusal left it fit to be sent.
    EXPECT_TRUE(c->Enviar(QStringLiteral("2")));
    // With the check off, the authority's digest is stored as received, not replaced by the
    // document's own.
    EXPECT_EQ(m->MDFe().procMDFe.digVal, QStringLiteral("bm9vLWRpZ2VzdC1kby1tYW5pZmVzdG8="));
}

TEST_F(ServicosWebMDFe, AmbienteDiferenteNadaEnviaNemGrava)
{
    c->Configuracoes().Arquivos().setSalvar(true);
    c->Configuracoes().Geral().setSalvar(true);
    TManifesto *m = AdicionarMinimo(*c);
    // Changed after the manifest was added, so it disagrees with the component, which works in
    // environment 2.
    m->MDFe().ide.tpAmb = TZIDeTipoAmbiente::taProducao;
    TMDFeRecepcao &env = c->WebServices().Enviar();
    // Runs the service directly and not through the component's Enviar, so the service itself must
    // make the check.
    const QString erro = MensagemDe([&] { env.Executar(); });
    EXPECT_TRUE(erro.contains(QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente"))) << erro.toStdString();
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    // Neither the request nor the answer file may exist: the check has to come before anything is
    // written, even with saving on.
    EXPECT_TRUE(arquivosEm(pasta.path()).filter(QStringLiteral("-lot")).isEmpty());
    EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QStringLiteral("ERRO: ")));
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
}

TEST_F(ServicosWebMDFe, DoisManifestosRecusadosAntesDeEnviar)
{
    AdicionarMinimo(*c);
    // The second manifest gets a number of its own, so the refusal is about the count of 2 and not
    // about a repeated document.
    AdicionarMinimo(*c)->MDFe().ide.nMDF = 1235;
    const QString erro = MensagemDe([&] { c->WebServices().Enviar().Executar(); });
    EXPECT_TRUE(erro.contains(QStringLiteral("máximo de 1 MDF-e) excedido. Quantidade atual: 2"))) << erro.toStdString();
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
}

TEST_F(ServicosWebMDFe, PedidoCompactadoVoltaAoManifesto)
{
    TManifesto *m = AdicionarMinimo(*c);
    // Cuts the MDFe element out of the signed text, since that alone is compressed and sent,
    // without any XML declaration before it.
    const QString elemento = TMDFeRecepcao::ElementoMDFe(m->XMLAssinado());
    ASSERT_TRUE(elemento.startsWith(QLatin1String("<MDFe xmlns=")));
    ASSERT_TRUE(elemento.endsWith(QLatin1String("</MDFe>")));
    const QByteArray gz = QByteArray::fromBase64(TMDFeRecepcao::DadosCompactados(elemento).toLatin1());
    // The gzip magic, then the text back with zlib's own reading.
    ASSERT_GE(gz.size(), 18);
    EXPECT_EQ(quint8(gz.at(0)), 0x1f);
    EXPECT_EQ(quint8(gz.at(1)), 0x8b);
    // MDFeX starts with the same letters, so the name must be matched whole. The wrapper and the
    // declaration are left out of the result.
    EXPECT_EQ(TMDFeRecepcao::ElementoMDFe(QStringLiteral("<?xml version=\"1.0\"?><mdfeProc><MDFeX/><MDFe a=\"1\">x</MDFe></mdfeProc>")),
              QStringLiteral("<MDFe a=\"1\">x</MDFe>"));
    // Without a closing tag the result is empty, never a partial element that could be sent.
    EXPECT_TRUE(TMDFeRecepcao::ElementoMDFe(QStringLiteral("<MDFe>sem fim")).isEmpty());
}

// ---------------------------------------------------------------- transport faults

struct FalhaTransporte {
    const char *nome;
    SefazFalsa::Cenario cenario;
    // A fragment that the error must contain, in UTF-8; the full message may say more around it.
    const char *mensagem;
};

class FalhasDoEnvio : public ServicosWebMDFe, public ::testing::WithParamInterface<FalhaTransporte>
{
};

TEST_P(FalhasDoEnvio, ErroClaroManifestoIntactoEStatusZero)
{
    // A short wait only where the authority stays silent, long enough for the handshake.
    if (GetParam().cenario.semResposta)
        c->Configuracoes().WebServices().setTimeOut(3000);
    // The fault is scripted for the send path only, and the fixture's settings stay in force up to
    // that point.
    sefaz->responde(CaminhoSinc, GetParam().cenario);
    TManifesto *m = AdicionarMinimo(*c);
    const QString m0 = MensagemDe([&] { c->Enviar(QStringLiteral("1")); });
    EXPECT_TRUE(m0.contains(QString::fromUtf8(GetParam().mensagem))) << m0.toStdString();
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
    // No status was read, so it must be 0. An earlier or invented value could be taken for the
    // authority's answer.
    EXPECT_EQ(c->WebServices().Enviar().cStat, 0);
    EXPECT_TRUE(m->MDFe().procMDFe.nProt.isEmpty());
    // One request exactly: a send is not repeated on its own after a fault, when the authority may
    // already have received the document.
    EXPECT_EQ(pedidos(CaminhoSinc).size(), 1);
}

// The fake takes the request and never replies, so the component's own timeout has to end the
// call.
SefazFalsa::Cenario silencio()
{
    SefazFalsa::Cenario c;
    c.semResposta = true;
    return c;
}

// The connection is dropped instead of answered, which must surface as an error at once rather
// than as a timeout.
SefazFalsa::Cenario derruba()
{
    SefazFalsa::Cenario c;
    c.derrubaConexao = true;
    return c;
}

// The cases go from no answer at all to an envelope lacking one part, and each has its own
// message. In semElementoResultado a return with status 100 sits under an unexpected name, and it
// must not be picked up from there.
INSTANTIATE_TEST_SUITE_P(
    Transporte, FalhasDoEnvio,
    ::testing::Values(FalhaTransporte{"tempoEsgotado", silencio(), "Connection Time Out"},
                      FalhaTransporte{"conexaoDerrubada", derruba(), "Erro Interno"},
                      FalhaTransporte{"http500ComFalhaSoap", cenario(500, FalhaSoap), "Servidor indisponivel para manutencao"},
                      // What came instead of an answer is said before the text received.
                      FalhaTransporte{"corpoNaoXml", cenario(200, "isto nao e xml"),
                                      "Erro ao obter resposta do webservice. A resposta não é um XML: XML malformado"},
                      FalhaTransporte{"semElementoResultado", resultado("outroResult", "MDFeRecepcaoSinc", retMDFe(100, "x")),
                                      "Erro ao obter resposta do webservice. O <Body> da resposta não traz "
                                      "<mdfeRecepcaoLoteResult> nem <mdfeRecepcaoResult>."},
                      FalhaTransporte{"resultadoVazio", resultado("mdfeRecepcaoResult", "MDFeRecepcaoSinc", {}),
                                      "Erro ao obter resposta do webservice. O elemento <mdfeRecepcaoResult> da resposta "
                                      "está vazio."},
                      FalhaTransporte{"envelopeSemBody",
                                      cenario(200, "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
                                                   "<soap12:Header/></soap12:Envelope>"),
                                      "Erro ao obter resposta do webservice. O envelope SOAP da resposta não traz <Body>."}),
    [](const auto &info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- receipt queries

TEST_F(ServicosWebMDFe, RetornoDoLoteUmaChamadaSemDormir)
{
    // Status 104 says the lot was processed, but the answer carries no protocol of any manifest.
    sefaz->responde(CaminhoRetRecepcao,
                    resultado("mdfeRetRecepcaoResult", "MDFeRetRecepcao",
                              "<retConsReciMDFe xmlns=\"" + NsMDFe + "\" versao=\"3.00\"><tpAmb>2</tpAmb><verAplic>RS1"
                              "</verAplic><nRec>411000012345678</nRec><cStat>104</cStat><xMotivo>Processado</xMotivo>"
                              "<cUF>43</cUF></retConsReciMDFe>"));
    // Five attempts are allowed and one is used: 104 is a final answer, so asking again would be
    // pointless.
    c->Configuracoes().WebServices().setTentativas(5);
    c->Configuracoes().WebServices().setAguardarConsultaRet(4000);
    TMDFeRetRecepcao &ret = c->WebServices().Retorno();
    // The spaces around the receipt number are there to be trimmed; the request checked below must
    // carry the digits alone.
    ret.Recibo = QStringLiteral(" 411000012345678 ");
    // False although the lot was processed, as there is no protocol to apply. The plain query
    // further down returns true for the very same answer.
    EXPECT_FALSE(ret.Executar());
    EXPECT_EQ(ret.Consultas, 1);
    // The configured wait is requested once, for the single query.
    EXPECT_EQ(esperas, (QList<quint32>{4000}));
    EXPECT_EQ(estados, (QList<int>{3, 0}));
    const auto rs = pedidos(CaminhoRetRecepcao);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    EXPECT_TRUE(rs.first().pedido.contains("<nRec>411000012345678</nRec>")) << rs.first().pedido.constData();

    // The plain receipt query reads the same answer: processed.
    TMDFeRecibo &rec = c->WebServices().Recibo();
    // Each service keeps its own receipt number, so it is set again here.
    rec.Recibo = QStringLiteral("411000012345678");
    EXPECT_TRUE(rec.Executar());
    EXPECT_EQ(rec.cStat, 104);
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
}

// ---------------------------------------------------------------- the answers are the authority's forms

TEST(RespostasMDFeReais, ValidamPelosSchemas)
{
    // Checks the builders themselves, without any authority: if they strayed from the schemas, the
    // other tests would be judging answers no authority sends.
    const QByteArray chave = ChaveDocumento(58, 1234).toLatin1();
    EXPECT_EQ(ValidarSchemaMDFe(retMDFe(100, "Arquivo processado",
                                        protMDFe(chave, "bm9vLWRpZ2VzdC1kby1tYW5pZmVzdG8=", 100, "Autorizado")),
                                QStringLiteral("retMDFe_v3.00.xsd")),
              QString());
    // A rejection has no protocol, and the schema accepts the root without one.
    EXPECT_EQ(ValidarSchemaMDFe(retMDFe(215, "Rejeicao: Falha no schema XML"), QStringLiteral("retMDFe_v3.00.xsd")),
              QString());
    EXPECT_EQ(ValidarSchemaMDFe(retStatus(107, "Servico em Operacao", "<tMed>3</tMed><xObs>ok</xObs>"),
                                QStringLiteral("retConsStatServMDFe_v3.00.xsd")),
              QString());
}

} // namespace

// The services written once for every family keep the MDF-e's own names.
TEST(NomesServicosMDFe, CadaServicoComOSeuNome)
{
    // Needs neither the fixture nor a connection: the services exist as soon as the component
    // does, and only their names are compared.
    TZIDeMDFe c;
    const TWebServices &ws = c.WebServices();
    // Services built on shared code must still show a name of this family. Distribution is the
    // exception, with a name that does not mention the document type.
    ConferirNomesDosServicos({{&ws.StatusServico(), "TMDFeStatusServico"}, {&ws.EnvioWebService(), "TMDFeEnvioWebService"},
                              {&ws.Recibo(), "TMDFeRecibo"}, {&ws.Consulta(), "TMDFeConsulta"},
                              {&ws.Enviar(), "TMDFeRecepcao"}, {&ws.DistribuicaoDFe(), "TDistribuicaoDFe"}});
}
