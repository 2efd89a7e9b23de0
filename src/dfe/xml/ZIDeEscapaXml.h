#pragma once

#include <QByteArray>

#include <libxml/xmlstring.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace ZIDeXml {

// The bytes of a document being written straight from its tree, appended piece by
// piece in the thread's own buffer, which keeps its room (up to 1 MB) from one
// document to the next; Bytes() copies them out. One writer at a time per thread.
// The buffer's bytes are written in place up to its size, which only grows: no
// terminator or length stored per call.
class SaidaXml
{
public:
    SaidaXml() : m_b(buffer()) {}
    // The room of an unusually large document is not kept.
    ~SaidaXml()
    {
        if (m_b.size() > 1024 * 1024)
            std::string().swap(m_b);
    }
    SaidaXml(const SaidaXml &) = delete;
    SaidaXml &operator=(const SaidaXml &) = delete;
    void append(char c)
    {
        if (m_n == m_b.size())
            crescer(1);
        m_b[m_n++] = c;
    }
    void append(const char *t, qsizetype n)
    {
        if (m_b.size() - m_n < size_t(n))
            crescer(size_t(n));
        std::memcpy(m_b.data() + m_n, t, size_t(n));
        m_n += size_t(n);
    }
    void append(const char *t) { append(t, qsizetype(std::strlen(t))); }
    QByteArray Bytes() const { return QByteArray(m_b.data(), qsizetype(m_n)); }

private:
    void crescer(size_t n) { m_b.resize(std::max(2 * m_b.size(), m_n + n + 4096)); }
    static std::string &buffer()
    {
        thread_local std::string b;
        return b;
    }
    std::string &m_b;
    size_t m_n = 0; // bytes written
};

// Appends the UTF-8 text `t` to `saida`, each byte for which `troca` gives a
// text written as that text. `troca` returns nullptr to keep the byte, or
// `Recusa` to give up (the caller then writes the whole document another way):
// false is returned and `saida` holds part of the text.
inline constexpr char Recusa[] = "";

template <typename Troca>
bool AcrescentaEscapado(SaidaXml &saida, const xmlChar *t, Troca troca)
{
    if (!t)
        return true;
    const char *p = reinterpret_cast<const char *>(t);
    const char *ini = p;
    for (; *p; ++p) {
        const char *texto = troca(*p);
        if (!texto)
            continue;
        if (texto == Recusa)
            return false;
        saida.append(ini, p - ini);
        saida.append(texto);
        ini = p + 1;
    }
    saida.append(ini, p - ini);
    return true;
}

} // namespace ZIDeXml
