#pragma once

// The ICMS fields of every fiscal family declared once: per tag its format, size
// and alert description. The families' ICMS groups say only order, alert id,
// occurrence and where the value lives; the writers take the type and size from
// here and the readers the list of value fields.

#include "dfe/xml/ZIDeXmlTipos.h"

#include <QString>

#include <cstdint>

namespace CamposICMS {

// How a catalogue field is written.
enum class Formato : uint8_t {
    Texto,   // codes and texts
    Dec2,    // 2 decimal places
    Dec4,    // 4 decimal places
    Percent, // a rate: 4 places (size 1-7) where the layout has them, else 2 (1-5)
};

struct Campo {
    Formato formato = Formato::Texto;
    int min = 0;
    int max = 0;
    QString descricao;
};

// The catalogue entry of a tag; an empty entry (Texto, sizes 0) for an unknown tag.
Campo CampoDe(const QString &tag);
// Whether the catalogue knows the tag.
bool Conhece(const QString &tag);

// The type and size a field is written with; `percentualQuatroCasas` is the
// layout's choice for rates.
struct Escrita {
    TTipoValorXml tipo = TTipoValorXml::tvTexto;
    int min = 0;
    int max = 0;
};
Escrita FormaDeEscrita(const Campo &campo, bool percentualQuatroCasas);

} // namespace CamposICMS
