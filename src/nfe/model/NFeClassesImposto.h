#pragma once

// The taxes of one NF-e item (det/imposto): ICMS in all its variants, IPI,
// import tax, PIS and COFINS with their substitution groups, ISSQN, the ICMS
// due to the destination state and the IS/IBS/CBS groups of the tax reform.
// Classic groups use Currency, every reform group double.

#include "nfe/model/NFeEnumeracoes.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

// Every ICMS variant in one class: CST (normal regime) or CSOSN (Simples
// Nacional) tells which XML group it is. cstPart10/cstPart90 describe the
// ICMSPart group, cstRep41/cstRep60 the ICMSST group.
struct TICMS {
    TOrigemMercadoria orig{};
    TCSTIcms CST{};
    TCSOSNIcms CSOSN{};
    TModBC modBC{};
    Currency pRedBC, vBC, pICMS, vICMS;
    TModBCST modBCST{};
    Currency pMVAST, pRedBCST, vBCST, pICMSST, vICMSST;
    QString UFST;
    Currency pBCOp, vBCSTRet, vICMSSTRet;
    TMotDesICMS motDesICMS{};
    Currency pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, vICMSDeson, vICMSOp, pDif, vICMSDif,
        vBCFCP, pFCP, vFCP, vBCFCPST, pFCPST, vFCPST, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, pST,
        pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet, vICMSSubstituto, vICMSSTDeson;
    TMotDesICMS motDesICMSST{};
    Currency vFCPDif, vFCPEfet, pFCPDif, adRemICMS, vICMSMono, adRemICMSReten, vICMSMonoReten,
        vICMSMonoDif, adRemICMSRet, vICMSMonoRet, qBCMono, qBCMonoReten, pRedAdRem;
    TmotRedAdRem motRedAdRem{};
    Currency vICMSMonoOp, qBCMonoRet;
    // tieNenhum: not informed.
    TIndicadorEx indDeduzDeson = TIndicadorEx::tieNenhum;
    QString cBenefRBC;
};

// Serves both IPITrib and IPINT.
struct TIPI {
    QString clEnq;
    QString CNPJProd;
    QString cSelo;
    int qSelo = 0;
    QString cEnq;
    TCSTIPI CST{};
    Currency vBC, qUnid, vUnid, pIPI, vIPI;
};

struct TII {
    Currency vBC, vDespAdu, vII, vIOF;
};

