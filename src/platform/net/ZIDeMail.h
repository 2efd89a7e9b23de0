#pragma once

#include "platform/net/SmtpCliente.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The mail component the fiscal-document components send through: one message at a
// time (recipients, copies, blind copies, reply-to addresses, subject, an HTML body with
// its plain text alternative, attachments from memory or from files), sent over the
// account's SMTP server by net::SmtpCliente. A component that links one holds a guarded
// pointer to it, so destroying the mail component clears the link.
class TZIDeMail : public QObject
{
public:
    explicit TZIDeMail(QObject *owner = nullptr);

    net::ContaSmtp Conta;   // the sending account
    QString Remetente;      // sender address
    QString NomeRemetente;  // its display name
    QString Subject;

    // Forgets recipients, copies, reply-to addresses, subject, bodies and attachments.
    void LimparMensagem();
    void AdicionarDestinatario(const QString &endereco);
    void AdicionarCopia(const QString &endereco);
    void AdicionarCopiaOculta(const QString &endereco);
    void AdicionarResponderPara(const QString &endereco);
    void setCorpoHTML(const QString &html) { m_html = html; }
    void setCorpoTexto(const QString &texto) { m_texto = texto; }
    QString CorpoHTML() const { return m_html; }
    QString CorpoTexto() const { return m_texto; }

    void LimparAnexos();
    // The content of a stream, attached under `nome`.
    void AdicionarAnexo(const QByteArray &dados, const QString &nome);
    // A file, attached under its own name unless another is given.
    void AdicionarAnexoArquivo(const QString &arquivo, const QString &nome = QString());
    int QuantidadeAnexos() const { return int(m_anexos.size()); }

    // Sends the message; net::ErroEmail when it cannot be built or the server refuses it.
    void Enviar() const;
    // The message as it would be sent now.
    net::MensagemEmail Mensagem() const;

    // The text of an HTML fragment: tags dropped, line and paragraph breaks kept as
    // line breaks, the common entities decoded.
    static QString StripHTML(const QString &html);

private:
    QStringList m_para, m_copias, m_ocultas, m_responder;
    QString m_html, m_texto;
    QList<net::AnexoEmail> m_anexos;
};
