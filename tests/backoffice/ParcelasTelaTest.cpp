/*
 * Runs the installments screen end to end: ticking rows, receiving, recalculating rates, editing,
 * creating, deleting and printing. The fixture stores the rates in the configuration, opens the
 * screen for one sale and lets the tests act through clicks and keys. Dialogs are scripted: the
 * expected ones, with their answers, are queued before the action that opens them. Results are
 * then checked in the labels and in the database, and in the printed coupon or PDF where there is
 * one. The form registry and the booklet hook are static, so tests that fill them also empty them.
 */
#include "backoffice/RegistraFormulariosBackoffice.h"
#include "backoffice/UnitParcelas.h"
#include "backoffice/UnitVendas.h"

#include "TelasParcelas.h"
#include "Telas.h"
#include "app/RegistroFormularios.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Dialogos::Tipo;

namespace {

// The source column of the ticks (ID, ID_VENDA, SELECIONADO, ...).
constexpr int ColunaX = 2;

class ParcelasTelaTest : public TelasParcelasTest
{
protected:
    // Shows the installments of the sale with a fine of 2,00 and 2 % a month.
    std::unique_ptr<TFormParcelas> abre(int idVenda, bool cobrar = true)
    {
        // The rates are stored before the form is built so that it starts with them. Passing
        // cobrar as false keeps the same rates but turns fine and interest off.
        config->setMulta(M("2"));
        config->setJuros(M("2"));
        config->setCobrarAcrescimo(cobrar);
        auto tela = std::make_unique<TFormParcelas>();
        tela->ID_Venda = idVenda;
        tela->ID_Cliente = cliente;
        tela->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tela.get()));
        return tela;
    }
    QString rotulo(TFormParcelas &t, const char *nome) { return achar<QLabel>(t, nome)->text(); }
    // Replaces the text with real key events, which make the box emit textEdited; setText alone
    // would not.
    void digita(QLineEdit *e, const QString &texto)
    {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, texto);
    }
    void receber(TFormParcelas &t) { QTest::mouseClick(achar<QPushButton>(t, "btnReceberParcelasSelecionadas"), Qt::LeftButton); }
    // Gives the payments of a sale in the order they were written, as value+interest+change joined
    // by '|', so one comparison covers both the count and the split.
    QString pagamentos(int idVenda)
    {
        return texto(S("SELECT LIST(VALOR || '+' || JUROS || '+' || TROCO, '|') FROM (SELECT VALOR, JUROS, TROCO FROM "
                       "PAGAMENTOS WHERE ID_VENDA = :V ORDER BY ID)"),
                     {{S("V"), idVenda}});
    }
    // Read once per test object, so the due dates and the expected texts of a test start from the
    // same day.
    const QDate hoje = QDate::currentDate();
};

