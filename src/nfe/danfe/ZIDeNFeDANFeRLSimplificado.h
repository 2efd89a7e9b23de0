#pragma once

// Small-format DANFEs: the simplified DANFE on a 90 mm strip (with a label
// variant that keeps only the note total) and the 110 x 160 mm DANFE label.
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"
#include "nfe/danfe/ZIDeDANFCeComum.h"

class TfrlDANFeRLSimplificado : public TfrlDANFeRL
{
public:
    TfrlDANFeRLSimplificado();
    ~TfrlDANFeRLSimplificado() override;
    void Montar() override;
    static void Registrar();
    relatorio::Texto *Rotulo(const QString &nome) const;
    relatorio::Elemento *Controle(const QString &nome) const;

protected:
    explicit TfrlDANFeRLSimplificado(bool etiquetaPropria);

private:
    bool m_etiquetaPropria = false; // the 110 x 160 mm label form
    std::unique_ptr<ZIDeDANFCeComum::FonteContagem> m_itens;
};

class TfrlDANFeRLEtiqueta : public TfrlDANFeRLSimplificado
{
public:
    TfrlDANFeRLEtiqueta();
    static void Registrar();
};
