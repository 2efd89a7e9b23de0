// The CT-e OS editor driven by the keyboard and the mouse on the embedded database,
// the client list picked from for real, the document built and signed on "Salvar".
#include "FixturaCTEOS.h"

#include "../EditoresTransporte.h"
#include "../TelasTransporte.h"
#include "app/QVBase.h"
#include "transport/cteos/UnitCTEOS_2.h"
#include "platform/core/Literais.h"

namespace {

using ::Literais::S;

// Fixture for the editor tests. A test writes a row straight into CTEOS, opens the real form on
// it, works its widgets by object name and then reads the columns back from the database. Dialogs
// are answered by a script (roteiro): the expected question, its text and the answer are queued
// before the action that raises it, and cumprido() then tells whether the whole queue was used.
class TelaEditorCTEOS : public EmissaoCTEOS
{
protected:
    // The base builds the database and the settings. A failed ASSERT there only leaves the base's
    // own SetUp, so the failure is looked up here before a client is written on a half-built
    // fixture.
    void SetUp() override
    {
        EmissaoCTEOS::SetUp();
        if (HasFatalFailure())
            return;
        tomador = tomadorPadrao();
    }
    // Reads one column of one row from the database, so a test sees what was stored and not what
    // the form shows. A column name cannot be a bound parameter and goes in as text; the id is
    // bound.
    Valor col(int id, const char *c)
    {
        return valor(S("SELECT %1 FROM CTEOS WHERE ID = :ID").arg(QString::fromLatin1(c)), {{"ID", id}});
    }
    // The editor shown on its own (not modal), activated: its opening runs.
    std::unique_ptr<TFormCTEOS_2> editor(TAcao acao, int id)
    {
        // The form's own id setter is handed over as a member pointer, so the shared helper needs
        // no knowledge of this class. Id 0 goes with acNovo, where no row exists yet.
        return abreEditor(acao, id, &TFormCTEOS_2::setID_CTEOS);
    }
    // A row of the taker, travelling from Curitiba to São Paulo.
    int linhaComTomador(int numero)
    {
        // The fields not set here keep the fixture's defaults, and the tests count on them: term
        // 123456789012, total and value to receive 2500, end state SP, series 1.
        Linha l;
        l.numero = numero;
        l.tomador = tomador;
        return linha(l);
    }
    // The state typed into a combo box as the operator does (the first one that
    // starts with the letters).
    void escolheUF(TQVPadrao *e, const char *combo, const char *uf)
    {
        // (the letters of an earlier choice are forgotten first, as a second later)
        if (!e->TextoBusca().isEmpty()) {
            // start(0) also overwrites the timer's interval, so the interval is kept and put back
            // once the search text is gone. Without the wait, "SP" typed soon after "PR" would be
            // searched as "PRSP" and match no state.
            const int intervalo = e->TimerBusca().interval();
            e->TimerBusca().start(0);
            ASSERT_TRUE(QTest::qWaitFor([e] { return e->TextoBusca().isEmpty(); }, 2000));
            e->TimerBusca().setInterval(intervalo);
        }
        QComboBox *c = filho<QComboBox>(e, combo);
        c->setFocus();
        QTest::keyClicks(c, S(uf));
        // This ASSERT leaves only the helper. The calling test goes on with the wrong state
        // chosen, and its later checks may fail because of it.
        ASSERT_EQ(c->currentText(), S(uf));
    }
    // Widgets are found by their object name at run time: renaming one in the form still compiles
    // and breaks only when the test runs.
    QLineEdit *caixa(QWidget *e, const char *nome) { return filho<QLineEdit>(e, nome); }
    QString tituloTAF(QWidget *e) { return filho<QGroupBox>(e, "GroupBoxTAF")->title(); }
    // The CFOP is read from the id attached to the chosen item, so the wording of the list does
    // not matter.
    int cfop(QWidget *e) { return TQVBase::PegaIDCombo(filho<QComboBox>(e, "ComboBoxCFOP")); }
    // Esc: the question, answered Yes, when an edit is not saved.
    void fecha(TFormCTEOS_2 *e)
    {
        // The question is queued only when there is something to lose. An editor with everything
        // saved must close without asking, and a question nobody expected would show up as a
        // failure.
        if (!e->Salvo())
            roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
        esc(e);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_FALSE(e->isVisible());
    }
    void saiSemSalvar(QWidget *e)
    {
        // For tests that know an edit is pending. If the form took itself for saved, the question
        // would never come and the script would be left unfulfilled, which fails the test.
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
        esc(e);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_FALSE(e->isVisible());
    }

