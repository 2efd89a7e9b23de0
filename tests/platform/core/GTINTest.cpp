/*
 * Runs a table of product codes through the GTIN validator and demands that its yes/no answer and
 * its reason text agree: a code passes exactly when the reason is empty.
 */
#include "platform/core/ValidadorDocumento.h"

#include <gtest/gtest.h>

TEST(GTIN, TamanhosEDigito)
{
    // Outer blanks are tolerated, an inner one is not. 789100031550 has a legal length of 12 and
    // still fails: 78910003155 needs check digit 7, not 0.
    struct {
        const char *codigo;
        bool valido;
    } casos[] = {
        {"7891000315507", true},  {"7891000315508", false}, {"96385074", true},        {"96385075", false},
        {"036000291452", true},   {"036000291453", false},  {"17891000315504", true},  {"17891000315505", false},
        {"0000000000000", true},  {"789100031550", false},  {"78910003155070", false}, {"7891000 15507", false},
        {"SEM GTIN", false},      {"", false},              {" 7891000315507 ", true},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(ValidadorDocumento::gtin(QString::fromLatin1(c.codigo)), c.valido) << c.codigo;
        EXPECT_EQ(ValidadorDocumento::motivoGTIN(QString::fromLatin1(c.codigo)).isEmpty(), c.valido) << c.codigo;
    }
    EXPECT_EQ(ValidadorDocumento::motivoGTIN(QStringLiteral("78910003155")),
              QStringLiteral("GTIN deve ter 8, 12, 13 ou 14 dígitos"));
    EXPECT_EQ(ValidadorDocumento::motivoGTIN(QStringLiteral("7891000315508")),
              QStringLiteral("Dígito verificador do GTIN inválido"));
    // Takes the code without its check digit; -1 reports a non-digit.
    EXPECT_EQ(ValidadorDocumento::digitoGTIN(QStringLiteral("789100031550")), 7);
    EXPECT_EQ(ValidadorDocumento::digitoGTIN(QStringLiteral("78A")), -1);
}
