/*
 * Builds the processed document by joining the text of a signed NF-e with the text of its
 * protocol. GerarXml drives it: with no texts given it reads the note file, which sets the key,
 * and then takes the protocol from a receipt answer, a situation answer or the object's own
 * fields. The order matters, because ProtocoloDoRecibo picks its group by that key. Problems are
 * collected as alerts in the generator shared by these steps, and a single alert stops the
 * document from being written.
 */
#include "dfe/messages/ZIDeProcNFe.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "platform/core/FusoHorario.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kArquivoNaoEncontrado = QStringLiteral("Arquivo não encontrado");
const QString kNenhumValor = QStringLiteral("Nenhum valor informado");

bool ArquivoExiste(const QString &caminho) { return !caminho.isEmpty() && QFileInfo(caminho).isFile(); }

QString LerArquivo(const QString &caminho)
{
    QFile f(caminho);
    // A file that exists but cannot be opened raises out of GerarXml, whereas a missing file is
    // caught earlier by ArquivoExiste and becomes an alert.
    if (!f.open(QIODevice::ReadOnly))
        throw ZAZOdAzududiza(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(caminho, f.errorString()));
    return QString::fromUtf8(f.readAll());
}

// The text between the first `inicio` and the next `fim` (markers excluded); empty when either is missing.
QString Entre(const QString &texto, const QString &inicio, const QString &fim)
{
    // For "<a>12</a>" with the markers "<a>" and "</a>", a is 0 and b is 5, so mid(3, 2) gives
    // "12". The search for the end starts after the first marker, so an earlier end marker is
    // ignored.
    const qsizetype a = texto.indexOf(inicio);
    if (a < 0)
        return QString();
    const qsizetype b = texto.indexOf(fim, a + inicio.size());
    return b < 0 ? QString() : texto.mid(a + inicio.size(), b - a - inicio.size());
}

// "<nome>" + the text found between the element's own tags in `fonte` + "</nome>".
QString Copia(const QString &nome, const QString &fonte)
{
    // The text comes from XML and is already escaped, so it must not be escaped again. A tag that
    // is missing, or that carries attributes, gives an empty element instead of being left out.
    return QLatin1Char('<') + nome + QLatin1Char('>')
           + Entre(fonte, QLatin1Char('<') + nome + QLatin1Char('>'), QStringLiteral("</") + nome + QLatin1Char('>'))
           + QStringLiteral("</") + nome + QLatin1Char('>');
}

// An element holding a field value, escaped.
QString Elemento(const QString &nome, const QString &valor)
{
    return QLatin1Char('<') + nome + QLatin1Char('>') + EscaparTextoXml(valor) + QStringLiteral("</") + nome
           + QLatin1Char('>');
}

} // namespace

TProcNFe::TProcNFe()
    : m_gerador(std::make_unique<TGerador>())
{
}

TProcNFe::~TProcNFe() = default;

// chNFe is a reference and is left out of this list on purpose: its default initialiser then binds
// it to this object's own chDFe. Binding it to the other object's key would tie the two together
// and could leave it dangling.
TProcNFe::TProcNFe(const TProcNFe &outro)
    : TCamposProtocolo(outro),
      m_gerador(std::make_unique<TGerador>())
{
    CopiarCampos(outro);
}

TProcNFe &TProcNFe::operator=(const TProcNFe &outro)
{
    if (this != &outro)
        CopiarCampos(outro);
    return *this;
}

void TProcNFe::CopiarCampos(const TProcNFe &o)
{
    // This also carries the key, since chNFe only refers to the base's chDFe. A field added to the
    // class needs its own line below, or copies will lose it.
    static_cast<TCamposProtocolo &>(*this) = o;
    Id = o.Id;
    Signature = o.Signature;
    Versao = o.Versao;
    XmlNFe = o.XmlNFe;
    XmlProt = o.XmlProt;
    PathNFe = o.PathNFe;
    PathRetConsReciNFe = o.PathRetConsReciNFe;
    PathRetConsSitNFe = o.PathRetConsSitNFe;
}

