#pragma once

// The NF-e web services on the framework's SOAP call: service status, batch
// authorisation (synchronous and by receipt) and the receipt query, and the holder
// that keeps one instance of each for the component.

#include "dfe/ZIDeDFeWebService.h"
#include "dfe/ZIDeServicosFamilia.h"
#include "dfe/messages/ZIDeConsCad.h"
#include "dfe/messages/ZIDeConsReciDFe.h"
#include "dfe/messages/ZIDeConsStatServ.h"
#include "dfe/messages/ZIDeConsSitNFe.h"
#include "dfe/messages/ZIDeDistDFeInt.h"
#include "dfe/messages/ZIDeProcNFe.h"
#include "dfe/messages/ZIDeRetEnvDFe.h"
#include "dfe/messages/ZIDeRetEventoNFe.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/messages/ZIDeAdmCSCNFCe.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TNotasFiscais;
class NotaFiscal;

// Writes one protocol into its note; shared by the synchronous send, the receipt
// query and the protocol query.
namespace ProtocoloNFe {
using Dados = TDadosProtocolo;
// The loaded note whose key is the protocol's, or null.
template <class Notas>
NotaFiscal *NotaDaChave(Notas &notas, const QString &chave)
{
    return DFeWSApoio::DocumentoDaChave(notas, chave);
}
// Checks the digest (raises "DigestValue do documento ... não confere." when on and
// different), fills the note's protocol group and, for an authorised note, wraps it in
// nfeProc and saves it when the settings ask.
void Aplicar(TZIDeNFe &componente, NotaFiscal &nota, const Dados &p, const QString &versaoServico);
// Every protocol of a receipt answer into the note of its key (a protocol of no loaded
// note is logged and skipped). True when at least one loaded note is authorised; `msg`
// lists the notes that are not ("Nota(s) não confirmadas:").
bool AplicarRecibo(TZIDeNFe &componente, TNotasFiscais &notas, const TRetConsReciDFe &ret,
                   const QString &versaoServico, QString &msg);
} // namespace ProtocoloNFe

// What the services written once for every family need to know of the NF-e. Its
// services take address, action and version together from the services table.
struct TServicosNFe
    : TZIDeDescricaoServicos<TZIDeNFe, EZIDeNFeException, TStatusNFe::stIdle, TStatusNFe::stNFeStatusServico,
                             TLayOut::LayNfeStatusServico, nullptr, &TZIDeNFe::VersaoServicoLayout,
                             &TZIDeNFe::NotasFiscais, &TZIDeNFe::EventoNFe> {
    static constexpr TStatusNFe kStatusEnvio = TStatusNFe::stEnvioWebService;
    // The component shows it is at rest.
    static void AoLimpar(TZIDeNFe &c) { c.SetStatus(kOcioso); }
    static void LocalizarServico(TZIDeNFe &c, TLayOut l, double &versao, QString &url);
    static QStringList ResultadosStatus()
    {
        return {QStringLiteral("nfeStatusServicoNF2Result"), QStringLiteral("NfeStatusServicoNFResult"),
                QStringLiteral("nfeResultMsg")};
    }
    static QStringList ResultadosCadastro()
    {
        return {QStringLiteral("consultaCadastroResult"), QStringLiteral("consultaCadastro2Result"),
                QStringLiteral("nfeResultMsg"), QStringLiteral("consultaCadastro4Result")};
    }
    static inline const QString kSigla = QStringLiteral("NFe");
    // The status answer is retConsStatServ with no suffix.
    static inline const QString kGrupoStatus = QString();
    // The versao attribute of the first element that has one.
    static QString VersaoDoEnvio(const QString &xml);
    static constexpr bool kVerificarEnvio = true;
    static constexpr bool kEnvioGuardaAmbiente = true;

    // The batch result and what it reads and writes of a note.
    static inline const TReciboFamilia kRecibo{
        {QStringLiteral("nfeRetAutorizacaoResult"), QStringLiteral("nfeRetAutorizacaoLoteResult"),
         QStringLiteral("nfeResultMsg"), QStringLiteral("nfeRetRecepcao2Result")},
        QStringLiteral("nenhuma nota carregada"),
        QStringLiteral("Nota(s) não confirmadas:")};
    static TSituacaoDocumento Situacao(const auto &nota) { return {nota.Confirmada(), nota.NFe().ide.nNF}; }
    static void EsquecerProtocolo(auto &nota) { DFeWSApoio::EsquecerProtocolo(nota.NFe().protNFe, nota.NFe().protNFe.chDFe); }
    static constexpr auto AplicarProtocolo = &ProtocoloNFe::Aplicar;
};

