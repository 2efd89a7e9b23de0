/*
 * Products, quotients and rounding widen the 64-bit count to 128 bits, go through one of two
 * division helpers that need a positive divisor, and narrow back through a range check that
 * throws. Text input ends in parseC, which reports failure through its flag instead of throwing;
 * parse only rewrites Brazilian forms into the dotted form parseC takes. Text output starts in
 * format, which rounds before splitting the digits, and toPlain and toString build on it.
 */
#include "platform/core/Currency.h"

#include "platform/core/ErroLocalizado.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000};

[[noreturn]] void estouro()
{
    throw Localizado<std::overflow_error>("Valor fora da faixa do tipo moeda");
}

int64_t checked(__int128 v)
{
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        estouro();
    return int64_t(v);
}

// n / d rounded to the nearest integer, ties to even (d > 0).
__int128 divHalfEven(__int128 n, __int128 d)
{
    __int128 q = n / d;
    __int128 r = n % d;
    // C++ division truncates towards zero, so a negative remainder is moved up to make the tie
    // test work for both signs: -25000 / 10000 gives q -2 and r -5000, then q -3 and r 5000, a tie
    // on an odd quotient that ends at -2.
    if (r < 0) { // floor division
        r += d;
        --q;
    }
    const __int128 twice = 2 * r;
    if (twice > d || (twice == d && (q & 1) != 0))
        ++q;
    return q;
}

// n / d rounded to the nearest integer, ties away from zero (d > 0).
__int128 divHalfUp(__int128 n, __int128 d)
{
    const bool neg = n < 0;
    const __int128 a = neg ? -n : n;
    // Works on the magnitude so that ties move away from zero on both sides: -25000 / 10000
    // becomes (25000 + 5000) / 10000 = 3, then -3.
    const __int128 q = (a + d / 2) / d;
    return neg ? -q : q;
}

void checkCasas(int casas)
{
    if (casas < 0 || casas > Currency::Casas)
        throw Localizado<std::invalid_argument>("Casas decimais devem estar entre 0 e 4");
}

} // namespace

Currency Currency::fromInt64(int64_t inteiro)
{
    return fromRaw(checked(__int128(inteiro) * Escala));
}

Currency Currency::fromDouble(double valor)
{
    if (!std::isfinite(valor))
        estouro();
    const double escalado = valor * Escala;
    // The bound is 2^63, which a double holds exactly but int64_t does not, so equality must be
    // refused before the cast.
    if (escalado >= 9.2233720368547758e18 || escalado <= -9.2233720368547758e18)
        estouro();
    // nearbyint honours the default rounding mode: nearest, ties to even.
    return fromRaw(int64_t(std::nearbyint(escalado)));
}

Currency Currency::parseC(const QString &texto, bool *ok)
{
    if (ok)
        *ok = false;
    const QString t = texto.trimmed();
    int i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        neg = t[i] == u'-';
        ++i;
    }
    __int128 inteiro = 0;
    __int128 frac = 0;
    int casasFrac = 0;
    bool digitos = false;
    bool ponto = false;
    int extra = 0; // digits beyond the fourth place, for rounding
    __int128 resto = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !ponto) {
            ponto = true;
            continue;
        }
        // isDigit also accepts digits of other scripts, whose code minus '0' would not be 0 to 9.
        if (!c.isDigit() || c.unicode() > '9')
            return {};
        digitos = true;
        const int d = c.unicode() - '0';
        if (!ponto) {
            inteiro = inteiro * 10 + d;
            if (inteiro > __int128(std::numeric_limits<int64_t>::max()))
                return {};
        } else if (casasFrac < Casas) {
            frac = frac * 10 + d;
            ++casasFrac;
        } else if (extra < 18) {
            resto = resto * 10 + d;
            ++extra;
        }
    }
    if (!digitos)
        return {};
    __int128 raw = inteiro * Escala + frac * kPow10[Casas - casasFrac];
    // The extra digits decide only the rounding: "1.00015" gives raw 10001 and resto 5 with p 10,
    // so 100015 / 10 is a tie and goes to the even 10002.
    if (extra > 0) {
        __int128 p = 1;
        for (int k = 0; k < extra; ++k)
            p *= 10;
        // Round the whole number of ten-thousandths, ties to even.
        raw = divHalfEven(raw * p + resto, p);
    }
    if (neg)
        raw = -raw;
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
        return {};
    if (ok)
        *ok = true;
    return fromRaw(int64_t(raw));
}

