#pragma once

#include <QString>

// How the data classes fit typed text into their columns.
namespace Cadastros {

// The first `n` characters (the database columns hold one byte per character).
inline QString corta(const QString &texto, int n)
{
    if (texto.size() <= n)
        return texto;
    QString r = texto.left(n);
    // never leave half of a surrogate pair
    if (!r.isEmpty() && r.back().isHighSurrogate())
        r.chop(1);
    return r;
}

// Digits of a value; "" for no digits and for exactly "0"; first `n` characters.
inline QString digitos(const QString &texto, int n)
{
    QString d;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    if (d == QLatin1String("0"))
        d.clear();
    return d.left(n);
}

} // namespace Cadastros
