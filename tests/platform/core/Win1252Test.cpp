#include "platform/core/Datas.h"
#include "platform/core/Win1252.h"

#include <gtest/gtest.h>

TEST(Win1252, IdaEVoltaDeTextoAcentuado)
{
    const QString texto = QStringLiteral("AÇÃO São Paulo – “aspas” € ŒŸ ç");
    const QByteArray bytes = Win1252::encode(texto);
    EXPECT_EQ(bytes.size(), texto.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(1)), 0xC7);
    EXPECT_EQ(Win1252::decode(bytes), texto);
    EXPECT_TRUE(Win1252::representavel(texto));
}

TEST(Win1252, CaracteresSemFormaViramInterrogacao)
{
    EXPECT_EQ(Win1252::encode(QStringLiteral("a→b")), QByteArray("a?b"));
    EXPECT_FALSE(Win1252::representavel(QStringLiteral("日本")));
    EXPECT_EQ(Win1252::decode(QByteArray("\x81", 1)), QString(QChar(0xFFFD)));
}

TEST(Datas, DataZeroEhNula)
{
    EXPECT_TRUE(Datas::ehDataZero(QDate(1899, 12, 30)));
    EXPECT_TRUE(Datas::deDataZero(QDate(1899, 12, 30)).isNull());
    EXPECT_EQ(Datas::diasPascal(QDate(2024, 1, 1)), 45292);
    EXPECT_EQ(Datas::dePascal(45292), QDate(2024, 1, 1));
    EXPECT_EQ(Datas::formata(QDate()), QString());
    EXPECT_EQ(Datas::le("01/02/2024"), QDate(2024, 2, 1));
    EXPECT_EQ(Datas::le("2024-02-01"), QDate(2024, 2, 1));
    EXPECT_EQ(Datas::le("01/02/24"), QDate(2024, 2, 1));
    EXPECT_TRUE(Datas::le("31/02/2024").isNull());
    EXPECT_EQ(Datas::somaMeses(QDate(2024, 1, 31), 1), QDate(2024, 2, 29));
}
