/*
 * Collects the pieces of one e-mail in its fields and lists, and sends them through
 * net::SmtpCliente. Mensagem copies the current state into a net::MensagemEmail, and Enviar passes
 * that on with the account. Nothing is validated while pieces are added, so a bad address or a
 * missing file shows up only on sending. Sending keeps the state: LimparMensagem must come before
 * the next message, or its recipients and attachments add to the old ones.
 */
#include "platform/net/ZIDeMail.h"

#include <QFileInfo>
#include <QRegularExpression>

TZIDeMail::TZIDeMail(QObject *owner)
    : QObject(owner)
{
}

void TZIDeMail::LimparMensagem()
{
    m_para.clear();
    m_copias.clear();
    m_ocultas.clear();
    m_responder.clear();
    // Account and sender stay as they are, so the next message can go out from the same ones.
    Subject.clear();
    m_html.clear();
    m_texto.clear();
    m_anexos.clear();
}

void TZIDeMail::AdicionarDestinatario(const QString &endereco) { m_para << endereco; }
void TZIDeMail::AdicionarCopia(const QString &endereco) { m_copias << endereco; }
void TZIDeMail::AdicionarCopiaOculta(const QString &endereco) { m_ocultas << endereco; }
void TZIDeMail::AdicionarResponderPara(const QString &endereco) { m_responder << endereco; }

void TZIDeMail::LimparAnexos() { m_anexos.clear(); }

void TZIDeMail::AdicionarAnexo(const QByteArray &dados, const QString &nome)
{
    net::AnexoEmail a;
    a.nome = nome;
    a.daMemoria = true;
    a.dados = dados;
    m_anexos << a;
}

void TZIDeMail::AdicionarAnexoArquivo(const QString &arquivo, const QString &nome)
{
    net::AnexoEmail a;
    a.caminho = arquivo;
    // Without a name, "/tmp/nota.xml" is attached as "nota.xml".
    a.nome = nome.isEmpty() ? QFileInfo(arquivo).fileName() : nome;
    m_anexos << a;
}

net::MensagemEmail TZIDeMail::Mensagem() const
{
    // The priority and the single `responderPara` keep their defaults; reply-to addresses travel
    // in the list alone.
    net::MensagemEmail m;
    m.remetente = Remetente;
    m.nomeRemetente = NomeRemetente;
    m.destinatarios = m_para;
    m.copias = m_copias;
    m.copiasOcultas = m_ocultas;
    m.outrosResponderPara = m_responder;
    m.assunto = Subject;
    m.texto = m_texto;
    m.html = m_html;
    m.anexos = m_anexos;
    return m;
}

void TZIDeMail::Enviar() const
{
    net::SmtpCliente(Conta).enviar(Mensagem());
}

QString TZIDeMail::StripHTML(const QString &html)
{
    // Only closing block tags and br break a line, so "<p>a</p><p>b</p>" gives a and b on lines of
    // their own, without blank ones between. The \b keeps longer tag names from matching.
    static const QRegularExpression quebra(QStringLiteral("<\\s*(br|/p|/div|/li|/tr|/h[1-6])\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression invisivel(QStringLiteral("<\\s*(script|style)\\b.*?<\\s*/\\s*\\1\\s*>"),
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression marca(QStringLiteral("<[^>]*>"));
    QString t = html;
    // Scripts and styles go first, with their content: once the tags were dropped, their code
    // would remain as text. Breaks must likewise be replaced before the remaining tags go.
    t.remove(invisivel);
    t.replace(quebra, QStringLiteral("\n"));
    t.remove(marca);
    // Entities are decoded after the tags are gone, so an escaped "&lt;b&gt;" survives as the text
    // "<b>".
    t.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    t.replace(QLatin1String("&lt;"), QLatin1String("<"));
    t.replace(QLatin1String("&gt;"), QLatin1String(">"));
    t.replace(QLatin1String("&quot;"), QLatin1String("\""));
    t.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // Must come last: "&amp;lt;" stands for the text "&lt;", and decoding the ampersand earlier
    // would turn it into "<".
    t.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return t;
}
