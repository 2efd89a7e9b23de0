/*
 * Carries out one HTTPS request per call on a fresh libcurl handle and turns the outcome into a
 * RespostaHttp. executar refuses other addresses, sets the options, blocks in curl_easy_perform
 * and then classifies the result. While it blocks, the callbacks share a Transferencia on
 * executar's stack: they collect headers and body and note why they stopped the transfer. Those
 * notes are read before libcurl's own code, because a body callback that stops is reported only as
 * a general write error.
 */
#include "platform/net/HttpCliente.h"

#include "platform/net/CurlComum.h"

#include <QFile>
#include <QIODevice>
#include <QUrl>

#include <openssl/ssl.h>

namespace net {

namespace {

// State of one call, passed to the callbacks as their context. The pointers are borrowed from
// executar and its caller and are valid only while executar runs.
struct Transferencia {
    CURL *handle = nullptr;
    const RequisicaoHttp *req = nullptr;
    const HttpCliente::Progresso *progresso = nullptr;
    RespostaHttp *resp = nullptr;
    QFile *origem = nullptr;
    QByteArray razao;           // reason phrase of the last status line
    qint64 recebido = 0;
    bool recusadoPorStatus = false;
    bool excedeuTamanho = false;
    qint64 maximo = 0;          // the body at most; 0: no limit
    QString erroGravacao;
};

// Gives 0 as long as no status line has arrived.
long statusAtual(CURL *h)
{
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// Called by libcurl for each header line, the status line and the closing blank line included. The
// data has no terminating zero, so the length is passed on; returning anything but the full size
// would abort the transfer.
size_t recebeCabecalho(char *dados, size_t tamanho, size_t n, void *ctx)
{
    auto *t = static_cast<Transferencia *>(ctx);
    const QByteArray linha = QByteArray(dados, qsizetype(tamanho * n)).trimmed();
    if (linha.startsWith("HTTP/"))
        t->resp->cabecalhos.clear(); // a new answer (after a redirect or a 100 Continue)
    // The status line is stored too, as the first entry; the blank line that ends a header block
    // is not.
    if (!linha.isEmpty())
        t->resp->cabecalhos.append(linha);
    if (linha.startsWith("HTTP/")) {
        // "HTTP/1.1 404 Not Found": keep the words after the code.
        const QList<QByteArray> partes = linha.split(' ');
        // The 2 stands for the two spaces: for "HTTP/1.1 404 Not Found", 8 + 3 + 2 = 13, and the
        // text from position 13 is "Not Found". "HTTP/2 200" has only two parts and leaves the
        // reason empty.
        t->razao = partes.size() > 2 ? linha.mid(partes[0].size() + partes[1].size() + 2) : QByteArray();
    }
    return tamanho * n;
}

// Receives the body piece by piece. Returning less than `total` makes libcurl stop with a write
// error, so each early exit first records its cause for executar.
size_t recebeCorpo(char *dados, size_t tamanho, size_t n, void *ctx)
{
    auto *t = static_cast<Transferencia *>(ctx);
    const size_t total = tamanho * n;
    if (t->req->somente200 && statusAtual(t->handle) != 200) {
        t->recusadoPorStatus = true;
        return 0; // aborts: the body of a refused answer is never stored
    }
    // The check comes before storing: with a limit of 100 and 80 received, a piece of 20 still
    // fits, while one of 30 is dropped whole and ends the transfer.
    if (t->maximo > 0 && t->recebido + qint64(total) > t->maximo) {
        t->excedeuTamanho = true;
        return 0; // stops before the answer grows past the limit
    }
    if (t->req->destino) {
        // With a destination the body goes only there and `corpo` stays empty. What was written
        // before a failure is not removed here.
        if (t->req->destino->write(dados, qint64(total)) != qint64(total)) {
            t->erroGravacao = t->req->destino->errorString();
            return 0;
        }
    } else {
        t->resp->corpo.append(dados, qsizetype(total));
    }
    t->recebido += qint64(total);
    if (t->progresso && *t->progresso) {
        // libcurl answers -1 when the server announced no length; the progress function then gets
        // 0 as the total.
        curl_off_t anunciado = -1;
        curl_easy_getinfo(t->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &anunciado);
        (*t->progresso)(anunciado > 0 ? qint64(anunciado) : 0, t->recebido);
    }
    return total;
}

// Fills libcurl's buffer from the body file. A return of 0 means the end of the body, and a read
// error must become the abort code, since -1 cast to size_t would look like a huge count.
size_t enviaCorpo(char *buffer, size_t tamanho, size_t n, void *ctx)
{
    auto *t = static_cast<Transferencia *>(ctx);
    const qint64 lidos = t->origem->read(buffer, qint64(tamanho * n));
    if (lidos < 0)
        return CURL_READFUNC_ABORT;
    return size_t(lidos);
}

// libcurl calls this repeatedly during the transfer and stops when it returns non-zero, which ends
// as FalhaHttp::Interrompida. The flag is atomic, so another thread may set it.
int abortarSePedido(void *ctx, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *abortar = static_cast<const std::atomic<bool> *>(ctx);
    return abortar && abortar->load() ? 1 : 0;
}

// Puts a certificate and key opened elsewhere (a token's) into the TLS context.
CURLcode usarCertificadoAberto(CURL *, void *sslCtx, void *ctx)
{
    const auto *cc = static_cast<const CertificadoCliente *>(ctx);
    auto *s = static_cast<SSL_CTX *>(sslCtx);
    // OpenSSL takes its own references to both objects, so `cc` keeps its own. The last check
    // makes sure that the key belongs to the certificate, before the handshake starts.
    if (SSL_CTX_use_certificate(s, cc->certificado.get()) != 1 || SSL_CTX_use_PrivateKey(s, cc->chave.get()) != 1
        || SSL_CTX_check_private_key(s) != 1)
        return CURLE_SSL_CERTPROBLEM;
    return CURLE_OK;
}

long versaoCurl(VersaoTls v)
{
    switch (v) {
    case VersaoTls::V1_0: return CURL_SSLVERSION_TLSv1_0;
    case VersaoTls::V1_1: return CURL_SSLVERSION_TLSv1_1;
    case VersaoTls::V1_2: return CURL_SSLVERSION_TLSv1_2;
    case VersaoTls::V1_3: return CURL_SSLVERSION_TLSv1_3;
    case VersaoTls::Padrao: break;
    }
    return CURL_SSLVERSION_DEFAULT;
}

// Upper bound of the version range. libcurl's MAX constants occupy the high bits, apart from those
// of versaoCurl, so executar can join the two with "|" in a single option.
long versaoMaximaCurl(VersaoTls v)
{
    switch (v) {
    case VersaoTls::V1_0: return CURL_SSLVERSION_MAX_TLSv1_0;
    case VersaoTls::V1_1: return CURL_SSLVERSION_MAX_TLSv1_1;
    case VersaoTls::V1_2: return CURL_SSLVERSION_MAX_TLSv1_2;
    case VersaoTls::V1_3: return CURL_SSLVERSION_MAX_TLSv1_3;
    case VersaoTls::Padrao: break;
    }
    return CURL_SSLVERSION_MAX_DEFAULT;
}

// Gives for example "O servidor respondeu HTTP 404 Not Found", or just the number when there is no
// reason phrase, as in HTTP/2.
QString textoStatus(int status, const QByteArray &razao)
{
    QString s = QStringLiteral("O servidor respondeu HTTP %1").arg(status);
    if (!razao.isEmpty())
        s += QLatin1Char(' ') + QString::fromUtf8(razao);
    return s;
}

} // namespace

// Groups libcurl's codes by what they tell the caller. CURLE_WRITE_ERROR, which a stop in
// recebeCorpo produces, falls under Outra; executar then replaces it when the cause was the status
// or the size.
FalhaHttp falhaDoCodigo(int codigoCurl)
{
    switch (CURLcode(codigoCurl)) {
    case CURLE_OK: return FalhaHttp::Nenhuma;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_NOT_BUILT_IN:
    case CURLE_FAILED_INIT:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_READ_ERROR: return FalhaHttp::AntesDoEnvio;
    case CURLE_COULDNT_RESOLVE_HOST: return FalhaHttp::EnderecoNaoEncontrado;
    case CURLE_COULDNT_RESOLVE_PROXY: return FalhaHttp::ProxyNaoEncontrado;
    case CURLE_COULDNT_CONNECT: return FalhaHttp::ConexaoRecusada;
    case CURLE_OPERATION_TIMEDOUT: return FalhaHttp::TempoEsgotado;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED: return FalhaHttp::Tls;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return FalhaHttp::CertificadoServidor;
    case CURLE_SSL_CERTPROBLEM: return FalhaHttp::CertificadoCliente;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return FalhaHttp::ConexaoInterrompida;
    case CURLE_HTTP_RETURNED_ERROR: return FalhaHttp::StatusHttp;
    case CURLE_ABORTED_BY_CALLBACK: return FalhaHttp::Interrompida;
    default: return FalhaHttp::Outra;
    }
}

QString recusaNaoHttps(const QString &url)
{
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    if (u.isValid() && u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !u.host().isEmpty())
        return QString();
    return QStringLiteral("Endereço recusado: só são aceitos endereços HTTPS (https://...). Endereço informado: \"%1\"")
        .arg(url);
}

HttpCliente::HttpCliente(OpcoesHttp opcoes)
    : m_opcoes(std::move(opcoes))
{
}

// Transfer failures are reported in the returned object: `erro` has the text, `falha` the kind and
// `codigoErro` libcurl's number. Handle and state are local, so nothing carries over from one call
// to the next.
RespostaHttp HttpCliente::executar(const RequisicaoHttp &req) const
{
    RespostaHttp resp;
    resp.erro = recusaNaoHttps(req.url);
    if (!resp.erro.isEmpty()) {
        resp.falha = FalhaHttp::AntesDoEnvio;
        return resp;
    }
    detalhe::CurlEasy h;
    try {
        h = detalhe::novoHandle(m_opcoes.caBundle, m_opcoes.tempoConexaoMs, m_opcoes.tempoLeituraMs);
    } catch (const std::exception &e) {
        resp.erro = QString::fromUtf8(e.what());
        resp.falha = FalhaHttp::AntesDoEnvio;
        return resp;
    }
    CURL *c = h.get();

    Transferencia t;
    t.handle = c;
    t.req = &req;
    t.progresso = &m_progresso;
    t.resp = &resp;
    t.maximo = m_opcoes.tamanhoMaximoCorpo;

    // Starts zeroed, so detalhe::mensagem can tell that libcurl wrote no detail and use the code's
    // general text.
    char erroBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = req.url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erroBuffer);
    // Credentials travel only inside TLS: plain HTTP is refused, redirects included.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, m_opcoes.seguirRedirecionamentos ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, recebeCabecalho);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, recebeCorpo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);

