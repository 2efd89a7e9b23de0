// TMDF::GeraMDFe of an MDF row with 200 unloading documents: the rows read from the
// embedded database, the manifest filled, signed and validated against the national
// schemas. Goal: under 20 ms a build. The certificate is loaded by the first build of
// each component; the "certificado_ms" counter shows that load apart (a first build
// minus a build on a component that already holds it).
// Median and p99 of the iterations are reported as counters (ms).
//
//   build/bench/bench/bench_gera_mdfe
#include "comum/ComponenteBench.h"
#include "comum/ProgramaBench.h"
#include "DadosEmissor.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "transport/mdfe/libMDF.h"

#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int Documentos = 200;

struct MDFDeDuzentos : ProgramaBench {
    int idMDF = 0;

    MDFDeDuzentos()
    {
        QDir(pasta.path()).mkpath(QStringLiteral("Schemas"));
        QFile::link(QStringLiteral(TROVEX_SOURCE_DIR "/resources/schemas/mdfe"), pasta.filePath(QStringLiteral("Schemas/MDFe")));
        ConfiguraEmissor(*config, pasta.filePath(QStringLiteral("Schemas")), pasta.path(),
                         PastaPki() + QStringLiteral("/ecnpj.pfx"), QStringLiteral("1234"));
        config->setSerieMDF(1);
        config->setNumeroMDF(1);
        TMDF m;
        m.Novo();
        idMDF = m.ID_MDF;
        m.Carrega();
        m.TPEMIT = 2;
        m.UFINI = QStringLiteral("SC");
        m.UFFIM = QStringLiteral("PR");
        m.DHINIVIAGEM = m.DHEMI;
        m.VEIC_PLACA = QStringLiteral("ABC1D23");
        m.VEIC_TARA = 8000;
        m.VEIC_TPROD = 1;
        m.VEIC_UF = QStringLiteral("SC");
        m.CUNID = 1;
        m.QCARGA = Currency(1000);
        m.VCARGA = Currency(50000);
        m.Salva();
        m.SalvaCarregamentos({{QStringLiteral("FLORIANOPOLIS"), 4205407}});
        m.InsereCondutor(idMDF, QStringLiteral("MOTORISTA"), QStringLiteral("52998224725"), QString());
        const int descarga = m.InsereDescarga(idMDF, 4106902, QStringLiteral("CURITIBA"));
        for (int i = 0; i < Documentos; ++i)
            m.InsereDocumentoDescarga(descarga, 55, chave(i + 1));
    }

    // A key of the issuer's NF-e number n, with its check digit.
    static QString chave(int n)
    {
        // Built by parts: "%1" followed by a digit would read as placeholder %11.
        const QString base = QStringLiteral("4212121122233300018155001") + QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'))
                             + QStringLiteral("112345678");
        return base + QString::number(ZIDeDFeUtil::Modulo11(base));
    }
};

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

void BM_GeraMDFe200Documentos(benchmark::State &state)
{
    MDFDeDuzentos d;
    // The certificate's load, apart: a first build on a new component against a
    // second one on the same component.
    {
        mdfe::TZIDeMDFe c;
        TMDF m;
        m.ID_MDF = d.idMDF;
        QElapsedTimer t;
        t.start();
        m.GeraMDFe(c, true);
        const double primeiro = ms(t);
        c.Manifestos().Clear();
        t.restart();
        m.GeraMDFe(c, true);
        state.counters["certificado_ms"] = primeiro - ms(t);
    }
    mdfe::TZIDeMDFe c;
    std::vector<double> tempos;
    for (auto _ : state) {
        c.Manifestos().Clear();
        TMDF m;
        m.ID_MDF = d.idMDF;
        QElapsedTimer t;
        t.start();
        m.GeraMDFe(c, true);
        tempos.push_back(ms(t));
    }
    if (c.Manifestos().Items(0)->MDFe().tot.qNFe != Documentos)
        state.SkipWithError("manifesto incompleto");
    std::sort(tempos.begin(), tempos.end());
    if (!tempos.empty()) {
        state.counters["p50_ms"] = tempos[tempos.size() / 2];
        state.counters["p99_ms"] = tempos[std::min(tempos.size() - 1, size_t(double(tempos.size()) * 0.99))];
    }
}
BENCHMARK(BM_GeraMDFe200Documentos)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
