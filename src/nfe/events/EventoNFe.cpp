/*
 * Turns the event list into one envEvento request, built as a node tree from the outside in:
 * GerarXml makes the root, GerarEvento wraps an event, GerarInfEvento writes its header and
 * GerarDetEvento the body its type calls for. New nodes travel up as unique_ptr and are attached
 * by the caller, while raw TZIDeXmlNode pointers only refer to nodes owned elsewhere. Versao and
 * idLote must be set before GerarXml, since Versao is stamped on the root, the events and their
 * details. Validation raises alerts beside the nodes and does not cut the tree short. The writing
 * also changes state: infEvento.Id is rebuilt and the accent option may be switched off.
 */
#include "nfe/events/EventoNFe.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/xml/ZIDeEscritaGrupos.h"
#include "dfe/xml/ZIDeValorXml.h"
#include "nfe/model/NFeEnumeracoes.h"
#include "nfe/xml/NFeXmlWriterApoio.h"
#include "platform/core/ValidadorDocumento.h"

using namespace NFeEvento;
using TV = TTipoValorXml;
// QStringLiteral accepts only string literals, so S cannot wrap a variable; the #undef at the end
// keeps so short a name local to this source.
#define S QStringLiteral

namespace {

// Given to both envEvento and the inner evento, so the two have to stay the same.
const QString kNamespaceNFe = S("http://www.portalfiscal.inf.br/nfe");
// Fixed wording written for the interested-actor event when authorisation is granted; the caller's
// xCondUso is not used there. It contains accents, which is why that event type is listed in
// ManterAcentos.
const QString kCondUsoAtorInteressado =
    S("O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo CNPJ/CPF deste "
      "evento a autorizar os transportadores subcontratados ou redespachados a terem acesso ao download da NF-e");

// The event moments: local time followed by the state's UTC offset.
QString Momento(const QDateTime &dh, int cUF) { return NFeApoio::DataHoraComFuso(dh, cUF); }

// Decides by event type whether texts keep their accents.
bool ManterAcentos(TZIDeTipoEvento tipo)
{
    using E = TZIDeTipoEvento;
    // The last test is a range over the enumerator order, so it holds only while the tax-reform
    // types stay contiguous between these two bounds. GerarDetEventoReforma tests the same two
    // bounds; a type added outside them is missed in both places.
    return tipo == E::teAtorInteressadoNFe || tipo == E::teCancConcFinanceira ||
           (int(tipo) >= int(E::tePagIntegLibCredPresAdq) && int(tipo) <= int(E::teAtualizacaoDataPrevisaoEntrega));
}

} // namespace

// Reading events back needs the NF-e event codes registered with the framework.
TEventoNFe::TEventoNFe() { IniciarConversaoNFe(); }
TEventoNFe::~TEventoNFe() = default;

std::unique_ptr<TZIDeXmlWriterOptions> TEventoNFe::CriarOpcoes() { return std::make_unique<TZIDeXmlWriterOptions>(); }

bool TEventoNFe::GerarXml()
{
    // Comes before any node is created, as the rest of the method works on the Documento() of this
    // run.
    IniciarEvento();
    Documento()->setOpcoesGravacao(TOpcoesGravacaoXml{TOpcaoGravacaoXml::ogComoXml});

    Elemento raiz = CriarElemento(S("envEvento"), kNamespaceNFe);
    raiz->DefinirAtributo(S("versao"), Versao);
    // The document takes ownership of the root; env is only a pointer into it, used to append the
    // batch number and the events.
    TZIDeXmlNode *env = Documento()->DefinirRaiz(std::move(raiz));
    // The cast is needed because int64_t is long on some platforms, and QVariant has no
    // unambiguous constructor for long. The batch number may have at most 15 digits.
    Adicionar(env, TV::tvInteiro64, S("#1"), S("idLote"), 1, 15, 1, QVariant(qlonglong(idLote)), S("Numero do Lote"));
    // Events are written in list order, and a null result would simply be skipped.
    for (auto *item : evento)
        if (auto no = GerarEvento(*item))
            env->AnexarFilho(std::move(no));
    // Checks the count only after the loop, so nothing is truncated: with 21 events, 21 are
    // written and the count of 21 is compared with the limit of 20.
    EscritaXml::AlertarOcorrencias(*this, evento.Count(), 20, QStringLiteral("#1"), S("evento"));

    // Serialised last, once the tree is complete; nodes added after this point would not reach
    // Xml.
    Xml = TextoEmUmaLinha();
    return true;
}

