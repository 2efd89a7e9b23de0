#pragma once

#include "dfe/ssl/ZIDeDFeSSL.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Helpers of the certificate and signing tests.
namespace TesteSSL {

// A facade with the OpenSSL and libxml2 back-ends and the test PKI's PKCS#12 file.
std::unique_ptr<TDFeSSL> facade(const QString &pfx = QStringLiteral("ecnpj.pfx"));
// A file of tests/dfe/ssl/dados.
QByteArray dados(const QString &nome);

struct Verificacao
{
    bool ok = false;
    QString saida;
};
// Runs the independent `xmlsec1 --verify` on exactly these bytes, trusting the test CA.
// idNode: the element carrying the Id attribute ("infNFe", "infEvento", "infInut").
Verificacao xmlsec(const QByteArray &xml, const QString &idNode);

// The schema folder of the official packages; empty when absent.
QString pastaSchemas();

int contar(const QByteArray &texto, const QByteArray &trecho);

} // namespace TesteSSL
