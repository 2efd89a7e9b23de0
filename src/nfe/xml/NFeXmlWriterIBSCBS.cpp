// Groups of the consumption-tax reform: the item's IBSCBS with its
// sub-groups, the referenced document of an item, the IBSCBSTot totals and the
// government-purchase and advance-payment groups of ide.
#include "nfe/xml/NFeXmlWriter.h"

#include "nfe/xml/NFeXmlWriterApoio.h"

using TV = TTipoValorXml;
// Writes the consumption-tax groups: IS and IBSCBS per item, their totals, the document an item
// refers to, and the government-purchase and advance-payment groups of ide. GerarIBSCBS picks the
// sub-group from the item's CST and the note's model, and smaller generators fill it. An optional
// group that does not apply is returned as null or never opened. Values are written as stored in
// the note; nothing is calculated or summed here. The flags m_gerouIS and m_gerouIBSCBS, set while
// items are written, tell GerarISTot and GerarIBSCBSTot whether to write, so the items must come
// first.
#define S QStringLiteral

namespace {

// Field descriptions that more than one generator passes along with a tag. A change to one of
// these texts therefore shows up in several groups.
const QString kDscCST = S("Código da situação tributária ");
const QString kDscClassTrib = S("Código de Classificação Tributária do IBS e CBS");
const QString kDscVIBS = S("Valor da IBS");
const QString kDscVCBS = S("Valor da CBS");
const QString kDscDif = S("Valor do Diferimento");
const QString kDscDevTrib = S("Valor do tributo devolvido");
const QString kDscCredPres = S("Valor do Crédito Presumido");
const QString kDscCredPresCondSus = S("Valor do Crédito Presumido em condição suspensiva.");
const QString kDscIBSEstCred = S("Valor do IBS a ser estornado");
const QString kDscCBSEstCred = S("Valor do CBS a ser estornado");

// Decides whether an optional group has anything to say. The test is strictly greater than zero:
// {0, 0, 0.01} gives true, while {0, -5} and an empty list give false, so negative amounts never
// open a group.
bool AlgumPositivo(std::initializer_list<double> valores)
{
    for (double v : valores)
        if (v > 0)
            return true;
    return false;
}

// Formats the assessment period as year and month, for example 2030-03, which fills the exact
// width of 7 that both competApur fields demand. The capital MM matters, since Qt reads mm as
// minutes. An invalid date gives an empty string.
QString Competencia(const QDateTime &dh) { return dh.isValid() ? dh.toString(S("yyyy-MM")) : QString(); }

} // namespace

// Tells whether the note is a government purchase, which needs both the kind of entity and the
// kind of operation. GerarGCompraGov, gRed and gTribCompraGov all ask this one method, so the
// note-level group and the item-level groups appear together.
bool TNFeXmlWriter::CompraGovernamental() const
{
    const TgCompraGov &g = m_nfe->ide.gCompraGov;
    return g.tpEnteGov != TtpEnteGov::tcgNenhum && g.tpOperGov != TtpOperGov::togNenhum;
}

// Writes the item's selective-tax group, or returns null when the layout is older than 4.00 or
// either of the two codes is blank.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarIS(const TgIS &g)
{
    if (Versao() < 4.00 || g.CSTIS.trimmed().isEmpty() || g.cClassTribIS.trimmed().isEmpty())
        return nullptr;
    // Set only once the group is certain to be written. GerarISTot then writes a total even if
    // that total is zero.
    m_gerouIS = true;
    Elemento elem = CriarElemento(S("IS"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvTexto, S("UB02"), S("CSTIS"), 3, 3, 1, g.CSTIS,
                           S("Código Situação Tributária do Imposto Seletivo")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("UB03"), S("cClassTribIS"), 6, 6, 1, g.cClassTribIS,
                           S("Código de Classificação Tributária do Imposto Seletivo")));
    // The calculation (base, rates, value) goes together or not at all.
    if (AlgumPositivo({g.vBCIS, g.pIS, g.pISEspec, g.qTrib, g.vIS}) || !g.uTrib.trimmed().isEmpty()) {
        Anexar(no, AdicionarNo(TV::tvDecimal2, S("UB05"), S("vBCIS"), 1, 15, 1, V(g.vBCIS), S("Valor do BC")));
        Anexar(no, AdicionarNo(TV::tvDecimal4, S("UB06"), S("pIS"), 1, 7, 1, V(g.pIS),
                               S("Alíquota do Imposto Seletivo (percentual)")));
        // The per-unit rate is the exception within the calculation: it is written only when
        // positive.
        if (g.pISEspec > 0)
            Anexar(no, AdicionarNo(TV::tvDecimal4, S("UB07"), S("pISEspec"), 1, 7, 0, V(g.pISEspec),
                                   S("Alíquota do Imposto Seletivo (por valor)")));
        // Unit and quantity form a pair led by the unit. A quantity without a unit is not written,
        // while a unit without a quantity brings a qTrib of zero.
        if (!g.uTrib.trimmed().isEmpty()) {
            Anexar(no, AdicionarNo(TV::tvTexto, S("UB09"), S("uTrib"), 1, 6, 1, g.uTrib,
                                   S("Unidade de medida apropriada para apuração do Imposto Seletivo")));
            Anexar(no, AdicionarNo(TV::tvDecimal4, S("UB10"), S("qTrib"), 1, 15, 1, V(g.qTrib),
                                   S("Quantidade com base no campo uTrib informado")));
        }
        Anexar(no, AdicionarNo(TV::tvDecimal2, S("UB11"), S("vIS"), 1, 15, 1, V(g.vIS),
                               S("Valor do Imposto Seletivo calculado")));
    }
    return elem;
}