// Takes the item by non-const reference because the Id computed here is stored back in it.
TEventoNFe::Elemento TEventoNFe::GerarEvento(TInfEventoCollectionItem &item)
{
    // A reference, not a copy: the Id assigned below must land in the caller's item as well as in
    // the XML.
    TInfEvento &inf = item.infEvento;
    // The Id follows from type, key and sequence, so an Id set by the caller is overwritten. In
    // the NF-e standard it is "ID", 6 digits of type, the 44 of the key and 2 of sequence, 54
    // characters in total. It has to be set before GerarInfEvento, which writes it.
    inf.Id = GerarIdEvento(inf.ObterTpEventoStr(), ZIDeDFeUtil::CaracteresChave(inf.chNFe), inf.nSeqEvento, 2);

    return GerarElementoEvento(S("evento"), kNamespaceNFe, Versao, GerarInfEvento(inf), item.Signature);
}

// Writes the common header, then verEvento, then detEvento, in the order the event schema expects.
TEventoNFe::Elemento TEventoNFe::GerarInfEvento(TInfEvento &inf)
{
    // Resolved once and used twice, for cOrgao and for the UTC offset of dhEvento, so the two
    // cannot disagree.
    const int orgao = inf.ObterCOrgao();
    // The author: the key's issuer when none is given; a CPF issuer (series
    // 910-969) signs with its CPF, except in the recipient's manifestations.
    using E = TZIDeTipoEvento;
    const bool manifestacao = inf.tpEvento == E::teManifDestConfirmacao || inf.tpEvento == E::teManifDestCiencia ||
                              inf.tpEvento == E::teManifDestDesconhecimento ||
                              inf.tpEvento == E::teManifDestOperNaoRealizada;
    TCabecalhoInfEvento cab;
    cab.cOrgao = orgao;
    cab.tpAmb = inf.tpAmb;
    cab.autor = inf.CNPJCPF;
    // In a manifestation the author is the recipient, so the series in the issuer's key says
    // nothing about whether that author has a CPF or a CNPJ.
    cab.cpfPelaSerie = !manifestacao;
    cab.tagChave = S("chNFe");
    cab.chave = inf.chNFe;
    cab.alertaChave = S("Chave de NF-e inválida");
    cab.dhEvento = Momento(inf.dhEvento, orgao);
    cab.tpEvento = inf.ObterTpEventoStr();
    cab.nSeqEvento = inf.nSeqEvento;
    Elemento no = GerarCabecalhoInfEvento(inf.Id, cab);
    TZIDeXmlNode *p = no.get();
    Adicionar(p, TV::tvTexto, S("HP16"), S("verEvento"), 1, 4, 1, Versao);

    // These types carry accented texts; once one is written, accents stay for good.
    if (ManterAcentos(inf.tpEvento))
        Opcoes()->RetirarAcentos = false;
    // A null result is possible for types that neither body routine handles; infEvento is then
    // returned without a detEvento.
    if (auto det = GerarDetEvento(inf))
        no->AnexarFilho(std::move(det));
    return no;
}

