#pragma once

// The steps of issuing that the CT-e and the CT-e OS take alike on the CT-e
// component: the stored document loaded, the answer the component holds turned into
// what the row stores, the send with its failure told, the printout of a stored
// document, and the cancellation event with its answer checked.
//
// Each routine names the document in its messages by `nome` ("CTE", "CTEOS").

#include "transport/DocumentoTransporte.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;
class TDataModulo;

namespace cte {
class TZIDeCTe;
class TZIDeCTeDACTeRL;
} // namespace cte

namespace CTeComum {

// Reads a row's stored XML into the stream; false when the row holds none.
using LeituraXML = std::function<bool(QIODevice &)>;

// The row's stored document into the component (`configura` runs first when given):
// false after telling the operator when the row holds no XML, or an XML the component
// cannot read.
bool CarregaDocumento(cte::TZIDeCTe &componente, const LeituraXML &carregaXML, const std::function<void()> &configura,
                      const QString &nome);

// What the row stores of the component's first document: mode 0 as built (status 0),
// 1 the send's answer (the document's protocol; without one, the send service's
// status), 2 the consultation's answer; for modes above 0 a status 0 gives "Falha na
// Transmissão", and an authorisation counts only with the protocol of this very
// document (DocumentoTransporte::ConfereAutorizacao: otherwise status 0, the reason to
// query the key, the row's document kept).
// The key is the document's (`chaveReserva` when it has none), the XML the document
// as the component holds it. A component without a document raises: the status alone
// would not match the row's XML.
DocumentoTransporte::TRetorno Retorno(cte::TZIDeCTe &componente, int modo, const QString &chaveReserva,
                                      const QString &nome);

// The warning of the list's status guard for a document the authority authorised
// (100) or cancelled (101): "Já autorizada!" or "Cancelada!"; empty for any other
// status.
QString MotivoRecusaReenvio(int cStat);
// True after telling the operator that warning, as the list screens do; false for
// any other status.
bool RecusaReenvio(int cStat);

// Stores `r`, the state of the component's first document after mode `modo` (Retorno),
// on row `id` through the row's move (`linha`): over the state read or left there by
// this road only; an authorisation the send brought (mode 1) also over another build of
// its key stored meanwhile (DocumentoTransporte::MudarParaAutorizado). True when
// stored. An answer (modes 1, 2) kept from being stored by a row held at another
// terminal raises DocumentoTransporte::ErroEmUso sending the operator to "Consultar".
bool GuardaRetorno(TDataModulo &dm, DocumentoTransporte::TLinhaLida &linha, int id, int modo,
                   const DocumentoTransporte::TRetorno &r);

// What the family (TCTE, TCTEOS) gives the operations it shares on one row's stored
// document.
struct DocumentoDaLinha {
    DocumentoTransporte::TTabela tabela;
    // "CTE", "CTEOS": the document in the messages of the printout.
    QString nome;
    // The row's state as the road reads and moves it.
    DocumentoTransporte::TLinhaLida &linha;
    // The row's stored document into the component, configured (the family's
    // CarregarXML, which reads the row into `linha`): false after telling the operator
    // when the row holds none, or none the component reads.
    std::function<bool(cte::TZIDeCTe &)> carrega;
    // The family's SalvarRetorno: true when stored over the state read or left.
    std::function<bool(cte::TZIDeCTe &, int modo)> salva;
    std::function<void(cte::TZIDeCTeDACTeRL &)> configuraDACTE;
};

// What the authority said of the key of a stored document that may be at the authority.
enum class TConsultaDaChave {
    // It does not know the key (217): the document never reached it.
    Desconhecida,
    // Its decision (the authorisation of this very document with its protocol, a
    // cancellation, a denial) was stored on the row; an authorisation's DACTE printed.
    Guardada,
    // Anything else (no answer, 656, another document's protocol...): told, nothing
    // written; or its decision not stored because another terminal changed the row
    // during the call (told).
    SemDecisao,
    // Another terminal changed the row since the road read it: nothing asked, nothing
    // told (the caller tells it).
    Alterada,
};

// One query of the key of row `id`'s stored document, the row as `d.linha` read it
// (DocumentoTransporte::AguardaConsulta: it went to the authority and came back without
// a decision), before anything replaces or deletes it. The authority's decision is
// stored as "Consultar" stores it (an authorisation only with the protocol of the very
// document stored) and an authorisation's DACTE printed; files of the answer not
// written here are told beside it (ConfiguracaoDFe::AvisaArquivosNaoGravados). The
// authorisation of another document under the key is told with
// ProtocoloDFe::TextoAutorizacaoDeOutroDocumento;
// any other answer that decides nothing (none, 656, a protocol that is not the
// document's) with ProtocoloDFe::TextoSemDecisaoDaChave and `naoFeito` ("Nada foi
// excluído"). Neither writes anything.
TConsultaDaChave ConsultaChaveGuardada(TDataModulo &dm, const DocumentoDaLinha &d, int id, const QString &naoFeito);

// What the family gives the transmission it shares.
struct Transmissao {
    DocumentoDaLinha doc;
    // Builds the row into the component, signed and validated (an error reaches the
    // caller; nothing is stored then).
    std::function<void(cte::TZIDeCTe &)> gera;
    // The shop's contingency switch: the document is built and sent by the contingency
    // authoriser. A row in doubt is queried first only when its key names a
    // contingency authoriser (it went there); any other is built under the contingency
    // key without a query (see Transmite).
    bool contingencia = false;
};

// Transmits row `id`, deciding on the row as read now: one the authority settled
// (DocumentoTransporte::Liquidado) is refused with its warning ("Já autorizada!"), or,
// when `statusDaLista` (the status the caller decided on) differs, told as changed at
// another terminal; nothing is built or sent.
// A row whose document went to the authority without a decision on it
// (DocumentoTransporte::AguardaConsulta) is not built again before its key is queried,
// once, of the authority the key names (ConsultaChaveGuardada): with the switch off
// always; with it on, only when the key names a contingency authoriser (one whose key
// went to the state is built again under the contingency key without a query). Its
// authorisation, cancellation or denial is stored and nothing is built or sent; the
// authorisation of another document under the key is told as such
// (ProtocoloDFe::TextoAutorizacaoDeOutroDocumento), and anything else but the
// authority's word that it does not know the key is told
// (ProtocoloDFe::TextoSemDecisaoDaChave): nothing is built, sent or written.
// Otherwise the row is built, stored as built over the state read (status 0), decided
// again under its lock right before the send, where it is marked as sent without an
// answer (status 0, ProtocoloDFe::MotivoSemResposta: the state a program stopped during
// the call leaves), and sent (batch "1", no printing, not synchronous). A send that
// raises without an answer whose request may have reached the authority keeps that
// mark with its cause and is told (DocumentoTransporte::TextoSemResposta); one that
// stopped before anything left goes back to the row as built and is told
// (DocumentoTransporte::TextoNaoAutorizado). A refusal of the authority is stored and
// told; the answer of a send that went through is stored (mode 1), the files of it this
// machine could not write told beside it (ConfiguracaoDFe::AvisaArquivosNaoGravados: they
// undo nothing), and an authorised document's DACTE printed. A row changed by another terminal before a store or the
// send is told ("Este CT-e foi alterado em outro terminal..."): nothing is stored or
// sent after that. An authorisation whose protocol is not the document sent's is stored
// as status 0 with the reason to query the key, told, and nothing printed.
// True when the authority's answer (to the send, or to the query of the key) was
// stored and the send, or the query, went through; false when the document did not
// reach the authority, its answer was not stored, or it was not sent at all, or when
// the send ended in a refusal or an authorisation of no protocol of the document (each
// told).
bool Transmite(TDataModulo &dm, const Transmissao &t, int id, std::optional<int> statusDaLista);

// What came of the deletion of a row.
enum class TExclusao {
    Excluida,
    // Kept after the query of its key (ExcluiLinha): told, or its decision stored.
    Mantida,
    // Another terminal changed or deleted the row since it was read: nothing deleted,
    // nothing told.
    Alterada,
};

// Deletes row `id` with `apaga`, through the row's move over the state `d.linha` read
// (the row as it is now when it read none). A row whose document may be at the
// authority (DocumentoTransporte::AguardaConsulta) is deleted only when the query of its
// key (ConsultaChaveGuardada, whatever the contingency switch) answers that the
// authority does not know it; its decision is stored instead, and no decision keeps it
// ("Nada foi excluído").
TExclusao ExcluiLinha(TDataModulo &dm, const DocumentoDaLinha &d, int id, const std::function<void()> &apaga);

// Queries the key of the document loaded in `componente` ("Consultar") from row `id` as
// `linha` read it: of the authority the key names, or of `localDoEvento` when set
// (where a cancellation of the key was just sent, whose outcome the query learns).
// False, after telling it (ProtocoloDFe::TextoAutorizacaoDeOutroDocumento, in the words
// that hold for a row awaiting the query or for any other), when the answer authorised
// another document under that key: the component's refusal of its digest is no more
// than that, and nothing is stored. Any other failure reaches the caller.
bool ConsultaODocumento(cte::TZIDeCTe &componente, const DocumentoTransporte::TLinhaLida &linha, int id,
                        const QString &localDoEvento);

// Stores the consultation's answer the component holds (the family's `salva`, mode
// 2) over row `id` as `linha` read it; over a row the authority settled, only an
// answer that is itself its decision on the key (DocumentoTransporte::AceitaConsulta:
// any other is told with what the row still holds, and nothing is stored); files of a
// stored answer not written here are told beside it. A row changed at another terminal
// since is told and keeps what it holds.
void GuardaConsulta(TDataModulo &dm, cte::TZIDeCTe &componente, const DocumentoTransporte::TLinhaLida &linha,
                    int id, const QString &nome, const std::function<bool(cte::TZIDeCTe &, int modo)> &salva);

// The DACTE of what was stored: a printing failure is told and leaves the row as it
// is, so it can be printed again from the list.
void ImprimeGravado(cte::TZIDeCTe &componente, const QString &nome);

// The loaded document's DACTE as PDF ("<key>-cte.pdf") and its XML ("<key>.xml") into
// the folder `local` (as stored or typed; relative to `pastaPrograma`), through the
// DACTE set up by the caller. Returns the document's key.
QString ExportaDocumento(cte::TZIDeCTe &componente, cte::TZIDeCTeDACTeRL &dacte, const QString &local,
                         const QString &pastaPrograma);

// The justification of a cancellation, asked with `titulo` and pre-filled with
// `padrao`; false when the dialog was closed.
bool PedeJustificativa(const QString &titulo, const QString &padrao, QString &justificativa);

// Sends the cancellation of the loaded document with `justificativa` at `agora`
// (batch 1), where events go by the form configured now. True with the event's answer
// XML when the authority registered it (135, 136). A refusal of the whole request is
// told with its batch, environment, body, status and reason
// (ZIDeEventoDFe::TextoLoteDoCancelamentoRecusado), and a refusal of the event with its
// code and reason (ZIDeEventoDFe::TextoCancelamentoRecusado): false, and the caller
// stores nothing. Whenever an answer came, `localDoEvento` receives the place the
// request went to, for the query that follows. A failure without any answer reaches
// the caller and leaves `localDoEvento` as it was (the caller clears it first).
bool EnviaCancelamento(cte::TZIDeCTe &componente, const QString &justificativa, const QDateTime &agora,
                       QString &xmlEvento, QString &localDoEvento);

} // namespace CTeComum
