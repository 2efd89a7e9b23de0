/*
 * Sends mails through TQVMail to a local SMTP peer over TLS and checks what arrived. Each test
 * fills an object, calls Enviar() and reads the peer's messages back as JSON, together with the
 * scripted warnings and the recorded progress hook calls. Enviar() has three outcomes here: false
 * after a warning, with the object kept; true, with the object cleared; or a runtime_error, also
 * with the object cleared. The hook, the default account and the default CA bundle are static
 * state, so whatever sets them must also reset them.
 */
#include "app/QVMail.h"

#include "platform/crypt/QVCrypt.h"
#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"
#include "testutil/RoteiroDialogos.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Tipo = Dialogos::Tipo;

// Expected as the last line of each body compared here, after a single line break, whether the
// text is built in or given by the caller.
const QString Rodape = QStringLiteral("Esse email foi gerado pelo sistema, favor não responder ou enviar algo por ele.");

// The declaration order matters: smtp is built from tls, and C++ initialises members in the order
// they are declared.
class QVMailTest : public ::testing::Test
{
protected:
    const TlsLocal &tls = TlsLocal::compartilhado();
    // User and password must equal those in conta(); the login failure test works by changing only
    // the account's side.
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-da-conta")};
    QTemporaryDir dir;
    RoteiroDialogos roteiro;
    // One entry per hook call, written as "maximum/position text", for example "0/0 Erro ao Enviar
    // email!".
    QList<QString> ganchos;

    void SetUp() override
    {
        ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
        // The hook belongs to the class, not to a mail object, and this lambda captures the
        // fixture. TearDown must remove it, or a later send would call into a destroyed fixture.
        TQVMail::setOnProgresso([this](int maximo, int posicao, const QString &texto) {
            ganchos << QStringLiteral("%1/%2 %3").arg(maximo).arg(posicao).arg(texto);
        });
    }
    void TearDown() override { TQVMail::setOnProgresso(nullptr); }

    TContaEmail conta() const
    {
        TContaEmail c;
        c.Email = QStringLiteral("envio@trovex.test");
        c.Email_User = QStringLiteral("envio@trovex.test");
        c.Email_Password = QStringLiteral("senha-da-conta");
        c.Email_Host = QStringLiteral("127.0.0.1");
        c.Email_Port = QString::number(smtp.porta());
        // The peer's certificate is accepted through this CA. Replacing it with another one is
        // enough to make a send fail.
        c.CaBundle = tls.ca;
        return c;
    }

    // A mail of the given kind with everything it needs.
    void preenche(TQVMail &mail, TTipoEmail tipo = tpNF) const
    {
        // Enough for the kinds with a built-in subject and text. With tpOutros the caller still
        // has to set the title and the message.
        mail.setTipoEmail(tipo);
        mail.setRazaoEmissor(QStringLiteral("Padaria São João Ltda"));
        mail.setEmailEmissor(QStringLiteral("loja@padaria.com.br"));
        mail.setAddDestinatarios(QStringLiteral("cliente@exemplo.com.br"));
    }

    // Returns the path only after the QFile is destroyed, which flushes and closes it, so Enviar()
    // finds the full content. The file lives as long as the fixture's folder.
    QString arquivo(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = dir.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }

    // Mail text travels with CRLF line ends and may end in a line break. Both are normalised, so
    // "texto\r\nrodapé\r\n" compares as "texto\nrodapé".
    static QString corpo(const QJsonObject &o)
    {
        return o.value("body").toString().replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed();
    }
};

