// GTV-e and simplified CT-e groups, authorised parties, technical contact and the
// IBS/CBS tax groups (the whole IBS/CBS tree is looked up by its exact names).
#include "cte/xml/CTeXmlReader.h"

#include "dfe/codes/ZAZOdAzududiza.h"

namespace cte {

namespace CTeLeitura {

namespace {

// Finds a child by its exact name and converts its text in one step. Amounts rely on the default
// tvDecimal2, while each rate read through this helper passes tvDecimal4 explicitly; a new rate
// field has to do the same to be read as a four-decimal value.
double RealExato(const TZIDeXmlNode *pai, const char *nome, TV tipo = TV::tvDecimal2)
{
    return Decimal(NoExato(pai, nome), tipo);
}
QString TextoExato(const TZIDeXmlNode *pai, const char *nome) { return Texto(NoExato(pai, nome)); }

// Shared by the state, municipal and CBS groups, which carry the same three optional subgroups. A
// subgroup that is absent leaves its record as the caller passed it, so nothing is reset to zero
// here.
void LerSubgrupos(const TZIDeXmlNode *no, TgDif &dif, TgDevTrib &dev, TgRed &red)
{
    if (const TZIDeXmlNode *g = NoExato(no, "gDif")) {
        dif.pDif = RealExato(g, "pDif", TV::tvDecimal4);
        dif.vDif = RealExato(g, "vDif");
    }
    if (const TZIDeXmlNode *g = NoExato(no, "gDevTrib"))
        dev.vDevTrib = RealExato(g, "vDevTrib");
    if (const TZIDeXmlNode *g = NoExato(no, "gRed")) {
        red.pRedAliq = RealExato(g, "pRedAliq", TV::tvDecimal4);
        red.pAliqEfet = RealExato(g, "pAliqEfet", TV::tvDecimal4);
    }
}

// Rebuilds the list from scratch: without the Clear, reading a second document into the same model
// would append its deliveries to the earlier ones. With no det in the XML the list ends up empty.
void LerDet(const TZIDeXmlNode *infCte, TdetCollection &lista)
{
    lista.Clear();
    for (const TZIDeXmlNode *d : Todos(infCte, "det")) {
        auto *i = lista.New();
        i->cMunIni = Inteiro(d, "cMunIni");
        i->xMunIni = Texto(d, "xMunIni");
        i->cMunFim = Inteiro(d, "cMunFim");
        i->xMunFim = Texto(d, "xMunFim");
        i->vPrest = Dinheiro(d, "vPrest");
        i->vRec = Dinheiro(d, "vRec");
        // The det node is passed, not infCte, so that the components and invoices found belong to
        // this delivery alone.
        LerComp(d, i->Comp);
        LerInfNFe(d, i->infNFe);
        // Two levels of nesting: a det with two infDocAnt, the first holding three
        // infNFeTranspParcial, gives two entries, and the three invoice keys go under the first
        // one.
        for (const TZIDeXmlNode *a : Todos(d, "infDocAnt")) {
            auto *ant = i->infDocAnt.New();
            ant->chCTe = Texto(a, "chCTe");
            ant->tpPrest = Codigo(a, "tpPrest", StrTotpPrest);
            for (const TZIDeXmlNode *p : Todos(a, "infNFeTranspParcial"))
                ant->infNFeTranspParcial.New()->chNFe = Texto(p, "chNFe");
        }
    }
}

} // namespace

// Both addresses are read before the test for detGTV, so they are filled even when that group is
// missing. In that case the function returns before either Clear, and cte.detGTV keeps whatever it
// held.
void LerGTVe(const TZIDeXmlNode *infCte, TCTe &cte)
{
    LerEnderEmit(No(infCte, "origem"), cte.origem);
    LerEnderEmit(No(infCte, "destino"), cte.destino);
    const TZIDeXmlNode *det = No(infCte, "detGTV");
    if (!det)
        return;
    cte.detGTV.qCarga = Decimal(det, "qCarga", TV::tvDecimal4);
    cte.detGTV.infEspecie.Clear();
    for (const TZIDeXmlNode *e : Todos(det, "infEspecie")) {
        auto *i = cte.detGTV.infEspecie.New();
        i->tpEspecie = Codigo(e, "tpEspecie", StrToEspecie);
        i->vEspecie = Decimal(e, "vEspecie");
        i->tpNumerario = Codigo(e, "tpNumerario", StrTotpNumerario);
        i->xMoedaEstr = Texto(e, "xMoedaEstr");
    }
    cte.detGTV.infVeiculo.Clear();
    for (const TZIDeXmlNode *v : Todos(det, "infVeiculo")) {
        auto *i = cte.detGTV.infVeiculo.New();
        i->placa = Texto(v, "placa");
        i->UF = Texto(v, "UF");
        i->RNTRC = Texto(v, "RNTRC");
    }
}

// Mostly hands each group to its own reader. The result of No is passed on untested, so those
// readers have to cope with an absent group themselves; only infModal and total are tested here,
// because this function looks inside them.
void LerSimplificado(const TZIDeXmlNode *infCte, TCTe &cte)
{
    LerInfCarga(No(infCte, "infCarga"), cte.infCarga);
    LerDet(infCte, cte.det);
    if (const TZIDeXmlNode *m = No(infCte, "infModal")) {
        LerRodo(No(m, "rodo"), cte.infModal.rodo);
        LerAereo(No(m, "aereo"), cte.infModal.aereo);
        LerAquav(No(m, "aquav"), cte.infModal.aquav);
    }
    LerCobr(No(infCte, "cobr"), cte.cobr);
    LerInfCteSub(No(infCte, "infCteSub"), cte.infCteSub);
    LerImp(No(infCte, "imp"), cte.imp);
    // Without a total group both sums keep their previous values; they are not worked out from the
    // deliveries read above.
    if (const TZIDeXmlNode *t = No(infCte, "total")) {
        cte.total.vTPrest = Dinheiro(t, "vTPrest");
        cte.total.vTRec = Dinheiro(t, "vTRec");
    }
}

// The list is emptied first, so a document without autXML leaves no authorised party from an
// earlier read. Company and personal numbers share the single CNPJCPF field.
void LerAutXML(const TZIDeXmlNode *infCte, TautXMLCollection &lista)
{
    lista.Clear();
    for (const TZIDeXmlNode *a : Todos(infCte, "autXML"))
        lista.New()->CNPJCPF = CNPJCPFExato(a);
}

void LerInfRespTec(const TZIDeXmlNode *no, TinfRespTec &r) { LerResponsavelTecnico(no, r); }

// Expects the group's own node, not its parent. A null node leaves g unchanged.
void LerGCompraGov(const TZIDeXmlNode *no, TgCompraGovReduzido &g)
{
    if (!no)
        return;
    const QString ente = TextoExato(no, "tpEnteGov");
    // A missing or empty tag is mapped to tcgNenhum here, so the text conversion is only asked
    // about actual text.
    g.tpEnteGov = ente.isEmpty() ? TtpEnteGov::tcgNenhum : TextoParaTpEnteGov(ente);
    g.pRedutor = RealExato(no, "pRedutor", TV::tvDecimal4);
}

// Takes the IBS/CBS group node itself and walks down by exact names, so the order of the children
// in the XML does not matter. Nothing is cleared: groups that are absent keep the values already
// in t, which makes a fresh record the caller's job when old values must not survive.
void LerIBSCBS(const TZIDeXmlNode *no, TIBSCBS &t)
{
    if (!no)
        return;
    const QString cst = TextoExato(no, "CST");
    // Same rule as for tpEnteGov: an empty code means "none" and skips the conversion. CSTReg
    // below follows it too.
    t.CST = cst.isEmpty() ? TCSTIBSCBS::cstNenhum : TextoParaCSTIBSCBS(cst);
    t.cClassTrib = TextoExato(no, "cClassTrib");
    bool ok = true;
    t.indDoacao = StrParaIndicadorEx(ok, TextoExato(no, "indDoacao"));

    if (const TZIDeXmlNode *g = NoExato(no, "gIBSCBS")) {
        TgIBSCBS &d = t.gIBSCBS;
        d.vBC = RealExato(g, "vBC");
        d.vIBS = RealExato(g, "vIBS");
        if (const TZIDeXmlNode *uf = NoExato(g, "gIBSUF")) {
            d.gIBSUF.pIBSUF = RealExato(uf, "pIBSUF", TV::tvDecimal4);
            // The rate and the final amount sit directly under gIBSUF, beside the subgroups, so
            // they are read here and only the subgroups are delegated. The municipal and CBS
            // blocks repeat this pattern.
            LerSubgrupos(uf, d.gIBSUF.gDif, d.gIBSUF.gDevTrib, d.gIBSUF.gRed);
            d.gIBSUF.vIBSUF = RealExato(uf, "vIBSUF");
        }
        if (const TZIDeXmlNode *mun = NoExato(g, "gIBSMun")) {
            d.gIBSMun.pIBSMun = RealExato(mun, "pIBSMun", TV::tvDecimal4);
            LerSubgrupos(mun, d.gIBSMun.gDif, d.gIBSMun.gDevTrib, d.gIBSMun.gRed);
            d.gIBSMun.vIBSMun = RealExato(mun, "vIBSMun");
        }
        if (const TZIDeXmlNode *cbs = NoExato(g, "gCBS")) {
            d.gCBS.pCBS = RealExato(cbs, "pCBS", TV::tvDecimal4);
            LerSubgrupos(cbs, d.gCBS.gDif, d.gCBS.gDevTrib, d.gCBS.gRed);
            d.gCBS.vCBS = RealExato(cbs, "vCBS");
        }
        // The regular-taxation group has its own CST and classification, kept apart from the ones
        // read at the top of the tree.
        if (const TZIDeXmlNode *r = NoExato(g, "gTribRegular")) {
            TgTribRegular &reg = d.gTribRegular;
            const QString cstReg = TextoExato(r, "CSTReg");
            reg.CSTReg = cstReg.isEmpty() ? TCSTIBSCBS::cstNenhum : TextoParaCSTIBSCBS(cstReg);
            reg.cClassTribReg = TextoExato(r, "cClassTribReg");
            reg.pAliqEfetRegIBSUF = RealExato(r, "pAliqEfetRegIBSUF", TV::tvDecimal4);
            reg.vTribRegIBSUF = RealExato(r, "vTribRegIBSUF");
            reg.pAliqEfetRegIBSMun = RealExato(r, "pAliqEfetRegIBSMun", TV::tvDecimal4);
            reg.vTribRegIBSMun = RealExato(r, "vTribRegIBSMun");
            reg.pAliqEfetRegCBS = RealExato(r, "pAliqEfetRegCBS", TV::tvDecimal4);
            reg.vTribRegCBS = RealExato(r, "vTribRegCBS");
        }
        if (const TZIDeXmlNode *c = NoExato(g, "gTribCompraGov")) {
            TgTribCompraGov &gov = d.gTribCompraGov;
            gov.pAliqIBSUF = RealExato(c, "pAliqIBSUF", TV::tvDecimal4);
            gov.vTribIBSUF = RealExato(c, "vTribIBSUF");
            gov.pAliqIBSMun = RealExato(c, "pAliqIBSMun", TV::tvDecimal4);
            gov.vTribIBSMun = RealExato(c, "vTribIBSMun");
            gov.pAliqCBS = RealExato(c, "pAliqCBS", TV::tvDecimal4);
            gov.vTribCBS = RealExato(c, "vTribCBS");
        }
    }
    // Looked up under no, not under g: the credit reversal is a sibling of gIBSCBS and is read
    // even when that group is absent.
    if (const TZIDeXmlNode *e = NoExato(no, "gEstornoCred")) {
        t.gEstornoCred.vIBSEstCred = RealExato(e, "vIBSEstCred");
        t.gEstornoCred.vCBSEstCred = RealExato(e, "vCBSEstCred");
    }
}

} // namespace CTeLeitura

} // namespace cte
