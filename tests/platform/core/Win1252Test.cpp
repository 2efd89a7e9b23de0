/*
 * Checks conversion to and from Windows-1252 and the date helpers. Encoding replaces what the code
 * page lacks with a question mark, and representavel tells beforehand whether that would happen.
 * The date tests cover the Pascal day count, lenient reading and a pattern writer that is compared
 * with Qt's own formatting.
 */
#include "platform/core/Datas.h"
#include "platform/core/Win1252.h"

#include <gtest/gtest.h>

TEST(Win1252, IdaEVoltaDeTextoAcentuado)
{
    const QString texto = QStringLiteral("AÇÃO São Paulo – “aspas” € ŒŸ ç");
    const QByteArray bytes = Win1252::encode(texto);
    // Each character here is one UTF-16 unit and must become one byte; UTF-8 output would be
    // longer.
    EXPECT_EQ(bytes.size(), texto.size());
    // Ç sits at index 1. Without the cast, a signed char would compare as -57 instead of 199.
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(1)), 0xC7);
    EXPECT_EQ(Win1252::decode(bytes), texto);
    EXPECT_TRUE(Win1252::representavel(texto));
}

TEST(Win1252, CaracteresSemFormaViramInterrogacao)
{
    EXPECT_EQ(Win1252::encode(QStringLiteral("a→b")), QByteArray("a?b"));
    EXPECT_FALSE(Win1252::representavel(QStringLiteral("日本")));
    // Byte 0x81 has no character in this code page, so decoding yields the replacement character.
    EXPECT_EQ(Win1252::decode(QByteArray("\x81", 1)), QString(QChar(0xFFFD)));
}

TEST(Datas, DataZeroEhNula)
{
    // Day 0 of the Pascal calendar stands for no date.
    EXPECT_TRUE(Datas::ehDataZero(QDate(1899, 12, 30)));
    EXPECT_TRUE(Datas::deDataZero(QDate(1899, 12, 30)).isNull());
    EXPECT_EQ(Datas::diasPascal(QDate(2024, 1, 1)), 45292);
    EXPECT_EQ(Datas::dePascal(45292), QDate(2024, 1, 1));
    EXPECT_EQ(Datas::formata(QDate()), QString());
    EXPECT_EQ(Datas::le("01/02/2024"), QDate(2024, 2, 1));
    EXPECT_EQ(Datas::le("2024-02-01"), QDate(2024, 2, 1));
    EXPECT_EQ(Datas::le("01/02/24"), QDate(2024, 2, 1));
    EXPECT_TRUE(Datas::le("31/02/2024").isNull());
    // The day is clamped to the month's last one, the 29th in leap year 2024.
    EXPECT_EQ(Datas::somaMeses(QDate(2024, 1, 31), 1), QDate(2024, 2, 29));
}

// Each pattern letter against Qt's own format of the same moment, at the edges of
// its digits (a one-digit month, day and hour, midnight, the last second, years of
// four digits with zeros inside), with the characters that stand for themselves.
TEST(Datas, EscreveComoOFormatoDoQt)
{
    struct Caso {
        const char *padrao;
        const char *formatoQt;
    };
    const Caso casos[] = {
        {"D/M/Y", "dd/MM/yyyy"}, {"Y-M-DTh:m:s", "yyyy-MM-ddTHH:mm:ss"}, {"YMDhms", "yyyyMMddHHmmss"},
        {"M/D/Y", "MM/dd/yyyy"}, {"h:m", "HH:mm"},
    };
    const QDateTime momentos[] = {
        {QDate(1000, 1, 1), QTime(0, 0, 0)},     {QDate(2004, 2, 29), QTime(9, 5, 7)},
        {QDate(2019, 12, 31), QTime(23, 59, 59)}, {QDate(9999, 10, 9), QTime(12, 30, 0)},
    };
    for (const Caso &c : casos)
        for (const QDateTime &m : momentos) {
            char16_t buf[32];
            const qsizetype n = Datas::escreve(buf, c.padrao, m.date().year(), m.date().month(), m.date().day(),
                                               m.time().hour(), m.time().minute(), m.time().second());
            // Only the returned length bounds the text, so no terminator is needed; the longest
            // pattern here writes 19 of the 32 units.
            EXPECT_EQ(QString(reinterpret_cast<const QChar *>(buf), n), m.toString(QLatin1String(c.formatoQt)))
                << c.padrao << " " << m.toString(Qt::ISODate).toStdString();
        }
}
