#pragma once

// The CT-e print component: prints the DACTE, the event printout and the voiding
// printout of the linked CT-e component on the report engine, to the printer (or
// preview) through the output the program installs, to PDF files or to a stream.
#include "cte/print/ZIDeCTeDACTEClass.h"
#include "cte/print/ZIDeCTeDACTeRLBase.h"

#include <utility>
#include <vector>

namespace cte {

struct TInfEventoCollectionItem;

enum class TLayoutDACTe { Retrato, RetratoA5 };

class TZIDeCTeDACTeRL : public TZIDeCTeDACTEClass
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
    // Each event of the component's EventoCTe with the loaded document of its key
    // (compared as stored), or with the given CT-e when none is loaded.
    void ImprimirEVENTO(TCTe *cte = nullptr) override;
    // One PDF file per event ("<event Id>-procEventoCTe.pdf"); ArquivoPDF lists them
    // all, joined by CRLF. Several events with a NomeDocumento get a name each.
    void ImprimirEVENTOPDF(TCTe *cte = nullptr) override;
    // With a CT-e (or nothing loaded): the first event of its key, or else the first
    // event without CT-e. Otherwise every event with its loaded document (or none), in
    // order, as one PDF.
    void ImprimirEVENTOPDF(QIODevice *stream, TCTe *cte = nullptr) override;
    // The component's voiding request with its answer.
    void ImprimirINUTILIZACAO(TCTe *cte = nullptr) override;
    // "<voiding ID>-procInutCTe.pdf" (or NomeDocumento); the name goes to ArquivoPDF.
    void ImprimirINUTILIZACAOPDF(TCTe *cte = nullptr) override;

    // The layout TamanhoPapel chooses, and where the layouts register.
    TLayoutDACTe LayoutEscolhido() const;
    static void RegistrarLayout(TLayoutDACTe layout, TfrmDACTeRL::Fabrica fabrica);

private:
    TZIDeCTe &Componente() const;
    TfrmDACTeRL::Fabrica Fabrica(TLayoutDACTe layout) const;
    std::vector<TCTe *> Documentos(TCTe *cte) const;
    // The loaded document whose key digits are those of the event's chCTe (as stored
    // when `comoArmazenada`), or null.
    TCTe *DocumentoDoEvento(const TInfEventoCollectionItem &evento, bool comoArmazenada) const;
};

} // namespace cte
