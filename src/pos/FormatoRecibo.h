#pragma once

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "platform/core/Datas.h"
#include "pos/QVImpTerm.h"

#include <QString>
#include <QStringList>
#include <QTime>

// How the sale routines write their receipts.
namespace Vendas {

// Receipt amounts: money with 2 decimals, quantities with 4, both with
// thousands separators; times as HH:mm:ss.
inline QString dinheiro(Currency v) { return TQVBase::FormataValor(v, 2, true); }
inline QString quantidade(Currency v) { return TQVBase::FormataValor(v, 4, true); }
inline QString hora(const QTime &t) { return t.toString(QStringLiteral("HH:mm:ss")); }

// Prints a receipt on the receipt printer.
inline void imprime(const QStringList &linhas)
{
    if (!Config)
        return; // no settings, no printer
    TQVImpTerm impressora;
    impressora.Imprimir(linhas);
}

} // namespace Vendas
