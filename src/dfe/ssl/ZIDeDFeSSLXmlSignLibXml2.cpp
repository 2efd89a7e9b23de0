#include "dfe/ssl/ZIDeDFeSSLXmlSignLibXml2.h"
#include "platform/core/ValidadorDocumento.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "dfe/xml/ZIDeEscapaXml.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>

namespace {

const char *const NS_DSIG = "http://www.w3.org/2000/09/xmldsig#";
const QString FALHA_PARSE = QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"");

struct LiberaDoc { void operator()(xmlDoc *p) const { xmlFreeDoc(p); } };
using DocPtr = std::unique_ptr<xmlDoc, LiberaDoc>;

// The last error libxml2 reported through one of our contexts.
struct UltimoErro
{
    bool temErro = false;
    int codigo = 0;
    QString mensagem;

    void registrar(const xmlError *e)
    {
        if (!e)
            return;
        temErro = true;
        codigo = e->code;
        mensagem = e->message ? QString::fromUtf8(e->message) : QString();
    }
    // "texto --> code - message"
    QString estender(const QString &texto) const
    {
        if (!temErro)
            return texto;
        QString r = texto + QStringLiteral(" --> ") + QString::number(codigo);
        if (!mensagem.isEmpty())
            r += QStringLiteral(" - ") + mensagem;
        return r;
    }
};

void registrarErro(void *dados, xmlErrorPtr erro)
{
    static_cast<UltimoErro *>(dados)->registrar(erro);
}

// The parser hands its structured handler the parser context itself.
void registrarErroParser(void *ctx, xmlErrorPtr erro)
{
    auto *ctxt = static_cast<xmlParserCtxt *>(ctx);
    if (ctxt && ctxt->_private)
        static_cast<UltimoErro *>(ctxt->_private)->registrar(erro);
}

// Parses without entity substitution, DTD loading or network; refuses a DOCTYPE.
DocPtr interpretar(const QByteArray &xml, UltimoErro &erro)
{
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!ctxt)
        return nullptr;
    ctxt->sax->serror = registrarErroParser;
    ctxt->_private = &erro;
    DocPtr doc(xmlCtxtReadMemory(ctxt.get(), xml.constData(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                                 XML_PARSE_NONET));
    if (doc && !ctxt->wellFormed)
        doc.reset();
    if (!doc && !erro.temErro && ctxt->lastError.code != 0)
        erro.registrar(&ctxt->lastError);
    if (doc && (doc->intSubset || doc->extSubset)) {
        erro.temErro = true;
        erro.codigo = XML_ERR_INTERNAL_ERROR;
        erro.mensagem = QStringLiteral("Documento com DOCTYPE não é aceito");
        doc.reset();
    }
    return doc;
}

QString localName(const QString &nome)
{
    const qsizetype p = nome.indexOf(QLatin1Char(':'));
    return (p >= 0 ? nome.mid(p + 1) : nome).trimmed();
}

bool combina(xmlNode *n, const QByteArray &nome, const QByteArray &ns)
{
    if (n->type != XML_ELEMENT_NODE || !n->name || nome != reinterpret_cast<const char *>(n->name))
        return false;
    if (ns.isEmpty())
        return true;
    return n->ns && n->ns->href && ns == reinterpret_cast<const char *>(n->ns->href);
}

xmlNode *buscarDesc(xmlNode *no, const QByteArray &nome, const QByteArray &ns)
{
    for (xmlNode *f = no->children; f; f = f->next) {
        if (combina(f, nome, ns))
            return f;
        if (xmlNode *r = buscarDesc(f, nome, ns))
            return r;
    }
    return nullptr;
}

// The node itself when named so, else the first match in document order below it.
xmlNode *buscar(xmlNode *inicio, const QString &nomeBruto, const QString &ns = QString())
{
    if (!inicio)
        return nullptr;
    const QString nome = localName(nomeBruto);
    if (nome.isEmpty())
        return inicio;
    const QByteArray n = nome.toUtf8();
    const QByteArray s = ns.toUtf8();
    if (combina(inicio, n, s))
        return inicio;
    return buscarDesc(inicio, n, s);
}

struct Visibilidade
{
    xmlNode *alvo;     // the subtree to render; null: the whole document
    xmlNode *excluir;  // a subtree left out (the enveloped signature); may be null
};

int visivel(void *dados, xmlNodePtr no, xmlNodePtr pai)
{
    const Visibilidade *v = static_cast<const Visibilidade *>(dados);
    // Namespace and attribute nodes belong to their element.
    xmlNode *atual = (no->type == XML_NAMESPACE_DECL || no->type == XML_ATTRIBUTE_NODE) ? pai : no;
    bool dentro = v->alvo == nullptr;
    for (xmlNode *p = atual; p; p = p->parent) {
        if (v->excluir && p == v->excluir)
            return 0;
        if (p == v->alvo)
            dentro = true;
    }
    return dentro ? 1 : 0;
}

// Canonical XML 1.0 (no comments) of a subtree of the document, with the namespaces in
// scope rendered on its top element, as a same-document reference is canonicalised.
QByteArray canonico(xmlDoc *doc, xmlNode *alvo, xmlNode *excluir = nullptr)
{
    if (!alvo && !excluir) {
        xmlChar *saida = nullptr;
        const int tam = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &saida);
        if (tam <= 0 || !saida) {
            xmlFree(saida);
            throw EZIDeDFeException(QStringLiteral("Erro ao aplicar transformação C14N"));
        }
        QByteArray r(reinterpret_cast<const char *>(saida), tam);
        xmlFree(saida);
        return r;
    }
    Visibilidade v{alvo, excluir};
    xmlOutputBufferPtr buf = xmlAllocOutputBuffer(nullptr);
    if (!buf)
        throw EZIDeDFeException(QStringLiteral("Erro ao selecionar os elementos do XML."));
    const int r = xmlC14NExecute(doc, visivel, &v, XML_C14N_1_0, nullptr, 0, buf);
    QByteArray saida;
    if (r >= 0 && xmlOutputBufferGetSize(buf) > 0)
        saida = QByteArray(reinterpret_cast<const char *>(xmlOutputBufferGetContent(buf)),
                           static_cast<qsizetype>(xmlOutputBufferGetSize(buf)));
    xmlOutputBufferClose(buf);
    if (saida.isEmpty())
        throw EZIDeDFeException(QStringLiteral("Erro ao aplicar transformação C14N"));
    return saida;
}

