#pragma once

#include "platform/core/Currency.h"
#include "platform/sql/MemDataset.h"

#include <QDate>

class TDataModulo;

// The payments received from one client (or all), newest first.
class TPagamentoPorCliente
{
public:
    explicit TPagamentoPorCliente(TDataModulo *dm = nullptr);

    Currency Total; // VALOR + JUROS of the listed payments (refunds subtract)

    // Active payments of active sales (ID, DATA, HORA, VALOR, JUROS, TROCO,
    // DESCR as "identification installment", ID_VENDA, DATA_VENDA, HORA_VENDA)
    // of `idCliente` (0: all), within the period only when `porPeriodo`.
    void Listar(TMemDataset &dados, int idCliente, const QDate &inicio, const QDate &fim, bool porPeriodo);

private:
    TDataModulo *m_dm;
};
