// The NF-e list screen over a month of 10,000 NFC-e: a change of model (or of
// month) reloads the listing, the five totals and the grid, drawn. Goal: under 100 ms.
#include "comum/CatalogoBench.h"
#include "fiscal/UnitNF.h"
#include "platform/sql/FbQuery.h"

#include <QApplication>
#include <QDateEdit>

#include <benchmark/benchmark.h>

namespace {

constexpr int Notas = 10000;

struct MesDeNotas : CatalogoBench {
    MesDeNotas() : CatalogoBench(0, 0)
    {
        TFbQuery q(&dm->Conexao());
        q.setParamCheck(false);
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

MesDeNotas &mes()
{
    static MesDeNotas m;
    return m;
}

// From the empty NF-e month to the full NFC-e month: listing, totals, grid drawn.
void BM_TrocaDeModelo(benchmark::State &state)
{
    mes();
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
BENCHMARK(BM_TrocaDeModelo)->Unit(benchmark::kMillisecond);

// Another day of the same month: the same 10,000 notes listed again.
void BM_TrocaDeMes(benchmark::State &state)
{
    mes();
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
BENCHMARK(BM_TrocaDeMes)->Unit(benchmark::kMillisecond);

} // namespace
