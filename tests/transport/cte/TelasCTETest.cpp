// The CT-e editor and its six sub-forms driven by the keyboard and the mouse on
// the embedded database, the client list picked from for real.
#include "FixturaCTE.h"

#include "../EditoresTransporte.h"
#include "../TelasTransporte.h"
#include "app/QVBase.h"
#include "transport/cte/UnitCTE_2.h"
#include "transport/cte/UnitCTE_CHAVES.h"
#include "transport/cte/UnitCTE_CHAVES_ANT_CTE.h"
#include "transport/cte/UnitCTE_ICMS_000.h"
#include "transport/cte/UnitCTE_ICMS_090.h"
#include "transport/cte/UnitCTE_ICMS_OUT.h"
#include "transport/cte/UnitCTE_INF_CARGA.h"
#include "platform/core/Literais.h"

namespace {

using ::Literais::S;

// Drives the CT-e editor and its sub-forms as an operator would, then compares the widgets with
// the stored rows. A test writes a row with linha(), adds its children with filhos() where needed,
// opens a window with editor() or subForm(), and reads the result back with col() or icms(). The
// dialogs a window will raise are scripted in roteiro beforehand, because they open inside the
// call that triggers them, and cumprido() then tells whether the script was used up. Settings,
// database and script are shared by the windows of one test, so a value left by one step is seen
// by the next.
class TelasCTE : public EmissaoCTE
{
protected:
    // The party ids that partes() leaves in the fixture are what linha() later writes in a row. A
    // test that wants a party missing therefore zeroes the id after this set-up and before its
    // call to linha().
    void SetUp() override
    {
        EmissaoCTE::SetUp();
        partes();
    }
    // The column name is put into the SQL text because a name cannot be a bound parameter; the id
    // is bound. Reading through SQL shows what was really stored, whatever the open editor
    // displays.
    Valor col(int id, const char *c)
    {
        return valor(S("SELECT %1 FROM CTE WHERE ID = :ID").arg(QString::fromLatin1(c)), {{"ID", id}});
    }
    // The search goes by ID_CTE, the document that owns the tax row, and not by an id of the tax
    // row itself.
    Valor icms(int id, const char *c)
    {
        return valor(S("SELECT %1 FROM CTE_ICMS WHERE ID_CTE = :ID").arg(QString::fromLatin1(c)), {{"ID", id}});
    }
    // The editor shown on its own (not modal), activated: its opening runs.
    std::unique_ptr<TFormCTE_2> editor(TAcao acao, int id) { return abreEditor(acao, id, &TFormCTE_2::setID_CTE); }
    // The id is set before the form is activated, since the opening loads the rows of that id. The
    // check is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value. The caller owns the form.
    template <class F>
    std::unique_ptr<F> subForm(int id)
    {
        auto f = std::make_unique<F>();
        f->setID_CTE(id);
        EXPECT_TRUE(Telas::ativa(f.get()));
        return f;
    }
    QString rotulo(QWidget *w, const char *nome) { return filho<QLabel>(w, nome)->text(); }
};

// ---------------------------------------------------------------- opening

TEST_F(TelasCTE, NewAskedNoClosesAtOnceAndYesCreatesTheRowUnderTheSettingsNumber)
{
    // The setting holds the next number to give out: the first CT-e created shows 40 itself, not
    // 41. The refused attempt before it uses up no number.
    cfg().setSerieCTE(2);
    cfg().setNumeroCTE(40);
    {
        // Scripted before editor(), because the question is asked while the editor opens and the
        // answer has to be ready by then.
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja criar uma nova CTE?"), false);
        auto e = editor(acNovo, 0);
        EXPECT_FALSE(e->isVisible());
        EXPECT_TRUE(roteiro->cumprido()); // and no "Deseja sair sem salvar?"
        EXPECT_EQ(valor(S("SELECT COUNT(*) FROM CTE")).asInteger(), 0);
    }
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja criar uma nova CTE?"), true);
    auto e = editor(acNovo, 0);
    ASSERT_TRUE(e->isVisible());
    EXPECT_TRUE(roteiro->cumprido());
    // After the Yes the row already exists and has an id, so the editor goes from creating to
    // editing and a later save works on that same row.
    EXPECT_EQ(e->Acao(), acEditar);
    EXPECT_GT(e->ID_CTE(), 0);
    EXPECT_EQ(filho<QLineEdit>(e.get(), "EditSerie")->text(), S("2"));
    EXPECT_EQ(filho<QLineEdit>(e.get(), "EditNCT")->text(), S("40"));
    EXPECT_EQ(TQVBase::PegaIDCombo(filho<QComboBox>(e.get(), "ComboBoxCST_ICMS")), 1001);
    // The CST a new CT-e starts with leaves the ICMS button off; TheIcmsButtonFollowsTheCst goes
    // through the choices that turn it on.
    EXPECT_FALSE(filho(e.get(), "btnICMS")->isEnabled());
    EXPECT_EQ(rotulo(e.get(), "LabelTomador"), S("Tomador: "));
    EXPECT_FALSE(filho<QToolButton>(e.get(), "btnLimpaTomador")->isEnabled());
    // Creating the row and filling the fields do not count as an edit, so the Esc below closes the
    // editor without the question about leaving unsaved.
    EXPECT_TRUE(e->Salvo());
    EXPECT_EQ(e->windowTitle(), cfg().FantasiaEmissor() + S(" - CTE"));
    esc();
    EXPECT_FALSE(e->isVisible());
}

TEST_F(TelasCTE, CloneAnsweredNoClosesAtOnceAndYesEditsTheCopy)
{
    const int id = linha(1, 5);
    filhos(id);
    {
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja clonar a CTE selecionada?"), false);
        auto e = editor(acClonar, id);
        EXPECT_FALSE(e->isVisible());
        EXPECT_TRUE(roteiro->cumprido());
        // With the answer No the editor still points at the source row. After the Yes further
        // down, its id must be a different one, or the operator would be editing the original.
        EXPECT_EQ(e->ID_CTE(), id);
    }
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja clonar a CTE selecionada?"), true);
    auto e = editor(acClonar, id);
    ASSERT_TRUE(e->isVisible());
    EXPECT_NE(e->ID_CTE(), id);
    EXPECT_EQ(e->Acao(), acEditar);
    // The copy carries the source's recipient and its total, 1500,50, which is the value linha()
    // gave the original row.
    EXPECT_EQ(e->IdParte(TFormCTE_2::Destinatario), destinatario);
    EXPECT_EQ(filho<QLineEdit>(e.get(), "EditVTPREST")->text(), S("1500,50"));
}

TEST_F(TelasCTE, LoadingShowsTheRowItsRouteAndItsFiveParties)
{
    // The arguments come back in the fields below: series 3, number 77, CST 90 and taker kind 4.
    // With kind 4 the taker is a party of its own, so the label shows TOMADOR PAGADOR and none of
    // the other four.
    const int id = linha(3, 77, 90, 4);
    auto e = editor(acEditar, id);
    ASSERT_TRUE(e->isVisible());
    EXPECT_TRUE(e->Salvo());
    EXPECT_EQ(filho<QLineEdit>(e.get(), "EditSerie")->text(), S("3"));
    EXPECT_EQ(filho<QLineEdit>(e.get(), "EditNCT")->text(), S("77"));
    // Series and number open locked even on a document that can be edited; a double click on their
    // group box unlocks them, as the next test does.
    EXPECT_FALSE(filho<QLineEdit>(e.get(), "EditSerie")->isEnabled());
    EXPECT_FALSE(filho<QLineEdit>(e.get(), "EditNCT")->isEnabled());
    EXPECT_EQ(TQVBase::PegaIDCombo(filho<QComboBox>(e.get(), "ComboBoxCFOP")), 6352);
    EXPECT_EQ(TQVBase::PegaIDCombo(filho<QComboBox>(e.get(), "ComboBoxTOMA")), 4);
    EXPECT_EQ(TQVBase::PegaIDCombo(filho<QComboBox>(e.get(), "ComboBoxCST_ICMS")), 90);
    EXPECT_TRUE(filho(e.get(), "btnICMS")->isEnabled());
    EXPECT_EQ(filho<QLineEdit>(e.get(), "EditVTPREST")->text(), S("1500,50"));
    EXPECT_EQ(filho<QLineEdit>(e.get(), "EditVCARGA")->text(), S("80000,25"));
    EXPECT_EQ(filho<QComboBox>(e.get(), "ComboBoxUF_Ini")->currentText(), S("PR"));
    EXPECT_EQ(filho<QComboBox>(e.get(), "ComboBoxMunicipio_Ini")->currentText(), S("CURITIBA"));
    EXPECT_EQ(TQVBase::PegaIDCombo(filho<QComboBox>(e.get(), "ComboBoxMunicipio_Fim")), 3550308);
    EXPECT_EQ(filho<QLineEdit>(e.get(), "EditRNTRC")->text(), S("12345678"));
    EXPECT_EQ(rotulo(e.get(), "LabelTomador"), S("Tomador: TOMADOR PAGADOR SA, CNPJ: 22.233.344/0001-83, UF: SC"));
    // The label follows the kind of party: a person is shown with a CPF, while the taker above, a
    // company, is shown with a CNPJ.
    EXPECT_EQ(rotulo(e.get(), "LabelRecebedor"), S("Recebedor: JOAO RECEBEDOR, CPF: 529.982.247-25, UF: PR"));
    EXPECT_EQ(filho<QLineEdit>(e.get(), "EditIDRemetente")->text(), QString::number(remetente));
    EXPECT_FALSE(filho<QLineEdit>(e.get(), "EditIDRemetente")->isEnabled());
    EXPECT_TRUE(filho<QToolButton>(e.get(), "btnLimpaExpedidor")->isEnabled());
    esc();
    EXPECT_FALSE(e->isVisible());
}

// ---------------------------------------------------------------- series, number, parties

TEST_F(TelasCTE, DoubleClickUnlocksSeriesAndNumberAndLeavingWritesTheSettings)
{
    const int id = linha(1, 5);
    auto e = editor(acEditar, id);
    digitaSerieENumero(e.get(), "GroupBoxNCT", *roteiro);
    // A fatal assertion that fails inside the helper ends the helper alone, so the test has to
    // look for it here and stop, or it would go on with a half-typed screen.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(cfg().SerieCTE(), 7);
    // The number is read from the CONFIG table itself, which proves that leaving the field wrote
    // it to the database and not just to the settings object in memory.
    EXPECT_EQ(valor(S("SELECT VALOR FROM CONFIG WHERE CAMPO = 'CTE_NUMERO'")).asString(), S("121"));
    EXPECT_FALSE(e->Salvo());
    // Written whether or not the CT-e is saved: the next new one takes 121.
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
    esc();
    // Leaving without saving keeps the document's own number, 5, although the settings have
    // already moved on to 121.
    EXPECT_EQ(col(id, "NCT").asInteger(), 5);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja criar uma nova CTE?"), true);
    auto novo = editor(acNovo, 0);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(col(novo->ID_CTE(), "NCT").asInteger(), 121);
    EXPECT_EQ(col(novo->ID_CTE(), "SERIE").asInteger(), 7);
}

TEST_F(TelasCTE, PartiesByIdEnterThePickerAndTheClearButton)
{
    const int id = linha(1, 6);
    auto e = editor(acEditar, id);
    // Enter in an unlocked id box shows the party typed.
    QTest::mouseDClick(filho<QGroupBox>(e.get(), "GroupBoxIDRemetente"), Qt::LeftButton);
    // The double click went to the group box because the id box is disabled until then. Once
    // unlocked it must also take the focus, or the keys typed next would go elsewhere.
    QLineEdit *rem = filho<QLineEdit>(e.get(), "EditIDRemetente");
    ASSERT_TRUE(rem->hasFocus());
    rem->selectAll();
    QTest::keyClicks(rem, QString::number(tomador));
    QTest::keyClick(rem, Qt::Key_Return);
    EXPECT_EQ(e->IdParte(TFormCTE_2::Remetente), tomador);
    EXPECT_EQ(rotulo(e.get(), "LabelRemetente"), S("Remetente: TOMADOR PAGADOR SA, CNPJ: 22.233.344/0001-83, UF: SC"));
    // Enter accepts the id and locks the box again, so another change needs another double click.
    EXPECT_FALSE(rem->isEnabled());
    EXPECT_FALSE(e->Salvo());

    // An id that names no client shows only the prefix; leaving the box takes it too.
    QTest::mouseDClick(filho<QGroupBox>(e.get(), "GroupBoxIDExpedidor"), Qt::LeftButton);
    QLineEdit *exp = filho<QLineEdit>(e.get(), "EditIDExpedidor");
    exp->selectAll();
    QTest::keyClicks(exp, S("99999"));
    QTest::keyClick(exp, Qt::Key_Tab);
    // The unknown id is held as typed and not put back to the earlier party; the bare label is
    // what tells the operator that nobody was found.
    EXPECT_EQ(e->IdParte(TFormCTE_2::Expedidor), 99999);
    EXPECT_EQ(rotulo(e.get(), "LabelExpedidor"), S("Expedidor: "));

    // The picker's choice fills it; a cancelled picker keeps it.
    escolheNaLista(S("JOAO"));
    // The choice is scripted on the line before, because the client list opens inside this click
    // and the click returns once the list has closed.
    clica(e.get(), "btnBuscaExpedidor");
    EXPECT_EQ(e->IdParte(TFormCTE_2::Expedidor), recebedor);
    EXPECT_EQ(filho<QLineEdit>(e.get(), "EditIDExpedidor")->text(), QString::number(recebedor));
    escolheNaLista(QString());
    clica(e.get(), "btnBuscaExpedidor");
    EXPECT_EQ(e->IdParte(TFormCTE_2::Expedidor), recebedor);
    // (back to the editor, as the window manager does when the list closes)
    ASSERT_TRUE(Telas::ativa(e.get()));

    // The clear button empties it and disables itself.
    clica(e.get(), "btnLimpaExpedidor");
    // An emptied party is held as id 0, the same value the row has when no party was chosen.
    EXPECT_EQ(e->IdParte(TFormCTE_2::Expedidor), 0);
    EXPECT_EQ(rotulo(e.get(), "LabelExpedidor"), S("Expedidor: "));
    EXPECT_EQ(filho<QLineEdit>(e.get(), "EditIDExpedidor")->text(), S("0"));
    EXPECT_FALSE(filho<QToolButton>(e.get(), "btnLimpaExpedidor")->isEnabled());
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
    esc(e.get());
    EXPECT_TRUE(roteiro->cumprido());
}

// ---------------------------------------------------------------- values

TEST_F(TelasCTE, TheTotalTypedFillsTheValueToReceiveOnlyWhileItIsZero)
{
    for (const CasoTotal &c : CasosTotal) {
        SCOPED_TRACE(c.digitado);
        const int id = linha(1, 10);
        // The value to receive is written straight to the row before the editor opens, so the
        // editor loads it as a stored value and not as something typed.
        executa(S("UPDATE CTE SET VREC = :V WHERE ID = :ID"), {{"V", Currency::parse(S(c.vrec))}, {"ID", id}});
        auto e = editor(acEditar, id);
        digitaTotal(e.get(), c);
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
        esc();
        // The row is removed at the end of the round, which lets the next case use series 1,
        // number 10 again.
        executa(S("DELETE FROM CTE WHERE ID = :ID"), {{"ID", id}});
    }
    EXPECT_TRUE(roteiro->cumprido());
}

// Value per unit × the sum of the cargo quantities, in fixed point, shown with
// 2 places rounded half to even.
TEST_F(TelasCTE, TheTotalIsTheValuePerUnitTimesTheCargoQuantities)
{
    // The quantities become cargo rows and the unit value is typed in the editor; the total is the
    // text expected in both value fields after the button is clicked.
    struct Caso {
        const char *unidade;
        QList<const char *> quantidades;
        const char *total;
    };
    // First case: 10 + 4,5 = 14,5 and 14,5 × 2,50 = 36,25. Then 0,25 × 0,5 = 0,125, which lies
    // halfway and goes to the even 0,12, where rounding half up would give 0,13. Next 0,35 × 0,5 =
    // 0,175 goes to the even 0,18. With no cargo the sum is zero, and so is the total.
    const Caso casos[] = {{"2,50", {"10", "4,5"}, "36,25"},
                          {"0,25", {"0,5"}, "0,12"},
                          {"0,35", {"0,5"}, "0,18"},
                          {"3", {}, "0,00"}};
    // The rows of this test stay in the table, so the number grows with each case and no two rows
    // share one.
    int numero = 10;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.total);
        const int id = linha(1, ++numero);
        for (const char *q : c.quantidades)
            executa(S("INSERT INTO CTE_INF_CARGA (ID_CTE, CUNID, TPMED, QCARGA) VALUES (:ID, 1, 'KG', :Q)"),
                    {{"ID", id}, {"Q", Currency::parse(S(q))}});
        auto e = editor(acEditar, id);
        digita(filho<QLineEdit>(e.get(), "EditValorTranporteUnidade"), S(c.unidade));
        // Leaving the field is enough to store the unit value in the settings; this is checked
        // before the calculation button is clicked.
        EXPECT_EQ(cfg().ValorTranspUndCTE(), Currency::parse(S(c.unidade)));
        clica(e.get(), "btnCalculaTotalServico");
        EXPECT_EQ(filho<QLineEdit>(e.get(), "EditVTPREST")->text(), S(c.total));
        // The button fills the value to receive as well as the total, which keeps the two equal
        // and so passes the check that Salvar makes.
        EXPECT_EQ(filho<QLineEdit>(e.get(), "EditVREC")->text(), S(c.total));
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
        esc();
    }
    // The next editor proposes the last value per unit.
    TFormCTE_2 outro;
    // This editor is given no row and is not even shown: the proposal comes from the settings,
    // where the last case left 3.
    EXPECT_EQ(filho<QLineEdit>(&outro, "EditValorTranporteUnidade")->text(), S("3,00"));
}

