/*
 * Binds the shared correction letter screen to the CT-e by giving it a service built on TCTE's id
 * field and event printing, plus its own texts.
 */
#include "transport/cte/UnitCTE_CartaCorrecao.h"

#include "transport/cte/libCTE.h"

TFormCTE_CartaCorrecao::TFormCTE_CartaCorrecao(QWidget *parent)
    : TTelaCartaCorrecao(std::make_unique<TServicoCartasDe<TCTE, &TCTE::ID_CTE, &TCTE::ImprimirEvento>>(),
                         {QStringLiteral("FormCTE_CartaCorrecao"), QString::fromUtf8(" - Cartas de Correção do CTE"),
                          QString::fromUtf8("Número do Item a ser corrigido")},
                         parent)
{
}
