/*
 * Checks how the text of parsed XML nodes turns into typed values, and which malformed texts are
 * refused with ZAZOdAzududiza. Most tests build a small document from a string, look up a node in
 * it and pass that node to one of the free reading functions, while LerMomentoTexto takes the text
 * directly. A table of type, text and expected value covers the accepted forms, and separate tests
 * cover numbers, money, dates, moments with an offset, taxpayer ids and signatures. A missing node
 * and an empty element are distinct inputs: a null node yields a default, whereas an empty number
 * raises an error. A small subclass at the end runs the reader base class from setting its input
 * to reading a value.
 */
#include "dfe/xml/ZIDeXmlReader.h"

#include "dfe/codes/ZAZOdAzududiza.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

using T = TTipoValorXml;

// Reads the content of <v>texto</v> as the given type.
QVariant Ler(const QString &texto, T tipo)
{
    // The document lives only for this call; the result comes back as a QVariant by value, so
    // callers hold no node of it.
    TZIDeXmlDocument d;
    // The text goes into the markup unescaped, so a case containing & or < would be parsed as XML
    // instead of read as content.
    d.CarregarXml(QStringLiteral("<v>%1</v>").arg(texto));
    return ObterConteudoNo(d.Raiz(), tipo);
}

// One row of the reading table. The type held by esperado matters as much as its value, so a
// literal must have the right C++ type: 104 for an int, 99999999999LL for a 64-bit integer.
struct CasoLeitura {
    const char *nome;
    const char *texto;
    T tipo;
    QVariant esperado;
};

// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
std::ostream &operator<<(std::ostream &os, const CasoLeitura &c) { return os << c.nome; }

class ConteudoTipado : public ::testing::TestWithParam<CasoLeitura> {};

TEST_P(ConteudoTipado, Le)
{
    const auto &c = GetParam();
    const QVariant v = Ler(QString::fromUtf8(c.texto), c.tipo);
    // Compared separately because QVariant equality converts between numeric types: an int 7
    // equals a 64-bit 7, so the value check alone would miss a reader returning the wrong type.
    EXPECT_EQ(v.metaType(), c.esperado.metaType()) << v.metaType().name();
    EXPECT_EQ(v, c.esperado) << v.toString().toStdString();
}

// Day and month are both at most 12 and differ, so swapping them gives another valid date:
// 05/03/2024 is 5 March as tvDataDMA but 3 May as tvDataMDA.
const QDate kDia(2024, 3, 5);

