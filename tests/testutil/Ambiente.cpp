/*
 * Resolves the folders the tests read from; the resources and schemas paths come back canonical,
 * or empty when no such folder exists, while the root is returned unchecked.
 */
#include "testutil/Ambiente.h"

#include <QDir>
#include <QFileInfo>

namespace Ambiente {

QString pastaRecursos()
{
    const QString p = pastaFonte() + QStringLiteral("/resources");
    return QFileInfo(p).isDir() ? QDir(p).canonicalPath() : QString();
}

QString pastaFonte()
{
    return qEnvironmentVariable("TROVEX_SOURCE");
}

QString pastaSchemasInstalada()
{
    const QString p = QStringLiteral(TROVEX_SCHEMAS_INSTALADOS);
    return QFileInfo(p).isDir() ? QDir(p).canonicalPath() : QString();
}

} // namespace Ambiente
