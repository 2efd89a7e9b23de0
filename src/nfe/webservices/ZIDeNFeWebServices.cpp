/*
 * Fills in the address, SOAP action and message of the NF-e service calls, and drives batch
 * sending and the voiding of numbers. The shared base keeps the state of one call: a header
 * element put aside at the start and restored at the end, and the version, URL, service and
 * action, which are looked up before the message is written because the message quotes the
 * version. Contingency issuing changes which authority is looked up, judged either from the
 * configured emission form or from the access key.
 */
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "nfe/webservices/ZIDeNFeWebServicesApoio.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/NotasFiscais.h"
#include "nfe/xml/NFeXmlWriterApoio.h"
#include "dfe/messages/ZIDeConsStatServ.h"
#include "platform/core/ValidadorDocumento.h"


using namespace NFeWSApoio;

// ---------------------------------------------------------------- TNFeWebService

void TServicosNFe::LocalizarServico(TZIDeNFe &c, TLayOut l, double &versao, QString &url)
{
    // Only the version and the address are handed on; the service and action of the same row stay
    // behind.
    const TServicoLayout s = c.ServicoDoLayout(l);
    versao = s.versao;
    url = s.url;
}

// The base set-up runs first, so the header put aside is the one it leaves. A separate flag marks
// the copy as valid because an empty header is itself a value to restore.
void TNFeWebService::InicializarServico()
{
    TDFeWebService::InicializarServico();
    m_cabecalhoGuardado = ElementoCabecalho;
    m_cabecalhoGuardadoValido = true;
    // The comparison is strict, so 3.10 keeps its header; it relies on the enumerators rising with
    // the version.
    if (ConfiguracoesFamilia().Geral().VersaoDF() > TpcnVersaoDF::ve310)
        ElementoCabecalho.clear();
    ComponenteFamilia().SetStatus(Status);
}

void TNFeWebService::DefinirURL()
{
    // Emptied before the lookup, so that one that raises leaves no address or action of an earlier
    // call behind.
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    const TServicoLayout s = ComponenteFamilia().ServicoDoLayout(Layout);
    URL = s.url;
    Servico = s.servico;
    SoapAction = s.soapAction;
    VersaoServico = QString::number(s.versao, 'f', 2);
}

// Has to follow InicializarServico, or the header stays cleared for later calls. Lowering the flag
// makes a second run leave the header alone.
void TNFeWebService::FinalizarServico()
{
    if (m_cabecalhoGuardadoValido)
        ElementoCabecalho = m_cabecalhoGuardado;
    m_cabecalhoGuardadoValido = false;
    ComponenteFamilia().SetStatus(TStatusNFe::stIdle);
}

void TNFeWebService::DefinirServico4(const QString &servico, const QString &operacao)
{
    // The service is settled first because the action is built on it: when the table gives only a
    // service, the action still follows that one. With both empty, a status query gets the
    // namespace plus "NFeStatusServico4", and the same text plus "/nfeStatusServicoNF" as its
    // action.
    if (Servico.isEmpty())
        Servico = ObterNamespaceWSDL() + servico;
    if (SoapAction.isEmpty())
        SoapAction = Servico + QLatin1Char('/') + operacao;
}

QString TNFeWebService::SiglaUF(int cUF) const
{
    for (const auto &uf : ZIDeDFeUtil::TabelaUF())
        if (uf.Codigo == cUF)
            return uf.Sigla;
    // An unknown code gives an empty text, not an error, and SecaoDaChave passes it on as the
    // section.
    return {};
}

TpcnModeloDF TNFeWebService::ModeloDaChave(const QString &chave) const
{
    // The offset counts from zero. A key too short to hold a model gives an empty text here and so
    // ends at the configured model.
    const QString mod = ZIDeDFeUtil::CaracteresChave(chave).mid(20, 2);
    if (mod == QLatin1String("65"))
        return TpcnModeloDF::moNFCe;
    if (mod == QLatin1String("55"))
        return TpcnModeloDF::moNFe;
    return ConfiguracoesFamilia().Geral().ModeloDF();
}

QString TNFeWebService::SecaoDoUF(const QString &uf) const
{
    const QString secao = TZIDeNFe::AutorizadorDaForma(ConfiguracoesFamilia().Geral().FormaEmissao());
    return secao.isEmpty() ? uf : secao;
}

QString TNFeWebService::SecaoDaChave(const QString &chave) const
{
    // A contingency named by the key wins. Otherwise a key starting with 35 gives code 35 and so
    // the section "SP"; a start that is not a number becomes 0.
    const QString secao = TZIDeNFe::AutorizadorDaChave(chave);
    return secao.isEmpty() ? SiglaUF(ZIDeDFeUtil::CaracteresChave(chave).left(2).toInt()) : secao;
}