Currency Currency::parse(const QString &texto, bool *ok)
{
    QString t = texto.trimmed();
    if (t.startsWith(QLatin1String("R$")))
        t = t.mid(2).trimmed();
    bool neg = false;
    if (t.startsWith(u'-')) {
        neg = true;
        t = t.mid(1).trimmed();
        if (t.startsWith(QLatin1String("R$")))
            t = t.mid(2).trimmed();
    }
    const int virgula = t.lastIndexOf(u',');
    QString normal;
    if (virgula >= 0) {
        // Comma decimal: dots before it group thousands.
        if (t.indexOf(u',') != virgula || t.indexOf(u'.', virgula) >= 0) {
            if (ok)
                *ok = false;
            return {};
        }
        normal = t.left(virgula);
        normal.remove(u'.');
        normal += u'.' + t.mid(virgula + 1);
    } else if (t.count(u'.') > 1) {
        normal = t;
        normal.remove(u'.');
    } else {
        normal = t;
    }
    if (normal.startsWith(u'.'))
        normal.prepend(u'0');
    // The minus was already taken, so a second sign is refused here; parseC would accept it and
    // "--5" would read as 5.
    if (normal.startsWith(u'-') || normal.startsWith(u'+')) {
        if (ok)
            *ok = false;
        return {};
    }
    bool ok2 = false;
    Currency c = parseC(normal, &ok2);
    if (ok)
        *ok = ok2;
    if (!ok2)
        return {};
    return neg ? -c : c;
}

Currency Currency::rounded(int casas) const
{
    checkCasas(casas);
    const int64_t p = kPow10[Casas - casas];
    // With 2 places p is 100: 12345 becomes 123 and then 12300. Multiplying back can pass the
    // 64-bit limit near the ends of the range, hence the check.
    return fromRaw(checked(divHalfEven(m_raw, p) * p));
}

Currency Currency::roundedHalfUp(int casas) const
{
    checkCasas(casas);
    const int64_t p = kPow10[Casas - casas];
    return fromRaw(checked(divHalfUp(m_raw, p) * p));
}

Currency Currency::truncated(int casas) const
{
    checkCasas(casas);
    const int64_t p = kPow10[Casas - casas];
    // Truncation never increases the magnitude, so no range check is needed.
    return fromRaw((m_raw / p) * p);
}

QString Currency::format(int casas, bool milhar) const
{
    // Rounding before the sign is read keeps -0.004 from printing as "-0,00".
    const Currency r = rounded(casas);
    const bool neg = r.m_raw < 0;
    // Negating in 128 bits gives even the lowest 64-bit value a magnitude.
    const unsigned __int128 a = neg ? -__int128(r.m_raw) : __int128(r.m_raw);
    const uint64_t inteiro = uint64_t(a / Escala);
    const uint64_t frac = uint64_t(a % Escala) / uint64_t(kPow10[Casas - casas]);

    QString digitos = QString::number(inteiro);
    if (milhar) {
        for (int pos = digitos.size() - 3; pos > 0; pos -= 3)
            digitos.insert(pos, u'.');
    }
    QString s = neg ? QStringLiteral("-") + digitos : digitos;
    // Padding keeps the leading zeros of the fraction: 1.05 has frac 5 and must print "05".
    if (casas > 0)
        s += u',' + QString::number(frac).rightJustified(casas, u'0');
    return s;
}

QString Currency::toPlain(int casas) const
{
    return format(casas, false).replace(u',', u'.');
}

Currency Currency::operator-() const
{
    if (m_raw == std::numeric_limits<int64_t>::min())
        estouro();
    return fromRaw(-m_raw);
}

Currency &Currency::operator+=(Currency o)
{
    m_raw = checked(__int128(m_raw) + o.m_raw);
    return *this;
}

Currency &Currency::operator-=(Currency o)
{
    m_raw = checked(__int128(m_raw) - o.m_raw);
    return *this;
}

Currency operator*(Currency a, Currency b)
{
    // The raw product carries the scale twice, so one factor is divided out: 15000 * 25000 / 10000
    // = 37500, that is 1.5 * 2.5 = 3.75.
    return Currency::fromRaw(checked(divHalfEven(__int128(a.m_raw) * b.m_raw, Currency::Escala)));
}

Currency operator/(Currency a, Currency b)
{
    if (b.m_raw == 0)
        throw Localizado<std::domain_error>("Divisão por zero");
    __int128 n = __int128(a.m_raw) * Currency::Escala;
    __int128 d = b.m_raw;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return Currency::fromRaw(checked(divHalfEven(n, d)));
}

QString toString(Currency c)
{
    return c.toPlain(4);
}
