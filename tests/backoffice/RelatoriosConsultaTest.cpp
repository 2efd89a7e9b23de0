// The report launchers and the reports that run their own queries, over a small
// set of sales, clients, products and fiscal documents of a real database:
// each report previews, prints and exports a PDF whose text carries its
// captions and whose group totals add up to its grand total.
#include "app/RegistroFormularios.h"
#include "backoffice/RegistraFormulariosBackoffice.h"
#include "backoffice/RegistraRelatorios.h"
#include "backoffice/UnitRelatFiscal.h"
#include "backoffice/UnitRelatVendas.h"
#include "backoffice/UnitReportRelat.h"

#include "CapturaPrevias.h"
#include "FerramentasPdf.h"
#include "VendasBackoffice.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using ::Literais::S;
// Amounts are given as text with a decimal point, "102.50", which keeps floating-point literals
// out of the comparisons.
Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

// "1.234,56" (or ",50" under the masks without a leading zero) as printed.
Currency Impresso(QString t)
{
    // Removing the dots before replacing the comma means that a dot still at the start can only be
    // the decimal point: ",50" becomes ".50" and then "0.50".
    t.remove(u'.').replace(u',', u'.');
    if (t.startsWith(u'.'))
        t.prepend(u'0');
    return Currency::parseC(t);
}

// An empty list sums to a default Currency, so a missing set of group totals shows up as a
// mismatch and not as an error here.
Currency Soma(const QList<Currency> &l)
{
    Currency s;
    for (Currency c : l)
        s += c;
    return s;
}

// Every amount printed right after `rotulo`.
QList<Currency> Apos(const QString &texto, const QString &rotulo)
{
    QList<Currency> r;
    // The integer part may be empty, for masks that print ",50". A minus sign is not accepted, so
    // a negative amount after the caption gives no match.
    const QRegularExpression re(QRegularExpression::escape(rotulo) + S(R"(\s*([\d.]*,\d+))"));
    for (auto it = re.globalMatch(texto); it.hasNext();)
        r << Impresso(it.next().captured(1));
    return r;
}

// The amounts of the lines made only of amounts (the group footers without a
// caption), column by column.
QList<QList<Currency>> LinhasSoDeValores(const QString &texto, int colunas)
{
    // Returns one inner list per matching line, indexed as r[line][column]. With two columns,
    // "25,00 7,00" gives {25, 7}. A line that also holds a caption does not match, because the
    // pattern is anchored at both ends.
    QList<QList<Currency>> r;
    QString padrao = S("^\\s*");
    // The optional "R$ " sits in a group that captures nothing, so capture number i remains the
    // amount of column i.
    for (int i = 0; i < colunas; ++i)
        padrao += S("(?:R\\$ )?([\\d.]*,\\d+)\\s*");
    padrao += u'$';
    // Multiline mode makes ^ and $ match at each line of the text and not only at its two ends.
    const QRegularExpression re(padrao, QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        QList<Currency> l;
        // Capture 0 is the whole match, so the columns start at 1.
        for (int i = 1; i <= colunas; ++i)
            l << Impresso(m.captured(i));
        r << l;
    }
    return r;
}

