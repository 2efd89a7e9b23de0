/*
 * Builds the envelope that joins a signed fiscal document to the authority's protocol, and decides
 * whether a protocol really belongs to a given document. GerarXml drives the first task: unless
 * both texts are supplied, it reads the document file, takes the key from it, gets the protocol
 * from one answer file or from the inherited fields, then validates both texts and concatenates
 * them. The key must be known before a protocol is sought, because it is what answers are matched
 * against. Refusals travel through m_motivo with an empty result, while some file failures are
 * raised. The ProtocoloDFe functions keep no state.
 */
#include "dfe/xml/ZIDeProcDFe.h"
#include "platform/core/Texto.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "platform/core/FusoHorario.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Shared by CarregarArquivo and ProtocoloDaSituacao, so a missing document and a missing answer
// raise the same message.
const QString kArquivoNaoEncontrado = QStringLiteral("Arquivo não encontrado");

// The text of the first element `nome` (local name) among the direct children of
// `pai`; empty when there is none.
QString TextoDoFilho(const TZIDeXmlNode *pai, const QString &nome)
{
    // A null `pai` gives an empty text, so lookups can be chained without testing each step. An
    // element that is present but blank gives the same result as a missing one.
    const TZIDeXmlNode *no = pai ? pai->Filhos().LocalizarPorNomeLocal(nome) : nullptr;
    return no ? no->ObterConteudo().trimmed() : QString();
}

// The first element of local name `nome` from `no` down, `no` included.
TZIDeXmlNode *Procurar(TZIDeXmlNode *no, const QString &nome)
{
    // Held in a variable because the list below carries only a pointer into its bytes, which must
    // stay alive during the search.
    const QByteArray utf8 = nome.toUtf8();
    return LeituraXml::Descendente(no, {utf8.constData()});
}

// Parses a received file (LerArquivoXml: its encoding and size checked) and returns
// its text; the reason of a refusal says which file could not be read.
QString CarregarArquivo(TZIDeXmlDocument &doc, const QString &caminho, const QString &oque)
{
    // Tested outside the try block so that this message reaches the caller unchanged instead of
    // being wrapped as an unreadable file.
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
        throw EZIDeDFeException(kArquivoNaoEncontrado);
    QString texto;
    try {
        texto = LerArquivoXml(caminho);
        doc.CarregarXml(texto);
    } catch (const std::exception &e) {
        throw EZIDeDFeException(QStringLiteral("%1 ilegível (\"%2\"): %3").arg(oque, caminho, QString::fromUtf8(e.what())));
    }
    // Callers dereference Raiz() without a test of their own and depend on this refusal.
    if (!doc.Raiz())
        throw EZIDeDFeException(QStringLiteral("%1 ilegível (\"%2\"): arquivo vazio.").arg(oque, caminho));
    return texto;
}

QString Elemento(const QString &nome, const QString &valor)
{
    // Only the value is escaped, so `nome` must already be a valid tag name. An empty value still
    // writes the element, as in <digVal></digVal>.
    return QLatin1Char('<') + nome + QLatin1Char('>') + EscaparTextoXml(valor) + QStringLiteral("</") + nome
           + QLatin1Char('>');
}

} // namespace

