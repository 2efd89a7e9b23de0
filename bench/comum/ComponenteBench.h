#pragma once

// What the fiscal-document benchmarks set up alike: the sources' folder, a
// throw-away certificate and a component configured as the program does it.

#include <QString>

class TConfiguracoes;
class TDFeSSL;

// The sources' folder (schemas, the tests' scripts).
QString PastaFonte();
// A throw-away certificate (ecnpj.pfx, password "1234") made by the tests' PKI
// script, once per run; the run stops when the script fails.
QString PastaPki();
// OpenSSL and libxml2 signing with the throw-away certificate.
void ConfiguraAssinadorBench(TDFeSSL &ssl);
// A component's configuration: the signing above, the schemas of `familia`
// (resources/schemas/<familia>) and the state PR.
void ConfiguraComponenteBench(TConfiguracoes &conf, const QString &familia);
