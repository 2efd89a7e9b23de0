/*
 * Tests the grid of tables and the items screen of one table with simulated keys and clicks,
 * against a real database and a fake sale in progress. Items go in through TMesas or the barcode
 * box, are marked in the grid, and are then billed, printed, deleted or renamed. Billing touches
 * two stores, the fake's list and the FATURADO column, so those tests check both after success and
 * after failure. Dialogs are scripted in roteiro before the click that raises them, and screens
 * registered in TRegistroFormularios are replaced by functions that return a ready answer.
 */
#include "pos/UnitMesaItens.h"
#include "pos/UnitMesas.h"
#include "pos/VendaEmAndamento.h"
#include "pos/libMesas.h"

#include "BasePDVTeste.h"
#include "Telas.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using BancoTeste::executa;
using BancoTeste::valor;
using Dialogos::Tipo;

namespace {

// Stands in for the register's sale in progress: its rows, a save that can be
// made to fail, and what was appended and taken back.
class VendaFalsa : public IVendaEmAndamento
{
public:
    int QuantidadeItens() const override { return int(itens.size()); }
    bool AcrescentaItens(const QList<Item> &novos) override
    {
        // The failure is decided before the list is touched, so a refused save leaves the sale
        // exactly as it was.
        if (falhaSalvar)
            return false;
        itens += novos;
        return true;
    }
    // Undoes an append by cutting from the end, where AcrescentaItens puts its items. The size is
    // held at zero: taking 3 from a list of 2 empties it instead of asking for a negative size.
    void RetiraUltimosItens(int n) override { itens.resize(qMax(0, int(itens.size()) - n)); }
    QList<Item> itens;
    bool falhaSalvar = false;
};

class MesasTelaTest : public BasePDVTeste
{
protected:
    void SetUp() override
    {
        BasePDVTeste::SetUp();
        if (HasFatalFailure())
            return;
        // The prices make the totals below easy to follow: 10, 7.5 and 0. Product 32 costs
        // nothing, so a price coming from elsewhere, as with the pizza, stands out.
        for (auto [c, x, v] : {std::tuple{"30", "REFRIGERANTE", "10"}, {"31", "SUCO", "7.5"}, {"32", "AGUA", "0"}})
            produto(c, x, v);
    }
    // The items screen of `mesa`, shown and active.
    void abre(TFormMesaItens &f, int mesa)
    {
        // The table and the sale are set before the form is shown. The form is given a pointer to
        // the fixture's venda, which outlives the form local to the test.
        f.ID_Mesa = mesa;
        f.BufCaixa = &venda;
        mostra(f);
    }
    void digitaCodigo(TFormMesaItens &f, const char *codigo)
    {
        QLineEdit *e = w<QLineEdit>(f, "EditCBarras");
        e->setFocus();
        // Keys are added to whatever the box holds and no Enter is sent; the caller chooses the
        // key that ends the entry, the star for a quantity or Return for a code.
        QTest::keyClicks(e, S(codigo));
    }
    void clica(TFormMesaItens &f, const char *botao) { QTest::mouseClick(w<QPushButton>(f, botao), Qt::LeftButton); }
    void marca(TFormMesaItens &f, int linha)
    {
        QTableView *g = w<QTableView>(f, "DBGridDados");
        // The click point comes from the grid's own layout, so the form must already be shown. A
        // click marks the line and a second click on the same line takes the mark off.
        const QRect r = g->visualRect(g->model()->index(linha, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    int pendentes(int mesa)
    {
        // Pending means neither deleted nor billed, so a deletion and a billing both lower this
        // count.
        return conta(S("SELECT COUNT(*) FROM MESAS_ITENS WHERE ID_MESA = :M AND ATIVO AND NOT FATURADO"), {{S("M"), mesa}});
    }
    VendaFalsa venda;
};

TEST_F(MesasTelaTest, TheGridHas9By6ButtonsShowingOccupiedTables)
{
    TMesas m;
    ASSERT_TRUE(m.InsereItem(10, S("30"), M("1")));
    TFormMesas f;
    struct Caso {
        int mesa, x, y;
    } casos[] = {{1, 8, 8}, {9, 712, 8}, {10, 8, 96}, {54, 712, 448}};
    for (const Caso &c : casos) {
        // The number is padded to two digits, so table 1 is btnMesa01.
        QToolButton *b = w<QToolButton>(f, QStringLiteral("btnMesa%1").arg(c.mesa, 2, 10, QLatin1Char('0')).toLatin1());
        EXPECT_EQ(b->geometry(), QRect(c.x, c.y, 80, 80)) << c.mesa;
        QLabel *l = w<QLabel>(f, QStringLiteral("LabelNumero%1").arg(c.mesa, 2, 10, QLatin1Char('0')).toLatin1());
        EXPECT_EQ(l->pos(), QPoint(c.x + 26, c.y + 22));
    }
    EXPECT_EQ(f.findChildren<QToolButton *>().size(), 54);
    EXPECT_EQ(f.ImagemMesa(10), 1);
    EXPECT_EQ(f.ImagemMesa(11), 0);
}

TEST_F(MesasTelaTest, ATableIsOpenedByItsNumberWithinOneTo54)
{
    TFormMesas f;
    QList<int> abertas;
    f.AbreItens = [&](int mesa) {
        abertas << mesa;
        // False means that nothing was billed, so the grid stays open and several tables can be
        // tried in one run.
        return false;
    };
    f.show();
    QLineEdit *e = w<QLineEdit>(f, "EditNMesa");
    // The values just outside both ends of the range. Each one warns and empties the box, so the
    // next number starts from nothing.
    for (const char *t : {"0", "55"}) {
        roteiro.espera(Tipo::Aviso, S("Mesa inválida!"));
        e->setFocus();
        QTest::keyClicks(e, S(t));
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_TRUE(e->text().isEmpty());
    }
    // A fraction is cleared with no warning scripted, and the list below shows that it opened
    // neither table 1 nor 5 nor 15.
    QTest::keyClicks(e, S("1,5"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_TRUE(e->text().isEmpty());
    QTest::keyClicks(e, S("54"));
    QTest::keyClick(e, Qt::Key_Return);
    QTest::mouseClick(w<QToolButton>(f, "btnMesa07"), Qt::LeftButton);
    // The typed number and the clicked button go through the same AreItens callback, in the order
    // they were used.
    EXPECT_EQ(abertas, (QList<int>{54, 7}));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(MesasTelaTest, BillingATableClosesTheGrid)
{
    TFormMesas f;
    // True reports a billed table, on which the grid closes itself as accepted.
    f.AbreItens = [](int) { return true; };
    f.show();
    QTest::mouseClick(w<QToolButton>(f, "btnMesa03"), Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(MesasTelaTest, ItemsAreEnteredByCodeWithTheQuantityTypedBeforeTheStar)
{
    TFormMesaItens f;
    abre(f, 4);
    digitaCodigo(f, "3");
    QTest::keyClick(w<QLineEdit>(f, "EditCBarras"), Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(w<QLabel>(f, "LabelQTD")->text(), S("3,0000"));
    // The star took the 3 as quantity and emptied the box; otherwise this code would be read as
    // 330.
    digitaCodigo(f, "30");
    QTest::keyClick(w<QLineEdit>(f, "EditCBarras"), Qt::Key_Return);
    // The quantity holds for one item only and goes back to 1 once the item is in. The line is
    // worth 3 * 10,00 = 30,00.
    EXPECT_EQ(w<QLabel>(f, "LabelQTD")->text(), S("1,0000"));
    EXPECT_EQ(w<QLabel>(f, "LabelQTDItens")->text(), S("1 item"));
    EXPECT_EQ(w<QLabel>(f, "LabelTotalMesa")->text(), S("R$ 30,00"));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MESAS_ITENS WHERE ID_MESA = 4 AND QTD = 3")), 1);

    struct Caso {
        const char *qtd;
        int avisos;
        const char *fica;
    } casos[] = {{"600", 1, "600,0000"}, {"8000", 2, "1,0000"}, {"500", 0, "500,0000"}};
    for (const Caso &c : casos) {
        if (c.avisos >= 1)
            roteiro.espera(Tipo::Aviso, S("Quantidade acima de 500 selecionada!"));
        if (c.avisos == 2)
            roteiro.espera(Tipo::Aviso, S("acima de 7.000 (sete mil)!"));
        digitaCodigo(f, c.qtd);
        QTest::keyClick(w<QLineEdit>(f, "EditCBarras"), Qt::Key_Asterisk, Qt::KeypadModifier);
        EXPECT_EQ(w<QLabel>(f, "LabelQTD")->text(), S(c.fica)) << c.qtd;
        // Checked in each round, so that a warning that did not come is blamed on its own quantity
        // and not on a later one.
        EXPECT_TRUE(roteiro.cumprido()) << c.qtd;
    }
}

TEST_F(MesasTelaTest, TheSelectionIsWorthItsLineTotals)
{
    TMesas m;
    ASSERT_TRUE(m.InsereItem(4, S("30"), M("3")));
    TFormMesaItens f;
    abre(f, 4);
    EXPECT_FALSE(w<QPushButton>(f, "btnFaturar")->isEnabled());
    marca(f, 0);
    // Quantity times price, 3 * 10, and not the unit price alone.
    EXPECT_EQ(f.TotalSelecionado(), M("30"));
    EXPECT_EQ(w<QLabel>(f, "LabelTotalSelecionado")->text(), S("R$ 30,00"));
    EXPECT_TRUE(w<QPushButton>(f, "btnFaturar")->isEnabled());
    // The second click unmarks the line, which takes the total back to zero and disables the
    // buttons that need a selection.
    marca(f, 0);
    EXPECT_EQ(f.TotalSelecionado(), Currency());
    EXPECT_FALSE(w<QPushButton>(f, "btnImprimir")->isEnabled());
}

TEST_F(MesasTelaTest, AnOccupiedRegisterBlocksBilling)
{
    TMesas m;
    ASSERT_TRUE(m.InsereItem(4, S("30"), M("1")));
    // One blank item is enough: what blocks billing is that the sale has lines, whatever they
    // hold.
    venda.itens << IVendaEmAndamento::Item{};
    TFormMesaItens f;
    abre(f, 4);
    EXPECT_TRUE(w<QLabel>(f, "LabelCaixaOcupado")->isVisible());
    clica(f, "btnSelecionar");
    // Printing does not touch the register, so it stays available while billing is held back.
    EXPECT_TRUE(w<QPushButton>(f, "btnImprimir")->isEnabled());
    EXPECT_FALSE(w<QPushButton>(f, "btnFaturar")->isEnabled());
}

TEST_F(MesasTelaTest, BillingTwoOfFiveItemsSendsThemNewestFirstAndLeavesThreePending)
{
    TMesas m;
    for (const char *c : {"30", "31", "30", "31", "32"})
        ASSERT_TRUE(m.InsereItem(8, S(c), M("2")));
    TFormMesaItens f;
    abre(f, 8);
    // The grid lists the newest item first. The five rows are 32, 31, 30, 31, 30, so rows 1 and 3
    // are the two of product 31.
    marca(f, 1); // the 4th item: 31
    marca(f, 3); // the 2nd item: 31
    roteiro.espera(Tipo::Confirmacao, S("Deseja retirar os itens selecionados da mesa"), true);
    clica(f, "btnFaturar");
    EXPECT_TRUE(f.Faturado());
    EXPECT_FALSE(f.isVisible());
    ASSERT_EQ(venda.itens.size(), 2);
    EXPECT_EQ(venda.itens[0].codigo, S("31"));
    // The line total travels with the item: 2 * 7.50 = 15.
    EXPECT_EQ(venda.itens[0].total, M("15"));
    EXPECT_EQ(venda.itens[0].qtd, M("2"));
    EXPECT_EQ(pendentes(8), 3);
    // The table stays occupied because three of its five items are still pending.
    EXPECT_EQ(m.MesaOcupada(8), 1);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MESAS_ITENS WHERE FATURADO AND DESCR = 'SUCO'")), 2);
}

TEST_F(MesasTelaTest, AFailedSaveOrMarkingLeavesTheRegisterAndTheTableAsTheyWere)
{
    TMesas m;
    ASSERT_TRUE(m.InsereItem(8, S("30"), M("1")));
    ASSERT_TRUE(m.InsereItem(8, S("31"), M("1")));
    TFormMesaItens f;
    abre(f, 8);
    clica(f, "btnSelecionar");
    // First failure: the register refuses the items, so no row of the table may be marked as
    // billed.
    venda.falhaSalvar = true;
    roteiro.espera(Tipo::Confirmacao, S("Deseja retirar"), true).espera(Tipo::Aviso, S("Erro ao salvar itens no caixa!"));
    clica(f, "btnFaturar");
    EXPECT_FALSE(f.Faturado());
    EXPECT_EQ(pendentes(8), 2);

    venda.falhaSalvar = false;
    executa(*dm, S("CREATE EXCEPTION E_TESTE 'bloqueado'"));
    // Second failure: the register accepts the items but the database refuses to mark one of them.
    // Only SUCO is refused, so finding both items pending afterwards shows that the other row was
    // not left billed on its own.
    executa(*dm, S("CREATE TRIGGER T_TESTE FOR MESAS_ITENS BEFORE UPDATE AS BEGIN IF (NEW.DESCR = 'SUCO') THEN "
                   "EXCEPTION E_TESTE; END"));
    roteiro.espera(Tipo::Confirmacao, S("Deseja retirar"), true).espera(Tipo::Erro, S("Erro ao faturar item item!"));
    // Nothing is selected again: the marks survived the failed attempt above.
    clica(f, "btnFaturar");
    EXPECT_FALSE(f.Faturado());
    // The save succeeded this time, so an empty list means that the appended items were taken back
    // out of the sale.
    EXPECT_TRUE(venda.itens.isEmpty());
    EXPECT_EQ(pendentes(8), 2);
}

TEST_F(MesasTelaTest, PrintingTheSelectedItems)
{
    TMesas m;
    for (const char *c : {"30", "31", "32"})
        ASSERT_TRUE(m.InsereItem(2, S(c), M("1")));
    TFormMesaItens f;
    abre(f, 2);
    marca(f, 1);
    // The moment is passed in, which lets the last line be compared exactly. Row 1 is the middle
    // one of three, product 31, and only its block is printed: 7,50 * 1 = 7,50.
    const QStringList l = f.LinhasSelecionados(QDateTime(QDate(2026, 3, 4), QTime(20, 1, 2)));
    EXPECT_EQ(l, (QStringList{S("</ce><e>MESA 2</e>"), S("</ae></linha_dupla>"), S("</linha_simples>"), S("Código: 31"),
                              S("SUCO"), S("7,50 Vun x 1,0000 Qtd"), S("Total Item: R$ 7,50"), S("</linha_simples>"),
                              S("</linha_dupla>"), S("</ad>04/03/2026 20:01:02")}));
}

TEST_F(MesasTelaTest, DeletingAnItemAsksFirst)
{
    TMesas m;
    ASSERT_TRUE(m.InsereItem(6, S("30"), M("1")));
    TFormMesaItens f;
    abre(f, 6);
    roteiro.espera(Tipo::Confirmacao, S("Deseja excluir o item selecionado?"), false);
    // No line is marked here: deletion works on the current row, not on the marks that billing and
    // printing use.
    clica(f, "btnExcluirItem");
    EXPECT_EQ(pendentes(6), 1);
    roteiro.espera(Tipo::Confirmacao, S("Deseja excluir o item selecionado?"), true);
    clica(f, "btnExcluirItem");
    EXPECT_EQ(pendentes(6), 0);
    EXPECT_EQ(w<QLabel>(f, "LabelQTDItens")->text(), S("0 itens"));
    // With the last item gone there is no current row left to delete.
    EXPECT_FALSE(w<QPushButton>(f, "btnExcluirItem")->isEnabled());
}

// The description box takes no more than the items' column: typed past its end,
// it keeps what fits, and the item keeps all that was shown (the data class cut
// a longer text silently to the column).
TEST_F(MesasTelaTest, ADescriptionTypedPastItsColumnIsStoppedAtTheBoxAndStoredWhole)
{
    TMesas m;
    ASSERT_TRUE(m.InsereItem(7, S("30"), M("1")));
    // The limit is read from the database, so the test follows the column if its size changes.
    const int coluna = tamanhoColuna("MESAS_ITENS", "DESCR");
    ASSERT_GT(coluna, 0);
    TFormMesaItens f;
    abre(f, 7);
    roteiro.usaEntradasReais();
    QString mostrado;
    // Set up before the click, because the input box is modal and the click does not return until
    // it closes. An ASSERT in here leaves only this function, not the test.
    Telas::quandoAbrir([] { return QApplication::activeModalWidget(); }, [&](QWidget *entrada) {
        auto *e = entrada->findChild<QLineEdit *>(S("EditValor"));
        ASSERT_NE(e, nullptr);
        e->setFocus();
        // The current description is selected so that typing replaces it instead of adding to it.
        e->selectAll();
        // Twelve characters too many, with a different ending: for a column of 60, 72 keys are
        // sent and 60 x must remain. A y or z in the box would show that the end was kept instead
        // of the beginning.
        QTest::keyClicks(e, QString(coluna + 10, u'x') + S("yz"));
        mostrado = e->text();
        QTest::keyClick(e, Qt::Key_Return);
    });
    clica(f, "btnDescricao");
    EXPECT_EQ(mostrado, QString(coluna, u'x'));
    EXPECT_EQ(valor(*dm, S("SELECT DESCR FROM MESAS_ITENS WHERE ID_MESA = 7 AND ATIVO")).asString(), mostrado);
}

} // namespace

#include "app/RegistroFormularios.h"

namespace {

// A scan longer than the barcode column (30) or the code column (60) is an
// unknown code like any other: the picker opens, the database is never asked.
TEST_F(MesasTelaTest, ACodeLongerThanTheCodeColumnsIsUnknownNotADatabaseError)
{
    QStringList buscas;
    TRegistroFormularios::registraComRetorno(S("TFormProdutos"), [&buscas](QWidget *, const QVariantMap &p) {
        buscas << p.value(S("Texto")).toString();
        // The stub picks product 31 each time, so each unknown code still ends as one SUCO on the
        // table.
        return QVariantMap{{S("CPROD"), S("31")}};
    });
    TFormMesaItens f;
    abre(f, 5);
    // One character past each limit: 31 is too long for the barcode but fits the code column, 61
    // fits neither.
    for (int tamanho : {31, 61}) {
        QLineEdit *e = w<QLineEdit>(f, "EditCBarras");
        e->setFocus();
        QTest::keyClicks(e, QString(tamanho, u'7'));
        QTest::keyClick(e, Qt::Key_Return);
    }
    // The registry is global and the stub holds a reference to the local buscas, so it is emptied
    // before the test returns.
    TRegistroFormularios::limpa();
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
    // Two searches, both with empty text: the picker opens once per scan and is not given the
    // overlong code.
    EXPECT_EQ(buscas, (QStringList{QString(), QString()}));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MESAS_ITENS WHERE ID_MESA = 5 AND DESCR = 'SUCO'")), 2);
}

TEST_F(MesasTelaTest, PKeyAddsThePizzaComposedOnItsScreen)
{
    // The pizza is entered under an ordinary product, here the one priced at 0, which has to be
    // configured before the key is pressed.
    config->setCProdPizza(S("32"));
    TRegistroFormularios::registraComRetorno(S("TFormPizza"), [](QWidget *, const QVariantMap &) {
        // The value travels as text with a decimal point, whatever format the screens display.
        return QVariantMap{{S("OK"), true}, {S("Descr"), S("1 - 101 CALABRESA")}, {S("Valor"), S("35.0000")}};
    });
    TFormMesaItens f;
    abre(f, 9);
    // The letter acts at once, with no Return after it.
    QTest::keyClick(w<QLineEdit>(f, "EditCBarras"), Qt::Key_P);
    TRegistroFormularios::limpa();
    EXPECT_EQ(w<QLabel>(f, "LabelQTDItens")->text(), S("1 item"));
    // The stored row carries the description and the 35 returned by the pizza screen, not the AGUA
    // and 0 of product 32.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MESAS_ITENS WHERE ID_MESA = 9 AND DESCR = '1 - 101 CALABRESA' AND VALOR = 35")),
              1);
}

} // namespace
