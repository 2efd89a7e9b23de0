/*
 * Drives the CT-e component through whole web service calls against a local test authority and
 * checks both what was sent and what the component made of the answer. The fixture ties each path
 * of that authority to the schema, signature and SOAP service it expects, then builds a component
 * whose service table points at those paths. A test queues or generates answers, runs a status,
 * send, receipt or query service, and reads back the recorded requests, the waits, the log and the
 * status changes. Answers to sends are mostly computed from the request, because a protocol must
 * repeat the key and digest just signed. Parameterised suites run one flow over many failures,
 * models or keys. Two plain tests at the end need no authority: the size limit of a message and
 * the services' names.
 */
#include "../componente/AjudaComponenteCTe.h"

#include "cte/webservices/ZIDeCTeWebServices.h"
#include "cte/webservices/ZIDeCTeServicosPerifericos.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "peers/SefazFalsa.h"
#include "testutil/Ambiente.h"
#include "testutil/NomesServicos.h"
#include "testutil/PkiTeste.h"
#include "testutil/autoridade/AutoridadeTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cte;

namespace {

const QByteArray NsCTe = "http://www.portalfiscal.inf.br/cte";
// Ends in a slash, so a service name is appended directly; the same string serves as namespace of
// the result element and as the start of the SOAP action.
const QByteArray Wsdl = "http://www.portalfiscal.inf.br/cte/wsdl/";

// Layouts 3.00 and 4.00 have separate paths here, so a request made in the wrong layout shows up
// as one missing from the expected path.
const QByteArray CaminhoStatus = "/ws/CTeStatusServicoV4";
const QByteArray CaminhoStatus3 = "/ws/CteStatusServico";
const QByteArray CaminhoSinc = "/ws/CTeRecepcaoSincV4";
const QByteArray CaminhoOS = "/ws/CTeRecepcaoOSV4";
const QByteArray CaminhoOS3 = "/ws/CteRecepcaoOS";
const QByteArray CaminhoGTVe = "/ws/CTeRecepcaoGTVeV4";
const QByteArray CaminhoSimp = "/ws/CTeRecepcaoSimpV4";
const QByteArray CaminhoLote = "/ws/CteRecepcao";
const QByteArray CaminhoRetRecepcao = "/ws/CteRetRecepcao";
// Absent from the service table that criar() writes; the generic send is given this address by
// hand.
const QByteArray CaminhoGenerico = "/ws/Generico";
const QByteArray CaminhoStatusSVCRS = "/ws/svcrs/CTeStatusServicoV4";

QString schema(const char *nome) { return Ambiente::pastaRecursos() + QStringLiteral("/schemas/cte/") + QLatin1String(nome); }

// The key and digest of the first signed document of a request.
QPair<QByteArray, QByteArray> chaveEDigest(const QByteArray &pedido)
{
    // Captures the 44 digits without the "CTe" prefix, which is the form the protocol's chCTe
    // takes. A request without such an Id gives an empty key rather than an error.
    static const QRegularExpression id(QStringLiteral("Id=\"CTe(\\d{44})\""));
    // The optional prefix lets the digest be found whether the signature is written as DigestValue
    // or as ds:DigestValue.
    static const QRegularExpression dig(QStringLiteral("<(?:\\w+:)?DigestValue>([^<]+)<"));
    const QString texto = QString::fromUtf8(pedido);
    return {id.match(texto).captured(1).toLatin1(), dig.match(texto).captured(1).toLatin1()};
}

// Another valid key: a digit of `chave` changed, its check digit computed again.
QByteArray outraChave(QByteArray chave)
{
    // Index 30 falls inside the nine digits of the document number, which take positions 25 to 33.
    // A 9 becomes 8 and anything else becomes 9, so the result always differs from the key given.
    chave[30] = chave[30] == '9' ? '8' : '9';
    int digito = 0;
    // The check digit covers the first 43 digits only, so the old one is cut off before the call
    // and the new one is appended below.
    ZIDeDFeUtil::CalcularDigitoChave(digito, QString::fromLatin1(chave.left(43)));
    return chave.left(43) + QByteArray::number(digito);
}

// Keys and digests of a batch in the order its documents were sent, which lets a test answer each
// one separately.
QList<QPair<QByteArray, QByteArray>> documentosDoLote(const QByteArray &pedido)
{
    QList<QPair<QByteArray, QByteArray>> r;
    qsizetype de = 0;
    // The space after the name matters: it matches an opening tag with attributes and leaves out
    // longer names such as CTeOS.
    while ((de = pedido.indexOf("<CTe ", de)) >= 0) {
        const qsizetype ate = pedido.indexOf("</CTe>", de);
        // chaveEDigest reads only the first match of its text, so each document is cut out before
        // it is read.
        r.append(chaveEDigest(pedido.mid(de, ate - de)));
        // Continues from the closing tag, which does not match the search text, so the same
        // document is not found twice.
        de = ate;
    }
    return r;
}

// Texts are inserted as they stand: a reason containing an ampersand or angle bracket must arrive
// already escaped, as the callers do with "&amp;".
QByteArray protocolo(const QByteArray &chave, const QByteArray &digVal, int cStat, const QByteArray &motivo)
{
    // Declares no namespace of its own and takes the default one of the answer it is placed in. A
    // protocol number is written for 100, 150 and 110 only, so a refusal such as 302 or 539
    // carries none.
    return "<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>PR-v4.0.1</verAplic><chCTe>" + chave
           + "</chCTe><dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto>"
           + (cStat == 100 || cStat == 150 || cStat == 110 ? QByteArray("<nProt>141260000000123</nProt>") : QByteArray())
           + "<digVal>" + digVal + "</digVal><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
           + "</xMotivo></infProt></protCTe>";
}

// A one-document answer (retCTe, retCTeOS, retGTVe, retCTeSimp).
QByteArray retUnico(const QByteArray &raiz, int cStat, const QByteArray &motivo, const QByteArray &prot = {})
{
    // This cStat is the status of the answer as a whole; the document's own status sits in prot.
    // In the head tpAmb is followed directly by cUF, unlike in a protocol, and the
    // RespostaDeProducao case relies on that to change just the head.
    return "<" + raiz + " xmlns=\"" + NsCTe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>41</cUF><verAplic>PR-v4.0.1"
           "</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo>" + prot
           + "</" + raiz + ">";
}

// The receipt number is the one the batch answer of Lote300 hands out. Several protocols may be
// passed joined together, one for each document.
QByteArray retConsReci(int cStat, const QByteArray &motivo, const QByteArray &protocolos = {})
{
    return "<retConsReciCTe xmlns=\"" + NsCTe + "\" versao=\"3.00\"><tpAmb>2</tpAmb><verAplic>PR-v3.0.1</verAplic>"
           "<nRec>411000012345678</nRec><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo
           + "</xMotivo><cUF>41</cUF>" + protocolos + "</retConsReciCTe>";
}

// The root's name is a parameter because the service has answered under two spellings. resto goes
// last, after dhRecbto, and is where tests put tMed and xObs.
QByteArray retStatus(const QByteArray &raiz, int cStat, const QByteArray &motivo, const QByteArray &resto = {})
{
    return "<" + raiz + " xmlns=\"" + NsCTe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>PR-v4.0.1</verAplic>"
           "<cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo><cUF>41</cUF>"
           "<dhRecbto>2026-12-12T10:15:00-03:00</dhRecbto>" + resto + "</" + raiz + ">";
}

// Wraps r in the SOAP result of a service, whose namespace is the WSDL base plus the service's
// name.
SefazFalsa::Cenario resultado(const QByteArray &elemento, const QByteArray &servico, const QByteArray &r)
{
    return AutoridadeTeste::respostaSoap(elemento, Wsdl + servico, r);
}

// A SOAP 1.2 envelope written whole: `cabecalho` inside its Header, `corpo` inside its Body.
QByteArray envelopeSoap(const QByteArray &cabecalho, const QByteArray &corpo)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/"
           "soap-envelope\"><soap12:Header>" + cabecalho + "</soap12:Header><soap12:Body>" + corpo
           + "</soap12:Body></soap12:Envelope>";
}

// The result element `elemento` of the service `servico` holding `r`.
QByteArray elementoResultado(const QByteArray &elemento, const QByteArray &servico, const QByteArray &r)
{
    return "<" + elemento + " xmlns=\"" + Wsdl + servico + "\">" + r + "</" + elemento + ">";
}

QString mensagemDe(const std::function<void()> &f) { return Mensagem(f); }

