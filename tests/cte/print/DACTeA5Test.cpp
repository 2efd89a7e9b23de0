// The A5 DACTE: its sheet, the carried documents four rows a page over as many
// pages as they need, the sheet labels, the stubs, the protocol by emission type,
// the observations band with the road data, and the PDF as a reader sees it.
#include "AjudaImpressaoCTe.h"
#include "FerramentasPdf.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTeRLRetratoA5.h"
#include "dfe/codes/ZIDeChaveAcesso.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace cte;
using namespace AjudaImpressaoCTe;

namespace {

// Looks at the A5 layout in two ways: Form lays it out in memory, where controls and bands can be
// asked for by name, and Pdf has the component write a file that is then read back. The two are
// independent, so a test that uses both lays the document out twice.
class DACTeA5 : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TZIDeCTeDACTeRL dacte;
    // Holds the result of the latest Form call. A test that builds several forms reads here only
    // the last one.
    relatorio::Documento doc;
    void SetUp() override
    {
        // The layout registry is shared by the whole program, and the helper's RegistraLayouts
        // puts a small test layout under the A5 entry. Registering before each test makes sure the
        // real one is in place.
        TfrmDACTeRLRetratoA5::Registrar();
        dacte.setPathPDF(dir.path());
        dacte.MostraPreview = false;
        dacte.TamanhoPapel = TpcnTamanhoPapel::tpA5;
    }
    // The form keeps pointers to c and to dacte, so both must outlive it.
    std::unique_ptr<TfrmDACTeRLRetratoA5> Form(const TCTe &c) { return Monta<TfrmDACTeRLRetratoA5>(c, dacte, doc); }
    static QString Texto(const TfrmDACTeRLRetratoA5 &f, const QString &nome) { return TextoDe(f, nome); }
    static QStringList Impressas(const TfrmDACTeRLRetratoA5 &f, int pagina) { return BandasDaPagina(f, pagina); }
    QString Pdf(TCTe &c, const QString &nome) { return PdfDACTe(dacte, c, dir.path(), nome); }
};

TEST_F(DACTeA5, DezChavesQuatroLinhasNaPrimeiraFolhaEARestanteNaSegunda)
{
    TCTe c;
    Rodoviario(c);
    ChavesNFe(c, 10);
    auto f = Form(c);
    // Two keys fit in a row, so ten keys make five rows: four on the first page and one on the
    // second.
    ASSERT_EQ(doc.quantidade(), 2);
    EXPECT_EQ(Impressas(*f, 1).count(QStringLiteral("rlb_08_Itens")), 4);
    EXPECT_EQ(Impressas(*f, 2).count(QStringLiteral("rlb_08_Itens")), 1);
    // Page 2 repeats the title block and the column titles, nothing of page 1 only.
    EXPECT_EQ(Impressas(*f, 2), (QStringList{QStringLiteral("rlb_02_Cabecalho"), QStringLiteral("rlb_07_HeaderItens"),
                                             QStringLiteral("rlb_08_Itens"), QStringLiteral("rlb_17_Sistema")}));
    const QString pdf = Pdf(c, QStringLiteral("dacte-a5-dez-chaves.pdf"));
    ASSERT_EQ(FerramentasPdf::Paginas(pdf), 2);
    // Keys are searched in blank-separated groups, and a line break in the extracted text would
    // split them; Plano turns it back into one blank.
    const QString p1 = Plano(FerramentasPdf::Texto(pdf, 1)), p2 = Plano(FerramentasPdf::Texto(pdf, 2));
    EXPECT_TRUE(p1.contains(QStringLiteral("01/02"))) << p1.toStdString();
    EXPECT_TRUE(p2.contains(QStringLiteral("02/02"))) << p2.toStdString();
    // Each key must be on exactly one page: 1 to 8 on the first, 9 and 10 on the second. Checking
    // both pages catches a row printed twice as well as a lost one.
    for (int n = 1; n <= 10; ++n) {
        const QString chave = Grupos(ChaveNFe(n));
        EXPECT_EQ(p1.contains(chave), n <= 8) << n;
        EXPECT_EQ(p2.contains(chave), n > 8) << n;
    }
}

