// Speed of the A4 portrait DACTE written as PDF into memory, on one core: a
// one-page road CT-e carrying 20 NF-e and a three-page one carrying 200.
#include "cte/print/ZIDeCTeDACTeRL.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

// Prints the same filled CT-e over and over into a fresh memory buffer and reports documents per
// second. Executa has Preenche build the model once, before the loop, so only layout and PDF
// writing are timed. The two benchmarks differ only in the number of NF-e keys, which Chave makes
// distinct by working the running number into each one twice.
QString Chave(const QString &inicio, int n)
{
    return inicio + QString::number(n).rightJustified(9, u'0') + QStringLiteral("1")
        + QString::number(n).rightJustified(8, u'0') + QStringLiteral("3");
}

void Preenche(cte::TCTe &c, int nfes)
{
    using namespace cte;
    // Chave appends "000004567", "1", "00004567" and "3" to the 25 digits given, which makes the
    // 44 of an access key. The 57, 001 and 4567 inside it repeat mod, serie and nCT below; keep
    // them in step.
    c.infCte.Id = QStringLiteral("CTe") + Chave(QStringLiteral("3524121122233300018157001"), 4567);
    c.infCte.versao = 4.0;
    c.ide.mod = 57;
    c.ide.serie = 1;
    c.ide.nCT = 4567;
    c.ide.CFOP = 5353;
    c.ide.natOp = QStringLiteral("PRESTAÇÃO DE SERVIÇO DE TRANSPORTE");
    c.ide.dhEmi = QDateTime(QDate(2024, 12, 14), QTime(10, 20, 30));
    c.ide.modal = TModal::mdRodoviario;
    c.ide.tpAmb = TZIDeTipoAmbiente::taProducao;
    c.ide.toma03.toma = TpcteTomador::tmRemetente;
    c.ide.xMunIni = QStringLiteral("CURITIBA");
    c.ide.UFIni = QStringLiteral("PR");
    c.ide.xMunFim = QStringLiteral("SÃO PAULO");
    c.ide.UFFim = QStringLiteral("SP");
    c.emit.xNome = QStringLiteral("TRANSPORTES RAPIDOS LTDA");
    c.emit.CNPJCPF = QStringLiteral("11222333000181");
    c.emit.IE = QStringLiteral("9012345678");
    c.emit.enderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    c.emit.enderEmit.nro = QStringLiteral("100");
    c.emit.enderEmit.xMun = QStringLiteral("CURITIBA");
    c.emit.enderEmit.UF = QStringLiteral("PR");
    c.emit.enderEmit.CEP = 80010000;
    c.rem.xNome = QStringLiteral("INDUSTRIA REMETENTE SA");
    c.rem.CNPJCPF = QStringLiteral("12345678000195");
    c.rem.enderReme.xLgr = QStringLiteral("AV PAULISTA");
    c.rem.enderReme.nro = QStringLiteral("1000");
    c.rem.enderReme.xMun = QStringLiteral("SÃO PAULO");
    c.rem.enderReme.UF = QStringLiteral("SP");
    c.dest.xNome = QStringLiteral("MERCADO BOM PRECO");
    c.dest.CNPJCPF = QStringLiteral("98765432000110");
    c.vPrest.vTPrest = Currency(1234);
    c.vPrest.vRec = Currency(1234);
    for (int i = 0; i < 3; ++i) {
        auto *comp = c.vPrest.Comp.New();
        comp->xNome = QStringLiteral("COMPONENTE %1").arg(i + 1);
        comp->vComp = Currency(100 * (i + 1));
    }
    c.imp.ICMS.GrupoICMS = TCSTIcms::cst00;
    c.imp.ICMS.ICMS00.vBC = Currency(1234);
    c.imp.ICMS.ICMS00.pICMS = Currency(12);
    // 12% of 1234 is 148.08, given here in whole reais.
    c.imp.ICMS.ICMS00.vICMS = Currency(148);
    c.infCTeNorm.infCarga.proPred = QStringLiteral("ELETRONICOS");
    c.infCTeNorm.infCarga.vCarga = Currency(15000);
    auto *q = c.infCTeNorm.infCarga.infQ.New();
    q->cUnid = TUnidMed::uKG;
    q->tpMed = QStringLiteral("PESO BRUTO");
    q->qCarga = Currency(320);
    // The only part that depends on nfes: numbers 1 to nfes give as many different keys, and zero
    // leaves the list empty.
    for (int i = 1; i <= nfes; ++i)
        c.infCTeNorm.infDoc.infNFe.New()->chave = Chave(QStringLiteral("3524129876543200011055001"), i);
    c.procCTe.cStat = 100;
    c.procCTe.nProt = QStringLiteral("141240000012345");
    c.procCTe.dhRecbto = QDateTime(QDate(2024, 12, 14), QTime(10, 25, 0));
    // mid(3) drops the "CTe" prefix and leaves the 44 digits, so infCte.Id has to be set before
    // this line.
    c.infCTeSupl.qrCodCTe = QStringLiteral("https://dfe-portal.svrs.rs.gov.br/cte/qrCode?chCTe=")
        + c.infCte.Id.mid(3) + QStringLiteral("&tpAmb=1");
}

void Executa(benchmark::State &state, int nfes)
{
    cte::TCTe c;
    Preenche(c, nfes);
    // One printer object serves all passes, so whatever it sets up once is spread over the run
    // instead of being paid per document.
    cte::TZIDeCTeDACTeRL dacte;
    int64_t dactes = 0;
    for (auto _ : state) {
        // A new buffer per pass: each PDF starts from empty memory, and the growth of the buffer
        // is part of the time.
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        dacte.ImprimirDACTEPDF(&buf, &c);
        benchmark::DoNotOptimize(buf.data().size());
        ++dactes;
    }
    // kIsRate makes the library divide the count by the measured time, so this has to stay after
    // the loop.
    state.counters["dactes/s"] = benchmark::Counter(double(dactes), benchmark::Counter::kIsRate);
}

void BM_DACTeRodoviario20NFePDF(benchmark::State &state) { Executa(state, 20); }
void BM_DACTeRodoviario200NFeTresPaginasPDF(benchmark::State &state) { Executa(state, 200); }
BENCHMARK(BM_DACTeRodoviario20NFePDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DACTeRodoviario200NFeTresPaginasPDF)->Unit(benchmark::kMillisecond);

} // namespace
