/*
 * Ties together three exchangeable back-ends, for certificates, HTTP and XML signatures, and
 * passes calls on to the ones chosen through the setters; each back-end is given a pointer to this
 * facade. A new certificate source or password unloads the loaded certificate. A send is checked
 * for HTTPS, loads the certificate if it goes with the request, and then runs either on the
 * caller's thread or on one of its own, in both cases under the same mutex. The codes of the last
 * request are copied into the facade, where they can be read after success or failure.
 */
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "platform/core/Texto.h"

#include "dfe/xml/ZIDeXmlDocument.h"

#include "platform/net/HttpCliente.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/ssl/ZIDeDFeOpenSSL.h"
#include "dfe/ssl/ZIDeDFeSSLXmlSignLibXml2.h"
#include "dfe/ssl/ZIDeDFeWinCrypt.h"
#include "platform/core/ValidadorDocumento.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QTime>

#include <atomic>
#include <filesystem>
#include <chrono>

namespace {

// One table for the process, filled by RegistrarHttp and read by novoHttp. It has no lock, so
// registration has to be finished before other threads select a back-end.
QMap<int, TDFeSSLFabricaHttp> &fabricasHttp()
{
    static QMap<int, TDFeSSLFabricaHttp> fabricas;
    return fabricas;
}

QString nomeHttp(TSSLHttpLib t)
{
    static const char *const nomes[] = {"httpNone", "httpWinINet", "httpWinHttp", "httpOpenSSL", "httpIndy"};
    return QString::fromLatin1(nomes[t]);
}

// The XML declaration of a text declaring UTF-8 in its first 50 characters, else empty.
QByteArray declaracaoUTF8(const QByteArray &xml)
{
    const QByteArray inicio = xml.left(50).toLower();
    const qsizetype enc = inicio.indexOf("encoding");
    if (enc < 0 || inicio.indexOf("utf-8", enc) < 0)
        return QByteArray();
    const qsizetype a = xml.indexOf("<?");
    const qsizetype b = a < 0 ? -1 : xml.indexOf("?>", a);
    // The 2 keeps the closing pair of characters: with a at 0 and b at 36 the declaration is 38
    // bytes long.
    return b < 0 ? QByteArray() : xml.mid(a, b + 2 - a);
}

QByteArray primeiraDeclaracao(const QByteArray &xml)
{
    const qsizetype a = xml.indexOf("<?xml");
    const qsizetype b = a < 0 ? -1 : xml.indexOf("?>", a);
    return b < 0 ? QByteArray() : xml.mid(a, b + 2 - a);
}

} // namespace

// Masks or unmasks text by XOR with the key repeated along it; for text without null characters, a
// second pass with the same key gives the text back. With a 9-character key, character 9 meets key
// character 9 and character 10 meets key character 1. 'A' (0x41) with '1' (0x31) gives 'p' (0x70),
// and 'p' with '1' gives 'A' again. An empty text or key returns the text unchanged.
QString DFeSSLEmbaralhar(const QString &texto, const QString &chave)
{
    if (texto.isEmpty() || chave.isEmpty())
        return texto;
    QString r = texto;
    const qsizetype n = chave.size();
    for (qsizetype i = 1; i <= r.size(); ++i) {
        const qsizetype k = (i % n) == 0 ? n : (i % n);
        const char16_t c = r.at(i - 1).unicode() ^ chave.at(k - 1).unicode();
        // A character equal to its key character would become null, so it stays as it is; the
        // second pass meets the same equality and leaves it too.
        if (c != 0)
            r[i - 1] = QChar(c);
    }
    return r;
}

