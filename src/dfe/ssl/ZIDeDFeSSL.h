#pragma once

#include "dfe/ssl/ZIDeDFeSSLClass.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QIODevice;
class TZIDeXmlDocument;

// Called before signing: the XML (in-out), docElement, infElement, SignatureNode,
// SelectionNamespaces, IdSignature. A handler that changes the XML replaces the signing.
using TDFeSSLAntesDeAssinar = std::function<void(QByteArray &xml, const QString &docElement,
                                                 const QString &infElement, const QString &signatureNode,
                                                 const QString &selectionNamespaces,
                                                 const QString &idSignature)>;

// Makes an HTTP back-end for the facade. The transports register one per kind.
using TDFeSSLFabricaHttp = std::function<std::unique_ptr<TDFeSSLHttpClass>(TDFeSSL *)>;

// The one object through which the fiscal framework handles the company's certificate and
// all cryptographic and network work. It owns three exchangeable back-ends (crypto, HTTP,
// XML signature) and forwards each operation to one of them.
class TDFeSSL
{
public:
    TDFeSSL();
    ~TDFeSSL();
    TDFeSSL(const TDFeSSL &) = delete;
    TDFeSSL &operator=(const TDFeSSL &) = delete;

    // Plugs an HTTP back-end in for a kind (httpOpenSSL, httpWinHttp, httpWinINet).
    // Kinds without a registered back-end are refused by setSSLHttpLib. Registration is
    // meant for start-up; it is not synchronised with running facades.
    static void RegistrarHttp(TSSLHttpLib tipo, TDFeSSLFabricaHttp fabrica);

    // Certificate sources (the first not empty of URLPFX, DadosPFX, ArquivoPFX, NumeroSerie).
    QString ArquivoPFX() const { return m_arquivoPFX; }
    void setArquivoPFX(const QString &v);
    QByteArray DadosPFX() const { return m_dadosPFX; }
    void setDadosPFX(const QByteArray &v);
    QString URLPFX() const { return m_urlPFX; }
    void setURLPFX(const QString &v);
    QString NumeroSerie() const { return m_numeroSerie; }
    void setNumeroSerie(const QString &v);
    // The password is held scrambled; reading it unscrambles it.
    QString Senha() const;
    void setSenha(const QString &v);

    TSSLCryptLib SSLCryptLib() const { return m_cryptLib; }
    void setSSLCryptLib(TSSLCryptLib v);
    TSSLHttpLib SSLHttpLib() const { return m_httpLib; }
    void setSSLHttpLib(TSSLHttpLib v);
    TSSLXmlSignLib SSLXmlSignLib() const { return m_xmlSignLib; }
    void setSSLXmlSignLib(TSSLXmlSignLib v);

    TSSLType SSLType() const { return m_sslType; }
    void setSSLType(TSSLType v) { m_sslType = v; }
    TSSLDgst SSLDgst() const { return m_sslDgst; }
    void setSSLDgst(TSSLDgst v) { m_sslDgst = v; }
    QString StoreName() const { return m_storeName; }
    void setStoreName(const QString &v) { m_storeName = v; }
    TSSLStoreLocation StoreLocation() const { return m_storeLocation; }
    void setStoreLocation(TSSLStoreLocation v) { m_storeLocation = v; }
    int TimeOut() const { return m_timeOut; }
    void setTimeOut(int v) { m_timeOut = v; }
    bool TimeOutPorThread() const { return m_timeOutPorThread; }
    void setTimeOutPorThread(bool v) { m_timeOutPorThread = v; }
    bool UseCertificateHTTP() const { return m_useCertificateHTTP; }
    void setUseCertificateHTTP(bool v) { m_useCertificateHTTP = v; }
    QString ProxyHost() const { return m_proxyHost; }
    void setProxyHost(const QString &v) { m_proxyHost = v; }
    QString ProxyPort() const { return m_proxyPort; }
    void setProxyPort(const QString &v) { m_proxyPort = v; }
    QString ProxyUser() const { return m_proxyUser; }
    void setProxyUser(const QString &v) { m_proxyUser = v; }
    QString ProxyPass() const { return m_proxyPass; }
    void setProxyPass(const QString &v) { m_proxyPass = v; }
    // PEM file of the authorities trusted for servers' certificates; empty: the system's.
    // Server certificates and host names are always verified.
    QString CaBundle() const { return m_caBundle; }
    void setCaBundle(const QString &v) { m_caBundle = v; }
    // The authorities trusted for the certificates of signed documents (the ICP-Brasil roots
    // and intermediates): a PEM bundle, or a folder of PEM/DER files. Signatures are refused
    // while it is empty.
    // The PKCS#11 library of the A3 tokens and smart cards; empty: the system's p11-kit
    // proxy, which reaches every token whose driver is registered with the system.
    QString ModuloPKCS11() const { return m_moduloPKCS11; }
    void setModuloPKCS11(const QString &v);
    QString RepositorioConfianca() const { return m_repositorioConfianca; }
    void setRepositorioConfianca(const QString &v) { m_repositorioConfianca = v; }
    QString NameSpaceURI() const { return m_nameSpaceURI; }
    void setNameSpaceURI(const QString &v) { m_nameSpaceURI = v; }
    TDFeSSLAntesDeAssinar AntesDeAssinar() const { return m_antesDeAssinar; }
    void setAntesDeAssinar(TDFeSSLAntesDeAssinar v) { m_antesDeAssinar = std::move(v); }

