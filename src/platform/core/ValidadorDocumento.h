#pragma once

#include <QString>

// Check digits of the Brazilian register numbers: CPF, CNPJ (numeric and
// alphanumeric), the state registrations (IE) of the 27 states, each after
// the state's published rule, and the GTIN of goods. Formatted and unformatted input are accepted.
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

// GTIN (EAN-8, UPC-A, EAN-13, GTIN-14): 8, 12, 13 or 14 digits whose last
// digit is the modulo-10 check digit (weights 3 and 1 from the right).
bool gtin(const QString &codigo);
// Empty when the GTIN is valid, otherwise the reason in Portuguese.
QString motivoGTIN(const QString &codigo);
// Check digit of a GTIN body (the code without its last digit); -1 when the
// body holds anything but digits.
int digitoGTIN(const QString &corpo);

// Check digit of a CNPJ body (12 or 13 characters, digits or capital letters).
int digitoCNPJ(const QString &corpo);

// The access key of the electronic fiscal documents (NF-e, NFC-e, CT-e,
// MDF-e ...): 44 characters, all digits except the first twelve of an
// alphanumeric CNPJ (positions 7-18), which may be capital letters. Its check
// digit is the last one: modulo 11 with weights 2 to 9 from the right, each
// character valued as its ASCII code minus 48 (digits keep their values, A is
// 17 ... Z is 42), 0 when the remainder is 0 or 1.
//
// True for 44 characters in that layout (the check digit not looked at);
// nothing else passes, no separator either.
bool formatoChave(const QString &chave);
// The check digit of a 43-character body in that layout; -1 for any other text.
int digitoChave(const QString &corpo);
// Layout and check digit.
bool chaveAcesso(const QString &chave);
// The key characters of a text: without a leading family prefix of an Id
// ("NFe", "CTe", "MDFe", "ID", ... in any case), its digits and capital
// letters in order.
// A key as shown (with blanks, dots, hyphens or slashes) or pasted as a
// document's Id becomes the key. The one routine for keys typed, pasted,
// imported or read.
QString caracteresChave(const QString &texto);
// The characters of a CNPJ or CPF as stored: its digits and letters,
// upper-cased, without punctuation or blanks ("12.ABC.345/01DE-35" gives
// "12ABC34501DE35").
QString caracteresDocumento(const QString &texto);

} // namespace ValidadorDocumento
