// Taxes, totals, transport, billing, payment and closing groups of the writer.
//
// These routines are the plug points of the groups written after the items and
// the item taxes. Until their full writing lands each returns nothing; the
// frame already calls every one of them in layout order.
#include "nfe/xml/NFeXmlWriter.h"

#include "nfe/xml/NFeXmlWriterApoio.h"

using TV = TTipoValorXml;
#define S QStringLiteral

// Sets GerouIBSCBS when it writes an item's IBS/CBS group.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarIBSCBS(const TIBSCBS &) { return nullptr; }
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarDFeReferenciado(const TDFeReferenciado &) { return nullptr; }
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarTotal() { return nullptr; }
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarCobr() { return nullptr; }
void TNFeXmlWriter::GerarPag(Elementos &) {}
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarTransp() { return nullptr; }
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarInfIntermed() { return nullptr; }
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarInfAdic() { return nullptr; }
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarExporta() { return nullptr; }
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarCompra() { return nullptr; }
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarCana() { return nullptr; }
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarInfRespTec() { return nullptr; }
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarGCompraGov() { return nullptr; }
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarGPagAntecipado() { return nullptr; }

// The authorisation protocol, appended to nfeProc after NFe.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarProtNFe()
{
    const TProcNFe &p = m_nfe->protNFe;
    Elemento elem = CriarElemento(S("protNFe"));
    elem->DefinirAtributo(S("versao"), QString::number(Versao(), 'f', 2));
    TZIDeXmlNode *inf = elem->AdicionarFilho(S("infProt"));
    Anexar(inf, AdicionarNo(TV::tvTexto, S("PR04"), S("tpAmb"), 1, 1, 1, TpAmbParaStr(p.tpAmb)));
    Anexar(inf, AdicionarNo(TV::tvTexto, S("PR05"), S("verAplic"), 1, 20, 1, p.verAplic));
    Anexar(inf, AdicionarNo(TV::tvTexto, S("PR06"), S("chNFe"), 44, 44, 1, p.chNFe));
    Anexar(inf, AdicionarNo(TV::tvTexto, S("PR07"), S("dhRecbto"), 25, 25, 1,
                            NFeApoio::DataHoraComFuso(p.dhRecbto, m_nfe->ide.cUF)));
    Anexar(inf, AdicionarNo(TV::tvTexto, S("PR08"), S("nProt"), 15, 15, 1, p.nProt));
    Anexar(inf, AdicionarNo(TV::tvTexto, S("PR09"), S("digVal"), 28, 28, 1, p.digVal));
    Anexar(inf, AdicionarNo(TV::tvInteiro, S("PR10"), S("cStat"), 3, 3, 1, p.cStat));
    Anexar(inf, AdicionarNo(TV::tvTexto, S("PR11"), S("xMotivo"), 1, 255, 1, p.xMotivo));
    return elem;
}
