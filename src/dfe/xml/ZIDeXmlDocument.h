#pragma once

#include "platform/core/ErroLocalizado.h"
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

// In-memory XML tree of the fiscal documents: a thin object layer over libxml2.
//
// Ownership: the document owns its root wrapper; every node wrapper owns the
// wrappers of its children, attributes and namespace declarations. A node made
// by CriarElemento/CriarCDATA is returned as a unique_ptr: it belongs to the
// caller until it is handed to AnexarFilho or DefinirRaiz. Destroying a node
// wrapper that heads a subtree unlinks and frees that libxml2 subtree.
//
// Parsing is safe for untrusted input: entities are never expanded, no external
// DTD is loaded, the network is never used, and a document carrying a DOCTYPE is
// refused. libxml2's process-wide settings are never changed.

struct _xmlDoc;
struct _xmlNode;
struct _xmlAttr;
struct _xmlNs;

class TZIDeXmlDocument;
class TZIDeXmlNode;
class TZIDeXmlAttribute;
class TZIDeXmlNamespace;

// Outside XML (answers, received documents) larger than this is refused before
// it is parsed; one document inflated from a distribution answer has its own cap.
constexpr qsizetype TamanhoMaximoXml = 32 * 1024 * 1024;
constexpr qsizetype TamanhoMaximoDocZip = 8 * 1024 * 1024;
constexpr qsizetype TamanhoMaximoLoteDocZip = 64 * 1024 * 1024;

class EZIDeXmlException;

// The text of an XML received as bytes (a file, an inflated document), decoded in
// the encoding its declaration names: UTF-8 (also when there is no declaration),
// ISO-8859-1 or Windows-1252. A UTF-8 byte-order mark is dropped. Raises
// EZIDeXmlException for another encoding, for bytes that are not valid UTF-8 when
// UTF-8 is meant, and for a text larger than TamanhoMaximoXml.
QString TextoXmlRecebido(const QByteArray &bytes);
// Reads a received XML file with TextoXmlRecebido; a file larger than
// TamanhoMaximoXml is refused before it is read. Raises EZIDeXmlException.
QString LerArquivoXml(const QString &caminho);

class EZIDeXmlException : public ErroLocalizado
{
public:
    explicit EZIDeXmlException(const QString &mensagem, std::source_location local = std::source_location::current())
        : ErroLocalizado(mensagem, local), m_mensagem(mensagem) {}
    const QString &Mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// Save options; the values are libxml2's save flags.
enum class TOpcaoGravacaoXml : int {
    ogFormatar = 1,
    ogSemDeclaracao = 2,
    ogSemTagVazia = 4,
    ogSemXhtml = 8,
    ogXhtml = 16,
    ogComoXml = 32,
    ogComoHtml = 64,
    ogEspacosNaoSignificativos = 128,
};

// A set of TOpcaoGravacaoXml (the sum of the members' values).
class TOpcoesGravacaoXml
{
public:
    TOpcoesGravacaoXml() = default;
    TOpcoesGravacaoXml(std::initializer_list<TOpcaoGravacaoXml> membros)
    {
        for (auto m : membros)
            m_valor |= int(m);
    }
    bool Contem(TOpcaoGravacaoXml m) const { return (m_valor & int(m)) != 0; }
    void Incluir(TOpcaoGravacaoXml m) { m_valor |= int(m); }
    void Excluir(TOpcaoGravacaoXml m) { m_valor &= ~int(m); }
    int Valor() const { return m_valor; }
    friend bool operator==(TOpcoesGravacaoXml a, TOpcoesGravacaoXml b) { return a.m_valor == b.m_valor; }

private:
    int m_valor = 0;
};

class TZIDeXMLNodeList
{
public:
    int Quantidade() const { return int(m_itens.size()); }
    TZIDeXmlNode *GetItem(int indice) const { return m_itens[size_t(indice)].get(); }
    TZIDeXmlNode *Localizar(const QString &nome) const;
    std::vector<TZIDeXmlNode *> LocalizarTodos(const QString &nome) const;
    TZIDeXmlNode *LocalizarPorNomeLocal(const QString &nome) const;
    std::vector<TZIDeXmlNode *> LocalizarTodosPorNomeLocal(const QString &nome) const;
    // The same with the name already in UTF-8 (a tag written in the code): no
    // conversion per look-up.
    TZIDeXmlNode *LocalizarUtf8(const char *nome) const;
    std::vector<TZIDeXmlNode *> LocalizarTodosUtf8(const char *nome) const;
    TZIDeXmlNode *LocalizarPorNomeLocalUtf8(const char *nome) const;
    TZIDeXmlNode *Adicionar(std::unique_ptr<TZIDeXmlNode> no);

