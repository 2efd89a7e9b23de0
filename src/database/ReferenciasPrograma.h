#pragma once

#include <QString>

class TDataModulo;

// The CFOP, NCM and CEST tables from the copies the program carries (resources
// ":/referencia/"), through the database object's loaders ImportaCFOP,
// ImportaNCM and ImportaCEST: a table that is empty, or that this terminal
// loaded from another copy of the program than the one it carries now, is
// loaded (the copy is written to the data folder first; the file
// MarcaReferenciaPrograma records which copy went in). Rows that came from
// elsewhere (the maker's server, another terminal) stay. The tables due are
// loaded in one transaction. Returns how many tables were loaded; a failed load
// raises as the loaders do and keeps the old rows of every table.
int CarregaReferenciasPrograma(TDataModulo &dm);
QString MarcaReferenciaPrograma(const TDataModulo &dm, const QString &arquivo);