class TNFeWebService : public TZIDeWebServiceFamilia<TServicosNFe>
{
public:
    using TZIDeWebServiceFamilia::TZIDeWebServiceFamilia;

protected:
    // Layout 4.00 takes no header element: it is dropped for the call and restored after.
    void InicializarServico() override;
    // Version, address, service and action of the layout from the services table.
    void DefinirURL() override;
    void FinalizarServico() override;
    // Service and action of layout 4.00, each only when the services table gave none.
    void DefinirServico4(const QString &servico, const QString &operacao);
    QString SiglaUF(int cUF) const;
    // The model of an access key (digits 21-22), else the configured one.
    TpcnModeloDF ModeloDaChave(const QString &chave) const;
    // The services-table section: the contingency environment of the emission form, else `uf`.
    QString SecaoDoUF(const QString &uf) const;
    // The services-table section of the authority that holds the documents of key
    // `chave`: the contingency authoriser its emission type names (6 "SVC-AN", 7
    // "SVC-RS"), else the state of the key. A key is always asked of the authority it
    // was sent to, whatever form the shop issues in now: another one does not know it.
    QString SecaoDaChave(const QString &chave) const;
    // Empties URL, service, action and version, then fills them from the services table
    // for this service's layout; the version found is written "0.00".
    void LocalizarLayout(TpcnModeloDF modelo, const QString &secao, TZIDeTipoAmbiente ambiente, double versao);
    // "WebService <nome>:" and the usual advice, then the error's text.
    static QString MsgInativo(const QString &nome, const std::exception &e);

    // The names the event service uses.
    TStatusNFe &m_statusServico = Status;
    TLayOut &m_layout = Layout;

private:
    QString m_cabecalhoGuardado;
    bool m_cabecalhoGuardadoValido = false;
};

class TNFeStatusServico : public TZIDeStatusServicoFamilia<TNFeWebService>
{
public:
    using TZIDeStatusServicoFamilia::TZIDeStatusServicoFamilia;

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
};

class TNFeRecepcao
    : public TZIDeRecepcaoFamilia<TNFeWebService, TStatusNFe::stNFeRecepcao, TLayOut::LayNfeAutorizacao, TNotasFiscais>
{
public:
    using TZIDeRecepcaoFamilia::TZIDeRecepcaoFamilia;
    void Limpar() override;

    bool Zipado = false;

    TRetConsSitNFe &RetornoSincrono() const { return *m_retSinc; }
    TretEnvDFe &RetornoAssincrono() const { return *m_retAsinc; }
    // True when the last answer was read as a synchronous one.
    bool RespostaSincrona() const { return m_respostaSincrona; }

protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &) override;

private:
    bool TratarSincrono();
    TpcnVersaoDF m_versaoLote = TpcnVersaoDF::ve400;
    std::unique_ptr<TRetConsSitNFe> m_retSinc = std::make_unique<TRetConsSitNFe>(VersaoServico);
    std::unique_ptr<TretEnvDFe> m_retAsinc = std::make_unique<TretEnvDFe>();
    bool m_respostaSincrona = false;
};

class TNFeRetRecepcao : public TZIDeRetRecepcaoFamilia<TNFeWebService, TStatusNFe::stNFeRetRecepcao,
                                                       TLayOut::LayNfeRetAutorizacao, TNotasFiscais>
{
public:
    using TZIDeRetRecepcaoFamilia::TZIDeRetRecepcaoFamilia;

    QString &ChaveNFe = Chave;

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void FinalizarServico() override;
    QString GerarMsgErro(const std::exception &) override;
};

// The receipt query on its own (status 7): the same request to the same service as
// the batch result, asked once; the answer is reported and no note is touched.
// Executar is true when the batch was processed (104); the protocols stay in
// RetornoRecibo().
class TNFeRecibo : public TZIDeReciboFamilia<TNFeRetRecepcao, TStatusNFe::stNFeRecibo>
{
public:
    using TZIDeReciboFamilia::TZIDeReciboFamilia;

protected:
    QString GerarMsgErro(const std::exception &) override;
};

class TNFeConsulta : public TZIDeConsultaFamilia<TNFeWebService, TStatusNFe::stNFeConsulta, TLayOut::LayNfeConsulta,
                                                  TNotasFiscais, TRetConsSitNFe>
{
public:
    using TZIDeConsultaFamilia::TZIDeConsultaFamilia;
    void Limpar() override;

    QString chNFe() const { return m_chave; }
    // Keeps the digits; raises "Chave \"<as given>\" inválida." for an invalid key.
    void SetchNFe(const QString &valor) { SetChave(valor); }

    // The situation's protocol under its NF-e name.
    QString &nProt = Protocolo;
    QString RetNFeDFe;
    TProcNFe &protNFe() const { return *m_protNFe; }
    TRetCancNFe &retCancNFe() const { return *m_retCancNFe; }
    // The events of the last answer (null before the first answer that lists any).
    TRetEventoNFeCollection *procEventoNFe() const { return m_ret ? m_ret->procEventoNFe() : nullptr; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &) override;

private:
    void SalvarEventos(QString eventos, const QString &versaoEventos);
    std::unique_ptr<TProcNFe> m_protNFe = std::make_unique<TProcNFe>();
    std::unique_ptr<TRetCancNFe> m_retCancNFe = std::make_unique<TRetCancNFe>();
};

class TNFeEnvEvento : public TNFeWebService
{
public:
    TNFeEnvEvento(TZIDeNFe *owner, TEventoNFe &evento);
    void Limpar() override;
    QString ClassName() const override { return QStringLiteral("TNFeEnvEvento"); }

