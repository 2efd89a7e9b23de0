#pragma once

// Small text helpers shared by the web services of every family (not part of their
// interface).

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace DFeWSApoio {

const QString &CRLF();

// Brazilian date-time, empty for none.
QString DataHoraBR(const QDateTime &d);

// Each "%s" of the pattern takes the next value.
QString Formatar(QString modelo, const QStringList &valores);

// The text without its leading XML declaration.
QString SemDeclaracao(QString xml);

// Each element `tag` of the text (a start tag "<tag" followed by a blank or '>'), whole
// with its tags, in order.
QStringList Elementos(const QString &texto, const QString &tag);
// What stands between an element's start and end tags.
QString ConteudoDe(const QString &elemento);

// The summary logged after an event send.
QString MsgLogEvento(const QString &versao, const QString &tpAmb, const QString &verAplic, int cStat,
                     const QString &xMotivo, bool temRegistro, const QDateTime &dhRegEvento);

} // namespace DFeWSApoio
