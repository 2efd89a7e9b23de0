// Moments as the writer writes them ("yyyy-MM-ddThh:mm:ss" and the offset): the
// offset of the state's zone at each instant, on both sides of a daylight-saving
// change, for every zone the writer uses, whatever order the moments come in.
#include "nfe/xml/NFeXmlWriterApoio.h"
#include "testutil/FusoDaMaquina.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <random>

namespace {

TTimeZoneConf ConfPCN()
{
    TTimeZoneConf c;
    c.setModoDeteccao(TModoDeteccao::tzPCN);
    return c;
}

TTimeZoneConf ConfManual(const QString &texto)
{
    TTimeZoneConf c;
    c.setModoDeteccao(TModoDeteccao::tzManual);
    c.setTimeZoneStr(texto);
    return c;
}

QDateTime Utc(int a, int m, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, mi, s, ms), Qt::UTC);
}

// The text by Qt's own conversion of the instant into the state's zone.
QString PelaConversao(const QDateTime &momento, const QString &uf)
{
    const QDateTime c = momento.toTimeZone(QTimeZone(ZonaIANAdaUF(uf)));
    return c.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + TextoOffsetUTC(c.offsetFromUtc());
}

const char *const kUFs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                            "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

struct CasoMomento {
    const char *uf;
    QDateTime momento;
    const char *esperado;
};

} // namespace

class MomentoConhecido : public ::testing::TestWithParam<CasoMomento>
{
};

TEST_P(MomentoConhecido, TextoDoMomento)
{
    const CasoMomento &c = GetParam();
    EXPECT_EQ(MomentoComFuso(c.momento, QString::fromLatin1(c.uf), ConfPCN()), QLatin1String(c.esperado))
        << c.uf << " " << c.momento.toString(Qt::ISODateWithMs).toStdString();
}

// The seconds on both sides of the changes of the 2018/2019 summer time of the
// states that kept it (São Paulo and Cuiabá zones), and the same instants where
// there was none.
INSTANTIATE_TEST_SUITE_P(
    MudancasDeHorario, MomentoConhecido,
    ::testing::Values(
        CasoMomento{"SP", Utc(2018, 11, 4, 2, 59, 59), "2018-11-03T23:59:59-03:00"},
        CasoMomento{"SP", Utc(2018, 11, 4, 3, 0, 0), "2018-11-04T01:00:00-02:00"},
        CasoMomento{"SP", Utc(2019, 2, 17, 1, 59, 59), "2019-02-16T23:59:59-02:00"},
        CasoMomento{"SP", Utc(2019, 2, 17, 2, 0, 0), "2019-02-16T23:00:00-03:00"},
        CasoMomento{"SP", Utc(2019, 2, 17, 1, 59, 59, 999), "2019-02-16T23:59:59-02:00"},
        CasoMomento{"RS", Utc(2018, 12, 25, 15, 0, 0), "2018-12-25T13:00:00-02:00"},
        CasoMomento{"MT", Utc(2018, 11, 4, 3, 59, 59), "2018-11-03T23:59:59-04:00"},
        CasoMomento{"MT", Utc(2018, 11, 4, 4, 0, 0), "2018-11-04T01:00:00-03:00"},
        CasoMomento{"MT", Utc(2019, 2, 17, 2, 59, 59), "2019-02-16T23:59:59-03:00"},
        CasoMomento{"MT", Utc(2019, 2, 17, 3, 0, 0), "2019-02-16T23:00:00-04:00"},
        CasoMomento{"AM", Utc(2018, 11, 4, 4, 0, 0), "2018-11-04T00:00:00-04:00"},
        CasoMomento{"PE", Utc(2018, 11, 4, 3, 0, 0), "2018-11-04T00:00:00-03:00"},
        CasoMomento{"AC", Utc(2024, 1, 1, 4, 59, 59), "2023-12-31T23:59:59-05:00"},
        CasoMomento{"RR", Utc(2024, 2, 29, 3, 59, 59), "2024-02-28T23:59:59-04:00"},
        CasoMomento{"SP", Utc(2000, 3, 1, 2, 0, 0), "2000-02-29T23:00:00-03:00"},
        CasoMomento{"SP", Utc(1969, 12, 31, 23, 0, 0), "1969-12-31T20:00:00-03:00"},
        CasoMomento{"SP", Utc(9999, 12, 31, 23, 59, 59), "9999-12-31T20:59:59-03:00"},
        CasoMomento{"XX", Utc(2019, 1, 10, 12, 0, 0), "2019-01-10T10:00:00-02:00"},
        CasoMomento{"", Utc(2024, 7, 10, 18, 7, 9), "2024-07-10T15:07:09-03:00"},
        CasoMomento{"sp", Utc(2024, 7, 10, 18, 7, 9), "2024-07-10T15:07:09-03:00"},
        // A moment with its own offset is the same instant.
        CasoMomento{"SP", QDateTime(QDate(2018, 11, 4), QTime(1, 30), QTimeZone(-7200)), "2018-11-04T01:30:00-02:00"},
        CasoMomento{"AM", QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone(3600)), "2023-12-31T19:00:00-04:00"}));

