// Item groups besides the ICMS/IPI/PIS/COFINS ones: the service tax (ISSQN),
// the item observations, the returned tax, the presumed credits and the ICMS
// due to the destination state.
#include "nfe/xml/NFeXmlWriter.h"

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"

using TV = TTipoValorXml;
// Builds the remaining item groups: service tax, item observations, returned tax, presumed credits
// and the destination state's ICMS. Values are copied from the item at position indice and never
// calculated, so totals and rates must be ready before these functions run. GerarISSQN and
// GerarObsItem return null when the item has nothing for them, whereas GerarImpostoDevol and
// GerarICMSUFDest build their group whenever called, leaving that choice to the caller. GerarGCred
// appends to the caller's list. The layout version and the four-decimals setting decide which
// fields appear and how wide the rates may be.
#define S QStringLiteral

// Returns the service tax group, or null when the item is not a service. Fields follow the order
// of the layout's ids, and several of them exist only in certain version ranges.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarISSQN(int indice)
{
    const TISSQN &iss = m_nfe->det.GetItem(indice)->imposto.ISSQN;
    const Currency zero(0);
    // One filled field among these five is enough. An item with zero amounts but a municipality
    // code still gets the group, so an untaxed service is not lost. Fields outside this test, such
    // as cServico or vDeducao, do not open the group by themselves.
    if (!(iss.vBC > zero || iss.vAliq > zero || iss.vISSQN > zero || iss.cMunFG > 0 || !iss.cListServ.isEmpty()))
        return nullptr;

    const double versao = Versao();
    Elemento elem = CriarElemento(S("ISSQN"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("U02"), S("vBC"), 1, 15, 1, V(iss.vBC),
                           S("Valor da Base de Cálculo do ISSQN")));
    // The decimals and the maximum size must change together: 18.0000 takes 7 characters and 18.00
    // takes 5. The other rates that use TipoValor4ou2 follow the same pairing.
    Anexar(no, AdicionarNo(TipoValor4ou2(), S("U03"), S("vAliq"), 1, UsarDecimais4() ? 7 : 5, 1, V(iss.vAliq),
                           S("Alíquota")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("U04"), S("vISSQN"), 1, 15, 1, V(iss.vISSQN),
                           S("Valor do Imposto sobre Serviço de Qualquer Natureza")));
    Anexar(no, AdicionarNo(TV::tvInteiro, S("U05"), S("cMunFG"), 7, 7, 1, iss.cMunFG, S("Código do Município FG")));
    if (!ZIDeDFeUtil::ValidarCodigoMunicipio(iss.cMunFG))
        AdicionarAlerta(S("U05"), S("cMunFG"), S("Código do Município FG"), ERR_MSG_INVALIDO);

    const bool desde310 = versao >= 3.10;
    // The size follows the notation of the layout: from 3.10 exactly 5 characters, as in 14.01,
    // and before that 3 or 4 digits without the dot, as in 107 or 1401.
    Anexar(no, AdicionarNo(TV::tvTexto, S("U06"), S("cListServ"), desde310 ? 5 : 3, desde310 ? 5 : 4, 1,
                           iss.cListServ, S("Lista Prestação de Serviços")));
    // This check is optional and affects alerts only; the element above already holds the code as
    // given. An empty code is skipped here because the size rules of the field cover it.
    if (Opcoes()->ValidarCodigoServico && !iss.cListServ.isEmpty()) {
        // From 3.10 the code is written "01.07"; the service list knows it as 107.
        const QString codigo = desde310 ? iss.cListServ.mid(0, 2) + iss.cListServ.mid(3, 2) : iss.cListServ;
        // Text that is not a number, such as 1A07, is looked up as 0 instead of ending the
        // function, so the rest of the group is still written.
        bool ok = false;
        int numero = codigo.toInt(&ok);
        if (!ok)
            numero = 0;
        if (!ZIDeDFeUtil::ValidarCodigoListaServico(numero))
            AdicionarAlerta(S("U06"), S("cListServ"), S("Lista Prestação de Serviços"), ERR_MSG_INVALIDO);
    }
    // The tax situation exists only in the 2.x layouts. Its id U07 is used again for vDeducao from
    // 3.10, and the two conditions cannot both hold, so one document never carries both.
    if (versao >= 2.00 && versao < 3.00)
        Anexar(no, AdicionarNo(TV::tvTexto, S("U07"), S("cSitTrib"), 1, 1, 1, SitTribISSQNToStr(iss.cSitTrib),
                               S("Código de Tributação do ISSQN")));
    // Deductions, discounts and withholding have occurrence 0 and may be absent, while the two
    // indicators, indISS and indIncentivo, are required whenever this block applies.
    if (desde310) {
        Anexar(no, AdicionarNo(TV::tvDecimal2, S("U07"), S("vDeducao"), 1, 15, 0, V(iss.vDeducao),
                               S("Valor da Dedução")));
        Anexar(no, AdicionarNo(TV::tvDecimal2, S("U08"), S("vOutro"), 1, 15, 0, V(iss.vOutro),
                               S("Valor Outras Deduções")));
        Anexar(no, AdicionarNo(TV::tvDecimal2, S("U09"), S("vDescIncond"), 1, 15, 0, V(iss.vDescIncond),
                               S("Valor Desconto Incondicionado")));
        Anexar(no, AdicionarNo(TV::tvDecimal2, S("U10"), S("vDescCond"), 1, 15, 0, V(iss.vDescCond),
                               S("Valor Desconto Condicionado")));
        Anexar(no, AdicionarNo(TV::tvDecimal2, S("U12"), S("vISSRet"), 1, 15, 0, V(iss.vISSRet),
                               S("Valor Retenção ISS")));
        Anexar(no, AdicionarNo(TV::tvTexto, S("U13"), S("indISS"), 1, 1, 1, IndISSToStr(iss.indISS),
                               S("Indicador da Exigibilidade do ISS")));
        Anexar(no, AdicionarNo(TV::tvTexto, S("U14"), S("cServico"), 1, 20, 0, iss.cServico, S("Código do Serviço")));
        Anexar(no, AdicionarNo(TV::tvInteiro, S("U15"), S("cMun"), 1, 7, 0, iss.cMun, S("Código IBGE do município")));
        Anexar(no, AdicionarNo(TV::tvInteiro, S("U16"), S("cPais"), 1, 4, 0, iss.cPais, S("Código do País")));
        Anexar(no, AdicionarNo(TV::tvTexto, S("U17"), S("nProcesso"), 1, 30, 0, iss.nProcesso,
                               S("Número do Processo")));
        Anexar(no, AdicionarNo(TV::tvTexto, S("U18"), S("indIncentivo"), 1, 1, 1,
                               IndIncentivoParaTexto(iss.indIncentivo), S("Indicador de Incentivo Fiscal")));
    }
    return elem;
}

