#pragma once

#include <QString>
#include <QStringList>

class TFbConexao;

// Reads the database catalogue back in the plain line form of the expected list
// (CatalogoEsperado.h), so that a difference shows as a line diff.
namespace Catalogo {

// "COL <name> <type>[ NOT NULL][ IDENTITY][ COMPUTED <source without blanks>][ WIN_PTBR]"
// (a text column in another character set than WIN1252 gets " CHARSET <name>")
// in column order, then the sorted "PK", "UNQ", "FK" and "IDX" lines.
QStringList descreveTabela(TFbConexao &conexao, const QString &tabela);
// Column names of a table or view, in order.
QStringList colunas(TFbConexao &conexao, const QString &relacao);
// Names of the database's own tables (views apart), sorted.
QStringList tabelas(TFbConexao &conexao);
// Names of the database's own views, sorted.
QStringList visoes(TFbConexao &conexao);
} // namespace Catalogo
