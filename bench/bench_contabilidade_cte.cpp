// The CT-e of a month for the accountant: 2,000 authorised and cancelled CT-e (each a
// whole processed document: four parties, 20 NF-e keys, 5 cargo lines) in an embedded
// database, with a month on each side. Goal: the month's summary and the package
// (every XML written out, the summary, the archive; without the e-mail: no address
// set) under 2 s, the pauses between the steps set to zero.
//
//   taskset -c 3 build/bench/bench/bench_contabilidade_cte
#include "comum/CTeBench.h"
#include "comum/SemOperador.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "platform/gui/Dialogos.h"
#include "platform/sql/GuardaTransacao.h"
#include "transport/cte/libCTE.h"

#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int Conhecimentos = 2000;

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

        TDataModulo &d = *dm;
        TGuardaTransacao t(d.Transacao());
        auto insere = [&](int n, const QDate &dia) {
            const QString k = chave.left(25) + QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0')) + chave.mid(34);
            const int cstat = n % 10 == 0 ? 101 : 100;
            const QString xml = QStringLiteral("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">")
                                + QString(corpo).replace(chave, k)
                                + QStringLiteral("<protCTe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>PR</verAplic>"
                                                 "<chCTe>")
                                + k
                                + QStringLiteral("</chCTe><dhRecbto>2026-11-10T10:15:00-03:00</dhRecbto><nProt>"
                                                 "141260000000123</nProt><digVal>QUJDREVGR0hJSktMTU5PUFFSU1RVVlc="
                                                 "</digVal><cStat>")
                                + QString::number(cstat)
                                + QStringLiteral("</cStat><xMotivo>Motivo</xMotivo></infProt></protCTe></cteProc>");
            d.Comando(QStringLiteral("INSERT INTO CTE (SERIE, NCT, DHEMI, CHAVE, CSTAT, XML, VREC, VTPREST, TOMA) "
                                     "VALUES (1, :N, :D, :C, :S, :X, 1500, 1500, 3)"),
                      {{QStringLiteral("N"), n},
                       {QStringLiteral("D"), QDateTime(dia, QTime(8 + n % 12, n % 60))},
                       {QStringLiteral("C"), k},
                       {QStringLiteral("S"), cstat},
                       {QStringLiteral("X"), xml}});
        };
        int n = 100;
        for (int i = 0; i < 300; ++i)
            insere(++n, mes.addDays(-1 - i % 30)); // the month before
        for (int i = 0; i < Conhecimentos; ++i)
            insere(++n, mes.addDays(i % 30));
        for (int i = 0; i < 300; ++i)
            insere(++n, mes.addMonths(1).addDays(i % 30)); // the month after
        t.commit();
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
    MesDeCTe &d = dados();
    QTemporaryDir saida;
    qint64 tamanho = 0;
    for (auto _ : state) {
        TCTE c;
        const QString arquivo = c.ExportarMes(d.mes, saida.path());
        tamanho = QFileInfo(arquivo).size();
    }
    if (tamanho < Conhecimentos * 50)
        state.SkipWithError("resumo incompleto");
    state.counters["linhas"] = Conhecimentos;
}
BENCHMARK(BM_ResumoMes)->Unit(benchmark::kMillisecond)->Iterations(5);

// The package: every XML written out, the summary, the archive, the folder removed.
void BM_PacoteMes(benchmark::State &state)
{
    MesDeCTe &d = dados();
    SemOperador operador;
    Dialogos::instalar(&operador);
    for (auto _ : state) {
        TCTE c;
        c.Aguardar = [](int) {};
        c.EnvioXMLAuto = true;
        benchmark::DoNotOptimize(c.EnviarXMLContabilidade(d.mes));
    }
    Dialogos::instalar(nullptr);
    const QFileInfo zip(QDir(d.pasta.path()).filePath(QStringLiteral("xmls_env_contab/Xml_CTE_202611.zip")));
    if (!zip.exists() || zip.size() < Conhecimentos * 500)
        state.SkipWithError("pacote incompleto");
    state.counters["zip_kB"] = double(zip.size()) / 1024;
}
BENCHMARK(BM_PacoteMes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
