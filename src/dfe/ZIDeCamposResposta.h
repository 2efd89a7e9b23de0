#pragma once

#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeCabecalhoResposta.h"

#include <QString>

namespace DFeWSApoio {
// "0.00": how a service version is written.
QString VersaoDuasCasas(double versao);
} // namespace DFeWSApoio