    // Id of the default client, written anew for each test by SetUp; 0 until then, the same value
    // the form uses for no taker.
    int tomador = 0;
};

// Exactly 25 digits, the full length of a registration, so the padding on leaving the box leaves
// it unchanged and any cut to 12 would be seen.
const QString kRegistro = S("1234567890123456789012345");

// ---------------------------------------------------------------- opening

TEST_F(TelaEditorCTEOS, NewAnsweredNoClosesAtOnceAndYesCreatesTheRowUnderTheSettingsNumber)
{
    // The number in the settings is the next one to give, not the last one used: with 40 here the
    // new row itself takes 40.
    cfg().setSerieCTEOS(2);
    cfg().setNumeroCTEOS(40);
    {
        // The block destroys the refused editor before the second one opens. Refusing must leave
        // no trace: the id stays 0 and the table stays empty.
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja criar uma nova CTEOS?"), false);
        auto e = editor(acNovo, 0);
        EXPECT_FALSE(e->isVisible());
        EXPECT_TRUE(roteiro->cumprido()); // and no "Deseja sair sem salvar?"
        EXPECT_EQ(e->ID_CTEOS(), 0);
        EXPECT_EQ(valor(S("SELECT COUNT(*) FROM CTEOS")).asInteger(), 0);
    }
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja criar uma nova CTEOS?"), true);
    auto e = editor(acNovo, 0);
    ASSERT_TRUE(e->isVisible());
    EXPECT_TRUE(roteiro->cumprido());
    // Answering Yes inserts the row while the editor opens, so from here on the form is editing an
    // existing row. That is also why it counts as saved and closes without a question.
    EXPECT_EQ(e->Acao(), acEditar);
    ASSERT_GT(e->ID_CTEOS(), 0);
    EXPECT_EQ(col(e->ID_CTEOS(), "NCT").asInteger(), 40);
    EXPECT_EQ(caixa(e.get(), "EditSerie")->text(), S("2"));
    EXPECT_EQ(caixa(e.get(), "EditNCT")->text(), S("40"));
    EXPECT_FALSE(caixa(e.get(), "EditSerie")->isEnabled());
    EXPECT_FALSE(caixa(e.get(), "EditNCT")->isEnabled());
    EXPECT_EQ(caixa(e.get(), "EditNATOP")->text(), S("SERVIÇO DE TRANSPORTE"));
    EXPECT_EQ(filho<QComboBox>(e.get(), "ComboBoxTPSERV")->currentText(), S("Transporte de Pessoas"));
    EXPECT_EQ(filho<QComboBox>(e.get(), "ComboBoxTPCTEOS")->currentText(), S("Normal"));
    // No end state yet: a trip out of the state until one is chosen.
    EXPECT_EQ(tituloTAF(e.get()), S("TAF"));
    EXPECT_EQ(cfop(e.get()), 6353);
    EXPECT_EQ(filho<QLabel>(e.get(), "LabelTomador")->text(), S("Tomador: "));
    EXPECT_FALSE(filho<QToolButton>(e.get(), "btnLimpaTomador")->isEnabled());
    EXPECT_TRUE(e->Salvo());
    EXPECT_EQ(e->windowTitle(), cfg().FantasiaEmissor() + S(" - CTEOS"));
    esc();
    EXPECT_FALSE(e->isVisible());
    EXPECT_TRUE(roteiro->cumprido());
}

// A refused clone keeps the id of the source and adds no row. An accepted one moves the form to
// the copy, which takes its number from the settings (70) and not from the source (5), while
// taker, values, term and description come across.
TEST_F(TelaEditorCTEOS, CloneAnsweredNoClosesAtOnceAndYesEditsTheCopy)
{
    const int id = linhaComTomador(5);
    cfg().setNumeroCTEOS(70);
    {
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja clonar a CTEOS selecionada?"), false);
        auto e = editor(acClonar, id);
        EXPECT_FALSE(e->isVisible());
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(e->ID_CTEOS(), id);
        EXPECT_EQ(valor(S("SELECT COUNT(*) FROM CTEOS")).asInteger(), 1);
    }
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja clonar a CTEOS selecionada?"), true);
    auto e = editor(acClonar, id);
    ASSERT_TRUE(e->isVisible());
    EXPECT_NE(e->ID_CTEOS(), id);
    EXPECT_EQ(e->Acao(), acEditar);
    EXPECT_EQ(caixa(e.get(), "EditNCT")->text(), S("70"));
    EXPECT_EQ(e->IdTomador(), tomador);
    EXPECT_EQ(caixa(e.get(), "EditVTPREST")->text(), S("2500,00"));
    EXPECT_EQ(caixa(e.get(), "EditTAF")->text(), S("123456789012"));
    EXPECT_EQ(caixa(e.get(), "EditXDESCRSERV")->text(), S("EXCURSAO ESCOLAR"));
}

// Loads a row written by SQL and compares each box with it. No box filled during loading may count
// as an edit, so the form must still be saved and close without asking.
TEST_F(TelaEditorCTEOS, LoadingShowsTheRowItsRouteTakerAndVehicle)
{
    const int id = linhaComTomador(77);
    // The value to receive is made different from the total (2000 against 2500), so two boxes
    // swapped while loading would be noticed.
    executa(S("UPDATE CTEOS SET VREC = 2000 WHERE ID = :ID"), {{"ID", id}});
    auto e = editor(acEditar, id);
    ASSERT_TRUE(e->isVisible());
    EXPECT_TRUE(e->Salvo());
    EXPECT_EQ(caixa(e.get(), "EditNCT")->text(), S("77"));
    EXPECT_EQ(caixa(e.get(), "EditVTPREST")->text(), S("2500,00"));
    EXPECT_EQ(caixa(e.get(), "EditVREC")->text(), S("2000,00"));
    EXPECT_EQ(filho<QComboBox>(e.get(), "ComboBoxUF_Ini")->currentText(), S("PR"));
    // The lists of municipalities carry the municipality code as item data; 4106902 is Curitiba
    // and 3550308 is São Paulo.
    EXPECT_EQ(TQVBase::PegaIDCombo(filho<QComboBox>(e.get(), "ComboBoxMunicipio_Ini")), 4106902);
    EXPECT_EQ(filho<QComboBox>(e.get(), "ComboBoxUF_Fim")->currentText(), S("SP"));
    EXPECT_EQ(TQVBase::PegaIDCombo(filho<QComboBox>(e.get(), "ComboBoxMunicipio_Fim")), 3550308);
    EXPECT_EQ(filho<QDateTimeEdit>(e.get(), "dtpDHVIAGEM")->dateTime(), QDateTime(QDate(2099, 1, 10), QTime(7, 30)));
    EXPECT_EQ(filho<QLabel>(e.get(), "LabelTomador")->text(),
              S("Tomador: EXCURSOES SERRA AZUL LTDA, CNPJ: 22.233.344/0001-83, UF: PR"));
    EXPECT_EQ(caixa(e.get(), "EditIDTomador")->text(), QString::number(tomador));
    EXPECT_FALSE(caixa(e.get(), "EditIDTomador")->isEnabled());
    EXPECT_TRUE(filho<QToolButton>(e.get(), "btnLimpaTomador")->isEnabled());
    EXPECT_EQ(caixa(e.get(), "EditVEIC_PLACA")->text(), S("ABC1D23"));
    EXPECT_EQ(caixa(e.get(), "EditVEIC_RENAVAM")->text(), S("12345678901"));
    EXPECT_EQ(filho<QComboBox>(e.get(), "ComboBoxVEIC_UF")->currentText(), S("PR"));
    EXPECT_EQ(caixa(e.get(), "EditCPLXOBX")->text(), S("SAIDA AS 7H|RETORNO AS 22H"));
    esc();
    EXPECT_FALSE(e->isVisible());
}

// ---------------------------------------------------------------- the end state

// A trip that ends in the issuer's state carries the state registration (25
// digits, CFOP 5353), any other the chartering term (12 digits, CFOP 6353).
TEST_F(TelaEditorCTEOS, TheEndStateSwitchesCaptionLengthAndCfop)
{
    struct Caso {
        const char *emissor, *fim;
        bool registro;
    };
    // Two issuers are used to show that the end state is compared with the issuer's and not with a
    // fixed state: PR is a trip out of the state for an issuer in SC, and a trip inside it for one
    // in PR.
    const Caso casos[] = {{"SC", "SC", true}, {"SC", "PR", false}, {"PR", "PR", true}, {"PR", "SP", false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.emissor) + " -> " + c.fim);
        cfg().setUFEmissor(S(c.emissor));
        const int id = linhaComTomador(10);
        // MG is none of the states chosen below, so choosing is a real change in every case, and
        // the caption starts as "TAF" for both issuers.
        executa(S("UPDATE CTEOS SET UFFIM = 'MG' WHERE ID = :ID"), {{"ID", id}});
        auto e = editor(acEditar, id);
        EXPECT_EQ(tituloTAF(e.get()), S("TAF"));
        escolheUF(e.get(), "ComboBoxUF_Fim", c.fim);
        EXPECT_EQ(tituloTAF(e.get()), c.registro ? S("Nº Registro Estadual") : S("TAF"));
        EXPECT_EQ(caixa(e.get(), "EditTAF")->maxLength(), c.registro ? 25 : 12);
        EXPECT_EQ(cfop(e.get()), c.registro ? 5353 : 6353);
        // The municipalities of the chosen state.
        QComboBox *municipios = filho<QComboBox>(e.get(), "ComboBoxMunicipio_Fim");
        // findData gives -1 when the code is not in the list, so 0 or more proves that the list
        // was refilled for the chosen state. The codes are of Florianópolis, Curitiba and São
        // Paulo.
        EXPECT_GE(municipios->findData(S(c.fim) == S("SC")   ? 4205407
                                       : S(c.fim) == S("PR") ? 4106902
                                                             : 3550308),
                  0);
        fecha(e.get());
        // Every round writes number 10 again, and number and series are unique together, so the
        // row has to go before the next round.
        executa(S("DELETE FROM CTEOS WHERE ID = :ID"), {{"ID", id}});
    }
}

