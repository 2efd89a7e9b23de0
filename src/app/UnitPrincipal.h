#pragma once

#include <QWidget>

// The main window. Its creation runs the program's start-up and its close the
// shutdown; for now it is the empty frame the modules will be hung on.
class TFormPrincipal : public QWidget
{
    Q_OBJECT
public:
    explicit TFormPrincipal(QWidget *parent = nullptr);
};
