#pragma once

#include <QString>

// The characters of an access key. Every position of a key is a digit, except
// the first twelve of an alphanumeric CNPJ (positions 7-18), which may be
// capital letters. The check digits (the CNPJ's and the key's) value each
// character as its ASCII code minus 48: digits keep their values, A is 17 ...
// Z is 42, so a numeric key keeps its digit (ZIDeDFeUtil::Modulo11 and
// CalcularDigitoChave count that way).
namespace ZIDeDFeUtil {

// The key characters of a text: without a leading family prefix of an Id
// ("NFe", "CTe", "MDFe", "ID", ...), only its digits and capital letters (so
// blanks, dots, slashes and hyphens go). A text made only of digits and
// separators gives its digits, as before alphanumeric keys. The same routine
// as ValidadorDocumento::caracteresChave, which the screens use.
QString CaracteresChave(const QString &texto);
// True for exactly 44 characters in the layout of a key: digits, with capital
// letters allowed only in positions 7-18. Nothing else (no separator) passes;
// the check digit is not looked at.
bool FormatoChaveAcesso(const QString &chave);
// A file name taken from answer data that should be an access key: the key
// when the text is exactly one (FormatoChaveAcesso), empty otherwise.
QString NomeArquivoDeChave(const QString &texto);
// The same for an event identifier: an optional "ID", then the event type (6
// digits), the key and the sequence (2 or 3 digits); the identifier without
// "ID" when it is one, empty otherwise.
QString NomeArquivoDeIdEvento(const QString &id);

} // namespace ZIDeDFeUtil
