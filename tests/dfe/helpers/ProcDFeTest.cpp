/*
 * Tests how TProcDFe joins a fiscal document and its authorization protocol into one envelope,
 * with an MDF-e and, in the last test, an NF-e. The document comes as text or from a file; the
 * protocol comes as text, from hand-set fields, or from a receipt or situation answer on disk.
 * GerarXml returns the envelope and also writes the protocol text and number back into the object,
 * so the tests read those fields after the call. A missing file or key raises EZIDeDFeException,
 * while an unusable protocol gives an empty string. The fixture fixes the time zone configuration
 * on which the expected offsets rest.
 */
#include "ApoioProc.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "platform/core/FusoHorario.h"
#include "testutil/Excecao.h"

#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace ApoioProc;

namespace {

const QString kNamespaceMDFe = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");
// The first two digits, 12, are the state code of Acre, so the expected offset is -05:00 wherever
// the key decides it.
const QString kChaveMDFe = QStringLiteral("12240111222333000181580010000000011123456785");

// The declaration in front and the line break at the end are there to be dropped when the document
// is copied into an envelope.
QString MDFe()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MDFe xmlns=\"") + kNamespaceMDFe
           + QStringLiteral("\"><infMDFe Id=\"MDFe") + kChaveMDFe
           + QStringLiteral("\" versao=\"3.00\"><ide><cUF>12</cUF></ide></infMDFe><Signature/></MDFe>\n");
}

// infProt has no Id, so a test can tell a protocol copied as it stands from one to which GerarXml
// added the Id. The key is a parameter so that a protocol of another document can be built too.
QString ProtMDFe(const QString &chave, const QString &nProt)
{
    return QStringLiteral("<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>RS20240101</verAplic><chMDFe>")
           + chave + QStringLiteral("</chMDFe><dhRecbto>2024-01-15T10:00:00-03:00</dhRecbto><nProt>") + nProt
           + QStringLiteral("</nProt><digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado</xMotivo></infProt></protMDFe>");
}

class ProcDFe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
        // that could not be created.
        ASSERT_TRUE(dir.isValid());
        // Must be read before the new configuration is set below, because TearDown puts this value
        // back for the tests that follow.
        fuso = ConfiguracaoFusoHorario();
        TTimeZoneConf c;
        c.setModoDeteccao(TModoDeteccao::tzPCN);
        DefinirConfiguracaoFusoHorario(c);
    }
    void TearDown() override { DefinirConfiguracaoFusoHorario(fuso); }

    // GerarXml fills fields of the object, so cases that must not see an earlier result start from
    // a new one.
    TProcDFe Novo() const
    {
        return TProcDFe(QStringLiteral("3.00"), QStringLiteral("xmlns=\"") + kNamespaceMDFe + QLatin1Char('"'),
                        QStringLiteral("mdfeProc"), QStringLiteral("MDFe"));
    }
    void CamposDoProtocolo(TProcDFe &p) const
    {
        p.tpAmb = TZIDeTipoAmbiente::taHomologacao;
        p.verAplic = QStringLiteral("RS20240101");
        // 10:00 in Rio Branco (the key's state, AC).
        p.dhRecbto = QDateTime(QDate(2024, 1, 15), QTime(10, 0, 0), QTimeZone("America/Rio_Branco"));
        // The dots must go: GerarXml reduces this to 9412400000001, both in the field and in the
        // protocol's Id.
        p.nProt = QStringLiteral("9.412.400.000.001");
        p.digVal = QStringLiteral("abc=");
        p.cStat = 100;
        p.xMotivo = QStringLiteral("Autorizado o uso do MDF-e");
    }

    // GoogleTest builds a new fixture for each test, so file names such as mdfe.xml can repeat
    // between tests without clashing.
    QTemporaryDir dir;
    TTimeZoneConf fuso;
};

} // namespace

TEST_F(ProcDFe, CopiaODocumentoByteAByteSemDeclaracao)
{
    TProcDFe p = Novo();
    p.XmlDFe = MDFe();
    p.XmlProt = ProtMDFe(kChaveMDFe, QStringLiteral("941240000000001"));
    // Cuts from the first <MDFe, which skips the declaration, and trims the final line break. What
    // is left must appear in the envelope unchanged.
    const QString semDeclaracao = MDFe().mid(MDFe().indexOf(QLatin1String("<MDFe"))).trimmed();
    EXPECT_EQ(p.GerarXml(), QStringLiteral("<mdfeProc xmlns=\"") + kNamespaceMDFe + QStringLiteral("\" versao=\"3.00\">")
                                + semDeclaracao + p.XmlProt + QStringLiteral("</mdfeProc>"));
    // A second call gives the same envelope.
    EXPECT_EQ(p.GerarXml(), p.GerarXml());
}

