/*
 * Builds template databases on demand and hands out copies of them. A request looks first in this
 * process's memory, then, under a lock file shared with other processes, on disk, and only then
 * runs the builder in a temporary folder. The path that comes back is meant to be passed to the
 * copying function, which rejects an empty one, so a failed build shows up there as false.
 */
#include "testutil/ModeloBanco.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QTemporaryDir>

namespace ModeloBanco {

QString arquivo(const QString &nome, const std::function<bool(const QString &destino)> &constroi)
{
    // Only successes are remembered, so a failed build is tried again on the next call.
    static QHash<QString, QString> prontos;
    if (const auto it = prontos.constFind(nome); it != prontos.constEnd())
        return it.value();
    const QFileInfo programa(QCoreApplication::applicationFilePath());
    const QString chave = QString::number(programa.lastModified().toMSecsSinceEpoch(), 16);
    const QString destino = programa.absoluteDir().filePath(QStringLiteral("%1-%2.fdb").arg(nome, chave));
    QLockFile trava(destino + QStringLiteral(".lock"));
    trava.setStaleLockTime(0);
    if (!trava.lock())
        return QString();
    if (!QFile::exists(destino)) {
        // Templates of earlier builds of this program.
        for (const QFileInfo &velho : programa.absoluteDir().entryInfoList({nome + QStringLiteral("-*.fdb")}))
            QFile::remove(velho.absoluteFilePath());
        QTemporaryDir pasta;
        if (!pasta.isValid())
            return QString();
        const QString novo = pasta.filePath(QStringLiteral("modelo.fdb"));
        if (!constroi(novo) || !QFile::exists(novo))
            return QString();
        if (!QFile::copy(novo, destino + QStringLiteral(".tmp"))
            || !QFile::rename(destino + QStringLiteral(".tmp"), destino))
            return QString();
    }
    prontos.insert(nome, destino);
    return destino;
}

bool copia(const QString &modelo, const QString &destino)
{
    if (modelo.isEmpty() || !QFile::exists(modelo))
        return false;
    // QFile::copy does not overwrite, so a file left at destino has to go first.
    QFile::remove(destino);
    if (!QFile::copy(modelo, destino))
        return false;
    return QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace ModeloBanco
