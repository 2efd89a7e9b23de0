/*
 * Pins which codes, abbreviations and document numbers the ZIDeDFeUtil validators accept, mostly
 * by pairing a valid value with near misses. Many near misses differ in a check digit, a length or
 * a single character, so each rule is tested apart from the others. Validators that compare a year
 * with the current one run under a fixture that fixes that year, which keeps the results the same
 * whenever the tests run.
 */
#include "dfe/codes/ZIDeDFeUtil.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace ZIDeDFeUtil;

TEST(Validadores, CodigoUF)
{
    // Codes 90 and 91 pass although TabelaUF lists just 27 states; their neighbour 92 does not.
    for (int c : {41, 35, 12, 17, 53, 90, 91})
        EXPECT_TRUE(ValidarCodigoUF(c)) << c;
    for (int c : {10, 99, 0, -41, 54, 92})
        EXPECT_FALSE(ValidarCodigoUF(c)) << c;
}

TEST(Validadores, SiglaUF)
{
    EXPECT_TRUE(ValidarSiglaUF(QStringLiteral("PR")));
    EXPECT_TRUE(ValidarSiglaUF(QStringLiteral("EX")));
    // Case matters here: a lowercase abbreviation is refused, not converted.
    EXPECT_FALSE(ValidarSiglaUF(QStringLiteral("pr")));
    EXPECT_FALSE(ValidarSiglaUF(QStringLiteral("XX")));
    EXPECT_FALSE(ValidarSiglaUF(QStringLiteral("AB")));
    EXPECT_FALSE(ValidarSiglaUF(QString()));
    EXPECT_FALSE(ValidarSiglaUF(QStringLiteral(".")));
    // Looking for the text inside a dot-separated list would wrongly accept this value and the
    // single dot above.
    EXPECT_FALSE(ValidarSiglaUF(QStringLiteral("AC.AL")));
}

