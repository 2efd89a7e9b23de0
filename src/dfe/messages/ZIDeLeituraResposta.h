#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/xml/ZIDeXmlReader.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The frame of the answer messages: reading the text, checking its root and
// namespace. Their values are read with the framework's readers (LeituraXml).
namespace LeituraResposta {

// Reads an answer text and hands its root (null for a document without one) to
// `le`, whose result it returns. An empty text, one that does not parse and
// anything `le` raises give false.
bool LerRaiz(const QString &xml, const std::function<bool(const TZIDeXmlNode *raiz)> &le);
// Why the last LerRaiz of this thread gave false, in Portuguese (the parser's or the
// reader's reason); empty after a read that succeeded.
QString MotivoUltimaRecusa();
// Forgets that reason: a reader that does not go through LerRaiz is then never
// reported with the reason of an earlier read.
void EsquecerMotivo();
// "<texto> (<motivo>): " with the reason of the last refused read, or "<texto>: "
// when there is none: the head of a service's message for an unreadable answer.
QString Ilegivel(const QString &texto);

// The national namespaces of the NF-e, CT-e and MDF-e answers.
extern const QString kNamespaceNFe;
extern const QString kNamespaceCTe;
extern const QString kNamespaceMDFe;
// The three of them, for the services that every family shares.
const QStringList &NamespacesFiscais();
// The namespace of the family whose answers carry the suffix `sigla` ("NFe" or none,
// "CTe" or "Cte", "MDFe"; case ignored), as the one list ExigirRaiz takes; all three
// for a suffix of no family.
QStringList NamespacesDaSigla(const QString &sigla);

// Refuses (raises) a root whose local name is none of `nomes` (compared ignoring
// case when `ignorarCaixa`) or whose namespace is none of `namespaces`: a text
// that is plainly no answer of the service is never read as one.
void ExigirRaiz(const TZIDeXmlNode *raiz, const QStringList &nomes, const QStringList &namespaces,
                bool ignorarCaixa = false);

// Lenient environment: an empty or unknown text gives production.
TZIDeTipoAmbiente AmbienteLeniente(const QString &texto);

// The element with its children as text (UTF-8).
QString XmlDoNo(const TZIDeXmlNode *no);

} // namespace LeituraResposta
