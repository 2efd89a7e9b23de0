// The CT-e services reached through the holder only: number voiding, taxpayer
// registry query and document distribution, against the fake authority over TLS.

#include "../componente/AjudaComponenteCTe.h"

#include "cte/component/ProcCTe.h"
#include "cte/webservices/InutCTe.h"
#include "cte/webservices/ZIDeCTeServicosPerifericos.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeitor.h"
#include "peers/SefazFalsa.h"
#include "testutil/Ambiente.h"
#include "testutil/autoridade/AutoridadeTeste.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace cte;

namespace {

// The two WSDL prefixes end in a slash because the tests append a service name straight after
// them, as in WsdlCTe + "CteInutilizacao". Registry queries are the ones that use the NF-e prefix;
// voiding and distribution stay under the CT-e one.
const QByteArray NsCTe = "http://www.portalfiscal.inf.br/cte";
const QByteArray WsdlCTe = "http://www.portalfiscal.inf.br/cte/wsdl/";
const QByteArray WsdlNFe = "http://www.portalfiscal.inf.br/nfe/wsdl/";

// One path per endpoint of the fake authority. The same constant goes into the services table in
// criar and into the calls that script an answer or fetch the requests, so a client that picks the
// wrong table entry leaves the expected path without a request and the size checks fail.
const QByteArray CaminhoInu = "/ws/CteInutilizacao";
const QByteArray CaminhoCad = "/ws/CadConsultaCadastro4";
const QByteArray CaminhoCadMT = "/ws/mt/CadConsultaCadastro4";
const QByteArray CaminhoCad2 = "/ws/CadConsultaCadastro2";
const QByteArray CaminhoDist = "/ws/CTeDistribuicaoDFe";

const QString CNPJEmitente = QStringLiteral("11222333000181");

// The text through the gzip and base64 commands, as an authority packs a docZip.
QByteArray GzipBase64(const QByteArray &xml)
{
    QProcess gz;
    // The -n option keeps file name and timestamp out of the gzip header, so the same XML packs to
    // the same bytes on every run.
    gz.start(QStringLiteral("gzip"), {QStringLiteral("-c"), QStringLiteral("-n")});
    if (!gz.waitForStarted()) {
        // ADD_FAILURE is used because the fatal ASSERT macros need a function returning void. The
        // test is marked as failed and goes on with an empty payload.
        ADD_FAILURE() << "gzip ausente";
        return {};
    }
    gz.write(xml);
    // Closing the channel is what tells gzip that its input has ended. Without it the process
    // would keep waiting for more data and the wait below would last its full 30 seconds.
    gz.closeWriteChannel();
    gz.waitForFinished(30000);
    QProcess b64;
    // With -w0 the text comes out on one line instead of being wrapped, so nothing but base64
    // characters ends up inside the element.
    b64.start(QStringLiteral("base64"), {QStringLiteral("-w0")});
    if (!b64.waitForStarted()) {
        ADD_FAILURE() << "base64 ausente";
        return {};
    }
    b64.write(gz.readAllStandardOutput());
    b64.closeWriteChannel();
    b64.waitForFinished(30000);
    return b64.readAllStandardOutput().trimmed();
}

QByteArray DocZip(const char *nsu, const char *schema, const QByteArray &xml)
{
    // The payload needs no XML escaping, since the base64 alphabet has none of the reserved
    // characters. The NSU is written as given, so callers pass all 15 digits themselves.
    return QByteArray("<docZip NSU=\"") + nsu + "\" schema=\"" + schema + "\">" + GzipBase64(xml) + "</docZip>";
}

QByteArray RetDist(int cStat, const QByteArray &motivo, const QByteArray &lote = {})
{
    // Both NSU counters are fixed at 104 whatever the batch holds, so they match the last document
    // only in the test that numbers its documents 101 to 104. An empty lote leaves out the whole
    // loteDistDFeInt element, which is how the answers without documents are made.
    return "<retDistDFeInt xmlns=\"" + NsCTe + "\" versao=\"1.00\"><tpAmb>2</tpAmb><verAplic>AN-1.0.0</verAplic>"
           "<cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo>"
           "<dhResp>2026-12-13T09:00:00-03:00</dhResp><ultNSU>000000000000104</ultNSU><maxNSU>000000000000104</maxNSU>"
           + (lote.isEmpty() ? QByteArray() : "<loteDistDFeInt>" + lote + "</loteDistDFeInt>") + "</retDistDFeInt>";
}

QByteArray ResumoCTe(const QString &chave)
{
    // The issuer is a third party, not CNPJEmitente, and does not change with the key passed in.
    // The tests use this summary as a document that must be received but not saved.
    return "<resCTe xmlns=\"" + NsCTe + "\" versao=\"1.00\"><chCTe>" + chave.toLatin1()
           + "</chCTe><CNPJ>99888777000166</CNPJ><xNome>TRANSPORTADORA TERCEIRA</xNome><IE>9012345678</IE>"
             "<dhEmi>2026-12-10T08:00:00-03:00</dhEmi><digVal>AAAA</digVal><dhRecbto>2026-12-10T08:01:00-03:00"
             "</dhRecbto><nProt>141260000000777</nProt></resCTe>";
}

QByteArray LerArquivo(const QString &nome)
{
    QFile f(nome);
    // A file that cannot be opened and an empty file both give an empty array, so callers assert
    // that the content is not empty before they look into it.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below a folder.
QStringList ArquivosEm(const QString &pasta)
{
    // The search goes into subfolders because the component spreads what it saves over folders of
    // its own. A folder that was never created gives an empty list, so the checks that nothing was
    // written hold in that case too.
    QStringList r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    return r;
}

// The arguments are the result element's name, the namespace of the service and the document to
// put inside. Element names vary by service and state, for instance nfeResultMsg for Mato Grosso,
// so each test passes its own.
SefazFalsa::Cenario Resultado(const QByteArray &elemento, const QByteArray &servico, const QByteArray &r)
{
    return AutoridadeTeste::respostaSoap(elemento, servico, r);
}

// Shared ground for the service tests. SetUp tells the fake what to demand and builds a component;
// a test then scripts an answer, fills a service object reached through WebServices(), calls
// Executar, and compares the object's fields, the requests the fake received and the files below
// pasta. What the fake found wrong with a request surfaces through semFalha, so a test that sends
// something should call it.
class ServicosPerifericosCTe : public AutoridadeTeste
{
protected:
    // The distribution requests checked against the authorities' distDFeInt schema (kept
    // as published): it requires cUFAutor and knows no query by key.
    void exigeSchemaDistribuicao()
    {
        sefaz->exigeSchema(CaminhoDist, Ambiente::pastaRecursos()
                                            + QStringLiteral("/schemas/cte_dist_dfe/distDFeInt_v1.00.xsd"));
    }

    void SetUp() override
    {
        AutoridadeTeste::SetUp();
        // A fatal assertion returns only from the function it stands in, so the base SetUp can
        // fail and still come back here. The check stops this method before it touches sefaz.
        if (HasFatalFailure())
            return;
        sefaz->exigeAssinatura(CaminhoInu, "inutCTe", "infInut");
        // The third argument is the SOAP action, formed from the service namespace, a slash and
        // the operation. Registry services are not declared here because their name and action
        // depend on the case.
        sefaz->exigeServico(CaminhoInu, WsdlCTe + "CteInutilizacao", WsdlCTe + "CteInutilizacao/cteInutilizacaoCT");
        sefaz->exigeServico(CaminhoDist, WsdlCTe + "CTeDistribuicaoDFe",
                            WsdlCTe + "CTeDistribuicaoDFe/cteDistDFeInteresse");
        // Layout 3.00 is the default because the table's voiding entry exists for that version.
        // Tests that need another layout call criar again.
        criar(TVersaoCTe::ve300);
    }

    // A component on a services table of the test's own: the shipped table has no
    // voiding or registry entries.
    void criar(TVersaoCTe versao)
    {
        // The assignment replaces any earlier component together with its configuration. A test
        // that calls criar again must therefore set options such as setSalvar afterwards, or they
        // are lost with the old object.
        c = NovoComponenteCTe(TModeloCTe::moCTe, pasta.path());
        // Keys join the service name and the layout version, and sections separate the states,
        // with distribution under AN. The RS section points to an action list holding a wrong
        // address on purpose, which lets the layout 2.00 registry case prove that the list is not
        // used.
        apontar(*c, "[CTe_PR_H]\r\nCTeInutilizacao_3.00=" + url(CaminhoInu)
                         + "\r\nCTeConsultaCadastro_3.00=" + url(CaminhoCad)
                         + "\r\nURL-QRCode=http://www.fazenda.pr.gov.br/cte/qrcode\r\n"
                         + "[CTe_RS_H]\r\nCTeConsultaCadastro_2.00=" + url(CaminhoCad2) + "\r\nSoapAction=ACOES_RS\r\n"
                         + "[ACOES_RS]\r\nCTeConsultaCadastro_2.00=http://acao.errada/consultaCadastro\r\n"
                         + "[CTe_MT_H]\r\nCTeConsultaCadastro_3.00=" + url(CaminhoCadMT) + "\r\n"
                         + "[CTe_AN_H]\r\nCTeDistribuicaoDFe_1.00=" + url(CaminhoDist) + "\r\n");
        if (HasFatalFailure())
            return;
        TConfiguracoesCTe &cfg = c->Configuracoes();
        // Voiding files and downloads get separate folders below pasta, so a test can list one of
        // them and know which service wrote there.
        cfg.Arquivos().setPathInu(pasta.filePath(QStringLiteral("inu")));
        cfg.Arquivos().DownloadDFe().PathDownload = pasta.filePath(QStringLiteral("baixados"));
        // Downloaded documents and events apart ("Down", "Evento/<type>").
        cfg.Arquivos().setAdicionarLiteral(true);
        cfg.Geral().SetVersaoDF(versao);
        // Both handlers write into the fixture, not into the component, and criar does not clear
        // the lists. Entries from before and after a second criar would stand together.
        c->OnGerarLog = [this](const QString &l, bool &) { log << l; };
        // The status is read at the moment of the change, so a completed call leaves its working
        // status followed by 0: 6 and 0 for voiding, 8 and 0 for the registry, 12 and 0 for
        // distribution.
        c->OnStatusChange = [this] { estados << int(c->Status()); };
    }

    // The values are given as a user might type them, and the client has to normalise them. The
    // expected request has the CNPJ as 11222333000181, the year as 24 and the text as "Numeracao
    // pulada;por erro do sistema": accents dropped, double blank reduced to one, line break turned
    // into a semicolon.
    void preencherInutilizacao()
    {
        TCTeInutilizacao &inu = c->WebServices().Inutilizacao();
        inu.CNPJ = QStringLiteral("11.222.333/0001-81");
        inu.Modelo = 57;
        inu.Serie = 1;
        inu.Ano = 2024;
        inu.NumeroInicial = 10;
        inu.NumeroFinal = 12;
        inu.Justificativa = QStringLiteral("Numeração  pulada\r\npor erro do sistema");
    }

    std::unique_ptr<TZIDeCTe> c;
    QStringList log;
    QList<int> estados;
};

// The identifier is "ID", state 41, the 14 characters of the CNPJ, model 57, series 001, then
// first and last number in nine digits each, 000000010 and 000000012. That adds up to
// 2+2+14+2+3+9+9 = 41 characters; the year is not among them. CNPJEmitente must stay declared
// above, since this constant is built from it at start-up.
const QString IdInutilizacao = QStringLiteral("ID41") + CNPJEmitente + QStringLiteral("57001000000010000000012");

// ---------------------------------------------------------------- request and answer documents

TEST(DocumentoInutilizacaoCTe, IdentificadorSemAnoAnoReduzidoEJustificativaFiltrada)
{
    // The document class is driven directly here, without component, network or signature, so a
    // failure points at the generation itself and not at the service around it.
    TinutCTe inut;
    inut.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    inut.cUF = 41;
    inut.ano = 2024;
    inut.CNPJ = QStringLiteral("11.222.333/0001-81");
    inut.modelo = 57;
    inut.serie = 1;
    inut.nCTIni = 10;
    inut.nCTFin = 12;
    inut.xJust = QStringLiteral("Numeração  pulada\r\npor erro & sistema");
    inut.versao = QStringLiteral("3.00");

    EXPECT_TRUE(inut.GerarXML()) << inut.Gerador().ListaDeAlertas().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(inut.ID, IdInutilizacao);
    EXPECT_EQ(inut.ID.size(), 41);
    // GerarXML writes the shortened year back into the object, turning 2024 into 24. Code that
    // reads ano after generation sees two digits.
    EXPECT_EQ(inut.ano, 24);
    const QString xml = inut.Gerador().ArquivoFormatoXML();
    // Comparing the whole text pins element order, attributes and the absence of stray blanks,
    // which looser checks would let pass. The ampersand must be escaped exactly once, as &amp;.
    EXPECT_EQ(xml, QStringLiteral("<inutCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><infInut Id=\"")
                       + IdInutilizacao
                       + QStringLiteral("\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ><cUF>41</cUF><ano>24</ano><CNPJ>"
                                        "11222333000181</CNPJ><mod>57</mod><serie>1</serie><nCTIni>10</nCTIni><nCTFin>"
                                        "12</nCTFin><xJust>Numeracao pulada;por erro &amp; sistema</xJust></infInut>"
                                        "</inutCTe>"));
    // A two-digit year gives the same document.
    EXPECT_TRUE(inut.GerarXML());
    // The year is still 24 from the first call, so this run starts from the short form. Equal
    // output also shows that generating twice on one object does not append to the earlier text.
    EXPECT_EQ(inut.Gerador().ArquivoFormatoXML(), xml);

    // A company whose CNPJ has letters voids with its whole CNPJ, in the Id and in its element.
    inut.CNPJ = QStringLiteral("12.ABC.345/01DE-35");
    EXPECT_TRUE(inut.GerarXML()) << inut.Gerador().ListaDeAlertas().join(QLatin1Char('\n')).toStdString();
    // The letters keep their places and the length stays at 41, because 12ABC34501DE35 fills the
    // same 14 positions as a numeric CNPJ.
    EXPECT_EQ(inut.ID, QStringLiteral("ID4112ABC34501DE3557001000000010000000012"));
    EXPECT_TRUE(inut.Gerador().ArquivoFormatoXML().contains(QStringLiteral("<CNPJ>12ABC34501DE35</CNPJ>")))
        << inut.Gerador().ArquivoFormatoXML().toStdString();
}

// One document carries several problems at once, so the test also shows that generation does not
// stop at the first: the false result comes with an alert for the identifier, one for the CNPJ
// "123" and one for the range from 12 down to 10.
TEST(DocumentoInutilizacaoCTe, FaixaInvertidaEIdentificadorCurtoSoGeramAlertas)
{
    TinutCTe inut;
    inut.cUF = 41;
    inut.ano = 24;
    inut.CNPJ = QStringLiteral("123");
    inut.modelo = 57;
    inut.serie = 1;
    inut.nCTIni = 12;
    inut.nCTFin = 10;
    inut.xJust = QStringLiteral("Numeracao pulada por erro");
    EXPECT_FALSE(inut.GerarXML());
    const QString alertas = inut.Gerador().ListaDeAlertas().join(QLatin1Char('\n'));
    EXPECT_TRUE(alertas.contains(QStringLiteral("ID de inutilização inválido"))) << alertas.toStdString();
    EXPECT_TRUE(alertas.contains(QStringLiteral("DP09/CNPJ(CNPJ(MF)) - Conteúdo inválido"))) << alertas.toStdString();
    EXPECT_TRUE(alertas.contains(QStringLiteral("O numero final não pode ser menor que o inicial")))
        << alertas.toStdString();
    // The document is written all the same.
    EXPECT_TRUE(inut.Gerador().ArquivoFormatoXML().contains(QStringLiteral("<nCTIni>12</nCTIni><nCTFin>10</nCTFin>")));
}

// One answer text and whether LerXml should accept it. The name becomes the suffix of the test's
// name, so it must be unique in the suite and made of letters and digits.
struct RespostaInu {
    const char *nome;
    QByteArray xml;
    bool lido;
};

// It derives from the plain parameterised test class and not from the service fixture, because
// reading an answer needs neither a component nor the fake authority.
class LeituraRespostaInutilizacao : public ::testing::TestWithParam<RespostaInu>
{
};

TEST_P(LeituraRespostaInutilizacao, SoLeRespostaDoCTe)
{
    TRetInutCTe r;
    // The reader takes a QString, so the UTF-8 bytes are decoded first. The accented reason in the
    // last case depends on this.
    r.Leitor().setArquivo(QString::fromUtf8(GetParam().xml));
    EXPECT_EQ(r.LerXml(), GetParam().lido);
}

// A value that is present but unreadable spoils the answer: 1O2 and 1O have the letter O in place
// of a zero, and the date has month 13. A value that is missing does not, as the last case shows:
// it has no range, date or protocol and is still read, because a refusal by the authority is a
// valid answer. The two cases built around inutCTe show that a request is not taken for an answer,
// even when it contains a cStat.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeituraRespostaInutilizacao,
    ::testing::Values(
        RespostaInu{"SemRetornoNemPedido", "<retConsCad xmlns=\"" + NsCTe + "\"><cStat>111</cStat></retConsCad>", false},
        RespostaInu{"StatusIlegivel", "<retInutCTe xmlns=\"" + NsCTe + "\" versao=\"3.00\"><infInut><tpAmb>2</tpAmb>"
                                      "<cStat>1O2</cStat></infInut></retInutCTe>", false},
        RespostaInu{"AmbienteIlegivel", "<retInutCTe xmlns=\"" + NsCTe + "\" versao=\"3.00\"><infInut><tpAmb>x</tpAmb>"
                                        "<cStat>102</cStat></infInut></retInutCTe>", false},
        RespostaInu{"OutroNamespace", "<retInutCTe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.00\">"
                                      "<infInut><tpAmb>2</tpAmb><cStat>102</cStat></infInut></retInutCTe>", false},
        RespostaInu{"Malformada", "<retInutCTe xmlns=\"" + NsCTe + "\"><infInut><cStat>102</cStat>", false},
        RespostaInu{"DataIlegivel", "<retInutCTe xmlns=\"" + NsCTe + "\" versao=\"3.00\"><infInut><tpAmb>2</tpAmb>"
                                    "<cStat>102</cStat><dhRecbto>2026-13-13T09:30:00-03:00</dhRecbto></infInut>"
                                    "</retInutCTe>", false},
        RespostaInu{"NumeroIlegivel", "<retInutCTe xmlns=\"" + NsCTe + "\" versao=\"3.00\"><infInut><tpAmb>2</tpAmb>"
                                      "<cStat>102</cStat><nCTIni>1O</nCTIni></infInut></retInutCTe>", false},
        RespostaInu{"ProcessoSemResposta", "<ProcInutCTe xmlns=\"" + NsCTe + "\" versao=\"3.00\"><inutCTe versao=\"3.00\">"
                                           "<infInut Id=\"ID41\"><tpAmb>2</tpAmb><xJust>pedido</xJust></infInut>"
                                           "</inutCTe></ProcInutCTe>", false},
        RespostaInu{"PedidoSozinho", "<inutCTe xmlns=\"" + NsCTe + "\" versao=\"3.00\"><infInut Id=\"ID41\">"
                                     "<tpAmb>2</tpAmb><cStat>102</cStat></infInut></inutCTe>", false},
        RespostaInu{"Recusa", "<retInutCTe xmlns=\"" + NsCTe + "\" versao=\"3.00\"><infInut><tpAmb>2</tpAmb>"
                              "<verAplic>PR</verAplic><cStat>241</cStat><xMotivo>Um número da faixa já foi "
                              "utilizado</xMotivo><cUF>41</cUF></infInut></retInutCTe>", true}),
    [](const auto &info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- voiding

class InutilizacaoCTe : public ServicosPerifericosCTe, public ::testing::WithParamInterface<int>
{
};

// Runs once for 102 and once for 682. Only 102 makes Executar return true, yet both statuses must
// leave a process document on disk, so the return value alone does not tell whether a file was
// written.
TEST_P(InutilizacaoCTe, GeraProcessoAssinadoComARespostaComoRecebida)
{
    const int cStat = GetParam();
    c->Configuracoes().Arquivos().setSalvar(true);
    // The answer carries range, date and protocol for both statuses. The empty values expected
    // below for 682 therefore show that the client discards them, not that the authority left them
    // out.
    sefaz->responde(CaminhoInu,
                    Resultado("cteInutilizacaoCTResult", WsdlCTe + "CteInutilizacao",
                              "<retInutCTe xmlns=\"" + NsCTe + "\" versao=\"3.00\"><infInut><tpAmb>2</tpAmb>"
                              "<verAplic>PR-v3.0.0</verAplic><cStat>" + QByteArray::number(cStat)
                              + "</cStat><xMotivo>Inutilizacao &amp; registro &lt;homologados&gt;</xMotivo><cUF>41</cUF>"
                                "<ano>24</ano><CNPJ>11222333000181</CNPJ><mod>57</mod><serie>1</serie><nCTIni>10"
                                "</nCTIni><nCTFin>12</nCTFin><dhRecbto>2026-12-13T09:30:00-03:00</dhRecbto><nProt>"
                                "141260000000999</nProt></infInut></retInutCTe>"));
    preencherInutilizacao();
    TCTeInutilizacao &inu = c->WebServices().Inutilizacao();

    EXPECT_EQ(inu.Executar(), cStat == 102);
    EXPECT_EQ(inu.cStat, cStat);
    EXPECT_EQ(inu.ID, IdInutilizacao);
    // The entities of the answer are the XML reader's to turn into characters.
    EXPECT_EQ(inu.Msg, QStringLiteral("Inutilizacao & registro <homologados>"));
    // Range, time and protocol are the authority's only for a voided range.
    EXPECT_EQ(inu.Protocolo, cStat == 102 ? QStringLiteral("141260000000999") : QString());
    EXPECT_EQ(inu.dhRecbto.isValid(), cStat == 102);
    EXPECT_EQ(estados, (QList<int>{6, 0}));
    // The voiding printout reads the component's voiding: the call fills it.
    const TinutCTe &doComponente = c->InutCTe();
    EXPECT_EQ(doComponente.ID, IdInutilizacao);
    EXPECT_EQ(doComponente.RetInutCTe().cStat, cStat);
    EXPECT_EQ(doComponente.RetInutCTe().nProt, cStat == 102 ? QStringLiteral("141260000000999") : QString());
    // The scripted answer has no justification, so this text can only have come from the request.
    // It is filled for both statuses, unlike the series on the next line, which stays at 0 unless
    // the range was voided.
    EXPECT_EQ(doComponente.RetInutCTe().xJust, QStringLiteral("Numeracao pulada;por erro do sistema"));
    EXPECT_EQ(doComponente.RetInutCTe().serie, cStat == 102 ? 1 : 0);

    const auto rs = pedidos(CaminhoInu);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs); // the fake verified the signature on infInut
    const QByteArray &corpo = rs.first().corpo;
    // corpo holds the whole envelope as the fake received it, header included, whereas pedido,
    // used in other tests, is the request document alone.
    EXPECT_TRUE(corpo.contains("<cteCabecMsg xmlns=\"" + WsdlCTe
                               + "CteInutilizacao\"><cUF>41</cUF><versaoDados>3.00</versaoDados></cteCabecMsg>"))
        << corpo.constData();
    EXPECT_TRUE(corpo.contains("<ano>24</ano><CNPJ>11222333000181</CNPJ>"));
    EXPECT_TRUE(corpo.contains("<xJust>Numeracao pulada;por erro do sistema</xJust>")) << corpo.constData();

    // The process document: the signed request and the answer as they travelled.
    const QString digitos = IdInutilizacao.mid(2);
    EXPECT_EQ(QFileInfo(inu.NomeArquivo).fileName(), digitos + QStringLiteral("-procInutCTe.xml"));
    EXPECT_TRUE(inu.XMLProcInut.startsWith(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutCTe versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">"
        "<inutCTe ")));
    const QByteArray gravado = LerArquivo(inu.NomeArquivo);
    ASSERT_FALSE(gravado.isEmpty()) << inu.NomeArquivo.toStdString();
    // On disk the entities are still escaped, while Msg above has them decoded. Reading the answer
    // and storing it are separate paths, and the stored text must not be rebuilt from the decoded
    // values.
    EXPECT_TRUE(gravado.contains("Inutilizacao &amp; registro &lt;homologados&gt;"));
    QString saida;
    // An external tool checks the signature in the saved file, and 0 means it verified. Wrapping
    // the request in ProcInutCTe must not alter anything inside infInut, or the digest would no
    // longer match.
    EXPECT_EQ(VerificarComXmlsec1(gravado, QStringLiteral("infInut"), saida), 0) << saida.toStdString();

    // Read back from the file: the request's identifier and justification.
    TRetInutCTe lido;
    // The reader that handles a bare answer also takes the process envelope: Id and xJust come
    // from the request part, cStat and nProt from the answer part. For 682 the protocol stays
    // empty here too, although the file contains the number.
    ASSERT_TRUE(lido.Leitor().CarregarArquivo(inu.NomeArquivo));
    ASSERT_TRUE(lido.LerXml());
    EXPECT_EQ(lido.Id, IdInutilizacao);
    EXPECT_EQ(lido.xJust, QStringLiteral("Numeracao pulada;por erro do sistema"));
    EXPECT_EQ(lido.cStat, cStat);
    EXPECT_EQ(lido.versao, QStringLiteral("3.00"));
    EXPECT_EQ(lido.nProt, cStat == 102 ? QStringLiteral("141260000000999") : QString());
    // Samples are kept only when the variable names a folder. QFile::copy does not overwrite, so a
    // sample already there from an earlier run stays as it was.
    if (qEnvironmentVariableIsSet("TROVEX_AMOSTRAS_CTE"))
        QFile::copy(inu.NomeArquivo, QDir(qEnvironmentVariable("TROVEX_AMOSTRAS_CTE"))
                                         .filePath(QString::number(cStat) + QStringLiteral("-procInutCTe.xml")));
}

// 102 is the status that voids the range; 682 stands for an answer that still gives a process
// document but does not count as success.
INSTANTIATE_TEST_SUITE_P(Status, InutilizacaoCTe, ::testing::Values(102, 682));

// A reversed range is an alert in the document class, not an error in the service: the request is
// signed and sent, and the authority's 241 decides. That status gives no process document, in
// contrast to 682.
TEST_F(ServicosPerifericosCTe, InutilizacaoDeFaixaInvertidaVaiParaAAutoridade)
{
    sefaz->responde(CaminhoInu, Resultado("cteInutilizacaoCTResult", WsdlCTe + "CteInutilizacao",
                                          "<retInutCTe xmlns=\"" + NsCTe + "\" versao=\"3.00\"><infInut><tpAmb>2"
                                          "</tpAmb><verAplic>PR</verAplic><cStat>241</cStat><xMotivo>Faixa invalida"
                                          "</xMotivo><cUF>41</cUF></infInut></retInutCTe>"));
    preencherInutilizacao();
    TCTeInutilizacao &inu = c->WebServices().Inutilizacao();
    // These two lines must follow preencherInutilizacao, which sets the range to 10 and 12.
    inu.NumeroInicial = 12;
    inu.NumeroFinal = 10;
    EXPECT_FALSE(inu.Executar());
    EXPECT_EQ(inu.Msg, QStringLiteral("Faixa invalida"));
    EXPECT_TRUE(inu.XMLProcInut.isEmpty());
    const auto rs = pedidos(CaminhoInu);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    EXPECT_TRUE(rs.first().pedido.contains("<nCTIni>12</nCTIni><nCTFin>10</nCTFin>"));
}

// One setting that makes voiding impossible and the error expected for it.
struct RecusaInu {
    const char *nome;
    TVersaoCTe versao;
    int modelo;
    const char *mensagem;
};

class InutilizacaoRecusada : public ServicosPerifericosCTe, public ::testing::WithParamInterface<RecusaInu>
{
};

TEST_P(InutilizacaoRecusada, NadaEnviadoNemGravado)
{
    // SetUp has already built a component for layout 3.00; this one replaces it, so saving is
    // switched on afterwards.
    criar(GetParam().versao);
    c->Configuracoes().Arquivos().setSalvar(true);
    preencherInutilizacao();
    TCTeInutilizacao &inu = c->WebServices().Inutilizacao();
    inu.Modelo = GetParam().modelo;
    // Mensagem runs the call and hands back the text of the error it raises. These refusals are
    // errors, not a false result.
    const QString msg = Mensagem([&] { inu.Executar(); });
    EXPECT_TRUE(msg.contains(QString::fromUtf8(GetParam().mensagem))) << msg.toStdString();
    // requisicoes covers all paths of the fake, so a request sent to a wrong endpoint would be
    // noticed as well.
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_TRUE(inu.XMLProcInut.isEmpty());
    // With saving switched on, an empty folder means that the refusal came before any file was
    // written. With saving off it would prove nothing.
    EXPECT_TRUE(ArquivosEm(pasta.filePath(QStringLiteral("inu"))).isEmpty());
}

// Each case changes one setting: the first keeps model 57 and moves to layout 4.00, the second
// keeps layout 3.00 and uses model 55. The messages are matched letter for letter as the component
// writes them, so a wording change there has to be repeated here.
INSTANTIATE_TEST_SUITE_P(
    Casos, InutilizacaoRecusada,
    ::testing::Values(RecusaInu{"Leiaute400", TVersaoCTe::ve400, 57,
                                "A partir da versão 4.00 o serviço de Inutilizadação foi descontinuado."},
                      RecusaInu{"ModeloDaNFe", TVersaoCTe::ve300, 55, "Modelo Inválido: 55"}),
    [](const auto &info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- registry

struct CasoCadastro {
    const char *nome;
    TVersaoCTe versao;
    // The state as the caller sets it. It may be empty or in lower case, and the request is
    // expected to carry the resolved form, so "mt" goes out as MT.
    const char *uf;
    const char *ie;
    const char *cnpj;
    const char *cpf;
    // Endpoint where the request must arrive, followed by the service namespace and action the
    // fake demands there. They vary by case because layout and state select different table
    // entries.
    QByteArray caminho;
    QByteArray servico;
    QByteArray acao;
    // Name of the element that wraps the answer, which differs between service versions and for
    // Mato Grosso.
    QByteArray resultado;
    int cStat;
    // Text that the sent envelope must contain.
    QByteArray trecho;
};

class ConsultaCadastroCTe : public ServicosPerifericosCTe, public ::testing::WithParamInterface<CasoCadastro>
{
};

TEST_P(ConsultaCadastroCTe, PedidoDoCadastroDaNFeSemCabecalho)
{
    const CasoCadastro &k = GetParam();
    criar(k.versao);
    // The demand is registered per case, before the call, because the fixture's SetUp does not
    // know which version of the service will be used.
    sefaz->exigeServico(k.caminho, k.servico, k.acao);
    // The answer names PR, code 41 and the issuer's CNPJ in all cases, even when the query asked
    // about MT, RS or another CNPJ. The checks below can therefore tell values read from the
    // answer from values left over from the request.
    sefaz->responde(k.caminho,
                    Resultado(k.resultado, k.servico,
                              "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
                              "<verAplic>SVRS-1</verAplic><cStat>" + QByteArray::number(k.cStat)
                              + "</cStat><xMotivo>Consulta cadastro &amp; situacao</xMotivo><UF>PR</UF>"
                                "<CNPJ>11222333000181</CNPJ><dhCons>2026-12-13T10:00:00-03:00</dhCons><cUF>41</cUF>"
                                "</infCons></retConsCad>"));
    TCTeConsultaCadastro &cad = c->WebServices().ConsultaCadastro();
    cad.UF = QString::fromUtf8(k.uf);
    cad.IE = QString::fromUtf8(k.ie);
    cad.CNPJ = QString::fromUtf8(k.cnpj);
    cad.CPF = QString::fromUtf8(k.cpf);

    // 111 and 112 count as success. With 259 the call returns false, but message, state code, date
    // and registry data are filled all the same.
    EXPECT_EQ(cad.Executar(), k.cStat == 111 || k.cStat == 112);
    EXPECT_EQ(cad.cStat, k.cStat);
    EXPECT_EQ(cad.Msg, QStringLiteral("Consulta cadastro & situacao"));
    EXPECT_EQ(cad.cUF, 41);
    EXPECT_TRUE(cad.dhCons.isValid());
    EXPECT_EQ(cad.RetConsCad().CNPJ, CNPJEmitente);
    EXPECT_EQ(estados, (QList<int>{8, 0}));
    const auto rs = pedidos(k.caminho);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    // The word must not occur anywhere in the envelope, so even an empty SOAP header fails the
    // test. Voiding, by contrast, requires one.
    EXPECT_FALSE(rs.first().corpo.contains("Header")) << rs.first().corpo.constData();
    EXPECT_TRUE(rs.first().corpo.contains(k.trecho)) << rs.first().corpo.constData();
}

// The last field is compared as plain text, so attribute order and the absence of blanks matter.
// The last case covers a status that is not a success, with a request that is otherwise ordinary.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConsultaCadastroCTe,
    ::testing::Values(
        // IE wins over CNPJ; an empty state asks the configured one.
        CasoCadastro{"IEAntesDoCNPJ", TVersaoCTe::ve300, "", "9012345678", "11222333000181", "", CaminhoCad,
                     WsdlNFe + "CadConsultaCadastro4", WsdlNFe + "CadConsultaCadastro4/consultaCadastro",
                     "consultaCadastro4Result", 111,
                     "<nfeDadosMsg xmlns=\"" + WsdlNFe + "CadConsultaCadastro4\"><ConsCad xmlns=\"http://www.portalfiscal"
                     ".inf.br/nfe\" versao=\"3.00\"><infCons><xServ>CONS-CAD</xServ><UF>PR</UF><IE>9012345678</IE>"
                     "</infCons></ConsCad></nfeDadosMsg>"},
        // Mato Grosso takes the request inside a second, plain nfeDadosMsg.
        CasoCadastro{"MatoGrossoEmDoisInvolucros", TVersaoCTe::ve300, "mt", "", "11222333000181", "", CaminhoCadMT,
                     WsdlNFe + "CadConsultaCadastro4", WsdlNFe + "CadConsultaCadastro4/consultaCadastro",
                     "nfeResultMsg", 112,
                     "<nfeDadosMsg xmlns=\"" + WsdlNFe + "CadConsultaCadastro4\"><nfeDadosMsg><ConsCad xmlns=\""
                     "http://www.portalfiscal.inf.br/nfe\" versao=\"3.00\"><infCons><xServ>CONS-CAD</xServ><UF>MT</UF>"
                     "<CNPJ>11222333000181</CNPJ></infCons></ConsCad></nfeDadosMsg></nfeDadosMsg>"},
        // Layout 2.00: the action is the service itself, whatever the table says.
        CasoCadastro{"Leiaute200ForcaAAcao", TVersaoCTe::ve200, "RS", "", "", "12345678909", CaminhoCad2,
                     WsdlNFe + "CadConsultaCadastro2", WsdlNFe + "CadConsultaCadastro2", "consultaCadastro2Result", 111,
                     "<CPF>12345678909</CPF>"},
        CasoCadastro{"NaoCadastrado", TVersaoCTe::ve300, "PR", "", "99888777000166", "", CaminhoCad,
                     WsdlNFe + "CadConsultaCadastro4", WsdlNFe + "CadConsultaCadastro4/consultaCadastro",
                     "consultaCadastro4Result", 259, "<CNPJ>99888777000166</CNPJ>"}),
    [](const auto &info) { return std::string(info.param.nome); });

// The envelope is well formed but its result element is empty. That must raise an error, not
// return false, since there is no status or reason to report.
TEST_F(ServicosPerifericosCTe, CadastroSemCorpoNaRespostaEhErro)
{
    sefaz->responde(CaminhoCad, Resultado("consultaCadastro4Result", WsdlNFe + "CadConsultaCadastro4", QByteArray()));
    TCTeConsultaCadastro &cad = c->WebServices().ConsultaCadastro();
    cad.CNPJ = CNPJEmitente;
    const QString msg = Mensagem([&] { cad.Executar(); });
    EXPECT_TRUE(msg.contains(QStringLiteral("Erro ao obter resposta do webservice."))) << msg.toStdString();
    // The empty state was replaced by the configured one before the failure, so the object keeps
    // PR even though the call did not succeed.
    EXPECT_EQ(cad.UF, QStringLiteral("PR"));
    // The status must go back to 0 on the error path too; otherwise the component would look busy
    // after a failed call.
    EXPECT_EQ(int(c->Status()), 0);
}

// ---------------------------------------------------------------- distribution

struct CasoPedidoDist {
    const char *nome;
    TVersaoCTe versao;
    // Zero stands for a state that was not given, which is refused before anything is sent.
    int cUFAutor;
    const char *cnpjcpf;
    // The three ways to query. Empty text means not given, and they are strings because an NSU has
    // up to 15 digits. NSU is taken before the key, and the key before ultNSU: a case with ultNSU
    // 5 and a key is refused for its key instead of being sent by ultNSU.
    const char *ultNSU;
    const char *nsu;
    const char *chave;
    QByteArray trecho;  // the request's body when it can be sent
    const char *recusa; // otherwise the error that keeps it from being sent
};

class PedidoDistribuicaoCTe : public ServicosPerifericosCTe, public ::testing::WithParamInterface<CasoPedidoDist>
{
};

TEST_P(PedidoDistribuicaoCTe, FormaDoPedido)
{
    const CasoPedidoDist &k = GetParam();
    criar(k.versao);
    exigeSchemaDistribuicao(); // every request the client sends is checked
    // The answer is scripted for refused cases as well. If such a request did go out, it would be
    // answered and recorded, and the checks below would catch it.
    sefaz->responde(CaminhoDist, Resultado("cteDistDFeInteresseResult", WsdlCTe + "CTeDistribuicaoDFe",
                                           RetDist(137, "Nenhum documento localizado")));
    TDistribuicaoDFe &dist = c->WebServices().DistribuicaoDFe();
    dist.cUFAutor = k.cUFAutor;
    dist.CNPJCPF = QString::fromUtf8(k.cnpjcpf);
    dist.ultNSU = QString::fromUtf8(k.ultNSU);
    dist.NSU = QString::fromUtf8(k.nsu);
    dist.chCTe = QString::fromUtf8(k.chave);

    if (k.recusa) {
        // A request the authority's schema refuses is never built nor sent.
        bool ok = false;
        const QString erro = Mensagem([&] { ok = dist.Executar(); });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(erro.contains(QString::fromUtf8(k.recusa))) << erro.toStdString();
        // The answer object still has its initial 0, so no answer was read into it.
        EXPECT_EQ(dist.retDistDFeInt().cStat, 0);
        EXPECT_TRUE(dist.ListaArquivos.isEmpty());
        EXPECT_TRUE(pedidos(CaminhoDist).isEmpty());
        return;
    }
    // Status 137, with no document to deliver, still counts as success; an empty list is a normal
    // outcome of polling.
    EXPECT_TRUE(dist.Executar());
    EXPECT_EQ(dist.Msg, QStringLiteral("Nenhum documento localizado"));
    EXPECT_TRUE(dist.ListaArquivos.isEmpty());
    EXPECT_EQ(estados, (QList<int>{12, 0}));
    const auto rs = pedidos(CaminhoDist);
    ASSERT_EQ(rs.size(), 1);
    semFalha(rs);
    const QByteArray &corpo = rs.first().corpo;
    // The closing tag follows k.trecho directly, so the fragment has to be the full rest of the
    // request, with nothing extra after it. The version stays 1.00 because distribution has its
    // own layout number, independent of the component's.
    EXPECT_TRUE(corpo.contains("<cteDistDFeInteresse xmlns=\"" + WsdlCTe + "CTeDistribuicaoDFe\"><cteDadosMsg>"
                               "<distDFeInt xmlns=\"" + NsCTe + "\" versao=\"1.00\"><tpAmb>2</tpAmb>" + k.trecho
                               + "</distDFeInt></cteDadosMsg></cteDistDFeInteresse>"))
        << corpo.constData();
    // Layouts below 4.00 send the header and 4.00 does not. The cases that are sent use 4.00, so
    // for them both checks below require its absence. The header's cUF would be the configured
    // state, 41, not cUFAutor.
    const bool cabecalho = k.versao < TVersaoCTe::ve400;
    EXPECT_EQ(corpo.contains("<cteCabecMsg xmlns=\"" + WsdlCTe + "CTeDistribuicaoDFe\"><cUF>41</cUF><versaoDados>1.00"
                             "</versaoDados></cteCabecMsg>"),
              cabecalho)
        << corpo.constData();
    EXPECT_EQ(corpo.contains("Header"), cabecalho);
    if (qEnvironmentVariableIsSet("TROVEX_AMOSTRAS_CTE")) {
        QFile f(QDir(qEnvironmentVariable("TROVEX_AMOSTRAS_CTE"))
                    .filePath(QLatin1String(k.nome) + QStringLiteral("-distDFeInt.xml")));
        // Opening for writing truncates the file, so this sample is replaced on each run, unlike
        // those made with QFile::copy.
        if (f.open(QIODevice::WriteOnly))
            f.write(rs.first().pedido);
    }
}

// An access key of 44 digits from another issuer: state 41, year and month 2612, CNPJ
// 99888777000166, model 57, series 001, number 000000123, emission type 1, code 00000123 and a
// final check digit. A literal pointer is ready before the case list below is built at start-up.
const char *ChaveTerceiro = "41261299888777000166570010000001231000001230";

// The NSU is padded to 15 digits, so "0" becomes 000000000000000 and "123" becomes
// 000000000000123. 3000000000 exceeds 2147483647, the largest signed 32-bit value, so a conversion
// through int would spoil it. Punctuation is removed from the document number, and 11 digits give
// a CPF element where 14 give a CNPJ. Refused cases have an empty fragment and an error text; sent
// cases have a null pointer there.
INSTANTIATE_TEST_SUITE_P(
    Casos, PedidoDistribuicaoCTe,
    ::testing::Values(
        CasoPedidoDist{"UltimoNSUZeroComCPF", TVersaoCTe::ve400, 41, "123.456.789-09", "0", "", "",
                       "<cUFAutor>41</cUFAutor><CPF>12345678909</CPF><distNSU><ultNSU>000000000000000</ultNSU>"
                       "</distNSU>",
                       nullptr},
        CasoPedidoDist{"NSUVenceAChave", TVersaoCTe::ve400, 41, "11.222.333/0001-81", "", "123", ChaveTerceiro,
                       "<cUFAutor>41</cUFAutor><CNPJ>11222333000181</CNPJ><consNSU><NSU>000000000000123</NSU></consNSU>",
                       nullptr},
        CasoPedidoDist{"PorChaveNaoSai", TVersaoCTe::ve400, 41, "11222333000181", "5", "", ChaveTerceiro, {},
                       "A distribuição de DF-e do CT-e não consulta por chave"},
        CasoPedidoDist{"SemUFAutorNaoSai", TVersaoCTe::ve400, 0, "11222333000181", "3000000000", "", "", {},
                       "Informe a UF do autor (cUFAutor)"},
        CasoPedidoDist{"SemUFAutorNoLeiaute300NaoSai", TVersaoCTe::ve300, 0, "112223330001", "5", "", "", {},
                       "Informe a UF do autor (cUFAutor)"},
        // Beyond 32 bits the NSU still goes as its own 15 digits.
        CasoPedidoDist{"NSUAcimaDe32Bits", TVersaoCTe::ve400, 41, "11222333000181", "3000000000", "", "",
                       "<cUFAutor>41</cUFAutor><CNPJ>11222333000181</CNPJ><distNSU><ultNSU>000003000000000</ultNSU>"
                       "</distNSU>",
                       nullptr},
        CasoPedidoDist{"NSUAcimaDe32BitsPeloSchema", TVersaoCTe::ve400, 35, "11222333000181", "", "999999999999999",
                       "", "<cUFAutor>35</cUFAutor><CNPJ>11222333000181</CNPJ><consNSU><NSU>999999999999999</NSU>"
                           "</consNSU>",
                       nullptr}),
    [](const auto &info) { return std::string(info.param.nome); });

class DistribuicaoCTe : public ServicosPerifericosCTe
{
protected:
    void SetUp() override
    {
        ServicosPerifericosCTe::SetUp();
        // The base SetUp builds a component for layout 3.00 and this call replaces it, which is
        // why saving is enabled only afterwards.
        criar(TVersaoCTe::ve400);
        exigeSchemaDistribuicao();
        c->Configuracoes().Arquivos().setSalvar(true);
    }

    // A signed CT-e with its authorisation protocol, in its processed envelope.
    QByteArray procCTe(QString &chave)
    {
        Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
        // Signing comes first because the protocol below quotes the signature's digest value, and
        // the signed XML is what goes into the envelope.
        c->Conhecimentos().Assinar();
        chave = k->NumID();
        TProcCTe proc;
        proc.Versao = QStringLiteral("4.00");
        proc.XMLDocumento = k->XMLAssinado();
        proc.XMLProtocolo = ProtocoloAutorizacao(chave, k->CTe().signature.DigestValue);
        EXPECT_TRUE(proc.GerarXML());
        // Everything needed from k has been taken by now, and k must not be used past this point.
        // Clearing leaves the component without documents before the distribution call.
        c->Conhecimentos().Clear();
        return proc.Gerador().ArquivoFormatoXML().toUtf8();
    }

    // A signed cancellation of `chave` with its registration.
    QByteArray procEventoCTe(const QString &chave, QString &id)
    {
        // "ID", event type 110111, the 44-character key and sequence 001, 55 characters in all.
        // The saved event is later named after this text without its first two characters.
        id = QStringLiteral("ID110111") + chave + QStringLiteral("001");
        const QByteArray evento =
            "<eventoCTe xmlns=\"" + NsCTe + "\" versao=\"4.00\"><infEvento Id=\"" + id.toLatin1()
            + "\"><cOrgao>41</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chCTe>" + chave.toLatin1()
            + "</chCTe><dhEvento>2026-12-12T11:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1"
              "</nSeqEvento><detEvento versaoEvento=\"4.00\"><evCancCTe><descEvento>Cancelamento</descEvento><nProt>"
              "141240000012345</nProt><xJust>Erro de digitacao do valor do frete</xJust></evCancCTe></detEvento>"
              "</infEvento></eventoCTe>";
        // The component's own certificate signs infEvento, so that the copy saved later can be
        // verified.
        const QByteArray assinado = c->SSL().Assinar(evento, QStringLiteral("eventoCTe"), QStringLiteral("infEvento"));
        QByteArray semDeclaracao = assinado;
        // An XML declaration is allowed only at the very start of a document, so it has to go
        // before the event is placed inside another element. The 2 skips the length of "?>". The
        // rest is kept as signed.
        if (semDeclaracao.startsWith("<?xml"))
            semDeclaracao = semDeclaracao.mid(semDeclaracao.indexOf("?>") + 2).trimmed();
        return "<procEventoCTe xmlns=\"" + NsCTe + "\" versao=\"4.00\">" + semDeclaracao
               + "<retEventoCTe versao=\"4.00\"><infEvento><tpAmb>2</tpAmb><verAplic>PR-v4</verAplic><cOrgao>41"
                 "</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a CT-e</xMotivo><chCTe>"
               + chave.toLatin1()
               + "</chCTe><tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento><nSeqEvento>1</nSeqEvento>"
                 "<dhRegEvento>2026-12-12T11:00:05-03:00</dhRegEvento><nProt>141260000000555</nProt></infEvento>"
                 "</retEventoCTe></procEventoCTe>";
    }
};

TEST_F(DistribuicaoCTe, DocumentoEEventoNomeadosEGravadosResumoSemNome)
{
    QString chave, id;
    const QByteArray doc = procCTe(chave);
    const QByteArray evento = procEventoCTe(chave, id);
    // Names and identifiers below are built from this key, so a wrong length ends the test before
    // it causes misleading failures.
    ASSERT_EQ(chave.size(), 44);
    // Summaries stand first and third, between the full documents, to show that skipping one
    // neither ends the loop nor shifts names to the wrong item. The third summarises the very
    // document that is saved, and still gets no name.
    const QByteArray lote = DocZip("000000000000101", "resCTe_v1.00.xsd", ResumoCTe(QLatin1String(ChaveTerceiro)))
                            + DocZip("000000000000102", "procCTe_v4.00.xsd", doc)
                            + DocZip("000000000000103", "resCTe_v1.00.xsd", ResumoCTe(chave))
                            + DocZip("000000000000104", "procEventoCTe_v4.00.xsd", evento);
    sefaz->responde(CaminhoDist, Resultado("cteDistDFeInteresseResult", WsdlCTe + "CTeDistribuicaoDFe",
                                           RetDist(138, "Documento localizado", lote)));
    TDistribuicaoDFe &dist = c->WebServices().DistribuicaoDFe();
    dist.cUFAutor = 41;
    dist.CNPJCPF = CNPJEmitente;
    dist.ultNSU = QStringLiteral("100");

    ASSERT_TRUE(dist.Executar()) << dist.Msg.toStdString();
    semFalha(pedidos(CaminhoDist));
    const QString nomeDoc = chave + QStringLiteral("-cte.xml");
    const QString nomeEvento = id.mid(2) + QStringLiteral("-procEventoCTe.xml");
    // The list holds bare file names in order of arrival, while NomeArq holds the path where each
    // file was saved.
    EXPECT_EQ(dist.ListaArquivos, (QStringList{nomeDoc, nomeEvento}));
    TdocZipCollection &itens = dist.retDistDFeInt().docZip();
    ASSERT_EQ(itens.Count(), 4);
    // Summaries: no name, wherever they stand.
    EXPECT_TRUE(itens.GetItem(0)->NomeArq.isEmpty());
    EXPECT_TRUE(itens.GetItem(2)->NomeArq.isEmpty());
    const QString arqDoc = itens.GetItem(1)->NomeArq;
    const QString arqEvento = itens.GetItem(3)->NomeArq;
    EXPECT_EQ(QFileInfo(arqDoc).fileName(), nomeDoc);
    EXPECT_EQ(QFileInfo(arqEvento).fileName(), nomeEvento);
    // After a batch, NomeArquivo keeps the path of the last document saved.
    EXPECT_EQ(dist.NomeArquivo, arqEvento);
    // Each in its own folder: the download folder and the event folder.
    EXPECT_NE(QFileInfo(arqDoc).absolutePath(), QFileInfo(arqEvento).absolutePath());
    EXPECT_TRUE(arqDoc.startsWith(pasta.filePath(QStringLiteral("baixados")))) << arqDoc.toStdString();
    EXPECT_TRUE(arqEvento.startsWith(pasta.filePath(QStringLiteral("baixados")))) << arqEvento.toStdString();
    EXPECT_TRUE(arqEvento.contains(QStringLiteral("/Cancelamento/"))) << arqEvento.toStdString();

    const QByteArray gravadoDoc = LerArquivo(arqDoc);
    const QByteArray gravadoEvento = LerArquivo(arqEvento);
    ASSERT_FALSE(gravadoDoc.isEmpty());
    ASSERT_FALSE(gravadoEvento.isEmpty());
    // The validator returns its complaints as text, so an empty result means the file is valid and
    // a failure prints the reason.
    EXPECT_EQ(ValidarSchemaCTe(gravadoDoc, QStringLiteral("procCTe_v4.00.xsd")).toStdString(), "");
    EXPECT_EQ(ValidarSchemaCTe(gravadoEvento, QStringLiteral("procEventoCTe_v4.00.xsd")).toStdString(), "");
    QString saida;
    // Both signatures must still verify after gzip, base64, reading and saving, which fails if the
    // client reformats the XML on the way.
    EXPECT_EQ(VerificarComXmlsec1(gravadoDoc, QStringLiteral("infCte"), saida), 0) << saida.toStdString();
    EXPECT_EQ(VerificarComXmlsec1(gravadoEvento, QStringLiteral("infEvento"), saida), 0) << saida.toStdString();
    // Only the two named documents were written.
    EXPECT_EQ(ArquivosEm(pasta.filePath(QStringLiteral("baixados"))).size(), 2);
    if (qEnvironmentVariableIsSet("TROVEX_AMOSTRAS_CTE")) {
        const QDir amostras(qEnvironmentVariable("TROVEX_AMOSTRAS_CTE"));
        QFile::copy(arqDoc, amostras.filePath(nomeDoc));
        QFile::copy(arqEvento, amostras.filePath(nomeEvento));
    }
}

TEST_F(DistribuicaoCTe, ChaveOuIdComCaminhoNaoNomeiaArquivo)
{
    // The identifiers hold "../" where the key should begin. Used as file names, they would lead
    // out of the download folder, so neither may name a file.
    const QByteArray doc = "<cteProc xmlns=\"" + NsCTe + "\" versao=\"4.00\"><CTe><infCte Id=\"CTe../../../"
                           "41261299888777000166570010000001231000\" versao=\"4.00\"><ide><dhEmi>"
                           "2026-12-10T08:00:00-03:00</dhEmi></ide><emit><CNPJ>99888777000166</CNPJ><IE>1</IE>"
                           "<xNome>TERCEIRO</xNome></emit></infCte></CTe></cteProc>";
    const QByteArray evento = "<procEventoCTe xmlns=\"" + NsCTe + "\" versao=\"4.00\"><eventoCTe versao=\"4.00\">"
                              "<infEvento Id=\"ID110111../../4126129988877700016657001000000123100000123001\">"
                              "<tpAmb>2</tpAmb><CNPJ>99888777000166</CNPJ><dhEvento>2026-12-12T11:00:00-03:00"
                              "</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento></infEvento>"
                              "</eventoCTe></procEventoCTe>";
    const QByteArray lote = DocZip("000000000000201", "procCTe_v4.00.xsd", doc)
                            + DocZip("000000000000202", "procEventoCTe_v4.00.xsd", evento);
    sefaz->responde(CaminhoDist, Resultado("cteDistDFeInteresseResult", WsdlCTe + "CTeDistribuicaoDFe",
                                           RetDist(138, "Documento localizado", lote)));
    TDistribuicaoDFe &dist = c->WebServices().DistribuicaoDFe();
    dist.cUFAutor = 41;
    dist.CNPJCPF = CNPJEmitente;

    // Documents that cannot be named do not fail the call: the batch was received, the items stay
    // in the collection with an empty NomeArq, and the log is the place that reports them.
    EXPECT_TRUE(dist.Executar());
    EXPECT_TRUE(dist.ListaArquivos.isEmpty());
    EXPECT_TRUE(dist.NomeArquivo.isEmpty());
    EXPECT_EQ(dist.retDistDFeInt().docZip().Count(), 2);
    EXPECT_TRUE(dist.retDistDFeInt().docZip().GetItem(0)->NomeArq.isEmpty());
    EXPECT_TRUE(dist.retDistDFeInt().docZip().GetItem(1)->NomeArq.isEmpty());
    // Nothing written anywhere, in the folder or above it.
    EXPECT_TRUE(ArquivosEm(pasta.filePath(QStringLiteral("baixados"))).isEmpty());
    for (const QString &f : ArquivosEm(pasta.path()))
        EXPECT_FALSE(f.endsWith(QLatin1String("-cte.xml")) || f.endsWith(QLatin1String("-procEventoCTe.xml")))
            << f.toStdString();
    // The parent of the temporary folder is searched by the start of the key, which both
    // identifiers contain, so a file that climbed out is found whatever its suffix.
    EXPECT_TRUE(QDir(QFileInfo(pasta.path()).absolutePath())
                    .entryList({QStringLiteral("*41261299888777000166*")}, QDir::Files)
                    .isEmpty());
    // Each skipped document is reported with its NSU, which allows it to be traced later.
    const QString registro = log.join(QLatin1Char('\n'));
    EXPECT_TRUE(registro.contains(QStringLiteral("Documento do NSU 000000000000201 não foi salvo")))
        << registro.toStdString();
    EXPECT_TRUE(registro.contains(QStringLiteral("Documento do NSU 000000000000202 não foi salvo")));
}

// A carrier whose CNPJ has letters: its key names the document and its event, as
// any other key does.
TEST_F(DistribuicaoCTe, ChaveComLetrasNomeiaDocumentoEEvento)
{
    // The key is generated, not written out, so that its check digit fits a CNPJ with letters. The
    // assertion that follows stops the test if the key itself is not valid, since the naming
    // checks would then mean nothing.
    const QString chave = ZIDeDFeUtil::GerarChaveAcesso(41, QDateTime(QDate(2026, 12, 10), QTime(8, 0)),
                                                        QStringLiteral("12ABC34501DE35"), 1, 123, 1, 10000123, 57);
    ASSERT_TRUE(ZIDeDFeUtil::ValidarChaveAcesso(chave)) << chave.toStdString();
    const QByteArray k = chave.toLatin1();
    // The document has no signature and no protocol. Naming and saving depend on the identifier
    // and a few fields, so a short envelope is enough here.
    const QByteArray doc = "<cteProc xmlns=\"" + NsCTe + "\" versao=\"4.00\"><CTe><infCte Id=\"CTe" + k
                           + "\" versao=\"4.00\"><ide><dhEmi>2026-12-10T08:00:00-03:00</dhEmi></ide><emit><CNPJ>"
                             "12ABC34501DE35</CNPJ><IE>1</IE><xNome>TERCEIRO</xNome></emit></infCte></CTe></cteProc>";
    const QByteArray evento = "<procEventoCTe xmlns=\"" + NsCTe + "\" versao=\"4.00\"><eventoCTe versao=\"4.00\">"
                              "<infEvento Id=\"ID110111" + k + "001\"><tpAmb>2</tpAmb><CNPJ>12ABC34501DE35</CNPJ>"
                              "<chCTe>" + k + "</chCTe><dhEvento>2026-12-12T11:00:00-03:00</dhEvento><tpEvento>110111"
                              "</tpEvento><nSeqEvento>1</nSeqEvento></infEvento></eventoCTe></procEventoCTe>";
    const QByteArray lote = DocZip("000000000000301", "procCTe_v4.00.xsd", doc)
                            + DocZip("000000000000302", "procEventoCTe_v4.00.xsd", evento);
    sefaz->responde(CaminhoDist, Resultado("cteDistDFeInteresseResult", WsdlCTe + "CTeDistribuicaoDFe",
                                           RetDist(138, "Documento localizado", lote)));
    TDistribuicaoDFe &dist = c->WebServices().DistribuicaoDFe();
    dist.cUFAutor = 41;
    dist.CNPJCPF = CNPJEmitente;

    ASSERT_TRUE(dist.Executar()) << dist.Msg.toStdString();
    const QString nomeDoc = chave + QStringLiteral("-cte.xml");
    const QString nomeEvento = QStringLiteral("110111") + chave + QStringLiteral("001-procEventoCTe.xml");
    EXPECT_EQ(dist.ListaArquivos, (QStringList{nomeDoc, nomeEvento}));
    const TdocZipCollection &itens = dist.retDistDFeInt().docZip();
    ASSERT_EQ(itens.Count(), 2);
    EXPECT_EQ(QFileInfo(itens.GetItem(0)->NomeArq).fileName(), nomeDoc);
    EXPECT_EQ(QFileInfo(itens.GetItem(1)->NomeArq).fileName(), nomeEvento);
    EXPECT_TRUE(LerArquivo(itens.GetItem(0)->NomeArq).contains("Id=\"CTe" + k + "\""));
    EXPECT_TRUE(LerArquivo(itens.GetItem(1)->NomeArq).contains("Id=\"ID110111" + k + "001\""));
    // Checks the counterpart of the previous test: no document may be reported as not saved.
    EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QStringLiteral("não foi salvo"))) << log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DistribuicaoCTe, DocumentoQueInflaAlemDoLimiteRecusaALote)
{
    // Eight megabytes of blanks behind a document: a few kilobytes once compressed.
    const QByteArray enorme = ResumoCTe(QLatin1String(ChaveTerceiro)) + QByteArray(TamanhoMaximoDocZip, ' ');
    // The first document is an ordinary one. It shows that a single oversized item makes the whole
    // answer unreadable instead of being skipped.
    const QByteArray lote = DocZip("000000000000301", "resCTe_v1.00.xsd", ResumoCTe(QLatin1String(ChaveTerceiro)))
                            + DocZip("000000000000302", "resCTe_v1.00.xsd", enorme);
    // Confirms that the batch is small as it travels, so the refusal can only come from the size
    // after decompression.
    ASSERT_LT(lote.size(), 200000);
    sefaz->responde(CaminhoDist, Resultado("cteDistDFeInteresseResult", WsdlCTe + "CTeDistribuicaoDFe",
                                           RetDist(138, "Documento localizado", lote)));
    TDistribuicaoDFe &dist = c->WebServices().DistribuicaoDFe();
    dist.cUFAutor = 41;
    dist.CNPJCPF = CNPJEmitente;
    // Exceeding the limit raises an error, unlike an authority's refusal, which is returned as
    // false.
    const QString msg = Mensagem([&] { dist.Executar(); });
    EXPECT_TRUE(msg.contains(QStringLiteral("Resposta da distribuição de DF-e ilegível"))) << msg.toStdString();
    EXPECT_TRUE(dist.ListaArquivos.isEmpty());
    EXPECT_EQ(int(c->Status()), 0);
}

// A refusal is a complete, readable answer: Executar returns false without raising an error, Msg
// holds the authority's reason and the log records the status number.
TEST_F(DistribuicaoCTe, RecusaDaAutoridadeEhFalsoComOMotivo)
{
    sefaz->responde(CaminhoDist, Resultado("cteDistDFeInteresseResult", WsdlCTe + "CTeDistribuicaoDFe",
                                           RetDist(589, "Rejeicao: NSU solicitado superior ao maior NSU")));
    TDistribuicaoDFe &dist = c->WebServices().DistribuicaoDFe();
    dist.cUFAutor = 41;
    dist.CNPJCPF = CNPJEmitente;
    dist.NSU = QStringLiteral("999");
    EXPECT_FALSE(dist.Executar());
    EXPECT_EQ(dist.Msg, QStringLiteral("Rejeicao: NSU solicitado superior ao maior NSU"));
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("Status Código: 589")));
}

} // namespace