TEST_F(TelasCTE, TheIcmsButtonFollowsTheCst)
{
    // The three choices that turn the button on are the ones with a form of their own: 00, 90 and
    // the other-state group. The rest have nothing to fill in.
    const std::pair<const char *, bool> casos[] = {{"00", true},    {"40", false},      {"41", false},
                                                   {"51", false},   {"90", true},       {"Outra UF", true},
                                                   {"Simples", false}};
    const int id = linha(1, 12, 0);
    auto e = editor(acEditar, id);
    QComboBox *cst = filho<QComboBox>(e.get(), "ComboBoxCST_ICMS");
    for (const auto &[texto, ligado] : casos) {
        SCOPED_TRACE(texto);
        cst->setCurrentIndex(cst->findText(S(texto)));
        // findText() gives -1 for a text that is not in the list, which would leave the combo
        // empty. The assertion stops the case there, so the button is not judged against the wrong
        // CST.
        ASSERT_EQ(cst->currentText(), S(texto));
        EXPECT_EQ(filho(e.get(), "btnICMS")->isEnabled(), ligado);
    }
    // The CST list alone is no edit.
    EXPECT_TRUE(e->Salvo());
    esc();
    EXPECT_FALSE(e->isVisible());
}

// ---------------------------------------------------------------- saving

