/*
 * Drives the screen of closed register openings on a real database. A row is marked when its
 * stored balance differs from the recomputed one, and the detail button passes the selected
 * opening to the registered form handler. That handler deactivates an expense, so the mark appears
 * only if the screen reloads its list afterwards.
 */
#include "backoffice/UnitAberturasCaixa.h"
#include "backoffice/libDespesas.h"

#include "BancoBackoffice.h"
#include "app/RegistroFormularios.h"
#include "platform/core/Literais.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using ::Literais::S;

using AberturasCaixaTelaTest = BancoBackofficeTest;

TEST_F(AberturasCaixaTelaTest, MarksAChangedBalanceAndDetailsTheSelectedOpening)
{
    const int a1 = abreCaixa();
    TDespesa d;
    const int despesa = d.InserirDespesa(1, S("LUZ"), Currency(30));
    primeiro(S("UPDATE ABERTURAS_CAIXAS SET ABERTO = FALSE, RECEITAS = 0, DESPESAS = 30, DATA_FECHAMENTO = "
               "CURRENT_DATE, HORA_FECHAMENTO = CURRENT_TIME WHERE ID = :ID RETURNING ID"),
             {{S("ID"), a1}});
    int aberta = 0;
    TRegistroFormularios::registra(S("TFormMovimentoCaixa"), [&](QWidget *, const QVariantMap &p) {
        aberta = p.value(S("ID_AberturaCaixa")).toInt();
        TDespesa().AtivaDesativaDespesa(despesa, false); // changed after the closing
    });

    TFormAberturasCaixa tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    auto *detalhar = tela.findChild<QPushButton *>(S("btnDetalhar"));
    ASSERT_TRUE(detalhar);
    EXPECT_TRUE(detalhar->isEnabled());
    // The stored balance 0 - 30 equals the recomputed one, so row 0 starts unmarked.
    EXPECT_FALSE(tela.SaldoDiferente(0));
    // The handler runs within this click; without the expense the recomputed balance is 0 against
    // the stored -30.
    QTest::mouseClick(detalhar, Qt::LeftButton);
    EXPECT_EQ(aberta, a1);
    EXPECT_TRUE(tela.SaldoDiferente(0)); // refreshed after the detail

    // Starting tomorrow leaves no rows, and SaldoDiferente answers false for a row that is not
    // there.
    tela.findChild<QDateEdit *>(S("dtpInicio"))->setDate(QDate::currentDate().addDays(1));
    EXPECT_FALSE(detalhar->isEnabled());
    EXPECT_FALSE(tela.SaldoDiferente(0));
    TRegistroFormularios::registra(S("TFormMovimentoCaixa"), [](QWidget *, const QVariantMap &) {}); // no dangling capture
}

} // namespace
