// Two terminals creating and cloning CT-e at the same time on one Firebird server.
#include "../NumeracaoConcorrente.h"

#include "transport/cte/libCTE.h"

namespace {

using NumeracaoCTEServidor = DoisTerminaisServidor;

TEST_F(NumeracaoCTEServidor, TwoTerminalsCreatingAndCloningNeverShareOrSkipANumber)
{
    a.config->setSerieCTE(1);
    a.config->setNumeroCTE(500);
    b.config->Carrega();
    // A row to clone, with a cargo line and a key, written before the terminals start.
    int origem = 0;
    {
        TCTE c(a.dm.get(), a.config.get());
        c.Novo();
        origem = c.ID_CTE;
        c.CUNID = 1;
        c.TPMED = QStringLiteral("PESO");
        c.QCARGA = Currency(10);
        ASSERT_TRUE(c.InserirInfCarga());
    }
    constexpr int porTerminal = 8;
    NumeracaoConcorrente::Confere(
        a, b, QStringLiteral("CTE"), 501, porTerminal,
        [](Terminal &t) {
            TCTE c(t.dm.get(), t.config.get());
            c.Novo();
            return c.NCT;
        },
        [origem](Terminal &t) {
            TCTE c(t.dm.get(), t.config.get());
            c.ID_CTE = origem;
            c.Clonar();
            return c.NCT;
        });
    // Each clone (every other operation) carries its cargo line.
    EXPECT_EQ(BancoTeste::valor(*a.dm, QStringLiteral("SELECT COUNT(*) FROM CTE_INF_CARGA")).asInteger(),
              1 + porTerminal);
}

} // namespace
