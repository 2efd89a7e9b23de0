#pragma once

// The web services of a document family written once over a small description of
// the family, as the document template does for the document's life. The family's
// service classes derive from these and keep only what really differs: the address
// and action of the service, the request body, and how the answer is applied.
//
// A family describes its services by deriving from TZIDeDescricaoServicos (its
// component, error, statuses and where the component keeps what the services need),
// and overrides there only what differs: kSigla (the family's name in its messages
// and, in small letters, the start of its SOAP elements' names), ResultadosStatus()
// (the status answer), and where it departs from the defaults, kGrupoStatus (the
// suffix of the status answer's root, kSigla by default), EmOperacao, VersaoDoEnvio,
// kVerificarEnvio, AoLimpar, kStatusEnvio, LocalizarServico, kEnvioGuardaAmbiente
// and kLerRecibo. A family whose
// batch result gives its documents their protocols says how in kRecibo, Situacao,
// EsquecerProtocolo and AplicarProtocolo; one whose services find their address by
// the documents gives ServicoDoLayout, and with Versao, kVersaoInicial and
// VersaoDoDocumento follows the documents' layout version (TZIDeVersaoDoPrimeiro).
// A family whose layouts each take a fixed SOAP service gives them in kServicosSoap
// (with ServicoV4 where layout 4.00 renames them); its services then define no
// service and action of their own.

#include "dfe/ZIDeCamposResposta.h"
#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeDFeWebService.h"
#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/ZIDeEventoDFe.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeConsCad.h"
#include "dfe/messages/ZIDeConsReciDFe.h"
#include "dfe/messages/ZIDeConsStatServ.h"
#include "dfe/messages/ZIDeDistDFeInt.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/messages/ZIDeRetEnvDFe.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeitor.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>
#include <iterator>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

// The description of a family's services (see the top of this file): the component
// Comp and its error Err; the statuses at rest and of the status service, and the
// status service's layout; the component's look-up of a layout's address and version
// (kLocalizar(layout, versao, url)) and of its version alone (kVersao(layout)); and
// where it keeps its documents (kDocumentos) and its event request (kEvento).
template <class Comp, class Err, auto kOcioso_, auto kStatusServico_, auto kLayoutStatus_, auto kLocalizar,
          auto kVersao, auto kDocumentos, auto kEvento>
struct TZIDeDescricaoServicos {
    using Componente = Comp;
    using Erro = Err;
    using Status = decltype(kOcioso_);
    using Layout = decltype(kLayoutStatus_);
    static constexpr Status kOcioso = kOcioso_;
    static constexpr Status kStatusServico = kStatusServico_;
    // The status of the generic send.
    static constexpr Status kStatusEnvio = kOcioso_;
    static constexpr Layout kLayoutStatus = kLayoutStatus_;

    // What every call starts with: the client certificate is presented.
    static void AoLimpar(Comp &c) { c.SSL().setUseCertificateHTTP(true); }
    static void LocalizarServico(Comp &c, Layout l, double &versao, QString &url) { (c.*kLocalizar)(l, versao, url); }
    static QString VersaoDoLayout(Comp &c, Layout l) { return (c.*kVersao)(l); }
    static auto &Documentos(Comp &c) { return (c.*kDocumentos)(); }
    static auto &Evento(Comp &c) { return (c.*kEvento)(); }
    // Whether a status answer says the service is in operation.
    static bool EmOperacao(int cStat) { return cStat == 107; }
    // The versaoDados of a caller's XML in the generic send: none.
    static QString VersaoDoEnvio(const QString &) { return QString(); }
    // Whether the generic send refuses an empty answer.
    static constexpr bool kVerificarEnvio = false;
    // Whether the send starts a call keeping the environment of the last answer and no
    // state, rather than those of the settings.
    static constexpr bool kEnvioGuardaAmbiente = false;
    // Whether the batch result reads its answer (and then gives the loaded documents
    // their protocols); one that does not asks once and ends false.
    static constexpr bool kLerRecibo = true;
    // Whether the services go by the names of layout 4.00 (TServicoSoap::nomeV4).
    static bool ServicoV4(Comp &) { return false; }
};

// What a family's batch result says of its documents: the answer's result elements (in
// order of preference), the end of the log line of a protocol that names no loaded
// document ("nenhum CT-e carregado") and the title of the list of those not confirmed.
struct TReciboFamilia {
    QStringList resultados;
    QString nenhumCarregado;
    QString naoConfirmados;
};

// What the batch result reads of one document of the family.
struct TSituacaoDocumento {
    bool confirmado = false;
    int numero = 0;
};

