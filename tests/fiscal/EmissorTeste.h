#pragma once

#include <QString>

class TConfig;

// The issuer of the fiscal tests: CNPJ 11222333000181 (the test PKI's e-CNPJ, its A1
// certificate), in Florianópolis (SC), Simples Nacional, with the NFC-e security
// code. The schema folder is `pasta` + "/NFe" as an installation has it: the note's
// schemas with the event and distribution packages beside them; documents are kept
// under `pasta`.
void ConfiguraEmissorTeste(TConfig &c, const QString &pasta);
