#pragma once

// The MDF-e web services on the framework's SOAP call: the service status, the
// synchronous send of the one loaded manifest (gzip and Base64 in the request, the
// authorisation merged into mdfeProc), the receipt queries that nothing calls but
// the component keeps, the protocol query, the events, the query of the manifests not
// yet closed, the national distribution and a generic send; with the holder that
// keeps one instance of each.

#include "dfe/ZIDeDFeWebService.h"
#include "dfe/ZIDeServicosFamilia.h"
#include "dfe/messages/ZIDeConsReciDFe.h"
#include "dfe/messages/ZIDeConsStatServ.h"
#include "dfe/messages/ZIDeDistDFeInt.h"
#include "dfe/messages/ZIDeRetEnvDFe.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "mdfe/webservices/ZIDeMDFeRetConsSit.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace mdfe {

class TManifesto;
class TManifestos;

// What the services written once for every family need to know of the MDF-e.
struct TServicosMDFe
    : TZIDeDescricaoServicos<TZIDeMDFe, EZIDeMDFeException, TStatusMDFe::stMDFeIdle, TStatusMDFe::stMDFeStatusServico,
                             TLayOutMDFe::LayMDFeStatusServico, &TZIDeMDFe::LocalizarServicoMDFe,
                             &TZIDeMDFe::VersaoServico, &TZIDeMDFe::Manifestos, &TZIDeMDFe::EventoMDFe> {
    static QStringList ResultadosStatus() { return {QStringLiteral("mdfeStatusServicoMDFResult")}; }
    static inline const QString kSigla = QStringLiteral("MDFe");
    static constexpr auto ServicoDoLayout = &LayOutParaServico;
    using Versao = TVersaoMDFe;
    static constexpr Versao kVersaoInicial = TVersaoMDFe::ve300;
    static constexpr auto VersaoParaDbl = &VersaoMDFeParaDbl;
    static TVersaoMDFe VersaoDoDocumento(const auto &m, bool &ok) { return DblParaVersaoMDFe(ok, m.MDFe().infMDFe.versao); }
    static inline const TReciboFamilia kRecibo{{QStringLiteral("mdfeRetRecepcaoResult")}, {}, {}};
    // The MDF-e is sent synchronously only: its batch result is asked but never read.
    static constexpr bool kLerRecibo = false;
    // The SOAP service of each layout the services use.
    static constexpr TServicoSoap<TLayOutMDFe> kServicosSoap[] = {
        {TLayOutMDFe::LayMDFeStatusServico, "MDFeStatusServico", "mdfeStatusServicoMDF"},
        {TLayOutMDFe::LayMDFeRecepcaoSinc, "MDFeRecepcaoSinc", "mdfeRecepcao"},
        {TLayOutMDFe::LayMDFeRetRecepcao, "MDFeRetRecepcao", "mdfeRetRecepcao"},
        {TLayOutMDFe::LayMDFeConsulta, "MDFeConsulta", "mdfeConsultaMDF"},
        {TLayOutMDFe::LayMDFeEvento, "MDFeRecepcaoEvento", "mdfeRecepcaoEvento"},
        {TLayOutMDFe::LayMDFeConsNaoEnc, "MDFeConsNaoEnc", "mdfeConsNaoEnc"},
        {TLayOutMDFe::LayMDFeDistDFeInt, "MDFeDistribuicaoDFe", "mdfeDistDFeInteresse"},
    };
};

class TMDFeWebService : public TZIDeWebServiceFamilia<TServicosMDFe>
{
public:
    using TZIDeWebServiceFamilia::TZIDeWebServiceFamilia;

protected:
    // The URL of Layout by the first loaded manifest (its state and environment, which
    // must be the configured one), or by the settings with an empty list.
    void DefinirURLPeloDocumento(const TManifestos &manifestos, TVersaoMDFe versaoDF);
};

class TMDFeStatusServico : public TZIDeStatusServicoFamilia<TMDFeWebService>
{
public:
    using TZIDeStatusServicoFamilia::TZIDeStatusServicoFamilia;

protected:
    void DefinirDadosMsg() override;
};

