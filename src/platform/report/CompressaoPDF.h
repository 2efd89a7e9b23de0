#pragma once

namespace relatorio {

// The deflate level of the streams of the PDFs written on this thread while
// an object of this class lives (pages, fonts, pictures).
//
// Qt's PDF writer compresses every stream at zlib's default level and offers
// no setting for it. A printout's streams are small and repetitive (drawing
// commands, one font subset, a few pictures): the fastest level makes them a
// few per cent larger and takes a third of the time, which was a fifth of a
// receipt's. zlib's entry that starts a compression at the default level is
// therefore the program's own (see CompressaoPDF.cpp): inside this scope it
// starts it at `nivel`; everywhere else, and for any caller that asks for a
// level itself, it is zlib's own behaviour. Scopes nest.
class NivelCompressaoPDF
{
public:
    // The level a PDF's streams are compressed at (zlib's 1, the fastest).
    static constexpr int Padrao = 1;

    explicit NivelCompressaoPDF(int nivel = Padrao);
    ~NivelCompressaoPDF();
    NivelCompressaoPDF(const NivelCompressaoPDF &) = delete;
    NivelCompressaoPDF &operator=(const NivelCompressaoPDF &) = delete;

    // The level a compression started now at the default level gets on this
    // thread (zlib's default, -1, outside any scope).
    static int atual();

private:
    int m_anterior;
};

} // namespace relatorio
