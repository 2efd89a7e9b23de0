// The register looks up every typed or scanned code: by barcode, by product code
// and by scale barcode, over a catalogue of 100,000 products. Each benchmark times
// every look-up and reports its median and 99th percentile (p50_us, p99_us).
#include "comum/CatalogoBench.h"
#include "masterdata/libProdutos.h"
#include "platform/sql/FbQuery.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

// Feeds InsereItemCaixa random codes drawn from the ranges the catalogue was built with, and keeps
// one time per call. The three benchmarks differ only in the generator they hand to mede, which
// draws a code, times the call and sorts the times for the percentiles. They share one catalogue,
// built by the first call to catalogo() before the timing loop starts. A code outside kProdutos or
// kBalanca would end the run with an error.
constexpr int kProdutos = 100000;
constexpr int kBalanca = 500; // scale items "0001".."0500" on top of the catalogue

struct Catalogo : CatalogoBench {
    Catalogo() : CatalogoBench(kProdutos, kBalanca) {}
};

Catalogo &catalogo()
{
    static Catalogo c;
    return c;
}

template <typename Codigo>
void mede(benchmark::State &state, Codigo codigo)
{
    catalogo();
    TProduto p;
    TMemDataset itens;
    std::mt19937 rnd(42);
    std::vector<double> tempos;
    // Room for 65,536 times, above the 20,000 iterations registered below, so the vector does not
    // reallocate during the run.
    tempos.reserve(1 << 16);
    for (auto _ : state) {
        // Drawn before t0: building the code counts in the library's own time, but not in p50_us
        // and p99_us.
        const QString c = codigo(rnd);
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = p.InsereItemCaixa(itens, c, Currency(1));
        const auto t1 = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("produto não encontrado");
            break;
        }
        tempos.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        // Emptied with the clock paused, so no look-up starts with 200 lines or more in the set.
        if (itens.quantidade() >= 200) {
            state.PauseTiming();
            itens.limpaLinhas();
            state.ResumeTiming();
        }
    }
    if (tempos.empty())
        return;
    std::sort(tempos.begin(), tempos.end());
    state.counters["p50_us"] = tempos[tempos.size() / 2];
    state.counters["p99_us"] = tempos[std::min(tempos.size() - 1, tempos.size() * 99 / 100)];
}

void BM_CaixaPorCodigoBarras(benchmark::State &state)
{
    mede(state, [](std::mt19937 &r) {
        const int i = int(r() % kProdutos) + 1;
        return QStringLiteral("789") + QString::number(i).rightJustified(10, QLatin1Char('0'));
    });
}

void BM_CaixaPorCodigo(benchmark::State &state)
{
    mede(state, [](std::mt19937 &r) { return QString::number(100000 + int(r() % kProdutos) + 1); });
}

void BM_CaixaPorCodigoBalanca(benchmark::State &state)
{
    // "2" + code + "00" + value with three decimals (12.345)
    mede(state, [](std::mt19937 &r) {
        const int i = int(r() % kBalanca) + 1;
        // For i = 7 this gives "2" + "0007" + "00012345", 13 characters like a printed barcode.
        return QStringLiteral("2") + QString::number(i).rightJustified(4, QLatin1Char('0')) + QStringLiteral("00012345");
    });
}

} // namespace

BENCHMARK(BM_CaixaPorCodigoBarras)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaixaPorCodigo)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaixaPorCodigoBalanca)->Iterations(20000)->Unit(benchmark::kMicrosecond);