TEST(Validadores, CodigoMunicipio)
{
    // The usual check digit comes from weights 1 and 2 in turn, adding the digits of each product.
    // For 410690 that is 4+2+0+3+9+0 = 18, and 2 more reach 20, hence 4106902. For 520396 the sum
    // is 27, giving 3, yet 5203962 is accepted, so it is an exception like 2201919. 9999999 passes
    // too, although 99 is no state.
    struct {
        int codigo;
        bool valido;
    } casos[] = {
        {4106902, true},  {3550308, true},  {3304557, true},  {9999999, true},
        {2201919, true},  // listed as it is (its check digit does not match)
        {2201910, false}, // same first six digits, not listed
        {5203962, true},  {4106903, false}, // wrong check digit
        {4100002, false}, // digits 3-6 are zero
        {9906902, false}, // no state 99
        {410690, false},  {41069021, false}, {0, false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ValidarCodigoMunicipio(c.codigo), c.valido) << c.codigo;
}

// The result has three values: 1 for a listed code, 0 for an unlisted code whose check digit is
// right, and -1 for a wrong digit. With weights 4, 3 and 2, 1058 gives 4+0+10 = 14, remainder 3,
// and 11-3 = 8, its last digit.
TEST(Validadores, CodigoPais)
{
    EXPECT_EQ(ValidarCodigoPais(1058), 1);
    EXPECT_EQ(ValidarCodigoPais(132), 1);  // 0132 once padded
    EXPECT_EQ(ValidarCodigoPais(8958), 1); // the last one
    EXPECT_EQ(ValidarCodigoPais(1007), 0); // not listed, check digit right
    EXPECT_EQ(ValidarCodigoPais(3000), 0);
    EXPECT_EQ(ValidarCodigoPais(1008), -1);
    EXPECT_EQ(ValidarCodigoPais(1), -1);   // 0001
}

// Refused codes such as 714 and 1301 lie between accepted ones, so a range check could not replace
// the list.
TEST(Validadores, ListaServico)
{
    for (int c : {1401, 101, 4001, 1724, 302})
        EXPECT_TRUE(ValidarCodigoListaServico(c)) << c;
    for (int c : {714, 1301, 202, 0, 14})
        EXPECT_FALSE(ValidarCodigoListaServico(c)) << c;
}

TEST(Validadores, Suframa)
{
    EXPECT_TRUE(ValidarInscricaoSuframa(QStringLiteral("100000039")));
    EXPECT_TRUE(ValidarInscricaoSuframa(QStringLiteral("10.0000.039")));
    EXPECT_FALSE(ValidarInscricaoSuframa(QStringLiteral("100000038")));
    EXPECT_FALSE(ValidarInscricaoSuframa(QStringLiteral("10000003")));
    EXPECT_FALSE(ValidarInscricaoSuframa(QString()));
}

// Two letters of either case and then four digits; an accented letter does not count as a letter.
TEST(Validadores, NVE)
{
    EXPECT_TRUE(ValidarNVE(QStringLiteral("AA0001")));
    EXPECT_TRUE(ValidarNVE(QStringLiteral("zb1234")));
    EXPECT_FALSE(ValidarNVE(QStringLiteral("A00001")));
    EXPECT_FALSE(ValidarNVE(QStringLiteral("AA001")));
    EXPECT_FALSE(ValidarNVE(QStringLiteral("AA00011")));
    EXPECT_FALSE(ValidarNVE(QStringLiteral("ÁA0001")));
    EXPECT_FALSE(ValidarNVE(QStringLiteral("AA00X1")));
}

// The year is a global setting, so TearDown replaces it to keep 2025 from reaching other tests.
class ValidadoresAno : public ::testing::Test
{
protected:
    void SetUp() override { DefinirAnoAtual(2025); }
    void TearDown() override { DefinirAnoAtual(0); }
};

// The first two digits are the year, here 24 to 26. Empty text and twelve zeros pass as well,
// although a zero sequence after a real year fails.
TEST_F(ValidadoresAno, RegistroExportacaoJanelaDeUmAno)
{
    EXPECT_TRUE(ValidarNumeroRE(QString()));
    EXPECT_TRUE(ValidarNumeroRE(QStringLiteral("000000000000")));
    EXPECT_TRUE(ValidarNumeroRE(QStringLiteral("250000000001")));
    EXPECT_TRUE(ValidarNumeroRE(QStringLiteral("240000000999")));
    EXPECT_TRUE(ValidarNumeroRE(QStringLiteral("260000000010")));
    EXPECT_FALSE(ValidarNumeroRE(QStringLiteral("230000000001")));
    EXPECT_FALSE(ValidarNumeroRE(QStringLiteral("270000000001")));
    EXPECT_FALSE(ValidarNumeroRE(QStringLiteral("250000000000"))); // sequence 0
    EXPECT_FALSE(ValidarNumeroRE(QStringLiteral("25000000001")));
    EXPECT_FALSE(ValidarNumeroRE(QStringLiteral("25000000000A")));
}

TEST_F(ValidadoresAno, DrawbackJanelaDeDoisAnosEDigito)
{
    // Builds a number with a correct digit, so the year cases below can fail on the year alone.
    // For 25123456, weights 2 to 9 from the right sum to 135, remainder 3, and 11-3 = 8.
    auto comDigito = [](const QString &oito) { return oito + QString::number(Modulo11(oito, 2, 9)); };
    EXPECT_EQ(comDigito(QStringLiteral("25123456")), QStringLiteral("251234568"));
    EXPECT_TRUE(ValidarNumeroDrawback(QStringLiteral("251234568")));
    EXPECT_TRUE(ValidarNumeroDrawback(QStringLiteral("20251234568"))); // 11 digits: the last nine count
    EXPECT_TRUE(ValidarNumeroDrawback(comDigito(QStringLiteral("23000001"))));
    EXPECT_TRUE(ValidarNumeroDrawback(comDigito(QStringLiteral("27000001"))));
    EXPECT_FALSE(ValidarNumeroDrawback(comDigito(QStringLiteral("22000001"))));
    EXPECT_FALSE(ValidarNumeroDrawback(comDigito(QStringLiteral("28000001"))));
    EXPECT_FALSE(ValidarNumeroDrawback(QStringLiteral("251234567")));
    EXPECT_FALSE(ValidarNumeroDrawback(QStringLiteral("2512345680")));
}

// The last two digits are both check digits: 38 breaks the second and 47 the first. Dots are
// ignored, but twenty digits must remain.
TEST(Validadores, RECOPIDuploModulo11)
{
    EXPECT_TRUE(ValidarNumeroRECOPI(QStringLiteral("12345678901234567837")));
    EXPECT_TRUE(ValidarNumeroRECOPI(QStringLiteral("1234.5678.9012.3456.7837")));
    EXPECT_FALSE(ValidarNumeroRECOPI(QStringLiteral("12345678901234567838")));
    EXPECT_FALSE(ValidarNumeroRECOPI(QStringLiteral("12345678901234567847")));
    EXPECT_FALSE(ValidarNumeroRECOPI(QStringLiteral("1234567890123456783")));
}

TEST(Validadores, AnoMes)
{
    EXPECT_TRUE(ValidarAnoMes(QStringLiteral("2401")));
    EXPECT_TRUE(ValidarAnoMes(QStringLiteral("9912")));
    EXPECT_TRUE(ValidarAnoMes(QStringLiteral("0012")));
    EXPECT_FALSE(ValidarAnoMes(QStringLiteral("2413")));
    EXPECT_FALSE(ValidarAnoMes(QStringLiteral("2400")));
    EXPECT_FALSE(ValidarAnoMes(QStringLiteral("24A1")));
    EXPECT_FALSE(ValidarAnoMes(QStringLiteral("240")));
}

TEST(Validadores, ModeloNotaReferenciada)
{
    // The version decides the outcome: model 2 is refused at 3.10 and accepted at 4.00, while
    // model 1 passes at both.
    EXPECT_TRUE(ValidarModeloNotaReferenciada(1, 3.10));
    EXPECT_FALSE(ValidarModeloNotaReferenciada(2, 3.10));
    EXPECT_TRUE(ValidarModeloNotaReferenciada(2, 4.00));
    EXPECT_TRUE(ValidarModeloNotaReferenciada(1, 4.00));
    EXPECT_FALSE(ValidarModeloNotaReferenciada(4, 4.00));
}

TEST(Validadores, DocumentosPelaPlataforma)
{
    EXPECT_TRUE(CNPJValido(QStringLiteral("11.222.333/0001-81")));
    EXPECT_FALSE(CNPJValido(QStringLiteral("11.222.333/0001-82")));
    EXPECT_TRUE(CPFValido(QStringLiteral("529.982.247-25")));
    EXPECT_FALSE(CPFValido(QStringLiteral("529.982.247-24")));
    EXPECT_TRUE(CNPJouCPFValido(QStringLiteral("52998224725")));
    EXPECT_TRUE(CNPJouCPFValido(QStringLiteral("11222333000181")));
    EXPECT_FALSE(CNPJouCPFValido(QStringLiteral("1122233300018")));
    EXPECT_TRUE(IEValida(QStringLiteral("110.042.490.114"), QStringLiteral("SP")));
    EXPECT_FALSE(IEValida(QStringLiteral("110.042.490.115"), QStringLiteral("SP")));
    // Unlike the other validators, this one returns an error text, so empty means valid.
    EXPECT_TRUE(ValidarGTIN(QStringLiteral("7891000315507")).isEmpty());
    EXPECT_FALSE(ValidarGTIN(QStringLiteral("7891000315508")).isEmpty());
}
