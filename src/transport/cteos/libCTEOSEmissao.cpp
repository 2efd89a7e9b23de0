// The life of one CTEOS row at the tax authority: transmission, the answer stored on
// the row, consultation, printing, export and cancellation.
#include "transport/cteos/libCTEOS.h"
#include "fiscal/ConfiguracaoDFe.h"
#include "cte/events/EventoCTe.h"

#include "app/libConfig.h"
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "transport/DocumentoTransporte.h"
#include "transport/cte/EmissaoCTeComum.h"

using namespace cte;
using DocumentoTransporte::TTabela;

namespace {
const QString kNome = QStringLiteral("CTEOS");
}

// With configura false an empty function is passed in place of the set-up step: printing and
// exporting do this, while transmission, consultation and cancellation ask for the configured
// component. On false the callers that load directly stop without a message of their own.
bool TCTEOS::carregaDocumento(TZIDeCTe &componente, bool configura)
{
    return CTeComum::CarregaDocumento(
        componente, [this](QIODevice &s) { return CarregarXML(s); },
        configura ? std::function<void()>([&] { ConfigurarCTe(componente); }) : std::function<void()>(), kNome);
}

bool TCTEOS::CarregarXML(QIODevice &stream)
{
    const DocumentoTransporte::TGuardado g = DocumentoTransporte::CarregarXML(dm(), m_linha, ID_CTEOS, stream);
    // CHAVE is replaced even when the row has no XML and the result is false.
    CHAVE = g.chave;
    return g.temXML;
}

bool TCTEOS::SalvarRetorno(TZIDeCTe &componente, int modo, const QString &chaveReserva)
{
    const DocumentoTransporte::TRetorno r = CTeComum::Retorno(componente, modo, chaveReserva, kNome);
    // The object's fields change only once the row has accepted the answer; on false they keep
    // their earlier values.
    if (!CTeComum::GuardaRetorno(dm(), m_linha, ID_CTEOS, modo, r))
        return false;
    CSTAT = r.cStat;
    NPROT = r.nProt;
    XMOTIVO = r.xMotivo;
    CHAVE = r.chave;
    return true;
}

DocumentoTransporte::TEstado TCTEOS::LerEstado() { return m_linha.le(dm(), ID_CTEOS); }

// The state is filed under ID_CTEOS, so the id must be set before this call.
void TCTEOS::EstadoLido(const DocumentoTransporte::TEstado &lido) { m_linha.guarda(ID_CTEOS, lido); }

bool TCTEOS::Transmitir(int id) { return transmite(id, std::nullopt); }

bool TCTEOS::Transmitir(int id, int statusDaLista) { return transmite(id, statusDaLista); }

// The callbacks capture this object and read ID_CTEOS when they run, not when the bundle is built.
// Answers saved through it carry an empty reserve key.
CTeComum::DocumentoDaLinha TCTEOS::documentoDaLinha()
{
    return {TTabela::CTEOS, kNome, m_linha, [this](TZIDeCTe &c) { return carregaDocumento(c, true); },
            [this](TZIDeCTe &c, int modo) { return SalvarRetorno(c, modo, QString()); },
            [this](TZIDeCTeDACTeRL &d) { ConfigurarDACTE(d); }};
}

bool TCTEOS::transmite(int id, std::optional<int> statusDaLista)
{
    const TChavesDaLoja chaves(config()); // the shop's switches as stored now, for the whole road
    // Set before the transmission starts, because the loading and saving callbacks find the row
    // through ID_CTEOS.
    ID_CTEOS = id;
    const CTeComum::Transmissao t{documentoDaLinha(), [this](TZIDeCTe &c) { GerarCTeOS(c, true); },
                                  config().NF_Contigencia()};
    return CTeComum::Transmite(dm(), t, id, statusDaLista);
}

CTeComum::TExclusao TCTEOS::Excluir()
{
    // The DELETE is handed over as a callback, so ExcluiLinha decides whether and when it runs,
    // and its verdict goes back to the caller unchanged.
    return CTeComum::ExcluiLinha(dm(), documentoDaLinha(), ID_CTEOS, [&] {
        dm().Comando(QStringLiteral("DELETE FROM CTEOS WHERE ID = :ID"), {{QStringLiteral("ID"), ID_CTEOS}});
    });
}

void TCTEOS::Consultar()
{
    TZIDeCTe componente;
    if (!carregaDocumento(componente, true))
        return;
    // LocalDoEvento is what Cancelar left on this object, so a query meant to follow a
    // cancellation must use the same TCTEOS.
    if (!CTeComum::ConsultaODocumento(componente, m_linha, ID_CTEOS, LocalDoEvento))
        return;
    CTeComum::GuardaConsulta(dm(), componente, m_linha, ID_CTEOS, kNome,
                             [this](TZIDeCTe &c, int modo) { return SalvarRetorno(c, modo, QString()); });
}

void TCTEOS::Imprimir()
{
    TZIDeCTe componente;
    if (!carregaDocumento(componente, false))
        return;
    TZIDeCTeDACTeRL dacte;
    ConfigurarDACTE(dacte);
    componente.SetDACTE(&dacte);
    // The row keeps the authorisation's status after a cancellation: its event tells.
    dacte.Cancelada = DocumentoTransporte::Cancelado(dm(), TTabela::CTEOS, ID_CTEOS);
    componente.Conhecimentos().Imprimir();
}

void TCTEOS::Exportar()
{
    TZIDeCTe componente;
    if (!carregaDocumento(componente, false))
        return;
    TZIDeCTeDACTeRL dacte;
    ConfigurarDACTE(dacte);
    // The key returned by the export replaces CHAVE, so the caller can read it afterwards.
    CHAVE = CTeComum::ExportaDocumento(componente, dacte, Local, config().pastaPrograma());
}

void TCTEOS::Cancelar()
{
    // This press's place only: one that sends nothing leaves none for the query that
    // follows, whatever an earlier press on this object kept.
    LocalDoEvento.clear();
    QString justificativa;
    // Declining the question leaves before the document is loaded or anything is sent.
    if (!CTeComum::PedeJustificativa(QStringLiteral("Cancelamento de CTEOS"),
                                     QStringLiteral("CTEOS Cancelada devido a erro nos dados."), justificativa))
        return;
    TZIDeCTe componente;
    if (!carregaDocumento(componente, true))
        return;
    QString xmlEvento;
    if (!CTeComum::EnviaCancelamento(componente, justificativa, Agora(), xmlEvento, LocalDoEvento))
        return;
    // Reached only after a successful send. The event is stored apart and CSTAT is not touched
    // here, which is why Imprimir asks Cancelado instead of reading the status.
    DocumentoTransporte::InserirEvento(dm(), TTabela::CTEOS, ID_CTEOS, xmlEvento,
                                       QStringLiteral("Erro ao salvar evento de cancelamento!\r"));
    // Item 0 is the event just sent. The warning about unwritten files comes last, when the event
    // is already stored.
    const cte::TRetInfEvento &r = componente.EventoCTe().Evento.GetItem(0)->RetInfEvento;
    ConfiguracaoDFe::AvisaArquivosNaoGravados(componente, r.cStat, r.xMotivo);
}
