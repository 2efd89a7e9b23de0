#pragma once

// The report-wide element look-up of the fiscal printouts: a layout names its
// controls once, whatever band holds them, and finds them by name; and the bands
// of one kind handed out in order.
#include "platform/report/Relatorio.h"

#include <QString>

#include <initializer_list>
#include <vector>

namespace ZIDeBandasImpressao {

// The element of that name in the first of the bands (in the order given) that
// holds one; null when none does. Null bands are passed over.
relatorio::Elemento *Elemento(const std::vector<relatorio::Banda *> &bandas, const QString &nome);
// The same when the element is a text; null when it is not one.
relatorio::Texto *Rotulo(const std::vector<relatorio::Banda *> &bandas, const QString &nome);

// Hands out the bands of one report-level kind, in printing order: the report's
// own band of that kind to the first pointer, a band of the kind added now to each
// of the others.
void Distribuir(relatorio::Relatorio &r, relatorio::TipoBanda tipo, std::initializer_list<relatorio::Banda **> bandas);

} // namespace ZIDeBandasImpressao
