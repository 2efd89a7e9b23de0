#include "dfe/xml/ZIDeProcDFe.h"
#include "platform/core/Texto.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "platform/core/FusoHorario.h"

#include <QFileInfo>

namespace {

const QString kArquivoNaoEncontrado = QStringLiteral("Arquivo não encontrado");

// The text of the first element `nome` (local name) among the direct children of
// `pai`; empty when there is none.
QString TextoDoFilho(const TZIDeXmlNode *pai, const QString &nome)
{
    const TZIDeXmlNode *no = pai ? pai->Filhos().LocalizarPorNomeLocal(nome) : nullptr;
    return no ? no->ObterConteudo().trimmed() : QString();
}

// The first element of local name `nome` from `no` down, `no` included.
TZIDeXmlNode *Procurar(TZIDeXmlNode *no, const QString &nome)
{
    const QByteArray utf8 = nome.toUtf8();
    return LeituraXml::Descendente(no, {utf8.constData()});
}

// Parses a received file (LerArquivoXml: its encoding and size checked) and returns
// its text; the reason of a refusal says which file could not be read.
QString CarregarArquivo(TZIDeXmlDocument &doc, const QString &caminho, const QString &oque)
{
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
        throw EZIDeDFeException(kArquivoNaoEncontrado);
    QString texto;
    try {
        texto = LerArquivoXml(caminho);
        doc.CarregarXml(texto);
    } catch (const std::exception &e) {
        throw EZIDeDFeException(QStringLiteral("%1 ilegível (\"%2\"): %3").arg(oque, caminho, QString::fromUtf8(e.what())));
    }
    if (!doc.Raiz())
        throw EZIDeDFeException(QStringLiteral("%1 ilegível (\"%2\"): arquivo vazio.").arg(oque, caminho));
    return texto;
}

// The key of a document element: the Id of its child that carries one ("infMDFe",
// "infCte", "infNFe"), without the document's name in front.
QString ChaveDoDocumento(const TZIDeXmlNode *documento, const QString &tagDFe)
{
    if (!documento)
        return {};
    for (const TZIDeXmlNode *f : documento->Filhos()) {
        QString id;
        if (LeituraXml::AtributoComoEscrito(f, "Id", id))
            return id.startsWith(tagDFe) ? id.mid(tagDFe.size()) : QString();
    }
    return {};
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
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
        throw EZIDeDFeException(kArquivoNaoEncontrado);
    try {
        TZIDeXmlDocument doc;
        CarregarArquivo(doc, caminho, QStringLiteral("Resposta da consulta da situação"));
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
    TZIDeXmlDocument doc;
    CarregarArquivo(doc, caminho, QStringLiteral("Resposta da consulta do recibo"));
    TZIDeXmlNode *resposta = doc.Raiz();
    const QString tagChave = QStringLiteral("ch") + TagDFe;
    const QString situacao = TextoDoFilho(resposta, QStringLiteral("cStat"));
    const bool cancelada = situacao == QLatin1String("101") || situacao == QLatin1String("151")
                           || situacao == QLatin1String("155");

    // The group whose receipt and number are taken: the cancellation, or the protocol
    // of this document (a batch answer holds one protocol per document).
    const TZIDeXmlNode *grupo = nullptr;
    QString chave;
    if (cancelada) {
        grupo = Procurar(resposta, QStringLiteral("infCanc"));
        chave = TextoDoFilho(grupo, tagChave);
        if (chave.isEmpty())
            if (const TZIDeXmlNode *no = Procurar(resposta, tagChave))
                chave = no->ObterConteudo().trimmed();
    } else {
        for (TZIDeXmlNode *prot : LeituraXml::Descendentes(resposta, ("prot" + TagDFe.toUtf8()).constData())) {
            const TZIDeXmlNode *inf = prot->Filhos().LocalizarPorNomeLocal(QStringLiteral("infProt"));
            if (TextoDoFilho(inf, tagChave) == chDFe.trimmed()) {
                grupo = inf;
                chave = chDFe.trimmed();
                break;
            }
        }
    }
    nProt = TextoDoFilho(grupo, QStringLiteral("nProt"));
    // A protocol of another document, or none, gives no envelope.
    if (!grupo || chave != chDFe.trimmed() || nProt.isEmpty())
        return QString();

    // The protocol's own values; the environment and the application version of the
    // answer stand in where the protocol does not repeat them, and so does the
    // answer's status for a cancellation (the status of a protocol is its own).
    const auto valor = [&](const char *tag, bool daResposta) {
        const QString nome = QLatin1String(tag);
        if (const TZIDeXmlNode *no = grupo->Filhos().LocalizarPorNomeLocal(nome))
            return no->ObterConteudo().trimmed();
        return daResposta ? TextoDoFilho(resposta, nome) : QString();
    };
    QString r = QStringLiteral("<prot") + TagDFe + QStringLiteral(" versao=\"") + EscaparTextoXml(Versao)
                + QStringLiteral("\"><infProt Id=\"ID") + EscaparTextoXml(nProt) + QStringLiteral("\">")
                + Elemento(QStringLiteral("tpAmb"), valor("tpAmb", true))
                + Elemento(QStringLiteral("verAplic"), valor("verAplic", true)) + Elemento(tagChave, chave)
                + Elemento(QStringLiteral("dhRecbto"), valor("dhRecbto", false)) + Elemento(QStringLiteral("nProt"), nProt)
                + Elemento(QStringLiteral("digVal"), valor("digVal", false))
                + Elemento(QStringLiteral("cStat"), valor("cStat", cancelada))
                + Elemento(QStringLiteral("xMotivo"), valor("xMotivo", cancelada));
    // The authority's message only when there is one: an empty code is no number.
    const QString cMsg = valor("cMsg", false);
    if (!cMsg.isEmpty())
        r += Elemento(QStringLiteral("cMsg"), cMsg) + Elemento(QStringLiteral("xMsg"), valor("xMsg", false));
    return r + QStringLiteral("</infProt></prot") + TagDFe + QLatin1Char('>');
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
        TZIDeXmlDocument lido;
        const QString documento = CarregarArquivo(lido, PathDFe, QStringLiteral("Documento"));
        chDFe = ChaveDoDocumento(Procurar(lido.Raiz(), TagDFe), TagDFe);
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