// The rows fix several rules that are easy to break. Surrounding blanks are trimmed but inner ones
// stay. Only the word true, in any of the cases tried, is a true tvLogico, so "1" reads as false.
// Date-times keep the written clock and drop offset and fraction: 07:08:09-03:00 stays 07:08:09.
// An empty date gives an invalid QDateTime, while an empty time gives 00:00. The last argument
// turns nome into the test name, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ConteudoTipado,
    ::testing::Values(
        CasoLeitura{"TextoAparado", "  a b  ", T::tvTexto, QStringLiteral("a b")},
        CasoLeitura{"TextoOriginalAparado", " x ", T::tvTextoOriginal, QStringLiteral("x")},
        CasoLeitura{"Inteiro", " 104 ", T::tvInteiro, 104},
        CasoLeitura{"InteiroZerosAEsquerda", "007", T::tvInteiro, 7},
        CasoLeitura{"Inteiro64", "99999999999", T::tvInteiro64, 99999999999LL},
        CasoLeitura{"DecimalPonto", "9876.54", T::tvDecimal2, 9876.54},
        CasoLeitura{"DecimalSemCasas", "12", T::tvDecimal2, 12.0},
        // Long texts whose value a double holds digit for digit.
        CasoLeitura{"DecimalDezCasas", "12.5000000000", T::tvDecimal10, 12.5},
        CasoLeitura{"DecimalMenorDasDezCasas", "0.0000000001", T::tvDecimal10, 1e-10},
        CasoLeitura{"DecimalZerosAEsquerda", "00012.50", T::tvDecimal2, 12.5},
        CasoLeitura{"DecimalMaiorInteiroExato", "9007199254740992", T::tvDecimal2, 9007199254740992.0},
        CasoLeitura{"LogicoTRUE", "TRUE", T::tvLogico, true},
        CasoLeitura{"LogicoTrue", "True", T::tvLogico, true},
        CasoLeitura{"LogicoUm", "1", T::tvLogico, false},
        CasoLeitura{"LogicoVazio", "", T::tvLogico, false},
        CasoLeitura{"Data", "2024-03-05", T::tvData, QDateTime(kDia, QTime(0, 0))},
        CasoLeitura{"DataHoraComFuso", "2024-03-05T07:08:09-03:00", T::tvDataHora, QDateTime(kDia, QTime(7, 8, 9))},
        CasoLeitura{"DataHoraFracaoZ", "2024-03-05T07:08:09.123Z", T::tvDataHora, QDateTime(kDia, QTime(7, 8, 9))},
        CasoLeitura{"DataHoraFusoPositivo", "2024-03-05T23:59:59+01:00", T::tvDataHora, QDateTime(kDia, QTime(23, 59, 59))},
        CasoLeitura{"DataCompacta", "20240305", T::tvDataCompacta, QDateTime(kDia, QTime(0, 0))},
        CasoLeitura{"DataComEspaco", "2024-03-05 10:11:12", T::tvDataHora, QDateTime(kDia, QTime(10, 11, 12))},
        CasoLeitura{"DataAnoMes", "2024-03", T::tvData, QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        CasoLeitura{"DataVazia", "", T::tvDataHora, QDateTime()},
        CasoLeitura{"DataDMA", "05/03/2024", T::tvDataDMA, QDateTime(kDia, QTime(0, 0))},
        CasoLeitura{"DataMDA", "05/03/2024", T::tvDataMDA, QDateTime(QDate(2024, 5, 3), QTime(0, 0))},
        CasoLeitura{"DataDMACompacta", "05032024", T::tvDataDMACompacta, QDateTime(kDia, QTime(0, 0))},
        CasoLeitura{"HoraSemSegundos", "07:08", T::tvHora, QTime(7, 8, 0)},
        CasoLeitura{"Hora", "07:08:09", T::tvHora, QTime(7, 8, 9)},
        CasoLeitura{"HoraVazia", "", T::tvHora, QTime(0, 0)},
        CasoLeitura{"HoraCompacta", "070809", T::tvHoraCompacta, QTime(7, 8, 9)}),
    [](const ::testing::TestParamInfo<CasoLeitura> &i) { return std::string(i.param.nome); });

} // namespace

TEST(XmlReader, DatasEHorasInvalidasLevantamErro)
{
    EXPECT_THROW(Ler(QStringLiteral("25:00:00"), T::tvHora), ZAZOdAzududiza);
    EXPECT_THROW(Ler(QStringLiteral("2024-AB-05"), T::tvData), ZAZOdAzududiza);
    // Well shaped, but February has no day 30, so checking the pattern alone would not be enough.
    EXPECT_THROW(Ler(QStringLiteral("2024-02-30"), T::tvData), ZAZOdAzududiza);
    EXPECT_THROW(Ler(QStringLiteral("2024-03-05T25:00:00"), T::tvDataHora), ZAZOdAzududiza);
    // Read day first, the month would be 13; the reader must not fall back to month first.
    EXPECT_THROW(Ler(QStringLiteral("05/13/2024"), T::tvDataDMA), ZAZOdAzududiza);
    EXPECT_THROW(Ler(QStringLiteral("xx:00"), T::tvHora), ZAZOdAzududiza);
}

