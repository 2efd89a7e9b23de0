#include "dfe/xml/ZIDeProcDFe.h"
#include "platform/core/Texto.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "platform/core/FusoHorario.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kArquivoNaoEncontrado = QStringLiteral("Arquivo não encontrado");

QByteArray LerArquivoOuFalhar(const QString &caminho)
{
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
        throw EZIDeDFeException(kArquivoNaoEncontrado);
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ZAZOdAzududiza(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(caminho, f.errorString()));
    return f.readAll();
}

QString Entre(const QString &texto, const QString &inicio, const QString &fim)
{
    const qsizetype a = texto.indexOf(inicio);
    if (a < 0)
        return QString();
    const qsizetype b = texto.indexOf(fim, a + inicio.size());
    return b < 0 ? QString() : texto.mid(a + inicio.size(), b - a - inicio.size());
}

// From the first `inicio` up to the next `fim` (both included); empty when either is missing.
QString Trecho(const QString &texto, const QString &inicio, const QString &fim)
{
    const qsizetype a = texto.indexOf(inicio);
    if (a < 0)
        return QString();
    const qsizetype b = texto.indexOf(fim, a + inicio.size());
    return b < 0 ? QString() : texto.mid(a, b + fim.size() - a);
}

QString Copia(const QString &nome, const QString &fonte)
{
    return QLatin1Char('<') + nome + QLatin1Char('>')
           + Entre(fonte, QLatin1Char('<') + nome + QLatin1Char('>'), QStringLiteral("</") + nome + QLatin1Char('>'))
           + QStringLiteral("</") + nome + QLatin1Char('>');
}

QString Elemento(const QString &nome, const QString &valor)
{
    return QLatin1Char('<') + nome + QLatin1Char('>') + EscaparTextoXml(valor) + QStringLiteral("</") + nome
           + QLatin1Char('>');
}

} // namespace

TProcDFe::TProcDFe(const QString &versao, const QString &atributoNamespace, const QString &tagProc,
                   const QString &tagDFe)
    : Versao(versao), AtributoNamespace(atributoNamespace), TagProc(tagProc), TagDFe(tagDFe)
{
}

QString TProcDFe::ProtocoloDaSituacao(const QString &caminho)
{
    const QByteArray bytes = LerArquivoOuFalhar(caminho);
    try {
        TZIDeXmlDocument doc;
        doc.CarregarXml(bytes);
        if (!doc.Raiz())
            return QString();
        TZIDeXmlNode *prot = doc.Raiz()->Filhos().LocalizarPorNomeLocal(QStringLiteral("prot") + TagDFe);
        TZIDeXmlNode *info = prot ? prot->Filhos().LocalizarPorNomeLocal(QStringLiteral("infProt")) : nullptr;
        TZIDeXmlNode *chave = info ? info->Filhos().LocalizarPorNomeLocal(QStringLiteral("ch") + TagDFe) : nullptr;
        // A protocol of another document is never taken, even when nProt was set beforehand.
        if (!chave || chave->ObterConteudo().trimmed() != chDFe.trimmed())
            return QString();
        TZIDeXmlNode *numero = info->Filhos().LocalizarPorNomeLocal(QStringLiteral("nProt"));
        nProt = numero ? numero->ObterConteudo().trimmed() : QString();
        if (nProt.isEmpty())
            return QString();
        QString protocolo = QString::fromUtf8(prot->ObterXmlExterno());
        if (!protocolo.contains(QLatin1String("infProt Id")))
            protocolo.replace(QLatin1String("<infProt>"),
                              QStringLiteral("<infProt Id=\"ID") + EscaparTextoXml(nProt) + QStringLiteral("\">"));
        return protocolo;
    } catch (const std::exception &) {
        return QString();
    }
}