namespace DFeWSApoio {

// The digits of an access key given by the caller; Erro "Chave "<as given>" inválida."
// when they make no valid key.
template <class Erro>
QString ChaveConferida(const QString &valor)
{
    const QString digitos = ZIDeDFeUtil::CaracteresChave(valor);
    if (!ZIDeDFeUtil::ValidarChaveAcesso(digitos))
        throw Erro(QStringLiteral("Chave \"") + valor + QStringLiteral("\" inválida."));
    return digitos;
}

// The loaded document whose key is the digits of `chave`, or null.
template <class Lista>
auto DocumentoDaChave(const Lista &documentos, const QString &chave) -> decltype(documentos.Items(0))
{
    const QString digitos = ZIDeDFeUtil::CaracteresChave(chave);
    if (digitos.isEmpty())
        return nullptr;
    for (int i = 0; i < documentos.Count(); ++i)
        if (documentos.Items(i)->NumID() == digitos)
            return documentos.Items(i);
    return nullptr;
}

// Erro "DigestValue do documento <numID> não confere." when `validar` is set and the
// authority gave a digest (`daResposta`) other than the document's.
template <class Erro>
void ConferirDigest(bool validar, const QString &daResposta, const QString &doDocumento, const QString &numID)
{
    if (validar && !daResposta.isEmpty() && daResposta != doDocumento)
        throw Erro(QStringLiteral("DigestValue do documento ") + numID + QStringLiteral(" não confere."));
}

// Erro, before anything is written, when an authority's protocol that processes the
// document `numID` comes without its number (nProt, digits only): such a protocol
// authorises nothing.
template <class Erro>
void ExigirNumeroProtocolo(const QString &nProt, const QString &numID)
{
    bool digitos = !nProt.isEmpty();
    for (const QChar c : nProt)
        digitos = digitos && c.isDigit() && c.unicode() < 128;
    if (!digitos)
        throw Erro(nProt.isEmpty()
                       ? QStringLiteral("Protocolo do documento %1 recusado: a autorização não traz o número do "
                                        "protocolo (nProt).")
                             .arg(numID)
                       : QStringLiteral("Protocolo do documento %1 recusado: número do protocolo (nProt) inválido: %2")
                             .arg(numID, nProt.left(20)));
}

// The processed document saved when `salvar`: over the file it was loaded from, when
// that is there, and under its computed name when that is another.
template <class Comp, class Doc>
void GravarProcessado(Comp &componente, Doc &doc, bool salvar)
{
    if (!salvar)
        return;
    QString gravado;
    if (!doc.NomeArq().isEmpty() && QFileInfo::exists(doc.NomeArq())) {
        componente.GravarArquivo(doc.NomeArq(), doc.XMLOriginal());
        gravado = doc.NomeArq();
    }
    if (doc.CalcularNomeArquivoCompleto() != gravado)
        doc.GravarXML();
}

// How a family's builder P of the processed document (the signed document followed by
// its protocol element) is reached: where it takes the two, how it builds, and when it
// refuses: on any alert of the build (`alertaRecusa`), else only when it built nothing.
// A refusal raises the family's error: `recusa`, the document's Id and, for a refusal
// on alerts, the alerts one a line.
template <class P>
struct TMontagemProcessado {
    QString P::*documento;
    QString P::*protocolo;
    bool (P::*gerar)();
    bool alertaRecusa;
    const char *recusa;
};

// The XML of `doc` made its processed document: its signed text (without declaration)
// and the protocol element `xmlProt` built by a new P in version `versao`, as `m` says.
// The family's error Erro, and the document left as it was, when the build is refused.
template <class Erro, class P, class Doc>
void TornarProcessado(Doc &doc, const TMontagemProcessado<P> &m, const QString &xmlProt, const QString &versao)
{
    P proc;
    proc.*m.documento = SemDeclaracao(doc.XMLAssinado());
    proc.*m.protocolo = xmlProt;
    proc.Versao = versao;
    const bool semAlertas = (proc.*m.gerar)();
    const QString processado = proc.Gerador().ArquivoFormatoXML();
    if (m.alertaRecusa ? !semAlertas : processado.isEmpty())
        throw Erro(QString::fromUtf8(m.recusa) + doc.NumID()
                   + (m.alertaRecusa ? CRLF() + proc.Gerador().ListaDeAlertas().join(CRLF()) : QString()));
    doc.SetXMLOriginal(processado);
}

// The fields of an authority's protocol `p` written into a document's protocol group
// (its key field `chave`); the fisco's message stays as it was.
template <class G, class P>
void CopiarProtocolo(G &grupo, QString &chave, const P &p)
{
    grupo.tpAmb = p.tpAmb;
    grupo.verAplic = p.verAplic;
    chave = p.chDFe;
    grupo.dhRecbto = p.dhRecbto;
    grupo.nProt = p.nProt;
    grupo.digVal = p.digVal;
    grupo.cStat = p.cStat;
    grupo.xMotivo = p.xMotivo;
}

// A document's protocol group `p` (its key field `chave`) emptied: the document starts
// again without a protocol; the environment stays.
template <class P>
void EsquecerProtocolo(P &p, QString &chave)
{
    p.verAplic.clear();
    chave.clear();
    p.nProt.clear();
    p.digVal.clear();
    p.xMotivo.clear();
    p.cMsg = 0;
    p.xMsg.clear();
    p.dhRecbto = {};
    p.cStat = 0;
}

// Every protocol of the receipt answer `ret` written into the loaded document of its
// key (F::AplicarProtocolo, with the answer's environment and application version); a
// protocol of no loaded document is logged ("... não corresponde a <nenhumCarregado>.")
// and skipped. True when at least one loaded document is confirmed (F::Situacao); `msg`
// then lists those that are not, under the title of F::kRecibo.
template <class F, class Lista>
bool AplicarProtocolosRecibo(typename F::Componente &componente, const Lista &documentos, const TRetConsReciDFe &ret,
                             const QString &versaoServico, QString &msg)
{
    const TProtDFeCollection &prots = ret.ProtDFe();
    for (int i = 0; i < prots.Count(); ++i) {
        const TProtDFeCollectionItem &p = *prots.GetItem(i);
        auto *doc = DocumentoDaChave(documentos, p.chDFe);
        if (!doc) {
            bool tratado = false;
            componente.RegistrarLog(QStringLiteral("Protocolo da chave ") + p.chDFe
                                        + QStringLiteral(" não corresponde a ") + F::kRecibo.nenhumCarregado
                                        + QLatin1Char('.'),
                                    tratado);
            continue;
        }
        TDadosProtocolo d = p;
        d.tpAmb = ret.tpAmb;
        d.verAplic = ret.verAplic;
        F::AplicarProtocolo(componente, *doc, d, versaoServico);
    }
    bool algumConfirmado = false;
    QString pendentes;
    for (int i = 0; i < documentos.Count(); ++i) {
        const auto &doc = *documentos.Items(i);
        const TSituacaoDocumento situacao = F::Situacao(doc);
        if (situacao.confirmado)
            algumConfirmado = true;
        else
            pendentes += QString::number(situacao.numero) + QStringLiteral("->") + QString::number(doc.cStat())
                         + QLatin1Char('-') + doc.Msg() + CRLF();
    }
    if (!pendentes.isEmpty())
        msg = F::kRecibo.naoConfirmados + CRLF() + pendentes;
    return algumConfirmado;
}

} // namespace DFeWSApoio

// The head of the error raised for an answer that does not read: the text with the
// reason its reader gave ("<texto> (<motivo>): "), or "<texto>: " when it gave none.
// A text given with its own ": " at the end is taken without it.
class TCabecaIlegivel
{
public:
    TCabecaIlegivel(const QString &texto)
        : m_texto(texto.endsWith(QLatin1String(": ")) ? texto.chopped(2) : texto)
    {
    }
    static TCabecaIlegivel ComMotivo(const QString &texto) { return TCabecaIlegivel(texto); }
    // Asked once the read failed: the reason is the one of that read.
    QString Texto() const { return LeituraResposta::Ilegivel(m_texto); }

private:
    QString m_texto;
};

// The names of a service: its class name after "T" and the family's, and the names its
// request and answer are saved under.
struct TNomesServico {
    const char *classe;
    const char *envio;
    const char *resposta;
};
inline constexpr TNomesServico kNomesStatusServico{"StatusServico", "ped-sta", "sta"};
inline constexpr TNomesServico kNomesRecepcao{"Recepcao", "env-lot", "rec"};
inline constexpr TNomesServico kNomesRetRecepcao{"RetRecepcao", "ped-rec", "pro-rec"};
inline constexpr TNomesServico kNomesRecibo{"Recibo", "ped-rec", "pro-rec"};
inline constexpr TNomesServico kNomesConsulta{"Consulta", "ped-sit", "sit"};
inline constexpr TNomesServico kNomesInutilizacao{"Inutilizacao", "ped-inu", "inu"};
inline constexpr TNomesServico kNomesConsultaCadastro{"ConsultaCadastro", "ped-cad", "cad"};

// The SOAP service of a services-table layout, as a family's table (F::kServicosSoap)
// gives it: the service's name after the namespace's "/wsdl/" (from layout 4.00 of the
// documents `nomeV4`, where that is another) and the operation that ends its action.
template <class Layout>
struct TServicoSoap {
    Layout layout;
    const char *nome;
    const char *acao;
    const char *nomeV4 = nullptr;

    // The name in force: nomeV4 when `v4` and the layout has one, else nome.
    QString Nome(bool v4) const { return QLatin1String(v4 && nomeV4 ? nomeV4 : nome); }
};

namespace DFeWSApoio {

// The entry of `layout` in a family's table of SOAP services; null when it has none.
template <class Tabela, class Layout>
auto ServicoSoapDoLayout(const Tabela &tabela, Layout layout) -> decltype(&*std::begin(tabela))
{
    for (const auto &s : tabela)
        if (s.layout == layout)
            return &s;
    return nullptr;
}

} // namespace DFeWSApoio