TEST_F(TelasCTE, SalvarChecksValueTakerSenderAndRecipientInThisOrder)
{
    // Zeroed before linha(), so the row is stored without these three parties; the sender's and
    // the dispatcher's rows still exist as clients to choose later.
    tomador = remetente = destinatario = 0;
    const int id = linha(1, 13);
    auto e = editor(acEditar, id);
    digita(filho<QLineEdit>(e.get(), "EditVTPREST"), S("100"));
    // One cent above the total is the smallest excess, and it must already be refused. Further
    // down, 100 against 100 passes, so equal values are allowed and the next check gets its turn.
    digita(filho<QLineEdit>(e.get(), "EditVREC"), S("100,01"));
    roteiro->espera(Dialogos::Tipo::Aviso,
                    S("O Valor a Receber não pode ser maior que o valor total da prestação do serviço!"));
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    digita(filho<QLineEdit>(e.get(), "EditVREC"), S("100"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("Escolha um tomador para o serviço!"));
    clica(e.get(), "btnSalvar");
    // The dispatcher serves here as just some existing client. Each fix lifts one refusal, and the
    // warning that follows shows which check comes next.
    e->DefineParte(TFormCTE_2::Tomador, expedidor);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Escolha um remetente para o serviço!"));
    clica(e.get(), "btnSalvar");
    e->DefineParte(TFormCTE_2::Remetente, expedidor);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Escolha um destinatário para o serviço!"));
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(e->isVisible());
    EXPECT_FALSE(e->Salvo());
    // Nothing stored after a refusal.
    EXPECT_EQ(col(id, "VTPREST").asCurrency(), Currency::parse(S("1500,5")));
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
    esc();
    EXPECT_TRUE(roteiro->cumprido());
}

TEST_F(TelasCTE, SalvarStoresTheRowThenBuildsSignsAndStoresKeyAndXmlWithStatusZero)
{
    const int id = linha(1, 14, 0);
    filhos(id);
    // The row starts with an earlier rejection, so the status 0 checked below can come from
    // nothing but this save.
    executa(S("UPDATE CTE SET CSTAT = 204, XMOTIVO = 'Duplicidade' WHERE ID = :ID"), {{"ID", id}});
    auto e = editor(acEditar, id);
    // Five digits are typed and the field pads them with zeros to eight, 00056789, the form
    // expected in both the row and the XML.
    digita(filho<QLineEdit>(e.get(), "EditRNTRC"), S("56789"));
    digita(filho<QLineEdit>(e.get(), "EditVTPREST"), S("2000"));
    digita(filho<QLineEdit>(e.get(), "EditVREC"), S("2000"));
    clica(e.get(), "btnSalvar");
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(e->result(), int(QDialog::Accepted));
    EXPECT_EQ(col(id, "RNTRC").asString(), S("00056789"));
    EXPECT_EQ(col(id, "VREC").asCurrency(), Currency(2000));
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 0);
    const QString chave = col(id, "CHAVE").asString();
    EXPECT_EQ(chave.size(), 44);
    // A length of 44 alone would accept any digits; this call also checks the key's check digit.
    EXPECT_TRUE(TQVBase::ValidaChaveAcesso(chave, false));
    const QString xml = col(id, "XML").asString();
    EXPECT_TRUE(xml.contains(S("<Signature"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(S("<RNTRC>00056789</RNTRC>"))) << xml.toStdString();
    // The XML writes the amount with a decimal point and two places, unlike the comma the screen
    // uses.
    EXPECT_TRUE(xml.contains(S("<vTPrest>2000.00</vTPrest>"))) << xml.toStdString();
    // The key in its own column and the key inside the signed XML must be the same one, or the row
    // would describe another document.
    EXPECT_TRUE(xml.contains(chave));
}

// A taker kind naming one of the parties makes that party the taker: no taker of
// its own is asked for.
TEST_F(TelasCTE, TheRecipientIsTheTakerWhenTheKindSaysSo)
{
    // The recipient's id is kept aside for the check at the end, where the saved row must name it
    // as the taker.
    const int destino = destinatario;
    tomador = 0;
    // Taker kind 3 points at the recipient. The row itself is stored with no taker, since the id
    // was zeroed just above.
    const int id = linha(1, 24, 0, 3);
    filhos(id);
    auto e = editor(acEditar, id);
    ASSERT_EQ(TQVBase::PegaIDCombo(filho<QComboBox>(e.get(), "ComboBoxTOMA")), 3);
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(col(id, "ID_TOMADOR").asInteger(), destino);
    EXPECT_EQ(col(id, "CHAVE").asString().size(), 44);
}

// The editor writes back the tax regime the row holds (it shows none).
TEST_F(TelasCTE, SalvarKeepsTheStoredTaxRegime)
{
    const int id = linha(1, 16, 0);
    filhos(id);
    executa(S("UPDATE CTE SET CRT = 3 WHERE ID = :ID"), {{"ID", id}});
    auto e = editor(acEditar, id);
    digita(filho<QLineEdit>(e.get(), "EditVTPREST"), S("2000"));
    clica(e.get(), "btnSalvar");
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(col(id, "CRT").asInteger(), 3);
    // The new total shows that the save really rewrote the row, so the CRT of 3 was written back
    // and is not simply left from a save that did nothing.
    EXPECT_EQ(col(id, "VTPREST").asCurrency(), Currency(2000));
}

// Saving would put the document back to status 0 with a new XML: one authorised or
// cancelled by another terminal while the editor was open is refused and kept.
TEST_F(TelasCTE, SalvarRefusesADocumentAuthorisedOrCancelledMeanwhile)
{
    const std::pair<int, const char *> casos[] = {{100, "Já autorizada!"}, {101, "Cancelada!"}};
    int numero = 17;
    for (const auto &[cstat, aviso] : casos) {
        SCOPED_TRACE(cstat);
        const int id = linha(1, ++numero, 0);
        auto e = editor(acEditar, id);
        // The status changes after the editor has loaded the row, as it would from another
        // terminal. What the editor holds in memory is then out of date, so the save has to look
        // at the row again to refuse.
        executa(S("UPDATE CTE SET CSTAT = :C, XML = '<cteProc/>' WHERE ID = :ID"), {{"C", cstat}, {"ID", id}});
        digita(filho<QLineEdit>(e.get(), "EditVTPREST"), S("3000"));
        roteiro->espera(Dialogos::Tipo::Aviso, S(aviso));
        clica(e.get(), "btnSalvar");
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(col(id, "CSTAT").asInteger(), cstat);
        EXPECT_EQ(col(id, "XML").asString(), S("<cteProc/>"));
        // Status, XML and total are checked together: the refusal must leave the whole row as the
        // other terminal wrote it, not just its status.
        EXPECT_EQ(col(id, "VTPREST").asCurrency(), Currency::parse(S("1500,5")));
        roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
        esc();
        EXPECT_TRUE(roteiro->cumprido());
    }
}

// While a warning of the save waits for the operator (authorised meanwhile, a value
// to receive above the total, a number of another CT-e, an invalid regime found by
// the build), the save holds no lock on the row: another terminal stores the
// authority's answer for it at once.
TEST_F(TelasCTE, ASaveWarningLeavesTheRowFreeForAnotherTerminal)
{
    // This row holds number 30 of series 1, which the third case below types to provoke the
    // warning about a taken number.
    const int outro = linha(1, 30, 0);
    using Caso = CasoAvisoSalvar<TFormCTE_2>;
    // A case gives its name, the text of the warning, the step that provokes it and, where the
    // build itself fails, the text of that error.
    const Caso casos[] = {
        {"autorizada", "Já autorizada!",
         [this](TFormCTE_2 *, int id) {
             executa(S("UPDATE CTE SET CSTAT = 100, XML = '<cteProc/>' WHERE ID = :ID"), {{"ID", id}});
         }},
        {"valor a receber", "O Valor a Receber não pode ser maior",
         [](TFormCTE_2 *e, int) { digita(filho<QLineEdit>(e, "EditVREC"), S("999999")); }},
        {"numero de outro", "já é do CT-e de ID",
         [](TFormCTE_2 *e, int) {
             QTest::mouseDClick(filho<QGroupBox>(e, "GroupBoxNCT"), Qt::LeftButton);
             digita(filho<QLineEdit>(e, "EditNCT"), S("30"), Qt::Key_Return);
         }},
        {"regime invalido", "CRT Inválido!", [this](TFormCTE_2 *, int) { cfg().setCRT_Emissor(7); }, "Campo CRT"},
    };
    // Counting starts after 30, which belongs to the other document: the four cases use 31 to 34.
    int numero = 30;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = linha(1, ++numero, 0);
        filhos(id);
        auto e = editor(acEditar, id);
        c.prepara(e.get(), id);
        SalvarComOutroTerminalNoAviso(*term.dm, *roteiro, e.get(), "CTE", id, c.aviso, c.erro);
        // The other terminal's answer is meant for the row being saved; the other document must
        // not end up cancelled by it.
        EXPECT_NE(col(outro, "CSTAT").asInteger(), 101);
    }
}

// A number another CT-e of the series has, typed once the box is unlocked, is told
// in Portuguese naming that document; nothing is stored.
TEST_F(TelasCTE, ANumberTakenByAnotherCteIsToldNamingIt)
{
    // The document that owns number 25 comes first because the warning has to name its id.
    const int outro = linha(1, 25, 0);
    const int id = linha(1, 26, 0);
    auto e = editor(acEditar, id);
    QLineEdit *numero = filho<QLineEdit>(e.get(), "EditNCT");
    QTest::mouseDClick(filho<QGroupBox>(e.get(), "GroupBoxNCT"), Qt::LeftButton);
    ASSERT_TRUE(numero->isEnabled());
    digita(numero, S("25"), Qt::Key_Return);
    roteiro->espera(Dialogos::Tipo::Aviso, S("O número 25 da série 1 já é do CT-e de ID %1, emitido em 10/12/2026! "
                                             "Escolha outro número.")
                                               .arg(outro));
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(e->isVisible());
    // The refused save leaves the row with its own number, 26, although 25 stays typed in the
    // editor.
    EXPECT_EQ(col(id, "NCT").asInteger(), 26);
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
    esc();
    EXPECT_TRUE(roteiro->cumprido());
}

// A build the schema refuses (no municipality where the service starts) is shown;
// the row stays stored and the editor open with nothing left to ask.
TEST_F(TelasCTE, AFailedBuildIsShownAndTheEditorStaysOpenWithTheRowStored)
{
    const int id = linha(1, 15, 0);
    auto e = editor(acEditar, id);
    filho<QComboBox>(e.get(), "ComboBoxUF_Ini")->setCurrentText(S("SP"));
    // Changing the state to SP refills the municipality list, and CURITIBA, of PR, is not in it.
    // The combo is left with no choice, which is stored as code 0 and is what the build trips
    // over.
    EXPECT_EQ(filho<QComboBox>(e.get(), "ComboBoxMunicipio_Ini")->currentIndex(), -1);
    digita(filho<QLineEdit>(e.get(), "EditPROPRED"), S("tijolos"));
    roteiro->espera(Dialogos::Tipo::Erro, QString());
    clica(e.get(), "btnSalvar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(e->isVisible());
    // The row is stored before the build runs, so after the failed build the editor has no pending
    // edit and the Esc at the end closes it without a question.
    EXPECT_TRUE(e->Salvo());
    // The field turns what is typed into capitals, so the row has TIJOLOS for the tijolos typed.
    EXPECT_EQ(col(id, "PROPRED").asString(), S("TIJOLOS"));
    EXPECT_EQ(col(id, "UFINI").asString(), S("SP"));
    EXPECT_EQ(col(id, "CMUNINI").asInteger(), 0);
    EXPECT_TRUE(col(id, "CHAVE").asString().isEmpty());
    esc();
    EXPECT_FALSE(e->isVisible());
}

// ---------------------------------------------------------------- sub-forms

TEST_F(TelasCTE, CargoRefusesZeroRoundsToTwoPlacesAndDeletesAtOnce)
{
    const int id = linha(1, 20);
    auto f = subForm<TFormCTE_INF_CARGA>(id);
    EXPECT_EQ(f->windowTitle(), cfg().FantasiaEmissor() + S(" - Info Carga"));
    QLineEdit *qtd = filho<QLineEdit>(f.get(), "EditQCARGA");
    // The opening value shows four places, but once a quantity has been typed and left, the field
    // shows two, as the 12,35 below.
    EXPECT_EQ(qtd->text(), S("0,0000"));
    EXPECT_EQ(filho<QLineEdit>(f.get(), "EditTPMED")->text(), S("UND"));
    EXPECT_EQ(TQVBase::PegaIDCombo(filho<QComboBox>(f.get(), "ComboBoxCUNID")), 3);
    EXPECT_FALSE(filho(f.get(), "btnExcluir")->isEnabled());
    roteiro->espera(Dialogos::Tipo::Aviso, S("Digite um valor válido para a quantidade de carga."));
    clica(f.get(), "btnAdicionar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CTE_INF_CARGA WHERE ID_CTE = :ID"), id), 0);

    digita(qtd, S("12.3456"));
    // The dot is taken as the decimal sign, and 12.3456 is rounded to 12,35 on leaving the field,
    // so the rounded value is the one that gets stored.
    EXPECT_EQ(qtd->text(), S("12,35"));
    filho<QComboBox>(f.get(), "ComboBoxCUNID")->setCurrentText(S("KG"));
    digita(filho<QLineEdit>(f.get(), "EditTPMED"), S("peso bruto"));
    clica(f.get(), "btnAdicionar");
    digita(qtd, S("-2"));
    clica(f.get(), "btnAdicionar");
    EXPECT_EQ(qtd->text(), S("-2,00")); // the fields keep their values
    ASSERT_EQ(f->Dados().quantidade(), 2);
    // The inner query orders by ID so that the list follows the order of insertion. The column
    // keeps four places, which is why 12,35 comes back as 12.3500.
    EXPECT_EQ(valor(S("SELECT LIST(QCARGA, ';') FROM (SELECT QCARGA FROM CTE_INF_CARGA WHERE ID_CTE = :ID ORDER BY ID)"),
                    {{"ID", id}})
                  .asString(),
              S("12.3500;-2.0000"));
    // The two values are joined into one text: 1 is the code stored for KG, followed by the
    // measure in capitals. Both rows carry them, because the fields kept their values between the
    // two additions.
    EXPECT_EQ(valor(S("SELECT MIN(CUNID) || MIN(TPMED) FROM CTE_INF_CARGA WHERE ID_CTE = :ID"), {{"ID", id}}).asString(),
              S("1PESO BRUTO"));
    auto *grade = filho<QTableView>(f.get(), "DBGridDados");
    EXPECT_EQ(grade->model()->index(0, grade->model()->columnCount() - 1).data().toString(), S("12,35"));
    ASSERT_TRUE(filho(f.get(), "btnExcluir")->isEnabled());
    grade->setFocus();
    // The Delete key on the grid does the same as the button used next; each removes one row,
    // going from two to one and then to none.
    QTest::keyClick(grade, Qt::Key_Delete); // the selected row, no question
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CTE_INF_CARGA WHERE ID_CTE = :ID"), id), 1);
    clica(f.get(), "btnExcluir");
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CTE_INF_CARGA WHERE ID_CTE = :ID"), id), 0);
    EXPECT_FALSE(filho(f.get(), "btnExcluir")->isEnabled());
}

