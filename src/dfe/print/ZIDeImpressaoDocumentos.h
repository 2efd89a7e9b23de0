#pragma once

// What every family's print component does alike with its documents and their
// events, written once over the family's description: the given document or every
// loaded one, one PDF file per document or per event, the events to the printer and
// into a stream, and the layouts registered by kind.
//
// The family gives its event printout (a TZIDeEventoRL, whose types the entries take),
// its exception, a description (TDescricaoImpressao: where the keys are, the default
// PDF names, its rules) and the look-ups of its component (the events, the loaded
// documents, the event layout).
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/ZIDeColecao.h"
#include "dfe/ZIDeVinculo.h"
#include "dfe/print/ZIDeDFeReport.h"

#include <QIODevice>
#include <QString>

#include <map>
#include <utility>
#include <vector>

// Where the families' entries differ, as settings of their description.
struct TRegrasImpressao {
    // The documents' PDF files: ArquivoPDF lists every name written, joined by CRLF,
    // each set before its file is written; otherwise it holds the last name, set once
    // the file is written.
    bool listarArquivosDocumentos = false;
    // With documents loaded, the event printout takes the loaded document of the
    // event's key (compared as stored) even when one is given; otherwise the given
    // document, or else the loaded one of the event's key.
    bool eventoComOCarregado = false;
    // Events into a stream with no document given and none loaded: only the first
    // event (otherwise every event, each without document).
    bool primeiroEventoSemCarregados = true;
    // Events into a stream: the stream is emptied first.
    bool esvaziarStreamEventos = false;
    // Events into a stream: each event a PDF of its own, one after the other
    // (otherwise all of them as one PDF).
    bool umPDFPorEvento = false;
};

// The layouts of a family's printout by kind: those built in from the start, another
// registering in place of one.
template <class Layout, class Fabrica>
class TZIDeLayoutsImpressao
{
public:
    explicit TZIDeLayoutsImpressao(std::map<Layout, Fabrica> iniciais) : m_layouts(std::move(iniciais)) {}

    void Registrar(Layout layout, Fabrica fabrica) { m_layouts[layout] = std::move(fabrica); }
    // The factory of the layout; the family's Erro with `indisponivel` when none (or an
    // empty one) is registered.
    template <class Erro>
    Fabrica Obter(Layout layout, const QString &indisponivel) const
    {
        const auto it = m_layouts.find(layout);
        if (it == m_layouts.end() || !it->second)
            throw Erro(indisponivel);
        return it->second;
    }

private:
    std::map<Layout, Fabrica> m_layouts;
};

// A family's description: its document's Id and its event's document key and Id (as
// stored), the ends of the default PDF names ("<key characters>" + the end), its
// rules, and its component's name (in "Componente <name> não associado.").
template <class Documento, class Evento>
struct TDescricaoImpressao {
    QString (*idDocumento)(const Documento &);
    QString (*chaveEvento)(const Evento &);
    QString (*idEvento)(const Evento &);
    QString sufixoDocumento;
    QString sufixoEvento;
    TRegrasImpressao regras;
    QString componente;
};

template <class Base, class Formulario, class Erro>
class TZIDeImpressaoDocumentos : public Base
{
public:
    using Documento = typename Formulario::TipoDocumento;
    using Evento = typename Formulario::TipoItem;
    using ListaEventos = TZIDeColecao<Evento>;
    using Descricao = TDescricaoImpressao<Documento, Evento>;

    explicit TZIDeImpressaoDocumentos(const Descricao &descricao) : m_descricao(descricao) {}

    // Each event of the component to the printer, with its document (see the rules).
    void ImprimirEVENTO(Documento *dado = nullptr) override
    {
        const auto fabrica = FabricaEvento();
        const auto *eventos = Eventos();
        if (!eventos)
            return;
        const bool carregados = QuantidadeCarregados() > 0;
        for (const Evento *ev : *eventos) {
            const Documento *doc = m_descricao.regras.eventoComOCarregado
                ? (carregados ? DocumentoDaChave(m_descricao.chaveEvento(*ev)) : dado)
                : DocumentoDoEvento(*ev, dado);
            Formulario::Imprimir(fabrica, Config(), *ev, doc);
        }
    }

    // One PDF file per event ("<the characters of its Id>" + SufixoEvento()), each with
    // the given document or else the loaded one of its key; ArquivoPDF lists them all,
    // joined by CRLF.
    void ImprimirEVENTOPDF(Documento *dado = nullptr) override
    {
        const auto *eventos = Eventos();
        std::vector<const Evento *> lista;
        if (eventos)
            for (const Evento *ev : *eventos)
                lista.push_back(ev);
        this->setArquivoPDF({});
        const auto fabrica = FabricaEvento();
        this->SalvarArquivosPDF(
            lista, TZIDeDFeReport::TArquivosPDF::Todos,
            [&](const Evento &ev, bool varios, int) {
                const QString id = ZIDeDFeUtil::CaracteresChave(m_descricao.idEvento(ev));
                return NomeArquivo(id + m_descricao.sufixoEvento, varios, id);
            },
            [&](const Evento &ev, const QString &nome, int) {
                Formulario::SalvarPDF(fabrica, Config(), ev, DocumentoDoEvento(ev, dado), nome);
            });
    }

