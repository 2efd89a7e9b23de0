// The MDF-e list screen in the screen registry and the MDF-e family's hook of the
// events viewer: an event file read as an MDF-e event, printed and exported through
// the MDF-e component and its printout.
#include "transport/ConexoesTransporte.h"

#include "app/RegistroEventos.h"
#include "app/RegistroFormularios.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "mdfe/events/EventoMDFe.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"
#include "platform/core/ErroLocalizado.h"
#include "transport/mdfe/UnitMDF.h"
#include "transport/mdfe/libMDF.h"

#include <QDir>

namespace {

// A stored MDF-e event in a configured component with its printout linked; raises
// when it cannot be read. The printout stays linked while `imprime` runs.
void comEvento(const QString &xml, const QString &pastaPDF, const std::function<void(mdfe::TZIDeMDFe &)> &imprime)
{
    TMDF m;
    mdfe::TZIDeMDFe componente;
    m.ConfiguraMDFe(componente);
    if (xml.trimmed().isEmpty() || !componente.EventoMDFe().LerXMLFromString(xml)
        || componente.EventoMDFe().Evento.Count() == 0)
        throw ErroLocalizado(QStringLiteral("O XML do evento não pôde ser lido!"));
    mdfe::TZIDeMDFeDAMDFeRL damdfe;
    m.ConfiguraDAMDFE(damdfe);
    if (!pastaPDF.isEmpty())
        damdfe.setPathPDF(pastaPDF);
    componente.SetDAMDFE(&damdfe);
    struct Solta {
        mdfe::TZIDeMDFe &c;
        ~Solta() { c.SetDAMDFE(nullptr); }
    } solta{componente};
    imprime(componente);
}

TRegistroEventos::Gancho ganchoMDFe()
{
    TRegistroEventos::Gancho g;
    g.LerArquivo = [](const QString &arquivo, TRegistroEventos::Evento &evento) {
        mdfe::TEventoMDFe lido;
        if (!lido.LerXML(arquivo) || lido.Evento.Count() == 0)
            return false;
        const mdfe::TInfEvento &inf = lido.Evento.GetItem(0)->InfEvento;
        evento.chave = inf.chMDFe;
        evento.dhEvento = inf.dhEvento;
        return true;
    };
    g.Imprimir = [](const QString &xml) {
        comEvento(xml, QString(), [](mdfe::TZIDeMDFe &c) { c.ImprimirEvento(); });
    };
    g.ExportarPDF = [](const QString &xml, const QString &pasta) {
        if (!QDir().mkpath(pasta))
            throw ErroLocalizado(QStringLiteral("Não foi possível criar a pasta \"") + pasta + QStringLiteral("\"!"));
        comEvento(xml, pasta, [](mdfe::TZIDeMDFe &c) { c.ImprimirEventoPDF(); });
    };
    return g;
}

} // namespace

void RegistraTelasMDF()
{
    TRegistroEventos::registra(58, ganchoMDFe());
    TRegistroFormularios::registraModal<TFormMDF>(QStringLiteral("TFormMDF"));
}
