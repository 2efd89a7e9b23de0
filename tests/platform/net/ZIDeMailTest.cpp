// The mail component the fiscal components send through, against the local SMTP server.
#include "platform/net/ZIDeMail.h"

#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Keeps one TZIDeMail that gathers recipients, bodies and attachments call by call until Enviar().
// GoogleTest builds a new fixture for each test, so nothing gathered in one reaches the next.
class ZIDeMailTest : public ::testing::Test
{
protected:
    const TlsLocal &tls = TlsLocal::compartilhado();
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-smtp")};
    QTemporaryDir dir;
    TZIDeMail mail;

    // Account and sender are set as plain fields on the component before each test, so the tests
    // add only what belongs to a message.
    void SetUp() override
    {
        ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
        mail.Conta = smtp.conta();
        mail.Remetente = QStringLiteral("envio@trovex.test");
        mail.NomeRemetente = QStringLiteral("Transportadora Teste");
    }
};

// Builds one message with every kind of recipient, both bodies and both kinds of attachment, then
// compares the envelope, the headers and the raw stored file separately.
TEST_F(ZIDeMailTest, CopiasOcultasSoNoEnvelopeHtmlComAlternativaEAnexoDaMemoria)
{
    const QString arquivo = dir.filePath(QStringLiteral("danfe.pdf"));
    {
        // The inner block closes the file, and so flushes it, before its path is handed to the
        // component.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 teste");
    }
    mail.AdicionarDestinatario(QStringLiteral("cliente@exemplo.com.br"));
    mail.AdicionarCopia(QStringLiteral("copia1@exemplo.com.br"));
    mail.AdicionarCopia(QStringLiteral("copia2@exemplo.com.br"));
    mail.AdicionarCopiaOculta(QStringLiteral("oculta@exemplo.com.br"));
    // Repeated calls add up instead of replacing each other: the two addresses end in one Reply-To
    // header, separated by a comma.
    mail.AdicionarResponderPara(QStringLiteral("a@loja.com.br"));
    mail.AdicionarResponderPara(QStringLiteral("b@loja.com.br"));
    mail.Subject = QStringLiteral("CT-e nº 123");
    // HTML and plain text are both given, so the message carries the same content twice and the
    // reader's program can pick one; both are checked below.
    mail.setCorpoHTML(QStringLiteral("<p>Segue o <b>CT-e</b>.</p>"));
    mail.setCorpoTexto(QStringLiteral("Segue o CT-e."));
    const QByteArray xml = "<CTe>ç</CTe>";
    // Content from memory has no path to take a name from, so the name is passed along. The file
    // version below derives "danfe.pdf" from the path.
    mail.AdicionarAnexo(xml, QStringLiteral("4124-cte.xml"));
    mail.AdicionarAnexoArquivo(arquivo);
    mail.Enviar();

    const auto msgs = smtp.mensagens();
    ASSERT_EQ(msgs.size(), 1);
    const QJsonObject o = msgs[0];
    // The envelope lists everyone who gets the message, in the order recipient, copies, blind
    // copy. It is the only place where the blind copy may appear.
    EXPECT_EQ(o.value("rcpt_tos").toArray(),
              QJsonArray({QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("copia1@exemplo.com.br"),
                          QStringLiteral("copia2@exemplo.com.br"), QStringLiteral("oculta@exemplo.com.br")}));
    EXPECT_EQ(o.value("to").toString(), QStringLiteral("cliente@exemplo.com.br"));
    EXPECT_EQ(o.value("cc").toString(), QStringLiteral("copia1@exemplo.com.br, copia2@exemplo.com.br"));
    // The blind copy is in no header the recipients see.
    EXPECT_EQ(o.value("bcc").toString(), QString());
    // The first message stored is read raw, because the parsed fields would not reveal the address
    // in some other header or in the body.
    QFile eml(smtp.pasta() + QStringLiteral("/001.eml"));
    ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
    EXPECT_FALSE(eml.readAll().contains("oculta@exemplo.com.br"));
    EXPECT_EQ(o.value("reply_to").toString(), QStringLiteral("a@loja.com.br, b@loja.com.br"));
    EXPECT_EQ(o.value("subject").toString(), QStringLiteral("CT-e nº 123"));
    EXPECT_EQ(o.value("body").toString().trimmed(), QStringLiteral("Segue o CT-e."));
    EXPECT_EQ(o.value("html").toString().trimmed(), QStringLiteral("<p>Segue o <b>CT-e</b>.</p>"));
    const QJsonArray anexos = o.value("attachments").toArray();
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(anexos[0].toObject().value("filename").toString(), QStringLiteral("4124-cte.xml"));
    EXPECT_EQ(QByteArray::fromBase64(anexos[0].toObject().value("data").toString().toLatin1()), xml);
    EXPECT_EQ(anexos[1].toObject().value("filename").toString(), QStringLiteral("danfe.pdf"));
    EXPECT_EQ(QByteArray::fromBase64(anexos[1].toObject().value("data").toString().toLatin1()),
              QByteArray("%PDF-1.4 teste"));
}

