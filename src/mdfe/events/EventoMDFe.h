#pragma once

// MDF-e events: the in-memory model of one event and of the authority's answer to
// it, the "eventoMDFe" request writer (TEventoMDFe) and the reader of every document
// that carries an MDF-e event (TRetEventoMDFe: retEventoMDFe, eventoMDFe/evento,
// procEventoMDFe).
//
// Plain data: scalars named after their XML tags, groups created and freed with
// their owner, lists that own their items (New, GetItem, Count, Clear). The classes
// live in the namespace mdfe: the NF-e and CT-e events have classes of the same names.

#include "dfe/ZIDeColecao.h"
#include "dfe/ZIDePedidoEvento.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/messages/ZIDeEventoTransporte.h"
#include "dfe/messages/ZIDeLeituraEvento.h"
#include "dfe/xml/ZIDeEventoXmlWriter.h"
#include "dfe/xml/ZIDeSignature.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "mdfe/model/MDFeClasses.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

namespace mdfe {

// The description of an event type as the event detail writes it; empty for a type
// without one.
QString DescricaoEventoMDFe(TZIDeTipoEvento tipo);

// The element of the detail group of an event type ("ev..."); null for a type
// without one.
const char *GrupoEventoMDFe(TZIDeTipoEvento tipo);

// A document added to a manifest in transit, with its unloading municipality.
struct TInfDocCollectionItem {
    int cMunDescarga = 0;
    QString xMunDescarga;
    QString chNFe;
};
using TInfDocCollection = TZIDeColecao<TInfDocCollectionItem>;

struct TInfViagens {
    int qtdViagens = 0;
    int nroViagem = 0;
};

// The detail of an event; each type uses its own subset.
struct TDetEvento {
    QString descEvento; // filled when read; writing uses the event type's description
    QString nProt;
    QDate dtEnc;
    int cUF = 0;
    int cMun = 0;
    QString xJust;
    QString xNome;
    QString CPF;
    int cMunCarrega = 0;
    QString xMunCarrega;
    TInfDocCollection infDoc;
    TInfViagens infViagens;
    TinfPagCollection infPag;
    TIndicador indEncPorTerceiro = TIndicador::tiNao;
};

struct TInfEvento : TZIDeInfEvento<TDetEvento, TZIDeTipoEvento::teNaoMapeado, DescricaoEventoMDFe> {
    QString chMDFe;

    int ObterCOrgao() const { return OrgaoOuDaChave(chMDFe); }
    QString ObterTipoEvento() const { return CodigoTpEvento(); }
};

// The authority's answer for one event; for a registered event the event service
// puts the procEventoMDFe document in XML.
struct TRetInfEvento : TZIDeRetInfEvento<TZIDeTipoEvento::teNaoMapeado> {
    QString chMDFe;
};

// The names of the MDF-e's event documents (eventoMDFe, procEventoMDFe,
// retEventoMDFe) and their namespace.
const TZIDeDescricaoEvento &DescricaoDocumentosEventoMDFe();

struct TInfEventoCollectionItem : TZIDeEventoItem<TInfEvento, TRetInfEvento> {};
using TInfEventoCollection = TZIDeColecao<TInfEventoCollectionItem>;

// Reader of the documents that carry an MDF-e event (retEventoMDFe,
// eventoMDFe/evento, procEventoMDFe). Set XmlRetorno, call LerXml once: reading
// appends to retEvento and to the detail lists.
//
// Read strictly: LerXml is false for an empty text, malformed XML, a root that is
// no MDF-e event document (procEventoMDFe, retEventoMDFe, eventoMDFe or evento in
// the MDF-e namespace), a garbled number, date, code or environment, an absent
// environment, an answer without tpAmb or cStat, an event or a procEventoMDFe
// without its event's infEvento, or a Signature without SignedInfo/Reference or
// KeyInfo/X509Data. What was
// read before a failure stays. An event code outside the MDF-e table is no failure:
// it reads as teNaoMapeado, without detail. Never raises.
class TRetEventoMDFe : public LeituraEvento::TLeitorEvento<TInfEvento, TRetInfEvento>
{
public:
    TRetEventoMDFe();
    bool LerXml() { return Ler(Versao); }

    // A copy of the event's XML kept by the consultation answer; not used in reading.
    QString XML;
    QString Versao;

protected:
    void LerGrupo(const TZIDeXmlNode *g) override;
};

// The event request: its list of events and the eventoMDFe document of the first.
// A fresh event is written without Signature; the sender signs the written
// document on infEvento. Layout 3.00 writes the moment with the UTC offset of the
// receiving state, the older ones without it.
class TEventoMDFe : public TZIDePedidoEvento<TRetEventoMDFe, TInfEventoCollectionItem>
{
public:
    TEventoMDFe();
    ~TEventoMDFe() override;

protected:
    void AjustarCabecalho(const TInfEvento &inf, TCabecalhoInfEvento &cab) override;
    Elemento GerarDetEvento(const TInfEvento &inf) override;

private:
    Elemento GerarInfPag(const TinfPagCollectionItem &p);
};

} // namespace mdfe
