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
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/messages/ZIDeEventoTransporte.h"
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

struct TInfEvento {
    QString Id;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString CNPJ; // CNPJ or CPF of the author; only its digits count
    int cOrgao = 0; // 0: the state of the key
    QString chMDFe;
    QDateTime dhEvento;
    TZIDeTipoEvento tpEvento = TZIDeTipoEvento::teNaoMapeado;
    int nSeqEvento = 0;
    QString versaoEvento;
    TDetEvento detEvento;

    // cOrgao, or the state code at the start of the key (0 when none).
    int ObterCOrgao() const;
    // The six-digit code of tpEvento; empty when it has none.
    QString ObterTipoEvento() const;
    QString ObterDescEvento() const { return DescricaoEventoMDFe(tpEvento); }
};

// The authority's answer for one event.
struct TRetInfEvento : TZIDeRetInfEventoBase {
    QString chMDFe;
    TZIDeTipoEvento tpEvento = TZIDeTipoEvento::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QDateTime dhRegEvento;
    QString nProt;
    // The answer's infEvento element as read; the event service puts the processed
    // event (procEventoMDFe) in its place.
    QString XML;
    // The full path of the saved processed event, set by the event service.
    QString NomeArquivo;
};

struct TInfEventoCollectionItem : TZIDeEventoItem<TInfEvento, TRetInfEvento> {
    TSignature signature;
};
using TInfEventoCollection = TZIDeColecao<TInfEventoCollectionItem>;

using TRetInfeventoCollectionItem = TZIDeRetEventoItem<TRetInfEvento>;
using TRetInfEventoCollection = TZIDeColecao<TRetInfeventoCollectionItem>;

// Reader of the documents that carry an MDF-e event. Set XmlRetorno, call LerXml
// once: reading appends to retEvento and to the detail lists.
//
// Read strictly: LerXml is false for an empty text, malformed XML, a root that is
// no MDF-e event document (procEventoMDFe, retEventoMDFe, eventoMDFe or evento in
// the MDF-e namespace), a garbled number, date, code or environment, an answer
// without tpAmb or cStat, a procEventoMDFe without its event, or a Signature
// without SignedInfo/Reference or KeyInfo/X509Data. What was read before a failure
// stays. An event code outside the MDF-e table is no failure: it reads as
// teNaoMapeado, without detail. Never raises.
class TRetEventoMDFe
{
public:
    TRetEventoMDFe() = default;
    TRetEventoMDFe(const TRetEventoMDFe &) = delete;
    TRetEventoMDFe &operator=(const TRetEventoMDFe &) = delete;

    bool LerXml();

    QString XmlRetorno;
    // A copy of the event's XML kept by the consultation answer; not used in reading.
    QString XML;
    QString Versao;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    int cStat = 0;
    QString xMotivo;
    TInfEvento InfEvento;
    TSignature signature;
    TRetInfEventoCollection retEvento;

private:
    void LerInfEvento(const TZIDeXmlNode *inf);
    void LerDetalhe(const TZIDeXmlNode *det);
    void LerResposta(const TZIDeXmlNode *inf);
};

// The event request: its list of events and the eventoMDFe document of the first.
// A fresh event is written without Signature; the sender signs the written
// document on infEvento.
class TEventoMDFe : public TZIDeEventoXmlWriter
{
public:
    TEventoMDFe();
    ~TEventoMDFe() override;

    // Writes the document of event 0 into Xml (one line) and stores its Id. Content
    // problems become alerts; an empty list writes nothing and returns false.
    bool GerarXml() override;
    TZIDeXmlWriterOptions *GetOpcoes() const { return Opcoes(); }

    // Reads an event document (procEventoMDFe, eventoMDFe, evento or retEventoMDFe)
    // into a new item appended to Evento, also when it does not read; returns the
    // reader's result.
    bool LerXMLFromString(const QString &xml);
    // The same from a file; an unreadable file raises.
    bool LerXML(const QString &caminho);

    qint64 idLote = 0;
    TInfEventoCollection Evento;
    QString Versao = QStringLiteral("3.00");
    QString Xml;

protected:
    std::unique_ptr<TZIDeXmlWriterOptions> CriarOpcoes() override;

private:
    // What a read-back takes from the reader beyond the event's head (see
    // LeituraEvento::LerNaLista): the detail, the signature and the answer.
    static void CopiarLido(TRetEventoMDFe &leitor, TInfEventoCollectionItem &item);

    using Elemento = std::unique_ptr<TZIDeXmlNode>;
    Elemento GerarInfEvento(TInfEvento &inf);
    Elemento GerarDetEvento(const TInfEvento &inf);
    Elemento GerarInfPag(const TinfPagCollectionItem &p);
};

} // namespace mdfe
