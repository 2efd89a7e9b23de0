#include "transport/cteos/UnitCTEOS_2.h"

TFormCTEOS_2::TFormCTEOS_2(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormCTEOS_2"));
}
