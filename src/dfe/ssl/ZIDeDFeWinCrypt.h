#pragma once

#include "dfe/ssl/ZIDeDFeOpenSSL.h"

class CertStore;

// Crypto back-end of certificates chosen by serial number from the certificate store
// (platform/certstore: a folder of PKCS#12 files, one store per StoreName). The store's
// PKCS#12 file is opened with the facade's Senha, as a smart card would take its PIN; the
// digests and signatures are then those of the OpenSSL back-end.
class TDFeWinCrypt : public TDFeOpenSSL
{
public:
    explicit TDFeWinCrypt(TDFeSSL *dfeSSL);

    QString ClassName() const override { return QStringLiteral("TDFeWinCrypt"); }

    QByteArray GetCertPFXData() override;
    void CarregarCertificadoDeNumeroSerie() override;
    QString Versao() override;
    // Fills ListaCertificados with every certificate of the store (Tipo unknown; no
    // password is asked).
    void LerCertificadosStore() override;

    // The folder of the store the facade's StoreName names.
    QString PastaStore() const;

private:
    QByteArray m_pfxStore;
};
