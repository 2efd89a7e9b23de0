/*
 * Turns a MensagemEmail into a MIME message and hands it to an SMTP server in one blocking libcurl
 * transfer. The helpers at the top make text fit for mail: they check addresses, encode names and
 * subjects, and normalise line ends. enviar first checks the account, the addresses and the
 * attachment files, then sets up the connection, the envelope, the headers and the MIME tree, and
 * only then performs the transfer. A failed check or transfer leaves as ErroEmail. The envelope
 * alone decides who receives the message; the headers are only what readers see.
 */
#include "platform/net/SmtpCliente.h"

#include "platform/net/CurlComum.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace net {

namespace {

// Lets a unique_ptr free a MIME tree when an exception leaves enviar halfway.
struct LiberaMime {
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};

// Line breaks and tabs count as not printable, so a name or subject holding them gets encoded and
// cannot start a new header line. An empty string passes.
bool asciiImprimivel(const QString &s)
{
    for (QChar ch : s)
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7e)
            return false;
    return true;
}

// An address goes into the envelope and into header lines as it is, so anything
// that could end a line or change the header's meaning is refused.
QByteArray endereco(const QString &bruto)
{
    const QString s = bruto.trimmed();
    const qsizetype arroba = s.lastIndexOf(QLatin1Char('@'));
    // Needs at least one character on each side of the last @: "a@b" passes, "@b" and "a@" do not.
    bool ok = arroba > 0 && arroba < s.size() - 1;
    for (QChar ch : s) {
        // Spaces and control characters inside the address are refused too; letters beyond ASCII
        // pass and go out as UTF-8.
        if (ch.unicode() <= 0x20 || ch.unicode() == 0x7f || QStringLiteral("<>()[],;:\\\"").contains(ch))
            ok = false;
    }
    if (!ok)
        throw ErroEmail(QStringLiteral("Endereço de e-mail inválido: \"%1\"").arg(bruto));
    return s.toUtf8();
}

// RFC 2047 encoded words of at most 75 characters, cut between characters.
QByteArray palavrasCodificadas(const QString &s)
{
    QByteArray saida;
    QByteArray pedaco;
    auto fecha = [&] {
        if (pedaco.isEmpty())
            return;
        // Readers drop the blank between two neighbouring encoded words, so it adds no space to
        // the decoded text.
        if (!saida.isEmpty())
            saida += ' ';
        saida += "=?UTF-8?B?" + pedaco.toBase64() + "?=";
        pedaco.clear();
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        QString ch(s.at(i));
        // A surrogate pair is one character: its halves must be converted together, since neither
        // has a UTF-8 form alone.
        if (s.at(i).isHighSurrogate() && i + 1 < s.size())
            ch += s.at(++i);
        const QByteArray bytes = ch.toUtf8();
        // 45 bytes become 60 in base64, and the 12 characters around them make 72, within the
        // limit of 75.
        if (pedaco.size() + bytes.size() > 45)
            fecha();
        pedaco += bytes;
    }
    fecha();
    return saida;
}

QByteArray textoCabecalho(const QString &s)
{
    return asciiImprimivel(s) ? s.toLatin1() : palavrasCodificadas(s);
}

QByteArray nomeExibicao(const QString &nome)
{
    if (!asciiImprimivel(nome))
        return palavrasCodificadas(nome);
    QByteArray q = nome.toLatin1();
    // Backslashes are doubled first; in the other order, the ones added before quotes would be
    // doubled as well.
    q.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + q + '"';
}

// The attachment's name as a Content-Disposition parameter: quoted when plain
// ASCII, otherwise in the RFC 2231 form that mail readers decode to Unicode.
QByteArray parametroNomeArquivo(const QString &nome)
{
    if (asciiImprimivel(nome) && !nome.contains(QLatin1Char('"')) && !nome.contains(QLatin1Char('\\')))
        return "filename=\"" + nome.toLatin1() + '"';
    // "ç.pdf" becomes filename*=UTF-8''%C3%A7.pdf; the punctuation listed here stays unescaped.
    return "filename*=UTF-8''" + nome.toUtf8().toPercentEncoding("!#$&+^`|~");
}

