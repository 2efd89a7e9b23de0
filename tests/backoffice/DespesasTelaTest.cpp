/*
 * Drives the expenses screen with real clicks and keys through the life of one expense: refused
 * twice, stored, then deleted. Each warning is queued before the click that raises it, and the
 * database is queried to confirm what the screen did.
 */
#include "backoffice/UnitDespesas.h"

#include "BancoBackoffice.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Dialogos::Tipo;

namespace {

using ::Literais::S;

using DespesasTelaTest = BancoBackofficeTest;

TEST_F(DespesasTelaTest, TypedExpensesAreCheckedStoredAndDeleted)
{
    abreCaixa();
    TFormDespesas tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    auto *novo = tela.findChild<QPushButton *>(S("btnNovo"));
    auto *salvar = tela.findChild<QPushButton *>(S("btnSalvar"));
    auto *descr = tela.findChild<QLineEdit *>(S("EditDescr"));
    auto *valor = tela.findChild<QLineEdit *>(S("EditValor"));
    ASSERT_TRUE(novo && salvar && descr && valor);
    EXPECT_EQ(novo->text(), S("Nova"));

    QTest::mouseClick(novo, Qt::LeftButton);
    roteiro.espera(Tipo::Aviso, S("Digite uma descrição para a despesa!"));
    QTest::mouseClick(salvar, Qt::LeftButton);
    QTest::keyClicks(descr, S("luz"));
    roteiro.espera(Tipo::Aviso, S("Valor inválido")); // still 0,00
    QTest::mouseClick(salvar, Qt::LeftButton);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM DESPESAS")), 0);

    // The field already holds 0,00, so its text is selected for the typed amount to replace it.
    valor->selectAll();
    QTest::keyClicks(valor, S("30,00"));
    QTest::mouseClick(salvar, Qt::LeftButton);
    // The typed luz is stored as LUZ, and group 1 is used when none is chosen.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM DESPESAS WHERE DESCR = 'LUZ' AND VALOR = 30 AND ID_GRUPO = 1")), 1);
    EXPECT_EQ(tela.findChild<QLabel *>(S("LabelTotal"))->text(), S("R$ 30,00"));
    EXPECT_EQ(tela.Acao(), acNulo);

    QTest::mouseClick(tela.findChild<QPushButton *>(S("btnExcluir")), Qt::LeftButton);
    // Deleting keeps the row and clears ATIVO, so the total has to skip it.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM DESPESAS WHERE ATIVO = FALSE")), 1);
    EXPECT_EQ(tela.findChild<QLabel *>(S("LabelTotal"))->text(), S("R$ 0,00"));
}

} // namespace
