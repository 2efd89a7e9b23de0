#pragma once

#include "platform/core/ErroLocalizado.h"
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// Certificate store of our own: a folder of PKCS#12 files indexed by serial number.
//
// Each certificate is kept as two files named after its serial number (upper-case
// hexadecimal, most significant byte first): "<SERIE>.pfx", the PKCS#12 bytes as
// imported, and "<SERIE>.cer", the certificate alone in DER, so that the store can be
// listed without any password. No password is ever written: the caller gives it (the
// PKCS#12 password, as a smart-card PIN would be given) whenever the key is used. The
// folder is made readable by the user only (0700) and the files 0600.
class CertStoreErro : public ErroLocalizado, public ComTextoOperador
{
public:
    explicit CertStoreErro(const QString &mensagem, std::source_location local = std::source_location::current());
    // With the sentence the operator is shown beside the technical text.
    CertStoreErro(const QString &mensagem, const QString &textoOperador,
                  std::source_location local = std::source_location::current());
    QString mensagem() const;
    QString TextoOperador() const override { return m_textoOperador; }

private:
    QString m_textoOperador;
};

struct CertStoreItem
{
    QString numeroSerie;  // upper-case hexadecimal
    QByteArray der;       // certificate, DER
    QString arquivoPFX;   // full path of the PKCS#12 file
};

class CertStore
{
public:
    // The store in a given folder (created on first import).
    explicit CertStore(const QString &pasta);

    // Folder of the store with the given name: the environment variable TROVEX_CERTSTORE
    // when set, otherwise "certstore" in the user's application data folder; the store
    // name is a sub-folder ("My" by default).
    static QString pastaPadrao(const QString &nomeLoja = QStringLiteral("My"));

    QString pasta() const { return m_pasta; }

    // Every certificate of the store, ordered by serial number.
    QList<CertStoreItem> listar() const;
    // The certificate whose serial number equals the given text exactly.
    std::optional<CertStoreItem> localizarPorSerie(const QString &numeroSerie) const;
    // The PKCS#12 bytes of a stored certificate ("load"); fails when absent.
    QByteArray carregar(const QString &numeroSerie) const;
    // Imports PKCS#12 bytes opened with the password; returns the serial number.
    // An existing copy of the same certificate is replaced.
    QString importar(const QByteArray &dadosPFX, const QString &senha);
    // Removes a certificate; false when it is not in the store.
    bool remover(const QString &numeroSerie);
    // Signs the bytes with the stored certificate's key (RSA PKCS#1 v1.5 with the named
    // digest, such as "sha1" or "sha256").
    QByteArray assinar(const QString &numeroSerie, const QString &senha,
                       const QString &digest, const QByteArray &dados) const;

    // Serial number text of a DER certificate ("" when it does not parse).
    static QString numeroSerieDER(const QByteArray &der);

private:
    QString m_pasta;
};
