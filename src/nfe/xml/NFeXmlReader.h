#pragma once

// Reads the XML text of one NF-e or NFC-e into a TNFe: a bare signed document
// (root NFe) or a processed one with its protocol (root nfeProc, or procNFe).
// Every group of layout 4.00 is read, and the fields of layouts 2.00 and 3.10
// that the model keeps, chosen by the versao attribute of infNFe.
//
// LerXml raises on a missing target, an empty text, malformed XML, a document
// without infNFe or its Id/versao attributes, and on codes that a strict
// conversion refuses (ZAZOdAzududiza); what was read before stays in the model.
// It also refuses, before reading anything, a document whose elements are in a
// namespace other than the NF-e's (none at all is accepted) and a note of more
// than the layout's 990 items (counted in the text before it is parsed, so a flood
// of items never grows into a tree many times the document's size).
// It does not empty the target first: groups present in the XML overwrite what
// they read, absent groups are left alone. The reader does not own the TNFe.

#include "dfe/xml/ZIDeXmlReader.h"
#include "nfe/model/NFeClasses.h"

class TNFeXmlReader : public TZIDeXmlReader
{
public:
    explicit TNFeXmlReader(TNFe *nfe = nullptr) : m_nfe(nfe) {}

    bool LerXml() override;

    TNFe *NFe() const { return m_nfe; }
    void setNFe(TNFe *nfe) { m_nfe = nfe; }

private:
    double Versao() const { return m_nfe->infNFe.versao; }

    void LerProtNFe(const TZIDeXmlNode *no);

    // Identification and parties (NFeXmlReaderIde.cpp).
    void LerIde(const TZIDeXmlNode *no);
    void LerIdeNFref(const TZIDeXmlNode *no);
    void LerIdeGCompraGov(const TZIDeXmlNode *no);
    void LerEmit(const TZIDeXmlNode *no);
    void LerEndereco(const TZIDeXmlNode *no, TenderEmit &ender);
    void LerAvulsa(const TZIDeXmlNode *no);
    void LerDest(const TZIDeXmlNode *no);
    void LerLocal(const TZIDeXmlNode *no, TLocal &local);

    // Items and product groups (NFeXmlReaderDet.cpp).
    void LerDet(const TZIDeXmlNode *no);
    void LerDetProd(TDetCollectionItem &item, const TZIDeXmlNode *no);
    void LerDetProdDI(TProd &prod, const TZIDeXmlNode *no);
    void LerDetProdVeicProd(TProd &prod, const TZIDeXmlNode *no);
    void LerDetProdComb(TProd &prod, const TZIDeXmlNode *no);
    void LerDetObsItem(TDetCollectionItem &item, const TZIDeXmlNode *no);

    // Item taxes (NFeXmlReaderImposto.cpp).
    void LerDetImposto(TDetCollectionItem &item, const TZIDeXmlNode *no);
    void LerICMSGrupo(TICMS &icms, const TZIDeXmlNode *no);
    void LerIS(TgIS &is, const TZIDeXmlNode *no);
    void LerIBSCBS(TIBSCBS &ibscbs, const TZIDeXmlNode *no);

    // Totals, transport, payment and closing groups (NFeXmlReaderTotal.cpp).
    void LerTotal(const TZIDeXmlNode *no);
    void LerTransp(const TZIDeXmlNode *no);
    void LerCobrPag(const TZIDeXmlNode *infNFe);
    void LerInfIntermed(const TZIDeXmlNode *no);
    void LerInfAdic(const TZIDeXmlNode *no);
    void LerExporta(const TZIDeXmlNode *no);
    void LerCompra(const TZIDeXmlNode *no);
    void LerCana(const TZIDeXmlNode *no);
    void LerInfRespTec(const TZIDeXmlNode *no);
    void LerAgropecuario(const TZIDeXmlNode *no);
    void LerInfNFeSupl(const TZIDeXmlNode *no);

    TNFe *m_nfe;
};
