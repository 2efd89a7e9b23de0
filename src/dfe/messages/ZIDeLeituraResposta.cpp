/*
 * Parses the XML text of an answer, lets a caller's function read the tree, and turns a failure
 * into false plus a reason kept per thread. LerRaiz drives this: the function it receives can call
 * ExigirRaiz and the strict readers, and what they raise ends up as the stored reason. Ilegivel
 * and MotivoUltimaRecusa must therefore run on the same thread, before another LerRaiz or
 * EsquecerMotivo clears it.
 */
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/messages/ZIDeLeituraEstrita.h"
#include "dfe/xml/ZIDeLeituraXml.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/codes/ZIDeConversao.h"

namespace LeituraResposta {

namespace {
// Kept per thread: the services of a component run on its caller's thread.
thread_local QString ultimaRecusa;
} // namespace

bool LerRaiz(const QString &xml, const std::function<bool(const TZIDeXmlNode *raiz)> &le)
{
    ultimaRecusa.clear();
    if (xml.isEmpty()) {
        ultimaRecusa = QStringLiteral("resposta vazia");
        return false;
    }
    try {
        TZIDeXmlDocument doc;
        doc.CarregarXml(xml);
        // The document lives only inside this block, so the function must copy out the values it
        // needs and keep no node pointer.
        const bool lido = le(doc.Raiz());
        if (!lido)
            ultimaRecusa = QStringLiteral("falta um grupo obrigatório da resposta");
        return lido;
    } catch (const ZAZOdAzududiza &e) {
        // These two types come before std::exception so that their own message text is stored;
        // only the last handler has to decode what() as UTF-8.
        ultimaRecusa = e.Mensagem();
    } catch (const EZIDeXmlException &e) {
        ultimaRecusa = e.Mensagem();
    } catch (const std::exception &e) {
        ultimaRecusa = QString::fromUtf8(e.what());
    }
    return false;
}

QString MotivoUltimaRecusa() { return ultimaRecusa; }

void EsquecerMotivo() { ultimaRecusa.clear(); }

QString Ilegivel(const QString &texto)
{
    // With the reason "resposta vazia", the text "Erro" becomes "Erro (resposta vazia): ". Only
    // the literal goes through arg, so a "%1" inside the caller's text stays as it is.
    return ultimaRecusa.isEmpty() ? texto + QStringLiteral(": ") : texto + QStringLiteral(" (%1): ").arg(ultimaRecusa);
}

const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kNamespaceCTe = QStringLiteral("http://www.portalfiscal.inf.br/cte");
const QString kNamespaceMDFe = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");

const QStringList &NamespacesFiscais()
{
    static const QStringList todos{kNamespaceNFe, kNamespaceCTe, kNamespaceMDFe};
    return todos;
}

QStringList NamespacesDaSigla(const QString &sigla)
{
    if (sigla.isEmpty() || sigla.compare(QLatin1String("NFe"), Qt::CaseInsensitive) == 0)
        return {kNamespaceNFe};
    if (sigla.compare(QLatin1String("CTe"), Qt::CaseInsensitive) == 0)
        return {kNamespaceCTe};
    if (sigla.compare(QLatin1String("MDFe"), Qt::CaseInsensitive) == 0)
        return {kNamespaceMDFe};
    // The match is on the whole suffix, so "CTeOS" is not taken as "CTe" and gets all three.
    return NamespacesFiscais();
}

void ExigirRaiz(const TZIDeXmlNode *raiz, const QStringList &nomes, const QStringList &namespaces, bool ignorarCaixa)
{
    if (!raiz)
        throw ZAZOdAzududiza(QStringLiteral("Resposta sem elemento raiz."));
    const QString nome = raiz->ObterNomeLocal();
    // The lists are alternatives: one matching name and one matching namespace are enough.
    // ignorarCaixa affects the name only; the namespace below must match exactly.
    if (!nomes.contains(nome, ignorarCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive))
        throw ZAZOdAzududiza(QStringLiteral("Elemento raiz <%1> não é uma resposta esperada (%2).")
                                 .arg(nome.left(60), nomes.join(QStringLiteral(", "))));
    const QString ns = raiz->ObterNamespace();
    if (!namespaces.contains(ns))
        throw ZAZOdAzududiza(
            QStringLiteral("Namespace \"%1\" do elemento <%2> não é o de uma resposta esperada.").arg(ns.left(80), nome));
}

TZIDeTipoAmbiente AmbienteLeniente(const QString &texto)
{
    // The flag is needed for the call but not consulted, so an unknown text raises nothing here,
    // unlike in AmbienteEstrito.
    bool ok = false;
    return StrParaTpAmb(ok, texto);
}

QString XmlDoNo(const TZIDeXmlNode *no) { return no ? QString::fromUtf8(no->ObterXmlExterno()) : QString(); }

} // namespace LeituraResposta

// The environment of a strict answer: "1" or "2"; absent or anything else raises.
TZIDeTipoAmbiente LeituraResposta::AmbienteEstrito(const TZIDeXmlNode *pai)
{
    const QString t = LeituraXml::Texto(pai, "tpAmb");
    // This starting value never reaches the caller unless the conversion succeeds, since a failure
    // raises.
    TZIDeTipoAmbiente v = TZIDeTipoAmbiente::taProducao;
    if (!TentarTextoParaTipoAmbiente(t, v))
        throw ZAZOdAzududiza(t.isEmpty() ? QStringLiteral("A tag <tpAmb> é obrigatória.")
                                         : QStringLiteral("tpAmb inválido: %1").arg(t.left(20)));
    return v;
}

// A status of a strict answer: present and digits only.
int LeituraResposta::StatusEstrito(const TZIDeXmlNode *pai, const char *nome)
{
    const QString t = LeituraXml::Texto(pai, nome);
    bool ok = !t.isEmpty();
    // isDigit also accepts digits of other scripts, hence the limit to ASCII. Signs and spaces
    // fail too: "-5" and " 100" are both refused.
    for (const QChar c : t)
        ok = ok && c.isDigit() && c.unicode() < 128;
    if (!ok)
        throw ZAZOdAzududiza(t.isEmpty() ? QStringLiteral("A tag <%1> é obrigatória.").arg(QLatin1String(nome))
                                         : QStringLiteral("%1 inválido: %2").arg(QLatin1String(nome), t.left(20)));
    // A status too long for a number is no status, never 0.
    bool cabe = false;
    // "99999999999" passes the digit check but exceeds an int, so the conversion itself must be
    // checked as well.
    const int v = t.toInt(&cabe);
    if (!cabe)
        throw ZAZOdAzududiza(QStringLiteral("%1 inválido: %2").arg(QLatin1String(nome), t.left(20)));
    return v;
}

