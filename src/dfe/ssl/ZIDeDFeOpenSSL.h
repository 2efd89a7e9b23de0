#pragma once

#include "dfe/ssl/ZIDeDFeSSLClass.h"

#include <QByteArray>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

// Crypto back-end over OpenSSL 3: a certificate held as PKCS#12 bytes (a .pfx file, bytes
// in memory or a download), its record, digests and RSA signatures.
class TDFeOpenSSL : public TDFeSSLCryptClass
{
public:
    explicit TDFeOpenSSL(TDFeSSL *dfeSSL);
    ~TDFeOpenSSL() override;

    QString ClassName() const override { return QStringLiteral("TDFeOpenSSL"); }

    void CarregarCertificadoDeDadosPFX() override;
    void Limpar() override;
    QString Versao() override;
    QByteArray CalcHash(QIODevice *stream, TSSLDgst digest, bool assina) override;
    // Unsigned: the digest must equal the expected bytes exactly (constant-time).
    bool ValidarHash(QIODevice *stream, TSSLDgst digest, const QByteArray &hash, bool assinado) override;
    void DescarregarCertificado() override;
    bool CarregarCertificadoPublico(const QString &derBase64) override;
    bool VerificarConfianca(const QList<QByteArray> &cadeiaDER, const QDateTime &momento, QString &msgErro) override;

    // OpenSSL's name of a digest ("sha1", "sha256", ...).
    static QString NomeDigest(TSSLDgst d);

protected:
    // Parses PKCS#12 bytes with a password into key and certificate and fills the record.
    void CarregarPKCS12(const QByteArray &dados, const QString &senha);
    // Fills the record from the held certificate.
    void LerDadosCertificado();
    // Holds a certificate and key opened elsewhere (a token's): both are shared, not taken.
    void UsarCertificadoEChave(X509 *cert, EVP_PKEY *chave);

private:
    EVP_PKEY *m_chave = nullptr;
    X509 *m_cert = nullptr;
    QString m_versao;
};