// Looks in the folder itself, then in its direct subfolders in name order, and returns the first
// match, or an empty string when there is none. A name with a separator, or "..", is refused, so
// it cannot lead to another folder.
QString LocalizarSchema(const QString &pastaSchemas, const QString &nomeArquivo)
{
    if (nomeArquivo.isEmpty() || nomeArquivo.contains(QLatin1Char('/')) || nomeArquivo.contains(QLatin1Char('\\'))
        || nomeArquivo == QLatin1String("..") || pastaSchemas.isEmpty())
        return QString();
    const QDir raiz(pastaSchemas);
    if (QFileInfo(raiz.filePath(nomeArquivo)).isFile())
        return raiz.filePath(nomeArquivo);
    const QStringList pacotes = raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &pacote : pacotes) {
        const QString caminho = raiz.filePath(pacote + QLatin1Char('/') + nomeArquivo);
        if (QFileInfo(caminho).isFile())
            return caminho;
    }
    return QString();
}

// State of one send on a thread of its own. Shared by the caller and the thread, so an
// abandoned thread never touches freed memory.
struct TDFeSSL::EstadoEnvio
{
    // The thread's own back-end, not the facade's m_http, so a later request does not reuse one
    // that was given up.
    std::unique_ptr<TDFeSSLHttpClass> http;
    std::shared_ptr<std::mutex> secao;
    QByteArray conteudo;
    QString url, soapAction, mimeType;
    std::mutex trava;
    QByteArray resposta;
    QString erro;
    QString sentenca; // the operator's sentence of a failed send
    std::atomic<bool> terminou{false};
    std::atomic<bool> enviando{false};
};

TDFeSSL::TDFeSSL()
    : m_secaoCritica(std::make_shared<std::mutex>())
    , m_crypt(std::make_unique<TDFeSSLCryptClass>(this))
    , m_http(std::make_unique<TDFeSSLHttpClass>(this))
    , m_xmlSign(std::make_unique<TDFeSSLXmlSignClass>(this))
{
}

TDFeSSL::~TDFeSSL()
{
    // Threads abandoned after their deadline still use the HTTP back-end they own and the
    // settings of this facade: wait for them.
    for (std::thread &t : m_threadsAbandonadas)
        if (t.joinable())
            t.join();
    if (m_crypt) {
        try {
            m_crypt->DescarregarCertificado();
        } catch (...) {
            // Unloading releases memory only; nothing to report while destroying.
        }
    }
    m_crypt.reset();
    m_http.reset();
    m_xmlSign.reset();
}

void TDFeSSL::RegistrarHttp(TSSLHttpLib tipo, TDFeSSLFabricaHttp fabrica)
{
    fabricasHttp().insert(tipo, std::move(fabrica));
}

void TDFeSSL::descarregarSeCarregado()
{
    if (m_crypt && m_crypt->CertificadoCarregado())
        m_crypt->DescarregarCertificado();
}

// A new path clears the serial number and the bytes, which would name another certificate, but
// leaves the URL alone. An empty path only empties this field: the other sources and a loaded
// certificate stay.
void TDFeSSL::setArquivoPFX(const QString &v)
{
    if (v == m_arquivoPFX)
        return;
    m_arquivoPFX = v;
    if (v.isEmpty())
        return;
    m_numeroSerie.clear();
    m_dadosPFX.clear();
    descarregarSeCarregado();
}

void TDFeSSL::setURLPFX(const QString &v)
{
    if (v == m_urlPFX)
        return;
    m_urlPFX = v;
    if (v.isEmpty())
        return;
    m_numeroSerie.clear();
    m_dadosPFX.clear();
    descarregarSeCarregado();
}

void TDFeSSL::setDadosPFX(const QByteArray &v)
{
    if (v == m_dadosPFX)
        return;
    m_dadosPFX = v;
    if (v.isEmpty())
        return;
    m_arquivoPFX.clear();
    m_urlPFX.clear();
    m_numeroSerie.clear();
    descarregarSeCarregado();
}

void TDFeSSL::setNumeroSerie(const QString &v)
{
    if (v == m_numeroSerie)
        return;
    // Stored without spaces and in capitals, the form in which LerDadosCertificado writes serial
    // numbers: "0a 1b" becomes "0A1B".
    QString s = v;
    s.remove(QLatin1Char(' '));
    m_numeroSerie = s.toUpper().trimmed();
    if (m_numeroSerie.isEmpty())
        return;
    m_arquivoPFX.clear();
    m_dadosPFX.clear();
    m_urlPFX.clear();
    descarregarSeCarregado();
}

