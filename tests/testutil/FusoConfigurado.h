#pragma once

// Time-zone rules of the settings for the tests of documents' moments.
#include "platform/core/FusoHorario.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The settings' rule with a fixed offset ("-05:00").
inline TTimeZoneConf FusoManual(const char *deslocamento)
{
    TTimeZoneConf fuso;
    fuso.setModoDeteccao(TModoDeteccao::tzManual);
    fuso.setTimeZoneStr(QString::fromLatin1(deslocamento));
    return fuso;
}

// One instant (2024-01-15 13:20:30 UTC) and how it is written under two offsets.
struct CasoFuso {
    const char *fuso;
    const char *escrito;
};
inline QDateTime InstanteDosCasosDeFuso() { return QDateTime(QDate(2024, 1, 15), QTime(13, 20, 30), QTimeZone::utc()); }
inline constexpr CasoFuso CasosDeFuso[] = {{"-05:00", "2024-01-15T08:20:30-05:00"}, {"-02:00", "2024-01-15T11:20:30-02:00"}};
