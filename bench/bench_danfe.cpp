// Speed of the A4 portrait DANFE: a 41-item NF-e laid out over its pages and
// written as PDF into memory, on one core.
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"

#include <QBuffer>

#include <algorithm>

#include <benchmark/benchmark.h>

#include "comum/NotasBench.h"

namespace {

std::unique_ptr<TNFe> Nota() { return NotaParaImprimir(55, 41); }

void BM_DANFeRetrato41ItensPDF(benchmark::State &state)
{
    auto n = Nota();
    TZIDeNFeDANFeRL danfe;
    int64_t danfes = 0, bytes = 0;
    for (auto _ : state) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        danfe.ImprimirDANFEPDF(&buf, n.get());
        bytes += buf.data().size();
        ++danfes;
    }
    state.counters["danfes/s"] = benchmark::Counter(double(danfes), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(bytes) / double(std::max<int64_t>(danfes, 1)); // size of one DANFE's PDF
}
BENCHMARK(BM_DANFeRetrato41ItensPDF)->Unit(benchmark::kMillisecond);

} // namespace
