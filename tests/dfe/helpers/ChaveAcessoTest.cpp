/*
 * Checks the functions that build, validate, format and take apart the 44-character access key of
 * Brazilian fiscal documents. The main fixture is a key generated from known parts; other tests
 * alter it, extract its parts or compare it with keys whose CNPJ contains letters. In order, the
 * key holds state (2), year and month (4), CNPJ or CPF (14), model (2), series (3), number (9),
 * emission type (1), numeric code (8) and check digit (1). Positions in comments count from 1,
 * while the QString calls count from 0.
 */
#include "dfe/codes/ZIDeDFeUtil.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZAZOdAzududiza.h"

#include <gtest/gtest.h>

#include <set>

using namespace ZIDeDFeUtil;

namespace {

// Only the year and month enter the key, here as 2401.
const QDateTime kJaneiro2024(QDate(2024, 1, 15), QTime(10, 0));
// Kept with its punctuation on purpose, so that the generator has to strip it.
const QString kCNPJ = QStringLiteral("11.222.333/0001-81");
const QString kCPF = QStringLiteral("52998224725");

// The key with its check digit recomputed after changing the given positions (from 1).
QString Trocar(QString chave, int posicao, const QString &texto)
{
    // posicao counts from 1, hence the minus 1. The new text overwrites as many characters as it
    // has, so the key keeps its length.
    chave.replace(posicao - 1, texto.size(), texto);
    int d = 0;
    // The digit is worked out again so that a refusal later can only come from the changed part
    // and not from a stale check digit.
    CalcularDigitoChave(d, chave.left(43));
    return chave.left(43) + QString::number(d);
}

} // namespace

TEST(ChaveAcesso, ExemploDoLayoutComCodigoDado)
{
    // The parts come out as 41, 2401, 11222333000181, 55, 001, 000002580, 1 and 87654321. Weighted
    // 2 to 9 from the right, over and over, the 43 digits sum to 585; divided by 11 that leaves 2,
    // and 11 - 2 gives the final 9.
    const QString chave = GerarChaveAcesso(41, kJaneiro2024, kCNPJ, 1, 2580, 1, 87654321, 55);
    EXPECT_EQ(chave, QStringLiteral("41240111222333000181550010000025801876543219"));
    EXPECT_TRUE(ValidarChaveAcesso(chave));
    int digito = -1;
    EXPECT_TRUE(CalcularDigitoChave(digito, chave.left(43)));
    EXPECT_EQ(digito, 9);
}

// An extra digit takes the first of the eight code positions, so 5 and 87654321 become 58765432.
// The 1 at the end is the check digit, not the code's last digit: the sum is 593, which leaves 10,
// and 11 - 10 is 1.
TEST(ChaveAcesso, DigitoExtraCortaOCodigoASeteDigitos)
{
    EXPECT_EQ(GerarChaveAcesso(41, kJaneiro2024, kCNPJ, 1, 2580, 1, 87654321, 55, 5),
              QStringLiteral("41240111222333000181550010000025801587654321"));
}

TEST(ChaveAcesso, CodigoZeroOuMenosUmESorteadoEPermitido)
{
    // Both values ask for a random code, so the key differs from run to run and only its
    // properties can be checked, not its text.
    for (int codigo : {0, -1}) {
        const QString chave = GerarChaveAcesso(41, kJaneiro2024, kCNPJ, 1, 2580, 1, codigo, 55);
        ASSERT_EQ(chave.size(), 44);
        EXPECT_TRUE(ValidarChaveAcesso(chave)) << chave.toStdString();
        // The drawn code must also differ from the document number 2580, which is why that number
        // is passed along.
        EXPECT_TRUE(CodigoNumericoPermitido(ExtrairCodigoNumericoChave(chave), 2580, 8));
    }
    // Below -1 the code is written as zeros, without a draw.
    EXPECT_EQ(GerarChaveAcesso(41, kJaneiro2024, kCNPJ, 1, 2580, 1, -5, 55).mid(35, 8), QStringLiteral("00000000"));
}

TEST(ChaveAcesso, PartesLongasSaoCortadasPelaEsquerda)
{
    // A document longer than 14 digits keeps its first 14; a series of 4 digits its first 3.
    const QString chave = GerarChaveAcesso(41, kJaneiro2024, QStringLiteral("112223330001819999"), 1234, 2580, 1,
                                           87654321, 55);
    // If the extra characters were not cut, every later part would shift and the key would no
    // longer have 44 places.
    EXPECT_EQ(chave.mid(6, 14), QStringLiteral("11222333000181"));
    EXPECT_EQ(chave.mid(22, 3), QStringLiteral("123"));
}

