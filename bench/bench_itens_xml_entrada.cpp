// Opening the items screen of a 300-item purchase entry over 100,000 stored
// purchase items and 5,000 products: the screen built and shown, every item
// looked up by the automatic link (supplier code of the same issuer, then the
// description) and written when found, and the list read with the products.
// Each iteration starts with every item of the entry unlinked. Goal: under 300 ms.
#include "comum/ComprasBench.h"
#include "fiscal/UnitProdutos_ImportarXML_Entrada_Itens.h"
#include "fiscal/libImportNF.h"
#include "platform/sql/FbQuery.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int ItensDaEntrada = 300;

struct EntradaGrande : ComprasBench::BaseDeCompras {
    int idEntrada = 0;
    EntradaGrande() : BaseDeCompras(1, ItensDaEntrada)
    {
        TFbQuery q(&dm->Conexao());
        q.setParamCheck(false);
        // the tax and fuel rows of the products' NCM, which a product refers to
        q.setSQL(QStringLiteral("INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('73181500', '')"));
        q.executa();
        q.setSQL(QStringLiteral("INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('73181500', '')"));
        q.executa();
        // the products the stored items are linked to ('P' || n, n < 5000)
        q.setSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN WHILE (N < 5000) DO BEGIN "
                                "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, UCOM, UTRIB, QTRIB, NCM, "
                                "CEST, VENDA, CUSTO, ESTOQUE, ATIVO) VALUES (1, 1, 'P' || :N, 'PRODUTO ' || :N, 'UN', "
                                "'UN', 1, '73181500', '', 9.9, 5.5, 10, TRUE); N = N + 1; END END"));
        q.executa();
        dm->Transacao().commit();
        TImportNF imp(dm.get(), config.get());
        imp.Arquivo = arquivos.first();
        imp.TipoImportacao = tiEntrada;
        imp.ImportarXML();
        idEntrada = imp.ID_NF;
    }
    void desvincula()
    {
        TFbQuery q(&dm->Conexao());
        q.setSQL(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = '' WHERE ID_XML_ENTRADA = :E"));
        q.setParam(QStringLiteral("E"), idEntrada);
        q.executa();
        dm->Transacao().commit();
    }
    int vinculados()
    {
        TFbQuery q(&dm->Conexao());
        q.setSQL(QStringLiteral("SELECT COUNT(*) N FROM XML_ENT_ITENS WHERE ID_XML_ENTRADA = :E AND CPROD_INT <> ''"));
        q.setParam(QStringLiteral("E"), idEntrada);
        q.abre();
        const int n = q.campo(QStringLiteral("N")).asInteger();
        q.fecha();
        return n;
    }
};

void BM_AbrirItensDaEntrada(benchmark::State &state)
{
    static EntradaGrande base;
    if (base.idEntrada <= 0) {
        state.SkipWithError("entrada não importada");
        return;
    }
    std::vector<double> ms;
    int itens = 0, ligados = 0;
    for (auto _ : state) {
        state.PauseTiming();
        base.desvincula();
        state.ResumeTiming();
        QElapsedTimer relogio;
        relogio.start();
        auto *tela = new TFormProdutos_ImportarXML_Entrada_Itens();
        tela->setID_XML_Entrada(base.idEntrada);
        tela->setCNPJ_Emissor(ComprasBench::kFornecedor);
        bool pronto = false;
        // connected after the screen's own handler: it fires once the screen has linked and listed
        QObject::connect(tela, &TQVPadrao::Ativado, tela, [&pronto] { pronto = true; });
        tela->show();
        tela->activateWindow();
        while (!pronto && relogio.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ms.push_back(relogio.nsecsElapsed() / 1e6);
        state.PauseTiming();
        if (!pronto) {
            state.SkipWithError("a tela não foi ativada");
            delete tela;
            break;
        }
        itens = tela->QtdItens();
        delete tela;
        ligados = base.vinculados();
        state.ResumeTiming();
    }
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["mediana_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(ms.size() * 0.99))];
    state.counters["itens"] = itens;
    state.counters["vinculados"] = ligados;
}
BENCHMARK(BM_AbrirItensDaEntrada)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
