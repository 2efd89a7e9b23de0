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

} // namespace FiscalManifestacao
