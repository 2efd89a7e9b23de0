// The edit screens' combo boxes filled from the database's code lists.
#include "app/CombosBanco.h"

#include "BancoTelas.h"

#include <QComboBox>

namespace {

class CombosBancoTest : public BancoTelasTest
{
};

TEST_F(CombosBancoTest, StatesAndMunicipalitiesCarryTheirCodes)
{
    dm->CriaUFs();
    dm->CriaMunicipios();
    QComboBox combo;
    // The exact count of 27 (26 states plus the Federal District) and AC at index 0 show that
    // listing replaces this old item instead of adding to it.
    combo.addItem(QStringLiteral("velho"));
    CombosBanco::ListaUFs(*dm, &combo);
    ASSERT_EQ(combo.count(), 27);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("AC"));
    EXPECT_EQ(combo.itemData(0).toInt(), 12);
    EXPECT_EQ(combo.itemText(26), QStringLiteral("TO"));

    QComboBox mun;
    mun.setEditable(true);
    mun.setEditText(QStringLiteral("BRAS"));
    // The code comes padded and in lower case and still finds the one municipality of DF, so it is
    // trimmed and its case ignored before the search.
    CombosBanco::ListaMunicipios(*dm, &mun, QStringLiteral(" df "));
    ASSERT_EQ(mun.count(), 1);
    EXPECT_EQ(mun.itemData(0).toInt(), 5300108);
    EXPECT_EQ(mun.currentText(), QStringLiteral("BRAS")); // what the user typed stays

    // 399 and not 400: the DF entry from the call before is gone.
    CombosBanco::ListaMunicipios(*dm, &mun, QStringLiteral("pr"));
    EXPECT_EQ(mun.count(), 399);
    EXPECT_EQ(mun.itemData(mun.findText(QStringLiteral("CURITIBA"))).toInt(), 4106902);

    // A blank state code still empties the list of its 399 items, while the typed text survives.
    CombosBanco::ListaMunicipios(*dm, &mun, QStringLiteral("   "));
    EXPECT_EQ(mun.count(), 0);
    EXPECT_EQ(mun.currentText(), QStringLiteral("BRAS"));

    // A non-editable combo box selects the remembered name when it is listed.
    QComboBox fixo;
    // This item carries no code, so the 4106902 expected below can only come from the newly listed
    // item, found again by its text.
    fixo.addItem(QStringLiteral("CURITIBA"));
    fixo.setCurrentIndex(0);
    CombosBanco::ListaMunicipios(*dm, &fixo, QStringLiteral("PR"));
    EXPECT_EQ(fixo.currentText(), QStringLiteral("CURITIBA"));
    EXPECT_EQ(fixo.currentData().toInt(), 4106902);
}

TEST_F(CombosBancoTest, CfopsAndTables)
{
    // Emptied first, so that the counts below depend only on the rows this test inserts.
    dm->ExecutaSQL(QStringLiteral("DELETE FROM CFOP"));
    QComboBox cfop;
    CombosBanco::ListaCFOPs(*dm, &cfop);
    EXPECT_EQ(cfop.count(), 0);
    // Inserted in descending order on purpose: 1102 must come out at index 0 and 5102 at index 1,
    // which shows that the list is sorted.
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CFOP (COD, DESCR) VALUES (5102, 'Venda')"));
    dm->ExecutaSQL(QStringLiteral("INSERT INTO CFOP (COD, DESCR) VALUES (1102, 'Compra')"));
    CombosBanco::ListaCFOPs(*dm, &cfop);
    ASSERT_EQ(cfop.count(), 2);
    EXPECT_EQ(cfop.itemText(0), QStringLiteral("1102"));
    EXPECT_EQ(cfop.itemData(1).toInt(), 5102);

    // Tables are appended to what the combo box holds; the first item is selected.
    QComboBox tabelas;
    CombosBanco::ListaTabelas(*dm, &tabelas);
    const int n = tabelas.count();
    EXPECT_GT(n, 80);
    EXPECT_GE(tabelas.findText(QStringLiteral("USUARIOS")), 0);
    CombosBanco::ListaTabelas(*dm, &tabelas);
    EXPECT_EQ(tabelas.count(), 2 * n);
    EXPECT_EQ(tabelas.currentIndex(), 0);
}

} // namespace