TEST_F(ParcelasTelaTest, ReceivingTheWholeDueAmountPaysInstallmentAndFineApartAndPrintsIt)
{
    abreCaixa();
    config->setImprimeRecebimento(true);
    const int v1 = venda("100", {"100"}, hoje.addDays(-15));
    auto tela = abre(v1);
    auto *grade = achar<QTableView>(*tela, "DBGridDados");
    EXPECT_EQ(rotulo(*tela, "LabelQTDEncontradas"), S("1 parcela encontrada"));
    // With nothing ticked there is nothing to receive, so the button stays off.
    EXPECT_FALSE(achar<QPushButton>(*tela, "btnReceberParcelasSelecionadas")->isEnabled());
    // the identifiers are hidden; money shows 2 decimals (VALOR is the 7th field)
    EXPECT_TRUE(grade->isColumnHidden(0));
    EXPECT_TRUE(grade->isColumnHidden(1));
    EXPECT_FALSE(grade->isColumnHidden(ColunaX));
    EXPECT_EQ(grade->model()->index(0, 6).data().toString(), S("100,00"));
    clica(grade, 0, ColunaX);
    EXPECT_EQ(rotulo(*tela, "LabelQTDSelecionadas"), S("1 parcela selecionada"));
    // 15 days late: 100 + fine 2 + interest 100 * 0,02 / 30 * 15 = 1.
    EXPECT_EQ(rotulo(*tela, "LabelTotalSelecionado"), S("R$ 103,00"));
    EXPECT_EQ(rotulo(*tela, "LabelMultaJuros"), S("R$ 3,00"));
    EXPECT_EQ(qobject_cast<QGroupBox *>(achar<QLabel>(*tela, "LabelMultaJuros")->parentWidget())->title(),
              S("Multa + Juros a Pagar"));
    // The received box is filled with the full amount due, so accepting it as it stands settles
    // the installment.
    EXPECT_EQ(achar<QLineEdit>(*tela, "EditRecebido")->text(), S("103,00"));
    EXPECT_TRUE(tela->TotalDevido(0)); // drawn red
    // Print output already in that file is removed just before receiving, so what is found there
    // afterwards comes from this payment.
    QFile::remove(pasta.filePath(S("UltimaImpPadrao.qv")));
    receber(*tela);
    // The 3,00 of fine and interest goes to JUROS. Were it part of VALOR, the installment of 100
    // would look overpaid.
    EXPECT_EQ(pagamentos(v1), S("100.0000+3.0000+0.0000"));
    EXPECT_EQ(restante(parcela(v1, 1)), Currency());
    // listing again clears the ticks and shows what is left
    EXPECT_EQ(rotulo(*tela, "LabelQTDSelecionadas"), S("0 parcelas selecionadas"));
    EXPECT_EQ(rotulo(*tela, "LabelTotalParcelas"), S("R$ 0,00"));
    EXPECT_FALSE(tela->TotalDevido(0)); // settled: drawn green
    EXPECT_TRUE(tela->isEnabled());
    const QStringList cupom = ultimoCupom();
    for (const char *l : {"Valor Recebido: R$ 100,00", "Juros Recebido: R$ 3,00", "Total Recebido: R$ 103,00",
                          "Referente ao pagamento da parcela 01/01", "<n>Total Pago: R$ 103,00</n>"})
        EXPECT_TRUE(cupom.contains(S(l))) << l << "\n" << cupom.join(u'\n').toStdString();
    // With no change to give, the coupon must leave that line out altogether.
    EXPECT_FALSE(cupom.join(u'\n').contains(S("Troco")));
}

TEST_F(ParcelasTelaTest, APartialReceiveTakesFineAndInterestInProportion)
{
    abreCaixa();
    const int v1 = venda("100", {"100"}, hoje.addDays(-15));
    auto tela = abre(v1);
    clica(achar<QTableView>(*tela, "DBGridDados"), 0, ColunaX);
    // 50 out of the 103 due: fine and interest take 50 * 3 / 103 = 1,46 and the remaining 48,54
    // goes to the installment.
    digita(achar<QLineEdit>(*tela, "EditRecebido"), S("50"));
    EXPECT_EQ(rotulo(*tela, "LabelTroco"), S("R$ 0,00"));
    // a card payment takes the first brand; the identification goes with it
    auto *formas = achar<QComboBox>(*tela, "ComboBoxFormaPagamento");
    auto *cartao = achar<QComboBox>(*tela, "ComboBoxCartao");
    EXPECT_FALSE(cartao->isEnabled());
    // The entry is looked up by its stored ID, so the test does not depend on the order of the
    // list.
    formas->setCurrentIndex(formas->findData(3));
    ASSERT_TRUE(cartao->isEnabled());
    const int bandeira = cartao->itemData(0).toInt();
    // The lower case and the trailing space are deliberate: the text is expected in the database
    // as NSU 77.
    QTest::keyClicks(achar<QLineEdit>(*tela, "EditIdentificacao"), S("nsu 77 "));
    receber(*tela);
    EXPECT_EQ(pagamentos(v1), S("48.5400+1.4600+0.0000"));
    EXPECT_EQ(texto(S("SELECT ID_FORMA_PAGAMENTO || '|' || ID_BANDEIRA || '|' || DESCR FROM PAGAMENTOS")),
              S("3|%1|NSU 77").arg(bandeira));
    // 100 - 48,54: just the value part lowers the installment.
    EXPECT_EQ(restante(parcela(v1, 1)), M("51.46"));
    // fine and interest computed again on what is still open
    EXPECT_EQ(rotulo(*tela, "LabelTotalParcelas"), S("R$ 51,46"));
    clica(achar<QTableView>(*tela, "DBGridDados"), 0, ColunaX);
    // The fine shrinks along with the open part instead of being charged again as a full 2,00, and
    // 15 days of interest on 51,46 come to 0,51.
    EXPECT_EQ(rotulo(*tela, "LabelTotalSelecionado"), S("R$ 53,00")); // 51,46 + 1,03 + 0,51
}

