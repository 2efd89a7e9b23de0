/*
 * Gives the Firebird layer its single way into the client library: the master interface, errors
 * turned into ErroBanco, text encoding and parameter blocks. Status, util and the other helpers
 * all reach the library through master(), whose first call also registers the exit handler. That
 * handler closes the open connections before it shuts the provider down, because a detach needs an
 * engine that still answers.
 */
#include "platform/sql/FbInterno.h"

#include "platform/core/Win1252.h"
#include "platform/sql/FbConexao.h"

#include <cstdlib>
#include <vector>

namespace FbInterno {

namespace {

// Stops the engine's threads and closes what is still attached before the process
// ends, as the client library asks of embedded use.
void encerraMotor()
{
    // Connections still open (held by objects that outlive main) are closed
    // first, while the engine can answer them.
    TFbConexao::desconectaTodas();
    try {
        Status st;
        Firebird::IProvider *prov = master()->getDispatcher();
        prov->shutdown(&st, 5000, fb_shutrsn_app_stopped);
        prov->release();
    } catch (const Firebird::FbException &) {
    }
}

} // namespace

Firebird::IMaster *master()
{
    // The initialiser runs once, on first use, so the exit handler is registered once. The handler
    // calls master() again and gets the stored pointer.
    static Firebird::IMaster *m = [] {
        Firebird::IMaster *mm = Firebird::fb_get_master_interface();
        std::atexit(encerraMotor);
        return mm;
    }();
    return m;
}

Firebird::IUtil *util()
{
    return master()->getUtilInterface();
}

ErroBanco erro(const Firebird::FbException &e)
{
    Firebird::IStatus *st = e.getStatus();
    std::vector<char> buf(8192);
    // One byte of the buffer is held back and the count is clamped to 8191, so a longer message is
    // cut instead of read past the end.
    const unsigned n = util()->formatStatus(buf.data(), unsigned(buf.size()) - 1, st);
    QString texto = Win1252::decode(QByteArray(buf.data(), int(qMin<size_t>(n, buf.size() - 1))));
    while (texto.endsWith(QLatin1Char('\n')))
        texto.chop(1);
    long codigo = 0;
    // The error vector opens with the tag isc_arg_gds followed by the code; with another opening
    // the code stays 0.
    const intptr_t *v = st->getErrors();
    if (v && v[0] == isc_arg_gds)
        codigo = long(v[1]);
    return ErroBanco(texto, codigo);
}

QByteArray codifica(const QString &texto, const QString &charset)
{
    if (charset == QLatin1String("UTF8") || charset == QLatin1String("UNICODE_FSS"))
        return texto.toUtf8();
    return Win1252::encode(texto);
}

QString decodifica(const QByteArray &bytes, const QString &charset)
{
    if (charset == QLatin1String("UTF8") || charset == QLatin1String("UNICODE_FSS"))
        return QString::fromUtf8(bytes);
    return Win1252::decode(bytes);
}

int idCharset(const QString &charset)
{
    if (charset == QLatin1String("UTF8"))
        return 4;
    if (charset == QLatin1String("NONE"))
        return 0;
    return 53; // WIN1252
}

QByteArray blocoParametros(unsigned tipo,
                           const std::function<void(Firebird::IXpbBuilder *, Firebird::ThrowStatusWrapper *)> &preenche)
{
    Status st;
    Firebird::IXpbBuilder *b = util()->getXpbBuilder(&st, tipo, nullptr, 0);
    try {
        preenche(b, &st);
        // The bytes are copied out before dispose(), since the buffer belongs to the builder.
        QByteArray out(reinterpret_cast<const char *>(b->getBuffer(&st)), int(b->getBufferLength(&st)));
        b->dispose();
        return out;
    } catch (...) {
        b->dispose();
        throw;
    }
}

} // namespace FbInterno