// Base of the tests that talk to the authority. SetUp leaves a CT-e component in layout 4.00; a
// test that needs another model or layout calls criar() again.
class ServicosWebCTe : public AutoridadeTeste
{
protected:
    void SetUp() override
    {
        AutoridadeTeste::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be looked for
        // here before sefaz is used.
        if (HasFatalFailure())
            return;
        // Schemas are demanded on the 4.00 paths only; the 3.00 paths are checked for signature
        // and service where they have one below.
        sefaz->exigeSchema(CaminhoStatus, schema("consStatServCTe_v4.00.xsd"));
        sefaz->exigeSchema(CaminhoSinc, schema("cte_v4.00.xsd"));
        sefaz->exigeSchema(CaminhoOS, schema("cteOS_v4.00.xsd"));
        sefaz->exigeSchema(CaminhoGTVe, schema("GTVe_v4.00.xsd"));
        sefaz->exigeSchema(CaminhoSimp, schema("cteSimp_v4.00.xsd"));
        // The signed element is infCte in every model; just the root around it changes.
        sefaz->exigeAssinatura(CaminhoSinc, "CTe", "infCte");
        sefaz->exigeAssinatura(CaminhoOS, "CTeOS", "infCte");
        sefaz->exigeAssinatura(CaminhoOS3, "CTeOS", "infCte");
        sefaz->exigeAssinatura(CaminhoGTVe, "GTVe", "infCte");
        sefaz->exigeAssinatura(CaminhoSimp, "CTeSimp", "infCte");
        sefaz->exigeAssinatura(CaminhoLote, "CTe", "infCte");
        // The arguments after the path are the service's namespace and the full SOAP action, which
        // is that namespace, a slash and the operation.
        sefaz->exigeServico(CaminhoStatus, Wsdl + "CTeStatusServicoV4", Wsdl + "CTeStatusServicoV4/cteStatusServicoCT");
        sefaz->exigeServico(CaminhoStatus3, Wsdl + "CteStatusServico", Wsdl + "CteStatusServico/cteStatusServicoCT");
        sefaz->exigeServico(CaminhoSinc, Wsdl + "CTeRecepcaoSincV4", Wsdl + "CTeRecepcaoSincV4/cteRecepcao");
        sefaz->exigeServico(CaminhoOS, Wsdl + "CTeRecepcaoOSV4", Wsdl + "CTeRecepcaoOSV4/cteRecepcaoOS");
        // The operation is cteOSRecepcao in layout 3.00 but cteRecepcaoOS in 4.00, so one action
        // cannot be derived from the other by changing the service's name.
        sefaz->exigeServico(CaminhoOS3, Wsdl + "CteRecepcaoOS", Wsdl + "CteRecepcaoOS/cteOSRecepcao");
        sefaz->exigeServico(CaminhoGTVe, Wsdl + "CTeRecepcaoGTVeV4", Wsdl + "CTeRecepcaoGTVeV4/cteRecepcaoGTVe");
        sefaz->exigeServico(CaminhoSimp, Wsdl + "CTeRecepcaoSimpV4", Wsdl + "CTeRecepcaoSimpV4/cteRecepcaoSimp");
        sefaz->exigeServico(CaminhoLote, Wsdl + "CteRecepcao", Wsdl + "CteRecepcao/cteRecepcaoLote");
        sefaz->exigeServico(CaminhoRetRecepcao, Wsdl + "CteRetRecepcao", Wsdl + "CteRetRecepcao/cteRetRecepcao");
        criar(TModeloCTe::moCTe);
    }

    // Builds a component from scratch and points it at the test authority.
    void criar(TModeloCTe modelo, TVersaoCTe versao = TVersaoCTe::ve400)
    {
        // Replaces the previous component with its settings and documents, so references to its
        // services or documents must be taken after this call, and settings made again.
        c = NovoComponenteCTe(modelo, pasta.path());
        // The keys carry the layout version, so the same section leads 3.00 and 4.00 to different
        // paths once SetVersaoDF has chosen one.
        QByteArray ini = "[CTe_PR_H]\r\nCTeStatusServico_4.00=" + url(CaminhoStatus)
                         + "\r\nCTeStatusServico_3.00=" + url(CaminhoStatus3)
                         + "\r\nCTeRecepcaoSinc_4.00=" + url(CaminhoSinc)
                         + "\r\nCTeRecepcao_3.00=" + url(CaminhoLote)
                         + "\r\nCTeRetRecepcao_3.00=" + url(CaminhoRetRecepcao)
                         + "\r\nCTeRecepcaoOS_4.00=" + url(CaminhoOS)
                         + "\r\nCTeRecepcaoOS_3.00=" + url(CaminhoOS3)
                         + "\r\nCTeRecepcaoGTVe_4.00=" + url(CaminhoGTVe)
                         + "\r\nCTeRecepcaoSimp_4.00=" + url(CaminhoSimp)
                         + "\r\nURL-QRCode=http://www.fazenda.pr.gov.br/cte/qrcode\r\n";
        // The other models hold no addresses of their own and are redirected to the CT-e section,
        // so these tests also pass through the Usar look-up.
        for (const char *modeloSecao : {"CTeOS", "GTVe", "CTeSimp"})
            ini += QByteArray("[") + modeloSecao + "_PR_H]\r\nUsar=CTe_PR_H\r\n";
        // The contingency authoriser has a status address only, different from the state's, so
        // that the path reached tells which section was read.
        ini += "[CTe_SVC-RS_H]\r\nCTeStatusServico_4.00=" + url(CaminhoStatusSVCRS) + "\r\n";
        // A loop of redirections, which the look-up must refuse.
        ini += "[CTe_SP_H]\r\nUsar=CTe_RJ_H\r\n[CTe_RJ_H]\r\nUsar=CTe_SP_H\r\n";
        apontar(*c, ini);
        c->Configuracoes().Geral().SetVersaoDF(versao);
        // Replaces the real pause between receipt queries by a record of its length: retry tests
        // run without waiting and can still compare the milliseconds asked for.
        c->WebServices().RetRecepcao().Aguardar = [this](quint32 ms) { esperas.append(ms); };
        // Leaves the bool untouched, so errors reach the caller as exceptions;
        // ProtocoloDeOutraChaveNuncaEhSucessoMesmoComErroTratado sets it to see the other
        // behaviour.
        c->OnGerarLog = [this](const QString &l, bool &) { log << l; };
        // Keeps each status the component passes through. A finished call ends the list with 0,
        // the idle state.
        c->OnStatusChange = [this] { estados << int(c->Status()); };
    }

    // An authority that answers each one-document send with the protocol of what it got.
    void autoriza(const QByteArray &caminho, const QByteArray &elemento, const QByteArray &servico,
                  const QByteArray &raiz, int cStat = 100, const QByteArray &motivo = "Autorizado o uso do CT-e")
    {
        // The answer is made when the request arrives, since key and digest exist only once the
        // document is signed. The lambda copies its captures because it runs after autoriza has
        // returned.
        sefaz->gera(caminho, [=](const SefazFalsa::Requisicao &r) {
            const auto [chave, dig] = chaveEDigest(r.pedido);
            // The answer's own status stays 100 whatever cStat says; cStat and motivo go into the
            // protocol, so a test with 150 proves that the protocol's status is the one kept.
            return resultado(elemento, servico, retUnico(raiz, 100, "Lote processado", protocolo(chave, dig, cStat, motivo)));
        });
    }

    std::unique_ptr<TZIDeCTe> c;
    // Milliseconds passed to Aguardar, in the order of the receipt queries.
    QList<quint32> esperas;
    QStringList log;
    QList<int> estados;
};

// ---------------------------------------------------------------- status

TEST_F(ServicosWebCTe, Status400SemCabecalhoComUFEObservacao)
{
    // xObs arrives escaped and must come out decoded, as a second line of Msg below the reason.
    sefaz->responde(CaminhoStatus,
                    resultado("cteStatusServicoCTResult", "CTeStatusServicoV4",
                              retStatus("retConsStatServCTe", 107, "Servico em Operacao",
                                        "<tMed>3</tMed><xObs>Janela de manutencao &amp; testes as 23h</xObs>")));
    // With this setting on, the authority's average time replaces the wait before a receipt query:
    // tMed is 3 seconds, so AguardarConsultaRet becomes 3000 milliseconds.
    c->Configuracoes().WebServices().setAjustaAguardaConsultaRet(true);
    TCTeStatusServico &st = c->WebServices().StatusServico();

    ASSERT_TRUE(st.Executar());
    EXPECT_EQ(st.cStat, 107);
    EXPECT_EQ(st.cUF, 41);
    EXPECT_EQ(st.TMed, 3);
    EXPECT_EQ(st.Msg, QStringLiteral("Servico em Operacao\r\nJanela de manutencao & testes as 23h"));
    EXPECT_EQ(c->Configuracoes().WebServices().AguardarConsultaRet(), 3000u);
    // Layout 4.00 sends no SOAP header, whereas 3.00 must send cteCabecMsg.
    EXPECT_FALSE(st.EnvelopeSoap.contains(QLatin1String("Header")));
    // The operation follows the service's name after one slash.
    EXPECT_EQ(st.SoapAction, QString::fromLatin1(Wsdl + "CTeStatusServicoV4/cteStatusServicoCT"));
    // One busy state for the status service, then idle again.
    EXPECT_EQ(estados, (QList<int>{1, 0}));
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(
        QStringLiteral("Status Código: 107\r\nStatus Descrição: Servico em Operacao\r\nUF: PR\r\nRecebimento: 12/12/2026")));

    const auto rs = pedidos(CaminhoStatus);
    ASSERT_EQ(rs.size(), 1);
    // Run before the content is compared: it goes over the recorded requests for what the
    // authority found wrong with them.
    semFalha(rs);
    EXPECT_TRUE(rs.first().corpo.contains("<consStatServCTe xmlns=\"" + NsCTe
                                          + "\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>41</cUF><xServ>STATUS</xServ>"));
    // The request must have been made with the client certificate of the test company, not merely
    // over an encrypted connection.
    EXPECT_EQ(rs.first().clienteCN, QStringLiteral("EMPRESA TESTE LTDA:11222333000181"));
}

