// The screens of events, rejections, distribution and the accountant's log, and
// the NF-e family's hook of the events viewer.
#include "fiscal/ConexoesFiscais.h"

#include "app/RegistroEventos.h"
#include "app/RegistroFormularios.h"
#include "fiscal/UnitEventos.h"
#include "fiscal/UnitNSU.h"
#include "fiscal/UnitRejeicaoNF.h"
#include "fiscal/UnitRelatorioEnvioXML.h"
#include "fiscal/libFiscal.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"
#include "nfe/events/EventoNFe.h"
#include "platform/core/ErroLocalizado.h"

#include <QDir>

namespace {

// A stored NF-e event in a fresh component; raises when it cannot be read.
void carregaEventoNFe(TZIDeNFe &nfe, const QString &xml)
{
    // Blank text is refused before parsing, and XML that parses but holds no event is refused too,
    // so callers can count on at least one event.
    if (xml.trimmed().isEmpty() || !nfe.EventoNFe().LerXMLFromString(xml) || nfe.EventoNFe().evento.Count() == 0)
        throw ErroLocalizado(QStringLiteral("O XML do evento não pôde ser lido!"));
}

TRegistroEventos::Gancho ganchoNFe()
{
    TRegistroEventos::Gancho g;
    g.LerArquivo = [](const QString &arquivo, TRegistroEventos::Evento &evento) {
        TEventoNFe lido;
        // An unreadable file is reported by false, not by an exception, and `evento` is left
        // untouched.
        if (!lido.LerXML(arquivo) || lido.evento.Count() == 0)
            return false;
        // Only the first event of the file is used; the check above guarantees that it exists.
        const NFeEvento::TInfEvento &inf = lido.evento.GetItem(0)->infEvento;
        evento.chave = inf.chNFe;
        evento.dhEvento = inf.dhEvento;
        return true;
    };
    g.Imprimir = [](const QString &xml) {
        TFiscal f;
        f.ImprimirEvento(xml);
    };
    g.ExportarPDF = [](const QString &xml, const QString &pasta) {
        TZIDeNFe nfe;
        carregaEventoNFe(nfe, xml);
        // mkpath also succeeds when the folder already exists, so only a real failure raises.
        if (!QDir().mkpath(pasta))
            throw ErroLocalizado(QStringLiteral("Não foi possível criar a pasta \"") + pasta + QStringLiteral("\"!"));
        TZIDeNFeDANFeRL danfe;
        TFiscal f;
        f.ConfigurarDANFE(danfe);
        // Set after ConfigurarDANFE so that the caller's folder has the last word.
        danfe.setPathPDF(pasta);
        nfe.SetDANFE(&danfe);
        // `nfe` holds a plain pointer to `danfe`, which is destroyed before it. Declared last,
        // this guard is destroyed first and detaches the pointer while both objects are alive,
        // even when the PDF step throws.
        struct Solta {
            TZIDeNFe &nfe;
            ~Solta() { nfe.SetDANFE(nullptr); }
        } solta{nfe};
        nfe.ImprimirEventoPDF();
    };
    return g;
}

} // namespace

void RegistraTelasEventos()
{
    // The key is the model number, the same numbering as "Modelo" below.
    TRegistroEventos::registra(55, ganchoNFe());
    TRegistroFormularios::registraModal<TFormRelatorioEnvioXML>(QStringLiteral("TFormRelatorioEnvioXML"));
    TRegistroFormularios::registraModal<TFormRejeicaoNF>(QStringLiteral("TFormRejeicaoNF"));
    TRegistroFormularios::registraModal<TFormNSU>(QStringLiteral("TFormNSU"));
    // "ID": the document's row; "Modelo": its family (55, 57, 58 or 67).
    TRegistroFormularios::registra(QStringLiteral("TFormEventos"), [](QWidget *dono, const QVariantMap &p) {
        auto tela = std::make_unique<TFormEventos>(dono);
        tela->setDono(dono);
        // A missing parameter reads as 0. Both values are set before exec, which holds until the
        // screen closes.
        tela->setID(p.value(QStringLiteral("ID")).toInt());
        tela->setModelo(p.value(QStringLiteral("Modelo")).toInt());
        tela->exec();
    });
}
