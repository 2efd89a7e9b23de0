/*
 * Holds the free functions that web service classes share for building requests, composing log
 * texts and checking answers. ProtocoloDaRespostaDe reduces a parsed protocol to the few fields
 * that MotivoRespostaAlheia compares with what was asked. That check and ExcessoDadosMsg return a
 * refusal text, where empty means nothing to object to. The functions keep no state between calls
 * beyond constant texts and patterns. Elementos and ConteudoDe cut plain text, while
 * DetalheDoEvento works on a parsed document.
 */
#include "dfe/ZIDeDFeWebServiceApoio.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeCabecalhoResposta.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "dfe/xml/ZIDeProcDFe.h"

#include <QLocale>
#include <QRegularExpression>

namespace DFeWSApoio {

ProtocoloDaResposta::ProtocoloDaResposta() = default;
ProtocoloDaResposta::ProtocoloDaResposta(const ProtocoloDaResposta &) = default;
ProtocoloDaResposta &ProtocoloDaResposta::operator=(const ProtocoloDaResposta &) = default;
ProtocoloDaResposta::~ProtocoloDaResposta() = default;

// Built on first use, so it can also be called while other files' static objects are being
// initialised.
const QString &CRLF()
{
    static const QString v = QStringLiteral("\r\n");
    return v;
}

// An invalid date gives an empty text, so a log line stays blank after its label.
QString DataHoraBR(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

// Fills the placeholders from left to right. Surplus values are ignored and surplus placeholders
// stay: "a %s b %s" with the single value 1 gives "a 1 b %s".
QString Formatar(QString modelo, const QStringList &valores)
{
    for (const QString &v : valores) {
        const qsizetype i = modelo.indexOf(QLatin1String("%s"));
        if (i < 0)
            break;
        modelo.replace(i, 2, v);
    }
    return modelo;
}

// With sigla NFe the root becomes consSitNFe and the key element chNFe. Version and key are
// escaped; sigla and ns go in as given, so they must already be valid XML.
QString PedidoSituacao(const QString &sigla, const QString &ns, const QString &versao, TZIDeTipoAmbiente tpAmb,
                       const QString &chave)
{
    const QString raiz = QStringLiteral("consSit") + sigla, tagChave = QStringLiteral("ch") + sigla;
    return QLatin1Char('<') + raiz + QStringLiteral(" xmlns=\"") + ns + QStringLiteral("\" versao=\"")
           + EscaparTextoXml(versao) + QStringLiteral("\"><tpAmb>") + TipoAmbienteParaTexto(tpAmb)
           + QStringLiteral("</tpAmb><xServ>CONSULTAR</xServ><") + tagChave + QLatin1Char('>') + EscaparTextoXml(chave)
           + QStringLiteral("</") + tagChave + QStringLiteral("></") + raiz + QLatin1Char('>');
}

QString MsgLogSituacao(const TCabecalhoResposta &c, const QString &chave, const QDateTime &dhRecbto,
                       const QString &protocolo, const QString &digVal)
{
    // Values are matched by position alone, so the eleven placeholders and the list must stay in
    // step. The key is listed twice on purpose of the layout: as Identificador and as Chave
    // Acesso.
    return Formatar(QStringLiteral("Versão Layout: %s \r\nIdentificador: %s \r\nAmbiente: %s \r\nVersão Aplicativo: "
                                   "%s \r\nStatus Código: %s \r\nStatus Descrição: %s \r\nUF: %s \r\nChave Acesso: "
                                   "%s \r\nRecebimento: %s \r\nProtocolo: %s \r\nDigest Value: %s \r\n"),
                    {c.versao, chave, TipoAmbienteParaTexto(c.tpAmb), c.verAplic, QString::number(c.cStat), c.xMotivo,
                     ZIDeDFeUtil::SiglaDoCodigoUF(c.cUF), chave, DataHoraBR(dhRecbto), protocolo, digVal});
}

// Returns the first mismatch found, or an empty text when the answer fits the question. The
// environment of the answer is compared first because it applies even without a protocol.
QString MotivoRespostaAlheia(const QString &documento, const QString &chave, TZIDeTipoAmbiente ambiente,
                             TZIDeTipoAmbiente ambienteResposta, const ProtocoloDaResposta &protocolo)
{
    const auto nomeAmbiente = [](TZIDeTipoAmbiente a) {
        return a == TZIDeTipoAmbiente::taProducao ? QStringLiteral("1 - produção") : QStringLiteral("2 - homologação");
    };
    const QString prefixo = QStringLiteral("Resposta da consulta %1 %2 recusada: ").arg(documento, chave);
    if (ambienteResposta != ambiente)
        return prefixo + QStringLiteral("o ambiente da resposta (%1) não é o consultado (%2).")
                             .arg(nomeAmbiente(ambienteResposta), nomeAmbiente(ambiente));
    // An answer without a protocol has no key or number to compare, so it is accepted at this
    // point.
    if (!protocolo.temProtocolo)
        return {};
    // The foreign key comes from the answer and may have any length, so the message quotes at most
    // 60 characters of it.
    if (protocolo.chave != chave)
        return prefixo + QStringLiteral("o protocolo é da chave \"%1\", de outro documento.")
                             .arg(protocolo.chave.left(60));
    if (protocolo.ambiente != ambiente)
        return prefixo + QStringLiteral("o ambiente do protocolo (%1) não é o consultado (%2).")
                             .arg(nomeAmbiente(protocolo.ambiente), nomeAmbiente(ambiente));
    // A missing number is refused only for a protocol that authorises; others may come without
    // one.
    if (protocolo.autoriza && protocolo.nProt.isEmpty())
        return prefixo + QStringLiteral("o protocolo de autorização não traz o número (nProt).");
    return {};
}

ProtocoloDaResposta ProtocoloDaRespostaDe(const TProcDFe &p, const QString &xmlProt, bool autoriza)
{
    ProtocoloDaResposta dados;
    // Presence is judged by the protocol's XML text, not by the parsed fields, which could be at
    // their defaults. Whether it authorises is the caller's decision.
    dados.temProtocolo = !xmlProt.isEmpty();
    dados.ambiente = p.tpAmb;
    dados.chave = p.chDFe;
    dados.nProt = p.nProt;
    dados.autoriza = autoriza;
    return dados;
}

// Removes a declaration only at the very start, with the white space around it, and works on its
// own copy of the text.
QString SemDeclaracao(QString xml)
{
    static const QRegularExpression declaracao(QStringLiteral("^\\s*<\\?xml[^>]*\\?>\\s*"));
    return xml.remove(declaracao);
}

// Returns each element whole, tags included, in text order. An item ends at the first closing tag,
// so the element must not nest within itself, and a prefixed name is not found. An opening without
// a closing tag ends the search, keeping what was collected.
QStringList Elementos(const QString &texto, const QString &tag)
{
    QStringList r;
    const QString abre = QLatin1Char('<') + tag, fecha = QStringLiteral("</") + tag + QLatin1Char('>');
    qsizetype de = 0;
    while (true) {
        qsizetype i = texto.indexOf(abre, de);
        // Skips longer names that begin alike: for tag inf, infA is passed over because the next
        // character is neither a space nor the closing bracket.
        while (i >= 0 && i + abre.size() < texto.size() && texto.at(i + abre.size()) != QLatin1Char(' ')
               && texto.at(i + abre.size()) != QLatin1Char('>'))
            i = texto.indexOf(abre, i + 1);
        if (i < 0)
            break;
        const qsizetype f = texto.indexOf(fecha, i);
        if (f < 0)
            break;
        r << texto.mid(i, f + fecha.size() - i);
        de = f + fecha.size();
    }
    return r;
}

// Takes what lies between the first closing bracket and the last end tag, so inner elements are
// kept whole. Text without tags, or a self-closed element, gives an empty result.
QString ConteudoDe(const QString &elemento)
{
    const qsizetype a = elemento.indexOf(QLatin1Char('>')) + 1;
    const qsizetype f = elemento.lastIndexOf(QLatin1String("</"));
    return a > 0 && f >= a ? elemento.mid(a, f - a) : QString();
}

QString MsgLogEvento(const QString &versao, const QString &tpAmb, const QString &verAplic, int cStat,
                     const QString &xMotivo, bool temRegistro, const QDateTime &dhRegEvento)
{
    QString m = Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus "
                                        "Código: %s \r\nStatus Descrição: %s \r\n"),
                         {versao, tpAmb, verAplic, QString::number(cStat), xMotivo});
    // The receipt line appears only for a registered event; with an invalid date it has the label
    // alone.
    if (temRegistro)
        m += QStringLiteral("Recebimento: ") + DataHoraBR(dhRegEvento) + QStringLiteral(" \r\n");
    return m;
}

