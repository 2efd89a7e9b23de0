// The report forms of the client, supplier and product lists: every one
// previews, prints and exports a PDF with its captions and sums; and the
// openers those lists reach by name fill them from the database or from the
// rows they show.
#include "app/QVGrade.h"
#include "app/RegistroFormularios.h"
#include "backoffice/RegistraRelatorios.h"
#include "backoffice/UnitReportCadastros.h"

#include "BancoBackoffice.h"
#include "CapturaPrevias.h"
#include "FerramentasPdf.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "platform/core/Literais.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

using ::Literais::S;
// Expected amounts are written as text with a decimal point, such as "7.5", so no floating-point
// literal enters a comparison.
Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

// Turns a printed amount back into Currency. The thousands dots must go first: "1.234,56" becomes
// "1234,56" and then "1234.56", while the other order would strip the new decimal point too and
// give 123456.
Currency Impresso(QString t)
{
    t.remove(u'.').replace(u',', u'.');
    return Currency::parseC(t);
}

// Collects, in text order, every amount printed right after the caption. Spaces or line breaks may
// stand between the two, a minus sign is accepted, and no match gives an empty list. Comparing the
// result with a one-element list therefore checks both the amount and that it is printed just
// once. The match is case-sensitive, which keeps "Total:" from matching inside "Sub-total:".
QList<Currency> Apos(const QString &texto, const QString &rotulo)
{
    QList<Currency> r;
    // The caption is escaped because the "$" of "R$" would otherwise act as an end-of-text anchor.
    const QRegularExpression re(QRegularExpression::escape(rotulo) + S(R"(\s*(-?[\d.]+,\d+))"));
    for (auto it = re.globalMatch(texto); it.hasNext();)
        r << Impresso(it.next().captured(1));
    return r;
}

// A small buffer: columns "NAME:type" (t text, m money, d date, h time, i integer).
TMemDataset Dados(const QStringList &colunas, const QList<QVariantList> &linhas)
{
    TMemDataset d;
    for (const QString &c : colunas) {
        const QString nome = c.section(u':', 0, 0), tipo = c.section(u':', 1, 1);
        // A column given without ":type" has an empty type here and falls through to text.
        const Valor::Tipo t = tipo == u'm'   ? Valor::Tipo::Moeda
                              : tipo == u'd' ? Valor::Tipo::Data
                              : tipo == u'h' ? Valor::Tipo::Hora
                              : tipo == u'i' ? Valor::Tipo::Inteiro
                                             : Valor::Tipo::Texto;
        // Only money columns get a scale, of four decimals; the other types pass 0.
        d.adicionaColuna(nome, t, t == Valor::Tipo::Moeda ? 4 : 0);
    }
    for (const QVariantList &l : linhas) {
        d.adiciona();
        for (int i = 0; i < colunas.size(); ++i) {
            const QString nome = colunas[i].section(u':', 0, 0), tipo = colunas[i].section(u':', 1, 1);
            // When a row is shorter than the column list, value(i) gives an invalid QVariant
            // instead of failing, so a missing text cell becomes "".
            const QVariant v = l.value(i);
            // Money cells are given as text, like "2.5", and parsed straight into Currency.
            if (tipo == u'm')
                d.setCampo(nome, Currency::parseC(v.toString()));
            else if (tipo == u'd')
                d.setCampo(nome, v.toDate());
            else if (tipo == u'h')
                d.setCampo(nome, v.toTime());
            else if (tipo == u'i')
                d.setCampo(nome, v.toInt());
            else
                d.setCampo(nome, v.toString());
        }
    }
    return d;
}

// One report of the table-driven test: how to create the form, the rows that stand in for its
// data, and what the PDF text must then contain. An empty `somas` or `grupo` skips that check.
struct Caso {
    const char *nome;
    // A factory rather than a form: the cases are copied into a QList, and a unique_ptr cannot be
    // copied. It also gives the loop a new form for its case.
    std::function<std::unique_ptr<TFormReportLista>()> cria;
    QStringList colunas;
    QList<QVariantList> linhas;
    QList<std::pair<QString, QString>> rotulos; // set by the opener
    QStringList legendas;
    QList<std::pair<QString, Currency>> somas;   // the amount printed after each caption
    // the per-group caption whose amounts add up to the grand total's
    QString grupo, geral;
};

