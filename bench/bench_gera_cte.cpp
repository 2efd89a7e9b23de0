// TCTE::GerarCTe of a CTE row with four parties, 20 NF-e keys and 5 cargo lines: the
// rows and the parties read from the embedded database, the CT-e filled, signed and
// validated against the national schemas (the document and its road group). Goal:
// under 10 ms a build. The certificate is loaded by the first build of each
// component; the "certificado_ms" counter shows that load apart (a first build minus
// a build on a component that already holds it).
// Median and p99 of the iterations are reported as counters (ms).
//
//   build/bench/bench/bench_gera_cte
#include "comum/CTeBench.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "transport/cte/libCTE.h"

#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

void BM_GerarCTe(benchmark::State &state)
{
    CTeCompleto d;
    // The certificate's load, apart: a first build on a new component against a
    // second one on the same component.
    {
        cte::TZIDeCTe c;
        TCTE t;
        t.ID_CTE = d.idCTe;
        QElapsedTimer r;
        r.start();
        t.GerarCTe(c, true);
        const double primeiro = ms(r);
        c.Conhecimentos().Clear();
        r.restart();
        t.GerarCTe(c, true);
        state.counters["certificado_ms"] = primeiro - ms(r);
    }
    cte::TZIDeCTe c;
    std::vector<double> tempos;
    for (auto _ : state) {
        c.Conhecimentos().Clear();
        TCTE t;
        t.ID_CTE = d.idCTe;
        QElapsedTimer r;
        r.start();
        t.GerarCTe(c, true);
        tempos.push_back(ms(r));
    }
    const cte::TCTe &feito = c.Conhecimentos().Items(0)->CTe();
    if (feito.infCTeNorm.infDoc.infNFe.Count() != Chaves || feito.infCTeNorm.infCarga.infQ.Count() != Cargas
        || feito.dest.xNome.isEmpty())
        state.SkipWithError("CT-e incompleto");
    std::sort(tempos.begin(), tempos.end());
    if (!tempos.empty()) {
        state.counters["p50_ms"] = tempos[tempos.size() / 2];
        state.counters["p99_ms"] = tempos[std::min(tempos.size() - 1, size_t(double(tempos.size()) * 0.99))];
    }
}
BENCHMARK(BM_GerarCTe)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