QString TDFeSSL::Senha() const
{
    return DFeSSLEmbaralhar(m_senhaCifrada, m_chaveSenha);
}

void TDFeSSL::setSenha(const QString &v)
{
    // Compares by masking the new password with the current key. An unchanged password returns
    // here, so the loaded certificate is not dropped needlessly.
    if (!m_chaveSenha.isEmpty() && DFeSSLEmbaralhar(v, m_chaveSenha) == m_senhaCifrada)
        return;
    // Nine digits from the clock, taken anew for each changed password: 14:03:07.025 gives
    // "140307025".
    m_chaveSenha = QTime::currentTime().toString(QStringLiteral("hhmmsszzz"));
    m_senhaCifrada = DFeSSLEmbaralhar(v, m_chaveSenha);
    descarregarSeCarregado();
}

void TDFeSSL::setSSLCryptLib(TSSLCryptLib v)
{
    if (v == m_cryptLib)
        return;
    if (v == cryCapicom)
        throw EZIDeDFeException(QStringLiteral("Suporte a libCapicom desativado nesta compilação"));
    m_crypt.reset();
    switch (v) {
    case cryOpenSSL: m_crypt = std::make_unique<TDFeOpenSSL>(this); break;
    case cryWinCrypt: m_crypt = std::make_unique<TDFeWinCrypt>(this); break;
    default: m_crypt = std::make_unique<TDFeSSLCryptClass>(this); break;
    }
    m_cryptLib = v;
}

// Returns a new back-end at each call, which EnviarPorThread relies on to give each thread its
// own. Apart from httpNone, a type works only after RegistrarHttp has stored a factory for it.
std::unique_ptr<TDFeSSLHttpClass> TDFeSSL::novoHttp(TSSLHttpLib tipo)
{
    if (tipo == httpNone)
        return std::make_unique<TDFeSSLHttpClass>(this);
    const auto it = fabricasHttp().constFind(tipo);
    if (tipo == httpIndy || it == fabricasHttp().constEnd() || !*it)
        throw EZIDeDFeException(QStringLiteral("Suporte a \"%1\" não disponível nesta compilação").arg(nomeHttp(tipo)));
    return (*it)(this);
}

void TDFeSSL::setSSLHttpLib(TSSLHttpLib v)
{
    // When novoHttp throws below, m_http is left null with m_httpLib already changed. Testing
    // m_http here lets the same value be tried again, for instance once its factory is registered.
    if (v == m_httpLib && m_http)
        return;
    m_http.reset();
    m_httpLib = v;
    m_http = novoHttp(v);
}

void TDFeSSL::setSSLXmlSignLib(TSSLXmlSignLib v)
{
    if (v == m_xmlSignLib && m_xmlSign)
        return;
    // The unsupported choices throw after this release, so xmlSign() throws until a later call of
    // this setter succeeds. m_xmlSignLib keeps its earlier value then, and selecting that value
    // again builds a new signer.
    m_xmlSign.reset();
    switch (v) {
    case xsNone: m_xmlSign = std::make_unique<TDFeSSLXmlSignClass>(this); break;
    case xsLibXml2: m_xmlSign = std::make_unique<TDFeSSLXmlSignLibXml2>(this); break;
    case xsXmlSec: throw EZIDeDFeException(QStringLiteral("Suporte a \"xsXmlSec\" desativado nesta compilação"));
    case xsMsXml: throw EZIDeDFeException(QStringLiteral("Suporte a \"xsMsXml\" desativado nesta compilação"));
    case xsMsXmlCapicom:
        throw EZIDeDFeException(QStringLiteral("Suporte a \"xsMsXmlCapicom\" não disponível nesta compilação"));
    }
    m_xmlSignLib = v;
}

TDFeSSLHttpClass &TDFeSSL::http() const
{
    if (!m_http)
        throw EZIDeDFeException(QStringLiteral("Nenhuma biblioteca HTTP disponível: escolha outra em SSLHttpLib"));
    return *m_http;
}

