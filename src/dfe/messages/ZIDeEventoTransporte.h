#pragma once

// What the events of the fiscal families have alike: the descriptions every family
// gives in the same words and the code of an event type; and, for the transport
// documents (CT-e, MDF-e), the shape of their event lists.

#include "dfe/ZIDeColecao.h"
#include "dfe/codes/ZIDeDFeConversao.h"

#include <QString>

#include <utility>
#include <vector>

// A family's own descriptions of event types, by type.
using TDescricoesEvento = std::vector<std::pair<TZIDeTipoEvento, QString>>;

// The description of an event type as the event detail writes it: the family's own
// entry when it has one, else the one the families share; empty for a type without any.
QString DescricaoEventoComum(const TDescricoesEvento &proprias, TZIDeTipoEvento tipo);

// The six-digit code of an event type; empty for a type without one.
QString CodigoTipoEventoOuVazio(TZIDeTipoEvento tipo);

// The fields every authority answer to a transport document event starts with.
struct TZIDeRetInfEventoBase {
    QString Id;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
};

// An event of a request list with the authority's answer to it and the text it was
// read back from (the family's item adds its signature).
template <typename TInf, typename TRet>
struct TZIDeEventoItem {
    TInf InfEvento;
    TRet RetInfEvento;
    QString XML;
};

// One answer of the authority's list of answers.
template <typename TRet>
struct TZIDeRetEventoItem {
    TRet RetInfEvento;
};