// Does not report failure: an unreadable message, a missing detEvento or a missing group each
// yield an empty element named grupo in the namespace, so the caller always gets a document with a
// root.
QString DetalheDoEvento(const QString &dadosMsg, const QString &grupo, const QString &ns)
{
    const QString declaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    const QString vazio = declaracao + QLatin1Char('<') + grupo + QStringLiteral(" xmlns=\"") + ns + QStringLiteral("\"></")
                          + grupo + QLatin1Char('>');
    // Read from the parsed message: its first detEvento of the namespace and, unless
    // the detail itself is asked for, the group among its children.
    TZIDeXmlDocument doc;
    try {
        doc.CarregarXml(dadosMsg);
    } catch (const EZIDeXmlException &) {
        return vazio;
    }
    const TZIDeXmlNode *det =
        doc.Raiz() ? LeituraXml::ElementoNoNamespace(doc.Raiz(), QStringLiteral("detEvento"), ns) : nullptr;
    // When grupo is detEvento itself, det is the target; it may be null, which the next test
    // covers.
    const TZIDeXmlNode *alvo =
        det && grupo != QLatin1String("detEvento") ? LeituraXml::NoNoNamespace(det, grupo.toUtf8().constData(), ns) : det;
    if (!alvo)
        return vazio;
    return declaracao + QString::fromUtf8(alvo->ObterXmlExternoAutonomo());
}

QString ExcessoDadosMsg(const QString &dadosMsg, qsizetype limite)
{
    // Measured in UTF-8 bytes, in which an accented letter takes two, so the count can exceed the
    // number of characters. A message of exactly limite bytes passes.
    const qsizetype bytes = dadosMsg.toUtf8().size();
    if (bytes <= limite)
        return {};
    // The size is told rounded up, with its bytes: cut down, a message one byte
    // over the limit would read as the limit itself.
    return QStringLiteral("Tamanho do XML de Dados superior a ") + QString::number(limite / 1024)
           + QStringLiteral(" Kbytes. Tamanho atual: ") + QString::number((bytes + 1023) / 1024)
           + QStringLiteral(" Kbytes (") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(bytes)
           + QStringLiteral(" bytes)");
}

} // namespace DFeWSApoio
