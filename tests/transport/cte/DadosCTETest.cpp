// The CTE table through TCTE: new rows and their numbers, the save checks, the
// clone, the month list, the pending date and the child tables, on a real database.
#include "FixturaCTE.h"

#include "testutil/Excecao.h"
#include "transport/DocumentoTransporte.h"

namespace {

// Drives TCTE through creating, saving, cloning, listing and deleting CT-e rows and checks what
// the tables hold afterwards. Tests seed rows with the fixture's helpers (partes for the parties,
// linha for a row, filhos for its children), run the operation, then read back by SQL or through a
// second TCTE, so values left in the first object cannot pass for stored ones. The configuration
// supplies series and next number, and contador() reads that number straight from CONFIG. A dialog
// must be announced to roteiro before the call that opens it. The last test needs no rows: it
// checks the fixed code lists.
class DadosCTE : public BancoCTE
{
protected:
    // The next number as the database holds it.
    int contador() { return valor(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = 'CTE_NUMERO'")).asString().toInt(); }
};

// Series, number, state and CRT are set to recognisable values first, so a default that ignored
// the configuration would show up in the row read back.
TEST_F(DadosCTE, ANewRowTakesTheDefaultsTheIssuersStateAndTheNextNumber)
{
    cfg().setSerieCTE(2);
    cfg().setNumeroCTE(250);
    cfg().setUFEmissor(QStringLiteral("SC"));
    cfg().setCRT_Emissor(3);
    TCTE c = cte();
    // Padded on purpose: the value read back has no outer spaces, so Novo trims the text before
    // storing it.
    c.XOBS = QStringLiteral("  OBS DO OPERADOR  ");
    c.Novo();
    ASSERT_GT(c.ID_CTE, 0);
    EXPECT_EQ(c.NCT, 250);
    // Taking number 250 moves the stored counter to 251 within the same call, so the following
    // document cannot receive 250 again.
    EXPECT_EQ(contador(), 251);

    // A fresh object starts without the values Novo left in c, so the checks below see just what
    // Carregar read from the database.
    TCTE l = cte();
    l.ID_CTE = c.ID_CTE;
    l.Carregar();
    EXPECT_EQ(l.SERIE, 2);
    EXPECT_EQ(l.NCT, 250);
    EXPECT_EQ(l.CRT, 3);
    EXPECT_EQ(l.CFOP, 6351);
    EXPECT_EQ(l.TPCTE, 0);
    EXPECT_FALSE(l.INDGLOBALIZADO);
    EXPECT_EQ(l.TPSERV, 0);
    EXPECT_EQ(l.TOMA, 3);
    EXPECT_EQ(l.INDIETOMA, 1);
    EXPECT_EQ(l.CST, 1001);
    EXPECT_EQ(l.NATOP, QStringLiteral("Serviço de Transporte"));
    // The issuer's state, not a fixed one.
    EXPECT_EQ(l.UFINI, QStringLiteral("SC"));
    EXPECT_EQ(l.UFFIM, QStringLiteral("SC"));
    EXPECT_EQ(l.XOBS, QStringLiteral("OBS DO OPERADOR"));
    EXPECT_TRUE(l.VTPREST.isZero());
    // No key, status, protocol, reason or XML until the first transmission.
    EXPECT_TRUE(valor(QStringLiteral("SELECT CSTAT FROM CTE WHERE ID = :ID"), {{"ID", c.ID_CTE}}).ehNulo());
    // These columns must be NULL, not empty or zero: a row that was never transmitted is told
    // apart by its missing status.
    EXPECT_TRUE(valor(QStringLiteral("SELECT CHAVE FROM CTE WHERE ID = :ID"), {{"ID", c.ID_CTE}}).ehNulo());
    EXPECT_TRUE(valor(QStringLiteral("SELECT XML FROM CTE WHERE ID = :ID"), {{"ID", c.ID_CTE}}).ehNulo());
    // With no taker chosen yet the reference is stored as NULL, not as the id 0 that the object
    // uses for "none".
    EXPECT_TRUE(valor(QStringLiteral("SELECT ID_TOMADOR FROM CTE WHERE ID = :ID"), {{"ID", c.ID_CTE}}).ehNulo());
}

// Series 1, number 7 is occupied while the counter also stands at 7, so Novo collides. Neither a
// row nor an advanced counter may survive the error; otherwise each failed attempt would leave a
// gap in the numbering.
TEST_F(DadosCTE, ANewRowWhoseNumberIsTakenFailsWholeAndGivesTheNumberBack)
{
    partes();
    cfg().setSerieCTE(1);
    cfg().setNumeroCTE(7);
    linha(1, 7);
    const int antes = valor(QStringLiteral("SELECT COUNT(*) FROM CTE")).asInteger();
    TCTE c = cte();
    EXPECT_EXCECAO_INICIA(ErroBanco, c.Novo(), QStringLiteral("Erro ao criar CTE!\r"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE")).asInteger(), antes);
    EXPECT_EQ(contador(), 7);
}

// One change made to an otherwise valid CT-e, with its outcome: aviso is the text of the expected
// dialog and also decides whether Salvar must return true.
struct CasoSalvar {
    const char *nome;
    std::function<void(TCTE &)> muda;
    const char *aviso; // nullptr: saved
};

// The checks run as value, taker, sender, recipient, and the first failure ends the save. Several
// cases therefore break more than one rule at once: with all three parties empty the dialog must
// name the taker, and with sender and recipient empty it must name the sender.
TEST_F(DadosCTE, SavingChecksValuesAndPartiesInOrder)
{
    partes();
    const CasoSalvar casos[] = {
        // The value check comes first, even with every party missing.
        {"valor maior e sem partes",
         [](TCTE &c) {
             // The loop sets VTPREST to 2000 before calling this, so VREC becomes 2000.01, one
             // cent over the limit. The last case sets both equal and must pass.
             c.VREC = c.VTPREST + Currency::parseC(QStringLiteral("0.01"));
             c.ID_TOMADOR = c.ID_REMETENTE = c.ID_DESTINATARIO = 0;
         },
         "O Valor a Receber não pode ser maior que o valor total da prestação do serviço!"},
        {"sem tomador", [](TCTE &c) { c.ID_TOMADOR = c.ID_REMETENTE = c.ID_DESTINATARIO = 0; },
         "Escolha um tomador para o serviço!"},
        // A TOMA that names one of the parties makes that party the taker.
        {"sem tomador com toma remetente",
         [](TCTE &c) {
             // TOMA 0 points at the sender, which the row still has, so the save succeeds although
             // ID_TOMADOR is 0.
             c.TOMA = 0;
             c.ID_TOMADOR = 0;
         },
         nullptr},
        // ... but not one that names a party left empty.
        {"sem tomador com toma expedidor vazio",
         [](TCTE &c) {
             // TOMA 1 points at the dispatcher, emptied here as well, so there is nobody to fall
             // back on.
             c.TOMA = 1;
             c.ID_TOMADOR = c.ID_EXPEDIDOR = 0;
         },
         "Escolha um tomador para o serviço!"},
        {"sem remetente", [](TCTE &c) { c.ID_REMETENTE = c.ID_DESTINATARIO = 0; },
         "Escolha um remetente para o serviço!"},
        {"sem destinatario", [](TCTE &c) { c.ID_DESTINATARIO = 0; }, "Escolha um destinatário para o serviço!"},
        {"valor igual", [](TCTE &c) { c.VREC = c.VTPREST; }, nullptr},
    };
    for (const CasoSalvar &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The case's index in the array gives the numbers 900 to 906, keeping series and number
        // distinct between rows. It relies on iterating by reference, since the address of a copy
        // would not lie within casos.
        const int id = linha(1, 900 + int(&caso - casos));
        TCTE c = cte();
        c.ID_CTE = id;
        c.Carregar();
        // A valid starting point, 1000 to receive out of 2000, so a refusal can come only from
        // what muda changes next.
        c.VTPREST = Currency(2000);
        c.VREC = Currency(1000);
        c.XOBS = QStringLiteral("ALTERADO");
        caso.muda(c);
        if (caso.aviso)
            roteiro->espera(Dialogos::Tipo::Aviso, QString::fromUtf8(caso.aviso));
        EXPECT_EQ(c.Salvar(), caso.aviso == nullptr);
        EXPECT_TRUE(roteiro->cumprido());
        const QString obs = valor(QStringLiteral("SELECT XOBS FROM CTE WHERE ID = :ID"), {{"ID", id}}).asString();
        // A refused save must leave the row untouched: XOBS still holds the text linha stored, not
        // the one assigned above.
        EXPECT_EQ(obs, caso.aviso ? QStringLiteral("ENTREGA AGENDADA") : QStringLiteral("ALTERADO"));
    }
}

// The fields are changed on a loaded row and read back through another object, including those
// that Salvar normalises or derives by itself.
TEST_F(DadosCTE, SavingWritesEveryFieldAndTheInsuredValueIsTheCargos)
{
    partes();
    const int id = linha(1, 1);
    TCTE c = cte();
    c.ID_CTE = id;
    c.Carregar();
    // Four decimal places, so rounding to cents anywhere on the way to the column or back would be
    // noticed.
    c.VCARGA = Currency::parseC(QStringLiteral("12345.6789"));
    c.TOMA = 4;
    c.CST = 90;
    c.INDGLOBALIZADO = true;
    // The id 0 means no dispatcher and must come back as 0 after the round trip.
    c.ID_EXPEDIDOR = 0;
    c.RNTRC = QStringLiteral(" 87654321 ");
    // The clock is replaced because Salvar stamps DHEMI with the current moment; a fixed time
    // makes the stored value predictable.
    c.Agora = [] { return QDateTime(QDate(2026, 12, 11), QTime(10, 30)); };
    ASSERT_TRUE(c.Salvar());
    TCTE l = cte();
    l.ID_CTE = id;
    l.Carregar();
    EXPECT_EQ(l.VCARGA, Currency::parseC(QStringLiteral("12345.6789")));
    // The test never sets the insured value: Salvar fills VCARGAAVERB from VCARGA, so the two must
    // agree after any change of the cargo value.
    EXPECT_EQ(valor(QStringLiteral("SELECT VCARGAAVERB FROM CTE WHERE ID = :ID"), {{"ID", id}}).asCurrency(), l.VCARGA);
    EXPECT_EQ(l.TOMA, 4);
    EXPECT_EQ(l.CST, 90);
    EXPECT_TRUE(l.INDGLOBALIZADO);
    EXPECT_EQ(l.ID_EXPEDIDOR, 0);
    EXPECT_EQ(l.RNTRC, QStringLiteral("87654321"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DHEMI FROM CTE WHERE ID = :ID"), {{"ID", id}}).asDateTime(),
              QDateTime(QDate(2026, 12, 11), QTime(10, 30)));
}

// The source gets series 1 and number 12 while the configuration says 3 and 40, so a copied number
// cannot be mistaken for a newly assigned one.
TEST_F(DadosCTE, ACloneCopiesTheRowCargoKeysAndICMSUnderTheNextNumberAndNothingElse)
{
    partes();
    cfg().setSerieCTE(3);
    cfg().setNumeroCTE(40);
    const int origem = linha(1, 12);
    filhos(origem, 3, 2);
    // Makes the source look authorised. Without these values the NULL checks on the copy would
    // pass even if Clonar copied the columns.
    executa(QStringLiteral("UPDATE CTE SET CSTAT = 100, CHAVE = :C, NPROT = '141260000001', XMOTIVO = 'Autorizado', "
                           "XML = 'xml' WHERE ID = :ID"),
            {{"C", chaveDe(57, 12)}, {"ID", origem}});
    // A row of an older build waits with series 0 and number 0: clones never collide with it.
    executa(QStringLiteral("INSERT INTO CTE (SERIE, NCT, DHEMI) VALUES (0, 0, CURRENT_TIMESTAMP)"));

    int copias[2] = {};
    // Clonar moves ID_CTE to the copy, so each round starts from a new object pointing at the
    // source; reusing one would clone the clone.
    for (int &copia : copias) {
        TCTE c = cte();
        c.ID_CTE = origem;
        ASSERT_TRUE(c.Clonar());
        copia = c.ID_CTE;
        EXPECT_NE(copia, origem);
    }
    // Two clones took 40 and 41, which leaves 42 as the next number.
    EXPECT_EQ(contador(), 42);
    const int novo = copias[0];
    EXPECT_EQ(valor(QStringLiteral("SELECT NCT FROM CTE WHERE ID = :ID"), {{"ID", novo}}).asInteger(), 40);
    EXPECT_EQ(valor(QStringLiteral("SELECT SERIE FROM CTE WHERE ID = :ID"), {{"ID", novo}}).asInteger(), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT NCT FROM CTE WHERE ID = :ID"), {{"ID", copias[1]}}).asInteger(), 41);
    // The source keeps its own number and status.
    EXPECT_EQ(valor(QStringLiteral("SELECT NCT FROM CTE WHERE ID = :ID"), {{"ID", origem}}).asInteger(), 12);
    EXPECT_EQ(valor(QStringLiteral("SELECT CSTAT FROM CTE WHERE ID = :ID"), {{"ID", origem}}).asInteger(), 100);

    // What belongs to the transmission of the source must not reach the copy, or an unsent
    // document would appear authorised under another's key.
    for (const char *coluna : {"CHAVE", "CSTAT", "NPROT", "XMOTIVO", "XML"})
        EXPECT_TRUE(valor(QStringLiteral("SELECT %1 FROM CTE WHERE ID = :ID").arg(QString::fromLatin1(coluna)),
                          {{"ID", novo}})
                        .ehNulo())
            << coluna;
    for (const char *coluna : {"ID_TOMADOR", "ID_REMETENTE", "ID_EXPEDIDOR", "CST", "VTPREST", "VCARGA", "PROPRED",
                               "RNTRC", "XOBS", "UFFIM"})
        EXPECT_EQ(valor(QStringLiteral("SELECT %1 FROM CTE WHERE ID = :ID").arg(QString::fromLatin1(coluna)),
                        {{"ID", novo}})
                      .asString(),
                  valor(QStringLiteral("SELECT %1 FROM CTE WHERE ID = :ID").arg(QString::fromLatin1(coluna)),
                        {{"ID", origem}})
                      .asString())
            << coluna;

    // Turns the rows of a query into strings, fields joined by a bar, so the children of two
    // documents can be compared in one step, values and order together.
    const auto linhas = [this](const char *sql, int id) {
        TMemDataset d;
        term.dm->Copia(d, QString::fromLatin1(sql), {{"ID", id}});
        QStringList l;
        for (d.primeiro(); !d.eof(); d.proximo()) {
            QStringList campos;
            for (const QString &c : d.colunas())
                campos << d.campo(c).asString();
            l << campos.join(QLatin1Char('|'));
        }
        return l;
    };
    // Ordering by ID makes the comparison cover insertion order too: the copy's lines must be
    // written in the sequence of the source's.
    const char *cargas = "SELECT CUNID, TPMED, QCARGA FROM CTE_INF_CARGA WHERE ID_CTE = :ID ORDER BY ID";
    const char *chaves = "SELECT CHAVE FROM CTE_CHAVES WHERE ID_CTE = :ID ORDER BY ID";
    const char *icms = "SELECT VBC, PICMS, VICMS, PREDBC, VCRED, PREDBCOUTRAUF, VBCOUTRAUF, PICMSOUTRAUF, "
                       "VICMSOUTRAUF FROM CTE_ICMS WHERE ID_CTE = :ID";
    // The size is checked first, because two empty lists would also compare equal.
    EXPECT_EQ(linhas(cargas, novo).size(), 3);
    EXPECT_EQ(linhas(cargas, novo), linhas(cargas, origem));
    EXPECT_EQ(linhas(chaves, novo), linhas(chaves, origem));
    EXPECT_EQ(linhas(icms, novo).size(), 1);
    EXPECT_EQ(linhas(icms, novo), linhas(icms, origem));
    // Previous CT-e keys are not copied.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTE_CHAVES_ANT_CTE WHERE ID_CTE = :ID"), novo), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTE_CHAVES_ANT_CTE WHERE ID_CTE = :ID"), origem), 2);
    // No copy ever waits with series 0 and number 0 but the old one.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE WHERE SERIE = 0 AND NCT = 0")).asInteger(), 1);
    guardaParaExame(QStringLiteral("clone-ids.txt"), QByteArray::number(origem) + " " + QByteArray::number(novo));
    guardaBancoParaExame();
}

// filhos is not called, so the source has no row in CTE_ICMS. The copy must still receive one,
// filled with zeros.
TEST_F(DadosCTE, ASourceWithoutICMSIsClonedWithZeros)
{
    partes();
    cfg().setNumeroCTE(10);
    const int origem = linha(1, 1);
    TCTE c = cte();
    c.ID_CTE = origem;
    ASSERT_TRUE(c.Clonar());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTE_ICMS WHERE ID_CTE = :ID"), c.ID_CTE), 1);
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT VBC FROM CTE_ICMS WHERE ID_CTE = :ID"), {{"ID", c.ID_CTE}}).asCurrency().isZero());
}

// The clone collides on series 1, number 5. The copied row, its cargo lines and the counter step
// have to be undone together.
TEST_F(DadosCTE, AFailedCloneLeavesNoCopyAndGivesTheNumberBack)
{
    partes();
    cfg().setSerieCTE(1);
    cfg().setNumeroCTE(5);
    const int origem = linha(1, 2);
    filhos(origem);
    linha(1, 5); // the number the clone would take
    const int antes = valor(QStringLiteral("SELECT COUNT(*) FROM CTE")).asInteger();
    const int cargasAntes = valor(QStringLiteral("SELECT COUNT(*) FROM CTE_INF_CARGA")).asInteger();
    TCTE c = cte();
    c.ID_CTE = origem;
    EXPECT_EXCECAO_INICIA(ErroBanco, c.Clonar(), QStringLiteral("Erro ao clonar CTE!\r"));
    // After a failure the object must still point at the source, since an id of the undone copy
    // would lead later calls to a row that does not exist.
    EXPECT_EQ(c.ID_CTE, origem);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE")).asInteger(), antes);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE_INF_CARGA")).asInteger(), cargasAntes);
    EXPECT_EQ(contador(), 5);

    // A source that is gone.
    c.ID_CTE = 999999;
    // An id without a row ends in the same error as a collision, again before any number is used
    // up.
    EXPECT_EXCECAO_INICIA(ErroBanco, c.Clonar(), QStringLiteral("Erro ao clonar CTE!\r"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE")).asInteger(), antes);
    EXPECT_EQ(contador(), 5);
}

// Rows at 23:59:59 on 31 December, at midnight on 1 January and at 23:59 on 30 November pin both
// ends of the month, so a limit that drops the last day or admits its neighbours changes the
// count.
TEST_F(DadosCTE, TheMonthListFiltersByTakerAndTotalsOnlyItsAuthorisedRows)
{
    partes();
    const QDateTime dezembro(QDate(2026, 12, 5), QTime(9, 0));
    // Keeps the first taker's id, because tomador is reassigned further down to make linha write a
    // row for somebody else.
    const int outro = tomador;
    const int a = linha(1, 1, 0, 4, dezembro);
    const int b = linha(1, 2, 0, 4, dezembro.addDays(25)); // 30th, late
    const int nulo = linha(1, 3, 0, 4, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    linha(1, 4, 0, 4, QDateTime(QDate(2027, 1, 1), QTime(0, 0)));  // next month
    linha(1, 5, 0, 4, QDateTime(QDate(2026, 11, 30), QTime(23, 59))); // last month
    tomador = remetente;
    const int deOutro = linha(1, 6, 0, 4, dezembro);
    // Two authorised rows of 100 for different takers, then a cancelled one of 50: the total must
    // be 200 without a taker filter and 100 with it.
    executa(QStringLiteral("UPDATE CTE SET CSTAT = 100, VTPREST = 100 WHERE ID IN (:A, :B)"), {{"A", a}, {"B", deOutro}});
    executa(QStringLiteral("UPDATE CTE SET CSTAT = 101, VTPREST = 50 WHERE ID = :B"), {{"B", b}});

    TCTE c = cte();
    // A day in the middle of the month: Periodo selects the whole month, not the days from that
    // date on.
    c.Periodo = QDate(2026, 12, 15);
    // Listar leaves the dataset positioned on the row with this id, so a refreshed list can keep
    // its selection. With 0, as below, it stays on the first row.
    c.ID = b;
    TMemDataset d;
    c.Listar(d);
    // The four are a, b, the never transmitted row and the other taker's; the January and November
    // rows stay out.
    EXPECT_EQ(c.QTD_REG, 4);
    EXPECT_EQ(d.campo(QStringLiteral("ID")).asInteger(), b);
    EXPECT_EQ(c.Total, Currency(200));

    c.ID_TOMADOR = outro;
    c.ID = 0;
    c.Listar(d);
    EXPECT_EQ(c.QTD_REG, 3);
    // Newest first, and the row never transmitted shows an empty status.
    EXPECT_EQ(d.campo(QStringLiteral("ID")).asInteger(), nulo);
    EXPECT_TRUE(d.campo(QStringLiteral("CSTAT")).ehNulo());
    EXPECT_EQ(c.Total, Currency(100));
}

// The status is a Valor so that an empty one can stand for NULL, a row never transmitted. An
// invalid esperado means that nothing is pending.
struct CasoPendente {
    const char *nome;
    QList<std::pair<Valor, QDate>> linhas; // status, emission
    QDate esperado;
};

// Statuses 100, 101, 102, 302 and 526 count as final, while 204, 0 and NULL are pending. In SQL a
// NULL is neither in nor not in a list, so a plain NOT IN filter would lose the never sent rows.
// In the last case d1 is earlier but final, so the answer is d2, although a d3 row was inserted
// first.
TEST_F(DadosCTE, TheOldestPendingIsTheEarliestRowNotFinalAndANeverSentRowIsPending)
{
    partes();
    const QDate d1(2026, 10, 1), d2(2026, 11, 1), d3(2026, 12, 1);
    const CasoPendente casos[] = {
        {"nenhuma", {}, QDate()},
        {"so finais", {{100, d1}, {101, d2}, {102, d3}, {302, d1}, {526, d2}}, QDate()},
        {"nunca transmitida", {{100, d1}, {Valor(), d2}}, d2},
        {"a mais antiga", {{204, d3}, {0, d2}, {Valor(), d3}, {100, d1}}, d2},
    };
    int numero = 0;
    for (const CasoPendente &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case starts from an empty table, or a pending row of the previous one would decide
        // the result.
        executa(QStringLiteral("DELETE FROM CTE"));
        for (const auto &[status, dia] : caso.linhas) {
            const int id = linha(1, ++numero, 0, 3, QDateTime(dia, QTime(10, 0)));
            executa(QStringLiteral("UPDATE CTE SET CSTAT = :S WHERE ID = :ID"), {{"S", status}, {"ID", id}});
        }
        TCTE c = cte();
        c.PrimeiroPendente();
        EXPECT_EQ(c.DATA_EMISSAO, caso.esperado);
    }
}

// A key is typed or pasted with separators, so InserirChave has to strip them before it validates
// and stores; the four wrong keys must leave no row behind.
TEST_F(DadosCTE, KeysAreStoredAsTheirDigitsAndAWrongOneIsRefused)
{
    partes();
    const int id = linha(1, 1);
    TCTE c = cte();
    c.ID_CTE = id;
    const QString chave = chaveDe(55, 7);
    QString mostrada;
    // Builds the key in eleven groups of four, followed in turn by a dot and a space, with a dot
    // also after the last group.
    for (int i = 0; i < 44; i += 4)
        mostrada += chave.mid(i, 4) + (i % 8 ? QStringLiteral(" ") : QStringLiteral("."));
    c.CHAVE = mostrada;
    EXPECT_TRUE(c.InserirChave());
    QString errada = chave;
    // Raises the final check digit by one, with 9 wrapping to 0, so the key keeps its 44 digits
    // and only the check digit calculation can reject it.
    errada[43] = QChar(u'0' + (chave[43].digitValue() + 1) % 10);
    for (const QString &ruim : {errada, chave.left(43), QString(), QStringLiteral("abc")}) {
        c.CHAVE = ruim;
        roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Chave inválida!"));
        EXPECT_FALSE(c.InserirChave()) << ruim.toStdString();
    }
    EXPECT_TRUE(roteiro->cumprido());
    TMemDataset d;
    c.ListarChaves(d);
    EXPECT_EQ(c.QTD_REG, 1);
    EXPECT_EQ(d.campo(QStringLiteral("CHAVE")).asString(), chave);

    // ExcluirChave finds its row by ID_CHAVES, not by the text in CHAVE, which still holds the
    // last wrong key here.
    c.ID_CHAVES = d.campo(QStringLiteral("ID")).asInteger();
    c.ExcluirChave();
    c.ListarChaves(d);
    EXPECT_EQ(c.QTD_REG, 0);
}

// Only zero is refused. Negative quantities are stored and lower the sum, so a check for values
// above zero would break this behaviour.
TEST_F(DadosCTE, ACargoLineOfQuantityZeroIsRefusedANegativeOneIsKept)
{
    partes();
    const int id = linha(1, 1);
    TCTE c = cte();
    c.ID_CTE = id;
    c.CUNID = 1;
    c.TPMED = QStringLiteral("  PESO  ");
    c.QCARGA = Currency();
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("Digite um valor válido para a quantidade de carga."));
    EXPECT_FALSE(c.InserirInfCarga());
    c.QCARGA = Currency::parseC(QStringLiteral("-2.5"));
    EXPECT_TRUE(c.InserirInfCarga());
    c.QCARGA = Currency::parseC(QStringLiteral("10.1234"));
    EXPECT_TRUE(c.InserirInfCarga());
    TMemDataset d;
    c.ListarInfCarga(d);
    EXPECT_EQ(c.QTD_REG, 2);
    EXPECT_EQ(d.campo(QStringLiteral("TPMED")).asString(), QStringLiteral("PESO"));
    // -2.5 + 10.1234 = 7.6234; the refused line adds nothing and the four decimals are kept.
    EXPECT_EQ(c.SomaQCarga(id), Currency::parseC(QStringLiteral("7.6234")));
    c.ID_INFO_CARGA = d.campo(QStringLiteral("ID")).asInteger();
    c.ExcluirInfCarga();
    // The dataset stood on the first line listed, the negative one, so removing it leaves 10.1234.
    EXPECT_EQ(c.SomaQCarga(id), Currency::parseC(QStringLiteral("10.1234")));
    // A document without cargo lines sums to zero, although SQL's SUM over no rows gives NULL.
    EXPECT_TRUE(c.SomaQCarga(999999).isZero());
}

TEST_F(DadosCTE, PreviousKeysAndTheICMSRow)
{
    partes();
    const int id = linha(1, 1);
    TCTE c = cte();
    c.ID_CTE = id;
    // The previous CT-e has an issuer of its own; the list shows that party's name beside the key,
    // so the id must belong to an existing party.
    c.ID_EMISSOR_CTE_ANT = expedidor;
    c.CHAVE = QStringLiteral(" %1 ").arg(chaveDe(57, 3));
    c.InserirChaveAnterior();
    TMemDataset d;
    c.ListarChavesAnteriores(d);
    ASSERT_EQ(c.QTD_REG, 1);
    EXPECT_EQ(d.campo(QStringLiteral("RAZAO")).asString(), QStringLiteral("EXPEDIDOR LOGISTICA LTDA"));
    EXPECT_EQ(d.campo(QStringLiteral("CHAVE")).asString(), chaveDe(57, 3));
    // Unlike ExcluirChave, this one takes the row's id as an argument instead of reading it from a
    // field of the object.
    c.ExcluirChaveAnterior(d.campo(QStringLiteral("ID")).asInteger());
    c.ListarChavesAnteriores(d);
    EXPECT_EQ(c.QTD_REG, 0);

    // No row reads as zeros; saving twice keeps one row with the last values.
    c.VBC = Currency(7);
    c.CarregarICMS();
    EXPECT_TRUE(c.VBC.isZero());
    c.VBC = Currency(100);
    c.PICMS = Currency(12);
    c.SalvarICMS();
    // The second save must update the row the first one created. VBC and PICMS stay at 100 and 12
    // while this field is added.
    c.VICMSOUTRAUF = Currency::parseC(QStringLiteral("3.3333"));
    c.SalvarICMS();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTE_ICMS WHERE ID_CTE = :ID"), id), 1);
    TCTE l = cte();
    l.ID_CTE = id;
    l.CarregarICMS();
    EXPECT_EQ(l.VBC, Currency(100));
    EXPECT_EQ(l.PICMS, Currency(12));
    EXPECT_EQ(l.VICMSOUTRAUF, Currency::parseC(QStringLiteral("3.3333")));
}

TEST_F(DadosCTE, DeletingACTeTakesItsChildrenWithIt)
{
    partes();
    const int id = linha(1, 1);
    filhos(id);
    // Adds a correction letter and an event by hand, so that the counts of zero for these two
    // tables prove a deletion.
    executa(QStringLiteral("INSERT INTO CTE_CARTA_CORRECAO (ID_CTE, SEQUENCIA) VALUES (:ID, 1)"), {{"ID", id}});
    executa(QStringLiteral("INSERT INTO CTE_EVENTOS (ID_CTE) VALUES (:ID)"), {{"ID", id}});
    TCTE c = cte();
    c.ID_CTE = id;
    c.Excluir();
    // Whole tables are counted without a filter, which works because this document is the only one
    // in the database.
    for (const char *t : {"CTE", "CTE_INF_CARGA", "CTE_CHAVES", "CTE_CHAVES_ANT_CTE", "CTE_ICMS", "CTE_CARTA_CORRECAO",
                          "CTE_EVENTOS"})
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t))).asInteger(), 0) << t;
}

// The row keeps status 100 after a cancellation: the reprint learns it from the
// stored events, and only an accepted cancellation counts.
TEST_F(DadosCTE, OnlyAnAcceptedCancellationAmongTheStoredEventsMarksTheDocumentCancelled)
{
    partes();
    const int id = linha(1, 1);
    EXPECT_FALSE(DocumentoTransporte::Cancelado(*term.dm, DocumentoTransporte::TTabela::CTE, id));
    // Stores one more event and returns the verdict over everything stored so far. The rows
    // accumulate, so the calls below depend on their order.
    const auto evento = [&](const char *tpEvento, const char *cStat) {
        executa(QStringLiteral("INSERT INTO CTE_EVENTOS (ID_CTE, XML) VALUES (:ID, :XML)"),
                {{"ID", id},
                 {"XML", QStringLiteral("<procEventoCTe><eventoCTe><infEvento><tpEvento>%1</tpEvento></infEvento>"
                                        "</eventoCTe><retEventoCTe><infEvento><cStat>%2</cStat><tpEvento>%1</tpEvento>"
                                        "</infEvento></retEventoCTe></procEventoCTe>")
                             .arg(QLatin1String(tpEvento), QLatin1String(cStat))}});
        return DocumentoTransporte::Cancelado(*term.dm, DocumentoTransporte::TTabela::CTE, id);
    };
    EXPECT_FALSE(evento("110110", "135")) << "a correction letter";
    // Right event type but status 573: the type alone must not count as a cancellation.
    EXPECT_FALSE(evento("110111", "573")) << "a refused cancellation";
    // The accepted cancellation must be found although a correction letter and a refused attempt
    // were stored before it.
    EXPECT_TRUE(evento("110111", "135"));
    EXPECT_FALSE(DocumentoTransporte::Cancelado(*term.dm, DocumentoTransporte::TTabela::CTE, linha(1, 2)))
        << "another document's events";
}

TEST_F(DadosCTE, TheCodeListsCarryTheirCodesAndSelectTheDefault)
{
    // A list function with its expected number of entries and the code and text of the entry it
    // preselects.
    struct Caso {
        DocumentoTransporte::TListaPadrao (*lista)();
        int itens;
        int padrao;
        const char *textoPadrao;
    };
    const Caso casos[] = {
        {&TCTE::ListaCFOP, 29, 6351, "6351"},        {&TCTE::ListaTomador, 5, 3, "Destinatário"},
        {&TCTE::ListaTipoCTe, 4, 0, "Normal"},       {&TCTE::ListaTipoServico, 5, 0, "Normal"},
        {&TCTE::ListaIndIEToma, 3, 1, "Contribuinte"}, {&TCTE::ListaCST, 7, 1001, "Simples"},
        {&TCTE::ListaUnidades, 5, 3, "UNIDADE"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.textoPadrao);
        const DocumentoTransporte::TListaPadrao lista = caso.lista();
        EXPECT_EQ(lista.itens.size(), caso.itens);
        // Stops the test on a bad index, because the next lines use it to access the list.
        ASSERT_TRUE(lista.selecionado >= 0 && lista.selecionado < lista.itens.size());
        EXPECT_EQ(lista.itens[lista.selecionado].second, caso.padrao);
        EXPECT_EQ(lista.itens[lista.selecionado].first, QString::fromUtf8(caso.textoPadrao));
    }
    const TListaCodigos cst = TCTE::ListaCST().itens;
    // Also fixes the position of an entry that is not the default: code 1000 sits sixth, and its
    // text must stay paired with it.
    EXPECT_EQ(cst[5].first, QStringLiteral("Outra UF"));
    EXPECT_EQ(cst[5].second, 1000);
}

} // namespace
