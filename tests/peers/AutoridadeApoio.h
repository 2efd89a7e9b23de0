#pragma once

// What the fake authorities with a memory (MDF-e, CT-e) do alike on their SefazFalsa:
// reading a field of a request, cutting an element out to check it against its own
// schema, and the answers they give in place of a document.

#include "peers/SefazFalsa.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <span>

namespace AutoridadeApoio {

// The text of the first element `tag` (with or without a prefix); empty when none.
QByteArray Texto(const QByteArray &xml, const char *tag);
// The document without its XML declaration, trimmed.
QByteArray SemDeclaracao(QByteArray xml);
// The element `nome` found from `de` on (not one whose name only starts with it),
// made to stand alone in the namespace `ns` (declared on it unless it declares one);
// empty when it is not there.
QByteArray ElementoAvulso(const QByteArray &xml, const QByteArray &nome, const QByteArray &ns, qsizetype de = 0);
// An event of the authority's list: its code, the detail element and the schema
// that checks it ("<schema>_v<version>.xsd"), the description it registers.
struct DetalheEvento {
    const char *codigo, *elemento, *schema, *descricao;
};

// An event request as received.
struct EventoRecebido {
    QByteArray xml; // the event document, without declaration
    QByteArray tpAmb, chave, tpEvento, nProt;
    int nSeq = 0;
    qsizetype detEvento = -1; // where detEvento starts in xml
};
// Reads the event document `xml` (the key in the element `tagChave`; nProt from the detail).
EventoRecebido LerEvento(const QByteArray &xml, const char *tagChave);
// The event's entry among `conhecidos` whose detail is valid against its schema of
// the folder `schemas` in the namespace `ns`; null, with why in `erro`, for an
// unknown code or a detail missing or invalid.
const DetalheEvento *ConfereDetalhe(const EventoRecebido &e, std::span<const DetalheEvento> conhecidos,
                                    const QString &schemas, const char *versao, const QByteArray &ns, QString &erro);

// The answer of `documento` inside the result element `elemento` of the service
// namespace `servico`.
SefazFalsa::Cenario Resultado(const QByteArray &elemento, const QByteArray &servico, const QByteArray &documento);
// A request the authority refuses: 400 with "recusado: " and the reason.
SefazFalsa::Cenario Recusa(const QString &motivo);
// Once the authority is gone its paths answer 503: the server may still hold its
// generators, which must not reach it.
void Encerra(SefazFalsa &sefaz, const QList<QByteArray> &caminhos);

} // namespace AutoridadeApoio
