#pragma once

// The printout of one MDF-e event on an A4 page: the event's title, the manifest it
// refers to with its issuer (when the manifest is known), the event and the
// authority's answer, a text that depends on the event type, and the printing
// moment. It has no fiscal value.
#include "mdfe/events/EventoMDFe.h"
#include "mdfe/model/MDFeClasses.h"
#include "platform/report/Relatorio.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace mdfe {

class TZIDeMDFeDAMDFeRL;

class TfrmMDFeDAEventoRL
{
public:
    TfrmMDFeDAEventoRL();
    virtual ~TfrmMDFeDAEventoRL();
    TfrmMDFeDAEventoRL(const TfrmMDFeDAEventoRL &) = delete;
    TfrmMDFeDAEventoRL &operator=(const TfrmMDFeDAEventoRL &) = delete;

    // A4 portrait, 7 mm margins by design.
    relatorio::Relatorio RLMDFeEvento;
    TZIDeMDFeDAMDFeRL *fpDAMDFe = nullptr;
    const TMDFe *fpMDFe = nullptr; // may be null
    const TInfEventoCollectionItem *fpEventoMDFe = nullptr;

    // The items table the detail band is bound to: opened empty and never filled.
    relatorio::FonteTabela &TabelaItens() { return m_tabela; }

    virtual void Montar() = 0;

    // "DAMDFe EVENTO - MDFe " + the answer's chMDFe.
    QString TituloPDF() const;
    // "Número: " + the answer's nSeqEvento as 000.000.000 + "; Data de emissão: " +
    // its dhRegEvento as dd/mm/yyyy + "; CNPJ: " + the event's CNPJ.
    QString AssuntoPDF() const;

    using Par = std::pair<const TInfEventoCollectionItem *, const TMDFe *>;
    static void Imprimir(TZIDeMDFeDAMDFeRL &damdfe, const TInfEventoCollectionItem &evento, const TMDFe *mdfe);
    static void SalvarPDF(TZIDeMDFeDAMDFeRL &damdfe, const TInfEventoCollectionItem &evento, const TMDFe *mdfe,
                          const QString &arquivo);
    // The events of the list, each with its manifest (or none), in order, as one PDF
    // in the stream; title and subject are the first one's.
    static void SalvarPDF(TZIDeMDFeDAMDFeRL &damdfe, const std::vector<Par> &eventos, QIODevice *stream);

private:
    static std::unique_ptr<TfrmMDFeDAEventoRL> Cria(TZIDeMDFeDAMDFeRL &damdfe, const TInfEventoCollectionItem &evento,
                                                    const TMDFe *mdfe);
    relatorio::FonteTabela m_tabela;
};

class TfrmMDFeDAEventoRLRetrato : public TfrmMDFeDAEventoRL
{
public:
    TfrmMDFeDAEventoRLRetrato();
    void Montar() override;

    relatorio::Banda *rlb_01_Titulo = nullptr;      // title
    relatorio::Banda *rlb_02_Documento = nullptr;   // column headers from here
    relatorio::Banda *rlb_03_Emitente = nullptr;
    relatorio::Banda *rlb_04_Tomador = nullptr;
    relatorio::Banda *rlb_05_Evento = nullptr;
    relatorio::Banda *rlb_06_Descricao = nullptr;
    relatorio::Banda *rlb_07_Correcao = nullptr;
    relatorio::Banda *rlb_09_Itens = nullptr;       // detail
    relatorio::Banda *rlb_10_Sistema = nullptr;     // column footers
    relatorio::Banda *rlb_08_HeaderItens = nullptr;

    relatorio::Elemento *Controle(const QString &nome) const;
    relatorio::Texto *Rotulo(const QString &nome) const;

    // The three title lines of an event type; empty for a type without its own.
    static QStringList LinhasTitulo(TZIDeTipoEvento tipo);
    // The event band's title of the type; empty for a type without its own.
    static QString TituloEvento(TZIDeTipoEvento tipo);
    // True for the seven MDF-e event types that have a description of their own.
    static bool TipoComDescricao(TZIDeTipoEvento tipo);
    // The description memo's lines of the event.
    static QStringList LinhasDescricao(const TInfEvento &evento);

private:
    std::vector<relatorio::Banda *> Bandas() const;
};

} // namespace mdfe