// Canonical XML 1.0 (no comments) of a subtree written straight from the tree, for the
// plain trees the fiscal documents are: elements in no namespace or in the default one
// (declared on the subtree's top element or above it, and nowhere else), attributes
// without namespace, text and CDATA. It gives the bytes libxml2's canonicaliser gives
// for them, without its per-node visibility calls and lists; any other tree (prefixes,
// comments, processing instructions, entity references, a namespace declared inside)
// is left to libxml2 (false).
class CanonicoDireto
{
public:
    // `conferidos`: the document's namespace declarations are already known to be
    // absolute (an earlier call of the same signing looked at them).
    bool executar(xmlNode *alvo, QByteArray &saida, bool conferidos = false)
    {
        const xmlChar *padrao = nullptr;
        if (!escopoSimples(alvo, padrao) || !(conferidos || namespacesAbsolutos(xmlDocGetRootElement(alvo->doc))))
            return false;
        if (!elemento(alvo, padrao))
            return false;
        saida = m_saida.Bytes();
        return true;
    }

    // libxml2 refuses a document that declares a relative namespace anywhere: such a
    // document goes to it, for its error. Looks at the declarations of `no`, and with
    // `abaixo` at its following siblings and everything below them too.
    static bool namespacesAbsolutos(xmlNode *no, bool abaixo = true)
    {
        for (xmlNode *n = no; n; n = abaixo ? n->next : nullptr) {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            for (xmlNs *ns = n->nsDef; ns; ns = ns->next) {
                if (!ns->href || !*ns->href)
                    continue;
                xmlURI *u = xmlParseURI(reinterpret_cast<const char *>(ns->href));
                const bool absoluto = u && u->scheme && *u->scheme;
                xmlFreeURI(u);
                if (!absoluto)
                    return false;
            }
            if (abaixo && !namespacesAbsolutos(n->children))
                return false;
        }
        return true;
    }

private:
    // The namespaces in scope of the top element: default declarations only (the
    // nearest one is rendered on it), no attribute in a namespace above it (xml:*
    // attributes would be inherited).
    static bool escopoSimples(xmlNode *alvo, const xmlChar *&padrao)
    {
        padrao = nullptr;
        bool achou = false;
        for (xmlNode *n = alvo; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
            for (xmlNs *ns = n->nsDef; ns; ns = ns->next) {
                if (ns->prefix || !ns->href || !*ns->href || xmlStrchr(ns->href, '"'))
                    return false;
                if (!achou) {
                    padrao = ns->href;
                    achou = true;
                }
            }
            if (n != alvo)
                for (xmlAttr *a = n->properties; a; a = a->next)
                    if (a->ns)
                        return false;
        }
        return true;
    }

    // Canonical text: & < > and the carriage return escaped.
    void texto(const xmlChar *t)
    {
        ZIDeXml::AcrescentaEscapado(m_saida, t, [](char c) -> const char * {
            switch (c) {
            case '&': return "&amp;";
            case '<': return "&lt;";
            case '>': return "&gt;";
            case '\r': return "&#xD;";
            default: return nullptr;
            }
        });
    }

    // Canonical attribute value: & < " and the tab, line feed and carriage return escaped.
    void valorAtributo(const xmlChar *t)
    {
        ZIDeXml::AcrescentaEscapado(m_saida, t, [](char c) -> const char * {
            switch (c) {
            case '&': return "&amp;";
            case '<': return "&lt;";
            case '"': return "&quot;";
            case '\t': return "&#x9;";
            case '\n': return "&#xA;";
            case '\r': return "&#xD;";
            default: return nullptr;
            }
        });
    }

    bool elemento(xmlNode *e, const xmlChar *xmlnsTopo)
    {
        if (e->ns && e->ns->prefix)
            return false;
        if (!xmlnsTopo && e->nsDef)
            return false; // a declaration below the top element
        // The name's length, counted once for both tags.
        const char *nome = reinterpret_cast<const char *>(e->name);
        const qsizetype tamanhoNome = qsizetype(std::strlen(nome));
        m_saida.append('<');
        m_saida.append(nome, tamanhoNome);
        if (xmlnsTopo) {
            m_saida.append(" xmlns=\"");
            m_saida.append(reinterpret_cast<const char *>(xmlnsTopo));
            m_saida.append('"');
        }
        // Attributes in the order of their names (all without namespace).
        xmlAttr *attrs[32];
        int n = 0;
        for (xmlAttr *a = e->properties; a; a = a->next) {
            if (a->type != XML_ATTRIBUTE_NODE || a->ns || n == 32)
                return false;
            for (xmlNode *t = a->children; t; t = t->next)
                if (t->type != XML_TEXT_NODE)
                    return false;
            attrs[n++] = a;
        }
        std::sort(attrs, attrs + n, [](xmlAttr *a, xmlAttr *b) { return xmlStrcmp(a->name, b->name) < 0; });
        for (int i = 0; i < n; ++i) {
            m_saida.append(' ');
            m_saida.append(reinterpret_cast<const char *>(attrs[i]->name));
            m_saida.append("=\"");
            for (xmlNode *t = attrs[i]->children; t; t = t->next)
                valorAtributo(t->content);
            m_saida.append('"');
        }
        m_saida.append('>');
        for (xmlNode *c = e->children; c; c = c->next) {
            switch (c->type) {
            case XML_ELEMENT_NODE:
                if (!elemento(c, nullptr))
                    return false;
                break;
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                texto(c->content);
                break;
            default:
                return false;
            }
        }
        m_saida.append("</");
        m_saida.append(nome, tamanhoNome);
        m_saida.append('>');
        return true;
    }

    ZIDeXml::SaidaXml m_saida;
};

// The canonical form of a subtree being signed: written directly when the tree is
// plain, else by libxml2. `conferidos` carries, from one call of a signing to the
// next, whether the document's namespace declarations were found absolute: set when
// the form was written directly.
QByteArray canonicoAssinatura(xmlDoc *doc, xmlNode *alvo, bool &conferidos)
{
    QByteArray r;
    if (alvo && CanonicoDireto().executar(alvo, r, conferidos)) {
        conferidos = true;
        return r;
    }
    return canonico(doc, alvo);
}

// The signature template parsed, kept per thread for each form (attributes, digest)
// with a stand-in reference: a reference of plain characters (a document key) is
// put on the copy, as the parser would have read it from the template's text.
bool referenciaSimples(const QString &uri)
{
    if (uri.isEmpty() || uri.size() > 200)
        return false;
    for (QChar c : uri) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '_'
              || u == '-'))
            return false;
    }
    return true;
}

