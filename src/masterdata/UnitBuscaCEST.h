#pragma once

#include "masterdata/TelasBusca.h"

// Look-up of the CEST codes: the NCM and CEST pairs the products use, then every
// other code of the CEST table with the NCMs (or NCM prefixes) it covers and its
// description. The search matches the code, the description, or an NCM the row
// covers (callers pass the product's NCM: 22021000 finds the codes of 2202); the
// chosen code in CEST().
class TFormBuscaCEST : public TFormBuscaLista
{
    Q_OBJECT

public:
    explicit TFormBuscaCEST(QWidget *parent = nullptr);

    QString CEST() const { return m_resultado; }
};
