// The groups after infModal that a road manifest needs: the documents carried by
// unloading municipality (their keys), the totals, the seals, the authorised
// readers and the additional data. The carried documents' transport units and
// dangerous goods, the paper documents, the insurance, the main product and the
// technical responsible are not written yet.
#include "mdfe/xml/MDFeXmlWriter.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/xml/ZIDeEscritaGrupos.h"
#include "dfe/xml/ZIDeValorXml.h"

namespace mdfe {

using TV = TTipoValorXml;
#define S QStringLiteral

using namespace EscritaXml;

TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfDoc()
{
    const TinfDoc &d = m_mdfe->infDoc;
    Elemento elem = CriarElemento(S("infDoc"));
    TZIDeXmlNode *no = elem.get();
    const QString dscReentrega = S("Indicador de Reentrega");
    Ocorrencias(d.infMunDescarga.Count(), 1000, false, S("#045"), S("infMunDescarga"));
    for (const TinfMunDescargaCollectionItem *m : d.infMunDescarga) {
        TZIDeXmlNode *mun = no->AdicionarFilho(S("infMunDescarga"));
        Anexar(mun, Inteiro(S("#046"), S("cMunDescarga"), 7, 7, 1, m->cMunDescarga,
                            S("Código do Município de Descarregamento")));
        Anexar(mun, Texto(S("#047"), S("xMunDescarga"), 2, 60, 1, m->xMunDescarga,
                          S("Nome do Município de Descarregamento")));
        for (const TinfCTeCollectionItem *c : m->infCTe) {
            TZIDeXmlNode *item = mun->AdicionarFilho(S("infCTe"));
            Anexar(item, Texto(S("#049"), S("chCTe"), 44, 44, 1, c->chCTe, S("Chave de Acesso CT-e")));
            Anexar(item, Texto(S("#050"), S("SegCodBarra"), 36, 36, 0, c->SegCodBarra, S("Segundo código de barras")));
            Anexar(item, Texto(S("#051"), S("indReentrega"), 1, 1, 0, c->indReentrega, dscReentrega));
        }
        for (const TinfNFeCollectionItem *n : m->infNFe) {
            TZIDeXmlNode *item = mun->AdicionarFilho(S("infNFe"));
            Anexar(item, Texto(S("#067"), S("chNFe"), 44, 44, 1, n->chNFe, S("Chave de Acesso NF-e")));
            Anexar(item, Texto(S("#068"), S("SegCodBarra"), 36, 36, 0, n->SegCodBarra, S("Segundo código de barras")));
            Anexar(item, Texto(S("#069"), S("indReentrega"), 1, 1, 0, n->indReentrega, dscReentrega));
        }
        for (const TinfMDFeTranspCollectionItem *t : m->infMDFeTransp) {
            TZIDeXmlNode *item = mun->AdicionarFilho(S("infMDFeTransp"));
            Anexar(item, Texto(S("#090"), S("chMDFe"), 44, 44, 1, t->chMDFe, S("Chave de Acesso MDF-e")));
            Anexar(item, Texto(S("#091"), S("indReentrega"), 1, 1, 0, t->indReentrega, dscReentrega));
        }
    }
    return elem;
}

TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarTot()
{
    const Ttot &t = m_mdfe->tot;
    Elemento elem = CriarElemento(S("tot"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Inteiro(S("#118"), S("qCTe"), 1, 6, 0, t.qCTe, S("Quantidade total de CT-e")));
    if (!Versao3())
        Anexar(no, Inteiro(S("#119"), S("qCT"), 1, 6, 0, t.qCT, S("Quantidade total de CT")));
    Anexar(no, Inteiro(S("#120"), S("qNFe"), 1, 6, 0, t.qNFe, S("Quantidade total de NF-e")));
    if (!Versao3())
        Anexar(no, Inteiro(S("#121"), S("qNF"), 1, 6, 0, t.qNF, S("Quantidade total de NF")));
    Anexar(no, Inteiro(S("#122"), S("qMDFe"), 1, 6, 0, t.qMDFe, S("Quantidade total de MDF-e")));
    Anexar(no, Dinheiro(S("#123"), S("vCarga"), 1, 15, 1, t.vCarga, S("Valor total da mercadoria/carga")));
    Anexar(no, Texto(S("#124"), S("cUnid"), 2, 2, 1, CUnidParaStr(t.cUnid), S("Código da unidade de medida")));
    Anexar(no, AdicionarNo(TV::tvDecimal4, S("#125"), S("qCarga"), 1, 15, 1, QVariant::fromValue(t.qCarga),
                           S("Peso Bruto Total")));
    return elem;
}

void TMDFeXmlWriter::GerarLacresEAutXML(TZIDeXmlNode *inf)
{
    Ocorrencias(m_mdfe->lacres.Count(), 990, false, S("#126"), S("lacres"));
    for (const TlacresCollectionItem *l : m_mdfe->lacres)
        Anexar(inf->AdicionarFilho(S("lacres")),
               Texto(S("#127"), S("nLacre"), 1, 60, 1, l->nLacre, S("Número do lacre")));
    Ocorrencias(m_mdfe->autXML.Count(), 10, false, S("#128"), S("autXML"));
    for (const TautXMLCollectionItem *a : m_mdfe->autXML)
        Anexar(inf->AdicionarFilho(S("autXML")), AdicionarNoCNPJCPF(S("#129"), S("#130"), a->CNPJCPF, 1, true));
}

TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfAdic()
{
    const TinfAdic &a = m_mdfe->infAdic;
    if (!Presente(a.infAdFisco) && !Presente(a.infCpl))
        return nullptr;
    Elemento elem = CriarElemento(S("infAdic"));
    Anexar(elem.get(), Texto(S("#132"), S("infAdFisco"), 1, 2000, 0, a.infAdFisco,
                             S("Informações adicionais de interesse do Fisco")));
    Anexar(elem.get(), Texto(S("#133"), S("infCpl"), 1, 5000, 0, a.infCpl,
                             S("Informações complementares de interesse do Contribuinte")));
    return elem;
}

} // namespace mdfe
