/*
 * Supplies the field table for ICMS of another state. Its entries use the OUTRAUF members, which
 * btnCalcularClick does not look up, so the last argument must stay false for this form.
 */
#include "transport/cte/UnitCTE_ICMS_OUT.h"

#include "transport/cte/libCTE.h"

TFormCTE_ICMS_OUT::TFormCTE_ICMS_OUT(QWidget *parent)
    : TFormCTE_ICMS(parent, "FormCTE_ICMS_OUT", "ICMS Outra UF",
                    {{"EditPREDBCOUTRAUF", "Redução de Base %", "pRedBCOutraUF - Percentual de redução da BC.",
                      &TCTE::PREDBCOUTRAUF},
                     {"EditVBCOUTRAUF", "Base", "vBCOutraUF - Valor da BC do ICMS", &TCTE::VBCOUTRAUF},
                     {"EditPICMSOUTRAUF", "Alíquota %", "pICMSOutraUF - Alíquota do ICMS", &TCTE::PICMSOUTRAUF},
                     {"EditVICMSOUTRAUF", "Valor", "vICMSOutraUF - Valor do ICMS", &TCTE::VICMSOUTRAUF}},
                    false)
{
}