TEST_F(ServicosWebCTe, Status300ComCabecalhoERaizAntiga)
{
    // Called before st is taken, because criar() discards the component that st would belong to.
    criar(TModeloCTe::moCTe, TVersaoCTe::ve300);
    TCTeStatusServico &st = c->WebServices().StatusServico();
    // 113 counts as in operation; the old spelling of the root is read like the new one.
    sefaz->enfileira(CaminhoStatus3, resultado("cteStatusServicoCTResult", "CteStatusServico",
                                               retStatus("retConsStatServCte", 113, "Servico em Operacao com atraso")));
    ASSERT_TRUE(st.Executar());
    EXPECT_EQ(st.cStat, 113);
    EXPECT_EQ(st.SoapAction, QString::fromLatin1(Wsdl + "CteStatusServico/cteStatusServicoCT"));
    const auto rs = pedidos(CaminhoStatus3);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    // In 3.00 the state code travels in the SOAP header, next to the layout version, and not in
    // the message.
    EXPECT_TRUE(rs.first().corpo.contains("<cteCabecMsg xmlns=\"" + Wsdl
                                          + "CteStatusServico\"><cUF>41</cUF><versaoDados>3.00</versaoDados></cteCabecMsg>"))
        << rs.first().corpo.constData();
    // The counterpart of the check above: this root ends in a lower-case e and has no cUF, which
    // 4.00 does put in the message.
    EXPECT_TRUE(rs.first().corpo.contains("<consStatServCte xmlns=\"" + NsCTe
                                          + "\" versao=\"3.00\"><tpAmb>2</tpAmb><xServ>STATUS</xServ></consStatServCte>"));

    // Out of operation is an answer, not an error.
    sefaz->enfileira(CaminhoStatus3, resultado("cteStatusServicoCTResult", "CteStatusServico",
                                               retStatus("retConsStatServCTe", 108, "Servico Paralisado Momentaneamente",
                                                         "<xObs>Volta as 10h</xObs>")));
    // The same service object is run again, so its message must be built from the new answer
    // alone: false is returned, nothing is thrown, and xObs still follows the reason.
    EXPECT_FALSE(st.Executar());
    EXPECT_EQ(st.Msg, QStringLiteral("Servico Paralisado Momentaneamente\r\nVolta as 10h"));
    EXPECT_EQ(c->Status(), TStatusCTe::stCTeIdle);
}

// Every failure of the transport or of the answer says what happened.
struct FalhaStatus {
    // Also becomes the test's name, which GoogleTest requires to be unique and made of letters,
    // digits and underscores.
    const char *nome;
    SefazFalsa::Cenario cenario;
    // A fragment that the error must contain, not its full text, since the component may add
    // details around it.
    const char *mensagem;
};

class FalhasStatusCTe : public ServicosWebCTe, public ::testing::WithParamInterface<FalhaStatus>
{
};

// One body for every failure: Executar must raise an error with the expected text and leave no
// trace of the call.
TEST_P(FalhasStatusCTe, ErroClaroEStatusDeVoltaAZero)
{
    // A shorter wait only where the authority stays silent (the other cases must not race it),
    // still long enough for the request to reach it on a loaded machine.
    if (GetParam().cenario.semResposta)
        c->Configuracoes().WebServices().setTimeOut(3000);
    // Given for every request to the path, so a repeated request would meet the same failure.
    sefaz->responde(CaminhoStatus, GetParam().cenario);
    const QString m = mensagemDe([&] { c->WebServices().StatusServico().Executar(); });
    EXPECT_TRUE(m.contains(QString::fromUtf8(GetParam().mensagem))) << m.toStdString();
    EXPECT_EQ(c->Status(), TStatusCTe::stCTeIdle);
    // Holds even where the answer did contain a status: in the statusDuplicado case the 107 read
    // first must not remain.
    EXPECT_EQ(c->WebServices().StatusServico().cStat, 0);
}

// Sets the raw HTTP status and body, for answers that resultado cannot express because it writes a
// well-formed result around its text.
SefazFalsa::Cenario cenario(int status, const QByteArray &corpo, bool semResposta = false)
{
    SefazFalsa::Cenario c;
    c.status = status;
    c.corpo = corpo;
    c.semResposta = semResposta;
    return c;
}

// Sent with status 200 and with status 500: in both cases the error must carry the fault's own
// text, so a 500 is not reported by its HTTP code alone.
const QByteArray FalhaSoap = "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                             "<soap:Body><soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
                             "<soap:Reason><soap:Text>Servidor indisponivel para manutencao</soap:Text></soap:Reason>"
                             "</soap:Fault></soap:Body></soap:Envelope>";

// In the namespaceDaNFe case the replacement is made before the answer is wrapped. Done afterwards
// it would also alter the wrapper's WSDL namespace, which begins with the same address. The two
// unreadable answers differ in cause: one repeats cStat, the other has a sound structure under a
// foreign namespace.
INSTANTIATE_TEST_SUITE_P(
    Transporte, FalhasStatusCTe,
    ::testing::Values(FalhaStatus{"http500", cenario(500, "<html>Internal Server Error</html>"), "Erro HTTP: 500"},
                      FalhaStatus{"falhaSoap", cenario(200, FalhaSoap), "Servidor indisponivel para manutencao"},
                      FalhaStatus{"falhaSoap500", cenario(500, FalhaSoap), "Servidor indisponivel para manutencao"},
                      FalhaStatus{"corpoVazio", resultado("cteStatusServicoCTResult", "CTeStatusServicoV4", {}),
                                  "Erro ao obter resposta do webservice."},
                      FalhaStatus{"tempoEsgotado", cenario(200, {}, true), "Connection Time Out"},
                      // An answer that does not read says why.
                      FalhaStatus{"statusDuplicado",
                                  resultado("cteStatusServicoCTResult", "CTeStatusServicoV4",
                                            retStatus("retConsStatServCTe", 107, "Servico em Operacao")
                                                .replace("<cStat>107</cStat>", "<cStat>107</cStat><cStat>108</cStat>")),
                                  "Resposta do serviço de status ilegível (A tag <cStat> aparece mais de uma vez em "
                                  "<retConsStatServCTe>.): "},
                      FalhaStatus{"namespaceDaNFe",
                                  resultado("cteStatusServicoCTResult", "CTeStatusServicoV4",
                                            retStatus("retConsStatServCTe", 107, "Servico em Operacao")
                                                .replace(NsCTe, "http://www.portalfiscal.inf.br/nfe")),
                                  "Resposta do serviço de status ilegível (Namespace \"http://www.portalfiscal.inf.br/nfe\" "
                                  "do elemento <retConsStatServCTe> não é o de uma resposta esperada.): "}),
    [](const auto &info) { return std::string(info.param.nome); });

// Only the Body holds the answer: a status written in the Header of the envelope is none.
TEST_F(ServicosWebCTe, StatusDoCabecalhoSoapNaoValeOCorpoDecide)
{
    // Both answers are complete and readable, so only their place in the envelope can decide: 107
    // goes into the Header, 108 into the Body.
    const QByteArray emOperacao = elementoResultado("cteStatusServicoCTResult", "CTeStatusServicoV4",
                                                    retStatus("retConsStatServCTe", 107, "Servico em Operacao"));
    const QByteArray paralisado = elementoResultado("cteStatusServicoCTResult", "CTeStatusServicoV4",
                                                    retStatus("retConsStatServCTe", 108, "Servico Paralisado Momentaneamente"));
    sefaz->responde(CaminhoStatus, cenario(200, envelopeSoap(emOperacao, paralisado)));
    TCTeStatusServico &st = c->WebServices().StatusServico();
    EXPECT_FALSE(st.Executar());
    // 108 proves that the Body was read; a search through the whole envelope would meet the
    // Header's 107 first.
    EXPECT_EQ(st.cStat, 108);
    EXPECT_EQ(st.xMotivo, QStringLiteral("Servico Paralisado Momentaneamente"));

    // With nothing in the Body there is no answer at all, whatever the Header holds.
    sefaz->responde(CaminhoStatus, cenario(200, envelopeSoap(emOperacao, {})));
    const QString m = mensagemDe([&] { st.Executar(); });
    EXPECT_TRUE(m.contains(QStringLiteral("Erro ao obter resposta do webservice."))) << m.toStdString();
    // The failed call must not take over the Header's 107.
    EXPECT_NE(st.cStat, 107);
}

TEST_F(ServicosWebCTe, ContingenciaSVCRSUsaASecaoDoAutorizador)
{
    // The state stays the configured one; only the form of emission moves the look-up from the
    // section CTe_PR_H to CTe_SVC-RS_H.
    c->Configuracoes().Geral().setFormaEmissao(TZIDeTipoEmissao::teSVCRS);
    sefaz->responde(CaminhoStatusSVCRS, resultado("cteStatusServicoCTResult", "CTeStatusServicoV4",
                                                  retStatus("retConsStatServCTe", 107, "Servico em Operacao")));
    EXPECT_TRUE(c->WebServices().StatusServico().Executar());
    EXPECT_EQ(pedidos(CaminhoStatusSVCRS).size(), 1);
    // Rules out a request sent to both authorities, or to the state first.
    EXPECT_TRUE(pedidos(CaminhoStatus).isEmpty());
}

