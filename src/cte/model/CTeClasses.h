/*
 * Holds one transport document as nested plain structs, from TCTe at the root down to the items of
 * the innermost lists. Groups are held by value, so they exist even when the document lacks them;
 * a group's presence must be read from its selector (ide.mod, ide.tpCTe, ide.modal, GrupoICMS, the
 * two delivery selectors) or from its content, not from a null pointer. Whoever fills the tree
 * sets the selectors along with the data, because no setter links the two. Totals are plain fields
 * too: changing a part leaves the total as it was. Several group types appear at more than one
 * place in the tree, and each place is a separate object.
 */
#pragma once

// In-memory form of one transport document of the national CT-e layouts 2.00,
// 3.00 and 4.00: the CT-e (model 57), the CT-e OS (model 67), the GTV-e (model 64)
// and the simplified CT-e (model 57, tpCTe 5 or 6). One tree serves the four; a
// document leaves the groups of the others empty.
//
// Plain data: fields are named after the XML tag they carry (a CNPJ or CPF field
// is CNPJCPF), every group is a member created and freed with its owner, every
// list owns its items (New, GetItem, Count, Clear). Money and quantities of the
// classic groups are Currency (4 places); the reform groups and a few others are
// double. A null QDateTime means "not set"; a time-only field is a QTime.
// Nothing is validated inside the model. A TCTe and its groups are not copyable.

#include "cte/component/ProcCTe.h"
#include "cte/model/ZIDeConversaoCTe.h"
#include "dfe/ZIDeColecao.h"
#include "dfe/xml/ZIDeSignature.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>
#include <QTime>

