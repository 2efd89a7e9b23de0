#pragma once

#include <QByteArray>
#include <QString>

#include <QStringList>

#include <exception>
#include <functional>

class TZIDeDFe;

// Waits the given milliseconds. The services that poll an authority (a batch result,
// a receipt) wait through one of these; the default sleeps, tests hand in their own.
using TAguardar = std::function<void(quint32 ms)>;
// The default wait: sleeps on the caller's thread.
void AguardarDormindo(quint32 ms);
class TConfiguracoes;
class TWebServicesConf;

// Base of every call to a tax authority's SOAP service. Executar fixes the order of one
// call; the subclasses give the URL and version, the service namespace and action, the
// request body, the header's version element and the reading of the answer.
class TDFeWebService
{
public:
    explicit TDFeWebService(TZIDeDFe *owner);
    virtual ~TDFeWebService() = default;
    TDFeWebService(const TDFeWebService &) = delete;
    TDFeWebService &operator=(const TDFeWebService &) = delete;

    // True when TratarResposta answered true. Once the authority's answer came, it is
    // applied whole (TratarResposta, SalvarResposta): a file of it that cannot be written
    // here is kept in the component's ArquivosNaoGravados and never raised.
    virtual bool Executar();
    virtual void Limpar();
    // Whether the last request of this service may have reached the authority: it left
    // on an established connection (answered or not: the connection dropped, the time
    // ran out, the answer could not be read). False when the call stopped before
    // anything was sent (the message could not be made or signed, the certificate or the
    // connection failed), or when no call was made since Limpar.
    bool PodeTerChegado() const { return m_podeTerChegado; }

    virtual QString ClassName() const { return QStringLiteral("TDFeWebService"); }

    QString PrefixoSoap;
    QString AtributosEnvelope;
    QString ElementoCabecalho;
    QString ElementoCorpo;
    QString DadosMsg;
    QString EnvelopeSoap;
    QString RetornoWS;
    QString RetWS;
    QString Msg;
    QString URL;
    QString VersaoServico;
    QString ArqEnv;
    QString ArqResp;
    QString Servico;
    QString SoapAction;
    QString MimeType;
    QString Autorizacao;
    bool ValidarStatusHTTP = true;

    // The content of the first of the result elements of the parsed answer (local name,
    // any prefix, case ignored; `nomes` in order of preference), without the element's
    // own tags; empty when none is there or the answer is no XML. A tag inside a comment
    // or a CDATA section is no element. In a SOAP envelope only its Body is searched (a
    // result in the Header is none); a result element that comes twice, or a second
    // Body, raises EZIDeDFeException.
    static QString ConteudoResultado(const QString &retorno, const QStringList &nomes);

    // The gzip form of a request (the zipped NF-e batch, the synchronous CT-e and MDF-e
    // sends carry it in Base64); EZIDeDFeException when zlib fails.
    static QByteArray CompactarGZip(const QByteArray &dados);

    // The polling of a batch result: waits AguardarConsultaRet, asks, and while `consulta`
    // answers true (still processing) asks again, at most Tentativas more times, each
    // after the interval (IntervaloTentativas, at least 1000 ms).
    static void ConsultarEnquantoProcessa(const TAguardar &aguardar, const TWebServicesConf &ws,
                                          const std::function<bool()> &consulta);

    TZIDeDFe *Componente() const { return m_componente; }
    TConfiguracoes *Configuracoes() const { return m_configuracoes; }

protected:
    virtual void GravarLog(const QString &mensagem, bool exibir);
    virtual void LevantarErro(const QString &mensagem, const std::exception *erro = nullptr);
    virtual void InicializarServico();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    virtual void DefinirParametrosIntegrador() {}
    virtual void MontarEnvelopeSoap();
    virtual void SalvarEnvio();
    virtual void EnviarDados();
    virtual bool TratarResposta();
    virtual void SalvarResposta();
    virtual void FinalizarServico() {}
    virtual void VerificarRetornoWS();
    virtual QString ObterNamespaceWSDL() const;
    virtual void AssinarXml(const QString &xml, const QString &docElement, const QString &infElement,
                            const QString &msgErro, const QString &signatureNode = QString(),
                            const QString &selectionNamespaces = QString(), const QString &idSignature = QString());
    virtual QString GerarMsgLog() { return QString(); }
    virtual QString GerarMsgErro(const std::exception &) { return QString(); }
    virtual QString GerarCabecalhoSoap();
    virtual QString GerarVersaoDadosSoap();
    virtual QString GerarUFSoap();
    virtual QString GerarPrefixoArquivo();

    // A protocol received for `chave` that names no document of this send authorises
    // nothing here: Msg says so (`documentos` names them: "nenhum CT-e enviado") and
    // the component logs it.
    void RecusarProtocoloSemDocumento(const QString &chave, const QString &documentos);

    [[noreturn]] void NaoImplementado(const char *metodo);

private:
    TZIDeDFe *m_componente;
    TConfiguracoes *m_configuracoes;
    bool m_podeTerChegado = false;
};
