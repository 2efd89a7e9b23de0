#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/net/HttpCliente.h"

#include <memory>
#include <vector>

class QIODevice;
class TDFeSSL;

// Choices of the certificate, signing and transport facade. A value's number is its
// position from 0.
enum TSSLLib { libNone, libOpenSSL, libCapicom, libCapicomDelphiSoap, libWinCrypt, libCustom };
enum TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum TSSLDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
enum TSSLStoreLocation { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };
enum TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };
enum TSSLHashOutput { outHexa = 0, outBase64 = 1, outBinary = 2 };
enum TSSLTipoCertificado { tpcDesconhecido = 0, tpcA1 = 1, tpcA3 = 2 };

// What checking a document's signature demands besides the integrity of the signed element
// and a certificate chaining to the trust store.
struct TDFeVerificacaoAssinatura
{
    // When the document says it was signed (its issue or event moment); the certificate must
    // have been valid then. Null: now.
    QDateTime MomentoAssinatura;
    // The issuer the certificate must belong to: the same CNPJ root (first 8 characters) for
    // a CNPJ, the same number for a CPF. Empty: the issuer the signed element names: a
    // document's emit CNPJ/CPF, or the tax office's CNPJ of a note it issued (avulsa); an
    // event's or a number voiding's own CNPJ/CPF (its author). The authority's answers
    // (retEvento, retInutNFe, protocols), and a document naming none, are checked for
    // integrity and trust only.
    QString CNPJEmitente;
};

// Names of the enumeration values, as the messages write them.
QString NomeTSSLDgst(TSSLDgst d);

// Check digits of the Brazilian taxpayer numbers, written bare: a CNPJ of 14
// digits or digits and capital letters, a CPF of 11 digits.
bool ValidarCNPJDigitos(const QString &cnpj);
bool ValidarCPFDigitos(const QString &cpf);

// The data of one certificate.
class TDadosCertificado
{
public:
    TDadosCertificado() { Limpar(); }

    // Empties every text except ThumbPrint, DataVenc null, Tipo unknown; ThumbPrint and
    // DataInicioValidade keep their values (every reader overwrites both).
    void Limpar();

    QString NumeroSerie() const { return m_numeroSerie; }
    void setNumeroSerie(const QString &v) { m_numeroSerie = v; }
    QString ThumbPrint() const { return m_thumbPrint; }
    void setThumbPrint(const QString &v) { m_thumbPrint = v; }
    QString SubjectName() const { return m_subjectName; }
    // Also derives RazaoSocial and CNPJ when the value changes.
    void setSubjectName(const QString &v);
    QString RazaoSocial() const { return m_razaoSocial; }
    void setRazaoSocial(const QString &v) { m_razaoSocial = v; }
    QString CNPJ() const { return m_cnpj; }
    void setCNPJ(const QString &v) { m_cnpj = v; }
    QString IssuerName() const { return m_issuerName; }
    // Also derives Certificadora when the value changes.
    void setIssuerName(const QString &v);
    QString Certificadora() const { return m_certificadora; }
    void setCertificadora(const QString &v) { m_certificadora = v; }
    QDateTime DataVenc() const { return m_dataVenc; }
    void setDataVenc(const QDateTime &v) { m_dataVenc = v; }
    QDateTime DataInicioValidade() const { return m_dataInicio; }
    void setDataInicioValidade(const QDateTime &v) { m_dataInicio = v; }
    TSSLTipoCertificado Tipo() const { return m_tipo; }
    void setTipo(TSSLTipoCertificado v) { m_tipo = v; }
    QString DERBase64() const { return m_derBase64; }
    void setDERBase64(const QString &v) { m_derBase64 = v; }

private:
    QString m_numeroSerie, m_thumbPrint, m_subjectName, m_razaoSocial, m_cnpj;
    QString m_issuerName, m_certificadora, m_derBase64;
    QDateTime m_dataVenc, m_dataInicio;
    TSSLTipoCertificado m_tipo = tpcDesconhecido;
};

