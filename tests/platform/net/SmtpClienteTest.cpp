/*
 * Sends mail through net::SmtpCliente to a local SmtpTeste server and reads back what the server
 * stored as JSON. conta() holds the credentials the server expects and mensagem() a small valid
 * message, and the tests alter one or more fields of these copies. Failures surface as
 * net::ErroEmail, so the negative tests check both the exception and that mensagens() stayed
 * empty. Attachments are given as file paths, so their files must exist before enviar() runs.
 */
#include "platform/net/SmtpCliente.h"

#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SmtpClienteTest : public ::testing::Test
{
protected:
    // Declared before smtp, whose initialiser uses it; changing the order would pass a reference
    // not yet bound.
    const TlsLocal &tls = TlsLocal::compartilhado();
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-smtp")};
    QTemporaryDir dir;

    // Stops here with the server's own error output if it did not start, instead of letting each
    // test fail on a refused connection.
    void SetUp() override { ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString(); }

    net::ContaSmtp conta() const
    {
        net::ContaSmtp c;
        c.servidor = QStringLiteral("127.0.0.1");
        c.porta = smtp.porta();
        c.usuario = QStringLiteral("envio@trovex.test");
        c.senha = QStringLiteral("senha-smtp");
        c.caBundle = tls.ca;
        return c;
    }

    // Writes the file into the temporary directory and returns its path. The QFile closes on
    // return, which flushes the content before the client reads it. Reusing a name overwrites the
    // earlier file, and the directory is removed along with the fixture.
    QString arquivo(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = dir.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }

    net::MensagemEmail mensagem() const
    {
        net::MensagemEmail m;
        m.remetente = QStringLiteral("envio@trovex.test");
        m.nomeRemetente = QStringLiteral("Padaria São João Ltda");
        m.destinatarios = {QStringLiteral("cliente@exemplo.com.br")};
        m.assunto = QStringLiteral("Olá");
        m.texto = QStringLiteral("texto");
        return m;
    }
};

TEST_F(SmtpClienteTest, MessageArrivesOverStartTlsWithHeadersTextAndAttachmentsInOrder)
{
    net::MensagemEmail m = mensagem();
    m.destinatarios << QStringLiteral("contador@exemplo.com.br");
    m.responderPara = QStringLiteral("loja@padaria.com.br");
    // An encoded word in a header may have at most 75 characters, so this subject has to be split
    // over several. Its accented letters and dash take more than one byte each, and joining the
    // parts again must give the same text.
    m.assunto = QStringLiteral("Carta de correção da empresa Padaria São João Ltda — um assunto bem longo para "
                               "passar de uma palavra codificada só");
    m.texto = QStringLiteral("Segue em anexo.\nEsse email foi gerado pelo sistema, favor não responder.");
    m.prioridadeAlta = true;
    const QByteArray binario("\x00\x01\xff\xfe binário", 12);
    // The names hold accents, a dash and a question mark, the last being a delimiter inside
    // encoded words; they must come back unchanged.
    m.anexos = {{arquivo(QStringLiteral("a.xml"), "<xml>ç</xml>"), QStringLiteral("Nota Fiscal nº 12 – ação.xml"),
                 false, {}},
                {arquivo(QStringLiteral("b.bin"), binario), QStringLiteral("zz primeiro?.pdf"), false, {}}};

    net::SmtpCliente(conta()).enviar(m);

    const auto msgs = smtp.mensagens();
    ASSERT_EQ(msgs.size(), 1);
    const QJsonObject o = msgs[0];
    EXPECT_TRUE(o.value("tls").toBool());
    EXPECT_EQ(o.value("login").toString(), QStringLiteral("envio@trovex.test"));
    EXPECT_EQ(o.value("mail_from").toString(), QStringLiteral("envio@trovex.test"));
    EXPECT_EQ(o.value("rcpt_tos").toArray(),
              QJsonArray({QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("contador@exemplo.com.br")}));
    EXPECT_EQ(o.value("subject").toString(), m.assunto);
    EXPECT_EQ(o.value("from").toString(), QStringLiteral("Padaria São João Ltda <envio@trovex.test>"));
    EXPECT_EQ(o.value("to").toString(), QStringLiteral("cliente@exemplo.com.br, contador@exemplo.com.br"));
    EXPECT_EQ(o.value("reply_to").toString(), QStringLiteral("loja@padaria.com.br"));
    // Only the first character is compared, so both a bare "1" and a "1" followed by a description
    // are accepted.
    EXPECT_TRUE(o.value("x_priority").toString().startsWith(QLatin1Char('1')));
    // Mail lines travel with CRLF, while the text was given with "\n". Converting them and
    // trimming the outer white space leaves only the content to compare.
    EXPECT_EQ(o.value("body").toString().replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed(), m.texto);

    const QJsonArray anexos = o.value("attachments").toArray();
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(anexos[0].toObject().value("filename").toString(), m.anexos[0].nome);
    EXPECT_EQ(anexos[0].toObject().value("disposition").toString(), QStringLiteral("attachment"));
    // The server's record carries attachment data as base64, since a JSON string cannot hold
    // arbitrary bytes.
    EXPECT_EQ(QByteArray::fromBase64(anexos[0].toObject().value("data").toString().toLatin1()),
              QByteArray("<xml>ç</xml>"));
    EXPECT_EQ(anexos[1].toObject().value("filename").toString(), m.anexos[1].nome);
    EXPECT_EQ(QByteArray::fromBase64(anexos[1].toObject().value("data").toString().toLatin1()), binario);
}

