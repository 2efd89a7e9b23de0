/*
 * Checks the sales reports by printing them to PDF and reading the amounts back out of the text.
 * Each test stores sales of rice and beans, often reshapes the rows with direct SQL, then prints
 * either from the sales screen, whose previews are captured in order, or from a report form filled
 * with Preenche and saved through Prepara. Amounts are compared as Currency after parsing, so
 * totals can be added up and matched against each other.
 */
#include "backoffice/UnitReportVendaDetalhada.h"
#include "CapturaPrevias.h"
#include "backoffice/UnitReportVendas.h"
#include "backoffice/UnitVendas.h"

#include "VendasBackoffice.h"
#include "FerramentasPdf.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "platform/core/Literais.h"

#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using Dialogos::Tipo;

namespace {

using ::Literais::S;
Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

// "1.234,56" as printed
Currency valorImpresso(QString t)
{
    // Thousands dots must go before the comma becomes a dot. In the reverse order "1.234,56" would
    // turn into "1.234.56" and then lose its decimal point too, giving 123456.
    t.remove(u'.').replace(u',', u'.');
    return Currency::parseC(t);
}

class ReportVendasTest : public VendasBackofficeTest
{
protected:
    void SetUp() override
    {
        VendasBackofficeTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(pasta.isValid());
        // The order matters: venda takes index 0 as rice and index 1 as beans.
        produtos << produto(S("ARROZ"), S("ARROZ"), "100") << produto(S("FEIJAO"), S("FEIJAO"), "100");
    }
    // A sale of two items: (price, qty) of rice and beans.
    int venda(const char *p1, const char *q1, const char *p2, const char *q2)
    {
        return vendaConsignada({{produtos[0], S("ARROZ 5KG"), p1, q1}, {produtos[1], S("FEIJAO 1KG"), p2, q2}});
    }
    // Collects the amount after every occurrence of the label, in text order, so a test also
    // notices a total printed too often or missing. The label is escaped because the "$" in "R$"
    // would otherwise be an end anchor. An amount needs a comma and two decimals to match.
    QList<Currency> valoresApos(const QString &texto, const char *rotulo)
    {
        QList<Currency> r;
        const QRegularExpression re(QRegularExpression::escape(S(rotulo)) + S(R"(\s*([\d.]+,\d\d))"));
        for (auto it = re.globalMatch(texto); it.hasNext();)
            r << valorImpresso(it.next().captured(1));
        return r;
    }
    QTemporaryDir pasta;
    // Every report previewed, as a PDF, in order.
    CapturaPrevias m_previas;
    // Refers to the list inside m_previas, so it has to stay declared after it.
    QStringList &pdfs = m_previas.previas;
    QList<int> produtos;
};

TEST_F(ReportVendasTest, BothListReportsFromTheSalesListCarryCaptionsAndTotalsThatAddUp)
{
    // Gives user 1 the VER_VENDAS permission before the screen is created. The MATCHING clause
    // updates an existing row instead of adding a second one.
    executa(S("UPDATE OR INSERT INTO PERMISSOES (ID_USUARIO, ID_LOCAL, ATIVO) VALUES (1, (SELECT ID FROM "
                  "LOCAIS_ACESSO WHERE DESCR = 'VER_VENDAS'), TRUE) MATCHING (ID_USUARIO, ID_LOCAL)"));
    const int a = venda("10", "2", "3.5", "1");     // 23.50
    const int b = venda("1000", "1.5", "0.25", "3"); // 1500.75
    const int c = venda("7", "1", "8", "1");        // 15.00
    // an item of the first sale stored after the other sales' items is totalled in
    // the first sale's group
    executa(S("UPDATE VENDA_ITENS SET ID_VENDA = :A WHERE ID = (SELECT MAX(ID) FROM VENDA_ITENS WHERE "
                  "ID_VENDA = :C)"),
                {{S("A"), a}, {S("C"), c}});
    // the second sale's row stored again after the third's, with its number: the
    // groups follow the sale numbers, not the order the rows lie in the table
    const QString colunas = S("ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, ID_ABERTURA_CAIXA, NCAIXA, DATA, "
                              "HORA, ATIVO");
    // Moves a sale to another number: the row is copied, the items are pointed at the copy, and
    // the old row is deleted last, so at no step do the items name a sale that does not exist. The
    // CAST gives the parameter a type, which Firebird cannot infer in a select list. arg() fills
    // both %1 markers with the same columns.
    auto copia = [&](int de, int para) {
        executa(S("INSERT INTO VENDAS (ID, %1) SELECT CAST(:PARA AS INTEGER), %1 FROM VENDAS WHERE ID = :DE").arg(colunas),
                {{S("PARA"), para}, {S("DE"), de}});
        executa(S("UPDATE VENDA_ITENS SET ID_VENDA = :PARA WHERE ID_VENDA = :DE"), {{S("PARA"), para}, {S("DE"), de}});
        executa(S("DELETE FROM VENDAS WHERE ID = :DE"), {{S("DE"), de}});
    };
    // Two moves are needed because a row cannot be copied onto its own ID. Going through c + 100
    // and back leaves the sale with number b but a newly inserted row.
    copia(b, c + 100);
    copia(c + 100, b);

    TFormVendas tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    auto *imprimir = tela.findChild<QPushButton *>(S("btnImprimir"));
    ASSERT_NE(imprimir, nullptr);
    roteiro.espera(Tipo::EntradaOpcao, S("Selecione a opção desejada."), true, S("Listadas"));
    QTest::mouseClick(imprimir, Qt::LeftButton);
    roteiro.espera(Tipo::EntradaOpcao, S("Selecione a opção desejada."), true, S("Listadas detalhadas"));
    QTest::mouseClick(imprimir, Qt::LeftButton);
    // The third prompt is cancelled and must add no preview, hence two PDFs after three clicks.
    roteiro.espera(Tipo::EntradaOpcao, S("Selecione a opção desejada."), false);
    QTest::mouseClick(imprimir, Qt::LeftButton);
    ASSERT_EQ(pdfs.size(), 2);

    const QString lista = FerramentasPdf::Texto(pdfs[0]);
    for (const char *t : {"VENDAS", "Data", "Hora", "Tipo", "Cliente", "Valor", "Troco", "Total: R$", "1.500,75",
                          "Página 1/1"})
        EXPECT_TRUE(lista.contains(S(t))) << t << "\n" << lista.toStdString();
    // Moving an item between sales does not change the sum: 23.50 + 1500.75 + 15.00 = 1539.25.
    EXPECT_EQ(valoresApos(lista, "Total: R$"), QList<Currency>{M("1539.25")});

    const QString det = FerramentasPdf::Texto(pdfs[1]);
    for (const char *t : {"Vendas", "Venda nº:", "Cliente:", "Usuário:", "Vendedor:", "Caixa nº:", "Código",
                          "Descrição", "Qtd", "Desconto", "ARROZ 5KG", "1,5000"})
        EXPECT_TRUE(det.contains(S(t))) << t << "\n" << det.toStdString();
    const QList<Currency> grupos = valoresApos(det, "Total dos Itens: R$");
    // The moved item of 8.00 counts in the first sale: 23.50 + 8.00 = 31.50, leaving 15.00 - 8.00
    // = 7.00 in the third.
    EXPECT_EQ(grupos, (QList<Currency>{M("31.50"), M("1500.75"), M("7")})) << det.toStdString();
    Currency soma;
    for (Currency g : grupos)
        soma += g;
    // The grand total is compared with the sum of the printed groups, so the report must agree
    // with itself.
    EXPECT_EQ(valoresApos(det, "Total das Vendas: R$"), QList<Currency>{soma});
}

TEST_F(ReportVendasTest, DetailedReportFiltersLikeTheListAndKeepsASaleWithoutItems)
{
    const int a = venda("10", "1", "5", "1");
    const int b = venda("2", "1", "3", "1");
    executa(S("DELETE FROM VENDA_ITENS WHERE ID_VENDA = :B"), {{S("B"), b}});
    TVenda().ExcluirRestaurarVenda(a, S("X"), false);
    // Today is taken from the database, so the filter uses the server's date rather than the test
    // machine's.
    const QDate hoje = primeiro(S("SELECT CURRENT_DATE FROM RDB$DATABASE")).asDate();
    TFormReportVendasDetalhadas ativas;
    ativas.Preenche(0, 0, 0, 0, hoje, hoje, true);
    EXPECT_EQ(ativas.Buf.quantidade(), 1); // the sale without items, once
    TFormReportVendasDetalhadas excluidas;
    excluidas.Preenche(0, 0, 0, 0, hoje, hoje, false);
    // The buffer holds one row per item, so the deleted sale gives two, while a sale without items
    // still takes one.
    EXPECT_EQ(excluidas.Buf.quantidade(), 2);
    const QString arquivo = pasta.filePath(S("x.pdf"));
    ASSERT_TRUE(excluidas.Prepara().salvaPDF(arquivo));
    EXPECT_EQ(valoresApos(FerramentasPdf::Texto(arquivo), "Total das Vendas: R$"), QList<Currency>{M("15")});
}

TEST_F(ReportVendasTest, OneSaleReportShowsItemsPaymentsInstallmentsOfADeletedSale)
{
    const int a = venda("10", "2", "2.5", "2"); // 25.00
    // The payment has 5 of value and 0.5 of JUROS, with no TROCO, which is what makes the printed
    // payments total 5.50.
    executa(S("INSERT INTO PAGAMENTOS (ID_VENDA, ID_FORMA_PAGAMENTO, ID_ABERTURA_CAIXA, ID_USUARIO, NCAIXA, VALOR, "
                  "JUROS, TROCO, DESCR, DATA, HORA, ATIVO) VALUES (:V, 1, (SELECT MAX(ID) FROM ABERTURAS_CAIXAS), 1, 1, "
                  "5, 0.5, 0, 'ENTRADA', CURRENT_DATE, CURRENT_TIME, TRUE)"),
                {{S("V"), a}});
    TVenda t;
    ASSERT_GT(t.InserirParcela(a, 1, S("1/2"), M("10"), QDate(2030, 1, 10), true), 0);
    ASSERT_GT(t.InserirParcela(a, 1, S("2/2"), M("10"), QDate(2030, 2, 10), true), 0);
    // The sale is deleted only after its installments are in, and the report must still print it
    // in full.
    ASSERT_TRUE(t.ExcluirRestaurarVenda(a, S("X"), false));

    TFormReportVendaDetalhada f;
    f.Cabecalho = S("MERCADO TESTE");
    f.Preenche(a);
    const QString arquivo = pasta.filePath(S("v.pdf"));
    ASSERT_TRUE(f.Prepara().salvaPDF(arquivo));
    const QString txt = FerramentasPdf::Texto(arquivo);
    for (const char *c : {"MERCADO TESTE", "Venda nº:", "Itens", "Pagamentos", "Parcelas", "Forma de Pagamento",
                          "Vencimento", "ASSINATURA", "ARROZ 5KG", "FEIJAO 1KG", "ENTRADA", "10/01/2030"})
        EXPECT_TRUE(txt.contains(S(c))) << c << "\n" << txt.toStdString();
    EXPECT_EQ(valoresApos(txt, "Total dos Itens: R$"), QList<Currency>{M("25")}) << txt.toStdString();
    EXPECT_EQ(valoresApos(txt, "Total dos Pagamentos: R$"), QList<Currency>{M("5.5")});
    // 20 is the sum of the two installments of 10, and also 25 less the 5 paid: the 0.50 of JUROS
    // does not lower what remains.
    EXPECT_EQ(valoresApos(txt, "Total Restante: R$"), QList<Currency>{M("20")});
}

TEST_F(ReportVendasTest, SecondModelShowsTheClientDocumentWithItsKind)
{
    const int a = venda("10", "1", "5", "1");
    // One case per kind of client document. With neither filled in, the CPF label is still
    // expected.
    struct Caso {
        const char *cnpj, *cpf, *esperado;
    } casos[] = {{"12345678000195", "", "CNPJ: 12.345.678/0001-95"},
                 {"", "12345678909", "CPF: 123.456.789-09"},
                 {"", "", "CPF:"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.esperado);
        executa(S("UPDATE CLIENTES SET CNPJ = :CNPJ, CPF = :CPF, LOGRADOURO = 'RUA A', NUMERO = '10', "
                      "BAIRRO = 'CENTRO' WHERE ID = 1"),
                    {{S("CNPJ"), S(c.cnpj)}, {S("CPF"), S(c.cpf)}});
        TFormReportVendaDetalhada f;
        f.Modelo02 = true;
        // The file does not exist, so this is a null QImage, and the report has to be produced
        // without a logo.
        f.Logo = QImage(pasta.filePath(S("nao-existe.png")));
        f.Preenche(a);
        const QString arquivo = pasta.filePath(S("m2.pdf"));
        ASSERT_TRUE(f.Prepara().salvaPDF(arquivo));
        const QString txt = FerramentasPdf::Texto(arquivo);
        EXPECT_TRUE(txt.contains(S(c.esperado))) << txt.toStdString();
        EXPECT_TRUE(txt.contains(S("Endereço: RUA A, 10 - CENTRO"))) << txt.toStdString();
        // When the client has no CNPJ its label must be absent altogether, not printed with an
        // empty value.
        if (!*c.cnpj) {
            EXPECT_FALSE(txt.contains(S("CNPJ:")));
        }
    }
}

} // namespace
