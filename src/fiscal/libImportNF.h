#pragma once

#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class TConfig;
class TDataModulo;
class TNFe;

enum TTipoImporta { tiNenhum, tiEntrada, tiSaida, tiClonagem };

// The table of codes of the XML import: the NF-e model holds enumerations, the
// tables hold integers. Every field stores the number of the code the layout
// writes for it ("00" as 0, "40" as 40, "102" as 102, payment form "01" as 1);
// an absent code (the model's value without a code text) is stored as 0. Only
// two rules differ, and they are applied by the import, not here: a CSOSN, when
// the item has one, is stored in place of the CST, and a card brand is stored
// only for the card payment forms (-1 for every other form).
namespace CodigosImportacao {

struct Campo {
    QString xml;                                    // the field as the layout names it
    QList<int> ordinais;                            // every enumerator of the model's type
    std::function<QString(int ordinal)> textoCodigo; // the code text the layout writes
};

// Every coded field of the import, one row each.
const QList<Campo> &Tabela();
// The stored integer of `ordinal` in field `xml` (a name of the table).
int Codigo(const QString &xml, int ordinal);

} // namespace CodigosImportacao

// Turns one NF-e or NFC-e XML file into rows: a purchase entry (tiEntrada: the
// supplier, XML_ENTRADA and its XML_ENT_ITENS pre-linked to products), an own
// note issued elsewhere (tiSaida) or a new note cloned from the file
// (tiClonagem), both as NF rows with their child rows written by TFiscal.
//
// A file is imported in one transaction: the supplier or client, the header and
// every child row are kept together or not at all, so a failure leaves nothing
// of that file behind and the same file can be imported again. A supplier or
// client registered from a file gets no e-mail (a third party's record never
// takes the program's own address); the client of an own note keeps the XML's
// dest/email.
class TImportNF
{
public:
    // Uses the program's database object and settings unless others are given.
    explicit TImportNF(TDataModulo *dm = nullptr, TConfig *config = nullptr);

    void ImportarXML();

    // --- support operations ---
    // The internal code last linked to the issuer's product code, else to the
    // description (any issuer); empty when none. "IGNORADO" counts.
    QString BuscaCodigoInterno(const QString &cprodExt, const QString &cnpjEmit, const QString &xprod);
    bool ChaveCadastradaNF(const QString &chave);
    bool ChaveCadastradaXMLEntrada(const QString &chave);
    // Fills the empty CPROD_INT of the dataset's rows (ID, CPROD_EXT, XPROD,
    // CPROD_INT) in the table; the dataset itself is not changed.
    void VinculaItensAutomatico(TMemDataset &itens, const QString &cnpjEmit);
    void AtualizaCodigoInterno(int id, const QString &codigo);
    // Prints the stored XML of entry `id` as a DANFE.
    void ImprimirDANFEEntrada(int id);
    // The oldest date of an entry not yet booked into stock; 30/12/1899 when none.
    QDate DataPendenteMaisAntiga();

    // ===== published properties =====
    QString Arquivo;
    TTipoImporta TipoImportacao = tiNenhum;

    QString BAIRRO_DESTINATARIO, BAIRRO_EMISSOR;
    int CEP_DESTINATARIO = 0, CEP_EMISSOR = 0;
    QString CHAVE, CNPJ_DESTINATARIO, CNPJ_EMISSOR, CNPJ_INTERMED;
    int CODMUNIC_DESTINATARIO = 0, CODMUNIC_EMISSOR = 0;
    QString COMPLEMENTO_DESTINATARIO, COMPLEMENTO_EMISSOR;
    int CRT = 0, CSTAT = 0;
    QDateTime DATA_EMISSAO, DATA_SAI_ENT, HORA_EMISSAO, HORA_SAI_ENT;
    QString EMAIL_DESTINATARIO;
    int FINNFE = 0;
    QString FONE_DESTINATARIO, FONE_EMISSOR, IDCADINTTRAN;
    int IDDEST = 0, ID_DESTINATARIO = 0, ID_FORNECEDOR = 0, ID_NF = 0;
    QString IE_DESTINATARIO, IE_EMISSOR;
    int INDFINAL = 0, INDIEDEST = 0, INDINTERMED = 0, INDPRESS = 0;
    QString INFADFISCO, INFCPL, LOGRADOURO_DESTINATARIO, LOGRADOURO_EMISSOR;
    int Modelo = 0, MODFRETE = 0;
    QString MUNICIPIO_DESTINATARIO, MUNICIPIO_EMISSOR, NATOP, NNF, NPROT, NRO_DESTINATARIO, NRO_EMISSOR,
        RAZAO_DESTINATARIO, RAZAO_EMISSOR, SERIE;
    Currency TotalVBC, TotalVBC_ST, TotalVCOFINS, TotalVCOFINS_ST, TotalVICMS, TotalVICMS_ST, TotalVIPI, TotalVPIS,
        TotalVPIS_ST;
    int TPNF = 0;
    QString UF_DESTINATARIO, UF_EMISSOR;
    Currency VBC, VBC_ST, VCOFINS, VCOFINS_ST, VDESC, VFRETE, VICMS, VICMS_ST, VIPI, VNF, VOUTRO, VPIS, VPIS_ST,
        VPROD, VSEG, VST;
    QString XMOTIVO, XNEMP, XPED;

