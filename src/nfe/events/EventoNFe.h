#pragma once

// A batch of NF-e events (up to 20) and its national "envEvento" request.
//
// The NF-e component keeps one as the event list callers fill; each send
// creates its own, copies the events in, sets idLote and Versao and calls
// GerarXml. Each evento is signed afterwards, on its infEvento, by the sender;
// this class writes a Signature only for events that already carry signature
// values (events read back). Content problems never stop the writing: they
// become alerts in ListaDeAlertas().

#include "dfe/messages/ZIDeEventoNFe.h"
#include "dfe/xml/ZIDeEventoXmlWriter.h"

#include <QString>
#include <cstdint>
#include <memory>

class TEventoNFe : public TZIDeEventoXmlWriter
{
public:
    using Elemento = std::unique_ptr<TZIDeXmlNode>;

    TEventoNFe();
    ~TEventoNFe() override;

    // Writes the request into Xml (one line, with the XML declaration) and
    // rebuilds every event's infEvento.Id. Always true.
    bool GerarXml() override;
    TZIDeXmlWriterOptions *GetOpcoes() const { return Opcoes(); }

    // Reads a stored event (processed event, request, single event, answer or
    // distribution wrapper) into a new item appended to `evento`. The result is
    // the event answer reader's; when it is false (not XML, not an event, a garbled
    // value) nothing is appended.
    bool LerXMLFromString(const QString &xml);
    // The same from a file, read in its declared encoding; a file that cannot be
    // read, or is larger than the size cap, raises and appends nothing.
    bool LerXML(const QString &caminho);

    int64_t idLote = 0;
    NFeEvento::TInfEventoCollection evento;
    QString Versao;
    QString Xml;

protected:
    std::unique_ptr<TZIDeXmlWriterOptions> CriarOpcoes() override;

private:
    Elemento GerarEvento(NFeEvento::TInfEventoCollectionItem &item);
    Elemento GerarInfEvento(NFeEvento::TInfEvento &inf);
    Elemento GerarDetEvento(NFeEvento::TInfEvento &inf);
    // Tax-reform events (EventoNFeReforma.cpp); null for the other types.
    Elemento GerarDetEventoReforma(NFeEvento::TInfEvento &inf);

    // Helpers shared by the detEvento routines.
    void GerarBlocoAutor(TZIDeXmlNode *det, const NFeEvento::TInfEvento &inf, const QString &idDesc,
                         const QString &idOrgao, const QString &idTpAutor, const QString &idVerAplic,
                         const QString &tpAutor);
    void GerarDestinatarioEPEC(TZIDeXmlNode *det, const NFeEvento::TInfEvento &inf);
    void GerarParteDest(TZIDeXmlNode *dest, const NFeEvento::TDestinatario &d);
    void GerarDetPag(TZIDeXmlNode *det, const NFeEvento::TDetEvento &d);
};
