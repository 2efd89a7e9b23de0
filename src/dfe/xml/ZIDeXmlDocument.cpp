#include "dfe/xml/ZIDeXmlDocument.h"

#include "dfe/xml/ZIDeEscapaXml.h"
#include "platform/core/LeituraLimitada.h"
#include "platform/core/Memoria.h"
#include "platform/core/Win1252.h"

#include <QFile>
#include <QStringDecoder>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/dict.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <cstring>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

const xmlChar *X(const QByteArray &b) { return reinterpret_cast<const xmlChar *>(b.constData()); }

// The UTF-8 form of a text for libxml2: a short ASCII text (tag names, most values)
// is copied into a buffer on the stack, any other is converted.
class Utf8Curto
{
public:
    explicit Utf8Curto(const QString &s)
    {
        const qsizetype n = s.size();
        if (n < qsizetype(sizeof m_buf)) {
            const QChar *u = s.constData();
            qsizetype i = 0;
            for (; i < n && u[i].unicode() < 0x80; ++i)
                m_buf[i] = char(u[i].unicode());
            if (i == n) {
                m_buf[n] = '\0';
                m_dados = m_buf;
                m_tam = n;
                return;
            }
        }
        m_longo = s.toUtf8();
        m_dados = m_longo.constData();
        m_tam = m_longo.size();
    }
    const xmlChar *x() const { return reinterpret_cast<const xmlChar *>(m_dados); }
    int tam() const { return int(m_tam); }

private:
    char m_buf[256];
    QByteArray m_longo;
    const char *m_dados = nullptr;
    qsizetype m_tam = 0;
};

QString DeUtf8(const xmlChar *s) { return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString(); }

QByteArray Despejar(xmlDocPtr doc, xmlNodePtr no)
{
    xmlBufferPtr buf = xmlBufferCreate();
    if (!buf)
        return {};
    xmlNodeDump(buf, doc, no, 0, 0);
    QByteArray r(reinterpret_cast<const char *>(xmlBufferContent(buf)), int(xmlBufferLength(buf)));
    xmlBufferFree(buf);
    return r;
}

// The element as a document of its own: the root of its document as it stands (every
// namespace it uses is declared on it or below), any other through a copy, which
// declares on itself the namespaces it took from its ancestors.
QByteArray XmlAutonomo(xmlNodePtr no)
{
    if (no->doc && xmlDocGetRootElement(no->doc) == no)
        return Despejar(no->doc, no);
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    if (!doc)
        return {};
    QByteArray r;
    if (xmlNodePtr copia = xmlDocCopyNode(no, doc, 1)) {
        xmlDocSetRootElement(doc, copia);
        r = Despejar(doc, copia);
    }
    xmlFreeDoc(doc);
    return r;
}

// What the parser found wrong, said in Portuguese with where it was; the parser's
// own text follows in parentheses for whoever reads the log.
QString TextoUltimoErro(const xmlError *erro)
{
    if (!erro || !erro->message)
        erro = xmlGetLastError();
    if (!erro || !erro->message)
        return QStringLiteral("Erro desconhecido ao processar o XML.");
    QString motivo;
    switch (erro->code) {
    case XML_ERR_DOCUMENT_EMPTY: motivo = QStringLiteral("documento vazio"); break;
    case XML_ERR_DOCUMENT_START: motivo = QStringLiteral("texto antes do elemento raiz"); break;
    case XML_ERR_DOCUMENT_END: motivo = QStringLiteral("conteúdo depois do fim do documento"); break;
    case XML_ERR_TAG_NOT_FINISHED: motivo = QStringLiteral("elemento não fechado (texto incompleto)"); break;
    case XML_ERR_TAG_NAME_MISMATCH: motivo = QStringLiteral("marca de fechamento diferente da de abertura"); break;
    case XML_ERR_UNDECLARED_ENTITY: motivo = QStringLiteral("entidade não declarada"); break;
    case XML_ERR_INVALID_CHAR: motivo = QStringLiteral("caractere inválido"); break;
    case XML_ERR_INVALID_ENCODING: motivo = QStringLiteral("bytes inválidos na codificação"); break;
    case XML_ERR_INTERNAL_ERROR: motivo = QStringLiteral("estrutura recusada pelo leitor"); break;
    default: motivo = QStringLiteral("estrutura inválida"); break;
    }
    // The parser's limit on nesting, whatever code its version reports it under.
    if (QByteArray(erro->message).contains("Excessive depth"))
        motivo = QStringLiteral("elementos aninhados em profundidade excessiva");
    return QStringLiteral("XML malformado na linha %1, coluna %2: %3 (%4).")
        .arg(erro->line)
        .arg(erro->int2)
        .arg(motivo, QString::fromUtf8(erro->message).trimmed());
}

