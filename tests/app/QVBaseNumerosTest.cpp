/*
 * Pins down how TQVBase rounds, formats and divides numbers, once for double and once for
 * Currency. The double routines divide by a binary power of ten, so a value such as 2.675 lands
 * just off the tie, while Currency works on exact decimals and sends true ties to the even digit.
 * Formatting rounds first and then writes Brazilian separators. The FormataValor fixture changes
 * the process-wide Qt locale, so tests that depend on it must run through that fixture. Two
 * failures are told apart: EQVBase for more than 10 decimals and std::overflow_error for values
 * out of range.
 */
#include "testutil/Excecao.h"
#include "app/QVBase.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

// Compared both as a QString decoded from UTF-8 and byte for byte with what(), so this source file
// has to stay in UTF-8.
const char *const kRecusa = "Não é permitido precisão para arrendoamento maior que 10!";

// Expected values computed independently with exact decimal arithmetic on the
// same IEEE doubles: p = double(10^-n), q = round_half_even(value / p), p * q.
struct CasoArredonda {
    const char *nome;
    int decimais;
    double valor;
    double esperado;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type.
void PrintTo(const CasoArredonda &c, std::ostream *os) { *os << c.nome; }

class Arredonda : public testing::TestWithParam<CasoArredonda> {};

// 2.675 is stored slightly low, so dividing by 0.01 gives just under 267.5, q is 267 and the
// result 2.67. 0.135 is stored slightly high, gives just over 13.5 and becomes 0.14.
TEST_P(Arredonda, SegueADivisaoPelaPotenciaInexata)
{
    const CasoArredonda &c = GetParam();
    // The comparison tolerates 4 ULPs because p * q is itself inexact: 0.35 with one decimal
    // yields 3 * 0.1 = 0.30000000000000004, not the literal 0.3.
    EXPECT_DOUBLE_EQ(TQVBase::Arredonda(c.decimais, c.valor), c.esperado);
}

// The lambda turns nome into the test name suffix, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, Arredonda,
    testing::Values(CasoArredonda{"Meio_Para_Par_0", 0, 0.5, 0.0}, CasoArredonda{"Meio_Para_Par_1", 0, 1.5, 2.0},
                    CasoArredonda{"Meio_Para_Par_2", 0, 2.5, 2.0}, CasoArredonda{"Negativo_Meio", 0, -2.5, -2.0},
                    CasoArredonda{"Dois675", 2, 2.675, 2.67}, CasoArredonda{"Dois675Negativo", 2, -2.675, -2.67},
                    CasoArredonda{"Zero125", 2, 0.125, 0.12}, CasoArredonda{"Zero135", 2, 0.135, 0.14},
                    CasoArredonda{"Mil555", 2, 1000.555, 1000.55}, CasoArredonda{"Mil555SemCasas", 0, 1000.555, 1001.0},
                    CasoArredonda{"Um005", 2, 1.005, 1.0}, CasoArredonda{"Zero25", 1, 0.25, 0.2},
                    CasoArredonda{"Zero35", 1, 0.35, 0.3}, CasoArredonda{"Um0005", 3, 1.0005, 1.0},
                    CasoArredonda{"Cinco", 5, 1.234565, 1.23456}, CasoArredonda{"Dez", 10, 0.12345678905, 0.123456789},
                    CasoArredonda{"Grande", 2, 1e15, 1e15}),
    [](const testing::TestParamInfo<CasoArredonda> &i) { return std::string(i.param.nome); });

// Ten decimals is the last accepted count, as the case "Dez" shows; eleven is refused by both
// overloads.
TEST(ArredondaFalhas, MaisDeDezCasasRecusa)
{
    EXPECT_EXCECAO(EQVBase, TQVBase::Arredonda(11, 1.0), QString::fromUtf8(kRecusa));
    EXPECT_THROW(TQVBase::Arredonda(11, Currency(1)), EQVBase);
}

