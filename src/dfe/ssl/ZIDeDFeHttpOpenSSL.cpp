/*
 * Carries out one HTTPS request for the facade: it turns the facade's settings and the request
 * fields held by the base class into options for the platform's client, runs it and stores the
 * answer back in those fields. Executar first resets what the last request left, then refuses
 * unsupported protocols and addresses before anything is sent. Result codes are stored before a
 * failure of the client is thrown, so the caller can still read them. RegistrarHttpOpenSSL puts
 * the class in the facade's factory table.
 */
#include "dfe/ssl/ZIDeDFeHttpOpenSSL.h"

#include "dfe/xml/ZIDeXmlDocument.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "platform/net/HttpCliente.h"

#include <openssl/crypto.h>

#include <mutex>

namespace {

const char *nomeSSLType(TSSLType t)
{
    static const char *const nomes[] = {"LT_all", "LT_SSLv2", "LT_SSLv3", "LT_TLSv1", "LT_TLSv1_1",
                                        "LT_TLSv1_2", "LT_TLSv1_3", "LT_SSHv2"};
    return nomes[t];
}

// The range of TLS versions of an SSLType: one version exactly, or TLS 1.2 and up for the
// version-flexible choices.
void faixaTls(TSSLType t, net::VersaoTls &minima, net::VersaoTls &maxima)
{
    using net::VersaoTls;
    // LT_all falls in the default together with the SSL and SSH choices, but ConfigurarConexao has
    // already refused those by the time Executar asks for the range.
    switch (t) {
    case LT_TLSv1: minima = maxima = VersaoTls::V1_0; return;
    case LT_TLSv1_1: minima = maxima = VersaoTls::V1_1; return;
    case LT_TLSv1_2: minima = maxima = VersaoTls::V1_2; return;
    case LT_TLSv1_3: minima = maxima = VersaoTls::V1_3; return;
    default: minima = VersaoTls::V1_2; maxima = VersaoTls::Padrao; return;
    }
}

} // namespace

TDFeHttpOpenSSL::TDFeHttpOpenSSL(TDFeSSL *dfeSSL)
    : TDFeSSLHttpClass(dfeSSL)
{
}

void TDFeHttpOpenSSL::ConfigurarConexao()
{
    TDFeSSLHttpClass::ConfigurarConexao();
    m_ultimoErro.clear();
    m_erroCurl.clear();
    // Cleared for each request, or the cancellation of an earlier one would stop this one at once.
    m_abortar = false;
    const TSSLType t = FpDFeSSL->SSLType();
    if (t == LT_SSLv2 || t == LT_SSLv3 || t == LT_SSHv2) {
        m_ultimoErro = QStringLiteral("%1, não suporta %2")
                           .arg(QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION)), QString::fromLatin1(nomeSSLType(t)));
        m_falha = net::FalhaHttp::AntesDoEnvio;
        throw EZIDeDFeExceptionTransmissao(m_ultimoErro, SentencaFalhaEnvio(m_falha));
    }
}

QString TDFeHttpOpenSSL::DescricaoUltimoErro() { return m_erroCurl.isEmpty() ? m_ultimoErro : m_erroCurl; }

