// Document numbers: two terminals on one database, each with its own settings
// object and its own connection.
#include "AmbienteConfig.h"

#include "database/QVDB.h"
#include "peers/firebird/ServidorFirebird.h"
#include "platform/crypt/QVCrypt.h"
#include "platform/sql/FbConexao.h"
#include "platform/sql/FbQuery.h"

#include "testutil/RoteiroDialogos.h"

#include <QSet>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace AmbienteConfig;

// Checks that document numbers taken from counters in the CONFIG table stay unique and contiguous
// when two TConfig objects share one database. Terminal a works through dmA and b through dmB, and
// numbers are issued in two ways: reading the counter and then setting the next value, or
// reserving, which takes the number and advances the counter in one call. The argument of a
// reservation decides whether it commits by itself or stays in the caller's open transaction.
// Shared scenarios run once per document model through member pointers, and a last fixture repeats
// the contest on a Firebird server with document rows in the same transactions.
struct Modelo {
    const char *nome;
    // The CAMPO value of the counter's row in CONFIG. Its VALOR is text and holds the next number
    // to issue, not the last one issued.
    const char *campo;
    int (TConfig::*numero)() const;
    void (TConfig::*setNumero)(int);
    // Default arguments do not travel with a member pointer, so calls through it must pass the
    // bool that direct calls may omit.
    int (TConfig::*reserva)(bool);
};

void PrintTo(const Modelo &m, std::ostream *os) { *os << m.nome; }

// The four parts of an entry must belong to the same counter. All models share the same
// signatures, so the compiler would accept a mixed-up row.
const Modelo Modelos[] = {
    {"NFe55", "NF_NUMERO_55", &TConfig::NumeroNotaFiscal55, &TConfig::setNumeroNotaFiscal55,
     &TConfig::ReservaNumeroNotaFiscal55},
    {"NFCe65", "NF_NUMERO_65", &TConfig::NumeroNotaFiscal65, &TConfig::setNumeroNotaFiscal65,
     &TConfig::ReservaNumeroNotaFiscal65},
    {"CTe57", "CTE_NUMERO", &TConfig::NumeroCTE, &TConfig::setNumeroCTE, &TConfig::ReservaNumeroCTE},
    {"CTeOS67", "CTEOS_NUMERO", &TConfig::NumeroCTEOS, &TConfig::setNumeroCTEOS, &TConfig::ReservaNumeroCTEOS},
    {"MDFe58", "MDF_NUMERO", &TConfig::NumeroMDF, &TConfig::setNumeroMDF, &TConfig::ReservaNumeroMDF},
};

class NumeracaoPorModelo : public DoisTerminais, public ::testing::WithParamInterface<Modelo> {};

TEST_P(NumeracaoPorModelo, NetworkModeReadsTheCounterAgainAndKeepsTheHeldValue)
{
    abre(tcRedeLocal);
    const Modelo &m = GetParam();
    TConfig &A = *a, &B = *b;
    (A.*m.setNumero)(10);
    // B (loaded before) sees the counter as it is now and issues 10 and 11 the old way.
    for (int esperado : {10, 11}) {
        // B gets 10 and stores 11, then gets 11 and stores 12. Reading right before setting keeps
        // B's view of the counter current, which the setter insists on in network mode.
        const int n = (B.*m.numero)();
        EXPECT_EQ(n, esperado);
        (B.*m.setNumero)(n + 1);
    }
    EXPECT_EQ(valorConfig(*dmA, m.campo), "12");
    // A last set 10 itself, so 12 can only come from a fresh read of the database.
    EXPECT_EQ((A.*m.numero)(), 12);
    (A.*m.setNumero)(13); // A, after issuing 12
    EXPECT_EQ(valorConfig(*dmA, m.campo), "13");
}

TEST_P(NumeracaoPorModelo, LocalModeReturnsTheHeldValue)
{
    abre(tcWindowsLocalEmbarcado);
    const Modelo &m = GetParam();
    // Changes the row through the other connection, behind A's back; outside network mode A must
    // go on answering its held 1.
    gravaConfig(*dmB, m.campo, "50");
    EXPECT_EQ(((*a).*m.numero)(), 1);
}

