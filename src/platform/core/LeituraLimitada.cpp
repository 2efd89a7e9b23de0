#include "platform/core/LeituraLimitada.h"

#include <QIODevice>

#include <algorithm>

namespace LeituraLimitada {

QByteArray LerAte(QIODevice &origem, qint64 limite)
{
    QByteArray dados;
    if (limite <= 0)
        return dados;
    constexpr qint64 Bloco = 64 * 1024;
    // A file says how much is left: that and one byte more (which finds its end, or a
    // file that grew since) in one read; a stream is read a block at a time.
    qint64 proximo = Bloco;
    const bool arquivo = !origem.isSequential();
    if (arquivo)
        proximo = std::max<qint64>(origem.size() - origem.pos(), 0) + 1;
    while (dados.size() < limite) {
        const qsizetype antes = dados.size();
        const qint64 pedido = std::min(proximo, limite - antes);
        dados.resize(antes + qsizetype(pedido));
        const qint64 lidos = origem.read(dados.data() + antes, pedido);
        dados.resize(antes + qsizetype(std::max<qint64>(lidos, 0)));
        // A file gives less than asked only at its end.
        if (lidos <= 0 || (arquivo && lidos < pedido))
            break;
        proximo = Bloco;
    }
    // The last block asked of a stream is not kept beyond what it brought.
    if (dados.capacity() - dados.size() > Bloco)
        dados.squeeze();
    return dados;
}

} // namespace LeituraLimitada