class RelatoriosConsultaTest : public VendasBackofficeTest
{
protected:
    void SetUp() override
    {
        VendasBackofficeTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, and the inserts below
        // need its database.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(captura.pasta.isValid());
        // The server's date is used so that the period and the moved sales follow the database and
        // not the local clock.
        hoje = primeiro(S("SELECT CURRENT_DATE FROM RDB$DATABASE")).asDate();
        inicio = QDate(hoje.year(), hoje.month(), 1);
        // One month on and one day back gives the last day of the month whatever its length: 1
        // February 2026 leads to 1 March and then to 28 February.
        fim = inicio.addMonths(1).addDays(-1);
        // On the first of the month the day before would fall outside the period, so the second is
        // taken instead. Despite the name, the date can therefore be tomorrow; what the tests need
        // is a different day within the same month.
        ontem = hoje.day() > 1 ? hoje.addDays(-1) : hoje.addDays(1); // another day of the same month

        executa(S("UPDATE FORNECEDORES SET RAZAO = 'ATACADO BOM PRECO', CNPJ = '12345678000195' WHERE ID = 1"));
        // The CNPJ is emptied so that the CPF is the document left to print for this client.
        executa(S("UPDATE CLIENTES SET RAZAO = 'ANA CLIENTE', CNPJ = '', CPF = '12345678909' WHERE ID = 1"));
        zulmira = primeiro(S("INSERT INTO CLIENTES (INDIEDEST, RAZAO, FANTASIA, CNPJ, CPF, UF, LIMITE, ATIVO) "
                             "VALUES (9, 'ZULMIRA', '', '', '', 'PR', 0, TRUE) RETURNING ID"))
                      .asInteger();
        // The legal name is only blanks, so a report has to fall back on the trade name both to
        // show this client and to sort it between ANA and ZULMIRA.
        beto = primeiro(S("INSERT INTO CLIENTES (INDIEDEST, RAZAO, FANTASIA, CNPJ, CPF, UF, LIMITE, ATIVO) VALUES "
                          "(9, '  ', 'BETO FANTASIA', '11222333000181', '', 'PR', 0, TRUE) RETURNING ID"))
                   .asInteger();
        // Rice starts at its minimum of 3 and is then sold, while beans start at 100, far above
        // their minimum of 5. That makes rice belong on the shopping list and beans not.
        arroz = produto(S("A1"), S("ARROZ"), "3");
        feijao = produto(S("F1"), S("FEIJAO"), "100");
        // The costs fix the unit margins: rice sold at 10 leaves 10 - 6 = 4, beans sold at 5 leave
        // 5 - 2 = 3.
        executa(S("UPDATE PRODUTOS SET CUSTO = 6, MINIMO = 3 WHERE ID = :ID"), {{S("ID"), arroz}});
        executa(S("UPDATE PRODUTOS SET CUSTO = 2, MINIMO = 5 WHERE ID = :ID"), {{S("ID"), feijao}});

        // Ana: 2 sales today and 1 the other day; Zulmira and Beto one each;
        // one deleted sale and one of last month that no report may count.
        v1 = vendaDe(1, "10", "2", "5", "1");         // 25.00
        // 10 × 1 + 4 × 3 = 22. It is Zulmira's only countable sale, so any report filtered by her
        // must total 22.
        v2 = vendaDe(zulmira, "10", "1", "4", "3");   // 22.00
        v3 = vendaDe(1, "11", "1", "5", "2");         // 21.00
        // The half unit of beans brings in a fractional quantity: 9.5 × 2 + 5 × 0.5 = 21.50.
        v4 = vendaDe(beto, "9.5", "2", "5", "0.5");   // 21.50
        v5 = vendaDe(1, "8", "1", "5", "1");          // 13.00, the other day
        // Moving this sale gives the report by day two days to show, one of 89.50 and one of
        // 13.00.
        executa(S("UPDATE VENDAS SET DATA = :D WHERE ID = :ID"), {{S("D"), ontem}, {S("ID"), v5}});
        // Worth 200, so counting it by mistake would lift Zulmira's total from 22 to 222.
        const int excluida = vendaDe(zulmira, "100", "1", "100", "1");
        TVenda().ExcluirRestaurarVenda(excluida, S("TESTE"), false);
        const int antiga = vendaDe(1, "1000", "1", "1000", "1");
        // Three days before the first is in the previous month whatever its length, and this sale
        // of 2000 would stand out in any total that included it.
        executa(S("UPDATE VENDAS SET DATA = :D WHERE ID = :ID"), {{S("D"), inicio.addDays(-3)}, {S("ID"), antiga}});
    }
    // A sale of rice and beans (price, quantity of each) for a client.
    int vendaDe(int cliente, const char *p1, const char *q1, const char *p2, const char *q2)
    {
        // Rice is listed before beans in every sale; the test that moves the last stored item to
        // another sale relies on that order. The client is set afterwards by a direct update.
        const int id =
            vendaConsignada({{arroz, S("ARROZ 5KG"), p1, q1}, {feijao, S("FEIJAO 1KG"), p2, q2}});
        executa(S("UPDATE VENDAS SET ID_CLIENTE = :C WHERE ID = :ID"), {{S("C"), cliente}, {S("ID"), id}});
        return id;
    }
    // Stores a fiscal document with the given status and date and its items, each a CFOP, a
    // quantity and a unit price, and returns its ID.
    int nota(int cstat, const QDate &data, const QList<std::tuple<const char *, const char *, const char *>> &itens)
    {
        // Raising `notas` before use numbers the documents 1, 2, 3 within a test; the count starts
        // again with each new fixture object.
        const int id = primeiro(S("INSERT INTO NF (MOD, SERIE, NNF, CSTAT, DATA_SAI_ENT) VALUES (65, 1, :NNF, :CSTAT, "
                                  ":DATA) RETURNING ID"),
                                {{S("NNF"), ++notas}, {S("CSTAT"), cstat}, {S("DATA"), data}})
                           .asInteger();
        // Every item carries freight 1, insurance 0, other costs 0.5 and discount 0.25, so it is
        // worth quantity × price + 1.25: two at 10 make 21.25. The casts turn the text parameters
        // into numbers with four decimals.
        for (const auto &[cfop, qtd, valor] : itens)
            executa(S("INSERT INTO NF_ITENS (ID_NF, CFOP, QCOM, VUNCOM, VFRETE, VSEG, VOUTRO, VDESC) VALUES (:NF, "
                      ":CFOP, CAST(:Q AS NUMERIC(15,4)), CAST(:V AS NUMERIC(15,4)), 1, 0, 0.5, 0.25)"),
                    {{S("NF"), id}, {S("CFOP"), S(cfop)}, {S("Q"), S(qtd)}, {S("V"), S(valor)}});
        return id;
    }
    // The PDF of a report laid out, and the same report printed on a printer
    // writing PDF; both texts must be alike.
    QString Gera(TFormReportConsulta &f, const QString &nome)
    {
        // One laid-out document feeds both the saved file and the printer. `nome` becomes part of
        // both file names, so calls within a test need different names or they overwrite each
        // other's files.
        const relatorio::Documento d = f.Prepara();
        const QString pdf = captura.pasta.filePath(nome + S(".pdf"));
        // EXPECT is used throughout because the ASSERT macros return without a value and cannot be
        // used in a function that returns a QString.
        EXPECT_TRUE(d.salvaPDF(pdf));
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        const QString impresso = captura.pasta.filePath(nome + S("-impresso.pdf"));
        impressora.setOutputFileName(impresso);
        QString erro;
        EXPECT_TRUE(relatorio::Imprime(d, impressora, &erro)) << erro.toStdString();
        const QString texto = FerramentasPdf::Texto(pdf);
        EXPECT_EQ(FerramentasPdf::Texto(impresso).simplified(), texto.simplified()) << nome.toStdString();
        FerramentasPdf::Guarda(pdf, nome);
        // The text goes back with its line breaks, unlike the simplified copies compared above,
        // because LinhasSoDeValores works line by line.
        return texto;
    }
    CapturaPrevias captura;
    QDate hoje, ontem, inicio, fim;
    int notas = 0;
    int zulmira = 0, beto = 0, arroz = 0, feijao = 0, v1 = 0, v2 = 0, v3 = 0, v4 = 0, v5 = 0;
};