// Searches the receipt answer for the protNFe group whose key is that of this note and returns it
// as text, with nProt updated on the way. An empty result means that nothing usable was found.
// alertasAntes is the number of alerts recorded before the call.
QString TProcNFe::ProtocoloDoRecibo(const QString &arquivo, int alertasAntes)
{
    TZIDeXmlDocument recibo;
    try {
        recibo.CarregarXml(arquivo);
    } catch (const std::exception &e) {
        m_gerador->AdicionarAlerta(QStringLiteral("XR02"), QStringLiteral("PROTOCOLO"), QStringLiteral("PROTOCOLO"),
                                   QStringLiteral("XML inválido: ") + QString::fromUtf8(e.what()));
        return QString();
    }
    for (TZIDeXmlNode *grupo : LeituraXml::Descendentes(recibo.Raiz(), "protNFe")) {
        const TZIDeXmlNode *inf = LeituraXml::No(grupo, "infProt");
        const QString chaveGrupo = LeituraXml::Texto(inf, "chNFe");
        const QString protGrupo = LeituraXml::Texto(inf, "nProt");
        // Only the protocol of this NF-e is taken, even when nProt was set beforehand.
        if (chaveGrupo.trimmed() == chNFe.trimmed())
            nProt = protGrupo;
        // This alert is provisional: a batch answer may hold groups of other notes before the
        // right one. If no later group is accepted, the alerts stay and GerarXml gives false.
        if (chaveGrupo.trimmed() != chNFe.trimmed() || nProt.trimmed().isEmpty()) {
            m_gerador->AdicionarAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/NFe"),
                                       QStringLiteral("Numero do protocolo"), kNenhumValor);
            continue;
        }
        // The protocol goes into the processed note as written: its moment carries the
        // UTC offset where its layout requires it.
        try {
            // The moment itself is not used; the call is made for the exception it raises when the
            // value is not acceptable.
            LeituraXml::MomentoUTCSe(LeituraXml::FusoExigidoPelaVersao(grupo), inf, "dhRecbto");
        } catch (const ZAZOdAzududiza &e) {
            m_gerador->AdicionarAlerta(QStringLiteral("XR02"), QStringLiteral("PROTOCOLO"), QStringLiteral("PROTOCOLO"),
                                       QStringLiteral("Protocolo inválido: ") + e.Mensagem());
            return QString();
        }
        QString protocolo = QString::fromUtf8(grupo->ObterXmlExterno());
        // The 9 is the length of the bare infProt start tag. With protocol number 135 the tag
        // gains the Id "ID135"; a group that already has an Id is left untouched.
        if (!protocolo.contains(QLatin1String("infProt Id")))
            protocolo.replace(protocolo.indexOf(QLatin1String("<infProt>")), 9,
                              QStringLiteral("<infProt Id=\"ID") + EscaparTextoXml(protGrupo) + QStringLiteral("\">"));
        // The alerts of the groups that did not match are dropped; earlier ones stay.
        while (m_gerador->ListaDeAlertas().size() > alertasAntes)
            m_gerador->ListaDeAlertas().removeLast();
        return protocolo;
    }
    return QString();
}

