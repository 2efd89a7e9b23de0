#pragma once

// The CT-e print component: prints the DACTE, the event printout and the voiding
// printout of the linked CT-e component on the report engine, to the printer (or
// preview) through the output the program installs, to PDF files or to a stream.
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTEClass.h"
#include "cte/print/ZIDeCTeDACTeRLBase.h"
#include "cte/print/ZIDeCTeDAEventoRL.h"
#include "dfe/print/ZIDeImpressaoDocumentos.h"

namespace cte {

enum class TLayoutDACTe { Retrato, RetratoA5 };

class TZIDeCTeDACTeRL
    : public TZIDeImpressaoListaDocumentos<TZIDeCTeDACTEClass, TfrmCTeDAEventoRL, EZIDeCTeException,
                                           &TZIDeCTeDACTEClass::ZIDeCTE, &TZIDeCTe::Conhecimentos, &Conhecimento::CTe,
                                           &TZIDeCTe::EventoCTe>
{
public:
    TZIDeCTeDACTeRL();

    // Kept for the settings; no print operation reads it.
    bool PrintDialog = true;
    // A picture file the DACTE and event layouts draw faint when it exists.
    QString MarcadAgua;

    // The DACTE of the given CT-e, or of every loaded document as one job.
    void ImprimirDACTE(TCTe *cte = nullptr) override;
    // One PDF file per document: "<key>-cte.pdf" in the PDF folder, or NomeDocumento.
    // With several documents a NomeDocumento gives each its own name (the document's
    // key added to it), so no file is written over. ArquivoPDF holds the last name;
    // each document's NomeArqPDF its own.
    void ImprimirDACTEPDF(TCTe *cte = nullptr) override;
    // The given CT-e, or every loaded document in order, as one PDF in the stream
    // (emptied first), always in the A4 layout. Null stream: "AStream precisa estar
    // definido".
    void ImprimirDACTEPDF(QIODevice *stream, TCTe *cte = nullptr) override;
    // The events (ImprimirEVENTO, ImprimirEVENTOPDF) are the shared entries': to the
    // printer each with the loaded document of its key (compared as stored), or with
    // the given CT-e when none is loaded; one PDF file per event
    // ("<event Id>-procEventoCTe.pdf", ArquivoPDF listing them joined by CRLF, several
    // with a NomeDocumento getting a name each); into the stream (emptied first) the
    // first event of the given CT-e's key (or else the first event without CT-e) or
    // every event with its loaded document, as one PDF.
    // The component's voiding request with its answer.
    void ImprimirINUTILIZACAO(TCTe *cte = nullptr) override;
    // "<voiding ID>-procInutCTe.pdf" (or NomeDocumento); the name goes to ArquivoPDF.
    void ImprimirINUTILIZACAOPDF(TCTe *cte = nullptr) override;

    // The layout TamanhoPapel chooses, and where the layouts register.
    TLayoutDACTe LayoutEscolhido() const;
    static void RegistrarLayout(TLayoutDACTe layout, TfrmDACTeRL::Fabrica fabrica);

protected:
    TfrmCTeDAEventoRL::Fabrica FabricaEvento() const override;

private:
    TZIDeCTe &Componente() const;
    TfrmDACTeRL::Fabrica Fabrica(TLayoutDACTe layout) const;
};

} // namespace cte
