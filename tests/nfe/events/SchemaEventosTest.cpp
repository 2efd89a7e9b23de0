// Event and voiding requests, once signed, meet the official schemas, and
// their signatures verify with an independent tool.
#include "ApoioEventos.h"

#include "../../testutil/Ambiente.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "nfe/events/InutNFe.h"
#include "testutil/PkiTeste.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace ApoioEventos;
using namespace NFeEvento;
using E = TZIDeTipoEvento;

namespace {

// Gives each test the schema folder and a signer loaded with the test certificate. Conferir then
// takes a generated document through signing, schema validation and a signature check by a
// separate program, so a mistake shared by our signer and our own reading cannot hide.
class SchemaEventos : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so Conferir can rely on both members
    // being set.
    void SetUp() override
    {
        const QString recursos = Ambiente::pastaRecursos();
        // An empty resource folder stays empty; appending to it would give "/schemas" at the root
        // of the disk.
        schemas = recursos.isEmpty() ? QString() : recursos + QStringLiteral("/schemas");
        if (schemas.isEmpty() || LocalizarSchema(schemas, QStringLiteral("envEvento_v1.00.xsd")).isEmpty())
            GTEST_FAIL() << "pasta de schemas ausente";
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        ssl = std::make_unique<TDFeSSL>();
        ssl->setSSLCryptLib(cryOpenSSL);
        ssl->setSSLXmlSignLib(xsLibXml2);
        ssl->setArquivoPFX(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
        ssl->setSenha(PkiTeste::senha());
    }

    // Signs, validates against the schema and verifies the signature with xmlsec1.
    void Conferir(const QByteArray &xml, const char *doc, const char *inf, const char *schema)
    {
        // doc is the element that receives the signature and inf the one inside it whose Id is
        // signed. The names must match the document, as in evento with infEvento.
        const QByteArray assinado = ssl->Assinar(xml, QString::fromLatin1(doc), QString::fromLatin1(inf));
        QString msg;
        // A non-fatal check, so the signature is still verified when the schema rejects the
        // document and both results are reported.
        EXPECT_TRUE(ssl->Validar(assinado, LocalizarSchema(schemas, QString::fromLatin1(schema)), msg))
            << schema << ": " << msg.toStdString() << "\n" << assinado.constData();

        QTemporaryDir dir;
        const QString arq = dir.filePath(QStringLiteral("assinado.xml"));
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(assinado);
        // The file must be flushed and closed before the other process reads it.
        f.close();
        QProcess p;
        // Error output is merged in, so the message printed on failure includes what xmlsec1 says
        // on either channel.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Without a DTD, xmlsec1 does not know that Id is an identifier. The --id-attr option
        // declares it for this element, so that the signature's "#..." reference resolves. The
        // test CA is given as the trust anchor for the signing certificate.
        p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--id-attr:Id"), QString::fromLatin1(inf),
                                            QStringLiteral("--trusted-pem"), PkiTeste::arquivo(QStringLiteral("ca.pem")), arq});
        // scripts/install-deps installs xmlsec1: a machine without it fails here.
        ASSERT_TRUE(p.waitForStarted()) << "xmlsec1 ausente";
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << schema << ": " << p.readAll().constData();
    }

    QString schemas;
    std::unique_ptr<TDFeSSL> ssl;
};

// An event type, the schema its batch must meet and the function that fills the fields of that
// type on top of a new event.
struct CasoSchema {
    const char *nome;
    E tipo;
    const char *schema;
    std::function<void(TInfEvento &)> preencher;
};

// Author fields shared by several of the cases below.
void Autor(TDetEvento &d)
{
    d.cOrgaoAutor = 41;
    d.verAplic = QStringLiteral("Trovex 1.0");
}

