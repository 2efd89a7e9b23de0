#include "dfe/ZIDeEventoDFe.h"

#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeDFeWebServiceApoio.h"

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

QString ProcEvento(const TZIDeDescricaoEvento &d, const QString &versao, const QString &dadosMsg,
                   const QString &resposta)
{
    using DFeWSApoio::Elementos;
    const QString inf = Elementos(dadosMsg, QStringLiteral("infEvento")).value(0);
    const QString assinatura = Elementos(dadosMsg, QStringLiteral("Signature")).value(0);
    if (inf.isEmpty() || assinatura.isEmpty())
        return {};
    const QString v = QStringLiteral(" versao=\"") + versao + QLatin1Char('"');
    return QLatin1Char('<') + d.raizProc + v + QStringLiteral(" xmlns=\"") + d.ns + QStringLiteral("\"><") + d.raiz + v
           + QLatin1Char('>') + inf + QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")
           + DFeWSApoio::ConteudoDe(assinatura) + QStringLiteral("</Signature></") + d.raiz + QStringLiteral("><")
           + d.raizRet + v + QLatin1Char('>') + resposta + QStringLiteral("</") + d.raizRet + QStringLiteral("></")
           + d.raizProc + QLatin1Char('>');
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
    componente.GravarArquivo(nome, proc, onde);
    return QDir(onde).filePath(nome);
}

} // namespace ZIDeEventoDFe
