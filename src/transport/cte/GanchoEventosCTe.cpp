/*
 * Builds the three callbacks of the events viewer's hook. Reading a file needs only a bare event
 * reader, while printing and exporting both go through comEvento, which loads the stored text into
 * a configured component, links a DACTE and runs the one call that differs. Component and DACTE
 * live just for that call.
 */
#include "transport/cte/GanchoEventosCTe.h"

#include "cte/component/ZIDeCTe.h"
#include "cte/events/EventoCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "platform/core/ErroLocalizado.h"

#include <QDir>

namespace {

using Configura = std::function<void(cte::TZIDeCTe &)>;
using ConfiguraDACTE = std::function<void(cte::TZIDeCTeDACTeRL &)>;

// The first event read holds a CT-e event with its key.
bool eventoComChave(const cte::TEventoCTe &ev)
{
    // The count is tested first, so GetItem(0) is not reached on an empty list.
    return ev.Evento.Count() > 0 && !ev.Evento.GetItem(0)->InfEvento.chCTe.trimmed().isEmpty();
}

// A stored CT-e event in a configured component with its DACTE linked while
// `imprime` runs; raises when the text is no CT-e event.
void comEvento(const Configura &configura, const ConfiguraDACTE &configuraDACTE, const QString &xml,
               const QString &pastaPDF, const std::function<void(cte::TZIDeCTe &)> &imprime)
{
    cte::TZIDeCTe componente;
    configura(componente);
    if (xml.trimmed().isEmpty() || !componente.EventoCTe().LerXMLFromString(xml)
        || !eventoComChave(componente.EventoCTe()))
        throw ErroLocalizado(QStringLiteral("O XML do evento não pôde ser lido!"));
    cte::TZIDeCTeDACTeRL dacte;
    configuraDACTE(dacte);
    // Comes after configuraDACTE so that a given folder replaces the configured one; Imprimir
    // passes an empty folder and keeps it.
    if (!pastaPDF.isEmpty())
        dacte.setPathPDF(pastaPDF);
    componente.SetDACTE(&dacte);
    // Declared after dacte and so destroyed before it: the link is cleared while the DACTE still
    // exists, even when imprime throws.
    struct Solta {
        cte::TZIDeCTe &c;
        ~Solta() { c.SetDACTE(nullptr); }
    } solta{componente};
    imprime(componente);
}

} // namespace

TRegistroEventos::Gancho GanchoEventosCTe(Configura configura, ConfiguraDACTE configuraDACTE)
{
    TRegistroEventos::Gancho g;
    g.LerArquivo = [](const QString &arquivo, TRegistroEventos::Evento &evento) {
        cte::TEventoCTe lido;
        if (!lido.LerXML(arquivo) || !eventoComChave(lido))
            return false;
        const cte::TInfEvento &inf = lido.Evento.GetItem(0)->InfEvento;
        evento.chave = inf.chCTe;
        evento.dhEvento = inf.dhEvento;
        return true;
    };
    g.Imprimir = [configura, configuraDACTE](const QString &xml) {
        comEvento(configura, configuraDACTE, xml, QString(), [](cte::TZIDeCTe &c) { c.ImprimirEvento(); });
    };
    g.ExportarPDF = [configura, configuraDACTE](const QString &xml, const QString &pasta) {
        if (!QDir().mkpath(pasta))
            throw ErroLocalizado(QStringLiteral("Não foi possível criar a pasta \"") + pasta + QStringLiteral("\"!"));
        // "/pdf" becomes "/pdf/", while "/pdf/" stays as it is.
        const QString destino = pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
        comEvento(configura, configuraDACTE, xml, destino, [](cte::TZIDeCTe &c) { c.ImprimirEventoPDF(); });
    };
    return g;
}
