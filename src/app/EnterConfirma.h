#pragma once

#include <functional>

class QWidget;

// Enter in `campo` (a control of a TQVPadrao form) confirms its dialog:
// `confirma` runs in place of the move to the next control. For the input and
// login dialogs, whose field is the answer itself.
void EnterConfirma(QWidget *campo, std::function<void()> confirma);
