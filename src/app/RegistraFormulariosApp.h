#pragma once

// Registers the screens of the application core that the main window opens:
// login ("TFormLogin", hands back "Logado"), users ("TFormUsuarios") and access
// permissions ("TFormPermissoesAcesso").
void RegistraFormulariosApp();

// Installs everything the application core offers the program at start-up (its
// screens above); main.cpp calls it first.
void ConectarApp();
