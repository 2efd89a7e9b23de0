// infDoc: by unloading municipality, the fiscal documents whose cargo is unloaded
// there, each with its transport units, cargo units, seals and dangerous goods.
#include "mdfe/xml/MDFeXmlWriter.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/xml/ZIDeEscritaGrupos.h"
#include "dfe/xml/ZIDeValorXml.h"

namespace mdfe {

using TV = TTipoValorXml;
// S builds a QString from a string literal at compile time, so it cannot take a variable or a
// computed text. The #undef at the end of the file keeps so short a name from reaching code that
// follows in the same translation unit.
#define S QStringLiteral

using namespace EscritaXml;

namespace {
const QString kDscLacre = S("Número dos Lacres");
// Shared by the cargo unit and the transport unit, whose qtdRat elements differ in ID and in being
// required or optional, not in meaning.
const QString kDscQtdRat = S("Quantidade Rateada");
} // namespace

// The infDoc element is returned even when no municipality is listed; it is then empty, and the
// count check is what tells of it. The documents themselves are chosen one level down, in
// GerarInfMunDescarga.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfDoc()
{
    const TinfMunDescargaCollection &lista = m_mdfe->infDoc.infMunDescarga;
    Elemento elem = CriarElemento(S("infDoc"));
    // With true as third argument the count is cut to the maximum in 3.00: for 1003 municipalities
    // n is 1000, the last three stay out and an alert is raised, while 1.00 writes all 1003. A
    // list capped this way must be walked by index up to n. Lists that pass false are written
    // whole, so their loops ignore the result.
    const int n = Ocorrencias(lista.Count(), 1000, true, S("#045"), S("infMunDescarga"));
    for (int i = 0; i < n; ++i)
        Anexar(elem.get(), GerarInfMunDescarga(*lista.GetItem(i)));
    return elem;
}

// Writes the municipality, then the documents unloaded there. Which lists are read depends on the
// issuer type, the layout and the mode, not on which lists hold items: a list that does not match
// the issuer type is passed over. The order of the appends is the order of the elements in the
// XML.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfMunDescarga(const TinfMunDescargaCollectionItem &m)
{
    const TIde &ide = m_mdfe->ide;
    Elemento elem = CriarElemento(S("infMunDescarga"));
    // A borrowed pointer to the node elem owns. Returning elem moves the ownership, not the node.
    TZIDeXmlNode *no = elem.get();
    const QString dscMun = S("Código IBGE do município");
    Anexar(no, Inteiro(S("#046"), S("cMunDescarga"), 7, 7, 1, m.cMunDescarga, dscMun));
    // The code has already been appended here, so an unknown municipality is written and also
    // reported. The check adds to the length limits given to Inteiro, since seven digits alone do
    // not make a valid code.
    if (!ZIDeDFeUtil::ValidarCodigoMunicipio(m.cMunDescarga))
        AdicionarAlerta(S("#045"), S("cMunDescarga"), dscMun, ERR_MSG_INVALIDO);
    Anexar(no, Texto(S("#046"), S("xMunDescarga"), 2, 60, 1, m.xMunDescarga, S("Nome do município")));

    // Paper documents exist in layout 1.00 only: the 3.00 schema has no place for them.
    auto papel = [this](int quantidade, const QString &TAG) {
        // Called in the 3.00 branches only. Three paper documents give one alert ending in "[3]",
        // not three alerts; an empty list gives none.
        if (quantidade > 0)
            AdicionarAlerta(S("#048"), TAG, S("Documento em papel"),
                            ERR_MSG_INVALIDO + S(" (não existe no leiaute 3.00, não gerado) [") + QString::number(quantidade)
                                + QLatin1Char(']'));
    };
    // A manifest with later loading lists no documents.
    if (ide.indCarregaPosterior == TIndicador::tiNao) {
        // Only teTransportadora lists CT-e. Every other issuer type, teTranspCTeGlobalizado
        // included, takes the else branch and lists NF-e. Each branch also handles the matching
        // paper document, CT or NF.
        if (ide.tpEmit == TTpEmitenteMDFe::teTransportadora) {
            const int nCTe = Ocorrencias(m.infCTe.Count(), 20000, true, S("#048"), S("infCTe"));
            for (int i = 0; i < nCTe; ++i)
                Anexar(no, GerarInfCTe(*m.infCTe.GetItem(i)));
            if (Versao3()) {
                papel(m.infCT.Count(), S("infCT"));
            } else {
                // Called for its alert alone: beyond 10000 items the loop below still writes each
                // of them.
                Ocorrencias(m.infCT.Count(), 10000, false, S("#048"), S("infCT"));
                for (const TinfCTCollectionItem *c : m.infCT)
                    Anexar(no, GerarInfCT(*c));
            }
        } else {
            const int nNFe = Ocorrencias(m.infNFe.Count(), 20000, true, S("#048"), S("infNFe"));
            for (int i = 0; i < nNFe; ++i)
                Anexar(no, GerarInfNFe(*m.infNFe.GetItem(i)));
            if (Versao3()) {
                papel(m.infNF.Count(), S("infNF"));
            } else {
                Ocorrencias(m.infNF.Count(), 10000, false, S("#048"), S("infNF"));
                for (const TinfNFCollectionItem *nf : m.infNF)
                    Anexar(no, GerarInfNF(*nf));
            }
        }
    }
    // Stands outside the test for later loading, so a waterway manifest lists its carried
    // manifests even when it may list no CT-e or NF-e.
    if (ide.modal == TModalMDFe::moAquaviario) {
        const int nMDFe = Ocorrencias(m.infMDFeTransp.Count(), 20000, true, S("#048"), S("infMDFeTransp"));
        for (int i = 0; i < nMDFe; ++i)
            Anexar(no, GerarInfMDFeTransp(*m.infMDFeTransp.GetItem(i)));
    }
    return elem;
}

// Writes the cleaned key but judges the stored one. A good key stored in groups separated by
// blanks therefore appears in the XML without the blanks and still raises the invalid alert. When
// nothing is left after cleaning, the key check is skipped, so an empty key is not reported as
// invalid on top of being a missing required value.
void TMDFeXmlWriter::GerarChaveDocumento(TZIDeXmlNode *no, const QString &TAG, const QString &chave,
                                         const QString &Descricao)
{
    // The key's characters: its digits and the letters of an alphanumeric CNPJ.
    const QString caracteres = ZIDeDFeUtil::CaracteresChave(chave);
    Anexar(no, AdicionarNo(TV::tvTexto, S("#049"), TAG, 44, 44, 1, caracteres, Descricao));
    // The check sees the key as stored: blanks or stray letters in it make it invalid.
    if (!caracteres.isEmpty() && !ZIDeDFeUtil::ValidarChaveAcesso(chave))
        AdicionarAlerta(S("#049"), TAG, Descricao, ERR_MSG_INVALIDO);
}

// Keeps the layout test in one place for the three callers. In 1.00 a value held in the model is
// dropped without an alert.
void TMDFeXmlWriter::GerarIndReentrega(TZIDeXmlNode *no, const QString &indReentrega)
{
    if (Versao3())
        Anexar(no, Texto(S("#050"), S("indReentrega"), 1, 1, 0, indReentrega, S("Indicador de reentrega")));
}

// Both layouts share the part up to the transport units; dangerous goods, partial delivery and
// partial service follow in 3.00 only. A new element has to be placed by layout as well as by
// position: anything after the early return never reaches a 1.00 document.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfCTe(const TinfCTeCollectionItem &c)
{
    Elemento elem = CriarElemento(S("infCTe"));
    TZIDeXmlNode *no = elem.get();
    GerarChaveDocumento(no, S("chCTe"), c.chCTe, S("Chave de acesso do CT-e referenciado"));
    Anexar(no, Texto(S("#050"), S("SegCodBarra"), 36, 36, 0, c.SegCodBarra, S("Segundo código de barras")));
    GerarIndReentrega(no, c.indReentrega);
    GerarUnidadesTransporte(no, c.infUnidTransp);
    if (!Versao3())
        return elem;
    GerarPerigosos(no, c.peri);
    const TinfEntregaParcial &e = c.infEntregaParcial;
    // One non-zero quantity is enough to open the group, and both are then passed as required.
    // With qtdTotal 100 and qtdParcial 0 the group still has its two elements. Outside the air
    // mode the quantities are ignored.
    if (m_mdfe->ide.modal == TModalMDFe::moAereo && (e.qtdTotal != Currency() || e.qtdParcial != Currency())) {
        TZIDeXmlNode *parcial = no->AdicionarFilho(S("infEntregaParcial"));
        Anexar(parcial, AdicionarNo(TV::tvDecimal4, S("#97"), S("qtdTotal"), 1, 15, 1, QVariant::fromValue(e.qtdTotal),
                                    S("Quantidade Total")));
        Anexar(parcial, AdicionarNo(TV::tvDecimal4, S("#98"), S("qtdParcial"), 1, 15, 1,
                                    QVariant::fromValue(e.qtdParcial), S("Quantidade Parcial")));
    }
    // Only a yes is written, as the fixed text "1"; any other state is shown by the absence of the
    // element.
    if (c.indPrestacaoParcial == TIndicadorEx::tieSim)
        Anexar(no, Texto(S("#"), S("indPrestacaoParcial"), 1, 1, 0, S("1")));
    // The list is written by its own content, whatever indPrestacaoParcial says. Each key gets an
    // infNFePrestParcial element of its own, and more than 990 bring an alert, not a cut.
    Ocorrencias(c.infNFePrestParcial.Count(), 990, false, S("#059"), S("infNFePrestParcial"));
    for (const TinfNFePrestParcialCollectionItem *p : c.infNFePrestParcial)
        Anexar(no->AdicionarFilho(S("infNFePrestParcial")),
               Texto(S("#060"), S("chNFe"), 44, 44, 1, p->chNFe, S("Chave do DFe")));
    return elem;
}

// Follows the order of GerarInfCTe as far as the dangerous goods, but has no partial delivery or
// partial service after them.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfNFe(const TinfNFeCollectionItem &n)
{
    Elemento elem = CriarElemento(S("infNFe"));
    TZIDeXmlNode *no = elem.get();
    GerarChaveDocumento(no, S("chNFe"), n.chNFe, S("Chave de acesso das NF-e referenciadas"));
    Anexar(no, Texto(S("#050"), S("SegCodBarra"), 36, 36, 0, n.SegCodBarra, S("Segundo código de barras")));
    GerarIndReentrega(no, n.indReentrega);
    GerarUnidadesTransporte(no, n.infUnidTransp);
    if (Versao3())
        GerarPerigosos(no, n.peri);
    return elem;
}

// Reached for the waterway mode only. Unlike CT-e and NF-e, a carried manifest has no second bar
// code, so indReentrega comes right after the key.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfMDFeTransp(const TinfMDFeTranspCollectionItem &t)
{
    Elemento elem = CriarElemento(S("infMDFeTransp"));
    TZIDeXmlNode *no = elem.get();
    GerarChaveDocumento(no, S("chMDFe"), t.chMDFe, S("Chave de acesso das NF-e referenciadas"));
    GerarIndReentrega(no, t.indReentrega);
    GerarUnidadesTransporte(no, t.infUnidTransp);
    if (Versao3())
        GerarPerigosos(no, t.peri);
    return elem;
}

// Its only caller uses it for layout 1.00, which is why it has neither indReentrega nor dangerous
// goods. The issue date is cut to its date part to fit the ten characters of dEmi.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfCT(const TinfCTCollectionItem &c)
{
    Elemento elem = CriarElemento(S("infCT"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("#052"), S("nCT"), 1, 20, 1, c.nCT, S("Número do CT")));
    Anexar(no, Inteiro(S("#053"), S("serie"), 1, 3, 1, c.serie, S("Série do Documento Fiscal")));
    Anexar(no, Inteiro(S("#054"), S("subser"), 1, 2, 1, c.subser, S("Subsérie do CT")));
    Anexar(no, AdicionarNo(TV::tvData, S("#055"), S("dEmi"), 10, 10, 1, c.dEmi.date(), S("Data de emissão")));
    Anexar(no, Dinheiro(S("#056"), S("vCarga"), 1, 15, 1, c.vCarga, S("Valor do documento")));
    GerarUnidadesTransporte(no, c.infUnidTransp);
    return elem;
}

// The 1.00 counterpart of GerarInfCT for issuers that list NF. The number nNF is turned into text
// first, because the element is a text of up to 20 characters; a zero thus becomes the text "0",
// not an empty value.
TMDFeXmlWriter::Elemento TMDFeXmlWriter::GerarInfNF(const TinfNFCollectionItem &n)
{
    Elemento elem = CriarElemento(S("infNF"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("#061"), S("CNPJ"), 14, 14, 1, n.CNPJ, DSC_CNPJ));
    Anexar(no, Texto(S("#062"), S("UF"), 2, 2, 1, n.UF, S("Sigla da UF")));
    Anexar(no, Texto(S("#063"), S("nNF"), 1, 20, 1, QString::number(n.nNF), S("Numero do Documento Fiscal")));
    Anexar(no, Inteiro(S("#064"), S("serie"), 1, 3, 1, n.serie, S("Série do Documento Fiscal")));
    Anexar(no, AdicionarNo(TV::tvData, S("#065"), S("dEmi"), 10, 10, 1, n.dEmi.date(), S("Data de emissão")));
    Anexar(no, Dinheiro(S("#066"), S("vNF"), 1, 15, 1, n.vNF, S("Valor do documento")));
    Anexar(no, Inteiro(S("#067"), S("PIN"), 2, 9, 0, n.PIN, S("PIN SUFRAMA")));
    GerarUnidadesTransporte(no, n.infUnidTransp);
    return elem;
}

// Wraps each seal in a TAG element of its own: three seals of a transport unit give three
// lacUnidTransp elements with one nLacre each. The tag and both IDs are parameters because
// transport units and cargo units share this code.
void TMDFeXmlWriter::GerarLacresDaUnidade(TZIDeXmlNode *no, const TlacresCollection &lista, const QString &TAG,
                                          const QString &IDLista, const QString &IDLacre)
{
    Ocorrencias(lista.Count(), 990, false, IDLista, TAG);
    for (const TlacresCollectionItem *l : lista)
        Anexar(no->AdicionarFilho(TAG), Texto(IDLacre, S("nLacre"), 1, 20, 1, l->nLacre, kDscLacre));
}

// Builds three levels: the transport unit, its cargo units, and the seals of each. Inside a unit
// the order is type, identification, seals, cargo units, share. An empty list adds no element to
// the document.
void TMDFeXmlWriter::GerarUnidadesTransporte(TZIDeXmlNode *no, const TinfUnidTranspCTeCollection &lista)
{
    Ocorrencias(lista.Count(), 990, false, S("#89"), S("infUnidTransp"));
    for (const TinfUnidTranspCollectionItem *u : lista) {
        TZIDeXmlNode *unid = no->AdicionarFilho(S("infUnidTransp"));
        Anexar(unid, Texto(S("#052"), S("tpUnidTransp"), 1, 1, 1, TpUnidTranspParaStr(u->tpUnidTransp),
                           S("Tipo de Unidade de Transporte")));
        Anexar(unid, Texto(S("#053"), S("idUnidTransp"), 1, 20, 1, u->idUnidTransp,
                           S("Identificação da Unidade de Transporte")));
        GerarLacresDaUnidade(unid, u->lacUnidTransp, S("lacUnidTransp"), S("#054"), S("#055"));
        Ocorrencias(u->infUnidCarga.Count(), 990, false, S("#056"), S("infUnidCarga"));
        for (const TinfUnidCargaCollectionItem *c : u->infUnidCarga) {
            TZIDeXmlNode *carga = unid->AdicionarFilho(S("infUnidCarga"));
            Anexar(carga, Texto(S("#057"), S("tpUnidCarga"), 1, 1, 1, TpUnidCargaParaStr(c->tpUnidCarga),
                                S("Tipo de Unidade de Carga")));
            Anexar(carga, Texto(S("#058"), S("idUnidCarga"), 1, 20, 1, c->idUnidCarga,
                                S("Identificação da Unidade de Carga")));
            GerarLacresDaUnidade(carga, c->lacUnidCarga, S("lacUnidCarga"), S("#059"), S("#060"));
            // The share is required for a cargo unit (occurrence 1) but optional for the transport
            // unit below (occurrence 0).
            Anexar(carga, Dinheiro(S("#061"), S("qtdRat"), 1, 5, 1, c->qtdRat, kDscQtdRat));
        }
        // Belongs to the transport unit and must stay after the loop, so that it follows the last
        // cargo unit in the XML.
        Anexar(unid, Dinheiro(S("#062"), S("qtdRat"), 1, 5, 0, u->qtdRat, kDscQtdRat));
    }
}

// Does not test the layout itself: callers must invoke it for 3.00 only. The UN number and the
// total quantity are required, the rest is optional. The quantities are free text in the model and
// are passed on without any numeric conversion.
void TMDFeXmlWriter::GerarPerigosos(TZIDeXmlNode *no, const TPeriCTeCollection &lista)
{
    Ocorrencias(lista.Count(), 990, false, S("#89"), S("peri"));
    for (const TPeriCollectionItem *p : lista) {
        TZIDeXmlNode *peri = no->AdicionarFilho(S("peri"));
        Anexar(peri, Texto(S("#90"), S("nONU"), 1, 15, 1, p->nONU, S("Número ONU/UN")));
        Anexar(peri, Texto(S("#91"), S("xNomeAE"), 1, 150, 0, p->xNomeAE, S("Nome apropriado para embarque do produto")));
        Anexar(peri, Texto(S("#92"), S("xClaRisco"), 1, 40, 0, p->xClaRisco, S("Classe e Risco secundário")));
        Anexar(peri, Texto(S("#93"), S("grEmb"), 1, 6, 0, p->grEmb, S("Grupo de Embalagem")));
        Anexar(peri, Texto(S("#94"), S("qTotProd"), 1, 20, 1, p->qTotProd, S("Quantidade total por produto")));
        Anexar(peri, Texto(S("#95"), S("qVolTipo"), 1, 60, 0, p->qVolTipo, S("Quantidade e tipo de volumes")));
    }
}

} // namespace mdfe

#undef S
