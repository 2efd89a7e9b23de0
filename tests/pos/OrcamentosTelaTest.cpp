/*
 * Tests the two quote screens through their widgets: TFormOrcamento, the list that deletes,
 * restores and bills quotes, and TFormOrcamento_2, the editor for one quote and its items. Quotes
 * are prepared directly with TOrcamento, then a form is shown, its buttons are clicked and the
 * labels, enabled states and database rows are compared. Dialogs are scripted on roteiro before
 * the click that raises them. Billing also needs an open register, which a test opens through
 * TVenda.
 */
#include "pos/UnitOrcamento.h"
#include "pos/UnitOrcamento_2.h"
#include "pos/libOrcamentos.h"
#include "pos/libVendas.h"

#include "BasePDVTeste.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using BancoTeste::executa;
using BancoTeste::valor;
using Dialogos::Tipo;

namespace {

class OrcamentosTelaTest : public BasePDVTeste
{
protected:
    void SetUp() override
    {
        BasePDVTeste::SetUp();
        if (HasFatalFailure())
            return;
        // The qualified name is required: the int members produto and cliente hide the base
        // helpers of the same names.
        produto = BasePDVTeste::produto("30", "CAMISA", "10", "20");
        cliente = BasePDVTeste::cliente("JOAO DA SILVA");
    }
    // Sends a real mouse click, so a disabled button ignores it as it would for a user.
    void clica(QWidget &f, const char *nome) { QTest::mouseClick(w<QPushButton>(f, nome), Qt::LeftButton); }
    // Stores a quote for the fixture's client and returns its id. A null quantity leaves it
    // without items; otherwise it gets one item at 10,00.
    int orcamento(const char *qtd)
    {
        TOrcamento o;
        o.ID_Cliente = cliente;
        // Insere comes before InsereItem because the item has to belong to a stored quote.
        o.Insere();
        if (qtd) {
            o.ID_Produto = produto;
            o.DESCR = S("CAMISA");
            o.VALOR = M("10");
            o.QTD = M(qtd);
            o.InsereItem();
        }
        return o.ID;
    }
    int produto = 0, cliente = 0;
};

TEST_F(OrcamentosTelaTest, ANewQuoteNeedsARegisteredClient)
{
    TFormOrcamento f;
    int abertos = 0;
    // Replaces the opening of the editor with a counter, so that the test can prove it was not
    // reached.
    f.AbreEditor = [&](int, int, int, const QString &) { ++abertos; };
    mostra(f);
    // 0 means no client chosen and 1 is the anonymous consumer; neither counts as a registered
    // client.
    for (int filtro : {0, 1}) {
        f.ID_ClienteFiltro = filtro;
        roteiro.espera(Tipo::Aviso, S("É necessário escolher um cliente cadastrado!"));
        clica(f, "BtnNovo");
    }
    EXPECT_EQ(abertos, 0);
}

TEST_F(OrcamentosTelaTest, TheEditorCreatesTheQuoteOnlyWhenConfirmed)
{
    {
        TFormOrcamento_2 e;
        e.Acao = acNovo;
        e.ID_Cliente = cliente;
        // The last argument is the answer given to the question: here no, further down yes.
        roteiro.espera(Tipo::Confirmacao, S("Deseja criar um novo orçamento?"), false);
        e.show();
        e.activateWindow();
        // The question comes up and the form closes from the event loop, so both conditions are
        // polled instead of being checked once.
        QTRY_VERIFY(roteiro.cumprido());
        QTRY_VERIFY(!e.isVisible());
    }
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM ORCA")), 0);
    TFormOrcamento_2 e;
    e.Acao = acNovo;
    e.ID_Cliente = cliente;
    roteiro.espera(Tipo::Confirmacao, S("Deseja criar um novo orçamento?"), true);
    mostra(e);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM ORCA WHERE ID_CLIENTE = :C"), {{S("C"), cliente}}), 1);
    EXPECT_EQ(w<QLabel>(e, "LabelNumero")->text(), S("Orçamento Número: ") + QString::number(e.ID_Orca));
    // A quote without items has nothing to edit; the button is enabled once the first item is
    // saved.
    EXPECT_FALSE(w<QPushButton>(e, "btnEditar")->isEnabled());

    // an item typed in the edit area
    clica(e, "btnNovo");
    QLineEdit *cprod = w<QLineEdit>(e, "EditCPROD");
    cprod->setFocus();
    QTest::keyClicks(cprod, S("30"));
    w<QLineEdit>(e, "EditQTD")->setFocus(); // leaving the code box loads the product
    EXPECT_EQ(w<QLineEdit>(e, "EditDESCR")->text(), S("CAMISA"));
    EXPECT_EQ(w<QLineEdit>(e, "EditVUN")->text(), S("10,00"));
    w<QLineEdit>(e, "EditQTD")->setText(S("3"));
    w<QLineEdit>(e, "EditDesconto")->setText(S("1,00"));
    // The total follows the typed fields before saving: 3 x 10,00 - 1,00 = 29,00.
    EXPECT_EQ(w<QLineEdit>(e, "EditTotal")->text(), S("29,00"));
    clica(e, "btnSalvar");
    EXPECT_EQ(w<QLabel>(e, "LabelTotal")->text(), S("Total: R$ 29,00"));
    EXPECT_EQ(w<QLabel>(e, "LabelQTDItens")->text(), S("1 item no orçamento"));
    EXPECT_TRUE(w<QPushButton>(e, "btnEditar")->isEnabled());
}

TEST_F(OrcamentosTelaTest, SavingAnUnchangedItemWritesNoAuditRow)
{
    // 0.125 needs three decimals. If the box showed two, saving would read back another quantity
    // and write an audit row for a change nobody made.
    const int id = orcamento("0.125");
    TFormOrcamento_2 e;
    e.ID_Orca = id;
    mostra(e);
    clica(e, "btnEditar");
    EXPECT_EQ(w<QLineEdit>(e, "EditQTD")->text(), S("0,1250"));
    clica(e, "btnSalvar");
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'ORCA_ITENS'")), 0);
}

TEST_F(OrcamentosTelaTest, DeletingAndRestoringWithoutAQuestion)
{
    orcamento("1");
    TFormOrcamento f;
    mostra(f);
    EXPECT_EQ(w<QLabel>(f, "LabelQTDRegistros")->text(), S("1 registro encontrado"));
    // No dialog is scripted here, because deleting from the list asks nothing.
    clica(f, "btnExcluir");
    EXPECT_EQ(w<QLabel>(f, "LabelQTDRegistros")->text(), S("0 registros encontrados"));
    // Switches the list to the deleted quotes, where the same button restores instead of deleting.
    w<QCheckBox>(f, "CheckBoxAtivos")->click();
    EXPECT_EQ(w<QPushButton>(f, "btnExcluir")->text(), S("Restaurar"));
    EXPECT_EQ(w<QLabel>(f, "LabelQTDRegistros")->text(), S("1 registro encontrado"));
    EXPECT_FALSE(w<QPushButton>(f, "BtnFaturar")->isEnabled()); // a deleted quote is not billed
    clica(f, "btnExcluir");
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM ORCA WHERE ATIVO")), 1);
}

TEST_F(OrcamentosTelaTest, BillingFromTheListClosesItOnlyWhenASaleWasStored)
{
    const int id = orcamento("3");
    TFormOrcamento f;
    mostra(f);
    EXPECT_TRUE(w<QPushButton>(f, "BtnFaturar")->isEnabled());
    // With the register closed, billing is refused and the list must stay open for another try.
    roteiro.espera(Tipo::Aviso, S("Abra o caixa primeiro!"));
    clica(f, "BtnFaturar");
    EXPECT_FALSE(f.Faturado);
    EXPECT_TRUE(f.isVisible());

    ASSERT_TRUE(TVenda().AbrirCaixa(M("0")));
    clica(f, "BtnFaturar");
    EXPECT_TRUE(f.Faturado);
    EXPECT_FALSE(f.isVisible());
    // Billing writes the id of the new sale into the quote, and the row's hint shows it later.
    const int venda = conta(S("SELECT ID_VENDA FROM ORCA WHERE ID = :ID"), {{S("ID"), id}});
    EXPECT_GT(venda, 0);

    TFormOrcamento g;
    mostra(g);
    // Only the start is compared, since the moment of billing follows it.
    EXPECT_TRUE(g.DicaLinha(0).startsWith(S("Faturado na Venda nº: ") + QString::number(venda) + S("\nEm ")));
    // A billed row is pale green; with the second argument true it turns teal.
    EXPECT_EQ(g.CorLinha(0, false), QColor(239, 251, 239));
    EXPECT_EQ(g.CorLinha(0, true), QColor(0, 128, 128));
}

TEST_F(OrcamentosTelaTest, TheAnonymousConsumersQuoteIsNotBilled)
{
    TOrcamento o;
    // Client 1 is the anonymous consumer: a quote can be stored for it, but billing is refused and
    // the hint stays at not billed.
    o.ID_Cliente = 1;
    o.Insere();
    o.ID_Produto = produto;
    o.DESCR = S("CAMISA");
    o.VALOR = M("10");
    o.QTD = M("1");
    o.InsereItem();
    TFormOrcamento f;
    mostra(f);
    roteiro.espera(Tipo::Aviso, S("Para se faturar um orçamento é necessário se escolher um cliente cadastrado!"));
    clica(f, "BtnFaturar");
    EXPECT_FALSE(f.Faturado);
    EXPECT_EQ(f.DicaLinha(0), S("Não Faturado"));
}

} // namespace
