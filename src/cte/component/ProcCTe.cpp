/*
 * Joins a signed CT-e and its authorisation protocol into one processed XML, obtaining both from
 * files or from the protocol fields when needed. GerarXML drives it: it resets the alerts, calls
 * MontarDeArquivos when both texts are empty, checks and parses the two halves, and writes only
 * after everything has passed. The alert list is the shared state that carries failures from the
 * helpers back to GerarXML. chCTe is the other link: it must be taken from the document before an
 * answer file is read, since protocols are compared with it.
 */
#include "cte/component/ProcCTe.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include <QFileInfo>

#include <exception>

namespace cte {

using LeituraXml::Descendente;
using LeituraXml::Descendentes;
using LeituraXml::TextoComoEscrito;

namespace {

const QString kNamespaceCTe = QStringLiteral("http://www.portalfiscal.inf.br/cte");
const QString kArquivoNaoEncontrado = QStringLiteral("Arquivo não encontrado");
const QString kNenhumValor = QStringLiteral("Nenhum valor informado");

using ProcessadoDFe::Carregar;

// The key of a document element: its infCte Id without the "CTe" prefix.
QString ChaveDoDocumento(const TZIDeXmlNode *documento)
{
    return ProcessadoDFe::ChaveDoDocumento(documento, "infCte", QStringLiteral("CTe"));
}

// "<protCTe versao=...><infProt" with its Id when there is one, up to the ">".
QString AberturaProtocolo(const QString &versao, const QString &id)
{
    // Version and Id are escaped because they land inside quoted attributes. The text ends with
    // infProt open, so a caller must append the fields and close both infProt and protCTe.
    QString r = QStringLiteral("<protCTe versao=\"") + EscaparTextoXml(versao) + QStringLiteral("\"><infProt");
    if (!id.isEmpty())
        r += QStringLiteral(" Id=\"") + EscaparTextoXml(id) + QLatin1Char('"');
    return r + QLatin1Char('>');
}

QString Elemento(const QString &tag, const QString &conteudo)
{
    // Empty content still yields an opening and a closing tag; to leave an element out, a caller
    // has to skip the call.
    return QLatin1Char('<') + tag + QLatin1Char('>') + EscaparTextoXml(conteudo) + QStringLiteral("</") + tag
           + QLatin1Char('>');
}

} // namespace

TProcCTe::TProcCTe() = default;
TProcCTe::~TProcCTe() = default;
TProcCTe::TProcCTe(TProcCTe &&) noexcept = default;
TProcCTe &TProcCTe::operator=(TProcCTe &&) noexcept = default;

TGerador &TProcCTe::Gerador()
{
    // A record used only for its protocol fields never allocates a generator. A moved-from object
    // has none either and gets a new one here on its next use.
    if (!m_gerador)
        m_gerador = std::make_unique<TGerador>();
    return *m_gerador;
}

bool TProcCTe::GerarXML()
{
    TGerador &g = Gerador();
    g.ListaDeAlertas().clear();
    // With one text set the files are not consulted and the other half is reported missing below.
    // MontarDeArquivos stores its results in these same members, so an object reused for another
    // document needs both emptied first, or the earlier texts are taken again.
    if (XMLDocumento.isEmpty() && XMLProtocolo.isEmpty())
        MontarDeArquivos();
    if (!g.ListaDeAlertas().isEmpty())
        return false;

    // Neither half may be missing: an envelope without its document or its protocol
    // would replace a good file.
    if (XMLDocumento.trimmed().isEmpty())
        g.AdicionarAlerta(QStringLiteral("XR01"), QStringLiteral("CTe"), QStringLiteral("Documento do CTe"), kNenhumValor);
    if (XMLProtocolo.trimmed().isEmpty())
        g.AdicionarAlerta(QStringLiteral("XR01"), QStringLiteral("protCTe"), QStringLiteral("Protocolo do CTe"),
                          kNenhumValor);
    if (!g.ListaDeAlertas().isEmpty())
        return false;

    // Both halves are parsed before giving up, so one call reports the problems of both. The node
    // pointers lead into doc and prot, which must stay alive until the envelope is written.
    TZIDeXmlDocument doc;
    QString erro = Carregar(doc, XMLDocumento);
    TZIDeXmlNode *documento =
        erro.isEmpty() ? Descendente(doc.Raiz(), {"CTe", "CTeOS", "GTVe", "CTeSimp"}, kNamespaceCTe) : nullptr;
    if (!erro.isEmpty())
        g.AdicionarAlerta(QStringLiteral("XR02"), QStringLiteral("CTe"), QStringLiteral("Documento do CTe"),
                          QStringLiteral("XML inválido: ") + erro);
    else if (!documento)
        g.AdicionarAlerta(QStringLiteral("XR02"), QStringLiteral("CTe"), QStringLiteral("Documento do CTe"),
                          QStringLiteral("Elemento CTe, CTeOS, GTVe ou CTeSimp não encontrado"));

    TZIDeXmlDocument prot;
    erro = Carregar(prot, XMLProtocolo);
    // The protocol must be the root element itself: a protCTe still wrapped in a service answer is
    // refused, while the document may sit below the root.
    TZIDeXmlNode *protocolo = erro.isEmpty() && prot.Raiz() && prot.Raiz()->TemNomeLocal("protCTe") ? prot.Raiz() : nullptr;
    if (!erro.isEmpty())
        g.AdicionarAlerta(QStringLiteral("XR02"), QStringLiteral("protCTe"), QStringLiteral("Protocolo do CTe"),
                          QStringLiteral("XML inválido: ") + erro);
    else if (!protocolo)
        g.AdicionarAlerta(QStringLiteral("XR02"), QStringLiteral("protCTe"), QStringLiteral("Protocolo do CTe"),
                          QStringLiteral("Elemento protCTe não encontrado"));
    if (!g.ListaDeAlertas().isEmpty())
        return false;

    chCTe = ChaveDoDocumento(documento);
    QString envelope;
    if (documento->TemNomeLocal("CTeOS"))
        envelope = QStringLiteral("cteOSProc");
    else if (documento->TemNomeLocal("GTVe"))
        envelope = QStringLiteral("GTVeProc");
    else if (documento->TemNomeLocal("CTeSimp"))
        envelope = QStringLiteral("cteSimpProc");
    else
        envelope = QStringLiteral("cteProc");

    // The old output is dropped only here, after the last check that can refuse the input.
    g.setArquivoFormatoXML(QString());
    // GerarGrupo receives the whole inside of a tag: the prolog with its question marks, the
    // opening tag with its attributes, and at the end the name with a leading slash.
    g.GerarGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
    g.GerarGrupo(envelope + QStringLiteral(" versao=\"") + EscaparTextoXml(Versao) + QStringLiteral("\" xmlns=\"")
                 + kNamespaceCTe + QLatin1Char('"'));
    // Each part as a document of its own: it declares the namespaces it uses.
    g.GerarTexto(QString::fromUtf8(documento->ObterXmlExternoAutonomo()));
    g.GerarTexto(QString::fromUtf8(protocolo->ObterXmlExternoAutonomo()));
    g.GerarGrupo(QLatin1Char('/') + envelope);
    return true;
}

void TProcCTe::MontarDeArquivos()
{
    TGerador &g = Gerador();
    QString textoCTe;
    if (ArquivoCTe.isEmpty() || !QFileInfo(ArquivoCTe).isFile()) {
        g.AdicionarAlerta(QStringLiteral("XR04"), QStringLiteral("CTe"), QStringLiteral("CTe"), kArquivoNaoEncontrado);
    } else {
        // A read error becomes an alert and leaves textoCTe empty, which in turn clears chCTe and
        // adds an XR01 alert for the key.
        try {
            textoCTe = LerArquivoXml(ArquivoCTe);
        } catch (const std::exception &e) {
            g.AdicionarAlerta(QStringLiteral("XR02"), QStringLiteral("CTe"), QStringLiteral("CTe"),
                              QStringLiteral("XML inválido: ") + QString::fromUtf8(e.what()));
        }
        TZIDeXmlDocument doc;
        // Carregar returns the error text, so empty means parsed. On failure the key is cleared;
        // one left from earlier use could otherwise match a protocol that is not this document's.
        if (!textoCTe.isEmpty() && Carregar(doc, textoCTe).isEmpty())
            chCTe = ChaveDoDocumento(Descendente(doc.Raiz(), {"CTe", "CTeOS", "GTVe", "CTeSimp"}, kNamespaceCTe));
        else
            chCTe.clear();
        if (chCTe.trimmed().isEmpty())
            g.AdicionarAlerta(QStringLiteral("XR01"), QStringLiteral("ID/CTe"), QStringLiteral("Numero da chave do CTe"),
                              kNenhumValor);
    }

    const bool recibo = !ArquivoRetRecibo.isEmpty();
    const bool situacao = !ArquivoRetSituacao.isEmpty();
    QString protocolo;
    // The protocol fields are the source when no answer file is named, else the single file that
    // is. With both named no branch runs, the protocol stays empty and GerarXML returns false.
    if (!recibo && !situacao) {
        if (chCTe.isEmpty() && nProt.isEmpty())
            g.AdicionarAlerta(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"), QStringLiteral("RECIBO/SITUAÇÃO"),
                              kArquivoNaoEncontrado);
        else
            protocolo = ProtocoloDosCampos();
    } else if (recibo && !situacao) {
        if (!QFileInfo(ArquivoRetRecibo).isFile())
            g.AdicionarAlerta(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"), QStringLiteral("PROTOCOLO"),
                              kArquivoNaoEncontrado);
        else
            protocolo = ProtocoloDoRecibo(LerArquivoXml(ArquivoRetRecibo));
    } else if (situacao && !recibo) {
        if (!QFileInfo(ArquivoRetSituacao).isFile())
            g.AdicionarAlerta(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"), QStringLiteral("SITUAÇÃO"),
                              kArquivoNaoEncontrado);
        else
            protocolo = ProtocoloDaSituacao(LerArquivoXml(ArquivoRetSituacao));
    }
    XMLDocumento = textoCTe;
    XMLProtocolo = protocolo;
}

QString TProcCTe::ProtocoloDoRecibo(const QString &texto)
{
    TGerador &g = Gerador();
    TZIDeXmlDocument doc;
    const QString erro = Carregar(doc, texto);
    if (!erro.isEmpty()) {
        g.AdicionarAlerta(QStringLiteral("XR02"), QStringLiteral("PROTOCOLO"), QStringLiteral("PROTOCOLO"),
                          QStringLiteral("XML inválido: ") + erro);
        return {};
    }
    // The answer may hold protocols of several documents; the one whose chCTe equals the
    // document's supplies nProt. With no protCTe at all the result is empty and no alert is added
    // here, which leaves GerarXML to report the blank protocol.
    for (TZIDeXmlNode *p : Descendentes(doc.Raiz(), "protCTe")) {
        const TZIDeXmlNode *inf = LeituraXml::No(p, "infProt");
        if (TextoComoEscrito(inf, "chCTe") == chCTe)
            nProt = TextoComoEscrito(inf, "nProt");
        if (!nProt.isEmpty()) {
            // Protocols passed over have each left an XR01 alert, and GerarXML takes any alert as
            // failure, so a match has to remove them. If nProt starts empty and the third of three
            // protocols matches, two such alerts are dropped.
            g.ListaDeAlertas().clear();
            return QString::fromUtf8(p->ObterXmlExternoAutonomo());
        }
        g.AdicionarAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/CTe"), QStringLiteral("Numero do protocolo"),
                          kNenhumValor);
    }
    return {};
}

