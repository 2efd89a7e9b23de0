#pragma once

// The printout of one MDF-e event on an A4 page: the event's title, the manifest it
// refers to with its issuer (when the manifest is known), the event and the
// authority's answer, a text that depends on the event type, and the printing
// moment. It has no fiscal value.
#include "dfe/print/ZIDeEventoRL.h"
#include "mdfe/events/EventoMDFe.h"
#include "mdfe/model/MDFeClasses.h"
#include "platform/report/Relatorio.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace mdfe {

class TZIDeMDFeDAMDFeRL;

class TfrmMDFeDAEventoRL : public TZIDeEventoTransporteRL<TZIDeMDFeDAMDFeRL, TInfEventoCollectionItem, TMDFe>
{
public:
    // A4 portrait, 7 mm margins by design. The family's names of the base's parts.
    relatorio::Relatorio &RLMDFeEvento = RLEvento;
    TZIDeMDFeDAMDFeRL *&fpDAMDFe = fpConfig;
    const TMDFe *&fpMDFe = fpDocumento; // may be null
    const TInfEventoCollectionItem *&fpEventoMDFe = fpItem;

    // The items table the detail band is bound to: opened empty and never filled.
    relatorio::FonteTabela &TabelaItens() { return m_itens; }

    // "DAMDFe EVENTO - MDFe " + the answer's chMDFe.
    QString TituloPDF() const override;
    // "Número: " + the answer's nSeqEvento as 000.000.000 + "; Data de emissão: " +
    // its dhRegEvento as dd/mm/yyyy + "; CNPJ: " + the event's CNPJ.
    QString AssuntoPDF() const override;

    // The one layout of the MDF-e events.
    static Fabrica Layout();

protected:
    // The settings' margins apply to the pages of a list too.
    void Compor(bool emLista) override;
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

    // The three title lines of an event type; empty for a type without its own.
    static QStringList LinhasTitulo(TZIDeTipoEvento tipo);
    // The event band's title of the type; empty for a type without its own.
    static QString TituloEvento(TZIDeTipoEvento tipo);
    // True for the seven MDF-e event types that have a description of their own.
    static bool TipoComDescricao(TZIDeTipoEvento tipo);
    // The description memo's lines of the event.
    static QStringList LinhasDescricao(const TInfEvento &evento);
    std::vector<relatorio::Banda *> Bandas() const override;
};

} // namespace mdfe
