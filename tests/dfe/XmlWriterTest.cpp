/*
 * Checks how the XML writer turns a typed value into an element and which alerts it records about
 * that value. Each test builds a minimal writer; AdicionarNo and its CNPJ and CPF relatives return
 * a node, which the Xml helper dumps as text, while complaints pile up in the writer's alert list.
 * A value can be written and complained about at once, so many tests look at both results. The
 * table covers the value types under default options, and the later tests cover options,
 * attributes, prefix, text filter, signature group and whole documents, ending with a check by
 * xmllint and a read back.
 */
#include "dfe/xml/ZIDeXmlWriter.h"

#include "platform/core/Currency.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The smallest concrete writer. It fills in the two overrides and adds no behaviour of its own, so
// whatever the tests observe comes from the base class.
class TEscritorTeste : public TZIDeXmlWriter
{
public:
    // No test here calls this; they drive the node builders directly, so the returned value has no
    // bearing on any expectation.
    bool GerarXml() override { return true; }

protected:
    // Options start at their defaults. A test that needs another setting changes it through
    // Opcoes() before the call it is about, and the setting stays in force for that writer until
    // it is changed back.
    std::unique_ptr<TZIDeXmlWriterOptions> CriarOpcoes() override { return std::make_unique<TZIDeXmlWriterOptions>(); }
};

// The element alone, as libxml2 dumps a node (an empty one self-closes here; the
// writer document's own output never does, see the last test).
QString Xml(const std::unique_ptr<TZIDeXmlNode> &no) { return no ? QString::fromUtf8(no->ObterXmlExterno()) : QStringLiteral("<nada>"); }

// One table row: the arguments for AdicionarNo, then the element and the alert expected from them.
// The two results are independent. "abcd" with a maximum of 3 is written whole and also alerted,
// while an empty optional tvDigitos value makes no element and still raises an alert.
struct CasoNo {
    const char *nome;
    // The type decides the format and also what counts as empty. With ocorrencia 0 a numeric zero
    // or a midnight time is left out, but a tvLogico false is still written, because false is a
    // real answer.
    TTipoValorXml tipo;
    // For numbers min is also the width filled with leading zeros: 7 with min 2 gives 07, and 1.5
    // with min 6 gives 0001.50, the separator counted. An ocorrencia of 0 or -1 drops an empty
    // value; 1 or 2 makes it required, so a decimal zero with 2 comes out as 0.00.
    int min, max, ocorrencia;
    // Decimals arrive as double or as Currency, and both must print alike. Currency's raw value
    // counts ten-thousandths, so fromRaw(9876000) is 987.60. Text that is not a number is written
    // as zero, without an alert.
    QVariant valor;
    const char *xml;     // "<nada>" when no element is made
    const char *alerta;  // message part of the alert; "" when none
};

// GoogleTest prints parameters through this operator, so a failing row shows its name instead of a
// dump of the struct's bytes.
std::ostream &operator<<(std::ostream &os, const CasoNo &c) { return os << c.nome; }

class AdicionarNoTeste : public ::testing::TestWithParam<CasoNo> {};

// Runs once for each row and compares both outcomes, the element text and the alert list.
TEST_P(AdicionarNoTeste, FormataEAlerta)
{
    const CasoNo &c = GetParam();
    // Alerts accumulate in the writer, so a fresh one is needed for the counts below to belong to
    // this row alone.
    TEscritorTeste w;
    // The id X01 and the tag t are fixed and no description is passed, which is why the expected
    // alert has empty parentheses after the tag.
    auto no = w.AdicionarNo(c.tipo, QStringLiteral("X01"), QStringLiteral("t"), c.min, c.max, c.ocorrencia, c.valor);
    EXPECT_EQ(Xml(no), QString::fromUtf8(c.xml));
    if (QByteArray(c.alerta).isEmpty()) {
        EXPECT_TRUE(w.ListaDeAlertas().isEmpty()) << w.ListaDeAlertas().join(QLatin1Char('|')).toStdString();
    } else {
        // This must stop the test when it fails, since at(0) below needs an entry to read. Exactly
        // one alert is expected even if a value breaks two limits: "abc" with min 5 and max 2
        // reports only the maximum.
        ASSERT_EQ(w.ListaDeAlertas().size(), 1);
        // Only %1 is filled in by arg here. %TAGNIVEL% is expected to stand literally in the
        // alert, as the writer leaves that mark in place.
        EXPECT_EQ(w.ListaDeAlertas().at(0), QStringLiteral("TAG:%TAGNIVEL% ID:X01/t() - %1.").arg(QString::fromUtf8(c.alerta)));
    }
}

