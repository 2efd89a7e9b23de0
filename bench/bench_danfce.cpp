// Speed of the NFC-e receipt on an 80 mm roll: a 10-item sale laid out and
// written as PDF into memory, as the cash register does after each sale.
#include "nfe/danfe/ZIDeDANFCeFortesFr.h"

#include <QBuffer>

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

#include "comum/NotasBench.h"

namespace {

std::unique_ptr<TNFe> Nota() { return NotaParaImprimir(65, 10); }

// Writes receipts as PDF into memory, the notes taken in turn.
void ImprimeEmTurno(benchmark::State &state, const std::vector<std::unique_ptr<TNFe>> &notas)
{
    TZIDeNFeDANFCeFortes cupom;
    cupom.FormularioContinuo = true;
    int64_t cupons = 0, bytes = 0;
    for (auto _ : state) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        cupom.ImprimirDANFEPDF(&buf, notas[size_t(cupons) % notas.size()].get());
        bytes += buf.data().size();
        ++cupons;
    }
    state.counters["cupons/s"] = benchmark::Counter(double(cupons), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(bytes) / double(std::max<int64_t>(cupons, 1)); // size of one receipt's PDF
}

void BM_CupomNFCe80mmPDF(benchmark::State &state)
{
    std::vector<std::unique_ptr<TNFe>> notas;
    notas.push_back(Nota());
    ImprimeEmTurno(state, notas);
}
BENCHMARK(BM_CupomNFCe80mmPDF)->Unit(benchmark::kMillisecond);

// The same receipt for a run of different sales: every note its own number
// and item descriptions, so nothing a receipt measured or wrote can be reused
// by the next as it stands (only the fixed captions repeat, as at the till).
void BM_CupomNFCe80mmPDFVendasDiferentes(benchmark::State &state)
{
    std::vector<std::unique_ptr<TNFe>> notas;
    for (int k = 0; k < 64; ++k) {
        auto n = Nota();
        n->ide.nNF += k;
        for (int i = 0; i < n->det.Count(); ++i)
            n->det.GetItem(i)->prod.xProd = QStringLiteral("ITEM %1 DA VENDA %2").arg(i + 1).arg(k + 1);
        notas.push_back(std::move(n));
    }
    ImprimeEmTurno(state, notas);
}
BENCHMARK(BM_CupomNFCe80mmPDFVendasDiferentes)->Unit(benchmark::kMillisecond);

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
