// The landscape DANFE: the stub strip on page 1 and its width given back to
// the later pages, the five-per-row billing boxes and the row heights.
#include "FerramentasPdf.h"
#include "NotasTeste.h"
#include "TextosCortados.h"
#include "nfe/danfe/ZIDeNFeDANFeRLRetrato.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The forms are designed in report pixels and the laid-out pages are measured in millimetres.
// Expected sizes are therefore written in pixels, as in the design, and converted here.
constexpr double U(double px) { return TDFeReportFortes::PxParaMm(px); }

// Makes a model 55 note whose items are named ITEM PAISAGEM 001, 002 and so on, so that a test can
// find the row of a given item by its exact text.
std::unique_ptr<TNFe> NotaLonga(int itens)
{
    auto n = NotasTeste::Nota(itens, 777);
    n->ide.mod = 55;
    n->infNFeSupl = TinfNFeSupl();
    n->dest.xNome = QStringLiteral("CLIENTE PAISAGEM");
    for (int i = 0; i < n->det.Count(); ++i)
        n->det.GetItem(i)->prod.xProd = QStringLiteral("ITEM PAISAGEM %1").arg(i + 1, 3, 10, QLatin1Char('0'));
    return n;
}

// The primitive of a text on a page, or null.
const relatorio::Primitiva *Texto(const relatorio::Documento &d, int pagina, const QString &texto)
{
    // Pages count from 0. The comparison is exact and the first match wins, so a text that occurs
    // in several rows gives the earliest one in the page's list. The pointer leads into the
    // document, which must outlive it.
    for (const relatorio::Primitiva &p : d.pagina(pagina).itens)
        if (p.tipo == relatorio::Primitiva::Tipo::Texto && p.texto == texto)
            return &p;
    return nullptr;
}

// For captions whose tail depends on the note, such as the stub's sentence with the issuer's name,
// where the exact match of Texto would need the whole text.
bool TemTextoComecando(const relatorio::Documento &d, int pagina, const QString &inicio)
{
    for (const relatorio::Primitiva &p : d.pagina(pagina).itens)
        if (p.tipo == relatorio::Primitiva::Tipo::Texto && p.texto.startsWith(inicio))
            return true;
    return false;
}

class DANFePaisagem : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    NotasTeste::Origem origem;
    TZIDeNFeDANFeRL danfe;
    void SetUp() override
    {
        // Done before any printing, since ComponenteEscolheAPaisagem prints through the component,
        // which is told the type of DANFE but is never handed a form.
        TfrlDANFeRLPaisagem::Registrar();
        danfe.SetTipoDANFE(TZIDeTipoImpressao::tiPaisagem);
        danfe.setPathPDF(dir.path());
        danfe.SetZIDeNFe(&origem);
    }
    // Gives back the form laid out but not yet paged, so that a test can look at its controls,
    // call prepara, or both. The form keeps plain pointers to the note and to danfe, so both must
    // outlive it. Settings are read while it is built: after changing one, a new form is needed.
    std::unique_ptr<TfrlDANFeRLPaisagem> Form(const TNFe &n)
    {
        auto f = std::make_unique<TfrlDANFeRLPaisagem>();
        f->fpNFe = &n;
        f->fpDANFe = &danfe;
        TDFeReportFortes::AplicarMargens(f->RLNFe, danfe);
        f->Montar();
        return f;
    }
};

