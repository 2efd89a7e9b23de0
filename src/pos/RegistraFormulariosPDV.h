#pragma once

// Installs what the point of sale offers the application core: the receipt
// printer behind TImpressoraTermica (used by the receipt settings screen).
void RegistraFormulariosPDV();

// Installs everything the point of sale offers the program at start-up: its
// screens and the receipt printer above; main.cpp calls it after
// ConectarCadastros.
void ConectarPDV();
