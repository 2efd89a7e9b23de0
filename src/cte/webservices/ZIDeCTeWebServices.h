#pragma once

// The CT-e web services on the framework's SOAP call: service status, the send of
// one document or of a layout 3.00 batch, the batch result (polled) and the receipt
// query, the generic send, and the holder that keeps one instance of each for the
// component.

#include "cte/component/ZIDeCTe.h"
#include "dfe/ZIDeDFeWebService.h"
#include "dfe/ZIDeServicosFamilia.h"
#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "cte/events/EventoCTe.h"
#include "dfe/messages/ZIDeConsReciDFe.h"
#include "dfe/messages/ZIDeConsSitNFe.h"
#include "dfe/messages/ZIDeConsStatServ.h"
#include "dfe/messages/ZIDeRetEnvDFe.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace cte {

class TConhecimentos;
class Conhecimento;
class TCTeInutilizacao;
class TCTeConsultaCadastro;
class TDistribuicaoDFe;

// Writing an authority's protocol into its document; shared by the send and the batch
// result.
namespace ProtocoloCTe {
// The loaded document whose key is the digits of `chave`, or null.
using DFeWSApoio::DocumentoDaChave;
using Dados = TDadosProtocolo;
// Checks the digest (EZIDeCTeException "DigestValue do documento <key> não confere."
// when asked and different; the document is left as it was), fills the protocol
// record and, for an authorised document, turns its XML into the processed envelope.
void Tomar(TZIDeCTe &componente, Conhecimento &doc, const Dados &p, const QString &versaoServico);
// The processed document's file, saved when the settings ask: the last step of an
// answer, once the decision is applied.
void Salvar(TZIDeCTe &componente, Conhecimento &doc);
// Tomar, then Salvar.
void Aplicar(TZIDeCTe &componente, Conhecimento &doc, const Dados &p, const QString &versaoServico);
} // namespace ProtocoloCTe

// What the services written once for every family need to know of the CT-e.
struct TServicosCTe
    : TZIDeDescricaoServicos<TZIDeCTe, EZIDeCTeException, TStatusCTe::stCTeIdle, TStatusCTe::stCTeStatusServico,
                             TLayOutCTe::LayCTeStatusServico, &TZIDeCTe::LerServicoDeParams,
                             &TZIDeCTe::LerVersaoDeParams, &TZIDeCTe::Conhecimentos, &TZIDeCTe::EventoCTe> {
    static QStringList ResultadosStatus() { return {QStringLiteral("cteStatusServicoCTResult")}; }
    static QStringList ResultadosCadastro()
    {
        return {QStringLiteral("consultaCadastro2Result"), QStringLiteral("nfeResultMsg"),
                QStringLiteral("consultaCadastro4Result")};
    }
    static inline const QString kSigla = QStringLiteral("CTe");
    static constexpr auto ServicoDoLayout = &LayOutCTeToServico;
    using Versao = TVersaoCTe;
    static constexpr Versao kVersaoInicial = TVersaoCTe::ve400;
    static constexpr auto VersaoParaDbl = &VersaoCTeToDbl;
    static TVersaoCTe VersaoDoDocumento(const auto &doc, bool &ok) { return DblToVersaoCTe(ok, doc.CTe().infCte.versao); }
    // In operation, or in operation on the contingency environment.
    static bool EmOperacao(int cStat) { return cStat == 107 || cStat == 113; }
    // The value of the first versao attribute of the text.
    static QString VersaoDoEnvio(const QString &xml);

    // The batch result and what it reads and writes of a conhecimento.
    static inline const TReciboFamilia kRecibo{{QStringLiteral("cteRetRecepcaoResult")},
                                               QStringLiteral("nenhum CT-e carregado"),
                                               QStringLiteral("Conhecimento(s) não confirmados:")};
    static TSituacaoDocumento Situacao(const auto &doc) { return {doc.Confirmado(), doc.CTe().ide.nCT}; }
    static void EsquecerProtocolo(auto &doc) { DFeWSApoio::EsquecerProtocolo(doc.CTe().procCTe, doc.CTe().procCTe.chCTe); }
    static constexpr auto AplicarProtocolo = &ProtocoloCTe::Aplicar;

    // The SOAP services of the layouts that always take the same service and action
    // (the send chooses its own by model); from layout 4.00 some go by another name.
    static constexpr TServicoSoap<TLayOutCTe> kServicosSoap[] = {
        {TLayOutCTe::LayCTeStatusServico, "CteStatusServico", "cteStatusServicoCT", "CTeStatusServicoV4"},
        {TLayOutCTe::LayCTeRetRecepcao, "CteRetRecepcao", "cteRetRecepcao"},
        {TLayOutCTe::LayCTeConsulta, "CteConsulta", "cteConsultaCT", "CTeConsultaV4"},
        {TLayOutCTe::LayCTeEvento, "CteRecepcaoEvento", "cteRecepcaoEvento", "CTeRecepcaoEventoV4"},
        {TLayOutCTe::LayCTeEventoAN, "CteRecepcaoEvento", "cteRecepcaoEvento", "CTeRecepcaoEventoV4"},
        {TLayOutCTe::LayCTeInutilizacao, "CteInutilizacao", "cteInutilizacaoCT"},
        {TLayOutCTe::LayCTeDistDFeInt, "CTeDistribuicaoDFe", "cteDistDFeInteresse"},
    };
    static bool ServicoV4(TZIDeCTe &c) { return c.Configuracoes().Geral().VersaoDF() >= TVersaoCTe::ve400; }
};

