#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

// A fake tax authority of every document family (NF-e, NFC-e, CT-e, CT-e OS, MDF-e):
// SOAP 1.2 over HTTPS on 127.0.0.1 (free port). It DEMANDS a client certificate signed by
// the given CA, checks every request's envelope and headers, finds the request inside the
// body's message element (nfeDadosMsg, cteDadosMsg, mdfeDadosMsg; a message whose text is
// Base64 of gzip, as the synchronous CT-e and MDF-e sends and the zipped NF-e batch carry
// it, is inflated first; a distribution request wrapped once more in a plain *DadosMsg is
// unwrapped), validates it against an official schema when one is set for the path,
// verifies its signatures with xmlsec1, and answers each path from a script (status, body,
// result element, delay, no answer at all). Requests that break the rules get 400 with a
// SOAP fault naming the fault.
class SefazFalsa
{
public:
    struct Opcoes {
        QString certificado;   // server certificate (PEM) for 127.0.0.1
        QString chave;         // its key
        QString caClientes;    // CA whose client certificates are accepted
        int tlsMinimo = 0;     // e.g. TLS1_3_VERSION to refuse TLS 1.2 clients; 0: library default
    };
    struct Cenario {
        int status = 200;
        QByteArray corpo;      // answer body; empty: a SOAP envelope around `resultado`
        QByteArray resultado;  // content of the result element when corpo is empty
        int atrasoMs = 0;      // wait before answering
        bool semResposta = false; // never answer (until the server stops)
        bool derrubaConexao = false; // close the connection without an answer
        // The result element around `resultado` and its namespace: "cteRecepcaoResult" in
        // ".../cte/wsdl/CTeRecepcaoSincV4", "mdfeRecepcaoResult", ... A prefix ("ret:x")
        // is written with a declaration of its own.
        QByteArray elementoResultado = "nfeResultMsg";
        QByteArray namespaceResultado = "http://www.portalfiscal.inf.br/nfe/wsdl/";
    };
    struct Requisicao {
        QByteArray caminho;
        QMap<QByteArray, QByteArray> cabecalhos; // names in lower case
        bool temCabecalho(const QByteArray &nome) const { return cabecalhos.contains(nome.toLower()); }
        QByteArray cabecalho(const QByteArray &nome) const { return cabecalhos.value(nome.toLower()); }
        QByteArray corpo;
        QByteArray pedido;      // the request document inside the message, inflated when zipped
        QByteArray mensagem;    // local name of the body's message element (nfeDadosMsg, cteDadosMsg, ...)
        bool compactado = false; // the request came as Base64 of gzip
        // The SOAP header's message element (cteCabecMsg, mdfeCabecMsg, ...): its name, its
        // namespace and the text of each child by local name (cUF, versaoDados).
        QByteArray elementoCabecalho;
        QByteArray namespaceCabecalho;
        QMap<QByteArray, QByteArray> cabecalhoSoap;
        QString versaoTls;      // "TLSv1.2", ...
        QString clienteCN;      // common name of the client certificate
        QString falha;          // why the request was refused; empty when accepted
    };

    explicit SefazFalsa(const Opcoes &opcoes);
    ~SefazFalsa();
    SefazFalsa(const SefazFalsa &) = delete;
    SefazFalsa &operator=(const SefazFalsa &) = delete;

    int porta() const;
    QString url(const QByteArray &caminho) const; // "https://127.0.0.1:<port><caminho>"

    // The standing answer of a path.
    void responde(const QByteArray &caminho, const Cenario &cenario);
    // Answers used once each, in order, before the standing one.
    void enfileira(const QByteArray &caminho, const Cenario &cenario);
    // The standing answer of a path made from each request (after the queued answers,
    // instead of the fixed one): an authority that echoes what it was sent.
    void gera(const QByteArray &caminho, std::function<Cenario(const Requisicao &)> gerador);
    // Waits until no request is still inside a generator: after replacing its generators,
    // whoever stood behind them may go.
    void esperaGeradoresEmCurso();
    // The element inside the SOAP body's message element must be valid against this XSD.
    void exigeSchema(const QByteArray &caminho, const QString &arquivoXsd);

    // Every `assinado` element of the request (for instance "NFe", "CTe", "CTeOS", "MDFe",
    // "evento", "eventoCTe", "eventoMDFe", "inutNFe") must carry a signature of its `idInfo`
    // element that xmlsec1 verifies against the clients' CA; a request with none such, or a
    // bad one, is refused. Without xmlsec1 installed every such request is refused.
    void exigeAssinatura(const QByteArray &caminho, const QByteArray &assinado, const QByteArray &idInfo);
    // The body's message element must be in the namespace `servico` (".../wsdl/<service>")
    // and the SOAP action (the Content-Type's action parameter, or SOAPAction) must be `acao`.
    void exigeServico(const QByteArray &caminho, const QByteArray &servico, const QByteArray &acao);
    // The SOAP header must hold the message element `elemento` in the service's namespace
    // (the message's own) with a two-digit cUF and a versaoDados "9.99".
    void exigeCabecalho(const QByteArray &caminho, const QByteArray &elemento);
    // Writes each request body received into the folder ("0001-<path>.xml", ...).
    void gravaRequisicoesEm(const QString &pasta);

    // Empty when the document is valid against the XSD; otherwise why not.
    static QString validarSchema(const QByteArray &xml, const QString &arquivoXsd);

    QList<Requisicao> requisicoes() const;
    void limpa();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