const char *tipoPorExtensao(const QString &nome)
{
    // Only the part after the last dot counts, in any case: "nota.XML" is application/xml.
    // Unlisted or absent extensions go out as plain bytes.
    const QString ext = QFileInfo(nome).suffix().toLower();
    if (ext == QLatin1String("xml"))
        return "application/xml";
    if (ext == QLatin1String("pdf"))
        return "application/pdf";
    if (ext == QLatin1String("zip"))
        return "application/zip";
    if (ext == QLatin1String("txt") || ext == QLatin1String("csv"))
        return "text/plain";
    return "application/octet-stream";
}

QByteArray linhasCrLf(const QString &texto)
{
    QString t = texto;
    // Every line end is first reduced to \n, so that an existing \r\n does not turn into \r\r\n in
    // the next step: "a\r\nb\rc" ends as "a\r\nb\r\nc".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t.toUtf8();
}

} // namespace

SmtpCliente::SmtpCliente(ContaSmtp conta)
    : m_conta(std::move(conta))
{
}

void SmtpCliente::enviar(const MensagemEmail &m) const
{
    if (m_conta.servidor.trimmed().isEmpty())
        throw ErroEmail(QStringLiteral("Servidor de e-mail não configurado."));
    if (m_conta.porta <= 0 || m_conta.porta > 65535)
        throw ErroEmail(QStringLiteral("Porta do servidor de e-mail inválida: %1").arg(m_conta.porta));
    if (m.destinatarios.isEmpty())
        throw ErroEmail(QStringLiteral("Nenhum destinatário informado."));

    // All addresses and attachment files are checked before the connection is opened, so a bad one
    // stops the message for every recipient.
    const QByteArray de = endereco(m.remetente);
    QList<QByteArray> para;
    for (const QString &d : m.destinatarios)
        para << endereco(d);
    QList<QByteArray> copias, ocultas, responder;
    for (const QString &d : m.copias)
        copias << endereco(d);
    for (const QString &d : m.copiasOcultas)
        ocultas << endereco(d);
    if (!m.responderPara.trimmed().isEmpty())
        responder << endereco(m.responderPara);
    for (const QString &d : m.outrosResponderPara)
        responder << endereco(d);
    for (const AnexoEmail &a : m.anexos) {
        if (!a.daMemoria && !QFileInfo(a.caminho).isFile())
            throw ErroEmail(QStringLiteral("Arquivo anexo não encontrado: %1").arg(a.caminho));
    }

    detalhe::CurlEasy h = detalhe::novoHandle(m_conta.caBundle, m_conta.tempoConexaoMs, m_conta.tempoLeituraMs);
    CURL *c = h.get();
    // libcurl keeps this pointer and writes the failure's details into it during the transfer, so
    // the buffer must last until the message is made from it.
    char erroBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erroBuffer);

    const QByteArray url = "smtp://" + m_conta.servidor.trimmed().toUtf8() + ':' + QByteArray::number(m_conta.porta);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    // STARTTLS is required: a server that does not offer it gets nothing.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    const QByteArray usuario = m_conta.usuario.toUtf8();
    const QByteArray senha = m_conta.senha.toUtf8();
    if (!usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    }

    const QByteArray envelopeDe = '<' + de + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, envelopeDe.constData());
    // libcurl does not copy lists: rcpt, and cab below, must stay alive until the transfer has
    // ended.
    detalhe::Lista rcpt;
    // The blind copies enter the message's path only here; no header below may name them.
    for (const QList<QByteArray> *lista : {&para, &copias, &ocultas})
        for (const QByteArray &p : *lista)
            rcpt.adiciona('<' + p + '>');
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    detalhe::Lista cab;
    cab.adiciona("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    cab.adiciona("From: " + (m.nomeRemetente.isEmpty() ? QByteArray() : nomeExibicao(m.nomeRemetente) + ' ')
                 + '<' + de + '>');
    cab.adiciona("To: " + para.join(", "));
    if (!copias.isEmpty())
        cab.adiciona("Cc: " + copias.join(", "));
    if (!responder.isEmpty())
        cab.adiciona("Reply-To: " + responder.join(", "));
    cab.adiciona("Subject: " + textoCabecalho(m.assunto));
    cab.adiciona("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
                 + de.mid(de.lastIndexOf('@') + 1) + '>');
    if (m.prioridadeAlta) {
        cab.adiciona("X-Priority: 1 (Highest)");
        cab.adiciona("X-MSMail-Priority: High");
        cab.adiciona("Importance: High");
    }
    // With a MIME body over SMTP, these lines become the headers of the message itself.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab.get());

    std::unique_ptr<curl_mime, LiberaMime> mime(curl_mime_init(c));
    const auto parteTexto = [](curl_mime *onde, const QString &conteudo, const char *tipo) {
        curl_mimepart *parte = curl_mime_addpart(onde);
        // curl_mime_data copies the bytes, so this local may go away when the lambda returns.
        const QByteArray corpo = linhasCrLf(conteudo);
        curl_mime_data(parte, corpo.constData(), size_t(corpo.size()));
        curl_mime_type(parte, tipo);
        // Quoted-printable carries the UTF-8 text as short ASCII lines, whatever the length of the
        // original ones.
        curl_mime_encoder(parte, "quoted-printable");
    };
    if (m.html.isEmpty()) {
        parteTexto(mime.get(), m.texto, "text/plain; charset=UTF-8");
    } else {
        // The HTML body with its plain text alternative, the plain one first.
        std::unique_ptr<curl_mime, LiberaMime> alternativas(curl_mime_init(c));
        // Readers show the last alternative they can handle, so the order matters. An empty
        // `texto` still gives an empty plain part.
        parteTexto(alternativas.get(), m.texto, "text/plain; charset=UTF-8");
        parteTexto(alternativas.get(), m.html, "text/html; charset=UTF-8");
        curl_mimepart *parte = curl_mime_addpart(mime.get());
        // Until this succeeds the unique_ptr still owns the alternatives, so the throw frees them;
        // afterwards freeing them here as well would be a double free.
        if (curl_mime_subparts(parte, alternativas.get()) != CURLE_OK)
            throw ErroEmail(QStringLiteral("Não foi possível montar o corpo do e-mail."));
        alternativas.release(); // owned by the part now
        curl_mime_type(parte, "multipart/alternative");
    }

    for (const AnexoEmail &a : m.anexos) {
        curl_mimepart *parte = curl_mime_addpart(mime.get());
        // Bytes from memory are copied into the part now, but a file is read only while the
        // message is being sent, so it must stay in place until then.
        if (a.daMemoria) {
            if (curl_mime_data(parte, a.dados.constData(), size_t(a.dados.size())) != CURLE_OK)
                throw ErroEmail(QStringLiteral("Não foi possível anexar %1").arg(a.nome));
        } else if (curl_mime_filedata(parte, QFile::encodeName(a.caminho).constData()) != CURLE_OK)
            throw ErroEmail(QStringLiteral("Não foi possível anexar o arquivo %1").arg(a.caminho));
        // The name shown comes from our own header below, not from the path.
        curl_mime_filename(parte, nullptr);
        // The type follows the name the recipient sees, not the path on disk.
        curl_mime_type(parte, tipoPorExtensao(a.nome));
        curl_mime_encoder(parte, "base64");
        detalhe::Lista cabParte;
        cabParte.adiciona("Content-Disposition: attachment; " + parametroNomeArquivo(a.nome));
        // The 1 hands the header list to the part, which frees it; hence solta() here, where the
        // lists above use get().
        curl_mime_headers(parte, cabParte.solta(), 1);
    }
    // The handle only refers to the tree, so `mime` keeps owning it and must outlive the transfer.
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    // Blocks until the server has accepted the message or the transfer has failed.
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        throw ErroEmail(detalhe::mensagem(rc, erroBuffer));
}

} // namespace net
