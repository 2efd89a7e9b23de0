#pragma once

// The MDF-e print component: prints the DAMDFE and the event printouts of the linked
// MDF-e component on the report engine, to the printer (or preview) through the
// output the program installs, to PDF files or to a stream.
#include "mdfe/print/ZIDeMDFeDAMDFeClass.h"

#include <vector>

namespace mdfe {

struct TInfEventoCollectionItem;

class TZIDeMDFeDAMDFeRL : public TZIDeMDFeDAMDFeClass
{
public:
    TZIDeMDFeDAMDFeRL();

    // Kept for the settings; the printer output decides on the dialog.
    bool PrintDialog = true;

    // The DAMDFE of the given manifest, or of every loaded one as one job.
    void ImprimirDAMDFe(TMDFe *mdfe = nullptr) override;
    // One PDF file per manifest ("<key>-mdfe.pdf" in the PDF folder, or NomeDocumento);
    // ArquivoPDF ends as the last name written.
    void ImprimirDAMDFePDF(TMDFe *mdfe = nullptr) override;
    // The given manifest, or each loaded one, into the stream, which is emptied before
    // each: it ends holding the last. Null stream: "AStream precisa estar definido".
    void ImprimirDAMDFePDF(QIODevice *stream, TMDFe *mdfe = nullptr) override;
    // Each event of the component's EventoMDFe with the given manifest, or else the
    // loaded one of its key (or none).
    void ImprimirEVENTO(TMDFe *mdfe = nullptr) override;
    // One PDF file per event ("<event Id digits>-procEventoMDFe.pdf"); ArquivoPDF lists
    // them joined by CRLF.
    void ImprimirEVENTOPDF(TMDFe *mdfe = nullptr) override;
    // With a manifest: the first event of its key with it, or else the first event
    // without one. Without: every event with its loaded manifest (or none), in order.
    // The stream is not emptied between events.
    void ImprimirEVENTOPDF(QIODevice *stream, TMDFe *mdfe = nullptr) override;

private:
    TZIDeMDFe &Componente() const;
    std::vector<TMDFe *> Manifestos(TMDFe *mdfe) const;
    // The loaded manifest whose key digits are those of the event's chMDFe, or null.
    TMDFe *ManifestoDoEvento(const TInfEventoCollectionItem &evento) const;
};

} // namespace mdfe
