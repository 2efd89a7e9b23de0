// DF-e distribution: the three request forms and the answer with its gzip + Base64
// documents, read by schema and named for storage.
#include "Apoio.h"

#include "dfe/ZIDeDFe.h"
#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/messages/ZIDeDistDFeInt.h"
#include "dfe/messages/ZIDeLeituraResposta.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The whole attribute, with its name and quotes, because that is the form in which TDistDFeInt is
// given its namespace.
const QString kNsNFe = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
// The 44-digit access key that the sample documents share. The byte texts below repeat it as a
// literal, so a change here has to be made in them too.
const QString kChave = QStringLiteral("41240312345678000195550010000000011000000019");

// Cuts the distDFeInt element out of its envelope, since the schema check is made on that element
// alone. The length is the position of the closing tag plus its size, less the start. Both tags
// have to be there, as indexOf gives -1 for a missing one. The MDF-e request has no envelope and
// comes out whole.
QString Interno(const QString &xml)
{
    const qsizetype a = xml.indexOf(QLatin1String("<distDFeInt"));
    const QString fim = QStringLiteral("</distDFeInt>");
    return xml.mid(a, xml.indexOf(fim) + fim.size() - a);
}

struct CasoPedido {
    const char *nome;
    const char *familia; // NFe, CTe, MDFe
    const char *CNPJCPF;
    const char *ultNSU;
    const char *NSU;
    const char *chDFe;
    // The complete text GerarXml has to give, envelope included, compared character by character.
    const char *esperado;
    // What the CNPJCPF field holds after GerarXml. Empty also marks the case that is left out of
    // the schema check.
    const char *cnpjcpfFinal;
};

// Builds the request as each family writes it: version, namespace, envelope, and the group and
// element of the key. The empty envelope of the MDF-e gives a request without one. The last flag
// goes together with cUFAutor, which the expected texts have for NF-e and CT-e and lack for MDF-e.
// A family that is neither CTe nor MDFe is built as NF-e.
TDistDFeInt Pedido(const QString &familia)
{
    if (familia == QLatin1String("CTe"))
        return TDistDFeInt(QStringLiteral("1.00"), QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/cte\""),
                           QStringLiteral("cteDadosMsg"), QStringLiteral("consChCTe"), QStringLiteral("chCTe"), true);
    if (familia == QLatin1String("MDFe"))
        return TDistDFeInt(QStringLiteral("1.00"), QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/mdfe\""),
                           QString(), QStringLiteral("consChMDFe"), QStringLiteral("chMDFe"), false);
    return TDistDFeInt(QStringLiteral("1.01"), kNsNFe, QStringLiteral("nfeDadosMsg"), QStringLiteral("consChNFe"),
                       QStringLiteral("chNFe"), true);
}

void PrintTo(const CasoPedido &c, std::ostream *os) { *os << c.nome; }

class PedidoDistribuicao : public ::testing::TestWithParam<CasoPedido>
{
};

} // namespace

TEST_P(PedidoDistribuicao, TextoExatoValidoNoSchema)
{
    const CasoPedido &c = GetParam();
    TDistDFeInt p = Pedido(QLatin1String(c.familia));
    p.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    p.cUFAutor = 41;
    p.CNPJCPF = QLatin1String(c.CNPJCPF);
    p.ultNSU = QLatin1String(c.ultNSU);
    p.NSU = QLatin1String(c.NSU);
    p.chDFe = QLatin1String(c.chDFe);
    // Besides returning the text, GerarXml rewrites CNPJCPF with the digits it wrote: "
    // 12.345.678/0001-95 " becomes 12345678000195. The check of the field therefore has to come
    // after this call.
    const QString xml = p.GerarXml();
    EXPECT_EQ(xml, QString::fromUtf8(c.esperado));
    EXPECT_EQ(p.CNPJCPF, QLatin1String(c.cnpjcpfFinal)) << "o campo guarda o valor escrito";

    const QString familia = QLatin1String(c.familia);
    // The families keep their schemas in separate folders. Schema gives an empty path where the
    // files are absent, and the test then ends with the exact text as its proof.
    const QString xsd = familia == QLatin1String("NFe")
                            ? ApoioMensagens::Schema("nfe_dist_dfe", "distDFeInt_v1.01.xsd")
                            : familia == QLatin1String("CTe") ? ApoioMensagens::Schema("cte_dist_dfe", "distDFeInt_v1.00.xsd")
                                                              : ApoioMensagens::Schema("mdfe_dist_dfe", "distDFeInt_v1.00.xsd");
    if (xsd.isEmpty() || QByteArray(c.cnpjcpfFinal).isEmpty())
        return; // an empty CPF is not a valid request, by design of the caller
    EXPECT_EQ(ApoioMensagens::ErrosSchema(Interno(xml).toUtf8(), xsd), QString());
}