// The base of a family's services: the component status while the call runs, the
// services-table entry it uses, and the steps every call of the family shares.
template <class F>
class TZIDeWebServiceFamilia : public TDFeWebService
{
public:
    using Familia = F;
    using ComponenteDaFamilia = typename F::Componente;

    explicit TZIDeWebServiceFamilia(ComponenteDaFamilia *owner)
        : TDFeWebService(owner), m_familia(owner)
    {
        // The SOAP header and body elements are named after the family ("cteCabecMsg").
        ElementoCabecalho = F::kSigla.toLower() + QStringLiteral("CabecMsg");
        ElementoCorpo = F::kSigla.toLower() + QStringLiteral("DadosMsg");
    }

    void Limpar() override
    {
        TDFeWebService::Limpar();
        Status = F::kOcioso;
        if (m_familia)
            F::AoLimpar(*m_familia);
    }

    ComponenteDaFamilia &ComponenteFamilia() const { return *m_familia; }
    auto &ConfiguracoesFamilia() const { return m_familia->Configuracoes(); }

    // The component status shown while the call runs.
    typename F::Status Status = F::kOcioso;
    // Which entry of the services table the call uses.
    typename F::Layout Layout = F::kLayoutStatus;

protected:
    // The status and services-table entry of the call, and the names its request and
    // answer are saved under.
    void Identificar(typename F::Status status, typename F::Layout layout, const QString &arqEnv,
                     const QString &arqResp)
    {
        Status = status;
        Layout = layout;
        ArqEnv = arqEnv;
        ArqResp = arqResp;
    }
    void Identificar(typename F::Status status, typename F::Layout layout, const TNomesServico &nomes)
    {
        Identificar(status, layout, QLatin1String(nomes.envio), QLatin1String(nomes.resposta));
    }
    // The class name of the service named `nomes`: "T", the family's name and the service's.
    static QString NomeDaClasse(const TNomesServico &nomes)
    {
        return QLatin1Char('T') + F::kSigla + QLatin1String(nomes.classe);
    }

    // The layout version of the first loaded document (F::VersaoDoDocumento), else, with
    // no document or one of an unknown version, the configured one.
    template <class Lista>
    auto VersaoDoPrimeiro(const Lista &documentos) const
    {
        const auto configurada = ConfiguracoesFamilia().Geral().VersaoDF();
        if (documentos.Count() == 0)
            return configurada;
        bool ok = false;
        const auto v = F::VersaoDoDocumento(*documentos.Items(0), ok);
        return ok ? v : configurada;
    }
    // The family's error when a document's environment is not the configured one.
    void ExigirAmbienteConfigurado(TZIDeTipoAmbiente doDocumento) const
    {
        if (ConfiguracoesFamilia().WebServices().Ambiente() != doDocumento)
            throw typename F::Erro(QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                                  "(Configuracoes.WebServices.Ambiente)"));
    }
    // URL and version of Layout in the configured environment for the documents of
    // `prefixo` at `local` (a state's initials or a contingency environment), asked in
    // version `versao`.
    void LocalizarURLDoLayout(const QString &prefixo, const QString &local, double versao)
    {
        LocalizarURLDoLayout(prefixo, local, ConfiguracoesFamilia().WebServices().Ambiente(), versao);
    }
    // The same in the environment `ambiente`.
    void LocalizarURLDoLayout(const QString &prefixo, const QString &local, TZIDeTipoAmbiente ambiente, double versao)
    {
        VersaoServico.clear();
        URL.clear();
        m_familia->LocalizarURLServico(prefixo, local, ambiente, F::ServicoDoLayout(Layout), versao, URL);
        VersaoServico = DFeWSApoio::VersaoDuasCasas(versao);
    }
    // The configured layout version of the documents as a number (F::VersaoParaDbl).
    double VersaoConfigurada() const { return F::VersaoParaDbl(ConfiguracoesFamilia().Geral().VersaoDF()); }

    // Servico = namespace + "/wsdl/" + nome; the SOAP action is Servico + "/" + acao.
    void DefinirServico(const QString &nome, const QString &acao)
    {
        this->Servico = this->ObterNamespaceWSDL() + nome;
        this->SoapAction = this->Servico + QLatin1Char('/') + acao;
    }

    void InicializarServico() override
    {
        TDFeWebService::InicializarServico();
        m_familia->SetStatus(Status);
    }
    // Service and action of Layout from the family's table of SOAP services
    // (F::kServicosSoap); a family without one, or a layout it lacks, has none.
    void DefinirServicoEAction() override
    {
        if constexpr (requires { F::kServicosSoap; }) {
            if (const auto *s = DFeWSApoio::ServicoSoapDoLayout(F::kServicosSoap, Layout)) {
                DefinirServico(s->Nome(F::ServicoV4(*m_familia)), QLatin1String(s->acao));
                return;
            }
        }
        TDFeWebService::DefinirServicoEAction();
    }
    // URL and version of Layout from the component's settings.
    void DefinirURL() override
    {
        VersaoServico.clear();
        URL.clear();
        double versao = 0;
        F::LocalizarServico(*m_familia, Layout, versao, URL);
        VersaoServico = DFeWSApoio::VersaoDuasCasas(versao);
    }
    void FinalizarServico() override { m_familia->SetStatus(F::kOcioso); }
    QString GerarVersaoDadosSoap() override
    {
        if (VersaoServico.isEmpty())
            VersaoServico = F::VersaoDoLayout(*m_familia, Layout);
        return QStringLiteral("<versaoDados>") + VersaoServico + QStringLiteral("</versaoDados>");
    }

    // The answer's result element (the first of `resultados` that is there), checked, and
    // read by `leitor`; the family's error, `ilegivel` and the start of the answer, when
    // it does not read.
    template <class R>
    void LerResultado(R &leitor, const QStringList &resultados, const TCabecaIlegivel &ilegivel)
    {
        AbrirResultado(resultados);
        LerCom(leitor, ilegivel);
    }
    // The same into a new reader made of `args` once the answer passed its check.
    template <class R, class... A>
    R &LerResultado(std::unique_ptr<R> &leitor, const QStringList &resultados, const TCabecaIlegivel &ilegivel,
                    A &&...args)
    {
        AbrirResultado(resultados);
        leitor = std::make_unique<R>(std::forward<A>(args)...);
        LerCom(*leitor, ilegivel);
        return *leitor;
    }

    // A batch result asked until it is processed (ConsultarEnquantoProcessa, each ask
    // made by `consulta`), the component at `status` all along and at rest after,
    // whatever happens.
    void ConsultarAteProcessar(typename F::Status status, const TAguardar &aguardar,
                               const std::function<bool()> &consulta)
    {
        m_familia->SetStatus(status);
        struct Ocioso {
            ComponenteDaFamilia &c;
            ~Ocioso() { c.SetStatus(F::kOcioso); }
        } ocioso{*m_familia};
        TDFeWebService::ConsultarEnquantoProcessa(aguardar, ConfiguracoesFamilia().WebServices(), consulta);
    }

private:
    void AbrirResultado(const QStringList &resultados)
    {
        this->RetWS = TDFeWebService::ConteudoResultado(this->RetornoWS, resultados);
        this->VerificarRetornoWS();
    }
    // A reader takes the text in XmlRetorno, or else through its Leitor().
    template <class R>
    void LerCom(R &leitor, const TCabecaIlegivel &ilegivel)
    {
        if constexpr (requires { leitor.XmlRetorno; })
            leitor.XmlRetorno = this->RetWS;
        else
            leitor.Leitor().setArquivo(this->RetWS);
        // A reader that says nothing of its refusal is never given another read's reason.
        LeituraResposta::EsquecerMotivo();
        if (!leitor.LerXml())
            throw typename F::Erro(ilegivel.Texto() + this->RetWS.left(500));
    }

    ComponenteDaFamilia *m_familia;
};

