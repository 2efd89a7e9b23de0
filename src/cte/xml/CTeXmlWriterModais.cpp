// infModal and the six modal groups (road, road of the CT-e OS, air, water, rail,
// pipeline, multimodal).
#include "cte/xml/CTeXmlWriter.h"
#include "dfe/codes/ZIDeChaveAcesso.h"

#include "dfe/xml/ZIDeValorXml.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "platform/core/FusoHorario.h"

namespace cte {

using TV = TTipoValorXml;
// S takes string literals only, because QStringLiteral builds its data at compile time; a tag or
// id held in a variable is passed as it is. The #undef at the end keeps the one-letter name from
// reaching other sources compiled in the same unit.
#define S QStringLiteral

using namespace EscritaXml;

namespace {

// Shared by both branches of the rntrc lambda in GerarRodo, so an exempt carrier and a registered
// one go out with the same description.
const QString kDscRNTRC = S("Registro Nacional de Transportadores Rodoviários de Carga");

} // namespace

// Builds infModal with the layout version as its attribute and at most one modal group as its
// child, picked by ide.modal. The road, air and water data come in as arguments, so the caller
// chooses their source. The rail, pipeline, multimodal and CT-e OS road groups are read from
// m_cte->infCTeNorm by their own methods.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarInfModal(const TRodo &rodo, const TAereo &aereo, const TAquav &aquav)
{
    Elemento elem = CriarElemento(S("infModal"));
    elem->DefinirAtributo(S("versaoModal"), VersaoModalCTeToStr(m_versao, m_cte->ide.modal));
    // A borrowed pointer: elem stays the owner of the node, so this one must not be deleted.
    TZIDeXmlNode *no = elem.get();
    // toInt reads the code as a decimal number, so "01" and "1" both lead to case 1. Text that is
    // no number gives 0, which reaches default and leaves infModal with its attribute alone.
    const int modal = ModalParaStr(m_cte->ide.modal).toInt();
    const bool simp = m_modelo == TModeloCTe::moCTeSimp;
    switch (modal) {
    // For the CT-e OS the rodo argument plays no part, since GerarRodoOS reads rodoOS from the
    // document itself.
    case 1: Anexar(no, m_modelo == TModeloCTe::moCTeOS ? GerarRodoOS() : GerarRodo(rodo)); break;
    case 2: Anexar(no, GerarAereo(aereo)); break;
    case 3: Anexar(no, GerarAquav(aquav)); break;
    case 4:
        // moCTeSimp takes no group for modals 4, 5 and 6. infModal is still returned in that case,
        // carrying versaoModal and no child.
        if (!simp)
            Anexar(no, GerarFerrov());
        break;
    case 5:
        if (!simp)
            Anexar(no, GerarDuto());
        break;
    case 6:
        if (!simp)
            Anexar(no, GerarMultimodal());
        break;
    default: break;
    }
    return elem;
}

// ---------------------------------------------------------------- road

namespace {

// "ISENTO" (blanks around it ignored) is the exemption text; anything else is a
// registration number and keeps only its digits.
bool RNTRCIsento(const QString &rntrc) { return rntrc.trimmed() == QLatin1String("ISENTO"); }

} // namespace

// Writes the road group in two stages. RNTRC and the collection orders go out in each version;
// toll vouchers, vehicles, seals and drivers only in 2.00, after an early return for the others.
// Within 2.00, rodo.lota decides on vehicles and drivers. The order of the blocks gives the order
// of the children of rodo, so moving a block changes the layout.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarRodo(const TRodo &rodo)
{
    Elemento elem = CriarElemento(S("rodo"));
    TZIDeXmlNode *no = elem.get();
    // One rule serves both the carrier (#02) and the owner of a vehicle (#36). The exemption word
    // has six characters and goes with 6, 6; a registration number is cut down to its digits and
    // goes with 8, 8. So " ISENTO " is written as ISENTO and "12.345.678" as 12345678.
    const auto rntrc = [this](TZIDeXmlNode *pai, const QString &id, const QString &valor) {
        if (RNTRCIsento(valor))
            Anexar(pai, Texto(id, S("RNTRC"), 6, 6, 1, S("ISENTO"), kDscRNTRC));
        else
            Anexar(pai, Texto(id, S("RNTRC"), 8, 8, 1, SomenteNumeros(valor), kDscRNTRC));
    };
    rntrc(no, S("#02"), rodo.RNTRC);
    const bool v2 = m_versao == TVersaoCTe::ve200;
    // These three fields belong to the 2.00 layout and stand between RNTRC and the collection
    // orders.
    if (v2) {
        Anexar(no, Valor(TV::tvData, S("#03"), S("dPrev"), 10, 10, 1, rodo.dPrev, S("Data prevista de entrega")));
        Anexar(no, Texto(S("#04"), S("lota"), 1, 1, 1, LotacaoToStr(rodo.lota), S("Indicador de lotação")));
        Anexar(no, Texto(S("#05"), S("CIOT"), 12, 12, 0, rodo.CIOT, S("Código Identificador da Operação de Transporte")));
    }
    // Each order gets its own emiOcc, opened without a test, so the node is there even if the
    // issuer's fields are empty.
    for (int i = 0; i < rodo.occ.Count(); ++i) {
        const TOccCollectionItem *o = rodo.occ.GetItem(i);
        TZIDeXmlNode *occ = no->AdicionarFilho(S("occ"));
        Anexar(occ, Texto(S("#07"), S("serie"), 1, 3, 0, o->serie, S("Série do Documento Fiscal")));
        Anexar(occ, Valor(TV::tvInteiro, S("#08"), S("nOcc"), 1, 6, 1, o->nOcc, S("Número da Ordem de Coleta")));
        Anexar(occ, Valor(TV::tvData, S("#09"), S("dEmi"), 10, 10, 1, o->dEmi, S("Data de emissão")));
        TZIDeXmlNode *emi = occ->AdicionarFilho(S("emiOcc"));
        const TEmiOCC &e = o->emiOcc;
        Anexar(emi, AdicionarNoCNPJ(S("#11"), e.CNPJ, 1058));
        Anexar(emi, Texto(S("#12"), S("cInt"), 1, 10, 0, e.cInt, S("Código interno do emitente")));
        Anexar(emi, Texto(S("#13"), S("IE"), 2, 14, 1, SomenteNumeros(e.IE), S("Inscrição Estadual")));
        // The check uses the registration as held, together with the issuer's state, and runs only
        // when ValidarInscricoes is on. IE has been attached by then, so a failure adds an alert
        // and does not take the element out.
        if (Opcoes()->ValidarInscricoes && !ZIDeDFeUtil::IEValida(e.IE, e.UF))
            AdicionarAlerta(S("#13"), S("IE"), S("Inscrição Estadual"), ERR_MSG_INVALIDO);
        Anexar(emi, Texto(S("#14"), S("UF"), 2, 2, 1, e.UF, S("Código IBGE da UF")));
        AlertarUF(e.UF, S("#14"), S("UF"), S("Código IBGE da UF"));
        Anexar(emi, Texto(S("#15"), S("fone"), 7, 12, 0, SomenteNumeros(e.fone), S("Telefone")));
    }
    // The count is checked after the loop, so going over the limit does not shorten the list: with
    // 12 orders, all 12 are written. The other limit checks in this method work the same way.
    AlertarMaximo(rodo.occ.Count(), 10, S("#06"), S("occ"), S("Ordens de Coleta associados"));
    // The rest belongs to 2.00. For another version this return leaves rodo with RNTRC and occ,
    // whatever valePed, veic, lacRodo and moto hold.
    if (!v2)
        return elem;

    for (int i = 0; i < rodo.valePed.Count(); ++i) {
        const TValePedCollectionItem *v = rodo.valePed.GetItem(i);
        TZIDeXmlNode *vp = no->AdicionarFilho(S("valePed"));
        Anexar(vp, Texto(S("#17"), S("CNPJForn"), 14, 14, 1, v->CNPJForn, DSC_CNPJ));
        Anexar(vp, Texto(S("#18"), S("nCompra"), 1, 20, 1, v->nCompra, S("Número do Comprovante de Compra")));
        Anexar(vp, Texto(S("#19"), S("CNPJPg"), 14, 14, 0, v->CNPJPg, DSC_CNPJ));
        Anexar(vp, Valor(TV::tvDecimal2, S("#20"), S("vValePed"), 1, 15, 1, v->vValePed, S("Valor do Vale-Pedagio")));
    }
    AlertarMaximo(rodo.valePed.Count(), 990, S("#16"), S("valePed"), S("Valor do Vale-Pedagio"));
    // Vehicles and drivers go out only with ltSim. The seals do not depend on it and stand between
    // the two blocks, which is why the condition is tested twice instead of enclosing everything.
    const bool lotacao = rodo.lota == TpcteLotacao::ltSim;
    if (lotacao) {
        for (int i = 0; i < rodo.veic.Count(); ++i) {
            const TVeicCollectionItem *v = rodo.veic.GetItem(i);
            TZIDeXmlNode *ve = no->AdicionarFilho(S("veic"));
            Anexar(ve, Texto(S("#22"), S("cInt"), 1, 10, 0, v->cInt, S("Código interno do Veículo")));
            Anexar(ve, Texto(S("#23"), S("RENAVAM"), 9, 11, 1, v->RENAVAM, S("RENAVAM")));
            Anexar(ve, Texto(S("#24"), S("placa"), 1, 7, 1, v->placa, S("Placa do Veículo")));
            Anexar(ve, Valor(TV::tvInteiro, S("#25"), S("tara"), 1, 6, 1, v->tara, S("Tara em KG")));
            Anexar(ve, Valor(TV::tvInteiro, S("#26"), S("capKG"), 1, 6, 1, v->capKG, S("Capacidade em KG")));
            Anexar(ve, Valor(TV::tvInteiro, S("#27"), S("capM3"), 1, 3, 1, v->capM3, S("Capacidade em M3")));
            Anexar(ve, Texto(S("#28"), S("tpProp"), 1, 1, 1, TipoPropriedadeToStr(v->tpProp), S("Tipo de Proprietário")));
            Anexar(ve, Texto(S("#29"), S("tpVeic"), 1, 1, 1, TipoVeiculoToStr(v->tpVeic), S("Tipo de Veículo")));
            Anexar(ve, Texto(S("#30"), S("tpRod"), 2, 2, 1, TpRodParaStr(v->tpRod), S("Tipo de Rodado")));
            Anexar(ve, Texto(S("#31"), S("tpCar"), 2, 2, 1, TpCarParaStr(v->tpCar), S("Tipo de Carroceria")));
            Anexar(ve, Texto(S("#32"), S("UF"), 2, 2, 1, v->UF, S("Código IBGE da UF")));
            AlertarUF(v->UF, S("#32"), S("UF"), S("Sigla da UF"));
            const TProp &p = v->prop;
            // One of these three fields is enough to open prop. An owner with nothing but IE or UF
            // filled is left out.
            if (Presente(p.CNPJCPF) || Presente(p.RNTRC) || Presente(p.xNome)) {
                TZIDeXmlNode *prop = ve->AdicionarFilho(S("prop"));
                Anexar(prop, AdicionarNoCNPJCPF(S("#34"), S("#35"), p.CNPJCPF, 1, true));
                rntrc(prop, S("#36"), p.RNTRC);
                Anexar(prop, Texto(S("#37"), S("xNome"), 2, 60, 1, p.xNome, S("Razão social ou Nome")));
                // GerarCampoIE can return an empty Elemento, which GerarRodoOS tests for. Here UF
                // follows in either case; in rodoOS the owner's UF goes only along with the
                // registration.
                Anexar(prop, GerarCampoIE(p.IE, p.UF));
                Anexar(prop, Texto(S("#39"), S("UF"), 2, 2, 1, p.UF, S("Código IBGE da UF")));
                AlertarUF(p.UF, S("#39"), S("UF"), S("Sigla da UF"));
                Anexar(prop, Texto(S("#40"), S("tpProp"), 1, 1, 1, TpPropParaStr(p.tpProp), S("Tipo Proprietário")));
            }
        }
        // Kept inside the lotacao branch, so vehicles that were not written are not counted
        // either.
        AlertarMaximo(rodo.veic.Count(), 4, S("#21"), S("veic"), S("Veiculos"));
    }
    // GerarLacres returns loose elements in a list; they become children of rodo only at the
    // Anexar call, which fixes their place between vehicles and drivers.
    Elementos lacres;
    GerarLacres(rodo.lacRodo, S("lacRodo"), S("#42"), lacres);
    Anexar(no, lacres);
    AlertarMaximo(rodo.lacRodo.Count(), 990, S("#41"), S("lacRodo"), S("Grupo de lacres"));
    if (lotacao) {
        for (int i = 0; i < rodo.moto.Count(); ++i) {
            const TMotoCollectionItem *m = rodo.moto.GetItem(i);
            TZIDeXmlNode *mo = no->AdicionarFilho(S("moto"));
            Anexar(mo, Texto(S("#44"), S("xNome"), 2, 60, 1, m->xNome, S("Nome do Motorista")));
            Anexar(mo, Texto(S("#45"), S("CPF"), 11, 11, 1, SomenteNumeros(m->CPF), DSC_CPF));
        }
        AlertarMaximo(rodo.moto.Count(), 990, S("#43"), S("moto"), S("Informações do(s) Motorista(s)"));
    }
    return elem;
}

// Builds the road group of the CT-e OS from infCTeNorm.rodoOS: the carrier's permit or state
// registration, then one vehicle with its owner, then the charter data. Vehicle, owner and charter
// are each left out when the fields that stand for them are missing. The version is not tested
// here.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarRodoOS()
{
    const TRodoOS &r = m_cte->infCTeNorm.rodoOS;
    Elemento elem = CriarElemento(S("rodoOS"));
    TZIDeXmlNode *no = elem.get();
    // TAF and NroRegEstadual exclude each other, and TAF wins when both are filled. When both are
    // empty the second branch runs, so the empty value is handed to Texto under NroRegEstadual.
    if (!r.TAF.isEmpty())
        Anexar(no, Texto(S("#02"), S("TAF"), 12, 12, 1, r.TAF, S("Termo de Autorização de Fretamento")));
    else
        Anexar(no, Texto(S("#03"), S("NroRegEstadual"), 25, 25, 1, r.NroRegEstadual, S("Número do Registro Estadual")));
    const TVeicOS &v = r.veic;
    // The plate stands for the whole vehicle: without it RENAVAM, owner and UF are not written
    // either, even if they are filled.
    if (Presente(v.placa)) {
        TZIDeXmlNode *ve = no->AdicionarFilho(S("veic"));
        Anexar(ve, Texto(S("#05"), S("placa"), 1, 7, 1, v.placa, S("Placa do Veículo")));
        Anexar(ve, Texto(S("#06"), S("RENAVAM"), 9, 11, 0, v.RENAVAM, S("RENAVAM")));
        const TPropOS &p = v.prop;
        // The document number or the name opens prop; a permit or a state registration alone does
        // not.
        if (Presente(p.CNPJCPF) || Presente(p.xNome)) {
            TZIDeXmlNode *prop = ve->AdicionarFilho(S("prop"));
            Anexar(prop, AdicionarNoCNPJCPF(S("#08"), S("#09"), p.CNPJCPF, 1, true));
            // The same choice as for the carrier, made anew from the owner's own fields, so one
            // may go out with TAF and the other with NroRegEstadual.
            if (!p.TAF.isEmpty())
                Anexar(prop, Texto(S("#10"), S("TAF"), 12, 12, 1, p.TAF, S("Termo de Autorização de Fretamento")));
            else
                Anexar(prop, Texto(S("#11"), S("NroRegEstadual"), 25, 25, 1, p.NroRegEstadual,
                                   S("Número do Registro Estadual")));
            Anexar(prop, Texto(S("#12"), S("xNome"), 2, 60, 1, p.xNome, S("Razão social ou Nome")));
            // The owner's state goes only with a state registration: the layout takes
            // the two together or neither.
            if (Elemento ie = GerarCampoIE(p.IE, p.UF)) {
                // Ownership passes to the tree here, so ie must not be used below; the lines that
                // follow read only p.
                Anexar(prop, std::move(ie));
                Anexar(prop, Texto(S("#14"), S("UF"), 2, 2, 1, p.UF, S("Sigla da UF")));
                AlertarUF(p.UF, S("#14"), S("UF"), S("Sigla da UF"));
            }
            Anexar(prop, Texto(S("#15"), S("tpProp"), 1, 1, 1, TpPropParaStr(p.tpProp), S("Tipo Proprietário")));
        }
        Anexar(ve, Texto(S("#16"), S("UF"), 2, 2, 0, v.UF, S("Código IBGE da UF")));
        if (Presente(v.UF))
            AlertarUF(v.UF, S("#16"), S("UF"), S("Sigla da UF"));
    }
    // Chartering belongs to passenger transport only; the trip's moment is written
    // only when it is set.
    const TinfFretamento &f = r.infFretamento;
    // Kept as text because an empty result means that there is no charter type to write; it is
    // tested below before the group is opened.
    const QString tp = tpFretamentoToStr(f.tpFretamento);
    if (m_cte->ide.tpServ == TpcteTipoServico::tsTranspPessoas && !tp.isEmpty()) {
        TZIDeXmlNode *fr = no->AdicionarFilho(S("infFretamento"));
        Anexar(fr, Texto(S("#18"), S("tpFretamento"), 1, 1, 1, tp, S("Tipo de Fretamento")));
        // The trip's moment is tied to type 1: with another type it is dropped even when valid.
        // The length of 25 fits a date and time with offset: 10 for the date, 1 for the T, 8 for
        // the time and 6 for an offset such as -03:00.
        if (tp == QLatin1String("1") && f.dhViagem.isValid())
            Anexar(fr, Texto(S("#19"), S("dhViagem"), 25, 25, 1, ComFuso(f.dhViagem), S("Data / Hora da Viagem")));
    }
    return elem;
}

// ---------------------------------------------------------------- air

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarAereo(const TAereo &a)
{
    // The layouts hold the tariff and the cargo group in opposite order, which is why both are
    // lambdas called at the end: tarifa then natCarga in 2.00; natCarga, tarifa and the dangerous
    // goods in the others.
    Elemento elem = CriarElemento(S("aereo"));
    TZIDeXmlNode *no = elem.get();
    const bool v2 = m_versao == TVersaoCTe::ve200;
    Anexar(no, Valor(TV::tvInteiro, S("#02"), S("nMinu"), 9, 9, 0, a.nMinu, S("Número da Minuta")));
    Anexar(no, Texto(S("#03"), S("nOCA"), 11, 11, 0, a.nOCA, S("Número Operacional do Conhecimento Aéreo")));
    Anexar(no, Valor(TV::tvData, S("#04"), S("dPrevAereo"), 10, 10, 0, a.dPrevAereo, S("Data prevista de entrega")));
    if (v2) {
        Anexar(no, Texto(S("#05"), S("xLAgEmi"), 1, 20, 0, a.xLAgEmi, S("Identificação do Emissor")));
        Anexar(no, Texto(S("#06"), S("IdT"), 1, 14, 0, a.IdT, S("Identificação Interna do Tomador")));
    }
    // Opened without a test, so tarifa is present even if its fields are empty.
    const auto tarifa = [&]() {
        TZIDeXmlNode *t = no->AdicionarFilho(S("tarifa"));
        Anexar(t, Texto(S("#08"), S("CL"), 1, 2, 1, a.tarifa.CL, S("Classe")));
        Anexar(t, Texto(S("#09"), S("cTar"), 1, 4, 0, a.tarifa.cTar, S("Código da Tarifa")));
        Anexar(t, Valor(TV::tvDecimal2, S("#10"), S("vTar"), 1, 15, 1, a.tarifa.vTar, S("Valor da Tarifa")));
    };
    const auto natCarga = [&](bool comIMP) {
        const TNatCarga &n = a.natCarga;
        // The group needs a dimension or a handling code; cIMP counts only where it is going to be
        // written. With cIMP as the one filled field, natCarga(true) writes the group and
        // natCarga(false) leaves it out.
        if (!Presente(n.xDime) && n.cInfManu.Count() == 0 && !(comIMP && Presente(n.cIMP)))
            return;
        TZIDeXmlNode *nc = no->AdicionarFilho(S("natCarga"));
        Anexar(nc, Texto(S("#12"), S("xDime"), 5, 14, 0, n.xDime, S("Dimensão")));
        for (int i = 0; i < n.cInfManu.Count(); ++i)
            Anexar(nc, Texto(S("#13"), S("cInfManu"), 1, 2, 0, InfManuToStr(n.cInfManu.GetItem(i)->cInfManu),
                             S("Informações de Manuseio")));
        if (comIMP)
            Anexar(nc, Texto(S("#14"), S("cIMP"), 3, 3, 1, n.cIMP, S("Carga Especial")));
    };
    if (v2) {
        tarifa();
        natCarga(true);
        // Dangerous goods are not written here for 2.00, because GerarInfCTeNorm puts them
        // straight into infCTeNorm.
        return elem;
    }
    natCarga(false);
    tarifa();
    // Filled from the air data passed in, not from norm.peri, which is the source for 2.00.
    Elementos peri;
    GerarPeri(a.peri, peri);
    Anexar(no, peri);
    return elem;
}

// ---------------------------------------------------------------- water

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarAquav(const TAquav &a)
{
    // Writes the water group in one pass, with the 2.00 fields slotted in at their places. tpNav
    // is the field that moves: in 2.00 it follows the ports, in the other versions it closes the
    // group after the containers.
    Elemento elem = CriarElemento(S("aquav"));
    TZIDeXmlNode *no = elem.get();
    const bool v2 = m_versao == TVersaoCTe::ve200;
    Anexar(no, Valor(TV::tvDecimal2, S("#02"), S("vPrest"), 1, 15, 1, a.vPrest, S("Valor da prestação BC do AFRMM")));
    Anexar(no, Valor(TV::tvDecimal2, S("#03"), S("vAFRMM"), 1, 15, 1, a.vAFRMM, S("Valor da AFRMM")));
    if (v2) {
        Anexar(no, Texto(S("#04"), S("nBooking"), 1, 10, 0, a.nBooking, S("Número do Booking")));
        Anexar(no, Texto(S("#05"), S("nCtrl"), 1, 10, 0, a.nCtrl, S("Número de Controle")));
    }
    Anexar(no, Texto(S("#06"), S("xNavio"), 1, 60, 1, a.xNavio, S("Identificação do Navio")));
    for (int i = 0; i < a.balsa.Count(); ++i) {
        TZIDeXmlNode *b = no->AdicionarFilho(S("balsa"));
        Anexar(b, Texto(S("#08"), S("xBalsa"), 1, 60, 1, a.balsa.GetItem(i)->xBalsa, S("Identificador da Balsa")));
    }
    AlertarMaximo(a.balsa.Count(), 3, S("#07"), S("balsa"), S("Identificador da Balsa"));
    Anexar(no, Texto(S("#09"), S("nViag"), 1, 10, 0, a.nViag, S("Número da Viagem")));
    Anexar(no, Texto(S("#10"), S("direc"), 1, 1, 1, DirecaoToStr(a.direc), S("Direção")));
    if (v2) {
        Anexar(no, Texto(S("#11"), S("prtEmb"), 1, 60, 0, a.prtEmb, S("Porto de Embarque")));
        Anexar(no, Texto(S("#12"), S("prtTrans"), 1, 60, 0, a.prtTrans, S("Porto de Transbordo")));
        Anexar(no, Texto(S("#13"), S("prtDest"), 1, 60, 0, a.prtDest, S("Porto de Destino")));
        Anexar(no, Texto(S("#14"), S("tpNav"), 1, 1, 1, TpNavParaStr(a.tpNav), S("Tipo de Navegação")));
    }
    Anexar(no, Texto(S("#15"), S("irin"), 1, 10, 1, a.irin, S("Irin do navio sempre deverá ser informado")));
    for (int i = 0; i < a.detCont.Count(); ++i) {
        const TdetContCollectionItem *d = a.detCont.GetItem(i);
        TZIDeXmlNode *dc = no->AdicionarFilho(S("detCont"));
        Anexar(dc, Texto(S("#17"), S("nCont"), 1, 20, 1, d->nCont, S("Identificação do Container")));
        // A new list for each container, so that seals cannot carry over from the one before.
        Elementos lacres;
        GerarLacres(d->lacre, S("lacre"), S("#19"), lacres);
        Anexar(dc, lacres);
        AlertarMaximo(d->lacre.Count(), 3, S("#18"), S("lacre"), S("Número dos Lacres"));
        // infDoc is opened only if it will have a child. A container may hold both kinds, and then
        // the infNF nodes go before the infNFe nodes.
        if (d->infDoc.infNF.Count() > 0 || d->infDoc.infNFe.Count() > 0) {
            TZIDeXmlNode *doc = dc->AdicionarFilho(S("infDoc"));
            for (int j = 0; j < d->infDoc.infNF.Count(); ++j) {
                const TInfNFAquavCollectionItem *n = d->infDoc.infNF.GetItem(j);
                TZIDeXmlNode *nf = doc->AdicionarFilho(S("infNF"));
                Anexar(nf, Texto(S("#22"), S("serie"), 1, 3, 1, n->serie, S("Série do Documento Fiscal")));
                Anexar(nf, Texto(S("#23"), S("nDoc"), 1, 20, 1, SomenteNumeros(n->nDoc), S("Número da Nota Fiscal")));
                Anexar(nf, Valor(TV::tvDecimal2, S("#24"), S("unidRat"), 1, 5, 0, n->unidRat, S("Quantidade Rateada")));
            }
            AlertarMaximo(d->infDoc.infNF.Count(), 999, S("#21"), S("infNF"), S("Informações da Nota Fiscal"));
            for (int j = 0; j < d->infDoc.infNFe.Count(); ++j) {
                const TInfNFeAquavCollectionItem *n = d->infDoc.infNFe.GetItem(j);
                TZIDeXmlNode *nfe = doc->AdicionarFilho(S("infNFe"));
                // The element gets the key as returned by CaracteresChave, while AlertarChave is
                // given the key as the model holds it.
                Anexar(nfe, Texto(S("#26"), S("chave"), 44, 44, 1, ZIDeDFeUtil::CaracteresChave(n->chave), S("Chave de acesso das NF-e referenciadas")));
                AlertarChave(n->chave, S("#26"), S("chave"), S("Chave de acesso das NF-e referenciadas"));
                Anexar(nfe, Valor(TV::tvDecimal2, S("#27"), S("unidRat"), 1, 5, 0, n->unidRat, S("Quantidade Rateada")));
            }
            AlertarMaximo(d->infDoc.infNFe.Count(), 999, S("#25"), S("infNFe"), S("Informações da Nota Fiscal"));
        }
    }
    AlertarMaximo(a.detCont.Count(), 999, S("#16"), S("detCont"), S("Detalhamento dos Containers"));
    // Counterpart of the 2.00 branch above. The two conditions exclude each other, so tpNav cannot
    // occur twice.
    if (!v2)
        Anexar(no, Texto(S("#28"), S("tpNav"), 1, 1, 0, TpNavParaStr(a.tpNav), S("Tipo de Navegação")));
    return elem;
}

// ---------------------------------------------------------------- rail, pipeline, multimodal

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarFerrov()
{
    // The version decides where freight and the other railways hang. In 2.00 they are children of
    // ferrov for any type of traffic; in the other versions they are children of trafMut and so
    // appear only with ttMutuo.
    const TFerrov &f = m_cte->infCTeNorm.ferrov;
    Elemento elem = CriarElemento(S("ferrov"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("#02"), S("tpTraf"), 1, 1, 1, TipoTrafegoToStr(f.tpTraf), S("Tipo de Tráfego")));
    const bool v2 = m_versao == TVersaoCTe::ve200;
    if (f.tpTraf == TpcteTipoTrafego::ttMutuo) {
        TZIDeXmlNode *t = no->AdicionarFilho(S("trafMut"));
        Anexar(t, Texto(S("#04"), S("respFat"), 1, 1, 1, TrafegoMutuoToStr(f.trafMut.respFat), S("Responsável pelo Faturamento")));
        Anexar(t, Texto(S("#05"), S("ferrEmi"), 1, 1, 1, TrafegoMutuoToStr(f.trafMut.ferrEmi), S("Ferrovia Emitente do CTe")));
        if (!v2) {
            // The freight comes from trafMut.vFrete here and from ferrov.vFrete in 2.00. They are
            // separate fields, and the one that the version does not use is ignored.
            Anexar(t, Valor(TV::tvDecimal2, S("#06"), S("vFrete"), 1, 15, 0, f.trafMut.vFrete, S("Valor Total do Frete")));
            Anexar(t, Texto(S("#07"), S("chCTeFerroOrigem"), 44, 44, 0, ZIDeDFeUtil::CaracteresChave(f.trafMut.chCTeFerroOrigem), S("Chave do DFe")));
            AlertarChave(f.trafMut.chCTeFerroOrigem, S("#07"), S("chCTeFerroOrigem"), S("Chave do DFe"));
            GerarFerroEnv(t);
        }
    }
    Anexar(no, Texto(S("#22"), S("fluxo"), 1, 10, 1, f.fluxo, S("Fluxo Ferroviário")));
    if (v2) {
        // The id #07 also marks chCTeFerroOrigem above. One belongs to 2.00 and the other to the
        // remaining versions, so they do not meet in one document.
        Anexar(no, Texto(S("#07"), S("idTrem"), 1, 7, 0, f.idTrem, S("Identificação do Trem")));
        Anexar(no, Valor(TV::tvDecimal2, S("#08"), S("vFrete"), 1, 15, 0, f.vFrete, S("Valor Total do Frete")));
        GerarFerroEnv(no);
        // The model holds no wagons (detVag stays empty).
    }
    return elem;
}

// The other railways: inside trafMut from 3.00, directly in ferrov in 2.00.
void TCTeXmlWriter::GerarFerroEnv(TZIDeXmlNode *t)
{
    // t is the parent picked by GerarFerrov. The new nodes are added to it directly, so nothing is
    // returned and nothing has to be attached by the caller.
    const TFerrov &f = m_cte->infCTeNorm.ferrov;
    for (int i = 0; i < f.ferroEnv.Count(); ++i) {
        const TFerroEnvCollectionItem *e = f.ferroEnv.GetItem(i);
        // An entry with neither CNPJ nor name is passed over. One of the two is enough, so a
        // railway with only a name is written and its empty CNPJ goes on to AdicionarNoCNPJ.
        if (!Presente(e->CNPJ) && !Presente(e->xNome))
            continue;
        TZIDeXmlNode *fe = t->AdicionarFilho(S("ferroEnv"));
        Anexar(fe, AdicionarNoCNPJ(S("#10"), e->CNPJ, 1058));
        Anexar(fe, Texto(S("#11"), S("cInt"), 1, 10, 0, e->cInt, S("Código interno da Ferrovia envolvida")));
        // Element and check go together: without a registration there is neither. The state for
        // the check is the one in the railway's address.
        if (Presente(e->IE)) {
            Anexar(fe, Texto(S("#12"), S("IE"), 2, 14, 1, e->IE, S("Inscrição Estadual")));
            if (Opcoes()->ValidarInscricoes && !ZIDeDFeUtil::IEValida(e->IE, e->enderFerro.UF))
                AdicionarAlerta(S("#12"), S("IE"), S("Inscrição Estadual"), ERR_MSG_INVALIDO);
        }
        Anexar(fe, Texto(S("#13"), S("xNome"), 2, 60, 1, e->xNome, S("Razão social ou Nome")));
        const TEnderFerro &ef = e->enderFerro;
        TZIDeXmlNode *en = fe->AdicionarFilho(S("enderFerro"));
        // The array holds bare ids with no tag names beside them, so their order matters: C12
        // stands before C11 on purpose and the row must not be sorted.
        static const char *const ids[] = {"C05", "C06", "C07", "C08", "C09", "C10", "C12", "C11"};
        AnexarEndereco(en, ef, 1058, ids);
    }
}

// Writes one flat group from infCTeNorm.duto, with the same fields in each version. The tariff
// uses tvDecimal6, while the air tariff uses tvDecimal2, so the two vTar fields must keep their
// own types.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarDuto()
{
    const TDuto &d = m_cte->infCTeNorm.duto;
    Elemento elem = CriarElemento(S("duto"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Valor(TV::tvDecimal6, S("#02"), S("vTar"), 1, 15, 0, d.vTar, S("Valor da Tarifa")));
    Anexar(no, Valor(TV::tvData, S("#03"), S("dIni"), 10, 10, 1, d.dIni, S("Data inicial")));
    Anexar(no, Valor(TV::tvData, S("#04"), S("dFim"), 10, 10, 1, d.dFim, S("Data final")));
    Anexar(no, Texto(S("#05"), S("classDuto"), 1, 1, 0, classDutoToStr(d.classDuto), S("Classificação do Dutoviário")));
    Anexar(no, Texto(S("#06"), S("tpContratacao"), 1, 1, 0, tpContratacaoToStr(d.tpContratacao),
                     S("Tipo de contratação do serviço de transporte (apenas para gasoduto)")));
    Anexar(no, Texto(S("#07"), S("codPontoEntrada"), 2, 20, 0, d.codPontoEntrada, S("Código do Ponto de Entrada")));
    Anexar(no, Texto(S("#08"), S("codPontoSaida"), 2, 20, 0, d.codPontoSaida, S("Código do Ponto de Saída")));
    Anexar(no, Texto(S("#09"), S("nContrato"), 2, 20, 0, d.nContrato, S("Número do Contrato de Capacidade")));
    return elem;
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarMultimodal()
{
    const TMultimodal &m = m_cte->infCTeNorm.multimodal;
    Elemento elem = CriarElemento(S("multimodal"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("#02"), S("COTM"), 1, 255, 1, m.COTM, S("Número do Certificado do Operador de Transporte Multimodal")));
    Anexar(no, Texto(S("#03"), S("indNegociavel"), 1, 1, 1, indNegociavelToStr(m.indNegociavel), S("Indicador Negociável")));
    // The insurer's name decides on the whole group: a policy number without it is not written.
    // The test is isEmpty, so a name made of blanks still opens seg.
    if (Versao3ouMais() && !m.xSeg.isEmpty()) {
        TZIDeXmlNode *seg = no->AdicionarFilho(S("seg"));
        TZIDeXmlNode *inf = seg->AdicionarFilho(S("infSeg"));
        Anexar(inf, Texto(S("#06"), S("xSeg"), 1, 30, 0, m.xSeg, S("Nome da Seguradora")));
        Anexar(inf, AdicionarNoCNPJ(S("#07"), m.CNPJ, 1058));
        // The policy and endorsement numbers are children of seg, beside infSeg and not inside it.
        Anexar(seg, Texto(S("#08"), S("nApol"), 1, 20, 1, m.nApol, S("Número da Apólice")));
        Anexar(seg, Texto(S("#09"), S("nAver"), 1, 20, 1, m.nAver, S("Número da Averbação")));
    }
    return elem;
}

} // namespace cte

#undef S