TEST_F(ParcelasTelaTest, TheChangeIsRecordedOnceOverTwoInstallments)
{
    abreCaixa();
    config->setImprimeRecebimento(true);
    // The first one is due tomorrow and the second later still, so no fine or interest disturbs
    // the sums.
    const int v1 = venda("100", {"50", "50"}, hoje.addDays(1));
    auto tela = abre(v1);
    auto *grade = achar<QTableView>(*tela, "DBGridDados");
    clica(grade, 0, ColunaX);
    clica(grade, 1, ColunaX);
    EXPECT_EQ(rotulo(*tela, "LabelTotalSelecionado"), S("R$ 100,00"));
    digita(achar<QLineEdit>(*tela, "EditRecebido"), S("120"));
    EXPECT_EQ(rotulo(*tela, "LabelTroco"), S("R$ 20,00"));
    receber(*tela);
    // 120 - 100 = 20 of change goes on the first payment and zero on the second. Writing it on
    // both would make the change add up to 40.
    EXPECT_EQ(pagamentos(v1), S("50.0000+0.0000+20.0000|50.0000+0.0000+0.0000"));
    EXPECT_EQ(ultimoCupom().count(S("Troco: R$ 20,00")), 1);
    // The total paid is what the sale received, without the 20 handed back.
    EXPECT_TRUE(ultimoCupom().contains(S("<n>Total Pago: R$ 100,00</n>")));
}

TEST_F(ParcelasTelaTest, AClosedRegisterWritesNothingAndSaysWhy)
{
    abreCaixa();
    const int v1 = venda("100", {"50", "50"}, hoje.addDays(-3));
    // The register is closed once the sale exists, leaving the screen to open normally and find
    // out when it tries to receive.
    primeiro(S("UPDATE ABERTURAS_CAIXAS SET ABERTO = FALSE RETURNING ID"));
    auto tela = abre(v1);
    auto *grade = achar<QTableView>(*tela, "DBGridDados");
    clica(grade, 0, ColunaX);
    clica(grade, 1, ColunaX);
    roteiro.espera(Tipo::Erro, S("Nenhum caixa aberto neste terminal!\rAbra o caixa antes de receber parcelas."));
    receber(*tela);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS")), 0);
    // A refused receive must hand the screen back to the operator instead of leaving it disabled.
    EXPECT_TRUE(tela->isEnabled());
    // the ticks stay, so the operator can try again once the register is open
    EXPECT_EQ(rotulo(*tela, "LabelQTDSelecionadas"), S("2 parcelas selecionadas"));
    EXPECT_TRUE(achar<QPushButton>(*tela, "btnReceberParcelasSelecionadas")->isEnabled());
}

TEST_F(ParcelasTelaTest, AnInvalidAmountIsRefused)
{
    abreCaixa();
    const int v1 = venda("100", {"100"}, hoje);
    auto tela = abre(v1);
    clica(achar<QTableView>(*tela, "DBGridDados"), 0, ColunaX);
    for (const char *t : {"0", "0,00"}) {
        digita(achar<QLineEdit>(*tela, "EditRecebido"), S(t));
        // The warning is queued before the click because it opens while the click is still being
        // handled.
        roteiro.espera(Tipo::Aviso, S("Valor recebido inválido!"));
        receber(*tela);
    }
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PAGAMENTOS")), 0);
    // a click on the title of the ticks lists again, which clears them
    EXPECT_EQ(rotulo(*tela, "LabelQTDSelecionadas"), S("1 parcela selecionada"));
    auto *grade = achar<QTableView>(*tela, "DBGridDados");
    QHeaderView *titulos = grade->horizontalHeader();
    // A header receives mouse events on its viewport, so the point is worked out there: the left
    // edge of the column plus half its width, a few pixels down.
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                      QPoint(titulos->sectionViewportPosition(ColunaX) + titulos->sectionSize(ColunaX) / 2, 5));
    EXPECT_EQ(rotulo(*tela, "LabelQTDSelecionadas"), S("0 parcelas selecionadas"));
    EXPECT_FALSE(achar<QPushButton>(*tela, "btnReceberParcelasSelecionadas")->isEnabled());
}

