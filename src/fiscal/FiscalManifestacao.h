#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"

#include <QDateTime>
#include <QString>

class TZIDeNFe;
class TConfig;

// The recipient's events (rejection, awareness, confirmation) sent to the national
// environment: one event, batch 1, body 91, sequence 1.
namespace FiscalManifestacao {

// Fills the component's event request with the one event of `chave`.
void PreparaEvento(TZIDeNFe &nfe, TZIDeTipoEvento tipo, const QString &chave, const QString &cnpj,
                   const QDateTime &quando, const QString &justificativa = QString());

// Sends the request as batch 1. False, after "Ocorreram erros ao enviar a rejeição:"
// with the batch's answer, when the authority refused the batch; a failure without
// an answer (transport, unreadable answer) is raised to the caller.
bool Envia(TZIDeNFe &nfe);

// The warning of an event request the authority refused as a whole: "Ocorreram erros
// ao enviar " + what was sent + ":" and the answer's batch, environment, body, status
// and reason, one per line.
QString TextoRecusaDoLote(const QString &oQue, qint64 lote, const QString &ambiente, int cOrgao, int cStat,
                          const QString &xMotivo);
// The warnings of the authority's answer to a rejection event: the error unless it was
// registered (135, 136), and "Duplicidade de Rejeição!" for a duplicate (573), which
// is the one answer not to be stored (false).
bool AvisaRespostaRejeicao(int cStat, const QString &xMotivo);

} // namespace FiscalManifestacao
