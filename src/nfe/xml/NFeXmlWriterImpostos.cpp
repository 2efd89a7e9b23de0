// The item's IPI, import tax, PIS and COFINS groups with their ST forms.
#include "nfe/xml/NFeXmlWriter.h"

#include "dfe/codes/ZIDeDFeConversao.h"

using TV = TTipoValorXml;
#define S QStringLiteral

namespace {

// Strictly above zero, so zero and negative amounts both answer false. Callers often pass the sum
// of a pair, where one filled field is enough: a base of 0 and a rate of 5 give 5, hence true.
bool Positivo(Currency v) { return v > Currency(0); }

// These texts are shared across taxes: kDscCST serves IPI, PIS and COFINS, and kDscVBC serves II
// as well. An edit for one tax changes the description passed for the others.
const QString kDscCST = S("Código da situação tributária ");
const QString kDscVBC = S("Valor da BC do ICMS");
const QString kDscQBCProd = S("BC da CIDE");
const QString kDscVAliqProd = S("Valor da alíquota (em reais)");

// PIS and COFINS differ only in names, ids and descriptions.
struct Contribuicao {
    QString grupo;      // "PIS" / "COFINS"
    QString tagAliq;    // "pPIS" / "pCOFINS"
    QString tagValor;   // "vPIS" / "vCOFINS"
    QString dscAliq;
    QString dscValor;
    // The struct is filled by position, so these must stay in step with GerarPIS and GerarCOFINS.
    // The ids do not always rise in this order: PIS passes Q10 and Q11 for the quantity pair and
    // then Q09 for the amount.
    QString idCST, idVBC, idAliq, idQBC, idVAliqProd, idValor;
    // Used by the conflict alert alone, which only the Outr form can raise.
    QString idConflito, dscConflito;
    // Values of the item.
    QString cst;
    // The amount comes third here but last in ContribuicaoST. All five are Currency, so exchanged
    // initialisers would still compile and put values under the wrong tags.
    Currency vBC, aliq, valor, qBCProd, vAliqProd;
};

// The ST form has no CST, so the amounts alone decide between percentage and quantity. It is
// filled by position, like Contribuicao, and adds an indicator of whether the tax enters the
// note's total.
struct ContribuicaoST {
    QString grupo; // "PISST" / "COFINSST"
    QString tagAliq, tagValor, tagIndSoma;
    QString dscAliq, dscValor, dscIndSoma;
    QString idVBC, idAliq, idQBC, idVAliqProd, idValor, idIndSoma;
    QString idConflito, dscConflito;
    Currency vBC, aliq, qBCProd, vAliqProd, valor;
    QString indSoma; // empty when not informed
};

// Only the rate tag varies: "pPIS" gives a message setting <vBC> and <pPIS> against <qBCProd> and
// <vAliqProd>.
QString MensagemConflito(const QString &tagAliq)
{
    return S("As TAG <vBC> e <") + tagAliq + S("> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>");
}

} // namespace

