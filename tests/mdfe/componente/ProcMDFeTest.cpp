// The processed manifest (mdfeProc) built from the manifest and the authority's answer,
// given as texts or as files: the manifest found as XML in the MDF-e namespace, its key
// from its own infMDFe, the protocol only when it is that key's; nothing otherwise, and
// the reason said (MotivoRecusa).
#include "AjudaComponenteMDFe.h"

#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "testutil/CargaLista.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");

QString Chave() { return ChaveDocumento(58, 501); }
QString Outra() { return ChaveDocumento(58, 502); }

// A manifest of the key; `abertura` the MDFe start tag, `antes` what comes before it.
QString Manifesto(const QString &chave, const QString &abertura = QStringLiteral("<MDFe xmlns=\"%1\">").arg(kNs),
                  const QString &antes = {})
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + antes + abertura
           + QStringLiteral("<infMDFe Id=\"MDFe%1\" versao=\"3.00\"><ide><nMDF>501</nMDF></ide></infMDFe></MDFe>")
                 .arg(chave);
}

QString ProtMDFe(const QString &chave, const QString &nProt)
{
    return QStringLiteral("<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>SVRS1</verAplic><chMDFe>%1"
                          "</chMDFe><dhRecbto>2024-05-02T10:16:05-03:00</dhRecbto><nProt>%2</nProt><digVal>ZGln"
                          "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo></infProt>"
                          "</protMDFe>")
        .arg(chave, nProt);
}

// The receipt answer holding `corpo` after its header (`cabecalho` before the status).
QString Recibo(const QString &corpo, const QString &cabecalho = {})
{
    return QStringLiteral("<retConsReciMDFe xmlns=\"%1\" versao=\"3.00\"><tpAmb>2</tpAmb><verAplic>SVRS1</verAplic>"
                          "<nRec>411000012345678</nRec>%2<cStat>104</cStat><xMotivo>Lote processado</xMotivo>"
                          "<cUF>41</cUF>%3</retConsReciMDFe>")
        .arg(kNs, cabecalho, corpo);
}

class ProcMDFe : public ::testing::Test
{
protected:
    TProcDFe Novo() const
    {
        return TProcDFe(QStringLiteral("3.00"), QStringLiteral("xmlns=\"%1\"").arg(kNs), QStringLiteral("mdfeProc"),
                        QStringLiteral("MDFe"));
    }
    QString Gravar(const char *nome, const QString &texto) { return CargaLista::Gravar(pasta.path(), nome, texto); }
    // The Id of the infMDFe of the envelope's MDFe, read back as XML.
    static QString IdDoManifesto(const QString &envelope)
    {
        TZIDeXmlDocument doc;
        doc.CarregarXml(envelope);
        TZIDeXmlNode *inf = LeituraXml::ElementoNoNamespace(doc.Raiz(), QStringLiteral("infMDFe"), kNs);
        return inf ? LeituraXml::Atributo(inf, "Id") : QStringLiteral("<sem infMDFe>");
    }

    QTemporaryDir pasta;
};

} // namespace

TEST_F(ProcMDFe, ManifestoDeOutroNamespaceNaoGanhaProtocolo)
{
    const QString alheio = Manifesto(Chave(), QStringLiteral("<MDFe xmlns=\"urn:outro\">"));
    // From the files: no MDF-e, so no key of one.
    TProcDFe p = Novo();
    p.PathDFe = Gravar("mdfe.xml", alheio);
    p.PathRetConsReciDFe = Gravar("recibo.xml", Recibo(ProtMDFe(Chave(), QStringLiteral("941240000000001"))));
    EXPECT_EQ(MensagemDe([&] { p.GerarXml(); }), QStringLiteral("Numero da chave da DFe:Nenhum valor informado"));
    EXPECT_TRUE(p.XmlProt.isEmpty());

    // From the texts: nothing, and why.
    TProcDFe t = Novo();
    t.XmlDFe = alheio;
    t.XmlProt = ProtMDFe(Chave(), QStringLiteral("941240000000001"));
    EXPECT_EQ(t.GerarXml(), QString());
    EXPECT_EQ(t.MotivoRecusa(), QStringLiteral("Documento sem o elemento MDFe do namespace \"%1\".").arg(kNs));
}

