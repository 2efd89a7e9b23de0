#pragma once

// The machine's time zone (TZ) for the life of the object, then the one before:
// for tests of moments taken from the clock of a machine abroad or in UTC.
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

class FusoDaMaquina
{
public:
    explicit FusoDaMaquina(const char *tz) : m_tinha(qEnvironmentVariableIsSet("TZ")), m_antes(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~FusoDaMaquina()
    {
        if (m_tinha)
            qputenv("TZ", m_antes);
        else
            qunsetenv("TZ");
        tzset();
    }
    FusoDaMaquina(const FusoDaMaquina &) = delete;
    FusoDaMaquina &operator=(const FusoDaMaquina &) = delete;

private:
    bool m_tinha;
    QByteArray m_antes;
};
