#include "platform/report/Documento.h"
#include "platform/report/Fontes.h"
#include "platform/report/FontesPDF.h"

#include "DocumentoDeUmTexto.h"
#include "FerramentasPdf.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace relatorio;

namespace {

const QString Amostra = QStringLiteral("Ação R$ 1.234,56 ÇÃÕÉÍÚ çãõéíú «x» ¹²³ ½ 0123456789 Wy&%@#");

// `f` as the engine draws it (family resolved, unhinted), at a size where a
// font unit shows.
QRawFont Bruta(QFont f)
{
    f.setPixelSize(200);
    f.setHintingPreference(QFont::PreferNoHinting);
    return QRawFont::fromFont(f);
}

// A page with texts in each face an 80 mm receipt and an A4 report use.
Documento Amostras()
{
    Pagina pg;
    pg.tamanho = QSizeF(80, 60);
    double y = 2;
    auto texto = [&](const QFont &f) {
        Primitiva t;
        t.ret = QRectF(2, y, 76, 6);
        t.texto = Amostra.left(38);
        t.setFonte(Prepara(f));
        t.alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
        pg.itens.append(t);
        y += 7;
    };
    QFont negrito = Fonte(QStringLiteral("Arial"), 9);
    negrito.setBold(true);
    QFont italico = Fonte(QStringLiteral("Arial"), 9);
    italico.setItalic(true);
    texto(Fonte(QStringLiteral("Arial"), 9));
    texto(negrito);
    texto(italico);
    texto(Fonte(QStringLiteral("Lucida Console"), 7));
    texto(Fonte(QStringLiteral("Times New Roman"), 11));
    Documento d;
    d.adiciona(pg);
    return d;
}

QString Fontes(const QString &pdf)
{
    bool ok = false;
    const QString saida = FerramentasPdf::Executa(QStringLiteral("pdffonts"), {pdf}, &ok);
    EXPECT_TRUE(ok) << "pdffonts";
    // the subset prefix ("ABCDEF+") is made up anew for every file
    QStringList nomes;
    for (const QString &linha : saida.split(u'\n').mid(2))
        if (!linha.trimmed().isEmpty())
            nomes << linha.section(u' ', 0, 0).section(u'+', -1);
    nomes.sort();
    return nomes.join(u',');
}

QImage Pagina1(const QString &pdf, const QString &prefixo)
{
    bool ok = false;
    FerramentasPdf::Executa(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                             QStringLiteral("-singlefile"), pdf, prefixo},
                            &ok);
    EXPECT_TRUE(ok) << "pdftoppm";
    return QImage(prefixo + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The table directory of a face, as "tag" -> bytes.
QByteArray Tabela(const QByteArray &fonte, const char *tag)
{
    const auto *p = reinterpret_cast<const uchar *>(fonte.constData());
    const int n = qFromBigEndian<quint16>(p + 4);
    for (int i = 0; i < n; ++i) {
        const uchar *r = p + 12 + i * 16;
        if (QByteArray(reinterpret_cast<const char *>(r), 4) == tag)
            return fonte.mid(qFromBigEndian<quint32>(r + 8), qFromBigEndian<quint32>(r + 12));
    }
    return {};
}

} // namespace

// The twin of each face has the original's glyphs: the same glyph for every
// character, the same advances and the same outlines; only the family differs.
TEST(FontesPDF, TheTwinDrawsTheOriginalGlyphs)
{
    struct Caso {
        const char *familia;
        bool negrito, italico;
    };
    const Caso casos[] = {
        {"Arial", false, false},          {"Arial", true, false},           {"Arial", false, true},
        {"Lucida Console", false, false}, {"Lucida Console", true, false}, {"Times New Roman", true, true},
    };
    for (const Caso &c : casos) {
        QFont original = Fonte(QString::fromLatin1(c.familia), 9);
        original.setBold(c.negrito);
        original.setItalic(c.italico);
        const QFont gemea = FonteParaPDF(original);
        const QString rotulo = QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(c.familia)).arg(c.negrito).arg(c.italico);
        ASSERT_EQ(gemea.family(), FamiliaGemea(original.family())) << qPrintable(rotulo);
        EXPECT_EQ(QFontInfo(gemea).styleName(), QFontInfo(original).styleName()) << qPrintable(rotulo);
        EXPECT_EQ(QFontInfo(gemea).bold(), QFontInfo(original).bold()) << qPrintable(rotulo);
        EXPECT_EQ(QFontInfo(gemea).italic(), QFontInfo(original).italic()) << qPrintable(rotulo);

        const QRawFont a = Bruta(original), b = Bruta(gemea);
        ASSERT_TRUE(a.isValid() && b.isValid()) << qPrintable(rotulo);
        EXPECT_EQ(b.familyName(), FamiliaGemea(a.familyName())) << qPrintable(rotulo);
        EXPECT_EQ(b.styleName(), a.styleName()) << qPrintable(rotulo);
        const QList<quint32> ga = a.glyphIndexesForString(Amostra), gb = b.glyphIndexesForString(Amostra);
        ASSERT_EQ(ga, gb) << qPrintable(rotulo);
        EXPECT_EQ(a.advancesForGlyphIndexes(ga), b.advancesForGlyphIndexes(gb)) << qPrintable(rotulo);
        EXPECT_EQ(a.ascent(), b.ascent()) << qPrintable(rotulo);
        EXPECT_EQ(a.descent(), b.descent()) << qPrintable(rotulo);
        for (quint32 g : ga)
            EXPECT_EQ(a.pathForGlyph(g), b.pathForGlyph(g)) << qPrintable(rotulo) << " glyph " << g;
        EXPECT_EQ(b.fontTable("prep"), QByteArray("\xB1\x01\x01\x8E", 4)) << qPrintable(rotulo);
        EXPECT_EQ(b.fontTable("glyf"), a.fontTable("glyf")) << qPrintable(rotulo);
        // The twin maps the printout's blocks as the face does, and no more.
        const QString blocos = QStringLiteral("AZaz09 ÿĀžƒǺȷ̃Ωω ẞ€™№←∑≤─■ﬁ\uFFFD");
        EXPECT_EQ(b.glyphIndexesForString(blocos), a.glyphIndexesForString(blocos)) << qPrintable(rotulo);
        const QString fora = QStringLiteral("☺♥");
        ASSERT_NE(a.glyphIndexesForString(fora), QList<quint32>(fora.size(), 0)) << qPrintable(rotulo);
        EXPECT_EQ(b.glyphIndexesForString(fora), QList<quint32>(fora.size(), 0)) << qPrintable(rotulo);
    }
}

