#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QIODevice;

namespace net {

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
};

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
};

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