TEST_F(DANFePaisagem, FaixaDoCanhotoSoNaPrimeiraPaginaELarguraDevolvida)
{
    auto n = NotaLonga(40);
    auto f = Form(*n);
    const relatorio::Documento d = f->RLNFe.prepara();
    // Page index 1 is read below, so a single-page result has to stop the test here.
    ASSERT_GE(d.quantidade(), 2);
    EXPECT_NEAR(d.pagina(0).tamanho.width(), 297, 0.01);
    EXPECT_TRUE(TemTextoComecando(d, 0, QStringLiteral("RECEBEMOS DE MERCADINHO BOA VISTA LTDA")));
    EXPECT_FALSE(TemTextoComecando(d, 1, QStringLiteral("RECEBEMOS DE")));
    // The strip's 73 report pixels, in millimetres: what the description column should move and
    // grow by.
    const double faixa = U(57 + 16);
    // The description column: moved into the strip's place and widened by it.
    const relatorio::Primitiva *p1 = Texto(d, 0, QStringLiteral("ITEM PAISAGEM 001"));
    const QString ultimo = QStringLiteral("ITEM PAISAGEM %1").arg(40, 3, 10, QLatin1Char('0'));
    const relatorio::Primitiva *p2 = Texto(d, d.quantidade() - 1, ultimo);
    ASSERT_TRUE(p1);
    ASSERT_TRUE(p2);
    // The left edge goes back by the strip and the width grows by the same amount, so the column's
    // right edge stays where it was and the columns after it need not move.
    EXPECT_NEAR(p2->ret.left(), p1->ret.left() - faixa, 0.01);
    EXPECT_NEAR(p2->ret.width(), p1->ret.width() + faixa, 0.01);
    // The value columns keep their place.
    const relatorio::Primitiva *v1 = Texto(d, 0, QStringLiteral("25,00"));
    const relatorio::Primitiva *v2 = Texto(d, d.quantidade() - 1, QStringLiteral("25,00"));
    ASSERT_TRUE(v1);
    ASSERT_TRUE(v2);
    EXPECT_NEAR(v1->ret.left(), v2->ret.left(), 0.01);
}

// The first row of every later page, too, takes the width the strip gave back (it is
// laid out before the engine knows it goes to the next page).
TEST_F(DANFePaisagem, PrimeiraLinhaDeCadaPaginaSeguinteSemODeslocamentoDaFaixa)
{
    auto n = NotaLonga(120);
    auto f = Form(*n);
    const relatorio::Documento d = f->RLNFe.prepara();
    // At least two pages after the first are needed, to show that the width holds beyond page 2.
    ASSERT_GE(d.quantidade(), 3);
    const double faixa = U(57 + 16);
    const relatorio::Primitiva *p1 = Texto(d, 0, QStringLiteral("ITEM PAISAGEM 001"));
    ASSERT_TRUE(p1);
    for (int pg = 1; pg < d.quantidade(); ++pg) {
        SCOPED_TRACE(pg);
        // The topmost item is looked for by position, so the test does not depend on the order in
        // which the page lists its texts.
        const relatorio::Primitiva *primeira = nullptr;
        for (const relatorio::Primitiva &p : d.pagina(pg).itens)
            if (p.tipo == relatorio::Primitiva::Tipo::Texto && p.texto.startsWith(QLatin1String("ITEM PAISAGEM "))
                && (!primeira || p.ret.top() < primeira->ret.top()))
                primeira = &p;
        ASSERT_TRUE(primeira);
        EXPECT_NEAR(primeira->ret.left(), p1->ret.left() - faixa, 0.01) << primeira->texto.toStdString();
        EXPECT_NEAR(primeira->ret.width(), p1->ret.width() + faixa, 0.01) << primeira->texto.toStdString();
    }
}

// Every text fits its box and stays on the page, the stub strip's captions included,
// with a long recipient name and the stub's summary, the strip on either side.
TEST_F(DANFePaisagem, NenhumTextoMaiorQueSuaCaixa)
{
    for (const TPosRecibo pos : {TPosRecibo::prCabecalho, TPosRecibo::prRodape}) {
        SCOPED_TRACE(int(pos));
        danfe.PosCanhoto = pos;
        danfe.ExibeResumoCanhoto = true;
        // A new note on each turn, as EncherCaixas changes it; danfe is shared by both turns and
        // has its stub position set again each time.
        auto n = NotaLonga(60);
        NotasTeste::EncherCaixas(*n, 10);
        auto f = Form(*n);
        const relatorio::Documento d = f->RLNFe.prepara();
        const QStringList cortados = TextosCortados::Procura(d);
        EXPECT_TRUE(cortados.isEmpty()) << cortados.join(u'\n').toStdString();
        // Shows that the stub was really printed: without it, the search for cut texts would pass
        // with nothing to check in the strip.
        EXPECT_TRUE(TemTextoComecando(d, 0, QStringLiteral("DATA DE RECEBIMENTO")));
    }
}

