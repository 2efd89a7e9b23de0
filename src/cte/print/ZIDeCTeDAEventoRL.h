#pragma once

// The printout of one CT-e event on an A4 page: the event's title, the CT-e it refers
// to with its issuer and taker (when the CT-e is known), the event and the authority's
// answer, a text that depends on the event type, the corrections of a correction
// letter, and the printing moment. It has no fiscal value.
#include "cte/events/EventoCTe.h"
#include "cte/model/CTeClasses.h"
#include "dfe/print/ZIDeEventoRL.h"
#include "platform/report/Relatorio.h"

#include <QString>

#include <memory>
#include <vector>

namespace cte {

class TZIDeCTeDACTeRL;

class TfrmCTeDAEventoRL : public TZIDeEventoTransporteRL<TZIDeCTeDACTeRL, TInfEventoCollectionItem, TCTe>
{
public:
    // A4 portrait, 7 mm margins by design (the print settings' replace them on paper
    // and in PDF files, never in a stream). The family's names of the base's parts.
    relatorio::Relatorio &RLCTeEvento = RLEvento;
    TZIDeCTeDACTeRL *&fpDACTe = fpConfig;
    const TCTe *&fpCTe = fpDocumento; // may be null
    const TInfEventoCollectionItem *&fpEventoCTe = fpItem;

    // The carried-documents table of the form: opened empty and never filled.
    relatorio::FonteTabela &TabelaDocumentos() { return m_itens; }

    // With a CT-e: "DACTE - Conhecimento nº " + nCT as 000.000.000; empty without.
    QString TituloPDF() const override;
    // With a CT-e: "Número:…; Data de emissão: …; Destinatário: …; CNPJ: …".
    QString AssuntoPDF() const override;
};

class TfrmCTeDAEventoRLRetrato : public TfrmCTeDAEventoRL
{
public:
    TfrmCTeDAEventoRLRetrato();
    void Montar() override;
    static Fabrica Layout();

    // The bands, in page order.
    relatorio::Banda *rlb_01_Titulo = nullptr;      // page header
    relatorio::Banda *rlb_02_Documento = nullptr;   // title: the CT-e
    relatorio::Banda *rlb_03_Emitente = nullptr;    // column headers from here
    relatorio::Banda *rlb_04_Tomador = nullptr;
    relatorio::Banda *rlb_05_Evento = nullptr;
    relatorio::Banda *rlb_06_Condicoes = nullptr;
    relatorio::Banda *rlb_07_Correcao = nullptr;
    relatorio::Banda *rlb_08_HeaderItens = nullptr; // column footers
    relatorio::Banda *RLb_09_Itens = nullptr;
    relatorio::Banda *rlb_10_Sistema = nullptr;     // summary

    // The first title line of an event type ("CARTA DE CORREÇÃO ELETRÔNICA" for a
    // type without its own).
    static QString TituloEvento(TZIDeTipoEvento tipo);
    // True for the eleven CT-e event types that have a text of their own.
    static bool TipoComCondicoes(TZIDeTipoEvento tipo);
    std::vector<relatorio::Banda *> Bandas() const override;
};

} // namespace cte
