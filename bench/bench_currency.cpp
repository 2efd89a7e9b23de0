// Money arithmetic and formatting sit in every sale line and every printed value.
#include "platform/core/Currency.h"

#include <benchmark/benchmark.h>

// Times Currency multiplication with addition, a hundred sale lines per iteration, and the
// formatting of one value parsed beforehand.
static void BM_SomaProduto(benchmark::State &state)
{
    const Currency preco = Currency::parse(QStringLiteral("12,3456"));
    const Currency qtd = Currency::parse(QStringLiteral("3,125"));
    for (auto _ : state) {
        // Starts from zero on each pass: 12.3456 x 3.125 = 38.58, so a hundred lines reach
        // 3858.00.
        Currency total;
        for (int i = 0; i < 100; ++i)
            total += preco * qtd;
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_SomaProduto);

static void BM_Formata(benchmark::State &state)
{
    const Currency v = Currency::parse(QStringLiteral("1234567,891"));
    for (auto _ : state)
        benchmark::DoNotOptimize(v.format(2, true));
}
BENCHMARK(BM_Formata);
