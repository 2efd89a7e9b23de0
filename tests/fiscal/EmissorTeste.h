#pragma once

#include <QString>

class TConfig;

// The issuer of the fiscal tests (ConfiguraEmissor) with the test PKI's A1
// certificate and the schemas the build installs beside the program (Schemas/NFe:
// the note's schemas with the event and distribution packages beside them);
// documents are kept under `pasta`.
void ConfiguraEmissorTeste(TConfig &c, const QString &pasta);