// Writes the four fields that open several event bodies, in their fixed order. The field ids are
// parameters because layouts number the same fields differently, and tpAutor is one because some
// types fix it while others take it from the event.
void TEventoNFe::GerarBlocoAutor(TZIDeXmlNode *det, const TInfEvento &inf, const QString &idDesc,
                                 const QString &idOrgao, const QString &idTpAutor, const QString &idVerAplic,
                                 const QString &tpAutor)
{
    const TDetEvento &d = inf.detEvento;
    Adicionar(det, TV::tvTexto, idDesc, S("descEvento"), 4, 60, 1, inf.ObterDescEvento());
    Adicionar(det, TV::tvInteiro, idOrgao, S("cOrgaoAutor"), 1, 2, 1, d.cOrgaoAutor);
    Adicionar(det, TV::tvTexto, idTpAutor, S("tpAutor"), 1, 1, 1, tpAutor);
    Adicionar(det, TV::tvTexto, idVerAplic, S("verAplic"), 1, 20, 1, d.verAplic);
}

// Builds the body for the event type. The order of the Adicionar calls is the order of the
// elements in the XML, and the schema defines these groups as sequences, so lines within a case
// must not be swapped.
TEventoNFe::Elemento TEventoNFe::GerarDetEvento(TInfEvento &inf)
{
    using E = TZIDeTipoEvento;
    const TDetEvento &d = inf.detEvento;
    Elemento det = CriarElemento(S("detEvento"));
    det->DefinirAtributo(S("versao"), Versao);
    // Stays valid after det is returned, because moving a unique_ptr does not move the node it
    // owns.
    TZIDeXmlNode *p = det.get();
    auto desc = [&](const QString &id) {
        Adicionar(p, TV::tvTexto, id, S("descEvento"), 4, 60, 1, inf.ObterDescEvento());
    };
    // Currency is not a built-in QVariant type, so it needs fromValue; this hands the amount over
    // as Currency instead of passing through double.
    auto dinheiro = [](Currency c) { return QVariant::fromValue(c); };

    switch (inf.tpEvento) {
    // Here xCondUso comes from the event itself, unlike the interested-actor event, which writes a
    // constant.
    case E::teCCe:
        desc(S("HP19"));
        Adicionar(p, TV::tvTexto, S("HP20"), S("xCorrecao"), 15, 1000, 1, d.xCorrecao);
        Adicionar(p, TV::tvTexto, S("HP20a"), S("xCondUso"), 1, 5000, 1, d.xCondUso);
        break;
    case E::teCancelamento:
        desc(S("HP19"));
        Adicionar(p, TV::tvTexto, S("HP20"), S("nProt"), 15, 15, 1, d.nProt);
        Adicionar(p, TV::tvTexto, S("HP21"), S("xJust"), 15, 255, 1, d.xJust);
        break;
    case E::teCancSubst:
        GerarBlocoAutor(p, inf, S("HP19"), S("HP20"), S("HP21"), S("HP22"), S("1"));
        Adicionar(p, TV::tvTexto, S("HP23"), S("nProt"), 15, 15, 1, d.nProt);
        Adicionar(p, TV::tvTexto, S("HP24"), S("xJust"), 15, 255, 1, d.xJust);
        Adicionar(p, TV::tvTexto, S("HP25"), S("chNFeRef"), 44, 44, 1, d.chNFeRef, S("Chave do DFe"));
        // The line above only sets the length at 44; this one validates the key itself. An invalid
        // key adds an alert and the element stays in the XML.
        if (!ZIDeDFeUtil::ValidarChaveAcesso(d.chNFeRef))
            AdicionarAlerta(S("HP25"), S("chNFeRef"), {}, S("Chave de NF-e Refenciada inválida"));
        break;
    case E::teManifDestConfirmacao:
    case E::teManifDestCiencia:
        desc(S("HP19"));
        break;
    // xJust is passed with minimum occurrence 0 here, but with 1 for the operation-not-carried-out
    // manifestation below.
    case E::teManifDestDesconhecimento:
        desc(S("HP19"));
        Adicionar(p, TV::tvTexto, S("HP20"), S("xJust"), 15, 255, 0, d.xJust);
        break;
    case E::teManifDestOperNaoRealizada:
        desc(S("HP19"));
        Adicionar(p, TV::tvTexto, S("HP20"), S("xJust"), 15, 255, 1, d.xJust);
        break;
    case E::teEPECNFe:
        GerarBlocoAutor(p, inf, S("HP19"), S("HP20"), S("HP21"), S("HP22"), S("1"));
        // The offset follows the author's state code, not the cOrgao used for dhEvento in the
        // header.
        Adicionar(p, TV::tvTexto, S("HP23"), S("dhEmi"), 1, 50, 1, Momento(d.dhEmi, d.cOrgaoAutor));
        Adicionar(p, TV::tvTexto, S("HP24"), S("tpNF"), 1, 1, 1, TpNFParaStr(d.tpNF));
        Adicionar(p, TV::tvTexto, S("HP25"), S("IE"), 2, 14, 1, d.IE);
        GerarDestinatarioEPEC(p, inf);
        break;
    case E::tePedProrrog1:
    case E::tePedProrrog2:
        desc(S("HP19"));
        Adicionar(p, TV::tvTexto, S("HP20"), S("nProt"), 15, 15, 1, d.nProt);
        // The item number goes in an attribute named numItem; the tax-reform lists use nItem for
        // theirs.
        for (auto *item : d.itemPedido) {
            Elemento el = CriarElemento(S("itemPedido"));
            el->DefinirAtributo(S("numItem"), QString::number(item->numItem));
            Adicionar(el.get(), TV::tvDecimal2, S("HP22"), S("qtdeItem"), 1, 15, 1, dinheiro(item->qtdeItem));
            p->AnexarFilho(std::move(el));
        }
        EscritaXml::AlertarOcorrencias(*this, d.itemPedido.Count(), 990, QStringLiteral("#1"), S("itemPedido"));
        break;
    case E::teCanPedProrrog1:
    case E::teCanPedProrrog2:
        desc(S("HP19"));
        // Exactly 54 characters, the length of an event Id, because it names the extension request
        // being cancelled by its Id.
        Adicionar(p, TV::tvTexto, S("HP20"), S("idPedidoCancelado"), 54, 54, 1, d.idPedidoCancelado);
        Adicionar(p, TV::tvTexto, S("HP21"), S("nProt"), 15, 15, 1, d.nProt);
        break;
    case E::teComprEntregaNFe: {
        GerarBlocoAutor(p, inf, S("HP19"), S("HP20"), S("HP21"), S("HP22"), S("1"));
        static const TLeiauteComprovanteEntrega kLeiaute{{"HP23", "HP24", "HP25", "HP26", "HP27", "HP28", "HP29"},
                                                         "latGPS", "longGPS", "hashComprovante", "dhHashComprovante"};
        // Both moments, the delivery and the hash, take their offset from cOrgaoAutor, so that
        // field must be filled before writing.
        GerarComprovanteEntrega(p,
                                {Momento(d.dhEntrega, d.cOrgaoAutor), d.nDoc, d.xNome, d.latGPS, d.longGPS,
                                 d.hashComprovante, Momento(d.dhHashComprovante, d.cOrgaoAutor)},
                                kLeiaute);
        break;
    }
    case E::teCancComprEntregaNFe:
        GerarBlocoAutor(p, inf, S("HP19"), S("HP20"), S("HP21"), S("HP22"), S("1"));
        Adicionar(p, TV::tvTexto, S("HP23"), S("nProtEvento"), 15, 15, 1, d.nProtEvento);
        break;
    case E::teAtorInteressadoNFe:
        // The author type comes from the event here, whereas the other uses of the block in this
        // switch pass a fixed "1".
        GerarBlocoAutor(p, inf, S("HP19"), S("HP20"), S("HP21"), S("HP22"), TipoAutorToStr(d.tpAutor));
        for (auto *aut : d.autXML) {
            Elemento el = CriarElemento(S("autXML"));
            // The document node may come back null; autXML is still attached, just without that
            // child.
            if (auto doc = AdicionarNoCNPJCPF(S("HP24"), S("HP25"), aut->CNPJCPF, 1, true))
                el->AnexarFilho(std::move(doc));
            p->AnexarFilho(std::move(el));
        }
        EscritaXml::AlertarOcorrencias(*this, d.autXML.Count(), 1, QStringLiteral("#1"), S("autXML"));
        Adicionar(p, TV::tvTexto, S("HP27"), S("tpAutorizacao"), 1, 1, 0, AutorizacaoToStr(d.tpAutorizacao));
        // The condition text accompanies only a granted authorisation; with another value,
        // tpAutorizacao stands alone.
        if (d.tpAutorizacao == TAutorizacao::taPermite)
            Adicionar(p, TV::tvTexto, S("HP28"), S("xCondUso"), 1, 255, 1, kCondUsoAtorInteressado);
        break;
    case E::teInsucessoEntregaNFe: {
        // The offset of both moments comes from the state abbreviation in d.UF, not from
        // cOrgaoAutor as in the proof of delivery, so UF has to be filled for this type.
        const int uf = ZIDeDFeUtil::CodigoDaSiglaUF(d.UF);
        desc(S("HP19"));
        Adicionar(p, TV::tvInteiro, S("P20"), S("cOrgaoAutor"), 1, 2, 1, d.cOrgaoAutor);
        Adicionar(p, TV::tvTexto, S("P21"), S("verAplic"), 1, 20, 1, d.verAplic);
        static const TLeiauteTentativaEntrega kLeiaute{{"P30", "P31", "P32", "P33", "P34", "P35", "P36", "P37"},
                                                       "latGPS", "longGPS", 1, 50, 20, ""};
        GerarTentativaEntrega(p,
                              {Momento(d.dhTentativaEntrega, uf), d.nTentativa, d.tpMotivo, d.xJustMotivo, d.latGPS,
                               d.longGPS, d.hashTentativaEntrega, Momento(d.dhHashTentativaEntrega, uf)},
                              kLeiaute);
        break;
    }
    // Written field by field because this layout has no tpAutor, which GerarBlocoAutor would add.
    case E::teCancInsucessoEntregaNFe:
        desc(S("HP19"));
        Adicionar(p, TV::tvInteiro, S("P20"), S("cOrgaoAutor"), 1, 2, 1, d.cOrgaoAutor);
        Adicionar(p, TV::tvTexto, S("P21"), S("verAplic"), 1, 20, 1, d.verAplic);
        Adicionar(p, TV::tvTexto, S("HP23"), S("nProtEvento"), 15, 15, 1, d.nProtEvento);
        break;
    case E::teConcFinanceira:
        desc(S("P19"));
        Adicionar(p, TV::tvTexto, S("P20"), S("verAplic"), 1, 20, 1, d.verAplic);
        GerarDetPag(p, d);
        break;
    case E::teCancConcFinanceira:
        desc(S("P19"));
        Adicionar(p, TV::tvTexto, S("P22"), S("verAplic"), 1, 20, 1, d.verAplic);
        Adicionar(p, TV::tvTexto, S("P23"), S("nProtEvento"), 15, 15, 1, d.nProtEvento);
        break;
    case E::teCancGenerico:
        desc(S("HP19"));
        Adicionar(p, TV::tvInteiro, S("HP20"), S("cOrgaoAutor"), 1, 2, 1, d.cOrgaoAutor);
        Adicionar(p, TV::tvTexto, S("P21"), S("verAplic"), 1, 20, 1, d.verAplic);
        Adicionar(p, TV::tvTexto, S("HP22"), S("tpEventoAut"), 6, 6, 1, d.tpEventoAut);
        Adicionar(p, TV::tvTexto, S("HP23"), S("nProtEvento"), 15, 255, 1, d.nProtEvento);
        break;
    default:
        // The det built above is dropped and the other routine starts its own. It returns null for
        // a type outside its range.
        return GerarDetEventoReforma(inf);
    }
    return det;
}

