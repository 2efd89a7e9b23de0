#pragma once

// What the document lists of the fiscal components (notes, transport documents,
// manifests) do alike: file names and folders of a document, the walk of a text
// holding several documents, and the list itself with its saving and loading of
// every item.

#include "dfe/xml/ZIDeXmlDocument.h"
#include "platform/core/LeituraLimitada.h"

#include <QIODevice>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace ListaDocumentos {

// The text without a leading byte-order mark.
QStringView SemBOM(QStringView texto);

// The folder with a closing "/".
QString ComBarra(const QString &pasta);

// "<key><suffix>" (the suffix with its dash and ending, as "-cte.xml"); empty when
// the key is.
QString NomePelaChave(const QString &chave, const QString &sufixo);

// The full file name of a document. An empty name takes `nomePadrao`; a name holding
// a folder stands as it is; else the folder given, or `pastaPadrao` when none is.
// Names and folders are trimmed; the folder gets its closing "/".
QString NomeArquivoCompleto(const QString &nomeArquivo, const QString &pasta,
                            const std::function<QString()> &nomePadrao,
                            const std::function<QString()> &pastaPadrao);

// A list's save path split into the file name and the folder: an empty path gives
// neither; a path ending in "/" is a folder alone; any other path is a file name,
// with the folder before it when it has one.
struct TCaminhoGravacao {
    QString nome;
    QString pasta;
};
TCaminhoGravacao DividirCaminho(const QString &caminho);

// The refusal of one file name for several documents ("Não é possível gravar 2 CT-e
// no mesmo arquivo ...": `sigla` names the kind of document).
QString MensagemNomeParaVarios(int quantidade, const QString &nome, const QString &sigla);

// Where the next document of what is left of a text starts and ends (one past its
// last character); fim < 0 when no document is left.
struct TTrecho {
    qsizetype inicio = 0;
    qsizetype fim = -1;
};
using TLocalizador = std::function<TTrecho(QStringView resto)>;

// The piece of `resto` that ends at `fim` (fim < 0: none), from its first "<" on.
TTrecho TrechoAte(QStringView resto, qsizetype fim);

// Walks the text (a leading byte-order mark skipped) document by document: each
// piece `localizar` finds goes to `documento` in order, and what follows it, trimmed
// of blanks, is walked next. Only the pieces are copied out of the text.
void Percorrer(QStringView texto, const TLocalizador &localizar, const std::function<void(QStringView)> &documento);

// The documents of a text holding one or several XML documents one after another
// (each may open with its own XML declaration; a leading byte-order mark skipped):
// each top-level element whole, in order, found by reading the text as XML, so a
// tag written inside a comment or a CDATA section is no tag. The whole text is
// checked before anything is returned: text outside the documents, a document left
// open at the end, malformed XML or a DOCTYPE raise EZIDeDFeException saying so in
// Portuguese, with `sigla` naming the kind of document after its article `artigo`
// ("Texto do CT-e", "Texto da NF-e").
std::vector<QStringView> ElementosDoTexto(QStringView texto, const QString &sigla,
                                          const QString &artigo = QStringLiteral("do"));

// Why a text (or, when `arquivo` names it, a file) holding no document loads nothing:
// it is empty or blank, or what it holds is comments ("Texto do MDF-e recusado: o
// texto está vazio.", "Arquivo do CT-e recusado ("..."): nenhum CT-e fora de
// comentários.").
QString MotivoSemDocumento(QStringView texto, const QString &sigla, const QString &arquivo = {});

} // namespace ListaDocumentos

// The texts of one document of a list: the XML as generated or loaded, the signed
// XML, the writer's alerts, the validation errors and the file it was saved to.
class TZIDeTextosDocumento
{
public:
    QString XMLOriginal() const { return m_xmlOriginal; }
    // Stores the text as the document's XML (in UTF-8 form); the signed text follows
    // when it carries a signature.
    void SetXMLOriginal(const QString &xml);
    QString Alertas() const { return m_alertas; }
    QString ErroValidacao() const { return m_erroValidacao; }
    QString ErroValidacaoCompleto() const { return m_erroValidacaoCompleto; }
    QString NomeArq() const { return m_nomeArq; }
    void setNomeArq(const QString &v) { m_nomeArq = v; }

protected:
    TZIDeTextosDocumento() = default;
    ~TZIDeTextosDocumento() = default;

