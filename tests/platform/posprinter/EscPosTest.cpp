/*
 * Turns tagged receipt text into ESC/POS bytes and compares them with expected hex. Two table
 * tests send the rendered bytes through a real output to a test network printer and compare what
 * arrived; the others compare the result of renderiza, or of its helpers, directly. Line width,
 * code page, paper cutting, accent removal and the image folder come from a ConfigEscPos that each
 * test adjusts. The Imagem fixture supplies small pictures in a temporary folder.
 */
#include "peers/ImpressoraRede.h"
#include "platform/posprinter/EscPos.h"
#include "platform/posprinter/SaidaBruta.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace posprinter;

namespace {

// What a network printer receives for the text, as spaced hex.
QByteArray impresso(ImpressoraRede &impressora, const QByteArray &dados)
{
    // The printer keeps the jobs of earlier calls, so the count taken before sending is also the
    // index of this call's job.
    const int antes = static_cast<int>(impressora.trabalhos().size());
    auto saida = criaSaida(impressora.endereco());
    saida->abre();
    saida->envia(dados);
    // An empty job must count as well: a disabled cut expects no bytes, and value() would also
    // return an empty array for a job that never came. This check tells the two apart.
    EXPECT_TRUE(impressora.espera(antes + 1));
    return impressora.trabalhos().value(antes);
}

std::string hex(const QByteArray &b)
{
    return b.toHex(' ').toStdString();
}

std::string hexDe(const char *espacado)
{
    // The expected text is decoded to bytes and encoded again, so its spacing cannot cause a
    // mismatch with hex().
    QString s = QString::fromLatin1(espacado).simplified();
    return hex(QByteArray::fromHex(s.remove(QLatin1Char(' ')).toLatin1()));
}

// Ten columns keep the expected rule lines short enough to write out in the tables.
ConfigEscPos config(int colunas = 10)
{
    ConfigEscPos c;
    c.colunas = colunas;
    return c;
}

TEST(EscPos, EachTagGivesItsBytesAtTheNetworkPrinter)
{
    // Width and height share one size command, 1d 21, so nested tags must combine and closing one
    // must restore the other. In <e><a>X</a></e> the parameter goes 10, 11, then back to 10 after
    // </a> and to 00 after </e>. The trailing 0a in most rows is the line feed that ends a line
    // holding printed text.
    const struct {
        const char *texto;
        const char *esperado;
        // Copied to cortaPapel; when false, a cut tag yields no bytes at all.
        bool corta;
    } casos[] = {
        {"</zera>", "1b 40 1b 74 02 1b 32", true},
        {"<n>X</n>", "1b 45 01 58 1b 45 00 0a", true},
        {"<e>X</e>", "1d 21 10 58 1d 21 00 0a", true},
        {"<a>X</a>", "1d 21 01 58 1d 21 00 0a", true},
        {"<e><a>X</a></e>", "1d 21 10 1d 21 11 58 1d 21 10 1d 21 00 0a", true},
        {"<c>X</c>", "1b 4d 01 58 1b 4d 00 0a", true},
        {"<i>X</i>", "1b 34 01 58 1b 34 00 0a", true},
        {"<s>X</s>", "1b 2d 01 58 1b 2d 00 0a", true},
        {"</ae>X", "1b 61 00 58 0a", true},
        {"</ce>X", "1b 61 01 58 0a", true},
        {"</ad>X", "1b 61 02 58 0a", true},
        {"</linha_simples>", "2d 2d 2d 2d 2d 2d 2d 2d 2d 2d 0a", true},
        {"</linha_dupla>", "3d 3d 3d 3d 3d 3d 3d 3d 3d 3d 0a", true},
        // Lines follow the font: condensed fits a third more, expanded half.
        {"<c></linha_simples>", "1b 4d 01 2d 2d 2d 2d 2d 2d 2d 2d 2d 2d 2d 2d 2d 0a", true},
        {"<e></linha_dupla>", "1d 21 10 3d 3d 3d 3d 3d 0a", true},
        {"</pular_linhas>", "0a", true},
        {"</corte_total>", "1d 56 00", true},
        {"</corte_total>", "", false},
        {"</corte_parcial>", "1d 56 01", true},
        {"</lf>", "0a", true},
        // Text before a line-printing command ends its own line first.
        {"AB</linha_simples>", "41 42 0a 2d 2d 2d 2d 2d 2d 2d 2d 2d 2d 0a", true},
        {"X</corte_total>", "58 0a 1d 56 00", true},
        // A line of tags alone adds no line feed; an empty line is a blank one.
        {"</ce><n>\nX\n</n></ae>", "1b 61 01 1b 45 01 58 0a 1b 45 00 1b 61 00", true},
        {"X\n\nY", "58 0a 0a 59 0a", true},
        // Words outside the tag list, and broken tags, are text.
        {"<obs> a<b", "3c 6f 62 73 3e 20 61 3c 62 0a", true},
        // Tags of the list that receipts do not use are accepted silently.
        {"</beep>X", "58 0a", true},
        // The ignored block prints tags as text; its closing tag is consumed.
        {"<ignorar_tags>\n<n> - L\n</ignorar_tags> - F", "3c 6e 3e 20 2d 20 4c 0a 20 2d 20 46 0a", true},
    };
    ImpressoraRede impressora;
    for (const auto &c : casos) {
        // The trace names the failing tag text even when the check that fails is the one inside
        // impresso.
        SCOPED_TRACE(c.texto);
        ConfigEscPos cfg = config();
        cfg.cortaPapel = c.corta;
        const QByteArray bytes = renderiza(QString::fromUtf8(c.texto), cfg);
        EXPECT_EQ(hex(impresso(impressora, bytes)), hexDe(c.esperado));
    }
}

TEST(EscPos, ResetSelectsTheChosenCodePage)
{
    ConfigEscPos c = config();
    // Only the parameter of 1b 74 changes with the page, from 02 to 10. The initialise command 1b
    // 40 has to come first, since it would undo a page selected before it.
    c.pagina = PaginaCodigo::CP1252;
    EXPECT_EQ(hex(renderiza(QStringLiteral("</zera>"), c)), hexDe("1b 40 1b 74 10 1b 32"));
    // After a reset the styles start over: expanded is off for the line.
    EXPECT_EQ(hex(renderiza(QStringLiteral("<e>\n</zera>\n</linha_simples>"), config(4))),
              hexDe("1d 21 10 1b 40 1b 74 02 1b 32 2d 2d 2d 2d 0a"));
}

TEST(EscPos, DrawerPulseIsDrawerOneFiftyMilliseconds)
{
    // The times count in units of 2 ms: 19 hex is 25, so 50 ms on, and fa hex is 250, so 500 ms
    // off.
    EXPECT_EQ(hex(Cmd::abreGaveta()), hexDe("1b 70 00 19 fa"));
}

TEST(EscPos, AccentedTextComesOutInTheChosenCodePage)
{
    // The euro sign separates the two pages: CP850 lacks it and gives 3f, a question mark, while
    // CP1252 has it at 80.
    const QString texto = QStringLiteral("Ação é Ç ñ € ü ª");
    const struct {
        PaginaCodigo pagina;
        const char *esperado;
    } casos[] = {
        {PaginaCodigo::CP850, "41 87 c6 6f 20 82 20 80 20 a4 20 3f 20 81 20 a6 0a"},
        {PaginaCodigo::CP1252, "41 e7 e3 6f 20 e9 20 c7 20 f1 20 80 20 fc 20 aa 0a"},
    };
    ImpressoraRede impressora;
    for (const auto &c : casos) {
        ConfigEscPos cfg = config();
        cfg.pagina = c.pagina;
        EXPECT_EQ(hex(impresso(impressora, renderiza(texto, cfg))), hexDe(c.esperado));
    }
    // A character outside every page is one '?', not several bytes.
    EXPECT_EQ(codifica(QString::fromUtf8("a\xF0\x9F\x98\x80z"), PaginaCodigo::CP850), QByteArray("a?z"));
}

TEST(EscPos, AccentRemovalFoldsTheTextAndLeavesTagsAndPathsAlone)
{
    ConfigEscPos c = config();
    c.tiraAcentos = true;
    // The array needs its length, 21, because the style-off command ends in a zero byte that would
    // otherwise cut the literal short. The text also comes out in capitals, and both spaces before
    // the last word stay.
    EXPECT_EQ(renderiza(QStringLiteral("<n>Usuário:</n>  ação"), c),
              QByteArray("\x1b\x45\x01USUARIO:\x1b\x45\x00  ACAO\n", 21));
    // Signs with no plain letter, º and ´, are dropped while the spaces around them stay, hence
    // the two spaces before x.
    EXPECT_EQ(tiraAcentos(QStringLiteral("Ç ÃO º ´x"), false), QStringLiteral("C AO  x"));
}

// The temporary folder serves as pastaBase, so the tags can name pictures by relative path; it is
// removed after each test.
class Imagem : public ::testing::Test
{
protected:
    QTemporaryDir pasta;

