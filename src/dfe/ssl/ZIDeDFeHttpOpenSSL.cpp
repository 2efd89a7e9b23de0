#include "dfe/ssl/ZIDeDFeHttpOpenSSL.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "platform/net/CurlComum.h"

#include <QFile>
#include <QUrl>

#include <mutex>

namespace {

const char *nomeSSLType(TSSLType t)
{
    static const char *const nomes[] = {"LT_all", "LT_SSLv2", "LT_SSLv3", "LT_TLSv1", "LT_TLSv1_1",
                                        "LT_TLSv1_2", "LT_TLSv1_3", "LT_SSHv2"};
    return nomes[t];
}

size_t recebeCorpo(char *dados, size_t tamanho, size_t n, void *usuario)
{
    static_cast<QByteArray *>(usuario)->append(dados, static_cast<qsizetype>(tamanho * n));
    return tamanho * n;
}

size_t recebeCabecalho(char *dados, size_t tamanho, size_t n, void *usuario)
{
    const QString linha = QString::fromLatin1(dados, static_cast<qsizetype>(tamanho * n)).trimmed();
    if (!linha.isEmpty())
        static_cast<QStringList *>(usuario)->append(linha);
    return tamanho * n;
}

int progresso(void *usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool> *>(usuario)->load() ? 1 : 0;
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
    m_abortar = false;
    const TSSLType t = FpDFeSSL->SSLType();
    if (t == LT_SSLv2 || t == LT_SSLv3 || t == LT_SSHv2) {
        m_ultimoErro = QStringLiteral("%1, não suporta %2")
                           .arg(QString::fromLatin1(curl_version_info(CURLVERSION_NOW)->ssl_version),
                                QString::fromLatin1(nomeSSLType(t)));
        throw EZIDeDFeException(m_ultimoErro);
    }
}

QString TDFeHttpOpenSSL::DescricaoUltimoErro() { return m_erroCurl.isEmpty() ? m_ultimoErro : m_erroCurl; }

void TDFeHttpOpenSSL::Executar()
{
    TDFeSSLHttpClass::Executar(); // ConfigurarConexao

    const int tempo = FpDFeSSL->TimeOut();
    auto h = net::detalhe::novoHandle(FpDFeSSL->CaBundle(), tempo, 0);
    CURL *c = h.get();
    char bufErro[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, bufErro);
    const QByteArray url = URL().toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    if (tempo > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(tempo));
    curl_easy_setopt(c, CURLOPT_USERAGENT, "ZIDe/1.0 (libcurl)");
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);

    switch (FpDFeSSL->SSLType()) {
    case LT_TLSv1: curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_0 | CURL_SSLVERSION_MAX_TLSv1_0)); break;
    case LT_TLSv1_1: curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_1 | CURL_SSLVERSION_MAX_TLSv1_1)); break;
    case LT_TLSv1_2: curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2 | CURL_SSLVERSION_MAX_TLSv1_2)); break;
    case LT_TLSv1_3: curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_3)); break;
    default: curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2)); break;
    }

    // The company's certificate, from memory.
    QByteArray pfx, senha;
    if (FpDFeSSL->UseCertificateHTTP() && FpDFeSSL->SSLCryptClass()) {
        pfx = FpDFeSSL->SSLCryptClass()->GetCertPFXData();
        senha = FpDFeSSL->Senha().toUtf8();
        if (!pfx.isEmpty()) {
            curl_blob blob{pfx.data(), static_cast<size_t>(pfx.size()), CURL_BLOB_COPY};
            curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &blob);
            curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
            curl_easy_setopt(c, CURLOPT_KEYPASSWD, senha.constData());
        }
    }

    QByteArray proxy, proxyUsuario, proxySenha;
    if (!FpDFeSSL->ProxyHost().isEmpty()) {
        proxy = FpDFeSSL->ProxyHost().toUtf8();
        if (!FpDFeSSL->ProxyPort().isEmpty())
            proxy += ':' + FpDFeSSL->ProxyPort().toUtf8();
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
        if (!FpDFeSSL->ProxyUser().isEmpty()) {
            proxyUsuario = FpDFeSSL->ProxyUser().toUtf8();
            proxySenha = FpDFeSSL->ProxyPass().toUtf8();
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxyUsuario.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxySenha.constData());
        }
    } else {
        curl_easy_setopt(c, CURLOPT_PROXY, ""); // no proxy from the environment
    }

    net::detalhe::Lista cabecalhos;
    cabecalhos.adiciona("Content-Type: " + MimeType().toUtf8());
    if (!SoapAction().isEmpty())
        cabecalhos.adiciona("SOAPAction: \"" + SoapAction().toUtf8() + '"');
    for (const QString &linha : std::as_const(HeaderReq()))
        cabecalhos.adiciona(linha.toUtf8());
    cabecalhos.adiciona("Expect:");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());

    const QByteArray metodo = Metodo().toUtf8();
    if (metodo == "POST" || !DataReq().isEmpty()) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, DataReq().constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(DataReq().size()));
    }
    if (metodo != "POST" && metodo != "GET" && !metodo.isEmpty())
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo.constData());

    QByteArray corpo;
    QStringList cabecalhosResp;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, recebeCorpo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &corpo);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, recebeCabecalho);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &cabecalhosResp);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &m_abortar);

    const CURLcode r = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);

    if (r != CURLE_OK) {
        m_erroCurl = net::detalhe::mensagem(r, bufErro);
        m_ultimoErro = QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3\r\n%4")
                           .arg(m_internalErrorCode).arg(m_httpResultCode).arg(URL(), DescricaoUltimoErro());
        m_httpResultCode = static_cast<int>(status);
        m_internalErrorCode = r == CURLE_OPERATION_TIMEDOUT ? ErroInternoTimeOut : static_cast<int>(r);
        throw EZIDeDFeException(m_ultimoErro);
    }
    m_httpResultCode = static_cast<int>(status);
    m_internalErrorCode = 0;
    DataResp() = corpo;
    HeaderResp() = cabecalhosResp;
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
