// The fake tax authority serving the CT-e, CT-e OS and MDF-e families: real SOAP calls
// of the framework's web-service base, signed with the test certificate, zipped where the
// family zips, checked by the server against the official schemas and with xmlsec1.
#include "Comum.h"

#include "peers/SefazFalsa.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Namespaces of the documents. A service's own namespace is one of these followed by /wsdl/ and
// the service name, so the two kinds must not be mixed up in the checks.
const QString NsCTe = QStringLiteral("http://www.portalfiscal.inf.br/cte");
const QString NsMDFe = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");

// A document component of another family: its model name and namespace.
class ComponenteFamilia : public TZIDeDFe
{
public:
    ComponenteFamilia(const QString &modelo, const QString &ns)
        : m_modelo(modelo),
          m_ns(ns)
    {
        // Runs once both members hold their values. Virtual calls made from here reach this
        // class's overrides, which return those members; during the base constructor they would
        // not.
        Iniciar();
    }
    QString NomeModeloDFe() const override { return m_modelo; }
    QString ObterNamespaceURI() const override { return m_ns; }

private:
    QString m_modelo, m_ns;
};

// One call of a CT-e or MDF-e service as the family's services make it: the URL from the
// services table, the service namespace and action, the header (none for CT-e 4.00), the
// body element, and the answer cut out of its result element.
class WSFamilia : public TDFeWebService
{
public:
    // Takes what the address lookup needs. The public fields below must be filled before Executar,
    // because the overrides read them during the call.
    WSFamilia(TZIDeDFe *c, const QString &modelo, const QString &chave, double versao)
        : TDFeWebService(c),
          m_modelo(modelo),
          m_chave(chave),
          m_versao(versao)
    {
    }
    QString ClassName() const override { return QStringLiteral("WSFamilia"); }

    // These fields keep their values between calls, so a test can change one of them and run
    // Executar again with the rest as it was.
    QString servico;             // ".../cte/wsdl/CTeStatusServicoV4"
    QString acao;                // "/cteStatusServicoCT"
    QString cabecalho;           // header element; empty: none
    QString corpo;               // body element
    QString dados;               // the request (text, or Base64 of gzip)
    QStringList resultados;      // result elements looked for in the answer
    QString uf;                  // the services-table place; empty: the configured state

protected:
    // Finds the address by model, state, environment, key and version, and sets the element names
    // of the envelope. wsdl and sa are not used afterwards: namespace and action come from the
    // fields, in DefinirServicoEAction.
    void DefinirURL() override
    {
        double v = m_versao;
        QString wsdl, sa;
        Componente()->LocalizarServico(m_modelo, uf.isEmpty() ? Configuracoes()->WebServices().UF() : uf,
                                       Configuracoes()->WebServices().Ambiente(), m_chave, v, URL, wsdl, sa);
        // Two fixed decimals, because the version is sent as text: 3.0 becomes "3.00", where a
        // default conversion would give "3".
        VersaoServico = QString::number(v, 'f', 2);
        ElementoCabecalho = cabecalho;
        ElementoCorpo = corpo;
    }
    void DefinirServicoEAction() override
    {
        // The action is the service namespace plus the operation, for example ending in
        // /CTeStatusServicoV4/cteStatusServicoCT. The server compares both values.
        Servico = servico;
        SoapAction = servico + acao;
    }
    void DefinirDadosMsg() override { DadosMsg = dados; }
    // Supplies the versaoDados element that follows cUF in the SOAP header of the MDF-e calls.
    QString GerarVersaoDadosSoap() override
    {
        return QStringLiteral("<versaoDados>") + VersaoServico + QStringLiteral("</versaoDados>");
    }
    bool TratarResposta() override
    {
        // Cuts the content of the first listed result element that is found out of the raw answer.
        // An empty result counts as failure, so an answer under an unexpected element name is not
        // taken for a success.
        RetWS = ConteudoResultado(RetornoWS, resultados);
        return !RetWS.isEmpty();
    }

private:
    QString m_modelo, m_chave;
    double m_versao;
};