// Owning list of certificate records, indexed from 0.
class TListaCertificados
{
public:
    TDadosCertificado *New();
    TDadosCertificado *GetItem(int i) const { return m_itens.at(static_cast<size_t>(i)).get(); }
    TDadosCertificado *operator[](int i) const { return GetItem(i); }
    int Count() const { return static_cast<int>(m_itens.size()); }
    void Clear() { m_itens.clear(); }

private:
    std::vector<std::unique_ptr<TDadosCertificado>> m_itens;
};

// Base of the crypto back-ends: certificate record and list, the order of the certificate
// sources, loading from a PKCS#12 file or URL, and "não suportado" defaults.
class TDFeSSLCryptClass
{
public:
    explicit TDFeSSLCryptClass(TDFeSSL *dfeSSL);
    virtual ~TDFeSSLCryptClass();
    TDFeSSLCryptClass(const TDFeSSLCryptClass &) = delete;
    TDFeSSLCryptClass &operator=(const TDFeSSLCryptClass &) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeSSLCryptClass"); }

    // A Windows certificate context does not exist on this platform: always null.
    virtual void *GetCertContextWinApi() { return nullptr; }
    virtual QByteArray GetCertPFXData();
    // The certificate and key the HTTPS transport presents to the server: the PKCS#12 bytes
    // and the password by default; a token back-end gives its opened certificate and key.
    virtual net::CertificadoCliente CertificadoClienteTLS();
    virtual void CarregarCertificadoDeArquivoPFX();
    virtual void CarregarCertificadoDeURLPFX();
    virtual void CarregarCertificadoDeDadosPFX();
    virtual void CarregarCertificadoDeNumeroSerie();
    virtual void LerInfoCertificadoCarregado() {}
    virtual void Limpar();
    virtual QString Versao() { return QString(); }
    // Raw digest, or with assina the raw RSA signature made with the private key.
    virtual QByteArray CalcHash(QIODevice *stream, TSSLDgst digest, bool assina);
    virtual bool ValidarHash(QIODevice *stream, TSSLDgst digest, const QByteArray &hash, bool assinado);
    virtual void DescarregarCertificado();
    virtual QString SelecionarCertificado();
    virtual void LerCertificadosStore();
    virtual bool CarregarCertificadoPublico(const QString &derBase64);
    // Whether the certificate of a signature (first of `cadeiaDER`, the others being
    // intermediates carried by the signature, untrusted) chains to the facade's trust
    // store (RepositorioConfianca), was valid at `momento` (now when null) and may sign.
    // False with the reason in msgErro.
    virtual bool VerificarConfianca(const QList<QByteArray> &cadeiaDER, const QDateTime &momento, QString &msgErro);

    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    QDateTime ObterDataVenc();
    QString ObterCNPJ();
    QString ObterRazaoSocial();

    TDadosCertificado &DadosCertificado() { return m_dados; }
    TListaCertificados &ListaCertificados() { return m_lista; }
    bool CertificadoCarregado() const { return m_carregado; }
    TDFeSSL *DFeSSL() const { return FpDFeSSL; }

protected:
    [[noreturn]] void NaoSuportado(const QString &operacao) const;

    TDFeSSL *FpDFeSSL;
    bool m_carregado = false;

private:
    TDadosCertificado m_dados;
    TListaCertificados m_lista;
};

// Base of the HTTP back-ends: buffers, header lines and the request procedure. Transports
// derive from it and override ConfigurarConexao, Executar, DescricaoUltimoErro and Abortar.
// The sentence the operator is shown for a failed send to the tax authority's service, by
// the kind of failure (and the HTTP status, when the service answered with an error).
QString SentencaFalhaEnvio(net::FalhaHttp falha, int statusHttp = 0);

class TDFeSSLHttpClass
{
public:
    explicit TDFeSSLHttpClass(TDFeSSL *dfeSSL);
    virtual ~TDFeSSLHttpClass() = default;
    TDFeSSLHttpClass(const TDFeSSLHttpClass &) = delete;
    TDFeSSLHttpClass &operator=(const TDFeSSLHttpClass &) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeSSLHttpClass"); }

    virtual void ConfigurarConexao();
    virtual QString DescricaoUltimoErro() { return QString(); }
    virtual void Executar() { ConfigurarConexao(); }
    // May be called from another thread while Executar runs.
    virtual void Abortar() {}

