/*
 * Pins the exact results of the text helpers, including the odd ones that callers may depend on.
 * Two tables of CasoLimpeza rows drive the cleaning and accent-folding routines, and plain tests
 * cover digits, padding, blanks, UTF-8 positions and booleans. The helpers disagree on
 * purpose-made details such as what counts as a blank or how letters are upper-cased, so one
 * cannot replace another without changing results.
 */
#include "platform/core/Texto.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Shared by both parameterised suites; maiusculas is passed on as the routine's second argument.
struct CasoLimpeza {
    const char *nome;
    QString entrada;
    bool maiusculas;
    QString esperado;
};

// GoogleTest finds this by argument lookup and prints the row name in failures instead of raw
// bytes.
void PrintTo(const CasoLimpeza &c, std::ostream *os) { *os << c.nome; }

class LimpaTexto : public testing::TestWithParam<CasoLimpeza> {};

TEST_P(LimpaTexto, Limpa)
{
    const CasoLimpeza &c = GetParam();
    EXPECT_EQ(Texto::LimpaTexto(c.entrada, c.maiusculas), c.esperado);
}

// Blank pairs are halved in a single pass, not until none remain: four blanks are two pairs and
// give two, three are one pair plus one and also give two. Upper-casing reaches ASCII letters
// only, so ação becomes AçãO. An inner line feed vanishes while an inner carriage return stays,
// though both are trimmed at the ends.
INSTANTIATE_TEST_SUITE_P(
    Casos, LimpaTexto,
    testing::Values(
        CasoLimpeza{"BrancosEComercial", QStringLiteral("  a  &  b\"  "), true, QStringLiteral("A E B")},
        CasoLimpeza{"AcentosNaoSobem", QStringLiteral("ação"), true, QStringLiteral("AçãO")},
        CasoLimpeza{"SemMaiusculas", QStringLiteral("ação & cia"), false, QStringLiteral("ação E cia")},
        CasoLimpeza{"QuatroBrancosViramDois", QStringLiteral("a    b"), false, QStringLiteral("a  b")},
        CasoLimpeza{"TresBrancosViramDois", QStringLiteral("a   b"), false, QStringLiteral("a  b")},
        CasoLimpeza{"TremaEAspas", QStringLiteral("a¨b\"c"), false, QStringLiteral("abc")},
        CasoLimpeza{"QuebraDeLinhaInterna", QStringLiteral("linha1\nlinha2"), false, QStringLiteral("linha1linha2")},
        CasoLimpeza{"CRInternoFica", QStringLiteral("a\rb"), false, QStringLiteral("a\rb")},
        CasoLimpeza{"ControlesNasPontas", QStringLiteral("\t\r\n x \x01"), false, QStringLiteral("x")},
        CasoLimpeza{"Vazio", QString(), true, QString()}),
    [](const testing::TestParamInfo<CasoLimpeza> &i) { return std::string(i.param.nome); });

class TiraAcentos : public testing::TestWithParam<CasoLimpeza> {};

TEST_P(TiraAcentos, Dobra)
{
    const CasoLimpeza &c = GetParam();
    EXPECT_EQ(Texto::TiraAcentos(c.entrada, c.maiusculas), c.esperado);
}

// CRLF becomes one blank but a lone LF disappears, so the pair has to be handled before single
// line feeds. The feminine ordinal turns into a capital A even without upper-casing, while the
// masculine one is dropped. Letters outside the folded set, such as ñ, pass through and are not
// upper-cased either.
INSTANTIATE_TEST_SUITE_P(
    Casos, TiraAcentos,
    testing::Values(
        CasoLimpeza{"AcaoNumero", QStringLiteral("Ação nº 5"), true, QStringLiteral("ACAO N 5")},
        CasoLimpeza{"OrdinalFeminino", QStringLiteral("1ª"), false, QStringLiteral("1A")},
        CasoLimpeza{"Maiusculas", QStringLiteral("ÁÀÃÄÂ ÉÈËÊ ÍÌÎÏ ÓÒÕÔÖ ÚÙÛÜ Ç"), false,
                    QStringLiteral("AAAAA EEEE IIII OOOOO UUUU C")},
        CasoLimpeza{"Minusculas", QStringLiteral("áàãäâ éèëê íìîï óòõôö úùûü ç"), false,
                    QStringLiteral("aaaaa eeee iiii ooooo uuuu c")},
        CasoLimpeza{"SinaisRemovidos", QStringLiteral("a~b^c´d`e\"f¨g|hº"), false, QStringLiteral("abcdefgh")},
        CasoLimpeza{"CRLFViraBranco", QStringLiteral("rua 1\r\nbairro"), false, QStringLiteral("rua 1 bairro")},
        CasoLimpeza{"LFSozinhoSome", QStringLiteral("rua\nbairro"), false, QStringLiteral("ruabairro")},
        CasoLimpeza{"ComercialEBrancos", QStringLiteral(" P&G  ltda "), true, QStringLiteral("PEG LTDA")},
        CasoLimpeza{"OutrasLetrasFicam", QStringLiteral("ñ ß"), true, QStringLiteral("ñ ß")}),
    [](const testing::TestParamInfo<CasoLimpeza> &i) { return std::string(i.param.nome); });

TEST(Texto, SoNumeros)
{
    // The second argument decides what a text without digits gives: "0" when false, empty when
    // true.
    EXPECT_EQ(Texto::SoNumeros(QStringLiteral("abc"), false), QStringLiteral("0"));
    EXPECT_EQ(Texto::SoNumeros(QStringLiteral("abc"), true), QString());
    EXPECT_EQ(Texto::SoNumeros(QStringLiteral("98.765-4"), false), QStringLiteral("987654"));
    // only ASCII digits: Arabic-Indic and full-width digits are not kept
    EXPECT_EQ(Texto::SoNumeros(QStringLiteral("1٢３4"), true), QStringLiteral("14"));
}