    // Forward iteration: for (TZIDeXmlNode *filho : no->Filhos()) ...
    class Iterador
    {
    public:
        explicit Iterador(std::vector<std::unique_ptr<TZIDeXmlNode>>::const_iterator i) : m_i(i) {}
        TZIDeXmlNode *operator*() const { return m_i->get(); }
        Iterador &operator++() { ++m_i; return *this; }
        bool operator!=(const Iterador &o) const { return m_i != o.m_i; }

    private:
        std::vector<std::unique_ptr<TZIDeXmlNode>>::const_iterator m_i;
    };
    Iterador begin() const { return Iterador(m_itens.begin()); }
    Iterador end() const { return Iterador(m_itens.end()); }

private:
    friend class TZIDeXmlNode;
    std::vector<std::unique_ptr<TZIDeXmlNode>> m_itens;
};

class TZIDeXMLAttributeList
{
public:
    int Quantidade() const { return int(m_itens.size()); }
    TZIDeXmlAttribute *GetItem(int indice) const { return m_itens[size_t(indice)].get(); }
    TZIDeXmlAttribute *Localizar(const QString &nome) const;
    TZIDeXmlAttribute *Adicionar(std::unique_ptr<TZIDeXmlAttribute> atributo);

private:
    friend class TZIDeXmlNode;
    std::vector<std::unique_ptr<TZIDeXmlAttribute>> m_itens;
};

class TZIDeXMLNamespaceList
{
public:
    int Quantidade() const { return int(m_itens.size()); }
    TZIDeXmlNamespace *GetItem(int indice) const { return m_itens[size_t(indice)].get(); }
    TZIDeXmlNamespace *Adicionar(std::unique_ptr<TZIDeXmlNamespace> ns);

private:
    std::vector<std::unique_ptr<TZIDeXmlNamespace>> m_itens;
};

class TZIDeXmlAttribute
{
public:
    TZIDeXmlAttribute(TZIDeXmlNode *no, _xmlAttr *atributo) : m_no(no), m_atributo(atributo) {}
    QString ObterNome() const;
    QString ObterConteudo() const;
    TZIDeXmlNode *No() const { return m_no; }
    _xmlAttr *AtributoLibXml() const { return m_atributo; }

private:
    TZIDeXmlNode *m_no;
    _xmlAttr *m_atributo;
};

class TZIDeXmlNamespace
{
public:
    TZIDeXmlNamespace(TZIDeXmlNode *no, _xmlNs *ns) : m_no(no), m_ns(ns) {}
    QString Href() const;
    QString Prefixo() const;
    TZIDeXmlNode *No() const { return m_no; }

private:
    TZIDeXmlNode *m_no;
    _xmlNs *m_ns;
};

class TZIDeXmlNode
{
public:
    // Builds the wrapper and, at once, the wrappers of the whole subtree.
    TZIDeXmlNode(TZIDeXmlDocument *documento, _xmlNode *no);
    ~TZIDeXmlNode();
    TZIDeXmlNode(const TZIDeXmlNode &) = delete;
    TZIDeXmlNode &operator=(const TZIDeXmlNode &) = delete;

    // A document's wrappers are made and freed by the hundred each time it is
    // written: their blocks are kept by the thread for the next ones rather than
    // going back to the allocator one by one.
    static void *operator new(std::size_t tamanho);
    static void operator delete(void *bloco, std::size_t tamanho) noexcept;