QString TProcCTe::ProtocoloDaSituacao(const QString &texto)
{
    TGerador &g = Gerador();
    TZIDeXmlDocument doc;
    const QString erro = Carregar(doc, texto);
    if (!erro.isEmpty()) {
        g.AdicionarAlerta(QStringLiteral("XR02"), QStringLiteral("SITUAÇÃO"), QStringLiteral("SITUAÇÃO"),
                          QStringLiteral("XML inválido: ") + erro);
        return {};
    }
    TZIDeXmlNode *raiz = doc.Raiz();
    TZIDeXmlNode *grupo = nullptr;
    // Status 101 at the root prefers the cancellation group infCanc, with infProt as the fallback.
    // Any other status looks for infProt alone. When no group is found the empty result makes
    // GerarXML fail.
    if (TextoComoEscrito(raiz, "cStat") == QLatin1String("101"))
        grupo = Descendente(raiz, {"infCanc"});
    if (!grupo)
        grupo = Descendente(raiz, {"infProt"});
    if (!grupo)
        return {};
    // A situation answer of another document gives this one no protocol.
    const QString chave = TextoComoEscrito(grupo, "chCTe");
    if (chave != chCTe) {
        g.AdicionarAlerta(QStringLiteral("XR01"), QStringLiteral("SITUAÇÃO/CTe"), QStringLiteral("Chave do protocolo"),
                          QStringLiteral("Protocolo da chave \"%1\", não do CT-e de chave \"%2\".")
                              .arg(chave.left(60), chCTe.left(60)));
        return {};
    }
    const TZIDeXmlAttribute *id = grupo->Atributos().Localizar(QStringLiteral("Id"));
    // The protocol is rebuilt from the group's texts, not copied, because the group may be infCanc
    // while the envelope needs a protCTe. The list below fixes the order of the elements, and
    // fields outside it and the message are not carried over. The version comes from Versao, not
    // from the answer.
    QString r = AberturaProtocolo(Versao, id ? id->ObterConteudo() : QString());
    for (const char *tag : {"tpAmb", "verAplic", "chCTe", "dhRecbto", "nProt", "digVal", "cStat", "xMotivo"})
        r += Elemento(QLatin1String(tag), TextoComoEscrito(grupo, tag));
    r += QStringLiteral("</infProt>");
    // The message is read inside the group but written in infFisco, beside infProt.
    if (LeituraXml::No(grupo, "cMsg"))
        r += QStringLiteral("<infFisco>") + Elemento(QStringLiteral("cMsg"), TextoComoEscrito(grupo, "cMsg"))
             + Elemento(QStringLiteral("xMsg"), TextoComoEscrito(grupo, "xMsg")) + QStringLiteral("</infFisco>");
    return r + QStringLiteral("</protCTe>");
}