void TNFeWebService::LocalizarLayout(TpcnModeloDF modelo, const QString &secao, TZIDeTipoAmbiente ambiente,
                                     double versao)
{
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    // `versao` is a local copy, so the version found reaches the caller only through
    // VersaoServico, where 4 reads "4.00".
    Componente()->LocalizarServico(ModeloDFToPrefixo(modelo), secao, ambiente, LayOutToServico(Layout), versao, URL,
                                   Servico, SoapAction);
    VersaoServico = QString::number(versao, 'f', 2);
}

QString TNFeWebService::MsgInativo(const QString &nome, const std::exception &e)
{
    return QStringLiteral("WebService ") + nome + QStringLiteral(":\r\n- Inativo ou Inoperante tente novamente.\r\n")
           + QString::fromUtf8(e.what());
}

// ---------------------------------------------------------------- TNFeStatusServico

void TNFeStatusServico::DefinirServicoEAction()
{
    const TConfiguracoesNFe &c = ConfiguracoesFamilia();
    const QString wsdl = ObterNamespaceWSDL();
    // Only the 4.00 branch respects a service or action already taken from the table; the other
    // two overwrite both. The narrow case needs state code 29, model NF-e, version 3.10 and normal
    // emission all at once, and its action names a method after the service. Elsewhere the action
    // is the service itself.
    if (c.Geral().VersaoDF() >= TpcnVersaoDF::ve400) {
        DefinirServico4(QStringLiteral("NFeStatusServico4"), QStringLiteral("nfeStatusServicoNF"));
    } else if (c.WebServices().UFCodigo() == 29 && c.Geral().ModeloDF() == TpcnModeloDF::moNFe
               && c.Geral().VersaoDF() == TpcnVersaoDF::ve310
               && c.Geral().FormaEmissao() == TZIDeTipoEmissao::teNormal) {
        Servico = wsdl + QStringLiteral("NfeStatusServico");
        SoapAction = Servico + QStringLiteral("/NfeStatusServicoNF");
    } else {
        Servico = wsdl + QStringLiteral("NfeStatusServico2");
        SoapAction = Servico;
    }
}

void TNFeStatusServico::DefinirDadosMsg()
{
    TConsStatServ cons(VersaoServico, QStringLiteral("xmlns=\"") + Ns() + QLatin1Char('"'), QString(), true);
    cons.tpAmb = ConfiguracoesFamilia().WebServices().Ambiente();
    cons.cUF = ConfiguracoesFamilia().WebServices().UFCodigo();
    DadosMsg = cons.GerarXml();
}

// ---------------------------------------------------------------- TWebServices

TWebServices::TWebServices(TZIDeNFe *owner)
    : TZIDeWebServicesFamilia(owner)
{
}

TWebServices::~TWebServices() = default;

// A synchronous answer ends the matter unless it is a 103 with a receipt, whose protocols must
// still be fetched: a 104 returns the send's own result, a 103 with a receipt goes on to
// ConsultarRecibo. An asynchronous answer without a receipt gives false, as there is nothing to
// query.
bool TWebServices::Envia(const QString &lote, bool sincrono, bool zipado)
{
    TNFeRecepcao &envio = NovoEnvio(lote);
    envio.Sincrono = sincrono;
    envio.Zipado = zipado;
    const bool enviado = ExecutarOuLevantar(envio);
    // A failure the log handler takes as handled goes on (to the receipt of a 103),
    // but is never reported as success.
    if (m_recepcao->RespostaSincrona() && (m_recepcao->Recibo.isEmpty() || m_recepcao->cStat != 103))
        return enviado;
    if (m_recepcao->Recibo.isEmpty())
        return false;
    return ConsultarRecibo();
}

void TWebServices::InutilizarNumeracao(const QString &cnpj, const QString &justificativa, int ano, int modelo,
                                       int serie, int numeroInicial, int numeroFinal)
{
    const QString documento = ValidadorDocumento::caracteresDocumento(cnpj);
    if (!ZIDeDFeUtil::CNPJouCPFValido(documento))
        throw EZIDeNFeException(QStringLiteral("CNPJ: ") + documento + QStringLiteral(", inválido."));
    // The holder keeps this one instance between calls, so every field of the range is set again
    // here.
    TNFeInutilizacao &inu = Inutilizacao();
    inu.CNPJ = documento;
    inu.mod = modelo;
    inu.serie = serie;
    inu.ano = ano;
    inu.nNFIni = numeroInicial;
    inu.nNFFin = numeroFinal;
    inu.SetxJust(justificativa);
    if (!inu.Executar())
        m_componente->LevantarErro(inu.Msg);
}