TEST(ChaveAcesso, RejeicoesMesmoComDigitoCorreto)
{
    const QString boa = QStringLiteral("41240111222333000181550010000025801876543219");
    // Most rows are made with Trocar and so carry a correct check digit; what must be refused is
    // the part named. In the CNPJ row, positions 19 and 20 are the CNPJ's own check digits,
    // changed from 81 to 99.
    struct Caso {
        const char *nome;
        QString chave;
    } casos[] = {
        {"digito trocado", boa.left(43) + QLatin1Char('8')},
        {"cUF 99", Trocar(boa, 1, QStringLiteral("99"))},
        {"mes 13", Trocar(boa, 5, QStringLiteral("13"))},
        {"CNPJ invalido", Trocar(boa, 19, QStringLiteral("99"))},
        {"43 digitos", boa.left(43)},
        {"45 digitos", boa + QLatin1Char('1')},
        {"vazia", QString()},
    };
    for (const Caso &c : casos)
        EXPECT_FALSE(ValidarChaveAcesso(c.chave)) << c.nome;
    // Punctuation and blanks do not matter.
    EXPECT_TRUE(ValidarChaveAcesso(FormatarChaveAcesso(boa)));
}

TEST(ChaveAcesso, CalcularDigitoExigeQuarentaETresDigitos)
{
    // Starts at a value that is neither expected result, so the test shows that the function
    // overwrites it even when it refuses the input.
    int d = 7;
    // One digit short: the call returns false and leaves 0 in d.
    EXPECT_FALSE(CalcularDigitoChave(d, QStringLiteral("4124011122233300018155001000002580187654321").left(42)));
    EXPECT_EQ(d, 0);
    EXPECT_TRUE(CalcularDigitoChave(d, QStringLiteral("4124.0111.2223.3300.0181.5500.1000.0025.8018.7654.321")));
    EXPECT_EQ(d, 9);
}

// Separators already in the text are removed before it is grouped by four, and a short text is
// grouped as far as it goes. Document numbers are filled to nine digits and grouped by three; a
// tenth digit at the end is dropped.
TEST(ChaveAcesso, Formatacao)
{
    const QString esperado = QStringLiteral("4124 0111 2223 3300 0181 5500 1000 0025 8018 7654 3219");
    EXPECT_EQ(FormatarChaveAcesso(QStringLiteral("41240111222333000181550010000025801876543219")), esperado);
    EXPECT_EQ(FormatarChaveAcesso(QStringLiteral("4124.0111 2223-3300 0181550010000025801876543219")), esperado);
    EXPECT_EQ(FormatarChaveAcesso(QStringLiteral("123456")), QStringLiteral("1234 56"));
    EXPECT_EQ(FormatarNumeroDocumento(QStringLiteral("2580")), QStringLiteral("000.002.580"));
    EXPECT_EQ(FormatarNumeroDocumento(qint64(123456789)), QStringLiteral("123.456.789"));
    EXPECT_EQ(FormatarNumeroDocumento(QStringLiteral("1234567890")), QStringLiteral("123.456.789"));
}

