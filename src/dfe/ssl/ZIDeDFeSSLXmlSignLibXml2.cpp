#include "dfe/ssl/ZIDeDFeSSLXmlSignLibXml2.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/ssl/ZIDeDFeSSL.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include <QDateTime>
#include <QFileInfo>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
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

QByteArray semQuebras(QByteArray texto)
{
    if (texto.trimmed().isEmpty())
        return texto;
    texto.replace("\r\n", "");
    texto.replace('\r', "");
    texto.replace('\n', "");
    return texto;
}

QByteArray removerDeclaracao(const QByteArray &xml)
{
    const qsizetype a = xml.indexOf("<?xml");
    const qsizetype b = a < 0 ? -1 : xml.indexOf("?>", a);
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
    xmlNode *raiz = xmlDocGetRootElement(doc.get());
    if (!raiz)
        throw EZIDeDFeException(QStringLiteral("Erro: Falha ao localizar o nó Raiz"));

    if (xmlNode *antiga = localizarAssinatura(doc.get(), infElement)) {
        xmlUnlinkNode(antiga);
        xmlFreeNode(antiga);
    }

    QByteArray canonInf;
    if (uri.isEmpty()) {
        canonInf = canonico(doc.get(), nullptr);
    } else {
        xmlNode *inf = buscar(raiz, infElement.isEmpty() ? QString() : infElement);
        if (!inf || infElement.trimmed().isEmpty())
            inf = infElement.trimmed().isEmpty() ? raiz : nullptr;
        if (!inf)
            throw EZIDeDFeException(QStringLiteral("Erro: Falha ao localizar o nó de Assinatura"));
        canonInf = inf == raiz ? canonico(doc.get(), nullptr) : canonico(doc.get(), inf);
    }

    const QString modelo = GerarModeloAssinatura(uri, true, idSignature, FpDFeSSL->SSLDgst(), idSignatureValue);
    const QByteArray envelope = "<a>" + modelo.toUtf8() + "</a>";
    UltimoErro erroModelo;
    DocPtr docModelo = interpretar(envelope, erroModelo);
    if (!docModelo)
        throw EZIDeDFeException(erroModelo.estender(FALHA_PARSE));
    xmlNode *destino = buscar(raiz, docElement);
    if (!destino)
        throw EZIDeDFeException(QStringLiteral("Nenhum elemento encontrado"));
    xmlNode *copia = xmlDocCopyNode(xmlDocGetRootElement(docModelo.get())->children, doc.get(), 1);
    if (!copia)
        throw EZIDeDFeException(QStringLiteral("Erro ao selecionar os elementos do XML."));
    xmlNode *assinatura = xmlAddChild(destino, copia);

    xmlNode *digestValue = buscar(assinatura, QStringLiteral("DigestValue"));
    if (!digestValue)
        throw EZIDeDFeException(QStringLiteral("Node DigestValue não encontrado"));
    const QByteArray digest = FpDFeSSL->CalcHash(canonInf, FpDFeSSL->SSLDgst(), outBase64, false);
    xmlNodeSetContent(digestValue, reinterpret_cast<const xmlChar *>(digest.constData()));

    xmlNode *signedInfo = buscar(assinatura, QStringLiteral("SignedInfo"));
    if (!signedInfo)
        throw EZIDeDFeException(QStringLiteral("Node SignedInfo não encontrado"));
    const QByteArray canonSI = canonico(doc.get(), signedInfo);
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
    QDateTime modificado;
    qint64 tamanho = -1;
};