TDFeSSLXmlSignClass &TDFeSSL::xmlSign() const
{
    if (!m_xmlSign)
        throw EZIDeDFeException(QStringLiteral("Nenhuma biblioteca de assinatura XML disponível: escolha outra em SSLXmlSignLib"));
    return *m_xmlSign;
}

QByteArray TDFeSSL::Enviar(const QByteArray &conteudo, const QString &url, const QString &soapAction,
                           const QString &mimeType, const QString &autorizacao, bool validarStatus)
{
    // A failure before the request (an http:// address, a certificate that does not open)
    // reports no codes rather than the previous request's.
    m_ultimoHttp = 0;
    m_ultimoInterno = 0;
    m_ultimoPedidoEnviado = false;
    ExigirHTTPS(url);
    // The certificate is loaded on the caller's thread and before the mutex is taken, so a failure
    // to open it is thrown from here and the time it takes does not count towards the thread's
    // deadline.
    if (m_useCertificateHTTP)
        CarregarCertificadoSeNecessario();
    const QString mime = mimeType.isEmpty() ? QStringLiteral("application/soap+xml; charset=utf-8") : mimeType;
    if (m_timeOutPorThread)
        return EnviarPorThread(conteudo, url, soapAction, mime);
    std::lock_guard<std::mutex> trava(*m_secaoCritica);
    TDFeSSLHttpClass &h = http();
    return guardandoCodigos(h, [&] { return h.Enviar(conteudo, url, validarStatus, autorizacao, mime, soapAction); });
}

// Runs the send on a thread of its own and stops waiting after m_timeOut, leaving the thread to
// end by itself. conteudo and url must not be empty, and an empty answer is thrown as a failure
// even when the thread finished in time.
QByteArray TDFeSSL::EnviarPorThread(const QByteArray &conteudo, const QString &url, const QString &soapAction,
                                    const QString &mimeType)
{
    if (conteudo.isEmpty() || url.isEmpty())
        throw EZIDeDFeException(QStringLiteral("TDFeSendThread, parâmetros inválidos"));
    auto estado = std::make_shared<EstadoEnvio>();
    estado->http = novoHttp(m_httpLib);
    estado->secao = m_secaoCritica;
    estado->conteudo = conteudo;
    estado->url = url;
    estado->soapAction = soapAction;
    estado->mimeType = mimeType;
    estado->enviando = true;

    std::thread t([estado] {
        try {
            // The mutex is awaited inside the thread, so time spent behind another send counts
            // towards the deadline.
            std::lock_guard<std::mutex> trava(*estado->secao);
            const QByteArray r = estado->http->Enviar(estado->conteudo, estado->url, true, QString(),
                                                      estado->mimeType, estado->soapAction);
            std::lock_guard<std::mutex> t2(estado->trava);
            estado->resposta = r;
        } catch (const std::exception &e) {
            // An exception leaving a thread's function would end the program, so its text is kept
            // here and the caller throws it anew.
            std::lock_guard<std::mutex> t2(estado->trava);
            estado->erro = QString::fromUtf8(e.what());
            if (const auto *t = dynamic_cast<const ComTextoOperador *>(&e))
                estado->sentenca = t->TextoOperador();
        }
        estado->enviando = false;
        // Set last, because the caller takes the result as complete once it sees this flag.
        estado->terminou = true;
    });

    // The deadline counts milliseconds (not whole seconds), so short time-outs still wait.
    QElapsedTimer relogio;
    relogio.start();
    // Checked about every 50 ms, so the wait can overrun a little: with a limit of 120 ms it looks
    // at about 0, 50, 100 and 150 ms and stops at the last.
    while (!estado->terminou && relogio.elapsed() <= m_timeOut)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

    QByteArray resposta;
    QString erro, sentenca;
    if (estado->terminou) {
        t.join();
        resposta = estado->resposta;
        erro = estado->erro;
        sentenca = estado->sentenca;
        m_ultimoHttp = estado->http->HTTPResultCode();
        m_ultimoInterno = estado->http->InternalErrorCode();
        m_ultimoPedidoEnviado = estado->http->PedidoEnviado();
    } else {
        // Still on its way when given up: it may have reached the server.
        m_ultimoPedidoEnviado = true;
        estado->http->Abortar();
        // Destroying a std::thread that is still joinable would end the program, so it is kept
        // here and joined by the destructor.
        m_threadsAbandonadas.push_back(std::move(t));
    }
    if (!erro.isEmpty())
        throw EZIDeDFeExceptionTransmissao(QStringLiteral("Erro na thread de envio: ") + erro,
                                           sentenca.isEmpty() ? SentencaFalhaEnvio(net::FalhaHttp::Outra) : sentenca);
    if (resposta.isEmpty())
        throw EZIDeDFeExceptionTransmissao(QStringLiteral("Timeout - Não foi possível obter a resposta do servidor"),
                                           SentencaFalhaEnvio(estado->terminou ? net::FalhaHttp::Outra
                                                                               : net::FalhaHttp::TempoEsgotado));
    return resposta;
}

