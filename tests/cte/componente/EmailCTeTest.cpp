// A signed CT-e e-mailed by the component through its linked mail component, received
// by the local SMTP server, with the component's status "sending e-mail" around it.
#include "AjudaComponenteCTe.h"

#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"
#include "testutil/PkiTeste.h"

#include <QBuffer>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cte;

namespace {

// Sends a signed CT-e through a component, its linked mail component and a local SMTP server, then
// inspects what the server received. SetUp builds the component and points the mail account at
// that server. The linking with SetMAIL is left to the tests, because one of them needs the
// unlinked state. Status changes collect in a vector that the tests compare whole, so an extra or
// missing notification fails them.
class EmailCTe : public ::testing::Test
{
protected:
    const TlsLocal &tls = TlsLocal::compartilhado();
    // Members are built in declaration order, so tls must stay above smtp, whose constructor takes
    // it.
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-smtp")};
    QTemporaryDir pasta;
    std::unique_ptr<TZIDeCTe> c;
    TZIDeMail mail;
    std::vector<int> estados;

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // the server or the test certificates.
        ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        c = NovoComponenteCTe(TModeloCTe::moCTe, pasta.path());
        mail.Conta = smtp.conta();
        mail.Remetente = QStringLiteral("envio@trovex.test");
        // The callback receives no status, so it reads the component's current one while being
        // notified.
        c->OnStatusChange = [this] { estados.push_back(int(c->Status())); };
    }
};

TEST_F(EmailCTe, CTeAssinadoChegaAoDestinatario)
{
    c->SetMAIL(&mail);
    Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
    k->Assinar();
    QBuffer documento;
    documento.setData(k->XMLOriginal().toUtf8());
    const QStringList linhas = {QStringLiteral("<p>Segue o CT-e.</p>")};
    c->EnviarEmail(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("CT-e ") + k->NumID(), &linhas, nullptr,
                   nullptr, &documento, k->CalcularNomeArquivo());

    // The callback was already recording during Assinar, so this also requires that signing
    // reported no status.
    EXPECT_EQ(estados, (std::vector<int>{int(TStatusCTe::stCTeEmail), int(TStatusCTe::stCTeIdle)}));
    const auto msgs = smtp.mensagens();
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0].value("rcpt_tos").toArray(), QJsonArray({QStringLiteral("cliente@exemplo.com.br")}));
    EXPECT_EQ(msgs[0].value("subject").toString(), QStringLiteral("CT-e ") + k->NumID());
    const QJsonArray a = msgs[0].value("attachments").toArray();
    // Fatal, because the next lines index the first attachment.
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a[0].toObject().value("filename").toString(), k->NumID() + QStringLiteral("-cte.xml"));
    // The server reports attachment data in base64; the signature is checked over the decoded
    // bytes that travelled, not over the buffer sent.
    const QByteArray xml = QByteArray::fromBase64(a[0].toObject().value("data").toString().toLatin1());
    QString saida;
    EXPECT_EQ(VerificarComXmlsec(xml, saida), 0) << saida.toStdString();
}

TEST_F(EmailCTe, FalhaVoltaOStatusAoOcioso)
{
    // No mail component linked.
    EXPECT_THROW(c->EnviarEmail(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("x")), EZIDeDFeException);
    EXPECT_EQ(c->Status(), TStatusCTe::stCTeIdle);
    // Even a send that fails for want of a mail component passes through the e-mail status first.
    EXPECT_EQ(estados, (std::vector<int>{int(TStatusCTe::stCTeEmail), int(TStatusCTe::stCTeIdle)}));
    // A server refusing the account.
    estados.clear();
    // The server was created with "senha-smtp", so this login is refused.
    mail.Conta.senha = QStringLiteral("errada");
    c->SetMAIL(&mail);
    EXPECT_ANY_THROW(c->EnviarEmail(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("x")));
    EXPECT_EQ(c->Status(), TStatusCTe::stCTeIdle);
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

} // namespace