    void Limpar();
    // One request. The answer text is returned; any failure becomes the five-part text.
    QByteArray Enviar(const QByteArray &conteudo, const QString &url, bool validarStatus,
                      const QString &autorizacao, const QString &mimeType, const QString &soapAction);

    QByteArray &DataReq() { return m_dataReq; }
    QByteArray &DataResp() { return m_dataResp; }
    QStringList &HeaderReq() { return m_headerReq; }
    QStringList &HeaderResp() { return m_headerResp; }
    QString URL() const { return m_url; }
    void setURL(const QString &v) { m_url = v; }
    QString Metodo() const { return m_metodo; }
    void setMetodo(const QString &v) { m_metodo = v; }
    QString MimeType() const { return m_mimeType; }
    void setMimeType(const QString &v) { m_mimeType = v; }
    QString SoapAction() const { return m_soapAction; }
    void setSoapAction(const QString &v) { m_soapAction = v; }
    int HTTPResultCode() const { return m_httpResultCode; }
    int InternalErrorCode() const { return m_internalErrorCode; }
    // The kind of the last request's failure (Nenhuma after a request that went through).
    net::FalhaHttp Falha() const { return m_falha; }
    // Whether the last request may have reached the server: it went out on an
    // established connection, whole or in part, answered or not. False when it failed
    // before anything could leave.
    bool PedidoEnviado() const { return m_pedidoEnviado; }
    TDFeSSL *DFeSSL() const { return FpDFeSSL; }

protected:
    TDFeSSL *FpDFeSSL;
    int m_httpResultCode = 0;
    int m_internalErrorCode = 0;
    net::FalhaHttp m_falha = net::FalhaHttp::Nenhuma;
    bool m_pedidoEnviado = false;

private:
    QByteArray m_dataReq, m_dataResp;
    QStringList m_headerReq, m_headerResp;
    QString m_url, m_metodo, m_mimeType, m_soapAction;
};

struct _xmlDoc;

// The values of an enveloped signature, handed back to the document's model.
struct TValoresAssinatura {
    QString URI; // "#" + the signed element's Id
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;
};

// Base of the XML-signature back-ends.
class TDFeSSLXmlSignClass
{
public:
    explicit TDFeSSLXmlSignClass(TDFeSSL *dfeSSL) : FpDFeSSL(dfeSSL) {}
    virtual ~TDFeSSLXmlSignClass() = default;
    TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass &) = delete;
    TDFeSSLXmlSignClass &operator=(const TDFeSSLXmlSignClass &) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeSSLXmlSignClass"); }

    virtual QByteArray Assinar(const QByteArray &xml, const QString &docElement, const QString &infElement,
                               const QString &signatureNode, const QString &selectionNamespaces,
                               const QString &idSignature, const QString &idAttr,
                               const QString &idSignatureValue);
    virtual bool Validar(const QByteArray &xml, const QString &arqSchema, QString &msgErro);
    // Signs (and schema-checks) a libxml2 document already in memory, in place, with no
    // text round trip. A back-end that works on text only returns false (and, for the
    // check, leaves `suportado` off); the caller then uses the text forms.
    virtual bool AssinarDocumento(_xmlDoc *, const QString &, const QString &, TValoresAssinatura &) { return false; }
    virtual bool ValidarDocumento(_xmlDoc *, const QString &, QString &, bool &suportado)
    {
        suportado = false;
        return false;
    }
    virtual bool ValidarAssinatura(const QByteArray &xml, QString &msgErro, const QString &infElement,
                                   const QString &signatureNode = QString(),
                                   const QString &selectionNamespaces = QString(),
                                   const QString &configNode = QString(),
                                   const QString &idSignature = QString(),
                                   const TDFeVerificacaoAssinatura &exigencias = {});

    // The digest named by the SignatureMethod of a signature's XML text.
    static TSSLDgst ObterDigestAssinatura(const QByteArray &signatureXml);

    TDFeSSL *DFeSSL() const { return FpDFeSSL; }

protected:
    TDFeSSL *FpDFeSSL;
};
