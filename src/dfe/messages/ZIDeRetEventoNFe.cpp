/*
 * Fills a TRetEventoNFe from XML text, choosing by the root's local name what to read: LerEvento
 * for the event itself, LerRetorno for the answer's status and registrations, or both. LerRetorno
 * hands the infEvento of its retEvento elements to LerRegistro, which appends to the retEvento
 * list. LerEvento fills infEvento and passes detEvento on to LerDetEvento, which ends in
 * LerDetEventoReforma. That last step switches on infEvento.tpEvento, so the event's type has to
 * be read before its details. Missing required elements and foreign roots are raised as
 * ZAZOdAzududiza inside the LerRaiz callback.
 */
#include "dfe/messages/ZIDeRetEventoNFe.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/messages/ZIDeLeituraEvento.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "dfe/xml/ZIDeLeituraXml.h"

using namespace NFeEvento;
using namespace LeituraXml;

namespace {

// The destination's CNPJ or CPF under the names this group gives them.
QString CNPJouCPF(const TZIDeXmlNode *no, const char *cnpj, const char *cpf)
{
    // The CNPJ wins when both elements hold text; the CPF is looked up only when the CNPJ comes
    // back empty.
    const QString r = Texto(no, cnpj);
    return r.isEmpty() ? Texto(no, cpf) : r;
}

TZIDeTipoAmbiente Ambiente(const QString &texto)
{
    bool ok = true;
    return StrParaTpAmb(ok, texto);
}
TZIDeTipoEvento TipoEvento(const QString &texto)
{
    bool ok = true;
    return StrParaTpEventoRegistrado(ok, texto, QStringLiteral("NFe"));
}
// Like No, but a missing child is raised as an exception naming the element, so the result can be
// used, or nested in another call, without a null test.
const TZIDeXmlNode *Exigir(const TZIDeXmlNode *no, const char *nome)
{
    const TZIDeXmlNode *r = No(no, nome);
    if (!r)
        throw ZAZOdAzududiza(QStringLiteral("elemento ausente: ") + QLatin1String(nome));
    return r;
}
// Every child with the local name, in document order.
template <typename F>
void ParaCada(const TZIDeXmlNode *no, const char *nome, F f)
{
    // f is called once per match; with no match it is never called, so an absent list leaves its
    // collection as it was.
    for (TZIDeXmlNode *filho : Todos(no, nome))
        f(filho);
}

} // namespace