// A file that cannot be opened gives an empty array. documento then finds no root and returns
// empty as well, which the tests catch with an assertion before signing.
QByteArray ler(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The element `raiz` of a sample, without its stand-in signature.
QByteArray documento(const QString &arquivo, const QString &raiz)
{
    QString s = QString::fromUtf8(ler(arquivo));
    // The trailing space keeps a name from matching a longer one: a search for CTe does not stop
    // at CTeOS. It also means the root must carry at least one attribute.
    const qsizetype i = s.indexOf(QLatin1Char('<') + raiz + QLatin1Char(' '));
    const QString fim = QStringLiteral("</") + raiz + QLatin1Char('>');
    const qsizetype f = s.indexOf(fim);
    // Covers both missing tags: without a start tag i is -1, and without an end tag f is -1 and so
    // below i.
    if (i < 0 || f < i)
        return {};
    // The length includes the closing tag. With i at 10, f at 50 and a closing tag of 6
    // characters, 46 are taken, positions 10 to 55.
    s = s.mid(i, f - i + fim.size());
    // Removed because Assinar adds a real signature later. The match is greedy and crosses line
    // breaks, so it runs from the first Signature start tag with an xmlns to the last closing one.
    s.remove(QRegularExpression(QStringLiteral("<Signature xmlns.*</Signature>"),
                                QRegularExpression::DotMatchesEverythingOption));
    return s.toUtf8();
}

// Schemas come from the resources folder, the samples of the two helpers below from the source
// tree.
QString xsd(const QString &relativo) { return Ambiente::pastaRecursos() + QStringLiteral("/schemas/") + relativo; }
QString dadosCTe(const QString &nome) { return Ambiente::pastaFonte() + QStringLiteral("/tests/cte/dados/") + nome; }
QString dadosSoap(const QString &nome) { return Ambiente::pastaFonte() + QStringLiteral("/tests/dfe/soap/dados/") + nome; }

// Gives each test a new fake server and two components, one for CT-e and one for MDF-e, both
// configured to call it. As the server is new, its list of requests starts empty and the tests can
// expect exactly one after the first call.
class SefazFamilias : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because the CA file and the PFX used below are taken from this test PKI. A
        // failure here stops the test before its body.
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        sefaz = std::make_unique<SefazFalsa>(OpcoesSefazTeste());
        // The table has to be written at run time, since the addresses come from the server just
        // started. A section is model, place and environment, a key is service and version: the
        // CT-e status for PR in homologation is CTeStatusServico_4.00 in CTe_PR_H. Usar sends the
        // lookup to another section, as from MDFe_PR_H to MDFe_SVRS_H.
        const QByteArray servicos =
            "[CTe_PR_H]\r\nCTeStatusServico_4.00=" + sefaz->url("/cte/status").toUtf8()
            + "\r\nCTeRecepcaoSinc_4.00=" + sefaz->url("/cte/recepcao").toUtf8()
            + "\r\nCTeRecepcaoOS_4.00=" + sefaz->url("/cte/recepcaoOS").toUtf8()
            + "\r\nRecepcaoEvento_4.00=" + sefaz->url("/cte/evento").toUtf8()
            + "\r\n[CTeOS_PR_H]\r\nUsar=CTe_PR_H\r\n"
              "[CTe_AN_H]\r\nCTeDistribuicaoDFe_1.00=" + sefaz->url("/cte/dist").toUtf8()
            + "\r\n[MDFe_PR_H]\r\nUsar=MDFe_SVRS_H\r\n[MDFe_SVRS_H]\r\nMDFeStatusServico_3.00="
            + sefaz->url("/mdfe/status").toUtf8() + "\r\nMDFeRecepcaoSinc_3.00=" + sefaz->url("/mdfe/recepcao").toUtf8()
            + "\r\nRecepcaoEvento_3.00=" + sefaz->url("/mdfe/evento").toUtf8() + "\r\n";
        pasta.escrever(QStringLiteral("servicos.ini"), servicos);
        // The casts give the braced list a single element type, the common base class, so that
        // both components get identical settings.
        for (TZIDeDFe *c : {static_cast<TZIDeDFe *>(&cte), static_cast<TZIDeDFe *>(&mdfe)}) {
            TConfiguracoes &cfg = c->Configuracoes();
            cfg.Arquivos().setIniServicos(pasta.caminho(QStringLiteral("servicos.ini")));
            cfg.Geral().setSalvar(false);
            cfg.Geral().setSSLLib(libOpenSSL);
            // The server's certificate is checked against the test CA, so the TLS connection is
            // verified rather than left open.
            cfg.WebServices().setCaBundle(PkiTeste::arquivo(QStringLiteral("ca.pem")));
            cfg.WebServices().setTimeOut(5000);
            // PR selects the _PR_H sections of the table and gives the cUF of 41 expected in the
            // headers.
            cfg.WebServices().SetUF(QStringLiteral("PR"));
            cfg.Certificados().setArquivoPFX(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
            cfg.Certificados().setSenha(PkiTeste::senha());
        }
    }

    // Base64 of the gzip of a document signed on its `inf` element.
    QString assinadoZipado(TZIDeDFe &c, const QByteArray &xml, const QString &raiz, const QString &inf)
    {
        // The order is fixed: sign, compress, then encode. The server undoes the last two before
        // it checks schema and signature, so the signature has to be inside the compressed data.
        const QByteArray assinado = c.SSL().Assinar(xml, raiz, inf);
        return QString::fromLatin1(TDFeWebService::CompactarGZip(assinado).toBase64());
    }

    // Prepares a CT-e 4.00 call. The header stays empty, which means no SOAP header; dados and
    // resultados are left for the caller to fill.
    std::unique_ptr<WSFamilia> envioCTe(const QString &chave, const QString &servicoWsdl, const QString &acao)
    {
        auto ws = std::make_unique<WSFamilia>(&cte, QStringLiteral("CTe"), chave, 4.00);
        ws->servico = NsCTe + QStringLiteral("/wsdl/") + servicoWsdl;
        ws->acao = acao;
        ws->corpo = QStringLiteral("cteDadosMsg");
        return ws;
    }

    // Declared before the server and the components, so the folder with the services table is
    // destroyed after them.
    PastaTeste pasta;
    std::unique_ptr<SefazFalsa> sefaz;
    ComponenteFamilia cte{QStringLiteral("CTe"), NsCTe};
    ComponenteFamilia mdfe{QStringLiteral("MDFe"), NsMDFe};
};

