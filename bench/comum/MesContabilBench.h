#pragma once

// The month of the accountant's benchmarks (CT-e and CT-e OS): copies of one signed
// document under their own number and key (every tenth one cancelled), a month of them
// with a month on each side; and the two measures, the month's summary alone and the
// whole package, run on the document's own class.
#include "comum/SemOperador.h"

#include "database/QVDB.h"
#include "platform/gui/Dialogos.h"
#include "platform/sql/GuardaTransacao.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int DocumentosMes = 2000;

// The processed document of key k: the signed body (signed under `chave`) in the
// element `raiz` with the authority's protocol of status cstat.
inline QString ProcessadoMes(const QString &raiz, const QString &corpo, const QString &chave, const QString &k, int cstat)
{
    return QStringLiteral("<%1 xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">").arg(raiz)
           + QString(corpo).replace(chave, k)
           + QStringLiteral("<protCTe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>PR</verAplic><chCTe>") + k
           + QStringLiteral("</chCTe><dhRecbto>2026-11-10T10:15:00-03:00</dhRecbto><nProt>141260000000123"
                            "</nProt><digVal>QUJDREVGR0hJSktMTU5PUFFSU1RVVlc=</digVal><cStat>")
           + QString::number(cstat) + QStringLiteral("</cStat><xMotivo>Motivo</xMotivo></infProt></protCTe></%1>").arg(raiz);
}

// Stores the month starting at `mes` and a month on each side, one row a document by
// `insercao` (an INSERT binding :N number, :D issue time, :C key, :S status, :X XML).
inline void PreencheMes(TDataModulo &d, const QDate &mes, const QString &insercao, const QString &raiz,
                        const QString &corpo, const QString &chave)
{
    TGuardaTransacao t(d.Transacao());
    auto insere = [&](int n, const QDate &dia) {
        const QString k = chave.left(25) + QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0')) + chave.mid(34);
        const int cstat = n % 10 == 0 ? 101 : 100;
        d.Comando(insercao,
                  {{QStringLiteral("N"), n},
                   {QStringLiteral("D"), QDateTime(dia, QTime(8 + n % 12, n % 60))},
                   {QStringLiteral("C"), k},
                   {QStringLiteral("S"), cstat},
                   {QStringLiteral("X"), ProcessadoMes(raiz, corpo, chave, k, cstat)}});
    };
    int n = 100;
    for (int i = 0; i < 300; ++i)
        insere(++n, mes.addDays(-1 - i % 30)); // the month before
    for (int i = 0; i < DocumentosMes; ++i)
        insere(++n, mes.addDays(i % 30));
    for (int i = 0; i < 300; ++i)
        insere(++n, mes.addMonths(1).addDays(i % 30)); // the month after
    t.commit();
}

// The month's summary alone.
template <class Documento>
void ResumoMes(benchmark::State &state, const QDate &mes)
{
    QTemporaryDir saida;
    qint64 tamanho = 0;
    for (auto _ : state) {
        Documento c;
        const QString arquivo = c.ExportarMes(mes, saida.path());
        tamanho = QFileInfo(arquivo).size();
    }
    if (tamanho < DocumentosMes * 50)
        state.SkipWithError("resumo incompleto");
    state.counters["linhas"] = DocumentosMes;
}

// The package: every XML written out, the summary, the archive (`zip`, under the
// program folder), the folder removed.
template <class Documento>
void PacoteMes(benchmark::State &state, const QDate &mes, const QString &pasta, const QString &zip)
{
    SemOperador operador;
    Dialogos::instalar(&operador);
    for (auto _ : state) {
        Documento c;
        c.Aguardar = [](int) {};
        c.EnvioXMLAuto = true;
        benchmark::DoNotOptimize(c.EnviarXMLContabilidade(mes));
    }
    Dialogos::instalar(nullptr);
    const QFileInfo arquivo(QDir(pasta).filePath(zip));
    if (!arquivo.exists() || arquivo.size() < DocumentosMes * 500)
        state.SkipWithError("pacote incompleto");
    state.counters["zip_kB"] = double(arquivo.size()) / 1024;
}

} // namespace