    // One HTTP request through the HTTP back-end.
    QByteArray Enviar(const QByteArray &conteudo, const QString &url, const QString &soapAction,
                      const QString &mimeType = QString(), const QString &autorizacao = QString(),
                      bool validarStatus = true);
    QByteArray HTTPGet(const QString &url);

    // Enveloped XML signature of infElement, placed as the last child of docElement.
    QByteArray Assinar(const QByteArray &xml, const QString &docElement, const QString &infElement,
                       const QString &signatureNode = QString(), const QString &selectionNamespaces = QString(),
                       const QString &idSignature = QString(), const QString &idAttr = QString(),
                       const QString &idSignatureValue = QString());
    // XSD validation; the message is returned, not raised.
    bool Validar(const QByteArray &xml, const QString &arqSchema, QString &msgErro);
    // Assinar on a document the caller keeps in memory (an XML writer's): the signature
    // goes into the tree, and its values are handed back. False, with nothing changed,
    // while an AntesDeAssinar handler is set or the back-end signs text only: the
    // caller then signs the text.
    bool AssinarDocumento(TZIDeXmlDocument &doc, const QString &docElement, const QString &infElement,
                          TValoresAssinatura &valores);
    // Validar on a document in memory; `suportado` off when the back-end checks text only.
    bool ValidarDocumento(TZIDeXmlDocument &doc, const QString &arqSchema, QString &msgErro, bool &suportado);
    // Checks the signature of a signed document as a careful verifier does: the reference
    // names the one element called infElement (a second one anywhere is refused), the
    // signature sits beside it, the values match, and the certificate chains to the trust
    // store, was valid when signing and belongs to the issuer: the one `exigencias` names or,
    // unnamed, the one the signed element names (its emit's CNPJ/CPF, an event's author).
    bool ValidarAssinatura(const QByteArray &xml, QString &msgErro, const QString &infElement,
                           const QString &signatureNode = QString(),
                           const QString &selectionNamespaces = QString(),
                           const TDFeVerificacaoAssinatura &exigencias = {});

    QByteArray CalcHash(const QByteArray &texto, TSSLDgst digest, TSSLHashOutput saida = outHexa, bool assinar = false);
    QByteArray CalcHash(QIODevice *stream, TSSLDgst digest, TSSLHashOutput saida = outHexa, bool assinar = false);
    // hash: the expected raw digest or signature.
    bool ValidarHash(const QByteArray &texto, TSSLDgst digest, const QByteArray &hash, bool assinado = false);
    bool ValidarHash(QIODevice *stream, TSSLDgst digest, const QByteArray &hash, bool assinado = false);

    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    void DescarregarCertificado();
    bool CarregarCertificadoPublico(const QString &derBase64);
    void LerCertificadosStore();
    TListaCertificados &ObterListaCertificados();
    TDadosCertificado &DadosCertificado();
    bool CertificadoCarregado() const;
    QDateTime ObterCertDataVenc();
    QString ObterCertCNPJ();
    QString ObterCertRazaoSocial();
    void *ObterCertContextWinApi();
    // Fails when the document's CNPJ does not match the certificate's (same root).
    void ValidarCNPJCertificado(const QString &cnpjDocumento);
    // Fails with "Data de Validade do Certificado já expirou: DD/MM/YYYY" when the
    // certificate's validity ended before the given moment (now by default).
    void VerificarValidadeCertificado(const QDateTime &agora = QDateTime());