// Parser state shared with the SAX hook that refuses a DOCTYPE.
struct EstadoLeitura {
    bool temDoctype = false;
};

void RecusarSubsetInterno(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (auto *estado = static_cast<EstadoLeitura *>(ctxt->_private))
        estado->temDoctype = true;
    xmlStopParser(ctxt);
}

} // namespace

const QString MSG_DOCTYPE_RECUSADO = QStringLiteral("Documento XML com declaração DOCTYPE não é aceito.");

// ---------------------------------------------------------------- lists

TZIDeXmlNode *TZIDeXMLNodeList::LocalizarUtf8(const char *nome) const
{
    for (const auto &no : m_itens)
        if (no->TemNome(nome))
            return no.get();
    return nullptr;
}

std::vector<TZIDeXmlNode *> TZIDeXMLNodeList::LocalizarTodosUtf8(const char *nome) const
{
    std::vector<TZIDeXmlNode *> r;
    for (const auto &no : m_itens)
        if (no->TemNome(nome))
            r.push_back(no.get());
    return r;
}

TZIDeXmlNode *TZIDeXMLNodeList::LocalizarPorNomeLocalUtf8(const char *nome) const
{
    for (const auto &no : m_itens)
        if (no->TemNomeLocal(nome))
            return no.get();
    return nullptr;
}

TZIDeXmlNode *TZIDeXMLNodeList::Localizar(const QString &nome) const
{
    return LocalizarUtf8(nome.toUtf8().constData());
}

std::vector<TZIDeXmlNode *> TZIDeXMLNodeList::LocalizarTodos(const QString &nome) const
{
    return LocalizarTodosUtf8(nome.toUtf8().constData());
}

TZIDeXmlNode *TZIDeXMLNodeList::LocalizarPorNomeLocal(const QString &nome) const
{
    return LocalizarPorNomeLocalUtf8(nome.toUtf8().constData());
}

std::vector<TZIDeXmlNode *> TZIDeXMLNodeList::LocalizarTodosPorNomeLocal(const QString &nome) const
{
    const QByteArray n = nome.toUtf8();
    std::vector<TZIDeXmlNode *> r;
    for (const auto &no : m_itens)
        if (no->TemNomeLocal(n.constData()))
            r.push_back(no.get());
    return r;
}

TZIDeXmlNode *TZIDeXMLNodeList::Adicionar(std::unique_ptr<TZIDeXmlNode> no)
{
    m_itens.push_back(std::move(no));
    return m_itens.back().get();
}

TZIDeXmlAttribute *TZIDeXMLAttributeList::Localizar(const QString &nome) const
{
    for (const auto &a : m_itens)
        if (a->ObterNome() == nome)
            return a.get();
    return nullptr;
}

TZIDeXmlAttribute *TZIDeXMLAttributeList::Adicionar(std::unique_ptr<TZIDeXmlAttribute> atributo)
{
    m_itens.push_back(std::move(atributo));
    return m_itens.back().get();
}

TZIDeXmlNamespace *TZIDeXMLNamespaceList::Adicionar(std::unique_ptr<TZIDeXmlNamespace> ns)
{
    m_itens.push_back(std::move(ns));
    return m_itens.back().get();
}

// ---------------------------------------------------------------- attribute, namespace

QString TZIDeXmlAttribute::ObterNome() const { return DeUtf8(m_atributo->name); }

QString TZIDeXmlAttribute::ObterConteudo() const
{
    xmlChar *v = xmlGetNoNsProp(m_no->NoLibXml(), m_atributo->name);
    QString r = DeUtf8(v);
    xmlFree(v);
    return r;
}

QString TZIDeXmlNamespace::Href() const { return DeUtf8(m_ns->href); }
QString TZIDeXmlNamespace::Prefixo() const { return DeUtf8(m_ns->prefix); }

// ---------------------------------------------------------------- node

