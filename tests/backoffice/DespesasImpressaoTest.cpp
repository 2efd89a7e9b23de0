/*
 * Prints from the expenses screen through its Imprimir button and checks what reaches the PDF and
 * the receipt printer. The fixture stores three expenses; one helper shows the screen and narrows
 * its list to two, and another queues the answer to the option dialog and clicks. The tests then
 * compare the printed rows, their order and the total with the stored amounts. The list has to be
 * narrowed before printing, because the expected totals leave the water bill out.
 */
#include "backoffice/UnitDespesas.h"
#include "backoffice/libDespesas.h"

#include "CapturaImpressos.h"
#include "platform/core/Datas.h"
#include "platform/core/Literais.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using Dialogos::Tipo;

namespace {

using ::Literais::S;
// Takes the amount with a decimal point, so "1000" and "10.25" here print as 1.000,00 and 10,25.
Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

// Three expenses of this terminal's opening on the expenses screen, whose
// search box leaves the water bill out of the list.
class DespesasImpressaoTest : public CapturaImpressosTest
{
protected:
    void SetUp() override
    {
        CapturaImpressosTest::SetUp();
        // An ASSERT in the base SetUp returns only from that function, so its failure has to be
        // checked before the database is used.
        if (HasFatalFailure())
            return;
        TDespesa d;
        const int grupo = d.InserirGrupo(S("FIXAS"));
        ASSERT_GT(grupo, 0);
        // Group 1 is already there and prints as DIVERSOS; the other two expenses go into the new
        // group FIXAS. The rent is stored last, so it heads a list sorted newest first.
        luz = d.InserirDespesa(1, S("CONTA DE LUZ"), M("10.25"));
        d.InserirDespesa(grupo, S("CONTA DE AGUA"), M("7"));
        aluguel = d.InserirDespesa(grupo, S("ALUGUEL DA CONTA"), M("1000"));
    }
    // The screen shown, listing what contains "luz" or "aluguel" ("CONTA DE" would take all three).
    void mostra(TFormDespesas &tela)
    {
        tela.show();
        tela.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
        auto *busca = achar<QLineEdit>(tela, "EditBusca");
        ASSERT_NE(busca, nullptr);
        // A single l is enough: it occurs in LUZ and ALUGUEL but not in CONTA DE AGUA, and the
        // search ignores case.
        QTest::keyClicks(busca, S("l"));
        ASSERT_EQ(achar<QTableView>(tela, "DBGridDados")->model()->rowCount(), 2);
    }
    void imprime(TFormDespesas &tela, const char *opcao, bool aceita = true)
    {
        // The click runs the print handler to its end, dialog included, so the answer has to be
        // queued before it. With aceita false the dialog is cancelled.
        roteiro.espera(Tipo::EntradaOpcao, S("Selecione a opção desejada."), aceita, S(opcao));
        QTest::mouseClick(achar<QPushButton>(tela, "btnImprimir"), Qt::LeftButton);
    }
    int luz = 0, aluguel = 0;
};

TEST_F(DespesasImpressaoTest, ListedPrintsTheListOnA4WithItsTotal)
{
    TFormDespesas tela;
    mostra(tela);
    imprime(tela, "Listadas");
    ASSERT_EQ(pdfs.size(), 1);
    const QString t = textoPdf();
    EXPECT_TRUE(t.contains(S("Despesas"))) << t.toStdString();
    for (const char *titulo : {"Data", "Hora", "Grupo", "Descrição", "Valor"})
        EXPECT_TRUE(t.contains(S(titulo))) << titulo;
    // the listed rows only, newest first, each with its group and amount
    const QString hoje = Datas::formata(primeiro(S("SELECT CURRENT_DATE FROM RDB$DATABASE")).asDate());
    // The date is the database's CURRENT_DATE, escaped so that its separators match literally; the
    // time is checked only by its shape.
    const QRegularExpression aluguelLinha(QRegularExpression::escape(hoje)
                                          + S(R"(\s+\d\d:\d\d:\d\d\s+FIXAS\s+ALUGUEL DA CONTA\s+1\.000,00)"));
    const QRegularExpression luzLinha(QRegularExpression::escape(hoje)
                                      + S(R"(\s+\d\d:\d\d:\d\d\s+DIVERSOS\s+CONTA DE LUZ\s+10,25)"));
    EXPECT_TRUE(aluguelLinha.match(t).hasMatch()) << t.toStdString();
    EXPECT_TRUE(luzLinha.match(t).hasMatch()) << t.toStdString();
    EXPECT_LT(t.indexOf(S("ALUGUEL")), t.indexOf(S("CONTA DE LUZ")));
    EXPECT_FALSE(t.contains(S("AGUA")));
    // 1000 + 10.25; with the hidden water bill it would be 1.017,25.
    EXPECT_EQ(aposRotulo(t, S("Total: R$")), S("1.010,25"));
    EXPECT_TRUE(cupom().isEmpty()) << "nothing goes to the receipt printer";
}

TEST_F(DespesasImpressaoTest, ListedReceiptCarriesTheScreensPeriodAndRows)
{
    TFormDespesas tela;
    mostra(tela);
    auto *inicio = achar<QDateEdit>(tela, "dtpInicio");
    auto *fim = achar<QDateEdit>(tela, "dtpFim");
    imprime(tela, "Listadas CUPOM");
    const QStringList l = cupom();
    EXPECT_TRUE(l.contains(S("DESPESAS"))) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l.contains(S("Período de ") + Datas::formata(inicio->date()) + S(" à ") + Datas::formata(fim->date())));
    EXPECT_TRUE(l.contains(S("ALUGUEL DA CONTA")));
    EXPECT_TRUE(l.contains(S("CONTA DE LUZ")));
    EXPECT_FALSE(l.contains(S("CONTA DE AGUA")));
    // One separator for two rows: it stands between expenses, not after each.
    EXPECT_EQ(l.count(S("--")), 1);
    EXPECT_TRUE(l.contains(S("TOTAL: R$ 1.010,25")));
    EXPECT_TRUE(pdfs.isEmpty());
    // printing leaves the selection where it was
    EXPECT_EQ(achar<QTableView>(tela, "DBGridDados")->currentIndex().row(), 0);
}