// Writes exactly one identification, trying the foreign one first: a filled idEstrangeiro wins
// even when CNPJCPF is filled too, and UF "EX" selects it even when it is empty.
void TEventoNFe::GerarParteDest(TZIDeXmlNode *dest, const TDestinatario &d)
{
    if (!d.idEstrangeiro.isEmpty() || d.UF == QLatin1String("EX")) {
        Adicionar(dest, TV::tvTexto, S("HP30"), S("idEstrangeiro"), 5, 20, 1, d.idEstrangeiro);
        return;
    }
    const QString doc = ValidadorDocumento::caracteresDocumento(d.CNPJCPF);
    // Length alone chooses the element: 14 characters go to CNPJ, and any other length, including
    // an empty document, goes to CPF, where the length limits and the CPF check apply.
    if (doc.size() == 14) {
        Adicionar(dest, TV::tvTexto, S("HP28"), S("CNPJ"), 14, 14, 1, doc, DSC_CNPJ);
        if (!ZIDeDFeUtil::CNPJValido(doc))
            AdicionarAlerta(S("HP28"), S("CNPJ"), DSC_CNPJ, ERR_MSG_INVALIDO);
    } else {
        Adicionar(dest, TV::tvTexto, S("HP29"), S("CPF"), 11, 11, 1, doc, DSC_CPF);
        if (!ZIDeDFeUtil::CPFValido(doc))
            AdicionarAlerta(S("HP29"), S("CPF"), DSC_CPF, ERR_MSG_INVALIDO);
    }
}

