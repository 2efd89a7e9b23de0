#pragma once

// Reader of every XML in which an NF-e event comes back: the answer to an event
// batch (retEnvEvento), a processed event (procEventoNFe), an event request
// (envEvento, or a bare evento) and the consolidated format rooted at NFeDFe.
//
// Usage: set XmlRetorno, call LerXml, then read the batch fields, the items of
// retEvento (one per registration) and infEvento/Signature (the event itself).
// LerXml never raises: any failure makes it return false, keeping what was read
// before it. Reading appends to the lists and never clears them.

#include "dfe/ZIDeColecao.h"
#include "dfe/messages/ZIDeEventoNFe.h"
#include "dfe/xml/ZIDeSignature.h"

#include <QString>
#include <cstdint>

class TZIDeXmlNode;

namespace NFeEvento {
struct TRetInfEventoCollectionItem {
    TRetInfEvento RetInfEvento;
};
using TRetInfEventoCollection = TZIDeColecao<TRetInfEventoCollectionItem>;
} // namespace NFeEvento

class TRetEventoNFe
{
public:
    TRetEventoNFe() = default;
    TRetEventoNFe(const TRetEventoNFe &) = delete;
    TRetEventoNFe &operator=(const TRetEventoNFe &) = delete;

    // True unless XmlRetorno is empty or reading failed.
    bool LerXml();

    int64_t idLote = 0;
    QString versao;
    TZIDeTipoAmbiente tpAmb{};
    QString verAplic;
    int cStat = 0;
    int cOrgao = 0;
    QString xMotivo;
    NFeEvento::TRetInfEventoCollection retEvento;
    NFeEvento::TInfEvento infEvento;
    TSignature Signature;
    QString XmlEvento;
    QString XmlRetorno;

private:
    void LerRetorno(const TZIDeXmlNode *no);
    void LerRegistro(const TZIDeXmlNode *infEventoRet);
    void LerEvento(const TZIDeXmlNode *evento);
    void LerDetEvento(const TZIDeXmlNode *det);
    void LerDetEventoReforma(const TZIDeXmlNode *det);
};
