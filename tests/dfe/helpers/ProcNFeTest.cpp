/*
 * Tests TSignature, which writes an XML signature block from four values, and TProcNFe, which
 * joins an NF-e and its protocol into an nfeProc envelope. In both, GerarXml returns a success
 * flag and leaves the text in the object's Gerador, so the tests run it first and read the output
 * afterwards. TProcNFe takes the protocol as text, from hand-set fields, or from a receipt or
 * situation file, and writes the protocol it used back into XmlProt. Its failures are collected as
 * alerts in the Gerador, not thrown. The fixture fixes the time zone configuration on which the
 * expected offsets rest.
 */
#include "ApoioProc.h"

#include "dfe/messages/ZIDeProcNFe.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeSignature.h"
#include "platform/core/FusoHorario.h"

#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace ApoioProc;

namespace {

// TProcNFe writes this declaration in front of its envelope, so the text-mode test uses it both in
// the input, where it must be dropped, and in the expected output.
const QString kDeclaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// infProt has no Id, so the tests can see when GerarXml adds one. The three values go into a
// single arg call, which replaces the markers in one pass and does not read a marker inside an
// inserted value.
QString Protocolo(const QString &chave, const QString &nProt, const QString &cStat = QStringLiteral("100"))
{
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
                          "<chNFe>%1</chNFe><dhRecbto>2026-12-12T10:01:00-03:00</dhRecbto><nProt>%2</nProt>"
                          "<digVal>n4Zj1bO3cQ6U0zM8rM3Y0m1l3aI=</digVal><cStat>%3</cStat>"
                          "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
        .arg(chave, nProt, cStat);
}

class ProcNFe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Without the sample note the comparisons further on would fail for reasons hard to trace,
        // so the test stops here with a clear message.
        ASSERT_FALSE(NFeSemAssinatura().isEmpty()) << "dados de teste ausentes";
        // Must be read before the new configuration is set, since TearDown gives this value back
        // to the tests that follow.
        fuso = ConfiguracaoFusoHorario();
        TTimeZoneConf c;
        c.setModoDeteccao(TModoDeteccao::tzPCN);
        DefinirConfiguracaoFusoHorario(c);
        // Only the fixture's own object gets a version here; a test that creates another TProcNFe
        // sets Versao itself where the outcome depends on it.
        p.Versao = QStringLiteral("4.00");
    }
    void TearDown() override { DefinirConfiguracaoFusoHorario(fuso); }

    // File mode with the NF-e written to disk.
    void ComArquivoNFe() { p.PathNFe = Gravar(dir, QStringLiteral("nfe.xml"), NFeAssinada()); }
    // File mode with the protocol set by hand.
    void Manual()
    {
        ComArquivoNFe();
        p.tpAmb = TZIDeTipoAmbiente::taHomologacao;
        p.verAplic = QStringLiteral("SP_NFE_PL009_V4");
        // São Paulo is at -03:00 on this date, so the expected text keeps the same clock time,
        // 10:01:02.
        p.dhRecbto = QDateTime(QDate(2026, 12, 12), QTime(10, 1, 2), QTimeZone("America/Sao_Paulo"));
        p.nProt = QStringLiteral("135260000000001");
        p.digVal = QStringLiteral("n4Zj1bO3cQ6U0zM8rM3Y0m1l3aI=");
        p.cStat = 100;
        p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
        p.cMsg = 1;
        p.xMsg = QStringLiteral("Mensagem");
    }
    // Holds the text of the last run, so it means something only after GerarXml was called on p.
    QString Xml() const { return p.Gerador().ArquivoFormatoXML(); }
    QStringList Alertas() const { return p.Gerador().ListaDeAlertas(); }

    QTemporaryDir dir;
    TProcNFe p;
    TTimeZoneConf fuso;
};

} // namespace

