#pragma once

// The printout of a voided range of NF-e numbers: a one-page A4 document that
// states the fact and has no fiscal value.
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"
#include "nfe/events/InutNFe.h"

#include <functional>
#include <memory>

class TfrmNFeDAInutRL
{
public:
    TfrmNFeDAInutRL();
    virtual ~TfrmNFeDAInutRL();

    relatorio::Relatorio RLNFeInut;

    const TinutNFe *fpInutNFe = nullptr;
    const TNFe *fpNFe = nullptr;
    TZIDeNFeDANFeRL *fpDANFe = nullptr;

    // Fills the bands from the voiding answer (the layout's own work).
    virtual void Montar() = 0;

    using Fabrica = std::function<std::unique_ptr<TfrmNFeDAInutRL>()>;
    static void Imprimir(const Fabrica &fabrica, TZIDeNFeDANFeRL &danfe, const TinutNFe &inut, const TNFe *nfe);
    static void SalvarPDF(const Fabrica &fabrica, TZIDeNFeDANFeRL &danfe, const TinutNFe &inut, const TNFe *nfe,
                          const QString &arquivo);
    static void SalvarPDF(const Fabrica &fabrica, TZIDeNFeDANFeRL &danfe, const TinutNFe &inut, const TNFe *nfe,
                          QIODevice *stream);
    // "Inutilização - Nota fiscal nº " + the number as 000.000.000 (empty without a note).
    static QString TituloPDF(const TNFe *nfe);
    static QString PalavrasChavePDF(const TNFe *nfe);
};

class TfrmNFeDAInutRLRetrato : public TfrmNFeDAInutRL
{
public:
    void Montar() override;
    static Fabrica Layout();

    relatorio::Texto *Rotulo(const QString &nome) const;
    // The fixed footer text when neither the system nor the user is set.
    static QString RodapePadrao();
};