// Choosing the other kind of trip empties the box: a registration cut to 12
// digits would pass for a chartering term, and the reverse.
TEST_F(TelaEditorCTEOS, SwitchingTheKindOfTripEmptiesTheNumberOfTheOtherKind)
{
    // The row starts as a trip to SP with a 12-digit term. The path is SP to SC (emptied), SC to
    // RS (emptied again), RS to RJ (kept, since both lie outside the issuer's state).
    const int id = linhaComTomador(11);
    auto e = editor(acEditar, id);
    QLineEdit *taf = caixa(e.get(), "EditTAF");
    EXPECT_EQ(taf->text(), S("123456789012"));
    escolheUF(e.get(), "ComboBoxUF_Fim", "SC");
    EXPECT_TRUE(taf->text().isEmpty());
    // Typing all 25 digits also proves that the length limit was raised with the switch: under the
    // old limit of 12 the box would hold only 123456789012.
    digita(taf, kRegistro);
    EXPECT_EQ(taf->text(), kRegistro);
    escolheUF(e.get(), "ComboBoxUF_Fim", "RS");
    EXPECT_EQ(tituloTAF(e.get()), S("TAF"));
    EXPECT_TRUE(taf->text().isEmpty());
    // Another state of the same kind keeps it.
    digita(taf, S("987654321098"));
    escolheUF(e.get(), "ComboBoxUF_Fim", "RJ");
    EXPECT_EQ(taf->text(), S("987654321098"));
    saiSemSalvar(e.get());
}