TEST(Signature, GerarXmlCompleto)
{
    // The arguments go, in this order, to the Reference URI, DigestValue, SignatureValue and
    // X509Certificate. Four distinct values make a swapped pair visible in the expected text.
    TSignature s(QStringLiteral("#NFe1"), QStringLiteral("dig="), QStringLiteral("sig="), QStringLiteral("cert="));
    EXPECT_TRUE(s.GerarXml());
    EXPECT_EQ(s.Gerador().ArquivoFormatoXML(),
              QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                             "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
                             "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
                             "<Reference URI=\"#NFe1\"><Transforms>"
                             "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
                             "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
                             "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
                             "<DigestValue>dig=</DigestValue></Reference></SignedInfo><SignatureValue>sig=</SignatureValue>"
                             "<KeyInfo><X509Data><X509Certificate>cert=</X509Certificate></X509Data></KeyInfo></Signature>"));
}

TEST(Signature, ValorVazioAindaEscritoEValoresEscapados)
{
    // Each argument tests one case: a quote inside an attribute, an empty digest, a "<" inside
    // element text, and a certificate of 2500 characters, which must not make the run report
    // failure.
    TSignature s(QStringLiteral("#a\"b"), QString(), QStringLiteral("x<y"), QString(2500, QLatin1Char('A')));
    EXPECT_TRUE(s.GerarXml());
    const QString xml = s.Gerador().ArquivoFormatoXML();
    // The empty value still gets its element instead of being left out.
    EXPECT_TRUE(xml.contains(QLatin1String("<DigestValue></DigestValue>")));
    EXPECT_TRUE(xml.contains(QLatin1String("<Reference URI=\"#a&quot;b\">")));
    EXPECT_TRUE(xml.contains(QLatin1String("<SignatureValue>x&lt;y</SignatureValue>")));
    EXPECT_TRUE(ErroDeSintaxe(xml).isEmpty()) << ErroDeSintaxe(xml).toStdString();
    // A second run starts clean.
    EXPECT_TRUE(s.GerarXml());
    // Equal text shows that the second run replaced the first one's output and did not append to
    // it.
    EXPECT_EQ(s.Gerador().ArquivoFormatoXML(), xml);
}

TEST(Signature, CopiaLevaOsQuatroValores)
{
    TSignature a(QStringLiteral("u"), QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("c"));
    TSignature b;
    // Assign and the copy constructor below are separate paths, so each is checked.
    b.Assign(a);
    EXPECT_EQ(b.URI, QStringLiteral("u"));
    EXPECT_EQ(b.X509Certificate, QStringLiteral("c"));
    const TSignature c = a;
    EXPECT_EQ(c.SignatureValue, QStringLiteral("s"));
    // The copy needs a Gerador of its own; with a shared one, running GerarXml on either object
    // would change the other's output.
    EXPECT_NE(&c.Gerador(), &a.Gerador());
}

TEST_F(ProcNFe, ModoTextoCortaONFe)
{
    // The note is cut from its opening tag to its closing tag: the declaration before it and
    // "resto" after it must both disappear.
    p.XmlNFe = kDeclaracao + QStringLiteral("<NFe xmlns=\"") + kNamespaceNFe + QStringLiteral("\"><infNFe/></NFe>resto");
    p.XmlProt = Protocolo(kChave, QStringLiteral("135260000000001"));
    EXPECT_TRUE(p.GerarXml());
    // The protocol goes in as given, without an added Id. Here versao stands before xmlns in the
    // envelope's tag, the reverse of what TProcDFe writes.
    EXPECT_EQ(Xml(), kDeclaracao + QStringLiteral("<nfeProc versao=\"4.00\" xmlns=\"") + kNamespaceNFe
                         + QStringLiteral("\"><NFe xmlns=\"") + kNamespaceNFe + QStringLiteral("\"><infNFe/></NFe>")
                         + p.XmlProt + QStringLiteral("</nfeProc>"));
}

TEST_F(ProcNFe, ModoTextoSoComNFeNaoEscreve)
{
    p.XmlNFe = NFeAssinada();
    // The call reports success although nothing is written, so a true result alone does not mean
    // that there is an envelope.
    EXPECT_TRUE(p.GerarXml());
    EXPECT_TRUE(Xml().isEmpty());
}

