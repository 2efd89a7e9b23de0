/*
 * Holds what one det element carries, from the product fields down to its taxes, with no logic
 * beyond one setter. Groups are members held by value, so each exists even when the note lacks it:
 * code that writes the note must judge presence from the contents, or from Count for a list.
 * Enumeration fields start at number 0, except indEscala, and for several of them that is a real
 * code rather than "absent". Lists can nest, as a declaration holds its additions and a product
 * its declarations.
 */
#pragma once

// The items of the NF-e model (det): the product group with its specific
// sub-groups (import, export, tracing, vehicle, medicine, weapon, fuel, NVE,
// presumed credits), the item's observations and its referenced document.

#include "dfe/messages/ZIDeEventoNFe.h"
#include "nfe/model/NFeClassesImposto.h"
#include "nfe/model/NFeColecao.h"
#include "nfe/model/NFeEnumeracoes.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

struct TAdiCollectionItem {
    int nAdicao = 0;
    int nSeqAdic = 0;
    QString cFabricante;
    Currency vDescDI;
    QString nDraw;
};
using TAdiCollection = TNFeColecao<TAdiCollectionItem>;

// Import declaration.
struct TDICollectionItem {
    QString nDI;
    QDateTime dDI;
    QString xLocDesemb;
    QString UFDesemb;
    QDateTime dDesemb;
    // Starts as vt1, which converts to "1", so the value alone does not show whether anyone set
    // it. The same holds for tpIntermedio.
    TTpViaTransp tpViaTransp{};
    Currency vAFRMM;
    TTpIntermedio tpIntermedio{};
    QString CNPJCPF;
    QString UFTerceiro;
    QString cExportador;
    TAdiCollection adi;
};
using TDICollection = TNFeColecao<TDICollectionItem>;

// nRE, chNFe and qExport form the exportInd sub-group.
struct TdetExportCollectionItem {
    QString nDraw;
    QString nRE;
    // An access key has 44 digits, more than any built-in integer holds, so it is kept as text.
    QString chNFe;
    Currency qExport;
};
using TdetExportCollection = TNFeColecao<TdetExportCollectionItem>;

// The batch number, quantity and dates also exist in TMedCollectionItem. The two lists are
// independent, so filling one leaves the other empty.
struct TRastroCollectionItem {
    QString nLote;
    Currency qLote;
    QDateTime dFab;
    QDateTime dVal;
    QString cAgreg;
};
using TRastroCollection = TNFeColecao<TRastroCollectionItem>;

// New vehicle; power, cylinders, weights and distance are texts.
struct TveicProd {
    TpcnTipoOperacao tpOp{};
    QString chassi;
    QString cCor;
    QString xCor;
    QString pot;
    QString cilin;
    QString pesoL;
    QString pesoB;
    QString nSerie;
    // As text the code keeps a leading zero, such as "02", which an int would drop.
    QString tpComb;
    QString nMotor;
    QString CMT;
    QString dist;
    int anoMod = 0;
    int anoFab = 0;
    QString tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    QString VIN;
    TpcnCondicaoVeiculo condVeic{};
    QString cMod;
    QString cCorDENATRAN;
    int lota = 0;
    int tpRest = 0;
};

struct TMedCollectionItem {
    QString cProdANVISA;
    QString xMotivoIsencao;
    QString nLote;
    Currency qLote;
    QDateTime dFab;
    QDateTime dVal;
    Currency vPMC;
};
using TMedCollection = TNFeColecao<TMedCollectionItem>;

struct TArmaCollectionItem {
    TpcnTipoArma tpArma{};
    QString nSerie;
    QString nCano;
    QString descr;
};
using TArmaCollection = TNFeColecao<TArmaCollectionItem>;

struct TCIDE {
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCIDE;
};

// Fuel ICMS of layouts before 4.00.
struct TICMSComb {
    Currency vBCICMS;
    Currency vICMS;
    Currency vBCICMSST;
    Currency vICMSST;
};

