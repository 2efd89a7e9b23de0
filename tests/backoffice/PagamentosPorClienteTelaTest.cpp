/*
 * Drives the payments-by-client screen against a test database holding one payment from each of
 * two clients. The client search form is swapped for a callback that returns an ID, so the test
 * can click the search button without a second window. From there it checks that picking a client,
 * ticking the period box, moving the dates and clearing the client each refresh the labels.
 */
#include "backoffice/UnitPagamentosPorCliente.h"

#include "BancoParcelas.h"
#include "app/RegistroFormularios.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using PagamentosPorClienteTelaTest = BancoParcelasTest;

TEST_F(PagamentosPorClienteTelaTest, PicksAClientAndFiltersByPeriod)
{
    abreCaixa();
    const int v1 = venda("100", {}, venc);
    TVenda v;
    // The last three arguments are change, surcharge and value, so this payment adds 100 + 3 = 103
    // to the total.
    v.InserirPagamento(v1, 0, true, -1, 1, QString(), Currency(), M("3"), M("100"));
    const int joao = cliente;
    cliente = primeiro(S("INSERT INTO CLIENTES (INDIEDEST, RAZAO, FANTASIA, UF, LIMITE, ATIVO) VALUES (9, 'MARIA', '', "
                         "'PR', 0, TRUE) RETURNING ID"))
                  .asInteger();
    // Since cliente now holds the new ID, this sale belongs to MARIA and its 10 must vanish once
    // the other client is picked.
    const int v2 = venda("10", {}, venc);
    v.InserirPagamento(v2, 0, true, -1, 1, QString(), Currency(), Currency(), M("10"));

    TRegistroFormularios::registraComRetorno(S("TFormClientes"), [&](QWidget *, const QVariantMap &p) {
        EXPECT_TRUE(p.value(S("Busca")).toBool());
        return QVariantMap{{S("ID_Cliente"), joao}};
    });
    TFormPagamentosPorCliente tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    auto texto = [&](const char *nome) { return tela.findChild<QLabel *>(S(nome))->text(); };
    EXPECT_EQ(texto("LabelCliente"), S("Todos Clientes"));
    EXPECT_EQ(texto("LabelTotal"), S("Total: R$ 113,00"));
    EXPECT_EQ(texto("LabelQTD"), S("2 registros"));
    auto *limpa = tela.findChild<QPushButton *>(S("btnLimpaCliente"));
    EXPECT_FALSE(limpa->isEnabled());

    QTest::mouseClick(tela.findChild<QPushButton *>(S("btnBuscaCliente")), Qt::LeftButton);
    EXPECT_EQ(tela.IDCliente(), joao);
    EXPECT_TRUE(texto("LabelCliente").startsWith(S("Cliente Nº: %1 - ").arg(joao)));
    EXPECT_EQ(texto("LabelTotal"), S("Total: R$ 103,00"));
    EXPECT_TRUE(limpa->isEnabled());

    // the month shown is the current one: today's payments are in it; a past period empties the list
    tela.findChild<QCheckBox *>(S("CheckBoxPeriodo"))->setChecked(true);
    EXPECT_EQ(texto("LabelQTD"), S("1 registro"));
    tela.dtpFim->setDate(QDate::currentDate().addDays(-1));
    tela.dtpInicio->setDate(QDate::currentDate().addDays(-3));
    EXPECT_EQ(texto("LabelQTD"), S("0 registros"));
    EXPECT_EQ(texto("LabelTotal"), S("Total: R$ 0,00"));

    QTest::mouseClick(limpa, Qt::LeftButton);
    EXPECT_EQ(texto("LabelCliente"), S("Todos Clientes"));
    // The callback above holds joao by reference in a static registry, so it is replaced before
    // that local goes out of scope.
    TRegistroFormularios::registraComRetorno(S("TFormClientes"),
                                             [](QWidget *, const QVariantMap &) { return QVariantMap(); });
}

} // namespace
