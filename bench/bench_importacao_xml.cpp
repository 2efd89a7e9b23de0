// The purchase XML import: 50-item purchase notes imported one by one into a
// database that already holds 100,000 purchase items, each item pre-linked by
// the supplier's code and by its description. Goal: 20 files a second or more.
#include "comum/ComprasBench.h"
#include "fiscal/libImportNF.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Arquivos = 400;

using ComprasBench::BaseDeCompras;
using ComprasBench::ItensPorNota;

BaseDeCompras &base()
{
    static BaseDeCompras b(Arquivos);
    return b;
}

// One 50-item purchase file: supplier found, header, 50 pre-linked items.
void BM_ImportarCompra(benchmark::State &state)
{
    BaseDeCompras &b = base();
    int proximo = 0;
    int64_t itens = 0;
    for (auto _ : state) {
        if (proximo >= b.arquivos.size()) {
            state.SkipWithError("arquivos esgotados");
            break;
        }
        TImportNF imp(b.dm.get(), b.config.get());
        imp.Arquivo = b.arquivos.at(proximo++);
        imp.TipoImportacao = tiEntrada;
        imp.ImportarXML();
        if (imp.ID_NF <= 0) {
            state.SkipWithError("arquivo não importado");
            break;
        }
        itens += ItensPorNota;
    }
    state.counters["arquivos/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["itens/s"] = benchmark::Counter(double(itens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportarCompra)->Unit(benchmark::kMillisecond)->Iterations(Arquivos / 2);

} // namespace
