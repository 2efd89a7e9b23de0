// Closing groups of infNFe: intermediary, additional information, export,
// public purchase, sugar cane and the responsible technician.
#include "nfe/xml/NFeXmlWriter.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/xml/NFeXmlWriterApoio.h"

using TV = TTipoValorXml;
// QStringLiteral accepts only a string literal, so ids, tags and descriptions are written in
// place, and a run-time text can't go through S. The one-letter macro is undefined again at the
// end so that it doesn't reach any code after it.
#define S QStringLiteral

namespace {

const QString kDscEmbarque = S("Sigla da UF onde ocorrerá o embarque dos produtos");
const QString kDscLocalEmbarque = S("Local onde ocorrerá o embarque dos produtos");

} // namespace

// Returns null when the note is below 4.00 or when both texts are blank, so no empty infIntermed
// is built. One filled text is enough to open the group, and from then on both fields are asked
// for with occurrence 1.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarInfIntermed()
{
    const TinfIntermed &i = m_nfe->infIntermed;
    if (Versao() < 4.00 || (i.CNPJ.trimmed() + i.idCadIntTran.trimmed()).isEmpty())
        return nullptr;
    Elemento elem = CriarElemento(S("infIntermed"));
    Anexar(elem.get(), AdicionarNo(TV::tvTexto, S("YB02"), S("CNPJ"), 14, 14, 1, i.CNPJ,
                                   S("CNPJ do Intermediador da Transação")));
    Anexar(elem.get(), AdicionarNo(TV::tvTexto, S("YB03"), S("idCadIntTran"), 2, 60, 1, i.idCadIntTran,
                                   S("Nome do usuário ou identificação do perfil do vendedor no site do intermediador")));
    return elem;
}

// Blank texts count as absent, but a single item in obsCont, obsFisco or procRef is enough to open
// the group. The two texts come first, then the three lists, following the ids Z02 to Z12 upwards.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarInfAdic()
{
    const TInfAdic &a = m_nfe->infAdic;
    if (a.infAdFisco.trimmed().isEmpty() && a.infCpl.trimmed().isEmpty() && a.obsCont.Count() == 0 &&
        a.obsFisco.Count() == 0 && a.procRef.Count() == 0)
        return nullptr;
    Elemento elem = CriarElemento(S("infAdic"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvTexto, S("Z02"), S("infAdFisco"), 1, 2000, 0, a.infAdFisco,
                           S("Informações adicionais de interesse do Fisco")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("Z03"), S("infCpl"), 1, 5000, 0, a.infCpl,
                           S("Informações complementares de interesse do Contribuinte")));
    // One list serves the three groups in turn. Each Gerar call only appends to it, so this relies
    // on Anexar leaving the list empty; elements left behind would be handed over again with the
    // next group.
    Elementos lista;
    GerarObsCont(lista);
    Anexar(no, lista);
    GerarObsFisco(lista);
    Anexar(no, lista);
    GerarProcRef(lista);
    Anexar(no, lista);
    return elem;
}

// Shared builder for obsCont and obsFisco, which differ only in the element name and the ids used
// in alerts. The field name becomes an attribute and the text a child element.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarObservacao(const QString &nome, const QString &xCampo,
                                                       const QString &xTexto, const QString &idCampo,
                                                       const QString &idTexto)
{
    const QString dscCampo = S("Identificação do Campo");
    Elemento no = CriarElemento(nome);
    // Attributes don't pass through AdicionarNo, which takes the size limits of an element, so the
    // length and blank checks for xCampo are made by hand below.
    no->DefinirAtributo(S("xCampo"), xCampo);
    const QString campo = xCampo.trimmed();
    // The checks look at the trimmed name, while the attribute keeps the text as given: 20 letters
    // plus a trailing space raise no alert, 21 letters raise ERR_MSG_MAIOR. An alert doesn't stop
    // the element from being built.
    if (campo.size() > 20)
        AdicionarAlerta(idCampo, S("xCampo"), dscCampo, ERR_MSG_MAIOR);
    else if (campo.isEmpty())
        AdicionarAlerta(idCampo, S("xCampo"), dscCampo, ERR_MSG_VAZIO);
    Anexar(no.get(), AdicionarNo(TV::tvTexto, idTexto, S("xTexto"), 1, 60, 1, xTexto, S("Conteúdo do Campo")));
    return no;
}

