#pragma once

#include "platform/sql/MemDataset.h"

#include <QString>

// The sellers (table VENDEDORES), attached to sales.
class TVendedor
{
public:
    QString NomeVendedor(int id);
    // Active (or deleted) sellers by name into the dataset, cursor on `idLocalizar`
    // (else on the first row); the row count.
    int Lista(TMemDataset &dados, bool ativo, int idLocalizar);
    // The new seller's id; 0 when the name is taken ("Já existe um vendedor com esse nome!").
    int Insere(const QString &nome);
    // Renames; false when another seller has the name.
    bool Altera(const QString &nome, int id);
    void AtivaDesativa(int id, bool ativo);
};
