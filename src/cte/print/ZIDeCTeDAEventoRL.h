#pragma once

// The printout of one CT-e event on an A4 page: the event's title, the CT-e it refers
// to with its issuer and taker (when the CT-e is known), the event and the authority's
// answer, a text that depends on the event type, the corrections of a correction
// letter, and the printing moment. It has no fiscal value.
#include "cte/events/EventoCTe.h"
#include "cte/model/CTeClasses.h"
#include "platform/report/Relatorio.h"

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cte {

class TZIDeCTeDACTeRL;

class TfrmCTeDAEventoRL
{
public:
    TfrmCTeDAEventoRL();
    virtual ~TfrmCTeDAEventoRL();
    TfrmCTeDAEventoRL(const TfrmCTeDAEventoRL &) = delete;
    TfrmCTeDAEventoRL &operator=(const TfrmCTeDAEventoRL &) = delete;

    // A4 portrait, 7 mm margins by design (the print settings' replace them on paper
    // and in PDF files, never in a stream).
    relatorio::Relatorio RLCTeEvento;
    TZIDeCTeDACTeRL *fpDACTe = nullptr;
    const TCTe *fpCTe = nullptr; // may be null
    const TInfEventoCollectionItem *fpEventoCTe = nullptr;

    // The carried-documents table of the form: opened empty and never filled.
    relatorio::FonteTabela &TabelaDocumentos() { return *m_tabela; }

    // Builds the bands for the event (the layout's own work).
    virtual void Montar() = 0;

    // With a CT-e: "DACTE - Conhecimento nº " + nCT as 000.000.000; empty without.
    QString TituloPDF() const;
    // With a CT-e: "Número:…; Data de emissão: …; Destinatário: …; CNPJ: …".
    QString AssuntoPDF() const;

    using Fabrica = std::function<std::unique_ptr<TfrmCTeDAEventoRL>()>;
    using Par = std::pair<const TInfEventoCollectionItem *, const TCTe *>;
    static void Imprimir(const Fabrica &fabrica, TZIDeCTeDACTeRL &dacte, const TInfEventoCollectionItem &evento,
                         const TCTe *cte);
    static void SalvarPDF(const Fabrica &fabrica, TZIDeCTeDACTeRL &dacte, const TInfEventoCollectionItem &evento,
                          const TCTe *cte, const QString &arquivo);
    // The events of the list, each with its CT-e (or none), in order, as one PDF in
    // the stream; title and subject are the first one's.
    static void SalvarPDF(const Fabrica &fabrica, TZIDeCTeDACTeRL &dacte, const std::vector<Par> &eventos,
                          QIODevice *stream);

private:
    static std::unique_ptr<TfrmCTeDAEventoRL> Cria(const Fabrica &fabrica, TZIDeCTeDACTeRL &dacte,
                                                   const TInfEventoCollectionItem &evento, const TCTe *cte,
                                                   bool margens);
    std::unique_ptr<relatorio::FonteTabela> m_tabela;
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

    // The element of that name in any band, or null.
    relatorio::Elemento *Controle(const QString &nome) const;
    relatorio::Texto *Rotulo(const QString &nome) const;

    // The first title line of an event type ("CARTA DE CORREÇÃO ELETRÔNICA" for a
    // type without its own).
    static QString TituloEvento(TZIDeTipoEvento tipo);
    // True for the eleven CT-e event types that have a text of their own.
    static bool TipoComCondicoes(TZIDeTipoEvento tipo);

private:
    std::vector<relatorio::Banda *> Bandas() const;
};

} // namespace cte