namespace {

// Blocks of freed wrappers kept by each thread for the next ones.
struct BlocoLivreNo {
    BlocoLivreNo *proximo;
};
constexpr int kMaximoBlocosLivresNo = 4096;
constinit thread_local BlocoLivreNo *t_blocosLivresNo = nullptr;
constinit thread_local int t_quantidadeBlocosLivresNo = 0;
constinit thread_local bool t_blocosNoEncerrados = false;

// Gives the kept blocks back when the thread ends; a wrapper freed after that goes
// straight back to the allocator.
struct EncerraBlocosNo {
    bool registrado = false;
    ~EncerraBlocosNo()
    {
        while (t_blocosLivresNo) {
            BlocoLivreNo *b = t_blocosLivresNo;
            t_blocosLivresNo = b->proximo;
            ::operator delete(b);
        }
        t_quantidadeBlocosLivresNo = 0;
        t_blocosNoEncerrados = true;
    }
};
thread_local EncerraBlocosNo t_encerraBlocosNo;

// A kept block is marked unusable for the address checker, as a freed one is.
void MarcarBlocoLivre(void *bloco, bool livre)
{
#if defined(__SANITIZE_ADDRESS__)
    char *resto = static_cast<char *>(bloco) + sizeof(BlocoLivreNo);
    const std::size_t tamanho = sizeof(TZIDeXmlNode) - sizeof(BlocoLivreNo);
    if (livre)
        __asan_poison_memory_region(resto, tamanho);
    else
        __asan_unpoison_memory_region(resto, tamanho);
#else
    (void)bloco;
    (void)livre;
#endif
}

} // namespace

void *TZIDeXmlNode::operator new(std::size_t tamanho)
{
    if (tamanho == sizeof(TZIDeXmlNode) && t_blocosLivresNo) {
        BlocoLivreNo *b = t_blocosLivresNo;
        t_blocosLivresNo = b->proximo;
        --t_quantidadeBlocosLivresNo;
        MarcarBlocoLivre(b, false);
        return b;
    }
    return ::operator new(tamanho);
}

void TZIDeXmlNode::operator delete(void *bloco, std::size_t tamanho) noexcept
{
    if (!bloco)
        return;
    if (tamanho == sizeof(TZIDeXmlNode) && !t_blocosNoEncerrados
        && t_quantidadeBlocosLivresNo < kMaximoBlocosLivresNo) {
        t_encerraBlocosNo.registrado = true; // the thread's clean-up, set up on first use
        auto *b = static_cast<BlocoLivreNo *>(bloco);
        b->proximo = t_blocosLivresNo;
        t_blocosLivresNo = b;
        ++t_quantidadeBlocosLivresNo;
        MarcarBlocoLivre(b, true);
        return;
    }
    ::operator delete(bloco);
}

TZIDeXmlNode::TZIDeXmlNode(TZIDeXmlDocument *documento, _xmlNode *no)
    : m_documento(documento), m_no(no)
{
    if (!documento)
        throw EZIDeXmlException(QStringLiteral("XmlDocument não pode ser nulo."));
    if (!no)
        throw EZIDeXmlException(QStringLiteral("XmlNode não pode ser nulo."));
    if (no->type == XML_ELEMENT_NODE) {
        for (xmlNsPtr ns = no->nsDef; ns; ns = ns->next)
            m_namespaces.Adicionar(std::make_unique<TZIDeXmlNamespace>(this, ns));
    }
    for (xmlNodePtr filho = no->children; filho; filho = filho->next) {
        auto w = std::make_unique<TZIDeXmlNode>(documento, filho);
        w->m_pai = this;
        m_filhos.Adicionar(std::move(w));
    }
    if (no->type == XML_ELEMENT_NODE) {
        for (xmlAttrPtr a = no->properties; a; a = a->next)
            if (a->type == XML_ATTRIBUTE_NODE)
                m_atributos.Adicionar(std::make_unique<TZIDeXmlAttribute>(this, a));
    }
}

TZIDeXmlNode::~TZIDeXmlNode()
{
    // Children, attributes and declarations go with this node's libxml2 subtree:
    // only the head of the subtree being destroyed frees libxml2 memory.
    m_filhos.m_itens.clear();
    m_atributos.m_itens.clear();
    if (!m_pai) {
        xmlUnlinkNode(m_no);
        xmlFreeNode(m_no);
    }
}

QString TZIDeXmlNode::ObterNome() const { return DeUtf8(m_no->name); }

bool TZIDeXmlNode::TemNome(const char *nome) const
{
    return m_no->name && std::strcmp(reinterpret_cast<const char *>(m_no->name), nome) == 0;
}

bool TZIDeXmlNode::TemNomeLocal(const char *nome) const
{
    if (!m_no->name)
        return false;
    const char *n = reinterpret_cast<const char *>(m_no->name);
    if (const char *dois = std::strchr(n, ':'))
        n = dois + 1;
    return std::strcmp(n, nome) == 0;
}

