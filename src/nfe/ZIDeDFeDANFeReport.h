#pragma once

// Base of the NF-e print components: the entry points the component and its
// notes call, and the two-way link with the component (linking one side links
// the other; freeing either side unlinks both).

#include "dfe/codes/ZIDeDFeConversao.h"

#include <QString>

class TNFe;
class TZIDeNFe;

class TZIDeDFeDANFeReport
{
public:
    TZIDeDFeDANFeReport() = default;
    virtual ~TZIDeDFeDANFeReport();
    TZIDeDFeDANFeReport(const TZIDeDFeDANFeReport &) = delete;
    TZIDeDFeDANFeReport &operator=(const TZIDeDFeDANFeReport &) = delete;

    TZIDeNFe *ZIDeNFe() const { return m_zideNFe; }
    // Links this report to a component (or unlinks it with null), on both sides.
    void SetZIDeNFe(TZIDeNFe *componente);

    TZIDeTipoImpressao TipoDANFE() const { return m_tipoDANFE; }
    void setTipoDANFE(TZIDeTipoImpressao v) { m_tipoDANFE = v; }

    // Without a note, every loaded note (or event) of the linked component is printed.
    virtual void ImprimirDANFE(TNFe *nfe = nullptr) = 0;
    virtual void ImprimirDANFEPDF(TNFe *nfe = nullptr) = 0;
    virtual void ImprimirEVENTO(TNFe *nfe = nullptr) = 0;
    virtual void ImprimirEVENTOPDF(TNFe *nfe = nullptr) = 0;

private:
    friend class TZIDeNFe;
    TZIDeNFe *m_zideNFe = nullptr;
    TZIDeTipoImpressao m_tipoDANFE = TZIDeTipoImpressao::tiRetrato;
};