// The service status of a family over its base B: the request is the family's, the
// answer is read, logged and judged the same way for every family.
template <class B>
class TZIDeStatusServicoFamilia : public B, public TCamposStatusServico
{
    using F = typename B::Familia;

public:
    explicit TZIDeStatusServicoFamilia(typename F::Componente *owner)
        : B(owner)
    {
        TZIDeStatusServicoFamilia::Limpar();
    }
    QString ClassName() const override { return this->NomeDaClasse(kNomesStatusServico); }

    void Limpar() override
    {
        B::Limpar();
        this->Identificar(F::kStatusServico, F::kLayoutStatus, kNomesStatusServico);
        auto &ws = this->ConfiguracoesFamilia().WebServices();
        LimparCampos(ws.Ambiente(), ws.UFCodigo());
    }

protected:
    bool TratarResposta() override
    {
        this->RetWS = TDFeWebService::ConteudoResultado(this->RetornoWS, F::ResultadosStatus());
        this->VerificarRetornoWS();
        // The reader takes the root whatever its case.
        TRetConsStatServ ret(GrupoStatus());
        ret.XmlRetorno = this->RetWS;
        LeituraResposta::EsquecerMotivo();
        if (!ret.LerXml())
            throw typename F::Erro(LeituraResposta::Ilegivel(QStringLiteral("Resposta do serviço de status ilegível"))
                                   + this->RetWS.left(500));
        CopiarResposta(ret);
        this->Msg = xMotivo + DFeWSApoio::CRLF() + xObs;
        auto &ws = this->ConfiguracoesFamilia().WebServices();
        if (ws.AjustaAguardaConsultaRet())
            ws.setAguardarConsultaRet(quint32(qMax(0, TMed)) * 1000);
        return F::EmOperacao(cStat);
    }
    QString GerarMsgLog() override { return MsgLogStatus(); }
    QString GerarMsgErro(const std::exception &) override
    {
        return QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
    }

private:
    // The suffix of the status answer's root: the family's own, else its name.
    static const QString &GrupoStatus()
    {
        if constexpr (requires { F::kGrupoStatus; })
            return F::kGrupoStatus;
        else
            return F::kSigla;
    }
};

// Posts a caller's XML, unchanged, to a caller's address and SOAP action (SoapAction);
// the answer's SOAP body comes back unparsed in RetWS.
template <class B>
class TZIDeEnvioWebServiceFamilia : public B
{
    using F = typename B::Familia;

public:
    explicit TZIDeEnvioWebServiceFamilia(typename F::Componente *owner)
        : B(owner)
    {
        TZIDeEnvioWebServiceFamilia::Limpar();
    }
    QString ClassName() const override { return QLatin1Char('T') + F::kSigla + QStringLiteral("EnvioWebService"); }

    void Limpar() override
    {
        B::Limpar();
        this->Status = F::kStatusEnvio;
        this->ArqEnv.clear();
        this->ArqResp.clear();
        Versao.clear();
    }

    QString XMLEnvio;
    QString URLEnvio;
    // The versaoDados sent: what the family reads of the caller's XML.
    QString Versao;

protected:
    void DefinirURL() override { this->URL = URLEnvio; }
    void DefinirServicoEAction() override { this->Servico = this->SoapAction; }
    void DefinirDadosMsg() override
    {
        Versao = F::VersaoDoEnvio(XMLEnvio);
        this->DadosMsg = XMLEnvio;
    }
    bool TratarResposta() override
    {
        this->RetWS = TDFeWebService::ConteudoResultado(this->RetornoWS, {QStringLiteral("Body")});
        if (F::kVerificarEnvio)
            this->VerificarRetornoWS();
        return true;
    }
    QString GerarVersaoDadosSoap() override
    {
        return QStringLiteral("<versaoDados>") + Versao + QStringLiteral("</versaoDados>");
    }
    QString GerarMsgErro(const std::exception &) override
    {
        return QStringLiteral("WebService: ") + this->Servico
               + QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.");
    }
};

// A service of a family over its base B that works on the loaded documents (the list
// Lista): its class name, and at Limpar its status kStatus, services-table entry
// kLayout and file names (kNomes).
template <class B, class Lista, auto kStatus, auto kLayout, const TNomesServico &kNomes>
class TZIDeServicoDocumentos : public B
{
    using F = typename B::Familia;

public:
    TZIDeServicoDocumentos(typename F::Componente *owner, Lista &documentos)
        : B(owner),
          m_docs(documentos)
    {
    }
    QString ClassName() const override { return this->NomeDaClasse(kNomes); }

    void Limpar() override
    {
        B::Limpar();
        this->Identificar(kStatus, kLayout, kNomes);
    }

protected:
    Lista &m_docs;
};

// The send of the loaded documents (the list Lista) over the family's base B (status
// kStatus, layout kLayout): the batch fields, emptied with the environment and state
// of the settings (or, where the family says so, keeping the environment of the last
// answer and no state), and the files named by the batch number. A synchronous send
// (EnvioSincrono) names its answer "pro-lot", or by the receipt ("pro-rec") when the
// answer gave one.
template <class B, auto kStatus, auto kLayout, class Lista>
class TZIDeRecepcaoFamilia : public TZIDeServicoDocumentos<B, Lista, kStatus, kLayout, kNomesRecepcao>,
                             public TCamposEnvioLote
{
    using S = TZIDeServicoDocumentos<B, Lista, kStatus, kLayout, kNomesRecepcao>;
    using F = typename B::Familia;

public:
    // The answers a family keeps start made, as Limpar makes them again.
    TZIDeRecepcaoFamilia(typename F::Componente *owner, Lista &documentos)
        : S(owner, documentos)
    {
        TZIDeRecepcaoFamilia::Limpar();
    }

    void Limpar() override
    {
        S::Limpar();
        auto &ws = this->ConfiguracoesFamilia().WebServices();
        if constexpr (F::kEnvioGuardaAmbiente)
            LimparCampos(tpAmb, 0);
        else
            LimparCampos(ws.Ambiente(), ws.UFCodigo());
    }

protected:
    // Whether the answer is the processed one rather than a receipt to ask by.
    virtual bool EnvioSincrono() const { return Sincrono; }
    QString GerarPrefixoArquivo() override
    {
        if (!EnvioSincrono())
            return Lote.trimmed();
        if (!Recibo.isEmpty()) {
            this->ArqResp = QStringLiteral("pro-rec");
            return Recibo;
        }
        this->ArqResp = QStringLiteral("pro-lot");
        return Lote.trimmed();
    }
};

