#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/ZIDeVinculo.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/events/EventoMDFe.h"
#include "mdfe/print/ZIDeMDFeDAEventoRL.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRLRetrato.h"

namespace mdfe {

using ZIDeDFeUtil::CaracteresChave;

TZIDeMDFeDAMDFeRL::TZIDeMDFeDAMDFeRL() = default;

TZIDeMDFe &TZIDeMDFeDAMDFeRL::Componente() const
{
    return Associado<EZIDeMDFeException>(ZIDeMDFe(), QStringLiteral("ZIDeMDFe"));
}

std::vector<TMDFe *> TZIDeMDFeDAMDFeRL::Manifestos(TMDFe *mdfe) const
{
    if (mdfe)
        return {mdfe};
    std::vector<TMDFe *> r;
    if (ZIDeMDFe())
        for (int i = 0; i < ZIDeMDFe()->Manifestos().Count(); ++i)
            r.push_back(&ZIDeMDFe()->Manifestos().Items(i)->MDFe());
    return r;
}

TMDFe *TZIDeMDFeDAMDFeRL::ManifestoDoEvento(const TInfEventoCollectionItem &evento) const
{
    auto *doc = Componente().Manifestos().ItemDaChave(CaracteresChave(evento.InfEvento.chMDFe));
    return doc ? &doc->MDFe() : nullptr;
}

void TZIDeMDFeDAMDFeRL::ImprimirDAMDFe(TMDFe *mdfe)
{
    const std::vector<TMDFe *> lista = Manifestos(mdfe);
    TfrlDAMDFeRL::Imprimir(*this, {lista.begin(), lista.end()});
}

void TZIDeMDFeDAMDFeRL::ImprimirDAMDFePDF(TMDFe *mdfe)
{
    setArquivoPDF({});
    const std::vector<TMDFe *> lista = Manifestos(mdfe);
    const bool varios = lista.size() > 1;
    for (TMDFe *m : lista) {
        const QString chave = CaracteresChave(m->infMDFe.Id);
        const QString nome = NomeArquivoPDF(chave + QStringLiteral("-mdfe.pdf"), varios, chave);
        TfrlDAMDFeRL::SalvarPDF(*this, *m, nome);
        setArquivoPDF(nome);
    }
}

void TZIDeMDFeDAMDFeRL::ImprimirDAMDFePDF(QIODevice *stream, TMDFe *mdfe)
{
    TDFeReportFortes::ExigirStream<EZIDeMDFeException>(stream);
    for (TMDFe *m : Manifestos(mdfe)) {
        TDFeReportFortes::EsvaziarStream(*stream);
        TfrlDAMDFeRL::SalvarPDF(*this, *m, stream);
    }
}

void TZIDeMDFeDAMDFeRL::ImprimirEVENTO(TMDFe *mdfe)
{
    TZIDeMDFe &c = Componente();
    for (const TInfEventoCollectionItem *ev : c.EventoMDFe().Evento)
        TfrmMDFeDAEventoRL::Imprimir(TfrmMDFeDAEventoRL::Layout(), *this, *ev, mdfe ? mdfe : ManifestoDoEvento(*ev));
}

void TZIDeMDFeDAMDFeRL::ImprimirEVENTOPDF(TMDFe *mdfe)
{
    SalvarEventosPDF(Componente().EventoMDFe().Evento, QStringLiteral("-procEventoMDFe.pdf"),
                     [&](const TInfEventoCollectionItem &ev, const QString &nome) {
                         TfrmMDFeDAEventoRL::SalvarPDF(TfrmMDFeDAEventoRL::Layout(), *this, ev,
                                                       mdfe ? mdfe : ManifestoDoEvento(ev), nome);
                     });
}

void TZIDeMDFeDAMDFeRL::ImprimirEVENTOPDF(QIODevice *stream, TMDFe *mdfe)
{
    TDFeReportFortes::ExigirStream<EZIDeMDFeException>(stream);
    TZIDeMDFe &c = Componente();
    const QString chave = mdfe ? CaracteresChave(mdfe->infMDFe.Id) : QString();
    const auto pares = TfrmMDFeDAEventoRL::ParesDoStream(
        c.EventoMDFe().Evento, mdfe, c.Manifestos().Count() > 0,
        [&](const TInfEventoCollectionItem &ev) { return CaracteresChave(ev.InfEvento.chMDFe) == chave; },
        [&](const TInfEventoCollectionItem &ev) { return ManifestoDoEvento(ev); });
    TfrmMDFeDAEventoRL::SalvarPDF(TfrmMDFeDAEventoRL::Layout(), *this, pares, stream);
}

} // namespace mdfe
