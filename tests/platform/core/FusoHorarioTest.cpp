#include "platform/core/FusoHorario.h"
#include "testutil/FusoDaMaquina.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Fuso : public ::testing::Test
{
protected:
    void SetUp() override { anterior = ConfiguracaoFusoHorario(); }
    void TearDown() override { DefinirConfiguracaoFusoHorario(anterior); }
    void modo(TModoDeteccao m, const QString &texto = QStringLiteral("-03:00"))
    {
        TTimeZoneConf c;
        c.setModoDeteccao(m);
        c.setTimeZoneStr(texto);
        DefinirConfiguracaoFusoHorario(c);
    }
    TTimeZoneConf anterior;
};

const QDateTime kJulho(QDate(2024, 7, 10), QTime(14, 7, 9));
const QDateTime kJaneiro(QDate(2025, 1, 10), QTime(14, 7, 9));
const QDateTime kJulhoUTC(QDate(2024, 7, 10), QTime(18, 7, 9), Qt::UTC);

} // namespace

TEST_F(Fuso, OffsetPorUFSemHorarioDeVerao)
{
    modo(TModoDeteccao::tzPCN);
    struct {
        const char *uf;
        const char *offset;
    } casos[] = {
        {"SP", "-03:00"}, {"PR", "-03:00"}, {"RS", "-03:00"}, {"DF", "-03:00"}, {"BA", "-03:00"}, {"PE", "-03:00"},
        {"TO", "-03:00"}, {"AP", "-03:00"}, {"AM", "-04:00"}, {"MT", "-04:00"}, {"MS", "-04:00"}, {"RO", "-04:00"},
        {"RR", "-04:00"}, {"AC", "-05:00"}, {"SV", "-03:00"}, {"", "-03:00"},
    };
    for (const auto &c : casos) {
        // Summer and winter alike: no state keeps daylight saving time now.
        EXPECT_EQ(GetUTC(QString::fromLatin1(c.uf), kJulho), QLatin1String(c.offset)) << c.uf;
        EXPECT_EQ(GetUTC(QString::fromLatin1(c.uf), kJaneiro), QLatin1String(c.offset)) << c.uf;
    }
    EXPECT_EQ(GetUTC(QStringLiteral("am"), kJulho), QStringLiteral("-04:00"));
}

TEST_F(Fuso, DataAntigaUsaOffsetPadraoDaZona)
{
    modo(TModoDeteccao::tzPCN);
    // Before standard time zones existed tzdata gives local mean time (-03:06:28).
    EXPECT_EQ(GetUTC(QStringLiteral("SP"), QDateTime(QDate(1899, 12, 30), QTime(0, 0))), QStringLiteral("-03:00"));
    EXPECT_EQ(GetUTC(QStringLiteral("SP"), QDateTime()), QStringLiteral("-03:00"));
}

TEST_F(Fuso, ModoManualUsaOTextoFixo)
{
    modo(TModoDeteccao::tzManual, QStringLiteral("-02:00"));
    EXPECT_EQ(GetUTC(QStringLiteral("AC"), kJulho), QStringLiteral("-02:00"));
    EXPECT_EQ(DateTimeWithTimeZone(kJulhoUTC, 12), QStringLiteral("2024-07-10T16:07:09-02:00"));
}

TEST_F(Fuso, ModoSistemaSegueOFusoDaMaquina)
{
    modo(TModoDeteccao::tzSistema);
    const QDateTime local(kJulho.date(), kJulho.time(), QTimeZone::systemTimeZone());
    EXPECT_EQ(GetUTC(QStringLiteral("AC"), kJulho), TextoOffsetUTC(local.offsetFromUtc()));
}

TEST_F(Fuso, TextoFixoInvalidoERecusado)
{
    TTimeZoneConf c;
    for (const char *t : {"03:00", "-3:00", "-03:60", "-15:00", "abc", ""})
        EXPECT_THROW(c.setTimeZoneStr(QString::fromLatin1(t)), std::invalid_argument) << t;
    EXPECT_EQ(c.TimeZoneStr(), QStringLiteral("-03:00"));
    c.setTimeZoneStr(QStringLiteral(" +05:30 "));
    EXPECT_EQ(c.TimeZoneStr(), QStringLiteral("+05:30"));
}