    // 10 x 2 dots: first row black from x 0 to 8, second row black at x 9 only.
    QString grava(const QString &nome)
    {
        QImage img(10, 2, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the white background must be painted before the
        // dots.
        img.fill(Qt::white);
        for (int x = 0; x <= 8; ++x)
            img.setPixel(x, 0, qRgb(0, 0, 0));
        // Nearly black on purpose: a dark pixel must count as a dot even when it is not pure
        // black.
        img.setPixel(9, 1, qRgb(10, 10, 10));
        const QString caminho = pasta.filePath(nome);
        EXPECT_TRUE(img.save(caminho, "BMP"));
        return caminho;
    }
};

TEST_F(Imagem, BitmapIsARasterImageOfItsDots)
{
    grava(QStringLiteral("logo.bmp"));
    ConfigEscPos c = config(48);
    c.pastaBase = pasta.path();
    // A relative path in the program's own form (".\file") is found in the program folder.
    const QByteArray bytes = renderiza(QStringLiteral("</ce><bmp>.\\logo.bmp</bmp>"), c);
    // Ten dots round up to 2 bytes per row, hence 02 00 for the width and 02 00 for the rows. Dots
    // 0 to 8 fill the first byte and the top bit of the second, ff 80; dot 9 alone is the next
    // bit, 00 40.
    EXPECT_EQ(hex(bytes), hexDe("1b 61 01 1d 76 30 00 02 00 02 00 ff 80 00 40"));
}

TEST_F(Imagem, WideBitmapIsScaledToThePaper)
{
    QImage img(1000, 100, QImage::Format_RGB32);
    img.fill(Qt::black);
    ASSERT_TRUE(img.save(pasta.filePath(QStringLiteral("largo.png"))));
    ConfigEscPos c = config(32); // 32 columns: 384 dots
    c.pastaBase = pasta.path();
    // Scaling 1000 dots to 384 takes the height from 100 to 38.4, kept as 38 rows. A row is 384 /
    // 8 = 48 bytes, 30 hex, and 38 is 26 hex.
    const QByteArray bytes = renderiza(QStringLiteral("<bmp>largo.png</bmp>"), c);
    ASSERT_GE(bytes.size(), 8);
    EXPECT_EQ(hex(bytes.left(8)), hexDe("1d 76 30 00 30 00 26 00")); // 48 bytes x 38 rows
    EXPECT_EQ(bytes.size(), 8 + 48 * 38);
}

TEST_F(Imagem, AnUnreadableBitmapPrintsNothing)
{
    ConfigEscPos c = config();
    c.pastaBase = pasta.path();
    // The missing picture leaves neither an image header nor a line feed, and the text after it
    // still prints.
    EXPECT_EQ(hex(renderiza(QStringLiteral("<bmp>falta.bmp</bmp>X"), c)), hexDe("58 0a"));
}

TEST(EscPos, TagListHasEveryTagInItsOrder)
{
    // Comparing whole lists also fixes order and repeats: <qrcode> occurs twice, so a list without
    // duplicates would fail.
    QStringList tags;
    for (const DescricaoTag &t : listaTags())
        tags << QString::fromLatin1(t.tag);
    const QStringList esperado = QStringLiteral(
        "<e> </e> <a> </a> <n> </n> <s> </s> <c> </c> <i> </i> </fn> </fa> </fb> <in> </in> </ae> </ce> </ad> "
        "</linha_simples> </linha_dupla> </pular_linhas> </logo> </corte> </corte_parcial> </corte_total> "
        "</abre_gaveta> </beep> </zera> </lf> </cr> </reset> <ad> <ae> <ce> <ean8> <ean13> <std> <inter> <code11> "
        "<code39> <code93> <code128> <upca> <upce> <codabar> <msi> <code128a> <code128b> <code128c> <qrcode> "
        "<abre_gaveta> <barra_mostrar> <barra_largura> <barra_altura> <qrcode> <qrcode_tipo> <qrcode_largura> "
        "<qrcode_error> <bmp> <mp> </mp> </mp_imprimir> <mp_direcao> <mp_esquerda> <mp_topo> <mp_largura> "
        "<mp_altura> <mp_espaco> </mp_configurar> <logo_imprimir> <logo_kc1> <logo_kc2> <logo_fatorx> "
        "<logo_fatory> <ignorar_tags> </ignorar_tags>").split(QLatin1Char(' '));
    EXPECT_EQ(tags, esperado);
}

} // namespace
