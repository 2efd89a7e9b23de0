// The four kinds of document signed through the documents list: the QR code and the
// signature in the document written once, valid against the official schema (the
// modal also against its own), accepted by xmlsec1, saved under "<key>-cte.xml";
// then wrapped with a protocol: valid against the processed schema, the signature
// still verifying, and read back whole.
#include "AjudaComponenteCTe.h"

#include "dfe/xml/ZIDeGerador.h"
#include "testutil/PkiTeste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace cte;

namespace {

struct Tipo {
    const char *nome;
    TModeloCTe modelo;
    const char *fixture;
    const char *raiz, *schema, *envelope, *schemaProc;
};

class DocumentoAssinado : public ::testing::TestWithParam<Tipo>
{
protected:
    QTemporaryDir pasta;
    std::unique_ptr<TZIDeCTe> c;

    void SetUp() override
    {
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        c = NovoComponenteCTe(GetParam().modelo, pasta.path());
    }
};

TEST_P(DocumentoAssinado, AssinadoValidoVerificadoGravadoEEnvelopado)
{
    const Tipo &t = GetParam();
    c->Configuracoes().Arquivos().setSalvar(true);
    Conhecimento *k = AdicionarDoDado(*c, t.fixture);
    c->Conhecimentos().Assinar();
    ASSERT_NO_THROW(c->Conhecimentos().Validar()) << k->XMLOriginal().toStdString();

    const QString chave = k->NumID();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(k->XMLOriginal(), k->XMLAssinado());
    const QByteArray xml = k->XMLOriginal().toUtf8();
    EXPECT_TRUE(xml.contains("<" + QByteArray(t.raiz) + " ")) << xml.constData();
    // The QR code (key and environment) lies between infCte and the signature.
    const QByteArray qr = "<qrCodCTe><![CDATA[http://www.fazenda.pr.gov.br/cte/qrcode?chCTe=" + chave.toLatin1()
                          + "&tpAmb=2]]></qrCodCTe>";
    EXPECT_TRUE(xml.contains(qr)) << xml.constData();
    EXPECT_LT(xml.indexOf("</infCte>"), xml.indexOf("<infCTeSupl>"));
    EXPECT_LT(xml.indexOf("</infCTeSupl>"), xml.indexOf("<Signature"));
    // The signature's values went back to the model.
    const TSignature &s = k->CTe().signature;
    EXPECT_EQ(s.URI, QStringLiteral("#CTe") + chave);
    EXPECT_FALSE(s.DigestValue.isEmpty());
    EXPECT_TRUE(xml.contains("<DigestValue>" + s.DigestValue.toLatin1() + "</DigestValue>"));
    EXPECT_TRUE(xml.contains("<SignatureValue>" + s.SignatureValue.toLatin1() + "</SignatureValue>"));
    EXPECT_TRUE(xml.contains("<X509Certificate>" + s.X509Certificate.toLatin1() + "</X509Certificate>"));

    EXPECT_EQ(ValidarSchemaCTe(xml, QLatin1String(t.schema)).toStdString(), "");
    QString saida;
    EXPECT_EQ(VerificarComXmlsec(xml, saida), 0) << saida.toStdString();

    // Saved while signing, under the key's name in the CT-e folder.
    const QString arquivo = QDir(pasta.path()).filePath(chave + QStringLiteral("-cte.xml"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    const QByteArray gravado = f.readAll();
    EXPECT_EQ(VerificarComXmlsec(gravado, saida), 0) << saida.toStdString();
    EXPECT_EQ(ValidarSchemaCTe(gravado, QLatin1String(t.schema)).toStdString(), "");

    // Processed with the authority's protocol.
    TProcCTe proc;
    proc.Versao = QStringLiteral("4.00");
    proc.XMLDocumento = k->XMLAssinado();
    proc.XMLProtocolo = ProtocoloAutorizacao(chave, s.DigestValue);
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador().ListaDeAlertas().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(proc.chCTe, chave);
    const QByteArray envelope = proc.Gerador().ArquivoFormatoXML().toUtf8();
    EXPECT_TRUE(envelope.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + QByteArray(t.envelope)
                                    + " versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">"))
        << envelope.constData();
    EXPECT_EQ(envelope.count("<?xml"), 1);
    EXPECT_EQ(ValidarSchemaCTe(envelope, QLatin1String(t.schemaProc)).toStdString(), "") << envelope.constData();
    EXPECT_EQ(VerificarComXmlsec(envelope, saida), 0) << saida.toStdString();
    // For checks by hand: TROVEX_AMOSTRAS_CTE names a folder that gets both files.
    if (qEnvironmentVariableIsSet("TROVEX_AMOSTRAS_CTE")) {
        const QDir amostras(qEnvironmentVariable("TROVEX_AMOSTRAS_CTE"));
        QFile::copy(arquivo, amostras.filePath(QFileInfo(arquivo).fileName()));
        QFile e(amostras.filePath(chave + QStringLiteral("-") + QLatin1String(t.envelope) + QStringLiteral(".xml")));
        if (e.open(QIODevice::WriteOnly))
            e.write(envelope);
    }

    // Loaded back: the same document with its protocol.
    auto outro = NovoComponenteCTe(t.modelo, pasta.path());
    ASSERT_TRUE(outro->Conhecimentos().LoadFromString(QString::fromUtf8(envelope)));
    ASSERT_EQ(outro->Conhecimentos().Count(), 1);
    Conhecimento *lido = outro->Conhecimentos().Items(0);
    EXPECT_EQ(lido->NumID(), chave);
    EXPECT_EQ(lido->cStat(), 100);
    EXPECT_TRUE(lido->Confirmado());
    EXPECT_EQ(lido->CTe().procCTe.nProt, QStringLiteral("141240000012345"));
    EXPECT_EQ(lido->CTe().signature.DigestValue, s.DigestValue);
    EXPECT_EQ(lido->CTe().infCTeSupl.qrCodCTe, k->CTe().infCTeSupl.qrCodCTe);
    EXPECT_EQ(lido->CTe().ide.nCT, k->CTe().ide.nCT);
    EXPECT_EQ(lido->CTe().vPrest.vTPrest, k->CTe().vPrest.vTPrest);
    // Written again from what was read, the envelope still verifies.
    const QByteArray reescrito = lido->GerarXML().toUtf8();
    EXPECT_EQ(ValidarSchemaCTe(reescrito, QLatin1String(t.schemaProc)).toStdString(), "") << reescrito.constData();
    EXPECT_EQ(VerificarComXmlsec(reescrito, saida), 0) << saida.toStdString();
}


// Validar straight after GerarXML checks the writer's fresh document: the document
// element is found (the schema, not the search, decides), and a signed document
// written again from the model validates as the signed text did.
TEST_P(DocumentoAssinado, ValidaODocumentoRecemGerado)
{
    const Tipo &t = GetParam();
    Conhecimento *k = AdicionarDoDado(*c, t.fixture);
    k->CTe().ide.nCT = 321;
    k->GerarXML();
    const QString m = Mensagem([&] { k->Validar(); });
    EXPECT_FALSE(k->ErroValidacaoCompleto().contains(QStringLiteral("não encontrada")))
        << k->ErroValidacaoCompleto().toStdString();
    if (m != QStringLiteral("<nada>")) {
        // Unsigned: only the missing signature may be what the schema refuses.
        EXPECT_TRUE(k->ErroValidacao().startsWith(QStringLiteral("Falha na validação dos dados do Conhecimento: 321")))
            << m.toStdString();
        EXPECT_TRUE(k->ErroValidacaoCompleto().contains(QStringLiteral("Signature")))
            << k->ErroValidacaoCompleto().toStdString();
    }

    k->Assinar();
    const QString assinado = k->XMLAssinado();
    EXPECT_EQ(k->GerarXML(), assinado);
    EXPECT_NO_THROW(k->Validar()) << k->ErroValidacaoCompleto().toStdString();
    EXPECT_TRUE(k->ErroValidacao().isEmpty());

    // A fault brought in after signing is found in the document written again.
    k->CTe().ide.CFOP = 12;
    k->GerarXML();
    Mensagem([&] { k->Validar(); });
    EXPECT_TRUE(k->ErroValidacaoCompleto().contains(QStringLiteral("CFOP"))) << k->ErroValidacaoCompleto().toStdString();
}
INSTANTIATE_TEST_SUITE_P(
    Modelos, DocumentoAssinado,
    ::testing::Values(
        Tipo{"Rodoviario", TModeloCTe::moCTe, "cte-normal.xml", "CTe", "cte_v4.00.xsd", "cteProc", "procCTe_v4.00.xsd"},
        Tipo{"CTeOS", TModeloCTe::moCTeOS, "cteos.xml", "CTeOS", "cteOS_v4.00.xsd", "cteOSProc",
             "procCTeOS_v4.00.xsd"},
        Tipo{"GTVe", TModeloCTe::moGTVe, "gtve.xml", "GTVe", "GTVe_v4.00.xsd", "GTVeProc", "procGTVe_v4.00.xsd"},
        Tipo{"Simplificado", TModeloCTe::moCTeSimp, "ctesimp.xml", "CTeSimp", "cteSimp_v4.00.xsd", "cteSimpProc",
             "procCTeSimp_v4.00.xsd"}),
    [](const ::testing::TestParamInfo<Tipo> &i) { return std::string(i.param.nome); });

} // namespace
