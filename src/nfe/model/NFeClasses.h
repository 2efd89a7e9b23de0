#pragma once

// In-memory form of one NF-e (model 55) or NFC-e (model 65) of the national
// layout 4.00, with the fields of layouts 2.00/3.10 the reader still accepts and
// the groups of the IBS/CBS tax reform.
//
// Plain data: every scalar field is named after the XML tag it carries (a CNPJ
// or CPF field is CNPJCPF), every group is a member created and freed with its
// owner, every list owns its items (New, GetItem, Count, Clear). Money,
// quantities and rates of the classic groups are Currency (4 places); the
// reform groups, unit values and a few others are double, as the layout's
// decimals demand. A null QDateTime means "not set". Nothing is validated or
// derived inside the model. A TNFe and its groups are not copyable.

#include "dfe/messages/ZIDeProcNFe.h"
#include "dfe/xml/ZIDeSignature.h"
#include "nfe/model/NFeClassesDet.h"
#include "nfe/model/NFeClassesTotal.h"
#include "nfe/model/NFeColecao.h"
#include "nfe/model/NFeEnumeracoes.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

// Attributes of the infNFe element.
struct TinfNFe {
    QString Id;       // "NFe" + the 44-digit access key
    double versao = 0; // layout version: 2, 3, 3.1, 4
};

struct TRefNF {
    int cUF = 0;
    QString AAMM;
    QString CNPJ;
    int mod = 0;
    int serie = 0;
    int nNF = 0;
};

struct TRefECF {
    TModeloECFRef mod{};
    QString nECF;
    QString nCOO;
};

struct TRefNFP {
    int cUF = 0;
    QString AAMM;
    QString CNPJCPF;
    QString IE;
    QString mod; // text here, an integer in TRefNF
    int serie = 0;
    int nNF = 0;
};

// One referenced document; exactly one alternative is meant to be filled.
struct TNFrefCollectionItem {
    QString refNFe;
    QString refNFeSig;
    QString refCTe;
    TRefNF refNF;
    TRefECF refECF;
    TRefNFP refNFP;
};
using TNFrefCollection = TNFeColecao<TNFrefCollectionItem>;

struct TgCompraGov {
    TtpEnteGov tpEnteGov{};
    double pRedutor = 0;
    TtpOperGov tpOperGov{};
};

struct TgPagAntecipadoCollectionItem {
    QString refNFe;
};
using TgPagAntecipadoCollection = TNFeColecao<TgPagAntecipadoCollectionItem>;

struct TIde {
    int cUF = 0;
    int cNF = 0; // -2: not informed (set by the reader)
    QString natOp;
    TpcnIndicadorPagamento indPag{}; // layouts before 4.00
    int mod = 0;
    int serie = 0;
    int nNF = 0;
    QDateTime dhEmi;
    QDateTime dhSaiEnt;
    QDateTime hSaiEnt; // layouts before 3.00
    TTipoNFe tpNF{};
    TIdDest idDest{};
    int cMunFG = 0;
    TNFrefCollection NFref;
    TZIDeTipoImpressao tpImp{};
    TZIDeTipoEmissao tpEmis{};
    int cDV = 0;
    TZIDeTipoAmbiente tpAmb{};
    TpcnFinalidadeNFe finNFe{};
    TIndFinal indFinal{};
    TIndPres indPres{};
    TindIntermed indIntermed{};
    TZIDeProcessoEmissao procEmi{};
    QString verProc;
    QDateTime dhCont;
    QString xJust;
    int cMunFGIBS = 0;
    TtpNFDebito tpNFDebito{};
    TtpNFCredito tpNFCredito{};
    TgCompraGov gCompraGov;
    TgPagAntecipadoCollection gPagAntecipado;
    QDateTime dPrevEntrega;
};

// Address of the issuer and of the recipient (TEnderDest has the same fields).
struct TenderEmit {
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 1058;
    QString xPais = QStringLiteral("BRASIL");
    QString fone;
};
using TEnderDest = TenderEmit;

struct TEmit {
    QString CNPJCPF;
    QString xNome;
    QString xFant;
    TenderEmit enderEmit;
    QString IE;
    QString IEST;
    QString IM;
    QString CNAE;
    TCRTNFe CRT = TCRTNFe::crtnRegimeNormal;
};

// Issuing tax office of a note issued by the tax authority.
struct TAvulsa {
    QString CNPJ;
    QString xOrgao;
    QString matr;
    QString xAgente;
    QString fone;
    QString UF;
    QString nDAR;
    QDateTime dEmi;
    Currency vDAR;
    QString repEmi;
    QDateTime dPag;
};

struct TDest {
    QString CNPJCPF;
    QString idEstrangeiro;
    QString xNome;
    TEnderDest enderDest;
    TindIEDest indIEDest{};
    QString IE;
    QString ISUF;
    QString IM;
    QString email;
};

// Pick-up (TRetirada) and delivery (TEntrega) place, address inline; no defaults.
struct TLocal {
    QString CNPJCPF;
    QString xNome;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 0;
    QString xPais;
    QString fone;
    QString email;
    QString IE;
};
using TRetirada = TLocal;
using TEntrega = TLocal;

struct TautXMLCollectionItem {
    QString CNPJCPF;
};
using TautXMLCollection = TNFeColecao<TautXMLCollectionItem>;

struct TinfIntermed {
    QString CNPJ;
    QString idCadIntTran;
};

struct TinfRespTec {
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    int idCSRT = 0;
    QString hashCSRT;
};

// NFC-e supplement.
struct TinfNFeSupl {
    QString qrCode;   // without CDATA markers
    QString urlChave;
};

// The authorisation protocol (nfeProc/protNFe) is the framework's TProcNFe.

class TNFe
{
public:
    TNFe() = default;
    TNFe(const TNFe &) = delete;
    TNFe &operator=(const TNFe &) = delete;

    TinfNFe infNFe;
    TIde ide;
    TEmit emit;
    TAvulsa avulsa;
    TDest dest;
    TRetirada retirada;
    TEntrega entrega;
    TDetCollection det;
    TTotal total;
    TTransp transp;
    TCobr cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic infAdic;
    TExporta exporta;
    TCompra compra;
    Tcana cana;
    TSignature Signature;
    TProcNFe protNFe;
    TautXMLCollection autXML;
    TinfNFeSupl infNFeSupl;
    TinfRespTec infRespTec;
    Tagropecuario agropecuario;
};
