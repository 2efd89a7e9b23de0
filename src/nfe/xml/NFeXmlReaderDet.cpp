// Items and product groups of the NF-e reader.
#include "nfe/xml/NFeXmlReader.h"

#include "dfe/xml/ZIDeLeituraXml.h"

using namespace LeituraXml;

// Turns one det element into one item of the note: LerDet appends an empty item to the model, then
// passes it to the product, tax and observation readers, which fill it in place. LerXml calls it
// once for each det, after infNFe.versao and ide are in the model; both are needed, since
// LerDetProd chooses fields by the version and LerDetImposto consults ide.tpNF. Optional groups
// arrive as null nodes, and their readers then return without touching the new item. Nested lists,
// such as import declarations and fuel origins, get one entry per repeated element.
void TNFeXmlReader::LerDet(const TZIDeXmlNode *no)
{
    // The reference points into the model's own list and is used only during this call, while no
    // other item is added.
    TDetCollectionItem &item = *m_nfe->det.New();
    // The position counts, not the nItem attribute.
    item.prod.nItem = m_nfe->det.Count();
    item.infAdProd = Texto(no, "infAdProd");
    LerDetProd(item, No(no, "prod"));
    LerDetImposto(item, No(no, "imposto"));
    // The two returned-tax fields sit at different depths: pDevol directly in impostoDevol,
    // vIPIDevol one level lower, inside IPI.
    if (const TZIDeXmlNode *devol = No(no, "impostoDevol")) {
        item.pDevol = Dinheiro(devol, "pDevol");
        if (const TZIDeXmlNode *ipi = No(devol, "IPI"))
            item.vIPIDevol = Dinheiro(ipi, "vIPIDevol");
    }
    LerDetObsItem(item, No(no, "obsItem"));
    item.vItem = Dinheiro(no, "vItem");
    // This nItem is taken from the element's content, unlike item.prod.nItem, which comes from the
    // position in the list.
    if (const TZIDeXmlNode *ref = No(no, "DFeReferenciado")) {
        item.DFeReferenciado.chaveAcesso = Texto(ref, "chaveAcesso");
        item.DFeReferenciado.nItem = Inteiro(ref, "nItem");
    }
}