    QString m_xmlOriginal, m_xmlAssinado, m_alertas, m_erroValidacao, m_erroValidacaoCompleto, m_nomeArq;
    // XMLOriginal is the writer's document as it stands in memory.
    bool m_documentoAtual = false;
};

// The list of the documents of one component: TDoc is built with the list
// (TLista, the family's list class, which derives from this) and belongs to it.
// Items keep their address while they stay in the list. TDoc is the family's
// document (a TZIDeDocumentoFiscal: its Erro, its family's kSigla); a family whose
// texts read otherwise gives its own LoadFromString, and its own TextoDoArquivo
// (public, static) for its files.
template <typename TDoc, typename TLista, typename TComp>
class TZIDeListaDocumentos
{
public:
    TZIDeListaDocumentos(const TZIDeListaDocumentos &) = delete;
    TZIDeListaDocumentos &operator=(const TZIDeListaDocumentos &) = delete;

    TComp &Componente() const { return *m_componente; }

    TDoc *Add()
    {
        m_itens.push_back(std::make_unique<TDoc>(static_cast<TLista &>(*this)));
        return m_itens.back().get();
    }
    // The item at a 0-based index; an index outside 0..Count()-1 throws std::out_of_range.
    TDoc *Items(int indice) const
    {
        if (indice < 0 || indice >= Count())
            throw std::out_of_range(
                QStringLiteral("Índice da lista fora dos limites (%1)").arg(indice).toStdString());
        return m_itens[size_t(indice)].get();
    }
    TDoc *operator[](int indice) const { return Items(indice); }
    int Count() const { return int(m_itens.size()); }
    void Clear() { m_itens.clear(); }
    // The first item whose key characters (NumID) are `chave`, or null.
    TDoc *ItemDaChave(const QString &chave) const
    {
        for (const auto &item : m_itens)
            if (item->NumID() == chave)
                return item.get();
        return nullptr;
    }

    // Every document in order; the first failure stops (earlier ones stay signed).
    void Assinar() { ParaCada([](TDoc &d) { d.Assinar(); }); }
    void Validar() { ParaCada([](TDoc &d) { d.Validar(); }); }
    void GerarTodos() { ParaCada([](TDoc &d) { d.GerarXML(); }); }

    // Each document under its own name in the folder given (or its document folder);
    // see GravarTodos. A family whose kNomeParaUmSo is set takes a file name for a
    // single document only: with several, nothing is written and its Erro says why.
    // An empty list gives true.
    bool GravarXML(const QString &caminho = QString())
    {
        using F = typename TDoc::Familia;
        return GravarTodos<typename TDoc::Erro>(
            caminho, [](TDoc &d, const QString &nome, const QString &pasta) { return d.GravarXML(nome, pasta); },
            F::kNomeParaUmSo, F::kSigla);
    }

    // Every document of the text, bare or processed, in order (see
    // CarregarElementos); with `gerar` each is generated again. True when the list
    // holds at least one document; a text holding none (empty, or comments only) gives
    // false with MotivoRecusa saying so. A text that does not read whole loads nothing
    // and raises EZIDeDFeException saying why.
    bool LoadFromString(const QString &texto, bool gerar = false)
    {
        m_motivo.clear();
        return CarregarElementos(
            texto, TDoc::Familia::kSigla, gerar, [](TDoc &d, const QString &xml) { d.LerXML(xml); },
            [](TDoc &d) { d.GerarXML(); });
    }
    // The documents of a file (its text as TLista::TextoDoArquivo reads it), named
    // after the file; MotivoRecusa names the file.
    bool LoadFromFile(const QString &arquivo, bool gerar = false)
    {
        m_motivo.clear();
        const int antes = Count();
        const QString texto = TLista::TextoDoArquivo(arquivo);
        const bool ok = Lista().LoadFromString(texto, gerar);
        DarNomeArquivo(antes, arquivo);
        // The text's reason, said of the file.
        if (!m_motivo.isEmpty())
            m_motivo = ListaDocumentos::MotivoSemDocumento(texto, TDoc::Familia::kSigla, arquivo);
        return ok;
    }
    // The documents of the stream, read from its start as received XML.
    bool LoadFromStream(QIODevice &stream, bool gerar = false)
    {
        m_motivo.clear();
        stream.seek(0);
        return Lista().LoadFromString(TextoXmlRecebido(LeituraLimitada::LerAte(stream, TamanhoMaximoXml + 1)), gerar);
    }