// The work is done in the callback given to LerRaiz. Fields are assigned straight to this object
// as they are read, so an exception halfway leaves the earlier ones set.
bool TRetEventoNFe::LerXml()
{
    // A refusal leaves its reason in LeituraResposta::MotivoUltimaRecusa().
    return LeituraResposta::LerRaiz(XmlRetorno, [this](const TZIDeXmlNode *raiz) {
        // With a null root the callback reads nothing and still reports success.
        if (!raiz)
            return true;
        const QString nome = raiz->ObterNomeLocal();
        // An event in another namespace is no NF-e event. Stored events cut out of
        // their processed form may have lost the declaration: no namespace is read.
        const QString ns = raiz->ObterNamespace();
        // An empty namespace passes and a different one is refused. The message carries only its
        // first 80 characters, so its length stays bounded whatever the input holds.
        if (!ns.isEmpty() && ns != QLatin1String("http://www.portalfiscal.inf.br/nfe"))
            throw ZAZOdAzududiza(QStringLiteral("Namespace \"%1\" não é o de um evento da NF-e.").arg(ns.left(80)));
        // The signature belongs to the event element; stored events hold it there.
        const TZIDeXmlNode *assinado = raiz;
        // In both forms the evento is a direct child of the root, so they share one path.
        // LerRetorno then takes the status fields from the same root; where there is no retEvento
        // it adds no registration.
        if (nome == QLatin1String("procEventoNFe") || nome == QLatin1String("envEvento")) {
            versao = Atributo(raiz, "versao");
            assinado = Exigir(raiz, "evento");
            LerEvento(assinado);
            LerRetorno(raiz);
        } else if (nome == QLatin1String("NFeDFe")) {
            // This format nests one procEventoNFe inside another of the same name, hence the
            // doubled Exigir: the outer one is found first, then the inner one that holds the
            // evento. Lacking either is an error.
            const TZIDeXmlNode *proc = Exigir(Exigir(raiz, "procEventoNFe"), "procEventoNFe");
            versao = Atributo(proc, "versao");
            assinado = Exigir(proc, "evento");
            LerEvento(assinado);
            LerRetorno(raiz);
        } else if (nome == QLatin1String("retEnvEvento")) {
            // The batch answer always carries its status.
            Exigir(raiz, "cStat");
            // A batch answer holds no event of its own here, so infEvento keeps its previous
            // content and only the batch fields and retEvento are filled.
            LerRetorno(raiz);
        } else if (nome == QLatin1String("evento")) {
            // A bare evento has no answer around it: versao, cStat and the other batch fields are
            // left untouched.
            LerEvento(raiz);
        } else {
            throw ZAZOdAzududiza(QStringLiteral("Elemento raiz <%1> não é um evento da NF-e.").arg(nome.left(60)));
        }
        // assinado is the evento child for the wrapped forms and the root itself for retEnvEvento
        // and a bare evento. The signature comes last, so the other fields are already in place if
        // reading it fails.
        LerSignature(LeituraEvento::AssinaturaDe(assinado), Signature);
        return true;
    });
}

// Reads the status fields that sit directly on the given element, then its registrations. The
// uniqueness check comes first, before a field is assigned.
void TRetEventoNFe::LerRetorno(const TZIDeXmlNode *no)
{
    // What the answer gives once is never chosen among two.
    ExigirUnicos(no, {"idLote", "tpAmb", "verAplic", "cOrgao", "cStat", "xMotivo"});
    versao = Atributo(no, "versao");
    idLote = Inteiro64(no, "idLote");
    const QString amb = Texto(no, "tpAmb");
    // An answer without tpAmb keeps the environment the object already had instead of converting
    // an empty text.
    if (!amb.isEmpty())
        tpAmb = Ambiente(amb);
    verAplic = Texto(no, "verAplic");
    cOrgao = Inteiro(no, "cOrgao");
    cStat = Inteiro(no, "cStat");
    xMotivo = Texto(no, "xMotivo");
    // No gives null for a retEvento without infEvento; LerRegistro accepts that and adds no item.
    for (TZIDeXmlNode *ret : Todos(no, "retEvento"))
        LerRegistro(No(ret, "infEvento"));
}

