/*
 * Checks how a value and a mask turn into report text, and which values count as money. Three
 * tests push values through FormataValor: two walk tables of value, mask and expected text, and
 * the third compares long runs of dates and times with Qt's own toString. The last test covers
 * ComoCurrency, which answers true or false and hands the amount back through its second argument.
 * Amounts are built from raw units with four decimals, so raw 12345678 stands for 1234.5678.
 */
#include "platform/report/Mascara.h"

#include <QDate>
#include <QTime>

#include <cstdint>

#include <gtest/gtest.h>

using namespace relatorio;

namespace {

// Rounding happens at the last decimal the mask shows, and halves go away from zero: 2.5 through
// "0" gives 3, and raw -45 (-0.0045) through "0.###" gives -0,005. A result that rounds to zero
// loses its minus sign. With an empty mask the value's type picks the layout, and text passes
// through unchanged.
TEST(FormataValor, NumbersThroughMasksAreWrittenBrazilianStyle)
{
    const struct {
        // Holds numbers, exact amounts, dates, times, text or nothing, because the variant's type
        // decides which formatting applies.
        QVariant valor;
        const char *mascara;
        const char *esperado;
    } casos[] = {
        {1234.5, "#,##0.00", "1.234,50"},
        {QVariant::fromValue(Currency::fromRaw(12345678)), "#,##0.00", "1.234,57"},
        {QVariant::fromValue(Currency::fromRaw(-12345678)), "#,##0.00", "-1.234,57"},
        {QVariant::fromValue(Currency::fromRaw(50)), "#,##0.00", "0,01"},    // 0.005 rounds away from zero
        {QVariant::fromValue(Currency::fromRaw(-49)), "#,##0.00", "0,00"},   // no "-0,00"
        {9876.5, ",0.00", "9.876,50"},
        {1500.25, "#,##0.0000", "1.500,2500"},
        {1234567.891, "#,##0.000", "1.234.567,891"},
        {2.5, "0", "3"},
        {1999999, "#,##0", "1.999.999"},
        {12, "R$ #,##0.00", "R$ 12,00"},
        {1.5, "0.###", "1,5"},
        {0.125, "0.0##", "0,125"},
        {1.5, "0.0000000000", "1,5000000000"},
        {7, "", "7"},
        // the extremes of an exact amount, padding, masks without an integer part, text around the number
        {QVariant::fromValue(Currency::fromRaw(INT64_MAX)), "#,##0.00", "922.337.203.685.477,58"},
        {QVariant::fromValue(Currency::fromRaw(INT64_MIN)), "#,##0.0000", "-922.337.203.685.477,5808"},
        {QVariant::fromValue(Currency::fromRaw(12345)), "000", "001"},
        {QVariant::fromValue(Currency::fromRaw(-12345)), "000.0", "-001,2"},
        {QVariant::fromValue(Currency::fromRaw(5000)), ".00", ",50"},
        {QVariant::fromValue(Currency::fromRaw(0)), "#", ""},
        {QVariant::fromValue(Currency::fromRaw(-4)), "R$ #,##0.00 (ref.)", "R$ 0,00 (ref.)"},
        {QVariant::fromValue(Currency::fromRaw(123456789)), "#,###", "12.346"},
        {QVariant::fromValue(Currency::fromRaw(10000000)), "#,##0.#####", "1.000"},
        {QVariant::fromValue(Currency::fromRaw(-45)), "0.###", "-0,005"},
        {QVariant::fromValue(Currency::fromRaw(70000)), "", "7,00"},
        {QDate(2026, 3, 9), "", "09/03/2026"},
        {QTime(8, 5, 0), "", "08:05:00"},
        {QTime(8, 5, 0), "HH:mm", "08:05"},
        {QVariant(), "#,##0.00", ""},
        {QStringLiteral("texto"), "#,##0.00", "texto"},
    };
    // The mask and the value are added to the failure message, since one assertion serves the
    // whole table and would not show which row broke.
    for (const auto &c : casos)
        EXPECT_EQ(FormataValor(c.valor, QString::fromLatin1(c.mascara)).toStdString(), std::string(c.esperado))
            << c.mascara << " " << c.valor.toString().toStdString();
}

// Dates and times through the masks reports print them with, and through
// others, on both sides of what those masks cover.
TEST(FormataValor, DatesAndTimesThroughTheirMasks)
{
    // An invalid date or time must give empty text with or without a mask. The hour follows a
    // 24-hour clock even for "hh", unless the mask has AP: 13:07 becomes 01:07 with "hh:mm AP".
    // Milliseconds are dropped, not rounded, when the mask leaves them out.
    const struct {
        QVariant valor;
        const char *mascara;
        const char *esperado;
    } casos[] = {
        {QDate(2026, 1, 1), "dd/MM/yyyy", "01/01/2026"},
        {QDate(1999, 12, 31), "", "31/12/1999"},
        {QDate(2024, 2, 29), "dd/MM/yyyy", "29/02/2024"},
        {QDate(1000, 10, 5), "dd/MM/yyyy", "05/10/1000"},
        {QDate(9999, 12, 31), "dd/MM/yyyy", "31/12/9999"},
        {QDate(999, 7, 4), "dd/MM/yyyy", "04/07/0999"},
        {QDate(2026, 3, 9), "dd/MM/yy", "09/03/26"},
        {QDate(2026, 3, 9), "yyyy-MM-dd", "2026-03-09"},
        {QDate(2026, 3, 9), "d/M/yyyy", "9/3/2026"},
        {QDate(), "dd/MM/yyyy", ""},
        {QDate(), "", ""},
        {QTime(0, 0, 0), "", "00:00:00"},
        {QTime(23, 59, 59), "HH:mm:ss", "23:59:59"},
        {QTime(9, 30), "hh:mm:ss", "09:30:00"},
        {QTime(13, 7, 45), "hh:mm:ss", "13:07:45"},
        {QTime(13, 7, 45, 999), "HH:mm:ss", "13:07:45"},
        {QTime(13, 7, 45), "HH:mm", "13:07"},
        {QTime(13, 7, 45), "hh:mm", "13:07"},
        {QTime(13, 7, 45), "hh:mm AP", "01:07 PM"},
        {QTime(13, 7, 45), "H:m:s", "13:7:45"},
        {QTime(13, 7, 45), "HH:mm:ss.zzz", "13:07:45.000"},
        {QTime(), "HH:mm:ss", ""},
        {QTime(), "", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormataValor(c.valor, QString::fromLatin1(c.mascara)).toStdString(), std::string(c.esperado))
            << c.mascara << " " << c.valor.toString().toStdString();
}

// Written as the calendar's own formatter writes them, day after day and
// second after second.
TEST(FormataValor, DatesAndTimesReadAsTheCalendarWritesThem)
{
    const QString data = QStringLiteral("dd/MM/yyyy");
    // The range takes in leap years and the turn of the century. ASSERT stops at the first wrong
    // day instead of reporting thousands.
    for (QDate d(1998, 1, 1); d.year() < 2031; d = d.addDays(1))
        ASSERT_EQ(FormataValor(d, data), d.toString(data)) << d.toString(Qt::ISODate).toStdString();
    for (const char *m : {"HH:mm:ss", "hh:mm:ss", "HH:mm", "hh:mm"}) {
        const QString mascara = QString::fromLatin1(m);
        // Seven shares no factor with 60, so the steps still reach each second and minute value
        // while testing a seventh of the day.
        for (int s = 0; s < 24 * 3600; s += 7) {
            const QTime t = QTime(0, 0).addSecs(s);
            ASSERT_EQ(FormataValor(t, mascara), t.toString(mascara)) << m << " " << s;
        }
    }
}

TEST(ComoCurrency, OnlyNumbersCount)
{
    // Reused by the calls below, so its content is checked only after a call that returned true.
    Currency c;
    EXPECT_TRUE(ComoCurrency(QVariant(3), c));
    EXPECT_EQ(c, Currency(3));
    EXPECT_TRUE(ComoCurrency(QVariant(0.1), c));
    // 0.1 has no exact binary form, yet it must arrive as exactly 1000 raw units.
    EXPECT_EQ(c.raw(), 1000);
    EXPECT_FALSE(ComoCurrency(QVariant(QStringLiteral("10")), c));
    EXPECT_FALSE(ComoCurrency(QVariant(), c));
    EXPECT_FALSE(ComoCurrency(QVariant(std::nan("")), c));
}

} // namespace