std::shared_ptr<xmlSchema> schemaCompilado(const QString &arquivo, QString &msgErro)
{
    static std::mutex guarda;
    static std::unordered_map<QString, SchemaEmCache> cache;

    const QFileInfo info(arquivo);
    const QString chave = info.absoluteFilePath();
    const QDateTime modificado = info.lastModified();
    const qint64 tamanho = info.size();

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
    UltimoErro erroSchema;
    QString erroCompilacao;
    const std::shared_ptr<xmlSchema> schema = schemaCompilado(arqSchema, erroCompilacao);
    if (!schema) {
        msgErro = erroCompilacao;
        return false;
    }
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> vctxt(xmlSchemaNewValidCtxt(schema.get()),
                                                                                 xmlSchemaFreeValidCtxt);
    if (!vctxt) {
        msgErro = erroSchema.estender(QStringLiteral("Erro: Não foi possivel criar um contexto para o Schema"));
        return false;
    }
    UltimoErro erroValidacao;
    xmlSchemaSetValidStructuredErrors(vctxt.get(), registrarErro, &erroValidacao);
    if (xmlSchemaValidateDoc(vctxt.get(), doc.get()) == 0)
        return true;
    msgErro = erroValidacao.estender(QString());
    if (msgErro.isEmpty())
        msgErro = QStringLiteral("Erro indefinido, ao validar o Documento com o Schema");
    return false;
}

bool TDFeSSLXmlSignLibXml2::ValidarAssinatura(const QByteArray &xml, QString &msgErro, const QString &infElement,
                                              const QString &signatureNode, const QString &selectionNamespaces,
                                              const QString &, const QString &)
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
    xmlNode *assinatura = localizarAssinatura(doc.get(), infElement);
    if (!assinatura) {
        msgErro = QStringLiteral("Erro: Falha ao localizar o nó de Assinatura");
        return false;
    }

    xmlBufferPtr buf = xmlBufferCreate();
    xmlNodeDump(buf, doc.get(), assinatura, 0, 0);
    const QByteArray textoAssinatura(reinterpret_cast<const char *>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    const TSSLDgst digest = ObterDigestAssinatura(textoAssinatura);

    xmlNode *reference = buscar(assinatura, QStringLiteral("Reference"), QString::fromLatin1(NS_DSIG));
    xmlChar *uriAttr = reference ? xmlGetProp(reference, BAD_CAST "URI") : nullptr;
    const QString uri = uriAttr ? QString::fromUtf8(reinterpret_cast<const char *>(uriAttr)) : QString();
    xmlFree(uriAttr);
    xmlNode *dv = buscar(assinatura, QStringLiteral("DigestValue"), QString::fromLatin1(NS_DSIG));
    const QByteArray digestEsperado = dv ? QByteArray::fromBase64(texto(dv).toLatin1()) : QByteArray();

    QByteArray canon;
    if (uri.isEmpty()) {
        canon = canonico(doc.get(), nullptr, assinatura);
    } else {
        xmlNode *inf = buscar(raiz, infElement);
        if (!inf) {
            msgErro = QStringLiteral("Erro: Falha ao localizar o nó de Assinatura");
            return false;
        }
        canon = canonico(doc.get(), inf, assinatura);
    }
    if (digestEsperado.isEmpty() || !FpDFeSSL->ValidarHash(canon, digest, digestEsperado, false)) {
        msgErro = QStringLiteral("DigestValue não confere. Conteúdo de \"%1\" foi alterado").arg(infElement);
        return false;
    }

    xmlNode *cert = buscar(assinatura, QStringLiteral("X509Certificate"), QString::fromLatin1(NS_DSIG));
    xmlNode *si = buscar(assinatura, QStringLiteral("SignedInfo"), QString::fromLatin1(NS_DSIG));
    xmlNode *sv = buscar(assinatura, QStringLiteral("SignatureValue"), QString::fromLatin1(NS_DSIG));
    if (!cert || !si || !sv || !FpDFeSSL->CarregarCertificadoPublico(texto(cert).trimmed())) {
        msgErro = QStringLiteral("Certificado da assinatura não encontrado ou inválido");
        return false;
    }
    const QByteArray valor = QByteArray::fromBase64(texto(sv).toLatin1());
    if (valor.isEmpty() || !FpDFeSSL->ValidarHash(canonico(doc.get(), si), digest, valor, true)) {
        msgErro = QStringLiteral("SignatureValue não confere");
        return false;
    }
    return true;
}