// Sends a plain status request and then the same request with one element missing, using the same
// service object for both.
TEST_F(SefazFamilias, StatusCTeSemCabecalhoResultadoNomeadoPeloCenario)
{
    const QByteArray servico = "http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4";
    // The requirements are registered before the call. A request that breaks one is recorded with
    // the reason in falha, and the client gets an exception.
    sefaz->exigeSchema("/cte/status", xsd(QStringLiteral("cte/consStatServCTe_v4.00.xsd")));
    sefaz->exigeServico("/cte/status", servico, servico + "/cteStatusServicoCT");
    SefazFalsa::Cenario c;
    // The scenario names the result element and its namespace. The same name must appear in
    // resultados below, or the client would find nothing in the answer.
    c.elementoResultado = "cteStatusServicoCTResult";
    c.namespaceResultado = servico;
    c.resultado = "<retConsStatServCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                  "<cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo></retConsStatServCTe>";
    sefaz->responde("/cte/status", c);

    auto ws = envioCTe(QStringLiteral("CTeStatusServico"), QStringLiteral("CTeStatusServicoV4"),
                       QStringLiteral("/cteStatusServicoCT"));
    ws->dados = QStringLiteral("<consStatServCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
                               "<tpAmb>2</tpAmb><cUF>41</cUF><xServ>STATUS</xServ></consStatServCTe>");
    ws->resultados = {QStringLiteral("cteStatusServicoCTResult")};
    ASSERT_TRUE(ws->Executar()) << ws->RetornoWS.toStdString();
    EXPECT_TRUE(ws->RetWS.startsWith(QStringLiteral("<retConsStatServCTe"))) << ws->RetWS.toStdString();
    const auto rs = sefaz->requisicoes();
    ASSERT_EQ(rs.size(), 1);
    // An empty falha means that the server's schema, namespace and action checks found nothing to
    // refuse.
    EXPECT_TRUE(rs[0].falha.isEmpty()) << rs[0].falha.toStdString();
    EXPECT_EQ(rs[0].mensagem, QByteArray("cteDadosMsg"));
    EXPECT_FALSE(rs[0].compactado);
    EXPECT_FALSE(rs[0].corpo.contains("Header"));

    // A status request that breaks the schema (no xServ) is refused by the server.
    ws->dados = QStringLiteral("<consStatServCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
                               "<tpAmb>2</tpAmb><cUF>41</cUF></consStatServCTe>");
    // The server's refusal reaches the caller as an exception and not as a false return value.
    EXPECT_THROW(ws->Executar(), EZIDeDFeException);
    // The refused request is recorded too, so last() is now the second one.
    EXPECT_EQ(sefaz->requisicoes().last().falha, QStringLiteral("mensagem inválida pelo schema"));
}

