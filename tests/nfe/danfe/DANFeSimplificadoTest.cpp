// The simplified DANFE (and its label variant) and the DANFE label.
#include "FerramentasPdf.h"
#include "NotasTeste.h"
#include "nfe/danfe/ZIDeNFeDANFeRLSimplificado.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Prints sample notes with the simplified and label layouts and checks the resulting text by two
// routes. Form builds one layout directly and fills it with Montar, so a test can read its labels
// by name or lay out its pages without a PDF. Pdf goes through the component, which writes a file
// into the temporary directory, and returns the text read back from it. Both routes share danfe,
// so a test sets its options before calling either one. GoogleTest creates a new fixture for each
// test, so those options do not carry over.
class DANFeSimplificado : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    NotasTeste::Origem origem;
    TZIDeNFeDANFeRL danfe;
    void SetUp() override
    {
        TfrlDANFeRLSimplificado::Registrar();
        TfrlDANFeRLEtiqueta::Registrar();
        danfe.setPathPDF(dir.path());
        danfe.SetZIDeNFe(&origem);
        danfe.SetTipoDANFE(TZIDeTipoImpressao::tiSimplificado);
    }
    // The form keeps raw pointers to the note and to danfe, so the caller's note must outlive the
    // returned form.
    template <class F>
    std::unique_ptr<F> Form(const TNFe &n)
    {
        auto f = std::make_unique<F>();
        f->fpNFe = &n;
        f->fpDANFe = &danfe;
        TDFeReportFortes::AplicarMargens(f->RLNFe, danfe);
        f->Montar();
        return f;
    }
    // Runs of whitespace become one space, so expectations do not depend on where the layout
    // breaks a line. ArquivoPDF still names this file afterwards, for tests that also check its
    // size or barcode.
    QString Pdf(TNFe &n, const QString &guarda)
    {
        danfe.ImprimirDANFEPDF(&n);
        FerramentasPdf::Guarda(danfe.ArquivoPDF(), guarda);
        return FerramentasPdf::Texto(danfe.ArquivoPDF()).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    }
};

TEST_F(DANFeSimplificado, ItensTotaisETributos)
{
    auto n = NotasTeste::Nota(3, 55);
    n->det.GetItem(1)->infAdProd = QStringLiteral("LOTE 42");
    // Twenty duplicates, D1 to D20, exceed what the layout prints: the list stops after D15.
    for (int i = 0; i < 20; ++i)
        n->cobr.dup.New()->nDup = QStringLiteral("D%1").arg(i + 1);
    const QString t = Pdf(*n, QStringLiteral("danfe-simplificado.pdf"));
    EXPECT_TRUE(t.contains(QStringLiteral("DANFE Simplificado da NF-e")));
    EXPECT_TRUE(t.contains(QStringLiteral("PRODUTO DE TESTE NUMERO 2 InfAd: LOTE 42")));
    EXPECT_TRUE(t.contains(QStringLiteral("Valor aprox. dos tributos: 0,00(0,00%)(Fonte: IBPT)")));
    EXPECT_TRUE(t.contains(QStringLiteral("Nº DUPLICATA: D15 ")));
    EXPECT_FALSE(t.contains(QStringLiteral("D16 ")));
    EXPECT_FALSE(t.contains(QStringLiteral("VALOR TOTAL DA NOTA FISCAL")));
    auto f = Form<TfrlDANFeRLSimplificado>(*n);
    EXPECT_EQ(f->Rotulo(QStringLiteral("rlmTotaisValores"))->texto, QStringLiteral("3\n0,00\n75,00"));
}

