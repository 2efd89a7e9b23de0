/*
 * Runs the Python SMTP server as a child process: the constructor blocks until it prints its port,
 * the destructor stops it, and messages are read from JSON files in the shared folder.
 */
#include "peers/SmtpTeste.h"

#include "peers/TlsLocal.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

SmtpTeste::SmtpTeste(const TlsLocal &tls, const QString &usuario, const QString &senha)
    : m_usuario(usuario),
      m_senha(senha),
      m_ca(tls.ca)
{
    m_processo.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(TROVEX_PEERS_DIR "/smtp_teste.py"), QStringLiteral("--pasta"), m_pasta.path(),
                      QStringLiteral("--cert"), tls.certificado, QStringLiteral("--chave"), tls.chave,
                      QStringLiteral("--usuario"), usuario, QStringLiteral("--senha"), senha});
    if (!m_processo.waitForStarted(10000))
        return;
    // The first line says where it listens.
    QByteArray linha;
    // readLine may return part of a line, so pieces are joined up to the newline; 20 s without
    // output ends the wait.
    while (!linha.endsWith('\n') && m_processo.waitForReadyRead(20000))
        linha += m_processo.readLine();
    // "PORTA 2525" gives 2525; text that is no number gives 0, and ativo() is then false.
    if (linha.startsWith("PORTA "))
        m_porta = linha.mid(6).trimmed().toInt();
}

SmtpTeste::~SmtpTeste()
{
    if (m_processo.state() != QProcess::NotRunning) {
        m_processo.terminate();
        if (!m_processo.waitForFinished(5000)) {
            m_processo.kill();
            m_processo.waitForFinished(5000);
        }
    }
}

QString SmtpTeste::erros()
{
    // Reading drains the buffer: a second call returns only newer output.
    return QString::fromUtf8(m_processo.readAllStandardError());
}

QList<QJsonObject> SmtpTeste::mensagens() const
{
    QList<QJsonObject> lista;
    const QDir dir(m_pasta.path());
    for (const QString &nome : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(nome));
        // A file that does not parse still adds an empty object.
        if (f.open(QIODevice::ReadOnly))
            lista << QJsonDocument::fromJson(f.readAll()).object();
    }
    return lista;
}