// The synchronous sends: the signed document, zipped and in Base64, inflated by the
// server before its schema and signature checks.
struct CasoEnvio {
    // Also used as the suffix of the test name, so it must be unique in the table and consist of
    // letters and digits.
    const char *nome;
    const char *amostra;     // file of tests/cte/dados, or of tests/dfe/soap/dados
    // Chooses the folder of the sample: true for the CT-e tests' data, false for the SOAP tests'
    // data.
    bool amostraCTe;
    const char *raiz;        // CTe, CTeOS, MDFe
    const char *inf;         // infCte, infMDFe
    const char *modelo;      // services-table model
    const char *chave;       // services-table key
    double versao;
    const char *caminho;
    const char *xsd;
    const char *servicoWsdl; // ".../wsdl/<this>"
    const char *acao;
    const char *corpo;       // cteDadosMsg, mdfeDadosMsg
    // Must be an empty string and not null when there is no header, because the test reads its
    // first character.
    const char *cabecalho;   // header element, or ""
    const char *resultado;   // result element
};

// The rows are filled by position, so a new field has to be placed at the same spot in each row.
// The CTeOS row has its own model and root but is signed on infCte, and its address is found
// through the Usar entry of CTeOS_PR_H. MDFe is the one row with a header.
const CasoEnvio CasosEnvio[] = {
    {"CTe", "cte-normal.xml", true, "CTe", "infCte", "CTe", "CTeRecepcaoSinc", 4.00, "/cte/recepcao",
     "cte/cte_v4.00.xsd", "CTeRecepcaoSincV4", "/cteRecepcao", "cteDadosMsg", "", "cteRecepcaoResult"},
    {"CTeOS", "cteos.xml", true, "CTeOS", "infCte", "CTeOS", "CTeRecepcaoOS", 4.00, "/cte/recepcaoOS",
     "cte/cteOS_v4.00.xsd", "CTeRecepcaoOSV4", "/cteRecepcaoOS", "cteDadosMsg", "", "cteRecepcaoOSResult"},
    {"MDFe", "mdfe.xml", false, "MDFe", "infMDFe", "MDFe", "MDFeRecepcaoSinc", 3.00, "/mdfe/recepcao",
     "mdfe/mdfe_v3.00.xsd", "MDFeRecepcaoSinc", "/mdfeRecepcao", "mdfeDadosMsg", "mdfeCabecMsg",
     "mdfeRecepcaoResult"},
};

// SefazFamilias already derives from the test base class, so the parameter is added with
// WithParamInterface; TestWithParam would bring in that base a second time.
class EnvioFamilia : public SefazFamilias, public ::testing::WithParamInterface<CasoEnvio>
{
};

// Names each instance after its row, so a failure reads as CTeOS or MDFe and not as an index.
INSTANTIATE_TEST_SUITE_P(Familias, EnvioFamilia, ::testing::ValuesIn(CasosEnvio),
                         [](const auto &i) { return std::string(i.param.nome); });