// The cases without IPI are settled before any node is created. Then come the common fields,
// followed by exactly one child: IPITrib with a calculation, or IPINT with the CST alone. The
// method can change the note, because an empty cEnq is filled in.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarIPI(int indice)
{
    const TNFe &nfe = *m_nfe;
    TIPI &ipi = m_nfe->det.GetItem(indice)->imposto.IPI;
    if (nfe.ide.mod != 55)
        return nullptr;
    // These four situations carry amounts; any other CST is treated as not taxed and has only its
    // code written.
    const bool tributado = ipi.CST == TCSTIPI::ipi00 || ipi.CST == TCSTIPI::ipi49 || ipi.CST == TCSTIPI::ipi50 ||
                           ipi.CST == TCSTIPI::ipi99;
    if (!Opcoes()->GerarIPINaoTributado && !tributado)
        return nullptr;
    // CST 00 with no framing code and all amounts zero counts as an item without IPI; CST 50 with
    // the same zeros still gets its group. This test must come before cEnq receives its default,
    // or the code would never be empty here.
    if (ipi.cEnq.isEmpty() && ipi.CST == TCSTIPI::ipi00 && ipi.vBC.isZero() && ipi.qUnid.isZero() &&
        ipi.vUnid.isZero() && ipi.pIPI.isZero() && ipi.vIPI.isZero())
        return nullptr;

    // The width follows the number of decimals: 99.9999 takes 7 characters and 99.99 takes 5. It
    // has to agree with TipoValor4ou2(), which sets the format of pIPI.
    const int maxPerc = UsarDecimais4() ? 7 : 5;
    Elemento elem = CriarElemento(S("IPI"));
    TZIDeXmlNode *no = elem.get();
    if (Versao() < 4.00)
        Anexar(no, AdicionarNo(TV::tvTexto, S("O02"), S("clEnq"), 1, 5, 0, ipi.clEnq,
                               S("Classe de enquadramento do IPI para Cigarros e Bebidas")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("O03"), S("CNPJProd"), 14, 14, 0, ipi.CNPJProd,
                           S("CNPJ do produtor da mercadoria, quando diferente do emitente")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("O04"), S("cSelo"), 1, 60, 0, ipi.cSelo, S("Código do selo")));
    Anexar(no, AdicionarNo(TV::tvInteiro, S("O05"), S("qSelo"), 1, 12, 0, ipi.qSelo,
                           S("Quantidade de selo de controle")));
    // The default framing code goes back into the note, as it was sent.
    if (ipi.cEnq.isEmpty())
        ipi.cEnq = S("999");
    Anexar(no, AdicionarNo(TV::tvTexto, S("O06"), S("cEnq"), 3, 3, 1, ipi.cEnq,
                           S("Código de Enquadramento Legal do IPI")));

    if (tributado) {
        // One filled field of a pair is enough to claim its form: vBC 100 with pIPI 0 sums to 100.
        // Both claims together raise an alert but do not stop the writing.
        const bool porValor = Positivo(ipi.vBC + ipi.pIPI);
        const bool porQuantidade = Positivo(ipi.qUnid + ipi.vUnid);
        if (porValor && porQuantidade)
            AdicionarAlerta(S("O07"), S("IPITrib"), S("IPI Tributável"),
                            S("As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>"));
        // The new child belongs to the tree under no; trib only points to it and is not to be
        // freed.
        TZIDeXmlNode *trib = no->AdicionarFilho(S("IPITrib"));
        Anexar(trib, AdicionarNo(TV::tvTexto, S("O09"), S("CST"), 2, 2, 1, CSTIPIToStr(ipi.CST), kDscCST));
        // Quantity wins over value: with qUnid 10, vUnid 0.50 and vBC 100, the alert is raised,
        // qUnid and vUnid are written, and vBC and pIPI are left out. With neither pair filled,
        // the value form goes out with zeros. vIPI follows either form as stored, without being
        // recalculated.
        if (porQuantidade) {
            Anexar(trib, AdicionarNo(TV::tvDecimal4, S("O11"), S("qUnid"), 1, 16, 1, V(ipi.qUnid),
                                     S("Quantidade total na unidade padrão para tributação (somente para os "
                                       "produtos tributados por unidade)")));
            Anexar(trib, AdicionarNo(TV::tvDecimal4, S("O12"), S("vUnid"), 1, 15, 1, V(ipi.vUnid),
                                     S("Valor por Unidade Tributável")));
        } else {
            Anexar(trib, AdicionarNo(TV::tvDecimal2, S("O10"), S("vBC"), 1, 15, 1, V(ipi.vBC), kDscVBC));
            Anexar(trib, AdicionarNo(TipoValor4ou2(), S("O13"), S("pIPI"), 1, maxPerc, 1, V(ipi.pIPI),
                                     S("Alíquota do IPI")));
        }
        Anexar(trib, AdicionarNo(TV::tvDecimal2, S("O14"), S("vIPI"), 1, 15, 1, V(ipi.vIPI),
                                 S("Valor do Imposto sobre Produtos Industrializados")));
    } else {
        // Reached only with the GerarIPINaoTributado option on, since otherwise the method has
        // already returned.
        TZIDeXmlNode *nt = no->AdicionarFilho(S("IPINT"));
        Anexar(nt, AdicionarNo(TV::tvTexto, S("O09"), S("CST"), 2, 2, 1, CSTIPIToStr(ipi.CST), kDscCST));
    }
    return elem;
}