using T = TTipoValorXml;
// Month and day are both single digits and differ from each other, so a missing leading zero or a
// swapped order shows up in each date format.
const QDate kData(2024, 3, 5);

// Halves round away from zero on the decimal value: -2.675 gives -2.68 although the nearest double
// lies slightly closer to zero, and Currency raw 99995, which is 9.9995, carries over to 10.000. A
// negative that rounds to zero loses its sign. The decimal separator does not use up the maximum:
// with max 15, 1234567890123.00 passes at 16 characters and one more digit raises the alert.
// Alerts quote the value before formatting, so "45" padded to 00000045 is reported as [45]. The
// date 30/12/1899 counts as empty, like a null date.
INSTANTIATE_TEST_SUITE_P(
    Tipos, AdicionarNoTeste,
    ::testing::Values(
        CasoNo{"TextoVazioObrigatorio", T::tvTexto, 2, 60, 1, QString(), "<t/>", "Nenhum valor informado"},
        CasoNo{"TextoVazioOpcional", T::tvTexto, 2, 60, 0, QString(), "<nada>", ""},
        CasoNo{"TextoAparado", T::tvTexto, 1, 60, 1, QStringLiteral("  abc "), "<t>abc</t>", ""},
        CasoNo{"TextoUmCaractereSemAlertaDeMinimo", T::tvTexto, 2, 60, 1, QStringLiteral("a"), "<t>a</t>", ""},
        CasoNo{"TextoMenor", T::tvTexto, 5, 60, 1, QStringLiteral("abc"), "<t>abc</t>", "Tamanho menor que o mínimo permitido [abc]"},
        CasoNo{"TextoMaiorAindaEscrito", T::tvTexto, 1, 3, 1, QStringLiteral("abcd"), "<t>abcd</t>", "Tamanho maior que o máximo permitido [abcd]"},
        // Lengths are counted in characters, as the schemas count them, not in UTF-8 bytes.
        CasoNo{"TextoAcentuadoNoLimiteSemAlerta", T::tvTexto, 1, 4, 1, QStringLiteral("ação"), "<t>acao</t>", ""},
        CasoNo{"TextoAcentuadoMaiorContaCaracteres", T::tvTexto, 1, 3, 1, QStringLiteral("ação"), "<t>acao</t>", "Tamanho maior que o máximo permitido [ação]"},
        CasoNo{"MenorSubstituidoPorMaior", T::tvTexto, 5, 2, 1, QStringLiteral("abc"), "<t>abc</t>", "Tamanho maior que o máximo permitido [abc]"},
        CasoNo{"TextoNumericoMaior", T::tvTextoNumerico, 8, 3, 1, QStringLiteral("45"), "<t>00000045</t>", "Tamanho maior que o máximo permitido [45]"},
        CasoNo{"Decimal2", T::tvDecimal2, 1, 15, 1, 987.6, "<t>987.60</t>", ""},
        CasoNo{"Decimal2Currency", T::tvDecimal2, 1, 15, 1, QVariant::fromValue(Currency::fromRaw(9876000)), "<t>987.60</t>", ""},
        CasoNo{"Decimal2ZeroOpcional", T::tvDecimal2, 0, 15, 0, 0.0, "<nada>", ""},
        CasoNo{"Decimal2ZeroObrigatorio", T::tvDecimal2, 0, 15, 1, 0.0, "<t>0.00</t>", ""},
        CasoNo{"Decimal2ZeroOcorrenciaDois", T::tvDecimal2, 0, 15, 2, 0.0, "<t>0.00</t>", ""},
        CasoNo{"Decimal2TrezeDigitos", T::tvDecimal2, 1, 15, 1, 1234567890123.0, "<t>1234567890123.00</t>", ""},
        CasoNo{"Decimal2QuatorzeDigitos", T::tvDecimal2, 1, 15, 1, 12345678901234.0, "<t>12345678901234.00</t>",
               "Tamanho maior que o máximo permitido [12345678901234]"},
        CasoNo{"Decimal2MeioParaLongeDoZero", T::tvDecimal2, 1, 15, 1, 0.125, "<t>0.13</t>", ""},
        CasoNo{"Decimal2NegativoMeio", T::tvDecimal2, 1, 15, 1, -2.675, "<t>-2.68</t>", ""},
        CasoNo{"CurrencyMeioMilesimo", T::tvDecimal3, 1, 15, 1, QVariant::fromValue(Currency::fromRaw(5)), "<t>0.001</t>", ""},
        CasoNo{"CurrencyMeioMilesimoNegativo", T::tvDecimal3, 1, 15, 1, QVariant::fromValue(Currency::fromRaw(-5)), "<t>-0.001</t>", ""},
        CasoNo{"CurrencyNegativoQueViraZero", T::tvDecimal3, 1, 15, 1, QVariant::fromValue(Currency::fromRaw(-4)), "<t>0.000</t>", ""},
        CasoNo{"CurrencyVaiAoInteiroSeguinte", T::tvDecimal3, 1, 15, 1, QVariant::fromValue(Currency::fromRaw(99995)), "<t>10.000</t>", ""},
        CasoNo{"CurrencyMeioCentavo", T::tvDecimal2, 1, 15, 1, QVariant::fromValue(Currency::fromRaw(10050)), "<t>1.01</t>", ""},
        CasoNo{"CurrencyNegativoMeioCentavo", T::tvDecimal2, 1, 15, 1, QVariant::fromValue(Currency::fromRaw(-26750)), "<t>-2.68</t>", ""},
        CasoNo{"CurrencyQuatroCasas", T::tvDecimal4, 1, 15, 1, QVariant::fromValue(Currency::fromRaw(12345)), "<t>1.2345</t>", ""},
        CasoNo{"CurrencyDezCasas", T::tvDecimal10, 1, 20, 1, QVariant::fromValue(Currency::fromRaw(12345)), "<t>1.2345000000</t>", ""},
        CasoNo{"CurrencyTrezeDigitos", T::tvDecimal2, 1, 15, 1, QVariant::fromValue(Currency::fromRaw(12345678901234567)), "<t>1234567890123.46</t>", ""},
        CasoNo{"CurrencyPreenchidaComZeros", T::tvDecimal2, 6, 15, 1, QVariant::fromValue(Currency::fromRaw(15000)), "<t>0001.50</t>", ""},
        CasoNo{"CurrencyZeroOpcional", T::tvDecimal2, 0, 15, 0, QVariant::fromValue(Currency()), "<nada>", ""},
        CasoNo{"Decimal4CurrencyArredonda", T::tvDecimal2, 1, 15, 1, QVariant::fromValue(Currency::fromRaw(12345)), "<t>1.23</t>", ""},
        CasoNo{"Decimal10", T::tvDecimal10, 1, 20, 1, 1.5, "<t>1.5000000000</t>", ""},
        CasoNo{"DecimalPreenchidoComZeros", T::tvDecimal2, 6, 15, 1, 1.5, "<t>0001.50</t>", ""},
        CasoNo{"DecimalNaoNumero", T::tvDecimal2, 1, 15, 1, QStringLiteral("abc"), "<t>0.00</t>", ""},
        CasoNo{"InteiroComZeros", T::tvInteiro, 2, 2, 1, 7, "<t>07</t>", ""},
        CasoNo{"InteiroZeroOpcional", T::tvInteiro, 2, 2, 0, 0, "<nada>", ""},
        CasoNo{"InteiroZeroObrigatorio", T::tvInteiro, 1, 2, 1, 0, "<t>0</t>", ""},
        CasoNo{"InteiroTextoInvalido", T::tvInteiro, 1, 2, 1, QStringLiteral("x"), "<t>0</t>", ""},
        CasoNo{"Inteiro64", T::tvInteiro64, 1, 20, 1, qlonglong(12345678901234), "<t>12345678901234</t>", ""},
        CasoNo{"TextoNumerico", T::tvTextoNumerico, 8, 8, 1, QStringLiteral("45"), "<t>00000045</t>", ""},
        CasoNo{"TextoNumericoVazio", T::tvTextoNumerico, 8, 8, 1, QString(), "<t/>", "Nenhum valor informado"},
        CasoNo{"Data", T::tvData, 10, 10, 1, kData, "<t>2024-03-05</t>", ""},
        CasoNo{"DataCompacta", T::tvDataCompacta, 8, 8, 1, kData, "<t>20240305</t>", ""},
        CasoNo{"DataDMA", T::tvDataDMA, 10, 10, 1, kData, "<t>05/03/2024</t>", ""},
        CasoNo{"DataHora", T::tvDataHora, 19, 19, 1, QDateTime(kData, QTime(7, 8, 9)), "<t>2024-03-05T07:08:09</t>", ""},
        CasoNo{"DataVaziaObrigatoria", T::tvData, 10, 10, 1, QDate(1899, 12, 30), "<t/>", "Nenhum valor informado"},
        CasoNo{"DataNulaOpcional", T::tvData, 10, 10, 0, QDate(), "<nada>", ""},
        CasoNo{"DataHoraDataVazia", T::tvDataHora, 19, 19, 0, QDateTime(QDate(1899, 12, 30), QTime(10, 0)), "<nada>", ""},
        CasoNo{"Hora", T::tvHora, 8, 8, 1, QTime(7, 8, 9), "<t>07:08:09</t>", ""},
        CasoNo{"HoraZeroOpcional", T::tvHora, 8, 8, 0, QTime(0, 0), "<nada>", ""},
        CasoNo{"HoraCompacta", T::tvHoraCompacta, 6, 6, 1, QTime(7, 8, 9), "<t>070809</t>", ""},
        CasoNo{"DigitosInvalidos", T::tvDigitos, 1, 10, 1, QStringLiteral("12a4"), "<t>12a4</t>", "Conteúdo inválido"},
        CasoNo{"DigitosVazioOpcional", T::tvDigitos, 1, 10, 0, QString(), "<nada>", "Conteúdo inválido"},
        CasoNo{"Logico", T::tvLogico, 4, 5, 0, false, "<t>false</t>", ""},
        CasoNo{"LogicoVerdadeiro", T::tvLogico, 4, 5, 1, true, "<t>true</t>", ""},
        CasoNo{"OcorrenciaNegativa", T::tvTexto, 2, 60, -1, QString(), "<nada>", ""}),
    [](const ::testing::TestParamInfo<CasoNo> &i) { return std::string(i.param.nome); });

} // namespace

