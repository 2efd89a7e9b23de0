#pragma once

#include <QString>

// What the operator is told when the administrator code typed is wrong (the
// main window's login and the general settings screen's say the same).
inline QString SenhaADMIncorreta()
{
    return QStringLiteral("Senha do ADM incorreta!\rO modo administrador continua fechado.");
}