// The list goes on over as many pages as it needs: no document is left out.
TEST_F(DACTeA5, ListaLongaContinuaEmQuantasFolhasPrecisar)
{
    TCTe c;
    Rodoviario(c);
    ChavesNFe(c, 25); // 13 rows: 4 + 4 + 4 + 1
    auto f = Form(c);
    // The thirteenth row is only half full, with key 25 alone, and still gets its page.
    ASSERT_EQ(doc.quantidade(), 4);
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(Impressas(*f, p).count(QStringLiteral("rlb_08_Itens")), p < 4 ? 4 : 1) << p;
    const QString pdf = Pdf(c, QStringLiteral("dacte-a5-vinte-e-cinco.pdf"));
    const QString t = Plano(FerramentasPdf::Texto(pdf));
    for (int n = 1; n <= 25; ++n)
        EXPECT_TRUE(t.contains(Grupos(ChaveNFe(n)))) << n;
    // The total has to be known before the first sheet is printed, so the label is checked on the
    // last one, where both numbers are 04.
    EXPECT_TRUE(Plano(FerramentasPdf::Texto(pdf, 4)).contains(QStringLiteral("04/04")));
}

TEST_F(DACTeA5, FolhaA5ChaveLidaENumeroDaFolha)
{
    TCTe c;
    Rodoviario(c);
    ChavesNFe(c, 3);
    const QString pdf = Pdf(c, QStringLiteral("dacte-a5.pdf"));
    ASSERT_EQ(FerramentasPdf::Paginas(pdf), 1);
    const QSizeF folha = FerramentasPdf::TamanhoPagina(pdf);
    // Sizes are in points of 1/72 inch: 210 / 25.4 * 72 is about 595.3 and 148 / 25.4 * 72 about
    // 419.5. The width is the larger one, so the sheet lies on its side.
    EXPECT_NEAR(folha.width(), 595.3, 1);  // 210 mm
    EXPECT_NEAR(folha.height(), 419.5, 1); // 148 mm
    // The codes are read back from the page itself. The bar code carries the 44 digits without the
    // blanks shown in the printed key.
    const QStringList codigos = FerramentasPdf::LeCodigos(pdf, 1);
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + Chave(4567))) << codigos.join(u' ').toStdString();
    EXPECT_TRUE(codigos.contains(QStringLiteral("QR-Code:") + c.infCTeSupl.qrCodCTe)) << codigos.join(u' ').toStdString();
    const QString t = Plano(FerramentasPdf::Texto(pdf));
    // "NF-E 000000003" comes from the third key: the number is cut out of it with its leading
    // zeros. The other texts cover the sheet label, the title, the protocol and the amount.
    for (const QString &s : {QStringLiteral("01/01"), QStringLiteral("DACTE"), QStringLiteral("000.004.567"),
                             QStringLiteral("NF-E 000000003"), QStringLiteral("RNTRC DA EMPRESA"),
                             QStringLiteral("Observações - Informações Complementares"),
                             QStringLiteral("141240000012345"), QStringLiteral("1.234,50")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString();
    EXPECT_EQ(InfoPdf(pdf, QStringLiteral("Title")), QStringLiteral("DACTE - Conhecimento nº 000.004.567"));
}

TEST_F(DACTeA5, CabecalhoPartesEValoresComoNoA4)
{
    TCTe c;
    Rodoviario(c);
    c.exped.xNome = QStringLiteral("Expedidora Sul");
    c.exped.CNPJCPF = QStringLiteral("33444555000166");
    c.exped.enderExped.xLgr = QStringLiteral("Rua A");
    c.exped.enderExped.nro = QStringLiteral("5");
    c.receb.xNome = QStringLiteral("Recebedora Norte");
    c.receb.enderReceb.xLgr = QStringLiteral("Rua B");
    c.receb.enderReceb.nro = QStringLiteral("6");
    dacte.Site = QStringLiteral("www.rapidos.com.br");
    dacte.Email = QStringLiteral("contato@rapidos.com.br");
    // The second quantity of the cargo; Rodoviario already added the gross weight. Being a unit
    // count, it goes to the units box and not to a weight box.
    auto *u = c.infCTeNorm.infCarga.infQ.New();
    u->cUnid = TUnidMed::uUNIDADE;
    u->tpMed = QStringLiteral("CAIXAS");
    u->qCarga = Currency(12);
    auto *s = c.infCTeNorm.seg.New();
    s->xSeg = QStringLiteral("Seguradora 1");
    s->nApol = QStringLiteral("AP-1");
    // The form has room for one insurance, so this second one must not replace or join the first.
    c.infCTeNorm.seg.New()->xSeg = QStringLiteral("Seguradora 2");
    auto f = Form(c);
    EXPECT_EQ(Texto(*f, QStringLiteral("rllSerie")), QStringLiteral("001"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllNumCte")), QStringLiteral("000.004.567"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllModelo")), QStringLiteral("57"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllTomaServico")), TomadorToDescricao(TpcteTomador::tmRemetente));
    // The address block is one text with line breaks. Splitting it proves that the site stands
    // alone on its line, with nothing before it; the e-mail is left out altogether.
    const QStringList dados = Texto(*f, QStringLiteral("rlmDadosEmitente")).split(u'\n');
    EXPECT_TRUE(dados.contains(QStringLiteral("www.rapidos.com.br"))); // no prefix
    EXPECT_FALSE(Texto(*f, QStringLiteral("rlmDadosEmitente")).contains(QStringLiteral("contato@")));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllRazaoRemet")), QStringLiteral("Indústria Remetente SA"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllRazaoResdes")), QStringLiteral("Expedidora Sul"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllEnderecoRedes1")), QStringLiteral("Rua A, 5"));
    // The document holds digits only; the punctuation is added by the layout.
    EXPECT_EQ(Texto(*f, QStringLiteral("rllCnpjRedes")), QStringLiteral("33.444.555/0001-66"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllRazaoReceb")), QStringLiteral("Recebedora Norte"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllEnderecoRecebe1")), QStringLiteral("Rua B, 6"));
    EXPECT_TRUE(Impressas(*f, 1).contains(QStringLiteral("rlb_03_DadosRedespachoExpedidor")));
    // Units in two lines; only the first insurance.
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmQtdUnidMedida5")),
              QStringLiteral("CAIXAS\n12,0000 ") + CUnidParaDescricao(TUnidMed::uUNIDADE));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllNomeSeguradora")), QStringLiteral("Seguradora 1"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllNroApolice")), QStringLiteral("AP-1"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmCompNome1")), QStringLiteral("FRETE PESO"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllVlrTotReceber")), QStringLiteral("1.234,50"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllBaseCalc")), QStringLiteral("1.234,00"));
    // The tax group is CST 00, without substitution, so the control for it stays hidden.
    EXPECT_FALSE(f->Controle(QStringLiteral("rllICMS_ST"))->visivel);
    // Without shipper or receiver their band stays out.
    TCTe r;
    Rodoviario(r);
    // Laid out from a fresh CT-e, because the parties filled in above would keep the band in
    // place.
    auto g = Form(r);
    EXPECT_FALSE(Impressas(*g, 1).contains(QStringLiteral("rlb_03_DadosRedespachoExpedidor")));
}

