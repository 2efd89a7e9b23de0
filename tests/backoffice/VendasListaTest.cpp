/*
 * Checks deleting, restoring and listing stored sales, first through TVenda and then through the
 * TFormVendas screen. A deleted sale stays in VENDAS with ATIVO false, so most checks look at
 * three things together: that flag, the stock and the entries in RELATORIO_ALTERACOES. The fixture
 * only creates two products; each test makes its own sales, because the totals depend on exactly
 * which ones exist. For the screen tests the rights are stored before the form is created, and the
 * expected dialogs are queued in roteiro before the action that raises them.
 */
#include "backoffice/UnitVendas.h"

#include "VendasBackoffice.h"
#include "platform/sql/ErroBanco.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using Dialogos::Tipo;

namespace {

using ::Literais::S;
Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

class VendasListaTest : public VendasBackofficeTest
{
protected:
    void SetUp() override
    {
        VendasBackofficeTest::SetUp();
        if (HasFatalFailure())
            return;
        // The catalogue price is left at its default, since these tests give each sale its own
        // prices.
        arroz = produto(S("10"), S("ARROZ 5KG"), "20");
        feijao = produto(S("11"), S("FEIJAO 1KG"), "8.5");
    }
    // A consigned sale of the items (product, unit price, quantity).
    int venda(const QList<std::tuple<int, const char *, const char *>> &l)
    {
        // The description is the same for all items, as nothing here looks at it; only product,
        // price and quantity matter.
        QList<std::tuple<int, QString, const char *, const char *>> itens;
        for (const auto &[p, v, q] : l)
            itens.append({p, S("ITEM"), v, q});
        return vendaConsignada(itens);
    }
    bool ativa(int id) { return primeiro(S("SELECT ATIVO FROM VENDAS WHERE ID = :ID"), {{S("ID"), id}}).asBoolean(); }
    void permissao(const char *local, bool ativo)
    {
        // Sets the right for user 1 whether or not a row exists yet, so a test can grant a right
        // and withdraw it later with the same call.
        executa(S("UPDATE OR INSERT INTO PERMISSOES (ID_USUARIO, ID_LOCAL, ATIVO) VALUES (1, (SELECT ID FROM "
                  "LOCAIS_ACESSO WHERE DESCR = :L), :A) MATCHING (ID_USUARIO, ID_LOCAL)"),
                {{S("L"), S(local)}, {S("A"), ativo}});
    }
    template <class W>
    W *achar(QWidget &tela, const char *nome)
    {
        // EXPECT lets the helper return a value, and the name in the message tells which control
        // the form lacks.
        W *w = tela.findChild<W *>(S(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    int arroz = 0, feijao = 0;
};

TEST_F(VendasListaTest, DeletingGivesTheStockBackOnceAndRestoringTakesItAgainIntoNegative)
{
    // The rice is on two lines, 3 and 1, so the stock has to move by the sum of both: 20 - 4 = 16.
    // The beans go from 8.5 to 6.
    const int id = venda({{arroz, "20", "3"}, {feijao, "8", "2.5"}, {arroz, "20", "1"}});
    ASSERT_GT(id, 0);
    EXPECT_EQ(estoque(arroz), M("16"));
    EXPECT_EQ(estoque(feijao), M("6"));

    TVenda v;
    EXPECT_TRUE(v.ExcluirRestaurarVenda(id, S("Erro do Operador"), false));
    // The sale is only switched off, which is what makes the restore further down possible.
    EXPECT_FALSE(ativa(id));
    EXPECT_EQ(estoque(arroz), M("20"));
    EXPECT_EQ(estoque(feijao), M("8.5"));
    EXPECT_EQ(texto(S("SELECT IDENTIFICACAO || '|' || VAL_ANTIGO || '|' || VAL_NOVO FROM RELATORIO_ALTERACOES "
                      "WHERE TABELA = 'VENDAS' AND CAMPO = 'ATIVO'")),
              S("Erro do Operador|TRUE|FALSE"));

    // a second deletion (stale list, another terminal) changes nothing
    EXPECT_FALSE(TVenda().ExcluirRestaurarVenda(id, S("DE NOVO"), false));
    EXPECT_EQ(estoque(arroz), M("20"));
    EXPECT_EQ(estoque(feijao), M("8.5"));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'VENDAS'")), 1);

    // restoring takes the stock again, even below zero
    executa(S("UPDATE PRODUTOS SET ESTOQUE = 1 WHERE ID = :ID"), {{S("ID"), arroz}});
    // Takes back 4 units of rice from a stock of 1, giving -3, and 2.5 of beans from 8.5, giving
    // 6.
    EXPECT_TRUE(v.ExcluirRestaurarVenda(id, S("VOLTOU"), true));
    EXPECT_TRUE(ativa(id));
    EXPECT_EQ(estoque(arroz), M("-3"));
    EXPECT_EQ(estoque(feijao), M("6"));
    // Restoring is guarded like deleting: an active sale can't take its stock a second time.
    EXPECT_FALSE(v.ExcluirRestaurarVenda(id, S("VOLTOU"), true));
    EXPECT_EQ(estoque(arroz), M("-3"));

    // a sale that does not exist: nothing written
    EXPECT_FALSE(v.ExcluirRestaurarVenda(id + 1000, S("X"), false));
    // One entry for the deletion and one for the restore; the refused calls and the unknown id add
    // none.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'VENDAS'")), 2);
}

TEST_F(VendasListaTest, AFailingStockUpdateUndoesTheWholeDeletion)
{
    // After this sale the beans stand at 6.5, which the constraint below accepts. Giving 2 back
    // would make 8.5 and break the limit of 7, while rice rows are exempt through the ID test.
    const int id = venda({{arroz, "20", "3"}, {feijao, "8", "2"}});
    // the second product's stock update is refused by the database
    executa(S("ALTER TABLE PRODUTOS ADD CONSTRAINT CK_TESTE_ESTOQUE CHECK (ID <> ") + QString::number(feijao) +
            S(" OR ESTOQUE < 7)"));
    try {
        TVenda().ExcluirRestaurarVenda(id, S("MOTIVO"), false);
        // Reached only when no exception came, so a deletion that silently succeeds fails the
        // test.
        ADD_FAILURE() << "deleted";
    } catch (const ErroBanco &e) {
        // Only the beginning is compared, as the text after the line break isn't fixed by this
        // test.
        EXPECT_TRUE(e.mensagem().startsWith(S("Erro ao atualizar estoque!\r"))) << e.mensagem().toStdString();
    }
    EXPECT_TRUE(ativa(id));
    // The constraint would let the rice go back to 20, so 17 shows that its update didn't survive
    // the failure of the other product.
    EXPECT_EQ(estoque(arroz), M("17"));
    EXPECT_EQ(estoque(feijao), M("6.5"));
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'VENDAS'")), 0);
}

TEST_F(VendasListaTest, ListingFiltersTotalsAndSelection)
{
    const int a = venda({{arroz, "10", "2"}});  // 20, unpaid
    const int b = venda({{feijao, "5", "1"}});  // 5, unpaid
    const int c = venda({{arroz, "1.5", "2"}}); // 3, paid by two cash payments
    // Two payments of 1 and 2 settle the sale of 3. A listing that repeated the sale for each
    // payment would count it twice in the total.
    for (const char *valor : {"1", "2"})
        executa(S("INSERT INTO PAGAMENTOS (ID_VENDA, ID_FORMA_PAGAMENTO, ID_ABERTURA_CAIXA, ID_USUARIO, NCAIXA, VALOR, "
                  "TROCO, DATA, HORA, ATIVO) VALUES (:V, 1, (SELECT MAX(ID) FROM ABERTURAS_CAIXAS), 1, 1, "
                  "CAST(:VALOR AS NUMERIC(15,4)), 0, CURRENT_DATE, CURRENT_TIME, TRUE)"),
                {{S("V"), c}, {S("VALOR"), S(valor)}});
    // Today according to the database, the same clock that dates the payments above.
    const QDate hoje = primeiro(S("SELECT CURRENT_DATE FROM RDB$DATABASE")).asDate();

    TVenda v;
    TMemDataset d;
    // The second argument doesn't filter: all three sales are listed, and the cursor is left on
    // the one with that id. It has to be read before primeiro() moves the cursor.
    EXPECT_EQ(v.ListarVendas(d, b, 0, 0, 0, 0, hoje, hoje, true), 3);
    EXPECT_EQ(d.campo(S("ID")).asInteger(), b);
    EXPECT_EQ(v.TotalVenda(), M("28"));
    EXPECT_EQ(v.Pago(), M("3"));
    d.primeiro();
    EXPECT_EQ(d.campo(S("ID")).asInteger(), c); // newest first

    // Situation 1 keeps settled sales and 2 those still owing, while 0 keeps both; a form of 0
    // means no filter by payment form. The ids are in the expected order, newest first, so pending
    // gives b before a, 5 + 20 = 25.
    struct Caso {
        const char *nome;
        int situacao, forma;
        QList<int> ids;
        const char *total, *pago;
    } casos[] = {
        {"paid", 1, 0, {c}, "3", "3"},
        {"pending", 2, 0, {b, a}, "25", "0"},
        {"cash listed once with both payments", 0, 1, {c}, "3", "3"},
        {"a form with no payment", 0, 2, {}, "0", "0"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        EXPECT_EQ(v.ListarVendas(d, 0, 0, 0, k.situacao, k.forma, hoje, hoje, true), k.ids.size());
        QList<int> ids;
        for (d.primeiro(); !d.eof(); d.proximo())
            ids << d.campo(S("ID")).asInteger();
        EXPECT_EQ(ids, k.ids);
        // The totals belong to the last listing, so they are checked inside the loop before the
        // next call replaces them.
        EXPECT_EQ(v.TotalVenda(), M(k.total));
        EXPECT_EQ(v.Pago(), M(k.pago));
    }
    EXPECT_EQ(v.ListarVendas(d, 0, 0, 0, 0, 0, hoje.addDays(1), hoje.addDays(2), true), 0);
    // An empty period has to bring the total back to zero rather than keep the previous listing's
    // figure.
    EXPECT_EQ(v.TotalVenda(), Currency());

    ASSERT_TRUE(v.ExcluirRestaurarVenda(a, S("X"), false));
    // With false as the last argument only the deleted sale is listed.
    EXPECT_EQ(v.ListarVendas(d, 0, 0, 0, 0, 0, hoje, hoje, false), 1);
    EXPECT_EQ(d.campo(S("ID")).asInteger(), a);
    EXPECT_EQ(v.ListarVendasSemNF(d), 2);
    // The deleted sale of 20 is left out, so 5 + 3 remain.
    EXPECT_EQ(v.TotalVenda(), M("8"));
    // The date of a deleted sale can still be read; an unknown id gives an invalid date instead of
    // an error.
    EXPECT_EQ(v.DataVenda(a), hoje);
    EXPECT_FALSE(v.DataVenda(a + 1000).isValid());
}

TEST_F(VendasListaTest, ScreenDeletesAndRestoresWithATypedReason)
{
    permissao("VER_VENDAS", true);
    permissao("EXCLUI_VENDA", true);
    const int a = venda({{arroz, "10", "2"}});
    // 1.5 x 1000 = 1500, which with the other sale's 20 makes the 1.520,00 on the labels. Nothing
    // is paid, so the remainder equals the total. The beans' stock falls to 7.
    const int b = venda({{feijao, "1000", "1.5"}});
    TFormVendas tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_EQ(achar<QLabel>(tela, "LabelQTDVendas")->text(), S("2 vendas encontradas"));
    EXPECT_EQ(achar<QLabel>(tela, "LabelTotalVendas")->text(), S("R$ 1.520,00"));
    EXPECT_EQ(achar<QLabel>(tela, "LabelRestante")->text(), S("R$ 1.520,00"));
    EXPECT_EQ(achar<QLabel>(tela, "LabelTipoConsulta")->text(), S("Tipo de Consulta: Por Período"));
    auto *excluir = achar<QPushButton>(tela, "btnExcluirVenda");
    ASSERT_TRUE(excluir->isEnabled());
    EXPECT_FALSE(achar<QPushButton>(tela, "btnGerarNFC65")->isEnabled()); // no fiscal issuing yet

    // cancelling the reason changes nothing
    roteiro.espera(Tipo::EntradaTexto, S("Digite o motido da exclusão da venda"), false);
    // The reason box is answered with a cancel, so the sale must stay active and no success
    // message is expected.
    QTest::mouseClick(excluir, Qt::LeftButton);
    EXPECT_TRUE(ativa(b));
    // the reason box takes no more than the change log's identification stores
    ASSERT_FALSE(roteiro.mostrados().isEmpty());
    // The limit is compared with the column's real size in the database, so widening one without
    // the other shows up here.
    EXPECT_EQ(roteiro.mostrados().last().maximo, tamanhoColuna("RELATORIO_ALTERACOES", "IDENTIFICACAO"));

    // the newest sale is the current row
    roteiro.espera(Tipo::EntradaTexto, S("Digite o motido da exclusão da venda"), true, S("DUPLICADA"));
    roteiro.espera(Tipo::Informacao, S("Venda excluída com sucesso!"));
    QTest::mouseClick(excluir, Qt::LeftButton);
    EXPECT_FALSE(ativa(b));
    EXPECT_TRUE(ativa(a));
    // The 1.5 returned by the deletion brings the stock from 7 back to 8.5.
    EXPECT_EQ(estoque(feijao), M("8.5"));
    EXPECT_EQ(achar<QLabel>(tela, "LabelQTDVendas")->text(), S("1 venda encontrada"));

    // One click on the box switches the list to the deleted sales, and the same button then
    // restores instead of deleting.
    achar<QCheckBox>(tela, "CheckBoxAtivas")->click();
    EXPECT_EQ(excluir->text(), S("Restaurar Venda"));
    EXPECT_EQ(achar<QLabel>(tela, "LabelQTDVendas")->text(), S("1 venda encontrada"));
    roteiro.espera(Tipo::EntradaTexto, S("Digite o motido da restauração da venda"), true, S("ENGANO"));
    roteiro.espera(Tipo::Informacao, S("Venda restaurada com sucesso!"));
    QTest::mouseClick(excluir, Qt::LeftButton);
    EXPECT_TRUE(ativa(b));
    EXPECT_EQ(estoque(feijao), M("7"));
    // The restored sale no longer belongs in the list of deleted ones, and with no row left the
    // button has nothing to act on.
    EXPECT_EQ(achar<QLabel>(tela, "LabelQTDVendas")->text(), S("0 vendas encontradas"));
    EXPECT_FALSE(excluir->isEnabled());
}

TEST_F(VendasListaTest, ScreenFromAStaleListDoesNotGiveStockBackTwice)
{
    permissao("VER_VENDAS", true);
    permissao("EXCLUI_VENDA", true);
    venda({{arroz, "10", "2"}});
    // The list is loaded on construction, before the deletion below, so it still holds the sale
    // without the form being shown.
    TFormVendas tela;
    // another terminal deletes the sale while this list still shows it
    ASSERT_TRUE(TVenda().ExcluirRestaurarVenda(primeiro(S("SELECT MAX(ID) FROM VENDAS")).asInteger(), S("X"), false));
    EXPECT_EQ(estoque(arroz), M("20"));
    // Only the reason is queued, with no success message: the deletion is refused, the stock stays
    // at 20 and the list is reloaded without the sale.
    roteiro.espera(Tipo::EntradaTexto, S("Digite o motido da exclusão da venda"), true, S("DE NOVO"));
    QTest::mouseClick(achar<QPushButton>(tela, "btnExcluirVenda"), Qt::LeftButton);
    EXPECT_EQ(estoque(arroz), M("20"));
    EXPECT_EQ(achar<QLabel>(tela, "LabelQTDVendas")->text(), S("0 vendas encontradas"));
}

TEST_F(VendasListaTest, ScreenRightsAndAnEmptyPeriod)
{
    permissao("VER_VENDAS", true);
    permissao("EXCLUI_VENDA", false);
    venda({{arroz, "10", "2"}});
    {
        // A scope of its own, so that this form is gone before the right to see sales is
        // withdrawn.
        TFormVendas tela;
        EXPECT_EQ(achar<QLabel>(tela, "LabelQTDVendas")->text(), S("1 venda encontrada"));
        // Lacking the right to delete disables that button alone; the items can still be opened.
        EXPECT_FALSE(achar<QPushButton>(tela, "btnExcluirVenda")->isEnabled());
        EXPECT_TRUE(achar<QPushButton>(tela, "btnItens")->isEnabled());

        const QDate longe = QDate::currentDate().addYears(-3);
        // Setting the dates is enough to reload the list. Three years back lies before the only
        // sale, so the period is empty.
        achar<QDateEdit>(tela, "dtpFim")->setDate(longe);
        achar<QDateEdit>(tela, "dtpInicio")->setDate(longe);
        EXPECT_EQ(achar<QLabel>(tela, "LabelQTDVendas")->text(), S("0 vendas encontradas"));
        for (const char *l : {"LabelTotalVendas", "LabelPago", "LabelRestante"})
            EXPECT_EQ(achar<QLabel>(tela, l)->text(), S("R$ 0,00")) << l;
        for (const char *b : {"btnImprimir", "btnItens", "btnParcelas", "btnPagamentos", "btnGerarNFC65",
                              "btnGerarNFE55", "btnExcluirVenda"})
            EXPECT_FALSE(achar<QPushButton>(tela, b)->isEnabled()) << b;
        // This button doesn't depend on a selected row, so it stays enabled on an empty list.
        EXPECT_TRUE(achar<QPushButton>(tela, "btnPendentesNF")->isEnabled());
        // The search for sales without a fiscal note ignores the period, so it finds today's sale
        // although both dates lie three years back.
        QTest::mouseClick(achar<QPushButton>(tela, "btnPendentesNF"), Qt::LeftButton);
        EXPECT_EQ(achar<QLabel>(tela, "LabelTipoConsulta")->text(), S("Tipo de Consulta: Pendente de Nota Fiscal"));
        EXPECT_EQ(achar<QLabel>(tela, "LabelQTDVendas")->text(), S("1 venda encontrada"));
        EXPECT_TRUE(tela.ModoPendentesNF);
    }
    permissao("VER_VENDAS", false);
    roteiro.espera(Tipo::Aviso, S("Você não tem permissão para acessar esse recurso!"));
    TFormVendas tela;
    // Without the right, exec() comes back at once as rejected instead of waiting for the user,
    // and the grid holds no sales.
    EXPECT_EQ(tela.exec(), int(QDialog::Rejected));
    EXPECT_EQ(achar<QTableView>(tela, "DBGridDados")->model()->rowCount(), 0);
}

TEST_F(VendasListaTest, PickModeHandsTheDoubleClickedSaleBack)
{
    permissao("VER_VENDAS", true);
    const int a = venda({{arroz, "10", "2"}});
    venda({{arroz, "10", "1"}});
    TFormVendas tela;
    tela.Busca = true;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    auto *grade = achar<QTableView>(tela, "DBGridDados");
    // The newest sale comes first, so row 1 is the older one, a. Choosing a row other than the
    // first shows that the clicked sale is returned and not simply the top one.
    grade->selectRow(1);
    const QRect r = grade->visualRect(grade->model()->index(1, 0));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(tela.ID_Venda, a);
    // The form wasn't started with exec(), so the outcome is read from result().
    EXPECT_EQ(tela.result(), int(QDialog::Accepted));
}

TEST_F(VendasListaTest, TypingAClientIdListsItsPendingSalesFromTheOldest)
{
    permissao("VER_VENDAS", true);
    const int a = venda({{arroz, "10", "1"}});
    executa(S("UPDATE VENDAS SET DATA = DATEADD(-40 DAY TO CURRENT_DATE) WHERE ID = :ID"), {{S("ID"), a}});
    // Read back from the database instead of computed here, so both sides of the later comparison
    // use the same clock.
    const QDate antiga = primeiro(S("SELECT DATA FROM VENDAS WHERE ID = :ID"), {{S("ID"), a}}).asDate();
    TFormVendas tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    auto *edit = achar<QLineEdit>(tela, "EditIDCliente");
    auto *fim = achar<QDateEdit>(tela, "dtpFim");
    const QDate fimAntes = fim->date();
    EXPECT_FALSE(edit->isEnabled());
    auto *grupo = achar<QGroupBox>(tela, "GroupBoxCliente");
    // The id field is locked until its group box is double-clicked. The point near the corner is
    // meant to hit the box itself and not a control inside it.
    QTest::mouseDClick(grupo, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(edit->isEnabled());
    edit->clear();
    QTest::keyClicks(edit, S("1"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(achar<QLabel>(tela, "LabelCliente")->text().startsWith(S("Cliente Nº: 1 - ")))
        << achar<QLabel>(tela, "LabelCliente")->text().toStdString();
    // The start date moves back to the client's oldest pending sale, 40 days ago, while the end
    // date stays, so the period now covers that sale.
    EXPECT_EQ(achar<QDateEdit>(tela, "dtpInicio")->date(), antiga);
    EXPECT_EQ(fim->date(), fimAntes);
    EXPECT_TRUE(achar<QRadioButton>(tela, "RadioGroupSituacao2")->isChecked());
    EXPECT_EQ(achar<QLabel>(tela, "LabelQTDVendas")->text(), S("1 venda encontrada"));
    EXPECT_TRUE(achar<QPushButton>(tela, "btnLimpaCliente")->isEnabled());

    QTest::mouseDClick(grupo, Qt::LeftButton, {}, QPoint(3, 3));
    edit->clear();
    QTest::keyClicks(edit, S("9999"));
    QTest::keyClick(edit, Qt::Key_Return);
    // An id that matches no client drops the filter altogether, rather than keeping client 1 or
    // showing an empty list for 9999.
    EXPECT_EQ(achar<QLabel>(tela, "LabelCliente")->text(), S("Todos Clientes"));
    EXPECT_EQ(tela.IDClienteFiltro, 0);
    EXPECT_FALSE(achar<QPushButton>(tela, "btnLimpaCliente")->isEnabled());
}

} // namespace
