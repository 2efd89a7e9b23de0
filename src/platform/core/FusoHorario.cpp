#include "platform/core/FusoHorario.h"

#include "platform/core/ErroLocalizado.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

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

QString MomentoComFuso(const QDateTime &momento, const QString &uf, const TTimeZoneConf &conf)
{
    // Every moment is an instant (a local one is the host clock's): it is converted to the
    // configured zone, never relabelled. Only the empty moment keeps its placeholder clock.
    if (!momento.isValid())
        return DateTimeTodh(momento) + OffsetPelaConfiguracao(uf, momento, conf);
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
    if (s % 900 != 0) { // local mean time of old dates: the zone's standard offset
        s = QTimeZone(ZonaIANAdaUF(uf)).standardTimeOffset(QDateTime::currentDateTimeUtc());
        convertido = momento.toOffsetFromUtc(s);
    }
    return DateTimeTodh(convertido) + TextoOffsetUTC(s);
}

QString MomentoComFuso(const QDateTime &momento, const QString &uf)
{
    return MomentoComFuso(momento, uf, ConfiguracaoFusoHorario());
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
    return MomentoValido(momento).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString DateTimeWithTimeZone(const QDateTime &momento, int cUF)
{
    return MomentoComFuso(momento, CodigoUFparaUF(cUF));
}
