// Speed of the NFC-e receipt on an 80 mm roll: a 10-item sale laid out and
// written as PDF into memory, as the cash register does after each sale.
#include "nfe/danfe/ZIDeDANFCeFortesFr.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

#include "comum/NotasBench.h"

namespace {

std::unique_ptr<TNFe> Nota() { return NotaParaImprimir(65, 10); }

void BM_CupomNFCe80mmPDF(benchmark::State &state)
{
    auto n = Nota();
    TZIDeNFeDANFCeFortes cupom;
    cupom.FormularioContinuo = true;
    int64_t cupons = 0;
    for (auto _ : state) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        cupom.ImprimirDANFEPDF(&buf, n.get());
        benchmark::DoNotOptimize(buf.data().size());
        ++cupons;
    }
    state.counters["cupons/s"] = benchmark::Counter(double(cupons), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CupomNFCe80mmPDF)->Unit(benchmark::kMillisecond);

// The layout alone (bands, text measuring, QR code), without writing the PDF.
void BM_CupomNFCe80mmSoMontagem(benchmark::State &state)
{
    auto n = Nota();
    TZIDeNFeDANFCeFortes cupom;
    cupom.FormularioContinuo = true;
    int64_t cupons = 0;
    for (auto _ : state) {
        const relatorio::Documento d = cupom.Montar(*n, false, false);
        benchmark::DoNotOptimize(d.quantidade());
        ++cupons;
    }
    state.counters["cupons/s"] = benchmark::Counter(double(cupons), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CupomNFCe80mmSoMontagem)->Unit(benchmark::kMillisecond);

} // namespace
