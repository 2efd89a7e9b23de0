#pragma once

// Registers the openers of the A4 report forms that other screens open by
// name: the client, supplier and product lists, the quotes, the bills, the
// closed cash openings and the payments by client. A list screen's printout
// takes the rows its grid DBGridDados shows.
void RegistraRelatoriosBackoffice();
