#pragma once

// Installs what the point of sale offers the application core: the receipt
// printer behind TImpressoraTermica (used by the receipt settings screen).
void RegistraFormulariosPDV();