TEST_F(DACTeA5, CanhotoNoRodapeNoFimDoDocumento)
{
    TCTe c;
    Rodoviario(c);
    // Moves the stub from the top to the foot, which is a different band with its own labels:
    // those ending in 3 here, those ending in 2 at the top.
    dacte.PosCanhoto = TPosRecibo::prRodape;
    auto f = Form(c);
    const QStringList p1 = Impressas(*f, 1);
    EXPECT_FALSE(p1.contains(QStringLiteral("rlb_01_Recibo")));
    ASSERT_TRUE(p1.contains(QStringLiteral("rlb_18_Recibo")));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllNumCTe3")), QStringLiteral("000.004.567"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllSerie3")), QStringLiteral("001"));
    // Below everything else of the page but the footer.
    double decl = -1, obs = -1;
    // Finds the heights of the two texts among what was drawn on the page. The top grows
    // downwards, so the larger value is the lower one.
    for (const relatorio::Primitiva &p : doc.pagina(0).itens)
        if (p.tipo == relatorio::Primitiva::Tipo::Texto) {
            if (p.texto.startsWith(QStringLiteral("DECLARO QUE RECEBI")))
                decl = p.ret.top();
            if (p.texto == QStringLiteral("Observações - Informações Complementares"))
                obs = p.ret.top();
        }
    // A stub text that was not drawn leaves decl at -1, and the comparison fails instead of
    // passing by accident.
    EXPECT_GT(decl, obs);
    EXPECT_TRUE(TextoTudo(doc).contains(QStringLiteral("N° ")));
    // At the top: the top stub, no bottom one.
    dacte.PosCanhoto = TPosRecibo::prCabecalho;
    auto g = Form(c);
    EXPECT_TRUE(Impressas(*g, 1).contains(QStringLiteral("rlb_01_Recibo")));
    EXPECT_FALSE(Impressas(*g, 1).contains(QStringLiteral("rlb_18_Recibo")));
    EXPECT_EQ(Texto(*g, QStringLiteral("rllNumCTe2")), QStringLiteral("000.004.567"));
    // The air CT-e has its own stub, and no bottom stub.
    c.ide.modal = TModal::mdAereo;
    // The foot is still asked for, but the air CT-e ignores it: its own stub takes the place of
    // both the top and the foot one.
    dacte.PosCanhoto = TPosRecibo::prRodape;
    auto h = Form(c);
    EXPECT_TRUE(Impressas(*h, 1).contains(QStringLiteral("rlb_01_Recibo_Aereo")));
    EXPECT_FALSE(Impressas(*h, 1).contains(QStringLiteral("rlb_18_Recibo")));
    EXPECT_TRUE(Impressas(*h, 1).contains(QStringLiteral("rlb_12_ModAereo")));
}

