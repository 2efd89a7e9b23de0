#pragma once

// One NF-e event on an A4 page: the note's identification from the key, the
// event and its registration, the justification or the event's own data, the
// issuer and recipient when the note is known, and for a correction letter
// the conditions of use and the correction text.
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"

class TfrlDANFeEventoRLRetrato : public TfrlDANFeEventoRL
{
public:
    TfrlDANFeEventoRLRetrato();
    ~TfrlDANFeEventoRLRetrato() override;

    void Montar() override;
    // Registers this layout as the event printout.
    static void Registrar();

    // The title, page header, summary and page footer.
    std::vector<relatorio::Banda *> Bandas() const override;
};