QByteArray TDFeSSL::HTTPGet(const QString &url)
{
    m_ultimoHttp = 0;
    m_ultimoInterno = 0;
    m_ultimoPedidoEnviado = false;
    ExigirHTTPS(url);
    TDFeSSLHttpClass &h = http();
    // Enviar uses the same back-end object, so what an earlier request left is cleared before the
    // method and address are set.
    h.Limpar();
    h.setMetodo(QStringLiteral("GET"));
    h.setURL(url);
    return guardandoCodigos(h, [&] {
        h.Executar();
        return h.DataResp();
    });
}

namespace {

// A regular file (links followed), asked of the file system once: the schema is checked
// before every document.
bool ArquivoRegular(const QString &caminho)
{
    std::error_code erro;
    return std::filesystem::is_regular_file(std::filesystem::path(caminho.toStdU16String()), erro);
}

} // namespace

QByteArray TDFeSSL::Assinar(const QByteArray &xml, const QString &docElement, const QString &infElement,
                            const QString &signatureNode, const QString &selectionNamespaces,
                            const QString &idSignature, const QString &idAttr, const QString &idSignatureValue)
{
    const QByteArray declaracao = declaracaoUTF8(xml);
    // The hook may do the signing itself: when it changes its copy, that copy is returned as it
    // is, and both the signer and the declaration step are skipped. An unchanged copy leads on to
    // the signer.
    if (m_antesDeAssinar) {
        QByteArray copia = xml;
        m_antesDeAssinar(copia, docElement, infElement, signatureNode, selectionNamespaces, idSignature);
        if (copia != xml)
            return copia;
    }
    QByteArray assinado = xmlSign().Assinar(xml, docElement, infElement, signatureNode, selectionNamespaces,
                                            idSignature, idAttr, idSignatureValue);
    // Puts the input's own UTF-8 declaration back: added in front when the signed text has none,
    // swapped in when it differs, and left alone when equal. Input that declares no UTF-8 skips
    // this step.
    if (!declaracao.isEmpty()) {
        const QByteArray atual = primeiraDeclaracao(assinado);
        if (atual.isEmpty())
            assinado.prepend(declaracao);
        else if (atual != declaracao)
            assinado.replace(assinado.indexOf(atual), atual.size(), declaracao);
    }
    return assinado;
}

bool TDFeSSL::Validar(const QByteArray &xml, const QString &arqSchema, QString &msgErro)
{
    msgErro.clear();
    if (arqSchema.isEmpty())
        throw EZIDeDFeException(QStringLiteral("Arquivo de Schema não especificado"));
    if (!ArquivoRegular(arqSchema))
        throw EZIDeDFeException(QStringLiteral("Arquivo \r\n%1\r\nNão encontrado").arg(arqSchema));
    return xmlSign().Validar(xml, arqSchema, msgErro);
}

