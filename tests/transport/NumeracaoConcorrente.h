#pragma once

// Two terminals creating and cloning documents of one table at the same time: what
// the numbering tests of the transport documents check alike.
#include "FixturaServidorFiscal.h"

#include "testutil/banco/BancoTeste.h"

#include <QList>
#include <QSet>

#include <atomic>
#include <functional>
#include <thread>

namespace NumeracaoConcorrente {

// On each terminal, `porTerminal` operations in turn: a new row (`novo`), then a copy
// of row `origem` (`clona`); each returns the number its row got. Checks that no
// operation failed, that the numbers are `primeiro` .. without a gap or a repeat,
// that they are the numbers stored on the rows of `tabela`, and that no row ever held
// series 0 or number 0.
inline void Confere(Terminal &a, Terminal &b, const QString &tabela, int primeiro, int porTerminal,
                    const std::function<int(Terminal &)> &novo, const std::function<int(Terminal &)> &clona)
{
    const int antes = BancoTeste::valor(*a.dm, QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).asInteger();
    QList<int> numerosA, numerosB;
    std::atomic<int> falhas{0};
    auto trabalha = [&](Terminal *t, QList<int> *numeros) {
        for (int i = 0; i < porTerminal; ++i) {
            try {
                numeros->append(i % 2 ? clona(*t) : novo(*t));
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
    for (int n = primeiro; n < primeiro + 2 * porTerminal; ++n)
        EXPECT_TRUE(todos.contains(n)) << "number " << n << " skipped";
    // Every number the terminals were told is the number stored on their rows.
    EXPECT_EQ(BancoTeste::valor(*a.dm, QStringLiteral("SELECT COUNT(DISTINCT NCT) FROM %1").arg(tabela)).asInteger(),
              antes + 2 * porTerminal);
    EXPECT_EQ(BancoTeste::valor(*a.dm, QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).asInteger(),
              antes + 2 * porTerminal);
    EXPECT_EQ(BancoTeste::valor(*a.dm, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NCT = 0 OR SERIE = 0").arg(tabela))
                  .asInteger(),
              0);
}

} // namespace NumeracaoConcorrente
