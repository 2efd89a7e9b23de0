#pragma once

// The MDF-e web services on the framework's SOAP call: the service status, the
// synchronous send of the one loaded manifest (gzip and Base64 in the request, the
// authorisation merged into mdfeProc), and the receipt queries that nothing calls but
// the component keeps; with the holder that keeps one instance of each.

#include "dfe/ZIDeDFeWebService.h"
#include "dfe/messages/ZIDeConsReciDFe.h"
#include "dfe/messages/ZIDeConsStatServ.h"
#include "dfe/messages/ZIDeRetEnvDFe.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "mdfe/webservices/ZIDeMDFeRetConsSit.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace mdfe {

class TManifesto;
class TManifestos;

class TMDFeWebService : public TDFeWebService
{
public:
    explicit TMDFeWebService(TZIDeMDFe *owner);

    void Limpar() override;

    TZIDeMDFe &ComponenteMDFe() const { return *m_mdfe; }
    TConfiguracoesMDFe &ConfiguracoesMDFe() const { return m_mdfe->Configuracoes(); }

    // The component status shown while the call runs.
    TStatusMDFe Status = TStatusMDFe::stMDFeIdle;
    // Which entry of the services table the call uses.
    TLayOutMDFe Layout = TLayOutMDFe::LayMDFeStatusServico;

protected:
    void InicializarServico() override;
    // URL and version of Layout from the component's settings.
    void DefinirURL() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;

    // The URL of Layout by the first loaded manifest (its state and environment, which
    // must be the configured one), or by the settings with an empty list.
    void DefinirURLPeloDocumento(const TManifestos &manifestos, TVersaoMDFe versaoDF);
    // The layout version of the first loaded manifest, else the configured one.
    TVersaoMDFe VersaoDoPrimeiro(const TManifestos &manifestos) const;
    // Servico = namespace + "/wsdl/" + nome; the action is Servico + "/" + acao.
    void DefinirServico(const QString &nome, const QString &acao);

private:
    TZIDeMDFe *m_mdfe;
};

class TMDFeStatusServico : public TMDFeWebService, public TCamposStatusServico
{
public:
    explicit TMDFeStatusServico(TZIDeMDFe *owner);
    void Limpar() override;
    QString ClassName() const override { return QStringLiteral("TMDFeStatusServico"); }

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &) override;
};

// The synchronous send of the one loaded manifest. True only when the answer's root
// is 100 and its protocol, processed, names a loaded manifest: that manifest receives
// the protocol and becomes its mdfeProc.
class TMDFeRecepcao : public TMDFeWebService, public TCamposEnvioLote
{
public:
    TMDFeRecepcao(TZIDeMDFe *owner, TManifestos &manifestos);
    void Limpar() override;
    QString ClassName() const override { return QStringLiteral("TMDFeRecepcao"); }

    // The largest encoded request sent (2048 Kbytes).
    static constexpr qsizetype kMaximoDados = 2097152;

    // Sincrono is set at every call: the MDF-e is sent synchronously only.
    TVersaoMDFe VersaoDF = TVersaoMDFe::ve300;
    // The uncompressed MDFe element last sent.
    QString MDFeEnviado;

    TRetConsSitMDFe &RetornoEnvio() const { return *m_ret; }

    // The request body of a signed manifest: its MDFe element, gzip, Base64.
    static QString DadosCompactados(const QString &mdfe);
    // The MDFe element of a signed text: from the first "<MDFe" to the next "</MDFe>".
    static QString ElementoMDFe(const QString &xmlAssinado);

protected:
    void InicializarServico() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

private:
    TManifestos &m_manifestos;
    std::unique_ptr<TRetConsSitMDFe> m_ret;
};

// Writes an authorisation protocol into its manifest: the digest checked when the
// settings ask (EZIDeMDFeException "DigestValue do documento <key> não confere.",
// nothing changed), the protocol group filled, the XML turned into mdfeProc and saved
// when the settings ask. Shared by the send and the benchmark of the pipeline.
void AplicarProtocoloMDFe(TZIDeMDFe &componente, TManifesto &manifesto, const TRetConsSitMDFe &ret,
                          const QString &versaoServico);

// The batch-result query by receipt. Its answer is never read, so it always ends
// false after one call; the wait before it goes through Aguardar (tests replace it).
class TMDFeRetRecepcao : public TMDFeWebService, public TCamposRetornoRecibo
{
public:
    TMDFeRetRecepcao(TZIDeMDFe *owner, TManifestos &manifestos);
    void Limpar() override;
    bool Executar() override;
    QString ClassName() const override { return QStringLiteral("TMDFeRetRecepcao"); }

    TVersaoMDFe VersaoDF = TVersaoMDFe::ve300;
    // Calls made by the last Executar.
    int Consultas = 0;
    TAguardar Aguardar = AguardarDormindo;

    TRetConsReciDFe &RetornoRecibo() const { return *m_ret; }

protected:
    void InicializarServico() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override { return false; }
    void FinalizarServico() override {}
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override { return Recibo.trimmed(); }

    TManifestos &m_manifestos;
    std::unique_ptr<TRetConsReciDFe> m_ret;
};

// The plain receipt query: reads the batch result into its fields, true for 104. The
// protocols stay in RetornoRecibo(); no manifest is touched.
class TMDFeRecibo : public TMDFeRetRecepcao
{
public:
    TMDFeRecibo(TZIDeMDFe *owner, TManifestos &manifestos);
    void Limpar() override;
    bool Executar() override { return TMDFeWebService::Executar(); }
    QString ClassName() const override { return QStringLiteral("TMDFeRecibo"); }

protected:
    bool TratarResposta() override;
    void FinalizarServico() override { TMDFeWebService::FinalizarServico(); }
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override { return TMDFeWebService::GerarPrefixoArquivo(); }
};

class TWebServices
{
public:
    explicit TWebServices(TZIDeMDFe *owner);
    ~TWebServices();
    TWebServices(const TWebServices &) = delete;
    TWebServices &operator=(const TWebServices &) = delete;

    TMDFeStatusServico &StatusServico() const { return *m_status; }
    TMDFeRecepcao &Enviar() const { return *m_enviar; }
    TMDFeRetRecepcao &Retorno() const { return *m_retorno; }
    TMDFeRecibo &Recibo() const { return *m_recibo; }

    // Sends the loaded manifest: true, or raises with the service's message (false when
    // the log handler takes the failure as handled).
    bool Envia(const QString &lote);

private:
    TZIDeMDFe *m_mdfe;
    std::unique_ptr<TMDFeStatusServico> m_status;
    std::unique_ptr<TMDFeRecepcao> m_enviar;
    std::unique_ptr<TMDFeRetRecepcao> m_retorno;
    std::unique_ptr<TMDFeRecibo> m_recibo;
};

} // namespace mdfe