TEST_F(DACTeA5, RodapeSistemaEUsuario)
{
    TCTe c;
    Rodoviario(c);
    dacte.Sistema.clear();
    dacte.Usuario.clear();
    auto f = Form(c);
    // With both names empty the separator still prints alone.
    EXPECT_EQ(Texto(*f, QStringLiteral("rllblSistema")), QStringLiteral(" - "));
    EXPECT_EQ(Texto(*f, QStringLiteral("RLLabel15")), QStringLiteral("DATA E HORA DA IMPRESSÃO: "));
    dacte.Sistema = QStringLiteral("Trovex");
    dacte.Usuario = QStringLiteral("Ana");
    // A new form is needed, since the names are read while the layout is being built. The check on
    // doc then sees this second form.
    auto g = Form(c);
    EXPECT_EQ(Texto(*g, QStringLiteral("rllblSistema")), QStringLiteral("Trovex - Ana"));
    EXPECT_TRUE(TextoTudo(doc).contains(QStringLiteral("Trovex - Ana")));
}

// ---------------------------------------------------------------- protocol and overprint

struct CasoA5 {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores only.
    const char *nome;
    TZIDeTipoAmbiente amb;
    TZIDeTipoEmissao tpEmis;
    // The status of the reply; 0 stands for a document that has had no answer.
    int cStat;
    // False empties the protocol number but leaves the receipt date, which is how the texts that
    // begin with three blanks come about.
    bool nProt;
    const char *descricao;
    const char *protocolo; // "chave": the contingency data in groups of four
    // The notice printed over the page. Empty means that its label must be hidden, not just blank.
    const char *aviso;
    const char *obs; // a line the observations must have; empty for none
    bool cancelada = false; // a reprint that knows the document is cancelled
};

// The fixture already derives from the framework's Test class, so the parameter comes through
// WithParamInterface; TestWithParam would bring in that base a second time.
class ProtocoloA5 : public DACTeA5, public ::testing::WithParamInterface<CasoA5>
{
};

TEST_P(ProtocoloA5, PorTipoDeEmissaoEStatus)
{
    const CasoA5 &k = GetParam();
    TCTe c;
    Rodoviario(c);
    c.ide.tpAmb = k.amb;
    c.ide.tpEmis = k.tpEmis;
    c.procCTe.cStat = k.cStat;
    if (!k.nProt)
        c.procCTe.nProt.clear();
    // Set in each case, although only the rejected one may show it. This proves that the other
    // statuses do not let the reason through as a notice.
    c.procCTe.xMotivo = QStringLiteral("Rejeição: Chave de acesso difere da cadastrada");
    dacte.Cancelada = k.cancelada;
    auto f = Form(c);
    EXPECT_EQ(Texto(*f, QStringLiteral("rllDescricao")), QString::fromUtf8(k.descricao));
    const QString protocolo = QString::fromUtf8(k.protocolo);
    // The expected text is worked out from the same document by the component's own static
    // function, then grouped, so no long number has to be kept in the table.
    if (protocolo == QLatin1String("chave"))
        EXPECT_EQ(Texto(*f, QStringLiteral("rllProtocolo")), Grupos(TZIDeCTe::GerarChaveContingencia(c)));
    else
        EXPECT_EQ(Texto(*f, QStringLiteral("rllProtocolo")), protocolo);
    // This bar code stays hidden in each case of the table, contingency included.
    EXPECT_FALSE(f->Controle(QStringLiteral("RLBarcode1"))->visivel);
    const QString aviso = QString::fromUtf8(k.aviso);
    EXPECT_EQ(f->Controle(QStringLiteral("rllMsgTeste"))->visivel, !aviso.isEmpty());
    if (!aviso.isEmpty()) {
        EXPECT_EQ(Texto(*f, QStringLiteral("rllMsgTeste")), aviso);
        EXPECT_TRUE(TextoTudo(doc).contains(aviso));
    }
    // Tests the first character: an empty text means that the case asks nothing of the
    // observations.
    if (*k.obs) {
        EXPECT_TRUE(Texto(*f, QStringLiteral("rlmObs")).split(u'\n').contains(QString::fromUtf8(k.obs)));
    }
}

