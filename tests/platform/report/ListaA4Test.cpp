// The one A4 list frame every library's list printouts are built on.
#include "platform/report/ListaA4.h"

#include "platform/core/Currency.h"

#include <gtest/gtest.h>

using namespace relatorio;

namespace {

// Compares the whole text, case included, and returns the first match in the order of the page's
// items, or null when there is none, so callers assert on the result before using it. The pointer
// leads into `p.itens` and holds only while that page lives unchanged.
const Primitiva *texto(const Pagina &p, const QString &t)
{
    for (const Primitiva &i : p.itens)
        if (i.tipo == Primitiva::Tipo::Texto && i.texto == t)
            return &i;
    return nullptr;
}

// A list of `linhas` products laid out with the frame.
Documento lista(FonteTabela &dados, int linhas)
{
    // Counting starts at 1 so that a row's code and value agree: row 1 gives "P1" and, through the
    // column's format, "1,00", the texts the portrait test looks up.
    for (int i = 1; i <= linhas; ++i)
        dados.adiciona({QStringLiteral("P%1").arg(i), QVariant::fromValue(Currency(i))});
    Relatorio r;
    // Positions and widths are in mm from the left margin: the value column starts at 150 and is
    // 40 wide, so it ends at 190, which is 200 on the page once the 10 mm margin is added.
    const std::initializer_list<ListaA4::Coluna> colunas{
        {"CPROD", "Código", 0, 40},
        {"VALOR", "Valor", 150, 40, "#,##0.00", true},
    };
    ListaA4::Pagina(r, &dados, QStringLiteral("Produtos"));
    ListaA4::Titulo(r, QStringLiteral("Produtos"), 20);
    ListaA4::Titulos(r.titulo(), 13, colunas);
    Banda &d = r.detalhe();
    // The background test picks out detail lines by this height, accepting 4.9 to 5.1 mm, and the
    // paging test counts on 80 × 5 = 400 mm overflowing a 297 mm page. Change them together.
    d.altura = 5;
    ListaA4::LinhasAlternadas(d);
    ListaA4::Campos(d, 0.5, colunas);
    ListaA4::RodapePagina(r);
    EXPECT_EQ(r.tituloDocumento, QStringLiteral("Produtos"));
    // The report is local and only the laid-out document leaves the function, whereas `dados`
    // belongs to the caller and is read through a pointer.
    return r.prepara();
}

} // namespace

TEST(ListaA4, PortraitA4WithTitleColumnsFieldsAndNumberedPages)
{
    FonteTabela dados({QStringLiteral("CPROD"), QStringLiteral("VALOR")});
    const Documento doc = lista(dados, 80);
    ASSERT_GE(doc.quantidade(), 2); // 80 lines of 5 mm do not fit one page
    const Pagina &p = doc.pagina(0);
    EXPECT_NEAR(p.tamanho.width(), 210, 0.5);
    EXPECT_NEAR(p.tamanho.height(), 297, 0.5);

    const Primitiva *titulo = texto(p, QStringLiteral("Produtos"));
    ASSERT_NE(titulo, nullptr);
    EXPECT_TRUE(titulo->fonte().bold());
    EXPECT_TRUE(titulo->alinhamento & Qt::AlignHCenter);
    const Primitiva *valor = texto(p, QStringLiteral("Valor"));
    ASSERT_NE(valor, nullptr);
    EXPECT_TRUE(valor->alinhamento & Qt::AlignRight);
    EXPECT_NEAR(valor->ret.left(), 10 + 150, 0.01); // inside the 10 mm margin
    ASSERT_NE(texto(p, QStringLiteral("Código")), nullptr);
    ASSERT_NE(texto(p, QStringLiteral("P1")), nullptr);
    const Primitiva *um = texto(p, QStringLiteral("1,00"));
    ASSERT_NE(um, nullptr);
    EXPECT_TRUE(um->alinhamento & Qt::AlignRight);

    // The page number at the foot of every page, right aligned at the margin.
    for (int i = 0; i < doc.quantidade(); ++i) {
        int numeros = 0;
        for (const Primitiva &item : doc.pagina(i).itens)
            if (item.numeracao) {
                ++numeros;
                // 210 mm of paper less the 10 mm margin puts the right edge at 200.
                EXPECT_NEAR(item.ret.right(), 200, 0.01);
                EXPECT_GT(item.ret.top(), 260);
            }
        EXPECT_EQ(numeros, 1) << "página " << i + 1;
    }
}

