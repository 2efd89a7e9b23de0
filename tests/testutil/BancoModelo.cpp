/*
 * Keeps one built database beside the test program, with the program's modification time in
 * hexadecimal in its name. A lock file makes concurrent processes take turns: the first builds,
 * and those that waited find the file and return it.
 */
#include "BancoModelo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

QString BancoModelo::arquivo(const QString &prefixo, const std::function<bool(const QString &novo)> &cria)
{
    const QFileInfo programa(QCoreApplication::applicationFilePath());
    const QString chave = QString::number(programa.lastModified().toMSecsSinceEpoch(), 16);
    const QString destino = programa.absoluteDir().filePath(QStringLiteral("%1-%2.fdb").arg(prefixo, chave));
    QLockFile trava(destino + QStringLiteral(".lock"));
    // Zero turns off expiry by age, so a slow build keeps its lock.
    trava.setStaleLockTime(0);
    if (!trava.lock())
        return QString();
    if (QFile::exists(destino))
        return destino;
    for (const QFileInfo &velho : programa.absoluteDir().entryInfoList({prefixo + QStringLiteral("-*.fdb")}))
        QFile::remove(velho.absoluteFilePath());
    QTemporaryDir dir;
    const QString novo = dir.filePath(QStringLiteral("db.fdb"));
    if (!dir.isValid() || !cria(novo))
        return QString();
    // The rename makes destino appear only once whole, because its existence alone counts as
    // ready.
    if (!QFile::copy(novo, destino + QStringLiteral(".tmp")) || !QFile::rename(destino + QStringLiteral(".tmp"), destino))
        return QString();
    return destino;
}
