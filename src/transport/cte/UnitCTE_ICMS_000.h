#pragma once

#include "transport/cte/UnitCTE_ICMS.h"

// ICMS 00: base, rate and value.
class TFormCTE_ICMS_000 : public TFormCTE_ICMS
{
    Q_OBJECT

public:
    explicit TFormCTE_ICMS_000(QWidget *parent = nullptr);
};
