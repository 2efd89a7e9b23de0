// The writer's helpers: access key, numeric code and the field checks.
#include "nfe/xml/NFeXmlWriterApoio.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace NFeApoio;

TEST(ApoioChave, ExemploConhecido)
{
    // The arguments do not follow the key's order: the model 55 is passed last but sits right
    // after the issuer. The key reads 41, 2401 (year and month), 11222333000181 (dots, slash and
    // dash dropped), 55, 001, 000002580, 1, 87654321 and the check digit, 44 digits in all.
    const QString chave = GerarChaveAcesso(41, QDateTime(QDate(2024, 1, 20), QTime(8, 0)), QStringLiteral("11.222.333/0001-81"),
                                           1, 2580, 1, 87654321, 55);
    // The last digit comes from modulo 11. Weights 2 to 9 run over the 43 digits from the right,
    // starting again at 2 after 9. The sum is 585, which leaves 2 when divided by 11, and 11 - 2 =
    // 9.
    EXPECT_EQ(chave, QStringLiteral("41240111222333000181550010000025801876543219"));
    EXPECT_EQ(ExtrairDigitoChave(chave), 9);
    EXPECT_EQ(ExtrairCodigoNumericoChave(chave), 87654321);
    EXPECT_TRUE(ValidarChaveAcesso(chave));
}

TEST(ApoioChave, CPFDoEmitenteEhPreenchidoCom000)
{
    // QTime() is invalid and Qt turns it into midnight. The key takes only year and month from the
    // date, so the time does not matter here.
    const QString chave = GerarChaveAcesso(41, QDateTime(QDate(2024, 1, 20), QTime()), QStringLiteral("529.982.247-25"), 920,
                                           1, 1, 12345678, 55);
    // The issuer starts at index 6, after two digits of state and four of year and month. A CPF
    // has 11 digits, so three zeros on the left fill the 14 places.
    EXPECT_EQ(chave.mid(6, 14), QStringLiteral("00052998224725"));
    EXPECT_TRUE(ValidarChaveAcesso(chave)); // series 920: the document is a CPF
}

TEST(ApoioChave, ValidacaoRecusaDigitoUFEMesErrados)
{
    const QString boa = QStringLiteral("41240111222333000181550010000025801876543219");
    QString digito = boa;
    digito[43] = QLatin1Char('8');
    EXPECT_FALSE(ValidarChaveAcesso(digito));
    // With 43 digits the check digit is missing, so the length alone must refuse the key.
    EXPECT_FALSE(ValidarChaveAcesso(boa.left(43)));
    // Wrong state and month, each with a recomputed right digit.
    const auto comDigito = [](QString corpo) { return corpo + QString::number(Modulo11(corpo, 2, 9)); };
    EXPECT_FALSE(ValidarChaveAcesso(comDigito(QStringLiteral("99") + boa.mid(2, 41))));
    // The month takes indexes 4 and 5, so 4 + 2 + 37 digits keep the body at 43 and only the month
    // is wrong.
    EXPECT_FALSE(ValidarChaveAcesso(comDigito(boa.left(4) + QStringLiteral("13") + boa.mid(6, 37))));
    // This is the control for comDigito: the untouched body gets a valid key back, so the two
    // refusals above come from the state and the month, not from the lambda.
    EXPECT_TRUE(ValidarChaveAcesso(comDigito(boa.left(43))));
    // Written with blanks it is still the same key.
    EXPECT_TRUE(ValidarChaveAcesso(QStringLiteral("4124 0111 2223 3300 0181 5500 1000 0025 8018 7654 3219")));
}

// A key whose issuer document is all zeros has a right check digit, a right
// state and month, and still names no issuer.
TEST(ApoioChave, ChaveComCNPJZeradoERecusada)
{
    const QString corpo = QStringLiteral("4124010000000000000055001000002580187654321");
    const QString chave = corpo + QString::number(Modulo11(corpo, 2, 9));
    // The size check guards the hand-typed row of zeros. With one zero too many or too few, the
    // refusal below would pass because of the length and prove nothing about the issuer.
    EXPECT_EQ(chave.size(), 44);
    EXPECT_FALSE(ValidarChaveAcesso(chave));
}

TEST(ApoioChave, CodigosNumericosProibidos)
{
    // Refused are zero, one digit repeated, runs of consecutive digits and the note's own number,
    // 2580. Codes count as eight digits: 1234567 is the run 01234567, and 90123456 is a run that
    // goes from 9 back to 0.
    for (int codigo : {0, 11111111, 99999999, 12345678, 23456789, 90123456, 1234567, 2580})
        EXPECT_FALSE(CodigoNumericoPermitido(codigo, 2580)) << codigo;
    EXPECT_TRUE(CodigoNumericoPermitido(87654321, 2580));
    // A single draw could miss a forbidden code by luck, so the generator is held to the
    // validator's rules over many draws.
    for (int i = 0; i < 200; ++i) {
        const int c = GerarCodigoNumerico(2580);
        EXPECT_TRUE(CodigoNumericoPermitido(c, 2580));
        EXPECT_LT(c, 99999999);
    }
}

