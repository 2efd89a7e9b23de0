#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

struct x509_st;
struct evp_pkey_st;

// Certificates on cryptographic tokens and smart cards (A3) through a PKCS#11 module.
//
// The private key never leaves the token: it is handed out as an OpenSSL key whose every
// operation is done by the token. A module is loaded once per process and stays loaded
// while any certificate, key or TokensPKCS11 object of it lives.

// One certificate found on a token.
struct TokenCertificado
{
    QString token;        // the token's label
    QString serieToken;   // the token's serial number
    QString rotulo;       // the certificate object's label
    QByteArray id;        // the object's identifier (it pairs the certificate with its key)
    QString numeroSerie;  // the certificate's serial number, upper-case hexadecimal
    QByteArray der;       // the certificate, DER
};

// A certificate and its key opened on a token (after the PIN was accepted).
struct ChaveToken
{
    TokenCertificado info;
    std::shared_ptr<x509_st> certificado;
    std::shared_ptr<evp_pkey_st> chave;
};

class TokensPKCS11
{
public:
    // `modulo`: the path of the token's PKCS#11 library; empty: the system's p11-kit proxy,
    // which reaches every token whose driver is registered with the system.
    // Throws CertStoreErro when the module cannot be loaded.
    explicit TokensPKCS11(const QString &modulo = QString());
    ~TokensPKCS11();
    TokensPKCS11(const TokensPKCS11 &) = delete;
    TokensPKCS11 &operator=(const TokensPKCS11 &) = delete;

    static QString moduloPadrao();

    // Every certificate on every token present now (no PIN is asked).
    QList<TokenCertificado> listar();
    // Logs in to the token holding the certificate with this serial number and opens its
    // key. Throws CertStoreErro (not found, PIN refused, no key for the certificate).
    ChaveToken abrir(const QString &numeroSerie, const QString &pin);

    struct Modulo;

private:
    std::shared_ptr<Modulo> m_modulo;
};