// One report with its expected captions and its own check of the figures. The checks capture
// locals of the test by reference, so they can only run inside it.
struct CasoRelatorio {
    const char *nome;
    std::function<std::unique_ptr<TFormReportConsulta>()> cria;
    QStringList legendas;
    // checks the totals of the text
    std::function<void(const QString &)> confere;
};

TEST_F(RelatoriosConsultaTest, EveryReportPrintsItsCaptionsAndTotalsThatAddUp)
{
    // Sales in the period: 25 + 22 + 21 + 21.50 + 13 = 102.50 of items; rice
    // 2+1+1+2+1 = 7 at 10,10,11,9.5,8 (cost 6), beans 1+3+2+0.5+1 = 7.5.
    const Currency totalPeriodo = M("102.50");
    // Only the first two documents may count. CFOP 5102 then adds up to 21.25 + 5.25 = 26.50 and
    // 5405 to 4.25, 30.75 together. The document with status 135 would add 501.25 and the one
    // dated before the period 82.25.
    nota(100, hoje, {{"5102", "2", "10"}, {"5405", "1", "3"}}); // 21.25 + 4.25
    nota(100, hoje, {{"5102", "1", "4"}});                        // 5.25
    nota(135, hoje, {{"5102", "50", "10"}});                      // cancelled
    nota(100, inicio.addDays(-1), {{"5102", "9", "9"}});          // before the period
    // Its stock of 0 is under the minimum of 10, so only its being inactive can keep it off the
    // shopping list.
    executa(S("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, CBARRA, XPROD, NCM, CEST, UCOM, VENDA, ESTOQUE, "
              "MINIMO, BALANCA, ATIVO) VALUES (1, 1, 'X9', '', 'INATIVO ABAIXO', '', '', 'UN', 1, 0, 10, FALSE, FALSE)"));
    // The boundary case: active, with stock of 10 equal to the minimum of 10, it has to be listed.
    executa(S("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, CBARRA, XPROD, NCM, CEST, UCOM, VENDA, ESTOQUE, "
              "MINIMO, BALANCA, ATIVO) VALUES (1, 1, 'X8', '', 'NO MINIMO', '', '', 'UN', 1, 10, 10, FALSE, TRUE)"));

    const QList<CasoRelatorio> casos = {
        {"Relat01",
         [] { return std::make_unique<TFormReportRelat01>(); },
         {S("Vendas"), S("Venda nº:"), S("Cliente:"), S("Usuário:"), S("Vendedor:"), S("Caixa nº:"), S("Código"),
          S("Descrição"), S("Qtd"), S("Desconto"), S("Total dos Itens: R$"), S("Total das Quantidades:"),
          S("ANA CLIENTE"), S("ZULMIRA")},
         [&](const QString &t) {
             // One item total per sale, so five groups. Their sum is checked twice, against the
             // printed grand total and against the known 102.50, so an error shared by groups and
             // total is caught too.
             const QList<Currency> grupos = Apos(t, S("Total dos Itens: R$"));
             EXPECT_EQ(grupos.size(), 5);
             EXPECT_EQ(Apos(t, S("Total das Vendas: R$")), QList<Currency>{Soma(grupos)});
             EXPECT_EQ(Soma(grupos), totalPeriodo);
             // 7 of rice and 7.5 of beans.
             EXPECT_EQ(Apos(t, S("Total das Quantidades:")), QList<Currency>{M("14.5")});
         }},
        {"Relat02",
         [] { return std::make_unique<TFormReportRelat02>(); },
         {S("Lista de Compras"), S("Fornecedor"), S("CNPJ"), S("ATACADO BOM PRECO"), S("12.345.678/0001-95"),
          S("Código"), S("Descrição"), S("Custo"), S("Margem"), S("Valor"), S("Estoque"), S("Mínimo")},
         [&](const QString &t) {
             // rice sold 7 of 3 (below its minimum of 3), beans 100 - 7.5 (above 5)
             EXPECT_TRUE(t.contains(S("ARROZ"))) << t.toStdString();
             EXPECT_TRUE(t.contains(S("NO MINIMO"))); // stock equal to the minimum
             EXPECT_FALSE(t.contains(S("INATIVO ABAIXO")));
             EXPECT_FALSE(t.contains(S("FEIJAO")));
         }},
        {"Relat03",
         [] {
             // `Cliente` is only the text printed on the report. The filter is ID_Cliente, left
             // unset here, so all clients are summed.
             auto f = std::make_unique<TFormReportRelat03>();
             f->Cliente = S("Todos Clientes");
             return f;
         },
         {S("Resumo dos Itens"), S("Período: "), S("Todos Clientes"), S("Código"), S("Descrição"), S("QTD"),
          S("Total")},
         [&](const QString &t) {
             // one line per product: code, description, quantity, total
             const QRegularExpression linha(S(R"(^\s*(A1|F1)\s+\S.*?\s([\d.]+,\d{3})\s+([\d.]+,\d\d)\s*$)"),
                                            QRegularExpression::MultilineOption);
             // A rice line reads as code A1, some description, 7,000 and 68,00: capture 2 is the
             // quantity with exactly three decimals and capture 3 the total with exactly two. The
             // beans line gives 7,500 and 34,50, and 68 + 34.50 = 102.50.
             QList<Currency> totais, qtds;
             for (auto it = linha.globalMatch(t); it.hasNext();) {
                 const auto m = it.next();
                 qtds << Impresso(m.captured(2));
                 totais << Impresso(m.captured(3));
             }
             EXPECT_EQ(qtds, (QList<Currency>{M("7"), M("7.5")})) << t.toStdString();
             // "R$" is not a caption of its own, so the grand total is taken as the last amount
             // that follows it.
             EXPECT_EQ(Apos(t, S("R$")).last(), Soma(totais));
             EXPECT_EQ(Soma(totais), totalPeriodo);
         }},
        {"Relat04",
         [] { return std::make_unique<TFormReportRelat04>(); },
         {S("Vendas"), S("Venda nº:"), S("Custo"), S("Lucro"), S("Soma das vendas: R$"),
          S("Soma das quantidades: R$"), S("Soma da média de lucro: R$")},
         [&](const QString &t) {
             // The footer of each sale has no caption, only two amounts: the sale's total and its
             // sum of margins.
             const QList<QList<Currency>> grupos = LinhasSoDeValores(t, 2);
             // Inside a lambda this leaves only the lambda; the loop over the reports goes on. It
             // has to come before the code that indexes the groups.
             ASSERT_EQ(grupos.size(), 5) << t.toStdString();
             QList<Currency> totais, lucros;
             for (const auto &g : grupos)
                 totais << g[0], lucros << g[1];
             EXPECT_EQ(Apos(t, S("Soma das vendas: R$")), QList<Currency>{Soma(totais)});
             EXPECT_EQ(Soma(totais), totalPeriodo);
             // The margin is price less cost per unit, not multiplied by the quantity: sale v1
             // gives (10 - 6) + (5 - 2) = 7 although it has two of rice. Over all sales rice gives
             // 18.5 and beans 14.
             EXPECT_EQ(Apos(t, S("Soma da média de lucro: R$")), QList<Currency>{Soma(lucros)});
             // unit margins: rice 4+4+5+3.5+2, beans (cost 2) 3+2+3+3+3
             EXPECT_EQ(Soma(lucros), M("32.5"));
         }},
        {"Relat05",
         [] { return std::make_unique<TFormReportRelat05>(); },
         {S("Vendas por Dia no Período Média de Lucro"), S("Data: "), S("Custo"), S("Lucro"), S("Totais:"),
          S("Total dos Custos: R$"), S("Total dos Lucros: R$"), S("Total dos Valores: R$"),
          S("Total das Quantidades:"), S("Total dos Descontos: R$"), S("Total Geral: R$")},
         [&](const QString &t) {
             // The day footer starts with "Totais:", so the caption is removed from a copy of the
             // text to leave a line of six amounts. Column 3 is the quantity and column 5 the
             // total.
             const QList<QList<Currency>> dias = LinhasSoDeValores(QString(t).replace(S("Totais:"), QString()), 6);
             ASSERT_EQ(dias.size(), 2) << t.toStdString(); // today and the other day
             // Adding both days makes the check independent of their order, which matters because
             // the other day may come before or after today.
             EXPECT_EQ(Apos(t, S("Total Geral: R$")), QList<Currency>{dias[0][5] + dias[1][5]});
             EXPECT_EQ(dias[0][5] + dias[1][5], totalPeriodo);
             EXPECT_EQ(Apos(t, S("Total das Quantidades:")), QList<Currency>{dias[0][3] + dias[1][3]});
             // the profit is what the sales brought in less what the goods cost
             const QList<Currency> geral = Apos(t, S("Total Geral: R$")), custos = Apos(t, S("Total dos Custos: R$")),
                                   lucros = Apos(t, S("Total dos Lucros: R$"));
             // Each list must hold exactly one amount before its element 0 is read.
             ASSERT_TRUE(geral.size() == 1 && custos.size() == 1 && lucros.size() == 1) << t.toStdString();
             EXPECT_EQ(lucros[0], geral[0] - custos[0]) << t.toStdString();
             // Without this the equation above would also hold if every cost were printed as zero
             // and the profit equalled the sales.
             EXPECT_GT(custos[0], Currency()); // beans have a cost
         }},
        {"Relat06",
         [] { return std::make_unique<TFormReportRelat06>(); },
         {S("SOMAS POR CFOP"), S("CFOP"), S("Total"), S("5102"), S("5405")},
         [&](const QString &t) {
             EXPECT_EQ(Apos(t, S("5102")), QList<Currency>{M("26.50")}) << t.toStdString();
             EXPECT_EQ(Apos(t, S("5405")), QList<Currency>{M("4.25")});
             // The grand total must be the only amount printed after "R$" in this report.
             EXPECT_EQ(Apos(t, S("R$")), QList<Currency>{M("30.75")});
         }},
        {"Relat07",
         [] { return std::make_unique<TFormReportRelat07>(); },
         {S("ITENS VENDIDOS POR CLIENTE"), S("Período: de "), S("Cliente:"), S("Documento:"), S("Código"),
          S("Descrição"), S("QTD"), S("Valor"), S("Total"), S("BETO FANTASIA"), S("11.222.333/0001-81"),
          S("123.456.789-09"), S("Total Geral:")},
         [&](const QString &t) {
             // clients by name: Ana, Beto (trade name), Zulmira
             const int ana = t.indexOf(S("ANA CLIENTE")), bet = t.indexOf(S("BETO FANTASIA")),
                       zul = t.indexOf(S("ZULMIRA"));
             // indexOf gives -1 for a missing name; with ana >= 0 checked, the rising order
             // implies that the other two were found as well.
             EXPECT_TRUE(ana >= 0 && ana < bet && bet < zul) << t.toStdString();
             // Each client's footer has three amounts; the first is the quantity and the third the
             // total.
             const QList<QList<Currency>> clientes = LinhasSoDeValores(t, 3);
             ASSERT_EQ(clientes.size(), 3) << t.toStdString();
             Currency total, qtd;
             for (const auto &c : clientes)
                 total += c[2], qtd += c[0];
             EXPECT_EQ(total, totalPeriodo);
             // In this report the first amount after "Total Geral:" is the quantity, so it is
             // compared with the summed quantities and not with the money.
             EXPECT_EQ(Apos(t, S("Total Geral:")), QList<Currency>{qtd});
         }},
    };
    for (const CasoRelatorio &c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<TFormReportConsulta> f = c.cria();
        // The reports run their own queries for this period, so both dates are set before Gera
        // lays the report out.
        f->Inicio = inicio;
        f->Fim = fim;
        const QString texto = Gera(*f, S(c.nome));
        for (const QString &l : c.legendas)
            EXPECT_TRUE(texto.contains(l)) << l.toStdString() << "\n" << texto.toStdString();
        // The number of pages is left open, as it depends on how many rows the report lays out.
        EXPECT_TRUE(texto.contains(S("Página 1/"))) << texto.toStdString();
        c.confere(texto);
        // the preview shows the same report
        f->Visualiza();
        // takeFirst removes the preview just read, so exactly one is expected again in the next
        // round.
        ASSERT_EQ(captura.previas.size(), 1);
        EXPECT_EQ(FerramentasPdf::Texto(captura.previas.takeFirst()).simplified(), texto.simplified());
    }
}