TEST_F(DANFePaisagem, CanhotoNoRodapeFicaNaBordaDireita)
{
    danfe.PosCanhoto = TPosRecibo::prRodape;
    auto n = NotaLonga(2);
    auto f = Form(*n);
    const relatorio::Documento d = f->RLNFe.prepara();
    const relatorio::Primitiva *nfe = Texto(d, 0, QStringLiteral("NF-e"));
    ASSERT_TRUE(nfe);
    // With the stub at the right, its NF-e title must start inside the last 57 pixels before the
    // 5.1 mm taken off the 297 mm sheet, give or take half a millimetre.
    EXPECT_GT(nfe->ret.left(), 297 - 5.1 - U(57) - 0.5);
    // The issuer box starts at the left margin.
    const relatorio::Primitiva *danfeTit = Texto(d, 0, QStringLiteral("DANFE"));
    ASSERT_TRUE(danfeTit);
    EXPECT_NEAR(danfeTit->ret.left(), danfe.MargemEsquerda + U(270), 0.01);
}

TEST_F(DANFePaisagem, QuinzeDuplicatasCincoPorLinha)
{
    auto n = NotaLonga(2);
    // One instalment more than the box holds, so that both the last one kept and the first one
    // dropped can be checked.
    for (int i = 0; i < 16; ++i)
        n->cobr.dup.New()->nDup = QString::number(i + 1);
    auto f = Form(*n);
    EXPECT_TRUE(f->Rotulo(QStringLiteral("rllNumDup15")));
    EXPECT_FALSE(f->Rotulo(QStringLiteral("rllNumDup16")));
    // Fifteen instalments at five to a row make three rows: 27 pixels for the first and 12 for
    // each of the other two, 51 in all. Five instalments, below, stay at 27.
    EXPECT_NEAR(f->Controle(QStringLiteral("rlsQuadroDuplicatas"))->ret.height(), U(27 + 12 * 2), 0.01);
    auto m = NotaLonga(2);
    for (int i = 0; i < 5; ++i)
        m->cobr.dup.New()->nDup = QString::number(i + 1);
    EXPECT_NEAR(Form(*m)->Controle(QStringLiteral("rlsQuadroDuplicatas"))->ret.height(), U(27), 0.01);
}

TEST_F(DANFePaisagem, AlturaDaLinhaPelaFonte)
{
    struct Caso {
        TNomeFonte fonte;
        int espaco;
        int esperado;
    };
    // The row height depends on the font as well as on the spacing: at a spacing of 13, Courier
    // New gives 13 pixels and Times New Roman 11. The form is built again for each row because it
    // reads both settings while being laid out.
    const Caso casos[] = {{TNomeFonte::nfCourierNew, 12, 10}, {TNomeFonte::nfCourierNew, 13, 13},
                          {TNomeFonte::nfTimesNewRoman, 13, 11}, {TNomeFonte::nfArial, 14, 14}};
    auto n = NotaLonga(1);
    for (const Caso &c : casos) {
        danfe.Fonte.Nome = c.fonte;
        danfe.EspacoEntreProdutos = c.espaco;
        EXPECT_NEAR(Form(*n)->RLNFe.detalhe().altura, U(c.esperado), 0.01) << c.espaco;
    }
}

