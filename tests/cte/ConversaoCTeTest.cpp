// Code tables of the CT-e enumerations: both directions, fallbacks and the raising ones.
#include "cte/model/ZIDeConversaoCTe.h"
#include "testutil/Excecao.h"

#include <gtest/gtest.h>

using namespace cte;

namespace {

// Every value of an enumeration goes to its code and back to itself.
template <class E, class De, class Para>
void IdaEVolta(int quantidade, De de, Para para, std::initializer_list<int> semCodigo = {})
{
    // Relies on enumerators numbered from 0 without gaps. quantidade is how many to try, so a
    // value added at the end is not covered until the caller's number is raised.
    for (int i = 0; i < quantidade; ++i) {
        // Values listed in semCodigo are skipped, since a value without a code of its own cannot
        // come back from it.
        if (std::find(semCodigo.begin(), semCodigo.end(), i) != semCodigo.end())
            continue;
        const QString codigo = para(E(i));
        // Starts false so that the conversion itself has to report success.
        bool ok = false;
        const E volta = de(ok, codigo);
        EXPECT_TRUE(ok) << i << " " << codigo.toStdString();
        EXPECT_EQ(int(volta), i) << codigo.toStdString();
    }
}

} // namespace

// One line per table, each with the number of values to try and its pair of functions. When an
// enumeration grows, its number here has to grow with it.
TEST(ConversaoCTe, CadaValorVoltaDoSeuCodigo)
{
    IdaEVolta<TpcteModeloNF>(2, StrToModeloNF, ModeloNFToStr);
    IdaEVolta<TVersaoCTe>(3, StrToVersaoCTe, VersaoCTeToStr);
    IdaEVolta<TpcteTipoCTe>(7, StrToTipoCTe, TipoCTeToStr);
    IdaEVolta<TpcteTipoServico>(9, StrToTipoServico, TipoServicoToStr);
    IdaEVolta<TpcteRetira>(2, StrToRetira, RetiraToStr);
    IdaEVolta<TpcteTomador>(5, StrToTomador, TomadorToStr);
    IdaEVolta<TpcteLotacao>(2, StrToLotacao, LotacaoToStr);
    IdaEVolta<TpcteDirecao>(4, StrToDirecao, DirecaoToStr);
    IdaEVolta<TpcteTipoTrafego>(4, StrToTipoTrafego, TipoTrafegoToStr);
    IdaEVolta<TpcteTipoDataPeriodo>(6, StrToTipoDataPeriodo, TipoDataPeriodoToStr);
    IdaEVolta<TpcteTipoHorarioIntervalo>(6, StrToTipoHorarioIntervalo, TipoHorarioIntervaloToStr);
    IdaEVolta<TpcteTipoDocumento>(5, StrToTipoDocumento, TipoDocumentoToStr);
    IdaEVolta<TpcteTipoDocumentoAnterior>(15, StrToTipoDocumentoAnterior, TipoDocumentoAnteriorToStr);
    IdaEVolta<TpcteTipoPropriedade>(2, StrToTipoPropriedade, TipoPropriedadeToStr);
    IdaEVolta<TpcteTrafegoMutuo>(2, StrToTrafegoMutuo, TrafegoMutuoToStr);
    IdaEVolta<TpcnindNegociavel>(2, StrToindNegociavel, indNegociavelToStr);
    IdaEVolta<TpcteTipoVeiculo>(2, StrToTipoVeiculo, TipoVeiculoToStr);
    IdaEVolta<TpcteRspSeg>(6, StrToRspSeg, RspSegToStr);
    IdaEVolta<TEspecie>(4, StrToEspecie, EspecieToStr);
    IdaEVolta<TpInfManu>(16, StrToInfManu, InfManuToStr);
    IdaEVolta<TpUniMed>(5, StrToUniMed, UniMedToStr);
    IdaEVolta<TtpFretamento>(3, StrTotpFretamento, tpFretamentoToStr);
    IdaEVolta<TtpComp>(6, StrTotpComp, tpCompToStr);
    IdaEVolta<TtpNumerario>(2, StrTotpNumerario, tpNumerarioToStr);
    IdaEVolta<TCRT>(5, StrToCRTCTe, CRTCTeToStr);
    IdaEVolta<TtpMotivo>(4, StrToTpMotivoCTe, TpMotivoCTeToStr);
    IdaEVolta<TtpPrest>(2, StrTotpPrest, tpPrestToStr);
    // Positions 13 and 14 do not make the round trip. A layout may lack a service name, as
    // LayCTeURLQRCode does in the test of services and schemas.
    IdaEVolta<TLayOutCTe>(16, ServicoToLayOutCTe, LayOutCTeToServico, {13, 14});
    // Three and not four, because moCTeSimp shares code 57 with moCTe, and 57 reads back as moCTe.
    IdaEVolta<TModeloCTe>(3, StrToModeloCTe, ModeloCTeToStr);
}