// Covers the filter by client in three reports, an item whose quantity falls to zero, and a period
// with no sales at all.
TEST_F(RelatoriosConsultaTest, ClientFilterAndEmptyPeriods)
{
    TFormReportRelat01 r1;
    r1.Inicio = inicio;
    r1.Fim = fim;
    // Only sale v2 remains, 22.00; the deleted sale of the same client must not come back through
    // the filter.
    r1.ID_Cliente = zulmira;
    const QString t1 = Gera(r1, S("r1-cliente"));
    EXPECT_EQ(Apos(t1, S("Total das Vendas: R$")), QList<Currency>{M("22")}) << t1.toStdString();
    EXPECT_FALSE(t1.contains(S("ANA CLIENTE")));

    TFormReportRelat03 r3;
    r3.Inicio = inicio;
    r3.Fim = fim;
    r3.ID_Cliente = beto;
    // A free caption: the number in it need not be the client's real ID, since the selection goes
    // by ID_Cliente.
    r3.Cliente = S("Cliente Nº: 3 - BETO");
    const QString t3 = Gera(r3, S("r3-cliente"));
    EXPECT_TRUE(t3.contains(S("Cliente Nº: 3 - BETO")));
    EXPECT_EQ(Apos(t3, S("R$")), QList<Currency>{M("21.5")}) << t3.toStdString();

    // a product fully given back in the period is left out of the summary
    executa(S("UPDATE VENDA_ITENS SET QTD = 0 WHERE ID_VENDA = :V AND ID_PRODUTO = :P"),
            {{S("V"), v4}, {S("P"), feijao}});
    // Sale v4 is Beto's only one, so with its beans at 0 the product sums to zero and its line
    // must disappear.
    const QString t3b = Gera(r3, S("r3-devolvido"));
    EXPECT_FALSE(t3b.contains(S("FEIJAO"))) << t3b.toStdString();

    // with a client the day report shows it under the title
    TFormReportRelat05 r5;
    r5.Inicio = inicio;
    r5.Fim = fim;
    r5.ID_Cliente = zulmira;
    r5.Cliente = S("Cliente Nº: 2 - ZULMIRA");
    const QString t5 = Gera(r5, S("r5-cliente"));
    EXPECT_TRUE(t5.contains(S("Cliente Nº: 2 - ZULMIRA")));
    EXPECT_EQ(Apos(t5, S("Total Geral: R$")), QList<Currency>{M("22")});

    // a period without sales: the titles and zero totals only
    TFormReportRelat05 vazio;
    // Start and end may be the same day. The sales of the fixture are all near the current date,
    // so 2001 has none.
    vazio.Inicio = vazio.Fim = QDate(2001, 1, 1);
    const QString tv = Gera(vazio, S("r5-vazio"));
    EXPECT_FALSE(tv.contains(S("Data: ")));
    EXPECT_FALSE(tv.contains(S("Cliente Nº")));
    // The grand total is still printed once, as zero. `Cliente` was never set, hence no client
    // line either.
    EXPECT_EQ(Apos(tv, S("Total Geral: R$")), QList<Currency>{Currency()});
}