bool TDFeSSL::AssinarDocumento(TZIDeXmlDocument &doc, const QString &docElement, const QString &infElement,
                               TValoresAssinatura &valores)
{
    // The hook works on text and not on a parsed tree, so false leaves the caller to go through
    // Assinar, where the hook runs.
    if (m_antesDeAssinar)
        return false;
    return xmlSign().AssinarDocumento(doc.DocLibXml(), docElement, infElement, valores);
}

bool TDFeSSL::ValidarDocumento(TZIDeXmlDocument &doc, const QString &arqSchema, QString &msgErro, bool &suportado)
{
    msgErro.clear();
    if (arqSchema.isEmpty())
        throw EZIDeDFeException(QStringLiteral("Arquivo de Schema não especificado"));
    if (!ArquivoRegular(arqSchema))
        throw EZIDeDFeException(QStringLiteral("Arquivo \r\n%1\r\nNão encontrado").arg(arqSchema));
    return xmlSign().ValidarDocumento(doc.DocLibXml(), arqSchema, msgErro, suportado);
}

bool TDFeSSL::ValidarAssinatura(const QByteArray &xml, QString &msgErro, const QString &infElement,
                                const QString &signatureNode, const QString &selectionNamespaces,
                                const TDFeVerificacaoAssinatura &exigencias)
{
    return xmlSign().ValidarAssinatura(xml, msgErro, infElement, signatureNode, selectionNamespaces, QString(),
                                       QString(), exigencias);
}

QByteArray TDFeSSL::CalcHash(const QByteArray &texto, TSSLDgst digest, TSSLHashOutput saida, bool assinar)
{
    QBuffer buf;
    buf.setData(texto);
    buf.open(QIODevice::ReadOnly);
    return CalcHash(&buf, digest, saida, assinar);
}

QByteArray TDFeSSL::CalcHash(QIODevice *stream, TSSLDgst digest, TSSLHashOutput saida, bool assinar)
{
    if (!stream)
        throw EZIDeDFeException(QStringLiteral("Stream inválido"));
    if (stream->size() <= 0)
        throw EZIDeDFeException(QStringLiteral("Stream vazio"));
    const QByteArray bruto = m_crypt->CalcHash(stream, digest, assinar);
    // The bytes 0x0A 0xFF come out as "0AFF" in hexadecimal, as "Cv8=" in Base64 and unchanged as
    // binary.
    switch (saida) {
    case outHexa: return bruto.toHex().toUpper();
    case outBase64: return bruto.toBase64().trimmed();
    case outBinary: break;
    }
    return bruto;
}

bool TDFeSSL::ValidarHash(const QByteArray &texto, TSSLDgst digest, const QByteArray &hash, bool assinado)
{
    QBuffer buf;
    buf.setData(texto);
    buf.open(QIODevice::ReadOnly);
    return ValidarHash(&buf, digest, hash, assinado);
}

// hash is passed on as it is and TDFeOpenSSL takes it as raw bytes, so a value made with outHexa
// or outBase64 has to be decoded first.
bool TDFeSSL::ValidarHash(QIODevice *stream, TSSLDgst digest, const QByteArray &hash, bool assinado)
{
    if (!stream)
        throw EZIDeDFeException(QStringLiteral("Stream inválido"));
    if (stream->size() <= 0)
        throw EZIDeDFeException(QStringLiteral("Stream vazio"));
    if (hash.isEmpty())
        throw EZIDeDFeException(QStringLiteral("Hash vazio"));
    return m_crypt->ValidarHash(stream, digest, hash, assinado);
}

void TDFeSSL::CarregarCertificado() { m_crypt->CarregarCertificado(); }
void TDFeSSL::CarregarCertificadoSeNecessario() { m_crypt->CarregarCertificadoSeNecessario(); }
void TDFeSSL::DescarregarCertificado() { m_crypt->DescarregarCertificado(); }

bool TDFeSSL::CarregarCertificadoPublico(const QString &derBase64)
{
    // Done even for an empty text, so a false result does not leave the earlier certificate in
    // use.
    DescarregarCertificado();
    if (derBase64.isEmpty())
        return false;
    return m_crypt->CarregarCertificadoPublico(derBase64);
}

