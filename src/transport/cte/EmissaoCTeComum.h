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

class QIODevice;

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
// status unless that is an authorisation that did not reach the document), 2 the
// consultation's answer; for modes above 0 a status 0 gives "Falha na Transmissão".
// The key is the document's (`chaveReserva` when it has none), the XML the document
// as the component holds it. A component without a document raises: the status alone
// would not match the row's XML.
DocumentoTransporte::TRetorno Retorno(cte::TZIDeCTe &componente, int modo, const QString &chaveReserva,
                                      const QString &nome);

// A document the authority settled, authorised (100) or cancelled (101), is not built
// or sent again: its row keeps the processed XML with the protocol. The warning for
// it, "Já autorizada!" or "Cancelada!"; empty for any other status.
QString MotivoRecusaReenvio(int cStat);
// True after telling the operator that warning, as the list screens do; false for
// any other status.
bool RecusaReenvio(int cStat);

// Sends the component's document of row `id` of `tabela` (batch "1", no printing, not
// synchronous). A send that raises is told in one box (DocumentoTransporte::
// TextoNaoAutorizado: the authority's status and reason, or the cause when no answer
// came), after `salva(1)` when the authority answered (a rejection); false then. True
// when the send went through: the caller stores mode 1.
bool Envia(cte::TZIDeCTe &componente, const std::function<void(int modo)> &salva, DocumentoTransporte::TTabela tabela,
           int id);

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
