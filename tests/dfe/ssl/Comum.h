#pragma once

#include "dfe/ssl/ZIDeDFeSSL.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

// A certificate store of its own for one test ("My", in a temporary folder), holding the
// given PKCS#12 files of the test PKI, and a facade that picks certificates from it by
// serial number (the libxml2 signing back-end, the test CA as trust store).
class LojaTemporaria
{
public:
    explicit LojaTemporaria(const QStringList &pfx);
    ~LojaTemporaria();
    QStringList series;   // of the imported files, in their order
    TDFeSSL ssl;

private:
    QTemporaryDir m_dir;
};

} // namespace TesteSSL