QString TProcNFe::ProtocoloDaSituacao(const QString &arquivo) const
{
    // The first cStat in the text decides, which is the answer's own status when it comes ahead of
    // the protocol's.
    const QString situacao = Entre(arquivo, QStringLiteral("<cStat>"), QStringLiteral("</cStat>"));
    const bool cancelada = situacao == QLatin1String("101") || situacao == QLatin1String("151")
                           || situacao == QLatin1String("155");
    if (!cancelada) {
        // The authority's own protocol, whole: its infProt Id and its signature stay.
        const qsizetype a = arquivo.indexOf(QLatin1String("<protNFe"));
        const qsizetype b = a < 0 ? -1 : arquivo.indexOf(QLatin1String("</protNFe>"), a);
        // True only when both markers were found, as b is -1 otherwise. The 10 added below is the
        // length of the closing tag, so that the copy includes it.
        if (b > a) {
            QString protocolo = arquivo.mid(a, b - a + 10);
            const qsizetype inf = protocolo.indexOf(QLatin1String("<infProt>"));
            if (inf >= 0) // an answer without the Id gets the one of its protocol number
                protocolo.replace(inf, 9, QStringLiteral("<infProt Id=\"ID")
                                              + Entre(protocolo, QStringLiteral("<nProt>"), QStringLiteral("</nProt>"))
                                              + QStringLiteral("\">"));
            return protocolo;
        }
    }
    // Reached for a cancelled note, or when no complete protNFe was found. The start marker has no
    // closing bracket so that it matches with or without attributes. Moment and number come from
    // this part, while the other values are the first ones in the whole answer.
    const QString parte = cancelada ? Entre(arquivo, QStringLiteral("<infCanc"), QStringLiteral("</infCanc>"))
                                    : Entre(arquivo, QStringLiteral("<infProt"), QStringLiteral("</infProt>"));
    const QString protocolo = Entre(parte, QStringLiteral("<nProt>"), QStringLiteral("</nProt>"));
    return QStringLiteral("<protNFe versao=\"") + EscaparTextoXml(Versao) + QStringLiteral("\"><infProt Id=\"ID")
           + protocolo + QStringLiteral("\">") + Copia(QStringLiteral("tpAmb"), arquivo)
           + Copia(QStringLiteral("verAplic"), arquivo) + Copia(QStringLiteral("chNFe"), arquivo)
           + Copia(QStringLiteral("dhRecbto"), parte) + Copia(QStringLiteral("nProt"), parte)
           + Copia(QStringLiteral("digVal"), arquivo) + Copia(QStringLiteral("cStat"), arquivo)
           + Copia(QStringLiteral("xMotivo"), arquivo) + Copia(QStringLiteral("cMsg"), arquivo)
           + Copia(QStringLiteral("xMsg"), arquivo) + QStringLiteral("</infProt></protNFe>");
}

QString TProcNFe::ProtocoloManual() const
{
    // A filled Id wins; otherwise nProt serves as it is when it already contains "ID", and "135"
    // becomes "ID135".
    const QString id = !Id.isEmpty()                     ? Id
                       : nProt.contains(QLatin1String("ID")) ? nProt
                                                             : QStringLiteral("ID") + nProt;
    // The state decides the offset used below. With a verAplic starting with "SV" it comes from
    // the first two digits of the key; otherwise "SP_NFE" gives "SP".
    const QString uf = verAplic.startsWith(QLatin1String("SV")) ? CodigoUFparaUF(chNFe.left(2).toInt())
                                                                : verAplic.left(2);
    // A moment read with its own offset is moved to the state's offset, never relabelled.
    QString recebimento = MomentoComFuso(dhRecbto, uf);
    // The first 19 characters are the date and time without offset: "2014-03-01T10:20:30-03:00"
    // keeps everything up to the seconds. Versions are compared as text, so "2.00" is cut and
    // "3.10" is not.
    if (Versao < QLatin1String("3.10"))
        recebimento = recebimento.left(19);
    return QStringLiteral("<protNFe versao=\"") + EscaparTextoXml(Versao) + QStringLiteral("\"><infProt Id=\"")
           + EscaparTextoXml(id) + QStringLiteral("\">") + Elemento(QStringLiteral("tpAmb"), TipoAmbienteParaTexto(tpAmb))
           + Elemento(QStringLiteral("verAplic"), verAplic) + Elemento(QStringLiteral("chNFe"), chNFe)
           + Elemento(QStringLiteral("dhRecbto"), recebimento) + Elemento(QStringLiteral("nProt"), nProt)
           + Elemento(QStringLiteral("digVal"), digVal) + Elemento(QStringLiteral("cStat"), QString::number(cStat))
           + Elemento(QStringLiteral("xMotivo"), xMotivo) + Elemento(QStringLiteral("cMsg"), QString::number(cMsg))
           + Elemento(QStringLiteral("xMsg"), xMsg) + QStringLiteral("</infProt></protNFe>");
}

