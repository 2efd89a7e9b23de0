/*
 * Writes the situation query of one document and reads the answer for three families with a single
 * routine. A TNomesSituacao supplies the element names and the reading rules, so LerXml branches
 * on that data and not on the family. It goes through the root in a fixed order: header, receipt
 * fields, protocol, cancellation, events. Derived classes join in through LerProtocolo, called
 * only when a protocol is read, and LerEventos, which comes last.
 */
#include "dfe/messages/ZIDeConsSitNFe.h"

#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/messages/ZIDeLeituraEstrita.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeGerador.h"

using LeituraResposta::kNamespaceNFe;

QString TConsSitNFe::GerarXml() const
{
    return DFeWSApoio::PedidoSituacao(QStringLiteral("NFe"), kNamespaceNFe, Versao, tpAmb, chNFe);
}

namespace {

// Fields not passed here keep the struct's defaults: no other roots, the protocol read for any
// status, and lenient reading. All eight parameters are strings, so two swapped arguments would
// still compile.
TNomesSituacao Nomes(const QString &raiz, const QString &ns, const QString &chave, const QString &prot,
                     const QString &grupoCanc, const QString &procEvento, const QString &envelope,
                     const QString &documento)
{
    TNomesSituacao n;
    n.raiz = raiz;
    n.ns = ns;
    n.chave = chave;
    n.prot = prot;
    n.grupoCanc = grupoCanc;
    n.procEvento = procEvento;
    n.envelope = envelope;
    n.documento = documento;
    return n;
}

} // namespace

TNomesSituacao TNomesSituacao::NomesNFe()
{
    return Nomes(QStringLiteral("retConsSitNFe"), kNamespaceNFe, QStringLiteral("chNFe"), QStringLiteral("protNFe"),
                 QStringLiteral("retCancNFe"), QStringLiteral("procEventoNFe"), QStringLiteral("nfeProc"),
                 QStringLiteral("NFe"));
}

TNomesSituacao TNomesSituacao::NomesCTe()
{
    TNomesSituacao n = Nomes(QStringLiteral("retConsSitCTe"), LeituraResposta::kNamespaceCTe,
                             QStringLiteral("chCTe"), QStringLiteral("protCTe"), QString(),
                             QStringLiteral("procEventoCTe"), QStringLiteral("cteProc"), QStringLiteral("CTe"));
    n.estrito = true;
    n.fusoNoProtocolo = true;
    return n;
}

TNomesSituacao TNomesSituacao::NomesMDFe()
{
    TNomesSituacao n = Nomes(QStringLiteral("retConsSitMDFe"), LeituraResposta::kNamespaceMDFe,
                             QStringLiteral("chMDFe"), QStringLiteral("protMDFe"), QString(),
                             QStringLiteral("procEventoMDFe"), QStringLiteral("mdfeProc"), QStringLiteral("MDFe"));
    n.outrasRaizes = {QStringLiteral("retMDFe")};
    // For this family a protocol under any other root status is skipped: 100 reads it, 103 does
    // not.
    n.statusComProtocolo = {100, 101, 132};
    n.estrito = true;
    n.fusoNoProtocolo = true;
    return n;
}

TRetConsSitNFeBase::TRetConsSitNFeBase(const QString &Versao, const TNomesSituacao &nomes)
    : m_nomes(nomes),
      m_protNFe(std::make_unique<TProcDFe>(Versao, QStringLiteral("xmlns=\"") + nomes.ns + QLatin1Char('"'),
                                           nomes.envelope, nomes.documento)),
      m_retCancNFe(std::make_unique<TRetCancNFe>())
{
}

TRetConsSitNFeBase::~TRetConsSitNFeBase() = default;

