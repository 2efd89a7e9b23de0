/*
 * Binds the shared letters screen to TCTEOS at compile time, through pointers to its ID_CTEOS
 * field and its letter printout, so only the texts are given here.
 */
#include "transport/cteos/UnitCTEOS_CartaCorrecao.h"

#include "transport/cteos/libCTEOS.h"

TFormCTEOS_CartaCorrecao::TFormCTEOS_CartaCorrecao(QWidget *parent)
    : TTelaCartaCorrecao(
          std::make_unique<TServicoCartasDe<TCTEOS, &TCTEOS::ID_CTEOS, &TCTEOS::ImprimirCartaCorrecao>>(),
          {QStringLiteral("FormCTEOS_CartaCorrecao"), QString::fromUtf8(" - Cartas de Correção do CTEOS"), QString()},
          parent)
{
}
