// The fuel group comb of a product.
#include "nfe/xml/NFeXmlWriter.h"

#include "nfe/xml/NFeXmlWriterApoio.h"

using TV = TTipoValorXml;
// Works on literals only, which is why the percentage helper in GerarComb, given its texts as
// parameters, converts them itself.
#define S QStringLiteral

namespace {
// The liquefied petroleum gas product, for which the blend percentages are written.
constexpr int kANPGLP = 210203001;
} // namespace

// Builds the fuel group of one product, or returns null when cProdANP is zero or negative. The
// position in det is handed on to the helpers, each of which looks the item up again, so it must
// be valid and the collection must not change meanwhile.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarComb(int indice)
{
    const TComb &c = m_nfe->det.GetItem(indice)->prod.comb;
    if (c.cProdANP <= 0)
        return nullptr;
    Elemento elem = CriarElemento(S("comb"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvInteiro, S("L102"), S("cProdANP"), 9, 9, 1, c.cProdANP, S("Código do produto ANP")));
    // pMixGN exists only below 4.00. From there on the description takes its place, and the blend
    // percentages follow for the one product code kANPGLP.
    if (Versao() < 4.00) {
        Anexar(no, AdicionarNo(TV::tvDecimal4, S("L102a"), S("pMixGN"), 0, 6, 0, V(c.pMixGN), S("Percentual de Gás Natural")));
    } else {
        Anexar(no, AdicionarNo(TV::tvTexto, S("LA03"), S("descANP"), 2, 95, 1, c.descANP,
                               S("Descrição do produto conforme ANP")));
        if (c.cProdANP == kANPGLP) {
            // Exactly 100 is written with 2 places and optional; anything else with 4 and required.
            const auto percentual = [&](const char *id, const char *tag, Currency valor, const char *dsc) {
                const bool cem = valor == Currency(100);
                Anexar(no, AdicionarNo(cem ? TV::tvDecimal2 : TV::tvDecimal4, QString::fromLatin1(id),
                                       QString::fromLatin1(tag), 1, 7, cem ? 0 : 1, V(valor), QString::fromUtf8(dsc)));
            };
            percentual("LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
            percentual("LA03b", "pGNn", c.pGNn, "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
            percentual("LA03c", "pGNi", c.pGNi, "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
            Anexar(no, AdicionarNo(TV::tvDecimal2, S("LA03d"), S("vPart"), 1, 15, 0, V(c.vPart), S("Valor de partida")));
        }
    }
    // The blank test comes first because the field is passed as required; without it, each fuel
    // lacking this code would send an empty required value.
    if (!c.CODIF.trimmed().isEmpty())
        Anexar(no, AdicionarNo(TV::tvDigitos, S("L103"), S("CODIF"), 0, 21, 1, c.CODIF,
                               S("Código de autorização / registro do CODIF")));
    if (!c.qTemp.isZero())
        Anexar(no, AdicionarNo(TV::tvDecimal4, S("L104"), S("qTemp"), 1, 16, 1, V(c.qTemp),
                               S("Quantidade de combustível faturada à temperatura ambiente.")));

    const Currency zero;
    // True when one of the eight tax amounts of the three older groups is above zero. The state in
    // ICMSCons plays no part, so a state alone doesn't select the old layout.
    const bool icmsAntigo = c.ICMSComb.vBCICMS > zero || c.ICMSComb.vICMS > zero || c.ICMSComb.vBCICMSST > zero ||
                            c.ICMSComb.vICMSST > zero || c.ICMSInter.vBCICMSSTDest > zero ||
                            c.ICMSInter.vICMSSTDest > zero || c.ICMSCons.vBCICMSSTCons > zero ||
                            c.ICMSCons.vICMSSTCons > zero;
    // Below 2.00 with old tax amounts, the ICMS groups replace the rest and the method ends here.
    // Without the return, UFCons could be written twice under L120: inside ICMSCons and directly
    // in comb. A note below 2.00 without such amounts continues with the newer fields.
    if (Versao() < 2.00 && icmsAntigo) {
        Anexar(no, GerarCIDE(indice));
        Anexar(no, GerarICMSComb(indice));
        Anexar(no, GerarICMSInter(indice));
        Anexar(no, GerarICMSCons(indice));
        return elem;
    }
    // This state comes from comb itself, not from ICMSCons. It is required on this path, and an
    // invalid one is still written, with an alert.
    Anexar(no, AdicionarNo(TV::tvTexto, S("L120"), S("UFCons"), 2, 2, 1, c.UFCons, S("Sigla da UF de consumo")));
    if (!NFeApoio::ValidarSiglaUF(c.UFCons))
        AdicionarAlerta(S("L120"), S("UFCons"), S("Sigla da UF de consumo"), ERR_MSG_INVALIDO);
    Anexar(no, GerarCIDE(indice));
    // The nozzle number decides here whether the meter group is wanted, since GerarEncerrante
    // makes no such test and builds its element on each call.
    if (c.encerrante.nBico > 0)
        Anexar(no, GerarEncerrante(indice));
    Anexar(no, AdicionarNo(TV::tvDecimal4, S("LA17"), S("pBio"), 1, 7, 0, V(c.pBio),
                           S("Percentual do índice de mistura do Biodiesel")));
    Elementos lista;
    GerarOrigComb(indice, lista);
    Anexar(no, lista);
    return elem;
}

// One of the three amounts above zero is enough, and then all three are written as required. With
// only vCIDE at 12.50, the base and the rate still appear with their zeros. Both paths of
// GerarComb use this method.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarCIDE(int indice)
{
    const TCIDE &c = m_nfe->det.GetItem(indice)->prod.comb.CIDE;
    const Currency zero;
    if (!(c.qBCProd > zero || c.vAliqProd > zero || c.vCIDE > zero))
        return nullptr;
    Elemento elem = CriarElemento(S("CIDE"));
    Anexar(elem.get(), AdicionarNo(TV::tvDecimal4, S("L106"), S("qBCProd"), 1, 16, 1, V(c.qBCProd), S("BC da CIDE")));
    Anexar(elem.get(), AdicionarNo(TV::tvDecimal4, S("L107"), S("vAliqProd"), 1, 15, 1, V(c.vAliqProd),
                                   S("Valor da alíquota (em reais)")));
    Anexar(elem.get(), AdicionarNo(TV::tvDecimal2, S("L108"), S("vCIDE"), 1, 15, 1, V(c.vCIDE), S("Valor da CIDE")));
    return elem;
}

// Expects the caller to have checked nBico. Nozzle, tank and both meter readings are required, the
// readings with three decimal places; only the pump number may be left out.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarEncerrante(int indice)
{
    const Tencerrante &e = m_nfe->det.GetItem(indice)->prod.comb.encerrante;
    Elemento elem = CriarElemento(S("encerrante"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvInteiro, S("LA12"), S("nBico"), 1, 3, 1, e.nBico, S("Número de identificação do bico")));
    Anexar(no, AdicionarNo(TV::tvInteiro, S("LA13"), S("nBomba"), 1, 3, 0, e.nBomba,
                           S("Número de identificação da bomba")));
    Anexar(no, AdicionarNo(TV::tvInteiro, S("LA14"), S("nTanque"), 1, 3, 1, e.nTanque,
                           S("Número de identificação do tanque")));
    Anexar(no, AdicionarNo(TV::tvDecimal3, S("LA15"), S("vEncIni"), 1, 15, 1, V(e.vEncIni),
                           S("Valor do Encerrante no início do abastecimento")));
    Anexar(no, AdicionarNo(TV::tvDecimal3, S("LA16"), S("vEncFin"), 1, 15, 1, V(e.vEncFin),
                           S("Valor do Encerrante no final do abastecimento")));
    return elem;
}

// Appends one origComb per origin, in collection order. The shares in pOrig are not added up or
// compared with 100 here.
void TNFeXmlWriter::GerarOrigComb(int indice, Elementos &lista)
{
    const TorigCombCollection &origens = m_nfe->det.GetItem(indice)->prod.comb.origComb;
    for (int i = 0; i < origens.Count(); ++i) {
        const TorigCombCollectionItem *o = origens.GetItem(i);
        Elemento elem = CriarElemento(S("origComb"));
        Anexar(elem.get(), AdicionarNo(TV::tvTexto, S("LA19"), S("indImport"), 1, 1, 1, IndImportToStr(o->indImport)));
        Anexar(elem.get(), AdicionarNo(TV::tvInteiro, S("LA20"), S("cUFOrig"), 2, 2, 1, o->cUFOrig));
        Anexar(elem.get(), AdicionarNo(TV::tvDecimal4, S("LA21"), S("pOrig"), 1, 7, 1, V(o->pOrig)));
        lista.push_back(std::move(elem));
    }
    // The limit of 30 is checked after the elements are built, so a longer list is kept whole.
    AlertarMaximo(origens.Count(), 30, S("LA18"), S("origComb"));
}

// Unlike ICMSInter and ICMSCons, this group has no test of its own and never returns null. If only
// vICMSSTDest made GerarComb choose the old layout, ICMSComb is still written, with four zero
// amounts.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarICMSComb(int indice)
{
    const TICMSComb &c = m_nfe->det.GetItem(indice)->prod.comb.ICMSComb;
    Elemento elem = CriarElemento(S("ICMSComb"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("L110"), S("vBCICMS"), 1, 15, 1, V(c.vBCICMS), S("BC do ICMS")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("L111"), S("vICMS"), 1, 15, 1, V(c.vICMS), S("Valor do ICMS")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("L112"), S("vBCICMSST"), 1, 15, 1, V(c.vBCICMSST), S("BC do ICMS ST retido")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("L113"), S("vICMSST"), 1, 15, 1, V(c.vICMSST),
                           S("Valor do ICMS Substituição Tributaria")));
    return elem;
}

// Left out unless one of its two amounts is above zero; then both are written as required.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarICMSInter(int indice)
{
    const TICMSInter &c = m_nfe->det.GetItem(indice)->prod.comb.ICMSInter;
    if (!(c.vBCICMSSTDest > Currency(0) || c.vICMSSTDest > Currency(0)))
        return nullptr;
    Elemento elem = CriarElemento(S("ICMSInter"));
    Anexar(elem.get(), AdicionarNo(TV::tvDecimal2, S("L115"), S("vBCICMSSTDest"), 1, 15, 1, V(c.vBCICMSSTDest),
                                   S("BC do ICMS ST da UF de destino")));
    Anexar(elem.get(), AdicionarNo(TV::tvDecimal2, S("L116"), S("vICMSSTDest"), 1, 15, 1, V(c.vICMSSTDest),
                                   S("Valor do ICMS Substituição Tributaria da UF de Destino")));
    return elem;
}

// The consumption state alone is enough to open this group, but only once another amount has led
// GerarComb to the old layout. Both amounts are then written even at zero.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarICMSCons(int indice)
{
    const TICMSCons &c = m_nfe->det.GetItem(indice)->prod.comb.ICMSCons;
    if (!(c.vBCICMSSTCons > Currency(0) || c.vICMSSTCons > Currency(0) || !c.UFCons.trimmed().isEmpty()))
        return nullptr;
    Elemento elem = CriarElemento(S("ICMSCons"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("L118"), S("vBCICMSSTCons"), 1, 15, 1, V(c.vBCICMSSTCons),
                           S("Valor do ICMS ST da UF de consumo")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("L119"), S("vICMSSTCons"), 1, 15, 1, V(c.vICMSSTCons),
                           S("Valor do ICMS Substituição Tributaria da UF de Consumo")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("L120"), S("UFCons"), 2, 2, 1, c.UFCons, S("Sigla da UF de consumo")));
    // Runs also when the state is blank and only an amount opened the group. A failed check adds
    // an alert and leaves the element in place.
    if (!NFeApoio::ValidarSiglaUF(c.UFCons))
        AdicionarAlerta(S("L120"), S("UFCons"), S("Sigla da UF de consumo"), ERR_MSG_INVALIDO);
    return elem;
}

#undef S
