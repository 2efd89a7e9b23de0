/*
 * Compresses a document with gzip in memory and wraps its Base64 in a docZip element, ready to be
 * placed in a distribution answer.
 */
#include "DocZipTeste.h"

#include <zlib.h>

QByteArray CompactarGzip(const QByteArray &dados)
{
    z_stream z{};
    // Adding 16 to the window bits selects the gzip format instead of zlib's.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Sized for the worst case so that one deflate call finishes; truncate then keeps only the
    // bytes written.
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    saida.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return saida;
}

QByteArray DocZip(int nsu, const char *schema, const QByteArray &xml)
{
    return "<docZip NSU=\"" + QByteArray::number(nsu).rightJustified(15, '0') + "\" schema=\"" + schema + "\">"
           + CompactarGzip(xml).toBase64() + "</docZip>";
}
