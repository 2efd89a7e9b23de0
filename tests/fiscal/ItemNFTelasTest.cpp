// The NF item forms (other data, PIS and COFINS, fuel, interstate ICMS, IPI, new
// vehicle) opened on a real item, edited with keys and closed by Esc or by the
// window's close button: what the database holds afterwards is what the form
// showed. At the end, a note whose items carry every group is built and checked
// against the schema.
#include "FixturaEmissao.h"
#include "TelasItemNF.h"

#include "fiscal/UnitNF_COMBUSTIVEL.h"
#include "fiscal/UnitNF_ICMS_Interestadual.h"
#include "fiscal/UnitNF_IPI.h"
#include "fiscal/UnitNF_Outros.h"
#include "fiscal/UnitNF_PIS.h"
#include "fiscal/UnitNF_VeiculoNovo.h"
#include "testutil/telas/Telas.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using namespace TelasItemNF;

using ::Literais::S;

// Fixture for the item forms. Each test starts from a fresh model 55 note with one item of 10 x
// 2,50, opens forms on that item and reads the tables back with SQL. The helpers below reach the
// database through idItem, so a check compares stored values and not what the form still holds in
// memory.
class ItemNFTelas : public GerarNFe
{
protected:
    // The base fixture is set up first because the note is made with its helpers. The SELECT by
    // ID_NF can take the item's ID without an ORDER BY since the note has a single item at this
    // point; a test that adds another item must keep that item's ID itself.
    void SetUp() override
    {
        GerarNFe::SetUp();
        idNF = nota(55, C("10"), C("2.5"), 102);
        idItem = valor(S("SELECT ID FROM NF_ITENS WHERE ID_NF = :ID"), {{"ID", idNF}}).asInteger();
    }
    // Does extra work only when the environment variable is set, and does it ahead of the base
    // TearDown, while the test's folder and database are still the fixture's to read.
    void TearDown() override
    {
        // Outside the suite's checks: the pictures and the database of a run kept
        // for a person to look at (TROVEX_CAPTURAS names the folder).
        const QString pasta = qEnvironmentVariable("TROVEX_CAPTURAS");
        if (!pasta.isEmpty()) {
            const QString nome = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
            // QFile::copy refuses to overwrite an existing file, so the copy left by an earlier
            // run has to go first or the old database would stay in the folder.
            QFile::remove(pasta + u'/' + nome + S(".fdb"));
            QFile::copy(term.pasta.filePath(S("db.fdb")), pasta + u'/' + nome + S(".fdb"));
        }
        GerarNFe::TearDown();
    }
    // Does nothing unless TROVEX_CAPTURAS names a folder, so the calls can stay in the tests
    // without affecting their result. The picture shows the form at the moment of the call, which
    // is why the calls come after the fields of interest are filled.
    static void captura(QWidget &tela, const char *nome)
    {
        const QString pasta = qEnvironmentVariable("TROVEX_CAPTURAS");
        if (!pasta.isEmpty())
            tela.grab().save(pasta + u'/' + S(nome) + S(".png"));
    }
    // Chooses the first entry that starts with the given text, so callers pass the code with its
    // separator: "1 - " cannot match "16 - ". An entry that is not found fails the test but only
    // leaves this helper, and the selection stays as it was.
    static void escolhe(QWidget &tela, const char *nome, const QString &inicio)
    {
        auto *c = acha<QComboBox>(tela, nome);
        const int i = c->findText(inicio, Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << nome << " " << inicio.toStdString();
        // Focus moves here before the selection changes, as it would for a user, so an edit box
        // that had the focus gets to finish its entry first.
        c->setFocus();
        c->setCurrentIndex(i);
    }
    // Reads one column of the item's row in a table keyed by ID_ITEM. Table and column are spliced
    // into the text because SQL parameters can stand only for values; the names must therefore be
    // literals of the tests, while the item's ID is bound.
    Valor linha(const char *tabela, const char *coluna)
    {
        return valor(S("SELECT %1 FROM %2 WHERE ID_ITEM = :I").arg(S(coluna), S(tabela)), {{"I", idItem}});
    }
    // Tells a deleted row from a row of zeros, a difference that reading a column with linha()
    // would not make plain.
    int linhas(const char *tabela)
    {
        return valor(S("SELECT COUNT(*) FROM %1 WHERE ID_ITEM = :I").arg(S(tabela)), {{"I", idItem}}).asInteger();
    }
    // Same idea as linha() for the item's own row: NF_ITENS is keyed by ID, not by ID_ITEM. The
    // other data and the IPI are checked here because their columns are in this table.
    Valor item(const char *coluna)
    {
        return valor(S("SELECT %1 FROM NF_ITENS WHERE ID = :I").arg(S(coluna)), {{"I", idItem}});
    }
    // Gives the form its item before showing it, so that what it displays on opening is that
    // item's data. Anything else the form needs, such as setBase(), has to be set by the caller
    // beforehand. The ASSERT leaves only this helper; the calling test goes on. The fuel form is
    // opened by hand because its setter is spelled setID_ITEM.
    template <class T>
    void abre(T &tela)
    {
        tela.setDono(nullptr);
        tela.setID_Item(idItem);
        ASSERT_TRUE(Telas::ativa(&tela));
    }

    // Every field of a vehicle typed or chosen.
    static void preencheVeiculo(QWidget &tela, const QString &chassi)
    {
        // The chassis is the one value the caller chooses. The rest is fixed, and the tests
        // compare several of these values with the stored row, so changing one here means changing
        // the checks too.
        digita(tela, "EditCHASSI", chassi);
        escolhe(tela, "ComboBoxTPOP", S("1 - "));
        digita(tela, "EditCCOR", S("1"));
        digita(tela, "EditXCOR", S("Branco"));
        digita(tela, "EditPOT", S("100"));
        digita(tela, "EditCILIN", S("1600"));
        digita(tela, "EditPESOL", S("1000"));
        digita(tela, "EditPESOB", S("1200"));
        digita(tela, "EditNSERIE", S("123456789"));
        // The fuel type and the Denatran colour are codes of two characters kept as text: "16 - "
        // is stored as "16" and the "04 - " below as "04", with its zero. The vehicle type "06 - "
        // is read back as the number 6.
        escolhe(tela, "ComboBoxTPCOMB", S("16 - "));
        digita(tela, "EditNMOTOR", S("MOTOR123"));
        digita(tela, "EditCMT", S("1.5000"));
        digita(tela, "EditDIST", S("2600"));
        digita(tela, "EditANOMOD", S("2027"));
        digita(tela, "EditANOFAB", S("2026"));
        digita(tela, "EditTPPINT", S("M"));
        escolhe(tela, "ComboBoxTPVEIC", S("06 - "));
        escolhe(tela, "ComboBoxESPVEIC", S("1 - "));
        escolhe(tela, "ComboBoxVIN", S("R - "));
        escolhe(tela, "ComboBoxCONDVEIC", S("1 - "));
        digita(tela, "EditCMOD", S("123456"));
        escolhe(tela, "ComboBoxCCORDENATRAN", S("04 - "));
        digita(tela, "EditLOTA", S("5"));
        escolhe(tela, "ComboBoxTPREST", S("0 - "));
    }

    // Filled by SetUp for every test; idItem is the item that abre(), linha(), linhas() and item()
    // work on.
    int idNF = 0, idItem = 0;
};

// ---------------------------------------------------------------- other data

TEST_F(ItemNFTelas, OutrosValorTributavelGTINsEGravacaoPeloEsc)
{
    TFormNF_Outros tela;
    abre(tela);
    EXPECT_EQ(tela.windowTitle(), S("Outros dados"));
    // The taxable quantity opens equal to the commercial quantity given to nota(), shown with four
    // places.
    EXPECT_EQ(texto(tela, "EditQTRIB"), S("10,0000"));
    EXPECT_EQ(texto(tela, "EditCEAN"), S("SEM GTIN"));
    EXPECT_EQ(escolhido(tela, "ComboBoxORIGEM"), S("2 - Estrangeira"));
    EXPECT_TRUE(acha<QCheckBox>(tela, "CheckBoxINDTOT")->isChecked());
    captura(tela, "NF_Outros");

    // 10 x 2,50 / 25 = 1, with ten places; a zero quantity gives 0.
    digita(tela, "EditQTRIB", S("25"));
    EXPECT_EQ(texto(tela, "EditQTRIB"), S("25,0000"));
    EXPECT_EQ(texto(tela, "EditVUNTRIB"), S("1,0000000000"));
    digita(tela, "EditQTRIB", S("0"));
    EXPECT_EQ(texto(tela, "EditVUNTRIB"), S("0,0000000000"));
    // Puts 25 back after the zero, since this is the quantity the checks after closing expect in
    // QTRIB.
    digita(tela, "EditQTRIB", S("25"));

    // An invalid barcode changes nothing; a valid EAN-13 fills the GTINs and the taxable barcode.
    digita(tela, "EditCBARRA", S("7891000315508"));
    EXPECT_EQ(texto(tela, "EditCEAN"), S("SEM GTIN"));
    EXPECT_TRUE(texto(tela, "EditCBARRATRIB").isEmpty());
    // The last digit decides. With weights 1 and 3 in turn, the first twelve digits 789100031550
    // add up to 73, so the check digit is 80 - 73 = 7. The number ending in 8 typed before fails
    // that test, and this one passes it.
    digita(tela, "EditCBARRA", S("7891000315507"));
    EXPECT_EQ(texto(tela, "EditCEAN"), S("7891000315507"));
    EXPECT_EQ(texto(tela, "EditCEANTRIB"), S("7891000315507"));
    EXPECT_EQ(texto(tela, "EditCBARRATRIB"), S("7891000315507"));
    // An emptied GTIN becomes "SEM GTIN" again.
    digita(tela, "EditCEANTRIB", QString());
    EXPECT_EQ(texto(tela, "EditCEANTRIB"), S("SEM GTIN"));

    digita(tela, "EditVFRETE", S("12,5"));
    EXPECT_EQ(texto(tela, "EditVFRETE"), S("12,50"));
    // letters stay as typed, painted as wrong, and closing refuses them naming
    // the box (never an insurance of 0,00 in their place)
    digita(tela, "EditVSEG", S("abc"));
    // The box turns what is typed into capitals, so the warning below quotes "ABC" and not "abc".
    // The same happens to the additional information, typed as "lote 7" and stored as "LOTE 7".
    EXPECT_EQ(texto(tela, "EditVSEG"), S("ABC"));
    EXPECT_EQ(TQVPadrao::CorFundo(acha<QLineEdit>(tela, "EditVSEG")), TQVPadrao::CorInvalido());
    // The expected warning is registered before the close that raises it, because the dialog
    // appears while the close is being handled.
    roteiro->espera(Dialogos::Tipo::Aviso, S("Valor inválido em \"Valor Seguro\": \"ABC\" não é um número."));
    fecha(tela, true);
    EXPECT_TRUE(roteiro->cumprido());
    // A refused close leaves the form open and Gravado() false, so the user can correct the box
    // and close again.
    EXPECT_TRUE(tela.isVisible());
    EXPECT_FALSE(tela.Gravado());
    // An empty box is not an error: it becomes 0,00 and loses the colour of an invalid entry,
    // which is what lets the next close go through.
    digita(tela, "EditVSEG", QString());
    EXPECT_EQ(texto(tela, "EditVSEG"), S("0,00"));
    EXPECT_NE(TQVPadrao::CorFundo(acha<QLineEdit>(tela, "EditVSEG")), TQVPadrao::CorInvalido());
    digita(tela, "EditVOUTRO", S("1,25"));
    digita(tela, "EditINFADPROD", S("lote 7"));
    acha<QCheckBox>(tela, "CheckBoxINDTOT")->setChecked(false);
    acha<QCheckBox>(tela, "CheckBoxINDESCALA")->setChecked(true);
    escolhe(tela, "ComboBoxORIGEM", S("5 - "));
    fecha(tela, true);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_TRUE(tela.Gravado());

    EXPECT_EQ(item("CEAN").asString(), S("7891000315507"));
    // The taxable GTIN was emptied after the barcode had filled it, so it is stored as "SEM GTIN"
    // while CBARRATRIB keeps the barcode: emptying one does not clear the other.
    EXPECT_EQ(item("CEANTRIB").asString(), S("SEM GTIN"));
    EXPECT_EQ(item("CBARRA").asString(), S("7891000315507"));
    EXPECT_EQ(item("CBARRATRIB").asString(), S("7891000315507"));
    EXPECT_EQ(item("QTRIB").asCurrency(), C("25"));
    EXPECT_EQ(item("VFRETE").asCurrency(), C("12.5"));
    EXPECT_EQ(item("VSEG").asCurrency(), Currency());
    EXPECT_EQ(item("VOUTRO").asCurrency(), C("1.25"));
    EXPECT_EQ(item("INDTOT").asInteger(), 0);
    EXPECT_EQ(item("INDESCALA").asInteger(), 1);
    // What is stored is the code at the start of the chosen entry, "5 - ", read back as the number
    // 5.
    EXPECT_EQ(item("ORIG").asInteger(), 5);
    EXPECT_EQ(item("INFADPROD").asString(), S("LOTE 7"));
    EXPECT_EQ(roteiro->mostrados().size(), 1); // the garbled insurance's refusal alone
}

TEST_F(ItemNFTelas, OutrosOrigemForaDaListaFicaComoEstava)
{
    // The value is written straight to the table because the form's list does not offer it. The
    // form must be opened after this, or it would show the origin nota() gave.
    executa(S("UPDATE NF_ITENS SET ORIG = 9 WHERE ID = :I"), {{"I", idItem}});
    TFormNF_Outros tela;
    abre(tela);
    // With no matching entry nothing is selected. Closing in this state must leave the stored 9
    // alone instead of writing the empty selection over it.
    EXPECT_EQ(acha<QComboBox>(tela, "ComboBoxORIGEM")->currentIndex(), -1);
    fecha(tela, false);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(item("ORIG").asInteger(), 9); // never -1
}

// ---------------------------------------------------------------- PIS and COFINS

struct FormPISCOFINS {
    // Everything in which the PIS and the COFINS form differ, so that the same tests run on both.
    // The name also serves as the suffix of the test's name and as the name of the picture, so it
    // has to be unique and made of letters, digits and underscores.
    const char *nome;
    // A factory and not a form: widgets cannot be copied, and each test needs a new one, created
    // while it runs and not when the parameters are registered.
    std::function<std::unique_ptr<TFormNF_PISCOFINS>()> cria;
    // The members are object names in the form and column names in the table. marca has to start
    // with "CheckBox", because the check of its column drops those eight characters to get the
    // column's name.
    const char *tabela, *titulo, *aliquota, *valor, *marca, *colunaAliquota, *colunaValor;
};
// Googletest finds this function by the type's namespace and uses it to name the parameter in
// failure messages; without it the message would show the raw bytes of the struct.
void PrintTo(const FormPISCOFINS &f, std::ostream *os) { *os << f.nome; }

// ItemNFTelas is already a googletest fixture, so only the parameter interface is added.
// INSTANTIATE_TEST_SUITE_P below runs each TEST_P once for PIS and once for COFINS.
class PISCOFINSTela : public ItemNFTelas, public ::testing::WithParamInterface<FormPISCOFINS>
{
protected:
    // The base given here is the gross one that btnCarregarRegras starts from; it does not appear
    // in the form until the button is pressed. The NCM is the same one the rule test registers,
    // which lets the button find that rule. All of it is set before the form is shown.
    std::unique_ptr<TFormNF_PISCOFINS> abreForm(Currency base)
    {
        auto tela = GetParam().cria();
        tela->setBase(base);
        tela->setNCM(S("09012100"));
        tela->setCEST(QString());
        abre(*tela);
        return tela;
    }
};

TEST_P(PISCOFINSTela, RegraReducaoDuasVezesEGravacao)
{
    const FormPISCOFINS &p = GetParam();
    // The rule has to exist before the button is pressed. Its last three values are the base
    // reduction of 40% and the two rates of 1,65%, one for each tax, so both forms give the same
    // numbers.
    regraTributaria(S("09012100"), QString(), S("5102"), 102, Currency(), Currency(), Currency(), C("40"), C("1.65"),
                    C("1.65"));
    auto tela = abreForm(C("100"));
    EXPECT_EQ(tela->windowTitle(), S(p.titulo));
    // The row nota() made: CST 49 and zeros.
    EXPECT_EQ(escolhido(*tela, "ComboBoxCST"), S("49"));
    EXPECT_EQ(texto(*tela, "EditVBC"), S("0,00"));
    EXPECT_EQ(texto(*tela, "EditVALIQPROD"), S("0,0000"));
    captura(*tela, p.nome);
    clica(*tela, "btnCarregarRegras");
    // The gross base of 100,00 reduced by 40% is 60,00, and 1,65% of 60,00 is 0,99.
    EXPECT_EQ(texto(*tela, "EditVBC"), S("60,00"));
    EXPECT_EQ(texto(*tela, p.aliquota), S("1,65"));
    EXPECT_EQ(texto(*tela, p.valor), S("0,99"));
    // The regra's CST: the rule helper of the fixture writes 1 for both taxes.
    EXPECT_EQ(escolhido(*tela, "ComboBoxCST"), S("01"));
    // A second press reduces from the gross base again: never 36,00.
    clica(*tela, "btnCarregarRegras");
    EXPECT_EQ(texto(*tela, "EditVBC"), S("60,00"));
    EXPECT_EQ(texto(*tela, p.valor), S("0,99"));
    // Typing changes no other box.
    digita(*tela, "EditQBCPROD", S("3"));
    EXPECT_EQ(texto(*tela, "EditQBCPROD"), S("3,0000"));
    EXPECT_EQ(texto(*tela, p.valor), S("0,99"));
    acha<QCheckBox>(*tela, p.marca)->setChecked(true);
    fecha(*tela, true);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(linha(p.tabela, "CST").asInteger(), 1);
    EXPECT_EQ(linha(p.tabela, "VBC").asCurrency(), C("60"));
    EXPECT_EQ(linha(p.tabela, p.colunaAliquota).asCurrency(), C("1.65"));
    EXPECT_EQ(linha(p.tabela, p.colunaValor).asCurrency(), C("0.99"));
    EXPECT_EQ(linha(p.tabela, "QBCPROD").asCurrency(), C("3"));
    // Skipping the eight characters of "CheckBox" leaves the column's name: "CheckBoxINDSOMAPISST"
    // gives INDSOMAPISST.
    EXPECT_EQ(linha(p.tabela, p.marca + 8).asInteger(), 1);
}

TEST_P(PISCOFINSTela, SemRegraOCSTFicaEALinhaNaoSome)
{
    const FormPISCOFINS &p = GetParam();
    auto tela = abreForm(C("100"));
    // No rule was registered in this test. The button then brings the gross base in whole, 100,00,
    // and keeps the CST and the rate already in the form; the rate is 0, so the tax is 0,00.
    clica(*tela, "btnCarregarRegras");
    EXPECT_EQ(escolhido(*tela, "ComboBoxCST"), S("49"));
    EXPECT_EQ(texto(*tela, "EditVBC"), S("100,00"));
    EXPECT_EQ(texto(*tela, p.valor), S("0,00"));
    fecha(*tela, false);
    // A CST is still selected, so the row stays even though its tax is zero. The test after this
    // one shows the opposite case, with no CST.
    EXPECT_EQ(linhas(p.tabela), 1);
    EXPECT_EQ(linha(p.tabela, "CST").asInteger(), 49);
    EXPECT_EQ(linha(p.tabela, "VBC").asCurrency(), C("100"));
}

TEST_P(PISCOFINSTela, LimparEFecharApagaALinha)
{
    const FormPISCOFINS &p = GetParam();
    auto tela = abreForm(C("100"));
    // A rate is typed first so that the button has something to clear; the row made by nota()
    // holds only zeros.
    digita(*tela, p.aliquota, S("1,65"));
    clica(*tela, "btnLimpar");
    EXPECT_EQ(acha<QComboBox>(*tela, "ComboBoxCST")->currentIndex(), -1);
    EXPECT_EQ(texto(*tela, p.aliquota), S("0,00"));
    fecha(*tela, false);
    // Closing with no CST selected deletes the item's row for this tax instead of storing an empty
    // one.
    EXPECT_EQ(linhas(p.tabela), 0);
}

TEST_P(PISCOFINSTela, FalhaAoGravarEAvisadaEATelaFicaAberta)
{
    const FormPISCOFINS &p = GetParam();
    // The exception is created before the trigger that names it. The trigger fires on UPDATE
    // because nota() has already made the row, so opening the form works and only the saving
    // fails.
    executa(S("CREATE EXCEPTION E_ITEM_BLOQUEADO 'Item bloqueado'"));
    executa(S("CREATE TRIGGER T_ITEM_BLOQUEADO FOR %1 BEFORE UPDATE AS BEGIN EXCEPTION E_ITEM_BLOQUEADO; END")
                .arg(S(p.tabela)));
    auto tela = abreForm(C("100"));
    digita(*tela, "EditVBC", S("80"));
    roteiro->espera(Dialogos::Tipo::Erro, S("Item bloqueado"));
    fecha(*tela, true);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(tela->isVisible());
    EXPECT_FALSE(tela->Gravado());
    // The typed 80,00 has to survive the failed save, since the second close below stores it
    // without typing it again. The database still holds the zero from before.
    EXPECT_EQ(texto(*tela, "EditVBC"), S("80,00"));
    EXPECT_EQ(linha(p.tabela, "VBC").asCurrency(), Currency());
    // With the trigger gone the same close succeeds, which shows that the failure left neither the
    // form nor the connection unusable.
    executa(S("DROP TRIGGER T_ITEM_BLOQUEADO"));
    fecha(*tela, false);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(linha(p.tabela, "VBC").asCurrency(), C("80"));
}

INSTANTIATE_TEST_SUITE_P(
    Formularios, PISCOFINSTela,
    ::testing::Values(
        FormPISCOFINS{"NF_PIS", [] { return std::unique_ptr<TFormNF_PISCOFINS>(new TFormNF_PIS); }, "NF_ITEM_PIS", "PIS",
                      "EditPPIS", "EditVPIS", "CheckBoxINDSOMAPISST", "PPIS", "VPIS"},
        FormPISCOFINS{"NF_COFINS", [] { return std::unique_ptr<TFormNF_PISCOFINS>(new TFormNF_COFINS); },
                      "NF_ITEM_COFINS", "COFINS", "EditPCOFINS", "EditVCOFINS", "CheckBoxINDSOMACOFINSST", "PCOFINS",
                      "VCOFINS"}),
    [](const auto &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------- fuel

TEST_F(ItemNFTelas, CombustivelOrigensCodigoELimpar)
{
    // The codes are inserted before the form opens so that its list offers them. Two are needed to
    // show that the description follows the chosen code and is not just the only one there.
    executa(S("INSERT INTO ANP (COD, DESCR) VALUES (320102001, 'GASOLINA C COMUM')"));
    executa(S("INSERT INTO ANP (COD, DESCR) VALUES (820101001, 'OLEO DIESEL B S10')"));
    {
        TFormNF_COMBUSTIVEL tela;
        // This form has its own setter for the item, setID_ITEM, so it is opened here without
        // abre().
        tela.setID_ITEM(idItem);
        ASSERT_TRUE(Telas::ativa(&tela));
        EXPECT_EQ(tela.windowTitle(), S("Combustíveis e Lubrificantes"));
        // No fuel row: the empty entry, an empty description, zeros.
        EXPECT_EQ(escolhido(tela, "ComboBoxANP"), QString());
        EXPECT_EQ(acha<QLabel>(tela, "LabelDescrANP")->text(), S("ANP: "));
        // The box proposes the percentage still to be shared out among the origins: 100 while
        // there are none.
        EXPECT_EQ(texto(tela, "EditPORIG"), S("100,0000"));
        // There is no origin to delete yet; the button becomes usable once origins have been
        // added.
        EXPECT_FALSE(acha<QPushButton>(tela, "btnExcluir")->isEnabled());

        escolhe(tela, "ComboBoxANP", S("320102001"));
        EXPECT_EQ(acha<QLabel>(tela, "LabelDescrANP")->text(), S("ANP: GASOLINA C COMUM"));
        escolhe(tela, "ComboBoxUFCONS", S("SC"));
        digita(tela, "EditCODIF", S("123"));
        digita(tela, "EditQTEMP", S("1,5"));
        digita(tela, "EditPORIG", S("60"));
        clica(tela, "btnADD");
        escolhe(tela, "ComboBoxINDIMPORT", S("Importado"));
        escolhe(tela, "ComboBoxCUFORIG", S("SP"));
        digita(tela, "EditPORIG", S("30"));
        clica(tela, "btnADD");
        // 60 and 30 are taken, so the form proposes the remaining 10,0000 and the label shows the
        // total of 90,00.
        EXPECT_EQ(texto(tela, "EditPORIG"), S("10,0000"));
        EXPECT_EQ(acha<QLabel>(tela, "LabelTotalPORIG")->text(), S("90,00"));
        EXPECT_EQ(tela.Origens().quantidade(), 2);
        EXPECT_TRUE(acha<QPushButton>(tela, "btnExcluir")->isEnabled());
        // A percentage that is no number inserts nothing.
        acha<QLineEdit>(tela, "EditPORIG")->setText(S("x"));
        roteiro->espera(Dialogos::Tipo::Aviso, S("Valor inválido em \"Origem %\": \"X\" não é um número."));
        clica(tela, "btnADD");
        EXPECT_EQ(tela.Origens().quantidade(), 2);
        captura(tela, "NF_COMBUSTIVEL");
        fecha(tela, true);
        EXPECT_FALSE(tela.isVisible());
    }
    EXPECT_EQ(linha("NF_ITEM_COMB", "CPRODANP").asInteger(), 320102001);
    EXPECT_EQ(linha("NF_ITEM_COMB", "DESCANP").asString(), S("GASOLINA C COMUM"));
    EXPECT_EQ(linha("NF_ITEM_COMB", "UFCONS").asString(), S("SC"));
    EXPECT_EQ(linha("NF_ITEM_COMB", "CODIF").asString(), S("123"));
    EXPECT_EQ(linha("NF_ITEM_COMB", "QTEMP").asCurrency(), C("1.5"));
    // State codes 41 and 35 are PR and SP. The first origin was added without choosing a state,
    // the second with SP, and together they hold 60 + 30 = 90.
    EXPECT_EQ(valor(S("SELECT SUM(PORIG) FROM NF_ITEM_COMB_ORIG WHERE ID_ITEM = :I AND CUFORIG IN (41, 35)"),
                    {{"I", idItem}}).asCurrency(), C("90"));
    // "Importado" was chosen only for the origin of SP, so its row alone is checked for the import
    // mark.
    EXPECT_EQ(valor(S("SELECT INDIMPORT FROM NF_ITEM_COMB_ORIG WHERE ID_ITEM = :I AND CUFORIG = 35"), {{"I", idItem}})
                  .asInteger(), 1);

    // Opened again: the row as stored; deleting the last origin goes to the one before it;
    // Limpar then closing deletes the fuel row and keeps the origins.
    TFormNF_COMBUSTIVEL tela;
    tela.setID_ITEM(idItem);
    ASSERT_TRUE(Telas::ativa(&tela));
    EXPECT_EQ(escolhido(tela, "ComboBoxANP"), S("320102001"));
    EXPECT_EQ(escolhido(tela, "ComboBoxUFCONS"), S("SC"));
    EXPECT_EQ(texto(tela, "EditQTEMP"), S("1,5000"));
    EXPECT_EQ(acha<QLabel>(tela, "LabelTotalPORIG")->text(), S("90,00"));
    digita(tela, "EditPORIG", S("5"));
    clica(tela, "btnADD");
    // The ID of the SP origin, read from the table before the deletion. The new origin of 5 is the
    // current one, so btnExcluir removes it and the position must fall back to this row, not to
    // the first.
    const int segunda = valor(S("SELECT ID FROM NF_ITEM_COMB_ORIG WHERE ID_ITEM = :I AND CUFORIG = 35"), {{"I", idItem}})
                            .asInteger();
    clica(tela, "btnExcluir");
    EXPECT_EQ(tela.Origens().quantidade(), 2);
    EXPECT_EQ(tela.Origens().campo(S("ID")).asInteger(), segunda);
    clica(tela, "btnLimpar");
    EXPECT_EQ(escolhido(tela, "ComboBoxANP"), QString());
    EXPECT_EQ(acha<QComboBox>(tela, "ComboBoxUFCONS")->currentIndex(), -1);
    EXPECT_EQ(texto(tela, "EditQTEMP"), S("0,00"));
    fecha(tela, false);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(linhas("NF_ITEM_COMB"), 0);
    // The two origins outlive the fuel row: clearing and closing deletes only NF_ITEM_COMB.
    // Origins are removed through btnExcluir.
    EXPECT_EQ(linhas("NF_ITEM_COMB_ORIG"), 2);
}

TEST_F(ItemNFTelas, CombustivelComCodigoPedeAUFDeConsumo)
{
    executa(S("INSERT INTO ANP (COD, DESCR) VALUES (320102001, 'GASOLINA C COMUM')"));
    TFormNF_COMBUSTIVEL tela;
    tela.setID_ITEM(idItem);
    ASSERT_TRUE(Telas::ativa(&tela));
    escolhe(tela, "ComboBoxANP", S("320102001"));
    // The state is cleared explicitly, so the test does not depend on what the form selects by
    // itself when it opens.
    acha<QComboBox>(tela, "ComboBoxUFCONS")->setCurrentIndex(-1);
    roteiro->espera(Dialogos::Tipo::Aviso, S("UF de Consumo"));
    fecha(tela, true);
    EXPECT_TRUE(tela.isVisible());
    // The refusal comes before anything is written: no partial fuel row is left behind. Choosing a
    // state is then enough for the same form to close and store.
    EXPECT_EQ(linhas("NF_ITEM_COMB"), 0);
    escolhe(tela, "ComboBoxUFCONS", S("PR"));
    fecha(tela, true);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(linha("NF_ITEM_COMB", "UFCONS").asString(), S("PR"));
}

// ---------------------------------------------------------------- interstate ICMS

TEST_F(ItemNFTelas, ICMSInterestadualPadroesCalculoERecusaSemAliquota)
{
    {
        TFormNF_ICMS_Interestadual tela;
        // The base of 1000 is a round number on purpose of the sums below; the form shows it only
        // after the button is pressed.
        tela.setBase(C("1000"));
        abre(tela);
        EXPECT_EQ(tela.windowTitle(), S("ICMS Interestadual"));
        EXPECT_EQ(acha<QComboBox>(tela, "ComboBoxPICMSINTER")->currentIndex(), -1);
        // Pressed on an empty form, the button fills in defaults: 12% for the interstate and the
        // internal rate and 2% for the FCP. Equal rates leave no difference to charge, so the ICMS
        // is 0,00, while the FCP is 2% of 1000, or 20,00.
        clica(tela, "btnCarregarRegras");
        EXPECT_EQ(escolhido(tela, "ComboBoxPICMSINTER"), S("12%"));
        EXPECT_EQ(texto(tela, "EditVBCUFDEST"), S("1000,00"));
        EXPECT_EQ(texto(tela, "EditPICMSUFDEST"), S("12,00"));
        EXPECT_EQ(texto(tela, "EditVICMSUFDEST"), S("0,00"));
        EXPECT_EQ(texto(tela, "EditVBCFCPUFDEST"), S("1000,00"));
        EXPECT_EQ(texto(tela, "EditPFCPUFDEST"), S("2,00"));
        EXPECT_EQ(texto(tela, "EditVFCPUFDEST"), S("20,00"));
        // With 7% and 18% the tax is the difference of the rates on the base: 1000 x (18 - 7)% =
        // 110,00. Rates already chosen are kept when the button is pressed again.
        escolhe(tela, "ComboBoxPICMSINTER", S("7%"));
        digita(tela, "EditPICMSUFDEST", S("18"));
        clica(tela, "btnCarregarRegras");
        EXPECT_EQ(texto(tela, "EditVICMSUFDEST"), S("110,00"));
        // An internal rate below the interstate one would give 1000 x (5 - 7)% = -20,00; the
        // result is held at zero.
        digita(tela, "EditPICMSUFDEST", S("5"));
        clica(tela, "btnCarregarRegras");
        EXPECT_EQ(texto(tela, "EditVICMSUFDEST"), S("0,00"));
        // The 18% is typed and calculated again because the checks after the close expect 110,00
        // in the table.
        digita(tela, "EditPICMSUFDEST", S("18"));
        clica(tela, "btnCarregarRegras");
        // A base with no interstate rate is not stored: the close is refused.
        acha<QComboBox>(tela, "ComboBoxPICMSINTER")->setCurrentIndex(-1);
        roteiro->espera(Dialogos::Tipo::Aviso, S("Aliq Interna %"));
        fecha(tela, true);
        EXPECT_TRUE(tela.isVisible());
        EXPECT_EQ(linhas("NF_ITEM_ICMS_INTER"), 0);
        // The rate is chosen again without pressing the button, so the 110,00 stored is the value
        // from the last calculation.
        escolhe(tela, "ComboBoxPICMSINTER", S("7%"));
        captura(tela, "NF_ICMS_Interestadual");
        fecha(tela, false);
        EXPECT_FALSE(tela.isVisible());
    }
    EXPECT_EQ(linha("NF_ITEM_ICMS_INTER", "PICMSINTER").asCurrency(), C("7"));
    EXPECT_EQ(linha("NF_ITEM_ICMS_INTER", "VBCUFDEST").asCurrency(), C("1000"));
    EXPECT_EQ(linha("NF_ITEM_ICMS_INTER", "PICMSUFDEST").asCurrency(), C("18"));
    EXPECT_EQ(linha("NF_ITEM_ICMS_INTER", "VICMSUFDEST").asCurrency(), C("110"));
    EXPECT_EQ(linha("NF_ITEM_ICMS_INTER", "VFCPUFDEST").asCurrency(), C("20"));

    // Loaded again, cleared and closed: the base is 0, so the row goes (no rate needed).
    TFormNF_ICMS_Interestadual tela;
    // Opened without setBase(): the values checked here come from the stored row alone.
    abre(tela);
    EXPECT_EQ(escolhido(tela, "ComboBoxPICMSINTER"), S("7%"));
    EXPECT_EQ(texto(tela, "EditVICMSUFDEST"), S("110,00"));
    clica(tela, "btnLimpar");
    EXPECT_EQ(acha<QComboBox>(tela, "ComboBoxPICMSINTER")->currentIndex(), -1);
    EXPECT_EQ(texto(tela, "EditVBCFCPUFDEST"), S("0,00"));
    fecha(tela, true);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(linhas("NF_ITEM_ICMS_INTER"), 0);
}

// ---------------------------------------------------------------- IPI

TEST_F(ItemNFTelas, IPICalculoLimparECSTForaDaLista)
{
    {
        TFormNF_IPI tela;
        tela.setBase(C("250"));
        abre(tela);
        EXPECT_EQ(tela.windowTitle(), S("IPI"));
        // The CST that nota() leaves on the item, and also the one the form goes back to when it
        // is cleared further down.
        EXPECT_EQ(escolhido(tela, "ComboBoxCST"), S("49"));
        escolhe(tela, "ComboBoxCST", S("50"));
        digita(tela, "EditPercent", S("10"));
        EXPECT_EQ(texto(tela, "EditPercent"), S("10,0000"));
        // The button brings in the base and calculates 250,00 x 10% = 25,00. The rate has to be
        // typed before it is pressed.
        clica(tela, "btnCarregarRegras");
        EXPECT_EQ(texto(tela, "EditBase"), S("250,00"));
        EXPECT_EQ(texto(tela, "EditValor"), S("25,00"));
        captura(tela, "NF_IPI");
        fecha(tela, true);
    }
    // The IPI has no table of its own: it is stored in columns of NF_ITENS, hence item() and not
    // linha().
    EXPECT_EQ(item("IPI_CST").asInteger(), 50);
    EXPECT_EQ(item("IPI_BASE").asCurrency(), C("250"));
    EXPECT_EQ(item("IPI_PORCENT").asCurrency(), C("10"));
    EXPECT_EQ(item("IPI_VALOR").asCurrency(), C("25"));
    {
        TFormNF_IPI tela;
        abre(tela);
        EXPECT_EQ(texto(tela, "EditBase"), S("250,00"));
        // The same rate is shown with two places when loaded and with four after being typed, so
        // the text alone does not tell whether the value changed.
        EXPECT_EQ(texto(tela, "EditPercent"), S("10,00"));
        clica(tela, "btnLimpar");
        EXPECT_EQ(texto(tela, "EditPercent"), S("0,0"));
        fecha(tela, false);
    }
    // Clearing cannot delete a row here, as it does for PIS and COFINS, because the columns belong
    // to the item itself. The item goes back to CST 49 with zeros.
    EXPECT_EQ(item("IPI_CST").asInteger(), 49);
    EXPECT_EQ(item("IPI_BASE").asCurrency(), Currency());
    EXPECT_EQ(item("IPI_VALOR").asCurrency(), Currency());
    // A CST outside the list shows no selection and is stored again as it was.
    executa(S("UPDATE NF_ITENS SET IPI_CST = 2 WHERE ID = :I"), {{"I", idItem}});
    TFormNF_IPI tela;
    abre(tela);
    EXPECT_EQ(acha<QComboBox>(tela, "ComboBoxCST")->currentIndex(), -1);
    fecha(tela, true);
    EXPECT_EQ(item("IPI_CST").asInteger(), 2);
}

// ---------------------------------------------------------------- new vehicle

class VeiculoTela : public ItemNFTelas
{
};

TEST_F(VeiculoTela, CodigosGravadosComDoisDigitosEChassiCurtoApaga)
{
    {
        TFormNF_VeiculoNovo tela;
        abre(tela);
        EXPECT_EQ(tela.windowTitle(), S("Veiculo novo"));
        // No row: nothing chosen, zeros.
        EXPECT_EQ(acha<QComboBox>(tela, "ComboBoxTPCOMB")->currentIndex(), -1);
        // Numeric boxes open with 0 and the lists with nothing chosen, so a field left out of
        // preencheVeiculo would show up as a gap when the vehicle is stored.
        EXPECT_EQ(texto(tela, "EditANOMOD"), S("0"));
        preencheVeiculo(tela, S("9BWZZZ377VT004251"));
        captura(tela, "NF_VeiculoNovo");
        fecha(tela, true);
        EXPECT_FALSE(tela.isVisible());
    }
    EXPECT_EQ(linha("NF_ITEM_VEIC_NOVO", "CHASSI").asString(), S("9BWZZZ377VT004251"));
    EXPECT_EQ(linha("NF_ITEM_VEIC_NOVO", "TPCOMB").asString(), S("16"));
    EXPECT_EQ(linha("NF_ITEM_VEIC_NOVO", "CCORDENATRAN").asString(), S("04"));
    EXPECT_EQ(linha("NF_ITEM_VEIC_NOVO", "TPVEIC").asInteger(), 6);
    EXPECT_EQ(linha("NF_ITEM_VEIC_NOVO", "VIN").asString(), S("R"));
    EXPECT_EQ(linha("NF_ITEM_VEIC_NOVO", "ANOMOD").asInteger(), 2027);
    EXPECT_EQ(linha("NF_ITEM_VEIC_NOVO", "LOTA").asInteger(), 5);
    EXPECT_EQ(linha("NF_ITEM_VEIC_NOVO", "XCOR").asString(), S("BRANCO"));
    EXPECT_EQ(linha("NF_ITEM_VEIC_NOVO", "TPOP").asInteger(), 1);
    EXPECT_EQ(linha("NF_ITEM_VEIC_NOVO", "TPREST").asInteger(), 0);

    // A stored fuel type outside the list opens with no selection.
    executa(S("UPDATE NF_ITEM_VEIC_NOVO SET TPCOMB = '99' WHERE ID_ITEM = :I"), {{"I", idItem}});
    TFormNF_VeiculoNovo tela;
    abre(tela);
    EXPECT_EQ(acha<QComboBox>(tela, "ComboBoxTPCOMB")->currentIndex(), -1);
    // Stored codes are turned back into whole entries, code and description, so the "04" kept as
    // text has to match its leading zero.
    EXPECT_EQ(escolhido(tela, "ComboBoxCCORDENATRAN"), S("04 - Branca"));
    EXPECT_EQ(escolhido(tela, "ComboBoxVIN"), S("R - Remarcado"));
    EXPECT_EQ(texto(tela, "EditANOFAB"), S("2026"));
    // Six characters are no chassis: the row goes, with no question about the fuel type.
    digita(tela, "EditCHASSI", S("9BWZZZ"));
    // The chassis is looked at before the other fields. The fuel type has no selection at this
    // point and would otherwise stop the close with a warning; a chassis too short means there is
    // no vehicle, and the row is deleted.
    fecha(tela, false);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(linhas("NF_ITEM_VEIC_NOVO"), 0);
}

TEST_F(VeiculoTela, SemCombustivelOuCorRecusaNomeandoOCampo)
{
    TFormNF_VeiculoNovo tela;
    abre(tela);
    preencheVeiculo(tela, S("9BWZZZ377VT004251"));
    // Everything else is filled in, so the warning can only be about the fuel type.
    acha<QComboBox>(tela, "ComboBoxTPCOMB")->setCurrentIndex(-1);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Tipo de Combustível"));
    fecha(tela, true);
    EXPECT_TRUE(tela.isVisible());
    // The refusal also takes the user to the field it names.
    EXPECT_TRUE(acha<QComboBox>(tela, "ComboBoxTPCOMB")->hasFocus());
    escolhe(tela, "ComboBoxTPCOMB", S("02 - "));
    acha<QComboBox>(tela, "ComboBoxCCORDENATRAN")->setCurrentIndex(-1);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Cód Cor Denatran"));
    // With the fuel type corrected, the close stops at the next missing list. Each attempt names
    // one field, and no row exists until both are chosen.
    fecha(tela, false);
    EXPECT_TRUE(tela.isVisible());
    EXPECT_EQ(linhas("NF_ITEM_VEIC_NOVO"), 0);
    escolhe(tela, "ComboBoxCCORDENATRAN", S("10 - "));
    fecha(tela, false);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(linha("NF_ITEM_VEIC_NOVO", "TPCOMB").asString(), S("02"));
    EXPECT_EQ(linha("NF_ITEM_VEIC_NOVO", "CCORDENATRAN").asString(), S("10"));
}

TEST_F(VeiculoTela, LimparFechaAvisaEApagaOVeiculo)
{
    {
        // A first form stores a complete vehicle and is destroyed, so the second one opens on a
        // row that really exists in the table.
        TFormNF_VeiculoNovo tela;
        abre(tela);
        preencheVeiculo(tela, S("9BWZZZ377VT004251"));
        fecha(tela, true);
    }
    ASSERT_EQ(linhas("NF_ITEM_VEIC_NOVO"), 1);
    TFormNF_VeiculoNovo tela;
    abre(tela);
    roteiro->espera(Dialogos::Tipo::Aviso, S("Dados limpos!"));
    // This button does more than btnLimpar in the other forms: it warns, deletes the row and
    // closes the form by itself, so the test never calls fecha() here.
    clica(tela, "btnLimpaVeiculoNovo");
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(linhas("NF_ITEM_VEIC_NOVO"), 0);
}

// ---------------------------------------------------------------- the note built

TEST_F(ItemNFTelas, NotaComTodosOsGruposFeitosNasTelasValidaNoSchema)
{
    clienteComEndereco();
    executa(S("INSERT INTO ANP (COD, DESCR) VALUES (320102001, 'GASOLINA C COMUM')"));
    // A second item for the vehicle: an item has either fuel or a vehicle.
    int idVeiculo = 0;
    {
        // The item is inserted through TFiscal and not through nota(), which would make another
        // note. InserirItem() returns the new item's ID; idItem still points at the first one, the
        // item that receives the fuel.
        TFiscal f;
        f.ID_NF = idNF;
        f.CPROD = S("002");
        f.XPROD = S("AUTOMOVEL 1.6");
        f.CEAN = f.CEANTRIB = S("SEM GTIN");
        f.NCM = S("87032310");
        f.CFOP = S("5102");
        f.UCOM = f.UTRIB = S("UN");
        f.QCOM = f.QTRIB = C("1");
        f.VUNCOM = C("50000");
        f.INDTOT = 1;
        f.CSOSN_CST = 102;
        idVeiculo = f.InserirItem();
    }
    {
        TFormNF_Outros tela;
        abre(tela);
        // The goods are worth 10 x 2,50 = 25,00, so 20 taxable units give the 1,25 looked for in
        // vUnTrib. With the freight of 3,00 typed next, the base passed to the tax forms below is
        // 28,00.
        digita(tela, "EditQTRIB", S("20"));
        digita(tela, "EditVFRETE", S("3"));
        digita(tela, "EditCBARRA", S("7891000315507"));
        fecha(tela, true);
    }
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have different
    // types, and the braced list of a range-for needs a single one.
    for (auto cria : {+[] { return std::unique_ptr<TFormNF_PISCOFINS>(new TFormNF_PIS); },
                      +[] { return std::unique_ptr<TFormNF_PISCOFINS>(new TFormNF_COFINS); }}) {
        auto tela = cria();
        tela->setBase(C("28"));
        abre(*tela);
        escolhe(*tela, "ComboBoxCST", S("01"));
        // The form is known here only by its common base class, so the rate box is picked by
        // looking for the one that the PIS form has.
        digita(*tela, tela->findChild<QLineEdit *>(S("EditPPIS")) ? "EditPPIS" : "EditPCOFINS", S("1,65"));
        // The box is set to zero so that the 28,00 in the base can only come from the button. With
        // no rule registered the typed CST and rate stay, and 28 x 1,65% = 0,462 becomes 0,46 for
        // each tax.
        digita(*tela, "EditVBC", S("0"));
        clica(*tela, "btnCarregarRegras");
        fecha(*tela, false);
    }
    {
        TFormNF_COMBUSTIVEL tela;
        tela.setID_ITEM(idItem);
        ASSERT_TRUE(Telas::ativa(&tela));
        escolhe(tela, "ComboBoxANP", S("320102001"));
        escolhe(tela, "ComboBoxUFCONS", S("SC"));
        // A single origin with 100%, so the shares add up to the whole.
        digita(tela, "EditPORIG", S("100"));
        clica(tela, "btnADD");
        fecha(tela, true);
    }
    {
        TFormNF_ICMS_Interestadual tela;
        tela.setBase(C("28"));
        abre(tela);
        escolhe(tela, "ComboBoxPICMSINTER", S("12%"));
        // 28 x (17 - 12)% = 1,40. The FCP rate is not typed: the button's default of 2% gives the
        // 0,56 expected in the XML.
        digita(tela, "EditPICMSUFDEST", S("17"));
        clica(tela, "btnCarregarRegras");
        fecha(tela, true);
    }
    {
        TFormNF_IPI tela;
        tela.setBase(C("28"));
        abre(tela);
        escolhe(tela, "ComboBoxCST", S("50"));
        // 28 x 10% = 2,80, the IPI that also enters the total paid.
        digita(tela, "EditPercent", S("10"));
        clica(tela, "btnCarregarRegras");
        fecha(tela, true);
    }
    {
        TFormNF_VeiculoNovo tela;
        // The vehicle goes on the second item, so the form is given idVeiculo here; abre() would
        // open it on the item that has the fuel.
        tela.setID_Item(idVeiculo);
        ASSERT_TRUE(Telas::ativa(&tela));
        preencheVeiculo(tela, S("9BWZZZ377VT004251"));
        fecha(tela, true);
    }
    // 25,00 + 50.000,00 of goods, 3,00 of freight and 2,80 of IPI.
    pagamento(idNF, 1, C("50030.8"));
    TZIDeNFe nfe;
    TFiscal f;
    f.ID_NF = idNF;
    ASSERT_NO_THROW(f.GerarNFe(nfe, true)); // validated against the schema
    // Building the note must raise no dialog, and neither may any of the forms above: nothing is
    // registered as expected in this test, so one warning is enough to fail it.
    EXPECT_TRUE(roteiro->mostrados().isEmpty()) << roteiro->textos().join(u'\n').toStdString();
    const QString x = xml(nfe);
    // The tags come from both items and from every form used above, so a group lost between the
    // tables and the XML is reported by its own tag.
    for (const char *t : {"<cEAN>7891000315507</cEAN>", "<qTrib>20.0000</qTrib>", "<vUnTrib>1.2500000000</vUnTrib>",
                          "<vFrete>3.00</vFrete>", "<cProdANP>320102001</cProdANP>", "<UFCons>SC</UFCons>",
                          "<pOrig>100.0000</pOrig>", "<chassi>9BWZZZ377VT004251</chassi>", "<tpComb>16</tpComb>",
                          "<cCorDENATRAN>04</cCorDENATRAN>", "<vBCUFDest>28.00</vBCUFDest>",
                          "<pICMSInter>12.00</pICMSInter>", "<vICMSUFDest>1.40</vICMSUFDest>",
                          "<vFCPUFDest>0.56</vFCPUFDest>", "<vIPI>2.80</vIPI>", "<pPIS>1.6500</pPIS>",
                          "<vPIS>0.46</vPIS>", "<vCOFINS>0.46</vCOFINS>"})
        EXPECT_TRUE(x.contains(S(t))) << t;
}

} // namespace