TEST_F(TelasCTE, NfeKeysAreStoredAsTheirDigitsAndAWrongCheckDigitIsRefused)
{
    const int id = linha(1, 21);
    auto f = subForm<TFormCTE_CHAVES>(id);
    EXPECT_EQ(f->windowTitle(), cfg().FantasiaEmissor() + S(" - Chaves"));
    const QString chave = chaveDe(55, 7);
    QString colada;
    // The key is cut into 11 groups of four, with a dot after groups 1, 3, 5 and so on and a blank
    // after the others. That makes 44 + 11 = 55 characters, so left(60) below cuts nothing off.
    for (int i = 0; i < 44; i += 4)
        colada += chave.mid(i, 4) + (i % 8 ? S(" ") : S("."));
    QLineEdit *edit = filho<QLineEdit>(f.get(), "EditChave");
    edit->setFocus();
    QTest::keyClicks(edit, colada.left(60));
    clica(f.get(), "btnAdicionar");
    // The separators are dropped when the key is stored, so the row has the plain 44 digits while
    // the field still shows the text as it was typed.
    EXPECT_EQ(valor(S("SELECT CHAVE FROM CTE_CHAVES WHERE ID_CTE = :ID"), {{"ID", id}}).asString(), chave);
    EXPECT_EQ(edit->text(), colada.left(60)); // the field keeps its text
    // The same key twice is refused.
    roteiro->espera(Dialogos::Tipo::Aviso, S("Esta chave já está nas notas fiscais deste CT-e!"));
    clica(f.get(), "btnAdicionar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CTE_CHAVES WHERE ID_CTE = :ID"), id), 1);

    QString errada = chave;
    // Index 43 is the last position, the check digit. Adding 1 modulo 10 turns a 9 into 0, so the
    // result is still a digit and is wrong whatever the key was.
    errada[43] = QChar(u'0' + (chave.at(43).digitValue() + 1) % 10);
    edit->setText(errada);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Chave inválida!"));
    clica(f.get(), "btnAdicionar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CTE_CHAVES WHERE ID_CTE = :ID"), id), 1);
    clica(f.get(), "btnExcluir");
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CTE_CHAVES WHERE ID_CTE = :ID"), id), 0);
}

