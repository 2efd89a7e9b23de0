// A note and its DANFE e-mailed by the NF-e component through its linked mail component,
// received by the local SMTP server.
#include "AjudaComponente.h"

#include "nfe/danfe/ZIDeDFeDANFeReport.h"
#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes a small PDF per note into its folder, as the printout does, and names it.
class DANFeArquivo : public TZIDeDFeDANFeReport
{
public:
    explicit DANFeArquivo(const QString &pasta) : m_pasta(pasta) {}
    int pdfs = 0;
    void ImprimirDANFEPDF(TNFe *nfe) override
    {
        ++pdfs;
        // The first three characters of the Id are the letters NFe, so the file is named by the
        // bare key. A null note gives just "-nfe.pdf".
        const QString arquivo = QDir(m_pasta).filePath(QStringLiteral("%1-nfe.pdf").arg(nfe ? nfe->infNFe.Id.mid(3) : QString()));
        QFile f(arquivo);
        if (f.open(QIODevice::WriteOnly))
            f.write("%PDF-1.4 DANFE");
        // The sender learns the path from here. The file is closed when f leaves the method, so
        // its bytes are on disk before the caller attaches it.
        setArquivoPDF(arquivo);
    }

private:
    QString m_pasta;
};

class EmailNFe : public ::testing::Test
{
protected:
    // Declared before smtp because members are built in this order and the server takes it as an
    // argument.
    const TlsLocal &tls = TlsLocal::compartilhado();
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-smtp")};
    QTemporaryDir pasta;
    std::unique_ptr<TZIDeNFe> c;
    TZIDeMail mail;

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a server.
        ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
        c = NovoComponente(55, pasta.path());
        mail.Conta = smtp.conta();
        mail.Remetente = QStringLiteral("envio@trovex.test");
        c->SetMAIL(&mail);
    }
};

TEST_F(EmailNFe, NotaAssinadaEDANFeEmPDFChegamAoDestinatario)
{
    DANFeArquivo danfe(pasta.path());
    // The report is local to the test and dies before the component, hence the link undone on the
    // last line.
    c->SetDANFE(&danfe);
    NotaFiscal *n = c->NotasFiscais().Add();
    Preencher(n->NFe(), 55);
    n->Assinar();
    const QString chave = n->NumID();
    ASSERT_EQ(chave.size(), 44);
    std::vector<int> estados;
    // Records the status at each change, so the order and the number of changes are checked
    // together.
    c->OnStatusChange = [&] { estados.push_back(int(c->Status())); };

    const QStringList linhas = {QStringLiteral("<p>Segue a NF-e.</p>")};
    const QStringList copias = {QStringLiteral("contador@exemplo.com.br")};
    n->EnviarEmail(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("NF-e ") + chave, &linhas, true, &copias);

    EXPECT_EQ(danfe.pdfs, 1);
    // "Sending e-mail" while it ran, idle afterwards.
    EXPECT_EQ(estados, (std::vector<int>{int(TStatusNFe::stNFeEmail), int(TStatusNFe::stIdle)}));
    const auto msgs = smtp.mensagens();
    ASSERT_EQ(msgs.size(), 1);
    const QJsonObject o = msgs[0];
    // The copy is a recipient of the same message, after the main one; no second message is sent.
    EXPECT_EQ(o.value("rcpt_tos").toArray(),
              QJsonArray({QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("contador@exemplo.com.br")}));
    EXPECT_EQ(o.value("body").toString().trimmed(), QStringLiteral("Segue a NF-e."));
    const QJsonArray a = o.value("attachments").toArray();
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0].toObject().value("filename").toString(), chave + QStringLiteral("-nfe.xml"));
    const QByteArray xml = QByteArray::fromBase64(a[0].toObject().value("data").toString().toLatin1());
    // The attachment is the note's XML byte for byte. Writing it anew could break the signature it
    // carries.
    EXPECT_EQ(QString::fromUtf8(xml), n->XMLOriginal());
    EXPECT_TRUE(xml.contains("<Signature"));
    EXPECT_EQ(a[1].toObject().value("filename").toString(), chave + QStringLiteral("-nfe.pdf"));
    EXPECT_EQ(QByteArray::fromBase64(a[1].toObject().value("data").toString().toLatin1()), QByteArray("%PDF-1.4 DANFE"));
    // Unlinks the report before it goes out of scope, so the component keeps no pointer to it.
    c->SetDANFE(nullptr);
}

TEST_F(EmailNFe, SemPDFNaoPedeODANFeESemDANFeFalhaAntesDeEnviar)
{
    NotaFiscal *n = c->NotasFiscais().Add();
    Preencher(n->NFe(), 55);
    n->Assinar();
    // Without the PDF no DANFE is needed: only the XML goes.
    n->EnviarEmail(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("XML"), nullptr, false);
    // A snapshot, not a live view: the later check has to ask the server again.
    auto msgs = smtp.mensagens();
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0].value("attachments").toArray().size(), 1);
    // With the PDF and no DANFE linked: the component's message, nothing sent.
    EXPECT_THROW(n->EnviarEmail(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("PDF")), EZIDeDFeException);
    EXPECT_EQ(smtp.mensagens().size(), 1);
    EXPECT_EQ(c->Status(), TStatusNFe::stIdle);
}

} // namespace