TEST_F(ParcelasTelaTest, AZeroValueInstallmentOnItsDueDateIsListed)
{
    abreCaixa();
    const int v1 = venda("100", {"100", "0"}, hoje.addMonths(-1));
    auto tela = abre(v1);
    // A value of zero must not be taken for a settled installment and dropped from the list.
    EXPECT_EQ(rotulo(*tela, "LabelQTDEncontradas"), S("2 parcelas encontradas"));
    auto *grade = achar<QTableView>(*tela, "DBGridDados");
    clica(grade, 1, ColunaX);
    // No fine is added for a row worth nothing; otherwise this would read R$ 2,00.
    EXPECT_EQ(rotulo(*tela, "LabelTotalSelecionado"), S("R$ 0,00"));
    clica(grade, 0, ColunaX);
    EXPECT_EQ(rotulo(*tela, "LabelTotalSelecionado"), S("R$ 104,00")); // 100 + 2 + 2 (30 days)
}

TEST_F(ParcelasTelaTest, ChargingOffListsOnlyWhatIsOpen)
{
    abreCaixa();
    const int v1 = venda("100", {"100"}, hoje.addDays(-15));
    auto tela = abre(v1);
    auto *cobrar = achar<QCheckBox>(*tela, "CheckBoxCobrarAcrescimo");
    ASSERT_TRUE(cobrar->isChecked());
    // One click both lists again and saves the choice, so the next lines check the object in
    // memory and the stored row.
    QTest::mouseClick(cobrar, Qt::LeftButton);
    EXPECT_FALSE(config->CobrarAcrescimo());
    EXPECT_EQ(texto(S("SELECT VALOR FROM CONFIG WHERE CAMPO = 'COBRAR_ACRESCIMO'")), S("FALSE"));
    EXPECT_FALSE(achar<QLineEdit>(*tela, "EditMulta")->isEnabled());
    EXPECT_EQ(achar<QLineEdit>(*tela, "EditJuros")->text(), S("0,00"));
    clica(achar<QTableView>(*tela, "DBGridDados"), 0, ColunaX);
    // The installment is 15 days late, yet just its value is due now that charging is off.
    EXPECT_EQ(rotulo(*tela, "LabelTotalSelecionado"), S("R$ 100,00"));
}

TEST_F(ParcelasTelaTest, RecalculatingChecksTheRatesAndKeepsThemAsDefaults)
{
    abreCaixa();
    const int v1 = venda("100", {"100"}, hoje.addDays(-15));
    auto tela = abre(v1);
    auto *multa = achar<QLineEdit>(*tela, "EditMulta");
    auto *juros = achar<QLineEdit>(*tela, "EditJuros");
    auto *recalcular = achar<QPushButton>(*tela, "btnRecalcular");
    // In each case one box is wrong and the other holds a valid rate, so the warning can be tied
    // to that box. Texts that are not numbers are refused by naming the box; numbers are refused
    // by range, with 100,01 just past the upper limit for interest.
    struct Caso {
        const char *multa, *juros, *aviso;
    } casos[] = {{"2,OO", "2", "Valor inválido em \"Multa R$\": \"2,OO\" não é um número."},
                 {"2", "6X", "Valor inválido em \"Juros %\": \"6X\" não é um número."},
                 {"-1", "2", "Multa não pode ser negativa!"},
                 {"2", "100,01", "Juros não pode ser maior que 100%"},
                 {"2", "-1", "Juros não pode ser negativo!"}};
    for (const Caso &c : casos) {
        // setText puts the bad text in directly, without going through key events.
        multa->setText(S(c.multa));
        juros->setText(S(c.juros));
        roteiro.espera(Tipo::Aviso, S(c.aviso));
        QTest::mouseClick(recalcular, Qt::LeftButton);
    }
    // None of the refused attempts may have reached the configuration.
    EXPECT_EQ(config->Multa(), M("2"));
    digita(multa, S("4"));
    digita(juros, S("6"));
    QTest::mouseClick(recalcular, Qt::LeftButton);
    // Accepted rates are stored, becoming the defaults for the next time the screen opens.
    EXPECT_EQ(config->Multa(), M("4"));
    EXPECT_EQ(config->Juros(), M("6"));
    clica(achar<QTableView>(*tela, "DBGridDados"), 0, ColunaX);
    EXPECT_EQ(rotulo(*tela, "LabelTotalSelecionado"), S("R$ 107,00")); // 100 + 4 + 100 * 0,06 / 30 * 15

    // listing again never takes a garbled rate as 0: it is refused naming the box,
    // and the list and its ticks stay as they were
    multa->setText(S("4X"));
    roteiro.espera(Tipo::Aviso, S("Valor inválido em \"Multa R$\": \"4X\" não é um número."));
    // The signal is emitted directly, which starts the same listing as a click on the title
    // without needing a position.
    Q_EMIT achar<QTableView>(*tela, "DBGridDados")->horizontalHeader()->sectionClicked(ColunaX);
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(rotulo(*tela, "LabelTotalSelecionado"), S("R$ 107,00"));
    // The refused 4X leaves the last accepted rate stored.
    EXPECT_EQ(config->Multa(), M("4"));
}