QString TProcCTe::ProtocoloDosCampos() const
{
    // Fields are written as they stand, without checks; an invalid dhRecbto turns into an empty
    // element.
    QString r = AberturaProtocolo(Versao, Id) + Elemento(QStringLiteral("tpAmb"), TpAmbParaStr(tpAmb))
         + Elemento(QStringLiteral("verAplic"), verAplic) + Elemento(QStringLiteral("chCTe"), chCTe)
         + Elemento(QStringLiteral("dhRecbto"), dhRecbto.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")))
         + Elemento(QStringLiteral("nProt"), nProt) + Elemento(QStringLiteral("digVal"), digVal)
         + Elemento(QStringLiteral("cStat"), QString::number(cStat)) + Elemento(QStringLiteral("xMotivo"), xMotivo)
         + QStringLiteral("</infProt>");
    // Either half of the message is enough: cMsg 0 with a filled xMsg still writes infFisco, with
    // 0 as its cMsg.
    if (cMsg > 0 || !xMsg.isEmpty())
        r += QStringLiteral("<infFisco>") + Elemento(QStringLiteral("cMsg"), QString::number(cMsg))
             + Elemento(QStringLiteral("xMsg"), xMsg) + QStringLiteral("</infFisco>");
    return r + QStringLiteral("</protCTe>");
}

} // namespace cte