TEST_P(NumeracaoPorModelo, TwoTerminalsNeverReceiveTheSameNumber)
{
    abre(tcRedeLocal);
    const Modelo &m = GetParam();
    TConfig &A = *a, &B = *b;
    QList<int> emitidos;
    for (int i = 0; i < 10; ++i) {
        emitidos << (A.*m.reserva)(true);
        emitidos << (B.*m.reserva)(true);
        // The extra draw at i = 0, 3, 6 and 9 breaks the strict alternation between terminals.
        // That makes 24 numbers in all, so the counter ends at 25.
        if (i % 3 == 0)
            emitidos << (B.*m.reserva)(true);
    }
    QList<int> esperados;
    for (int n = 1; n <= emitidos.size(); ++n)
        esperados << n;
    // Comparing lists rather than sets also proves that numbers come out in the order of the
    // calls, across both terminals.
    EXPECT_EQ(emitidos, esperados);
    EXPECT_EQ(valorConfig(*dmA, m.campo), QString::number(emitidos.size() + 1));
    EXPECT_EQ((A.*m.numero)(), emitidos.size() + 1);
}

TEST_P(NumeracaoPorModelo, AStaleWriteNeverRollsTheCounterBack)
{
    abre(tcRedeLocal);
    const Modelo &m = GetParam();
    TConfig &A = *a, &B = *b;
    EXPECT_EQ((A.*m.numero)(), 1); // what A's settings screen shows
    for (int i = 0; i < 3; ++i)
        (B.*m.reserva)(true);
    // B has issued 1, 2 and 3 since A looked. Accepting A's 2 would issue 2 and 3 a second time,
    // so the setter throws and the stored 4 stays.
    EXPECT_THROW((A.*m.setNumero)(2), EQVConfig);
    EXPECT_EQ(valorConfig(*dmA, m.campo), "4");
    // Once A has seen the current counter it may set it.
    EXPECT_EQ((A.*m.numero)(), 4);
    (A.*m.setNumero)(100);
    // B gets A's 100 without reading the counter first: a reservation works from the stored value.
    EXPECT_EQ((B.*m.reserva)(true), 100);
}

TEST_P(NumeracaoPorModelo, ANumberWrittenInsideACallersWorkGoesWithIt)
{
    abre(tcRedeLocal);
    const Modelo &m = GetParam();
    TConfig &A = *a, &B = *b;
    {
        // The caller's work is undone: the counter it set goes too.
        TGuardaTransacao guarda(dmA->Transacao());
        (A.*m.setNumero)(300);
        guarda.rollback();
    }
    // Seen from the other connection, the counter is back at 1, so the setter had joined the open
    // transaction instead of committing on its own.
    EXPECT_EQ(valorConfig(*dmB, m.campo), "1");
    // A refused write leaves the caller's own work to be committed.
    (B.*m.reserva)(true);
    {
        TGuardaTransacao guarda(dmA->Transacao());
        // Stands for unrelated work in the same transaction. The refused setter may throw but must
        // not roll back, or this row would be lost before the commit.
        dmA->Comando(QStringLiteral("INSERT INTO CONFIG (CAMPO, VALOR) VALUES ('TRABALHO_DO_CHAMADOR', 'X')"));
        EXPECT_THROW((A.*m.setNumero)(400), EQVConfig);
        EXPECT_NO_THROW(guarda.commit());
    }
    EXPECT_EQ(valorConfig(*dmB, "TRABALHO_DO_CHAMADOR"), "X");
    // Only B's reservation has moved the counter; nothing of the refused 400 was stored.
    EXPECT_EQ(valorConfig(*dmB, m.campo), "2");
}

INSTANTIATE_TEST_SUITE_P(Modelos, NumeracaoPorModelo, ::testing::ValuesIn(Modelos),
                         [](const ::testing::TestParamInfo<Modelo> &i) { return std::string(i.param.nome); });

