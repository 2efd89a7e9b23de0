#pragma once

#include "dfe/ssl/ZIDeDFeSSLClass.h"

#include <atomic>

// Internal error code of a send that ran out of time (the socket time-out code the
// web-service base turns into its time-out exception).
inline constexpr int ErroInternoTimeOut = 10060;

// HTTP back-end over the platform's HTTPS client (platform/net): HTTPS addresses only, the
// company's certificate as TLS client certificate (PKCS#12 bytes of an A1, or the key of an
// A3 token, from the crypto back-end), the TLS versions of SSLType, the facade's time-out
// and proxy (never the environment's), a "SOAPAction" header. The server's certificate and
// host name are always verified, against the facade's CaBundle (the system's list when empty).
// Serves httpOpenSSL and, on this platform, httpWinHttp and httpWinINet too.
class TDFeHttpOpenSSL : public TDFeSSLHttpClass
{
public:
    explicit TDFeHttpOpenSSL(TDFeSSL *dfeSSL);

    QString ClassName() const override { return QStringLiteral("TDFeHttpOpenSSL"); }
    void ConfigurarConexao() override;
    QString DescricaoUltimoErro() override;
    void Executar() override;
    void Abortar() override { m_abortar = true; }

private:
    QString m_ultimoErro;
    QString m_erroCurl;
    std::atomic<bool> m_abortar{false};
};

// Registers the transport with the facade for httpOpenSSL, httpWinHttp and httpWinINet.
// Safe to call more than once.
void RegistrarHttpOpenSSL();
