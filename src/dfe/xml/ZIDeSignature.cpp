/*
 * Writes an XML digital signature as text from four strings that arrive already computed; no
 * hashing or signing is done here. GerarXml replays one fixed sequence of open, field and close
 * calls on the generator the object owns, so the order of the calls is the order of the elements.
 * The text and the alerts stay in that generator after the call, and the caller fetches the text
 * from there.
 */
#include "dfe/xml/ZIDeSignature.h"

#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeXmlWriter.h"

namespace {

// A certificate in Base64 takes 1.5 to 3 thousand characters.
constexpr int kMaxCertificado = 10000;

// The slash at the end belongs to the group name: the element is complete in one call, which is
// why GerarXml makes no "/..." call for these.
QString ComAlgoritmo(const QString &elemento, const QString &algoritmo)
{
    return elemento + QStringLiteral(" Algorithm=\"") + algoritmo + QStringLiteral("\"/");
}

} // namespace

TSignature::TSignature(const QString &uri, const QString &digestValue, const QString &signatureValue,
                       const QString &x509Certificate)
    : URI(uri), DigestValue(digestValue), SignatureValue(signatureValue), X509Certificate(x509Certificate),
      m_gerador(std::make_unique<TGerador>())
{
}

// Defined here because the header only forward-declares TGerador, and unique_ptr needs the
// complete type to delete it.
TSignature::~TSignature() = default;

// The declared copy operations suppress the implicit moves, so std::move copies as well and
// m_gerador never becomes null. GerarXml and Gerador() rely on that when they dereference it
// unchecked.
TSignature::TSignature(const TSignature &outro)
    : URI(outro.URI), DigestValue(outro.DigestValue), SignatureValue(outro.SignatureValue),
      X509Certificate(outro.X509Certificate), m_gerador(std::make_unique<TGerador>())
{
}

// Text already generated by this object stays in its generator and still shows the old values
// until GerarXml runs again.
TSignature &TSignature::operator=(const TSignature &outro)
{
    URI = outro.URI;
    DigestValue = outro.DigestValue;
    SignatureValue = outro.SignatureValue;
    X509Certificate = outro.X509Certificate;
    return *this;
}

bool TSignature::GerarXml()
{
    TGerador &g = *m_gerador;
    g.setArquivoFormatoXML(QString());
    g.ListaDeAlertas().clear(); // a previous run's alerts do not fail this one
    g.Opcoes().TagVaziaNoFormatoResumido = false;
    g.setGruposSemIdentacao(QStringLiteral("|Reference URI|SignatureMethod|Transform Algorithm|/Transforms|/Reference|"));

    g.GerarGrupo(QStringLiteral("Signature xmlns=\"") + NAME_SPACE_XMLDSIG + QLatin1Char('"'), QStringLiteral("XS01"));
    g.GerarGrupo(QStringLiteral("SignedInfo"), QStringLiteral("XS02"));
    g.GerarGrupo(ComAlgoritmo(QStringLiteral("CanonicalizationMethod"), ALG_C14N), QStringLiteral("XS03"));
    g.GerarGrupo(ComAlgoritmo(QStringLiteral("SignatureMethod"), ALG_RSA_SHA1), QStringLiteral("XS05"));
    // The URI is joined into the tag by hand, so it is escaped first; a raw & would break the
    // markup.
    g.GerarGrupo(QStringLiteral("Reference URI=\"") + EscaparTextoXml(URI) + QLatin1Char('"'), QStringLiteral("XS07"));
    g.GerarGrupo(QStringLiteral("Transforms"), QStringLiteral("XS10"));
    // A verifier applies the transforms in the order listed: the signature element is taken out
    // first, then what remains is canonicalized.
    g.GerarGrupo(ComAlgoritmo(QStringLiteral("Transform"), ALG_ENVELOPED), QStringLiteral("SX12"));
    g.GerarGrupo(ComAlgoritmo(QStringLiteral("Transform"), ALG_C14N), QStringLiteral("SX12"));
    g.GerarGrupo(QStringLiteral("/Transforms"));
    g.GerarGrupo(ComAlgoritmo(QStringLiteral("DigestMethod"), ALG_SHA1), QStringLiteral("XS15"));
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("XS17"), QStringLiteral("DigestValue"), 0, 999, 1,
                 EscaparTextoXml(DigestValue), QStringLiteral("Digest Value"), false);
    g.GerarGrupo(QStringLiteral("/Reference"));
    g.GerarGrupo(QStringLiteral("/SignedInfo"));
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("XS18"), QStringLiteral("SignatureValue"), 0, 999, 1,
                 EscaparTextoXml(SignatureValue), QStringLiteral("Signature Value"), false);
    g.GerarGrupo(QStringLiteral("KeyInfo"), QStringLiteral("XS19"));
    g.GerarGrupo(QStringLiteral("X509Data"), QStringLiteral("XS20"));
    g.GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("XS21"), QStringLiteral("X509Certificate"), 0, kMaxCertificado, 1,
                 EscaparTextoXml(X509Certificate), QStringLiteral("X509 Certificate"), false);
    g.GerarGrupo(QStringLiteral("/X509Data"));
    g.GerarGrupo(QStringLiteral("/KeyInfo"));
    g.GerarGrupo(QStringLiteral("/Signature"));
    return g.ListaDeAlertas().isEmpty();
}
