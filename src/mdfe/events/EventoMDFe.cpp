/*
 * Turns MDF-e events into XML and back, with TDetEvento as the meeting point of both directions.
 * For writing, AjustarCabecalho adapts the header to the layout and GerarDetEvento builds the
 * detail group chosen by tpEvento, with GerarInfPag for payments. For reading, FamiliaLeituraMDFe
 * gives the shared reader the code and group lookups, and LerGrupo copies the group into the
 * model. The element names in GerarDetEvento and GrupoEventoMDFe must stay equal, because one
 * writes what the other is used to find. A new event type with a detail needs a case in both, and
 * its fields in LerGrupo.
 */
#include "mdfe/events/EventoMDFe.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraEvento.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeEscritaGrupos.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlReader.h"
#include "mdfe/xml/MDFeXmlReader.h"
#include "platform/core/FusoHorario.h"

#include <QRegularExpression>

#include <stdexcept>
#include <utility>
#include <vector>

// Short form for the many literals below; the argument must be a string literal, not a variable.
// It is undefined at the end so that the one-letter name does not outlive this source.
#define S QStringLiteral
using TV = TTipoValorXml;

namespace mdfe {

// A description does not imply a detail group: teEncerramentoFisco has a text here, yet
// GrupoEventoMDFe returns null for it.
QString DescricaoEventoMDFe(TZIDeTipoEvento tipo)
{
    using E = TZIDeTipoEvento;
    // The MDF-e's own texts; the rest are the families' shared ones.
    static const TDescricoesEvento proprias{
        {E::teManifDestDesconhecimento, S("Desconhecimento da Operacao")},
        {E::teEncerramentoFisco, S("Encerramento Fisco")},
        {E::teInclusaoDFe, S("Inclusao DF-e")},
        {E::tePagamentoOperacao, S("Pagamento Operacao MDF-e")},
        {E::teConfirmaServMDFe, S("Confirmacao Servico Transporte")},
        {E::teAlteracaoPagtoServMDFe, S("Alteracao Pagamento Servico MDFe")},
    };
    return DescricaoEventoComum(proprias, tipo);
}

namespace {

// QVariant has no constructor for a user type such as Currency, so the value must go in through
// fromValue.
QVariant Moeda(const Currency &c) { return QVariant::fromValue(c); }

} // namespace

// Both the request writer and the reader family take their document names from here, so a change
// reaches both directions at once.
const TZIDeDescricaoEvento &DescricaoDocumentosEventoMDFe()
{
    // A function-local static is built on first use and lives until the program ends, so the
    // returned reference stays valid and other static data may depend on it.
    static const TZIDeDescricaoEvento d{S("eventoMDFe"), S("procEventoMDFe"), S("retEventoMDFe"),
                                        LeituraResposta::kNamespaceMDFe};
    return d;
}

// ---------------------------------------------------------------- writer

TEventoMDFe::TEventoMDFe()
    : TZIDePedidoEvento({DescricaoDocumentosEventoMDFe(), S("chMDFe"), S("Chave de MDF-e inválida")},
                        &TInfEvento::chMDFe, S("3.00"))
{
    // Runs after the base is built and before the new request can be used to write an event.
    IniciarConversaoMDFe();
}

TEventoMDFe::~TEventoMDFe() = default;

// Changes only what differs from the header it is given. With Versao "3.00" the moment in cab
// stays as it came; with "1.00" the text is replaced by one made from inf.dhEvento.
void TEventoMDFe::AjustarCabecalho(const TInfEvento &inf, TCabecalhoInfEvento &cab)
{
    // The author's CPF by the key's series, and the moment without the UTC offset
    // before layout 3.00.
    cab.cpfPelaSerie = true;
    // The version is compared as text, so only the exact spelling "3.00" counts as the newer
    // layout; "3.0" would take the older form.
    if (Versao != QLatin1String("3.00")) {
        // An unset moment gives an empty text here and is not passed to the formatter.
        cab.dhEvento = inf.dhEvento.isValid() ? DateTimeTodh(inf.dhEvento) : QString();
        cab.maxDhEvento = 25;
    }
}

// Returns a new detEvento that the caller owns. The children are added in the order of the layout,
// which is a sequence, so moving a line changes the validity of the document even when the content
// is the same.
TEventoMDFe::Elemento TEventoMDFe::GerarDetEvento(const TInfEvento &inf)
{
    using E = TZIDeTipoEvento;
    using EscritaXml::Anexar;
    const TDetEvento &d = inf.detEvento;
    Elemento det = CriarElemento(S("detEvento"));
    // The version comes from the request, so all events of one request carry the same
    // versaoEvento.
    det->DefinirAtributo(S("versaoEvento"), Versao);
    // The detail group with its description and, but for the driver inclusion, the
    // manifest's protocol.
    const auto grupo = [&](const char *nome, bool comProtocolo) {
        Elemento g = CriarElemento(QString::fromLatin1(nome));
        // The raw pointer is taken before the move, since g no longer gives access to the node
        // afterwards. The tree under det owns the node, so callers of the lambda fill it but must
        // not free it.
        TZIDeXmlNode *bruto = g.get();
        det->AnexarFilho(std::move(g));
        Adicionar(bruto, TV::tvTexto, S("EP02"), S("descEvento"), 4, 60, 1, inf.ObterDescEvento());
        // The protocol stands directly after the description and before the fields of the type.
        // For a cancellation the result is evCancMDFe with descEvento, nProt and xJust, in that
        // order.
        if (comProtocolo)
            Adicionar(bruto, TV::tvTexto, S("EP03"), S("nProt"), 15, 15, 1, d.nProt);
        return bruto;
    };
    // Shared by the two event types that carry payments. Each item becomes one infPag, in list
    // order.
    const auto pagamentos = [&](TZIDeXmlNode *g) {
        for (const TinfPagCollectionItem *p : d.infPag)
            g->AnexarFilho(GerarInfPag(*p));
        // The count is checked against 990 after the loop, so the items are already in the tree
        // when this call is made.
        EscritaXml::AlertarOcorrencias(*this, d.infPag.Count(), 990, S("#1"), S("infPag"));
    };

    switch (inf.tpEvento) {
    case E::teCancelamento: {
        TZIDeXmlNode *g = grupo("evCancMDFe", true);
        Adicionar(g, TV::tvTexto, S("EP04"), S("xJust"), 15, 255, 1, d.xJust);
        break;
    }
    case E::teEncerramento: {
        TZIDeXmlNode *g = grupo("evEncMDFe", true);
        Adicionar(g, TV::tvData, S("EP04"), S("dtEnc"), 10, 10, 1, d.dtEnc);
        Adicionar(g, TV::tvInteiro, S("EP05"), S("cUF"), 2, 2, 1, d.cUF);
        Adicionar(g, TV::tvInteiro, S("EP06"), S("cMun"), 7, 7, 1, d.cMun);
        // The element is written only for a yes, with the value 1. A no leaves it out, and the
        // reader then keeps the model's default tiNao, so both values survive writing and reading.
        if (d.indEncPorTerceiro == TIndicador::tiSim)
            Adicionar(g, TV::tvTexto, S("EP07"), S("indEncPorTerceiro"), 1, 1, 1, S("1"));
        break;
    }
    case E::teInclusaoCondutor: {
        TZIDeXmlNode *g = grupo("evIncCondutorMDFe", false);
        // Name and CPF sit one level deeper, inside condutor; LerGrupo looks for them under the
        // same element.
        Elemento condutor = CriarElemento(S("condutor"));
        Adicionar(condutor.get(), TV::tvTexto, S("EP04"), S("xNome"), 1, 60, 1, d.xNome);
        Adicionar(condutor.get(), TV::tvTexto, S("EP05"), S("CPF"), 11, 11, 1, d.CPF);
        g->AnexarFilho(std::move(condutor));
        break;
    }
    case E::teInclusaoDFe: {
        TZIDeXmlNode *g = grupo("evIncDFeMDFe", true);
        Adicionar(g, TV::tvInteiro, S("HP04"), S("cMunCarrega"), 7, 7, 1, d.cMunCarrega);
        Adicionar(g, TV::tvTexto, S("HP05"), S("xMunCarrega"), 2, 60, 1, d.xMunCarrega);
        // One infDoc element for each document, each with its own unloading municipality, so two
        // documents for the same city repeat the code and name.
        for (const TInfDocCollectionItem *doc : d.infDoc) {
            Elemento no = CriarElemento(S("infDoc"));
            Adicionar(no.get(), TV::tvInteiro, S("HP07"), S("cMunDescarga"), 7, 7, 1, doc->cMunDescarga);
            Adicionar(no.get(), TV::tvTexto, S("HP08"), S("xMunDescarga"), 2, 60, 1, doc->xMunDescarga);
            Adicionar(no.get(), TV::tvTexto, S("HP09"), S("chNFe"), 44, 44, 1, doc->chNFe);
            g->AnexarFilho(std::move(no));
        }
        EscritaXml::AlertarOcorrencias(*this, d.infDoc.Count(), 990, S("#1"), S("infDoc"));
        break;
    }
    case E::tePagamentoOperacao: {
        TZIDeXmlNode *g = grupo("evPagtoOperMDFe", true);
        // The trip counts must come before the payments, so infViagens is attached before the
        // lambda appends its infPag elements.
        Elemento viagens = CriarElemento(S("infViagens"));
        Adicionar(viagens.get(), TV::tvInteiro, S("EP04"), S("qtdViagens"), 5, 5, 1, d.infViagens.qtdViagens);
        Adicionar(viagens.get(), TV::tvInteiro, S("EP04"), S("nroViagem"), 5, 5, 1, d.infViagens.nroViagem);
        g->AnexarFilho(std::move(viagens));
        pagamentos(g);
        break;
    }
    // This type has no fields beyond the description and the protocol, so the returned group is
    // not needed.
    case E::teConfirmaServMDFe:
        grupo("evConfirmaServMDFe", true);
        break;
    case E::teAlteracaoPagtoServMDFe:
        pagamentos(grupo("evAlteracaoPagtoServMDFe", true));
        break;
    default:
        // The other types (the authority's closure, the passage records) have no detail.
        break;
    }
    // For a type that took the default branch, this is a detEvento with its versaoEvento attribute
    // and no children.
    return det;
}

// Builds one infPag element for GerarDetEvento. What it writes depends on the item: the foreign
// identifier replaces the CNPJ or CPF, instalments need a payment by term, and the bank group
// holds one of three forms.
TEventoMDFe::Elemento TEventoMDFe::GerarInfPag(const TinfPagCollectionItem &p)
{
    Elemento elem = CriarElemento(S("infPag"));
    TZIDeXmlNode *no = elem.get();
    Adicionar(no, TV::tvTexto, S("HP07"), S("xNome"), 2, 60, 0, p.xNome, S("Razão social ou Nome"));
    // A filled idEstrangeiro wins: if CNPJCPF is filled too, it is not written.
    if (!p.idEstrangeiro.isEmpty())
        Adicionar(no, TV::tvTexto, S("HP07"), S("idEstrangeiro"), 2, 20, 0, p.idEstrangeiro,
                  S("Identificação do Estrangeiro"));
    else
        EscritaXml::Anexar(no, AdicionarNoCNPJCPF(S("EP11"), S("EP12"), p.CNPJCPF, 1, true));
    for (const TCompCollectionItem *c : p.Comp) {
        Elemento comp = CriarElemento(S("Comp"));
        Adicionar(comp.get(), TV::tvTexto, S("HP07"), S("tpComp"), 2, 2, 1, CompParaStr(c->tpComp),
                  S("Tipo de Componente de Pagamento do Frete"));
        Adicionar(comp.get(), TV::tvDecimal2, S("HP08"), S("vComp"), 1, 15, 1, Moeda(c->vComp),
                  S("Valor do Componente de Pagamento do Frete"));
        Adicionar(comp.get(), TV::tvTexto, S("HP09"), S("xComp"), 2, 60, 0, c->xComp,
                  S("Descrição do Componente de Pagamento do Frete (Outros)"));
        no->AnexarFilho(std::move(comp));
    }
    EscritaXml::AlertarOcorrencias(*this, p.Comp.Count(), 990, S("#1"), S("Comp"));
    Adicionar(no, TV::tvDecimal2, S("HP08"), S("vContrato"), 1, 15, 1, Moeda(p.vContrato), S("Valor do Contrato"));
    Adicionar(no, TV::tvTexto, S("HP09"), S("indPag"), 1, 1, 1, IndPagParaStr(p.indPag),
              S("Indicador da forma de pagamento"));
    Adicionar(no, TV::tvDecimal2, S("HP08"), S("vAdiant"), 1, 15, 0, Moeda(p.vAdiant), S("Valor do Adiantamento"));
    // As with the third-party flag of the closure, only a yes is written.
    if (p.indAntecipaAdiant == TIndicador::tiSim)
        Adicionar(no, TV::tvTexto, S("HP08"), S("indAntecipaAdiant"), 1, 1, 1, S("1"));
    // Instalments left in the list of a payment that is not by term are ignored. LerGrupo applies
    // the same rule when reading, so the model looks alike in both directions.
    if (p.indPag == TIndPag::ipPrazo) {
        for (const TInfPrazoCollectionItem *z : p.infPrazo) {
            Elemento prazo = CriarElemento(S("infPrazo"));
            // The number is padded with zeros to three digits: 7 becomes 007 and 12 becomes 012.
            // Padding does not cut, so 1000 would keep its four digits and exceed the field's size
            // of three.
            Adicionar(prazo.get(), TV::tvTexto, S("HP07"), S("nParcela"), 3, 3, 1,
                      QString::number(z->nParcela).rightJustified(3, QLatin1Char('0')), S("Numero da Parcela"));
            // The model holds a date with time; only the date part goes into the document.
            Adicionar(prazo.get(), TV::tvData, S("HP08"), S("dVenc"), 10, 10, 1, z->dVenc.date(),
                      S("Data de vencimento"));
            Adicionar(prazo.get(), TV::tvDecimal2, S("HP09"), S("vParcela"), 1, 15, 1, Moeda(z->vParcela),
                      S("Valor da Parcela"));
            no->AnexarFilho(std::move(prazo));
        }
        EscritaXml::AlertarOcorrencias(*this, p.infPrazo.Count(), 990, S("#1"), S("infPrazo"));
    }
    Adicionar(no, TV::tvTexto, S("HP08"), S("tpAntecip"), 1, 1, 0, TpAntecipParaStr(p.tpAntecip),
              S("Tipo de Permissão de Antecipação das parcelas"));
    // The infBanc element is attached in all cases, whatever its content.
    Elemento banco = CriarElemento(S("infBanc"));
    const TinfBanc &b = p.infBanc;
    // The first filled form wins, in the order PIX, CNPJIPEF, bank with agency. With PIX and
    // codBanco both filled, only PIX is written; with nothing filled, the last branch is taken and
    // codBanco and codAgencia are passed on empty.
    if (!b.PIX.isEmpty()) {
        Adicionar(banco.get(), TV::tvTexto, S("HP19"), S("PIX"), 2, 60, 1, b.PIX);
    } else if (!b.CNPJIPEF.isEmpty()) {
        Adicionar(banco.get(), TV::tvTexto, S("HP19"), S("CNPJIPEF"), 14, 14, 1, b.CNPJIPEF,
                  S("CNPJ da Instituição de pagamento Eletrônico do Frete"));
    } else {
        Adicionar(banco.get(), TV::tvTexto, S("HP19"), S("codBanco"), 3, 5, 1, b.codBanco, S("Código do Banco"));
        Adicionar(banco.get(), TV::tvTexto, S("HP19"), S("codAgencia"), 1, 10, 1, b.codAgencia, S("Código da Agência"));
    }
    no->AnexarFilho(std::move(banco));
    return elem;
}

// ---------------------------------------------------------------- reader

namespace {

using namespace LeituraXml;
// The reader's Texto, not the platform's namespace of that name.
using LeituraXml::Texto;

// The event type: an absent code or one outside the MDF-e table is teNaoMapeado; a
// code that is no six-digit number (or -99999) is garbled and raises.
TZIDeTipoEvento TipoEvento(const TZIDeXmlNode *pai)
{
    const QString t = Texto(pai, "tpEvento");
    if (t.isEmpty())
        return TZIDeTipoEvento::teNaoMapeado;
    // Being static, the pattern is compiled once. It checks form only: 999999 passes here and goes
    // on to the table, while 11011, with five digits, raises.
    static const QRegularExpression codigo(S("^(-99999|[0-9]{6})$"));
    // The message quotes at most the first 20 characters, so a long garbled text does not flood
    // it.
    if (!codigo.match(t).hasMatch())
        throw ZAZOdAzududiza(S("tpEvento inválido: %1").arg(t.left(20)));
    // The conversion needs a flag to fill, but the result alone is used: the type returned already
    // tells an unlisted code.
    bool ok = false;
    return StrParaTpEventoMDFe(ok, t);
}

} // namespace

// Inverse side of the names used in GerarDetEvento. The results are string literals, so the
// pointer stays valid and must not be freed.
const char *GrupoEventoMDFe(TZIDeTipoEvento tipo)
{
    using E = TZIDeTipoEvento;
    switch (tipo) {
    case E::teCancelamento: return "evCancMDFe";
    case E::teEncerramento: return "evEncMDFe";
    case E::teInclusaoCondutor: return "evIncCondutorMDFe";
    case E::teInclusaoDFe: return "evIncDFeMDFe";
    case E::tePagamentoOperacao: return "evPagtoOperMDFe";
    case E::teConfirmaServMDFe: return "evConfirmaServMDFe";
    case E::teAlteracaoPagtoServMDFe: return "evAlteracaoPagtoServMDFe";
    // Null tells the caller that the type has no detail group to look for.
    default: return nullptr;
    }
}

namespace {

} // namespace

namespace {

// A processed event's signature must be whole; a bare request's is not kept; an
// absent environment is refused; an event without its infEvento is refused rather
// than read as an empty event.
const LeituraEvento::TFamiliaEvento &FamiliaLeituraMDFe()
{
    // The values are positional and must follow the member order of TFamiliaEvento. The last two
    // are functions, by which the shared reader works with MDF-e codes and group names without
    // knowing them.
    static const LeituraEvento::TFamiliaEvento familia{
        {DescricaoDocumentosEventoMDFe(), true, false, true, S("MDF-e")},
        "chMDFe",
        true,
        TipoEvento,
        GrupoEventoMDFe};
    return familia;
}

} // namespace

using LeituraXml::Texto;

// The two member pointers tell the shared reader which field holds the key, once in the event and
// once in the answer.
TRetEventoMDFe::TRetEventoMDFe()
    : TLeitorEvento(FamiliaLeituraMDFe(), &TInfEvento::chMDFe, &TRetInfEvento::chMDFe)
{
}

// Tries the tags of all event types in one pass, with no switch on the type, since g holds just
// the fields of its own type. A new field needs only a line here, provided its name does not clash
// with another type's.
void TRetEventoMDFe::LerGrupo(const TZIDeXmlNode *g)
{
    TDetEvento &d = InfEvento.detEvento;
    d.descEvento = Texto(g, "descEvento");
    d.nProt = Texto(g, "nProt");
    d.xJust = Texto(g, "xJust");
    d.dtEnc = Data(g, "dtEnc").date();
    d.cUF = Inteiro(g, "cUF");
    d.cMun = Inteiro(g, "cMun");
    // Without a condutor element the name and CPF are left untouched.
    if (const TZIDeXmlNode *c = No(g, "condutor")) {
        d.xNome = Texto(c, "xNome");
        d.CPF = Texto(c, "CPF");
    }
    // Only a yes is stored; for other results the field keeps its current value, tiNao in a fresh
    // event.
    if (MDFeLeitura::IndicadorSoSim(g, "indEncPorTerceiro") == TIndicador::tiSim)
        d.indEncPorTerceiro = TIndicador::tiSim;
    d.cMunCarrega = Inteiro(g, "cMunCarrega");
    d.xMunCarrega = Texto(g, "xMunCarrega");
    if (const TZIDeXmlNode *v = No(g, "infViagens")) {
        d.infViagens.qtdViagens = Inteiro(v, "qtdViagens");
        d.infViagens.nroViagem = Inteiro(v, "nroViagem");
    }
    for (const TZIDeXmlNode *n : TodosExato(g, "infDoc")) {
        // New adds the item to the list, which owns it; the reference is just for filling it.
        // Items are added to those already present, so reading twice into the same object doubles
        // them.
        TInfDocCollectionItem &i = *d.infDoc.New();
        i.cMunDescarga = Inteiro(n, "cMunDescarga");
        i.xMunDescarga = Texto(n, "xMunDescarga");
        i.chNFe = Texto(n, "chNFe");
    }
    for (const TZIDeXmlNode *p : TodosExato(g, "infPag")) {
        TinfPagCollectionItem &pag = *d.infPag.New();
        // The payment is read in full first, because indPag must be known before the instalments
        // can be kept or dropped.
        MDFeLeitura::LerInfPag(p, pag);
        // Instalments count only for a payment by term.
        if (pag.indPag != TIndPag::ipPrazo)
            pag.infPrazo.Clear();
    }
}

} // namespace mdfe

#undef S
