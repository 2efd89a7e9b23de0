#pragma once

#include "transport/cte/UnitCTE_ICMS.h"

// ICMS due to another state: base reduction, base, rate and value, typed in (its
// "Calcular" and "Limpar" are shown disabled).
class TFormCTE_ICMS_OUT : public TFormCTE_ICMS
{
    Q_OBJECT

public:
    explicit TFormCTE_ICMS_OUT(QWidget *parent = nullptr);
};