// Fills item.prod from the prod element. Plain fields are assigned whether or not their tag
// exists, while nested groups are read only when present. gCred and NVE are appended to without
// being emptied first, which relies on LerDet passing a newly created item.
void TNFeXmlReader::LerDetProd(TDetCollectionItem &item, const TZIDeXmlNode *no)
{
    if (!no)
        return;
    TProd &p = item.prod;
    // LerXml stores the version before reading items. A 3.10 note gives false and skips the block
    // below, leaving those fields as the new item had them; 4.00 gives true.
    const bool v4 = Versao() >= 4;
    p.cProd = Texto(no, "cProd");
    p.cEAN = Texto(no, "cEAN");
    p.cBarra = Texto(no, "cBarra");
    p.xProd = Texto(no, "xProd");
    p.NCM = Texto(no, "NCM");
    p.CEST = Texto(no, "CEST");
    if (v4) {
        p.indEscala = Codigo(no, "indEscala", StrToIndEscala);
        p.CNPJFab = Texto(no, "CNPJFab");
        p.cBenef = Texto(no, "cBenef");
        for (const TZIDeXmlNode *g : Todos(no, "gCred")) {
            TCredPresumidoCollectionItem *c = p.gCred.New();
            c->cCredPresumido = Texto(No(g, "cCredPresumido"));
            // The percentage is read with four decimal places and the amount on the next line with
            // two.
            c->pCredPresumido = Decimal(No(g, "pCredPresumido"), TV::tvDecimal4);
            c->vCredPresumido = Decimal(No(g, "vCredPresumido"), TV::tvDecimal2);
        }
    }
    // Read for every layout, outside the version test. The conversion takes only the text, so it
    // is called directly instead of through Codigo.
    p.tpCredPresIBSZFM = StrToTpCredPresIBSZFM(Texto(no, "tpCredPresIBSZFM"));
    p.EXTIPI = Texto(no, "EXTIPI");
    p.SetCFOP(Texto(no, "CFOP"));
    p.uCom = Texto(no, "uCom");
    p.qCom = Dinheiro(no, "qCom");
    // Unit prices are read with ten decimal places, because a small error grows with the quantity.
    // At 0.1234567891 each, 1,000,000 units come to 123456.79; with the price cut to 0.1234 they
    // would come to 123400.00.
    p.vUnCom = Decimal(no, "vUnCom", TV::tvDecimal10);
    p.vProd = Dinheiro(no, "vProd");
    p.cEANTrib = Texto(no, "cEANTrib");
    p.cBarraTrib = Texto(no, "cBarraTrib");
    p.uTrib = Texto(no, "uTrib");
    p.qTrib = Dinheiro(no, "qTrib");
    p.vUnTrib = Decimal(no, "vUnTrib", TV::tvDecimal10);
    p.vFrete = Dinheiro(no, "vFrete");
    p.vSeg = Dinheiro(no, "vSeg");
    p.vDesc = Dinheiro(no, "vDesc");
    p.vOutro = Dinheiro(no, "vOutro");
    p.indTot = Codigo(no, "indTot", StrToIndTot);
    p.xPed = Texto(no, "xPed");
    // Kept as text, so an order line written as 000012 keeps its zeros.
    p.nItemPed = Texto(no, "nItemPed");
    p.nRECOPI = Texto(no, "nRECOPI");
    p.nFCI = Texto(no, "nFCI");
    p.indBemMovelUsado = Codigo(no, "indBemMovelUsado", StrParaIndicadorEx);
    for (const TZIDeXmlNode *nve : Todos(no, "NVE"))
        p.NVE.New()->NVE = Texto(nve);

    // Emptied first, so the list holds exactly the declarations of this prod element.
    p.DI.Clear();
    for (const TZIDeXmlNode *di : Todos(no, "DI"))
        LerDetProdDI(p, di);

    p.detExport.Clear();
    for (const TZIDeXmlNode *exp : Todos(no, "detExport")) {
        TdetExportCollectionItem *e = p.detExport.New();
        e->nDraw = Texto(exp, "nDraw");
        // exportInd is optional inside detExport: an entry may carry nDraw alone, and its other
        // three fields then stay as New left them.
        if (const TZIDeXmlNode *ind = No(exp, "exportInd")) {
            e->nRE = Texto(ind, "nRE");
            e->chNFe = Texto(ind, "chNFe");
            e->qExport = Dinheiro(ind, "qExport");
        }
    }

    p.rastro.Clear();
    for (const TZIDeXmlNode *r : Todos(no, "rastro")) {
        TRastroCollectionItem *i = p.rastro.New();
        i->nLote = Texto(r, "nLote");
        i->qLote = Dinheiro(r, "qLote");
        i->dFab = Data(r, "dFab");
        i->dVal = Data(r, "dVal");
        i->cAgreg = Texto(r, "cAgreg");
    }

    // The node is null for an item that is not a vehicle; the reader returns at once and
    // p.veicProd stays untouched.
    LerDetProdVeicProd(p, No(no, "veicProd"));

    // Lot number, quantity and dates are read here as well as from rastro above, with no version
    // test, so lots are kept whichever of the two groups carries them.
    p.med.Clear();
    for (const TZIDeXmlNode *m : Todos(no, "med")) {
        TMedCollectionItem *i = p.med.New();
        i->cProdANVISA = Texto(m, "cProdANVISA");
        i->xMotivoIsencao = Texto(m, "xMotivoIsencao");
        i->nLote = Texto(m, "nLote");
        i->qLote = Dinheiro(m, "qLote");
        i->dFab = Data(m, "dFab");
        i->dVal = Data(m, "dVal");
        i->vPMC = Dinheiro(m, "vPMC");
    }

    p.arma.Clear();
    for (const TZIDeXmlNode *a : Todos(no, "arma")) {
        TArmaCollectionItem *i = p.arma.New();
        i->tpArma = Codigo(a, "tpArma", StrToTipoArma);
        i->nSerie = Texto(a, "nSerie");
        i->nCano = Texto(a, "nCano");
        i->descr = Texto(a, "descr");
    }

    LerDetProdComb(p, No(no, "comb"));
}

