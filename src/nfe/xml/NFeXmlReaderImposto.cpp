// Item taxes of the NF-e reader: ICMS in its variant groups, IPI, II, PIS,
// COFINS, ISSQN, the ICMS of the destination state and the IS/IBS/CBS groups.
#include "nfe/xml/NFeXmlReader.h"

#include "dfe/xml/ZIDeLeituraXml.h"
#include "nfe/xml/NFeICMSValores.h"

using namespace LeituraXml;

namespace {

// Reform values are doubles: two places unless named otherwise.
double R(const TZIDeXmlNode *no, const char *nome, TV tipo = TV::tvDecimal2) { return Decimal(no, nome, tipo); }
// Used by the IBS/CBS readers for percentages, per-unit rates and quantities, which need four
// decimal places; at R's two places a rate of 0.1250 would lose its last two digits.
constexpr TV D4 = TV::tvDecimal4;

// "2026-03" -> 2026-03-01.
QDateTime Competencia(const TZIDeXmlNode *no)
{
    const QString texto = Texto(no, "competApur");
    return LerDataHoraTexto(texto + QStringLiteral("-01"));
}

// The deferral group has the same shape under the state, municipal and CBS groups, so the caller
// chooses the destination. LerDevTrib and LerRed work the same way, and all three leave it
// unchanged on a null node.
void LerDif(TgDif &g, const TZIDeXmlNode *no)
{
    if (!no)
        return;
    g.pDif = R(no, "pDif", D4);
    g.vDif = R(no, "vDif");
}
void LerDevTrib(TgDevTrib &g, const TZIDeXmlNode *no)
{
    if (no)
        g.vDevTrib = R(no, "vDevTrib");
}
// Both values are stored as declared, not recalculated. With a rate of 0.1000 and a reduction of
// 60.0000, the document should itself carry an effective rate of 0.0400.
void LerRed(TgRed &g, const TZIDeXmlNode *no)
{
    if (!no)
        return;
    g.pRedAliq = R(no, "pRedAliq", D4);
    g.pAliqEfet = R(no, "pAliqEfet", D4);
}
// Serves both halves of gCredPresOper, IBS and CBS, whose fields have the same names.
void LerCredPres(TgIBSCBSCredPres &g, const TZIDeXmlNode *no)
{
    if (!no)
        return;
    g.pCredPres = R(no, "pCredPres", D4);
    g.vCredPres = R(no, "vCredPres");
    g.vCredPresCondSus = R(no, "vCredPresCondSus");
}

// Reads the ordinary IBS and CBS taxation of an item: state part, municipal part, CBS, and two
// optional groups of comparison values. It does not test its node, so the caller must pass an
// element that exists, as LerIBSCBS does.
void LergIBSCBS(TgIBSCBS &g, const TZIDeXmlNode *no)
{
    g.vBC = R(no, "vBC", D4);
    if (const TZIDeXmlNode *uf = No(no, "gIBSUF")) {
        g.gIBSUF.pIBSUF = R(uf, "pIBSUF", D4);
        LerDif(g.gIBSUF.gDif, No(uf, "gDif"));
        LerDevTrib(g.gIBSUF.gDevTrib, No(uf, "gDevTrib"));
        LerRed(g.gIBSUF.gRed, No(uf, "gRed"));
        g.gIBSUF.vIBSUF = R(uf, "vIBSUF");
    }
    if (const TZIDeXmlNode *mun = No(no, "gIBSMun")) {
        g.gIBSMun.pIBSMun = R(mun, "pIBSMun", D4);
        LerDif(g.gIBSMun.gDif, No(mun, "gDif"));
        LerDevTrib(g.gIBSMun.gDevTrib, No(mun, "gDevTrib"));
        LerRed(g.gIBSMun.gRed, No(mun, "gRed"));
        g.gIBSMun.vIBSMun = R(mun, "vIBSMun");
    }
    // The IBS total is taken from its own tag, not added up from the two parts above. State tax of
    // 1.00 and municipal tax of 0.50 should arrive with 1.50 here, but nothing compares them.
    g.vIBS = R(no, "vIBS");
    if (const TZIDeXmlNode *cbs = No(no, "gCBS")) {
        g.gCBS.pCBS = R(cbs, "pCBS", D4);
        LerDif(g.gCBS.gDif, No(cbs, "gDif"));
        LerDevTrib(g.gCBS.gDevTrib, No(cbs, "gDevTrib"));
        LerRed(g.gCBS.gRed, No(cbs, "gRed"));
        g.gCBS.vCBS = R(cbs, "vCBS");
    }
    // The regular-taxation situation uses the same conversion as the item's main CST. Rates are
    // read with four places and the matching amounts with two.
    if (const TZIDeXmlNode *reg = No(no, "gTribRegular")) {
        TgTribRegular &t = g.gTribRegular;
        t.CSTReg = TextoParaCSTIBSCBS(Texto(reg, "CSTReg"));
        t.cClassTribReg = Texto(reg, "cClassTribReg");
        t.pAliqEfetRegIBSUF = R(reg, "pAliqEfetRegIBSUF", D4);
        t.vTribRegIBSUF = R(reg, "vTribRegIBSUF");
        t.pAliqEfetRegIBSMun = R(reg, "pAliqEfetRegIBSMun", D4);
        t.vTribRegIBSMun = R(reg, "vTribRegIBSMun");
        t.pAliqEfetRegCBS = R(reg, "pAliqEfetRegCBS", D4);
        t.vTribRegCBS = R(reg, "vTribRegCBS");
    }
    if (const TZIDeXmlNode *gov = No(no, "gTribCompraGov")) {
        TgTribCompraGov &t = g.gTribCompraGov;
        t.pAliqIBSUF = R(gov, "pAliqIBSUF", D4);
        t.vTribIBSUF = R(gov, "vTribIBSUF");
        t.pAliqIBSMun = R(gov, "pAliqIBSMun", D4);
        t.vTribIBSMun = R(gov, "vTribIBSMun");
        t.pAliqCBS = R(gov, "pAliqCBS", D4);
        t.vTribCBS = R(gov, "vTribCBS");
    }
}

// Reads single-phase taxation, charged per unit of quantity and not on a value: 100.0000 units at
// 0.5000 give 50.00. Quantities, rates and amounts are all stored as declared. Like LergIBSCBS, it
// needs an existing node.
void LergIBSCBSMono(TgIBSCBSMono &g, const TZIDeXmlNode *no)
{
    if (const TZIDeXmlNode *p = No(no, "gMonoPadrao")) {
        g.gMonoPadrao.qBCMono = R(p, "qBCMono", D4);
        g.gMonoPadrao.adRemIBS = R(p, "adRemIBS", D4);
        g.gMonoPadrao.adRemCBS = R(p, "adRemCBS", D4);
        g.gMonoPadrao.vIBSMono = R(p, "vIBSMono");
        g.gMonoPadrao.vCBSMono = R(p, "vCBSMono");
    }
    // gMonoReten and gMonoRet are different groups whose tags differ only in the suffixes Reten
    // and Ret; keep each tag with its own structure when editing.
    if (const TZIDeXmlNode *p = No(no, "gMonoReten")) {
        g.gMonoReten.qBCMonoReten = R(p, "qBCMonoReten", D4);
        g.gMonoReten.adRemIBSReten = R(p, "adRemIBSReten", D4);
        g.gMonoReten.vIBSMonoReten = R(p, "vIBSMonoReten");
        g.gMonoReten.adRemCBSReten = R(p, "adRemCBSReten", D4);
        g.gMonoReten.vCBSMonoReten = R(p, "vCBSMonoReten");
    }
    if (const TZIDeXmlNode *p = No(no, "gMonoRet")) {
        g.gMonoRet.qBCMonoRet = R(p, "qBCMonoRet", D4);
        g.gMonoRet.adRemIBSRet = R(p, "adRemIBSRet", D4);
        g.gMonoRet.vIBSMonoRet = R(p, "vIBSMonoRet");
        g.gMonoRet.adRemCBSRet = R(p, "adRemCBSRet", D4);
        g.gMonoRet.vCBSMonoRet = R(p, "vCBSMonoRet");
    }
    // Here the first value of each pair is a deferral percentage, not a per-unit rate as in the
    // groups above.
    if (const TZIDeXmlNode *p = No(no, "gMonoDif")) {
        g.gMonoDif.pDifIBS = R(p, "pDifIBS", D4);
        g.gMonoDif.vIBSMonoDif = R(p, "vIBSMonoDif");
        g.gMonoDif.pDifCBS = R(p, "pDifCBS", D4);
        g.gMonoDif.vCBSMonoDif = R(p, "vCBSMonoDif");
    }
    // The item totals sit beside the four groups, not inside them, and are read even when none of
    // those groups exists.
    g.vTotIBSMonoItem = R(no, "vTotIBSMonoItem");
    g.vTotCBSMonoItem = R(no, "vTotCBSMonoItem");
}

} // namespace

