#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class TDFeSSL;

// Validation of a document against a schema of the project's packages
// (resources/schemas/<familia>/<arquivo>), the one helper of every family's
// tests. Empty text when the document is valid; otherwise libxml2's messages,
// "XML mal formado", or "schema ausente: <path>" when the package is missing (so
// a test never passes without its schema).
QString ValidarContraSchema(const QByteArray &xml, const QString &familia, const QString &arquivo);
// The same against a schema file given by its path.
QString ValidarContraArquivoSchema(const QByteArray &xml, const QString &xsd);

// XPath over a document, with `prefixo` bound to `uriNamespace`: the texts of the
// nodes found ("<mal formado>" alone when the text does not parse).
QStringList TextosXPath(const QByteArray &xml, const char *expr, const char *prefixo, const char *uriNamespace);

// xmlsec1 --verify --id-attr:Id <elementoId> --trusted-pem with the test PKI's
// authority, on the bytes given: the tool's exit code and output (-1 when xmlsec1
// is missing, so a test that needs it fails).
int VerificarComXmlsec1(const QByteArray &xml, const QString &elementoId, QString &saida);

// The framework's signer (OpenSSL and libxml2 back-ends) with a PKCS#12 file of the
// test PKI and its authority as the trust store.
std::unique_ptr<TDFeSSL> AssinadorDaPkiTeste(const QString &pfx = QStringLiteral("ecnpj.pfx"));
