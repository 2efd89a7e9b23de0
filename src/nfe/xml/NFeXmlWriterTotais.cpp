// The note's totals: total with ICMSTot, ISSQNtot, retTrib, the reform totals
// and vNFTot.
#include "nfe/xml/NFeXmlWriter.h"

#include "nfe/xml/NFeTotaisValores.h"

using TV = TTipoValorXml;
#define S QStringLiteral

namespace {

// The test is strict: zero and negative values do not count, so {0, -5.00} gives false and {0,
// 0.01} gives true. An empty list gives false.
bool AlgumPositivo(std::initializer_list<Currency> valores)
{
    for (const Currency &v : valores)
        if (v > Currency(0))
            return true;
    return false;
}

} // namespace

// The calls follow the element order of the note's schema, so a new group has to be inserted at
// its own place. GerarISSQNTot and GerarRetTrib may return nullptr, and that result goes straight
// to Anexar.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarTotal()
{
    const TTotal &total = m_nfe->total;
    Elemento elem = CriarElemento(S("total"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, GerarICMSTot());
    Anexar(no, GerarISSQNTot());
    Anexar(no, GerarRetTrib());
    Anexar(no, GerarISTot(total.ISTot));
    Anexar(no, GerarIBSCBSTot(total.IBSCBSTot));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("W60"), S("vNFTot"), 1, 15, 0, V(total.vNFTot),
                           S("Valor Total da NF considerando os impostos por fora IBS, CBS e IS")));
    return elem;
}

// There is no value test here: ICMSTot is returned even when its totals are zero, unlike the two
// groups below.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarICMSTot()
{
    Elemento elem = CriarElemento(S("ICMSTot"));
    GrupoValores::Escrever(*this, elem.get(), NFeTotais::ICMSTot(), m_nfe->total.ICMSTot, Versao());
    return elem;
}

TNFeXmlWriter::Elemento TNFeXmlWriter::GerarISSQNTot()
{
    const TISSQNtot &t = m_nfe->total.ISSQNtot;
    // These five values alone open the group; with all of them at zero, a filled dCompet or
    // cRegTrib does not bring it in.
    if (!AlgumPositivo({t.vServ, t.vBC, t.vISS, t.vPIS, t.vCOFINS}))
        return nullptr;
    Elemento elem = CriarElemento(S("ISSQNtot"));
    TZIDeXmlNode *no = elem.get();
    GrupoValores::Escrever(*this, no, NFeTotais::ISSQNtot(), t, Versao());
    // Layouts before 3.10 end with the first table of values: a 2.00 note returns here, a 4.00
    // note goes on to dCompet, the deductions and cRegTrib.
    if (Versao() < 3.10)
        return elem;
    Anexar(no, AdicionarNo(TV::tvData, S("W22a"), S("dCompet"), 10, 10, 1, V(t.dCompet),
                           S("Data da Prestação do Serviço")));
    GrupoValores::Escrever(*this, no, NFeTotais::ISSQNtotDeducoes(), t, Versao());
    if (t.cRegTrib != TRegTribISSQN::RTISSNenhum)
        Anexar(no, AdicionarNo(TV::tvTexto, S("W22g"), S("cRegTrib"), 1, 1, 0, RegTribISSQNParaTexto(t.cRegTrib),
                               S("Código do Regime Especial de Tributação")));
    return elem;
}

TNFeXmlWriter::Elemento TNFeXmlWriter::GerarRetTrib()
{
    const TretTrib &t = m_nfe->total.retTrib;
    // A base counts as much as a tax: vBCIRRF of 100.00 with vIRRF at zero still produces retTrib.
    if (!AlgumPositivo({t.vRetPIS, t.vRetCOFINS, t.vRetCSLL, t.vBCIRRF, t.vIRRF, t.vBCRetPrev, t.vRetPrev}))
        return nullptr;
    Elemento elem = CriarElemento(S("retTrib"));
    GrupoValores::Escrever(*this, elem.get(), NFeTotais::RetTrib(), t, Versao());
    return elem;
}

#undef S
