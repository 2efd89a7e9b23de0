#pragma once

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlReader.h"
#include "mdfe/model/MDFeClasses.h"

namespace mdfe {

// Reads one MDF-e, bare or inside mdfeProc (also spelled MDFeProc) with the
// authorisation protocol, into a TMDFe.
//
// The target is filled in place and never reset: a group absent from the text
// keeps its values; a present group has every field written, absent elements
// reading as an empty text, 0 or a null date. Every list of a present group is
// emptied before it is refilled in document order; seg, lacres and autXML are
// always emptied. Only the modal group that ide.modal names is read.
//
// Outside input is read strictly: a garbled number or date, or a code outside its
// table, raises ZAZOdAzududiza naming the element. The frame errors (no target, no
// text, no infMDFe, no Id or versao, an envelope without protMDFe, a Signature
// without SignedInfo/Reference or KeyInfo/X509Data) raise EZIDeDFeException; the
// last two are found before anything is written into the target.
class TMDFeXmlReader : public TZIDeXmlReader
{
public:
    explicit TMDFeXmlReader(TMDFe *mdfe) : MDFe(mdfe) {}

    bool LerXml() override;

    TMDFe *MDFe = nullptr; // not owned

private:
    void LerInfMDFe(const TZIDeXmlNode *infMDFe);
};

// Group readers shared by the reader's parts.
namespace MDFeLeitura {
using namespace LeituraXml;

// A yes-only indicator ("1"): absent or empty gives tiNao; anything else raises.
TIndicador IndicadorSoSim(const TZIDeXmlNode *pai, const char *nome);

// One payment of the road group (also the payment of the payment events): every
// field, its components and instalments (whatever indPag says) and its bank.
void LerInfPag(const TZIDeXmlNode *no, TinfPagCollectionItem &p);

void LerInfModal(const TZIDeXmlNode *no, TMDFe &m);
void LerRodo(const TZIDeXmlNode *no, Trodo &rodo);
void LerAereo(const TZIDeXmlNode *no, Taereo &aereo);
void LerAquav(const TZIDeXmlNode *no, Taquav &aquav);
// `versao` is the manifest's layout: from 3.00 on the train's release moment carries
// its UTC offset.
void LerFerrov(const TZIDeXmlNode *no, Tferrov &ferrov, double versao);
} // namespace MDFeLeitura

} // namespace mdfe
