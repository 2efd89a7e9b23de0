// Speed of the DAMDFE: a road manifest carrying 100 NF-e keys laid out and written as
// PDF into memory, on one core.
#include "dfe/codes/ZIDeDFeUtil.h"
#include "mdfe/model/MDFeClasses.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace mdfe;

// Builds one road manifest in memory and prints it repeatedly as PDF. Manifesto fills the
// identification, issuer, vehicles, insurance, documents and protocol, and hands ownership of the
// model to the caller. The benchmark keeps it alive for the whole loop and lends the printer a
// plain pointer on each pass. Since the manifest is built before the loop, making its access keys
// stays out of the figure.
std::unique_ptr<TMDFe> Manifesto(int chaves)
{
    auto m = std::make_unique<TMDFe>();
    const QDateTime emissao(QDate(2024, 5, 2), QTime(10, 15));
    m->infMDFe.versao = 3.0;
    m->ide.cUF = 41;
    m->ide.tpAmb = TZIDeTipoAmbiente::taProducao;
    m->ide.mod = QStringLiteral("58");
    m->ide.serie = 1;
    m->ide.nMDF = 1234;
    m->ide.modal = TModalMDFe::moRodoviario;
    m->ide.dhEmi = emissao;
    m->ide.UFIni = QStringLiteral("PR");
    m->ide.UFFim = QStringLiteral("SP");
    // The key is made from the same state code, date, CNPJ, series and number as the fields around
    // it. A change to one of them has to be repeated here, or the printed key will disagree with
    // the printed data.
    const QString chave = ZIDeDFeUtil::GerarChaveAcesso(41, emissao, QStringLiteral("11222333000181"), 1, 1234, 1,
                                                        24681357, 58);
    m->infMDFe.Id = QStringLiteral("MDFe") + chave;
    m->infMDFeSupl.qrCodMDFe =
        QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=") + chave + QStringLiteral("&tpAmb=1");
    m->emit.CNPJCPF = QStringLiteral("11222333000181");
    m->emit.IE = QStringLiteral("9012345678");
    m->emit.xNome = QStringLiteral("TRANSPORTES TESTE LTDA");
    m->emit.enderEmit.xLgr = QStringLiteral("RUA XV DE NOVEMBRO");
    m->emit.enderEmit.nro = QStringLiteral("100");
    m->emit.enderEmit.xBairro = QStringLiteral("CENTRO");
    m->emit.enderEmit.xMun = QStringLiteral("CURITIBA");
    m->emit.enderEmit.CEP = 80020310;
    m->emit.enderEmit.UF = QStringLiteral("PR");
    m->emit.enderEmit.fone = QStringLiteral("4133334444");
    // A reference into the manifest, so the plate and the driver added through it land in m
    // itself.
    TveicTracao &v = m->rodo.veicTracao;
    v.placa = QStringLiteral("ABC1D23");
    v.UF = QStringLiteral("PR");
    auto *c = v.condutor.New();
    c->xNome = QStringLiteral("JOAO DA SILVA");
    c->CPF = QStringLiteral("52998224725");
    auto *r = m->rodo.veicReboque.New();
    r->placa = QStringLiteral("XYZ9876");
    r->UF = QStringLiteral("SC");
    m->rodo.infANTT.RNTRC = QStringLiteral("12345678");
    auto *s = m->seg.New();
    s->xSeg = QStringLiteral("SEGURADORA EXEMPLO SA");
    s->nApol = QStringLiteral("1234567890");
    auto *mun = m->infDoc.infMunDescarga.New();
    mun->xMunDescarga = QStringLiteral("SAO PAULO");
    // All the keys hang on one unloading city. With 100 of them, i gives numbers 1 to 100 and
    // codes 10000001 to 10000100, so no two keys are equal.
    for (int i = 1; i <= chaves; ++i)
        mun->infNFe.New()->chNFe = ZIDeDFeUtil::GerarChaveAcesso(41, emissao, QStringLiteral("11444777000161"), 1, i, 1,
                                                                 10000000 + i, 55);
    // The total repeats the number of keys added by the loop above; both come from the same
    // parameter and so agree for any count.
    m->tot.qNFe = chaves;
    m->tot.cUnid = TUnidMed::uKG;
    m->tot.qCarga = Currency(12500);
    m->procMDFe.cStat = 100;
    m->procMDFe.nProt = QStringLiteral("941240000012345");
    // Ninety seconds after issue: 10:15:00 becomes 10:16:30.
    m->procMDFe.dhRecbto = emissao.addSecs(90);
    m->infAdic.infCpl = QStringLiteral("CARGA LACRADA|ENTREGA EM HORARIO COMERCIAL");
    return m;
}

void BM_DAMDFeRodoviario100ChavesPDF(benchmark::State &state)
{
    auto m = Manifesto(100);
    TZIDeMDFeDAMDFeRL damdfe;
    int64_t damdfes = 0;
    for (auto _ : state) {
        // Created inside the loop so that each PDF is written from the start of an empty buffer,
        // not after the previous one.
        QBuffer buf;
        buf.open(QIODevice::ReadWrite);
        damdfe.ImprimirDAMDFePDF(&buf, m.get());
        benchmark::DoNotOptimize(buf.data().size());
        ++damdfes;
    }
    state.counters["damdfes/s"] = benchmark::Counter(double(damdfes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DAMDFeRodoviario100ChavesPDF)->Unit(benchmark::kMillisecond);

} // namespace