// Writes the selective-tax total when an item has written its IS group or when the stored total is
// positive. An item with an IS group of value 0 therefore still leads to an ISTot with vIS 0.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarISTot(const TISTot &t)
{
    if (Versao() < 4.00 || (!m_gerouIS && !(t.vIS > 0)))
        return nullptr;
    Elemento elem = CriarElemento(S("ISTot"));
    Anexar(elem.get(), AdicionarNo(TV::tvDecimal2, S("W34a"), S("vIS"), 1, 15, 1, V(t.vIS),
                                   S("Valor Total do Imposto Seletivo")));
    return elem;
}

// Writes the item's IBS/CBS group: the two codes first, then the sub-group chosen by CST, then
// credit reversal, then at most one presumed-credit group. Returns null, leaving the flag for the
// totals untouched, when CST or cClassTrib is not set.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarIBSCBS(const TIBSCBS &grupo)
{
    if (grupo.CST == TCSTIBSCBS::cstNenhum || grupo.cClassTrib.isEmpty())
        return nullptr;
    // GerarIBSCBSTot writes nothing unless some item has passed this line.
    m_gerouIBSCBS = true;
    const bool nfe55 = m_nfe->ide.mod == 55;
    Elemento elem = CriarElemento(S("IBSCBS"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvTexto, S("UB12"), S("CST"), 3, 3, 1, CSTIBSCBSParaTexto(grupo.CST), kDscCST));
    Anexar(no, AdicionarNo(TV::tvTexto, S("UB13"), S("cClassTrib"), 6, 6, 1, grupo.cClassTrib, kDscClassTrib));
    // Only a yes is written, as the fixed value 1; otherwise the tag is absent.
    if (grupo.indDoacao == TIndicadorEx::tieSim)
        Anexar(no, AdicionarNo(TV::tvTexto, S("#3"), S("indDoacao"), 1, 1, 0, S("1"), S("Informar quando doação")));

    using C = TCSTIBSCBS;
    // The CST decides which sub-group may appear, and for some codes the model has a say too. With
    // cst550, model 55 gets gIBSCBS, while model 65 gets just CST and cClassTrib.
    switch (grupo.CST) {
    case C::cst000:
    case C::cst200:
    case C::cst220:
    case C::cst510:
        Anexar(no, GerargIBSCBS(grupo.gIBSCBS));
        break;
    case C::cst515:
    case C::cst550:
    case C::cst830:
        if (nfe55)
            Anexar(no, GerargIBSCBS(grupo.gIBSCBS));
        break;
    case C::cst620:
        Anexar(no, GerargIBSCBSMono(grupo.gIBSCBSMono));
        break;
    case C::cst800:
        if (nfe55)
            Anexar(no, GerargTransfCred(grupo.gTransfCred));
        break;
    case C::cst811:
        if (nfe55)
            Anexar(no, GerargAjusteCompet(grupo.gAjusteCompet));
        break;
    // A CST not listed above is still valid here: its group carries the codes without a
    // calculation.
    default:
        break;
    }

    const TgEstornoCred &est = grupo.gEstornoCred;
    // The reversal group appears when it has an amount. On a model 55 note whose debit type
    // converts to 07 it appears regardless, and its two values may then go out as zero.
    if (AlgumPositivo({est.vIBSEstCred, est.vCBSEstCred}) ||
        (nfe55 && TpNFDebitoToStr(m_nfe->ide.tpNFDebito) == QLatin1String("07")))
        Anexar(no, GerargEstornoCred(est));

    // The two presumed-credit groups exclude each other. If both are filled in, the one for the
    // operation is written and the ZFM one is ignored.
    if (grupo.gCredPresOper.cCredPres != TcCredPres::cpNenhum)
        Anexar(no, GerargCredPresOper(grupo.gCredPresOper));
    else if (grupo.gCredPresIBSZFM.tpCredPresIBSZFM != TTpCredPresIBSZFM::tcpNenhum)
        Anexar(no, GerargCredPresIBSZFM(grupo.gCredPresIBSZFM));
    return elem;
}