// Makes four calls with one service object: an accepted one, then three that are refused for a
// changed document, unreadable data and a wrong action. Each refusal is checked by its reason, so
// that it cannot pass for a different cause.
TEST_P(EnvioFamilia, DocumentoZipadoAssinadoValidoEAceito)
{
    const CasoEnvio &k = GetParam();
    const QByteArray caminho(k.caminho);
    // The first letter of the root decides the family: M means MDF-e, while CTe and CTeOS both
    // fall under the CT-e namespace.
    const QByteArray servico = QByteArray(k.raiz[0] == 'M' ? "http://www.portalfiscal.inf.br/mdfe/wsdl/"
                                                           : "http://www.portalfiscal.inf.br/cte/wsdl/")
                               + k.servicoWsdl;
    const QString ns = k.raiz[0] == 'M' ? NsMDFe : NsCTe;
    TZIDeDFe &comp = k.raiz[0] == 'M' ? static_cast<TZIDeDFe &>(mdfe) : static_cast<TZIDeDFe &>(cte);
    sefaz->exigeSchema(caminho, xsd(QString::fromLatin1(k.xsd)));
    sefaz->exigeAssinatura(caminho, k.raiz, k.inf);
    sefaz->exigeServico(caminho, servico, servico + k.acao);
    SefazFalsa::Cenario c;
    c.elementoResultado = k.resultado;
    c.namespaceResultado = servico;
    // For CTeOS this gives a retCTeOS element with cStat 100. The text is kept in c, because RetWS
    // is later compared with it character by character.
    c.resultado = "<ret" + QByteArray(k.raiz) + " xmlns=\"" + ns.toUtf8() + "\"><cStat>100</cStat></ret"
                  + QByteArray(k.raiz) + ">";
    sefaz->responde(caminho, c);

    const QString amostra = k.amostraCTe ? dadosCTe(QString::fromLatin1(k.amostra))
                                         : dadosSoap(QString::fromLatin1(k.amostra));
    const QByteArray doc = documento(amostra, QString::fromLatin1(k.raiz));
    ASSERT_FALSE(doc.isEmpty()) << amostra.toStdString();

    WSFamilia ws(&comp, QString::fromLatin1(k.modelo), QString::fromLatin1(k.chave), k.versao);
    ws.servico = QString::fromLatin1(servico);
    ws.acao = QString::fromLatin1(k.acao);
    ws.corpo = QString::fromLatin1(k.corpo);
    ws.cabecalho = QString::fromLatin1(k.cabecalho);
    // The first name does not occur in the answer: the search has to go on to the second one
    // instead of giving up.
    ws.resultados = {QStringLiteral("naoExiste"), QString::fromLatin1(k.resultado)};
    ws.dados = assinadoZipado(comp, doc, QString::fromLatin1(k.raiz), QString::fromLatin1(k.inf));
    ASSERT_TRUE(ws.Executar()) << ws.RetornoWS.toStdString();
    // The content must come back unchanged and without the result element around it.
    EXPECT_EQ(ws.RetWS, QString::fromUtf8(c.resultado));

    auto rs = sefaz->requisicoes();
    ASSERT_EQ(rs.size(), 1);
    EXPECT_TRUE(rs[0].falha.isEmpty()) << rs[0].falha.toStdString();
    EXPECT_TRUE(rs[0].compactado);
    EXPECT_EQ(rs[0].mensagem, QByteArray(k.corpo));
    // pedido is the request after inflating, so the root can be found in it although it travelled
    // compressed. The trailing space again separates CTe from CTeOS.
    EXPECT_TRUE(rs[0].pedido.contains("<" + QByteArray(k.raiz) + " ")) << rs[0].pedido.constData();
    // CT-e 4.00 sends no SOAP header; the MDF-e its mdfeCabecMsg.
    if (*k.cabecalho)
        EXPECT_TRUE(rs[0].corpo.contains("<" + QByteArray(k.cabecalho) + " xmlns=\"" + servico + "\"><cUF>41</cUF>"));
    else
        EXPECT_FALSE(rs[0].corpo.contains("Header"));

    // The same document changed after signing: the server's xmlsec1 check refuses it.
    QByteArray alterado = comp.SSL().Assinar(doc, QString::fromLatin1(k.raiz), QString::fromLatin1(k.inf));
    // The change is made after signing and before compressing. It depends on the sample containing
    // tpAmb written exactly like this; otherwise nothing would be replaced, the signature would
    // stay valid and no exception would come.
    alterado.replace("<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>");
    ws.dados = QString::fromLatin1(TDFeWebService::CompactarGZip(alterado).toBase64());
    EXPECT_THROW(ws.Executar(), EZIDeDFeException);
    // The reason names the signed root, which shows that the altered document got as far as the
    // signature check.
    EXPECT_TRUE(sefaz->requisicoes().last().falha.startsWith(QStringLiteral("assinatura inválida em ") + k.raiz))
        << sefaz->requisicoes().last().falha.toStdString();

    // Text that is not Base64 of gzip never reaches the checks as a request.
    ws.dados = QStringLiteral("bm8gZ3ppcA==");
    EXPECT_THROW(ws.Executar(), EZIDeDFeException);
    // Compared as a whole text, so a refusal by the schema or signature check would not satisfy
    // this line.
    EXPECT_EQ(sefaz->requisicoes().last().falha, QStringLiteral("mensagem compactada ilegível (não é Base64 de gzip)"));

    // A signed document sent to the service under another action is refused.
    ws.acao = QStringLiteral("/outraAcao");
    // The data is built again because the previous step left unreadable text in it. With a valid
    // document, the action is the one thing wrong.
    ws.dados = assinadoZipado(comp, doc, QString::fromLatin1(k.raiz), QString::fromLatin1(k.inf));
    EXPECT_THROW(ws.Executar(), EZIDeDFeException);
    EXPECT_TRUE(sefaz->requisicoes().last().falha.startsWith(QStringLiteral("ação SOAP inesperada")));
}

