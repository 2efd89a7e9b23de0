// The life of one CTE row at the tax authority: transmission, the answer stored on
// the row, consultation, printing, export and cancellation.
#include "transport/cte/libCTE.h"

#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/libConfig.h"
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/events/EventoCTe.h"
#include "cte/model/CTeClasses.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "cte/webservices/ZIDeCTeWebServices.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "platform/core/Caminhos.h"
#include "transport/DocumentoTransporte.h"

#include <QBuffer>
#include <QFileInfo>

using namespace cte;
using DocumentoTransporte::TTabela;

namespace {

// Loads the row's stored CT-e into the component (configured first when asked);
// false after telling the operator when the row holds no XML.
bool carregaConhecimento(TCTE &cte, TZIDeCTe &componente, bool configura)
{
    QBuffer guardado;
    guardado.open(QIODevice::ReadWrite);
    if (!cte.CarregarXML(guardado)) {
        TQVBase::Aviso(DocumentoTransporte::TextoSemXML());
        return false;
    }
    if (configura)
        cte.ConfigurarCTe(componente);
    componente.Conhecimentos().LoadFromStream(guardado);
    if (componente.Conhecimentos().Count() == 0) {
        TQVBase::Aviso(QStringLiteral("O XML guardado do CTE não pôde ser lido."));
        return false;
    }
    return true;
}

// Prints what was stored: a printing failure is told and leaves the row as it is, so
// the DACTE can be printed again from the list.
void imprimeGravado(TZIDeCTe &componente)
{
    try {
        componente.Conhecimentos().Imprimir();
    } catch (const std::exception &e) {
        TQVBase::Aviso(QStringLiteral("O CTE foi gravado, mas não foi possível imprimi-lo:\n")
                       + QString::fromUtf8(e.what()));
    }
}

} // namespace

bool TCTE::CarregarXML(QIODevice &stream)
{
    const DocumentoTransporte::TGuardado g = DocumentoTransporte::CarregarXML(dm(), TTabela::CTE, ID_CTE, stream);
    CHAVE = g.chave;
    return g.temXML;
}

bool TCTE::SalvarRetorno(TZIDeCTe &componente, int modo)
{
    CSTAT = 0;
    NPROT.clear();
    XMOTIVO.clear();
    Conhecimento *doc = componente.Conhecimentos().Count() > 0 ? componente.Conhecimentos().Items(0) : nullptr;
    if (modo == 1) {
        const TProcCTe *prot = doc ? &doc->CTe().procCTe : nullptr;
        const TCTeRecepcao &envio = componente.WebServices().Recepcao();
        if (prot && prot->cStat > 0) {
            CSTAT = prot->cStat;
            NPROT = prot->nProt;
            XMOTIVO = prot->xMotivo;
        } else if (!TZIDeCTe::CStatProcessado(envio.cStat)) {
            // A rejection comes without a protocol for the document: the send's own status.
            // An authorisation that did not reach the document is no status of it.
            CSTAT = envio.cStat;
            XMOTIVO = envio.xMotivo;
        }
    } else if (modo == 2) {
        const TCTeConsulta &consulta = componente.WebServices().Consulta();
        CSTAT = consulta.cStat;
        NPROT = consulta.Protocolo;
        XMOTIVO = consulta.XMotivo;
    }
    if (modo > 0 && CSTAT == 0)
        XMOTIVO = DocumentoTransporte::MotivoSemStatus();

    // Without the document there is nothing to store: the status alone would not match
    // the row's XML.
    if (!doc)
        throw EZIDeCTeException(QStringLiteral("Erro ao salvar retorno!\rNenhum CT-e carregado."));
    DocumentoTransporte::TRetorno r;
    r.chave = doc->NumID();
    r.cStat = CSTAT;
    r.nProt = NPROT;
    r.xMotivo = XMOTIVO;
    r.xml = doc->XMLOriginal();
    DocumentoTransporte::SalvarRetorno(dm(), TTabela::CTE, ID_CTE, r);
    CHAVE = r.chave;
    return true;
}

void TCTE::Transmitir(int id)
{
    TZIDeCTe componente;
    Limpar();
    ID_CTE = id;
    GerarCTe(componente, true);
    SalvarRetorno(componente, 0);

    TZIDeCTeDACTeRL dacte;
    ConfigurarDACTE(dacte);
    componente.SetDACTE(&dacte);
    try {
        componente.Enviar(QStringLiteral("1"), false, false);
    } catch (const std::exception &e) {
        const TCTeRecepcao &envio = componente.WebServices().Recepcao();
        const int cStat = envio.cStat;
        QString motivo = envio.xMotivo;
        // The authority answered (a rejection): its status and reason are the row's now.
        if (cStat > 0)
            SalvarRetorno(componente, 1);
        else if (motivo.trimmed().isEmpty())
            motivo = TQVBase::TextoDoErro(e, QStringLiteral("CTE %1").arg(id));
        TQVBase::Aviso(QStringLiteral("cStat: ") + QString::number(cStat) + QStringLiteral("\r")
                       + QStringLiteral("xMotivo: ") + motivo);
        return;
    }
    SalvarRetorno(componente, 1);
    if (CSTAT == 100)
        imprimeGravado(componente);
}