// The result of a batch asked by its receipt over the family's base B (status kStatus,
// layout kLayout), asked until it is processed (the waits through Aguardar, which tests
// replace; Consultas the answers of the last Executar). When processed (104) every
// protocol goes into the loaded document of its key (see
// DFeWSApoio::AplicarProtocolosRecibo), the first one's key, number and status kept:
// true when a document was confirmed. The documents the previous answer gave a
// protocol start again without one at Limpar. A family whose batch result is not read
// (F::kLerRecibo false) asks once and ends false.
template <class B, auto kStatus, auto kLayout, class Lista>
class TZIDeRetRecepcaoFamilia : public TZIDeServicoDocumentos<B, Lista, kStatus, kLayout, kNomesRetRecepcao>,
                                public TCamposRetornoRecibo
{
    using S = TZIDeServicoDocumentos<B, Lista, kStatus, kLayout, kNomesRetRecepcao>;
    using F = typename B::Familia;

public:
    using BaseDaFamilia = B;
    static constexpr auto kLayoutRecibo = kLayout;

    TZIDeRetRecepcaoFamilia(typename F::Componente *owner, Lista &documentos)
        : S(owner, documentos)
    {
        TZIDeRetRecepcaoFamilia::Limpar();
    }

    void Limpar() override
    {
        S::Limpar();
        Protocolo.clear();
        if constexpr (F::kLerRecibo)
            if (m_ret)
                for (int i = 0; i < m_ret->ProtDFe().Count(); ++i)
                    if (auto *doc = DFeWSApoio::DocumentoDaChave(this->m_docs, m_ret->ProtDFe().GetItem(i)->chDFe))
                        F::EsquecerProtocolo(*doc);
        NovaResposta();
    }
    bool Executar() override
    {
        Consultas = 0;
        this->ConsultarAteProcessar(kStatus, Aguardar, [this] { return B::Executar(); });
        if constexpr (F::kLerRecibo) {
            if (cStat == 104) {
                // The processed batch's protocols are the authority's answer, applied
                // whole (see TZIDeDFe::TAplicandoResposta).
                const TZIDeDFe::TAplicandoResposta aplicando(this->ComponenteFamilia());
                return DistribuirProtocolos();
            }
        }
        return false;
    }

    // The key of the first protocol of the last processed batch.
    QString Chave;
    int Consultas = 0;
    TAguardar Aguardar = AguardarDormindo;

    TRetConsReciDFe &RetornoRecibo() const { return *m_ret; }

protected:
    void DefinirDadosMsg() override
    {
        TConsReciDFe cons(this->VersaoServico,
                          QStringLiteral("xmlns=\"") + this->ComponenteFamilia().ObterNamespaceURI() + QLatin1Char('"'),
                          F::kSigla);
        cons.tpAmb = this->ConfiguracoesFamilia().WebServices().Ambiente();
        cons.nRec = Recibo.trimmed();
        cons.GerarXml();
        this->DadosMsg = cons.Gerador().ArquivoFormatoXML();
    }
    bool TratarResposta() override
    {
        ++Consultas;
        if constexpr (F::kLerRecibo) {
            LerResposta();
            return cStat == 105;
        } else {
            return false;
        }
    }
    // The status stays on while the asks run; Executar puts the component at rest.
    void FinalizarServico() override {}
    QString GerarPrefixoArquivo() override { return Recibo.trimmed(); }
    QString GerarMsgLog() override { return MsgLog(true); }

    // The answer's fields emptied (environment and state of the settings) and a new
    // reader; the documents are left alone.
    void NovaResposta()
    {
        auto &ws = this->ConfiguracoesFamilia().WebServices();
        LimparCampos(ws.Ambiente(), ws.UFCodigo());
        m_ret = std::make_unique<TRetConsReciDFe>(F::kSigla);
    }
    // The answer read into the fields; the reader keeps the protocols. Read as received:
    // an entity in a reason stays one until the XML reader turns it into its character.
    void LerResposta()
    {
        this->LerResultado(m_ret, F::kRecibo.resultados, QStringLiteral("Resposta da consulta do recibo ilegível: "),
                           F::kSigla);
        CopiarResposta(*m_ret);
        this->Msg = xMotivo;
    }
    // The summary logged; the authority's message to the issuer when `comMensagem`.
    QString MsgLog(bool comMensagem) const
    {
        QStringList valores{versao,       TipoAmbienteParaTexto(tpAmb), verAplic, m_ret->nRec, QString::number(cStat),
                            xMotivo,      ZIDeDFeUtil::SiglaDoCodigoUF(cUF)};
        QString modelo = QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nRecibo: %s "
                                        "\r\nStatus Código: %s \r\nStatus Descrição: %s \r\nUF: %s \r\n");
        if (comMensagem) {
            modelo += QStringLiteral("cMsg: %s \r\nxMsg: %s \r\n");
            valores << QString::number(cMsg) << xMsg;
        }
        return DFeWSApoio::Formatar(modelo, valores);
    }

    std::unique_ptr<TRetConsReciDFe> m_ret;

private:
    bool DistribuirProtocolos()
    {
        const TProtDFeCollection &prots = m_ret->ProtDFe();
        if (prots.Count() > 0) {
            this->Msg = prots.GetItem(0)->xMotivo;
            xMotivo = this->Msg;
        }
        const bool confirmado = DFeWSApoio::AplicarProtocolosRecibo<F>(this->ComponenteFamilia(), this->m_docs,
                                                                       *m_ret, this->VersaoServico, this->Msg);
        if (prots.Count() > 0) {
            Chave = prots.GetItem(0)->chDFe;
            Protocolo = prots.GetItem(0)->nProt;
            cStat = prots.GetItem(0)->cStat;
        }
        return confirmado;
    }
};

// A send or batch result S of a family whose services follow the layout version of the
// documents: VersaoDF (F::Versao, F::kVersaoInicial before the first call) is the
// version of the first loaded document, else the configured one, taken as each call
// starts.
template <class S>
class TZIDeVersaoDoPrimeiro : public S
{
    using F = typename S::Familia;

public:
    using S::S;

    typename F::Versao VersaoDF = F::kVersaoInicial;

protected:
    void InicializarServico() override
    {
        VersaoDF = this->VersaoDoPrimeiro(this->m_docs);
        S::InicializarServico();
    }
};

// The receipt query asked once (status kStatus) over the batch result R of a family:
// the same request to the same service, one call of the family's base, no polling.
// The answer is read into the fields and the protocols stay in RetornoRecibo(); no
// document is touched. True when the batch was processed (104).
template <class R, auto kStatus>
class TZIDeReciboFamilia : public R
{
    using B = typename R::BaseDaFamilia;

public:
    template <class... A>
    explicit TZIDeReciboFamilia(A &&...args)
        : R(std::forward<A>(args)...)
    {
        TZIDeReciboFamilia::Limpar();
    }
    QString ClassName() const override { return this->NomeDaClasse(kNomesRecibo); }
    void Limpar() override
    {
        B::Limpar();
        this->Identificar(kStatus, R::kLayoutRecibo, kNomesRecibo);
        this->NovaResposta();
    }
    bool Executar() override { return B::Executar(); }

protected:
    bool TratarResposta() override
    {
        this->LerResposta();
        return this->cStat == 104;
    }
    void FinalizarServico() override { B::FinalizarServico(); }
    QString GerarPrefixoArquivo() override { return B::GerarPrefixoArquivo(); }
    QString GerarMsgLog() override { return this->MsgLog(false); }
};

