#pragma once

// The one set of readers every fiscal family uses over the parsed XML: the
// document readers (NF-e, CT-e, ...) and the answer readers of the services.
//
// Look-up: children are found among the direct children by their local name
// (the namespace prefix does not matter), first match. Where a layout needs the
// name as written, prefix included, the "Exato" variants say so.
//
// Values: an absent element reads as empty text, 0, a null date-time or QTime(0, 0).
// Anything present is read strictly (ObterConteudoNo): integers are digits only;
// decimals are digits with an optional point and digits; money and quantities are
// read exactly from the text into Currency, never through double; a sign, an
// exponent, a comma, a second point, letters or an empty element raise
// ZAZOdAzududiza naming the element.

#include "dfe/xml/ZIDeSignature.h"
#include "dfe/xml/ZIDeXmlReader.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <initializer_list>
#include <vector>

namespace LeituraXml {

using TV = TTipoValorXml;

// The namespace of XML signatures.
extern const QString kNamespaceAssinatura;

// Look-ups by namespace: an element matches when its local name is `nome` and it
// is bound to `ns`, whatever prefix it was written with. An element built in
// memory without a namespace of its own is in the default namespace declared
// above it, as the parser of its text would bind it.
QString NamespaceDoElemento(const TZIDeXmlNode *no);
const TZIDeXmlNode *NoNoNamespace(const TZIDeXmlNode *pai, const char *nome, const QString &ns);
// The first such element from `no` down, `no` included (document order).
TZIDeXmlNode *ElementoNoNamespace(TZIDeXmlNode *no, const QString &nome, const QString &ns);
// The first element from `no` down (`no` included, document order) whose local
// name is one of `nomes` and, when `ns` is given, that is bound to it.
TZIDeXmlNode *Descendente(TZIDeXmlNode *no, std::initializer_list<const char *> nomes, const QString &ns = {});
// Every element from `no` down (`no` included, document order) of local name `nome`.
std::vector<TZIDeXmlNode *> Descendentes(TZIDeXmlNode *no, const char *nome);
// The text of the child `nome` (local name) exactly as written, blanks kept; empty
// when there is no such child.
QString TextoComoEscrito(const TZIDeXmlNode *pai, const char *nome);

// The four values of the signature of `documento`: its child "Signature" in the
// signature namespace, with SignedInfo/Reference/@URI, Reference/DigestValue,
// SignatureValue and KeyInfo/X509Data/X509Certificate in that namespace too,
// texts as written. A part that is missing reads as empty.
TSignature AssinaturaDoDocumento(const TZIDeXmlNode *documento);
// The same from a signed text: the first element `elemento` of namespace `ns`
// (a document or an envelope holding it) is found in the parsed text. Text that
// is not XML raises the parser's exception.
TSignature AssinaturaDoTexto(const QByteArray &assinado, const QString &elemento, const QString &ns);

// Refuses the document being read (a wrong root, a missing key or version): every
// family's reader raises this one exception, EZIDeDFeException, with `mensagem`.
[[noreturn]] void Recusar(const QString &mensagem);

// Refuses (Recusar) a processed envelope whose protocol is not its document's: the
// protocol element `prot` stands before `documento` among the children of `envelope`,
// or its infProt names a key (child `tagChave`) other than `chave`. `nomeDocumento`
// ("CT-e", "MDF-e") names the family in the reason. A protocol without infProt is let
// through.
void ConferirProtocoloDoEnvelope(const TZIDeXmlNode *envelope, const TZIDeXmlNode *documento,
                                 const TZIDeXmlNode *prot, const char *tagChave, const QString &chave,
                                 const QString &nomeDocumento);

// Raises, naming it and its parent, when one of `nomes` (local names) comes more than
// once among the children of `pai`: a value the layout gives once is never chosen
// among two. A null parent passes.
void ExigirUnicos(const TZIDeXmlNode *pai, std::initializer_list<const char *> nomes);
// The child `nome` the layout gives once: null when absent, raising (as ExigirUnicos)
// when it comes twice.
const TZIDeXmlNode *NoUnico(const TZIDeXmlNode *pai, const char *nome);

// An access key read from outside: exactly 44 characters in the layout of a key
// (digits; capital letters only where a lettered CNPJ stands) whose check digit is
// right. Anything else raises naming `onde` (the element it came from).
void ConferirChave(const QString &chave, const QString &onde);
// The text of the child `nome` checked as a key (ConferirChave); empty when the child
// is absent or empty.
QString Chave(const TZIDeXmlNode *pai, const char *nome);
// An event's Id ("ID" + type + key + sequence) must name the key its element `onde`
// gives; an Id of another form, or of another key, raises. An empty Id passes.
void ConferirChaveDoIdEvento(const QString &id, const QString &chave, const QString &onde);

// The element's name as written, with its namespace prefix.
QString NomeQualificado(const TZIDeXmlNode *no);

const TZIDeXmlNode *No(const TZIDeXmlNode *pai, const char *nome);
const TZIDeXmlNode *No(const TZIDeXmlNode *pai, const QString &nome);
std::vector<TZIDeXmlNode *> Todos(const TZIDeXmlNode *pai, const char *nome);
// The child whose name as written (prefix included) is `nome`.
const TZIDeXmlNode *NoExato(const TZIDeXmlNode *pai, const char *nome);
std::vector<TZIDeXmlNode *> TodosExato(const TZIDeXmlNode *pai, const char *nome);

QString Texto(const TZIDeXmlNode *no);
QString Texto(const TZIDeXmlNode *pai, const char *nome);
QString Texto(const TZIDeXmlNode *pai, const QString &nome);

int Inteiro(const TZIDeXmlNode *no);
int Inteiro(const TZIDeXmlNode *pai, const char *nome);
qlonglong Inteiro64(const TZIDeXmlNode *pai, const char *nome);
// A whole number that must be there: an absent element raises, naming it, as a
// garbled one does.
int InteiroObrigatorio(const TZIDeXmlNode *pai, const char *nome);

// Decimals kept as double where the model holds a double (rates, coordinates of
// the reform groups); `tipo` is the tvDecimal* of the layout. A value the double
// cannot hold exactly, digit for digit, raises.
double Decimal(const TZIDeXmlNode *no, TV tipo = TV::tvDecimal2);
double Decimal(const TZIDeXmlNode *pai, const char *nome, TV tipo = TV::tvDecimal2);
// Money and quantities, read exactly from the text (more than four places round
// half to even).
Currency Dinheiro(const TZIDeXmlNode *no);
Currency Dinheiro(const TZIDeXmlNode *pai, const char *nome);

// Dates of the given tvData* form; a text that is no date raises, naming the
// element (as the date-time, moment and time readers below do).
QDateTime Data(const TZIDeXmlNode *pai, const char *nome, TV tipo = TV::tvData);
// A moment "2024-03-05T07:08:09-03:00": the offset written is kept.
QDateTime Momento(const TZIDeXmlNode *pai, const char *nome);
// The same where the layout requires the offset: a text without "+hh:mm" or "-hh:mm"
// at its end ("2024-03-05T07:08:09", "...Z") raises naming the element.
QDateTime MomentoUTC(const TZIDeXmlNode *pai, const char *nome);
// MomentoUTC where the layout requires the offset (`exigeFuso`), Momento where it
// still lets the local clock be written alone.
QDateTime MomentoUTCSe(bool exigeFuso, const TZIDeXmlNode *pai, const char *nome);
// Whether the layout of the element's "versao" requires the offset in its moments:
// from 3.00 on (NF-e 3.10 and 4.00, CT-e 3.00 and 4.00, MDF-e 3.00), and when the
// version is absent. A garbled version raises, as Versao does.
bool FusoExigidoPelaVersao(const TZIDeXmlNode *no);
// A date-time read as a plain wall-clock moment (any offset dropped).
QDateTime DataHora(const TZIDeXmlNode *pai, const char *nome);
QTime Hora(const TZIDeXmlNode *pai, const char *nome);

// A layout version ("4.00", "3.10", "1.00"): digits, optionally a point and
// digits. Anything else ("4,00", "4.0.0", "1e3", "NaN", blank) raises
// ZAZOdAzududiza naming the element and the attribute.
double Versao(const TZIDeXmlNode *no, const char *atributo = "versao");
double VersaoTexto(const QString &texto, const QString &onde);

// The text of the child "CNPJ", or of "CPF" when that is empty.
QString CNPJCPF(const TZIDeXmlNode *no);
// The same with children named exactly "CNPJ" and "CPF" (no prefix).
QString CNPJCPFExato(const TZIDeXmlNode *no);

// The attribute's text (trimmed), empty when the element has none.
QString Atributo(const TZIDeXmlNode *no, const char *nome);
// The same, and whether the element has it.
bool Atributo(const TZIDeXmlNode *no, const char *nome, QString &valor);
// The attribute's text as written (blanks kept), and whether the element has it.
bool AtributoComoEscrito(const TZIDeXmlNode *no, const char *nome, QString &valor);
// An attribute holding a whole number (digits only); absent gives 0, anything
// else raises naming the element and the attribute.
int AtributoInteiro(const TZIDeXmlNode *no, const char *nome);

// The text of the element without the first "<![CDATA[" and the first "]]>" it
// holds (a QR text written as a CDATA section and read back as text).
QString TextoSemCDATA(const TZIDeXmlNode *no);

// The technical responsible, the same group in every family's layout: CNPJ,
// contact, e-mail, phone, code identifier and hash. An absent group leaves the
// holder unchanged.
template <class Responsavel>
void LerResponsavelTecnico(const TZIDeXmlNode *no, Responsavel &r)
{
    if (!no)
        return;
    r.CNPJ = Texto(no, "CNPJ");
    r.xContato = Texto(no, "xContato");
    r.email = Texto(no, "email");
    r.fone = Texto(no, "fone");
    r.idCSRT = Inteiro(no, "idCSRT");
    r.hashCSRT = Texto(no, "hashCSRT");
}

// A code conversion (bool &ok, const QString &) -> E whose flag is ignored: the
// conversion itself decides between a fallback and raising.
template <typename F>
auto Codigo(const TZIDeXmlNode *pai, const char *nome, F conversao)
{
    bool ok = true;
    return conversao(ok, Texto(pai, nome));
}

// A code read from outside that must be one the conversion knows: a text present that
// it does not know raises naming the element (an absent one gives the conversion's
// value for an empty text).
// "Conteúdo inválido na tag <nome>: "texto" não é um código válido.", and the same raised.
QString ErroCodigo(const char *nome, const QString &texto);
[[noreturn]] void RecusarCodigo(const char *nome, const QString &texto);
template <typename F>
auto CodigoEstrito(const TZIDeXmlNode *pai, const char *nome, F conversao)
{
    bool ok = true;
    const QString t = Texto(pai, nome);
    auto valor = conversao(ok, t);
    if (!ok && !t.isEmpty())
        RecusarCodigo(nome, t);
    return valor;
}

// Refuses (Recusar) an element that is none of the family's `nomes` (local names) or
// is not in the family's namespace `ns`: a document of another family, or of none,
// is never read as one of this. `familia` ("CT-e") names it in the reason.
void ExigirElementoDaFamilia(const TZIDeXmlNode *no, std::initializer_list<const char *> nomes, const QString &ns,
                             const QString &familia);

// Refuses (Recusar) an infModal that holds groups but not `grupo`, the one of the modal
// `modal` (its code, "02") the identification names: a document of one modal carrying
// only another's data. A null or empty infModal passes, and so does one holding the
// modal's group beside others.
void ExigirGrupoDoModal(const TZIDeXmlNode *infModal, const QString &grupo, const QString &modal);

// The same, keeping `valor` when the text read is empty.
template <typename E, typename F>
void CodigoSeInformado(const TZIDeXmlNode *pai, const char *nome, F conversao, E &valor)
{
    const QString t = Texto(pai, nome);
    if (t.isEmpty())
        return;
    bool ok = true;
    valor = conversao(ok, t);
}

} // namespace LeituraXml
