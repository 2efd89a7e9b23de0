#pragma once

// Registers the back-office screens with the main window's screen registry.
void RegistraFormulariosBackoffice();

// Installs everything the back office offers the program at start-up: its
// screens and the register's booklet printout (TVenda::setImpressaoCarne);
// main.cpp calls it after ConectarPDV.
void ConectarBackoffice();
