/*
 * Declares the enumerations behind the fiscal-document codes, the tables of their texts and the
 * templates that convert between the two. An enumerator's ordinal is its position in the table, so
 * a value becomes an ordinal and then a text, and a text becomes a position and then a value. The
 * templates hold the lookup logic, and the named routines, apart from CSOSNIcmsParaGrupo, only
 * join one enumeration to its table. Enumerators have no explicit numbers, so reordering them
 * changes the codes they give. The underlying type is uint8_t throughout, which limits an
 * enumeration to ordinals 0 to 255.
 */
#pragma once

#include "dfe/codes/ZAZOdAzududiza.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Enumerations shared by NF-e, NFC-e, CT-e and MDF-e, and their code texts.
//
// Three kinds of routine per enumeration: XParaTexto (code-table lookup),
// TentarTextoParaX (exact comparison, true when found) and TextoParaX (the same,
// raising ZAZOdAzududiza "Valor string inválido para X: <text>").

enum class TZIDeTipoAmbiente : uint8_t { taProducao, taHomologacao };
enum class TZIDeTipoImpressao : uint8_t { tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica };
// Ordinals run one below the codes: teSVCRS is 6 and its code is "7". Convert through the table,
// never by a cast.
enum class TZIDeTipoEmissao : uint8_t { teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine };
enum class TZIDeProcessoEmissao : uint8_t { peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco };
enum class TTipoNFe : uint8_t { tnEntrada, tnSaida };
// tiSim is zero, so testing the number as a truth value reads yes as no, and a value-initialised
// TIndicador means yes.
enum class TIndicador : uint8_t { tiSim, tiNao };
// tieNenhum comes first, so a value-initialised TIndicadorEx means not given. The ordinals of yes
// and no differ from those of TIndicador, so a cast between the two types gives a wrong value.
enum class TIndicadorEx : uint8_t { tieNenhum, tieSim, tieNao };
enum class TindIEDest : uint8_t { inContribuinte, inIsento, inNaoContribuinte };
// Has a table but no ParaTexto routine; StrParaSituacaoDFe in ZIDeConversao.h turns its text into
// a value.
enum class TSituacaoDFe : uint8_t { snAutorizado, snDenegado, snCancelado, snEncerrado };
enum class TtpIntegra : uint8_t { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
// Has no code table here; StrParaSchemaDFe in ZIDeConversao.h finds the value from a schema file
// name.
enum class TSchemaDFe : uint8_t {
    schresNFe, schresEvento, schprocNFe, schprocEventoNFe, schresCTe, schprocCTe, schprocCTeOS, schprocEventoCTe,
    schresMDFe, schprocMDFe, schprocEventoMDFe, schresBPe, schprocBPe, schprocEventoBPe, schprocGTVe, schprocCTeSimp
};

// Event types of every document family (codes in TipoEventoParaTexto; some codes stand twice).
enum class TZIDeTipoEvento : uint8_t {
    // The zero value, so a value-initialised event type is unmapped. It still has a table entry,
    // "-99999", and converting it gives that text, not an empty one.
    teNaoMapeado,
    teCCe,
    teCancelamento,
    teManifDestConfirmacao,
    teManifDestCiencia,
    teManifDestDesconhecimento,
    teManifDestOperNaoRealizada,
    // Shares the code "110112" with teCancSubst, so compare events by enumerator and not by their
    // text.
    teEncerramento,
    teEPEC,
    teInclusaoCondutor,
    teMultiModal,
    teRegistroPassagem,
    teRegistroPassagemBRId,
    teEPECNFe,
    teRegistroCTe,
    teRegistroPassagemNFeCancelado,
    teRegistroPassagemNFeRFID,
    teCTeCancelado,
    teMDFeCancelado,
    teVistoriaSuframa,
    tePedProrrog1,
    tePedProrrog2,
    teCanPedProrrog1,
    teCanPedProrrog2,
    teEventoFiscoPP1,
    teEventoFiscoPP2,
    teEventoFiscoCPP1,
    teEventoFiscoCPP2,
    teRegistroPassagemNFe,
    teConfInternalizacao,
    teCTeAutorizado,
    teMDFeAutorizado,
    tePrestDesacordo,
    teGTV,
    teMDFeAutorizado2,
    // Shares "110115" with teInclusaoDFe.
    teNaoEmbarque,
    teMDFeCancelado2,
    teMDFeAutorizadoComCTe,
    teRegPasNfeProMDFe,
    teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte,
    teCancelamentoMDFeAutComCTe,
    teAverbacaoExportacao,
    teAutCteComplementar,
    teCancCteComplementar,
    // This value and teCTeAnulacao share "240140" and "240150" with teAutorizadoSubstituicao and
    // teAutorizadoAjuste.
    teCTeSubstituicao,
    teCTeAnulacao,
    teLiberacaoEPEC,
    teLiberacaoPrazoCanc,
    teAutorizadoRedespacho,
    teautorizadoRedespIntermed,
    teAutorizadoSubcontratacao,
    teautorizadoServMultimodal,
    teCancSubst,
    // Shares "110116" with tePagamentoOperacao.
    teAlteracaoPoltrona,
    teComprEntrega,
    teCancComprEntrega,
    teInclusaoDFe,
    teAutorizadoSubstituicao,
    teAutorizadoAjuste,
    teLiberacaoPrazoCancelado,
    tePagamentoOperacao,
    teExcessoBagagem,
    teEncerramentoFisco,
    teComprEntregaNFe,
    teCancComprEntregaNFe,
    teAtorInteressadoNFe,
    teComprEntregaCTe,
    teCancComprEntregaCTe,
    teConfirmaServMDFe,
    teAlteracaoPagtoServMDFe,
    teCancPrestDesacordo,
    teInsucessoEntregaCTe,
    teCancInsucessoEntregaCTe,
    teInsucessoEntregaNFe,
    teCancInsucessoEntregaNFe,
    teConcFinanceira,
    teCancConcFinanceira,
    teRegistroPassagemMDFe,
    teCancGenerico,
    tePagIntegLibCredPresAdq,
    teImporALCZFM,
    tePerecPerdaRouboFurtoTranspContratFornec,
    teFornecNaoRealizPagAntec,
    teSolicApropCredPres,
    teDestItemConsPessoal,
    tePerecPerdaRouboFurtoTranspContratAqu,
    teAceiteDebitoApuracaoNotaCredito,
    teImobilizacaoItem,
    teSolicApropCredCombustivel,
    teSolicApropCredBensServicos,
    teManifPedTransfCredIBSSucessao,
    teManifPedTransfCredCBSSucessao,
    // Ordinal 93, matching the last of the 94 table entries. A new event is simplest to add after
    // this one, with its code at the end of the table, since no existing ordinal then moves.
    teAtualizacaoDataPrevisaoEntrega
};

// Goods origin and tax situation codes.
enum class TOrigemMercadoria : uint8_t {
    oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil, oeNacionalConteudoImportacaoSuperior40,
    oeNacionalProcessosBasicos, oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
    // oeVazio is last, so the zero value is oeNacional, a real code; a field that starts out blank
    // must be set to oeVazio explicitly.
    oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70, oeReservadoParaUsoFuturo, oeVazio
};
// cstPart10, cstPart90, cstRep41, cstRep60 and cstICMSOutraUF have ordinals of their own but the
// same texts as cst10, cst90, cst41, cst60 and cst90. Passing a value through its text loses that
// difference.
enum class TCSTIcms : uint8_t {
    cstVazio, cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81, cst90,
    cstICMSOutraUF, cstICMSSN, cstPart10, cstPart90, cstRep41, cstRep60, cst02, cst15, cst53, cst61,
    cst01, cst12, cst13, cst14, cst21, cst72, cst73, cst74
};
enum class TCSOSNIcms : uint8_t { csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400, csosn500, csosn900 };
enum class TCSTPis : uint8_t {
    pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52, pis53, pis54, pis55, pis56,
    pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70, pis71, pis72, pis73, pis74, pis75, pis98, pis99
};
// Must keep the order of TCSTPis, because both read the CSTPis table; an enumerator added to only
// one of them shifts the codes of the other.
enum class TCSTCofins : uint8_t {
    cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52, cof53, cof54, cof55, cof56,
    cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70, cof71, cof72, cof73, cof74, cof75, cof98, cof99
};
// RTISSNenhum is last, at ordinal 6 with code "0", so the zero value is RTISSMicroempresaMunicipal
// and not the "none" case.
enum class TRegTribISSQN : uint8_t {
    RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais, RTISSCooperativa, RTISSMEI, RTISSMEEPP, RTISSNenhum
};
enum class TindIncentivo : uint8_t { iiSim, iiNao };
// cstNenhum is the zero value, so a value-initialised field carries no code; cst410 is ordinal 9,
// not 410.
enum class TCSTIBSCBS : uint8_t {
    cstNenhum, cst000, cst010, cst011, cst200, cst220, cst221, cst222, cst400, cst410, cst510, cst515, cst550, cst620,
    cst800, cst810, cst811, cst820, cst830
};
enum class TcCredPres : uint8_t { cpNenhum, cp01, cp02, cp03, cp04, cp05, cp06, cp07, cp08, cp09, cp10, cp11, cp12, cp13 };
enum class TtpEnteGov : uint8_t { tcgNenhum, tcgUniao, tcgEstados, tcgDistritoFederal, tcgMunicipios };
enum class TtpOperGov : uint8_t { togNenhum, togFornecimento, togRecebimentoPag };
enum class TIndAceitacao : uint8_t { iaNaoAceite, iaAceite };

// Transport enumerations.
enum class TModal : uint8_t { mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal };
// Code and ordinal agree here, while TModal's codes are one above its ordinals.
enum class TTipoRodado : uint8_t { trNaoAplicavel, trTruck, trToco, trCavaloMecanico, trVAN, trUtilitario, trOutros };
enum class TTipoCarroceria : uint8_t { tcNaoAplicavel, tcAberta, tcFechada, tcGraneleira, tcPortaContainer, tcSider };
enum class TUnidTransp : uint8_t { utRodoTracao, utRodoReboque, utNavio, utBalsa, utAeronave, utVagao, utOutros };
enum class TUnidCarga : uint8_t { ucContainer, ucULD, ucPallet, ucOutros };
enum class TtpProp : uint8_t { tpTACAgregado, tpTACIndependente, tpOutros };
enum class TUnidMed : uint8_t { uM3, uKG, uTON, uUNIDADE, uLITROS, uMMBTU };
enum class TTipoNavegacao : uint8_t { tnInterior, tnCabotagem };

// ---- code tables (one text per value, in value order)
namespace ZIDeDFeTabelas {
const QStringList &TipoAmbiente();
const QStringList &TipoImpressao();
const QStringList &TipoEmissao();
const QStringList &ProcessoEmissao();
const QStringList &TipoNFe();
const QStringList &Indicador();
const QStringList &IndicadorEx();
const QStringList &IndIEDest();
const QStringList &SituacaoDFe();
const QStringList &TpIntegra();
// Holds repeated codes, so a forward search such as TentarTextoParaTabela finds only the first
// event of a pair: "110112" gives teEncerramento, not teCancSubst.
const QStringList &TipoEvento();
const QStringList &OrigemMercadoria();
const QStringList &CSTIcms();
const QStringList &CSOSNIcms();
// Also the table for TCSTCofins; there is no separate COFINS list.
const QStringList &CSTPis();
const QStringList &RegTribISSQN();
const QStringList &IndIncentivo();
const QStringList &CSTIBSCBS();
const QStringList &CCredPres();
const QStringList &TpEnteGov();
const QStringList &TpOperGov();
const QStringList &IndAceitacao();
const QStringList &Modal();
const QStringList &TipoRodado();
const QStringList &TipoCarroceria();
const QStringList &UnidTransp();
const QStringList &UnidCarga();
const QStringList &TpProp();
const QStringList &UnidMed();
const QStringList &TipoNavegacao();
} // namespace ZIDeDFeTabelas

// Exact comparison, first match; false leaves `valor` untouched.
template <class E>
bool TentarTextoParaTabela(const QString &texto, E &valor, const QStringList &tabela)
{
    // The scan stops at the first equal text, whereas the converter in ZIDeConversao.h keeps the
    // last match. The two can therefore give different values for a table with repeated texts.
    for (int i = 0; i < tabela.size(); ++i)
        if (tabela.at(i) == texto) {
            // The position itself becomes the value, so the enumeration must count from 0 without
            // gaps. TBandeiraCartao does not fit: position 28 would give 28, not bandNenhum, which
            // is 255.
            valor = E(i);
            return true;
        }
    return false;
}

// The same, raising "Valor string inválido para <nomeEnum>: <texto>".
template <class E>
E TextoParaTabela(const QString &texto, const QStringList &tabela, const char *nomeEnum)
{
    // Starts as the zero value, which may be a real code, but it is returned only after a match
    // has overwritten it.
    E valor{};
    // Both parts of the message go in through one arg call, so a "%1" inside the rejected text is
    // not replaced in turn.
    if (!TentarTextoParaTabela(texto, valor, tabela))
        throw ZAZOdAzududiza(QStringLiteral("Valor string inválido para %1: %2").arg(QLatin1String(nomeEnum), texto));
    return valor;
}

// Inverse of the search above: inNaoContribuinte is ordinal 2, so in IndIEDest it gives "9".
template <class E>
QString TabelaParaTexto(E valor, const QStringList &tabela)
{
    const int i = int(valor);
    // The bounds check covers a number cast into the enumeration beyond its last value. An empty
    // result can thus mean either an entry that is blank or no entry at all.
    return i >= 0 && i < tabela.size() ? tabela.at(i) : QString();
}

QString TipoImpressaoParaTexto(TZIDeTipoImpressao v);
QString TipoAmbienteParaTexto(TZIDeTipoAmbiente v);
bool TentarTextoParaTipoAmbiente(const QString &texto, TZIDeTipoAmbiente &valor);
TZIDeTipoAmbiente TextoParaTipoAmbiente(const QString &texto);
QString ProcessoEmissaoParaTexto(TZIDeProcessoEmissao v);
QString IndicadorParaTexto(TIndicador v);
QString IndicadorExParaTexto(TIndicadorEx v);
QString TipoNFeParaTexto(TTipoNFe v);
QString IndIEDestParaTexto(TindIEDest v);
QString TpIntegraParaTexto(TtpIntegra v);
QString TipoEventoParaTexto(TZIDeTipoEvento v);

QString OrigemMercadoriaParaTexto(TOrigemMercadoria v);
QString CSTIcmsParaTexto(TCSTIcms v);
QString CSOSNIcmsParaTexto(TCSOSNIcms v);
// Several values give the same group, so the result cannot be turned back into the original CSOSN
// value.
QString CSOSNIcmsParaGrupo(TCSOSNIcms v);
QString CSTPisParaTexto(TCSTPis v);
QString CSTCofinsParaTexto(TCSTCofins v);
QString RegTribISSQNParaTexto(TRegTribISSQN v);
QString IndIncentivoParaTexto(TindIncentivo v);
QString CSTIBSCBSParaTexto(TCSTIBSCBS v);
// The pairs that follow treat failure differently: the Tentar form returns false and keeps the
// caller's value, so a default set beforehand survives, while the other form raises.
bool TentarTextoParaCSTIBSCBS(const QString &texto, TCSTIBSCBS &valor);
TCSTIBSCBS TextoParaCSTIBSCBS(const QString &texto);
QString CCredPresParaTexto(TcCredPres v);
bool TentarTextoParaCCredPres(const QString &texto, TcCredPres &valor);
TcCredPres TextoParaCCredPres(const QString &texto);
QString TpEnteGovParaTexto(TtpEnteGov v);
bool TentarTextoParaTpEnteGov(const QString &texto, TtpEnteGov &valor);
TtpEnteGov TextoParaTpEnteGov(const QString &texto);
QString TpOperGovParaTexto(TtpOperGov v);
bool TentarTextoParaTpOperGov(const QString &texto, TtpOperGov &valor);
TtpOperGov TextoParaTpOperGov(const QString &texto);
QString IndAceitacaoParaTexto(TIndAceitacao v);
bool TentarTextoParaIndAceitacao(const QString &texto, TIndAceitacao &valor);
TIndAceitacao TextoParaIndAceitacao(const QString &texto);

QString ModalParaTexto(TModal v);
QString TipoRodadoParaTexto(TTipoRodado v);
QString TipoCarroceriaParaTexto(TTipoCarroceria v);
QString UnidTranspParaTexto(TUnidTransp v);
QString UnidCargaParaTexto(TUnidCarga v);
QString TpPropParaTexto(TtpProp v);
QString UnidMedParaTexto(TUnidMed v);
QString TipoNavegacaoParaTexto(TTipoNavegacao v);