namespace ProcessadoDFe {

QString Carregar(TZIDeXmlDocument &doc, const QString &texto)
{
    try {
        doc.CarregarXml(texto);
        // An empty return therefore also promises a root element, which GerarXml relies on when it
        // examines the protocol.
        return doc.Raiz() ? QString() : QStringLiteral("documento vazio");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

QString ChaveDoDocumento(const TZIDeXmlNode *documento, const char *inf, const QString &prefixo)
{
    QString id;
    if (!LeituraXml::AtributoComoEscrito(LeituraXml::No(documento, inf), "Id", id) || !id.startsWith(prefixo))
        return {};
    // With the prefix "MDFe", an Id of "MDFe3524" gives "3524". The length of what remains is not
    // checked here.
    return id.mid(prefixo.size());
}

} // namespace ProcessadoDFe

// Only the family's constants and the version are set here. Paths, texts and protocol fields keep
// their defaults until the caller fills them before GerarXml.
TProcDFe::TProcDFe(const QString &versao, const QString &atributoNamespace, const QString &tagProc,
                   const QString &tagDFe)
    : Versao(versao), AtributoNamespace(atributoNamespace), TagProc(tagProc), TagDFe(tagDFe)
{
}

namespace ProtocoloDFe {

bool AutorizaODocumento(const TCamposProtocolo &p, int cStat, const TDocumentoDoProtocolo &d)
{
    // The status given by the caller and the protocol's own must agree: 150 against a protocol of
    // 100 is refused, and so is 204 on both sides.
    if (p.cStat != cStat || (cStat != 100 && cStat != 150))
        return false;
    // The empty test comes first because two empty keys would otherwise compare as equal.
    if (d.chave.isEmpty() || p.chDFe != d.chave)
        return false;
    // An unknown digest in `d` accepts whatever the protocol carries, but a known one is not
    // matched by a protocol whose digVal is empty.
    return Texto::SoDigitos(p.nProt) && p.tpAmb == d.tpAmb && (d.digest.isEmpty() || p.digVal == d.digest);
}

bool AutorizaOutroDocumento(const TCamposProtocolo &p, int cStat, const TDocumentoDoProtocolo &d)
{
    if (p.cStat != cStat || (cStat != 100 && cStat != 150))
        return false;
    if (d.chave.isEmpty() || p.chDFe != d.chave || !Texto::SoDigitos(p.nProt) || p.tpAmb != d.tpAmb)
        return false;
    // A missing digest proves no difference, so both must be present. For the same arguments this
    // function and AutorizaODocumento are never both true, but both can be false, as when only the
    // protocol lacks its digest.
    return !d.digest.isEmpty() && !p.digVal.isEmpty() && p.digVal != d.digest;
}

QString MotivoSemProtocolo(int cStat)
{
    // AguardaConsulta recognises stored rows by comparing with this exact text, so new wording
    // would stop it from recognising rows already saved.
    return QStringLiteral("Status %1 sem protocolo correspondente; consultar a chave").arg(cStat);
}

QString MotivoSemResposta(const QString &causa)
{
    // This fixed part must stay at the front: AguardaConsulta tests for it as a prefix, which lets
    // any cause follow it.
    const QString motivo =
        QStringLiteral("Falha na Transmissão: sem resposta da SEFAZ, que pode ter recebido o documento; consultar a chave");
    // Line breaks and runs of spaces in the cause become single spaces, and a blank cause adds no
    // dangling separator.
    const QString c = causa.simplified();
    return c.isEmpty() ? motivo : motivo + QStringLiteral(" - ") + c;
}

bool AguardaConsulta(int cStat, const QString &xMotivo)
{
    // A duplicate: the authority holds a document of this key. 103 to 106: a batch
    // received, processed or in processing without this document's result.
    if (cStat == 204 || (cStat >= 103 && cStat <= 106))
        return true;
    // Past this point only status 0 counts. A row with another status is not held back, even if
    // its reason has one of the texts below.
    if (cStat != 0)
        return false;
    const QString m = xMotivo.trimmed();
    // The no-answer reason may end in a cause, hence the prefix test; the other two have no
    // variable ending and must match whole. "Status 110 sem protocolo correspondente; consultar a
    // chave" does not match.
    return m.startsWith(MotivoSemResposta()) || m == MotivoSemProtocolo(100) || m == MotivoSemProtocolo(150);
}

bool ChaveDesconhecida(int cStat) { return cStat == 217; }

QString TextoSemDecisaoDaChave(const QString &chave, const QString &resposta, const QString &naoFeito)
{
    // `naoFeito` is placed straight before a colon, so it should come without a final full stop.
    // The three values are substituted in one pass, so a "%2" inside the answer stays literal.
    return QStringLiteral("Este documento foi enviado à SEFAZ e a resposta não chegou: ele pode já estar autorizado.\n"
                          "A consulta da chave %1 não trouxe uma decisão sobre ele (%2).\n%3: tente de novo em "
                          "instantes.")
        .arg(chave, resposta.trimmed().isEmpty() ? QStringLiteral("sem resposta da SEFAZ") : resposta.trimmed(),
             naoFeito);
}

QString TextoAutorizacaoDeOutroDocumento(const QString &chave, const QString &nProt, const QDateTime &dhRecbto,
                                         bool aguardaConsulta)
{
    // The moment as the authority wrote it (its own offset).
    const QString quando = dhRecbto.isValid() ? dhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                              : QStringLiteral("data não informada");
    // Only a row awaiting the query is held back by it: any other is sent, built again
    // or deleted as usual.
    const QString efeito = aguardaConsulta ? QStringLiteral("Por isso o documento guardado não é enviado, gerado de "
                                                            "novo nem excluído, e nada do que está gravado foi alterado.")
                                           : QStringLiteral("Nada do que está gravado foi alterado.");
    return QStringLiteral("A SEFAZ autorizou sob a chave %1 um documento que não é o guardado aqui (protocolo %2, "
                          "de %3).\n%4")
        .arg(chave, nProt, quando, efeito);
}

} // namespace ProtocoloDFe

QString TProcDFe::Namespace() const
{
    // xmlns="..." (or with single quotes): the text between the quotes.
    static const QRegularExpression entreAspas(QStringLiteral("([\"'])(.*?)\\1"));
    // The closing quote must be the same kind as the opening one, and group 2 is what lies
    // between: xmlns="urn:x" gives urn:x. Only the first quoted value is taken, so xmlns has to be
    // the first attribute.
    return entreAspas.match(AtributoNamespace).captured(2);
}

QString TProcDFe::TagInf() const
{
    return TagDFe == QLatin1String("CTe") ? QStringLiteral("infCte") : QStringLiteral("inf") + TagDFe;
}

QString TProcDFe::Sigla() const
{
    return TagDFe.endsWith(QLatin1Char('e')) ? TagDFe.chopped(1) + QStringLiteral("-e") : TagDFe;
}

QString TProcDFe::MotivoSemProtocolo() const
{
    // The key comes from a file and its length is unchecked, so the cut at 60 keeps the message
    // short; a normal 44-character key appears whole.
    return QStringLiteral("A resposta não traz o protocolo do %1 de chave \"%2\".").arg(Sigla(), chDFe.left(60));
}

QString TProcDFe::MotivoSemNumero() const
{
    return QStringLiteral("O protocolo do %1 de chave \"%2\" não traz o número (nProt).").arg(Sigla(), chDFe.left(60));
}

QString TProcDFe::ProtocoloDaSituacao(const QString &caminho)
{
    // Repeated from CarregarArquivo because the catch below turns exceptions into a reason, and a
    // missing file must still be raised to GerarXml's caller.
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
        throw EZIDeDFeException(kArquivoNaoEncontrado);
    try {
        TZIDeXmlDocument doc;
        CarregarArquivo(doc, caminho, QStringLiteral("Resposta da consulta da situação"));
        // The protocol is expected directly under the root, and only the first one is considered;
        // ProtocoloDoRecibo instead searches a batch for the matching key.
        TZIDeXmlNode *prot = doc.Raiz()->Filhos().LocalizarPorNomeLocal(QStringLiteral("prot") + TagDFe);
        TZIDeXmlNode *info = prot ? prot->Filhos().LocalizarPorNomeLocal(QStringLiteral("infProt")) : nullptr;
        TZIDeXmlNode *chave = info ? info->Filhos().LocalizarPorNomeLocal(QStringLiteral("ch") + TagDFe) : nullptr;
        // A protocol of another document is never taken, even when nProt was set beforehand.
        if (!chave) {
            m_motivo = MotivoSemProtocolo();
            return QString();
        }
        if (chave->ObterConteudo().trimmed() != chDFe.trimmed()) {
            m_motivo = QStringLiteral("Protocolo da chave \"%1\", não do %2 de chave \"%3\".")
                           .arg(chave->ObterConteudo().trimmed().left(60), Sigla(), chDFe.left(60));
            return QString();
        }
        TZIDeXmlNode *numero = info->Filhos().LocalizarPorNomeLocal(QStringLiteral("nProt"));
        // Replaces the number the caller may have set, even with an empty text.
        nProt = numero ? numero->ObterConteudo().trimmed() : QString();
        if (nProt.isEmpty()) {
            m_motivo = MotivoSemNumero();
            return QString();
        }
        QString protocolo = QString::fromUtf8(prot->ObterXmlExterno());
        // An existing Id is kept. Otherwise a bare <infProt> start tag receives one made from the
        // number: nProt 135 gives Id="ID135".
        if (!protocolo.contains(QLatin1String("infProt Id")))
            protocolo.replace(QLatin1String("<infProt>"),
                              QStringLiteral("<infProt Id=\"ID") + EscaparTextoXml(nProt) + QStringLiteral("\">"));
        return protocolo;
    } catch (const std::exception &e) {
        m_motivo = QString::fromUtf8(e.what());
        return QString();
    }
}

QString TProcDFe::ProtocoloDoRecibo(const QString &caminho)
{
    TZIDeXmlDocument doc;
    // There is no catch here, so a missing or unreadable receipt answer is raised out of GerarXml,
    // unlike an unreadable situation answer, which becomes a reason.
    CarregarArquivo(doc, caminho, QStringLiteral("Resposta da consulta do recibo"));
    TZIDeXmlNode *resposta = doc.Raiz();
    const QString tagChave = QStringLiteral("ch") + TagDFe;
    // This is the status of the answer as a whole, read directly under its root, not the status
    // inside a protocol.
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
        // When the cancellation group names no key, the first one anywhere in the answer is used.
        // It still has to equal chDFe below, and a missing group is refused whatever key was
        // found.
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
    // Without a matching group this empties nProt, so no earlier number survives a refusal.
    nProt = TextoDoFilho(grupo, QStringLiteral("nProt"));
    // A protocol of another document, or none, gives no envelope.
    if (!grupo || chave != chDFe.trimmed()) {
        m_motivo = MotivoSemProtocolo();
        return QString();
    }
    if (nProt.isEmpty()) {
        m_motivo = MotivoSemNumero();
        return QString();
    }

    // The protocol's own values; the environment and the application version of the
    // answer stand in where the protocol does not repeat them, and so does the
    // answer's status for a cancellation (the status of a protocol is its own).
    const auto valor = [&](const char *tag, bool daResposta) {
        const QString nome = QLatin1String(tag);
        // `grupo` cannot be null after the tests above. An element that is present but empty
        // counts as the protocol's own value, so the answer's value replaces only a missing one.
        if (const TZIDeXmlNode *no = grupo->Filhos().LocalizarPorNomeLocal(nome))
            return no->ObterConteudo().trimmed();
        return daResposta ? TextoDoFilho(resposta, nome) : QString();
    };
    // A cancellation is written in the same shape as an authorisation. If the answer's status is
    // 101 and infCanc has no cStat, 101 is written; in a batch answer of status 104, a protocol
    // without cStat gets an empty element, not 104.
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
    // The message text depends on the code: an xMsg without a cMsg is left out.
    if (!cMsg.isEmpty())
        r += Elemento(QStringLiteral("cMsg"), cMsg) + Elemento(QStringLiteral("xMsg"), valor("xMsg", false));
    return r + QStringLiteral("</infProt></prot") + TagDFe + QLatin1Char('>');
}

QString TProcDFe::ProtocoloDosCampos() const
{
    // Chooses the zone for the offset of dhRecbto. A verAplic starting with "SV" takes precedence;
    // otherwise the first two digits of the key decide, so a key starting 3524 passes 35.
    const QString uf = verAplic.startsWith(QLatin1String("SV")) ? QStringLiteral("SV") : CodigoUFparaUF(chDFe.left(2).toInt());
    // The fields are written as they stand. Being an int, cMsg always appears here, as
    // <cMsg>0</cMsg> by default, whereas ProtocoloDoRecibo omits an empty one.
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
    // Cleared first because a later step fills in a general reason only when no specific one has
    // been recorded during this call.
    m_motivo.clear();
    const QString ns = Namespace();
    // Files are read only when both texts are empty; supplying just one leads to the refusal
    // below. The texts stay filled after the call, so clear both before preparing the object from
    // other paths.
    if (XmlDFe.isEmpty() && XmlProt.isEmpty()) {
        nProt = Texto::SoNumeros(nProt, true);
        TZIDeXmlDocument lido;
        const QString documento = CarregarArquivo(lido, PathDFe, QStringLiteral("Documento"));
        // The key of the document the readers take (the first TagDFe of the family's
        // namespace), from its own inf element.
        chDFe = ProcessadoDFe::ChaveDoDocumento(LeituraXml::ElementoNoNamespace(lido.Raiz(), TagDFe, ns),
                                                TagInf().toUtf8().constData(), TagDFe);
        // Checked before a protocol is chosen, since all three sources use chDFe. This failure is
        // raised rather than left in m_motivo.
        if (chDFe.trimmed().isEmpty())
            throw EZIDeDFeException(QStringLiteral("Numero da chave da DFe:Nenhum valor informado"));

        // Neither path selects the inherited fields and exactly one selects its reader. With both
        // set, `protocolo` stays empty and the call ends in the refusal below.
        const bool situacao = !PathRetConsSitDFe.isEmpty();
        const bool recibo = !PathRetConsReciDFe.isEmpty();
        QString protocolo;
        if (!situacao && !recibo)
            protocolo = ProtocoloDosCampos();
        else if (situacao && !recibo)
            protocolo = ProtocoloDaSituacao(PathRetConsSitDFe);
        else if (recibo && !situacao)
            protocolo = ProtocoloDoRecibo(PathRetConsReciDFe);
        else
            m_motivo = QStringLiteral("Informe uma só resposta: a da consulta da situação ou a do recibo.");
        XmlDFe = documento;
        XmlProt = protocolo;
    }
    if (XmlDFe.isEmpty() || XmlProt.isEmpty()) {
        if (m_motivo.isEmpty())
            m_motivo = XmlDFe.isEmpty() ? QStringLiteral("Documento do %1 não informado.").arg(Sigla())
                                        : QStringLiteral("Protocolo do %1 não informado.").arg(Sigla());
        return QString();
    }

    // The document as a document of its own (it declares the namespaces it uses),
    // parsed without the tree's node wrappers: it may carry thousands of keys.
    QByteArray textoDocumento;
    try {
        textoDocumento = TZIDeXmlDocument::ElementoAutonomo(XmlDFe, TagDFe, ns);
    } catch (const std::exception &e) {
        m_motivo = QStringLiteral("Documento ilegível: ") + QString::fromUtf8(e.what());
        return QString();
    }
    if (textoDocumento.isEmpty()) {
        m_motivo = QStringLiteral("Documento sem o elemento %1 do namespace \"%2\".").arg(TagDFe, ns);
        return QString();
    }
    TZIDeXmlDocument prot;
    const QString erro = ProcessadoDFe::Carregar(prot, XmlProt);
    const QString tagProt = QStringLiteral("prot") + TagDFe;
    // Null only when parsing failed, and that case returns before the pointer is used.
    const TZIDeXmlNode *protocolo = erro.isEmpty() ? prot.Raiz() : nullptr;
    if (!erro.isEmpty()) {
        m_motivo = QStringLiteral("Protocolo ilegível: ") + erro;
        return QString();
    }
    // The root itself must be the protocol, so a whole answer wrapping it is refused. One without
    // a namespace is accepted because, once placed in the envelope, it inherits the default
    // namespace declared there.
    if (protocolo->ObterNomeLocal() != tagProt
        || !(protocolo->ObterNamespace().isEmpty() || protocolo->ObterNamespace() == ns)) {
        m_motivo = QStringLiteral("Protocolo sem o elemento %1 do namespace \"%2\".").arg(tagProt, ns);
        return QString();
    }

    // The protocol, read whole as that one element, follows as it was given, without a
    // declaration of its own.
    QString textoProtocolo = XmlProt;
    // XML allows a declaration only at the very start of a document, so one left in the middle
    // would make the envelope malformed.
    const QString declaracao = ZIDeDFeUtil::ObtemDeclaracaoXML(textoProtocolo);
    if (!declaracao.isEmpty())
        textoProtocolo = textoProtocolo.mid(textoProtocolo.indexOf(declaracao) + declaracao.size());
    const QString versao = EscaparTextoXml(Versao);
    QString r;
    // The 16 covers the fixed characters appended below: 1 + 1 + 9 + 2 + 2 + 1. The document is
    // counted in UTF-8 bytes, never fewer than its UTF-16 units, so the reserve is large enough.
    r.reserve(textoDocumento.size() + textoProtocolo.size() + 2 * TagProc.size() + AtributoNamespace.size()
              + versao.size() + 16);
    r += QLatin1Char('<');
    r += TagProc;
    r += QLatin1Char(' ');
    // Inserted without escaping because it is a complete attribute, quotes included, not a value.
    r += AtributoNamespace;
    r += QStringLiteral(" versao=\"");
    r += versao;
    r += QStringLiteral("\">");
    r += QString::fromUtf8(textoDocumento);
    r += textoProtocolo;
    r += QStringLiteral("</");
    r += TagProc;
    r += QLatin1Char('>');
    return r;
}
