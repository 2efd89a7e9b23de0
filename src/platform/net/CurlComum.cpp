#include "platform/net/CurlComum.h"

#include <QFile>

#include <mutex>
#include <stdexcept>

namespace net::detalhe {

void iniciaCurl()
{
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void Lista::adiciona(const QByteArray &linha)
{
    curl_slist *nova = curl_slist_append(m_lista.get(), linha.constData());
    if (!nova)
        throw std::bad_alloc();
    m_lista.release();
    m_lista.reset(nova);
}

CurlEasy novoHandle(const QString &caBundle, int tempoConexaoMs, int tempoLeituraMs)
{
    iniciaCurl();
    CurlEasy h(curl_easy_init());
    if (!h)
        throw std::runtime_error("Não foi possível iniciar a biblioteca de transporte (libcurl).");
    CURL *c = h.get();
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The server's certificate is always checked; there is no switch to turn it off.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(caBundle).constData());
    if (tempoConexaoMs > 0)
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(tempoConexaoMs));
    if (tempoLeituraMs > 0) {
        // libcurl has no per-read time-out: give up when less than one byte a
        // second arrives for that long, which is what a stalled read means.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long((tempoLeituraMs + 999) / 1000));
    }
    return h;
}

QString mensagem(CURLcode codigo, const char *buffer)
{
    if (buffer && *buffer) {
        QString s = QString::fromUtf8(buffer).trimmed();
        return s;
    }
    return QString::fromUtf8(curl_easy_strerror(codigo));
}

} // namespace net::detalhe
