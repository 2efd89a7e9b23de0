/*
 * Builds the detail group of CT-e events as XML, and reads event documents and the authority's
 * answers back into event objects. For writing, AntesDeGerar turns the version text into VersaoDF,
 * which GerarDetEvento needs when it picks and fills the group of the event type. For reading, the
 * shared reader gets a static description of the family plus the hooks LerGrupo and
 * LerRespostaPropria. Both directions use the same document description, and the group names in
 * GerarDetEvento and GrupoEventoCTe have to agree. A doubtful state or state registration only
 * adds an alert in writing, while a code that cannot be converted raises in reading.
 */
#include "cte/events/EventoCTe.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/xml/ZIDeEscritaGrupos.h"
#include "dfe/messages/ZIDeLeituraEvento.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "dfe/xml/ZIDeXmlReader.h"
#include "platform/core/FusoHorario.h"
#include "platform/core/Texto.h"


#include <stdexcept>
#include <utility>
#include <vector>

// Defined after the includes so that no header sees the one-letter name, and undefined at the end.
// QStringLiteral takes only a literal, so a name held in a variable goes through
// QString::fromLatin1 instead, as in grupo.
#define S QStringLiteral
using TV = TTipoValorXml;

namespace cte {

// The pieces join with nothing between them: "prestacao;" runs straight into "II -", and the
// spaces between words sit at the end of a piece. Rewrapping these lines without keeping those
// spaces changes the text.
const QString XCondUsoCartaCorrecaoCTe = S(
    "A Carta de Correcao e disciplinada pelo Art. 58-B do CONVENIO/SINIEF 06/89: Fica permitida a utilizacao de "
    "carta de correcao, para regularizacao de erro ocorrido na emissao de documentos fiscais relativos a prestacao "
    "de servico de transporte, desde que o erro nao esteja relacionado com: I - as variaveis que determinam o valor "
    "do imposto tais como: base de calculo, aliquota, diferenca de preco, quantidade, valor da prestacao;"
    "II - a correcao de dados cadastrais que implique mudanca do emitente, tomador, remetente ou do destinatario;"
    "III - a data de emissao ou de saida.");

// A type with a shared text needs no entry here: teCancelamento, for one, is absent from the table
// and is left to DescricaoEventoComum. The table is static, so it is built on the first call and
// kept.
QString DescricaoEventoCTe(TZIDeTipoEvento tipo)
{
    using E = TZIDeTipoEvento;
    // The CT-e's own texts; the rest are the families' shared ones.
    static const TDescricoesEvento proprias{
        {E::teManifDestDesconhecimento, S("Resultonhecimento da Operacao")},
        {E::tePrestDesacordo, S("Prestacao do Servico em Desacordo")},
        {E::teGTV, S("Informacoes da GTV")},
        {E::teAutCteComplementar, S("Autorizado CTe Complemetnar")},
        {E::teCancCteComplementar, S("Cancelado CTe Complementar")},
        {E::teCTeSubstituicao, S("CTe de Substituicao")},
        {E::teCTeAnulacao, S("CTe de Anulacao")},
        {E::teLiberacaoEPEC, S("Liberacao de EPEC")},
        {E::teLiberacaoPrazoCanc, S("Liberacao Prazo Cancelamento")},
        {E::teAutorizadoRedespacho, S("Autorizado Redespacho")},
        {E::teautorizadoRedespIntermed, S("Autorizado Redespacho Intermediario")},
        {E::teAutorizadoSubcontratacao, S("Autorizado Subcontratacao")},
        {E::teautorizadoServMultimodal, S("Autorizado Servico Vinculado Multimodal")},
        {E::teComprEntrega, S("Comprovante de Entrega do CT-e")},
        {E::teCancComprEntrega, S("Cancelamento do Comprovante de Entrega do CT-e")},
        {E::teCancPrestDesacordo, S("Cancelamento Prestacao do Servico em Desacordo")},
        {E::teInsucessoEntregaCTe, S("Insucesso na Entrega do CT-e")},
        {E::teCancInsucessoEntregaCTe, S("Cancelamento do Insucesso de Entrega do CT-e")},
    };
    return DescricaoEventoComum(proprias, tipo);
}

namespace {


// yyyy-mm-ddThh:nn:ss with the UTC offset of the state.
// A moment with the offset of the writer's time-zone option (from the configuration).
QString ComFuso(const TZIDeXmlWriter &w, const QDateTime &dh, int cUF)
{
    // An invalid moment gives an empty text and is never formatted, so a date left unset reaches
    // Adicionar as an empty value.
    return dh.isValid() ? w.DataHoraComFuso(dh, cUF) : QString();
}

// Currency is not a type QVariant can be built from directly, hence fromValue; the value keeps its
// own type until the writer formats it with the decimals of the tag.
QVariant Moeda(const Currency &c) { return QVariant::fromValue(c); }

} // namespace

// One object serves both the writer's constructor and the reader's family, so the two keep to the
// same root names and namespace. As a function static it is built on first use, whichever of them
// comes first.
const TZIDeDescricaoEvento &DescricaoDocumentosEventoCTe()
{
    static const TZIDeDescricaoEvento d{S("eventoCTe"), S("procEventoCTe"), S("retEventoCTe"),
                                        LeituraResposta::kNamespaceCTe};
    return d;
}

// ---------------------------------------------------------------- writer

TEventoCTe::TEventoCTe()
    : TZIDePedidoEvento({DescricaoDocumentosEventoCTe(), S("chCTe"), S("Chave de CT-e inválida")}, &TInfEvento::chCTe,
                        S("4.00"))
{
    IniciarConversaoCTe();
}

TEventoCTe::~TEventoCTe() = default;

// VersaoDF is worked out again from Versao here, so changing Versao beforehand is enough. A text
// that StrToVersaoCTe rejects counts as 4.00 for the layout choices, yet versaoEvento still
// carries the text of Versao as it stands.
void TEventoCTe::AntesDeGerar()
{
    bool ok = false;
    VersaoDF = StrToVersaoCTe(ok, Versao);
    if (!ok)
        VersaoDF = TVersaoCTe::ve400;
}

// Three digits for 4.00, two for the other versions. The answer rests on VersaoDF, not on Versao,
// so it is right only after AntesDeGerar has run for the current version text.
int TEventoCTe::DigitosSequencia() const { return VersaoDF == TVersaoCTe::ve400 ? 3 : 2; }

// An empty registration writes no tag and adds no alert. "ISENTO" is compared after trimming and
// kept as a word, because the digit filter applied to other values would destroy it.
void TEventoCTe::GerarIE(TZIDeXmlNode *pai, const QString &id, const QString &ie, const QString &uf)
{
    if (ie.isEmpty())
        return;
    const bool isento = ie.trimmed() == QLatin1String("ISENTO");
    Adicionar(pai, TV::tvTexto, id, S("IE"), 0, 14, 0, isento ? ie.trimmed() : Texto::SoNumeros(ie, true),
              S("Inscrição Estadual"));
    // The check takes ie as the caller gave it, not the filtered text, together with the party's
    // state. It only adds an alert: the tag above has already been written and stays.
    if (!ZIDeDFeUtil::IEValida(ie, uf))
        AdicionarAlerta(id, S("IE"), S("Inscrição Estadual"), ERR_MSG_INVALIDO);
}

// Takes exactly five field ids, used by position: CNPJ, CPF, IE, UF and xNome. A shorter list
// would make ids.at() fail. The document node may come back null, and is then left out.
void TEventoCTe::GerarRemDest(TZIDeXmlNode *pai, const QString &nome, const TInfRemDest &d, const QStringList &ids)
{
    Elemento no = CriarElemento(nome);
    if (auto doc = AdicionarNoCNPJCPF(ids.at(0), ids.at(1), d.CNPJCPF))
        no->AnexarFilho(std::move(doc));
    GerarIE(no.get(), ids.at(2), d.IE, d.UF);
    Adicionar(no.get(), TV::tvTexto, ids.at(3), S("UF"), 2, 2, 1, d.UF);
    Adicionar(no.get(), TV::tvTexto, ids.at(4), S("xNome"), 2, 60, 1, d.xNome);
    pai->AnexarFilho(std::move(no));
}

// Returns a detEvento holding at most one group, selected by tpEvento. Tags come out in the order
// of the calls, so moving a call moves its tag in the XML. The three numbers given to Adicionar
// after the tag name are the least size, the greatest size and the occurrence, 0 marking an
// optional tag.
TEventoCTe::Elemento TEventoCTe::GerarDetEvento(const TInfEvento &inf)
{
    using E = TZIDeTipoEvento;
    const TDetEvento &d = inf.detEvento;
    Elemento det = CriarElemento(S("detEvento"));
    det->DefinirAtributo(S("versaoEvento"), Versao);
    // The group is attached to det at once and filled afterwards through the raw pointer. That
    // pointer stays good because moving the owner does not move the node, and det keeps the node
    // alive until the function returns it.
    const auto grupo = [&](const char *nome) {
        Elemento g = CriarElemento(QString::fromLatin1(nome));
        TZIDeXmlNode *bruto = g.get();
        det->AnexarFilho(std::move(g));
        return bruto;
    };
    const auto desc = [&](TZIDeXmlNode *g, const QString &id) {
        Adicionar(g, TV::tvTexto, id, S("descEvento"), 4, 60, 1, inf.ObterDescEvento());
    };
    // The dates in the details take their offset from the state in detEvento.UF. In the EPEC this
    // is the same UF that is written inside the taker's group.
    const int ufDetalhe = ZIDeDFeUtil::CodigoDaSiglaUF(d.UF);
    // Shared by the proof of delivery and the failed delivery, which both list the NF-e keys of
    // the delivery. The count is compared with 2000 after the loop, so the list is not cut: with
    // 2001 entries, 2001 infEntrega are attached before the check.
    const auto entregas = [&](TZIDeXmlNode *g) {
        for (const auto *e : d.infEntrega) {
            Elemento ie = CriarElemento(S("infEntrega"));
            Adicionar(ie.get(), TV::tvTexto, S("EP12"), S("chNFe"), 44, 44, 1, e->chNFe);
            g->AnexarFilho(std::move(ie));
        }
        EscritaXml::AlertarOcorrencias(*this, d.infEntrega.Count(), 2000, QStringLiteral("#1"), S("infEntrega"));
    };

    switch (inf.tpEvento) {
    case E::teCCe: {
        TZIDeXmlNode *g = grupo("evCCeCTe");
        desc(g, S("HP19"));
        // One infCorrecao goes out per corrected field, followed by the conditions of use. As with
        // the deliveries, the limit of 990 is checked only after the items have been attached, and
        // an empty list simply attaches none.
        for (const auto *c : d.infCorrecao) {
            Elemento ic = CriarElemento(S("infCorrecao"));
            Adicionar(ic.get(), TV::tvTexto, S("EP04"), S("grupoAlterado"), 1, 20, 1, c->grupoAlterado);
            Adicionar(ic.get(), TV::tvTexto, S("EP05"), S("campoAlterado"), 1, 20, 1, c->campoAlterado);
            Adicionar(ic.get(), TV::tvTexto, S("EP06"), S("valorAlterado"), 1, 500, 1, c->valorAlterado);
            Adicionar(ic.get(), TV::tvInteiro, S("EP07"), S("nroItemAlterado"), 2, 2, 0, c->nroItemAlterado);
            g->AnexarFilho(std::move(ic));
        }
        EscritaXml::AlertarOcorrencias(*this, d.infCorrecao.Count(), 990, QStringLiteral("#1"), S("infCorrecao"));
        Adicionar(g, TV::tvTexto, S("HP20a"), S("xCondUso"), 1, 5000, 1, d.xCondUso);
        break;
    }
    case E::teCancelamento: {
        TZIDeXmlNode *g = grupo("evCancCTe");
        desc(g, S("EP02"));
        Adicionar(g, TV::tvTexto, S("EP03"), S("nProt"), 15, 15, 1, d.nProt);
        Adicionar(g, TV::tvTexto, S("EP04"), S("xJust"), 15, 255, 1, d.xJust);
        break;
    }
    case E::teEPEC: {
        TZIDeXmlNode *g = grupo("evEPECCTe");
        desc(g, S("EP02"));
        Adicionar(g, TV::tvTexto, S("EP04"), S("xJust"), 15, 255, 1, d.xJust);
        Adicionar(g, TV::tvDecimal2, S("EP05"), S("vICMS"), 1, 15, 1, Moeda(d.vICMS), S("Valor do ICMS"));
        Adicionar(g, TV::tvDecimal2, S("EP05"), S("vICMSST"), 1, 15, 1, Moeda(d.vICMSST), S("Valor do ICMS"));
        Adicionar(g, TV::tvDecimal2, S("EP06"), S("vTPrest"), 1, 15, 1, Moeda(d.vTPrest),
                  S("Valor total da prestação do serviço"));
        Adicionar(g, TV::tvDecimal2, S("EP07"), S("vCarga"), 1, 15, 1, Moeda(d.vCarga), S("Valor total da mercadoria"));
        // Only the group's name depends on the version, its contents do not. The reader looks for
        // both names, so a new one has to be added in LerGrupo too.
        Elemento toma = CriarElemento(VersaoDF == TVersaoCTe::ve200 ? S("toma04") : S("toma4"));
        Adicionar(toma.get(), TV::tvTexto, S("EP09"), S("toma"), 1, 1, 1, TomadorToStr(d.toma), S("Tomador do Serviço"));
        Adicionar(toma.get(), TV::tvTexto, S("EP10"), S("UF"), 2, 2, 1, d.UF, S("Sigla da UF"));
        // Adicionar is given only the size of a UF, which a pair such as "XX" would meet; the list
        // of states is checked separately. The alert is added after the tag, which remains in the
        // XML. UFIni and UFFim below follow the same pattern.
        if (!ZIDeDFeUtil::ValidarSiglaUF(d.UF))
            AdicionarAlerta(S("EP10"), S("UF"), S("Sigla da UF"), ERR_MSG_INVALIDO);
        if (auto doc = AdicionarNoCNPJCPF(S("EP11"), S("EP12"), d.CNPJCPF))
            toma->AnexarFilho(std::move(doc));
        GerarIE(toma.get(), S("EP13"), d.IE, d.UF);
        g->AnexarFilho(std::move(toma));
        Adicionar(g, TV::tvTexto, S("EP14"), S("modal"), 2, 2, 1, ModalParaStr(d.modal), S("Tipo de Modal"));
        Adicionar(g, TV::tvTexto, S("EP15"), S("UFIni"), 2, 2, 1, d.UFIni, S("Sigla da UF"));
        if (!ZIDeDFeUtil::ValidarSiglaUF(d.UFIni))
            AdicionarAlerta(S("EP15"), S("UFIni"), S("Sigla da UF"), ERR_MSG_INVALIDO);
        Adicionar(g, TV::tvTexto, S("EP16"), S("UFFim"), 2, 2, 1, d.UFFim, S("Sigla da UF"));
        if (!ZIDeDFeUtil::ValidarSiglaUF(d.UFFim))
            AdicionarAlerta(S("EP16"), S("UFFim"), S("Sigla da UF"), ERR_MSG_INVALIDO);
        // Version 2.00 has neither of these two tags. The type is the constant 0, not a field of
        // the event, and dhEmi must have 25 characters: 2024-01-31T10:00:00-03:00 is 10 for the
        // date, 1 for the T, 8 for the time and 6 for the offset.
        if (VersaoDF != TVersaoCTe::ve200) {
            Adicionar(g, TV::tvTexto, S("EP17"), S("tpCTe"), 1, 1, 1, S("0"), S("Tipo do Conhecimento"));
            Adicionar(g, TV::tvTexto, S("EP18"), S("dhEmi"), 25, 25, 1, ComFuso(*this, d.dhEmi, ufDetalhe), S("Data de emissão"));
        }
        break;
    }
    case E::teMultiModal: {
        TZIDeXmlNode *g = grupo("evRegMultimodal");
        desc(g, S("HP19"));
        Adicionar(g, TV::tvTexto, S("EP03"), S("xRegistro"), 15, 1000, 1, d.xRegistro);
        Adicionar(g, TV::tvTexto, S("EP04"), S("nDoc"), 1, 43, 0, d.nDoc);
        break;
    }
    case E::tePrestDesacordo: {
        TZIDeXmlNode *g = grupo("evPrestDesacordo");
        desc(g, S("EP02"));
        // A constant, since the event exists only to declare the disagreement; the explanation
        // goes in xObs. The reader does not bring this tag back.
        Adicionar(g, TV::tvTexto, S("EP03"), S("indDesacordoOper"), 1, 1, 1, S("1"));
        Adicionar(g, TV::tvTexto, S("EP04"), S("xObs"), 15, 255, 1, d.xOBS);
        break;
    }
    case E::teCancPrestDesacordo: {
        TZIDeXmlNode *g = grupo("evCancPrestDesacordo");
        desc(g, S("EP02"));
        // The protocol of the event being cancelled travels in d.nProt, the field other events use
        // for nProt. LerGrupo undoes this by trying the second tag name when the first is empty.
        Adicionar(g, TV::tvTexto, S("EP03"), S("nProtEvPrestDes"), 1, 15, 1, d.nProt);
        break;
    }
    case E::teGTV: {
        TZIDeXmlNode *g = grupo("evGTV");
        desc(g, S("EP02"));
        for (const auto *gtv : d.infGTV) {
            Elemento no = CriarElemento(S("infGTV"));
            // The raw pointer is taken before the owner is moved into the group at the end of the
            // loop body; after that move, no itself no longer holds the node.
            TZIDeXmlNode *n = no.get();
            Adicionar(n, TV::tvTexto, S("EP04"), S("nDoc"), 20, 20, 1, gtv->nDoc);
            Adicionar(n, TV::tvTexto, S("EP05"), S("id"), 20, 20, 1, gtv->id);
            Adicionar(n, TV::tvTexto, S("EP06"), S("serie"), 3, 3, 0, gtv->serie);
            Adicionar(n, TV::tvTexto, S("EP07"), S("subserie"), 3, 3, 0, gtv->subserie);
            Adicionar(n, TV::tvData, S("EP08"), S("dEmi"), 10, 10, 1, gtv->dEmi);
            Adicionar(n, TV::tvInteiro, S("EP09"), S("nDV"), 1, 1, 1, gtv->nDV);
            Adicionar(n, TV::tvDecimal4, S("EP10"), S("qCarga"), 1, 15, 1, Moeda(gtv->qCarga));
            for (const auto *e : gtv->infEspecie) {
                Elemento esp = CriarElemento(S("infEspecie"));
                Adicionar(esp.get(), TV::tvTexto, S("EP12"), S("tpEspecie"), 1, 1, 1, EspecieToStr(e->tpEspecie));
                Adicionar(esp.get(), TV::tvDecimal2, S("EP13"), S("vEspecie"), 1, 15, 0, Moeda(e->vEspecie));
                n->AnexarFilho(std::move(esp));
            }
            // The ids belong to the place, not to the party: the sender uses EP15 to EP19 and the
            // recipient EP21 to EP25, although both are written by the same helper.
            GerarRemDest(n, S("rem"), gtv->rem, {S("EP15"), S("EP16"), S("EP17"), S("EP18"), S("EP19")});
            GerarRemDest(n, S("dest"), gtv->dest, {S("EP21"), S("EP22"), S("EP23"), S("EP24"), S("EP25")});
            Adicionar(n, TV::tvTexto, S("EP26"), S("placa"), 7, 7, 0, gtv->placa);
            Adicionar(n, TV::tvTexto, S("EP27"), S("UF"), 2, 2, 0, gtv->UF);
            Adicionar(n, TV::tvTexto, S("EP28"), S("RNTRC"), 6, 8, 0, gtv->RNTRC);
            g->AnexarFilho(std::move(no));
        }
        EscritaXml::AlertarOcorrencias(*this, d.infGTV.Count(), 990, QStringLiteral("#1"), S("infGTV"));
        break;
    }
    case E::teComprEntrega: {
        TZIDeXmlNode *g = grupo("evCECTe");
        desc(g, S("EP02"));
        Adicionar(g, TV::tvTexto, S("EP03"), S("nProt"), 15, 15, 1, d.nProt);
        static const TLeiauteComprovanteEntrega kLeiaute{{"EP05", "EP04", "EP06", "EP07", "EP08", "EP09", "EP10"},
                                                         "latitude", "longitude", "hashEntrega", "dhHashEntrega"};
        // The values in braces fill the shared structure by position. Several neighbours are plain
        // texts, nDoc and xNome for instance, so swapping them would still compile and put each
        // value under the other's tag.
        GerarComprovanteEntrega(g,
                                {ComFuso(*this, d.dhEntrega, ufDetalhe), d.nDoc, d.xNome, d.latitude, d.longitude,
                                 d.hashEntrega, ComFuso(*this, d.dhHashEntrega, ufDetalhe)},
                                kLeiaute);
        entregas(g);
        break;
    }
    case E::teCancComprEntrega: {
        TZIDeXmlNode *g = grupo("evCancCECTe");
        desc(g, S("IP02"));
        Adicionar(g, TV::tvTexto, S("IP03"), S("nProt"), 15, 15, 1, d.nProt);
        Adicionar(g, TV::tvTexto, S("IP04"), S("nProtCE"), 15, 15, 1, d.nProtCE);
        break;
    }
    case E::teInsucessoEntregaCTe: {
        TZIDeXmlNode *g = grupo("evIECTe");
        desc(g, S("EP02"));
        Adicionar(g, TV::tvTexto, S("EP03"), S("nProt"), 15, 15, 1, d.nProt);
        static const TLeiauteTentativaEntrega kLeiaute{{"EP05", "EP04", "EP06", "EP07", "EP08", "EP09", "EP10", "EP11"},
                                                       "latitude", "longitude", 25, 25, 28, "Data de emissão"};
        // Here too the values are matched by position, in the order moment, attempt number,
        // reason, free justification, coordinates, hash and hash moment. The NF-e keys follow
        // through entregas, after the attempt's own tags.
        GerarTentativaEntrega(g,
                              {ComFuso(*this, d.dhTentativaEntrega, ufDetalhe), d.nTentativa, d.tpMotivo, d.xJustMotivo,
                               d.latitude, d.longitude, d.hashTentativaEntrega,
                               ComFuso(*this, d.dhHashTentativaEntrega, ufDetalhe)},
                              kLeiaute);
        entregas(g);
        break;
    }
    case E::teCancInsucessoEntregaCTe: {
        TZIDeXmlNode *g = grupo("evCancIECTe");
        desc(g, S("IP02"));
        Adicionar(g, TV::tvTexto, S("IP03"), S("nProt"), 15, 15, 1, d.nProt);
        Adicionar(g, TV::tvTexto, S("IP04"), S("nProtIE"), 15, 15, 1, d.nProtIE);
        break;
    }
    // A type without a case yields a detEvento with the version attribute and no group. This is so
    // for teRegistroPassagem, teMDFeAutorizado2 and teRegistroPassagemMDFe, whose groups are known
    // to the reader but are not written here.
    default:
        break;
    }
    return det;
}

// ---------------------------------------------------------------- reader

namespace {

using namespace LeituraXml;
// The reader's Texto, not the platform's namespace of that name.
using LeituraXml::Texto;

// Separates absent from wrong: a missing or empty tag returns padrao, while a text the conversion
// rejects raises with the tag and the text in the message. padrao is declared with the
// conversion's own result type because the two returns of an auto function must deduce the same
// type.
template <class F>
auto CodigoOuPadrao(const TZIDeXmlNode *pai, const char *nome, F conversao, decltype(conversao(std::declval<bool &>(), QString())) padrao)
{
    const QString texto = Texto(pai, nome);
    if (texto.isEmpty())
        return padrao;
    bool ok = false;
    const auto v = conversao(ok, texto);
    if (!ok)
        throw ZAZOdAzududiza(QStringLiteral("Conteúdo inválido em %1: %2").arg(QLatin1String(nome), texto));
    return v;
}

TZIDeTipoEvento TipoEvento(const TZIDeXmlNode *pai)
{
    // An event without tpEvento is read as teNaoMapeado, for which GrupoEventoCTe has no group
    // name. A code the conversion rejects raises instead.
    return CodigoOuPadrao(pai, "tpEvento", StrToTpEventoCTe, TZIDeTipoEvento::teNaoMapeado);
}

void LerRemDest(const TZIDeXmlNode *no, TInfRemDest &p)
{
    // An absent party leaves the target as it was, so callers can pass the result of No() without
    // testing it.
    if (!no)
        return;
    p.CNPJCPF = CNPJCPF(no);
    p.IE = Texto(no, "IE");
    p.UF = Texto(no, "UF");
    p.xNome = Texto(no, "xNome");
}

} // namespace

// The eleven groups written by GerarDetEvento must carry the same names here, or an event written
// by this component could not be found again when read. Three more are read only: the two passage
// records and the MDF-e authorisation. Other types give nullptr, so a caller has to test the
// result before using it as text.
const char *GrupoEventoCTe(TZIDeTipoEvento tipo)
{
    using E = TZIDeTipoEvento;
    switch (tipo) {
    case E::teCCe: return "evCCeCTe";
    case E::teCancelamento: return "evCancCTe";
    case E::teEPEC: return "evEPECCTe";
    case E::teMultiModal: return "evRegMultimodal";
    case E::teRegistroPassagem: return "evCTeRegPassagem";
    case E::tePrestDesacordo: return "evPrestDesacordo";
    case E::teGTV: return "evGTV";
    case E::teMDFeAutorizado2: return "evCTeAutorizadoMDFe";
    case E::teComprEntrega: return "evCECTe";
    case E::teCancComprEntrega: return "evCancCECTe";
    case E::teCancPrestDesacordo: return "evCancPrestDesacordo";
    case E::teInsucessoEntregaCTe: return "evIECTe";
    case E::teCancInsucessoEntregaCTe: return "evCancIECTe";
    case E::teRegistroPassagemMDFe: return "evCTeRegPassagemAutoMDFe";
    default: return nullptr;
    }
}

// The reader's Texto, not the platform's namespace of that name.
using LeituraXml::Texto;

namespace {

// Only a CT-e event (eventoCTe, or evento as the authority echoes it), the processed
// event or the authority's answer, in the CT-e namespace, is read: any other
// document, or one whose event sits elsewhere than right under its root, is refused
// rather than read as an empty event. The request's signature is kept.
const LeituraEvento::TFamiliaEvento &FamiliaLeituraCTe()
{
    // Filled by position, so the booleans must keep their places. The last two entries are
    // functions through which the shared reader finds the event type and then the name of its
    // group. The static is built once and outlives the readers that are given it.
    static const LeituraEvento::TFamiliaEvento familia{
        {DescricaoDocumentosEventoCTe(), false, true, true, S("CT-e")},
        "chCTe",
        false,
        TipoEvento,
        GrupoEventoCTe};
    return familia;
}

} // namespace

// The two member pointers tell the shared reader which field receives the key: one in the event,
// the other in the authority's answer.
TRetEventoCTe::TRetEventoCTe()
    : TLeitorEvento(FamiliaLeituraCTe(), &TInfEvento::chCTe, &TRetInfEvento::chCTe)
{
}

// Reads the tags of the known groups in one pass, without looking at the event type; a tag the
// group lacks leaves an empty text or a default. A cancellation therefore ends with toma as
// tmRemetente, modal as mdRodoviario and tpMotivo as tmNaoEncontrado, though its file says nothing
// of them. Look at tpEvento before relying on such a field.
void TRetEventoCTe::LerGrupo(const TZIDeXmlNode *g)
{
    TDetEvento &d = InfEvento.detEvento;
    d.descEvento = Texto(g, "descEvento");
    d.nProt = Texto(g, "nProt");
    // The cancellation of a disagreement names its protocol tag differently, and the writer fills
    // both tags from this one field. Trying the second name only when the first is empty keeps an
    // ordinary nProt from being overwritten.
    if (d.nProt.isEmpty())
        d.nProt = Texto(g, "nProtEvPrestDes");
    d.xJust = Texto(g, "xJust");
    d.vICMS = Dinheiro(g, "vICMS");
    d.vICMSST = Dinheiro(g, "vICMSST");
    d.vTPrest = Dinheiro(g, "vTPrest");
    d.vCarga = Dinheiro(g, "vCarga");
    // The EPEC writes its taker inside toma4 (toma04 in 2.00); older files hold it in the group.
    const TZIDeXmlNode *toma = No(g, "toma4");
    if (!toma)
        toma = No(g, "toma04");
    // With the group itself as the last resort, toma is never null from here on as long as g is
    // not, and the four taker fields below are read in the same way for the three layouts.
    if (!toma)
        toma = g;
    d.toma = CodigoOuPadrao(toma, "toma", StrToTomador, TpcteTomador::tmRemetente);
    d.UF = Texto(toma, "UF");
    d.CNPJCPF = CNPJCPF(toma);
    d.IE = Texto(toma, "IE");
    d.modal = CodigoOuPadrao(g, "modal", StrParaModal, TModal::mdRodoviario);
    d.UFIni = Texto(g, "UFIni");
    d.UFFim = Texto(g, "UFFim");
    d.xOBS = Texto(g, "xOBS");
    // The writer uses the spelling xObs, and tag names in XML are case-sensitive, so without this
    // second attempt the observation of an event written here would be lost.
    if (d.xOBS.isEmpty())
        d.xOBS = Texto(g, "xObs");
    // The moments this component writes through ComFuso, for delivery, attempt and hashes, are
    // read with MomentoUTC. Those in the MDFe group and dhPass, which it does not write, are read
    // with Momento.
    d.dhEntrega = MomentoUTC(g, "dhEntrega");
    d.nDoc = Texto(g, "nDoc");
    d.xNome = Texto(g, "xNome");
    // Coordinates south and west of the equator and Greenwich are negative.
    d.latitude = ObterDecimalComSinalNo(No(g, "latitude"));
    d.longitude = ObterDecimalComSinalNo(No(g, "longitude"));
    d.hashEntrega = Texto(g, "hashEntrega");
    d.dhHashEntrega = MomentoUTC(g, "dhHashEntrega");
    d.nProtCE = Texto(g, "nProtCE");
    d.dhTentativaEntrega = MomentoUTC(g, "dhTentativaEntrega");
    d.nTentativa = Inteiro(g, "nTentativa");
    d.tpMotivo = CodigoOuPadrao(g, "tpMotivo", StrToTpMotivoCTe, TtpMotivo::tmNaoEncontrado);
    d.xJustMotivo = Texto(g, "xJustMotivo");
    d.hashTentativaEntrega = Texto(g, "hashTentativaEntrega");
    d.dhHashTentativaEntrega = MomentoUTC(g, "dhHashTentativaEntrega");
    d.nProtIE = Texto(g, "nProtIE");
    // New() adds an item to the list and the loop fills it in place. Nothing is cleared first, so
    // the lists must be empty on entry for the result to match the file; the same holds for infGTV
    // and infEntrega.
    for (const TZIDeXmlNode *c : TodosExato(g, "infCorrecao")) {
        TInfCorrecaoCollectionItem &i = *d.infCorrecao.New();
        i.grupoAlterado = Texto(c, "grupoAlterado");
        i.campoAlterado = Texto(c, "campoAlterado");
        i.valorAlterado = Texto(c, "valorAlterado");
        i.nroItemAlterado = Inteiro(c, "nroItemAlterado");
    }
    for (const TZIDeXmlNode *n : TodosExato(g, "infGTV")) {
        TInfGTVCollectionItem &i = *d.infGTV.New();
        i.nDoc = Texto(n, "nDoc");
        i.id = Texto(n, "id");
        i.serie = Texto(n, "serie");
        i.subserie = Texto(n, "subserie");
        i.dEmi = Data(n, "dEmi");
        i.nDV = Inteiro(n, "nDV");
        i.qCarga = Dinheiro(n, "qCarga");
        // The search starts at the current infGTV, not at the group, so the species stay with
        // their own GTV.
        for (const TZIDeXmlNode *e : TodosExato(n, "infEspecie")) {
            TInfEspecieCollectionItem &esp = *i.infEspecie.New();
            esp.tpEspecie = CodigoOuPadrao(e, "tpEspecie", StrToEspecie, TEspecie::teNumerario);
            esp.vEspecie = Dinheiro(e, "vEspecie");
        }
        LerRemDest(No(n, "rem"), i.rem);
        LerRemDest(No(n, "dest"), i.dest);
        i.placa = Texto(n, "placa");
        i.UF = Texto(n, "UF");
        i.RNTRC = Texto(n, "RNTRC");
    }
    for (const TZIDeXmlNode *e : TodosExato(g, "infEntrega"))
        d.infEntrega.New()->chNFe = Texto(e, "chNFe");
    // Tested as a whole because the group belongs to the MDF-e authorisation; in other events
    // d.MDFe stays untouched, its modal included.
    if (const TZIDeXmlNode *m = No(g, "MDFe")) {
        d.MDFe.chMDFe = Texto(m, "chMDFe");
        d.MDFe.modal = CodigoOuPadrao(m, "modal", StrParaModal, TModal::mdRodoviario);
        d.MDFe.dhEmi = Momento(m, "dhEmi");
        d.MDFe.nProt = Texto(m, "nProt");
        d.MDFe.dhRecbto = Momento(m, "dhRecbto");
    }
    // From here on come the issuer and the tags of the passage records, which GerarDetEvento has
    // no case for: they reach the object only by reading a file.
    LerRemDest(No(g, "emit"), d.emit);
    d.cUFTransito = Inteiro(g, "cUFTransito");
    d.cUnidFiscal = Inteiro(g, "cUnidFiscal");
    d.xUnidFiscal = Texto(g, "xUnidFiscal");
    d.dhPass = Momento(g, "dhPass");
    d.CPFFunc = Texto(g, "CPFFunc");
    d.xFunc = Texto(g, "xFunc");
    d.tpTransm = Texto(g, "tpTransm");
    d.tpSentido = Texto(g, "tpSentido");
    d.placa = Texto(g, "placa");
    d.SegCodBarras = Texto(g, "SegCodBarras");
    d.chMDFe = Texto(g, "chMDFe");
}

void TRetEventoCTe::LerRespostaPropria(const TZIDeXmlNode *inf, TRetInfEvento &r)
{
    // Adds the one answer field read here for the CT-e; an answer without the tag leaves it empty.
    r.CNPJDest = Texto(inf, "CNPJDest");
}

// ---------------------------------------------------------------- read-back

void TEventoCTe::CopiarDetalhe(TInfEvento &lido, TInfEvento &para)
{
    // The base copy has to come first: run after the reset below, it could put the stored
    // conditions back. The test reads para, not lido, so the type must be in the target by the
    // time the copy returns.
    TZIDePedidoEvento::CopiarDetalhe(lido, para);
    // A correction letter carries the fixed conditions of use, whatever was stored.
    if (para.tpEvento == TZIDeTipoEvento::teCCe)
        para.detEvento.SetxCondUso(QString());
}

} // namespace cte

#undef S