// The padding runs when the focus leaves the box and goes by the length of the current kind of
// trip. One editor serves all cases, so each begins with what the former left in the box.
TEST_F(TelaEditorCTEOS, LeavingTheBoxPadsTheNumberWithZerosToItsLength)
{
    struct Caso {
        const char *fim, *digitado, *esperado;
    };
    // Five digits get seven zeros in front to make 12, and six digits get nineteen to make 25. A
    // full number is left alone, and an empty box stays empty: twelve zeros would pass for a term.
    const Caso casos[] = {{"SP", "12345", "000000012345"},
                          {"SP", "123456789012", "123456789012"},
                          {"SP", "", ""},
                          {"SC", "998877", "0000000000000000000998877"}};
    const int id = linhaComTomador(12);
    auto e = editor(acEditar, id);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        escolheUF(e.get(), "ComboBoxUF_Fim", c.fim);
        QLineEdit *taf = caixa(e.get(), "EditTAF");
        taf->setFocus();
        taf->selectAll();
        // The old number is removed first because a box already at its maximum length takes no
        // more keys, and because the empty case types nothing that could replace it. The Tab is
        // what makes the focus leave.
        QTest::keyClick(taf, Qt::Key_Delete);
        QTest::keyClicks(taf, S(c.digitado));
        QTest::keyClick(taf, Qt::Key_Tab);
        EXPECT_EQ(taf->text(), S(c.esperado));
    }
    saiSemSalvar(e.get());
}

// The fetch button proposes the term or registration of the newest other row that
// holds one: the row edited (new, or emptied by the other kind of trip) has none.
TEST_F(TelaEditorCTEOS, TheFetchButtonTakesTheNewestOtherRowsTermOrRegistration)
{
    // Four rows are laid down from oldest to newest: a term (111111111111), a registration, a term
    // (222222222222) and a row with neither. The same Linha is reused, so the field of the other
    // kind is cleared by hand each time.
    Linha l;
    l.tomador = tomador;
    l.numero = 1;
    l.taf = S("111111111111");
    linha(l);
    l.numero = 2;
    l.uffim = S("SC");
    l.taf.clear();
    l.nroReg = kRegistro;
    linha(l);
    l.numero = 3;
    l.uffim = S("SP");
    l.nroReg.clear();
    l.taf = S("222222222222");
    const int terceira = linha(l);
    l.numero = 4;
    l.uffim = S("PR");
    l.taf.clear();
    linha(l);
    // Numbers 1 to 4 are taken by the rows above, so the new document must start at 5.
    cfg().setNumeroCTEOS(5);

    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja criar uma nova CTEOS?"), true);
    auto e = editor(acNovo, 0);
    ASSERT_TRUE(e->isVisible());
    QLineEdit *taf = caixa(e.get(), "EditTAF");
    escolheUF(e.get(), "ComboBoxUF_Fim", "SP");
    EXPECT_TRUE(taf->text().isEmpty());
    // The new row and row 4 are newer but hold no number and are passed over, so the term comes
    // from row 3. After the switch to SC the same button looks for a registration and finds the
    // one of row 2.
    clica(e.get(), "btnBuscaTAF_NroRegistroEstadual");
    EXPECT_EQ(taf->text(), S("222222222222"));
    escolheUF(e.get(), "ComboBoxUF_Fim", "SC");
    clica(e.get(), "btnBuscaTAF_NroRegistroEstadual");
    EXPECT_EQ(taf->text(), kRegistro);
    saiSemSalvar(e.get());

    // Editing the newest row with a term: the one before it.
    auto outro = editor(acEditar, terceira);
    // Row 3 must not propose its own term. Row 2 holds only a registration and is passed over,
    // which leaves the term of row 1.
    clica(outro.get(), "btnBuscaTAF_NroRegistroEstadual");
    EXPECT_EQ(caixa(outro.get(), "EditTAF")->text(), S("111111111111"));
    saiSemSalvar(outro.get());
}

// ---------------------------------------------------------------- series, number, taker, values

TEST_F(TelaEditorCTEOS, DoubleClickUnlocksSeriesAndNumberAndLeavingWritesTheSettings)
{
    const int id = linhaComTomador(5);
    auto e = editor(acEditar, id);
    digitaSerieENumero(e.get(), "GroupBoxNumero", *roteiro);
    // The typing is done by a shared helper whose ASSERTs return only from the helper, so a
    // failure in it has to stop the test here.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(cfg().SerieCTEOS(), 7);
    // Read from the CONFIG table and not from the settings object, so the number is known to have
    // reached the database, where the next document takes it from.
    EXPECT_EQ(valor(S("SELECT VALOR FROM CONFIG WHERE CAMPO = 'CTEOS_NUMERO'")).asString(), S("121"));
    EXPECT_FALSE(e->Salvo());
    // Written whether or not the CT-e OS is saved: the next new one takes 121.
    saiSemSalvar(e.get());
    // The two writes are separate: leaving the box changes the settings at once, while the row
    // gets its number only from "Salvar" and so still has 5.
    EXPECT_EQ(col(id, "NCT").asInteger(), 5);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja criar uma nova CTEOS?"), true);
    auto novo = editor(acNovo, 0);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(col(novo->ID_CTEOS(), "NCT").asInteger(), 121);
    EXPECT_EQ(col(novo->ID_CTEOS(), "SERIE").asInteger(), 7);
}

