// Start-up of the program as an operator sees it: from starting the process to
// the main window on the screen. Each start is a new process of this program (in
// its "--um-inicio" mode), so loading the libraries and the database engine
// counts. Targets on the reference machine: a first start in an empty program
// folder (support files, settings, database, schema, states and municipalities)
// under 3 s; a later start under 0.5 s, also over a store's tenth year
// (BM_InicioLoja/1, beside the young store /0). The database check runs once the
// window shows, with the window usable meanwhile; "verificacao_s" is when it
// ended, from the process's start.
#include "app/RegistraFormulariosApp.h"
#include "app/UnitPrincipal.h"
#include "comum/LojaBench.h"
#include "comum/SemOperador.h"
#include "platform/gui/Dialogos.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QString g_programa;

// The child: one start in `pasta` to the main window shown, says so, closes.
int umInicio(int argc, char **argv, const char *pasta)
{
    QDir().mkpath(QString::fromLocal8Bit(pasta));
    QDir::setCurrent(QString::fromLocal8Bit(pasta));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovex"));
    SemOperador operador; // warnings accepted, the exit question answered yes
    Dialogos::instalar(&operador);
    RegistraFormulariosApp();
    auto janela = std::make_unique<TFormPrincipal>();
    if (janela->Encerrar())
        return 1;
    janela->show();
    QCoreApplication::processEvents();
    std::printf("janela\n");
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("TROVEX_PASSOS")) {
        // Where the start-up spends its time: each step's start, in ms.
        QString passos;
        for (int i = 0; i < janela->Passos().size(); ++i)
            passos += QStringLiteral(" %1=%2").arg(janela->Passos().at(i)).arg(janela->TemposPassos().at(i));
        std::fprintf(stderr, "passos:%s\n", qPrintable(passos));
    }
    // The window is usable from here on; the database check the show started
    // runs beside it. Its end is awaited (not stopped) so that its length shows.
    janela->EsperaVerificacao();
    std::printf("verificado\n");
    std::fflush(stdout);
    janela->close();
    janela.reset();
    Dialogos::instalar(nullptr);
    return 0;
}

// Seconds from starting a child in `pasta` to its main window; negative on
// failure. `verificacao`: seconds to the end of its database check.
double cronometraInicio(const QString &pasta, double *verificacao = nullptr)
{
    QProcess filho;
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    filho.start(g_programa, {QStringLiteral("--um-inicio"), pasta});
    QByteArray saida;
    double segundos = -1;
    while (filho.waitForReadyRead(600000)) {
        saida += filho.readAllStandardOutput();
        if (segundos < 0 && saida.contains("janela"))
            segundos = t.nsecsElapsed() / 1e9;
        if (saida.contains("verificado")) {
            if (verificacao)
                *verificacao = t.nsecsElapsed() / 1e9;
            break;
        }
    }
    filho.waitForFinished(600000);
    return segundos;
}

void BM_PrimeiroInicio(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir pasta;
        const double s = cronometraInicio(pasta.path());
        if (s < 0) {
            state.SkipWithError("the start did not reach the main window");
            break;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_PrimeiroInicio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InicioSeguinte(benchmark::State &state)
{
    QTemporaryDir pasta;
    if (cronometraInicio(pasta.path()) < 0) { // the first start, not measured
        state.SkipWithError("the first start did not reach the main window");
        return;
    }
    for (auto _ : state) {
        const double s = cronometraInicio(pasta.path());
        if (s < 0) {
            state.SkipWithError("the start did not reach the main window");
            break;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_InicioSeguinte)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A later start over a store's database: the young store (0) or its tenth year (1).
void BM_InicioLoja(benchmark::State &state)
{
    LojaBench &l = LojaBench::abre(state.range(0) ? LojaBench::DecimoAno : LojaBench::Jovem);
    l.solta(); // the embedded engine of the program's process needs the file
    QTemporaryDir pasta;
    QFile ini(QDir(pasta.path()).filePath(QStringLiteral("Config.ini")));
    if (!ini.open(QIODevice::WriteOnly)) {
        state.SkipWithError("Config.ini");
        return;
    }
    ini.write("[CONFIGS]\nTIPO CONEXAO=0\nLOCAL BANCO=" + l.ctx.arquivo.toUtf8() + "\nCAIXA=1\n");
    ini.close();
    if (cronometraInicio(pasta.path()) < 0) { // the first start in the folder, not measured
        state.SkipWithError("the first start did not reach the main window");
        return;
    }
    double verificacao = 0;
    for (auto _ : state) {
        const double s = cronometraInicio(pasta.path(), &verificacao);
        if (s < 0) {
            state.SkipWithError("the start did not reach the main window");
            break;
        }
        state.SetIterationTime(s);
    }
    state.counters["meta_ms"] = 500;
    state.counters["verificacao_s"] = verificacao;
    state.counters["banco_MB"] = double(l.bytes) / 1e6;
    state.counters["carga"] = CargaMaquina();
}
BENCHMARK(BM_InicioLoja)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && std::strcmp(argv[1], "--um-inicio") == 0)
        return umInicio(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    g_programa = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