TEST_F(DANFeSimplificado, VarianteEtiquetaSoComOTotal)
{
    danfe.Etiqueta = true;
    auto n = NotasTeste::Nota(3, 56);
    // The duplicate is there so that its absence below proves the variant leaves it out, rather
    // than that there was nothing to print.
    n->cobr.dup.New()->nDup = QStringLiteral("D1");
    n->infAdic.infCpl = QStringLiteral("ENTREGAR NA PORTARIA");
    auto f = Form<TfrlDANFeRLSimplificado>(*n);
    const relatorio::Documento d = f->RLNFe.prepara();
    QStringList textos;
    for (const auto &p : d.pagina(0).itens)
        textos << p.texto;
    const QString t = textos.join(QLatin1Char(' '));
    EXPECT_TRUE(t.contains(QStringLiteral("DANFE Simplificado - Etiqueta")));
    EXPECT_TRUE(t.contains(QStringLiteral("VALOR TOTAL DA NOTA FISCAL: 75,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("ENTREGAR NA PORTARIA")));
    EXPECT_FALSE(t.contains(QStringLiteral("PRODUTO DE TESTE")));
    EXPECT_FALSE(t.contains(QStringLiteral("DUPLICATA")));
    EXPECT_FALSE(t.contains(QStringLiteral("tributos")));
}

// Several conditions can hold at once, and the label shows only one message. In the first row the
// note is both in homologation and cancelled (101), and the cancellation text wins; in the second,
// contingency replaces the homologation text.
TEST_F(DANFeSimplificado, MensagemDeSituacaoAUltimaVale)
{
    struct Caso {
        TZIDeTipoAmbiente amb;
        int cStat;
        TZIDeTipoEmissao tpEmis;
        QString esperado;
    };
    const Caso casos[] = {
        {TZIDeTipoAmbiente::taHomologacao, 101, TZIDeTipoEmissao::teNormal, QStringLiteral("NF-e CANCELADA")},
        {TZIDeTipoAmbiente::taHomologacao, 0, TZIDeTipoEmissao::teFSDA,
         QStringLiteral("DANFE em Contingencia - impresso em decorrencia de problemas tecnicos")},
        {TZIDeTipoAmbiente::taProducao, 150, TZIDeTipoEmissao::teNormal, QStringLiteral("Autorizado fora de prazo")},
        {TZIDeTipoAmbiente::taHomologacao, 100, TZIDeTipoEmissao::teNormal, QStringLiteral("HOMOLOGAÇÂO - SEM VALOR FISCAL")},
        {TZIDeTipoAmbiente::taProducao, 100, TZIDeTipoEmissao::teNormal, QString()},
    };
    for (const Caso &c : casos) {
        auto n = NotasTeste::Nota(1, 57);
        n->ide.tpAmb = c.amb;
        n->protNFe.cStat = c.cStat;
        // Set in every row, but only status 150 is expected to print it; 101 and 100 must not pick
        // it up.
        n->protNFe.xMotivo = QStringLiteral("Autorizado fora de prazo");
        n->ide.tpEmis = c.tpEmis;
        auto f = Form<TfrlDANFeRLSimplificado>(*n);
        const relatorio::Texto *m = f->Rotulo(QStringLiteral("rllMsgTeste"));
        // A hidden label counts as empty text, which is what the last row (production, status 100)
        // expects.
        EXPECT_EQ(m->visivel ? m->texto : QString(), c.esperado) << c.cStat;
    }
}

TEST_F(DANFeSimplificado, EtiquetaDoComponenteSemItensComChave)
{
    danfe.SetTipoDANFE(TZIDeTipoImpressao::tiRetrato);
    danfe.Etiqueta = true;
    auto n = NotasTeste::Nota(2, 58);
    const QString t = Pdf(*n, QStringLiteral("danfe-etiqueta.pdf"));
    EXPECT_TRUE(t.contains(QStringLiteral("DANFE Etiqueta")));
    EXPECT_FALSE(t.contains(QStringLiteral("PRODUTO DE TESTE")));
    // The page is 110 mm wide: 110 / 25.4 * 72 is about 311.8 points, compared with a tolerance of
    // one point.
    EXPECT_NEAR(FerramentasPdf::TamanhoPagina(danfe.ArquivoPDF()).width(), 110 / 25.4 * 72, 1);
    // mid(3) drops the three-character prefix of Id, because the barcode holds only the key.
    EXPECT_TRUE(FerramentasPdf::LeCodigos(danfe.ArquivoPDF(), 1).contains(QStringLiteral("CODE-128:") + n->infNFe.Id.mid(3)));
}

} // namespace