// Writes the regular calculation: the base, the state share, the municipal share, the IBS total,
// then CBS. The order of the calls is the order of the tags.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerargIBSCBS(const TgIBSCBS &g)
{
    Elemento elem = CriarElemento(S("gIBSCBS"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("UB16"), S("vBC"), 1, 15, 1, V(g.vBC), S("Valor da BC do ICMS")));
    // The braces fill CamposAliquotaIBSCBS by position: group tag, then id, tag and description of
    // the rate, then the same three for the value. Swapping two entries still compiles, because
    // all of them are strings.
    Anexar(no, GerargAliquotaIBSCBS({S("gIBSUF"), S("UB18"), S("pIBSUF"), S("Alíquota do IBS de competência das UF"),
                                     S("UB35"), S("vIBSUF"), S("Valor do IBS de competência da UF")},
                                    g.gIBSUF.pIBSUF, g.gIBSUF.gDif, g.gIBSUF.gDevTrib, g.gIBSUF.gRed, g.gIBSUF.vIBSUF));
    Anexar(no, GerargAliquotaIBSCBS({S("gIBSMun"), S("UB18"), S("pIBSMun"), S("Alíquota do IBS de competência do Município"),
                                     S("UB35"), S("vIBSMun"), S("Valor do IBS de competência da UF")},
                                    g.gIBSMun.pIBSMun, g.gIBSMun.gDif, g.gIBSMun.gDevTrib, g.gIBSMun.gRed,
                                    g.gIBSMun.vIBSMun));
    // The IBS total covers both shares and follows them. It is taken from the note as it stands,
    // not added up from vIBSUF and vIBSMun.
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("UB35"), S("vIBS"), 1, 15, 1, V(g.vIBS), kDscVIBS));
    Anexar(no, GerargAliquotaIBSCBS({S("gCBS"), S("UB61"), S("pCBS"), S("Alíquota da CBS"), S("UB83"), S("vCBS"),
                                     S("Valor da CBS")},
                                    g.gCBS.pCBS, g.gCBS.gDif, g.gCBS.gDevTrib, g.gCBS.gRed, g.gCBS.vCBS));
    // The regular-taxation group depends on its own CST, separate from the item's CST tested in
    // GerarIBSCBS.
    if (g.gTribRegular.CSTReg != TCSTIBSCBS::cstNenhum)
        Anexar(no, GerargTribRegular(g.gTribRegular));
    // The decision comes from the note's ide, not from the item, so every item that reaches this
    // method in a government purchase gets the group, even with zero values.
    if (CompraGovernamental())
        Anexar(no, GerargTribCompraGov(g.gTribCompraGov));
    return elem;
}

// Shared body of gIBSUF, gIBSMun and gCBS, which differ only in tag names, ids and descriptions.
// The rate comes first and the value last, with the optional deferral, refund and reduction groups
// between them. Rate and value are mandatory, so a zero is written too.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerargAliquotaIBSCBS(const CamposAliquotaIBSCBS &campos, double aliquota,
                                                            const TgDif &dif, const TgDevTrib &devTrib,
                                                            const TgRed &red, double valor)
{
    Elemento elem = CriarElemento(campos.grupo);
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvDecimal4, campos.idAliquota, campos.tagAliquota, 1, 7, 1, V(aliquota),
                           campos.dscAliquota));
    // The percentage alone opens the deferral group: a vDif stored without a pDif is not written.
    if (dif.pDif > 0) {
        // AdicionarFilho creates the child inside its parent and hands back a plain pointer for
        // filling it, so unlike elem it needs no Anexar.
        TZIDeXmlNode *g = no->AdicionarFilho(S("gDif"));
        Anexar(g, AdicionarNo(TV::tvDecimal4, S("UB22"), S("pDif"), 1, 7, 1, V(dif.pDif), S("Percentual do diferimento")));
        Anexar(g, AdicionarNo(TV::tvDecimal2, S("UB23"), S("vDif"), 1, 15, 1, V(dif.vDif), kDscDif));
    }
    if (devTrib.vDevTrib > 0) {
        TZIDeXmlNode *g = no->AdicionarFilho(S("gDevTrib"));
        Anexar(g, AdicionarNo(TV::tvDecimal2, S("UB25"), S("vDevTrib"), 1, 15, 1, V(devTrib.vDevTrib), kDscDevTrib));
    }
    // A government purchase forces the reduction group open. Without any reduction it then carries
    // 0 for both pRedAliq and pAliqEfet; on other notes, one positive figure of the two is needed.
    if (red.pRedAliq > 0 || red.pAliqEfet > 0 || CompraGovernamental()) {
        TZIDeXmlNode *g = no->AdicionarFilho(S("gRed"));
        Anexar(g, AdicionarNo(TV::tvDecimal4, S("UB27"), S("pRedAliq"), 1, 7, 1, V(red.pRedAliq),
                              S("Percentual da redução de alíquota")));
        Anexar(g, AdicionarNo(TV::tvDecimal4, S("UB28"), S("pAliqEfet"), 1, 7, 1, V(red.pAliqEfet),
                              S("Aliquota Efetiva do IBS de competência das UF que será aplicada a Base de Cálculo")));
    }
    Anexar(no, AdicionarNo(TV::tvDecimal2, campos.idValor, campos.tagValor, 1, 15, 1, V(valor), campos.dscValor));
    return elem;
}