// Appends one import declaration with its additions. It has no null check because its caller
// passes only DI elements that were found.
void TNFeXmlReader::LerDetProdDI(TProd &prod, const TZIDeXmlNode *no)
{
    TDICollectionItem *di = prod.DI.New();
    // Needed only as an argument of the two conversions below; its value is not consulted here.
    bool ok = true;
    di->nDI = Texto(no, "nDI");
    di->dDI = Data(no, "dDI");
    di->xLocDesemb = Texto(no, "xLocDesemb");
    di->UFDesemb = Texto(no, "UFDesemb");
    di->dDesemb = Data(no, "dDesemb");
    // The code goes through an integer and back to text, which drops leading zeros: 01 becomes 1
    // and then "1" before the conversion sees it. tpIntermedio is handled the same way.
    di->tpViaTransp = StrToTpViaTransp(ok, QString::number(Inteiro(no, "tpViaTransp")));
    di->vAFRMM = Dinheiro(no, "vAFRMM");
    di->tpIntermedio = StrToTpIntermedio(ok, QString::number(Inteiro(no, "tpIntermedio")));
    // Takes the whole DI element instead of a tag name, because the number may be under CNPJ or
    // CPF.
    di->CNPJCPF = CNPJCPF(no);
    di->UFTerceiro = Texto(no, "UFTerceiro");
    di->cExportador = Texto(no, "cExportador");
    di->adi.Clear();
    for (const TZIDeXmlNode *a : Todos(no, "adi")) {
        TAdiCollectionItem *i = di->adi.New();
        i->nAdicao = Inteiro(a, "nAdicao");
        i->nSeqAdic = Inteiro(a, "nSeqAdic");
        i->cFabricante = Texto(a, "cFabricante");
        i->vDescDI = Dinheiro(a, "vDescDI");
        i->nDraw = Texto(a, "nDraw");
    }
}

// Copies the vehicle group. Weights, power and displacement stay as text, exactly as written,
// while tpVeic, espVeic, lota and tpRest become integers and lose leading zeros: 06 is stored as
// 6.
void TNFeXmlReader::LerDetProdVeicProd(TProd &prod, const TZIDeXmlNode *no)
{
    if (!no)
        return;
    TveicProd &v = prod.veicProd;
    v.tpOp = Codigo(no, "tpOp", StrToTipoOperacao);
    v.chassi = Texto(no, "chassi");
    v.cCor = Texto(no, "cCor");
    v.xCor = Texto(no, "xCor");
    v.pot = Texto(no, "pot");
    v.cilin = Texto(no, "cilin");
    v.pesoL = Texto(no, "pesoL");
    v.pesoB = Texto(no, "pesoB");
    v.nSerie = Texto(no, "nSerie");
    v.tpComb = Texto(no, "tpComb");
    v.nMotor = Texto(no, "nMotor");
    v.CMT = Texto(no, "CMT");
    v.dist = Texto(no, "dist");
    v.anoMod = Inteiro(no, "anoMod");
    v.anoFab = Inteiro(no, "anoFab");
    v.tpPint = Texto(no, "tpPint");
    v.tpVeic = Inteiro(no, "tpVeic");
    v.espVeic = Inteiro(no, "espVeic");
    v.VIN = Texto(no, "VIN");
    v.condVeic = Codigo(no, "condVeic", StrToCondicaoVeiculo);
    v.cMod = Texto(no, "cMod");
    v.cCorDENATRAN = Texto(no, "cCorDENATRAN");
    v.lota = Inteiro(no, "lota");
    v.tpRest = Inteiro(no, "tpRest");
}