bool TRetConsSitNFeBase::LerXml()
{
    return LeituraResposta::LerRaiz(XmlRetorno, [&](const TZIDeXmlNode *raiz) {
        using namespace LeituraResposta;
        using namespace LeituraXml;
        // The synchronous batch answer comes here with its root renamed to this one.
        const TNomesSituacao &n = m_nomes;
        // The root must bear the family's own name or one of its alternatives, in the family's
        // namespace.
        ExigirRaiz(raiz, QStringList{n.raiz} + n.outrasRaizes, {n.ns});
        // These buffers need names because constData() points into them and is used by the calls
        // below.
        const QByteArray chave = n.chave.toUtf8(), tagProt = n.prot.toUtf8();
        ExigirUnicos(raiz, {"tpAmb", "verAplic", "cStat", "xMotivo", "cUF", "dhRecbto", chave.constData(),
                            tagProt.constData(), "nRec"});
        LerCabecalho(raiz, n.estrito ? TRegrasCabecalho::Estritas() : TRegrasCabecalho::Lenientes());
        nRec = Texto(raiz, "nRec");
        // This offset rule follows the root's version in every family; fusoNoProtocolo governs
        // only the protocol's own time.
        dhRecbto = MomentoUTCSe(FusoExigidoPelaVersao(raiz), raiz, "dhRecbto");
        chNFe = Chave(raiz, chave.constData());

        // An empty list means no restriction, so the NF-e and CT-e read a protocol whatever cStat
        // is.
        const bool comProtocolo = n.statusComProtocolo.isEmpty() || n.statusComProtocolo.contains(cStat);
        if (const TZIDeXmlNode *prot = comProtocolo ? No(raiz, n.prot) : nullptr) {
            XMLprotNFe = XmlDoNo(prot);
            TRegrasProtocolo regras;
            regras.estrito = n.estrito;
            regras.fuso = n.fusoNoProtocolo ? TRegrasProtocolo::Fuso::PelaVersao : TRegrasProtocolo::Fuso::Nunca;
            regras.mensagem = TRegrasProtocolo::Mensagem::FiscoAoLado;
            // The result is not tested: a protocol without infProt leaves the fields as they were,
            // and LerProtocolo still receives the element.
            LerGrupoProtocolo(prot, n.chave, regras, *m_protNFe);
            LerProtocolo(prot);
        }

        // Zeroed on each read that gets this far, so a status left from an earlier answer is not
        // taken for this one's. The other cancellation fields are not cleared, so check cStat
        // before using them.
        m_retCancNFe->cStat = 0;
        if (cStat == 101 || cStat == 151 || cStat == 155) {
            // The NF-e looks for infCanc inside retCancNFe; the CT-e and MDF-e, whose group name
            // is empty, look directly under the root.
            const TZIDeXmlNode *grupo = n.grupoCanc.isEmpty() ? raiz : No(raiz, n.grupoCanc);
            if (const TZIDeXmlNode *inf = No(grupo, "infCanc")) {
                TRetCancNFe &c = *m_retCancNFe;
                // The lenient reading applies here even to families marked strict, whose rule
                // covers the root and the protocol.
                c.tpAmb = AmbienteLeniente(Texto(inf, "tpAmb"));
                c.verAplic = Texto(inf, "verAplic");
                c.cStat = Inteiro(inf, "cStat");
                c.xMotivo = Texto(inf, "xMotivo");
                c.cUF = Inteiro(inf, "cUF");
                c.chNFe = Texto(inf, n.chave);
                c.dhRecbto = Momento(inf, "dhRecbto");
                c.nProt = Texto(inf, "nProt");
            }
        }

        QStringList eventos;
        // Each event is exported as standalone XML because its reader parses it as a document of
        // its own.
        for (const TZIDeXmlNode *evento : Todos(raiz, n.procEvento.toUtf8().constData()))
            eventos << QString::fromUtf8(evento->ObterXmlExternoAutonomo());
        // Called even with an empty list, so that the derived class replaces the events of an
        // earlier read.
        LerEventos(eventos);
        return true;
    });
}
