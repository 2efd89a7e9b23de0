// Two terminals creating NFs at the same time on one Firebird server.
#include "FixturaServidorFiscal.h"

#include <QSet>

#include <thread>

namespace {

using NumeracaoNFServidor = DoisTerminaisServidor;

} // namespace

TEST_F(NumeracaoNFServidor, TwoTerminalsNeverShareOrSkipANumber)
{
    a.config->setNumeroNotaFiscal65(100);
    constexpr int porTerminal = 8;
    QList<int> numerosA, numerosB;
    auto cria = [](Terminal *t, QList<int> *numeros) {
        TFiscal f(t->dm.get(), t->config.get());
        for (int i = 0; i < porTerminal; ++i) {
            f.Modelo = 65;
            f.CriarNF();
            numeros->append(f.NNF);
        }
    };
    std::thread ta(cria, &a, &numerosA);
    std::thread tb(cria, &b, &numerosB);
    ta.join();
    tb.join();

    QSet<int> todos;
    for (int n : numerosA + numerosB)
        todos.insert(n);
    ASSERT_EQ(todos.size(), 2 * porTerminal) << "a number was given twice";
    for (int n = 100; n < 100 + 2 * porTerminal; ++n)
        EXPECT_TRUE(todos.contains(n)) << "number " << n << " skipped";
    EXPECT_EQ(a.config->NumeroNotaFiscal65(), 100 + 2 * porTerminal);
    // Every number the terminals were told is the number stored on their rows.
    TFbQuery &q = a.dm->QueryAux();
    q.fecha();
    q.setSQL(QStringLiteral("SELECT COUNT(DISTINCT NNF) FROM NF WHERE MOD = 65"));
    q.abre();
    EXPECT_EQ(q.campo(q.colunas().value(0)).asInteger(), 2 * porTerminal);
    q.fecha();
    a.dm->Transacao().commit();
}