// The fields have an order of precedence: NSU over key, key over ultNSU. With 57, 1234 and a key
// all given, consNSU alone is written; without the 1234 the key is used. An NSU is filled to 15
// digits, so 57 becomes 000000000000057, and an empty one or "x9" becomes fifteen zeros. The
// length of the document number picks its element: 45678909 is a CPF filled to 11 digits,
// 00045678909, while the twelve digits of 123456789012 make a CNPJ filled to 14, 00123456789012.
INSTANTIATE_TEST_SUITE_P(
    Formas, PedidoDistribuicao,
    ::testing::Values(
        CasoPedido{"UltimoNSUComCNPJPontuado", "NFe", " 12.345.678/0001-95 ", "57", "", "",
                   "<nfeDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</tpAmb>"
                   "<cUFAutor>41</cUFAutor><CNPJ>12345678000195</CNPJ><distNSU><ultNSU>000000000000057</ultNSU></distNSU>"
                   "</distDFeInt></nfeDadosMsg>",
                   "12345678000195"},
        CasoPedido{"NSUVenceChaveECPFPontuado", "NFe", "123.456.789-09", "57", "1234", "41240312345678000195550010000000011000000019",
                   "<nfeDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</tpAmb>"
                   "<cUFAutor>41</cUFAutor><CPF>12345678909</CPF><consNSU><NSU>000000000001234</NSU></consNSU>"
                   "</distDFeInt></nfeDadosMsg>",
                   "12345678909"},
        CasoPedido{"ChaveVenceUltimoNSU", "NFe", "12345678000195", "57", "", "41240312345678000195550010000000011000000019",
                   "<nfeDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</tpAmb>"
                   "<cUFAutor>41</cUFAutor><CNPJ>12345678000195</CNPJ><consChNFe>"
                   "<chNFe>41240312345678000195550010000000011000000019</chNFe></consChNFe></distDFeInt></nfeDadosMsg>",
                   "12345678000195"},
        CasoPedido{"DozeDigitosViramCNPJ", "NFe", "123456789012", "", "", "",
                   "<nfeDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</tpAmb>"
                   "<cUFAutor>41</cUFAutor><CNPJ>00123456789012</CNPJ><distNSU><ultNSU>000000000000000</ultNSU></distNSU>"
                   "</distDFeInt></nfeDadosMsg>",
                   "00123456789012"},
        CasoPedido{"CPFCurtoCompletado", "NFe", "45678909", "x9", "", "",
                   "<nfeDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</tpAmb>"
                   "<cUFAutor>41</cUFAutor><CPF>00045678909</CPF><distNSU><ultNSU>000000000000000</ultNSU></distNSU>"
                   "</distDFeInt></nfeDadosMsg>",
                   "00045678909"},
        CasoPedido{"VazioDaCPFVazio", "NFe", "", "", "", "",
                   "<nfeDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</tpAmb>"
                   "<cUFAutor>41</cUFAutor><CPF></CPF><distNSU><ultNSU>000000000000000</ultNSU></distNSU>"
                   "</distDFeInt></nfeDadosMsg>",
                   ""},
        CasoPedido{"CTeComEnvelope", "CTe", "12345678000195", "", "9", "",
                   "<cteDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"1.00\"><tpAmb>2</tpAmb>"
                   "<cUFAutor>41</cUFAutor><CNPJ>12345678000195</CNPJ><consNSU><NSU>000000000000009</NSU></consNSU>"
                   "</distDFeInt></cteDadosMsg>",
                   "12345678000195"},
        CasoPedido{"MDFeSemEnvelopeNemUF", "MDFe", "12345678000195", "100", "", "",
                   "<distDFeInt xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"1.00\"><tpAmb>2</tpAmb>"
                   "<CNPJ>12345678000195</CNPJ><distNSU><ultNSU>000000000000100</ultNSU></distNSU></distDFeInt>",
                   "12345678000195"}),
    [](const ::testing::TestParamInfo<CasoPedido> &i) { return std::string(i.param.nome); });