void TEventoNFe::GerarDestinatarioEPEC(TZIDeXmlNode *det, const TInfEvento &inf)
{
    const TDetEvento &d = inf.detEvento;
    // In the 44-character key, 2 characters of state, 4 of year and month and 14 of issuer
    // document come first, so the model is at index 20 and 21. A key with "55" there takes the
    // first branch; anything else, even an empty key, takes the second.
    const QString modelo = ZIDeDFeUtil::CaracteresChave(inf.chNFe).mid(20, 2);
    auto dinheiro = [](Currency c) { return QVariant::fromValue(c); };
    if (modelo == QLatin1String("55")) {
        TZIDeXmlNode *dest = det->AdicionarFilho(S("dest"));
        Adicionar(dest, TV::tvTexto, S("HP27"), S("UF"), 2, 2, 1, d.dest.UF);
        GerarParteDest(dest, d.dest);
        Adicionar(dest, TV::tvTexto, S("HP31"), S("IE"), 2, 14, 0, d.dest.IE);
        // For model 55 the totals belong inside dest; in the other branch they are children of
        // detEvento.
        Adicionar(dest, TV::tvDecimal2, S("HP32"), S("vNF"), 1, 15, 1, dinheiro(d.vNF), S("Valor Total do DF-e"));
        Adicionar(dest, TV::tvDecimal2, S("HP33"), S("vICMS"), 1, 15, 1, dinheiro(d.vICMS), S("Valor do ICMS"));
        Adicionar(dest, TV::tvDecimal2, S("HP34"), S("vST"), 1, 15, 1, dinheiro(d.vST),
                  S("Valor TOTAL Icms substituição Tributária"));
        return;
    }
    // Outside model 55 the recipient is optional: dest appears only with a UF and at least one of
    // the two identifications. A UF alone writes nothing, which avoids an empty identification
    // inside it.
    if (!d.dest.UF.isEmpty() && (!d.dest.CNPJCPF.isEmpty() || !d.dest.idEstrangeiro.isEmpty())) {
        TZIDeXmlNode *dest = det->AdicionarFilho(S("dest"));
        Adicionar(dest, TV::tvTexto, S("HP27"), S("UF"), 2, 2, 1, d.dest.UF);
        GerarParteDest(dest, d.dest);
    }
    Adicionar(det, TV::tvDecimal2, S("HP32"), S("vNF"), 1, 15, 1, dinheiro(d.vNF), S("Valor Total do DF-e"));
    Adicionar(det, TV::tvDecimal2, S("HP33"), S("vICMS"), 1, 15, 1, dinheiro(d.vICMS), S("Valor do ICMS"));
}

