// The CT-e of a month for the accountant: 2,000 authorised and cancelled CT-e (each a
// whole processed document: four parties, 20 NF-e keys, 5 cargo lines) in an embedded
// database, with a month on each side. Goal: the month's summary and the package
// (every XML written out, the summary, the archive; without the e-mail: no address
// set) under 2 s, the pauses between the steps set to zero.
//
//   taskset -c 3 build/bench/bench/bench_contabilidade_cte
#include "comum/CTeBench.h"
#include "comum/MesContabilBench.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "transport/cte/libCTE.h"

#include <benchmark/benchmark.h>

namespace {

struct MesDeCTe : CTeCompleto {
    QDate mes{2026, 11, 1};

    MesDeCTe()
    {
        // The parties keep their names in the documents (no test-environment stamp);
        // no accountant's address: the package stops before the e-mail.
        config->setNF_AmbienteProducao(true);
        config->setEmailContabilidade(QString());
        // The row built and signed as the program does (issued today, outside the
        // month); the month's CT-e are copies of it under their own number and key.
        TCTE c;
        const int modelo = idCTe;
        cte::TZIDeCTe componente;
        c.ID_CTE = modelo;
        c.Agora = [this] { return QDateTime(mes.addDays(9), QTime(10, 0)); };
        c.GerarCTe(componente, false);
        const QString assinado = componente.Conhecimentos().Items(0)->XMLAssinado();
        const QString chave = componente.Conhecimentos().Items(0)->NumID();
        const QString corpo = assinado.mid(assinado.indexOf(QLatin1String("<CTe")));

        PreencheMes(*dm, mes,
                    QStringLiteral("INSERT INTO CTE (SERIE, NCT, DHEMI, CHAVE, CSTAT, XML, VREC, VTPREST, TOMA) "
                                   "VALUES (1, :N, :D, :C, :S, :X, 1500, 1500, 3)"),
                    QStringLiteral("cteProc"), corpo, chave);
    }
};

MesDeCTe &dados()
{
    static MesDeCTe d;
    return d;
}

// The month's summary alone.
void BM_ResumoMes(benchmark::State &state)
{
    ResumoMes<TCTE>(state, dados().mes);
}
BENCHMARK(BM_ResumoMes)->Unit(benchmark::kMillisecond)->Iterations(5);

// The package: every XML written out, the summary, the archive, the folder removed.
void BM_PacoteMes(benchmark::State &state)
{
    MesDeCTe &d = dados();
    PacoteMes<TCTE>(state, d.mes, d.pasta.path(), QStringLiteral("xmls_env_contab/Xml_CTE_202611.zip"));
}
BENCHMARK(BM_PacoteMes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
