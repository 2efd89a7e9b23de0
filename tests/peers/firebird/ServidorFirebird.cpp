#include "ServidorFirebird.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cerrno>

#include <dlfcn.h>
#include <signal.h>

namespace FirebirdTeste {

void isolaTravas()
{
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    // The engine leaves its files behind at exit: sweep the folders of test
    // processes that are gone.
    const QDir tmp(QDir::tempPath());
    for (const QString &nome : tmp.entryList({QStringLiteral("trovex-fb-*")}, QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = nome.mid(10).toLongLong(&ok);
        if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QDir(tmp.filePath(nome)).removeRecursively();
    }
    // The engine unloads its modules at exit; the leak checker then trips over
    // their vanished thread-local storage. Keep them loaded for the process's life.
    const QString instalado = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
    for (const QString &sub : {QStringLiteral("/plugins"), QStringLiteral("/intl")}) {
        const QDir dir(instalado + sub);
        for (const QString &modulo : dir.entryList({QStringLiteral("*.so")}, QDir::Files))
            dlopen(QFile::encodeName(dir.filePath(modulo)).constData(), RTLD_NOW | RTLD_NODELETE);
    }
    const QString pasta = tmp.filePath(QStringLiteral("trovex-fb-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(pasta);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta));
}

} // namespace FirebirdTeste

namespace {

int portaLivre()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

bool escreve(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
}

} // namespace

ServidorFirebird::ServidorFirebird()
{
    m_iniciado = prepara();
}

bool ServidorFirebird::prepara()
{
    if (!m_pasta.isValid()) {
        m_erro = QStringLiteral("sem pasta temporária");
        return false;
    }
    const QString raiz = m_pasta.path();
    QDir().mkpath(raiz + QStringLiteral("/lock"));
    QDir().mkpath(pastaDados());
    m_senha = QStringLiteral("t%1").arg(QRandomGenerator::global()->generate() % 1000000);
    m_porta = portaLivre();
    const QString seguranca = raiz + QStringLiteral("/security3.fdb");
    const QByteArray conf = QStringLiteral("RemoteServicePort = %1\n"
                                           "RemoteBindAddress = 127.0.0.1\n"
                                           "SecurityDatabase = %2\n"
                                           "GuardianOption = 0\n")
                                .arg(m_porta)
                                .arg(seguranca)
                                .toUtf8();
    if (!escreve(raiz + QStringLiteral("/firebird.conf"), conf) || !escreve(raiz + QStringLiteral("/databases.conf"), {})) {
        m_erro = QStringLiteral("não gravou a configuração");
        return false;
    }

    // With FIREBIRD pointing here the engine takes its character-set module from
    // here too, and accepts only a real file (not a link) there.
    const QString instalado = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
    QDir().mkpath(raiz + QStringLiteral("/intl"));
    QFile::copy(instalado + QStringLiteral("/intl/libfbintl.so"), raiz + QStringLiteral("/intl/libfbintl.so"));
    QFile::copy(instalado + QStringLiteral("/intl/fbintl.conf"), raiz + QStringLiteral("/intl/fbintl.conf"));
    QFile::link(instalado + QStringLiteral("/firebird.msg"), raiz + QStringLiteral("/firebird.msg"));

    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("FIREBIRD"), raiz);
    amb.insert(QStringLiteral("FIREBIRD_LOCK"), raiz + QStringLiteral("/lock"));
    amb.remove(QStringLiteral("ISC_USER"));
    amb.remove(QStringLiteral("ISC_PASSWORD"));
    // Sanitizer settings of the test must not reach the engine's own programs.
    amb.remove(QStringLiteral("LD_PRELOAD"));

    // The security database, created from scratch through the embedded engine.
    QProcess isql;
    isql.setProcessEnvironment(amb);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    if (!isql.waitForStarted(10000)) {
        m_erro = QStringLiteral("isql-fb não iniciou");
        return false;
    }
    isql.write(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\n"
                              "CREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\n"
                              "COMMIT;\nQUIT;\n")
                   .arg(seguranca, m_senha)
                   .toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0 || !QFile::exists(seguranca)) {
        m_erro = QStringLiteral("isql-fb falhou: ") + QString::fromLocal8Bit(isql.readAllStandardError());
        return false;
    }

    m_processo.setProcessEnvironment(amb);
    m_processo.setProcessChannelMode(QProcess::MergedChannels);
    m_processo.start(QStringLiteral("/usr/sbin/firebird"), {});
    if (!m_processo.waitForStarted(10000)) {
        m_erro = QStringLiteral("o servidor não iniciou");
        return false;
    }
    for (int i = 0; i < 200; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(m_porta));
        if (s.waitForConnected(100))
            return true;
        if (m_processo.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    m_erro = QStringLiteral("o servidor não abriu a porta: ") + QString::fromLocal8Bit(m_processo.readAll());
    return false;
}

ServidorFirebird::~ServidorFirebird()
{
    if (m_processo.state() != QProcess::NotRunning) {
        m_processo.terminate();
        if (!m_processo.waitForFinished(15000)) {
            m_processo.kill();
            m_processo.waitForFinished(5000);
        }
    }
}