namespace {

// The alert ids for one observation. The contributor's and the tax office's observations have the
// same shape and differ only in their tag and in these ids, which lets one helper build both.
struct IdsObs {
    QString xCampo;
    QString xTexto;
};

} // namespace

// Returns the observations group, or null when neither observation has text. Presence is judged by
// xTexto alone, so an observation with just a field name is left out without an alert.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarObsItem(int indice)
{
    const TDetCollectionItem *item = m_nfe->det.GetItem(indice);
    if (item->obsCont.xTexto.isEmpty() && item->obsFisco.xTexto.isEmpty())
        return nullptr;

    const QString dscCampo = S("Identificação do Campo");
    // Builds one observation under the given tag. The field name is an attribute, which
    // AdicionarNo does not handle here, so its size and presence are checked by hand; the text
    // goes through the usual element checks.
    const auto obs = [&](const QString &nome, const TobsItem &o, const IdsObs &ids) {
        Elemento e = CriarElemento(nome);
        e->DefinirAtributo(S("xCampo"), o.xCampo);
        const QString campo = o.xCampo.trimmed();
        // The name is measured without surrounding spaces: 20 characters pass and 21 raise the
        // alert. A name made only of spaces counts as empty and raises the second alert instead.
        if (campo.size() > 20)
            AdicionarAlerta(ids.xCampo, S("xCampo"), dscCampo, ERR_MSG_MAIOR);
        if (campo.isEmpty())
            AdicionarAlerta(ids.xCampo, S("xCampo"), dscCampo, ERR_MSG_VAZIO);
        Anexar(e.get(), AdicionarNo(TV::tvTexto, ids.xTexto, S("xTexto"), 1, 60, 1, o.xTexto, S("Conteúdo do Campo")));
        return e;
    };

    Elemento elem = CriarElemento(S("obsItem"));
    // The early return guarantees that at least one of these two branches runs, so obsItem is
    // never returned without a child. The contributor's observation comes first.
    if (!item->obsCont.xTexto.isEmpty())
        Anexar(elem.get(), obs(S("obsCont"), item->obsCont, IdsObs{S("VA03"), S("VA04")}));
    if (!item->obsFisco.xTexto.isEmpty())
        Anexar(elem.get(), obs(S("obsFisco"), item->obsFisco, IdsObs{S("VA06"), S("VA07")}));
    return elem;
}