QString TZIDeXmlNode::ObterNomeLocal() const
{
    const QString nome = ObterNome();
    const int p = nome.indexOf(QLatin1Char(':'));
    return p < 0 ? nome : nome.mid(p + 1);
}

QString TZIDeXmlNode::ObterNamespace() const
{
    if (m_no->type != XML_ELEMENT_NODE || !m_no->ns || !m_no->ns->href)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(m_no->ns->href));
}

QString TZIDeXmlNode::ObterConteudo() const
{
    xmlChar *c = xmlNodeGetContent(m_no);
    QString r = DeUtf8(c);
    xmlFree(c);
    return r;
}

QByteArray TZIDeXmlNode::ObterXmlExterno() const
{
    xmlBufferPtr buf = xmlBufferCreate();
    if (!buf)
        return {};
    xmlNodeDump(buf, m_no->doc, m_no, 0, 0);
    QByteArray r(reinterpret_cast<const char *>(xmlBufferContent(buf)), int(xmlBufferLength(buf)));
    xmlBufferFree(buf);
    return r;
}

QByteArray TZIDeXmlNode::ObterXmlExternoAutonomo() const { return XmlAutonomo(m_no); }

void TZIDeXmlNode::AdicionarConteudo(const QString &texto)
{
    static const QString inicio = QStringLiteral("<![CDATA[");
    static const QString fim = QStringLiteral("]]>");
    // Most values hold no '<' at all, and so no CDATA section.
    const int p = texto.contains(QLatin1Char('<')) ? texto.indexOf(inicio) : -1;
    if (p >= 0) {
        const int a = p + inicio.size();
        const int f = texto.indexOf(fim, a);
        const QString dentro = f < 0 ? QString() : texto.mid(a, f - a);
        AnexarFilho(m_documento->CriarCDATA(dentro));
        return;
    }
    const Utf8Curto u(texto);
    if (u.tam() < int(2 * sizeof(void *)) && m_no->type == XML_ELEMENT_NODE && !m_no->last) {
        // A short value (a code, a number, a date) kept inside its text node, in the
        // two pointer fields a text node does not use, as libxml2's own parser keeps
        // short texts: no copy of its own to make and free. libxml2 recognises the
        // form wherever it changes or frees a text.
        xmlNodePtr t = xmlNewDocTextLen(m_no->doc, nullptr, 0);
        if (!t)
            throw EZIDeXmlException(QStringLiteral("Erro ao adicionar o conteúdo do elemento."));
        xmlChar *dentro = reinterpret_cast<xmlChar *>(&t->properties);
        std::memcpy(dentro, u.x(), size_t(u.tam()));
        dentro[u.tam()] = 0;
        t->content = dentro;
        xmlAddChild(m_no, t);
        return;
    }
    xmlNodeAddContentLen(m_no, u.x(), u.tam());
}

TZIDeXmlNode *TZIDeXmlNode::AdicionarFilho(const QString &nome, const QString &ns, const QString &prefixo)
{
    return AnexarFilho(m_documento->CriarElemento(nome, ns, prefixo));
}

TZIDeXmlNode *TZIDeXmlNode::AnexarFilho(std::unique_ptr<TZIDeXmlNode> filho)
{
    if (!filho)
        return nullptr;
    if (filho.get() == this || filho->m_pai || filho->m_ehRaiz)
        throw EZIDeXmlException(QStringLiteral("O nó já pertence à árvore do documento."));
    // Names live in the dictionary of the document that made the node: a node moves
    // only inside its own document.
    if (filho->m_no->doc != m_no->doc)
        throw EZIDeXmlException(QStringLiteral("O nó pertence a outro documento XML."));
    xmlNodePtr novo = xmlAddChild(m_no, filho->m_no);
    if (!novo)
        throw EZIDeXmlException(QStringLiteral("Erro ao adicionar nó filho."));
    filho->m_no = novo;
    filho->m_documento = m_documento;
    filho->m_pai = this;
    // A group being built gets room for a few children at once rather than growing
    // one doubling at a time.
    if (m_filhos.m_itens.empty())
        m_filhos.m_itens.reserve(8);
    return m_filhos.Adicionar(std::move(filho));
}

void TZIDeXmlNode::DefinirAtributo(const QString &nome, const QString &valor)
{
    const Utf8Curto n(nome);
    const Utf8Curto v(valor);
    xmlAttrPtr a = xmlSetProp(m_no, n.x(), v.x());
    if (!a)
        throw EZIDeXmlException(QStringLiteral("Erro ao adicionar atributo"));
    // libxml2 returns the existing attribute when the name is already set: keep one wrapper.
    for (const auto &w : m_atributos.m_itens)
        if (w->AtributoLibXml() == a)
            return;
    m_atributos.Adicionar(std::make_unique<TZIDeXmlAttribute>(this, a));
}