// Null means that the item has no import tax group: no amount is positive and the CFOP is not one
// of import.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarII(int indice)
{
    const TDetCollectionItem *item = m_nfe->det.GetItem(indice);
    const TII &ii = item->imposto.II;
    // CFOPs beginning with 3 are entries from abroad, which need the group even at zero. An item
    // with CFOP 3102 and zero amounts gets II with four zero values; one with CFOP 5102 and the
    // same amounts gets none. Surrounding blanks are ignored.
    const bool importacao = item->prod.CFOP.trimmed().startsWith(QLatin1Char('3'));
    if (!Positivo(ii.vBC) && !Positivo(ii.vDespAdu) && !Positivo(ii.vII) && !Positivo(ii.vIOF) && !importacao)
        return nullptr;
    Elemento elem = CriarElemento(S("II"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("P02"), S("vBC"), 1, 15, 1, V(ii.vBC), kDscVBC));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("P03"), S("vDespAdu"), 1, 15, 1, V(ii.vDespAdu),
                           S("Valor das despesas aduaneiras")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("P04"), S("vII"), 1, 15, 1, V(ii.vII),
                           S("Valor do Imposto de Importação")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("P04"), S("vIOF"), 1, 15, 1, V(ii.vIOF),
                           S("Valor do Imposto sobre operações Financeiras")));
    return elem;
}

