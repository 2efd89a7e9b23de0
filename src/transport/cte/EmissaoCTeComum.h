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

// What the family (TCTE, TCTEOS) gives the transmission it shares.
struct Transmissao {
    DocumentoTransporte::TTabela tabela;
    // "CTE", "CTEOS": the document in the messages of the printout.
    QString nome;
    // The row's state as the road reads and moves it.
    DocumentoTransporte::TLinhaLida &linha;
    // Builds the row into the component, signed and validated (an error reaches the
    // caller; nothing is stored then).
    std::function<void(cte::TZIDeCTe &)> gera;
    // The family's SalvarRetorno: true when stored over the state read or left.
    std::function<bool(cte::TZIDeCTe &, int modo)> salva;
    std::function<void(cte::TZIDeCTeDACTeRL &)> configuraDACTE;
};

// Transmits row `id`, deciding on the row as read now: one the authority settled
// (DocumentoTransporte::Liquidado) is refused with its warning ("Já autorizada!"), or,
// when `statusDaLista` (the status the caller decided on) differs, told as changed at
// another terminal; nothing is built or sent. Otherwise the row is built, stored as
// built over the state read (status 0), decided again under its lock right before
// the send, and sent (batch "1", no printing, not synchronous). A send that raises is
// told in one box (DocumentoTransporte::TextoNaoAutorizado), its rejection stored when
// the authority answered; the answer of a send that went through is stored (mode 1) and
// an authorised document's DACTE printed. A row changed by another terminal before a
// store or the send is told ("Este CT-e foi alterado em outro terminal..."): nothing is
// stored or sent after that. An authorisation whose protocol is not the document sent's
// is stored as status 0 with the reason to query the key, told, and nothing printed.
// True when the authority's answer was stored and the send went through; false when
// the document did not reach the authority, its answer was not stored, or it was not
// sent at all, or when the send ended in a refusal or an authorisation of no protocol
// of the document (each told).
bool Transmite(TDataModulo &dm, const Transmissao &t, int id, std::optional<int> statusDaLista);

// Stores the consultation's answer the component holds (the family's `salva`, mode
// 2) over row `id` as `linha` read it; over a row the authority settled, only an
// answer that is itself its decision on the key (DocumentoTransporte::AceitaConsulta:
// any other is told with what the row still holds, and nothing is stored). A row
// changed at another terminal since is told and keeps what it holds.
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
// (batch 1). True with the event's answer XML when the authority registered it (135,
// 136). A refusal of the whole request is told with its batch, environment, body,
// status and reason, and a refusal of the event with its code and reason: false, and
// the caller stores nothing. A failure without any answer reaches the caller.
bool EnviaCancelamento(cte::TZIDeCTe &componente, const QString &justificativa, const QDateTime &agora,
                       QString &xmlEvento);

} // namespace CTeComum