TEST_F(ProcNFe, ManualMontaOProtocoloComFuso)
{
    Manual();
    EXPECT_TRUE(p.GerarXml()) << Alertas().join(QLatin1Char('\n')).toStdString();
    // Filled from the note's file during the run, since Manual leaves it unset.
    EXPECT_EQ(p.chNFe, kChave);
    // With no Id given, one is built as "ID" plus the protocol number.
    EXPECT_TRUE(p.XmlProt.startsWith(QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID135260000000001\">"
                                                    "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>")
                                     + kChave + QStringLiteral("</chNFe><dhRecbto>2026-12-12T10:01:02-03:00</dhRecbto>")));
    EXPECT_TRUE(p.XmlProt.endsWith(QStringLiteral("<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                                                  "<cMsg>1</cMsg><xMsg>Mensagem</xMsg></infProt></protNFe>")));
    EXPECT_TRUE(ErroDeSintaxe(Xml()).isEmpty()) << ErroDeSintaxe(Xml()).toStdString();
}

// Fields taken from a read protocol: its own Id is kept and its moment, read
// with its offset, stays the same instant.
TEST_F(ProcNFe, ManualComIdEMomentoLidos)
{
    Manual();
    // The lower-case "d" sets this apart from the "ID" that GerarXml would build, so the check
    // below shows that the given value was kept.
    p.Id = QStringLiteral("Id135260000000001");
    // 13:01:02 UTC is 10:01:02 at -03:00, the offset of São Paulo.
    p.dhRecbto = QDateTime(QDate(2026, 12, 12), QTime(13, 1, 2), Qt::UTC);
    EXPECT_TRUE(p.GerarXml());
    EXPECT_TRUE(p.XmlProt.contains(QLatin1String("<infProt Id=\"Id135260000000001\">"))) << p.XmlProt.toStdString();
    EXPECT_TRUE(p.XmlProt.contains(QLatin1String("<dhRecbto>2026-12-12T10:01:02-03:00</dhRecbto>")));
}

TEST_F(ProcNFe, ManualIdJaComIDEEstadoDaAutoridadeVirtual)
{
    Manual();
    // The number already starts with "ID", and the prefix must not be doubled in the attribute.
    p.nProt = QStringLiteral("ID135");
    p.verAplic = QStringLiteral("SVRS202401");
    p.chNFe = QString();
    // The key comes from the file (cUF 35); with a virtual authority its state gives the offset.
    EXPECT_TRUE(p.GerarXml());
    EXPECT_TRUE(p.XmlProt.contains(QLatin1String("<infProt Id=\"ID135\">")));
    EXPECT_TRUE(p.XmlProt.contains(QLatin1String("<dhRecbto>2026-12-12T10:01:02-03:00</dhRecbto>")));

    TProcNFe q;
    q.Versao = QStringLiteral("4.00");
    // Changes the state digits of the key from 35 to 13, Amazonas, whose clock is at -04:00. That
    // differs from -03:00, so the result shows which state was used.
    q.PathNFe = Gravar(dir, QStringLiteral("am.xml"), NFeAssinada().replace(QStringLiteral("NFe35"), QStringLiteral("NFe13")));
    q.verAplic = QStringLiteral("SVRS202401");
    q.nProt = QStringLiteral("1");
    q.dhRecbto = QDateTime(QDate(2026, 12, 12), QTime(10, 1, 2), QTimeZone("America/Manaus"));
    EXPECT_TRUE(q.GerarXml());
    // The key's state decides here, unlike in TProcDFe, where a verAplic starting with "SV" leads
    // to -03:00 whatever the key says.
    EXPECT_TRUE(q.XmlProt.contains(QLatin1String("<dhRecbto>2026-12-12T10:01:02-04:00</dhRecbto>"))) << q.XmlProt.toStdString();
    // Otherwise the first two letters of verAplic name the state.
    TProcNFe r;
    r.Versao = QStringLiteral("4.00");
    r.PathNFe = q.PathNFe;
    r.verAplic = QStringLiteral("AC_1");
    r.nProt = QStringLiteral("1");
    // The same instant as in q: 10:01:02 at -04:00 is 14:01:02 UTC, which is 09:01:02 at Acre's
    // -05:00.
    r.dhRecbto = q.dhRecbto;
    EXPECT_TRUE(r.GerarXml());
    EXPECT_TRUE(r.XmlProt.contains(QLatin1String("<dhRecbto>2026-12-12T09:01:02-05:00</dhRecbto>"))) << r.XmlProt.toStdString();
}

TEST_F(ProcNFe, ManualVersaoAntigaSemFuso)
{
    Manual();
    // For version 2.00 the moment is written without an offset, and the envelope carries the same
    // version.
    p.Versao = QStringLiteral("2.00");
    EXPECT_TRUE(p.GerarXml());
    EXPECT_TRUE(p.XmlProt.contains(QLatin1String("<dhRecbto>2026-12-12T10:01:02</dhRecbto>")));
    EXPECT_TRUE(Xml().contains(QLatin1String("<nfeProc versao=\"2.00\"")));
}

TEST_F(ProcNFe, ManualEscapaOsValores)
{
    Manual();
    p.xMotivo = QStringLiteral("Rejeição: <emit> & \"dest\"");
    // Left unescaped, this would close xMsg early and put a foreign element into the protocol.
    p.xMsg = QStringLiteral("</xMsg><injetado/>");
    EXPECT_TRUE(p.GerarXml());
    // Only the markup characters turn into entities; the accented letters stay as they are.
    EXPECT_TRUE(p.XmlProt.contains(QStringLiteral("<xMotivo>Rejeição: &lt;emit&gt; &amp; &quot;dest&quot;</xMotivo>")));
    EXPECT_FALSE(p.XmlProt.contains(QLatin1String("<injetado/>")));
    EXPECT_TRUE(ErroDeSintaxe(Xml()).isEmpty()) << ErroDeSintaxe(Xml()).toStdString();
}

TEST_F(ProcNFe, ArquivoDeRecibo)
{
    ComArquivoNFe();
    // The protocol of this other note stands first in the receipt, so taking the first one without
    // comparing keys would give number 1 instead of 135260000000007.
    const QString outra = QStringLiteral("35261211222333000181550010000000021123456785");
    p.PathRetConsReciNFe = Gravar(dir, QStringLiteral("rec.xml"),
                                  QStringLiteral("<retConsReciNFe versao=\"4.00\" xmlns=\"") + kNamespaceNFe
                                      + QStringLiteral("\"><cStat>104</cStat>") + Protocolo(outra, QStringLiteral("1"))
                                      + Protocolo(kChave, QStringLiteral("135260000000007"))
                                      + QStringLiteral("</retConsReciNFe>"));
    EXPECT_TRUE(p.GerarXml()) << Alertas().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p.nProt, QStringLiteral("135260000000007"));
    // The matching protocol is copied as written, and only the missing Id is added.
    EXPECT_EQ(p.XmlProt, Protocolo(kChave, QStringLiteral("135260000000007"))
                             .replace(QStringLiteral("<infProt>"), QStringLiteral("<infProt Id=\"ID135260000000007\">")));
    EXPECT_TRUE(Xml().endsWith(p.XmlProt + QStringLiteral("</nfeProc>")));
}

TEST_F(ProcNFe, ReciboLidoPeloNomeDoElementoComoEscrito)
{
    // An element that only looks like the protocol when letter case is ignored is not
    // the protocol; a receipt that is no XML is refused with the reason.
    ComArquivoNFe();
    QString outroCaso = Protocolo(kChave, QStringLiteral("135260000000007"));
    // Changes the opening and the closing tag alike, so the receipt stays well formed and only the
    // letter case of the name can cause the refusal.
    outroCaso.replace(QStringLiteral("protNFe"), QStringLiteral("PROTNFE"));
    p.PathRetConsReciNFe = Gravar(dir, QStringLiteral("rec.xml"),
                                  QStringLiteral("<retConsReciNFe>") + outroCaso + QStringLiteral("</retConsReciNFe>"));
    p.GerarXml();
    EXPECT_TRUE(p.nProt.isEmpty()) << p.nProt.toStdString();
    EXPECT_TRUE(p.XmlProt.isEmpty()) << p.XmlProt.toStdString();

    TProcNFe q;
    q.PathNFe = Gravar(dir, QStringLiteral("n.xml"), NFeAssinada());
    // Both elements are left open. The parse error has to reach the caller as a single alert, not
    // as an exception.
    q.PathRetConsReciNFe = Gravar(dir, QStringLiteral("ruim.xml"), QStringLiteral("<retConsReciNFe><protNFe>"));
    EXPECT_FALSE(q.GerarXml());
    ASSERT_EQ(q.Gerador().ListaDeAlertas().size(), 1);
    EXPECT_TRUE(q.Gerador().ListaDeAlertas().at(0).contains(QStringLiteral("XML inválido")))
        << q.Gerador().ListaDeAlertas().at(0).toStdString();
}

// The protocol of a receipt goes into the note as written: one whose moment lacks the
// UTC offset its layout requires is refused naming the element; a 2.00 one may lack it.
TEST_F(ProcNFe, ReciboComMomentoSemFusoRecusado)
{
    ComArquivoNFe();
    // Only the offset is taken away; date and time stay, so nothing else can explain the refusal.
    const QString semFuso = Protocolo(kChave, QStringLiteral("135260000000007"))
                                .replace(QStringLiteral("10:01:00-03:00"), QStringLiteral("10:01:00"));
    p.PathRetConsReciNFe = Gravar(dir, QStringLiteral("rec.xml"),
                                  QStringLiteral("<retConsReciNFe versao=\"4.00\" xmlns=\"") + kNamespaceNFe
                                      + QStringLiteral("\"><cStat>104</cStat>") + semFuso + QStringLiteral("</retConsReciNFe>"));
    EXPECT_FALSE(p.GerarXml());
    ASSERT_EQ(Alertas().size(), 1);
    EXPECT_TRUE(Alertas().at(0).contains(QStringLiteral("<dhRecbto>"))) << Alertas().at(0).toStdString();
    EXPECT_TRUE(Alertas().at(0).contains(QStringLiteral("fuso horário"))) << Alertas().at(0).toStdString();
    // A refusal leaves neither a protocol nor a partial envelope behind.
    EXPECT_TRUE(p.XmlProt.isEmpty());
    EXPECT_TRUE(Xml().isEmpty());

    TProcNFe antigo;
    antigo.Versao = QStringLiteral("2.00");
    antigo.PathNFe = p.PathNFe;
    antigo.PathRetConsReciNFe = Gravar(dir, QStringLiteral("rec200.xml"),
                                       QStringLiteral("<retConsReciNFe versao=\"2.00\" xmlns=\"") + kNamespaceNFe
                                           + QStringLiteral("\"><cStat>104</cStat>")
                                           + QString(semFuso).replace(QStringLiteral("versao=\"4.00\""), QStringLiteral("versao=\"2.00\""))
                                           + QStringLiteral("</retConsReciNFe>"));
    EXPECT_TRUE(antigo.GerarXml()) << antigo.Gerador().ListaDeAlertas().join(QLatin1Char('\n')).toStdString();
    // The moment is passed on without an offset; none is made up for the old layout.
    EXPECT_TRUE(antigo.XmlProt.contains(QStringLiteral("<dhRecbto>2026-12-12T10:01:00</dhRecbto>")));
}

TEST_F(ProcNFe, ReciboComOutrasChavesAlertaPorGrupo)
{
    ComArquivoNFe();
    // Neither key is the note's own, so neither protocol may be used.
    p.PathRetConsReciNFe = Gravar(
        dir, QStringLiteral("rec.xml"),
        QStringLiteral("<retConsReciNFe>") + Protocolo(QStringLiteral("1"), QStringLiteral("11"))
            + Protocolo(QStringLiteral("2"), QStringLiteral("22")) + QStringLiteral("</retConsReciNFe>"));
    EXPECT_FALSE(p.GerarXml());
    // One alert for each protocol in the receipt that does not match, so two here.
    ASSERT_EQ(Alertas().size(), 2);
    EXPECT_EQ(Alertas().at(0), QStringLiteral("TAG: ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado."));
    EXPECT_TRUE(Xml().isEmpty());
}

TEST_F(ProcNFe, ReciboNaoAceitaProtocoloDeOutraNotaComNProtDado)
{
    ComArquivoNFe();
    // A number set by hand must not stand in for a matching key: the receipt's only protocol
    // belongs to another note.
    p.nProt = QStringLiteral("999");
    p.PathRetConsReciNFe = Gravar(dir, QStringLiteral("rec.xml"),
                                  QStringLiteral("<retConsReciNFe>") + Protocolo(QStringLiteral("1"), QStringLiteral("11"))
                                      + QStringLiteral("</retConsReciNFe>"));
    EXPECT_FALSE(p.GerarXml());
    EXPECT_TRUE(Xml().isEmpty());
}

TEST_F(ProcNFe, ArquivosAusentes)
{
    p.PathNFe = dir.filePath(QStringLiteral("nao.xml"));
    p.PathRetConsReciNFe = Gravar(dir, QStringLiteral("rec.xml"),
                                  QStringLiteral("<r>") + Protocolo(kChave, QStringLiteral("7")) + QStringLiteral("</r>"));
    // Set by hand because the missing file cannot supply the key. The receipt then matches, which
    // leaves the absent note as the only thing to report.
    p.chNFe = kChave;
    // The missing NF-e is not forgotten when the receipt matches.
    EXPECT_FALSE(p.GerarXml());
    ASSERT_EQ(Alertas().size(), 1);
    EXPECT_EQ(Alertas().at(0), QStringLiteral("TAG: ID:XR04/NFE(NFE) - Arquivo não encontrado."));

    TProcNFe q;
    q.PathNFe = Gravar(dir, QStringLiteral("n.xml"), NFeAssinada());
    q.PathRetConsReciNFe = dir.filePath(QStringLiteral("nao.xml"));
    EXPECT_FALSE(q.GerarXml());
    // The note was found and has a key, so the missing receipt is the only alert.
    EXPECT_EQ(q.Gerador().ListaDeAlertas(), QStringList{QStringLiteral("TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - Arquivo não encontrado.")});

    TProcNFe r;
    r.PathNFe = Gravar(dir, QStringLiteral("semid.xml"), QStringLiteral("<NFe xmlns=\"x\"><infNFe/></NFe>"));
    EXPECT_FALSE(r.GerarXml());
    // The run goes on after the missing key and reports the missing answer as well, in this order.
    // The parentheses are needed because the macro would otherwise split its arguments at the
    // comma between the braces.
    EXPECT_EQ(r.Gerador().ListaDeAlertas(),
              (QStringList{QStringLiteral("TAG: ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado."),
                           QStringLiteral("TAG: ID:XR06/RECIBO/SITUAÇÃO(RECIBO/SITUAÇÃO) - Arquivo não encontrado.")}));
}

TEST_F(ProcNFe, ArquivoDeSituacao)
{
    ComArquivoNFe();
    // The answer has a moment of its own, 11:00:00, beside the protocol's 10:01:00, so the
    // expected text shows which of the two is used.
    p.PathRetConsSitNFe = Gravar(
        dir, QStringLiteral("sit.xml"),
        QStringLiteral("<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>100</cStat>"
                       "<xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>35</cUF><dhRecbto>2026-12-12T11:00:00-03:00</dhRecbto>"
                       "<chNFe>")
            + kChave + QStringLiteral("</chNFe>") + Protocolo(kChave, QStringLiteral("135260000000009"))
            + QStringLiteral("</retConsSitNFe>"));
    EXPECT_TRUE(p.GerarXml()) << Alertas().join(QLatin1Char('\n')).toStdString();
    // The protocol's own values are kept, and only the Id is added to infProt.
    EXPECT_EQ(p.XmlProt,
              QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID135260000000009\"><tpAmb>2</tpAmb>"
                             "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>")
                  + kChave
                  + QStringLiteral("</chNFe><dhRecbto>2026-12-12T10:01:00-03:00</dhRecbto><nProt>135260000000009</nProt>"
                                   "<digVal>n4Zj1bO3cQ6U0zM8rM3Y0m1l3aI=</digVal><cStat>100</cStat>"
                                   "<xMotivo>Autorizado o uso da NF-e</xMotivo>"
                                   "</infProt></protNFe>"));
}

