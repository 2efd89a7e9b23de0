#include "app/QVInputForm.h"

TinForm *inForm = nullptr;

TinForm::TinForm(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("inForm"));
    setWindowTitle(QStringLiteral("Inputs"));
    // The form holds no controls yet: the edits added later keep the letter case
    // the operator types (passwords and free texts).
    AplicaPadroes();
}
