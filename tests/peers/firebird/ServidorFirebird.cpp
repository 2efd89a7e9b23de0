#include "ServidorFirebird.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QThread>

#include <cerrno>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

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

const int Tentativas = 5;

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

// The sockets (IPv4 and IPv6) bound to TCP port `porta` on this machine, from the
// system's tables; those gone but for their wait after closing (no inode) are left out.
struct SocketNaPorta {
    quint64 inode = 0;
    bool escuta = false;
};
QList<SocketNaPorta> socketsNaPorta(int porta)
{
    QList<SocketNaPorta> sockets;
    for (const char *tabela : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(tabela));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> linhas = f.readAll().split('\n');
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...
            const QList<QByteArray> campos = linhas[i].simplified().split(' ');
            if (campos.size() < 10)
                continue;
            bool ok = false;
            const int p = campos[1].mid(campos[1].lastIndexOf(':') + 1).toInt(&ok, 16);
            const quint64 inode = campos[9].toULongLong();
            if (ok && p == porta && inode != 0)
                sockets << SocketNaPorta{inode, campos[3] == "0A"}; // 0A: listening
        }
    }
    return sockets;
}

// Whether process `pid` holds the socket `inode` among its open files.
bool processoTemSocket(qint64 pid, quint64 inode)
{
    const QString pasta = QStringLiteral("/proc/%1/fd").arg(pid);
    const QByteArray procurado = "socket:[" + QByteArray::number(inode) + "]";
    for (const QString &fd : QDir(pasta).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        char alvo[64];
        const ssize_t n = ::readlink(QFile::encodeName(pasta + QLatin1Char('/') + fd).constData(), alvo, sizeof alvo);
        if (n > 0 && QByteArray(alvo, n) == procurado)
            return true;
    }
    return false;
}

// Whether a socket holds 127.0.0.1:`porta` without listening there (the system's tables
// do not list such a socket). The probe binds as the engine does (SO_REUSEADDR), so it
// never stands in the engine's way, nor is it stopped by the engine's own socket.
bool ligadaSemEscutar(int porta)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int sim = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(porta));
    const bool ocupada = ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 && errno == EADDRINUSE;
    ::close(fd);
    return ocupada;
}

enum class Dono { Ninguem, Servidor, Outro };

// Who holds TCP port `porta`: nobody yet, the server process `pid` (listening there),
// or another program (listening, connected, or merely bound there).
Dono donoDaPorta(int porta, qint64 pid)
{
    for (int volta = 0; volta < 2; ++volta) {
        bool escuta = false;
        for (const SocketNaPorta &s : socketsNaPorta(porta)) {
            if (!processoTemSocket(pid, s.inode))
                return Dono::Outro;
            escuta = escuta || s.escuta;
        }
        if (escuta)
            return Dono::Servidor;
        // Held without listening: by another program, unless the server started to
        // listen meanwhile (looked at once more).
        if (volta == 0 && !ligadaSemEscutar(porta))
            return Dono::Ninguem;
    }
    return Dono::Outro;
}

} // namespace

ServidorFirebird::ServidorFirebird(int primeiraPorta)
{
    m_iniciado = prepara(primeiraPorta);
}

