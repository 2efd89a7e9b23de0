/*
 * Asks for a range of CT-e numbers to be voided, in layouts below 4.00, and keeps the answer as a
 * process document. DefinirURL finds the address and version for the model, DefinirDadosMsg builds
 * and signs the request, and TratarResposta reads the answer into the component's own InutCTe. The
 * request's ID is stored when the message is built and used again for the file prefix and the
 * printout, so the message has to come first.
 */
#include "cte/webservices/ZIDeCTeServicosPerifericos.h"

#include "cte/webservices/InutCTe.h"
#include "cte/webservices/ZIDeCTeWebServicesApoio.h"
#include "dfe/ZIDeDFe.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeitor.h"

namespace cte {

using namespace CTeWSApoio;

void TCTeInutilizacao::Limpar()
{
    TZIDeInutilizacaoFamilia::Limpar();
    XMLProcInut.clear();
}

void TCTeInutilizacao::DefinirURL()
{
    // Only layouts below 4.00 carry the header element.
    ElementoCabecalho = Versao400() ? QString() : QStringLiteral("cteCabecMsg");
    VersaoServico.clear();
    URL.clear();
    bool ok = false;
    // Modelo is a plain number; one that matches no CT-e model stops here, before an address is
    // looked up.
    const TModeloCTe modelo = StrToModeloCTe(ok, QString::number(Modelo));
    if (!ok)
        throw EZIDeCTeException(QStringLiteral("Modelo Inválido: ") + QString::number(Modelo));
    TConfiguracoesCTe &conf = ConfiguracoesFamilia();
    double versao = VersaoCTeToDbl(conf.Geral().VersaoDF());
    ComponenteFamilia().LocalizarURLServico(ModeloCTeToPrefixo(modelo), conf.WebServices().UF(),
                                        conf.WebServices().Ambiente(), LayOutCTeToServico(Layout), versao, URL);
    // Taken from versao after the lookup and written with two decimals, so 3 becomes 3.00.
    VersaoServico = QString::number(versao, 'f', 2);
}

void TCTeInutilizacao::DefinirDadosMsg()
{
    TConfiguracoesCTe &conf = ConfiguracoesFamilia();
    // Checked before the request is filled in, so nothing is built or signed in 4.00.
    if (Versao400())
        throw EZIDeCTeException(
            QStringLiteral("A partir da versão 4.00 o serviço de Inutilizadação foi descontinuado."));
    TinutCTe inut;
    PreencherPedido(inut, {&TinutCTe::CNPJ, &TinutCTe::modelo, &TinutCTe::nCTIni, &TinutCTe::nCTFin}, Justificativa);
    // The options govern how the XML is written, so they must be set before GerarXml.
    TGeradorOpcoes &op = inut.Gerador().Opcoes();
    op.RetirarAcentos = conf.Geral().RetirarAcentos();
    op.RetirarEspacos = conf.Geral().RetirarEspacos();
    op.IdentarXML = conf.Geral().IdentarXML();
    op.FormatoAlerta = conf.Geral().FormatoAlerta();
    // Alerts do not stop the call: the authority judges the request.
    inut.GerarXML();
    AssinarXml(ConverteXMLtoUTF8(inut.Gerador().ArquivoFormatoXML()), QStringLiteral("inutCTe"),
               QStringLiteral("infInut"), QStringLiteral("Falha ao assinar Inutilização de numeração."));
    DadosMsg = SemDeclaracao(DadosMsg);
    // The Id is read from the request only once its XML has been generated.
    ID = inut.ID;
}

// Keeps the digits of the Id and drops its letters: ID3512 would give 3512. It is empty until
// DefinirDadosMsg has stored an Id.
QString TCTeInutilizacao::GerarPrefixoArquivo()
{
    QString d;
    for (QChar c : ID)
        if (c.isDigit())
            d += c;
    return d;
}

bool TCTeInutilizacao::TratarResposta()
{
    // Read as received (the XML reader turns the entities into characters itself),
    // into the component's voiding, which its printout reads.
    TRetInutCTe &ret = ComponenteFamilia().InutCTe().RetInutCTe();
    LerInutilizacao(ret, {QStringLiteral("cteInutilizacaoCTResult")});
    if (Inutilizada(682)) {
        // The signed request and the answer, both as they travelled.
        XMLProcInut = ProcessoInutilizacao(SemDeclaracao(RetWS));
        // The printout shows the request's justification too, and names its file by the Id.
        ret.Leitor().setArquivo(XMLProcInut);
        // This second reading takes the process document in place of the bare answer, because only
        // the former contains the request.
        ret.LerXml();
        ComponenteFamilia().InutCTe().ID = ID;
        TConfiguracoesCTe &conf = ConfiguracoesFamilia();
        GuardarProcesso(XMLProcInut,
                        conf.Arquivos().ObterPathInu(QDateTime::currentDateTime(),
                                                     conf.Arquivos().SepararPorCNPJ() ? CNPJ : QString(), QString()),
                        conf.Arquivos().Salvar());
    }
    // Narrower than the test above: a 682 answer is kept as a process document and still returns
    // false.
    return cStat == 102;
}

} // namespace cte