class TCTeWebService : public TZIDeWebServiceFamilia<TServicosCTe>
{
public:
    using TZIDeWebServiceFamilia::TZIDeWebServiceFamilia;

protected:
    // The URL of Layout by the first loaded document (its model, state and environment,
    // which must be the configured one), or by the settings with an empty list; `cUF`
    // takes the state used.
    void DefinirURLPeloDocumento(const TConhecimentos &documentos, TVersaoCTe versaoDF, int &cUF);
    bool Versao400() const { return TServicosCTe::ServicoV4(ComponenteFamilia()); }
    static QString SiglaUF(int cUF);
    // Where the documents of the state `cUF` are sent: the contingency environment of
    // the emission form, else the state itself.
    QString LocalDeEnvio(int cUF) const;
    // Where the document of key `chave` was sent, and so where its key is asked: the
    // contingency authoriser its emission type names (TZIDeCTe::AutorizadorDaChave),
    // else the key's state, whatever form the shop issues in now.
    static QString LocalDaChave(const QString &chave);
    // The model of an access key's digits; EZIDeCTeException "Modelo da chave <key> não é
    // de CT-e." when they name none.
    static TModeloCTe ModeloDaChave(const QString &chave);
};

class TCTeStatusServico : public TZIDeStatusServicoFamilia<TCTeWebService>
{
public:
    using TZIDeStatusServicoFamilia::TZIDeStatusServicoFamilia;

protected:
    void DefinirURL() override;
    void DefinirDadosMsg() override;
};

// The answer to a one-document send (retCTe, retCTeOS, retGTVe, retCTeSimp; an older
// CT-e OS answer may be spelled retEnviOS or retConsReciCTe, and a situation answer
// retConsSitCTe), read as received: its header and its authorisation protocol.
class TRetEnvioCTe : public TCabecalhoResposta
{
public:
    // False when the text is empty, malformed, no such answer (root or namespace), or
    // a status is garbled; the fields read before a failure stay.
    bool LerXml(const QString &xml);

    // The protocol (all empty when the answer carries none); its xml is the protCTe
    // element as it stood in the answer (with its namespace).
    TDadosProtocolo prot;
};

