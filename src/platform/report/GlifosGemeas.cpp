#include "platform/report/GlifosGemeas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <mutex>

namespace relatorio {

namespace {

struct TabelaGemea {
    const unsigned char *base;          // where the twin's bytes are, and how many
    unsigned long tamanho;
    QByteArray dados;                   // the twin's bytes: the font library reads a face from them in place
    std::array<quint16, 0x10000> glifo; // the glyph of each character of the plane, 0 when unmapped
};

// Published twins, in the order they came; a slot is written once, before the
// count that makes it visible. Twins beyond the last slot are answered by the
// font library itself.
constexpr int MaxGemeas = 64;
std::atomic<const TabelaGemea *> g_tabelas[MaxGemeas];
std::atomic<int> g_quantas{0};
std::mutex g_publicando;

thread_local quint64 t_respostas = 0;
// The table this thread found last: the writer asks for every character of one
// face in a row.
thread_local const TabelaGemea *t_ultima = nullptr;

// The table of the twin `face` was read from, if any: its stream is the twin's
// own buffer, which the table keeps alive, so no other data can sit there.
const TabelaGemea *TabelaDaFace(FT_Face face)
{
    if (face == nullptr || face->stream == nullptr)
        return nullptr;
    const unsigned char *base = face->stream->base;
    const unsigned long tamanho = face->stream->size;
    if (const TabelaGemea *u = t_ultima; u != nullptr && u->base == base && u->tamanho == tamanho)
        return u;
    const int n = g_quantas.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i) {
        const TabelaGemea *t = g_tabelas[i].load(std::memory_order_relaxed);
        if (t->base == base && t->tamanho == tamanho)
            return t_ultima = t;
    }
    return nullptr;
}

// Whether the face's current map is the twin's Unicode map (its only one).
bool NoMapaDaGemea(FT_Face face)
{
    const FT_CharMap mapa = face->charmap;
    return mapa != nullptr && face->num_charmaps == 1 && mapa == face->charmaps[0] && mapa->platform_id == 3 &&
           mapa->encoding_id == 1;
}

using IndiceDoCaractere = FT_UInt (*)(FT_Face, FT_ULong);

// Set by the tests to run the program as where the look-up below cannot be reached.
std::atomic<bool> g_simulaInalcancavel{false};

// The font library's own FT_Get_Char_Index: the definition after the program's,
// or else the library's, asked by name; never the program's own (a library
// linked in statically has no definition of its own to reach).
IndiceDoCaractere IndiceDaBiblioteca()
{
    if (g_simulaInalcancavel.load(std::memory_order_relaxed))
        return nullptr;
    static const IndiceDoCaractere f = [] {
        const IndiceDoCaractere proprio = &FT_Get_Char_Index;
        auto achado = reinterpret_cast<IndiceDoCaractere>(dlsym(RTLD_NEXT, "FT_Get_Char_Index"));
        if (achado == nullptr || achado == proprio) {
            achado = nullptr;
            if (void *biblioteca = dlopen("libfreetype.so.6", RTLD_LAZY | RTLD_NOLOAD)) {
                achado = reinterpret_cast<IndiceDoCaractere>(dlsym(biblioteca, "FT_Get_Char_Index"));
                dlclose(biblioteca);
                if (achado == proprio)
                    achado = nullptr;
            }
        }
        return achado;
    }();
    return f;
}

} // namespace

bool IndiceDaBibliotecaAlcancavel()
{
    return IndiceDaBiblioteca() != nullptr;
}

void SimulaIndiceDaBibliotecaInalcancavel(bool ligado)
{
    g_simulaInalcancavel.store(ligado, std::memory_order_relaxed);
}

unsigned int IndicePeloMapa(FT_FaceRec_ *face, unsigned long caractere)
{
    // The walk's step gives the first character after the one it is given, read
    // from the map itself. Its first step (FT_Get_First_Char) is not used: it
    // asks FT_Get_Char_Index, which is the program's own, for U+0000 first,
    // and that would come back here for ever.
    if (face == nullptr || face->charmap == nullptr || caractere == 0)
        return 0;
    FT_UInt glifo = 0;
    const FT_ULong achado = FT_Get_Next_Char(face, caractere - 1, &glifo);
    return achado == caractere ? glifo : 0;
}

namespace {

} // namespace

void PublicaGlifosDaGemea(const QByteArray &dados, const std::vector<std::pair<quint16, quint16>> &pares)
{
    if (dados.isEmpty())
        return;
    auto *t = new TabelaGemea{reinterpret_cast<const unsigned char *>(dados.constData()),
                              static_cast<unsigned long>(dados.size()), dados, {}};
    for (const auto &[c, g] : pares)
        t->glifo[c] = g;
    std::lock_guard l(g_publicando);
    const int n = g_quantas.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        if (g_tabelas[i].load(std::memory_order_relaxed)->base == t->base) {
            delete t;
            return;
        }
    if (n == MaxGemeas) {
        delete t;
        return;
    }
    g_tabelas[n].store(t, std::memory_order_relaxed);
    g_quantas.store(n + 1, std::memory_order_release);
}

QList<QByteArray> GemeasPublicadas()
{
    QList<QByteArray> r;
    const int n = g_quantas.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        r.append(g_tabelas[i].load(std::memory_order_relaxed)->dados);
    return r;
}

quint64 RespostasDasTabelas()
{
    return t_respostas;
}

} // namespace relatorio

// The font library's FT_Get_Char_Index, defined by the program so the Qt
// libraries' calls reach it: for a face of a published twin on its Unicode
// map, the glyph of the twin's table, checked against the face's glyph count
// as the library does (and none beyond the plane, which that map cannot
// reach); for any other face or map, the library's own answer. This file's
// object is linked with every program that draws PDFs with the twins, since
// FontesPDF.cpp publishes them through it.
extern "C" FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong charcode)
{
    if (const relatorio::TabelaGemea *t = relatorio::TabelaDaFace(face); t != nullptr && relatorio::NoMapaDaGemea(face)) {
        ++relatorio::t_respostas;
        if (charcode > 0xFFFF)
            return 0;
        const FT_UInt g = t->glifo[charcode];
        return FT_Long(g) < face->num_glyphs ? g : 0;
    }
    if (const relatorio::IndiceDoCaractere f = relatorio::IndiceDaBiblioteca())
        return f(face, charcode);
    // Without the library's own look-up every text would come out empty: the
    // face's map is walked instead (slower, the same answers).
    return relatorio::IndicePeloMapa(face, charcode);
}
