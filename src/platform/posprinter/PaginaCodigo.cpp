/*
 * Converts Unicode text to the single-byte code page the printer is set to. codifica() walks the
 * code points, passes ASCII straight through and sends the others one at a time through an iconv
 * wrapper, writing '?' for those the page lacks. tiraAcentos() is a separate step that callers may
 * run first to reduce the text to plain letters.
 */
#include "platform/posprinter/PaginaCodigo.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace posprinter {

std::uint8_t numeroEscT(PaginaCodigo pagina)
{
    // Must stay in step with the page name chosen in codifica(), or the printer reads the bytes
    // with another table.
    return pagina == PaginaCodigo::CP1252 ? 16 : 2;
}

namespace {

class Conversor
{
public:
    explicit Conversor(const char *destino)
        : m_cd(iconv_open(destino, "UTF-8"))
    {
        // A throw here skips the destructor, so the invalid handle is never passed to iconv_close.
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("Página de código não disponível: ") + destino);
    }
    ~Conversor() { iconv_close(m_cd); }
    Conversor(const Conversor &) = delete;
    Conversor &operator=(const Conversor &) = delete;

    // One character (its UTF-8 bytes) to the page; false when the page lacks it.
    bool converte(const QByteArray &utf8, QByteArray &saida)
    {
        // Returns the converter to its initial state, so a character that failed before cannot
        // affect this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buf[16];
        char *in = const_cast<char *>(utf8.constData());
        size_t inLeft = static_cast<size_t>(utf8.size());
        char *out = buf;
        size_t outLeft = sizeof buf;
        if (iconv(m_cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
            return false;
        saida.append(buf, static_cast<qsizetype>(out - buf));
        return true;
    }

private:
    iconv_t m_cd;
};

} // namespace

QByteArray codifica(const QString &texto, PaginaCodigo pagina)
{
    QByteArray r;
    r.reserve(texto.size());
    Conversor conv(pagina == PaginaCodigo::CP1252 ? "CP1252" : "CP850");
    // Whole code points, not UTF-16 units, so a character outside the basic plane gives one '?'
    // instead of two.
    const QList<uint> pontos = texto.toUcs4();
    for (uint c : pontos) {
        if (c < 0x80) {
            r.append(static_cast<char>(c));
            continue;
        }
        const char32_t ch = c;
        const QByteArray utf8 = QString::fromUcs4(&ch, 1).toUtf8();
        if (!conv.converte(utf8, r))
            r.append('?');
    }
    return r;
}

// With maiusculas, "Pão nº 1" becomes "PAO N 1": ã turns into a, º is dropped, and then a to z are
// raised. Letters missing from the table, such as ñ, stay as they are.
QString tiraAcentos(const QString &texto, bool maiusculas)
{
    struct Troca {
        const char16_t *de;
        const char *para;
    };
    static const Troca trocas[] = {
        {u"ÁÀÃÄÂ", "A"}, {u"ÉÈËÊ", "E"}, {u"ÍÌÎÏ", "I"}, {u"ÓÒÕÔÖ", "O"}, {u"ÚÙÛÜ", "U"}, {u"Ç", "C"},
        {u"áàãäâ", "a"}, {u"éèëê", "e"}, {u"íìîï", "i"}, {u"óòõôö", "o"}, {u"úùûü", "u"}, {u"ç", "c"},
        {u"ª", "A"},     {u"~^º´`¨", ""},
    };
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        bool trocado = false;
        for (const Troca &t : trocas) {
            for (const char16_t *p = t.de; *p; ++p) {
                if (c.unicode() == *p) {
                    r += QLatin1String(t.para);
                    trocado = true;
                    break;
                }
            }
            if (trocado)
                break;
        }
        if (!trocado)
            r += c;
    }
    if (maiusculas) {
        for (QChar &c : r)
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 32);
    }
    return r;
}

} // namespace posprinter
