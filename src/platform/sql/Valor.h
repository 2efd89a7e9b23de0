#pragma once

#include "platform/core/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <QVariant>

#include <cstdint>
#include <variant>

// One typed value read from or sent to the database: a column of a row, a
// parameter, a cell of an in-memory dataset. NULL is its own state.
// Exact numbers with decimals (NUMERIC/DECIMAL) are Currency, never double.
class Valor
{
public:
    enum class Tipo { Nulo, Inteiro, Moeda, Real, Logico, Texto, Bytes, Data, Hora, DataHora };

    Valor() = default;
    Valor(std::nullptr_t) {}
    Valor(int v) : m_v(int64_t(v)) {}
    Valor(long long v) : m_v(int64_t(v)) {}
    Valor(long v) : m_v(int64_t(v)) {}
    Valor(Currency v) : m_v(v) {}
    Valor(double v) : m_v(v) {}
    Valor(bool v) : m_v(v) {}
    Valor(const QString &v) : m_v(v) {}
    Valor(const char *v) : m_v(QString::fromUtf8(v)) {}
    Valor(const QByteArray &v) : m_v(v) {}
    Valor(const QDate &v);
    Valor(const QTime &v);
    Valor(const QDateTime &v);

    Tipo tipo() const { return Tipo(m_v.index()); }
    bool ehNulo() const { return m_v.index() == 0; }

    // Conversions as the data classes expect them from a field: NULL gives
    // empty text, 0, false, a null date. A text that is not a number gives 0.
    QString asString() const;
    int asInteger() const;
    int64_t asInt64() const;
    Currency asCurrency() const;
    double asDouble() const;
    bool asBoolean() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

    // For Qt views: Currency is carried as QVariant::fromValue<Currency>.
    QVariant toVariant() const;
    static Valor fromVariant(const QVariant &v);

    // Same type and same value (NULL equals NULL).
    bool operator==(const Valor &o) const { return m_v == o.m_v; }
    // Order for sorting: NULL first; numbers compared as numbers; texts by
    // QString::localeAwareCompare unless `semCaixa` asks for a case-insensitive
    // comparison.
    static int compara(const Valor &a, const Valor &b, bool semCaixa = false);

private:
    std::variant<std::monostate, int64_t, Currency, double, bool, QString, QByteArray, QDate, QTime,
                 QDateTime> m_v;
};

Q_DECLARE_METATYPE(Currency)