// The table for a given length holds 20 codes: first the ten made of one repeated digit, then the
// ten running sequences, which wrap from 9 to 0.
TEST(ChaveAcesso, CodigosProibidos)
{
    const auto &oito = CodigosNumericosProibidos(8);
    ASSERT_EQ(oito.size(), 20u);
    EXPECT_EQ(oito[0], 0);
    EXPECT_EQ(oito[1], 11111111);
    EXPECT_EQ(oito[9], 99999999);
    EXPECT_EQ(oito[10], 12345678);
    EXPECT_EQ(oito[11], 23456789);
    EXPECT_EQ(oito[18], 90123456);
    EXPECT_EQ(oito[19], 1234567); // 01234567 without its leading zero
    const auto &sete = CodigosNumericosProibidos(7);
    ASSERT_EQ(sete.size(), 20u);
    // The seven-digit table is built the same way with shorter runs, so index 19 is 0123456, which
    // as a number is 123456.
    EXPECT_EQ(sete[11], 2345678);
    EXPECT_EQ(sete[19], 123456);
    EXPECT_TRUE(CodigosNumericosProibidos(6).empty());

    // A code equal to the document number is refused even though it is in neither table.
    EXPECT_FALSE(CodigoNumericoPermitido(2580, 2580, 8));
    EXPECT_FALSE(CodigoNumericoPermitido(23456789, 1, 8));
    // 23456789 is forbidden among eight-digit codes only; the seven-digit table has 2345678 in
    // that place.
    EXPECT_TRUE(CodigoNumericoPermitido(23456789, 1, 7));
    EXPECT_TRUE(CodigoNumericoPermitido(87654321, 2580, 8));

    const std::set<int> proibidos{2580, 0, 11111111, 23456789};
    // The codes are random, so many draws are made to give a forbidden one a fair chance of
    // showing up.
    for (int i = 0; i < 2000; ++i) {
        const int c = GerarCodigoNumerico(2580, 8);
        ASSERT_EQ(proibidos.count(c), 0u) << c;
        ASSERT_GE(c, 0);
        // The bound is strict because 99999999 is itself a forbidden code.
        ASSERT_LT(c, 99999999);
    }
}

TEST(ChaveAcesso, PartesDaChave)
{
    const QString chave = QStringLiteral("41240111222333000181550010000025801876543219");
    EXPECT_EQ(ExtrairModeloChave(chave), QStringLiteral("55"));
    EXPECT_EQ(ExtrairCodigoUFChave(chave), 41);
    EXPECT_EQ(ExtrairSerieChave(chave), 1);
    EXPECT_EQ(ExtrairCodigoNumericoChave(chave), 87654321);
    EXPECT_EQ(ExtrairTipoEmissaoChave(chave), 1);
    EXPECT_EQ(ExtrairDigitoChave(chave), 9);
    EXPECT_EQ(ExtrairCNPJCPFChave(chave), QStringLiteral("11222333000181"));
    // Text without any digits gives 0 here, and so does an empty key for the state code below.
    EXPECT_EQ(ExtrairDigitoChave(QStringLiteral("sem digitos")), 0);
    EXPECT_EQ(ExtrairCodigoUFChave(QString()), 0);
    // The numeric code behaves differently from those two: a key too short to contain it raises an
    // exception.
    EXPECT_THROW(ExtrairCodigoNumericoChave(QStringLiteral("41")), ZAZOdAzududiza);
}

TEST(ChaveAcesso, CodigoNumericoEESeriePorModelo)
{
    // 44 digits whose model is set; the other parts are a counting sequence.
    auto comModelo = [](const char *modelo) {
        // Position p holds the last digit of p, so each expected number tells which positions were
        // read: 67890123 can only be 36 to 43.
        QString s = QStringLiteral("12345678901234567890123456789012345678901234");
        // Index 20 is position 21, where the two digits of the model sit.
        s.replace(20, 2, QLatin1String(modelo));
        return s;
    };
    EXPECT_EQ(ExtrairCodigoNumericoChave(comModelo("59")), 890123);     // 38-43
    EXPECT_EQ(ExtrairSerieChave(comModelo("59")), 345678901);           // 23-31
    // For model 59 the series reaches up to position 31 and no emission type is read, so the
    // answer is 0.
    EXPECT_EQ(ExtrairTipoEmissaoChave(comModelo("59")), 0);
    EXPECT_EQ(ExtrairCodigoNumericoChave(comModelo("62")), 7890123);    // 37-43
    EXPECT_EQ(ExtrairCodigoNumericoChave(comModelo("99")), 7890123);
    EXPECT_EQ(ExtrairCodigoNumericoChave(comModelo("57")), 67890123);   // 36-43
    EXPECT_EQ(ExtrairTipoEmissaoChave(comModelo("57")), 5);
}

struct CasoDocumento {
    const char *nome;
    int modelo;
    int serie;
    int tipoEmissao;
    bool cpf;
};

// GoogleTest finds this function by the argument's type and uses it to print the row's name in
// failure messages.
void PrintTo(const CasoDocumento &c, std::ostream *os) { *os << c.nome; }

class ExtrairDocumento : public ::testing::TestWithParam<CasoDocumento>
{
};

