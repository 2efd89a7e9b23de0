// The sales reports of the sales list over 10,000 sales, laid out and written
// to PDF: the one-line-per-sale list and the detailed list (two items a sale,
// one group per sale). Goal: under 2 s each.
#include "backoffice/UnitReportVendas.h"
#include "platform/core/Literais.h"

#include <QBuffer>
#include <QDate>
#include <QTime>

#include <benchmark/benchmark.h>

using namespace relatorio;

namespace {

using ::Literais::S;

constexpr int Vendas = 10000;

// Shared by the two PDF benchmarks. Monta fills the report definition once, outside the timed
// loop, so an iteration pays for laying the pages out and writing them, not for building the rows
// or the definition. The report keeps a pointer to dados, which therefore has to outlive this
// call.
template <class Monta>
void geraPDF(benchmark::State &state, FonteTabela &dados, Monta monta)
{
    Relatorio r;
    monta(r, &dados);
    int64_t paginas = 0;
    for (auto _ : state) {
        const Documento d = r.prepara();
        // A new memory buffer for each round keeps the disk out of the time and stops one PDF from
        // being appended to the last.
        QBuffer saida;
        saida.open(QIODevice::WriteOnly);
        d.salvaPDF(&saida, S("Vendas"));
        paginas += d.quantidade();
        benchmark::DoNotOptimize(saida.data().size());
    }
    // Pages are summed over all rounds, so dividing by the rounds gives the pages of one PDF.
    state.counters["paginas"] = double(paginas) / double(state.iterations());
}

void BM_Vendas10000PDF(benchmark::State &state)
{
    FonteTabela dados{{S("DATA"), S("HORA"), S("TIPO"), S("RAZAO"), S("VALOR"), S("TROCO")}};
    // The times stay between 08:00:00 and 17:59:59: the last row, i = 9999, gives 69993 % 36000 =
    // 33993 seconds, or 17:26:33.
    for (int i = 0; i < Vendas; ++i)
        dados.adiciona({QDate(2026, 1, 1).addDays(i % 365), QTime(8, 0).addSecs(i * 7 % 36000), S("A VISTA"),
                        S("CLIENTE NÚMERO %1").arg(i % 500), QVariant::fromValue(Currency::fromRaw(123456 + i * 97)),
                        QVariant::fromValue(Currency::fromRaw(i % 3 * 5000))});
    geraPDF(state, dados, &TFormReportVendas::Monta);
}
BENCHMARK(BM_Vendas10000PDF)->Unit(benchmark::kMillisecond);

// The detailed list's rows: two items a sale.
void DadosDetalhados(FonteTabela &dados)
{
    dados.setCampos({S("ID_VENDA"), S("DATA"), S("HORA"), S("RAZAO"), S("USUARIO"), S("VENDEDOR"), S("NCAIXA"),
                       S("CPROD"), S("DESCR"), S("VALOR"), S("QTD"), S("DESCONTO"), S("TOTAL")});
    // Integer division pairs the rows: i = 0 and 1 are sale 1, i = 2 and 3 are sale 2, up to sale
    // 10000. The rows of a sale must stay next to each other for the grouping. The total is worked
    // out on raw values, price times quantity: i = 1 gives 50001 * 2 = 100002.
    for (int i = 0; i < Vendas * 2; ++i)
        dados.adiciona({i / 2 + 1, QDate(2026, 1, 1).addDays(i / 2 % 365), QTime(9, 30), S("CLIENTE %1").arg(i % 500),
                        S("GERENTE"), S("VENDEDOR 1"), 1, S("%1").arg(100 + i % 50), S("PRODUTO NÚMERO %1").arg(i % 50),
                        QVariant::fromValue(Currency::fromRaw(50000 + i)), QVariant::fromValue(Currency(1 + i % 3)),
                        QVariant::fromValue(Currency()), QVariant::fromValue(Currency::fromRaw((50000 + i) * (1 + i % 3)))});
}

void BM_VendasDetalhadas10000PDF(benchmark::State &state)
{
    FonteTabela dados;
    DadosDetalhados(dados);
    geraPDF(state, dados, &TFormReportVendasDetalhadas::Monta);
}
BENCHMARK(BM_VendasDetalhadas10000PDF)->Unit(benchmark::kMillisecond);

// The layout alone (pages of placed primitives), without drawing the PDF.
void BM_VendasDetalhadas10000Montagem(benchmark::State &state)
{
    FonteTabela dados;
    DadosDetalhados(dados);
    // The definition is made once and only prepara is timed, so the gap to the PDF benchmark is
    // the cost of drawing.
    Relatorio r;
    TFormReportVendasDetalhadas::Monta(r, &dados);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.prepara().quantidade());
}
BENCHMARK(BM_VendasDetalhadas10000Montagem)->Unit(benchmark::kMillisecond);

} // namespace