void TDFeHttpOpenSSL::Executar()
{
    TDFeSSLHttpClass::Executar(); // ConfigurarConexao

    const QString recusa = net::recusaNaoHttps(URL());
    if (!recusa.isEmpty()) {
        m_ultimoErro = recusa;
        m_falha = net::FalhaHttp::AntesDoEnvio;
        throw EZIDeDFeExceptionTransmissao(recusa, SentencaFalhaEnvio(m_falha));
    }

    net::OpcoesHttp o;
    o.caBundle = FpDFeSSL->CaBundle();
    o.seguirRedirecionamentos = false;
    o.tempoConexaoMs = FpDFeSSL->TimeOut();
    o.tempoTotalMs = FpDFeSSL->TimeOut();
    faixaTls(FpDFeSSL->SSLType(), o.tlsMinima, o.tlsMaxima);
    o.agente = "ZIDe/1.0 (libcurl)";
    // The client gets the flag's address, so an Abortar call from another thread can reach the
    // running request; hence the atomic.
    o.abortar = &m_abortar;
    // An answer larger than any document the readers accept is cut off as it arrives.
    o.tamanhoMaximoCorpo = TamanhoMaximoXml;
    // The proxy of the settings, never the environment's.
    QString proxy;
    // Port, user and password count only with a host: host "p" and port "8080" give "p:8080", and
    // no host gives an empty proxy.
    if (!FpDFeSSL->ProxyHost().isEmpty()) {
        proxy = FpDFeSSL->ProxyHost();
        if (!FpDFeSSL->ProxyPort().isEmpty())
            proxy += QLatin1Char(':') + FpDFeSSL->ProxyPort();
        o.proxyUsuario = FpDFeSSL->ProxyUser();
        o.proxySenha = FpDFeSSL->ProxyPass();
    }
    o.proxy = proxy;
    if (FpDFeSSL->UseCertificateHTTP() && FpDFeSSL->SSLCryptClass())
        o.certificadoCliente = FpDFeSSL->SSLCryptClass()->CertificadoClienteTLS();

    net::RequisicaoHttp req;
    req.metodo = Metodo().toUtf8();
    req.url = URL();
    req.cabecalhos.append({"Content-Type", MimeType().toUtf8()});
    if (!SoapAction().isEmpty())
        req.cabecalhos.append({"SOAPAction", '"' + SoapAction().toUtf8() + '"'});
    for (const QString &linha : std::as_const(HeaderReq())) {
        // Splits at the first colon, so "X-Id: a:b" gives the name "X-Id" and the value "a:b"; a
        // line without a colon, or starting with one, is skipped.
        const qsizetype p = linha.indexOf(QLatin1Char(':'));
        if (p > 0)
            req.cabecalhos.append({linha.left(p).trimmed().toUtf8(), linha.mid(p + 1).trimmed().toUtf8()});
    }
    req.corpo = DataReq();
    // A request with a body whose method is neither POST nor PUT goes out as POST, GET included.
    if (!req.corpo.isEmpty() && req.metodo != "POST" && req.metodo != "PUT")
        req.metodo = "POST";

    const net::RespostaHttp r = net::HttpCliente(o).executar(req);

    // This request's codes, before any text is built from them.
    m_httpResultCode = r.status;
    m_internalErrorCode = r.ok ? 0 : (r.tempoEsgotado ? ErroInternoTimeOut : r.codigoErro);
    m_pedidoEnviado = r.pedidoEnviado;
    if (!r.ok) {
        m_erroCurl = r.erro;
        m_falha = r.falha;
        // m_erroCurl is already set, so DescricaoUltimoErro returns this request's text. The last
        // two values go in through one arg call, so a "%20" in the URL is not taken for a place
        // marker.
        m_ultimoErro = QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3\r\n%4")
                           .arg(m_internalErrorCode).arg(m_httpResultCode).arg(URL(), DescricaoUltimoErro());
        throw EZIDeDFeExceptionTransmissao(m_ultimoErro, SentencaFalhaEnvio(m_falha, m_httpResultCode));
    }
    DataResp() = r.corpo;
    QStringList cabecalhos;
    for (const QByteArray &linha : r.cabecalhos)
        cabecalhos.append(QString::fromLatin1(linha));
    HeaderResp() = cabecalhos;
}

void RegistrarHttpOpenSSL()
{
    static std::once_flag uma;
    std::call_once(uma, [] {
        auto fabrica = [](TDFeSSL *ssl) -> std::unique_ptr<TDFeSSLHttpClass> {
            return std::make_unique<TDFeHttpOpenSSL>(ssl);
        };
        TDFeSSL::RegistrarHttp(httpOpenSSL, fabrica);
        TDFeSSL::RegistrarHttp(httpWinHttp, fabrica);
        TDFeSSL::RegistrarHttp(httpWinINet, fabrica);
    });
}