// Appends to the caller's list without clearing it. The count check doesn't cut anything: with 11
// items the loop still builds 11 elements.
void TNFeXmlWriter::GerarObsCont(Elementos &lista)
{
    const TobsContCollection &obs = m_nfe->infAdic.obsCont;
    AlertarMaximo(obs.Count(), 10, S("Z04"), S("obsCont"), S("Observações de interesse do Contribuinte"));
    for (int i = 0; i < obs.Count(); ++i)
        lista.push_back(GerarObservacao(S("obsCont"), obs.GetItem(i)->xCampo, obs.GetItem(i)->xTexto, S("ZO5"), S("Z06")));
}

// Same path as GerarObsCont, but over its own collection and with its own limit of 10, so the two
// groups are counted separately.
void TNFeXmlWriter::GerarObsFisco(Elementos &lista)
{
    const TobsFiscoCollection &obs = m_nfe->infAdic.obsFisco;
    AlertarMaximo(obs.Count(), 10, S("Z07"), S("obsFisco"), S("Observações de interesse do Fisco"));
    for (int i = 0; i < obs.Count(); ++i)
        lista.push_back(
            GerarObservacao(S("obsFisco"), obs.GetItem(i)->xCampo, obs.GetItem(i)->xTexto, S("ZO8"), S("Z09")));
}

// Appends one procRef per process. Its children are element nodes, unlike the observations with
// their xCampo attribute, so it doesn't use GerarObservacao.
void TNFeXmlWriter::GerarProcRef(Elementos &lista)
{
    const TprocRefCollection &procs = m_nfe->infAdic.procRef;
    for (int i = 0; i < procs.Count(); ++i) {
        const TprocRefCollectionItem *p = procs.GetItem(i);
        Elemento no = CriarElemento(S("procRef"));
        Anexar(no.get(), AdicionarNo(TV::tvTexto, S("Z11"), S("nProc"), 1, 60, 1, p->nProc,
                                     S("Identificador do processo ou ato concessório")));
        Anexar(no.get(), AdicionarNo(TV::tvTexto, S("Z12"), S("indProc"), 1, 1, 1, IndProcToStr(p->indProc),
                                     S("Indicador da origem do processo")));
        // taNenhum means that no kind of act was given, so tpAto is skipped altogether rather than
        // passed on as a value.
        if (p->tpAto != TtpAto::taNenhum)
            Anexar(no.get(), AdicionarNo(TV::tvTexto, S("Z13"), S("tpAto"), 2, 2, 0, TpAtoToStr(p->tpAto),
                                         S("Tipo do Ato Concessório")));
        lista.push_back(std::move(no));
    }
    AlertarMaximo(procs.Count(), 100, S("Z10"), S("procRef"), S("Observações de interesse do Fisco"));
}

