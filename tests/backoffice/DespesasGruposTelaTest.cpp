/*
 * Adds an expense group through the screen, then tries a name that is already taken. The first
 * save returns the screen to its idle state and refreshes the grid; the refused one keeps it in
 * insertion so the user can correct the name. The database count confirms both outcomes.
 */
#include "backoffice/UnitDespesasGrupos.h"

#include "BancoTelas.h"
#include "testutil/RoteiroDialogos.h"
#include "platform/core/Literais.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using Dialogos::Tipo;

namespace {

using ::Literais::S;

// Built on the base without the scripted dialogs, so it owns its own script and the test itself
// must check that it was fulfilled.
class DespesasGruposTelaTest : public BancoTelasTest
{
protected:
    RoteiroDialogos roteiro;
};

TEST_F(DespesasGruposTelaTest, ANewGroupIsAddedAndATakenNameIsRefused)
{
    TFormDespesasGrupo tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    auto *novo = tela.findChild<QPushButton *>(S("btnNovo"));
    auto *salvar = tela.findChild<QPushButton *>(S("btnSalvar"));
    auto *descr = tela.findChild<QLineEdit *>(S("EditDescr"));
    ASSERT_TRUE(novo && salvar && descr);
    EXPECT_FALSE(descr->isEnabled());

    QTest::mouseClick(novo, Qt::LeftButton);
    // Stored trimmed and in capitals, as the query shows.
    QTest::keyClicks(descr, S("  aluguel "));
    QTest::mouseClick(salvar, Qt::LeftButton);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM DESPESA_GRUPOS WHERE DESCR = 'ALUGUEL'")), 1);
    EXPECT_EQ(tela.Acao(), acNulo);
    // One group was there before, so the new one makes two.
    EXPECT_EQ(tela.findChild<QTableView *>(S("DBGridDados"))->model()->rowCount(), 2);

    QTest::mouseClick(novo, Qt::LeftButton);
    // Lower case still collides with the existing name, and the count stays at 2.
    QTest::keyClicks(descr, S("diversos"));
    roteiro.espera(Tipo::Aviso, S("Já existe um grupo com esse nome!"));
    QTest::mouseClick(salvar, Qt::LeftButton);
    EXPECT_EQ(tela.Acao(), acNovo); // the typed name is kept for correction
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM DESPESA_GRUPOS")), 2);
    EXPECT_TRUE(roteiro.cumprido());
}

} // namespace
