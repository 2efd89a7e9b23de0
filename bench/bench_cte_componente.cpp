// A road CT-e carrying ten NF-e through the CT-e component, on one core, the way the
// program goes: a new document of the list filled, Assinar (the document written, its
// QR code and signature, once) and Validar (the road modal against its
// own schema, then the document). "docs/s" is documents per second; the whole-road run
// prints each step's share ("%...").
//
//   make bench && build/bench/bench/bench_cte_componente

#include "comum/ComponenteBench.h"
#include "comum/EtapasBench.h"
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "dfe/codes/ZIDeDFeUtil.h"


#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace cte;

namespace {



// Times the steps of issuing a CT-e one by one and then together. Each benchmark makes its own
// component here and gets its document from Novo, which empties the list, adds one document and
// has Preencher fill it with fixed data. The single-step benchmarks prepare what their step needs
// before the loop and repeat the step on that same document, while BM_Tudo takes a new document on
// each pass. Signing has to come before validating, and both work on the document Novo returned
// last.
std::unique_ptr<TZIDeCTe> Componente()
{
    auto c = std::make_unique<TZIDeCTe>();
    TConfiguracoesCTe &conf = c->Configuracoes();
    ConfiguraComponenteBench(conf, QStringLiteral("cte"));
    conf.Arquivos().setSalvar(false);
    conf.WebServices().setAmbiente(TZIDeTipoAmbiente::taHomologacao);
    return c;
}

// Ten keys made once and reused by later documents; only the first call pays for them. They differ
// because 4560 + i runs from 4561 to 4570 and 1000000 + i from 1000001 to 1000010. The CNPJ is the
// one Preencher gives the sender, so the notes carried belong to the party that ships them; change
// both together.
const QStringList &ChavesNFe()
{
    static const QStringList chaves = [] {
        QStringList l;
        for (int i = 1; i <= 10; ++i)
            l << ZIDeDFeUtil::GerarChaveAcesso(41, QDateTime(QDate(2024, 12, 9), QTime(8, 0)),
                                               QStringLiteral("55666777000188"), 1, 4560 + i, 1, 1000000 + i, 55);
        return l;
    }();
    return chaves;
}

// Fills everything but the street with the same Curitiba address, overwriting what was there. A
// party in another city has to correct its fields after this call, not before.
void Endereco(TEndereco &e, const char *xLgr)
{
    e.xLgr = QLatin1String(xLgr);
    e.nro = QStringLiteral("10");
    e.xBairro = QStringLiteral("CENTRO");
    e.cMun = 4106902;
    e.xMun = QStringLiteral("CURITIBA");
    e.CEP = 80010000;
    e.UF = QStringLiteral("PR");
    e.cPais = 1058;
    e.xPais = QStringLiteral("BRASIL");
}

// A road CT-e, Curitiba to São Paulo, the sender pays, ten NF-e carried.
void Preencher(TCTe &cte)
{
    TIde &ide = cte.ide;
    ide.cUF = 41;
    ide.CFOP = 6353;
    ide.natOp = QStringLiteral("PRESTACAO DE SERVICO DE TRANSPORTE");
    ide.serie = 1;
    ide.nCT = 4512;
    ide.dhEmi = QDateTime(QDate(2024, 12, 10), QTime(8, 30));
    ide.tpImp = TZIDeTipoImpressao::tiRetrato;
    ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    ide.cMunEnv = 4106902;
    ide.xMunEnv = QStringLiteral("CURITIBA");
    ide.UFEnv = QStringLiteral("PR");
    ide.modal = TModal::mdRodoviario;
    ide.tpServ = TpcteTipoServico::tsNormal;
    ide.cMunIni = 4106902;
    ide.xMunIni = QStringLiteral("CURITIBA");
    ide.UFIni = QStringLiteral("PR");
    ide.cMunFim = 3550308;
    ide.xMunFim = QStringLiteral("SAO PAULO");
    ide.UFFim = QStringLiteral("SP");
    ide.retira = TpcteRetira::rtNao;
    ide.indIEToma = TindIEDest::inContribuinte;
    ide.toma03.toma = TpcteTomador::tmRemetente;

    TEmit &emit = cte.emit;
    emit.CNPJCPF = QStringLiteral("11222333000181");
    emit.IE = QStringLiteral("1234567890");
    emit.xNome = QStringLiteral("TRANSPORTADORA TESTE LTDA");
    emit.enderEmit.xLgr = QStringLiteral("AV DAS CARGAS");
    emit.enderEmit.nro = QStringLiteral("1000");
    emit.enderEmit.xBairro = QStringLiteral("CIC");
    emit.enderEmit.cMun = 4106902;
    emit.enderEmit.xMun = QStringLiteral("CURITIBA");
    emit.enderEmit.CEP = 81000000;
    emit.enderEmit.UF = QStringLiteral("PR");
    emit.CRT = TCRT::crtRegimeNormal;

    cte.rem.CNPJCPF = QStringLiteral("55666777000188");
    cte.rem.IE = QStringLiteral("1112223334");
    cte.rem.xNome = QStringLiteral("REMETENTE SA");
    Endereco(cte.rem.enderReme, "RUA DO REMETENTE");
    cte.dest.CNPJCPF = QStringLiteral("77888999000100");
    cte.dest.IE = QStringLiteral("111222333444");
    cte.dest.xNome = QStringLiteral("DESTINATARIO SA");
    Endereco(cte.dest.enderDest, "RUA DO DESTINATARIO");
    // Endereco has just written Curitiba here; these three lines move the recipient to São Paulo,
    // matching cMunFim, xMunFim and UFFim above.
    cte.dest.enderDest.cMun = 3550308;
    cte.dest.enderDest.xMun = QStringLiteral("SAO PAULO");
    cte.dest.enderDest.UF = QStringLiteral("SP");

    cte.vPrest.vTPrest = Currency::parse(QStringLiteral("1500.50"));
    cte.vPrest.vRec = Currency::parse(QStringLiteral("1500.50"));
    // The single component carries the whole 1500.50, so the components add up to vTPrest.
    TCompCollectionItem *comp = cte.vPrest.Comp.New();
    comp->xNome = QStringLiteral("FRETE PESO");
    comp->vComp = Currency::parse(QStringLiteral("1500.50"));
    // The group chosen and the CST inside the filled group name the same cst00; changing the tax
    // case means changing both and filling the other group's values.
    cte.imp.ICMS.GrupoICMS = TCSTIcms::cst00;
    cte.imp.ICMS.ICMS00.CST = TCSTIcms::cst00;
    cte.imp.ICMS.ICMS00.vBC = Currency::parse(QStringLiteral("1500.50"));
    cte.imp.ICMS.ICMS00.pICMS = Currency::parse(QStringLiteral("12.00"));
    // 12% of the 1500.50 base: 1500.50 x 0.12 = 180.06. It is written by hand, so a new base or
    // rate needs a new value here.
    cte.imp.ICMS.ICMS00.vICMS = Currency::parse(QStringLiteral("180.06"));

    TInfCTeNorm &n = cte.infCTeNorm;
    n.infCarga.vCarga = Currency::parse(QStringLiteral("50000.00"));
    n.infCarga.proPred = QStringLiteral("ELETRONICOS");
    TInfQCollectionItem *q = n.infCarga.infQ.New();
    q->cUnid = TUnidMed::uKG;
    q->tpMed = QStringLiteral("PESO BRUTO");
    q->qCarga = Currency::parse(QStringLiteral("1250.1234"));
    for (const QString &chave : ChavesNFe())
        n.infDoc.infNFe.New()->chave = chave;
    n.rodo.RNTRC = QStringLiteral("12345678");
}

// Clearing first keeps the list at one document however many passes run, so neither memory nor
// signing work grows with the iterations. Treat a reference from an earlier call as gone after the
// next one.
Conhecimento &Novo(TZIDeCTe &c)
{
    c.Conhecimentos().Clear();
    Conhecimento *k = c.Conhecimentos().Add();
    Preencher(k->CTe());
    return *k;
}

// Call it after the timing loop, when iterations() holds the final count. The library divides that
// count by the measured time: 500 passes in 2 seconds show as 250 docs/s.
void PorDocumento(benchmark::State &s)
{
    s.counters["docs/s"] = benchmark::Counter(double(s.iterations()), benchmark::Counter::kIsRate);
}

void BM_Preencher(benchmark::State &s)
{
    auto c = Componente();
    // Emptying the list and adding the document are part of the figure, not just the field
    // assignments.
    for (auto _ : s)
        benchmark::DoNotOptimize(&Novo(*c));
    PorDocumento(s);
}

void BM_GerarXML(benchmark::State &s)
{
    auto c = Componente();
    Conhecimento &k = Novo(*c);
    // The document is filled once outside the loop, so only the writing of the XML is timed, over
    // unchanged data.
    for (auto _ : s)
        benchmark::DoNotOptimize(k.GerarXML());
    PorDocumento(s);
}

void BM_Assinar(benchmark::State &s)
{
    auto c = Componente();
    Conhecimento &k = Novo(*c);
    for (auto _ : s)
        k.Assinar();
    PorDocumento(s);
}

void BM_Validar(benchmark::State &s)
{
    auto c = Componente();
    Conhecimento &k = Novo(*c);
    // Signed once, outside the loop: every timed pass validates the same signed document and no
    // signing time leaks into the figure.
    k.Assinar();
    k.Validar(); // the schemas' first compilation stays out of the figure
    for (auto _ : s)
        k.Validar();
    PorDocumento(s);
}

// The whole road as the program takes it: a new document filled, signed (Assinar
// writes it itself) and validated, with each step's share. GerarXML alone is not
// on that road: it is measured by BM_GerarXML only.
void BM_Tudo(benchmark::State &s)
{
    // The position of each label is the number passed to Fim below: 0 for filling, 1 for signing,
    // 2 for validating. A step added in the middle shifts both.
    EtapasBench etapas({"preencher", "gerar+assinar", "validar"});
    auto c = Componente();
    {
        // One untimed pass takes the first-use costs out of the shares. It also proves the sample
        // document valid: if Validar throws, the message is printed and the whole program ends
        // with code 1, so benchmarks still waiting do not run.
        Conhecimento &aquece = Novo(*c);
        aquece.Assinar();
        try {
            aquece.Validar();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "CT-e inválido: %s\n", e.what());
            std::exit(1);
        }
    }
    for (auto _ : s) {
        etapas.Inicio();
        // Clears the list, so the warm-up document or the one from the previous pass is dropped
        // inside the first step's time.
        Conhecimento &k = Novo(*c);
        etapas.Fim(0);
        k.Assinar();
        etapas.Fim(1);
        k.Validar();
        etapas.Fim(2);
    }
    PorDocumento(s);
    etapas.Publicar(s);
}

// No fixed number of iterations here: the library repeats each benchmark until its time is steady
// enough to report.
BENCHMARK(BM_Preencher)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GerarXML)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Assinar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Validar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tudo)->Unit(benchmark::kMicrosecond);

} // namespace
