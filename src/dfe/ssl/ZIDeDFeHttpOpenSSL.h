#pragma once

#include "dfe/ssl/ZIDeDFeSSLClass.h"

#include <atomic>

// Internal error code of a send that ran out of time (the socket time-out code the
// web-service base turns into its time-out exception).
inline constexpr int ErroInternoTimeOut = 10060;

// HTTP back-end over libcurl with OpenSSL: the company's certificate (PKCS#12 bytes from
// the crypto back-end) as TLS client certificate, the TLS version of SSLType, the
// facade's time-out and proxy, a "SOAPAction" header. The server's certificate and host
// name are always verified, against the facade's CaBundle (the system's list when empty).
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
