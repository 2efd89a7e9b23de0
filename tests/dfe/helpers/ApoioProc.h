#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Helpers of the processed-document tests.
namespace ApoioProc {

inline const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
inline const QString kChave = QStringLiteral("35261211222333000181550010000000011123456780");

// An unsigned NF-e (declaration included).
QString NFeSemAssinatura();
// The same NF-e with a Signature element of well-formed (not verifiable) values.
QString NFeAssinada();
// Writes `texto` as UTF-8 into `dir` and returns the path.
QString Gravar(const QTemporaryDir &dir, const QString &nome, const QString &texto);
// Empty when `xml` parses well-formed; otherwise the parser's message.
QString ErroDeSintaxe(const QString &xml);
// The schema folder of the NF-e, empty when the shared folder is absent.
QString PastaSchemasNFe();
// Validates against the schema file with libxml2; empty when valid, else the messages.
QString ValidarSchema(const QString &xml, const QString &arquivoXsd);

} // namespace ApoioProc