// Appends one item to retEvento for one registration. Calling it again, or running LerXml twice on
// the same object, adds further items and replaces none.
void TRetEventoNFe::LerRegistro(const TZIDeXmlNode *inf)
{
    if (!inf)
        return;
    // chNFePend is left out of this list because it may repeat; it is gathered in a loop at the
    // end of this method. The check runs before New, so an element it refuses leaves no item
    // behind.
    ExigirUnicos(inf, {"tpAmb", "verAplic", "cOrgao", "cStat", "xMotivo", "chNFe", "tpEvento", "xEvento", "nSeqEvento",
                       "CNPJDest", "CPFDest", "emailDest", "cOrgaoAutor", "dhRegEvento", "nProt"});
    // The item joins the list before its fields are read. If cStat is missing below, the exception
    // leaves this item in retEvento with just the fields assigned up to then.
    TRetInfEvento &r = retEvento.New()->RetInfEvento;
    // Keeps the text of the whole infEvento element, not only the parsed values, so a caller can
    // still reach what has no field here.
    r.XML = QString::fromUtf8(inf->ObterXmlExterno());
    r.Id = Atributo(inf, "Id");
    r.tpAmb = Ambiente(Texto(inf, "tpAmb"));
    r.verAplic = Texto(inf, "verAplic");
    r.cOrgao = Inteiro(inf, "cOrgao");
    // A registration without its status is none.
    r.cStat = Inteiro(Exigir(inf, "cStat"));
    r.xMotivo = Texto(inf, "xMotivo");
    r.chNFe = Chave(inf, "chNFe");
    r.tpEvento = TipoEvento(Texto(inf, "tpEvento"));
    r.xEvento = Texto(inf, "xEvento");
    r.nSeqEvento = Inteiro(inf, "nSeqEvento");
    r.CNPJCPFDest = CNPJouCPF(inf, "CNPJDest", "CPFDest");
    r.emailDest = Texto(inf, "emailDest");
    r.cOrgaoAutor = Inteiro(inf, "cOrgaoAutor");
    r.dhRegEvento = MomentoUTC(inf, "dhRegEvento");
    r.nProt = Texto(inf, "nProt");
    // One collection item per chNFePend element, in document order. The lambda captures r by
    // reference, which is fine because ParaCada runs it before returning.
    ParaCada(inf, "chNFePend", [&r](const TZIDeXmlNode *p) {
        r.chNFePend.New()->chNFePend = Texto(p);
    });
}

// Fills the single infEvento member, overwriting the header fields of an earlier read, while the
// lists inside its detEvento only grow.
void TRetEventoNFe::LerEvento(const TZIDeXmlNode *evento)
{
    const TZIDeXmlNode *inf = No(evento, "infEvento");
    // An evento without infEvento is not an error here: the method returns and infEvento keeps
    // what it had.
    if (!inf)
        return;
    TInfEvento &e = infEvento;
    e.Id = Atributo(inf, "Id");
    e.cOrgao = Inteiro(inf, "cOrgao");
    e.tpAmb = Ambiente(Texto(inf, "tpAmb"));
    e.CNPJCPF = CNPJCPF(inf);
    e.chNFe = Texto(inf, "chNFe");
    e.dhEvento = MomentoUTC(inf, "dhEvento");
    // This must stay ahead of the detEvento call below: LerDetEventoReforma picks the lists to
    // read by e.tpEvento, and with a stale type it would take the wrong branch.
    e.tpEvento = TipoEvento(Texto(inf, "tpEvento"));
    e.nSeqEvento = Inteiro(inf, "nSeqEvento");
    e.verEvento = Texto(inf, "verEvento");
    if (const TZIDeXmlNode *det = No(inf, "detEvento"))
        LerDetEvento(det);
}

