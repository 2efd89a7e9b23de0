// The reading floor's look-ups by namespace, the read-back of a signature from a
// signed text and the one refusal of a document.
#include "dfe/ZIDeDFeException.h"
#include "dfe/xml/ZIDeLeituraXml.h"

#include <gtest/gtest.h>

namespace {

const char *const kNs = "http://www.portalfiscal.inf.br/cte";

// A signature with the values "#ref", "dig", "sig", "cert", its elements written
// with `p` ("ds:" or "") and declared by `decl`.
QByteArray Assinatura(const QByteArray &p, const QByteArray &decl)
{
    return "<" + p + "Signature " + decl + "><" + p + "SignedInfo><" + p + "Reference URI=\"#ref\"><" + p
           + "DigestValue>dig</" + p + "DigestValue></" + p + "Reference></" + p + "SignedInfo><" + p
           + "SignatureValue>sig</" + p + "SignatureValue><" + p + "KeyInfo><" + p + "X509Data><" + p
           + "X509Certificate>cert</" + p + "X509Certificate></" + p + "X509Data></" + p + "KeyInfo></" + p
           + "Signature>";
}

const QByteArray kDs = "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"";
const QByteArray kPadrao = "xmlns=\"http://www.w3.org/2000/09/xmldsig#\"";

struct CasoAssinatura {
    const char *nome;
    QByteArray texto;
    bool lida; // the four values are read back; else all are empty
};

TEST(LeituraPorNamespace, AssinaturaDoTextoPeloNamespace)
{
    const QByteArray doc = QByteArray("<CTe xmlns=\"") + kNs + "\"><infCte Id=\"CTe1\"/>";
    const CasoAssinatura casos[] = {
        {"prefixo ds", doc + Assinatura("ds:", kDs) + "</CTe>", true},
        {"namespace padrao", doc + Assinatura("", kPadrao) + "</CTe>", true},
        {"outro prefixo", doc + Assinatura("sig:", "xmlns:sig=\"http://www.w3.org/2000/09/xmldsig#\"") + "</CTe>", true},
        {"dentro do envelope", QByteArray("<cteProc xmlns=\"") + kNs + "\">" + doc + Assinatura("ds:", kDs)
                                   + "</CTe><protCTe/></cteProc>",
         true},
        {"outro namespace antes", doc + Assinatura("x:", "xmlns:x=\"urn:outro\"") + Assinatura("ds:", kDs) + "</CTe>",
         true},
        // Same local names, not the signature's namespace: nothing is taken.
        {"sem o namespace da assinatura", doc + Assinatura("", "xmlns=\"urn:outro\"") + "</CTe>", false},
        // The document element of another namespace is not the one asked for.
        {"documento de outro namespace", "<CTe xmlns=\"urn:outro\">" + Assinatura("ds:", kDs) + "</CTe>", false},
    };
    for (const CasoAssinatura &c : casos) {
        SCOPED_TRACE(c.nome);
        const TSignature s = LeituraXml::AssinaturaDoTexto(c.texto, QStringLiteral("CTe"), QString::fromUtf8(kNs));
        EXPECT_EQ(s.URI, c.lida ? QStringLiteral("#ref") : QString());
        EXPECT_EQ(s.DigestValue, c.lida ? QStringLiteral("dig") : QString());
        EXPECT_EQ(s.SignatureValue, c.lida ? QStringLiteral("sig") : QString());
        EXPECT_EQ(s.X509Certificate, c.lida ? QStringLiteral("cert") : QString());
    }
}

TEST(LeituraPorNamespace, ElementoCriadoEmMemoriaHerdaONamespacePadrao)
{
    // A writer declares the namespace on the document element and builds the
    // children without one of their own: they are in it, as the parser would put them.
    TZIDeXmlDocument d(QStringLiteral("CTe"), QString::fromUtf8(kNs));
    TZIDeXmlNode *inf = d.Raiz()->AdicionarFilho(QStringLiteral("infCte"));
    inf->AdicionarFilho(QStringLiteral("infModal"));
    EXPECT_EQ(LeituraXml::NamespaceDoElemento(inf), QString::fromUtf8(kNs));
    EXPECT_EQ(LeituraXml::ElementoNoNamespace(d.Raiz(), QStringLiteral("infModal"), QString::fromUtf8(kNs)),
              inf->Filhos().GetItem(0));
    EXPECT_EQ(LeituraXml::ElementoNoNamespace(d.Raiz(), QStringLiteral("infModal"), QStringLiteral("urn:outro")),
              nullptr);
}

TEST(LeituraPorNamespace, DescendentesEmOrdemDoDocumento)
{
    TZIDeXmlDocument d;
    d.CarregarXml(QStringLiteral("<r><a><p n=\"1\"/></a><p n=\"2\"><p n=\"3\"/></p><b> x </b></r>"));
    const std::vector<TZIDeXmlNode *> ps = LeituraXml::Descendentes(d.Raiz(), "p");
    ASSERT_EQ(ps.size(), 3u);
    for (size_t i = 0; i < ps.size(); ++i)
        EXPECT_EQ(LeituraXml::Atributo(ps[i], "n"), QString::number(int(i) + 1));
    EXPECT_EQ(LeituraXml::Descendente(d.Raiz(), {"b", "p"}), ps[0]);
    EXPECT_EQ(LeituraXml::TextoComoEscrito(d.Raiz(), "b"), QStringLiteral(" x "));
    EXPECT_EQ(LeituraXml::TextoComoEscrito(d.Raiz(), "c"), QString());
}

TEST(LeituraPorNamespace, DocumentoRecusadoLevantaAExcecaoDoArcabouco)
{
    try {
        LeituraXml::Recusar(QStringLiteral("Arquivo xml incorreto."));
        FAIL() << "sem exceção";
    } catch (const EZIDeDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Arquivo xml incorreto."));
    }
}

} // namespace