DocPtr interpretarModelo(const QString &modelo)
{
    const QByteArray envelope = "<a>" + modelo.toUtf8() + "</a>";
    UltimoErro erroModelo;
    DocPtr docModelo = interpretar(envelope, erroModelo);
    if (!docModelo)
        throw EZIDeDFeException(erroModelo.estender(FALHA_PARSE));
    return docModelo;
}

xmlNode *copiaDoModelo(const QString &uri, const QString &idSignature, TSSLDgst digest,
                       const QString &idSignatureValue, xmlDoc *destino)
{
    if (!referenciaSimples(uri)) {
        DocPtr docModelo =
            interpretarModelo(GerarModeloAssinatura(uri, true, idSignature, digest, idSignatureValue));
        return xmlDocCopyNode(xmlDocGetRootElement(docModelo.get())->children, destino, 1);
    }
    // Looked up by what tells one form from another, so that the template's text is
    // built only for a form not kept yet.
    struct Modelo
    {
        QString idSignature;
        TSSLDgst digest;
        QString idSignatureValue;
        DocPtr doc;
    };
    thread_local std::vector<Modelo> modelos;
    auto it = std::find_if(modelos.begin(), modelos.end(), [&](const Modelo &m) {
        return m.digest == digest && m.idSignature == idSignature && m.idSignatureValue == idSignatureValue;
    });
    if (it == modelos.end()) {
        if (modelos.size() > 16)
            modelos.clear();
        const QString base = GerarModeloAssinatura(QStringLiteral("0"), true, idSignature, digest, idSignatureValue);
        modelos.push_back(Modelo{idSignature, digest, idSignatureValue, interpretarModelo(base)});
        it = modelos.end() - 1;
    }
    xmlNode *copia = xmlDocCopyNode(xmlDocGetRootElement(it->doc.get())->children, destino, 1);
    if (!copia)
        return nullptr;
    xmlNode *referencia = buscar(copia, QStringLiteral("Reference"));
    if (!referencia) {
        xmlFreeNode(copia);
        return nullptr;
    }
    const QByteArray valor = "#" + uri.toLatin1();
    xmlSetProp(referencia, BAD_CAST "URI", reinterpret_cast<const xmlChar *>(valor.constData()));
    return copia;
}

// The existing signature for a signed element, as the signing code places it.
xmlNode *localizarAssinatura(xmlDoc *doc, const QString &infElement)
{
    xmlNode *raiz = xmlDocGetRootElement(doc);
    if (!raiz)
        return nullptr;
    const QByteArray nome("Signature");
    const QByteArray ns(NS_DSIG);
    xmlNode *assinado = nullptr;
    xmlNode *pai = nullptr;
    const QString inf = localName(infElement);
    if (!inf.isEmpty()) {
        assinado = buscar(raiz, inf);
        if (assinado && assinado->name && inf == QString::fromUtf8(reinterpret_cast<const char *>(assinado->name))
            && assinado->parent && assinado->parent->type == XML_ELEMENT_NODE)
            pai = assinado->parent;
    }
    if (pai) {
        for (xmlNode *n = pai->last; n && n != assinado; n = n->prev)
            if (combina(n, nome, ns))
                return n;
    }
    if (assinado) {
        for (xmlNode *n = assinado->next; n; n = n->next)
            if (combina(n, nome, ns))
                return n;
    }
    if (raiz->last && combina(raiz->last, nome, ns))
        return raiz->last;
    for (xmlNode *n = raiz->next; n; n = n->next)
        if (combina(n, nome, ns))
            return n;
    return nullptr;
}

