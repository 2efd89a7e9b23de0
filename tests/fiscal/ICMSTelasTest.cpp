// The fifteen ICMS forms of an NF item, opened on a real item, typed into and
// closed by Esc or the window's close button: the row holds what the form showed.
#include "FixturaEmissao.h"
#include "TelasItemNF.h"

#include "fiscal/UnitNF_ICMS.h"
#include "testutil/telas/Telas.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

using namespace TelasItemNF;

using ::Literais::S;

// The value columns of NF_ITEM_ICMS.
const char *const kValores[] = {
    "VBC",        "PICMS",       "VICMS",      "PFCP",         "VFCP",         "VBCFCP",      "PMVAST",
    "PREDBCST",   "VBCST",       "PICMSST",    "VICMSST",      "VBCFCPST",     "PFCPST",      "VFCPST",
    "VICMSSTDESON", "PREDBC",    "VICMSDESON", "VICMSOP",      "PDIF",         "VICMSDIF",    "PFCPDIF",
    "VFCPDIF",    "VFCPEFET",    "VBCSTRET",   "PST",          "VICMSSUBSTITUTO", "VICMSSTRET", "VBCFCPSTRET",
    "PFCPSTRET",  "VFCPSTRET",   "VBCEFET",    "PREDBCEFET",   "PICMSEFET",    "VICMSEFET",   "QBCMONORET",
    "ADREMICMSRET", "VICMSMONORET", "PCREDSN", "VCREDICMSSN"};
// Parallel to the array carregado in ReescreveOsCamposMostradosEZeraOsOutros, which is read with
// the same index: MODBC loads 2, MODBCST 4 and the two relief reasons 9. A change of order here
// needs the same change there. They are kept out of kValores because they are compared as
// integers, not as Currency.
const char *const kCodigos[] = {"MODBC", "MODBCST", "MOTDESICMS", "MOTDESICMSST"};

// Gives a test one note with one item. The forms write that item's row in NF_ITEM_ICMS, and the
// tests read it back by SQL, so a check covers what was stored and not what a widget still holds.
class ICMSTelas : public GerarNFe
{
protected:
    void SetUp() override
    {
        GerarNFe::SetUp();
        // The note comes first, since itemDe finds the item through its id. The base fixture has
        // already been set up at this point.
        idNF = nota(55, C("10"), C("2.5"), 102);
        idItem = itemDe(idNF);
    }
    // Opens the form of one code on the fixture's item. The caller owns it through the unique_ptr,
    // so the form is gone when the test's block ends. The base left out is zero, which suits tests
    // that type their own base.
    std::unique_ptr<TFormNF_ICMS> abre(int codigo, Currency base = Currency())
    {
        std::unique_ptr<TFormNF_ICMS> t(TFormNF_ICMS::Cria(codigo));
        EXPECT_TRUE(t);
        // The setters run before the window is activated, so the form has its item, base and NCM
        // by the time it is shown.
        t->setDono(nullptr);
        t->setID_Item(idItem);
        t->setBase(base);
        t->setNCM(S("09012100"));
        t->setCEST(QString());
        // Focus and typed keys need an active window, so a failed activation is reported here and
        // not later as a wrong value. It is an EXPECT because the ASSERT macros of GoogleTest
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(Telas::ativa(t.get()));
        return t;
    }
    // Reads one column of the item's row from the database. The column name is pasted into the SQL
    // because a bound parameter cannot stand for a name; the callers pass names written in this
    // file.
    Valor icms(const char *coluna)
    {
        return valor(S("SELECT %1 FROM NF_ITEM_ICMS WHERE ID_ITEM = :I").arg(S(coluna)), {{"I", idItem}});
    }
    // The row with every value column at 12,3456 and the codes at 2, 4, 9 and 9.
    void linhaCheia()
    {
        // Builds "VBC = 12.3456, PICMS = 12.3456, ..." for one UPDATE. The four places matter: a
        // field rewritten with two becomes 12.35, so a rewritten column can be told from an
        // untouched one.
        QStringList sets;
        for (const char *c : kValores)
            sets << S(c) + S(" = 12.3456");
        // An UPDATE changes nothing when the row is missing, so the item must still have the row
        // that came with its note.
        executa(S("UPDATE NF_ITEM_ICMS SET %1, MODBC = 2, MODBCST = 4, MOTDESICMS = 9, MOTDESICMSST = 9 "
                  "WHERE ID_ITEM = :I")
                    .arg(sets.join(S(", "))),
                {{"I", idItem}});
    }
    // Filled by SetUp. GoogleTest builds a new fixture object for each test, so the ids do not
    // pass from one test to the next.
    int idNF = 0, idItem = 0;
};