// Fills the fuel group. There is no version test, so fields of different layouts are read side by
// side.
void TNFeXmlReader::LerDetProdComb(TProd &prod, const TZIDeXmlNode *no)
{
    if (!no)
        return;
    TComb &c = prod.comb;
    // The ANP product code has nine digits, so even the largest, 999999999, fits a 32-bit int.
    c.cProdANP = Inteiro(no, "cProdANP");
    c.pMixGN = Dinheiro(no, "pMixGN");
    c.descANP = Texto(no, "descANP");
    c.pGLP = Dinheiro(no, "pGLP");
    c.pGNn = Dinheiro(no, "pGNn");
    c.pGNi = Dinheiro(no, "pGNi");
    c.vPart = Dinheiro(no, "vPart");
    c.CODIF = Texto(no, "CODIF");
    c.qTemp = Dinheiro(no, "qTemp");
    c.UFCons = Texto(no, "UFCons");
    // First source of this field: a UFcons tag directly under comb. If an ICMSCons group exists,
    // its own UFCons replaces the value further down, so this line must stay before that block.
    c.ICMSCons.UFCons = Texto(no, "UFcons");
    if (const TZIDeXmlNode *cide = No(no, "CIDE")) {
        c.CIDE.qBCProd = Dinheiro(cide, "qBCProd");
        c.CIDE.vAliqProd = Dinheiro(cide, "vAliqProd");
        c.CIDE.vCIDE = Dinheiro(cide, "vCIDE");
    }
    // vEncIni and vEncFin are pump meter readings, not money, though they share the reader used
    // for amounts.
    if (const TZIDeXmlNode *enc = No(no, "encerrante")) {
        c.encerrante.nBico = Inteiro(enc, "nBico");
        c.encerrante.nBomba = Inteiro(enc, "nBomba");
        c.encerrante.nTanque = Inteiro(enc, "nTanque");
        c.encerrante.vEncIni = Dinheiro(enc, "vEncIni");
        c.encerrante.vEncFin = Dinheiro(enc, "vEncFin");
    }
    c.pBio = Dinheiro(no, "pBio");
    // Appends without emptying the list, which is correct only because the item is new.
    for (const TZIDeXmlNode *o : Todos(no, "origComb")) {
        TorigCombCollectionItem *i = c.origComb.New();
        i->indImport = Codigo(o, "indImport", StrToIndImport);
        i->cUFOrig = Inteiro(o, "cUFOrig");
        i->pOrig = Dinheiro(o, "pOrig");
    }
    if (const TZIDeXmlNode *g = No(no, "ICMSComb")) {
        c.ICMSComb.vBCICMS = Dinheiro(g, "vBCICMS");
        c.ICMSComb.vICMS = Dinheiro(g, "vICMS");
        c.ICMSComb.vBCICMSST = Dinheiro(g, "vBCICMSST");
        c.ICMSComb.vICMSST = Dinheiro(g, "vICMSST");
    }
    if (const TZIDeXmlNode *g = No(no, "ICMSInter")) {
        c.ICMSInter.vBCICMSSTDest = Dinheiro(g, "vBCICMSSTDest");
        c.ICMSInter.vICMSSTDest = Dinheiro(g, "vICMSSTDest");
    }
    if (const TZIDeXmlNode *g = No(no, "ICMSCons")) {
        c.ICMSCons.vBCICMSSTCons = Dinheiro(g, "vBCICMSSTCons");
        c.ICMSCons.vICMSSTCons = Dinheiro(g, "vICMSSTCons");
        c.ICMSCons.UFCons = Texto(g, "UFCons");
    }
}

void TNFeXmlReader::LerDetObsItem(TDetCollectionItem &item, const TZIDeXmlNode *no)
{
    if (!no)
        return;
    // obsCont and obsFisco have the same shape, so one lambda reads both; a missing one leaves its
    // destination alone.
    auto ler = [](const TZIDeXmlNode *obs, TobsItem &destino) {
        if (!obs)
            return;
        // xCampo is an attribute and xTexto a child element. The result of Atributo is ignored, so
        // a missing name is not an error here, unlike Id and versao in LerXml.
        Atributo(obs, "xCampo", destino.xCampo);
        destino.xTexto = Texto(obs, "xTexto");
    };
    ler(No(no, "obsCont"), item.obsCont);
    ler(No(no, "obsFisco"), item.obsFisco);
}
