#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The mail kinds, each with its own subject and body (tpOutros: Titulo and Mensagem).
enum TTipoEmail {
    tpNF,
    tpCTE,
    tpMDF,
    tpXML_NFe,
    tpXML_NFC,
    tpXML_CTE,
    tpCartaCorrecao,
    tpXML_CTEOS,
    tpCTEOS,
    tpOutros,
};

// The sending account. Objects made without one take the crypt library's mail
// values (QVCrypt::Email and the others) and the default CA bundle.
struct TContaEmail {
    QString Email;          // sender address
    QString Email_User;     // SMTP user
    QString Email_Password; // SMTP password
    QString Email_Host;     // SMTP server
    QString Email_Port;     // SMTP port, as text (STARTTLS on this port)
    QString CaBundle;       // PEM file of the CAs trusted for the server; empty: the system's
};

// Sends the program's e-mails: fiscal documents to their recipients and the
// monthly XML files to the accountant. Fill the properties, add recipients and
// attachments ("path|name"), call Enviar. Enviar clears the object after every
// send, good or failed, so one object serves many mails.
class TQVMail
{
public:
    TQVMail();                              // with ContaPadrao()
    explicit TQVMail(TContaEmail conta);

    // The crypt library's mail values with the default CA bundle.
    static TContaEmail ContaPadrao();
    static void setCaBundlePadrao(const QString &caBundle);
    // The progress hook called with (0, 0, "Erro ao Enviar email!") when a send
    // fails; the program points it at its own progress callback.
    using Progresso = std::function<void(int maximo, int posicao, const QString &texto)>;
    static void setOnProgresso(Progresso gancho);

    TTipoEmail TipoEmail() const { return m_tipo; }
    void setTipoEmail(TTipoEmail tipo) { m_tipo = tipo; }
    QString RazaoEmissor() const { return m_razao; }
    void setRazaoEmissor(const QString &v) { m_razao = v; }
    QString EmailEmissor() const { return m_emailEmissor; }
    void setEmailEmissor(const QString &v) { m_emailEmissor = v; }
    QString Titulo() const { return m_titulo.trimmed(); }
    void setTitulo(const QString &v) { m_titulo = v; }
    QString Mensagem() const { return m_mensagem.trimmed(); }
    void setMensagem(const QString &v) { m_mensagem = v; }
    // Write-only: each call appends one entry.
    void setAddDestinatarios(const QString &endereco) { m_destinatarios.append(endereco); }
    void setAddAnexos(const QString &caminhoENome) { m_anexos.append(caminhoENome); }

    // True when the server accepted the mail. False after a warning when a
    // property is missing (the object is left as it was). Throws
    // std::runtime_error when an attachment is missing or the send fails.
    bool Enviar();
    void Limpar();

    static QString Assunto(TTipoEmail tipo, const QString &razao);
    static QString Corpo(TTipoEmail tipo);

private:
    TContaEmail m_conta;
    TTipoEmail m_tipo = tpNF;
    QString m_razao;
    QString m_emailEmissor;
    QString m_titulo;
    QString m_mensagem;
    QStringList m_destinatarios;
    QStringList m_anexos;
};
