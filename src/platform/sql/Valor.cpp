/*
 * Converts one stored value to whichever type a caller asks for, switching on tipo(). The numeric,
 * boolean and date readers answer zero, false or an invalid date when no conversion applies,
 * instead of reporting a failure. compara() builds on them to order values of different types, and
 * toVariant() with fromVariant() carries values to and from Qt's models.
 */
#include "platform/sql/Valor.h"

#include <QLocale>

Valor::Valor(const QDate &v)
{
    // An invalid date is not stored, so the value stays as the default constructor leaves it; the
    // time and date-time constructors do the same.
    if (v.isValid())
        m_v = v;
}

Valor::Valor(const QTime &v)
{
    if (v.isValid())
        m_v = v;
}

Valor::Valor(const QDateTime &v)
{
    if (v.isValid())
        m_v = v;
}

namespace {

// "1234.5000" -> "1234.5"; "10.0000" -> "10"
QString textoMoeda(Currency c)
{
    QString s = c.toPlain(4);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    // The point stops the zeros from being cut too far: "10.0000" becomes "10." and then "10",
    // never "1".
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

} // namespace

QString Valor::asString() const
{
    switch (tipo()) {
    case Tipo::Nulo: return QString();
    case Tipo::Inteiro: return QString::number(std::get<int64_t>(m_v));
    case Tipo::Moeda: return textoMoeda(std::get<Currency>(m_v));
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads "0.3".
    case Tipo::Real: return QString::number(std::get<double>(m_v), 'g', 15);
    case Tipo::Logico: return std::get<bool>(m_v) ? QStringLiteral("True") : QStringLiteral("False");
    case Tipo::Texto: return std::get<QString>(m_v);
    // Latin-1 maps each byte to one character, so no byte is lost or rejected.
    case Tipo::Bytes: return QString::fromLatin1(std::get<QByteArray>(m_v));
    case Tipo::Data: return std::get<QDate>(m_v).toString(QStringLiteral("dd/MM/yyyy"));
    case Tipo::Hora: return std::get<QTime>(m_v).toString(QStringLiteral("HH:mm:ss"));
    case Tipo::DataHora: return std::get<QDateTime>(m_v).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    return QString();
}

int64_t Valor::asInt64() const
{
    switch (tipo()) {
    case Tipo::Inteiro: return std::get<int64_t>(m_v);
    case Tipo::Moeda: return std::get<Currency>(m_v).toInt64();
    case Tipo::Real: return int64_t(std::get<double>(m_v));
    case Tipo::Logico: return std::get<bool>(m_v) ? 1 : 0;
    case Tipo::Texto: {
        bool ok = false;
        const qlonglong n = std::get<QString>(m_v).trimmed().toLongLong(&ok);
        // The whole text must be an integer: " 12 " gives 12, but "12.5" gives 0.
        return ok ? n : 0;
    }
    default: return 0;
    }
}

int Valor::asInteger() const
{
    return int(asInt64());
}

Currency Valor::asCurrency() const
{
    switch (tipo()) {
    case Tipo::Inteiro: return Currency::fromInt64(std::get<int64_t>(m_v));
    case Tipo::Moeda: return std::get<Currency>(m_v);
    case Tipo::Real: return Currency::fromDouble(std::get<double>(m_v));
    case Tipo::Texto: {
        bool ok = false;
        const Currency c = Currency::parseC(std::get<QString>(m_v).trimmed(), &ok);
        // Text that does not parse counts as zero, which lets soma() go over it.
        return ok ? c : Currency();
    }
    default: return Currency();
    }
}

double Valor::asDouble() const
{
    switch (tipo()) {
    case Tipo::Inteiro: return double(std::get<int64_t>(m_v));
    case Tipo::Moeda: return std::get<Currency>(m_v).toDouble();
    case Tipo::Real: return std::get<double>(m_v);
    case Tipo::Texto: return std::get<QString>(m_v).trimmed().toDouble();
    default: return 0.0;
    }
}

bool Valor::asBoolean() const
{
    switch (tipo()) {
    case Tipo::Logico: return std::get<bool>(m_v);
    case Tipo::Inteiro: return std::get<int64_t>(m_v) != 0;
    case Tipo::Moeda: return !std::get<Currency>(m_v).isZero();
    case Tipo::Texto: {
        const QString t = std::get<QString>(m_v).trimmed().toUpper();
        // Accepts "True", as asString() writes it, in any case, and "1"; other text is false.
        return t == QLatin1String("TRUE") || t == QLatin1String("1");
    }
    default: return false;
    }
}

QDate Valor::asDate() const
{
    if (tipo() == Tipo::Data)
        return std::get<QDate>(m_v);
    if (tipo() == Tipo::DataHora)
        return std::get<QDateTime>(m_v).date();
    return QDate();
}

QTime Valor::asTime() const
{
    if (tipo() == Tipo::Hora)
        return std::get<QTime>(m_v);
    if (tipo() == Tipo::DataHora)
        return std::get<QDateTime>(m_v).time();
    return QTime();
}

QDateTime Valor::asDateTime() const
{
    if (tipo() == Tipo::DataHora)
        return std::get<QDateTime>(m_v);
    // A date alone becomes midnight of that day.
    if (tipo() == Tipo::Data)
        return QDateTime(std::get<QDate>(m_v), QTime(0, 0));
    return QDateTime();
}

QByteArray Valor::asBytes() const
{
    // Bytes are returned untouched. Going through asString() would turn the byte 0xE9 into the two
    // UTF-8 bytes 0xC3 0xA9.
    if (tipo() == Tipo::Bytes)
        return std::get<QByteArray>(m_v);
    return asString().toUtf8();
}

QVariant Valor::toVariant() const
{
    switch (tipo()) {
    case Tipo::Nulo: return QVariant();
    // Given as qlonglong so that fromVariant() finds it under LongLong and makes an integer of it
    // again.
    case Tipo::Inteiro: return QVariant::fromValue(qlonglong(std::get<int64_t>(m_v)));
    case Tipo::Moeda: return QVariant::fromValue(std::get<Currency>(m_v));
    case Tipo::Real: return std::get<double>(m_v);
    case Tipo::Logico: return std::get<bool>(m_v);
    case Tipo::Texto: return std::get<QString>(m_v);
    case Tipo::Bytes: return std::get<QByteArray>(m_v);
    case Tipo::Data: return std::get<QDate>(m_v);
    case Tipo::Hora: return std::get<QTime>(m_v);
    case Tipo::DataHora: return std::get<QDateTime>(m_v);
    }
    return QVariant();
}

Valor Valor::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Valor();
    // Currency is no built-in type with a case of its own below, so it is recognised first. The
    // exact type is required, because canConvert() alone also accepts types that merely convert to
    // it.
    if (v.canConvert<Currency>() && v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short: return Valor(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    case QMetaType::QByteArray: return v.toByteArray();
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QTime: return v.toTime();
    case QMetaType::QDateTime: return v.toDateTime();
    // A type not listed above is kept as its text.
    default: return v.toString();
    }
}

namespace {

bool numerico(Valor::Tipo t)
{
    return t == Valor::Tipo::Inteiro || t == Valor::Tipo::Moeda || t == Valor::Tipo::Real
           || t == Valor::Tipo::Logico;
}

template <typename T> int tres(const T &a, const T &b)
{
    // Needs only operator<; values of which neither is less count as equal.
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int Valor::compara(const Valor &a, const Valor &b, bool semCaixa)
{
    if (a.ehNulo() || b.ehNulo())
        return int(!a.ehNulo()) - int(!b.ehNulo());
    const Tipo ta = a.tipo(), tb = b.tipo();
    if (numerico(ta) && numerico(tb)) {
        // The wider type decides. Integer 2 against real 2.5 compares as doubles, integer against
        // money as Currency, which keeps decimals exact, and two integers as int64, which keeps
        // large values exact.
        if (ta == Tipo::Real || tb == Tipo::Real)
            return tres(a.asDouble(), b.asDouble());
        if (ta == Tipo::Moeda || tb == Tipo::Moeda)
            return tres(a.asCurrency(), b.asCurrency());
        return tres(a.asInt64(), b.asInt64());
    }
    if (ta == tb) {
        switch (ta) {
        case Tipo::Data: return tres(std::get<QDate>(a.m_v), std::get<QDate>(b.m_v));
        case Tipo::Hora: return tres(std::get<QTime>(a.m_v), std::get<QTime>(b.m_v));
        case Tipo::DataHora: return tres(std::get<QDateTime>(a.m_v), std::get<QDateTime>(b.m_v));
        case Tipo::Bytes: return tres(std::get<QByteArray>(a.m_v), std::get<QByteArray>(b.m_v));
        default: break;
        }
    }
    // Text, and pairs of unlike types, compare by their text, so text "10" and integer 9 are not
    // compared as numbers. The result may be any negative or positive number, so callers should
    // test its sign only.
    const QString sa = a.asString(), sb = b.asString();
    if (semCaixa)
        return QString::compare(sa, sb, Qt::CaseInsensitive);
    return QString::localeAwareCompare(sa, sb);
}
