// The manifests list: signing in the writer's document, the two validation steps and
// their texts, loading from text, file names and folders.
#include "AjudaComponenteMDFe.h"

#include "dfe/ssl/ZIDeDFeSSL.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "testutil/AssinaturaNoTexto.h"
#include "testutil/CargaLista.h"
#include "testutil/FusoConfigurado.h"
#include "testutil/PkiTeste.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace mdfe;

namespace {

// googletest builds a new fixture for each test, so each one starts with an empty list and an
// empty folder. Manifests made by Processado come from a separate component and reach the list
// under test only when a test loads their text.
class ManifestosMDFe : public ::testing::Test
{
protected:
    // Declared before the component, so it is destroyed after it: the folder is removed once the
    // component is gone.
    QTemporaryDir pasta;
    std::unique_ptr<TZIDeMDFe> c;

    void SetUp() override
    {
        // Signing needs the test certificates. When they could not be made, this fatal failure
        // skips the test's body, which would otherwise use a null component.
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        c = NovoComponenteMDFe(pasta.path());
    }

    // Every file below the test's folder.
    QStringList Arquivos() const
    {
        // Paths are kept relative to the temporary folder, whose name changes on each run, so
        // tests can compare them with fixed file names. The iterator promises no order, so a test
        // expecting several files should compare their number or sort them.
        QStringList r;
        QDirIterator it(pasta.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << QDir(pasta.path()).relativeFilePath(it.next());
        return r;
    }

    // A signed manifest wrapped with the authority's protocol, as text.
    QString Processado(int numero)
    {
        // A second component keeps the list under test empty. It dies at the end of this method
        // together with its manifest, and just the text is handed back.
        auto outro = NovoComponenteMDFe(pasta.path());
        TManifesto *m = AdicionarMinimo(*outro);
        // The number must be in place before signing, because it is part of the signed content and
        // changing it later would break the digest.
        m->MDFe().ide.nMDF = numero;
        m->Assinar();
        // The protocol is filled in by hand after signing, which the signature allows: it goes
        // into the envelope around the manifest, not into the signed element.
        TMDFe &mdfe = m->MDFe();
        mdfe.procMDFe.tpAmb = TZIDeTipoAmbiente::taHomologacao;
        mdfe.procMDFe.verAplic = QStringLiteral("SVRS202405021015");
        mdfe.procMDFe.chDFe = m->NumID();
        mdfe.procMDFe.dhRecbto = QDateTime(QDate(2024, 5, 2), QTime(10, 16, 5), QTimeZone(-3 * 3600));
        // The last digit follows the manifest's number, so a test can tell which protocol it got:
        // number 12 gives 12 % 10 = 2 and the protocol 941240000012342.
        mdfe.procMDFe.nProt = QStringLiteral("94124000001234") + QString::number(numero % 10);
        // The protocol repeats the digest of the signature just made, as an authority's answer for
        // this very manifest would.
        mdfe.procMDFe.digVal = mdfe.signature.DigestValue;
        mdfe.procMDFe.cStat = 100;
        mdfe.procMDFe.xMotivo = QStringLiteral("Autorizado o uso do MDF-e");
        return m->GerarXML();
    }
};

TEST_F(ManifestosMDFe, ComponenteObrigatorio)
{
    EXPECT_EQ(MensagemDe([] { TManifestos l(nullptr); }), QStringLiteral("AOwner deve ser do tipo TZIDeMDFe"));
}

TEST_F(ManifestosMDFe, NovoManifestoVemDaConfiguracao)
{
    // Both settings are made before Add and differ from what a test normally runs with, so finding
    // them in the new manifest shows that it copies the configuration when it is created.
    c->Configuracoes().Geral().setFormaEmissao(TZIDeTipoEmissao::teContingencia);
    c->Configuracoes().WebServices().setAmbiente(TZIDeTipoAmbiente::taProducao);
    const TMDFe &m = c->Manifestos().Add()->MDFe();
    EXPECT_EQ(m.ide.verProc, QStringLiteral("ZIDeMDFe"));
    EXPECT_EQ(m.ide.mod, QStringLiteral("58"));
    EXPECT_DOUBLE_EQ(m.infMDFe.versao, 3.0);
    EXPECT_EQ(m.ide.tpAmb, TZIDeTipoAmbiente::taProducao);
    EXPECT_EQ(m.ide.tpEmis, TZIDeTipoEmissao::teContingencia);
}

TEST_F(ManifestosMDFe, CertificadoDeOutroCNPJRecusado)
{
    TManifesto *m = AdicionarMinimo(*c);
    // Differs from the CNPJ in the test certificate. Assinar must refuse before it stores
    // anything, so both the original XML and the signature in the model stay empty after the
    // exception.
    m->MDFe().emit.CNPJCPF = QStringLiteral("55666777000188");
    EXPECT_THROW(m->Assinar(), EZIDeDFeException);
    EXPECT_TRUE(m->XMLOriginal().isEmpty());
    EXPECT_TRUE(m->MDFe().signature.SignatureValue.isEmpty());
}

// Checks one signed manifest by independent means (xmlsec1 and the schemas) and by the component's
// own Validar, then compares the model with the text. Writing it again must give the same bytes,
// because any difference inside the signed element would spoil the digest.
TEST_F(ManifestosMDFe, AssinadoPassaNoXmlsecENosDoisPassosDaValidacao)
{
    TManifesto *m = AdicionarMinimo(*c);
    m->MDFe().ide.cMDF = 0; // drawn by the writer: the QR code must follow the key written
    m->Assinar();
    const QByteArray xml = m->XMLAssinado().toUtf8();
    GuardarAmostra(m->NumID() + QStringLiteral("-mdfe.xml"), xml);

    QString saida;
    // Zero is the exit code for a signature that verifies; the tool's output is kept to explain a
    // failure.
    EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infMDFe"), saida), 0) << saida.toStdString();
    EXPECT_EQ(ValidarSchemaMDFe(xml, QStringLiteral("mdfe_v3.00.xsd")).toStdString(), "");
    // The road data has a schema of its own, so that piece is cut out of the manifest and checked
    // apart, as Validar does with its separate step for the modal.
    EXPECT_EQ(ValidarSchemaMDFe(TrechoRodo(xml), QStringLiteral("mdfeModalRodoviario_v3.00.xsd")).toStdString(), "");
    EXPECT_NO_THROW(m->Validar());
    EXPECT_TRUE(m->ErroValidacao().isEmpty());

    // The signature's values are in the model as they are in the text.
    const TSignature &s = m->MDFe().signature;
    // The reference must name the Id of the signed element, which is "MDFe" followed by the key;
    // without the match a verifier would not find what was signed.
    EXPECT_EQ(s.URI, QStringLiteral("#MDFe") + m->NumID());
    EXPECT_EQ(UmMDFe(xml, "//*[local-name()='DigestValue']"), s.DigestValue);
    EXPECT_EQ(UmMDFe(xml, "//*[local-name()='SignatureValue']"), s.SignatureValue);
    EXPECT_EQ(UmMDFe(xml, "//*[local-name()='X509Certificate']"), s.X509Certificate);
    // The QR code written names the key written.
    EXPECT_EQ(UmMDFe(xml, "//m:infMDFeSupl/m:qrCodMDFe"),
              QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=") + m->NumID()
                  + QStringLiteral("&tpAmb=2"));
    // The key was settled while writing, since cMDF was zero; the Id, the QR code and NumID must
    // all agree on the one drawn then.
    EXPECT_EQ(UmMDFe(xml, "//m:infMDFe/@Id"), QStringLiteral("MDFe") + m->NumID());

    // Written again from the model, the same signed manifest.
    EXPECT_EQ(m->GerarXML().toUtf8(), xml);
    EXPECT_NO_THROW(m->Validar());
}

TEST_F(ManifestosMDFe, AssinaturaPeloTextoDevolveOsValoresAoModelo)
{
    // A handler of its own: the signer works on the text and the values are read back.
    int chamadas = 0;
    // The handler changes nothing; being set is enough to make the signing go through the text. It
    // holds the local counter by reference, so it must not be called once this test's body has
    // ended.
    c->setOnAntesDeAssinar(
        [&](QByteArray &, const QString &, const QString &, const QString &, const QString &, const QString &) {
            ++chamadas;
        });
    TManifesto *m = AdicionarMinimo(*c);
    m->Assinar();
    EXPECT_EQ(chamadas, 1);
    const QByteArray xml = m->XMLAssinado().toUtf8();
    QString saida;
    EXPECT_EQ(VerificarComXmlsec1(xml, QStringLiteral("infMDFe"), saida), 0) << saida.toStdString();
    // The signer worked on the text, so the model has no signature until it is read back; an
    // unequal value here would make a later GerarXML write a different signature.
    EXPECT_EQ(UmMDFe(xml, "//*[local-name()='SignatureValue']"), m->MDFe().signature.SignatureValue);
    EXPECT_FALSE(m->MDFe().signature.X509Certificate.isEmpty());
    EXPECT_NO_THROW(m->Validar());
}

TEST_F(ManifestosMDFe, AssinaturaFeitaForaLidaPeloNamespace)
{
    // A signature made by a handler of the caller's own is read back by its namespace,
    // whatever prefix it was written with.
    AssinaturaNoTexto::ConferirLeitura([this](TDFeSSLAntesDeAssinar tratador) {
        // Runs once for each handler ConferirLeitura wants to try. The handler must be set before
        // signing, and each round adds a manifest of its own so that no signature of an earlier
        // round can be mistaken for the new one. The signature is returned by value.
        c->setOnAntesDeAssinar(tratador);
        TManifesto *m = AdicionarMinimo(*c);
        m->Assinar();
        return m->MDFe().signature;
    });
}

TEST_F(ManifestosMDFe, ContingenciaLevaOSignNoQRCodeDoManifestoAssinado)
{
    TManifesto *m = AdicionarMinimo(*c);
    // Set before signing, since the emission type is part of the content written and decides
    // whether the QR code carries a signature.
    m->MDFe().ide.tpEmis = TZIDeTipoEmissao::teContingencia;
    m->Assinar();
    const QByteArray xml = m->XMLAssinado().toUtf8();
    GuardarAmostra(m->NumID() + QStringLiteral("-contingencia-mdfe.xml"), xml);
    const QString qr = UmMDFe(xml, "//m:infMDFeSupl/m:qrCodMDFe");
    // UmMDFe gives the element's text with its entities already resolved, so the separator is
    // searched as a plain "&" and not as "&amp;".
    const qsizetype p = qr.indexOf(QStringLiteral("&sign="));
    ASSERT_GT(p, 0) << qr.toStdString();
    // "&sign=" has 6 characters, so the value starts at p + 6 and runs to the end of the address;
    // this relies on sign being the last parameter. The assertion above matters, as an index of -1
    // would decode some other part.
    const QByteArray sign = QByteArray::fromBase64(qr.mid(p + 6).toLatin1());
    auto ssl = AssinadorDaPkiTeste();
    // What is signed for the QR code is the manifest's key alone, with SHA-1, so it can be checked
    // with the certificate without the XML.
    EXPECT_TRUE(ssl->ValidarHash(m->NumID().toLatin1(), dgstSHA1, sign, true));
    EXPECT_NO_THROW(m->Validar());
}

// ---------------------------------------------------------------- validation texts

TEST_F(ManifestosMDFe, ErroNoModalDaOsDoisTextosDoModal)
{
    TManifesto *m = AdicionarMinimo(*c);
    m->MDFe().rodo.veicTracao.condutor.Clear(); // a tractor needs its driver
    m->Assinar();
    const QString msg = MensagemDe([&] { m->Validar(); });
    // 1234 is the number of the minimal manifest. The heading tells the modal's step from the one
    // for the data, whose text differs in the next test.
    const QString inicio = QStringLiteral("Falha na validação do Modal do Manifesto: 1234\n");
    EXPECT_TRUE(m->ErroValidacao().startsWith(inicio)) << m->ErroValidacao().toStdString();
    // The short text is exactly the heading followed by the alerts; the complete one is the short
    // text, a newline and the schema's detail. ExibirErroSchema chooses which of them the
    // exception carries, and both stay readable on the manifest either way.
    EXPECT_EQ(m->ErroValidacao(), inicio + m->Alertas());
    EXPECT_TRUE(m->ErroValidacaoCompleto().startsWith(m->ErroValidacao() + QLatin1Char('\n')));
    EXPECT_TRUE(m->ErroValidacaoCompleto().contains(QStringLiteral("condutor"))) << m->ErroValidacaoCompleto().toStdString();
    // Without ExibirErroSchema only the short text is raised.
    c->Configuracoes().Geral().setExibirErroSchema(false);
    EXPECT_EQ(MensagemDe([&] { m->Validar(); }), m->ErroValidacao());
    c->Configuracoes().Geral().setExibirErroSchema(true);
    const QString longo = MensagemDe([&] { m->Validar(); });
    EXPECT_TRUE(longo.startsWith(m->ErroValidacao() + QLatin1Char('\n'))) << longo.toStdString();
    // The extra 1 is the newline between the two parts, so this asks for at least one character of
    // detail after it.
    EXPECT_GT(longo.size(), m->ErroValidacao().size() + 1);
    EXPECT_FALSE(msg.isEmpty());
}

TEST_F(ManifestosMDFe, ErroNosDadosDaOsDoisTextosDosDados)
{
    TManifesto *m = AdicionarMinimo(*c);
    // The road data stays valid, so the failure belongs to the manifest's own data. The name is
    // cleared before signing, which keeps the signature in line with the faulty content and leaves
    // the schema as the one reason for refusal.
    m->MDFe().emit.xNome.clear();
    m->Assinar();
    c->Configuracoes().Geral().setExibirErroSchema(false);
    const QString msg = MensagemDe([&] { m->Validar(); });
    const QString inicio = QStringLiteral("Falha na validação dos dados do Manifesto: 1234\n");
    EXPECT_EQ(msg, m->ErroValidacao());
    EXPECT_TRUE(m->ErroValidacao().startsWith(inicio)) << m->ErroValidacao().toStdString();
    // Needed for the next check to mean anything, since any text ends with an empty one.
    EXPECT_FALSE(m->Alertas().isEmpty());
    EXPECT_TRUE(m->ErroValidacao().endsWith(m->Alertas()));
    EXPECT_TRUE(m->ErroValidacaoCompleto().startsWith(m->ErroValidacao() + QLatin1Char('\n')));
    EXPECT_TRUE(m->ErroValidacaoCompleto().contains(QStringLiteral("xNome"))) << m->ErroValidacaoCompleto().toStdString();
    // The manifest stays loaded with its XML.
    EXPECT_EQ(c->Manifestos().Count(), 1);
    EXPECT_FALSE(m->XMLOriginal().isEmpty());
}

TEST_F(ManifestosMDFe, SemElementoMDFeNoXML)
{
    TManifesto *m = AdicionarMinimo(*c);
    // Well-formed XML in the right namespace but without an MDFe element. The text is replaced
    // directly, so the model still holds number 1234 and the message can name it.
    m->SetXMLOriginal(QStringLiteral("<outro xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infModal/></outro>"));
    c->Configuracoes().Geral().setExibirErroSchema(false);
    // Equality, not a prefix: with no schema alerts to add, the short text ends at the heading's
    // newline and the reason appears just in the complete text.
    EXPECT_EQ(MensagemDe([&] { m->Validar(); }), QStringLiteral("Falha na validação dos dados do Manifesto: 1234\n"));
    EXPECT_TRUE(m->ErroValidacaoCompleto().endsWith(QStringLiteral("\nMDFe não encontrada no XML")))
        << m->ErroValidacaoCompleto().toStdString();
}

TEST_F(ManifestosMDFe, ProcessadoCarregadoValidaPeloTexto)
{
    // The manifest was signed by another component, so the signed text found after loading must
    // have been taken from the loaded XML. Validar works on it without signing again.
    const QString proc = Processado(1234);
    ASSERT_TRUE(c->Manifestos().LoadFromString(proc));
    TManifesto *m = c->Manifestos().Items(0);
    EXPECT_EQ(m->cStat(), 100);
    EXPECT_TRUE(m->Confirmado());
    EXPECT_FALSE(m->XMLAssinado().isEmpty());
    EXPECT_NO_THROW(m->Validar());
}

// ---------------------------------------------------------------- loading

TEST_F(ManifestosMDFe, DoisProcessadosSeguidosDaoDoisManifestos)
{
    const QString a = Processado(11), b = Processado(12);
    // White space between documents is accepted; the cases further down show that other text there
    // is refused.
    ASSERT_TRUE(c->Manifestos().LoadFromString(a + QStringLiteral("\n") + b));
    ASSERT_EQ(c->Manifestos().Count(), 2);
    EXPECT_EQ(c->Manifestos().Items(0)->MDFe().ide.nMDF, 11);
    EXPECT_EQ(c->Manifestos().Items(1)->MDFe().ide.nMDF, 12);
    // Each manifest's text ends exactly at its envelope.
    EXPECT_TRUE(c->Manifestos().Items(0)->XMLOriginal().endsWith(QStringLiteral("</mdfeProc>")));
    // Number 12 gives a protocol ending in 2, so the second manifest got its own protocol and not
    // the one of number 11.
    EXPECT_EQ(c->Manifestos().Items(1)->MDFe().procMDFe.nProt, QStringLiteral("941240000012342"));
}

TEST_F(ManifestosMDFe, ManifestoSimplesAntesDeUmProcessadoNaoSeJuntaAEle)
{
    auto outro = NovoComponenteMDFe(pasta.path());
    TManifesto *simples = AdicionarMinimo(*outro);
    simples->MDFe().ide.nMDF = 21;
    // Generated without signature or protocol, so it is a bare MDFe element with no envelope.
    const QString a = simples->GerarXML();
    const QString b = Processado(22);
    // Joined with no separator. A search for the next closing envelope would run from the bare
    // manifest to the end of the processed one and make a single manifest of both; the status 0 of
    // the first shows that it did not take the other's protocol.
    ASSERT_TRUE(c->Manifestos().LoadFromString(a + b));
    ASSERT_EQ(c->Manifestos().Count(), 2);
    EXPECT_EQ(c->Manifestos().Items(0)->MDFe().ide.nMDF, 21);
    EXPECT_EQ(c->Manifestos().Items(0)->cStat(), 0);
    EXPECT_EQ(c->Manifestos().Items(1)->MDFe().ide.nMDF, 22);
    EXPECT_EQ(c->Manifestos().Items(1)->cStat(), 100);
}

TEST_F(ManifestosMDFe, PedacoQueNaoEManifestoNaoFicaNaLista)
{
    const QString a = Processado(31);
    // Well formed and with the right root, so splitting the text succeeds and it is the reading of
    // this manifest that fails. The one before it has already been added and stays; the failed one
    // must not remain as an empty entry.
    const QString ruim = QStringLiteral("<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><semInf/></MDFe>");
    EXPECT_ANY_THROW(c->Manifestos().LoadFromString(a + ruim));
    EXPECT_EQ(c->Manifestos().Count(), 1);
    c->Manifestos().Clear();
    EXPECT_ANY_THROW(c->Manifestos().LoadFromString(QStringLiteral("<nada/>")));
    EXPECT_EQ(c->Manifestos().Count(), 0);
}

// The text is walked as XML: it loads whole or not at all, and says why.
struct CasoTextoMDFe {
    const char *nome;
    // A plain function pointer, so the lambdas of the cases cannot capture anything; the two
    // processed manifests come in as arguments.
    QString (*texto)(const QString &a, const QString &b);
    const char *motivo; // empty: both manifests load
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TextoDeManifestos : public ManifestosMDFe, public ::testing::WithParamInterface<CasoTextoMDFe>
{
};

TEST_P(TextoDeManifestos, CarregaInteiroOuDizPorque)
{
    // Manifests 41 and 42 are both valid before the case alters them, so a refusal can only come
    // from what the case did.
    const QString texto = GetParam().texto(Processado(41), Processado(42));
    const QString motivo = QString::fromUtf8(GetParam().motivo);
    if (motivo.isEmpty()) {
        ASSERT_TRUE(c->Manifestos().LoadFromString(texto));
        ASSERT_EQ(c->Manifestos().Count(), 2);
        EXPECT_EQ(c->Manifestos().Items(1)->MDFe().ide.nMDF, 42);
        return;
    }
    const QString m = MensagemDe([&] { c->Manifestos().LoadFromString(texto); });
    // A part of the message is enough, since some cases give the whole sentence and others just
    // its distinctive words.
    EXPECT_TRUE(m.contains(motivo)) << m.toStdString();
    // Even when the first document is complete, nothing of it may be left in the list.
    EXPECT_EQ(c->Manifestos().Count(), 0);
}

// The cut case drops 40 characters, more than the 11 of "</mdfeProc>", so the second document
// loses its end while the first stays whole. The last two cases have no reason: closing tags
// inside a comment or CDATA are plain content and must not end a document.
INSTANTIATE_TEST_SUITE_P(
    Casos, TextoDeManifestos,
    ::testing::Values(
        CasoTextoMDFe{"UltimoCortado", [](const QString &a, const QString &b) { return a + b.left(b.size() - 40); },
                      "Texto do MDF-e recusado: o documento 2 não termina (texto incompleto)."},
        CasoTextoMDFe{"LixoEntreOsDois", [](const QString &a, const QString &b) { return a + QStringLiteral(" lixo ") + b; },
                      "Texto do MDF-e recusado: há texto fora dos documentos"},
        CasoTextoMDFe{"LixoNoFim", [](const QString &a, const QString &b) { return a + b + QStringLiteral("fim"); },
                      "há texto fora dos documentos"},
        CasoTextoMDFe{"FechamentoNumComentario",
                      [](const QString &a, const QString &b) {
                          QString x = a;
                          // Goes between the MDFe tag and infMDFe, outside the signed element.
                          // Cutting at the first "</mdfeProc>" found as text would end the
                          // document inside this comment.
                          return x.insert(x.indexOf(QStringLiteral("<infMDFe")), QStringLiteral("<!-- </MDFe></mdfeProc> -->")) + b;
                      },
                      ""},
        CasoTextoMDFe{"FechamentoNumCDATA",
                      [](const QString &a, const QString &b) {
                          QString x = a;
                          const qsizetype i = x.indexOf(QStringLiteral("</xObs>"));
                          // A text without xObs has no place for the CDATA and is loaded as it is;
                          // inserting at index -1 would count from the end of the string.
                          return i < 0 ? x + b : x.insert(i, QStringLiteral("<![CDATA[</MDFe>]]>")) + b;
                      },
                      ""}),
    [](const ::testing::TestParamInfo<CasoTextoMDFe> &i) { return std::string(i.param.nome); });

// Loading that finds no manifest, and the processed file built with an answer of
// another manifest: false or nothing, and the reason in Portuguese for the caller.
struct SemManifesto {
    const char *nome;
    // Runs the operation: whether it gave something, and the reason it gives.
    std::pair<bool, QString> (*executar)(TZIDeMDFe &c, const QString &pasta, const QString &processado);
    // Holds the whole reason, compared for equality once the three marks are filled in.
    const char *motivo; // %1: the folder of the test, %2: the other key, %3: the manifest's key
};

class CargaSemManifesto : public ManifestosMDFe, public ::testing::WithParamInterface<SemManifesto>
{
};

// The manifest of the processed text in a comment: no "--" inside, as a comment asks.
QString Comentado(const QString &processado)
{
    // Starts at the envelope and so leaves out an XML declaration before it, which may stand only
    // at the very start of a document. All the text of a manifest is there, yet none of it is an
    // element.
    return QStringLiteral("<!-- ") + processado.mid(processado.indexOf(QStringLiteral("<mdfeProc"))) + QStringLiteral(" -->");
}

// The processed file from the manifest and an answer holding only another manifest's protocol.
std::pair<bool, QString> ComRespostaAlheia(const QString &pasta, const QString &processado, bool situacao)
{
    // Model 58 as in an MDF-e, but number 999, while the processed manifest of these cases is
    // number 51; the two keys therefore differ.
    const QString outra = ChaveDocumento(58, 999);
    const QString prot = QStringLiteral("<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>SVRS1</verAplic>"
                                        "<chMDFe>%1</chMDFe><dhRecbto>2024-05-02T10:16:05-03:00</dhRecbto>"
                                        "<nProt>941240000000999</nProt><digVal>ZGln</digVal><cStat>100</cStat>"
                                        "<xMotivo>Autorizado o uso do MDF-e</xMotivo></infProt></protMDFe>")
                             .arg(outra);
    // One protocol is put into either of two answers: the query by key, with status 100, or the
    // query by receipt, with status 104. The protocol itself says 100 in both, so the key is the
    // one thing that does not fit.
    const QString raiz = situacao ? QStringLiteral("retConsSitMDFe") : QStringLiteral("retConsReciMDFe");
    const QString resposta = QStringLiteral("<%1 xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><tpAmb>2"
                                            "</tpAmb><verAplic>SVRS1</verAplic><cStat>%2</cStat><xMotivo>x</xMotivo>"
                                            "<cUF>41</cUF>%3</%1>")
                                 .arg(raiz, situacao ? QStringLiteral("100") : QStringLiteral("104"), prot);
    TProcDFe p(QStringLiteral("3.00"), QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/mdfe\""),
               QStringLiteral("mdfeProc"), QStringLiteral("MDFe"));
    // TProcDFe is given file names, so the manifest and the answer are first written to the test's
    // folder. Just one of the two answer paths is set, which decides the kind of answer it reads.
    p.PathDFe = CargaLista::Gravar(pasta, "mdfe.xml", processado);
    (situacao ? p.PathRetConsSitDFe : p.PathRetConsReciDFe) = CargaLista::Gravar(pasta, "resposta.xml", resposta);
    const QString envelope = p.GerarXml();
    // An empty envelope means refusal. The reason is asked for after GerarXml has run, since that
    // call is what sets it.
    return {!envelope.isEmpty(), p.MotivoRecusa()};
}

TEST_P(CargaSemManifesto, FalsoEDizPorque)
{
    const SemManifesto &k = GetParam();
    const QString processado = Processado(51);
    // Id="MDFe has 8 characters, so the key starts 8 places after the match and takes its fixed
    // length of 44 digits.
    const QString chave = processado.mid(processado.indexOf(QStringLiteral("Id=\"MDFe")) + 8, 44);
    const auto [ok, motivo] = k.executar(*c, pasta.path(), processado);
    EXPECT_FALSE(ok);
    EXPECT_EQ(c->Manifestos().Count(), 0);
    // The whole message is compared, after the folder and the two keys, which are known just at
    // run time, take the place of the marks.
    EXPECT_EQ(motivo.toStdString(),
              QString::fromUtf8(k.motivo)
                  .replace(QStringLiteral("%1"), pasta.path())
                  .replace(QStringLiteral("%2"), ChaveDocumento(58, 999))
                  .replace(QStringLiteral("%3"), chave)
                  .toStdString());
}

// The loading cases differ in source and in wording: text says "Texto", a file says "Arquivo" and
// quotes its path. The last two refuse a foreign protocol: the query by key names both keys, while
// the query by receipt says that no protocol for the wanted key was found.
INSTANTIATE_TEST_SUITE_P(
    Casos, CargaSemManifesto,
    ::testing::Values(
        SemManifesto{"TextoVazio",
                     [](TZIDeMDFe &c, const QString &, const QString &) {
                         return CargaLista::DoTexto(c.Manifestos(), {});
                     },
                     "Texto do MDF-e recusado: o texto está vazio."},
        SemManifesto{"TextoEmBranco",
                     [](TZIDeMDFe &c, const QString &, const QString &) {
                         // A byte order mark and white space count as no text at all, so the
                         // reason is the same as for an empty string and not a complaint about
                         // malformed XML.
                         return CargaLista::DoTexto(c.Manifestos(), QChar(0xFEFF) + QStringLiteral("  \r\n"));
                     },
                     "Texto do MDF-e recusado: o texto está vazio."},
        SemManifesto{"ArquivoVazio",
                     [](TZIDeMDFe &c, const QString &pasta, const QString &) {
                         // The file exists with no content, which sets this reason apart from that
                         // of a file that cannot be opened.
                         return CargaLista::DoArquivo(c.Manifestos(), CargaLista::Gravar(pasta, "vazio.xml", {}));
                     },
                     "Arquivo do MDF-e recusado (\"%1/vazio.xml\"): o arquivo está vazio."},
        SemManifesto{"SoUmComentario",
                     [](TZIDeMDFe &c, const QString &, const QString &processado) {
                         return CargaLista::DoTexto(c.Manifestos(), Comentado(processado));
                     },
                     "Texto do MDF-e recusado: nenhum MDF-e fora de comentários."},
        SemManifesto{"ArquivoSoComUmComentario",
                     [](TZIDeMDFe &c, const QString &pasta, const QString &processado) {
                         return CargaLista::DoArquivo(c.Manifestos(),
                                                      CargaLista::Gravar(pasta, "comentario.xml", Comentado(processado)));
                     },
                     "Arquivo do MDF-e recusado (\"%1/comentario.xml\"): nenhum MDF-e fora de comentários."},
        SemManifesto{"SituacaoDeOutraChave",
                     [](TZIDeMDFe &, const QString &pasta, const QString &processado) {
                         return ComRespostaAlheia(pasta, processado, true);
                     },
                     "Protocolo da chave \"%2\", não do MDF-e de chave \"%3\"."},
        SemManifesto{"ReciboDeOutraChave",
                     [](TZIDeMDFe &, const QString &pasta, const QString &processado) {
                         return ComRespostaAlheia(pasta, processado, false);
                     },
                     "A resposta não traz o protocolo do MDF-e de chave \"%3\"."}),
    [](const ::testing::TestParamInfo<SemManifesto> &i) { return std::string(i.param.nome); });

TEST_F(ManifestosMDFe, LoadFromStreamLeDoInicioERegera)
{
    QBuffer b;
    b.setData(Processado(41).toUtf8());
    b.open(QIODevice::ReadOnly);
    // Leaves the buffer at its end, where a read from the current position would give nothing; the
    // loader has to go back to the start by itself.
    b.seek(b.size());
    // The true asks for the XML to be generated again from the model instead of keeping the text
    // read.
    ASSERT_TRUE(c->Manifestos().LoadFromStream(b, true));
    TManifesto *m = c->Manifestos().Items(0);
    // Generated again from the model: the same signed, processed manifest.
    EXPECT_TRUE(m->XMLOriginal().contains(QStringLiteral("<nProt>941240000012341</nProt>")));
    QString saida;
    // The signature still verifies, so the regenerated signed element is equal, once
    // canonicalised, to the one read.
    EXPECT_EQ(VerificarComXmlsec1(m->XMLOriginal().toUtf8(), QStringLiteral("infMDFe"), saida), 0)
        << saida.toStdString();
}

// ---------------------------------------------------------------- saving

TEST_F(ManifestosMDFe, GravarSemIdRecusado)
{
    // Nothing is filled in, so there is no key to build a file name from.
    TManifesto *m = c->Manifestos().Add();
    EXPECT_EQ(MensagemDe([&] { m->CalcularNomeArquivo(); }), QStringLiteral("ID Inválido. Impossível Salvar XML"));
    // With a text already present, the missing Id is the one thing left to stop GravarXML; it must
    // do so before creating a file.
    m->SetXMLOriginal(QStringLiteral("<MDFe/>"));
    EXPECT_EQ(MensagemDe([&] { m->GravarXML(); }), QStringLiteral("ID Inválido. Impossível Salvar XML"));
    EXPECT_TRUE(Arquivos().isEmpty());
}

TEST_F(ManifestosMDFe, PastaPelaDataDeEmissaoOuPelaDeHoje)
{
    c->Configuracoes().Arquivos().setSepararPorAno(true);
    c->Configuracoes().Arquivos().setSepararPorMes(true);
    TManifesto *m = AdicionarMinimo(*c);
    // One month back guarantees two different folders whatever the day: addMonths shortens the day
    // where needed, so 31 March gives the last day of February and never stays in March.
    m->MDFe().ide.dhEmi = QDateTime::currentDateTime().addMonths(-1);
    m->GerarXML();
    // Read after the XML is generated, so that the expected folder uses the date the model holds
    // when the file is saved.
    const QDateTime emissao = m->MDFe().ide.dhEmi;

    c->Configuracoes().Arquivos().setEmissaoPathMDFe(true);
    ASSERT_TRUE(m->GravarXML());
    const QString pelaEmissao = emissao.toString(QStringLiteral("yyyy/MM/")) + m->NumID() + QStringLiteral("-mdfe.xml");
    EXPECT_EQ(m->NomeArq(), QDir::cleanPath(pasta.path() + QLatin1Char('/') + pelaEmissao));
    EXPECT_TRUE(QFile::exists(m->NomeArq()));

    c->Configuracoes().Arquivos().setEmissaoPathMDFe(false);
    // The same manifest is saved again with just the setting changed; NomeArq must follow to the
    // new folder instead of keeping the name of the first save.
    ASSERT_TRUE(m->GravarXML());
    const QString deHoje =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/")) + m->NumID() + QStringLiteral("-mdfe.xml");
    EXPECT_EQ(m->NomeArq(), QDir::cleanPath(pasta.path() + QLatin1Char('/') + deHoje));
}

TEST_F(ManifestosMDFe, AssinarSalvaSoQuandoNaoSaoApenasOsProcessados)
{
    c->Configuracoes().Arquivos().setSalvar(true);
    // Both settings are on: saving is enabled in general, but a manifest that is merely signed has
    // no protocol and is held back.
    c->Configuracoes().Arquivos().setSalvarApenasMDFeProcessados(true);
    TManifesto *m = AdicionarMinimo(*c);
    m->Assinar();
    EXPECT_TRUE(Arquivos().isEmpty()) << Arquivos().join(QLatin1Char(',')).toStdString();

    c->Configuracoes().Arquivos().setSalvarApenasMDFeProcessados(false);
    m->Assinar();
    // Exactly one file, directly in the folder and named after the key, even though the manifest
    // was signed twice.
    EXPECT_EQ(Arquivos(), QStringList(m->NumID() + QStringLiteral("-mdfe.xml")));
    QFile f(pasta.filePath(m->NumID() + QStringLiteral("-mdfe.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString saida;
    // The signature is verified on the bytes read from disk, so a change of encoding or formatting
    // while saving would show here.
    EXPECT_EQ(VerificarComXmlsec1(f.readAll(), QStringLiteral("infMDFe"), saida), 0) << saida.toStdString();
}

TEST_F(ManifestosMDFe, UmNomeDeArquivoParaVariosManifestosRecusado)
{
    AdicionarMinimo(*c)->MDFe().ide.nMDF = 51;
    AdicionarMinimo(*c)->MDFe().ide.nMDF = 52;
    // A file name can hold one manifest; with two in the list, writing one after the other would
    // leave just the last. The refusal comes before anything is written, as the empty folder
    // shows.
    const QString msg = MensagemDe([&] { c->Manifestos().GravarXML(pasta.filePath(QStringLiteral("um.xml"))); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Não é possível gravar 2 MDF-e no mesmo arquivo"))) << msg.toStdString();
    EXPECT_TRUE(Arquivos().isEmpty());
    // A folder takes each under its own key.
    ASSERT_TRUE(c->Manifestos().GravarXML(pasta.path() + QLatin1Char('/')));
    // The different numbers give different keys, so neither file overwrites the other.
    EXPECT_EQ(Arquivos().size(), 2);
}

} // namespace

// The component's time-zone setting reaches the writer as one of its options: the same
// instant comes out as its clock time in the configured offset, a later setting is
// followed, and the process-wide rule is left as it was.
TEST_F(ManifestosMDFe, FusoHorarioDaConfiguracaoChegaAoXml)
{
    // The process-wide rule is kept for comparison after each case; a component that changed it
    // would affect all the others in the program.
    const TTimeZoneConf antes = ConfiguracaoFusoHorario();
    TManifesto *m = AdicionarMinimo(*c);
    // Set once and never touched again in the loop, so the different clock times can come from
    // nothing but the offset configured.
    m->MDFe().ide.dhEmi = InstanteDosCasosDeFuso();
    for (const CasoFuso &caso : CasosDeFuso) {
        // TimeZoneConf gives a reference, and assigning to it replaces the setting on the live
        // component. The same manifest is generated again afterwards, so the writer must take the
        // offset at each GerarXML and not once at creation.
        c->Configuracoes().WebServices().TimeZoneConf() = FusoManual(caso.fuso);
        const QString xml = m->GerarXML();
        EXPECT_TRUE(xml.contains(QStringLiteral("<dhEmi>%1</dhEmi>").arg(QLatin1String(caso.escrito)))) << caso.fuso;
        EXPECT_EQ(ConfiguracaoFusoHorario(), antes) << caso.fuso;
    }
}
