#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include <initializer_list>

// Strict readers of an answer's child, for the answers where a loose reading would
// invent a value: the environment "1" or "2", and a status of digits only. Absent or
// anything else raises (and fails the answer's read).
namespace LeituraResposta {

TZIDeTipoAmbiente AmbienteEstrito(const TZIDeXmlNode *pai);
int StatusEstrito(const TZIDeXmlNode *pai, const char *nome);
// Raises, naming it, when one of `nomes` (local names) appears more than once among
// the children of `pai`: a value the layout gives once is never chosen among two.
using LeituraXml::ExigirUnicos;

} // namespace LeituraResposta