// Takes the three ways of changing the taker in turn: the id typed after a double click, the
// client list, and the clear button. Each must keep id, label, box and clear button in step with
// one another.
TEST_F(TelaEditorCTEOS, TheTakerByIdByThePickerAndTheClearButton)
{
    // A client with a CPF and no CNPJ, so the label has to change the kind of document it shows as
    // well as the name.
    const int outro = cliente(S("MARIA VIAJANTE"), QString(), S("52998224725"), QString(), 9);
    Linha l;
    l.numero = 6;
    const int id = linha(l);
    auto e = editor(acEditar, id);
    QLineEdit *idTomador = caixa(e.get(), "EditIDTomador");
    EXPECT_FALSE(idTomador->isEnabled());
    // The box is disabled until it is unlocked, so the double click goes to the group around it,
    // and the box must then have the focus to receive the keys.
    QTest::mouseDClick(filho<QGroupBox>(e.get(), "GroupBoxIDTomador"), Qt::LeftButton);
    ASSERT_TRUE(idTomador->hasFocus());
    idTomador->selectAll();
    // Only digits get in.
    QTest::keyClicks(idTomador, S("a") + QString::number(tomador));
    QTest::keyClick(idTomador, Qt::Key_Return);
    EXPECT_EQ(e->IdTomador(), tomador);
    EXPECT_EQ(filho<QLabel>(e.get(), "LabelTomador")->text(),
              S("Tomador: EXCURSOES SERRA AZUL LTDA, CNPJ: 22.233.344/0001-83, UF: PR"));
    EXPECT_FALSE(idTomador->isEnabled());
    EXPECT_TRUE(filho<QToolButton>(e.get(), "btnLimpaTomador")->isEnabled());
    EXPECT_FALSE(e->Salvo());

    // The choice is prepared before the click that opens the list. The second visit below brings
    // no new client, and the taker chosen before must survive it.
    escolheNaLista(S("MARIA"));
    clica(e.get(), "btnBuscaTomador");
    EXPECT_EQ(e->IdTomador(), outro);
    EXPECT_EQ(filho<QLabel>(e.get(), "LabelTomador")->text(),
              S("Tomador: MARIA VIAJANTE, CPF: 529.982.247-25, UF: PR"));
    escolheNaLista(QString());
    clica(e.get(), "btnBuscaTomador");
    EXPECT_EQ(e->IdTomador(), outro);
    // (back to the editor, as the window manager does when the list closes)
    ASSERT_TRUE(Telas::ativa(e.get()));

    // Clearing brings the id back to 0, which the box shows as "0" while the label shows no name.
    // With no taker left, the button has nothing to clear and is disabled.
    clica(e.get(), "btnLimpaTomador");
    EXPECT_EQ(e->IdTomador(), 0);
    EXPECT_EQ(filho<QLabel>(e.get(), "LabelTomador")->text(), S("Tomador: "));
    EXPECT_EQ(idTomador->text(), S("0"));
    EXPECT_FALSE(filho<QToolButton>(e.get(), "btnLimpaTomador")->isEnabled());
    saiSemSalvar(e.get());
}

// The cases and the typing are shared with the other transport editors. A fresh row is written for
// each case with the value to receive that the case starts from, and is deleted afterwards because
// number 20 is used again.
TEST_F(TelaEditorCTEOS, TheTotalTypedFillsTheValueToReceiveOnlyWhileItIsZero)
{
    for (const CasoTotal &c : CasosTotal) {
        SCOPED_TRACE(c.digitado);
        const int id = linhaComTomador(20);
        executa(S("UPDATE CTEOS SET VREC = :V WHERE ID = :ID"), {{"V", Currency::parse(S(c.vrec))}, {"ID", id}});
        auto e = editor(acEditar, id);
        digitaTotal(e.get(), c);
        saiSemSalvar(e.get());
        executa(S("DELETE FROM CTEOS WHERE ID = :ID"), {{"ID", id}});
    }
}

// ---------------------------------------------------------------- closing

TEST_F(TelaEditorCTEOS, ClosingWithAnEditAsksAndNoKeepsTheEditorOpen)
{
    const int id = linhaComTomador(30);
    auto e = editor(acEditar, id);
    // The vehicle's state and the trip's date alone are no edits.
    escolheUF(e.get(), "ComboBoxVEIC_UF", "SC");
    auto *data = filho<QDateTimeEdit>(e.get(), "dtpDHVIAGEM");
    data->setDateTime(data->dateTime().addDays(1));
    EXPECT_TRUE(e->Salvo());

    digita(caixa(e.get(), "EditVEIC_PLACA"), S("xyz9a87"));
    EXPECT_FALSE(e->Salvo());
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), false);
    esc(e.get());
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(e->isVisible());
    saiSemSalvar(e.get());
    EXPECT_EQ(col(id, "VEIC_PLACA").asString(), S("ABC1D23"));
    // The state was changed to SC on the form but does not count as an edit. It is dropped with
    // the plate on leaving, so the row still has PR.
    EXPECT_EQ(col(id, "VEIC_UF").asString(), S("PR"));
}

// ---------------------------------------------------------------- saving

