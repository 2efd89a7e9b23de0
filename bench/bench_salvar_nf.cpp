// Salvar of the NF header editor on an NF-e of 100 items: the header stored, the
// note's rows read, the NF-e built, signed, checked against the national schema
// and stored with its key (status 0). Goal: under 50 ms a save.
// Median and p99 of the iterations are reported as counters (ms).
//
//   make bench && build/bench/bench/bench_salvar_nf
#include "comum/ComponenteBench.h"
#include "comum/ProgramaBench.h"
#include "DadosEmissor.h"

#include "app/libConfig.h"
#include "database/QVDB.h"
#include "database/Tabelas.h"
#include "fiscal/UnitNF_2.h"
#include "fiscal/libFiscal.h"
#include "platform/sql/FbQuery.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int Itens = 100;

// Holds the program environment and one complete note with its items, taxes and payment.
// Everything is inserted by the constructor, before any timing, and idNF is what the form is later
// opened with.
struct NotaDeCem : ProgramaBench {
    int idNF = 0;

    NotaDeCem()
    {
        emissor(*config);

        executa(QStringLiteral("UPDATE CLIENTES SET INDIEDEST = 9, CPF = '52998224725', RAZAO = 'CLIENTE', "
                               "LOGRADOURO = 'AV BRASIL', NUMERO = '5', BAIRRO = 'CENTRO', COD_MUNIC = 4205407, "
                               "MUNICIPIO = 'FLORIANOPOLIS', UF = 'SC', CEP = 88010000 WHERE ID = 1"));
        // The insert returns the new id as a result row, so it is opened like a query. The row is
        // read and the query closed before the commit.
        const int cliente = [&] {
            TFbQuery q(&dm->Conexao());
            q.setSQL(QStringLiteral("INSERT INTO CLIENTES (INDIEDEST, CPF, RAZAO, LOGRADOURO, NUMERO, BAIRRO, "
                                    "COD_MUNIC, MUNICIPIO, UF, CEP, ATIVO) VALUES (9, '11144477735', 'CLIENTE NFE', "
                                    "'RUA A', '10', 'CENTRO', 4205407, 'FLORIANOPOLIS', 'SC', 88010000, TRUE) "
                                    "RETURNING ID"));
            q.abre();
            const int id = q.campo(QStringLiteral("ID")).asInteger();
            q.fecha();
            dm->Transacao().commit();
            return id;
        }();

        TFiscal f;
        f.Modelo = 55;
        f.NATOP = QStringLiteral("VENDA");
        f.ID_Cliente = cliente;
        f.CriarNF();
        idNF = f.ID_NF;
        // A fresh TFiscal for each item starts from default fields, so nothing set for one item
        // carries over to the next. InserirItem returns the id that the tax rows below are tied
        // to.
        for (int i = 0; i < Itens; ++i) {
            TFiscal item;
            item.ID_NF = idNF;
            item.CPROD = QString::number(1000 + i);
            item.XPROD = QStringLiteral("PRODUTO %1").arg(i);
            item.CEAN = item.CEANTRIB = QStringLiteral("SEM GTIN");
            item.NCM = QStringLiteral("09012100");
            item.CFOP = QStringLiteral("5102");
            item.UCOM = item.UTRIB = QStringLiteral("UN");
            item.QCOM = item.QTRIB = Currency(1);
            item.VUNCOM = Currency(10);
            item.INDTOT = 1;
            item.CSOSN_CST = 102;
            const int id = item.InserirItem();
            // The taxes are saved through a second object that knows the item only by ID_Item; it
            // has to be set before the first of the three saves.
            TFiscal t;
            t.ID_Item = id;
            t.SalvarICMS();
            t.PIS = 49;
            t.SalvarPIS();
            t.COFINS = 49;
            t.SalvarCOFINS();
        }
        TFiscal p;
        p.ID_NF = idNF;
        p.TPag = 1;
        p.TBand = -1;
        // The payment equals the items: 100 items of 1 unit at 10 make 1000. If the price or
        // quantity above changes, this has to follow.
        p.VPag = Currency(10 * Itens);
        p.InserirPagamento();
    }

    // Runs one statement without parameters and commits it at once, so later readers find the
    // change whatever transaction they use.
    void executa(const QString &sql)
    {
        TFbQuery q(&dm->Conexao());
        q.setParamCheck(false);
        q.setSQL(sql);
        q.executa();
        dm->Transacao().commit();
    }

    // The issuer of the tests with the throw-away certificate and the national
    // schemas of the source tree, in the layout of an installation.
    void emissor(TConfig &c)
    {
        // The folder must exist before the link is made inside it, because QFile::link does not
        // create missing parents. Linking the schemas spares copying them for each run.
        QDir(pasta.path()).mkpath(QStringLiteral("Schemas"));
        QFile::link(QStringLiteral(TROVEX_SOURCE_DIR "/resources/schemas/nfe"), pasta.filePath(QStringLiteral("Schemas/NFe")));
        ConfiguraEmissor(c, pasta.filePath(QStringLiteral("Schemas")), pasta.path(),
                         PastaPki() + QStringLiteral("/ecnpj.pfx"), QStringLiteral("1234"));
    }
};

void BM_SalvarNFe100Itens(benchmark::State &state)
{
    // Declared before the form, so it is destroyed after it and the database and settings are
    // still there while the form closes.
    NotaDeCem n;
    TFormNF_2 tela;
    tela.setAcao(acEditar);
    tela.setID_NF(n.idNF);
    tela.show();
    // Lets the events queued by show run now, so that the first measured save does not pay for
    // them.
    QApplication::processEvents();
    std::vector<double> ms;
    // Each round saves the same note again through the form, so the rounds after the first work on
    // a note that has already been stored.
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const bool salvo = tela.btnSalvarClick(true);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        // SkipWithError only marks the run as failed and does not leave the loop, hence the
        // explicit break. The time of the failed save is already in ms by then.
        if (!salvo) {
            state.SkipWithError("cabeçalho não salvo");
            break;
        }
    }
    TFbQuery q(&n.dm->Conexao());
    q.setSQL(QStringLiteral("SELECT CHAVE, CSTAT, CHAR_LENGTH(XML) T FROM NF WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), n.idNF);
    q.abre();
    // Checks after the loop that the saves really left a document behind: an access key has 44
    // digits, and an XML below 1000 characters cannot be a note of 100 items.
    if (q.campo(QStringLiteral("CHAVE")).asString().size() != 44 || q.campo(QStringLiteral("T")).asInteger() < 1000)
        state.SkipWithError("nota não guardada");
    q.fecha();
    std::sort(ms.begin(), ms.end());
    // The indexes are taken from the sorted times. With 100 samples the median is ms[50] and p99
    // is ms[99], the slowest save; the min keeps the index inside the vector for any sample count.
    // The check avoids reading an empty vector.
    if (!ms.empty()) {
        state.counters["p50_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    }
}
// The fixed count gives the percentiles a known number of samples instead of one that depends on
// the speed of the machine.
BENCHMARK(BM_SalvarNFe100Itens)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