// The moved item has the highest ID among the counted sales but belongs to the first one. If a
// report grouped neighbouring rows without ordering them by sale, v1 would be printed as two
// groups.
TEST_F(RelatoriosConsultaTest, ASaleWhoseItemsWereStoredApartStaysOneGroup)
{
    // the last item stored (of the last sale) moved to the first sale
    executa(S("UPDATE VENDA_ITENS SET ID_VENDA = :A WHERE ID = (SELECT MAX(ID) FROM VENDA_ITENS WHERE ID_VENDA = :B)"),
            {{S("A"), v1}, {S("B"), v5}});
    // Runs the same check on the two reports that print one group per sale, Relat01 and Relat04.
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<TFormReportConsulta> f;
        if (i == 0)
            f = std::make_unique<TFormReportRelat01>();
        else
            f = std::make_unique<TFormReportRelat04>();
        f->Inicio = inicio;
        f->Fim = fim;
        const QString t = Gera(*f, S("agrupado%1").arg(i));
        // A sixth heading would mean that v1 had been split; v5 keeps its rice and so still counts
        // as a sale.
        EXPECT_EQ(t.count(S("Venda nº:")), 5) << t.toStdString();
        if (i == 0) // 25.00 and the 5.00 of beans moved in
            EXPECT_EQ(Apos(t, S("Total dos Itens: R$")).first(), M("30")) << t.toStdString();
        else
            EXPECT_EQ(LinhasSoDeValores(t, 2).first().first(), M("30")) << t.toStdString();
    }
}