QByteArray serializar(xmlDoc *doc)
{
    xmlBufferPtr buf = xmlBufferCreate();
    xmlSaveCtxtPtr ctxt = xmlSaveToBuffer(buf, "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_NO_EMPTY | XML_SAVE_AS_XML);
    if (!ctxt) {
        xmlBufferFree(buf);
        throw EZIDeDFeException(QStringLiteral("Erro ao gerar o XML assinado"));
    }
    xmlSaveDoc(ctxt, doc);
    xmlSaveClose(ctxt);
    QByteArray r(reinterpret_cast<const char *>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return r;
}

// The text without its line breaks (CR and LF), in one pass over it; a text
// without any comes back as it is, uncopied, and so does one of blanks alone.
QByteArray semQuebras(const QByteArray &texto)
{
    const auto quebra = [](char c) { return c == '\r' || c == '\n'; };
    const char *inicio = texto.constData();
    const char *fim = inicio + texto.size();
    const char *primeira = std::find_if(inicio, fim, quebra);
    if (primeira == fim)
        return texto;
    const auto branco = [&quebra](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || quebra(c); };
    if (std::all_of(inicio, fim, branco))
        return texto;
    QByteArray r(texto.size(), Qt::Uninitialized);
    char *d = std::copy(inicio, primeira, r.data());
    d = std::remove_copy_if(primeira, fim, d, quebra);
    r.truncate(d - r.constData());
    return r;
}

QByteArray removerDeclaracao(const QByteArray &xml)
{
    // A declaration stands before anything else: only a byte-order mark and the
    // blanks ahead of the first mark are looked over, never the whole note.
    qsizetype a = xml.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (a < xml.size() && (xml.at(a) == ' ' || xml.at(a) == '\t' || xml.at(a) == '\r' || xml.at(a) == '\n'))
        ++a;
    if (!QByteArrayView(xml).sliced(a).startsWith("<?xml"))
        return xml;
    const qsizetype b = xml.indexOf("?>", a);
    if (b < 0)
        return xml;
    QByteArray r = xml;
    r.remove(a, b + 2 - a);
    return r;
}

QString texto(xmlNode *n)
{
    xmlChar *c = xmlNodeGetContent(n);
    const QString r = QString::fromUtf8(reinterpret_cast<const char *>(c));
    xmlFree(c);
    return r;
}

QString nomeLocal(const xmlNode *n)
{
    return n && n->name ? QString::fromUtf8(reinterpret_cast<const char *>(n->name)) : QString();
}

QString atributo(xmlNode *n, const char *nome)
{
    xmlChar *v = xmlGetNoNsProp(n, BAD_CAST nome);
    if (!v)
        return QString();
    const QString r = QString::fromUtf8(reinterpret_cast<const char *>(v));
    xmlFree(v);
    return r;
}

bool temAtributo(xmlNode *n, const char *nome) { return xmlHasNsProp(n, BAD_CAST nome, nullptr) != nullptr; }

// Every element below (and including) a node whose local name is `nome`.
void coletarPorNome(xmlNode *no, const QByteArray &nome, QList<xmlNode *> &saida)
{
    for (xmlNode *n = no; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (nome == reinterpret_cast<const char *>(n->name))
            saida.append(n);
        coletarPorNome(n->children, nome, saida);
    }
}

// Every element carrying an identifier attribute (Id, ID or id) equal to `id`.
void coletarPorId(xmlNode *no, const QString &id, QList<xmlNode *> &saida)
{
    for (xmlNode *n = no; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        for (const char *a : {"Id", "ID", "id"})
            if (temAtributo(n, a) && atributo(n, a) == id) {
                saida.append(n);
                break;
            }
        coletarPorId(n->children, id, saida);
    }
}

// The element children of a node named `nome` in the namespace `ns`.
QList<xmlNode *> filhosNoNs(xmlNode *pai, const char *nome, const QByteArray &ns)
{
    QList<xmlNode *> r;
    if (!pai)
        return r;
    for (xmlNode *n = pai->children; n; n = n->next)
        if (combina(n, QByteArray(nome), ns))
            r.append(n);
    return r;
}

// The element children of a node named `nome` in the XML-DSig namespace.
QList<xmlNode *> filhosDsig(xmlNode *pai, const char *nome)
{
    return filhosNoNs(pai, nome, QByteArray(NS_DSIG));
}

xmlNode *unicoFilhoDsig(xmlNode *pai, const char *nome)
{
    const QList<xmlNode *> r = filhosDsig(pai, nome);
    return r.size() == 1 ? r.first() : nullptr;
}

// The element children of `pai` named `nome` in its own namespace.
QList<xmlNode *> filhosNoMesmoNs(xmlNode *pai, const char *nome)
{
    if (!pai)
        return {};
    return filhosNoNs(pai, nome,
                      pai->ns && pai->ns->href ? QByteArray(reinterpret_cast<const char *>(pai->ns->href)) : QByteArray());
}

// Whether the signed element is a request its issuer signs: an event (evento,
// eventoCTe, eventoMDFe) or a number voiding (inutNFe, inutCTe), named by the element
// holding it. The authority's answers hold elements of the same names (retEvento's
// infEvento, retInutNFe's infInut) naming the shop, but the authority signs them.
bool pedidoDoEmitente(xmlNode *assinado)
{
    const QString pai = nomeLocal(assinado->parent && assinado->parent->type == XML_ELEMENT_NODE ? assinado->parent
                                                                                                 : nullptr);
    static const QStringList pedidos{QStringLiteral("evento"), QStringLiteral("eventoCTe"),
                                     QStringLiteral("eventoMDFe"), QStringLiteral("inutNFe"),
                                     QStringLiteral("inutCTe")};
    return pedidos.contains(pai);
}

// Whether the signed element is a fiscal document (a note, a bill of lading of any kind,
// a manifest), whose schema makes its issuer's group emit mandatory. The authority never
// signs one of these: its answers sign infProt, infEvento, infInut and the like.
bool documentoFiscal(xmlNode *assinado)
{
    static const QStringList documentos{QStringLiteral("infNFe"), QStringLiteral("infCte"),
                                        QStringLiteral("infMDFe")};
    return documentos.contains(nomeLocal(assinado));
}

// Whether the signed element is a note the tax office issued itself, whose group avulsa
// names the office that signs it: procEmi 1 and, inside the access key (the Id: "NFe"
// and cUF, AAMM, CNPJ ...), avulsa's own CNPJ, so the office signs a key of its own.
// Anyone may add the group to a note of their making; it must not choose who signs a
// key that names emit. A procEmi or key that can't be read makes no such note.
bool notaDaFazenda(xmlNode *assinado, xmlNode *avulsa)
{
    const QList<xmlNode *> ide = filhosNoMesmoNs(assinado, "ide");
    const QList<xmlNode *> procEmi = ide.size() == 1 ? filhosNoMesmoNs(ide.first(), "procEmi") : QList<xmlNode *>();
    const QList<xmlNode *> cnpj = filhosNoMesmoNs(avulsa, "CNPJ");
    if (procEmi.size() != 1 || texto(procEmi.first()) != QLatin1String("1") || cnpj.size() != 1)
        return false;
    const QString id = atributo(assinado, "Id");
    if (!id.startsWith(QLatin1String("NFe")) || !ValidadorDocumento::formatoChave(id.mid(3)))
        return false;
    return id.mid(3 + 6, 14) == ValidadorDocumento::caracteresDocumento(texto(cnpj.first()));
}

// The element children of `pai` named `nome` as the readers take them: by local name,
// whatever their namespace. One outside `pai`'s own namespace, where the schema never
// places it, is added to `foraDoNs` by name: it could be read in place of the one in
// the document's namespace, or stand for a group the check would not see.
QList<xmlNode *> filhosComoOsLeitores(xmlNode *pai, const char *nome, QStringList &foraDoNs)
{
    QList<xmlNode *> r;
    if (!pai)
        return r;
    const QList<xmlNode *> noNs = filhosNoMesmoNs(pai, nome);
    for (xmlNode *n = pai->children; n; n = n->next) {
        if (!combina(n, QByteArray(nome), QByteArray()))
            continue;
        r.append(n);
        if (!noNs.contains(n) && !foraDoNs.contains(QLatin1String(nome)))
            foraDoNs.append(QString::fromLatin1(nome));
    }
    return r;
}

// The CNPJ or CPF of whoever issued the signed element, as the document names it:
// for a document (notes, bills of lading, manifests) its issuer's group emit, or the
// tax office of a note it issued itself (avulsa: it signs, emit is the taxpayer; see
// notaDaFazenda); for an event or a number voiding, the element's own CNPJ/CPF (its
// author). Empty for anything else (an authority's answer): no issuer rule. Where the
// issuer cannot be read as the schema places it (a document without emit, a group named
// more than once, or both ways, a group or its CNPJ/CPF in another namespace, a group
// without either) `recusa` says why and the signature is refused: the check never falls
// back to no issuer at all, and a document is never taken for an answer.
QString emitenteDoDocumento(xmlNode *assinado, QString &recusa)
{
    recusa.clear();
    const QString maisDeUmaVez = QStringLiteral("O documento identifica o emitente mais de uma vez: assinatura recusada");
    auto foraDoNamespace = [&recusa](const QStringList &nomes) {
        recusa = QStringLiteral("O documento traz %1 fora do namespace do documento: o emitente não pode ser "
                                "conferido e a assinatura foi recusada")
                     .arg(QLatin1Char('"') + nomes.join(QLatin1String("\", \"")) + QLatin1Char('"'));
        return QString();
    };
    QStringList fora;
    const QList<xmlNode *> emit = filhosComoOsLeitores(assinado, "emit", fora);
    const QList<xmlNode *> avulsa = filhosComoOsLeitores(assinado, "avulsa", fora);
    if (!fora.isEmpty())
        return foraDoNamespace(fora);
    if (emit.size() > 1 || avulsa.size() > 1) {
        recusa = maisDeUmaVez;
        return {};
    }
    xmlNode *grupo = nullptr;
    if (!emit.isEmpty())
        grupo = !avulsa.isEmpty() && notaDaFazenda(assinado, avulsa.first()) ? avulsa.first() : emit.first();
    else if (documentoFiscal(assinado)) {
        // A document without its issuer's group is no answer of the authority's: it names
        // no one the certificate could be held against, so it is not trusted at all.
        recusa = QStringLiteral("O documento não traz o grupo \"emit\" do emitente: o emitente não pode ser conferido "
                                "e a assinatura foi recusada");
        return {};
    } else if (pedidoDoEmitente(assinado))
        grupo = assinado;
    else
        return {};
    const QList<xmlNode *> cnpj = filhosComoOsLeitores(grupo, "CNPJ", fora);
    const QList<xmlNode *> cpf = filhosComoOsLeitores(grupo, "CPF", fora);
    if (!fora.isEmpty())
        return foraDoNamespace(fora);
    if (cnpj.size() + cpf.size() > 1) {
        recusa = maisDeUmaVez;
        return {};
    }
    const QString documento = !cnpj.isEmpty() ? texto(cnpj.first()).trimmed()
                              : !cpf.isEmpty() ? texto(cpf.first()).trimmed()
                                               : QString();
    if (documento.isEmpty())
        recusa = QStringLiteral("O documento não informa o CNPJ/CPF de quem o emitiu: assinatura recusada");
    return documento;
}

const char *const ALG_C14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
const char *const ALG_ENVELOPED = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

// The digest named by a DigestMethod algorithm; false when it is not one we accept.
bool digestDoMetodo(const QString &alg, TSSLDgst &d)
{
    if (alg == QLatin1String("http://www.w3.org/2000/09/xmldsig#sha1"))
        d = dgstSHA1;
    else if (alg == QLatin1String("http://www.w3.org/2001/04/xmlenc#sha256"))
        d = dgstSHA256;
    else if (alg == QLatin1String("http://www.w3.org/2001/04/xmlenc#sha512"))
        d = dgstSHA512;
    else
        return false;
    return true;
}

} // namespace

TDFeSSLXmlSignLibXml2::TDFeSSLXmlSignLibXml2(TDFeSSL *dfeSSL)
    : TDFeSSLXmlSignClass(dfeSSL)
{
    // Thread-safe, idempotent set-up of the library; no process-wide option is changed.
    xmlInitParser();
}

void TDFeSSLXmlSignLibXml2::VerificarValoresPadrao(QString &signatureNode, QString &selectionNamespaces)
{
    signatureNode = QStringLiteral("Signature");
    selectionNamespaces = QString::fromLatin1(NS_DSIG);
}

// Signs the tree in place: the old signature of infElement goes, the template goes
// under docElement, then the digest, the signature and the certificate are filled.
void TDFeSSLXmlSignLibXml2::assinarArvore(xmlDoc *doc, const QString &uri, const QString &docElement,
                                          const QString &infElement, const QString &idSignature,
                                          const QString &idSignatureValue, TValoresAssinatura &valores,
                                          bool namespacesConferidos)
{
    xmlNode *raiz = xmlDocGetRootElement(doc);
    if (!raiz)
        throw EZIDeDFeException(QStringLiteral("Erro: Falha ao localizar o nó Raiz"));

    if (xmlNode *antiga = localizarAssinatura(doc, infElement)) {
        xmlUnlinkNode(antiga);
        xmlFreeNode(antiga);
    }

    QByteArray canonInf;
    if (uri.isEmpty()) {
        canonInf = canonico(doc, nullptr);
    } else {
        xmlNode *inf = buscar(raiz, infElement.isEmpty() ? QString() : infElement);
        if (!inf || infElement.trimmed().isEmpty())
            inf = infElement.trimmed().isEmpty() ? raiz : nullptr;
        if (!inf)
            throw EZIDeDFeException(QStringLiteral("Erro: Falha ao localizar o nó de Assinatura"));
        canonInf = inf == raiz ? canonico(doc, nullptr) : canonicoAssinatura(doc, inf, namespacesConferidos);
    }

    xmlNode *destino = buscar(raiz, docElement);
    if (!destino)
        throw EZIDeDFeException(QStringLiteral("Nenhum elemento encontrado"));
    xmlNode *copia = copiaDoModelo(uri, idSignature, FpDFeSSL->SSLDgst(), idSignatureValue, doc);
    if (!copia)
        throw EZIDeDFeException(QStringLiteral("Erro ao selecionar os elementos do XML."));
    xmlNode *assinatura = xmlAddChild(destino, copia);
    // The signature is all the document gained since its declarations were looked at.
    namespacesConferidos = namespacesConferidos && CanonicoDireto::namespacesAbsolutos(assinatura);

    xmlNode *digestValue = buscar(assinatura, QStringLiteral("DigestValue"));
    if (!digestValue)
        throw EZIDeDFeException(QStringLiteral("Node DigestValue não encontrado"));
    const QByteArray digest = FpDFeSSL->CalcHash(canonInf, FpDFeSSL->SSLDgst(), outBase64, false);
    xmlNodeSetContent(digestValue, reinterpret_cast<const xmlChar *>(digest.constData()));

    xmlNode *signedInfo = buscar(assinatura, QStringLiteral("SignedInfo"));
    if (!signedInfo)
        throw EZIDeDFeException(QStringLiteral("Node SignedInfo não encontrado"));
    const QByteArray canonSI = canonicoAssinatura(doc, signedInfo, namespacesConferidos);
    const QByteArray valor = FpDFeSSL->CalcHash(canonSI, FpDFeSSL->SSLDgst(), outBase64, true);
    xmlNode *signatureValue = buscar(assinatura, QStringLiteral("SignatureValue"));
    if (!signatureValue)
        throw EZIDeDFeException(QStringLiteral("Node SignatureValue não encontrado"));
    xmlNodeSetContent(signatureValue, reinterpret_cast<const xmlChar *>(valor.constData()));

    xmlNode *x509 = buscar(assinatura, QStringLiteral("X509Certificate"));
    if (!x509)
        throw EZIDeDFeException(QStringLiteral("Node X509Certificate não encontrado"));
    const QByteArray der = FpDFeSSL->DadosCertificado().DERBase64().toLatin1();
    xmlNodeSetContent(x509, reinterpret_cast<const xmlChar *>(der.constData()));

    valores.URI = uri.isEmpty() ? QString() : QLatin1Char('#') + uri;
    valores.DigestValue = QString::fromLatin1(digest);
    valores.SignatureValue = QString::fromLatin1(valor);
    valores.X509Certificate = QString::fromLatin1(der);

}

QByteArray TDFeSSLXmlSignLibXml2::Assinar(const QByteArray &xmlEntrada, const QString &docElement,
                                          const QString &infElement, const QString &signatureNode,
                                          const QString &selectionNamespaces, const QString &idSignature,
                                          const QString &idAttr, const QString &idSignatureValue)
{
    QString sigNode = signatureNode, sigNs = selectionNamespaces;
    VerificarValoresPadrao(sigNode, sigNs);

    // Line breaks go before anything is digested: the signature then covers exactly the
    // bytes returned (removing them afterwards would break it).
    QByteArray xml = semQuebras(xmlEntrada);
    const QByteArray inicio = xml.left(50).toLower();
    const qsizetype enc = inicio.indexOf("encoding");
    const bool declaraUTF8 = enc >= 0 && inicio.indexOf("utf-8", enc) >= 0;
    if (!declaraUTF8)
        xml = removerDeclaracao(xml);

    const QString uri = ObterURIReferencia(xml, docElement, idAttr);

    UltimoErro erro;
    DocPtr doc = interpretar(xml, erro);
    if (!doc)
        throw EZIDeDFeException(erro.estender(FALHA_PARSE));
    TValoresAssinatura valores;
    assinarArvore(doc.get(), uri, docElement, infElement, idSignature, idSignatureValue, valores);

    QByteArray saida = serializar(doc.get());
    while (saida.endsWith('\n'))
        saida.chop(1);
    if (declaraUTF8)
        saida.prepend("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    return saida;
}

namespace {

// Compiled schemas, one per file, kept for the life of the process: compiling the NF-e
// schema costs many times more than validating a note against it. A compiled schema is
// only read while validating, so threads share it, each with its own validation
// context. A file changed on disk is compiled again; a schema that fails to compile is
// not kept, so its error is reported each time.
struct SchemaEmCache
{
    std::shared_ptr<xmlSchema> schema;
    std::filesystem::file_time_type modificado;
    std::uintmax_t tamanho = 0;
};

std::shared_ptr<xmlSchema> schemaCompilado(const QString &arquivo, QString &msgErro)
{
    static std::mutex guarda;
    static std::unordered_map<QString, SchemaEmCache> cache;

    // The file's moment and size straight from the file system (no local-time
    // conversion on each document).
    const QString chave = QDir::isAbsolutePath(arquivo) ? QDir::cleanPath(arquivo) : QFileInfo(arquivo).absoluteFilePath();
    const std::filesystem::path caminhoFs(arquivo.toStdU16String());
    std::error_code erroFs;
    const std::filesystem::file_time_type modificado = std::filesystem::last_write_time(caminhoFs, erroFs);
    const std::uintmax_t tamanho = erroFs ? 0 : std::filesystem::file_size(caminhoFs, erroFs);

    std::lock_guard<std::mutex> trava(guarda);
    auto it = cache.find(chave);
    if (it != cache.end() && it->second.modificado == modificado && it->second.tamanho == tamanho)
        return it->second.schema;

    const QByteArray caminho = arquivo.toUtf8();
    UltimoErro erroSchema;
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> pctxt(
        xmlSchemaNewParserCtxt(caminho.constData()), xmlSchemaFreeParserCtxt);
    if (!pctxt) {
        msgErro = erroSchema.estender(QStringLiteral("Error: não foi possivel criar um contexto de validação para o Schema"));
        return nullptr;
    }
    xmlSchemaSetParserStructuredErrors(pctxt.get(), registrarErro, &erroSchema);
    std::shared_ptr<xmlSchema> schema(xmlSchemaParse(pctxt.get()), xmlSchemaFree);
    if (!schema) {
        msgErro = erroSchema.estender(QStringLiteral("Erro: Schema inválido"));
        if (it != cache.end())
            cache.erase(it);
        return nullptr;
    }
    cache[chave] = SchemaEmCache{schema, modificado, tamanho};
    return schema;
}

} // namespace

bool TDFeSSLXmlSignLibXml2::Validar(const QByteArray &xml, const QString &arqSchema, QString &msgErro)
{
    msgErro.clear();
    UltimoErro erro;
    DocPtr doc = interpretar(xml, erro);
    if (!doc || !xmlDocGetRootElement(doc.get())) {
        msgErro = erro.estender(FALHA_PARSE);
        return false;
    }
    return validarArvore(doc.get(), arqSchema, msgErro);
}

namespace {

// The validation context of the last schema used on this thread, kept for the next
// document (libxml2 clears it after each run): one per thread, as a context serves one
// validation at a time; it keeps its schema alive.
struct ContextoValidacao
{
    std::shared_ptr<xmlSchema> schema;
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> ctxt{nullptr, xmlSchemaFreeValidCtxt};
};

xmlSchemaValidCtxt *contextoDoSchema(const std::shared_ptr<xmlSchema> &schema)
{
    thread_local ContextoValidacao atual;
    if (atual.schema != schema || !atual.ctxt) {
        atual.ctxt.reset();
        atual.schema = schema;
        atual.ctxt.reset(xmlSchemaNewValidCtxt(schema.get()));
    }
    return atual.ctxt.get();
}

} // namespace

bool TDFeSSLXmlSignLibXml2::validarArvore(xmlDoc *doc, const QString &arqSchema, QString &msgErro)
{
    UltimoErro erroSchema;
    QString erroCompilacao;
    const std::shared_ptr<xmlSchema> schema = schemaCompilado(arqSchema, erroCompilacao);
    if (!schema) {
        msgErro = erroCompilacao;
        return false;
    }
    xmlSchemaValidCtxt *vctxt = contextoDoSchema(schema);
    if (!vctxt) {
        msgErro = erroSchema.estender(QStringLiteral("Erro: Não foi possivel criar um contexto para o Schema"));
        return false;
    }
    UltimoErro erroValidacao;
    xmlSchemaSetValidStructuredErrors(vctxt, registrarErro, &erroValidacao);
    const int r = xmlSchemaValidateDoc(vctxt, doc);
    // The handler's data is this call's: nothing of it stays behind in the kept context.
    xmlSchemaSetValidStructuredErrors(vctxt, nullptr, nullptr);
    if (r == 0)
        return true;
    msgErro = erroValidacao.estender(QString());
    if (msgErro.isEmpty())
        msgErro = QStringLiteral("Erro indefinido, ao validar o Documento com o Schema");
    return false;
}

namespace {

// Elements built in memory without a namespace of their own take the default namespace
// in scope, as a parser of their text would give them. `herdado` is the default
// namespace the parent's scope gives (what xmlSearchNs finds from the parent up: the
// parent's own default declaration, else its namespace when that is a default one,
// else its parent's), carried down rather than searched again for every element.
// Returns whether every namespace declaration met is absolute, as the direct canonical
// form asks (CanonicoDireto::namespacesAbsolutos), found on the same walk.
bool adotarNamespacePadrao(xmlNode *no, xmlNs *herdado = nullptr)
{
    const auto padrao = [](xmlNs *ns) { return ns && !ns->prefix && ns->href; };
    bool absolutos = true;
    for (xmlNode *n = no; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (n->nsDef && absolutos)
            absolutos = CanonicoDireto::namespacesAbsolutos(n, false);
        xmlNs *declarado = n->nsDef;
        while (declarado && !padrao(declarado))
            declarado = declarado->next;
        if (!n->ns)
            n->ns = declarado ? declarado : herdado;
        if (!adotarNamespacePadrao(n->children, declarado ? declarado : padrao(n->ns) ? n->ns : herdado))
            absolutos = false;
    }
    return absolutos;
}

} // namespace

bool TDFeSSLXmlSignLibXml2::AssinarDocumento(xmlDoc *doc, const QString &docElement, const QString &infElement,
                                             TValoresAssinatura &valores)
{
    xmlNode *raiz = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!raiz)
        throw EZIDeDFeException(QStringLiteral("Erro: Falha ao localizar o nó Raiz"));
    const bool namespacesConferidos = adotarNamespacePadrao(raiz);
    // The reference is the Id of the signed element (what the text form finds after
    // the opening of docElement).
    xmlNode *base = docElement.isEmpty() ? raiz : buscar(raiz, docElement);
    xmlNode *inf = base && !infElement.isEmpty() ? buscar(base, infElement) : base;
    QString uri;
    if (inf) {
        if (xmlChar *id = xmlGetProp(inf, BAD_CAST "Id")) {
            uri = QString::fromUtf8(reinterpret_cast<const char *>(id));
            xmlFree(id);
        }
    }
    assinarArvore(doc, uri, docElement, infElement, QString(), QString(), valores, namespacesConferidos);
    return true;
}

bool TDFeSSLXmlSignLibXml2::ValidarDocumento(xmlDoc *doc, const QString &arqSchema, QString &msgErro, bool &suportado)
{
    suportado = true;
    msgErro.clear();
    xmlNode *raiz = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!raiz) {
        msgErro = FALHA_PARSE;
        return false;
    }
    adotarNamespacePadrao(raiz);
    return validarArvore(doc, arqSchema, msgErro);
}