// Adds the capture of previews to the database fixture. Each test gets its own `captura`, and with
// it a folder of its own for the PDFs.
class RelatoriosCatalogoTest : public BancoBackofficeTest
{
protected:
    void SetUp() override
    {
        BancoBackofficeTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(captura.pasta.isValid());
    }
    void TearDown() override
    {
        // The registry is reached through static calls and outlives the test object, so the
        // openers a test registered are dropped here, before the next test starts.
        TRegistroFormularios::limpa();
        BancoBackofficeTest::TearDown();
    }
    CapturaPrevias captura;
};

// Takes each form through its three outputs, the saved PDF, the printer and the preview, and
// requires the same text from all of them. The captions and sums are checked on the saved PDF
// alone, since the other two are compared with it.
TEST_F(RelatoriosCatalogoTest, EveryFormPrintsItsCaptionsAndSums)
{
    const QDate d1(2026, 3, 2), d2(2026, 3, 5);
    const QTime h(9, 15);
    // The expected sums of "Produtos" include the negative stock: 5 × 10 + 2.5 × (-2) = 45 at cost
    // and 8 × 10 + 4 × (-2) = 72 at sale price. Both grouped cases hold exactly two groups, sales
    // 1 and 2 in the first, PAULA and PEDRO in the second, and rows of the same group stand next
    // to each other.
    const QList<Caso> casos = {
        {"Clientes",
         [] { return std::make_unique<TFormReportClientes>(); },
         {S("ID:i"), S("DOC"), S("RAZAO"), S("FANTASIA")},
         {{1, S("12345678000195"), S("MERCADO A"), S("MERCADINHO")}, {2, S("12345678909"), S("JOSE"), S("ZE")},
          {3, S("123"), S("SEM DOC"), S("")}},
         {{S("RLLabelTitulo"), S("Clientes")}, {S("RLLabelRAZAO"), S("Razão / Nome")}},
         {S("Clientes"), S("Razão / Nome"), S("Fantasia / Apelido"), S("CNPJ / CPF"), S("12.345.678/0001-95"),
          S("123.456.789-09"), S("MERCADINHO"), S("SEM DOC")},
         {}, {}, {}},
        {"Fornecedores",
         [] { return std::make_unique<TFormReportFornecedores>(); },
         {S("ID:i"), S("DOC"), S("RAZAO"), S("FANTASIA")},
         {{1, S("11222333000181"), S("ATACADO"), S("ATAC")}},
         {{S("RLLabelTitulo"), S("Fornecedores")}, {S("RLLabelRAZAO"), S("Razão / Nome")}},
         {S("Fornecedores"), S("Razão / Nome"), S("Fantasia / Apelido"), S("11.222.333/0001-81"), S("ATACADO")},
         {}, {}, {}},
        {"Aniversariantes",
         [] { return std::make_unique<TFormReportAniversariantes>(); },
         {S("RAZAO"), S("NASCIMENTO:d"), S("IDADE:i")},
         {{S("MARIA"), QDate(1990, 3, 4), 36}},
         {},
         {S("Aniversariantes"), S("Clientes"), S("Data"), S("Idade"), S("MARIA"), S("04/03/1990"), S("36")},
         {}, {}, {}},
        {"Produtos",
         [] { return std::make_unique<TFormReportProdutos>(); },
         {S("CPROD"), S("XPROD"), S("NCM"), S("CUSTO:m"), S("VENDA:m"), S("ESTOQUE:m")},
         {{S("1"), S("ARROZ"), S("10063021"), S("5"), S("8"), S("10")},
          {S("2"), S("FEIJAO"), S("07133399"), S("2.5"), S("4"), S("-2")}},
         {},
         {S("Produtos"), S("Código"), S("Descrição"), S("NCM"), S("Custo"), S("Venda"), S("Estoque"), S("ARROZ"),
          S("8,0000")},
         {{S("Soma dos valores de custo: R$"), M("7.5")},
          {S("Soma dos valores de venda: R$"), M("12")},
          {S("Soma do estoque:"), M("8")},
          {S("Valor total dos produtos em estoque por custo: R$"), M("45")},
          {S("Valor total dos produtos em estoque por preço de venda: R$"), M("72")}},
         {}, {}},
        {"ProdutosVencidos",
         [] { return std::make_unique<TFormReportProdutosVencidos>(); },
         {S("CPROD"), S("XPROD"), S("FABRICA:d"), S("VALIDADE:d"), S("LOTE"), S("ESTOQUE:m")},
         {{S("7"), S("LEITE"), d1, d2, S("L01"), S("3")}},
         {},
         {S("Produtos Vencidos"), S("Fabricação"), S("Validade"), S("Lote"), S("Estoque"), S("LEITE"),
          S("05/03/2026"), S("L01")},
         {}, {}, {}},
        {"ProdutosVendidosPeriodo",
         [] { return std::make_unique<TFormReportProdutosVendidosPeriodo>(); },
         {S("ID_VENDA:i"), S("DATA:d"), S("HORA:h"), S("RAZAO"), S("USUARIO"), S("VENDEDOR"), S("NCAIXA:i"),
          S("CPROD"), S("DESCR"), S("VALOR:m"), S("QTD:m"), S("DESCONTO:m"), S("TOTAL:m")},
         {{1, d1, h, S("ANA"), S("GERENTE"), S("PEDRO"), 1, S("1"), S("ARROZ"), S("10"), S("2"), S("0"), S("20")},
          {1, d1, h, S("ANA"), S("GERENTE"), S("PEDRO"), 1, S("2"), S("FEIJAO"), S("4"), S("1"), S("0.5"), S("3.5")},
          {2, d2, h, S("JOSE"), S("GERENTE"), S("PAULA"), 1, S("1"), S("ARROZ"), S("10"), S("1"), S("0"), S("10")}},
         {{S("RLLabelPeriodo"), S("Período de 01/03/2026 à 31/03/2026")}},
         {S("Produtos Vendidos no Período"), S("Período de 01/03/2026 à 31/03/2026"), S("Venda nº:"), S("Data:"),
          S("Hora:"), S("Cliente:"), S("Usuário:"), S("Vendedor:"), S("Caixa nº:"), S("Código"), S("Descrição")},
         {},
         S("Sub-total:"),
         S("Total:")},
        {"ProdutosVendidosPeriodoVendedor",
         [] { return std::make_unique<TFormReportProdutosVendidosPeriodoVendedor>(); },
         {S("ID_VENDA:i"), S("DATA:d"), S("VENDEDOR"), S("NCAIXA:i"), S("CPROD"), S("DESCR"), S("VALOR:m"),
          S("QTD:m"), S("DESCONTO:m"), S("TOTAL:m")},
         {{1, d1, S("PAULA"), 1, S("1"), S("ARROZ"), S("10"), S("2"), S("0"), S("20")},
          {3, d2, S("PAULA"), 1, S("2"), S("FEIJAO"), S("4"), S("1"), S("0"), S("4")},
          {2, d2, S("PEDRO"), 1, S("1"), S("ARROZ"), S("10"), S("1.5"), S("1"), S("14")}},
         {{S("RLLabelPeriodo"), S("Período de 01/03/2026 à 31/03/2026")}},
         {S("Produtos Vendidos no Período"), S("Vendedor(a):"), S("PAULA"), S("PEDRO"), S("Data"), S("Venda"),
          S("Código"), S("Descrição"), S("1,5000")},
         {},
         S("Sub-total:"),
         S("Total:")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<TFormReportLista> f = c.cria();
        // The buffer and the captions are filled before Prepara, because the document it returns
        // is what gets saved and printed below.
        f->Buf.copiaDe(Dados(c.colunas, c.linhas));
        for (const auto &[nome, texto] : c.rotulos)
            EXPECT_TRUE(f->setRotulo(nome, texto)) << nome.toStdString();
        const relatorio::Documento d = f->Prepara();
        const QString pdf = captura.pasta.filePath(S(c.nome) + S(".pdf"));
        ASSERT_TRUE(d.salvaPDF(pdf));
        FerramentasPdf::Guarda(pdf, S(c.nome));
        const QString texto = FerramentasPdf::Texto(pdf);
        for (const QString &l : c.legendas)
            EXPECT_TRUE(texto.contains(l)) << l.toStdString() << "\n" << texto.toStdString();
        EXPECT_TRUE(texto.contains(S("Página 1/1")));
        // The one-element list also fails when a caption is missing or carries an amount twice.
        for (const auto &[rotulo, valor] : c.somas)
            EXPECT_EQ(Apos(texto, rotulo), QList<Currency>{valor}) << rotulo.toStdString() << "\n" << texto.toStdString();
        if (!c.grupo.isEmpty()) {
            // Only the sum of the group amounts is compared with the grand total; here they come
            // one per group, and the case rows give two groups.
            const QList<Currency> grupos = Apos(texto, c.grupo);
            EXPECT_EQ(grupos.size(), 2) << texto.toStdString();
            Currency soma;
            for (Currency g : grupos)
                soma += g;
            const QList<Currency> gerais = Apos(texto, c.geral); // "Total:", never "Sub-total:"
            // Must be fatal, as last() on an empty list is not allowed.
            ASSERT_EQ(gerais.size(), 1) << texto.toStdString();
            EXPECT_EQ(gerais.last(), soma) << texto.toStdString();
        }
        // printed on a printer: the same text
        QPrinter impressora(QPrinter::HighResolution);
        // With this format QPrinter writes a file instead of using a device, so the printed text
        // can be read back.
        impressora.setOutputFormat(QPrinter::PdfFormat);
        const QString impresso = captura.pasta.filePath(S(c.nome) + S("-impresso.pdf"));
        impressora.setOutputFileName(impresso);
        ASSERT_TRUE(relatorio::Imprime(d, impressora));
        // simplified() folds runs of whitespace into one space, so the outputs may differ in
        // spacing and line breaks but not in words or figures.
        EXPECT_EQ(FerramentasPdf::Texto(impresso).simplified(), texto.simplified());
        // and previewed
        f->Visualiza();
        EXPECT_EQ(captura.Texto().simplified(), texto.simplified());
    }
}

// Three rows are the fewest that show both the change of colour between neighbours and its return
// on the third. The buffer has only XPROD, so the layout also has to cope with the form's other
// columns being absent.
TEST_F(RelatoriosCatalogoTest, ConsecutiveLinesAlternateWhiteAndTheLightColour)
{
    TFormReportProdutosVencidos f;
    f.Buf.copiaDe(Dados({S("XPROD")}, {{S("A")}, {S("B")}, {S("C")}}));
    const relatorio::Documento d = f.Prepara();
    QList<QColor> fundos;
    // Keeps only rectangles that have a fill; the count of three below means that the first page
    // has no filled rectangle besides the row backgrounds.
    for (const relatorio::Primitiva &p : d.pagina(0).itens)
        if (p.tipo == relatorio::Primitiva::Tipo::Retangulo && p.fundo.isValid())
            fundos << p.fundo;
    ASSERT_EQ(fundos.size(), 3);
    EXPECT_NE(fundos[0], fundos[1]);
    EXPECT_EQ(fundos[0], fundos[2]);
    EXPECT_TRUE(fundos.contains(QColor(Qt::white)));
}

// These clients exist only in the grid's model and not in the database, so finding their names in
// the preview proves that the openers took the rows on screen.
TEST_F(RelatoriosCatalogoTest, ListScreensPrintTheRowsTheyShow)
{
    RegistraRelatoriosBackoffice();
    // a list screen: its grid DBGridDados over the rows it lists
    QWidget lista;
    // The second row has no document and no trade name, and must still be printed.
    TMemDataset linhas = Dados({S("ID:i"), S("DOC"), S("RAZAO"), S("FANTASIA")},
                               {{5, S("12345678909"), S("LISTADO UM"), S("UM")}, {6, S(""), S("LISTADO DOIS"), S("")}});
    // The grid is a child of `lista`, which therefore deletes it, and the openers are handed only
    // `lista`. The object name set below is what identifies the grid among its children.
    auto *grade = new QTableView(&lista);
    grade->setObjectName(S("DBGridDados"));
    // The rows reach the grid through two models, `modelo` over the buffer and `colunas` over
    // `modelo`. `linhas` is declared before both and so outlives them.
    TMemDatasetModelo modelo(&linhas);
    TColunasGrade colunas;
    colunas.setSourceModel(&modelo);
    grade->setModel(&colunas);

    ASSERT_TRUE(TRegistroFormularios::abre(S("TFormReportClientes"), &lista));
    QString t = captura.Texto();
    EXPECT_TRUE(t.contains(S("Clientes")) && t.contains(S("LISTADO UM")) && t.contains(S("LISTADO DOIS")) &&
                t.contains(S("123.456.789-09")) && t.contains(S("Razão / Nome")))
        << t.toStdString();
    // The same grid serves the supplier report, since the columns have the same names; the title
    // shows which report was opened.
    ASSERT_TRUE(TRegistroFormularios::abre(S("TFormReportFornecedores"), &lista));
    t = captura.Texto();
    EXPECT_TRUE(t.contains(S("Fornecedores")) && t.contains(S("LISTADO DOIS"))) << t.toStdString();
}

// With no parent widget there is no grid to read, so these openers have to fetch their rows from
// the database.
TEST_F(RelatoriosCatalogoTest, OpenersByNameFillTheirReportsFromTheDatabase)
{
    RegistraRelatoriosBackoffice();
    // The day comes from the database server, so the birth month and the expected age do not
    // depend on the clock of the machine running the test.
    const QDate hoje = primeiro(S("SELECT CURRENT_DATE FROM RDB$DATABASE")).asDate();
    // Born on the first day of the current month: that day exists in every month and has already
    // come, so the age is simply the year less 1980, for example 46 in 2026. The notes repeat a
    // 24-character phrase 12 times, 288 characters, to make them run over several lines.
    const int id = primeiro(S("INSERT INTO CLIENTES (INDIEDEST, RAZAO, FANTASIA, CNPJ, CPF, UF, LIMITE, NASCIMENTO, "
                              "LOGRADOURO, NUMERO, BAIRRO, OBS, ATIVO) VALUES (9, 'CARLA ANIVERSARIO', 'CARLINHA', '', "
                              "'12345678909', 'PR', 0, :N, 'RUA DAS FLORES', '12', 'CENTRO', 'PAGA EM DIA. ' || :LONGA, TRUE) "
                              "RETURNING ID"),
                           {{S("N"), QDate(1980, hoje.month(), 1)}, {S("LONGA"), S("CLIENTE ANTIGA DA LOJA, ").repeated(12)}})
                       .asInteger();
    config->setRazaoEmissor(S("EMPRESA EMISSORA LTDA"));

    ASSERT_TRUE(TRegistroFormularios::abre(S("TFormReportAniversariantes"), nullptr));
    QString t = captura.Texto();
    EXPECT_TRUE(t.contains(S("Aniversariantes")) && t.contains(S("CARLA ANIVERSARIO"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QString::number(hoje.year() - 1980))) << t.toStdString();

    // The single-client report learns which client to print from the ID_Cliente parameter.
    ASSERT_TRUE(TRegistroFormularios::abre(S("TFormReportCliente"), nullptr, {{S("ID_Cliente"), id}}));
    t = captura.Texto();
    for (const char *c : {"Dados do Cliente", "Razão: CARLA ANIVERSARIO", "Fantasia: CARLINHA",
                          "CPF: 123.456.789-09", "Logradouro: RUA DAS FLORES", "Nº 12", "Bairro: CENTRO",
                          "Observações: PAGA EM DIA", "Empresa", "Razão: EMPRESA EMISSORA LTDA"})
        EXPECT_TRUE(t.contains(S(c))) << c << "\n" << t.toStdString();
    // the notes, however long, come before the company
    EXPECT_LT(t.lastIndexOf(S("CLIENTE ANTIGA DA LOJA")), t.indexOf(S("Empresa"))) << t.toStdString();
}

} // namespace
