// The CT-e OS of a month for the accountant: 2,000 authorised and cancelled CT-e OS
// (each a whole processed document built and signed as the program does) in an
// embedded database, with a month on each side. Goal: the month's summary and the
// package (every XML written out, the summary, the archive; without the e-mail: no
// address set) under 2 s, the pauses between the steps set to zero.
//
//   taskset -c 3 build/bench/bench/bench_contabilidade_cteos
#include "comum/CTeBench.h"
#include "comum/SemOperador.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "platform/gui/Dialogos.h"
#include "platform/sql/GuardaTransacao.h"
#include "transport/cteos/libCTEOS.h"

#include <QDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Documentos = 2000;

struct MesDeCTeOS : CTeCompleto {
    QDate mes{2026, 11, 1};

    MesDeCTeOS()
    {
        // The taker keeps its name in the documents (no test-environment stamp); no
        // accountant's address: the package stops before the e-mail.
        config->setNF_AmbienteProducao(true);
        config->setEmailContabilidade(QString());
        TDataModulo &d = *dm;
        const int tomador = cliente(QStringLiteral("EXCURSOES SERRA AZUL LTDA"), QStringLiteral("11444777000161"));
        // The row built and signed as the program does (issued outside the month);
        // the month's CT-e OS are copies of it under their own number and key.
        d.Comando(QStringLiteral(
                      "INSERT INTO CTEOS (CRT, ID_TOMADOR, SERIE, NCT, CFOP, TPCTE, TPSERV, VTPREST, VREC, DHEMI, "
                      "DHVIAGEM, NATOP, CST, CMUNINI, CMUNFIM, UFINI, UFFIM, XMUNINI, XMUNFIM, CSTAT, TAF, VEIC_PLACA, "
                      "VEIC_UF, VEIC_RENAVAM, CPLXOBX, XDESCRSERV) VALUES (1, :TOM, 1, 1, 6353, 0, 6, 2500, 2500, "
                      ":DHEMI, :DHV, 'TRANSPORTE DE PASSAGEIROS', 40, 4106902, 3550308, 'PR', 'SP', 'CURITIBA', "
                      "'SAO PAULO', 0, '123456789012', 'ABC1D23', 'PR', '12345678901', 'SAIDA AS 7H', "
                      "'EXCURSAO ESCOLAR')"),
                  {{QStringLiteral("TOM"), tomador},
                   {QStringLiteral("DHEMI"), QDateTime(mes.addMonths(-2), QTime(8, 0))},
                   {QStringLiteral("DHV"), QDateTime(QDate(2099, 1, 10), QTime(7, 30))}});
        TCTEOS c;
        c.ID_CTEOS = d.Consulta(QStringLiteral("SELECT MAX(ID) M FROM CTEOS")).campo(QStringLiteral("M")).asInteger();
        c.Agora = [this] { return QDateTime(mes.addDays(9), QTime(10, 0)); };
        cte::TZIDeCTe componente;
        c.GerarCTeOS(componente, false);
        const QString assinado = componente.Conhecimentos().Items(0)->XMLAssinado();
        const QString chave = componente.Conhecimentos().Items(0)->NumID();
        const QString corpo = assinado.mid(assinado.indexOf(QLatin1String("<CTeOS")));

        TGuardaTransacao t(d.Transacao());
        auto insere = [&](int n, const QDate &dia) {
            const QString k = chave.left(25) + QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0')) + chave.mid(34);
            const int cstat = n % 10 == 0 ? 101 : 100;
            const QString xml =
                QStringLiteral("<cteOSProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">")
                + QString(corpo).replace(chave, k)
                + QStringLiteral("<protCTe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>PR</verAplic><chCTe>") + k
                + QStringLiteral("</chCTe><dhRecbto>2026-11-10T10:15:00-03:00</dhRecbto><nProt>141260000000123"
                                 "</nProt><digVal>QUJDREVGR0hJSktMTU5PUFFSU1RVVlc=</digVal><cStat>")
                + QString::number(cstat)
                + QStringLiteral("</cStat><xMotivo>Motivo</xMotivo></infProt></protCTe></cteOSProc>");
            d.Comando(QStringLiteral("INSERT INTO CTEOS (SERIE, NCT, DHEMI, CHAVE, CSTAT, XML, VREC, VTPREST) "
                                     "VALUES (1, :N, :D, :C, :S, :X, 2500, 2500)"),
                      {{QStringLiteral("N"), n},
                       {QStringLiteral("D"), QDateTime(dia, QTime(8 + n % 12, n % 60))},
                       {QStringLiteral("C"), k},
                       {QStringLiteral("S"), cstat},
                       {QStringLiteral("X"), xml}});
        };
        int n = 100;
        for (int i = 0; i < 300; ++i)
            insere(++n, mes.addDays(-1 - i % 30)); // the month before
        for (int i = 0; i < Documentos; ++i)
            insere(++n, mes.addDays(i % 30));
        for (int i = 0; i < 300; ++i)
            insere(++n, mes.addMonths(1).addDays(i % 30)); // the month after
        t.commit();
    }
};

MesDeCTeOS &dados()
{
    static MesDeCTeOS d;
    return d;
}

// The month's summary alone.
void BM_ResumoMesCTeOS(benchmark::State &state)
{
    MesDeCTeOS &d = dados();
    QTemporaryDir saida;
    qint64 tamanho = 0;
    for (auto _ : state) {
        TCTEOS c;
        const QString arquivo = c.ExportarMes(d.mes, saida.path());
        tamanho = QFileInfo(arquivo).size();
    }
    if (tamanho < Documentos * 50)
        state.SkipWithError("resumo incompleto");
    state.counters["linhas"] = Documentos;
}
BENCHMARK(BM_ResumoMesCTeOS)->Unit(benchmark::kMillisecond)->Iterations(5);

// The package: every XML written out, the summary, the archive, the folder removed.
void BM_PacoteMesCTeOS(benchmark::State &state)
{
    MesDeCTeOS &d = dados();
    SemOperador operador;
    Dialogos::instalar(&operador);
    for (auto _ : state) {
        TCTEOS c;
        c.Aguardar = [](int) {};
        c.EnvioXMLAuto = true;
        benchmark::DoNotOptimize(c.EnviarXMLContabilidade(d.mes));
    }
    Dialogos::instalar(nullptr);
    const QFileInfo zip(QDir(d.pasta.path()).filePath(QStringLiteral("xmls_env_contab/Xml_CTEOS_202611.zip")));
    if (!zip.exists() || zip.size() < Documentos * 500)
        state.SkipWithError("pacote incompleto");
    state.counters["zip_kB"] = double(zip.size()) / 1024;
}
BENCHMARK(BM_PacoteMesCTeOS)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