void TCTE::Consultar()
{
    TZIDeCTe componente;
    if (!carregaConhecimento(*this, componente, false))
        return;
    ConfigurarCTe(componente);
    componente.Consultar(QString(), false);
    SalvarRetorno(componente, 2);
}

void TCTE::Imprimir()
{
    TZIDeCTe componente;
    if (!carregaConhecimento(*this, componente, false))
        return;
    TZIDeCTeDACTeRL dacte;
    ConfigurarDACTE(dacte);
    componente.SetDACTE(&dacte);
    const QString logo = Caminhos::CaminhoArmazenado(config().NF_Local_LogoNFe(), config().pastaPrograma());
    if (!logo.isEmpty() && QFileInfo(logo).isFile())
        dacte.Logo = logo;
    componente.Conhecimentos().Imprimir();
}

void TCTE::Exportar()
{
    TZIDeCTe componente;
    if (!carregaConhecimento(*this, componente, false))
        return;
    CHAVE = componente.Conhecimentos().Items(0)->NumID();
    TZIDeCTeDACTeRL dacte;
    ConfigurarDACTE(dacte);
    componente.SetDACTE(&dacte);
    DocumentoTransporte::ExportarArquivos(
        dacte, DocumentoTransporte::PastaExportacao(Local, config().pastaPrograma()), CHAVE,
        [&] { componente.Conhecimentos().ImprimirPDF(); },
        [&](const QString &arquivo) { return componente.Conhecimentos().GravarXML(arquivo); });
}

void TCTE::Cancelar()
{
    QString justificativa = QStringLiteral("CTE Cancelada devido a erro nos dados.");
    TQVInput entrada;
    if (!entrada.PedeTexto(QStringLiteral("Cancelamento de CTE"), QStringLiteral("Digite a justificativa..."), false,
                           justificativa))
        return;
    TZIDeCTe componente;
    if (!carregaConhecimento(*this, componente, true))
        return;
    TInfEventoCollectionItem &item = *componente.EventoCTe().Evento.New();
    item.InfEvento.dhEvento = Agora();
    item.InfEvento.tpEvento = TZIDeTipoEvento::teCancelamento;
    item.InfEvento.detEvento.xJust = justificativa;

    const TCTeEnvEvento &envio = componente.WebServices().EnvEvento();
    bool enviado = false;
    try {
        enviado = componente.EnviarEvento(1);
    } catch (const std::exception &) {
        // Without an answer (no connection, certificate, validation) the component's
        // error reaches the caller; an answer is told below.
        if (envio.cStat == 0)
            throw;
    }
    // The answer to this event (matched by key, type and sequence), when the authority
    // gave one.
    const TRetInfEvento &r = item.RetInfEvento;
    if (r.cStat == 0) {
        // Refused as a whole: no answer names the event.
        const TRetEventoCTe &resposta = envio.EventoRetorno();
        const int cOrgao = resposta.retEvento.Count() > 0 ? resposta.retEvento.GetItem(0)->RetInfEvento.cOrgao : 0;
        TQVBase::Aviso(QStringLiteral("Ocorreram erros ao enviar o cancelamento:\rLote: ")
                       + QString::number(envio.idLote) + QStringLiteral("\rAmbiente: ")
                       + TipoAmbienteParaTexto(envio.TpAmb) + QStringLiteral("\rOrgao: ") + QString::number(cOrgao)
                       + QStringLiteral("\rStatus: ") + QString::number(envio.cStat) + QStringLiteral("\rMotivo: ")
                       + envio.xMotivo);
        return;
    }
    if (!enviado || (r.cStat != 135 && r.cStat != 136) || r.XML.trimmed().isEmpty()) {
        TQVBase::Aviso(QStringLiteral("Ocorreu o seguinte erro ao enviar o cancelamento:\rCódigo: ")
                       + QString::number(r.cStat) + QStringLiteral("\rMotivo: ") + r.xMotivo);
        return;
    }
    DocumentoTransporte::InserirEvento(dm(), TTabela::CTE, ID_CTE, r.XML,
                                       QStringLiteral("Erro ao salvar evento de cancelamento!\r"));
}