TEST(ListaA4, DetailLinesAlternateTheirBackground)
{
    FonteTabela dados({QStringLiteral("CPROD"), QStringLiteral("VALOR")});
    const Documento doc = lista(dados, 4);
    // The background of each detail line, top to bottom.
    QList<QColor> fundos;
    for (const Primitiva &i : doc.pagina(0).itens)
        if (i.tipo == Primitiva::Tipo::Retangulo && i.fundo.isValid() && i.ret.height() > 4.9 && i.ret.height() < 5.1)
            fundos << i.fundo;
    // Must stop the test on a mismatch, since the checks below index entries 0 to 3.
    ASSERT_EQ(fundos.size(), 4);
    EXPECT_NE(fundos[0], fundos[1]);
    EXPECT_EQ(fundos[0], fundos[2]);
    EXPECT_EQ(fundos[1], fundos[3]);
    // Either shade may come first; one of the two has to be plain white.
    EXPECT_TRUE(fundos[0] == QColor(Qt::white) || fundos[1] == QColor(Qt::white));
}

TEST(ListaA4, WholeListLandscapeWithSubtitleUnderTheTitle)
{
    FonteTabela dados({QStringLiteral("CPROD"), QStringLiteral("VALOR")});
    dados.adiciona({QStringLiteral("P1"), QVariant::fromValue(Currency(12))});
    Relatorio r;
    Banda &d = ListaA4::Lista(r, &dados, QStringLiteral("Parcelas"),
                              {{"CPROD", "Código", 0, 40}, {"VALOR", "Valor", 237, 40, "#,##0.00", true}}, true,
                              QStringLiteral("Cliente X"));
    // Compares addresses: the band handed back has to be the report's own detail band, not a copy,
    // so that changes a caller makes to it reach the printout.
    EXPECT_EQ(&d, &r.detalhe());
    ASSERT_NE(r.titulo().elemento(QStringLiteral("RLLabelTitulo")), nullptr);
    ASSERT_NE(r.titulo().elemento(QStringLiteral("RLLabelSubtitulo")), nullptr);
    const Documento doc = r.prepara();
    ASSERT_EQ(doc.quantidade(), 1);
    const Pagina &p = doc.pagina(0);
    EXPECT_NEAR(p.tamanho.width(), 297, 0.5);
    const Primitiva *titulo = texto(p, QStringLiteral("Parcelas"));
    const Primitiva *subtitulo = texto(p, QStringLiteral("Cliente X"));
    const Primitiva *coluna = texto(p, QStringLiteral("Valor"));
    const Primitiva *valor = texto(p, QStringLiteral("12,00"));
    // All four are dereferenced below, so a missing text has to end the test here.
    ASSERT_TRUE(titulo && subtitulo && coluna && valor);
    // Title across the landscape page, the subtitle under it, the column titles under both.
    EXPECT_NEAR(titulo->ret.width(), 277, 0.01);
    // The 0.01 lets the two boxes touch despite rounding, but not overlap.
    EXPECT_GT(subtitulo->ret.top(), titulo->ret.bottom() - 0.01);
    EXPECT_GT(coluna->ret.top(), subtitulo->ret.bottom() - 0.01);
    // The column ends at 237 + 40 = 277, the full width between the margins (297 − 2 × 10), hence
    // 287 on the page.
    EXPECT_NEAR(valor->ret.right(), 10 + 277, 0.01);
    EXPECT_TRUE(valor->alinhamento & Qt::AlignRight);
}
