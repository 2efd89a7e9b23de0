#pragma once

// Registers the back-office screens with the main window's screen registry.
void RegistraFormulariosBackoffice();
