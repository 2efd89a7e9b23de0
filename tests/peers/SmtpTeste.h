#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TlsLocal;

// The test SMTP server (tests/peers/smtp_teste.py under /usr/bin/python3): STARTTLS
// required, authentication against the account given, messages saved to a
// temporary folder. Stopped when the object goes.
class SmtpTeste
{
public:
    SmtpTeste(const TlsLocal &tls, const QString &usuario, const QString &senha);
    ~SmtpTeste();
    SmtpTeste(const SmtpTeste &) = delete;
    SmtpTeste &operator=(const SmtpTeste &) = delete;

    bool ativo() const { return m_porta > 0; }
    int porta() const { return m_porta; }
    QString pasta() const { return m_pasta.path(); }
    QString erros(); // what the server wrote to its standard error

    // The messages received so far, oldest first, as the server read them:
    // mail_from, rcpt_tos, login, tls, subject, from, to, reply_to, x_priority,
    // importance, body, attachments [{filename, content_type, disposition, data (base64)}].
    QList<QJsonObject> mensagens() const;

private:
    QTemporaryDir m_pasta;
    QProcess m_processo;
    int m_porta = 0;
};
