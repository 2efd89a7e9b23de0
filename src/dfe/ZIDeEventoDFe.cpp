#include "dfe/ZIDeEventoDFe.h"

#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include <QDir>

namespace ZIDeEventoDFe {

QString MotivoQuantidadeEventos(int quantidade)
{
    if (quantidade == 0)
        return QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote");
    if (quantidade > 1)
        return QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. Quantidade atual: ")
               + QString::number(quantidade);
    return {};
}

QString TextoCancelamentoRecusado(int cStat, const QString &xMotivo)
{
    return QStringLiteral("Ocorreu o seguinte erro ao enviar o cancelamento:\rCódigo: ") + QString::number(cStat)
           + QStringLiteral("\rMotivo: ") + xMotivo;
}

QString TextoLoteDoCancelamentoRecusado(qint64 lote, TZIDeTipoAmbiente tpAmb, int cOrgao, int cStat,
                                        const QString &xMotivo)
{
    return QStringLiteral("Ocorreram erros ao enviar o cancelamento:\rLote: ") + QString::number(lote)
           + QStringLiteral("\rAmbiente: ") + TipoAmbienteParaTexto(tpAmb) + QStringLiteral("\rOrgao: ")
           + QString::number(cOrgao) + QStringLiteral("\rStatus: ") + QString::number(cStat)
           + QStringLiteral("\rMotivo: ") + xMotivo;
}

namespace {

// An element of the signed message as a text of its own. One written without a prefix
// comes out as it was sent (its namespace is the family's, which the processed event
// declares, or one it declares itself, as a signature does); one written with a prefix
// also declares the namespaces it took from above, so it reads alone.
QString TextoDoElemento(const TZIDeXmlNode *no)
{
    return QString::fromUtf8(LeituraXml::NomeQualificado(no).contains(QLatin1Char(':')) ? no->ObterXmlExternoAutonomo()
                                                                                         : no->ObterXmlExterno());
}

} // namespace

QString ProcEvento(const TZIDeDescricaoEvento &d, const QString &versao, const QString &dadosMsg,
                   const QString &resposta)
{
    if (dadosMsg.trimmed().isEmpty())
        return {};
    // The event is found in the parsed message, whatever prefixes it was written with:
    // the first event element of the family and, among its children, its infEvento and
    // the signature beside it.
    TZIDeXmlDocument doc;
    try {
        doc.CarregarXml(dadosMsg);
    } catch (const EZIDeXmlException &) {
        return {};
    }
    TZIDeXmlNode *evento = doc.Raiz() ? LeituraXml::ElementoNoNamespace(doc.Raiz(), d.raiz, d.ns) : nullptr;
    const TZIDeXmlNode *inf = evento ? LeituraXml::NoNoNamespace(evento, "infEvento", d.ns) : nullptr;
    const TZIDeXmlNode *assinatura =
        evento ? LeituraXml::NoNoNamespace(evento, "Signature", LeituraXml::kNamespaceAssinatura) : nullptr;
    if (!inf || !assinatura)
        return {};
    const QString v = QStringLiteral(" versao=\"") + versao + QLatin1Char('"');
    return QLatin1Char('<') + d.raizProc + v + QStringLiteral(" xmlns=\"") + d.ns + QStringLiteral("\"><") + d.raiz + v
           + QLatin1Char('>') + TextoDoElemento(inf) + TextoDoElemento(assinatura) + QStringLiteral("</") + d.raiz
           + QStringLiteral("><") + d.raizRet + v + QLatin1Char('>') + resposta + QStringLiteral("</") + d.raizRet
           + QStringLiteral("></") + d.raizProc + QLatin1Char('>');
}

QString GravarProcEvento(TZIDeDFe &componente, const QString &nome, const std::function<QString()> &pasta,
                         const QString &proc, const QString &recusa)
{
    if (nome.isEmpty()) {
        bool tratado = false;
        componente.RegistrarLog(recusa, tratado);
        return {};
    }
    const QString onde = pasta();
    // A file that could not be written (the failure went to the log, which handled
    // it) has no path to keep.
    if (!componente.GravarArquivo(nome, proc, onde))
        return {};
    return QDir(onde).filePath(nome);
}

} // namespace ZIDeEventoDFe
