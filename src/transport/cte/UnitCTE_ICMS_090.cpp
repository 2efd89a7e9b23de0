/*
 * Supplies the field table of the ICMS 90 form. It includes VBC, PICMS and VICMS, which
 * btnCalcularClick looks up by member, so the reduction can come first without disturbing the
 * calculation.
 */
#include "transport/cte/UnitCTE_ICMS_090.h"

#include "transport/cte/libCTE.h"

TFormCTE_ICMS_090::TFormCTE_ICMS_090(QWidget *parent)
    : TFormCTE_ICMS(parent, "FormCTE_ICMS_090", "ICMS 90",
                    {{"EditPREDBC", "Redução de Base %", "pRedBC - Percentual de redução da BC.", &TCTE::PREDBC},
                     {"EditVBC", "Base", "vBC - Valor da BC do ICMS", &TCTE::VBC},
                     {"EditPICMS", "Alíquota %", "pICMS - Alíquota do ICMS", &TCTE::PICMS},
                     {"EditVICMS", "Valor", "vICMS - Valor do ICMS", &TCTE::VICMS},
                     {"EditVCRED", "Valor do Crédito", "vCred - Valor crédito do ICMS.", &TCTE::VCRED}},
                    true)
{
}
