#pragma once

// The item's ICMS value fields declared once for the NF-e writer and reader:
// each tag bound to its place in TICMS. Format, size and description of every
// tag are the framework's catalogue's (CamposICMS), which the writer's groups
// use; the reader reads each field of the table from whichever group it finds.

#include "dfe/xml/ZIDeXmlReader.h"
#include "nfe/model/NFeClassesImposto.h"

#include <vector>

namespace NFeICMS {

struct ValorICMS {
    const char *tag;
    Currency TICMS::*membro;
};

// Every money, rate and quantity field of the ICMS groups.
const std::vector<ValorICMS> &Valores();

// The field of `c` the tag is bound to; raises for a tag the table does not hold
// (a group asking for it is a fault of the writer, not of the note).
const Currency &Valor(const TICMS &c, const QString &tag);

// Reads every field of the table from one ICMS group into `c`, exactly; an
// absent one reads as zero, a garbled one raises naming the element.
void LerValores(TICMS &c, const TZIDeXmlNode *grupo);

} // namespace NFeICMS
