/*
 * Covers the checks and masks for Brazilian documents, and the tax-code and scale-model rules that
 * sit beside them. Most validators first strip punctuation, then settle empty input by a flag,
 * then test length and check digits, so a masked and a bare number give the same answer. The
 * tables pair accepted values with near misses, usually one changed digit. Tax-code conversion
 * takes its rule either as an argument or from a source installed process-wide, which a test has
 * to clear again.
 */
#include "testutil/Excecao.h"
#include "app/QVBase.h"
#include "platform/core/ValidadorDocumento.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

TEST(Documentos, LimpaEFormataCNPJCPF)
{
    struct {
        const char *entrada, *esperado;
    } casos[] = {
        {"123.456.789-09", "123.456.789-09"},
        {"12345678909", "123.456.789-09"},
        {"11222333000181", "11.222.333/0001-81"},
        {"11.222.333/0001-81", "11.222.333/0001-81"},
        {"12.abc.345/01de-35", "12.ABC.345/01DE-35"}, // alphanumeric, small letters
        {"1234567890123", ""},                        // 13 digits
        {"", ""},
        {"12.ABCF.345/01DE-35", "12.ABC.345/01DE-35"}, // F, I, O, U, Q go before the length test
        {"12ABC34I501DE35", "12.ABC.345/01DE-35"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TQVBase::FormataCNPJCPF(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado)) << c.entrada;
    // The accent is removed before letters are filtered, so Ç survives as C. Spaces are kept,
    // which is why two remain at the end.
    EXPECT_EQ(TQVBase::LimpaDocumento(QStringLiteral("Ç-f.i/o u q")), QStringLiteral("C  "));
}

TEST(Documentos, FormataCEP)
{
    // An integer loses its leading zero, so 1310100 is padded on the left to 01310100 before the
    // hyphen goes in.
    EXPECT_EQ(TQVBase::FormataCEP(1310100), QStringLiteral("01310-100"));
    EXPECT_EQ(TQVBase::FormataCEP(0), QStringLiteral("00000-000"));
    EXPECT_EQ(TQVBase::FormataCEP(88015100), QStringLiteral("88015-100"));
    EXPECT_EQ(TQVBase::FormataCEP(123456789), QStringLiteral("12345-678")); // first 8 characters only
}

// The digit count chooses the layout: 8 or 9 give a local number, 10 or 11 one with an area code.
// The 0800 test has to come before the leading zero is dropped; otherwise "0800 123 4567" would
// turn into "(80) 0123-4567". Counts that fit no layout return an empty string.
TEST(Documentos, FormataTelefone)
{
    struct {
        const char *entrada, *esperado;
    } casos[] = {
        {"3232-1234", "3232-1234"},
        {"9 8765 4321", "98765-4321"},
        {"(48)3232-1234", "(48) 3232-1234"},
        {"04832321234", "(48) 3232-1234"},    // trunk 0 dropped, four plus four
        {"48 99876 5432", "(48) 99876-5432"},
        {"048998765432", "(48) 99876-5432"},  // 12 digits drop the first
        {"148998765432", "(48) 99876-5432"},  // whatever the first digit is
        {"0800 123 4567", "0800 123 4567"},   // kept exactly as typed
        {"0800-7041234", "0800-7041234"},
        {"1234567", ""},
        {"", ""},
        {"0", ""},
        {"1234567890123", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TQVBase::FormataTelefone(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado)) << c.entrada;
}

// For 529.982.247 the weights 10 to 2 add up to 295, which leaves 9 modulo 11 and gives 11 - 9 =
// 2, the first check digit. The entries ending in 24 and 15 spoil the second and the first digit
// in turn. 111.111.111-11 satisfies the arithmetic and must be refused as a repeated digit.
TEST(Documentos, ValidaCNPJCPF)
{
    // In a CNPJ a letter counts as its ASCII code minus 48, so A is 17. 12ABC34501DE adds up to
    // 459, which leaves 8 modulo 11 and gives 3, the first check digit. The two check positions
    // themselves must be digits, hence the refusal of "3X". The vazio flag only affects blank
    // input; it does not excuse a wrong number.
    struct {
        const char *doc;
        bool vazio, esperado;
    } casos[] = {
        {"123.456.789-09", false, true},   {"12345678909", false, true},     {"529.982.247-25", false, true},
        {"529.982.247-24", false, false},  {"529.982.247-15", false, false}, {"111.111.111-11", false, false},
        {"11.222.333/0001-81", false, true}, {"11222333000181", false, true}, {"11.222.333/0001-80", false, false},
        {"11.144.477/7000-61", false, true}, {"00.000.000/0000-00", false, false},
        {"12.ABC.345/01DE-35", false, true}, {"12.abc.345/01de-35", false, true}, {"12.ABC.345/01DE-53", false, false},
        {"12.ABD.345/01DE-35", false, false}, {"12.ABC.345/01DE-3X", false, false},
        {"", true, true},                  {"", false, false},               {"  ", true, true},
        {"1234567890", false, false},      {"1234567890123", false, false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TQVBase::ValidaCNPJCPF(QString::fromUtf8(c.doc), c.vazio), c.esperado) << c.doc;
}

// Registrations from the states' published examples; each rule is also checked
// with its check digit changed.
struct CasoIE {
    const char *uf;
    const char *ie;
    int digito = -1; // position of a check digit in the text; -1: the last digit
};

// Prints the state as well, because CE and PB share the same number.
void PrintTo(const CasoIE &c, std::ostream *os) { *os << c.uf << " " << c.ie; }

class InscricaoEstadual : public testing::TestWithParam<CasoIE> {};

// Runs four checks on a registration: accepted as given, accepted with the state in small letters,
// refused with a check digit changed, and refused for an unknown state code.
TEST_P(InscricaoEstadual, AceitaOExemploERecusaDigitoTrocado)
{
    const CasoIE &c = GetParam();
    const QString ie = QString::fromUtf8(c.ie);
    EXPECT_TRUE(TQVBase::ValidaIE(ie, QString::fromUtf8(c.uf), false));
    EXPECT_TRUE(TQVBase::ValidaIE(ie, QString::fromUtf8(c.uf).toLower(), false)); // state in small letters
    // change the last digit: every rule ends with a check digit
    QString errado = ie;
    // The São Paulo number starting with P is the exception that needs digito: its check digit is
    // the 3 at index 11, and the 002 after it is not protected, so changing the last digit would
    // prove nothing.
    qsizetype i = c.digito >= 0 ? c.digito : errado.size() - 1;
    // Steps back over punctuation. The text must have a digit at or before the starting position,
    // or the index would run below zero.
    while (!errado.at(i).isDigit())
        --i;
    // Adding one modulo 10 gives a different digit whatever the old one was; 9 becomes 0.
    errado[i] = QChar('0' + (errado.at(i).digitValue() + 1) % 10);
    EXPECT_FALSE(TQVBase::ValidaIE(errado, QString::fromUtf8(c.uf), false)) << qPrintable(errado);
    // the same number is not taken for another state with another rule
    EXPECT_FALSE(TQVBase::ValidaIE(ie, QStringLiteral("XX"), false));
}

// States listed more than once accept several layouts or use more than one modulus, such as 9 and
// 11 digits for MT and TO, or 9 and 14 for PE and RO. A new layout needs its own entry here, since
// the first match says nothing about the others.
INSTANTIATE_TEST_SUITE_P(
    Estados, InscricaoEstadual,
    testing::Values(CasoIE{"AC", "01.004.823/001-12"}, CasoIE{"AL", "240000048"}, CasoIE{"AP", "030123459"},
                    CasoIE{"AM", "99.999.999-0"}, CasoIE{"BA", "123456-63"}, CasoIE{"BA", "612345-57"},
                    CasoIE{"BA", "1000003-06"}, CasoIE{"CE", "06000001-5"}, CasoIE{"DF", "07300001001-09"},
                    CasoIE{"ES", "999999990"}, CasoIE{"GO", "10.987.654-7"}, CasoIE{"MA", "120000385"},
                    CasoIE{"MT", "0013000001-9"}, CasoIE{"MT", "13000001-9"}, CasoIE{"MS", "283115947"},
                    CasoIE{"MG", "062.307.904/0081"}, CasoIE{"PA", "15-999999-5"}, CasoIE{"PB", "06000001-5"},
                    CasoIE{"PR", "123.45678-50"}, CasoIE{"PE", "0321418-40"}, CasoIE{"PE", "18.1.001.0000004-9"},
                    CasoIE{"PI", "012345679"}, CasoIE{"RJ", "99.999.99-3"}, CasoIE{"RN", "20.040.040-1"},
                    CasoIE{"RN", "20.0.040.040-0"}, CasoIE{"RS", "224/3658792"}, CasoIE{"RO", "101.62521-3"},
                    CasoIE{"RO", "0000000062521-3"}, CasoIE{"RR", "24006628-1"}, CasoIE{"SC", "251.040.852"},
                    CasoIE{"SP", "110.042.490.114"}, CasoIE{"SP", "P-01100424.3/002", 11}, CasoIE{"SE", "27123456-3"},
                    CasoIE{"TO", "29.01.022783-6"}, CasoIE{"TO", "29.022783-6"}),
    [](const testing::TestParamInfo<CasoIE> &i) {
        // Test names cannot hold dots, slashes or hyphens, so only letters and digits of the
        // number are kept. Two entries of one state must therefore differ in more than
        // punctuation.
        std::string n = std::string(i.param.uf) + "_";
        // The cast to unsigned char is required because isalnum is undefined for negative values.
        for (const char *p = i.param.ie; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                n += *p;
        return n;
    });

// Holds the branches that a valid example does not show: blank input, state codes with spaces or
// small letters, wrong prefixes and lengths, and remainders with special treatment. For AM,
// 00000001 adds up to 2, and a sum below 11 is subtracted directly: 11 - 2 = 9.
TEST(InscricaoEstadualRegras, CasosParticulares)
{
    // For GO, 10103105 adds up to 45 and leaves 1 modulo 11; inside the special range that gives
    // digit 1, while 10120003 adds up to 34, also leaves 1, and gives 0 because it lies outside.
    // For AP, 03017007 adds up to 79, plus 9 for the second range makes 88; the remainder 0 gives
    // 11, which is replaced by 1. 03017001 reaches 76, leaves 10 and gives 1 directly.
    struct {
        const char *ie, *uf;
        bool vazio, esperado;
    } casos[] = {
        {"", "SP", true, true},           {"   ", "SP", true, true},        {"", "SP", false, false},
        {"ISENTO", "SP", false, false},   // no digits: checked as "0"
        {"ISENTO", "SP", true, false},    // not empty, so the flag does not help
        {"230000048", "AL", false, false}, // must start with 24
        {"241000040", "AL", false, false}, // third digit not one of 0, 3, 5, 7, 8
        {"110042490114", "SP", false, true},
        {"110042490114", "sp ", false, true},
        {"01100424.3/002", "SP", false, false}, // without the P it is checked as an industrial number
        {"P-01100424.3/002", "MG", false, false},
        {"11094402-0", "GO", false, true},     // the registration that takes 0 or 1
        {"11094402-1", "GO", false, true},
        {"10.987.654-7", "go", false, true},
        {"0100482300112", "MT", false, false}, // 13 digits
        {"000000019", "AM", false, true},      // sum below 11: 11 - sum
        // branches that the published examples do not reach (digits worked out by hand from the rules)
        {"030170071", "AP", false, true},      // second range: 11 gives 1
        {"030170070", "AP", false, false},
        {"030170011", "AP", false, true},
        {"061234557", "BA", false, true},      // 9 digits, second digit 6: modulo 11
        {"061234553", "BA", false, false},
        {"71234500", "BA", false, true},       // 8 digits, first digit 7: modulo 11
        {"101031051", "GO", false, true},      // remainder 1 inside the range gives 1
        {"101031050", "GO", false, false},
        {"101200030", "GO", false, true},      // remainder 1 outside it gives 0
    };
    for (const auto &c : casos)
        EXPECT_EQ(TQVBase::ValidaIE(QString::fromUtf8(c.ie), QString::fromUtf8(c.uf), c.vazio), c.esperado)
            << c.ie << " " << c.uf;
}

// The rule is only that an @ and a dot are present, in any order, so ".@" passes. Spaces and
// double quotes are removed before the text is judged empty.
TEST(Documentos, ValidaEmail)
{
    struct {
        const char *texto;
        bool vazio, esperado;
    } casos[] = {{"a@b.com", false, true}, {"a.b@c", false, true}, {".@", false, true}, {"sem-arroba.com", false, false},
                 {"a@semponto", false, false}, {"", true, true}, {"", false, false}, {"  \"\" ", true, true}};
    for (const auto &c : casos)
        EXPECT_EQ(TQVBase::ValidaEmail(QString::fromUtf8(c.texto), c.vazio), c.esperado) << c.texto;
}

// Digits are weighted 1 and 3 in turn. The first 12 digits of 7891000315507 give 22 + 3 * 17 = 73,
// and 7 more reach the next multiple of ten. Length is tested after trimming and with letters
// still in place, so a letter takes up a position but adds nothing.
TEST(Documentos, ValidaEAN13)
{
    struct {
        const char *texto;
        bool esperado;
    } casos[] = {
        {"7891000315507", true},   // sum of the first 12 ends in 3: check 7
        {"7891000315500", false},
        {"4006381333931", true},
        {"  7891000315507  ", true},
        {"789100031550", false},   // 12
        {"78910003155070", false}, // 14
        {"0000000000000", true},   // sum 0: check 0
        {"0000000000001", false},
        {"7891000315A07", false},  // a letter counts as 0
        {"78910003155A7", true},   // here it stands for a 0
        {"", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TQVBase::ValidaEAN13(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

TEST(Documentos, ValidaChaveAcesso)
{
    // A valid 44-digit key whose last digit, 5, comes from remainder 6 modulo 11.
    const QString chave = QStringLiteral("35240155555555000188550010000001231000000015");
    QString espacada;
    // Builds the key in groups of four, as it is often printed, to show that spaces do not count
    // towards the length.
    for (int i = 0; i < chave.size(); i += 4)
        espacada += chave.mid(i, 4) + ' ';
    EXPECT_TRUE(TQVBase::ValidaChaveAcesso(chave, false));
    EXPECT_TRUE(TQVBase::ValidaChaveAcesso(espacada, false));
    // Changes one position at a time, the check digit included. A change of 3 or 7 multiplied by a
    // weight from 2 to 9 is not a multiple of 11, so the remainder moves away from 6, the only one
    // that yields 5, and the key must fail.
    for (int i = 0; i < chave.size(); ++i) {
        QString trocada = chave;
        trocada[i] = QChar('0' + (chave.at(i).digitValue() + 3) % 10);
        EXPECT_FALSE(TQVBase::ValidaChaveAcesso(trocada, false)) << i;
    }
    EXPECT_FALSE(TQVBase::ValidaChaveAcesso(chave.left(43), false));
    EXPECT_FALSE(TQVBase::ValidaChaveAcesso(chave + '0', false));
    EXPECT_TRUE(TQVBase::ValidaChaveAcesso(QString(), true));
    // Punctuation without digits counts as empty, so the flag accepts it.
    EXPECT_TRUE(TQVBase::ValidaChaveAcesso(QStringLiteral(" - "), true));
    EXPECT_FALSE(TQVBase::ValidaChaveAcesso(QString(), false));
    // remainders 0 and 1 give 0, 2 gives 9, 10 gives 1
    EXPECT_TRUE(TQVBase::ValidaChaveAcesso(QStringLiteral("35240155555555000188550010000001231000000090"), false));
    EXPECT_TRUE(TQVBase::ValidaChaveAcesso(QStringLiteral("35240155555555000188550010000001231000000040"), false));
    EXPECT_TRUE(TQVBase::ValidaChaveAcesso(QStringLiteral("35240155555555000188550010000001231000000139"), false));
    EXPECT_TRUE(TQVBase::ValidaChaveAcesso(QStringLiteral("35240155555555000188550010000001231000000031"), false));
}

// A valid state registration selects 1 whichever document is given. Otherwise a CNPJ selects 2 and
// then a CPF selects 9, so the CPF wins when both are filled in. "ISENTO" is not a valid
// registration and ends up under the document rules too.
TEST(Fiscal, SelecionaIndIEDest)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("1 - Contribuinte ICMS"), 1);
    combo.addItem(QStringLiteral("2 - Contribuinte isento"), 2);
    combo.addItem(QStringLiteral("9 - Não contribuinte"), 9);
    const QString ieBoa = QStringLiteral("110.042.490.114");
    // Differs from the valid number in the last digit only.
    const QString ieRuim = QStringLiteral("110.042.490.115");
    struct {
        const char *cnpj, *cpf;
        QString ie;
        int esperado;
    } casos[] = {
        {"11222333000181", "", ieRuim, 2}, {"", "12345678909", ieRuim, 9}, {"11222333000181", "", ieBoa, 1},
        {"", "12345678909", ieBoa, 1},     {"11222333000181", "12345678909", ieRuim, 9}, // the CPF rule runs last
        {"11222333000181", "", QStringLiteral("ISENTO"), 2},
    };
    for (const auto &c : casos) {
        // Clearing the selection keeps the result of the previous case from passing for this one.
        combo.setCurrentIndex(-1);
        TQVBase::SelecionaIndIEDest(&combo, QString::fromUtf8(c.cnpj), QString::fromUtf8(c.cpf), c.ie,
                                    QStringLiteral("SP"));
        EXPECT_EQ(TQVBase::PegaIDCombo(&combo), c.esperado) << c.cnpj << "/" << c.cpf;
    }
    // Index 2 holds id 9: selection goes by the stored id, not by position. Even a valid
    // registration changes nothing without a document.
    combo.setCurrentIndex(2);
    TQVBase::SelecionaIndIEDest(&combo, QString(), QString(), ieBoa, QStringLiteral("SP"));
    EXPECT_EQ(TQVBase::PegaIDCombo(&combo), 9); // both empty: unchanged
}

struct CasoCFOP {
    const char *nome;
    // This order is not the order of the call, which takes cfop, cst, idDest, tpNF and modelo.
    // They are plain integers, so the compiler would not catch a swap. In tpNF 1 is an exit and 0
    // an entry; in idDest 1 is inside the state and 2 is interstate.
    int crt, modelo, tpNF, idDest, cfop, cst, cfopEsperado, cstEsperado;
};

void PrintTo(const CasoCFOP &c, std::ostream *os) { *os << c.nome; }

class ConverteCFOPCST : public testing::TestWithParam<CasoCFOP> {};

// The first digit of the CFOP follows the direction and destination: 5 and 6 for exits inside and
// outside the state, 1 and 2 for entries. Some codes also change their ending: 5405 on an entry
// becomes 1403, and 2403 on an interstate exit becomes 6404.
TEST_P(ConverteCFOPCST, Converte)
{
    const CasoCFOP &c = GetParam();
    // Values no case expects, so outputs left unwritten would fail.
    int cfop = -1, cst = -1;
    TQVBase::ConverteCFOPCST(c.cfop, c.cst, c.idDest, c.tpNF, c.modelo, cfop, cst, TRegraCFOPCST{true, c.crt});
    EXPECT_EQ(cfop, c.cfopEsperado);
    EXPECT_EQ(cst, c.cstEsperado);
    // with the switch off the input comes back
    TQVBase::ConverteCFOPCST(c.cfop, c.cst, c.idDest, c.tpNF, c.modelo, cfop, cst, TRegraCFOPCST{false, c.crt});
    // The outputs still hold the first conversion at this point, so the disabled rule must write
    // them back and not merely return early.
    EXPECT_EQ(cfop, c.cfop);
    EXPECT_EQ(cst, c.cst);
}

// The crt values 1 and 4 take the simplified rules, and 0, 2 and 3 the normal ones. Under the
// simplified rules 5910 depends on the incoming cst: 103 gives 5102, 500 gives 5405, 400 passes
// unchanged and 40 becomes 103. For 5656 the model decides: 65 gives 500 and 55 gives 61. Under
// the normal rules three-digit values such as 102 become 0, while 40 is kept.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConverteCFOPCST,
    testing::Values(
        // simplified regime, model 65, exit, inside the state
        CasoCFOP{"Simples_5405", 1, 65, 1, 1, 5405, 0, 5405, 500},
        CasoCFOP{"Simples_6102", 1, 65, 1, 1, 6102, 0, 5102, 103},
        CasoCFOP{"Simples_1102", 1, 65, 1, 1, 1102, 0, 5102, 103},
        CasoCFOP{"Simples_5656_65", 1, 65, 1, 1, 5656, 0, 5656, 500},
        CasoCFOP{"Simples_5656_55", 4, 55, 1, 1, 5656, 0, 5656, 61},
        CasoCFOP{"Simples_5401", 1, 65, 1, 1, 5401, 0, 5405, 500},
        CasoCFOP{"Simples_5403", 1, 65, 1, 1, 5403, 0, 5405, 500},
        CasoCFOP{"Simples_5655", 1, 55, 1, 1, 5655, 0, 5656, 61},
        CasoCFOP{"Simples_5910_103", 1, 65, 1, 1, 5910, 103, 5102, 103},
        CasoCFOP{"Simples_5910_500", 1, 65, 1, 1, 5910, 500, 5405, 500},
        CasoCFOP{"Simples_5910_Outro", 1, 65, 1, 1, 5910, 400, 5910, 400},
        CasoCFOP{"Simples_5910_Baixo", 1, 65, 1, 1, 5910, 40, 5910, 103},
        CasoCFOP{"Simples_5505", 1, 65, 1, 1, 5505, 0, 5405, 500},
        CasoCFOP{"Simples_5101", 1, 65, 1, 1, 5101, 0, 5101, 102},
        CasoCFOP{"Simples_OutroCFOP_Alto", 1, 65, 1, 1, 5949, 900, 5949, 900},
        CasoCFOP{"Simples_OutroCFOP_Baixo", 1, 65, 1, 1, 5949, 41, 5949, 103},
        // simplified, interstate exit
        CasoCFOP{"Simples_Inter_5102", 1, 55, 1, 2, 5102, 0, 6102, 103},
        CasoCFOP{"Simples_Inter_6910_500", 1, 55, 1, 2, 6910, 500, 6404, 500},
        CasoCFOP{"Simples_Inter_6403", 1, 55, 1, 2, 6403, 0, 6404, 500},
        CasoCFOP{"Simples_Inter_5902", 1, 55, 1, 2, 5902, 0, 6902, 102},
        CasoCFOP{"Simples_Inter_6655_55", 1, 55, 1, 2, 6655, 0, 6656, 61},
        // entry documents
        CasoCFOP{"Entrada_Dentro_5102", 1, 55, 0, 1, 5102, 0, 1102, 102},
        CasoCFOP{"Entrada_Dentro_5405", 1, 55, 0, 1, 5405, 0, 1403, 102},
        CasoCFOP{"Entrada_Inter_6102", 1, 55, 0, 2, 6102, 0, 2102, 102},
        CasoCFOP{"Entrada_Inter_6404", 3, 55, 0, 2, 6404, 60, 2403, 60},
        CasoCFOP{"Entrada_Inter_5101", 3, 55, 0, 2, 5101, 0, 2102, 0},
        CasoCFOP{"Saida_Inter_2403", 3, 55, 1, 2, 2403, 10, 6404, 10},
        CasoCFOP{"Saida_Dentro_2403", 3, 55, 1, 1, 2403, 10, 5405, 10},
        // normal regime
        CasoCFOP{"Normal_Inter_5102_102", 3, 55, 1, 2, 5102, 102, 6102, 0},
        CasoCFOP{"Normal_Inter_5102_40", 3, 55, 1, 2, 5102, 40, 6102, 40},
        CasoCFOP{"Normal_5656", 3, 65, 1, 1, 5656, 0, 5656, 61},
        CasoCFOP{"Normal_6553", 2, 55, 1, 1, 6553, 101, 5553, 0},
        CasoCFOP{"Normal_5124", 0, 55, 1, 2, 5124, 0, 6124, 0}),
    [](const testing::TestParamInfo<CasoCFOP> &i) { return std::string(i.param.nome); });

// The overload without a rule argument asks the installed source. That source is shared by the
// whole process.
TEST(ConverteCFOPCSTConfig, LeAFonteInstalada)
{
    int cfop = 0, cst = 0;
    // Starts from a known state, whatever an earlier test installed.
    TQVBase::setFonteRegraCFOPCST(nullptr);
    TQVBase::ConverteCFOPCST(6102, 0, 1, 1, 65, cfop, cst);
    EXPECT_EQ(cfop, 6102); // no settings: switch off
    EXPECT_EQ(cst, 0);
    TQVBase::setFonteRegraCFOPCST([] { return TRegraCFOPCST{true, 1}; });
    TQVBase::ConverteCFOPCST(6102, 0, 1, 1, 65, cfop, cst);
    EXPECT_EQ(cfop, 5102);
    EXPECT_EQ(cst, 103);
    // Removes the source so that later tests see the switch off again.
    TQVBase::setFonteRegraCFOPCST(nullptr);
}

TEST(Balancas, ModelosENomes)
{
    QComboBox combo;
    combo.setEditable(true);
    // An old item that must disappear: the list is replaced, so a count of 38 would mean the
    // models were appended.
    combo.addItem(QStringLiteral("velho"), 99);
    combo.setEditText(QStringLiteral("texto"));
    TQVBase::CarregaModelosBalanca(&combo);
    // Stops here on a wrong count, because the loop below relies on 37 items.
    ASSERT_EQ(combo.count(), 37);
    const char *nomes[] = {"Nenhum", "Filizola", "Toledo", "Toledo2090", "Toledo2180", "Urano", "LucasTec", "Magna",
                           "Digitron", "Magellan", "UranoPOP", "Lider", "Rinnert", "Muller", "Saturno", "AFTS",
                           "Generica", "Libratek", "Micheletti", "Alfa", "Toledo9091_8530_8540", "WeightechWT1000",
                           "MarelCG62XL", "WeightechWT3000_ABS", "Toledo2090N", "ToledoBCS21", "Precision",
                           "Digitron_UL", "LibratekWT3000IR", "ToledoTi420", "WeightechWT27R_ETH", "Capital", "Marte",
                           "LenkeLK2500", "WeighTRUTest", "UranoUDC", "Siciliano"};
    // Position, stored id and enumeration value must agree. Putting a model in the middle would
    // renumber those after it, so a new one belongs at the end, with its name added here and the
    // count raised.
    for (int i = 0; i < 37; ++i) {
        EXPECT_EQ(combo.itemText(i), QString::fromLatin1(nomes[i]));
        EXPECT_EQ(combo.itemData(i).toInt(), i);
        EXPECT_EQ(static_cast<int>(TQVBase::ModeloBalancaPorIndice(i)), i);
    }
    EXPECT_EQ(TQVBase::ModeloBalancaPorIndice(0), TModeloBalanca::Nenhum);
    EXPECT_EQ(TQVBase::ModeloBalancaPorIndice(36), TModeloBalanca::Siciliano);
    // 37 is the first index past the end and -1 is what a combo reports with nothing selected;
    // both must be refused rather than cast to the enumeration.
    for (int ruim : {37, -1}) {
        EXPECT_EXCECAO(EQVBase, TQVBase::ModeloBalancaPorIndice(ruim), QStringLiteral("Modelo de balança não reconhecido."))
            << ruim;
    }
}

} // namespace