void TZIDeXmlNode::DefinirNamespace(const QString &ns, const QString &prefixo)
{
    if (ns.trimmed().isEmpty())
        throw EZIDeXmlException(QStringLiteral("Erro Namespace não pode ser vazio ou nulo"));
    const QByteArray h = ns.toUtf8();
    const QByteArray p = prefixo.trimmed().toUtf8();
    xmlNsPtr n = xmlNewNs(m_no, X(h), p.isEmpty() ? nullptr : X(p));
    if (!n)
        throw EZIDeXmlException(QStringLiteral("Erro ao adicionar namespace"));
    m_namespaces.Adicionar(std::make_unique<TZIDeXmlNamespace>(this, n));
}

// ---------------------------------------------------------------- document

void TZIDeXmlDocument::IniciarLibXml()
{
    static std::once_flag uma;
    std::call_once(uma, [] {
        xmlInitParser();
        // Documents are built, signed and freed whole, one after another.
        PreparaMemoriaProcesso();
    });
}

TZIDeXmlDocument::TZIDeXmlDocument(const QString &nomeRaiz, const QString &nsRaiz, const QString &prefixoRaiz)
{
    IniciarLibXml();
    m_doc = xmlNewDoc(BAD_CAST "1.0");
    if (!m_doc)
        throw EZIDeXmlException(QStringLiteral("Não foi possível carregar a biblioteca LibXml2."));
    // Element and attribute names kept once in the document's dictionary, as the
    // parser keeps them: a writer names the same few hundred elements in every
    // document, and each would otherwise be copied and freed on its own.
    m_doc->dict = xmlDictCreate();
    if (!nomeRaiz.isEmpty())
        DefinirRaiz(CriarElemento(nomeRaiz, nsRaiz, prefixoRaiz));
}

TZIDeXmlDocument::~TZIDeXmlDocument()
{
    m_raiz.reset();
    xmlFreeDoc(m_doc);
}

// The dictionary names of the element names this document was last given, by where
// the name's characters lie: a writer names its elements with texts written in the
// code, the same few hundred in every document. An entry is used only when its
// characters still read as the name kept, so a text freed and another made in its
// place is looked up again; only names of plain ASCII are kept. Entries point into
// the dictionary of m_doc and go with it.
struct TZIDeXmlDocument::NomesConhecidos
{
    struct Entrada
    {
        const QChar *caracteres = nullptr;
        qsizetype tamanho = 0;
        const xmlChar *nome = nullptr;
    };
    static constexpr int kEntradas = 512;
    xmlDict *dicionario = nullptr;
    Entrada entradas[kEntradas];

    static int Posicao(const QChar *c)
    {
        return int((quintptr(c) * 0x9E3779B97F4A7C15ull) >> (64 - 9));
    }
    static bool Igual(const Entrada &e, const QString &nome)
    {
        if (e.caracteres != nome.constData() || e.tamanho != nome.size())
            return false;
        const QChar *c = nome.constData();
        for (qsizetype i = 0; i < e.tamanho; ++i)
            if (c[i].unicode() != e.nome[i])
                return false;
        return true;
    }
};

const unsigned char *TZIDeXmlDocument::NomeNoDicionario(const QString &nome)
{
    xmlDict *dicionario = m_doc->dict;
    if (!m_nomes)
        m_nomes = std::make_unique<NomesConhecidos>();
    if (m_nomes->dicionario != dicionario) {
        *m_nomes = NomesConhecidos();
        m_nomes->dicionario = dicionario;
    }
    NomesConhecidos::Entrada &e = m_nomes->entradas[NomesConhecidos::Posicao(nome.constData())];
    if (NomesConhecidos::Igual(e, nome))
        return e.nome;
    // Up to a NUL character, as libxml2 reads a name.
    const Utf8Curto n(nome);
    const xmlChar *noDicionario = xmlDictLookup(dicionario, n.x(), -1);
    // One byte per character (ASCII) and no NUL inside: the entry can be compared
    // character by character.
    if (noDicionario && n.tam() == nome.size() && xmlStrlen(noDicionario) == n.tam())
        e = {nome.constData(), nome.size(), noDicionario};
    return noDicionario;
}