TEST_F(Fuso, DataHoraComFusoPorCodigoDaUF)
{
    modo(TModoDeteccao::tzPCN);
    EXPECT_EQ(DateTimeWithTimeZone(kJulhoUTC, 13), QStringLiteral("2024-07-10T14:07:09-04:00"));
    EXPECT_EQ(DateTimeWithTimeZone(kJulhoUTC, 12), QStringLiteral("2024-07-10T13:07:09-05:00"));
    EXPECT_EQ(DateTimeWithTimeZone(kJulhoUTC, 91), QStringLiteral("2024-07-10T15:07:09-03:00"));
    EXPECT_EQ(DateTimeWithTimeZone(QDateTime(), 35), QStringLiteral("1899-12-30T00:00:00-03:00"));
    EXPECT_EQ(DateTimeWithTimeZone(kJulho, 35).size(), 25);
    EXPECT_EQ(CodigoUFparaUF(90), QStringLiteral("DF"));
    EXPECT_EQ(CodigoUFparaUF(41), QStringLiteral("PR"));
    EXPECT_EQ(CodigoUFparaUF(99), QString());
    EXPECT_EQ(TextoOffsetUTC(-3 * 3600), QStringLiteral("-03:00"));
    EXPECT_EQ(TextoOffsetUTC(0), QStringLiteral("+00:00"));
    EXPECT_EQ(TextoOffsetUTC(5 * 3600 + 1800), QStringLiteral("+05:30"));
}

// A moment that carries its own zone is converted, never relabelled: the
// instant is the same in every mode; a plain wall-clock moment keeps its clock.
TEST_F(Fuso, MomentoComFusoConverteOInstante)
{
    const QDateTime utc(QDate(2025, 3, 10), QTime(12, 15), Qt::UTC);
    const QDateTime verao(QDate(2018, 11, 10), QTime(9, 15), Qt::OffsetFromUTC, -2 * 3600);
    TTimeZoneConf pcn;
    pcn.setModoDeteccao(TModoDeteccao::tzPCN);
    EXPECT_EQ(MomentoComFuso(utc, QStringLiteral("SP"), pcn), QStringLiteral("2025-03-10T09:15:00-03:00"));
    EXPECT_EQ(MomentoComFuso(utc, QStringLiteral("AC"), pcn), QStringLiteral("2025-03-10T07:15:00-05:00"));
    // São Paulo kept daylight-saving time in November 2018.
    EXPECT_EQ(MomentoComFuso(verao, QStringLiteral("SP"), pcn), QStringLiteral("2018-11-10T09:15:00-02:00"));
    EXPECT_EQ(MomentoComFuso(verao, QStringLiteral("BA"), pcn), QStringLiteral("2018-11-10T08:15:00-03:00"));

    TTimeZoneConf manual;
    manual.setModoDeteccao(TModoDeteccao::tzManual);
    manual.setTimeZoneStr(QStringLiteral("+01:00"));
    EXPECT_EQ(MomentoComFuso(utc, QStringLiteral("SP"), manual), QStringLiteral("2025-03-10T13:15:00+01:00"));

    TTimeZoneConf sistema;
    sistema.setModoDeteccao(TModoDeteccao::tzSistema);
    const QDateTime local = utc.toLocalTime();
    EXPECT_EQ(MomentoComFuso(utc, QStringLiteral("SP"), sistema),
              DateTimeTodh(local) + TextoOffsetUTC(local.offsetFromUtc()));

    // A moment in a named zone is the same instant.
    const QDateTime manaus(QDate(2024, 7, 10), QTime(14, 7, 9), QTimeZone("America/Manaus"));
    EXPECT_EQ(MomentoComFuso(manaus, QStringLiteral("AM"), pcn), QStringLiteral("2024-07-10T14:07:09-04:00"));
    EXPECT_EQ(MomentoComFuso(manaus, QStringLiteral("SP"), pcn), QStringLiteral("2024-07-10T15:07:09-03:00"));
    EXPECT_EQ(MomentoComFuso(manaus, QStringLiteral("AM"), manual), QStringLiteral("2024-07-10T19:07:09+01:00"));
    EXPECT_EQ(MomentoComFuso(QDateTime(), QStringLiteral("SP"), pcn), QStringLiteral("1899-12-30T00:00:00-03:00"));

    // The process-wide setting is the one DateTimeWithTimeZone follows.
    modo(TModoDeteccao::tzManual, QStringLiteral("-02:00"));
    EXPECT_EQ(DateTimeWithTimeZone(utc, 35), QStringLiteral("2025-03-10T10:15:00-02:00"));
}