namespace cte {

// Only another name for the shared container, not a type of its own: TCTeColecao<T> and
// TZIDeColecao<T> are interchangeable, and a change in the container's behaviour reaches the event
// lists as well.
template <typename T>
using TCTeColecao = TZIDeColecao<T>;

// ---------------------------------------------------------------- general groups

struct TInfCTe {
    QString Id;        // "CTe" + the 44-digit access key
    // Starts at 0, which matches no layout, so it has to be set before any choice by version.
    // Whole numbers are exact in a double, so comparing with 3 or 4 is reliable.
    double versao = 0; // 2, 3 or 4
};

// The phone is not part of this address: the parties that use it keep fone beside it. TEnderEmit
// differs here, carrying the phone inside.
struct TEndereco {
    QString xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    QString xMun;
    // As an int it loses leading zeros: the postal code 01001000 is held as 1001000. Text output
    // has to pad it back to eight digits, and 0 is the unset value.
    int CEP = 0;
    QString UF;
    int cPais = 0; // the writer puts 1058 when 0
    QString xPais;
};

// Address without country (issuer, GTV-e origin and destination).
struct TEnderEmit {
    QString xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    QString xMun;
    int CEP = 0;
    QString UF;
    QString fone;
};

// Carries only the role of the taker; the name, tax number and address are those of the party with
// that role, held in that party's own group. TToma4 carries its own data instead.
struct TToma03 {
    TpcteTomador toma{};
};

struct TToma4 {
    TpcteTomador toma{};
    QString CNPJCPF, IE, xNome, xFant, fone;
    TEndereco enderToma;
    QString email;
};

struct TinfPercursoCollectionItem {
    QString UFPer;
};
using TinfPercursoCollection = TCTeColecao<TinfPercursoCollectionItem>;

// With pRedutor starting at 0 and tpEnteGov at its zero value, a new group looks the same as one
// explicitly filled with those values.
struct TgCompraGovReduzido {
    TtpEnteGov tpEnteGov{};
    double pRedutor = 0;
};

// Identifies the document and holds the selectors for the rest of the tree. Enumerations set with
// {} start at the enumerator whose value is 0, which may be a real choice, so an unfilled field
// cannot be told from a filled one. Model 57 covers two kinds of document, so a test on mod needs
// tpCTe as well to recognise the simplified one.
struct TIde {
    int cUF = 0;
    // Part of the access key, held as a number: a code of 00001234 becomes 1234 and must be padded
    // again when the key is built or compared as text.
    int cCT = 0;
    int CFOP = 0;
    QString natOp;
    TpcteFormaPagamento forPag{};
    int mod = 0;
    int serie = 0;
    int nCT = 0;
    QDateTime dhEmi;
    TZIDeTipoImpressao tpImp{};
    TZIDeTipoEmissao tpEmis{};
    int cDV = 0;
    TZIDeTipoAmbiente tpAmb{};
    TpcteTipoCTe tpCTe{};
    TZIDeProcessoEmissao procEmi{};
    QString verProc;
    // Named outright instead of using {}, so a new document starts at "no" whatever the numeric
    // order of the enumerators.
    TIndicador indGlobalizado = TIndicador::tiNao;
    QString refCTE;
    int cMunEnv = 0;
    QString xMunEnv, UFEnv;
    TModal modal{};
    TpcteTipoServico tpServ{};
    int cMunIni = 0;
    QString xMunIni, UFIni;
    int cMunFim = 0;
    QString xMunFim, UFFim;
    TpcteRetira retira{};
    QString xDetRetira;
    TindIEDest indIEToma{};
    QDateTime dhSaidaOrig, dhChegadaDest;
    // toma03 and toma4 both exist, each with its own toma field, and no field in this group
    // records which one applies. Code that needs the taker has to decide from their content.
    TToma03 toma03;
    TToma4 toma4;
    TinfPercursoCollection infPercurso;
    QDateTime dhCont;
    QString xJust;
    TgCompraGovReduzido gCompraGov;
};

struct TPassCollectionItem {
    QString xPass;
};
using TPassCollection = TCTeColecao<TPassCollectionItem>;

struct TFluxo {
    QString xOrig;
    TPassCollection pass;
    QString xDest, xRota;
};

// tpPer repeats at this level what TEntrega.tipoDataEntrega selects outside. They are separate
// fields, so a change of date group must set both; the other date groups and the three time groups
// follow the same pattern.
struct TSemData {
    TpcteTipoDataPeriodo tpPer{};
};
struct TComData {
    TpcteTipoDataPeriodo tpPer{};
    QDateTime dProg;
};
struct TNoPeriodo {
    TpcteTipoDataPeriodo tpPer{};
    QDateTime dIni, dFim;
};
struct TSemHora {
    TpcteTipoHorarioIntervalo tpHor{};
};
struct TComHora {
    TpcteTipoHorarioIntervalo tpHor{};
    // A default QTime is null and differs from midnight: QTime(0, 0) is a valid time, so test with
    // isNull or isValid, not by comparing with 00:00.
    QTime hProg;
};
struct TNoInter {
    TpcteTipoHorarioIntervalo tpHor{};
    // A QTime has no day. A window from 22:00 to 02:00 therefore has hFim smaller than hIni, and
    // subtracting them gives a negative span.
    QTime hIni, hFim;
};

// Delivery: one date group and one time group, each chosen by its selector. A
// document has the group only when both selectors are set: a new one has none.
struct TEntrega {
    // Spelled out because {} would take the enumerator of value 0. Filling comData or noPeriodo
    // does not move this selector; it must be set as well, or the delivery group stays out of the
    // document.
    TpcteTipoDataPeriodo tipoDataEntrega = TpcteTipoDataPeriodo::tdNaoInformado;
    TpcteTipoHorarioIntervalo tipoHoraEntrega = TpcteTipoHorarioIntervalo::thNaoInformado;
    TSemData semData;
    TComData comData;
    TNoPeriodo noPeriodo;
    TSemHora semHora;
    TComHora comHora;
    TNoInter noInter;
};

struct TObsContCollectionItem {
    QString xCampo; // attribute
    QString xTexto;
};
using TObsContCollection = TCTeColecao<TObsContCollectionItem>;

struct TCompl {
    QString xCaracAd, xCaracSer, xEmi;
    TFluxo fluxo;
    TEntrega Entrega;
    QString origCalc, destCalc, xObs;
    // Same item type as ObsFisco but a separate list, so an observation added to one does not show
    // in the other.
    TObsContCollection ObsCont;
    TObsContCollection ObsFisco;
};

struct TEmit {
    QString CNPJCPF, IE, IEST, xNome, xFant;
    TEnderEmit enderEmit;
    TCRT CRT{};
};

// Pick-up and delivery places of layout 2.00 (kept, no operation fills them).
struct TLocColeta {
    QString CNPJCPF, xNome, xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    QString xMun, UF;
};
struct TLocEnt {
    QString CNPJCPF, xNome, xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    QString xMun, UF;
};

struct TRem {
    QString CNPJCPF, IE, xNome, xFant, fone;
    TEndereco enderReme;
    QString email;
    TLocColeta locColeta;
};
struct TExped {
    QString CNPJCPF, IE, xNome, fone;
    TEndereco enderExped;
    QString email;
};
struct TReceb {
    QString CNPJCPF, IE, xNome, fone;
    TEndereco enderReceb;
    QString email;
};
struct TDest {
    QString CNPJCPF, IE, xNome, fone, ISUF;
    TEndereco enderDest;
    QString email;
    TLocEnt locEnt;
};

// Taker of the CT-e OS and of the simplified CT-e.
struct TToma {
    QString CNPJCPF, IE, xNome, xFant, fone;
    TEndereco enderToma;
    QString email;
    TpcteTomador toma{};
    // Independent of ide.indIEToma, which has the same name and type. Setting one leaves the other
    // at its start value.
    TindIEDest indIEToma{};
};

struct TCompCollectionItem {
    QString xNome;
    Currency vComp;
};
using TCompCollection = TCTeColecao<TCompCollectionItem>;

// vTPrest is not derived from Comp. With components of 100.00 and 20.00, the total stays 0 until
// the filler stores it.
struct TVPrest {
    Currency vTPrest, vRec;
    TCompCollection Comp;
};

// Each ICMS group repeats the CST although TICMS already has a selector, because the code is part
// of the group's own content. Both need setting, and they can disagree.
struct TCST00 {
    TCSTIcms CST{};
    Currency vBC, pICMS, vICMS;
};
struct TCST20 {
    TCSTIcms CST{};
    Currency pRedBC, vBC, pICMS, vICMS;
    // A double among Currency fields, as in the other groups that have it. Convert and round
    // before adding it to Currency amounts or comparing it with them.
    double vICMSDeson = 0;
    QString cBenef;
};
struct TCST45 {
    TCSTIcms CST{};
    double vICMSDeson = 0;
    QString cBenef;
};
struct TCST60 {
    TCSTIcms CST{};
    Currency vBCSTRet, vICMSSTRet, pICMSSTRet, vCred;
    double vICMSDeson = 0;
    QString cBenef;
};
struct TCST90 {
    TCSTIcms CST{};
    Currency pRedBC, vBC, pICMS, vICMS, vCred;
    double vICMSDeson = 0;
    QString cBenef;
};
struct TICMSOutraUF {
    TCSTIcms CST{};
    Currency pRedBCOutraUF, vBCOutraUF, pICMSOutraUF, vICMSOutraUF;
    double vICMSDeson = 0;
    QString cBenef;
};
struct TICMSSN {
    TCSTIcms CST{};
    int indSN = 0;
};

// GrupoICMS says which group the document carries.
struct TICMS {
    // Starts at the zero enumerator. Filling ICMS20, for example, changes nothing here: without
    // setting this field too, the data sits in a group the document is not said to carry.
    TCSTIcms GrupoICMS{};
    TCST00 ICMS00;
    TCST20 ICMS20;
    TCST45 ICMS45;
    TCST60 ICMS60;
    TCST90 ICMS90;
    TICMSOutraUF ICMSOutraUF;
    TICMSSN ICMSSN;
};

struct TICMSUFFim {
    Currency vBCUFFim, pFCPUFFim, pICMSUFFim, pICMSInter, pICMSInterPart, vFCPUFFim, vICMSUFFim, vICMSUFIni;
};

struct TinfTribFed {
    Currency vPIS, vCOFINS, vIR, vINSS, vCSLL;
};

// ---- tax reform (rates 4 decimals, values 2; all double)
struct TgDif {
    // Binary doubles hold most decimal fractions only approximately: 0.1 + 0.2 does not equal 0.3.
    // Round to the stated places before comparing or summing these amounts.
    double pDif = 0, vDif = 0;
};
struct TgDevTrib {
    double vDevTrib = 0;
};
struct TgRed {
    double pRedAliq = 0, pAliqEfet = 0;
};
// The state, municipal and CBS groups have the same shape but stay separate types, because their
// rate and value fields carry different tag names. A structural change to one usually has to be
// repeated in the other two.
struct TgIBSUFValores {
    double pIBSUF = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vIBSUF = 0;
};
struct TgIBSMunValores {
    double pIBSMun = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vIBSMun = 0;
};
struct TgCBSValores {
    double pCBS = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vCBS = 0;
};
struct TgTribRegular {
    TCSTIBSCBS CSTReg{};
    QString cClassTribReg;
    double pAliqEfetRegIBSUF = 0, vTribRegIBSUF = 0, pAliqEfetRegIBSMun = 0, vTribRegIBSMun = 0, pAliqEfetRegCBS = 0,
           vTribRegCBS = 0;
};
struct TgTribCompraGov {
    double pAliqIBSUF = 0, vTribIBSUF = 0, pAliqIBSMun = 0, vTribIBSMun = 0, pAliqCBS = 0, vTribCBS = 0;
};
struct TgIBSCBS {
    // vIBS stands beside gIBSUF.vIBSUF and gIBSMun.vIBSMun as an independent field. Correcting
    // either part requires storing the new sum here.
    double vBC = 0, vIBS = 0;
    TgIBSUFValores gIBSUF;
    TgIBSMunValores gIBSMun;
    TgCBSValores gCBS;
    TgTribRegular gTribRegular;
    TgTribCompraGov gTribCompraGov;
};
struct TgEstornoCred {
    double vIBSEstCred = 0, vCBSEstCred = 0;
};
// Unlike TICMS, there is no separate group selector: whether gIBSCBS or gEstornoCred applies has
// to come from CST or from their values.
struct TIBSCBS {
    TCSTIBSCBS CST{};
    QString cClassTrib;
    TIndicadorEx indDoacao{};
    TgIBSCBS gIBSCBS;
    TgEstornoCred gEstornoCred;
};

struct TImp {
    TICMS ICMS;
    Currency vTotTrib;
    QString infAdFisco;
    TICMSUFFim ICMSUFFim;
    TinfTribFed infTribFed;
    TIBSCBS IBSCBS;
    double vTotDFe = 0;
};

struct TinfCTeSupl {
    QString qrCodCTe;
};

struct TautXMLCollectionItem {
    QString CNPJCPF;
};
using TautXMLCollection = TCTeColecao<TautXMLCollectionItem>;

struct TinfRespTec {
    QString CNPJ, xContato, email, fone;
    // Leading zeros are not kept: an identifier of 01 is held as 1, so its width has to be
    // restored on output.
    int idCSRT = 0;
    QString hashCSRT;
};

// ---------------------------------------------------------------- normal CT-e content

struct TInfQCollectionItem {
    TUnidMed cUnid{}; // written as its two-digit code
    QString tpMed;
    Currency qCarga; // 4 decimals
};
using TInfQCollection = TCTeColecao<TInfQCollectionItem>;

struct TInfCarga {
    Currency vCarga;
    QString proPred, xOutCat;
    TInfQCollection infQ;
    Currency vCargaAverb;
};

struct TLacreCollectionItem {
    QString nLacre;
};
using TLacreCollection = TCTeColecao<TLacreCollectionItem>;

// Used at two depths: inside a transport unit and directly under a fiscal document. Code that
// collects seals or prorated quantities has to visit both places.
struct TinfUnidCargaCollectionItem {
    TUnidCarga tpUnidCarga{};
    QString idUnidCarga;
    TLacreCollection lacUnidCarga;
    double qtdRat = 0;
};
using TinfUnidCargaCollection = TCTeColecao<TinfUnidCargaCollectionItem>;

// Traced from an invoice, a seal can be reached through infUnidTransp then lacUnidTransp, through
// infUnidTransp, infUnidCarga then lacUnidCarga, or through the invoice's own infUnidCarga.
struct TinfUnidTranspCollectionItem {
    TUnidTransp tpUnidTransp{};
    QString idUnidTransp;
    TLacreCollection lacUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
    double qtdRat = 0;
};
using TinfUnidTranspCollection = TCTeColecao<TinfUnidTranspCollectionItem>;

struct TInfNFCollectionItem {
    QString nRoma, nPed;
    TpcteModeloNF mod{};
    QString serie, nDoc;
    QDateTime dEmi;
    Currency vBC, vICMS, vBCST, vST, vProd, vNF;
    int nCFOP = 0;
    // Three decimals fit in Currency's four places without loss: 12.345 is held as 12.3450, so
    // output must limit the places itself.
    Currency nPeso; // 3 decimals
    QString PIN;
    QDateTime dPrev;
    TinfUnidTranspCollection infUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
};
using TInfNFCollection = TCTeColecao<TInfNFCollectionItem>;

struct TInfNFeCollectionItem {
    QString chave; // also chNFe of the simplified CT-e's det
    QString PIN;
    QDateTime dPrev;
    TinfUnidTranspCollection infUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
};
using TInfNFeCollection = TCTeColecao<TInfNFeCollectionItem>;

struct TInfOutrosCollectionItem {
    TpcteTipoDocumento tpDoc{};
    QString descOutros, nDoc;
    QDateTime dEmi;
    Currency vDocFisc;
    QDateTime dPrev;
    TinfUnidTranspCollection infUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
};
using TInfOutrosCollection = TCTeColecao<TInfOutrosCollectionItem>;

struct TInfDCeCollectionItem {
    QString chave;
};
using TInfDCeCollection = TCTeColecao<TInfDCeCollectionItem>;

// Four independent lists with no selector. The model accepts items in several at once, so counting
// the documents means adding the four counts.
struct TInfDoc {
    TInfNFCollection infNF;
    TInfNFeCollection infNFe;
    TInfOutrosCollection infOutros;
    TInfDCeCollection infDCe;
};

struct TIdDocAntPapCollectionItem {
    TpcteTipoDocumentoAnterior tpDoc{};
    QString serie, subser, nDoc;
    QDateTime dEmi;
};
using TIdDocAntPapCollection = TCTeColecao<TIdDocAntPapCollectionItem>;

struct TIdDocAntEleCollectionItem {
    QString chave; // layout 2.00
    // The key for the layouts after 2.00. Both fields remain in the item, so code that serves all
    // layouts must choose by version and not assume that chave is filled.
    QString chCTe;
};
using TIdDocAntEleCollection = TCTeColecao<TIdDocAntEleCollectionItem>;

struct TIdDocAntCollectionItem {
    TIdDocAntPapCollection idDocAntPap;
    TIdDocAntEleCollection idDocAntEle;
};
using TIdDocAntCollection = TCTeColecao<TIdDocAntCollectionItem>;

// Earlier documents are three lists deep: issuer, then idDocAnt, then either the paper or the
// electronic list. A document is added by creating an item at each level, and one issuer can own
// several idDocAnt groups.
struct TEmiDocAntCollectionItem {
    QString CNPJCPF, IE, UF, xNome;
    TIdDocAntCollection idDocAnt;
};
using TEmiDocAntCollection = TCTeColecao<TEmiDocAntCollectionItem>;

struct TDocAnt {
    TEmiDocAntCollection emiDocAnt;
};

struct TSegCollectionItem {
    TpcteRspSeg respSeg{};
    QString xSeg, nApol, nAver;
    Currency vCarga;
};
using TSegCollection = TCTeColecao<TSegCollectionItem>;

// ---- road
struct TEmiOCC {
    QString CNPJ, cInt, IE, UF, fone;
};
struct TOccCollectionItem {
    QString serie;
    int nOcc = 0;
    QDateTime dEmi;
    TEmiOCC emiOcc;
};
using TOccCollection = TCTeColecao<TOccCollectionItem>;

struct TValePedCollectionItem {
    QString CNPJForn, nCompra, CNPJPg;
    Currency vValePed;
};
using TValePedCollection = TCTeColecao<TValePedCollectionItem>;

struct TProp {
    QString CNPJCPF, RNTRC, xNome, IE, UF;
    TtpProp tpProp{};
};

struct TVeicCollectionItem {
    QString cInt, RENAVAM, placa;
    int tara = 0, capKG = 0, capM3 = 0;
    // Not the same as prop.tpProp: this is a TpcteTipoPropriedade and the owner's is a TtpProp.
    // The types differ, so their values must not be carried over by number.
    TpcteTipoPropriedade tpProp{};
    TpcteTipoVeiculo tpVeic{};
    TTipoRodado tpRod{};
    TTipoCarroceria tpCar{};
    QString UF;
    TProp prop;
};
using TVeicCollection = TCTeColecao<TVeicCollectionItem>;

struct TMotoCollectionItem {
    QString xNome, CPF;
};
using TMotoCollection = TCTeColecao<TMotoCollectionItem>;

struct TRodo {
    QString RNTRC;
    QDateTime dPrev;
    TpcteLotacao lota{};
    QString CIOT;
    TOccCollection occ;
    TValePedCollection valePed;
    TVeicCollection veic;
    TLacreCollection lacRodo;
    TMotoCollection moto;
};

// ---- road of the CT-e OS
struct TPropOS {
    QString CNPJCPF, TAF, NroRegEstadual, xNome, IE, UF;
    TtpProp tpProp{};
};
// The CT-e OS has a single vehicle held by value, where TRodo has a list. An absent vehicle shows
// as empty fields, not as a count of 0.
struct TVeicOS {
    QString placa, RENAVAM, UF;
    TPropOS prop;
};
struct TinfFretamento {
    TtpFretamento tpFretamento{};
    QDateTime dhViagem;
};
struct TRodoOS {
    QString NroRegEstadual, TAF;
    TVeicOS veic;
    TinfFretamento infFretamento;
};

// ---- air
struct TTarifa {
    QString CL, cTar;
    Currency vTar;
};
// Wraps a single enumeration so that it can be a list item. A newly created item already holds the
// zero enumerator, so set it at once.
struct TpInfManuCollectionItem {
    TpInfManu cInfManu{};
};
using TpInfManuCollection = TCTeColecao<TpInfManuCollectionItem>;

struct TNatCarga {
    QString xDime;
    TpInfManuCollection cInfManu;
    QString cIMP;
};

struct TPeriCollectionItem {
    // Quantities here are text, not numbers. They keep the form they were given, and arithmetic on
    // them needs a conversion that can fail.
    QString nONU, xNomeAE, xClaRisco, grEmb, qTotProd, qVolTipo, pontoFulgor, qTotEmb;
    TpUniMed uniAP{};
};
using TPeriCollection = TCTeColecao<TPeriCollectionItem>;

struct TAereo {
    int nMinu = 0;
    QString nOCA;
    QDateTime dPrevAereo;
    QString xLAgEmi, IdT;
    TTarifa tarifa;
    TNatCarga natCarga;
    TPeriCollection peri;
};

// ---- water
struct TBalsaCollectionItem {
    QString xBalsa;
};
using TBalsaCollection = TCTeColecao<TBalsaCollectionItem>;

struct TInfNFAquavCollectionItem {
    QString serie, nDoc;
    double unidRat = 0;
};
using TInfNFAquavCollection = TCTeColecao<TInfNFAquavCollectionItem>;

struct TInfNFeAquavCollectionItem {
    QString chave;
    double unidRat = 0;
};
using TInfNFeAquavCollection = TCTeColecao<TInfNFeAquavCollectionItem>;

struct TInfDocAquav {
    TInfNFAquavCollection infNF;
    TInfNFeAquavCollection infNFe;
};

// Each container owns its seals and its own documents, apart from the lists in infCTeNorm.infDoc.
// These items carry only a reference and a prorated share, not the full invoice data.
struct TdetContCollectionItem {
    QString nCont;
    TLacreCollection lacre;
    TInfDocAquav infDoc;
};
using TdetContCollection = TCTeColecao<TdetContCollectionItem>;

struct TAquav {
    Currency vPrest, vAFRMM;
    QString nBooking, nCtrl, xNavio;
    TBalsaCollection balsa;
    QString nViag;
    TpcteDirecao direc{};
    QString prtEmb, prtTrans, prtDest;
    TTipoNavegacao tpNav{};
    QString irin;
    TdetContCollection detCont;
};

// ---- rail
struct TTrafMut {
    TpcteTrafegoMutuo respFat{}, ferrEmi{};
    // Separate from TFerrov.vFrete, which has the same name one level up. Qualify the access,
    // because reading the wrong one still compiles.
    Currency vFrete;
    QString chCTeFerroOrigem;
};
struct TEnderFerro {
    QString xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    QString xMun;
    int CEP = 0;
    QString UF;
};
struct TFerroEnvCollectionItem {
    QString xNome, IE, CNPJ, cInt;
    TEnderFerro enderFerro;
};
using TFerroEnvCollection = TCTeColecao<TFerroEnvCollectionItem>;

// Wagons: the model has no item for them; the list is always empty.
class TDetVagCollection
{
public:
    // Being fixed at 0, this makes a usual loop from 0 to Count() - 1 run no pass and never reach
    // GetItem.
    int Count() const { return 0; }
    // Throws std::out_of_range for every index, 0 included, with the index in the message:
    // GetItem(0) ends in "(0)". It returns void because there is no item type, so its result
    // cannot be used in an expression.
    [[noreturn]] void GetItem(int indice) const
    {
        throw std::out_of_range(QStringLiteral("Índice da lista fora dos limites (%1)").arg(indice).toStdString());
    }
};

struct TFerrov {
    TpcteTipoTrafego tpTraf{};
    TTrafMut trafMut;
    QString fluxo, idTrem;
    Currency vFrete;
    TFerroEnvCollection ferroEnv;
    TDetVagCollection detVag;
};

// ---- pipeline
struct TDuto {
    double vTar = 0; // 6 decimals: kept whole, not in Currency's 4 places
    QDateTime dIni, dFim;
    TclassDuto classDuto{};
    TtpContratacao tpContratacao{};
    QString codPontoEntrada, codPontoSaida, nContrato;
};

// ---- multimodal
struct TMultimodal {
    QString COTM;
    TpcnindNegociavel indNegociavel{};
    QString xSeg, CNPJ, nApol, nAver;
};

struct TVeicNovosCollectionItem {
    QString chassi, cCor, xCor, cMod;
    Currency vUnit, vFrete;
};
using TVeicNovosCollection = TCTeColecao<TVeicNovosCollectionItem>;

struct TFat {
    QString nFat;
    Currency vOrig, vDesc, vLiq;
};
struct TDupCollectionItem {
    QString nDup;
    QDateTime dVenc;
    Currency vDup;
};
using TDupCollection = TCTeColecao<TDupCollectionItem>;

struct TCobr {
    TFat fat;
    TDupCollection dup;
};

struct TRefNF {
    // mod is text here but an int in TIde, so comparing them needs a conversion. The series below
    // are ints, so 001 and 1 are the same series.
    QString CNPJCPF, mod;
    int serie = 0, subserie = 0, nro = 0;
    Currency valor;
    QDateTime dEmi;
};
// Alternative references without a selector; only the filled members show which one was meant.
// Clear the previous one when switching to another.
struct TTomaICMS {
    QString refNFe;
    TRefNF refNF;
    QString refCte;
};
struct TTomaNaoICMS {
    QString refCteAnu;
};
struct TInfCteSub {
    // The spelling chCte differs from chCTe used elsewhere. Fields follow their XML tags and XML
    // names are case-sensitive, so do not unify the two forms. This refCteAnu is also distinct
    // from the one in tomaNaoICMS.
    QString chCte, refCteAnu;
    TTomaICMS tomaICMS;
    TTomaNaoICMS tomaNaoICMS;
    TIndicador indAlteraToma = TIndicador::tiNao;
};

struct TInfGlobalizado {
    QString xObs;
};

struct TInfCTeMultimodalCollectionItem {
    QString chCTeMultimodal;
};
using TInfCTeMultimodalCollection = TCTeColecao<TInfCTeMultimodalCollectionItem>;

struct TInfServVinc {
    TInfCTeMultimodalCollection infCTeMultimodal;
};

// ---- CT-e OS content
struct TInfServico {
    QString xDescServ;
    Currency qCarga; // 4 decimals, inside infQ
};

struct TinfDocRefCollectionItem {
    QString nDoc, serie, subserie;
    QDateTime dEmi;
    Currency vDoc;
    QString chBPe;
};
using TinfDocRefCollection = TCTeColecao<TinfDocRefCollectionItem>;

struct TinfGTVeCompCollectionItem {
    TtpComp tpComp{};
    Currency vComp;
    QString xComp;
};
using TinfGTVeCompCollection = TCTeColecao<TinfGTVeCompCollectionItem>;

struct TinfGTVeCollectionItem {
    QString chCTe;
    TinfGTVeCompCollection Comp;
};
using TinfGTVeCollection = TCTeColecao<TinfGTVeCollectionItem>;

// The modal members sit here directly; ide.modal says which one carries data.
struct TInfCTeNorm {
    TInfCarga infCarga;
    TInfDoc infDoc;
    TDocAnt docAnt;
    TSegCollection seg;
    TRodo rodo;
    // The road modal has two members, so ide.modal alone does not settle which to read: ide.mod 67
    // points to rodoOS, while the ordinary CT-e uses rodo.
    TRodoOS rodoOS;
    TAereo aereo;
    TAquav aquav;
    TFerrov ferrov;
    TDuto duto;
    TMultimodal multimodal;
    // Not the same list as aereo.peri, although the item type is shared. Dangerous goods stored in
    // one are not visible through the other.
    TPeriCollection peri;
    TVeicNovosCollection veicNovos;
    TCobr cobr;
    TInfCteSub infCteSub;
    TInfGlobalizado infGlobalizado;
    TInfServVinc infServVinc;
    TInfServico infServico;
    TinfDocRefCollection infDocRef;
    QString refCTeCanc;
    TinfGTVeCollection infGTVe;
};

struct TInfCteComp {
    QString chCTe;
};
struct TInfCteCompCollectionItem {
    QString chCTe;
};
using TInfCteCompCollection = TCTeColecao<TInfCteCompCollectionItem>;

struct TInfCteAnu {
    QString chCte;
    QDateTime dEmi;
};

// ---------------------------------------------------------------- GTV-e

struct TinfEspecieCollectionItem {
    TEspecie tpEspecie{};
    double vEspecie = 0;
    TtpNumerario tpNumerario{};
    QString xMoedaEstr;
};
using TinfEspecieCollection = TCTeColecao<TinfEspecieCollectionItem>;

struct TinfVeiculoCollectionItem {
    QString placa, UF, RNTRC;
};
using TinfVeiculoCollection = TCTeColecao<TinfVeiculoCollectionItem>;

struct TdetGTV {
    double qCarga = 0;
    TinfEspecieCollection infEspecie;
    TinfVeiculoCollection infVeiculo;
};

// ---------------------------------------------------------------- simplified CT-e

struct TinfNFeTranspParcialCollectionItem {
    QString chNFe;
};
using TinfNFeTranspParcialCollection = TCTeColecao<TinfNFeTranspParcialCollectionItem>;

// Follows a previous CT-e by key; infNFeTranspParcial lists the invoice keys when only part of
// that document's load is carried, with tpPrest telling the kind of service.
struct TinfDocAntCollectionItem {
    QString chCTe;
    TtpPrest tpPrest{};
    TinfNFeTranspParcialCollection infNFeTranspParcial;
};
using TinfDocAntCollection = TCTeColecao<TinfDocAntCollectionItem>;

// One item is a complete delivery with its own route, price, components and documents. It reuses
// TInfNFeCollection, where the key is in chave.
struct TdetCollectionItem {
    int cMunIni = 0;
    QString xMunIni;
    int cMunFim = 0;
    QString xMunFim;
    Currency vPrest, vRec;
    TCompCollection Comp;
    TInfNFeCollection infNFe;
    TinfDocAntCollection infDocAnt;
};
using TdetCollection = TCTeColecao<TdetCollectionItem>;

// Covers only three modals and is separate from the modal members of TInfCTeNorm. Filling
// infCTeNorm.rodo leaves infModal.rodo empty.
struct TinfModal {
    TRodo rodo;
    TAereo aereo;
    TAquav aquav;
};

// Not computed from det. Two items with vPrest of 100.00 and 50.00 need 150.00 stored in vTPrest
// by the filler, and again after an item changes.
struct Ttotal {
    Currency vTPrest, vTRec;
};

// ---------------------------------------------------------------- root

class TCTe
{
public:
    TCTe() = default;
    // Deleting the copy operations also suppresses the implicit moves. A TCTe must therefore be
    // passed by reference or pointer, and it cannot be an element of a container that copies or
    // moves its elements.
    TCTe(const TCTe &) = delete;
    TCTe &operator=(const TCTe &) = delete;

