/*
 * Checks the signature and the environment of a received event, and looks for an accepted
 * cancellation in a stored one. LerDocumento finds the signature with AssinaturaDe and then, if
 * the family asks for it, passes it to ExigirAssinaturaInteira. The two checks raise on bad
 * content, whereas CancelamentoAceito turns text that does not parse into false.
 */
#include "dfe/messages/ZIDeLeituraEvento.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include <stdexcept>

namespace LeituraEvento {

const TZIDeXmlNode *AssinaturaDe(const TZIDeXmlNode *evento)
{
    return LeituraXml::NoNoNamespace(evento, "Signature", LeituraXml::kNamespaceAssinatura);
}

void ExigirAssinaturaInteira(const TZIDeXmlNode *assinatura)
{
    using LeituraXml::No;
    if (!assinatura)
        return;
    const TZIDeXmlNode *info = No(assinatura, "SignedInfo");
    const TZIDeXmlNode *chave = No(assinatura, "KeyInfo");
    // The null tests come first so that neither inner lookup starts from a missing parent. Only
    // the presence of the elements is tested, not their values.
    if (!info || !No(info, "Reference") || !chave || !No(chave, "X509Data"))
        throw ZAZOdAzududiza(QStringLiteral("Signature incompleta: faltam SignedInfo/Reference ou KeyInfo/X509Data"));
}

TZIDeTipoAmbiente Ambiente(const TZIDeXmlNode *pai, bool obrigatorio)
{
    const QString t = LeituraXml::Texto(pai, "tpAmb");
    // An absent tpAmb passes here only when it is optional; a required one falls through to the
    // exception below.
    if (t == QLatin1String("1") || (t.isEmpty() && !obrigatorio))
        return TZIDeTipoAmbiente::taProducao;
    if (t == QLatin1String("2"))
        return TZIDeTipoAmbiente::taHomologacao;
    // The message quotes at most 20 characters of the bad value, which keeps it short whatever the
    // document holds.
    throw ZAZOdAzududiza(t.isEmpty() ? QStringLiteral("tpAmb ausente")
                                     : QStringLiteral("tpAmb inválido: %1").arg(t.left(20)));
}

bool CancelamentoAceito(const QString &xml)
{
    TZIDeXmlDocument doc;
    try {
        doc.CarregarXml(xml);
    } catch (const std::exception &) {
        return false; // a garbled stored text tells nothing of a cancellation
    }
    if (!doc.Raiz())
        return false;
    // Type and status must match within the same infEvento. In a processed event the request's own
    // infEvento has the type but no cStat, so it cannot match; the answer's, with 110111 and 135,
    // does. One match is enough, even after others that failed.
    for (TZIDeXmlNode *inf : LeituraXml::Descendentes(doc.Raiz(), "infEvento")) {
        const QString cStat = LeituraXml::TextoComoEscrito(inf, "cStat").trimmed();
        const QString tipo = LeituraXml::TextoComoEscrito(inf, "tpEvento").trimmed();
        if ((tipo == QLatin1String("110111") || tipo == QLatin1String("110112"))
            && (cStat == QLatin1String("135") || cStat == QLatin1String("136") || cStat == QLatin1String("155")))
            return true;
    }
    return false;
}

QString LerArquivo(const QString &caminho)
{
    // Read as every received XML is: in the encoding its declaration names, bytes
    // invalid in it refused, and no larger than the cap.
    return LerArquivoXml(caminho);
}

} // namespace LeituraEvento