bool ServidorFirebird::prepara(int primeiraPorta)
{
    if (!m_pasta.isValid()) {
        m_erro = QStringLiteral("sem pasta temporária");
        return false;
    }
    const QString raiz = m_pasta.path();
    QDir().mkpath(raiz + QStringLiteral("/lock"));
    QDir().mkpath(pastaDados());
    m_senha = QStringLiteral("t%1").arg(QRandomGenerator::global()->generate() % 1000000);
    const QString seguranca = raiz + QStringLiteral("/security3.fdb");
    // The configuration names the port and the security database (which the
    // embedded engine below creates the user in, too).
    const auto configura = [&](int porta) {
        m_porta = porta;
        const QByteArray conf = QStringLiteral("RemoteServicePort = %1\n"
                                               "RemoteBindAddress = 127.0.0.1\n"
                                               "SecurityDatabase = %2\n"
                                               "GuardianOption = 0\n")
                                    .arg(porta)
                                    .arg(seguranca)
                                    .toUtf8();
        if (escreve(raiz + QStringLiteral("/firebird.conf"), conf))
            return true;
        m_erro = QStringLiteral("não gravou a configuração");
        return false;
    };
    if (!configura(primeiraPorta > 0 ? primeiraPorta : portaLivre())
        || !escreve(raiz + QStringLiteral("/databases.conf"), {})) {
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

    m_ambiente = QProcessEnvironment::systemEnvironment();
    m_ambiente.insert(QStringLiteral("FIREBIRD"), raiz);
    m_ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), raiz + QStringLiteral("/lock"));
    m_ambiente.remove(QStringLiteral("ISC_USER"));
    m_ambiente.remove(QStringLiteral("ISC_PASSWORD"));
    // Sanitizer settings of the test must not reach the engine's own programs.
    m_ambiente.remove(QStringLiteral("LD_PRELOAD"));

    // The security database, created from scratch through the embedded engine.
    QProcess isql;
    isql.setProcessEnvironment(m_ambiente);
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

    QStringList erros;
    for (int tentativa = 0; tentativa < Tentativas; ++tentativa) {
        if (tentativa > 0 && !configura(portaLivre()))
            return false;
        if (iniciaNaPorta(m_porta))
            return true;
        erros << QStringLiteral("porta %1: %2").arg(m_porta).arg(m_erro);
        para();
    }
    m_erro = erros.join(QStringLiteral("; "));
    return false;
}

// Starts the server on `porta` (already in its configuration) and waits until its own
// process listens there and its own login works.
bool ServidorFirebird::iniciaNaPorta(int porta)
{
    m_processo.setProcessEnvironment(m_ambiente);
    m_processo.setProcessChannelMode(QProcess::MergedChannels);
    m_processo.start(QStringLiteral("/usr/sbin/firebird"), {});
    if (!m_processo.waitForStarted(10000)) {
        m_erro = QStringLiteral("o servidor não iniciou");
        return false;
    }
    // The engine keeps trying a port in use for a long while instead of giving up:
    // a socket there that is not ours means another port at once.
    for (int i = 0; i < 600; ++i) {
        if (m_processo.state() == QProcess::NotRunning) {
            m_erro = QStringLiteral("o servidor terminou: ") + QString::fromLocal8Bit(m_processo.readAll());
            return false;
        }
        switch (donoDaPorta(porta, m_processo.processId())) {
        case Dono::Servidor:
            return confirmaLogin();
        case Dono::Outro:
            m_erro = QStringLiteral("outro programa ocupa a porta");
            return false;
        case Dono::Ninguem:
            break;
        }
        QThread::msleep(50);
    }
    m_erro = QStringLiteral("o servidor não abriu a porta: ") + QString::fromLocal8Bit(m_processo.readAll());
    return false;
}

// A login to the services of the server on our port, with our password, that answers
// with our own folder as the server's root.
bool ServidorFirebird::confirmaLogin()
{
    const QString raiz = QDir(m_pasta.path()).canonicalPath();
    QString resposta;
    for (int i = 0; i < 3; ++i) {
        QProcess p;
        p.setProcessEnvironment(m_ambiente);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The password goes through standard input, never on the command line.
        p.start(QStringLiteral("fbsvcmgr"),
                {QStringLiteral("127.0.0.1/%1:service_mgr").arg(m_porta), QStringLiteral("user"), usuario(),
                 QStringLiteral("fetch_password"), QStringLiteral("/dev/stdin"), QStringLiteral("info_get_env")});
        if (!p.waitForStarted(10000)) {
            m_erro = QStringLiteral("fbsvcmgr não iniciou");
            return false;
        }
        p.write(m_senha.toUtf8() + '\n');
        p.closeWriteChannel();
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(5000);
        }
        resposta = QString::fromLocal8Bit(p.readAll()).trimmed();
        const QString prefixo = QStringLiteral("Server root: ");
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && resposta.startsWith(prefixo)
            && QDir(resposta.mid(prefixo.size())).canonicalPath() == raiz)
            return true;
        if (m_processo.state() == QProcess::NotRunning)
            break;
        QThread::msleep(200);
    }
    m_erro = QStringLiteral("o login no servidor não confirmou: ") + resposta;
    return false;
}

void ServidorFirebird::para()
{
    if (m_processo.state() != QProcess::NotRunning) {
        m_processo.terminate();
        if (!m_processo.waitForFinished(15000)) {
            m_processo.kill();
            m_processo.waitForFinished(5000);
        }
    }
}

ServidorFirebird::~ServidorFirebird()
{
    para();
}
