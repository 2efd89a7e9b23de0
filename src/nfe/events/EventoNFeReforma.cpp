// detEvento of the IBS/CBS tax-reform events and of the delivery-forecast update.
#include "nfe/events/EventoNFe.h"

#include "dfe/xml/ZIDeEscritaGrupos.h"

using namespace NFeEvento;
using TV = TTipoValorXml;
// Tags reach the helpers below as const char * and are converted with QLatin1String, since this
// macro works on literals only.
#define S QStringLiteral

// Reached from the default case of GerarDetEvento. The caller owns the result, and null means that
// the type is not a tax-reform event.
TEventoNFe::Elemento TEventoNFe::GerarDetEventoReforma(TInfEvento &inf)
{
    using E = TZIDeTipoEvento;
    const TDetEvento &d = inf.detEvento;
    const E tipo = inf.tpEvento;
    // Relies on the enumerator order, like ManterAcentos: new reform types have to sit between
    // these bounds to get a body.
    if (int(tipo) < int(E::tePagIntegLibCredPresAdq) || int(tipo) > int(E::teAtualizacaoDataPrevisaoEntrega))
        return nullptr;

    Elemento det = CriarElemento(S("detEvento"));
    det->DefinirAtributo(S("versao"), Versao);
    TZIDeXmlNode *p = det.get();

    // Supplier events and the succession manifestations use P20/P21; the buyer's HP20/HP21.
    const bool doFornecedor = tipo == E::teImporALCZFM || tipo == E::tePerecPerdaRouboFurtoTranspContratFornec ||
                              tipo == E::teFornecNaoRealizPagAntec || tipo == E::teAtualizacaoDataPrevisaoEntrega ||
                              tipo == E::teManifPedTransfCredIBSSucessao || tipo == E::teManifPedTransfCredCBSSucessao;
    // Only the two middle ids vary. For example, teImporALCZFM gets P19, P20, P21, P22, while
    // teImobilizacaoItem gets P19, HP20, HP21, P22.
    GerarBlocoAutor(p, inf, S("P19"), doFornecedor ? S("P20") : S("HP20"), doFornecedor ? S("P21") : S("HP21"),
                    S("P22"), TipoAutorToStr(d.tpAutor));

    // Used for amounts and percentages, with two decimals. The size limit is 15 unless the call
    // says otherwise, as pCredPres does with 7.
    auto dec2 = [&](TZIDeXmlNode *pai, const QString &id, const char *tag, double v, int max = 15) {
        Adicionar(pai, TV::tvDecimal2, id, QLatin1String(tag), 1, max, 1, v);
    };
    // Used for stock quantities, which take four decimals where amounts take two.
    auto dec4 = [&](TZIDeXmlNode *pai, const QString &id, const char *tag, double v, int max = 15) {
        Adicionar(pai, TV::tvDecimal4, id, QLatin1String(tag), 1, max, 1, v);
    };
    auto texto = [&](TZIDeXmlNode *pai, const QString &id, const char *tag, const QString &v, int min, int max) {
        Adicionar(pai, TV::tvTexto, id, QLatin1String(tag), min, max, 1, v);
    };
    // One element per item with the nItem attribute, filled by `filhos`.
    auto lista = [&](const char *tag, const auto &colecao, auto filhos) {
        // An empty collection writes no element at all. nItem comes from the item itself, not from
        // its position in the list.
        for (auto *item : colecao) {
            Elemento el = CriarElemento(QLatin1String(tag));
            el->DefinirAtributo(S("nItem"), QString::number(item->nItem));
            // The callback fills the element before it is attached to detEvento; the groups it
            // adds are owned by that element and move along with it.
            filhos(el.get(), *item);
            p->AnexarFilho(std::move(el));
        }
        // Counts after writing, so item 991 would still be in the XML when the limit of 990 is
        // checked.
        EscritaXml::AlertarOcorrencias(*this, colecao.Count(), 990, QStringLiteral("#1"), QLatin1String(tag));
    };

    // The author block is already written, so a type within the range but without a case still
    // returns a detEvento holding that block alone.
    switch (tipo) {
    case E::tePagIntegLibCredPresAdq:
        // A constant, not read from the event: sending this event is itself the statement.
        texto(p, S("P23"), "indQuitacao", S("1"), 1, 1);
        break;
    case E::teImporALCZFM:
        lista("gConsumo", d.gConsumoZFM, [&](TZIDeXmlNode *el, const TgConsumoZFMCollectionItem &i) {
            dec2(el, S("P25"), "vIBS", i.vIBS);
            dec2(el, S("P26"), "vCBS", i.vCBS);
            TZIDeXmlNode *g = el->AdicionarFilho(S("gControleEstoque"));
            dec4(g, S("P28"), "qtde", i.gControleEstoque.qtde);
            texto(g, S("P29"), "unidade", i.gControleEstoque.unidade, 1, 6);
        });
        break;
    case E::tePerecPerdaRouboFurtoTranspContratFornec:
        // Shares the gPerecimento tag with the buyer's event below but reads its own collection,
        // because the supplier's stock group has two more fields.
        lista("gPerecimento", d.gPerecimentoForn, [&](TZIDeXmlNode *el, const TgPerecimentoFornCollectionItem &i) {
            dec2(el, S("P25"), "vIBS", i.vIBS);
            dec2(el, S("P26"), "vCBS", i.vCBS);
            TZIDeXmlNode *g = el->AdicionarFilho(S("gControleEstoque"));
            dec4(g, S("P28"), "qPerecimento", i.gControleEstoque.qPerecimento);
            texto(g, S("P29"), "uPerecimento", i.gControleEstoque.uPerecimento, 1, 6);
            // These tax amounts belong to the stock group and are separate from the item's own
            // vIBS and vCBS written above.
            dec2(g, S("P31"), "vIBS", i.gControleEstoque.vIBS);
            dec2(g, S("P32"), "vCBS", i.gControleEstoque.vCBS);
        });
        break;
    case E::teFornecNaoRealizPagAntec:
        // The amounts use ids P24 and P25 here, one lower than in the other supplier lists, while
        // the stock group keeps P28 and P29.
        lista("gItemNaoFornecido", d.gItemNaoFornecido,
              [&](TZIDeXmlNode *el, const TgItemNaoFornecidoCollectionItem &i) {
                  dec2(el, S("P24"), "vIBS", i.vIBS);
                  dec2(el, S("P25"), "vCBS", i.vCBS);
                  TZIDeXmlNode *g = el->AdicionarFilho(S("gControleEstoque"));
                  // The quantity limit is 14 in this layout instead of the default 15.
                  dec4(g, S("P28"), "qNaoFornecida", i.gControleEstoque.qNaoFornecida, 14);
                  texto(g, S("P29"), "uNaoFornecida", i.gControleEstoque.uNaoFornecida, 1, 6);
              });
        break;
    case E::teAtualizacaoDataPrevisaoEntrega:
        Adicionar(p, TV::tvData, S("P23"), S("dPrevEntrega"), 10, 10, 1, d.dPrevEntrega);
        break;
    case E::teSolicApropCredPres:
        lista("gCredPres", d.gCredPres, [&](TZIDeXmlNode *el, const TgCredPresCollectionItem &i) {
            dec2(el, S("HP22"), "vBC", i.vBC);
            auto grupo = [&](const char *tag, const TgIBSgCBS &g) {
                // A group without a credit code is left out entirely, even if its rate or amount
                // is filled. An item with a code in gIBS and cpNenhum in gCBS gets vBC and gIBS
                // only.
                if (g.cCredPres == TcCredPres::cpNenhum)
                    return;
                TZIDeXmlNode *gn = el->AdicionarFilho(QLatin1String(tag));
                Adicionar(gn, TV::tvTexto, S("HP27"), S("cCredPres"), 2, 2, 1, CCredPresParaTexto(g.cCredPres),
                          S("Código de Classificação do Crédito Presumido"));
                dec2(gn, S("HP28"), "pCredPres", g.pCredPres, 7);
                dec2(gn, S("HP29"), "vCredPres", g.vCredPres);
            };
            // IBS and CBS share one layout and the same ids, so a single lambda writes both, with
            // IBS first.
            grupo("gIBS", i.gIBS);
            grupo("gCBS", i.gCBS);
        });
        break;
    case E::teDestItemConsPessoal:
        lista("gConsumo", d.gConsumo, [&](TZIDeXmlNode *el, const TgConsumoCollectionItem &i) {
            dec2(el, S("HP25"), "vIBS", i.vIBS);
            dec2(el, S("HP26"), "vCBS", i.vCBS);
            TZIDeXmlNode *g = el->AdicionarFilho(S("gControleEstoque"));
            dec4(g, S("HP28"), "qConsumo", i.gControleEstoque.qConsumo);
            texto(g, S("HP29"), "uConsumo", i.gControleEstoque.uConsumo, 1, 6);
            // Besides the stock group, this type points to another document by its access key and
            // the item number within it, which is distinct from the nItem attribute of gConsumo.
            TZIDeXmlNode *r = el->AdicionarFilho(S("DFeReferenciado"));
            texto(r, S("HP31"), "chaveAcesso", i.DFeReferenciado.chaveAcesso, 1, 44);
            Adicionar(r, TV::tvInteiro, S("HP32"), S("nItem"), 1, 3, 1, i.DFeReferenciado.nItem);
        });
        break;
    case E::tePerecPerdaRouboFurtoTranspContratAqu:
        lista("gPerecimento", d.gPerecimento, [&](TZIDeXmlNode *el, const TgPerecimentoCollectionItem &i) {
            dec2(el, S("HP25"), "vIBS", i.vIBS);
            dec2(el, S("HP26"), "vCBS", i.vCBS);
            TZIDeXmlNode *g = el->AdicionarFilho(S("gControleEstoque"));
            dec4(g, S("HP28"), "qPerecimento", i.gControleEstoque.qPerecimento);
            texto(g, S("HP29"), "uPerecimento", i.gControleEstoque.uPerecimento, 1, 6);
        });
        break;
    case E::teAceiteDebitoApuracaoNotaCredito:
        // Writes the enumerator's integer value, so renumbering that enum would change the XML.
        // The succession events below go through IndAceitacaoParaTexto instead.
        Adicionar(p, TV::tvInteiro, S("P23"), S("indAceitacao"), 1, 2, 1, int(d.indAceitacao));
        break;
    case E::teImobilizacaoItem:
        lista("gImobilizacao", d.gImobilizacao, [&](TZIDeXmlNode *el, const TgImobilizacaoCollectionItem &i) {
            dec2(el, S("HP25"), "vIBS", i.vIBS);
            dec2(el, S("HP26"), "vCBS", i.vCBS);
            TZIDeXmlNode *g = el->AdicionarFilho(S("gControleEstoque"));
            dec4(g, S("HP28"), "qImobilizado", i.gControleEstoque.qImobilizado);
            texto(g, S("HP29"), "uImobilizado", i.gControleEstoque.uImobilizado, 1, 6);
        });
        break;
    case E::teSolicApropCredCombustivel:
        lista("gConsumoComb", d.gConsumoComb, [&](TZIDeXmlNode *el, const TgConsumoCombCollectionItem &i) {
            dec2(el, S("HP25"), "vIBS", i.vIBS);
            dec2(el, S("HP26"), "vCBS", i.vCBS);
            TZIDeXmlNode *g = el->AdicionarFilho(S("gControleEstoque"));
            dec4(g, S("HP28"), "qComb", i.gControleEstoque.qComb);
            texto(g, S("HP29"), "uComb", i.gControleEstoque.uComb, 1, 6);
        });
        break;
    case E::teSolicApropCredBensServicos:
        // The only list with neither a stock group nor a presumed-credit group: just the two
        // credit amounts per item.
        lista("gCredito", d.gCredito, [&](TZIDeXmlNode *el, const TgCreditoCollectionItem &i) {
            dec2(el, S("HP25"), "vCredIBS", i.vCredIBS);
            dec2(el, S("HP26"), "vCredCBS", i.vCredCBS);
        });
        break;
    // The IBS and CBS requests have the same body; they differ in the event type and description
    // written outside this case.
    case E::teManifPedTransfCredIBSSucessao:
    case E::teManifPedTransfCredCBSSucessao:
        texto(p, S("P23"), "indAceitacao", IndAceitacaoParaTexto(d.indAceitacao), 1, 1);
        break;
    default:
        break;
    }
    return det;
}

#undef S
