// Ringing up at the register: from the Enter after a scanned barcode to the line
// on the screen and the sale in progress saved to ItensCaixa.db, over a catalogue
// of 100,000 products in an embedded database. Each benchmark times every Enter
// and reports the median, the 99th percentile and the slowest (p50_us, p99_us,
// max_us) with the machine's load average beside them ("carga": the machine is
// shared); the sale is emptied every 100 lines, so the file holds 1 to 100 lines.
#include "comum/CatalogoBench.h"
#include "platform/sql/FbQuery.h"
#include "pos/UnitCaixa.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include <stdlib.h>

namespace {

constexpr int kProdutos = 100000;

// The catalogue and an open cash opening of terminal 1.
struct Loja : CatalogoBench {
    Loja() : CatalogoBench(kProdutos, 0)
    {
        TFbQuery q(&dm->Conexao());
        q.setSQL(QStringLiteral("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA, DATA_ABERTURA, HORA_ABERTURA, "
                                "TROCO, ABERTO) VALUES (1, 1, CURRENT_DATE, CURRENT_TIME, 0, TRUE)"));
        q.executa();
        dm->Transacao().commit();
    }
};

Loja &loja()
{
    static Loja l;
    return l;
}

// `mostrar`: also run the paints the Enter left pending before the clock stops
// (the line on the screen, not only in the grid's model).
void mede(benchmark::State &state, bool mostrar)
{
    loja();
    TFormCaixa caixa;
    caixa.show();
    QApplication::processEvents();
    auto *codigo = caixa.findChild<QLineEdit *>(QStringLiteral("EditCBarras"));
    if (!caixa.CaixaAberto() || !codigo || !codigo->isEnabled()) {
        state.SkipWithError("caixa fechado");
        return;
    }
    codigo->setFocus();
    std::mt19937 rnd(42);
    std::vector<double> tempos;
    tempos.reserve(1 << 14);
    for (auto _ : state) {
        state.PauseTiming();
        QApplication::processEvents();
        if (caixa.BufCaixa().quantidade() >= 100) {
            caixa.BufCaixa().limpaLinhas();
            caixa.SalvaItens();
        }
        const int i = int(rnd() % kProdutos) + 1;
        codigo->setText(QStringLiteral("789") + QString::number(i).rightJustified(10, QLatin1Char('0')));
        const int antes = caixa.BufCaixa().quantidade();
        state.ResumeTiming();

        const auto t0 = std::chrono::steady_clock::now();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(codigo, &enter);
        if (mostrar)
            QApplication::processEvents(); // the pending paints: grid, visor, totals
        const auto t1 = std::chrono::steady_clock::now();

        if (caixa.BufCaixa().quantidade() != antes + 1) {
            state.SkipWithError("a linha não entrou");
            break;
        }
        tempos.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    caixa.BufCaixa().limpaLinhas();
    if (tempos.empty())
        return;
    std::sort(tempos.begin(), tempos.end());
    state.counters["p50_us"] = tempos[tempos.size() / 2];
    state.counters["p99_us"] = tempos[std::min(tempos.size() - 1, tempos.size() * 99 / 100)];
    state.counters["max_us"] = tempos.back();
    double carga[1] = {-1};
    state.counters["carga"] = getloadavg(carga, 1) == 1 ? carga[0] : -1;
}

void BM_RegistroNoCaixa(benchmark::State &state) { mede(state, false); }
void BM_RegistroNoCaixaComPintura(benchmark::State &state) { mede(state, true); }

} // namespace

BENCHMARK(BM_RegistroNoCaixa)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegistroNoCaixaComPintura)->Iterations(5000)->Unit(benchmark::kMicrosecond);
