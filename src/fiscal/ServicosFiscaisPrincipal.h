#pragma once

// Hands the main window its pending-document counts from the fiscal service
// object; the other fiscal services of the main window keep what they had.
void ConectarServicosFiscaisPrincipal();