// Builds the returned tax group without testing the values, so a zero percentage still produces
// it. The figures come from the item itself and not from its imposto record.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarImpostoDevol(int indice)
{
    const TDetCollectionItem *item = m_nfe->det.GetItem(indice);
    Elemento elem = CriarElemento(S("impostoDevol"));
    // The returned share keeps two places at every layout.
    Anexar(elem.get(), AdicionarNo(TV::tvDecimal2, S("U51"), S("pDevol"), 1, 5, 1, V(item->pDevol),
                                   S("Percentual da Mercadoria Devolvida")));
    // The returned IPI value sits one level deeper than the percentage. AdicionarFilho creates
    // this node directly under elem, so it needs no separate attaching.
    TZIDeXmlNode *ipi = elem->AdicionarFilho(S("IPI"));
    Anexar(ipi, AdicionarNo(TV::tvDecimal2, S("U61"), S("vIPIDevol"), 1, 15, 1, V(item->vIPIDevol),
                            S("Valor do IPI Devolvido")));
    return elem;
}

// Appends one gCred per presumed credit of the item, all three fields at occurrence 1. A fifth
// credit would still be added to lista, and the count of 5 is then compared with the limit of 4.
void TNFeXmlWriter::GerarGCred(int indice, Elementos &lista)
{
    const TCredPresumidoCollection &creditos = m_nfe->det.GetItem(indice)->prod.gCred;
    for (int i = 0; i < creditos.Count(); ++i) {
        const TCredPresumidoCollectionItem *cred = creditos.GetItem(i);
        Elemento e = CriarElemento(S("gCred"));
        Anexar(e.get(), AdicionarNo(TV::tvTexto, S("I05h"), S("cCredPresumido"), 8, 10, 1, cred->cCredPresumido,
                                    S("Código de Benefício Fiscal de Crédito Presumido na UF aplicado ao item")));
        Anexar(e.get(), AdicionarNo(TipoValor4ou2(), S("I05i"), S("pCredPresumido"), 1, UsarDecimais4() ? 7 : 5, 1,
                                    V(cred->pCredPresumido), S("Percentual do Crédito Presumido")));
        Anexar(e.get(), AdicionarNo(TV::tvDecimal2, S("I05j"), S("vCredPresumido"), 1, 15, 1, V(cred->vCredPresumido),
                                    S("Valor do Crédito Presumido")));
        lista.push_back(std::move(e));
    }
    AlertarMaximo(creditos.Count(), 4, S("I05g"), S("gCred"), S("Quantidade de Documento Fiscal"));
}

// Builds the group that splits the ICMS of an interstate sale between the destination and the
// sender's state. There is no test for zero values, and the shares are not checked against the
// base and the rates.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarICMSUFDest(int indice)
{
    const TICMSUFDest &d = m_nfe->det.GetItem(indice)->imposto.ICMSUFDest;
    // Shared by the three rates whose decimals vary. The interstate rate does not use it, as its
    // size stays at 5 along with its two places.
    const int maxPerc = UsarDecimais4() ? 7 : 5;
    Elemento elem = CriarElemento(S("ICMSUFDest"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("NA03"), S("vBCUFDest"), 1, 15, 1, V(d.vBCUFDest),
                           S("Valor da BC do ICMS na UF do destinatário")));
    // The separate base for the poverty fund exists from 4.00 on. It has to be added at this
    // point, between the ICMS base and the fund's rate, to keep the sequence of ids.
    if (Versao() >= 4.00)
        Anexar(no, AdicionarNo(TV::tvDecimal2, S("NA04"), S("vBCFCPUFDest"), 1, 15, 1, V(d.vBCFCPUFDest),
                               S("Valor da BC do ICMS na UF do destinatário")));
    Anexar(no, AdicionarNo(TipoValor4ou2(), S("NA05"), S("pFCPUFDest"), 1, maxPerc, 1, V(d.pFCPUFDest),
                           S("Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza")));
    Anexar(no, AdicionarNo(TipoValor4ou2(), S("NA07"), S("pICMSUFDest"), 1, maxPerc, 1, V(d.pICMSUFDest),
                           S("Alíquota interna da UF do destinatário")));
    // The interstate rate keeps two places at every layout.
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("NA09"), S("pICMSInter"), 1, 5, 1, V(d.pICMSInter),
                           S("Alíquota interestadual das UF envolvidas")));
    Anexar(no, AdicionarNo(TipoValor4ou2(), S("NA11"), S("pICMSInterPart"), 1, maxPerc, 1, V(d.pICMSInterPart),
                           S("Percentual provisório de partilha entre os Estados")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("NA13"), S("vFCPUFDest"), 1, 15, 1, V(d.vFCPUFDest),
                           S("Valor do ICMS realtivo ao Fundo de Combate à Pobreza")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("NA15"), S("vICMSUFDest"), 1, 15, 1, V(d.vICMSUFDest),
                           S("Valor do ICMS de partilha para a UF do destinatário")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("NA17"), S("vICMSUFRemet"), 1, 15, 1, V(d.vICMSUFRemet),
                           S("Valor do ICMS de partilha para a UF do remetente")));
    return elem;
}

#undef S
