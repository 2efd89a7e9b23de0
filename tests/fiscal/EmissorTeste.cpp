#include "EmissorTeste.h"

#include "DadosEmissor.h"
#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"

#include <gtest/gtest.h>

void ConfiguraEmissorTeste(TConfig &c, const QString &pasta)
{
    // The schemas as the build installs them for the program (Schemas/NFe, ...), through
    // the folder setting exactly as the program composes it.
    const QString schemas = Ambiente::pastaSchemasInstalada();
    ASSERT_FALSE(schemas.isEmpty()) << "bin/Schemas não instalado pelo build";
    ConfiguraEmissor(c, schemas, pasta, PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")), PkiTeste::senha());
}
