/*
 * Numbers the choices of the note model and turns them into the short code texts of the XML. Most
 * converters pass the enumerator's number to one lookup, which uses it as a position in a list of
 * texts; the others compute the text from the number or return none. The numbers are thus
 * positions and often differ from the codes, so adding or moving an enumerator means changing its
 * converter in step. A model field initialised with {} gets number 0, the first enumerator of its
 * type.
 */
#pragma once
// PROVISIONAL: stand-in declarations of the enumerations that the code-table
// work provides; removed once those headers are in the tree.
#include <cstdint>

// taProducao is number 0, so an environment field initialised with {} means production until
// someone sets it.
enum class TZIDeTipoAmbiente : uint8_t { taProducao, taHomologacao };
enum class TZIDeTipoImpressao : uint8_t { tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica };
enum class TZIDeTipoEmissao : uint8_t { teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine };
enum class TZIDeProcessoEmissao : uint8_t { peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco };
enum class TTipoNFe : uint8_t { tnEntrada, tnSaida };
// Three states keep "no" apart from "not informed": tieNao becomes "0", while tieNenhum becomes an
// empty text.
enum class TIndicadorEx : uint8_t { tieNenhum, tieSim, tieNao };
enum class TindIEDest : uint8_t { inContribuinte, inIsento, inNaoContribuinte };
enum class TtpIntegra : uint8_t { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
enum class TOrigemMercadoria : uint8_t { oeNacional };
// The number is not the tax code: cst00 is 1. cstPart10 is fixed at 17, which leaves 2 to 16
// without a name here.
enum class TCSTIcms : uint8_t { cstVazio, cst00, cstPart10 = 17 };
enum class TCSOSNIcms : uint8_t { csosnVazio };
enum class TCSTPis : uint8_t { pis01 };
enum class TCSTCofins : uint8_t { cof01 };
enum class TRegTribISSQN : uint8_t { RTISSNenhum };
enum class TindIncentivo : uint8_t { iiSim };
enum class TCSTIBSCBS : uint8_t { cstNenhum };
enum class TcCredPres : uint8_t { cpNenhum };
enum class TtpEnteGov : uint8_t { tcgNenhum };
enum class TtpOperGov : uint8_t { togNenhum };
enum class TpcnIndicadorPagamento : uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };
enum class TpcnFinalidadeNFe : uint8_t { fnNormal, fnComplementar, fnAjuste, fnDevolucao, fnCredito, fnDebito };
enum class TIdDest : uint8_t { iddInterna, iddInterestadual, iddExterior };
enum class TIndFinal : uint8_t { ifiNormal, ifiConsumidorFinal };
enum class TIndPres : uint8_t { iprNaoSeAplica, iprPresencial, iprInternet, iprTeleatendimento, iprEntregaDomicilio, iprPresencialForaEstabelecimento, iprOutros };
enum class TindIntermed : uint8_t { iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador };
enum class TtpNFDebito : uint8_t { tdNenhum, tdTransferenciaCreditoCooperativa, tdAnulacao };
enum class TtpNFCredito : uint8_t { tcNenhum, tcMultaJuros, tcApropriacaoCreditoPresumido, tcRetorno };
enum class TModeloECFRef : uint8_t { mecNenhum, mec2B, mec2C, mec2D };
enum class TCRTNFe : uint8_t { crtnSimplesNacional, crtnSimplesExcessoSublimite, crtnRegimeNormal, crtnMEI };
enum class TpcnModalidadeFrete : uint8_t { mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente, mfProprioDestinatario, mfSemFrete };
enum class TForcarGeracaoTag : uint8_t { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
enum class TFormaPagamento : uint8_t { pagDinheiro };
// 255 is the top of uint8_t, well clear of the values counted up from 0. Since {} gives bandVisa,
// a field that must start without a brand has to name bandNenhum.
enum class TBandeiraCartao : uint8_t { bandVisa, bandNenhum = 255 };
enum class TModBC : uint8_t { mbcMargemValorAgregado };
enum class TModBCST : uint8_t { mbstPrecoTabelado, mbstNenhum = 255 };
// Number 0 is a real reason here, so the {} on motDesICMS in TICMS yields mdi1 and not mdiNenhum.
enum class TMotDesICMS : uint8_t { mdi1, mdiNenhum = 255 };
enum class TCSTIPI : uint8_t { ipi00 };
enum class TIndTot : uint8_t { itSomaTotal, itNaoSomaTotal };
enum class TpcnIndEscala : uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
enum class TSitTribISSQN : uint8_t { stiVazio, stiNormal, stiRetida, stiSubstituta, stiIsenta };
enum class TIndISS : uint8_t { iiss1 };
enum class TIndSomaPISST : uint8_t { ispNenhum };
enum class TIndSomaCOFINSST : uint8_t { iscNenhum };
enum class TTpViaTransp : uint8_t { vt1, vt2 };
enum class TTpIntermedio : uint8_t { tint1 };
enum class TindImport : uint8_t { iiNacional, iiImportado };
enum class TmotRedAdRem : uint8_t { motTranspColetivo };
enum class TtpAto : uint8_t { taNenhum };
enum class TIndProc : uint8_t { iprocSEFAZ };
enum class TtpGuia : uint8_t { tpgNenhum, tpgGTA };
enum class TTpCredPresIBSZFM : uint8_t { tcpNenhum };
enum class TpcnTipoOperacao : uint8_t { toVendaConcessionaria };
enum class TpcnCondicaoVeiculo : uint8_t { cvAcabado };
enum class TpcnTipoArma : uint8_t { taUsoPermitido };

#include <QString>
#include <QStringList>

namespace ProvisorioConv {
// Returns the text at position i, counted from 0. A position past the end gives a null QString and
// no error, so an enumerator without an entry in its list silently turns into an empty text.
inline QString Tab(int i, std::initializer_list<const char *> l)
{
    int k = 0;
    // The comparison uses k before it is raised: for i = 2 the texts at 0 and 1 are passed over
    // and the third is returned.
    for (const char *s : l)
        if (k++ == i)
            return QString::fromLatin1(s);
    return {};
}
} // namespace ProvisorioConv

inline QString TipoNFeParaTexto(TTipoNFe v) { return ProvisorioConv::Tab(int(v), {"0", "1"}); }
// Codes run one ahead of the numbers: teNormal is 0 and gives "1", teOffLine is 8 and gives "9".
inline QString TpEmisParaStr(TZIDeTipoEmissao v) { return ProvisorioConv::Tab(int(v), {"1", "2", "3", "4", "5", "6", "7", "8", "9"}); }
inline QString TpAmbParaStr(TZIDeTipoAmbiente v) { return ProvisorioConv::Tab(int(v), {"1", "2"}); }
inline QString TipoImpressaoParaTexto(TZIDeTipoImpressao v) { return ProvisorioConv::Tab(int(v), {"0", "1", "2", "3", "4", "5"}); }
inline QString ProcessoEmissaoParaTexto(TZIDeProcessoEmissao v) { return ProvisorioConv::Tab(int(v), {"0", "1", "2", "3"}); }
inline QString IndicadorExParaTexto(TIndicadorEx v) { return ProvisorioConv::Tab(int(v), {"", "1", "0"}); }
// The last code breaks the sequence: inNaoContribuinte is number 2 but gives "9", so arithmetic on
// the number cannot replace the list.
inline QString IndIEDestParaTexto(TindIEDest v) { return ProvisorioConv::Tab(int(v), {"1", "2", "9"}); }
inline QString IndPagToStr(TpcnIndicadorPagamento v) { return ProvisorioConv::Tab(int(v), {"0", "1", "2", ""}); }
inline QString FinalidadeNFeToStr(TpcnFinalidadeNFe v) { return ProvisorioConv::Tab(int(v), {"1", "2", "3", "4", "5", "6"}); }
inline QString IdDestToStr(TIdDest v) { return ProvisorioConv::Tab(int(v), {"1", "2", "3"}); }
inline QString IndFinalToStr(TIndFinal v) { return ProvisorioConv::Tab(int(v), {"0", "1"}); }
// iprOutros sits at position 6 and gives "9"; the six before it give their own number.
inline QString IndPresToStr(TIndPres v) { return ProvisorioConv::Tab(int(v), {"0", "1", "2", "3", "4", "5", "9"}); }
// The empty first entry shifts the codes down by one: iiOperacaoSemIntermediador is number 1 and
// gives "0", which is a real answer, unlike the empty text.
inline QString IndIntermedToStr(TindIntermed v) { return ProvisorioConv::Tab(int(v), {"", "0", "1"}); }
inline QString TpNFDebitoToStr(TtpNFDebito v) { return ProvisorioConv::Tab(int(v), {"", "01", "02"}); }
inline QString TpNFCreditoToStr(TtpNFCredito v) { return ProvisorioConv::Tab(int(v), {"", "01", "02", "03"}); }
inline QString ModeloECFRefToStr(TModeloECFRef v) { return ProvisorioConv::Tab(int(v), {"", "2B", "2C", "2D"}); }
inline QString CRTToStr(TCRTNFe v) { return ProvisorioConv::Tab(int(v), {"1", "2", "3", "4"}); }
inline QString IndEscalaToStr(TpcnIndEscala v) { return ProvisorioConv::Tab(int(v), {"S", "N", ""}); }
// The order is reversed against the numbers: itSomaTotal is 0 and gives "1", itNaoSomaTotal is 1
// and gives "0".
inline QString IndTotToStr(TIndTot v) { return ProvisorioConv::Tab(int(v), {"1", "0"}); }
inline QString TpCredPresIBSZFMToStr(TTpCredPresIBSZFM) { return {}; }
// Adds 1 because the enumerators count from 0 and the codes from 1: vt2 is number 1 and gives "2".
inline QString TpViaTranspToStr(TTpViaTransp v) { return QString::number(int(v) + 1); }
inline QString TpIntermedioToStr(TTpIntermedio v) { return QString::number(int(v) + 1); }
// The list reaches past the one enumerator declared above; number 3 would give "0".
inline QString TipoOperacaoToStr(TpcnTipoOperacao v) { return ProvisorioConv::Tab(int(v), {"1", "2", "3", "0"}); }
inline QString CondicaoVeiculoToStr(TpcnCondicaoVeiculo v) { return QString::number(int(v) + 1); }
// No offset here, unlike CondicaoVeiculoToStr: taUsoPermitido gives "0".
inline QString TipoArmaToStr(TpcnTipoArma v) { return QString::number(int(v)); }
inline QString IndImportToStr(TindImport v) { return QString::number(int(v)); }
inline QString TpGuiaToStr(TtpGuia v) { return ProvisorioConv::Tab(int(v), {"", "1", "2", "3", "4", "5", "6", "7"}); }