// Drives the launcher as a user would: default period, warning when no report is chosen, client
// typed by ID, each report in turn, then the client cleared and an unknown ID.
TEST_F(RelatoriosConsultaTest, SalesLauncherOpensTheChosenReportWithItsFilters)
{
    TFormRelatVendas tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_EQ(tela.windowTitle(), S("Relatórios de Venda"));
    auto *tipos = achar<QComboBox>(tela, "ComboBoxTipos");
    auto *gerar = achar<QPushButton>(tela, "btnGerar");
    auto *editCliente = achar<QLineEdit>(tela, "EditIDCliente");
    auto *rotulo = achar<QLabel>(tela, "LabelCliente");
    auto *dtpInicio = achar<QDateEdit>(tela, "dtpInicio");
    auto *dtpFim = achar<QDateEdit>(tela, "dtpFim");
    ASSERT_TRUE(tipos && gerar && editCliente && rotulo && dtpInicio && dtpFim);
    // The launcher's default is checked against the local clock. The dates are then set to the
    // fixture's period, which comes from the database, so the two clocks need not agree for the
    // rest of the test.
    EXPECT_EQ(dtpInicio->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    EXPECT_EQ(dtpFim->date(), dtpInicio->date().addMonths(1).addDays(-1));
    dtpInicio->setDate(inicio);
    dtpFim->setDate(fim);
    EXPECT_EQ(rotulo->text(), S("Todos Clientes"));
    ASSERT_EQ(tipos->count(), 5);
    EXPECT_EQ(tipos->currentIndex(), -1);

    // nothing chosen: told what to choose, nothing printed
    roteiro.espera(Dialogos::Tipo::Aviso, S("Escolha o tipo de relatório a gerar!"));
    // The expected warning is queued before the click that raises it; `cumprido` then tells
    // whether it came up.
    QTest::mouseClick(gerar, Qt::LeftButton);
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_TRUE(captura.previas.isEmpty());

    // the client typed into the box: a double click on the group, the id, Enter
    auto *grupo = achar<QGroupBox>(tela, "GroupBoxCliente");
    QTest::mouseDClick(grupo, Qt::LeftButton, {}, QPoint(3, 3));
    // The box must be enabled by the double click first, as a disabled widget ignores the keys
    // typed next.
    ASSERT_TRUE(editCliente->isEnabled());
    editCliente->clear();
    QTest::keyClicks(editCliente, QString::number(zulmira));
    QTest::keyClick(editCliente, Qt::Key_Return);
    EXPECT_EQ(tela.IDCliente, zulmira);
    // Only the start is compared, so the label may go on after the name.
    EXPECT_TRUE(rotulo->text().startsWith(S("Cliente Nº: %1 - ZULMIRA").arg(zulmira))) << rotulo->text().toStdString();
    EXPECT_EQ(dtpInicio->date(), inicio); // the client changes no other choice
    EXPECT_EQ(dtpFim->date(), fim);

    // `tipo` is the number stored as data in the combo box, not the position in the list.
    struct Caso {
        int tipo;
        const char *titulo;
        const char *rotuloTotal;
        const char *total; // Zulmira's 22.00, or every client's 102.50
    } casos[] = {{1, "Vendas", "Total das Vendas: R$", "22"},
                 {2, "Resumo dos Itens", "R$", "22"},
                 {3, "Vendas", "Soma das vendas: R$", "22"},
                 {4, "Vendas por Dia no Período Média de Lucro", "Total Geral: R$", "22"},
                 {5, "ITENS VENDIDOS POR CLIENTE", "Total", "102.50"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        // findData turns the report number into its position, so the test does not depend on the
        // order of the entries.
        tipos->setCurrentIndex(tipos->findData(c.tipo));
        QTest::mouseClick(gerar, Qt::LeftButton);
        ASSERT_EQ(captura.previas.size(), 1);
        const QString t = FerramentasPdf::Texto(captura.previas.takeFirst());
        EXPECT_TRUE(t.contains(S(c.titulo))) << t.toStdString();
        if (c.tipo == 5) {
            // every client, whatever the chosen one; the period in short dates
            EXPECT_TRUE(t.contains(S("ANA CLIENTE")) && t.contains(S("BETO FANTASIA"))) << t.toStdString();
            EXPECT_TRUE(t.contains(S("Período: de ") + QLocale().toString(inicio, QLocale::ShortFormat)));
            // The report by client is summed from its three-column footers, one per client, whose
            // third amount is the money.
            const QList<QList<Currency>> clientes = LinhasSoDeValores(t, 3);
            Currency total;
            for (const auto &l : clientes)
                total += l[2];
            EXPECT_EQ(total, M(c.total));
        } else {
            EXPECT_FALSE(t.contains(S("ANA CLIENTE"))) << t.toStdString();
            // The grand total comes after the group amounts, so the last match is the one to
            // compare; with a caption as short as "R$" there may be earlier ones.
            EXPECT_EQ(Apos(t, S(c.rotuloTotal)).last(), M(c.total)) << t.toStdString();
        }
        if (c.tipo == 2 || c.tipo == 4) { // the launcher's client label goes with the report
            EXPECT_TRUE(t.contains(rotulo->text())) << t.toStdString();
        }
    }

    // "Limpar" goes back to every client
    QTest::mouseClick(achar<QPushButton>(tela, "btnLimpaCliente"), Qt::LeftButton);
    EXPECT_EQ(tela.IDCliente, 0);
    EXPECT_EQ(rotulo->text(), S("Todos Clientes"));
    // Repeats the first report with the filter gone: the total goes from Zulmira's 22 back to
    // 102.50.
    tipos->setCurrentIndex(tipos->findData(1));
    QTest::mouseClick(gerar, Qt::LeftButton);
    ASSERT_EQ(captura.previas.size(), 1);
    EXPECT_EQ(Apos(FerramentasPdf::Texto(captura.previas.takeFirst()), S("Total das Vendas: R$")),
              QList<Currency>{M("102.50")});

    // an id that names no client means every client
    QTest::mouseDClick(grupo, Qt::LeftButton, {}, QPoint(3, 3));
    editCliente->clear();
    QTest::keyClicks(editCliente, S("9999"));
    QTest::keyClick(editCliente, Qt::Key_Return);
    // 0 stands for every client, so an unknown ID must not leave the typed number behind as a
    // filter that finds nothing.
    EXPECT_EQ(tela.IDCliente, 0);
    EXPECT_EQ(rotulo->text(), S("Todos Clientes"));
}

TEST_F(RelatoriosConsultaTest, SalesLauncherPicksTheClientFromTheClientList)
{
    // the client list in pick mode, as the master-data screens register it
    TRegistroFormularios::limpa();
    // Both are captured by reference: `escolhas` counts how often the list was opened, and
    // changing `escolhido` later changes what the next opening returns.
    int escolhas = 0, escolhido = beto;
    TRegistroFormularios::registraComRetorno(S("TFormClientes"), [&](QWidget *, const QVariantMap &p) {
        // The launcher has to ask for pick mode through the Busca parameter.
        EXPECT_TRUE(p.value(S("Busca")).toBool());
        ++escolhas;
        return QVariantMap{{S("ID_Cliente"), escolhido}};
    });
    TFormRelatVendas tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    auto *rotulo = achar<QLabel>(tela, "LabelCliente");
    auto *limpa = achar<QPushButton>(tela, "btnLimpaCliente");
    ASSERT_TRUE(rotulo && limpa);
    // With no client chosen there is nothing to clear, so the button starts disabled.
    EXPECT_FALSE(limpa->isEnabled());
    QTest::mouseClick(achar<QPushButton>(tela, "btnBuscaCliente"), Qt::LeftButton);
    EXPECT_EQ(escolhas, 1);
    EXPECT_EQ(tela.IDCliente, beto);
    EXPECT_TRUE(rotulo->text().startsWith(S("Cliente Nº: %1 - ").arg(beto))) << rotulo->text().toStdString();
    EXPECT_TRUE(limpa->isEnabled());

    // nothing picked keeps the client chosen before
    escolhido = 0;
    // The list answers 0 here, which means that nothing was picked, and the launcher must not take
    // it as "every client".
    QTest::mouseClick(achar<QPushButton>(tela, "btnBuscaCliente"), Qt::LeftButton);
    EXPECT_EQ(tela.IDCliente, beto);

    // Enter in an empty box opens the list too
    escolhido = zulmira;
    auto *edit = achar<QLineEdit>(tela, "EditIDCliente");
    QTest::mouseDClick(achar<QGroupBox>(tela, "GroupBoxCliente"), Qt::LeftButton, {}, QPoint(3, 3));
    edit->clear();
    QTest::keyClick(edit, Qt::Key_Return);
    // Two clicks on the button and this Enter make three openings.
    EXPECT_EQ(escolhas, 3);
    EXPECT_EQ(tela.IDCliente, zulmira);
    // Once a client is picked the box is locked again, until the next double click on the group.
    EXPECT_FALSE(edit->isEnabled());
    // The registered lambda refers to local variables of this test, so it must not remain in the
    // registry after they are gone.
    TRegistroFormularios::limpa();
}

TEST_F(RelatoriosConsultaTest, FiscalLauncherSumsAuthorisedDocumentsPerCfop)
{
    nota(100, hoje, {{"5102", "2", "10"}});
    // Status 101 must be left out; counted, it would add 1 × 1000 + 1.25 to the same CFOP and the
    // check of 21.25 below would fail.
    nota(101, hoje, {{"5102", "1", "1000"}});
    TFormRelatFiscal tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_EQ(tela.windowTitle(), S("Relatórios Fiscais"));
    auto *tipos = achar<QComboBox>(tela, "ComboBoxTipos");
    auto *gerar = achar<QPushButton>(tela, "btnGerar");
    ASSERT_TRUE(tipos && gerar);
    achar<QDateEdit>(tela, "dtpInicio")->setDate(inicio);
    achar<QDateEdit>(tela, "dtpFim")->setDate(fim);
    // The warning is queued first because it appears while the click is being handled.
    roteiro.espera(Dialogos::Tipo::Aviso, S("Escolha o tipo de relatório a gerar!"));
    QTest::mouseClick(gerar, Qt::LeftButton);
    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_TRUE(captura.previas.isEmpty());
    ASSERT_EQ(tipos->count(), 1);
    EXPECT_EQ(tipos->itemText(0), S("Somas por CFOP no Período"));
    tipos->setCurrentIndex(0);
    QTest::mouseClick(gerar, Qt::LeftButton);
    ASSERT_EQ(captura.previas.size(), 1);
    const QString t = FerramentasPdf::Texto(captura.previas.takeFirst());
    EXPECT_TRUE(t.contains(S("SOMAS POR CFOP"))) << t.toStdString();
    EXPECT_EQ(Apos(t, S("5102")), QList<Currency>{M("21.25")}) << t.toStdString();
}

TEST_F(RelatoriosConsultaTest, MainWindowEntriesAreRegisteredAndTheShoppingListPreviews)
{
    // Starting from an empty registry makes sure that the names found below were registered by the
    // call under test.
    TRegistroFormularios::limpa();
    RegistraFormulariosBackoffice();
    for (const char *f : {"TFormRelatVendas", "TFormRelatFiscal", "TFormReportRelat02"})
        EXPECT_TRUE(TRegistroFormularios::registrado(S(f))) << f;
    // The shopping list is opened without parameters, as it needs neither a period nor a client,
    // and goes straight to the preview.
    ASSERT_TRUE(TRegistroFormularios::abre(S("TFormReportRelat02"), nullptr));
    ASSERT_EQ(captura.previas.size(), 1);
    const QString t = FerramentasPdf::Texto(captura.previas.takeFirst());
    EXPECT_TRUE(t.contains(S("Lista de Compras")) && t.contains(S("ARROZ"))) << t.toStdString();
    TRegistroFormularios::limpa();
}

// One registered name, TFormReportProdutos, leads to several reports; the "Opcao" parameter
// decides which one and whether it is limited to a single product.
TEST_F(RelatoriosConsultaTest, ProductListPrintoutsFillTheirReports)
{
    TRegistroFormularios::limpa();
    RegistraRelatoriosBackoffice();
    // ID_Produto is passed with every option, yet only the two "Selecionado" options may apply it;
    // the full totals of the other two prove that they ignore it.
    const QVariantMap periodo{{S("Inicio"), inicio}, {S("Fim"), fim}, {S("ID_Produto"), feijao}};
    // The beans alone sell for 5 + 12 + 10 + 2.50 + 5 = 34.50 over the five sales.
    struct Caso {
        const char *opcao;
        const char *cabecalho; // the group caption
        const char *total;     // every item, or the beans alone
    } casos[] = {{"Todos Vendidos no Período", "Venda nº:", "102.50"},
                 {"Selecionado Vendido no Período", "Venda nº:", "34.50"},
                 {"Produtos Vendidos por Vendedor no Período", "Vendedor(a):", "102.50"},
                 {"Produtos Selecionado Vendidos por Vendedor no Período", "Vendedor(a):", "34.50"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.opcao);
        // Works on a copy, so the shared period is not changed by the option inserted for this
        // case.
        QVariantMap p = periodo;
        p.insert(S("Opcao"), S(c.opcao));
        ASSERT_TRUE(TRegistroFormularios::abre(S("TFormReportProdutos"), nullptr, p));
        ASSERT_EQ(captura.previas.size(), 1);
        const QString t = FerramentasPdf::Texto(captura.previas.takeFirst());
        EXPECT_TRUE(t.contains(S("Produtos Vendidos no Período")) && t.contains(S(c.cabecalho))) << t.toStdString();
        EXPECT_TRUE(t.contains(S("Período de ") + inicio.toString(S("dd/MM/yyyy")) + S(" à ") +
                               fim.toString(S("dd/MM/yyyy"))));
        const QList<Currency> subtotais = Apos(t, S("Sub-total:"));
        // The number of groups is not fixed, because it differs between the reports by sale and by
        // seller; only their sum is.
        EXPECT_EQ(Soma(subtotais), M(c.total)) << t.toStdString();
        EXPECT_EQ(Apos(t, S("Total:")), QList<Currency>{M(c.total)});
    }

    TRegistroFormularios::limpa();
}

// The replaced view has just an ID column, so the report's statement names columns that are no
// longer there. The error must reach the caller with the report's own message in front.
TEST_F(RelatoriosConsultaTest, AFailingQueryRaisesTheReportsMessageAndShowsNothing)
{
    // the sale view the report reads is gone: the statement fails
    executa(S("RECREATE VIEW VVENDAS AS SELECT 1 ID FROM RDB$DATABASE"));
    TFormReportRelat01 r;
    r.Inicio = inicio;
    r.Fim = fim;
    // Written as try and catch because the text of the exception is checked, not just its type.
    try {
        r.Visualiza();
        // Reached only when no exception was thrown.
        ADD_FAILURE() << "no error";
    } catch (const ErroLocalizado &e) {
        // The report's message ends at the carriage return; what follows it is left open.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(S("Erro ao gerar relatório de vendas!\r"))) << e.what();
    }
    // The failure must come before any preview is shown, not after an empty one.
    EXPECT_TRUE(captura.previas.isEmpty());
}

} // namespace
