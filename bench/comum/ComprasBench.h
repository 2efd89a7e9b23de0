#pragma once

// The purchase entries of the benchmarks: an embedded database in a temporary
// program folder with the whole schema and `Entradas` earlier purchase entries of
// `ItensPorNota` items each (100,000 items, every item linked, from 20 issuers),
// with fresh index statistics, and purchase NF-e files written by the program's
// writer. It becomes the global DataModulo and Config.

#include "comum/ProgramaBench.h"

#include <QByteArray>
#include <QStringList>

namespace ComprasBench {

constexpr int ItensPorNota = 50;
constexpr int Entradas = 2000; // x 50 items = 100,000 items already stored

inline const QString kEmpresa = QStringLiteral("11222333000181");
inline const QString kFornecedor = QStringLiteral("11444777000161");

// One purchase note of `itens` items, numbered `numero`, from kFornecedor to kEmpresa;
// half its items were bought before under the same supplier code, the rest are new.
QByteArray NotaDeCompra(int numero, int itens = ItensPorNota);

struct BaseDeCompras : ProgramaBench {
    QStringList arquivos;

    // Writes `arquivos` purchase files of `itensPorArquivo` items into the folder.
    explicit BaseDeCompras(int arquivos, int itensPorArquivo = ItensPorNota);
};

} // namespace ComprasBench
