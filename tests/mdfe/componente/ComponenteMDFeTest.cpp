// The MDF-e component's helpers (status codes, schema names, QR code), its status
// byte, its e-mail step and the operations' own checks.
#include "AjudaComponenteMDFe.h"

#include "mdfe/events/EventoMDFe.h"

#include "peers/SmtpTeste.h"
#include "peers/TlsLocal.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace mdfe;

namespace {

// ---------------------------------------------------------------- status codes

struct ClasseCStat {
    // The status code under test, followed by the answer each of the three classifiers must give
    // for it.
    int cStat;
    bool autorizado, processado, cancelado;
};

// Only static functions are exercised, so the suite needs no component and no fixture state.
class CStatMDFe : public ::testing::TestWithParam<ClasseCStat>
{
};

TEST_P(CStatMDFe, Classes)
{
    const ClasseCStat &p = GetParam();
    EXPECT_EQ(TZIDeMDFe::EhCStatAutorizado(p.cStat), p.autorizado);
    EXPECT_EQ(TZIDeMDFe::EhCStatProcessado(p.cStat), p.processado);
    EXPECT_EQ(TZIDeMDFe::EhCStatCancelado(p.cStat), p.cancelado);
}

// 100 and 150 count as authorised and also as processed; 110, 301 and 302 are processed without
// being authorised; 101, 151 and 155 are cancelled only. 132 and 0 belong to no class, so a code
// outside the first two classes is not automatically a cancellation.
INSTANTIATE_TEST_SUITE_P(Codigos, CStatMDFe,
                         ::testing::Values(ClasseCStat{100, true, true, false}, ClasseCStat{150, true, true, false},
                                           ClasseCStat{110, false, true, false}, ClasseCStat{301, false, true, false},
                                           ClasseCStat{302, false, true, false}, ClasseCStat{101, false, false, true},
                                           ClasseCStat{151, false, false, true}, ClasseCStat{155, false, false, true},
                                           ClasseCStat{132, false, false, false}, ClasseCStat{0, false, false, false}));

// Setting the status it already has must not notify again; a real change, here back to idle, must.
TEST(StatusMDFe, MudancaAvisaUmaVezSo)
{
    TZIDeMDFe c;
    int avisos = 0;
    c.OnStatusChange = [&] { ++avisos; };
    c.SetStatus(TStatusMDFe::stMDFeEvento);
    c.SetStatus(TStatusMDFe::stMDFeEvento);
    EXPECT_EQ(avisos, 1);
    // The number itself is checked, so reordering the status enumeration shows up here. The e-mail
    // tests below compare status numbers in the same way.
    EXPECT_EQ(int(c.Status()), 7);
    c.SetStatus(TStatusMDFe::stMDFeIdle);
    EXPECT_EQ(avisos, 2);
}

// ---------------------------------------------------------------- schemas

struct Modal {
    // A piece of XML, not necessarily a whole manifest, and the schema that must be recognised in
    // it.
    const char *xml;
    TSchemaMDFe schema;
};

class ModalDoManifesto : public ::testing::TestWithParam<Modal>
{
};

TEST_P(ModalDoManifesto, RodoviarioProcuradoPrimeiro)
{
    EXPECT_EQ(TZIDeMDFe::IdentificarSchemaModal(QLatin1String(GetParam().xml)), GetParam().schema);
}

// The modal counts only inside a complete infModal: a rodo placed directly under infMDFe gives
// schErro, and so does an infModal that is never closed or that holds an unknown element such as
// duto. Line breaks between the tags do not matter.
INSTANTIATE_TEST_SUITE_P(
    Modais, ModalDoManifesto,
    ::testing::Values(Modal{"<MDFe><infModal versaoModal=\"3.00\"><rodo><x/></rodo></infModal></MDFe>",
                            TSchemaMDFe::schmdfeModalRodoviario},
                      Modal{"<infModal versaoModal=\"3.00\"><aereo><nac>1</nac></aereo></infModal>",
                            TSchemaMDFe::schmdfeModalAereo},
                      Modal{"<infModal>\n  <aquav><irin>1</irin></aquav>\n</infModal>", TSchemaMDFe::schmdfeModalAquaviario},
                      Modal{"<infModal><ferrov><trem/></ferrov></infModal>", TSchemaMDFe::schmdfeModalFerroviario},
                      // Both inside: the road one wins.
                      Modal{"<infModal><ferrov/><rodo></rodo></infModal>", TSchemaMDFe::schmdfeModalRodoviario},
                      Modal{"<MDFe><infMDFe><rodo></rodo></infMDFe></MDFe>", TSchemaMDFe::schErro},
                      Modal{"<infModal><duto></duto></infModal>", TSchemaMDFe::schErro},
                      Modal{"<infModal><rodo></rodo>", TSchemaMDFe::schErro}));

TEST(ArquivosSchemaMDFe, AchadosNasPastasDosPacotesComONomeReal)
{
    QTemporaryDir dir;
    auto c = NovoComponenteMDFe(dir.path());
    // The folder above the packages: each package folder is searched too.
    c->Configuracoes().Arquivos().setPathSchemas(Ambiente::pastaRecursos() + QStringLiteral("/schemas"));
    // The version becomes part of the file name: 3.0 is looked up as "_v3.00".
    const QString modal =
        c->NomeArqSchemaModal(QStringLiteral("<infModal versaoModal=\"3.00\"><rodo></rodo></infModal>"), 3.0);
    // Only the end of the path is compared, since the folder before it depends on where the
    // checkout lies.
    EXPECT_TRUE(modal.endsWith(QStringLiteral("/mdfe/mdfeModalRodoviario_v3.00.xsd"))) << modal.toStdString();
    EXPECT_TRUE(QFileInfo::exists(modal)) << modal.toStdString();
    // The stem is "MDFe"; the file on disk is in lower case.
    const QString mdfe = c->NomeArqSchema(TLayOutMDFe::LayMDFeRecepcao, 3.0);
    EXPECT_TRUE(mdfe.endsWith(QStringLiteral("/mdfe/mdfe_v3.00.xsd"))) << mdfe.toStdString();
    EXPECT_TRUE(QFileInfo::exists(mdfe)) << mdfe.toStdString();
    const QString evento = c->NomeArqSchemaEvento(TSchemaMDFe::schevInclusaoDFeMDFe, 3.0);
    EXPECT_TRUE(evento.endsWith(QStringLiteral("/mdfe/evInclusaoDFeMDFe_v3.00.xsd"))) << evento.toStdString();
    EXPECT_TRUE(QFileInfo::exists(evento)) << evento.toStdString();

    // Version 0 gives an empty name rather than an exception, so a caller has to test for an empty
    // result.
    EXPECT_TRUE(c->NomeArqSchemaModal(QStringLiteral("<infModal><rodo></rodo></infModal>"), 0).isEmpty());
    EXPECT_TRUE(c->NomeArqSchemaEvento(TSchemaMDFe::schevCancMDFe, 0).isEmpty());
    // The URL layouts have no schema.
    EXPECT_TRUE(c->NomeArqSchema(TLayOutMDFe::LayMDFeURLQRCode, 3.0).isEmpty());
    // This returns the bare schema stem for a service, without folder or version, and an empty
    // text for a service it does not know.
    EXPECT_EQ(c->NomeSchemaDoServico(QStringLiteral("MDFeConsultaProtocolo")), QStringLiteral("consSitMDFe"));
    EXPECT_TRUE(c->NomeSchemaDoServico(QStringLiteral("NaoExiste")).isEmpty());
}

// ---------------------------------------------------------------- QR code

class QRCodeMDFe : public ::testing::Test
{
protected:
    // Declared before c, so the folder outlives the component whose paths point into it.
    QTemporaryDir pasta;
    std::unique_ptr<TZIDeMDFe> c;
    TMDFe m;
    // The 44 digits without the "MDFe" prefix. infMDFe.Id carries the prefix, and the URLs below
    // must contain the key without it.
    const QString chave = QStringLiteral("41240511222333000181580010000012341246813579");