std::unique_ptr<TZIDeXmlNode> TZIDeXmlDocument::CriarElemento(const QString &nome, const QString &ns, const QString &prefixo)
{
    xmlNodePtr e = nullptr;
    if (m_doc->dict) {
        // The name is the dictionary's own: libxml2 never frees it with the node.
        if (const xmlChar *n = NomeNoDicionario(nome))
            e = xmlNewDocNodeEatName(m_doc, nullptr, const_cast<xmlChar *>(n), nullptr);
    } else {
        const Utf8Curto n(nome);
        e = xmlNewDocNode(m_doc, nullptr, n.x(), nullptr);
    }
    if (!e)
        throw EZIDeXmlException(QStringLiteral("Erro ao criar o elemento ") + nome);
    auto no = std::make_unique<TZIDeXmlNode>(this, e);
    if (!ns.isEmpty())
        no->DefinirNamespace(ns, prefixo);
    return no;
}

std::unique_ptr<TZIDeXmlNode> TZIDeXmlDocument::CriarCDATA(const QString &texto)
{
    const QByteArray t = texto.toUtf8();
    xmlNodePtr c = xmlNewCDataBlock(m_doc, X(t), t.size());
    if (!c)
        throw EZIDeXmlException(QStringLiteral("Erro ao criar a seção CDATA."));
    return std::make_unique<TZIDeXmlNode>(this, c);
}

TZIDeXmlNode *TZIDeXmlDocument::DefinirRaiz(std::unique_ptr<TZIDeXmlNode> no)
{
    if (!no)
        return nullptr;
    if (no.get() == m_raiz.get() || no->m_pai || no->m_ehRaiz)
        throw EZIDeXmlException(QStringLiteral("O nó já pertence à árvore do documento."));
    if (no->m_no->doc != m_doc)
        throw EZIDeXmlException(QStringLiteral("O nó pertence a outro documento XML."));
    m_raiz.reset();
    xmlDocSetRootElement(m_doc, no->m_no);
    no->m_documento = this;
    no->m_ehRaiz = true;
    m_raiz = std::move(no);
    return m_raiz.get();
}

void TZIDeXmlDocument::Limpar() { m_raiz.reset(); }

namespace {

void ConferirTamanho(qsizetype tamanho)
{
    if (tamanho > TamanhoMaximoXml)
        throw EZIDeXmlException(QStringLiteral("Documento XML com %1 bytes excede o tamanho máximo de %2 bytes.")
                                    .arg(tamanho)
                                    .arg(TamanhoMaximoXml));
}

// The encoding named by the XML declaration at the start of the bytes, in lower
// case; empty when there is no declaration or it names none.
QByteArray CodificacaoDeclarada(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype fim = bytes.indexOf("?>");
    if (fim < 0)
        return {};
    const QByteArray declaracao = bytes.left(fim);
    const qsizetype p = declaracao.indexOf("encoding");
    if (p < 0)
        return {};
    qsizetype i = p + 8;
    while (i < declaracao.size() && (declaracao[i] == ' ' || declaracao[i] == '=' || declaracao[i] == '\t'))
        ++i;
    if (i >= declaracao.size() || (declaracao[i] != '"' && declaracao[i] != '\''))
        return {};
    const char aspa = declaracao[i];
    const qsizetype f = declaracao.indexOf(aspa, i + 1);
    return f < 0 ? QByteArray() : declaracao.mid(i + 1, f - i - 1).trimmed().toLower();
}

} // namespace

QString TextoXmlRecebido(const QByteArray &entrada)
{
    ConferirTamanho(entrada.size());
    QByteArray bytes = entrada;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QByteArray codificacao = CodificacaoDeclarada(bytes);
    // ASCII is read as the UTF-8 it is a part of.
    if (codificacao.isEmpty() || codificacao == "utf-8" || codificacao == "utf8" || codificacao == "us-ascii"
        || codificacao == "ascii") {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString texto = utf8.decode(bytes);
        if (utf8.hasError())
            throw EZIDeXmlException(QStringLiteral("O documento XML não está em UTF-8 válido."));
        return texto;
    }
    if (codificacao == "iso-8859-1" || codificacao == "iso8859-1" || codificacao == "iso_8859-1"
        || codificacao == "latin1" || codificacao == "latin-1")
        return QString::fromLatin1(bytes);
    if (codificacao == "windows-1252" || codificacao == "cp1252")
        return Win1252::decode(bytes);
    throw EZIDeXmlException(QStringLiteral("Codificação \"%1\" do documento XML não é aceita.")
                                .arg(QString::fromLatin1(codificacao.left(40))));
}

