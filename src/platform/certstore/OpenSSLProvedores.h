#pragma once

#include <QByteArray>
#include <QString>

// OpenSSL 3 providers used by the certificate code: "default" and "legacy" (old PKCS#12
// files are protected with RC2-40 or 3DES, which only the legacy provider offers).
namespace OpenSSLProvedores {

// Loads both providers into the default library context, once per process and safely
// from any thread. Returns false when the legacy provider is not available (the default
// one is then still loaded).
bool carregar();

// Why PKCS#12 bytes did not open with a password.
enum class FalhaPKCS12 {
    Nenhuma,     // they open
    NaoEPKCS12,  // the bytes are no PKCS#12 file (not a certificate)
    SenhaErrada, // the file's integrity check (MAC) fails with this password
    Outra,       // the file is read and the password checks, yet it does not open
};
FalhaPKCS12 diagnosticarPKCS12(const QByteArray &dados, const QString &senha);

// The sentence the operator is shown for a PKCS#12 that did not open; empty for Nenhuma.
QString textoFalhaPKCS12(FalhaPKCS12 falha);

} // namespace OpenSSLProvedores