namespace {

// A document component as the NF-e one will be, its files under a temporary folder.
class ComponenteDistribuicao : public TZIDeDFe
{
public:
    // The folder set here is the one the fixture's Arquivo reads back, so the expected paths and
    // the names made by the reader rest on the same setting.
    explicit ComponenteDistribuicao(const QString &pasta)
    {
        // Called from the body of this constructor, where virtual calls already reach this class's
        // overrides; from a constructor of the base they would not.
        Iniciar();
        Configuracoes().Arquivos().setPathSalvar(pasta);
    }
    QString NomeModeloDFe() const override { return QStringLiteral("NFe"); }
};

// The three values go in by a single arg call, so nothing inside one of them can be taken for the
// mark of another. They are not escaped, and have to be plain text.
QString DocZip(const char *nsu, const char *schema, const QByteArray &documento)
{
    return QStringLiteral("<docZip NSU=\"%1\" schema=\"%2\">%3</docZip>")
        .arg(QLatin1String(nsu), QLatin1String(schema), ApoioMensagens::GzipBase64(documento));
}

// With no docs the loteDistDFeInt element is left out altogether, not written empty. The arg call
// binds to the first text alone, before docs is joined, so a percent sign in a document would stay
// as it is. The moment in dhResp is searched for literally by the test of the UTC offsets, and has
// to change in both places.
QString Resposta(const QString &docs, int cStat = 138)
{
    return QStringLiteral("<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>1</tpAmb>"
                          "<verAplic>1.7.6</verAplic><cStat>%1</cStat><xMotivo>Documento(s) localizado(s)</xMotivo>"
                          "<dhResp>2024-03-05T10:00:00-03:00</dhResp><ultNSU>000000000000104</ultNSU>"
                          "<maxNSU>000000000000110</maxNSU>")
               .arg(cStat)
           + (docs.isEmpty() ? QString() : QStringLiteral("<loteDistDFeInt>") + docs + QStringLiteral("</loteDistDFeInt>"))
           + QStringLiteral("</retDistDFeInt>");
}

// Several tests build their variants by replacing an exact piece of this text: the name, the vNF
// or one of the moments. A replace that finds nothing changes nothing, so an edit here has to be
// carried to those tests.
QByteArray ResNFe(const QString &chave)
{
    return (QStringLiteral("<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>") + chave
            + QStringLiteral("</chNFe><CNPJ>12345678000195</CNPJ><xNome>FORNECEDOR ÁGUA LTDA</xNome><IE>9012345678</IE>"
                             "<dhEmi>2024-03-01T08:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>1234.56</vNF>"
                             "<digVal>q7F1x0nUcOxk2Jl8yK5v0Z7QxgM=</digVal><dhRecbto>2024-03-01T08:00:05-03:00</dhRecbto>"
                             "<nProt>141240000000001</nProt><cSitNFe>3</cSitNFe></resNFe>"))
        .toUtf8();
}

const QByteArray kResEvento =
    "<resEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><cOrgao>91</cOrgao>"
    "<CNPJ>98765432000198</CNPJ><chNFe>41240312345678000195550010000000011000000019</chNFe>"
    "<dhEvento>2024-03-02T09:00:00-03:00</dhEvento><tpEvento>210210</tpEvento><nSeqEvento>1</nSeqEvento>"
    "<xEvento>Ciencia da Operacao</xEvento><dhRecbto>2024-03-02T09:00:03-03:00</dhRecbto>"
    "<nProt>891240000000002</nProt></resEvento>";

// Has no chNFe: the key appears in the Id attribute alone, after the letters NFe. The issuer is a
// CPF with IE "ISENTO" and the protocol's cStat is 101, so the values read differ from those of
// the summary with the same key.
const QByteArray kProcNFe =
    "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
    "<infNFe Id=\"NFe41240312345678000195550010000000011000000019\" versao=\"4.00\">"
    "<ide><dhEmi>2024-03-01T08:00:00-03:00</dhEmi><tpNF>0</tpNF></ide>"
    "<emit><CPF>12345678909</CPF><xNome>PRODUTOR RURAL</xNome><IE>ISENTO</IE></emit>"
    "<total><ICMSTot><vNF>99.90</vNF></ICMSTot></total></infNFe></NFe>"
    "<protNFe versao=\"4.00\"><infProt><digVal>abc=</digVal><dhRecbto>2024-03-01T08:00:05-03:00</dhRecbto>"
    "<nProt>141240000000001</nProt><cStat>101</cStat></infProt></protNFe></nfeProc>";

// The request and the answer each have an infEvento with fields of the same name. The values that
// differ tell them apart: Id, and nProt ending in 001 in the request's detEvento but in 099 in the
// answer.
const QByteArray kProcEvento =
    "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento versao=\"1.00\">"
    "<infEvento Id=\"ID1101114124031234567800019555001000000001100000001901\"><cOrgao>41</cOrgao><tpAmb>1</tpAmb>"
    "<CNPJ>12345678000195</CNPJ><chNFe>41240312345678000195550010000000011000000019</chNFe>"
    "<dhEvento>2024-03-03T11:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
    "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
    "<nProt>141240000000001</nProt><xJust>Pedido cancelado pelo cliente</xJust></detEvento></infEvento></evento>"
    "<retEvento versao=\"1.00\"><infEvento Id=\"ID141240000000099\"><tpAmb>1</tpAmb><verAplic>PR-v4</verAplic>"
    "<cOrgao>41</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
    "<chNFe>41240312345678000195550010000000011000000019</chNFe><tpEvento>110111</tpEvento>"
    "<xEvento>Cancelamento registrado</xEvento><nSeqEvento>1</nSeqEvento><CNPJDest>98765432000198</CNPJDest>"
    "<dhRegEvento>2024-03-03T11:00:02-03:00</dhRegEvento><nProt>141240000000099</nProt></infEvento></retEvento>"
    "</procEventoNFe>";

class RespostaDistribuicao : public ::testing::Test
{
protected:
    // The registration is kept under the family's name and not in a fixture object, so once for
    // the suite is enough. The event documents rest on it: 210210 has to come back as
    // teManifDestCiencia and 110111 as teCancelamento.
    static void SetUpTestSuite()
    {
        // The NF-e component registers its event codes; here the framework's table does.
        RegistrarConversorTpEvento(
            [](bool &ok, const QString &texto) {
                TZIDeTipoEvento v = TZIDeTipoEvento::teNaoMapeado;
                // The success of the lookup goes out through ok and the event through the return
                // value, so both have to be set for a code the table does not hold.
                ok = TentarTextoParaTabela(texto, v, ZIDeDFeTabelas::TipoEvento());
                return v;
            },
            QStringLiteral("NFe"));
    }
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        // A one-byte probe of the system's tools. Without gzip or base64 the docZips would be
        // empty, and the tests would fail as if the reader were wrong.
        ASSERT_FALSE(ApoioMensagens::GzipBase64("x").isEmpty()) << "gzip/base64 ausentes";
    }
    // Goes through the component's setting and not through pasta, so that it follows whatever form
    // the setting gives to the path.
    QString Arquivo(const QString &nome) const { return QDir(componente.Configuracoes().Arquivos().PathSalvar()).filePath(nome); }

    // Declared before componente, which takes its path when it is built. Members are built in this
    // order and destroyed in the reverse, so the folder also outlasts the component.
    QTemporaryDir pasta;
    ComponenteDistribuicao componente{pasta.path()};
};

} // namespace