// The authority's protocol inside a situation answer is taken whole: its own
// infProt Id and its signature of the protocol are not rebuilt away.
TEST_F(ProcNFe, SituacaoMantemIdESignatureDoProtocolo)
{
    ComArquivoNFe();
    const QString assinatura =
        QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/>"
                       "<SignatureValue>c2ln</SignatureValue></Signature>");
    QString protocolo = Protocolo(kChave, QStringLiteral("135260000000009"));
    // The lower-case "d" shows that the given Id is kept, since a built one would start with "ID".
    protocolo.replace(QStringLiteral("<infProt>"), QStringLiteral("<infProt Id=\"Id135260000000009\">"));
    // The signature follows infProt as its sibling, so code that copied infProt alone would lose
    // it.
    protocolo.replace(QStringLiteral("</infProt>"), QStringLiteral("</infProt>") + assinatura);
    p.PathRetConsSitNFe = Gravar(dir, QStringLiteral("sit.xml"),
                                 QStringLiteral("<retConsSitNFe versao=\"4.00\"><cStat>100</cStat>") + protocolo
                                     + QStringLiteral("</retConsSitNFe>"));
    EXPECT_TRUE(p.GerarXml());
    // Compares the whole text, so a change to the Id, the signature or the order of elements would
    // show.
    EXPECT_EQ(p.XmlProt, protocolo);
}

