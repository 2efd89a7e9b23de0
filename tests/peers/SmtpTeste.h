#pragma once

#include "platform/net/SmtpCliente.h"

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
    // The account that reaches this server: its port, the account it was given and the
    // CA that signed its certificate.
    net::ContaSmtp conta() const
    {
        net::ContaSmtp c;
        c.servidor = QStringLiteral("127.0.0.1");
        c.porta = m_porta;
        c.usuario = m_usuario;
        c.senha = m_senha;
        c.caBundle = m_ca;
        return c;
    }

    // The messages received so far, oldest first, as the server read them:
    // mail_from, rcpt_tos, login, tls, subject, from, to, reply_to, cc, bcc, content_type
    // (of the whole message), x_priority, importance, body (the plain text), html (the
    // HTML body or null), attachments [{filename, content_type, disposition, data (base64)}].
    QList<QJsonObject> mensagens() const;

private:
    QTemporaryDir m_pasta;
    QProcess m_processo;
    int m_porta = 0;
    QString m_usuario, m_senha, m_ca;
};
