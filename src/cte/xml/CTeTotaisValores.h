#pragma once

// The CT-e's flat money groups declared once for the writer and the reader: the
// service amounts (vPrest) and the end-state ICMS sharing (ICMSUFFim), each tag
// bound to its field of the model, with the writer's id, occurrence and
// description.

#include "cte/model/CTeClasses.h"
#include "dfe/xml/ZIDeGrupoValores.h"

namespace cte {
namespace TotaisCTe {

const GrupoValores::Tabela<TVPrest> &VPrest();
const GrupoValores::Tabela<TICMSUFFim> &ICMSUFFim();

} // namespace TotaisCTe
} // namespace cte
