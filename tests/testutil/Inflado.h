#pragma once

#include <QByteArray>

#include <zlib.h>

// `dados` inflated: a zlib stream, or a gzip one when `janela` is 15 + 16 (as
// zlib's inflateInit2 reads it); empty when they are not whole.
inline QByteArray Inflado(const QByteArray &dados, int janela = MAX_WBITS)
{
    z_stream z{};
    if (inflateInit2(&z, janela) != Z_OK)
        return {};
    QByteArray saida;
    char bloco[16384];
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(bloco);
        z.avail_out = sizeof bloco;
        r = inflate(&z, Z_NO_FLUSH);
        saida.append(bloco, qsizetype(sizeof bloco - z.avail_out));
    }
    inflateEnd(&z);
    return r == Z_STREAM_END ? saida : QByteArray();
}