TEST_F(DoisTerminais, ConcurrentTerminalsTakeDistinctContiguousNumbers)
{
    abre(tcRedeLocal);
    constexpr int PorTerminal = 30;
    // Each thread fills its own list and the lists are read after both joins, so they need no
    // lock.
    QList<int> deA, deB;
    std::atomic<bool> falhou{false};
    auto emite = [&](TConfig *c, QList<int> *saida) {
        // An exception that leaves a thread function ends the whole process, so it is turned into
        // a flag for the main thread to check.
        try {
            for (int i = 0; i < PorTerminal; ++i)
                *saida << c->ReservaNumeroNotaFiscal65(true);
        } catch (...) {
            falhou = true;
        }
    };
    std::thread ta(emite, a.get(), &deA);
    std::thread tb(emite, b.get(), &deB);
    ta.join();
    tb.join();
    ASSERT_FALSE(falhou);
    QSet<int> todos;
    for (int n : deA + deB)
        todos.insert(n);
    // The order between threads is not fixed, so a set is used: 60 distinct values rule out
    // duplicates, and the loop below rules out gaps.
    EXPECT_EQ(todos.size(), 2 * PorTerminal);
    for (int n = 1; n <= 2 * PorTerminal; ++n)
        EXPECT_TRUE(todos.contains(n)) << n;
    EXPECT_EQ(valorConfig(*dmA, "NF_NUMERO_65"), QString::number(2 * PorTerminal + 1));
}

TEST_F(DoisTerminais, AnUncommittedReservationMakesTheOtherTerminalWait)
{
    abre(tcRedeLocal);
    EXPECT_EQ(a->ReservaNumeroNotaFiscal55(false), 1); // inside A's document transaction
    std::atomic<int> deB{0};
    std::thread tb([&] { deB = b->ReservaNumeroNotaFiscal55(true); });
    // Gives B time to reach the counter row, which A's open transaction still holds. The variable
    // stays 0 until B's call returns.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(deB.load(), 0); // still waiting for A
    // Has to come before the join: B waits for this transaction, and the main thread would then
    // wait for B.
    dmA->Transacao().commit();
    tb.join();
    EXPECT_EQ(deB.load(), 2);
}

TEST_F(DoisTerminais, ARolledBackReservationGivesTheNumberBack)
{
    abre(tcRedeLocal);
    EXPECT_EQ(a->ReservaNumeroCTE(false), 1);
    dmA->Transacao().rollback();
    // The rollback undid the advance together with A's transaction, so 1 is issued again and the
    // sequence has no gap.
    EXPECT_EQ(b->ReservaNumeroCTE(true), 1);
}

TEST_F(DoisTerminais, NetworkReadOfAMissingOrBadCounterIsAnError)
{
    abre(tcRedeLocal);
    // A counter that is not a number is refused by the read and by the reservation alike, and the
    // text is left as it was. Falling back to the held number could issue one that another
    // terminal already used.
    gravaConfig(*dmB, "CTEOS_NUMERO", "doze");
    EXPECT_THROW(a->NumeroCTEOS(), EQVConfig);
    EXPECT_THROW(a->ReservaNumeroCTEOS(), EQVConfig);
    EXPECT_EQ(valorConfig(*dmB, "CTEOS_NUMERO"), "doze");
    excluiConfig(*dmB, "NF_NUMERO_55");
    EXPECT_THROW(a->NumeroNotaFiscal55(), EQVConfig);
    // A reservation puts a missing counter back from the held number.
    EXPECT_EQ(a->ReservaNumeroNotaFiscal55(), 1);
    EXPECT_EQ(valorConfig(*dmB, "NF_NUMERO_55"), "2");
}

TEST_F(DoisTerminais, LocalModeNumbersFollowTheSetterAndTheReservations)
{
    abre(tcWindowsLocalEmbarcado);
    a->setNumeroNotaFiscal55(250);
    EXPECT_EQ(valorConfig(*dmA, "NF_NUMERO_55"), "250");
    // The reservation returns the current 250 and moves both the held and the stored counter to
    // 251.
    EXPECT_EQ(a->ReservaNumeroNotaFiscal55(), 250);
    EXPECT_EQ(a->NumeroNotaFiscal55(), 251);
    EXPECT_EQ(valorConfig(*dmA, "NF_NUMERO_55"), "251");
    a->setNumeroNotaFiscal55(251); // unchanged: nothing written
    EXPECT_EQ(a->SerieNotaFiscal55(), 1);
}

} // namespace

