#pragma once

// Registers the master data screens (clients, suppliers, products, groups,
// sellers, labels) with the main window.
void RegistraFormulariosCadastros();

// Installs everything the master data offer the program at start-up (their
// screens above); main.cpp calls it after ConectarApp.
void ConectarCadastros();