QString LerArquivoXml(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EZIDeXmlException(
            QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(caminho, f.errorString()));
    ConferirTamanho(f.size());
    // A file that grew after the check is still read no further than the cap.
    return TextoXmlRecebido(LeituraLimitada::LerAte(f, TamanhoMaximoXml + 1));
}

void TZIDeXmlDocument::CarregarXml(const QString &xml)
{
    // Checked before the UTF-8 copy is made (a UTF-16 unit is at least one byte).
    ConferirTamanho(xml.size());
    CarregarBytes(xml.toUtf8(), "UTF-8");
}

void TZIDeXmlDocument::CarregarXml(const QByteArray &xml) { CarregarBytes(xml, nullptr); }

namespace {

struct LiberaDoc {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using DocParseado = std::unique_ptr<xmlDoc, LiberaDoc>;

// Parses untrusted bytes: no entity expanded, no DTD loaded, no network, a DOCTYPE
// refused; a document that does not parse raises with the reason in Portuguese.
DocParseado Interpretar(const QByteArray &xml, const char *codificacao)
{
    ConferirTamanho(xml.size());
    TZIDeXmlDocument::IniciarLibXml();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        throw EZIDeXmlException(QStringLiteral("Não foi possível carregar a biblioteca LibXml2."));
    EstadoLeitura estado;
    ctxt->_private = &estado;
    // A DOCTYPE stops the parse before any of its declarations is read.
    ctxt->sax->internalSubset = RecusarSubsetInterno;
    // No NOENT (entities stay unexpanded), no DTDLOAD/DTDATTR/DTDVALID, no network.
    const int opcoes = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    DocParseado novo(xmlCtxtReadMemory(ctxt, xml.constData(), xml.size(), nullptr, codificacao, opcoes));
    if (estado.temDoctype) {
        xmlFreeParserCtxt(ctxt);
        throw EZIDeXmlException(MSG_DOCTYPE_RECUSADO);
    }
    if (!novo || !ctxt->wellFormed) {
        const QString msg = TextoUltimoErro(xmlCtxtGetLastError(ctxt));
        xmlFreeParserCtxt(ctxt);
        throw EZIDeXmlException(msg);
    }
    xmlFreeParserCtxt(ctxt);
    return novo;
}

// The first element of local name `nome` bound to `ns` (none when empty) from `no`
// down, document order.
xmlNodePtr PrimeiroElemento(xmlNodePtr no, const QByteArray &nome, const QByteArray &ns)
{
    for (xmlNodePtr n = no; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        const bool noNs = ns.isEmpty() ? !n->ns || !n->ns->href || !*n->ns->href
                                       : n->ns && n->ns->href && ns == reinterpret_cast<const char *>(n->ns->href);
        if (noNs && nome == reinterpret_cast<const char *>(n->name))
            return n;
        if (xmlNodePtr achado = PrimeiroElemento(n->children, nome, ns))
            return achado;
    }
    return nullptr;
}

} // namespace

void TZIDeXmlDocument::CarregarBytes(const QByteArray &xml, const char *codificacao)
{
    DocParseado novo = Interpretar(xml, codificacao);
    m_raiz.reset();
    m_nomes.reset();
    xmlFreeDoc(m_doc);
    m_doc = novo.release();
    xmlNodePtr raiz = xmlDocGetRootElement(m_doc);
    if (!raiz)
        throw EZIDeXmlException(QStringLiteral("Documento XML sem elemento raiz."));
    auto w = std::make_unique<TZIDeXmlNode>(this, raiz);
    w->m_ehRaiz = true;
    m_raiz = std::move(w);
}

QByteArray TZIDeXmlDocument::ElementoAutonomo(const QString &xml, const QString &nome, const QString &ns)
{
    // Checked before the UTF-8 copy is made (a UTF-16 unit is at least one byte).
    ConferirTamanho(xml.size());
    const DocParseado doc = Interpretar(xml.toUtf8(), "UTF-8");
    const xmlNodePtr elemento = PrimeiroElemento(xmlDocGetRootElement(doc.get()), nome.toUtf8(), ns.toUtf8());
    return elemento ? XmlAutonomo(elemento) : QByteArray();
}

namespace {

// The text of a document as xmlSaveDoc writes it in UTF-8 without declaration and
// without empty-element tags, written straight from the tree for the plain trees the
// writers build: one root element, elements in no namespace or a default one,
// attributes in no namespace with ASCII values, text and CDATA. The same bytes, without
// libxml2's output buffers and encoder; any other tree is left to libxml2 (false).
class GravacaoDireta
{
public:
    bool executar(xmlDoc *doc, QByteArray &saida)
    {
        xmlNode *raiz = doc->children;
        if (!raiz || raiz->next || raiz->type != XML_ELEMENT_NODE)
            return false;
        if (!elemento(raiz))
            return false;
        m_saida.append('\n');
        saida = m_saida.Bytes();
        return true;
    }

private:
    // Text as libxml2 writes it: < > & and the carriage return escaped.
    void texto(const xmlChar *t)
    {
        ZIDeXml::AcrescentaEscapado(m_saida, t, [](char c) -> const char * {
            switch (c) {
            case '<': return "&lt;";
            case '>': return "&gt;";
            case '&': return "&amp;";
            case '\r': return "&#13;";
            default: return nullptr;
            }
        });
    }