// A CPF has 11 digits but fills the 14 places of a CNPJ, so reading it back needs a rule for
// telling the two apart. Each row builds a key from a known document and expects the same document
// back, without padding.
TEST_P(ExtrairDocumento, CNPJouCPFPorModeloSerieETipo)
{
    const CasoDocumento &c = GetParam();
    const QString doc = c.cpf ? kCPF : QStringLiteral("11222333000181");
    const QString chave = GerarChaveAcesso(35, kJaneiro2024, doc, c.serie, 2580, c.tipoEmissao, 87654321, c.modelo);
    EXPECT_EQ(ExtrairCNPJCPFChave(chave), doc);
    EXPECT_TRUE(ValidarChaveAcesso(chave));
}

// The rows sit on the edges of the rule. For models 55 and 65, series 910 to 969 mean a CPF, with
// 909 and 970 just outside. Model 58 gives a CPF for series 920 but not for 970. Model 57 goes by
// emission type 3 and ignores the series, and model 67 with series 920 stays a CNPJ.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ExtrairDocumento,
    ::testing::Values(CasoDocumento{"nfe_serie1", 55, 1, 1, false}, CasoDocumento{"nfe_serie909", 55, 909, 1, false},
                      CasoDocumento{"nfe_serie910", 55, 910, 1, true}, CasoDocumento{"nfe_serie920", 55, 920, 1, true},
                      CasoDocumento{"nfce_serie969", 65, 969, 1, true}, CasoDocumento{"nfe_serie970", 55, 970, 1, false},
                      CasoDocumento{"cte_tipo3", 57, 1, 3, true}, CasoDocumento{"cte_tipo1", 57, 920, 1, false},
                      CasoDocumento{"mdfe_serie920", 58, 920, 1, true}, CasoDocumento{"mdfe_serie970", 58, 970, 1, false},
                      CasoDocumento{"mdfe_serie1", 58, 1, 1, false}, CasoDocumento{"cteos_serie920", 67, 920, 1, false}),
    [](const ::testing::TestParamInfo<CasoDocumento> &i) { return std::string(i.param.nome); });

TEST(ChaveAcesso, NFeEmissaoTipo3DecidePeloDigito30)
{
    // Emission type 3: the CPF form when digit 30 (inside the number) is 2.
    const QString comCPF = GerarChaveAcesso(35, kJaneiro2024, kCPF, 1, 20000, 3, 87654321, 55);
    // Makes sure the sample really meets the condition: number 20000 is written 000020000 from
    // position 26, so its fifth digit falls on position 30.
    ASSERT_EQ(comCPF.at(29), QLatin1Char('2'));
    EXPECT_EQ(ExtrairCNPJCPFChave(comCPF), kCPF);
    // Number 1000 puts a 0 at position 30, so this is a CNPJ although series 920 would mean a CPF
    // under emission type 1.
    const QString comCNPJ = GerarChaveAcesso(35, kJaneiro2024, QStringLiteral("11222333000181"), 920, 1000, 3, 87654321, 55);
    EXPECT_EQ(ExtrairCNPJCPFChave(comCNPJ), QStringLiteral("11222333000181"));
}