TEST_F(ZIDeMailTest, LimparMensagemEsqueceTudoMenosAConta)
{
    mail.AdicionarDestinatario(QStringLiteral("x@exemplo.com.br"));
    mail.AdicionarCopiaOculta(QStringLiteral("y@exemplo.com.br"));
    mail.AdicionarAnexo("a", QStringLiteral("a.txt"));
    mail.Subject = QStringLiteral("s");
    mail.setCorpoHTML(QStringLiteral("<p>h</p>"));
    mail.LimparMensagem();
    // Mensagem() returns the message as the component now holds it, so the clearing can be checked
    // field by field without sending.
    const net::MensagemEmail m = mail.Mensagem();
    EXPECT_TRUE(m.destinatarios.isEmpty());
    EXPECT_TRUE(m.copiasOcultas.isEmpty());
    EXPECT_TRUE(m.anexos.isEmpty());
    EXPECT_TRUE(m.assunto.isEmpty());
    EXPECT_TRUE(m.html.isEmpty());
    // The sender belongs to the settings that outlive a message; losing it would force callers to
    // set it again before each one.
    EXPECT_EQ(m.remetente, QStringLiteral("envio@trovex.test"));
    // Without a recipient nothing is sent.
    EXPECT_THROW(mail.Enviar(), net::ErroEmail);
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

// A blind copy appears in no header, yet it goes through the same address check as the others. The
// valid recipient beside it does not get the message either.
TEST_F(ZIDeMailTest, CopiaOcultaQueForjariaCabecalhoERecusada)
{
    mail.AdicionarDestinatario(QStringLiteral("cliente@exemplo.com.br"));
    mail.AdicionarCopiaOculta(QStringLiteral("a@b.com\r\nSubject: forjado"));
    EXPECT_THROW(mail.Enviar(), net::ErroEmail);
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

// Tags go first and entities are decoded after them: in the first case "&lt;ok&gt;" ends as
// "<ok>", which would have vanished as a tag had the decoding come earlier. Each entity is decoded
// once, without looking again at the result.
TEST(ZIDeMailStripHTML, MarcasForaQuebrasEEntidades)
{
    // A closing paragraph tag becomes a line break, so the result ends with one, while the bold
    // tags leave nothing behind.
    EXPECT_EQ(TZIDeMail::StripHTML(QStringLiteral("<p>Olá <b>Maria</b></p><p>A &amp; B &lt;ok&gt;</p>")),
              QStringLiteral("Olá Maria\nA & B <ok>\n"));
    // Both spellings of the break count, whatever their case and with or without the slash, and a
    // line break takes the place of each.
    EXPECT_EQ(TZIDeMail::StripHTML(QStringLiteral("linha 1<br>linha 2<BR/>fim")), QStringLiteral("linha 1\nlinha 2\nfim"));
    // A style element is dropped with its content; removing just its tags would leave the rules in
    // the text.
    EXPECT_EQ(TZIDeMail::StripHTML(QStringLiteral("<style>p{color:red}</style>texto")), QStringLiteral("texto"));
    EXPECT_EQ(TZIDeMail::StripHTML(QStringLiteral("sem marcas")), QStringLiteral("sem marcas"));
    // "&amp;lt;" is the text "&lt;", not "<".
    EXPECT_EQ(TZIDeMail::StripHTML(QStringLiteral("&amp;lt;")), QStringLiteral("&lt;"));
}

} // namespace
