/*
 * Makes the OpenSSL algorithms needed for PKCS#12 files available and explains why such a file did
 * not open. The providers are process-wide state, set up by the first call to carregar and shared
 * by later ones. A diagnosis loads them first, narrows the failure down step by step, and its
 * result can be turned into the operator's sentence.
 */
#include "platform/certstore/OpenSSLProvedores.h"

#include <cstdlib>
#include <mutex>

#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>

namespace OpenSSLProvedores {

bool carregar()
{
    static std::once_flag umaVez;
    static OSSL_PROVIDER *padrao = nullptr;
    static OSSL_PROVIDER *antigo = nullptr;
    // Threads arriving during the first load wait for it, so antigo is settled before it is read
    // below. "default" is loaded by name because loading any provider explicitly turns off
    // OpenSSL's automatic fallback to it.
    std::call_once(umaVez, [] {
        padrao = OSSL_PROVIDER_load(nullptr, "default");
        antigo = OSSL_PROVIDER_load(nullptr, "legacy");
        // Kept for the whole run and released at exit, before OpenSSL's own clean-up.
        std::atexit([] {
            if (antigo)
                OSSL_PROVIDER_unload(antigo);
            if (padrao)
                OSSL_PROVIDER_unload(padrao);
        });
    });
    return antigo != nullptr;
}

// Tests go from the outside in: structure, then MAC, then full parsing. Checking the MAC
// separately is what tells a wrong password from damaged contents. The thread's error queue is
// empty on return.
FalhaPKCS12 diagnosticarPKCS12(const QByteArray &dados, const QString &senha)
{
    carregar();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(dados.constData());
    PKCS12 *p12 = dados.isEmpty() ? nullptr : d2i_PKCS12(nullptr, &p, long(dados.size()));
    if (!p12) {
        ERR_clear_error();
        return FalhaPKCS12::NaoEPKCS12;
    }
    FalhaPKCS12 falha = FalhaPKCS12::Outra;
    const QByteArray s = senha.toUtf8();
    if (PKCS12_mac_present(p12)) {
        // An empty password may have been applied as no password at all, as PKCS12_parse tries.
        const bool confere = PKCS12_verify_mac(p12, s.constData(), int(s.size())) == 1
                             || (s.isEmpty() && PKCS12_verify_mac(p12, nullptr, 0) == 1);
        if (!confere)
            falha = FalhaPKCS12::SenhaErrada;
    }
    if (falha == FalhaPKCS12::Outra) {
        EVP_PKEY *k = nullptr;
        X509 *c = nullptr;
        STACK_OF(X509) *cadeia = nullptr;
        // Parsing without obtaining a certificate still counts as Outra, the same condition on
        // which abrirPFX refuses a file.
        if (PKCS12_parse(p12, s.constData(), &k, &c, &cadeia) == 1 && c)
            falha = FalhaPKCS12::Nenhuma;
        EVP_PKEY_free(k);
        X509_free(c);
        sk_X509_pop_free(cadeia, X509_free);
    }
    PKCS12_free(p12);
    ERR_clear_error();
    return falha;
}

QString textoFalhaPKCS12(FalhaPKCS12 falha)
{
    switch (falha) {
    case FalhaPKCS12::Nenhuma: return QString();
    case FalhaPKCS12::NaoEPKCS12:
        return QStringLiteral("O arquivo informado não é um certificado digital A1 (arquivo .pfx ou .p12). "
                              "Escolha o arquivo do certificado da empresa.");
    case FalhaPKCS12::SenhaErrada:
        return QStringLiteral("A senha do certificado digital está errada. Informe a senha correta do certificado.");
    // Outra leaves the switch for the general sentence below. Without a default label, compilers
    // can warn when a new enumerator is not handled.
    case FalhaPKCS12::Outra: break;
    }
    return QStringLiteral("O certificado digital não pôde ser aberto, embora a senha confira. O arquivo pode estar "
                          "danificado: exporte o certificado de novo.");
}

} // namespace OpenSSLProvedores
