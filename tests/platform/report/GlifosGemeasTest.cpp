#include "platform/report/Documento.h"
#include "platform/report/Fontes.h"
#include "platform/report/FontesPDF.h"
#include "platform/report/GlifosGemeas.h"

#include "DocumentoDeUmTexto.h"
#include "FerramentasPdf.h"

#include <QFile>
#include <QTemporaryDir>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>

#include <gtest/gtest.h>

using namespace relatorio;

namespace {

// The families printouts draw with (see Fontes.h) that have twins: every face of each gets one.
const char *const FamiliasDosImpressos[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono",
                                           "DejaVu Sans Mono"};

using IndiceDoCaractere = FT_UInt (*)(FT_Face, FT_ULong);

// The font library's own glyph look-up, behind the program's.
IndiceDoCaractere DaBiblioteca()
{
    return reinterpret_cast<IndiceDoCaractere>(dlsym(RTLD_NEXT, "FT_Get_Char_Index"));
}

// The font library, opened for each test, with the twins of the printouts' families registered.
class GlifosGemeas : public ::testing::Test
{
protected:
    FT_Library lib = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(FT_Init_FreeType(&lib), 0);
        ASSERT_NE(DaBiblioteca(), nullptr);
        ASSERT_NE(DaBiblioteca(), &FT_Get_Char_Index) << "the program's own look-up is not the one linked";
        for (const char *familia : FamiliasDosImpressos)
            ASSERT_EQ(FonteParaPDF(QFont(QString::fromLatin1(familia))).family().toStdString(),
                      FamiliaGemea(QString::fromLatin1(familia)).toStdString());
    }
    void TearDown() override
    {
        if (lib != nullptr)
            FT_Done_FreeType(lib);
    }

    // Every character of the first two planes: the number of the answers of
    // `pergunta` (the program's look-up unless another is given) that differ
    // from the library's for `face`, and the first one.
    static int Diferencas(FT_Face face, FT_ULong &primeira, IndiceDoCaractere pergunta = &FT_Get_Char_Index)
    {
        const IndiceDoCaractere biblioteca = DaBiblioteca();
        int n = 0;
        for (FT_ULong c = 0; c < 0x20000; ++c)
            if (pergunta(face, c) != biblioteca(face, c) && n++ == 0)
                primeira = c;
        return n;
    }
};

} // namespace

// The table of each twin answers every character as the font library does
// reading the same twin's bytes: the same glyph for each character of its map,
// none for any other; and the answers do come from the table.
TEST_F(GlifosGemeas, EachTwinsTableAnswersAsTheFontLibrary)
{
    const QList<QByteArray> gemeas = GemeasPublicadas();
    // at least the regular, bold, italic and bold italic faces of each family
    ASSERT_GE(gemeas.size(), 4 * qsizetype(std::size(FamiliasDosImpressos)));
    for (const QByteArray &dados : gemeas) {
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte *>(dados.constData()), FT_Long(dados.size()),
                                     0, &face),
                  0);
        const std::string rotulo = std::string(face->family_name) + " " + face->style_name;
        EXPECT_EQ(face->num_charmaps, 1) << rotulo;
        // the twin maps the printout's letters, and the table gives them
        const FT_UInt a = FT_Get_Char_Index(face, 'A'), cedilha = FT_Get_Char_Index(face, 0xE7),
                      euro = FT_Get_Char_Index(face, 0x20AC);
        EXPECT_NE(a, 0u) << rotulo;
        EXPECT_NE(cedilha, 0u) << rotulo;
        EXPECT_NE(a, cedilha) << rotulo;
        EXPECT_NE(euro, 0u) << rotulo;

        const quint64 antes = RespostasDasTabelas();
        FT_ULong primeira = 0;
        EXPECT_EQ(Diferencas(face, primeira), 0) << rotulo << ", first at U+" << std::hex << primeira;
        EXPECT_EQ(RespostasDasTabelas() - antes, 0x20000u) << rotulo;
        FT_Done_Face(face);
    }
}

// Every other face is answered by the font library itself: an installed face,
// a twin's bytes read from a buffer of their own, and a twin's face whose
// current map is not its Unicode map. The library's own look-up is reached
// behind the program's; where it could not be, walking the face's map gives
// the same answers, never an empty text.
TEST_F(GlifosGemeas, OtherFacesAndMapsAreAnsweredByTheFontLibrary)
{
    EXPECT_TRUE(IndiceDaBibliotecaAlcancavel());
    const QList<QByteArray> gemeas = GemeasPublicadas();
    ASSERT_FALSE(gemeas.isEmpty());
    QFile instalada(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(instalada.open(QIODevice::ReadOnly));
    const QByteArray dadosInstalada = instalada.readAll();
    QByteArray copia = gemeas.first();
    copia.detach();
    ASSERT_NE(copia.constData(), gemeas.first().constData());

    struct Caso {
        const char *nome;
        const QByteArray &dados;
        bool semMapa;
    };
    const Caso casos[] = {
        {"installed face", dadosInstalada, false},
        {"a copy of a twin", copia, false},
        {"a twin without its map", gemeas.first(), true},
    };
    for (const Caso &c : casos) {
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte *>(c.dados.constData()),
                                     FT_Long(c.dados.size()), 0, &face),
                  0)
            << c.nome;
        if (c.semMapa)
            face->charmap = nullptr;
        const quint64 antes = RespostasDasTabelas();
        FT_ULong primeira = 0;
        EXPECT_EQ(Diferencas(face, primeira), 0) << c.nome << ", first at U+" << std::hex << primeira;
        EXPECT_EQ(RespostasDasTabelas(), antes) << c.nome;
        EXPECT_EQ(Diferencas(face, primeira, &IndicePeloMapa), 0) << c.nome << ", walking the map, first at U+"
                                                                   << std::hex << primeira;
        if (!c.semMapa) {
            EXPECT_NE(FT_Get_Char_Index(face, 'A'), 0u) << c.nome;
            EXPECT_NE(IndicePeloMapa(face, 0xE7), 0u) << c.nome;
        }
        FT_Done_Face(face);
    }
}