TEST_F(DespesasImpressaoTest, SelectedReceiptIsThePaymentReceiptOfTheCurrentRow)
{
    TFormDespesas tela;
    mostra(tela);
    auto *grade = achar<QTableView>(tela, "DBGridDados");
    // the second row: the light bill
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(grade->model()->index(1, 4)).center());
    imprime(tela, "Selecionada CUPOM");
    const QStringList l = cupom();
    EXPECT_TRUE(l.contains(S("DESPESA"))) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l.contains(S("Pagamos a quantia de<n> R$ 10,25</n>")));
    EXPECT_TRUE(l.contains(S("referente à CONTA DE LUZ")));
    // The rent is row 0, where the selection stands without the click, so its absence shows that
    // the clicked row decides what is printed.
    EXPECT_FALSE(l.join(u'\n').contains(S("ALUGUEL")));
}

TEST_F(DespesasImpressaoTest, CancellingPrintsNothingAndAnEmptyListOrAnEditCannotPrint)
{
    TFormDespesas tela;
    mostra(tela);
    auto *imprimir = achar<QPushButton>(tela, "btnImprimir");
    EXPECT_EQ(imprimir->text(), S("Imprimir"));
    imprime(tela, "Listadas", false);
    EXPECT_TRUE(pdfs.isEmpty());
    EXPECT_TRUE(cupom().isEmpty());

    // while an expense is typed the button is off, and back on after Cancelar
    QTest::mouseClick(achar<QPushButton>(tela, "btnNovo"), Qt::LeftButton);
    EXPECT_FALSE(imprimir->isEnabled());
    QTest::mouseClick(achar<QPushButton>(tela, "btnCancelar"), Qt::LeftButton);
    EXPECT_TRUE(imprimir->isEnabled());

    // a search that lists nothing leaves nothing to print
    QTest::keyClicks(achar<QLineEdit>(tela, "EditBusca"), S("xyz"));
    // The keys are typed without clearing the box; no description contains xyz, so the list is
    // empty whether or not the earlier l is still there.
    EXPECT_EQ(achar<QTableView>(tela, "DBGridDados")->model()->rowCount(), 0);
    EXPECT_FALSE(imprimir->isEnabled());
}

} // namespace