TEST_F(ParcelasTelaTest, ChangingTheValueRefusesZeroAndRecordsTheChange)
{
    abreCaixa();
    const int v1 = venda("100", {"100"}, hoje.addDays(10));
    const int p1 = parcela(v1, 1);
    auto tela = abre(v1);
    auto *valor = tela->findChild<QAction *>(S("MAlterarValor"));
    ASSERT_NE(valor, nullptr);
    // Two dialogs are queued for one action, in the order they appear: the input is accepted with
    // 0,00 and the warning follows.
    roteiro.espera(Tipo::EntradaValor, S("Valor da Parcela"), true, S("0,00"));
    roteiro.espera(Tipo::Aviso, S("O valor da parcela deve ser maior que zero!"));
    valor->trigger();
    // The row keeps its 100 after the refusal.
    EXPECT_EQ(primeiro(S("SELECT VALOR FROM PARCELAS WHERE ID = :ID"), {{S("ID"), p1}}).asCurrency(), M("100"));
    roteiro.espera(Tipo::EntradaValor, S("Valor da Parcela"), true, S("80,00"));
    valor->trigger();
    EXPECT_EQ(primeiro(S("SELECT VALOR FROM PARCELAS WHERE ID = :ID"), {{S("ID"), p1}}).asCurrency(), M("80"));
    // 100 - 80 = 20 of the sale is now covered by no installment, which is what enables creating
    // more.
    EXPECT_EQ(rotulo(*tela, "LabelValorSemParcela"), S("R$ 20,00"));
    EXPECT_TRUE(achar<QPushButton>(*tela, "btnCriarParcelas")->isEnabled());
    roteiro.espera(Tipo::EntradaData, S("Vencimento da Parcela"), true, S("2027-05-20"));
    tela->findChild<QAction *>(S("MAlterarVencimento"))->trigger();
    // Two rows are expected, one per accepted change. The refused zero leaves no trace in the log,
    // and dates are logged as day/month/year although the dialog was answered in ISO form.
    EXPECT_EQ(texto(S("SELECT LIST(CAMPO || ':' || VAL_ANTIGO || '>' || VAL_NOVO, '|') FROM RELATORIO_ALTERACOES "
                      "WHERE TABELA = 'PARCELAS'")),
              S("VALOR:100,00>80,00|VENCIMENTO:%1>20/05/2027").arg(hoje.addDays(10).toString(S("dd/MM/yyyy"))));
}

TEST_F(ParcelasTelaTest, CreatingInstallmentsForWhatNoInstallmentCovers)
{
    abreCaixa();
    const int v1 = venda("100", {}, hoje);
    auto tela = abre(v1);
    auto *criar = achar<QPushButton>(*tela, "btnCriarParcelas");
    EXPECT_EQ(rotulo(*tela, "LabelValorSemParcela"), S("R$ 100,00"));
    ASSERT_TRUE(criar->isEnabled());
    // 61 is the first count above the limit of 60, and 0 below is the first one under the minimum.
    roteiro.espera(Tipo::EntradaInteiro, S("Escolha a quantidade de parcelas."), true, S("61"));
    roteiro.espera(Tipo::Aviso, S("O número de parcelas não pode ser maior que 60!"));
    QTest::mouseClick(criar, Qt::LeftButton);
    roteiro.espera(Tipo::EntradaInteiro, S("Escolha a quantidade de parcelas."), true, S("0"));
    roteiro.espera(Tipo::Aviso, S("Número de parcelas inválido!"));
    QTest::mouseClick(criar, Qt::LeftButton);
    // Both refusals stop before the due date is asked for and before any row is written.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PARCELAS")), 0);

    roteiro.espera(Tipo::EntradaInteiro, S("Escolha a quantidade de parcelas."), true, S("3"));
    roteiro.espera(Tipo::EntradaData, S("Escolha o vencimento da primeira parcela."), true, S("2027-01-31"));
    QTest::mouseClick(criar, Qt::LeftButton);
    // 100 / 3 is cut to 33,33 and the last installment takes the rest, 33,34, so the sum is exact.
    // Due dates step a month from the previous one: 31 January becomes 28 February, and March then
    // keeps the 28 instead of returning to 31.
    EXPECT_EQ(texto(S("SELECT LIST(DESCR || ' ' || VALOR || ' ' || VENCIMENTO, '|') FROM "
                      "(SELECT DESCR, VALOR, VENCIMENTO FROM PARCELAS WHERE ID_VENDA = :V ORDER BY ID)"),
                    {{S("V"), v1}}),
              S("01/03 33.3300 2027-01-31|02/03 33.3300 2027-02-28|03/03 33.3400 2027-03-28"));
    EXPECT_EQ(rotulo(*tela, "LabelQTDEncontradas"), S("3 parcelas encontradas"));
    EXPECT_EQ(rotulo(*tela, "LabelValorSemParcela"), S("R$ 0,00"));
    // Once the installments cover the whole sale there is nothing left to create.
    EXPECT_FALSE(criar->isEnabled());
}

