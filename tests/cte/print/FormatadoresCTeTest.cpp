// The formatters of the CT-e printouts: number masks, CEP, telephone, CNPJ/CPF and
// the access key as the transport documents print them.
#include "cte/print/ZIDeCTeUtilImpressao.h"
#include "testutil/ImpressaoQt.h"

#include <gtest/gtest.h>

using namespace cte::ImpressaoCTe;

namespace {

// One row of the number table. The expected text is a literal decoded as UTF-8 in the test, so the
// row owns no memory and can be copied freely.
struct CasoValor {
    double valor;
    int mascara;
    const char *esperado;
};

class MascarasCTe : public ::testing::TestWithParam<CasoValor>
{};

// Compares the whole text, so the separators, the sign and the rounding are all checked at once.
TEST_P(MascarasCTe, ValorComVirgulaDecimalEPontoDeMilhar)
{
    const CasoValor &c = GetParam();
    EXPECT_EQ(FormatarValor(c.valor, c.mascara), QString::fromUtf8(c.esperado));
}

// Rows for masks 0 to 5 end in two decimals, 6 in three and 7 in four, rounded rather than cut:
// 1234.5678 under mask 6 gives 1.234,568. Mask 8 does not multiply by a hundred and pads to two
// digits, so 5 gives 05% and 125 stays 125%.
INSTANTIATE_TEST_SUITE_P(
    Tabela, MascarasCTe,
    ::testing::Values(CasoValor{1234.5, 0, "1.234,50"}, CasoValor{0, 0, "0,00"}, CasoValor{1234567.891, 1, "1.234.567,89"},
                      CasoValor{12.5, 2, "12,50"}, CasoValor{9876543.21, 3, "9.876.543,21"},
                      CasoValor{1234567890.12, 4, "1.234.567.890,12"}, CasoValor{-1500.25, 5, "-1.500,25"},
                      CasoValor{1234.5678, 6, "1.234,568"}, CasoValor{0.12346, 7, "0,1235"}, CasoValor{5, 8, "05%"},
                      CasoValor{125, 8, "125%"},
                      // any other number is the default ",0.00"
                      CasoValor{1234567.5, -1, "1.234.567,50"}, CasoValor{3.456, 9, "3,46"}));

// A plain TEST shares only the suite name with the class above. It does not derive from it, so
// GetParam is not available here.
TEST(MascarasCTe, DinheiroExatoPelaMesmaMascara)
{
    // The amount is built from raw units, without passing through a double: Escala units make one
    // whole, so this is 4567 plus one hundredth.
    EXPECT_EQ(FormatarValor(Currency::fromRaw(Currency::Escala * 4567 + Currency::Escala / 100), 0), QStringLiteral("4.567,01"));
    // The pattern is written with the comma for thousands and the dot for decimals; the printed
    // text has them the other way round.
    EXPECT_EQ(Mascara(6), QStringLiteral(",0.000"));
    EXPECT_EQ(Mascara(42), QStringLiteral(",0.00"));
}

// Input and expected text, shared by the telephone and the CNPJ/CPF tables.
struct CasoTexto {
    const char *entrada;
    const char *esperado;
};

class FoneCTe : public ::testing::TestWithParam<CasoTexto>
{};

// The count of digits (after the leading zeros go) chooses the form.
TEST_P(FoneCTe, FormaPeloNumeroDeDigitos)
{
    EXPECT_EQ(FormatarFone(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().esperado));
}

// Traced: "041 3333 4444" loses its blanks and the leading zero, and the ten digits left take the
// area code form. The 14-digit row prints its first 13 digits and drops the last. Seven digits are
// split after the fourth, giving 3334-444.
INSTANTIATE_TEST_SUITE_P(Tabela, FoneCTe,
                         ::testing::Values(CasoTexto{"", ""}, CasoTexto{"0", ""}, CasoTexto{"000", ""},
                                           CasoTexto{"33334444", "3333-4444"}, CasoTexto{"987654321", "98765-4321"},
                                           CasoTexto{"(41) 3333-4444", "(41)3333-4444"},
                                           CasoTexto{"041 3333 4444", "(41)3333-4444"},
                                           CasoTexto{"11987654321", "(11)98765-4321"},
                                           CasoTexto{"554133334444", "+55(41)3333-4444"},
                                           CasoTexto{"+55 11 98765-4321", "+55(11)98765-4321"},
                                           CasoTexto{"55119876543219", "+55(11)98765-4321"},
                                           CasoTexto{"3334444", "3334-444"}));

// The NF-e printouts keep their own rule: an 11-digit number with a leading zero
// there is a DDD with an operator prefix; here the leading zeros simply go.
TEST(FoneCTe, DifereDaRegraDaNFe)
{
    EXPECT_EQ(FormatarFone(QStringLiteral("04133334444")), QStringLiteral("(41)3333-4444"));
}

// The CEP is an integer, so a leading zero is already lost on input: 1310100 has to print as
// 01310-100.
struct CasoCEP {
    int cep;
    const char *esperado;
};

class CEPCTe : public ::testing::TestWithParam<CasoCEP>
{};

// Five digits are taken as the first part and get 000 on the right, so 80010 becomes 80010-000.
// Other lengths are filled with zeros on the left to eight digits, so 1234 becomes 00001-234.
TEST_P(CEPCTe, CincoDigitosCompletamADireitaOsDemaisAEsquerda)
{
    EXPECT_EQ(FormatarCEP(GetParam().cep), QString::fromUtf8(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(Tabela, CEPCTe,
                         ::testing::Values(CasoCEP{80010, "80010-000"}, CasoCEP{80010190, "80010-190"},
                                           CasoCEP{1310100, "01310-100"}, CasoCEP{1234, "00001-234"},
                                           CasoCEP{0, "00000-000"}));

class DocumentoCTe : public ::testing::TestWithParam<CasoTexto>
{};

// Punctuation is removed before counting: 11 characters take the CPF form and 14 the CNPJ form,
// where letters count too. The seven-character row comes back unchanged.
TEST_P(DocumentoCTe, SoLetrasEDigitosContam)
{
    EXPECT_EQ(FormatarCNPJouCPF(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(Tabela, DocumentoCTe,
                         ::testing::Values(CasoTexto{"12345678909", "123.456.789-09"},
                                           CasoTexto{"123.456.789-09", "123.456.789-09"},
                                           CasoTexto{"11222333000181", "11.222.333/0001-81"},
                                           CasoTexto{"12ABC34501DE35", "12.ABC.345/01DE-35"},
                                           CasoTexto{"1234567", "1234567"}, CasoTexto{"", ""}));

// The CTe prefix is dropped and the 44 digits left make eleven groups, with no blank at the end.
TEST(ChaveCTe, GruposDeQuatroSeparadosPorUmBranco)
{
    EXPECT_EQ(FormatarChave(QStringLiteral("CTe35241211222333000181570010000045671000045678")),
              QStringLiteral("3524 1211 2223 3300 0181 5700 1000 0045 6710 0004 5678"));
}

TEST(DataHoraCTe, DataEHoraOuNada)
{
    EXPECT_EQ(FormatarDataHora(QDateTime(QDate(2024, 12, 14), QTime(9, 5, 7))), QStringLiteral("14/12/2024 09:05:07"));
    // A default QDateTime is invalid and must print as nothing.
    EXPECT_EQ(FormatarDataHora(QDateTime()), QString());
}

TEST(EscalaCTe, NovaEscalaSobreOsPontosPorPolegadaDaTela)
{
    TZIDeDFeReport r;
    DefinirDpiTela(120);
    EXPECT_DOUBLE_EQ(FatorEscala(r), 1);
    // Until this flag is set the factor stays 1 whatever the resolution. With it, the factor is
    // NovaEscala over the screen resolution, here 96 / 120 = 0.8.
    r.AlterarEscalaPadrao = true;
    r.NovaEscala = 96;
    EXPECT_DOUBLE_EQ(FatorEscala(r), 0.8);
    // The resolution is held outside the report object, so it outlives r. Zero must not come back
    // from DpiTela, since the scale divides by it.
    DefinirDpiTela(0);
    EXPECT_GT(DpiTela(), 0);
}

} // namespace
