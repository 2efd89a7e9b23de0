// What a user waits for in a store's tenth year (1,000,000 sales, 5,000,000
// items, 100,000 NF rows), beside the same on the young store (10,000 sales):
// the sales list of a month with its totals, the detailed sales report of a
// month laid out, overdue receivables, product look-up (the look-up screen by
// description and code, the register by code and barcode) and the monthly
// accountant package of NFC-e. Goal: each under 1 s on the tenth year ("meta_ms").
// Every figure carries the machine's load average ("carga"): the machine is shared.
// Run 0 is the young store, run 1 the tenth year.
#include "backoffice/UnitReportRelat.h"
#include "comum/LojaBench.h"
#include "comum/SemOperador.h"
#include "fiscal/libFiscal.h"
#include "masterdata/UnitBuscaProdutos.h"
#include "masterdata/libProdutos.h"
#include "platform/gui/Dialogos.h"
#include "platform/sql/FbQuery.h"
#include "pos/libVendas.h"

#include <QApplication>
#include <QTableView>
#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

constexpr double MetaMs = 1000;

LojaBench &loja(const benchmark::State &state)
{
    return LojaBench::abre(state.range(0) ? LojaBench::DecimoAno : LojaBench::Jovem);
}

void contadores(benchmark::State &state, const LojaBench &l)
{
    state.counters["carga"] = CargaMaquina();
    state.counters["meta_ms"] = MetaMs;
    state.counters["banco_MB"] = double(l.bytes) / 1e6;
}

// The sales list of the month (all types, situations and payment methods):
// the list and its two totals.
void BM_ListaVendasMes(benchmark::State &state)
{
    LojaBench &l = loja(state);
    TMemDataset dados;
    int n = 0;
    for (auto _ : state) {
        TVenda v;
        n = v.ListarVendas(dados, 0, 0, 0, 0, 0, l.mes, l.fimMes, true);
        benchmark::DoNotOptimize(v.TotalVenda());
    }
    contadores(state, l);
    state.counters["vendas"] = n;
    if (n == 0)
        state.SkipWithError("mês sem vendas");
}

// The same month, only the sales not yet paid in full (a second filter on the
// computed columns of the sales view).
void BM_ListaVendasMesPendentes(benchmark::State &state)
{
    LojaBench &l = loja(state);
    TMemDataset dados;
    int n = 0;
    for (auto _ : state) {
        TVenda v;
        n = v.ListarVendas(dados, 0, 0, 0, 2, 0, l.mes, l.fimMes, true);
    }
    contadores(state, l);
    state.counters["vendas"] = n;
}

// The detailed sales report of the month: its query and the pages laid out,
// which is what the preview waits for; the query alone beside it.
struct RelatorioDetalhado : TFormReportRelat01 {
    using TFormReportRelat01::Consulta;
};

void BM_RelatorioVendasDetalhadoMes(benchmark::State &state)
{
    LojaBench &l = loja(state);
    int paginas = 0, linhas = 0;
    double consultaMs = 0;
    RelatorioDetalhado f;
    f.Inicio = l.mes;
    f.Fim = l.fimMes;
    for (auto _ : state) {
        const relatorio::Documento d = f.Prepara(); // the query runs first, as the report starts
        paginas = d.quantidade();
        linhas = f.Buf.quantidade();
    }
    const auto t0 = std::chrono::steady_clock::now();
    f.Consulta();
    consultaMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    contadores(state, l);
    state.counters["paginas"] = paginas;
    state.counters["linhas"] = linhas;
    state.counters["consulta_ms"] = consultaMs;
    if (linhas == 0)
        state.SkipWithError("mês sem itens");
}

// Overdue receivables as the screen opens: the oldest due date still owed,
// then every instalment owed from it to today with its total.
void BM_ParcelasVencidas(benchmark::State &state)
{
    LojaBench &l = loja(state);
    TMemDataset dados;
    int n = 0;
    double maisAntigoMs = 0;
    for (auto _ : state) {
        TVenda v;
        const auto t0 = std::chrono::steady_clock::now();
        QDate inicio = v.VencimentoMaisAntigo();
        maisAntigoMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!inicio.isValid())
            inicio = l.hoje;
        n = v.ListarParcelasVencidas(dados, 0, inicio, l.hoje, l.hoje, Currency(1), Currency(2), 0);
        benchmark::DoNotOptimize(v.TotalParcelas());
    }
    contadores(state, l);
    state.counters["parcelas"] = n;
    state.counters["mais_antigo_ms"] = maisAntigoMs;
    if (n == 0)
        state.SkipWithError("nenhuma parcela vencida");
}

