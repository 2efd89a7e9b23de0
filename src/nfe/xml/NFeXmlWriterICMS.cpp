// The item's ICMS group: the dispatch by CST and CRT and the regime-normal
// groups. The Simples Nacional and mono-phase fuel groups are in
// NFeXmlWriterICMSSN.cpp.
#include "nfe/xml/NFeXmlWriter.h"

#include "dfe/codes/ZIDeDFeConversao.h"
#include "nfe/xml/NFeXmlWriterICMSGrupos.h"

// Shorthand that builds each QString at compile time, so it accepts string literals only. It is
// undefined again at the end of the file.
#define S QStringLiteral

namespace NFeICMS {

using TV = TTipoValorXml;

namespace {

// The suffix after "ICMS" in the regime-normal group name; empty for the codes
// that have no group of their own.
QString SufixoGrupoICMS(TCSTIcms cst, double versao)
{
    // Codes that differ only in their CST field share a group: 41 and 50 both give "40", and the
    // CST written inside tells them apart. The result must match the content chosen by the second
    // switch in RegimeNormal, so a new code has to be handled in both. An empty result makes
    // RegimeNormal raise an alert and write no group.
    switch (cst) {
    case TCSTIcms::cst00: return S("00");
    case TCSTIcms::cst10: return S("10");
    case TCSTIcms::cst20: return S("20");
    case TCSTIcms::cst30: return S("30");
    case TCSTIcms::cst40:
    case TCSTIcms::cst41:
    case TCSTIcms::cst50: return S("40");
    case TCSTIcms::cst51: return S("51");
    case TCSTIcms::cst60: return S("60");
    case TCSTIcms::cst70: return S("70");
    case TCSTIcms::cst80: return S("80");
    case TCSTIcms::cst81: return S("81");
    case TCSTIcms::cst90: return S("90");
    case TCSTIcms::cstPart10:
    case TCSTIcms::cstPart90: return S("Part");
    case TCSTIcms::cstRep41: return S("ST");
    // The name depends on the layout while the content comes from ICMSST either way: at 3.10 the
    // element is ICMS60, at 4.00 it is ICMSST.
    case TCSTIcms::cstRep60: return versao < 4.00 ? S("60") : S("ST");
    case TCSTIcms::cst02: return S("02");
    case TCSTIcms::cst15: return S("15");
    case TCSTIcms::cst53: return S("53");
    case TCSTIcms::cst61: return S("61");
    default: return {};
    }
}

// The test for "this field was filled in" that opens most optional blocks. Zero and negative
// amounts both count as not filled.
bool Positivo(Currency v) { return v > Currency(0); }

bool CSTPartilha(TCSTIcms cst) { return cst == TCSTIcms::cstPart10 || cst == TCSTIcms::cstPart90; }

// Fields the item carries that its group has no place for: they are left out
// of the document and each gets an alert, so the note is neither invalid nor
// silently different.
void AlertarForaDoGrupo(TNFeXmlWriter &w, const QString &grupo, const QString &id, const QString &tag,
                        const QString &descricao)
{
    w.AdicionarAlerta(id, tag, descricao, S("Não permitido no grupo ") + grupo + S(" (valor não gerado)"));
}

} // namespace

// Turns a generation option into a yes or no for the note's environment. For example,
// fgtSomenteProducao gives false for a note in taHomologacao. fgtNunca leaves the switch and
// reaches the final false.
bool ForcarTag(TForcarGeracaoTag opcao, TZIDeTipoAmbiente tpAmb)
{
    switch (opcao) {
    case TForcarGeracaoTag::fgtSempre: return true;
    case TForcarGeracaoTag::fgtSomenteProducao: return tpAmb == TZIDeTipoAmbiente::taProducao;
    case TForcarGeracaoTag::fgtSomenteHomologacao: return tpAmb == TZIDeTipoAmbiente::taHomologacao;
    case TForcarGeracaoTag::fgtNunca: break;
    }
    return false;
}

// One positive value opens the block, and then all three tags go to the writer with the same occ.
// At 4.00 with pFCP 2 and vBCFCP 0, the zero base is still passed on along with the rate. The
// alert ids are parameters because the calling groups number the same tags differently.
void FCP(Grupo &g, const TICMS &c, double versao, const QString &idBC, const QString &idP, const QString &idV,
         int occ)
{
    if (versao >= 4.00 && (Positivo(c.vBCFCP) || Positivo(c.pFCP) || Positivo(c.vFCP))) {
        g.Valor(idBC, S("vBCFCP"), occ);
        g.Valor(idP, S("pFCP"), occ);
        g.Valor(idV, S("vFCP"), occ);
    }
}

// Works as FCP does, for the ST share of the fund, but with fixed alert ids. Below 4.00 it adds
// nothing, so callers need no layout check of their own.
void FCPST(Grupo &g, const TICMS &c, double versao, int occ)
{
    if (versao >= 4.00 && (Positivo(c.vBCFCPST) || Positivo(c.pFCPST) || Positivo(c.vFCPST))) {
        g.Valor(S("N23a"), S("vBCFCPST"), occ);
        g.Valor(S("N23b"), S("pFCPST"), occ);
        g.Valor(S("N23d"), S("vFCPST"), occ);
    }
}

// Writes the ST block without asking whether there is any ST: groups where it is optional, such as
// ICMS90, must test the amounts before calling.
void ST(Grupo &g, const TICMS &c, bool pMVASTDuasCasas)
{
    g.Add(S("N18"), S("modBCST"), 1, ModBCSTToStr(c.modBCST));
    // Replaces the catalogue's format for this one tag with two decimals and a size of 1 to 5.
    // ICMS90 asks for this; the other groups keep the catalogue's format.
    if (pMVASTDuasCasas)
        g.ValorFmt(S("N19"), S("pMVAST"), 0, TV::tvDecimal2, 1, 5);
    else
        g.Valor(S("N19"), S("pMVAST"), 0);
    g.Valor(S("N20"), S("pRedBCST"), 0);
    g.Valor(S("N21"), S("vBCST"), 1);
    g.Valor(S("N22"), S("pICMSST"), 1);
    g.Valor(S("N23"), S("vICMSST"), 1);
}

// The relieved ICMS tail: vICMSDeson, motDesICMS and, from 4.00, indDeduzDeson.
void Desoneracao(Grupo &g, const TICMS &c, double versao, double versaoMinima, const QString &idV,
                 const QString &idMot, const QString &idInd)
{
    // versaoMinima differs by group: ICMS70 passes 3.00 and the others 3.10, so a relieved amount
    // in a 3.00 note is written for CST 70 but not for CST 20. The reason code is required as soon
    // as the amount is positive and is not written without it.
    if (versao >= versaoMinima && Positivo(c.vICMSDeson)) {
        g.Valor(idV, S("vICMSDeson"), 1);
        g.Add(idMot, S("motDesICMS"), 1, MotDesICMSToStr(c.motDesICMS));
        if (versao >= 4.00)
            g.Add(idInd, S("indDeduzDeson"), 0, IndicadorExParaTexto(c.indDeduzDeson));
    }
}

void DesoneracaoST(Grupo &g, const TICMS &c, double versao)
{
    if (versao >= 4.00 && Positivo(c.vICMSSTDeson)) {
        g.Valor(S("N33a"), S("vICMSSTDeson"), 1);
        g.Add(S("N33b"), S("motDesICMSST"), 1, MotDesICMSToStr(c.motDesICMSST));
    }
}

// Any positive value brings in all four fields as required, so a rate never appears without its
// base. With forcar they are requested even when all are zero.
void Efetivo(Grupo &g, const TICMS &c, bool forcar)
{
    if (Positivo(c.pRedBCEfet) || Positivo(c.vBCEfet) || Positivo(c.pICMSEfet) || Positivo(c.vICMSEfet) || forcar) {
        g.Valor(S("N34"), S("pRedBCEfet"), 1);
        g.Valor(S("N35"), S("vBCEfet"), 1);
        g.Valor(S("N36"), S("pICMSEfet"), 1);
        g.Valor(S("N37"), S("vICMSEfet"), 1);
    }
}

// The retained-ST content of ICMS60 and ICMSSN500 from layout 2.00.
void Retido(Grupo &g, const TICMS &c, const Contexto &ctx, const QString &idPST, const QString &idVBCFCPSTRet)
{
    const double versao = ctx.versao;
    // The three blocks here open independently of each other. With every amount at zero and
    // forcar938 set, a 4.00 note still gets vBCSTRet, pST, vICMSSubstituto and vICMSSTRet, all as
    // required fields. pST and vICMSSubstituto count towards opening the block in older layouts
    // too, although they are written only from 4.00.
    if (Positivo(c.vBCSTRet) || Positivo(c.pST) || Positivo(c.vICMSSubstituto) || Positivo(c.vICMSSTRet) ||
        ctx.forcar938) {
        g.Valor(S("N26"), S("vBCSTRet"), 1);
        if (versao >= 4.00) {
            g.Valor(idPST, S("pST"), 1);
            g.Valor(S("N26b"), S("vICMSSubstituto"), ctx.forcar938 ? 1 : 0);
        }
        g.Valor(S("N27"), S("vICMSSTRet"), 1);
    }
    // forcar938 has no effect on the retained fund: it needs a positive value of its own.
    if (versao >= 4.00 && (Positivo(c.vBCFCPSTRet) || Positivo(c.pFCPSTRet) || Positivo(c.vFCPSTRet))) {
        g.Valor(idVBCFCPSTRet, S("vBCFCPSTRet"), 1);
        g.Valor(S("N27b"), S("pFCPSTRet"), 1);
        g.Valor(S("N27d"), S("vFCPSTRet"), 1);
    }
    if (versao >= 4.00)
        Efetivo(g, c, ctx.forcar906);
}

namespace {

void ICMS00(Grupo &g, const TICMS &c, double versao)
{
    g.Add(S("N13"), S("modBC"), 1, ModBCToStr(c.modBC));
    g.Valor(S("N15"), S("vBC"), 1);
    g.Valor(S("N16"), S("pICMS"), 1);
    g.Valor(S("N17"), S("vICMS"), 1);
    // This group carries no vBCFCP, so the shared FCP function does not fit. A fund base alone
    // does not open the block; the rate or the amount must be positive.
    if (versao >= 4.00 && (Positivo(c.pFCP) || Positivo(c.vFCP))) {
        g.Valor(S("N17b"), S("pFCP"), 1);
        g.Valor(S("N17c"), S("vFCP"), 1);
    }
}

// The sharing fields (pBCOp, UFST) belong to ICMSPart only; ICMSPart has no
// own FCP nor relieved-ST fields. What does not fit gets an alert.
void ConferirPartilha(TNFeXmlWriter &w, const TICMS &c, double versao)
{
    // Only raises alerts and leaves the item's data unchanged. The layout limits keep it quiet
    // about fields the layout would not carry anyway: a relieved amount in a 3.00 note gives no
    // alert, in 3.10 it does. The fund alert is filed under vBCFCP whichever of its three values
    // is filled. For other CSTs, a UFST of blanks counts as empty, while any nonzero pBCOp is
    // reported.
    if (CSTPartilha(c.CST)) {
        if (versao >= 4.00 && (Positivo(c.vBCFCP) || Positivo(c.pFCP) || Positivo(c.vFCP)))
            AlertarForaDoGrupo(w, S("ICMSPart"), S("N17a"), S("vBCFCP"), S("Fundo de Combate à Pobreza (FCP)"));
        if (versao >= 4.00 && Positivo(c.vICMSSTDeson))
            AlertarForaDoGrupo(w, S("ICMSPart"), S("N33a"), S("vICMSSTDeson"), S("Valor do ICMS-ST desonerado"));
        if (versao >= 3.10 && Positivo(c.vICMSDeson))
            AlertarForaDoGrupo(w, S("ICMSPart"), S("N27a"), S("vICMSDeson"), S("Valor do ICMS desonerado"));
    } else if (!c.UFST.trimmed().isEmpty() || !c.pBCOp.isZero()) {
        AlertarForaDoGrupo(w, S("ICMS") + CSTIcmsParaTexto(c.CST), S("N24"), S("UFST"),
                           S("UF para qual é devido o ICMS ST (só na partilha, CST de partilha)"));
    }
}

// ICMS10 and ICMSPart with CST 10.
void ICMS10(Grupo &g, const TICMS &c, double versao)
{
    // One function serves both groups because most of the sequence is common. The order of the
    // calls is the order of the elements, which the NF-e schema fixes, so the sharing branches
    // have to stay where they are.
    const bool partilha = CSTPartilha(c.CST);
    g.Add(S("N13"), S("modBC"), 1, ModBCToStr(c.modBC));
    g.Valor(S("N15"), S("vBC"), 1);
    if (partilha)
        g.ValorFmt(S("N14"), S("pRedBC"), 0, TV::tvDecimal2, 1, 5);
    g.Valor(S("N16"), S("pICMS"), 1);
    g.Valor(S("N17"), S("vICMS"), 1);
    if (!partilha)
        FCP(g, c, versao, S("N17a"), S("N17b"), S("N17c"), 1);
    ST(g, c, false);
    FCPST(g, c, versao, 1);
    // The two variants end differently: sharing requires pBCOp and UFST, while plain ICMS10 may
    // carry the relieved ST instead.
    if (partilha) {
        g.Valor(S("N25"), S("pBCOp"), 1);
        g.Add(S("N24"), S("UFST"), 1, c.UFST);
    } else {
        DesoneracaoST(g, c, versao);
    }
}

// Every own-ICMS field is required here, including the reduction. The fund and the relieved tail
// decide for themselves whether they appear.
void ICMS20(Grupo &g, const TICMS &c, double versao)
{
    g.Add(S("N13"), S("modBC"), 1, ModBCToStr(c.modBC));
    g.Valor(S("N14"), S("pRedBC"), 1);
    g.Valor(S("N15"), S("vBC"), 1);
    g.Valor(S("N16"), S("pICMS"), 1);
    g.Valor(S("N17"), S("vICMS"), 1);
    FCP(g, c, versao, S("N17a"), S("N17b"), S("N17c"), 1);
    Desoneracao(g, c, versao, 3.10, S("N27a"), S("N28"), S("N28b"));
}

void ICMS30(Grupo &g, const TICMS &c, double versao)
{
    ST(g, c, false);
    FCPST(g, c, versao, 1);
    Desoneracao(g, c, versao, 3.10, S("N27a"), S("N28"), S("N28b"));
}

// ICMS40 for CST 40, 41 and 50.
void ICMS40(Grupo &g, const TICMS &c, double versao)
{
    // From 3.10 the relieved amount has its own field, vICMSDeson. Before that, vICMS itself holds
    // it, and the reason is requested only when that amount is positive: a 2.00 note with vICMS 0
    // gets no motDesICMS.
    if (versao >= 3.10) {
        Desoneracao(g, c, versao, 3.10, S("N13a"), S("N13b"), S("N13c"));
    } else {
        g.Valor(S("N17"), S("vICMS"), 0);
        if (Positivo(c.vICMS))
            g.AddFmt(S("N28"), S("motDesICMS"), 0, MotDesICMSToStr(c.motDesICMS), TV::tvTexto, 1, 1);
    }
}

void ICMS51(Grupo &g, const TICMS &c, double versao)
{
    // Unlike the other groups, modBC is left out here when the item has none set.
    if (c.modBC != TModBC::mbcNenhum)
        g.Add(S("N13"), S("modBC"), 1, ModBCToStr(c.modBC));
    g.Valor(S("N14"), S("pRedBC"), 1);
    g.Add(S("N14a"), S("cBenefRBC"), 0, c.cBenefRBC);
    g.Valor(S("N15"), S("vBC"), 1);
    g.Valor(S("N16"), S("pICMS"), 1);
    g.Valor(S("N16a"), S("vICMSOp"), 1);
    g.Valor(S("N16b"), S("pDif"), 1);
    g.Valor(S("N16c"), S("vICMSDif"), 1);
    g.Valor(S("N17"), S("vICMS"), 1);
    FCP(g, c, versao, S("N17a"), S("N17b"), S("N17c"), 1);
    // The deferred fund opens separately from the FCP call above. vFCPEfet can open the block by
    // itself, which makes pFCPDif and vFCPDif required even at zero, while it stays optional.
    if (versao >= 4.00 && (Positivo(c.pFCPDif) || Positivo(c.vFCPDif) || Positivo(c.vFCPEfet))) {
        g.Valor(S("N17d"), S("pFCPDif"), 1);
        g.Valor(S("N17e"), S("vFCPDif"), 1);
        g.Valor(S("N17f"), S("vFCPEfet"), 0);
    }
}

void ICMS60(Grupo &g, const TICMS &c, const Contexto &ctx)
{
    // Layouts before 2.00 have no separate retained fields in this group, so the values come from
    // the ordinary ST fields vBCST and vICMSST.
    if (ctx.versao < 2.00) {
        g.Valor(S("N21"), S("vBCST"), 1);
        g.Valor(S("N23"), S("vICMSST"), 1);
        return;
    }
    Retido(g, c, ctx, S("N26.1"), S("N23a"));
}

void ICMS70(Grupo &g, const TICMS &c, double versao)
{
    g.Add(S("N13"), S("modBC"), 1, ModBCToStr(c.modBC));
    g.Valor(S("N14"), S("pRedBC"), 1);
    g.Valor(S("N15"), S("vBC"), 1);
    g.Valor(S("N16"), S("pICMS"), 1);
    g.Valor(S("N17"), S("vICMS"), 1);
    FCP(g, c, versao, S("N23a"), S("N23b"), S("N23d"), 1);
    ST(g, c, false);
    FCPST(g, c, versao, 1);
    // The relieved tail starts at 3.00 here, earlier than the 3.10 used by the other groups.
    Desoneracao(g, c, versao, 3.00, S("N27a"), S("N28"), S("N28b"));
    DesoneracaoST(g, c, versao);
}

// ICMS90 and ICMSPart with CST 90.
void ICMS90(Grupo &g, const TICMS &c, double versao)
{
    // Each block is conditional, so an item with no amounts yields a group with little more than
    // orig and CST. The own-ICMS block opens on vBC or vICMS; a rate alone in pICMS is not enough.
    // For ST, a positive pICMSST does suffice. In this group vBC comes before pRedBC, the reverse
    // of ICMS20.
    const bool cst90 = c.CST == TCSTIcms::cst90;
    if (Positivo(c.vBC) || Positivo(c.vICMS)) {
        g.Add(S("N13"), S("modBC"), 1, ModBCToStr(c.modBC));
        g.Valor(S("N15"), S("vBC"), 1);
        g.Valor(S("N14"), S("pRedBC"), 0);
        g.Valor(S("N16"), S("pICMS"), 1);
        g.Valor(S("N17"), S("vICMS"), 1);
    }
    if (cst90)
        FCP(g, c, versao, S("N17a"), S("N17b"), S("N17c"), 0);
    if (Positivo(c.vBCST) || Positivo(c.vICMSST) || Positivo(c.pICMSST))
        ST(g, c, true);
    if (cst90) {
        FCPST(g, c, versao, 0);
        Desoneracao(g, c, versao, 3.10, S("N27a"), S("N28"), S("N28b"));
    }
    // For the sharing code both fields are required, whatever the blocks above wrote.
    if (c.CST == TCSTIcms::cstPart90) {
        g.Valor(S("N25"), S("pBCOp"), 1);
        g.Add(S("N24"), S("UFST"), 1, c.UFST);
    }
    if (cst90)
        DesoneracaoST(g, c, versao);
}

// ICMSST (retained ST repassed), also written as ICMS60 before layout 4.00.
void ICMSST(Grupo &g, const TICMS &c, const Contexto &ctx)
{
    // Forcing does not add these two fields, it raises them from optional to required. Both the
    // retained and the destination amounts around them are required in any case.
    const int occForcada = ctx.forcar938 ? 1 : 0;
    g.ValorDsc(S("N26"), S("vBCSTRet"), 1, S("BC do ICMS ST retido"));
    if (ctx.versao >= 4.00) {
        g.Valor(S("N26a"), S("pST"), occForcada);
        g.Valor(S("N26b"), S("vICMSSubstituto"), occForcada);
    }
    g.Valor(S("N27"), S("vICMSSTRet"), 1);
    if (Positivo(c.vBCFCPSTRet) || Positivo(c.pFCPSTRet) || Positivo(c.vFCPSTRet)) {
        g.ValorDsc(S("N27a"), S("vBCFCPSTRet"), 0, S("Valor da Base de Cálculo do FCP"));
        g.ValorDsc(S("N27b"), S("pFCPSTRet"), 0, S("Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"));
        g.ValorDsc(S("N27c"), S("vFCPSTRet"), 0, S("Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"));
    }
    g.Valor(S("N31"), S("vBCSTDest"), 1);
    g.Valor(S("N32"), S("vICMSSTDest"), 1);
    Efetivo(g, c, ctx.forcar906);
}

} // namespace

void RegimeNormal(TNFeXmlWriter &w, TZIDeXmlNode *icms, const TICMS &c, const Contexto &ctx)
{
    // Resolved before any child is created, so a code without a group leaves no empty element
    // under the wrapper.
    const QString sufixo = SufixoGrupoICMS(c.CST, ctx.versao);
    if (sufixo.isEmpty()) {
        // A code with no group of the regime (a Simples Nacional CSOSN, or none):
        // no group can be written for it.
        w.AdicionarAlerta(S("N12"), S("CST"), S("Tributação do ICMS"),
                          S("Conteúdo inválido: o CST não tem grupo de ICMS no regime do emitente (CRT)"));
        return;
    }
    // Takes the writer directly because its alerts concern the item and add no node to the group.
    ConferirPartilha(w, c, ctx.versao);
    // For CST 41 the element is named ICMS40 and the field N12 carries the item's own code. Codes
    // named by the suffix but absent from the switch below, such as cst80 and cst81, end with orig
    // and CST.
    Grupo g(w, icms->AdicionarFilho(S("ICMS") + sufixo), c);
    g.Add(S("N11"), S("orig"), 1, OrigemMercadoriaParaTexto(c.orig));
    g.Add(S("N12"), S("CST"), 1, CSTIcmsParaTexto(c.CST));
    const double versao = ctx.versao;
    switch (c.CST) {
    case TCSTIcms::cst00: ICMS00(g, c, versao); break;
    case TCSTIcms::cst10:
    case TCSTIcms::cstPart10: ICMS10(g, c, versao); break;
    case TCSTIcms::cst20: ICMS20(g, c, versao); break;
    case TCSTIcms::cst30: ICMS30(g, c, versao); break;
    case TCSTIcms::cst40:
    case TCSTIcms::cst41:
    case TCSTIcms::cst50: ICMS40(g, c, versao); break;
    case TCSTIcms::cst51: ICMS51(g, c, versao); break;
    case TCSTIcms::cst60: ICMS60(g, c, ctx); break;
    case TCSTIcms::cst70: ICMS70(g, c, versao); break;
    case TCSTIcms::cst90:
    case TCSTIcms::cstPart90: ICMS90(g, c, versao); break;
    case TCSTIcms::cstRep41:
    case TCSTIcms::cstRep60: ICMSST(g, c, ctx); break;
    default: break; // orig and CST only
    }
}

} // namespace NFeICMS

