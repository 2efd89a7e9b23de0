#pragma once

#include <QByteArray>
#include <QString>

// Validation of a document against a schema of the project's packages
// (resources/schemas/<familia>/<arquivo>), the one helper of every family's
// tests. Empty text when the document is valid; otherwise libxml2's messages,
// "XML mal formado", or "schema ausente: <path>" when the package is missing (so
// a test never passes without its schema).
QString ValidarContraSchema(const QByteArray &xml, const QString &familia, const QString &arquivo);
// The same against a schema file given by its path.
QString ValidarContraArquivoSchema(const QByteArray &xml, const QString &xsd);