// Keys of companies with an alphanumeric CNPJ (capital letters in its first
// twelve positions): the check digits value each character as its ASCII code
// minus 48, so numeric keys keep theirs.
namespace {

struct CasoChave {
    const char *nome;
    const char *chave;
    bool formato;  // 44 characters in the key's layout
    bool valida;   // layout, check digit, state, month and issuer's document
};

class ChavesAlfanumericas : public ::testing::TestWithParam<CasoChave>
{
};

// Layout and validity are separate questions: a key with a wrong check digit still has the right
// layout and is false only for the second.
TEST_P(ChavesAlfanumericas, FormatoEDigito)
{
    const CasoChave &c = GetParam();
    const QString chave = QString::fromLatin1(c.chave);
    EXPECT_EQ(FormatoChaveAcesso(chave), c.formato);
    EXPECT_EQ(ValidarChaveAcesso(chave), c.valida);
    // The file name depends on the layout alone, so a key that fails its check digit still gets
    // one, and any other text gives an empty name.
    EXPECT_EQ(NomeArquivoDeChave(chave), c.formato ? chave : QString());
}

// Small letters are refused here, not raised to capitals, and a separator is refused too, because
// it takes the place of a character instead of being an extra one.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ChavesAlfanumericas,
    ::testing::Values(
        CasoChave{"NumericaInalterada", "41240111222333000181550010000025801876543219", true, true},
        CasoChave{"NumericaDigitoErrado", "41240111222333000181550010000025801876543218", true, false},
        CasoChave{"AlfanumericaNFe", "41260712ABC34501DE35550010000001231123456784", true, true},
        CasoChave{"AlfanumericaNFCe", "352607AB1CD2EG000114650020000045691234567892", true, true},
        CasoChave{"AlfanumericaCTe", "41260712ABC34501DE35570010000000421000000429", true, true},
        CasoChave{"AlfanumericaDigitoErrado", "41260712ABC34501DE35550010000001231123456783", true, false},
        // Right key digit, but the CNPJ inside has a wrong check digit.
        CasoChave{"CNPJAlfanumericoInvalido", "41260712ABC34501DE36550010000001231123456786", true, false},
        // Letters only where the CNPJ's first twelve characters sit.
        CasoChave{"LetraForaDoCNPJ", "41260712ABC34501DE355A0010000001231123456788", false, false},
        CasoChave{"LetraNoDigitoDoCNPJ", "41260712ABC34501DEA5550010000001231123456784", false, false},
        CasoChave{"Minusculas", "41260712abc34501de35550010000001231123456784", false, false},
        CasoChave{"Curta", "41260712ABC34501DE3555001000000123112345678", false, false},
        CasoChave{"ComSeparador", "41260712ABC34501DE35/50010000001231123456784", false, false}),
    [](const ::testing::TestParamInfo<CasoChave> &i) { return std::string(i.param.nome); });

} // namespace

TEST(ChaveAcesso, AlfanumericaGeradaComODigitoDaNotaTecnica)
{
    // The technical note's example CNPJ 12.ABC.345/01DE-35.
    const QDateTime julho2026(QDate(2026, 7, 1), QTime(9, 0));
    // The CNPJ is passed with punctuation, and its letters must come through in the key unchanged.
    const QString chave =
        GerarChaveAcesso(41, julho2026, QStringLiteral("12.ABC.345/01DE-35"), 1, 123, 1, 12345678, 55);
    EXPECT_EQ(chave, QStringLiteral("41260712ABC34501DE35550010000001231123456784"));
    EXPECT_TRUE(ValidarChaveAcesso(chave));
    int digito = -1;
    ASSERT_TRUE(CalcularDigitoChave(digito, chave.left(43)));
    // A counts as 17, B as 18, C as 19, D as 20 and E as 21. With the same weights as for a
    // numeric key the sum is 854, which leaves 7 when divided by 11, and 11 - 7 is 4.
    EXPECT_EQ(digito, 4);
    EXPECT_EQ(ExtrairCNPJCPFChave(chave), QStringLiteral("12ABC34501DE35"));
    EXPECT_EQ(ExtrairModeloChave(chave), QStringLiteral("55"));
    EXPECT_EQ(ExtrairCodigoUFChave(chave), 41);
    EXPECT_EQ(ExtrairSerieChave(chave), 1);
    EXPECT_EQ(ExtrairTipoEmissaoChave(chave), 1);
    EXPECT_EQ(ExtrairCodigoNumericoChave(chave), 12345678);
    EXPECT_EQ(ExtrairDigitoChave(chave), 4);
    EXPECT_EQ(FormatarChaveAcesso(chave), QStringLiteral("4126 0712 ABC3 4501 DE35 5500 1000 0001 2311 2345 6784"));
}

TEST(ChaveAcesso, OsCaracteresDaChaveVemDoIdSemOPrefixoEDoTextoSemSeparadores)
{
    const QString chave = QStringLiteral("41260712ABC34501DE35550010000001231123456784");
    // The prefix must go as a whole. Its capitals are allowed characters, so dropping only the
    // small e would leave N and F in front of the key.
    EXPECT_EQ(CaracteresChave(QStringLiteral("NFe") + chave), chave);
    EXPECT_EQ(CaracteresChave(QStringLiteral("CTe") + chave), chave);
    EXPECT_EQ(CaracteresChave(QStringLiteral("MDFe") + chave), chave);
    EXPECT_EQ(CaracteresChave(FormatarChaveAcesso(chave)), chave);
    EXPECT_TRUE(ValidarChaveAcesso(QStringLiteral("NFe") + chave));
    // A numeric text keeps its digits, as before.
    EXPECT_EQ(CaracteresChave(QStringLiteral("NFe4124 0111.222-333/0001")), QStringLiteral("412401112223330001"));
    // The check digit of a body that is not a key body is refused.
    int digito = -1;
    // The body has 43 characters, but the A falls in the model, where only digits may stand, so no
    // digit is worked out.
    EXPECT_FALSE(CalcularDigitoChave(digito, QStringLiteral("41260712ABC34501DE355A001000000123112345678")));
    EXPECT_EQ(digito, 0);
}