// Serves PISAliq, PISQtde, PISNT and PISOutr.
struct TPIS {
    TCSTPis CST{};
    Currency vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

struct TPISST {
    Currency vBC, pPIS, qBCProd, vAliqProd, vPIS;
    TIndSomaPISST indSomaPISST{};
};

// Serves COFINSAliq, COFINSQtde, COFINSNT and COFINSOutr.
struct TCOFINS {
    TCSTCofins CST{};
    Currency vBC, pCOFINS, vCOFINS, vAliqProd, qBCProd;
};

struct TCOFINSST {
    Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
    TIndSomaCOFINSST indSomaCOFINSST{};
};

struct TISSQN {
    Currency vBC;
    Currency vAliq;
    Currency vISSQN;
    int cMunFG = 0;
    QString cListServ;
    TSitTribISSQN cSitTrib{}; // layouts before 3.00
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    Currency vISSRet;
    TIndISS indISS{};
    QString cServico;
    int cMun = 0;
    int cPais = 0;
    QString nProcesso;
    TindIncentivo indIncentivo{};
};

struct TICMSUFDest {
    Currency vBCUFDest, vBCFCPUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart,
        vFCPUFDest, vICMSUFDest, vICMSUFRemet;
};

// Selective tax (XML group IS).
struct TgIS {
    QString CSTIS; // the code text itself
    QString cClassTribIS;
    double vBCIS = 0;
    double pIS = 0;
    double pISEspec = 0;
    QString uTrib;
    double qTrib = 0;
    double vIS = 0;
};

struct TgDif {
    double pDif = 0;
    double vDif = 0;
};

struct TgDevTrib {
    double vDevTrib = 0;
};

struct TgRed {
    double pRedAliq = 0;
    double pAliqEfet = 0;
};

struct TgIBSUF {
    double pIBSUF = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vIBSUF = 0;
};

struct TgIBSMun {
    double pIBSMun = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vIBSMun = 0;
};

struct TgCBS {
    double pCBS = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vCBS = 0;
};

struct TgTribRegular {
    TCSTIBSCBS CSTReg{};
    QString cClassTribReg;
    double pAliqEfetRegIBSUF = 0, vTribRegIBSUF = 0, pAliqEfetRegIBSMun = 0, vTribRegIBSMun = 0,
           pAliqEfetRegCBS = 0, vTribRegCBS = 0;
};

struct TgTribCompraGov {
    double pAliqIBSUF = 0, vTribIBSUF = 0, pAliqIBSMun = 0, vTribIBSMun = 0, pAliqCBS = 0, vTribCBS = 0;
};

struct TgIBSCBS {
    double vBC = 0;
    double vIBS = 0;
    TgIBSUF gIBSUF;
    TgIBSMun gIBSMun;
    TgCBS gCBS;
    TgTribRegular gTribRegular;
    TgTribCompraGov gTribCompraGov;
};

struct TgMonoPadrao {
    double qBCMono = 0, adRemIBS = 0, adRemCBS = 0, vIBSMono = 0, vCBSMono = 0;
};

struct TgMonoReten {
    double qBCMonoReten = 0, adRemIBSReten = 0, vIBSMonoReten = 0, adRemCBSReten = 0, vCBSMonoReten = 0;
};

struct TgMonoRet {
    double qBCMonoRet = 0, adRemIBSRet = 0, vIBSMonoRet = 0, adRemCBSRet = 0, vCBSMonoRet = 0;
};

struct TgMonoDif {
    double pDifIBS = 0, vIBSMonoDif = 0, pDifCBS = 0, vCBSMonoDif = 0;
};

struct TgIBSCBSMono {
    TgMonoPadrao gMonoPadrao;
    TgMonoReten gMonoReten;
    TgMonoRet gMonoRet;
    TgMonoDif gMonoDif;
    double vTotIBSMonoItem = 0;
    double vTotCBSMonoItem = 0;
};

struct TgTransfCred {
    double vCBS = 0;
    double vIBS = 0;
};

struct TgAjusteCompet {
    QDateTime competApur; // first day of the month of the assessment period
    double vCBS = 0;
    double vIBS = 0;
};

// Also the reversal total of IBSCBSTot.
struct TgEstornoCred {
    double vIBSEstCred = 0;
    double vCBSEstCred = 0;
};

struct TgIBSCBSCredPres {
    double pCredPres = 0;
    double vCredPres = 0;
    double vCredPresCondSus = 0;
};

struct TgCredPresOper {
    double vBCCredPres = 0;
    TcCredPres cCredPres{};
    TgIBSCBSCredPres gIBSCredPres;
    TgIBSCBSCredPres gCBSCredPres;
};

struct TCredPresIBSZFM {
    QDateTime competApur;
    TTpCredPresIBSZFM tpCredPresIBSZFM{};
    double vCredPresIBSZFM = 0;
};

// XML group IBSCBS.
struct TIBSCBS {
    TCSTIBSCBS CST{};
    QString cClassTrib;
    TIndicadorEx indDoacao{};
    TgIBSCBS gIBSCBS;
    TgIBSCBSMono gIBSCBSMono;
    TgTransfCred gTransfCred;
    TgAjusteCompet gAjusteCompet;
    TgEstornoCred gEstornoCred;
    TgCredPresOper gCredPresOper;
    TCredPresIBSZFM gCredPresIBSZFM;
};

struct TImposto {
    Currency vTotTrib; // approximate total of the item's taxes
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
    TgIS IS;
    TIBSCBS IBSCBS;
};
