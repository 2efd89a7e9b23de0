#pragma once

// Registers with the main window's screen registry (TRegistroFormularios) an
// opener for each settings and administration screen, under its class name:
//
//   "TFormConfig"        every stored setting in one list (administrator menu)
//   "TFormConfigGeral"   general settings
//   "TFormSQL"           SQL console
//   "TFormExecutar"      start and end command lists
//   "TFormConfigBalanca" scale model and port
//   "TFormConfigImpressao" receipt printing (prints through TImpressoraTermica)
//   "TFormSobre"         about box
//
// Each opener creates its screen over `dono` (which becomes the screen's Dono),
// shows it modally and frees it. None of them reads any key of `parametros`:
// the main window's actions set nothing on these screens besides Dono.
//
// What follows the closing is the calling action's part, not the opener's: after
// "TFormConfig" the main window reloads the company-wide settings
// (Config->Carrega()) and refreshes its information labels; after
// "TFormConfigGeral" it refreshes its information labels.
//
// The administrator code typed in the general settings screen is checked by the
// function given to TFormConfigGeral::setVerificaCodigoADM (the main window
// installs its own check there).
void RegistraFormulariosAdministracao();