TEST_F(RespostaDistribuicao, LoteLidoPorSchemaComNomesDeArquivo)
{
    // One document for each branch of the reading, with the NSUs running from 100 to 104. The last
    // is a CT-e summary inside an NF-e answer.
    const QString xml = Resposta(DocZip("000000000000100", "resNFe_v1.01.xsd", ResNFe(kChave))
                                 + DocZip("000000000000101", "resEvento_v1.01.xsd", kResEvento)
                                 + DocZip("000000000000102", "procNFe_v4.00.xsd", kProcNFe)
                                 + DocZip("000000000000103", "procEventoNFe_v1.00.xsd", kProcEvento)
                                 + DocZip("000000000000104", "resCTe_v1.00.xsd", "<resCTe versao=\"1.00\"/>"));
    const QString xsd = ApoioMensagens::Schema("nfe_dist_dfe", "retDistDFeInt_v1.01.xsd");
    // Validates the samples before anything is read, so a failure here points to the test's data
    // and not to the reader. It is skipped where the schema folder is absent.
    if (!xsd.isEmpty()) {
        ASSERT_EQ(ApoioMensagens::ErrosSchema(xml.toUtf8(), xsd), QString());
        ASSERT_EQ(ApoioMensagens::ErrosSchema(ResNFe(kChave), ApoioMensagens::Schema("nfe_dist_dfe", "resNFe_v1.01.xsd")), QString());
        ASSERT_EQ(ApoioMensagens::ErrosSchema(kResEvento, ApoioMensagens::Schema("nfe_dist_dfe", "resEvento_v1.01.xsd")), QString());
    }

    TRetDistDFeInt r(&componente, QStringLiteral("NFe"));
    r.XmlRetorno = xml;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("1.01"));
    EXPECT_EQ(r.tpAmb, TZIDeTipoAmbiente::taProducao);
    EXPECT_EQ(r.verAplic, QStringLiteral("1.7.6"));
    EXPECT_EQ(r.cStat, 138);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Documento(s) localizado(s)"));
    EXPECT_EQ(r.dhResp, QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(r.ultNSU, QStringLiteral("000000000000104"));
    EXPECT_EQ(r.maxNSU, QStringLiteral("000000000000110"));
    ASSERT_EQ(r.docZip().Count(), 5);

    const TdocZipCollectionItem &res = *r.docZip().GetItem(0);
    EXPECT_EQ(res.NSU, QStringLiteral("000000000000100"));
    EXPECT_EQ(res.schema, TSchemaDFe::schresNFe);
    EXPECT_EQ(res.resDFe.chDFe, kChave);
    EXPECT_EQ(res.resDFe.CNPJCPF, QStringLiteral("12345678000195"));
    EXPECT_EQ(res.resDFe.xNome, QStringLiteral("FORNECEDOR ÁGUA LTDA")) << "texto UTF-8 sem segunda conversão";
    EXPECT_EQ(res.resDFe.tpNF, TTipoNFe::tnSaida);
    EXPECT_EQ(res.resDFe.vNF, Currency::parse(QStringLiteral("1234.56")));
    // cSitNFe is 3 in the summary. For a processed document the situation comes from the protocol
    // instead: cStat 101 gives this same value further down.
    EXPECT_EQ(res.resDFe.cSitDFe, TSituacaoDFe::snCancelado);
    EXPECT_EQ(res.resDFe.nProt, QStringLiteral("141240000000001"));
    // The sample has no XML declaration; the stored text gets one in front and keeps the rest
    // unchanged.
    EXPECT_EQ(res.XML, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + QString::fromUtf8(ResNFe(kChave)));
    EXPECT_EQ(res.NomeArq, Arquivo(kChave + QStringLiteral("-resNFe.xml")));

    const TdocZipCollectionItem &ev = *r.docZip().GetItem(1);
    EXPECT_EQ(ev.schema, TSchemaDFe::schresEvento);
    EXPECT_EQ(ev.resEvento.cOrgao, 91);
    EXPECT_EQ(ev.resEvento.tpEvento, TZIDeTipoEvento::teManifDestCiencia);
    EXPECT_EQ(ev.resEvento.nSeqEvento, 1);
    EXPECT_EQ(ev.resEvento.chDFe, kChave);
    EXPECT_EQ(ev.resEvento.dhEvento, QDateTime(QDate(2024, 3, 2), QTime(9, 0), Qt::OffsetFromUTC, -3 * 3600));
    // The name joins the event code, the key and the sequence filled to two digits: 210210, the 44
    // digits, 01.
    EXPECT_EQ(ev.NomeArq, Arquivo(QStringLiteral("210210") + kChave + QStringLiteral("01-resEventoNFe.xml")));

    const TdocZipCollectionItem &proc = *r.docZip().GetItem(2);
    EXPECT_EQ(proc.schema, TSchemaDFe::schprocNFe);
    // Taken from the Id of infNFe with the letters NFe removed, as this sample writes the key
    // nowhere else.
    EXPECT_EQ(proc.resDFe.chDFe, kChave);
    EXPECT_EQ(proc.resDFe.CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(proc.resDFe.IE, QStringLiteral("ISENTO"));
    EXPECT_EQ(proc.resDFe.tpNF, TTipoNFe::tnEntrada);
    EXPECT_EQ(proc.resDFe.vNF, Currency::parse(QStringLiteral("99.90"))) << "sem vPrest o total da nota fica";
    EXPECT_EQ(proc.resDFe.dhEmi, QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(proc.resDFe.cSitDFe, TSituacaoDFe::snCancelado);
    EXPECT_EQ(proc.resDFe.digVal, QStringLiteral("abc="));
    EXPECT_EQ(proc.NomeArq, Arquivo(kChave + QStringLiteral("-nfe.xml")));
    EXPECT_TRUE(proc.XML.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc")));

    const TdocZipCollectionItem &pe = *r.docZip().GetItem(3);
    EXPECT_EQ(pe.schema, TSchemaDFe::schprocEventoNFe);
    EXPECT_EQ(pe.procEvento.Id, QStringLiteral("ID1101114124031234567800019555001000000001100000001901"));
    EXPECT_EQ(pe.procEvento.tpEvento, TZIDeTipoEvento::teCancelamento);
    EXPECT_EQ(pe.procEvento.CNPJ, QStringLiteral("12345678000195"));
    EXPECT_EQ(pe.procEvento.chDFe, kChave);
    EXPECT_EQ(pe.procEvento.nSeqEvento, 1);
    EXPECT_EQ(pe.procEvento.verEvento, QStringLiteral("1.00"));
    EXPECT_EQ(pe.procEvento.detEvento.versao, QStringLiteral("1.00"));
    EXPECT_EQ(pe.procEvento.detEvento.descEvento, QStringLiteral("Cancelamento"));
    EXPECT_EQ(pe.procEvento.detEvento.xJust, QStringLiteral("Pedido cancelado pelo cliente"));
    // RetInfevento is the answer's half of the event: 135 and the protocol ending in 099 are found
    // there, not in the request.
    EXPECT_EQ(pe.procEvento.RetInfevento.cStat, 135);
    EXPECT_EQ(pe.procEvento.RetInfevento.nProt, QStringLiteral("141240000000099"));
    EXPECT_EQ(pe.procEvento.RetInfevento.CNPJDest, QStringLiteral("98765432000198"));
    EXPECT_EQ(pe.procEvento.RetInfevento.dhRegEvento, QDateTime(QDate(2024, 3, 3), QTime(11, 0, 2), Qt::OffsetFromUTC, -3 * 3600));
    // The name starts with the event's Id without its leading letters ID.
    EXPECT_EQ(pe.NomeArq,
              Arquivo(QStringLiteral("1101114124031234567800019555001000000001100000001901-procEventoNFe.xml")));

    const TdocZipCollectionItem &outro = *r.docZip().GetItem(4);
    EXPECT_EQ(outro.schema, TSchemaDFe::schresCTe);
    // A schema that is recognised but not read for this family keeps its content and gets neither
    // XML nor a name, and LerXml still succeeds. A schema name that is not recognised makes the
    // read fail, as a test below shows.
    EXPECT_FALSE(outro.ConteudoZip.isEmpty());
    EXPECT_TRUE(outro.XML.isEmpty());
    EXPECT_TRUE(outro.NomeArq.isEmpty());
}

TEST_F(RespostaDistribuicao, NomePorChaveSoComQuarentaEQuatroDigitos)
{
    // The key comes from the document and becomes part of a path, so nothing but exactly 44 digits
    // may name a file. Length alone would not do: a slash with 43 digits, and 43 digits with a
    // letter, are both 44 characters long. The summary is read in all these rows, with NomeArq
    // left empty where the key does not fit.
    struct Caso {
        const char *nome;
        QString chave;
        bool nomeado;
    } casos[] = {
        {"valida", kChave, true},
        {"sobe pastas", QStringLiteral("../../../../../../../../tmp/") + kChave.left(17), false},
        {"barra e digitos", QStringLiteral("/") + kChave.left(43), false},
        {"43 digitos", kChave.left(43), false},
        {"45 digitos", kChave + QLatin1Char('1'), false},
        {"com letra", kChave.left(43) + QLatin1Char('A'), false},
        {"vazia", QString(), false},
    };
    for (const Caso &c : casos) {
        TRetDistDFeInt r(&componente, QStringLiteral("NFe"));
        // Escaped so that a row holding markup characters would still give well-formed XML; the
        // reader has to hand back the plain form, which is compared with c.chave.
        r.XmlRetorno = Resposta(DocZip("1", "resNFe_v1.01.xsd", ResNFe(c.chave.toHtmlEscaped())));
        ASSERT_TRUE(r.LerXml()) << c.nome;
        ASSERT_EQ(r.docZip().Count(), 1) << c.nome;
        const TdocZipCollectionItem &i = *r.docZip().GetItem(0);
        EXPECT_EQ(i.resDFe.chDFe, c.chave) << c.nome << ": o resumo é lido mesmo sem nome";
        EXPECT_EQ(i.NomeArq.isEmpty(), !c.nomeado) << c.nome << ": " << i.NomeArq.toStdString();
        EXPECT_FALSE(i.XML.isEmpty()) << c.nome;
    }
}

TEST_F(RespostaDistribuicao, NenhumDocumentoMantemLoteAnterior)
{
    TRetDistDFeInt r(&componente, QStringLiteral("NFe"));
    r.XmlRetorno = Resposta(DocZip("1", "resNFe_v1.01.xsd", ResNFe(kChave)));
    ASSERT_TRUE(r.LerXml());
    // The same object reads a second answer, one with no documents. The earlier batch stays in the
    // list, so its count does not tell whether the last answer brought anything; cStat does.
    r.XmlRetorno = Resposta(QString(), 137);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 137);
    EXPECT_EQ(r.docZip().Count(), 1);
    // A new batch replaces the old one.
    r.XmlRetorno = Resposta(DocZip("2", "resEvento_v1.01.xsd", kResEvento) + DocZip("3", "resEvento_v1.01.xsd", kResEvento));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.docZip().Count(), 2);
    // NSU 2 in the first place shows that the items of the earlier batch left the list and were
    // not merely followed by the new ones.
    EXPECT_EQ(r.docZip().GetItem(0)->NSU, QStringLiteral("2"));
}

TEST_F(RespostaDistribuicao, ConteudoQueNaoDecodificaDevolveFalso)
{
    // The compressed bytes before Base64, so that a case can cut the stream in half and encode the
    // half afterwards. Cutting the Base64 text could spoil the encoding as well, and the row would
    // no longer show a truncated stream.
    const QByteArray gz = [] {
        QProcess p;
        p.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
        p.waitForStarted();
        p.write(kProcEvento);
        p.closeWriteChannel();
        p.waitForFinished();
        return p.readAllStandardOutput();
    }();
    // Without this, a missing gzip would leave gz empty and the row of the cut stream would repeat
    // the empty one unnoticed.
    ASSERT_GT(gz.size(), 20);
    // The rows stop the decoding at different stages: the schema's name, the Base64, the gzip
    // header, a stream that ends early, the XML, and a docZip with no content.
    struct Caso {
        const char *nome;
        QString docZip;
    } casos[] = {
        {"schema desconhecido", DocZip("2", "resXYZ_v1.00.xsd", kResEvento)},
        {"Base64 inválido", QStringLiteral("<docZip NSU=\"2\" schema=\"resEvento_v1.01.xsd\">@@@não base64@@@</docZip>")},
        {"não é gzip", QStringLiteral("<docZip NSU=\"2\" schema=\"resEvento_v1.01.xsd\">%1</docZip>")
                           .arg(QString::fromLatin1(kResEvento.toBase64()))},
        {"gzip cortado", QStringLiteral("<docZip NSU=\"2\" schema=\"resEvento_v1.01.xsd\">%1</docZip>")
                             .arg(QString::fromLatin1(gz.left(gz.size() / 2).toBase64()))},
        {"não é XML", DocZip("2", "resEvento_v1.01.xsd", "isto não é xml")},
        {"vazio", QStringLiteral("<docZip NSU=\"2\" schema=\"resEvento_v1.01.xsd\"></docZip>")},
    };
    for (const Caso &c : casos) {
        TRetDistDFeInt r(&componente, QStringLiteral("NFe"));
        // A good document goes ahead of the bad one. The failure of the second does not undo the
        // first, so after a false LerXml the list can be partly filled. How many items remain is
        // left open, hence the check for at least one.
        r.XmlRetorno = Resposta(DocZip("1", "resNFe_v1.01.xsd", ResNFe(kChave)) + c.docZip);
        EXPECT_FALSE(r.LerXml()) << c.nome;
        ASSERT_GE(r.docZip().Count(), 1) << c.nome;
        EXPECT_EQ(r.docZip().GetItem(0)->resDFe.chDFe, kChave) << c.nome << ": o lido antes fica";
    }
}

TEST_F(RespostaDistribuicao, CTeOSComValorDaPrestacao)
{
    // The amount of this document is vTPrest inside vPrest, and it ends up in the same vNF field
    // that holds a note's total: 150.00 gives 150. There is no chCTe, so the key comes from the Id
    // without the letters CTe.
    const QByteArray proc =
        "<cteOSProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><CTeOS>"
        "<infCte Id=\"CTe41240312345678000195670010000000011000000019\" versao=\"4.00\">"
        "<ide><dhEmi>2024-03-04T12:00:00-03:00</dhEmi></ide>"
        "<emit><CNPJ>12345678000195</CNPJ><IE>9012345678</IE><xNome>TRANSPORTES</xNome></emit>"
        "<vPrest><vTPrest>150.00</vTPrest></vPrest></infCte></CTeOS>"
        "<protCTe versao=\"4.00\"><infProt><nProt>141240000000777</nProt><cStat>100</cStat></infProt></protCTe></cteOSProc>";
    const QString chave = QStringLiteral("41240312345678000195670010000000011000000019");
    TRetDistDFeInt r(&componente, QStringLiteral("CTe"));
    r.XmlRetorno = Resposta(DocZip("5", "procCTeOS_v4.00.xsd", proc));
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.docZip().Count(), 1);
    const TdocZipCollectionItem &i = *r.docZip().GetItem(0);
    EXPECT_EQ(i.schema, TSchemaDFe::schprocCTeOS);
    EXPECT_EQ(i.resDFe.chDFe, chave);
    EXPECT_EQ(i.resDFe.vNF, Currency(150));
    EXPECT_EQ(i.resDFe.xNome, QStringLiteral("TRANSPORTES"));
    // From cStat 100 in the protocol; the processed NF-e above, with 101, reads as cancelled.
    EXPECT_EQ(i.resDFe.cSitDFe, TSituacaoDFe::snAutorizado);
    EXPECT_EQ(i.resDFe.nProt, QStringLiteral("141240000000777"));
    // The CT-e OS is stored under the suffix -cte.xml.
    EXPECT_EQ(i.NomeArq, Arquivo(chave + QStringLiteral("-cte.xml")));
}

