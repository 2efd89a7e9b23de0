// Numbers as the writers write them: a double rounded on its shortest decimal
// text, halves away from zero, at the edges of rounding (a carry through every
// digit, a negative that rounds to zero), large and tiny values, other
// separators; integers held as numbers or as texts.
#include "dfe/xml/ZIDeValorXml.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

using T = TTipoValorXml;

struct CasoNumero {
    const char *nome;
    T tipo;
    QVariant valor;
    const char *esperado;
    // With 1 a zero is written as a value; with 0 a zero makes the field empty, and Vazio says so
    // although Conteudo still holds the zero text.
    int ocorrencia = 1;
    bool vazio = false;
    // Integers are padded on the left with zeros up to this length: 7 with 2 gives 07.
    int min = 0;
    // Drops the decimals when they are zero: 3.0 becomes 3, but 3.5 stays 3.50.
    bool suprimirDecimais = false;
    QChar separador = QLatin1Char('.');
};

// Lets the test framework print a case by its name. It must sit in the namespace of CasoNumero,
// where argument-dependent lookup finds it.
std::ostream &operator<<(std::ostream &os, const CasoNumero &c) { return os << c.nome; }

class ValorNumerico : public ::testing::TestWithParam<CasoNumero>
{
};

} // namespace

TEST_P(ValorNumerico, Texto)
{
    const CasoNumero &c = GetParam();
    TOpcoesValorXml opcoes;
    opcoes.SuprimirDecimais = c.suprimirDecimais;
    opcoes.DecimalChar = c.separador;
    const TValorXmlFormatado f = FormatarValorXml(c.tipo, c.valor, c.min, 40, c.ocorrencia, opcoes);
    EXPECT_EQ(f.Conteudo, QString::fromUtf8(c.esperado));
    EXPECT_EQ(f.Vazio, c.vazio);
}

// Rounding works on the shortest decimal text, not on the binary value: 1.005 is stored slightly
// below 1.005, and rounding the stored value would give 1.00 where 1.01 is expected. The sign is
// decided after rounding, so -0.004 gives 0.00 while -0.005 gives -0.01. Infinity is written as
// zero. A carry may lengthen the number, as when -999999.995 becomes -1000000.00.
INSTANTIATE_TEST_SUITE_P(
    Decimais, ValorNumerico,
    ::testing::Values(
        CasoNumero{"VaiAoInteiroSeguinte", T::tvDecimal2, 9.995, "10.00"},
        CasoNumero{"CarregaPorTodosOsDigitos", T::tvDecimal2, 99.999, "100.00"},
        CasoNumero{"ArredondaOTextoNaoOBinario", T::tvDecimal2, 1.005, "1.01"},
        CasoNumero{"AbaixoDoMeio", T::tvDecimal2, 0.994, "0.99"},
        CasoNumero{"NegativoQueViraZeroPerdeOSinal", T::tvDecimal2, -0.004, "0.00"},
        CasoNumero{"NegativoMeio", T::tvDecimal2, -0.005, "-0.01"},
        CasoNumero{"NegativoQueGanhaUmDigito", T::tvDecimal2, -999999.995, "-1000000.00"},
        CasoNumero{"ZeroNegativo", T::tvDecimal2, -0.0, "0.00"},
        CasoNumero{"ZeroObrigatorio", T::tvDecimal2, 0.0, "0.00"},
        CasoNumero{"ZeroOpcionalEhVazio", T::tvDecimal2, 0.0, "0.00", 0, true},
        CasoNumero{"Grande", T::tvDecimal2, 1e20, "100000000000000000000.00"},
        CasoNumero{"GrandeComFracao", T::tvDecimal2, 123456789012.345, "123456789012.35"},
        CasoNumero{"UmaCasa", T::tvDecimal1, 123456.75, "123456.8"},
        CasoNumero{"TresCasasMeioMilesimo", T::tvDecimal3, 0.0005, "0.001"},
        CasoNumero{"QuatroCasasCarrega", T::tvDecimal4, 9999.99995, "10000.0000"},
        CasoNumero{"SeisCasasCorta", T::tvDecimal6, 123.4567894, "123.456789"},
        CasoNumero{"SeteCasasCompleta", T::tvDecimal7, 0.1, "0.1000000"},
        CasoNumero{"OitoCasasCarrega", T::tvDecimal8, 1.999999995, "2.00000000"},
        CasoNumero{"DezCasasMinusculo", T::tvDecimal10, 5e-11, "0.0000000001"},
        CasoNumero{"DezCasasCompleta", T::tvDecimal10, 1e-7, "0.0000001000"},
        CasoNumero{"DezCasasNegativoQueViraZero", T::tvDecimal10, -4e-11, "0.0000000000"},
        CasoNumero{"NaoFinitoEhZero", T::tvDecimal2, std::numeric_limits<double>::infinity(), "0.00"},
        CasoNumero{"TextoNumerico", T::tvDecimal2, QStringLiteral("2.675"), "2.68"},
        CasoNumero{"SeparadorVirgula", T::tvDecimal2, 1.5, "1,50", 1, false, 0, false, QLatin1Char(',')},
        CasoNumero{"SeparadorForaDoAscii", T::tvDecimal2, 1.5, "1\u066B50", 1, false, 0, false, QChar(0x066B)},
        CasoNumero{"SemDecimaisInteiro", T::tvDecimal2, 3.0, "3", 1, false, 0, true},
        CasoNumero{"SemDecimaisFracao", T::tvDecimal2, 3.5, "3.50", 1, false, 0, true},
        CasoNumero{"SemDecimaisZeroNegativo", T::tvDecimal2, -0.0, "0", 1, false, 0, true}));

