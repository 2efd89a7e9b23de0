// The modal groups of the reader: road (both layouts' elements, whichever are
// present), air, water and rail.
#include "mdfe/xml/MDFeXmlReader.h"

#include "dfe/codes/ZIDeConversao.h"

namespace mdfe {

namespace MDFeLeitura {

namespace {

// A null node leaves p untouched, so a tractor without a prop group keeps the owner it already
// held, while a trailer's v comes straight from New().
void LerProp(const TZIDeXmlNode *no, Tprop &p)
{
    if (!no)
        return;
    p.CNPJCPF = CNPJCPF(no);
    p.RNTRC = Texto(no, "RNTRC");
    p.xNome = Texto(no, "xNome");
    p.IE = Texto(no, "IE");
    p.UF = Texto(no, "UF");
    // The strict conversion comes last: a code outside the table raises after the texts above have
    // been replaced, so a failed read can leave p half updated.
    p.tpProp = CodigoEstrito(no, "tpProp", StrParaTpProp);
}

// What the tractor and a trailer share, from cInt to prop.
template <class Veiculo>
void LerVeiculo(const TZIDeXmlNode *no, Veiculo &v)
{
    v.cInt = Texto(no, "cInt");
    v.placa = Texto(no, "placa");
    v.RENAVAM = Texto(no, "RENAVAM");
    v.tara = Inteiro(no, "tara");
    v.capKG = Inteiro(no, "capKG");
    v.capM3 = Inteiro(no, "capM3");
    LerProp(No(no, "prop"), v.prop);
}

// LerRodo calls this twice on the same target, once for each element name. The null check is what
// lets the call for the missing name pass without wiping what the other one read.
void LerVeicTracao(const TZIDeXmlNode *no, TveicTracao &v)
{
    if (!no)
        return;
    LerVeiculo(no, v);
    // New() appends, so without this Clear a second read into the same manifest would list the
    // drivers twice.
    v.condutor.Clear();
    for (const TZIDeXmlNode *c : Todos(no, "condutor")) {
        auto *item = v.condutor.New();
        item->xNome = Texto(c, "xNome");
        item->CPF = Texto(c, "CPF");
    }
    v.tpRod = CodigoEstrito(no, "tpRod", StrParaTpRod);
    v.tpCar = CodigoEstrito(no, "tpCar", StrParaTpCar);
    v.UF = Texto(no, "UF");
}

// The toll vouchers; the full form (3.00) adds the value, its kind and the category.
void LerValePed(const TZIDeXmlNode *no, TvalePed &v, bool formaCompleta)
{
    // A missing group returns before disp.Clear(), so the vouchers already in v survive.
    if (!no)
        return;
    // formaCompleta is true for the valePed inside infANTT and false for the one directly under
    // the road group. The short form leaves categCombVeic as it was.
    if (formaCompleta)
        v.categCombVeic = CodigoEstrito(no, "categCombVeic", StrParaCategCombVeic);
    v.disp.Clear();
    for (const TZIDeXmlNode *d : Todos(no, "disp")) {
        auto *item = v.disp.New();
        item->CNPJForn = Texto(d, "CNPJForn");
        item->CNPJPg = Texto(d, "CNPJPg");
        item->nCompra = Texto(d, "nCompra");
        // In the short form the item keeps the value and kind that New() gave it, and CPFPg is not
        // looked at.
        if (!formaCompleta)
            continue;
        // The payer's two possible elements share one field. A disp with no CNPJPg but an 11-digit
        // CPFPg ends with those 11 digits in CNPJPg; when both have text, CNPJPg wins.
        if (item->CNPJPg.isEmpty())
            item->CNPJPg = Texto(d, "CPFPg");
        item->vValePed = Dinheiro(d, "vValePed");
        item->tpValePed = CodigoEstrito(d, "tpValePed", StrParaTpValePed);
    }
}

// Fills the road data nested under infANTT. Its lists are emptied only once the group is known to
// exist, and its valePed goes to a.valePed, separate from the r.valePed that LerRodo fills.
void LerInfANTT(const TZIDeXmlNode *no, TinfANTT &a)
{
    if (!no)
        return;
    a.RNTRC = Texto(no, "RNTRC");
    a.infCIOT.Clear();
    for (const TZIDeXmlNode *c : Todos(no, "infCIOT")) {
        auto *item = a.infCIOT.New();
        item->CIOT = Texto(c, "CIOT");
        item->CNPJCPF = CNPJCPF(c);
    }
    LerValePed(No(no, "valePed"), a.valePed, true);
    a.infContratante.Clear();
    for (const TZIDeXmlNode *c : Todos(no, "infContratante")) {
        auto *item = a.infContratante.New();
        item->xNome = Texto(c, "xNome");
        item->CNPJCPF = CNPJCPF(c);
        item->idEstrangeiro = Texto(c, "idEstrangeiro");
        // A contracting party without infContrato keeps the contract values of a newly made item,
        // since the list was emptied above.
        if (const TZIDeXmlNode *k = No(c, "infContrato")) {
            item->infContrato.NroContrato = Texto(k, "NroContrato");
            item->infContrato.vContratoGlobal = Dinheiro(k, "vContratoGlobal");
        }
    }
    a.infPag.Clear();
    for (const TZIDeXmlNode *p : Todos(no, "infPag"))
        LerInfPag(p, *a.infPag.New());
}

} // namespace

// The node must not be null. The caller supplies the target, which may be a fresh list item, as in
// LerInfANTT, or an existing payment: then Comp and infPrazo are replaced, not extended.
void LerInfPag(const TZIDeXmlNode *no, TinfPagCollectionItem &p)
{
    p.xNome = Texto(no, "xNome");
    p.CNPJCPF = CNPJCPF(no);
    p.idEstrangeiro = Texto(no, "idEstrangeiro");
    p.Comp.Clear();
    for (const TZIDeXmlNode *c : Todos(no, "Comp")) {
        auto *item = p.Comp.New();
        item->tpComp = CodigoEstrito(c, "tpComp", StrParaComp);
        item->vComp = Dinheiro(c, "vComp");
        item->xComp = Texto(c, "xComp");
    }
    p.vContrato = Dinheiro(no, "vContrato");
    p.indAltoDesemp = CodigoEstrito(no, "indAltoDesemp", StrParaIndAltoDesemp);
    p.indPag = CodigoEstrito(no, "indPag", StrParaIndPag);
    p.vAdiant = Dinheiro(no, "vAdiant");
    // An absent or empty element skips the strict conversion and leaves the indicator as it was,
    // unlike indAltoDesemp and indPag, which are converted in every case.
    if (!Texto(no, "indAntecipaAdiant").isEmpty())
        p.indAntecipaAdiant = CodigoEstrito(no, "indAntecipaAdiant", StrParaIndicador);
    // The instalments are read whatever indPag says.
    p.infPrazo.Clear();
    for (const TZIDeXmlNode *z : Todos(no, "infPrazo")) {
        auto *item = p.infPrazo.New();
        item->nParcela = Inteiro(z, "nParcela");
        item->dVenc = Data(z, "dVenc");
        item->vParcela = Dinheiro(z, "vParcela");
    }
    p.tpAntecip = CodigoEstrito(no, "tpAntecip", StrParaTpAntecip);
    // Without infBanc the bank fields are not cleared, which matters when p is reused rather than
    // new.
    if (const TZIDeXmlNode *b = No(no, "infBanc")) {
        p.infBanc.codBanco = Texto(b, "codBanco");
        p.infBanc.codAgencia = Texto(b, "codAgencia");
        p.infBanc.CNPJIPEF = Texto(b, "CNPJIPEF");
        p.infBanc.PIX = Texto(b, "PIX");
    }
}

// No version is passed in: the elements of both layouts are looked up one after the other, and
// helpers given a null node do nothing.
void LerRodo(const TZIDeXmlNode *no, Trodo &r)
{
    if (!no)
        return;
    r.RNTRC = Texto(no, "RNTRC");
    r.CIOT = Texto(no, "CIOT");
    LerInfANTT(No(no, "infANTT"), r.infANTT);
    // Both calls write r.veicTracao. With only veicTracao present the second call returns at once;
    // if both were present, veicPrincipal would replace the first one's fields and drivers.
    LerVeicTracao(No(no, "veicTracao"), r.veicTracao);
    // The name of the tractor in layout 1.00.
    LerVeicTracao(No(no, "veicPrincipal"), r.veicTracao);
    r.veicReboque.Clear();
    for (const TZIDeXmlNode *v : Todos(no, "veicReboque")) {
        auto *item = r.veicReboque.New();
        // A trailer shares only the common part with the tractor. It has no drivers and no tpRod,
        // so tpCar and UF are read here instead of through LerVeicTracao.
        LerVeiculo(v, *item);
        item->tpCar = CodigoEstrito(v, "tpCar", StrParaTpCar);
        item->UF = Texto(v, "UF");
    }
    r.codAgPorto = Texto(no, "codAgPorto");
    LerValePed(No(no, "valePed"), r.valePed, false);
    r.lacRodo.Clear();
    for (const TZIDeXmlNode *l : Todos(no, "lacRodo"))
        r.lacRodo.New()->nLacre = Texto(l, "nLacre");
}

void LerAereo(const TZIDeXmlNode *no, Taereo &a)
{
    if (!no)
        return;
    a.nac = Texto(no, "nac");
    a.matr = Texto(no, "matr");
    a.nVoo = Texto(no, "nVoo");
    a.cAerEmb = Texto(no, "cAerEmb");
    a.cAerDes = Texto(no, "cAerDes");
    a.dVoo = Data(no, "dVoo");
}

// Reads the water group. The four lists at the end are each emptied and refilled separately, so a
// list with no elements in the text ends up empty.
void LerAquav(const TZIDeXmlNode *no, Taquav &a)
{
    if (!no)
        return;
    a.CNPJAgeNav = Texto(no, "CNPJAgeNav");
    a.irin = Texto(no, "irin");
    // Kept as plain text, so an unknown vessel type passes through, while an unknown tpNav below
    // raises.
    a.tpEmb = Texto(no, "tpEmb");
    a.cEmbar = Texto(no, "cEmbar");
    a.xEmbar = Texto(no, "xEmbar");
    a.nViag = Texto(no, "nViag");
    a.cPrtEmb = Texto(no, "cPrtEmb");
    a.cPrtDest = Texto(no, "cPrtDest");
    a.prtTrans = Texto(no, "prtTrans");
    a.tpNav = CodigoEstrito(no, "tpNav", StrParaTpNav);
    a.MMSI = Texto(no, "MMSI");
    a.infTermCarreg.Clear();
    for (const TZIDeXmlNode *t : Todos(no, "infTermCarreg")) {
        auto *item = a.infTermCarreg.New();
        item->cTermCarreg = Texto(t, "cTermCarreg");
        item->xTermCarreg = Texto(t, "xTermCarreg");
    }
    a.infTermDescarreg.Clear();
    for (const TZIDeXmlNode *t : Todos(no, "infTermDescarreg")) {
        auto *item = a.infTermDescarreg.New();
        item->cTermDescarreg = Texto(t, "cTermDescarreg");
        item->xTermDescarreg = Texto(t, "xTermDescarreg");
    }
    a.infEmbComb.Clear();
    for (const TZIDeXmlNode *e : Todos(no, "infEmbComb")) {
        auto *item = a.infEmbComb.New();
        item->cEmbComb = Texto(e, "cEmbComb");
        item->xBalsa = Texto(e, "xBalsa");
    }
    a.infUnidCargaVazia.Clear();
    for (const TZIDeXmlNode *u : Todos(no, "infUnidCargaVazia")) {
        auto *item = a.infUnidCargaVazia.New();
        item->idUnidCargaVazia = Texto(u, "idUnidCargaVazia");
        // Cargo units and transport units have separate code tables; the list below uses
        // StrParaTpUnidTransp.
        item->tpUnidCargaVazia = CodigoEstrito(u, "tpUnidCargaVazia", StrParaTpUnidCarga);
    }
    a.infUnidTranspVazia.Clear();
    for (const TZIDeXmlNode *u : Todos(no, "infUnidTranspVazia")) {
        auto *item = a.infUnidTranspVazia.New();
        item->idUnidTranspVazia = Texto(u, "idUnidTranspVazia");
        item->tpUnidTranspVazia = CodigoEstrito(u, "tpUnidTranspVazia", StrParaTpUnidTransp);
    }
}

void LerFerrov(const TZIDeXmlNode *no, Tferrov &f, double versao)
{
    if (!no)
        return;
    if (const TZIDeXmlNode *t = No(no, "trem")) {
        f.xPref = Texto(t, "xPref");
        // A manifest with versao 3.00 goes through MomentoUTC and one with 1.00 through Momento.
        // Passing the wrong versao would read the same text by the other layout's rule.
        f.dhTrem = versao >= 3.0 ? MomentoUTC(t, "dhTrem") : Momento(t, "dhTrem");
        f.xOri = Texto(t, "xOri");
        f.xDest = Texto(t, "xDest");
        // The wagon count is taken from the text and not compared with the vag list: a qVag of 3
        // with two vag elements gives 3 and a list of two.
        f.qVag = Inteiro(t, "qVag");
    }
    // Emptied even when trem is absent, because the wagons are children of the rail group and not
    // of trem.
    f.vag.Clear();
    for (const TZIDeXmlNode *v : Todos(no, "vag")) {
        auto *item = f.vag.New();
        item->pesoBC = Dinheiro(v, "pesoBC");
        item->pesoR = Dinheiro(v, "pesoR");
        item->tpVag = Texto(v, "tpVag");
        item->serie = Texto(v, "serie");
        item->nVag = Inteiro(v, "nVag");
        item->nSeq = Inteiro(v, "nSeq");
        item->TU = Dinheiro(v, "TU");
    }
}

} // namespace MDFeLeitura

} // namespace mdfe