// Writes how the item would be taxed under the regular rules. The caller has already tested
// CSTReg, so all eight fields are mandatory here and zero rates and values are written out.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerargTribRegular(const TgTribRegular &g)
{
    Elemento elem = CriarElemento(S("gTribRegular"));
    TZIDeXmlNode *no = elem.get();
    const QString dscAliq = S("Valor da alíquota");
    const QString dscValor = S("Valor do Tributo");
    Anexar(no, AdicionarNo(TV::tvTexto, S("#56"), S("CSTReg"), 3, 3, 1, CSTIBSCBSParaTexto(g.CSTReg), kDscCST));
    Anexar(no, AdicionarNo(TV::tvTexto, S("#57"), S("cClassTribReg"), 6, 6, 1, g.cClassTribReg, kDscClassTrib));
    Anexar(no, AdicionarNo(TV::tvDecimal4, S("#58"), S("pAliqEfetRegIBSUF"), 1, 7, 1, V(g.pAliqEfetRegIBSUF), dscAliq));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("#59"), S("vTribRegIBSUF"), 1, 15, 1, V(g.vTribRegIBSUF), dscValor));
    Anexar(no, AdicionarNo(TV::tvDecimal4, S("#60"), S("pAliqEfetRegIBSMun"), 1, 7, 1, V(g.pAliqEfetRegIBSMun), dscAliq));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("#61"), S("vTribRegIBSMun"), 1, 15, 1, V(g.vTribRegIBSMun), dscValor));
    Anexar(no, AdicionarNo(TV::tvDecimal4, S("#62"), S("pAliqEfetRegCBS"), 1, 7, 1, V(g.pAliqEfetRegCBS), dscAliq));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("#63"), S("vTribRegCBS"), 1, 15, 1, V(g.vTribRegCBS), dscValor));
    return elem;
}

// Writes the rate and value pairs for a government purchase, in the order state, municipality,
// CBS. GerargIBSCBS decides whether it applies; this method adds no test of its own.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerargTribCompraGov(const TgTribCompraGov &g)
{
    Elemento elem = CriarElemento(S("gTribCompraGov"));
    TZIDeXmlNode *no = elem.get();
    // The six fields share one id, so only the tag tells them apart in whatever uses the id.
    const QString id = S("#1");
    Anexar(no, AdicionarNo(TV::tvDecimal4, id, S("pAliqIBSUF"), 1, 7, 1, V(g.pAliqIBSUF), S("Aliquota do IBS UF")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, id, S("vTribIBSUF"), 1, 15, 1, V(g.vTribIBSUF),
                           S("Valor da Tributação do IBS UF")));
    Anexar(no, AdicionarNo(TV::tvDecimal4, id, S("pAliqIBSMun"), 1, 7, 1, V(g.pAliqIBSMun),
                           S("Aliquota do IBS Municipal")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, id, S("vTribIBSMun"), 1, 15, 1, V(g.vTribIBSMun),
                           S("Valor da Tributação do IBS Municipal")));
    Anexar(no, AdicionarNo(TV::tvDecimal4, id, S("pAliqCBS"), 1, 7, 1, V(g.pAliqCBS), S("Aliquota do CBS")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, id, S("vTribCBS"), 1, 15, 1, V(g.vTribCBS),
                           S("Valor da Tributação do CBS")));
    return elem;
}

