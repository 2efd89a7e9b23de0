#pragma once

#include "platform/core/Currency.h"

#include <QList>
#include <QString>

// The register's sale in progress as the screens that feed it see it (table
// billing). The register implements it over its item buffer and the file that
// keeps the sale across a restart.
class IVendaEmAndamento
{
public:
    struct Item {
        int idProduto = 0;
        QString codigo; // CPROD
        QString xprod;
        Currency qtd, valor, total;
    };

    virtual ~IVendaEmAndamento() = default;

    // Rows in the sale in progress.
    virtual int QuantidadeItens() const = 0;
    // Appends the rows, in order, numbered on from the sale's last row, with no
    // discount, then saves the sale file. False when the save failed: the sale
    // is then left as it was.
    virtual bool AcrescentaItens(const QList<Item> &itens) = 0;
    // Takes the last `n` rows back off the sale and saves the file again (undoes
    // an append whose billing could not be completed).
    virtual void RetiraUltimosItens(int n) = 0;
};
