#pragma once

#include <QDateTime>
#include <QString>

#include <initializer_list>

// UTC offsets of the Brazilian states, as the fiscal XML writes them next to a
// moment ("2024-03-05T14:07:09-03:00"). One process-wide setting chooses where
// the offset comes from.

// tzSistema: the machine's own time zone; tzPCN: the state's legal time
// (tzdata rules for the state's capital); tzManual: a fixed text.
// The default is tzPCN: a document carries its state's legal offset whatever
// the machine's own zone is.
enum class TModoDeteccao { tzSistema, tzPCN, tzManual };

class TTimeZoneConf
{
public:
    TModoDeteccao ModoDeteccao() const { return m_modo; }
    void setModoDeteccao(TModoDeteccao v) { m_modo = v; }
    // Only "+hh:mm" / "-hh:mm" (hours up to 14, minutes below 60) is kept;
    // anything else raises std::invalid_argument with a message in Portuguese.
    QString TimeZoneStr() const { return m_texto; }
    void setTimeZoneStr(const QString &v);

    bool operator==(const TTimeZoneConf &o) const { return m_modo == o.m_modo && m_texto == o.m_texto; }

private:
    TModoDeteccao m_modo = TModoDeteccao::tzPCN;
    QString m_texto = QStringLiteral("-03:00");
};

// The process-wide setting that GetUTC reads; writers copy theirs in before generating.
TTimeZoneConf ConfiguracaoFusoHorario();
void DefinirConfiguracaoFusoHorario(const TTimeZoneConf &conf);

// IANA zone of a state abbreviation ("AM" -> "America/Manaus"); Brasília time for
// anything else ("SV...", "EX", empty).
QByteArray ZonaIANAdaUF(const QString &uf);
// Offset of `uf` at the local wall-clock moment `momento`, as "-03:00".
QString GetUTC(const QString &uf, const QDateTime &momento);
// The same, always by the state's own rules (whatever the process-wide mode).
QString OffsetUTCdaUF(const QString &uf, const QDateTime &momento);
// IBGE state code to its abbreviation; 90 and 91 count as DF; "" when unknown.
QString CodigoUFparaUF(int codigo);
// "yyyy-MM-ddThh:mm:ss"; an invalid moment is written as 1899-12-30T00:00:00.
QString DateTimeTodh(const QDateTime &momento);
// A moment as written in the XML, "yyyy-MM-ddThh:mm:ss" followed by its offset
// (25 characters), the offset chosen by `conf` for the state `uf`. Every moment is
// an instant and is moved to that offset, so the instant never changes: one that
// carries its own zone (UTC, a fixed offset or a named zone, as the readers give
// back) and a local one (Qt::LocalTime, the machine's clock) alike. A machine whose
// clock runs in UTC or abroad still writes the issuer state's time.
QString MomentoComFuso(const QDateTime &momento, const QString &uf, const TTimeZoneConf &conf);
// The same with the process-wide setting.
QString MomentoComFuso(const QDateTime &momento, const QString &uf);
// The moment as MomentoComFuso writes it: the same instant held at the offset `conf`
// chooses for the state `uf` (a fixed offset from UTC, as the readers give a written
// moment back), so its own date and clock are the written ones. An invalid moment
// comes back as it is.
QDateTime MomentoNoFuso(const QDateTime &momento, const QString &uf, const TTimeZoneConf &conf);
// A document's moments (dhEmi, dhCont, ...) held in place by MomentoNoFuso for the
// state with IBGE code `cUF`, before the document is written: its key (year and
// month of dhEmi), its XML and a printout made from its model then tell the same
// date and clock. An invalid moment stays as it is.
void MomentosNoFuso(int cUF, const TTimeZoneConf &conf, std::initializer_list<QDateTime *> momentos);
// MomentoComFuso for the state with IBGE code `cUF` (25 characters).
QString DateTimeWithTimeZone(const QDateTime &momento, int cUF);
// "+hh:mm" / "-hh:mm" as seconds east of UTC; false for any other text.
bool LerOffsetUTC(const QString &texto, int &segundos);
// Offset seconds as "+hh:mm" / "-hh:mm".
QString TextoOffsetUTC(int segundos);
