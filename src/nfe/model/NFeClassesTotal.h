/*
 * Keeps the parts of a note that stand once beside its items, as plain fields which TNFe holds by
 * value. Whoever fills the note must work out each total, and after a change to an item the
 * figures here stay as they were until they are set again. Amounts are Currency in the classic
 * groups and double in the tax reform totals, so code that combines them has to convert. Repeated
 * parts are lists owned by their group, down to the seals inside each volume.
 */
#pragma once

// The NF-e model after the items: totals, transport, billing, payment,
// additional information, export, public purchase, sugar cane and
// agricultural inputs. Nothing here adds the item values up.

#include "nfe/model/NFeClassesImposto.h"
#include "nfe/model/NFeColecao.h"
#include "nfe/model/NFeEnumeracoes.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

struct TICMSTot {
    // The members starting with q are quantities, not money, though they share the type and its
    // four places.
    Currency vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST,
        vFCPST, vFCPSTRet, vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS,
        vOutro, vNF, vTotTrib, vICMSMono, vICMSMonoReten, vICMSMonoRet, qBCMono, qBCMonoReten,
        qBCMonoRet;
};

struct TISSQNtot {
    Currency vServ, vBC, vISS, vPIS, vCOFINS;
    // Null until set, which is how a note without a service date is told apart; cRegTrib likewise
    // starts at its "none" value.
    QDateTime dCompet;
    Currency vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    TRegTribISSQN cRegTrib{};
};

struct TretTrib {
    Currency vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
};

struct TISTot {
    double vIS = 0;
};

struct TgIBSUFTot {
    double vDif = 0, vDevTrib = 0, vIBSUF = 0;
};

struct TgIBSMunTot {
    double vDif = 0, vDevTrib = 0, vIBSMun = 0;
};

struct TgIBSTot {
    TgIBSUFTot gIBSUF;
    TgIBSMunTot gIBSMun;
    double vIBS = 0, vCredPres = 0, vCredPresCondSus = 0;
};

struct TgCBSTot {
    double vDif = 0, vDevTrib = 0, vCBS = 0, vCredPres = 0, vCredPresCondSus = 0;
};

struct TgMono {
    double vIBSMono = 0, vCBSMono = 0, vIBSMonoReten = 0, vCBSMonoReten = 0, vIBSMonoRet = 0,
           vCBSMonoRet = 0;
};

struct TIBSCBSTot {
    double vBCIBSCBS = 0;
    TgIBSTot gIBS;
    TgCBSTot gCBS;
    TgMono gMono;
    // Same type as the item's reversal group, so a field added for one of them appears in the
    // other too.
    TgEstornoCred gEstornoCred;
};

struct TTotal {
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
    TISTot ISTot;
    TIBSCBSTot IBSCBSTot;
    // Separate from ICMSTot.vNF and of another type; setting one does not change the other.
    double vNFTot = 0;
};

struct TTransporta {
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QString xEnder;
    QString xMun;
    QString UF;
};

struct TretTransp {
    Currency vServ, vBCRet, pICMSRet, vICMSRet;
    QString CFOP;
    int cMunFG = 0;
};

struct TveicTransp {
    QString placa;
    QString UF;
    QString RNTC;
};

struct TReboqueCollectionItem {
    QString placa;
    QString UF;
    QString RNTC;
};
using TReboqueCollection = TNFeColecao<TReboqueCollectionItem>;

struct TLacresCollectionItem {
    QString nLacre;
};
using TLacresCollection = TNFeColecao<TLacresCollectionItem>;

struct TVolCollectionItem {
    int qVol = 0;
    QString esp;
    QString marca;
    QString nVol;
    Currency pesoL;
    Currency pesoB;
    // Seals belong to their volume: they are reached through it and go away with it.
    TLacresCollection lacres;
};
using TVolCollection = TNFeColecao<TVolCollectionItem>;

struct TTransp {
    // Starts as mfContaEmitente, the enumerator with number 0. A note without freight must be
    // given mfSemFrete explicitly.
    TpcnModalidadeFrete modFrete{};
    TTransporta transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection vol;
    TReboqueCollection reboque;
    QString vagao;
    QString balsa;
};

