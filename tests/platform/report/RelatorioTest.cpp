/*
 * Builds small reports in memory, lays them out and checks the result at two levels. A Relatorio
 * reads rows from a FonteTabela, prepara() turns its bands into a Documento of pages and
 * positioned primitives, and salvaPDF writes that out. Positions, colours and fonts are read from
 * the primitives, while printed text and page counts are mostly read back from the PDF with
 * command-line tools. The source table is handed over by address, so it must outlive the report
 * and hold its rows before prepara() runs. Measurements are in millimetres. The sheets default to
 * 210 x 297 with 10 mm margins, which leaves a body 190 wide and 277 high.
 */
#include "platform/report/Colunas.h"
#include "platform/report/Fontes.h"
#include "platform/report/Medida.h"
#include "platform/report/Relatorio.h"

#include "FerramentasPdf.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace relatorio;

namespace {

// Currency counts ten-thousandths, so cents are multiplied by 100: 2590 becomes raw 259000, which
// prints as 25,90.
QVariant Dinheiro(int64_t centavos)
{
    return QVariant::fromValue(Currency::fromRaw(centavos * 100));
}

// Lines of a pdftotext page with runs of blanks squeezed to one.
QStringList Linhas(const QString &texto)
{
    // Empty lines are dropped as well, so first() and last() on the result give the top and bottom
    // printed lines of a page, and whole lines can be compared without knowing the column gaps.
    QStringList r;
    for (QString l : texto.split(u'\n')) {
        l = l.simplified();
        if (!l.isEmpty())
            r << l;
    }
    return r;
}

// Gives each test a temporary directory of its own, removed with the fixture, so the fixed default
// file name cannot clash between tests.
class RelatorioTest : public ::testing::Test
{
protected:
    // Saves the document, passes the file to Guarda under the running test's name and returns its
    // path for the text tools. It uses EXPECT because a Google Test ASSERT cannot be used in a
    // function that returns a value, so after a failed save the path is still returned.
    QString pdf(const Documento &d, const char *nome = "saida.pdf")
    {
        const QString arq = dir.filePath(QString::fromLatin1(nome));
        QString erro;
        EXPECT_TRUE(d.salvaPDF(arq, QStringLiteral("Teste"), QStringLiteral("Trovex"), &erro)) << erro.toStdString();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        FerramentasPdf::Guarda(arq, QString::fromLatin1(info->name()) + QStringLiteral(".pdf"));
        return arq;
    }
    QTemporaryDir dir;
};

// Sales by region and client: two group levels with sub-totals and a grand total.
struct RelatorioVendas {
    // Declared before the report because the report keeps its address: members are destroyed in
    // reverse order, so the table goes last. Copying this struct would leave the copy's report
    // pointing at the first table. The column order here is the order in which linha() must pass
    // its values.
    FonteTabela dados{{QStringLiteral("REGIAO"), QStringLiteral("CLIENTE"), QStringLiteral("PRODUTO"),
                       QStringLiteral("QTD"), QStringLiteral("TOTAL")}};
    Relatorio r;

    // Lays out the bands but adds no rows. Tests call linha() afterwards and prepara() last, and
    // may replace a hook in between.
    RelatorioVendas()
    {
        r.setFonte(&dados);
        r.titulo().altura = 12;
        r.titulo().rotulo({0, 0, 190, 8}, QStringLiteral("Vendas por Região")).negrito().tamanho(14);
        Banda &col = r.cabecalhoColunas();
        col.altura = 6;
        col.rotulo({0, 0, 70, 6}, QStringLiteral("Produto")).negrito();
        col.rotulo({100, 0, 40, 6}, QStringLiteral("Quantidade")).negrito().alinha(Qt::AlignRight | Qt::AlignVCenter);
        col.rotulo({150, 0, 40, 6}, QStringLiteral("Total")).negrito().alinha(Qt::AlignRight | Qt::AlignVCenter);
        // Groups nest in the order they are added, so the region is the outer level and the client
        // the inner one. A change of region therefore also closes the client group, even when the
        // client's name stays the same.
        Grupo &regiao = r.adicionaGrupoCampo(QStringLiteral("REGIAO"));
        regiao.cabecalho->altura = 7;
        regiao.cabecalho->rotulo({0, 0, 25, 7}, QStringLiteral("Região:")).negrito();
        regiao.cabecalho->campo({25, 0, 100, 7}, QStringLiteral("REGIAO")).negrito();
        regiao.rodape->altura = 7;
        regiao.rodape->rotulo({60, 0, 60, 7}, QStringLiteral("Total da região:"));
        regiao.rodape->total({150, 0, 40, 7}, QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"));
        Grupo &cliente = r.adicionaGrupoCampo(QStringLiteral("CLIENTE"));
        cliente.cabecalho->altura = 6;
        cliente.cabecalho->campo({5, 0, 100, 6}, QStringLiteral("CLIENTE"));
        cliente.rodape->altura = 6;
        cliente.rodape->rotulo({60, 0, 40, 6}, QStringLiteral("Sub-total:"));
        // The same field can be totalled in several bands. Each footer sums the rows of its own
        // group, while the summary's total runs over the whole report.
        cliente.rodape->total({100, 0, 40, 6}, QStringLiteral("QTD"), QStringLiteral("#,##0.000"));
        cliente.rodape->total({150, 0, 40, 6}, QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"));
        Banda &det = r.detalhe();
        det.altura = 5;
        det.campo({10, 0, 80, 5}, QStringLiteral("PRODUTO"));
        det.campo({100, 0, 40, 5}, QStringLiteral("QTD"), QStringLiteral("#,##0.000")).alinha(Qt::AlignRight | Qt::AlignVCenter);
        det.campo({150, 0, 40, 5}, QStringLiteral("TOTAL"), QStringLiteral("#,##0.00")).alinha(Qt::AlignRight | Qt::AlignVCenter);
        // The starting colour matters: the hook switches it before the line is drawn, so starting
        // from white makes the first line come out light grey.
        det.cor = Qt::white;
        // Returning true lets the band print; false would skip the row and keep it out of the
        // totals.
        det.antesImprimir = [](Banda &b) {
            Banda::alternaCor(b);
            return true;
        };
        r.resumo().altura = 8;
        r.resumo().rotulo({60, 0, 60, 8}, QStringLiteral("Total geral:")).negrito();
        r.resumo().total({150, 0, 40, 8}, QStringLiteral("TOTAL"), QStringLiteral("#,##0.00")).negrito();
        r.rodapePagina().altura = 6;
        r.rodapePagina().numeroPagina({130, 0, 60, 6});
    }
    // Quantities come in thousandths and amounts in cents, so tests can use whole numbers. A
    // quantity of 1500 is multiplied by 10 to raw 15000, that is 1.5, and prints as 1,500 through
    // the three-decimal mask.
    void linha(const char *regiao, const char *cliente, const char *produto, int64_t milesimos, int64_t centavos)
    {
        dados.adiciona({QString::fromUtf8(regiao), QString::fromUtf8(cliente), QString::fromUtf8(produto),
                        QVariant::fromValue(Currency::fromRaw(milesimos * 10)), Dinheiro(centavos)});
    }
};

// The totals can be followed by hand: 25,90 + 12,34 = 38,24 for Ana Lima, plus 18,99 = 57,23 for
// Norte. Sul gives 13,50 + 1.234,56 = 1.248,06, and both regions together 1.305,29.
TEST_F(RelatorioTest, TwoGroupLevelsPrintEveryRowAndTheRightTotals)
{
    RelatorioVendas v;
    v.linha("Norte", "Ana Lima", "Arroz 5kg", 2000, 2590);
    v.linha("Norte", "Ana Lima", "Feijão 1kg", 1500, 1234);
    v.linha("Norte", "Bruno Reis", "Café 500g", 1000, 1899);
    v.linha("Sul", "Bruno Reis", "Açúcar 1kg", 3000, 1350);  // same client, other region: a new group
    v.linha("Sul", "Carla Dias", "Óleo 900ml", 1250, 123456);
    const QString arq = pdf(v.r.prepara());
    const QStringList l = Linhas(FerramentasPdf::Texto(arq));
    const QString tudo = l.join(u'\n');

    for (const char *s : {"Vendas por Região", "Produto Quantidade Total", "Região: Norte", "Região: Sul"})
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(s))) << s << "\n" << tudo.toStdString();
    // Inner footers come before outer ones, so a client's sub-total is expected ahead of its
    // region's total, and the grand total follows the last region.
    const QStringList esperadas = {
        QStringLiteral("Arroz 5kg 2,000 25,90"),       QStringLiteral("Feijão 1kg 1,500 12,34"),
        QStringLiteral("Sub-total: 3,500 38,24"),      QStringLiteral("Café 500g 1,000 18,99"),
        QStringLiteral("Sub-total: 1,000 18,99"),      QStringLiteral("Total da região: 57,23"),
        QStringLiteral("Açúcar 1kg 3,000 13,50"),      QStringLiteral("Sub-total: 3,000 13,50"),
        QStringLiteral("Óleo 900ml 1,250 1.234,56"),   QStringLiteral("Sub-total: 1,250 1.234,56"),
        QStringLiteral("Total da região: 1.248,06"),   QStringLiteral("Total geral: 1.305,29"),
        QStringLiteral("Página 1/1"),
    };
    // In this order, each on a line of its own.
    int desde = 0;
    for (const QString &e : esperadas) {
        // The search resumes after the previous match, which proves the order and not just the
        // presence. The match is on the whole line, so a total printed beside other text would not
        // be found.
        const int i = int(l.indexOf(e, desde));
        ASSERT_GE(i, 0) << e.toStdString() << "\n" << tudo.toStdString();
        desde = i + 1;
    }
    // Bruno Reis heads a client group in both regions.
    EXPECT_EQ(l.count(QStringLiteral("Bruno Reis")), 2);
}

TEST_F(RelatorioTest, SumsCountOnlyRowsThatPrinted)
{
    // The hidden row carries a large amount, 999,99, so that counting it by mistake would show at
    // once. The two rows left give 10,00 + 5,00 = 15,00 and a quantity of 2,000.
    RelatorioVendas v;
    v.linha("Norte", "Ana", "Arroz", 1000, 1000);
    v.linha("Norte", "Ana", "Oculto", 1000, 99999);
    v.linha("Norte", "Ana", "Feijão", 1000, 500);
    // Replaces the colour-switching hook set by the constructor. The report has already moved to
    // the row when the hook runs, so r.valor() reads the row about to print.
    v.r.detalhe().antesImprimir = [&v](Banda &) { return v.r.valor(QStringLiteral("PRODUTO")).toString() != QLatin1String("Oculto"); };
    const QStringList l = Linhas(FerramentasPdf::Texto(pdf(v.r.prepara())));
    EXPECT_FALSE(l.join(u' ').contains(QStringLiteral("Oculto")));
    EXPECT_TRUE(l.contains(QStringLiteral("Sub-total: 2,000 15,00"))) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("Total geral: 15,00")));
}

