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

} // namespace DFeWSApoio
