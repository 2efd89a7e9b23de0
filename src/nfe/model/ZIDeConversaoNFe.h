/*
 * Defines the enumerations for NF-e and NFC-e coded fields and declares the functions that turn
 * them into code texts, descriptions, schema names and version numbers. The order of the
 * enumerators is part of the contract: most conversions use the ordinal as an index into a table,
 * so inserting or moving an enumerator requires the same change in that table. Reading functions
 * report failure through ok or, for a few types, by exception, and the value returned with ok
 * false is often a real code. Callers therefore check ok before storing a result.
 */
#pragma once

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeConversaoEventoNFe.h"

#include <QString>
#include <cstdint>

// NF-e and NFC-e enumerations and their code texts (layout 4.00).
//
// XToStr / StrToX go through the generic converter (letter case ignored, last
// match wins, ok false and the list's first value when nothing matches). The
// few raising conversions (StrToIndicadorPagamento, StrToTpNFDebito,
// StrToTpNFCredito, StrToTpGuia, StrToTpCredPresIBSZFM) compare exactly and raise
// ZAZOdAzududiza "Valor string inválido para <type>: <text>".

// ---- header, parties, freight, events
enum class TpcnFinalidadeNFe : uint8_t { fnNormal, fnComplementar, fnAjuste, fnDevolucao, fnCredito, fnDebito };
// The ordinals start at 0 and the codes at "1", so a cast to a number does not give the code;
// IdDestToStr does.
enum class TIdDest : uint8_t { iddInterna, iddInterestadual, iddExterior };
enum class TIndFinal : uint8_t { ifiNormal, ifiConsumidorFinal };
// iprOutros has ordinal 6 but the code "9".
enum class TIndPres : uint8_t {
    iprNaoSeAplica, iprPresencial, iprInternet, iprTeleatendimento, iprEntregaDomicilio, iprPresencialForaEstabelecimento, iprOutros
};
// iiSemOperacao means that no indicator applies and differs from iiOperacaoSemIntermediador, whose
// code is "0".
enum class TindIntermed : uint8_t { iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador };
// tdNenhum holds ordinal 0, so the ordinals 1 to 8 agree with the codes "01" to "08". A new type
// goes at the end to keep this.
enum class TtpNFDebito : uint8_t {
    tdNenhum, tdTransferenciaCreditoCooperativa, tdAnulacao, tdDebitosNaoProcessadas, tdMultaJuros,
    tdTransferenciaCreditoSucessao, tdPagamentoAntecipado, tdPerdaEmEstoque, tdDesenquadramentodoSN
};
// Built like TtpNFDebito with the codes "01" to "05", but the meanings behind equal numbers
// differ, so the two must not be cast into each other.
enum class TtpNFCredito : uint8_t {
    tcNenhum, tcMultaJuros, tcApropriacaoCreditoPresumido, tcRetorno, tcReducaoValores, tcTransferenciaCreditoSucessao
};
enum class TModeloECFRef : uint8_t { mecNenhum, mec2B, mec2C, mec2D };
// The ordinal is one below the code: crtnSimplesNacional is 0 and "1", crtnMEI is 3 and "4". A
// zero-initialised field therefore reads as crtnSimplesNacional, while StrToCRT falls back to
// crtnRegimeNormal.
enum class TCRTNFe : uint8_t { crtnSimplesNacional, crtnSimplesExcessoSublimite, crtnRegimeNormal, crtnMEI };
// The first five ordinals equal their codes; mfSemFrete breaks the row with ordinal 5 and code
// "9".
enum class TpcnModalidadeFrete : uint8_t {
    mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente, mfProprioDestinatario, mfSemFrete
};
enum class TIndOperacaoCSC : uint8_t { iocConsultar, iocSolicitarNovo, iocRevogar };
enum class TpcnIndicadorNFe : uint8_t { inTodas, inSemManifestacaoComCiencia, inSemManifestacaoSemCiencia };

