#pragma once

#include <QString>

#include <compare>
#include <cstdint>

// Fixed-point money and quantity: a 64-bit count of ten-thousandths.
// Sums and differences are exact; products and quotients are rounded to four
// places, ties to the even neighbour (the rounding the stored amounts were made with).
// Operations that leave the 64-bit range throw std::overflow_error; division by
// zero throws std::domain_error.
class Currency
{
public:
    static constexpr int64_t Escala = 10000;
    static constexpr int Casas = 4;

    constexpr Currency() = default;
    constexpr Currency(int inteiro) : m_raw(int64_t(inteiro) * Escala) {}
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static Currency fromInt64(int64_t inteiro);
    // Nearest ten-thousandth, ties to even. Throws std::overflow_error for NaN,
    // infinities and values out of range.
    static Currency fromDouble(double valor);

    // Parses text written by people or machines, whatever the process's locale:
    // "1.234,56", "1234,56", "1234.56", "-15", "R$ 10,00", " 3 ". A comma is always
    // the decimal separator; without a comma a single dot is decimal and several
    // dots group thousands. More than four decimals round half to even.
    // Returns false (and leaves *ok false) for anything else.
    static Currency parse(const QString &texto, bool *ok = nullptr);
    // Strict machine form: optional sign, digits, optional '.' and digits ("1234.5600").
    static Currency parseC(const QString &texto, bool *ok = nullptr);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Escala; }
    // Truncates towards zero.
    int64_t toInt64() const { return m_raw / Escala; }
    bool isZero() const { return m_raw == 0; }
    bool isNegative() const { return m_raw < 0; }

    // Rounds to 0..4 decimal places, ties to even.
    Currency rounded(int casas) const;
    // Rounds to 0..4 decimal places, ties away from zero (commercial rounding).
    Currency roundedHalfUp(int casas) const;
    // Cuts to 0..4 decimal places, towards zero.
    Currency truncated(int casas) const;
    Currency abs() const { return m_raw < 0 ? -*this : *this; }

    // pt_BR text: decimal comma, optional thousands dots ("1.234,56"), 0..4 places
    // after rounding half to even. Independent of the process's locale.
    QString format(int casas = 2, bool milhar = true) const;
    // Machine text with a dot and exactly `casas` places ("1234.56"), for SQL, XML and files.
    QString toPlain(int casas = 4) const;

    Currency operator-() const;
    Currency &operator+=(Currency o);
    Currency &operator-=(Currency o);
    Currency &operator*=(Currency o) { return *this = *this * o; }
    Currency &operator/=(Currency o) { return *this = *this / o; }
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator/(Currency a, Currency b);
    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr std::strong_ordering operator<=>(Currency a, Currency b) = default;

private:
    int64_t m_raw = 0;
};

QString toString(Currency c); // "1234.5600", for test messages