// Fills item.imposto one tax group at a time; a group missing from the document leaves its part of
// the new item untouched. The older taxes are read through Dinheiro, while the IS, IBS and CBS
// readers at the end use doubles. ide must already be read, because the IPI default depends on
// tpNF.
void TNFeXmlReader::LerDetImposto(TDetCollectionItem &item, const TZIDeXmlNode *no)
{
    if (!no)
        return;
    TImposto &imp = item.imposto;
    imp.vTotTrib = Dinheiro(no, "vTotTrib");

    if (const TZIDeXmlNode *icms = No(no, "ICMS")) {
        static const char *const variantes[] = {
            "ICMS00", "ICMS02", "ICMS10", "ICMS15", "ICMS20", "ICMS30", "ICMS40", "ICMS51", "ICMS53",
            "ICMS60", "ICMS61", "ICMS70", "ICMS90", "ICMSSN101", "ICMSSN102", "ICMSSN201", "ICMSSN202",
            "ICMSSN500", "ICMSSN900", "ICMSPart", "ICMSST"};
        // The tag inside ICMS changes with the tax situation, so every known name is tried. A
        // document normally has one; if several were present, the later ones in this list would
        // overwrite codes set by the earlier. A new variant must be added to the array or it will
        // not be read.
        for (const char *tag : variantes)
            if (const TZIDeXmlNode *grupo = No(icms, tag))
                LerICMSGrupo(imp.ICMS, grupo);
        // ICMSPart and ICMSST carry the same CST numbers as the ordinary groups, and only the tag
        // tells them apart. The code is therefore refined here, after LerICMSGrupo has set it: CST
        // 10 inside ICMSPart is first read as cst10 and then becomes cstPart10.
        TCSTIcms &cst = imp.ICMS.CST;
        if (No(icms, "ICMSPart")) {
            if (cst == TCSTIcms::cst10)
                cst = TCSTIcms::cstPart10;
            else if (cst == TCSTIcms::cst90)
                cst = TCSTIcms::cstPart90;
        } else if (No(icms, "ICMSST")) {
            // The same refinement for ICMSST: 41 becomes cstRep41 and 60 becomes cstRep60, while
            // other codes stay as read.
            if (cst == TCSTIcms::cst41)
                cst = TCSTIcms::cstRep41;
            else if (cst == TCSTIcms::cst60)
                cst = TCSTIcms::cstRep60;
        }
    }

    // This group is a sibling of ICMS, not one of its variants. On a base of 1000.00 with an
    // internal rate of 18 and an interstate rate of 12, the difference is 60.00; a destination
    // share of 100 puts all of it in vICMSUFDest and leaves vICMSUFRemet at 0. The figures are
    // read, not checked.
    if (const TZIDeXmlNode *g = No(no, "ICMSUFDest")) {
        TICMSUFDest &u = imp.ICMSUFDest;
        u.vBCUFDest = Dinheiro(g, "vBCUFDest");
        u.vBCFCPUFDest = Dinheiro(g, "vBCFCPUFDest");
        u.pFCPUFDest = Dinheiro(g, "pFCPUFDest");
        u.pICMSUFDest = Dinheiro(g, "pICMSUFDest");
        u.pICMSInter = Dinheiro(g, "pICMSInter");
        u.pICMSInterPart = Dinheiro(g, "pICMSInterPart");
        u.vFCPUFDest = Dinheiro(g, "vFCPUFDest");
        u.vICMSUFDest = Dinheiro(g, "vICMSUFDest");
        u.vICMSUFRemet = Dinheiro(g, "vICMSUFRemet");
    }

    if (const TZIDeXmlNode *g = No(no, "IPI")) {
        TIPI &ipi = imp.IPI;
        ipi.clEnq = Texto(g, "clEnq");
        ipi.CNPJProd = Texto(g, "CNPJProd");
        ipi.cSelo = Texto(g, "cSelo");
        ipi.qSelo = Inteiro(g, "qSelo");
        ipi.cEnq = Texto(g, "cEnq");
        // Neither IPITrib nor IPINT: the situation follows the operation.
        ipi.CST = m_nfe->ide.tpNF == TTipoNFe::tnEntrada ? TCSTIPI::ipi53 : TCSTIPI::ipi03;
        // Replaces the default situation set just above. The tax may be based on value and
        // percentage or on quantity and amount per unit, so both pairs are read.
        if (const TZIDeXmlNode *trib = No(g, "IPITrib")) {
            ipi.CST = Codigo(trib, "CST", StrToCSTIPI);
            ipi.vBC = Dinheiro(trib, "vBC");
            ipi.qUnid = Dinheiro(trib, "qUnid");
            ipi.vUnid = Dinheiro(trib, "vUnid");
            ipi.pIPI = Dinheiro(trib, "pIPI");
            ipi.vIPI = Dinheiro(trib, "vIPI");
        }
        // A non-taxed IPI carries only its situation. Being read last, it would prevail over
        // IPITrib if both were present.
        if (const TZIDeXmlNode *nt = No(g, "IPINT"))
            ipi.CST = Codigo(nt, "CST", StrToCSTIPI);
    }

    if (const TZIDeXmlNode *g = No(no, "II")) {
        imp.II.vBC = Dinheiro(g, "vBC");
        imp.II.vDespAdu = Dinheiro(g, "vDespAdu");
        imp.II.vII = Dinheiro(g, "vII");
        imp.II.vIOF = Dinheiro(g, "vIOF");
    }

    // PIS holds one of four subgroups, each setting the CST and the fields it uses. PISAliq is a
    // percentage of a value: 200.00 at 1.65 gives 3.30. PISQtde is an amount per unit: 100 units
    // at 0.05 give 5.00. Fields the subgroup lacks keep the new item's values.
    if (const TZIDeXmlNode *g = No(no, "PIS")) {
        TPIS &pis = imp.PIS;
        if (const TZIDeXmlNode *s = No(g, "PISAliq")) {
            pis.CST = Codigo(s, "CST", StrParaCSTPIS);
            pis.vBC = Dinheiro(s, "vBC");
            pis.pPIS = Dinheiro(s, "pPIS");
            pis.vPIS = Dinheiro(s, "vPIS");
        }
        if (const TZIDeXmlNode *s = No(g, "PISQtde")) {
            pis.CST = Codigo(s, "CST", StrParaCSTPIS);
            pis.qBCProd = Dinheiro(s, "qBCProd");
            pis.vAliqProd = Dinheiro(s, "vAliqProd");
            pis.vPIS = Dinheiro(s, "vPIS");
        }
        if (const TZIDeXmlNode *s = No(g, "PISNT"))
            pis.CST = Codigo(s, "CST", StrParaCSTPIS);
        // This subgroup may be calculated either way, so the value pair and the quantity pair are
        // both read.
        if (const TZIDeXmlNode *s = No(g, "PISOutr")) {
            pis.CST = Codigo(s, "CST", StrParaCSTPIS);
            pis.vBC = Dinheiro(s, "vBC");
            pis.pPIS = Dinheiro(s, "pPIS");
            pis.qBCProd = Dinheiro(s, "qBCProd");
            pis.vAliqProd = Dinheiro(s, "vAliqProd");
            pis.vPIS = Dinheiro(s, "vPIS");
        }
    }
    // A sibling of PIS with no CST of its own. indSomaPISST tells whether its amount is part of
    // the note's total.
    if (const TZIDeXmlNode *g = No(no, "PISST")) {
        TPISST &st = imp.PISST;
        st.vBC = Dinheiro(g, "vBC");
        st.pPIS = Dinheiro(g, "pPIS");
        st.qBCProd = Dinheiro(g, "qBCProd");
        st.vAliqProd = Dinheiro(g, "vAliqProd");
        st.vPIS = Dinheiro(g, "vPIS");
        st.indSomaPISST = Codigo(g, "indSomaPISST", StrToIndSomaPISST);
    }

    // Same four-way structure as PIS, with its own tags and code conversion; a base of 200.00 at
    // 7.60 gives 15.20. A change to one of the two taxes usually has to be repeated in the other.
    if (const TZIDeXmlNode *g = No(no, "COFINS")) {
        TCOFINS &cof = imp.COFINS;
        if (const TZIDeXmlNode *s = No(g, "COFINSAliq")) {
            cof.CST = Codigo(s, "CST", StrParaCSTCOFINS);
            cof.vBC = Dinheiro(s, "vBC");
            cof.pCOFINS = Dinheiro(s, "pCOFINS");
            cof.vCOFINS = Dinheiro(s, "vCOFINS");
        }
        if (const TZIDeXmlNode *s = No(g, "COFINSQtde")) {
            cof.CST = Codigo(s, "CST", StrParaCSTCOFINS);
            cof.qBCProd = Dinheiro(s, "qBCProd");
            cof.vAliqProd = Dinheiro(s, "vAliqProd");
            cof.vCOFINS = Dinheiro(s, "vCOFINS");
        }
        if (const TZIDeXmlNode *s = No(g, "COFINSNT"))
            cof.CST = Codigo(s, "CST", StrParaCSTCOFINS);
        if (const TZIDeXmlNode *s = No(g, "COFINSOutr")) {
            cof.CST = Codigo(s, "CST", StrParaCSTCOFINS);
            cof.vBC = Dinheiro(s, "vBC");
            cof.pCOFINS = Dinheiro(s, "pCOFINS");
            cof.qBCProd = Dinheiro(s, "qBCProd");
            cof.vAliqProd = Dinheiro(s, "vAliqProd");
            cof.vCOFINS = Dinheiro(s, "vCOFINS");
        }
    }
    // Counterpart of PISST: no CST, both ways of calculating, and an indicator for inclusion in
    // the total.
    if (const TZIDeXmlNode *g = No(no, "COFINSST")) {
        TCOFINSST &st = imp.COFINSST;
        st.vBC = Dinheiro(g, "vBC");
        st.pCOFINS = Dinheiro(g, "pCOFINS");
        st.qBCProd = Dinheiro(g, "qBCProd");
        st.vAliqProd = Dinheiro(g, "vAliqProd");
        st.vCOFINS = Dinheiro(g, "vCOFINS");
        st.indSomaCOFINSST = Codigo(g, "indSomaCOFINSST", StrToIndSomaCOFINSST);
    }

    // Service items only. vAliq is a percentage despite its prefix, and cListServ stays as text
    // because service codes contain a dot, as in 14.01. cPais gets no default here, unlike the
    // country of an address.
    if (const TZIDeXmlNode *g = No(no, "ISSQN")) {
        TISSQN &iss = imp.ISSQN;
        iss.vBC = Dinheiro(g, "vBC");
        iss.vAliq = Dinheiro(g, "vAliq");
        iss.vISSQN = Dinheiro(g, "vISSQN");
        iss.cMunFG = Inteiro(g, "cMunFG");
        iss.cListServ = Texto(g, "cListServ");
        iss.cSitTrib = Codigo(g, "cSitTrib", StrToSitTribISSQN);
        iss.vDeducao = Dinheiro(g, "vDeducao");
        iss.vOutro = Dinheiro(g, "vOutro");
        iss.vDescIncond = Dinheiro(g, "vDescIncond");
        iss.vDescCond = Dinheiro(g, "vDescCond");
        iss.vISSRet = Dinheiro(g, "vISSRet");
        iss.indISS = Codigo(g, "indISS", StrToIndISS);
        iss.cServico = Texto(g, "cServico");
        iss.cMun = Inteiro(g, "cMun");
        iss.cPais = Inteiro(g, "cPais");
        iss.nProcesso = Texto(g, "nProcesso");
        iss.indIncentivo = Codigo(g, "indIncentivo", StrParaIndIncentivo);
    }

    // Both nodes may be null; these two readers make that test themselves.
    LerIS(imp.IS, No(no, "IS"));
    LerIBSCBS(imp.IBSCBS, No(no, "IBSCBS"));
}