// Builds the ICMS wrapper for one item and lets one of three functions add the group below it.
// They only borrow the wrapper through a raw pointer; ownership goes to the caller with the
// return. When no group can be written, the wrapper is returned without one.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarICMS(int indice)
{
    const TNFe &nfe = *m_nfe;
    const TICMS &c = nfe.det.GetItem(indice)->imposto.ICMS;
    Elemento elem = CriarElemento(S("ICMS"));

    NFeICMS::Contexto ctx;
    ctx.versao = Versao();
    ctx.forcar938 = NFeICMS::ForcarTag(Opcoes()->ForcarGerarTagRejeicao938, nfe.ide.tpAmb);
    // Forcing the effective-rate fields takes two conditions: a final consumer and an option that
    // covers the environment. For other buyers they still appear if one of them is positive.
    ctx.forcar906 = nfe.ide.indFinal == TIndFinal::ifiConsumidorFinal &&
                    NFeICMS::ForcarTag(Opcoes()->ForcarGerarTagRejeicao906, nfe.ide.tpAmb);

    // Tested before the CRT because the mono-phase groups are the same for every regime. Were the
    // CRT looked at first, a Simples Nacional issuer's item would be written by its CSOSN and the
    // fuel CST ignored.
    switch (c.CST) {
    case TCSTIcms::cst02:
    case TCSTIcms::cst15:
    case TCSTIcms::cst53:
    case TCSTIcms::cst61: NFeICMS::Monofasico(*this, elem.get(), c); return elem;
    default: break;
    }
    // An issuer above the Simples sublimit is written by CST like the normal regime, not by CSOSN.
    switch (nfe.emit.CRT) {
    case TCRTNFe::crtnSimplesExcessoSublimite:
    case TCRTNFe::crtnRegimeNormal: NFeICMS::RegimeNormal(*this, elem.get(), c, ctx); break;
    case TCRTNFe::crtnSimplesNacional:
    case TCRTNFe::crtnMEI: NFeICMS::SimplesNacional(*this, elem.get(), c, ctx); break;
    }
    return elem;
}

#undef S