struct CasoBool {
    // GoogleTest uses this as the suffix of the test name, so it must be unique in the list and
    // hold only letters, digits and underscores.
    const char *nome;
    // The call is kept in a function so that the validator runs inside the test body and not while
    // the parameter list is being built.
    std::function<bool()> teste;
    bool esperado;
};
// GoogleTest finds this overload through the type's namespace and prints the case name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const CasoBool &c, std::ostream *os) { *os << c.nome; }


class ApoioValidadores : public ::testing::TestWithParam<CasoBool> {};

TEST_P(ApoioValidadores, Resultado) { EXPECT_EQ(GetParam().teste(), GetParam().esperado); }

// The municipality cases turn on a modulo 10 check digit with weights 1 and 2 in turn, adding the
// digits of each product. For 410690 that is 4+2+0+3+9+0 = 18, so 4106902 passes and 4106903
// fails. By the same sum 220191 gives 19 and asks for digit 1, so 2201919 passes only as a listed
// exception; 2201910 shows that the exception holds for the exact code, not for its prefix.
INSTANTIATE_TEST_SUITE_P(
    Casos, ApoioValidadores,
    ::testing::Values(
        CasoBool{"UF41", [] { return ValidarCodigoUF(41); }, true},
        CasoBool{"UF91", [] { return ValidarCodigoUF(91); }, true},
        CasoBool{"UF99", [] { return ValidarCodigoUF(99); }, false},
        CasoBool{"SiglaPR", [] { return ValidarSiglaUF(QStringLiteral("PR")); }, true},
        CasoBool{"SiglaEX", [] { return ValidarSiglaUF(QStringLiteral("EX")); }, true},
        CasoBool{"SiglaMinuscula", [] { return ValidarSiglaUF(QStringLiteral("pr")); }, false},
        CasoBool{"SiglaVazia", [] { return ValidarSiglaUF(QString()); }, false},
        // A piece of the state list is no state.
        CasoBool{"SiglaComPonto", [] { return ValidarSiglaUF(QStringLiteral("AC.AL")); }, false},
        CasoBool{"SiglaPontoAntes", [] { return ValidarSiglaUF(QStringLiteral(".PR")); }, false},
        CasoBool{"MunicipioCuritiba", [] { return ValidarCodigoMunicipio(4106902); }, true},
        CasoBool{"MunicipioExterior", [] { return ValidarCodigoMunicipio(9999999); }, true},
        CasoBool{"MunicipioListado", [] { return ValidarCodigoMunicipio(2201919); }, true},
        CasoBool{"MunicipioMesmoPrefixoNaoListado", [] { return ValidarCodigoMunicipio(2201910); }, false},
        CasoBool{"MunicipioDigitoErrado", [] { return ValidarCodigoMunicipio(4106903); }, false},
        CasoBool{"MunicipioZeros", [] { return ValidarCodigoMunicipio(4100000); }, false},
        CasoBool{"MunicipioSeisDigitos", [] { return ValidarCodigoMunicipio(410690); }, false},
        CasoBool{"AnoMesDezembro", [] { return ValidarAnoMes(QStringLiteral("9912")); }, true},
        CasoBool{"AnoMes13", [] { return ValidarAnoMes(QStringLiteral("2413")); }, false},
        CasoBool{"AnoMesLetra", [] { return ValidarAnoMes(QStringLiteral("24A1")); }, false},
        CasoBool{"Modelo2Em310", [] { return ValidarModeloNotaReferenciada(2, 3.10); }, false},
        CasoBool{"Modelo2Em400", [] { return ValidarModeloNotaReferenciada(2, 4.00); }, true},
        CasoBool{"NVE", [] { return ValidarNVE(QStringLiteral("Ab1234")); }, true},
        CasoBool{"NVEUmaLetra", [] { return ValidarNVE(QStringLiteral("A12345")); }, false},
        CasoBool{"NVETamanho", [] { return ValidarNVE(QStringLiteral("AB12345")); }, false},
        CasoBool{"Suframa", [] { return ValidarInscricaoSuframa(QStringLiteral("100123453")); }, false},
        CasoBool{"SuframaValida", [] { return ValidarInscricaoSuframa(QStringLiteral("100123459")); }, true},
        CasoBool{"SuframaCurta", [] { return ValidarInscricaoSuframa(QStringLiteral("1234")); }, false},
        CasoBool{"REVazio", [] { return ValidarNumeroRE(QString()); }, true},
        CasoBool{"REZeros", [] { return ValidarNumeroRE(QStringLiteral("000000000000")); }, true},
        CasoBool{"RECurto", [] { return ValidarNumeroRE(QStringLiteral("123")); }, false},
        CasoBool{"RECOPICurto", [] { return ValidarNumeroRECOPI(QStringLiteral("123")); }, false}),
    [](const ::testing::TestParamInfo<CasoBool> &i) { return std::string(i.param.nome); });