// Every state over the hours around the changes of 2018 and 2019 and a spread of
// other instants, in a shuffled order (a moment after a far one and back again),
// gives what Qt's conversion gives.
TEST(MomentoComFusoDaUF, IgualAConversaoEmQualquerOrdem)
{
    std::vector<QDateTime> momentos;
    for (const QDateTime &mudanca : {Utc(2018, 11, 4, 3, 0, 0), Utc(2018, 11, 4, 4, 0, 0), Utc(2019, 2, 17, 2, 0, 0),
                                     Utc(2019, 2, 17, 3, 0, 0), Utc(2008, 6, 24, 5, 0, 0), Utc(2013, 11, 10, 5, 0, 0)})
        for (int s : {-7201, -3600, -1801, -1, 0, 1, 59, 1800, 3599, 3600, 7200})
            momentos.push_back(mudanca.addSecs(s));
    for (int ano = 1914; ano <= 2040; ano += 3)
        for (int mes : {1, 4, 7, 10, 12})
            momentos.push_back(Utc(ano, mes, 15 - mes % 7, (ano * mes) % 24, 17, 42, 250));
    std::mt19937 sorteio(20181104);
    std::shuffle(momentos.begin(), momentos.end(), sorteio);
    for (int volta = 0; volta < 2; ++volta) {
        for (const QDateTime &m : momentos)
            for (const char *uf : kUFs) {
                const QString u = QString::fromLatin1(uf);
                ASSERT_EQ(MomentoComFuso(m, u, ConfPCN()), PelaConversao(m, u))
                    << uf << " " << m.toString(Qt::ISODateWithMs).toStdString();
            }
        std::reverse(momentos.begin(), momentos.end());
    }
}

// A moment of the machine's clock (local time) is the machine's instant, whatever
// zone the machine runs in.
TEST(MomentoComFusoDaUF, HoraDaMaquinaEmOutroFuso)
{
    for (const char *tz : {"UTC", "Asia/Tokyo", "America/Sao_Paulo", "America/New_York"}) {
        FusoDaMaquina fuso(tz);
        for (const QDateTime &m : {QDateTime(QDate(2018, 11, 4), QTime(12, 0)), QDateTime(QDate(2019, 2, 16), QTime(23, 30)),
                                   QDateTime(QDate(2024, 3, 10), QTime(3, 30)), QDateTime(QDate(2024, 7, 10), QTime(14, 7, 9))})
            for (const char *uf : {"SP", "MT", "AC"}) {
                const QString u = QString::fromLatin1(uf);
                EXPECT_EQ(MomentoComFuso(m, u, ConfPCN()), PelaConversao(m, u)) << tz << " " << uf;
            }
    }
}

TEST(MomentoComFusoManual, OffsetFixoEMudancaDoTexto)
{
    const QDateTime m = Utc(2024, 12, 31, 23, 30, 15);
    struct {
        const char *texto;
        const char *esperado;
    } casos[] = {
        {"-03:00", "2024-12-31T20:30:15-03:00"}, {"+05:30", "2025-01-01T05:00:15+05:30"},
        {"-02:00", "2024-12-31T21:30:15-02:00"}, {"+00:00", "2024-12-31T23:30:15+00:00"},
        {"-14:00", "2024-12-31T09:30:15-14:00"}, {"-03:00", "2024-12-31T20:30:15-03:00"},
        {"+14:00", "2025-01-01T13:30:15+14:00"},
        // Not a whole quarter of an hour: the state's standard offset, as for old dates.
        {"-03:07", "2024-12-31T20:30:15-03:00"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MomentoComFuso(m, QStringLiteral("SP"), ConfManual(QString::fromLatin1(c.texto))),
                  QLatin1String(c.esperado))
            << c.texto;
}

TEST(MomentoComFusoDaUF, MomentosForaDoCaminhoRapido)
{
    const TTimeZoneConf pcn = ConfPCN();
    // The empty moment keeps its placeholder clock.
    EXPECT_EQ(MomentoComFuso(QDateTime(), QStringLiteral("SP"), pcn), QStringLiteral("1899-12-30T00:00:00-03:00"));
    // Local mean time of an old date: the zone's standard offset.
    EXPECT_EQ(MomentoComFuso(Utc(1899, 12, 30, 3, 0, 0), QStringLiteral("SP"), pcn),
              QStringLiteral("1899-12-30T00:00:00-03:00"));
    // A year of three digits is written as Qt writes it.
    const QDateTime antigo = Utc(999, 6, 1, 12, 0, 0);
    EXPECT_EQ(MomentoComFuso(antigo, QStringLiteral("SP"), pcn),
              antigo.toOffsetFromUtc(-3 * 3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral("-03:00"));
}

TEST(DataHoraSemFuso, TextoIgualAoDoQt)
{
    const QDateTime casos[] = {
        QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 999)), QDateTime(QDate(1000, 1, 1), QTime(0, 0)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(999, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(1899, 12, 30), QTime(0, 0)),        Utc(2019, 2, 17, 2, 0, 0),
        QDateTime(QDate(2020, 2, 29), QTime(12, 0), QTimeZone(-10800)),
    };
    for (const QDateTime &m : casos)
        EXPECT_EQ(NFeApoio::DataHoraSemFuso(m), m.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")))
            << m.toString(Qt::ISODateWithMs).toStdString();
    EXPECT_EQ(NFeApoio::DataHoraSemFuso(QDateTime()), QStringLiteral("1899-12-30T00:00:00"));
}
