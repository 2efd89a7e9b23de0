#pragma once

// Small text helpers shared by the files of TCTeXmlWriter.

#include <QString>

namespace cte {

namespace CTeEscrita {

// The decimal digits of the text, in order.
inline QString Digitos(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

// Not empty once trimmed.
inline bool Presente(const QString &t) { return !t.trimmed().isEmpty(); }

} // namespace CTeEscrita

} // namespace cte
