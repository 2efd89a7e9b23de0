#pragma once

#include <QByteArray>
#include <QString>

// Helpers of the message tests.
namespace ApoioMensagens {

// The official schema file of a package folder ("nfe", "nfe_dist_dfe" ...); empty when
// the shared schema folder is absent.
QString Schema(const char *pacote, const char *arquivo);
// Validates the text against the schema with libxml2; empty when valid, else the errors.
QString ErrosSchema(const QByteArray &xml, const QString &xsd);
// The bytes through the system's own `gzip -c | base64 -w0`, as the authority sends a
// docZip.
QString GzipBase64(const QByteArray &conteudo);

} // namespace ApoioMensagens

#include "testutil/ImpressaoQt.h"

#include <ostream>

// Readable QString values in the failure messages.