TEST(RespostaDistribuicaoSemComponente, VazioFalsoESemDonoNomeSemPasta)
{
    TRetDistDFeInt r(nullptr, QStringLiteral("NFe"));
    // Nothing has been given to read yet, and an empty text counts as a failed read.
    EXPECT_FALSE(r.LerXml());
    // This is not a test of the fixture, so its SetUp has not run and the tools are probed again
    // here.
    ASSERT_FALSE(ApoioMensagens::GzipBase64("x").isEmpty()) << "gzip/base64 ausentes";
    r.XmlRetorno = Resposta(DocZip("1", "resNFe_v1.01.xsd", ResNFe(kChave)));
    ASSERT_TRUE(r.LerXml());
    // Without a component there is no folder setting to take, and the name stands alone, with no
    // path before it.
    EXPECT_EQ(r.docZip().GetItem(0)->NomeArq, kChave + QStringLiteral("-resNFe.xml"));
}

// A docZip of a few kilobytes that inflates past the cap is refused while it is
// being inflated, not after the memory has grown.
TEST_F(RespostaDistribuicao, DocZipQueInflaAlemDoLimiteRecusado)
{
    QByteArray bomba = ResNFe(kChave);
    // The padding alone is as long as the cap, so the document's own bytes take the total past it.
    // Blanks before the closing tag keep the text well-formed, which leaves the size as the one
    // reason for a refusal.
    bomba.insert(bomba.indexOf("</resNFe>"), QByteArray(TamanhoMaximoDocZip, ' '));
    const QString zip = ApoioMensagens::GzipBase64(bomba);
    ASSERT_FALSE(zip.isEmpty());
    // Proves the point of the case: the compressed text stays under 64 KiB, so its length gives no
    // warning of how far it inflates.
    ASSERT_LT(zip.size(), 64 * 1024) << "a compressão do texto repetido é o que o ataque explora";
    // A try block and not EXPECT_THROW, because the message is checked too: the exception's type
    // alone would not show that the cap was the reason.
    try {
        DescompactarDocZip(zip);
        ADD_FAILURE() << "docZip inflado além do limite";
    } catch (const ZAZOdAzududiza &e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("tamanho máximo"))) << e.Mensagem().toStdString();
    }
    TRetDistDFeInt r(&componente, QStringLiteral("NFe"));
    r.XmlRetorno = Resposta(DocZip("1", "resNFe_v1.01.xsd", ResNFe(kChave)) + QStringLiteral("<docZip NSU=\"2\" "
                                                                                               "schema=\"resNFe_v1.01.xsd\">")
                            + zip + QStringLiteral("</docZip>"));
    // The exception of DescompactarDocZip does not come out of LerXml; the caller gets false.
    EXPECT_FALSE(r.LerXml());
    // Below the cap the same document reads.
    EXPECT_EQ(DescompactarDocZip(ApoioMensagens::GzipBase64(ResNFe(kChave))), ResNFe(kChave));
    // The second argument replaces the default cap: at 100 bytes even the ordinary summary,
    // several hundred bytes long, is refused.
    EXPECT_THROW(DescompactarDocZip(ApoioMensagens::GzipBase64(ResNFe(kChave)), 100), ZAZOdAzududiza);
}

