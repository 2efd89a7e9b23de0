/*
 * Declares the CT-e enumerations and the functions that turn them into layout codes, descriptions,
 * version numbers and schemas, and many of them back. The ordinal of a member ties the two sides
 * together: the conversion tables list their texts in declaration order, so a member cannot be
 * moved or inserted without the same change there. Apart from the two raising readers, a failed
 * read still returns a usable-looking value, so ok has to be checked before the value is used.
 */
#pragma once

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeConversaoEventoNFe.h"

#include <QString>
#include <cstdint>

namespace cte {

// Enumerations of the CT-e family (CT-e, CT-e OS, GTV-e and simplified CT-e) and
// their codes in the national layouts.
//
// StrToX: exact comparison (letter case counts, no trimming), the last equal code
// wins; no match gives ok false and the first value of the table. XToStr: the code
// of the value, empty for a value without code. XToDescricao: the DACTE's texts.
// StrToclassDuto and StrTotpContratacao raise ZAZOdAzududiza
// "Valor string inválido para <type>: <text>" instead of falling back.
//
// The delivery-failure reason is the framework's TtpMotivo.

enum class TpcnTamanhoPapel : uint8_t { tpA4, tpA4_2vias, tpA5 };
enum class TpcteModeloNF : uint8_t { moNF011AAvulsa, moNFProdutor };
enum class TVersaoCTe : uint8_t { ve200, ve300, ve400 };
// As the last member, moCTeSimp can be left out of the reading table without shifting the others;
// it shares the code "57" with moCTe.
enum class TModeloCTe : uint8_t { moCTe, moGTVe, moCTeOS, moCTeSimp };
enum class TpcteFormaPagamento : uint8_t { fpPago, fpAPagar, fpOutros };
enum class TpcteTipoCTe : uint8_t { tcNormal, tcComplemento, tcAnulacao, tcSubstituto, tcGTVe, tcCTeSimp, tcSubstCTeSimpl };
// The codes skip "5", so ordinal and code agree only up to tsMultimodal: tsTranspPessoas is 5 but
// "6", tsGTV is 8 but "9".
enum class TpcteTipoServico : uint8_t {
    tsNormal, tsSubcontratacao, tsRedespacho, tsIntermediario, tsMultimodal, tsTranspPessoas, tsTranspValores,
    tsExcessoBagagem, tsGTV
};
// Yes comes first here: rtSim is "0" and rtNao "1", the reverse of TpcteLotacao, where ltNao is
// "0". A bool cast to this type would mean the opposite.
enum class TpcteRetira : uint8_t { rtSim, rtNao };
enum class TpcteTomador : uint8_t { tmRemetente, tmExpedidor, tmRecebedor, tmDestinatario, tmOutros };
enum class TpcteLotacao : uint8_t { ltNao, ltSim };
enum class TpcteDirecao : uint8_t { drNorte, drLeste, drSul, drOeste };
enum class TpcteTipoTrafego : uint8_t { ttProprio, ttMutuo, ttRodoferroviario, ttRodoviario };
// tdNaoInformado is ordinal 5 but has the code "-1"; the other codes equal their ordinals. Unknown
// text falls back to tdSemData, not to tdNaoInformado.
enum class TpcteTipoDataPeriodo : uint8_t { tdSemData, tdNaData, tdAteData, tdApartirData, tdNoPeriodo, tdNaoInformado };
enum class TpcteTipoHorarioIntervalo : uint8_t {
    thSemHorario, thNoHorario, thAteHorario, thApartirHorario, thNoIntervalo, thNaoInformado
};
// The codes are "00", "10", "59", "65" and "99" in this order, so an ordinal must not be written
// as a code: tdNFCe is 3 and gives "65".
enum class TpcteTipoDocumento : uint8_t { tdDeclaracao, tdDutoviario, tdCFeSAT, tdNFCe, tdOutros };
// The codes "00" to "13" follow the ordinals up to daBL; daOutros, ordinal 14, jumps to "99".
enum class TpcteTipoDocumentoAnterior : uint8_t {
    daCTRC, daCTAC, daACT, daNF7, daNF27, daCAN, daCTMC, daATRE, daDTA, daCAI, daCCPI, daCA, daTIF, daBL, daOutros
};
enum class TpcteTipoPropriedade : uint8_t { tpProprio, tpTerceiro };
enum class TpcteTrafegoMutuo : uint8_t { tmOrigem, tmDestino };
enum class TpcnindNegociavel : uint8_t { inNaoNegociavel, inNegociavel };
enum class TpcteTipoVeiculo : uint8_t { tvTracao, tvReboque };
enum class TpcteRspSeg : uint8_t { rsRemetente, rsExpedidor, rsRecebedor, rsDestinatario, rsEmitenteCTe, rsTomadorServico };
// The codes start at "1", one above the ordinal: teNumerario is 0 and gives "1". TpUniMed,
// TtpComp, TtpNumerario, TtpPrest and TpcteTrafegoMutuo follow the same rule.
enum class TEspecie : uint8_t { teNumerario, teCheque, teMoeda, teOutros };
// The code is one above the ordinal up to imPI970: imPI965 is 9 and gives "10". imOUTRO, ordinal
// 15, breaks the run with "99".
enum class TpInfManu : uint8_t {
    imCEEAV, imAPCDEA, imSAC, imAPDENR, imAPQI, imGSR, imNR, imAPCC, imAAGA, imPI965, imPI966, imPI967, imPI968,
    imPI969, imPI970, imOUTRO
};
enum class TpUniMed : uint8_t { umKG, umKGG, umLitros, umTI, umUnidades };
// tfNenhum takes ordinal 0, so "1" and "2" equal the ordinals of the other two. An unknown text
// also reads as tfNenhum, with ok false.
enum class TtpFretamento : uint8_t { tfNenhum, tfEventual, tpContinuo };
enum class TtpComp : uint8_t { tcCustodia, tcEmbarque, tcTempodeespera, tcMalote, tcAdValorem, tcOutros };
enum class TtpNumerario : uint8_t { tnNacional, tnEstrangeiro };
// crtNenhum fills ordinal 0, so the codes "1" to "4" match the ordinals of the members after it.
enum class TCRT : uint8_t { crtNenhum, crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal, crtSimplesNacionalMEI };
enum class TtpPrest : uint8_t { tpTotal, tpParcial };
enum class TclassDuto : uint8_t { tcdNenhum, tcdGasoduto, tcdMineroduto, tcdOleoduto };
// With tcNenhum at 0, the codes lag one behind the ordinals: tcPontaPonto is 1 and gives "0",
// tcCapacidadeSaida is 3 and gives "2".
enum class TtpContratacao : uint8_t { tcNenhum, tcPontaPonto, tcCapacidadeEntrada, tcCapacidadeSaida };
// Declared for completeness; nothing converts them.
enum class TpcteRspPagPedagio : uint8_t { rpEmitente, rpRemetente, rpExpedidor, rpRecebedor, rpDestinatario, rpTomadorServico };
enum class TpcteTipoDispositivo : uint8_t { tdCartaoMagnetico, tdTAG, tdTicket };

// The order must match the service names in TabServico place by place. LayCTeURLQRCode and
// LayURLConsultaCTe have no schema, so LayOutCTeToSchema gives schErro for them.
enum class TLayOutCTe : uint8_t {
    LayCTeRecepcao, LayCTeRetRecepcao, LayCTeCancelamento, LayCTeInutilizacao, LayCTeConsulta, LayCTeStatusServico,
    LayCTeCadastro, LayCTeEvento, LayCTeEventoAN, LayCTeDistDFeInt, LayCTeRecepcaoOS, LayCTeRecepcaoSinc,
    LayCTeRecepcaoGTVe, LayCTeURLQRCode, LayURLConsultaCTe, LayCTeRecepcaoSimp
};
// The order must match TabSchema, which SchemaCTeToStr indexes: schCTeSimp is 7 and gives
// "CTeSimp". schErro comes first, so a zero value names no schema.
enum class TSchemaCTe : uint8_t {
    schErro, schCTe, schCTeOS, schGTVe, schcancCTe, schInutCTe, schEventoCTe, schCTeSimp, schconsReciCTe,
    schconsSitCTe, schconsStatServCTe, schconsCad, schcteModalAereo, schcteModalAquaviario, schcteModalDutoviario,
    schcteModalFerroviario, schcteModalRodoviario, schcteMultiModal, schevEPECCTe, schevCancCTe, schevRegMultimodal,
    schevCCeCTe, schdistDFeInt, schcteModalRodoviarioOS, schevPrestDesacordo, schevGTV, schevCECTe, schevCancCECTe,
    schevCancPrestDesacordo, schevIECTe, schevCancIECTe
};

TpcteModeloNF StrToModeloNF(bool &ok, const QString &s);
QString ModeloNFToStr(TpcteModeloNF v);

TVersaoCTe StrToVersaoCTe(bool &ok, const QString &s);
QString VersaoCTeToStr(TVersaoCTe v);
TVersaoCTe DblToVersaoCTe(bool &ok, double d);
double VersaoCTeToDbl(TVersaoCTe v);
// "2.00", "3.00" or "4.00" after the layout; empty for a value outside the six modals.
QString VersaoModalCTeToStr(TVersaoCTe versao, TModal modal);

// "57" -> moCTe, "64" -> moGTVe, "67" -> moCTeOS (never moCTeSimp).
TModeloCTe StrToModeloCTe(bool &ok, const QString &s);
// Not a full inverse of StrToModeloCTe: moCTeSimp is written as "57" and so reads back as moCTe.
QString ModeloCTeToStr(TModeloCTe v);
// Separates the two models that share "57": moCTeSimp gives "CTeSimp" and moCTe gives "CTe".
QString ModeloCTeToPrefixo(TModeloCTe v);

// The form of payment is only written; no reader is declared for it here.
QString FormaPagamentoCTeToStr(TpcteFormaPagamento v);
QString FormaPagamentoCTeToDescricao(TpcteFormaPagamento v);
TpcteTipoCTe StrToTipoCTe(bool &ok, const QString &s);
QString TipoCTeToStr(TpcteTipoCTe v);
QString TipoCTeToDescricao(TpcteTipoCTe v);
TpcteTipoServico StrToTipoServico(bool &ok, const QString &s);
QString TipoServicoToStr(TpcteTipoServico v);
QString TipoServicoToDescricao(TpcteTipoServico v);
TpcteRetira StrToRetira(bool &ok, const QString &s);
QString RetiraToStr(TpcteRetira v);
TpcteTomador StrToTomador(bool &ok, const QString &s);
QString TomadorToStr(TpcteTomador v);
QString TomadorToDescricao(TpcteTomador v);
TpcteLotacao StrToLotacao(bool &ok, const QString &s);
QString LotacaoToStr(TpcteLotacao v);
TpcteDirecao StrToDirecao(bool &ok, const QString &s);
QString DirecaoToStr(TpcteDirecao v);
TpcteTipoTrafego StrToTipoTrafego(bool &ok, const QString &s);
QString TipoTrafegoToStr(TpcteTipoTrafego v);
TpcteTipoDataPeriodo StrToTipoDataPeriodo(bool &ok, const QString &s);
QString TipoDataPeriodoToStr(TpcteTipoDataPeriodo v);
TpcteTipoHorarioIntervalo StrToTipoHorarioIntervalo(bool &ok, const QString &s);
QString TipoHorarioIntervaloToStr(TpcteTipoHorarioIntervalo v);
TpcteTipoDocumento StrToTipoDocumento(bool &ok, const QString &s);
QString TipoDocumentoToStr(TpcteTipoDocumento v);
TpcteTipoDocumentoAnterior StrToTipoDocumentoAnterior(bool &ok, const QString &s);
QString TipoDocumentoAnteriorToStr(TpcteTipoDocumentoAnterior v);
TpcteTipoPropriedade StrToTipoPropriedade(bool &ok, const QString &s);
QString TipoPropriedadeToStr(TpcteTipoPropriedade v);
TpcteTrafegoMutuo StrToTrafegoMutuo(bool &ok, const QString &s);
QString TrafegoMutuoToStr(TpcteTrafegoMutuo v);
TpcnindNegociavel StrToindNegociavel(bool &ok, const QString &s);
QString indNegociavelToStr(TpcnindNegociavel v);
TpcteTipoVeiculo StrToTipoVeiculo(bool &ok, const QString &s);
QString TipoVeiculoToStr(TpcteTipoVeiculo v);
TpcteRspSeg StrToRspSeg(bool &ok, const QString &s);
QString RspSegToStr(TpcteRspSeg v);
QString RspSegToDescricao(TpcteRspSeg v);
TEspecie StrToEspecie(bool &ok, const QString &s);
QString EspecieToStr(TEspecie v);
// One two-digit list ("01".."15", "99") read and written alike.
TpInfManu StrToInfManu(bool &ok, const QString &s);
QString InfManuToStr(TpInfManu v);
TpUniMed StrToUniMed(bool &ok, const QString &s);
QString UniMedToStr(TpUniMed v);
TtpFretamento StrTotpFretamento(bool &ok, const QString &s);
QString tpFretamentoToStr(TtpFretamento v);
TtpComp StrTotpComp(bool &ok, const QString &s);
QString tpCompToStr(TtpComp v);
TtpNumerario StrTotpNumerario(bool &ok, const QString &s);
QString tpNumerarioToStr(TtpNumerario v);
TCRT StrToCRTCTe(bool &ok, const QString &s);
QString CRTCTeToStr(TCRT v);
TtpMotivo StrToTpMotivoCTe(bool &ok, const QString &s);
QString TpMotivoCTeToStr(TtpMotivo v);
QString TpMotivoCTeToDescricao(TtpMotivo v);
TtpPrest StrTotpPrest(bool &ok, const QString &s);
QString tpPrestToStr(TtpPrest v);
// Raising: ok is never set; an unknown text raises ZAZOdAzududiza.
TclassDuto StrToclassDuto(bool &ok, const QString &s);
QString classDutoToStr(TclassDuto v);
TtpContratacao StrTotpContratacao(bool &ok, const QString &s);
QString tpContratacaoToStr(TtpContratacao v);

// cUnid of the cargo quantity: "00".."05" (any whole-number text of that range);
// another number gives ok false and uM3.
TUnidMed StrToCUnidCTe(bool &ok, const QString &s);

QString LayOutCTeToServico(TLayOutCTe v);
// Needs the exact service name. An unknown one gives ok false and LayCTeRecepcao, itself a real
// service, so the value must not be used without checking ok.
TLayOutCTe ServicoToLayOutCTe(bool &ok, const QString &s);
TSchemaCTe LayOutCTeToSchema(TLayOutCTe v);
QString SchemaCTeToStr(TSchemaCTe v);

TZIDeTipoEvento StrToTpEventoCTe(bool &ok, const QString &s);
// Registers StrToTpEventoCTe under "CTe" (done once at start-up; calling again is harmless).
void IniciarConversaoCTe();

} // namespace cte
