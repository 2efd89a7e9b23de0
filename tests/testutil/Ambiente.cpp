#include "testutil/Ambiente.h"

#include <QDir>
#include <QFileInfo>

namespace Ambiente {

QString pastaShared()
{
    const QString p = qEnvironmentVariable("TROVEX_SHARED");
    return !p.isEmpty() && QFileInfo(p).isDir() ? QDir(p).canonicalPath() : QString();
}

QString pastaFonte()
{
    return qEnvironmentVariable("TROVEX_SOURCE");
}

} // namespace Ambiente
