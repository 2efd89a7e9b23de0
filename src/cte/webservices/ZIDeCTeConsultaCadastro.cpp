/*
 * Prepares the taxpayer registry query, which a CT-e component sends through the NF-e service.
 * DefinirURL must run first: the other steps use the Servico, SoapAction and VersaoServico it
 * leaves behind.
 */
#include "cte/webservices/ZIDeCTeServicosPerifericos.h"

#include "cte/webservices/ZIDeCTeWebServicesApoio.h"
#include "dfe/messages/ZIDeLeituraResposta.h"

namespace cte {

using namespace CTeWSApoio;

void TCTeConsultaCadastro::DefinirURL()
{
    TConfiguracoesCTe &conf = ConfiguracoesFamilia();
    ElementoCabecalho = Versao400() ? QString() : QStringLiteral("cteCabecMsg");
    VersaoServico.clear();
    URL.clear();
    // The configured state is stored in the member, so it stays in force for later queries until
    // UF is changed.
    if (UF.isEmpty())
        UF = conf.WebServices().UF();
    double versao = VersaoCTeToDbl(conf.Geral().VersaoDF());
    QString servico, acao;
    ComponenteFamilia().LocalizarServico(ModeloCTeToPrefixo(conf.Geral().ModeloDF()), UF.toUpper(),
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
    // From ve300 on, names found by the address lookup are kept and only empty ones are filled in.
    // Servico comes first because SoapAction is built from it. Earlier versions overwrite both.
    if (ConfiguracoesFamilia().Geral().VersaoDF() >= TVersaoCTe::ve300) {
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
    DadosMsg = GerarPedido(VersaoServico, ConfiguracoesFamilia().Geral().VersaoDF() >= TVersaoCTe::ve300);
}

void TCTeConsultaCadastro::MontarEnvelopeSoap()
{
    // The NF-e registry's envelope: no header, the body in nfeDadosMsg.
    ElementoCabecalho.clear();
    ElementoCorpo = QStringLiteral("nfeDadosMsg");
    TCTeWebService::MontarEnvelopeSoap();
}

} // namespace cte