// The holder that keeps one instance of each service of a family (F its description):
// the family's service classes of the status, the send and its batch result, the
// receipt, the protocol query, the event, the generic send and the distribution, and
// the services only the family has (Extras, each made of the component alone and
// reached by Servico<S>()). The send and its batch result are reached by Enviar() and
// Retorno().
template <class F, class StatusServico_, class Recepcao_, class RetRecepcao_, class Recibo_, class Consulta_,
          class EnvEvento_, class EnvioWebService_, class DistribuicaoDFe_, class... Extras>
class TZIDeWebServicesFamilia
{
public:
    using ComponenteDaFamilia = typename F::Componente;

    explicit TZIDeWebServicesFamilia(ComponenteDaFamilia *owner)
        : m_componente(owner),
          m_status(std::make_unique<StatusServico_>(owner)),
          m_recepcao(std::make_unique<Recepcao_>(owner, F::Documentos(*owner))),
          m_retRecepcao(std::make_unique<RetRecepcao_>(owner, F::Documentos(*owner))),
          m_recibo(std::make_unique<Recibo_>(owner, F::Documentos(*owner))),
          m_consulta(std::make_unique<Consulta_>(owner, F::Documentos(*owner))),
          m_envEvento(std::make_unique<EnvEvento_>(owner, F::Evento(*owner))),
          m_envio(std::make_unique<EnvioWebService_>(owner)),
          m_distribuicao(std::make_unique<DistribuicaoDFe_>(owner)),
          m_extras(std::make_unique<Extras>(owner)...)
    {
    }
    TZIDeWebServicesFamilia(const TZIDeWebServicesFamilia &) = delete;
    TZIDeWebServicesFamilia &operator=(const TZIDeWebServicesFamilia &) = delete;

    StatusServico_ &StatusServico() const { return *m_status; }
    Recepcao_ &Enviar() const { return *m_recepcao; }
    RetRecepcao_ &Retorno() const { return *m_retRecepcao; }
    Recibo_ &Recibo() const { return *m_recibo; }
    Consulta_ &Consulta() const { return *m_consulta; }
    EnvEvento_ &EnvEvento() const { return *m_envEvento; }
    EnvioWebService_ &EnvioWebService() const { return *m_envio; }
    DistribuicaoDFe_ &DistribuicaoDFe() const { return *m_distribuicao; }
    template <class S>
    S &Servico() const
    {
        return *std::get<std::unique_ptr<S>>(m_extras);
    }

protected:
    ~TZIDeWebServicesFamilia() = default;

    // The send and its batch result emptied, the send of batch `lote` made ready.
    Recepcao_ &NovoEnvio(const QString &lote)
    {
        m_recepcao->Limpar();
        m_retRecepcao->Limpar();
        m_recepcao->Lote = lote;
        return *m_recepcao;
    }
    // The batch result asked by the receipt the send got: true, or raises (see
    // ExecutarOuLevantar).
    bool ConsultarRecibo()
    {
        m_retRecepcao->Recibo = m_recepcao->Recibo;
        return ExecutarOuLevantar(*m_retRecepcao);
    }
    // Runs a send (or its result) the holder starts: true, or raises with the service's
    // message. A failure the log handler takes as handled goes on, but is never success.
    template <class S>
    bool ExecutarOuLevantar(S &servico)
    {
        if (servico.Executar())
            return true;
        m_componente->LevantarErro(servico.Msg);
        return false;
    }

    ComponenteDaFamilia *m_componente;
    std::unique_ptr<StatusServico_> m_status;
    std::unique_ptr<Recepcao_> m_recepcao;
    std::unique_ptr<RetRecepcao_> m_retRecepcao;
    std::unique_ptr<Recibo_> m_recibo;
    std::unique_ptr<Consulta_> m_consulta;
    std::unique_ptr<EnvEvento_> m_envEvento;
    std::unique_ptr<EnvioWebService_> m_envio;
    std::unique_ptr<DistribuicaoDFe_> m_distribuicao;
    std::tuple<std::unique_ptr<Extras>...> m_extras;
};

// The send of one event of the component's event list over the family's base B
// (status kStatus, layout kLayout): the event it sends, the answer read into a
// Retorno, and the files named by the batch number. Each send starts with the
// environment of the settings and no answer. The address is the one of the event's
// environment where the family's DestinoDoEvento sends it.
template <class B, auto kStatus, auto kLayout, class Evento, class Retorno>
class TZIDeEnvEventoFamilia : public B
{
    using F = typename B::Familia;

public:
    using InfEvento = std::remove_cvref_t<decltype(std::declval<Evento &>().Evento.GetItem(0)->InfEvento)>;

    TZIDeEnvEventoFamilia(typename F::Componente *owner, Evento &evento)
        : B(owner),
          m_evento(evento)
    {
        TZIDeEnvEventoFamilia::Limpar();
    }

    void Limpar() override
    {
        B::Limpar();
        this->Status = kStatus;
        this->Layout = kLayout;
        ZIDeEventoDFe::LimparEnvio(*this);
        tpAmb = this->ConfiguracoesFamilia().WebServices().Ambiente();
        LocalDoEvento.clear();
        m_retorno = std::make_unique<Retorno>();
    }

    qint64 idLote = 0;
    int cStat = 0;
    QString xMotivo;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString CNPJ;
    // The state or contingency environment the last send went to (its services-table
    // place); empty before one. Only that authority knows yet whether it registered the
    // event: the query that learns the outcome asks there (the query's LocalDoEvento).
    QString LocalDoEvento;

protected:
    // Where the family sends an event: the prefix of its documents in the services table,
    // the state or contingency environment that receives it, and the event's layout.
    struct TDestinoEvento {
        QString prefixo;
        QString local;
        typename F::Layout layout;
    };
    // The destination of the event `inf`; the family's error when it has none.
    virtual TDestinoEvento DestinoDoEvento(const InfEvento &inf) = 0;

    // One event only (the family's error otherwise, before anything is signed); its
    // author and environment become the send's, and the address and version are those
    // of its destination in its environment, asked in the configured version.
    void DefinirURL() override
    {
        if (const QString motivo = ZIDeEventoDFe::MotivoQuantidadeEventos(m_evento.Evento.Count()); !motivo.isEmpty())
            throw typename F::Erro(motivo);
        const InfEvento &inf = m_evento.Evento.GetItem(0)->InfEvento;
        CNPJ = inf.CNPJ;
        tpAmb = inf.tpAmb;
        this->VersaoServico.clear();
        this->URL.clear();
        const TDestinoEvento destino = DestinoDoEvento(inf);
        this->Layout = destino.layout;
        LocalDoEvento = destino.local;
        this->LocalizarURLDoLayout(destino.prefixo, destino.local, tpAmb, this->VersaoConfigurada());
    }
    QString GerarPrefixoArquivo() override { return QString::number(idLote); }

    // The answer (the SOAP result `resultado`) read into a new Retorno, its status,
    // reason and environment taken as the send's. One that does not read, or
    // registers no event, raises the family's error: `ilegivel` and the text's start.
    void LerRespostaEvento(const QString &resultado, const QString &ilegivel)
    {
        m_evento.idLote = idLote;
        this->RetWS = this->ConteudoResultado(this->RetornoWS, {resultado});
        this->VerificarRetornoWS();
        m_retorno = std::make_unique<Retorno>();
        m_retorno->XmlRetorno = this->RetWS;
        LeituraResposta::EsquecerMotivo();
        if (!m_retorno->LerXml() || m_retorno->retEvento.Count() == 0)
            throw typename F::Erro(LeituraResposta::Ilegivel(ilegivel) + this->RetWS.left(500));
        cStat = m_retorno->cStat;
        xMotivo = m_retorno->xMotivo;
        tpAmb = m_retorno->tpAmb;
        this->Msg = xMotivo;
    }