// From 3.10 the group has other field names and reads other members of TExporta. The version picks
// tag and value together, so a text never appears under the tag of the other layout.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarExporta()
{
    const TExporta &e = m_nfe->exporta;
    const bool v310 = Versao() >= 3.10;
    const QString uf = v310 ? e.UFSaidaPais : e.UFEmbarq;
    const QString local = v310 ? e.xLocExporta : e.xLocEmbarq;
    // Only the two fields of the chosen layout decide. A 3.10 note with just UFEmbarq filled gives
    // null, and xLocDespacho alone doesn't open the group either.
    if ((uf.trimmed() + local.trimmed()).isEmpty())
        return nullptr;
    const QString tagUF = v310 ? S("UFSaidaPais") : S("UFEmbarq");
    Elemento elem = CriarElemento(S("exporta"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvTexto, S("ZA02"), tagUF, 2, 2, 1, uf, kDscEmbarque));
    // The state check runs after the node is added and only records an alert, so an invalid
    // abbreviation still appears in the XML along with its message.
    if (!NFeApoio::ValidarSiglaUF(uf))
        AdicionarAlerta(S("ZA02"), tagUF, kDscEmbarque, ERR_MSG_INVALIDO);
    Anexar(no, AdicionarNo(TV::tvTexto, S("ZA03"), v310 ? S("xLocExporta") : S("xLocEmbarq"), 1, 60, 1, local,
                           kDscLocalEmbarque));
    // The dispatch place belongs to the newer layout only. It is optional there, unlike the two
    // fields before it.
    if (v310)
        Anexar(no, AdicionarNo(TV::tvTexto, S("ZA04"), S("xLocDespacho"), 1, 60, 0, e.xLocDespacho,
                               S("Local de Despacho")));
    return elem;
}

// The three texts are joined after trimming, so any one that isn't blank opens the group. All
// three stay optional: a note with only xPed is accepted without raising demands on the other two.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarCompra()
{
    const TCompra &c = m_nfe->compra;
    if ((c.xNEmp.trimmed() + c.xPed.trimmed() + c.xCont.trimmed()).isEmpty())
        return nullptr;
    Elemento elem = CriarElemento(S("compra"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvTexto, S("ZB02"), S("xNEmp"), 1, 22, 0, c.xNEmp, S("Nota de Empenho")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("ZB03"), S("xPed"), 1, 60, 0, c.xPed, S("Pedido")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("ZB04"), S("xCont"), 1, 60, 0, c.xCont, S("Contrato")));
    return elem;
}

// The harvest, the reference month, a daily supply or a deduction opens the group; totals alone do
// not. Once it is open, the six totals are written with occurrence 1, even when they are zero.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarCana()
{
    const Tcana &c = m_nfe->cana;
    if (c.safra.trimmed().isEmpty() && c.ref.trimmed().isEmpty() && c.forDia.Count() == 0 && c.deduc.Count() == 0)
        return nullptr;
    Elemento elem = CriarElemento(S("cana"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvTexto, S("ZC02"), S("safra"), 4, 9, 0, c.safra, S("Identificação da safra")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("ZC03"), S("ref"), 4, 9, 0, c.ref, S("Mês e ano de referência")));
    // The list is filled and attached twice, because the daily supplies stand before the quantity
    // totals and the deductions between those and the money totals. Attaching both at the end
    // would change the order of the elements.
    Elementos lista;
    GerarForDia(lista);
    Anexar(no, lista);
    Anexar(no, AdicionarNo(TV::tvDecimal10, S("ZC07"), S("qTotMes"), 1, 21, 1, V(c.qTotMes),
                           S("Quantidade Total do Mês")));
    Anexar(no, AdicionarNo(TV::tvDecimal10, S("ZC08"), S("qTotAnt"), 1, 21, 1, V(c.qTotAnt),
                           S("Quantidade Total Anterior")));
    Anexar(no, AdicionarNo(TV::tvDecimal10, S("ZC09"), S("qTotGer"), 1, 21, 1, V(c.qTotGer),
                           S("Quantidade Total Geral")));
    GerarDeduc(lista);
    Anexar(no, lista);
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("ZC13"), S("vFor"), 1, 15, 1, V(c.vFor), S("Valor dos Fornecimentos")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("ZC14"), S("vTotDed"), 1, 15, 1, V(c.vTotDed),
                           S("Valor Total da Dedução")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("ZC15"), S("vLiqFor"), 1, 15, 1, V(c.vLiqFor),
                           S("Valor Líquido dos Fornecimentos")));
    return elem;
}