namespace {

// Two terminals in the network mode reaching a Firebird server of their own on
// 127.0.0.1 with the enciphered password of their Config.ini.
class NumeracaoServidor : public DoisTerminais
{
protected:
    // Both settings objects are created before the database exists, since they supply the
    // connection data used to create it. Carrega comes last because it needs the tables made by
    // CriaTabelasBase.
    void SetUp() override
    {
        FirebirdTeste::isolaTravas();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its server.
        ASSERT_TRUE(servidor.iniciado()) << servidor.erro().toStdString();
        usaPastaChave(pastaA.path());
        const QString banco = servidor.pastaDados() + QStringLiteral("/rede.fdb");
        // Mode 2 is the local network mode. The port comes from the running server, and the
        // password is enciphered because that is the form the settings keep it in. The two files
        // differ only in CAIXA.
        const QByteArray comum = "TIPO CONEXAO=2\nIP SERVIDOR BANCO=127.0.0.1\nPORTA BANCO="
                                 + QByteArray::number(servidor.porta()) + "\nUSUARIO BANCO="
                                 + servidor.usuario().toUtf8() + "\nSENHA BANCO="
                                 + QVCrypt::Encripta(servidor.senha()).toUtf8() + "\nLOCAL BANCO=" + banco.toUtf8()
                                 + "\n";
        escreveArquivo(QDir(pastaA.path()).filePath("Config.ini"), "[CONFIGS]\n" + comum + "CAIXA=2\n");
        escreveArquivo(QDir(pastaB.path()).filePath("Config.ini"), "[CONFIGS]\n" + comum + "CAIXA=3\n");
        a = std::make_unique<TConfig>(pastaA.path());
        b = std::make_unique<TConfig>(pastaB.path());
        {
            // The network modes create nothing by themselves: the server's
            // database is prepared first, through A's own connection settings.
            RoteiroDialogos roteiro;
            // The first open happens while the database file is still missing, so this warning is
            // expected. The script's scope ends before B connects to the finished database.
            roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Não foi possível acessar o banco de dados em"));
            dmA = abreBanco(*a);
            dmA->Conexao().criaBanco();
            dmA->CriaTabelasBase();
        }
        dmB = abreBanco(*b);
        a->Carrega();
        b->Carrega();
    }

    // One row of a document, written in the terminal's open transaction as a
    // data class does (no commit).
    static void escreveParte(TDataModulo &dm, int terminal, int doc, int parte, int numero)
    {
        dm.Query().fecha();
        dm.Query().setSQL(QStringLiteral(
            "INSERT INTO DOCS (TERMINAL, DOC, PARTE, NUMERO) VALUES (:TERMINAL, :DOC, :PARTE, :NUMERO)"));
        dm.Query().setParam(QStringLiteral("TERMINAL"), terminal);
        dm.Query().setParam(QStringLiteral("DOC"), doc);
        dm.Query().setParam(QStringLiteral("PARTE"), parte);
        // A number of 0 is stored as NULL, because the first row is written before its number is
        // known. COUNT(DISTINCT) and MAX skip NULL, so these rows do not disturb the checks.
        dm.Query().setParam(QStringLiteral("NUMERO"), numero > 0 ? Valor(numero) : Valor());
        dm.Query().executa();
    }

    // A document: its first row, the number taken inside the document's
    // transaction, the row that carries the number, one commit.
    static int emiteDocumento(TConfig &c, TDataModulo &dm, int terminal, int doc)
    {
        TGuardaTransacao guarda(dm.Transacao());
        // Writing this row before taking the number gives the transaction earlier work, which
        // would vanish if a conflict on the counter were handled by rolling everything back.
        escreveParte(dm, terminal, doc, 1, 0);
        const int numero = c.ReservaNumeroNotaFiscal55(false);
        escreveParte(dm, terminal, doc, 2, numero);
        guarda.commit();
        return numero;
    }

    // Returns the first column of the first row, whatever its name. It commits dmA's transaction
    // so that the next count sees newer commits, so it must not be called while A has work that is
    // still meant to be undone.
    int conta(const QString &sql)
    {
        dmA->QueryAux().fecha();
        dmA->QueryAux().setSQL(sql);
        dmA->QueryAux().abre();
        const int n = int(dmA->QueryAux().campo(dmA->QueryAux().colunas().value(0)).asInteger());
        dmA->Transacao().commit();
        return n;
    }

