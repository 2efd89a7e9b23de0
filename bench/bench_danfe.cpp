// Speed of the A4 portrait DANFE: a 41-item NF-e laid out over its pages and
// written as PDF into memory, on one core.
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"

#include <QBuffer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<TNFe> Nota()
{
    auto n = std::make_unique<TNFe>();
    n->infNFe.Id = QStringLiteral("NFe35261212345678000195550010000043211123456786");
    n->infNFe.versao = 4;
    n->ide.cUF = 35;
    n->ide.mod = 55;
    n->ide.serie = 1;
    n->ide.nNF = 4321;
    n->ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    n->ide.dhEmi = QDateTime(QDate(2026, 12, 12), QTime(10, 30, 15));
    n->ide.dhSaiEnt = n->ide.dhEmi;
    n->emit.CNPJCPF = QStringLiteral("12345678000195");
    n->emit.xNome = QStringLiteral("MERCADINHO BOA VISTA LTDA");
    n->emit.IE = QStringLiteral("123456789012");
    n->emit.enderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    n->emit.enderEmit.nro = QStringLiteral("100");
    n->emit.enderEmit.xBairro = QStringLiteral("CENTRO");
    n->emit.enderEmit.xMun = QStringLiteral("SAO PAULO");
    n->emit.enderEmit.UF = QStringLiteral("SP");
    n->emit.enderEmit.CEP = 1310100;
    n->dest.CNPJCPF = QStringLiteral("98765432000110");
    n->dest.xNome = QStringLiteral("COMERCIAL DESTINO LTDA");
    n->dest.enderDest.xLgr = QStringLiteral("AVENIDA CENTRAL");
    n->dest.enderDest.nro = QStringLiteral("200");
    n->dest.enderDest.xMun = QStringLiteral("CAMPINAS");
    n->dest.enderDest.UF = QStringLiteral("SP");
    Currency total;
    for (int i = 0; i < 41; ++i) {
        TDetCollectionItem *d = n->det.New();
        d->prod.nItem = i + 1;
        d->prod.cProd = QString::number(1000 + i);
        d->prod.cEAN = QStringLiteral("SEM GTIN");
        d->prod.xProd = QStringLiteral("PRODUTO DE TESTE NUMERO %1 COM DESCRICAO MEDIA").arg(i + 1);
        d->prod.NCM = QStringLiteral("84713012");
        d->prod.CFOP = QStringLiteral("5102");
        d->prod.uCom = QStringLiteral("UN");
        d->prod.qCom = Currency(2);
        d->prod.vUnCom = 12.5;
        d->prod.vProd = Currency(25);
        total += d->prod.vProd;
    }
    n->total.ICMSTot.vProd = total;
    n->total.ICMSTot.vNF = total;
    for (int i = 0; i < 3; ++i) {
        auto *dp = n->cobr.dup.New();
        dp->nDup = QString::number(i + 1);
        dp->dVenc = QDateTime(QDate(2027, 1 + i, 10), QTime());
        dp->vDup = Currency(100);
    }
    n->infAdic.infCpl = QStringLiteral("Documento emitido por ME ou EPP optante pelo Simples Nacional.");
    n->protNFe.nProt = QStringLiteral("135260000012345");
    n->protNFe.cStat = 100;
    n->protNFe.dhRecbto = n->ide.dhEmi;
    return n;
}

void BM_DANFeRetrato41ItensPDF(benchmark::State &state)
{
    auto n = Nota();
    TZIDeNFeDANFeRL danfe;
    int64_t danfes = 0;
    for (auto _ : state) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        danfe.ImprimirDANFEPDF(&buf, n.get());
        benchmark::DoNotOptimize(buf.data().size());
        ++danfes;
    }
    state.counters["danfes/s"] = benchmark::Counter(double(danfes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DANFeRetrato41ItensPDF)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
