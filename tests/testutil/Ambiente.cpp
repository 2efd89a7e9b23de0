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

} // namespace Ambiente