    // Zero or less sets no limit on the whole request; the connection and stalled-read limits from
    // novoHandle are separate.
    if (m_opcoes.tempoTotalMs > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(m_opcoes.tempoTotalMs));
    if (m_opcoes.tlsMinima != VersaoTls::Padrao || m_opcoes.tlsMaxima != VersaoTls::Padrao)
        curl_easy_setopt(c, CURLOPT_SSLVERSION,
                         versaoCurl(m_opcoes.tlsMinima) | versaoMaximaCurl(m_opcoes.tlsMaxima));
    if (!m_opcoes.agente.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, m_opcoes.agente.constData());

    const CertificadoCliente &cc = m_opcoes.certificadoCliente;
    const QByteArray senhaCertificado = cc.senha.toUtf8();
    QByteArray pkcs12 = cc.pkcs12;
    // An already opened key and certificate win over PKCS#12 data when both are given. The
    // callback runs inside curl_easy_perform and reads `cc` through its address, so the options
    // must not change during the call.
    if (cc.chave && cc.certificado) {
        curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, usarCertificadoAberto);
        curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &cc);
    } else if (!pkcs12.isEmpty()) {
        curl_blob blob{pkcs12.data(), size_t(pkcs12.size()), CURL_BLOB_COPY};
        curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &blob);
        curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
        curl_easy_setopt(c, CURLOPT_KEYPASSWD, senhaCertificado.constData());
    }

    const QByteArray proxy = m_opcoes.proxy.value_or(QString()).toUtf8();
    const QByteArray proxyUsuario = m_opcoes.proxyUsuario.toUtf8();
    const QByteArray proxySenha = m_opcoes.proxySenha.toUtf8();
    // Three cases: no value leaves libcurl to the proxy variables of the environment, an empty one
    // means a direct connection, and an address names the proxy. Credentials are set only in the
    // last case.
    if (m_opcoes.proxy) {
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData()); // "" switches the environment's off
        if (!proxy.isEmpty() && !proxyUsuario.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxyUsuario.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxySenha.constData());
        }
    }
    if (m_opcoes.abortar) {
        // libcurl does not call the progress callback, and so would not see the flag, unless
        // NOPROGRESS is turned off.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, abortarSePedido);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, m_opcoes.abortar);
    }

    const QByteArray usuario = m_opcoes.usuario.toUtf8();
    const QByteArray senha = m_opcoes.senha.toUtf8();
    if (!usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    }

    // libcurl keeps only the pointer to this list and does not copy it, so the list has to live
    // until the transfer is over.
    detalhe::Lista cabecalhos;
    // No "Expect: 100-continue" round trip before a body.
    cabecalhos.adiciona("Expect:");
    if (!m_opcoes.manterConexao)
        cabecalhos.adiciona("Connection: close");
    for (const auto &[nome, valor] : req.cabecalhos) {
        // libcurl writes this header itself from the body size set below; a second one from the
        // caller could contradict it.
        if (nome.compare("Content-Length", Qt::CaseInsensitive) == 0)
            continue;
        cabecalhos.adiciona(nome + ": " + valor);
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());

    // Declared outside the branch so that the file is still open when enviaCorpo reads it during
    // the transfer.
    QFile origem;
    const QByteArray metodo = req.metodo.toUpper();
    // A body file takes precedence over `corpo`, and is read in pieces instead of being loaded
    // whole.
    if (!req.arquivoCorpo.isEmpty()) {
        origem.setFileName(req.arquivoCorpo);
        if (!origem.open(QIODevice::ReadOnly)) {
            resp.erro = QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                            .arg(req.arquivoCorpo, origem.errorString());
            resp.falha = FalhaHttp::AntesDoEnvio;
            return resp;
        }
        t.origem = &origem;
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, enviaCorpo);
        curl_easy_setopt(c, CURLOPT_READDATA, &t);
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(origem.size()));
    } else if (metodo == "POST" || !req.corpo.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once.
        // Without it libcurl would measure the text up to its first zero byte and cut a binary
        // body short.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.corpo.size()));
        curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, req.corpo.constData());
    } else if (metodo == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    // Replaces only the method word; the way of sending was chosen above. A PUT with a body
    // travels like a POST, a DELETE without one like a GET.
    if (metodo != "GET" && metodo != "POST" && metodo != "HEAD")
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo.constData());

    const CURLcode rc = curl_easy_perform(c);
    resp.status = int(statusAtual(c));
    // The transfer began only once the connection (and its TLS) stood: from then on the
    // request, or part of it, may have reached the server.
    long tamanhoPedido = 0;
    curl_easy_getinfo(c, CURLINFO_REQUEST_SIZE, &tamanhoPedido);
    curl_off_t inicioTransferencia = 0;
    curl_easy_getinfo(c, CURLINFO_PRETRANSFER_TIME_T, &inicioTransferencia);
    // One sign is enough for true, so a request that may have arrived is not taken for unsent.
    // When the host name cannot be resolved, all four are negative and it is false.
    resp.pedidoEnviado = rc == CURLE_OK || resp.status > 0 || tamanhoPedido > 0 || inicioTransferencia > 0;
    resp.codigoErro = rc == CURLE_OK ? 0 : int(rc);
    resp.tempoEsgotado = rc == CURLE_OPERATION_TIMEDOUT;
    resp.falha = falhaDoCodigo(rc);

    // The second condition catches answers without a body, such as 204, for which recebeCorpo is
    // not called and the flag stays off.
    if (t.recusadoPorStatus || (rc == CURLE_OK && req.somente200 && resp.status != 200)) {
        resp.erro = textoStatus(resp.status, t.razao);
        resp.falha = FalhaHttp::StatusHttp;
        resp.corpo.clear();
        return resp;
    }
    if (t.excedeuTamanho) {
        resp.erro = QStringLiteral("A resposta excede o tamanho máximo aceito (%1 bytes)")
                        .arg(m_opcoes.tamanhoMaximoCorpo);
        resp.falha = FalhaHttp::RespostaGrande;
        resp.corpo.clear();
        return resp;
    }
    // A failed write to the destination shows its own error text, which says more than libcurl's
    // general write error.
    if (rc != CURLE_OK) {
        resp.erro = !t.erroGravacao.isEmpty()
                        ? QStringLiteral("Falha ao gravar a resposta: %1").arg(t.erroGravacao)
                        : detalhe::mensagem(rc, erroBuffer);
        if (!t.erroGravacao.isEmpty())
            resp.falha = FalhaHttp::Outra;
        return resp;
    }
    // Means that the exchange completed, not that the server agreed: unless `somente200` is set, a
    // 404 also ends here, and the caller has to look at `status`.
    resp.ok = true;
    return resp;
}

} // namespace net
