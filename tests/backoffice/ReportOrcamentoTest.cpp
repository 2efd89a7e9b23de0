/*
 * Prints quotes (orçamentos) on A4 and checks the text extracted from the captured PDFs. The
 * fixture fills the form registry, the issuer data and one product and client; each test then
 * builds a quote, and prints it through the quotes screen, through the quote object, or by driving
 * the report form directly. The registry is shared static state, so it is emptied before and after
 * every test. Expected dialogs are scripted before the call that opens them.
 */
#include "backoffice/RegistraFormulariosBackoffice.h"
#include "backoffice/UnitReportOrcamento.h"
#include "pos/UnitOrcamento.h"
#include "pos/libOrcamentos.h"

#include "CapturaImpressos.h"
#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "platform/core/Literais.h"

#include <QPushButton>
#include <QTest>

using Dialogos::Tipo;

namespace {

using ::Literais::S;
Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

// Quotes of a registered client, printed on A4 through the form the back office
// registers for them.
class ReportOrcamentoTest : public CapturaImpressosTest
{
protected:
    void SetUp() override
    {
        CapturaImpressosTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this check keeps the
        // rest from running on a half-built fixture.
        if (HasFatalFailure())
            return;
        // Emptied first so that the registrations come from the next call alone and not from an
        // earlier test.
        TRegistroFormularios::limpa();
        RegistraFormulariosBackoffice();
        config->setRazaoEmissor(S("LOJA EXEMPLO"));
        config->setCNPJEmissor(S("11222333000181"));
        camisa = produto(S("30"), S("CAMISA"), "20", "99");
        cliente = primeiro(S("INSERT INTO CLIENTES (INDIEDEST, RAZAO, FANTASIA, UF, LIMITE, ATIVO) VALUES "
                             "(9, 'JOAO DA SILVA', '', 'PR', 0, TRUE) RETURNING ID"))
                      .asInteger();
    }
    void TearDown() override
    {
        TRegistroFormularios::limpa();
        CapturaImpressosTest::TearDown();
    }
    // A quote of the client with one item: 3 x 10,00 less 1,00.
    TOrcamento orcamento()
    {
        TOrcamento o;
        // The client is set before Insere, and the quote is stored before its items, since
        // InsereItem works on this same object.
        o.ID_Cliente = cliente;
        o.Insere();
        item(o, "CAMISA AZUL", "10", "3", "1");
        return o;
    }
    // Loads the item fields of the quote object and stores them as a new line. Every line uses the
    // same product, code 30, so tests tell lines apart by description. Numbers are given with a
    // decimal point and come out printed with a comma.
    void item(TOrcamento &o, const char *descr, const char *valor, const char *qtd, const char *desconto)
    {
        o.ID_Produto = camisa;
        o.DESCR = S(descr);
        o.VALOR = M(valor);
        o.QTD = M(qtd);
        o.DESCONTO = M(desconto);
        o.InsereItem();
    }
    int camisa = 0, cliente = 0;
};

TEST_F(ReportOrcamentoTest, TheA4ChosenOnTheQuotesScreenCarriesHeaderItemsAndTotals)
{
    orcamento();
    TFormOrcamento tela;
    tela.show();
    tela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
    auto *imprimir = tela.findChild<QPushButton *>(S("BtnImprimir"));
    ASSERT_NE(imprimir, nullptr);
    ASSERT_TRUE(imprimir->isEnabled());
    // Scripted before the click because the choice dialog is answered while the click is being
    // handled.
    roteiro.espera(Tipo::EntradaOpcao, S("Selecione a opção desejada."), true, S("A4"));
    QTest::mouseClick(imprimir, Qt::LeftButton);
    ASSERT_EQ(pdfs.size(), 1) << "the registered form previews the report";
    const QString t = textoPdf();
    ASSERT_FALSE(t.isEmpty());
    // the header: title and the client memo with the issuer's punctuated CNPJ
    EXPECT_TRUE(t.contains(S("Orçamento"))) << t.toStdString();
    EXPECT_TRUE(t.contains(S("Emitente: LOJA EXEMPLO - CNPJ: 11.222.333/0001-81"))) << t.toStdString();
    EXPECT_TRUE(t.contains(S("Cliente: JOAO DA SILVA"))) << t.toStdString();
    for (const char *titulo : {"Código", "Descrição", "Valor", "Quantidade", "Desconto", "Total"})
        EXPECT_TRUE(t.contains(S(titulo))) << titulo;
    // the item line: code, text, unit value, quantity, discount, line total
    const QRegularExpression linha(S(R"(30\s+CAMISA AZUL\s+10,00\s+3,0000\s+1,00\s+29,00)"));
    EXPECT_TRUE(linha.match(t).hasMatch()) << t.toStdString();
    // the totals: items before discounts, discounts, what is to be paid
    EXPECT_EQ(aposRotulo(t, S("Total dos Itens: R$")), S("30,00"));
    EXPECT_EQ(aposRotulo(t, S("Total dos Descontos: R$")), S("1,00"));
    EXPECT_EQ(aposRotulo(t, S("Total: R$")), S("29,00"));
}

TEST_F(ReportOrcamentoTest, SeveralItemsAddUpWithThousandsAndAnIssuerCpf)
{
    // Eleven digits instead of fourteen: the label must change to CPF and the punctuation with it.
    config->setCNPJEmissor(S("12345678909"));
    TOrcamento o = orcamento();
    item(o, "CAMISA VERDE", "1250.5", "2", "0");
    item(o, "CAMISA MEIA", "0.333", "3", "0.5");
    o.ImprimeA4();
    ASSERT_EQ(pdfs.size(), 1);
    const QString t = textoPdf();
    EXPECT_TRUE(t.contains(S("Emitente: LOJA EXEMPLO - CPF: 123.456.789-09"))) << t.toStdString();
    // the lines in item order, each with its own total
    const qsizetype azul = t.indexOf(S("CAMISA AZUL")), verde = t.indexOf(S("CAMISA VERDE")),
                    meia = t.indexOf(S("CAMISA MEIA"));
    EXPECT_TRUE(azul >= 0 && azul < verde && verde < meia) << t.toStdString();
    EXPECT_TRUE(QRegularExpression(S(R"(CAMISA VERDE\s+1\.250,50\s+2,0000\s+0,00\s+2\.501,00)")).match(t).hasMatch())
        << t.toStdString();
    // 0,333 x 3 = 0,999 less 0,50: the line total is rounded to 0,50
    EXPECT_TRUE(QRegularExpression(S(R"(CAMISA MEIA\s+0,33\s+3,0000\s+0,50\s+0,50)")).match(t).hasMatch())
        << t.toStdString();
    // 30,00 + 2.501,00 + 0,999 before discounts; 1,00 + 0,50 off; 29,00 + 2.501,00 + 0,50 to pay
    EXPECT_EQ(aposRotulo(t, S("Total dos Itens: R$")), S("2.532,00"));
    // The three totals must agree as printed: 2.531,999 rounds to 2.532,00, and 2.532,00 - 1,50 =
    // 2.530,50.
    EXPECT_EQ(aposRotulo(t, S("Total dos Descontos: R$")), S("1,50"));
    EXPECT_EQ(aposRotulo(t, S("Total: R$")), S("2.530,50"));
}

TEST_F(ReportOrcamentoTest, WithoutTheBackOfficeTheA4IsRefusedWithAWarning)
{
    // Undoes the registration made in SetUp, leaving the quote with no A4 form to call.
    TRegistroFormularios::limpa();
    TOrcamento o = orcamento();
    roteiro.espera(Tipo::Aviso, S("Impressão A4 de orçamento indisponível!"));
    o.ImprimeA4();
    EXPECT_TRUE(pdfs.isEmpty());
}

TEST_F(ReportOrcamentoTest, ConsecutiveItemLinesAlternateTheirBackground)
{
    TFormReportOrcamento form;
    TOrcamento o = orcamento();
    item(o, "CAMISA VERDE", "5", "1", "0");
    item(o, "CAMISA MEIA", "5", "1", "0");
    form.Preenche(o.ID);
    ASSERT_EQ(form.Buf.quantidade(), 3);
    QList<QColor> cores;
    relatorio::Banda &d = form.RLReportOrcamento.detalhe();
    const auto antes = d.antesImprimir;
    // Wraps the band's own hook instead of replacing it: the original runs first, so the colour is
    // read after its work, and its result is passed on unchanged. The captured locals must still
    // be alive when Prepara runs.
    d.antesImprimir = [&](relatorio::Banda &b) {
        const bool r = antes(b);
        cores << b.cor;
        return r;
    };
    form.Prepara();
    ASSERT_EQ(cores.size(), 3);
    EXPECT_NE(cores[0], cores[1]);
    // With the first two different, an equal third line proves a two-colour cycle rather than a
    // new colour per line.
    EXPECT_EQ(cores[0], cores[2]);
}

} // namespace