// A manifest of another key written before the real one, in a comment or as an element
// carrying an Id: the protocol goes with the manifest the readers take, of its own key.
TEST_F(ProcMDFe, OutroManifestoOuIdNoDocumentoNaoEngana)
{
    const QString comentado = QStringLiteral("<!--<MDFe xmlns=\"%1\"><infMDFe Id=\"MDFe%2\" versao=\"3.00\"/></MDFe>-->")
                                  .arg(kNs, Outra());
    const QString recibo = Recibo(ProtMDFe(Outra(), QStringLiteral("941240000000002"))
                                  + ProtMDFe(Chave(), QStringLiteral("941240000000001")));

    TProcDFe p = Novo();
    p.PathDFe = Gravar("mdfe.xml", Manifesto(Chave(), QStringLiteral("<MDFe xmlns=\"%1\">").arg(kNs), comentado));
    p.PathRetConsReciDFe = Gravar("recibo.xml", recibo);
    const QString envelope = p.GerarXml();
    EXPECT_EQ(p.chDFe, Chave());
    EXPECT_EQ(p.nProt, QStringLiteral("941240000000001"));
    EXPECT_EQ(IdDoManifesto(envelope), QStringLiteral("MDFe") + Chave()) << envelope.toStdString();
    EXPECT_FALSE(envelope.contains(Outra())) << envelope.toStdString();

    // The texts given: the comment is no manifest either.
    TProcDFe t = Novo();
    t.XmlDFe = Manifesto(Chave(), QStringLiteral("<MDFe xmlns=\"%1\">").arg(kNs), comentado);
    t.XmlProt = ProtMDFe(Chave(), QStringLiteral("941240000000001"));
    const QString doTexto = t.GerarXml();
    EXPECT_EQ(IdDoManifesto(doTexto), QStringLiteral("MDFe") + Chave()) << doTexto.toStdString();
    EXPECT_FALSE(doTexto.contains(Outra())) << doTexto.toStdString();

    // An element before infMDFe carrying another manifest's Id: the key is infMDFe's.
    QString comExtra = Manifesto(Chave());
    comExtra.replace(QStringLiteral("<infMDFe"), QStringLiteral("<extra Id=\"MDFe%1\"/><infMDFe").arg(Outra()));
    TProcDFe e = Novo();
    e.PathDFe = Gravar("extra.xml", comExtra);
    e.PathRetConsReciDFe = Gravar("recibo-outra.xml", Recibo(ProtMDFe(Outra(), QStringLiteral("941240000000002"))));
    EXPECT_EQ(e.GerarXml(), QString());
    EXPECT_EQ(e.chDFe, Chave());
    EXPECT_FALSE(e.XmlProt.contains(QStringLiteral("941240000000002")));
}

// A status written in a comment of the receipt answer is no status of it: the
// authorisation is taken, not a cancellation's group.
TEST_F(ProcMDFe, CStatNumComentarioDoReciboNaoEngana)
{
    TProcDFe p = Novo();
    p.PathDFe = Gravar("mdfe.xml", Manifesto(Chave()));
    p.PathRetConsReciDFe = Gravar(
        "recibo.xml",
        Recibo(ProtMDFe(Chave(), QStringLiteral("941240000000001"))
                   + QStringLiteral("<infCanc><chMDFe>%1</chMDFe><nProt>941240000000009</nProt></infCanc>").arg(Chave()),
               QStringLiteral("<!--<cStat>101</cStat>-->")));
    const QString envelope = p.GerarXml();
    EXPECT_EQ(p.nProt, QStringLiteral("941240000000001"));
    EXPECT_TRUE(envelope.contains(QStringLiteral("<nProt>941240000000001</nProt>"))) << envelope.toStdString();
}
