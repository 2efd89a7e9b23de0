#pragma once

#include <QByteArray>

#include <libxml/xmlstring.h>

namespace ZIDeXml {

// Appends the UTF-8 text `t` to `saida`, each byte for which `troca` gives a
// text written as that text. `troca` returns nullptr to keep the byte, or
// `Recusa` to give up (the caller then writes the whole document another way):
// false is returned and `saida` holds part of the text.
inline constexpr char Recusa[] = "";

template <typename Troca>
bool AcrescentaEscapado(QByteArray &saida, const xmlChar *t, Troca troca)
{
    if (!t)
        return true;
    const char *p = reinterpret_cast<const char *>(t);
    const char *ini = p;
    for (; *p; ++p) {
        const char *texto = troca(*p);
        if (!texto)
            continue;
        if (texto == Recusa)
            return false;
        saida.append(ini, p - ini);
        saida.append(texto);
        ini = p + 1;
    }
    saida.append(ini, p - ini);
    return true;
}

} // namespace ZIDeXml
