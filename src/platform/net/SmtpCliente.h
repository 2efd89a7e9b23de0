#pragma once

#include "platform/core/ErroLocalizado.h"
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace net {

// The sending account. The connection starts in clear and must switch to TLS
// (STARTTLS) before anything else is said; the server's certificate is verified.
struct ContaSmtp {
    QString servidor;
    int porta = 587;
    QString usuario;              // empty: no authentication
    QString senha;
    QString caBundle;             // PEM file of the trusted CAs; empty: the system's
    int tempoConexaoMs = 30000;
    int tempoLeituraMs = 60000;
};

struct AnexoEmail {
    QString caminho;              // the local file
    QString nome;                 // the name the recipient sees (any Unicode)
    bool daMemoria = false;       // the content is `dados`, not a file
    QByteArray dados;
};

struct MensagemEmail {
    QString remetente;            // sender address
    QString nomeRemetente;        // its display name
    QStringList destinatarios;    // "To", in this order, without display names
    QString responderPara;        // "Reply-To"; empty: none
    QStringList outrosResponderPara; // further "Reply-To" addresses, after responderPara
    QStringList copias;           // "Cc", in this order
    QStringList copiasOcultas;    // blind copies: in the envelope only, never in a header
    QString assunto;
    QString texto;                // plain text body (with `html`: its plain alternative)
    QString html;                 // HTML body; empty: a plain text message
    bool prioridadeAlta = false;
    QList<AnexoEmail> anexos;     // attached in this order
};

class ErroEmail : public ErroLocalizado
{
public:
    using ErroLocalizado::ErroLocalizado;
};

// Blocking SMTP sender over libcurl: a multipart message with a UTF-8 text part
// and base64 attachments, names and subject encoded for any letters.
class SmtpCliente
{
public:
    explicit SmtpCliente(ContaSmtp conta);

    // Throws ErroEmail when the message cannot be built (bad address, missing
    // attachment) or the server refuses it; returns when the server accepted it.
    void enviar(const MensagemEmail &mensagem) const;

private:
    ContaSmtp m_conta;
};

} // namespace net
