#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "nfe/webservices/ZIDeNFeWebServicesApoio.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/NotasFiscais.h"
#include "nfe/xml/NFeXmlWriterApoio.h"
#include "dfe/messages/ZIDeConsStatServ.h"


using namespace NFeWSApoio;

// ---------------------------------------------------------------- TNFeWebService

TNFeWebService::TNFeWebService(TZIDeNFe *owner)
    : TDFeWebService(owner),
      m_nfe(owner)
{
}

void TNFeWebService::Limpar()
{
    TDFeWebService::Limpar();
    if (m_nfe)
        m_nfe->SetStatus(TStatusNFe::stIdle);
}

void TNFeWebService::InicializarServico()
{
    TDFeWebService::InicializarServico();
    m_cabecalhoGuardado = ElementoCabecalho;
    m_cabecalhoGuardadoValido = true;
    if (ConfiguracoesNFe().Geral().VersaoDF() > TpcnVersaoDF::ve310)
        ElementoCabecalho.clear();
    m_nfe->SetStatus(m_statusServico);
}

void TNFeWebService::DefinirURL()
{
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    const TServicoLayout s = m_nfe->ServicoDoLayout(m_layout);
    URL = s.url;
    Servico = s.servico;
    SoapAction = s.soapAction;
    VersaoServico = QString::number(s.versao, 'f', 2);
}

void TNFeWebService::FinalizarServico()
{
    if (m_cabecalhoGuardadoValido)
        ElementoCabecalho = m_cabecalhoGuardado;
    m_cabecalhoGuardadoValido = false;
    m_nfe->SetStatus(TStatusNFe::stIdle);
}

QString TNFeWebService::GerarVersaoDadosSoap()
{
    if (VersaoServico.isEmpty())
        VersaoServico = m_nfe->VersaoServicoLayout(m_layout);
    return QStringLiteral("<versaoDados>") + VersaoServico + QStringLiteral("</versaoDados>");
}

void TNFeWebService::DefinirServico4(const QString &servico, const QString &operacao)
{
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
    return {};
}

TpcnModeloDF TNFeWebService::ModeloDaChave(const QString &chave) const
{
    const QString mod = ZIDeDFeUtil::CaracteresChave(chave).mid(20, 2);
    if (mod == QLatin1String("65"))
        return TpcnModeloDF::moNFCe;
    if (mod == QLatin1String("55"))
        return TpcnModeloDF::moNFe;
    return ConfiguracoesNFe().Geral().ModeloDF();
}

QString TNFeWebService::SecaoDoUF(const QString &uf) const
{
    switch (ConfiguracoesNFe().Geral().FormaEmissao()) {
    case TZIDeTipoEmissao::teSVCAN: return QStringLiteral("SVC-AN");
    case TZIDeTipoEmissao::teSVCRS: return QStringLiteral("SVC-RS");
    default: return uf;
    }
}

void TNFeWebService::LocalizarLayout(TpcnModeloDF modelo, const QString &secao, TZIDeTipoAmbiente ambiente,
                                     double versao)
{
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    Componente()->LocalizarServico(ModeloDFToPrefixo(modelo), secao, ambiente, LayOutToServico(m_layout), versao, URL,
                                   Servico, SoapAction);
    VersaoServico = QString::number(versao, 'f', 2);
}

QString TNFeWebService::MsgInativo(const QString &nome, const std::exception &e)
{
    return QStringLiteral("WebService ") + nome + QStringLiteral(":\r\n- Inativo ou Inoperante tente novamente.\r\n")
           + QString::fromUtf8(e.what());
}

// ---------------------------------------------------------------- TNFeStatusServico

TNFeStatusServico::TNFeStatusServico(TZIDeNFe *owner)
    : TNFeWebService(owner)
{
    TNFeStatusServico::Limpar();
}

void TNFeStatusServico::Limpar()
{
    TNFeWebService::Limpar();
    m_statusServico = TStatusNFe::stNFeStatusServico;
    m_layout = TLayOut::LayNfeStatusServico;
    ArqEnv = QStringLiteral("ped-sta");
    ArqResp = QStringLiteral("sta");
    LimparCampos(ConfiguracoesNFe().WebServices().Ambiente(), ConfiguracoesNFe().WebServices().UFCodigo());
}