// Two formatting options, each tried with a double and with a Currency so that both conversion
// paths obey them.
TEST(XmlWriter, DecimalComVirgulaESuprimirDecimais)
{
    TEscritorTeste w;
    // The comma replaces the point in the output only; the values passed in are numbers and carry
    // no separator.
    w.Opcoes()->DecimalChar = QLatin1Char(',');
    EXPECT_EQ(Xml(w.AdicionarNo(T::tvDecimal2, "W01", "v", 1, 15, 1, 987.6)), QStringLiteral("<v>987,60</v>"));
    EXPECT_EQ(Xml(w.AdicionarNo(T::tvDecimal2, "W01", "v", 1, 15, 1, QVariant::fromValue(Currency::fromRaw(9876000)))),
              QStringLiteral("<v>987,60</v>"));
    // The same writer is used again, so the point has to be restored before the next option is
    // looked at alone.
    w.Opcoes()->DecimalChar = QLatin1Char('.');
    // This drops the decimals only when all of them are zero: 5.0 becomes 5, but 5.5 keeps its
    // full two places as 5.50.
    w.Opcoes()->SuprimirDecimais = true;
    EXPECT_EQ(Xml(w.AdicionarNo(T::tvDecimal2, "W01", "v", 1, 15, 1, 5.0)), QStringLiteral("<v>5</v>"));
    EXPECT_EQ(Xml(w.AdicionarNo(T::tvDecimal2, "W01", "v", 1, 15, 1, 5.5)), QStringLiteral("<v>5.50</v>"));
    EXPECT_EQ(Xml(w.AdicionarNo(T::tvDecimal2, "W01", "v", 1, 15, 1, QVariant::fromValue(Currency(5)))), QStringLiteral("<v>5</v>"));
    // Without the separator's extra room 15 characters are the limit.
    w.AdicionarNo(T::tvDecimal2, "W01", "v", 1, 15, 1, 1234567890123.5);
    // One entry in total also proves that none of the earlier calls on this writer raised an
    // alert. The last value formats to 1234567890123.50, 16 characters, which passed under the
    // default options and is too long here.
    ASSERT_EQ(w.ListaDeAlertas().size(), 1);
    EXPECT_TRUE(w.ListaDeAlertas().at(0).endsWith(QStringLiteral("Tamanho maior que o máximo permitido [1234567890123.5].")));
}

