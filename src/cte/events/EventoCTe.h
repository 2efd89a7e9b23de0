#pragma once

// The event request of the CT-e component: the list of events to send in one batch.
// Only what the component fills before sending is here; the event document writer
// and the answer reader build on it.

#include "dfe/ZIDeColecao.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeConversao.h"

#include <QString>

namespace cte {

struct TDetEvento {
    QString nProt; // the authorisation protocol a cancellation refers to
    QString xJust;
};

struct TInfEvento {
    QString chCTe;
    QString CNPJ;
    TZIDeTipoEvento tpEvento = TZIDeTipoEvento::teCancelamento;
    int nSeqEvento = 0;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taHomologacao;
    TDetEvento detEvento;
};

struct TInfEventoCollectionItem {
    TInfEvento InfEvento;
};

class TEventoCTe
{
public:
    TZIDeColecao<TInfEventoCollectionItem> Evento;
    qint64 idLote = 0;
};

} // namespace cte
