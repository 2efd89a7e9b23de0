// Speed of the NFC-e receipt on an 80 mm roll: a 10-item sale laid out and
// written as PDF into memory, as the cash register does after each sale.
#include "nfe/danfe/ZIDeDANFCeFortesFr.h"

#include <QBuffer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<TNFe> Nota()
{
    auto n = std::make_unique<TNFe>();
    n->infNFe.Id = QStringLiteral("NFe35261212345678000195650010000012341123456788");
    n->infNFe.versao = 4;
    n->ide.cUF = 35;
    n->ide.mod = 65;
    n->ide.serie = 1;
    n->ide.nNF = 1234;
    n->ide.dhEmi = QDateTime(QDate(2026, 12, 12), QTime(10, 30, 15));
    n->emit.CNPJCPF = QStringLiteral("12345678000195");
    n->emit.xNome = QStringLiteral("MERCADINHO BOA VISTA LTDA");
    n->emit.IE = QStringLiteral("123456789012");
    n->emit.enderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    n->emit.enderEmit.nro = QStringLiteral("100");
    n->emit.enderEmit.xMun = QStringLiteral("SAO PAULO");
    n->emit.enderEmit.UF = QStringLiteral("SP");
    n->emit.enderEmit.CEP = 1310100;
    Currency total;
    for (int i = 0; i < 10; ++i) {
        TDetCollectionItem *d = n->det.New();
        d->prod.nItem = i + 1;
        d->prod.cProd = QString::number(1000 + i);
        d->prod.xProd = QStringLiteral("PRODUTO DE TESTE NUMERO %1").arg(i + 1);
        d->prod.uCom = QStringLiteral("UN");
        d->prod.qCom = Currency(2);
        d->prod.vUnCom = 12.5;
        d->prod.vProd = Currency(25);
        if (i % 3 == 0)
            d->prod.vDesc = Currency(1);
        total += d->prod.vProd;
    }
    n->total.ICMSTot.vProd = total;
    n->total.ICMSTot.vDesc = Currency(4);
    n->total.ICMSTot.vNF = total - Currency(4);
    n->total.ICMSTot.vTotTrib = Currency(30);
    TpagCollectionItem *p = n->pag.New();
    p->vPag = total;
    n->pag.vTroco = Currency(4);
    n->infNFeSupl.qrCode = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/qrcode?p=35261212345678000195650010000012341123456788|2|1|1|3F1A9C0B22D4E5F60718293A4B5C6D7E8F901234");
    n->infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
    n->protNFe.nProt = QStringLiteral("135260000012345");
    n->protNFe.cStat = 100;
    n->protNFe.dhRecbto = n->ide.dhEmi;
    return n;
}

void BM_CupomNFCe80mmPDF(benchmark::State &state)
{
    auto n = Nota();
    TZIDeNFeDANFCeFortes cupom;
    cupom.FormularioContinuo = true;
    int64_t cupons = 0;
    for (auto _ : state) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        cupom.ImprimirDANFEPDF(&buf, n.get());
        benchmark::DoNotOptimize(buf.data().size());
        ++cupons;
    }
    state.counters["cupons/s"] = benchmark::Counter(double(cupons), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CupomNFCe80mmPDF)->Unit(benchmark::kMillisecond);

// The layout alone (bands, text measuring, QR code), without writing the PDF.
void BM_CupomNFCe80mmSoMontagem(benchmark::State &state)
{
    auto n = Nota();
    TZIDeNFeDANFCeFortes cupom;
    cupom.FormularioContinuo = true;
    int64_t cupons = 0;
    for (auto _ : state) {
        const relatorio::Documento d = cupom.Montar(*n, false, false);
        benchmark::DoNotOptimize(d.quantidade());
        ++cupons;
    }
    state.counters["cupons/s"] = benchmark::Counter(double(cupons), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CupomNFCe80mmSoMontagem)->Unit(benchmark::kMillisecond);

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
