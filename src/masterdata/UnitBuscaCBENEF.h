#pragma once

#include "masterdata/TelasBusca.h"

// Look-up of the tax-benefit codes with the CSTs they apply to; the chosen code in CBENEF().
class TFormBuscaCBENEF : public TFormBuscaLista
{
    Q_OBJECT

public:
    explicit TFormBuscaCBENEF(QWidget *parent = nullptr);

    QString CBENEF() const { return m_resultado; }
};
