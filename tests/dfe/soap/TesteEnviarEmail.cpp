// The component's e-mail through its linked mail component, against the local SMTP server.
#include "Comum.h"

#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"
#include "testutil/Excecao.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {

// Gives each test a running SMTP server, a temporary folder and a component with no mail linked
// yet. The server records what it accepts, and the tests read that record through mensagens().
class EnviarEmail : public ::testing::Test
{
protected:
    const TlsLocal &tls = TlsLocal::compartilhado();
    // Members are built in declaration order, so tls has to stand before smtp, which is
    // constructed from it.
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-smtp")};
    QTemporaryDir dir;
    ComponenteTeste c;

    // A fatal failure in SetUp keeps the test body from running, so a server that did not start is
    // reported once with its own error text.
    void SetUp() override { ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString(); }

    std::unique_ptr<TZIDeMail> novoMail()
    {
        auto m = std::make_unique<TZIDeMail>();
        // The account comes from the server itself, so address and password match unless a test
        // alters them.
        m->Conta = smtp.conta();
        m->Remetente = QStringLiteral("envio@trovex.test");
        return m;
    }
};

// Covers the two ways of having no mail component, never linked and linked but since destroyed.
// Both must end in the same message.
TEST_F(EnviarEmail, SemComponenteDeEmailFalhaSemEnviar)
{
    EXPECT_EQ(MensagemDaExcecao<EZIDeDFeException>([&] { c.EnviarEmail(QStringLiteral("a@b.com.br"), QStringLiteral("x")); }),
              QStringLiteral("Componente ZIDeMail não associado"));
    // A linked mail component that is destroyed leaves no dangling link.
    {
        // The mail dies at the end of this block while still linked. The component has to notice
        // and clear its pointer, or the next EnviarEmail would use freed memory.
        auto mail = novoMail();
        c.SetMAIL(mail.get());
        EXPECT_EQ(c.MAIL(), mail.get());
    }
    EXPECT_EQ(c.MAIL(), nullptr);
    EXPECT_EQ(MensagemDaExcecao<EZIDeDFeException>([&] { c.EnviarEmail(QStringLiteral("a@b.com.br"), QStringLiteral("x")); }),
              QStringLiteral("Componente ZIDeMail não associado"));
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

TEST_F(EnviarEmail, DocumentoArquivosCopiasEResponderPara)
{
    auto mail = novoMail();
    // SetMAIL gets a plain pointer and the unique_ptr stays the owner, so mail must outlive the
    // send.
    c.SetMAIL(mail.get());
    // What a previous message left behind is not sent again.
    mail->AdicionarDestinatario(QStringLiteral("antigo@exemplo.com.br"));
    mail->AdicionarAnexo("velho", QStringLiteral("velho.txt"));

    const QString pdf = dir.filePath(QStringLiteral("4124-nfe.pdf"));
    {
        // The inner block closes the file, which flushes the bytes to disk before EnviarEmail
        // attaches it by path.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
    }
    QBuffer documento;
    documento.setData("<nfeProc>xml</nfeProc>");
    ASSERT_TRUE(documento.open(QIODevice::ReadOnly));
    documento.seek(10); // read from the start whatever the position
    const QStringList linhas = {QStringLiteral("<p>Prezado cliente,</p>"), QStringLiteral("<p>segue a nota &amp; o DANFE.</p>")};
    const QStringList copias = {QStringLiteral("cc@exemplo.com.br")};
    const QStringList anexos = {pdf};
    const QStringList responder = {QStringLiteral("loja@exemplo.com.br")};
    const QStringList ocultas = {QStringLiteral("arquivo@exemplo.com.br")};
    c.EnviarEmail(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("NF-e 123"), &linhas, &copias, &anexos,
                  &documento, QStringLiteral("4124-nfe.xml"), &responder, &ocultas);

    const auto msgs = smtp.mensagens();
    ASSERT_EQ(msgs.size(), 1);
    const QJsonObject o = msgs[0];
    // The envelope lists the main recipient, the copy and the blind copy, in that order. The old
    // recipient is gone, and the blind copy does not show in the To and Cc values checked below.
    EXPECT_EQ(o.value("rcpt_tos").toArray(),
              QJsonArray({QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("cc@exemplo.com.br"),
                          QStringLiteral("arquivo@exemplo.com.br")}));
    EXPECT_EQ(o.value("to").toString(), QStringLiteral("cliente@exemplo.com.br"));
    EXPECT_EQ(o.value("cc").toString(), QStringLiteral("cc@exemplo.com.br"));
    EXPECT_EQ(o.value("reply_to").toString(), QStringLiteral("loja@exemplo.com.br"));
    EXPECT_EQ(o.value("subject").toString(), QStringLiteral("NF-e 123"));
    EXPECT_TRUE(o.value("html").toString().contains(QStringLiteral("<p>segue a nota &amp; o DANFE.</p>")));
    // The plain text is derived from the HTML lines: tags dropped, the entity turned into an
    // ampersand, a blank line between paragraphs. Line ends are made uniform before comparing.
    EXPECT_EQ(o.value("body").toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(),
              QStringLiteral("Prezado cliente,\n\nsegue a nota & o DANFE."));
    // The document stream first, then the files.
    const QJsonArray a = o.value("attachments").toArray();
    // Two and not three: velho.txt, attached before the call, was cleared.
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0].toObject().value("filename").toString(), QStringLiteral("4124-nfe.xml"));
    // Complete from its first byte, although the buffer stood at position 10 when it was handed
    // over.
    EXPECT_EQ(QByteArray::fromBase64(a[0].toObject().value("data").toString().toLatin1()),
              QByteArray("<nfeProc>xml</nfeProc>"));
    EXPECT_EQ(a[1].toObject().value("filename").toString(), QStringLiteral("4124-nfe.pdf"));
}

TEST_F(EnviarEmail, FalhaDoServidorChegaAoChamador)
{
    auto mail = novoMail();
    // The one wrong value is the password, changed before linking. The mail library's own
    // exception type must come through EnviarEmail, and the server must have kept no message.
    mail->Conta.senha = QStringLiteral("errada");
    c.SetMAIL(mail.get());
    EXPECT_THROW(c.EnviarEmail(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("x")), net::ErroEmail);
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

} // namespace