// With no rows, no group ever opens, so the region header and footer must be absent. The title and
// summary still print, and a sum over nothing shows 0,00, not blank text.
TEST_F(RelatorioTest, AnEmptyReportIsOnePageWithTitleAndZeroTotals)
{
    RelatorioVendas v;
    const Documento d = v.r.prepara();
    ASSERT_EQ(d.quantidade(), 1);
    const QStringList l = Linhas(FerramentasPdf::Texto(pdf(d)));
    EXPECT_TRUE(l.contains(QStringLiteral("Vendas por Região")));
    EXPECT_TRUE(l.contains(QStringLiteral("Total geral: 0,00")));
    EXPECT_FALSE(l.join(u' ').contains(QStringLiteral("Região:")));
}

TEST_F(RelatorioTest, DetailLinesAlternateWhiteAndLight3D)
{
    RelatorioVendas v;
    for (int i = 0; i < 4; ++i)
        v.linha("Norte", "Ana", "Item", 1000, 100);
    const Documento d = v.r.prepara();
    // The band backgrounds are the full-width rectangles, in printing order.
    QList<QColor> cores;
    // Text frames are narrower than the body, so the width of 190 picks out the band backgrounds.
    // The fill must be valid because a rectangle may also be a bare outline.
    for (const Primitiva &p : d.pagina(0).itens)
        if (p.tipo == Primitiva::Tipo::Retangulo && p.fundo.isValid() && qFuzzyCompare(p.ret.width(), 190.0))
            cores << p.fundo;
    // Stops the test here if the count is wrong, since the next lines index the list directly.
    ASSERT_EQ(cores.size(), 4);
    EXPECT_EQ(cores[0], Banda::corClara3D()); // white before the first line turns light
    EXPECT_EQ(cores[1], QColor(Qt::white));
    EXPECT_EQ(cores[2], Banda::corClara3D());
    EXPECT_EQ(cores[3], QColor(Qt::white));
}

// 100 lines of 6 mm: a title, a column header and a page footer leave room
// for 40-odd lines a page, so three pages.
struct RelatorioLongo {
    // Rows hold a zero-padded number, as in "Linha 007", so that each text is unique and no line
    // is the beginning of another. The table comes before the report that points to it.
    FonteTabela dados{{QStringLiteral("N")}};
    Relatorio r;
    // The line count sets the number of pages. The body less the footer is 271 mm. Page 1 also
    // loses 16 mm to the title and column header and holds 42 lines; later pages lose 6 mm and
    // hold 44. So 100 lines split 42 + 44 + 14, and 50 lines need two pages.
    explicit RelatorioLongo(int linhas = 100)
    {
        r.setFonte(&dados);
        for (int i = 1; i <= linhas; ++i)
            dados.adiciona({QStringLiteral("Linha %1").arg(i, 3, 10, QLatin1Char('0'))});
        r.titulo().altura = 10;
        r.titulo().rotulo({0, 0, 190, 10}, QStringLiteral("Relatório longo"));
        r.cabecalhoColunas().altura = 6;
        r.cabecalhoColunas().rotulo({0, 0, 60, 6}, QStringLiteral("Coluna"));
        r.detalhe().altura = 6;
        r.detalhe().campo({0, 0, 60, 6}, QStringLiteral("N"));
        r.rodapePagina().altura = 6;
        r.rodapePagina().numeroPagina({130, 0, 60, 6});
    }
};

