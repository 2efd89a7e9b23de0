#include "platform/certstore/OpenSSLProvedores.h"

#include <mutex>

#include <openssl/provider.h>

namespace OpenSSLProvedores {

bool carregar()
{
    static std::once_flag umaVez;
    static bool legado = false;
    std::call_once(umaVez, [] {
        // Loaded for the whole run; the providers are released by OpenSSL's own exit
        // handler.
        OSSL_PROVIDER *padrao = OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER *antigo = OSSL_PROVIDER_load(nullptr, "legacy");
        (void)padrao;
        legado = antigo != nullptr;
    });
    return legado;
}

} // namespace OpenSSLProvedores