// A character the twin does not map is drawn with the face itself: the PDF
// still holds every character of the text.
TEST(FontesPDF, ACharacterOutsideTheTwinsMapIsDrawnWithTheFaceItself)
{
    const QString texto = QStringLiteral("Obrigado ☺ volte sempre");
    const Documento d = DocumentoDeUmTexto(texto, Fonte(QStringLiteral("Arial"), 9));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fora.pdf"));
    ASSERT_TRUE(d.salvaPDF(pdf));
    EXPECT_TRUE(FerramentasPdf::Texto(pdf).contains(texto)) << qPrintable(FerramentasPdf::Texto(pdf));
    const QString fontes = Fontes(pdf);
    EXPECT_EQ(fontes, QStringLiteral("LiberationSans,LiberationSans")) << qPrintable(fontes);
}

// A PDF drawn with the twins looks like one drawn with the fonts themselves,
// names the same fonts and holds the same text.
TEST(FontesPDF, APdfDrawnWithTheTwinsMatchesOneDrawnWithTheOriginals)
{
    const Documento d = Amostras();
    QTemporaryDir dir;
    const QString gemeas = dir.filePath(QStringLiteral("gemeas.pdf"));
    ASSERT_TRUE(d.salvaPDF(gemeas));
    const QString originais = dir.filePath(QStringLiteral("originais.pdf"));
    {
        QPdfWriter w(originais);
        w.setResolution(1200);
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setPageSize(QPageSize(d.pagina(0).tamanho, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        // the same texts drawn by the painter with the fonts themselves
        QPainter p(&w);
        const double k = w.resolution() / 25.4;
        for (const Primitiva &t : d.pagina(0).itens) {
            p.setFont(t.fonte());
            p.drawText(QRectF(t.ret.x() * k, t.ret.y() * k, t.ret.width() * k, t.ret.height() * k), t.alinhamento,
                       t.texto);
        }
    }
    const QString fontes = Fontes(originais);
    EXPECT_TRUE(fontes.contains(QLatin1String("LiberationSans-Bold"))) << qPrintable(fontes);
    EXPECT_TRUE(fontes.contains(QLatin1String("DejaVuSansMono"))) << qPrintable(fontes);
    EXPECT_EQ(Fontes(gemeas), fontes);
    EXPECT_FALSE(Fontes(gemeas).contains(QLatin1String("Trovex")));
    EXPECT_EQ(FerramentasPdf::Texto(gemeas), FerramentasPdf::Texto(originais));
    EXPECT_TRUE(FerramentasPdf::Texto(gemeas).contains(Amostra.left(38).trimmed())) << qPrintable(FerramentasPdf::Texto(gemeas));

    const QImage a = Pagina1(originais, dir.filePath(QStringLiteral("a")));
    const QImage b = Pagina1(gemeas, dir.filePath(QStringLiteral("b")));
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    // The outlines are the same but for the grid-fitting at the em size,
    // a font unit at most: at 200 dpi an edge pixel's shade may move a little.
    int diferentes = 0, escuros = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int ga = qGray(a.pixel(x, y)), gb = qGray(b.pixel(x, y));
            escuros += ga < 128;
            if (std::abs(ga - gb) > 48)
                ++diferentes;
        }
    EXPECT_GT(escuros, 2000);
    EXPECT_LT(diferentes, escuros / 1000) << diferentes << " of " << escuros;
}

// Faces the twin cannot be made from are drawn as they are.
TEST(FontesPDF, WithoutTrueTypeOutlinesOrFamilyNamesThereIsNoTwin)
{
    const QRawFont rf = Bruta(Fonte(QStringLiteral("Arial"), 9));
    ASSERT_TRUE(rf.isValid());
    const QString familia = rf.familyName();
    auto sem = [&](const char *faltando) {
        return [&, faltando](const char *tag) { return qstrcmp(tag, faltando) == 0 ? QByteArray() : rf.fontTable(tag); };
    };
    const QByteArray inteira = MontaGemea([&](const char *tag) { return rf.fontTable(tag); }, familia, FamiliaGemea(familia));
    ASSERT_FALSE(inteira.isEmpty());
    EXPECT_EQ(Tabela(inteira, "glyf"), rf.fontTable("glyf"));
    EXPECT_EQ(Tabela(inteira, "prep"), QByteArray("\xB1\x01\x01\x8E", 4));
    EXPECT_TRUE(Tabela(inteira, "DSIG").isEmpty());
    // The sum of the whole face's words is the magic number the format asks.
    quint32 soma = 0;
    for (qsizetype i = 0; i + 4 <= inteira.size(); i += 4)
        soma += qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(inteira.constData()) + i);
    EXPECT_EQ(soma, 0xB1B0AFBAu);

    for (const char *faltando : {"glyf", "loca", "head", "name", "maxp"})
        EXPECT_TRUE(MontaGemea(sem(faltando), familia, FamiliaGemea(familia)).isEmpty()) << faltando;
    // a name table that does not carry the family, or is cut short
    EXPECT_TRUE(MontaGemea([&](const char *tag) { return rf.fontTable(tag); }, QStringLiteral("Outra Família"),
                           QStringLiteral("Outra Família Trovex PDF"))
                    .isEmpty());
    EXPECT_TRUE(MontaGemea(
                    [&](const char *tag) {
                        return qstrcmp(tag, "name") == 0 ? rf.fontTable(tag).left(40) : rf.fontTable(tag);
                    },
                    familia, FamiliaGemea(familia))
                    .isEmpty());
    EXPECT_TRUE(MontaGemea([&](const char *tag) { return rf.fontTable(tag); }, familia, familia).isEmpty());

    // A family with no TrueType outlines (PostScript ones) keeps its font.
    QFont semGemea(QStringLiteral("Nimbus Sans"));
    ASSERT_EQ(Bruta(semGemea).familyName(), QStringLiteral("Nimbus Sans"));
    ASSERT_TRUE(Bruta(semGemea).fontTable("glyf").isEmpty());
    EXPECT_EQ(FonteParaPDF(semGemea).family(), QStringLiteral("Nimbus Sans"));
}
