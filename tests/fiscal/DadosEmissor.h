#pragma once

#include <QString>

class TConfig;

// The issuer of the fiscal tests and benchmarks: CNPJ 11222333000181 (the test
// PKI's e-CNPJ), in Florianópolis (SC), Simples Nacional, with the NFC-e security
// code and the responsible technician the state requires. The schema folder
// (`schemas`, one folder per family as an installation has it), the documents'
// folder and the A1 certificate with its password are the caller's.
void ConfiguraEmissor(TConfig &c, const QString &schemas, const QString &arquivos, const QString &certificado,
                      const QString &senha);