// ---- every form opened and closed untouched ----

class ICMSIntocado : public ICMSTelas, public ::testing::WithParamInterface<int> {};

// Closing a form rewrites the whole row even when nothing was typed. A column the form shows gets
// its value as displayed, rounded, and a column it does not show gets 0.
TEST_P(ICMSIntocado, ReescreveOsCamposMostradosEZeraOsOutros)
{
    const int codigo = GetParam();
    linhaCheia();
    // Declared outside the block because the form is destroyed at the end of it, while the
    // comparison with the database still needs to know what it showed.
    QStringList mostrados, listas;
    {
        auto t = abre(codigo);
        // Dropping the first 4 letters turns "EditVBC" into the column name VBC. The prefix test
        // leaves out line edits that have another name.
        for (QLineEdit *e : t->findChildren<QLineEdit *>())
            if (e->objectName().startsWith(u"Edit"))
                mostrados << e->objectName().mid(4);
        // The same for the lists: without the 8 letters of "ComboBox", "ComboBoxMODBC" is MODBC.
        for (QComboBox *c : t->findChildren<QComboBox *>())
            listas << c->objectName().mid(8);
        // With no field found, the loop below would pass without comparing a single text.
        ASSERT_FALSE(mostrados.isEmpty());
        // Each field shows the column of its name, 2 places (form 61: quantity and rate 4).
        for (const QString &m : mostrados) {
            // On form 61 the quantity and the rate keep four places but the resulting value has
            // two: 12.3456 is shown as 12,3456 in the first two and as 12,35 in VICMSMONORET.
            const bool quatro = codigo == 61 && m != QLatin1String("VICMSMONORET");
            EXPECT_EQ(t->findChild<QLineEdit *>(S("Edit") + m)->text(), quatro ? S("12,3456") : S("12,35"))
                << m.toStdString();
        }
        // The parity of the code picks the way of closing, so both ways are used over the set of
        // forms: 20 passes true and 61 passes false.
        fecha(*t, codigo % 2 == 0);
        // A form may refuse to close, as the last test here shows, and then nothing would have
        // been stored.
        EXPECT_FALSE(t->isVisible());
    }
    for (const char *c : kValores) {
        const bool mostrado = mostrados.contains(S(c));
        const bool quatro = codigo == 61 && S(c) != QLatin1String("VICMSMONORET");
        // Three outcomes for a column: 0 if the form does not show it, 12.3456 for the four-place
        // fields of form 61, and 12.35 for the rest.
        const Currency esperado = !mostrado ? Currency() : quatro ? C("12.3456") : C("12.35");
        EXPECT_EQ(icms(c).asCurrency(), esperado) << c;
    }
    // The codes loaded stay; a list the form does not show is 0. A relief reason
    // outside a form's list (9 is in every list) would stay as loaded too.
    const int carregado[] = {2, 4, 9, 9};
    // For form 30, which shows MODBCST and MOTDESICMS, the stored codes must be 0, 4, 9 and 0.
    for (int i = 0; i < 4; ++i) {
        const bool mostrado = listas.contains(S(kCodigos[i]));
        EXPECT_EQ(icms(kCodigos[i]).asInteger(), mostrado ? carregado[i] : 0) << kCodigos[i];
    }
}

// The codes come from the form class itself, so a code added there is tested without a change
// here. The generator names a case by its code and not by its position in the list.
INSTANTIATE_TEST_SUITE_P(Formularios, ICMSIntocado, ::testing::ValuesIn(TFormNF_ICMS::Codigos()),
                         [](const auto &i) { return std::to_string(i.param); });