struct TFat {
    QString nFat;
    Currency vOrig, vDesc, vLiq;
};

struct TDupCollectionItem {
    QString nDup;
    QDateTime dVenc;
    Currency vDup;
};
using TDupCollection = TNFeColecao<TDupCollectionItem>;

struct TCobr {
    TFat fat;
    TDupCollection dup;
};

// One detPag; the card fields form the card group.
struct TpagCollectionItem {
    // Starts as pagDinheiro, number 0, so every other means of payment must be set on the new
    // item.
    TFormaPagamento tPag{};
    QString xPag;
    Currency vPag;
    // Here number 0 is tiNaoInformado, so {} is enough to mean that nothing was stated.
    TtpIntegra tpIntegra{};
    QString CNPJ;
    // Named because number 0 is bandVisa; with {} a cash payment would carry a card brand.
    TBandeiraCartao tBand = TBandeiraCartao::bandNenhum;
    QString cAut;
    // Named because number 0 is ipVista, written as "0"; ipNenhum converts to an empty text. The
    // older field of the same name in TIde starts as ipVista instead.
    TpcnIndicadorPagamento indPag = TpcnIndicadorPagamento::ipNenhum;
    QDateTime dPag;
    QString CNPJPag;
    QString UFPag;
    QString CNPJReceb;
    QString idTermPag;
};

// The payment group and the list of its detPag items; Clear keeps vTroco.
class TpagCollection : public TNFeColecao<TpagCollectionItem>
{
public:
    // Belongs to the whole group, not to one payment. Code that empties the list to reuse it must
    // reset this amount itself, or the old change stays.
    Currency vTroco; // change
};

struct TobsContCollectionItem {
    QString xCampo; // the xCampo attribute
    QString xTexto;
};
using TobsContCollection = TNFeColecao<TobsContCollectionItem>;

struct TobsFiscoCollectionItem {
    QString xCampo; // the xCampo attribute
    QString xTexto;
};
using TobsFiscoCollection = TNFeColecao<TobsFiscoCollectionItem>;

struct TprocRefCollectionItem {
    QString nProc;
    // Starts as iprocSEFAZ, a real origin, whereas tpAto starts as taNenhum; only the second shows
    // by itself that it was not set.
    TIndProc indProc{};
    TtpAto tpAto{};
};
using TprocRefCollection = TNFeColecao<TprocRefCollectionItem>;

struct TInfAdic {
    QString infAdFisco;
    QString infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
};

struct TExporta {
    QString UFEmbarq;   // layouts before 3.10
    QString xLocEmbarq; // layouts before 3.10
    QString UFSaidaPais;
    QString xLocExporta;
    QString xLocDespacho;
};

struct TCompra {
    QString xNEmp;
    QString xPed;
    QString xCont;
};

struct TForDiaCollectionItem {
    int dia = 0; // the dia attribute
    Currency qtde;
};
using TForDiaCollection = TNFeColecao<TForDiaCollectionItem>;

struct TDeducCollectionItem {
    QString xDed;
    Currency vDed;
};
using TDeducCollection = TNFeColecao<TDeducCollectionItem>;

struct Tcana {
    QString safra;
    QString ref;
    TForDiaCollection forDia;
    // The three quantity totals are double while the daily qtde is Currency, so adding up forDia
    // to fill or compare them needs a conversion.
    double qTotMes = 0;
    double qTotAnt = 0;
    double qTotGer = 0;
    TDeducCollection deduc;
    Currency vFor;
    Currency vTotDed;
    Currency vLiqFor;
};

struct TdefensivoCollectionItem {
    QString nReceituario;
    // Text, because a CPF may begin with zeros that a number would lose.
    QString CPFRespTec;
};
using TdefensivoCollection = TNFeColecao<TdefensivoCollectionItem>;

struct TguiaTransito {
    QString UFGuia;
    // tpgNenhum converts to an empty text and tpgGTA to "1", so here the enumerator's number and
    // the code agree from 1 on.
    TtpGuia tpGuia = TtpGuia::tpgNenhum;
    QString serieGuia;
    QString nGuia;
};

struct Tagropecuario {
    TdefensivoCollection defensivo;
    TguiaTransito guiaTransito;
};
