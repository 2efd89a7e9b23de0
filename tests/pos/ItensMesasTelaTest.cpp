/*
 * Drives the table items history screen through its own widgets, over items that SetUp inserts,
 * bills and deletes before each test. The helpers click the situation radios and read the count
 * and total labels, so the filters are judged by what the user sees. Un-billing and restoring are
 * checked in MESAS_ITENS and through TMesas as well. A question has to be scripted in roteiro,
 * with its answer, before the click that raises it.
 */
#include "pos/UnitItensMesas.h"
#include "pos/libMesas.h"

#include "BasePDVTeste.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using BancoTeste::executa;
using Dialogos::Tipo;

namespace {

// Today: table 1 has one billed (10,00) and one deleted (20,00) item, table 2
// one pending (5,00).
class ItensMesasTelaTest : public BasePDVTeste
{
protected:
    void SetUp() override
    {
        BasePDVTeste::SetUp();
        // A fatal failure inside the base SetUp ends only that call, so it is tested here before
        // the database is used.
        if (HasFatalFailure())
            return;
        produto("30", "REFRIGERANTE", "10");
        TMesas m;
        ASSERT_TRUE(m.InsereItem(1, S("30"), M("1")));
        // The id is read right after its own insertion, before the next one, so that the billing
        // and the deletion below hit the intended rows.
        faturado = m.ID_Item();
        ASSERT_TRUE(m.InsereItem(1, S("30"), M("2")));
        excluido = m.ID_Item();
        ASSERT_TRUE(m.InsereItem(2, S("30"), M("0.5")));
        m.FaturaItem(faturado);
        m.ExcluiItem(excluido, 1, S("30"));
    }
    QString total(TFormItensMesas &f) { return w<QLabel>(f, "LabelTotal")->text(); }
    QString linhas(TFormItensMesas &f) { return w<QLabel>(f, "LabelQTDItens")->text(); }
    void situacao(TFormItensMesas &f, const char *nome) { QTest::mouseClick(w<QRadioButton>(f, nome), Qt::LeftButton); }
    int faturado = 0, excluido = 0;
};

TEST_F(ItensMesasTelaTest, TheFourSituationsAndTheTableFilter)
{
    TFormItensMesas f;
    f.show();
    EXPECT_EQ(linhas(f), S("3 registros"));
    EXPECT_EQ(total(f), S("R$ 35,00"));
    struct Caso {
        const char *radio, *linhas, *total;
    } casos[] = {{"RadioSituacaoFaturadas", "1 registro", "R$ 10,00"},
                 {"RadioSituacaoExcluidas", "1 registro", "R$ 20,00"},
                 {"RadioSituacaoPendentes", "1 registro", "R$ 5,00"},
                 {"RadioSituacaoTodas", "3 registros", "R$ 35,00"}};
    // The last case selects all situations again, so the table filter below starts from three
    // rows. Its 35,00 is 10 + 20 + 5: deleted items count in the total too.
    for (const Caso &c : casos) {
        situacao(f, c.radio);
        EXPECT_EQ(linhas(f), S(c.linhas)) << c.radio;
        EXPECT_EQ(total(f), S(c.total)) << c.radio;
    }
    QLineEdit *mesa = w<QLineEdit>(f, "EditMesas");
    mesa->setFocus();
    QTest::keyClicks(mesa, S("2"));
    EXPECT_EQ(linhas(f), S("1 registro"));
    EXPECT_EQ(total(f), S("R$ 5,00"));
}

TEST_F(ItensMesasTelaTest, BilledAndDeletedRowsHaveTheirColours)
{
    TFormItensMesas f;
    f.show();
    // newest first: pending, deleted, billed
    EXPECT_FALSE(f.CoresLinha(0, false).first.isValid());
    EXPECT_EQ(f.CoresLinha(1, false).first, QColor(245, 169, 169));
    EXPECT_EQ(f.CoresLinha(1, true), (std::pair{QColor(255, 0, 0), QColor(Qt::white)}));
    EXPECT_EQ(f.CoresLinha(2, false).first, QColor(239, 251, 239));
    EXPECT_EQ(f.CoresLinha(2, true), (std::pair{QColor(0, 128, 0), QColor(Qt::white)}));
}

TEST_F(ItensMesasTelaTest, UnBillingAndRestoringMakeItemsPendingAgain)
{
    TFormItensMesas f;
    f.show();
    // The filter leaves a single row, so the button has its item without a click on the grid.
    situacao(f, "RadioSituacaoFaturadas");
    roteiro.espera(Tipo::Confirmacao, S("Deseja reverter o status de Faturado do item selecionado?"), false);
    QTest::mouseClick(w<QPushButton>(f, "btnRestaurar"), Qt::LeftButton);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MESAS_ITENS WHERE FATURADO")), 1);
    roteiro.espera(Tipo::Confirmacao, S("Deseja reverter o status de Faturado do item selecionado?"), true);
    QTest::mouseClick(w<QPushButton>(f, "btnRestaurar"), Qt::LeftButton);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM MESAS_ITENS WHERE FATURADO")), 0);

    situacao(f, "RadioSituacaoExcluidas");
    roteiro.espera(Tipo::Confirmacao, S("Deseja restaurar item selecionado?"), true);
    QTest::mouseClick(w<QPushButton>(f, "btnRestaurar"), Qt::LeftButton);
    EXPECT_EQ(TMesas().MesaOcupada(1), 1);
    TMemDataset d;
    EXPECT_EQ(TMesas().ListaItens(d, 1), 2);

    situacao(f, "RadioSituacaoPendentes");
    QTest::mouseClick(w<QPushButton>(f, "btnRestaurar"), Qt::LeftButton); // a pending row: no question
    // The two items of table 1 made pending above join the one of table 2: 2 + 1 = 3.
    EXPECT_EQ(linhas(f), S("3 registros"));
}

} // namespace