// A key is asked of the authority its own emission type names, whatever form the
// component issues in now: a contingency authoriser never saw a document sent to the
// state, and the state may not yet hold what a contingency authoriser authorised.
struct CasoAutoridadeDaChaveCTe {
    const char *nome;
    const char *modelo;           // the key's model digits
    // Compared with configurada, this is what the suite is about: where the two disagree, the
    // key's own digit wins.
    char tpEmis;                  // the key's emission type
    TZIDeTipoEmissao configurada; // the component's form at the query
    const char *caminho;          // where the query must go
    // Where an event of the key was just sent, when the query learns its outcome.
    const char *localDoEvento = "";
};
// GoogleTest finds this overload when it prints a parameter; without it a failing case would be
// shown as raw bytes.
void PrintTo(const CasoAutoridadeDaChaveCTe &c, std::ostream *os) { *os << c.nome; }

class AutoridadeDaChaveCTe : public ServicosWebCTe, public ::testing::WithParamInterface<CasoAutoridadeDaChaveCTe>
{
};

TEST_P(AutoridadeDaChaveCTe, ConsultaVaiAQuemRecebeuAChave)
{
    const CasoAutoridadeDaChaveCTe &caso = GetParam();
    // The state's authority and each contingency authoriser at addresses of their own.
    QByteArray ini;
    // Both section prefixes get the same three addresses, so a case does not depend on which of
    // them the look-up reads for its key.
    for (const char *prefixo : {"CTe", "CTeOS"}) {
        const QByteArray p(prefixo);
        ini += "[" + p + "_PR_H]\r\nCTeConsultaProtocolo_4.00=" + url("/pr/consulta") + "\r\n";
        ini += "[" + p + "_SVC-RS_H]\r\nCTeConsultaProtocolo_4.00=" + url("/svc-rs/consulta") + "\r\n";
        ini += "[" + p + "_SVC-SP_H]\r\nCTeConsultaProtocolo_4.00=" + url("/svc-sp/consulta") + "\r\n";
    }
    // Adds to the table written by criar() instead of replacing it.
    acrescentar(*c, ini);
    // Before the change the parts are state 41, year and month 2412, the CNPJ, the model, series
    // 001, number 000000001, emission type 1, code 00000001 and check digit 9. The emission type
    // sits at index 34, and chaveComEmissao receives the one this case wants.
    const QByteArray chave =
        chaveComEmissao("41241211222333000181" + QByteArray(caso.modelo) + "0010000000011000000019", caso.tpEmis);

    c->Configuracoes().Geral().setFormaEmissao(caso.configurada);
    // Empty in most cases, which leaves the choice to the key; a value such as "PR" or "SVC-RS"
    // takes precedence over it.
    c->WebServices().Consulta().LocalDoEvento = QString::fromLatin1(caso.localDoEvento);
    // All three addresses are offered the same answer, so a query gone astray would succeed as
    // well; the test rests on the path that received it and on the chCTe it carried.
    confereUnicoPedido(
        {"/pr/consulta", "/svc-rs/consulta", "/svc-sp/consulta"},
        resultado("cteConsultaCTResult", "CTeConsultaV4",
                  "<retConsSitCTe xmlns=\"" + NsCTe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>PR</verAplic>"
                  "<cStat>217</cStat><xMotivo>Rejeicao: CT-e nao consta na base de dados da SEFAZ</xMotivo><cUF>41"
                  "</cUF></retConsSitCTe>"),
        [&] { c->Consultar(QString::fromLatin1(chave)); }, caso.caminho, "chCTe", chave);
    // Status 217 says the key is not on record. Reading it back shows that the answer came
    // through, without any document having to be loaded.
    EXPECT_EQ(c->WebServices().Consulta().cStat, 217);
}

// Type 1 goes to the state, 7 to SVC-RS and 8 to SVC-SP, each tried while the component is set to
// another form. The last two cases give the place of an event and reverse this: a key of type 7
// goes to the state and one of type 1 to SVC-RS.
INSTANTIATE_TEST_SUITE_P(
    Casos, AutoridadeDaChaveCTe,
    ::testing::Values(
        CasoAutoridadeDaChaveCTe{"NormalComContingenciaLigadaVaiAoEstado", "57", '1', TZIDeTipoEmissao::teSVCRS,
                                 "/pr/consulta"},
        CasoAutoridadeDaChaveCTe{"CTeOSNormalComSVCSPLigadoVaiAoEstado", "67", '1', TZIDeTipoEmissao::teSVCSP,
                                 "/pr/consulta"},
        CasoAutoridadeDaChaveCTe{"SVCRSComContingenciaDesligadaVaiAoSVCRS", "57", '7', TZIDeTipoEmissao::teNormal,
                                 "/svc-rs/consulta"},
        CasoAutoridadeDaChaveCTe{"CTeOSSVCRSComContingenciaDesligadaVaiAoSVCRS", "67", '7',
                                 TZIDeTipoEmissao::teNormal, "/svc-rs/consulta"},
        CasoAutoridadeDaChaveCTe{"SVCSPComOutroAutorizadorLigadoVaiAoSVCSP", "57", '8', TZIDeTipoEmissao::teSVCRS,
                                 "/svc-sp/consulta"},
        // The outcome of an event is asked where the event went, whatever the key names.
        CasoAutoridadeDaChaveCTe{"SVCRSAposEventoNoEstadoVaiAoEstado", "57", '7', TZIDeTipoEmissao::teNormal,
                                 "/pr/consulta", "PR"},
        CasoAutoridadeDaChaveCTe{"CTeOSNormalAposEventoNoSVCRSVaiAoSVCRS", "67", '1', TZIDeTipoEmissao::teSVCRS,
                                 "/svc-rs/consulta", "SVC-RS"}),
    [](const ::testing::TestParamInfo<CasoAutoridadeDaChaveCTe> &i) { return std::string(i.param.nome); });

TEST_F(ServicosWebCTe, RedirecionamentoCircularDaTabelaDeServicos)
{
    // SP refers to RJ and RJ back to SP in the table from criar(). The look-up has to notice the
    // return to SP and stop with an error.
    c->Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
    EXPECT_TRUE(mensagemDe([&] { c->WebServices().StatusServico().Executar(); })
                    .contains(QStringLiteral("Redirecionamento circular")));
    // The loop is found while the address is being resolved, so nothing has been sent yet.
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
}

// ---------------------------------------------------------------- synchronous sends of every model

struct Modelo {
    // Names the test; the other fields hold what differs between models while the flow of the test
    // stays the same.
    const char *nome;
    TModeloCTe modelo;
    const char *fixture;
    // The path, the SOAP result element, the service and the root of the answer, in the order
    // autoriza() takes them.
    QByteArray caminho, resultado, servico, raizResposta;
    const char *schemaProc;
    // The root element that the stored document gets once the protocol has been joined to it.
    const char *envelope;
};

class EnvioPorModelo : public ServicosWebCTe, public ::testing::WithParamInterface<Modelo>
{
};

TEST_P(EnvioPorModelo, AutorizadoViraProcessadoGravadoEValido)
{
    const Modelo &m = GetParam();
    // Comes before the settings and the document below, since both belong to the component it
    // creates.
    criar(m.modelo);
    c->Configuracoes().Arquivos().setSalvar(true);
    // The protocol will repeat the key and digest of whatever is sent, so this holds for any
    // fixture document.
    autoriza(m.caminho, m.resultado, m.servico, m.raizResposta);
    Conhecimento *k = AdicionarDoDado(*c, m.fixture);

    // Enviar gets a document that the test has not signed; the tests that go through EnviarLote
    // call Assinar themselves first.
    ASSERT_TRUE(c->Enviar(QStringLiteral("42"))) << log.join(QLatin1Char('\n')).toStdString();
    const auto rs = pedidos(m.caminho);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    // Sends in layout 4.00 are compressed and carry no SOAP header; the 3.00 tests expect the
    // opposite of both.
    EXPECT_TRUE(rs.first().compactado);
    EXPECT_FALSE(rs.first().corpo.contains("Header"));

    TCTeRecepcao &rec = c->WebServices().Recepcao();
    EXPECT_EQ(rec.cStat, 100);
    EXPECT_EQ(rec.Protocolo, QStringLiteral("141260000000123"));
    // A synchronous answer brings the protocol at once, so there is no receipt to ask about later.
    EXPECT_TRUE(rec.Recibo.isEmpty());
    EXPECT_EQ(k->CTe().procCTe.nProt, QStringLiteral("141260000000123"));
    EXPECT_TRUE(k->Confirmado());
    EXPECT_EQ(estados, (QList<int>{2, 0}));

    const QByteArray proc = k->XMLOriginal().toUtf8();
    EXPECT_TRUE(proc.contains(QByteArray("<") + m.envelope + " versao=\"4.00\"")) << proc.left(300).constData();
    EXPECT_EQ(ValidarSchemaCTe(proc, QString::fromLatin1(m.schemaProc)), QString());
    QString saida;
    // Joining the protocol must not touch the signed part: a change inside infCte would break its
    // digest and make the outside verification fail.
    EXPECT_EQ(VerificarComXmlsec(proc, saida), 0) << saida.toStdString();

    const QString nome = k->CalcularNomeArquivoCompleto();
    // NumID is the access key, so each document gets a file name of its own.
    EXPECT_TRUE(nome.endsWith(k->NumID() + QStringLiteral("-cte.xml")));
    QFile salvo(nome);
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly)) << nome.toStdString();
    const QByteArray gravado = salvo.readAll();
    // The file on disk must be the version with the protocol, not the signed document saved before
    // the answer.
    EXPECT_TRUE(gravado.contains("<protCTe")) << gravado.left(200).constData();
    EXPECT_EQ(ValidarSchemaCTe(gravado, QString::fromLatin1(m.schemaProc)), QString());
}