namespace {

// The PIS or COFINS group, or null when an NFC-e item has nothing to say.
std::unique_ptr<TZIDeXmlNode> GerarContribuicao(TNFeXmlWriter &w, const Contribuicao &c, int modelo)
{
    // The list is used twice, to keep an item without amounts in an NFC-e and to pick the NT form,
    // so a change here affects both.
    static const QStringList kNaoTributados = {S("04"), S("05"), S("06"), S("07"), S("08"), S("09")};
    // Tests for non-zero rather than positive, so a negative amount also keeps the group.
    const bool temValor = !c.vBC.isZero() || !c.aliq.isZero() || !c.valor.isZero() || !c.qBCProd.isZero() ||
                          !c.vAliqProd.isZero();
    // These situations say something even without amounts. For model 65 with all amounts zero, CST
    // 01 gives null, 07 gives the NT form and 99 the Outr form. Model 55 gets a group in every
    // case.
    const bool cstInformativa = kNaoTributados.contains(c.cst) || c.cst == S("49") || c.cst == S("99");
    if (modelo != 55 && !temValor && !cstInformativa)
        return nullptr;

    // The small writers below each attach their tag to the node given, skipping a null result, so
    // that every form can combine them in its own order. They hold w and c by reference and must
    // not outlive this call.
    const auto vBC = [&](TZIDeXmlNode *no) {
        if (auto n = w.AdicionarNo(TV::tvDecimal2, c.idVBC, S("vBC"), 1, 15, 1, QVariant::fromValue(c.vBC), kDscVBC))
            no->AnexarFilho(std::move(n));
    };
    const auto aliq = [&](TZIDeXmlNode *no) {
        if (auto n = w.AdicionarNo(w.TipoValor4ou2(), c.idAliq, c.tagAliq, 1, w.UsarDecimais4() ? 7 : 5, 1,
                                   QVariant::fromValue(c.aliq), c.dscAliq))
            no->AnexarFilho(std::move(n));
    };
    // Quantity and rate per unit form one pair, so a single writer emits both and no form can
    // carry one call without the other.
    const auto qBC = [&](TZIDeXmlNode *no) {
        if (auto n = w.AdicionarNo(TV::tvDecimal4, c.idQBC, S("qBCProd"), 1, 16, 1, QVariant::fromValue(c.qBCProd),
                                   kDscQBCProd))
            no->AnexarFilho(std::move(n));
        if (auto n = w.AdicionarNo(TV::tvDecimal4, c.idVAliqProd, S("vAliqProd"), 1, 15, 1,
                                   QVariant::fromValue(c.vAliqProd), kDscVAliqProd))
            no->AnexarFilho(std::move(n));
    };
    const auto valor = [&](TZIDeXmlNode *no) {
        if (auto n = w.AdicionarNo(TV::tvDecimal2, c.idValor, c.tagValor, 1, 15, 1, QVariant::fromValue(c.valor),
                                   c.dscValor))
            no->AnexarFilho(std::move(n));
    };
    const auto cst = [&](TZIDeXmlNode *no) {
        if (auto n = w.AdicionarNo(TV::tvTexto, c.idCST, S("CST"), 2, 2, 1, c.cst, kDscCST))
            no->AnexarFilho(std::move(n));
    };

    auto elem = w.CriarElemento(c.grupo);
    // The CST chooses the form, and the child's name is the group plus a suffix: "PIS" and "Aliq"
    // give PISAliq. CST 01 and 02 use the percentage form whatever the quantity fields hold.
    if (c.cst == S("01") || c.cst == S("02")) {
        TZIDeXmlNode *no = elem->AdicionarFilho(c.grupo + S("Aliq"));
        cst(no);
        vBC(no);
        aliq(no);
        valor(no);
    } else if (c.cst == S("03")) {
        // CST 03 is by quantity only; a base or percentage filled in the item is not written.
        TZIDeXmlNode *no = elem->AdicionarFilho(c.grupo + S("Qtde"));
        cst(no);
        qBC(no);
        valor(no);
    } else if (kNaoTributados.contains(c.cst)) {
        cst(elem->AdicionarFilho(c.grupo + S("NT")));
    } else {
        // Takes every CST not matched above, such as 49 and 99. Only here do the amounts choose
        // between the two forms, so only here can they conflict.
        TZIDeXmlNode *no = elem->AdicionarFilho(c.grupo + S("Outr"));
        const bool porQuantidade = Positivo(c.qBCProd + c.vAliqProd);
        if (Positivo(c.vBC + c.aliq) && porQuantidade)
            w.AdicionarAlerta(c.idConflito, c.grupo + S("Outr"), c.dscConflito, MensagemConflito(c.tagAliq));
        cst(no);
        // Quantity prevails when both pairs are filled, and the percentage form is the fallback
        // when neither is, then with zero base and rate.
        if (porQuantidade) {
            qBC(no);
        } else {
            vBC(no);
            aliq(no);
        }
        valor(no);
    }
    return elem;
}

// Returns null when the item has no ST tax. The version comes in as a parameter and matters only
// for the indicator at the end.
std::unique_ptr<TZIDeXmlNode> GerarContribuicaoST(TNFeXmlWriter &w, const ContribuicaoST &c, double versao)
{
    if (!Positivo(c.vBC) && !Positivo(c.aliq) && !Positivo(c.qBCProd) && !Positivo(c.vAliqProd) && !Positivo(c.valor))
        return nullptr;
    // Each pair is judged by its sum, as in the Outr form, so a base without a rate still selects
    // the percentage form.
    const bool porValor = Positivo(c.vBC + c.aliq);
    const bool porQuantidade = Positivo(c.qBCProd + c.vAliqProd);
    if (porValor && porQuantidade)
        w.AdicionarAlerta(c.idConflito, c.grupo, c.dscConflito, MensagemConflito(c.tagAliq));
    // An amount alone is not enough: valor 5.00 with the four other fields at zero passes the
    // first test but ends here, as there is no form to write it in.
    if (!porValor && !porQuantidade)
        return nullptr;

    // Takes ownership of the node and passes it to the parent; a null one is dropped.
    const auto add = [&](TZIDeXmlNode *no, std::unique_ptr<TZIDeXmlNode> n) {
        if (n)
            no->AnexarFilho(std::move(n));
    };
    auto elem = w.CriarElemento(c.grupo);
    TZIDeXmlNode *no = elem.get();
    // With both forms filled the quantity form is the one kept.
    if (porQuantidade) {
        add(no, w.AdicionarNo(TV::tvDecimal4, c.idQBC, S("qBCProd"), 1, 16, 1, QVariant::fromValue(c.qBCProd),
                              kDscQBCProd));
        add(no, w.AdicionarNo(TV::tvDecimal4, c.idVAliqProd, S("vAliqProd"), 1, 15, 1,
                              QVariant::fromValue(c.vAliqProd), kDscVAliqProd));
    } else {
        add(no, w.AdicionarNo(TV::tvDecimal2, c.idVBC, S("vBC"), 1, 15, 1, QVariant::fromValue(c.vBC), kDscVBC));
        add(no, w.AdicionarNo(w.TipoValor4ou2(), c.idAliq, c.tagAliq, 1, w.UsarDecimais4() ? 7 : 5, 1,
                              QVariant::fromValue(c.aliq), c.dscAliq));
    }
    add(no, w.AdicionarNo(TV::tvDecimal2, c.idValor, c.tagValor, 1, 15, 1, QVariant::fromValue(c.valor), c.dscValor));
    // Two conditions hold the indicator back: before 4.00 it is omitted even when informed, and
    // from 4.00 an empty one leaves no tag.
    if (versao >= 4.00 && !c.indSoma.isEmpty())
        add(no, w.AdicionarNo(TV::tvTexto, c.idIndSoma, c.tagIndSoma, 1, 1, 1, c.indSoma, c.dscIndSoma));
    return elem;
}

// Shared by GerarPIS, GerarCOFINS and GerarPISST; GerarCOFINSST passes a text of its own.
const QString kDscConflitoPIS = S("Grupo PIS outras operações");

} // namespace

