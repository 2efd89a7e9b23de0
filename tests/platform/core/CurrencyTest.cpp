/*
 * Checks a fixed-point money type whose raw value is a 64-bit count of ten-thousandths, so 1,00 is
 * 10000. Most tests compare raw(), which keeps formatting out of the result. Parsing reports bad
 * text through its ok flag, while arithmetic and conversions from double throw when a result does
 * not fit. Rounding sends ties to the even neighbour unless the half-up or truncating call is
 * used.
 */
#include "platform/core/Currency.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>

namespace {

struct CasoParse {
    const char *texto;
    bool ok;
    int64_t raw;
};

class CurrencyParse : public ::testing::TestWithParam<CasoParse> {};

TEST_P(CurrencyParse, LeTextoEmQualquerForma)
{
    const CasoParse c = GetParam();
    bool ok = false;
    const Currency v = Currency::parse(QString::fromUtf8(c.texto), &ok);
    EXPECT_EQ(ok, c.ok) << c.texto;
    // Rows that must be refused carry 0 only as a filler; their value is not compared.
    if (c.ok) {
        EXPECT_EQ(v.raw(), c.raw) << c.texto;
    }
}

// A comma makes the dots before it grouping marks. With no comma, a single dot is the decimal mark
// but repeated dots are grouping: "1.234.567" is 1234567, raw 12345670000. A dot after a comma is
// refused.
INSTANTIATE_TEST_SUITE_P(Tabela, CurrencyParse, ::testing::Values(
    CasoParse{"1.234,56", true, 12345600},
    CasoParse{"1234,56", true, 12345600},
    CasoParse{"1234.56", true, 12345600},
    CasoParse{"1.234.567", true, 12345670000},
    CasoParse{"-15", true, -150000},
    CasoParse{"R$ 10,00", true, 100000},
    CasoParse{"-R$ 10,50", true, -105000},
    CasoParse{" 3 ", true, 30000},
    CasoParse{",5", true, 5000},
    CasoParse{"0,00005", true, 0},      // tie goes to even (0)
    CasoParse{"0,00015", true, 2},      // tie goes to even (2)
    CasoParse{"0,000151", true, 2},
    CasoParse{"1234567890,1234", true, 12345678901234},
    CasoParse{"", false, 0},
    CasoParse{"abc", false, 0},
    CasoParse{"1,2,3", false, 0},
    CasoParse{"1,234.56", false, 0},
    CasoParse{"--1", false, 0},
    CasoParse{"99999999999999999999", false, 0}),
    [](const ::testing::TestParamInfo<CasoParse> &info) { return "caso" + std::to_string(info.index); });

TEST(Currency, ArredondaMetadeParaPar)
{
    // The rounding step is 10^(4 - casas) raw units. With casas 2 it is 100: 1250 is 12.5 steps, a
    // tie that goes to 12, giving 1200, while 26751 is 267.51 steps, no tie, giving 26800.
    struct { int64_t raw; int casas; int64_t esperado; } casos[] = {
        {5000, 0, 0},        // 0.5 -> 0
        {15000, 0, 20000},   // 1.5 -> 2
        {25000, 0, 20000},   // 2.5 -> 2
        {-25000, 0, -20000}, // -2.5 -> -2
        {-15000, 0, -20000},
        {1250, 2, 1200},     // 0.125 -> 0.12
        {1350, 2, 1400},     // 0.135 -> 0.14
        {26751, 2, 26800},
        {12345, 4, 12345},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Currency::fromRaw(c.raw).rounded(c.casas).raw(), c.esperado) << c.raw << " " << c.casas;
    // Half-up moves a tie away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. Truncation
    // goes toward zero.
    EXPECT_EQ(Currency::fromRaw(25000).roundedHalfUp(0).raw(), 30000);
    EXPECT_EQ(Currency::fromRaw(-25000).roundedHalfUp(0).raw(), -30000);
    EXPECT_EQ(Currency::fromRaw(-25999).truncated(2).raw(), -25900);
    EXPECT_THROW(Currency(1).rounded(5), std::invalid_argument);
}

TEST(Currency, ProdutoEQuocienteArredondamParaQuatroCasas)
{
    // 3 x 0,3333 = 0,9999 exactly
    EXPECT_EQ((Currency(3) * Currency::fromRaw(3333)).raw(), 9999);
    // 1 / 3 = 0,3333; 2 / 3 = 0,6667
    EXPECT_EQ((Currency(1) / Currency(3)).raw(), 3333);
    // The raw quotient is a * 10000 / b: 20000 * 10000 / 30000 = 6666.67, rounded to 6667. The
    // sign does not change the magnitude, whichever operand carries it.
    EXPECT_EQ((Currency(2) / Currency(3)).raw(), 6667);
    EXPECT_EQ((Currency(-2) / Currency(3)).raw(), -6667);
    EXPECT_EQ((Currency(2) / Currency(-3)).raw(), -6667);
    // 0,00005 * 1 in ten-thousandths: 0,0001 * 0,5 = 0,00005 -> ties to even -> 0
    EXPECT_EQ((Currency::fromRaw(1) * Currency::fromRaw(5000)).raw(), 0);
    // 3 * 5000 / 10000 = 1.5 raw units, a tie whose even neighbour is 2.
    EXPECT_EQ((Currency::fromRaw(3) * Currency::fromRaw(5000)).raw(), 2);
    EXPECT_THROW(Currency(1) / Currency(0), std::domain_error);
}

TEST(Currency, SomasSaoExatasEEstouroEAvisado)
{
    Currency total;
    for (int i = 0; i < 10; ++i)
        total += Currency::parse(QStringLiteral("0,1"));
    // Ten times raw 1000 is exactly 10000; the same sum in doubles falls just short of 1.
    EXPECT_EQ(total, Currency(1));
    const Currency max = Currency::fromRaw(std::numeric_limits<int64_t>::max());
    EXPECT_THROW(max + Currency::fromRaw(1), std::overflow_error);
    EXPECT_THROW(max * Currency(2), std::overflow_error);
    // The lowest 64-bit value has no positive counterpart, so negating it must throw.
    EXPECT_THROW(-Currency::fromRaw(std::numeric_limits<int64_t>::min()), std::overflow_error);
    EXPECT_THROW(Currency::fromDouble(1e300), std::overflow_error);
}

TEST(Currency, FromDoubleVaiAoDecimoMilesimoMaisProximo)
{
    EXPECT_EQ(Currency::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Currency::fromDouble(2.675).raw(), 26750);
    EXPECT_EQ(Currency::fromDouble(-0.25).raw(), -2500);
    // Near this size doubles lie about 0.00000024 apart, so four decimals still survive the
    // conversion.
    EXPECT_EQ(Currency::fromDouble(1234567890.1234).raw(), 12345678901234);
}

TEST(Currency, FormataEmPtBrQualquerQueSejaOLocale)
{
    // This locale swaps the roles of dot and comma, so output that followed it would fail the
    // checks below.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // 1000,555 is raw 10005550, or 100055.5 hundredths; the tie goes to 100056.
    EXPECT_EQ(Currency::parse("1000,555").format(2, true), QStringLiteral("1.000,56"));
    EXPECT_EQ(Currency::fromRaw(10005550).format(2, false), QStringLiteral("1000,56"));
    EXPECT_EQ(Currency::fromRaw(10005000).format(0, true), QStringLiteral("1.000")); // ties to even
    EXPECT_EQ(Currency::fromRaw(10015000).format(0, true), QStringLiteral("1.002"));
    EXPECT_EQ(Currency::fromRaw(-12345678901234).format(4, true), QStringLiteral("-1.234.567.890,1234"));
    EXPECT_EQ(Currency::fromRaw(-40).format(2, true), QStringLiteral("0,00")); // -0,004 rounds to zero
    EXPECT_EQ(Currency::fromRaw(-12345600).toPlain(2), QStringLiteral("-1234.56"));
    EXPECT_EQ(Currency(7).toPlain(4), QStringLiteral("7.0000"));
    EXPECT_EQ(Currency(999).format(0, true), QStringLiteral("999"));
    // The default locale is process-wide and would otherwise carry over into later tests.
    QLocale::setDefault(QLocale::c());
}

TEST(Currency, ParseCEhEstrito)
{
    bool ok = false;
    EXPECT_EQ(Currency::parseC("1234.5600", &ok).raw(), 12345600);
    EXPECT_TRUE(ok);
    // ok is still true from the call above, so this also shows that a failure clears it.
    Currency::parseC("1,5", &ok);
    EXPECT_FALSE(ok);
    Currency::parseC("1.2.3", &ok);
    EXPECT_FALSE(ok);
    // Half a raw unit below zero is a tie, and the even neighbour is 0.
    EXPECT_EQ(Currency::parseC("-0.00005", &ok).raw(), 0);
}

} // namespace