TEST_F(TelaEditorCTEOS, SalvarRefusesValueTakerAndDescriptionInThisOrderStoringNothing)
{
    // The row has no taker and loses its description below, and the value to receive will exceed
    // the total. All three faults are present at the first click, so each warning shows which
    // check comes first.
    Linha l;
    l.numero = 40;
    const int id = linha(l);
    executa(S("UPDATE CTEOS SET XDESCRSERV = NULL WHERE ID = :ID"), {{"ID", id}});
    auto e = editor(acEditar, id);
    digita(caixa(e.get(), "EditVTPREST"), S("100"));
    // One cent above the total is enough to be refused. Equal values pass: with 100 and 100 the
    // next click gets as far as the taker.
    digita(caixa(e.get(), "EditVREC"), S("100,01"));
    roteiro->espera(Dialogos::Tipo::Aviso,
                    S("O Valor a Receber não pode ser maior que o valor total da prestação do serviço!"));
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    digita(caixa(e.get(), "EditVREC"), S("100"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("Escolha um tomador para o serviço!"));
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    // Set directly, without the client list, since only the next check matters here. The
    // description then gets three spaces, which must count as empty.
    e->DefineTomador(tomador);
    digita(caixa(e.get(), "EditXDESCRSERV"), S("   "));
    roteiro->espera(Dialogos::Tipo::Aviso, S("O campo DESCRIÇÃO DO SERVIÇO é obrigatório!"));
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(e->isVisible());
    EXPECT_FALSE(e->Salvo());
    // Nothing stored after a refusal.
    EXPECT_EQ(col(id, "VTPREST").asCurrency(), Currency(2500));
    // Both columns are still null, so the refused saves stored neither the taker set on the form
    // nor a key.
    EXPECT_TRUE(col(id, "ID_TOMADOR").ehNulo());
    EXPECT_TRUE(col(id, "CHAVE").ehNulo());

    // A value that is no number is told, never stored as 0.
    digita(caixa(e.get(), "EditXDESCRSERV"), S("passeio"));
    // setText puts the text in without any keystroke, so the refusal has to come from the save
    // itself. The total is valid at this point, and the error must name the value to receive.
    caixa(e.get(), "EditVREC")->setText(S("1,2,3"));
    roteiro->espera(Dialogos::Tipo::Erro, S("Valor a Receber"));
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(col(id, "VREC").asCurrency(), Currency(2500));
    // letters typed for zeros in the total: kept, painted as wrong and refused
    // naming the box, never stored as another amount
    digita(caixa(e.get(), "EditVREC"), S("100"));
    digita(caixa(e.get(), "EditVTPREST"), S("5OO,OO"));
    EXPECT_EQ(caixa(e.get(), "EditVTPREST")->text(), S("5OO,OO"));
    EXPECT_EQ(TQVPadrao::CorFundo(caixa(e.get(), "EditVTPREST")), TQVPadrao::CorInvalido());
    roteiro->espera(Dialogos::Tipo::Erro, S("Valor inválido em \"Valor Tot Serviço\": \"5OO,OO\" não é um número."));
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    // After the error the focus is on the box at fault, so the operator can correct it at once.
    EXPECT_TRUE(caixa(e.get(), "EditVTPREST")->hasFocus());
    EXPECT_EQ(col(id, "VTPREST").asCurrency(), Currency(2500));
    saiSemSalvar(e.get());
}

// A number another CT-e OS of the series has, typed once the box is unlocked, is
// told in Portuguese naming that document; nothing is stored.
TEST_F(TelaEditorCTEOS, ANumberTakenByAnotherDocumentIsToldNamingIt)
{
    // Both rows are of series 1, with numbers 45 and 46. The second then takes the first one's
    // number, and the warning must give the id of the first row, not of the one being edited.
    const int outro = linhaComTomador(45);
    const int id = linhaComTomador(46);
    auto e = editor(acEditar, id);
    QLineEdit *numero = caixa(e.get(), "EditNCT");
    QTest::mouseDClick(filho<QGroupBox>(e.get(), "GroupBoxNumero"), Qt::LeftButton);
    ASSERT_TRUE(numero->isEnabled());
    digita(numero, S("45"), Qt::Key_Return);
    digita(caixa(e.get(), "EditXDESCRSERV"), S("passeio"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("O número 45 da série 1 já é do CT-e OS de ID %1").arg(outro));
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(col(id, "NCT").asInteger(), 46);
    saiSemSalvar(e.get());
}

// Saving would put the document back to status 0 with a new XML: an authorised or
// cancelled one is refused and kept as it is.
TEST_F(TelaEditorCTEOS, SalvarRefusesAnAuthorisedOrCancelledDocumentKeepingItsXml)
{
    const std::pair<int, const char *> casos[] = {{100, "Já autorizada!"}, {101, "Cancelada!"}};
    for (const auto &[cstat, aviso] : casos) {
        SCOPED_TRACE(cstat);
        // The rows are not deleted between rounds, so the number is derived from the status to
        // differ each time: 150 and 151.
        const int id = linhaComTomador(50 + cstat);
        // The XML is a bare marker, easily told from a built document, so a save that replaced it
        // would be noticed. In the same way the total typed below, 3000, differs from the stored
        // 2500.
        executa(S("UPDATE CTEOS SET CSTAT = :C, XML = '<cteOSProc/>' WHERE ID = :ID"), {{"C", cstat}, {"ID", id}});
        auto e = editor(acEditar, id);
        digita(caixa(e.get(), "EditVTPREST"), S("3000"));
        roteiro->espera(Dialogos::Tipo::Aviso, S(aviso));
        clica(e.get(), "btnSalvar");
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(col(id, "CSTAT").asInteger(), cstat);
        EXPECT_EQ(col(id, "XML").asString(), S("<cteOSProc/>"));
        EXPECT_EQ(col(id, "VTPREST").asCurrency(), Currency(2500));
        saiSemSalvar(e.get());
    }
}

// While a warning of the save waits for the operator (authorised meanwhile, no
// description, an invalid regime found by the build), the save holds no lock on the
// row: another terminal stores the authority's answer for it at once.
TEST_F(TelaEditorCTEOS, ASaveWarningLeavesTheRowFreeForAnotherTerminal)
{
    using Caso = CasoAvisoSalvar<TFormCTEOS_2>;
    // Each case has a name, the warning expected, a step run once the editor is open and, for the
    // regime, the text of a further error. The authorisation is written behind the open form, so
    // the save must look at the row again. The regime case comes last because CRT 7 would stay in
    // the settings for any round after it.
    const Caso casos[] = {
        {"autorizada", "Já autorizada!",
         [this](TFormCTEOS_2 *, int id) {
             executa(S("UPDATE CTEOS SET CSTAT = 100, XML = '<cteOSProc/>' WHERE ID = :ID"), {{"ID", id}});
         }},
        {"sem descricao", "O campo DESCRIÇÃO DO SERVIÇO é obrigatório!",
         [this](TFormCTEOS_2 *e, int) { digita(caixa(e, "EditXDESCRSERV"), S("   ")); }},
        {"regime invalido", "CRT Inválido!", [this](TFormCTEOS_2 *, int) { cfg().setCRT_Emissor(7); }, "Campo CRT"},
    };
    // Raised before each use, so the rows are numbered 61, 62 and 63 and never collide although
    // none is deleted.
    int numero = 60;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = linhaComTomador(++numero);
        auto e = editor(acEditar, id);
        c.prepara(e.get(), id);
        SalvarComOutroTerminalNoAviso(*term.dm, *roteiro, e.get(), "CTEOS", id, c.aviso, c.erro);
    }
}

// "Salvar" stores the row, then builds, signs and validates the CT-e OS and stores
// its key and XML with status 0: a trip out of the issuer's state with its term, a
// trip inside it with its registration.
TEST_F(TelaEditorCTEOS, SalvarStoresTheRowThenBuildsSignsAndStoresKeyAndXmlWithStatusZero)
{
    struct Caso {
        const char *fim;
        int municipio;
        const char *digitado, *taf, *registro;
        int cfop;
    };
    // Exactly one of taf and registro is filled in each case, the other column being expected
    // empty. "4455" is padded with eight zeros to 12 digits, "778899" with nineteen to 25.
    const Caso casos[] = {{"SP", 3550308, "4455", "000000004455", "", 6353},
                          {"SC", 4205407, "778899", "", "0000000000000000000778899", 5353}};
    int numero = 60;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fim);
        const int id = linhaComTomador(++numero);
        // The row starts as a rejected document with status 204, so the 0 expected later can only
        // come from this save.
        executa(S("UPDATE CTEOS SET CSTAT = 204, XMOTIVO = 'Duplicidade', CRT = 3 WHERE ID = :ID"), {{"ID", id}});
        auto e = editor(acEditar, id);
        // The order matters: choosing the state refills the list of municipalities, sets the
        // length of the number box and may empty it. A municipality or number entered earlier
        // could be lost.
        escolheUF(e.get(), "ComboBoxUF_Fim", c.fim);
        TQVBase::SelecionaIDCombo(filho<QComboBox>(e.get(), "ComboBoxMunicipio_Fim"), c.municipio);
        digita(caixa(e.get(), "EditTAF"), S(c.digitado));
        digita(caixa(e.get(), "EditVTPREST"), S("1800"));
        digita(caixa(e.get(), "EditVREC"), S("1750,5"));
        digita(caixa(e.get(), "EditXDESCRSERV"), S("viagem de formatura"));
        // Double quotes are dropped, the ampersand becomes E and letters become capitals, while
        // the bar between the two parts is kept. The row then holds SAIDA AS 6H|VOLTA E JANTAR.
        digita(caixa(e.get(), "EditCPLXOBX"), S("saida \"as\" 6h|volta & jantar"));
        clica(e.get(), "btnSalvar");
        EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(e->result(), int(QDialog::Accepted));
        EXPECT_TRUE(roteiro->cumprido());

        EXPECT_EQ(col(id, "UFFIM").asString(), S(c.fim));
        EXPECT_EQ(col(id, "CMUNFIM").asInteger(), c.municipio);
        EXPECT_EQ(col(id, "CFOP").asInteger(), c.cfop);
        EXPECT_EQ(col(id, "TAF").asString(), S(c.taf));
        EXPECT_EQ(col(id, "NROREGESTADUAL").asString(), S(c.registro));
        EXPECT_EQ(col(id, "VTPREST").asCurrency(), Currency(1800));
        // The amount typed with a comma, 1750,5, is stored as a number and comes out in the XML
        // with a point and two decimals, 1750.50.
        EXPECT_EQ(col(id, "VREC").asCurrency(), Currency::parse(S("1750,5")));
        EXPECT_EQ(col(id, "XDESCRSERV").asString(), S("VIAGEM DE FORMATURA"));
        EXPECT_EQ(col(id, "CPLXOBX").asString(), S("SAIDA AS 6H|VOLTA E JANTAR"));
        EXPECT_EQ(col(id, "CST").asInteger(), 40);
        EXPECT_EQ(col(id, "CRT").asInteger(), 3);
        EXPECT_EQ(col(id, "ID_TOMADOR").asInteger(), tomador);
        EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
        const QString chave = col(id, "CHAVE").asString();
        EXPECT_EQ(chave.size(), 44);
        EXPECT_TRUE(TQVBase::ValidaChaveAcesso(chave, false));
        // In the 44-digit key the model follows the state (2 digits), year and month (4) and CNPJ
        // (14), so it starts at index 20; 67 is the model of the CT-e OS.
        EXPECT_EQ(chave.mid(20, 2), S("67"));
        const QString xml = col(id, "XML").asString();
        EXPECT_TRUE(xml.contains(S("<Signature"))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(S("Id=\"CTe") + chave)) << xml.toStdString();
        EXPECT_TRUE(xml.contains(S("<CFOP>%1</CFOP>").arg(c.cfop))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(S("<vTPrest>1800.00</vTPrest>"))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(S("<vRec>1750.50</vRec>"))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(S("<xDescServ>VIAGEM DE FORMATURA</xDescServ>"))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(S("<cMunFim>%1</cMunFim>").arg(c.municipio))) << xml.toStdString();
        // An empty term begins with the terminating zero, so the condition is false and the
        // registration group is looked for instead.
        const QString grupo = *c.taf ? S("<TAF>%1</TAF>").arg(S(c.taf))
                                     : S("<NroRegEstadual>%1</NroRegEstadual>").arg(S(c.registro));
        EXPECT_TRUE(xml.contains(grupo)) << xml.toStdString();
        guardaParaExame(S("cteos-editor-%1.xml").arg(S(c.fim)), xml.toUtf8());
    }
}