// These forms are created but neither given an item nor shown, so what is checked depends on their
// construction alone.
TEST_F(ICMSTelas, NomesLegendasEListasDeCadaCodigo)
{
    // The field caixas is the number of line edits in the form, and listas holds the names of its
    // combo boxes without the prefix.
    struct Caso {
        int codigo;
        const char *titulo;
        int caixas;
        QStringList listas;
    };
    const Caso casos[] = {{0, "ICMS 00", 5, {S("MODBC")}},
                          {10, "ICMS 10", 15, {S("MODBC"), S("MODBCST"), S("MOTDESICMSST")}},
                          {30, "ICMS 30", 9, {S("MODBCST"), S("MOTDESICMS")}},
                          {61, "ICMS 061", 3, {}},
                          {70, "ICMS 70", 17, {S("MODBC"), S("MODBCST"), S("MOTDESICMS"), S("MOTDESICMSST")}},
                          {101, "CSOSN 101", 2, {}},
                          {201, "CSOSN 201", 10, {S("MODBCST")}},
                          {500, "CSOSN 500", 11, {}},
                          {900, "CSOSN 900", 14, {S("MODBC"), S("MODBCST")}}};
    for (const Caso &c : casos) {
        std::unique_ptr<TFormNF_ICMS> t(TFormNF_ICMS::Cria(c.codigo));
        EXPECT_EQ(t->windowTitle(), S(c.titulo));
        QStringList listas;
        for (QComboBox *cb : t->findChildren<QComboBox *>())
            listas << cb->objectName().mid(8);
        // Both sides are sorted because findChildren returns widgets in the order of the widget
        // tree, which need not be the order of the table.
        listas.sort();
        QStringList esperadas = c.listas;
        esperadas.sort();
        EXPECT_EQ(listas, esperadas) << c.codigo;
        EXPECT_EQ(t->findChildren<QLineEdit *>().size(), c.caixas) << c.codigo;
    }
    // Creation preselects 3 and 6; the relief reasons of CST 30 are 6, 7 and 9, none selected.
    TFormNF_ICMS_090 f90;
    // The code before the dash is what counts here, so the description after it may be reworded.
    EXPECT_TRUE(escolhido(f90, "ComboBoxMODBC").startsWith(u"3 - "));
    EXPECT_TRUE(escolhido(f90, "ComboBoxMODBCST").startsWith(u"6 - "));
    TFormNF_ICMS_030 f30;
    auto *mot = acha<QComboBox>(f30, "ComboBoxMOTDESICMS");
    // In Qt an index of -1 means that no item is selected.
    EXPECT_EQ(mot->currentIndex(), -1);
    ASSERT_EQ(mot->count(), 3);
    EXPECT_TRUE(mot->itemText(0).startsWith(u"6 - "));
    EXPECT_EQ(acha<QLineEdit>(f90, "EditVBC")->toolTip(), S("vBC - Valor da BC do ICMS."));
    // The buttons without an action are not there.
    EXPECT_TRUE(f90.findChildren<QPushButton *>().isEmpty());
    EXPECT_TRUE(f30.findChildren<QPushButton *>().isEmpty());
}

TEST_F(ICMSTelas, ItemSemLinhaAbreZeradoEFecharCriaALinha)
{
    // The note made in SetUp brings a row for its item, so the missing row has to be produced
    // here.
    executa(S("DELETE FROM NF_ITEM_ICMS WHERE ID_ITEM = :I"), {{"I", idItem}});
    auto t = abre(0);
    EXPECT_EQ(texto(*t, "EditVBC"), S("0,00"));
    // A missing row loads as code 0, which selects the item "0 - " and not the empty selection.
    EXPECT_TRUE(escolhido(*t, "ComboBoxMODBC").startsWith(u"0 - ")) << escolhido(*t, "ComboBoxMODBC").toStdString();
    fecha(*t, true);
    // Closing has to insert the row. A plain UPDATE would leave the count at 0, and an insert
    // without a look-up could leave a second row in other cases.
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM NF_ITEM_ICMS WHERE ID_ITEM = :I"), {{"I", idItem}}).asInteger(), 1);
    EXPECT_EQ(icms("MODBC").asInteger(), 0);
}

