#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/xml/ZIDeXmlReader.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Small readers shared by the answer messages: children are found by local name
// (namespace prefixes do not matter) and a missing child reads as the empty value
// of its type.
namespace LeituraResposta {

// Reads an answer text and hands its root (null for a document without one) to
// `le`, whose result it returns. An empty text, one that does not parse and
// anything `le` raises give false.
bool LerRaiz(const QString &xml, const std::function<bool(const TZIDeXmlNode *raiz)> &le);

// The national namespaces of the NF-e, CT-e and MDF-e answers.
extern const QString kNamespaceNFe;
extern const QString kNamespaceCTe;
extern const QString kNamespaceMDFe;
// The three of them, for the services that every family shares.
const QStringList &NamespacesFiscais();

// Refuses (raises) a root whose local name is none of `nomes` (compared ignoring
// case when `ignorarCaixa`) or whose namespace is none of `namespaces`: a text
// that is plainly no answer of the service is never read as one.
void ExigirRaiz(const TZIDeXmlNode *raiz, const QStringList &nomes, const QStringList &namespaces,
                bool ignorarCaixa = false);

const TZIDeXmlNode *Filho(const TZIDeXmlNode *no, const char *nome);
const TZIDeXmlNode *Filho(const TZIDeXmlNode *no, const QString &nome);
std::vector<TZIDeXmlNode *> Filhos(const TZIDeXmlNode *no, const char *nome);

QString Texto(const TZIDeXmlNode *no, const char *nome);
QString Texto(const TZIDeXmlNode *no, const QString &nome);
int Inteiro(const TZIDeXmlNode *no, const char *nome);
// A status code that every answer carries: a missing one raises, as a garbled one does.
int InteiroObrigatorio(const TZIDeXmlNode *no, const char *nome);
qlonglong Inteiro64(const TZIDeXmlNode *no, const char *nome);
double Decimal(const TZIDeXmlNode *no, const char *nome);
// Money and quantities, read exactly from the text.
Currency Valor(const TZIDeXmlNode *no, const char *nome);
// Date-times and dates raise ZAZOdAzududiza for a text that is no date.
QDateTime DataHora(const TZIDeXmlNode *no, const char *nome);
QString Atributo(const TZIDeXmlNode *no, const char *nome);
// The CNPJ child or, when that is empty, the CPF child (local names).
QString CNPJouCPF(const TZIDeXmlNode *no);

// Lenient environment: an empty or unknown text gives production.
TZIDeTipoAmbiente AmbienteLeniente(const QString &texto);

// The element with its children as text (UTF-8).
QString XmlDoNo(const TZIDeXmlNode *no);

} // namespace LeituraResposta