// Checks the text of an alert, first in the default format and then in a custom one.
TEST(XmlWriter, FormatoDoAlertaComDescricao)
{
    TEscritorTeste w;
    // The id, tag and description are passed with blanks around them, and the expected alert has
    // them trimmed.
    w.AdicionarNo(T::tvTexto, " C03 ", " xNome ", 2, 60, 1, QString(), QStringLiteral("  Razão Social  "));
    ASSERT_EQ(w.ListaDeAlertas().size(), 1);
    EXPECT_EQ(w.ListaDeAlertas().at(0), QStringLiteral("TAG:%TAGNIVEL% ID:C03/xNome(Razão Social) - Nenhum valor informado."));
    // The marks are case sensitive: %MSG%, %TAG% and %ID% are replaced, whereas the lower-case
    // %tag% stays as it is. The final period belongs to the default format, so it is absent from
    // the custom result.
    w.Opcoes()->FormatoAlerta = QStringLiteral("%MSG% em %TAG% (%ID%) %tag%");
    w.AdicionarAlerta("I1", "t", "", ERR_MSG_INVALIDO);
    // A message made only of blanks adds nothing. The count of 2 below is the alert from
    // AdicionarNo plus the one from the call before this.
    w.AdicionarAlerta("I1", "t", "", "   ");
    ASSERT_EQ(w.ListaDeAlertas().size(), 2);
    EXPECT_EQ(w.ListaDeAlertas().at(1), QStringLiteral("Conteúdo inválido em t (I1) %tag%"));
}

