/*
 * Resolves a stored path in one pass, changing "\" to "/" before the absolute test and the join
 * because outside Windows a backslash is an ordinary name character.
 */
#include "platform/core/Caminhos.h"

#include <QDir>

namespace Caminhos {

QString CaminhoArmazenado(const QString &armazenado, const QString &pastaPrograma)
{
    QString c = armazenado.trimmed();
    if (c.isEmpty())
        return c;
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(c))
        return QDir::cleanPath(c);
    const QString pasta = pastaPrograma.isEmpty() ? QDir::currentPath() : pastaPrograma;
    return QDir::cleanPath(QDir(pasta).filePath(c));
}

} // namespace Caminhos