TEST_F(ProcDFe, SoODocumentoNaoLeArquivo)
{
    TProcDFe p = Novo();
    p.XmlDFe = MDFe();
    // This file does not exist, and opening it would throw as in Falhas. The empty result
    // therefore shows that document text without protocol text ends the call before the path is
    // used.
    p.PathDFe = dir.filePath(QStringLiteral("nao.xml"));
    EXPECT_EQ(p.GerarXml(), QString());
}

TEST_F(ProcDFe, ProtocoloDosCamposComFusoDaChaveOuSV)
{
    TProcDFe p = Novo();
    CamposDoProtocolo(p);
    p.PathDFe = Gravar(dir, QStringLiteral("mdfe.xml"), MDFe());
    const QString xml = p.GerarXml();
    // The key was not set by hand: it comes from the Id of infMDFe, without the MDFe prefix.
    EXPECT_EQ(p.chDFe, kChaveMDFe);
    EXPECT_EQ(p.nProt, QStringLiteral("9412400000001"));
    // verAplic starts with RS, a state at -03:00, yet the moment is written at -05:00: here the
    // key's state decides. The message fields were left unset and are still written, as 0 and as
    // an empty element.
    EXPECT_EQ(p.XmlProt, QStringLiteral("<protMDFe versao=\"3.00\"><infProt Id=\"ID9412400000001\"><tpAmb>2</tpAmb>"
                                        "<verAplic>RS20240101</verAplic><chMDFe>")
                             + kChaveMDFe
                             + QStringLiteral("</chMDFe><dhRecbto>2024-01-15T10:00:00-05:00</dhRecbto>"
                                              "<nProt>9412400000001</nProt><digVal>abc=</digVal><cStat>100</cStat>"
                                              "<xMotivo>Autorizado o uso do MDF-e</xMotivo><cMsg>0</cMsg><xMsg></xMsg>"
                                              "</infProt></protMDFe>"));
    EXPECT_TRUE(xml.endsWith(p.XmlProt + QStringLiteral("</mdfeProc>")));
    EXPECT_TRUE(ErroDeSintaxe(xml).isEmpty());

    // A virtual authority ("SV...") gives the offset of "SV", not of the key's state (AC):
    // the same instant on Brasília's clock.
    TProcDFe sv = Novo();
    CamposDoProtocolo(sv);
    // 10:00 at -05:00 is 15:00 UTC, which is 12:00 at -03:00.
    sv.verAplic = QStringLiteral("SVRS20240101");
    sv.PathDFe = p.PathDFe;
    sv.GerarXml();
    EXPECT_TRUE(sv.XmlProt.contains(QLatin1String("<dhRecbto>2024-01-15T12:00:00-03:00</dhRecbto>"))) << sv.XmlProt.toStdString();

    // A receipt moment read with its own offset is the same instant on the state's clock (AC).
    TProcDFe utc = Novo();
    CamposDoProtocolo(utc);
    // 15:00 UTC less five hours is 10:00 in Acre, so the text must equal that of the first case.
    utc.dhRecbto = QDateTime(QDate(2024, 1, 15), QTime(15, 0, 0), Qt::UTC);
    utc.PathDFe = p.PathDFe;
    utc.GerarXml();
    EXPECT_TRUE(utc.XmlProt.contains(QLatin1String("<dhRecbto>2024-01-15T10:00:00-05:00</dhRecbto>"))) << utc.XmlProt.toStdString();
}

TEST_F(ProcDFe, CamposSaoEscapados)
{
    TProcDFe p = Novo();
    CamposDoProtocolo(p);
    p.xMotivo = QStringLiteral("A & B <c>");
    // Left unescaped, this would close xMsg early and leave a second closing tag without a
    // partner, which the syntax check below would report.
    p.xMsg = QStringLiteral("</xMsg><x/>");
    p.PathDFe = Gravar(dir, QStringLiteral("mdfe.xml"), MDFe());
    const QString xml = p.GerarXml();
    EXPECT_TRUE(xml.contains(QLatin1String("<xMotivo>A &amp; B &lt;c&gt;</xMotivo>")));
    EXPECT_TRUE(ErroDeSintaxe(xml).isEmpty()) << ErroDeSintaxe(xml).toStdString();
}