// Events travel plain (not zipped), signed on infEvento.
struct CasoEvento {
    // There is no field for the signed element or the table key, since both are the same for the
    // two families: infEvento and RecepcaoEvento.
    const char *nome;
    const char *amostra;
    const char *raiz;
    const char *modelo;
    double versao;
    const char *caminho;
    const char *xsd;
    const char *servicoWsdl;
    const char *acao;
    const char *corpo;
    const char *cabecalho;
    const char *resultado;
};

// Filled by position like the table of sends. Both samples are read from the SOAP tests' data
// folder.
const CasoEvento CasosEvento[] = {
    {"CTe", "eventoCTe.xml", "eventoCTe", "CTe", 4.00, "/cte/evento", "cte/eventoCTe_v4.00.xsd",
     "CTeRecepcaoEventoV4", "/cteRecepcaoEvento", "cteDadosMsg", "", "cteRecepcaoEventoResult"},
    {"MDFe", "eventoMDFe.xml", "eventoMDFe", "MDFe", 3.00, "/mdfe/evento", "mdfe/eventoMDFe_v3.00.xsd",
     "MDFeRecepcaoEvento", "/mdfeRecepcaoEvento", "mdfeDadosMsg", "mdfeCabecMsg", "mdfeRecepcaoEventoResult"},
};

class EventoFamilia : public SefazFamilias, public ::testing::WithParamInterface<CasoEvento>
{
};

INSTANTIATE_TEST_SUITE_P(Familias, EventoFamilia, ::testing::ValuesIn(CasosEvento),
                         [](const auto &i) { return std::string(i.param.nome); });

