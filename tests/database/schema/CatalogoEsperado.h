#pragma once

#include <QStringList>

#include <ostream>
#include <vector>

// The business tables as the program must create them, written out by hand from
// the table definitions (not from the builder's code).
struct TabelaEsperada {
    const char *nome;
    const char *linhas; // Catalogo::descreveTabela form, one item per line
    QStringList lista() const;
};

const std::vector<TabelaEsperada> &tabelasEsperadas();
// The two halves of it.
const std::vector<TabelaEsperada> &tabelasPessoasEVendas();
const std::vector<TabelaEsperada> &tabelasDocumentosFiscais();

inline void PrintTo(const TabelaEsperada &t, std::ostream *os)
{
    *os << t.nome;
}

struct VisaoEsperada {
    const char *nome;
    const char *colunas; // blank-separated
};

const std::vector<VisaoEsperada> &visoesEsperadas();

// The base tables the database object creates before the business schema.
QStringList tabelasBase();
