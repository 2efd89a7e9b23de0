/*
 * Drives the withdrawals (sangrias) screen with real clicks and key presses, and checks each step
 * both in the SANGRIAS table and in the labels the user sees. The single test is one continuous
 * story: a refused amount, a stored one, a deletion and a restore, each step starting from the
 * state the previous one left.
 */
#include "backoffice/UnitSangrias.h"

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

class SangriasTelaTest : public BancoBackofficeTest
{
protected:
    // Looks a child up by widget type and object name together. A mismatch in either gives null,
    // which is recorded as a failure with the name.
    template <class W>
    W *achar(QWidget &tela, const char *nome)
    {
        W *w = tela.findChild<W *>(S(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Types at the cursor without clearing the field, so new keys join whatever text is already
    // there.
    void digita(QWidget &tela, const char *nome, const char *texto)
    {
        auto *e = achar<QLineEdit>(tela, nome);
        e->setFocus();
        QTest::keyClicks(e, S(texto));
    }
};

TEST_F(SangriasTelaTest, AddDeleteAndRestoreInTheCurrentOpening)
{
    abreCaixa();
    TFormSangrias tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_FALSE(achar<QPushButton>(tela, "btnEditar")->isEnabled());

    QTest::mouseClick(achar<QPushButton>(tela, "btnNovo"), Qt::LeftButton);
    digita(tela, "EditDescr", "BANCO");
    digita(tela, "EditValor", "abc");
    roteiro.espera(Tipo::Aviso, S("Valor inválido"));
    QTest::mouseClick(achar<QPushButton>(tela, "btnSalvar"), Qt::LeftButton);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM SANGRIAS")), 0);
    EXPECT_EQ(tela.Acao(), acNovo); // still typing

    // Without this the next keys would be added to the rejected "abc".
    achar<QLineEdit>(tela, "EditValor")->clear();
    digita(tela, "EditValor", "12,5");
    QTest::mouseClick(achar<QPushButton>(tela, "btnSalvar"), Qt::LeftButton);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM SANGRIAS WHERE DESCR = 'BANCO' AND VALOR = 12.5")), 1);
    EXPECT_EQ(achar<QLabel>(tela, "LabelQTDReg")->text(), S("1 Sangria encontrada"));
    EXPECT_EQ(achar<QLabel>(tela, "LabelTotal")->text(), S("R$ 12,50"));
    EXPECT_EQ(tela.Acao(), acNulo);

    QTest::mouseClick(achar<QPushButton>(tela, "btnExcluir"), Qt::LeftButton);
    // Deleting only clears ATIVO: the row stays in the table, which is what makes restoring
    // possible.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM SANGRIAS WHERE ATIVO = FALSE")), 1);
    EXPECT_EQ(achar<QLabel>(tela, "LabelQTDReg")->text(), S("0 Sangrias encontradas"));

    auto *ativos = achar<QCheckBox>(tela, "CheckBoxAtivos");
    ativos->setFocus();
    // Space toggles the focused check box, switching the list to the deleted rows.
    QTest::keyClick(ativos, Qt::Key_Space);
    auto *excluir = achar<QPushButton>(tela, "btnExcluir");
    EXPECT_EQ(excluir->text(), S("Restaurar"));
    EXPECT_EQ(achar<QLabel>(tela, "LabelQTDReg")->text(), S("1 Sangria encontrada"));
    // The same button now restores, and the click sets ATIVO back to TRUE.
    QTest::mouseClick(excluir, Qt::LeftButton);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM SANGRIAS WHERE ATIVO = TRUE")), 1);
}

} // namespace
