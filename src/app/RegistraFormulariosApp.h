#pragma once

// Registers the screens of the application core that the main window opens:
// login ("TFormLogin", hands back "Logado"), users ("TFormUsuarios") and access
// permissions ("TFormPermissoesAcesso").
void RegistraFormulariosApp();