TEST_F(ICMSTelas, Form00CalculaComBaseDoItemERegra)
{
    regraTributaria(S("09012100"), QString(), S("5102"), 0, C("18"), Currency(), Currency());
    // MODBC and VBC start at 0, so the 3 and the 25,00 expected below can only come from the
    // button.
    executa(S("UPDATE NF_ITEM_ICMS SET MODBC = 0, VBC = 0 WHERE ID_ITEM = :I"), {{"I", idItem}});
    auto t = abre(0, C("25"));
    // The base 25 comes from abre and the rate 18 from the rule: 25.00 x 18% = 4.50.
    clica(*t, "btnCalculaICMS");
    EXPECT_TRUE(escolhido(*t, "ComboBoxMODBC").startsWith(u"3 - Valor da Operação"));
    EXPECT_EQ(texto(*t, "EditVBC"), S("25,00"));
    EXPECT_EQ(texto(*t, "EditPICMS"), S("18,00"));
    EXPECT_EQ(texto(*t, "EditVICMS"), S("4,50"));
    // FCP of form 00: over vBC, no base of its own.
    digita(*t, "EditPFCP", S("2"));
    // 2% of the base of 25.00 is 0.50.
    clica(*t, "btnCalculaFCP");
    EXPECT_EQ(texto(*t, "EditVFCP"), S("0,50"));
    fecha(*t, false);
    EXPECT_EQ(icms("VICMS").asCurrency(), C("4.5"));
    EXPECT_EQ(icms("MODBC").asInteger(), 3);
}

// Adds the form code as a parameter to the shared fixture, so one body runs on two forms.
class ICMSReducao : public ICMSTelas, public ::testing::WithParamInterface<int> {};

// The reduction does not compound: a second press gives the same base and value.
TEST_P(ICMSReducao, SegundoCliqueDaOMesmoResultado)
{
    auto t = abre(GetParam());
    digita(*t, "EditVBC", S("1000"));
    digita(*t, "EditPREDBC", S("10"));
    digita(*t, "EditPICMS", S("18"));
    // 1000 less 10% is 900, and 18% of 900 is 162. The reduced base replaces the typed one in the
    // same field.
    clica(*t, "btnCalcularICMS");
    EXPECT_EQ(texto(*t, "EditVBC"), S("900,00"));
    EXPECT_EQ(texto(*t, "EditVICMS"), S("162,00"));
    // Reducing the 900 now shown would give 810 and 145,80. The form therefore has to work from
    // the gross 1000 behind it.
    clica(*t, "btnCalcularICMS");
    EXPECT_EQ(texto(*t, "EditVBC"), S("900,00"));
    EXPECT_EQ(texto(*t, "EditVICMS"), S("162,00"));
    // A base typed afterwards is gross as typed.
    digita(*t, "EditVBC", S("500"));
    // 500 less 10% is 450, and 18% of that is 81. A gross base still remembered from before would
    // bring back 900,00.
    clica(*t, "btnCalcularICMS");
    EXPECT_EQ(texto(*t, "EditVBC"), S("450,00"));
    EXPECT_EQ(texto(*t, "EditVICMS"), S("81,00"));
    fecha(*t, true);
    // The row keeps the reduced base beside the percentage that produced it, not the gross 500.
    EXPECT_EQ(icms("VBC").asCurrency(), C("450"));
    EXPECT_EQ(icms("VICMS").asCurrency(), C("81"));
    EXPECT_EQ(icms("PREDBC").asCurrency(), C("10"));
}

INSTANTIATE_TEST_SUITE_P(Formularios, ICMSReducao, ::testing::Values(20, 900),
                         [](const auto &i) { return std::to_string(i.param); });