TEST_F(TelasCTE, PreviousCteKeysNeedTheirIssuerFirst)
{
    const int id = linha(1, 22);
    auto f = subForm<TFormCTE_CHAVES_ANT_CTE>(id);
    EXPECT_EQ(f->windowTitle(), cfg().FantasiaEmissor() + S(" - Chaves de CTEs Anteriores"));
    QLineEdit *idCliente = filho<QLineEdit>(f.get(), "EditIDCliente");
    QLineEdit *chave = filho<QLineEdit>(f.get(), "EditChave");
    // The issuer box waits for a double click and the key box for an issuer, so an operator cannot
    // type a key before saying whose it is.
    EXPECT_FALSE(idCliente->isEnabled());
    EXPECT_FALSE(chave->isEnabled());
    EXPECT_EQ(f->ID_Cliente(), 0);

    // 0 and Enter: the client list; its choice becomes the issuer.
    QTest::mouseDClick(filho<QGroupBox>(f.get(), "GroupBoxIDCliente"), Qt::LeftButton);
    ASSERT_TRUE(idCliente->hasFocus());
    escolheNaLista(S("EXPEDIDOR"));
    QTest::keyClicks(idCliente, S("0"));
    QTest::keyClick(idCliente, Qt::Key_Return);
    // (back to the form, as the window manager does when the list closes)
    ASSERT_TRUE(Telas::ativa(f.get()));
    EXPECT_EQ(f->ID_Cliente(), expedidor);
    EXPECT_EQ(idCliente->text(), QString::number(expedidor));
    EXPECT_FALSE(idCliente->isEnabled());
    EXPECT_TRUE(chave->isEnabled());
    // Choosing the issuer enables the key box and moves the focus into it, so the key can be typed
    // straight away.
    EXPECT_TRUE(chave->hasFocus());
    EXPECT_EQ(rotulo(f.get(), "LabelCliente"), S("Cliente: EXPEDIDOR LOGISTICA LTDA, CNPJ: 98.765.432/0001-98, UF: PR"));

    // A wrong key is painted and told when the field is left.
    const QString boa = chaveDe(57, 300);
    QString errada = boa;
    errada[43] = QChar(u'0' + (boa.at(43).digitValue() + 1) % 10);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Chave inválida!"));
    QTest::keyClicks(chave, errada);
    QTest::keyClick(chave, Qt::Key_Tab);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(TQVPadrao::CorFundo(chave), TQVPadrao::CorInvalido());

    chave->setFocus();
    chave->selectAll();
    // A blank after the first 20 digits makes 45 characters; leaving the field takes it out again
    // and clears the colour left by the wrong key.
    QTest::keyClicks(chave, boa.left(20) + S(" ") + boa.mid(20));
    QTest::keyClick(chave, Qt::Key_Tab);
    EXPECT_EQ(chave->text(), boa);
    EXPECT_NE(TQVPadrao::CorFundo(chave), TQVPadrao::CorInvalido());
    clica(f.get(), "btnAdicionar");
    EXPECT_EQ(valor(S("SELECT CHAVE FROM CTE_CHAVES_ANT_CTE WHERE ID_CTE = :ID"), {{"ID", id}}).asString(), boa);
    EXPECT_EQ(valor(S("SELECT ID_EMISSOR FROM CTE_CHAVES_ANT_CTE WHERE ID_CTE = :ID"), {{"ID", id}}).asInteger(),
              expedidor);
    // The refresh clears the issuer: the key field is disabled and empty.
    EXPECT_EQ(f->ID_Cliente(), 0);
    EXPECT_FALSE(chave->isEnabled());
    EXPECT_TRUE(chave->text().isEmpty());
    EXPECT_EQ(rotulo(f.get(), "LabelCliente"), S("Cliente:"));
    EXPECT_EQ(f->Dados().campo(S("RAZAO")).asString(), S("EXPEDIDOR LOGISTICA LTDA"));

    // A valid key without issuer.
    chave->setText(boa);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Escolha o emissor da CTE anterior!"));
    clica(f.get(), "btnAdicionar");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CTE_CHAVES_ANT_CTE WHERE ID_CTE = :ID"), id), 1);

    // The search button and the clear button.
    escolheNaLista(S("DESTINO"));
    clica(f.get(), "btnBuscaCliente");
    ASSERT_TRUE(Telas::ativa(f.get()));
    EXPECT_EQ(f->ID_Cliente(), destinatario);
    EXPECT_TRUE(chave->isEnabled());
    clica(f.get(), "btnLimpaCliente");
    EXPECT_EQ(f->ID_Cliente(), 0);
    EXPECT_FALSE(chave->isEnabled());
    clica(f.get(), "btnExcluir");
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CTE_CHAVES_ANT_CTE WHERE ID_CTE = :ID"), id), 0);
}

