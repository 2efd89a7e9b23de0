/*
 * Holds the taxpayer registry query, the administration of the NFC-e CSC and a helper that reads
 * the layout version from an XML text. Both services follow the same path of preparing, addressing
 * and building the request, and each changes the SOAP envelope in its own way: the query may swap
 * the body element for one state and puts it back at the end, while the CSC service sets a header.
 * The helper keeps no state between calls apart from its compiled pattern.
 */
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "nfe/webservices/ZIDeNFeWebServicesApoio.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/NotasFiscais.h"
#include "nfe/xml/NFeXmlWriterApoio.h"

using namespace NFeWSApoio;

// ---------------------------------------------------------------- TNFeConsultaCadastro

bool TNFeConsultaCadastro::ParaMT() const
{
    // Both the body element and the request content depend on this test, so they change together.
    // The state is compared in upper case, so "mt" counts too.
    return ConfiguracoesFamilia().Geral().VersaoDF() >= TpcnVersaoDF::ve400 && UF.toUpper() == QLatin1String("MT");
}

void TNFeConsultaCadastro::InicializarServico()
{
    TNFeWebService::InicializarServico();
    m_corpoGuardado = ElementoCorpo;
    // Set only after the base call succeeded and the name was saved. If the base call throws,
    // FinalizarServico finds the flag off and does not restore a name that was never saved.
    m_corpoGuardadoValido = true;
    if (ParaMT())
        ElementoCorpo = QStringLiteral("consultaCadastro");
}

void TNFeConsultaCadastro::FinalizarServico()
{
    TNFeWebService::FinalizarServico();
    if (m_corpoGuardadoValido)
        ElementoCorpo = m_corpoGuardado;
    // Switched off so that a second call cannot restore an outdated name.
    m_corpoGuardadoValido = false;
}

void TNFeConsultaCadastro::DefinirURL()
{
    TConfiguracoesNFe &c = ConfiguracoesFamilia();
    // The configured state is written into UF and stays there, so later steps that read UF, such
    // as GerarUFSoap, see the same state as the address.
    if (UF.isEmpty())
        UF = c.WebServices().UF();
    LocalizarLayout(c.Geral().ModeloDF(), UF.toUpper(), c.WebServices().Ambiente(), VersaoDFToDbl(c.Geral().VersaoDF()));
}

void TNFeConsultaCadastro::DefinirServicoEAction()
{
    if (ConfiguracoesFamilia().Geral().VersaoDF() < TpcnVersaoDF::ve400) {
        Servico = ObterNamespaceWSDL() + QStringLiteral("CadConsultaCadastro2");
        SoapAction = Servico;
        return;
    }
    DefinirServico4(QStringLiteral("CadConsultaCadastro4"), QStringLiteral("consultaCadastro"));
}

void TNFeConsultaCadastro::DefinirDadosMsg()
{
    DadosMsg = GerarPedido(VersaoServico, ParaMT());
}

// Looks up the numeric code of UF, ignoring case, so "sp" finds "SP". An unknown abbreviation
// gives an empty cUF element rather than an error.
QString TNFeConsultaCadastro::GerarUFSoap()
{
    for (const auto &uf : ZIDeDFeUtil::TabelaUF())
        if (uf.Sigla.compare(UF, Qt::CaseInsensitive) == 0)
            return QStringLiteral("<cUF>") + QString::number(uf.Codigo) + QStringLiteral("</cUF>");
    return QStringLiteral("<cUF></cUF>");
}

QString TNFeConsultaCadastro::GerarMsgErro(const std::exception &e)
{
    return MsgInativo(QStringLiteral("Consulta Cadastro"), e);
}

// ---------------------------------------------------------------- TAdministrarCSCNFCe

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TZIDeNFe *owner)
    : TNFeWebService(owner)
{
    TAdministrarCSCNFCe::Limpar();
}

void TAdministrarCSCNFCe::Limpar()
{
    TNFeWebService::Limpar();
    Identificar(TStatusNFe::stAdmCSCNFCe, TLayOut::LayAdministrarCSCNFCe, QStringLiteral("ped-csc"), QStringLiteral("csc"));
    // Gives GerarMsgLog a valid object to read even when no answer has arrived.
    m_ret = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::InicializarServico()
{
    // The base call comes first, so nothing it does to the header name can undo the value set
    // below.
    TNFeWebService::InicializarServico();
    // This service always sends its SOAP header.
    ElementoCabecalho = QStringLiteral("nfeCabecMsg");
}

void TAdministrarCSCNFCe::DefinirServicoEAction()
{
    Servico = ObterNamespaceWSDL() + QStringLiteral("CscNFCe");
    SoapAction = Servico + QStringLiteral("/admCscNFCe");
}

void TAdministrarCSCNFCe::DefinirDadosMsg()
{
    TAdmCSCNFCe adm;
    adm.Versao = VersaoServico;
    adm.tpAmb = ConfiguracoesFamilia().WebServices().Ambiente();
    adm.indOp = indOp;
    adm.raizCNPJ = raizCNPJ;
    adm.idCsc = idCsc;
    adm.codigoCsc = codigoCsc;
    DadosMsg = adm.GerarXml();
}

bool TAdministrarCSCNFCe::TratarResposta()
{
    LerResultado(m_ret, {QStringLiteral("admCscNFCeResult")},
                 QStringLiteral("Resposta da administração do CSC ilegível: "));
    Msg = m_ret->xMotivo;
    // Both ends count: 150 and 153 are successes, 149 and 154 are not.
    return m_ret->cStat >= 150 && m_ret->cStat <= 153;
}

QString TAdministrarCSCNFCe::GerarMsgLog()
{
    return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nStatus Código: %s \r\nStatus Descrição: "
                                   "%s \r\n"),
                    {m_ret->versao, TipoAmbienteParaTexto(m_ret->tpAmb), QString::number(m_ret->cStat), m_ret->xMotivo});
}

// Ignores the exception, so its text does not appear in this message.
QString TAdministrarCSCNFCe::GerarMsgErro(const std::exception &)
{
    return QStringLiteral("WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.");
}

// ---------------------------------------------------------------- the generic send

QString TServicosNFe::VersaoDoEnvio(const QString &xml)
{
    // Finds the first start tag that has a versao attribute, in single or double quotes. The
    // letter required after "<" skips the XML declaration, and [^>] keeps the search inside one
    // tag: <?xml version="1.0"?><a versao="4.00"> gives 4.00. Being static, the pattern is built
    // once.
    static const QRegularExpression versao(QStringLiteral("<[A-Za-z_][^>]*?\\sversao\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch m = versao.match(xml);
    // An empty result stands for both a missing attribute and an empty one; callers cannot tell
    // them apart.
    return m.hasMatch() ? m.captured(1) : QString();
}
