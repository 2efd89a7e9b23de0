// The NF-e list screen over a month of 10,000 NFC-e: a change of model (or of
// month) reloads the listing, the five totals and the grid, drawn. Goal: under 100 ms.
// The "DecimoAno" runs do the same with ten years of documents before the month
// (100,000 more NF rows of both models, a payment each), as a store's tenth year.
#include "comum/CatalogoBench.h"
#include "fiscal/UnitNF.h"
#include "platform/sql/FbQuery.h"

#include <QApplication>
#include <QDateEdit>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int Notas = 10000;

constexpr int NotasAnteriores = 100000;

struct MesDeNotas : CatalogoBench {
    explicit MesDeNotas(int anteriores = 0) : CatalogoBench(0, 0)
    {
        TFbQuery q(&dm->Conexao());
        q.setParamCheck(false);
        if (anteriores > 0) {
            // Ten years before this month, NF-e and NFC-e mixed, each with its XML.
            q.setSQL(QStringLiteral(
                         "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE ID INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
                         "INSERT INTO NF (MOD, SERIE, NNF, CSTAT, DATA_EMISSAO, FINNFE, TPNF, VPROD, VDESC, VSEG, "
                         "VFRETE, VOUTRO, VST, VNF, ID_CLIENTE, CHAVE, NPROT, XMOTIVO, XML) VALUES "
                         "(DECODE(MOD(:I, 5), 0, 55, 65), 2, :I, 100, DATEADD(-1 - MOD(:I, 3650) DAY TO CAST('%2' AS DATE)), "
                         "1, 1, 10, 0, 0, 0, 0, 0, 10, 1, '4216011122233300018165002' || LPAD(:I, 19, '0'), "
                         "'14216000000' || LPAD(:I, 4, '0'), 'Autorizado o uso da NF-e', "
                         "'<nfeProc>' || RPAD('', 3000, 'x') || '</nfeProc>') RETURNING ID INTO :ID; "
                         "INSERT INTO NF_PAG (ID_NF, TPAG, VPAG) VALUES (:ID, 1, 10); I = I + 1; END END")
                         .arg(anteriores)
                         .arg(QDate::currentDate().addDays(1 - QDate::currentDate().day()).toString(Qt::ISODate)));
            q.executa();
            dm->Transacao().commit();
        }
        // The current month's NFC-e in every status, a payment each; no NF-e.
        q.setSQL(QStringLiteral(
                     "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE ID INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
                     "INSERT INTO NF (MOD, SERIE, NNF, CSTAT, DATA_EMISSAO, FINNFE, TPNF, VPROD, VDESC, VSEG, VFRETE, "
                     "VOUTRO, VST, VNF, ID_CLIENTE, CHAVE, NPROT, XMOTIVO) VALUES (65, 1, :I, "
                     "DECODE(MOD(:I, 10), 0, 101, 1, 0, 2, 102, 100), DATEADD(MOD(:I, 28) DAY TO "
                     "CAST('%2' AS DATE)), 1, 1, 10 + MOD(:I, 90), 0, 0, 0, 0, 0, 10 + MOD(:I, 90), 1, "
                     "'4226121122233300018165001' || LPAD(:I, 19, '0'), '14226000000' || LPAD(:I, 4, '0'), "
                     "'Autorizado o uso da NF-e') RETURNING ID INTO :ID; "
                     "INSERT INTO NF_PAG (ID_NF, TPAG, VPAG) VALUES (:ID, 1, 10 + MOD(:I, 90)); I = I + 1; END END")
                     .arg(Notas)
                     .arg(QDate::currentDate().addDays(1 - QDate::currentDate().day()).toString(Qt::ISODate)));
        q.executa();
        dm->Transacao().commit();
    }
};

// The young database and the tenth year, each made once; the one in use is
// the program's database.
MesDeNotas &mes(int anteriores = 0)
{
    static std::map<int, std::unique_ptr<MesDeNotas>> bancos;
    std::unique_ptr<MesDeNotas> &m = bancos[anteriores];
    if (!m)
        m = std::make_unique<MesDeNotas>(anteriores);
    DataModulo = m->dm.get();
    return *m;
}

// From the empty NF-e month to the full NFC-e month: listing, totals, grid drawn.
void BM_TrocaDeModelo(benchmark::State &state)
{
    mes(int(state.range(0)));
    TFormNF tela;
    tela.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        tela.setModeloIndice(0);
        QApplication::processEvents();
        state.ResumeTiming();
        tela.setModeloIndice(1);
        tela.repaint();
        QApplication::processEvents();
        if (tela.QtdNotas() != Notas) {
            state.SkipWithError("mês incompleto");
            break;
        }
    }
}
BENCHMARK(BM_TrocaDeModelo)->Unit(benchmark::kMillisecond)->Arg(0);

// Another day of the same month: the same 10,000 notes listed again.
void BM_TrocaDeMes(benchmark::State &state)
{
    mes(int(state.range(0)));
    TFormNF tela;
    tela.setModeloIndice(1);
    tela.show();
    QApplication::processEvents();
    auto *periodo = tela.findChild<QDateEdit *>(QStringLiteral("dtpPeriodo"));
    const QDate hoje = QDate::currentDate();
    int dia = 0;
    for (auto _ : state) {
        periodo->setDate(QDate(hoje.year(), hoje.month(), 1 + (dia++ % 28)));
        tela.repaint();
        QApplication::processEvents();
    }
    if (tela.QtdNotas() != Notas)
        state.SkipWithError("mês incompleto");
}
BENCHMARK(BM_TrocaDeMes)->Unit(benchmark::kMillisecond)->Arg(0);
// The same on the tenth year.
BENCHMARK(BM_TrocaDeModelo)->Name("BM_TrocaDeModelo_DecimoAno")->Unit(benchmark::kMillisecond)->Arg(NotasAnteriores);
BENCHMARK(BM_TrocaDeMes)->Name("BM_TrocaDeMes_DecimoAno")->Unit(benchmark::kMillisecond)->Arg(NotasAnteriores);

} // namespace