    int64_t idLote = 0;
    TEventoNFe &Evento() const { return m_evento; }
    int cStat = 0;
    QString xMotivo;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString CNPJ;
    QString IE;
    // The services-table section the last send went to (a state, a contingency
    // authoriser, "AN", "SVRS"); empty before one. Only that authority knows yet
    // whether it registered the event: the query that learns the outcome asks there
    // (TNFeConsulta::LocalDoEvento).
    QString LocalDoEvento;
    TRetEventoNFe &EventoRetorno() const { return *m_retorno; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarPrefixoArquivo() override { return QString::number(idLote); }
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &) override;

private:
    // The schema file of a name, in the schema folder or one of its package folders.
    QString ArquivoSchema(const QString &nome) const;
    TEventoNFe &m_evento;
    std::unique_ptr<TRetEventoNFe> m_retorno;
    QStringList m_eventosAssinados;
};

class TNFeInutilizacao
    : public TZIDeInutilizacaoFamilia<TNFeWebService, TStatusNFe::stNFeInutilizacao, TLayOut::LayNfeInutilizacao>
{
public:
    using TZIDeInutilizacaoFamilia::TZIDeInutilizacaoFamilia;
    void Limpar() override;

    // Trimmed; at least 15 characters (letters, not bytes, are counted).
    void SetxJust(const QString &valor);
    QString xJust() const { return m_xJust; }

    // The request's fields under the NF-e names.
    QString &Id = ID;
    QString &nProt = Protocolo;
    int &mod = Modelo;
    int &serie = Serie;
    int &ano = Ano;
    int &nNFIni = NumeroInicial;
    int &nNFFin = NumeroFinal;
    QString XMLProcInutNFe;

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarPrefixoArquivo() override;
    QString GerarMsgErro(const std::exception &) override;

private:
    QString m_xJust;
};

class TNFeConsultaCadastro
    : public TZIDeConsultaCadastroFamilia<TNFeWebService, TStatusNFe::stNFeCadastro, TLayOut::LayNfeCadastro>
{
public:
    using TZIDeConsultaCadastroFamilia::TZIDeConsultaCadastroFamilia;

protected:
    void InicializarServico() override;
    void FinalizarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QString GerarUFSoap() override;
    QString GerarMsgErro(const std::exception &) override;

private:
    bool ParaMT() const;
    QString m_corpoGuardado;
    bool m_corpoGuardadoValido = false;
};

class TAdministrarCSCNFCe : public TNFeWebService
{
public:
    explicit TAdministrarCSCNFCe(TZIDeNFe *owner);
    void Limpar() override;
    QString ClassName() const override { return QStringLiteral("TAdministrarCSCNFCe"); }

    QString raizCNPJ;
    TIndOperacaoCSC indOp = TIndOperacaoCSC::iocConsultar;
    int idCsc = 0;
    QString codigoCsc;
    TRetAdmCSCNFCe &retAdmCscNFCe() const { return *m_ret; }

protected:
    void InicializarServico() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &) override;

private:
    std::unique_ptr<TRetAdmCSCNFCe> m_ret;
};

using TNFeEnvioWebService = TZIDeEnvioWebServiceFamilia<TNFeWebService>;

class TDistribuicaoDFe
    : public TZIDeDistribuicaoFamilia<TNFeWebService, TStatusNFe::stDistDFeInt, TLayOut::LayDistDFeInt>
{
public:
    explicit TDistribuicaoDFe(TZIDeNFe *owner);
    void Limpar() override;

    QString chNFe;
    QString NomeArq;
    QStringList listaArqs;
    // The clock of the back-off after an improper-use answer (656); tests hand in their own.
    std::function<QDateTime()> Agora;
    // Until when the authority is not to be asked again (invalid when free).
    QDateTime BloqueadoAte() const { return m_bloqueadoAte; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    void InicializarServico() override;

private:
    QDateTime m_bloqueadoAte;
};

class TWebServices
    : public TZIDeWebServicesFamilia<TServicosNFe, TNFeStatusServico, TNFeRecepcao, TNFeRetRecepcao, TNFeRecibo,
                                     TNFeConsulta, TNFeEnvEvento, TNFeEnvioWebService, TDistribuicaoDFe,
                                     TNFeInutilizacao, TNFeConsultaCadastro, TAdministrarCSCNFCe>
{
public:
    explicit TWebServices(TZIDeNFe *owner);
    ~TWebServices();

    TNFeInutilizacao &Inutilizacao() const { return Servico<TNFeInutilizacao>(); }
    TNFeConsultaCadastro &ConsultaCadastro() const { return Servico<TNFeConsultaCadastro>(); }
    TAdministrarCSCNFCe &AdministrarCSCNFCe() const { return Servico<TAdministrarCSCNFCe>(); }

    // Sends the loaded notes as one batch; true, or raises with the service's message.
    bool Envia(const QString &lote, bool sincrono = true, bool zipado = false);
    // Voids a range of numbers; true, or raises with the authority's reason.
    void InutilizarNumeracao(const QString &cnpj, const QString &justificativa, int ano, int modelo, int serie,
                             int numeroInicial, int numeroFinal);
};