// With SomenteValidar the checks still run but no node is built, so callers get null even for a
// value that would otherwise be written.
TEST(XmlWriter, SomenteValidarNaoCriaElementosMasAlerta)
{
    TEscritorTeste w;
    w.Opcoes()->SomenteValidar = true;
    EXPECT_EQ(w.AdicionarNo(T::tvTexto, "C03", "xNome", 2, 60, 1, QString()), nullptr);
    // Four characters against a maximum of 3: the too-long alert is the second of the two counted
    // below, after the one for the missing value.
    EXPECT_EQ(w.AdicionarNo(T::tvTexto, "C04", "xFant", 2, 3, 1, QStringLiteral("abcd")), nullptr);
    EXPECT_EQ(w.ListaDeAlertas().size(), 2);
}

// The last argument is one name=value text. Quotes around the value are optional on input, and
// blanks around the name, the equals sign and the quotes are dropped.
TEST(XmlWriter, Atributo)
{
    TEscritorTeste w;
    EXPECT_EQ(Xml(w.AdicionarNo(T::tvTexto, "A", "infNFe", 1, 10, 1, QStringLiteral("x"), {}, true, QStringLiteral("versao=4.00"))),
              QStringLiteral("<infNFe versao=\"4.00\">x</infNFe>"));
    EXPECT_EQ(Xml(w.AdicionarNo(T::tvTexto, "A", "infNFe", 1, 10, 1, QStringLiteral("x"), {}, true, QStringLiteral(" Id = \"NFe1\" "))),
              QStringLiteral("<infNFe Id=\"NFe1\">x</infNFe>"));
    // An element without content also loses its attribute, so a required but empty value comes out
    // as a bare tag.
    EXPECT_EQ(Xml(w.AdicionarNo(T::tvTexto, "A", "infNFe", 1, 10, 1, QString(), {}, true, QStringLiteral("versao=4.00"))),
              QStringLiteral("<infNFe/>"));
}

// Three routes for text: filtered, kept as given, and passed on as a CDATA section.
TEST(XmlWriter, TextoFiltradoOuCDATA)
{
    TEscritorTeste w;
    // The filter removes the accent, joins the doubled blank and turns the CR LF pair into a
    // single semicolon.
    EXPECT_EQ(Xml(w.AdicionarNo(T::tvTexto, "A", "t", 1, 60, 1, QStringLiteral("São  Paulo\r\nSP"))), QStringLiteral("<t>Sao Paulo;SP</t>"));
    // tvTextoOriginal with the filter argument false keeps the outer blanks. The ampersand is
    // still escaped, since that belongs to writing XML and not to the filter.
    EXPECT_EQ(Xml(w.AdicionarNo(T::tvTextoOriginal, "A", "t", 1, 60, 1, QStringLiteral(" a&b "), {}, false)),
              QStringLiteral("<t> a&amp;b </t>"));
    // Text already wrapped in CDATA marks becomes a CDATA node, so its tags are not escaped and
    // its accent survives.
    EXPECT_EQ(Xml(w.AdicionarNo(T::tvTexto, "A", "t", 1, 60, 1, QStringLiteral("<![CDATA[<p>São</p>]]>"), {}, false)),
              QStringLiteral("<t><![CDATA[<p>São</p>]]></t>"));
}

TEST(XmlWriter, Prefixo)
{
    TEscritorTeste w;
    w.setPrefixo(QStringLiteral("nfe"));
    // The tag is passed without a prefix; the writer puts its own in front of both the opening and
    // the closing name.
    EXPECT_EQ(Xml(w.AdicionarNo(T::tvTexto, "A", "t", 1, 60, 1, QStringLiteral("x"))), QStringLiteral("<nfe:t>x</nfe:t>"));
}