    // Attribute value as libxml2 writes it; false on a character beyond ASCII
    // (libxml2 writes those its own way: the whole document goes to it).
    bool valorAtributo(const xmlChar *t)
    {
        return ZIDeXml::AcrescentaEscapado(m_saida, t, [](char c) -> const char * {
            switch (c) {
            case '\n': return "&#10;";
            case '\r': return "&#13;";
            case '\t': return "&#9;";
            case '"': return "&quot;";
            case '<': return "&lt;";
            case '>': return "&gt;";
            case '&': return "&amp;";
            default: return static_cast<unsigned char>(c) >= 0x80 ? ZIDeXml::Recusa : nullptr;
            }
        });
    }

    bool elemento(xmlNode *e)
    {
        if (e->ns && e->ns->prefix)
            return false;
        // The name's length, counted once for both tags.
        const char *nome = reinterpret_cast<const char *>(e->name);
        const qsizetype tamanhoNome = qsizetype(std::strlen(nome));
        m_saida.append('<');
        m_saida.append(nome, tamanhoNome);
        for (xmlNs *ns = e->nsDef; ns; ns = ns->next) {
            if (ns->type != XML_LOCAL_NAMESPACE || ns->prefix || !ns->href || xmlStrchr(ns->href, '"'))
                return false;
            m_saida.append(" xmlns=\"");
            m_saida.append(reinterpret_cast<const char *>(ns->href));
            m_saida.append('"');
        }
        for (xmlAttr *a = e->properties; a; a = a->next) {
            if (a->type != XML_ATTRIBUTE_NODE || a->ns)
                return false;
            m_saida.append(' ');
            m_saida.append(reinterpret_cast<const char *>(a->name));
            m_saida.append("=\"");
            for (xmlNode *t = a->children; t; t = t->next)
                if (t->type != XML_TEXT_NODE || !valorAtributo(t->content))
                    return false;
            m_saida.append('"');
        }
        m_saida.append('>');
        for (xmlNode *c = e->children; c; c = c->next) {
            switch (c->type) {
            case XML_ELEMENT_NODE:
                if (!elemento(c))
                    return false;
                break;
            case XML_TEXT_NODE:
                if (c->name == xmlStringTextNoenc)
                    return false;
                texto(c->content);
                break;
            case XML_CDATA_SECTION_NODE:
                if (c->content && xmlStrstr(c->content, BAD_CAST "]]>"))
                    return false;
                m_saida.append("<![CDATA[");
                if (c->content)
                    m_saida.append(reinterpret_cast<const char *>(c->content));
                m_saida.append("]]>");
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

} // namespace

QByteArray TZIDeXmlDocument::ObterXml() const
{
    if (m_opcoes == TOpcoesGravacaoXml{TOpcaoGravacaoXml::ogSemDeclaracao, TOpcaoGravacaoXml::ogSemTagVazia}) {
        QByteArray direto;
        if (GravacaoDireta().executar(m_doc, direto))
            return direto;
    }
    xmlBufferPtr buf = xmlBufferCreate();
    if (!buf)
        throw EZIDeXmlException(QStringLiteral("Não foi possível carregar a biblioteca LibXml2."));
    xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buf, "UTF-8", m_opcoes.Valor());
    if (!ctx) {
        xmlBufferFree(buf);
        throw EZIDeXmlException(TextoUltimoErro(nullptr));
    }
    const long r = xmlSaveDoc(ctx, m_doc);
    xmlSaveClose(ctx);
    if (r == -1) {
        xmlBufferFree(buf);
        throw EZIDeXmlException(TextoUltimoErro(nullptr));
    }
    QByteArray saida(reinterpret_cast<const char *>(xmlBufferContent(buf)), int(xmlBufferLength(buf)));
    xmlBufferFree(buf);
    return saida;
}