// The synchronous send of the one loaded manifest. True only when the answer's root
// is 100 and its protocol, processed, names a loaded manifest: that manifest receives
// the protocol and becomes its mdfeProc.
class TMDFeRecepcao : public TZIDeVersaoDoPrimeiro<TZIDeRecepcaoFamilia<
                          TMDFeWebService, TStatusMDFe::stMDFeRecepcao, TLayOutMDFe::LayMDFeRecepcaoSinc, TManifestos>>
{
public:
    using TZIDeVersaoDoPrimeiro::TZIDeVersaoDoPrimeiro;
    void Limpar() override;

    // The largest encoded request sent (2048 Kbytes).
    static constexpr qsizetype kMaximoDados = 2097152;

    // Sincrono is set at every call: the MDF-e is sent synchronously only.
    // The uncompressed MDFe element last sent.
    QString MDFeEnviado;

    TRetConsSitMDFe &RetornoEnvio() const { return *m_ret; }

    // The request body of a signed manifest: its MDFe element, gzip, Base64.
    static QString DadosCompactados(const QString &mdfe);
    // The MDFe element of a signed text: from the first "<MDFe" to the next "</MDFe>".
    static QString ElementoMDFe(const QString &xmlAssinado);

protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;

private:
    std::unique_ptr<TRetConsSitMDFe> m_ret = std::make_unique<TRetConsSitMDFe>(VersaoServico);
};

// Writes an authorisation protocol into its manifest: the digest checked when the
// settings ask (EZIDeMDFeException "DigestValue do documento <key> não confere.",
// nothing changed), the protocol group filled, the XML turned into mdfeProc. Its file
// is the caller's to save (ProtocoloMDFe::Salvar) once the whole answer is applied.
// Shared by the send and the benchmark of the pipeline.
void AplicarProtocoloMDFe(TZIDeMDFe &componente, TManifesto &manifesto, const TRetConsSitMDFe &ret,
                          const QString &versaoServico);
// The steps of it that the protocol query shares.
namespace ProtocoloMDFe {
// EZIDeMDFeException "DigestValue do documento <key> não confere." when the settings
// ask for the check and the authority's digest differs from the manifest's.
void ConferirDigest(TZIDeMDFe &componente, const TManifesto &manifesto, const QString &digVal);
// The manifest's XML becomes mdfeProc: the MDFe element of `documento` (bare or
// processed already) with the protocol element given.
void MontarProcessado(TManifesto &manifesto, const QString &documento, const QString &xmlProt,
                      const QString &versaoServico);
// Saves the processed manifest when the settings ask (only processed ones when so set):
// over the file it was loaded from, and under its computed name.
void Salvar(TZIDeMDFe &componente, TManifesto &manifesto);
} // namespace ProtocoloMDFe

// The batch-result query by receipt. Its answer is never read, so it always ends
// false after one call.
class TMDFeRetRecepcao : public TZIDeVersaoDoPrimeiro<TZIDeRetRecepcaoFamilia<
                             TMDFeWebService, TStatusMDFe::stMDFeRetRecepcao, TLayOutMDFe::LayMDFeRetRecepcao, TManifestos>>
{
public:
    using TZIDeVersaoDoPrimeiro::TZIDeVersaoDoPrimeiro;

protected:
    void DefinirURL() override;
};

// The plain receipt query (status 5).
using TMDFeRecibo = TZIDeReciboFamilia<TMDFeRetRecepcao, TStatusMDFe::stMDFeRecibo>;

// The protocol query of one key (status 4). True when the manifest is processed,
// cancelled or closed (132). When the key is among the loaded manifests, its protocol
// group follows the answer; unless it is cancelled, its XML becomes mdfeProc and is
// saved, with the manifest and its events in "<key>-MDFeDFe.xml" when the answer
// carries events. The events are saved one by one when ExtrairEventos is set.
class TMDFeConsulta
    : public TZIDeConsultaFamilia<TMDFeWebService, TStatusMDFe::stMDFeConsulta, TLayOutMDFe::LayMDFeConsulta,
                                  TManifestos, TRetConsSitMDFe>
{
public:
    using TZIDeConsultaFamilia::TZIDeConsultaFamilia;
    void Limpar() override;

    // SetChave: EZIDeMDFeException "Chave "<as typed>" inválida." for an invalid key.
    // Protocolo: the authorisation's, or the one of the cancellation or closure event.
    // Resposta(): its protocol, its events and the infrastructure protocol.
    QString XMLMDFeDFe;

protected:
    void DefinirURL() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;

private:
    QString TextoEventos() const;
    void AtualizarManifesto(TManifesto &m);
    void SalvarEventos();
};

