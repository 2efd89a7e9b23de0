#pragma once

// The note's total groups declared once for the NF-e writer and reader: each
// tag of ICMSTot, ISSQNtot and retTrib bound to its field of the model, with the
// writer's id, occurrence, first layout and description.

#include "dfe/xml/ZIDeGrupoValores.h"
#include "nfe/model/NFeClassesTotal.h"

namespace NFeTotais {

const GrupoValores::Tabela<TICMSTot> &ICMSTot();
// ISSQNtot in two runs: the fields before dCompet, and those after it (3.10 on).
const GrupoValores::Tabela<TISSQNtot> &ISSQNtot();
const GrupoValores::Tabela<TISSQNtot> &ISSQNtotDeducoes();
const GrupoValores::Tabela<TretTrib> &RetTrib();

} // namespace NFeTotais
