#pragma once

// What the fake authorities with a memory (MDF-e, CT-e) do alike on their SefazFalsa:
// reading a field of a request, cutting an element out to check it against its own
// schema, and the answers they give in place of a document.

#include "peers/SefazFalsa.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace AutoridadeApoio {

// The text of the first element `tag` (with or without a prefix); empty when none.
QByteArray Texto(const QByteArray &xml, const char *tag);
// The document without its XML declaration, trimmed.
QByteArray SemDeclaracao(QByteArray xml);
// The element `nome` found from `de` on (not one whose name only starts with it),
// made to stand alone in the namespace `ns` (declared on it unless it declares one);
// empty when it is not there.
QByteArray ElementoAvulso(const QByteArray &xml, const QByteArray &nome, const QByteArray &ns, qsizetype de = 0);
// The answer of `documento` inside the result element `elemento` of the service
// namespace `servico`.
SefazFalsa::Cenario Resultado(const QByteArray &elemento, const QByteArray &servico, const QByteArray &documento);
// A request the authority refuses: 400 with "recusado: " and the reason.
SefazFalsa::Cenario Recusa(const QString &motivo);
// Once the authority is gone its paths answer 503: the server may still hold its
// generators, which must not reach it.
void Encerra(SefazFalsa &sefaz, const QList<QByteArray> &caminhos);

} // namespace AutoridadeApoio