TEST_F(ICMSTelas, Form51DiferimentoMostraEGravaDuasCasas)
{
    auto t = abre(51);
    digita(*t, "EditVBC", S("1000"));
    digita(*t, "EditPICMS", S("18"));
    digita(*t, "EditPDIF", S("33,33"));
    // 18% of 1000 is 180. Of that, 33,33% is 59.994, shown as 59,99, and the value due is 180.00 -
    // 59.99 = 120,01, taken from the rounded figure so that the two parts add up to 180.
    clica(*t, "btnCalculaICMS");
    EXPECT_EQ(texto(*t, "EditVICMSOP"), S("180,00"));
    EXPECT_EQ(texto(*t, "EditVICMSDIF"), S("59,99"));
    EXPECT_EQ(texto(*t, "EditVICMS"), S("120,01"));
    // An empty FCP base takes the ICMS base.
    digita(*t, "EditPFCP", S("2"));
    clica(*t, "btnCalculaFCP");
    EXPECT_EQ(texto(*t, "EditVBCFCP"), S("1000,00"));
    EXPECT_EQ(texto(*t, "EditVFCP"), S("20,00"));
    fecha(*t, true);
    // Currency can hold the four places of 59.994, so this comparison would catch an amount stored
    // without rounding.
    EXPECT_EQ(icms("VICMSDIF").asCurrency(), C("59.99"));
    EXPECT_EQ(icms("VICMS").asCurrency(), C("120.01"));
}

// Three forms are opened in turn on the same item, each closed before the next one loads the row.
TEST_F(ICMSTelas, BasesDeFCPVaziasTomamABaseDoICMS)
{
    {
        auto t = abre(20);
        digita(*t, "EditVBC", S("300"));
        digita(*t, "EditPFCP", S("2"));
        // The FCP base was not typed, so it takes 300,00 from vBC, and 2% of it is 6,00.
        clica(*t, "btnCalcularFCP");
        EXPECT_EQ(texto(*t, "EditVBCFCP"), S("300,00"));
        EXPECT_EQ(texto(*t, "EditVFCP"), S("6,00"));
        fecha(*t, true);
    }
    {
        auto t = abre(900);
        digita(*t, "EditVBC", S("300"));
        digita(*t, "EditPFCPST", S("1"));
        // On form 900 the button of the same name fills the ST pair from the vBC: 1% of 300,00 is
        // 3,00.
        clica(*t, "btnCalcularFCP");
        EXPECT_EQ(texto(*t, "EditVBCFCPST"), S("300,00"));
        EXPECT_EQ(texto(*t, "EditVFCPST"), S("3,00"));
        fecha(*t, true);
    }
    {
        auto t = abre(60, C("80"));
        // The base is still 0 here, so the button fills it with the 80 that was passed to abre.
        clica(*t, "btnCalcularICMSSTRET");
        EXPECT_EQ(texto(*t, "EditVBCSTRET"), S("80,00"));
        // Not 0: the button changes nothing.
        digita(*t, "EditVBCSTRET", S("70"));
        clica(*t, "btnCalcularICMSSTRET");
        EXPECT_EQ(texto(*t, "EditVBCSTRET"), S("70,00"));
        digita(*t, "EditPFCPSTRET", S("2"));
        // The empty FCP base takes the 70,00 typed above, and 2% of that is 1,40.
        clica(*t, "btnCalcularFCPSTRet");
        EXPECT_EQ(texto(*t, "EditVBCFCPSTRET"), S("70,00"));
        EXPECT_EQ(texto(*t, "EditVFCPSTRET"), S("1,40"));
        digita(*t, "EditPREDBCEFET", S("10"));
        digita(*t, "EditPICMSEFET", S("18"));
        // The effective base starts from the item's base and not from the 70,00: 80 less 10% is
        // 72,00, and 18% of 72 is 12,96. Starting from 70 would give 63,00.
        clica(*t, "btnCalcularICMSEfetivo");
        EXPECT_EQ(texto(*t, "EditVBCEFET"), S("72,00"));
        EXPECT_EQ(texto(*t, "EditVICMSEFET"), S("12,96"));
        fecha(*t, true);
    }
    EXPECT_EQ(icms("VICMSEFET").asCurrency(), C("12.96"));
    EXPECT_EQ(icms("VFCPSTRET").asCurrency(), C("1.4"));
}

