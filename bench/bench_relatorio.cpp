// Printing speed of the report engine: a long grouped list to PDF, and many
// small documents with a bar code and a QR code (labels, receipts, DANFE pages).
#include "platform/report/Relatorio.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

using namespace relatorio;

namespace {

// 1,000 sold items in 10 sellers x 20 sales, with sub-totals per sale and per
// seller and a grand total.
struct RelatorioAgrupado {
    // Declared before r, so it is constructed first and destroyed last; r is given its address and
    // reads from it at each prepara().
    FonteTabela dados{{QStringLiteral("VENDEDOR"), QStringLiteral("VENDA"), QStringLiteral("DESCR"),
                       QStringLiteral("QTD"), QStringLiteral("TOTAL")}};
    Relatorio r;
    RelatorioAgrupado()
    {
        // Both group keys only rise with i, so equal keys stay on adjacent rows. Row 437, for
        // example, belongs to seller 4 and sale 87. Sale numbers run on from 0 to 199 across the
        // sellers, and a new seller always starts a new sale: row 100 opens seller 1 and sale 20.
        for (int i = 0; i < 1000; ++i)
            dados.adiciona({QStringLiteral("Vendedor %1").arg(i / 100), i / 5, QStringLiteral("Produto número %1").arg(i),
                            QVariant::fromValue(Currency(1 + i % 7)), QVariant::fromValue(Currency::fromRaw(12345 + i * 77))});
        r.setFonte(&dados);
        r.titulo().altura = 10;
        r.titulo().rotulo({0, 0, 190, 10}, QStringLiteral("Produtos Vendidos no Período")).negrito().tamanho(14);
        r.cabecalhoColunas().altura = 6;
        r.cabecalhoColunas().rotulo({0, 0, 100, 6}, QStringLiteral("Descrição")).negrito();
        r.cabecalhoColunas().rotulo({110, 0, 30, 6}, QStringLiteral("Qtd")).negrito();
        r.cabecalhoColunas().rotulo({150, 0, 40, 6}, QStringLiteral("Total")).negrito();
        // The seller group is added before the sale group, matching the row order, in which each
        // seller spans 20 consecutive sales of five rows.
        Grupo &v = r.adicionaGrupoCampo(QStringLiteral("VENDEDOR"));
        v.cabecalho->altura = 6;
        v.cabecalho->campo({0, 0, 100, 6}, QStringLiteral("VENDEDOR")).negrito();
        v.rodape->altura = 6;
        v.rodape->total({150, 0, 40, 6}, QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"));
        Grupo &s = r.adicionaGrupoCampo(QStringLiteral("VENDA"));
        s.cabecalho->altura = 5;
        s.cabecalho->campo({5, 0, 40, 5}, QStringLiteral("VENDA"));
        s.rodape->altura = 5;
        // The same field and the same horizontal position as the seller footer, the detail and the
        // summary, so every sub-total lines up under the Total column.
        s.rodape->total({150, 0, 40, 5}, QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"));
        r.detalhe().altura = 4.5;
        r.detalhe().cor = Qt::white;
        // Captures nothing and works on the band it is handed, so it does not depend on where the
        // report object lives.
        r.detalhe().antesImprimir = [](Banda &b) {
            Banda::alternaCor(b);
            return true;
        };
        r.detalhe().campo({10, 0, 100, 4.5}, QStringLiteral("DESCR"));
        r.detalhe().campo({110, 0, 30, 4.5}, QStringLiteral("QTD"), QStringLiteral("#,##0.000"));
        r.detalhe().campo({150, 0, 40, 4.5}, QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"));
        r.resumo().altura = 8;
        r.resumo().total({150, 0, 40, 8}, QStringLiteral("TOTAL"), QStringLiteral("#,##0.00")).negrito();
        r.rodapePagina().altura = 6;
        r.rodapePagina().numeroPagina({130, 0, 60, 6});
    }
};

void BM_Agrupado1000LinhasPDF(benchmark::State &state)
{
    RelatorioAgrupado a;
    int64_t paginas = 0;
    for (auto _ : state) {
        // The rows and bands are set up once outside the loop; each pass lays out the whole list
        // again.
        const Documento d = a.r.prepara();
        // A fresh memory buffer per pass keeps disk time out of the figure and stops output from
        // piling up between passes.
        QBuffer saida;
        saida.open(QIODevice::WriteOnly);
        d.salvaPDF(&saida, QStringLiteral("Vendas"));
        paginas += d.quantidade();
        benchmark::DoNotOptimize(saida.data().size());
    }
    state.counters["paginas/s"] = benchmark::Counter(double(paginas), benchmark::Counter::kIsRate);
    // The page count is summed over all passes, so dividing by the iterations gives the length of
    // one document: 75 pages in 3 passes would show 25.
    state.counters["paginas"] = double(paginas) / double(state.iterations());
}
BENCHMARK(BM_Agrupado1000LinhasPDF)->Unit(benchmark::kMillisecond);

// Same report without the PDF step; the gap to the run above is the cost of writing the PDF.
void BM_Agrupado1000LinhasSoMontagem(benchmark::State &state)
{
    RelatorioAgrupado a;
    int64_t paginas = 0;
    for (auto _ : state) {
        const Documento d = a.r.prepara();
        paginas += d.quantidade();
    }
    state.counters["paginas/s"] = benchmark::Counter(double(paginas), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Agrupado1000LinhasSoMontagem)->Unit(benchmark::kMillisecond);

// One iteration is 100 documents, so the reported time is for the batch, not for one document.
void BM_100DocumentosComCodigos(benchmark::State &state)
{
    int64_t paginas = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            // Built inside the timed loop, so defining the bands counts too, unlike in the grouped
            // runs.
            Relatorio r;
            r.titulo().altura = 60;
            r.titulo().rotulo({0, 0, 190, 8}, QStringLiteral("Documento %1").arg(i)).negrito();
            // The 28 fixed digits plus i padded to 16 make 44, and differ for each document of the
            // batch.
            r.titulo().codigoBarras({0, 10, 120, 15}, TipoCodigo::Code128,
                                    QStringLiteral("3526011234567800019055001000%1").arg(i, 16, 10, QLatin1Char('0')));
            r.titulo().codigoQR({140, 10, 40, 40},
                                QStringLiteral("https://nfce.fazenda.sp.gov.br/qrcode?p=35260112345678000190650010000%1|2|1")
                                    .arg(i, 12, 10, QLatin1Char('0')));
            const Documento d = r.prepara();
            QBuffer saida;
            saida.open(QIODevice::WriteOnly);
            d.salvaPDF(&saida);
            paginas += d.quantidade();
            benchmark::DoNotOptimize(saida.data().size());
        }
    }
    state.counters["paginas/s"] = benchmark::Counter(double(paginas), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_100DocumentosComCodigos)->Unit(benchmark::kMillisecond);

} // namespace

// Fonts need a GUI application; no screen is needed.
