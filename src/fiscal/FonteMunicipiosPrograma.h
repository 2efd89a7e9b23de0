#pragma once

// Connects the fiscal framework to the program's reference data at start-up:
// the IBGE municipality table the XML writers use to complete and check
// municipalities. (State registrations are checked by the framework's own
// validator and need nothing installed.)
void ConectarFonteMunicipiosFiscal();