TEST_F(ProcNFe, SituacaoCanceladaUsaInfCanc)
{
    ComArquivoNFe();
    // Status 101 makes infCanc the source although a protocol with the note's own key comes first.
    // Its number, 1, must give way to 135260000000099.
    p.PathRetConsSitNFe = Gravar(dir, QStringLiteral("sit.xml"),
                                 QStringLiteral("<retConsSitNFe><cStat>101</cStat>") + Protocolo(kChave, QStringLiteral("1"))
                                     + QStringLiteral("<retCancNFe><infCanc><dhRecbto>2026-12-13T08:00:00-03:00</dhRecbto>"
                                                      "<nProt>135260000000099</nProt></infCanc></retCancNFe></retConsSitNFe>"));
    EXPECT_TRUE(p.GerarXml());
    // The Id is built from the cancellation's number too, so it agrees with nProt.
    EXPECT_TRUE(p.XmlProt.contains(QLatin1String("<infProt Id=\"ID135260000000099\">")));
    EXPECT_TRUE(p.XmlProt.contains(QLatin1String("<dhRecbto>2026-12-13T08:00:00-03:00</dhRecbto><nProt>135260000000099</nProt>")));
}

TEST_F(ProcNFe, NfeProcValidaNoSchema)
{
    const QString pasta = PastaSchemasNFe();
    // A missing schema folder fails the test instead of skipping it, so the validation cannot drop
    // out unnoticed.
    if (pasta.isEmpty())
        GTEST_FAIL() << "schemas da NF-e ausentes";
    const QString xsd = QDir(pasta).filePath(QStringLiteral("procNFe_v4.00.xsd"));

    // Manual mode, as the component builds it from an answer's fields.
    Manual();
    // Stops here on failure, because validating an empty text would only add a misleading second
    // error.
    ASSERT_TRUE(p.GerarXml());
    EXPECT_EQ(ValidarSchema(Xml(), xsd), QString());

    // Text mode, with the protocol as the authority sends it.
    TProcNFe t;
    // t is not the fixture's object, so its version has to be set here to match the 4.00 schema.
    t.Versao = QStringLiteral("4.00");
    t.XmlNFe = NFeAssinada();
    t.XmlProt = Protocolo(kChave, QStringLiteral("135260000000001"));
    ASSERT_TRUE(t.GerarXml());
    EXPECT_EQ(ValidarSchema(t.Gerador().ArquivoFormatoXML(), xsd), QString());

    // The oracle does reject a broken envelope.
    QString quebrado = t.Gerador().ArquivoFormatoXML();
    // Starts from the envelope that has just been validated, so the removed cStat is the only
    // reason for the rejection.
    quebrado.replace(QStringLiteral("<cStat>100</cStat>"), QString());
    EXPECT_NE(ValidarSchema(quebrado, xsd), QString());
}