TEST_F(ProcDFe, RespostaDeReciboPorCStat)
{
    // The status placeholder is the only part that differs between the two receipts, so it alone
    // explains which block supplies the number and the moment.
    const QString cabecalho = QStringLiteral("<retConsReciMDFe><tpAmb>2</tpAmb><verAplic>RS1</verAplic><cStat>%1</cStat>"
                                             "<xMotivo>Lote processado</xMotivo>");
    // tpAmb, verAplic and xMotivo are left out of infProt to see what GerarXml does without them.
    const QString protocolo = QStringLiteral("<protMDFe><infProt><chMDFe>") + kChaveMDFe
                              + QStringLiteral("</chMDFe><dhRecbto>2024-01-15T10:00:00-03:00</dhRecbto><nProt>111</nProt>"
                                               "<digVal>d=</digVal><cStat>100</cStat></infProt></protMDFe>");
    const QString cancelamento = QStringLiteral("<infCanc><dhRecbto>2024-01-16T09:00:00-03:00</dhRecbto><nProt>222</nProt></infCanc>");

    TProcDFe p = Novo();
    p.PathDFe = Gravar(dir, QStringLiteral("mdfe.xml"), MDFe());
    p.PathRetConsReciDFe = Gravar(dir, QStringLiteral("r1.xml"), cabecalho.arg(104) + protocolo + cancelamento
                                                                     + QStringLiteral("</retConsReciMDFe>"));
    p.GerarXml();
    EXPECT_EQ(p.nProt, QStringLiteral("111"));
    // The protocol is rebuilt, not copied: tpAmb and verAplic come from the receipt's header, but
    // xMotivo stays empty and does not take the header's "Lote processado".
    EXPECT_EQ(p.XmlProt, QStringLiteral("<protMDFe versao=\"3.00\"><infProt Id=\"ID111\"><tpAmb>2</tpAmb><verAplic>RS1</verAplic>"
                                        "<chMDFe>")
                             + kChaveMDFe
                             + QStringLiteral("</chMDFe><dhRecbto>2024-01-15T10:00:00-03:00</dhRecbto><nProt>111</nProt>"
                                              "<digVal>d=</digVal><cStat>100</cStat><xMotivo></xMotivo>"
                                              "</infProt></protMDFe>"));

    TProcDFe c = Novo();
    c.PathDFe = p.PathDFe;
    // With status 101 the cancellation block wins: number 222 and the moment of 16 January replace
    // 111 and 15 January, although the protocol is still in the file.
    c.PathRetConsReciDFe = Gravar(dir, QStringLiteral("r2.xml"), cabecalho.arg(101) + protocolo + cancelamento
                                                                     + QStringLiteral("</retConsReciMDFe>"));
    c.GerarXml();
    EXPECT_EQ(c.nProt, QStringLiteral("222"));
    EXPECT_TRUE(c.XmlProt.contains(QLatin1String("<dhRecbto>2024-01-16T09:00:00-03:00</dhRecbto><nProt>222</nProt>")));
}

