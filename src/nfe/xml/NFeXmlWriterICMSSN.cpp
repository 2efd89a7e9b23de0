// The Simples Nacional groups (by CSOSN) and the mono-phase fuel groups of the
// item's ICMS.
#include "dfe/codes/ZIDeDFeConversao.h"
#include "nfe/xml/NFeXmlWriterICMSGrupos.h"

// Same literal-only shorthand as in the regime-normal source, undefined again at the end.
#define S QStringLiteral

namespace NFeICMS {

using TV = TTipoValorXml;

namespace {

bool Positivo(Currency v) { return v > Currency(0); }

QString SufixoCSOSN(TCSOSNIcms csosn)
{
    // Codes with the same content share a group: 103, 300 and 400 are written as ICMSSN102, and
    // 203 as ICMSSN202. The exact code survives in the CSOSN field.
    switch (csosn) {
    case TCSOSNIcms::csosn101: return S("101");
    case TCSOSNIcms::csosn102:
    case TCSOSNIcms::csosn103:
    case TCSOSNIcms::csosn300:
    case TCSOSNIcms::csosn400: return S("102");
    case TCSOSNIcms::csosn201: return S("201");
    case TCSOSNIcms::csosn202:
    case TCSOSNIcms::csosn203: return S("202");
    case TCSOSNIcms::csosn500: return S("500");
    case TCSOSNIcms::csosn900: return S("900");
    case TCSOSNIcms::csosnVazio: break;
    }
    return {};
}

// Both credit fields are required once this is called, so the caller decides whether the credit
// applies.
void Credito(Grupo &g, const TICMS &c)
{
    g.Valor(S("N29"), S("pCredSN"), 1);
    g.Valor(S("N30"), S("vCredICMSSN"), 1);
}

void ICMSSN900(Grupo &g, const TICMS &c, double versao)
{
    // The blocks open one by one. Own ICMS needs a positive base or amount, ST likewise, and a
    // rate alone opens neither. The credit depends on its rate: with pCredSN at zero, vCredICMSSN
    // is not written either.
    if (Positivo(c.vBC) || Positivo(c.vICMS)) {
        g.Add(S("N13"), S("modBC"), 1, ModBCToStr(c.modBC));
        g.Valor(S("N15"), S("vBC"), 1);
        g.Valor(S("N14"), S("pRedBC"), 0);
        g.Valor(S("N16"), S("pICMS"), 1);
        g.Valor(S("N17"), S("vICMS"), 1);
    }
    if (Positivo(c.vBCST) || Positivo(c.vICMSST))
        ST(g, c, false);
    FCPST(g, c, versao, 1);
    if (Positivo(c.pCredSN))
        Credito(g, c);
}

} // namespace

void SimplesNacional(TNFeXmlWriter &w, TZIDeXmlNode *icms, const TICMS &c, const Contexto &ctx)
{
    Grupo g(w, icms->AdicionarFilho(S("ICMSSN") + SufixoCSOSN(c.CSOSN)), c);
    // The origin is optional for these codes and required for the rest, 101, 201, 202, 203 and
    // 500.
    bool origOpcional = false;
    switch (c.CSOSN) {
    case TCSOSNIcms::csosn102:
    case TCSOSNIcms::csosn103:
    case TCSOSNIcms::csosn300:
    case TCSOSNIcms::csosn400:
    case TCSOSNIcms::csosn900: origOpcional = true; break;
    default: break;
    }
    g.Add(S("N11"), S("orig"), origOpcional ? 0 : 1, OrigemMercadoriaParaTexto(c.orig));
    g.Add(S("N12a"), S("CSOSN"), 1, CSOSNIcmsParaTexto(c.CSOSN));
    switch (c.CSOSN) {
    case TCSOSNIcms::csosn101: Credito(g, c); break;
    case TCSOSNIcms::csosn201:
    case TCSOSNIcms::csosn202:
    case TCSOSNIcms::csosn203:
        ST(g, c, false);
        FCPST(g, c, ctx.versao, 1);
        // 201 differs from 202 and 203 only by this credit, which follows the ST fields.
        if (c.CSOSN == TCSOSNIcms::csosn201)
            Credito(g, c);
        break;
    case TCSOSNIcms::csosn500: Retido(g, c, ctx, S("N26.1"), S("N27a")); break;
    case TCSOSNIcms::csosn900: ICMSSN900(g, c, ctx.versao); break;
    default: break; // 102, 103, 300, 400 and none: orig and CSOSN only
    }
}

void Monofasico(TNFeXmlWriter &w, TZIDeXmlNode *icms, const TICMS &c)
{
    // The code's text serves as both the element suffix and the CST value, so no suffix table is
    // needed: 61 gives ICMS61. The caller must pass only the four mono-phase codes, since another
    // one would get a group with just orig and CST.
    const QString cst = CSTIcmsParaTexto(c.CST);
    Grupo g(w, icms->AdicionarFilho(S("ICMS") + cst), c);
    g.Add(S("N11"), S("orig"), 1, OrigemMercadoriaParaTexto(c.orig));
    g.Add(S("N12"), S("CST"), 1, cst);
    switch (c.CST) {
    case TCSTIcms::cst02:
        g.Valor(S("N15"), S("qBCMono"), 1);
        g.Valor(S("N15"), S("adRemICMS"), 1);
        g.Valor(S("N17"), S("vICMSMono"), 1);
        break;
    case TCSTIcms::cst15:
        g.Valor(S("N15"), S("qBCMono"), 1);
        g.Valor(S("N15"), S("adRemICMS"), 1);
        g.Valor(S("N17"), S("vICMSMono"), 1);
        g.Valor(S("N15"), S("qBCMonoReten"), 1);
        g.Valor(S("N15"), S("adRemICMSReten"), 1);
        g.Valor(S("N17"), S("vICMSMonoReten"), 1);
        // The reduction is tied to the own quantity, not to its own value.
        if (!c.qBCMono.isZero()) {
            g.Valor(S("N15"), S("pRedAdRem"), 1);
            g.Add(S("N33b"), S("motRedAdRem"), 1, MotRedAdRemToStr(c.motRedAdRem));
        }
        break;
    // Deferred taxation: only the quantity is required, and each other field is optional.
    case TCSTIcms::cst53: {
        g.Valor(S("N15"), S("qBCMono"), 1);
        g.Valor(S("N15"), S("adRemICMS"), 0);
        g.Valor(S("N15"), S("vICMSMonoOp"), 0);
        // A full deferral is written with two decimals, 100.00, and any other rate with four, such
        // as 33.3333. The comparison is exact, so 99.99 takes the four-decimal form.
        const bool cem = c.pDif == Currency(100);
        g.ValorFmt(S("N15"), S("pDif"), 0, cem ? TV::tvDecimal2 : TV::tvDecimal4, 1, 5);
        g.Valor(S("N43"), S("vICMSMonoDif"), 0);
        g.Valor(S("N39"), S("vICMSMono"), 0);
        break;
    }
    // Tax already collected earlier: the fields are the "Ret" ones, and the item's own quantity
    // and amount are not written.
    case TCSTIcms::cst61:
        g.Valor(S("N15"), S("qBCMonoRet"), 1);
        g.Valor(S("N15"), S("adRemICMSRet"), 1);
        g.Valor(S("N17"), S("vICMSMonoRet"), 1);
        break;
    default: break;
    }
}

} // namespace NFeICMS

#undef S