// Garbled numbers are errors naming the element, never a silent 0 or a guess.
TEST(XmlReader, NumerosMalFormadosLevantamErroComONomeDaTag)
{
    // Holds no expected value, because each row must raise an error.
    struct Caso {
        const char *texto;
        T tipo;
    };
    // Some rows are valid for another type: 99999999999 overflows a 32-bit int but reads as
    // tvInteiro64. Signs are refused even when the number would fit, and so is a missing digit on
    // either side of the decimal point. 9007199254740993 is 2^53 + 1, the first positive integer a
    // double cannot hold, one above the largest value accepted in the table.
    const Caso casos[] = {
        {"1x0x4", T::tvInteiro},   {"-104", T::tvInteiro},    {"+104", T::tvInteiro},
        {"9.876", T::tvInteiro},   {"abc", T::tvInteiro},     {"99999999999", T::tvInteiro},
        {"", T::tvInteiro},        {"1 0 4", T::tvInteiro},   {"99999999999999999999", T::tvInteiro64},
        {"1e400", T::tvDecimal2},  {"1e3", T::tvDecimal2},    {"Infinity", T::tvDecimal2},
        {"NaN", T::tvDecimal2},    {"abc", T::tvDecimal2},    {"12,34", T::tvDecimal2},
        {"1.2.3", T::tvDecimal2},  {"9.876,54", T::tvDecimal2}, {"", T::tvDecimal10},
        {"-1.5", T::tvDecimal3},   {".5", T::tvDecimal2},     {"5.", T::tvDecimal2},
        {"0x10", T::tvDecimal2},
        // More digits than a double holds: refused instead of rounded to the nearest double.
        {"123456789012345678901234567890", T::tvDecimal10}, {"9007199254740993", T::tvDecimal2},
        {"12345678901.1234567891", T::tvDecimal10}, {"0.12345678901234567891", T::tvDecimal10},
    };
    for (const Caso &c : casos) {
        TZIDeXmlDocument d;
        d.CarregarXml(QStringLiteral("<r><vProd>%1</vProd></r>").arg(QLatin1String(c.texto)));
        const TZIDeXmlNode *no = d.Raiz()->Filhos().Localizar(QStringLiteral("vProd"));
        // A try block instead of EXPECT_THROW, because the message must be examined too: it has to
        // contain the tag of the element that failed.
        try {
            const QVariant v = ObterConteudoNo(no, c.tipo);
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << c.texto << " lido como " << v.toString().toStdString();
        } catch (const ZAZOdAzududiza &e) {
            EXPECT_TRUE(e.Mensagem().contains(QLatin1String("<vProd>"))) << e.Mensagem().toStdString();
        }
    }
}

TEST(XmlReader, ValorMonetarioLidoExatamenteDoTexto)
{
    // raw() is the amount in ten-thousandths: "1234.56" gives 12345600 and " 7 " gives 70000 after
    // trimming.
    auto valor = [](const char *texto) {
        TZIDeXmlDocument d;
        d.CarregarXml(QStringLiteral("<vNF>%1</vNF>").arg(QLatin1String(texto)));
        return ObterValorNo(d.Raiz());
    };
    // 0.1 + 0.2 has no exact double; the text's own digits are kept.
    EXPECT_EQ(valor("0.3000").raw(), 3000);
    EXPECT_EQ(valor("92233720368.5477").raw(), 922337203685477LL);
    EXPECT_EQ(valor("1234.56").raw(), 12345600);
    EXPECT_EQ(valor(" 7 ").raw(), 70000);
    // No node means zero, while the empty element in the list below is an error.
    EXPECT_EQ(ObterValorNo(nullptr).raw(), 0);
    for (const char *ruim : {"1e400", "Infinity", "abc", "12,34", "1.2.3", "", "-1.00", "99999999999999999999"})
        EXPECT_THROW(valor(ruim), ZAZOdAzududiza) << ruim;
}

TEST(XmlReader, CoordenadaAdmiteSinal)
{
    TZIDeXmlDocument d;
    d.CarregarXml(QStringLiteral("<r><latGPS>-23.550520</latGPS><x>--1</x></r>"));
    // The same leading minus is refused by the tvDecimal types and by ObterValorNo; this function
    // accepts a single one, so "--1" still fails.
    EXPECT_DOUBLE_EQ(ObterDecimalComSinalNo(d.Raiz()->Filhos().Localizar(QStringLiteral("latGPS"))), -23.55052);
    EXPECT_THROW(ObterDecimalComSinalNo(d.Raiz()->Filhos().Localizar(QStringLiteral("x"))), ZAZOdAzududiza);
}

TEST(XmlReader, DatasAdulteradasLevantamErro)
{
    for (const char *ruim : {"0000-00-00", "0000-00-00T00:00:00", "20245-03-05", "12024-03-05T10:00:00-03:00",
                             "05/03/20245", "2024-3-5x", "2024-03-05T10:00:00xyz", "2024-03-05T10:00:0a",
                             "2024-03-05T10:00:00-99:00", "2024-03-05T10:00:00.-03:00", "24-03-05"}) {
        // The type is picked from the third character: "05/03/20245" has a slash there and is read
        // as tvDataDMA, the others as tvDataHora. A new slash-separated text must keep a two-digit
        // first part.
        EXPECT_THROW(Ler(QString::fromLatin1(ruim), ruim[2] == '/' ? T::tvDataDMA : T::tvDataHora), ZAZOdAzududiza)
            << ruim;
    }
    // The well-formed forms still read, the clock time as written.
    EXPECT_EQ(Ler(QStringLiteral("2024-03-05T07:08:09.5-0300"), T::tvDataHora).toDateTime(),
              QDateTime(kDia, QTime(7, 8, 9)));
}