// Sends a signed event as plain text, gets its answer through a prefixed result element, then
// sends the event again with a value changed after signing.
TEST_P(EventoFamilia, EventoAssinadoValidoEPrefixoNoResultado)
{
    const CasoEvento &k = GetParam();
    // The family is taken from the model here, because both roots begin with the same letter, a
    // lower-case e.
    const bool ehMDFe = QByteArray(k.modelo) == "MDFe";
    const QByteArray servico = QByteArray(ehMDFe ? "http://www.portalfiscal.inf.br/mdfe/wsdl/"
                                                 : "http://www.portalfiscal.inf.br/cte/wsdl/")
                               + k.servicoWsdl;
    TZIDeDFe &comp = ehMDFe ? static_cast<TZIDeDFe &>(mdfe) : static_cast<TZIDeDFe &>(cte);
    sefaz->exigeSchema(k.caminho, xsd(QString::fromLatin1(k.xsd)));
    sefaz->exigeAssinatura(k.caminho, k.raiz, "infEvento");
    sefaz->exigeServico(k.caminho, servico, servico + k.acao);
    SefazFalsa::Cenario c;
    // An answer whose result element carries a prefix: the client finds it by local name.
    c.elementoResultado = QByteArray("ws:") + k.resultado;
    c.namespaceResultado = servico;
    c.resultado = "<retEvento><infEvento><cStat>135</cStat></infEvento></retEvento>";
    sefaz->responde(k.caminho, c);

    const QByteArray doc = documento(dadosSoap(QString::fromLatin1(k.amostra)), QString::fromLatin1(k.raiz));
    ASSERT_FALSE(doc.isEmpty());
    // The version completes the key: RecepcaoEvento_4.00 for CT-e and RecepcaoEvento_3.00 for
    // MDF-e.
    WSFamilia ws(&comp, QString::fromLatin1(k.modelo), QStringLiteral("RecepcaoEvento"), k.versao);
    ws.servico = QString::fromLatin1(servico);
    ws.acao = QString::fromLatin1(k.acao);
    ws.corpo = QString::fromLatin1(k.corpo);
    ws.cabecalho = QString::fromLatin1(k.cabecalho);
    ws.resultados = {QString::fromLatin1(k.resultado)};
    // The signed XML goes in as text, without the compression and Base64 used by the sends.
    ws.dados = QString::fromUtf8(comp.SSL().Assinar(doc, QString::fromLatin1(k.raiz), QStringLiteral("infEvento")));
    ASSERT_TRUE(ws.Executar()) << ws.RetornoWS.toStdString();
    EXPECT_EQ(ws.RetWS, QString::fromUtf8(c.resultado));
    const auto rs = sefaz->requisicoes();
    ASSERT_EQ(rs.size(), 1);
    EXPECT_TRUE(rs[0].falha.isEmpty()) << rs[0].falha.toStdString();
    EXPECT_FALSE(rs[0].compactado);
    // The root can be read directly in the SOAP body, which confirms that the event was not
    // compressed.
    EXPECT_TRUE(rs[0].corpo.contains("<" + QByteArray(k.raiz) + " "));

    // Changed after signing (still valid by the schema): refused by the signature check.
    ws.dados = QString::fromUtf8(comp.SSL().Assinar(doc, QString::fromLatin1(k.raiz), QStringLiteral("infEvento")))
                   .replace(QStringLiteral("<tpAmb>2</tpAmb>"), QStringLiteral("<tpAmb>1</tpAmb>"));
    EXPECT_THROW(ws.Executar(), EZIDeDFeException);
    // The changed value still satisfies the schema, so the reason has to come from the signature
    // and not from the structure.
    EXPECT_TRUE(sefaz->requisicoes().last().falha.startsWith(QStringLiteral("assinatura inválida em ")))
        << sefaz->requisicoes().last().falha.toStdString();
}

// The CT-e distribution wraps its request once more in a plain cteDadosMsg inside the
// operation element: the server validates what is inside.
TEST_F(SefazFamilias, DistribuicaoCTeDesembrulhaCteDadosMsg)
{
    // The service has an address in the table's AN section alone, and its request is neither
    // signed nor compressed, so just schema and service are required here.
    const QByteArray servico = "http://www.portalfiscal.inf.br/cte/wsdl/CTeDistribuicaoDFe";
    sefaz->exigeSchema("/cte/dist", xsd(QStringLiteral("cte_dist_dfe/distDFeInt_v1.00.xsd")));
    sefaz->exigeServico("/cte/dist", servico, servico + "/cteDistDFeInteresse");
    SefazFalsa::Cenario c;
    c.elementoResultado = "cteDistDFeInteresseResult";
    c.namespaceResultado = servico;
    c.resultado = "<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"1.00\"><cStat>137</cStat>"
                  "</retDistDFeInt>";
    sefaz->responde("/cte/dist", c);

    WSFamilia ws(&cte, QStringLiteral("CTe"), QStringLiteral("CTeDistribuicaoDFe"), 1.00);
    // Without this the lookup would use PR, whose section has no CTeDistribuicaoDFe key. AN leads
    // to CTe_AN_H.
    ws.uf = QStringLiteral("AN"); // the national environment
    ws.servico = QString::fromLatin1(servico);
    ws.acao = QStringLiteral("/cteDistDFeInteresse");
    // The body element is the operation itself here. The cteDadosMsg that other CT-e calls name as
    // body is part of dados instead.
    ws.corpo = QStringLiteral("cteDistDFeInteresse");
    ws.resultados = {QStringLiteral("cteDistDFeInteresseResult")};
    // The text 1.00 occurs once, in versao, so the later replacement by 1.01 changes the layout
    // version and nothing else.
    const QString dist = QStringLiteral("<distDFeInt xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"1.00\">"
                                        "<tpAmb>2</tpAmb><cUFAutor>41</cUFAutor><CNPJ>11222333000181</CNPJ>"
                                        "<distNSU><ultNSU>000000000000000</ultNSU></distNSU></distDFeInt>");
    ws.dados = QStringLiteral("<cteDadosMsg>") + dist + QStringLiteral("</cteDadosMsg>");
    ASSERT_TRUE(ws.Executar()) << ws.RetornoWS.toStdString();
    EXPECT_TRUE(ws.RetWS.contains(QStringLiteral("<cStat>137</cStat>")));
    auto rs = sefaz->requisicoes();
    ASSERT_EQ(rs.size(), 1);
    EXPECT_TRUE(rs[0].falha.isEmpty()) << rs[0].falha.toStdString();
    // Two views of one request: pedido holds the inner distDFeInt that was validated, while
    // mensagem below names the outer element of the body.
    EXPECT_TRUE(rs[0].pedido.contains("<distDFeInt")) << rs[0].pedido.constData();
    EXPECT_EQ(rs[0].mensagem, QByteArray("cteDistDFeInteresse"));

    // A request the CT-e schema does not know (the NF-e's 1.01 layout) is refused.
    ws.dados = QStringLiteral("<cteDadosMsg>") + QString(dist).replace(QStringLiteral("1.00"), QStringLiteral("1.01"))
               + QStringLiteral("</cteDadosMsg>");
    // The replacement worked on a copy of dist, and the wrapper was kept, so the version is what
    // the schema refuses.
    EXPECT_THROW(ws.Executar(), EZIDeDFeException);
    EXPECT_EQ(sefaz->requisicoes().last().falha, QStringLiteral("mensagem inválida pelo schema"));
}

