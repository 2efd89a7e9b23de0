#pragma once

#include "platform/core/Currency.h"

#include <QString>
#include <QVariant>

namespace relatorio {

// A number through a display mask, Brazilian style ("." groups thousands, ","
// separates decimals): "#,##0.00" gives 1.234,50; "0" gives 1235; "#,##0.0000"
// four decimals. Text before the first mask character and after the last is kept
// ("R$ #,##0.00"). Decimals round half away from zero. An empty mask prints the
// value with its own decimals (Currency: two).
QString FormataNumero(Currency valor, const QString &mascara);
QString FormataNumero(double valor, const QString &mascara);

// Any value through a mask: numbers as above, dates and times through a Qt date
// format (default dd/MM/yyyy, HH:mm:ss, dd/MM/yyyy HH:mm:ss), texts unchanged.
// A null or invalid value prints empty.
QString FormataValor(const QVariant &valor, const QString &mascara);

// The value as an exact Currency when it is a number (or a Currency); false otherwise.
bool ComoCurrency(const QVariant &valor, Currency &saida);

} // namespace relatorio
