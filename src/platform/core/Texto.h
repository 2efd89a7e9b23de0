#pragma once

#include <QString>

// Pure text routines used by every layer: the cleaners applied to everything
// that goes into the database or into fiscal XML, and the character-counting
// helpers. Lengths are in Unicode characters unless a routine says bytes (UTF-8).
namespace Texto {

// Trims bytes up to 32, drops double quotes and diaeresis, "&" becomes "E",
// drops line feeds, folds two blanks into one (one pass) and, with `maiusculas`,
// upper-cases the ASCII letters only.
QString LimpaTexto(const QString &texto, bool maiusculas);
// Trims, turns CR LF into a blank, folds the Portuguese accents into plain
// letters, drops ~ ^ º ´ ` " ¨ |, "ª" becomes "A", then as LimpaTexto.
QString TiraAcentos(const QString &texto, bool maiusculas);
// Keeps the ASCII digits. Nothing left gives "" with `permiteVazio`, else "0".
QString SoNumeros(const QString &texto, bool permiteVazio);
// True when the text is not empty and holds only the digits 0-9.
bool SoDigitos(const QString &texto);
// The 32-bit value of SoNumeros(texto, false). Throws std::invalid_argument
// when the digits do not fit.
int SoNumerosInt(const QString &texto);
// Prefixes `preenchimento` while the UTF-8 length is below `tamanho`; at most
// 101 times. Never cuts.
QString PreencheEsquerda(const QString &texto, const QString &preenchimento, int tamanho);
// Removes characters up to 32 (blanks and control characters) at both ends.
QString Apara(const QString &texto);
// True when nothing is left after trimming blanks and control characters.
bool TextoVazio(const QString &texto);
// `a` when the condition holds, else `b`.
QString SeEntao(bool condicao, const QString &a, const QString &b);

// Characters (code points).
int TamanhoUTF8(const QString &texto);
// `quantidade` characters from character `inicio` (counted from 1).
QString CopiaUTF8(const QString &texto, int inicio, int quantidade);
// Full Unicode upper case, no language rules.
QString MaiusculaUTF8(const QString &texto);
// Trims white space, control characters (C0, C1), Unicode spaces and the
// direction marks at both ends.
QString AparaUTF8(const QString &texto);
// The text without its last `quantidade` characters.
QString RemoveFinalUTF8(const QString &texto, int quantidade);

// Booleans as the settings table stores them.
int BoolParaInt(bool valor);
QString BoolParaTexto(bool valor);              // "TRUE" / "FALSE"
bool TextoParaBool(const QString &texto);       // trimmed, upper-cased text equals "TRUE"

} // namespace Texto