using A = TZIDeTipoAmbiente;
using TE = TZIDeTipoEmissao;
// Number, three blanks, then date and time, as Rodoviario fills them. Without a number the same
// text starts at the blanks.
const char *const kProt = "141240000012345   14/12/2024 10:25:00";
const char *const kCont = "DACTE em Contingência - Impresso em decorrência de problemas técnicos.";
// The table fixes which rule wins. A status of 100 gives the usual protocol even in contingency or
// FS-DA, while status 0 there prints the contingency data instead. DPEC keeps its own title
// despite the 100. Homologation replaces the "not sent" notice, and a rejection such as 539 prints
// its own reason.
INSTANTIATE_TEST_SUITE_P(
    DACTe, ProtocoloA5,
    ::testing::Values(
        CasoA5{"normal", A::taProducao, TE::teNormal, 100, true, "PROTOCOLO DE AUTORIZAÇÃO DE USO", kProt, "", ""},
        CasoA5{"scanCancelado", A::taProducao, TE::teSCAN, 101, true, "PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO", kProt,
               "CT-e CANCELADO", ""},
        // The stored document keeps its authorisation after a cancellation: the reprint says it.
        CasoA5{"reimpressaoCancelada", A::taProducao, TE::teNormal, 100, true, "PROTOCOLO DE AUTORIZAÇÃO DE USO", kProt,
               "CT-e CANCELADO", "", true},
        CasoA5{"denegado", A::taProducao, TE::teNormal, 110, true, "PROTOCOLO DE DENEGAÇÃO DE USO", kProt,
               "CT-e DENEGADO", ""},
        CasoA5{"rejeitado", A::taProducao, TE::teNormal, 539, true, "N° PROTOCOLO", kProt,
               "Rejeição: Chave de acesso difere da cadastrada", ""},
        CasoA5{"naoEnviado", A::taProducao, TE::teNormal, 0, false, "N° PROTOCOLO", "   14/12/2024 10:25:00", "CT-E NÃO ENVIADO PARA SEFAZ",
               ""},
        CasoA5{"contingenciaAutorizada", A::taProducao, TE::teContingencia, 100, true,
               "PROTOCOLO DE AUTORIZAÇÃO DE USO", kProt, "", ""},
        CasoA5{"contingenciaSemStatus", A::taProducao, TE::teContingencia, 0, false, "DADOS DO CT-E", "chave",
               "CT-E NÃO ENVIADO PARA SEFAZ", kCont},
        CasoA5{"fsdaAutorizado", A::taProducao, TE::teFSDA, 100, true, "PROTOCOLO DE AUTORIZAÇÃO DE USO", kProt, "", ""},
        // An FS-DA DACTE is a valid document on the road: no "not sent" notice over it.
        CasoA5{"fsdaSemStatus", A::taProducao, TE::teFSDA, 0, false, "DADOS DO CT-E", "chave", "", kCont},
        CasoA5{"dpec", A::taProducao, TE::teDPEC, 100, true, "NÚMERO DE REGISTRO DPEC", "", "",
               "DACTE em Contingência - DPEC regularmente recebida pela Receita Federal do Brasil"},
        CasoA5{"homologacaoComProtocolo", A::taHomologacao, TE::teNormal, 100, true, "PROTOCOLO DE AUTORIZAÇÃO DE USO",
               kProt, "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", ""},
        CasoA5{"homologacaoSemProtocolo", A::taHomologacao, TE::teNormal, 0, false, "N° PROTOCOLO",
               "   14/12/2024 10:25:00", "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", ""}),
    [](const ::testing::TestParamInfo<CasoA5> &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------- observations and road data

TEST_F(DACTeA5, DataPrevistaNuncaZeradaEDadosRodoviarios)
{
    TCTe c;
    Rodoviario(c);
    c.infCTeNorm.rodo.CIOT = QStringLiteral("123456789012");
    // 4.00 never carries rodo.dPrev: no date at all, never 30/12/1899.
    {
        // The form lives in its own block so that it is gone before the document it points to is
        // changed for the next step.
        auto f = Form(c);
        EXPECT_EQ(Texto(*f, QStringLiteral("rllDtPrevEntrega")), QString());
        EXPECT_FALSE(TextoTudo(doc).contains(QStringLiteral("1899")));
        EXPECT_EQ(Texto(*f, QStringLiteral("rllRntrcEmpresa")), QStringLiteral("12345678"));
        EXPECT_EQ(Texto(*f, QStringLiteral("rllCIOT")), QStringLiteral("123456789012"));
        EXPECT_EQ(Texto(*f, QStringLiteral("rllLotacao")), QStringLiteral("NÃO"));
        EXPECT_FALSE(Impressas(*f, 1).contains(QStringLiteral("rlb_11_ModRodLot104")));
    }
    // The delivery date of the complement group, as the A4 prints it.
    c.compl.Entrega.comData.dProg = QDateTime(QDate(2024, 12, 23), QTime());
    {
        // The null time of this date counts as midnight, and only the day is printed.
        auto f = Form(c);
        EXPECT_EQ(Texto(*f, QStringLiteral("rllDtPrevEntrega")), QStringLiteral("23/12/2024"));
    }
    // Layout 2.00 with the road group's date: that one.
    c.infCte.versao = 2.0;
    // The date of the complement group, 23/12, is still filled in. In layout 2.00 the road group's
    // 20/12 takes precedence over it.
    c.infCTeNorm.rodo.dPrev = QDateTime(QDate(2024, 12, 20), QTime());
    c.infCTeNorm.rodo.lota = TpcteLotacao::ltSim;
    c.infCTeNorm.rodo.lacRodo.New()->nLacre = QStringLiteral("L-1");
    c.infCTeNorm.rodo.lacRodo.New()->nLacre = QStringLiteral("L-2");
    auto f = Form(c);
    EXPECT_EQ(Texto(*f, QStringLiteral("rllDtPrevEntrega")), QStringLiteral("20/12/2024"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rllLotacao")), QStringLiteral("SIM"));
    // Full load: the full-load band prints under the rows of page 1.
    EXPECT_TRUE(Impressas(*f, 1).contains(QStringLiteral("rlb_11_ModRodLot104")));
    // A slash follows each seal, the last one included, so two seals end in "L-2/".
    EXPECT_EQ(Texto(*f, QStringLiteral("rllLacres2")), QStringLiteral("L-1/L-2/"));
}

TEST_F(DACTeA5, ObservacoesDoContribuinteEDoFisco)
{
    TCTe c;
    Rodoviario(c);
    // Two kinds of line break meet here: an escaped BR tag, accepted in capitals or small letters,
    // and the bar, which applies because dacte has no CT-e component linked. Both must come out as
    // real line breaks.
    c.compl.xObs = QStringLiteral("Linha 1&lt;BR&gt;Linha 2|Linha 3");
    auto *oc = c.compl.ObsCont.New();
    oc->xCampo = QStringLiteral("Pedido");
    oc->xTexto = QStringLiteral("P-77");
    auto *of = c.compl.ObsFisco.New();
    of->xCampo = QStringLiteral("Regime");
    of->xTexto = QStringLiteral("Especial&lt;br&gt;Art. 5");
    c.imp.infAdFisco = QStringLiteral("Não impresso no A5");
    auto f = Form(c);
    // The contributor's fields follow the free text in the same box, one a line, as name, colon
    // and text. The tax authority's go to a box of their own.
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmObs")), QStringLiteral("Linha 1\nLinha 2\nLinha 3\nPedido: P-77"));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmObsFisco")), QStringLiteral("Regime: Especial\nArt. 5"));
    EXPECT_FALSE(TextoTudo(doc).contains(QStringLiteral("Não impresso no A5")));
}

TEST_F(DACTeA5, ComplementoImprimeAsChavesComplementadas)
{
    TCTe c;
    Rodoviario(c);
    c.ide.tpCTe = TpcteTipoCTe::tcComplemento;
    // Two keys, as they go to two different controls: the first to the left one by name, the
    // second to the other. They print without grouping.
    c.infCteCompLista.New()->chCTe = Chave(401);
    c.infCteCompLista.New()->chCTe = Chave(402);
    // Documents are loaded as well, so that the missing rows checked below come from the type of
    // CT-e and not from an empty list.
    ChavesNFe(c, 2);
    auto f = Form(c);
    EXPECT_TRUE(Impressas(*f, 1).contains(QStringLiteral("rlb_05_Complemento")));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmComplChave1")), Chave(401));
    EXPECT_EQ(Texto(*f, QStringLiteral("rlmComplChave2")), Chave(402));
    // Not a normal CT-e: no stub, no cargo, no document rows.
    EXPECT_FALSE(Impressas(*f, 1).contains(QStringLiteral("rlb_01_Recibo")));
    EXPECT_FALSE(Impressas(*f, 1).contains(QStringLiteral("rlb_04_DadosNotaFiscal")));
    EXPECT_FALSE(Impressas(*f, 1).contains(QStringLiteral("rlb_08_Itens")));
}

TEST_F(DACTeA5, TabelaDeDocumentosComAsDiferencasDoA5)
{
    TCTe c;
    Rodoviario(c);
    auto &d = c.infCTeNorm.infDoc;
    // Adds a document of the "others" group. The NFC-e case passes its key as the description and
    // no number.
    const auto outro = [&d](TpcteTipoDocumento t, const QString &desc, const QString &n) {
        auto *o = d.infOutros.New();
        o->tpDoc = t;
        o->descOutros = desc;
        o->nDoc = n;
    };
    outro(TpcteTipoDocumento::tdDeclaracao, {}, QStringLiteral("10"));
    outro(TpcteTipoDocumento::tdCFeSAT, {}, QStringLiteral("12"));
    outro(TpcteTipoDocumento::tdNFCe, ChaveNFe(77), {});
    // The blanks around the description go, and what remains is shortened to its first 20
    // characters, "RECIBO DE ENTREGA DE", before the number is added.
    outro(TpcteTipoDocumento::tdOutros, QStringLiteral("  RECIBO DE ENTREGA DE MERCADORIAS  "), QStringLiteral("13"));
    c.infCTeNorm.infServVinc.infCTeMultimodal.New()->chCTeMultimodal = Chave(99);
    auto f = Form(c);
    const relatorio::FonteTabela &t = f->TabelaDocumentos();
    // Four documents make two rows. The types that print nothing still take their place, so the
    // ones after them do not move up, and the multimodal key takes none.
    ASSERT_EQ(t.quantidade(), 2);
    EXPECT_EQ(t.valor(0, QStringLiteral("DOCUMENTO_1")).toString(), QStringLiteral("Declaração Doc.: 10"));
    EXPECT_EQ(t.valor(0, QStringLiteral("TIPO_2")).toString(), QString()); // CF-e SAT keeps its place
    EXPECT_EQ(t.valor(1, QStringLiteral("TIPO_1")).toString(), QString()); // NFC-e too
    EXPECT_EQ(t.valor(1, QStringLiteral("DOCUMENTO_2")).toString(), QStringLiteral("RECIBO DE ENTREGA DE Doc.: 13"));
    // Searched in groups of four, the form in which this layout prints the keys of carried
    // documents.
    EXPECT_FALSE(TextoTudo(doc).contains(Grupos(Chave(99))));
    // A key widens its column; a series and number keeps it narrow.
    TCTe k;
    Rodoviario(k);
    ChavesNFe(k, 1);
    auto g = Form(k);
    // The width is given in pixels and kept in millimetres, so the comparison goes through the
    // same conversion, with a tiny tolerance for rounding.
    EXPECT_NEAR(g->Controle(QStringLiteral("CNPJCPF_1"))->ret.width(), TDFeReportFortes::PxParaMm(290), 1e-6);
}

} // namespace
