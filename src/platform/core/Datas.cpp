#include "platform/core/Datas.h"

namespace Datas {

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