// An unknown text gives a usable value together with ok false, so a caller has to look at ok and
// not at the value. Texts are matched exactly: " 1" with its leading space is unknown, although
// "1" without it is an ordinary code.
TEST(ConversaoCTe, TextoDesconhecidoDaOPrimeiroValorSemTrim)
{
    struct Caso {
        const char *texto;
        bool ok;
        int valor;
    };
    // TpcteTipoServico has no code "5"; "6" is tsTranspPessoas.
    for (const Caso &c : {Caso{"5", false, int(TpcteTipoServico::tsNormal)},
                          Caso{"6", true, int(TpcteTipoServico::tsTranspPessoas)},
                          Caso{"9", true, int(TpcteTipoServico::tsGTV)},
                          Caso{" 1", false, 0},
                          Caso{"", false, 0}}) {
        // Starts as the opposite of what is expected, so a conversion that left ok untouched would
        // fail in either direction.
        bool ok = !c.ok;
        EXPECT_EQ(int(StrToTipoServico(ok, QString::fromUtf8(c.texto))), c.valor) << c.texto;
        EXPECT_EQ(ok, c.ok) << c.texto;
    }
    bool ok = true;
    EXPECT_EQ(StrToTomador(ok, QStringLiteral(" 1")), TpcteTomador::tmRemetente);
    EXPECT_FALSE(ok);
    // Letter case counts.
    EXPECT_EQ(StrToDirecao(ok, QStringLiteral("s")), TpcteDirecao::drNorte);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToDirecao(ok, QStringLiteral("S")), TpcteDirecao::drSul);
    EXPECT_TRUE(ok);
}

// Some enumerations have a code for the absence of a value. For date and time periods it is "-1";
// for the tax regime and the charter type it is the empty text, which is accepted with ok true,
// whereas the service type table rejects it.
TEST(ConversaoCTe, CodigosVaziosENegativos)
{
    bool ok = false;
    EXPECT_EQ(StrToTipoDataPeriodo(ok, QStringLiteral("-1")), TpcteTipoDataPeriodo::tdNaoInformado);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TipoDataPeriodoToStr(TpcteTipoDataPeriodo::tdNaoInformado), QStringLiteral("-1"));
    EXPECT_EQ(TipoHorarioIntervaloToStr(TpcteTipoHorarioIntervalo::thNaoInformado), QStringLiteral("-1"));
    // Reset before the next conversion, because the true left by the previous one would make its
    // check pass without proof.
    ok = false;
    EXPECT_EQ(StrToCRTCTe(ok, QString()), TCRT::crtNenhum);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(CRTCTeToStr(TCRT::crtNenhum).isEmpty());
    ok = false;
    EXPECT_EQ(StrTotpFretamento(ok, QString()), TtpFretamento::tfNenhum);
    EXPECT_TRUE(ok);
    // A value outside the enumeration has no code.
    EXPECT_TRUE(TomadorToStr(TpcteTomador(9)).isEmpty());
}

// The codes always need two digits in this table. "12" is read as imPI967, but "1" is not taken
// for "01".
TEST(ConversaoCTe, ManuseioAereoUsaUmaSoListaDeDoisDigitos)
{
    bool ok = false;
    EXPECT_EQ(StrToInfManu(ok, QStringLiteral("12")), TpInfManu::imPI967);
    EXPECT_TRUE(ok);
    EXPECT_EQ(InfManuToStr(TpInfManu::imPI967), QStringLiteral("12"));
    EXPECT_EQ(InfManuToStr(TpInfManu::imCEEAV), QStringLiteral("01"));
    EXPECT_EQ(InfManuToStr(TpInfManu::imOUTRO), QStringLiteral("99"));
    // The fallback happens to be the very value that "01" stands for, so the result looks right
    // and only ok shows that the text was refused.
    EXPECT_EQ(StrToInfManu(ok, QStringLiteral("1")), TpInfManu::imCEEAV);
    EXPECT_FALSE(ok);
}