    // The processed event `proc` of an accepted event: its text, after the XML
    // declaration, in the answer `r` and in the event's own; then, when `salvar`, saved
    // as the file `nome` in the folder `pasta` gives (see ZIDeEventoDFe::GravarProcEvento),
    // its path then in both. A file that cannot be written leaves the text in both.
    template <class Item, class Ret>
    void GuardarProcEvento(Item &item, Ret &r, const QString &proc, bool salvar, const QString &nome,
                           const std::function<QString()> &pasta, const QString &recusa)
    {
        const QString comDeclaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + proc;
        r.XML = comDeclaracao;
        item.RetInfEvento.XML = comDeclaracao;
        if (!salvar)
            return;
        const QString caminho = ZIDeEventoDFe::GravarProcEvento(*this->Componente(), nome, pasta, proc, recusa);
        if (!caminho.isEmpty()) {
            r.NomeArquivo = caminho;
            item.RetInfEvento.NomeArquivo = caminho;
        }
    }

    Evento &m_evento;
    std::unique_ptr<Retorno> m_retorno;
};

// The protocol query of one access key over the family's base B (status kStatus,
// layout kLayout), against the loaded documents of the list Lista, read into an
// answer Ret: the key checked once, the answer's header and the events saved.
template <class B, auto kStatus, auto kLayout, class Lista, class Ret>
class TZIDeConsultaFamilia : public B, public TCamposResposta
{
    using F = typename B::Familia;

public:
    // The answer a family keeps starts made, as Limpar makes it again.
    TZIDeConsultaFamilia(typename F::Componente *owner, Lista &documentos)
        : B(owner),
          m_docs(documentos)
    {
        TZIDeConsultaFamilia::Limpar();
    }
    QString ClassName() const override { return this->NomeDaClasse(kNomesConsulta); }

    void Limpar() override
    {
        B::Limpar();
        this->Identificar(kStatus, kLayout, kNomesConsulta);
        auto &ws = this->ConfiguracoesFamilia().WebServices();
        LimparResposta(ws.Ambiente(), ws.UFCodigo());
        ArquivosEventos.clear();
        Protocolo.clear();
        m_ret.reset();
    }

    bool ExtrairEventos = false;
    // Set by a road that queries the key to learn the outcome of an event it has just
    // sent: the place the event went to (the event service's LocalDoEvento), asked
    // instead of the authority the key names, which may not have received the event (a
    // cancellation sent to the state of a document a contingency authoriser authorised).
    // Empty: the key's authority. Kept through the calls, as ExtrairEventos.
    QString LocalDoEvento;
    // Files of the events saved by the last call.
    QStringList ArquivosEventos;
    // The situation's protocol number: the authorisation's, or the one of the event
    // (or old cancellation block) that settles the document's situation.
    QString Protocolo;
    // The answer as read (with its events); null before the first answer.
    Ret *Resposta() const { return m_ret.get(); }

    // Keeps the key's digits; Erro "Chave "<as given>" inválida." otherwise.
    void SetChave(const QString &valor)
    {
        if (valor != m_chave)
            m_chave = DFeWSApoio::ChaveConferida<typename F::Erro>(valor);
    }
    QString Chave() const { return m_chave; }

protected:

    // Erro "Chave de acesso não informada para a consulta." while no key is set.
    void ExigirChave() const
    {
        if (m_chave.isEmpty())
            throw typename F::Erro(QStringLiteral("Chave de acesso não informada para a consulta."));
    }
    // The situation of the key asked, in the environment asked (tpAmb).
    void DefinirDadosMsg() override
    {
        ExigirChave();
        this->DadosMsg = DFeWSApoio::PedidoSituacao(F::kSigla, this->ComponenteFamilia().ObterNamespaceURI(),
                                                    this->VersaoServico, tpAmb, m_chave);
    }
    // The situation answer (a new R of the service's version, the first of `resultados`)
    // read into `resposta`. Only the answer about the key asked, in the environment
    // asked, is taken: one of another environment, or whose protocol names another key
    // or environment, or authorises (`processado` of its status) without a number,
    // raises the family's error naming the family as `documento` ("da NF-e"), and changes
    // nothing of the service's fields. Otherwise its header becomes the service's and
    // Msg its reason.
    template <class R>
    R &LerSituacao(std::unique_ptr<R> &resposta, const QStringList &resultados, const TCabecaIlegivel &ilegivel,
                   const QString &documento, bool (*processado)(int))
    {
        R &r = this->LerResultado(resposta, resultados, ilegivel, this->VersaoServico);
        const TProcDFe &p = r.protNFe();
        const QString recusa = DFeWSApoio::MotivoRespostaAlheia(
            documento, m_chave, tpAmb, r.tpAmb, DFeWSApoio::ProtocoloDaRespostaDe(p, r.XMLprotNFe, processado(p.cStat)));
        if (!recusa.isEmpty())
            throw typename F::Erro(recusa);
        CopiarCabecalho(r);
        this->Msg = xMotivo;
        return r;
    }
    // The situation read written into a document's protocol record `prot`: the answer's
    // environment, application, status and reason, the situation's moment and number
    // (`protocolo`), and the key `chave` and digest `digVal` it is taken with.
    void EscreverSituacao(TCamposProtocolo &prot, const QString &chave, const QString &protocolo,
                          const QString &digVal) const
    {
        prot.tpAmb = tpAmb;
        prot.verAplic = verAplic;
        prot.chDFe = chave;
        prot.cStat = cStat;
        prot.xMotivo = xMotivo;
        prot.dhRecbto = dhRecbto;
        prot.nProt = protocolo;
        prot.digVal = digVal;
    }
    // The summary logged: the answer's header, the key, and the situation's protocol
    // and the document's digest given.
    QString MsgLogSituacao(const QString &protocolo, const QString &digVal) const
    {
        return DFeWSApoio::MsgLogSituacao(*this, m_chave, dhRecbto, protocolo, digVal);
    }
    // The state that issued the key answers for it.
    QString GerarUFSoap() override { return QStringLiteral("<cUF>") + QString::number(cUF) + QStringLiteral("</cUF>"); }
    QString GerarPrefixoArquivo() override { return m_chave.trimmed(); }

    QString m_chave;
    Lista &m_docs;
    std::unique_ptr<Ret> m_ret;
};

// Where a family's voiding request P keeps what it names after its own tags: the
// issuer's document, the model and the first and last numbers of the range.
template <class P>
struct TCamposPedidoInutilizacao {
    QString P::*autor;
    int P::*modelo;
    int P::*primeiro;
    int P::*ultimo;
};

// The voiding of a range of numbers over the family's base B (status kStatus, layout
// kLayout): the answer's header, and the voiding process (the signed request and the
// answer as they travelled, under "ProcInut" and the family's name) named by the
// digits of the request's Id.
template <class B, auto kStatus, auto kLayout>
class TZIDeInutilizacaoFamilia : public B, public TCamposResposta
{
    using F = typename B::Familia;

public:
    // What a family adds to Limpar starts empty: the base's is all a new service runs.
    explicit TZIDeInutilizacaoFamilia(typename F::Componente *owner)
        : B(owner)
    {
        TZIDeInutilizacaoFamilia::Limpar();
    }
    QString ClassName() const override { return this->NomeDaClasse(kNomesInutilizacao); }

