/*
 * Turns each DAMDFE print call into a choice of manifests and hands them to the layout class. The
 * calls differ in where the output goes: the printer, one file per manifest or a stream. The
 * shared base picks the documents and needs from here a description and the event layout factory.
 */
#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/ZIDeVinculo.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/events/EventoMDFe.h"
#include "mdfe/print/ZIDeMDFeDAEventoRL.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRLRetrato.h"

namespace mdfe {

namespace {

// The events print with the given manifest first; the stream is not emptied.
const TZIDeMDFeDAMDFeRL::Descricao &DescricaoMDFe()
{
    // Built on the first call and shared by every instance, which works because the lambdas
    // capture nothing.
    static const TZIDeMDFeDAMDFeRL::Descricao d{
        [](const TMDFe &mdfe) { return mdfe.infMDFe.Id; },
        [](const TInfEventoCollectionItem &ev) { return ev.InfEvento.chMDFe; },
        [](const TInfEventoCollectionItem &ev) { return ev.InfEvento.Id; },
        QStringLiteral("-mdfe.pdf"),
        QStringLiteral("-procEventoMDFe.pdf"),
        {},
        QStringLiteral("ZIDeMDFe")};
    return d;
}

} // namespace

TZIDeMDFeDAMDFeRL::TZIDeMDFeDAMDFeRL() : TZIDeImpressaoListaDocumentos(DescricaoMDFe()) {}

TfrmMDFeDAEventoRL::Fabrica TZIDeMDFeDAMDFeRL::FabricaEvento() const { return TfrmMDFeDAEventoRL::Layout(); }

void TZIDeMDFeDAMDFeRL::ImprimirDAMDFe(TMDFe *mdfe)
{
    const std::vector<TMDFe *> lista = Documentos(mdfe);
    TfrlDAMDFeRL::Imprimir(*this, {lista.begin(), lista.end()});
}

void TZIDeMDFeDAMDFeRL::ImprimirDAMDFePDF(TMDFe *mdfe)
{
    SalvarDocumentosPDF(mdfe, [&](const TMDFe &m, const QString &nome, int) { TfrlDAMDFeRL::SalvarPDF(*this, m, nome); });
}

void TZIDeMDFeDAMDFeRL::ImprimirDAMDFePDF(QIODevice *stream, TMDFe *mdfe)
{
    // Checked first because the stream is dereferenced in the loop.
    TDFeReportFortes::ExigirStream<EZIDeMDFeException>(stream);
    for (TMDFe *m : Documentos(mdfe)) {
        // With an empty list the loop does not run and the stream keeps what it held.
        TDFeReportFortes::EsvaziarStream(*stream);
        TfrlDAMDFeRL::SalvarPDF(*this, *m, stream);
    }
}

} // namespace mdfe
