#include "platform/core/FusoHorario.h"

#include "platform/core/Datas.h"
#include "platform/core/ErroLocalizado.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <cstdlib>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace {

std::mutex g_trava;
TTimeZoneConf g_conf;

const QDate kDataZero(1899, 12, 30);

QDateTime MomentoValido(const QDateTime &m)
{
    return m.isValid() ? m : QDateTime(kDataZero, QTime(0, 0));
}

// Offset in force at the wall-clock moment in `zona`. Before the zones had
// standard offsets (local mean time) the current standard offset is used.
int OffsetNaZona(const QTimeZone &zona, const QDateTime &momento)
{
    const QDateTime m = MomentoValido(momento);
    const QDateTime local(m.date(), m.time(), zona);
    int s = zona.offsetFromUtc(local);
    if (s % 900 != 0)
        s = zona.standardTimeOffset(QDateTime::currentDateTimeUtc());
    return s;
}

} // namespace

void TTimeZoneConf::setTimeZoneStr(const QString &v)
{
    static const QRegularExpression formato(QStringLiteral("^[+-](0\\d|1[0-4]):[0-5]\\d$"));
    const QString t = v.trimmed();
    if (!formato.match(t).hasMatch())
        throw Localizado<std::invalid_argument>(
            QStringLiteral("Fuso horário inválido: \"%1\". Use o formato -03:00.").arg(v).toStdString());
    m_texto = t;
}

TTimeZoneConf ConfiguracaoFusoHorario()
{
    std::lock_guard<std::mutex> l(g_trava);
    return g_conf;
}

void DefinirConfiguracaoFusoHorario(const TTimeZoneConf &conf)
{
    std::lock_guard<std::mutex> l(g_trava);
    g_conf = conf;
}

QByteArray ZonaIANAdaUF(const QString &uf)
{
    static const QHash<QString, QByteArray> zonas = {
        {QStringLiteral("AC"), "America/Rio_Branco"},   {QStringLiteral("AL"), "America/Maceio"},
        {QStringLiteral("AP"), "America/Belem"},        {QStringLiteral("AM"), "America/Manaus"},
        {QStringLiteral("BA"), "America/Bahia"},        {QStringLiteral("CE"), "America/Fortaleza"},
        {QStringLiteral("DF"), "America/Sao_Paulo"},    {QStringLiteral("ES"), "America/Sao_Paulo"},
        {QStringLiteral("GO"), "America/Sao_Paulo"},    {QStringLiteral("MA"), "America/Fortaleza"},
        {QStringLiteral("MT"), "America/Cuiaba"},       {QStringLiteral("MS"), "America/Campo_Grande"},
        {QStringLiteral("MG"), "America/Sao_Paulo"},    {QStringLiteral("PA"), "America/Belem"},
        {QStringLiteral("PB"), "America/Fortaleza"},    {QStringLiteral("PR"), "America/Sao_Paulo"},
        {QStringLiteral("PE"), "America/Recife"},       {QStringLiteral("PI"), "America/Fortaleza"},
        {QStringLiteral("RJ"), "America/Sao_Paulo"},    {QStringLiteral("RN"), "America/Fortaleza"},
        {QStringLiteral("RS"), "America/Sao_Paulo"},    {QStringLiteral("RO"), "America/Porto_Velho"},
        {QStringLiteral("RR"), "America/Boa_Vista"},    {QStringLiteral("SC"), "America/Sao_Paulo"},
        {QStringLiteral("SP"), "America/Sao_Paulo"},    {QStringLiteral("SE"), "America/Maceio"},
        {QStringLiteral("TO"), "America/Araguaina"},
    };
    return zonas.value(uf.trimmed().toUpper(), QByteArrayLiteral("America/Sao_Paulo"));
}

QString TextoOffsetUTC(int segundos)
{
    const QChar sinal = segundos < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int a = std::abs(segundos) / 60;
    return sinal + QStringLiteral("%1:%2").arg(a / 60, 2, 10, QLatin1Char('0')).arg(a % 60, 2, 10, QLatin1Char('0'));
}

QString OffsetUTCdaUF(const QString &uf, const QDateTime &momento)
{
    const QTimeZone zona(ZonaIANAdaUF(uf));
    if (!zona.isValid())
        return QStringLiteral("-03:00"); // no tzdata: Brasília time
    return TextoOffsetUTC(OffsetNaZona(zona, momento));
}

