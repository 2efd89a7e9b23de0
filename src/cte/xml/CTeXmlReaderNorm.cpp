// Normal content of a CT-e and CT-e OS: cargo, carried and previous documents,
// insurance, the modals, billing, substitution, complement and voiding.
#include "cte/xml/CTeXmlReader.h"

#include "dfe/codes/ZAZOdAzududiza.h"

namespace cte {

namespace CTeLeitura {

namespace {

// The seal wrapper has a different name at each caller (lacUnidCarga, lacUnidTransp, lacRodo,
// lacre), so the name is passed in, while the number inside it is read from nLacre in every case.
// The list is emptied first, so no matching element leaves it empty rather than unchanged.
void LerLacres(const TZIDeXmlNode *pai, const char *nome, TLacreCollection &lista)
{
    lista.Clear();
    for (const TZIDeXmlNode *l : Todos(pai, nome))
        lista.New()->nLacre = Texto(l, "nLacre");
}

// Shared by two levels of the tree: `pai` is either a transport unit or the document itself, and
// the infUnidCarga elements directly under it go to the list given. Calling it for one level
// leaves the other level's list alone.
void LerUnidCarga(const TZIDeXmlNode *pai, TinfUnidCargaCollection &lista)
{
    lista.Clear();
    for (const TZIDeXmlNode *u : Todos(pai, "infUnidCarga")) {
        auto *item = lista.New();
        item->tpUnidCarga = Codigo(u, "tpUnidCarga", StrParaTpUnidCarga);
        item->idUnidCarga = Texto(u, "idUnidCarga");
        item->qtdRat = Decimal(u, "qtdRat");
        LerLacres(u, "lacUnidCarga", item->lacUnidCarga);
    }
}

// Fills two separate lists from one document. Cargo units inside an infUnidTransp go to that
// unit's own list, and those placed directly under the document go to `carga`. With one
// infUnidTransp holding two infUnidCarga, plus one infUnidCarga beside it, `transp` gets one item
// with two cargo units and `carga` gets one item.
void LerUnidades(const TZIDeXmlNode *doc, TinfUnidTranspCollection &transp, TinfUnidCargaCollection &carga)
{
    transp.Clear();
    for (const TZIDeXmlNode *u : Todos(doc, "infUnidTransp")) {
        auto *item = transp.New();
        item->tpUnidTransp = Codigo(u, "tpUnidTransp", StrParaTpUnidTransp);
        item->idUnidTransp = Texto(u, "idUnidTransp");
        item->qtdRat = Decimal(u, "qtdRat");
        LerLacres(u, "lacUnidTransp", item->lacUnidTransp);
        LerUnidCarga(u, item->infUnidCarga);
    }
    LerUnidCarga(doc, carga);
}

// Each kind of document goes to its own list, so order is kept within a kind, but the way
// different kinds were interleaved in the text is not recorded.
void LerInfDoc(const TZIDeXmlNode *no, TInfDoc &d)
{
    // An absent infDoc leaves all four lists as they were. One that is present but has no children
    // gets past this point and empties them all.
    if (!no)
        return;
    d.infNF.Clear();
    for (const TZIDeXmlNode *n : Todos(no, "infNF")) {
        auto *i = d.infNF.New();
        i->nRoma = Texto(n, "nRoma");
        i->nPed = Texto(n, "nPed");
        i->mod = Codigo(n, "mod", StrToModeloNF);
        i->serie = Texto(n, "serie");
        i->nDoc = Texto(n, "nDoc");
        i->dEmi = Data(n, "dEmi");
        i->vBC = Dinheiro(n, "vBC");
        i->vICMS = Dinheiro(n, "vICMS");
        i->vBCST = Dinheiro(n, "vBCST");
        i->vST = Dinheiro(n, "vST");
        i->vProd = Dinheiro(n, "vProd");
        i->vNF = Dinheiro(n, "vNF");
        i->nCFOP = Inteiro(n, "nCFOP");
        i->nPeso = Dinheiro(n, "nPeso");
        i->PIN = Texto(n, "PIN");
        i->dPrev = Data(n, "dPrev");
        // The units belong to this one infNF, so both lists are the new item's own. The same call
        // serves infNFe and infOutros, which carry the same unit structure.
        LerUnidades(n, i->infUnidTransp, i->infUnidCarga);
    }
    LerInfNFe(no, d.infNFe);
    d.infOutros.Clear();
    for (const TZIDeXmlNode *n : Todos(no, "infOutros")) {
        auto *i = d.infOutros.New();
        i->tpDoc = Codigo(n, "tpDoc", StrToTipoDocumento);
        i->descOutros = Texto(n, "descOutros");
        i->nDoc = Texto(n, "nDoc");
        i->dEmi = Data(n, "dEmi");
        i->vDocFisc = Dinheiro(n, "vDocFisc");
        i->dPrev = Data(n, "dPrev");
        LerUnidades(n, i->infUnidTransp, i->infUnidCarga);
    }
    d.infDCe.Clear();
    for (const TZIDeXmlNode *n : Todos(no, "infDCe"))
        d.infDCe.New()->chave = Texto(n, "chave");
}

// Three levels deep: issuer, then its idDocAnt groups, then the paper and electronic documents of
// each group. An issuer with two idDocAnt, the first holding two paper documents and the second
// one electronic key, gives one emiDocAnt with two items, of two idDocAntPap and one idDocAntEle.
void LerDocAnt(const TZIDeXmlNode *no, TDocAnt &d)
{
    if (!no)
        return;
    d.emiDocAnt.Clear();
    for (const TZIDeXmlNode *e : Todos(no, "emiDocAnt")) {
        auto *emi = d.emiDocAnt.New();
        emi->CNPJCPF = CNPJCPFExato(e);
        emi->IE = Texto(e, "IE");
        emi->UF = Texto(e, "UF");
        emi->xNome = Texto(e, "xNome");
        // The inner lists need no Clear because `emi` and `item` were just created by New(). The
        // outer Clear has already dropped whatever an earlier read left.
        for (const TZIDeXmlNode *id : Todos(e, "idDocAnt")) {
            auto *item = emi->idDocAnt.New();
            for (const TZIDeXmlNode *p : Todos(id, "idDocAntPap")) {
                auto *pap = item->idDocAntPap.New();
                pap->tpDoc = Codigo(p, "tpDoc", StrToTipoDocumentoAnterior);
                pap->serie = Texto(p, "serie");
                pap->subser = Texto(p, "subser");
                pap->nDoc = Texto(p, "nDoc");
                pap->dEmi = Data(p, "dEmi");
            }
            for (const TZIDeXmlNode *el : Todos(id, "idDocAntEle"))
                item->idDocAntEle.New()->chCTe = Texto(el, "chCTe");
        }
    }
}

// The groups veic, prop and infFretamento are tested one by one, so a missing one keeps what the
// target held while the leaves around it are overwritten. A reused target can therefore show an
// older vehicle beside a new TAF.
void LerRodoOS(const TZIDeXmlNode *no, TRodoOS &r)
{
    if (!no)
        return;
    r.TAF = Texto(no, "TAF");
    r.NroRegEstadual = Texto(no, "NroRegEstadual");
    if (const TZIDeXmlNode *v = No(no, "veic")) {
        r.veic.placa = Texto(v, "placa");
        r.veic.RENAVAM = Texto(v, "RENAVAM");
        r.veic.UF = Texto(v, "UF");
        if (const TZIDeXmlNode *p = No(v, "prop")) {
            TPropOS &prop = r.veic.prop;
            prop.CNPJCPF = CNPJCPFExato(p);
            prop.TAF = Texto(p, "TAF");
            prop.NroRegEstadual = Texto(p, "NroRegEstadual");
            prop.xNome = Texto(p, "xNome");
            prop.IE = Texto(p, "IE");
            prop.UF = Texto(p, "UF");
            prop.tpProp = Codigo(p, "tpProp", StrParaTpProp);
        }
    }
    // The charter data is a sibling of veic, not part of it, so it is read even when no vehicle is
    // given.
    if (const TZIDeXmlNode *f = No(no, "infFretamento")) {
        r.infFretamento.tpFretamento = Codigo(f, "tpFretamento", StrTotpFretamento);
        r.infFretamento.dhViagem = MomentoUTC(f, "dhViagem");
    }
}

void LerFerrov(const TZIDeXmlNode *no, TFerrov &f)
{
    if (!no)
        return;
    f.tpTraf = Codigo(no, "tpTraf", StrToTipoTrafego);
    f.fluxo = Texto(no, "fluxo");
    f.idTrem = Texto(no, "idTrem");
    f.vFrete = Dinheiro(no, "vFrete");
    const TZIDeXmlNode *t = No(no, "trafMut");
    // Everything below lives inside trafMut in the text. Without that group the method stops here,
    // and both f.trafMut and f.ferroEnv keep their values.
    if (!t)
        return;
    f.trafMut.respFat = Codigo(t, "respFat", StrToTrafegoMutuo);
    f.trafMut.ferrEmi = Codigo(t, "ferrEmi", StrToTrafegoMutuo);
    f.trafMut.vFrete = Dinheiro(t, "vFrete");
    f.trafMut.chCTeFerroOrigem = Texto(t, "chCTeFerroOrigem");
    // The railways involved are children of trafMut in the text but are stored directly on the
    // ferrov group, beside trafMut. Hence the elements are searched under `t` while the list
    // belongs to `f`.
    f.ferroEnv.Clear();
    for (const TZIDeXmlNode *e : Todos(t, "ferroEnv")) {
        auto *item = f.ferroEnv.New();
        item->CNPJ = Texto(e, "CNPJ");
        item->cInt = Texto(e, "cInt");
        item->IE = Texto(e, "IE");
        item->xNome = Texto(e, "xNome");
        // This picks the overload for TEnderFerro, which has just the street-to-state fields.
        // Without enderFerro the new item keeps its initial address.
        if (const TZIDeXmlNode *end = No(e, "enderFerro"))
            LerEnderecoBase(end, item->enderFerro);
    }
}

void LerDuto(const TZIDeXmlNode *no, TDuto &d)
{
    if (!no)
        return;
    // The tariff is requested with six decimals, unlike the money fields of the other modals,
    // which go through Dinheiro with its default precision.
    d.vTar = Decimal(no, "vTar", TV::tvDecimal6);
    d.dIni = Data(no, "dIni");
    d.dFim = Data(no, "dFim");
    d.classDuto = Codigo(no, "classDuto", StrToclassDuto);
    d.tpContratacao = Codigo(no, "tpContratacao", StrTotpContratacao);
    d.codPontoEntrada = Texto(no, "codPontoEntrada");
    d.codPontoSaida = Texto(no, "codPontoSaida");
    d.nContrato = Texto(no, "nContrato");
}

// The target is flatter than the text: policy and endorsement come from seg, insurer name and CNPJ
// from seg/infSeg, and all four land directly on `m`. If seg is there but infSeg is not, nApol and
// nAver are replaced while xSeg and CNPJ stay.
void LerMultimodal(const TZIDeXmlNode *no, TMultimodal &m)
{
    if (!no)
        return;
    m.COTM = Texto(no, "COTM");
    m.indNegociavel = Codigo(no, "indNegociavel", StrToindNegociavel);
    if (const TZIDeXmlNode *seg = No(no, "seg")) {
        m.nApol = Texto(seg, "nApol");
        m.nAver = Texto(seg, "nAver");
        if (const TZIDeXmlNode *inf = No(seg, "infSeg")) {
            m.xSeg = Texto(inf, "xSeg");
            m.CNPJ = Texto(inf, "CNPJ");
        }
    }
}

} // namespace

void LerInfCarga(const TZIDeXmlNode *no, TInfCarga &c)
{
    if (!no)
        return;
    // Comes before any assignment, so if this check raises, `c` still holds its previous values in
    // full.
    ExigirUnicos(no, {"vCarga", "proPred", "xOutCat", "vCargaAverb"});
    c.vCarga = Dinheiro(no, "vCarga");
    c.proPred = Texto(no, "proPred");
    c.xOutCat = Texto(no, "xOutCat");
    c.vCargaAverb = Dinheiro(no, "vCargaAverb");
    c.infQ.Clear();
    for (const TZIDeXmlNode *q : Todos(no, "infQ")) {
        auto *item = c.infQ.New();
        // A unit code outside 00..05 gives the table's first unit.
        bool ok = true;
        // The code goes through a number and back to text, which removes leading zeros: "01"
        // becomes 1 and is looked up as "1", so both spellings give the same unit. The
        // conversion's flag is not consulted.
        item->cUnid = StrToCUnidCTe(ok, QString::number(InteiroObrigatorio(q, "cUnid")));
        item->tpMed = Texto(q, "tpMed");
        item->qCarga = Dinheiro(q, "qCarga");
    }
}

// Has no guard for a missing parent, as the other group readers do: the list is emptied on every
// call. A caller that wants an absent group to keep its items must test for it beforehand, as
// LerInfDoc does.
void LerInfNFe(const TZIDeXmlNode *pai, TInfNFeCollection &lista)
{
    lista.Clear();
    for (const TZIDeXmlNode *n : Todos(pai, "infNFe")) {
        auto *i = lista.New();
        // The key of the NF-e carried, checked as every key read.
        ExigirUnicos(n, {"chave", "chNFe", "PIN", "dPrev"});
        // Two element names are accepted for the key. `chave` wins when it has content, and chNFe
        // is consulted when `chave` is absent or empty. Since the item was added before the
        // checks, a failure here leaves it in the list, incomplete.
        i->chave = Chave(n, "chave");
        if (i->chave.isEmpty())
            i->chave = Chave(n, "chNFe");
        i->PIN = Texto(n, "PIN");
        i->dPrev = Data(n, "dPrev");
        LerUnidades(n, i->infUnidTransp, i->infUnidCarga);
    }
}

// Covers the full layout of the road modal, including occ, valePed, veic, lacRodo and moto. Once
// rodo is present, all five lists are rebuilt, so those with no elements end up empty.
void LerRodo(const TZIDeXmlNode *no, TRodo &r)
{
    if (!no)
        return;
    r.RNTRC = Texto(no, "RNTRC");
    r.dPrev = Data(no, "dPrev");
    r.lota = Codigo(no, "lota", StrToLotacao);
    r.CIOT = Texto(no, "CIOT");
    r.occ.Clear();
    for (const TZIDeXmlNode *o : Todos(no, "occ")) {
        auto *i = r.occ.New();
        i->serie = Texto(o, "serie");
        i->nOcc = Inteiro(o, "nOcc");
        i->dEmi = Data(o, "dEmi");
        // An absent emiOcc leaves the new item's issuer at its initial values; nothing carries
        // over from the previous order in the loop.
        if (const TZIDeXmlNode *e = No(o, "emiOcc")) {
            i->emiOcc.CNPJ = Texto(e, "CNPJ");
            i->emiOcc.cInt = Texto(e, "cInt");
            i->emiOcc.IE = Texto(e, "IE");
            i->emiOcc.UF = Texto(e, "UF");
            i->emiOcc.fone = Texto(e, "fone");
        }
    }
    r.valePed.Clear();
    for (const TZIDeXmlNode *v : Todos(no, "valePed")) {
        auto *i = r.valePed.New();
        i->CNPJForn = Texto(v, "CNPJForn");
        i->nCompra = Texto(v, "nCompra");
        i->CNPJPg = Texto(v, "CNPJPg");
        i->vValePed = Dinheiro(v, "vValePed");
    }
    r.veic.Clear();
    for (const TZIDeXmlNode *v : Todos(no, "veic")) {
        auto *i = r.veic.New();
        i->cInt = Texto(v, "cInt"); // the internal code as written, leading zeros kept
        i->RENAVAM = Texto(v, "RENAVAM");
        i->placa = Texto(v, "placa");
        i->tara = Inteiro(v, "tara");
        i->capKG = Inteiro(v, "capKG");
        i->capM3 = Inteiro(v, "capM3");
        i->tpProp = Codigo(v, "tpProp", StrToTipoPropriedade);
        i->tpVeic = Codigo(v, "tpVeic", StrToTipoVeiculo);
        i->tpRod = Codigo(v, "tpRod", StrParaTpRod);
        i->tpCar = Codigo(v, "tpCar", StrParaTpCar);
        i->UF = Texto(v, "UF");
        // The owner is an optional group of the vehicle. Its tpProp uses a different code table
        // from the vehicle's own tpProp above, so the two conversions must not be swapped.
        if (const TZIDeXmlNode *p = No(v, "prop")) {
            i->prop.CNPJCPF = CNPJCPFExato(p);
            i->prop.RNTRC = Texto(p, "RNTRC");
            i->prop.xNome = Texto(p, "xNome");
            i->prop.IE = Texto(p, "IE");
            i->prop.UF = Texto(p, "UF");
            i->prop.tpProp = Codigo(p, "tpProp", StrParaTpProp);
        }
    }
    LerLacres(no, "lacRodo", r.lacRodo);
    r.moto.Clear();
    for (const TZIDeXmlNode *m : Todos(no, "moto")) {
        auto *i = r.moto.New();
        i->xNome = Texto(m, "xNome");
        i->CPF = Texto(m, "CPF");
    }
}

void LerAereo(const TZIDeXmlNode *no, TAereo &a)
{
    if (!no)
        return;
    a.nMinu = Inteiro(no, "nMinu");
    a.nOCA = Texto(no, "nOCA");
    a.dPrevAereo = Data(no, "dPrevAereo");
    a.xLAgEmi = Texto(no, "xLAgEmi");
    a.IdT = Texto(no, "IdT");
    // tarifa and natCarga are single groups that keep their old values when absent, whereas the
    // peri list further down is emptied whenever aereo is present.
    if (const TZIDeXmlNode *t = No(no, "tarifa")) {
        a.tarifa.CL = Texto(t, "CL");
        a.tarifa.cTar = Texto(t, "cTar");
        a.tarifa.vTar = Dinheiro(t, "vTar");
    }
    if (const TZIDeXmlNode *n = No(no, "natCarga")) {
        a.natCarga.xDime = Texto(n, "xDime");
        a.natCarga.cIMP = Texto(n, "cIMP");
        a.natCarga.cInfManu.Clear();
        // Matched by the name as written, prefix included, unlike the other lists here. The code
        // is the text of the element itself rather than of a child, which is why the conversion is
        // called directly instead of through Codigo.
        for (const TZIDeXmlNode *c : TodosExato(n, "cInfManu")) {
            bool ok = true;
            a.natCarga.cInfManu.New()->cInfManu = StrToInfManu(ok, Texto(c));
        }
    }
    a.peri.Clear();
    for (const TZIDeXmlNode *p : Todos(no, "peri")) {
        auto *i = a.peri.New();
        i->nONU = Texto(p, "nONU");
        i->qTotEmb = Texto(p, "qTotEmb");
        // Quantity and unit sit one level down in infTotAP but are stored on the peri item itself.
        if (const TZIDeXmlNode *t = No(p, "infTotAP")) {
            i->qTotProd = Texto(t, "qTotProd");
            i->uniAP = Codigo(t, "uniAP", StrToUniMed);
        }
    }
}

void LerAquav(const TZIDeXmlNode *no, TAquav &a)
{
    if (!no)
        return;
    a.vPrest = Dinheiro(no, "vPrest");
    a.vAFRMM = Dinheiro(no, "vAFRMM");
    a.nBooking = Texto(no, "nBooking");
    a.nCtrl = Texto(no, "nCtrl");
    a.xNavio = Texto(no, "xNavio");
    a.nViag = Texto(no, "nViag");
    a.direc = Codigo(no, "direc", StrToDirecao);
    a.prtEmb = Texto(no, "prtEmb");
    a.prtTrans = Texto(no, "prtTrans");
    a.prtDest = Texto(no, "prtDest");
    a.tpNav = Codigo(no, "tpNav", StrParaTpNav);
    a.irin = Texto(no, "irin");
    a.balsa.Clear();
    for (const TZIDeXmlNode *b : Todos(no, "balsa"))
        a.balsa.New()->xBalsa = Texto(b, "xBalsa");
    a.detCont.Clear();
    for (const TZIDeXmlNode *d : Todos(no, "detCont")) {
        auto *i = a.detCont.New();
        i->nCont = Texto(d, "nCont");
        LerLacres(d, "lacre", i->lacre);
        // These are the documents inside one container, each with its apportioned share in
        // unidRat. They have their own types and are read here rather than by LerInfDoc. The lists
        // belong to the container just created, so they are not cleared first.
        if (const TZIDeXmlNode *doc = No(d, "infDoc")) {
            for (const TZIDeXmlNode *n : Todos(doc, "infNF")) {
                auto *nf = i->infDoc.infNF.New();
                nf->serie = Texto(n, "serie");
                nf->nDoc = Texto(n, "nDoc");
                nf->unidRat = Decimal(n, "unidRat");
            }
            for (const TZIDeXmlNode *n : Todos(doc, "infNFe")) {
                auto *nfe = i->infDoc.infNFe.New();
                nfe->chave = Texto(n, "chave");
                nfe->unidRat = Decimal(n, "unidRat");
            }
        }
    }
}

void LerCobr(const TZIDeXmlNode *no, TCobr &c)
{
    if (!no)
        return;
    // The invoice is a single group and survives when fat is absent; the instalments below are
    // replaced as a whole even if no dup is found.
    if (const TZIDeXmlNode *f = No(no, "fat")) {
        c.fat.nFat = Texto(f, "nFat");
        c.fat.vOrig = Dinheiro(f, "vOrig");
        c.fat.vDesc = Dinheiro(f, "vDesc");
        c.fat.vLiq = Dinheiro(f, "vLiq");
    }
    c.dup.Clear();
    for (const TZIDeXmlNode *d : Todos(no, "dup")) {
        auto *i = c.dup.New();
        i->nDup = Texto(d, "nDup");
        i->dVenc = Data(d, "dVenc");
        i->vDup = Dinheiro(d, "vDup");
    }
}

void LerInfCteSub(const TZIDeXmlNode *no, TInfCteSub &s)
{
    if (!no)
        return;
    s.chCte = Texto(no, "chCte");
    s.refCteAnu = Texto(no, "refCteAnu");
    // The one leaf here that is not overwritten when absent or empty: it keeps the value already
    // in the target, so a missing indicator is not turned into the table's fallback answer.
    CodigoSeInformado(no, "indAlteraToma", StrParaIndicador, s.indAlteraToma);
    if (const TZIDeXmlNode *t = No(no, "tomaICMS")) {
        s.tomaICMS.refNFe = Texto(t, "refNFe");
        s.tomaICMS.refCte = Texto(t, "refCte");
        // The series, subseries and number are read as integers here, so a series written "001" is
        // kept as 1. The model stays text.
        if (const TZIDeXmlNode *r = No(t, "refNF")) {
            TRefNF &ref = s.tomaICMS.refNF;
            ref.CNPJCPF = CNPJCPFExato(r);
            ref.mod = Texto(r, "mod");
            ref.serie = Inteiro(r, "serie");
            ref.subserie = Inteiro(r, "subserie");
            ref.nro = Inteiro(r, "nro");
            ref.valor = Dinheiro(r, "valor");
            ref.dEmi = Data(r, "dEmi");
        }
    }
    if (const TZIDeXmlNode *t = No(no, "tomaNaoICMS"))
        s.tomaNaoICMS.refCteAnu = Texto(t, "refCteAnu");
}

// Hands each group to its own reader and reads the small ones in place. Absent groups are passed
// on as null and rejected by the callee's guard, which is how they keep their values without a
// test here.
void LerInfCTeNorm(const TZIDeXmlNode *no, TInfCTeNorm &n)
{
    if (!no)
        return;
    n.refCTeCanc = Texto(no, "refCTeCanc");
    if (const TZIDeXmlNode *s = No(no, "infServico")) {
        n.infServico.xDescServ = Texto(s, "xDescServ");
        // The service has a single quantity, so the first infQ is taken, while LerInfCarga
        // collects every infQ of the cargo into a list.
        if (const TZIDeXmlNode *q = No(s, "infQ"))
            n.infServico.qCarga = Dinheiro(q, "qCarga");
    }
    n.infDocRef.Clear();
    for (const TZIDeXmlNode *r : Todos(no, "infDocRef")) {
        auto *i = n.infDocRef.New();
        i->nDoc = Texto(r, "nDoc");
        i->serie = Texto(r, "serie");
        i->subserie = Texto(r, "subserie");
        i->dEmi = Data(r, "dEmi");
        i->vDoc = Dinheiro(r, "vDoc");
        i->chBPe = Texto(r, "chBPe");
    }
    LerInfCarga(No(no, "infCarga"), n.infCarga);
    LerInfDoc(No(no, "infDoc"), n.infDoc);
    LerDocAnt(No(no, "docAnt"), n.docAnt);
    // These are the seg elements directly under the normal content. The multimodal group has a seg
    // of its own, with a different shape, read by LerMultimodal.
    n.seg.Clear();
    for (const TZIDeXmlNode *s : Todos(no, "seg")) {
        auto *i = n.seg.New();
        i->respSeg = Codigo(s, "respSeg", StrToRspSeg);
        i->xSeg = Texto(s, "xSeg");
        i->nApol = Texto(s, "nApol");
        i->nAver = Texto(s, "nAver");
        i->vCarga = Dinheiro(s, "vCarga");
    }
    // No modal is selected by a code: each is looked up by name, and the ones not found are left
    // alone. A target that held road data and now reads an air document therefore has both n.rodo
    // and n.aereo filled.
    if (const TZIDeXmlNode *m = No(no, "infModal")) {
        LerRodo(No(m, "rodo"), n.rodo);
        LerRodoOS(No(m, "rodoOS"), n.rodoOS);
        LerAereo(No(m, "aereo"), n.aereo);
        LerAquav(No(m, "aquav"), n.aquav);
        LerFerrov(No(m, "ferrov"), n.ferrov);
        LerDuto(No(m, "duto"), n.duto);
        LerMultimodal(No(m, "multimodal"), n.multimodal);
    }
    n.veicNovos.Clear();
    for (const TZIDeXmlNode *v : Todos(no, "veicNovos")) {
        auto *i = n.veicNovos.New();
        i->chassi = Texto(v, "chassi");
        i->cCor = Texto(v, "cCor");
        i->xCor = Texto(v, "xCor");
        i->cMod = Texto(v, "cMod");
        i->vUnit = Dinheiro(v, "vUnit");
        i->vFrete = Dinheiro(v, "vFrete");
    }
    LerCobr(No(no, "cobr"), n.cobr);
    n.infGTVe.Clear();
    for (const TZIDeXmlNode *g : Todos(no, "infGTVe")) {
        auto *i = n.infGTVe.New();
        i->chCTe = Texto(g, "chCTe");
        // The components go into the new infGTVe item, so those of one GTV-e never mix with those
        // of the next.
        for (const TZIDeXmlNode *c : Todos(g, "Comp")) {
            auto *comp = i->Comp.New();
            comp->tpComp = Codigo(c, "tpComp", StrTotpComp);
            comp->vComp = Dinheiro(c, "vComp");
            comp->xComp = Texto(c, "xComp");
        }
    }
    LerInfCteSub(No(no, "infCteSub"), n.infCteSub);
    if (const TZIDeXmlNode *g = No(no, "infGlobalizado"))
        n.infGlobalizado.xObs = Texto(g, "xObs");
    if (const TZIDeXmlNode *s = No(no, "infServVinc")) {
        // Emptied inside the test, so without infServVinc the earlier multimodal keys stay, unlike
        // infGTVe and veicNovos, which are emptied whenever the normal content is present.
        n.infServVinc.infCTeMultimodal.Clear();
        for (const TZIDeXmlNode *m : Todos(s, "infCTeMultimodal"))
            n.infServVinc.infCTeMultimodal.New()->chCTeMultimodal = Texto(m, "chCTeMultimodal");
    }
}

// Takes the parent element because the complement may repeat. cte.infCte.versao must already be
// set, since it decides which of two targets is filled; the other is not touched.
void LerInfCteComp(const TZIDeXmlNode *infCte, TCTe &cte)
{
    const auto comps = Todos(infCte, "infCteComp");
    // The comparison is strict: 3.00 goes to the single infCteComp and 4.00 to the list. In the
    // list branch, no elements means an empty list.
    if (cte.infCte.versao > 3.0) {
        cte.infCteCompLista.Clear();
        for (const TZIDeXmlNode *c : comps)
            cte.infCteCompLista.New()->chCTe = Texto(c, "chCTe");
    } else if (!comps.empty()) {
        // Just the first element counts in these layouts. When there is none, the branch is
        // skipped and the earlier key stays.
        cte.infCteComp.chCTe = Texto(comps.front(), "chCTe");
    }
}

// With the group present, both fields are overwritten, so a missing dEmi becomes a null date
// instead of keeping the old one.
void LerInfCteAnu(const TZIDeXmlNode *no, TInfCteAnu &a)
{
    if (!no)
        return;
    a.chCte = Texto(no, "chCte");
    a.dEmi = Data(no, "dEmi");
}

} // namespace CTeLeitura

} // namespace cte