void TDFeSSL::LerCertificadosStore() { m_crypt->LerCertificadosStore(); }
TListaCertificados &TDFeSSL::ObterListaCertificados() { return m_crypt->ListaCertificados(); }
TDadosCertificado &TDFeSSL::DadosCertificado() { return m_crypt->DadosCertificado(); }
bool TDFeSSL::CertificadoCarregado() const { return m_crypt->CertificadoCarregado(); }
QDateTime TDFeSSL::ObterCertDataVenc() { return m_crypt->ObterDataVenc(); }
QString TDFeSSL::ObterCertCNPJ() { return m_crypt->ObterCNPJ(); }
QString TDFeSSL::ObterCertRazaoSocial() { return m_crypt->ObterRazaoSocial(); }

void *TDFeSSL::ObterCertContextWinApi()
{
    CarregarCertificadoSeNecessario();
    return m_crypt->GetCertContextWinApi();
}

// Compares the CNPJ of the document and of the certificate by their first eight characters, so
// branches pass with one certificate: 12345678 followed by 0001 or by 0002 has the same base. When
// either side does not have 14 characters, as with an 11-digit CPF, nothing is checked.
void TDFeSSL::ValidarCNPJCertificado(const QString &cnpjDocumento)
{
    // a CNPJ with letters keeps them: its base is compared as the number's is
    const QString doc = ValidadorDocumento::caracteresDocumento(cnpjDocumento);
    if (doc.size() != 14)
        return;
    const QString cert = ValidadorDocumento::caracteresDocumento(ObterCertCNPJ());
    if (cert.size() != 14)
        return;
    if (!ValidarCNPJDigitos(doc))
        throw EZIDeDFeException(QStringLiteral("Erro CNPJ Documento: CNPJ %1 inválido, dígito verificador não confere").arg(doc));
    if (doc.left(8) != cert.left(8))
        throw EZIDeDFeException(QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
}

// An invalid agora stands for the current time. A certificate that expires exactly at that moment
// still passes, and without a valid expiry date no exception is raised.
void TDFeSSL::VerificarValidadeCertificado(const QDateTime &agora)
{
    const QDateTime venc = ObterCertDataVenc();
    const QDateTime momento = agora.isValid() ? agora : QDateTime::currentDateTime();
    if (venc.isValid() && venc < momento)
        throw EZIDeDFeException(QStringLiteral("Data de Validade do Certificado já expirou: ")
                                + venc.toString(QStringLiteral("dd/MM/yyyy")));
}

// Runs envio and copies the codes in the destructor of a local object, which runs after the answer
// is produced and also while an exception passes through. h must therefore outlive the call.
QByteArray TDFeSSL::guardandoCodigos(TDFeSSLHttpClass &h, const std::function<QByteArray()> &envio)
{
    // The request's codes, whether it succeeded or failed.
    struct Codigos
    {
        TDFeSSL *ssl;
        TDFeSSLHttpClass &h;
        ~Codigos()
        {
            ssl->m_ultimoHttp = h.HTTPResultCode();
            ssl->m_ultimoInterno = h.InternalErrorCode();
            ssl->m_ultimoPedidoEnviado = h.PedidoEnviado();
        }
    } codigos{this, h};
    return envio();
}

void TDFeSSL::setModuloPKCS11(const QString &v)
{
    if (v == m_moduloPKCS11)
        return;
    m_moduloPKCS11 = v;
    descarregarSeCarregado();
}

// Read from the facade's copies and not from m_http, since a send on its own thread uses another
// back-end.
int TDFeSSL::HTTPResultCode() const { return m_ultimoHttp; }
int TDFeSSL::InternalErrorCode() const { return m_ultimoInterno; }

// TDFeHttpOpenSSL makes the same test in Executar, but refusing here comes before the certificate
// is loaded.
void TDFeSSL::ExigirHTTPS(const QString &url)
{
    const QString recusa = net::recusaNaoHttps(url);
    if (!recusa.isEmpty())
        throw EZIDeDFeExceptionTransmissao(recusa, SentencaFalhaEnvio(net::FalhaHttp::AntesDoEnvio));
}