    TInfCTe infCte;
    TIde ide;
    TCompl compl;
    TEmit emit;
    TToma toma;
    TRem rem;
    TExped exped;
    TReceb receb;
    TDest dest;
    TVPrest vPrest;
    TImp imp;
    TInfCTeNorm infCTeNorm;
    // Holds one key, while the list below can hold several. Both exist for every layout, so choose
    // by infCte.versao; an item in the list does not fill this member.
    TInfCteComp infCteComp;               // layouts up to 3.00
    TInfCteCompCollection infCteCompLista; // layout 4.00
    TInfCteAnu infCteAnu;
    TautXMLCollection autXML;
    TinfRespTec infRespTec;
    TinfCTeSupl infCTeSupl;
    TEnderEmit origem;
    TEnderEmit destino;
    TdetGTV detGTV;
    TProcCTe procCTe;
    TSignature signature;
    // The root members infCarga, cobr and infCteSub have the same types as those inside infCTeNorm
    // but are different objects. The root ones go with the simplified CT-e's det and total, so
    // shared code should take the group by reference instead of assuming its place.
    TInfCarga infCarga;
    TdetCollection det;
    TinfModal infModal;
    TCobr cobr;
    TInfCteSub infCteSub;
    Ttotal total;
};

} // namespace cte