// What the authority takes in one sending (512,000 bytes of the message as sent),
// the same check for every family.
using DFeWSApoio::ExcessoDadosMsg;

class TCTeRecepcao : public TZIDeVersaoDoPrimeiro<TZIDeRecepcaoFamilia<TCTeWebService, TStatusCTe::stCTeRecepcao,
                                                                        TLayOutCTe::LayCTeRecepcao, TConhecimentos>>
{
public:
    using TZIDeVersaoDoPrimeiro::TZIDeVersaoDoPrimeiro;
    void Limpar() override;

    // The answer's environment under the CT-e name.
    TZIDeTipoAmbiente &TpAmb = tpAmb;

    TretEnvDFe &RetornoLote() const { return *m_retLote; }
    TRetEnvioCTe &RetornoSincrono() const { return *m_retSinc; }

protected:
    void InicializarServico() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    // The CT-e OS answer carries the processed document whatever Sincrono says.
    bool EnvioSincrono() const override;

private:
    // The signed root element of one document, cut out of its signed text.
    QString TextoDoDocumento(Conhecimento &doc, const QString &raiz);
    void ExigirUmDocumento(const QString &tipo);
    bool EhLote() const;
    std::unique_ptr<TretEnvDFe> m_retLote = std::make_unique<TretEnvDFe>();
    std::unique_ptr<TRetEnvioCTe> m_retSinc = std::make_unique<TRetEnvioCTe>();
};

// Asks the result of a layout 3.00 batch by its receipt until it is processed, then
// gives each loaded document its protocol (status 3 all along).
class TCTeRetRecepcao : public TZIDeVersaoDoPrimeiro<TZIDeRetRecepcaoFamilia<
                            TCTeWebService, TStatusCTe::stCTeRetRecepcao, TLayOutCTe::LayCTeRetRecepcao, TConhecimentos>>
{
public:
    using TZIDeVersaoDoPrimeiro::TZIDeVersaoDoPrimeiro;

    QString &ChaveCTe = Chave;
    // The answer's environment under the CT-e name.
    TZIDeTipoAmbiente &TpAmb = tpAmb;

    TRetConsReciDFe &RetConsReci() const { return RetornoRecibo(); }

protected:
    void DefinirURL() override;
};

// The receipt query asked once (status 7).
using TCTeRecibo = TZIDeReciboFamilia<TCTeRetRecepcao, TStatusCTe::stCTeRecibo>;

// The situation request of one CT-e by its key ("consSitCTe"), written by the
// framework's situation request in the CT-e namespace: one line, no declaration.
class TConsSitCTe
{
public:
    QString GerarXML() const;

    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString chCTe;
    QString versao;
};

// The CT-e situation answer: the framework's situation reader with the CT-e element
// names, its events read by the CT-e event reader.
using TRetCancCTe = TRetCancNFe;
using TRetEventoCTeCollection = TRetEventoCollectionT<TRetEventoCTe>;
class TRetConsSitCTe : public TRetConsSitNFeT<TRetEventoCTe>
{
public:
    explicit TRetConsSitCTe(const QString &versao)
        : TRetConsSitNFeT<TRetEventoCTe>(versao, TNomesSituacao::NomesCTe())
    {
    }
    const QString &chCTe() const { return chNFe; }
    const QString &XMLprotCTe() const { return XMLprotNFe; }
    TProcDFe &protCTe() const { return protNFe(); }
    TRetCancCTe &retCancCTe() const { return retCancNFe(); }
    TRetEventoCTeCollection *procEventoCTe() const { return procEventoNFe(); }
};