TEST_F(ParcelasTelaTest, TheUnregisteredConsumerGetsNoInstallments)
{
    abreCaixa();
    const int v1 = venda("100", {}, hoje);
    config->setCobrarAcrescimo(false);
    // The form is built by hand because abre() would give it the client of the fixture, and this
    // check needs client 1.
    TFormParcelas tela;
    tela.ID_Venda = v1;
    tela.ID_Cliente = 1;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    roteiro.espera(Tipo::Aviso, S("Não se pode criar parcelas para clietne sem cadastro!"));
    QTest::mouseClick(achar<QPushButton>(tela, "btnCriarParcelas"), Qt::LeftButton);
}

TEST_F(ParcelasTelaTest, DeletingAndRestoringTheTickedOnes)
{
    abreCaixa();
    const int v1 = venda("100", {"50", "50"}, hoje.addDays(5));
    auto tela = abre(v1, false);
    auto *grade = achar<QTableView>(*tela, "DBGridDados");
    auto *excluir = achar<QPushButton>(*tela, "btnExcluirSelecionadas");
    EXPECT_FALSE(excluir->isEnabled());
    clica(grade, 1, ColunaX);
    ASSERT_TRUE(excluir->isEnabled());
    QTest::mouseClick(excluir, Qt::LeftButton);
    EXPECT_EQ(rotulo(*tela, "LabelQTDEncontradas"), S("1 parcela encontrada"));
    // Deleting one of the two installments of 50 leaves that part of the sale uncovered.
    EXPECT_EQ(rotulo(*tela, "LabelValorSemParcela"), S("R$ 50,00"));
    // Clearing this box switches the list to the deleted installments, and the same button then
    // restores instead of deleting.
    QTest::mouseClick(achar<QCheckBox>(*tela, "CheckBoxAtivas"), Qt::LeftButton);
    EXPECT_EQ(excluir->text(), S("Restaura Parcelas Selecionadas"));
    EXPECT_EQ(rotulo(*tela, "LabelQTDEncontradas"), S("1 parcela encontrada"));
    EXPECT_EQ(rotulo(*tela, "LabelTotalParcelas"), S("R$ 50,00")); // the active ones still
    // The restored row is the first one here, since the deleted list holds just that installment.
    clica(grade, 0, ColunaX);
    QTest::mouseClick(excluir, Qt::LeftButton);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM PARCELAS WHERE ATIVO = TRUE")), 2);
}

