/*
 * Writes a section of bools and strings with one call and reads it back into variables with
 * another. Keys come back in the order they were written, bools are stored as 1 and 0, and a key
 * the section lacks leaves its variable as it was.
 */
#include "dfe/ZIDeIni.h"

#include <gtest/gtest.h>

namespace {

TEST(IniChaves, EscreveNaOrdemELeDeVoltaMantendoAusentesEIlegiveis)
{
    bool salvar = true, apenas = false;
    QString pasta = QStringLiteral("/dados/doc"), vazia;
    TZIDeIni ini;
    ini.EscreverChaves(QStringLiteral("Doc"), {{"Salvar", salvar}, {"Pasta", pasta}, {"Apenas", apenas},
                                               {"Vazia", vazia}});
    EXPECT_EQ(ini.Chaves(QStringLiteral("Doc")),
              (QStringList{QStringLiteral("Salvar"), QStringLiteral("Pasta"), QStringLiteral("Apenas"),
                           QStringLiteral("Vazia")}));
    EXPECT_EQ(ini.LerString(QStringLiteral("Doc"), QStringLiteral("Salvar")), QStringLiteral("1"));
    EXPECT_EQ(ini.LerString(QStringLiteral("Doc"), QStringLiteral("Apenas")), QStringLiteral("0"));

    bool s2 = false, a2 = true, ausente = true;
    QString p2, v2 = QStringLiteral("x"), outra = QStringLiteral("fica");
    // Written as Doc and read as doc, so the section look-up ignores case. Vazia exists with no
    // text, so it replaces "x"; Ausente does not exist, so its variable stays true.
    ini.LerChaves(QStringLiteral("doc"), {{"Salvar", s2}, {"Pasta", p2}, {"Apenas", a2}, {"Vazia", v2},
                                          {"Ausente", ausente}, {"Outra", outra}});
    EXPECT_TRUE(s2);
    EXPECT_FALSE(a2);
    EXPECT_EQ(p2, pasta);
    EXPECT_EQ(v2, QString());
    EXPECT_TRUE(ausente);
    EXPECT_EQ(outra, QStringLiteral("fica"));

    ini.EscreverString(QStringLiteral("Doc"), QStringLiteral("Salvar"), QStringLiteral("talvez"));
    bool s3 = false;
    ini.LerChaves(QStringLiteral("Doc"), {{"Salvar", s3}});
    EXPECT_FALSE(s3);
}

} // namespace
