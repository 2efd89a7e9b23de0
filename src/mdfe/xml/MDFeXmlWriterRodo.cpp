// The road group: infANTT with its CIOT, toll vouchers, contracting parties and
// payments, the tractor and its trailers with their owners and drivers, the seals.
#include "mdfe/xml/MDFeXmlWriter.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/xml/ZIDeEscritaGrupos.h"
#include "dfe/xml/ZIDeValorXml.h"

namespace mdfe {

using TV = TTipoValorXml;
// Shortens the many literals below. QStringLiteral builds the string data at compile time and
// takes only a literal, so S cannot wrap a variable. The #undef at the end keeps so short a name
// from outliving this source.
#define S QStringLiteral

using namespace EscritaXml;

namespace {
// Field descriptions handed to the node builders together with the tag. They are held here because
// several groups share them: the RNTRC text serves the old layout, infANTT and the vehicle owner
// alike.
const QString kDscRNTRC = S("Registro Nacional de Transportadores Rodoviários de Carga");
const QString kDscCIOT = S("Código Identificador da Operação de Transporte");
const QString kDscNome = S("Razão social ou Nome");
const QString kDscEstrangeiro = S("Identificação do Estrangeiro");
} // namespace

// Decides for both layouts whether a valePed group is opened. A vehicle combination category other
// than tcNenhum is enough by itself, so in the newer layout the group can carry categCombVeic and
// no disp at all.
bool TMDFeXmlWriter::ValePedPreenchido() const
{
    const Trodo &r = m_mdfe->rodo;
    return r.valePed.disp.Count() > 0 || r.infANTT.valePed.disp.Count() > 0
           || r.infANTT.valePed.categCombVeic != TcategCombVeic::tcNenhum;
}

// Builds the whole road group. Versao3() splits the two layouts: the older one puts RNTRC, CIOT
// and valePed directly under rodo, the newer one moves them into infANTT and adds the seals.
// Children appear in the XML in the order they are appended, so moving a call here moves the tag.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarRodo()
{
    Trodo &r = m_mdfe->rodo;
    Elemento elem = CriarElemento(S("rodo"));
    // A borrowed pointer: elem owns the node and hands it to the caller on return, so nothing here
    // may delete it. The other builders follow the same pattern.
    TZIDeXmlNode *no = elem.get();
    if (!Versao3()) {
        Anexar(no, Texto(S("#02"), S("RNTRC"), 8, 8, 0, SomenteNumeros(r.RNTRC), kDscRNTRC));
        Anexar(no, Texto(S("#03"), S("CIOT"), 12, 12, 0, r.CIOT, kDscCIOT));
    } else {
        const TinfANTT &a = r.infANTT;
        // The infANTT group is left out when its registration number and these lists are all
        // empty, so that no empty element is produced.
        if (!a.RNTRC.isEmpty() || a.infCIOT.Count() > 0 || a.valePed.disp.Count() > 0 || a.infContratante.Count() > 0
            || a.infPag.Count() > 0)
            Anexar(no, GerarInfANTT());
    }
    Anexar(no, GerarVeicTracao());
    // The loop runs to the number Ocorrencias returns, not to the list's own count. Calls that
    // pass false instead of true have their result ignored, and every item of those lists is
    // written.
    const int nReboques = Ocorrencias(r.veicReboque.Count(), 3, true, S("#15"), S("veicReboque"));
    for (int i = 0; i < nReboques; ++i)
        Anexar(no, GerarVeicReboque(*r.veicReboque.GetItem(i)));
    // In the older layout the vouchers come after the trailers; in the newer one GerarInfANTT has
    // already placed them.
    if (!Versao3() && ValePedPreenchido())
        Anexar(no, GerarValePed(false));
    Anexar(no, Texto(S("#45"), S("codAgPorto"), 1, 16, 0, r.codAgPorto, S("Código de Agendamento no Porto")));
    if (Versao3()) {
        Ocorrencias(r.lacRodo.Count(), 990, false, S("#57"), S("lacRodo"));
        for (const TlacresCollectionItem *l : r.lacRodo)
            Anexar(no->AdicionarFilho(S("lacRodo")),
                   Texto(S("#58"), S("nLacre"), 1, 20, 1, l->nLacre, S("Número dos Lacres")));
    }
    return elem;
}

// Called only for the newer layout. The order is registration, CIOT entries, vouchers, contracting
// parties, then payments, and each list keeps the order it has in the model.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfANTT()
{
    const TinfANTT &a = m_mdfe->rodo.infANTT;
    Elemento elem = CriarElemento(S("infANTT"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("#02"), S("RNTRC"), 8, 8, 0, SomenteNumeros(a.RNTRC), kDscRNTRC));
    Ocorrencias(a.infCIOT.Count(), 990, false, S("#04"), S("infCIOT"));
    for (const TinfCIOTCollectionItem *c : a.infCIOT) {
        TZIDeXmlNode *item = no->AdicionarFilho(S("infCIOT"));
        Anexar(item, Texto(S("#05"), S("CIOT"), 12, 12, 0, c->CIOT, kDscCIOT));
        Anexar(item, AdicionarNoCNPJCPF(S("#06"), S("#07"), c->CNPJCPF, 1, true));
    }
    if (ValePedPreenchido())
        Anexar(no, GerarValePed(true));
    Ocorrencias(a.infContratante.Count(), 990, false, S("#15"), S("infContratante"));
    for (const TinfContratanteCollectionItem *c : a.infContratante)
        Anexar(no, GerarInfContratante(*c));
    Ocorrencias(a.infPag.Count(), 990, false, S("#15"), S("infPag"));
    for (const TinfPagCollectionItem *p : a.infPag)
        Anexar(no, GerarInfPag(*p));
    return elem;
}

// The flag chooses both the source and the fields. With true the vouchers come from infANTT and
// carry payer, value and type, followed by the combination category; with false they come from
// rodo itself and stop after the purchase number.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarValePed(bool formaCompleta)
{
    const TvalePed &v = formaCompleta ? m_mdfe->rodo.infANTT.valePed : m_mdfe->rodo.valePed;
    Elemento elem = CriarElemento(S("valePed"));
    TZIDeXmlNode *no = elem.get();
    const QString dscForn = S("CNPJ da empresa fornecedora do Vale-Pedágio");
    const QString dscPg = S("CNPJ do responsável pelo pagamento do Vale-Pedágio");
    Ocorrencias(v.disp.Count(), 990, false, S("#24"), S("disp"));
    for (const TdispCollectionItem *d : v.disp) {
        TZIDeXmlNode *item = no->AdicionarFilho(S("disp"));
        Anexar(item, Texto(S("#25"), S("CNPJForn"), 14, 14, 1, d->CNPJForn, dscForn));
        if (!formaCompleta) {
            Anexar(item, Texto(S("#26"), S("CNPJPg"), 14, 14, 0, d->CNPJPg, dscPg));
            Anexar(item, Texto(S("#27"), S("nCompra"), 1, 20, 0, d->nCompra, S("Número do comprovante de compra")));
            continue;
        }
        // The payer's length picks the tag: 14 characters give CNPJPg, anything else, even an
        // empty value, takes the optional CPFPg path. The text is measured as it stands, so it
        // must hold digits only; a CNPJ with its usual punctuation has 18 characters.
        if (d->CNPJPg.size() == 14)
            Anexar(item, Texto(S("#26"), S("CNPJPg"), 14, 14, 0, d->CNPJPg, dscPg));
        else
            Anexar(item, Texto(S("#26"), S("CPFPg"), 11, 11, 0, d->CNPJPg, dscPg));
        Anexar(item, Texto(S("#27"), S("nCompra"), 1, 20, 0, d->nCompra, S("Número do comprovante de compra")));
        Anexar(item, Dinheiro(S("#28"), S("vValePed"), 1, 15, 1, d->vValePed, S("Valor do Vale-Pedagio")));
        // The 3.00 schema lists the tag ("01") and the plate reading ("04") only.
        const QString dscTipo = S("Tipo de Vale Pedágio");
        Anexar(item, Texto(S("#27"), S("tpValePed"), 1, 2, 0,
                           CodigoDoSchema(TpValePedParaStr(d->tpValePed), {S("01"), S("04")}, S("#27"),
                                          S("tpValePed"), dscTipo),
                           dscTipo));
    }
    // Written once for the group, after the last disp, and not once per voucher.
    if (formaCompleta)
        Anexar(no, Texto(S("#02"), S("categCombVeic"), 1, 2, 0, CategCombVeicParaStr(v.categCombVeic),
                         S("Categoria de Combinação Veicular")));
    return elem;
}

// Shared by contracting parties and payers, which differ only in the minimum length of the foreign
// identification: 2 for the former, 5 for the latter.
void TMDFeXmlWriter::GerarParteANTT(TZIDeXmlNode *no, const QString &xNome, const QString &idEstrangeiro,
                                    int minEstrangeiro, const QString &CNPJCPF)
{
    Anexar(no, Texto(S("#25"), S("xNome"), 2, 60, 0, xNome, kDscNome));
    // The two identifications exclude each other. When both are filled in, the foreign one wins
    // and the CNPJ or CPF is not written.
    if (!idEstrangeiro.isEmpty())
        Anexar(no, Texto(S("#26"), S("idEstrangeiro"), minEstrangeiro, 20, 0, idEstrangeiro, kDscEstrangeiro));
    else
        Anexar(no, AdicionarNoCNPJCPF(S("#26"), S("#26a"), CNPJCPF, 1, true));
}

TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfContratante(const TinfContratanteCollectionItem &c)
{
    Elemento elem = CriarElemento(S("infContratante"));
    TZIDeXmlNode *no = elem.get();
    GerarParteANTT(no, c.xNome, c.idEstrangeiro, 2, c.CNPJCPF);
    // The contract needs both its number and its value. A number whose value is still the default
    // Currency gives no infContrato.
    if (!c.infContrato.NroContrato.isEmpty() && c.infContrato.vContratoGlobal != Currency()) {
        TZIDeXmlNode *contrato = no->AdicionarFilho(S("infContrato"));
        // The schema's contract number has two characters at least.
        Anexar(contrato, Texto(S("#23"), S("NroContrato"), 2, 20, 1, c.infContrato.NroContrato,
                               S("Numero do Contrato do Transportador")));
        Anexar(contrato, Dinheiro(S("#24"), S("vContratoGlobal"), 1, 15, 1, c.infContrato.vContratoGlobal,
                                  S("Valor Global do Contrato")));
    }
    return elem;
}

TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfPag(const TinfPagCollectionItem &p)
{
    Elemento elem = CriarElemento(S("infPag"));
    TZIDeXmlNode *no = elem.get();
    // A payer's foreign identification has five characters at least in the schema.
    GerarParteANTT(no, p.xNome, p.idEstrangeiro, 5, p.CNPJCPF);
    Ocorrencias(p.Comp.Count(), 990, false, S("#15"), S("Comp"));
    for (const TCompCollectionItem *c : p.Comp) {
        TZIDeXmlNode *comp = no->AdicionarFilho(S("Comp"));
        Anexar(comp, Texto(S("#25"), S("tpComp"), 2, 2, 1, CompParaStr(c->tpComp),
                           S("Tipo de Componente de Pagamento do Frete")));
        Anexar(comp, Dinheiro(S("#25"), S("vComp"), 1, 15, 1, c->vComp, S("Valor do Componente de Pagamento do Frete")));
        Anexar(comp, Texto(S("#25"), S("xComp"), 2, 60, 0, c->xComp,
                           S("Descrição do Componente de Pagamento do Frete (Outros)")));
    }
    Anexar(no, Dinheiro(S("#25"), S("vContrato"), 1, 15, 1, p.vContrato, S("Valor do Contrato")));
    Anexar(no, Texto(S("#25"), S("indAltoDesemp"), 1, 1, 0, IndAltoDesempParaStr(p.indAltoDesemp)));
    Anexar(no, Texto(S("#25"), S("indPag"), 1, 1, 1, IndPagParaStr(p.indPag), S("Indicador da forma de pagamento")));
    Anexar(no, Dinheiro(S("#25"), S("vAdiant"), 1, 15, 0, p.vAdiant, S("Valor do Adiantamento")));
    // The tag appears only for "yes", always with the fixed value 1; for any other setting it is
    // absent rather than written as 0.
    if (p.indAntecipaAdiant == TIndicador::tiSim)
        Anexar(no, Texto(S("#25"), S("indAntecipaAdiant"), 1, 1, 1, S("1")));
    // Instalments belong to payment by term. With another indPag the list is skipped even if it
    // holds items.
    if (p.indPag == TIndPag::ipPrazo) {
        Ocorrencias(p.infPrazo.Count(), 990, false, S("#15"), S("infPrazo"));
        for (const TInfPrazoCollectionItem *pz : p.infPrazo) {
            TZIDeXmlNode *prazo = no->AdicionarFilho(S("infPrazo"));
            // The number is padded with zeros to three characters: 7 becomes 007 and 12 becomes
            // 012. Padding never shortens, so 1000 stays at four, beyond the maximum given here.
            Anexar(prazo, Texto(S("#25"), S("nParcela"), 3, 3, 1,
                                QString::number(pz->nParcela).rightJustified(3, QLatin1Char('0')),
                                S("Numero da Parcela")));
            Anexar(prazo, AdicionarNo(TV::tvData, S("#25"), S("dVenc"), 10, 10, 1, pz->dVenc.date(),
                                      S("Data de vencimento")));
            Anexar(prazo, Dinheiro(S("#25"), S("vParcela"), 1, 15, 1, pz->vParcela, S("Valor da Parcela")));
        }
    }
    Anexar(no, Texto(S("#25"), S("tpAntecip"), 1, 1, 0, TpAntecipParaStr(p.tpAntecip),
                     S("Tipo de Permissão de Antecipação das parcelas")));
    Anexar(no, GerarInfBanc(p.infBanc));
    return elem;
}

// Writes exactly one way of paying, tried in this order: PIX key, CNPJ of the payment institution,
// bank and branch. A filled PIX therefore hides the others. With all of them empty the bank and
// branch are still requested as required fields, and the group itself is always returned.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfBanc(const TinfBanc &b)
{
    Elemento elem = CriarElemento(S("infBanc"));
    TZIDeXmlNode *no = elem.get();
    if (!b.PIX.isEmpty()) {
        Anexar(no, Texto(S("#"), S("PIX"), 2, 60, 1, b.PIX, S("Chave PIX")));
    } else if (!b.CNPJIPEF.isEmpty()) {
        Anexar(no, Texto(S("#"), S("CNPJIPEF"), 14, 14, 1, b.CNPJIPEF,
                         S("CNPJ da Instituição de pagamento Eletrônico do Frete")));
    } else {
        Anexar(no, Texto(S("#"), S("codBanco"), 3, 5, 1, b.codBanco, S("Código do Banco")));
        Anexar(no, Texto(S("#"), S("codAgencia"), 1, 10, 1, b.codAgencia, S("Código da Agência")));
    }
    return elem;
}

// The fields that tractor and trailer have in common, in schema order and ending with the owner.
// The callers add their own tags afterwards, so wheelset and body type must not be appended before
// this call.
void TMDFeXmlWriter::GerarVeiculo(TZIDeXmlNode *no, const QString &cInt, const QString &placa,
                                  const QString &RENAVAM, int tara, int capKG, bool capKGObrigatorio, int capM3,
                                  const Tprop &prop)
{
    Anexar(no, Texto(S("#05"), S("cInt"), 1, 10, 0, cInt, S("Código interno do veículo")));
    Anexar(no, Texto(S("#06"), S("placa"), 1, 7, 1, placa, S("Placa do Veículo")));
    Anexar(no, Texto(S("#06a"), S("RENAVAM"), 9, 11, 0, RENAVAM, S("RENAVAM")));
    Anexar(no, Inteiro(S("#07"), S("tara"), 1, 6, 1, tara, S("Tara em KG")));
    Anexar(no, Inteiro(S("#08"), S("capKG"), 1, 6, capKGObrigatorio ? 1 : 0, capKG, S("Capacidade em KG")));
    // The schema takes three digits at most; a larger volume is not written.
    Elemento noCapM3 = Inteiro(S("#09"), S("capM3"), 1, Versao3() ? 3 : 6, 0, capM3, S("Capacidade em m3"));
    // The node is built before this test, so Inteiro sees the value even when the node is then
    // dropped. In the newer layout 999 is appended and 1000 is not; the older one has no such cut
    // and allows six digits.
    if (!Versao3() || capM3 <= 999)
        Anexar(no, std::move(noCapM3));
    Anexar(no, GerarProp(prop));
}

void TMDFeXmlWriter::GerarCarroceriaEUF(TZIDeXmlNode *no, TTipoCarroceria tpCar, const QString &UF)
{
    Anexar(no, Texto(S("#22"), S("tpCar"), 2, 2, 1, TpCarParaStr(tpCar), S("Tipo de Carroceria")));
    Anexar(no, Texto(S("#23"), S("UF"), 2, 2, 0, UF, S("Código IBGE da UF")));
    // UF is optional here, so its check is skipped when it is empty; otherwise every vehicle
    // without a state would be checked against nothing.
    if (!UF.isEmpty())
        AlertarUF(UF, S("#23"), S("UF"));
}

// Adds to the common vehicle fields the drivers, then the wheelset, then body type and state. The
// capacity in kg is passed as optional, unlike for a trailer.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarVeicTracao()
{
    const TveicTracao &v = m_mdfe->rodo.veicTracao;
    Elemento elem = CriarElemento(S("veicTracao"));
    TZIDeXmlNode *no = elem.get();
    GerarVeiculo(no, v.cInt, v.placa, v.RENAVAM, v.tara, v.capKG, false, v.capM3, v.prop);
    const int nCondutores = Ocorrencias(v.condutor.Count(), 10, true, S("#18"), S("condutor"));
    for (int i = 0; i < nCondutores; ++i) {
        const TcondutorCollectionItem *c = v.condutor.GetItem(i);
        TZIDeXmlNode *item = no->AdicionarFilho(S("condutor"));
        Anexar(item, Texto(S("#19"), S("xNome"), 2, 60, 1, c->xNome, kDscNome));
        Anexar(item, Texto(S("#20"), S("CPF"), 11, 11, 1, c->CPF, S("CPF")));
    }
    // The 3.00 schema has no "00" wheelset.
    const QString dscRod = S("Tipo de Rodado");
    Anexar(no, Texto(S("#21"), S("tpRod"), 2, 2, 1,
                     CodigoDoSchema(TpRodParaStr(v.tpRod), {S("01"), S("02"), S("03"), S("04"), S("05"), S("06")},
                                    S("#21"), S("tpRod"), dscRod),
                     dscRod));
    GerarCarroceriaEUF(no, v.tpCar, v.UF);
    return elem;
}

// A trailer has no wheelset and no drivers, and its capacity in kg is required.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarVeicReboque(const TveicReboqueCollectionItem &r)
{
    Elemento elem = CriarElemento(S("veicReboque"));
    GerarVeiculo(elem.get(), r.cInt, r.placa, r.RENAVAM, r.tara, r.capKG, true, r.capM3, r.prop);
    GerarCarroceriaEUF(elem.get(), r.tpCar, r.UF);
    return elem;
}

// Returns null when document, RNTRC and name are all empty, meaning the vehicle has no separate
// owner to report. GerarVeiculo passes the result straight to Anexar, so that null is a normal
// outcome. A state or IE alone does not open the group.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarProp(const Tprop &p)
{
    if (p.CNPJCPF.isEmpty() && p.RNTRC.isEmpty() && p.xNome.isEmpty())
        return nullptr;
    Elemento elem = CriarElemento(S("prop"));
    TZIDeXmlNode *no = elem.get();
    const QString dscIE = S("Inscrição Estadual");
    Anexar(no, AdicionarNoCNPJCPF(S("#11"), S("#12"), p.CNPJCPF, 1, true));
    Anexar(no, Texto(S("#13"), S("RNTRC"), 8, 8, 1, SomenteNumeros(p.RNTRC), kDscRNTRC));
    Anexar(no, Texto(S("#14"), S("xNome"), 2, 60, 1, p.xNome, kDscNome));
    // IE and UF go as a pair with a state: without one the authority refuses both,
    // so neither is written and the missing state is told.
    if (p.UF.trimmed().isEmpty()) {
        AdicionarAlerta(S("#16"), S("UF"), S("Código IBGE da UF"), ERR_MSG_VAZIO);
    } else {
        // The exemption word is tested first because the next branch keeps digits only and would
        // reduce it to nothing. The comparison ignores blanks around it but not letter case.
        if (p.IE.trimmed() == QLatin1String("ISENTO"))
            Anexar(no, Texto(S("#15"), S("IE"), 0, 14, 1, S("ISENTO"), dscIE));
        else if (!p.IE.isEmpty())
            Anexar(no, Texto(S("#15"), S("IE"), 2, 14, 1, SomenteNumeros(p.IE), dscIE));
        else
            Anexar(no, Texto(S("#15"), S("IE"), 0, 14, 1, QString()));
        // Runs only when the option is on, and on the IE as typed, not on the digits just written.
        // A failure adds an alert; the IE node stays in place.
        if (Opcoes()->ValidarInscricaoEstadual && !p.IE.isEmpty() && !ZIDeDFeUtil::IEValida(p.IE, p.UF))
            AdicionarAlerta(S("#15"), S("IE"), dscIE, ERR_MSG_INVALIDO);
        Anexar(no, Texto(S("#16"), S("UF"), 2, 2, 1, p.UF, S("Código IBGE da UF")));
        AlertarUF(p.UF, S("#16"), S("UF"));
    }
    Anexar(no, Texto(S("#17"), S("tpProp"), 1, 1, 1, TpPropParaStr(p.tpProp), S("Tipo de Proprietário")));
    return elem;
}

} // namespace mdfe

#undef S
