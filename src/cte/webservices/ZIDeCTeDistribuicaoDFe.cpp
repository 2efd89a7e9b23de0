#include "cte/webservices/ZIDeCTeServicosPerifericos.h"

#include "cte/webservices/ZIDeCTeWebServicesApoio.h"
#include "dfe/ZIDeDFe.h"
#include "dfe/codes/ZIDeChaveAcesso.h"

#include <QDir>

namespace cte {

using namespace CTeWSApoio;

namespace {

// The name of a distributed document: its access key, only when it is exactly one
// (the letters of an alphanumeric CNPJ included).
QString NomeDoDocumento(const QString &chave)
{
    const QString nome = ZIDeDFeUtil::NomeArquivoDeChave(chave);
    return nome.isEmpty() ? QString() : nome + QStringLiteral("-cte.xml");
}

// The name of a distributed event: its Id without "ID" (event type, key and
// sequence), only when "ID" is followed by exactly that.
QString NomeDoEvento(const QString &id)
{
    if (!id.startsWith(QLatin1String("ID")))
        return QString();
    const QString nome = ZIDeDFeUtil::NomeArquivoDeIdEvento(id);
    return nome.isEmpty() ? QString() : nome + QStringLiteral("-procEventoCTe.xml");
}

} // namespace

TDistribuicaoDFe::TDistribuicaoDFe(TZIDeCTe *owner)
    : TZIDeDistribuicaoFamilia(owner)
{
    TDistribuicaoDFe::Limpar();
}

void TDistribuicaoDFe::Limpar()
{
    TZIDeDistribuicaoFamilia::Limpar();
    ElementoCorpo = QStringLiteral("cteDistDFeInteresse");
    ElementoCabecalho.clear();
    ListaArquivos.clear();
}

void TDistribuicaoDFe::DefinirURL()
{
    TConfiguracoesCTe &conf = ConfiguracoesFamilia();
    ElementoCabecalho = Versao400() ? QString() : QStringLiteral("cteCabecMsg");
    VersaoServico.clear();
    URL.clear();
    double versao = VersaoCTeToDbl(conf.Geral().VersaoDF());
    ComponenteFamilia().LocalizarURLServico(ModeloCTeToPrefixo(conf.Geral().ModeloDF()), QStringLiteral("AN"),
                                        conf.WebServices().Ambiente(), LayOutCTeToServico(Layout), versao, URL);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    // Only what the authority's request takes: the author's state always, and no
    // query by key (the layout has none).
    if (cUFAutor <= 0)
        throw EZIDeCTeException(QStringLiteral("Informe a UF do autor (cUFAutor) para a distribuição de DF-e do CT-e."));
    if (NSU.trimmed().isEmpty() && !chCTe.trimmed().isEmpty())
        throw EZIDeCTeException(QStringLiteral("A distribuição de DF-e do CT-e não consulta por chave: informe o NSU ou o "
                                               "último NSU."));
    TDistDFeInt dist(VersaoServico, QStringLiteral("xmlns=\"") + Ns() + QLatin1Char('"'), QStringLiteral("cteDadosMsg"),
                     QStringLiteral("consChCTe"), QStringLiteral("chCTe"), true);
    DadosMsg = GerarPedido(dist, ConfiguracoesFamilia().WebServices().Ambiente(), chCTe);
}

bool TDistribuicaoDFe::TratarResposta()
{
    LerResposta({QStringLiteral("cteDistDFeInteresseResult")});

    TConfiguracoesCTe &conf = ConfiguracoesFamilia();
    ListaArquivos.clear();
    for (int i = 0; i < m_ret->docZip().Count(); ++i) {
        TdocZipCollectionItem &item = *m_ret->docZip().GetItem(i);
        NomeArquivo.clear();
        if (item.XML.isEmpty())
            continue;
        QDateTime data = QDateTime::currentDateTime();
        if (conf.Arquivos().EmissaoPathCTe())
            data = item.resDFe.dhEmi.isValid() ? item.resDFe.dhEmi : item.procEvento.dhEvento;
        // Names come from the authority's answer: only a key or an event Id made of
        // digits names a file; anything else is skipped and logged.
        QString nome, pasta, recusado;
        switch (item.schema) {
        case TSchemaDFe::schprocCTe:
        case TSchemaDFe::schprocCTeOS:
        case TSchemaDFe::schprocGTVe:
        case TSchemaDFe::schprocCTeSimp:
            nome = NomeDoDocumento(item.resDFe.chDFe);
            if (nome.isEmpty())
                recusado = QStringLiteral("chave \"") + item.resDFe.chDFe.left(60) + QLatin1Char('"');
            else
                pasta = conf.Arquivos().ObterPathDownload(item.resDFe.xNome, item.resDFe.CNPJCPF, item.resDFe.IE,
                                                          data);
            break;
        case TSchemaDFe::schprocEventoCTe:
            nome = NomeDoEvento(item.procEvento.Id);
            if (nome.isEmpty())
                recusado = QStringLiteral("identificador \"") + item.procEvento.Id.left(60) + QLatin1Char('"');
            else
                pasta = static_cast<TArquivosConf &>(conf.Arquivos())
                            .ObterPathEvento(item.procEvento.tpEvento, item.resDFe.xNome, item.procEvento.CNPJ,
                                             item.resDFe.IE, data);
            break;
        default:
            // Summaries are listed in the answer only.
            break;
        }
        if (nome.isEmpty()) {
            item.NomeArq.clear();
            if (!recusado.isEmpty()) {
                bool tratado = false;
                ComponenteFamilia().RegistrarLog(QStringLiteral("Documento do NSU ") + item.NSU.left(20)
                                                 + QStringLiteral(" não foi salvo: ") + recusado,
                                             tratado);
            }
            continue;
        }
        ListaArquivos << nome;
        NomeArquivo = QDir(pasta).filePath(nome);
        item.NomeArq = NomeArquivo;
        if (conf.Arquivos().Salvar())
            ComponenteFamilia().GravarArquivo(nome, item.XML, pasta);
    }
    Msg = m_ret->xMotivo;
    return m_ret->cStat == 137 || m_ret->cStat == 138;
}

} // namespace cte