// The component is set to PR, but MDFe_PR_H holds nothing but Usar. The call succeeds only if the
// lookup follows it to MDFe_SVRS_H, where the status address is.
TEST_F(SefazFamilias, StatusMDFeComCabecalhoPeloRedirecionamento)
{
    const QByteArray servico = "http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeStatusServico";
    sefaz->exigeSchema("/mdfe/status", xsd(QStringLiteral("mdfe/consStatServMDFe_v3.00.xsd")));
    sefaz->exigeServico("/mdfe/status", servico, servico + "/mdfeStatusServicoMDF");
    SefazFalsa::Cenario c;
    c.elementoResultado = "mdfeStatusServicoMDFResult";
    c.namespaceResultado = servico;
    c.resultado = "<retConsStatServMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><cStat>107</cStat>"
                  "</retConsStatServMDFe>";
    sefaz->responde("/mdfe/status", c);
    WSFamilia ws(&mdfe, QStringLiteral("MDFe"), QStringLiteral("MDFeStatusServico"), 3.00);
    ws.servico = QString::fromLatin1(servico);
    ws.acao = QStringLiteral("/mdfeStatusServicoMDF");
    ws.corpo = QStringLiteral("mdfeDadosMsg");
    // A non-empty name switches the SOAP header on; the framework fills it with cUF and the
    // versaoDados element from GerarVersaoDadosSoap.
    ws.cabecalho = QStringLiteral("mdfeCabecMsg");
    ws.resultados = {QStringLiteral("mdfeStatusServicoMDFResult")};
    // Unlike the CT-e status request, this one has no cUF in its body: the state travels in the
    // header.
    ws.dados = QStringLiteral("<consStatServMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">"
                              "<tpAmb>2</tpAmb><xServ>STATUS</xServ></consStatServMDFe>");
    ASSERT_TRUE(ws.Executar()) << ws.RetornoWS.toStdString();
    const auto rs = sefaz->requisicoes();
    ASSERT_EQ(rs.size(), 1);
    EXPECT_TRUE(rs[0].falha.isEmpty()) << rs[0].falha.toStdString();
    // The header is in the service's namespace, not the document's. 41 comes from the configured
    // PR and 3.00 from the version given to the constructor, printed with two decimals.
    EXPECT_TRUE(rs[0].corpo.contains("<mdfeCabecMsg xmlns=\"" + servico + "\"><cUF>41</cUF><versaoDados>3.00</versaoDados>"))
        << rs[0].corpo.constData();
}

} // namespace
