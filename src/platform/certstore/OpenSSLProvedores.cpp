#include "platform/certstore/OpenSSLProvedores.h"

#include <cstdlib>
#include <mutex>

#include <openssl/provider.h>

namespace OpenSSLProvedores {

bool carregar()
{
    static std::once_flag umaVez;
    static OSSL_PROVIDER *padrao = nullptr;
    static OSSL_PROVIDER *antigo = nullptr;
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

} // namespace OpenSSLProvedores