    ServidorFirebird servidor;
};

TEST_F(NumeracaoServidor, AConflictNeverDiscardsWhatTheCallerWroteBefore)
{
    executa(*dmA, QStringLiteral("CREATE TABLE DOCS (TERMINAL INTEGER NOT NULL, DOC INTEGER NOT NULL, "
                                 "PARTE INTEGER NOT NULL, NUMERO INTEGER)"));
    // A holds the counter inside its document's transaction.
    escreveParte(*dmA, 1, 1, 1, 0);
    EXPECT_EQ(a->ReservaNumeroNotaFiscal55(false), 1);
    // B writes its first row and then waits for the counter.
    std::atomic<int> deB{0};
    std::atomic<bool> falhou{false};
    std::thread tb([&] {
        try {
            deB = emiteDocumento(*b, *dmB, 2, 1);
        } catch (...) {
            falhou = true;
        }
    });
    // Lets B write its first row and block on the counter before A finishes its document.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    escreveParte(*dmA, 1, 1, 2, 1);
    dmA->Transacao().commit(); // B's update now conflicts with A's committed one
    tb.join();
    ASSERT_FALSE(falhou);
    EXPECT_EQ(deB.load(), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM DOCS WHERE TERMINAL = 2 AND PARTE = 1")), 1)
        << "B's first row must survive the conflict";
    // Two rows from each terminal: A's document is complete as well.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM DOCS")), 4);
}

TEST_F(NumeracaoServidor, TwoTerminalsIssuingAtOnceLoseNoRowAndShareNoNumber)
{
    executa(*dmA, QStringLiteral("CREATE TABLE DOCS (TERMINAL INTEGER NOT NULL, DOC INTEGER NOT NULL, "
                                 "PARTE INTEGER NOT NULL, NUMERO INTEGER)"));
    constexpr int PorTerminal = 40;
    std::atomic<int> falhas{0};
    // A failed document is counted and the loop goes on, so one error does not hide how many
    // others follow.
    auto emite = [&](TConfig *c, TDataModulo *dm, int terminal) {
        for (int doc = 1; doc <= PorTerminal; ++doc) {
            try {
                emiteDocumento(*c, *dm, terminal, doc);
            } catch (...) {
                ++falhas;
            }
        }
    };
    std::thread ta(emite, a.get(), dmA.get(), 1);
    std::thread tb(emite, b.get(), dmB.get(), 2);
    ta.join();
    tb.join();
    EXPECT_EQ(falhas.load(), 0);
    // Every document has both rows, and the numbers are 1..80, each once.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM DOCS WHERE PARTE = 1")), 2 * PorTerminal);
    // 80 distinct numbers with a highest value of 80 leave no room for a duplicate or a gap, as
    // numbering starts at 1.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM DOCS WHERE PARTE = 2")), 2 * PorTerminal);
    EXPECT_EQ(conta(QStringLiteral("SELECT MAX(NUMERO) FROM DOCS")), 2 * PorTerminal);
    // The inner query keeps only documents with exactly two rows, so a lost row in one cannot be
    // balanced by a surplus in another.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM (SELECT TERMINAL, DOC FROM DOCS GROUP BY TERMINAL, DOC "
                                   "HAVING COUNT(*) = 2)")),
              2 * PorTerminal);
    EXPECT_EQ(valorConfig(*dmA, "NF_NUMERO_55"), QString::number(2 * PorTerminal + 1));
}

TEST_F(NumeracaoServidor, TerminalsOnAServerShareOneCounter)
{
    TConfig &A = *a, &B = *b;
    EXPECT_EQ(dmA->Conexao().host(), "127.0.0.1");

    QList<int> emitidos;
    for (int i = 0; i < 5; ++i) {
        // Called without an argument, the reservation commits by itself; otherwise B's call on
        // this same thread would wait for a commit that never comes.
        emitidos << A.ReservaNumeroNotaFiscal55();
        emitidos << B.ReservaNumeroNotaFiscal55();
    }
    EXPECT_EQ(emitidos, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(A.NumeroNotaFiscal55(), 11);
    EXPECT_EQ(B.NumeroNotaFiscal55(), 11);
    // Accepted because B has just read 11, the current counter; A then sees 500 on its next read.
    B.setNumeroNotaFiscal55(500);
    EXPECT_EQ(A.NumeroNotaFiscal55(), 500);
}

} // namespace
