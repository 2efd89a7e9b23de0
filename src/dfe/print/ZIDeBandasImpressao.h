#pragma once

// The report-wide element look-up of the fiscal printouts: a layout names its
// controls once, whatever band holds them, and finds them by name.
#include "platform/report/Relatorio.h"

#include <QString>

#include <vector>

namespace ZIDeBandasImpressao {

// The element of that name in the first of the bands (in the order given) that
// holds one; null when none does. Null bands are passed over.
relatorio::Elemento *Elemento(const std::vector<relatorio::Banda *> &bandas, const QString &nome);
// The same when the element is a text; null when it is not one.
relatorio::Texto *Rotulo(const std::vector<relatorio::Banda *> &bandas, const QString &nome);

} // namespace ZIDeBandasImpressao