void TNFeStatusServico::DefinirServicoEAction()
{
    const TConfiguracoesNFe &c = ConfiguracoesNFe();
    const QString wsdl = ObterNamespaceWSDL();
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
    cons.tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    cons.cUF = ConfiguracoesNFe().WebServices().UFCodigo();
    DadosMsg = cons.GerarXml();
}

bool TNFeStatusServico::TratarResposta()
{
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("nfeStatusServicoNF2Result"),
                                          QStringLiteral("NfeStatusServicoNFResult"), QStringLiteral("nfeResultMsg")});
    VerificarRetornoWS();
    TRetConsStatServ ret;
    ret.XmlRetorno = RetWS;
    if (!ret.LerXml())
        throw EZIDeNFeException(QStringLiteral("Resposta do serviço de status ilegível: ") + RetWS.left(500));
    CopiarResposta(ret);
    Msg = xMotivo + CRLF() + xObs;
    if (ConfiguracoesNFe().WebServices().AjustaAguardaConsultaRet())
        ConfiguracoesNFe().WebServices().setAguardarConsultaRet(quint32(qMax(0, TMed)) * 1000);
    return cStat == 107;
}

QString TNFeStatusServico::GerarMsgLog()
{
    return MsgLogStatus();
}

QString TNFeStatusServico::GerarMsgErro(const std::exception &)
{
    return QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
}

// ---------------------------------------------------------------- TWebServices

TWebServices::TWebServices(TZIDeNFe *owner)
    : m_nfe(owner),
      m_status(std::make_unique<TNFeStatusServico>(owner)),
      m_enviar(std::make_unique<TNFeRecepcao>(owner, owner->NotasFiscais())),
      m_retorno(std::make_unique<TNFeRetRecepcao>(owner, owner->NotasFiscais())),
      m_recibo(std::make_unique<TNFeRecibo>(owner, owner->NotasFiscais())),
      m_consulta(std::make_unique<TNFeConsulta>(owner, owner->NotasFiscais())),
      m_envEvento(std::make_unique<TNFeEnvEvento>(owner, owner->EventoNFe())),
      m_inutilizacao(std::make_unique<TNFeInutilizacao>(owner)),
      m_consultaCadastro(std::make_unique<TNFeConsultaCadastro>(owner)),
      m_csc(std::make_unique<TAdministrarCSCNFCe>(owner)),
      m_envioWebService(std::make_unique<TNFeEnvioWebService>(owner)),
      m_distribuicao(std::make_unique<TDistribuicaoDFe>(owner))
{
}

TWebServices::~TWebServices() = default;

bool TWebServices::Envia(const QString &lote, bool sincrono, bool zipado)
{
    m_enviar->Limpar();
    m_retorno->Limpar();
    m_enviar->Lote = lote;
    m_enviar->Sincrono = sincrono;
    m_enviar->Zipado = zipado;
    const bool enviado = m_enviar->Executar();
    if (!enviado)
        m_nfe->LevantarErro(m_enviar->Msg);
    // A failure the log handler takes as handled goes on (to the receipt of a 103),
    // but is never reported as success.
    if (m_enviar->RespostaSincrona() && (m_enviar->Recibo.isEmpty() || m_enviar->cStat != 103))
        return enviado;
    if (m_enviar->Recibo.isEmpty())
        return false;
    m_retorno->Recibo = m_enviar->Recibo;
    const bool processado = m_retorno->Executar();
    if (!processado)
        m_nfe->LevantarErro(m_retorno->Msg);
    return processado;
}

void TWebServices::InutilizarNumeracao(const QString &cnpj, const QString &justificativa, int ano, int modelo,
                                       int serie, int numeroInicial, int numeroFinal)
{
    const QString digitos = NFeApoio::SomenteNumeros(cnpj);
    if (!ZIDeDFeUtil::CNPJouCPFValido(digitos))
        throw EZIDeNFeException(QStringLiteral("CNPJ: ") + digitos + QStringLiteral(", inválido."));
    TNFeInutilizacao &inu = *m_inutilizacao;
    inu.CNPJ = digitos;
    inu.mod = modelo;
    inu.serie = serie;
    inu.ano = ano;
    inu.nNFIni = numeroInicial;
    inu.nNFFin = numeroFinal;
    inu.SetxJust(justificativa);
    if (!inu.Executar())
        m_nfe->LevantarErro(inu.Msg);
}
