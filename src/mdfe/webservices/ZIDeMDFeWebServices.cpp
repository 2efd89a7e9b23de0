/*
 * Sends one signed manifest synchronously and merges the authorisation into it. The address comes
 * from the manifest's own state, the body is its MDFe element compressed and encoded, and the
 * answer passes the checks of status, environment and key before the manifest is changed; saving
 * the file comes last. Envia drives that path and copies the outcome to the receipt service, so
 * callers can read it there whether the send succeeded or not. The protocol steps stand apart from
 * the send so that other callers can use them.
 */
#include "mdfe/webservices/ZIDeMDFeWebServices.h"

#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeitor.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/model/MDFeClasses.h"

namespace mdfe {

using DFeWSApoio::CRLF;
using DFeWSApoio::DataHoraBR;
using DFeWSApoio::Formatar;
using DFeWSApoio::SemDeclaracao;

namespace {

QString SiglaUF(int cUF) { return ZIDeDFeUtil::SiglaDoCodigoUF(cUF); }
// The whole attribute, quotes included, as the request and envelope builders take it.
QString AtributoNs() { return QStringLiteral("xmlns=\"") + LeituraResposta::kNamespaceMDFe + QLatin1Char('"'); }

} // namespace

// ---------------------------------------------------------------- TMDFeWebService

void TMDFeWebService::DefinirURLPeloDocumento(const TManifestos &manifestos, TVersaoMDFe versaoDF)
{
    int cUF = ConfiguracoesFamilia().WebServices().UFCodigo();
    if (manifestos.Count() > 0) {
        const TMDFe &m = manifestos.Items(0)->MDFe();
        cUF = m.ide.cUF;
        // Checked before the address is looked up, so the lookup below only serves a manifest of
        // the configured environment.
        ExigirAmbienteConfigurado(m.ide.tpAmb);
    }
    LocalizarURLDoLayout(QStringLiteral("MDFe"), SiglaUF(cUF), VersaoMDFeParaDbl(versaoDF));
}

// ---------------------------------------------------------------- TMDFeStatusServico

void TMDFeStatusServico::DefinirDadosMsg()
{
    TConsStatServ cons(VersaoServico, AtributoNs(), QStringLiteral("MDFe"), false);
    cons.tpAmb = ConfiguracoesFamilia().WebServices().Ambiente();
    DadosMsg = cons.GerarXml();
}

// ---------------------------------------------------------------- TMDFeRecepcao

void TMDFeRecepcao::Limpar()
{
    TZIDeVersaoDoPrimeiro::Limpar();
    // A new reader keeps the status and protocol of the previous answer out of the next one.
    // References taken from RetornoEnvio() end here.
    m_ret = std::make_unique<TRetConsSitMDFe>(VersaoServico);
}

void TMDFeRecepcao::InicializarServico()
{
    Sincrono = true;
    TZIDeVersaoDoPrimeiro::InicializarServico();
}

void TMDFeRecepcao::DefinirURL()
{
    // Must come before the URL call, which looks up the address of the current Layout.
    Layout = TLayOutMDFe::LayMDFeRecepcaoSinc;
    DefinirURLPeloDocumento(m_docs, VersaoDF);
}

// Cuts the element out of the text instead of writing it again from a tree, because any changed
// character inside the signed part would break the signature. Gives an empty string when the
// opening or the closing tag is missing.
QString TMDFeRecepcao::ElementoMDFe(const QString &xmlAssinado)
{
    const QString fecha = QStringLiteral("</MDFe>");
    // The root itself, never a longer name that begins the same way.
    qsizetype ini = -1;
    for (qsizetype i = xmlAssinado.indexOf(QLatin1String("<MDFe")); i >= 0;
         i = xmlAssinado.indexOf(QLatin1String("<MDFe"), i + 1)) {
        // The opening "<MDFe" has 5 characters, so d is the one after the name: 'P' in
        // "<MDFeProc>" sends the search on, the space in "<MDFe xmlns" ends it.
        const qsizetype d = i + 5;
        if (d < xmlAssinado.size()
            && (xmlAssinado.at(d) == QLatin1Char('>') || xmlAssinado.at(d).isSpace())) {
            ini = i;
            break;
        }
    }
    const qsizetype fim = ini < 0 ? -1 : xmlAssinado.indexOf(fecha, ini);
    if (fim < 0)
        return {};
    // The length includes the closing tag's 7 characters: with ini 10 and fim 100, mid(10, 97)
    // ends at character 106.
    return xmlAssinado.mid(ini, fim + fecha.size() - ini);
}

QString TMDFeRecepcao::DadosCompactados(const QString &mdfe)
{
    // Base64 yields ASCII only, so fromLatin1 loses nothing; accents are settled earlier, by
    // toUtf8.
    return QString::fromLatin1(CompactarGZip(mdfe.toUtf8()).toBase64());
}

void TMDFeRecepcao::DefinirDadosMsg()
{
    const int n = m_docs.Count();
    if (n > 1)
        ComponenteFamilia().LevantarErro(
            QStringLiteral("ERRO: Conjunto de MDF-e transmitidos (máximo de 1 MDF-e) excedido. Quantidade atual: ")
            + QString::number(n));
    // LevantarErro can return when the log handler takes the failure as handled. The body is
    // therefore emptied first and stays empty unless exactly one manifest is loaded.
    DadosMsg.clear();
    if (n == 1) {
        TManifesto &m = *m_docs.Items(0);
        DadosMsg = ElementoMDFe(m.XMLAssinado());
        if (DadosMsg.isEmpty())
            ComponenteFamilia().LevantarErro(QStringLiteral("Elemento MDFe não encontrado no XML assinado do MDF-e ")
                                          + m.NumID());
    }
    MDFeEnviado = DadosMsg;
    if (!DadosMsg.isEmpty())
        DadosMsg = DadosCompactados(DadosMsg);
    // Measured on the encoded text. Base64 writes 4 characters for every 3 bytes, so 2097152
    // characters correspond to 1572864 bytes of gzip.
    const QString excesso = DFeWSApoio::ExcessoDadosMsg(DadosMsg, kMaximoDados);
    if (!excesso.isEmpty())
        ComponenteFamilia().LevantarErro(excesso);
}

namespace ProtocoloMDFe {

void ConferirDigest(TZIDeMDFe &componente, const TManifesto &m, const QString &digVal)
{
    // A manifest without a digest of its own has nothing to compare.
    const QString &doManifesto = m.MDFe().signature.DigestValue;
    if (!doManifesto.isEmpty())
        DFeWSApoio::ConferirDigest<EZIDeMDFeException>(componente.Configuracoes().Geral().ValidarDigest(), digVal,
                                                       doManifesto, m.NumID());
}

void MontarProcessado(TManifesto &m, const QString &documento, const QString &xmlProt, const QString &versaoServico)
{
    TProcDFe proc(versaoServico, AtributoNs(), QStringLiteral("mdfeProc"), QStringLiteral("MDFe"));
    // An XML declaration is allowed only at the start of a document, and here the manifest goes
    // inside mdfeProc.
    proc.XmlDFe = SemDeclaracao(documento);
    proc.XmlProt = xmlProt;
    // An empty text is the builder's sign of refusal; the manifest's XML is replaced only after
    // this test.
    const QString processado = proc.GerarXml();
    if (processado.isEmpty())
        throw EZIDeMDFeException(QStringLiteral("Não foi possível montar o documento processado do MDF-e ")
                                 + m.NumID() + QStringLiteral(": ") + proc.MotivoRecusa());
    m.SetXMLOriginal(processado);
}

void Salvar(TZIDeMDFe &componente, TManifesto &m)
{
    TConfiguracoesMDFe &conf = componente.Configuracoes();
    // Processado() is asked at this moment, so the protocol must already be in the manifest when
    // only processed ones are saved.
    DFeWSApoio::GravarProcessado(componente, m,
                                 conf.Arquivos().Salvar()
                                     && (!conf.Arquivos().SalvarApenasMDFeProcessados() || m.Processado()));
}

} // namespace ProtocoloMDFe

void AplicarProtocoloMDFe(TZIDeMDFe &componente, TManifesto &m, const TRetConsSitMDFe &ret,
                          const QString &versaoServico)
{
    const TProcDFe &p = ret.protMDFe();
    // A processed status without a protocol number is stopped here, before the digest check and
    // before the manifest is touched.
    if (TZIDeMDFe::EhCStatProcessado(p.cStat))
        DFeWSApoio::ExigirNumeroProtocolo<EZIDeMDFeException>(p.nProt, m.NumID());
    ProtocoloMDFe::ConferirDigest(componente, m, p.digVal);
    // Written with the answer's environment and application version.
    TProcDFe &prot = m.MDFe().procMDFe;
    DFeWSApoio::CopiarProtocolo(prot, prot.chDFe, p);
    // These two follow CopiarProtocolo so that the root's values are the ones that stay.
    prot.tpAmb = ret.tpAmb;
    prot.verAplic = ret.verAplic;
    ProtocoloMDFe::MontarProcessado(m, m.XMLAssinado(), ret.XMLprotMDFe(), versaoServico);
}

bool TMDFeRecepcao::TratarResposta()
{
    // The answer (retMDFe) is read as it stands: the reader takes that root as its own.
    TRetConsSitMDFe &r = LerResultado(
        m_ret, {QStringLiteral("mdfeRecepcaoLoteResult"), QStringLiteral("mdfeRecepcaoResult")},
        TCabecaIlegivel::ComMotivo(QStringLiteral("Resposta do envio do MDF-e ilegível")), VersaoServico);
    const TProcDFe &p = r.protMDFe();
    CopiarCabecalho(r);
    dhRecbto = p.dhRecbto;
    // The protocol speaks for the manifest and wins when it has a status: a root of 225 with no
    // protocol (0) reports 225, a root of 100 with a protocol of 204 reports 204.
    cStat = p.cStat > 0 ? p.cStat : r.cStat;
    xMotivo = !p.xMotivo.isEmpty() ? p.xMotivo : r.xMotivo;
    Msg = xMotivo;
    // Both levels must agree. On false, Msg already holds the authority's reason, which Envia
    // raises.
    if (r.cStat != 100 || !TZIDeMDFe::EhCStatProcessado(p.cStat))
        return false;
    // A protocol of another environment authorises nothing here.
    const TZIDeTipoAmbiente ambiente = ConfiguracoesFamilia().WebServices().Ambiente();
    // One differing environment is enough to refuse; the message quotes the root's when that one
    // differs, otherwise the protocol's.
    if (r.tpAmb != ambiente || p.tpAmb != ambiente) {
        Msg = QStringLiteral("Resposta do envio recusada: o ambiente da resposta (%1) não é o do envio (%2).")
                  .arg(TipoAmbienteParaTexto(r.tpAmb != ambiente ? r.tpAmb : p.tpAmb), TipoAmbienteParaTexto(ambiente));
        throw EZIDeMDFeException(Msg);
    }

    // The protocol must name a manifest of this send: an authorisation of another key
    // authorises nothing here.
    TManifesto *alvo = DFeWSApoio::DocumentoDaChave(m_docs, p.chDFe);
    if (!alvo) {
        RecusarProtocoloSemDocumento(p.chDFe, QStringLiteral("nenhum MDF-e enviado"));
        return false;
    }
    // The whole authorisation first (the manifest's protocol and processed XML, the
    // send's protocol), its file last: one that cannot be written undoes none of it.
    AplicarProtocoloMDFe(ComponenteFamilia(), *alvo, r, VersaoServico);
    Protocolo = p.nProt;
    dhRecbto = p.dhRecbto;
    ProtocoloMDFe::Salvar(ComponenteFamilia(), *alvo);
    return true;
}

QString TMDFeRecepcao::GerarMsgLog()
{
    // The status logged is the root's, while the service's own cStat may be the protocol's.
    const TRetConsSitMDFe &r = *m_ret;
    return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: %s "
                                   "\r\nStatus Descrição: %s \r\nUF: %s \r\ndhRecbto: %s \r\nchMDFe: %s \r\n"),
                    {r.versao, TipoAmbienteParaTexto(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo,
                     SiglaUF(r.cUF), DataHoraBR(r.protMDFe().dhRecbto), r.chMDFe()});
}