// Builds one forDia per item in collection order; days are neither sorted nor checked for repeats
// here. The limit of 31 raises an alert at most and drops no item.
void TNFeXmlWriter::GerarForDia(Elementos &lista)
{
    const TForDiaCollection &dias = m_nfe->cana.forDia;
    AlertarMaximo(dias.Count(), 31, S("ZC04"), S("forDia"), S("Grupo de Fornecimento diário de cana"));
    for (int i = 0; i < dias.Count(); ++i) {
        const TForDiaCollectionItem *d = dias.GetItem(i);
        Elemento no = CriarElemento(S("forDia"));
        // The day is an attribute in plain decimal without padding, so day 5 becomes "5" and not
        // "05". Its range isn't checked here.
        no->DefinirAtributo(S("dia"), QString::number(d->dia));
        Anexar(no.get(), AdicionarNo(TV::tvDecimal10, S("ZC06"), S("qtde"), 11, 21, 1, V(d->qtde), S("Quantidade")));
        lista.push_back(std::move(no));
    }
}

// Appends to the list that GerarCana used for the daily supplies, so those must have been attached
// before this call.
void TNFeXmlWriter::GerarDeduc(Elementos &lista)
{
    const TDeducCollection &deducoes = m_nfe->cana.deduc;
    AlertarMaximo(deducoes.Count(), 10, S("ZC10"), S("deduc"), S("Grupo de Deduções – Taxas e Contribuições"));
    for (int i = 0; i < deducoes.Count(); ++i) {
        const TDeducCollectionItem *d = deducoes.GetItem(i);
        Elemento no = CriarElemento(S("deduc"));
        Anexar(no.get(), AdicionarNo(TV::tvTexto, S("ZC11"), S("xDed"), 1, 60, 1, d->xDed, S("Descrição da Dedução")));
        Anexar(no.get(), AdicionarNo(TV::tvDecimal2, S("ZC12"), S("vDed"), 1, 15, 1, V(d->vDed), S("Valor da Dedução")));
        lista.push_back(std::move(no));
    }
}

// The CNPJ alone decides whether the group exists: without it the contact data are ignored, and
// with it name, e-mail and phone are asked for with occurrence 1.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarInfRespTec()
{
    const TinfRespTec &r = m_nfe->infRespTec;
    if (r.CNPJ.isEmpty())
        return nullptr;
    Elemento elem = CriarElemento(S("infRespTec"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNoCNPJ(S("#82"), r.CNPJ, 1058));
    Anexar(no, AdicionarNo(TV::tvTexto, S("#083"), S("xContato"), 2, 60, 1, r.xContato,
                           S("Nome da pessoa a ser contatada")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("#084"), S("email"), 6, 60, 1, r.email, S("Endereço de E-mail")));
    // Digits only (area code and number), as every phone of the note.
    Anexar(no, AdicionarNo(TV::tvTexto, S("#085"), S("fone"), 6, 14, 1, NFeApoio::SomenteNumeros(r.fone),
                           S("Telefone")));
    // The id and the hash go together. An id of 0 or an empty code leaves both out, so neither
    // appears without the other.
    if (m_idCSRT != 0 && !m_csrt.isEmpty()) {
        Anexar(no, AdicionarNo(TV::tvInteiro, S("#086"), S("idCSRT"), 2, 2, 1, m_idCSRT,
                               S("Identificador do código de segurança do responsável técnico")));
        // The hash is computed from the security code and the access key, so m_chaveNFe must
        // already hold the note's final key when this runs. A key changed later would leave a hash
        // that no longer matches.
        Anexar(no, AdicionarNo(TV::tvTexto, S("#087"), S("hashCSRT"), 28, 28, 1,
                               ZIDeDFeUtil::CalcularHashCSRT(m_csrt, m_chaveNFe),
                               S("Hash do token do código de segurança do responsável técnico"), false));
    }
    return elem;
}

#undef S
