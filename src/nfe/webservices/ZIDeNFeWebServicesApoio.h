#pragma once

// Small text helpers shared by the NF-e web services (not part of their interface).

#include "dfe/ZIDeDFeWebServiceApoio.h"

#include <QRegularExpression>

namespace NFeWSApoio {

using DFeWSApoio::CRLF;
using DFeWSApoio::DataHoraBR;
using DFeWSApoio::Formatar;
using DFeWSApoio::SemDeclaracao;

inline const QString &Ns()
{
    static const QString v = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
    return v;
}

} // namespace NFeWSApoio
