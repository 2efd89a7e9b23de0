#pragma once

#include "masterdata/TelasBusca.h"

// Look-up of the NCM and CEST pairs the products use (the search matches either code, so callers pass the product's NCM); the chosen code in CEST().
class TFormBuscaCEST : public TFormBuscaLista
{
    Q_OBJECT

public:
    explicit TFormBuscaCEST(QWidget *parent = nullptr);

    QString CEST() const { return m_resultado; }
};
