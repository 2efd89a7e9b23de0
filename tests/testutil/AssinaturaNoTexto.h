#pragma once

// Signed texts of shapes our own signer never writes, for the read-back of a
// signature made outside (a signing handler of the caller's own): each case puts a
// signature with fixed values as the last child of the document element.

#include "dfe/ssl/ZIDeDFeSSL.h"
#include "dfe/xml/ZIDeSignature.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace AssinaturaNoTexto {

// The values every case's signature holds.
inline const QString kURI = QStringLiteral("#ref-teste");
inline const QString kDigest = QStringLiteral("ZGlnZXN0ZS10ZXN0ZQ==");
inline const QString kValor = QStringLiteral("dmFsb3ItdGVzdGU=");
inline const QString kCertificado = QStringLiteral("Y2VydGlmaWNhZG8tdGVzdGU=");

struct TCaso {
    const char *nome;
    // The signature's text, to go before the document element's closing tag.
    QByteArray assinatura;
};

inline QByteArray Assinatura(const QByteArray &p, const QByteArray &declaracao)
{
    return "<" + p + "Signature " + declaracao + "><" + p + "SignedInfo><" + p + "Reference URI=\"" + kURI.toUtf8()
           + "\"><" + p + "DigestValue>" + kDigest.toUtf8() + "</" + p + "DigestValue></" + p + "Reference></" + p
           + "SignedInfo><" + p + "SignatureValue>" + kValor.toUtf8() + "</" + p + "SignatureValue><" + p
           + "KeyInfo><" + p + "X509Data><" + p + "X509Certificate>" + kCertificado.toUtf8() + "</" + p
           + "X509Certificate></" + p + "X509Data></" + p + "KeyInfo></" + p + "Signature>";
}

inline std::vector<TCaso> Casos()
{
    const QByteArray ns = "\"http://www.w3.org/2000/09/xmldsig#\"";
    return {
        {"prefixo ds", Assinatura("ds:", "xmlns:ds=" + ns)},
        {"namespace padrao", Assinatura("", "xmlns=" + ns)},
        // An element of another namespace with the same local names comes first.
        {"outro namespace antes",
         "<x:Signature xmlns:x=\"urn:outro\"><x:SignedInfo><x:Reference URI=\"#falso\"><x:DigestValue>falso"
         "</x:DigestValue></x:Reference></x:SignedInfo><x:SignatureValue>falso</x:SignatureValue></x:Signature>"
             + Assinatura("ds:", "xmlns:ds=" + ns)},
    };
}

// `xml` with `assinatura` put before the last closing tag of `elemento`.
inline QByteArray ComAssinatura(const QByteArray &xml, const QString &elemento, const QByteArray &assinatura)
{
    const QByteArray fecha = "</" + elemento.toUtf8() + ">";
    const qsizetype i = xml.lastIndexOf(fecha);
    if (i < 0)
        return xml;
    QByteArray r = xml;
    r.insert(i, assinatura);
    return r;
}

// For each case: `assinar` signs a new document of its family with the handler
// given (which puts the case's signature in the text) and hands back the model's
// signature, which must hold the case's values.
template <class Assinar>
void ConferirLeitura(Assinar assinar)
{
    for (const TCaso &caso : Casos()) {
        SCOPED_TRACE(caso.nome);
        const TSignature s = assinar(TDFeSSLAntesDeAssinar(
            [&](QByteArray &xml, const QString &elemento, const QString &, const QString &, const QString &,
                const QString &) { xml = ComAssinatura(xml, elemento, caso.assinatura); }));
        EXPECT_EQ(s.URI, kURI);
        EXPECT_EQ(s.DigestValue, kDigest);
        EXPECT_EQ(s.SignatureValue, kValor);
        EXPECT_EQ(s.X509Certificate, kCertificado);
    }
}

} // namespace AssinaturaNoTexto
