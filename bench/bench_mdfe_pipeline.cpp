// A road MDF-e through the MDF-e component, on one core, the way the program goes: a
// new manifest of the list filled (the tests' road manifest), Assinar (the manifest
// written, its QR code and signature, once) and Validar (the road modal
// against its own schema, then the manifest). Two sizes: 20 NF-e carried (the everyday
// trip) and 2,000 (a full distribution load); for the large one the reading back with
// LoadFromString, the send request (cut, gzip, Base64) and the merge of the authority's
// answer into mdfeProc, each meant to stay under 3 ms.
// "docs/s" is manifests per second; the whole-road runs print each step's share ("%...").
//
//   make bench && build/bench/bench/bench_mdfe_pipeline

#include "ManifestoMinimo.h"
#include "comum/ComponenteBench.h"
#include "comum/EtapasBench.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "mdfe/webservices/ZIDeMDFeWebServices.h"

#include <benchmark/benchmark.h>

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

TManifesto &Novo(TZIDeMDFe &c, int notas)
{
    c.Manifestos().Clear();
    TManifesto *m = c.Manifestos().Add();
    PreencherMinimo(m->MDFe(), notas);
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

// The whole road as the program takes it: a new document filled, signed (Assinar
// writes it itself) and validated, with each step's share. GerarXML alone is not
// on that road: it is measured by BM_GerarXML only.
void BM_Tudo(benchmark::State &s)
{
    const int notas = int(s.range(0));
    EtapasBench etapas({"preencher", "gerar+assinar", "validar"});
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
        etapas.Inicio();
        TManifesto &m = Novo(*c, notas);
        etapas.Fim(0);
        m.Assinar();
        etapas.Fim(1);
        m.Validar();
        etapas.Fim(2);
    }
    PorDocumento(s);
    etapas.Publicar(s);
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

// The send request of a signed manifest: its MDFe element cut out of the signed text,
// gzip, Base64 (what travels in mdfeDadosMsg).
void BM_PedidoEnvio(benchmark::State &s)
{
    auto c = Componente();
    TManifesto &m = Novo(*c, int(s.range(0)));
    m.Assinar();
    qsizetype tamanho = 0;
    for (auto _ : s) {
        const QString dados = TMDFeRecepcao::DadosCompactados(TMDFeRecepcao::ElementoMDFe(m.XMLAssinado()));
        tamanho = dados.size();
        benchmark::DoNotOptimize(dados.constData());
    }
    s.counters["KiB"] = double(tamanho) / 1024;
    PorDocumento(s);
}

// The authority's answer read and its protocol merged into the manifest: mdfeProc built
// and kept as the manifest's XML (nothing saved).
void BM_MesclarProtocolo(benchmark::State &s)
{
    auto c = Componente();
    TManifesto &m = Novo(*c, int(s.range(0)));
    m.Assinar();
    const QString resposta =
        QStringLiteral("<retMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><tpAmb>2</tpAmb>"
                       "<cUF>43</cUF><verAplic>RS20240501</verAplic><cStat>100</cStat><xMotivo>Arquivo processado"
                       "</xMotivo><protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>RS20240501</verAplic>"
                       "<chMDFe>")
        + m.NumID()
        + QStringLiteral("</chMDFe><dhRecbto>2024-05-02T10:15:00-03:00</dhRecbto><nProt>141240000012345</nProt>"
                         "<digVal>")
        + m.MDFe().signature.DigestValue
        + QStringLiteral("</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo></infProt>"
                         "</protMDFe></retMDFe>");
    const QString assinado = m.XMLAssinado();
    for (auto _ : s) {
        s.PauseTiming();
        m.SetXMLOriginal(assinado);
        s.ResumeTiming();
        TRetConsSitMDFe ret(QStringLiteral("3.00"));
        ret.XmlRetorno = resposta;
        if (!ret.LerXml()) {
            s.SkipWithError("resposta não lida");
            break;
        }
        AplicarProtocoloMDFe(*c, m, ret, QStringLiteral("3.00"));
    }
    if (!m.XMLOriginal().contains(QLatin1String("<mdfeProc")))
        s.SkipWithError("sem mdfeProc");
    PorDocumento(s);
}

BENCHMARK(BM_GerarXML)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Assinar)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Validar)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tudo)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFromString)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PedidoEnvio)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MesclarProtocolo)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
