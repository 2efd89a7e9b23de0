// The NF items editor over 100,000 products and a note of 100 items.
// - Leaving the code box while editing: the item rebuilt from its product, its
//   fuel, ICMS, PIS and COFINS rows stored in one transaction, the grid read
//   again in edit mode. Goal: p99 under 30 ms.
// - An ICMS form opened and closed, with the grid read again after it (every
//   closed form reconnects the database). Goal: p99 under 50 ms.
// Median and p99 of the iterations are reported as counters (ms).
#include "comum/CatalogoBench.h"
#include "comum/SemOperador.h"
#include "fiscal/UnitNF_Itens.h"
#include "fiscal/libFiscal.h"
#include "platform/gui/Dialogos.h"
#include "platform/sql/FbQuery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Produtos = 100000;
constexpr int Itens = 100;

struct NotaGrande : CatalogoBench {
    int idNF = 0;
    SemOperador semOperador{false, true}; // a box is told on stderr and answered No
    NotaGrande() : CatalogoBench(Produtos, 0)
    {
        Dialogos::instalar(&semOperador);
        TFbQuery q(&dm->Conexao());
        q.setParamCheck(false);
        // A tax rule (CST 20) for the products' NCM, and a note of 100 items.
        q.setSQL(QStringLiteral("INSERT INTO PRODUTOS_TRIB (NCM, CEST, CFOP, ICMS_CST, ICMS_PORCENT, ICMS_PRED, "
                                "PIS_CST, PIS_PORCENT, COFINS_CST, COFINS_PORCENT) VALUES ('09012100', '', '5102', 20, "
                                "18, 40, 1, 1.65, 1, 7.6)"));
        q.executa();
        // The products' NCM must have its tax and fuel rows before they point to it.
        q.setSQL(QStringLiteral("INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('09012100', '')"));
        q.executa();
        q.setSQL(QStringLiteral("UPDATE PRODUTOS SET NCM = '09012100', CEST = '', VENDA = 12.5"));
        q.executa();
        dm->Transacao().commit();
        carregaConfig();
        TFiscal f;
        f.Modelo = 55;
        f.NATOP = QStringLiteral("VENDA");
        f.CriarNF();
        idNF = f.ID_NF;
        for (int i = 0; i < Itens; ++i) {
            TFiscal item;
            item.ID_NF = idNF;
            item.CPROD = QString::number(100000 + i * 997 % Produtos);
            item.XPROD = QStringLiteral("PRODUTO");
            item.NCM = QStringLiteral("09012100");
            item.CFOP = QStringLiteral("5102");
            item.UCOM = item.UTRIB = QStringLiteral("UN");
            item.QCOM = item.QTRIB = Currency(1);
            item.VUNCOM = Currency(10);
            item.CSOSN_CST = 20;
            item.InserirItem();
        }
    }
};

NotaGrande &nota()
{
    static NotaGrande n;
    return n;
}

void mediana(benchmark::State &state, std::vector<double> &ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
}

void BM_SaidaDoCodigo(benchmark::State &state)
{
    NotaGrande &n = nota();
    TFormNF_Itens tela;
    tela.setID_NF(n.idNF);
    tela.setIDDEST(1);
    tela.setTPNF(1);
    tela.setModelo(55);
    tela.show();
    QApplication::processEvents();
    tela.AtualizaLista(0);
    auto *editar = tela.findChild<QPushButton *>(QStringLiteral("btnEditar"));
    auto *codigo = tela.findChild<QLineEdit *>(QStringLiteral("EditCPROD"));
    std::vector<double> ms;
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tela.btnNovoClick(editar);
        codigo->setText(QString::number(100000 + (k++ * 7919) % Produtos));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        tela.EditCPRODExit();
        QApplication::processEvents();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (tela.Acao() != acEditar || tela.QtdItens() != Itens) {
            state.SkipWithError("item não recarregado");
            break;
        }
    }
    mediana(state, ms);
}
BENCHMARK(BM_SaidaDoCodigo)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_FormICMSComRecarga(benchmark::State &state)
{
    NotaGrande &n = nota();
    TFormNF_Itens tela;
    tela.setID_NF(n.idNF);
    tela.setIDDEST(1);
    tela.setTPNF(1);
    tela.setModelo(55);
    tela.show();
    QApplication::processEvents();
    tela.AtualizaLista(0);
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The form closes as soon as its modal loop runs (loaded on activation, stored on close).
        QTimer::singleShot(0, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        tela.btnICMSClick();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    mediana(state, ms);
}
BENCHMARK(BM_FormICMSComRecarga)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