TEST(ArredondaFalhas, ForaDoInteiro64BitsLevantaErro)
{
    // 1e10 / 1e-10 is 1e20, beyond the 64-bit limit of about 9.22e18.
    EXPECT_THROW(TQVBase::Arredonda(10, 1e10), std::overflow_error);
    EXPECT_THROW(TQVBase::Arredonda(0, 1e300), std::overflow_error);
    // Comparisons with NaN are false, so a plain "greater than the limit" test would let it
    // through to the integer conversion.
    EXPECT_THROW(TQVBase::Arredonda(2, std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
}

TEST(ArredondaMoeda, UsaOArredondamentoDoCurrency)
{
    // The double overload gives 2.67 for the same digits; here 267.5 is a real tie and goes to the
    // even 268.
    EXPECT_EQ(TQVBase::Arredonda(2, Currency::parseC("2.675")), Currency::parseC("2.68")); // exact, tie to even
    EXPECT_EQ(TQVBase::Arredonda(2, Currency::parseC("2.665")), Currency::parseC("2.66"));
    EXPECT_EQ(TQVBase::Arredonda(0, Currency::parseC("2.5")), Currency(2));
    // More decimals than the four a Currency holds leave the value unchanged.
    EXPECT_EQ(TQVBase::Arredonda(6, Currency::parseC("1.2345")), Currency::parseC("1.2345"));
}

// Formatting must be Brazilian whatever locale the machine runs under.
class FormataValor : public testing::Test
{
protected:
    // US English swaps the roles of dot and comma, so code that fell back on the default locale
    // would show up as "1,000.55".
    void SetUp() override
    {
        m_anterior = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        std::setlocale(LC_NUMERIC, "C");
    }
    void TearDown() override { QLocale::setDefault(m_anterior); }
    QLocale m_anterior;
};

// Rounding to zero drops the sign, so -0.000001 with 5 decimals prints "0,00000". The milhar flag
// only adds or removes the dots; missing decimals are filled with zeros.
TEST_F(FormataValor, MascarasComESemMilhar)
{
    struct {
        double valor;
        int casas;
        bool milhar;
        const char *esperado;
    } casos[] = {
        {1000.555, 2, true, "1.000,55"},  {1000.555, 2, false, "1000,55"}, {1000.555, 0, true, "1.001"},
        {1000.5, 0, true, "1.000"},       {0.125, 2, true, "0,12"},        {0.135, 2, true, "0,14"},
        {2.675, 2, true, "2,67"},         {0, 2, true, "0,00"},            {0, 0, false, "0"},
        {-1234567.891, 2, true, "-1.234.567,89"}, {1234567.891, 3, false, "1234567,891"},
        {0.5, 4, true, "0,5000"},         {1234.5, 1, true, "1.234,5"},
        {1234567.123456, 5, true, "1.234.567,12346"}, {1234567.123456, 5, false, "1234567,12346"},
        {0.12345678905, 10, true, "0,1234567890"}, {-0.000001, 5, true, "0,00000"},
        {999999.99999, 6, true, "999.999,999990"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TQVBase::FormataValor(c.valor, c.casas, c.milhar), QString::fromUtf8(c.esperado))
            << c.valor << " " << c.casas;
}

TEST_F(FormataValor, OutrosLocaisDaMaquinaNaoMudamNada)
{
    // French groups with a space and Hindi groups as 12,34,567, so either would expose a default
    // locale leaking in. Two and six decimals cover both sides of the four-decimal Currency limit.
    for (auto local : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
                       QLocale(QLocale::Hindi, QLocale::India)}) {
        QLocale::setDefault(local);
        EXPECT_EQ(TQVBase::FormataValor(1234567.891, 2, true), QStringLiteral("1.234.567,89"));
        EXPECT_EQ(TQVBase::FormataValor(1234567.891, 6, true), QStringLiteral("1.234.567,891000"));
        EXPECT_EQ(TQVBase::FormataValorTexto(QStringLiteral("1.234,5"), 2, true), QStringLiteral("1.234,50"));
    }
}

// A refused decimal count throws, but a rounding overflow is turned into zero text. 1e16 with 2
// decimals does round, since 1e16 / 0.01 = 1e18 still fits 64 bits, and fails only afterwards.
TEST_F(FormataValor, OnzeCasasRecusaEFalhaDeArredondamentoDaZero)
{
    // The starting text makes the final isEmpty() check prove that the handler ran.
    QString resultado = QStringLiteral("antes");
    try {
        resultado = TQVBase::FormataValor(1.0, 11, true);
    } catch (const EQVBase &e) {
        resultado.clear();
        EXPECT_STREQ(e.what(), kRecusa);
    }
    EXPECT_TRUE(resultado.isEmpty());
    // the rounding overflows: the zero text for the decimals
    EXPECT_EQ(TQVBase::FormataValor(1e300, 0, true), QStringLiteral("0"));
    EXPECT_EQ(TQVBase::FormataValor(1e300, 3, true), QStringLiteral("0,000"));
    EXPECT_EQ(TQVBase::FormataValor(1e300, 10, false), QStringLiteral("0,0000000000"));
    // rounds fine but leaves the currency range with 0-4 decimals: the error goes through
    EXPECT_THROW(TQVBase::FormataValor(1e16, 2, true), std::overflow_error);
}

// Text that cannot be read, or a null string, counts as zero and still gets the requested
// decimals. Outer spaces are ignored and grouping dots are optional on input.
TEST_F(FormataValor, ValorTexto)
{
    EXPECT_EQ(TQVBase::FormataValorTexto(QStringLiteral("abc"), 2, true), QStringLiteral("0,00"));
    EXPECT_EQ(TQVBase::FormataValorTexto(QString(), 3, true), QStringLiteral("0,000"));
    EXPECT_EQ(TQVBase::FormataValorTexto(QStringLiteral("1234,567"), 2, true), QStringLiteral("1.234,57"));
    EXPECT_EQ(TQVBase::FormataValorTexto(QStringLiteral(" -10,5 "), 1, false), QStringLiteral("-10,5"));
}

TEST_F(FormataValor, Moeda)
{
    EXPECT_EQ(TQVBase::FormataValor(Currency::parseC("1234.5678"), 2, true), QStringLiteral("1.234,57"));
    EXPECT_EQ(TQVBase::FormataValor(Currency::parseC("1234.5678"), 6, false), QStringLiteral("1234,567800"));
    // The tie -0.5 goes to the even 0 and loses its minus sign.
    EXPECT_EQ(TQVBase::FormataValor(Currency::parseC("-0.5"), 0, true), QStringLiteral("0"));
    EXPECT_THROW(TQVBase::FormataValor(Currency(1), 11, true), EQVBase);
}

// A zero divisor yields 0 instead of infinity, so callers get no signal that the division was
// impossible.
TEST(Divide, Casos)
{
    struct {
        double a, b;
        int casas;
        double esperado;
    } casos[] = {{10, 0, 2, 0}, {0, 5, 2, 0}, {10, 4, 1, 2.5}, {1, 3, 2, 0.33}, {2, 3, 2, 0.67}, {-1, 3, 2, -0.33},
                 {1, 8, 2, 0.12}};
    for (const auto &c : casos)
        EXPECT_DOUBLE_EQ(TQVBase::Divide(c.a, c.b, c.casas), c.esperado) << c.a << "/" << c.b;
}

// Ties are judged on the exact quotient: 1/8 = 0.125 gives 0.12, while 3/8 = 0.375 gives 0.38.
// Asking for 8 decimals still stops at four, so 2/3 stays 0.6667.
TEST(Divide, MoedaExataComEmpateParaPar)
{
    struct {
        const char *a, *b;
        int casas;
        const char *esperado;
    } casos[] = {{"10", "0", 2, "0"},    {"0", "5", 2, "0"},       {"10", "4", 1, "2.5"},   {"1", "3", 2, "0.33"},
                 {"1", "8", 2, "0.12"},  {"3", "8", 2, "0.38"},    {"-1", "8", 2, "-0.12"}, {"2", "3", 4, "0.6667"},
                 {"2", "3", 8, "0.6667"}, {"100", "-3", 2, "-33.33"}, {"1", "0.0003", 0, "3333"}};
    for (const auto &c : casos)
        EXPECT_EQ(TQVBase::Divide(Currency::parseC(c.a), Currency::parseC(c.b), c.casas), Currency::parseC(c.esperado))
            << c.a << "/" << c.b;
}

// The remainder is the total minus parts times the rounded part, and is negative when the part was
// rounded up: 6 * 16.67 = 100.02 leaves -0.02. With zero parts the whole total is the remainder.
TEST(DivideParcelas, RestoDoArredondamento)
{
    struct {
        double total, partes;
        int casas;
        double parcela, resto;
    } casos[] = {{100, 3, 2, 33.33, 0.01}, {100, 6, 2, 16.67, -0.02}, {100, 0, 2, 0, 100},
                 {10, 3, 0, 3, 1},         {0.05, 2, 2, 0.03, -0.01}}; // 0.025 / 0.01 lies above the tie
    for (const auto &c : casos) {
        // An impossible value, so a routine that failed to write the output would be noticed.
        double resto = -999;
        EXPECT_DOUBLE_EQ(TQVBase::DivideParcelas(c.total, c.partes, c.casas, resto), c.parcela) << c.total << "/" << c.partes;
        EXPECT_NEAR(resto, c.resto, 1e-9) << c.total << "/" << c.partes;
        // one part plus the remainder plus the others give the total back
        if (c.partes > 0) {
            EXPECT_NEAR(c.parcela * c.partes + resto, c.total, 1e-9);
        }
    }
}

TEST(DivideParcelas, Moeda)
{
    // 0.05 in 2 parts differs from the double table: the exact tie 0.025 goes down to 0.02 and
    // leaves 0.01.
    struct {
        const char *total, *partes;
        int casas;
        const char *parcela, *resto;
    } casos[] = {{"100", "3", 2, "33.33", "0.01"}, {"100", "6", 2, "16.67", "-0.02"}, {"100", "0", 2, "0", "100"},
                 {"0.05", "2", 2, "0.02", "0.01"}, {"1000", "7", 2, "142.86", "-0.02"}};
    for (const auto &c : casos) {
        Currency resto;
        const Currency parcela =
            TQVBase::DivideParcelas(Currency::parseC(c.total), Currency::parseC(c.partes), c.casas, resto);
        EXPECT_EQ(parcela, Currency::parseC(c.parcela)) << c.total << "/" << c.partes;
        EXPECT_EQ(resto, Currency::parseC(c.resto)) << c.total << "/" << c.partes;
        if (!Currency::parseC(c.partes).isZero()) {
            // Exact decimals allow strict equality here: 142.86 * 7 - 0.02 is 1000.
            EXPECT_EQ(parcela * Currency::parseC(c.partes) + resto, Currency::parseC(c.total));
        }
    }
}

} // namespace
