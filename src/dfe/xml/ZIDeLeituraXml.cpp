/*
 * Finds elements and attributes in a parsed XML tree and turns their text into typed values,
 * raising an exception when the text does not fit. Look-ups yield a null node when nothing
 * matches, and the readers take that null onward, so a call such as Texto(No(pai, nome)) needs no
 * test between its steps. Most values pass through ObterConteudoNo, ObterValorNo or
 * ObterMomentoNo; the checks here add what those do not cover, such as repeated tags, key
 * agreement and a written offset. Two exception types keep apart a refused document (Recusar) and
 * a bad value inside one. The functions share no mutable state.
 */
#include "dfe/xml/ZIDeLeituraXml.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "platform/core/Texto.h"

#include <QRegularExpression>
#include <QStringList>

#include <libxml/tree.h>

namespace LeituraXml {

QString NomeQualificado(const TZIDeXmlNode *no)
{
    if (!no)
        return {};
    const _xmlNode *n = no->NoLibXml();
    // The prefix is taken from the libxml node's namespace; a node bound to none, or to one
    // without a prefix, gives the name alone.
    if (n && n->ns && n->ns->prefix)
        return QString::fromUtf8(reinterpret_cast<const char *>(n->ns->prefix)) + QLatin1Char(':') + no->ObterNome();
    return no->ObterNome();
}

void Recusar(const QString &mensagem) { throw EZIDeDFeException(mensagem); }

QString ErroCodigo(const char *nome, const QString &texto)
{
    // Only the message is shortened: a text of 41 characters shows its first 40 and "...", one of
    // 40 is shown whole.
    const QString amostra = texto.size() > 40 ? texto.left(40) + QStringLiteral("...") : texto;
    // Both values go into a single arg call, so a "%1" or "%2" inside the text read is not taken
    // for a placeholder.
    return QStringLiteral("Conteúdo inválido na tag <%1>: \"%2\" não é um código válido.")
        .arg(QString::fromUtf8(nome), amostra);
}

void RecusarCodigo(const char *nome, const QString &texto) { throw ZAZOdAzududiza(ErroCodigo(nome, texto)); }

// The node must not be null. The name is tested before the namespace, so a foreign root is
// reported by its name, and the namespace message appears only for a known name bound elsewhere.
void ExigirElementoDaFamilia(const TZIDeXmlNode *no, std::initializer_list<const char *> nomes, const QString &ns,
                             const QString &familia)
{
    const QString nome = no->ObterNomeLocal();
    QStringList esperados;
    for (const char *n : nomes)
        esperados << QLatin1String(n);
    if (!esperados.contains(nome))
        Recusar(QStringLiteral("Arquivo xml incorreto: o elemento <%1> não é de um %2 (%3).")
                    .arg(nome.left(60), familia, esperados.join(QStringLiteral(", "))));
    const QString doElemento = NamespaceDoElemento(no);
    if (doElemento != ns)
        Recusar(QStringLiteral("Arquivo xml incorreto: o elemento <%1> está no namespace \"%2\", e não no do %3 (\"%4\").")
                    .arg(nome, doElemento.left(80), familia, ns));
}

void ExigirGrupoDoModal(const TZIDeXmlNode *infModal, const QString &grupo, const QString &modal)
{
    if (!infModal)
        return;
    // The first foreign group is only remembered, because the expected one may still follow it;
    // the refusal waits until every child has been seen.
    const TZIDeXmlNode *outro = nullptr;
    for (const TZIDeXmlNode *filho : infModal->Filhos()) {
        // Blanks and comments between groups are nodes too. Skipping them lets an infModal holding
        // nothing else count as empty.
        if (!filho->NoLibXml() || filho->NoLibXml()->type != XML_ELEMENT_NODE)
            continue;
        if (filho->ObterNomeLocal() == grupo)
            return;
        if (!outro)
            outro = filho;
    }
    if (outro)
        Recusar(QStringLiteral("Arquivo xml incorreto: o grupo <%1> de <infModal> não é o do modal %2 (<%3>).")
                    .arg(outro->ObterNomeLocal().left(60), modal, grupo));
}

void ExigirUnicos(const TZIDeXmlNode *pai, std::initializer_list<const char *> nomes)
{
    if (!pai)
        return;
    // Names are tested in the order given, and the first repeated one raises; later ones are then
    // not looked at.
    for (const char *nome : nomes)
        if (Todos(pai, nome).size() > 1)
            throw ZAZOdAzududiza(QStringLiteral("A tag <%1> aparece mais de uma vez em <%2>.")
                                     .arg(QLatin1String(nome), pai->ObterNomeLocal()));
}

const TZIDeXmlNode *NoUnico(const TZIDeXmlNode *pai, const char *nome)
{
    // The count has to come first, since No would return the first of two equal tags without a
    // sign of the second.
    ExigirUnicos(pai, {nome});
    return No(pai, nome);
}

void ConferirChave(const QString &chave, const QString &onde)
{
    QString motivo;
    int digito = -1;
    // The length test leads the chain because the check digit steps cut 43 characters and read
    // index 43, which need a full 44.
    if (chave.size() != 44)
        motivo = QStringLiteral("tem %1 caracteres, e não 44").arg(chave.size());
    else if (!ZIDeDFeUtil::FormatoChaveAcesso(chave))
        motivo = QStringLiteral("traz caracteres que uma chave não tem");
    else if (!ZIDeDFeUtil::CalcularDigitoChave(digito, chave.left(43)) || digito != chave.at(43).digitValue())
        motivo = QStringLiteral("o dígito verificador não confere");
    if (!motivo.isEmpty())
        throw ZAZOdAzududiza(
            QStringLiteral("Chave de acesso inválida em %1: '%2' %3.").arg(onde, chave.left(60), motivo));
}

QString Chave(const TZIDeXmlNode *pai, const char *nome)
{
    const QString chave = Texto(pai, nome);
    if (!chave.isEmpty())
        ConferirChave(chave, QStringLiteral("<%1>").arg(QLatin1String(nome)));
    return chave;
}

void ConferirChaveDoIdEvento(const QString &id, const QString &chave, const QString &onde)
{
    if (id.isEmpty())
        return;
    // "ID" + type (6) + key (44) + sequence (2 or 3).
    const QString semPrefixo = ZIDeDFeUtil::NomeArquivoDeIdEvento(id);
    if (semPrefixo.isEmpty())
        throw ZAZOdAzududiza(QStringLiteral("Id do evento inválido: '%1'.").arg(id.left(70)));
    // The text starts at the type, so the type fills positions 0 to 5, the key 6 to 49, and the
    // sequence starts at 50.
    const QString doId = semPrefixo.mid(6, 44);
    if (doId != chave)
        throw ZAZOdAzududiza(QStringLiteral("A chave em %1 (%2) não é a do Id do evento (%3).")
                                 .arg(onde, chave.left(60), doId));
}

void ConferirProtocoloDoEnvelope(const TZIDeXmlNode *envelope, const TZIDeXmlNode *documento,
                                 const TZIDeXmlNode *prot, const char *tagChave, const QString &chave,
                                 const QString &nomeDocumento)
{
    if (!envelope || !prot)
        return;
    // Without infProt the function returns here, so the order of the elements is not checked
    // either.
    const TZIDeXmlNode *inf = No(prot, "infProt");
    if (!inf)
        return;
    const TZIDeXMLNodeList &filhos = envelope->Filhos();
    // Elements are matched by node address, not by name. A position stays -1 when the node is not
    // a direct child of the envelope.
    int posDocumento = -1, posProtocolo = -1;
    for (int i = 0; i < filhos.Quantidade(); ++i) {
        if (filhos.GetItem(i) == documento)
            posDocumento = i;
        if (filhos.GetItem(i) == prot)
            posProtocolo = i;
    }
    // With the document at 0 and the protocol at 1 this passes; the reverse is refused. A protocol
    // that is no direct child (-1) is refused when the document is one, while a document that is
    // no direct child can't fail this test.
    if (documento && posProtocolo < posDocumento)
        Recusar(QStringLiteral("Arquivo xml incorreto: o protocolo vem antes do %1 no documento processado.")
                    .arg(nomeDocumento));
    const QString chaveProtocolo = Texto(inf, tagChave);
    // A protocol that gives no key is accepted; only a key that is present and different is
    // refused.
    if (!chaveProtocolo.isEmpty() && chaveProtocolo != chave)
        Recusar(QStringLiteral("Arquivo xml incorreto: o protocolo é da chave \"%1\", não do %2 de chave \"%3\".")
                    .arg(chaveProtocolo.left(60), nomeDocumento, chave.left(60)));
}

const QString kNamespaceAssinatura = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");

QString NamespaceDoElemento(const TZIDeXmlNode *no)
{
    if (!no)
        return {};
    QString ns = no->ObterNamespace();
    // A default namespace never applies to a prefixed name, so a name still carrying its colon
    // keeps the empty result instead of going on to the search below.
    if (!ns.isEmpty() || no->ObterNome().contains(QLatin1Char(':')))
        return ns;
    _xmlNode *n = no->NoLibXml();
    // A null prefix asks xmlSearchNs for the default namespace, which it seeks on the element and
    // then on its ancestors. It needs the owning document, hence the test on doc.
    if (n && n->type == XML_ELEMENT_NODE && n->doc)
        if (const xmlNs *padrao = xmlSearchNs(n->doc, n, nullptr); padrao && padrao->href)
            return QString::fromUtf8(reinterpret_cast<const char *>(padrao->href));
    return {};
}

const TZIDeXmlNode *NoNoNamespace(const TZIDeXmlNode *pai, const char *nome, const QString &ns)
{
    // Accepting a null parent lets calls be nested: a missing step turns the whole path into null.
    if (!pai)
        return nullptr;
    for (const TZIDeXmlNode *f : pai->Filhos())
        if (f->TemNomeLocal(nome) && NamespaceDoElemento(f) == ns)
            return f;
    return nullptr;
}

TZIDeXmlNode *ElementoNoNamespace(TZIDeXmlNode *no, const QString &nome, const QString &ns)
{
    // The list passed on holds a bare pointer into this buffer, so the buffer must be a named
    // variable that outlives the call. An empty ns switches the namespace test off in Descendente.
    const QByteArray utf8 = nome.toUtf8();
    return Descendente(no, {utf8.constData()}, ns);
}

TZIDeXmlNode *Descendente(TZIDeXmlNode *no, std::initializer_list<const char *> nomes, const QString &ns)
{
    if (!no)
        return nullptr;
    // The names are alternatives without priority: the element met first in the document wins,
    // whatever its place in the list.
    for (const char *nome : nomes)
        if (no->TemNomeLocal(nome) && (ns.isEmpty() || NamespaceDoElemento(no) == ns))
            return no;
    // Each child's subtree is searched to the bottom before the next sibling, which gives document
    // order. The recursion goes as deep as the tree.
    for (TZIDeXmlNode *filho : no->Filhos())
        if (TZIDeXmlNode *achado = Descendente(filho, nomes, ns))
            return achado;
    return nullptr;
}

namespace {
void JuntarDescendentes(TZIDeXmlNode *no, const char *nome, std::vector<TZIDeXmlNode *> &saida)
{
    if (!no)
        return;
    // A match does not end the descent, so an element of the same name nested inside another is
    // collected too, after its outer one.
    if (no->TemNomeLocal(nome))
        saida.push_back(no);
    for (TZIDeXmlNode *filho : no->Filhos())
        JuntarDescendentes(filho, nome, saida);
}
} // namespace

std::vector<TZIDeXmlNode *> Descendentes(TZIDeXmlNode *no, const char *nome)
{
    std::vector<TZIDeXmlNode *> r;
    JuntarDescendentes(no, nome, r);
    return r;
}

QString TextoComoEscrito(const TZIDeXmlNode *pai, const char *nome)
{
    const TZIDeXmlNode *f = No(pai, nome);
    return f ? f->ObterConteudo() : QString();
}

TSignature AssinaturaDoDocumento(const TZIDeXmlNode *documento)
{
    const QString &ds = kNamespaceAssinatura;
    const auto texto = [](const TZIDeXmlNode *n) { return n ? n->ObterConteudo() : QString(); };
    // Any missing link makes the nodes after it null, and the texts read from them come out empty.
    // An unsigned document therefore gives four empty values, not an exception.
    const TZIDeXmlNode *sig = NoNoNamespace(documento, "Signature", ds);
    const TZIDeXmlNode *ref = NoNoNamespace(NoNoNamespace(sig, "SignedInfo", ds), "Reference", ds);
    const TZIDeXmlNode *x509 = NoNoNamespace(NoNoNamespace(sig, "KeyInfo", ds), "X509Data", ds);
    const TZIDeXmlAttribute *uri = ref ? ref->Atributos().Localizar(QStringLiteral("URI")) : nullptr;
    TSignature r;
    r.URI = uri ? uri->ObterConteudo() : QString();
    r.DigestValue = texto(NoNoNamespace(ref, "DigestValue", ds));
    r.SignatureValue = texto(NoNoNamespace(sig, "SignatureValue", ds));
    r.X509Certificate = texto(NoNoNamespace(x509, "X509Certificate", ds));
    return r;
}

TSignature AssinaturaDoTexto(const QByteArray &assinado, const QString &elemento, const QString &ns)
{
    TZIDeXmlDocument lido;
    lido.CarregarXml(assinado);
    // The nodes belong to the local document, so only texts leave this function. An element that
    // is not found gives an empty signature, as an unsigned one does.
    return AssinaturaDoDocumento(ElementoNoNamespace(lido.Raiz(), elemento, ns));
}

const TZIDeXmlNode *No(const TZIDeXmlNode *pai, const char *nome)
{
    return pai ? pai->Filhos().LocalizarPorNomeLocalUtf8(nome) : nullptr;
}

const TZIDeXmlNode *No(const TZIDeXmlNode *pai, const QString &nome)
{
    return pai ? pai->Filhos().LocalizarPorNomeLocal(nome) : nullptr;
}

std::vector<TZIDeXmlNode *> Todos(const TZIDeXmlNode *pai, const char *nome)
{
    return pai ? pai->Filhos().LocalizarTodosPorNomeLocal(QString::fromUtf8(nome)) : std::vector<TZIDeXmlNode *>{};
}

// A child written "ds:Signature" is found by that full name and not by "Signature", unlike in No.
const TZIDeXmlNode *NoExato(const TZIDeXmlNode *pai, const char *nome)
{
    if (!pai)
        return nullptr;
    const QString procurado = QString::fromUtf8(nome);
    for (TZIDeXmlNode *f : pai->Filhos())
        if (NomeQualificado(f) == procurado)
            return f;
    return nullptr;
}

std::vector<TZIDeXmlNode *> TodosExato(const TZIDeXmlNode *pai, const char *nome)
{
    std::vector<TZIDeXmlNode *> r;
    if (!pai)
        return r;
    const QString procurado = QString::fromUtf8(nome);
    for (TZIDeXmlNode *f : pai->Filhos())
        if (NomeQualificado(f) == procurado)
            r.push_back(f);
    return r;
}

QString Texto(const TZIDeXmlNode *no) { return ObterConteudoNo(no, TV::tvTexto).toString(); }
QString Texto(const TZIDeXmlNode *pai, const char *nome) { return Texto(No(pai, nome)); }
QString Texto(const TZIDeXmlNode *pai, const QString &nome) { return Texto(No(pai, nome)); }

QString TextoSemCDATA(const TZIDeXmlNode *no)
{
    QString t = Texto(no);
    const qsizetype inicio = t.indexOf(QLatin1String("<![CDATA["));
    if (inicio >= 0)
        t.remove(inicio, 9);
    // Searched only after the opening mark is gone, since the removal shifts positions:
    // "<![CDATA[abc]]>" becomes "abc]]>", where the end mark is at 3, and then "abc". An end mark
    // without an opening one is removed as well.
    const qsizetype fim = t.indexOf(QLatin1String("]]>"));
    if (fim >= 0)
        t.remove(fim, 3);
    return t;
}

int Inteiro(const TZIDeXmlNode *no) { return ObterConteudoNo(no, TV::tvInteiro).toInt(); }
int Inteiro(const TZIDeXmlNode *pai, const char *nome) { return Inteiro(No(pai, nome)); }

qlonglong Inteiro64(const TZIDeXmlNode *pai, const char *nome)
{
    return ObterConteudoNo(No(pai, nome), TV::tvInteiro64).toLongLong();
}

int InteiroObrigatorio(const TZIDeXmlNode *pai, const char *nome)
{
    // Inteiro alone can't tell an absent element from a written 0, so presence is tested on the
    // node before its value is read.
    const TZIDeXmlNode *no = No(pai, nome);
    if (!no)
        throw ZAZOdAzududiza(QStringLiteral("A tag <%1> é obrigatória.").arg(QString::fromUtf8(nome)));
    return Inteiro(no);
}

double Decimal(const TZIDeXmlNode *no, TV tipo) { return ObterConteudoNo(no, tipo).toDouble(); }
double Decimal(const TZIDeXmlNode *pai, const char *nome, TV tipo) { return Decimal(No(pai, nome), tipo); }

Currency Dinheiro(const TZIDeXmlNode *no) { return ObterValorNo(no); }
Currency Dinheiro(const TZIDeXmlNode *pai, const char *nome) { return ObterValorNo(No(pai, nome)); }

namespace {

// A date or time that does not read is refused naming its element, as a garbled
// number is.
template <typename F>
auto NomeandoATag(const TZIDeXmlNode *no, F ler)
{
    // Only ZAZOdAzududiza is caught and raised again with the tag in front; other exceptions pass
    // unchanged. The node may be null here, as the readers accept an absent element.
    try {
        return ler();
    } catch (const ZAZOdAzududiza &e) {
        throw ZAZOdAzududiza(QStringLiteral("Conteúdo inválido na tag <%1>: %2.").arg(no ? no->ObterNome() : QString(), e.Mensagem()));
    }
}

} // namespace

QDateTime Data(const TZIDeXmlNode *pai, const char *nome, TV tipo)
{
    const TZIDeXmlNode *no = No(pai, nome);
    return NomeandoATag(no, [&] { return ObterConteudoNo(no, tipo).toDateTime(); });
}

QDateTime Momento(const TZIDeXmlNode *pai, const char *nome)
{
    const TZIDeXmlNode *no = No(pai, nome);
    return NomeandoATag(no, [&] { return ObterMomentoNo(no); });
}

QDateTime MomentoUTC(const TZIDeXmlNode *pai, const char *nome)
{
    const TZIDeXmlNode *no = No(pai, nome);
    return NomeandoATag(no, [&] {
        // Built once and reused. It checks only the shape: a "T", then a sign and "dd:dd" at the
        // end. "2024-03-05T07:08:09-03:00" matches, while the same text ending in "Z" or in the
        // seconds does not. Whether the numbers make a real moment is left to ObterMomentoNo.
        static const QRegularExpression fuso(QStringLiteral("T.*[+-]\\d\\d:\\d\\d$"));
        const QString texto = no ? no->ObterConteudo().trimmed() : QString();
        // An absent element skips the test and reads as a null moment, but an element present and
        // empty fails it and raises.
        if (no && !fuso.match(texto).hasMatch())
            throw ZAZOdAzududiza(QStringLiteral("'%1' não traz o fuso horário (UTC), como em "
                                                "'2024-03-05T07:08:09-03:00'")
                                     .arg(texto.left(40)));
        return ObterMomentoNo(no);
    });
}

QDateTime MomentoUTCSe(bool exigeFuso, const TZIDeXmlNode *pai, const char *nome)
{
    return exigeFuso ? MomentoUTC(pai, nome) : Momento(pai, nome);
}

bool FusoExigidoPelaVersao(const TZIDeXmlNode *no)
{
    QString valor;
    // The order matters: a missing or empty version answers true before Versao is called, which
    // would raise on it. "2.00" gives false, "3.00" and "3.10" give true.
    return !Atributo(no, "versao", valor) || valor.isEmpty() || Versao(no) >= 3.0;
}

QDateTime DataHora(const TZIDeXmlNode *pai, const char *nome)
{
    const TZIDeXmlNode *no = No(pai, nome);
    return NomeandoATag(no, [&] { return ObterConteudoNo(no, TV::tvDataHora).toDateTime(); });
}

QTime Hora(const TZIDeXmlNode *pai, const char *nome)
{
    const TZIDeXmlNode *no = No(pai, nome);
    return NomeandoATag(no, [&] { return ObterConteudoNo(no, TV::tvHora).toTime(); });
}

double VersaoTexto(const QString &original, const QString &onde)
{
    const QString t = original.trimmed();
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    // Before "::" the compiler ignores functions, so this Texto is the one from platform/core and
    // not the reader above. The split is at the first point: "4.0.0" leaves "0.0" on the right,
    // which is not all digits, and is refused.
    const bool ok = ponto < 0 ? Texto::SoDigitos(t) : Texto::SoDigitos(t.left(ponto)) && Texto::SoDigitos(t.mid(ponto + 1));
    if (!ok)
        throw ZAZOdAzududiza(QStringLiteral("Conteúdo inválido em %1: \"%2\" não é uma versão válida.")
                                 .arg(onde, original.left(40)));
    return t.toDouble();
}

double Versao(const TZIDeXmlNode *no, const char *atributo)
{
    QString valor;
    // The result is ignored on purpose of the check below: a missing attribute leaves the text
    // empty, and VersaoTexto refuses that with the same message as a blank one.
    Atributo(no, atributo, valor);
    const QString onde = QStringLiteral("<%1 %2>").arg(no ? no->ObterNome() : QString(), QString::fromUtf8(atributo));
    return VersaoTexto(valor, onde);
}

QString CNPJCPF(const TZIDeXmlNode *no)
{
    const QString r = Texto(no, "CNPJ");
    // CNPJ wins when both are filled; a CNPJ tag that is present but empty still falls through to
    // CPF.
    return r.isEmpty() ? Texto(no, "CPF") : r;
}

QString CNPJCPFExato(const TZIDeXmlNode *no)
{
    const QString r = Texto(NoExato(no, "CNPJ"));
    return r.isEmpty() ? Texto(NoExato(no, "CPF")) : r;
}

QString Atributo(const TZIDeXmlNode *no, const char *nome)
{
    return no ? ObterConteudoAtributo(no->Atributos().Localizar(QString::fromUtf8(nome))) : QString();
}

bool Atributo(const TZIDeXmlNode *no, const char *nome, QString &valor)
{
    const TZIDeXmlAttribute *a = no ? no->Atributos().Localizar(QString::fromUtf8(nome)) : nullptr;
    // An absent attribute leaves valor as the caller set it, so it must hold a sensible value
    // beforehand.
    if (a)
        valor = ObterConteudoAtributo(a);
    return a != nullptr;
}

bool AtributoComoEscrito(const TZIDeXmlNode *no, const char *nome, QString &valor)
{
    const TZIDeXmlAttribute *a = no ? no->Atributos().Localizar(QString::fromUtf8(nome)) : nullptr;
    if (a)
        valor = a->ObterConteudo();
    return a != nullptr;
}

int AtributoInteiro(const TZIDeXmlNode *no, const char *nome)
{
    QString t;
    if (!Atributo(no, nome, t))
        return 0;
    bool ok = Texto::SoDigitos(t);
    // toInt overwrites ok, so digits too large for an int, such as "99999999999", are refused like
    // letters are. A sign is already refused by the digit test.
    const int v = ok ? t.toInt(&ok) : 0;
    if (!ok)
        throw ZAZOdAzududiza(QStringLiteral("Conteúdo inválido no atributo %1 da tag <%2>: \"%3\" não é um número inteiro válido.")
                                 .arg(QString::fromUtf8(nome), no->ObterNome(), t.left(40)));
    return v;
}

} // namespace LeituraXml