TEST_F(ParcelasTelaTest, TheBookletCarriesTheUnpaidInstallmentsOnly)
{
    abreCaixa();
    config->setFantasiaEmissor(S("MERCADO BOA VISTA"));
    config->setMensagemCarne(S("Pague em dia e evite juros."));
    const int v1 = venda("1500", {"500", "500", "500"}, QDate(2027, 2, 10));
    // Paying 10 of 500 leaves the installment open but partly paid, the case that must stay out of
    // the booklet.
    TVenda().InserirPagamento(v1, parcela(v1, 1), true, -1, 1, QString(), Currency(), Currency(), M("10"));
    // The value is changed straight in the table, giving the booklet an amount with thousands and
    // cents to format.
    executa(S("UPDATE PARCELAS SET VALOR = 1234.5 WHERE ID = :ID"), {{S("ID"), parcela(v1, 3)}});
    auto tela = abre(v1, false);
    auto *carne = achar<QPushButton>(*tela, "btnGerarCarne");
    ASSERT_TRUE(carne->isEnabled());
    QTest::mouseClick(carne, Qt::LeftButton);
    ASSERT_EQ(pdfs.size(), 1);
    FerramentasPdf::Guarda(pdfs[0], S("carne.pdf"));
    const QString t = FerramentasPdf::Texto(pdfs[0]);
    for (const char *s : {"MERCADO BOA VISTA", "Pague em dia e evite juros.", "Venda nº:", "Emissão:", "Cliente nº:",
                          "02/03", "03/03", "10/03/2027", "10/04/2027", "JOAO"})
        EXPECT_TRUE(t.contains(S(s))) << s << "\n" << t.toStdString();
    // the partly paid first installment is left out; each coupon has two parts
    EXPECT_FALSE(t.contains(S("01/03"))) << t.toStdString();
    EXPECT_FALSE(t.contains(S("10/02/2027"))) << t.toStdString();
    // Two coupons of two parts give four amounts, in page order. A fifth would mean that the first
    // installment had been printed.
    EXPECT_EQ(valoresApos(t, S("R$")), (QList<Currency>{M("500"), M("500"), M("1234.5"), M("1234.5")}))
        << t.toStdString();
}

TEST_F(ParcelasTelaTest, TheSalesListOpensTheInstallmentsOfTheCurrentSale)
{
    abreCaixa();
    // The sales list depends on this permission. The statement updates the row if it is already
    // there and inserts it if not, so it works from either state.
    executa(S("UPDATE OR INSERT INTO PERMISSOES (ID_USUARIO, ID_LOCAL, ATIVO) VALUES (1, (SELECT ID FROM "
              "LOCAIS_ACESSO WHERE DESCR = 'VER_VENDAS'), TRUE) MATCHING (ID_USUARIO, ID_LOCAL)"));
    config->setCobrarAcrescimo(false);
    const int v1 = venda("100", {"40", "60"}, hoje.addDays(3));
    TRegistroFormularios::limpa();
    RegistraFormulariosBackoffice();
    ASSERT_TRUE(TRegistroFormularios::registrado(S("TFormParcelas")));
    TFormVendas vendas;
    vendas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vendas));
    QString visto;
    // The handler is installed before the click because the screen opens as a modal window and the
    // click returns only after it closes. It notes what the screen shows and then closes it.
    Telas::quandoAbrir([] { return qobject_cast<TFormParcelas *>(QApplication::activeModalWidget()); },
                       [&](QWidget *w) {
                           auto *t = static_cast<TFormParcelas *>(w);
                           visto = QStringLiteral("%1 %2 %3").arg(t->ID_Venda).arg(t->ID_Cliente).arg(
                               t->findChild<QLabel *>(S("LabelTotalParcelas"))->text());
                           t->close();
                       });
    QTest::mouseClick(achar<QPushButton>(vendas, "btnParcelas"), Qt::LeftButton);
    // The sale and client must arrive from the current row of the list, and 40 + 60 = 100 shows
    // that the installments were loaded for them.
    EXPECT_EQ(visto, S("%1 %2 R$ 100,00").arg(v1).arg(cliente));
    TRegistroFormularios::limpa();
}

TEST_F(ParcelasTelaTest, ASaleStoredWithTheBookletOptionPrintsIt)
{
    abreCaixa();
    TRegistroFormularios::limpa();
    RegistraFormulariosBackoffice();
    // The booklet is printed while the sale is being stored, so the forms are registered first.
    venda("90", {"30", "30", "30"}, QDate(2027, 6, 15), true);
    // The booklet hook is static, so it is emptied here; otherwise sales stored by later tests
    // could still call it.
    TVenda::setImpressaoCarne({});
    TRegistroFormularios::limpa();
    ASSERT_EQ(pdfs.size(), 1);
    const QString t = FerramentasPdf::Texto(pdfs[0]);
    for (const char *s : {"01/03", "02/03", "03/03", "15/06/2027", "15/07/2027", "15/08/2027"})
        EXPECT_EQ(t.count(S(s)), 2) << s << "\n" << t.toStdString(); // each coupon has two parts
}

} // namespace
