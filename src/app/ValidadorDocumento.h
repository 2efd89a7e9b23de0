#pragma once

#include <QString>

// Check digits of the Brazilian register numbers: CPF, CNPJ (numeric and
// alphanumeric) and the state registrations (IE) of the 27 states, each after
// the state's published rule. Formatted and unformatted input are accepted.
namespace ValidadorDocumento {

enum class Tipo { CPF, CNPJ, IE };

// The verdict for one document; `complemento` is the state abbreviation (IE
// only). An empty document passes exactly when `permiteVazio` is set.
bool valida(Tipo tipo, const QString &documento, const QString &complemento, bool permiteVazio);

bool cpf(const QString &documento);
bool cnpj(const QString &documento);
// `uf` is the two-letter abbreviation in capitals. In São Paulo a rural
// producer's registration starts with "P".
bool ie(const QString &documento, const QString &uf);

// Check digit of a CNPJ body (12 or 13 characters, digits or capital letters).
int digitoCNPJ(const QString &corpo);

} // namespace ValidadorDocumento