    void SetUp() override
    {
        // Checked first because the component takes its certificate from this folder. A fatal
        // failure in SetUp keeps the test body from running, so the tests can rely on c being set.
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        c = NovoComponenteMDFe(pasta.path());
        m.infMDFe.Id = QStringLiteral("MDFe") + chave;
        m.ide.cUF = 41;
        m.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    }
};

TEST_F(QRCodeMDFe, ChaveEAmbienteSemAssinaturaForaDaContingencia)
{
    // These three forms must all give the plain address with no sign parameter; only contingency,
    // tested further down, adds one.
    for (TZIDeTipoEmissao forma : {TZIDeTipoEmissao::teNormal, TZIDeTipoEmissao::teFSDA, TZIDeTipoEmissao::teDPEC}) {
        m.ide.tpEmis = forma;
        EXPECT_EQ(c->GerarURLQRCode(m),
                  QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=") + chave + QStringLiteral("&tpAmb=2"));
    }
    // Production changes the parameter from tpAmb=2 to tpAmb=1, while the address in front of it
    // stays the same.
    m.ide.tpAmb = TZIDeTipoAmbiente::taProducao;
    m.ide.tpEmis = TZIDeTipoEmissao::teNormal;
    EXPECT_EQ(c->GerarURLQRCode(m),
              QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=") + chave + QStringLiteral("&tpAmb=1"));
}

TEST_F(QRCodeMDFe, EnderecoQueJaTemInterrogacaoNaoGanhaOutra)
{
    QFile f(pasta.filePath(QStringLiteral("ZIDeMDFeServicos.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section belongs to PR, the state ConfigurarComponenteMDFe sets. The address already has
    // a query and ends in "&", so "chMDFe=" must follow directly, without a second question mark.
    f.write("[MDFe_PR_H]\nURL-QRCode=https://qr.exemplo.gov.br/mdfe?origem=trovex&\n");
    // Closing flushes the text to disk; the component reads the file by name right after.
    f.close();
    // The path has to be set before CarregarServicos, which is what makes the component take its
    // addresses from this file.
    c->Configuracoes().Arquivos().setIniServicos(f.fileName());
    c->CarregarServicos(false);
    const QString url = c->GerarURLQRCode(m);
    EXPECT_EQ(url, QStringLiteral("https://qr.exemplo.gov.br/mdfe?origem=trovex&chMDFe=") + chave
                       + QStringLiteral("&tpAmb=2"));
    // States the rule on its own, next to the full comparison above.
    EXPECT_EQ(url.count(QLatin1Char('?')), 1);
}

TEST_F(QRCodeMDFe, NaContingenciaAChaveVaiAssinadaComOCertificado)
{
    // The reference signature, made apart: printf '%s' KEY | openssl dgst -sha1 -sign key.pem
    QProcess p;
    // The key file belongs to the same e-CNPJ certificate the component signs with. An RSA
    // signature with this padding has no random part, so two programs signing the same bytes give
    // the same result and can be compared exactly.
    p.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-sign"),
                                        PkiTeste::arquivo(QStringLiteral("ecnpj.key"))});
    ASSERT_TRUE(p.waitForStarted()) << "openssl ausente";
    // The key goes in without a line break, which would change the digest.
    p.write(chave.toLatin1());
    // openssl reads its input to the end, so without this it would wait for more until the time
    // limit below.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QByteArray assinatura = p.readAllStandardOutput();
    ASSERT_EQ(assinatura.size(), 256); // RSA 2048

    m.ide.tpEmis = TZIDeTipoEmissao::teContingencia;
    const QString url = c->GerarURLQRCode(m);
    // The signature comes last, in Base64, and is compared exactly as toBase64 returns it, with no
    // percent encoding of "+", "/" or "=".
    EXPECT_EQ(url, QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=") + chave
                       + QStringLiteral("&tpAmb=2&sign=") + QString::fromLatin1(assinatura.toBase64()));
}

// ---------------------------------------------------------------- e-mail

class EmailMDFe : public ::testing::Test
{
protected:
    // Must stay above smtp, whose initialiser uses it: members are built in the order they are
    // declared. It is a shared instance, only referenced here.
    const TlsLocal &tls = TlsLocal::compartilhado();
    SmtpTeste smtp{tls, QStringLiteral("envio@trovex.test"), QStringLiteral("senha-smtp")};
    QTemporaryDir pasta;
    std::unique_ptr<TZIDeMDFe> c;
    TZIDeMail mail;
    // The status numbers in the order they were notified, collected by the callback set in SetUp.
    std::vector<int> estados;

    void SetUp() override
    {
        ASSERT_TRUE(smtp.ativo()) << smtp.erros().toStdString();
        c = NovoComponenteMDFe(pasta.path());
        mail.Conta = smtp.conta();
        mail.Remetente = QStringLiteral("envio@trovex.test");
        // The callback gets no argument and asks the component, so it relies on the status already
        // being the new one when it is called.
        c->OnStatusChange = [this] { estados.push_back(int(c->Status())); };
    }
};

TEST_F(EmailMDFe, ManifestoChegaAoDestinatarioComOStatusDeEmailEmVolta)
{
    ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    c->SetMAIL(&mail);
    TManifesto *m = AdicionarMinimo(*c);
    // Signing comes before the attachment is built, because the buffer takes its bytes from
    // XMLOriginal, and those must hold the signature that is verified at the end.
    m->Assinar();
    QBuffer documento;
    documento.setData(m->XMLOriginal().toUtf8());
    const QStringList linhas = {QStringLiteral("<p>Segue o MDF-e.</p>")};
    c->EnviarEmail(QStringLiteral("motorista@exemplo.com.br"), QStringLiteral("MDF-e ") + m->NumID(), &linhas, nullptr,
                   nullptr, &documento, m->CalcularNomeArquivo());

    // 6 while the mail is being sent and 0, idle, afterwards. The exact list also rules out other
    // changes in between.
    EXPECT_EQ(estados, (std::vector<int>{6, 0}));
    const auto msgs = smtp.mensagens();
    // Fatal, because the lines below index the first message; the same goes for the attachment
    // count.
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0].value("rcpt_tos").toArray(), QJsonArray({QStringLiteral("motorista@exemplo.com.br")}));
    const QJsonArray a = msgs[0].value("attachments").toArray();
    ASSERT_EQ(a.size(), 1);
    // The attachment takes the name from CalcularNomeArquivo: the manifest's number followed by
    // "-mdfe.xml".
    EXPECT_EQ(a[0].toObject().value("filename").toString(), m->NumID() + QStringLiteral("-mdfe.xml"));
    const QByteArray xml = QByteArray::fromBase64(a[0].toObject().value("data").toString().toLatin1());
    QString saida;
    // An independent program checks the signature on the bytes that arrived. A change to the XML
    // on the way, even in its encoding or line breaks, could break the digest.
    EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infMDFe"), saida), 0) << saida.toStdString();
}

TEST_F(EmailMDFe, FalhaVoltaOStatusAoOcioso)
{
    // No mail component linked.
    EXPECT_THROW(c->EnviarEmail(QStringLiteral("motorista@exemplo.com.br"), QStringLiteral("x")), EZIDeDFeException);
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
    // The status goes to 6 even though there is nothing to send with, so the return to idle has to
    // happen on the exception path as well.
    EXPECT_EQ(estados, (std::vector<int>{6, 0}));
    // A server refusing the account.
    estados.clear();
    // The account name stays right and only the password is wrong, so the failure comes from the
    // server's answer and not from a missing component.
    mail.Conta.senha = QStringLiteral("errada");
    c->SetMAIL(&mail);
    // The exception type is left open here; what matters is that the failure reaches the caller
    // and the status returns to idle.
    EXPECT_ANY_THROW(c->EnviarEmail(QStringLiteral("motorista@exemplo.com.br"), QStringLiteral("x")));
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
    EXPECT_EQ(estados, (std::vector<int>{6, 0}));
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

// ---------------------------------------------------------------- operations

TEST(OperacoesMDFe, EnviarLevaUmManifestoSo)
{
    // No certificate or folder is configured. The count is checked before signing, so the test can
    // do without them.
    MDFeComServicos c;
    EXPECT_EQ(MensagemDe([&] { c.Enviar(QStringLiteral("1")); }),
              QStringLiteral("ERRO: Nenhum MDF-e adicionado ao Lote"));
    AdicionarMinimo(c);
    AdicionarMinimo(c);
    EXPECT_EQ(MensagemDe([&] { c.Enviar(QStringLiteral("1"), true, false); }),
              QStringLiteral("ERRO: Conjunto de MDF-e transmitidos (máximo de 1 MDF-e) excedido. Quantidade atual: 2"));
    // Refused before anything is signed or sent.
    EXPECT_TRUE(c.chamadas.isEmpty());
    EXPECT_TRUE(c.Manifestos().Items(0)->XMLOriginal().isEmpty());
    EXPECT_TRUE(c.Manifestos().Items(1)->XMLOriginal().isEmpty());
}

TEST(OperacoesMDFe, ErroTratadoNoLogAindaNaoEnvia)
{
    MDFeComServicos c;
    QStringList log;
    // Marking the error as handled stops the exception: Enviar returns false instead, and must
    // still send nothing.
    c.OnGerarLog = [&](const QString &linha, bool &tratado) {
        log << linha;
        tratado = true;
    };
    EXPECT_FALSE(c.Enviar(QStringLiteral("1")));
    // The prefix appears twice because the message already begins with "ERRO: " and the log line
    // puts another one in front.
    EXPECT_EQ(log, QStringList(QStringLiteral("ERRO: ERRO: Nenhum MDF-e adicionado ao Lote")));
    EXPECT_TRUE(c.chamadas.isEmpty());
}

TEST(OperacoesMDFe, EnviarAssinaValidaEChamaOEnvio)
{
    ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    QTemporaryDir dir;
    MDFeComServicos c;
    // NovoComponenteMDFe builds a plain TZIDeMDFe, so a component with recording services has to
    // be configured separately.
    ConfigurarComponenteMDFe(c, dir.path());
    AdicionarMinimo(c);
    // The last argument reaches EnviarLote as its synchronous flag, hence the 1 at the end of
    // "lote 7 1".
    EXPECT_TRUE(c.Enviar(QStringLiteral("7"), false, true));
    EXPECT_EQ(c.chamadas, QStringList(QStringLiteral("lote 7 1")));
    // Taken after the send: Enviar signed the manifest itself, as the test never calls Assinar.
    const QString assinado = c.Manifestos().Items(0)->XMLAssinado();
    QString saida;
    EXPECT_EQ(VerificarComXmlsec1(assinado.toUtf8(), QStringLiteral("infMDFe"), saida), 0) << saida.toStdString();
}

// The authorised manifest is printed when asked, whatever the send answered; one the
// authority did not authorise is not.
TEST(OperacoesMDFe, EnviarImprimeOAutorizadoQualquerQueSejaAResposta)
{
    ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    // What the send answers, the status it leaves in the manifest, and whether a print is
    // expected. The second row prints despite a false answer, and the third does not print despite
    // a true one: only the status decides.
    const struct {
        bool resultado;
        int cStat;
        bool impresso;
    } casos[] = {{true, 100, true}, {false, 100, true}, {true, 204, false}, {false, 0, false}};
    for (const auto &caso : casos) {
        // Everything is rebuilt for each row, so neither a recorded print nor a status carries
        // over to the next.
        QTemporaryDir dir;
        MDFeComServicos c;
        ConfigurarComponenteMDFe(c, dir.path());
        ImpressaoGravada damdfe;
        c.SetDAMDFE(&damdfe);
        const int nMDF = AdicionarMinimo(c)->MDFe().ide.nMDF;
        c.resultadoLote = caso.resultado;
        c.cStatDoLote = caso.cStat;
        EXPECT_EQ(c.Enviar(QStringLiteral("1"), true), caso.resultado) << caso.cStat;
        // The recorder keeps manifest numbers, so this proves both that one print was made and
        // that it was of the right manifest.
        EXPECT_EQ(damdfe.impressos, caso.impresso ? QList<int>{nMDF} : QList<int>{}) << caso.resultado << caso.cStat;
        // damdfe was declared after c and is destroyed before it, so the link is cut while both
        // are still alive.
        c.SetDAMDFE(nullptr);
    }
}

TEST(OperacoesMDFe, ManifestoInvalidoNaoChegaAoEnvio)
{
    ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    QTemporaryDir dir;
    MDFeComServicos c;
    ConfigurarComponenteMDFe(c, dir.path());
    // The issuer's name is missing, so the manifest can still be written and signed but fails the
    // validation.
    AdicionarMinimo(c)->MDFe().emit.xNome.clear();
    const QString msg = MensagemDe([&] { c.Enviar(QStringLiteral("1")); });
    // Only the start is compared, up to the manifest number; the details that follow are left
    // open.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Falha na validação dos dados do Manifesto: 1234"))) << msg.toStdString();
    EXPECT_TRUE(c.chamadas.isEmpty());
}

TEST(OperacoesMDFe, SemServicosWebNadaPassaPorEnviado)
{
    ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    QTemporaryDir dir;
    auto c = NovoComponenteMDFe(dir.path());
    // An authority that does not answer (nothing listens on the port): the send fails
    // with the transport's error, never as sent; the protocol query is not installed.
    QFile ini(dir.filePath(QStringLiteral("servicos.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Only the reception service and the QR code address are given here. The address is on the
    // local machine, so the test does not depend on an outside network.
    ini.write("[MDFe_PR_H]\r\nMDFeRecepcaoSinc_3.00=https://127.0.0.1:1/ws/MDFeRecepcaoSinc/MDFeRecepcaoSinc.asmx\r\n"
              "URL-QRCode=https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode\r\n");
    ini.close();
    c->Configuracoes().Arquivos().setIniServicos(ini.fileName());
    TManifesto *m = AdicionarMinimo(*c);
    EXPECT_THROW(c->Enviar(QStringLiteral("1")), EZIDeDFeException);
    // The failed send must leave no trace in the manifest: the status stays 0 and the XML is not
    // wrapped in the mdfeProc that would mark it as processed.
    EXPECT_EQ(m->MDFe().procMDFe.cStat, 0);
    EXPECT_FALSE(m->XMLOriginal().contains(QLatin1String("<mdfeProc")));
    // The exception must not leave the component in its sending status.
    EXPECT_EQ(c->Status(), TStatusMDFe::stMDFeIdle);
    EXPECT_THROW(c->Consultar(QStringLiteral("41240511222333000181580010000012341246813579")), EZIDeMDFeException);
}

TEST(OperacoesMDFe, ConsultarPorChaveOuPelosCarregados)
{
    MDFeComServicos c;
    EXPECT_EQ(MensagemDe([&] { c.Consultar(); }), QStringLiteral("ERRO: Nenhum MDF-e ou Chave Informada!"));
    // A key made of spaces counts as no key at all.
    EXPECT_EQ(MensagemDe([&] { c.Consultar(QStringLiteral("   ")); }),
              QStringLiteral("ERRO: Nenhum MDF-e ou Chave Informada!"));

    TManifesto *a = AdicionarMinimo(c);
    // The identifiers are set by hand, so nothing has to be signed, and the two keys differ enough
    // to show the order of the queries.
    a->MDFe().infMDFe.Id = QStringLiteral("MDFe41240511222333000181580010000000011000000011");
    TManifesto *b = AdicionarMinimo(c);
    b->MDFe().infMDFe.Id = QStringLiteral("MDFe41240511222333000181580010000000021000000022");
    // Without a key there is one query per loaded manifest, in list order and with the prefix
    // removed. The second argument is the event extraction flag, recorded as the final 1.
    EXPECT_TRUE(c.Consultar(QString(), true));
    EXPECT_EQ(c.chamadas, (QStringList{QStringLiteral("consulta 41240511222333000181580010000000011000000011 1"),
                                       QStringLiteral("consulta 41240511222333000181580010000000021000000022 1")}));

    // With a key the loaded manifests are dropped first.
    c.chamadas.clear();
    // The spaces around the key are removed before the query, and the flag left at its default is
    // recorded as 0.
    EXPECT_TRUE(c.Consultar(QStringLiteral(" 41240511222333000181580010000000031000000033 ")));
    EXPECT_EQ(c.Manifestos().Count(), 0);
    EXPECT_EQ(c.chamadas, QStringList(QStringLiteral("consulta 41240511222333000181580010000000031000000033 0")));
}

// ---------------------------------------------------------------- events completed from the loaded manifest

constexpr const char kChaveCarregada[] = "41240511222333000181580010000000011000000011";

// The first fields are what the test prepares, the last ones what it expects. A row describes
// either a sent event, with chave and nProt, or a refused one, with mensagem.
struct CasoEventoMDFe {
    const char *nome;
    const char *chaveDada;     // the event's key as typed
    const char *protManifesto; // the protocol the loaded manifest holds
    const char *protConsulta;  // what the protocol query gives
    int cStatConsulta;
    const char *motivoConsulta;
    // Sent: the event's key and protocol then, and the calls made. Refused: the message.
    const char *chave;
    // Null in the rows that are refused, as is chave, because the test ends before reading them.
    const char *nProt;
    // Null means the event must go through, and this pointer is what the test branches on.
    const char *mensagem;
    // The recorded calls in order. A protocol query has to come before the event it serves, and a
    // refused event must not appear.
    QStringList chamadas;
};

class EventoCompletadoMDFe : public ::testing::TestWithParam<CasoEventoMDFe>
{
};

TEST_P(EventoCompletadoMDFe, PeloManifestoCarregado)
{
    const CasoEventoMDFe &caso = GetParam();
    MDFeComServicos c;
    TManifesto *m = AdicionarMinimo(c);
    m->MDFe().infMDFe.Id = QStringLiteral("MDFe") + QLatin1String(kChaveCarregada);
    m->MDFe().emit.CNPJCPF = QStringLiteral("11222333000181");
    m->MDFe().procMDFe.nProt = QString::fromUtf8(caso.protManifesto);
    c.protocoloConsultado = QString::fromUtf8(caso.protConsulta);
    c.cStatConsulta = caso.cStatConsulta;
    c.motivoConsulta = QString::fromUtf8(caso.motivoConsulta);
    // A reference to the item in the component's list, so the values read after the call are those
    // EnviarEvento filled in.
    TInfEvento &inf = c.EventoMDFe().Evento.New()->InfEvento;
    // Only the type and the key are given. The protocol, the CNPJ and the sequence number are left
    // for the component to complete.
    inf.tpEvento = TZIDeTipoEvento::teCancelamento;
    inf.chMDFe = QString::fromUtf8(caso.chaveDada);

    const QString msg = MensagemDe([&] { c.EnviarEvento(3); });
    EXPECT_EQ(msg, caso.mensagem ? QString::fromUtf8(caso.mensagem) : QStringLiteral("<nada>"));
    EXPECT_EQ(c.chamadas, caso.chamadas);
    // The remaining expectations apply only to a sent event, and in a refused row their pointers
    // are null.
    if (caso.mensagem)
        return;
    EXPECT_EQ(inf.chMDFe, QString::fromUtf8(caso.chave));
    EXPECT_EQ(inf.detEvento.nProt, QString::fromUtf8(caso.nProt));
    // Copied from the issuer of the loaded manifest. The sequence number becomes 1, since a new
    // event starts at 0, and the batch number is the 3 passed to EnviarEvento.
    EXPECT_EQ(inf.CNPJ, QStringLiteral("11222333000181"));
    EXPECT_EQ(inf.nSeqEvento, 1);
    EXPECT_EQ(c.EventoMDFe().idLote, 3);
}

// The line that ConsultarProtocolo records for the loaded key; when it is missing from a row, the
// protocol had to come from the manifest.
const QString kProtocoloDe = QStringLiteral("protocolo ") + QLatin1String(kChaveCarregada);

// A typed key with the prefix finds its manifest and stays in the event as typed. One that matches
// no manifest is named in the message without its prefix and leading space. When the query gives
// no protocol, status and reason are added to the message, as in "217 - Rejeicao", but nothing is
// added when the status is 0. The last argument takes each test's name from nome, which must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    OperacoesMDFe, EventoCompletadoMDFe,
    ::testing::Values(
        // The manifest's protocol goes without the spaces it was stored with.
        CasoEventoMDFe{"ProtocoloDoManifestoSemEspacos", kChaveCarregada, " 141240000000001 ", "", 0, "",
                       kChaveCarregada, "141240000000001", nullptr, {QStringLiteral("evento 3")}},
        CasoEventoMDFe{"ManifestoSemProtocoloConsulta", kChaveCarregada, "", "141240000000002", 100, "Autorizado",
                       kChaveCarregada, "141240000000002", nullptr, {kProtocoloDe, QStringLiteral("evento 3")}},
        // A query without the protocol stops the cancellation with the authority's reason.
        CasoEventoMDFe{"ConsultaSemProtocoloRecusa", kChaveCarregada, "", "", 217,
                       "Rejeicao: MDF-e nao consta na base de dados da SEFAZ", nullptr, nullptr,
                       "Não foi possível obter o protocolo de autorização do MDF-e [41240511222333000181580010000000011000000011]"
                       " para o cancelamento: 217 - Rejeicao: MDF-e nao consta na base de dados da SEFAZ",
                       {kProtocoloDe}},
        CasoEventoMDFe{"ConsultaSemRespostaRecusa", kChaveCarregada, "", "", 0, "", nullptr, nullptr,
                       "Não foi possível obter o protocolo de autorização do MDF-e [41240511222333000181580010000000011000000011]"
                       " para o cancelamento",
                       {kProtocoloDe}},
        // A key without a key's characters names no manifest: the loaded one's is taken.
        CasoEventoMDFe{"ChaveSoComPrefixoTomaADoManifesto", "MDFe", "141240000000001", "", 0, "", kChaveCarregada,
                       "141240000000001", nullptr, {QStringLiteral("evento 3")}},
        CasoEventoMDFe{"ChaveComPrefixoAchaOManifesto", "MDFe41240511222333000181580010000000011000000011",
                       "141240000000001", "", 0, "", "MDFe41240511222333000181580010000000011000000011",
                       "141240000000001", nullptr, {QStringLiteral("evento 3")}},
        CasoEventoMDFe{"ChaveNaoCarregadaNomeadaPelosCaracteres", " MDFe41240511222333000181580010000000091000000099",
                       "141240000000001", "", 0, "", nullptr, nullptr,
                       "Não existe MDFe com a chave [41240511222333000181580010000000091000000099] carregado", {}}),
    [](const ::testing::TestParamInfo<CasoEventoMDFe> &i) { return std::string(i.param.nome); });

TEST(OperacoesMDFe, EventoUmPorEnvio)
{
    MDFeComServicos c;
    EXPECT_EQ(MensagemDe([&] { c.EnviarEvento(1); }), QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    // Well over the limit of one, so the message must report the real count, 21, beside the
    // maximum.
    for (int i = 0; i < 21; ++i)
        c.EventoMDFe().Evento.New();
    EXPECT_EQ(MensagemDe([&] { c.EnviarEvento(1); }),
              QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. Quantidade atual: 21"));
    // Refused before any event is touched.
    EXPECT_EQ(c.EventoMDFe().Evento.GetItem(0)->InfEvento.nSeqEvento, 0);
    EXPECT_TRUE(c.chamadas.isEmpty());
}

} // namespace