    // With a document given (or, by the rules, none loaded): the first event of its key
    // with it, or else the first event alone. Otherwise every event with the loaded
    // document of its key (or none). Written as the rules say.
    void ImprimirEVENTOPDF(QIODevice *stream, Documento *dado = nullptr) override
    {
        TDFeReportFortes::ExigirStream<Erro>(stream);
        const auto fabrica = FabricaEvento();
        const auto *eventos = Eventos();
        if (!eventos)
            return;
        const QString chave = dado ? ChaveDocumento(*dado) : QString();
        const bool carregados = QuantidadeCarregados() > 0 || !m_descricao.regras.primeiroEventoSemCarregados;
        const auto pares = Formulario::ParesDoStream(
            *eventos, dado, carregados,
            [&](const Evento &ev) { return ZIDeDFeUtil::CaracteresChave(m_descricao.chaveEvento(ev)) == chave; },
            [&](const Evento &ev) { return DocumentoDoEvento(ev, nullptr); });
        if (pares.empty())
            return;
        if (m_descricao.regras.esvaziarStreamEventos)
            TDFeReportFortes::EsvaziarStream(*stream);
        if (!m_descricao.regras.umPDFPorEvento) {
            Formulario::SalvarPDF(fabrica, Config(), pares, stream);
            return;
        }
        for (const auto &[ev, doc] : pares)
            Formulario::SalvarPDF(fabrica, Config(), *ev, doc, stream);
    }

protected:
    // The component's events, or null when it has none to print.
    virtual const ListaEventos *Eventos() const = 0;
    // The documents loaded in the component (none without one).
    virtual int QuantidadeCarregados() const = 0;
    virtual Documento *Carregado(int indice) const = 0;
    // The layout of the event printout.
    virtual typename Formulario::Fabrica FabricaEvento() const = 0;
    // The PDF file of a default name, several files in one operation each getting a
    // name of its own by `distintivo` (the settings' rule unless the family names
    // its files otherwise).
    virtual QString NomeArquivo(const QString &nomePadrao, bool varios, const QString &distintivo) const
    {
        return this->NomeArquivoPDF(nomePadrao, varios, distintivo);
    }

    // The given document, or every loaded one in order.
    std::vector<Documento *> Documentos(Documento *dado) const
    {
        if (dado)
            return {dado};
        std::vector<Documento *> r;
        for (int i = 0, n = QuantidadeCarregados(); i < n; ++i)
            r.push_back(Carregado(i));
        return r;
    }

    // The first loaded document whose key characters are `chave`, or null.
    Documento *DocumentoDaChave(const QString &chave) const
    {
        for (int i = 0, n = QuantidadeCarregados(); i < n; ++i)
            if (ChaveDocumento(*Carregado(i)) == chave)
                return Carregado(i);
        return nullptr;
    }

    // One PDF file per document, the given one or every loaded one ("<key characters>"
    // + SufixoDocumento(), several sharing a NomeDocumento each getting a name of its
    // own), written by `salvar(documento, nome, indice)`: the loaded document's index,
    // -1 for the given one. ArquivoPDF as the rules say. `vez(index)` is called before
    // each loaded document is named (the family's settings may follow the document).
    template <class Salvar, class Vez>
    void SalvarDocumentosPDF(Documento *dado, Salvar salvar, Vez vez)
    {
        const std::vector<Documento *> docs = Documentos(dado);
        this->setArquivoPDF({});
        this->SalvarArquivosPDF(
            docs,
            m_descricao.regras.listarArquivosDocumentos ? TZIDeDFeReport::TArquivosPDF::TodosAntes
                                                : TZIDeDFeReport::TArquivosPDF::Ultimo,
            [&](const Documento &doc, bool varios, int indice) {
                if (!dado)
                    vez(indice);
                const QString chave = ChaveDocumento(doc);
                return NomeArquivo(chave + m_descricao.sufixoDocumento, varios, chave);
            },
            [&](const Documento &doc, const QString &nome, int indice) { salvar(doc, nome, dado ? -1 : indice); });
    }
    template <class Salvar>
    void SalvarDocumentosPDF(Documento *dado, Salvar salvar)
    {
        SalvarDocumentosPDF(dado, salvar, [](int) {});
    }

    // The characters of the document's key.
    QString ChaveDocumento(const Documento &doc) const
    {
        return ZIDeDFeUtil::CaracteresChave(m_descricao.idDocumento(doc));
    }

    const Descricao &m_descricao;

private:

    typename Formulario::TipoConfig &Config() { return static_cast<typename Formulario::TipoConfig &>(*this); }
    // The given document, or else the loaded one of the event's key.
    const Documento *DocumentoDoEvento(const Evento &ev, const Documento *dado) const
    {
        return dado ? dado : DocumentoDaChave(ZIDeDFeUtil::CaracteresChave(m_descricao.chaveEvento(ev)));
    }
};

// The look-ups of a family whose component keeps its loaded documents in a document
// list and its events in its event request, read through the link: `kComponente` is
// the linked component (null for none), `kLista` its document list, `kDocumento` a
// list item's document and `kEventos` its event request. Asking for the events with
// no component linked raises "Componente <name> não associado.".
template <class Base, class Formulario, class Erro, auto kComponente, auto kLista, auto kDocumento, auto kEventos>
class TZIDeImpressaoListaDocumentos : public TZIDeImpressaoDocumentos<Base, Formulario, Erro>
{
    using Impressao = TZIDeImpressaoDocumentos<Base, Formulario, Erro>;

public:
    using Impressao::Impressao;

protected:
    const typename Impressao::ListaEventos *Eventos() const override
    {
        return &(Associado<Erro>((this->*kComponente)(), this->m_descricao.componente).*kEventos)().Evento;
    }
    int QuantidadeCarregados() const override
    {
        const auto *componente = (this->*kComponente)();
        return componente ? (componente->*kLista)().Count() : 0;
    }
    typename Impressao::Documento *Carregado(int indice) const override
    {
        return &((((this->*kComponente)()->*kLista)().Items(indice))->*kDocumento)();
    }
};
