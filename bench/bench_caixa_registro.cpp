// Ringing up at the register: from the Enter after a scanned barcode to the line
// on the screen and the sale in progress saved to ItensCaixa.db, over a catalogue
// of 100,000 products in an embedded database. Each benchmark times every Enter
// and reports the median and the 99th percentile (p50_us, p99_us); the sale is
// emptied every 100 lines, so the file holds 1 to 100 lines.
#include "database/ContextoBanco.h"
#include "database/QVDB.h"
#include "database/Tabelas.h"
#include "platform/sql/FbQuery.h"
#include "pos/UnitCaixa.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kProdutos = 100000;

class Contexto : public ContextoBanco
{
public:
    QString arquivo, pasta;
    TTipoConexao tipoConexao() const override { return tcWindowsLocalEmbarcado; }
    QString localBanco() const override { return arquivo; }
    QString ipServidorBanco() const override { return QString(); }
    int portaBanco() const override { return 3050; }
    QString usuarioBanco() const override { return QStringLiteral("SYSDBA"); }
    QString senhaBanco() const override { return QString(); }
    QString senhaBancoArmazenada() const override { return QString(); }
    int idUsuario() const override { return 1; }
    int nCaixa() const override { return 1; }
    QString senhaInicialGerente() const override { return QStringLiteral("bench"); }
    QString pastaPrograma() const override { return pasta; }
    void aviso(const QString &texto) const override { std::fprintf(stderr, "aviso: %s\n", qPrintable(texto)); }
};

// The catalogue (codes 100001.., barcodes 789 + 10 digits) and an open cash
// opening of terminal 1.
struct Loja {
    QTemporaryDir pasta;
    Contexto ctx;
    std::unique_ptr<TDataModulo> dm;

    Loja()
    {
        qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta.filePath(QStringLiteral("lock"))));
        ctx.arquivo = pasta.filePath(QStringLiteral("bench.fdb"));
        ctx.pasta = pasta.path();
        dm = std::make_unique<TDataModulo>(ctx);
        DataModulo = dm.get();
        TTabelas::CriaTabelas(*dm);
        TFbQuery q(&dm->Conexao());
        q.setParamCheck(false);
        q.setSQL(QStringLiteral("INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('', '')"));
        q.executa();
        q.setSQL(QStringLiteral("INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('', '')"));
        q.executa();
        q.setSQL(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, CBARRA, XPROD, NCM, CEST, UCOM, VENDA, ESTOQUE, "
            "BALANCA, ATIVO) VALUES (1, 1, CAST(100000 + :I AS VARCHAR(20)), '789' || LPAD(:I, 10, '0'), "
            "'PRODUTO ' || :I, '', '', 'UN', 1 + MOD(:I, 97) / 10.0, 100, FALSE, TRUE); I = I + 1; END END")
                     .arg(kProdutos));
        q.executa();
        q.setSQL(QStringLiteral("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA, DATA_ABERTURA, HORA_ABERTURA, "
                                "TROCO, ABERTO) VALUES (1, 1, CURRENT_DATE, CURRENT_TIME, 0, TRUE)"));
        q.executa();
        dm->Transacao().commit();
        for (const char *idx : {"IDX_PRODUTOS_CPROD", "IDX_PRODUTOS_CBARRA", "UNQ_PRODUTOS_CPROD"}) {
            q.setSQL(QStringLiteral("SET STATISTICS INDEX ") + QString::fromLatin1(idx));
            q.executa();
        }
        dm->Transacao().commit();
    }
};

Loja &loja()
{
    static Loja l;
    return l;
}

// `mostrar`: also run the paints the Enter left pending before the clock stops
// (the line on the screen, not only in the grid's model).
void mede(benchmark::State &state, bool mostrar)
{
    loja();
    TFormCaixa caixa;
    caixa.show();
    QApplication::processEvents();
    auto *codigo = caixa.findChild<QLineEdit *>(QStringLiteral("EditCBarras"));
    if (!caixa.CaixaAberto() || !codigo || !codigo->isEnabled()) {
        state.SkipWithError("caixa fechado");
        return;
    }
    codigo->setFocus();
    std::mt19937 rnd(42);
    std::vector<double> tempos;
    tempos.reserve(1 << 14);
    for (auto _ : state) {
        state.PauseTiming();
        QApplication::processEvents();
        if (caixa.BufCaixa().quantidade() >= 100) {
            caixa.BufCaixa().limpaLinhas();
            caixa.SalvaItens();
        }
        const int i = int(rnd() % kProdutos) + 1;
        codigo->setText(QStringLiteral("789") + QString::number(i).rightJustified(10, QLatin1Char('0')));
        const int antes = caixa.BufCaixa().quantidade();
        state.ResumeTiming();

        const auto t0 = std::chrono::steady_clock::now();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(codigo, &enter);
        if (mostrar)
            QApplication::processEvents(); // the pending paints: grid, visor, totals
        const auto t1 = std::chrono::steady_clock::now();

        if (caixa.BufCaixa().quantidade() != antes + 1) {
            state.SkipWithError("a linha não entrou");
            break;
        }
        tempos.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    caixa.BufCaixa().limpaLinhas();
    if (tempos.empty())
        return;
    std::sort(tempos.begin(), tempos.end());
    state.counters["p50_us"] = tempos[tempos.size() / 2];
    state.counters["p99_us"] = tempos[std::min(tempos.size() - 1, tempos.size() * 99 / 100)];
    state.counters["max_us"] = tempos.back();
}

void BM_RegistroNoCaixa(benchmark::State &state) { mede(state, false); }
void BM_RegistroNoCaixaComPintura(benchmark::State &state) { mede(state, true); }

} // namespace

BENCHMARK(BM_RegistroNoCaixa)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegistroNoCaixaComPintura)->Iterations(5000)->Unit(benchmark::kMicrosecond);
