// The documents list: presets, validation messages, file names, loading and saving.
#include "AjudaComponenteCTe.h"

#include "dfe/xml/ZIDeGerador.h"
#include "testutil/AssinaturaNoTexto.h"
#include "testutil/CargaLista.h"
#include "testutil/FusoConfigurado.h"
#include "testutil/PkiTeste.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace cte;

namespace {

// Gives each test its own temporary folder and a component set up on it, so files and list entries
// do not leak from one test to the next.
class ConhecimentosCTe : public ::testing::Test
{
protected:
    // Declared before the component on purpose of order: members are destroyed in reverse, so the
    // component is gone before its folder is deleted.
    QTemporaryDir pasta;
    std::unique_ptr<TZIDeCTe> c;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running. Without the test certificates
        // the tests stop here with the reason, before anything uses the still null component.
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        c = NovoComponenteCTe(TModeloCTe::moCTe, pasta.path());
    }
    QString Arquivo(const QString &nome) const { return QDir(pasta.path()).filePath(nome); }
};

TEST_F(ConhecimentosCTe, DocumentoNovoSegueAConfiguracao)
{
    // The settings must be in place before Add, because a new document takes its presets from them
    // at that moment.
    c->Configuracoes().Geral().SetModeloDF(TModeloCTe::moCTeOS);
    c->Configuracoes().Geral().setFormaEmissao(TZIDeTipoEmissao::teSVCRS);
    const TCTe &cte = c->Conhecimentos().Add()->CTe();
    EXPECT_EQ(cte.ide.tpCTe, TpcteTipoCTe::tcNormal);
    EXPECT_EQ(cte.ide.verProc, QStringLiteral("ZIDeCTe"));
    EXPECT_EQ(cte.ide.mod, 67);
    // The version enumeration becomes a number in the document: ve400 gives 4.0, and ve300 gives
    // 3.0 further down.
    EXPECT_DOUBLE_EQ(cte.infCte.versao, 4.0);
    EXPECT_EQ(cte.ide.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(cte.ide.tpEmis, TZIDeTipoEmissao::teSVCRS);
    EXPECT_EQ(cte.ide.indGlobalizado, TIndicador::tiNao);
    c->Configuracoes().Geral().SetVersaoDF(TVersaoCTe::ve300);
    c->Configuracoes().Geral().SetModeloDF(TModeloCTe::moGTVe);
    // A document added after the change follows the new settings: model 64 and layout 3.0 for the
    // one at index 1.
    EXPECT_EQ(c->Conhecimentos().Add()->CTe().ide.mod, 64);
    EXPECT_DOUBLE_EQ(c->Conhecimentos().Items(1)->CTe().infCte.versao, 3.0);
}

TEST_F(ConhecimentosCTe, NomesDosArquivos)
{
    Conhecimento *k = c->Conhecimentos().Add();
    // The file name is built from the Id, so a document that has none yet cannot be named and the
    // call fails.
    EXPECT_EQ(Mensagem([&] { k->CalcularNomeArquivo(); }), QStringLiteral("ID Inválido. Impossível Salvar XML"));
    k->CTe().ide.mod = 67;
    k->CTe().infCte.Id = QStringLiteral("CTe41241211222333000181670010000012341000012345");
    // The CTe prefix of the Id is dropped and the 44 digits of the key remain. The ending stays
    // -cte.xml even for model 67.
    EXPECT_EQ(k->CalcularNomeArquivo(), QStringLiteral("41241211222333000181670010000012341000012345-cte.xml"));
    // A name that already carries a folder wins over the folder argument.
    EXPECT_EQ(k->CalcularNomeArquivoCompleto(QStringLiteral("/outra/pasta/x.xml"), QStringLiteral("/ignorada")),
              QStringLiteral("/outra/pasta/x.xml"));
    // A bare name is placed in the folder argument instead.
    EXPECT_EQ(k->CalcularNomeArquivoCompleto(QStringLiteral("x.xml"), QStringLiteral("/dada")),
              QStringLiteral("/dada/x.xml"));
    // With no arguments the name comes from the key and the folder from the configuration, here
    // the one of the fixture.
    EXPECT_EQ(k->CalcularNomeArquivoCompleto(),
              QDir(pasta.path()).filePath(QStringLiteral("41241211222333000181670010000012341000012345-cte.xml")));
}

TEST_F(ConhecimentosCTe, LerEGerarGuardaONomeDoArquivoNaPastaQuandoAChaveMuda)
{
    Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
    // A name from before the key was calculated. GerarXML must replace the file part with the new
    // key and leave the folder as it was.
    k->setNomeArq(QStringLiteral("/guardados/antigo.xml"));
    k->GerarXML();
    EXPECT_EQ(k->NomeArq(), QStringLiteral("/guardados/") + k->NumID() + QStringLiteral("-cte.xml"));
    // The numeric code drawn by the first run stays: the same key the second time.
    const QString chave = k->NumID();
    k->GerarXML();
    EXPECT_EQ(k->NumID(), chave);
}

TEST_F(ConhecimentosCTe, AssinarSemSalvarQuandoSoOsProcessadosSaoGuardados)
{
    c->Configuracoes().Arquivos().setSalvar(true);
    // Saving is on, but limited to processed documents. One that is merely signed has no protocol
    // yet, so Assinar must write no file.
    c->Configuracoes().Arquivos().setSalvarApenasCTeProcessados(true);
    Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
    k->Assinar();
    EXPECT_FALSE(QFile::exists(Arquivo(k->NumID() + QStringLiteral("-cte.xml"))));
    // The same document is signed again with just this flag changed, so the file that now appears
    // is due to the flag.
    c->Configuracoes().Arquivos().setSalvarApenasCTeProcessados(false);
    k->Assinar();
    EXPECT_TRUE(QFile::exists(Arquivo(k->NumID() + QStringLiteral("-cte.xml"))));
}

TEST_F(ConhecimentosCTe, AssinadoLidoDeTextoPedeAssinaturaAoLerXMLAssinado)
{
    Conhecimento *k = AdicionarDoDado(*c, "cteos.xml");
    k->CTe().ide.mod = 67;
    // Loading the fixture leaves no stored text here, which is what makes the next call sign
    // instead of returning something ready.
    EXPECT_TRUE(k->XMLOriginal().isEmpty());
    const QString assinado = k->XMLAssinado(); // signs first
    EXPECT_FALSE(assinado.isEmpty());
    // The text signed on demand is also kept as XMLOriginal, so both accessors give the same
    // content.
    EXPECT_EQ(assinado, k->XMLOriginal());
    QString saida;
    // The signature is checked by xmlsec, independently of the code that made it; 0 means it was
    // accepted. The check needs the exact text, since a change in the signed part would break the
    // digest.
    EXPECT_EQ(VerificarComXmlsec(assinado.toUtf8(), saida), 0) << saida.toStdString();
}

TEST_F(ConhecimentosCTe, CNPJDiferenteDoCertificadoNaoAssina)
{
    Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
    // Changed after loading, so the issuer no longer matches the certificate used to sign.
    k->CTe().emit.CNPJCPF = QStringLiteral("99999999000191");
    EXPECT_EQ(Mensagem([&] { k->Assinar(); }),
              QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
    // The comparison stops the signing before any text is stored, so a refused document does not
    // look signed.
    EXPECT_TRUE(k->XMLOriginal().isEmpty());
}

TEST_F(ConhecimentosCTe, AssinaturaEmTextoQuandoHaTratadorAntesDeAssinar)
{
    // A handler of its own makes the signer work on text; the values are read back.
    bool chamado = false;
    // The handler just records that it ran and leaves the output bytes untouched. The signature
    // checked below is therefore still the component's own.
    c->setOnAntesDeAssinar([&](QByteArray &, const QString &, const QString &, const QString &, const QString &,
                               const QString &) { chamado = true; });
    Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
    k->Assinar();
    const QByteArray xml = k->XMLAssinado().toUtf8();
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_FALSE(k->CTe().signature.SignatureValue.isEmpty());
    // The value held in the object must be the one in the text. If it were not read back after
    // signing on text, the object would be left empty or out of date. Base64 is plain ASCII, so
    // toLatin1 loses nothing.
    EXPECT_TRUE(xml.contains("<SignatureValue>" + k->CTe().signature.SignatureValue.toLatin1()));
    // The reference points to the Id attribute of the signed element, which is CTe followed by the
    // key.
    EXPECT_EQ(k->CTe().signature.URI, QStringLiteral("#CTe") + k->NumID());
    EXPECT_NO_THROW(k->Validar());
    EXPECT_TRUE(chamado);
}

TEST_F(ConhecimentosCTe, AssinaturaFeitaForaLidaPeloNamespace)
{
    // A signature made by a handler of the caller's own is read back by its namespace,
    // whatever prefix it was written with.
    AssinaturaNoTexto::ConferirLeitura([this](TDFeSSLAntesDeAssinar tratador) {
        c->setOnAntesDeAssinar(tratador);
        Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
        k->Assinar();
        return k->CTe().signature;
    });
}

// ---------------------------------------------------------------- validation

TEST_F(ConhecimentosCTe, ModalInvalidoFalhaAntesDoDocumento)
{
    Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
    // A number set by hand, so the message can be shown to name this document.
    k->CTe().ide.nCT = 4512;
    k->CTe().infCTeNorm.rodo.RNTRC = QStringLiteral("12"); // the road modal wants 8 digits or ISENTO
    // Validation works on the signed text, so the broken value has to be in place before Assinar.
    k->Assinar();
    // With the schema detail off, the message raised is exactly the short text in ErroValidacao.
    // The detail naming RNTRC is still kept in ErroValidacaoCompleto, after the short text and a
    // line break.
    c->Configuracoes().Geral().setExibirErroSchema(false);
    const QString m = Mensagem([&] { k->Validar(); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Falha na validação do Modal do Conhecimento: 4512\n"))) << m.toStdString();
    EXPECT_EQ(m, k->ErroValidacao());
    EXPECT_TRUE(k->ErroValidacaoCompleto().startsWith(k->ErroValidacao() + QLatin1Char('\n')));
    EXPECT_TRUE(k->ErroValidacaoCompleto().contains(QStringLiteral("RNTRC"))) << k->ErroValidacaoCompleto().toStdString();
    c->Configuracoes().Geral().setExibirErroSchema(true);
    // With the option on, the same failure gives a longer message, because the detail is added to
    // the short text.
    EXPECT_TRUE(Mensagem([&] { k->Validar(); }).size() > k->ErroValidacao().size());
}

TEST_F(ConhecimentosCTe, DocumentoInvalidoFalhaComONumero)
{
    Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
    k->CTe().ide.nCT = 77;
    // The road data is left intact, so the modal check passes and the failure comes from the
    // document schema, with its own opening words.
    k->CTe().ide.CFOP = 12; // four digits required
    k->Assinar();
    const QString m = Mensagem([&] { k->Validar(); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Falha na validação dos dados do Conhecimento: 77\n"))) << m.toStdString();
    EXPECT_TRUE(k->ErroValidacaoCompleto().contains(QStringLiteral("CFOP"))) << k->ErroValidacaoCompleto().toStdString();
}

TEST_F(ConhecimentosCTe, TextoSemOElementoDoModelo)
{
    Conhecimento *k = c->Conhecimentos().Add();
    // Well-formed XML, but with a root that is not a CT-e, so there is no element to hand to the
    // schema.
    k->SetXMLOriginal(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><outro/>"));
    // The text carries no number, so the 5 in the message can only come from the object.
    k->CTe().ide.nCT = 5;
    // The message itself is ignored here; the outcome is read from the two error properties, which
    // stay filled after the failure.
    Mensagem([&] { k->Validar(); });
    EXPECT_TRUE(k->ErroValidacao().startsWith(QStringLiteral("Falha na validação dos dados do Conhecimento: 5")));
    EXPECT_TRUE(k->ErroValidacaoCompleto().endsWith(QStringLiteral("CTe não encontrada no XML")))
        << k->ErroValidacaoCompleto().toStdString();
}

TEST_F(ConhecimentosCTe, CTeOSDeValoresEComplementoNaoValidamOModal)
{
    // A CT-e OS carrying valuables and a complement CT-e have no modal to check: with
    // the modal element broken, only the document schema speaks.
    struct Caso {
        const char *fixture;
        std::function<void(TCTe &)> ajuste;
    };
    // Two separate reasons to skip the modal check: model 67 with the valuables service, and the
    // complement type.
    const Caso casos[] = {
        {"cteos.xml",
         [](TCTe &t) {
             t.ide.mod = 67;
             t.ide.tpServ = TpcteTipoServico::tsTranspValores;
         }},
        {"cte-normal.xml", [](TCTe &t) { t.ide.tpCTe = TpcteTipoCTe::tcComplemento; }},
    };
    for (const Caso &caso : casos) {
        Conhecimento *k = AdicionarDoDado(*c, caso.fixture);
        // Applied before Assinar so that the signed text, and not just the object, carries the
        // change.
        caso.ajuste(k->CTe());
        k->Assinar();
        const QString m = Mensagem([&] { k->Validar(); });
        // Only the absence of the modal wording is required. A failure from the document schema
        // would still pass here, as would no failure at all.
        EXPECT_FALSE(m.contains(QStringLiteral("Modal"))) << caso.fixture << ": " << m.toStdString();
    }
}

TEST_F(ConhecimentosCTe, ValidaTextoCarregadoEnvelopado)
{
    Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
    k->Assinar();
    // Joins the signed text and an authorisation protocol into one processed document, as it would
    // be stored after approval.
    TProcCTe proc;
    proc.Versao = QStringLiteral("4.00");
    proc.XMLDocumento = k->XMLAssinado();
    // The protocol gets the key and digest of this very document. A protocol with another key is
    // refused, as the SituacaoDeOutraChave case shows.
    proc.XMLProtocolo = ProtocoloAutorizacao(k->NumID(), k->CTe().signature.DigestValue);
    ASSERT_TRUE(proc.GerarXML());
    // A second component knows the document only through the text, so nothing left over from
    // signing can help the validation.
    auto outro = NovoComponenteCTe(TModeloCTe::moCTe, pasta.path());
    ASSERT_TRUE(outro->Conhecimentos().LoadFromString(proc.Gerador().ArquivoFormatoXML()));
    // The loaded text has the processed wrapper around the CT-e. Validation must find the inner
    // document, since it is checked on its own and not together with the protocol.
    EXPECT_NO_THROW(outro->Conhecimentos().Validar());
}

// ---------------------------------------------------------------- loading

// A processed CT-e of layout 2.00, stored in 2016 with the time of receipt written
// without its offset, still loads with its protocol.
TEST_F(ConhecimentosCTe, ProcessadoDoLeiaute200Carregado)
{
    ASSERT_TRUE(c->Conhecimentos().LoadFromString(QString::fromUtf8(LerDado("cteProc-200.xml"))));
    // Fatal, because Items(0) below needs an entry to exist.
    ASSERT_EQ(c->Conhecimentos().Count(), 1);
    const Conhecimento &k = *c->Conhecimentos().Items(0);
    EXPECT_EQ(k.NumID(), QStringLiteral("43160311222333000181570010000043211123456787"));
    EXPECT_EQ(k.cStat(), 100);
    EXPECT_EQ(k.CTe().procCTe.nProt, QStringLiteral("143160000123456"));
    // Date and time are compared apart and as written, so the check does not depend on which
    // offset is assumed for the missing one.
    EXPECT_EQ(k.CTe().procCTe.dhRecbto.date(), QDate(2016, 3, 10));
    EXPECT_EQ(k.CTe().procCTe.dhRecbto.time(), QTime(15, 26, 4));
}

TEST_F(ConhecimentosCTe, CarregarDoisProcessadosEmUmTexto)
{
    const QString texto = QString::fromUtf8(LerDado("cte-normal.xml"));
    // Makes sure the fixture is a processed document, so that what gets split below is two whole
    // wrappers.
    ASSERT_TRUE(texto.contains(QStringLiteral("</cteProc>")));
    // Blanks and line breaks between documents are accepted; other text there is refused, as a
    // later test shows.
    EXPECT_TRUE(c->Conhecimentos().LoadFromString(texto + QStringLiteral("\n  ") + texto));
    ASSERT_EQ(c->Conhecimentos().Count(), 2);
    // The same key twice is not merged: both copies stay in the list.
    EXPECT_EQ(c->Conhecimentos().Items(0)->NumID(), c->Conhecimentos().Items(1)->NumID());
    // A status above zero shows that the protocol of the second copy was read too, not just its
    // document.
    EXPECT_GT(c->Conhecimentos().Items(1)->cStat(), 0);
}

TEST_F(ConhecimentosCTe, CarregarSimplificadoComBOMEEspacos)
{
    QString texto = QString::fromUtf8(LerDado("ctesimp.xml"));
    const qsizetype ini = texto.indexOf(QStringLiteral("<CTeSimp"));
    const qsizetype fim = texto.indexOf(QStringLiteral("</CTeSimp>"));
    ASSERT_GE(ini, 0);
    ASSERT_GT(fim, ini);
    // Cuts out the bare element without its wrapper. The 10 is the length of the closing tag
    // </CTeSimp>, which must stay inside the cut.
    const QString bare = texto.mid(ini, fim + 10 - ini);
    // A byte order mark and blanks before the root must not count as stray text.
    EXPECT_TRUE(c->Conhecimentos().LoadFromString(QChar(0xFEFF) + QStringLiteral("  \n") + bare));
    ASSERT_EQ(c->Conhecimentos().Count(), 1);
    EXPECT_TRUE(c->Conhecimentos().Items(0)->XMLOriginal().endsWith(QStringLiteral("</CTeSimp>")));
    EXPECT_EQ(c->Conhecimentos().Items(0)->CTe().ide.tpCTe, TpcteTipoCTe::tcCTeSimp);

    QBuffer b;
    b.setData(LerDado("gtve.xml"));
    b.open(QIODevice::ReadOnly);
    // Leaves the buffer at its end. Loading has to go back to the start by itself, or it would
    // read nothing.
    b.seek(b.size());
    EXPECT_TRUE(c->Conhecimentos().LoadFromStream(b, true));
    // Loading adds to the list: the simplified CT-e stays at index 0 and the GTV-e comes after it.
    ASSERT_EQ(c->Conhecimentos().Count(), 2);
    EXPECT_EQ(c->Conhecimentos().Items(1)->CTe().ide.mod, 64);
}

TEST_F(ConhecimentosCTe, TextoSemFechamentoNaoCarregaNada)
{
    // An element that is opened and never closed is refused with a message, and documents are
    // counted from 1.
    EXPECT_EQ(Mensagem([&] {
                  c->Conhecimentos().LoadFromString(QStringLiteral("<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\">"));
              }),
              QStringLiteral("Texto do CT-e recusado: o documento 1 não termina (texto incompleto)."));
    // An empty string gives false without raising anything, unlike the cut text above.
    EXPECT_FALSE(c->Conhecimentos().LoadFromString(QString()));
    EXPECT_EQ(c->Conhecimentos().Count(), 0);
}

// The text is walked as XML: it loads whole or not at all, and says why; a closing
// tag written in a comment closes nothing.
TEST_F(ConhecimentosCTe, TextoLidoInteiroOuRecusadoComMotivo)
{
    const QString texto = QString::fromUtf8(LerDado("cte-normal.xml"));
    const struct {
        const char *nome;
        QString texto;
        const char *motivo;
    } casos[] = {
        {"UltimoCortado", texto + texto.left(texto.size() - 30), "o documento 2 não termina (texto incompleto)."},
        {"LixoEntreOsDois", texto + QStringLiteral("lixo") + texto, "há texto fora dos documentos"},
        {"LixoAntes", QStringLiteral("x") + texto, "há texto fora dos documentos (posição 1)."},
    };
    for (const auto &k : casos) {
        const QString m = Mensagem([&] { c->Conhecimentos().LoadFromString(k.texto); });
        EXPECT_TRUE(m.startsWith(QStringLiteral("Texto do CT-e recusado: ")) && m.contains(QString::fromUtf8(k.motivo)))
            << k.nome << ": " << m.toStdString();
        // The same component serves the three cases, so anything left behind by one refusal would
        // also show in the next.
        EXPECT_EQ(c->Conhecimentos().Count(), 0) << k.nome;
    }
    QString comentado = texto;
    // The false closing tag sits inside the first document, before infCte. A plain text search
    // would end the document there; walking the XML still finds both documents.
    comentado.insert(comentado.indexOf(QStringLiteral("<infCte")), QStringLiteral("<!-- </CTe> -->"));
    ASSERT_TRUE(c->Conhecimentos().LoadFromString(comentado + texto));
    EXPECT_EQ(c->Conhecimentos().Count(), 2);
}

// Loading that finds no document, and the processed file built with an answer of
// another document: false, and the reason in Portuguese for the caller.
struct SemDocumento {
    const char *nome;
    // Runs the operation: whether it gave something, and the reason it gives.
    std::pair<bool, QString> (*executar)(TZIDeCTe &c, const QString &pasta);
    const char *motivo; // %1: the folder of the test
};

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in a
// second Test base class.
class CargaSemDocumento : public ConhecimentosCTe, public ::testing::WithParamInterface<SemDocumento>
{
};

// The processed CT-e of the fixture in a comment.
QString Comentado()
{
    const QString texto = QString::fromUtf8(LerDado("cte-normal.xml"));
    // Starts at the wrapper element, leaving out whatever precedes it in the file, so the whole
    // result is a single comment with no document outside it.
    return QStringLiteral("<!-- ") + texto.mid(texto.indexOf(QStringLiteral("<cteProc"))) + QStringLiteral(" -->");
}

TEST_P(CargaSemDocumento, FalsoEDizPorque)
{
    const SemDocumento &k = GetParam();
    // Cases that load receive the component and the folder; the one that builds a processed file
    // ignores the component, so its list stays empty as well.
    const auto [ok, motivo] = k.executar(*c, pasta.path());
    EXPECT_FALSE(ok);
    EXPECT_EQ(c->Conhecimentos().Count(), 0);
    // The builder's alert wraps its reason in the alert template.
    const QString esperado = QString::fromUtf8(k.motivo).replace(QStringLiteral("%1"), pasta.path());
    EXPECT_TRUE(motivo.contains(esperado)) << motivo.toStdString() << "\n" << esperado.toStdString();
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in the
// struct. The last one turns nome into the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, CargaSemDocumento,
    ::testing::Values(
        SemDocumento{"TextoVazio",
                     [](TZIDeCTe &c, const QString &) { return CargaLista::DoTexto(c.Conhecimentos(), {}); },
                     "Texto do CT-e recusado: o texto está vazio."},
        SemDocumento{"ArquivoVazio",
                     [](TZIDeCTe &c, const QString &pasta) {
                         // The file exists but has no content, so the reason must speak of an
                         // empty file and quote its path, not report a failure to open it.
                         return CargaLista::DoArquivo(c.Conhecimentos(), CargaLista::Gravar(pasta, "vazio.xml", {}));
                     },
                     "Arquivo do CT-e recusado (\"%1/vazio.xml\"): o arquivo está vazio."},
        SemDocumento{"SoUmComentario",
                     [](TZIDeCTe &c, const QString &) { return CargaLista::DoTexto(c.Conhecimentos(), Comentado()); },
                     "Texto do CT-e recusado: nenhum CT-e fora de comentários."},
        SemDocumento{"ArquivoSoComUmComentario",
                     [](TZIDeCTe &c, const QString &pasta) {
                         return CargaLista::DoArquivo(c.Conhecimentos(),
                                                      CargaLista::Gravar(pasta, "comentario.xml", Comentado()));
                     },
                     "Arquivo do CT-e recusado (\"%1/comentario.xml\"): nenhum CT-e fora de comentários."},
        SemDocumento{"SituacaoDeOutraChave",
                     [](TZIDeCTe &, const QString &pasta) {
                         TProcCTe p;
                         p.Versao = QStringLiteral("4.00");
                         p.ArquivoCTe = CargaLista::Gravar(pasta, "cte.xml", QString::fromUtf8(LerDado("cte-normal.xml")));
                         // A query answer with status 100 whose protocol belongs to another CT-e.
                         // The two keys agree up to the series and part at the document number,
                         // 9999 against 123, so a favourable status is not enough to join them.
                         p.ArquivoRetSituacao = CargaLista::Gravar(
                             pasta, "sit.xml",
                             QStringLiteral("<retConsSitCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
                                            "<cStat>100</cStat>")
                                 + ProtocoloAutorizacao(QStringLiteral("41241211222333000181570010000099991000099999"),
                                                        QStringLiteral("BBBB"))
                                 + QStringLiteral("</retConsSitCTe>"));
                         const bool ok = p.GerarXML();
                         // The builder returns false instead of raising, and its reason has to be
                         // taken from the list of alerts.
                         return std::pair<bool, QString>{ok, p.Gerador().ListaDeAlertas().join(QLatin1Char('\n'))};
                     },
                     "Protocolo da chave \"41241211222333000181570010000099991000099999\", não do CT-e de chave "
                     "\"41241211222333000181570010000001231123456781\"."}),
    [](const ::testing::TestParamInfo<SemDocumento> &i) { return std::string(i.param.nome); });

TEST_F(ConhecimentosCTe, DocumentoQueOLeitorRecusaNaoFicaNaLista)
{
    QString texto = QString::fromUtf8(LerDado("cte-normal.xml"));
    // The XML stays well formed, so the walk over the text accepts it. It is the reader that
    // fails, on a number starting with a letter.
    texto.replace(QStringLiteral("<nCT>"), QStringLiteral("<nCT>x"));
    // Any message will do; its wording is not fixed here.
    EXPECT_NE(Mensagem([&] { c->Conhecimentos().LoadFromString(texto); }), QStringLiteral("<nada>"));
    // The entry made for the document must be gone after the failure, or the list would keep one
    // that is half read.
    EXPECT_EQ(c->Conhecimentos().Count(), 0);
}

// ---------------------------------------------------------------- saving

TEST_F(ConhecimentosCTe, GravarVariosEmUmSoArquivoERecusado)
{
    // With an empty list there is nothing to write, and that counts as success.
    EXPECT_TRUE(c->Conhecimentos().GravarXML(Arquivo(QStringLiteral("vazio.xml"))));
    AdicionarDoDado(*c, "cte-normal.xml")->GerarXML();
    Conhecimento *b = AdicionarDoDado(*c, "cte-normal.xml");
    // The number is part of the key, so raising it before GerarXML gives the second document a key
    // and a file name of its own.
    b->CTe().ide.nCT += 1;
    b->GerarXML();
    const QString um = Arquivo(QStringLiteral("todos.xml"));
    // Two documents in one file would not be a valid XML file, so the name is refused before
    // anything is written. The message quotes the file name without its folder.
    const QString m = Mensagem([&] { c->Conhecimentos().GravarXML(um); });
    EXPECT_EQ(m, QStringLiteral("Não é possível gravar 2 CT-e no mesmo arquivo \"todos.xml\". Informe apenas a pasta: "
                                "cada CT-e será gravado com o nome da sua chave."));
    EXPECT_FALSE(QFile::exists(um));

    // A folder: each under its own key.
    const QString sub = Arquivo(QStringLiteral("sub")) + QLatin1Char('/');
    EXPECT_TRUE(c->Conhecimentos().GravarXML(sub));
    for (int i = 0; i < 2; ++i) {
        const QString nome = sub + c->Conhecimentos().Items(i)->NumID() + QStringLiteral("-cte.xml");
        EXPECT_TRUE(QFile::exists(nome)) << nome.toStdString();
        // After saving, each document remembers the full path it was written to.
        EXPECT_EQ(c->Conhecimentos().Items(i)->NomeArq(), nome);
    }

    // One document takes the name given.
    c->Conhecimentos().Clear();
    // The list was emptied first, so the file name refused above for two documents is now accepted
    // for one.
    AdicionarDoDado(*c, "cte-normal.xml")->GerarXML();
    EXPECT_TRUE(c->Conhecimentos().GravarXML(um));
    EXPECT_TRUE(QFile::exists(um));
}

} // namespace

// The component's time-zone setting reaches the writer as one of its options: the same
// instant comes out as its clock time in the configured offset, a later setting is
// followed, and the process-wide rule is left as it was.
TEST_F(ConhecimentosCTe, FusoHorarioDaConfiguracaoChegaAoXml)
{
    // Taken before any change, to be compared after each case with the rule shared by the whole
    // process.
    const TTimeZoneConf antes = ConfiguracaoFusoHorario();
    Conhecimento *k = AdicionarDoDado(*c, "cte-normal.xml");
    // Set once, outside the loop: the instant stays the same and only the configured offset
    // changes the text.
    k->CTe().ide.dhEmi = InstanteDosCasosDeFuso();
    for (const CasoFuso &caso : CasosDeFuso) {
        // TimeZoneConf gives a reference, so this assignment changes the component's own setting.
        c->Configuracoes().WebServices().TimeZoneConf() = FusoManual(caso.fuso);
        // The XML is generated again for the same document in each round, so an offset kept from
        // the round before would show here.
        const QString xml = k->GerarXML();
        EXPECT_TRUE(xml.contains(QStringLiteral("<dhEmi>%1</dhEmi>").arg(QLatin1String(caso.escrito)))) << caso.fuso;
        EXPECT_EQ(ConfiguracaoFusoHorario(), antes) << caso.fuso;
    }
}