// The total in "Página 1/3" is known only after the last page has been laid out, so checking it on
// page 1 shows that it is filled in afterwards.
TEST_F(RelatorioTest, PageXOfYIsRightOnEveryPageAndColumnTitlesRepeat)
{
    RelatorioLongo l;
    const Documento d = l.r.prepara();
    // Checked on the prepared document first and then on the PDF, which tells a layout error from
    // a writing error.
    ASSERT_EQ(d.quantidade(), 3);
    const QString arq = pdf(d);
    ASSERT_EQ(FerramentasPdf::Paginas(arq), 3);
    QStringList todas;
    for (int p = 1; p <= 3; ++p) {
        const QStringList linhas = Linhas(FerramentasPdf::Texto(arq, p));
        EXPECT_TRUE(linhas.contains(QStringLiteral("Página %1/3").arg(p))) << linhas.join(u'\n').toStdString();
        // The title opens the first page alone; from page 2 on the repeated column header comes
        // first.
        EXPECT_EQ(linhas.first(), p == 1 ? QStringLiteral("Relatório longo") : QStringLiteral("Coluna"));
        EXPECT_EQ(linhas.count(QStringLiteral("Coluna")), 1);
        for (const QString &s : linhas)
            if (s.startsWith(QLatin1String("Linha ")))
                todas << s;
    }
    // Lines are gathered across the pages, so the size and the loop below show that no row is
    // lost, repeated or moved at a page break.
    ASSERT_EQ(todas.size(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(todas[i], QStringLiteral("Linha %1").arg(i + 1, 3, 10, QLatin1Char('0')));
}

TEST_F(RelatorioTest, ABandNeverCrossesThePageFooter)
{
    RelatorioLongo l;
    const Documento d = l.r.prepara();
    for (int p = 0; p < d.quantidade(); ++p) {
        double rodape = 0, fimCorpo = 0;
        // The page number sits at the top of its footer band, so its top is the footer's top. The
        // lowest bottom edge among the other primitives is where the body ends.
        for (const Primitiva &pr : d.pagina(p).itens) {
            if (pr.numeracao)
                rodape = pr.ret.top();
            else
                fimCorpo = std::max(fimCorpo, pr.ret.bottom());
        }
        // Sheet height less the bottom margin and the 6 mm footer: 281 mm. It holds on the last
        // page too, where the body ends much higher, because the footer stays at the foot and does
        // not follow the last line.
        EXPECT_DOUBLE_EQ(rodape, 297 - 10 - 6);
        EXPECT_LE(fimCorpo, rodape + 1e-6) << "page " << p + 1;
    }
}

// One row holds a 120-line memo in a band only 5 mm high, so the band has to grow and then be cut
// between two lines. The page header and footer must appear on the continued pages, and the
// summary must follow the end of the memo.
TEST_F(RelatorioTest, AMemoLongerThanAPageContinuesOnTheNext)
{
    FonteTabela dados{{QStringLiteral("OBS")}};
    QStringList texto;
    for (int i = 1; i <= 120; ++i)
        texto << QStringLiteral("Observação %1").arg(i, 3, 10, QLatin1Char('0'));
    dados.adiciona({texto.join(u'\n')});
    Relatorio r;
    r.setFonte(&dados);
    r.cabecalhoPagina().altura = 8;
    r.cabecalhoPagina().rotulo({0, 0, 100, 8}, QStringLiteral("Cabeçalho"));
    r.detalhe().altura = 5;
    r.detalhe().rotulo({0, 0, 20, 5}, QStringLiteral("Obs.:"));
    r.detalhe().memoCampo({25, 0, 120, 5}, QStringLiteral("OBS"));
    r.resumo().altura = 6;
    r.resumo().rotulo({0, 0, 60, 6}, QStringLiteral("Fim do relatório"));
    r.rodapePagina().altura = 6;
    r.rodapePagina().numeroPagina({130, 0, 60, 6});
    const Documento d = r.prepara();
    ASSERT_GE(d.quantidade(), 2);
    const QString arq = pdf(d);
    QStringList vistas;
    for (int p = 1; p <= d.quantidade(); ++p) {
        const QStringList linhas = Linhas(FerramentasPdf::Texto(arq, p));
        EXPECT_EQ(linhas.first(), QStringLiteral("Cabeçalho")) << "page " << p;
        EXPECT_EQ(linhas.last(), QStringLiteral("Página %1/%2").arg(p).arg(d.quantidade()));
        for (const QString &s : linhas) {
            // The label "Obs.:" can share a line with the first memo line, so the expression takes
            // just the numbered part and the whole list can be compared below.
            const auto m = QRegularExpression(QStringLiteral("Observação \\d{3}")).match(s);
            if (m.hasMatch())
                vistas << m.captured(0);
        }
        if (p == 1) {
            EXPECT_TRUE(linhas.join(u' ').contains(QStringLiteral("Observação 001")));
        }
    }
    EXPECT_EQ(vistas, texto); // every line once, in order, none lost at the cut
    EXPECT_TRUE(FerramentasPdf::Texto(arq, d.quantidade()).contains(QStringLiteral("Fim do relatório")));
}

// Lines are broken by measured width, not by number of characters, and a line break in the text
// starts a new line whatever room is left on the current one.
TEST(Medida, WrappedLinesFitTheirWidthAndKeepEveryWord)
{
    const QFont f = FontePadrao();
    const QString texto = QStringLiteral("Produto com descrição bastante comprida que certamente não cabe numa linha "
                                         "só de quarenta milímetros de largura, e mais um pouco.\nSegundo parágrafo");
    const QStringList linhas = QuebraLinhas(f, texto, 40);
    ASSERT_GT(linhas.size(), 3);
    for (const QString &l : linhas)
        EXPECT_LE(LarguraTexto(f, l), 40.0 + 1e-6) << l.toStdString();
    // Joining the pieces with blanks must give the source text back. Both sides are simplified, so
    // blanks lost or added at a break do not count, but a lost or split word does.
    EXPECT_EQ(linhas.join(u' ').simplified(), QString(texto).replace(u'\n', u' ').simplified());
    EXPECT_EQ(linhas.last(), QStringLiteral("Segundo parágrafo"));
}

// A roll has no fixed length, so the page height is the sum of what was printed and the two
// vertical margins, and the seven rows never cause a page break.
TEST_F(RelatorioTest, ARollPageEndsRightAfterItsLastBand)
{
    FonteTabela dados{{QStringLiteral("ITEM")}};
    for (int i = 0; i < 7; ++i)
        dados.adiciona({QStringLiteral("Item %1").arg(i)});
    Relatorio r;
    r.papel = Papel::Bobina(80);
    // The side margins of 3 mm leave 80 - 3 - 3 = 74 mm, which is the width of the frames below.
    r.margens = {3, 2, 3, 4};
    r.setFonte(&dados);
    r.titulo().altura = 10;
    r.titulo().rotulo({0, 0, 74, 10}, QStringLiteral("CUPOM")).alinha(Qt::AlignCenter);
    r.detalhe().altura = 4.5;
    r.detalhe().campo({0, 0, 74, 4.5}, QStringLiteral("ITEM"));
    r.resumo().altura = 6;
    r.resumo().rotulo({0, 0, 74, 6}, QStringLiteral("Obrigado"));
    const Documento d = r.prepara();
    ASSERT_EQ(d.quantidade(), 1);
    // Margin, title, seven lines of 4.5, summary and margin: 2 + 10 + 31.5 + 6 + 4 = 53.5 mm.
    const double esperado = 2 + 10 + 7 * 4.5 + 6 + 4;
    EXPECT_NEAR(d.pagina(0).tamanho.height(), esperado, 1e-6);
    EXPECT_DOUBLE_EQ(d.pagina(0).tamanho.width(), 80);
    const QString arq = pdf(d);
    const QSizeF pts = FerramentasPdf::TamanhoPagina(arq);
    // The PDF states its page size in points, 72 to the inch: 80 mm is about 226.8 and 53.5 mm
    // about 151.7. One point of slack allows for rounding when the file is written.
    EXPECT_NEAR(pts.width(), 80 / 25.4 * 72, 1.0);
    EXPECT_NEAR(pts.height(), esperado / 25.4 * 72, 1.0);
    const QStringList l = Linhas(FerramentasPdf::Texto(arq));
    EXPECT_EQ(l.last(), QStringLiteral("Obrigado"));
}

TEST_F(RelatorioTest, ChainedReportsContinueOrRestartPageNumbers)
{
    // These take 3, 2 and 1 pages. All three reports must stay alive until comp.prepara() has run.
    RelatorioLongo a(100), b(50), c(10);
    Composicao comp;
    comp.adiciona(a.r);
    comp.adiciona(b.r);        // continues: 3 + 2 pages
    comp.adiciona(c.r, true);  // its own numbering
    const Documento d = comp.prepara();
    ASSERT_EQ(d.quantidade(), 6);
    const QString arq = pdf(d);
    // The total belongs to a numbering run and not to the document: the first two reports share a
    // run of five, and the third starts again with a total of one.
    const QStringList esperado = {QStringLiteral("Página 1/5"), QStringLiteral("Página 2/5"), QStringLiteral("Página 3/5"),
                                  QStringLiteral("Página 4/5"), QStringLiteral("Página 5/5"), QStringLiteral("Página 1/1")};
    for (int p = 1; p <= 6; ++p)
        EXPECT_TRUE(Linhas(FerramentasPdf::Texto(arq, p)).contains(esperado[p - 1])) << p;
}

// The sub-detail has its own source, hook, detail band and footer, and runs after each row of the
// main detail. Bruno has no items, so neither item lines nor a footer may follow his name.
TEST_F(RelatorioTest, SubDetailPrintsItsOwnRowsUnderEachRowWithItsOwnHookAndSums)
{
    FonteTabela clientes{{QStringLiteral("ID"), QStringLiteral("NOME")}};
    clientes.adiciona({1, QStringLiteral("Ana")});
    clientes.adiciona({2, QStringLiteral("Bruno")});
    clientes.adiciona({3, QStringLiteral("Carla")});
    const QList<QVariantList> todos = {{1, QStringLiteral("Arroz"), Dinheiro(1000)},
                                       {1, QStringLiteral("Feijão"), Dinheiro(250)},
                                       {3, QStringLiteral("Café"), Dinheiro(1899)}};
    // Stays empty until the hook fills it, so the report cannot have read any items before the
    // first client is current.
    FonteTabela itens{{QStringLiteral("ID_CLIENTE"), QStringLiteral("DESCR"), QStringLiteral("VALOR")}};
    Relatorio r;
    r.setFonte(&clientes);
    r.detalhe().altura = 6;
    r.detalhe().campo({0, 0, 60, 6}, QStringLiteral("NOME"));
    SubDetalhe &sub = r.adicionaSubDetalhe();
    sub.fonte = &itens;
    QStringList chamadas;
    // Runs once per client, before the item rows are read, which is what lets it change the table
    // they come from. The main report stands on the client's row, so its ID is available through
    // r.valor().
    sub.antesImprimir = [&](SubDetalhe &) {
        // Loads the client's items, as a query bound to the current client would.
        const int id = r.valor(QStringLiteral("ID")).toInt();
        chamadas << QString::number(id);
        // Without this the items of earlier clients would stay in the table and print again under
        // the next one.
        itens.limpa();
        for (const auto &l : todos)
            if (l.at(0).toInt() == id)
                itens.adiciona(l);
        return true;
    };
    sub.detalhe.altura = 5;
    sub.detalhe.campo({10, 0, 60, 5}, QStringLiteral("DESCR"));
    sub.detalhe.campo({80, 0, 30, 5}, QStringLiteral("VALOR"), QStringLiteral("#,##0.00"));
    sub.rodape.altura = 5;
    sub.rodape.rotulo({10, 0, 60, 5}, QStringLiteral("Itens do cliente:"));
    sub.rodape.total({80, 0, 30, 5}, QStringLiteral("VALOR"), QStringLiteral("#,##0.00"));
    const QStringList l = Linhas(FerramentasPdf::Texto(pdf(r.prepara())));
    // Shows that the hook ran for Bruno too, though it loaded nothing, and that it never ran twice
    // for one client.
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // Carla's footer shows 18,99 and not 31,49, so the sum starts again for each client and does
    // not carry Ana's 12,50 forward.
    const QStringList esperado = {QStringLiteral("Ana"), QStringLiteral("Arroz 10,00"), QStringLiteral("Feijão 2,50"),
                                  QStringLiteral("Itens do cliente: 12,50"), QStringLiteral("Bruno"), QStringLiteral("Carla"),
                                  QStringLiteral("Café 18,99"), QStringLiteral("Itens do cliente: 18,99")};
    EXPECT_EQ(l, esperado);
}

// A total in the page footer covers the rows of its own page. With 271 mm for lines of 6, the
// pages hold 45, 45 and 10 rows.
TEST_F(RelatorioTest, PageTotalsRestartOnEveryPage)
{
    FonteTabela dados{{QStringLiteral("V")}};
    for (int i = 0; i < 100; ++i)
        dados.adiciona({1});
    Relatorio r;
    r.setFonte(&dados);
    r.detalhe().altura = 6;
    r.detalhe().campo({0, 0, 20, 6}, QStringLiteral("V"));
    r.rodapePagina().altura = 6;
    Total &t = r.rodapePagina().total({0, 0, 60, 6}, QStringLiteral("V"), QStringLiteral("0"));
    // Counts rows instead of adding up the field. Since each row holds 1, a sum would print the
    // same digits here.
    t.operacao = Total::Operacao::Contagem;
    const Documento d = r.prepara();
    ASSERT_EQ(d.quantidade(), 3);
    const QString arq = pdf(d);
    int soma = 0;
    for (int p = 1; p <= 3; ++p) {
        const QStringList l = Linhas(FerramentasPdf::Texto(arq, p));
        // Detail lines print just "1", so counting them gives the rows on the page. The footer's
        // own number is 45 or 10 and cannot be mistaken for one of them.
        const int linhasNaPagina = int(l.count(QStringLiteral("1")));
        EXPECT_EQ(l.last(), QString::number(linhasNaPagina)) << p;
        soma += linhasNaPagina;
    }
    EXPECT_EQ(soma, 100);
}

TEST_F(RelatorioTest, PdfCarriesTitleAndAuthorAndGoesToADevice)
{
    RelatorioLongo l(3);
    const Documento d = l.r.prepara();
    QBuffer memoria;
    memoria.open(QIODevice::WriteOnly);
    // Writes to an open device instead of a path. The bytes are then copied to a file because
    // pdfinfo is run on a file name.
    ASSERT_TRUE(d.salvaPDF(&memoria, QStringLiteral("Relatório de Ações"), QStringLiteral("Maria Operadora")));
    ASSERT_TRUE(memoria.data().startsWith("%PDF-"));
    const QString arq = dir.filePath(QStringLiteral("mem.pdf"));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(memoria.data());
    f.close();
    const QString info = FerramentasPdf::Executa(QStringLiteral("pdfinfo"), {arq});
    EXPECT_TRUE(info.contains(QStringLiteral("Relatório de Ações"))) << info.toStdString();
    // The -meta option prints the XMP metadata, which a PDF keeps apart from its information
    // dictionary, so the author is looked for there as well.
    const QString meta = FerramentasPdf::Executa(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), arq});
    EXPECT_TRUE(meta.contains(QStringLiteral("Maria Operadora"))) << meta.toStdString();
}

