/*
 * Checks how a stored path, perhaps with backslashes or relative to the program folder, becomes an
 * absolute path with forward slashes. A table of cases runs against a fixed folder, and a final
 * test covers the call that names no folder.
 */
#include "platform/core/Caminhos.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// nome becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct CasoCaminho {
    const char *nome;
    const char *armazenado;
    const char *esperado; // "@" stands for the program folder
};

class CaminhoArmazenadoTest : public ::testing::TestWithParam<CasoCaminho>
{
};

TEST_P(CaminhoArmazenadoTest, LidoComoCaminhoDestaMaquina)
{
    const QString pasta = QStringLiteral("/opt/loja");
    const QString esperado = QString::fromUtf8(GetParam().esperado).replace(QLatin1Char('@'), pasta);
    EXPECT_EQ(Caminhos::CaminhoArmazenado(QString::fromUtf8(GetParam().armazenado), pasta), esperado);
}

// In PontoPontoDobrado the path joins to /opt/loja/../comum/logo.png, which folds to
// /opt/comum/logo.png. Blanks alone stay empty instead of turning into the program folder.
INSTANTIATE_TEST_SUITE_P(
    Caminhos, CaminhoArmazenadoTest,
    ::testing::Values(CasoCaminho{"PontoBarraInvertida", ".\\cert.pfx", "@/cert.pfx"},
                      CasoCaminho{"PontoBarraInvertidaComPastas", ".\\Schemas\\NFe", "@/Schemas/NFe"},
                      CasoCaminho{"PontoBarra", "./data", "@/data"},
                      CasoCaminho{"RelativoSemPonto", "bkp\\diario", "@/bkp/diario"},
                      CasoCaminho{"BrancosEmVolta", "  .\\db.fdb \t", "@/db.fdb"},
                      CasoCaminho{"AbsolutoFica", "/srv/loja/cert.pfx", "/srv/loja/cert.pfx"},
                      CasoCaminho{"AbsolutoComBarrasInvertidas", "\\srv\\loja\\x.png", "/srv/loja/x.png"},
                      CasoCaminho{"PontoPontoDobrado", ".\\..\\comum\\logo.png", "/opt/comum/logo.png"},
                      CasoCaminho{"VazioFicaVazio", "  ", ""}),
    [](const ::testing::TestParamInfo<CasoCaminho> &i) { return std::string(i.param.nome); });

TEST(Caminhos, SemPastaDadaUsaAPastaCorrente)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tmp.path()));
    const QString obtido = Caminhos::CaminhoArmazenado(QStringLiteral(".\\cert.pfx"));
    // The current folder belongs to the whole process, so it is restored before the check.
    QDir::setCurrent(antes);
    // The temporary folder may sit behind a symbolic link, while the current path comes back
    // resolved.
    EXPECT_EQ(obtido, QDir(tmp.path()).canonicalPath() + QStringLiteral("/cert.pfx"));
}

} // namespace