// Reads any ICMS variant, since the variants share tag names. Amounts and rates come from the
// table behind LerValores, and the codes are added here. The code fields, except motRedAdRem, are
// assigned even when the variant lacks the tag.
void TNFeXmlReader::LerICMSGrupo(TICMS &c, const TZIDeXmlNode *no)
{
    NFeICMS::LerValores(c, no);
    c.orig = Codigo(no, "orig", StrParaOrig);
    c.CST = Codigo(no, "CST", StrParaCSTICMS);
    // A group carries either CST or CSOSN, the latter in the ICMSSN variants for Simples Nacional
    // issuers. Both are attempted, so one of the two conversions works on a missing tag.
    c.CSOSN = Codigo(no, "CSOSN", StrParaCSOSN);
    c.modBC = Codigo(no, "modBC", StrToModBC);
    c.modBCST = Codigo(no, "modBCST", StrToModBCST);
    c.UFST = Texto(no, "UFST");
    c.motDesICMS = Codigo(no, "motDesICMS", StrToMotDesICMS);
    // Uses the same conversion as motDesICMS.
    c.motDesICMSST = Codigo(no, "motDesICMSST", StrToMotDesICMS);
    // Depends on LerValores having run, since it tests a value stored there. With a zero reduction
    // the reason is not read and the field keeps its value.
    if (!c.pRedAdRem.isZero())
        c.motRedAdRem = Codigo(no, "motRedAdRem", StrToMotRedAdRem);
    // Three outcomes, so that an unstated indicator stays distinct from a stated no: "1" gives
    // tieSim, "0" gives tieNao, and anything else, including empty text, gives tieNenhum.
    const QString deduz = Texto(no, "indDeduzDeson");
    c.indDeduzDeson = deduz == QLatin1String("1")   ? TIndicadorEx::tieSim
                      : deduz == QLatin1String("0") ? TIndicadorEx::tieNao
                                                    : TIndicadorEx::tieNenhum;
    c.cBenefRBC = Texto(no, "cBenefRBC");
}