TEST_F(RelatorioTest, AnUnwritablePdfFailsWithAMessageAndLeavesNoFile)
{
    RelatorioLongo l(3);
    // The parent directories do not exist, so the file cannot be opened. Saving must report this
    // through its result and the message, and must not create the path.
    const QString arq = dir.filePath(QStringLiteral("nao/existe/saida.pdf"));
    QString erro;
    EXPECT_FALSE(l.r.prepara().salvaPDF(arq, {}, {}, &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao gerar PDF."))) << erro.toStdString();
    EXPECT_FALSE(QFile::exists(arq));
}

// Elements keep whatever a hook last gave them, so the hook has to set both text and visibility on
// each row. If it only hid the total for the free item, the total would stay hidden for the rows
// after it.
TEST_F(RelatorioTest, AHookChangesAndHidesElementsRowByRowAndAGroupCanStartAPage)
{
    FonteTabela dados{{QStringLiteral("REGIAO"), QStringLiteral("PRODUTO"), QStringLiteral("TOTAL")}};
    dados.adiciona({QStringLiteral("Norte"), QStringLiteral("Arroz"), Dinheiro(1000)});
    dados.adiciona({QStringLiteral("Norte"), QStringLiteral("Brinde"), Dinheiro(0)});
    dados.adiciona({QStringLiteral("Sul"), QStringLiteral("Café"), Dinheiro(2000)});
    Relatorio r;
    r.setFonte(&dados);
    Grupo &g = r.adicionaGrupoCampo(QStringLiteral("REGIAO"));
    // Two regions give two pages, so the first group must not open a page of its own in front of
    // its header.
    g.novaPagina = true;
    g.cabecalho->altura = 6;
    g.cabecalho->campo({0, 0, 60, 6}, QStringLiteral("REGIAO"));
    Banda &d = r.detalhe();
    d.altura = 5;
    d.campo({10, 0, 40, 5}, QStringLiteral("PRODUTO"));
    d.campo({60, 0, 30, 5}, QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"));
    // Starts empty and gets a name, because the hook looks elements up by name. A field is found
    // under its field name, as TOTAL is below.
    d.rotulo({100, 0, 30, 5}, QString()).chamado(QStringLiteral("SITUACAO"));
    d.antesImprimir = [&r](Banda &b) {
        const bool gratis = r.valor(QStringLiteral("TOTAL")).value<Currency>().isZero();
        // The lookup returns a general element, and the cast to Texto holds because this one was
        // created by rotulo(). If another kind of element took this name, the cast would no longer
        // be valid.
        static_cast<Texto *>(b.elemento(QStringLiteral("SITUACAO")))->texto =
            gratis ? QStringLiteral("GRÁTIS") : QStringLiteral("PAGO");
        b.elemento(QStringLiteral("TOTAL"))->visivel = !gratis;
        return true;
    };
    const Documento doc = r.prepara();
    ASSERT_EQ(doc.quantidade(), 2);
    const QString arq = pdf(doc);
    EXPECT_EQ(Linhas(FerramentasPdf::Texto(arq, 1)),
              (QStringList{QStringLiteral("Norte"), QStringLiteral("Arroz 10,00 PAGO"), QStringLiteral("Brinde GRÁTIS")}));
    EXPECT_EQ(Linhas(FerramentasPdf::Texto(arq, 2)), (QStringList{QStringLiteral("Sul"), QStringLiteral("Café 20,00 PAGO")}));
}

TEST_F(RelatorioTest, AGroupHeaderMovesToTheNextPageWithItsFirstLine)
{
    // Group A fills 6 + 44 x 6 = 270 of the 277 mm: B's header would fit, its
    // first line would not.
    FonteTabela dados{{QStringLiteral("G"), QStringLiteral("N")}};
    // The count is chosen for the fit: the next header would end at 276 mm, inside the body, but
    // its first line would end at 282. Changing a height or the number of rows can make the test
    // pass without testing anything.
    for (int i = 0; i < 44; ++i)
        dados.adiciona({QStringLiteral("Grupo A"), QStringLiteral("a%1").arg(i)});
    dados.adiciona({QStringLiteral("Grupo B"), QStringLiteral("b0")});
    Relatorio r;
    r.setFonte(&dados);
    Grupo &g = r.adicionaGrupoCampo(QStringLiteral("G"));
    g.cabecalho->altura = 6;
    g.cabecalho->campo({0, 0, 60, 6}, QStringLiteral("G"));
    r.detalhe().altura = 6;
    r.detalhe().campo({10, 0, 60, 6}, QStringLiteral("N"));
    const Documento d = r.prepara();
    ASSERT_EQ(d.quantidade(), 2);
    const QString arq = pdf(d);
    // The header must not be left alone at the foot of page 1, so the text is looked for there
    // before page 2 is compared as a whole.
    EXPECT_FALSE(FerramentasPdf::Texto(arq, 1).contains(QStringLiteral("Grupo B")));
    EXPECT_EQ(Linhas(FerramentasPdf::Texto(arq, 2)), (QStringList{QStringLiteral("Grupo B"), QStringLiteral("b0")}));
}

TEST(Fontes, OfficeFamiliesMapToInstalledTwinsAndAMissingOneWarnsOnce)
{
    EXPECT_EQ(FamiliaInstalada(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(FamiliaInstalada(QStringLiteral("Times New Roman")), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(FamiliaInstalada(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(FamiliaInstalada(QStringLiteral("DejaVu Sans Mono")), QStringLiteral("DejaVu Sans Mono"));
    // Static because the message handler must be a plain function pointer: a lambda can only
    // become one if it captures nothing, and it can still reach a static variable.
    static int avisos = 0;
    const auto anterior = qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext &, const QString &m) {
        if (tipo == QtWarningMsg && m.contains(QStringLiteral("Fonte Inexistente XYZ")))
            ++avisos;
    });
    EXPECT_EQ(FamiliaInstalada(QStringLiteral("Fonte Inexistente XYZ")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(FamiliaInstalada(QStringLiteral("Fonte Inexistente XYZ")), QStringLiteral("DejaVu Sans"));
    // The earlier handler goes back before the count is checked, so later tests do not keep
    // sending their messages through this lambda.
    qInstallMessageHandler(anterior);
    EXPECT_EQ(avisos, 1);
}

TEST(Fontes, OtherFamiliesTheMachineHasAreNeverUsed)
{
    // scripts/install-deps installs these, so the proof runs where the tests run
    const QStringList instaladas = QFontDatabase::families();
    // Being installed is not enough for a family to be used. These are present on the machine and
    // must still give the fallback, so a report looks the same whatever other fonts a machine has.
    for (const char *outra : {"Noto Sans Mono", "Nimbus Sans", "Nimbus Mono PS", "Lato", "Droid Sans Fallback"}) {
        // (a family installed twice is listed with its foundry: "Nimbus Sans [UKWN]")
        const bool instalada = std::any_of(instaladas.begin(), instaladas.end(), [outra](const QString &f) {
            return f == QLatin1String(outra) || f.startsWith(QLatin1String(outra) + QLatin1String(" ["));
        });
        // If the family were missing, the fallback would be returned anyway and the next check
        // would prove nothing, so a missing font fails the test.
        ASSERT_TRUE(instalada) << outra << " is not installed";
        EXPECT_EQ(FamiliaInstalada(QString::fromLatin1(outra)), QStringLiteral("DejaVu Sans")) << outra;
    }
    // the office families these machines resolve to those others
    EXPECT_EQ(FamiliaInstalada(QStringLiteral("Consolas")), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(FamiliaInstalada(QStringLiteral("Helvetica")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(FamiliaInstalada(QStringLiteral("Courier")), QStringLiteral("Liberation Mono"));
    // what is drawn is that family, at the size asked
    const QFont f = Fonte(QStringLiteral("Consolas"), 8);
    // QFontInfo reports the font Qt really picked, whereas the QFont itself would only repeat the
    // name that was asked for.
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(f.pointSizeF(), 8.0);
    EXPECT_EQ(QFontInfo(Prepara(QFont(QStringLiteral("Lato")))).family(), QStringLiteral("DejaVu Sans"));
}

} // namespace

namespace {

// Where the summary band landed: its page (0-based) and its top, mm.
std::pair<int, double> OndeFicou(const Documento &d, const QString &texto)
{
    // Compares the whole text and returns the first match in page order. A page of -1 means the
    // text was not printed, so callers check the page before trusting the position.
    for (int p = 0; p < d.quantidade(); ++p)
        for (const Primitiva &pr : d.pagina(p).itens)
            if (pr.texto == texto)
                return {p, pr.ret.top()};
    return {-1, 0};
}

} // namespace

// A hook can ask for a page break before its own band while it runs. The break is made at once,
// the band lands at the top margin of the new page, and the hook is not called a second time.
TEST_F(RelatorioTest, BandaPedeNovaPaginaUmaVezSoQuandoAPaginaTemCorpo)
{
    FonteTabela dados{{QStringLiteral("N")}};
    for (int i = 0; i < 3; ++i)
        dados.adiciona({i});
    Relatorio r;
    r.setFonte(&dados);
    r.detalhe().altura = 5;
    r.detalhe().campo({0, 0, 50, 5}, QStringLiteral("N"));
    r.resumo().altura = 5;
    r.resumo().rotulo({0, 0, 50, 5}, QStringLiteral("RESUMO"));
    int chamadas = 0;
    // The answer depends on the current page. If the hook ran again after the break, it would see
    // page 2 and clear the flag, which is why the calls are counted.
    r.resumo().antesImprimir = [&](Banda &b) {
        ++chamadas;
        b.novaPaginaAntes = r.paginaAtual() == 1;
        return true;
    };
    const Documento d = r.prepara();
    ASSERT_EQ(d.quantidade(), 2);
    EXPECT_EQ(OndeFicou(d, QStringLiteral("RESUMO")).first, 1);
    EXPECT_NEAR(OndeFicou(d, QStringLiteral("RESUMO")).second, r.margens.superior, 0.01);
    EXPECT_EQ(chamadas, 1);

    // A page with nothing in its body yet does not open another one.
    dados.limpa();
    // The same report is prepared again with no rows. The hook still asks for a new page on page
    // 1, but the body is empty there, so the request is ignored and no blank first page appears.
    const Documento vazio = r.prepara();
    EXPECT_EQ(vazio.quantidade(), 1);
    EXPECT_EQ(OndeFicou(vazio, QStringLiteral("RESUMO")).first, 0);
}

namespace {

// The top of the first text primitive with that text on the page, -1 without one.
double TopoDoTexto(const Pagina &p, const QString &texto)
{
    // Looks at text primitives only, so a frame or picture cannot match, and an empty search text
    // can only match an empty text.
    for (const Primitiva &pr : p.itens)
        if (pr.tipo == Primitiva::Tipo::Texto && pr.texto == texto)
            return pr.ret.top();
    return -1;
}

} // namespace

// Bands of one kind print in the order they were added. With two detail bands, both print for a
// row before the source moves on, giving Item 1, Sub 1, Item 2 and not three Items followed by
// three Subs.
TEST_F(RelatorioTest, SeveralBandsOfAKindPrintInOrderAndEachDetailBandForEveryRow)
{
    FonteTabela dados{{QStringLiteral("N")}};
    for (int i = 1; i <= 3; ++i)
        dados.adiciona({i});
    Relatorio r;
    r.setFonte(&dados);
    r.titulo().altura = 6;
    r.titulo().rotulo({0, 0, 80, 6}, QStringLiteral("Titulo A"));
    Banda &titulo2 = r.adicionaBanda(TipoBanda::Titulo);
    titulo2.altura = 6;
    titulo2.rotulo({0, 0, 80, 6}, QStringLiteral("Titulo B"));
    r.detalhe().altura = 5;
    // The hook writes into this element through a reference, and more bands are added afterwards,
    // so adding a band must not move the elements that already exist.
    Texto &item = r.detalhe().rotulo({0, 0, 20, 5}, {});
    r.detalhe().antesImprimir = [&](Banda &) {
        item.texto = QStringLiteral("Item ") + r.valor(QStringLiteral("N")).toString();
        return true;
    };
    Banda &det2 = r.adicionaBanda(TipoBanda::Detalhe);
    det2.altura = 5;
    Texto &sub = det2.rotulo({0, 0, 20, 5}, {});
    det2.antesImprimir = [&](Banda &) {
        sub.texto = QStringLiteral("Sub ") + r.valor(QStringLiteral("N")).toString();
        return true;
    };
    // Added before the first footer gets its height and text, yet it still prints second:
    // rodapePagina() stands for the first band of its kind, whenever it is filled in.
    Banda &rod2 = r.adicionaBanda(TipoBanda::RodapePagina);
    r.rodapePagina().altura = 5;
    r.rodapePagina().rotulo({0, 0, 60, 5}, QStringLiteral("Rodape A"));
    rod2.altura = 5;
    rod2.rotulo({0, 0, 60, 5}, QStringLiteral("Rodape B"));
    Banda &resumo2 = r.adicionaBanda(TipoBanda::Resumo);
    resumo2.altura = 5;
    resumo2.rotulo({0, 0, 60, 5}, QStringLiteral("Fim"));

    const Documento d = r.prepara();
    ASSERT_EQ(d.quantidade(), 1);
    const QStringList linhas = Linhas(FerramentasPdf::Texto(pdf(d), 1));
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("Titulo A"), QStringLiteral("Titulo B"), QStringLiteral("Item 1"),
                                   QStringLiteral("Sub 1"), QStringLiteral("Item 2"), QStringLiteral("Sub 2"),
                                   QStringLiteral("Item 3"), QStringLiteral("Sub 3"), QStringLiteral("Fim"),
                                   QStringLiteral("Rodape A"), QStringLiteral("Rodape B")}))
        << linhas.join(u'|').toStdString();
    // Both page footers sit at the foot of the page, the second under the first.
    const Pagina &p = d.pagina(0);
    // The stack is measured from the foot up: the last footer starts at 282 mm and the one above
    // it at 277, so the body has to give up 10 mm for the two.
    EXPECT_DOUBLE_EQ(TopoDoTexto(p, QStringLiteral("Rodape B")), 297 - 10 - 5);
    EXPECT_DOUBLE_EQ(TopoDoTexto(p, QStringLiteral("Rodape A")), 297 - 10 - 10);
}

// Group and sub-detail bands belong to the object that drives them, so they come from
// adicionaGrupoCampo() or adicionaSubDetalhe(). Adding one straight to the report throws, and the
// report is left with the one detail band it began with.
TEST_F(RelatorioTest, GroupAndSubDetailBandsAreNotAddedToTheReport)
{
    Relatorio r;
    EXPECT_THROW(r.adicionaBanda(TipoBanda::CabecalhoGrupo), std::invalid_argument);
    EXPECT_THROW(r.adicionaBanda(TipoBanda::RodapeGrupo), std::invalid_argument);
    EXPECT_THROW(r.adicionaBanda(TipoBanda::SubDetalhe), std::invalid_argument);
    EXPECT_EQ(r.bandas(TipoBanda::Detalhe).size(), 1u);
}

TEST_F(RelatorioTest, AfterPrintRunsOncePerPrintingWithItsRowAndNeverForASkippedBand)
{
    FonteTabela dados{{QStringLiteral("N")}};
    for (int i = 1; i <= 4; ++i)
        dados.adiciona({i});
    Relatorio r;
    r.setFonte(&dados);
    r.detalhe().altura = 5;
    // This text shows the order of events. Row 1 prints "primeira" and only then does the hook
    // change it, row 2 is skipped, and row 3 prints "depois da 1". The text set after row 3 is
    // never seen because row 4 is skipped too.
    Texto &texto = r.detalhe().rotulo({0, 0, 60, 5}, QStringLiteral("primeira"));
    // Even rows are skipped; what a printing leaves behind is what the next shows.
    r.detalhe().antesImprimir = [&](Banda &) { return r.valor(QStringLiteral("N")).toInt() % 2 == 1; };
    QList<int> linhasDepois;
    // Runs once the band is drawn and while the source is still on that row, so r.valor() gives
    // the row just printed and not the next one.
    r.detalhe().depoisImprimir = [&](Banda &) {
        linhasDepois << r.valor(QStringLiteral("N")).toInt();
        texto.texto = QStringLiteral("depois da %1").arg(r.valor(QStringLiteral("N")).toInt());
    };
    int titulos = 0;
    r.titulo().altura = 5;
    // The title has a height but no elements, and it still counts as printed.
    r.titulo().depoisImprimir = [&](Banda &) { ++titulos; };
    const Documento d = r.prepara();
    EXPECT_EQ(linhasDepois, (QList<int>{1, 3}));
    EXPECT_EQ(titulos, 1);
    EXPECT_EQ(Linhas(FerramentasPdf::Texto(pdf(d), 1)),
              (QStringList{QStringLiteral("primeira"), QStringLiteral("depois da 1")}));
}

// The column footer follows the last line wherever that ends, while the page footer stays at the
// foot of the sheet. Room for both is kept free: 277 less three bands of 6 leaves 259 mm, so the
// pages hold 43, 43 and 14 lines.
TEST_F(RelatorioTest, TheColumnFooterClosesTheBodyOfEveryPageAboveThePageFooter)
{
    FonteTabela dados{{QStringLiteral("V")}};
    for (int i = 0; i < 100; ++i)
        dados.adiciona({1});
    Relatorio r;
    r.setFonte(&dados);
    r.cabecalhoColunas().altura = 6;
    r.cabecalhoColunas().rotulo({0, 0, 40, 6}, QStringLiteral("Coluna"));
    r.detalhe().altura = 6;
    r.detalhe().campo({0, 0, 20, 6}, QStringLiteral("V"));
    r.rodapeColunas().altura = 6;
    r.rodapeColunas().rotulo({0, 0, 20, 6}, QStringLiteral("Linhas:"));
    Total &t = r.rodapeColunas().total({20, 0, 30, 6}, QStringLiteral("V"), QStringLiteral("0"));
    t.operacao = Total::Operacao::Contagem;
    // Left alignment sets the number right after its label, and the two are read as one line,
    // "Linhas: 43".
    t.alinha(Qt::AlignLeft | Qt::AlignVCenter);
    r.rodapePagina().altura = 6;
    r.rodapePagina().numeroPagina({0, 0, 60, 6});
    const Documento d = r.prepara();
    ASSERT_EQ(d.quantidade(), 3);
    const QString arq = pdf(d);
    int soma = 0;
    for (int p = 0; p < 3; ++p) {
        const Pagina &pg = d.pagina(p);
        double fimDetalhes = 0;
        double topoRodapeColunas = -1;
        double topoRodapePagina = -1;
        for (const Primitiva &pr : pg.itens) {
            // The three texts cannot be confused: the page number is flagged, the label is fixed,
            // and a count of 43 or 14 never equals the "1" of a detail line.
            if (pr.numeracao)
                topoRodapePagina = pr.ret.top();
            else if (pr.texto == QLatin1String("Linhas:"))
                topoRodapeColunas = pr.ret.top();
            else if (pr.texto == QLatin1String("1"))
                fimDetalhes = std::max(fimDetalhes, pr.ret.bottom());
        }
        // Right under the last detail line, and the page footer at the foot.
        EXPECT_NEAR(topoRodapeColunas, fimDetalhes, 1e-6) << "page " << p + 1;
        EXPECT_DOUBLE_EQ(topoRodapePagina, 297 - 10 - 6);
        // On a full page this is the check that counts, since there the column footer comes
        // closest to the page footer.
        EXPECT_LE(topoRodapeColunas + 6, topoRodapePagina + 1e-6);
        const QStringList l = Linhas(FerramentasPdf::Texto(arq, p + 1));
        const int naPagina = int(l.count(QStringLiteral("1")));
        EXPECT_TRUE(l.contains(QStringLiteral("Linhas: %1").arg(naPagina))) << l.join(u'|').toStdString();
        soma += naPagina;
    }
    EXPECT_EQ(soma, 100);
}

TEST_F(RelatorioTest, PdfCarriesSubjectAndKeywordsInItsInformationAndMetadata)
{
    RelatorioLongo l(3);
    const Documento d = l.r.prepara();
    // The ampersand, the angle brackets and the accents are there on purpose: the metadata is XML
    // and needs the first two escaped, while the information dictionary needs its own encoding for
    // accents.
    const InfoPDF info{QStringLiteral("DANFE - Nota fiscal nº 000.000.123"), QStringLiteral("Trovex"),
                       QStringLiteral("Documento auxiliar & cópia"),
                       QStringLiteral("Número:000.000.123; Destinatário: José <Ação> Ltda")};
    const QString arq = dir.filePath(QStringLiteral("info.pdf"));
    QString erro;
    ASSERT_TRUE(d.salvaPDF(arq, info, &erro)) << erro.toStdString();
    // pdfinfo pads its labels to a fixed width, so the expected strings below include those
    // blanks.
    const QString pdfinfo = FerramentasPdf::Executa(QStringLiteral("pdfinfo"), {arq});
    EXPECT_TRUE(pdfinfo.contains(QStringLiteral("Title:           DANFE - Nota fiscal nº 000.000.123")))
        << pdfinfo.toStdString();
    EXPECT_TRUE(pdfinfo.contains(QStringLiteral("Subject:         Documento auxiliar & cópia"))) << pdfinfo.toStdString();
    EXPECT_TRUE(pdfinfo.contains(QStringLiteral("Keywords:        Número:000.000.123; Destinatário: José <Ação> Ltda")))
        << pdfinfo.toStdString();
    EXPECT_TRUE(pdfinfo.contains(QStringLiteral("Author:          Trovex"))) << pdfinfo.toStdString();
    EXPECT_TRUE(pdfinfo.contains(QStringLiteral("Pages:           1"))) << pdfinfo.toStdString();
    const QString meta = FerramentasPdf::Executa(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), arq});
    // The raw XML is compared, so the brackets must appear as entities here, though pdfinfo showed
    // them plainly above.
    EXPECT_TRUE(meta.contains(QStringLiteral("<pdf:Keywords>Número:000.000.123; Destinatário: José &lt;Ação&gt; Ltda"
                                             "</pdf:Keywords>")))
        << meta.toStdString();
    // The pages are the same as without the information.
    EXPECT_EQ(Linhas(FerramentasPdf::Texto(arq, 1)), Linhas(FerramentasPdf::Texto(pdf(d), 1)));
    // The same through a device.
    QBuffer memoria;
    memoria.open(QIODevice::WriteOnly);
    ASSERT_TRUE(d.salvaPDF(&memoria, info));
    // The file must still end with the PDF end marker once the subject and keywords are in it. The
    // value after /Subject is a hexadecimal string that opens with FEFF, the byte order mark of
    // UTF-16 text.
    EXPECT_TRUE(memoria.data().endsWith("%%EOF\n"));
    EXPECT_TRUE(memoria.data().contains("/Subject <FEFF"));
}

// Two documents per row: the second fills the row the first added, and an odd
// count leaves the last row half filled.
TEST(FonteTabela, ARowFilledInTwoStepsKeepsBothHalvesAndAHalfRowStays)
{
    // The rows below pass one value for two columns, which leaves the second cell invalid until
    // define() fills it. Values 0, 1 and 2 make row 0 hold 0 and 1, and row 1 hold 2 and nothing.
    FonteTabela t({QStringLiteral("A_1"), QStringLiteral("A_2")});
    for (int i = 0; i < 3; ++i) {
        const QString v = QString::number(i);
        if (i % 2 == 0)
            t.adiciona({v});
        else
            ASSERT_TRUE(t.define(t.quantidade() - 1, QStringLiteral("A_2"), v));
    }
    ASSERT_EQ(t.quantidade(), 2);
    EXPECT_EQ(t.valor(0, QStringLiteral("A_1")).toString(), QStringLiteral("0"));
    EXPECT_EQ(t.valor(0, QStringLiteral("A_2")).toString(), QStringLiteral("1"));
    EXPECT_EQ(t.valor(1, QStringLiteral("A_1")).toString(), QStringLiteral("2"));
    EXPECT_FALSE(t.valor(1, QStringLiteral("A_2")).isValid());
    // Row 2 is one past the end and "B" is no column. Both calls must return false without adding
    // a row or a column, and the value read afterwards shows the table is unchanged.
    EXPECT_FALSE(t.define(2, QStringLiteral("A_1"), 1));
    EXPECT_FALSE(t.define(0, QStringLiteral("B"), 1));
    EXPECT_EQ(t.valor(0, QStringLiteral("A_1")).toString(), QStringLiteral("0"));
}

// Scaling multiplies band heights, element frames and font sizes, including those inside groups.
// At 0.8, a height of 20 becomes 16, the frame (10, 4, 50, 8) becomes (8, 3.2, 40, 6.4) and 10
// points become 8.
TEST(RelatorioEscala, BandsFramesAndFontsScaleWhilePaperAndMarginsStay)
{
    Relatorio r;
    r.titulo().altura = 20;
    Texto &t = r.titulo().rotulo(QRectF(10, 4, 50, 8), QStringLiteral("Título"));
    t.tamanho(10);
    // The group key is a function here, not a field, so the report needs no source for this test.
    Grupo &g = r.adicionaGrupo([] { return QVariant(1); });
    g.cabecalho->altura = 10;
    g.cabecalho->rotulo(QRectF(0, 0, 20, 5), QStringLiteral("G"));
    const Margens antes = r.margens;
    r.escala(0.8);
    EXPECT_DOUBLE_EQ(r.titulo().altura, 16);
    EXPECT_EQ(t.ret, QRectF(8, 3.2, 40, 6.4));
    EXPECT_DOUBLE_EQ(t.fonte.pointSizeF(), 8);
    EXPECT_DOUBLE_EQ(g.cabecalho->altura, 8);
    EXPECT_EQ(g.cabecalho->elementos().front()->ret, QRectF(0, 0, 16, 4));
    EXPECT_DOUBLE_EQ(r.papel.largura, 210);
    EXPECT_DOUBLE_EQ(r.margens.esquerda, antes.esquerda);
    // A factor of zero would flatten the whole report, so it is ignored and the height stays at 16
    // from the earlier call.
    r.escala(0);
    EXPECT_DOUBLE_EQ(r.titulo().altura, 16);
}

TEST_F(RelatorioTest, AFontChangedByAHookReachesOnlyTheLinesPrintedAfterTheChange)
{
    FonteTabela dados{{QStringLiteral("N")}};
    for (int i = 1; i <= 4; ++i)
        dados.adiciona({i});
    Relatorio r;
    r.setFonte(&dados);
    Banda &d = r.detalhe();
    d.altura = 5;
    Texto &t = d.campo({0, 0, 40, 5}, QStringLiteral("N"));
    // The hook edits the one font that all rows share. A printed line must keep the font as it was
    // at that moment, or the 12 points set for row 4 would show up in the rows before it.
    d.antesImprimir = [&](Banda &) {
        t.fonte.setBold(r.valor(QStringLiteral("N")).toInt() % 2 == 0);
        t.fonte.setPointSizeF(r.valor(QStringLiteral("N")).toInt() == 4 ? 12 : 9);
        return true;
    };
    const Documento doc = r.prepara();
    QStringList textos;
    QList<bool> negritos;
    QList<double> tamanhos;
    for (const Primitiva &p : doc.pagina(0).itens)
        if (p.tipo == Primitiva::Tipo::Texto) {
            textos << p.texto;
            negritos << p.fonte().bold();
            tamanhos << p.fonte().pointSizeF();
            // The printed font already names the installed family, so the mapping is done during
            // layout and not left to the PDF writer.
            EXPECT_EQ(p.fonte().family(), FamiliaInstalada(QStringLiteral("Liberation Sans")));
        }
    EXPECT_EQ(textos, (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(negritos, (QList<bool>{false, true, false, true}));
    EXPECT_EQ(tamanhos, (QList<double>{9, 9, 9, 12}));
}

// Copying a primitive must behave as a full copy for the picture, the rotation and the modules.
// Here the copy changes all of them and the original is read afterwards, which would expose any
// state the two still shared.
TEST(Primitiva, ACopyChangedAfterwardsLeavesTheOriginalsPictureTurnAndModulesAsTheyWere)
{
    const Primitiva simples;
    // These are the values of a primitive that has never had a picture, a rotation or modules set.
    EXPECT_EQ(simples.rotacao(), 0);
    EXPECT_TRUE(simples.imagem().isNull());
    EXPECT_EQ(simples.modo(), ModoImagem::Normal);
    EXPECT_DOUBLE_EQ(simples.opacidade(), 1.0);
    EXPECT_FALSE(simples.modulos());

    QImage vermelho(4, 4, QImage::Format_RGB32);
    vermelho.fill(Qt::red);
    Primitiva original;
    original.tipo = Primitiva::Tipo::Imagem;
    original.setImagem(vermelho, ModoImagem::Estica, 0.15);
    original.setRotacao(90);
    Primitiva copia = original;
    copia.setRotacao(0);
    // No opacity is given here, so the copy must go back to 1.0 and not keep the 0.15 it took from
    // the original.
    copia.setImagem(QImage(), ModoImagem::Centro);
    // The module list is shared through a pointer to const, so whoever holds it can read the
    // rectangles but not change them for the others.
    copia.setModulos(std::make_shared<const QList<QRectF>>(QList<QRectF>{QRectF(0, 0, 0.5, 1)}));

    EXPECT_EQ(original.rotacao(), 90);
    EXPECT_EQ(original.imagem().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(original.modo(), ModoImagem::Estica);
    EXPECT_DOUBLE_EQ(original.opacidade(), 0.15);
    EXPECT_FALSE(original.modulos());
    EXPECT_EQ(copia.rotacao(), 0);
    EXPECT_TRUE(copia.imagem().isNull());
    EXPECT_EQ(copia.modo(), ModoImagem::Centro);
    EXPECT_DOUBLE_EQ(copia.opacidade(), 1.0);
    ASSERT_TRUE(copia.modulos());
    EXPECT_EQ(copia.modulos()->size(), 1);
}

// A layout made of page headers only (a fiscal printout's first page): what does
// not fit under the headers before it continues on the next page, after that
// page's own header, and nothing lies below the sheet or over the page footer.
TEST_F(RelatorioTest, PageHeadersThatDoNotFitContinueOnTheNextPageAndAMemoFrameBreaksWithIt)
{
    // The report has no source and no detail band, so the second page comes only from header bands
    // that overflow. The first band has no hook and therefore repeats on both pages.
    Relatorio r;
    Banda &topo = r.cabecalhoPagina();
    topo.altura = 10;
    topo.rotulo({0, 0, 100, 10}, QStringLiteral("Cabeçalho"));
    // The bands that use this hook belong to page 1 and must not start again on page 2, even when
    // part of what they print ends up there.
    const auto primeira = [&r](Banda &) { return r.paginaAtual() == 1; };
    for (int i = 1; i <= 3; ++i) {
        Banda &b = r.adicionaBanda(TipoBanda::CabecalhoPagina);
        // The header and three of these boxes take 10 + 3 x 70 = 220 of the 271 mm above the page
        // footer. That leaves 51 mm for the memo, which needs far more.
        b.altura = 70;
        b.antesImprimir = primeira;
        b.retangulo({0, 0, 190, 70});
        b.rotulo({1, 1, 100, 5}, QStringLiteral("Quadro %1").arg(i));
    }
    QStringList obs;
    for (int i = 1; i <= 40; ++i)
        obs << QStringLiteral("Observação %1").arg(i, 2, 10, QLatin1Char('0'));
    Banda &memo = r.adicionaBanda(TipoBanda::CabecalhoPagina);
    memo.antesImprimir = primeira;
    memo.altura = 20;
    // The frame is much taller than its band, 40 x 3.6 + 2 = 146 mm, so it crosses the page break
    // together with the memo text and has to be cut there.
    memo.retangulo({0, 0, 190, 40 * 3.6 + 2}).nome = QStringLiteral("moldura");
    memo.memo({1, 1, 180, 5}, obs.join(u'\n')).tamanho(8);
    Banda &fim = r.adicionaBanda(TipoBanda::CabecalhoPagina);
    fim.altura = 8;
    fim.antesImprimir = primeira;
    fim.rotulo({0, 0, 100, 8}, QStringLiteral("Fim da primeira página"));
    r.rodapePagina().altura = 6;
    r.rodapePagina().numeroPagina({130, 0, 60, 6});
    const Documento d = r.prepara();
    ASSERT_EQ(d.quantidade(), 2);
    QStringList textos;
    for (int p = 0; p < d.quantidade(); ++p) {
        const double rodape = 297 - 10 - 6;
        for (const Primitiva &pr : d.pagina(p).itens) {
            // The page number lies in the footer, below the limit being checked, so it is left
            // out.
            if (pr.numeracao)
                continue;
            EXPECT_LE(pr.ret.bottom(), rodape + 1e-6) << "page " << p + 1 << " " << pr.texto.toStdString();
            if (pr.tipo == Primitiva::Tipo::Texto)
                textos << pr.texto;
        }
        // The list keeps growing from page to page, so one header is expected after page 1 and two
        // after page 2.
        EXPECT_EQ(textos.count(QStringLiteral("Cabeçalho")), p + 1) << "the header opens every page";
    }
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(textos.count(QStringLiteral("Quadro %1").arg(i)), 1);
    for (const QString &o : obs)
        EXPECT_EQ(textos.count(o), 1) << o.toStdString();
    EXPECT_EQ(textos.count(QStringLiteral("Fim da primeira página")), 1);
    // The memo's frame closes at the foot of page 1 and goes on at the top of page 2.
    const auto moldura = [&d](int p) {
        // The boxes on page 1 are as wide as the memo's frame. The last match wins, and the memo
        // is printed after them, so the frame is what remains.
        QRectF m;
        for (const Primitiva &pr : d.pagina(p).itens)
            if (pr.tipo == Primitiva::Tipo::Retangulo && pr.ret.width() > 189)
                m = pr.ret;
        return m;
    };
    // The first piece of the frame reaches exactly to the page footer at 281 mm. The second starts
    // at 20 mm, below the top margin and the repeated header.
    EXPECT_NEAR(moldura(0).bottom(), 297 - 10 - 6, 1e-6);
    EXPECT_NEAR(moldura(1).top(), 10 + 10, 1e-6);
    // Bottom edge of the lowest memo line on page 2, which must not run past the frame around it.
    const double ultimaObs = [&d] {
        double y = 0;
        for (const Primitiva &pr : d.pagina(1).itens)
            if (pr.texto.startsWith(QStringLiteral("Observação")))
                y = std::max(y, pr.ret.bottom());
        return y;
    }();
    EXPECT_LE(ultimaObs, moldura(1).bottom() + 1e-6);
}

// A table printed as memos side by side: a cell that wraps pushes the next row
// down in every column, so each row's cells start on one line.
TEST(PreencheColunas, ACellThatWrapsKeepsTheNextRowsCellsSideBySide)
{
    Banda b(TipoBanda::Detalhe);
    Texto &chassi = b.memo({0, 0, 40, 3});
    Texto &cor = b.memo({40, 0, 25, 3});
    const QString longa = QStringLiteral("AZUL MARINHO PEROLIZADO METÁLICO ESCURO");
    // Each inner list is one column, from top to bottom, and goes into the memo at the same
    // position. The function writes the memo texts itself and returns the number of lines they
    // share.
    const int n = PreencheColunas({&chassi, &cor}, {{QStringLiteral("CHASSI1"), QStringLiteral("CHASSI2")},
                                                   {longa, QStringLiteral("BRANCA")}});
    const QStringList c1 = chassi.texto.split(u'\n'), c2 = cor.texto.split(u'\n');
    // Breaks the text with the memo's own font and width, so the expected number of pieces comes
    // from the same measurements and not from a fixed count.
    const QStringList partes = QuebraLinhas(Prepara(cor.fonte), longa, cor.ret.width());
    ASSERT_GT(partes.size(), 1) << "the colour wraps in its column";
    EXPECT_EQ(n, partes.size() + 1);
    ASSERT_EQ(c1.size(), n);
    ASSERT_EQ(c2.size(), n);
    EXPECT_EQ(c1.at(0), QStringLiteral("CHASSI1"));
    // The first column is padded with blank lines to match the wrapped colour. If the colour takes
    // two lines, the column reads CHASSI1, an empty line, CHASSI2, and the second row starts at
    // index 2 in both columns.
    EXPECT_EQ(c1.indexOf(QStringLiteral("CHASSI2")), partes.size());
    EXPECT_EQ(c2.indexOf(QStringLiteral("BRANCA")), partes.size());
    EXPECT_EQ(c2.mid(0, partes.size()), partes);
    // The text already holds its line breaks. Breaking it again for printing must not add lines,
    // or the columns would drift apart on paper.
    EXPECT_EQ(LinhasQuebradas(cor), n);
}
