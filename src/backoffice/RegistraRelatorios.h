#pragma once

// Registers the report launchers of the main window ("Relatórios de Venda",
// "Relatórios Fiscais", the shopping list) and the openers of the A4 report
// forms that the client, supplier and product lists open by name. A list
// screen's printout takes the rows its grid DBGridDados shows.
void RegistraRelatoriosBackoffice();