QString TProcDFe::ProtocoloDoRecibo(const QString &caminho)
{
    const QString arquivo = QString::fromUtf8(LerArquivoOuFalhar(caminho));
    const QString situacao = Entre(arquivo, QStringLiteral("<cStat>"), QStringLiteral("</cStat>"));
    const bool cancelada = situacao == QLatin1String("101") || situacao == QLatin1String("151")
                           || situacao == QLatin1String("155");
    const QString parte = cancelada ? Trecho(arquivo, QStringLiteral("<infCanc"), QStringLiteral("</infCanc>"))
                                    : Trecho(arquivo, QStringLiteral("<infProt"), QStringLiteral("</infProt>"));
    nProt = Entre(parte, QStringLiteral("<nProt>"), QStringLiteral("</nProt>"));
    const QString ch = QStringLiteral("ch") + TagDFe;
    return QStringLiteral("<prot") + TagDFe + QStringLiteral(" versao=\"") + EscaparTextoXml(Versao)
           + QStringLiteral("\"><infProt Id=\"ID") + nProt + QStringLiteral("\">") + Copia(QStringLiteral("tpAmb"), arquivo)
           + Copia(QStringLiteral("verAplic"), arquivo) + Copia(ch, arquivo) + Copia(QStringLiteral("dhRecbto"), parte)
           + Copia(QStringLiteral("nProt"), parte) + Copia(QStringLiteral("digVal"), arquivo)
           + Copia(QStringLiteral("cStat"), arquivo) + Copia(QStringLiteral("xMotivo"), arquivo)
           + Copia(QStringLiteral("cMsg"), arquivo) + Copia(QStringLiteral("xMsg"), arquivo)
           + QStringLiteral("</infProt></prot") + TagDFe + QLatin1Char('>');
}

QString TProcDFe::ProtocoloDosCampos() const
{
    const QString uf = verAplic.startsWith(QLatin1String("SV")) ? QStringLiteral("SV") : CodigoUFparaUF(chDFe.left(2).toInt());
    return QStringLiteral("<prot") + TagDFe + QStringLiteral(" versao=\"") + EscaparTextoXml(Versao)
           + QStringLiteral("\"><infProt Id=\"ID") + EscaparTextoXml(nProt) + QStringLiteral("\">")
           + Elemento(QStringLiteral("tpAmb"), TipoAmbienteParaTexto(tpAmb)) + Elemento(QStringLiteral("verAplic"), verAplic)
           + Elemento(QStringLiteral("ch") + TagDFe, chDFe)
           + Elemento(QStringLiteral("dhRecbto"), MomentoComFuso(dhRecbto, uf))
           + Elemento(QStringLiteral("nProt"), nProt) + Elemento(QStringLiteral("digVal"), digVal)
           + Elemento(QStringLiteral("cStat"), QString::number(cStat)) + Elemento(QStringLiteral("xMotivo"), xMotivo)
           + Elemento(QStringLiteral("cMsg"), QString::number(cMsg)) + Elemento(QStringLiteral("xMsg"), xMsg)
           + QStringLiteral("</infProt></prot") + TagDFe + QLatin1Char('>');
}

QString TProcDFe::GerarXml()
{
    if (XmlDFe.isEmpty() && XmlProt.isEmpty()) {
        nProt = Texto::SoNumeros(nProt, true);
        const QString documento = QString::fromUtf8(LerArquivoOuFalhar(PathDFe));
        chDFe = Entre(documento, QStringLiteral("Id=\"") + TagDFe, QStringLiteral("\""));
        if (chDFe.trimmed().isEmpty())
            throw EZIDeDFeException(QStringLiteral("Numero da chave da DFe:Nenhum valor informado"));

        const bool situacao = !PathRetConsSitDFe.isEmpty();
        const bool recibo = !PathRetConsReciDFe.isEmpty();
        QString protocolo;
        if (!situacao && !recibo)
            protocolo = ProtocoloDosCampos();
        else if (situacao && !recibo)
            protocolo = ProtocoloDaSituacao(PathRetConsSitDFe);
        else if (recibo && !situacao)
            protocolo = ProtocoloDoRecibo(PathRetConsReciDFe);
        XmlDFe = documento;
        XmlProt = protocolo;
    }
    if (XmlDFe.isEmpty() || XmlProt.isEmpty())
        return QString();

    const QString abre = QLatin1Char('<') + TagDFe + QStringLiteral(" xmlns");
    const QString fecha = QStringLiteral("</") + TagDFe + QLatin1Char('>');
    const qsizetype a = XmlDFe.indexOf(abre);
    const qsizetype b = a < 0 ? -1 : XmlDFe.indexOf(fecha, a + abre.size());
    if (b < 0)
        return QString();
    // Built in one buffer: the document may carry thousands of keys.
    const QStringView documento = QStringView(XmlDFe).mid(a, b + fecha.size() - a);
    const QString versao = EscaparTextoXml(Versao);
    QString r;
    r.reserve(documento.size() + XmlProt.size() + 2 * TagProc.size() + AtributoNamespace.size() + versao.size() + 16);
    r += QLatin1Char('<');
    r += TagProc;
    r += QLatin1Char(' ');
    r += AtributoNamespace;
    r += QStringLiteral(" versao=\"");
    r += versao;
    r += QStringLiteral("\">");
    r += documento;
    r += XmlProt;
    r += QStringLiteral("</");
    r += TagProc;
    r += QLatin1Char('>');
    return r;
}