namespace {

QString OffsetPelaConfiguracao(const QString &uf, const QDateTime &momento, const TTimeZoneConf &conf)
{
    switch (conf.ModoDeteccao()) {
    case TModoDeteccao::tzManual:
        return conf.TimeZoneStr();
    case TModoDeteccao::tzPCN:
        return OffsetUTCdaUF(uf, momento);
    case TModoDeteccao::tzSistema:
        break;
    }
    return TextoOffsetUTC(OffsetNaZona(QTimeZone::systemTimeZone(), momento));
}

} // namespace

QString GetUTC(const QString &uf, const QDateTime &momento)
{
    return OffsetPelaConfiguracao(uf, momento, ConfiguracaoFusoHorario());
}

bool LerOffsetUTC(const QString &texto, int &segundos)
{
    static const QRegularExpression formato(QStringLiteral("^([+-])(\\d\\d):(\\d\\d)$"));
    const auto m = formato.match(texto.trimmed());
    if (!m.hasMatch() || m.captured(3).toInt() >= 60)
        return false;
    segundos = (m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60) * (m.captured(1) == QLatin1String("-") ? -1 : 1);
    return true;
}

namespace {

// A valid moment moved by Qt's own conversion to the offset `conf` chooses for `uf`,
// held as a fixed offset from UTC. Every moment is an instant (a local one is the host
// clock's): it is converted to the configured zone, never relabelled.
QDateTime Convertido(const QDateTime &momento, const QString &uf, const TTimeZoneConf &conf)
{
    QDateTime convertido;
    switch (conf.ModoDeteccao()) {
    case TModoDeteccao::tzManual: {
        int s = -3 * 3600;
        LerOffsetUTC(conf.TimeZoneStr(), s);
        convertido = momento.toOffsetFromUtc(s);
        break;
    }
    case TModoDeteccao::tzPCN: {
        const QTimeZone zona(ZonaIANAdaUF(uf));
        convertido = zona.isValid() ? momento.toTimeZone(zona) : momento.toOffsetFromUtc(-3 * 3600);
        break;
    }
    case TModoDeteccao::tzSistema:
        convertido = momento.toLocalTime();
        break;
    }
    int s = convertido.offsetFromUtc();
    if (s % 900 != 0) // local mean time of old dates: the zone's standard offset
        s = QTimeZone(ZonaIANAdaUF(uf)).standardTimeOffset(QDateTime::currentDateTimeUtc());
    return momento.toOffsetFromUtc(s);
}

// The moment's text by Qt's own conversion: the road for every case the quick one
// below does not take. Only the empty moment keeps its placeholder clock.
QString MomentoConvertido(const QDateTime &momento, const QString &uf, const TTimeZoneConf &conf)
{
    if (!momento.isValid())
        return DateTimeTodh(momento) + OffsetPelaConfiguracao(uf, momento, conf);
    const QDateTime convertido = Convertido(momento, uf, conf);
    return DateTimeTodh(convertido) + TextoOffsetUTC(convertido.offsetFromUtc());
}

// Zones the states' moments are written in (ZonaIANAdaUF); the first is Brasília time.
constexpr const char *kZonas[] = {
    "America/Sao_Paulo", "America/Rio_Branco", "America/Maceio",  "America/Belem",        "America/Manaus",
    "America/Bahia",     "America/Fortaleza",  "America/Cuiaba",  "America/Campo_Grande", "America/Recife",
    "America/Porto_Velho", "America/Boa_Vista", "America/Araguaina",
};
constexpr int kQuantidadeZonas = int(sizeof kZonas / sizeof kZonas[0]);

// The zone of a state abbreviation as an index into kZonas (0 for anything unknown).
int IndiceZonaDaUF(const QString &uf)
{
    const QByteArray nome = ZonaIANAdaUF(uf);
    for (int i = 0; i < kQuantidadeZonas; ++i)
        if (nome == kZonas[i])
            return i;
    return 0;
}

// The state abbreviations (two capital letters) already seen, with their zone: a
// writer asks for the same state over and over.
int IndiceZonaDaUFRapido(const QString &uf)
{
    if (uf.size() != 2)
        return IndiceZonaDaUF(uf);
    const char16_t a = uf.at(0).unicode(), b = uf.at(1).unicode();
    if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z')
        return IndiceZonaDaUF(uf);
    thread_local signed char indices[26][26] = {};
    signed char &i = indices[a - 'A'][b - 'A'];
    if (i == 0)
        i = static_cast<signed char>(IndiceZonaDaUF(uf) + 1);
    return i - 1;
}

// The offset a zone has over a span of instants between two of its changes: found
// once through the zone's rules and reused for every moment inside the span, so a
// moment on either side of a change (daylight saving time starting or ending)
// still gets its own offset.
struct FaixaDaZona {
    bool carregada = false;
    QTimeZone zona;
    qint64 de = 0;  // first instant of the span (ms since the epoch, UTC)
    qint64 ate = 0; // first instant after it
    int offset = 0;
};

// The offset of zone `indice` at the instant `msUtc`; a zone the machine does not
// know is Brasília time (-03:00), as the conversion leaves it.
int OffsetDaZonaNoInstante(int indice, qint64 msUtc)
{
    thread_local FaixaDaZona faixas[kQuantidadeZonas];
    FaixaDaZona &f = faixas[indice];
    if (!f.carregada) {
        f.zona = QTimeZone(QByteArray(kZonas[indice]));
        f.carregada = true;
    }
    if (!f.zona.isValid())
        return -3 * 3600;
    if (msUtc >= f.de && msUtc < f.ate)
        return f.offset;
    const QDateTime m = QDateTime::fromMSecsSinceEpoch(msUtc, Qt::UTC);
    const int offset = f.zona.offsetFromUtc(m);
    qint64 de = msUtc;
    qint64 ate = msUtc + 1;
    const QTimeZone::OffsetData proxima = f.zona.nextTransition(m);
    if (!proxima.atUtc.isValid())
        ate = std::numeric_limits<qint64>::max();
    else if (proxima.atUtc.toMSecsSinceEpoch() > msUtc)
        ate = proxima.atUtc.toMSecsSinceEpoch();
    // The last change at or before the instant starts the span when it brought this
    // offset; otherwise the span starts at the instant itself.
    const QTimeZone::OffsetData anterior = f.zona.previousTransition(m.addMSecs(1));
    if (anterior.atUtc.isValid() && anterior.atUtc.toMSecsSinceEpoch() <= msUtc
        && anterior.offsetFromUtc == offset)
        de = anterior.atUtc.toMSecsSinceEpoch();
    f.de = de;
    f.ate = ate;
    f.offset = offset;
    return offset;
}

// The manual offset text read once per thread while it stays the same.
int OffsetManual(const QString &texto)
{
    thread_local bool lido = false;
    thread_local QString ultimo;
    thread_local int segundos = -3 * 3600;
    if (!lido || texto != ultimo) {
        int s = -3 * 3600;
        LerOffsetUTC(texto, s);
        segundos = s;
        ultimo = texto;
        lido = true;
    }
    return segundos;
}

// Days since 1970-01-01 as a proleptic Gregorian date.
void DataDeDias(qint64 dias, qint64 &ano, int &mes, int &dia)
{
    dias += 719468;
    const qint64 era = (dias >= 0 ? dias : dias - 146096) / 146097;
    const qint64 doe = dias - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    dia = int(doy - (153 * mp + 2) / 5 + 1);
    mes = int(mp < 10 ? mp + 3 : mp - 9);
    ano = yoe + era * 400 + (mes <= 2 ? 1 : 0);
}

// "yyyy-MM-ddThh:mm:ss" (19 characters) of a four-digit year.
constexpr const char *kPadraoDataHora = "Y-M-DTh:m:s";

// "yyyy-MM-ddThh:mm:ss" and the offset for the wall-clock instant `msLocal`
// (ms since the epoch, already moved by the offset); false for a year outside
// 1000..9999, whose text is left to Qt.
bool TextoMomentoComOffset(qint64 msLocal, int offset, QString &r)
{
    const qint64 segundos = msLocal >= 0 ? msLocal / 1000 : -((-msLocal + 999) / 1000);
    const qint64 dias = segundos >= 0 ? segundos / 86400 : -((-segundos + 86399) / 86400);
    const int noDia = int(segundos - dias * 86400);
    qint64 ano = 0;
    int mes = 0, dia = 0;
    DataDeDias(dias, ano, mes, dia);
    if (ano < 1000 || ano > 9999 || offset <= -100 * 3600 || offset >= 100 * 3600)
        return false;
    r = QString(25, Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(r.data());
    Datas::escreve(p, kPadraoDataHora, int(ano), mes, dia, noDia / 3600, noDia / 60 % 60, noDia % 60);
    p[19] = offset < 0 ? u'-' : u'+';
    const int minutos = std::abs(offset) / 60;
    Datas::escreve(p + 20, "h:m", 0, 0, 0, minutos / 60, minutos % 60);
    return true;
}

} // namespace

QString MomentoComFuso(const QDateTime &momento, const QString &uf, const TTimeZoneConf &conf)
{
    // The instant and the offset in force there, found without a conversion per
    // moment; the local mean time of old dates, the machine's own zone and years
    // beyond four digits go Qt's way.
    if (momento.isValid() && conf.ModoDeteccao() != TModoDeteccao::tzSistema) {
        const qint64 ms = momento.toMSecsSinceEpoch();
        const int s = conf.ModoDeteccao() == TModoDeteccao::tzManual
                          ? OffsetManual(conf.TimeZoneStr())
                          : OffsetDaZonaNoInstante(IndiceZonaDaUFRapido(uf), ms);
        QString r;
        if (s % 900 == 0 && TextoMomentoComOffset(ms + qint64(s) * 1000, s, r))
            return r;
    }
    return MomentoConvertido(momento, uf, conf);
}

QString MomentoComFuso(const QDateTime &momento, const QString &uf)
{
    return MomentoComFuso(momento, uf, ConfiguracaoFusoHorario());
}

QDateTime MomentoNoFuso(const QDateTime &momento, const QString &uf, const TTimeZoneConf &conf)
{
    return momento.isValid() ? Convertido(momento, uf, conf) : momento;
}

void MomentosNoFuso(int cUF, const TTimeZoneConf &conf, std::initializer_list<QDateTime *> momentos)
{
    const QString uf = CodigoUFparaUF(cUF);
    for (QDateTime *momento : momentos)
        *momento = MomentoNoFuso(*momento, uf, conf);
}

QString CodigoUFparaUF(int codigo)
{
    switch (codigo) {
    case 12: return QStringLiteral("AC");
    case 27: return QStringLiteral("AL");
    case 16: return QStringLiteral("AP");
    case 13: return QStringLiteral("AM");
    case 29: return QStringLiteral("BA");
    case 23: return QStringLiteral("CE");
    case 53: case 90: case 91: return QStringLiteral("DF");
    case 32: return QStringLiteral("ES");
    case 52: return QStringLiteral("GO");
    case 21: return QStringLiteral("MA");
    case 51: return QStringLiteral("MT");
    case 50: return QStringLiteral("MS");
    case 31: return QStringLiteral("MG");
    case 15: return QStringLiteral("PA");
    case 25: return QStringLiteral("PB");
    case 41: return QStringLiteral("PR");
    case 26: return QStringLiteral("PE");
    case 22: return QStringLiteral("PI");
    case 33: return QStringLiteral("RJ");
    case 24: return QStringLiteral("RN");
    case 43: return QStringLiteral("RS");
    case 11: return QStringLiteral("RO");
    case 14: return QStringLiteral("RR");
    case 42: return QStringLiteral("SC");
    case 35: return QStringLiteral("SP");
    case 28: return QStringLiteral("SE");
    case 17: return QStringLiteral("TO");
    default: return QString();
    }
}

QString DateTimeTodh(const QDateTime &momento)
{
    const QDateTime m = MomentoValido(momento);
    const QDate d = m.date();
    if (d.year() >= 1000 && d.year() <= 9999) {
        const QTime t = m.time();
        QString r(19, Qt::Uninitialized);
        Datas::escreve(reinterpret_cast<char16_t *>(r.data()), kPadraoDataHora, d.year(), d.month(), d.day(),
                       t.hour(), t.minute(), t.second());
        return r;
    }
    return m.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString DateTimeWithTimeZone(const QDateTime &momento, int cUF)
{
    return MomentoComFuso(momento, CodigoUFparaUF(cUF));
}