// Writes one detPag per payment, in list order, checking the limit of 100 after the loop.
void TEventoNFe::GerarDetPag(TZIDeXmlNode *det, const TDetEvento &d)
{
    auto dinheiro = [](Currency c) { return QVariant::fromValue(c); };
    for (auto *pag : d.detPag) {
        Elemento el = CriarElemento(S("detPag"));
        TZIDeXmlNode *p = el.get();
        Adicionar(p, TV::tvTexto, S("P22"), S("indPag"), 1, 1, 0, IndicadorPagamentoToStr(pag->indPag),
                  S("Indicador da forma de pagamento"));
        Adicionar(p, TV::tvTexto, S("P23"), S("tPag"), 2, 2, 1, FormaPagamentoToStr(pag->tPag), S("Forma de Pagamento"));
        Adicionar(p, TV::tvTexto, S("P24"), S("xPag"), 2, 60, 0, pag->xPag, S("Descrição da forma de Pagamento"));
        Adicionar(p, TV::tvDecimal2, S("P25"), S("vPag"), 1, 15, 1, dinheiro(pag->vPag), S("Valor do Pagamento"));
        Adicionar(p, TV::tvData, S("P26"), S("dPag"), 10, 10, 1, pag->dPag,
                  S("Data de pagamento do Documento de Arrecadação"));
        // The two fields go together: if either is filled both are written as required, so a
        // half-filled pair is checked instead of disappearing. The beneficiary pair further down
        // follows the same rule.
        if (!pag->CNPJPag.isEmpty() || !pag->UFPag.isEmpty()) {
            Adicionar(p, TV::tvTexto, S("P28"), S("CNPJPag"), 14, 14, 1, pag->CNPJPag, S("CNPJ Transacional do Pagamento"));
            Adicionar(p, TV::tvTexto, S("P29"), S("UFPag"), 2, 2, 1, pag->UFPag,
                      S("UF do CNPJ do estabelecimento onde o pagamento foi processado/transacionado/recebido"));
        }
        Adicionar(p, TV::tvTexto, S("P30"), S("CNPJIF"), 14, 14, 0, pag->CNPJIF,
                  S("CNPJ da instituição financeira, de pagamento, adquirente ou subadquirente."));
        Adicionar(p, TV::tvTexto, S("P31"), S("tBand"), 2, 2, 0, BandeiraCartaoToStr(pag->tBand),
                  S("Bandeira da Operadora de Cartão"));
        Adicionar(p, TV::tvTexto, S("P32"), S("cAut"), 1, 128, 0, pag->cAut, S("Número da Autorização"));
        if (!pag->CNPJReceb.isEmpty() || !pag->UFReceb.isEmpty()) {
            Adicionar(p, TV::tvTexto, S("P28"), S("CNPJReceb"), 14, 14, 1, pag->CNPJReceb,
                      S("CNPJ do beneficiário do pagamento"));
            Adicionar(p, TV::tvTexto, S("P29"), S("UFReceb"), 2, 2, 1, pag->UFReceb,
                      S("UF do CNPJ do estabelecimento beneficiário do pagamento."));
        }
        det->AnexarFilho(std::move(el));
    }
    EscritaXml::AlertarOcorrencias(*this, d.detPag.Count(), 100, QStringLiteral("#1"), S("detPag"));
}

#undef S
