#pragma once

#include "app/QVPadrao.h"

// The empty dialog form that the input dialogs (TQVInput) fill at run time.
class TinForm : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TinForm(QWidget *parent = nullptr);
};

// The input dialog while it is open; null otherwise.
extern TinForm *inForm;
