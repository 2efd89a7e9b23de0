#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/events/EventoMDFe.h"
#include "mdfe/print/ZIDeMDFeDAEventoRL.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRLRetrato.h"

namespace mdfe {

namespace {

QString Digitos(const QString &id) { return ZIDeDFeUtil::CaracteresChave(id); }

void ExigeStream(const QIODevice *stream)
{
    if (!stream)
        throw EZIDeMDFeException(QStringLiteral("AStream precisa estar definido"));
}

} // namespace

TZIDeMDFeDAMDFeRL::TZIDeMDFeDAMDFeRL() = default;

TZIDeMDFe &TZIDeMDFeDAMDFeRL::Componente() const
{
    if (!ZIDeMDFe())
        throw EZIDeMDFeException(QStringLiteral("Componente ZIDeMDFe não associado."));
    return *ZIDeMDFe();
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
    const QString chave = Digitos(evento.InfEvento.chMDFe);
    const TManifestos &lista = Componente().Manifestos();
    for (int i = 0; i < lista.Count(); ++i)
        if (lista.Items(i)->NumID() == chave)
            return &lista.Items(i)->MDFe();
    return nullptr;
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
        const QString chave = Digitos(m->infMDFe.Id);
        const QString nome = NomeArquivoPDF(chave + QStringLiteral("-mdfe.pdf"), varios, chave);
        TfrlDAMDFeRL::SalvarPDF(*this, *m, nome);
        setArquivoPDF(nome);
    }
}

void TZIDeMDFeDAMDFeRL::ImprimirDAMDFePDF(QIODevice *stream, TMDFe *mdfe)
{
    ExigeStream(stream);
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
    setArquivoPDF({});
    TZIDeMDFe &c = Componente();
    const bool porChave = !mdfe && c.Manifestos().Count() > 0;
    const bool varios = c.EventoMDFe().Evento.Count() > 1;
    QStringList nomes;
    for (const TInfEventoCollectionItem *ev : c.EventoMDFe().Evento) {
        const QString id = Digitos(ev->InfEvento.Id);
        const QString nome = NomeArquivoPDF(id + QStringLiteral("-procEventoMDFe.pdf"), varios, id);
        TfrmMDFeDAEventoRL::SalvarPDF(TfrmMDFeDAEventoRL::Layout(), *this, *ev,
                                      porChave ? ManifestoDoEvento(*ev) : mdfe, nome);
        nomes << nome;
        setArquivoPDF(nomes.join(QStringLiteral("\r\n")));
    }
}

void TZIDeMDFeDAMDFeRL::ImprimirEVENTOPDF(QIODevice *stream, TMDFe *mdfe)
{
    ExigeStream(stream);
    TZIDeMDFe &c = Componente();
    const TInfEventoCollection &eventos = c.EventoMDFe().Evento;
    if (eventos.Count() == 0)
        return;
    std::vector<TfrmMDFeDAEventoRL::Par> pares;
    if (mdfe || c.Manifestos().Count() == 0) {
        const QString chave = mdfe ? Digitos(mdfe->infMDFe.Id) : QString();
        for (const TInfEventoCollectionItem *ev : eventos)
            if (mdfe && Digitos(ev->InfEvento.chMDFe) == chave) {
                pares.emplace_back(ev, mdfe);
                break;
            }
        if (pares.empty())
            pares.emplace_back(eventos.GetItem(0), nullptr);
    } else {
        for (const TInfEventoCollectionItem *ev : eventos)
            pares.emplace_back(ev, ManifestoDoEvento(*ev));
    }
    TfrmMDFeDAEventoRL::SalvarPDF(TfrmMDFeDAEventoRL::Layout(), *this, pares, stream);
}

} // namespace mdfe