    // Referenced documents that have no stored form (refNF, refECF, refCTe),
    // named in the last import's warning.
    QStringList ReferenciasIgnoradas;
    // Whether the last ImportarXML stored the document (false when it was refused,
    // told already, or failed).
    bool Importado = false;

    // The working copies of one run (filled by ImportarXML before anything is written).
    struct Local {
        QString CNPJCPF, IE, xNome, xLgr, nro, xCpl, xBairro, xMun, UF, fone;
        int cMun = 0, CEP = 0;
    };
    struct Pagamento {
        int tPag = 0, tBand = -1;
        Currency vPag;
        QString cAut;
    };
    struct Reboque {
        QString UF, placa, RNTC;
    };
    struct Referencia {
        QString refNFe;
        bool produtor = false;
        int cUF = 0, serie = 0, nNF = 0;
        QString AAMM, CNPJCPF, IE;
        QString outro; // a reference with no stored form, as named in the warning
    };
    struct Volume {
        int qVol = 0;
        QString esp, marca, nVol;
        Currency pesoB, pesoL;
    };
    struct OrigemComb {
        int indImport = 0, cUFOrig = 0;
        Currency pOrig;
    };
    struct Item {
        int numero = 0;
        QString cProd, cEAN, cBarra, xProd, NCM, CEST, cBenef, CFOP, uCom, cEANTrib, cBarraTrib, uTrib, infAdProd;
        Currency qCom, vUnCom, qTrib, vFrete, vSeg, vDesc, vOutro;
        int indTot = 0;
        // ICMS
        int orig = 0, cst = 0, modBC = 0, modBCST = 0, motDesICMSST = 0, motDesICMS = 0;
        Currency vBC, pICMS, vICMS, pFCP, vFCP, vBCFCP, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST, vBCFCPST, pFCPST,
            vFCPST, vICMSSTDeson, pRedBC, vICMSDeson, vICMSOp, pDif, vICMSDif, pFCPDif, vFCPDif, vFCPEfet, vBCSTRet,
            pST, vICMSSubstituto, vICMSSTRet, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, vBCEfet, pRedBCEfet, pICMSEfet,
            vICMSEfet, qBCMonoRet, adRemICMSRet, vICMSMonoRet, pCredSN, vCredICMSSN;
        // IPI
        int ipiCST = 0;
        Currency ipiVBC, pIPI, vIPI;
        QString cEnq;
        // PIS and COFINS
        int pisCST = 0, indSomaPISST = 0, cofinsCST = 0, indSomaCOFINSST = 0;
        Currency pisVBC, pPIS, vPIS, pisQBCProd, pisVAliqProd, cofinsVBC, pCOFINS, vCOFINS, cofinsQBCProd,
            cofinsVAliqProd;
        // fuel
        int cProdANP = 0;
        QString descANP, CODIF, UFCons;
        Currency pGLP, pGNn, pGNi, vPart, qTemp, cideQBCProd, cideVAliqProd, vCIDE;
        QList<OrigemComb> origens;
        // interstate ICMS
        Currency vBCUFDest, pICMSInter, pICMSUFDest, vICMSUFDest, vBCFCPUFDest, pFCPUFDest, vFCPUFDest;
        // new vehicle
        int tpOp = 0, condVeic = 0, anoMod = 0, anoFab = 0, tpVeic = 0, espVeic = 0, lota = 0, tpRest = 0;
        QString chassi, cCor, xCor, cilin, nSerie, tpComb, nMotor, CMT, dist, tpPint, VIN, cMod, cCorDENATRAN, pot,
            pesoL, pesoB;
    };

private:
    TDataModulo &dm() const;
    TConfig &config() const;
    void leDocumento(const TNFe &nfe);
    void leItens(const TNFe &nfe);
    bool cnpjConfere(const QString &cnpj) const;
    void importaEntrada();
    void importaNF();
    int registraCliente(bool emissor);
    // True when another NF row holds this note's model, series and number.
    bool numeroOcupado();
    void insereCabecalhoNF(int numeroClone, int serieClone);
    void insereFilhosNF();
    void insereItemNF(const Item &item);

    TDataModulo *m_dm;
    TConfig *m_config;
    QByteArray m_xml;
    Local m_entrega, m_retirada;
    struct {
        QString CNPJCPF, IE, UF, xMun, xNome, xEnder, veicUF, placa, RNTC;
    } m_transp;
    QList<Pagamento> m_pagamentos;
    Currency m_vTroco;
    QList<Reboque> m_reboques;
    QList<Referencia> m_referencias;
    QList<Volume> m_volumes;
    QList<Item> m_itens;
};
