#pragma once

#include <QString>

// A throw-away TLS set made with `openssl` by tls_local.sh in a temporary folder:
// a CA, a server certificate for 127.0.0.1/localhost signed by it, and an
// unrelated CA. One set serves the whole test program.
class TlsLocal
{
public:
    // Made on first use; aborts the test program when openssl fails.
    static const TlsLocal &compartilhado();

    QString pasta;
    QString ca;           // ca.pem: trust this to accept the servers
    QString outraCa;      // outra-ca.pem: trusting only this must refuse them
    QString certificado;  // servidor.pem
    QString chave;        // servidor.key
};