// Exercises the text filter by itself, without a writer.
TEST(XmlWriter, FiltroDeTexto)
{
    // Accented letters fall back to a plain one, and a few signs to a look-alike, such as Ø to 0
    // and × to x. Ordinal, degree and euro signs vanish. Other characters become a question mark,
    // one for the whole emoji even though it takes two UTF-16 units. CR LF counts as one break,
    // and a text of nothing but breaks and blanks ends up empty rather than as a semicolon.
    struct {
        const char *entrada;
        const char *saida;
    } casos[] = {
        {"São  Paulo", "Sao Paulo"},
        {"  ÀÁÂÃÄÅÆ Ç ÈÉÊË ÌÍÎÏ Ð Ñ ÒÓÔÕÖ × Ø ÙÚÛÜ Ý Þ ß  ", "AAAAAAA C EEEE IIII D N OOOOO x 0 UUUU Y b B"},
        {"àáâãäåæ ç èéêë ìíîï ðòóôõö ñ ÷ ø ùúûü ýÿ þ", "aaaaaaa c eeee iiii oooooo n / 0 uuuu yy b"},
        {"a\tb", "a b"},
        {"1º 2ª 3° 4€", "1 2 3 4"},
        {"a\r\nb\rc\nd", "a;b;c;d"},
        {"a    b", "a b"},
        {"řest", "?est"},
        {"\n", ""},
        {"a😀b", "a?b"},
        {"\u00A0\n", ""},
        {"NOTA 123-A/B", "NOTA 123-A/B"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FiltrarTextoConteudo(true, QString::fromUtf8(c.entrada)), QString::fromUtf8(c.saida)) << c.entrada;
    // With the first and third arguments false, both the doubled blank and the accent stay.
    EXPECT_EQ(FiltrarTextoConteudo(false, QStringLiteral("São  Paulo"), false), QStringLiteral("São  Paulo"));
    // The last argument is what a line break turns into; passing a newline keeps the break.
    EXPECT_EQ(FiltrarTextoConteudo(true, QStringLiteral("a\nb"), true, true, QStringLiteral("\n")), QStringLiteral("a\nb"));
    // A false fourth argument switches the replacement of breaks off, so the default semicolon
    // does not appear.
    EXPECT_EQ(FiltrarTextoConteudo(true, QStringLiteral("a\nb"), true, false), QStringLiteral("a\nb"));
    EXPECT_EQ(FiltrarTextoConteudo(true, QStringLiteral("a\r\nb"), true, true, QStringLiteral(" | ")), QStringLiteral("a | b"));
}

// Plain ASCII texts: only blanks at the ends and doubled spaces (when asked) change.
TEST(XmlWriter, FiltroDeTextoAscii)
{
    struct {
        // This flag reaches only the blanks inside the text. " a  b " loses its outer blanks even
        // with false, but keeps the two in the middle.
        bool retirarEspacos;
        const char *entrada;
        const char *saida;
    } casos[] = {
        {true, "", ""},          {true, " ", ""},           {true, "  ", ""},
        {true, " a", "a"},       {true, "a ", "a"},         {true, "a b", "a b"},
        {true, "a  b", "a b"},   {false, "a  b", "a  b"},   {false, " a  b ", "a  b"},
        {true, "a   b  c", "a b c"}, {true, "~!@#$%^&*()_+{}|:<>?", "~!@#$%^&*()_+{}|:<>?"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FiltrarTextoConteudo(c.retirarEspacos, QString::fromLatin1(c.entrada)), QString::fromLatin1(c.saida))
            << "[" << c.entrada << "] " << c.retirarEspacos;
}

// The tag is chosen from the value: up to 11 digits give a CPF and more give a CNPJ, after
// punctuation is removed and small letters are raised to capitals.
TEST(XmlWriter, CNPJCPF)
{
    struct {
        const char *valor;
        int ocorrencia;
        // When true, the number is filled with leading zeros to 11 or 14 places, so 191 becomes
        // the CPF 00000000191. A number that is too long is cut to its first 14 digits and then
        // fails its check digits. An empty required value becomes a CNPJ of 14 zeros without an
        // alert.
        bool zeros;
        const char *xml;
        int alertas;
    } casos[] = {
        {"123.456.789-09", 1, true, "<CPF>12345678909</CPF>", 0},
        {"11.222.333/0001-81", 1, true, "<CNPJ>11222333000181</CNPJ>", 0},
        // a CNPJ with letters keeps them, written as the document is stored
        {"12.ABC.345/01DE-35", 1, true, "<CNPJ>12ABC34501DE35</CNPJ>", 0},
        {"12.abc.345/01de-35", 1, true, "<CNPJ>12ABC34501DE35</CNPJ>", 0},
        {"12ABC34501DE36", 1, true, "<CNPJ>12ABC34501DE36</CNPJ>", 1},
        {"191", 1, true, "<CPF>00000000191</CPF>", 0},
        {"011222333000181", 1, true, "<CNPJ>01122233300018</CNPJ>", 1},
        {"112223330001", 1, true, "<CNPJ>00112223330001</CNPJ>", 1},
        {"112223330001", 1, false, "<CNPJ>112223330001</CNPJ>", 2},
        {"12345678900", 1, true, "<CPF>12345678900</CPF>", 1},
        {"", 1, true, "<CNPJ>00000000000000</CNPJ>", 0},
        {"", 0, true, "<nada>", 0},
    };
    for (const auto &c : casos) {
        // The expected counts are per value, so each one needs a writer with an empty alert list.
        TEscritorTeste w;
        auto no = w.AdicionarNoCNPJCPF("C02", "C02a", QString::fromUtf8(c.valor), c.ocorrencia, c.zeros);
        EXPECT_EQ(Xml(no), QString::fromUtf8(c.xml)) << c.valor;
        EXPECT_EQ(w.ListaDeAlertas().size(), c.alertas) << c.valor << " " << w.ListaDeAlertas().join('|').toStdString();
    }
    TEscritorTeste w;
    // Without the zero fill a 12-digit number raises two alerts, first one under the chosen tag
    // and then one under the combined ids and tags. With the fill the same number raises only one.
    w.AdicionarNoCNPJCPF("C02", "C02a", QStringLiteral("112223330001"), 1, false);
    ASSERT_EQ(w.ListaDeAlertas().size(), 2);
    EXPECT_EQ(w.ListaDeAlertas().at(0), QStringLiteral("TAG:%TAGNIVEL% ID:C02/CNPJ(CNPJ) - Conteúdo inválido."));
    EXPECT_EQ(w.ListaDeAlertas().at(1), QStringLiteral("TAG:%TAGNIVEL% ID:C02-C02a/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido."));
}

// The third argument is the party's country code, and 1058 is Brazil. For another country the CNPJ
// is written empty and without an alert, even though a valid number was passed.
TEST(XmlWriter, CNPJDeParteEstrangeiraOuBrasileira)
{
    TEscritorTeste w;
    EXPECT_EQ(Xml(w.AdicionarNoCNPJ("E02", "11222333000181", 1600, true)), QStringLiteral("<CNPJ/>"));
    EXPECT_TRUE(w.ListaDeAlertas().isEmpty());
    EXPECT_EQ(Xml(w.AdicionarNoCNPJ("E02", "11.222.333/0001-81", 1058, true)), QStringLiteral("<CNPJ>11222333000181</CNPJ>"));
    EXPECT_TRUE(w.ListaDeAlertas().isEmpty());
    // a CNPJ with letters is as good as a number (no alert stops the document)
    EXPECT_EQ(Xml(w.AdicionarNoCNPJ("E02", "12.ABC.345/01DE-35", 1058, true)), QStringLiteral("<CNPJ>12ABC34501DE35</CNPJ>"));
    EXPECT_TRUE(w.ListaDeAlertas().isEmpty()) << w.ListaDeAlertas().join('|').toStdString();
    // Each of these differs from a valid number only in the last check digit: 81 became 82, and 35
    // became 36.
    for (const char *errado : {"11222333000182", "12ABC34501DE36"}) {
        TEscritorTeste e;
        e.AdicionarNoCNPJ("E02", QString::fromLatin1(errado), 1058, true);
        ASSERT_EQ(e.ListaDeAlertas().size(), 1) << errado;
        EXPECT_EQ(e.ListaDeAlertas().at(0), QStringLiteral("TAG:%TAGNIVEL% ID:E02/CNPJ(CNPJ(MF)) - Conteúdo inválido."));
    }
}

// Compares the whole signature group as one string, so the element order, the algorithm addresses
// and the single namespace declaration are all fixed by this test.
TEST(XmlWriter, GrupoDeAssinatura)
{
    TEscritorTeste w;
    w.setPrefixo(QStringLiteral("p")); // the signature group never takes the writer's prefix
    // The four values are, in order, the reference URI, the digest, the signature value and the
    // certificate. They are copied into the group as given; nothing is computed from them, which
    // is why placeholder texts will do.
    TSignature s{QStringLiteral("#NFe1"), QStringLiteral("dig=="), QStringLiteral("sig=="), QStringLiteral("cert")};
    auto no = w.GerarSignature(s);
    EXPECT_EQ(Xml(no),
              QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                             "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
                             "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
                             "<Reference URI=\"#NFe1\"><Transforms>"
                             "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
                             "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
                             "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
                             "<DigestValue>dig==</DigestValue></Reference></SignedInfo>"
                             "<SignatureValue>sig==</SignatureValue>"
                             "<KeyInfo><X509Data><X509Certificate>cert</X509Certificate></X509Data></KeyInfo></Signature>"));
}

// The writer's own document differs from a dumped node: it has no XML declaration, an empty
// element is written as an opening and closing pair, and a newline ends the output.
TEST(XmlWriter, DocumentoDoEscritorSemDeclaracaoNemTagVazia)
{
    TEscritorTeste w;
    w.Documento()->DefinirRaiz(w.CriarElemento(QStringLiteral("NFe"), QStringLiteral("http://www.portalfiscal.inf.br/nfe")));
    // The child is made without a namespace of its own, and the output repeats no xmlns on it,
    // since it sits under the root's default namespace.
    w.Documento()->Raiz()->AnexarFilho(w.AdicionarNo(T::tvTexto, "B01", "cUF", 2, 2, 1, QString()));
    EXPECT_EQ(w.Documento()->ObterXml(), QByteArray("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cUF></cUF></NFe>\n"));
}

// Builds a document out of awkward values and has a parser other than the project's own confirm
// that it is well formed, then reads it back to compare the content.
TEST(XmlWriter, SaidaBemFormadaParaUmLeitorIndependente)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // A missing tool fails the test instead of skipping it, so this check cannot drop out
    // unnoticed.
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint ausente (pacote libxml2-utils, instalado por scripts/install-deps).";
    TEscritorTeste w;
    // The document takes over the new root and hands back a plain pointer to it. That pointer and
    // grupo are only for adding children and must not be deleted here.
    TZIDeXmlNode *raiz = w.Documento()->DefinirRaiz(w.CriarElemento(QStringLiteral("NFe"), QStringLiteral("http://www.portalfiscal.inf.br/nfe")));
    TZIDeXmlNode *grupo = raiz->AnexarFilho(w.CriarElemento(QStringLiteral("infNFe")));
    // The value holds the five characters XML reserves, both kinds of quote included, because an
    // attribute has to escape more than plain text does.
    grupo->DefinirAtributo(QStringLiteral("Id"), QStringLiteral("NFe\"<&>'"));
    grupo->AnexarFilho(w.AdicionarNo(T::tvTexto, "C03", "xNome", 2, 60, 1, QStringLiteral("A & B <Ltda> \"ação\"")));
    // Only the content of the CDATA section is kept: the x before it and the y after it are gone
    // when the value is read back below.
    grupo->AnexarFilho(w.AdicionarNo(T::tvTexto, "Z03", "infCpl", 1, 5000, 1, QStringLiteral("x<![CDATA[<b>&</b>]]>y"), {}, false));
    grupo->AnexarFilho(w.AdicionarNo(T::tvDecimal2, "W16", "vNF", 1, 15, 1, 10.5));
    grupo->AnexarFilho(w.AdicionarNo(T::tvTexto, "B01", "vazio", 2, 2, 1, QString()));
    raiz->AnexarFilho(w.GerarSignature(TSignature{QStringLiteral("#NFe1"), {}, {}, {}}));
    const QByteArray xml = w.Documento()->ObterXml();
    QProcess p;
    // The dash makes xmllint read from standard input, and --noout limits it to reporting errors.
    p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForStarted());
    p.write(xml);
    // xmllint reads until the end of its input. Without closing the channel it would keep waiting,
    // and the call below would run into its 30 second limit.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << "\n" << xml.toStdString();
    // And it reads back with the same values.
    TZIDeXmlDocument d;
    d.CarregarXml(xml);
    const TZIDeXmlNode *g = d.Raiz()->Filhos().Localizar(QStringLiteral("infNFe"));
    // This has to stop the test, because g is dereferenced in the lines that follow.
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Atributos().Localizar(QStringLiteral("Id"))->ObterConteudo(), QStringLiteral("NFe\"<&>'"));
    // The accents were removed by the filter before writing, so they do not return; the ampersand,
    // angle brackets and quotes were only escaped and do.
    EXPECT_EQ(g->Filhos().Localizar(QStringLiteral("xNome"))->ObterConteudo(), QStringLiteral("A & B <Ltda> \"acao\""));
    EXPECT_EQ(g->Filhos().Localizar(QStringLiteral("infCpl"))->ObterConteudo(), QStringLiteral("<b>&</b>"));
}
