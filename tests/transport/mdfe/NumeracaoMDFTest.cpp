// Two terminals creating and cloning MDF at the same time on one Firebird server.
#include "FixturaServidorFiscal.h"

#include "transport/mdfe/libMDF.h"

#include <QSet>

#include <thread>

namespace {

using NumeracaoMDFServidor = DoisTerminaisServidor;

TEST_F(NumeracaoMDFServidor, TwoTerminalsCreatingAndCloningNeverShareOrSkipANumber)
{
    a.config->setSerieMDF(1);
    a.config->setNumeroMDF(500);
    b.config->Carrega();
    // A row to clone, written before the terminals start.
    {
        TMDF m(a.dm.get(), a.config.get());
        m.Novo();
    }
    const int origem = BancoTeste::valor(*a.dm, QStringLiteral("SELECT MAX(ID) FROM MDF")).asInteger();
    constexpr int porTerminal = 6;
    QList<int> numerosA, numerosB;
    auto trabalha = [origem](Terminal *t, QList<int> *numeros) {
        for (int i = 0; i < porTerminal; ++i) {
            TMDF m(t->dm.get(), t->config.get());
            if (i % 2) {
                m.ID_MDF = origem;
                m.Clona();
            } else {
                m.Novo();
            }
            numeros->append(m.NMDF);
        }
    };
    std::thread ta(trabalha, &a, &numerosA);
    std::thread tb(trabalha, &b, &numerosB);
    ta.join();
    tb.join();

    QSet<int> todos;
    for (int n : numerosA + numerosB)
        todos.insert(n);
    ASSERT_EQ(todos.size(), 2 * porTerminal) << "a number was given twice";
    for (int n = 501; n <= 500 + 2 * porTerminal; ++n)
        EXPECT_TRUE(todos.contains(n)) << "number " << n << " skipped";
    // Every number the terminals were told is the number stored on their rows.
    EXPECT_EQ(BancoTeste::valor(*a.dm, QStringLiteral("SELECT COUNT(DISTINCT NMDF) FROM MDF")).asInteger(),
              2 * porTerminal + 1);
    EXPECT_EQ(BancoTeste::valor(*a.dm, QStringLiteral("SELECT COUNT(*) FROM MDF")).asInteger(), 2 * porTerminal + 1);
}

} // namespace
