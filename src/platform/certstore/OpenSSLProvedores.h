#pragma once

// OpenSSL 3 providers used by the certificate code: "default" and "legacy" (old PKCS#12
// files are protected with RC2-40 or 3DES, which only the legacy provider offers).
namespace OpenSSLProvedores {

// Loads both providers into the default library context, once per process and safely
// from any thread. Returns false when the legacy provider is not available (the default
// one is then still loaded).
bool carregar();

} // namespace OpenSSLProvedores
