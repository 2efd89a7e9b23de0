/*
 * Converts text to and from Windows-1252 with one 32-entry table for bytes 0x80 to 0x9F: decode
 * indexes it by byte, while encode and both representavel tests search it in reverse through
 * byteDe. No conversion fails, but an unmapped character or byte is replaced, so text that must
 * survive a round trip has to pass representavel first.
 */
#include "platform/core/Win1252.h"

namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes that have none.
constexpr char16_t kAlto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int byteDe(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (kAlto[i] != 0 && kAlto[i] == u)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

namespace Win1252 {

QByteArray encode(const QString &texto)
{
    QByteArray out;
    out.reserve(texto.size());
    // The loop walks UTF-16 units, so a character outside the basic plane, stored as two
    // surrogates, comes out as two question marks.
    for (const QChar c : texto) {
        const int b = byteDe(c.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F)
            out.append(kAlto[b - 0x80] ? QChar(kAlto[b - 0x80]) : QChar(0xFFFD));
        else
            out.append(QChar(b));
    }
    return out;
}

bool representavel(const QString &texto)
{
    for (const QChar c : texto) {
        if (byteDe(c.unicode()) < 0)
            return false;
    }
    return true;
}

bool representavel(QChar c)
{
    return byteDe(c.unicode()) >= 0;
}

} // namespace Win1252
