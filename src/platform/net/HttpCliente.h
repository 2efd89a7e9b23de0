#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
struct x509_st;
struct evp_pkey_st;

namespace net {

// TLS versions a client may offer.
enum class VersaoTls { Padrao, V1_0, V1_1, V1_2, V1_3 };

// The certificate a client presents to the server, with its key: either PKCS#12 bytes
// (an A1 file) opened with a password, or a certificate and key already opened on a token
// (an A3 card or token through PKCS#11: the key never leaves it; the deleters of the
// pointers keep the token's session open as long as they are held).
struct CertificadoCliente {
    QByteArray pkcs12;
    QString senha;
    std::shared_ptr<x509_st> certificado;
    std::shared_ptr<evp_pkey_st> chave;

    bool vazio() const { return pkcs12.isEmpty() && !chave; }
};

// How a client talks to its server. Only HTTPS is spoken, and the server's
// certificate is always verified.
struct OpcoesHttp {
    QString usuario;              // HTTP Basic; an empty user sends no credentials
    QString senha;
    QString caBundle;             // PEM file of the trusted CAs; empty: the system's
    bool seguirRedirecionamentos = true;
    bool manterConexao = true;    // false sends "Connection: close"
    int tempoConexaoMs = 0;       // 0: libcurl's default
    int tempoLeituraMs = 0;       // give up when nothing arrives for so long; 0: never
    int tempoTotalMs = 0;         // the whole exchange at most; 0: no limit
    VersaoTls tlsMinima = VersaoTls::Padrao; // the range of TLS versions offered;
    VersaoTls tlsMaxima = VersaoTls::Padrao; // Padrao: the library's own bound
    CertificadoCliente certificadoCliente;   // none when empty
    // "host:port" of an HTTP proxy; empty: none; not set: the environment's, as libcurl does.
    std::optional<QString> proxy;
    QString proxyUsuario;
    QString proxySenha;
    QByteArray agente;            // User-Agent; empty: libcurl sends none
    // The answer body at most, in bytes; a longer one stops the exchange as it arrives
    // (it then fails). 0: no limit.
    qint64 tamanhoMaximoCorpo = 0;
    // Set from another thread to stop the exchange at once (it then fails).
    const std::atomic<bool> *abortar = nullptr;
};

// What kind of failure ended an exchange, for a sentence the operator can act on.
enum class FalhaHttp {
    Nenhuma,
    AntesDoEnvio,          // nothing left: the address, the options or the body file were refused
    EnderecoNaoEncontrado, // the server's name did not resolve
    ProxyNaoEncontrado,    // the proxy's name did not resolve
    ConexaoRecusada,       // the server could not be reached or refused the connection
    TempoEsgotado,         // a time-out ran out
    Tls,                   // the secure connection could not be set up
    CertificadoServidor,   // the server's certificate is not trusted or names another host
    CertificadoCliente,    // the client certificate or its key could not be used
    ConexaoInterrompida,   // the connection dropped before the whole answer
    StatusHttp,            // the server answered with a status the request does not accept
    RespostaGrande,        // the answer passed the size accepted
    Interrompida,          // stopped on request (abort)
    Outra,
};

// The failure kind of a libcurl result code.
FalhaHttp falhaDoCodigo(int codigoCurl);

using CabecalhosHttp = QList<QPair<QByteArray, QByteArray>>;

struct RequisicaoHttp {
    QByteArray metodo = "GET";
    QString url;                  // full URL, "https://host:port/path"
    CabecalhosHttp cabecalhos;    // sent in this order; a Content-Length given here is
                                  // ignored, the client counts the body itself
    QByteArray corpo;             // the body, when `arquivoCorpo` is empty
    QString arquivoCorpo;         // when set, the body is this file's bytes, streamed
    QIODevice *destino = nullptr; // when set, the answer body goes here (open for writing)
    bool somente200 = false;      // any status but 200 fails before a body is read
};

struct RespostaHttp {
    bool ok = false;              // the exchange finished (and, with somente200, with 200)
    int status = 0;               // the last status received; 0 when none arrived
    QByteArray corpo;             // the body, when no `destino` was given
    QString erro;                 // why it failed, in the client's words
    int codigoErro = 0;           // the transport's code of the failure; 0 when none
    bool tempoEsgotado = false;   // it failed because a time-out ran out
    FalhaHttp falha = FalhaHttp::Nenhuma; // the kind of failure; Nenhuma when ok
    // The request went out on an established connection, whole or in part: the server
    // may have received it, answered or not. False only when the exchange ended before
    // anything of it could leave (refused before the connection, a name that does not
    // resolve, a connection refused, a TLS handshake that failed or ran out of time).
    bool pedidoEnviado = false;
    QList<QByteArray> cabecalhos; // the header lines of the last answer, status line first
};

// Only HTTPS is spoken: the message refusing any other address, empty when it is HTTPS.
QString recusaNaoHttps(const QString &url);

// A blocking HTTPS client over libcurl. Every call opens its own connection and
// closes it at the end; nothing is kept between calls.
class HttpCliente
{
public:
    // Called after every chunk of the answer body arrives: the announced total
    // (0 when unknown) and the bytes received so far.
    using Progresso = std::function<void(qint64 total, qint64 recebido)>;

    explicit HttpCliente(OpcoesHttp opcoes = {});

    const OpcoesHttp &opcoes() const { return m_opcoes; }
    void setProgresso(Progresso progresso) { m_progresso = std::move(progresso); }

    // Never throws for network or server failures: they come back in the answer.
    RespostaHttp executar(const RequisicaoHttp &requisicao) const;

private:
    OpcoesHttp m_opcoes;
    Progresso m_progresso;
};

} // namespace net
