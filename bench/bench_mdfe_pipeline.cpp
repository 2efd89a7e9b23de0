// A road MDF-e through the MDF-e component, on one core, the way the program goes: a
// new manifest of the list filled, GerarXML, Assinar (the QR code and the signature in
// the document written once) and Validar (the road modal against its own schema, then
// the manifest). Two sizes: 20 NF-e carried (the everyday trip) and 2,000 (a full
// distribution load), and the reading back of the large one with LoadFromString.
// "docs/s" is manifests per second; the whole-road runs print each step's share ("%...").
//
//   make bench && build/bench/bench/bench_mdfe_pipeline

#include "comum/ComponenteBench.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/component/ZIDeMDFe.h"

#include <benchmark/benchmark.h>

#include <QTimeZone>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace mdfe;

namespace {

std::unique_ptr<TZIDeMDFe> Componente()
{
    auto c = std::make_unique<TZIDeMDFe>();
    TConfiguracoesMDFe &conf = c->Configuracoes();
    ConfiguraComponenteBench(conf, QStringLiteral("mdfe"));
    conf.Arquivos().setSalvar(false);
    conf.WebServices().setAmbiente(TZIDeTipoAmbiente::taHomologacao);
    return c;
}

QDateTime EmBrasilia(int dia, int hora) { return QDateTime(QDate(2024, 12, dia), QTime(hora, 0), QTimeZone(-3 * 3600)); }

const QStringList &ChavesNFe(int quantidade)
{
    static QStringList chaves;
    while (chaves.size() < quantidade)
        chaves << ZIDeDFeUtil::GerarChaveAcesso(41, EmBrasilia(9, 8), QStringLiteral("55666777000188"), 1,
                                                4560 + int(chaves.size()), 1, 1000000 + int(chaves.size()), 55);
    return chaves;
}

// A road manifest, Curitiba to São Paulo, one tractor and driver, `notas` NF-e unloaded
// in São Paulo.
void Preencher(TMDFe &m, int notas)
{
    TIde &ide = m.ide;
    ide.cUF = 41;
    ide.tpEmit = TTpEmitenteMDFe::teTranspCargaPropria;
    ide.serie = 1;
    ide.nMDF = 4512;
    ide.cMDF = 24681357;
    ide.modal = TModalMDFe::moRodoviario;
    ide.dhEmi = EmBrasilia(10, 8);
    ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    ide.UFIni = QStringLiteral("PR");
    ide.UFFim = QStringLiteral("SP");
    auto *carrega = ide.infMunCarrega.New();
    carrega->cMunCarrega = 4106902;
    carrega->xMunCarrega = QStringLiteral("CURITIBA");

    m.emit.CNPJCPF = QStringLiteral("11222333000181");
    m.emit.IE = QStringLiteral("9012345678");
    m.emit.xNome = QStringLiteral("TRANSPORTES TESTE LTDA");
    TenderEmit &e = m.emit.enderEmit;
    e.xLgr = QStringLiteral("RUA XV DE NOVEMBRO");
    e.nro = QStringLiteral("100");
    e.xBairro = QStringLiteral("CENTRO");
    e.cMun = 4106902;
    e.xMun = QStringLiteral("CURITIBA");
    e.CEP = 80020310;
    e.UF = QStringLiteral("PR");

    TveicTracao &v = m.rodo.veicTracao;
    v.placa = QStringLiteral("ABC1D23");
    v.tara = 8500;
    v.tpRod = TTipoRodado::trCavaloMecanico;
    v.tpCar = TTipoCarroceria::tcFechada;
    v.UF = QStringLiteral("PR");
    auto *condutor = v.condutor.New();
    condutor->xNome = QStringLiteral("JOAO DA SILVA");
    condutor->CPF = QStringLiteral("52998224725");

    auto *descarga = m.infDoc.infMunDescarga.New();
    descarga->cMunDescarga = 3550308;
    descarga->xMunDescarga = QStringLiteral("SAO PAULO");
    const QStringList &chaves = ChavesNFe(notas);
    for (int i = 0; i < notas; ++i)
        descarga->infNFe.New()->chNFe = chaves.at(i);
    m.tot.qNFe = notas;
    m.tot.vCarga = Currency::parseC(QStringLiteral("150000.50"));
    m.tot.cUnid = TUnidMed::uKG;
    m.tot.qCarga = Currency::parseC(QStringLiteral("12500.1234"));
}

TManifesto &Novo(TZIDeMDFe &c, int notas)
{
    c.Manifestos().Clear();
    TManifesto *m = c.Manifestos().Add();
    Preencher(m->MDFe(), notas);
    return *m;
}

void PorDocumento(benchmark::State &s)
{
    s.counters["docs/s"] = benchmark::Counter(double(s.iterations()), benchmark::Counter::kIsRate);
}

void BM_GerarXML(benchmark::State &s)
{
    auto c = Componente();
    TManifesto &m = Novo(*c, int(s.range(0)));
    for (auto _ : s)
        benchmark::DoNotOptimize(m.GerarXML());
    PorDocumento(s);
}

void BM_Assinar(benchmark::State &s)
{
    auto c = Componente();
    TManifesto &m = Novo(*c, int(s.range(0)));
    for (auto _ : s)
        m.Assinar();
    PorDocumento(s);
}

void BM_Validar(benchmark::State &s)
{
    auto c = Componente();
    TManifesto &m = Novo(*c, int(s.range(0)));
    m.Assinar();
    m.Validar(); // the schemas' first compilation stays out of the figure
    for (auto _ : s)
        m.Validar();
    PorDocumento(s);
}

// The whole road: fill, GerarXML, Assinar, Validar, with each step's share.
void BM_Tudo(benchmark::State &s)
{
    using Relogio = std::chrono::steady_clock;
    const int notas = int(s.range(0));
    double t[4] = {};
    auto marca = [](Relogio::time_point &a) {
        const auto b = Relogio::now();
        const double d = std::chrono::duration<double>(b - a).count();
        a = b;
        return d;
    };
    auto c = Componente();
    {
        TManifesto &aquece = Novo(*c, notas);
        aquece.Assinar();
        try {
            aquece.Validar();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "MDF-e inválido: %s\n", e.what());
            std::exit(1);
        }
    }
    for (auto _ : s) {
        auto a = Relogio::now();
        TManifesto &m = Novo(*c, notas);
        t[0] += marca(a);
        m.GerarXML();
        t[1] += marca(a);
        m.Assinar();
        t[2] += marca(a);
        m.Validar();
        t[3] += marca(a);
    }
    const double soma = t[0] + t[1] + t[2] + t[3];
    PorDocumento(s);
    if (soma > 0) {
        s.counters["%preencher"] = 100 * t[0] / soma;
        s.counters["%gerar"] = 100 * t[1] / soma;
        s.counters["%assinar"] = 100 * t[2] / soma;
        s.counters["%validar"] = 100 * t[3] / soma;
    }
}

// Reading a signed manifest back into a fresh list.
void BM_LoadFromString(benchmark::State &s)
{
    auto c = Componente();
    TManifesto &m = Novo(*c, int(s.range(0)));
    m.Assinar();
    const QString xml = m.XMLAssinado();
    auto leitor = Componente();
    for (auto _ : s) {
        leitor->Manifestos().Clear();
        if (!leitor->Manifestos().LoadFromString(xml)) {
            s.SkipWithError("nada lido");
            break;
        }
    }
    PorDocumento(s);
}

BENCHMARK(BM_GerarXML)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Assinar)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Validar)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tudo)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFromString)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