// Writes the single-phase taxation of an item with CST 620. Up to four sub-groups, each opened by
// its own figures, are followed by the two item totals.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerargIBSCBSMono(const TgIBSCBSMono &g)
{
    Elemento elem = CriarElemento(S("gIBSCBSMono"));
    TZIDeXmlNode *no = elem.get();
    // The helpers shorten the calls below: four decimals for rates and quantities, two for money.
    // Ids and tags arrive as plain char pointers because S accepts only literals, and
    // QLatin1String fits them as long as they stay free of accents. Descriptions have accents and
    // so are passed as QString.
    const auto dec4 = [&](TZIDeXmlNode *pai, const char *id, const char *tag, int max, int ocorrencia, double v,
                          const QString &dsc) {
        Anexar(pai, AdicionarNo(TV::tvDecimal4, QLatin1String(id), QLatin1String(tag), 1, max, ocorrencia, V(v), dsc));
    };
    const auto dec2 = [&](TZIDeXmlNode *pai, const char *id, const char *tag, double v, const QString &dsc) {
        Anexar(pai, AdicionarNo(TV::tvDecimal2, QLatin1String(id), QLatin1String(tag), 1, 15, 1, V(v), dsc));
    };

    const TgMonoPadrao &p = g.gMonoPadrao;
    if (AlgumPositivo({p.adRemIBS, p.adRemCBS, p.vIBSMono, p.vCBSMono})) {
        TZIDeXmlNode *n = no->AdicionarFilho(S("gMonoPadrao"));
        // The quantity is the optional field of the group (occurrence 0) with room for 15
        // characters, while the rates are mandatory and limited to 7.
        dec4(n, "UB85", "qBCMono", 15, 0, p.qBCMono, S("Quantidade tributada"));
        dec4(n, "UB86", "adRemIBS", 7, 1, p.adRemIBS, S("Alíquota ad rem do IBS"));
        dec4(n, "UB87", "adRemCBS", 7, 1, p.adRemCBS, S("Alíqutoa ad rem da CBS"));
        dec2(n, "UB88", "vIBSMono", p.vIBSMono, S("Valor do IBS monofásico"));
        dec2(n, "UB89", "vCBSMono", p.vCBSMono, S("Valor da CBS monofásica"));
    }
    const QString dscAdRem = S("Alíquota ad rem do imposto sujeito a retenção");
    const QString dscValorRet = S("Valor do IBS monofásico sujeito a retenção");
    const TgMonoReten &rn = g.gMonoReten;
    // Tax subject to withholding and tax already withheld (gMonoRet below) are separate groups
    // with similar tags. Each is tested by itself, so an item may carry both.
    if (AlgumPositivo({rn.adRemIBSReten, rn.vIBSMonoReten, rn.adRemCBSReten, rn.vCBSMonoReten})) {
        TZIDeXmlNode *n = no->AdicionarFilho(S("gMonoReten"));
        dec4(n, "UB91", "qBCMonoReten", 15, 0, rn.qBCMonoReten, S("Quantidade tributada sujeita a retenção"));
        dec4(n, "UB92", "adRemIBSReten", 7, 1, rn.adRemIBSReten, dscAdRem);
        dec2(n, "UB93", "vIBSMonoReten", rn.vIBSMonoReten, dscValorRet);
        dec4(n, "UB92", "adRemCBSReten", 7, 1, rn.adRemCBSReten, dscAdRem);
        dec2(n, "UB93", "vCBSMonoReten", rn.vCBSMonoReten, dscValorRet);
    }
    const TgMonoRet &rt = g.gMonoRet;
    if (AlgumPositivo({rt.qBCMonoRet, rt.adRemIBSRet, rt.vIBSMonoRet, rt.adRemCBSRet, rt.vCBSMonoRet})) {
        TZIDeXmlNode *n = no->AdicionarFilho(S("gMonoRet"));
        dec4(n, "UB91", "qBCMonoRet", 15, 0, rt.qBCMonoRet, S("Quantidade tributada sujeita a retenção"));
        dec4(n, "UB92", "adRemIBSRet", 7, 1, rt.adRemIBSRet, dscAdRem);
        dec2(n, "UB93", "vIBSMonoRet", rt.vIBSMonoRet, dscValorRet);
        dec4(n, "UB92", "adRemCBSRet", 7, 1, rt.adRemCBSRet, dscAdRem);
        dec2(n, "UB93", "vCBSMonoRet", rt.vCBSMonoRet, dscValorRet);
    }
    const TgMonoDif &d = g.gMonoDif;
    // Deferral has a percentage and a value for each of the two taxes. One positive figure among
    // the four writes the full group, so a deferral of IBS alone sends the CBS pair as zeros.
    if (AlgumPositivo({d.pDifIBS, d.vIBSMonoDif, d.pDifCBS, d.vCBSMonoDif})) {
        const QString dscPDif = S("Percentual do diferimento do imposto monofásico");
        TZIDeXmlNode *n = no->AdicionarFilho(S("gMonoDif"));
        dec4(n, "UB100", "pDifIBS", 7, 1, d.pDifIBS, dscPDif);
        dec2(n, "UB101", "vIBSMonoDif", d.vIBSMonoDif, S("Valor do IBS mono diferido."));
        dec4(n, "UB102", "pDifCBS", 7, 1, d.pDifCBS, dscPDif);
        dec2(n, "UB103", "vCBSMonoDif", d.vCBSMonoDif, S("Valor do CBS Mono diferido."));
    }
    // The totals stand outside the tests above, so they are written even when no sub-group was
    // opened.
    dec2(no, "UB104", "vTotIBSMonoItem", g.vTotIBSMonoItem, S("Total de IBS Monofásico."));
    dec2(no, "UB105", "vTotCBSMonoItem", g.vTotCBSMonoItem, S("Total da CBS Monofásica"));
    return elem;
}