// Asks for the same set of names whatever the event type is, since a given type uses only some of
// them. The parts whose meaning depends on the type are left to LerDetEventoReforma.
void TRetEventoNFe::LerDetEvento(const TZIDeXmlNode *no)
{
    TDetEvento &d = infEvento.detEvento;
    bool ok = true;
    d.descEvento = Texto(no, "descEvento");
    d.xCorrecao = Texto(no, "xCorrecao");
    d.DefinirXCondUso(Texto(no, "xCondUso"));
    d.nProt = Texto(no, "nProt");
    d.xJust = Texto(no, "xJust");
    d.cOrgaoAutor = Inteiro(no, "cOrgaoAutor");
    // The coded values tested this way (tpAutor, tpNF, tpAutorizacao and, in detPag, tPag and
    // tBand) keep their present value when the element is absent or empty, so no code is made up
    // from an empty text.
    if (const QString t = Texto(no, "tpAutor"); !t.isEmpty())
        d.tpAutor = StrToTipoAutor(ok, t);
    d.verAplic = Texto(no, "verAplic");
    d.dhEmi = MomentoUTC(no, "dhEmi");
    if (const QString t = Texto(no, "tpNF"); !t.isEmpty())
        d.tpNF = StrParaTpNF(ok, t);
    d.IE = Texto(no, "IE");
    d.dhEntrega = MomentoUTC(no, "dhEntrega");
    d.nDoc = Texto(no, "nDoc");
    d.xNome = Texto(no, "xNome");
    // Coordinates are the only signed values of an event.
    d.latGPS = ObterDecimalComSinalNo(No(no, "latGPS"));
    d.longGPS = ObterDecimalComSinalNo(No(no, "longGPS"));
    d.hashComprovante = Texto(no, "hashComprovante");
    d.dhHashComprovante = MomentoUTC(no, "dhHashComprovante");
    d.nProtEvento = Texto(no, "nProtEvento");
    d.idPedidoCancelado = Texto(no, "idPedidoCancelado");
    if (const QString t = Texto(no, "tpAutorizacao"); !t.isEmpty())
        d.tpAutorizacao = StrToAutorizacao(ok, t);
    d.dhTentativaEntrega = MomentoUTC(no, "dhTentativaEntrega");
    d.nTentativa = Inteiro(no, "nTentativa");
    d.tpMotivo = StrToTpMotivo(ok, Texto(no, "tpMotivo"));
    d.xJustMotivo = Texto(no, "xJustMotivo");
    d.hashTentativaEntrega = Texto(no, "hashTentativaEntrega");
    d.dhHashTentativaEntrega = MomentoUTC(no, "dhHashTentativaEntrega");

    // Without a dest element the recipient and the three totals below are not touched.
    if (const TZIDeXmlNode *dest = No(no, "dest")) {
        d.dest.UF = Texto(dest, "UF");
        d.dest.CNPJCPF = CNPJCPF(dest);
        d.dest.idEstrangeiro = Texto(dest, "idEstrangeiro");
        d.dest.IE = Texto(dest, "IE");
        // These totals are children of dest in the XML but are stored on the detail itself, not in
        // d.dest.
        d.vNF = Dinheiro(dest, "vNF");
        d.vICMS = Dinheiro(dest, "vICMS");
        d.vST = Dinheiro(dest, "vST");
    }
    if (const TZIDeXmlNode *aut = No(no, "autXML"))
        d.autXML.New()->CNPJCPF = CNPJCPF(aut);
    ParaCada(no, "itemPedido", [&d](const TZIDeXmlNode *it) {
        TitemPedidoCollectionItem *i = d.itemPedido.New();
        // The item number is the one written in the XML, unlike the lists in LerDetEventoReforma,
        // where it is counted from the position.
        i->numItem = Inteiro(it, "numItem");
        i->qtdeItem = Dinheiro(it, "qtdeItem");
    });
    // Appends one payment per detPag element; the coded tPag and tBand follow the same rule for
    // empty text as the fields above.
    ParaCada(no, "detPag", [&d](const TZIDeXmlNode *p) {
        bool okPag = true;
        TdetPagCollectionItem *i = d.detPag.New();
        i->indPag = StrToIndicadorPagamento(Texto(p, "indPag"));
        if (const QString t = Texto(p, "tPag"); !t.isEmpty())
            i->tPag = StrToFormaPagamento(okPag, t);
        i->xPag = Texto(p, "xPag");
        i->vPag = Dinheiro(p, "vPag");
        i->dPag = Data(p, "dPag");
        i->CNPJPag = Texto(p, "CNPJPag");
        i->UFPag = Texto(p, "UFPag");
        i->CNPJIF = Texto(p, "CNPJIF");
        if (const QString t = Texto(p, "tBand"); !t.isEmpty())
            i->tBand = StrToBandeiraCartao(okPag, t);
        i->cAut = Texto(p, "cAut");
        i->CNPJReceb = Texto(p, "CNPJReceb");
        i->UFReceb = Texto(p, "UFReceb");
    });
    // Runs last and relies on infEvento.tpEvento, already set by LerEvento.
    LerDetEventoReforma(no);
}