// The result has three values: 1 for a listed code, 0 for a right digit on an unlisted code, -1
// for a wrong digit. Used as a bool, -1 would count as true, so callers must compare it.
TEST(ApoioValidadores, CodigoDePais)
{
    EXPECT_EQ(ValidarCodigoPais(1058), 1);
    EXPECT_EQ(ValidarCodigoPais(132), 1); // padded to 0132
    // 1234: 1*4+2*3+3*2 = 16, r 5, digit 6; 1236 is not listed.
    EXPECT_EQ(ValidarCodigoPais(1236), 0);
    EXPECT_EQ(ValidarCodigoPais(1235), -1);
}

// The validator returns a message, and an empty one means the code is accepted. For 7891000315507
// the weights 1 and 3 give 22 + 51 = 73, and 7 is what is left to reach 80.
TEST(ApoioValidadores, GTIN)
{
    EXPECT_TRUE(ValidarGTIN(QStringLiteral("7891000315507")).isEmpty());
    EXPECT_TRUE(ValidarGTIN(QStringLiteral("96385074")).isEmpty()); // GTIN-8
    EXPECT_FALSE(ValidarGTIN(QStringLiteral("7891000315508")).isEmpty());
    EXPECT_FALSE(ValidarGTIN(QStringLiteral("789100031550")).isEmpty()); // 12 digits, wrong digit
    EXPECT_FALSE(ValidarGTIN(QStringLiteral("12345")).isEmpty());
    EXPECT_FALSE(ValidarGTIN(QStringLiteral("78910003155A7")).isEmpty());
}

TEST(ApoioValidadores, NumeroDeDrawbackNaJanelaDeAnos)
{
    // The accepted years move with the calendar, so the number is built from today's year; a fixed
    // one would fail some day. The padding keeps two digits for years such as 2105.
    const QString ano = QString::number(QDate::currentDate().year() % 100).rightJustified(2, QLatin1Char('0'));
    const QString corpo = ano + QStringLiteral("123456");
    const QString numero = corpo + QString::number(Modulo11(corpo, 2, 9));
    EXPECT_TRUE(ValidarNumeroDrawback(numero));
    EXPECT_TRUE(ValidarNumeroDrawback(QStringLiteral("00") + numero)); // 11 digits: the last nine
    QString errado = numero;
    // Adding 1 modulo 10 turns 9 into 0, so the character is still a digit but never the right
    // one.
    errado[8] = QChar(u'0' + (errado[8].digitValue() + 1) % 10);
    EXPECT_FALSE(ValidarNumeroDrawback(errado));
}

TEST(ApoioTextos, NumeroDeEnderecoEDataHora)
{
    // With true, a number made only of digits is padded to three places, while longer ones and
    // text such as S/N stay as they are. With false, only the blanks around it go.
    EXPECT_EQ(FormatarNumeroEndereco(true, QStringLiteral("7")), QStringLiteral("007"));
    EXPECT_EQ(FormatarNumeroEndereco(true, QStringLiteral("12")), QStringLiteral("012"));
    EXPECT_EQ(FormatarNumeroEndereco(true, QStringLiteral("123")), QStringLiteral("123"));
    EXPECT_EQ(FormatarNumeroEndereco(false, QStringLiteral(" 7 ")), QStringLiteral("7"));
    EXPECT_EQ(FormatarNumeroEndereco(true, QStringLiteral("S/N")), QStringLiteral("S/N"));
    // The instant is kept: 07:08:09 in Brasília is 06:08:09 in Porto Velho.
    const QDateTime dh(QDate(2024, 3, 5), QTime(7, 8, 9), QTimeZone("America/Sao_Paulo"));
    EXPECT_EQ(DataHoraComFuso(dh, 35), QStringLiteral("2024-03-05T07:08:09-03:00"));
    EXPECT_EQ(DataHoraComFuso(dh, 11), QStringLiteral("2024-03-05T06:08:09-04:00"));
    // With no offset in the text, the clock time of the value's own zone is written and no state
    // is taken into account.
    EXPECT_EQ(DataHoraSemFuso(dh), QStringLiteral("2024-03-05T07:08:09"));
}
