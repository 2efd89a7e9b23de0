// "Limpar todos Resumos" of the documents-by-NSU screen over a period of 5,000 rows:
// full notes and the summaries of their keys kept, every other row deleted with its
// audit row, all in one transaction. Goal: under 2 s.
#include "comum/CatalogoBench.h"
#include "fiscal/libFiscal.h"
#include "platform/sql/FbQuery.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Linhas = 5000;

// Per 10 rows: 2 full notes, 2 summaries of those notes, 4 summaries without a
// full note, 1 event summary and 1 full event; 6 of each 10 go.
void preenche(TDataModulo &dm)
{
    TFbQuery q(&dm.Conexao());
    q.setParamCheck(false);
    q.setSQL(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE K INTEGER; DECLARE T VARCHAR(30); BEGIN "
                 "DELETE FROM NSUS; WHILE (I < %1) DO BEGIN K = MOD(I, 10); "
                 "T = DECODE(K, 0, 'NOTA COMPLETA', 1, 'NOTA COMPLETA', 2, 'RESUMO NOTA', 3, 'RESUMO NOTA', "
                 "8, 'RESUMO EVENTO', 9, 'EVENTO COMPLETO', 'RESUMO NOTA'); "
                 "INSERT INTO NSUS (DATA, NSU, TIPO, CHAVE, XMOTIVO, XML, MANIFESTADA) VALUES (CURRENT_DATE, "
                 "LPAD(:I, 15, '0'), :T, '4126121144477700016155001' || LPAD(IIF(:K IN (2, 3), :I - 2, :I), 19, '0'), "
                 "'Documento localizado', '<resNFe/>', :T <> 'RESUMO NOTA'); I = I + 1; END END")
                 .arg(Linhas));
    q.executa();
    dm.Transacao().commit();
}

void BM_LimparTodosResumos(benchmark::State &state)
{
    CatalogoBench banco(0, 0);
    TFiscal fiscal(banco.dm.get());
    const QDate hoje = QDate::currentDate();
    for (auto _ : state) {
        state.PauseTiming();
        preenche(*banco.dm);
        TMemDataset linhas;
        fiscal.ListarNSU(linhas, hoje, hoje);
        if (linhas.quantidade() != Linhas) {
            state.SkipWithError("período incompleto");
            break;
        }
        state.ResumeTiming();
        const int excluidas = fiscal.LimparResumosNSU(linhas);
        if (excluidas != Linhas / 10 * 6) {
            state.SkipWithError("linhas excluídas erradas");
            break;
        }
    }
}
BENCHMARK(BM_LimparTodosResumos)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