// A distributed document in Windows-1252 is read in its declared encoding.
TEST_F(RespostaDistribuicao, DocumentoEmWindows1252LidoNaSuaCodificacao)
{
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + ResNFe(kChave);
    // In Windows-1252 the bytes C1, 96 and C7 are Á, an en dash and Ç. Byte 96 is a control
    // character in ISO-8859-1, so the dash also tells those two encodings apart. The letter after
    // a hex escape must not be a hex digit, or it would join the escape; G, the space and O are
    // not.
    doc.replace(QStringLiteral("FORNECEDOR ÁGUA LTDA").toUtf8(), QByteArray("FORNECEDOR \xc1GUA \x96 A\xc7O LTDA"));
    TRetDistDFeInt r(&componente, QStringLiteral("NFe"));
    r.XmlRetorno = Resposta(DocZip("1", "resNFe_v1.01.xsd", doc));
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.docZip().Count(), 1);
    EXPECT_EQ(r.docZip().GetItem(0)->resDFe.xNome, QString::fromUtf8("FORNECEDOR ÁGUA – AÇO LTDA"));
}

// Money of a distributed summary is read exactly; a garbled value fails the read.
TEST_F(RespostaDistribuicao, ValorDoResumoLidoEstritamente)
{
    TRetDistDFeInt r(&componente, QStringLiteral("NFe"));
    QByteArray doc = ResNFe(kChave);
    r.XmlRetorno = Resposta(DocZip("1", "resNFe_v1.01.xsd", doc.replace("<vNF>1234.56</vNF>", "<vNF>0.07</vNF>")));
    ASSERT_TRUE(r.LerXml());
    // raw counts ten-thousandths: 0.07 * 10000 = 700. Comparing the integer leaves no room for a
    // rounding difference.
    EXPECT_EQ(r.docZip().GetItem(0)->resDFe.vNF.raw(), 700);
    // An exponent, a word, a decimal comma, a second point, an empty text and a negative amount
    // all have to be refused. A fresh copy is taken in each turn, because replace changes the
    // array in place and the 1234.56 it looks for would be gone.
    for (const char *ruim : {"1e400", "Infinity", "12,34", "1.2.3", "", "-5.00", "abc"}) {
        QByteArray d = ResNFe(kChave);
        d.replace("<vNF>1234.56</vNF>", QByteArray("<vNF>") + ruim + "</vNF>");
        r.XmlRetorno = Resposta(DocZip("1", "resNFe_v1.01.xsd", d));
        EXPECT_FALSE(r.LerXml()) << ruim;
    }
}