struct TICMSInter {
    Currency vBCICMSSTDest;
    Currency vICMSSTDest;
};

struct TICMSCons {
    Currency vBCICMSSTCons;
    Currency vICMSSTCons;
    QString UFCons;
};

// Pump register readings.
struct Tencerrante {
    int nBico = 0;
    int nBomba = 0;
    int nTanque = 0;
    Currency vEncIni;
    Currency vEncFin;
};

struct TorigCombCollectionItem {
    // Starts as iiNacional, which converts to "0", a real code. An imported origin must be set
    // explicitly.
    TindImport indImport{};
    int cUFOrig = 0;
    Currency pOrig;
};
using TorigCombCollection = TNFeColecao<TorigCombCollectionItem>;

struct TComb {
    int cProdANP = 0;
    Currency pMixGN;
    QString descANP;
    Currency pGLP;
    Currency pGNn;
    Currency pGNi;
    Currency vPart;
    QString CODIF;
    Currency qTemp;
    QString UFCons;
    TCIDE CIDE;
    TICMSComb ICMSComb;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
    Currency pBio;
    TorigCombCollection origComb;
};

struct TNVECollectionItem {
    QString NVE;
};
using TNVECollection = TNFeColecao<TNVECollectionItem>;

// One gCred group.
struct TCredPresumidoCollectionItem {
    QString cCredPresumido;
    double pCredPresumido = 0;
    double vCredPresumido = 0;
};
using TCredPresumidoCollection = TNFeColecao<TCredPresumidoCollectionItem>;

struct TProd {
    QString cProd;
    int nItem = 0; // 1-based; the nItem attribute of det, set by whoever appends the item
    QString cEAN;
    QString xProd;
    QString NCM;
    QString EXTIPI;
    QString CFOP;
    QString uCom;
    Currency qCom;
    // A unit value may need more than the four places of Currency. Rounded to 1.2346, a price of
    // 1.23456 would be off by 0.40 over 10000 units. vUnTrib is double for the same reason.
    double vUnCom = 0;
    Currency vProd;
    QString cEANTrib;
    QString uTrib;
    Currency qTrib;
    double vUnTrib = 0;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vOutro;
    // Starts as itSomaTotal, written as "1", so an item counts towards the note's total unless it
    // is set otherwise.
    TIndTot indTot{};
    TDICollection DI;
    QString xPed;
    QString nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    TveicProd veicProd;
    TMedCollection med;
    TArmaCollection arma;
    TComb comb;
    QString nRECOPI;
    QString nFCI;
    TNVECollection NVE;
    QString CEST;
    // Named explicitly because {} would give ieRelevante and the text "S"; ieNenhum converts to an
    // empty text.
    TpcnIndEscala indEscala = TpcnIndEscala::ieNenhum;
    QString CNPJFab;
    QString cBenef;
    QString cBarra;
    QString cBarraTrib;
    TCredPresumidoCollection gCred;
    // Starts as tieNenhum, an empty text. An explicit "no" is tieNao and gives "0", so the two
    // must not be swapped.
    TIndicadorEx indBemMovelUsado{};
    TTpCredPresIBSZFM tpCredPresIBSZFM{};

    // Stores the text unchanged ("5.102" stays "5.102").
    void SetCFOP(const QString &valor) { CFOP = valor; }
};

// An item carries one observation of each kind, directly as a member; the note-wide ones in
// TInfAdic are lists.
struct TobsItem {
    QString xCampo; // the xCampo attribute
    QString xTexto;
};

struct TDetCollectionItem {
    TProd prod;
    TImposto imposto;
    // This field and vIPIDevol lie flat in the item although they form one XML group, so code
    // handling one must handle the other.
    Currency pDevol; // impostoDevol
    Currency vIPIDevol; // impostoDevol
    QString infAdProd;
    TobsItem obsCont;
    TobsItem obsFisco;
    Currency vItem;
    TDFeReferenciado DFeReferenciado;
};
using TDetCollection = TNFeColecao<TDetCollectionItem>;