TEST_F(TelasCTE, PreviousCteKeysKeepTheLettersOfAnAlphanumericCnpj)
{
    const int id = linha(1, 27);
    auto f = subForm<TFormCTE_CHAVES_ANT_CTE>(id);
    QLineEdit *chave = filho<QLineEdit>(f.get(), "EditChave");
    // Keys of an issuer whose CNPJ holds letters (12ABC345000181).
    const QString numero1 = chaveValida(S("41261212ABC34500018157001000000301112345678"));
    // The number is 302 here instead of 301, so the two valid keys differ and both can be stored
    // for the same CT-e.
    const QString numero2 = chaveValida(S("41261212ABC34500018157001000000302112345678"));
    struct Caso {
        QString digitado;
        QString campo; // the field's text once left
        bool valida;
    };
    // In the last case the letter goes to index 40, inside the eight-digit code. The CNPJ takes
    // indexes 6 to 19, where letters are allowed.
    const Caso casos[] = {
        // Typed as printed, in groups of four.
        {numero1.left(4) + S(" ") + numero1.mid(4, 4) + S(".") + numero1.mid(8), numero1, true},
        // Typed in small letters: the field takes them as capitals.
        {numero2.toLower(), numero2, true},
        // A letter where no CNPJ sits.
        {numero1.left(40) + S("A") + numero1.mid(41), numero1.left(40) + S("A") + numero1.mid(41), false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        // Adding a key clears the issuer and disables the key box, so the issuer is set again at
        // the start of each round.
        f->setID_Cliente(expedidor);
        ASSERT_TRUE(chave->isEnabled());
        chave->setFocus();
        chave->selectAll();
        if (!c.valida)
            roteiro->espera(Dialogos::Tipo::Aviso, S("Chave inválida!"));
        QTest::keyClicks(chave, c.digitado);
        QTest::keyClick(chave, Qt::Key_Tab);
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_EQ(chave->text(), c.campo);
        // The comparison gives true for a field painted as invalid, so one line covers both
        // outcomes: a valid key must not be painted and an invalid one must be.
        EXPECT_EQ(TQVPadrao::CorFundo(chave) == TQVPadrao::CorInvalido(), !c.valida);
        if (!c.valida)
            continue;
        clica(f.get(), "btnAdicionar");
        EXPECT_EQ(valor(S("SELECT COUNT(*) FROM CTE_CHAVES_ANT_CTE WHERE ID_CTE = :ID AND CHAVE = :CHAVE"),
                        {{"ID", id}, {"CHAVE", c.campo}})
                      .asInteger(),
                  1);
    }
    // Three keys were typed and two stored, since the round with the misplaced letter ends before
    // the button.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CTE_CHAVES_ANT_CTE WHERE ID_CTE = :ID"), id), 2);
}

TEST_F(TelasCTE, Icms00CalculatesInFixedPointAndTakesTheEditorsBaseWhenZero)
{
    struct Caso {
        const char *base, *aliquota, *vbcEditor, *baseFinal, *valor;
    };
    // 1000 at 12% gives 120,00. A base of 0 takes the editor's 500, and 12% of it is 60,00. 50% of
    // 0,25 is 0,125, halfway, and goes to the even 0,12. With no base in either place the tax is
    // 0,00.
    const Caso casos[] = {{"1000", "12", "500", "1000,00", "120,00"},
                          {"0", "12", "500", "500,00", "60,00"},
                          {"0,25", "50", "0", "0,25", "0,12"},
                          {"0", "7", "0", "0,00", "0,00"}};
    const int id = linha(1, 23, 0);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        auto f = std::make_unique<TFormCTE_ICMS_000>();
        f->setID_CTE(id);
        // The editor's value is handed over before the form opens, as the editor itself does; it
        // serves as the base when the one typed is zero.
        f->setVBC(Currency::parse(S(c.vbcEditor)));
        ASSERT_TRUE(Telas::ativa(f.get()));
        EXPECT_EQ(f->windowTitle(), S("ICMS 00"));
        digita(filho<QLineEdit>(f.get(), "EditVBC"), S(c.base));
        digita(filho<QLineEdit>(f.get(), "EditPICMS"), S(c.aliquota));
        clica(f.get(), "btnCalcular");
        EXPECT_EQ(filho<QLineEdit>(f.get(), "EditVBC")->text(), S(c.baseFinal));
        EXPECT_EQ(filho<QLineEdit>(f.get(), "EditVICMS")->text(), S(c.valor));
        esc(f.get());
        EXPECT_FALSE(f->isVisible());
        // The cases share one CT-e, so the row read here is the one this round's closing has just
        // overwritten. Esc closes and writes; it does not discard.
        EXPECT_EQ(icms(id, "VICMS").asCurrency(), Currency::parse(S(c.valor)));
    }
    // "Limpar" zeroes the three fields.
    TFormCTE_ICMS_000 f;
    f.setID_CTE(id);
    ASSERT_TRUE(Telas::ativa(&f));
    clica(&f, "btnLimpar");
    for (const char *n : {"EditVBC", "EditPICMS", "EditVICMS"})
        EXPECT_EQ(filho<QLineEdit>(&f, n)->text(), S("0,00")) << n;
    f.close();
    // The cleared fields reach the row through the closing, since closing is what writes the
    // group.
    EXPECT_TRUE(icms(id, "VBC").asCurrency().isZero());
}