TEST_F(ICMSTelas, Form61QuantidadeDoItemEAdRemDaRegraQuatroCasas)
{
    regraTributaria(S("09012100"), QString(), S("5656"), 61, Currency(), Currency(), C("1.2345"));
    auto t = abre(61);
    // The quantity has to be set before the button is pressed, because the button multiplies it by
    // the rate of the rule: 3 x 1.2345 = 3.7035, shown as 3,70.
    t->setQBCMONORET(C("3"));
    clica(*t, "btnCarregarRegras");
    EXPECT_EQ(texto(*t, "EditQBCMONORET"), S("3,0000"));
    EXPECT_EQ(texto(*t, "EditADREMICMSRET"), S("1,2345"));
    EXPECT_EQ(texto(*t, "EditVICMSMONORET"), S("3,70"));
    // A rate typed with more places is rounded to four when left.
    digita(*t, "EditADREMICMSRET", S("1,23456"));
    EXPECT_EQ(texto(*t, "EditADREMICMSRET"), S("1,2346"));
    fecha(*t, true);
    EXPECT_EQ(icms("ADREMICMSRET").asCurrency(), C("1.2346"));
    EXPECT_EQ(icms("QBCMONORET").asCurrency(), C("3"));
    // The new rate gives the same value, since 3 x 1.2346 = 3.7038 is also 3.70.
    EXPECT_EQ(icms("VICMSMONORET").asCurrency(), C("3.7"));
}

TEST_F(ICMSTelas, GrupoLimpoGuardaOCodigoCarregadoNuncaMenosUm)
{
    linhaCheia();
    {
        auto t = abre(900);
        clica(*t, "btnLimpaICMS");
        clica(*t, "btnLimparICMSST");
        EXPECT_EQ(acha<QComboBox>(*t, "ComboBoxMODBC")->currentIndex(), -1);
        EXPECT_EQ(acha<QComboBox>(*t, "ComboBoxMODBCST")->currentIndex(), -1);
        EXPECT_EQ(texto(*t, "EditVBC"), S("0,00"));
        EXPECT_EQ(texto(*t, "EditPMVAST"), S("0,00"));
        EXPECT_EQ(texto(*t, "EditVCREDICMSSN"), S("12,35")); // another group
        fecha(*t, true);
    }
    // The cleared list has index -1, but the row must hold a code, so the codes 2 and 4 loaded at
    // the start stay. The amounts of the group do go to 0.
    EXPECT_EQ(icms("MODBC").asInteger(), 2);
    EXPECT_EQ(icms("MODBCST").asInteger(), 4);
    EXPECT_EQ(icms("VBC").asCurrency(), Currency());
    // Form 201's Limpar: its ten edits and modBCST.
    auto t = abre(201);
    clica(*t, "btnLimpar");
    int zeros = 0;
    // The comparison counts as 1 when true, so the sum is the number of fields that show 0,00.
    for (QLineEdit *e : t->findChildren<QLineEdit *>())
        zeros += e->text() == QLatin1String("0,00");
    EXPECT_EQ(zeros, 10);
    EXPECT_EQ(acha<QComboBox>(*t, "ComboBoxMODBCST")->currentIndex(), -1);
}

TEST_F(ICMSTelas, TextoQueNaoENumeroParaOBotaoEOFechamento)
{
    linhaCheia();
    auto t = abre(20);
    auto *vbc = acha<QLineEdit>(*t, "EditVBC");
    vbc->setFocus();
    vbc->selectAll();
    // Deleting the text and typing a minus leaves "-", which may begin a number but is not one
    // yet.
    QTest::keyClick(vbc, Qt::Key_Delete);
    QTest::keyClick(vbc, Qt::Key_Minus);
    // The button takes no focus from the edit: its text is still "-".
    roteiro->espera(Dialogos::Tipo::Aviso, S("Valor inválido"));
    // The expected warning is registered before the click because the dialog opens while the click
    // is being handled.
    QTest::mouseClick(acha<QPushButton>(*t, "btnCalcularICMS"), Qt::LeftButton);
    EXPECT_TRUE(roteiro->cumprido());
    // The value loaded from the row is still there, so the calculation stopped at the field it
    // could not read.
    EXPECT_EQ(texto(*t, "EditVICMS"), S("12,35"));
    // A close that cannot read the field stores nothing and the form stays.
    vbc->setFocus();
    vbc->setText(S("-"));
    roteiro->espera(Dialogos::Tipo::Aviso, S("Valor inválido"));
    t->close();
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_TRUE(t->isVisible());
    // A close that went through would have written 12.35. The four places show that the row was
    // not touched.
    EXPECT_EQ(icms("VBC").asCurrency(), C("12.3456"));
}

} // namespace
