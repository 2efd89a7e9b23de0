#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace posprinter {

// The code pages the receipt printers are set to. CP850 is the printers' own
// Latin-1 page; CP1252 is the Windows page that most of them also carry.
enum class PaginaCodigo { CP850, CP1252 };

// The number that selects the page with ESC t n.
std::uint8_t numeroEscT(PaginaCodigo pagina);

// The text in the page's bytes (through iconv). A character the page lacks
// becomes '?', one per character.
QByteArray codifica(const QString &texto, PaginaCodigo pagina);

// The Portuguese accents folded into plain letters, the cedilla into C/c, "ª"
// into A, the marks ~ ^ º ´ ` ¨ dropped; with `maiusculas` the ASCII letters in
// upper case. Blanks and line structure are kept.
QString tiraAcentos(const QString &texto, bool maiusculas);

} // namespace posprinter