// Writes the credit transfer used by CST 800 on model 55. Both values are mandatory, so a transfer
// of only one tax shows the other as zero.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerargTransfCred(const TgTransfCred &g)
{
    Elemento elem = CriarElemento(S("gTransfCred"));
    Anexar(elem.get(), AdicionarNo(TV::tvDecimal2, S("UB85"), S("vIBS"), 1, 15, 1, V(g.vIBS), kDscVIBS));
    Anexar(elem.get(), AdicionarNo(TV::tvDecimal2, S("UB86"), S("vCBS"), 1, 15, 1, V(g.vCBS), kDscVCBS));
    return elem;
}

// Writes the period adjustment used by CST 811 on model 55. An invalid competApur reaches the
// mandatory field as an empty text.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerargAjusteCompet(const TgAjusteCompet &g)
{
    Elemento elem = CriarElemento(S("gAjusteCompet"));
    Anexar(elem.get(), AdicionarNo(TV::tvTexto, S("UB112"), S("competApur"), 7, 7, 1, Competencia(g.competApur)));
    Anexar(elem.get(), AdicionarNo(TV::tvDecimal2, S("UB113"), S("vIBS"), 1, 15, 1, V(g.vIBS), kDscVIBS));
    Anexar(elem.get(), AdicionarNo(TV::tvDecimal2, S("UB114"), S("vCBS"), 1, 15, 1, V(g.vCBS), kDscVCBS));
    return elem;
}

// Writes both reversal values without testing them, since GerarIBSCBS may ask for the group while
// both are zero.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerargEstornoCred(const TgEstornoCred &g)
{
    Elemento elem = CriarElemento(S("gEstornoCred"));
    Anexar(elem.get(), AdicionarNo(TV::tvDecimal2, S("#1"), S("vIBSEstCred"), 1, 7, 1, V(g.vIBSEstCred), kDscIBSEstCred));
    Anexar(elem.get(), AdicionarNo(TV::tvDecimal2, S("#1"), S("vCBSEstCred"), 1, 15, 1, V(g.vCBSEstCred), kDscCBSEstCred));
    return elem;
}

// Writes the presumed credit of the operation: base and code first, then one group per tax.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerargCredPresOper(const TgCredPresOper &g)
{
    Elemento elem = CriarElemento(S("gCredPresOper"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("#1"), S("vBCCredPres"), 1, 15, 1, V(g.vBCCredPres),
                           S("Valor da Base de Cálculo do Crédito Presumido da Operação ")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("#1"), S("cCredPres"), 2, 2, 1, CCredPresParaTexto(g.cCredPres),
                           kDscCBSEstCred));
    // The percentage decides for each tax separately, so an IBS credit can go out without a CBS
    // one. An amount stored with a percentage of zero is not written.
    if (g.gIBSCredPres.pCredPres > 0)
        Anexar(no, GerarCredPres(S("gIBSCredPres"), g.gIBSCredPres));
    if (g.gCBSCredPres.pCredPres > 0)
        Anexar(no, GerarCredPres(S("gCBSCredPres"), g.gCBSCredPres));
    return elem;
}

// Shared body of gIBSCredPres and gCBSCredPres; nome supplies the tag, and the fields inside are
// the same for both.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarCredPres(const QString &nome, const TgIBSCBSCredPres &g)
{
    Elemento elem = CriarElemento(nome);
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvDecimal4, S("UB57"), S("pCredPres"), 1, 7, 1, V(g.pCredPres),
                           S("Percentual do Crédito Presumido")));
    // The two values exclude each other: the suspended one wins.
    if (g.vCredPresCondSus > 0)
        Anexar(no, AdicionarNo(TV::tvDecimal2, S("UB59"), S("vCredPresCondSus"), 1, 15, 1, V(g.vCredPresCondSus),
                               kDscCredPresCondSus));
    else
        Anexar(no, AdicionarNo(TV::tvDecimal2, S("UB58"), S("vCredPres"), 1, 15, 1, V(g.vCredPres), kDscCredPres));
    return elem;
}

