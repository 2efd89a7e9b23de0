#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/xml/ZIDeXmlDocument.h"

// Strict readers of an answer's child, for the answers where a loose reading would
// invent a value: the environment "1" or "2", and a status of digits only. Absent or
// anything else raises (and fails the answer's read).
namespace LeituraResposta {

TZIDeTipoAmbiente AmbienteEstrito(const TZIDeXmlNode *pai);
int StatusEstrito(const TZIDeXmlNode *pai, const char *nome);

} // namespace LeituraResposta