TEST_F(ProcDFe, RespostaDeSituacao)
{
    TProcDFe p = Novo();
    p.PathDFe = Gravar(dir, QStringLiteral("mdfe.xml"), MDFe());
    p.PathRetConsSitDFe = Gravar(dir, QStringLiteral("sit.xml"),
                                 QStringLiteral("<retConsSitMDFe xmlns=\"") + kNamespaceMDFe
                                     + QStringLiteral("\" versao=\"3.00\"><cStat>100</cStat>")
                                     + ProtMDFe(kChaveMDFe, QStringLiteral("941240000000005"))
                                     + QStringLiteral("</retConsSitMDFe>"));
    const QString xml = p.GerarXml();
    EXPECT_EQ(p.nProt, QStringLiteral("941240000000005"));
    // Unlike a receipt, a situation answer has its protocol copied as written; only the Id, "ID"
    // plus the number, is added.
    EXPECT_EQ(p.XmlProt, ProtMDFe(kChaveMDFe, QStringLiteral("941240000000005"))
                             .replace(QStringLiteral("<infProt>"), QStringLiteral("<infProt Id=\"ID941240000000005\">")));
    EXPECT_TRUE(ErroDeSintaxe(xml).isEmpty());

    // A protocol of another document, or an unreadable answer, gives no envelope.
    TProcDFe outra = Novo();
    outra.PathDFe = p.PathDFe;
    // A number set beforehand must not make GerarXml accept a protocol whose key is not the
    // document's.
    outra.nProt = QStringLiteral("1");
    outra.PathRetConsSitDFe = Gravar(dir, QStringLiteral("sit2.xml"),
                                     QStringLiteral("<r>") + ProtMDFe(QStringLiteral("1"), QStringLiteral("5"))
                                         + QStringLiteral("</r>"));
    EXPECT_EQ(outra.GerarXml(), QString());
    TProcDFe ruim = Novo();
    ruim.PathDFe = p.PathDFe;
    // Neither element is closed, so the answer cannot be parsed. That gives an empty string,
    // whereas a missing answer file throws.
    ruim.PathRetConsSitDFe = Gravar(dir, QStringLiteral("sit3.xml"), QStringLiteral("<r><protMDFe>"));
    EXPECT_EQ(ruim.GerarXml(), QString());
}

TEST_F(ProcDFe, Falhas)
{
    TProcDFe p = Novo();
    p.PathDFe = dir.filePath(QStringLiteral("nao.xml"));
    EXPECT_EXCECAO(EZIDeDFeException, p.GerarXml(), QStringLiteral("Arquivo não encontrado"));
    // infMDFe has no Id, so there is no key to read. The same object is used again, which shows
    // that the earlier exception does not block a later call.
    p.PathDFe = Gravar(dir, QStringLiteral("semchave.xml"), QStringLiteral("<MDFe xmlns=\"x\"><infMDFe/></MDFe>"));
    EXPECT_EXCECAO(EZIDeDFeException, p.GerarXml(), QStringLiteral("Numero da chave da DFe:Nenhum valor informado"));
    TProcDFe q = Novo();
    q.PathDFe = Gravar(dir, QStringLiteral("mdfe.xml"), MDFe());
    q.PathRetConsReciDFe = dir.filePath(QStringLiteral("nao.xml"));
    EXPECT_THROW(q.GerarXml(), EZIDeDFeException);
    // Both answers named: no protocol, no envelope.
    TProcDFe r = Novo();
    r.PathDFe = q.PathDFe;
    // Both paths name a file that exists, so the empty result comes from naming two answers and
    // not from a missing file.
    r.PathRetConsReciDFe = q.PathDFe;
    r.PathRetConsSitDFe = q.PathDFe;
    EXPECT_EQ(r.GerarXml(), QString());
}

TEST_F(ProcDFe, NFeNoEnvelopeGenericoValidaNoSchema)
{
    const QString pasta = PastaSchemasNFe();
    // A missing schema folder fails the test instead of skipping it, so the validation cannot drop
    // out unnoticed.
    if (pasta.isEmpty())
        GTEST_FAIL() << "schemas da NF-e ausentes";
    TProcDFe p(QStringLiteral("4.00"), QStringLiteral("xmlns=\"") + kNamespaceNFe + QLatin1Char('"'), QStringLiteral("nfeProc"),
               QStringLiteral("NFe"));
    p.PathDFe = Gravar(dir, QStringLiteral("nfe.xml"), NFeAssinada());
    p.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    p.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    // Without a zone Qt takes this as the machine's local time, so the test checks only that the
    // result fits the schema, not which offset is written.
    p.dhRecbto = QDateTime(QDate(2026, 12, 12), QTime(10, 1, 2));
    p.nProt = QStringLiteral("135260000000001");
    p.digVal = QStringLiteral("n4Zj1bO3cQ6U0zM8rM3Y0m1l3aI=");
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    p.xMsg = QStringLiteral("Mensagem");
    const QString xml = p.GerarXml();
    ASSERT_FALSE(xml.isEmpty());
    // An empty string means no validation error; comparing the text makes a failure print the
    // validator's message.
    EXPECT_EQ(ValidarSchema(xml, QDir(pasta).filePath(QStringLiteral("procNFe_v4.00.xsd"))), QString());
}