// Writes the ZFM presumed credit with its period, classification and value, all mandatory.
// GerarIBSCBS calls it only when the classification is set and no operation credit took
// precedence.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerargCredPresIBSZFM(const TCredPresIBSZFM &g)
{
    Elemento elem = CriarElemento(S("gCredPresIBSZFM"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvTexto, S("UB132"), S("competApur"), 7, 7, 1, Competencia(g.competApur)));
    Anexar(no, AdicionarNo(TV::tvTexto, S("UB133"), S("tpCredPresIBSZFM"), 1, 15, 1,
                           TpCredPresIBSZFMToStr(g.tpCredPresIBSZFM),
                           S("Classificação de acordo com o art. 450, § 1º, da LC 214/25 para o cálculo do crédito "
                             "presumido na ZFM")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("UB134"), S("vCredPresIBSZFM"), 1, 15, 1, V(g.vCredPresIBSZFM),
                           S("Valor do crédito presumido calculado sobre o saldo devedor apurado")));
    return elem;
}

// Writes the reference from an item to another fiscal document, or returns null when the key is
// blank. GerarDet attaches it as the last child of det.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarDFeReferenciado(const TDFeReferenciado &grupo)
{
    if (grupo.chaveAcesso.trimmed().isEmpty())
        return nullptr;
    const QString dsc = S("Chave de acesso do DF-e referenciado");
    Elemento elem = CriarElemento(S("DFeReferenciado"));
    Anexar(elem.get(), AdicionarNo(TV::tvTexto, S("VB02"), S("chaveAcesso"), 44, 44, 1, grupo.chaveAcesso, dsc));
    // A key that fails the check raises an alert but stays in the node. The check runs only for a
    // filled key, because blank ones left the method above.
    if (!NFeApoio::ValidarChaveAcesso(grupo.chaveAcesso))
        AdicionarAlerta(S("VB02"), S("chaveAcesso"), dsc, ERR_MSG_INVALIDO);
    // The item number is optional, as the reference may concern the whole document.
    Anexar(elem.get(), AdicionarNo(TV::tvInteiro, S("VB03"), S("nItem"), 1, 3, 0, grupo.nItem, S("Numero do item")));
    return elem;
}

// Writes the note's IBS/CBS totals, but only if an item has written its IBSCBS group; without one,
// even positive stored totals are left out. The base is written each time, and the groups after it
// open only when they hold a positive amount.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarIBSCBSTot(const TIBSCBSTot &t)
{
    if (!m_gerouIBSCBS)
        return nullptr;
    Elemento elem = CriarElemento(S("IBSCBSTot"));
    TZIDeXmlNode *no = elem.get();
    // All totals are mandatory money fields with two decimals, so the helper fixes those settings.
    // The width defaults to 15 and is overridden only where a field is narrower.
    const auto valor = [&](TZIDeXmlNode *pai, const char *id, const char *tag, double v, const QString &dsc,
                           int max = 15) {
        Anexar(pai, AdicionarNo(TV::tvDecimal2, QLatin1String(id), QLatin1String(tag), 1, max, 1, V(v), dsc));
    };
    valor(no, "W35", "vBCIBSCBS", t.vBCIBSCBS, S("Valor total da BC do IBS e da CBS"));

    const TgIBSTot &ibs = t.gIBS;
    // Once one of these figures is positive, both the state and the municipal parts are written in
    // full. A vIBS of 10 with nothing deferred or refunded gives vDif 0 and vDevTrib 0 in each
    // part.
    if (AlgumPositivo({ibs.vIBS, ibs.gIBSUF.vDif, ibs.gIBSUF.vDevTrib, ibs.gIBSMun.vDif, ibs.gIBSMun.vDevTrib,
                       ibs.vCredPres, ibs.vCredPresCondSus})) {
        TZIDeXmlNode *g = no->AdicionarFilho(S("gIBS"));
        TZIDeXmlNode *uf = g->AdicionarFilho(S("gIBSUF"));
        valor(uf, "W38", "vDif", ibs.gIBSUF.vDif, kDscDif);
        valor(uf, "W39", "vDevTrib", ibs.gIBSUF.vDevTrib, kDscDevTrib);
        valor(uf, "W41", "vIBSUF", ibs.gIBSUF.vIBSUF, S("Valor do IBS de competência da UF"));
        TZIDeXmlNode *mun = g->AdicionarFilho(S("gIBSMun"));
        valor(mun, "W43", "vDif", ibs.gIBSMun.vDif, kDscDif);
        valor(mun, "W44", "vDevTrib", ibs.gIBSMun.vDevTrib, kDscDevTrib);
        valor(mun, "W46", "vIBSMun", ibs.gIBSMun.vIBSMun, S("Valor do IBS de competência do Município"));
        valor(g, "W48", "vIBS", ibs.vIBS, kDscVIBS);
        valor(g, "W48", "vCredPres", ibs.vCredPres, kDscCredPres);
        valor(g, "W49", "vCredPresCondSus", ibs.vCredPresCondSus, kDscCredPresCondSus);
    }

    const TgCBSTot &cbs = t.gCBS;
    // CBS has no split by state and municipality, so its figures sit directly in gCBS. The test is
    // separate from the IBS one, and either group can appear alone.
    if (AlgumPositivo({cbs.vDif, cbs.vDevTrib, cbs.vCBS, cbs.vCredPres, cbs.vCredPresCondSus})) {
        TZIDeXmlNode *g = no->AdicionarFilho(S("gCBS"));
        valor(g, "W53", "vDif", cbs.vDif, kDscDif);
        valor(g, "W54", "vDevTrib", cbs.vDevTrib, kDscDevTrib);
        valor(g, "W56", "vCBS", cbs.vCBS, kDscVCBS);
        valor(g, "W56a", "vCredPres", cbs.vCredPres, S("Valor total do crédito presumido"));
        valor(g, "W56b", "vCredPresCondSus", cbs.vCredPresCondSus, kDscCredPresCondSus);
    }

    const TgMono &m = t.gMono;
    // The single-phase totals cover the normal, to-be-withheld and already-withheld amounts. One
    // positive amount brings out all six, in that order and with IBS before CBS.
    if (AlgumPositivo({m.vIBSMono, m.vCBSMono, m.vIBSMonoReten, m.vCBSMonoReten, m.vIBSMonoRet, m.vCBSMonoRet})) {
        TZIDeXmlNode *g = no->AdicionarFilho(S("gMono"));
        valor(g, "W58", "vIBSMono", m.vIBSMono, S("Valor do IBS monofásico"));
        valor(g, "W59", "vCBSMono", m.vCBSMono, S("Valor da CBS monofásica"));
        valor(g, "W58", "vIBSMonoReten", m.vIBSMonoReten, S("Valor do IBS monofásico sujeito a retenção"));
        valor(g, "W59", "vCBSMonoReten", m.vCBSMonoReten, S("Valor total da CBS monofásica sujeita a retenção"));
        valor(g, "W58", "vIBSMonoRet", m.vIBSMonoRet, S("Valor do IBS monofásico retido anteriormente"));
        valor(g, "W59", "vCBSMonoRet", m.vCBSMonoRet, S("Valor da CBS monofásica retida anteriormente"));
    }

    const TgEstornoCred &e = t.gEstornoCred;
    // Here a positive amount is required, unlike in the item: a reversal written there only
    // because of the debit type, with zeros, does not produce this total.
    if (AlgumPositivo({e.vIBSEstCred, e.vCBSEstCred})) {
        TZIDeXmlNode *g = no->AdicionarFilho(S("gEstornoCred"));
        valor(g, "#1", "vIBSEstCred", e.vIBSEstCred, kDscIBSEstCred, 7);
        valor(g, "#1", "vCBSEstCred", e.vCBSEstCred, kDscCBSEstCred);
    }
    return elem;
}