// Each function runs after NovoEvento, so it sets only what its type needs and overrides the rest
// where it must, as with cOrgao 91 or another CNPJCPF. The & and angle brackets in some texts
// would break the document if the writer did not escape them. Moments are built without a zone,
// which Qt takes as local time, so the writer has to supply the offset.
const CasoSchema kCasos[] = {
    {"CartaDeCorrecao", E::teCCe, "envCCe_v1.00.xsd",
     [](TInfEvento &e) {
         e.detEvento.xCorrecao = QStringLiteral("Endereco de entrega: Rua & Travessa <B>, 10");
         e.detEvento.DefinirXCondUso({});
     }},
    {"Cancelamento", E::teCancelamento, "envEventoCancNFe_v1.00.xsd",
     [](TInfEvento &e) {
         e.detEvento.nProt = QStringLiteral("141250000000001");
         e.detEvento.xJust = QStringLiteral("Erro na digitacao do valor & quantidade");
     }},
    {"Ciencia", E::teManifDestCiencia, "envConfRecebto_v1.00.xsd", [](TInfEvento &e) { e.CNPJCPF = QStringLiteral("11444777000161"); }},
    {"OperacaoNaoRealizada", E::teManifDestOperNaoRealizada, "envConfRecebto_v1.00.xsd",
     [](TInfEvento &e) {
         e.CNPJCPF = QStringLiteral("11444777000161");
         e.detEvento.xJust = QStringLiteral("Mercadoria devolvida ao transportador");
     }},
    {"EPEC", E::teEPECNFe, "envEPEC_v1.00.xsd",
     [](TInfEvento &e) {
         e.cOrgao = 91;
         Autor(e.detEvento);
         e.detEvento.dhEmi = QDateTime(QDate(2025, 3, 10), QTime(9, 0));
         e.detEvento.tpNF = TTipoNFe::tnSaida;
         e.detEvento.IE = QStringLiteral("9012345678");
         e.detEvento.dest.UF = QStringLiteral("SP");
         e.detEvento.dest.CNPJCPF = QStringLiteral("11444777000161");
         e.detEvento.vNF = Currency::fromDouble(150.75);
         e.detEvento.vICMS = Currency::fromDouble(18.09);
     }},
    {"AtorInteressado", E::teAtorInteressadoNFe, "envEventoAtorInteressado_v1.00.xsd",
     [](TInfEvento &e) {
         e.cOrgao = 91;
         Autor(e.detEvento);
         e.detEvento.tpAutor = TTipoAutor::tau1;
         e.detEvento.autXML.New()->CNPJCPF = QStringLiteral("11444777000161");
         e.detEvento.tpAutorizacao = TAutorizacao::taPermite;
     }},
    {"ComprovanteDeEntrega", E::teComprEntregaNFe, "envEventoEntregaNFe_v1.00.xsd",
     [](TInfEvento &e) {
         e.cOrgao = 91;
         Autor(e.detEvento);
         e.detEvento.dhEntrega = QDateTime(QDate(2025, 3, 12), QTime(15, 0));
         e.detEvento.nDoc = QStringLiteral("12345678");
         e.detEvento.xNome = QStringLiteral("JOSE DA SILVA");
         e.detEvento.latGPS = -25.428954;
         e.detEvento.longGPS = -49.267137;
         e.detEvento.hashComprovante = QStringLiteral("KgUX0nCeT6sa3ab0n1aPjP2nfe0=");
         e.detEvento.dhHashComprovante = QDateTime(QDate(2025, 3, 12), QTime(15, 1));
     }},
    {"CancelamentoDaEntrega", E::teCancComprEntregaNFe, "envEventoCancEntregaNFe_v1.00.xsd",
     [](TInfEvento &e) {
         e.cOrgao = 91;
         Autor(e.detEvento);
         e.detEvento.nProtEvento = QStringLiteral("891250000000001");
     }},
    {"InsucessoDaEntrega", E::teInsucessoEntregaNFe, "envEventoInsucessoNFe_v1.00.xsd",
     [](TInfEvento &e) {
         e.cOrgao = 91;
         Autor(e.detEvento);
         e.detEvento.UF = QStringLiteral("PR");
         e.detEvento.dhTentativaEntrega = QDateTime(QDate(2025, 3, 12), QTime(9, 0));
         e.detEvento.nTentativa = 1;
         e.detEvento.tpMotivo = TtpMotivo::tmRecusa;
         // A SHA-1 in Base64 (28 characters): the schema counts its 20 bytes; the writer only alerts.
         e.detEvento.hashTentativaEntrega = QStringLiteral("KgUX0nCeT6sa3ab0n1aPjP2nfe0=");
         e.detEvento.dhHashTentativaEntrega = QDateTime(QDate(2025, 3, 12), QTime(9, 1));
     }},
    {"ImobilizacaoGenerico", E::teImobilizacaoItem, "envEvento_v1.00.xsd",
     [](TInfEvento &e) {
         // Validated against the general event schema, the same file that SetUp looks for, and not
         // one named after the event.
         Autor(e.detEvento);
         auto *i = e.detEvento.gImobilizacao.New();
         i->nItem = 1;
         i->vIBS = 1;
         i->vCBS = 2;
         i->gControleEstoque = {1, QStringLiteral("UN")};
     }},
};