// The faces Qt reads the twins with while writing a PDF are the ones the
// tables answer, and the PDF still holds every text.
TEST_F(GlifosGemeas, APdfsFontsAreAnsweredByTheTablesAndKeepTheirText)
{
    Pagina pg;
    pg.tamanho = QSizeF(80, 50);
    double y = 2;
    int fontes = 0;
    QStringList textos;
    for (const char *familia : {"Arial", "Lucida Console", "Times New Roman"})
        for (bool negrito : {false, true}) {
            Primitiva t;
            t.ret = QRectF(2, y, 76, 6);
            t.texto = QStringLiteral("%1 %2 Ação R$ 1.234,56 €").arg(QLatin1String(familia)).arg(negrito);
            QFont f = Fonte(QString::fromLatin1(familia), 8);
            f.setBold(negrito);
            t.setFonte(Prepara(f));
            t.alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
            pg.itens.append(t);
            textos << t.texto;
            y += 7;
            ++fontes;
        }
    Documento d;
    d.adiciona(pg);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tabelas.pdf"));
    const quint64 antes = RespostasDasTabelas();
    ASSERT_TRUE(d.salvaPDF(pdf));
    // the text mapping of each font asks for nearly every character of the plane
    EXPECT_GE(RespostasDasTabelas() - antes, quint64(fontes) * 0xF000);
    const QString texto = FerramentasPdf::Texto(pdf);
    for (const QString &t : textos)
        EXPECT_TRUE(texto.contains(t)) << qPrintable(t) << "\n" << qPrintable(texto);
}

// Where the library's own look-up cannot be reached, every face but the twins
// is answered by walking its map, never through the look-up again: the
// library's glyph for each character a face maps, none for the ones it does
// not; the twins keep answering from their tables; and a PDF drawn meanwhile
// keeps its text.
TEST_F(GlifosGemeas, WithoutTheLibrarysLookUpTheMapIsWalked)
{
    struct Simulacao {
        Simulacao() { SimulaIndiceDaBibliotecaInalcancavel(true); }
        ~Simulacao() { SimulaIndiceDaBibliotecaInalcancavel(false); }
    } simulacao;
    ASSERT_FALSE(IndiceDaBibliotecaAlcancavel());
    const IndiceDoCaractere biblioteca = DaBiblioteca();

    const QList<QByteArray> gemeas = GemeasPublicadas();
    ASSERT_FALSE(gemeas.isEmpty());
    QByteArray copia = gemeas.first();
    copia.detach();
    const char *const instaladas[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf"};
    QList<QByteArray> dados;
    for (const char *arquivo : instaladas) {
        QFile f(QString::fromLatin1(arquivo));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo;
        dados.append(f.readAll());
    }
    dados.append(copia);

    // Mapped and not: controls, Latin letters, currency, a ligature, CJK, the
    // last of the plane, beyond it, and past Unicode.
    const FT_ULong caracteres[] = {0,      1,      0x20,   'A',    'z',     0xE7,     0x20AC,  0xFB01,
                                   0x4E2D, 0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF, 0x110000};
    for (const QByteArray &d : dados) {
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte *>(d.constData()), FT_Long(d.size()), 0, &face),
                  0);
        const std::string rotulo = std::string(face->family_name) + " " + face->style_name;
        int ausentes = 0, presentes = 0;
        const quint64 antes = RespostasDasTabelas();
        for (FT_ULong c : caracteres) {
            const FT_UInt esperado = biblioteca(face, c);
            (esperado == 0 ? ausentes : presentes)++;
            EXPECT_EQ(FT_Get_Char_Index(face, c), esperado) << rotulo << ", U+" << std::hex << c;
        }
        EXPECT_GE(ausentes, 3) << rotulo;
        EXPECT_GE(presentes, 5) << rotulo;
        EXPECT_EQ(RespostasDasTabelas(), antes) << rotulo;
        FT_Done_Face(face);
    }

    // Every character of the first two planes of one face.
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte *>(dados.first().constData()),
                                 FT_Long(dados.first().size()), 0, &face),
              0);
    FT_ULong primeira = 0;
    EXPECT_EQ(Diferencas(face, primeira), 0) << "first at U+" << std::hex << primeira;
    FT_Done_Face(face);

    // A twin is still answered by its table.
    ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte *>(gemeas.first().constData()),
                                 FT_Long(gemeas.first().size()), 0, &face),
              0);
    const quint64 antes = RespostasDasTabelas();
    EXPECT_NE(FT_Get_Char_Index(face, 'A'), 0u);
    EXPECT_EQ(RespostasDasTabelas() - antes, 1u);
    FT_Done_Face(face);

    // A family the printouts do not draw with: it keeps no twin for the rest of the run.
    const QString texto = QStringLiteral("Sem a biblioteca: Ação R$ 1.234,56 €");
    const Documento doc = DocumentoDeUmTexto(texto, Fonte(QStringLiteral("DejaVu Serif"), 8));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sem-biblioteca.pdf"));
    ASSERT_TRUE(doc.salvaPDF(pdf));
    EXPECT_TRUE(FerramentasPdf::Texto(pdf).contains(texto)) << qPrintable(FerramentasPdf::Texto(pdf));
}
