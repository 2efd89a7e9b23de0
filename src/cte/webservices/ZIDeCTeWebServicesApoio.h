#pragma once

// Small text helpers shared by the CT-e web services (not part of their interface).

#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/messages/ZIDeLeituraResposta.h"

#include <QRegularExpression>

namespace cte::CTeWSApoio {

using DFeWSApoio::CRLF;
using DFeWSApoio::DataHoraBR;
using DFeWSApoio::Formatar;
using DFeWSApoio::SemDeclaracao;

// The national CT-e namespace.
inline const QString &Ns() { return LeituraResposta::kNamespaceCTe; }

} // namespace cte::CTeWSApoio