// A value that does not fit the type becomes 0 instead of being cut: 3000000000 exceeds INT_MAX
// and 12.5 has a fraction, so both give 0, while 12.0 gives 12 and a text is trimmed first.
// INT_MIN and LLONG_MIN have no positive counterpart in their types, so code that negates before
// writing digits would overflow on them.
INSTANTIATE_TEST_SUITE_P(
    Inteiros, ValorNumerico,
    ::testing::Values(
        CasoNumero{"PreenchidoComZeros", T::tvInteiro, 7, "07", 1, false, 2},
        CasoNumero{"Negativo", T::tvInteiro, -5, "-5"},
        CasoNumero{"MenorInt", T::tvInteiro, INT_MIN, "-2147483648"},
        CasoNumero{"ZeroOpcionalEhVazio", T::tvInteiro, 0, "0", 0, true},
        CasoNumero{"ZeroObrigatorio", T::tvInteiro, 0, "0", 1, false},
        CasoNumero{"LongoQueCabe", T::tvInteiro, qlonglong(42), "42"},
        CasoNumero{"LongoForaDoIntEhZero", T::tvInteiro, qlonglong(3000000000LL), "0"},
        CasoNumero{"TextoAparado", T::tvInteiro, QStringLiteral(" 12 "), "12"},
        CasoNumero{"DoubleComFracaoEhZero", T::tvInteiro, 12.5, "0"},
        CasoNumero{"DoubleInteiro", T::tvInteiro, 12.0, "12"},
        CasoNumero{"Longo64", T::tvInteiro64, qlonglong(LLONG_MIN), "-9223372036854775808"},
        CasoNumero{"Int64DeInt", T::tvInteiro64, INT_MAX, "2147483647"},
        CasoNumero{"Int64ZeroOpcionalEhVazio", T::tvInteiro64, qlonglong(0), "0", 0, true}));

// Every date type writes what Qt's format of that type writes, from four-digit years
// to the edges (a leap day, the last second of a year, milliseconds dropped, a year
// of three digits).
TEST(ValorData, TextoIgualAoFormatoDoTipo)
{
    const struct {
        T tipo;
        const char *formato;
    } tipos[] = {
        {T::tvData, "yyyy-MM-dd"},         {T::tvDataCompacta, "yyyyMMdd"},
        {T::tvDataDMA, "dd/MM/yyyy"},      {T::tvDataMDA, "MM/dd/yyyy"},
        {T::tvDataDMACompacta, "ddMMyyyy"}, {T::tvDataHora, "yyyy-MM-ddTHH:mm:ss"},
        {T::tvDataHoraCompacta, "yyyyMMddHHmmss"},
    };
    // Seven formats times six moments make 42 comparisons. The 999 milliseconds must vanish
    // without rounding the second up, and the year 999 shows how a short year is padded. The last
    // moment is in UTC and must be written with its own clock fields, not converted to local time.
    const QDateTime momentos[] = {
        QDateTime(QDate(2024, 2, 29), QTime(7, 8, 9, 999)), QDateTime(QDate(1000, 1, 1), QTime(0, 0)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)),  QDateTime(QDate(2000, 10, 5), QTime(12, 0, 1)),
        QDateTime(QDate(999, 12, 31), QTime(23, 59, 59)),   QDateTime(QDate(2019, 2, 17), QTime(1, 59, 59), Qt::UTC),
    };
    for (const auto &t : tipos)
        for (const QDateTime &m : momentos) {
            const TValorXmlFormatado f = FormatarValorXml(t.tipo, m, 0, 40, 1, TOpcoesValorXml());
            // Qt's own formatting is the reference, so no expected text is kept by hand.
            EXPECT_EQ(f.Conteudo, m.toString(QString::fromLatin1(t.formato))) << t.formato << " " << m.date().year();
            EXPECT_FALSE(f.Vazio);
        }
    // A date alone is its midnight; the empty date writes nothing.
    EXPECT_EQ(FormatarValorXml(T::tvDataHora, QDate(2024, 3, 5), 0, 40, 1, TOpcoesValorXml()).Conteudo,
              QStringLiteral("2024-03-05T00:00:00"));
    // This date is a valid QDate but stands for no date. The occurrence of 1 does not force it
    // out: Vazio is true and Conteudo is empty, unlike an optional zero, which keeps its text.
    const TValorXmlFormatado vazia = FormatarValorXml(T::tvData, QDate(1899, 12, 30), 0, 40, 1, TOpcoesValorXml());
    EXPECT_TRUE(vazia.Vazio);
    EXPECT_TRUE(vazia.Conteudo.isEmpty());
}