TEST(Texto, SoNumerosInt)
{
    EXPECT_EQ(Texto::SoNumerosInt(QStringLiteral("abc")), 0);
    // The digits are joined first, giving 00123, and then converted, so leading zeros do no harm.
    EXPECT_EQ(Texto::SoNumerosInt(QStringLiteral("R$ 00.123")), 123);
    EXPECT_EQ(Texto::SoNumerosInt(QStringLiteral("2147483647")), 2147483647);
    // One above the largest 32-bit int must throw instead of wrapping to a negative number.
    EXPECT_THROW(Texto::SoNumerosInt(QStringLiteral("2147483648")), std::invalid_argument);
    EXPECT_THROW(Texto::SoNumerosInt(QStringLiteral("12345678901234567890")), std::invalid_argument);
}

TEST(Texto, PreencheEsquerda)
{
    // The fill is prefixed whole while the text is shorter than tamanho: with "ab" and 4, 7
    // becomes ab7 (3) and then abab7 (5). Since ç takes two bytes, a length of 3 leaves room for
    // one zero only.
    struct {
        QString texto, fill;
        int tamanho;
        QString esperado;
    } casos[] = {
        {"7", "0", 3, "007"},
        {"98765", "0", 3, "98765"},
        {"7", "ab", 4, "abab7"},           // never cut: grows past the length
        {"", "0", 2, "00"},
        {"ç", "0", 3, "0ç"},               // lengths in UTF-8 bytes
    };
    for (const auto &c : casos)
        EXPECT_EQ(Texto::PreencheEsquerda(c.texto, c.fill, c.tamanho), c.esperado) << qPrintable(c.texto);
    // an empty fill ends after 101 rounds
    EXPECT_EQ(Texto::PreencheEsquerda(QStringLiteral("7"), QString(), 10), QStringLiteral("7"));
    // at most 101 prefixings
    EXPECT_EQ(Texto::PreencheEsquerda(QString(), QStringLiteral("0"), 500).size(), 101);
}

TEST(Texto, TextoVazioESeEntao)
{
    EXPECT_TRUE(Texto::TextoVazio(QString()));
    EXPECT_TRUE(Texto::TextoVazio(QStringLiteral(" \t\r\n\x01 ")));
    EXPECT_FALSE(Texto::TextoVazio(QStringLiteral("  x ")));
    EXPECT_FALSE(Texto::TextoVazio(QString(QChar(0xA0)))); // no-break space is above 32
    EXPECT_EQ(Texto::SeEntao(true, "a", "b"), QStringLiteral("a"));
    EXPECT_EQ(Texto::SeEntao(false, "a", "b"), QStringLiteral("b"));
}

TEST(Texto, RotinasUTF8)
{
    const QString t = QStringLiteral("Ação😀x"); // emoji outside the BMP counts as one character
    // Six characters, although the QString holds seven UTF-16 units. Positions in CopiaUTF8 start
    // at 1, a count past the end is cut, and a start past the end gives an empty text.
    EXPECT_EQ(Texto::TamanhoUTF8(t), 6);
    EXPECT_EQ(Texto::CopiaUTF8(t, 2, 2), QStringLiteral("çã"));
    EXPECT_EQ(Texto::CopiaUTF8(t, 5, 10), QStringLiteral("😀x"));
    EXPECT_EQ(Texto::CopiaUTF8(t, 7, 1), QString());
    EXPECT_EQ(Texto::CopiaUTF8(t, 1, 0), QString());
    EXPECT_EQ(Texto::RemoveFinalUTF8(t, 2), QStringLiteral("Ação"));
    EXPECT_EQ(Texto::RemoveFinalUTF8(t, 10), QString());
    EXPECT_EQ(Texto::RemoveFinalUTF8(t, 0), t);
    EXPECT_EQ(Texto::MaiusculaUTF8(QStringLiteral("ação são paulo ß")), QStringLiteral("AÇÃO SÃO PAULO SS"));
    // Trims more than TextoVazio treats as blank: no-break space, em space, direction marks and
    // U+0085 go too, while the inner blank stays.
    EXPECT_EQ(Texto::AparaUTF8(QString::fromUtf8("\u00A0\u200E\t x y\u2003\u200F\u0085\r\n")), QStringLiteral("x y"));
    EXPECT_EQ(Texto::AparaUTF8(QStringLiteral("  ")), QString());
}

TEST(Texto, Booleanos)
{
    EXPECT_EQ(Texto::BoolParaInt(true), 1);
    EXPECT_EQ(Texto::BoolParaInt(false), 0);
    EXPECT_EQ(Texto::BoolParaTexto(true), QStringLiteral("TRUE"));
    EXPECT_EQ(Texto::BoolParaTexto(false), QStringLiteral("FALSE"));
    EXPECT_TRUE(Texto::TextoParaBool(QStringLiteral("  true ")));
    EXPECT_TRUE(Texto::TextoParaBool(QStringLiteral("TrUe")));
    // Only the word true counts, so the 1 that BoolParaInt gives does not read back as true.
    EXPECT_FALSE(Texto::TextoParaBool(QStringLiteral("1")));
    EXPECT_FALSE(Texto::TextoParaBool(QStringLiteral("truex")));
    EXPECT_FALSE(Texto::TextoParaBool(QString()));
}

} // namespace
