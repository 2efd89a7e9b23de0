#pragma once

#include "cte/model/CTeClasses.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlReader.h"

namespace cte {

// Reads one CT-e, CT-e OS, GTV-e or simplified CT-e, bare or inside its processed
// envelope (cteProc, cteOSProc, cteSimpProc, GTVeProc), into a TCTe.
//
// The target is filled in place and never reset: a group absent from the text
// keeps its values; a present group has every leaf written, absent leaves taking
// the empty value. Every list that a present group holds is emptied before it is
// refilled in document order, so reading the same text twice gives the same tree.
// Which document is read is chosen by ide.tpCTe and ide.mod only. Every failure is
// raised; what was read before it stays in the target.
class TCTeXmlReader : public TZIDeXmlReader
{
public:
    explicit TCTeXmlReader(TCTe *cte) : CTe(cte) {}

    bool LerXml() override;

    TCTe *CTe = nullptr; // not owned

private:
    void LerInfCTe(const TZIDeXmlNode *infCte);
};

// Group readers, shared by the reader's parts, over the framework's readers.
namespace CTeLeitura {
using namespace LeituraXml;

// The street-to-state fields that every address of the layout shares (a
// railway's address has only those).
void LerEnderecoBase(const TZIDeXmlNode *no, TEnderFerro &e);

void LerProtCTe(const TZIDeXmlNode *no, TProcCTe &proc);
void LerInfCTeSupl(const TZIDeXmlNode *no, TinfCTeSupl &supl);
void LerSignatureCTe(const TZIDeXmlNode *no, TSignature &sig);
// `versao` is the document's layout: from 3.00 on its moments carry their UTC offset.
void LerIde(const TZIDeXmlNode *no, TIde &ide, double versao);
void LerCompl(const TZIDeXmlNode *no, TCompl &compl);
void LerEmit(const TZIDeXmlNode *no, TEmit &emit);
void LerToma(const TZIDeXmlNode *no, TToma &toma);
void LerRem(const TZIDeXmlNode *no, TRem &rem);
void LerExped(const TZIDeXmlNode *no, TExped &exped);
void LerReceb(const TZIDeXmlNode *no, TReceb &receb);
void LerDest(const TZIDeXmlNode *no, TDest &dest);
void LerVPrest(const TZIDeXmlNode *no, TVPrest &vPrest);
void LerComp(const TZIDeXmlNode *pai, TCompCollection &lista);
void LerImp(const TZIDeXmlNode *no, TImp &imp);
void LerEnderEmit(const TZIDeXmlNode *no, TEnderEmit &ender);
void LerEndereco(const TZIDeXmlNode *no, TEndereco &ender);

void LerInfCTeNorm(const TZIDeXmlNode *no, TInfCTeNorm &norm);
void LerInfCarga(const TZIDeXmlNode *no, TInfCarga &carga);
void LerInfNFe(const TZIDeXmlNode *pai, TInfNFeCollection &lista);
void LerRodo(const TZIDeXmlNode *no, TRodo &rodo);
void LerAereo(const TZIDeXmlNode *no, TAereo &aereo);
void LerAquav(const TZIDeXmlNode *no, TAquav &aquav);
void LerCobr(const TZIDeXmlNode *no, TCobr &cobr);
void LerInfCteSub(const TZIDeXmlNode *no, TInfCteSub &sub);
void LerInfCteComp(const TZIDeXmlNode *infCte, TCTe &cte);
void LerInfCteAnu(const TZIDeXmlNode *no, TInfCteAnu &anu);

void LerGTVe(const TZIDeXmlNode *infCte, TCTe &cte);
void LerSimplificado(const TZIDeXmlNode *infCte, TCTe &cte);
void LerAutXML(const TZIDeXmlNode *infCte, TautXMLCollection &lista);
void LerInfRespTec(const TZIDeXmlNode *no, TinfRespTec &resp);
void LerGCompraGov(const TZIDeXmlNode *no, TgCompraGovReduzido &g);
void LerIBSCBS(const TZIDeXmlNode *no, TIBSCBS &ibscbs);
} // namespace CTeLeitura

} // namespace cte
