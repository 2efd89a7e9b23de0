// Two terminals creating and cloning CT-e at the same time on one Firebird server.
#include "FixturaServidorFiscal.h"

#include "transport/cte/libCTE.h"

#include <QSet>

#include <atomic>
#include <thread>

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
    QList<int> numerosA, numerosB;
    std::atomic<int> falhas{0};
    auto trabalha = [origem, &falhas](Terminal *t, QList<int> *numeros) {
        for (int i = 0; i < porTerminal; ++i) {
            TCTE c(t->dm.get(), t->config.get());
            try {
                if (i % 2) {
                    c.ID_CTE = origem;
                    c.Clonar();
                } else {
                    c.Novo();
                }
                numeros->append(c.NCT);
            } catch (const std::exception &) {
                ++falhas;
            }
        }
    };
    std::thread ta(trabalha, &a, &numerosA);
    std::thread tb(trabalha, &b, &numerosB);
    ta.join();
    tb.join();

    EXPECT_EQ(falhas.load(), 0) << "an insert failed on the unique (NCT, SERIE)";
    QSet<int> todos;
    for (int n : numerosA + numerosB)
        todos.insert(n);
    ASSERT_EQ(todos.size(), 2 * porTerminal) << "a number was given twice";
    for (int n = 501; n <= 500 + 2 * porTerminal; ++n)
        EXPECT_TRUE(todos.contains(n)) << "number " << n << " skipped";
    // Every number the terminals were told is the number stored on their rows.
    EXPECT_EQ(BancoTeste::valor(*a.dm, QStringLiteral("SELECT COUNT(DISTINCT NCT) FROM CTE")).asInteger(),
              2 * porTerminal + 1);
    EXPECT_EQ(BancoTeste::valor(*a.dm, QStringLiteral("SELECT COUNT(*) FROM CTE")).asInteger(), 2 * porTerminal + 1);
    EXPECT_EQ(BancoTeste::valor(*a.dm, QStringLiteral("SELECT COUNT(*) FROM CTE WHERE NCT = 0 OR SERIE = 0")).asInteger(),
              0);
    // Each clone carries its cargo line.
    EXPECT_EQ(BancoTeste::valor(*a.dm, QStringLiteral("SELECT COUNT(*) FROM CTE_INF_CARGA")).asInteger(),
              1 + porTerminal);
}

} // namespace
