#pragma once

// Registers the openers of the A4 report forms that other screens open by
// name (the client, supplier and product lists, the quotes).
void RegistraRelatoriosBackoffice();
