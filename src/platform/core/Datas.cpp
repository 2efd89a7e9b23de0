/*
 * Converts dates between QDate, day counts and text, with a null QDate as the working form of "no
 * date". diasPascal and dePascal map null to 0 and back, but formata prints 30/12/1899 literally,
 * so stored dates need deDataZero first. escreve is independent of these and fills the caller's
 * buffer without checks or a terminator.
 */
#include "platform/core/Datas.h"

namespace Datas {

qsizetype escreve(char16_t *p, const char *padrao, int ano, int mes, int dia, int hora, int minuto, int segundo)
{
    char16_t *const inicio = p;
    // Holds for 0 to 99 only, so the year is split: 2024 is written as 20 and 24.
    const auto dois = [&p](int v) {
        *p++ = char16_t(u'0' + v / 10);
        *p++ = char16_t(u'0' + v % 10);
    };
    for (const char *c = padrao; *c; ++c) {
        switch (*c) {
        case 'Y':
            dois(ano / 100);
            dois(ano % 100);
            break;
        case 'M': dois(mes); break;
        case 'D': dois(dia); break;
        case 'h': dois(hora); break;
        case 'm': dois(minuto); break;
        case 's': dois(segundo); break;
        default: *p++ = char16_t(*c); break;
        }
    }
    return p - inicio;
}

QDate dataZero()
{
    return QDate(1899, 12, 30);
}

bool ehDataZero(const QDate &d)
{
    return d.isNull() || d == dataZero();
}

QDate deDataZero(const QDate &d)
{
    return d == dataZero() ? QDate() : d;
}

int diasPascal(const QDate &d)
{
    return d.isNull() ? 0 : int(dataZero().daysTo(d));
}

QDate dePascal(int dias)
{
    return dias == 0 ? QDate() : dataZero().addDays(dias);
}

QString formata(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate le(const QString &texto)
{
    const QString t = texto.trimmed();
    for (const char *f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    const QDate curta = QDate::fromString(t, QStringLiteral("dd/MM/yy"));
    // Qt reads two-digit years as 19yy; those before 1950 move on a century, so 24 becomes 2024
    // and 75 stays 1975.
    if (curta.isValid())
        return curta.addYears(curta.year() < 1950 ? 100 : 0);
    return {};
}

QDate primeiroDiaMes(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

QDate ultimoDiaMes(const QDate &d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

QDate somaMeses(const QDate &d, int meses)
{
    return d.addMonths(meses); // Qt already cuts to the month's last day
}

} // namespace Datas