// Re-opening a trip inside the state shows its registration; saving it again
// keeps it.
TEST_F(TelaEditorCTEOS, ATripInsideTheStateKeepsItsRegistrationThroughAnotherSave)
{
    Linha l;
    l.numero = 70;
    l.tomador = tomador;
    l.uffim = S("SC");
    l.taf.clear();
    l.nroReg = kRegistro;
    const int id = linha(l);
    // The default row ends in the municipality of São Paulo, which does not belong to SC, so code
    // and name are changed to match the end state.
    executa(S("UPDATE CTEOS SET CMUNFIM = 4205407, XMUNFIM = 'FLORIANOPOLIS' WHERE ID = :ID"), {{"ID", id}});
    auto e = editor(acEditar, id);
    EXPECT_EQ(tituloTAF(e.get()), S("Nº Registro Estadual"));
    EXPECT_EQ(caixa(e.get(), "EditTAF")->text(), kRegistro);
    EXPECT_EQ(cfop(e.get()), 5353);
    // Nothing was edited, yet "Salvar" still writes the row and builds the XML, so the
    // registration has to make the full round from column to box and back.
    clica(e.get(), "btnSalvar");
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(col(id, "NROREGESTADUAL").asString(), kRegistro);
    EXPECT_TRUE(col(id, "TAF").asString().isEmpty());
    EXPECT_EQ(col(id, "CFOP").asInteger(), 5353);
    EXPECT_TRUE(col(id, "XML").asString().contains(S("<NroRegEstadual>") + kRegistro));
}

