// Notes of other issuers read and written again: moments keep their instant
// (daylight-saving and UTC times included) and the authority's protocol keeps
// its Id and signature.
#include "nfe/xml/NFeXmlReader.h"
#include "nfe/xml/NFeXmlWriter.h"
#include "platform/core/FusoHorario.h"

#include "../../testutil/Ambiente.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

QString Dados(const char *nome)
{
    QFile f(Ambiente::pastaFonte() + QStringLiteral("/tests/nfe/reader/dados/") + QLatin1String(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return QString::fromUtf8(f.readAll());
}

// The supplier's note with its moments replaced.
QString NotaComMomentos(const QString &dhEmi, const QString &dhSaiEnt, const QString &dhRecbto)
{
    QString xml = Dados("nfeProc-400-fornecedor.xml");
    xml.replace(QStringLiteral("<dhEmi>2025-03-10T09:15:00-03:00</dhEmi>"), QStringLiteral("<dhEmi>%1</dhEmi>").arg(dhEmi));
    xml.replace(QRegularExpression(QStringLiteral("<dhSaiEnt>[^<]*</dhSaiEnt>")),
                QStringLiteral("<dhSaiEnt>%1</dhSaiEnt>").arg(dhSaiEnt));
    xml.replace(QStringLiteral("<dhRecbto>2025-03-10T09:16:42-03:00</dhRecbto>"),
                QStringLiteral("<dhRecbto>%1</dhRecbto>").arg(dhRecbto));
    return xml;
}

void Ler(const QString &xml, TNFe &nfe)
{
    TNFeXmlReader r(&nfe);
    r.setArquivo(xml);
    ASSERT_TRUE(r.LerXml());
}

QByteArray Escrever(TNFe &nfe)
{
    TNFeXmlWriter w(&nfe);
    w.GerarXml();
    return w.Documento()->ObterXml();
}

QString Tag(const QByteArray &xml, const char *tag)
{
    const auto m = QRegularExpression(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(tag))).match(QString::fromUtf8(xml));
    return m.hasMatch() ? m.captured(1) : QString();
}

class DocumentosReais : public ::testing::Test
{
protected:
    void SetUp() override { anterior = ConfiguracaoFusoHorario(); }
    void TearDown() override { DefinirConfiguracaoFusoHorario(anterior); }
    void Modo(TModoDeteccao m, const QString &texto = QStringLiteral("-03:00"))
    {
        TTimeZoneConf c;
        c.setModoDeteccao(m);
        c.setTimeZoneStr(texto);
        DefinirConfiguracaoFusoHorario(c);
    }
    TTimeZoneConf anterior;
};

} // namespace

// São Paulo kept daylight-saving time in November 2018 (-02:00): the note comes
// back with the same clock and offset, not an hour off.
TEST_F(DocumentosReais, HorarioDeVeraoVoltaComOMesmoOffset)
{
    Modo(TModoDeteccao::tzPCN);
    TNFe nfe;
    Ler(NotaComMomentos(QStringLiteral("2018-11-10T09:15:00-02:00"), QStringLiteral("2018-11-10T14:00:00-02:00"),
                        QStringLiteral("2018-11-10T09:16:42-02:00")),
        nfe);
    EXPECT_EQ(nfe.ide.dhEmi.offsetFromUtc(), -2 * 3600);
    EXPECT_EQ(nfe.ide.dhEmi, QDateTime(QDate(2018, 11, 10), QTime(11, 15), Qt::UTC));
    EXPECT_EQ(nfe.protNFe.dhRecbto, QDateTime(QDate(2018, 11, 10), QTime(11, 16, 42), Qt::UTC));

    const QByteArray xml = Escrever(nfe);
    EXPECT_EQ(Tag(xml, "dhEmi"), QStringLiteral("2018-11-10T09:15:00-02:00"));
    EXPECT_EQ(Tag(xml, "dhSaiEnt"), QStringLiteral("2018-11-10T14:00:00-02:00"));
    EXPECT_EQ(Tag(xml, "dhRecbto"), QStringLiteral("2018-11-10T09:16:42-02:00"));
}

// A moment written in UTC is the same instant on the state's clock, never
// relabelled with the state's offset; the setting's three modes are honoured.
TEST_F(DocumentosReais, MomentoEmUTCEConvertidoPeloModoDoFuso)
{
    TNFe nfe;
    Ler(NotaComMomentos(QStringLiteral("2025-03-10T12:15:00Z"), QStringLiteral("2025-03-10T17:00:00+00:00"),
                        QStringLiteral("2025-03-10T12:16:42Z")),
        nfe);
    EXPECT_EQ(nfe.ide.dhEmi, QDateTime(QDate(2025, 3, 10), QTime(12, 15), Qt::UTC));

    Modo(TModoDeteccao::tzPCN);
    QByteArray xml = Escrever(nfe);
    EXPECT_EQ(Tag(xml, "dhEmi"), QStringLiteral("2025-03-10T09:15:00-03:00"));
    EXPECT_EQ(Tag(xml, "dhSaiEnt"), QStringLiteral("2025-03-10T14:00:00-03:00"));
    EXPECT_EQ(Tag(xml, "dhRecbto"), QStringLiteral("2025-03-10T09:16:42-03:00"));

    Modo(TModoDeteccao::tzManual, QStringLiteral("-02:00"));
    xml = Escrever(nfe);
    EXPECT_EQ(Tag(xml, "dhEmi"), QStringLiteral("2025-03-10T10:15:00-02:00"));

    Modo(TModoDeteccao::tzSistema);
    xml = Escrever(nfe);
    const QDateTime local = nfe.ide.dhEmi.toLocalTime();
    EXPECT_EQ(Tag(xml, "dhEmi"), DateTimeTodh(local) + TextoOffsetUTC(local.offsetFromUtc()));
}

