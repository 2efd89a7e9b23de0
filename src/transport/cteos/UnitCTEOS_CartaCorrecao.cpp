#include "transport/cteos/UnitCTEOS_CartaCorrecao.h"

TFormCTEOS_CartaCorrecao::TFormCTEOS_CartaCorrecao(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormCTEOS_CartaCorrecao"));
}
