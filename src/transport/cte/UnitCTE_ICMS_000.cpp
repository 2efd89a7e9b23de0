/*
 * Supplies the field table of the ICMS 00 form, whose three entries are the ones the base class
 * needs for "Calcular", hence the true at the end.
 */
#include "transport/cte/UnitCTE_ICMS_000.h"

#include "transport/cte/libCTE.h"

TFormCTE_ICMS_000::TFormCTE_ICMS_000(QWidget *parent)
    : TFormCTE_ICMS(parent, "FormCTE_ICMS_000", "ICMS 00",
                    {{"EditVBC", "Base", "vBC - Valor da BC do ICMS", &TCTE::VBC},
                     {"EditPICMS", "Alíquota %", "pICMS - Alíquota do ICMS", &TCTE::PICMS},
                     {"EditVICMS", "Valor", "vICMS - Valor do ICMS", &TCTE::VICMS}},
                    true)
{
}