// The machine's clock (a local moment, as the clock gives it) is converted to the
// issuer state's time whatever zone the machine runs in: at 05:35:21Z a note from
// São Paulo says 02:35:21-03:00, from Manaus or Cuiabá 01:35:21-04:00.
TEST_F(Fuso, MomentoLocalConvertidoEmQualquerFusoDaMaquina)
{
    TTimeZoneConf pcn;
    pcn.setModoDeteccao(TModoDeteccao::tzPCN);
    const QDateTime instante(QDate(2026, 12, 13), QTime(5, 35, 21), Qt::UTC);
    for (const char *tz : {"UTC", "Asia/Tokyo", "America/Sao_Paulo", "America/Manaus"}) {
        SCOPED_TRACE(tz);
        FusoDaMaquina maquina(tz);
        const QDateTime local = instante.toLocalTime();
        ASSERT_EQ(local.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(MomentoComFuso(local, QStringLiteral("SP"), pcn), QStringLiteral("2026-12-13T02:35:21-03:00"));
        EXPECT_EQ(MomentoComFuso(local, QStringLiteral("AM"), pcn), QStringLiteral("2026-12-13T01:35:21-04:00"));
        EXPECT_EQ(MomentoComFuso(local, QStringLiteral("MT"), pcn), QStringLiteral("2026-12-13T01:35:21-04:00"));
        EXPECT_EQ(DateTimeWithTimeZone(local, 13), QStringLiteral("2026-12-13T01:35:21-04:00"));
    }
}

// The moment held as it is written: the same instant, at the written offset, with
// the written date and clock, in every mode and whatever the machine's zone.
TEST_F(Fuso, MomentoNoFusoEOQueSeEscreve)
{
    TTimeZoneConf pcn;
    pcn.setModoDeteccao(TModoDeteccao::tzPCN);
    TTimeZoneConf manual;
    manual.setModoDeteccao(TModoDeteccao::tzManual);
    manual.setTimeZoneStr(QStringLiteral("+05:30"));
    TTimeZoneConf sistema;
    sistema.setModoDeteccao(TModoDeteccao::tzSistema);

    const QDateTime venda(QDate(2026, 12, 10), QTime(18, 47, 2), Qt::UTC);
    const QDateTime noSC = MomentoNoFuso(venda, QStringLiteral("SC"), pcn);
    EXPECT_EQ(noSC.timeSpec(), Qt::OffsetFromUTC);
    EXPECT_EQ(noSC.offsetFromUtc(), -3 * 3600);
    EXPECT_EQ(noSC.time(), QTime(15, 47, 2));
    EXPECT_EQ(noSC, venda);
    EXPECT_FALSE(MomentoNoFuso(QDateTime(), QStringLiteral("SC"), pcn).isValid());

    const QDateTime momentos[] = {
        venda,
        QDateTime(QDate(2018, 11, 4), QTime(2, 59, 59), Qt::UTC), // the eve of São Paulo's summer time
        QDateTime(QDate(2018, 11, 4), QTime(3, 0), Qt::UTC),      // its first second
        QDateTime(QDate(2024, 7, 10), QTime(14, 7, 9), QTimeZone("America/Manaus")),
        QDateTime(QDate(1899, 12, 30), QTime(0, 0)),               // local mean time in tzdata
    };
    for (const char *tz : {"UTC", "America/Sao_Paulo", "Asia/Tokyo"}) {
        FusoDaMaquina maquina(tz);
        for (const TTimeZoneConf &conf : {pcn, manual, sistema}) {
            for (const char *uf : {"SP", "AM", "AC"}) {
                for (const QDateTime &m : momentos) {
                    const QString quando = m.toString(Qt::ISODate);
                    SCOPED_TRACE(QStringLiteral("%1 modo %2 %3 %4")
                                     .arg(QLatin1String(tz))
                                     .arg(int(conf.ModoDeteccao()))
                                     .arg(QLatin1String(uf), quando)
                                     .toStdString());
                    const QDateTime noFuso = MomentoNoFuso(m, QLatin1String(uf), conf);
                    EXPECT_EQ(noFuso.toMSecsSinceEpoch(), m.toMSecsSinceEpoch());
                    EXPECT_EQ(DateTimeTodh(noFuso) + TextoOffsetUTC(noFuso.offsetFromUtc()),
                              MomentoComFuso(m, QLatin1String(uf), conf));
                    // the machine's clock as it gives it, a local moment
                    const QDateTime local = m.toLocalTime();
                    const QDateTime localNoFuso = MomentoNoFuso(local, QLatin1String(uf), conf);
                    EXPECT_EQ(DateTimeTodh(localNoFuso) + TextoOffsetUTC(localNoFuso.offsetFromUtc()),
                              MomentoComFuso(local, QLatin1String(uf), conf));
                }
            }
        }
    }
    // The machine's own zone keeps the machine's clock.
    FusoDaMaquina utc("UTC");
    EXPECT_EQ(MomentoNoFuso(venda, QStringLiteral("SC"), sistema).time(), QTime(18, 47, 2));
}

// A document's moments held in place for the state of its IBGE code, each the same
// instant at the offset written for it; an empty moment stays empty.
TEST_F(Fuso, MomentosNoFusoPeloCodigoDaUF)
{
    FusoDaMaquina utc("UTC");
    TTimeZoneConf pcn;
    pcn.setModoDeteccao(TModoDeteccao::tzPCN);
    const QDateTime virada(QDate(2026, 12, 1), QTime(1, 30)); // the machine's clock
    QDateTime emissao = virada, contingencia = virada.addSecs(-3600), vazio;
    MomentosNoFuso(41, pcn, {&emissao, &contingencia, &vazio}); // PR
    EXPECT_EQ(emissao, virada);
    EXPECT_EQ(emissao.offsetFromUtc(), -3 * 3600);
    EXPECT_EQ(emissao.date(), QDate(2026, 11, 30));
    EXPECT_EQ(emissao.time(), QTime(22, 30));
    EXPECT_EQ(contingencia.time(), QTime(21, 30));
    EXPECT_FALSE(vazio.isValid());

    // The state of the code, not a fixed one: AM (13) is an hour behind Brasília.
    QDateTime manaus = virada;
    MomentosNoFuso(13, pcn, {&manaus});
    EXPECT_EQ(manaus.offsetFromUtc(), -4 * 3600);
    EXPECT_EQ(manaus.time(), QTime(21, 30));

    // The configured mode decides, as the writer's: a fixed text whatever the state.
    TTimeZoneConf manual;
    manual.setModoDeteccao(TModoDeteccao::tzManual);
    manual.setTimeZoneStr(QStringLiteral("-02:00"));
    QDateTime fixo = virada;
    MomentosNoFuso(13, manual, {&fixo});
    const QString escrito = DateTimeTodh(fixo) + TextoOffsetUTC(fixo.offsetFromUtc());
    EXPECT_EQ(escrito, QStringLiteral("2026-11-30T23:30:00-02:00"));
    EXPECT_EQ(escrito, MomentoComFuso(virada, QStringLiteral("AM"), manual));
}

TEST_F(Fuso, LerOffset)
{
    int s = 0;
    EXPECT_TRUE(LerOffsetUTC(QStringLiteral("-03:00"), s));
    EXPECT_EQ(s, -3 * 3600);
    EXPECT_TRUE(LerOffsetUTC(QStringLiteral("+05:30"), s));
    EXPECT_EQ(s, 5 * 3600 + 1800);
    for (const char *t : {"03:00", "-3:00", "-03:60", "", "Z"})
        EXPECT_FALSE(LerOffsetUTC(QString::fromLatin1(t), s)) << t;
}
