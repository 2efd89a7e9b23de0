/*
 * Holds a manifest as a tree of structs and lists under TMDFe, which the caller fills field by
 * field. Groups are held by value, so a type must be defined before the one that contains it, and
 * the order here runs from the leaves to the root. Several types serve more than one place, such
 * as the seals, the transport units and the payments, which the MDF-e events use too, so a change
 * to one of them reaches all its users. Counts, totals and keys are plain fields that nothing here
 * derives from the lists.
 */
#pragma once

// In-memory form of one MDF-e (electronic cargo manifest, model 58) of the national
// layouts 1.00 and 3.00.
//
// Plain data: every member is named after the XML element that carries it (a CNPJ
// or CPF field is CNPJCPF and holds the digits of either), every group is a member
// created and freed with its owner, every list owns its items (New, GetItem, Count,
// Clear). Money and quantities are Currency (4 places); coordinates are double. A
// null QDateTime means "not set". All four modal groups exist on every manifest;
// ide.modal says which one is written. Nothing is validated inside the model. A
// TMDFe and its groups are not copyable.

#include "dfe/ZIDeColecao.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "dfe/xml/ZIDeSignature.h"
#include "mdfe/model/ZIDeConversaoMDFe.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

namespace mdfe {

// ---------------------------------------------------------------- identification

struct TinfMDFe {
    // With the four-letter prefix the full text has 48 characters.
    QString Id;        // "MDFe" + the 44-digit access key
    double versao = 0; // 3.00 for this system
};

struct TinfMunCarregaCollectionItem {
    // The municipality code and its name are separate fields; setting one does not fill the other.
    int cMunCarrega = 0;
    QString xMunCarrega;
};
using TinfMunCarregaCollection = TZIDeColecao<TinfMunCarregaCollectionItem>;

struct TinfPercursoCollectionItem {
    QString UFPer;
};
using TinfPercursoCollection = TZIDeColecao<TinfPercursoCollectionItem>;

// Most of the access key's parts are here: cUF, mod, serie, nMDF, tpEmis, cMDF and cDV, with year
// and month from dhEmi. The issuer's number comes from Temit.
struct TIde {
    int cUF = 0;
    // The empty braces give the enum its zero value; without them it would be indeterminate. The
    // same holds for the other enum fields set this way.
    TZIDeTipoAmbiente tpAmb{};
    TTpEmitenteMDFe tpEmit{};
    TTransportadorMDFe tpTransp{};
    QString mod;
    int serie = 0;
    int nMDF = 0;
    // Kept as a number, so leading zeros are lost: the code 00001234 is held as 1234 and must be
    // padded to eight digits in the key. In the same way serie takes three digits there and nMDF
    // nine.
    int cMDF = 0;
    // The last of the key's 44 digits, computed from the other 43; changing one of the key's parts
    // makes it stale.
    int cDV = 0;
    TModalMDFe modal{};
    QDateTime dhEmi;
    TZIDeTipoEmissao tpEmis{};
    TZIDeProcessoEmissao procEmi{};
    QString verProc;
    QString UFIni;
    QString UFFim;
    TinfMunCarregaCollection infMunCarrega;
    TinfPercursoCollection infPercurso;
    QDateTime dhIniViagem;
    // Starts at an explicit no, so an untouched field reads as tiNao.
    TIndicador indCanalVerde = TIndicador::tiNao;
    TIndicador indCarregaPosterior = TIndicador::tiNao;
};

struct TenderEmit {
    QString xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    QString xMun;
    // Held as a number: 01234000 becomes 1234000, so text output has to pad to eight digits.
    int CEP = 0;
    QString UF, fone, email;
};

struct Temit {
    // Tax and state registrations are text, which keeps their leading zeros.
    QString CNPJCPF, IE, xNome, xFant;
    TenderEmit enderEmit;
};

// ---------------------------------------------------------------- documents carried

struct TlacresCollectionItem {
    // The same seal type is used at four levels: load unit, transport unit, road modal and the
    // manifest itself.
    QString nLacre;
};
using TlacresCollection = TZIDeColecao<TlacresCollectionItem>;

struct TinfUnidCargaCollectionItem {
    TUnidCarga tpUnidCarga{};
    QString idUnidCarga;
    TlacresCollection lacUnidCarga;
    // Apportioned quantity for this load unit; the transport unit has a field of the same name for
    // its own share, and neither is computed from the other.
    Currency qtdRat;
};
using TinfUnidCargaCollection = TZIDeColecao<TinfUnidCargaCollectionItem>;

// A transport unit with its own seals and the load units inside it. Despite the CTe in the name of
// its collection, the five kinds of carried document all use it.
struct TinfUnidTranspCollectionItem {
    TUnidTransp tpUnidTransp{};
    QString idUnidTransp;
    TlacresCollection lacUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
    Currency qtdRat;
};
using TinfUnidTranspCTeCollection = TZIDeColecao<TinfUnidTranspCollectionItem>;

// Dangerous goods, all as text, the quantities included, so no arithmetic can be done on them
// directly. Electronic documents have this list; infCT and infNF do not.
struct TPeriCollectionItem {
    QString nONU, xNomeAE, xClaRisco, grEmb, qTotProd, qVolTipo;
};
using TPeriCTeCollection = TZIDeColecao<TPeriCollectionItem>;

// There is no flag for presence, so only the quantities can tell a filled group from an untouched
// one.
struct TinfEntregaParcial {
    Currency qtdTotal;
    Currency qtdParcial;
};

struct TinfNFePrestParcialCollectionItem {
    QString chNFe;
};
using TinfNFePrestParcialCollection = TZIDeColecao<TinfNFePrestParcialCollectionItem>;

struct TinfCTeCollectionItem {
    QString chCTe, SegCodBarra, indReentrega;
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri;
    TinfEntregaParcial infEntregaParcial;
    // Starts at tieNenhum, where the plain indicators start at tiNao and so cannot tell an unset
    // field from a no.
    TIndicadorEx indPrestacaoParcial = TIndicadorEx::tieNenhum;
    TinfNFePrestParcialCollection infNFePrestParcial;
};
using TinfCTeCollection = TZIDeColecao<TinfCTeCollectionItem>;

// A paper document has no access key, so number, series, subseries and date identify it.
struct TinfCTCollectionItem {
    QString nCT;
    int serie = 0;
    int subser = 0;
    QDateTime dEmi;
    Currency vCarga;
    TinfUnidTranspCTeCollection infUnidTransp;
};
using TinfCTCollection = TZIDeColecao<TinfCTCollectionItem>;

struct TinfNFeCollectionItem {
    QString chNFe, SegCodBarra, indReentrega;
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri;
};
using TinfNFeCollection = TZIDeColecao<TinfNFeCollectionItem>;

// Paper invoice, identified by issuer, state, number and series in place of the 44-digit key of
// infNFe.
struct TinfNFCollectionItem {
    QString CNPJ, UF;
    int nNF = 0;
    int serie = 0;
    QDateTime dEmi;
    Currency vNF;
    int PIN = 0;
    TinfUnidTranspCTeCollection infUnidTransp;
};
using TinfNFCollection = TZIDeColecao<TinfNFCollectionItem>;

struct TinfMDFeTranspCollectionItem {
    QString chMDFe, indReentrega;
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri;
};
using TinfMDFeTranspCollection = TZIDeColecao<TinfMDFeTranspCollectionItem>;

// Groups the carried documents by the city where they are unloaded. The seal of a container, for
// instance, is reached by municipality, infCTe, infUnidTransp, infUnidCarga and then lacUnidCarga.
struct TinfMunDescargaCollectionItem {
    int cMunDescarga = 0;
    QString xMunDescarga;
    TinfCTeCollection infCTe;
    TinfCTCollection infCT;
    TinfNFeCollection infNFe;
    TinfNFCollection infNF;
    TinfMDFeTranspCollection infMDFeTransp;
};
using TinfMunDescargaCollection = TZIDeColecao<TinfMunDescargaCollectionItem>;

struct TinfDoc {
    TinfMunDescargaCollection infMunDescarga;
};

// ---------------------------------------------------------------- insurance, product, totals

struct TAverCollectionItem {
    QString nAver;
};
using TAverCollection = TZIDeColecao<TAverCollectionItem>;

struct TSegCollectionItem {
    TRspSegMDFe respSeg{};
    // Two different parties: CNPJCPF is the one responsible for the insurance, CNPJ the insurer
    // named in xSeg.
    QString CNPJCPF, xSeg, CNPJ, nApol;
    TAverCollection aver;
};
using TSegCollection = TZIDeColecao<TSegCollectionItem>;

// Has room for both ways to give a place, a postal code or a pair of coordinates; the struct does
// not force a choice. The loading and unloading places each have their own copy.
struct TinfLocal {
    int CEP = 0;
    double latitude = 0;
    double longitude = 0;
};

struct TprodPred {
    TCarga tpCarga{};
    QString xProd, cEAN, NCM;
    TinfLocal infLocalCarrega;
    TinfLocal infLocalDescarrega;
};

// These are set by the caller: adding an item to an infCTe list leaves qCTe as it was, so the
// totals must be updated whenever the documents change.
struct Ttot {
    int qCTe = 0;
    int qCT = 0;
    int qNFe = 0;
    int qNF = 0;
    int qMDFe = 0;
    Currency vCarga;
    // Unit in which qCarga is expressed; changing it does not convert the quantity.
    TUnidMed cUnid{};
    Currency qCarga;
};

struct TautXMLCollectionItem {
    QString CNPJCPF;
};
using TautXMLCollection = TZIDeColecao<TautXMLCollectionItem>;

struct TinfAdic {
    QString infAdFisco, infCpl;
};

// The software maker's data, filled by the caller and kept unchanged.
struct TinfRespTec {
    QString CNPJ, xContato, email, fone;
    int idCSRT = 0;
    QString hashCSRT;
};

// In the document this group stands beside infMDFe, not inside it, so the signature over infMDFe
// does not cover it.
struct TinfMDFeSupl {
    QString qrCodMDFe;
};

// ---------------------------------------------------------------- road

struct TinfCIOTCollectionItem {
    QString CIOT, CNPJCPF;
};
using TinfCIOTCollection = TZIDeColecao<TinfCIOTCollectionItem>;

struct TdispCollectionItem {
    QString CNPJForn;
    QString CNPJPg; // CNPJ or CPF of the payer: CNPJPg or CPFPg by its length
    QString nCompra;
    Currency vValePed;
    TtpValePed tpValePed{};
};
using TdispCollection = TZIDeColecao<TdispCollectionItem>;

struct TvalePed {
    TdispCollection disp;
    // One category for the whole vehicle combination, not one for each toll voucher in disp.
    TcategCombVeic categCombVeic{};
};

struct TinfContrato {
    QString NroContrato;
    Currency vContratoGlobal;
};

struct TinfContratanteCollectionItem {
    // The foreign identifier is the alternative to CNPJCPF for a party without a Brazilian tax
    // number.
    QString xNome, CNPJCPF, idEstrangeiro;
    TinfContrato infContrato;
};
using TinfContratanteCollection = TZIDeColecao<TinfContratanteCollectionItem>;

struct TCompCollectionItem {
    TComp tpComp{};
    Currency vComp;
    QString xComp;
};
using TCompCollection = TZIDeColecao<TCompCollectionItem>;

struct TInfPrazoCollectionItem {
    // A plain number here; the event writer pads it to three digits, so 1 becomes 001.
    int nParcela = 0;
    // Has a time part, which the event writer drops.
    QDateTime dVenc;
    Currency vParcela;
};
using TInfPrazoCollection = TZIDeColecao<TInfPrazoCollectionItem>;

// Alternatives, not a set: the event writer uses PIX if filled, then CNPJIPEF, and bank with
// agency otherwise.
struct TinfBanc {
    QString codBanco, codAgencia, CNPJIPEF, PIX;
};

// Used by the manifest in infANTT and by the payment events, so a new field concerns the writers
// and readers of both.
struct TinfPagCollectionItem {
    QString xNome, CNPJCPF, idEstrangeiro;
    TCompCollection Comp;
    Currency vContrato;
    TIndicador indAltoDesemp{};
    // Decides whether infPrazo counts: the events write and keep instalments only for ipPrazo.
    TIndPag indPag{};
    Currency vAdiant;
    TIndicador indAntecipaAdiant = TIndicador::tiNao;
    TInfPrazoCollection infPrazo;
    TtpAntecip tpAntecip{};
    TinfBanc infBanc;
};
using TinfPagCollection = TZIDeColecao<TinfPagCollectionItem>;

struct TinfANTT {
    QString RNTRC;
    TinfCIOTCollection infCIOT;
    TinfContratanteCollection infContratante;
    TvalePed valePed; // the full form (3.00)
    TinfPagCollection infPag;
};

// Owner of a vehicle, with one copy in the tractor and one in each trailer.
struct Tprop {
    QString CNPJCPF, RNTRC, xNome, IE, UF;
    TtpProp tpProp{};
};

struct TcondutorCollectionItem {
    QString xNome, CPF;
};
using TcondutorCollection = TZIDeColecao<TcondutorCollectionItem>;

struct TveicTracao {
    QString cInt, placa, RENAVAM;
    int tara = 0;
    int capKG = 0;
    int capM3 = 0;
    Tprop prop;
    TcondutorCollection condutor;
    TTipoRodado tpRod{};
    TTipoCarroceria tpCar{};
    QString UF;
};

// A trailer has no wheelset and no drivers.
struct TveicReboqueCollectionItem {
    QString cInt, placa, RENAVAM;
    int tara = 0;
    int capKG = 0;
    int capM3 = 0;
    Tprop prop;
    TTipoCarroceria tpCar{};
    QString UF;
};
using TveicReboqueCollection = TZIDeColecao<TveicReboqueCollectionItem>;

// Holds the fields of both layouts side by side. RNTRC and valePed also exist in infANTT, and
// filling one place does not fill the other, so the caller must use the place that belongs to the
// layout written.
struct Trodo {
    QString RNTRC; // layout 1.00, direct under rodo
    QString CIOT;  // layout 1.00, direct under rodo
    TinfANTT infANTT;
    TveicTracao veicTracao;
    TveicReboqueCollection veicReboque;
    TvalePed valePed; // the short form (1.00)
    QString codAgPorto;
    TlacresCollection lacRodo;
};

// ---------------------------------------------------------------- air, water, rail

struct Taereo {
    QString nac, matr, nVoo, cAerEmb, cAerDes;
    QDateTime dVoo;
};

struct TinfTermCarregCollectionItem {
    QString cTermCarreg, xTermCarreg;
};
using TinfTermCarregCollection = TZIDeColecao<TinfTermCarregCollectionItem>;

struct TinfTermDescarregCollectionItem {
    QString cTermDescarreg, xTermDescarreg;
};
using TinfTermDescarregCollection = TZIDeColecao<TinfTermDescarregCollectionItem>;

struct TinfEmbCombCollectionItem {
    QString cEmbComb, xBalsa;
};
using TinfEmbCombCollection = TZIDeColecao<TinfEmbCombCollectionItem>;

// An empty load unit has just an identifier and a type: no seals and no apportioned quantity,
// unlike TinfUnidCargaCollectionItem.
struct TinfUnidCargaVaziaCollectionItem {
    QString idUnidCargaVazia;
    TUnidCarga tpUnidCargaVazia{};
};
using TinfUnidCargaVaziaCollection = TZIDeColecao<TinfUnidCargaVaziaCollectionItem>;

struct TinfUnidTranspVaziaCollectionItem {
    QString idUnidTranspVazia;
    TUnidTransp tpUnidTranspVazia{};
};
using TinfUnidTranspVaziaCollection = TZIDeColecao<TinfUnidTranspVaziaCollectionItem>;

struct Taquav {
    // All text, the voyage number nViag included, so these values keep leading zeros and letters.
    QString CNPJAgeNav, irin, tpEmb, cEmbar, xEmbar, nViag, cPrtEmb, cPrtDest, prtTrans;
    TTipoNavegacao tpNav{};
    TinfTermCarregCollection infTermCarreg;
    TinfTermDescarregCollection infTermDescarreg;
    TinfEmbCombCollection infEmbComb;
    TinfUnidCargaVaziaCollection infUnidCargaVazia;
    TinfUnidTranspVaziaCollection infUnidTranspVazia;
    QString MMSI;
};

struct TvagCollectionItem {
    Currency pesoBC;
    Currency pesoR;
    QString tpVag, serie;
    int nVag = 0;
    // The wagon's position is stored, not taken from its place in the list, so reordering vag does
    // not renumber it.
    int nSeq = 0;
    Currency TU;
};
using TvagCollection = TZIDeColecao<TvagCollectionItem>;

// The train fields are written inside a "trem" element.
struct Tferrov {
    QString xPref;
    QDateTime dhTrem;
    QString xOri, xDest;
    // Independent of the vag list: adding a wagon does not raise this count.
    int qVag = 0;
    TvagCollection vag;
};

// ---------------------------------------------------------------- root

class TMDFe
{
public:
    // Sets up procMDFe only; the other members rely on their own initialisers. infMDFe.versao is
    // thus still 0 in a new manifest, although the protocol already has 3.00.
    TMDFe();
    // Declaring the copy as deleted also keeps the compiler from supplying a move, so a manifest
    // must be passed by reference or pointer and cannot be put into a container that relocates its
    // items.
    TMDFe(const TMDFe &) = delete;
    TMDFe &operator=(const TMDFe &) = delete;

    TinfMDFe infMDFe;
    TIde ide;
    Temit emit;
    Trodo rodo;
    Taereo aereo;
    Taquav aquav;
    Tferrov ferrov;
    TinfDoc infDoc;
    TSegCollection seg;
    Ttot tot;
    // Seals of the manifest as a whole; those of the road modal are in rodo.lacRodo.
    TlacresCollection lacres;
    TautXMLCollection autXML;
    TinfAdic infAdic;
    TinfRespTec infRespTec;
    TinfMDFeSupl infMDFeSupl;
    TprodPred prodPred;
    // Of the protocol the model uses tpAmb, verAplic, chDFe (read from chMDFe),
    // dhRecbto, nProt, digVal, cStat, xMotivo, cMsg and xMsg.
    TProcDFe procMDFe;
    TSignature signature;
};

} // namespace mdfe
