#pragma once

// Hands the main window its pending-document counts from the fiscal service
// object, installs the sale's issuing for the register and the sales list and the
// printer side of the fiscal printouts, and registers the fiscal screens; the
// other fiscal services of the main window keep what they had.
void ConectarServicosFiscaisPrincipal();

// Installs everything the fiscal library offers the program at start-up: the
// municipality source of the fiscal writers (ConectarFonteMunicipiosFiscal) and
// the services above; main.cpp calls it last.
void ConectarFiscal();