// Gathers the item's values and the PIS names into one struct and leaves the choice of form to
// GerarContribuicao. The result may be null for a model other than 55.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarPIS(int indice)
{
    const TPIS &p = m_nfe->det.GetItem(indice)->imposto.PIS;
    Contribuicao c{S("PIS"), S("pPIS"), S("vPIS"), S("Alíquota do PIS (em percentual)"), S("Valor do PIS"),
                   S("Q06"), S("Q07"), S("Q08"), S("Q10"), S("Q11"), S("Q09"), S("Q05"), kDscConflitoPIS,
                   CSTPisParaTexto(p.CST), p.vBC, p.pPIS, p.vPIS, p.qBCProd, p.vAliqProd};
    return GerarContribuicao(*this, c, m_nfe->ide.mod);
}

TNFeXmlWriter::Elemento TNFeXmlWriter::GerarCOFINS(int indice)
{
    const TCOFINS &p = m_nfe->det.GetItem(indice)->imposto.COFINS;
    // The conflict alert carries the PIS group's description.
    Contribuicao c{S("COFINS"), S("pCOFINS"), S("vCOFINS"), S("Alíquota da COFINS (em percentual)"),
                   S("Valor do COFINS"), S("S06"), S("S07"), S("S08"), S("S09"), S("S10"), S("S11"), S("S05"),
                   kDscConflitoPIS, CSTCofinsParaTexto(p.CST), p.vBC, p.pCOFINS, p.vCOFINS, p.qBCProd,
                   p.vAliqProd};
    return GerarContribuicao(*this, c, m_nfe->ide.mod);
}

// The first id list of GerarPIS does not apply here: the ids run from R02 to R07 in field order,
// and vPIS goes last among the amounts.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarPISST(int indice)
{
    const TPISST &p = m_nfe->det.GetItem(indice)->imposto.PISST;
    ContribuicaoST c{S("PISST"), S("pPIS"), S("vPIS"), S("indSomaPISST"), S("Alíquota do PIS (em percentual)"),
                     S("Valor do PIS"), S("Indica se o valor do PIS ST compõe o valor total da NF-e"),
                     S("R02"), S("R03"), S("R04"), S("R05"), S("R06"), S("R07"), S("R01"), kDscConflitoPIS,
                     p.vBC, p.pPIS, p.qBCProd, p.vAliqProd, p.vPIS, IndSomaPISSTToStr(p.indSomaPISST)};
    return GerarContribuicaoST(*this, c, Versao());
}

// Mirrors GerarPISST with the T ids. The indicator is converted to text first, and an empty text
// is what tells GerarContribuicaoST to omit it.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarCOFINSST(int indice)
{
    const TCOFINSST &p = m_nfe->det.GetItem(indice)->imposto.COFINSST;
    ContribuicaoST c{S("COFINSST"), S("pCOFINS"), S("vCOFINS"), S("indSomaCOFINSST"),
                     S("Alíquota da COFINS (em percentual)"), S("Valor do COFINS"),
                     S("Indica se o valor da COFINS ST compõe o valor total da NF-e"),
                     S("T02"), S("T03"), S("T04"), S("T05"), S("T06"), S("T07"), S("T01"),
                     S("Grupo de COFINS Substituição Tributária"), p.vBC, p.pCOFINS, p.qBCProd, p.vAliqProd,
                     p.vCOFINS, IndSomaCOFINSSTToStr(p.indSomaCOFINSST)};
    return GerarContribuicaoST(*this, c, Versao());
}

#undef S
