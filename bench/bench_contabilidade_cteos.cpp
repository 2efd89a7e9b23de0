// The CT-e OS of a month for the accountant: 2,000 authorised and cancelled CT-e OS
// (each a whole processed document built and signed as the program does) in an
// embedded database, with a month on each side. Goal: the month's summary and the
// package (every XML written out, the summary, the archive; without the e-mail: no
// address set) under 2 s, the pauses between the steps set to zero.
//
//   taskset -c 3 build/bench/bench/bench_contabilidade_cteos
#include "comum/CTeBench.h"
#include "comum/MesContabilBench.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "transport/cteos/libCTEOS.h"

#include <benchmark/benchmark.h>

namespace {

struct MesDeCTeOS : CTeCompleto {
    QDate mes{2026, 11, 1};

    MesDeCTeOS()
    {
        // The taker keeps its name in the documents (no test-environment stamp); no
        // accountant's address: the package stops before the e-mail.
        config->setNF_AmbienteProducao(true);
        config->setEmailContabilidade(QString());
        TDataModulo &d = *dm;
        const int tomador = cliente(QStringLiteral("EXCURSOES SERRA AZUL LTDA"), QStringLiteral("11444777000161"));
        // The row built and signed as the program does (issued outside the month);
        // the month's CT-e OS are copies of it under their own number and key.
        d.Comando(QStringLiteral(
                      "INSERT INTO CTEOS (CRT, ID_TOMADOR, SERIE, NCT, CFOP, TPCTE, TPSERV, VTPREST, VREC, DHEMI, "
                      "DHVIAGEM, NATOP, CST, CMUNINI, CMUNFIM, UFINI, UFFIM, XMUNINI, XMUNFIM, CSTAT, TAF, VEIC_PLACA, "
                      "VEIC_UF, VEIC_RENAVAM, CPLXOBX, XDESCRSERV) VALUES (1, :TOM, 1, 1, 6353, 0, 6, 2500, 2500, "
                      ":DHEMI, :DHV, 'TRANSPORTE DE PASSAGEIROS', 40, 4106902, 3550308, 'PR', 'SP', 'CURITIBA', "
                      "'SAO PAULO', 0, '123456789012', 'ABC1D23', 'PR', '12345678901', 'SAIDA AS 7H', "
                      "'EXCURSAO ESCOLAR')"),
                  {{QStringLiteral("TOM"), tomador},
                   {QStringLiteral("DHEMI"), QDateTime(mes.addMonths(-2), QTime(8, 0))},
                   {QStringLiteral("DHV"), QDateTime(QDate(2099, 1, 10), QTime(7, 30))}});
        TCTEOS c;
        c.ID_CTEOS = d.Consulta(QStringLiteral("SELECT MAX(ID) M FROM CTEOS")).campo(QStringLiteral("M")).asInteger();
        c.Agora = [this] { return QDateTime(mes.addDays(9), QTime(10, 0)); };
        cte::TZIDeCTe componente;
        c.GerarCTeOS(componente, false);
        const QString assinado = componente.Conhecimentos().Items(0)->XMLAssinado();
        const QString chave = componente.Conhecimentos().Items(0)->NumID();
        const QString corpo = assinado.mid(assinado.indexOf(QLatin1String("<CTeOS")));

        PreencheMes(d, mes,
                    QStringLiteral("INSERT INTO CTEOS (SERIE, NCT, DHEMI, CHAVE, CSTAT, XML, VREC, VTPREST) "
                                   "VALUES (1, :N, :D, :C, :S, :X, 2500, 2500)"),
                    QStringLiteral("cteOSProc"), corpo, chave);
    }
};

MesDeCTeOS &dados()
{
    static MesDeCTeOS d;
    return d;
}

// The month's summary alone.
void BM_ResumoMesCTeOS(benchmark::State &state)
{
    ResumoMes<TCTEOS>(state, dados().mes);
}
BENCHMARK(BM_ResumoMesCTeOS)->Unit(benchmark::kMillisecond)->Iterations(5);

// The package: every XML written out, the summary, the archive, the folder removed.
void BM_PacoteMesCTeOS(benchmark::State &state)
{
    MesDeCTeOS &d = dados();
    PacoteMes<TCTEOS>(state, d.mes, d.pasta.path(), QStringLiteral("xmls_env_contab/Xml_CTEOS_202611.zip"));
}
BENCHMARK(BM_PacoteMesCTeOS)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
