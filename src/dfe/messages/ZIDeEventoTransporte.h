#pragma once

// What the events of the fiscal families have alike: the descriptions every family
// gives in the same words and the code of an event type; and, for the transport
// documents (CT-e, MDF-e), the shape of their event lists.

#include "dfe/ZIDeColecao.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/xml/ZIDeSignature.h"

#include <QDateTime>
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

// The event every transport family writes alike: the family derives, adds its key
// (chCTe, chMDFe) and gives its detail `Det`, the type a fresh event has and its
// descriptions of the event types (`descricao`).
template <class Det, TZIDeTipoEvento tipoPadrao, QString (*descricao)(TZIDeTipoEvento)>
struct TZIDeInfEvento {
    QString Id;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString CNPJ;   // CNPJ or CPF of the author; only its letters and digits count
    int cOrgao = 0; // 0: the state of the key
    QDateTime dhEvento;
    TZIDeTipoEvento tpEvento = tipoPadrao;
    int nSeqEvento = 0;
    QString versaoEvento;
    Det detEvento;

    // cOrgao, or the state code at the start of the event's key (0 when none).
    int OrgaoOuDaChave(const QString &chave) const
    {
        return cOrgao != 0 ? cOrgao : ZIDeDFeUtil::ExtrairCodigoUFChave(chave);
    }
    // The six-digit code of tpEvento; empty when it has none.
    QString CodigoTpEvento() const { return CodigoTipoEventoOuVazio(tpEvento); }
    // The description of tpEvento as the family's event group writes it; empty when it
    // has none.
    QString ObterDescEvento() const { return descricao(tpEvento); }
};

// The authority's answer for one event (the family adds its key).
template <TZIDeTipoEvento tipoPadrao>
struct TZIDeRetInfEvento : TZIDeRetInfEventoBase {
    TZIDeTipoEvento tpEvento = tipoPadrao;
    QString xEvento;
    int nSeqEvento = 0;
    QDateTime dhRegEvento;
    QString nProt;
    // The answer's infEvento element as read; for an accepted event the event
    // service puts the processed event in its place.
    QString XML;
    // The full path of the saved processed event, set by the event service.
    QString NomeArquivo;
};

// An event of a request list with the authority's answer to it, the text it was
// read back from and its signature (written only when it names a reference).
template <typename TInf, typename TRet>
struct TZIDeEventoItem {
    TInf InfEvento;
    TRet RetInfEvento;
    QString XML;
    TSignature Signature;
};

// One answer of the authority's list of answers.
template <typename TRet>
struct TZIDeRetEventoItem {
    TRet RetInfEvento;
};
