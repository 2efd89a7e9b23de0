#pragma once

#include <QDate>
#include <QDateTime>

// Dates as the system stores and shows them. The zero date of the stored data
// (30/12/1899) stands for "no date"; here that is a null QDate.
namespace Datas {

QDate dataZero();                       // 30/12/1899
bool ehDataZero(const QDate &d);        // null or 30/12/1899
QDate deDataZero(const QDate &d);       // 30/12/1899 becomes a null date
// Pascal's day count since 30/12/1899 (the integer part of a TDateTime).
int diasPascal(const QDate &d);
QDate dePascal(int dias);
// "dd/MM/yyyy"; an empty text for a null date.
QString formata(const QDate &d);
// Reads "dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy" and "yyyy-MM-dd"; a null date otherwise.
QDate le(const QString &texto);
// First and last day of the month of d.
QDate primeiroDiaMes(const QDate &d);
QDate ultimoDiaMes(const QDate &d);
// Same day n months later, cut to the month's last day (31/01 + 1 = 28/02 or 29/02).
QDate somaMeses(const QDate &d, int meses);

// Writes a date and time at `p` through `padrao`, digit by digit, where texts of
// dates are made by the thousand (report columns, the fields of fiscal XML): Y is
// the year in four digits; M, D, h, m and s are the month, day, hour, minute and
// second in two digits each; any other character stands for itself. "D/M/Y"
// writes as Qt's "dd/MM/yyyy", "Y-M-DTh:m:s" as "yyyy-MM-ddTHH:mm:ss". Returns
// the characters written. The caller keeps the year within 0..9999 and leaves
// room for the text.
qsizetype escreve(char16_t *p, const char *padrao, int ano, int mes, int dia, int hora = 0, int minuto = 0,
                  int segundo = 0);

} // namespace Datas
