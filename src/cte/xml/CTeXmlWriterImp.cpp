// vPrest and imp: the ICMS group chosen by the tax situation, the end-state
// sharing, the federal taxes of the CT-e OS and the IBS/CBS groups.
#include "cte/xml/CTeXmlWriter.h"

#include "cte/xml/CTeICMSGrupos.h"
#include "cte/xml/CTeTotaisValores.h"
#include "dfe/xml/ZIDeCamposICMS.h"

#include "dfe/xml/ZIDeValorXml.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "platform/core/ValidadorDocumento.h"

namespace cte {

using TV = TTipoValorXml;
// Builds the vPrest and imp groups: the service value with its components, then the taxes.
// GerarImp is the root for the taxes and asks one generator per group, appending the results in
// layout order; model and version decide which of them are asked at all. The ICMS part is driven
// by tables that say which tag and fields go with each tax situation, and the IBS/CBS part is a
// small tree of nested groups. Amounts are written as they stand in m_cte, and nothing is
// calculated or corrected here. In the nested IBS/CBS groups the test for presence lies mostly
// with the caller, so the inner generators write their fields unconditionally.
#define S QStringLiteral

using namespace EscritaXml;

namespace {

// Shared by the CST of the ICMS groups, the CST of the IBS/CBS and the CSTReg of regular taxation,
// so an alert with this text has to be told apart by its id and tag.
const QString kDscCST = S("Código da situação tributária ");

} // namespace

// The totals come from the table TotaisCTe::VPrest(), so a new total is added there and not here.
// The components follow the totals, and the element is returned even when there are none.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarVPrest()
{
    const TVPrest &v = m_cte->vPrest;
    Elemento elem = CriarElemento(S("vPrest"));
    TZIDeXmlNode *no = elem.get();
    GrupoValores::Escrever(*this, no, TotaisCTe::VPrest(), v, 0);
    Elementos lista;
    GerarComp(v.Comp, lista);
    Anexar(no, lista);
    return elem;
}

void TCTeXmlWriter::GerarComp(const TCompCollection &comp, Elementos &lista)
{
    for (int i = 0; i < comp.Count(); ++i) {
        const TCompCollectionItem *item = comp.GetItem(i);
        // A component needs both a name and a value other than zero, otherwise it is passed over
        // without an alert. A negative value is not zero and is written.
        if (item->xNome.trimmed().isEmpty() || item->vComp.isZero())
            continue;
        Elemento elem = CriarElemento(S("Comp"));
        Anexar(elem.get(), Texto(S("#212"), S("xNome"), 1, 15, 1, item->xNome, S("Nome do Componente")));
        Anexar(elem.get(), Valor(TV::tvDecimal2, S("#213"), S("vComp"), 1, 15, 1, item->vComp, S("Valor do Componente")));
        lista.push_back(std::move(elem));
    }
    // Counts the collection, not the elements produced: with three components of which one is
    // zero, two are written and 3 is compared with the limit.
    AlertarMaximo(comp.Count(), 990, S("#211"), S("Comp"));
}

// imp is always produced, and ICMS is always its first child. The other groups may be missing, so
// their conditions can change without touching the order.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarImp()
{
    const TImp &imp = m_cte->imp;
    Elemento elem = CriarElemento(S("imp"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, GerarICMS());
    Anexar(no, Valor(TV::tvDecimal2, S("#250"), S("vTotTrib"), 1, 15, 0, imp.vTotTrib, S("Valor Total dos Tributos")));
    Anexar(no, Texto(S("#251"), S("infAdFisco"), 1, 2000, 0, imp.infAdFisco, S("Informações adicionais de interesse do Fisco")));
    Anexar(no, GerarICMSUFFim());
    // The federal taxes belong to the CT-e OS from version 3 on; other models never reach
    // GerarInfTribFed.
    if (Versao3ouMais() && m_modelo == TModeloCTe::moCTeOS)
        Anexar(no, GerarInfTribFed());
    // Here only the version is tested. Whether the group appears, and with which content for which
    // model, is settled inside GerarIBSCBS.
    if (Versao4())
        Anexar(no, GerarIBSCBS(imp.IBSCBS));
    // The document total closes imp for the CT-e and the CT-e OS in version 4; the simplified CT-e
    // and the GTVe don't have it in this group.
    if (Versao4() && (m_modelo == TModeloCTe::moCTe || m_modelo == TModeloCTe::moCTeOS))
        Anexar(no, Valor(TV::tvDecimal2, S("#250"), S("vTotDFe"), 1, 15, 0, imp.vTotDFe, S("Valor total do documento fiscal")));
    return elem;
}

// Looks the tax situation up in a table of groups and writes the fields listed there. Simples
// Nacional isn't covered by that path and has its own branch. A situation found in neither leaves
// an ICMS element without children.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarICMS()
{
    TICMS &icms = m_cte->imp.ICMS;
    Elemento elem = CriarElemento(S("ICMS"));
    TZIDeXmlNode *icmsNo = elem.get();
    if (const ICMSCTe::Grupo *g = ICMSCTe::GrupoDaSituacao(icms.GrupoICMS)) {
        TZIDeXmlNode *no = icmsNo->AdicionarFilho(QString::fromUtf8(g->tag));
        // The tag comes from the group found through GrupoICMS, but the CST is read through the
        // group's own accessor. The two are separate values in the data and have to agree.
        Anexar(no, Texto(QString::fromUtf8(g->idCST), S("CST"), 2, 2, 1, CSTICMSParaStr(g->cst(icms)), kDscCST));
        for (const ICMSCTe::Campo &c : g->campos) {
            const QString tag = QString::fromLatin1(c.tag);
            // Each field is put together from two sources: the group's table gives id, occurrence
            // and value, while type, widths and description come from the field catalogue, looked
            // up by tag. A tag added to a group therefore needs an entry in the catalogue too.
            const CamposICMS::Campo campo = CamposICMS::CampoDe(tag);
            // The CT-e's rates have two places.
            const CamposICMS::Escrita e = CamposICMS::FormaDeEscrita(campo, false);
            Anexar(no, Valor(e.tipo, QString::fromUtf8(c.id), tag, e.min, e.max, c.ocorrencia, c.valor(icms),
                             campo.descricao));
        }
        // vICMSDeson and cBenef close the group only when there is an exempted amount.
        if (g->vICMSDeson && g->vICMSDeson(icms) > 0) {
            // With an amount of 150.00 both fields are mandatory, so the benefit code must be
            // filled; with 0 neither is written. The vICMSDeson accessor may be null for a group,
            // but cBenef is called without a test of its own, so a group that defines the first
            // must define the second.
            Anexar(no, Valor(TV::tvDecimal2, S("#227"), S("vICMSDeson"), 1, 15, 1, g->vICMSDeson(icms),
                             S("Valor de ICMS de Desoneração")));
            Anexar(no, Texto(S("#228"), S("cBenef"), 8, 10, 1, g->cBenef(icms), S("Código do Benefício Fiscal")));
        }
    } else if (icms.GrupoICMS == TCSTIcms::cstICMSSN) {
        TZIDeXmlNode *no = icmsNo->AdicionarFilho(S("ICMSSN"));
        // Version 2.00 has only indSN in this group. From version 3 on a CST comes first, and it
        // is always 90, whatever the data holds.
        if (Versao3ouMais())
            Anexar(no, Texto(S("#248"), S("CST"), 2, 2, 1, S("90"), kDscCST));
        Anexar(no, Valor(TV::tvInteiro, S("#249"), S("indSN"), 1, 1, 1, icms.ICMSSN.indSN, S("Indicador de Simples Nacional")));
    }
    return elem;
}

// The sharing of ICMS with the state of destination. It depends on ide as well as on imp, because
// the route and the taker's status can demand the group even without amounts.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarICMSUFFim()
{
    const TICMSUFFim &f = m_cte->imp.ICMSUFFim;
    const TIde &ide = m_cte->ide;
    const bool zerado = f.vBCUFFim.isZero() && f.pFCPUFFim.isZero() && f.pICMSUFFim.isZero() && f.vFCPUFFim.isZero() &&
                        f.vICMSUFFim.isZero() && f.vICMSUFIni.isZero();
    // Any amount or rate other than zero is enough to write the group. With everything at zero it
    // is still written when the states differ and the taker is a non-contributor: SP to RJ for
    // such a taker gives a group of zeros, SP to SP gives none.
    if (zerado && (ide.UFIni == ide.UFFim || ide.indIEToma != TindIEDest::inNaoContribuinte))
        return nullptr;
    Elemento elem = CriarElemento(S("ICMSUFFim"));
    GrupoValores::Escrever(*this, elem.get(), TotaisCTe::ICMSUFFim(), f, 0);
    return elem;
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarInfTribFed()
{
    const TinfTribFed &t = m_cte->imp.infTribFed;
    const TIde &ide = m_cte->ide;
    // INSS becomes mandatory for passenger transport or excess baggage when the taker has a
    // 14-character document, the length of a CNPJ, or an address whose country code isn't 1058.
    // The document is counted after caracteresDocumento, so that punctuation doesn't decide the
    // result.
    const bool inssObrigatorio =
        (ide.tpServ == TpcteTipoServico::tsTranspPessoas || ide.tpServ == TpcteTipoServico::tsExcessoBagagem) &&
        (ValidadorDocumento::caracteresDocumento(m_cte->toma.CNPJCPF).length() == 14 || m_cte->toma.enderToma.cPais != 1058);
    const Currency zero;
    // Only amounts above zero count, so negative ones alone don't bring the group in. If INSS is
    // mandatory, the group is written even with every amount at zero.
    if (!(t.vPIS > zero) && !(t.vCOFINS > zero) && !(t.vIR > zero) && !(t.vINSS > zero) && !(t.vCSLL > zero) &&
        !inssObrigatorio)
        return nullptr;
    Elemento elem = CriarElemento(S("infTribFed"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Valor(TV::tvDecimal2, S("#244"), S("vPIS"), 1, 15, 0, t.vPIS, S("Valor do PIS")));
    Anexar(no, Valor(TV::tvDecimal2, S("#244"), S("vCOFINS"), 1, 15, 0, t.vCOFINS, S("Valor do COFINS")));
    Anexar(no, Valor(TV::tvDecimal2, S("#244"), S("vIR"), 1, 15, 0, t.vIR, S("Valor do IR")));
    // The only field here whose occurrence varies. It uses the same flag that kept the group alive
    // above, so a group written just for INSS has vINSS as mandatory.
    Anexar(no, Valor(TV::tvDecimal2, S("#244"), S("vINSS"), 1, 15, inssObrigatorio ? 1 : 0, t.vINSS, S("Valor do INSS")));
    Anexar(no, Valor(TV::tvDecimal2, S("#244"), S("vCSLL"), 1, 15, 0, t.vCSLL, S("Valor do CSLL")));
    return elem;
}

// ---------------------------------------------------------------- IBS and CBS

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarIBSCBS(const TIBSCBS &ibscbs)
{
    // Without a CST that converts to text, or without a classification code, there is no IBSCBS at
    // all, and any amounts filled below it are not written.
    const QString cst = CSTIBSCBSParaTexto(ibscbs.CST);
    if (cst.isEmpty() || ibscbs.cClassTrib.isEmpty())
        return nullptr;
    Elemento elem = CriarElemento(S("IBSCBS"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("#1"), S("CST"), 3, 3, 1, cst, kDscCST));
    Anexar(no, Texto(S("#2"), S("cClassTrib"), 6, 6, 1, ibscbs.cClassTrib, S("Código de Classificação Tributária do IBS e CBS")));
    if (ibscbs.indDoacao == TIndicadorEx::tieSim)
        Anexar(no, Texto(S("#3"), S("indDoacao"), 1, 1, 0, S("1"), S("Informar quando doação")));
    // The detailed group depends on model and CST together. CST 200 brings it in for the CT-e and
    // the simplified CT-e but not for the CT-e OS, and 222 does the reverse; 000 serves all three.
    // For other combinations, and for the GTVe, the flag stays false and only the codes are
    // written.
    bool comGrupo = false;
    if (m_modelo == TModeloCTe::moCTe || m_modelo == TModeloCTe::moCTeSimp)
        comGrupo = cst == QLatin1String("000") || cst == QLatin1String("200");
    else if (m_modelo == TModeloCTe::moCTeOS)
        comGrupo = cst == QLatin1String("000") || cst == QLatin1String("222");
    if (comGrupo)
        Anexar(no, GerarGIBSCBS(ibscbs.gIBSCBS));
    // Independent of the detailed group: a credit reversal can follow the codes directly. One
    // amount above zero is enough, and then both are written.
    if (ibscbs.gEstornoCred.vIBSEstCred > 0 || ibscbs.gEstornoCred.vCBSEstCred > 0)
        Anexar(no, GerarGEstornoCred(ibscbs.gEstornoCred));
    return elem;
}

// Writes the tax base, the state, municipal and federal shares and, when they apply, the regular
// taxation and government purchase groups. It reads ide.gCompraGov besides its argument, so the
// result isn't determined by g alone.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarGIBSCBS(const TgIBSCBS &g)
{
    const TgCompraGovReduzido &compraGov = m_cte->ide.gCompraGov;
    Elemento elem = CriarElemento(S("gIBSCBS"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Valor(TV::tvDecimal2, S("#4"), S("vBC"), 1, 15, 1, g.vBC, S("Valor da BC do ICMS")));

    // The three shares have one shape: rate, deferral, returned tax, reduction, value.
    const auto grupo = [&](const QString &tag, const QString &tagAliq, const QString &idAliq, const QString &dscAliq,
                           double aliq, const TgDif &dif, const TgDevTrib &dev, const TgRed &red,
                           const QString &tagValor, const QString &idValor, const QString &dscValor, double valor) {
        // Rate and value are mandatory in each share, even when zero; the three groups between
        // them appear only when they have something to show.
        Elemento e = CriarElemento(tag);
        Anexar(e.get(), Valor(TV::tvDecimal4, idAliq, tagAliq, 1, 7, 1, aliq, dscAliq));
        if (dif.pDif > 0)
            Anexar(e.get(), GerarGDif(dif));
        if (dev.vDevTrib > 0)
            Anexar(e.get(), GerarGDevTrib(dev));
        // A government purchase forces the reduction group. With pRedutor at 10 and both reduction
        // fields at 0, gRed still appears in all three shares, carrying those zeros.
        if (red.pRedAliq > 0 || red.pAliqEfet > 0 || compraGov.pRedutor > 0)
            Anexar(e.get(), GerarGRed(red));
        Anexar(e.get(), Valor(TV::tvDecimal2, idValor, tagValor, 1, 15, 1, valor, dscValor));
        return e;
    };
    Anexar(no, grupo(S("gIBSUF"), S("pIBSUF"), S("#6"), S("Alíquota do IBS de competência das UF"), g.gIBSUF.pIBSUF,
                     g.gIBSUF.gDif, g.gIBSUF.gDevTrib, g.gIBSUF.gRed, S("vIBSUF"), S("#23"),
                     S("Valor do IBS de competência da UF"), g.gIBSUF.vIBSUF));
    Anexar(no, grupo(S("gIBSMun"), S("pIBSMun"), S("#6"), S("Alíquota do IBS de competência do Município"),
                     g.gIBSMun.pIBSMun, g.gIBSMun.gDif, g.gIBSMun.gDevTrib, g.gIBSMun.gRed, S("vIBSMun"), S("#23"),
                     S("Valor do IBS de competência do Município"), g.gIBSMun.vIBSMun));
    // The IBS total sits between the municipal share and the CBS. It is taken from the data and
    // not added up from vIBSUF and vIBSMun.
    Anexar(no, Valor(TV::tvDecimal2, S("#26a"), S("vIBS"), 1, 15, 1, g.vIBS, S("Valor da IBS")));
    Anexar(no, grupo(S("gCBS"), S("pCBS"), S("#44"), S("Alíquota da CBS"), g.gCBS.pCBS, g.gCBS.gDif, g.gCBS.gDevTrib,
                     g.gCBS.gRed, S("vCBS"), S("#61"), S("Valor da CBS"), g.gCBS.vCBS));
    // CSTReg alone acts as the switch: if it has no text form, the regular taxation amounts are
    // left out.
    if (!CSTIBSCBSParaTexto(g.gTribRegular.CSTReg).isEmpty())
        Anexar(no, GerarGTribRegular(g.gTribRegular));
    // The state rate stands for the whole group: if it is 0, the group is left out whatever the
    // other rates are. The kind of government body comes from ide and must convert to text.
    if (g.gTribCompraGov.pAliqIBSUF > 0 && !TpEnteGovParaTexto(compraGov.tpEnteGov).isEmpty())
        Anexar(no, GerarGTribCompraGov(g.gTribCompraGov));
    return elem;
}

// Tests nothing itself; the caller has already seen pDif above zero. vDif is mandatory beside it
// and is written even when it is 0.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarGDif(const TgDif &g)
{
    Elemento elem = CriarElemento(S("gDif"));
    Anexar(elem.get(), Valor(TV::tvDecimal4, S("#10"), S("pDif"), 1, 7, 1, g.pDif, S("Percentual de diferimento")));
    Anexar(elem.get(), Valor(TV::tvDecimal2, S("#11"), S("vDif"), 1, 15, 1, g.vDif, S("Valor do Diferimento")));
    return elem;
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarGDevTrib(const TgDevTrib &g)
{
    Elemento elem = CriarElemento(S("gDevTrib"));
    Anexar(elem.get(), Valor(TV::tvDecimal2, S("#13"), S("vDevTrib"), 1, 15, 1, g.vDevTrib, S("Valor do tributo devolvido")));
    return elem;
}

// Used for all three shares, so the description of pAliqEfet is the same for the state, the
// municipality and the CBS. Both percentages are mandatory once the group exists.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarGRed(const TgRed &g)
{
    Elemento elem = CriarElemento(S("gRed"));
    Anexar(elem.get(), Valor(TV::tvDecimal4, S("#15"), S("pRedAliq"), 1, 7, 1, g.pRedAliq, S("Percentual da redução de alíquota")));
    Anexar(elem.get(), Valor(TV::tvDecimal4, S("#16"), S("pAliqEfet"), 1, 7, 1, g.pAliqEfet,
                             S("Aliquota Efetiva do IBS de competência das UF que será aplicada a Base de Cálculo")));
    return elem;
}

// Three pairs of rate and amount, for state, municipality and CBS, after the two codes. The rates
// have four decimal places and the amounts two, so a new pair needs a different type for each
// half.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarGTribRegular(const TgTribRegular &g)
{
    Elemento elem = CriarElemento(S("gTribRegular"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("#56"), S("CSTReg"), 3, 3, 1, CSTIBSCBSParaTexto(g.CSTReg), kDscCST));
    Anexar(no, Texto(S("#57"), S("cClassTribReg"), 6, 6, 1, g.cClassTribReg, S("Código de Classificação Tributária do IBS e CBS")));
    Anexar(no, Valor(TV::tvDecimal4, S("#58"), S("pAliqEfetRegIBSUF"), 1, 7, 1, g.pAliqEfetRegIBSUF, S("Valor da alíquota")));
    Anexar(no, Valor(TV::tvDecimal2, S("#59"), S("vTribRegIBSUF"), 1, 15, 1, g.vTribRegIBSUF, S("Valor do Tributo")));
    Anexar(no, Valor(TV::tvDecimal4, S("#60"), S("pAliqEfetRegIBSMun"), 1, 7, 1, g.pAliqEfetRegIBSMun, S("Valor da alíquota")));
    Anexar(no, Valor(TV::tvDecimal2, S("#61"), S("vTribRegIBSMun"), 1, 15, 1, g.vTribRegIBSMun, S("Valor do Tributo")));
    Anexar(no, Valor(TV::tvDecimal4, S("#62"), S("pAliqEfetRegCBS"), 1, 7, 1, g.pAliqEfetRegCBS, S("Valor da alíquota")));
    Anexar(no, Valor(TV::tvDecimal2, S("#63"), S("vTribRegCBS"), 1, 15, 1, g.vTribRegCBS, S("Valor do Tributo")));
    return elem;
}

// The same three pairs as in regular taxation, but without codes of its own. All the fields share
// one id, so an alert can be traced to its field only by the tag.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarGTribCompraGov(const TgTribCompraGov &g)
{
    Elemento elem = CriarElemento(S("gTribCompraGov"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Valor(TV::tvDecimal4, S("#1"), S("pAliqIBSUF"), 1, 7, 1, g.pAliqIBSUF, S("Aliquota do IBS UF")));
    Anexar(no, Valor(TV::tvDecimal2, S("#1"), S("vTribIBSUF"), 1, 15, 1, g.vTribIBSUF, S("Valor da Tributação do IBS UF")));
    Anexar(no, Valor(TV::tvDecimal4, S("#1"), S("pAliqIBSMun"), 1, 7, 1, g.pAliqIBSMun, S("Aliquota do IBS Municipal")));
    Anexar(no, Valor(TV::tvDecimal2, S("#1"), S("vTribIBSMun"), 1, 15, 1, g.vTribIBSMun, S("Valor da Tributação do IBS Municipal")));
    Anexar(no, Valor(TV::tvDecimal4, S("#1"), S("pAliqCBS"), 1, 7, 1, g.pAliqCBS, S("Aliquota do CBS")));
    Anexar(no, Valor(TV::tvDecimal2, S("#1"), S("vTribCBS"), 1, 15, 1, g.vTribCBS, S("Valor da Tributação do CBS")));
    return elem;
}

// Made directly in the document, unlike the other reform groups: no prefix.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarGEstornoCred(const TgEstornoCred &g)
{
    // Only the container is created this way; its two fields go through Valor and Anexar like
    // those of the other groups.
    Elemento elem = Documento()->CriarElemento(S("gEstornoCred"), {}, {});
    Anexar(elem.get(), Valor(TV::tvDecimal2, S("#1"), S("vIBSEstCred"), 1, 15, 1, g.vIBSEstCred, S("Valor do IBS a ser estornado")));
    Anexar(elem.get(), Valor(TV::tvDecimal2, S("#1"), S("vCBSEstCred"), 1, 15, 1, g.vCBSEstCred, S("Valor do CBS a ser estornado")));
    return elem;
}

} // namespace cte

#undef S