    // The codes of the last Enviar or HTTPGet of this facade (0 when it failed before sending).
    int HTTPResultCode() const;
    int InternalErrorCode() const;
    // Whether the last Enviar or HTTPGet may have reached the server (TDFeSSLHttpClass::
    // PedidoEnviado): false only when it failed before anything could leave. A send on
    // its own thread that was left running past the time-out counts as arrived.
    bool PedidoEnviado() const { return m_ultimoPedidoEnviado; }
    // Refuses any address of the fiscal transport that is not HTTPS.
    static void ExigirHTTPS(const QString &url);

    TDFeSSLCryptClass *SSLCryptClass() const { return m_crypt.get(); }
    TDFeSSLHttpClass *SSLHttpClass() const { return m_http.get(); }
    TDFeSSLXmlSignClass *SSLXmlSignClass() const { return m_xmlSign.get(); }

private:
    struct EstadoEnvio;
    TDFeSSLHttpClass &http() const;
    TDFeSSLXmlSignClass &xmlSign() const;
    std::unique_ptr<TDFeSSLHttpClass> novoHttp(TSSLHttpLib tipo);
    QByteArray EnviarPorThread(const QByteArray &conteudo, const QString &url, const QString &soapAction,
                               const QString &mimeType);
    void descarregarSeCarregado();
    QByteArray guardandoCodigos(TDFeSSLHttpClass &h, const std::function<QByteArray()> &envio);

    QString m_arquivoPFX, m_urlPFX, m_numeroSerie;
    QByteArray m_dadosPFX;
    QString m_senhaCifrada, m_chaveSenha;
    TSSLCryptLib m_cryptLib = cryNone;
    TSSLHttpLib m_httpLib = httpNone;
    TSSLXmlSignLib m_xmlSignLib = xsNone;
    TSSLType m_sslType = LT_TLSv1_2;
    TSSLDgst m_sslDgst = dgstSHA1;
    QString m_storeName = QStringLiteral("My");
    TSSLStoreLocation m_storeLocation = slCurrentUser;
    int m_timeOut = 5000;
    bool m_timeOutPorThread = false;
    bool m_useCertificateHTTP = true;
    QString m_proxyHost, m_proxyPort, m_proxyUser, m_proxyPass, m_nameSpaceURI, m_caBundle;
    QString m_repositorioConfianca, m_moduloPKCS11;
    int m_ultimoHttp = 0, m_ultimoInterno = 0;
    bool m_ultimoPedidoEnviado = false;
    TDFeSSLAntesDeAssinar m_antesDeAssinar;

    // Shared with the send threads, which may outlive a call (never the facade: the
    // destructor joins them).
    std::shared_ptr<std::mutex> m_secaoCritica;
    std::vector<std::thread> m_threadsAbandonadas;

    std::unique_ptr<TDFeSSLCryptClass> m_crypt;
    std::unique_ptr<TDFeSSLHttpClass> m_http;
    std::unique_ptr<TDFeSSLXmlSignClass> m_xmlSign;
};

// Scrambles (and unscrambles) a text with a key: each character XOR the key character at
// the same position (cycling); a result of 0 keeps the character.
QString DFeSSLEmbaralhar(const QString &texto, const QString &chave);

// The schema file named nomeArquivo inside pastaSchemas: the folder itself first, then its
// package sub-folders (one level, in name order). Empty when not found. The name must be a
// plain file name.
QString LocalizarSchema(const QString &pastaSchemas, const QString &nomeArquivo);
