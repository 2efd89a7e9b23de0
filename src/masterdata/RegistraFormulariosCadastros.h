#pragma once

// Registers the master data screens (clients, suppliers, products, groups,
// sellers, labels) with the main window.
void RegistraFormulariosCadastros();