TEST(ConversaoCTe, ModeloVersaoEPrefixo)
{
    bool ok = false;
    EXPECT_EQ(StrToModeloCTe(ok, QStringLiteral("57")), TModeloCTe::moCTe);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToModeloCTe(ok, QStringLiteral("64")), TModeloCTe::moGTVe);
    EXPECT_EQ(StrToModeloCTe(ok, QStringLiteral("67")), TModeloCTe::moCTeOS);
    // The simplified model has the same number as the ordinary CT-e; what tells them apart is the
    // prefix, "CTeSimp" against "CTe".
    EXPECT_EQ(ModeloCTeToStr(TModeloCTe::moCTeSimp), QStringLiteral("57"));
    const std::pair<TModeloCTe, const char *> prefixos[] = {
        {TModeloCTe::moCTe, "CTe"}, {TModeloCTe::moGTVe, "GTVe"}, {TModeloCTe::moCTeOS, "CTeOS"}, {TModeloCTe::moCTeSimp, "CTeSimp"}};
    for (const auto &[m, p] : prefixos)
        EXPECT_EQ(ModeloCTeToPrefixo(m), QLatin1String(p));

    EXPECT_EQ(DblToVersaoCTe(ok, 4.0), TVersaoCTe::ve400);
    EXPECT_TRUE(ok);
    // A number between two versions is not rounded to either: 3.5 falls back to ve200 with ok
    // false.
    EXPECT_EQ(DblToVersaoCTe(ok, 3.5), TVersaoCTe::ve200);
    EXPECT_FALSE(ok);
    EXPECT_EQ(VersaoCTeToDbl(TVersaoCTe::ve300), 3.0);
    EXPECT_EQ(VersaoModalCTeToStr(TVersaoCTe::ve400, TModal::mdDutoviario), QStringLiteral("4.00"));
    EXPECT_EQ(VersaoModalCTeToStr(TVersaoCTe::ve200, TModal::mdAereo), QStringLiteral("2.00"));
    // The CT-e version alone is not enough: with this modal value the result is empty even though
    // 4.00 is a known version.
    EXPECT_TRUE(VersaoModalCTeToStr(TVersaoCTe::ve400, TModal(6)).isEmpty());
}

// Layouts lead to a service name and to a schema, and either may be missing. A missing name is an
// empty text and a missing schema is schErro.
TEST(ConversaoCTe, ServicosESchemas)
{
    EXPECT_TRUE(LayOutCTeToServico(TLayOutCTe::LayCTeURLQRCode).isEmpty());
    bool ok = true;
    // The layout exists but this text is not its service name, so the search ends in the fallback
    // LayCTeRecepcao.
    EXPECT_EQ(ServicoToLayOutCTe(ok, QStringLiteral("URL-QRCode")), TLayOutCTe::LayCTeRecepcao);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ServicoToLayOutCTe(ok, QStringLiteral("CTeRecepcaoSimp")), TLayOutCTe::LayCTeRecepcaoSimp);
    EXPECT_EQ(LayOutCTeToSchema(TLayOutCTe::LayCTeEventoAN), TSchemaCTe::schEventoCTe);
    EXPECT_EQ(LayOutCTeToSchema(TLayOutCTe::LayCTeRecepcaoGTVe), TSchemaCTe::schGTVe);
    EXPECT_EQ(LayOutCTeToSchema(TLayOutCTe::LayURLConsultaCTe), TSchemaCTe::schErro);
    // The text is the enumerator's name without "sch", as in schcteModalAereo giving
    // "cteModalAereo"; schErro follows the same pattern.
    EXPECT_EQ(SchemaCTeToStr(TSchemaCTe::schevCancPrestDesacordo), QStringLiteral("evCancPrestDesacordo"));
    EXPECT_EQ(SchemaCTeToStr(TSchemaCTe::schcteModalAereo), QStringLiteral("cteModalAereo"));
    EXPECT_EQ(SchemaCTeToStr(TSchemaCTe::schErro), QStringLiteral("Erro"));
    EXPECT_EQ(SchemaCTeToStr(TSchemaCTe::schevCancIECTe), QStringLiteral("evCancIECTe"));
}