    // Why the last load gave false, in Portuguese, for the caller to show (a text or a
    // file holding no document); empty after a load that gave true. A family whose own
    // LoadFromString reads otherwise leaves it empty.
    const QString &MotivoRecusa() const { return m_motivo; }

    // A file's text as received XML (its encoding as declared, its size capped).
    static QString TextoDoArquivo(const QString &arquivo) { return LerArquivoXml(arquivo); }

protected:
    explicit TZIDeListaDocumentos(TComp *componente) : m_componente(componente) {}
    // A list needs its component: none raises the family's Erro ("AOwner deve ser do
    // tipo " and the component's name).
    TZIDeListaDocumentos(TComp *componente, const QString &nomeComponente) : m_componente(componente)
    {
        if (!componente)
            throw typename TDoc::Erro(QStringLiteral("AOwner deve ser do tipo ") + nomeComponente);
    }
    ~TZIDeListaDocumentos() = default;

    // Each item in order; the first failure stops.
    template <typename F>
    void ParaCada(F &&f) const
    {
        for (const auto &item : m_itens)
            f(*item);
    }

    // Saves every item under the path given (see DividirCaminho) with `gravar(item,
    // nome, pasta)`; the first item that is not saved stops with false. With
    // `recusarNomeParaVarios`, a file name for several items writes nothing and raises
    // TErro with MensagemNomeParaVarios. An empty list gives true.
    template <typename TErro, typename Gravar>
    bool GravarTodos(const QString &caminho, Gravar gravar, bool recusarNomeParaVarios, const QString &sigla) const
    {
        const ListaDocumentos::TCaminhoGravacao c = ListaDocumentos::DividirCaminho(caminho);
        // One file name cannot hold several documents: each would overwrite the last.
        if (recusarNomeParaVarios && !c.nome.isEmpty() && Count() > 1)
            throw TErro(ListaDocumentos::MensagemNomeParaVarios(Count(), c.nome, sigla));
        for (const auto &item : m_itens)
            if (!gravar(*item, c.nome, c.pasta))
                return false;
        return true;
    }

    // Appends every document `localizar` finds in the text, read by `ler(item, xml)`
    // and, with `gerar`, generated again by `gerarXml(item)`. A document the reader
    // refuses is not left in the list half-read: it is taken out and the error goes
    // on (earlier documents stay). True when the list holds at least one document.
    template <typename Ler, typename GerarXml>
    bool CarregarTexto(QStringView texto, const ListaDocumentos::TLocalizador &localizar, bool gerar, Ler ler,
                       GerarXml gerarXml)
    {
        ListaDocumentos::Percorrer(texto, localizar,
                                   [&](QStringView documento) { CarregarUm(documento, gerar, ler, gerarXml); });
        return Count() > 0;
    }

    // The same over the documents of ElementosDoTexto: a text that does not read whole
    // loads nothing and raises; one that holds no document leaves MotivoRecusa saying so
    // when the list stays empty.
    template <typename Ler, typename GerarXml>
    bool CarregarElementos(QStringView texto, const QString &sigla, bool gerar, Ler ler, GerarXml gerarXml)
    {
        const std::vector<QStringView> documentos = ListaDocumentos::ElementosDoTexto(texto, sigla);
        for (QStringView documento : documentos)
            CarregarUm(documento, gerar, ler, gerarXml);
        if (documentos.empty() && Count() == 0)
            m_motivo = ListaDocumentos::MotivoSemDocumento(texto, sigla);
        return Count() > 0;
    }

    // One document appended, read and, with `gerar`, generated again; a document the
    // reader refuses is taken out again and the error goes on.
    template <typename Ler, typename GerarXml>
    void CarregarUm(QStringView documento, bool gerar, Ler &ler, GerarXml &gerarXml)
    {
        TDoc *item = Add();
        try {
            ler(*item, documento.toString());
        } catch (...) {
            m_itens.pop_back();
            throw;
        }
        if (gerar)
            gerarXml(*item);
    }

    // Gives the file name to the documents from index `desde` on (those just loaded from it).
    void DarNomeArquivo(int desde, const QString &arquivo)
    {
        for (int i = desde; i < Count(); ++i)
            m_itens[size_t(i)]->setNomeArq(arquivo);
    }

private:
    TLista &Lista() { return static_cast<TLista &>(*this); }

    TComp *m_componente;
    std::vector<std::unique_ptr<TDoc>> m_itens;
    QString m_motivo;
};