// Writes the note-level data of a government purchase. It relies on CompraGovernamental, so both
// types are known to be set by the time they are converted to text; the reduction percentage is
// written even when zero.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarGCompraGov()
{
    if (!CompraGovernamental())
        return nullptr;
    const TgCompraGov &g = m_nfe->ide.gCompraGov;
    Elemento elem = CriarElemento(S("gCompraGov"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvTexto, S("B32"), S("tpEnteGov"), 1, 1, 1, TpEnteGovParaTexto(g.tpEnteGov),
                           S("Tipo de Ente governamental")));
    Anexar(no, AdicionarNo(TV::tvDecimal4, S("B33"), S("pRedutor"), 1, 7, 1, V(g.pRedutor),
                           S("Percentual de redução de aliquota em compra governamental")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("B34"), S("tpOperGov"), 1, 1, 1, TpOperGovParaTexto(g.tpOperGov),
                           S("Tipo de Operação com o ente governamental")));
    return elem;
}

// Writes the keys of the advance-payment notes as repeated refNFe tags under one parent, in
// collection order, or returns null when there are none.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarGPagAntecipado()
{
    const TgPagAntecipadoCollection &refs = m_nfe->ide.gPagAntecipado;
    const QString dsc = S("Chave de acesso das NF-e referenciadas");
    // The count is checked against the limit of 99 before anything is built. Exceeding it does not
    // shorten the list: the loop below still writes every key.
    AlertarMaximo(refs.Count(), 99, S("BB02"), S("refNFe"), dsc);
    if (refs.Count() == 0)
        return nullptr;
    Elemento elem = CriarElemento(S("gPagAntecipado"));
    for (int i = 0; i < refs.Count(); ++i)
        Anexar(elem.get(), AdicionarNo(TV::tvTexto, S("BB02"), S("refNFe"), 44, 44, 1, refs.GetItem(i)->refNFe, dsc));
    return elem;
}

#undef S
