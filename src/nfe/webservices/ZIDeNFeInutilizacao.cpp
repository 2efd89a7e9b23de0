/*
 * Asks the authority to void a range of unused invoice numbers and keeps the resulting process
 * document. SetxJust guards the justification, DefinirDadosMsg builds and signs the request and
 * stores its Id, and GerarPrefixoArquivo later names files from that Id. TratarResposta reads the
 * answer and, when Inutilizada accepts it, joins and stores the process.
 */
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "nfe/webservices/ZIDeNFeWebServicesApoio.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/NotasFiscais.h"
#include "nfe/xml/NFeXmlWriterApoio.h"

using namespace NFeWSApoio;

// ---------------------------------------------------------------- TNFeInutilizacao

void TNFeInutilizacao::Limpar()
{
    TZIDeInutilizacaoFamilia::Limpar();
    nProt.clear();
    XMLProcInutNFe.clear();
}

// Accepts a justification of at least 15 characters after trimming. Outer spaces do not count: "
// Nota cancelada " has 16 characters but only 14 once trimmed, so it is refused. The clearing
// comes before LevantarErro so that it holds even if that call throws.
void TNFeInutilizacao::SetxJust(const QString &valor)
{
    const QString texto = valor.trimmed();
    // A refused text never leaves the previous one in place for the next send.
    if (texto.isEmpty() || texto.size() < 15)
        m_xJust.clear();
    if (texto.isEmpty())
        Componente()->LevantarErro(
            QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    // Counted in characters: an accented letter is one, whatever its bytes.
    else if (texto.size() < 15)
        Componente()->LevantarErro(QStringLiteral(
            "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres"));
    else
        m_xJust = texto;
}

void TNFeInutilizacao::DefinirURL()
{
    // Both are emptied before the model is checked, so a refused model cannot leave the address of
    // an earlier call in place.
    VersaoServico.clear();
    URL.clear();
    if (mod != 55 && mod != 65)
        throw EZIDeNFeException(QStringLiteral("Modelo Inválido: ") + QString::number(mod));
    TConfiguracoesNFe &c = ConfiguracoesFamilia();
    LocalizarLayout(mod == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe, c.WebServices().UF(),
                    c.WebServices().Ambiente(), VersaoDFToDbl(c.Geral().VersaoDF()));
}

void TNFeInutilizacao::DefinirServicoEAction()
{
    const TConfiguracoesNFe &c = ConfiguracoesFamilia();
    const QString wsdl = ObterNamespaceWSDL();
    if (c.Geral().VersaoDF() >= TpcnVersaoDF::ve400) {
        DefinirServico4(QStringLiteral("NFeInutilizacao4"), QStringLiteral("nfeInutilizacaoNF"));
    } else if (c.WebServices().UFCodigo() == 29 && mod == 55 && c.Geral().VersaoDF() == TpcnVersaoDF::ve310
               && c.Geral().FormaEmissao() == TZIDeTipoEmissao::teNormal) {
        // A Servico that is already filled is kept, and the action is built on whatever it holds.
        if (Servico.isEmpty())
            Servico = wsdl + QStringLiteral("NfeInutilizacao");
        SoapAction = Servico + QStringLiteral("/NfeInutilizacao");
    } else {
        Servico = wsdl + QStringLiteral("NfeInutilizacao2");
        SoapAction = Servico;
    }
}

void TNFeInutilizacao::DefinirDadosMsg()
{
    // Checked again because the setter may not have been called, or may have refused the text and
    // left it empty.
    if (m_xJust.isEmpty())
        throw EZIDeNFeException(
            QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    TinutNFe inut;
    // The member pointers tell the shared code which fields of TinutNFe receive the taxpayer,
    // model and number range.
    PreencherPedido(inut, {&TinutNFe::CNPJCPF, &TinutNFe::mod, &TinutNFe::nNFIni, &TinutNFe::nNFFin}, m_xJust);
    QString xml;
    inut.GerarXml(xml);
    try {
        DadosMsg = SemDeclaracao(QString::fromUtf8(
            Componente()->SSL().Assinar(xml.toUtf8(), QStringLiteral("inutNFe"), QStringLiteral("infInut"))));
    } catch (const std::exception &e) {
        throw EZIDeNFeException(QStringLiteral("Falha ao assinar Inutilização Nota Fiscal Eletrônica ")
                                + QString::fromUtf8(e.what()));
    }
    // Reached only after signing succeeded; a failed signature leaves the earlier Id in place.
    Id = inut.Id;
}

QString TNFeInutilizacao::GerarPrefixoArquivo() { return ZIDeDFeUtil::CaracteresChave(Id).trimmed(); }

bool TNFeInutilizacao::TratarResposta()
{
    // Lives only during this call; the code below works from cStat and RetWS, which belong to the
    // service object.
    TRetInutNFe r;
    LerInutilizacao(r, {QStringLiteral("nfeInutilizacaoNF2Result"), QStringLiteral("nfeInutilizacaoNFResult"),
                        QStringLiteral("nfeResultMsg")});
    if (Inutilizada(563)) {
        XMLProcInutNFe = ProcessoInutilizacao(RetWS);
        TConfiguracoesNFe &conf = ConfiguracoesFamilia();
        // The folder is split by taxpayer only when SepararPorCNPJ is on, otherwise an empty CNPJ
        // is passed. The model prefix keeps 55 and 65 apart.
        GuardarProcesso(XMLProcInutNFe,
                        conf.Arquivos().GetPathInu(conf.Arquivos().SepararPorCNPJ() ? CNPJ : QString(), QString(),
                                                   ModeloDFToPrefixo(mod == 65 ? TpcnModeloDF::moNFCe
                                                                               : TpcnModeloDF::moNFe)),
                        conf.Geral().Salvar());
    }
    // Tests status 102 on its own and does not reuse the result of Inutilizada(563) above.
    return cStat == 102;
}

QString TNFeInutilizacao::GerarMsgErro(const std::exception &e)
{
    return MsgInativo(QStringLiteral("Inutilização"), e);
}
