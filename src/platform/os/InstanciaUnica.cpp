#include "platform/os/InstanciaUnica.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace os {

namespace {

QString pastaPadrao()
{
    QString p = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (p.isEmpty())
        p = QDir::tempPath();
    return p;
}

// Waits until the process is gone; false when it is still there at the deadline.
bool esperaFim(qint64 pid, int esperaMs)
{
    QDeadlineTimer prazo(esperaMs);
    while (processoVivo(pid)) {
        if (prazo.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

bool processoVivo(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    // A process that ended but was not yet collected by its parent holds nothing.
    QFile estado(QStringLiteral("/proc/%1/stat").arg(pid));
    if (estado.open(QIODevice::ReadOnly)) {
        const QByteArray linha = estado.readAll();
        const qsizetype fim = linha.lastIndexOf(')');
        if (fim >= 0 && fim + 2 < linha.size() && linha.at(fim + 2) == 'Z')
            return false;
    }
    return true;
}

InstanciaUnica::InstanciaUnica(const QString &nome, const QString &pasta)
    : m_caminho(QDir(pasta.isEmpty() ? pastaPadrao() : pasta).filePath(nome + QStringLiteral(".lock")))
{
    QDir().mkpath(QFileInfo(m_caminho).absolutePath());
    m_trava = std::make_unique<QLockFile>(m_caminho);
    // Only a dead holder makes the lock stale, never its age.
    m_trava->setStaleLockTime(0);
}

InstanciaUnica::~InstanciaUnica() = default;

bool InstanciaUnica::trava()
{
    if (m_trava->isLocked())
        return true;
    if (m_trava->tryLock(0))
        return true;
    // A holder that is gone leaves a stale file; take it over.
    if (m_trava->error() == QLockFile::LockFailedError && pidDono() == 0) {
        m_trava->removeStaleLockFile();
        return m_trava->tryLock(0);
    }
    return false;
}

bool InstanciaUnica::travada() const
{
    return m_trava->isLocked();
}

qint64 InstanciaUnica::pidDono() const
{
    qint64 pid = 0;
    QString host, app;
    if (m_trava->isLocked())
        return qint64(::getpid());
    if (!m_trava->getLockInfo(&pid, &host, &app))
        return 0;
    return processoVivo(pid) ? pid : 0;
}

bool InstanciaUnica::encerraDonoETrava(int esperaMs)
{
    if (m_trava->isLocked())
        return true;
    const qint64 pid = pidDono();
    if (pid > 0 && pid != qint64(::getpid())) {
        ::kill(pid_t(pid), SIGTERM);
        if (!esperaFim(pid, esperaMs)) {
            ::kill(pid_t(pid), SIGKILL);
            if (!esperaFim(pid, 2000))
                return false;
        }
    }
    if (m_trava->tryLock(0))
        return true;
    m_trava->removeStaleLockFile();
    return m_trava->tryLock(0);
}

void InstanciaUnica::libera()
{
    if (m_trava->isLocked())
        m_trava->unlock();
}

} // namespace os
