#include "platform/report/CompressaoPDF.h"

#include <zlib.h>

namespace relatorio {

namespace {

thread_local int t_nivel = Z_DEFAULT_COMPRESSION;

} // namespace

NivelCompressaoPDF::NivelCompressaoPDF(int nivel)
    : m_anterior(t_nivel)
{
    t_nivel = nivel < Z_NO_COMPRESSION || nivel > Z_BEST_COMPRESSION ? Z_DEFAULT_COMPRESSION : nivel;
}

NivelCompressaoPDF::~NivelCompressaoPDF()
{
    t_nivel = m_anterior;
}

int NivelCompressaoPDF::atual()
{
    return t_nivel;
}

} // namespace relatorio

// zlib's deflateInit_ (what deflateInit expands to), defined by the program so
// the Qt libraries' calls reach it: it is zlib's own definition, deflateInit2_
// with the default window, memory level and strategy, except that a default
// level becomes the level of the current PDF scope.
extern "C" int deflateInit_(z_streamp strm, int level, const char *version, int stream_size)
{
    if (level == Z_DEFAULT_COMPRESSION)
        level = relatorio::NivelCompressaoPDF::atual();
    return deflateInit2_(strm, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version, stream_size);
}
