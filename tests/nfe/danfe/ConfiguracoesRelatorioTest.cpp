// Print settings shared by the fiscal printouts and the engine helpers.
#include "FerramentasPdf.h"
#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/print/ZIDeDFeReport.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "platform/report/Fontes.h"
#include "platform/report/Medida.h"
#include "testutil/Excecao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ZIDeUtilImpressao;

namespace {

// The failure message prints only valor, so the rows keep distinct values to stay identifiable.
struct CasoQuantidade {
    double valor;
    bool forcar;
    QString esperado;
};

// A whole quantity prints bare, without even a thousands separator (1500 gives "1500"), while a
// fractional one goes through the mask and gets both marks (1500.25 gives "1.500,25"). Setting
// forcar puts the decimals back on a whole value, so 3 gives "3,00".
TEST(ConfiguracoesRelatorio, QuantidadeInteiraSemDecimaisEFracionariaComMascara)
{
    TZIDeDFeReport r;
    // The 0.001 row pins the order of the decision: the value is judged whole or fractional before
    // rounding. It is fractional, so it prints "0,00" and not "0".
    const CasoQuantidade casos[] = {
        {2, false, QStringLiteral("2")},       {2.5, false, QStringLiteral("2,50")},
        {1500, false, QStringLiteral("1500")}, {1500.25, false, QStringLiteral("1.500,25")},
        {3, true, QStringLiteral("3,00")},     {0.001, false, QStringLiteral("0,00")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(r.FormatarQuantidade(Currency::fromDouble(c.valor), c.forcar), c.esperado) << c.valor;
}

// Out-of-range decimal counts are pulled to the nearest limit instead of being refused: 7 becomes
// 4 for qCom, 12 becomes 10 for vUnCom and -3 becomes 0 for Aliquota.
TEST(ConfiguracoesRelatorio, CasasDecimaisForaDosLimitesSaoAjustadas)
{
    TZIDeDFeReport r;
    r.CasasDecimais().setqCom(7);
    r.CasasDecimais().setvUnCom(12);
    r.CasasDecimais().setAliquota(-3);
    EXPECT_EQ(r.CasasDecimais().qCom(), 4);
    EXPECT_EQ(r.CasasDecimais().vUnCom(), 10);
    EXPECT_EQ(r.CasasDecimais().Aliquota(), 0);
    // The adjusted count is the one the formatting uses: four decimals turn 2.5 into "2,5000", and
    // zero decimals round 18.4 to "18".
    EXPECT_EQ(r.FormatarQuantidade(Currency::fromDouble(2.5)), QStringLiteral("2,5000"));
    EXPECT_EQ(r.FormatarAliquota(18.4), QStringLiteral("18"));
}

TEST(ConfiguracoesRelatorio, MascaraDoUsuarioValeComFormatoMascara)
{
    TZIDeDFeReport r;
    r.CasasDecimais().Formato = TDetFormato::tdetMascara;
    r.CasasDecimais().MaskvUnCom = QStringLiteral(",0.000");
    EXPECT_EQ(r.FormatarValorUnitario(1.5), QStringLiteral("1,500"));
    EXPECT_EQ(r.FormatarValorUnitario(9876.5), QStringLiteral("9.876,500"));
}

TEST(ConfiguracoesRelatorio, NumerosNoFormatoBrasileiroComPrefixoESecaoNegativa)
{
    EXPECT_EQ(FormatFloatBr(Currency::fromDouble(9876.5)), QStringLiteral("9.876,50"));
    EXPECT_EQ(FormatFloatBr(Currency::fromDouble(1234.5), QStringLiteral("R$ ,0.00")), QStringLiteral("R$ 1.234,50"));
    // The part after the semicolon formats negative values and brings its own minus sign, so the
    // number itself is written without one: -3.2 gives "R$ -3,20" with a single sign.
    EXPECT_EQ(FormatFloatBr(Currency::fromDouble(-3.2), QStringLiteral("R$ ,0.00;R$ -,0.00")), QStringLiteral("R$ -3,20"));
    // A minus in a mask without sections is plain text, printed even for a positive value, so 5
    // comes out as "-5,00".
    EXPECT_EQ(FormatFloatBr(Currency(5), QStringLiteral("-,0.00")), QStringLiteral("-5,00"));
    EXPECT_EQ(FormatFloatBr(Currency(3), QStringLiteral(",0")), QStringLiteral("3"));
    // Zeros in the mask demand digits, and grouping also applies to the padding: 1234 fills nine
    // places as "000.001.234".
    EXPECT_EQ(FormatFloatBr(Currency(1234), QStringLiteral("000,000,000")), QStringLiteral("000.001.234"));
    EXPECT_EQ(FormatFloatBr(Currency(7), QStringLiteral("000")), QStringLiteral("007"));
    EXPECT_EQ(FloatMask(0), QStringLiteral("0"));
    EXPECT_EQ(FloatMask(4), QStringLiteral(",0.0000"));
    // Passing false drops the grouping comma from the mask and leaves the decimals alone.
    EXPECT_EQ(FloatMask(2, false), QStringLiteral("0.00"));
}

// Folder and file name are kept apart, but either setter may receive a full path and then updates
// both. Results use forward slashes, and the folder ends in one.
TEST(ConfiguracoesRelatorio, PastaENomeDoPDF)
{
    TZIDeDFeReport r;
    // The program folder is static, so it applies to every report object. With no path of its own,
    // the report falls back to the "pdf" folder below it.
    TZIDeDFeReport::setPastaPrograma(QStringLiteral("/opt/trovex"));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/opt/trovex/pdf/"));

    r.setPathPDF(QStringLiteral("C:\\docs\\nota.pdf"));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("C:/docs/"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("nota.pdf"));

    r.setNomeDocumento(QStringLiteral("danfe"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("danfe.pdf"));
    // An empty name is ignored, so the "danfe.pdf" set just before stays.
    r.setNomeDocumento(QString());
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("danfe.pdf"));
    // A name that carries a folder also moves PathPDF, from "C:/docs/" to "C:/x/".
    r.setNomeDocumento(QStringLiteral("C:\\x\\y.pdf"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("y.pdf"));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("C:/x/"));
    // The static folder outlives this test, so it is emptied for the tests that run after it.
    TZIDeDFeReport::setPastaPrograma(QString());
}

TEST(ConfiguracoesRelatorio, NomeDoArquivoPersonalizadoOuPadrao)
{
    // The folder and the default name are joined by exactly one slash, whether or not the folder
    // already ends in one.
    EXPECT_EQ(DefinirNomeArquivo(QStringLiteral("/pdf"), QStringLiteral("123-nfe.pdf"), QString()),
              QStringLiteral("/pdf/123-nfe.pdf"));
    // A custom name replaces the default one after its outer blanks are trimmed.
    EXPECT_EQ(DefinirNomeArquivo(QStringLiteral("/pdf/"), QStringLiteral("123-nfe.pdf"), QStringLiteral(" x.pdf ")),
              QStringLiteral("/pdf/x.pdf"));
    // A custom name with its own folder wins over the folder argument.
    EXPECT_EQ(DefinirNomeArquivo(QStringLiteral("/pdf/"), QStringLiteral("123-nfe.pdf"), QStringLiteral("/outra/y.pdf")),
              QStringLiteral("/outra/y.pdf"));
}

// A negative count leaves the previous value, here 3, while zero is a valid setting and must be
// stored. ConfigurarImpressora is exercised with that zero in the next test.
TEST(ConfiguracoesRelatorio, CopiasNegativasIgnoradas)
{
    TZIDeDFeReport r;
    r.setNumCopias(3);
    r.setNumCopias(-1);
    EXPECT_EQ(r.NumCopias(), 3);
    r.setNumCopias(0);
    EXPECT_EQ(r.NumCopias(), 0);
}

TEST(ConfiguracoesRelatorio, ImpressoraSemDialogoComPreviewECopiasZeroNaoEscolheImpressora)
{
    TZIDeDFeReport r;
    // The preview suppresses the printer dialog even though MostraSetup asks for it, and the
    // configured printer name still reaches the request.
    r.MostraPreview = true;
    r.MostraSetup = true;
    r.Impressora = QStringLiteral("Termica");
    TPedidoImpressao p;
    TDFeReportFortes::ConfigurarImpressora(p, r);
    EXPECT_FALSE(p.dialogo);
    EXPECT_EQ(p.impressora, QStringLiteral("Termica"));
    r.MostraPreview = false;
    // With zero copies no printer is chosen: the request keeps an empty name although Impressora
    // is still set, and the dialog is left to decide.
    r.setNumCopias(0);
    // A fresh request is needed, because the first one already carries the printer name and would
    // hide that nothing was assigned.
    TPedidoImpressao q;
    TDFeReportFortes::ConfigurarImpressora(q, r);
    EXPECT_TRUE(q.dialogo);
    EXPECT_TRUE(q.impressora.isEmpty());
}

TEST(ConfiguracoesRelatorio, PrepararPDFRecusaNomeVazioECriaPasta)
{
    TZIDeDFeReport r;
    // A name made only of blanks counts as missing.
    EXPECT_EXCECAO(ZAZOdAzududiza, TDFeReportFortes::PrepararFiltroPDF(r, QStringLiteral("   ")),
                   QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
    QTemporaryDir dir;
    // Both missing levels, "a" and "a/b", are created in one call, and the full file name comes
    // back unchanged.
    const QString nome = TDFeReportFortes::PrepararFiltroPDF(r, dir.filePath(QStringLiteral("a/b/nota.pdf")));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("a/b"))).exists());
    EXPECT_EQ(nome, dir.filePath(QStringLiteral("a/b/nota.pdf")));

    // A plain file placed where a folder is needed makes the creation fail regardless of the
    // user's permissions.
    QFile bloqueio(dir.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    const QString erro = MensagemDaExcecao<ZAZOdAzududiza>(
        [&] { TDFeReportFortes::PrepararFiltroPDF(r, dir.filePath(QStringLiteral("arquivo/sub/x.pdf"))); });
    // The middle of the message holds the random temporary path, so only its beginning and end are
    // compared.
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao gerar PDF. Diretório: "))) << erro.toStdString();
    EXPECT_TRUE(erro.endsWith(QStringLiteral(" não pode ser criado"))) << erro.toStdString();
}

TEST(ConfiguracoesRelatorio, LogoInvalidoDeixaImagemVaziaEArquivoCarrega)
{
    relatorio::Imagem img;
    // A logo that cannot be loaded is reported by the return value and leaves the image null;
    // nothing is thrown.
    EXPECT_FALSE(TDFeReportFortes::CarregarImagemLogo(img, QStringLiteral("/nao/existe/logo.png")));
    EXPECT_TRUE(img.imagem.isNull());
    EXPECT_FALSE(TDFeReportFortes::CarregarImagemLogo(img, QString()));

    QTemporaryDir dir;
    // The sides differ so that swapped width and height would show in the size check.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    const QString arq = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(arq));
    EXPECT_TRUE(TDFeReportFortes::CarregarImagemLogo(img, arq));
    EXPECT_EQ(img.imagem.size(), QSize(40, 20));
}

TEST(ConfiguracoesRelatorio, ExpandeLogoSoReposicionaComAlgumTamanho)
{
    relatorio::Imagem img;
    img.ret = QRectF(1, 2, 3, 4);
    TExpandeLogoMarcaConfig c;
    c.Esticar = false;
    // Largura is still unset here, so the rectangle stays where it was, but the scaling mode is
    // applied all the same.
    c.Dimensionar = true;
    TDFeReportFortes::AplicarExpandeLogoMarca(img, c);
    EXPECT_EQ(img.ret, QRectF(1, 2, 3, 4));
    EXPECT_EQ(img.modo, relatorio::ModoImagem::Escala);
    // Sizes are given in pixels at 96 per inch while the rectangle is in millimetres, so 96
    // becomes 25.4.
    c.Largura = 96;
    TDFeReportFortes::AplicarExpandeLogoMarca(img, c);
    EXPECT_NEAR(img.ret.width(), 25.4, 1e-9);
}

TEST(ConfiguracoesRelatorio, PadSpaceEspalhaOsSeparadores)
{
    // Three letters in nine places leave six blanks, three for each of the two separators.
    EXPECT_EQ(PadSpace(QStringLiteral("a|b|c"), 9), QStringLiteral("a   b   c"));
    // Five blanks do not divide evenly, so the first gap takes the extra one: three, then two.
    EXPECT_EQ(PadSpace(QStringLiteral("a|b|c"), 8), QStringLiteral("a   b  c"));
    // Without a separator the blanks go to the end, and a text longer than the width is cut, as
    // the next check shows.
    EXPECT_EQ(PadSpace(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    EXPECT_EQ(PadSpace(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
}

TEST(ConfiguracoesRelatorio, TextoDistribuidoOcupaALarguraSemPassar)
{
    QFont f;
    f.setFamily(QStringLiteral("Lucida Console"));
    f.setPointSizeF(7);
    const double largura = 250; // report pixels
    const QString t = TDFeReportFortes::DistribuirTextoNaLargura(QStringLiteral("#|Cód|Descrição|Qtd"), largura, f);
    const double mm = relatorio::LarguraTexto(relatorio::Prepara(f), t);
    EXPECT_LT(mm, TDFeReportFortes::PxParaMm(largura));
    // Padding grows by whole blanks and cannot hit the width exactly, so a 3 mm shortfall is
    // tolerated.
    EXPECT_GT(mm, TDFeReportFortes::PxParaMm(largura) - 3);
    EXPECT_TRUE(t.startsWith(QStringLiteral("#"))) << t.toStdString();
    EXPECT_TRUE(t.endsWith(QStringLiteral("Qtd"))) << t.toStdString();
}

// The spread text is the widest padding that stays inside the width: one blank
// more reaches it. Texts of one to six parts, narrow to wide, plain and bold.
TEST(ConfiguracoesRelatorio, TextoDistribuidoEOMaisLargoQueCabe)
{
    struct Caso {
        const char *texto;
        double largura; // report pixels
        const char *familia;
        bool negrito;
    };
    // The rows with accents are UTF-8 literals and go through fromUtf8 below. The last row has no
    // separator, so all its padding falls at the end.
    const Caso casos[] = {
        {"#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total", 280, "Lucida Console", false},
        {"#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total", 280, "Arial", true},
        {"Qtde. total de itens|10", 280, "Arial", false},
        {"Valor a Pagar R$|1.234,56", 200, "Arial", true},
        {"a|b", 40, "Lucida Console", false},
        {"a|b", 1000, "Arial", false},
        {"sem separador", 300, "Arial", false},
    };
    for (const Caso &c : casos) {
        QFont f;
        f.setFamily(QString::fromUtf8(c.familia));
        f.setPointSizeF(7);
        f.setBold(c.negrito);
        const QString texto = QString::fromUtf8(c.texto);
        const QString t = TDFeReportFortes::DistribuirTextoNaLargura(texto, c.largura, f);
        const QFont p = relatorio::Prepara(f);
        const double limite = TDFeReportFortes::PxParaMm(c.largura);
        SCOPED_TRACE(t.toStdString());
        // The separators may shrink to nothing but no letter may be lost: "a|b" has three
        // characters and one separator, so at least two must remain.
        EXPECT_GE(t.size(), texto.size() - texto.count(QLatin1Char('|')));
        EXPECT_LT(relatorio::LarguraTexto(p, t), limite);
        // PadSpace rebuilds the same text one character longer. If that still fitted, the search
        // would have stopped too early.
        EXPECT_GE(relatorio::LarguraTexto(p, PadSpace(texto, int(t.size()) + 1)), limite);
    }
}

TEST(ConfiguracoesRelatorio, FonteReduzidaAteCaberMasNaoAbaixoDoMinimo)
{
    relatorio::Texto t;
    t.texto = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta/uma/url/bem/comprida");
    t.fonte.setPointSize(10);
    t.ret = QRectF(0, 0, 60, 4);
    TDFeReportFortes::ReduzirFonteAteCaber(t, 5);
    EXPECT_LT(t.fonte.pointSize(), 10);
    EXPECT_GE(t.fonte.pointSize(), 5);
    // One point larger must overflow the 60 mm, which proves that the reduction stopped at the
    // first size that fits and did not shrink further than needed.
    QFont um = t.fonte;
    um.setPointSize(t.fonte.pointSize() + 1);
    if (t.fonte.pointSize() > 5) {
        EXPECT_GT(relatorio::LarguraTexto(relatorio::Prepara(um), t.texto), 60);
    }
    // No readable size fits this long address in 5 mm, so the reduction runs down to its floor. A
    // minimum of 0 acts as 1, since a QFont point size must be above zero.
    t.ret.setWidth(5);
    TDFeReportFortes::ReduzirFonteAteCaber(t, 0);
    EXPECT_EQ(t.fonte.pointSize(), 1);
}

TEST(ConfiguracoesRelatorio, DocumentosFormatados)
{
    EXPECT_EQ(FormatarCNPJ(QStringLiteral("12345678000195")), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(FormatarCPF(QStringLiteral("12345678909")), QStringLiteral("123.456.789-09"));
    // Three digits match neither a CPF (11) nor a CNPJ (14), so the text passes through
    // unformatted.
    EXPECT_EQ(FormatarCNPJouCPF(QStringLiteral("123")), QStringLiteral("123"));
    // The CEP is a number and has lost its leading zero; it is padded to eight digits before the
    // hyphen goes in.
    EXPECT_EQ(FormatarCEP(1310100), QStringLiteral("01310-100"));
    EXPECT_EQ(FormatarFone(QStringLiteral("1133334444")), QStringLiteral("(11)3333-4444"));
    // A registration without digits is returned as it is, without applying the mask of the state.
    EXPECT_EQ(FormatarIE(QStringLiteral("ISENTO"), QStringLiteral("SP")), QStringLiteral("ISENTO"));
}

} // namespace