// Moments of the fiscal documents keep their offset (or UTC); without one the
// clock is read as written.
TEST(XmlReader, MomentoGuardaOOffset)
{
    const QDateTime a = LerMomentoTexto(QStringLiteral("2018-11-10T09:15:00-02:00"));
    EXPECT_EQ(a.timeSpec(), Qt::OffsetFromUTC);
    EXPECT_EQ(a.offsetFromUtc(), -2 * 3600);
    // QDateTime equality compares instants, and 09:15 at -02:00 is 11:15 UTC. This check would
    // pass even if the offset were lost in a conversion, hence the separate checks on timeSpec,
    // offset and clock time.
    EXPECT_EQ(a, QDateTime(QDate(2018, 11, 10), QTime(11, 15), Qt::UTC));
    EXPECT_EQ(a.time(), QTime(9, 15));

    const QDateTime z = LerMomentoTexto(QStringLiteral("2025-03-10T12:15:00.123Z"));
    // A trailing Z must give the UTC spec, not a fixed offset of zero. The comparison below also
    // shows that the .123 fraction is dropped.
    EXPECT_EQ(z.timeSpec(), Qt::UTC);
    EXPECT_EQ(z, QDateTime(QDate(2025, 3, 10), QTime(12, 15), Qt::UTC));

    // The offset may be written without a colon; +0530 is 5 hours and 30 minutes, or 19800
    // seconds.
    EXPECT_EQ(LerMomentoTexto(QStringLiteral("2025-03-10T12:15:00+0530")).offsetFromUtc(), 5 * 3600 + 1800);
    const QDateTime semOffset = LerMomentoTexto(QStringLiteral("2025-03-10T12:15:00"));
    EXPECT_EQ(semOffset.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(semOffset.time(), QTime(12, 15));
    EXPECT_EQ(LerMomentoTexto(QStringLiteral("2025-03-10")).date(), QDate(2025, 3, 10));
    // Empty input is not an error here: it returns an invalid QDateTime, so callers must test
    // isValid().
    EXPECT_FALSE(LerMomentoTexto(QString()).isValid());
    EXPECT_THROW(LerMomentoTexto(QStringLiteral("2025-03-10T12:15:00-25:00")), ZAZOdAzududiza);
    EXPECT_THROW(LerMomentoTexto(QStringLiteral("2025-13-10T12:15:00-03:00")), ZAZOdAzududiza);
}

TEST(XmlReader, SemNo)
{
    // A null node yields the default of the requested type, not an invalid QVariant: 0, an empty
    // text, false or an invalid date.
    EXPECT_EQ(ObterConteudoNo(nullptr, T::tvInteiro), QVariant(0));
    EXPECT_EQ(ObterConteudoNo(nullptr, T::tvTexto), QVariant(QString()));
    EXPECT_EQ(ObterConteudoNo(nullptr, T::tvLogico), QVariant(false));
    EXPECT_EQ(ObterConteudoNo(nullptr, T::tvData), QVariant(QDateTime()));
    EXPECT_EQ(ObterConteudoAtributo(nullptr), QString());
    EXPECT_EQ(ObterCNPJCPFNo(nullptr), QString());
    TSignature s{QStringLiteral("u"), {}, {}, {}};
    // With no node the structure is left untouched, so an earlier URI survives. A node that merely
    // lacks fields clears them instead, as AssinaturaIncompletaLeVazios checks.
    LerSignature(nullptr, s);
    EXPECT_EQ(s.URI, QStringLiteral("u"));
}

TEST(XmlReader, CNPJOuCPF)
{
    TZIDeXmlDocument d;
    // Each child covers one choice: in a, a blank CNPJ gives way to the CPF; in b, both are filled
    // and the CNPJ wins; c has neither; d shows that tag names are case-sensitive.
    d.CarregarXml(QStringLiteral("<r><a><CNPJ> </CNPJ><CPF>12345678909</CPF></a><b><CNPJ>11222333000181</CNPJ><CPF>1</CPF></b><c/>"
                                 "<d><cnpj>1</cnpj></d></r>"));
    const auto &f = d.Raiz()->Filhos();
    EXPECT_EQ(ObterCNPJCPFNo(f.Localizar(QStringLiteral("a"))), QStringLiteral("12345678909"));
    EXPECT_EQ(ObterCNPJCPFNo(f.Localizar(QStringLiteral("b"))), QStringLiteral("11222333000181"));
    EXPECT_EQ(ObterCNPJCPFNo(f.Localizar(QStringLiteral("c"))), QString());
    EXPECT_EQ(ObterCNPJCPFNo(f.Localizar(QStringLiteral("d"))), QString());
}

TEST(XmlReader, AssinaturaComESemPrefixo)
{
    // %1 is the tag prefix and %2 the matching suffix of the xmlns attribute. With "ds:" and ":ds"
    // the root becomes <ds:Signature xmlns:ds=...>; with two empty strings it becomes a plain
    // <Signature xmlns=...>. The two must change together, or the prefix would be undeclared.
    const QString corpo = QStringLiteral(
        "<%1Signature xmlns%2=\"http://www.w3.org/2000/09/xmldsig#\"><%1SignedInfo><%1Reference URI=\" #NFe35 \">"
        "<%1DigestValue> dig== </%1DigestValue></%1Reference></%1SignedInfo><%1SignatureValue>sig==</%1SignatureValue>"
        "<%1KeyInfo><%1X509Data><%1X509Certificate>MIIB</%1X509Certificate></%1X509Data></%1KeyInfo></%1Signature>");
    for (const auto &[prefixo, decl] : {std::pair{QString(), QString()}, std::pair{QStringLiteral("ds:"), QStringLiteral(":ds")}}) {
        TZIDeXmlDocument d;
        d.CarregarXml(QStringLiteral("<NFe>%1</NFe>").arg(corpo.arg(prefixo, decl)));
        TSignature s;
        // Searching by local name finds the element with or without the prefix, so the same call
        // serves both passes.
        LerSignature(d.Raiz()->Filhos().LocalizarPorNomeLocal(QStringLiteral("Signature")), s);
        // The blanks around the attribute value in the template are trimmed, like those around the
        // digest text.
        EXPECT_EQ(s.URI, QStringLiteral("#NFe35")) << prefixo.toStdString();
        EXPECT_EQ(s.DigestValue, QStringLiteral("dig=="));
        EXPECT_EQ(s.SignatureValue, QStringLiteral("sig=="));
        EXPECT_EQ(s.X509Certificate, QStringLiteral("MIIB"));
    }
}

TEST(XmlReader, AssinaturaIncompletaLeVazios)
{
    TZIDeXmlDocument d;
    d.CarregarXml(QStringLiteral("<Signature><SignatureValue>s</SignatureValue></Signature>"));
    // Filled with old values so that a field left unwritten shows up. Absent elements must be
    // cleared, or reusing a structure would mix two signatures.
    TSignature s{QStringLiteral("velho"), QStringLiteral("velho"), {}, QStringLiteral("velho")};
    LerSignature(d.Raiz(), s);
    EXPECT_EQ(s.URI, QString());
    EXPECT_EQ(s.DigestValue, QString());
    EXPECT_EQ(s.SignatureValue, QStringLiteral("s"));
    EXPECT_EQ(s.X509Certificate, QString());
}

namespace {
// Smallest concrete reader: it loads the document owned through the base class and keeps one value
// for the test to inspect.
class TLeitorTeste : public TZIDeXmlReader
{
public:
    QString lido;
    bool LerXml() override
    {
        // Arquivo() is passed on as XML text, not as a path to open, so the test sets the markup
        // itself through setArquivo.
        Documento()->CarregarXml(Arquivo());
        lido = ObterConteudo(Documento()->Raiz()->Filhos().Localizar(QStringLiteral("x")), T::tvTexto).toString();
        return true;
    }
};
} // namespace

TEST(XmlReader, LeitorBase)
{
    TLeitorTeste l;
    // Must come before LerXml, which parses whatever Arquivo() returns at that moment.
    l.setArquivo(QStringLiteral("<r><x> valor </x></r>"));
    EXPECT_TRUE(l.LerXml());
    EXPECT_EQ(l.lido, QStringLiteral("valor"));
}