// The product look-up screen: opened (the whole active catalogue read), then a
// description and a code typed.
void BM_BuscaProdutosTela(benchmark::State &state)
{
    LojaBench &l = loja(state);
    int achados = 0;
    for (auto _ : state) {
        TFormBuscaProdutos tela;
        tela.setBusca(QStringLiteral("PRODUTO 4711"));
        tela.setBusca(QStringLiteral("104711"));
        achados = tela.findChild<QTableView *>()->model()->rowCount();
    }
    contadores(state, l);
    state.counters["achados"] = achados;
    if (achados == 0)
        state.SkipWithError("produto não encontrado");
}

// One description typed into the open look-up screen.
void BM_BuscaProdutosDescricao(benchmark::State &state)
{
    LojaBench &l = loja(state);
    TFormBuscaProdutos tela;
    int i = 0;
    for (auto _ : state) {
        tela.setBusca(QStringLiteral("PRODUTO %1").arg(1000 + (i++ % 9000)));
        benchmark::DoNotOptimize(tela.findChild<QTableView *>()->model()->rowCount());
    }
    contadores(state, l);
}

// The register's look-up of a typed code or scanned barcode; p50 and p99.
void BM_CaixaCodigoEBarras(benchmark::State &state)
{
    LojaBench &l = loja(state);
    TProduto p;
    TMemDataset itens;
    std::mt19937 rnd(42);
    std::vector<double> tempos;
    int i = 0;
    for (auto _ : state) {
        const int n = int(rnd() % 100000) + 1;
        const QString c = (i++ % 2) ? QStringLiteral("789") + QString::number(n).rightJustified(10, QLatin1Char('0'))
                                    : QString::number(100000 + n);
        const auto t0 = std::chrono::steady_clock::now();
        if (!p.InsereItemCaixa(itens, c, Currency(1))) {
            state.SkipWithError("produto não encontrado");
            break;
        }
        tempos.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        if (itens.quantidade() >= 200) {
            state.PauseTiming();
            itens.limpaLinhas();
            state.ResumeTiming();
        }
    }
    contadores(state, l);
    state.counters["meta_ms"] = 5; // a code at the register is part of a ring-up
    if (tempos.empty())
        return;
    std::sort(tempos.begin(), tempos.end());
    state.counters["p50_us"] = tempos[tempos.size() / 2];
    state.counters["p99_us"] = tempos[std::min(tempos.size() - 1, tempos.size() * 99 / 100)];
}

// The month's accountant package of NFC-e: every XML written out, the summary
// read from them and the archive, without the e-mail (no address set).
void BM_PacoteContador(benchmark::State &state)
{
    LojaBench &l = loja(state);
    SemOperador operador;
    Dialogos::instalar(&operador);
    int notas = 0;
    for (auto _ : state) {
        TFiscal f(l.dm.get(), l.config.get());
        f.Aguardar = [](int) {};
        f.EnvioXMLAuto = true;
        benchmark::DoNotOptimize(f.EnviarXMLContabilidade(65, l.mes));
    }
    Dialogos::instalar(nullptr);
    QDir pasta(QDir(l.pasta).filePath(QStringLiteral("xmls_env_contab")));
    for (const QFileInfo &a : pasta.entryInfoList(QDir::Files))
        state.counters["pacote_KB"] = double(a.size()) / 1024;
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT COUNT(*) N FROM NF WHERE MOD = 65 AND DATA_EMISSAO "
                                                        "BETWEEN :INICIO AND :FIM"),
                                        {{QStringLiteral("INICIO"), l.mes}, {QStringLiteral("FIM"), l.fimMes}});
    notas = q.campo(QStringLiteral("N")).asInteger();
    q.fecha();
    contadores(state, l);
    state.counters["notas"] = notas;
}

} // namespace

BENCHMARK(BM_ListaVendasMes)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_ListaVendasMesPendentes)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_RelatorioVendasDetalhadoMes)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_ParcelasVencidas)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_BuscaProdutosTela)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_BuscaProdutosDescricao)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_CaixaCodigoEBarras)->Unit(benchmark::kMicrosecond)->Iterations(4000)->Arg(0)->Arg(1);
BENCHMARK(BM_PacoteContador)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
