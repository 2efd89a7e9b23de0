#pragma once

// The A4 portrait DANFE: stub, issuer header on every page, the first-page
// boxes, the item table flowing over as many pages as needed, and the
// additional data at the foot of page 1 (its overflow after the items).
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"
#include "nfe/danfe/ZIDeDANFCeComum.h"

#include <memory>
#include <vector>

class TfrlDANFeRLRetrato : public TfrlDANFeRL
{
public:
    TfrlDANFeRLRetrato();
    ~TfrlDANFeRLRetrato() override;

    void Montar() override;

    // Registers this layout as the portrait one.
    static void Registrar();

    // The element of that name in any band (tests and callers that tweak a
    // printout), or null.
    relatorio::Elemento *Controle(const QString &nome) const;
    relatorio::Texto *Rotulo(const QString &nome) const;

    // Splits the complementary text: what fits the box and the rest, cut at
    // the last blank or line break that makes the first part fit.
    static std::pair<QString, QString> DividirTexto(const relatorio::Texto &medida, const QString &texto, double alturaMax);

protected:
    // The landscape layout: the same boxes on an A4 landscape page, with the
    // stub as a vertical strip on page 1 whose width later pages get back.
    explicit TfrlDANFeRLRetrato(bool paisagem);

private:
    struct Privado;
    std::unique_ptr<Privado> d;
};

class TfrlDANFeRLPaisagem : public TfrlDANFeRLRetrato
{
public:
    TfrlDANFeRLPaisagem();
    // Registers this layout as the landscape one.
    static void Registrar();
};
