// The CT-e component's helpers (authorizer place, services table, schema names, QR
// code, status classes, contingency text) and the counts and messages of its
// operations up to the services.
#include "AjudaComponenteCTe.h"

#include "cte/webservices/ZIDeCTeWebServices.h"
#include "testutil/PkiTeste.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace cte;

namespace {

// ---------------------------------------------------------------- authorizer place

struct Autorizador {
    // nome becomes the last part of the test's name, so it must be unique in the table and hold
    // only characters that GoogleTest accepts there, without spaces or hyphens.
    const char *nome;
    TZIDeTipoEmissao forma;
    const char *uf;
    const char *esperado;
};

class UFAutorizador : public ::testing::TestWithParam<Autorizador>
{
};

// Checks which authority's services answer for a state under a given form of emission. The
// component is built bare, since the choice needs only the state and the form, not a certificate
// or schemas.
TEST_P(UFAutorizador, PelaFormaDeEmissao)
{
    const Autorizador &a = GetParam();
    TZIDeCTe c;
    // An empty state would leave the component's default in place; each row below does give one.
    if (*a.uf)
        c.Configuracoes().WebServices().SetUF(QLatin1String(a.uf));
    c.Configuracoes().Geral().setFormaEmissao(a.forma);
    EXPECT_EQ(c.ObterUFAutorizador(), QLatin1String(a.esperado));
}

// Normal emission, FS-DA and plain contingency stay with the state itself. The SVC forms name
// their authority directly, whatever the state. EPEC depends on the state: SP, PE and MT go to
// SVC-RS, while PR, DF and AM go to SVC-SP.
INSTANTIATE_TEST_SUITE_P(
    Formas, UFAutorizador,
    ::testing::Values(Autorizador{"Normal", TZIDeTipoEmissao::teNormal, "PR", "PR"},
                      Autorizador{"EPECSaoPaulo", TZIDeTipoEmissao::teDPEC, "SP", "SVC-RS"},
                      Autorizador{"EPECParana", TZIDeTipoEmissao::teDPEC, "PR", "SVC-SP"},
                      Autorizador{"EPECPernambuco", TZIDeTipoEmissao::teDPEC, "PE", "SVC-RS"},
                      Autorizador{"EPECDistritoFederal", TZIDeTipoEmissao::teDPEC, "DF", "SVC-SP"},
                      Autorizador{"EPECMatoGrosso", TZIDeTipoEmissao::teDPEC, "MT", "SVC-RS"},
                      Autorizador{"EPECAmazonas", TZIDeTipoEmissao::teDPEC, "AM", "SVC-SP"},
                      Autorizador{"SVCAN", TZIDeTipoEmissao::teSVCAN, "PR", "SVC-AN"},
                      Autorizador{"SVCRS", TZIDeTipoEmissao::teSVCRS, "PR", "SVC-RS"},
                      Autorizador{"SVCSP", TZIDeTipoEmissao::teSVCSP, "PR", "SVC-SP"},
                      Autorizador{"FSDA", TZIDeTipoEmissao::teFSDA, "MG", "MG"},
                      Autorizador{"Contingencia", TZIDeTipoEmissao::teContingencia, "MG", "MG"}),
    [](const ::testing::TestParamInfo<Autorizador> &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------- services table

TEST(ServicosCTe, EnderecoEVersaoDaTabela)
{
    QTemporaryDir dir;
    auto comp = NovoComponenteCTe(TModeloCTe::moCTe, dir.path());
    TZIDeCTe &c = *comp;
    c.Configuracoes().WebServices().SetUF(QStringLiteral("PR"));
    c.Configuracoes().WebServices().setAmbiente(TZIDeTipoAmbiente::taHomologacao);
    double versao = 0;
    QString url;
    // Version and address come back through the last two arguments, picked by the state and
    // environment set above. Both variables are reused by the second lookup, so its checks rest on
    // both being overwritten.
    c.LerServicoDeParams(TLayOutCTe::LayCTeStatusServico, versao, url);
    EXPECT_EQ(url, QStringLiteral("https://homologacao.cte.fazenda.pr.gov.br/cte4/CTeStatusServicoV4"));
    EXPECT_DOUBLE_EQ(versao, 4.0);
    EXPECT_EQ(c.LerVersaoDeParams(TLayOutCTe::LayCTeRecepcaoSinc), QStringLiteral("4.00"));
    // The table has only an older version of the registry query: the version follows it.
    c.LerServicoDeParams(TLayOutCTe::LayCTeCadastro, versao, url);
    EXPECT_DOUBLE_EQ(versao, 2.0);
    // This address ends in 4 although its version is 2.00, so the version cannot be worked out
    // from the address; the two are separate entries of the table.
    EXPECT_EQ(url, QStringLiteral("https://homologacao.nfe.sefa.pr.gov.br/nfe/CadConsultaCadastro4"));
    EXPECT_EQ(c.LerVersaoDeParams(TLayOutCTe::LayCTeCadastro), QStringLiteral("2.00"));
}

TEST(ServicosCTe, SecaoRedirecionadaPorUsar)
{
    // Rondônia's CT-e OS section sends to its CT-e section, which sends to the virtual authority.
    QTemporaryDir dir;
    auto comp = NovoComponenteCTe(TModeloCTe::moCTe, dir.path());
    TZIDeCTe &c = *comp;
    // The model is switched after the component is built because the lookup starts from the
    // section of the current model. Under the CT-e model it would not pass through the OS section,
    // and the first of the two redirections would go untested.
    c.Configuracoes().Geral().SetModeloDF(TModeloCTe::moCTeOS);
    c.Configuracoes().WebServices().SetUF(QStringLiteral("RO"));
    c.Configuracoes().WebServices().setAmbiente(TZIDeTipoAmbiente::taProducao);
    double versao = 0;
    QString url;
    c.LerServicoDeParams(TLayOutCTe::LayCTeRecepcaoOS, versao, url);
    EXPECT_EQ(url, QStringLiteral("https://cte.svrs.rs.gov.br/ws/CTeRecepcaoOSV4/CTeRecepcaoOSV4.asmx"));
}

// ---------------------------------------------------------------- schema names

TEST(SchemasCTe, NomesDosArquivos)
{
    QTemporaryDir dir;
    auto c = NovoComponenteCTe(TModeloCTe::moCTe, dir.path());
    EXPECT_EQ(c->NomeSchemaDoServico(QStringLiteral("CTeRecepcao")), QStringLiteral("CTe"));
    EXPECT_EQ(c->NomeSchemaDoServico(QStringLiteral("RecepcaoEvento")), QStringLiteral("EventoCTe"));
    // An unknown service gives an empty name instead of raising. Qt treats a null and an empty
    // QString as equal, so either would pass here.
    EXPECT_EQ(c->NomeSchemaDoServico(QStringLiteral("NaoExiste")), QString());
    const QString doc = c->GerarNomeArqSchema(TLayOutCTe::LayCTeRecepcao, 4.0);
    EXPECT_TRUE(doc.endsWith(QStringLiteral("/cte_v4.00.xsd"), Qt::CaseInsensitive)) << doc.toStdString();
    // The name above is compared without regard to case, so on a case-sensitive file system this
    // line is what proves that the path, exactly as built, leads to a file.
    EXPECT_TRUE(QFile::exists(doc));
    const QString os = c->GerarNomeArqSchema(TLayOutCTe::LayCTeRecepcaoOS, 4.0);
    EXPECT_TRUE(os.endsWith(QStringLiteral("/cteOS_v4.00.xsd"), Qt::CaseInsensitive)) << os.toStdString();
    // The modal's schema is chosen from the text of the document: the element found inside
    // infModal gives the base name and the second argument gives the version, so rodo with 4.0
    // ends in cteModalRodoviario_v4.00.xsd.
    const QString rodo = c->GerarNomeArqSchemaModal(QStringLiteral("<infModal versaoModal=\"4.00\"><rodo><RNTRC>12345678"
                                                                   "</RNTRC></rodo></infModal>"),
                                                    4.0);
    EXPECT_TRUE(rodo.endsWith(QStringLiteral("/cteModalRodoviario_v4.00.xsd"))) << rodo.toStdString();
    EXPECT_TRUE(QFile::exists(rodo));
    const QString canc = c->GerarNomeArqSchemaEvento(TSchemaCTe::schevCancCTe, 4.0);
    EXPECT_TRUE(canc.endsWith(QStringLiteral("/evCancCTe_v4.00.xsd"))) << canc.toStdString();
    // Text without a modal still yields a path, built from the error entry and the version. A
    // caller cannot take a non-empty result as a sign that a modal was recognised.
    const QString erro = c->GerarNomeArqSchemaModal(QStringLiteral("<CTe><infCte/></CTe>"), 4.0);
    EXPECT_TRUE(erro.endsWith(QStringLiteral("/Erro_v4.00.xsd"))) << erro.toStdString();
    // Version zero gives an empty name even though the text does hold a modal.
    EXPECT_EQ(c->GerarNomeArqSchemaModal(QStringLiteral("<infModal><rodo></rodo></infModal>"), 0), QString());
}

struct Modal {
    const char *xml;
    TSchemaCTe schema;
};

class ModalDoDocumento : public ::testing::TestWithParam<Modal>
{
};

// The search works on plain text, not on a parsed document, so these rows fix how the tags must
// look as well as which modal wins.
TEST_P(ModalDoDocumento, PrimeiroEncontradoNaOrdemDaBusca)
{
    EXPECT_EQ(TZIDeCTe::IdentificarSchemaModal(QLatin1String(GetParam().xml)), GetParam().schema)
        << GetParam().xml;
}

// An element counts only as an opening and closing pair: an empty aereo pair is found, the
// self-closed form gives schErro. rodoOS must not be taken for rodo, although its name begins with
// it. Attributes on infModal, as in the first row, do not disturb the search.
INSTANTIATE_TEST_SUITE_P(
    Textos, ModalDoDocumento,
    ::testing::Values(Modal{"<infModal versaoModal=\"4.00\"><rodo><RNTRC>1</RNTRC></rodo></infModal>",
                            TSchemaCTe::schcteModalRodoviario},
                      Modal{"<infModal><rodoOS><TAF>1</TAF></rodoOS></infModal>", TSchemaCTe::schcteModalRodoviarioOS},
                      Modal{"<infModal><aereo/></infModal>", TSchemaCTe::schErro},
                      Modal{"<infModal><aereo></aereo></infModal>", TSchemaCTe::schcteModalAereo},
                      Modal{"<infModal><aquav></aquav></infModal>", TSchemaCTe::schcteModalAquaviario},
                      Modal{"<infModal><duto></duto></infModal>", TSchemaCTe::schcteModalDutoviario},
                      Modal{"<infModal><ferrov></ferrov></infModal>", TSchemaCTe::schcteModalFerroviario},
                      Modal{"<infModal><multimodal></multimodal></infModal>", TSchemaCTe::schcteMultiModal},
                      // rodo is looked for first, wherever it stands
                      Modal{"<infModal><aereo></aereo><rodo></rodo></infModal>", TSchemaCTe::schcteModalRodoviario},
                      // outside infModal it does not count
                      Modal{"<rodo></rodo><infModal></infModal>", TSchemaCTe::schErro},
                      Modal{"<CTe><infCte></infCte></CTe>", TSchemaCTe::schErro}));

// ---------------------------------------------------------------- QR code

class QRCodeCTe : public ::testing::Test
{
protected:
    QTemporaryDir pasta;
    std::unique_ptr<TZIDeCTe> c;
    TCTe cte;
    // A 44-digit key whose last digit does not fit the others; Consultar refuses this same key in
    // a later test. The QR code tests can use it because building the address does not check the
    // key.
    const QString chave = QStringLiteral("41241211222333000181570010000012341000012345");

    void SetUp() override
    {
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        c = NovoComponenteCTe(TModeloCTe::moCTe, pasta.path());
        // The Id carries the CTe prefix, while the addresses expected below hold the bare key, so
        // the prefix has to be dropped on the way.
        cte.infCte.Id = QStringLiteral("CTe") + chave;
        cte.ide.cUF = 41;
        cte.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    }
};

TEST_F(QRCodeCTe, ChaveEAmbienteSemAssinaturaNaEmissaoNormal)
{
    for (TZIDeTipoEmissao forma : {TZIDeTipoEmissao::teNormal, TZIDeTipoEmissao::teSVCRS, TZIDeTipoEmissao::teSVCSP,
                                   TZIDeTipoEmissao::teContingencia}) {
        cte.ide.tpEmis = forma;
        EXPECT_EQ(c->ObterURLQRCode(cte), QStringLiteral("http://www.fazenda.pr.gov.br/cte/qrcode?chCTe=") + chave
                                              + QStringLiteral("&tpAmb=2"));
    }
    // Only the document's environment changes; the component stays in homologation. The expected 1
    // therefore shows that tpAmb is taken from the document and not from the configuration.
    cte.ide.tpAmb = TZIDeTipoAmbiente::taProducao;
    cte.ide.tpEmis = TZIDeTipoEmissao::teNormal;
    EXPECT_TRUE(c->ObterURLQRCode(cte).endsWith(QStringLiteral("&tpAmb=1")));
}

TEST_F(QRCodeCTe, EnderecoQueJaTemInterrogacaoRecebeOsParametrosDireto)
{
    QFile f(pasta.filePath(QStringLiteral("servicos.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section name joins the state and the environment, H for homologation, and has to match
    // what the component and the document are set to. The address ends in a question mark, so a
    // second one before chCTe would spoil the query.
    f.write("[CTe_PR_H]\nURL-QRCode=https://qr.exemplo.gov.br/cte?\n");
    f.close();
    c->Configuracoes().Arquivos().setIniServicos(f.fileName());
    // Setting the path alone is not relied on: the table is loaded again here, after the file is
    // closed, so that the whole text is on disk when it is read.
    c->CarregarServicos(false);
    EXPECT_EQ(c->ObterURLQRCode(cte),
              QStringLiteral("https://qr.exemplo.gov.br/cte?chCTe=") + chave + QStringLiteral("&tpAmb=2"));
}

TEST_F(QRCodeCTe, EmEPECEFSDAAChaveVaiAssinadaComOCertificado)
{
    // The reference signature, made apart: printf '%s' KEY | openssl dgst -sha1 -sign key.pem | base64
    QProcess p;
    p.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-sign"),
                                        PkiTeste::arquivo(QStringLiteral("ecnpj.key"))});
    ASSERT_TRUE(p.waitForStarted()) << "openssl ausente";
    p.write(chave.toLatin1());
    // openssl reads the data to sign from standard input until it ends. Without closing the
    // channel it would keep waiting and the next line would time out after 30 seconds.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QByteArray assinatura = p.readAllStandardOutput();
    ASSERT_EQ(assinatura.size(), 256); // RSA 2048
    // PKCS #1 v1.5 signatures are deterministic, so the same key and text give the same bytes and
    // the two results can be compared exactly. The 256 bytes become 344 base64 characters,
    // expected in the address as they are, with no percent-encoding of plus, slash or equals
    // signs.
    const QString sign = QString::fromLatin1(assinatura.toBase64());

    for (TZIDeTipoEmissao forma : {TZIDeTipoEmissao::teDPEC, TZIDeTipoEmissao::teFSDA}) {
        cte.ide.tpEmis = forma;
        EXPECT_EQ(c->ObterURLQRCode(cte), QStringLiteral("http://www.fazenda.pr.gov.br/cte/qrcode?chCTe=") + chave
                                              + QStringLiteral("&tpAmb=2&sign=") + sign);
    }
}

// ---------------------------------------------------------------- status and contingency text

TEST(StatusCTe, ClassesDoCStat)
{
    // Authorised codes are both confirmed and processed. The cancelled ones are neither, and 110
    // and 135 fall in none of the three classes, so a code that is not confirmed must not be taken
    // as cancelled.
    for (int s : {100, 150})
        EXPECT_TRUE(TZIDeCTe::CStatConfirmado(s) && TZIDeCTe::CStatProcessado(s)) << s;
    for (int s : {101, 103, 110, 135, 151, 155, 301}) {
        EXPECT_FALSE(TZIDeCTe::CStatConfirmado(s)) << s;
        EXPECT_FALSE(TZIDeCTe::CStatProcessado(s)) << s;
    }
    for (int s : {101, 151, 155})
        EXPECT_TRUE(TZIDeCTe::CStatCancelado(s)) << s;
    for (int s : {100, 135, 150, 110})
        EXPECT_FALSE(TZIDeCTe::CStatCancelado(s)) << s;
}

TEST(StatusCTe, MudancaAvisaUmaVezSo)
{
    TZIDeCTe c;
    std::vector<int> avisos;
    // The handler gets no argument and asks the component for its status, so the new value has to
    // be stored before the handler is called. The second, equal SetStatus adds nothing to the
    // list; the values 2 and 0 are those of stCTeRecepcao and stCTeIdle.
    c.OnStatusChange = [&] { avisos.push_back(int(c.Status())); };
    c.SetStatus(TStatusCTe::stCTeRecepcao);
    c.SetStatus(TStatusCTe::stCTeRecepcao);
    c.SetStatus(TStatusCTe::stCTeIdle);
    EXPECT_EQ(avisos, (std::vector<int>{2, 0}));
}

// Fills the fields the contingency text is built from and returns the same object, so that a test
// can change one field in the same expression. The taker is given in toma4, which is used as long
// as its CNPJ or CPF is filled.
TCTe &CTeContingencia(TCTe &cte)
{
    cte.ide.mod = 57;
    cte.ide.tpEmis = TZIDeTipoEmissao::teFSDA;
    cte.ide.toma4.CNPJCPF = QStringLiteral("11222333000181");
    cte.ide.toma4.enderToma.cMun = 4106902;
    cte.ide.toma4.enderToma.UF = QStringLiteral("PR");
    cte.vPrest.vTPrest = Currency::parse(QStringLiteral("1500.50"));
    cte.imp.ICMS.ICMS00.vICMS = Currency::parse(QStringLiteral("180.06"));
    cte.ide.dhEmi = QDateTime(QDate(2024, 12, 7), QTime(9, 30));
    return cte;
}

TEST(ChaveContingenciaCTe, ExemploCalculado)
{
    // The 36 characters are 41 (first two digits of cMun), 5 (FS-DA), the taker's 14-digit CNPJ,
    // 00000000150050 (1500.50 in cents, 14 digits), 1 (own ICMS present), 2 (no ICMS of another
    // state), 07 (day of issue) and the check digit. Weights run from 2 to 9 from the right and
    // start again; the digit is 11 minus the remainder, here 11 - 3 = 8.
    TCTe cte;
    // Weighted sum 234, 234 mod 11 = 3: check digit 8.
    EXPECT_EQ(TZIDeCTe::GerarChaveContingencia(CTeContingencia(cte)), QStringLiteral("415112223330001810000000015005012078"));
}

TEST(ChaveContingenciaCTe, RestoZeroDaDigitoZero)
{
    TCTe cte;
    // The five extra cents change one digit from 0 to 5. It stands fifth from the right and has
    // weight 6, which adds 30 to the 234 of the previous test. Subtracting the remainder 0 from 11
    // would give 11, which is not one digit, so 0 is written.
    CTeContingencia(cte).vPrest.vTPrest = Currency::parse(QStringLiteral("1500.55"));
    // Weighted sum 264, 264 mod 11 = 0.
    EXPECT_EQ(TZIDeCTe::GerarChaveContingencia(cte), QStringLiteral("415112223330001810000000015005512070"));
}

TEST(ChaveContingenciaCTe, TomadorNoExteriorEOutraUFEEPEC)
{
    TCTe cte;
    // A taker abroad gets 99 in place of the state code and 14 zeros in place of the document
    // number, even though toma4 still holds a CNPJ and a Brazilian city code.
    CTeContingencia(cte).ide.toma4.enderToma.UF = QStringLiteral("EX");
    cte.ide.tpEmis = TZIDeTipoEmissao::teDPEC;
    // Swapping the two ICMS values turns the flags from 12 into 21: 2 for no own ICMS, then 1 for
    // ICMS due to another state.
    cte.imp.ICMS.ICMS00.vICMS = Currency();
    cte.imp.ICMS.ICMSOutraUF.vICMSOutraUF = Currency::parse(QStringLiteral("10.00"));
    const QString t = TZIDeCTe::GerarChaveContingencia(cte);
    ASSERT_EQ(t.size(), 36);
    // The prefix covers the first 35 characters; the check digit is left to the two tests above.
    EXPECT_TRUE(t.startsWith(QStringLiteral("992") + QString(14, QLatin1Char('0')) + QStringLiteral("00000000150050")
                             + QStringLiteral("2107")))
        << t.toStdString();
}

TEST(ChaveContingenciaCTe, TomadorPeloToma3ECTeOSPeloToma)
{
    TCTe cte;
    // Normal emission is written as 0 in the third place. The recipient's CPF has 11 digits and is
    // filled with zeros on the left up to 14, which is why 35 is followed by four zeros: one for
    // the form and three for the filling.
    cte.ide.tpEmis = TZIDeTipoEmissao::teNormal;
    cte.ide.toma03.toma = TpcteTomador::tmDestinatario;
    cte.dest.CNPJCPF = QStringLiteral("12345678909");
    cte.dest.enderDest.cMun = 3550308;
    cte.ide.dhEmi = QDateTime(QDate(2024, 12, 25), QTime(8, 0));
    QString t = TZIDeCTe::GerarChaveContingencia(cte);
    EXPECT_TRUE(t.startsWith(QStringLiteral("350000") + QStringLiteral("12345678909"))) << t.toStdString();

    TCTe os;
    // Model 67 makes the text use the taker in os.toma. The other CNPJ, put in toma4, would show
    // up in the result if the choice were made without looking at the model.
    os.ide.mod = 67;
    os.toma.CNPJCPF = QStringLiteral("11222333000181");
    os.toma.enderToma.cMun = 5300108;
    os.ide.toma4.CNPJCPF = QStringLiteral("99999999000191"); // not the CT-e OS taker
    t = TZIDeCTe::GerarChaveContingencia(os);
    EXPECT_TRUE(t.startsWith(QStringLiteral("53011222333000181"))) << t.toStdString();
}

TEST(ChaveContingenciaCTe, SemTomadorTemVinteCaracteresEDigitoZero)
{
    TCTe cte;
    CTeContingencia(cte).ide.toma4.CNPJCPF.clear();
    // With toma4 empty and tmOutros in toma03 there is no party to fall back on. The state code
    // and the document number are left out altogether, not filled with zeros.
    cte.ide.toma03.toma = TpcteTomador::tmOutros;
    const QString t = TZIDeCTe::GerarChaveContingencia(cte);
    // 1 + 14 + 2 + 2 + 1 = 20 characters. The last 0 is not the result of the usual calculation,
    // which would give 4 for these 19 digits (sum 95, remainder 7).
    EXPECT_EQ(t, QStringLiteral("5") + QStringLiteral("00000000150050") + QStringLiteral("12") + QStringLiteral("07")
                     + QStringLiteral("0"));
}

// ---------------------------------------------------------------- operations up to the services

// The services' hooks, recording what reaches them.
class CTeComServicos : public TZIDeCTe
{
public:
    QStringList chamadas;
    // What the protocol query answers. It is empty until a test sets it, which stands for a query
    // that found no protocol.
    QString protocoloConsultado;

protected:
    bool EnviarLote(const QString &lote, bool sincrono) override
    {
        chamadas << QStringLiteral("lote %1 %2").arg(lote).arg(sincrono);
        return true;
    }
    bool EnviarLoteOS(const QString &lote) override
    {
        chamadas << QStringLiteral("loteOS ") + lote;
        return true;
    }
    bool EnviarLoteEvento(qint64 lote) override
    {
        chamadas << QStringLiteral("evento %1").arg(lote);
        return true;
    }
    QString ConsultarProtocolo(const QString &chave) override
    {
        chamadas << QStringLiteral("protocolo ") + chave;
        return protocoloConsultado;
    }
    bool ExecutarConsulta(const QString &chave, bool extrair) override
    {
        chamadas << QStringLiteral("consulta %1 %2").arg(chave).arg(extrair);
        return true;
    }
};

TEST(OperacoesCTe, EnviarContaOsDocumentos)
{
    TZIDeCTe c;
    EXPECT_EQ(Mensagem([&] { c.Enviar(QStringLiteral("1")); }), QStringLiteral("ERRO: Nenhum CT-e adicionado ao Lote"));
    c.Conhecimentos().Add();
    c.Conhecimentos().Add();
    // The third argument asks for synchronous sending, which takes a single document; the same two
    // would be within the limit of 50 of the ordinary batch.
    EXPECT_EQ(Mensagem([&] { c.Enviar(QStringLiteral("1"), false, true); }),
              QStringLiteral("ERRO: Conjunto de CT-e transmitidos (máximo de 1 CT-e) excedido. Quantidade atual: 2"));
    while (c.Conhecimentos().Count() < 51)
        c.Conhecimentos().Add();
    EXPECT_EQ(Mensagem([&] { c.Enviar(QStringLiteral("1")); }),
              QStringLiteral("ERRO: Conjunto de CT-e transmitidos (máximo de 50 CT-e) excedido. Quantidade atual: 51"));
    // Fifty pass the count and go on to signing (which these empty documents cannot).
    c.Conhecimentos().Clear();
    while (c.Conhecimentos().Count() < 50)
        c.Conhecimentos().Add();
    // The boundary itself: 50 is accepted and 51 is not. A message is still expected, since the
    // empty documents fail at a later step, but it must not be the one about the count.
    const QString m = Mensagem([&] { c.Enviar(QStringLiteral("1")); });
    EXPECT_FALSE(m.contains(QStringLiteral("excedido"))) << m.toStdString();
    EXPECT_NE(m, QStringLiteral("<nada>"));
}

TEST(OperacoesCTe, EnviarAssinaValidaEChamaOEnvioDoModelo)
{
    ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    QTemporaryDir dir;
    for (TModeloCTe modelo : {TModeloCTe::moCTe, TModeloCTe::moCTeOS}) {
        CTeComServicos c;
        auto base = NovoComponenteCTe(modelo, dir.path());
        // The factory makes a plain component, while this test needs the one with the recording
        // hooks, so only the configuration is taken over. It brings the certificate and the schema
        // folder that signing and validating need.
        c.Configuracoes().Copiar(base->Configuracoes());
        c.Configuracoes().Geral().SetModeloDF(modelo);
        AdicionarDoDado(c, modelo == TModeloCTe::moCTeOS ? "cteos.xml" : "cte-normal.xml");
        EXPECT_TRUE(c.Enviar(QStringLiteral("7"), false, true));
        // The batch number reaches the hook as given. The trailing 1 is the synchronous flag,
        // which the OS call does not carry. A single entry also shows that only the sending of the
        // current model is called.
        EXPECT_EQ(c.chamadas, QStringList(modelo == TModeloCTe::moCTeOS ? QStringLiteral("loteOS 7")
                                                                        : QStringLiteral("lote 7 1")));
        EXPECT_FALSE(c.Conhecimentos().Items(0)->XMLAssinado().isEmpty());
    }
}

TEST(OperacoesCTe, ConsultaEEventoRecusamAntesDeEnviar)
{
    TZIDeCTe c;
    // The query checks its key before anything is sent.
    EXPECT_EQ(Mensagem([&] { c.Consultar(QStringLiteral("41241211222333000181570010000012341000012345")); }),
              QStringLiteral("Chave \"41241211222333000181570010000012341000012345\" inválida."));
    // One eventoCTe carries one event: two are refused before anything is signed.
    c.EventoCTe().Evento.New()->InfEvento.chCTe = QStringLiteral("41241211222333000181570010000000011000000011");
    c.EventoCTe().Evento.New()->InfEvento.chCTe = QStringLiteral("41241211222333000181570010000000021000000021");
    EXPECT_EQ(Mensagem([&] { c.EnviarEvento(1); }),
              QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. Quantidade atual: 2"));
    // The Id is still empty, so the count is checked before the events are completed.
    EXPECT_TRUE(c.EventoCTe().Evento.GetItem(0)->InfEvento.Id.isEmpty());
}

TEST(OperacoesCTe, ConsultarPorChaveOuPelosCarregados)
{
    CTeComServicos c;
    EXPECT_EQ(Mensagem([&] { c.Consultar(); }), QStringLiteral("ERRO: Nenhum CT-e ou Chave Informada!"));
    c.Conhecimentos().Add()->CTe().infCte.Id = QStringLiteral("CTe41241211222333000181570010000000011000000011");
    c.Conhecimentos().Add()->CTe().infCte.Id = QStringLiteral("CTe41241211222333000181570010000000021000000021");
    // Without a key there is one query for each loaded document, in list order, with the key taken
    // from its Id without the prefix. The second argument is handed on unchanged and shows as the
    // final 1.
    EXPECT_TRUE(c.Consultar(QString(), true));
    EXPECT_EQ(c.chamadas, (QStringList{QStringLiteral("consulta 41241211222333000181570010000000011000000011 1"),
                                       QStringLiteral("consulta 41241211222333000181570010000000021000000021 1")}));
    c.chamadas.clear();
    // A key given directly is trimmed and replaces the loaded documents: the list is emptied and
    // only that key is queried.
    EXPECT_TRUE(c.Consultar(QStringLiteral(" 41241211222333000181570010000000031000000031 ")));
    EXPECT_EQ(c.Conhecimentos().Count(), 0);
    EXPECT_EQ(c.chamadas, QStringList(QStringLiteral("consulta 41241211222333000181570010000000031000000031 0")));
}

TEST(OperacoesCTe, EnviarEventoContaECompletaOsEventos)
{
    CTeComServicos c;
    c.Configuracoes().WebServices().setAmbiente(TZIDeTipoAmbiente::taProducao);
    EXPECT_EQ(Mensagem([&] { c.EnviarEvento(1); }), QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    for (int i = 0; i < 21; ++i)
        c.EventoCTe().Evento.New();
    // An eventoCTe carries one event: the refusal says so.
    EXPECT_EQ(Mensagem([&] { c.EnviarEvento(1); }),
              QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. Quantidade atual: 21"));

    // No document loaded: what was given goes unchanged.
    c.EventoCTe().Evento.Clear();
    // solto refers to an item inside the event list, so it is read only until that list is cleared
    // again further down. The same holds for um and dois, which live in the document list.
    TInfEvento &solto = c.EventoCTe().Evento.New()->InfEvento;
    solto.chCTe = QStringLiteral("41241211222333000181570010000000091000000091");
    solto.detEvento.nProt = QStringLiteral("141240000000009");
    EXPECT_TRUE(c.EnviarEvento(5));
    // The sequence number was left unset and becomes 1; a number given by the caller, such as the
    // 3 further down, is kept. The environment comes from the configuration, and the CNPJ stays
    // empty because there is no document to take it from.
    EXPECT_EQ(solto.nSeqEvento, 1);
    EXPECT_EQ(solto.tpAmb, TZIDeTipoAmbiente::taProducao);
    EXPECT_TRUE(solto.CNPJ.isEmpty());
    EXPECT_EQ(c.EventoCTe().idLote, 5);
    EXPECT_EQ(c.chamadas, QStringList(QStringLiteral("evento 5")));

    // With documents: a key not loaded is refused.
    Conhecimento *um = c.Conhecimentos().Add();
    um->CTe().infCte.Id = QStringLiteral("CTe41241211222333000181570010000000011000000011");
    um->CTe().emit.CNPJCPF = QStringLiteral("11222333000181");
    um->CTe().procCTe.nProt = QStringLiteral("141240000000001");
    Conhecimento *dois = c.Conhecimentos().Add();
    dois->CTe().infCte.Id = QStringLiteral("CTe41241211222333000181570010000000021000000021");
    // The event sent before is still in the list, and its key belongs to neither of the two
    // documents now loaded.
    EXPECT_EQ(Mensagem([&] { c.EnviarEvento(6); }),
              QStringLiteral("Não existe CTe com a chave [41241211222333000181570010000000091000000091] carregado"));

    // Without a key: the first document's key, issuer and protocol.
    c.chamadas.clear();
    c.EventoCTe().Evento.Clear();
    TInfEvento &canc = c.EventoCTe().Evento.New()->InfEvento;
    canc.tpEvento = TZIDeTipoEvento::teCancelamento;
    canc.nSeqEvento = 3;
    EXPECT_TRUE(c.EnviarEvento(7));
    EXPECT_EQ(canc.chCTe, um->NumID());
    EXPECT_EQ(canc.CNPJ, QStringLiteral("11222333000181"));
    EXPECT_EQ(canc.detEvento.nProt, QStringLiteral("141240000000001"));
    EXPECT_EQ(canc.nSeqEvento, 3);

    // The second document has no protocol: it is queried.
    c.chamadas.clear();
    canc.chCTe = dois->NumID();
    // The protocol filled in by the previous sending has to be cleared, because a protocol already
    // present in the event would leave nothing to look up.
    canc.detEvento.nProt.clear();
    c.protocoloConsultado = QStringLiteral("141240000000002");
    EXPECT_TRUE(c.EnviarEvento(8));
    EXPECT_EQ(canc.detEvento.nProt, QStringLiteral("141240000000002"));
    // The order matters: the protocol is queried first and put into the event, and only then is
    // the event sent.
    EXPECT_EQ(c.chamadas, (QStringList{QStringLiteral("protocolo ") + dois->NumID(), QStringLiteral("evento 8")}));

    // A query that finds none stops the cancellation with the key named.
    canc.detEvento.nProt.clear();
    c.protocoloConsultado.clear();
    EXPECT_EQ(Mensagem([&] { c.EnviarEvento(9); }),
              QStringLiteral("Não foi possível obter o protocolo de autorização do CT-e [") + dois->NumID()
                  + QStringLiteral("] para o cancelamento"));

    // With the authority's reason when the query left one.
    c.WebServices().Consulta().cStat = 217;
    // These fields are set by hand because the overridden query never fills them. When a reason is
    // present, the code and the text are added to the message after a colon.
    c.WebServices().Consulta().xMotivo = QStringLiteral("Rejeicao: CT-e nao consta na base de dados da SEFAZ");
    EXPECT_EQ(Mensagem([&] { c.EnviarEvento(9); }),
              QStringLiteral("Não foi possível obter o protocolo de autorização do CT-e [") + dois->NumID()
                  + QStringLiteral("] para o cancelamento: 217 - Rejeicao: CT-e nao consta na base de dados da SEFAZ"));

    // The protocol the document holds goes without the spaces it was stored with.
    c.chamadas.clear();
    // The prefix alone leaves an empty key once it is removed, so the event is treated as having
    // none and takes the first document's. Its protocol is still empty from the failed attempts
    // above, and since that document holds one, no query is made.
    canc.chCTe = QStringLiteral("CTe");
    um->CTe().procCTe.nProt = QStringLiteral(" 141240000000001 ");
    EXPECT_TRUE(c.EnviarEvento(10));
    EXPECT_EQ(canc.chCTe, um->NumID());
    EXPECT_EQ(canc.detEvento.nProt, QStringLiteral("141240000000001"));
    EXPECT_EQ(c.chamadas, QStringList(QStringLiteral("evento 10")));
}

} // namespace
