// Our code tables against the xs:enumeration values of the official NF-e schemas.
#include "nfe/model/ZIDeConversaoNFe.h"

#include "dfe/xml/ZIDeXmlDocument.h"
#include "testutil/Ambiente.h"
#include "testutil/schemas/EnumeracoesSchema.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// Gives each test the enumeration values read from the two schema files. GoogleTest builds a new
// fixture per test, so the schemas are loaded again each time and no test can disturb another's
// data.
class SchemasNFe : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no table is compared with an
    // empty schema. Missing schemas count as a failure, not as a skipped test.
    void SetUp() override
    {
        const QString recursos = Ambiente::pastaRecursos();
        // An empty resource path is kept empty because QDir reads an empty path as the current
        // folder, and the search would then depend on where the tests are started.
        const QString pasta = recursos.isEmpty() ? QString() : QDir(recursos).filePath(QStringLiteral("schemas/nfe"));
        if (pasta.isEmpty() || !s.Carregar(pasta, {QStringLiteral("tiposBasico_v4.00.xsd"), QStringLiteral("leiauteNFe_v4.00.xsd")}))
            GTEST_FAIL() << "Pasta de schemas NF-e ausente.";
    }
    EnumeracoesSchema s;
};

} // namespace

TEST_F(SchemasNFe, IdentificacaoEPartes)
{
    // The schema values stand on the left and the codes our converter writes on the right. The
    // number is how many ordinals, counted from the start of the enum, are converted, so it has to
    // grow together with the enum.
    IGUAIS(s.Valores("tpNF"), Codigos<TTipoNFe>(TipoNFeParaTexto, 2));
    IGUAIS(s.Valores("idDest"), Codigos<TIdDest>(IdDestToStr, 3));
    IGUAIS(s.Valores("tpImp"), Codigos<TZIDeTipoImpressao>(TipoImpressaoParaTexto, 6));
    // CONTIDO is used where our table may hold codes that this schema field does not list.
    CONTIDO(s.Valores("tpEmis"), Codigos<TZIDeTipoEmissao>(TpEmisParaStr, 9));
    IGUAIS(s.Tipo("TAmb"), Codigos<TZIDeTipoAmbiente>(TpAmbParaStr, 2));
    IGUAIS(s.Tipo("TFinNFe"), Codigos<TpcnFinalidadeNFe>(FinalidadeNFeToStr, 6));
    IGUAIS(s.Tipo("TProcEmi"), Codigos<TZIDeProcessoEmissao>(ProcEmiParaStr, 4));
    IGUAIS(s.Tipo("TMod"), Codigos<TpcnModeloDF>(ModeloDFToStr, 2));
    IGUAIS(s.Tipo("TTpNFDebito"), Codigos<TtpNFDebito>(TpNFDebitoToStr, 9));
    IGUAIS(s.Tipo("TTpNFCredito"), Codigos<TtpNFCredito>(TpNFCreditoToStr, 6));
    IGUAIS(s.Valores("indFinal"), Codigos<TIndFinal>(IndFinalToStr, 2));
    IGUAIS(s.Valores("indPres"), Codigos<TIndPres>(IndPresToStr, 7));
    IGUAIS(s.Valores("indIntermed"), Codigos<TindIntermed>(IndIntermedToStr, 3));
    // The second argument narrows the search to one group, since "mod" is also the name of another
    // field in the schema.
    IGUAIS(s.Valores("mod", "refECF"), Codigos<TModeloECFRef>(ModeloECFRefToStr, 4));
    IGUAIS(s.Valores("CRT"), Codigos<TCRTNFe>(CRTToStr, 4));
    IGUAIS(s.Valores("indIEDest"), Codigos<TindIEDest>(IndIEDestParaTexto, 3));
    // Our state codes are integers, so they become text before they can be compared with the
    // schema values.
    Conjunto ufs;
    for (int c : CodigosUF())
        ufs.insert(QString::number(c));
    IGUAIS(s.Tipo("TCodUfIBGE"), ufs);
    // The two iterators come from separate calls, so SiglasUF() has to return the same container
    // both times.
    IGUAIS(s.Tipo("TUfEmi"), Conjunto(SiglasUF().begin(), SiglasUF().end()));
}

