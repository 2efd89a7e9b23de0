// The MDF-e list screen opening on 20,000 MDF rows in every status: the listing,
// the grid laid out and painted with its status colours. Goal: under 300 ms.
#include "comum/CatalogoBench.h"
#include "platform/sql/FbQuery.h"
#include "transport/mdfe/UnitMDF.h"
#include "transport/mdfe/libMDF.h"

#include <QApplication>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Manifestos = 20000;

struct BancoMDFs : CatalogoBench {
    BancoMDFs() : CatalogoBench(0, 0)
    {
        TFbQuery q(&dm->Conexao());
        q.setParamCheck(false);
        q.setSQL(QStringLiteral(
                     "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                     "INSERT INTO MDF (TPEMIT, SERIE, NMDF, DHEMI, DHINIVIAGEM, UFINI, UFFIM, CSTAT, XMOTIVO, CHAVE, "
                     "NPROT, XML) VALUES (2, 1, :I, DATEADD(-MOD(:I, 3650) DAY TO CURRENT_TIMESTAMP), CURRENT_TIMESTAMP, "
                     "'SC', 'PR', DECODE(MOD(:I, 7), 0, 0, 1, 99, 2, 101, 3, 132, 4, 135, 5, 204, 100), "
                     "'Autorizado o uso do MDF-e', '4126121122233300018158001' || LPAD(:I, 19, '0'), "
                     "'94126000000' || LPAD(:I, 4, '0'), '<mdfeProc>' || RPAD('', 3000, 'x') || '</mdfeProc>'); "
                     "I = I + 1; END END")
                     .arg(Manifestos));
        q.executa();
        dm->Transacao().commit();
    }
};

BancoMDFs &banco()
{
    static std::unique_ptr<BancoMDFs> b;
    if (!b)
        b = std::make_unique<BancoMDFs>();
    DataModulo = b->dm.get();
    return *b;
}

// From the click to the first painted grid: the screen built, the list read and drawn.
void BM_AbreListaMDF(benchmark::State &state)
{
    banco();
    for (auto _ : state) {
        auto tela = std::make_unique<TFormMDF>();
        tela->resize(1000, 600);
        tela->show();
        tela->findChild<QTableView *>(QStringLiteral("DBGridDados"))->viewport()->repaint();
        QApplication::processEvents();
        if (tela->Quantidade() != Manifestos) {
            state.SkipWithError("lista incompleta");
            break;
        }
        state.PauseTiming();
        tela.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AbreListaMDF)->Unit(benchmark::kMillisecond);

// The listing alone (the database's part of the opening).
void BM_ListaMDFs(benchmark::State &state)
{
    banco();
    TMemDataset dados;
    for (auto _ : state) {
        TMDF().ListaMDFs(dados);
        if (dados.quantidade() != Manifestos) {
            state.SkipWithError("lista incompleta");
            break;
        }
    }
}
BENCHMARK(BM_ListaMDFs)->Unit(benchmark::kMillisecond);

} // namespace
