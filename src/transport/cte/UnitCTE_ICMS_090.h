#pragma once

#include "transport/cte/UnitCTE_ICMS.h"

// ICMS 90: base reduction, base, rate, value and credit (the calculation uses
// neither the reduction nor the credit).
class TFormCTE_ICMS_090 : public TFormCTE_ICMS
{
    Q_OBJECT

public:
    explicit TFormCTE_ICMS_090(QWidget *parent = nullptr);
};