// Closing an ICMS form writes its group and zeroes the other two.
TEST_F(TelasCTE, ClosingAnIcmsFormWritesItsRowAndZeroesTheOtherGroups)
{
    const int id = linha(1, 24, 0);
    filhos(id);
    {
        auto f = std::make_unique<TFormCTE_ICMS_000>();
        f->setID_CTE(id);
        ASSERT_TRUE(Telas::ativa(f.get()));
        // The form opens with what the row holds: 12% of 1500,50 is 180,06. Closing it unchanged
        // must write the same figures back.
        EXPECT_EQ(filho<QLineEdit>(f.get(), "EditVBC")->text(), S("1500,50"));
        EXPECT_EQ(filho<QLineEdit>(f.get(), "EditVICMS")->text(), S("180,06"));
        esc(f.get());
        EXPECT_FALSE(f->isVisible());
    }
    EXPECT_EQ(icms(id, "VBC").asCurrency(), Currency::parse(S("1500,50")));
    EXPECT_EQ(icms(id, "PICMS").asCurrency(), Currency(12));
    // These columns belong to the 90 and the other-state groups. Zeroing them leaves the row with
    // the figures of one CST alone, the one whose form was closed last.
    for (const char *c : {"PREDBC", "VCRED", "PREDBCOUTRAUF", "VBCOUTRAUF", "PICMSOUTRAUF", "VICMSOUTRAUF"})
        EXPECT_TRUE(icms(id, c).asCurrency().isZero()) << c;

    // The 90 form calculates without the reduction and the credit.
    {
        auto f = std::make_unique<TFormCTE_ICMS_090>();
        f->setID_CTE(id);
        ASSERT_TRUE(Telas::ativa(f.get()));
        EXPECT_EQ(f->windowTitle(), S("ICMS 90"));
        digita(filho<QLineEdit>(f.get(), "EditPREDBC"), S("20"));
        digita(filho<QLineEdit>(f.get(), "EditVBC"), S("200"));
        digita(filho<QLineEdit>(f.get(), "EditVCRED"), S("3"));
        clica(f.get(), "btnCalcular");
        // The rate of 12 is still in the row from the form before, so 200 × 12% = 24,00. Taking
        // off the 20% reduction first would give 160 × 12% = 19,20.
        EXPECT_EQ(filho<QLineEdit>(f.get(), "EditVICMS")->text(), S("24,00"));
        f->close();
    }
    EXPECT_EQ(icms(id, "PREDBC").asCurrency(), Currency(20));
    EXPECT_EQ(icms(id, "VCRED").asCurrency(), Currency(3));
    EXPECT_EQ(icms(id, "VICMS").asCurrency(), Currency(24));

    // The other-state form: its buttons are idle; a value that is no number is
    // told and keeps the form open, nothing written.
    {
        auto f = std::make_unique<TFormCTE_ICMS_OUT>();
        f->setID_CTE(id);
        ASSERT_TRUE(Telas::ativa(f.get()));
        EXPECT_EQ(f->windowTitle(), S("ICMS Outra UF"));
        digita(filho<QLineEdit>(f.get(), "EditVBCOUTRAUF"), S("300"));
        EXPECT_FALSE(filho(f.get(), "btnLimpar")->isEnabled());
        EXPECT_FALSE(filho(f.get(), "btnCalcular")->isEnabled());
        EXPECT_EQ(filho<QLineEdit>(f.get(), "EditVBCOUTRAUF")->text(), S("300,00"));
        // Set by code, so the text stays in the field as it is and is first examined when the form
        // closes.
        filho<QLineEdit>(f.get(), "EditPICMSOUTRAUF")->setText(S("1-2"));
        roteiro->espera(Dialogos::Tipo::Erro, S("Alíquota %"));
        f->close();
        EXPECT_TRUE(roteiro->cumprido());
        EXPECT_TRUE(f->isVisible());
        // The 24 written by the 90 form is still there, so the refused closing has not begun to
        // zero the other groups.
        EXPECT_EQ(icms(id, "VICMS").asCurrency(), Currency(24));
        filho<QLineEdit>(f.get(), "EditPICMSOUTRAUF")->setText(S("7"));
        // With a number in the field the same call now succeeds: the form closes, writes its group
        // and zeroes the 24 along with the rest of the other groups.
        f->close();
        EXPECT_FALSE(f->isVisible());
    }
    EXPECT_EQ(icms(id, "VBCOUTRAUF").asCurrency(), Currency(300));
    EXPECT_EQ(icms(id, "PICMSOUTRAUF").asCurrency(), Currency(7));
    for (const char *c : {"VBC", "PICMS", "VICMS", "PREDBC", "VCRED"})
        EXPECT_TRUE(icms(id, c).asCurrency().isZero()) << c;
}