// The result elements are not spelled uniformly: GTVe answers in CTeRecepcaoGTVeResult, with
// capitals, where the others begin with cte.
INSTANTIATE_TEST_SUITE_P(
    Modelos, EnvioPorModelo,
    ::testing::Values(Modelo{"CTe", TModeloCTe::moCTe, "cte-normal.xml", CaminhoSinc, "cteRecepcaoResult",
                             "CTeRecepcaoSincV4", "retCTe", "procCTe_v4.00.xsd", "cteProc"},
                      Modelo{"CTeOS", TModeloCTe::moCTeOS, "cteos.xml", CaminhoOS, "cteRecepcaoOSResult",
                             "CTeRecepcaoOSV4", "retCTeOS", "procCTeOS_v4.00.xsd", "cteOSProc"},
                      Modelo{"GTVe", TModeloCTe::moGTVe, "gtve.xml", CaminhoGTVe, "CTeRecepcaoGTVeResult",
                             "CTeRecepcaoGTVeV4", "retGTVe", "procGTVe_v4.00.xsd", "GTVeProc"},
                      Modelo{"CTeSimp", TModeloCTe::moCTeSimp, "ctesimp.xml", CaminhoSimp, "cteRecepcaoSimpResult",
                             "CTeRecepcaoSimpV4", "retCTeSimp", "procCTeSimp_v4.00.xsd", "cteSimpProc"}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(ServicosWebCTe, Protocolo150AutorizaComo100EMotivoComEComercial)
{
    // The result element comes with a prefix here, so it has to be recognised by its local name.
    // The reason holds an escaped ampersand to follow it through reading and writing.
    autoriza(CaminhoSinc, "ret:cteRecepcaoResult", "CTeRecepcaoSincV4", "retCTe", 150,
             "Autorizado o uso do CT-e &amp; fora de prazo");
    Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
    ASSERT_TRUE(c->Enviar(QStringLiteral("1")));
    EXPECT_EQ(k->CTe().procCTe.cStat, 150);
    // Decoded in the message shown to the user, but escaped again in the stored document, which
    // would otherwise not be well-formed XML.
    EXPECT_EQ(c->WebServices().Recepcao().Msg, QStringLiteral("Autorizado o uso do CT-e & fora de prazo"));
    EXPECT_EQ(ValidarSchemaCTe(k->XMLOriginal().toUtf8(), QStringLiteral("procCTe_v4.00.xsd")), QString());
    EXPECT_TRUE(k->XMLOriginal().contains(QStringLiteral("CT-e &amp; fora de prazo")));
}

// ---------------------------------------------------------------- refused sends

enum class Resposta {
    // Each value selects one answer in the test's switch. They are refusals by the authority,
    // answers that contradict themselves or the send, and failures of the transport.
    Rejeicao539,
    SemProtocolo,
    Denegado110,
    DigestDiferente,
    OutraChave,
    LoteRejeitadoComProtocolo,
    RespostaDeProducao,
    ProtocoloDeProducao,
    RecebimentoSemFuso,
    AutorizacaoNoCabecalho,
    ResultadoDuplicado,
    // Here the number's element is present but empty; in the next value it is missing altogether.
    // Both must be refused alike.
    ProtocoloSemNumero,
    ProtocoloSemElementoNumero,
    ChaveDoProtocoloCom43,
    Http500,
    FalhaSoap,
    Vazia,
    TempoEsgotado
};

struct Recusa {
    const char *nome;
    Resposta resposta;
    // A fragment of the expected error, either the authority's reason or the component's own
    // explanation.
    const char *mensagem;
};

class EnvioRecusado : public ServicosWebCTe, public ::testing::WithParamInterface<Recusa>
{
};

TEST_P(EnvioRecusado, ErroComOTextoDaAutoridadeENadaMuda)
{
    const Recusa &p = GetParam();
    // Only the silent case waits for the limit; the others keep the normal one so that a slow
    // machine does not turn them into time-outs.
    if (p.resposta == Resposta::TempoEsgotado)
        c->Configuracoes().WebServices().setTimeOut(3000);
    // Makes the component compare the protocol's digest with the document's, which DigestDiferente
    // is about. The other cases return the digest received and pass this comparison.
    c->Configuracoes().Geral().setValidarDigest(true);
    const Resposta modo = p.resposta;
    sefaz->gera(CaminhoSinc, [modo](const SefazFalsa::Requisicao &r) {
        // Each answer starts from the real key and digest, so the one fault its case introduces is
        // what gets it refused. Not const, because OutraChave changes the key.
        auto [chave, dig] = chaveEDigest(r.pedido);
        const auto ret = [](const QByteArray &x) { return resultado("cteRecepcaoResult", "CTeRecepcaoSincV4", x); };
        // The authorisation of what was sent, with `de` changed into `para` in its protocol.
        const QByteArray enviado = chave, digest = dig;
        // Uses the copies above because a C++17 lambda cannot capture structured bindings. The
        // replacement is applied to the protocol before it goes into the answer, so the head keeps
        // its own tpAmb.
        const auto autorizadoCom = [&ret, &enviado, &digest](const QByteArray &de, const QByteArray &para) {
            return ret(retUnico("retCTe", 104, "Lote processado",
                                protocolo(enviado, digest, 100, "Autorizado o uso do CT-e").replace(de, para)));
        };
        switch (modo) {
        case Resposta::Rejeicao539:
            return ret(retUnico("retCTe", 104, "Lote processado",
                                protocolo(chave, dig, 539, "Rejeicao: Duplicidade de CT-e com diferenca na Chave de Acesso")));
        // The status of the answer is itself the refusal and there is no protocol, so the error
        // must take its text from the head.
        case Resposta::SemProtocolo:
            return ret(retUnico("retCTe", 213, "Rejeicao: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital"));
        // A denied use does come with a protocol number, yet the document must end without one, as
        // the checks after the send demand.
        case Resposta::Denegado110:
            return ret(retUnico("retCTe", 104, "Lote processado", protocolo(chave, dig, 110, "Uso Denegado")));
        case Resposta::DigestDiferente:
            return ret(retUnico("retCTe", 104, "Lote processado",
                                protocolo(chave, "AAAAAAAAAAAAAAAAAAAAAAAAAAA=", 100, "Autorizado o uso do CT-e")));
        case Resposta::OutraChave:
            // The changed key has a correct check digit, so it is refused for belonging to no
            // document sent and not for being malformed.
            chave = outraChave(chave);
            return ret(retUnico("retCTe", 104, "Lote processado", protocolo(chave, dig, 100, "Autorizado o uso do CT-e")));
        case Resposta::LoteRejeitadoComProtocolo:
            // A refused batch with an authorisation inside it authorises nothing.
            return ret(retUnico("retCTe", 225, "Rejeicao: Falha no Schema XML do lote de CT-e",
                                protocolo(chave, dig, 100, "Autorizado o uso do CT-e")));
        case Resposta::RespostaDeProducao:
            // Searching for tpAmb together with the following cUF matches the head only; the
            // protocol keeps environment 2.
            return ret(retUnico("retCTe", 104, "Lote processado", protocolo(chave, dig, 100, "Autorizado o uso do CT-e"))
                           .replace("<tpAmb>2</tpAmb><cUF>", "<tpAmb>1</tpAmb><cUF>"));
        case Resposta::ProtocoloDeProducao: return autorizadoCom("<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>");
        // Turns 2026-12-12T10:15:00-03:00 into a time with no offset, which leaves the instant
        // open.
        case Resposta::RecebimentoSemFuso: return autorizadoCom("10:15:00-03:00", "10:15:00");
        case Resposta::AutorizacaoNoCabecalho:
            // The Header says authorised; the Body, the only place of the result, says 217.
            return cenario(200, envelopeSoap(elementoResultado("cteRecepcaoResult", "CTeRecepcaoSincV4",
                                                               retUnico("retCTe", 104, "Lote processado",
                                                                        protocolo(chave, dig, 100, "Autorizado o uso do CT-e"))),
                                             elementoResultado("cteRecepcaoResult", "CTeRecepcaoSincV4",
                                                               retUnico("retCTe", 217, "Rejeicao: CT-e nao consta na base"))));
        case Resposta::ResultadoDuplicado: {
            const QByteArray r = elementoResultado("cteRecepcaoResult", "CTeRecepcaoSincV4",
                                                   retUnico("retCTe", 104, "Lote processado",
                                                            protocolo(chave, dig, 100, "Autorizado o uso do CT-e")));
            // The two results are identical, and still the answer is refused: no choice is made
            // between repeated results.
            return cenario(200, envelopeSoap({}, r + r));
        }
        case Resposta::ProtocoloSemNumero: return autorizadoCom("<nProt>141260000000123</nProt>", "<nProt></nProt>");
        case Resposta::ProtocoloSemElementoNumero: return autorizadoCom("<nProt>141260000000123</nProt>", "");
        case Resposta::ChaveDoProtocoloCom43:
            // Drops the check digit only, leaving 43 characters that match the sent key up to that
            // point.
            return autorizadoCom("<chCTe>" + enviado + "</chCTe>", "<chCTe>" + enviado.left(43) + "</chCTe>");
        case Resposta::Http500: return cenario(500, "<html>Internal Server Error</html>");
        // The enumeration is scoped, so the plain name still means the envelope constant defined
        // further up.
        case Resposta::FalhaSoap: return cenario(200, FalhaSoap);
        case Resposta::Vazia: return ret({});
        case Resposta::TempoEsgotado: return cenario(200, {}, true);
        }
        // Every enumerator returns inside the switch; this gives the lambda a value for the path
        // after it.
        return ret({});
    });
    Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
    const QString m = mensagemDe([&] { c->Enviar(QStringLiteral("9")); });
    EXPECT_TRUE(m.contains(QString::fromUtf8(p.mensagem))) << m.toStdString();
    // Exactly one request: a refusal or a lost answer does not lead to a second send on its own.
    ASSERT_EQ(pedidos(CaminhoSinc).size(), 1);
    // The request itself was in order, so the error comes from the answer.
    semFalha(pedidos(CaminhoSinc));
    EXPECT_FALSE(k->Confirmado());
    EXPECT_TRUE(k->CTe().procCTe.nProt.isEmpty());
    // The document keeps its signed text and gains no cteProc envelope.
    EXPECT_EQ(k->XMLOriginal(), k->XMLAssinado());
    EXPECT_FALSE(k->XMLOriginal().contains(QStringLiteral("cteProc")));
    EXPECT_EQ(c->Status(), TStatusCTe::stCTeIdle);
}

// The messages show who is speaking: the authority's reason is passed on for refusals, the
// component explains contradictory or incomplete answers, and the transport reports the last ones.
INSTANTIATE_TEST_SUITE_P(
    Respostas, EnvioRecusado,
    ::testing::Values(Recusa{"Rejeicao539", Resposta::Rejeicao539, "Rejeicao: Duplicidade de CT-e com diferenca na Chave de Acesso"},
                      Recusa{"CabecalhoSemProtocolo", Resposta::SemProtocolo, "Rejeicao: CNPJ-Base do Emitente difere"},
                      Recusa{"Denegado110", Resposta::Denegado110, "Uso Denegado"},
                      Recusa{"DigestDiferente", Resposta::DigestDiferente, "não confere."},
                      Recusa{"ProtocoloDeOutraChave", Resposta::OutraChave, "que não corresponde a nenhum CT-e enviado"},
                      Recusa{"LoteRejeitadoComProtocolo", Resposta::LoteRejeitadoComProtocolo,
                             "o lote foi rejeitado (cStat 225 - Rejeicao: Falha no Schema XML do lote de CT-e), mas traz "
                             "um protocolo de autorização"},
                      Recusa{"RespostaDeProducao", Resposta::RespostaDeProducao,
                             "o ambiente da resposta (1) não é o do envio (2)"},
                      Recusa{"ProtocoloDeProducao", Resposta::ProtocoloDeProducao,
                             "o ambiente da resposta (1) não é o do envio (2)"},
                      Recusa{"RecebimentoSemFuso", Resposta::RecebimentoSemFuso,
                             "<dhRecbto>: '2026-12-12T10:15:00' não traz o fuso horário (UTC)"},
                      Recusa{"AutorizacaoNoCabecalho", Resposta::AutorizacaoNoCabecalho,
                             "Rejeicao: CT-e nao consta na base"},
                      Recusa{"ResultadoDuplicado", Resposta::ResultadoDuplicado,
                             "o elemento <cteRecepcaoResult> aparece mais de uma vez no <Body>"},
                      Recusa{"ProtocoloSemNumero", Resposta::ProtocoloSemNumero,
                             "a autorização não traz o número do protocolo (nProt)"},
                      Recusa{"ProtocoloSemElementoNumero", Resposta::ProtocoloSemElementoNumero,
                             "a autorização não traz o número do protocolo (nProt)"},
                      Recusa{"ChaveDoProtocoloCom43", Resposta::ChaveDoProtocoloCom43,
                             "tem 43 caracteres, e não 44."},
                      Recusa{"Http500", Resposta::Http500, "Erro HTTP: 500"},
                      Recusa{"FalhaSoap", Resposta::FalhaSoap, "Servidor indisponivel para manutencao"},
                      Recusa{"CorpoVazio", Resposta::Vazia, "Erro ao obter resposta do webservice."},
                      Recusa{"TempoEsgotado", Resposta::TempoEsgotado, "Connection Time Out"}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(ServicosWebCTe, ProtocoloDeOutraChaveNuncaEhSucessoMesmoComErroTratado)
{
    sefaz->gera(CaminhoSinc, [](const SefazFalsa::Requisicao &r) {
        auto [chave, dig] = chaveEDigest(r.pedido);
        // A valid key that was not sent, under a protocol that authorises it.
        chave = outraChave(chave);
        return resultado("cteRecepcaoResult", "CTeRecepcaoSincV4",
                         retUnico("retCTe", 104, "Lote processado", protocolo(chave, dig, 100, "Autorizado o uso do CT-e")));
    });
    Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
    // Marking the error as handled keeps it from being thrown, so the return value is all that is
    // left to report the failure.
    c->OnGerarLog = [](const QString &, bool &tratado) { tratado = true; };
    EXPECT_FALSE(c->Enviar(QStringLiteral("4")));
    EXPECT_FALSE(k->Confirmado());
    // The service run directly must also say false, not only the send that goes through Enviar.
    EXPECT_FALSE(c->WebServices().Recepcao().Executar());
}

TEST_F(ServicosWebCTe, Layout400EhSempreSincronoEDeUmDocumento)
{
    autoriza(CaminhoSinc, "cteRecepcaoResult", "CTeRecepcaoSincV4", "retCTe");
    AdicionarDoDado(*c, "cte-normal.xml");
    // EnviarLote is used directly in this test, so signing is left to the caller.
    c->Conhecimentos().Assinar();
    // The caller's "not synchronous" is overruled by the layout: no batch result is asked.
    EXPECT_TRUE(c->WebServices().EnviarLote(QStringLiteral("3"), false));
    EXPECT_TRUE(c->WebServices().Recepcao().Sincrono);
    EXPECT_TRUE(pedidos(CaminhoRetRecepcao).isEmpty());
    EXPECT_EQ(pedidos(CaminhoSinc).size(), 1);

    // The first document stays in the list after being sent, so this one makes two, above the
    // limit of one. Its different number gives it a key of its own.
    AdicionarDoDado(*c, "cte-normal.xml")->CTe().ide.nCT = 124;
    c->Conhecimentos().Assinar();
    EXPECT_EQ(mensagemDe([&] { c->WebServices().EnviarLote(QStringLiteral("3"), false); }),
              QStringLiteral("ERRO: Conjunto de CT-e transmitidos (máximo de 1 CT-e) excedido. Quantidade atual: 2"));
    // Still the one request of the first half: the count is checked before anything goes out.
    EXPECT_EQ(pedidos(CaminhoSinc).size(), 1);
    EXPECT_EQ(c->Status(), TStatusCTe::stCTeIdle);
}

TEST_F(ServicosWebCTe, AmbienteDoDocumentoDiferenteNadaEnvia)
{
    Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
    c->Conhecimentos().Assinar();
    // Changed after signing, so the signed text still has the configured environment and the
    // difference lies in the document's field.
    k->CTe().ide.tpAmb = TZIDeTipoAmbiente::taProducao;
    EXPECT_EQ(mensagemDe([&] { c->WebServices().EnviarLote(QStringLiteral("3"), true); }),
              QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                             "(Configuracoes.WebServices.Ambiente)"));
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    // Refused before the component even turns busy, so no change of status is reported.
    EXPECT_TRUE(estados.isEmpty());
}

// ---------------------------------------------------------------- layout 3.00: batch, receipt, CT-e OS

class Lote300 : public ServicosWebCTe
{
protected:
    void SetUp() override
    {
        ServicosWebCTe::SetUp();
        // Replaces the 4.00 component made by the base, hence before any document is added.
        criar(TModeloCTe::moCTe, TVersaoCTe::ve300);
        // Two numbers give two keys, so that the batch can get a different outcome for each
        // document.
        for (int nCT : {123, 124}) {
            Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
            k->CTe().ide.nCT = nCT;
            // The fixture's version is overwritten so that the documents are generated in the
            // layout the component now uses.
            k->CTe().infCte.versao = 3.0;
        }
        c->Conhecimentos().Assinar();
        sefaz->gera(CaminhoLote, [this](const SefazFalsa::Requisicao &r) {
            // Remembers what was really sent; the receipt answers of the tests build their
            // protocols from it.
            lote = documentosDoLote(r.pedido);
            // Status 103 means received but not yet judged: the answer holds a receipt and no
            // protocol, which obliges the component to ask for the result.
            return resultado("cteRecepcaoLoteResult", "CteRecepcao",
                             "<retEnviCte xmlns=\"" + NsCTe + "\" versao=\"3.00\"><tpAmb>2</tpAmb><cUF>41</cUF>"
                             "<verAplic>PR-v3.0.1</verAplic><cStat>103</cStat><xMotivo>Lote recebido com sucesso"
                             "</xMotivo><infRec><nRec>411000012345678</nRec><dhRecbto>2026-12-12T10:15:00-03:00"
                             "</dhRecbto><tMed>1</tMed></infRec></retEnviCte>");
        });
    }

    SefazFalsa::Cenario reci(const QByteArray &r) { return resultado("cteRetRecepcaoResult", "CteRetRecepcao", r); }

    // Empty until the batch arrives, so it may be read only from answers generated after the send.
    QList<QPair<QByteArray, QByteArray>> lote;
};

TEST_F(Lote300, ReciboConsultadoAteProcessarComEsperasInjetadas)
{
    // The first wait comes before the first query, and the interval before each further one. The
    // interval of 500 comes out as 1000 in the recorded waits, whereas the 3000 of
    // LoteAindaEmProcessamentoEsgotaAsTentativas passes unchanged.
    c->Configuracoes().WebServices().setAguardarConsultaRet(2500);
    c->Configuracoes().WebServices().setIntervaloTentativas(500);
    c->Configuracoes().WebServices().setTentativas(5);
    // Queued answers are used up first, one for each request, and then the generator takes over:
    // 105, 105, 104, hence three queries.
    sefaz->enfileira(CaminhoRetRecepcao, reci(retConsReci(105, "Lote em processamento")));
    sefaz->enfileira(CaminhoRetRecepcao, reci(retConsReci(105, "Lote em processamento")));
    // Generated, not queued, because lote has no entries while the test is still being set up.
    sefaz->gera(CaminhoRetRecepcao, [this](const SefazFalsa::Requisicao &) {
        return reci(retConsReci(104, "Lote processado",
                                protocolo(lote.at(0).first, lote.at(0).second, 100,
                                          "Autorizado o uso do CT-e &amp; conferido")
                                    + protocolo(lote.at(1).first, lote.at(1).second, 302,
                                                "Rejeicao: Irregularidade fiscal do destinatario &lt;IE&gt; &amp; CNPJ")));
    });

    // One authorised document is enough for true here although the other is refused; with none
    // confirmed, ProtocolosDeOutrasChavesNaoConfirmamNada expects an error.
    ASSERT_TRUE(c->WebServices().EnviarLote(QStringLiteral("12"), false)) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(esperas, (QList<quint32>{2500, 1000, 1000}));
    TCTeRetRecepcao &ret = c->WebServices().RetRecepcao();
    EXPECT_EQ(ret.Consultas, 3);
    EXPECT_EQ(ret.Protocolo, QStringLiteral("141260000000123"));
    EXPECT_EQ(ret.ChaveCTe, QString::fromLatin1(lote.at(0).first));
    // Lists the unconfirmed documents only, each as number, arrow, status, hyphen and decoded
    // reason.
    EXPECT_EQ(ret.Msg, QStringLiteral("Conhecimento(s) não confirmados:\r\n124->302-Rejeicao: Irregularidade fiscal do "
                                      "destinatario <IE> & CNPJ\r\n"));
    // The batch: one enviCTe, both documents in order, uncompressed, with the 3.00 header.
    const auto envio = pedidos(CaminhoLote);
    ASSERT_EQ(envio.size(), 1);
    semFalha(envio);
    EXPECT_FALSE(envio.first().compactado);
    EXPECT_TRUE(envio.first().corpo.contains("<cteCabecMsg xmlns=\"" + Wsdl
                                             + "CteRecepcao\"><cUF>41</cUF><versaoDados>3.00</versaoDados>"));
    EXPECT_TRUE(envio.first().pedido.contains("<idLote>12</idLote>"));
    ASSERT_EQ(lote.size(), 2);
    // The order sent is the order of the list, which lets entry 0 of lote answer for document 0.
    EXPECT_EQ(QString::fromLatin1(lote.at(0).first), c->Conhecimentos().Items(0)->NumID());
    EXPECT_EQ(QString::fromLatin1(lote.at(1).first), c->Conhecimentos().Items(1)->NumID());
    const auto consultas = pedidos(CaminhoRetRecepcao);
    ASSERT_EQ(consultas.size(), 3);
    semFalha(consultas);
    EXPECT_TRUE(consultas.first().pedido.contains("<nRec>411000012345678</nRec>"));
    EXPECT_TRUE(consultas.first().corpo.contains("<versaoDados>3.00</versaoDados>"));

    // The authorised one is wrapped, well formed, its reason whole; the refused one holds its refusal.
    Conhecimento *a = c->Conhecimentos().Items(0);
    Conhecimento *b = c->Conhecimentos().Items(1);
    EXPECT_TRUE(a->Confirmado());
    TZIDeXmlDocument doc;
    // Would throw if the ampersand of the reason had been written unescaped into the wrapped
    // document.
    ASSERT_NO_THROW(doc.CarregarXml(a->XMLOriginal()));
    EXPECT_EQ(doc.Raiz()->ObterNomeLocal(), QStringLiteral("cteProc"));
    EXPECT_TRUE(a->XMLOriginal().contains(QStringLiteral("Autorizado o uso do CT-e &amp; conferido")));
    QString saida;
    EXPECT_EQ(VerificarComXmlsec(a->XMLOriginal().toUtf8(), saida), 0) << saida.toStdString();
    EXPECT_EQ(b->cStat(), 302);
    EXPECT_EQ(b->Msg(), QStringLiteral("Rejeicao: Irregularidade fiscal do destinatario <IE> & CNPJ"));
    // A refusal is noted beside the document, while its text remains the signed one with no
    // protocol joined.
    EXPECT_EQ(b->XMLOriginal(), b->XMLAssinado());
    EXPECT_EQ(c->Status(), TStatusCTe::stCTeIdle);
}

TEST_F(Lote300, LimparEsqueceOProtocoloDoLoteAnterior)
{
    c->Configuracoes().WebServices().setAguardarConsultaRet(0);
    sefaz->gera(CaminhoRetRecepcao, [this](const SefazFalsa::Requisicao &) {
        // Answers for the first document only; the second stays without a protocol, and the send
        // still counts as done.
        return reci(retConsReci(104, "Lote processado",
                                protocolo(lote.at(0).first, lote.at(0).second, 100, "Autorizado o uso do CT-e")));
    });
    ASSERT_TRUE(c->WebServices().EnviarLote(QStringLiteral("15"), false)) << log.join(QLatin1Char('\n')).toStdString();
    TCTeRetRecepcao &ret = c->WebServices().RetRecepcao();
    EXPECT_EQ(ret.Protocolo, QStringLiteral("141260000000123"));
    Conhecimento *a = c->Conhecimentos().Items(0);
    // Makes sure there is a state to forget; otherwise the checks after Limpar would pass without
    // proving anything.
    ASSERT_EQ(a->cStat(), 100);

    // The next send starts without the last batch's protocol, in the service as in its
    // conhecimento.
    ret.Limpar();
    EXPECT_TRUE(ret.Protocolo.isEmpty());
    EXPECT_EQ(a->cStat(), 0);
    EXPECT_TRUE(a->CTe().procCTe.nProt.isEmpty());
    EXPECT_TRUE(a->CTe().procCTe.chCTe.isEmpty());
    EXPECT_FALSE(a->Confirmado());
}

TEST_F(Lote300, LoteAindaEmProcessamentoEsgotaAsTentativas)
{
    // A first wait of zero is still passed to Aguardar, which is why the recorded list begins with
    // 0.
    c->Configuracoes().WebServices().setAguardarConsultaRet(0);
    c->Configuracoes().WebServices().setIntervaloTentativas(3000);
    // Counts repetitions after the first query: two attempts give three requests and the waits 0,
    // 3000 and 3000.
    c->Configuracoes().WebServices().setTentativas(2);
    // The same answer to every query, so only the limit of attempts can end the loop.
    sefaz->responde(CaminhoRetRecepcao, reci(retConsReci(105, "Lote em processamento")));
    EXPECT_EQ(mensagemDe([&] { c->WebServices().EnviarLote(QStringLiteral("13"), false); }),
              QStringLiteral("Lote em processamento"));
    EXPECT_EQ(esperas, (QList<quint32>{0, 3000, 3000}));
    EXPECT_EQ(pedidos(CaminhoRetRecepcao).size(), 3);
    EXPECT_FALSE(c->Conhecimentos().Items(0)->Confirmado());
    EXPECT_EQ(c->Status(), TStatusCTe::stCTeIdle);
}

TEST_F(Lote300, ProtocolosDeOutrasChavesNaoConfirmamNada)
{
    // The key is for number 9999, while the batch holds 123 and 124.
    sefaz->gera(CaminhoRetRecepcao, [](const SefazFalsa::Requisicao &) {
        return resultado("cteRetRecepcaoResult", "CteRetRecepcao",
                         retConsReci(104, "Lote processado",
                                     protocolo("41261211222333000181570010000099991000099995", "x", 100, "Autorizado")));
    });
    // Documents nobody answered for are listed with status 0 and an empty reason, which gives
    // "123->0-".
    EXPECT_EQ(mensagemDe([&] { c->WebServices().EnviarLote(QStringLiteral("14"), false); }),
              QStringLiteral("Conhecimento(s) não confirmados:\r\n123->0-\r\n124->0-\r\n"));
    EXPECT_FALSE(c->Conhecimentos().Items(0)->Confirmado());
}

// The receipt service on its own only reports: even a protocol for the key of a loaded document
// must leave that document as it was.
TEST_F(Lote300, ReciboAvulsoRelataSemTocarOsDocumentos)
{
    // No batch is sent in this test, so lote is empty and the key is taken from the document
    // itself.
    sefaz->gera(CaminhoRetRecepcao, [this](const SefazFalsa::Requisicao &) {
        return reci(retConsReci(104, "Lote processado",
                                protocolo(QByteArray(c->Conhecimentos().Items(0)->NumID().toLatin1()), "x", 100,
                                          "Autorizado o uso do CT-e")));
    });
    TCTeRecibo &recibo = c->WebServices().Recibo();
    // The surrounding blanks must be gone in the request, as the last check of the test shows.
    recibo.Recibo = QStringLiteral(" 411000012345678 ");
    EXPECT_TRUE(recibo.Executar());
    EXPECT_EQ(recibo.cStat, 104);
    // The protocol is available in the service's answer, which is where a caller finds the
    // outcome.
    EXPECT_EQ(recibo.RetConsReci().ProtDFe().Count(), 1);
    EXPECT_FALSE(c->Conhecimentos().Items(0)->Confirmado());
    EXPECT_EQ(c->Conhecimentos().Items(0)->XMLOriginal(), c->Conhecimentos().Items(0)->XMLAssinado());
    EXPECT_EQ(estados, (QList<int>{7, 0}));
    EXPECT_TRUE(pedidos(CaminhoRetRecepcao).first().pedido.contains("<nRec>411000012345678</nRec>"));
}

TEST_F(ServicosWebCTe, CTeOS300SemCompactarComCabecalhoESemRecibo)
{
    criar(TModeloCTe::moCTeOS, TVersaoCTe::ve300);
    Conhecimento *k = AdicionarDoDado(*c, "cteos.xml");
    // Has to match the layout given to criar() and be set before signing, since it becomes part of
    // the signed text.
    k->CTe().infCte.versao = 3.0;
    c->Conhecimentos().Assinar();
    sefaz->gera(CaminhoOS3, [](const SefazFalsa::Requisicao &r) {
        const auto [chave, dig] = chaveEDigest(r.pedido);
        // CT-e OS answers with the protocol directly even in 3.00, so no receipt may be queried,
        // unlike the 3.00 batch of CT-e.
        return resultado("cteRecepcaoOSResult", "CteRecepcaoOS",
                         retUnico("retCTeOS", 100, "Autorizado o uso do CT-e", protocolo(chave, dig, 100, "Autorizado o uso do CT-e")));
    });
    ASSERT_TRUE(c->WebServices().EnviarLoteOS(QStringLiteral("5"))) << log.join(QLatin1Char('\n')).toStdString();
    const auto rs = pedidos(CaminhoOS3);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    // Plain text and a header, as in the 3.00 batch, although the send is synchronous like those
    // of 4.00.
    EXPECT_FALSE(rs.first().compactado);
    EXPECT_TRUE(rs.first().corpo.contains("<versaoDados>3.00</versaoDados>"));
    EXPECT_TRUE(k->Confirmado());
    EXPECT_TRUE(pedidos(CaminhoRetRecepcao).isEmpty());
}

// ---------------------------------------------------------------- generic send

TEST_F(ServicosWebCTe, EnvioGenericoLevaODocumentoComoEstaESempreDaCerto)
{
    TCTeEnvioWebService &g = c->WebServices().EnvioWebService();
    // Not a valid query, having no key: the generic send passes on what it is given without
    // judging it.
    const QString xml = QStringLiteral("<consSitCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\">"
                                       "<tpAmb>2</tpAmb><xServ>CONSULTAR</xServ></consSitCTe>");
    // The envelope uses a prefix of its own, and RetWS must receive just the content of the Body.
    sefaz->responde(CaminhoGenerico, cenario(200, "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/"
                                                  "2003/05/soap-envelope\"><env:Body><x>ok</x></env:Body></env:Envelope>"));
    g.XMLEnvio = xml;
    // Given directly, so the service table is not involved.
    g.URLEnvio = sefaz->url(CaminhoGenerico);
    g.SoapAction = QStringLiteral("http://exemplo.gov.br/wsdl/Generico/operacao");
    ASSERT_TRUE(g.Executar());
    // Read from the versao attribute of the document and repeated in the header's versaoDados.
    EXPECT_EQ(g.Versao, QStringLiteral("3.00"));
    EXPECT_EQ(g.RetWS, QStringLiteral("<x>ok</x>"));
    const auto rs = pedidos(CaminhoGenerico);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    // The SOAP action serves unchanged as namespace of the header and of the data element,
    // operation included.
    EXPECT_TRUE(rs.first().corpo.contains(
        "<cteCabecMsg xmlns=\"http://exemplo.gov.br/wsdl/Generico/operacao\"><cUF>41</cUF><versaoDados>3.00</versaoDados>"));
    EXPECT_TRUE(rs.first().corpo.contains("<cteDadosMsg xmlns=\"http://exemplo.gov.br/wsdl/Generico/operacao\">"
                                          + xml.toUtf8() + "</cteDadosMsg>"));

    // No versao attribute: an empty versaoDados; an answer without a body: true, nothing returned.
    sefaz->responde(CaminhoGenerico, cenario(200, "<resposta/>"));
    // Reuses the service, so the version and the result of the first call must not survive into
    // this one.
    g.XMLEnvio = QStringLiteral("<qualquer/>");
    EXPECT_TRUE(g.Executar());
    EXPECT_TRUE(g.RetWS.isEmpty());
    EXPECT_TRUE(pedidos(CaminhoGenerico).last().corpo.contains("<versaoDados></versaoDados>"));
}

} // namespace

// The authority's limit counts the bytes of the message as sent: accented text
// takes two bytes a character, and must not slip through as fewer characters.
TEST(LimiteDoLoteCTe, ContadoEmBytes)
{
    // The size told is the message's own, rounded up to whole Kbytes: one byte over
    // the limit never reads as the limit.
    const struct {
        // Shown when a case fails, since all of them run in one loop.
        const char *nome;
        QString texto;
        const char *tamanho; // null when the message fits
    } casos[] = {
        {"512000BytesAcentuados", QString(256000, QChar(0x00E7)), nullptr},
        {"512001BytesAcentuados", QString(256000, QChar(0x00E7)) + QLatin1Char('a'), "501 Kbytes (512.001 bytes)"},
        {"512000BytesSimples", QString(512000, QLatin1Char('a')), nullptr},
        {"512001BytesSimples", QString(512001, QLatin1Char('a')), "501 Kbytes (512.001 bytes)"},
        {"1MiBExato", QString(1048576, QLatin1Char('a')), "1024 Kbytes (1.048.576 bytes)"},
    };
    for (const auto &c : casos) {
        // Returns an empty text when the message fits, and the complete error otherwise.
        const QString excesso = ExcessoDadosMsg(c.texto);
        EXPECT_EQ(!excesso.isEmpty(), c.tamanho != nullptr) << c.nome;
        if (c.tamanho) {
            EXPECT_EQ(excesso, QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ")
                                   + QLatin1String(c.tamanho))
                << c.nome;
        }
    }
}

// The services written once for every family keep the CT-e's own names.
TEST(NomesServicosCTe, CadaServicoComOSeuNome)
{
    // A component with no table, certificate or authority is enough, since only names are read and
    // nothing is sent.
    TZIDeCTe c;
    const TWebServices &ws = c.WebServices();
    // Pairs each service with the name expected of it. The distribution service is the exception,
    // without CTe in its name.
    ConferirNomesDosServicos({{&ws.StatusServico(), "TCTeStatusServico"}, {&ws.EnvioWebService(), "TCTeEnvioWebService"},
                              {&ws.Recibo(), "TCTeRecibo"}, {&ws.Consulta(), "TCTeConsulta"},
                              {&ws.Recepcao(), "TCTeRecepcao"}, {&ws.RetRecepcao(), "TCTeRetRecepcao"},
                              {&ws.Inutilizacao(), "TCTeInutilizacao"}, {&ws.DistribuicaoDFe(), "TDistribuicaoDFe"},
                              {&ws.ConsultaCadastro(), "TCTeConsultaCadastro"}});
}
