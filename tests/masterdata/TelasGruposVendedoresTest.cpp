/*
 * Drives the group and seller screens the way an operator does, clicking and typing through the
 * AjudaTelas helpers, then checks the widgets, the stored rows or the id picked. The fixture joins
 * the database base class with those helpers and adds two readers: one for the grid's current row,
 * one for the browse state of the screen. Sellers are put in the table before their screen opens.
 * A warning is announced to roteiro before the click that raises it.
 */
#include "AjudaTelas.h"
#include "BancoCadastros.h"

#include "masterdata/UnitProdutos_Grupos.h"
#include "masterdata/UnitVendedores.h"
#include "masterdata/libVendedores.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using Dialogos::Tipo;

namespace {

class TelasGruposVendedores : public BancoCadastros, protected AjudaTelas
{
protected:
    // Takes only the row from the current index and the column from the caller, so a test can
    // select cell (0, 0) and still read the name in column 1.
    static QString atual(QWidget *f, const char *grade, int coluna)
    {
        auto *g = ache<QTableView>(f, grade);
        return g->model()->index(g->currentIndex().row(), coluna).data().toString();
    }
    // True only when all five widgets agree. A false result tells just that at least one differs,
    // so the group test checks the grid by itself after btnNovo.
    static bool navegando(QWidget *f, const char *grade, const char *edit)
    {
        return ache<QTableView>(f, grade)->isEnabled() && ache<QPushButton>(f, "btnNovo")->isEnabled()
               && !ache<QLineEdit>(f, edit)->isEnabled() && !ache<QPushButton>(f, "btnSalvar")->isEnabled()
               && !ache<QPushButton>(f, "btnCancelar")->isEnabled();
    }
};

TEST_F(TelasGruposVendedores, NewGroupIsSavedAndSelectedAndRenameKeepsIt)
{
    TFormProdutos_Grupos f;
    ASSERT_TRUE(ativa(&f));
    EXPECT_TRUE(navegando(&f, "DBGridGrupos", "EditDescr"));
    clica(&f, "btnNovo");
    EXPECT_FALSE(navegando(&f, "DBGridGrupos", "EditDescr"));
    EXPECT_FALSE(ache<QTableView>(&f, "DBGridGrupos")->isEnabled());
    digita(&f, "EditDescr", QStringLiteral("bebidas"), false);
    clica(&f, "btnSalvar");
    EXPECT_TRUE(navegando(&f, "DBGridGrupos", "EditDescr"));
    // Reading the current row proves two things: the text was stored in upper case, and the new
    // row was selected.
    EXPECT_EQ(atual(&f, "DBGridGrupos", 1), QStringLiteral("BEBIDAS"));
    clica(&f, "btnEditar");
    EXPECT_EQ(ache<QLineEdit>(&f, "EditDescr")->text(), QStringLiteral("BEBIDAS"));
    digita(&f, "EditDescr", QStringLiteral("bebidas frias"), false);
    clica(&f, "btnSalvar");
    EXPECT_EQ(atual(&f, "DBGridGrupos", 1), QStringLiteral("BEBIDAS FRIAS"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS_GRUPOS WHERE DESCR = 'BEBIDAS FRIAS'")), 1);
    clica(&f, "btnNovo");
    digita(&f, "EditDescr", QStringLiteral("descartado"), false);
    clica(&f, "btnCancelar");
    // Searched in upper case because that is how a saved description is stored; the lower-case
    // text would give 0 either way.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS_GRUPOS WHERE DESCR = 'DESCARTADO'")), 0);
}

TEST_F(TelasGruposVendedores, SellerNamesAreUniqueAndTheLastOneCanBeDeletedAndRestored)
{
    TVendedor v;
    const int ana = v.Insere(QStringLiteral("ANA"));
    v.Insere(QStringLiteral("BRUNO"));
    // Deactivates sellers the table may already hold, so the list of active ones has exactly the
    // two rows expected below.
    executa(QStringLiteral("UPDATE VENDEDORES SET ATIVO = FALSE WHERE ID <> :A AND NOME <> 'BRUNO'"), {{"A", ana}});
    TFormVendedores f;
    ASSERT_TRUE(ativa(&f));
    auto *g = ache<QTableView>(&f, "DBGridDados");
    ASSERT_EQ(g->model()->rowCount(), 2);
    g->setCurrentIndex(g->model()->index(0, 0));
    ASSERT_EQ(atual(&f, "DBGridDados", 1), QStringLiteral("ANA"));
    // renaming to its own name is accepted, to another's refused
    clica(&f, "btnEditar");
    clica(&f, "btnSalvar");
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
    clica(&f, "btnEditar");
    digita(&f, "EditNome", QStringLiteral("bruno"), false);
    roteiro->espera(Tipo::Aviso, QStringLiteral("Já existe um vendedor com esse nome!"));
    clica(&f, "btnSalvar");
    // The refused save also ends the editing, so btnExcluir can be clicked next without a cancel.
    EXPECT_TRUE(navegando(&f, "DBGridDados", "EditNome"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VENDEDORES WHERE NOME = 'ANA'")), 1);

    clica(&f, "btnExcluir");
    // The first deletion took one of the two rows; row 0 is selected again so that the second
    // click has a seller to delete.
    g->setCurrentIndex(g->model()->index(0, 0));
    clica(&f, "btnExcluir");
    EXPECT_EQ(g->model()->rowCount(), 0);
    EXPECT_FALSE(ache<QPushButton>(&f, "btnEditar")->isEnabled());
    EXPECT_FALSE(ache<QPushButton>(&f, "btnExcluir")->isEnabled());
    clica(&f, "CheckBoxAtivos");
    EXPECT_EQ(ache<QPushButton>(&f, "btnExcluir")->text(), QStringLiteral("Restaurar"));
    // At least 2 and not exactly 2: sellers deactivated at the start of the test are listed here
    // too.
    ASSERT_GE(g->model()->rowCount(), 2);
    for (int i = 0; i < g->model()->rowCount(); ++i)
        if (g->model()->index(i, 1).data().toString() == QStringLiteral("BRUNO"))
            g->setCurrentIndex(g->model()->index(i, 0));
    clica(&f, "btnExcluir");
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VENDEDORES WHERE NOME = 'BRUNO' AND ATIVO = TRUE")), 1);
}

TEST_F(TelasGruposVendedores, PickModeEnterOnTheGridPicksAndEscPicksNothing)
{
    const int ana = TVendedor().Insere(QStringLiteral("ANA"));
    {
        // This screen lives in its own block, so it is destroyed before the one that tests Enter
        // opens.
        TFormVendedores f;
        f.setBusca(true);
        ASSERT_TRUE(ativa(&f));
        auto *g = ache<QTableView>(&f, "DBGridDados");
        QTest::keyClick(g, Qt::Key_Escape);
        EXPECT_EQ(f.ID_Vendedor(), 0);
    }
    TFormVendedores f;
    f.setBusca(true);
    ASSERT_TRUE(ativa(&f));
    auto *g = ache<QTableView>(&f, "DBGridDados");
    for (int i = 0; i < g->model()->rowCount(); ++i)
        if (g->model()->index(i, 0).data().toInt() == ana)
            g->setCurrentIndex(g->model()->index(i, 0));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(f.ID_Vendedor(), ana);
    EXPECT_FALSE(f.isVisible());
}

} // namespace