void TNFeXmlReader::LerIS(TgIS &is, const TZIDeXmlNode *no)
{
    if (!no)
        return;
    is.CSTIS = Texto(no, "CSTIS");
    is.cClassTribIS = Texto(no, "cClassTribIS");
    is.vBCIS = R(no, "vBCIS");
    is.pIS = R(no, "pIS");
    is.pISEspec = R(no, "pISEspec");
    is.uTrib = Texto(no, "uTrib");
    is.qTrib = R(no, "qTrib", D4);
    is.vIS = R(no, "vIS");
}

// Reads the situation and classification of the item, then whichever IBS/CBS subgroups are
// present. The subgroups are tested independently, without checking them against the CST.
void TNFeXmlReader::LerIBSCBS(TIBSCBS &g, const TZIDeXmlNode *no)
{
    if (!no)
        return;
    g.CST = TextoParaCSTIBSCBS(Texto(no, "CST"));
    g.cClassTrib = Texto(no, "cClassTrib");
    g.indDoacao = Codigo(no, "indDoacao", StrParaIndicadorEx);
    // The null test belongs here because LergIBSCBS has none; the same holds for the single-phase
    // group below.
    if (const TZIDeXmlNode *s = No(no, "gIBSCBS"))
        LergIBSCBS(g.gIBSCBS, s);
    if (const TZIDeXmlNode *s = No(no, "gIBSCBSMono"))
        LergIBSCBSMono(g.gIBSCBSMono, s);
    if (const TZIDeXmlNode *s = No(no, "gTransfCred")) {
        g.gTransfCred.vIBS = R(s, "vIBS");
        g.gTransfCred.vCBS = R(s, "vCBS");
    }
    if (const TZIDeXmlNode *s = No(no, "gAjusteCompet")) {
        // The document gives only year and month; Competencia stores the first day of that month.
        g.gAjusteCompet.competApur = Competencia(s);
        g.gAjusteCompet.vIBS = R(s, "vIBS");
        g.gAjusteCompet.vCBS = R(s, "vCBS");
    }
    if (const TZIDeXmlNode *s = No(no, "gEstornoCred")) {
        g.gEstornoCred.vIBSEstCred = R(s, "vIBSEstCred");
        g.gEstornoCred.vCBSEstCred = R(s, "vCBSEstCred");
    }
    if (const TZIDeXmlNode *s = No(no, "gCredPresOper")) {
        g.gCredPresOper.vBCCredPres = R(s, "vBCCredPres");
        g.gCredPresOper.cCredPres = TextoParaCCredPres(Texto(s, "cCredPres"));
        // The base and the credit code are common to both taxes; the percentage and amounts are
        // read separately for IBS and CBS, and a missing half leaves its part untouched.
        LerCredPres(g.gCredPresOper.gIBSCredPres, No(s, "gIBSCredPres"));
        LerCredPres(g.gCredPresOper.gCBSCredPres, No(s, "gCBSCredPres"));
    }
    if (const TZIDeXmlNode *s = No(no, "gCredPresIBSZFM")) {
        g.gCredPresIBSZFM.competApur = Competencia(s);
        // The same conversion serves the field of this name in prod, but the two are stored
        // separately and neither fills in for the other.
        g.gCredPresIBSZFM.tpCredPresIBSZFM = StrToTpCredPresIBSZFM(Texto(s, "tpCredPresIBSZFM"));
        g.gCredPresIBSZFM.vCredPresIBSZFM = R(s, "vCredPresIBSZFM");
    }
}