// ---------------------------------------------------------------- TMDFeRetRecepcao

void TMDFeRetRecepcao::DefinirURL()
{
    Layout = TLayOutMDFe::LayMDFeRetRecepcao;
    DefinirURLPeloDocumento(m_docs, VersaoDF);
}

// ---------------------------------------------------------------- TWebServices

TWebServices::TWebServices(TZIDeMDFe *owner)
    : TZIDeWebServicesFamilia(owner)
{
}

TWebServices::~TWebServices() = default;

void TWebServices::CopiarParaRetorno()
{
    TMDFeRetRecepcao &r = *m_retRecepcao;
    const TMDFeRecepcao &e = *m_recepcao;
    r.tpAmb = e.tpAmb;
    r.verAplic = e.verAplic;
    r.cStat = e.cStat;
    r.xMotivo = e.xMotivo;
    r.cUF = e.cUF;
    r.Msg = e.Msg;
    r.Protocolo = e.Protocolo;
    // The synchronous answer brings no receipt, and an old one must not stay beside the new
    // status.
    r.Recibo.clear();
}

bool TWebServices::Envia(const QString &lote)
{
    TMDFeRecepcao &envio = NovoEnvio(lote);
    bool ok = false;
    try {
        ok = envio.Executar();
    } catch (...) {
        // Copied on the way out too, so that Retorno shows the failed send and not the one before
        // it; the exception then goes on unchanged.
        CopiarParaRetorno();
        throw;
    }
    CopiarParaRetorno();
    // A failure the log handler takes as handled goes on, but is never success.
    if (!ok) {
        m_componente->LevantarErro(m_recepcao->Msg);
        return false;
    }
    return true;
}

} // namespace mdfe