// A build the schema refuses (a term that is no number) is shown; the row stays
// stored and the editor open with nothing left to ask.
TEST_F(TelaEditorCTEOS, AFailedBuildIsShownAndTheEditorStaysOpenWithTheRowStored)
{
    const int id = linhaComTomador(80);
    auto e = editor(acEditar, id);
    digita(caixa(e.get(), "EditTAF"), S("abc"));
    // The box itself accepts letters: they become capitals and are padded like digits, three
    // letters behind nine zeros. The bad term is therefore stored and stopped only when the
    // document is built.
    EXPECT_EQ(caixa(e.get(), "EditTAF")->text(), S("000000000ABC"));
    roteiro->espera(Dialogos::Tipo::Erro, QString());
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(e->isVisible());
    // The row is stored before the build starts, so a failed build leaves no edit pending and
    // closing asks nothing. The key is written only after a build that succeeds, so it is still
    // null.
    EXPECT_TRUE(e->Salvo());
    EXPECT_EQ(col(id, "TAF").asString(), S("000000000ABC"));
    EXPECT_TRUE(col(id, "CHAVE").ehNulo());
    esc();
    EXPECT_FALSE(e->isVisible());
}

// What an operator sees first: the editor laid out whole at its opening size, for
// a trip inside Paraná and one out of it (the issuer in Paraná), the keyboard
// walking it in reading order.
TEST_F(TelaEditorCTEOS, TheEditorShowsItsCaptionsWholeWithNothingOverlapping)
{
    cfg().setUFEmissor(S("PR"));
    Linha l;
    l.numero = 90;
    l.tomador = tomador;
    // This row keeps the default end state SP, which lies outside the state now that the issuer is
    // in PR.
    const int fora = linha(l);
    l.numero = 91;
    l.uffim = S("PR");
    l.taf.clear();
    l.nroReg = kRegistro;
    const int dentro = linha(l);
    executa(S("UPDATE CTEOS SET CMUNFIM = 4113700, XMUNFIM = 'LONDRINA' WHERE ID = :ID"), {{"ID", dentro}});

    auto e = editor(acEditar, dentro);
    EXPECT_EQ(tituloTAF(e.get()), S("Nº Registro Estadual"));
    confereTela(e.get(), "cteos_editor_dentro_pr");
    caixa(e.get(), "EditNATOP")->setFocus();
    QStringList ordem;
    // The name is noted before each Tab, so the list starts with the box focused by hand. The
    // focused widget is asked for anew at each step, since the previous Tab has moved it.
    for (int i = 0; i < 8; ++i) {
        ordem << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(ordem, (QStringList{S("EditNATOP"), S("ComboBoxUF_Ini"), S("ComboBoxMunicipio_Ini"), S("ComboBoxUF_Fim"),
                                  S("ComboBoxMunicipio_Fim"), S("ComboBoxTPCTEOS"), S("ComboBoxTPSERV"),
                                  S("EditVTPREST")}));
    // The first editor is destroyed before the second opens, so two editors never compete for
    // activation and focus.
    e.reset();

    auto f = editor(acEditar, fora);
    EXPECT_EQ(tituloTAF(f.get()), S("TAF"));
    confereTela(f.get(), "cteos_editor_fora_pr");
}

} // namespace
