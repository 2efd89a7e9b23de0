#pragma once

// What the HTTP and SMTP clients share of libcurl. Internal to platform_net:
// public headers never include curl.

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include <memory>

namespace net::detalhe {

// curl_global_init once per process, before the first handle.
void iniciaCurl();

struct LiberaEasy {
    void operator()(CURL *h) const { curl_easy_cleanup(h); }
};
struct LiberaLista {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
using CurlEasy = std::unique_ptr<CURL, LiberaEasy>;

// A string list that frees itself; `adiciona` keeps the order.
class Lista
{
public:
    void adiciona(const QByteArray &linha);
    curl_slist *get() const { return m_lista.get(); }
    curl_slist *solta() { return m_lista.release(); }

private:
    std::unique_ptr<curl_slist, LiberaLista> m_lista;
};

// New easy handle with the settings every request shares: no signals, the
// server certificate and host name always verified, against `caBundle` when one is
// given (the system's trusted CAs otherwise), and the time-outs (0 = libcurl's).
CurlEasy novoHandle(const QString &caBundle, int tempoConexaoMs, int tempoLeituraMs);

// The text of a failed call: libcurl's detailed buffer when filled, its code's
// text otherwise.
QString mensagem(CURLcode codigo, const char *buffer);

} // namespace net::detalhe
