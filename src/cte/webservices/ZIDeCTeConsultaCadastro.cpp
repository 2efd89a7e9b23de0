#include "cte/webservices/ZIDeCTeServicosPerifericos.h"

#include "cte/webservices/ZIDeCTeWebServicesApoio.h"
#include "dfe/messages/ZIDeLeituraResposta.h"

namespace cte {

using namespace CTeWSApoio;

TCTeConsultaCadastro::TCTeConsultaCadastro(TZIDeCTe *owner)
    : TCTeWebService(owner)
{
    TCTeConsultaCadastro::Limpar();
}

void TCTeConsultaCadastro::Limpar()
{
    TCTeWebService::Limpar();
    Status = TStatusCTe::stCTeCadastro;
    Layout = TLayOutCTe::LayCTeCadastro;
    ArqEnv = QStringLiteral("ped-cad");
    ArqResp = QStringLiteral("cad");
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    cStat = 0;
    dhCons = {};
    cUF = ConfiguracoesCTe().WebServices().UFCodigo();
    m_ret = std::make_unique<TRetConsCad>();
}

void TCTeConsultaCadastro::DefinirURL()
{
    TConfiguracoesCTe &conf = ConfiguracoesCTe();
    ElementoCabecalho = Versao400() ? QString() : QStringLiteral("cteCabecMsg");
    VersaoServico.clear();
    URL.clear();
    if (UF.isEmpty())
        UF = conf.WebServices().UF();
    double versao = VersaoCTeToDbl(conf.Geral().VersaoDF());
    QString servico, acao;
    ComponenteCTe().LocalizarServico(ModeloCTeToPrefixo(conf.Geral().ModeloDF()), UF.toUpper(),
                                     conf.WebServices().Ambiente(), LayOutCTeToServico(Layout), versao, URL, servico,
                                     acao);
    Servico = servico;
    SoapAction = acao;
    VersaoServico = QString::number(versao, 'f', 2);
}

void TCTeConsultaCadastro::DefinirServicoEAction()
{
    // The registry is the NF-e's service, in the NF-e namespace.
    const QString wsdl = LeituraResposta::kNamespaceNFe + QStringLiteral("/wsdl/");
    if (ConfiguracoesCTe().Geral().VersaoDF() >= TVersaoCTe::ve300) {
        if (Servico.isEmpty())
            Servico = wsdl + QStringLiteral("CadConsultaCadastro4");
        if (SoapAction.isEmpty())
            SoapAction = Servico + QStringLiteral("/consultaCadastro");
        return;
    }
    Servico = wsdl + QStringLiteral("CadConsultaCadastro2");
    SoapAction = Servico;
}

void TCTeConsultaCadastro::DefinirDadosMsg()
{
    TConsCad cons;
    cons.UF = UF.toUpper();
    cons.IE = IE;
    cons.CNPJ = CNPJ;
    cons.CPF = CPF;
    cons.Versao = VersaoServico;
    DadosMsg = cons.GerarXml();
    if (ConfiguracoesCTe().Geral().VersaoDF() >= TVersaoCTe::ve300 && UF.toUpper() == QLatin1String("MT"))
        DadosMsg = QStringLiteral("<nfeDadosMsg>") + DadosMsg + QStringLiteral("</nfeDadosMsg>");
}

void TCTeConsultaCadastro::MontarEnvelopeSoap()
{
    // The NF-e registry's envelope: no header, the body in nfeDadosMsg.
    ElementoCabecalho.clear();
    ElementoCorpo = QStringLiteral("nfeDadosMsg");
    TCTeWebService::MontarEnvelopeSoap();
}

bool TCTeConsultaCadastro::TratarResposta()
{
    RetWS = ConteudoResultado(RetornoWS, {QStringLiteral("consultaCadastro2Result"), QStringLiteral("nfeResultMsg"),
                                          QStringLiteral("consultaCadastro4Result")});
    VerificarRetornoWS();
    m_ret = std::make_unique<TRetConsCad>();
    m_ret->XmlRetorno = RetWS;
    if (!m_ret->LerXml())
        throw EZIDeCTeException(QStringLiteral("Resposta da consulta de cadastro ilegível: ") + RetWS.left(500));
    versao = m_ret->versao;
    verAplic = m_ret->verAplic;
    cStat = m_ret->cStat;
    xMotivo = m_ret->xMotivo;
    dhCons = m_ret->dhCons;
    cUF = m_ret->cUF;
    Msg = xMotivo;
    return cStat == 111 || cStat == 112;
}

QString TCTeConsultaCadastro::GerarMsgLog()
{
    return Formatar(QStringLiteral("Versão Layout: %s \r\nVersão Aplicativo: %s \r\nStatus Código: %s \r\nStatus "
                                   "Descrição: %s \r\nUF: %s \r\nConsulta: %s \r\n"),
                    {versao, verAplic, QString::number(cStat), xMotivo, SiglaUF(cUF), DataHoraBR(dhCons)});
}

} // namespace cte