// Sends the one event of the component's event list (status 7): written, signed on
// infEvento, checked against the event schema and its detail's schema. An accepted
// event (135, 136) takes the answer matched by key, type and sequence and becomes
// its procEventoMDFe, kept in RetInfEvento.XML and saved when the settings ask; a
// refused one changes no event.
class TMDFeEnvEvento : public TZIDeEnvEventoFamilia<TMDFeWebService, TStatusMDFe::stMDFeEvento, TLayOutMDFe::LayMDFeEvento,
                                                    TEventoMDFe, TRetEventoMDFe>
{
public:
    using TZIDeEnvEventoFamilia::TZIDeEnvEventoFamilia;
    QString ClassName() const override { return QStringLiteral("TMDFeEnvEvento"); }

    // The event folder of the first event's type.
    QString GerarPathEvento(const QString &cnpj, const QString &ie = QString());

    TRetEventoMDFe &RespostaEvento() const { return *m_retorno; }

protected:
    // The state of the key.
    TDestinoEvento DestinoDoEvento(const TInfEvento &inf) override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
};

// The query of the manifests not yet closed of a CNPJ or CPF (one line).
class TConsMDFeNaoEnc
{
public:
    QString GerarXML() const;

    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString CNPJCPF;
    QString Versao;
};

// Asks which manifests of CNPJCPF are not yet closed (status 4); true for 111 (some)
// and 112 (none).
class TMDFeConsultaMDFeNaoEnc : public TMDFeWebService, public TCamposResposta
{
public:
    explicit TMDFeConsultaMDFeNaoEnc(TZIDeMDFe *owner);
    void Limpar() override;
    QString ClassName() const override { return QStringLiteral("TMDFeConsultaMDFeNaoEnc"); }

    QString CNPJCPF;
    TRetInfMDFeCollection &InfMDFe() const { return *m_infMDFe; }
    TRetConsMDFeNaoEnc &RetNaoEnc() const { return *m_ret; }

protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &) override;

private:
    std::unique_ptr<TRetInfMDFeCollection> m_infMDFe;
    std::unique_ptr<TRetConsMDFeNaoEnc> m_ret;
};

// The national distribution of the manifests and events of interest to CNPJCPF (by
// NSU, by key, or after the last NSU held), status 8; true for 137 and 138. Each
// processed manifest and event received is named by its key or event Id and saved
// when the settings ask; anything else is listed in the answer only.
class TDistribuicaoDFe : public TZIDeDistribuicaoFamilia<TMDFeWebService, TStatusMDFe::stMDFeDistDFeInt,
                                                         TLayOutMDFe::LayMDFeDistDFeInt>
{
public:
    explicit TDistribuicaoDFe(TZIDeMDFe *owner);
    void Limpar() override;

    // The version of the distribution layout, whatever the manifest layout is.
    static constexpr const char *kVersaoDistribuicao = "1.00";

    QString chMDFe;
    // File name of the last document handled (empty when it got none).
    QString NomeArq;
    // The names given to the documents of the last answer, in answer order.
    QStringList ArquivosRecebidos;
    TRetDistDFeInt &RetDistDFeInt() const { return retDistDFeInt(); }

protected:
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
};

// The generic send; the component stays idle.
using TMDFeEnvioWebService = TZIDeEnvioWebServiceFamilia<TMDFeWebService>;

class TWebServices
    : public TZIDeWebServicesFamilia<TServicosMDFe, TMDFeStatusServico, TMDFeRecepcao, TMDFeRetRecepcao, TMDFeRecibo,
                                     TMDFeConsulta, TMDFeEnvEvento, TMDFeEnvioWebService, TDistribuicaoDFe,
                                     TMDFeConsultaMDFeNaoEnc>
{
public:
    explicit TWebServices(TZIDeMDFe *owner);
    ~TWebServices();

    TMDFeConsultaMDFeNaoEnc &ConsMDFeNaoEnc() const { return Servico<TMDFeConsultaMDFeNaoEnc>(); }

    // Sends the loaded manifest: true, or raises with the service's message (false when
    // the log handler takes the failure as handled). Retorno mirrors the answer.
    bool Envia(const QString &lote);

private:
    void CopiarParaRetorno();
};

} // namespace mdfe