TEST_F(SmtpClienteTest, WrongPasswordFailsAndNothingIsDelivered)
{
    net::ContaSmtp c = conta();
    c.senha = QStringLiteral("errada");
    EXPECT_THROW(net::SmtpCliente(c).enviar(mensagem()), net::ErroEmail);
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

TEST_F(SmtpClienteTest, ServerNotSignedByTheConfiguredCaIsRefused)
{
    net::ContaSmtp c = conta();
    // The login data stay correct, so the refusal can come only from checking the server's
    // certificate.
    c.caBundle = tls.outraCa;
    EXPECT_THROW(net::SmtpCliente(c).enviar(mensagem()), net::ErroEmail);
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

// An address ends up in header lines: one carrying a line break or header
// syntax must never reach the server.
TEST_F(SmtpClienteTest, AddressesThatCouldForgeHeadersAreRefused)
{
    // In order: a line break that would start a new header, a comma that would make two
    // recipients, angle brackets that are header syntax, no at sign, and nothing after the at
    // sign.
    const QStringList ruins = {QStringLiteral("a@b.com\r\nBcc: x@y.com"), QStringLiteral("a@b.com, c@d.com"),
                               QStringLiteral("<a@b.com>"), QStringLiteral("sem-arroba"), QStringLiteral("a@")};
    for (const QString &ruim : ruins) {
        // Puts each bad address in turn in the recipient, the reply address and the sender, which
        // makes 5 x 3 = 15 attempts, each on a fresh message.
        for (int onde = 0; onde < 3; ++onde) {
            net::MensagemEmail m = mensagem();
            (onde == 0 ? m.destinatarios[0] : onde == 1 ? m.responderPara : m.remetente) = ruim;
            try {
                net::SmtpCliente(conta()).enviar(m);
                // Reached only when enviar() did not throw; an exception of another type escapes
                // the handler and fails the test too.
                ADD_FAILURE() << "aceito: " << ruim.toStdString();
            } catch (const net::ErroEmail &e) {
                // A rejection by the server would also be an ErroEmail. The text tells that this
                // one came from the address check.
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Endereço de e-mail inválido")))
                    << e.what();
            }
        }
    }
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

TEST_F(SmtpClienteTest, MissingAttachmentFailsBeforeSending)
{
    net::MensagemEmail m = mensagem();
    // The directory exists but no such file was written in it, so reading the attachment is what
    // fails.
    m.anexos = {{dir.filePath(QStringLiteral("nao-existe.xml")), QStringLiteral("x.xml"), false, {}}};
    EXPECT_THROW(net::SmtpCliente(conta()).enviar(m), net::ErroEmail);
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

} // namespace