bool TProcNFe::GerarXml()
{
    TGerador &g = *m_gerador;
    // The result depends on the list being empty, so alerts of an earlier run must go first.
    g.ListaDeAlertas().clear();

    // Files are read only when both texts are empty; a single given text is enough to skip them.
    if (XmlNFe.isEmpty() && XmlProt.isEmpty()) {
        bool manual = false;
        QString textoNFe;
        if (!ArquivoExiste(PathNFe)) {
            g.AdicionarAlerta(QStringLiteral("XR04"), QStringLiteral("NFE"), QStringLiteral("NFE"), kArquivoNaoEncontrado);
        } else {
            textoNFe = LerArquivo(PathNFe);
            // The marker includes "NFe", so the key comes out as bare digits. It replaces a key
            // set by hand, and through the reference the base's chDFe too.
            chNFe = Entre(textoNFe, QStringLiteral("Id=\"NFe"), QStringLiteral("\""));
            if (chNFe.trimmed().isEmpty())
                g.AdicionarAlerta(QStringLiteral("XR01"), QStringLiteral("ID/NFE"), QStringLiteral("Numero da chave da NFe"),
                                  kNenhumValor);
        }

        const bool recibo = !PathRetConsReciNFe.isEmpty();
        const bool situacao = !PathRetConsSitNFe.isEmpty();
        // Without an answer file, a key or a protocol number is enough to build the protocol from
        // the fields.
        if (!recibo && !situacao) {
            if (chNFe.isEmpty() && nProt.isEmpty())
                g.AdicionarAlerta(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"), QStringLiteral("RECIBO/SITUAÇÃO"),
                                  kArquivoNaoEncontrado);
            else
                manual = true;
        }

        QString protocolo;
        if (recibo && !situacao && !manual) {
            if (!ArquivoExiste(PathRetConsReciNFe))
                g.AdicionarAlerta(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"), QStringLiteral("PROTOCOLO"),
                                  kArquivoNaoEncontrado);
            else
                protocolo = ProtocoloDoRecibo(LerArquivo(PathRetConsReciNFe), int(g.ListaDeAlertas().size()));
        }
        if (situacao && !recibo && !manual) {
            if (!ArquivoExiste(PathRetConsSitNFe))
                g.AdicionarAlerta(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"), QStringLiteral("SITUAÇÃO"),
                                  kArquivoNaoEncontrado);
            else
                protocolo = ProtocoloDaSituacao(LerArquivo(PathRetConsSitNFe));
        }
        if (manual)
            protocolo = ProtocoloManual();

        // Both texts are stored in the object, so once either is filled a later call works in text
        // mode and ignores the paths until both are cleared.
        XmlNFe = textoNFe;
        XmlProt = protocolo;
    }

    if (g.ListaDeAlertas().isEmpty() && !XmlNFe.isEmpty() && !XmlProt.isEmpty()) {
        g.setArquivoFormatoXML(QString());
        g.GerarGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
        g.GerarGrupo(QStringLiteral("nfeProc versao=\"") + EscaparTextoXml(Versao) + QStringLiteral("\" xmlns=\"")
                     + kNamespaceNFe + QLatin1Char('"'));
        // Entre leaves out its markers, so they are put back here. Cutting at the NFe element
        // drops an XML declaration before it, which may not stand inside another document, and
        // copying the text unchanged keeps the signed content intact.
        g.GerarTexto(QStringLiteral("<NFe xmlns") + Entre(XmlNFe, QStringLiteral("<NFe xmlns"), QStringLiteral("</NFe>"))
                     + QStringLiteral("</NFe>"));
        g.GerarTexto(XmlProt);
        g.GerarGrupo(QStringLiteral("/nfeProc"));
    }
    return g.ListaDeAlertas().isEmpty();
}