// Reads the details that only certain event types have. The branch is chosen by type and not by
// tag, because tags are reused: gConsumo goes to gConsumoZFM for teImporALCZFM but to gConsumo for
// teDestItemConsPessoal, and gPerecimento is split between two collections likewise.
void TRetEventoNFe::LerDetEventoReforma(const TZIDeXmlNode *no)
{
    using E = TZIDeTipoEvento;
    TDetEvento &d = infEvento.detEvento;
    // Items of a reform list: nItem is the position among the siblings, from 1.
    auto lista = [no](const char *tag, auto &colecao, auto preencher) {
        // The counter belongs to one call, so numbering restarts with each list: three gCredito
        // elements get nItem 1, 2 and 3. The number is set before preencher runs, so the filler
        // may use it.
        int n = 0;
        ParaCada(no, tag, [&](const TZIDeXmlNode *el) {
            auto *item = colecao.New();
            item->nItem = ++n;
            preencher(item, el);
        });
    };
    // Shared by the item types that have vIBS and vCBS directly. gCredPres and gCredito items
    // carry other amounts and fill themselves.
    auto par = [](auto *item, const TZIDeXmlNode *el) {
        item->vIBS = Decimal(el, "vIBS");
        item->vCBS = Decimal(el, "vCBS");
    };
    switch (infEvento.tpEvento) {
    case E::teCancGenerico:
        d.tpEventoAut = Texto(no, "tpEventoAut");
        d.nProtEvento = Texto(no, "nProtEvento");
        break;
    case E::teImporALCZFM:
        lista("gConsumo", d.gConsumoZFM, [&](TgConsumoZFMCollectionItem *i, const TZIDeXmlNode *el) {
            par(i, el);
            if (const TZIDeXmlNode *g = No(el, "gControleEstoque")) {
                // Quantities ask for tvDecimal4 explicitly, while the amounts use Decimal's
                // default type. Keep that difference when adding a list.
                i->gControleEstoque.qtde = Decimal(g, "qtde", TV::tvDecimal4);
                i->gControleEstoque.unidade = Texto(g, "unidade");
            }
        });
        break;
    case E::tePerecPerdaRouboFurtoTranspContratFornec:
        lista("gPerecimento", d.gPerecimentoForn, [&](TgPerecimentoFornCollectionItem *i, const TZIDeXmlNode *el) {
            par(i, el);
            if (const TZIDeXmlNode *g = No(el, "gControleEstoque")) {
                i->gControleEstoque.qPerecimento = Decimal(g, "qPerecimento", TV::tvDecimal4);
                i->gControleEstoque.uPerecimento = Texto(g, "uPerecimento");
                // For this type the stock group has its own vIBS and vCBS, separate from the pair
                // that par has just read from the item.
                i->gControleEstoque.vIBS = Decimal(g, "vIBS");
                i->gControleEstoque.vCBS = Decimal(g, "vCBS");
            }
        });
        break;
    case E::teFornecNaoRealizPagAntec:
        lista("gItemNaoFornecido", d.gItemNaoFornecido,
              [&](TgItemNaoFornecidoCollectionItem *i, const TZIDeXmlNode *el) {
                  par(i, el);
                  if (const TZIDeXmlNode *g = No(el, "gControleEstoque")) {
                      i->gControleEstoque.qNaoFornecida = Decimal(g, "qNaoFornecida", TV::tvDecimal4);
                      i->gControleEstoque.uNaoFornecida = Texto(g, "uNaoFornecida");
                  }
              });
        break;
    case E::teAtualizacaoDataPrevisaoEntrega:
        d.dPrevEntrega = Data(no, "dPrevEntrega");
        break;
    case E::teSolicApropCredPres:
        lista("gCredPres", d.gCredPres, [&](TgCredPresCollectionItem *i, const TZIDeXmlNode *el) {
            i->vBC = Decimal(el, "vBC");
            // Used for both gIBS and gCBS. A missing group returns at once and leaves its half of
            // the item at its defaults.
            auto grupo = [](TgIBSgCBS &g, const TZIDeXmlNode *gn) {
                if (!gn)
                    return;
                const int c = Inteiro(gn, "cCredPres");
                // The range is tested before the cast, so an unknown number cannot become an enum
                // value without a name: 13 gives TcCredPres(13), while 0 or 14 gives cpNenhum.
                g.cCredPres = c >= 1 && c <= 13 ? TcCredPres(c) : TcCredPres::cpNenhum;
                g.pCredPres = Decimal(gn, "pCredPres");
                g.vCredPres = Decimal(gn, "vCredPres");
            };
            grupo(i->gIBS, No(el, "gIBS"));
            grupo(i->gCBS, No(el, "gCBS"));
        });
        break;
    case E::teDestItemConsPessoal:
        lista("gConsumo", d.gConsumo, [&](TgConsumoCollectionItem *i, const TZIDeXmlNode *el) {
            par(i, el);
            if (const TZIDeXmlNode *g = No(el, "gControleEstoque")) {
                i->gControleEstoque.qConsumo = Decimal(g, "qConsumo", TV::tvDecimal4);
                i->gControleEstoque.uConsumo = Texto(g, "uConsumo");
            }
            if (const TZIDeXmlNode *r = No(el, "DFeReferenciado")) {
                // This nItem is the item number inside the referenced document, read from the XML;
                // it is not the counted position that lista stores in the item.
                i->DFeReferenciado.nItem = Inteiro(r, "nItem");
                i->DFeReferenciado.chaveAcesso = Texto(r, "chaveAcesso");
            }
        });
        break;
    case E::tePerecPerdaRouboFurtoTranspContratAqu:
        lista("gPerecimento", d.gPerecimento, [&](TgPerecimentoCollectionItem *i, const TZIDeXmlNode *el) {
            par(i, el);
            if (const TZIDeXmlNode *g = No(el, "gControleEstoque")) {
                i->gControleEstoque.qPerecimento = Decimal(g, "qPerecimento", TV::tvDecimal4);
                i->gControleEstoque.uPerecimento = Texto(g, "uPerecimento");
            }
        });
        break;
    case E::teAceiteDebitoApuracaoNotaCredito:
    case E::teManifPedTransfCredIBSSucessao:
    case E::teManifPedTransfCredCBSSucessao:
        // The three types share one answer element, and the value goes through the setter instead
        // of a direct assignment.
        d.DefinirIndAceitacao(TextoParaIndAceitacao(Texto(no, "indAceitacao")));
        break;
    case E::teImobilizacaoItem:
        lista("gImobilizacao", d.gImobilizacao, [&](TgImobilizacaoCollectionItem *i, const TZIDeXmlNode *el) {
            par(i, el);
            if (const TZIDeXmlNode *g = No(el, "gControleEstoque")) {
                i->gControleEstoque.qImobilizado = Decimal(g, "qImobilizado", TV::tvDecimal4);
                i->gControleEstoque.uImobilizado = Texto(g, "uImobilizado");
            }
        });
        break;
    case E::teSolicApropCredCombustivel:
        lista("gConsumoComb", d.gConsumoComb, [&](TgConsumoCombCollectionItem *i, const TZIDeXmlNode *el) {
            par(i, el);
            if (const TZIDeXmlNode *g = No(el, "gControleEstoque")) {
                i->gControleEstoque.qComb = Decimal(g, "qComb", TV::tvDecimal4);
                i->gControleEstoque.uComb = Texto(g, "uComb");
            }
        });
        break;
    case E::teSolicApropCredBensServicos:
        lista("gCredito", d.gCredito, [&](TgCreditoCollectionItem *i, const TZIDeXmlNode *el) {
            i->vCredIBS = Decimal(el, "vCredIBS");
            i->vCredCBS = Decimal(el, "vCredCBS");
        });
        break;
    // The remaining event types have nothing beyond what LerDetEvento has read.
    default:
        break;
    }
}
