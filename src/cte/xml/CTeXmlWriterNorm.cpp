// infCTeNorm with the cargo, the carried and previous documents, insurance and
// the CT-e OS service; billing, substitution, complement, annulment and totals.
#include "cte/xml/CTeXmlWriter.h"
#include "dfe/codes/ZIDeChaveAcesso.h"

#include "dfe/xml/ZIDeValorXml.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"

namespace cte {

using TV = TTipoValorXml;
// Defined anew because the name is dropped by #undef at the end of each source that uses it. Where
// a tag depends on version or model, both literals are wrapped at the point of choice, since S
// cannot take a variable.
#define S QStringLiteral

using namespace EscritaXml;

namespace {

// Used by GerarInfNFe and by the infDCe loop of GerarInfDoc, so a change of this text shows up in
// both.
const QString kDscChaveNFe = S("Chave de acesso das NF-e referenciadas");

} // namespace

// Assembles infCTeNorm for the normal and the substitute CT-e and returns nullptr for the other
// types. The body follows the layout from top to bottom: service or cargo data, then the modal
// group, then the parts that belong to one model. Single groups come back as an Elemento, repeated
// ones through lista. moCTe and moCTeOS each have a closing block of their own; another model
// passes both by.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarInfCTeNorm()
{
    // Inside this method the name cte means the document and hides the namespace of the same name.
    TCTe &cte = *m_cte;
    const TIde &ide = cte.ide;
    TInfCTeNorm &norm = cte.infCTeNorm;
    if (ide.tpCTe != TpcteTipoCTe::tcNormal && ide.tpCTe != TpcteTipoCTe::tcSubstituto)
        return nullptr;
    const bool os = m_modelo == TModeloCTe::moCTeOS;
    Elemento elem = CriarElemento(S("infCTeNorm"));
    TZIDeXmlNode *no = elem.get();
    // One list serves all the repeated groups. The Gerar methods append to it without clearing, so
    // the reuse counts on Anexar leaving it empty; otherwise the insurance would come with the
    // referenced documents once more.
    Elementos lista;

    // Both conditions are needed for the service layout. A CT-e OS in 2.00 therefore takes the
    // branch below and gets cargo data instead.
    if (Versao3ouMais() && os) {
        Anexar(no, GerarInfServico());
        GerarInfDocRef(lista);
        Anexar(no, lista);
        GerarSeg(lista);
        Anexar(no, lista);
    } else {
        Anexar(no, GerarInfCarga(norm.infCarga));
        // For these two services infDoc is left out even when the model holds documents.
        if (ide.tpServ != TpcteTipoServico::tsIntermediario && ide.tpServ != TpcteTipoServico::tsMultimodal)
            Anexar(no, GerarInfDoc());
        // The test has to be made here, because GerarDocAnt does not look for an empty list and
        // would return a docAnt with no children.
        if (norm.docAnt.emiDocAnt.Count() > 0)
            Anexar(no, GerarDocAnt());
        // In this branch the insurance belongs to 2.00 alone; outside 2.00, seg is written only
        // for the CT-e OS, by the branch above.
        if (m_versao == TVersaoCTe::ve200) {
            GerarSeg(lista);
            Anexar(no, lista);
        }
    }
    // moCTe gets infModal for each modal. The CT-e OS gets it only for road and not for
    // tsTranspValores, so an OS with another modal has no infModal at all.
    if (m_modelo == TModeloCTe::moCTe ||
        (os && ide.modal == TModal::mdRodoviario && ide.tpServ != TpcteTipoServico::tsTranspValores))
        Anexar(no, GerarInfModal(norm.rodo, norm.aereo, norm.aquav));

    if (m_modelo == TModeloCTe::moCTe) {
        // In the other versions GerarAereo writes the dangerous goods from the air data, so they
        // hang under aereo and are absent for the other modals.
        if (m_versao == TVersaoCTe::ve200) {
            GerarPeri(norm.peri, lista);
            Anexar(no, lista);
        }
        for (int i = 0; i < norm.veicNovos.Count(); ++i) {
            const TVeicNovosCollectionItem *v = norm.veicNovos.GetItem(i);
            TZIDeXmlNode *vn = no->AdicionarFilho(S("veicNovos"));
            Anexar(vn, Texto(S("#378"), S("chassi"), 17, 17, 1, v->chassi, S("Número do chassi")));
            Anexar(vn, Texto(S("#379"), S("cCor"), 1, 4, 1, v->cCor, S("Cor do Veículo")));
            Anexar(vn, Texto(S("#380"), S("xCor"), 1, 40, 1, v->xCor, S("Descrição da Cor")));
            Anexar(vn, Texto(S("#381"), S("cMod"), 1, 6, 1, v->cMod, S("Modelo do Veículo")));
            Anexar(vn, Valor(TV::tvDecimal2, S("#382"), S("vUnit"), 1, 15, 1, v->vUnit, S("Valor Unitário do Veículo")));
            Anexar(vn, Valor(TV::tvDecimal2, S("#383"), S("vFrete"), 1, 15, 1, v->vFrete, S("Frete Unitário")));
        }
        AlertarMaximo(norm.veicNovos.Count(), 990, S("#377"), S("veicNovos"), S("Veículos Novos"));
        // Billing goes before the substitution here and after it in the CT-e OS block below. The
        // two orders differ by model, so the calls cannot be merged into one shared step.
        Anexar(no, GerarCobr(norm.cobr));
        // GerarInfCteSub tests the type again: for tcNormal it returns nullptr, and only
        // tcSubstituto yields the group at this point.
        Anexar(no, GerarInfCteSub(norm.infCteSub));
        if (Versao3ouMais()) {
            // xObs is the one field written in infGlobalizado, so it decides on the whole group.
            if (Presente(norm.infGlobalizado.xObs)) {
                TZIDeXmlNode *g = no->AdicionarFilho(S("infGlobalizado"));
                Anexar(g, Texto(S("#387"), S("xObs"), 15, 256, 1, norm.infGlobalizado.xObs, S("Observações Gerais")));
            }
            const TInfCTeMultimodalCollection &multi = norm.infServVinc.infCTeMultimodal;
            // The wrapper infServVinc is opened only when there is at least one multimodal CT-e to
            // put in it.
            if (multi.Count() > 0) {
                TZIDeXmlNode *sv = no->AdicionarFilho(S("infServVinc"));
                for (int i = 0; i < multi.Count(); ++i) {
                    TZIDeXmlNode *m = sv->AdicionarFilho(S("infCTeMultimodal"));
                    Anexar(m, Texto(S("#390"), S("chCTeMultimodal"), 44, 44, 1, multi.GetItem(i)->chCTeMultimodal,
                                    S("Chave do CT-e Multimodal")));
                }
                AlertarMaximo(multi.Count(), 999, S("#389"), S("infCTeMultimodal"), S("Informações do CT-e Multimodal"));
            }
        }
    }
    // No version is tested in this block, so a CT-e OS in 2.00, which got cargo data above, passes
    // through it as well.
    if (os) {
        Anexar(no, GerarInfCteSub(norm.infCteSub));
        // The reference to the cancelled CT-e goes only with tsTranspValores, the same service for
        // which the modal group is skipped above.
        if (ide.tpServ == TpcteTipoServico::tsTranspValores) {
            Anexar(no, Texto(S("#133"), S("refCTeCanc"), 44, 44, 0, ZIDeDFeUtil::CaracteresChave(norm.refCTeCanc), S("Chave do DFe")));
            AlertarChave(norm.refCTeCanc, S("#"), S("refCTeCanc"), S("Chave do DFe"));
        }
        Anexar(no, GerarCobr(norm.cobr));
        GerarInfGTVe(lista);
        Anexar(no, lista);
    }
    return elem;
}

// Writes the service description and at most one quantity. This infQ holds qCarga alone, without
// the unit and the type of measure that GerarInfCarga puts into a node of the same name.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarInfServico()
{
    const TInfServico &s = m_cte->infCTeNorm.infServico;
    Elemento elem = CriarElemento(S("infServico"));
    Anexar(elem.get(), Texto(S("#133"), S("xDescServ"), 1, 30, 1, s.xDescServ, S("Descrição do Serviço")));
    // Currency() serves as zero here, so a quantity of zero or below opens no infQ.
    if (s.qCarga > Currency()) {
        TZIDeXmlNode *q = elem->AdicionarFilho(S("infQ"));
        Anexar(q, Valor(TV::tvDecimal4, S("#135"), S("qCarga"), 1, 15, 1, s.qCarga, S("Quantidade de Carga")));
    }
    return elem;
}

// Appends one infDocRef for each referenced document and leaves it to the caller to attach them.
// An entry is described either by the key of a BP-e or by number, series, date and value, not by
// both.
void TCTeXmlWriter::GerarInfDocRef(Elementos &lista)
{
    const TinfDocRefCollection &refs = m_cte->infCTeNorm.infDocRef;
    for (int i = 0; i < refs.Count(); ++i) {
        const TinfDocRefCollectionItem *r = refs.GetItem(i);
        Elemento elem = CriarElemento(S("infDocRef"));
        TZIDeXmlNode *no = elem.get();
        // The key decides. An entry with chBPe filled and nDoc "123" is written with chBPe alone,
        // and number, series, date and value are ignored. The id #137 can stand for both nDoc and
        // chBPe because only one of them occurs in an entry.
        if (r->chBPe.isEmpty()) {
            Anexar(no, Texto(S("#137"), S("nDoc"), 1, 20, 1, SomenteNumeros(r->nDoc), S("Número da Nota Fiscal")));
            Anexar(no, Texto(S("#138"), S("serie"), 1, 3, 0, r->serie, S("Série do Documento Fiscal")));
            Anexar(no, Texto(S("#139"), S("subserie"), 1, 3, 0, r->subserie, S("Série do Documento Fiscal")));
            Anexar(no, Valor(TV::tvData, S("#140"), S("dEmi"), 10, 10, 1, r->dEmi, S("Data de emissão")));
            Anexar(no, Valor(TV::tvDecimal2, S("#141"), S("vDoc"), 1, 15, 0, r->vDoc, S("Valor Total do DF-e")));
        } else {
            Anexar(no, Texto(S("#137"), S("chBPe"), 44, 44, 1, ZIDeDFeUtil::CaracteresChave(r->chBPe), S("Chave do BP-e")));
            AlertarChave(r->chBPe, S("#137"), S("chBPe"), S("Chave do BP-e"));
        }
        // Ownership of the node passes to the list here, so elem must not be used after this line.
        lista.push_back(std::move(elem));
    }
    AlertarMaximo(refs.Count(), 990, S("#136"), S("infDocRef"), S("Documentos referenciados"));
}

// Called from two places in GerarInfCTeNorm: the service branch and the 2.00 part of the cargo
// branch. Appending to lista instead of attaching leaves the position of the seg nodes to that
// method.
void TCTeXmlWriter::GerarSeg(Elementos &lista)
{
    const TSegCollection &seg = m_cte->infCTeNorm.seg;
    // Here cte is a flag and hides the namespace. Only moCTe gets nAver and vCarga; for the CT-e
    // OS seg ends with the policy number.
    const bool cte = m_modelo == TModeloCTe::moCTe;
    for (int i = 0; i < seg.Count(); ++i) {
        const TSegCollectionItem *s = seg.GetItem(i);
        Elemento elem = CriarElemento(S("seg"));
        TZIDeXmlNode *no = elem.get();
        Anexar(no, Texto(S("#361"), S("respSeg"), 1, 1, 1, RspSegToStr(s->respSeg), S("Responsável pelo Seguro")));
        Anexar(no, Texto(S("#362"), S("xSeg"), 1, 30, 0, s->xSeg, S("Nome da Seguradora")));
        Anexar(no, Texto(S("#363"), S("nApol"), 1, 20, 0, s->nApol, S("Número da Apólice")));
        if (cte) {
            Anexar(no, Texto(S("#364"), S("nAver"), 1, 20, 0, s->nAver, S("Número da Averbação")));
            Anexar(no, Valor(TV::tvDecimal2, S("#365"), S("vCarga"), 1, 15, 0, s->vCarga,
                             S("Valor da mercadoria para efeito de averbação")));
        }
        lista.push_back(std::move(elem));
    }
    AlertarMaximo(seg.Count(), 990, S("#360"), S("seg"), S("Informações de seguro da carga"));
}

// Dangerous goods: the 2.00 layout inside infCTeNorm, the later one inside aereo.
void TCTeXmlWriter::GerarPeri(const TPeriCollection &peri, Elementos &lista)
{
    // Source and layout are picked in different places. The callers pass norm.peri in 2.00 and the
    // air list otherwise, while the test of m_versao below picks the fields. A change to one side
    // has to be matched on the other.
    for (int i = 0; i < peri.Count(); ++i) {
        const TPeriCollectionItem *p = peri.GetItem(i);
        Elemento elem = CriarElemento(S("peri"));
        TZIDeXmlNode *no = elem.get();
        if (m_versao == TVersaoCTe::ve200) {
            Anexar(no, Texto(S("#370"), S("nONU"), 1, 4, 1, p->nONU, S("Número ONU/UN")));
            Anexar(no, Texto(S("#371"), S("xNomeAE"), 1, 150, 1, p->xNomeAE, S("Nome apropriado para embarque do produto")));
            Anexar(no, Texto(S("#372"), S("xClaRisco"), 1, 40, 1, p->xClaRisco, S("Classe e Risco secundário")));
            Anexar(no, Texto(S("#373"), S("grEmb"), 1, 6, 0, p->grEmb, S("Grupo de Embalagem")));
            Anexar(no, Texto(S("#374"), S("qTotProd"), 1, 20, 1, p->qTotProd, S("Quantidade total por produto")));
            Anexar(no, Texto(S("#375"), S("qVolTipo"), 1, 60, 0, p->qVolTipo, S("Quantidade e tipo de volumes")));
            Anexar(no, Texto(S("#376"), S("pontoFulgor"), 1, 6, 0, p->pontoFulgor, S("Ponto de Fulgor")));
        } else {
            Anexar(no, Texto(S("#13"), S("nONU"), 1, 4, 1, p->nONU, S("Número ONU/UN")));
            Anexar(no, Texto(S("#14"), S("qTotEmb"), 1, 20, 1, p->qTotEmb, S("Quantidade Total de Embalagens")));
            // The total per product and its unit sit one level deeper than qTotEmb. qTotProd
            // exists in both layouts but moves: it is a direct child of peri in 2.00 and a child
            // of infTotAP here.
            TZIDeXmlNode *tot = no->AdicionarFilho(S("infTotAP"));
            Anexar(tot, Texto(S("#16"), S("qTotProd"), 1, 20, 1, p->qTotProd, S("Quantidade total por produto")));
            Anexar(tot, Texto(S("#17"), S("uniAP"), 1, 1, 1, UniMedToStr(p->uniAP), S("Unidade de Medida")));
        }
        lista.push_back(std::move(elem));
    }
    AlertarMaximo(peri.Count(), 990, S("#369"), S("peri"), S("Produtos Perigosos"));
}

// Appends one infGTVe for each entry, made of the key and the value components under it.
// GerarInfCTeNorm calls it last and only for the CT-e OS, so these nodes close the group.
void TCTeXmlWriter::GerarInfGTVe(Elementos &lista)
{
    const TinfGTVeCollection &gtve = m_cte->infCTeNorm.infGTVe;
    for (int i = 0; i < gtve.Count(); ++i) {
        const TinfGTVeCollectionItem *g = gtve.GetItem(i);
        Elemento elem = CriarElemento(S("infGTVe"));
        TZIDeXmlNode *no = elem.get();
        Anexar(no, Texto(S("#390"), S("chCTe"), 44, 44, 1, g->chCTe, S("Chave do DFe")));
        for (int j = 0; j < g->Comp.Count(); ++j) {
            const TinfGTVeCompCollectionItem *c = g->Comp.GetItem(j);
            // A component worth zero is left out together with its type and description. Values of
            // 10, 0 and 5 give two Comp nodes.
            if (c->vComp.isZero())
                continue;
            TZIDeXmlNode *comp = no->AdicionarFilho(S("Comp"));
            Anexar(comp, Texto(S("#212"), S("tpComp"), 1, 1, 1, tpCompToStr(c->tpComp), S("Tipo de Componente")));
            Anexar(comp, Valor(TV::tvDecimal2, S("#213"), S("vComp"), 1, 15, 1, c->vComp, S("Valor do Componente")));
            Anexar(comp, Texto(S("#213"), S("xComp"), 1, 15, 0, c->xComp, S("Descrição do Componente")));
        }
        AlertarMaximo(g->Comp.Count(), 990, S("#211"), S("Comp"));
        lista.push_back(std::move(elem));
    }
    AlertarMaximo(gtve.Count(), 999, S("#"), S("infGTVe"), S("Informações do GTVe"));
}

// ---------------------------------------------------------------- cargo and carried documents

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarInfCarga(const TInfCarga &carga)
{
    // The cargo comes in as an argument, and the writer itself is asked only for the version. infQ
    // repeats, one node for each measure, so a weight and a number of volumes go out as two nodes,
    // each with its own unit.
    Elemento elem = CriarElemento(S("infCarga"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Valor(TV::tvDecimal2, S("#254"), S("vCarga"), 1, 15, 1, carga.vCarga, S("Valor total da mercadoria")));
    Anexar(no, Texto(S("#255"), S("proPred"), 1, 60, 1, carga.proPred, S("Produto predominante")));
    Anexar(no, Texto(S("#256"), S("xOutCat"), 1, 30, 0, carga.xOutCat, S("Outras características da carga")));
    for (int i = 0; i < carga.infQ.Count(); ++i) {
        const TInfQCollectionItem *q = carga.infQ.GetItem(i);
        TZIDeXmlNode *infQ = no->AdicionarFilho(S("infQ"));
        Anexar(infQ, Texto(S("#258"), S("cUnid"), 2, 2, 1, CUnidParaStr(q->cUnid), S("Código da Unidade de Medida")));
        Anexar(infQ, Texto(S("#259"), S("tpMed"), 1, 20, 1, q->tpMed, S("Tipo da Medida")));
        Anexar(infQ, Valor(TV::tvDecimal4, S("#260"), S("qCarga"), 1, 15, 1, q->qCarga, S("Quantidade")));
    }
    AlertarMaximo(carga.infQ.Count(), 990, S("#257"), S("infQ"), S("Informações de quantidades da Carga"));
    // vCargaAverb closes the group after the infQ nodes, and the 2.00 layout goes without it.
    if (Versao3ouMais())
        Anexar(no, Valor(TV::tvDecimal2, S("#250"), S("vCargaAverb"), 1, 15, 0, carga.vCargaAverb,
                         S("Valor total da mercadoria")));
    return elem;
}

// Serves the seals of the road group, containers, cargo units and transport units. The caller
// gives the outer tag and the id, while the inner tag is nLacre for all of them. The method
// appends to saida without clearing it and checks no maximum, so a limit has to be checked by the
// caller, as GerarRodo and GerarAquav do.
void TCTeXmlWriter::GerarLacres(const TLacreCollection &lista, const QString &tag, const QString &id, Elementos &saida)
{
    for (int i = 0; i < lista.Count(); ++i) {
        Elemento elem = CriarElemento(tag);
        Anexar(elem.get(), Texto(id, S("nLacre"), 1, 20, 1, lista.GetItem(i)->nLacre, S("Número dos Lacres")));
        saida.push_back(std::move(elem));
    }
}

// Builds the cargo units for two places, straight under a document and inside a transport unit;
// GerarUnidades makes both calls and attaches the result.
void TCTeXmlWriter::GerarInfUnidCarga(const TinfUnidCargaCollection &lista, Elementos &saida)
{
    for (int i = 0; i < lista.Count(); ++i) {
        const TinfUnidCargaCollectionItem *u = lista.GetItem(i);
        Elemento elem = CriarElemento(S("infUnidCarga"));
        TZIDeXmlNode *no = elem.get();
        Anexar(no, Texto(S("#292"), S("tpUnidCarga"), 1, 1, 1, TpUnidCargaParaStr(u->tpUnidCarga), S("Tipo de Unidade de Carga")));
        Anexar(no, Texto(S("#293"), S("idUnidCarga"), 1, 20, 1, u->idUnidCarga, S("Identificação da Unidade de Carga")));
        // Declared inside the loop, so each unit starts with an empty list and cannot take over
        // the seals of the one before.
        Elementos lacres;
        GerarLacres(u->lacUnidCarga, S("lacUnidCarga"), S("#295"), lacres);
        Anexar(no, lacres);
        // TipoCampoQtdRat supplies the value type here and in GerarUnidades, so the prorated
        // quantity has the same type on both levels.
        Anexar(no, Valor(TipoCampoQtdRat(), S("#296"), S("qtdRat"), 1, 5, 0, u->qtdRat, S("Quantidade Rateada")));
        saida.push_back(std::move(elem));
    }
}

// Adds the units of one document to pai: first the cargo units that belong to no transport unit,
// then each transport unit with its seals, its own cargo units and its prorated quantity. A
// document with one loose cargo unit and one transport unit holding two gives infUnidCarga, then
// infUnidTransp with two infUnidCarga inside.
void TCTeXmlWriter::GerarUnidades(TZIDeXmlNode *pai, const TinfUnidTranspCollection &transp,
                                  const TinfUnidCargaCollection &carga)
{
    // The list holds loose units, seals and nested units in turn. Each batch must be attached
    // before the next call fills the list, or nodes would end up under the wrong parent.
    Elementos lista;
    GerarInfUnidCarga(carga, lista);
    Anexar(pai, lista);
    for (int i = 0; i < transp.Count(); ++i) {
        const TinfUnidTranspCollectionItem *u = transp.GetItem(i);
        TZIDeXmlNode *no = pai->AdicionarFilho(S("infUnidTransp"));
        Anexar(no, Texto(S("#280"), S("tpUnidTransp"), 1, 1, 1, TpUnidTranspParaStr(u->tpUnidTransp),
                         S("Tipo de Unidade de Transporte")));
        Anexar(no, Texto(S("#281"), S("idUnidTransp"), 1, 20, 1, u->idUnidTransp, S("Identificação da Unidade de Transporte")));
        GerarLacres(u->lacUnidTransp, S("lacUnidTransp"), S("#283"), lista);
        Anexar(no, lista);
        GerarInfUnidCarga(u->infUnidCarga, lista);
        Anexar(no, lista);
        Anexar(no, Valor(TipoCampoQtdRat(), S("#296"), S("qtdRat"), 1, 5, 0, u->qtdRat, S("Quantidade Rateada")));
    }
}

// Takes the NF-e list as an argument and returns loose elements, so it is not bound to infDoc;
// GerarInfDoc is the one that places them there.
void TCTeXmlWriter::GerarInfNFe(const TInfNFeCollection &lista, Elementos &saida)
{
    // moCTeSimp uses another name for the key element. The chosen tag also goes to AlertarChave,
    // so an alert names the element that was really written.
    const QString tag = m_modelo == TModeloCTe::moCTeSimp ? S("chNFe") : S("chave");
    for (int i = 0; i < lista.Count(); ++i) {
        const TInfNFeCollectionItem *n = lista.GetItem(i);
        Elemento elem = CriarElemento(S("infNFe"));
        TZIDeXmlNode *no = elem.get();
        Anexar(no, Texto(S("#298"), tag, 44, 44, 1, ZIDeDFeUtil::CaracteresChave(n->chave), kDscChaveNFe));
        AlertarChave(n->chave, S("#298"), tag, kDscChaveNFe);
        Anexar(no, Texto(S("#299"), S("PIN"), 2, 9, 0, n->PIN, S("Inscrição na SUFRAMA")));
        Anexar(no, Valor(TV::tvData, S("#300"), S("dPrev"), 10, 10, 0, n->dPrev, S("Data prevista de entrega")));
        // The units are added through the plain pointer while elem still owns the node, so this
        // has to come before the move into saida.
        GerarUnidades(no, n->infUnidTransp, n->infUnidCarga);
        saida.push_back(std::move(elem));
    }
    AlertarMaximo(lista.Count(), 990, S("#297"), S("infNFe"), S("Informações da Nota Fiscal Eletrônica"));
}

// Writes the carried documents by kind in a fixed order: infNF, infNFe, infOutros, infDCe. The
// kinds may be mixed. When all four lists are empty it returns nullptr, so that no infDoc without
// children is built.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarInfDoc()
{
    const TInfDoc &d = m_cte->infCTeNorm.infDoc;
    if (d.infNF.Count() == 0 && d.infNFe.Count() == 0 && d.infOutros.Count() == 0 && d.infDCe.Count() == 0)
        return nullptr;
    Elemento elem = CriarElemento(S("infDoc"));
    TZIDeXmlNode *infDoc = elem.get();
    for (int i = 0; i < d.infNF.Count(); ++i) {
        const TInfNFCollectionItem *n = d.infNF.GetItem(i);
        TZIDeXmlNode *no = infDoc->AdicionarFilho(S("infNF"));
        Anexar(no, Texto(S("#263"), S("nRoma"), 1, 20, 0, n->nRoma, S("Numero do Romaneio")));
        Anexar(no, Texto(S("#264"), S("nPed"), 1, 20, 0, n->nPed, S("Numero do Pedido")));
        Anexar(no, Texto(S("#265"), S("mod"), 2, 2, 1, ModeloNFToStr(n->mod), S("Modelo do Documento Fiscal")));
        Anexar(no, Texto(S("#266"), S("serie"), 1, 3, 1, n->serie, S("Série do Documento Fiscal")));
        Anexar(no, Texto(S("#267"), S("nDoc"), 1, 20, 1, SomenteNumeros(n->nDoc), S("Número da Nota Fiscal")));
        Anexar(no, Valor(TV::tvData, S("#268"), S("dEmi"), 10, 10, 1, n->dEmi, S("Data de emissão")));
        Anexar(no, Valor(TV::tvDecimal2, S("#269"), S("vBC"), 1, 15, 1, n->vBC, S("Valor da BC do ICMS")));
        Anexar(no, Valor(TV::tvDecimal2, S("#270"), S("vICMS"), 1, 15, 1, n->vICMS, S("Valor do ICMS")));
        Anexar(no, Valor(TV::tvDecimal2, S("#271"), S("vBCST"), 1, 15, 1, n->vBCST, S("Valor da BC do ICMS ST")));
        Anexar(no, Valor(TV::tvDecimal2, S("#272"), S("vST"), 1, 15, 1, n->vST, S("Valor do ICMS Substituição Tributária")));
        Anexar(no, Valor(TV::tvDecimal2, S("#273"), S("vProd"), 1, 15, 1, n->vProd, S("Valor Total Bruto dos Produtos ou Serviços")));
        Anexar(no, Valor(TV::tvDecimal2, S("#274"), S("vNF"), 1, 15, 1, n->vNF, S("Valor Total do DF-e")));
        Anexar(no, Valor(TV::tvInteiro, S("#275"), S("nCFOP"), 4, 4, 1, n->nCFOP, S("CFOP")));
        Anexar(no, Valor(TV::tvDecimal3, S("#276"), S("nPeso"), 1, 15, 0, n->nPeso, S("Peso")));
        Anexar(no, Texto(S("#277"), S("PIN"), 2, 9, 0, n->PIN, S("Inscrição na SUFRAMA")));
        Anexar(no, Valor(TV::tvData, S("#278"), S("dPrev"), 10, 10, 0, n->dPrev, S("Data prevista de entrega")));
        GerarUnidades(no, n->infUnidTransp, n->infUnidCarga);
    }
    AlertarMaximo(d.infNF.Count(), 990, S("#262"), S("infNF"), S("Informações da Nota Fiscal"));
    // The NF-e nodes arrive in a list, unlike the other kinds, which are added to infDoc directly.
    // They must be attached here, between the loops, to keep their place before infOutros.
    Elementos lista;
    GerarInfNFe(d.infNFe, lista);
    Anexar(infDoc, lista);
    for (int i = 0; i < d.infOutros.Count(); ++i) {
        const TInfOutrosCollectionItem *o = d.infOutros.GetItem(i);
        TZIDeXmlNode *no = infDoc->AdicionarFilho(S("infOutros"));
        Anexar(no, Texto(S("#320"), S("tpDoc"), 2, 2, 1, TipoDocumentoToStr(o->tpDoc), S("Tipo de documento originário")));
        Anexar(no, Texto(S("#321"), S("descOutros"), 1, 100, 0, o->descOutros, S("Descrição")));
        // This number is written as held, while infNF reduces its own to digits: "A-15" stays A-15
        // here and would become 15 there.
        Anexar(no, Texto(S("#322"), S("nDoc"), 1, 20, 0, o->nDoc, S("Número do documento")));
        Anexar(no, Valor(TV::tvData, S("#323"), S("dEmi"), 10, 10, 0, o->dEmi, S("Data de emissão")));
        Anexar(no, Valor(TV::tvDecimal2, S("#324"), S("vDocFisc"), 1, 15, 0, o->vDocFisc, S("Valor do documento")));
        Anexar(no, Valor(TV::tvData, S("#325"), S("dPrev"), 10, 10, 0, o->dPrev, S("Data prevista de entrega")));
        GerarUnidades(no, o->infUnidTransp, o->infUnidCarga);
    }
    AlertarMaximo(d.infOutros.Count(), 990, S("#319"), S("infOutros"), S("informações dos demais documentos"));
    for (int i = 0; i < d.infDCe.Count(); ++i) {
        // An infDCe node has the key and nothing else; unlike the other three kinds, it gets no
        // transport or cargo units.
        TZIDeXmlNode *no = infDoc->AdicionarFilho(S("infDCe"));
        const QString &chave = d.infDCe.GetItem(i)->chave;
        Anexar(no, Texto(S("#298"), S("chave"), 44, 44, 1, ZIDeDFeUtil::CaracteresChave(chave), kDscChaveNFe));
        AlertarChave(chave, S("#298"), S("chave"), kDscChaveNFe);
    }
    AlertarMaximo(d.infDCe.Count(), 990, S("#297"), S("infDCe"), S("Informações da Nota Fiscal Eletrônica"));
    return elem;
}

// Nests three levels: the issuer, its idDocAnt groups, and in each of these the documents
// themselves. The issuer's identification is written before the first idDocAnt. Each list is
// measured after its entries have been written, so a list that is too long is still written in
// full.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarDocAnt()
{
    const TEmiDocAntCollection &emis = m_cte->infCTeNorm.docAnt.emiDocAnt;
    Elemento elem = CriarElemento(S("docAnt"));
    for (int i = 0; i < emis.Count(); ++i) {
        const TEmiDocAntCollectionItem *e = emis.GetItem(i);
        TZIDeXmlNode *no = elem->AdicionarFilho(S("emiDocAnt"));
        Anexar(no, AdicionarNoCNPJCPF(S("#346"), S("#347"), e->CNPJCPF, 1, true));
        Anexar(no, GerarCampoIE(e->IE, e->UF));
        Anexar(no, Texto(S("#349"), S("UF"), 2, 2, 1, e->UF, S("Sigla da UF")));
        AlertarUF(e->UF, S("#349"), S("UF"), S("Sigla da UF"));
        Anexar(no, Texto(S("#350"), S("xNome"), 2, 60, 1, e->xNome, S("Razão social ou Nome")));
        for (int j = 0; j < e->idDocAnt.Count(); ++j) {
            const TIdDocAntCollectionItem *id = e->idDocAnt.GetItem(j);
            TZIDeXmlNode *idNo = no->AdicionarFilho(S("idDocAnt"));
            // One idDocAnt may hold both paper and electronic documents; the paper ones go first.
            for (int k = 0; k < id->idDocAntPap.Count(); ++k) {
                const TIdDocAntPapCollectionItem *p = id->idDocAntPap.GetItem(k);
                TZIDeXmlNode *pap = idNo->AdicionarFilho(S("idDocAntPap"));
                Anexar(pap, Texto(S("#353"), S("tpDoc"), 2, 2, 1, TipoDocumentoAnteriorToStr(p->tpDoc), S("Tipo do Documento Fiscal")));
                Anexar(pap, Texto(S("#354"), S("serie"), 1, 3, 1, p->serie, S("Série do Documento Fiscal")));
                Anexar(pap, Texto(S("#355"), S("subser"), 1, 2, 0, p->subser, S("Série do Documento Fiscal")));
                Anexar(pap, Texto(S("#356"), S("nDoc"), 1, 30, 1, p->nDoc, S("Numero do Documento Fiscal")));
                Anexar(pap, Valor(TV::tvData, S("#357"), S("dEmi"), 10, 10, 1, p->dEmi, S("Data de emissão")));
            }
            AlertarMaximo(id->idDocAntPap.Count(), 990, S("#352"), S("idDocAntPap"),
                          S("Documentos de transporte anterior de Papel"));
            for (int k = 0; k < id->idDocAntEle.Count(); ++k) {
                const TIdDocAntEleCollectionItem *ele = id->idDocAntEle.GetItem(k);
                TZIDeXmlNode *eNo = idNo->AdicionarFilho(S("idDocAntEle"));
                // Tag and source field change together: chCTe is filled from ele->chCTe when
                // Versao3ouMais holds, and chave from ele->chave otherwise. The field of the other
                // layout is ignored, so an entry with only that one filled goes out with an empty
                // key.
                const QString tag = Versao3ouMais() ? S("chCTe") : S("chave");
                const QString chave = Versao3ouMais() ? ele->chCTe : ele->chave;
                Anexar(eNo, Texto(S("#359"), tag, 44, 44, 1, ZIDeDFeUtil::CaracteresChave(chave), S("Chave do DFe")));
                AlertarChave(chave, S("#359"), tag, S("Chave de acesso do CT-e referenciado"));
            }
            AlertarMaximo(id->idDocAntEle.Count(), 990, S("#358"), S("idDocAntEle"),
                          S("Documentos de transporte anterior eletrônicos"));
        }
        // The limit text of this list is written with two digits.
        if (e->idDocAnt.Count() > 2)
            AdicionarAlerta(S("#351"), S("idDocAnt"), S("Documentos de transporte anterior"),
                            ERR_MSG_MAIOR_MAXIMO + S("02"));
    }
    AlertarMaximo(emis.Count(), 990, S("#345"), S("emiDocAnt"), S("Emissor do documento anterior"));
    return elem;
}

// ---------------------------------------------------------------- billing, substitution, complement

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarCobr(const TCobr &cobr)
{
    // Returns cobr when there is an invoice, at least one instalment, or both, and nullptr when
    // there is neither. Both models that bill call it, each at its own place in GerarInfCTeNorm.
    const TFat &fat = cobr.fat;
    const Currency zero;
    // A number or one positive amount makes an invoice; zero and negative amounts do not count.
    // With nFat empty and only vLiq at 150.00, fat is written. With the invoice blank and two
    // instalments, cobr holds two dup nodes and no fat.
    const bool comFat = Presente(fat.nFat) || fat.vOrig > zero || fat.vDesc > zero || fat.vLiq > zero;
    if (!comFat && cobr.dup.Count() == 0)
        return nullptr;
    Elemento elem = CriarElemento(S("cobr"));
    if (comFat) {
        TZIDeXmlNode *f = elem->AdicionarFilho(S("fat"));
        Anexar(f, Texto(S("#386"), S("nFat"), 1, 60, 0, fat.nFat, S("Número da fatura")));
        Anexar(f, Valor(TV::tvDecimal2, S("#387"), S("vOrig"), 1, 15, 0, fat.vOrig, S("Valor Original da Fatura")));
        Anexar(f, Valor(TV::tvDecimal2, S("#388"), S("vDesc"), 1, 15, 0, fat.vDesc, S("Valor do desconto")));
        Anexar(f, Valor(TV::tvDecimal2, S("#389"), S("vLiq"), 1, 15, 0, fat.vLiq, S("Valor Líquido da Fatura")));
    }
    for (int i = 0; i < cobr.dup.Count(); ++i) {
        const TDupCollectionItem *d = cobr.dup.GetItem(i);
        TZIDeXmlNode *dup = elem->AdicionarFilho(S("dup"));
        Anexar(dup, Texto(S("#391"), S("nDup"), 1, 60, 0, d->nDup, S("Número da duplicata")));
        Anexar(dup, Valor(TV::tvData, S("#392"), S("dVenc"), 10, 10, 0, d->dVenc, S("Data de vencimento")));
        Anexar(dup, Valor(TV::tvDecimal2, S("#393"), S("vDup"), 1, 15, 0, d->vDup, S("Valor da duplicata")));
    }
    return elem;
}

// Writes the key of the CT-e being replaced and, in 2.00 and 3.00, one further reference that
// backs the replacement. tcSubstCTeSimpl cannot arrive through GerarInfCTeNorm, whose own guard
// lets only tcNormal and tcSubstituto pass, so accepting it matters only for a direct call.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarInfCteSub(const TInfCteSub &sub)
{
    const TpcteTipoCTe tp = m_cte->ide.tpCTe;
    if (tp != TpcteTipoCTe::tcSubstituto && tp != TpcteTipoCTe::tcSubstCTeSimpl)
        return nullptr;
    Elemento elem = CriarElemento(S("infCteSub"));
    TZIDeXmlNode *no = elem.get();
    // Writes and checks a key in one step, so that the alert has the same id and tag as the
    // element. The element gets the filtered key and the check gets the key as held.
    const auto chave = [this](TZIDeXmlNode *pai, const QString &id, const QString &tag, const QString &valor) {
        Anexar(pai, Texto(id, tag, 44, 44, 1, ZIDeDFeUtil::CaracteresChave(valor), S("Chave do DFe")));
        AlertarChave(valor, id, tag, S("Chave do DFe"));
    };
    chave(no, S("#395"), S("chCte"), sub.chCte);
    // One reference goes into tomaICMS, tried in this order: an NF-e key, a note whose CNPJCPF is
    // filled, a CT-e key. The last is the fallback and is not tested, so with nothing filled
    // refCte is handed on empty.
    const auto tomaICMS = [&]() {
        TZIDeXmlNode *t = no->AdicionarFilho(S("tomaICMS"));
        const TTomaICMS &ti = sub.tomaICMS;
        if (Presente(ti.refNFe)) {
            chave(t, S("#397"), S("refNFe"), ti.refNFe);
        } else if (Presente(ti.refNF.CNPJCPF)) {
            const TRefNF &r = ti.refNF;
            TZIDeXmlNode *nf = t->AdicionarFilho(S("refNF"));
            Anexar(nf, AdicionarNoCNPJCPF(S("#399"), S("#400"), r.CNPJCPF, 1, true));
            Anexar(nf, Texto(S("#401"), S("mod"), 2, 2, 1, r.mod, S("Modelo do Documento Fiscal")));
            Anexar(nf, Valor(TV::tvInteiro, S("#402"), S("serie"), 1, 3, 1, r.serie, S("Série do Documento Fiscal")));
            Anexar(nf, Valor(TV::tvInteiro, S("#403"), S("subserie"), 1, 3, 0, r.subserie, S("Série do Documento Fiscal")));
            Anexar(nf, Valor(TV::tvInteiro, S("#404"), S("nro"), 1, 6, 1, r.nro, S("Numero do Documento Fiscal")));
            Anexar(nf, Valor(TV::tvDecimal2, S("#405"), S("valor"), 1, 15, 1, r.valor, S("Valor do documento")));
            Anexar(nf, Valor(TV::tvData, S("#406"), S("dEmi"), 10, 10, 1, r.dEmi, S("Data de emissão")));
        } else {
            chave(t, S("#407"), S("refCte"), ti.refCte);
        }
    };
    // In both versions a filled annulment key takes precedence over tomaICMS, but field and place
    // differ: 2.00 reads tomaNaoICMS.refCteAnu and wraps it in a group of that name, 3.00 reads
    // sub.refCteAnu and puts it straight into infCteSub. Another version passes both tests by and
    // gets neither.
    if (m_versao == TVersaoCTe::ve200) {
        if (!Presente(sub.tomaNaoICMS.refCteAnu)) {
            tomaICMS();
        } else {
            TZIDeXmlNode *t = no->AdicionarFilho(S("tomaNaoICMS"));
            chave(t, S("#409"), S("refCteAnu"), sub.tomaNaoICMS.refCteAnu);
        }
    } else if (m_versao == TVersaoCTe::ve300) {
        if (!Presente(sub.refCteAnu))
            tomaICMS();
        else
            chave(no, S("#372"), S("refCteAnu"), sub.refCteAnu);
    }
    // Only tiSim is written, as a fixed 1; for a different value the element is left out instead
    // of being written with another code.
    if (Versao3ouMais() && sub.indAlteraToma == TIndicador::tiSim)
        Anexar(no, Texto(S("#385"), S("indAlteraToma"), 1, 1, 0, S("1"), S("Indicador de alteração de Tomador")));
    return elem;
}

// Appends the CT-e being complemented. For a document of another type lista is left as it came.
// Where Versao4 holds, the keys come from infCteCompLista, one element each; otherwise a single
// key comes from infCteComp.
void TCTeXmlWriter::GerarInfCteComp(Elementos &lista)
{
    if (m_cte->ide.tpCTe != TpcteTipoCTe::tcComplemento)
        return;
    // The two sources do not stand in for each other. An empty infCteCompLista adds no element
    // here, even if infCteComp is filled, while the path below adds one element without testing
    // its key.
    if (Versao4()) {
        const TInfCteCompCollection &comp = m_cte->infCteCompLista;
        for (int i = 0; i < comp.Count(); ++i) {
            Elemento elem = CriarElemento(S("infCteComp"));
            const QString &ch = comp.GetItem(i)->chCTe;
            Anexar(elem.get(), Texto(S("#383"), S("chCTe"), 44, 44, 1, ZIDeDFeUtil::CaracteresChave(ch), S("Chave do DFe")));
            AlertarChave(ch, S("#383"), S("chCTe"), S("Chave do DFe"));
            lista.push_back(std::move(elem));
        }
        AlertarMaximo(comp.Count(), 10, S("#382"), S("infCteComp"));
        return;
    }
    // Only the tag depends on the version; the value is read from chCTe in both cases, unlike in
    // GerarDocAnt, where the source field changes as well.
    const QString tag = Versao3ouMais() ? S("chCTe") : S("chave");
    Elemento elem = CriarElemento(S("infCteComp"));
    Anexar(elem.get(), Texto(S("#411"), tag, 44, 44, 1, ZIDeDFeUtil::CaracteresChave(m_cte->infCteComp.chCTe), S("Chave do DFe")));
    AlertarChave(m_cte->infCteComp.chCTe, S("#411"), tag, S("Chave do DFe"));
    lista.push_back(std::move(elem));
}

// Returns nullptr unless the document is an annulment. That type fails the guard of
// GerarInfCTeNorm, so infCteAnu and infCTeNorm cannot both be built for one document.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarInfCteAnu()
{
    if (m_cte->ide.tpCTe != TpcteTipoCTe::tcAnulacao)
        return nullptr;
    const TInfCteAnu &a = m_cte->infCteAnu;
    Elemento elem = CriarElemento(S("infCteAnu"));
    Anexar(elem.get(), Texto(S("#413"), S("chCte"), 44, 44, 1, ZIDeDFeUtil::CaracteresChave(a.chCte), S("Chave do DFe")));
    AlertarChave(a.chCte, S("#413"), S("chCte"), S("Chave do DFe"));
    Anexar(elem.get(), Valor(TV::tvData, S("#414"), S("dEmi"), 10, 10, 1, a.dEmi, S("Data de emissão")));
    return elem;
}

// Tests neither type nor model nor version and never returns nullptr. Both amounts are handed on
// even when they are zero, so whether total belongs in the document is for the caller to decide.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarTotal()
{
    const Ttotal &t = m_cte->total;
    Elemento elem = CriarElemento(S("total"));
    Anexar(elem.get(), Valor(TV::tvDecimal2, S("#209"), S("vTPrest"), 1, 15, 1, t.vTPrest, S("Valor total da prestação do serviço")));
    Anexar(elem.get(), Valor(TV::tvDecimal2, S("#210"), S("vTRec"), 1, 15, 1, t.vTRec, S("Valor a Receber")));
    return elem;
}

} // namespace cte

#undef S