// These texts are compared letter by letter, and their accents and capitals are not uniform:
// "ANULAÇÃO" has accents, "DESTINATARIO" is plain, and the simplified substitute is in mixed case.
TEST(ConversaoCTe, TextosDoDacte)
{
    EXPECT_EQ(TipoCTeToDescricao(TpcteTipoCTe::tcAnulacao), QStringLiteral("ANULAÇÃO"));
    EXPECT_EQ(TipoCTeToDescricao(TpcteTipoCTe::tcSubstCTeSimpl), QStringLiteral("CTe Simplificado Substituto"));
    EXPECT_EQ(TipoServicoToDescricao(TpcteTipoServico::tsIntermediario), QStringLiteral("REDESP. INTERMEDIÁRIO"));
    EXPECT_EQ(TipoServicoToDescricao(TpcteTipoServico::tsGTV), QStringLiteral("GTV"));
    EXPECT_EQ(TomadorToDescricao(TpcteTomador::tmDestinatario), QStringLiteral("DESTINATARIO"));
    EXPECT_EQ(FormaPagamentoCTeToDescricao(TpcteFormaPagamento::fpAPagar), QStringLiteral("A PAGAR"));
    EXPECT_EQ(RspSegToDescricao(TpcteRspSeg::rsTomadorServico), QStringLiteral("TOMADOR SERVICO"));
    EXPECT_EQ(TpMotivoCTeToDescricao(TtpMotivo::tmNaoEncontrado), QStringLiteral("Não Encontrado"));
}

// Unlike the tables above, these two raise an exception for an unknown code instead of returning a
// fallback. The empty text is not an error; it means the "none" value. The message carries the
// type name and the refused text.
TEST(ConversaoCTe, DutoRecusaCodigoDesconhecido)
{
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(StrToclassDuto(ok, classDutoToStr(TclassDuto(i))), TclassDuto(i));
        EXPECT_EQ(StrTotpContratacao(ok, tpContratacaoToStr(TtpContratacao(i))), TtpContratacao(i));
    }
    EXPECT_EQ(StrToclassDuto(ok, QString()), TclassDuto::tcdNenhum);
    EXPECT_EQ(StrTotpContratacao(ok, QString()), TtpContratacao::tcNenhum);
    EXPECT_EQ(tpContratacaoToStr(TtpContratacao::tcPontaPonto), QStringLiteral("0"));
    EXPECT_EXCECAO(ZAZOdAzududiza, StrToclassDuto(ok, QStringLiteral("4")),
                   QStringLiteral("Valor string inválido para TclassDuto: 4"));
    // "0" is a code here but "01" is refused, so the text is matched as it stands and not read as
    // a number.
    EXPECT_EXCECAO(ZAZOdAzududiza, StrTotpContratacao(ok, QStringLiteral("01")),
                   QStringLiteral("Valor string inválido para TtpContratacao: 01"));
}

// This conversion goes by number: "01" and "5" are both accepted, with or without the leading
// zero. Outside the range on either side, as with 6 and -1, it returns uM3 and sets ok to false.
TEST(ConversaoCTe, UnidadeDaCargaForaDaFaixaDaFallback)
{
    bool ok = false;
    EXPECT_EQ(StrToCUnidCTe(ok, QStringLiteral("01")), TUnidMed::uKG);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToCUnidCTe(ok, QStringLiteral("5")), TUnidMed::uMMBTU);
    EXPECT_EQ(StrToCUnidCTe(ok, QStringLiteral("06")), TUnidMed::uM3);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToCUnidCTe(ok, QStringLiteral("-1")), TUnidMed::uM3);
    EXPECT_FALSE(ok);
}

// The fallback for events is a value of its own, teNaoMapeado, so an unknown code cannot be
// mistaken for a real event even when ok is ignored.
TEST(ConversaoCTe, EventosRegistradosSobCTe)
{
    bool ok = false;
    EXPECT_EQ(StrToTpEventoCTe(ok, QStringLiteral("110111")), TZIDeTipoEvento::teCancelamento);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToTpEventoCTe(ok, QStringLiteral("110112")), TZIDeTipoEvento::teNaoMapeado);
    EXPECT_FALSE(ok);
    // Registered at start-up: the framework converts through the key "CTe" without us calling anything.
    ok = false;
    // Goes through the general lookup, where the key "CTe" selects the table, and not through
    // StrToTpEventoCTe as above.
    EXPECT_EQ(StrParaTpEventoRegistrado(ok, QStringLiteral("610110"), QStringLiteral("CTe")), TZIDeTipoEvento::tePrestDesacordo);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrParaTpEventoRegistrado(ok, QStringLiteral("110190"), QStringLiteral("CTe")),
              TZIDeTipoEvento::teInsucessoEntregaCTe);
}