    void Limpar() override
    {
        B::Limpar();
        this->Identificar(kStatus, kLayout, kNomesInutilizacao);
        auto &ws = this->ConfiguracoesFamilia().WebServices();
        LimparResposta(ws.Ambiente(), ws.UFCodigo());
    }

    // The range asked: the issuer, model, series and year of the numbers.
    QString CNPJ;
    int Modelo = 0;
    int Serie = 0;
    int Ano = 0;
    int NumeroInicial = 0;
    int NumeroFinal = 0;
    // The Id of the request sent, and the authority's protocol of the voiding.
    QString ID;
    QString Protocolo;
    // Folder and file of the last voiding process named.
    QString NomeArquivo;

protected:
    // The fields of a family's request P that every family fills alike: the environment
    // and state of the settings, the range asked, the justification `xJust` and the
    // service's version; the family's own names for the author, model and range are
    // given by `campos`.
    template <class P>
    void PreencherPedido(P &pedido, const TCamposPedidoInutilizacao<P> &campos, const QString &xJust) const
    {
        auto &ws = this->ConfiguracoesFamilia().WebServices();
        pedido.tpAmb = ws.Ambiente();
        pedido.cUF = ws.UFCodigo();
        pedido.ano = Ano;
        pedido.serie = Serie;
        pedido.*campos.autor = CNPJ;
        pedido.*campos.modelo = Modelo;
        pedido.*campos.primeiro = NumeroInicial;
        pedido.*campos.ultimo = NumeroFinal;
        pedido.xJust = xJust;
        pedido.versao = this->VersaoServico;
    }
    // The answer read into `ret` from the first of `resultados`: its header, time and
    // protocol become the service's, Msg its reason; the family's error when it does
    // not read.
    template <class R>
    void LerInutilizacao(R &ret, const QStringList &resultados)
    {
        this->LerResultado(ret, resultados, QStringLiteral("Resposta da inutilização ilegível: "));
        CopiarCabecalho(ret);
        dhRecbto = ret.dhRecbto;
        Protocolo = ret.nProt;
        this->Msg = xMotivo;
    }
    // Whether the answer leaves the range voided: 102, or `jaInutilizada`, the family's
    // status of a range voided before.
    bool Inutilizada(int jaInutilizada) const { return cStat == 102 || cStat == jaInutilizada; }
    // The voiding process `processo` named (NomearProcesso) in `pasta` and saved there
    // when `salvar`.
    void GuardarProcesso(const QString &processo, QString pasta, bool salvar)
    {
        const QString nome = NomearProcesso(pasta);
        if (salvar)
            this->ComponenteFamilia().GravarArquivo(nome, processo, pasta);
    }
    // The voiding process of the request sent and its answer `resposta`.
    QString ProcessoInutilizacao(const QString &resposta) const
    {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInut") + F::kSigla
               + QStringLiteral(" versao=\"") + this->VersaoServico + QStringLiteral("\" xmlns=\"")
               + this->ComponenteFamilia().ObterNamespaceURI() + QStringLiteral("\">") + this->DadosMsg + resposta
               + QStringLiteral("</ProcInut") + F::kSigla + QLatin1Char('>');
    }
    // The file name of the voiding process, "<prefix>-procInut<family>.xml", in `pasta`
    // (which gets its closing slash); NomeArquivo takes folder and name.
    QString NomearProcesso(QString &pasta)
    {
        if (!pasta.endsWith(QLatin1Char('/')))
            pasta += QLatin1Char('/');
        const QString nome = this->GerarPrefixoArquivo() + QStringLiteral("-procInut") + F::kSigla + QStringLiteral(".xml");
        NomeArquivo = pasta + nome;
        return nome;
    }
    QString GerarMsgLog() override { return MsgLogRecebimento(); }
};

// The query of a state's registry about a taxpayer over the family's base B (status
// kStatus, layout kLayout): the answer's result element is the first of the family's
// F::ResultadosCadastro(); true when the taxpayer was found (111, 112).
template <class B, auto kStatus, auto kLayout>
class TZIDeConsultaCadastroFamilia : public B, public TCamposConsultaCadastro
{
    using F = typename B::Familia;

public:
    explicit TZIDeConsultaCadastroFamilia(typename F::Componente *owner)
        : B(owner)
    {
        TZIDeConsultaCadastroFamilia::Limpar();
    }
    QString ClassName() const override { return this->NomeDaClasse(kNomesConsultaCadastro); }

    void Limpar() override
    {
        B::Limpar();
        this->Identificar(kStatus, kLayout, kNomesConsultaCadastro);
        LimparCampos(this->ConfiguracoesFamilia().WebServices().UFCodigo());
    }

protected:
    bool TratarResposta() override
    {
        this->RetWS = TDFeWebService::ConteudoResultado(this->RetornoWS, F::ResultadosCadastro());
        this->VerificarRetornoWS();
        LeituraResposta::EsquecerMotivo();
        if (!LerResposta(this->RetWS))
            throw typename F::Erro(LeituraResposta::Ilegivel(QStringLiteral("Resposta da consulta de cadastro ilegível"))
                                   + this->RetWS.left(500));
        this->Msg = xMotivo;
        return CadastroEncontrado();
    }
    QString GerarMsgLog() override { return MsgLogCadastro(); }
};

// The national distribution of the documents and events of interest to a taxpayer
// (by NSU, by key, or after the last NSU held) over the family's base B (status
// kStatus, layout kLayout); the answer is read whole or refused whole.
template <class B, auto kStatus, auto kLayout>
class TZIDeDistribuicaoFamilia : public B, public TCamposDistribuicaoDFe
{
    using F = typename B::Familia;

public:
    explicit TZIDeDistribuicaoFamilia(typename F::Componente *owner)
        : B(owner)
    {
    }
    QString ClassName() const override { return QStringLiteral("TDistribuicaoDFe"); }

    void Limpar() override
    {
        B::Limpar();
        this->Identificar(kStatus, kLayout, QStringLiteral("con-dist-dfe"), QStringLiteral("dist-dfe"));
        NovaResposta();
    }

protected:
    void NovaResposta() { m_ret = std::make_unique<TRetDistDFeInt>(this->Componente(), F::kSigla); }
    // The answer of the first of the result elements: a batch that does not read whole
    // is refused whole, since keeping part of it would move the caller's last NSU past
    // the documents that were lost.
    void LerResposta(const QStringList &resultados)
    {
        this->RetWS = TDFeWebService::ConteudoResultado(this->RetornoWS, resultados);
        this->VerificarRetornoWS();
        NovaResposta();
        m_ret->XmlRetorno = this->RetWS;
        if (!m_ret->LerXml())
            throw typename F::Erro(QStringLiteral("Resposta da distribuição de DF-e ilegível: ")
                                   + this->RetWS.left(500));
    }
    QString GerarMsgLog() override { return m_ret->MsgLog(); }
    QString GerarMsgErro(const std::exception &) override { return TRetDistDFeInt::MsgErro(); }

public:
    // The answer of the last call.
    TRetDistDFeInt &retDistDFeInt() const { return *m_ret; }

protected:

    std::unique_ptr<TRetDistDFeInt> m_ret;
};