// The protocol query of one key (status 4). When the key is among the loaded
// documents, the authorisation is written into it and its processed XML rebuilt and
// saved; the events of the answer are saved on their own when ExtrairEventos is set.
// True when the CT-e is authorised (100, 150) or cancelled (101, 151, 155).
class TCTeConsulta
    : public TZIDeConsultaFamilia<TCTeWebService, TStatusCTe::stCTeConsulta, TLayOutCTe::LayCTeConsulta,
                                  TConhecimentos, TRetConsSitCTe>
{
public:
    using TZIDeConsultaFamilia::TZIDeConsultaFamilia;
    void Limpar() override;

    // The key under its CT-e names; EZIDeCTeException "Chave \"<value>\" inválida."
    // for an invalid one.
    void SetCTeChave(const QString &valor) { SetChave(valor); }
    QString CTeChave() const { return Chave(); }

    // Protocolo: the cancellation's protocol when the CT-e is cancelled (by the old
    // block or an event), else the authorisation's.
    // The answer's fields under their CT-e names.
    QDateTime &DhRecbto = dhRecbto;
    QString &XMotivo = xMotivo;
    TZIDeTipoAmbiente &TpAmb = tpAmb;
    QString RetCTeDFe;
    // The authorisation protocol of the answer, always (a cancellation never replaces it).
    ProtocoloCTe::Dados &protCTe() { return m_prot; }
    TRetCancCTe &retCancCTe() { return m_retCanc; }

protected:
    void DefinirURL() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;

private:
    static bool eventosNaResposta(const TRetConsSitCTe &r);
    void SalvarEventos();
    ProtocoloCTe::Dados m_prot{};
    TRetCancCTe m_retCanc{};
};

// Sends one event of the component's event list (status 11): signed, checked against
// the request schema and the event group's schema, and the answer written back into
// the event; an accepted event (134, 135, 136) becomes its procEventoCTe, kept in
// RetInfEvento.XML and saved when the settings ask.
class TCTeEnvEvento : public TZIDeEnvEventoFamilia<TCTeWebService, TStatusCTe::stCTeEvento, TLayOutCTe::LayCTeEvento,
                                                   TEventoCTe, TRetEventoCTe>
{
public:
    using TZIDeEnvEventoFamilia::TZIDeEnvEventoFamilia;
    QString ClassName() const override { return QStringLiteral("TCTeEnvEvento"); }

    // The environment under the CT-e name.
    TZIDeTipoAmbiente &TpAmb = tpAmb;
    QString IE;
    TRetEventoCTe &EventoRetorno() const { return *m_retorno; }

protected:
    // By the model and state of the key (or the contingency environment); the national
    // environment for the types no state receives. IE takes the event's.
    TDestinoEvento DestinoDoEvento(const TInfEvento &inf) override;
    void DefinirDadosMsg() override;
    void MontarEnvelopeSoap() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
};

using TCTeEnvioWebService = TZIDeEnvioWebServiceFamilia<TCTeWebService>;

class TWebServices
    : public TZIDeWebServicesFamilia<TServicosCTe, TCTeStatusServico, TCTeRecepcao, TCTeRetRecepcao, TCTeRecibo,
                                     TCTeConsulta, TCTeEnvEvento, TCTeEnvioWebService, TDistribuicaoDFe,
                                     TCTeInutilizacao, TCTeConsultaCadastro>
{
public:
    explicit TWebServices(TZIDeCTe *owner);
    ~TWebServices();

    TCTeRecepcao &Recepcao() const { return Enviar(); }
    TCTeRetRecepcao &RetRecepcao() const { return Retorno(); }
    TCTeInutilizacao &Inutilizacao() const { return Servico<TCTeInutilizacao>(); }
    TCTeConsultaCadastro &ConsultaCadastro() const { return Servico<TCTeConsultaCadastro>(); }

    // Sends the loaded documents (every model but the CT-e OS): true, or raises with
    // the service's message. A layout 4.00 send is always synchronous; a 3.00 batch is
    // followed by its result.
    bool EnviarLote(const QString &lote, bool sincrono);
    // The CT-e OS send: true, or raises with the service's message.
    bool EnviarLoteOS(const QString &lote);
};

} // namespace cte