TEST(ChaveAcesso, OsCaracteresDeUmaChaveJaLimpaOuNaoSaoOsMesmos)
{
    const QString chave = QStringLiteral("41260712ABC34501DE35550010000001231123456784");
    // Prefixes go in any case and after leading blanks, but only when something follows them: MDF
    // alone stays MDF. In 41NFe26 the letters are inside the text, so just the small e is removed.
    const struct {
        QString texto, esperado;
    } casos[] = {
        {chave, chave},
        {QStringLiteral("nfe") + chave, chave},
        {QStringLiteral("Id") + chave, chave},
        {QStringLiteral("  ") + chave + QStringLiteral("\n"), chave},
        {QStringLiteral("NFCom") + chave, chave},
        // Small letters are not a key's: they are left out, as the key boxes never give them.
        {QStringLiteral("41260712abc34501DE35550010000001231123456784"),
         QStringLiteral("4126071234501DE35550010000001231123456784")},
        // A family name inside the text is not a prefix: its capitals stay.
        {QStringLiteral("41NFe26"), QStringLiteral("41NF26")},
        {QStringLiteral("MDF"), QStringLiteral("MDF")},
        {QStringLiteral("4126-07"), QStringLiteral("412607")},
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CaracteresChave(c.texto), c.esperado) << c.texto.toStdString();
    // Every reading of the parts gives the same from the bare key and from its Id.
    EXPECT_EQ(ExtrairCNPJCPFChave(chave), ExtrairCNPJCPFChave(QStringLiteral("NFe") + chave));
    EXPECT_EQ(ExtrairSerieChave(chave), ExtrairSerieChave(QStringLiteral(" NFe") + chave));
    EXPECT_TRUE(ValidarChaveAcesso(chave));
    // Leaving out the three small letters makes the text too short, so it is refused rather than
    // read as the same key in capitals.
    EXPECT_FALSE(ValidarChaveAcesso(QStringLiteral("41260712abc34501DE35550010000001231123456784")));
}

// These functions turn a key or an event Id into a file name and answer with an empty text for
// anything that does not match the layout exactly.
TEST(ChaveAcesso, NomesDeArquivoSoDeChavesEIdsDeEventoSemSeparador)
{
    const QString chave = QStringLiteral("41260712ABC34501DE35550010000001231123456784");
    // An event Id is ID, six digits of event type, the key and a sequence number. The name drops
    // the ID, which may also be missing, and the sequence may have two or three digits.
    EXPECT_EQ(NomeArquivoDeIdEvento(QStringLiteral("ID110111") + chave + QStringLiteral("01")),
              QStringLiteral("110111") + chave + QStringLiteral("01"));
    EXPECT_EQ(NomeArquivoDeIdEvento(QStringLiteral("110110") + chave + QStringLiteral("001")),
              QStringLiteral("110110") + chave + QStringLiteral("001"));
    // The last three have the length of a good Id and a single wrong character each: a letter in
    // the event type, a slash in the sequence, and a slash in place of the key's check digit. A
    // test of length alone would let them through.
    for (const QString &ruim : {QStringLiteral("../../etc/passwd"), QStringLiteral("ID110111../") + chave.mid(3),
                                QStringLiteral("ID1101A1") + chave + QStringLiteral("01"),
                                QStringLiteral("ID110111") + chave + QStringLiteral("0/"),
                                QStringLiteral("ID110111") + chave.left(43) + QStringLiteral("/01")}) {
        EXPECT_TRUE(NomeArquivoDeIdEvento(ruim).isEmpty()) << ruim.toStdString();
        EXPECT_TRUE(NomeArquivoDeChave(ruim).isEmpty()) << ruim.toStdString();
    }
    // Unlike CaracteresChave, this function removes nothing: a key formatted with blanks is
    // refused, so callers must reduce it to its bare characters first.
    EXPECT_TRUE(NomeArquivoDeChave(QStringLiteral("4126 0712 ABC3 4501 DE35 5500 1000 0001 2311 2345 6784")).isEmpty());
}
