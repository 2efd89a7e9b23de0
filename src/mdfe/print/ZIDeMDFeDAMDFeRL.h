#pragma once

// The MDF-e print component: prints the DAMDFE and the event printouts of the linked
// MDF-e component on the report engine, to the printer (or preview) through the
// output the program installs, to PDF files or to a stream.
#include "dfe/print/ZIDeImpressaoDocumentos.h"
#include "mdfe/print/ZIDeMDFeDAEventoRL.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/print/ZIDeMDFeDAMDFeClass.h"

namespace mdfe {

class TZIDeMDFeDAMDFeRL
    : public TZIDeImpressaoListaDocumentos<TZIDeMDFeDAMDFeClass, TfrmMDFeDAEventoRL, EZIDeMDFeException,
                                           &TZIDeMDFeDAMDFeClass::ZIDeMDFe, &TZIDeMDFe::Manifestos, &TManifesto::MDFe,
                                           &TZIDeMDFe::EventoMDFe>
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
    // The events (ImprimirEVENTO, ImprimirEVENTOPDF) are the shared entries': each with
    // the given manifest, or else the loaded one of its key (or none); one PDF file per
    // event ("<event Id digits>-procEventoMDFe.pdf", ArquivoPDF listing them joined by
    // CRLF); into the stream the first event of the given manifest's key (or else the
    // first event without one) or every event with its loaded manifest, as one PDF, the
    // stream not emptied.

protected:
    TfrmMDFeDAEventoRL::Fabrica FabricaEvento() const override;
};

} // namespace mdfe