bool TDFeSSLXmlSignLibXml2::ValidarAssinatura(const QByteArray &xml, QString &msgErro, const QString &infElement,
                                              const QString &signatureNode, const QString &selectionNamespaces,
                                              const QString &, const QString &,
                                              const TDFeVerificacaoAssinatura &exigencias)
{
    msgErro.clear();
    struct Descarrega
    {
        TDFeSSL *ssl;
        ~Descarrega()
        {
            try {
                ssl->DescarregarCertificado();
            } catch (...) {
                // Unloading frees memory only.
            }
        }
    } descarrega{FpDFeSSL};

    UltimoErro erro;
    DocPtr doc = interpretar(xml, erro);
    if (!doc) {
        msgErro = erro.estender(FALHA_PARSE);
        return false;
    }
    xmlNode *raiz = xmlDocGetRootElement(doc.get());
    if (!raiz) {
        msgErro = QStringLiteral("Erro: Falha ao localizar o nó Raiz");
        return false;
    }
    QString sigNode = signatureNode, sigNs = selectionNamespaces;
    VerificarValoresPadrao(sigNode, sigNs);

    // The signed element is the first element of that name in the document: the one every
    // reader takes. No second one may sit beside it, inside its parent (NFe) or at the
    // envelope's level (nfeProc): under the same signature it could carry other values. An
    // answer's own element further on (retEvento's infEvento) is no such copy.
    const QString inf = localName(infElement);
    xmlNode *assinado = raiz;
    if (!inf.isEmpty()) {
        QList<xmlNode *> candidatos;
        coletarPorNome(raiz, inf.toUtf8(), candidatos);
        if (candidatos.isEmpty()) {
            msgErro = QStringLiteral("Erro: Falha ao localizar o nó de Assinatura");
            return false;
        }
        assinado = candidatos.first();
        xmlNode *paiAssinado = assinado->parent;
        xmlNode *envelope = paiAssinado ? paiAssinado->parent : nullptr;
        for (qsizetype i = 1; i < candidatos.size(); ++i) {
            xmlNode *outro = candidatos.at(i);
            bool dentroDoPai = false;
            for (xmlNode *p = outro->parent; p && !dentroDoPai; p = p->parent)
                dentroDoPai = p == paiAssinado;
            if (dentroDoPai || outro->parent == envelope || outro->parent == paiAssinado) {
                msgErro = QStringLiteral("Documento com mais de um elemento \"%1\": assinatura recusada").arg(inf);
                return false;
            }
        }
    }

    // The signature sits beside the signed element, as the one Signature of its parent.
    xmlNode *pai = assinado == raiz ? raiz : assinado->parent;
    const QList<xmlNode *> assinaturas = filhosDsig(pai, "Signature");
    if (assinaturas.isEmpty()) {
        msgErro = QStringLiteral("Erro: Falha ao localizar o nó de Assinatura");
        return false;
    }
    if (assinaturas.size() > 1) {
        msgErro = QStringLiteral("Mais de uma assinatura para \"%1\": assinatura recusada").arg(inf);
        return false;
    }
    xmlNode *assinatura = assinaturas.first();

    xmlNode *si = unicoFilhoDsig(assinatura, "SignedInfo");
    xmlNode *sv = unicoFilhoDsig(assinatura, "SignatureValue");
    xmlNode *c14n = unicoFilhoDsig(si, "CanonicalizationMethod");
    xmlNode *metodo = unicoFilhoDsig(si, "SignatureMethod");
    const QList<xmlNode *> referencias = filhosDsig(si, "Reference");
    if (!si || !sv || !c14n || !metodo || referencias.size() != 1) {
        msgErro = QStringLiteral("Assinatura incompleta ou com mais de uma referência: assinatura recusada");
        return false;
    }
    if (atributo(c14n, "Algorithm") != QLatin1String(ALG_C14N)) {
        msgErro = QStringLiteral("Método de canonicalização não aceito na assinatura: %1").arg(atributo(c14n, "Algorithm"));
        return false;
    }
    xmlNode *reference = referencias.first();

    // The reference names exactly the signed element: "#" and its identifier, which no
    // other element carries. An empty reference covers the whole document.
    if (!temAtributo(reference, "URI")) {
        msgErro = QStringLiteral("A assinatura não tem referência (URI): assinatura recusada");
        return false;
    }
    const QString uri = atributo(reference, "URI");
    bool documentoInteiro = false;
    if (uri.isEmpty()) {
        documentoInteiro = true;
    } else {
        if (!uri.startsWith(QLatin1Char('#')) || uri.size() < 2 || uri.contains(QLatin1Char('('))) {
            msgErro = QStringLiteral("Referência da assinatura não aceita: %1").arg(uri);
            return false;
        }
        const QString id = uri.mid(1);
        QList<xmlNode *> comId;
        coletarPorId(raiz, id, comId);
        if (comId.isEmpty()) {
            msgErro = QStringLiteral("A referência da assinatura (%1) não aponta para nenhum elemento do documento").arg(uri);
            return false;
        }
        if (comId.size() > 1) {
            msgErro = QStringLiteral("Mais de um elemento com o identificador \"%1\": assinatura recusada").arg(id);
            return false;
        }
        if (comId.first() != assinado) {
            msgErro = QStringLiteral("A referência da assinatura (%1) aponta para \"%2\", não para \"%3\"")
                          .arg(uri, nomeLocal(comId.first()), inf.isEmpty() ? nomeLocal(raiz) : inf);
            return false;
        }
    }

    // Only the enveloped-signature and Canonical XML 1.0 transforms.
    if (xmlNode *transforms = unicoFilhoDsig(reference, "Transforms")) {
        for (xmlNode *t : filhosDsig(transforms, "Transform")) {
            const QString alg = atributo(t, "Algorithm");
            if (alg != QLatin1String(ALG_ENVELOPED) && alg != QLatin1String(ALG_C14N)) {
                msgErro = QStringLiteral("Transformação não aceita na assinatura: %1").arg(alg);
                return false;
            }
        }
    } else if (!filhosDsig(reference, "Transforms").isEmpty()) {
        msgErro = QStringLiteral("Assinatura com mais de uma lista de transformações: assinatura recusada");
        return false;
    }

    xmlNode *digestMethod = unicoFilhoDsig(reference, "DigestMethod");
    xmlNode *dv = unicoFilhoDsig(reference, "DigestValue");
    TSSLDgst digestReferencia = dgstSHA1;
    if (!digestMethod || !dv || !digestDoMetodo(atributo(digestMethod, "Algorithm"), digestReferencia)) {
        msgErro = QStringLiteral("Método de digest da assinatura ausente ou não aceito");
        return false;
    }
    xmlBufferPtr buf = xmlBufferCreate();
    xmlNodeDump(buf, doc.get(), metodo, 0, 0);
    const QByteArray textoMetodo(reinterpret_cast<const char *>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    const TSSLDgst digestAssinatura = ObterDigestAssinatura(textoMetodo);

    const QByteArray digestEsperado = QByteArray::fromBase64(texto(dv).trimmed().toLatin1());
    const QByteArray canon = documentoInteiro ? canonico(doc.get(), nullptr, assinatura)
                                              : canonico(doc.get(), assinado, assinatura);
    if (digestEsperado.isEmpty() || !FpDFeSSL->ValidarHash(canon, digestReferencia, digestEsperado, false)) {
        msgErro = QStringLiteral("DigestValue não confere. Conteúdo de \"%1\" foi alterado").arg(infElement);
        return false;
    }

    // The signer's certificate first; further certificates are intermediates, never trusted
    // by themselves.
    QList<QByteArray> cadeia;
    if (xmlNode *keyInfo = unicoFilhoDsig(assinatura, "KeyInfo"))
        for (xmlNode *x509Data : filhosDsig(keyInfo, "X509Data"))
            for (xmlNode *c : filhosDsig(x509Data, "X509Certificate"))
                cadeia.append(QByteArray::fromBase64(texto(c).trimmed().toLatin1()));
    if (cadeia.isEmpty() || !FpDFeSSL->CarregarCertificadoPublico(QString::fromLatin1(cadeia.first().toBase64()))) {
        msgErro = QStringLiteral("Certificado da assinatura não encontrado ou inválido");
        return false;
    }
    const QByteArray valor = QByteArray::fromBase64(texto(sv).trimmed().toLatin1());
    if (valor.isEmpty() || !FpDFeSSL->ValidarHash(canonico(doc.get(), si), digestAssinatura, valor, true)) {
        msgErro = QStringLiteral("SignatureValue não confere");
        return false;
    }

    TDFeSSLCryptClass *crypt = FpDFeSSL->SSLCryptClass();
    if (!crypt->VerificarConfianca(cadeia, exigencias.MomentoAssinatura, msgErro))
        return false;

    // The certificate belongs to the issuer: the one the caller names, or else the one
    // the signed document or request itself names (a sound signature by another
    // company's valid certificate is no signature of the issuer's). An authority's
    // answer names none: its chain and validity are all there is to check.
    QString emitente = exigencias.CNPJEmitente.trimmed();
    if (emitente.isEmpty()) {
        QString recusa;
        emitente = emitenteDoDocumento(assinado, recusa);
        if (!recusa.isEmpty()) {
            msgErro = recusa;
            return false;
        }
    }
    if (!emitente.isEmpty()) {
        const QString doEmitente = ValidadorDocumento::caracteresDocumento(emitente);
        const QString doCertificado = ValidadorDocumento::caracteresDocumento(FpDFeSSL->DadosCertificado().CNPJ());
        const bool mesmo = doEmitente.size() == 14 ? doCertificado.size() == 14 && doCertificado.left(8) == doEmitente.left(8)
                                                  : doCertificado == doEmitente;
        if (!mesmo) {
            msgErro = QStringLiteral("O certificado da assinatura (CNPJ/CPF %1) não pertence ao emitente do documento (%2)")
                          .arg(doCertificado.isEmpty() ? QStringLiteral("não informado") : doCertificado, doEmitente);
            return false;
        }
    }
    return true;
}
