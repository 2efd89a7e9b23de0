#pragma once

#include "dfe/ssl/ZIDeDFeOpenSSL.h"
#include "platform/certstore/TokenPKCS11.h"

class CertStore;

// Crypto back-end of certificates chosen by serial number: from the certificate store
// (platform/certstore: a folder of PKCS#12 files, one store per StoreName) for A1, or from
// an A3 token or smart card through the PKCS#11 module of ModuloPKCS11. A store's PKCS#12
// file is opened with the facade's Senha; for a token Senha is its PIN, and the key never
// leaves the token: signatures and the TLS handshake are made by it.
class TDFeWinCrypt : public TDFeOpenSSL
{
public:
    explicit TDFeWinCrypt(TDFeSSL *dfeSSL);
    ~TDFeWinCrypt() override;

    QString ClassName() const override { return QStringLiteral("TDFeWinCrypt"); }

    QByteArray GetCertPFXData() override;
    net::CertificadoCliente CertificadoClienteTLS() override;
    void CarregarCertificadoDeNumeroSerie() override;
    void DescarregarCertificado() override;
    QString Versao() override;
    // Fills ListaCertificados with every certificate of the store (Tipo unknown: no password
    // is asked) and of the tokens present (Tipo A3; no PIN is asked).
    void LerCertificadosStore() override;

    // The folder of the store the facade's StoreName names.
    QString PastaStore() const;

private:
    QByteArray m_pfxStore;
    ChaveToken m_token;
};