void PrintTo(const CasoSchema &c, std::ostream *os) { *os << c.nome; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base,
// since SchemaEventos already derives from Test.
class SchemaPorEvento : public SchemaEventos, public ::testing::WithParamInterface<CasoSchema> {};

TEST_P(SchemaPorEvento, AssinadoEValido)
{
    TEventoNFe lote;
    // A reference to the event inside lote, so what the next line fills in is what Gerar writes.
    TInfEvento &e = NovoEvento(lote, GetParam().tipo);
    GetParam().preencher(e);
    Conferir(Gerar(lote), "evento", "infEvento", GetParam().schema);
}

INSTANTIATE_TEST_SUITE_P(Eventos, SchemaPorEvento, ::testing::ValuesIn(kCasos),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(SchemaEventos, InutilizacaoComJustificativaComCaracteresEspeciais)
{
    TinutNFe inut;
    inut.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    inut.cUF = 41;
    inut.ano = 2025;
    // Given with punctuation, which the schema does not allow; validation passes only if the
    // writer reduces it to its digits.
    inut.CNPJCPF = QStringLiteral("11.222.333/0001-81");
    inut.mod = 55;
    inut.serie = 1;
    inut.nNFIni = 10;
    inut.nNFFin = 12;
    // Angle brackets, an ampersand and quotes: escaping has to keep the document well formed both
    // for the schema and after signing.
    inut.xJust = QStringLiteral("Numeracao pulada <falha> do sistema & \"PDV\"");
    inut.versao = QStringLiteral("4.00");
    QString xml;
    inut.GerarXml(xml);
    Conferir(xml.toUtf8(), "inutNFe", "infInut", "inutNFe_v4.00.xsd");
}

// An issuer with a CPF outside Mato Grosso: the request still meets the schema.
TEST_F(SchemaEventos, InutilizacaoDeEmitenteComCPF)
{
    TinutNFe inut;
    inut.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    inut.cUF = 35;
    inut.ano = 2025;
    // Also punctuated, and 11 digits long once reduced, so the writer has to treat it as a CPF and
    // not as a CNPJ.
    inut.CNPJCPF = QStringLiteral("529.982.247-25");
    inut.mod = 55;
    inut.serie = 920;
    inut.nNFIni = 1;
    inut.nNFFin = 3;
    // The schema rejects text that begins or ends with a blank, so the outer spaces must be gone
    // from the XML. The accented letters also take the signature through non-ASCII UTF-8.
    inut.xJust = QStringLiteral("  Numeração   pulada pelo sistema  ");
    inut.versao = QStringLiteral("4.00");
    QString xml;
    inut.GerarXml(xml);
    Conferir(xml.toUtf8(), "inutNFe", "infInut", "inutNFe_v4.00.xsd");
}

} // namespace