TEST_F(TelasCTE, TheEditorOpensEachSubFormOnItsRowAndTheIcmsFormWithTheValueToReceive)
{
    const int id = linha(1, 25, 0);
    // Two cargo rows and three invoice keys: the different counts show whether a button opened the
    // form on the right table.
    filhos(id, 2, 3);
    auto e = editor(acEditar, id);
    digita(filho<QLineEdit>(e.get(), "EditVREC"), S("750,5"));
    struct Caso {
        const char *cst, *botao, *classe;
        int linhas;
    };
    // The count is the number of rows the form's grid must show. The ICMS forms have no such grid
    // to count, and -1 is the value the variable starts with.
    const Caso casos[] = {{nullptr, "btnInfCarga", "TFormCTE_INF_CARGA", 2},
                          {nullptr, "btnNotasFiscais", "TFormCTE_CHAVES", 3},
                          {nullptr, "btnCTEAnt", "TFormCTE_CHAVES_ANT_CTE", 2},
                          {"00", "btnICMS", "TFormCTE_ICMS_000", -1},
                          {"90", "btnICMS", "TFormCTE_ICMS_090", -1},
                          {"Outra UF", "btnICMS", "TFormCTE_ICMS_OUT", -1}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.classe);
        if (c.cst) {
            QComboBox *cst = filho<QComboBox>(e.get(), "ComboBoxCST_ICMS");
            cst->setCurrentIndex(cst->findText(S(c.cst)));
        }
        int visto = -1, linhas = -1;
        // It starts at -1, so the 750,5 expected below can come from nowhere but the form that was
        // opened.
        Currency vbc(-1);
        // Registered before the click, because a modal form keeps clica() from returning until it
        // is closed. The checks and the Esc therefore have to run from inside this callback.
        Telas::quandoAbrir([] { return QApplication::activeModalWidget(); },
                           [&](QWidget *w) {
                               EXPECT_STREQ(w->metaObject()->className(), c.classe);
                               // The list forms and the ICMS forms have different base classes.
                               // The cast that fits fills in visto, and if neither did it would
                               // stay -1 and fail the check after the click.
                               if (auto *f = qobject_cast<TFormCTEFilho *>(w)) {
                                   visto = f->ID_CTE();
                                   linhas = w->findChildren<QTableView *>().first()->model()->rowCount();
                               }
                               if (auto *f = qobject_cast<TFormCTE_ICMS *>(w)) {
                                   visto = f->ID_CTE();
                                   vbc = f->VBC();
                               }
                               esc(w);
                           });
        clica(e.get(), c.botao);
        EXPECT_EQ(visto, id);
        EXPECT_EQ(linhas, c.linhas);
        // The value to receive is checked for the 00 and 90 forms, the two that calculate from it;
        // the buttons of the other-state form are idle.
        if (std::string(c.classe) != "TFormCTE_ICMS_OUT" && c.cst) {
            EXPECT_EQ(vbc, Currency::parse(S("750,5")));
        }
    }
    roteiro->espera(Dialogos::Tipo::Confirmacao, S("Deseja sair sem salvar?"), true);
    esc(e.get());
    EXPECT_TRUE(roteiro->cumprido());
}

// What an operator sees first: each window laid out whole at its opening size,
// the keyboard walking the editor in reading order.
TEST_F(TelasCTE, EveryWindowShowsItsCaptionsWholeWithNothingOverlapping)
{
    const int id = linha(1, 30, 0, 4);
    filhos(id);
    auto e = editor(acEditar, id);
    confereTela(e.get(), "cte_editor");
    QLineEdit *natop = filho<QLineEdit>(e.get(), "EditNATOP");
    natop->setFocus();
    QStringList ordem;
    for (int i = 0; i < 10; ++i) {
        // The name is noted before Tab is pressed, so the list begins with the field that was
        // given the focus.
        ordem << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(ordem, (QStringList{S("EditNATOP"), S("CheckBoxINDGLOBALIZADO"), S("ComboBoxTPCTE"), S("ComboBoxTPSERV"),
                                  S("ComboBoxTOMA"), S("ComboBoxINDIETOMA"), S("ComboBoxUF_Ini"),
                                  S("ComboBoxMunicipio_Ini"), S("ComboBoxUF_Fim"), S("ComboBoxMunicipio_Fim")}));
    // A second walk starts at the values, so a fault in one part of the tab order does not hide
    // the order of the other.
    QLineEdit *unidade = filho<QLineEdit>(e.get(), "EditValorTranporteUnidade");
    unidade->setFocus();
    ordem.clear();
    for (int i = 0; i < 7; ++i) {
        ordem << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(ordem, (QStringList{S("EditValorTranporteUnidade"), S("btnCalculaTotalServico"), S("EditVTPREST"),
                                  S("EditVREC"), S("ComboBoxCST_ICMS"), S("btnICMS"), S("EditRNTRC")}));
    e.reset();

    auto carga = subForm<TFormCTE_INF_CARGA>(id);
    confereTela(carga.get(), "cte_inf_carga");
    carga.reset();
    auto chaves = subForm<TFormCTE_CHAVES>(id);
    confereTela(chaves.get(), "cte_chaves");
    chaves.reset();
    auto anteriores = subForm<TFormCTE_CHAVES_ANT_CTE>(id);
    // With an issuer set, the window is laid out with a full client line in its label and the key
    // box enabled.
    anteriores->setID_Cliente(expedidor);
    confereTela(anteriores.get(), "cte_chaves_ant_cte");
    anteriores.reset();
    // The three classes share a base pointer so that one loop can treat them alike. The loop owns
    // them and deletes each at the end of its round.
    const std::pair<TFormCTE_ICMS *, const char *> icmsForms[] = {
        {new TFormCTE_ICMS_000, "cte_icms_000"},
        {new TFormCTE_ICMS_090, "cte_icms_090"},
        {new TFormCTE_ICMS_OUT, "cte_icms_out"},
    };
    for (const auto &[f, nome] : icmsForms) {
        f->setID_CTE(id);
        // An EXPECT lets the loop go on after a failure; a fatal assertion would leave the test
        // here, before this form and the ones after it were deleted.
        EXPECT_TRUE(Telas::ativa(f));
        confereTela(f, nome);
        f->close();
        delete f;
    }
}

} // namespace