// One mail kind with its expected fixed texts. `assunto` is only the start of the subject and
// keeps its trailing space, because the issuer's name is appended to it.
struct CasoTipo {
    TTipoEmail tipo;
    const char *nome;
    const char *assunto;
    const char *corpo;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoTipo. Failures then show the case name instead of raw bytes.
void PrintTo(const CasoTipo &c, std::ostream *os)
{
    *os << c.nome;
}

class QVMailTipoTest : public QVMailTest, public ::testing::WithParamInterface<CasoTipo>
{
};

TEST_P(QVMailTipoTest, SubjectBodyReplyToAndPriorityOfEachKind)
{
    TQVMail mail(conta());
    preenche(mail, GetParam().tipo);
    ASSERT_TRUE(mail.Enviar());

    const auto msgs = smtp.mensagens();
    // Must be fatal, because msgs[0] is read next.
    ASSERT_EQ(msgs.size(), 1);
    const QJsonObject o = msgs[0];
    // For tpNF this gives "Nota fiscal da empresa Padaria São João Ltda".
    EXPECT_EQ(o.value("subject").toString(), QString::fromUtf8(GetParam().assunto) + QStringLiteral("Padaria São João Ltda"));
    EXPECT_EQ(corpo(o), QString::fromUtf8(GetParam().corpo) + QStringLiteral("\n") + Rodape);
    EXPECT_EQ(o.value("reply_to").toString(), QStringLiteral("loja@padaria.com.br"));
    // The recipient sees the issuer's name on the sending account's address. The shop's own
    // address appears only as reply-to, while envelope sender and login stay those of the account.
    EXPECT_EQ(o.value("from").toString(), QStringLiteral("Padaria São João Ltda <envio@trovex.test>"));
    EXPECT_EQ(o.value("to").toString(), QStringLiteral("cliente@exemplo.com.br"));
    EXPECT_EQ(o.value("mail_from").toString(), QStringLiteral("envio@trovex.test"));
    EXPECT_EQ(o.value("login").toString(), QStringLiteral("envio@trovex.test"));
    EXPECT_TRUE(o.value("tls").toBool());
    // Only the leading digit is compared, so text after it in the header does not matter.
    EXPECT_TRUE(o.value("x_priority").toString().startsWith(QLatin1Char('1')));
    EXPECT_TRUE(o.value("attachments").toArray().isEmpty());
}

// tpOutros is left out because its subject and text come from the caller. The case names become
// part of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tipos, QVMailTipoTest,
    ::testing::Values(
        CasoTipo{tpNF, "NF", "Nota fiscal da empresa ", "Segue em anexo a nota fiscal emitida."},
        CasoTipo{tpCTE, "CTE", "CTE da empresa ", "Segue em anexo o CTE emitido."},
        CasoTipo{tpMDF, "MDF", "MDF da empresa ", "Segue em anexo a MDF emitida."},
        CasoTipo{tpXML_NFe, "XML_NFe", "NFes da empresa ", "Segue em anexo os XMLs das NFes modelo 55 apurados no período."},
        CasoTipo{tpXML_NFC, "XML_NFC", "NFCs da empresa ", "Segue em anexo os XMLs das NFCs modelo 65 apurados no período."},
        CasoTipo{tpXML_CTE, "XML_CTE", "CTEs da empresa ", "Segue em anexo os XMLs das CTEs modelo 57 apurados no período."},
        CasoTipo{tpCartaCorrecao, "CartaCorrecao", "Carta de correção da empresa ", "Segue em anexo a carta de correção emitida."},
        CasoTipo{tpXML_CTEOS, "XML_CTEOS", "CTEOSs da empresa ", "Segue em anexo o CTEOS emitido."},
        CasoTipo{tpCTEOS, "CTEOS", "CTEOS da empresa ", "Segue em anexo o CTEOS emitido."}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(QVMailTest, NewObjectGoesAsNotaFiscal)
{
    TQVMail mail(conta());
    // The starting kind is tpNF only for a new object; after a send it is tpOutros.
    EXPECT_EQ(mail.TipoEmail(), tpNF);
    mail.setRazaoEmissor(QStringLiteral("Loja"));
    mail.setEmailEmissor(QStringLiteral("loja@exemplo.com.br"));
    mail.setAddDestinatarios(QStringLiteral("a@exemplo.com.br"));
    ASSERT_TRUE(mail.Enviar());
    // value(0) yields an empty object when nothing arrived, so the comparison fails instead of
    // reading out of range.
    EXPECT_EQ(smtp.mensagens().value(0).value("subject").toString(), QStringLiteral("Nota fiscal da empresa Loja"));
}

TEST_F(QVMailTest, OtherKindUsesTrimmedTitleAndMessage)
{
    TQVMail mail(conta());
    preenche(mail, tpOutros);
    mail.setTitulo(QStringLiteral("  Orçamento nº 7  "));
    mail.setMensagem(QStringLiteral("\n Segue o orçamento pedido. \n"));
    // The blanks are already gone before Enviar(), so the getter and the sent subject agree.
    EXPECT_EQ(mail.Titulo(), QStringLiteral("Orçamento nº 7"));
    ASSERT_TRUE(mail.Enviar());
    const QJsonObject o = smtp.mensagens().value(0);
    EXPECT_EQ(o.value("subject").toString(), QStringLiteral("Orçamento nº 7"));
    EXPECT_EQ(corpo(o), QStringLiteral("Segue o orçamento pedido.\n") + Rodape);
}

TEST_F(QVMailTest, AttachmentsArriveInOrderUnderTheirAccentedNames)
{
    TQVMail mail(conta());
    preenche(mail, tpXML_NFe);
    mail.setAddDestinatarios(QStringLiteral("contador@exemplo.com.br"));
    const QString xml = arquivo(QStringLiteral("35261211222333000181550010000000071000000070-nfe.xml"), "<nfeProc/>");
    // The length is explicit because the content holds a NUL; without it the array would end after
    // four bytes.
    const QString zip = arquivo(QStringLiteral("pacote.zip"), QByteArray("PK\x03\x04\x00\xff", 6));
    // An entry is "path|name", split at the first bar. The second bar here therefore stays in the
    // name, which arrives as "Relação de XMLs – março|2026.zip".
    mail.setAddAnexos(zip + QStringLiteral("|Relação de XMLs – março|2026.zip"));
    mail.setAddAnexos(xml + QStringLiteral("|Nota fiscal nº 7 ção.xml"));
    ASSERT_TRUE(mail.Enviar());

    const QJsonObject o = smtp.mensagens().value(0);
    // setAddDestinatarios adds to the list rather than replacing it: the address from preenche()
    // comes first, the one added above second.
    EXPECT_EQ(o.value("rcpt_tos").toArray(),
              QJsonArray({QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("contador@exemplo.com.br")}));
    const QJsonArray anexos = o.value("attachments").toArray();
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(anexos[0].toObject().value("filename").toString(), QStringLiteral("Relação de XMLs – março|2026.zip"));
    EXPECT_EQ(QByteArray::fromBase64(anexos[0].toObject().value("data").toString().toLatin1()),
              QByteArray("PK\x03\x04\x00\xff", 6));
    EXPECT_EQ(anexos[1].toObject().value("filename").toString(), QStringLiteral("Nota fiscal nº 7 ção.xml"));
    EXPECT_EQ(QByteArray::fromBase64(anexos[1].toObject().value("data").toString().toLatin1()), "<nfeProc/>");
    for (const auto &a : anexos)
        EXPECT_EQ(a.toObject().value("disposition").toString(), QStringLiteral("attachment"));
}

// Each call shows the first missing property only and leaves the object as it
// was, so the caller completes it and calls again.
TEST_F(QVMailTest, ValidationWarningsComeInOrderAndKeepTheObject)
{
    TQVMail mail(conta());
    mail.setTipoEmail(tpOutros);
    // Three blanks trim to an empty title, which counts as missing.
    mail.setTitulo(QStringLiteral("   "));
    mail.setAddAnexos(arquivo(QStringLiteral("a.pdf"), "%PDF") + QStringLiteral("|Danfe.pdf"));
    // One warning for each failing call below, in the order of the checks: title, message, issuer
    // name, issuer address, recipients.
    roteiro.espera(Tipo::Aviso, "Escolha outro tipo de email ou informe o Título!")
        .espera(Tipo::Aviso, "Escolha outro tipo de email ou informe a mensagem!")
        .espera(Tipo::Aviso, "Preencha a propriedade RazaoEmissor!")
        .espera(Tipo::Aviso, "Preencha a propriedade EmailEmissor!")
        .espera(Tipo::Aviso, "Preencha ao menos uma propriedade AddDestinatarios!");

    EXPECT_FALSE(mail.Enviar()); // blank title, even with RazaoEmissor empty too
    mail.setTitulo(QStringLiteral("Título"));
    EXPECT_FALSE(mail.Enviar());
    mail.setMensagem(QStringLiteral("Mensagem"));
    EXPECT_FALSE(mail.Enviar());
    mail.setRazaoEmissor(QStringLiteral("Empresa"));
    EXPECT_FALSE(mail.Enviar());
    mail.setEmailEmissor(QStringLiteral("empresa@exemplo.com.br"));
    EXPECT_FALSE(mail.Enviar());
    EXPECT_EQ(roteiro.mostrados().size(), 5);
    EXPECT_TRUE(smtp.mensagens().isEmpty());

    mail.setAddDestinatarios(QStringLiteral("a@exemplo.com.br"));
    ASSERT_TRUE(mail.Enviar());
    const QJsonObject o = smtp.mensagens().value(0);
    EXPECT_EQ(o.value("subject").toString(), QStringLiteral("Título"));
    EXPECT_EQ(o.value("attachments").toArray().size(), 1); // kept through the warnings
}

TEST_F(QVMailTest, SuccessfulSendClearsTheObject)
{
    TQVMail mail(conta());
    preenche(mail, tpCTE);
    mail.setAddAnexos(arquivo(QStringLiteral("c.xml"), "<cte/>") + QStringLiteral("|c.xml"));
    ASSERT_TRUE(mail.Enviar());
    // Clearing does not return to the constructor's tpNF. A reused object must be given its kind
    // again, or it is checked as tpOutros and asks for a title and message.
    EXPECT_EQ(mail.TipoEmail(), tpOutros);
    EXPECT_TRUE(mail.RazaoEmissor().isEmpty());
    EXPECT_TRUE(mail.EmailEmissor().isEmpty());
    EXPECT_TRUE(mail.Titulo().isEmpty());
    EXPECT_TRUE(mail.Mensagem().isEmpty());

    // Both lists are empty: without a new recipient the warning comes back, and
    // with one the mail goes without the old attachment.
    mail.setTipoEmail(tpNF);
    mail.setRazaoEmissor(QStringLiteral("Loja"));
    mail.setEmailEmissor(QStringLiteral("loja@exemplo.com.br"));
    roteiro.espera(Tipo::Aviso, "Preencha ao menos uma propriedade AddDestinatarios!");
    EXPECT_FALSE(mail.Enviar());
    mail.setAddDestinatarios(QStringLiteral("b@exemplo.com.br"));
    ASSERT_TRUE(mail.Enviar());
    const auto msgs = smtp.mensagens();
    // The peer keeps the messages of both sends, so the second mail is at index 1.
    ASSERT_EQ(msgs.size(), 2);
    EXPECT_TRUE(msgs[1].value("attachments").toArray().isEmpty());
    EXPECT_EQ(msgs[1].value("rcpt_tos").toArray(), QJsonArray({QStringLiteral("b@exemplo.com.br")}));
}

TEST_F(QVMailTest, ServerFailureCallsTheHookRaisesAndClears)
{
    TContaEmail c = conta();
    c.Email_Password = QStringLiteral("errada");
    TQVMail mail(c);
    preenche(mail);
    EXPECT_THROW(mail.Enviar(), std::runtime_error);
    // Comparing the whole list also proves that the hook ran exactly once.
    EXPECT_EQ(ganchos, QList<QString>{QStringLiteral("0/0 Erro ao Enviar email!")});
    EXPECT_EQ(mail.TipoEmail(), tpOutros);
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

TEST_F(QVMailTest, UntrustedServerIsASendFailure)
{
    TContaEmail c = conta();
    // A CA that did not issue the peer's certificate. The failed handshake ends like a refused
    // login: an exception and one hook call.
    c.CaBundle = tls.outraCa;
    TQVMail mail(c);
    preenche(mail);
    EXPECT_THROW(mail.Enviar(), std::runtime_error);
    EXPECT_EQ(ganchos.size(), 1);
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

TEST_F(QVMailTest, MissingAttachmentRaisesWithoutTheHookAndClears)
{
    // The first entry points to a file that does not exist. The second file exists, but its entry
    // has no bar, so its path is not recognised.
    const QStringList entradas = {dir.filePath(QStringLiteral("nao-existe.xml")) + QStringLiteral("|n.xml"),
                                  arquivo(QStringLiteral("sem-barra.xml"), "x")}; // no "|": empty path
    for (const QString &entrada : entradas) {
        TQVMail mail(conta());
        preenche(mail);
        mail.setAddAnexos(entrada);
        // Caught by hand, since EXPECT_THROW would not let the message be checked.
        try {
            mail.Enviar();
            ADD_FAILURE() << "enviado com " << entrada.toStdString();
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Arquivo anexo não encontrado"))) << e.what();
        }
        EXPECT_EQ(mail.TipoEmail(), tpOutros);
    }
    // The hook reports failures of the sending itself; a missing attachment raises without it.
    EXPECT_TRUE(ganchos.isEmpty());
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

// There is no built-in account: until the settings give one, nothing is sent.
TEST_F(QVMailTest, UnconfiguredAccountIsASendFailure)
{
    // Empties the program's account first, so that ContaPadrao() below has nothing configured.
    QVCrypt::setContaEmail({});
    TContaEmail semPorta = conta();
    semPorta.Email_Port = QStringLiteral("smtp");
    for (const TContaEmail &c : {TQVMail::ContaPadrao(), semPorta}) {
        TQVMail mail(c);
        preenche(mail);
        EXPECT_THROW(mail.Enviar(), std::runtime_error);
    }
    // One call for each of the two accounts, the empty one and the one whose port is not a number.
    EXPECT_EQ(ganchos.size(), 2);
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

TEST_F(QVMailTest, ObjectsWithoutAnAccountUseTheProgramDefault)
{
    const TContaEmail c = conta();
    QVCrypt::setContaEmail({c.Email, c.Email_User, c.Email_Password, c.Email_Host, c.Email_Port});
    // The CA bundle is set apart because the stored account carries only address, user, password,
    // host and port.
    TQVMail::setCaBundlePadrao(tls.ca);
    TQVMail mail;
    // Both defaults are emptied after the object is built, and the send still succeeds: account
    // and bundle are taken at construction. This also leaves no default behind for later tests.
    QVCrypt::setContaEmail({});
    TQVMail::setCaBundlePadrao(QString());
    preenche(mail, tpMDF);
    ASSERT_TRUE(mail.Enviar());
    EXPECT_EQ(smtp.mensagens().size(), 1);
}

} // namespace
