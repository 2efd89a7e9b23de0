#include "app/UnitPrincipal.h"

#include <QApplication>

TFormPrincipal::TFormPrincipal(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormPrincipal"));
    setWindowTitle(QApplication::applicationDisplayName());
    resize(1024, 700);
}
