#pragma once

#include "platform/core/Currency.h"
#include "platform/sql/FbQuery.h"

// The money column T of a one-row sum ("SELECT SUM(...) T ..."); 0 for a sum
// over no rows.
inline Currency SomaConsulta(TFbQuery &q)
{
    return q.eof() ? Currency() : q.campo(QStringLiteral("T")).asCurrency();
}