// The writer's own setting (copied from the configuration) wins over the
// process-wide one.
TEST_F(DocumentosReais, OpcaoDoEscritorDecideOFuso)
{
    Modo(TModoDeteccao::tzPCN);
    TNFe nfe;
    Ler(NotaComMomentos(QStringLiteral("2025-03-10T12:15:00Z"), QStringLiteral("2025-03-10T17:00:00Z"),
                        QStringLiteral("2025-03-10T12:16:42Z")),
        nfe);
    TNFeXmlWriter w(&nfe);
    w.Opcoes()->FusoHorario.setModoDeteccao(TModoDeteccao::tzManual);
    w.Opcoes()->FusoHorario.setTimeZoneStr(QStringLiteral("-01:00"));
    w.GerarXml();
    const QByteArray xml = w.Documento()->ObterXml();
    EXPECT_EQ(Tag(xml, "dhEmi"), QStringLiteral("2025-03-10T11:15:00-01:00"));
    EXPECT_EQ(Tag(xml, "dhRecbto"), QStringLiteral("2025-03-10T11:16:42-01:00"));
}

// A note of Amazonas (-04:00) read from an issuer that wrote Brasília time
// (-03:00): the instant is kept, the clock moves to the state's.
TEST_F(DocumentosReais, OffsetDeOutroFusoVaiParaOFusoDoEstado)
{
    Modo(TModoDeteccao::tzPCN);
    TNFe nfe;
    Ler(NotaComMomentos(QStringLiteral("2025-03-10T09:15:00-03:00"), QStringLiteral("2025-03-10T14:00:00-03:00"),
                        QStringLiteral("2025-03-10T09:16:42-03:00")),
        nfe);
    nfe.ide.cUF = 13;
    const QByteArray xml = Escrever(nfe);
    EXPECT_EQ(Tag(xml, "dhEmi"), QStringLiteral("2025-03-10T08:15:00-04:00"));
}

// The authority's protocol of a stored nfeProc comes back whole: its own infProt
// Id and its signature of the protocol.
TEST_F(DocumentosReais, ProtocoloMantemIdEAssinaturaDaAutoridade)
{
    QString xml = Dados("nfeProc-400-fornecedor.xml");
    xml.replace(QStringLiteral("<infProt Id=\"ID135250000987654\">"), QStringLiteral("<infProt Id=\"Id135250000987654-SP\">"));
    xml.replace(QStringLiteral("</infProt>"),
                QStringLiteral("</infProt><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                               "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
                               "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
                               "<Reference URI=\"#Id135250000987654-SP\"><Transforms>"
                               "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
                               "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
                               "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
                               "<DigestValue>ZGlnZXN0IGRvIHByb3RvY29sbw==</DigestValue></Reference></SignedInfo>"
                               "<SignatureValue>YXNzaW5hdHVyYSBkYSBhdXRvcmlkYWRl</SignatureValue>"
                               "<KeyInfo><X509Data><X509Certificate>Y2VydGlmaWNhZG8=</X509Certificate></X509Data>"
                               "</KeyInfo></Signature>"));
    TNFe nfe;
    Ler(xml, nfe);
    EXPECT_EQ(nfe.protNFe.Id, QStringLiteral("Id135250000987654-SP"));
    EXPECT_EQ(nfe.protNFe.Signature.SignatureValue, QStringLiteral("YXNzaW5hdHVyYSBkYSBhdXRvcmlkYWRl"));
    // The note's own signature is not taken for the protocol's.
    EXPECT_EQ(nfe.Signature.SignatureValue, QStringLiteral("c2lnbmF0dXJlIHZhbHVlIG9mIHRoZSBmaXh0dXJl"));

    const QString escrito = QString::fromUtf8(Escrever(nfe));
    EXPECT_TRUE(escrito.contains(QStringLiteral("<infProt Id=\"Id135250000987654-SP\">")));
    const qsizetype prot = escrito.indexOf(QStringLiteral("<protNFe"));
    ASSERT_GE(prot, 0);
    EXPECT_TRUE(escrito.mid(prot).contains(QStringLiteral("<SignatureValue>YXNzaW5hdHVyYSBkYSBhdXRvcmlkYWRl</SignatureValue>")));
    EXPECT_TRUE(escrito.mid(prot).contains(QStringLiteral("<DigestValue>ZGlnZXN0IGRvIHByb3RvY29sbw==</DigestValue>")));

    // Read again, the protocol is the same.
    TNFe volta;
    Ler(escrito, volta);
    EXPECT_EQ(volta.protNFe.Id, nfe.protNFe.Id);
    EXPECT_EQ(volta.protNFe.Signature.DigestValue, QStringLiteral("ZGlnZXN0IGRvIHByb3RvY29sbw=="));
}
