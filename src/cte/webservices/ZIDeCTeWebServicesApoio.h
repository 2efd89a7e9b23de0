#pragma once

// Small text helpers shared by the CT-e web services (not part of their interface).

#include "dfe/ZIDeDFeWebServiceApoio.h"

#include <QRegularExpression>

namespace cte::CTeWSApoio {

using DFeWSApoio::CRLF;
using DFeWSApoio::DataHoraBR;
using DFeWSApoio::Formatar;
using DFeWSApoio::SemDeclaracao;

// The national CT-e namespace.
inline const QString &Ns()
{
    static const QString v = QStringLiteral("http://www.portalfiscal.inf.br/cte");
    return v;
}

} // namespace cte::CTeWSApoio
