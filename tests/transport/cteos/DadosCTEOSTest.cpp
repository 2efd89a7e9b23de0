// The CTEOS table through TCTEOS: new rows with their defaults and numbers, the save
// rules and checks, the clone, the month list, the pending date and deletion, on a
// real database.
#include "FixturaCTEOS.h"

#include "../AutoridadeTransporte.h"

#include "testutil/Excecao.h"


namespace {

// Rows are planted with linha, worked on through TCTEOS and read back with coluna or a second
// TCTEOS, so the checks see what the table holds and not only what the object still has in its
// fields.
class DadosCTEOS : public BancoCTEOS
{
protected:
    // The database of each test, kept for a look with isql-fb when asked.
    void TearDown() override
    {
        // GuardaBanco still needs term after this call, so the base TearDown must leave it usable.
        BancoCTEOS::TearDown();
        AutoridadeTransporte::GuardaBanco(term, "TROVEX_CTE_EXAME");
    }
    // The next number as the database holds it.
    int contador()
    {
        // Read by SQL and not through cfg(), so a number given back after a failure is checked in
        // the table itself. The value is stored as text, and text that is not a number reads as 0.
        return valor(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = 'CTEOS_NUMERO'")).asString().toInt();
    }
    // The column name is spliced into the statement because a parameter cannot stand for an
    // identifier, so pass only literals here. The Valor comes back unconverted, which lets callers
    // tell a null from a 0 or an empty text.
    Valor coluna(const char *nome, int id)
    {
        return valor(QStringLiteral("SELECT %1 FROM CTEOS WHERE ID = :ID").arg(QString::fromLatin1(nome)), {{"ID", id}});
    }
};

// The counter starts at 250: the first Novo takes 250, the second 251, and 252 is left. The rows
// planted by linha in between carry their own numbers and do not move it.
TEST_F(DadosCTEOS, ANewRowTakesTheDefaultsTheNewestRowsVehicleAndTextsAndTheNextNumber)
{
    cfg().setSerieCTEOS(2);
    cfg().setNumeroCTEOS(250);
    cfg().setCRT_Emissor(3);
    cfg().setUFEmissor(QStringLiteral("PR"));
    // A fixed clock makes the issue and trip times comparable exactly.
    const QDateTime agora(QDate(2026, 12, 14), QTime(9, 15));

    // The very first row: nothing to take from.
    TCTEOS p = cteos();
    p.Agora = [agora] { return agora; };
    const int primeiro = p.Novo();
    ASSERT_GT(primeiro, 0);
    EXPECT_EQ(p.ID_CTEOS, primeiro);
    EXPECT_EQ(p.NCT, 250);
    EXPECT_TRUE(coluna("VEIC_PLACA", primeiro).asString().isEmpty());

    // An older and a newer row with their vehicles: the newest one's are taken.
    Linha l;
    // The number does not decide which row is the newest: the first row has the highest, 250, but
    // no plate, while the values expected below come from row 11, planted last.
    l.numero = 10;
    l.placa = QStringLiteral("OLD1A11");
    linha(l);
    l.numero = 11;
    l.placa = QStringLiteral("NEW2B22");
    linha(l);

    TCTEOS c = cteos();
    c.Agora = [agora] { return agora; };
    // The padding checks the trimming, and the text itself checks that a value set before Novo
    // wins over the one in the newest row.
    c.XDESCRSERV = QStringLiteral("  VIAGEM DO OPERADOR  ");
    const int id = c.Novo();
    EXPECT_EQ(c.NCT, 251);
    EXPECT_EQ(contador(), 252);

    // A fresh object is loaded, so nothing left in c by Novo can satisfy the checks.
    TCTEOS r = cteos();
    r.ID_CTEOS = id;
    r.Carregar();
    EXPECT_EQ(r.SERIE, 2);
    EXPECT_EQ(r.NCT, 251);
    EXPECT_EQ(r.CRT, 3);
    // CFOP 5353, type 0 and service 6 are the same codes that the lists select by default; a
    // change to one side needs the other.
    EXPECT_EQ(r.CFOP, 5353);
    EXPECT_EQ(r.TPCTEOS, 0);
    EXPECT_EQ(r.TPSERV, 6);
    EXPECT_EQ(r.CST, 40);
    EXPECT_EQ(r.NATOP, QStringLiteral("Serviço de Transporte"));
    // This start is the one for an issuer in PR; for another state the issuer's own municipality
    // is used, as the next test checks.
    EXPECT_EQ(r.CMUNINI, 4104709);
    EXPECT_EQ(r.XMUNINI, QStringLiteral("CARLÓPOLIS"));
    EXPECT_EQ(r.UFINI, QStringLiteral("PR"));
    // The end of the trip gets a municipality code while its name and state stay empty.
    EXPECT_EQ(r.CMUNFIM, 3515400);
    EXPECT_TRUE(r.XMUNFIM.isEmpty());
    EXPECT_TRUE(r.UFFIM.isEmpty());
    EXPECT_TRUE(r.VTPREST.isZero());
    EXPECT_EQ(r.VEIC_PLACA, QStringLiteral("NEW2B22"));
    EXPECT_EQ(r.VEIC_UF, QStringLiteral("PR"));
    EXPECT_EQ(r.VEIC_RENAVAM, QStringLiteral("12345678901"));
    EXPECT_EQ(r.CPLXOBX, QStringLiteral("SAIDA AS 7H|RETORNO AS 22H"));
    // What the caller gave is kept (trimmed), not the newest row's.
    EXPECT_EQ(r.XDESCRSERV, QStringLiteral("VIAGEM DO OPERADOR"));
    // These two start empty: which of them a row keeps depends on the end state, which is not
    // chosen yet, and Salvar settles it.
    EXPECT_TRUE(r.TAF.isEmpty());
    EXPECT_TRUE(r.NROREGESTADUAL.isEmpty());
    EXPECT_EQ(r.DHVIAGEM, agora);
    EXPECT_EQ(coluna("DHEMI", id).asDateTime(), agora);
    EXPECT_EQ(coluna("CSTAT", id).asInteger(), 0);
    // The integer check alone might not tell a null from a 0. A new row holds a real 0, unlike a
    // clone, whose status is null.
    EXPECT_FALSE(coluna("CSTAT", id).ehNulo());
    EXPECT_TRUE(coluna("ID_TOMADOR", id).ehNulo());
    EXPECT_TRUE(coluna("CHAVE", id).ehNulo());
    EXPECT_TRUE(coluna("XML", id).ehNulo());
}

TEST_F(DadosCTEOS, OutsideParanaANewServiceStartsAtTheIssuersOwnMunicipality)
{
    // Lower case on purpose: the row must hold the state as SC.
    cfg().setUFEmissor(QStringLiteral("sc"));
    cfg().setCodMunEmissor(4205407);
    cfg().setMunicipioEmissor(QStringLiteral("FLORIANOPOLIS"));
    TCTEOS c = cteos();
    const int id = c.Novo();
    EXPECT_EQ(coluna("UFINI", id).asString(), QStringLiteral("SC"));
    EXPECT_EQ(coluna("CMUNINI", id).asInteger(), 4205407);
    EXPECT_EQ(coluna("XMUNINI", id).asString(), QStringLiteral("FLORIANOPOLIS"));
}

TEST_F(DadosCTEOS, ANewRowWhoseNumberIsTakenFailsWholeAndGivesTheNumberBack)
{
    // Series 1 and number 7 are set to meet the planted row, so the insert is refused.
    cfg().setSerieCTEOS(1);
    cfg().setNumeroCTEOS(7);
    Linha l;
    l.numero = 7;
    linha(l);
    TCTEOS c = cteos();
    EXPECT_EXCECAO_INICIA(ErroBanco, c.Novo(), QStringLiteral("Erro ao criar CTEOS!\r"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTEOS")).asInteger(), 1);
    // Still 7 and not 8: the number is taken together with the row, so a failed insert leaves no
    // gap in the sequence.
    EXPECT_EQ(contador(), 7);
}

struct CasoSalvar {
    const char *nome;
    // Applied after the test has filled in valid values, so each case changes only what it is
    // about.
    std::function<void(TCTEOS &)> muda;
    const char *aviso; // nullptr: saved
};

// The order is proved by how much each case breaks: the first breaks all three rules, the second
// the last two, the third only the description. The warning shown is therefore the first rule that
// fails.
TEST_F(DadosCTEOS, SavingChecksTheValuesTheTakerAndTheDescriptionInOrder)
{
    cfg().setUFEmissor(QStringLiteral("PR"));
    const int tomador = tomadorPadrao();
    const CasoSalvar casos[] = {
        // The value check comes first, even without a taker or a description.
        {"valor um centavo acima",
         [](TCTEOS &c) {
             // With a service of 2000.00 this asks for 2000.01, the smallest amount refused; the
             // last case shows that exactly 2000.00 is saved.
             c.VREC = c.VTPREST + Currency::parseC(QStringLiteral("0.01"));
             c.ID_TOMADOR = 0;
             c.XDESCRSERV.clear();
         },
         "O Valor a Receber não pode ser maior que o valor total da prestação do serviço!"},
        {"sem tomador",
         [](TCTEOS &c) {
             c.ID_TOMADOR = 0;
             c.XDESCRSERV.clear();
         },
         "Escolha um tomador para o serviço!"},
        {"descricao em branco", [](TCTEOS &c) { c.XDESCRSERV = QStringLiteral("   "); },
         "O campo DESCRIÇÃO DO SERVIÇO é obrigatório!"},
        {"valor igual", [](TCTEOS &c) { c.VREC = c.VTPREST; }, nullptr},
    };
    int numero = 0;
    for (const CasoSalvar &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Linha l;
        l.numero = ++numero;
        const int id = linha(l);
        TCTEOS c = cteos();
        c.ID_CTEOS = id;
        c.Carregar();
        c.ID_TOMADOR = tomador;
        c.VTPREST = Currency(2000);
        c.VREC = Currency(1000);
        // A marker: after the call the column tells whether the row was written or kept the text
        // it was planted with.
        c.NATOP = QStringLiteral("ALTERADA");
        caso.muda(c);
        if (caso.aviso)
            roteiro->espera(Dialogos::Tipo::Aviso, QString::fromUtf8(caso.aviso));
        EXPECT_EQ(c.Salvar(), caso.aviso == nullptr);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(coluna("NATOP", id).asString(),
                  caso.aviso ? QStringLiteral("TRANSPORTE DE PASSAGEIROS") : QStringLiteral("ALTERADA"));
    }
}

struct CasoDestino {
    const char *uffim;
    const char *taf, *nroReg; // kept after the save
};

// A trip ending in the issuer's state carries the state registration, any other one
// the chartering term; the issuer's state decides, not a fixed one.
TEST_F(DadosCTEOS, TheEndStateKeepsEitherTheStateRegistrationOrTheCharteringTerm)
{
    const int tomador = tomadorPadrao();
    const QDateTime agora(QDate(2026, 12, 14), QTime(9, 0));
    // Two issuers show that the rule compares with the issuer's state: a trip ending in PR keeps
    // the registration when the issuer is in PR, but the chartering term when it is in SC.
    for (const char *ufEmissor : {"PR", "SC"}) {
        cfg().setUFEmissor(QString::fromLatin1(ufEmissor));
        const CasoDestino casos[] = {
            {ufEmissor, "", "PR12345"},
            {"SP", "123456789012", ""},
            {QString::fromLatin1(ufEmissor) == QLatin1String("PR") ? "SC" : "PR", "123456789012", ""},
        };
        // The rows stay in the table between issuers, so the numbers run 1 to 3 and then 11 to 13
        // to keep them apart.
        int numero = QString::fromLatin1(ufEmissor) == QLatin1String("PR") ? 0 : 10;
        for (const CasoDestino &caso : casos) {
            SCOPED_TRACE(std::string(ufEmissor) + " -> " + caso.uffim);
            Linha l;
            l.numero = ++numero;
            const int id = linha(l);
            TCTEOS c = cteos();
            c.Agora = [agora] { return agora; };
            c.ID_CTEOS = id;
            c.Carregar();
            c.ID_TOMADOR = tomador;
            c.UFFIM = QString::fromLatin1(caso.uffim);
            // Both are filled in every time, so the save has to empty the one that does not apply.
            c.TAF = QStringLiteral("123456789012");
            c.NROREGESTADUAL = QStringLiteral("PR12345");
            ASSERT_TRUE(c.Salvar());
            EXPECT_EQ(coluna("TAF", id).asString(), QString::fromLatin1(caso.taf));
            EXPECT_EQ(coluna("NROREGESTADUAL", id).asString(), QString::fromLatin1(caso.nroReg));
            EXPECT_EQ(coluna("UFFIM", id).asString(), QString::fromLatin1(caso.uffim));
        }
    }
}

TEST_F(DadosCTEOS, SavingRaisesAPastTripToNowAndMovesTheIssueDate)
{
    cfg().setUFEmissor(QStringLiteral("PR"));
    const int tomador = tomadorPadrao();
    const QDateTime agora(QDate(2026, 12, 14), QTime(9, 0));
    const QDateTime futura(QDate(2027, 1, 5), QTime(6, 0));
    // With the clock at 14 December 09:00, a trip on 1 December becomes 14 December 09:00, and one
    // on 5 January stays as given. The issue date becomes the clock's time in both cases.
    for (const QDateTime &viagem : {QDateTime(QDate(2026, 12, 1), QTime(6, 0)), futura}) {
        SCOPED_TRACE(viagem.toString(Qt::ISODate).toStdString());
        Linha l;
        l.numero = viagem == futura ? 2 : 1;
        const int id = linha(l);
        TCTEOS c = cteos();
        c.Agora = [agora] { return agora; };
        c.ID_CTEOS = id;
        c.Carregar();
        c.ID_TOMADOR = tomador;
        c.DHVIAGEM = viagem;
        ASSERT_TRUE(c.Salvar());
        const QDateTime esperada = viagem == futura ? futura : agora;
        // The object is corrected along with the row, so a caller that goes on using it has the
        // saved time.
        EXPECT_EQ(c.DHVIAGEM, esperada);
        EXPECT_EQ(coluna("DHVIAGEM", id).asDateTime(), esperada);
        EXPECT_EQ(coluna("DHEMI", id).asDateTime(), agora);
        EXPECT_EQ(coluna("ID_TOMADOR", id).asInteger(), tomador);
    }
}

TEST_F(DadosCTEOS, ACloneTakesTheNextNumberAtOnceAndNothingOfTheIssuedDocument)
{
    cfg().setSerieCTEOS(3);
    cfg().setNumeroCTEOS(40);
    const int tomador = tomadorPadrao();
    Linha l;
    l.numero = 12;
    l.tomador = tomador;
    const int origem = linha(l);
    // The source is made an authorised document, so the null checks below show that these columns
    // were left behind and were not simply empty before.
    executa(QStringLiteral("UPDATE CTEOS SET CSTAT = 100, CHAVE = '41261211222333000181670010000000121234567890', "
                           "NPROT = '141260000001', XMOTIVO = 'Autorizado', XML = 'xml' WHERE ID = :ID"),
            {{"ID", origem}});
    // A row of an older program waits under series 0 and number 0: a clone never
    // passes through that pair, so it never collides with it.
    executa(QStringLiteral("INSERT INTO CTEOS (SERIE, NCT, DHEMI) VALUES (0, 0, CURRENT_TIMESTAMP)"));

    const QDateTime agora(QDate(2026, 12, 14), QTime(11, 0));
    int copias[2] = {};
    for (int &copia : copias) {
        TCTEOS c = cteos();
        c.Agora = [agora] { return agora; };
        c.ID_CTEOS = origem;
        ASSERT_TRUE(c.Clonar());
        // After Clonar the object stands on the copy, no longer on the source.
        copia = c.ID_CTEOS;
        EXPECT_NE(copia, origem);
    }
    // The two clones took 40 and 41. Number and series come from the settings, not from the
    // source, which keeps its 12.
    EXPECT_EQ(contador(), 42);
    EXPECT_EQ(coluna("NCT", copias[0]).asInteger(), 40);
    EXPECT_EQ(coluna("SERIE", copias[0]).asInteger(), 3);
    EXPECT_EQ(coluna("NCT", copias[1]).asInteger(), 41);
    EXPECT_EQ(coluna("DHEMI", copias[0]).asDateTime(), agora);
    EXPECT_EQ(coluna("DHVIAGEM", copias[0]).asDateTime(), agora);
    EXPECT_EQ(coluna("NCT", origem).asInteger(), 12);
    EXPECT_EQ(coluna("CSTAT", origem).asInteger(), 100);
    // The status of a copy is null and not 0, so code that looks for unanswered rows has to accept
    // both.
    for (const char *c : {"CHAVE", "CSTAT", "NPROT", "XMOTIVO", "XML"})
        EXPECT_TRUE(coluna(c, copias[0]).ehNulo()) << c;
    // Compared as text so that one loop serves numbers, amounts and strings alike.
    for (const char *c : {"CRT", "ID_TOMADOR", "CFOP", "TPCTE", "TPSERV", "VTPREST", "VREC", "NATOP", "CST", "CMUNINI",
                          "CMUNFIM", "UFINI", "UFFIM", "XMUNINI", "XMUNFIM", "TAF", "VEIC_PLACA", "VEIC_UF",
                          "VEIC_RENAVAM", "CPLXOBX", "XDESCRSERV", "NROREGESTADUAL"})
        EXPECT_EQ(coluna(c, copias[0]).asString(), coluna(c, origem).asString()) << c;
}

TEST_F(DadosCTEOS, AFailedCloneLeavesNoCopyAndGivesTheNumberBack)
{
    cfg().setSerieCTEOS(1);
    cfg().setNumeroCTEOS(5);
    Linha l;
    l.numero = 2;
    const int origem = linha(l);
    l.numero = 5; // the number the clone would take
    linha(l);
    TCTEOS c = cteos();
    c.ID_CTEOS = origem;
    EXPECT_EXCECAO_INICIA(ErroBanco, c.Clonar(), QStringLiteral("Erro ao clonar CTEOS!\r"));
    // On failure the object still points at the source, not at a copy that does not exist.
    EXPECT_EQ(c.ID_CTEOS, origem);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTEOS")).asInteger(), 2);
    EXPECT_EQ(contador(), 5);

    // A source that is gone.
    c.ID_CTEOS = 999999;
    // A missing source raises the same error as a taken number and uses up no number either.
    EXPECT_EXCECAO_INICIA(ErroBanco, c.Clonar(), QStringLiteral("Erro ao clonar CTEOS!\r"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTEOS")).asInteger(), 2);
    EXPECT_EQ(contador(), 5);
}

// December holds rows 1, 2, 3 and 6. Rows 2 (cancelled) and 3 (status 0) are listed but not
// summed, so the total is 100 + 300 = 400; for the first taker alone it is three rows and 100.
TEST_F(DadosCTEOS, TheMonthListFiltersByTakerAndTotalsOnlyItsAuthorisedRows)
{
    const int um = tomadorPadrao();
    const int outro = cliente(QStringLiteral("ESCOLA ESTADUAL"), QString(), QStringLiteral("52998224725"), QString(), 9);
    const QDateTime dezembro(QDate(2026, 12, 5), QTime(9, 0));
    const auto nova = [&](int numero, int tomador, const QDateTime &dhemi, int cstat, int valorServico) {
        Linha l;
        l.numero = numero;
        l.tomador = tomador;
        l.dhemi = dhemi;
        l.cstat = cstat;
        l.vtprest = Currency(valorServico);
        return linha(l);
    };
    nova(1, um, dezembro, 100, 100);
    const int b = nova(2, um, dezembro.addDays(25), 101, 50);
    // The last second of the month belongs to it, and midnight of 1 January, in the next row, does
    // not.
    const int ultima = nova(3, um, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), 0, 70);
    nova(4, um, QDateTime(QDate(2027, 1, 1), QTime(0, 0)), 100, 1000);   // next month
    nova(5, um, QDateTime(QDate(2026, 11, 30), QTime(23, 59)), 100, 1000); // last month
    nova(6, outro, dezembro, 100, 300);

    TCTEOS c = cteos();
    // A day in the middle: the whole month is listed whichever day is given.
    c.Periodo = QDate(2026, 12, 15);
    // ID names the row the dataset should stand on after the listing. With 0, as further down, it
    // stands on row 3, the latest of that taker.
    c.ID = b;
    TMemDataset d;
    c.Listar(d);
    EXPECT_EQ(c.QTD_REG, 4);
    EXPECT_EQ(d.campo(QStringLiteral("ID")).asInteger(), b);
    EXPECT_EQ(c.Total, Currency(400));

    c.ID_TOMADOR = um;
    c.ID = 0;
    c.Listar(d);
    EXPECT_EQ(c.QTD_REG, 3);
    EXPECT_EQ(d.campo(QStringLiteral("ID")).asInteger(), ultima);
    EXPECT_EQ(d.campo(QStringLiteral("FANTASIA")).asString(), QStringLiteral("EXCURSOES SERRA AZUL"));
    EXPECT_EQ(c.Total, Currency(100));

    // A month without rows: an empty list and a total of 0.
    c.Periodo = QDate(2026, 6, 1);
    // This row is not in the month asked for, which must not make the listing fail. The total also
    // has to drop from the 100 of the call before.
    c.ID = b;
    c.Listar(d);
    EXPECT_EQ(c.QTD_REG, 0);
    EXPECT_TRUE(c.Total.isZero());
}

// An invalid QDateTime as the expected value means that nothing is pending; an empty Valor stands
// for a null status.
struct CasoPendente {
    const char *nome;
    QList<std::pair<Valor, QDateTime>> linhas; // status, emission
    QDateTime esperado;
};

// Statuses 100, 101, 102, 302 and 526 count as final; null, 0 and 204 are pending. In the last
// case the earliest row of all, d1, is final, so the answer is d2.
TEST_F(DadosCTEOS, TheOldestPendingIsTheEarliestRowNotFinalAndANeverAnsweredRowIsPending)
{
    const QDateTime d1(QDate(2026, 10, 1), QTime(10, 0)), d2(QDate(2026, 11, 1), QTime(10, 0)),
        d3(QDate(2026, 12, 1), QTime(10, 0));
    const CasoPendente casos[] = {
        {"nenhuma", {}, QDateTime()},
        {"so finais", {{100, d1}, {101, d2}, {102, d3}, {302, d1}, {526, d2}}, QDateTime()},
        {"clone nunca respondido", {{100, d1}, {Valor(), d2}}, d2},
        // Inserted newest first: the oldest is found by its date, not by the order.
        {"a mais antiga", {{204, d3}, {Valor(), d3}, {0, d2}, {100, d1}}, d2},
    };
    int numero = 0;
    for (const CasoPendente &caso : casos) {
        SCOPED_TRACE(caso.nome);
        executa(QStringLiteral("DELETE FROM CTEOS"));
        for (const auto &[status, dia] : caso.linhas) {
            Linha l;
            l.numero = ++numero;
            l.dhemi = dia;
            l.cstat = status;
            linha(l);
        }
        // A new object for each case, so a date found earlier cannot pass for the result.
        TCTEOS c = cteos();
        c.PrimeiroPendente();
        EXPECT_EQ(c.DATA_EMISSAO, caso.esperado);
    }
}

// One event and one correction letter hang on the only document, so all three tables must count 0
// afterwards; a child row left behind would show here.
TEST_F(DadosCTEOS, DeletingACTeOSTakesItsEventsAndLettersWithIt)
{
    const int id = linha(Linha{});
    executa(QStringLiteral("INSERT INTO CTEOS_EVENTOS (ID_CTEOS, DATA) VALUES (:ID, CURRENT_DATE)"), {{"ID", id}});
    executa(QStringLiteral("INSERT INTO CTEOS_CARTA_CORRECAO (ID_CTEOS, SEQUENCIA) VALUES (:ID, 1)"), {{"ID", id}});
    TCTEOS c = cteos();
    c.ID_CTEOS = id;
    c.Excluir();
    for (const char *t : {"CTEOS", "CTEOS_EVENTOS", "CTEOS_CARTA_CORRECAO"})
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t))).asInteger(), 0) << t;
}

TEST_F(DadosCTEOS, TheCodeListsCarryTheirCodesAndSelectTheDefault)
{
    struct Caso {
        // The lists are static members, so a plain function pointer holds them and no TCTEOS is
        // needed.
        DocumentoTransporte::TListaPadrao (*lista)();
        QStringList itens;
        int padrao;
        const char *textoPadrao;
    };
    const Caso casos[] = {
        {&TCTEOS::ListaCFOP, {"6353", "5353"}, 5353, "5353"},
        {&TCTEOS::ListaTipoCTe, {"Normal"}, 0, "Normal"},
        {&TCTEOS::ListaTipoServico, {"Transporte de Pessoas"}, 6, "Transporte de Pessoas"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.textoPadrao);
        const DocumentoTransporte::TListaPadrao lista = caso.lista();
        QStringList itens;
        for (const auto &item : lista.itens)
            itens << item.first;
        // The order counts too: 5353 comes second in its list, so its default is index 1 and not
        // simply the first item.
        EXPECT_EQ(itens, caso.itens);
        // An assertion that ends the test, because the index is used right below and one out of
        // range would read past the list.
        ASSERT_TRUE(lista.selecionado >= 0 && lista.selecionado < lista.itens.size());
        EXPECT_EQ(lista.itens[lista.selecionado].second, caso.padrao);
        EXPECT_EQ(lista.itens[lista.selecionado].first, QString::fromUtf8(caso.textoPadrao));
    }
}

} // namespace