    QString ObterNome() const;
    QString ObterNomeLocal() const;
    // Name comparisons without building a text per node (readers look up every field
    // by name): `nome` in UTF-8; the local form ignores a "prefix:".
    bool TemNome(const char *nome) const;
    bool TemNomeLocal(const char *nome) const;
    // The namespace the element is bound to (empty when none).
    QString ObterNamespace() const;
    QString ObterConteudo() const;
    QByteArray ObterXmlExterno() const;
    // The same as a document of its own: namespaces inherited from ancestors are
    // declared on the element, so the text reads alone as it read in its place.
    QByteArray ObterXmlExternoAutonomo() const;

    void AdicionarConteudo(const QString &texto);
    TZIDeXmlNode *AdicionarFilho(const QString &nome, const QString &ns = {}, const QString &prefixo = {});
    // Appends a detached node as last child and returns it; a null node is ignored.
    TZIDeXmlNode *AnexarFilho(std::unique_ptr<TZIDeXmlNode> filho);
    void DefinirAtributo(const QString &nome, const QString &valor);
    void DefinirNamespace(const QString &ns, const QString &prefixo = {});

    const TZIDeXMLNodeList &Filhos() const { return m_filhos; }
    const TZIDeXMLAttributeList &Atributos() const { return m_atributos; }
    const TZIDeXMLNamespaceList &Namespaces() const { return m_namespaces; }
    TZIDeXmlDocument *Documento() const { return m_documento; }
    _xmlNode *NoLibXml() const { return m_no; }

private:
    friend class TZIDeXmlDocument;
    TZIDeXmlDocument *m_documento;
    _xmlNode *m_no;
    TZIDeXmlNode *m_pai = nullptr; // set once attached under another wrapper
    bool m_ehRaiz = false;
    TZIDeXMLNodeList m_filhos;
    TZIDeXMLAttributeList m_atributos;
    TZIDeXMLNamespaceList m_namespaces;
};

class TZIDeXmlDocument
{
public:
    explicit TZIDeXmlDocument(const QString &nomeRaiz = {}, const QString &nsRaiz = {}, const QString &prefixoRaiz = {});
    ~TZIDeXmlDocument();
    TZIDeXmlDocument(const TZIDeXmlDocument &) = delete;
    TZIDeXmlDocument &operator=(const TZIDeXmlDocument &) = delete;

    std::unique_ptr<TZIDeXmlNode> CriarElemento(const QString &nome, const QString &ns = {}, const QString &prefixo = {});
    std::unique_ptr<TZIDeXmlNode> CriarCDATA(const QString &texto);
    TZIDeXmlNode *DefinirRaiz(std::unique_ptr<TZIDeXmlNode> no);
    void Limpar();
    // Text given as program text (Unicode): always read as UTF-8, whatever the declaration says.
    void CarregarXml(const QString &xml);
    // Raw bytes: the text's own encoding declaration is honoured; UTF-8 without one.
    void CarregarXml(const QByteArray &xml);
    QByteArray ObterXml() const;

    TZIDeXmlNode *Raiz() const { return m_raiz.get(); }

    // The first element of local name `nome` bound to `ns` (document order; `ns` empty:
    // in no namespace) of an XML text, as a document of its own (see
    // TZIDeXmlNode::ObterXmlExternoAutonomo); empty when the text holds none. The text
    // is read as CarregarXml reads it, and raises as it does, but no node wrapper is
    // made: for a large text of which one element is wanted.
    static QByteArray ElementoAutonomo(const QString &xml, const QString &nome, const QString &ns);
    TOpcoesGravacaoXml OpcoesGravacao() const { return m_opcoes; }
    void setOpcoesGravacao(TOpcoesGravacaoXml opcoes) { m_opcoes = opcoes; }
    _xmlDoc *DocLibXml() const { return m_doc; }

    static void IniciarLibXml();

private:
    void CarregarBytes(const QByteArray &xml, const char *codificacao);
    // The element name as kept in the document's dictionary (see CriarElemento).
    const unsigned char *NomeNoDicionario(const QString &nome);

    struct NomesConhecidos;
    _xmlDoc *m_doc = nullptr;
    std::unique_ptr<NomesConhecidos> m_nomes;
    std::unique_ptr<TZIDeXmlNode> m_raiz;
    TOpcoesGravacaoXml m_opcoes{TOpcaoGravacaoXml::ogFormatar, TOpcaoGravacaoXml::ogComoXml};
};
