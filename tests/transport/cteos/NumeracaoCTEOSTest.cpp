// Two terminals creating and cloning CT-e OS at the same time on one Firebird server.
#include "FixturaServidorFiscal.h"

#include "transport/cteos/libCTEOS.h"

#include <QSet>

#include <atomic>
#include <thread>

namespace {

using NumeracaoCTEOSServidor = DoisTerminaisServidor;

TEST_F(NumeracaoCTEOSServidor, TwoTerminalsCreatingAndCloningNeverShareOrSkipANumber)
{
    a.config->setSerieCTEOS(1);
    a.config->setNumeroCTEOS(500);
    b.config->Carrega();
    // A row to clone, written before the terminals start.
    int origem = 0;
    {
        TCTEOS c(a.dm.get(), a.config.get());
        origem = c.Novo();
    }
    constexpr int porTerminal = 8;
    QList<int> numerosA, numerosB;
    std::atomic<int> falhas{0};
    auto trabalha = [origem, &falhas](Terminal *t, QList<int> *numeros) {
        for (int i = 0; i < porTerminal; ++i) {
            TCTEOS c(t->dm.get(), t->config.get());
            try {
                if (i % 2) {
                    c.ID_CTEOS = origem;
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
    // Every number the terminals were told is the number stored on their rows, and
    // no row ever held the placeholder pair.
    EXPECT_EQ(BancoTeste::valor(*a.dm, QStringLiteral("SELECT COUNT(DISTINCT NCT) FROM CTEOS")).asInteger(),
              2 * porTerminal + 1);
    EXPECT_EQ(BancoTeste::valor(*a.dm, QStringLiteral("SELECT COUNT(*) FROM CTEOS")).asInteger(), 2 * porTerminal + 1);
    EXPECT_EQ(
        BancoTeste::valor(*a.dm, QStringLiteral("SELECT COUNT(*) FROM CTEOS WHERE NCT = 0 OR SERIE = 0")).asInteger(),
        0);
}

} // namespace
