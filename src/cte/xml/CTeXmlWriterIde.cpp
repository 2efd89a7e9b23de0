// ide with its route, takers, contingency and government purchase; compl.
#include "cte/xml/CTeXmlWriter.h"
#include "dfe/codes/ZIDeChaveAcesso.h"

#include "dfe/xml/ZIDeValorXml.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "platform/core/FusoHorario.h"

namespace cte {

using TV = TTipoValorXml;
// Builds the ide and compl groups as trees of XML nodes, reading the document held in m_cte and
// never writing to it here. GerarIde and GerarCompl are the two roots; they call the smaller
// generators and append what comes back, so the order of the calls is the order of the tags in the
// output. The model (m_modelo) and the layout version decide which fields appear. A group that has
// nothing to say comes back as nullptr, while repeated groups are collected in a list and appended
// together. Problems found on the way are recorded as alerts next to the field concerned, and
// generation carries on.
#define S QStringLiteral

using namespace EscritaXml;

// Goes once through the identification in layout order, with blocks switched on by model and
// version. Moving a block moves its tags in the XML, so a new field has to be placed where the
// layout has it, even when that means repeating a model test used elsewhere in the method.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarIde()
{
    TIde &ide = m_cte->ide;
    // A document has one model, so at most one of these four flags is true. Blocks guarded by
    // different flags therefore exclude each other, which is why some ids and tags can occur twice
    // in the method without occurring twice in one document.
    const bool cte = m_modelo == TModeloCTe::moCTe;
    const bool gtve = m_modelo == TModeloCTe::moGTVe;
    const bool os = m_modelo == TModeloCTe::moCTeOS;
    const bool simp = m_modelo == TModeloCTe::moCTeSimp;
    Elemento elem = CriarElemento(S("ide"));
    TZIDeXmlNode *no = elem.get();

    Anexar(no, Valor(TV::tvInteiro, S("#005"), S("cUF"), 2, 2, 1, ide.cUF, S("Código IBGE da UF")));
    // The field is appended before its content is checked, so an unknown state code raises the
    // alert but stays in the XML.
    if (!ZIDeDFeUtil::ValidarCodigoUF(ide.cUF))
        AdicionarAlerta(S("#005"), S("cUF"), S("Código IBGE da UF"), ERR_MSG_INVALIDO);
    Anexar(no, Valor(TV::tvInteiro, S("#006"), S("cCT"), 8, 8, 1, ide.cCT, S("Código do Documento Fiscal")));
    Anexar(no, Valor(TV::tvInteiro, S("#007"), S("CFOP"), 4, 4, 1, ide.CFOP, S("CFOP")));
    Anexar(no, Texto(S("#008"), S("natOp"), 1, 60, 1, ide.natOp, S("Descrição da Natureza da Operação")));
    // Payment form belongs to layout 2.00 only; every other version goes straight from natOp to
    // mod.
    if (m_versao == TVersaoCTe::ve200)
        Anexar(no, Texto(S("#009"), S("forPag"), 1, 1, 1, FormaPagamentoCTeToStr(ide.forPag), S("Forma de Pagamento")));
    Anexar(no, Valor(TV::tvInteiro, S("#010"), S("mod"), 2, 2, 1, ide.mod, S("Modelo do documento fiscal")));
    Anexar(no, Valor(TV::tvInteiro, S("#011"), S("serie"), 1, 3, 1, ide.serie, S("Série do documento fiscal")));
    Anexar(no, Valor(TV::tvInteiro, S("#012"), S("nCT"), 1, 9, 1, ide.nCT, S("Número do documento fiscal")));
    // From version 3 on the date carries its UTC offset and is handed over as ready text of 25
    // characters, as in 2024-05-10T14:30:00-03:00. The older layout takes the same moment without
    // the offset, 19 characters, and lets Valor format it.
    if (Versao3ouMais())
        Anexar(no, Texto(S("#013"), S("dhEmi"), 25, 25, 1, ComFuso(ide.dhEmi), S("Data e hora de emissão")));
    else
        Anexar(no, Valor(TV::tvDataHora, S("#013"), S("dhEmi"), 19, 19, 1, ide.dhEmi, S("Data e hora de emissão")));
    Anexar(no, Texto(S("#014"), S("tpImp"), 1, 1, 1, TipoImpressaoParaTexto(ide.tpImp), S("Formato de impressao do DACTE")));
    Anexar(no, Texto(S("#015"), S("tpEmis"), 1, 1, 1, TpEmisParaStr(ide.tpEmis), S("Forma de emissao do CTe")));
    Anexar(no, Valor(TV::tvInteiro, S("#016"), S("cDV"), 1, 1, 1, ide.cDV, S("Digito verificador da chave de acesso")));
    Anexar(no, Texto(S("#017"), S("tpAmb"), 1, 1, 1, TpAmbParaStr(ide.tpAmb), S("Identificação do Ambiente")));
    Anexar(no, Texto(S("#018"), S("tpCTe"), 1, 1, 1, TipoCTeToStr(ide.tpCTe), S("Tipo do Conhecimento")));
    if (!gtve)
        Anexar(no, Texto(S("#019"), S("procEmi"), 1, 1, 1, ProcEmiParaStr(ide.procEmi), S("Processo de emissão do DF-e")));
    Anexar(no, Texto(S("#020"), S("verProc"), 1, 20, 1, ide.verProc, S("Versão do processo de emissão")));
    // Written only when the answer is yes, with the fixed value 1; a "no" is expressed by leaving
    // the tag out.
    if (cte && Versao3ouMais() && ide.indGlobalizado == TIndicador::tiSim)
        Anexar(no, Texto(S("#020"), S("indGlobalizado"), 1, 1, 1, S("1"), S("Indicador de CT-e Globalizado")));
    if (m_versao == TVersaoCTe::ve200) {
        // The field receives the key after CaracteresChave, whereas the check below receives
        // refCTE as it was filled in.
        Anexar(no, Texto(S("#021"), S("refCTE"), 44, 44, 0, ZIDeDFeUtil::CaracteresChave(ide.refCTE), S("Chave de acesso do CT-e referenciado")));
        AlertarChave(ide.refCTE, S("#021"), S("refCTE"), S("Chave de acesso do CT-e referenciado"));
    }
    // One description serves the municipality of issue, of start and of end, so in an alert it is
    // the id and the tag that tell the three apart.
    const QString dscMun = S("Código do Município onde o CT-e está sendo emitido");
    Anexar(no, Valor(TV::tvInteiro, S("#022"), S("cMunEnv"), 7, 7, 1, ide.cMunEnv, dscMun));
    AlertarMunicipio(ide.cMunEnv, S("#022"), S("cMunEnv"), dscMun);
    Anexar(no, Texto(S("#023"), S("xMunEnv"), 2, 60, 1, ide.xMunEnv, S("Nome do município")));
    Anexar(no, Texto(S("#024"), S("UFEnv"), 2, 2, 1, ide.UFEnv, S("Sigla da UF")));
    AlertarUF(ide.UFEnv, S("#024"), S("UFEnv"), S("Sigla da UF"));
    Anexar(no, Texto(S("#025"), S("modal"), 2, 2, 1, ModalParaStr(ide.modal), S("Tipo de Modal")));
    Anexar(no, Texto(S("#026"), S("tpServ"), 1, 1, 1, TipoServicoToStr(ide.tpServ), S("Tipo do Serviço")));
    // The CT-e OS has indIEToma here, straight after tpServ. The CT-e and the GTVe have the same
    // tag further down, after the pickup fields, so the two places can't be merged without
    // breaking the order for one of the models.
    if (os && Versao3ouMais())
        Anexar(no, Texto(S("#027"), S("indIEToma"), 1, 1, 1, IndIEDestParaTexto(ide.indIEToma),
                         S("Indicador de I.E. do tomador")));
    // The simplified CT-e names only the states of the route at this level, without
    // municipalities, and both states are checked.
    if (simp) {
        Anexar(no, Texto(S("#028"), S("UFIni"), 2, 2, 1, ide.UFIni, S("Sigla da UF")));
        AlertarUF(ide.UFIni, S("#028"), S("UFIni"), S("Sigla da UF"));
        Anexar(no, Texto(S("#029"), S("UFFim"), 2, 2, 1, ide.UFFim, S("Sigla da UF")));
        AlertarUF(ide.UFFim, S("#029"), S("UFFim"), S("Sigla da UF"));
    }
    if (cte || os) {
        // Occurrence of the route fields: 1 makes them mandatory for the CT-e, 0 makes them
        // optional for the CT-e OS. The checks below follow the same split, so a CT-e OS with
        // cMunIni left at 0 raises no municipality alert, while a CT-e with the same value goes
        // through AlertarMunicipio.
        const int oc = cte ? 1 : 0;
        Anexar(no, Valor(TV::tvInteiro, S("#028"), S("cMunIni"), 7, 7, oc, ide.cMunIni, dscMun));
        if (cte)
            AlertarMunicipio(ide.cMunIni, S("#028"), S("cMunIni"), dscMun);
        Anexar(no, Texto(S("#029"), S("xMunIni"), 2, 60, oc, ide.xMunIni, S("Nome do município")));
        Anexar(no, Texto(S("#030"), S("UFIni"), 2, 2, oc, ide.UFIni, S("Sigla da UF")));
        if (cte)
            AlertarUF(ide.UFIni, S("#030"), S("UFIni"), S("Sigla da UF"));
        Anexar(no, Valor(TV::tvInteiro, S("#031"), S("cMunFim"), 7, 7, oc, ide.cMunFim, dscMun));
        if (cte)
            AlertarMunicipio(ide.cMunFim, S("#031"), S("cMunFim"), dscMun);
        Anexar(no, Texto(S("#032"), S("xMunFim"), 2, 60, oc, ide.xMunFim, S("Nome do município")));
        Anexar(no, Texto(S("#033"), S("UFFim"), 2, 2, oc, ide.UFFim, S("Sigla da UF")));
        if (cte)
            AlertarUF(ide.UFFim, S("#033"), S("UFFim"), S("Sigla da UF"));
    }
    // Pickup data exists for the CT-e and the simplified CT-e. The yes/no answer is mandatory, the
    // details are optional.
    if (cte || simp) {
        Anexar(no, Texto(S("#034"), S("retira"), 1, 1, 1, RetiraToStr(ide.retira), S("Recebedor retira na Filial?")));
        Anexar(no, Texto(S("#035"), S("xDetRetira"), 1, 160, 0, ide.xDetRetira, S("Detalhes da Retirada")));
    }
    if ((cte || gtve) && Versao3ouMais())
        Anexar(no, Texto(S("#036"), S("indIEToma"), 1, 1, 1, IndIEDestParaTexto(ide.indIEToma),
                         S("Indicador de I.E. do tomador")));
    // Departure and arrival are exclusive to the GTVe and use the form with offset without looking
    // at the version.
    if (gtve) {
        Anexar(no, Texto(S("#037"), S("dhSaidaOrig"), 25, 25, 1, ComFuso(ide.dhSaidaOrig), S("Data de emissão")));
        Anexar(no, Texto(S("#038"), S("dhChegadaDest"), 25, 25, 1, ComFuso(ide.dhChegadaDest), S("Data de emissão")));
    }
    if (cte || gtve) {
        // Both taker generators are called one after the other; this method doesn't choose between
        // them.
        Anexar(no, GerarToma3());
        Anexar(no, GerarToma4());
    }
    // The list is local and is handed over whole, so the infPercurso entries stay together and in
    // the order of the collection.
    if (os) {
        Elementos lista;
        GerarInfPercurso(lista);
        Anexar(no, lista);
    }
    // The layout takes the entry into contingency for every emission type other
    // than the normal one (the SVC types and FS-DA alike), not for FS-DA alone.
    if (ide.tpEmis != TZIDeTipoEmissao::teNormal) {
        // Same split as for dhEmi: 25 characters with the offset from version 3 on, 19 without it
        // before.
        if (Versao3ouMais())
            Anexar(no, Texto(S("#057"), S("dhCont"), 25, 25, 1, ComFuso(ide.dhCont),
                             S("Data e Hora da entrada em contingência")));
        else
            Anexar(no, Valor(TV::tvDataHora, S("#057"), S("dhCont"), 19, 19, 1, ide.dhCont,
                             S("Data e Hora da entrada em contingência")));
        // Mandatory together with dhCont, with at least 15 characters. Changing tpEmis away from
        // normal therefore also means filling in the date and a real justification.
        Anexar(no, Texto(S("#058"), S("xJust"), 15, 256, 1, ide.xJust, S("Justificativa da entrada em contingência")));
    }
    // The last child of ide. The same gCompraGov data is read again when the IBS/CBS groups are
    // written, where it influences the reduction and government purchase groups.
    Anexar(no, GerarGCompraGov());
    return elem;
}

// Adds one infPercurso for each state crossed on the way. The caller supplies the list and appends
// it to ide.
void TCTeXmlWriter::GerarInfPercurso(Elementos &lista)
{
    const TinfPercursoCollection &per = m_cte->ide.infPercurso;
    for (int i = 0; i < per.Count(); ++i) {
        Elemento elem = CriarElemento(S("infPercurso"));
        Anexar(elem.get(), Texto(S("#024"), S("UFPer"), 2, 2, 1, per.GetItem(i)->UFPer,
                                 S("Sigla da UF do percurso do veículo")));
        // Ownership of the element passes to the list; elem is empty afterwards and must not be
        // used again.
        lista.push_back(std::move(elem));
    }
    // The limit is looked at after the loop and cuts nothing off: with 12 states, 12 elements are
    // in the list and the count of 12 is compared with 10.
    AlertarMaximo(per.Count(), 10, S("#023"), S("infPercurso"));
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarGCompraGov()
{
    const TgCompraGovReduzido &g = m_cte->ide.gCompraGov;
    // The reduction percentage alone decides whether the group exists. With pRedutor at 0 a filled
    // tpEnteGov is not written.
    if (g.pRedutor <= 0)
        return nullptr;
    Elemento elem = CriarElemento(S("gCompraGov"));
    Anexar(elem.get(), Texto(S("B32"), S("tpEnteGov"), 1, 1, 1, TpEnteGovParaTexto(g.tpEnteGov),
                             S("Tipo de Ente governamental")));
    Anexar(elem.get(), Valor(TV::tvDecimal4, S("B33"), S("pRedutor"), 1, 7, 1, g.pRedutor,
                             S("Percentual de redução de aliquota em compra governamental")));
    return elem;
}

// ---------------------------------------------------------------- compl

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarCompl()
{
    // Decides first whether compl will have any content and only then creates it, so that an empty
    // compl tag is never produced.
    const TCompl &c = m_cte->compl;
    const bool cte = m_modelo == TModeloCTe::moCTe;
    const bool simp = m_modelo == TModeloCTe::moCTeSimp;
    const bool comFluxo = cte || simp;
    const bool fluxoPresente = Presente(c.fluxo.xOrig) || Presente(c.fluxo.xDest) || Presente(c.fluxo.xRota) ||
                               c.fluxo.pass.Count() > 0;
    // Delivery needs both a date type and a time type. If either is still "not informed", the
    // whole Entrega group is left out, which also keeps GerarEntrega from writing half a group.
    const bool entregaPresente = c.Entrega.tipoDataEntrega != TpcteTipoDataPeriodo::tdNaoInformado &&
                                 c.Entrega.tipoHoraEntrega != TpcteTipoHorarioIntervalo::thNaoInformado;
    // This condition repeats the model restrictions used when writing below, and the two must stay
    // in step. A simplified CT-e with nothing but xEmi filled counts as empty, because xEmi isn't
    // written for that model. A field added below but not here would be lost whenever it is the
    // only one filled.
    const bool presente = Presente(c.xCaracAd) || Presente(c.xCaracSer) || (!simp && Presente(c.xEmi)) ||
                          (comFluxo && fluxoPresente) || (cte && entregaPresente) ||
                          (cte && (Presente(c.origCalc) || Presente(c.destCalc))) || Presente(c.xObs) ||
                          c.ObsCont.Count() > 0 || c.ObsFisco.Count() > 0;
    if (!presente)
        return nullptr;

    Elemento elem = CriarElemento(S("compl"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("#060"), S("xCaracAd"), 1, 15, 0, c.xCaracAd, S("Caracteristica adicional do transporte")));
    Anexar(no, Texto(S("#061"), S("xCaracSer"), 1, 30, 0, c.xCaracSer, S("Caracteristica adicional do serviço")));
    if (!simp)
        Anexar(no, Texto(S("#062"), S("xEmi"), 1, 20, 0, c.xEmi, S("Funcionário emissor do CTe")));
    if (comFluxo && fluxoPresente)
        Anexar(no, GerarFluxo());
    if (cte && entregaPresente)
        Anexar(no, GerarEntrega());
    if (cte) {
        Anexar(no, Texto(S("#063"), S("origCalc"), 2, 40, 0, c.origCalc,
                         S("Município origem para efeito de cálculo do frete")));
        Anexar(no, Texto(S("#064"), S("destCalc"), 2, 40, 0, c.destCalc,
                         S("Município destino para efeito de cálculo do frete")));
    }
    // The id used in alerts depends on the model, since the fields before xObs differ; the tag and
    // its limits are the same.
    Anexar(no, Texto(cte ? S("#065") : S("#063"), S("xObs"), 1, 2000, 0, c.xObs, S("Observações Gerais")));
    Elementos lista;
    GerarObs(c.ObsCont, S("ObsCont"), S("Observações de interesse do Contribuinte"), lista);
    Anexar(no, lista);
    // GerarObs only adds to the list and doesn't clear it, so the ObsFisco entries go in after
    // whatever the previous Anexar left there. Appending ObsCont first is what keeps the two
    // groups in order.
    GerarObs(c.ObsFisco, S("ObsFisco"), S("Observações de interesse do Fisco"), lista);
    Anexar(no, lista);
    return elem;
}

// Called only when origin, destination, route or at least one passage is filled. The three texts
// are optional, so a flow made of passages alone is valid here.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarFluxo()
{
    const TFluxo &f = m_cte->compl.fluxo;
    Elemento elem = CriarElemento(S("fluxo"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("#064"), S("xOrig"), 1, 60, 0, f.xOrig, S("Sigla ou código interno de Origem")));
    for (int i = 0; i < f.pass.Count(); ++i) {
        // The node is attached to fluxo first and filled afterwards, so no list is needed; each
        // passage takes its place between xOrig and xDest.
        TZIDeXmlNode *pass = no->AdicionarFilho(S("pass"));
        Anexar(pass, Texto(S("#066"), S("xPass"), 1, 15, 1, f.pass.GetItem(i)->xPass,
                           S("Sigla ou código interno da Passagem")));
    }
    AlertarMaximo(f.pass.Count(), 990, S("#065"), S("pass"));
    Anexar(no, Texto(S("#067"), S("xDest"), 1, 60, 0, f.xDest, S("Sigla ou código interno do Destino")));
    Anexar(no, Texto(S("#068"), S("xRota"), 1, 10, 0, f.xRota, S("Código da Rota de Entrega")));
    return elem;
}

// Writes one date group and one time group, chosen by two independent switches, so a delivery
// without a date can still have a time. The caller makes sure both types are informed.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarEntrega()
{
    const TEntrega &e = m_cte->compl.Entrega;
    const QString dscPer = S("Tipo de data/período programado para entrega");
    const QString dscHor = S("Tipo de hora para entrega");
    // An invalid QTime would give an empty string, so it is replaced by midnight to keep the 8
    // characters: 14:05 becomes 14:05:00 and an unset time becomes 00:00:00. In the output an
    // unset time can't be told from midnight.
    const auto hora = [](const QTime &t) { return (t.isValid() ? t : QTime(0, 0)).toString(S("hh:mm:ss")); };
    Elemento elem = CriarElemento(S("Entrega"));
    TZIDeXmlNode *no = elem.get();
    switch (e.tipoDataEntrega) {
    case TpcteTipoDataPeriodo::tdSemData: {
        TZIDeXmlNode *g = no->AdicionarFilho(S("semData"));
        Anexar(g, Texto(S("#071"), S("tpPer"), 1, 1, 1, TipoDataPeriodoToStr(e.semData.tpPer), dscPer));
        break;
    }
    // On, until and from a date share one shape, a single date. tipoDataEntrega picks the group,
    // but the code written comes from the tpPer inside comData, so both must be filled
    // consistently.
    case TpcteTipoDataPeriodo::tdNaData:
    case TpcteTipoDataPeriodo::tdAteData:
    case TpcteTipoDataPeriodo::tdApartirData: {
        TZIDeXmlNode *g = no->AdicionarFilho(S("comData"));
        Anexar(g, Texto(S("#073"), S("tpPer"), 1, 1, 1, TipoDataPeriodoToStr(e.comData.tpPer), dscPer));
        Anexar(g, Valor(TV::tvData, S("#074"), S("dProg"), 10, 10, 1, e.comData.dProg, S("Data programada")));
        break;
    }
    // A period has its own group with two dates; their order isn't checked here.
    case TpcteTipoDataPeriodo::tdNoPeriodo: {
        TZIDeXmlNode *g = no->AdicionarFilho(S("noPeriodo"));
        Anexar(g, Texto(S("#076"), S("tpPer"), 1, 1, 1, TipoDataPeriodoToStr(e.noPeriodo.tpPer), dscPer));
        Anexar(g, Valor(TV::tvData, S("#077"), S("dIni"), 10, 10, 1, e.noPeriodo.dIni, S("Data inicial")));
        Anexar(g, Valor(TV::tvData, S("#078"), S("dFim"), 10, 10, 1, e.noPeriodo.dFim, S("Data final")));
        break;
    }
    default: break;
    }
    switch (e.tipoHoraEntrega) {
    case TpcteTipoHorarioIntervalo::thSemHorario: {
        TZIDeXmlNode *g = no->AdicionarFilho(S("semHora"));
        Anexar(g, Texto(S("#080"), S("tpHor"), 1, 1, 1, TipoHorarioIntervaloToStr(e.semHora.tpHor), dscHor));
        break;
    }
    // The time follows the same pattern as the date: three types with a single time share comHora,
    // and tpHor is read from that part, not from tipoHoraEntrega.
    case TpcteTipoHorarioIntervalo::thNoHorario:
    case TpcteTipoHorarioIntervalo::thAteHorario:
    case TpcteTipoHorarioIntervalo::thApartirHorario: {
        TZIDeXmlNode *g = no->AdicionarFilho(S("comHora"));
        Anexar(g, Texto(S("#082"), S("tpHor"), 1, 1, 1, TipoHorarioIntervaloToStr(e.comHora.tpHor), dscHor));
        Anexar(g, Texto(S("#083"), S("hProg"), 8, 8, 1, hora(e.comHora.hProg), S("Hora programada")));
        break;
    }
    case TpcteTipoHorarioIntervalo::thNoIntervalo: {
        TZIDeXmlNode *g = no->AdicionarFilho(S("noInter"));
        Anexar(g, Texto(S("#085"), S("tpHor"), 1, 1, 1, TipoHorarioIntervaloToStr(e.noInter.tpHor), dscHor));
        Anexar(g, Texto(S("#086"), S("hIni"), 8, 8, 1, hora(e.noInter.hIni), S("Hora inicial")));
        Anexar(g, Texto(S("#087"), S("hFim"), 8, 8, 1, hora(e.noInter.hFim), S("Hora final")));
        break;
    }
    default: break;
    }
    return elem;
}

// Serves both the taxpayer's and the tax authority's remarks, which differ only in tag and
// description. Adds one element per remark to the caller's list.
void TCTeXmlWriter::GerarObs(const TObsContCollection &obs, const QString &tag, const QString &descricao,
                             Elementos &lista)
{
    for (int i = 0; i < obs.Count(); ++i) {
        const TObsContCollectionItem *item = obs.GetItem(i);
        Elemento elem = CriarElemento(tag);
        elem->DefinirAtributo(S("xCampo"), item->xCampo);
        // The length is measured without surrounding blanks, while the attribute was given the
        // text as it is. A name of 20 letters plus two blanks passes; one of 21 letters raises the
        // alert. A blank name gets its own alert below, and in both cases the remark is still
        // written.
        if (item->xCampo.trimmed().length() > 20)
            AdicionarAlerta(S("ZO5"), S("xCampo"), S("Identificação do Campo"), ERR_MSG_MAIOR);
        if (item->xCampo.trimmed().isEmpty())
            AdicionarAlerta(S("ZO5"), S("xCampo"), S("Identificação do Campo"), ERR_MSG_VAZIO);
        Anexar(elem.get(), Texto(S("Z06"), S("xTexto"), 1, 160, 1, item->xTexto, S("Conteúdo do Campo")));
        lista.push_back(std::move(elem));
    }
    // The limit of 10 applies to each call, so ObsCont and ObsFisco are counted separately.
    AlertarMaximo(obs.Count(), 10, S("F01"), tag, descricao);
}

} // namespace cte

#undef S