// Option types of the NF-e configuration and of the printouts (no code texts).
enum class TpcnPercentualTributos : uint8_t { ptValorProdutos, ptValorNF, ptPersonalizado };
enum class TpcnImprimeDescAcrescItem : uint8_t { idaiSempre, idaiNunca, idaiComValor };
enum class TImprimirUnidQtdeValor : uint8_t { iuComercial, iuTributavel, iuComercialETributavel };
enum class TForcarGeracaoTag : uint8_t { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
enum class TpcnInformacoesDePagamento : uint8_t { eipNunca, eipAdicionais, eipQuadro };

// ---- services, schemas, versions
enum class TLayOut : uint8_t {
    LayNfeRecepcao, LayNfeRetRecepcao, LayNfeCancelamento, LayNfeInutilizacao, LayNfeConsulta, LayNfeStatusServico,
    LayNfeCadastro, LayNFeCCe, LayNFeEvento, LayNFeEventoAN, LayNFeConsNFeDest, LayNFeDownloadNFe, LayNfeAutorizacao,
    LayNfeRetAutorizacao, LayAdministrarCSCNFCe, LayDistDFeInt, LayNFCeEPEC, LayNFeURLQRCode, LayURLConsultaNFe,
    LayURLConsultaNFCe
};
// The order must match the list of names behind SchemaNFeToStr entry by entry. A schema for a
// single event also needs its event text in SchemaEventoToStr.
enum class TSchemaNFe : uint8_t {
    schErro, schNfe, schcancNFe, schInutNFe, schEnvCCe, schEnvEventoCancNFe, schEnvConfRecebto, schEnvEPEC, schconsReciNFe, schconsSitNFe, schconsStatServ, schconsCad, schenvEvento, schconsNFeDest, schdownloadNFe, schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC, schCancSubst, schPedProrrog1, schPedProrrog2, schCanPedProrrog1, schCanPedProrrog2, schManifDestConfirmacao, schManifDestCiencia, schManifDestDesconhecimento, schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega, schAtorInteressadoNFe, schInsucessoEntregaNFe, schCancInsucessoEntregaNFe, schConcFinanceira, schCancConcFinanceira, schCancGenerico, schPagIntegLibCredPresAdq, schImporALCZFM, schPerecPerdaRouboFurtoTranspContratFornec, schFornecNaoRealizPagAntec, schSolicApropCredPres, schDestItemConsPessoal, schPerecPerdaRouboFurtoTranspContratAqu, schAceiteDebitoApuracaoNotaCredito, schImobilizacaoItem, schSolicApropCredCombustivel, schSolicApropCredBensServicos, schManifPedTransfCredIBSSucessao, schManifPedTransfCredCBSSucessao, schAtualizacaoDataPrevisaoEntrega
};
enum class TpcnModeloDF : uint8_t { moNFe, moNFCe };
// Ascending order of versions, so later versions also compare as greater. A new version needs a
// text, a number and a range in the three conversions for this type.
enum class TpcnVersaoDF : uint8_t { ve200, ve300, ve310, ve400 };
enum class TpcnVersaoQrCode : uint8_t { veqr000, veqr100, veqr200, veqr300 };

// ---- payments

// ---- item and tax codes
enum class TModBC : uint8_t { mbcMargemValorAgregado, mbcPauta, mbcPrecoTabeladoMaximo, mbcValorOperacao, mbcNenhum };
// mbstNenhum is 255, not the next ordinal, so that further codes can follow mbstValorOperacao
// without moving it. Zero is the real code mbstPrecoTabelado; a field without a value has to be
// set to mbstNenhum explicitly.
enum class TModBCST : uint8_t {
    mbstPrecoTabelado, mbstListaNegativa, mbstListaPositiva, mbstListaNeutra, mbstMargemValorAgregado, mbstPauta,
    mbstValorOperacao, mbstNenhum = 255
};
// The number in the name is the code, not the ordinal: mdi1 has ordinal 0, mdi16 ordinal 12 and
// mdi90 ordinal 13. As in TModBCST, the value for "none" is 255 and not zero.
enum class TMotDesICMS : uint8_t {
    mdi1, mdi2, mdi3, mdi4, mdi5, mdi6, mdi7, mdi8, mdi9, mdi10, mdi11, mdi12, mdi16, mdi90, mdiNenhum = 255
};
// The sequence is not numeric: ipi99 has ordinal 3 and ipi01 ordinal 4. Comparing enumerators with
// < does not compare their codes.
enum class TCSTIPI : uint8_t { ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55 };
// The ordinals run against the codes: itSomaTotal is 0 with code "1", itNaoSomaTotal is 1 with
// code "0". Use the conversions and not a cast.
enum class TIndTot : uint8_t { itSomaTotal, itNaoSomaTotal };
enum class TpcnIndEscala : uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
enum class TSitTribISSQN : uint8_t { stiVazio, stiNormal, stiRetida, stiSubstituta, stiIsenta };
enum class TIndISS : uint8_t { iiss1, iiss2, iiss3, iiss4, iiss5, iiss6, iiss7 };
// Three states, so that a missing indicator stays distinct from an explicit "0", ispNaoSoma.
enum class TIndSomaPISST : uint8_t { ispNenhum, ispNaoSoma, ispSoma };
enum class TIndSomaCOFINSST : uint8_t { iscNenhum, iscNaoSoma, iscSoma };
enum class TTpViaTransp : uint8_t { vt1, vt2, vt3, vt4, vt5, vt6, vt7, vt8, vt9, vt10, vt11, vt12, vt13 };
enum class TTpIntermedio : uint8_t { tint1, tint2, tint3 };
enum class TindImport : uint8_t { iiNacional, iiImportado };
enum class TmotRedAdRem : uint8_t { motTranspColetivo, motOutros };
// The codes have gaps, so the ordinal says nothing about them: taRegimeEspecial is ordinal 2 with
// code "10".
enum class TtpAto : uint8_t { taNenhum, taTermoAcordo, taRegimeEspecial, taAutorizacaoEspecifica, taAjusteSNIEF, taConvenioICMS };
enum class TIndProc : uint8_t { iprocSEFAZ, iprocJusticaFederal, iprocJusticaEstadual, iprocSecexRFB, iprocCONFAZ, iprocOutros };
enum class TtpGuia : uint8_t { tpgNenhum, tpgGTA, tpgTTA, tpgDTA, tpgATV, tpgPTV, tpgGTV, tpgGuiaFlorestal };
// Ordinal 1, tcpSemCredito, has the code "0"; ordinal 0 is reserved for tcpNenhum, meaning no code
// at all.
enum class TTpCredPresIBSZFM : uint8_t {
    tcpNenhum, tcpSemCredito, tcpBensConsumoFinal, tcpBensCapital, tcpBensIntermediarios, tcpBensInformaticaOutros
};
// toOutros comes last although its code is "0"; the other three have codes one above their
// ordinals.
enum class TpcnTipoOperacao : uint8_t { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
enum class TpcnCondicaoVeiculo : uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };
enum class TpcnTipoArma : uint8_t { taUsoPermitido, taUsoRestrito };
enum class TCSTIS : uint8_t { cstisNenhum, cstis000, cstis100, cstis200, cstis300, cstis400, cstis500, cstis600 };

// Registers StrToTpEventoNFe under the key "NFe" (done at start-up; calling again changes nothing).
void IniciarConversaoNFe();

QString FinalidadeNFeToStr(TpcnFinalidadeNFe v);
TpcnFinalidadeNFe StrToFinalidadeNFe(bool &ok, const QString &s);
QString IdDestToStr(TIdDest v);
TIdDest StrToIdDest(bool &ok, const QString &s);
QString IndFinalToStr(TIndFinal v);
TIndFinal StrToIndFinal(bool &ok, const QString &s);
QString IndPresToStr(TIndPres v);
TIndPres StrToIndPres(bool &ok, const QString &s);
QString IndIntermedToStr(TindIntermed v);
TindIntermed StrToIndIntermed(bool &ok, const QString &s);
QString TpNFDebitoToStr(TtpNFDebito v);
// Has no ok parameter: an unknown text leaves by exception, so callers reading foreign documents
// need a handler around it.
TtpNFDebito StrToTpNFDebito(const QString &s);
QString TpNFCreditoToStr(TtpNFCredito v);
TtpNFCredito StrToTpNFCredito(const QString &s);
QString ModeloECFRefToStr(TModeloECFRef v);
TModeloECFRef StrToModeloECFRef(bool &ok, const QString &s);
QString CRTToStr(TCRTNFe v);
// An unmatched text gives crtnRegimeNormal, not the enumerator with ordinal 0.
TCRTNFe StrToCRT(bool &ok, const QString &s);
QString ModalidadeFreteToStr(TpcnModalidadeFrete v);
TpcnModalidadeFrete StrToModalidadeFrete(bool &ok, const QString &s);
QString IndOperacaoCSCToStr(TIndOperacaoCSC v);
TIndOperacaoCSC StrToIndOperacaoCSC(bool &ok, const QString &s);

QString LayOutToServico(TLayOut v);
// For "RecepcaoEvento" the result is LayNFeEventoAN, even if the text was written from LayNFeCCe
// or LayNFeEvento.
TLayOut ServicoToLayOut(bool &ok, const QString &s);
// Returns schErro for the URL layouts, which have no schema.
TSchemaNFe LayOutToSchema(TLayOut v);
// The name comes without the "sch" prefix, for example "consSitNFe" for schconsSitNFe.
QString SchemaNFeToStr(TSchemaNFe v);
// Returns an empty string for a schema that is not tied to a single event, so the result should be
// tested before it is used to build a name.
QString SchemaEventoToStr(TSchemaNFe v);
QString ModeloDFToStr(TpcnModeloDF v);
TpcnModeloDF StrToModeloDF(bool &ok, const QString &s);
QString ModeloDFToPrefixo(TpcnModeloDF v);
QString VersaoDFToStr(TpcnVersaoDF v);
// ok turns false only for NaN; any other number falls into the nearest range, including those
// below 2 and above 4.
TpcnVersaoDF DblToVersaoDF(bool &ok, double d);
double VersaoDFToDbl(TpcnVersaoDF v);
double VersaoQrCodeToDbl(TpcnVersaoQrCode v);
TZIDeTipoEvento StrToTpEventoNFe(bool &ok, const QString &s);

// xPag defaults to an empty string, so callers without a text of their own can leave it out.
QString FormaPagamentoToDescricao(TFormaPagamento v, const QString &xPag = {});
QString BandeiraCartaoToDescricao(TBandeiraCartao v);
QString IndicadorProcessoToDescricao(TIndProc v);
QString VeiculoTipoOperacaoToDescricao(TpcnTipoOperacao v);
QString VeiculoCondicaoToDescricao(TpcnCondicaoVeiculo v);
QString ArmaTipoToDescricao(TpcnTipoArma v);
// This and the next five functions take the raw code, as int or as text, because the fields
// concerned have no enum in this header.
QString VeiculoRestricaoToDescricao(int codigo);
QString VeiculoEspecieToDescricao(int codigo);
QString VeiculoTipoToDescricao(int codigo);
QString VeiculoCorToDescricao(const QString &codigo);
QString VeiculoCombustivelToDescricao(const QString &codigo);
QString VeiculoVINToDescricao(const QString &codigo);
// Needs the layout version besides the code, unlike ModalidadeFreteToStr, whose text is the same
// in all versions.
QString ModalidadeFreteToDescricao(TpcnModalidadeFrete v, TpcnVersaoDF versao);

QString ModBCToStr(TModBC v);
TModBC StrToModBC(bool &ok, const QString &s);
QString ModBCSTToStr(TModBCST v);
TModBCST StrToModBCST(bool &ok, const QString &s);
QString MotDesICMSToStr(TMotDesICMS v);
TMotDesICMS StrToMotDesICMS(bool &ok, const QString &s);
QString CSTIPIToStr(TCSTIPI v);
TCSTIPI StrToCSTIPI(bool &ok, const QString &s);
QString IndTotToStr(TIndTot v);
// With ok false the result is itNaoSomaTotal, so ignoring ok would mark an item as not counted in
// the total.
TIndTot StrToIndTot(bool &ok, const QString &s);
QString IndEscalaToStr(TpcnIndEscala v);
TpcnIndEscala StrToIndEscala(bool &ok, const QString &s);
QString SitTribISSQNToStr(TSitTribISSQN v);
TSitTribISSQN StrToSitTribISSQN(bool &ok, const QString &s);
QString IndISSToStr(TIndISS v);
TIndISS StrToIndISS(bool &ok, const QString &s);
QString IndSomaPISSTToStr(TIndSomaPISST v);
TIndSomaPISST StrToIndSomaPISST(bool &ok, const QString &s);
QString IndSomaCOFINSSTToStr(TIndSomaCOFINSST v);
TIndSomaCOFINSST StrToIndSomaCOFINSST(bool &ok, const QString &s);
QString TpViaTranspToStr(TTpViaTransp v);
TTpViaTransp StrToTpViaTransp(bool &ok, const QString &s);
QString TpIntermedioToStr(TTpIntermedio v);
TTpIntermedio StrToTpIntermedio(bool &ok, const QString &s);
QString IndImportToStr(TindImport v);
TindImport StrToIndImport(bool &ok, const QString &s);
QString MotRedAdRemToStr(TmotRedAdRem v);
TmotRedAdRem StrToMotRedAdRem(bool &ok, const QString &s);
QString TpAtoToStr(TtpAto v);
TtpAto StrToTpAto(bool &ok, const QString &s);
QString IndProcToStr(TIndProc v);
TIndProc StrToIndProc(bool &ok, const QString &s);
QString TpGuiaToStr(TtpGuia v);
// Raises on an unknown text, like the other reading functions here without an ok parameter.
TtpGuia StrToTpGuia(const QString &s);
QString TpCredPresIBSZFMToStr(TTpCredPresIBSZFM v);
TTpCredPresIBSZFM StrToTpCredPresIBSZFM(const QString &s);
QString TipoOperacaoToStr(TpcnTipoOperacao v);
TpcnTipoOperacao StrToTipoOperacao(bool &ok, const QString &s);
QString CondicaoVeiculoToStr(TpcnCondicaoVeiculo v);
TpcnCondicaoVeiculo StrToCondicaoVeiculo(bool &ok, const QString &s);
QString TipoArmaToStr(TpcnTipoArma v);
TpcnTipoArma StrToTipoArma(bool &ok, const QString &s);