TEST_F(DANFePaisagem, ColunasDeSTEServicoComCST)
{
    auto n = NotaLonga(1);
    auto *it = n->det.GetItem(0);
    it->imposto.ISSQN.cListServ = QStringLiteral("14.01");
    it->imposto.ICMS.CST = TCSTIcms::cst40;
    it->imposto.ICMS.vBCST = Currency(10);
    it->imposto.ICMS.vICMSST = Currency(2);
    auto f = Form(*n);
    const relatorio::Documento d = f->RLNFe.prepara();
    // The cell joins the origin digit to the tax code: origin 0 and CST 40 print as 040.
    EXPECT_TRUE(Texto(d, 0, QStringLiteral("040")));
    EXPECT_TRUE(Texto(d, 0, QStringLiteral("10,00")));
    EXPECT_TRUE(Texto(d, 0, QStringLiteral("2,00")));
    EXPECT_FALSE(f->Rotulo(QStringLiteral("rllTituloEAN"))->visivel);
    danfe.SetExibeEAN(true);
    EXPECT_TRUE(Form(*n)->Rotulo(QStringLiteral("rllTituloEAN"))->visivel);
}

TEST_F(DANFePaisagem, DescontoEmPercentualOuTotalLiquido)
{
    auto n = NotaLonga(1);
    // With 5,00 off a total of 25,00 the net is 20,00, and the discount is also 20 percent. The
    // second half of the test therefore looks for 20,00 again, this time as the percentage, next
    // to the gross 25,00.
    n->det.GetItem(0)->prod.vDesc = Currency(5); // 2 x 12,50 = 25,00
    danfe.ImprimeDescAcrescItem = TpcnImprimeDescAcrescItem::idaiSempre;
    danfe.ImprimeTotalLiquido = true;
    {
        auto f = Form(*n);
        EXPECT_EQ(f->Rotulo(QStringLiteral("rllTituloValorTotalb"))->texto, QStringLiteral("DESCONTO"));
        EXPECT_EQ(f->Rotulo(QStringLiteral("rllTituloDescontob"))->texto, QStringLiteral("LÍQUIDO"));
        const relatorio::Documento d = f->RLNFe.prepara();
        EXPECT_TRUE(Texto(d, 0, QStringLiteral("5,00")));
        EXPECT_TRUE(Texto(d, 0, QStringLiteral("20,00")));
    }
    // Set while the net total is still on, to show which of the two wins: the percentage takes
    // over the column, and the component's own setting is changed by building the form.
    danfe.ImprimeDescPorPercentual = true;
    auto f = Form(*n);
    EXPECT_FALSE(danfe.ImprimeTotalLiquido); // switched off on the component and left so
    EXPECT_EQ(f->Rotulo(QStringLiteral("rllTituloDesconto"))->texto, QStringLiteral("PERC.(%)"));
    const relatorio::Documento d = f->RLNFe.prepara();
    EXPECT_TRUE(Texto(d, 0, QStringLiteral("20,00"))); // 5,00 of 25,00
    EXPECT_TRUE(Texto(d, 0, QStringLiteral("25,00")));
}

TEST_F(DANFePaisagem, ComponenteEscolheAPaisagem)
{
    auto n = NotaLonga(3);
    // Goes the whole way through the component instead of building the form by hand, so it shows
    // that the type alone leads to a page wider than it is high.
    danfe.ImprimirDANFEPDF(n.get());
    FerramentasPdf::Guarda(danfe.ArquivoPDF(), QStringLiteral("danfe-paisagem.pdf"));
    const QSizeF t = FerramentasPdf::TamanhoPagina(danfe.ArquivoPDF());
    EXPECT_GT(t.width(), t.height());
    EXPECT_TRUE(FerramentasPdf::LeCodigos(danfe.ArquivoPDF(), 1).contains(QStringLiteral("CODE-128:") + n->infNFe.Id.mid(3)));
}

} // namespace
