// The GTV-e detGTV and the items of the simplified CT-e.
#include "cte/xml/CTeXmlWriter.h"
#include "dfe/codes/ZIDeChaveAcesso.h"

#include "dfe/xml/ZIDeValorXml.h"

#include "dfe/codes/ZIDeDFeUtil.h"

namespace cte {

using TV = TTipoValorXml;
// S wraps the literals as QString data built at compile time, so it accepts string literals only,
// not variables. The #undef at the end keeps so short a name out of any code that follows.
#define S QStringLiteral

using namespace EscritaXml;

namespace {

const QString kDscChave = S("Chave de acesso das NF-e referenciadas");

} // namespace

// Returns a detached element owned by the caller, and does so even when both lists are empty, with
// qCarga still passed on. The order of the appends is the order in the XML: the infEspecie groups,
// then qCarga, then the infVeiculo groups.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarDetGTV()
{
    const TdetGTV &d = m_cte->detGTV;
    Elemento elem = CriarElemento(S("detGTV"));
    TZIDeXmlNode *no = elem.get();
    for (int i = 0; i < d.infEspecie.Count(); ++i) {
        const TinfEspecieCollectionItem *e = d.infEspecie.GetItem(i);
        TZIDeXmlNode *es = no->AdicionarFilho(S("infEspecie"));
        Anexar(es, Texto(S("#139"), S("tpEspecie"), 1, 1, 1, EspecieToStr(e->tpEspecie), S("Tipo de Espécie")));
        Anexar(es, Valor(TV::tvDecimal2, S("#140"), S("vEspecie"), 1, 15, 1, e->vEspecie, S("Valor em Espécie")));
        Anexar(es, Texto(S("#141"), S("tpNumerario"), 1, 1, 1, tpNumerarioToStr(e->tpNumerario), S("Tipo de Numerário")));
        Anexar(es, Texto(S("#142"), S("xMoedaEstr"), 2, 60, 0, e->xMoedaEstr, S("Nome da Moeda Estrangeira")));
    }
    // The count is checked after the loop, so with 1000 items the last one is already in the tree
    // when the limit of 999 is tested. The infVeiculo list below works the same way.
    AlertarMaximo(d.infEspecie.Count(), 999, S("#138"), S("infEspecie"));
    Anexar(no, Valor(TV::tvDecimal4, S("#143"), S("qCarga"), 1, 15, 1, d.qCarga, S("Quantidade de Carga")));
    for (int i = 0; i < d.infVeiculo.Count(); ++i) {
        const TinfVeiculoCollectionItem *v = d.infVeiculo.GetItem(i);
        TZIDeXmlNode *ve = no->AdicionarFilho(S("infVeiculo"));
        Anexar(ve, Texto(S("#145"), S("placa"), 1, 7, 1, v->placa, S("Placa do Veículo")));
        Anexar(ve, Texto(S("#146"), S("UF"), 2, 2, 0, v->UF, S("Sigla da UF")));
        Anexar(ve, Texto(S("#147"), S("RNTRC"), 8, 8, 0, v->RNTRC,
                         S("Registro Nacional de Transportadores Rodoviários de Carga")));
    }
    AlertarMaximo(d.infVeiculo.Count(), 999, S("#148"), S("infVeiculo"));
    return elem;
}

// Adds one detached det element per item to the end of lista and keeps what the list already
// holds. An empty collection adds nothing.
void TCTeXmlWriter::GerarDet(Elementos &lista)
{
    const TdetCollection &det = m_cte->det;
    const QString dscMun = S("Código do Município onde o CT-e está sendo emitido");
    for (int i = 0; i < det.Count(); ++i) {
        const TdetCollectionItem *d = det.GetItem(i);
        Elemento elem = CriarElemento(S("det"));
        // The number comes from the position, not from a stored field: index 0 is written as nItem
        // 1. Reordering the collection therefore renumbers the items.
        elem->DefinirAtributo(S("nItem"), QString::number(i + 1));
        TZIDeXmlNode *no = elem.get();
        Anexar(no, Valor(TV::tvInteiro, S("#027"), S("cMunIni"), 7, 7, 1, d->cMunIni, dscMun));
        AlertarMunicipio(d->cMunIni, S("#027"), S("cMunIni"), dscMun);
        Anexar(no, Texto(S("#028"), S("xMunIni"), 2, 60, 1, d->xMunIni, S("Nome do município")));
        Anexar(no, Valor(TV::tvInteiro, S("#030"), S("cMunFim"), 7, 7, 1, d->cMunFim, dscMun));
        AlertarMunicipio(d->cMunFim, S("#030"), S("cMunFim"), dscMun);
        Anexar(no, Texto(S("#031"), S("xMunFim"), 2, 60, 1, d->xMunFim, S("Nome do município")));
        Anexar(no, Valor(TV::tvDecimal2, S("#209"), S("vPrest"), 1, 15, 1, d->vPrest, S("Valor total da prestação do serviço")));
        Anexar(no, Valor(TV::tvDecimal2, S("#210"), S("vRec"), 1, 15, 1, d->vRec, S("Valor a Receber")));
        // One list carries both groups in turn. The Comp elements must go into the tree before
        // GerarInfNFe uses the list again, which also places them ahead of the infNFe elements.
        Elementos filhos;
        GerarComp(d->Comp, filhos);
        Anexar(no, filhos);
        GerarInfNFe(d->infNFe, filhos);
        Anexar(no, filhos);
        for (int j = 0; j < d->infDocAnt.Count(); ++j) {
            const TinfDocAntCollectionItem *a = d->infDocAnt.GetItem(j);
            TZIDeXmlNode *ant = no->AdicionarFilho(S("infDocAnt"));
            // The key is written after CaracteresChave has processed it, while AlertarChave below
            // receives it as stored. The chNFe keys in the inner loop are treated alike.
            Anexar(ant, Texto(S("#298"), S("chCTe"), 44, 44, 1, ZIDeDFeUtil::CaracteresChave(a->chCTe), kDscChave));
            AlertarChave(a->chCTe, S("#298"), S("chCTe"), kDscChave);
            Anexar(ant, Texto(S("#349"), S("tpPrest"), 1, 1, 1, tpPrestToStr(a->tpPrest), S("Tipo de Prestação")));
            for (int k = 0; k < a->infNFeTranspParcial.Count(); ++k) {
                TZIDeXmlNode *p = ant->AdicionarFilho(S("infNFeTranspParcial"));
                const QString &ch = a->infNFeTranspParcial.GetItem(k)->chNFe;
                Anexar(p, Texto(S("#298"), S("chNFe"), 44, 44, 1, ZIDeDFeUtil::CaracteresChave(ch), kDscChave));
                AlertarChave(ch, S("#298"), S("chNFe"), kDscChave);
            }
            // This limit applies to each infDocAnt on its own, not to the total of the det: two
            // previous documents with 600 entries each stay within 999.
            AlertarMaximo(a->infNFeTranspParcial.Count(), 999, S("#351"), S("infNFeTranspParcial"),
                          S("Documentos de transporte anterior"));
        }
        // The limit here is 990 per det, not the 999 used for the other lists.
        AlertarMaximo(d->infDocAnt.Count(), 990, S("#345"), S("infDocAnt"), S("Emissor do documento anterior"));
        // The move hands the node to lista, so elem is empty afterwards and must not be used again
        // in this pass.
        lista.push_back(std::move(elem));
    }
    AlertarMaximo(det.Count(), 999, S("#148"), S("det"));
}

} // namespace cte

#undef S