// The NF-e distribution writes every moment with its UTC offset: the answer's, the
// summaries', the processed document's and the event's. One without it fails the read
// naming its element; with it, the instant is the one written. The CT-e's answer
// writes its own moment without offset, as its layout says.
TEST_F(RespostaDistribuicao, MomentoSemFusoRecusadoNomeandoOElemento)
{
    using Lido = std::function<QDateTime(const TRetDistDFeInt &)>;
    // Gives the first and, in these answers, single item; the rows that read from a document copy
    // this lambda into theirs.
    const auto doc = [](const TRetDistDFeInt &r) { return r.docZip().GetItem(0); };
    struct Caso {
        const char *nome;
        const char *elemento;
        const char *tag; // the family read
        std::function<QString(const char *)> resposta; // the answer with the moment given
        Lido lido;
        // True where the moment has to carry its offset. The CT-e row is false, and there the read
        // just has to succeed without one.
        bool exigido;
    };
    // Makes a function that builds the answer with a given moment in place of antes. The capture
    // is by value because that function outlives this call. The inner QByteArray is a copy for
    // replace to change, so each use starts again from the untouched sample.
    const auto um = [](const char *schema, const QByteArray &documento, const char *antes) {
        return [=](const char *momento) { return Resposta(DocZip("1", schema, QByteArray(documento).replace(antes, momento))); };
    };
    // For the moment of the answer itself: no documents, and dhResp replaced in the finished text.
    const auto raiz = [](const char *momento) {
        return Resposta(QString()).replace(QStringLiteral("2024-03-05T10:00:00-03:00"), QLatin1String(momento));
    };
    // The moments of one sample differ by a few seconds, such as 08:00:00 for dhEmi and 08:00:05
    // for dhRecbto, so each replace reaches one element and no other.
    const Caso casos[] = {
        {"resposta", "dhResp", "NFe", raiz,
         [](const TRetDistDFeInt &r) { return r.dhResp; }, true},
        {"resumo da NF-e: emissão", "dhEmi", "NFe", um("resNFe_v1.01.xsd", ResNFe(kChave), "2024-03-01T08:00:00-03:00"),
         [doc](const TRetDistDFeInt &r) { return doc(r)->resDFe.dhEmi; }, true},
        {"resumo da NF-e: recebimento", "dhRecbto", "NFe", um("resNFe_v1.01.xsd", ResNFe(kChave), "2024-03-01T08:00:05-03:00"),
         [doc](const TRetDistDFeInt &r) { return doc(r)->resDFe.dhRecbto; }, true},
        {"resumo do evento", "dhEvento", "NFe", um("resEvento_v1.01.xsd", kResEvento, "2024-03-02T09:00:00-03:00"),
         [doc](const TRetDistDFeInt &r) { return doc(r)->resEvento.dhEvento; }, true},
        {"resumo do evento: recebimento", "dhRecbto", "NFe", um("resEvento_v1.01.xsd", kResEvento, "2024-03-02T09:00:03-03:00"),
         [doc](const TRetDistDFeInt &r) { return doc(r)->resEvento.dhRecbto; }, true},
        {"NF-e processada: emissão", "dhEmi", "NFe", um("procNFe_v4.00.xsd", kProcNFe, "2024-03-01T08:00:00-03:00"),
         [doc](const TRetDistDFeInt &r) { return doc(r)->resDFe.dhEmi; }, true},
        {"NF-e processada: protocolo", "dhRecbto", "NFe", um("procNFe_v4.00.xsd", kProcNFe, "2024-03-01T08:00:05-03:00"),
         [doc](const TRetDistDFeInt &r) { return doc(r)->resDFe.dhRecbto; }, true},
        {"evento processado", "dhEvento", "NFe", um("procEventoNFe_v1.00.xsd", kProcEvento, "2024-03-03T11:00:00-03:00"),
         [doc](const TRetDistDFeInt &r) { return doc(r)->procEvento.dhEvento; }, true},
        {"registro do evento", "dhRegEvento", "NFe", um("procEventoNFe_v1.00.xsd", kProcEvento, "2024-03-03T11:00:02-03:00"),
         [doc](const TRetDistDFeInt &r) { return doc(r)->procEvento.RetInfevento.dhRegEvento; }, true},
        {"resposta do CT-e", "dhResp", "CTe", raiz,
         [](const TRetDistDFeInt &r) { return r.dhResp; }, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // If the text to be replaced were not in the sample, both answers would come out equal and
        // the row would prove nothing.
        ASSERT_NE(c.resposta("a"), c.resposta("b"));
        TRetDistDFeInt r(&componente, QLatin1String(c.tag));
        if (c.exigido) {
            r.XmlRetorno = c.resposta("2024-03-05T07:08:09-03:00");
            ASSERT_TRUE(r.LerXml()) << LeituraResposta::MotivoUltimaRecusa().toStdString();
            // 07:08:09 at -03:00 is 10:08:09 in UTC. QDateTime equality compares instants,
            // whatever their offsets, so the offset needs the separate check that follows.
            EXPECT_EQ(c.lido(r), QDateTime(QDate(2024, 3, 5), QTime(10, 8, 9), QTimeZone::utc()));
            EXPECT_EQ(c.lido(r).offsetFromUtc(), -3 * 3600);
        }
        // The form with Z does name an instant, the same one as above, and is still refused where
        // the offset is required: it has to be written as a number. The CT-e row accepts both
        // forms.
        for (const char *sem : {"2024-03-05T07:08:09", "2024-03-05T10:08:09Z"}) {
            r.XmlRetorno = c.resposta(sem);
            if (!c.exigido) {
                EXPECT_TRUE(r.LerXml()) << sem;
                continue;
            }
            EXPECT_FALSE(r.LerXml()) << sem;
            // Holds the reason of the latest refusal, so it is taken right after the failed read
            // and before the next turn starts another.
            const QString motivo = LeituraResposta::MotivoUltimaRecusa();
            EXPECT_TRUE(motivo.contains(QStringLiteral("<%1>").arg(QLatin1String(c.elemento)))) << motivo.toStdString();
            EXPECT_TRUE(motivo.contains(QStringLiteral("fuso horário"))) << motivo.toStdString();
        }
    }
}