TEST_F(SchemasNFe, ItensEImpostos)
{
    IGUAIS(s.Valores("modBC"), Codigos<TModBC>(ModBCToStr, 5));
    // The extra true is passed for the enums whose empty text converts to 255, outside the normal
    // run of ordinals.
    IGUAIS(s.Valores("modBCST"), Codigos<TModBCST>(ModBCSTToStr, 7, true));
    // Both fields are written from the one TMotDesICMS table, and each may list just some of its
    // codes.
    CONTIDO(s.Valores("motDesICMS"), Codigos<TMotDesICMS>(MotDesICMSToStr, 14, true));
    CONTIDO(s.Valores("motDesICMSST"), Codigos<TMotDesICMS>(MotDesICMSToStr, 14, true));
    IGUAIS(s.Valores("motRedAdRem"), Codigos<TmotRedAdRem>(MotRedAdRemToStr, 2));
    CONTIDO(s.Tipo("Torig"), Codigos<TOrigemMercadoria>(OrigParaStr, 11));
    // ICMS situation codes: every code of the ICMS groups is written and read back by our table.
    CONTIDO(s.Valores("CST", "ICMS"), Codigos<TCSTIcms>(CSTICMSParaStr, 25));
    IGUAIS(s.Valores("CSOSN"), Codigos<TCSOSNIcms>(CSOSNParaStr, 11));
    // The schema splits the IPI codes between two groups, so their union is what has to equal our
    // table of 14.
    IGUAIS(s.Valores("CST", "IPITrib") + s.Valores("CST", "IPINT"), Codigos<TCSTIPI>(CSTIPIToStr, 14));
    IGUAIS(s.Valores("CST", "PIS"), Codigos<TCSTPis>(CSTPisParaTexto, 33));
    IGUAIS(s.Valores("CST", "COFINS"), Codigos<TCSTCofins>(CSTCofinsParaTexto, 33));
    IGUAIS(s.Valores("indSomaPISST"), Codigos<TIndSomaPISST>(IndSomaPISSTToStr, 3));
    IGUAIS(s.Valores("indSomaCOFINSST"), Codigos<TIndSomaCOFINSST>(IndSomaCOFINSSTToStr, 3));
    IGUAIS(s.Valores("indISS"), Codigos<TIndISS>(IndISSToStr, 7));
    IGUAIS(s.Valores("indIncentivo"), Codigos<TindIncentivo>(IndIncentivoParaTexto, 2));
    CONTIDO(s.Valores("cRegTrib"), Codigos<TRegTribISSQN>(RegTribISSQNParaTexto, 7));
    IGUAIS(s.Valores("indTot"), Codigos<TIndTot>(IndTotToStr, 2));
    IGUAIS(s.Valores("indEscala"), Codigos<TpcnIndEscala>(IndEscalaToStr, 3));
    IGUAIS(s.Valores("tpViaTransp"), Codigos<TTpViaTransp>(TpViaTranspToStr, 13));
    IGUAIS(s.Valores("tpIntermedio"), Codigos<TTpIntermedio>(TpIntermedioToStr, 3));
    IGUAIS(s.Valores("indImport"), Codigos<TindImport>(IndImportToStr, 2));
    IGUAIS(s.Valores("tpOp"), Codigos<TpcnTipoOperacao>(TipoOperacaoToStr, 4));
    IGUAIS(s.Valores("condVeic"), Codigos<TpcnCondicaoVeiculo>(CondicaoVeiculoToStr, 3));
    IGUAIS(s.Valores("tpArma"), Codigos<TpcnTipoArma>(TipoArmaToStr, 2));
    // These two fields are checked through their descriptions: no schema code may fall into the
    // undefined text. The restriction needs endsWith because its undefined text begins with the
    // code, as in "7NÃO DEFINIDO", while the VIN one can be compared whole.
    for (const QString &vin : s.Valores("VIN"))
        EXPECT_NE(VeiculoVINToDescricao(vin), QStringLiteral("NÃO DEFINIDA")) << vin.toStdString();
    for (const QString &r : s.Valores("tpRest"))
        EXPECT_FALSE(VeiculoRestricaoToDescricao(r.toInt()).endsWith(QStringLiteral("NÃO DEFINIDO"))) << r.toStdString();
}

TEST_F(SchemasNFe, TransporteCobrancaEPagamento)
{
    IGUAIS(s.Valores("modFrete"), Codigos<TpcnModalidadeFrete>(ModalidadeFreteToStr, 6));
    CONTIDO(s.Valores("indPag"), Codigos<TpcnIndicadorPagamento>(IndPagToStr, 4));
    IGUAIS(s.Valores("tpIntegra"), Codigos<TtpIntegra>(TpIntegraParaTexto, 3));
    IGUAIS(s.Valores("indProc"), Codigos<TIndProc>(IndProcToStr, 6));
    IGUAIS(s.Valores("tpAto"), Codigos<TtpAto>(TpAtoToStr, 6));
    IGUAIS(s.Valores("tpGuia"), Codigos<TtpGuia>(TpGuiaToStr, 8));
    // tPag and tBand are patterns of two digits: every code of ours must match.
    for (const char *campo : {"tPag", "tBand"}) {
        // Without a pattern there is nothing to match against, so the test stops here instead of
        // reporting each code.
        const QString padrao = s.Padrao(QLatin1String(campo));
        ASSERT_FALSE(padrao.isEmpty()) << campo;
        // A schema pattern must cover the whole value, but QRegularExpression also accepts a match
        // inside a longer text. Without the anchors, "123" would pass a two-digit pattern.
        const QRegularExpression re(QRegularExpression::anchoredPattern(padrao));
        const Conjunto nossos = QLatin1String(campo) == QLatin1String("tPag")
                                    ? Codigos<TFormaPagamento>(FormaPagamentoToStr, 22)
                                    : Codigos<TBandeiraCartao>(BandeiraCartaoToStr, 28, true);
        // A set drops repeated entries, so reaching the full count proves that no two members are
        // written with the same code.
        EXPECT_EQ(nossos.size(), QLatin1String(campo) == QLatin1String("tPag") ? 22 : 28);
        for (const QString &c : nossos)
            EXPECT_TRUE(re.match(c).hasMatch()) << campo << " " << c.toStdString();
    }
}
