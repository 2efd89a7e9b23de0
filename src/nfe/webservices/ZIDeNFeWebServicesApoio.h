#pragma once

// Small text helpers shared by the NF-e web services (not part of their interface).

#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/messages/ZIDeLeituraResposta.h"

#include <QRegularExpression>

namespace NFeWSApoio {

using DFeWSApoio::CRLF;
using DFeWSApoio::DataHoraBR;
using DFeWSApoio::Formatar;
using DFeWSApoio::SemDeclaracao;

// The national NF-e namespace.
inline const QString &Ns() { return LeituraResposta::kNamespaceNFe; }

} // namespace NFeWSApoio
